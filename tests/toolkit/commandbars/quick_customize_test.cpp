// Customising with the mouse through a real manager: a press with Alt held drags a toolbar button
// to another bar in a customise mode of its own, a right click while customising picks the control
// and opens the customise dialog's context menu, and a press on a popup control picks it before it
// tries to open. Driven with real input (SendInput) on two toolbars of the host.
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_drag_tracker.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/controls_layout.h"
#include "toolkit/commandbars/customize_dialog.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"

using namespace bar_host;

namespace
{
const DWORD kDockedCommit = QTKLayoutCommit | QTKLayoutHorizontalDock | 0x02;

class QuickCustomizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner(60, 60, 480, 200));
        manager.SiteWindow = &owner;
        manager.Options = &options;
        manager.CustomizeAllowed = TRUE;
        // The tracker before the bars, which register with it when their windows are made.
        manager.DragTracker = &tracker;
        for (CQTKToolBar*& bar : bars) {
            bar = static_cast<CQTKToolBar*>(RUNTIME_CLASS(CQTKToolBar)->CreateObject());
            bar->CommandBars = &manager;
            bar->SiteWindow = &owner;
            bar->OwnerWindow = &owner;
            bar->Position = qtkBarTop;
            ASSERT_TRUE(bar->CreateToolBar(&owner, FALSE));
        }
        ASSERT_TRUE(Reload());
        ::SetForegroundWindow(owner.m_hWnd);
        ::SetFocus(owner.m_hWnd);
        PumpMessages();
        owner.Forget();
    }
    void TearDown() override
    {
        StopSteps();
        QTKThreadMouseManager()->CloseTrackedPopups();
        manager.SetCustomizeMode(FALSE);
        tracker.SetCustomizeDialog(nullptr);
        for (CQTKToolBar* bar : bars)
            if (bar)
                bar->InternalRelease();
        manager.DragTracker = nullptr;
        PumpMessages();
    }

    // Both bars with the host's standard buttons, one above the other.
    bool Reload()
    {
        int y = 0;
        for (CQTKToolBar* bar : bars) {
            if (!bar->LoadToolBar(IDR_HOST_STANDARD))
                return false;
            const CSize size = bar->CalcDockingLayout(460, kDockedCommit);
            bar->SetWindowPos(nullptr, 0, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
            y += size.cy + 30;
        }
        PumpMessages();
        return true;
    }
    static POINT Screen(CQTKControl* control, int dx = 0)
    {
        CRect rc = control->GetRect();
        control->GetParent()->ClientToScreen(&rc);
        return POINT{rc.CenterPoint().x + dx, rc.CenterPoint().y};
    }
    static std::vector<int> Ids(CQTKCommandBar* bar)
    {
        std::vector<int> ids;
        for (int i = 0; i < bar->ControlCount(); ++i)
            if (bar->ControlAt(i)->GetID() != (int)QTK_ID_TOOLBAR_EXPAND)
                ids.push_back(bar->ControlAt(i)->GetID());
        return ids;
    }
    // The cursor rests at the point long enough for a press there not to count as a double click.
    static void RestAt(POINT point)
    {
        SendMouseMove(point);
        PumpFor(::GetDoubleClickTime() + 80);
    }

    HostOwner owner;
    CommandBarsOptions options;
    CQTKCommandBars manager;
    ControlDragTracker tracker{&manager, ::LoadCursorW(nullptr, IDC_NO), ::LoadCursorW(nullptr, IDC_SIZEALL),
                               ::LoadCursorW(nullptr, IDC_CROSS)};
    CQTKToolBar* bars[2] = {nullptr, nullptr};
};
} // namespace

