// TrackPopupBar driven with real input while its loop runs: the command it returns, popups opened
// on top of open ones, a popup that cannot open, the swallowed release of the opening click and a
// quit request taken while tracking.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"

using namespace bar_host;

namespace
{

// Converts the control's rect from its parent's client coordinates to screen coordinates and
// returns its centre, so the real cursor can be put over an item.
POINT CenterOnScreen(CQTKControl* control)
{
    CRect rc = control->GetRect();
    control->GetParent()->ClientToScreen(&rc);
    return POINT{rc.CenterPoint().x, rc.CenterPoint().y};
}

// A popup whose window can never be made.
class NoWindowPopup : public CQTKPopupBar
{
public:
    // Returning FALSE means the popup never gets a window, which drives TrackPopupBar down its
    // failure path.
    BOOL CreatePopupWindow() override { return FALSE; }
};

class TrackPopupBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The owner must exist before any popup, because Menu makes it each popup's owner and site
        // window; bringing it to the foreground lets the synthesized input reach this thread.
        ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 160));
        ::SetForegroundWindow(owner.GetSafeHwnd());
        mouse = QTKThreadMouseManager();
    }
    // Steps are stopped first so that no queued input fires after the popups are closed; the
    // popups are closed before the bars are released, and the final pump handles what the closing
    // posted.
    void TearDown() override
    {
        StopSteps();
        mouse->CloseTrackedPopups();
        for (CQTKCommandBar* bar : bars)
            bar->InternalRelease();
        PumpMessages();
    }
    // Adds three buttons with ids 500, 501 and 502, so the item at index 1 is 501. Every bar that
    // passes through here is kept in bars and released in TearDown.
    CQTKPopupBar* Menu(CQTKPopupBar* bar = nullptr)
    {
        if (!bar)
            bar = CQTKPopupBar::CreatePopupBar(nullptr);
        bar->OwnerWindow = &owner;
        bar->SiteWindow = &owner;
        for (int i = 0; i < 3; ++i)
            bar->GetControls()->Add(qtkControlButton, 500 + i)->Caption = L"Item";
        bars.push_back(bar);
        return bar;
    }
    // A popup opened as the base of a nested one: tracked, with its window.
    CQTKPopupBar* OpenKeeper()
    {
        CQTKPopupBar* keeper = Menu();
        EXPECT_TRUE(keeper->PopupAt(700, 500));
        return keeper;
    }

    HostOwner owner;
    CQTKMouseManager* mouse = nullptr;
    // Bars made by Menu, released with InternalRelease in TearDown.
    std::vector<CQTKCommandBar*> bars;
};
} // namespace

