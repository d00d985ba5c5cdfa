// Tool tips of a bar without manager through the class library's tip window: the pointer moved
// over a button by real input shows the button's tip text.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/control.h"

using namespace bar_host;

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

// Runs the thread's messages through the class library's pre-translation (where the tip filter
// sits) for a while.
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
    input.mi.dx = (LONG)((screen.x * 65535.0) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = (LONG)((screen.y * 65535.0) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof(input));
}
} // namespace

TEST(CommandBarToolTipTest, HoveringAButtonShowsItsTip)
{
    HostOwner owner;
    ASSERT_TRUE(owner.CreateOwner(60, 60, 400, 120));
    BarHolder bar;
    ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 380, 40)));
    bar->Position = qtkBarTop;
    ASSERT_TRUE(bar->LoadToolBar(IDR_HOST_STANDARD));
    bar->LayOutAsToolbar(380);
    ::SetForegroundWindow(owner.m_hWnd);
    PumpWithFilter(100);

    // Move in two steps so that the bar sees the pointer arrive over the button.
    const CRect rc = bar->ControlAt(1)->GetRect();
    POINT outside = {rc.left - 30, rc.bottom + 30};
    POINT over = rc.CenterPoint();
    ::ClientToScreen(bar->m_hWnd, &outside);
    ::ClientToScreen(bar->m_hWnd, &over);
    MoveCursorTo(outside);
    PumpWithFilter(100);
    MoveCursorTo(over);
    PumpWithFilter(300);
    POINT nudge = {over.x + 1, over.y};
    MoveCursorTo(nudge);

    HWND tip = nullptr;
    for (int i = 0; i < 40 && !tip; ++i) {
        PumpWithFilter(100);
        ::EnumThreadWindows(::GetCurrentThreadId(), &FindVisibleTip, (LPARAM)&tip);
    }
    ASSERT_NE(nullptr, tip);
    wchar_t text[128] = {};
    TOOLINFOW info = {};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.lpszText = text;
    ASSERT_TRUE(::SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, (LPARAM)&info));
    EXPECT_STREQ(L"Save the document", text);
    EXPECT_EQ((UINT_PTR)ID_HOST_SAVE, info.uId);
    EXPECT_EQ(bar->m_hWnd, info.hwnd);
}