TEST_F(QuickCustomizeTest, APressWithAltHeldDragsAButtonToAnotherBarInsteadOfRunningIt)
{
    struct Case
    {
        const char* name;
        BOOL altDrag;
        std::vector<int> top, bottom;
        int commands;
    } cases[] = {
        {"option on: moved", TRUE, {ID_HOST_SAVE, ID_HOST_CUT, ID_HOST_PASTE},
         {ID_HOST_OPEN, ID_HOST_SAVE, ID_HOST_CUT, ID_HOST_PASTE, ID_HOST_OPEN}, 0},
        // A plain press, whose click the release elsewhere takes back.
        {"option off", FALSE, {ID_HOST_OPEN, ID_HOST_SAVE, ID_HOST_CUT, ID_HOST_PASTE},
         {ID_HOST_OPEN, ID_HOST_SAVE, ID_HOST_CUT, ID_HOST_PASTE}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.AltDragCustomization = c.altDrag;
        ASSERT_TRUE(Reload());
        owner.m_nOpenCommands = 0;
        CQTKToolBar* top = bars[0];
        CQTKToolBar* bottom = bars[1];
        const POINT target = Screen(bottom->ControlAt(3), bottom->ControlAt(3)->GetRect().Width() / 2 - 2);
        RestAt(Screen(top->ControlAt(0)));
        // Alt goes down after the last move and before the press: a move lets Wine take the key
        // state back from the X server, where no key is down.
        bool customizingDuringDrag = false;
        bool lastSent = false;
        RunSteps({[] {
                      SendKey(VK_MENU, FALSE);
                      SendMouseButton(MOUSEEVENTF_LEFTDOWN);
                  },
                  [&] {
                      customizingDuringDrag = manager.IsCustomizeMode() != FALSE;
                      SendMouseMove({target.x - 3, target.y});
                  },
                  [target] { SendMouseMove(target); }, [] { SendMouseButton(MOUSEEVENTF_LEFTUP); },
                  [&] {
                      SendKey(VK_MENU, TRUE);
                      lastSent = true;
                  }},
                 80);
        // With the option off nothing moves, so the bars cannot tell that the input came: wait
        // until the last of it was sent, the queue holds none of it and no loop keeps the capture.
        PumpUntil([&] { return lastSent && InputQueueEmpty() && ::GetCapture() == nullptr; }, 20000);
        EXPECT_EQ(c.top, Ids(top));
        EXPECT_EQ(c.bottom, Ids(bottom));
        EXPECT_EQ(c.commands, owner.m_nOpenCommands);
        EXPECT_EQ(c.altDrag != FALSE, customizingDuringDrag);
        EXPECT_FALSE(manager.IsCustomizeMode()) << "the quick customise mode ends with the drag";
        EXPECT_EQ(nullptr, ::GetCapture());
    }
}

TEST_F(QuickCustomizeTest, ARightClickWhileCustomisingPicksTheControlAndOpensTheDialogsContextMenu)
{
    CQTKCustomizeDialog dialog;
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), L"Customize", WS_POPUP, 600, 400, 40, 40, nullptr, nullptr));
    dialog.CommandBars = &manager;
    // The dialog's own menu: not one of the bars being customised.
    CQTKPopupBar* context = CQTKPopupBar::CreatePopupBar(nullptr);
    context->GetControls()->Add(qtkControlButton, 700)->Caption = L"Reset";
    context->GetControls()->Add(qtkControlButton, 701)->Caption = L"Delete";
    dialog.SetContextPopup(context);
    context->InternalRelease();
    tracker.SetCustomizeDialog(&dialog);

    struct Case
    {
        const char* name;
        BOOL customizable;
        bool picked;
    } cases[] = {
        {"a bar being customised", TRUE, true},
        {"a bar that may not be customised", FALSE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.SetCustomizeMode(TRUE);
        bars[0]->Customizable = c.customizable;
        CQTKControl* control = bars[0]->ControlAt(1);
        RestAt(Screen(control));
        bool shown = false;
        CQTKControl* selection = nullptr;
        RunSteps({[] { SendMouseButton(MOUSEEVENTF_RIGHTDOWN); },
                  [&] {
                      shown = context->m_hWnd && ::IsWindowVisible(context->m_hWnd);
                      selection = manager.GetCustomizeSelection();
                  },
                  [] { Key(VK_ESCAPE); }, [] { SendMouseButton(MOUSEEVENTF_RIGHTUP); }},
                 150);
        PumpFor(1200);
        EXPECT_EQ(c.picked, shown);
        EXPECT_EQ(c.picked ? control : nullptr, selection);
        EXPECT_EQ(0, context->GetTrackingMode()) << "Escape closed it";
        bars[0]->Customizable = TRUE;
    }
    tracker.SetCustomizeDialog(nullptr);
    dialog.DestroyWindow();
}

