// Buttons and popup controls inside real popup bars, driven with real input (SendInput): a menu
// button executes on the release, a repeating one from the press through the click loop; resting
// on a submenu item opens its submenu after the hover delay, and resting on it longer makes the
// submenu show its rarely used controls; the collection gives popup controls their popup bars.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"

using namespace bar_host;

namespace
{
// The manager does not exist yet: a bar pointing at this token reads the installed options.
CQTKCommandBars* StandInManager()
{
    // A function-local static, so every call returns the same address for as long as the process
    // runs.
    static int token;
    return reinterpret_cast<CQTKCommandBars*>(&token);
}

// How long a delayed opening or expansion may take on a busy machine before it counts as missing.
const DWORD kDelayBound = 15000;

// Installed as the options' rarely-used test in SetUp: a control counts as rarely used only when
// its caption starts with a tilde, as "~Rare" does in the submenu test.
BOOL RarelyUsedByCaption(CQTKControl* pControl)
{
    return pControl->Caption.Left(1) == L"~";
}

// Sends one mouse event through SendInput. Only when MOUSEEVENTF_MOVE is set does the point
// matter, and it is then sent as an absolute position. Button flags alone ignore the point.
void SendMouse(DWORD flags, POINT screen = {0, 0})
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_MOVE) {
        input.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
        // Absolute input spans 0..65535 across the primary screen, and dividing by width minus one
        // maps the last pixel to 65535. On a 1920-pixel-wide screen, x = 300 gives 300 * 65535 /
        // 1919 = 10245. The product is formed in 64 bits before the division.
        input.mi.dx = (LONG)((screen.x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
        input.mi.dy = (LONG)((screen.y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    }
    ::SendInput(1, &input, sizeof(input));
}

// A one-shot thread timer: it kills itself first, then sends the release. A timer runs from
// whichever loop is pumping this thread's messages, so it can end a click loop that began inside
// the test's own pumping.
void CALLBACK ReleaseButton(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    SendMouse(MOUSEEVENTF_LEFTUP);
}

// Lets the capture go should a click loop wait for a release that never comes.
void CALLBACK SafetyRelease(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    ::ReleaseCapture();
}

class ControlInPopup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 160));
        ::SetForegroundWindow(owner.GetSafeHwnd());
        options.pfnIsRarelyUsed = &RarelyUsedByCaption;
        options.popupAnimation = 5;
        options.showFullMenusAfterDelay = TRUE;
        QTKSetManagerPopupOptions(&options);
        m_safety = ::SetTimer(nullptr, 0, 6000, &SafetyRelease);
    }
    void TearDown() override
    {
        ::KillTimer(nullptr, m_safety);
        // The high bit of GetAsyncKeyState means the left button is still down. Releasing it keeps
        // the next test from starting with a pressed button.
        if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000)
            SendMouse(MOUSEEVENTF_LEFTUP);
        // Tracked popups close before their bars are released. The options are removed only after
        // that, when no bar is left to read them.
        QTKThreadMouseManager()->CloseTrackedPopups();
        for (CQTKCommandBar* bar : bars)
            bar->InternalRelease();
        QTKSetManagerPopupOptions(nullptr);
        PumpMessages();
    }

    // Makes a popup bar whose buttons take consecutive ids from firstId: {"One", "Two", "Off"}
    // with 200 gives 200, 201 and 202. The bar is kept in bars, and TearDown releases it.
    CQTKPopupBar* Menu(std::initializer_list<const wchar_t*> captions, int firstId)
    {
        CQTKPopupBar* bar = CQTKPopupBar::CreatePopupBar(StandInManager());
        bar->OwnerWindow = &owner;
        bar->SiteWindow = &owner;
        int id = firstId;
        for (const wchar_t* caption : captions)
            bar->GetControls()->Add(qtkControlButton, id++)->Caption = caption;
        bars.push_back(bar);
        return bar;
    }

    // Moves the real pointer, then pumps messages for up to 50 rounds of 10 ms until the cursor
    // reports the point. The popup has then seen the move before the test presses.
    void MoveTo(POINT pt)
    {
        SendMouse(MOUSEEVENTF_MOVE, pt);
        POINT now = {};
        for (int i = 0; i < 50; ++i) {
            PumpMessages();
            ::GetCursorPos(&now);
            if (now.x == pt.x && now.y == pt.y)
                break;
            ::Sleep(10);
        }
        ASSERT_EQ(pt.x, now.x);
        ASSERT_EQ(pt.y, now.y);
    }

    // Counts the WM_COMMAND messages the owner received since its last Forget whose low word of
    // wParam equals the id.
    size_t Commands(int id) const
    {
        size_t count = 0;
        for (const Received& received : owner.Of(WM_COMMAND))
            if ((int)LOWORD(received.wParam) == id)
                ++count;
        return count;
    }

    HostOwner owner;
    QTKManagerPopupOptions options;
    std::vector<CQTKCommandBar*> bars;
    UINT_PTR m_safety = 0;
};
} // namespace

