// Tearing a popup off into a floating toolbar of its manager: the toolbar it makes (or the one it
// re-floats), the notice to the site, the popup hidden while the toolbar shows and shown again when
// the pointer comes back, and drags through the real gripper loop with SendInput.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/themes/office2000_theme.h"

using namespace bar_host;

namespace
{
// The id the popup hands to the toolbar it tears off; ToolBarsWithId counts manager bars with it.
const UINT kTearOffId = 4711;


// Each test gets a fresh owner window, manager, theme and popup with three buttons and tear-off
// enabled.
class PopupTearOffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 200));
        ::SetForegroundWindow(owner.GetSafeHwnd());
        options.PopupAnimation = 5;
        manager.Options = &options;
        manager.SiteWindow = &owner;
        theme = new CQTKCommandBarsOffice2000Theme();
        theme->RefreshMetrics();
        // The manager holds the theme only by pointer; TearDown clears that pointer before
        // releasing the theme.
        manager.PaintManager = theme;

        menu = CQTKPopupBar::CreatePopupBar(&manager);
        menu->OwnerWindow = &owner;
        menu->SiteWindow = &owner;
        // The caption is expected back as the toolbar's title and the width as its MRUWidth.
        menu->TearOffPopup = TRUE;
        menu->TearOffCaption = L"Colours";
        menu->TearOffId = kTearOffId;
        menu->TearOffWidth = 140;
        // Buttons get ids 300 to 302 and captions "Colour 0" to "Colour 2"; the tests check the
        // copies by those ids.
        for (int i = 0; i < 3; ++i) {
            CQTKControl* control = menu->GetControls()->Add(qtkControlButton, 300 + i);
            control->Caption.Format(L"Colour %d", i);
        }
        // A control scrolled out of view and a rarely used one: both show on the toolbar.
        menu->ControlAt(1)->SetHideFlags(qtkHidePopup);
        menu->ControlAt(2)->SetHideFlags(qtkHideExpand);
    }
    // Pending input steps are stopped first, then tracking ends and tracked popups close before
    // the popup is released and the theme let go.
    void TearDown() override
    {
        StopSteps();
        if (menu->GetTrackingMode() != 0)
            menu->SetTrackingMode(0, TRUE, FALSE);
        QTKThreadMouseManager()->CloseTrackedPopups();
        menu->InternalRelease();
        PumpMessages();
        manager.PaintManager = nullptr;
        theme->InternalRelease();
    }

    // Each matching bar adds one, as the comparison is 0 or 1.
    int ToolBarsWithId() const
    {
        int count = 0;
        for (int i = 0; i < manager.GetCount(); ++i)
            count += manager.GetAt(i)->BarID == kTearOffId;
        return count;
    }

    // The controls of a toolbar without its own chevron and close button.
    static std::vector<CQTKControl*> OwnControls(CQTKToolBar* bar)
    {
        std::vector<CQTKControl*> controls;
        for (int i = 0; i < bar->ControlCount(); ++i) {
            const int id = bar->ControlAt(i)->GetID();
            // The chevron and close button have fixed ids and are skipped so only copied controls
            // remain.
            if (id != (int)QTK_ID_TOOLBAR_EXPAND && id != (int)QTK_ID_TOOLBAR_HIDE)
                controls.push_back(bar->ControlAt(i));
        }
        return controls;
    }

    // Only the owner's received messages of the torn-off kind.
    std::vector<Received> TornOffNotices() const { return owner.Of(QTK_WM_POPUP_TORN_OFF); }

    // Members are destroyed in reverse order, so the manager, which points at options and owner,
    // goes before them.
    HostOwner owner;
    CommandBarsOptions options;
    CQTKCommandBars manager;
    CQTKPaintManager* theme = nullptr;
    CQTKPopupBar* menu = nullptr;
};
} // namespace

TEST_F(PopupTearOffTest, LeavingTheGripperMakesAFloatingToolbarOfTheControlsAndComingBackHidesIt)
{
    ASSERT_TRUE(menu->PopupAt(200, 100));
    PumpMessages();
    // Clears what the owner recorded so far, so the notice count below starts from the tear-off.
    owner.Forget();

    // FALSE shows the torn-off toolbar at the pointer; the TRUE call further down takes it back
    // and shows the popup again.
    menu->ShowTornOffBar(FALSE, 300, 250);
    CQTKToolBar* torn = menu->TornOffBar;
    ASSERT_NE(nullptr, torn);
    EXPECT_FALSE(::IsWindowVisible(menu->m_hWnd)) << "the popup hides while its toolbar shows";
    EXPECT_EQ(1, ToolBarsWithId());
    EXPECT_TRUE(torn->IsFloating());
    EXPECT_TRUE(torn->TearOff);
    EXPECT_STREQ(L"Colours", (LPCWSTR)torn->Title);
    EXPECT_EQ(140, torn->MRUWidth);
    const std::vector<CQTKControl*> copies = OwnControls(torn);
    ASSERT_EQ(3u, copies.size()) << "every control but the popup's expand button";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(300 + i, copies[i]->GetID());
        // The scrolled-out and rarely used flags set in SetUp are gone from the copies.
        EXPECT_EQ(0u, copies[i]->GetHideFlags() & (qtkHidePopup | qtkHideExpand)) << i;
    }
    const std::vector<Received> notices = TornOffNotices();
    ASSERT_EQ(1u, notices.size());
    // wParam carries the toolbar and lParam the popup it came from.
    EXPECT_EQ((WPARAM)torn, notices[0].wParam);
    EXPECT_EQ((LPARAM)menu, notices[0].lParam);
    CRect rc;
    torn->GetWindowRect(&rc);
    EXPECT_TRUE(::IsWindowVisible(torn->m_hWnd));
    EXPECT_NEAR(300, rc.CenterPoint().x, 1) << "centred on the pointer";
    // The toolbar's top sits 10 px above the pointer: 250 - 10 = 240.
    EXPECT_EQ(250 - 10, rc.top);

    menu->ShowTornOffBar(TRUE, 300, 250);
    EXPECT_EQ(nullptr, menu->TornOffBar);
    EXPECT_TRUE(::IsWindowVisible(menu->m_hWnd)) << "the popup shows again";
    EXPECT_EQ(0, ToolBarsWithId()) << "the hidden torn-off toolbar is let go";
}