// The customise dialog's context menu tracks; a letter typed there goes to the site first (0x285A).
// A site that only looks at it lets the letter run its item. One that makes the dialog let go of its
// menu there (the dialog's reference, the menu's only owner) leaves nothing but the library's own
// holds on the menu while it tracks on: the letter runs nothing. The next key, Escape, comes to a
// menu that nobody let go meanwhile: it closes the menu, which then goes.
TEST_F(QuickCustomizeTest, TheDialogsContextMenuDropsALetterOnceTheDialogHasLetItGo)
{
    struct Case
    {
        const char* name;
        bool letGo;
        std::vector<int> commands;
    } cases[] = {
        {"the site only looks at the letter", false, {700}},
        {"the dialog lets its menu go", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKCustomizeDialog dialog;
        ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), L"Customize", WS_POPUP, 600, 400, 40, 40, nullptr,
                                    nullptr));
        dialog.CommandBars = &manager;
        CQTKPopupBar* context = new deleted_watch::Watched<CQTKPopupBar>;
        context->SiteWindow = &owner;
        context->GetControls()->Add(qtkControlButton, 700)->Caption = L"Reset";
        context->GetControls()->Add(qtkControlButton, 701)->Caption = L"Delete";
        dialog.SetContextPopup(context);
        context->InternalRelease();
        owner.Forget();
        int heard = 0;
        owner.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            if (message == 0x285A && lParam == (LPARAM)context && !heard++ && c.letGo)
                dialog.SetContextPopup(nullptr);
            return false;
        };
        // The letter, then Escape for a menu the letter left open; the steps run from the menu's
        // loop. A menu that Escape did not close either is closed at the last step, so that the
        // loop ends.
        bool stillOpen = false;
        RunSteps({[] { Key('R'); }, [] { Key(VK_ESCAPE); },
                  [&] {
                      stillOpen = QTKThreadMouseManager()->TrackedBarCount() > 0;
                      QTKThreadMouseManager()->CloseTrackedPopups();
                  }},
                 150);
        dialog.ShowCustomizeContextPopup(300, 300);
        StopSteps();
        owner.answer = nullptr;
        EXPECT_FALSE(stillOpen) << "Escape did not close the menu";
        EXPECT_EQ(c.letGo ? 2 : 1, heard);
        std::vector<int> commands;
        for (const Received& received : owner.Of(WM_COMMAND))
            commands.push_back(LOWORD(received.wParam));
        EXPECT_EQ(c.commands, commands);
        EXPECT_EQ(c.letGo, deleted_watch::IsDeleted(context));
        dialog.SetContextPopup(nullptr);
        EXPECT_TRUE(deleted_watch::IsDeleted(context));
        dialog.DestroyWindow();
        PumpMessages();
        deleted_watch::ForgetAll();
    }
}

// A split button that may only run its command cannot open its popup: pressed while customising,
// it is still the control the user picked.
TEST_F(QuickCustomizeTest, APressOnAPopupControlWhileCustomisingPicksItBeforeItTriesToOpen)
{
    CQTKToolBar* top = bars[0];
    CQTKControlPopup* split = DYNAMIC_DOWNCAST(CQTKControlPopup, top->GetControls()->Add(qtkControlSplitButtonPopup, 0));
    ASSERT_NE(nullptr, split);
    split->Caption = L"Colour";
    split->GetCommandBar()->GetControls()->Add(qtkControlButton, 710)->Caption = L"Red";
    split->SetEnabled(4);
    const CSize size = top->CalcDockingLayout(460, kDockedCommit);
    top->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    manager.SetCustomizeMode(TRUE);
    owner.Forget();

    RestAt(Screen(split));
    SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    SendMouseButton(MOUSEEVENTF_LEFTUP);
    PumpFor(300);
    EXPECT_FALSE(split->IsPopupOpen());
    EXPECT_EQ(split, manager.GetCustomizeSelection());
    EXPECT_FALSE(owner.Of(0x2857).empty()) << "the site hears of the new selection";
}
