// Tool tips of popup controls and of controls in popups: a popup control on a toolbar shows its tip
// in the real tip window like any button; a popup bar answers the tip machinery only where the
// manager asks for tips in popups or the control asks for its own tip.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"

using namespace bar_host;

TEST(PopupToolTipsTest, PopupBarsGiveTipsWhereTheManagerOrTheControlAsks)
{
    HostOwner owner;
    ASSERT_TRUE(owner.CreateOwner(60, 60, 400, 120));
    BarHolder bar;
    ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 380, 40)));
    const UINT ids[] = {ID_HOST_OPEN};
    ASSERT_TRUE(bar->SetButtons(ids, 1));
    bar->LayOutAsToolbar(380);
    bar->Type = qtkBarTypePopup;
    CQTKControl* open = bar->ControlAt(0);
    const CPoint point = open->GetRect().CenterPoint();

    QTKManagerStandIn standIn;
    CQTKCommandBars* manager = QTKManagerRegisterStandIn(&standIn);
    struct Case
    {
        const char* name;
        bool withManager;
        BOOL toolTips;
        BOOL inPopups;
        DWORD flags;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"no manager, a plain control", false, TRUE, FALSE, 0, -1},
        {"no manager, the control asks for its tip", false, TRUE, FALSE, qtkFlagShowPopupBarToolTip, ID_HOST_OPEN},
        {"the manager asks for tips in popups", true, TRUE, TRUE, 0, ID_HOST_OPEN},
        {"the manager does not", true, TRUE, FALSE, 0, -1},
        {"the manager shows no tips at all", true, FALSE, TRUE, qtkFlagShowPopupBarToolTip, -1},
        {"the control asks under a manager", true, TRUE, FALSE, qtkFlagShowPopupBarToolTip, ID_HOST_OPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->CommandBars = c.withManager ? manager : nullptr;
        standIn.toolTips.toolTips = c.toolTips;
        standIn.toolTips.toolTipsInPopups = c.inPopups;
        open->SetFlags(c.flags);
        EXPECT_EQ(c.expected, bar->OnToolHitTest(point, nullptr));
    }
    bar->CommandBars = nullptr;
    QTKManagerUnregisterStandIn(&standIn);
}

namespace
{
BOOL CALLBACK FindVisibleTip(HWND hwnd, LPARAM lParam)
{
    wchar_t name[64] = {};
    ::GetClassNameW(hwnd, name, 64);
    if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && ::IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(lParam) = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Runs the thread's messages through the class library's pre-translation, where the tip filter
// sits.
void PumpWithFilter(DWORD milliseconds)
{
    const DWORD end = ::GetTickCount() + milliseconds;
    while ((LONG)(end - ::GetTickCount()) > 0) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!AfxPreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        ::Sleep(10);
    }
}

void MoveCursorTo(POINT screen)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = (LONG)((screen.x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = (LONG)((screen.y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof(input));
}

// The text of the tip window shown after the pointer rests over the point; empty when none shows.
std::wstring TipShownOver(CWnd* bar, POINT client, UINT_PTR& id)
{
    POINT outside = {client.x, client.y + 60};
    ::ClientToScreen(bar->m_hWnd, &outside);
    ::ClientToScreen(bar->m_hWnd, &client);
    MoveCursorTo(outside);
    PumpWithFilter(150);
    MoveCursorTo(client);
    PumpWithFilter(300);
    MoveCursorTo({client.x + 1, client.y});
    HWND tip = nullptr;
    for (int i = 0; i < 30 && !tip; ++i) {
        PumpWithFilter(100);
        ::EnumThreadWindows(::GetCurrentThreadId(), &FindVisibleTip, (LPARAM)&tip);
    }
    if (!tip)
        return std::wstring();
    wchar_t text[128] = {};
    TOOLINFOW info = {};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.lpszText = text;
    if (!::SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, (LPARAM)&info))
        return std::wstring();
    id = info.uId;
    return text;
}
} // namespace

TEST(PopupToolTipsTest, APopupControlOnAToolbarShowsItsTipInTheTipWindow)
{
    HostOwner owner;
    ASSERT_TRUE(owner.CreateOwner(60, 60, 400, 120));
    BarHolder bar;
    ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 380, 40)));
    bar->Position = qtkBarTop;
    CQTKControlPopup* popup =
        static_cast<CQTKControlPopup*>(bar->GetControls()->InsertWithId(new CQTKControlPopup, ID_HOST_SAVE));
    ASSERT_NE(nullptr, popup);
    bar->LayOutAsToolbar(380);
    ::SetForegroundWindow(owner.m_hWnd);
    PumpWithFilter(100);

    UINT_PTR id = 0;
    EXPECT_EQ(L"Save the document", TipShownOver(bar.bar, popup->GetRect().CenterPoint(), id));
    EXPECT_EQ((UINT_PTR)ID_HOST_SAVE, id);
    // While its popup is open the bar gives no tip.
    bar->PopupIndex = popup->GetIndex();
    EXPECT_EQ(-1, bar->OnToolHitTest(popup->GetRect().CenterPoint(), nullptr));
    bar->PopupIndex = -1;
    // Leave the pointer where no later test looks, with the tip gone.
    MoveCursorTo({5, 5});
    PumpWithFilter(300);
}