// A hidden toolbar with the tear-off id already exists, so tearing off reuses it rather than
// making a second.
TEST_F(PopupTearOffTest, AnExistingToolbarWithTheTearOffIdIsShownInsteadOfASecondOne)
{
    CQTKToolBar* existing = manager.AddToolBar(L"Colours", kTearOffId, qtkBarFloating);
    ASSERT_NE(nullptr, existing);
    existing->SetVisible(FALSE);
    ASSERT_TRUE(menu->PopupAt(200, 100));
    PumpMessages();
    owner.Forget();

    menu->ShowTornOffBar(FALSE, 320, 260);
    EXPECT_EQ(existing, menu->TornOffBar);
    EXPECT_EQ(1, ToolBarsWithId());
    EXPECT_TRUE(existing->IsVisible());
    EXPECT_TRUE(::IsWindowVisible(existing->m_hWnd));
    EXPECT_TRUE(OwnControls(existing).empty()) << "nothing is copied into a toolbar that exists";
    ASSERT_EQ(1u, TornOffNotices().size());
    EXPECT_EQ((WPARAM)existing, TornOffNotices()[0].wParam);

    // Coming back hides the reused toolbar but leaves it with the manager.
    menu->ShowTornOffBar(TRUE, 320, 260);
    EXPECT_EQ(1, ToolBarsWithId()) << "a toolbar that was not torn off stays with the manager";
    EXPECT_FALSE(existing->IsVisible());
}

TEST_F(PopupTearOffTest, DraggingTheGripperTearsOffOnlyBeyondItsTenPixelMargin)
{
    struct Case
    {
        const char* name;
        int dy;          // how far below the gripper's centre the pointer goes
        bool comesBack;  // and then back onto the gripper before the release
        int toolbars;    // toolbars left with the manager
        bool popupShown; // the popup after the release
    } cases[] = {
        {"within the margin", 0, false, 0, true},
        {"beyond the margin", 80, false, 1, false},
        {"out and back", 80, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(menu->PopupAt(200, 100));
        PumpMessages();
        // The gripper rectangle is in popup client coordinates and is moved to the screen before
        // aiming the pointer.
        CRect grip = menu->TearOffGripperRect;
        ASSERT_FALSE(grip.IsRectEmpty());
        menu->ClientToScreen(&grip);
        const CPoint press = grip.CenterPoint();
        // "Within the margin" moves 8 px off the gripper's bottom edge: still near.
        const CPoint away = c.dy ? CPoint(press.x, press.y + c.dy) : CPoint(press.x + 3, grip.bottom + 8);
        ::SetCursorPos(press.x, press.y);
        CQTKToolBar* seen = nullptr;
        std::vector<std::function<void()>> steps = {
            [&] { MoveTo(away); },
            [&] { seen = menu->TornOffBar; },
        };
        // The way back onto the gripper comes before the release, so the toolbar is taken back
        // while the button is still down.
        if (c.comesBack)
            steps.push_back([&] { MoveTo(press); });
        steps.push_back([&] { Mouse(MOUSEEVENTF_LEFTUP); });
        // The steps are set up first and the press comes after them, since the press starts the
        // drag they play out in; PumpFor then runs messages for up to a second.
        RunSteps(steps);
        Mouse(MOUSEEVENTF_LEFTDOWN);
        PumpFor(1000);
        StopSteps();

        EXPECT_EQ(c.dy != 0, seen != nullptr) << "a toolbar while the pointer was away";
        EXPECT_EQ(c.toolbars, ToolBarsWithId());
        if (c.toolbars) {
            CQTKToolBar* torn = DYNAMIC_DOWNCAST(CQTKToolBar, manager.FindCommandBar(kTearOffId));
            ASSERT_NE(nullptr, torn);
            CRect rc;
            torn->GetWindowRect(&rc);
            EXPECT_NEAR(away.x, rc.CenterPoint().x, 1);
            // As with ShowTornOffBar, the toolbar is centred on the drop point with its top 10 px
            // above it.
            EXPECT_EQ(away.y - 10, rc.top);
            EXPECT_TRUE(::IsWindowVisible(torn->m_hWnd)) << "the toolbar stays after the popups close";
            // Removing the bar lets the next case start with no toolbar of this id.
            manager.RemoveCommandBar(torn);
        }
        // The window handle is checked first, since the popup window may already be gone.
        EXPECT_EQ(c.popupShown, menu->m_hWnd && ::IsWindowVisible(menu->m_hWnd) != FALSE);
        // Each case ends its own tracking and closes popups so the next PopupAt starts from a
        // closed popup.
        if (menu->GetTrackingMode() != 0)
            menu->SetTrackingMode(0, TRUE, FALSE);
        QTKThreadMouseManager()->CloseTrackedPopups();
        PumpMessages();
    }
}
