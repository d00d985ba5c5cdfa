// Personalised menus with the frame's real manager: commands the options hide wait behind the
// expand button of their menu, a hidden command the user runs is remembered, and the next time the
// menu opens it shows with the frequent ones. Driven with real clicks on the frame scene.
#include <gtest/gtest.h>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/dock_frame_host.h"
#include "tests/toolkit/commandbars/host/frame_scene.h"
#include "tests/toolkit/commandbars/host/host_resource_ids.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"

using namespace bar_host;

namespace
{
class PersonalisedMenusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.m_options.AlwaysShowFullMenus = FALSE;
        host.m_options.ShowFullMenusAfterDelay = FALSE;
        host.m_options.PopupAnimation = 5;
        // The frame handles none of the menu's commands; they must stay enabled to be run.
        host.m_options.DisableIfNoHandler = FALSE;
        host.m_options.HiddenCommands.Add(ID_HOST_OPEN_MENU);
        host.m_options.HiddenCommands.Add(ID_HOST_CLOSE);
        ASSERT_TRUE(host.Create(CRect(30, 30, 670, 470)));
        ASSERT_TRUE(BuildFrameScene(host, scene));
        ::SetForegroundWindow(host.m_frame.m_hWnd);
        PumpMessages();
        file = DYNAMIC_DOWNCAST(CQTKControlPopup, scene.menuBar->GetControls()->ControlAt(0));
        ASSERT_NE(nullptr, file);
        menu = DYNAMIC_DOWNCAST(CQTKPopupBar, file->GetCommandBar());
        ASSERT_NE(nullptr, menu);
    }
    void TearDown() override
    {
        QTKThreadMouseManager()->CloseTrackedPopups();
        scene.menuBar->SetTrackingMode(0, TRUE, FALSE);
        PumpMessages();
    }

    void Click(POINT at)
    {
        SendMouseMove(at);
        PumpFor(80);
        SendMouseButton(MOUSEEVENTF_LEFTDOWN);
        SendMouseButton(MOUSEEVENTF_LEFTUP);
    }
    // Opens the File menu with a click on its item and waits for it.
    bool OpenFile()
    {
        Click(ScreenCentreOf(file));
        return PumpUntil([this] { return menu->m_hWnd && ::IsWindowVisible(menu->m_hWnd); }, 3000);
    }
    CQTKControl* Item(int id) const { return menu->GetControls()->FindById(id); }
    bool Shown(int id) const { return Item(id) && Item(id)->IsVisible(); }

    DockFrameHost host;
    FrameScene scene;
    CQTKControlPopup* file = nullptr;
    CQTKPopupBar* menu = nullptr;
};
} // namespace

TEST_F(PersonalisedMenusTest, AHiddenCommandRunFromTheExpandedMenuShowsTheNextTime)
{
    // The menu opens short: the hidden commands wait behind the expand button.
    ASSERT_TRUE(OpenFile());
    ASSERT_TRUE(menu->GetHasHiddenControls());
    CQTKControl* expand = Item(QTK_ID_POPUP_EXPAND);
    ASSERT_NE(nullptr, expand);
    EXPECT_TRUE(expand->IsVisible());
    EXPECT_TRUE(Shown(ID_HOST_NEW));
    EXPECT_FALSE(Shown(ID_HOST_OPEN_MENU));
    EXPECT_FALSE(Shown(ID_HOST_CLOSE));

    // The expand button shows them.
    Click(ScreenCentreOf(expand));
    ASSERT_TRUE(PumpUntil([this] { return menu->IsExpanded() != FALSE; }, 3000));
    ASSERT_TRUE(Shown(ID_HOST_OPEN_MENU));
    EXPECT_TRUE(Item(ID_HOST_OPEN_MENU)->HiddenCommand) << "shown as one of the rarely used";

    // Running one of them closes the menu and is remembered.
    BOOL used = FALSE;
    Click(ScreenCentreOf(Item(ID_HOST_OPEN_MENU)));
    ASSERT_TRUE(PumpUntil([this] { return !menu->m_hWnd; }, 3000)) << "the command closes the menus";
    EXPECT_TRUE(host.m_options.UsedHiddenCommands.Lookup(ID_HOST_OPEN_MENU, used) && used);
    EXPECT_FALSE(host.m_options.UsedHiddenCommands.Lookup(ID_HOST_CLOSE, used));
    EXPECT_TRUE(host.m_options.Changed);
    PumpFor(200);

    // Opened again, the command run is among the frequent ones; the other still waits.
    ASSERT_TRUE(OpenFile());
    EXPECT_FALSE(menu->IsExpanded());
    EXPECT_TRUE(Shown(ID_HOST_OPEN_MENU));
    EXPECT_FALSE(Item(ID_HOST_OPEN_MENU)->HiddenCommand);
    EXPECT_FALSE(Shown(ID_HOST_CLOSE));
    EXPECT_TRUE(menu->GetHasHiddenControls());
    EXPECT_TRUE(Item(QTK_ID_POPUP_EXPAND)->IsVisible());
}

// The option that always shows full menus wins over the statistics.
TEST_F(PersonalisedMenusTest, FullMenusShowEveryCommandWithoutTheExpandButton)
{
    host.m_options.AlwaysShowFullMenus = TRUE;
    ASSERT_TRUE(OpenFile());
    EXPECT_FALSE(menu->GetHasHiddenControls());
    EXPECT_TRUE(Shown(ID_HOST_OPEN_MENU));
    EXPECT_TRUE(Shown(ID_HOST_CLOSE));
    EXPECT_FALSE(Shown(QTK_ID_POPUP_EXPAND));
}