TEST_F(TrackPopupBarTest, ReturnsTheChosenCommandOrZeroAndOtherwiseExecutes)
{
    struct Case
    {
        const char* name;
        UINT flags;
        int action;  // 0 click the second item, 1 Escape, 2 click outside
        int result;
        // How many WM_COMMAND messages with id 501 the owner should receive.
        size_t commands;
    } cases[] = {
        {"chosen with TPM_RETURNCMD", TPM_RETURNCMD, 0, 501, 0},
        {"escape with TPM_RETURNCMD", TPM_RETURNCMD, 1, 0, 0},
        {"click outside with TPM_RETURNCMD", TPM_RETURNCMD, 2, 0, 0},
        {"chosen without TPM_RETURNCMD", 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKPopupBar* menu = Menu();
        // Clears what the owner has recorded so far, so the WM_COMMAND count below covers only
        // this case.
        owner.Forget();
        std::vector<std::function<void()>> steps;
        if (c.action == 0) {
            steps = {[&] {
                         // The position is computed when the step runs, after TrackPopupBar has
                         // laid out the popup, which is why menu is captured by reference.
                         const POINT pt = CenterOnScreen(menu->ControlAt(1));
                         ::SetCursorPos(pt.x, pt.y);
                     },
                     [] { Mouse(MOUSEEVENTF_LEFTDOWN); }, [] { Mouse(MOUSEEVENTF_LEFTUP); }};
        } else if (c.action == 1) {
            steps = {[] { Key(VK_ESCAPE); }};
        } else {
            // A point the test takes to be well away from the popup opened at 200,150.
            steps = {[] { ::SetCursorPos(900, 700); }, [] { Mouse(MOUSEEVENTF_LEFTDOWN); },
                     [] { Mouse(MOUSEEVENTF_LEFTUP); }};
        }
        // A popup still open a while after the action failed to close; the test closes it then.
        bool stillOpen = false;
        // The empty step only waits one interval. The step after it forces tracking off so that
        // TrackPopupBar returns even if the action did not close the popup, and stillOpen reports
        // that.
        steps.push_back([] {});
        steps.push_back([&] {
            stillOpen = true;
            menu->SetTrackingMode(0, TRUE, FALSE);
        });
        // The steps must be scheduled before TrackPopupBar, because its loop does not return until
        // the popup closes; the thread timer id is killed afterwards.
        const UINT_PTR timer = RunSteps(steps, 150);
        const int result = TrackPopupBar(menu, c.flags, 200, 150);
        EXPECT_FALSE(stillOpen);
        ::KillTimer(nullptr, timer);
        // Pumping lets a posted WM_COMMAND arrive before it is counted. Without TPM_RETURNCMD the
        // chosen item is executed and the call returns 1 instead of 501.
        PumpMessages();
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(0, menu->GetTrackingMode());
        EXPECT_EQ(nullptr, menu->m_hWnd);
        EXPECT_EQ(nullptr, menu->ReturnCommandId) << "the popup must not keep the address of a finished call's result";
        // Executed once: the owner answers no control notification, so the command comes as WM_COMMAND.
        size_t commands = 0;
        for (const Received& r : owner.Of(WM_COMMAND))
            commands += LOWORD(r.wParam) == 501 ? 1 : 0;
        EXPECT_EQ(c.commands, commands);
    }
}

TEST_F(TrackPopupBarTest, RecursiveTrackingKeepsThePopupsBeneathOpenAndUnlocksThemAfterwards)
{
    for (BOOL recurse : {TRUE, FALSE}) {
        SCOPED_TRACE(recurse ? "TPM_RECURSE" : "plain");
        CQTKPopupBar* keeper = OpenKeeper();
        CQTKPopupBar* menu = Menu();
        // Stays -1 if the step never ran while the menu was tracking.
        int lockWhileTracking = -1;
        BOOL keeperTrackedWhileTracking = FALSE;
        const UINT_PTR timer = RunSteps({[&] {
                                             // Read from inside the menu's loop: with TPM_RECURSE
                                             // the keeper is expected to be locked once and still
                                             // tracked.
                                             lockWhileTracking = keeper->TrackingLockCount;
                                             keeperTrackedWhileTracking = mouse->FindTrackedBar(keeper) >= 0;
                                         },
                                         [] { Key(VK_ESCAPE); }}, 150);
        TrackPopupBar(menu, TPM_RETURNCMD | (recurse ? TPM_RECURSE : 0), 200, 150);
        ::KillTimer(nullptr, timer);
        EXPECT_EQ(recurse, keeperTrackedWhileTracking);
        if (recurse) {
            EXPECT_EQ(1, lockWhileTracking);
            EXPECT_EQ(0, keeper->TrackingLockCount);
            EXPECT_NE(0, keeper->GetTrackingMode());
            EXPECT_TRUE(::IsWindowVisible(keeper->m_hWnd));
        } else {
            EXPECT_EQ(0, keeper->GetTrackingMode());
        }
        // Closes the keeper so the next iteration starts from a fresh one.
        mouse->CloseTrackedPopups();
    }
}

TEST_F(TrackPopupBarTest, APopupThatCannotOpenGivesZeroAndUnlocksThePopupsBeneath)
{
    CQTKPopupBar* keeper = OpenKeeper();
    // Menu also accepts a bar built elsewhere, here the one whose window cannot be made.
    CQTKPopupBar* broken = Menu(new NoWindowPopup());
    EXPECT_EQ(0, TrackPopupBar(broken, TPM_RECURSE | TPM_RETURNCMD, 200, 150));
    EXPECT_EQ(0, keeper->TrackingLockCount);
    EXPECT_NE(0, keeper->GetTrackingMode());
    EXPECT_EQ(0, TrackPopupBar(broken, 0, 200, 150)) << "without TPM_RETURNCMD a failure is 0 too";
    EXPECT_FALSE(mouse->IsSwallowingRelease()) << "no popup is left to protect from the release";
    // A null bar gives 0 as well.
    EXPECT_EQ(0, TrackPopupBar(nullptr, 0, 0, 0));
}

TEST_F(TrackPopupBarTest, TheReleaseOfTheOpeningClickIsSwallowedButTheNextIsNot)
{
    CQTKPopupBar* menu = Menu();
    // The popup opens under the cursor, the way a context menu opens under a held button.
    ::SetCursorPos(230, 162);
    BOOL openAfterFirstRelease = FALSE;
    // The first release belongs to the opening click and must leave the popup open; the following
    // click and release choose the item under the cursor.
    const UINT_PTR timer = RunSteps({[] { Mouse(MOUSEEVENTF_LEFTUP); },
                                     [&] { openAfterFirstRelease = menu->GetTrackingMode() != 0; },
                                     [] { Mouse(MOUSEEVENTF_LEFTDOWN); }, [] { Mouse(MOUSEEVENTF_LEFTUP); }}, 150);
    const int result = TrackPopupBar(menu, TPM_RETURNCMD, 200, 150);
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(openAfterFirstRelease);
    EXPECT_EQ(500, result);
}

TEST_F(TrackPopupBarTest, AQuitRequestTakenWhileTrackingIsPostedAgainAndClosesThePopup)
{
    CQTKPopupBar* menu = Menu();
    // The quit code 7 lets the test tell the re-posted WM_QUIT apart.
    const UINT_PTR timer = RunSteps({[] { ::PostQuitMessage(7); }}, 150);
    const int result = TrackPopupBar(menu, TPM_RETURNCMD, 200, 150);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(0, result);
    EXPECT_EQ(0, menu->GetTrackingMode());
    EXPECT_EQ(nullptr, menu->m_hWnd);
    MSG msg = {};
    // After TrackPopupBar returns, the quit request is expected to be back in the queue with the
    // same code.
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
}

// A context menu opened from the keyboard (the menu key, or Shift+F10: WM_CONTEXTMENU at -1) turns
// the manager's keyboard cues on; one opened by a right click leaves them as they were.
TEST_F(TrackPopupBarTest, AContextMenuOpenedFromTheKeyboardShowsTheKeyboardCues)
{
    CQTKCommandBars manager;
    // The popup belongs to the manager, so the cue flag is read from it.
    CQTKPopupBar* menu = Menu(CQTKPopupBar::CreatePopupBar(&manager));
    int opened = 0;
    // The owner opens the menu on WM_CONTEXTMENU and an Escape step closes it; returning true
    // tells the host the message was handled.
    owner.answer = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message != WM_CONTEXTMENU)
            return false;
        ++opened;
        RunSteps({[] { Key(VK_ESCAPE); }}, 150);
        TrackPopupBar(menu, 0, 200, 150);
        return true;
    };
    struct Case
    {
        const char* name;
        // Each pair is a key code and a flag for its release, given in the order they are sent.
        std::vector<std::pair<WORD, BOOL>> keys;   // else a right click on the owner
        BOOL cues;
    } cases[] = {
        {"menu key", {{VK_APPS, FALSE}, {VK_APPS, TRUE}}, TRUE},
        {"Shift+F10", {{VK_SHIFT, FALSE}, {VK_F10, FALSE}, {VK_F10, TRUE}, {VK_SHIFT, TRUE}}, TRUE},
        {"right click", {}, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is reset each case so that only this case's opening can set it.
        manager.KeyboardCuesShown = FALSE;
        ::SetForegroundWindow(owner.m_hWnd);
        ::SetFocus(owner.m_hWnd);
        PumpMessages();
        const int before = opened;
        if (c.keys.empty()) {
            CRect client;
            owner.GetClientRect(&client);
            CPoint at = client.CenterPoint();
            owner.ClientToScreen(&at);
            // The move is pumped before the buttons so the right click lands on the owner's client
            // area.
            SendMouseMove(at);
            PumpFor(80);
            SendMouseButton(MOUSEEVENTF_RIGHTDOWN);
            SendMouseButton(MOUSEEVENTF_RIGHTUP);
        } else {
            for (const auto& key : c.keys)
                SendKey(key.first, key.second);
        }
        // Waits up to 4000 for the handler to have opened the menu and for it to have closed
        // again.
        ASSERT_TRUE(PumpUntil([&] { return opened > before && menu->GetTrackingMode() == 0; }, 4000));
        EXPECT_EQ(c.cues, manager.KeyboardCuesShown);
    }
    owner.answer = nullptr;
    // The manager is a local that is destroyed when the test ends, before TearDown releases the
    // menu, so the menu is detached from it here.
    menu->CommandBars = nullptr;
}