TEST_F(ControlInPopup, AMenuButtonExecutesOnTheReleaseNotOnThePress)
{
    CQTKPopupBar* menu = Menu({L"One", L"Two", L"Off"}, 200);
    menu->ControlAt(2)->SetEnabled(FALSE);
    struct Case
    {
        const char* name;
        int index;
        size_t afterRelease;
    } cases[] = {
        {"an enabled item runs on the release", 1, 1},
        {"a disabled item runs on neither", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A command run from the menu closes it: each case opens it afresh.
        QTKThreadMouseManager()->CloseTrackedPopups();
        PumpMessages();
        // PopupAt takes screen coordinates; the item's screen centre is then used for the pointer.
        ASSERT_TRUE(menu->PopupAt(300, 200));
        CQTKControl* item = menu->ControlAt(c.index);
        ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(CQTKControlButton, item));
        MoveTo(ScreenCentreOf(item));
        // Messages are recorded only from here on, so the counts below belong to this one press
        // and release.
        owner.Forget();

        SendMouse(MOUSEEVENTF_LEFTDOWN);
        PumpFor(150);
        EXPECT_TRUE(owner.Of(QTK_WM_CONTROL_NOTIFY).empty());
        EXPECT_EQ(nullptr, ::GetCapture()) << "a menu item takes no click loop";

        SendMouse(MOUSEEVENTF_LEFTUP);
        PumpFor(150);
        // An enabled item (index 1, id 201) gives one notification and one WM_COMMAND. The
        // disabled one (index 2, id 202) gives neither.
        EXPECT_EQ(c.afterRelease, owner.Of(QTK_WM_CONTROL_NOTIFY).size());
        EXPECT_EQ(c.afterRelease, Commands(item->GetID()));
    }
}

TEST_F(ControlInPopup, ARepeatingMenuButtonExecutesFromThePressThroughTheClickLoop)
{
    CQTKPopupBar* menu = Menu({L"One", L"Louder"}, 200);
    // The item at index 1 (id 201) repeats every 100 ms while held.
    menu->ControlAt(1)->ExecuteOnPressInterval = 100;
    ASSERT_TRUE(menu->PopupAt(300, 200));
    MoveTo(ScreenCentreOf(menu->ControlAt(1)));
    owner.Forget();

    ::SetTimer(nullptr, 0, 350, &ReleaseButton);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    PumpFor(700);
    const size_t executions = owner.Of(QTK_WM_CONTROL_NOTIFY).size();
    // A 100 ms interval and a release about 350 ms after the press give one execution on the press
    // plus roughly three repeats. The bounds 2 to 5 allow for late timers on a busy machine.
    EXPECT_GE(executions, 2u);
    EXPECT_LE(executions, 5u);
    // Each execution reaches the owner twice: as a notification and as a WM_COMMAND for id 201.
    EXPECT_EQ(executions, Commands(201));
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(ControlInPopup, RestingOnASubmenuItemOpensItThenShowsItsHiddenControls)
{
    CQTKPopupBar* menu = Menu({L"One"}, 200);
    // Submenu ids are 300, 301 and 302. "~Rare" at index 1 is the only rarely used control.
    CQTKPopupBar* sub = Menu({L"Common", L"~Rare", L"Usual"}, 300);
    CQTKControlPopup* item = new CQTKControlPopup();
    menu->GetControls()->InsertWithId(item, 0);
    item->Type = qtkControlPopup;
    item->Caption = L"More";
    // The popup control opens sub as its popup bar.
    item->SetCommandBar(sub);
    ASSERT_TRUE(menu->PopupAt(300, 200));

    MoveTo(ScreenCentreOf(item));
    // 150 ms is shorter than the hover delay, so the submenu must still be shut.
    PumpFor(150);
    EXPECT_FALSE(item->IsPopupOpen()) << "opened before the hover delay";
    PumpUntil([&] { return item->IsPopupOpen() && sub->m_hWnd && ::IsWindowVisible(sub->m_hWnd); }, kDelayBound);
    ASSERT_TRUE(item->IsPopupOpen());
    ASSERT_TRUE(sub->m_hWnd && ::IsWindowVisible(sub->m_hWnd));
    // Once opened but not yet expanded, the submenu reports hidden controls, and "~Rare" is not
    // visible.
    EXPECT_TRUE(sub->GetHasHiddenControls());
    EXPECT_FALSE(sub->IsExpanded());
    EXPECT_FALSE(sub->ControlAt(1)->IsVisible());

    // Four more seconds of resting must not expand it yet. PumpUntil then waits up to kDelayBound
    // for the expansion.
    PumpFor(4000);
    EXPECT_FALSE(sub->IsExpanded()) << "expanded before the delay";
    PumpUntil([&] { return sub->IsExpanded() != FALSE; }, kDelayBound);
    EXPECT_TRUE(sub->IsExpanded());
    EXPECT_TRUE(sub->ControlAt(1)->IsVisible());
}

TEST_F(ControlInPopup, ThePopupTypesGetTheirPopupBarFromTheMenuTheOwnerOrANewOne)
{
    BarHolder host;
    ASSERT_TRUE(host->CreateChild(&owner, CRect(0, 0, 400, 30)));
    CQTKPopupBar* offered = nullptr;
    // The owner answers a popup bar request only while a case offers a bar: it hands over that bar
    // with the caption "Mine" and returns 1. Otherwise the request goes unanswered and the control
    // finds its bar another way.
    owner.answer = [&offered](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message != QTK_WM_POPUP_BAR_REQUEST || !offered)
            return false;
        QTK_POPUP_BAR_REQUEST* request = reinterpret_cast<QTK_POPUP_BAR_REQUEST*>(lParam);
        request->pBar = offered;
        request->strCaption = L"Mine";
        result = 1;
        return true;
    };
    struct Case
    {
        const char* name;
        int type;
        int id;
        bool ownerOffers;
        CString caption;
        int content;
    } cases[] = {
        {"a menu id: its first item's text and submenu", qtkControlPopup, IDR_HOST_MENU, false, L"&File", 5},
        {"a split button from the same menu", qtkControlSplitButtonPopup, IDR_HOST_MENU, false, L"&File", 5},
        {"id 0: a new empty popup bar", qtkControlButtonPopup, 0, false, L"", 0},
        {"the owner's own popup bar and caption", qtkControlPopup, 0, true, L"Mine", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offered = nullptr;
        if (c.ownerOffers) {
            offered = CQTKPopupBar::CreatePopupBar(nullptr);
            offered->GetControls()->Add(qtkControlButton, 900);
        }
        owner.Forget();
        // Adding the control sends exactly one request to the owner, whether or not the owner
        // answers.
        CQTKControl* made = host->GetControls()->Add(c.type, c.id);
        CQTKControlPopup* control = DYNAMIC_DOWNCAST(CQTKControlPopup, made);
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(1u, owner.Of(QTK_WM_POPUP_BAR_REQUEST).size());
        CQTKCommandBar* popupBar = control->GetCommandBar();
        ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(CQTKPopupBar, popupBar));
        if (c.ownerOffers) {
            EXPECT_EQ(offered, popupBar);
        }
        EXPECT_EQ(c.caption, control->GetCaption());
        // Expected control counts: 5 when taken from the host menu, 0 for a new bar, and 1 (button
        // 900) for the owner's bar.
        EXPECT_EQ(c.content, popupBar->ControlCount());
        EXPECT_EQ(c.type, control->GetType());
        // The control holds the only reference: removing it frees the popup bar (checked under
        // the heap checker).
        host->GetControls()->Remove(control);
    }
    // The answer captures the local offered by reference, so it is cleared while that variable
    // still exists.
    owner.answer = nullptr;
}

TEST_F(ControlInPopup, ASubmenuItemMakesAPopupControlTitledAndFilledFromTheSubmenu)
{
    BarHolder host;
    ASSERT_TRUE(host->CreateChild(&owner, CRect(0, 0, 400, 30)));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenuW(sub, MF_STRING, 112, L"&Close");
    ::AppendMenuW(sub, MF_STRING, 113, L"E&xit");
    ::AppendMenuW(menu.m_hMenu, MF_STRING, 110, L"&New");
    ::AppendMenuW(menu.m_hMenu, MF_POPUP, (UINT_PTR)sub, L"&Recent");
    // Only the request sent by LoadMenu is counted.
    owner.Forget();
    ASSERT_TRUE(host->GetControls()->LoadMenu(&menu));
    ASSERT_EQ(2, host->ControlCount());
    // The plain item becomes a plain button, and the submenu item becomes a popup control.
    EXPECT_EQ(RUNTIME_CLASS(CQTKControlButton), host->ControlAt(0)->GetRuntimeClass());
    CQTKControl* second = host->ControlAt(1);
    CQTKControlPopup* recent = DYNAMIC_DOWNCAST(CQTKControlPopup, second);
    ASSERT_NE(nullptr, recent);
    EXPECT_EQ(qtkControlPopup, recent->GetType());
    EXPECT_EQ(CString(L"&Recent"), recent->GetCaption());
    // The owner was asked with the caption without its ampersand.
    ASSERT_EQ(1u, owner.Of(QTK_WM_POPUP_BAR_REQUEST).size());
    CQTKCommandBar* popupBar = recent->GetCommandBar();
    ASSERT_NE(nullptr, popupBar);
    // The popup bar's title drops the ampersand, and it holds the submenu's two items, with 113
    // second.
    EXPECT_EQ(CString(L"Recent"), popupBar->Title);
    ASSERT_EQ(2, popupBar->ControlCount());
    EXPECT_EQ(113, popupBar->ControlAt(1)->GetID());
}
