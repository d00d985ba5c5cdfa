// The keyboard's context-menu request (the menu key, Shift+F10) while the ribbon holds the
// keyboard: the frame receives WM_CONTEXTMENU with the point -1, and the ribbon opens the context
// menu of the control the keyboard is on, at that control's top-left corner. A request with a
// mouse point goes nowhere while the ribbon tracks: neither the ribbon's menu nor the frame's.
#include <gtest/gtest.h>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
// What a thread timer saw while a menu tracked: the popup bar windows that were up. The timer
// then closes them, so that the request returns.
struct MenuWatch
{
    CQTKCommandBars* pManager = nullptr;
    int nPopups = 0;
    CRect rcPopup;
};
MenuWatch g_watch;

BOOL CALLBACK NotePopupBar(HWND hWnd, LPARAM)
{
    CQTKPopupBar* pPopup = DYNAMIC_DOWNCAST(CQTKPopupBar, CWnd::FromHandlePermanent(hWnd));
    if (pPopup && ::IsWindowVisible(hWnd)) {
        ++g_watch.nPopups;
        ::GetWindowRect(hWnd, &g_watch.rcPopup);
    }
    return TRUE;
}

void CALLBACK WatchMenus(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    ::KillTimer(nullptr, nTimer);
    ::EnumThreadWindows(::GetCurrentThreadId(), NotePopupBar, 0);
    CQTKCommandBars::CloseTrackedPopups(g_watch.pManager);
}

class RibbonKeyboardContextMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.UseRibbonPaintManager(new CQTKBlankRibbonPaintManager(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(60, 60, 860, 560)));
        m_pRibbon = m_host.Ribbon();
        m_host.Manager().Options->DisableIfNoHandler = FALSE;
        CQTKRibbonGroup* pGroup = ribbon_host::AddGroup(ribbon_host::AddTab(m_pRibbon, L"Home"), L"Clipboard");
        CQTKControlButton source;
        source.Id = 730;
        source.Caption = L"Paste";
        m_pButton = pGroup->InsertCopyAt(&source, -1);
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(m_pRibbon->GetControlTab()->ItemAt(0));
        m_pRibbon->ShowTabGroups(m_pRibbon->GetSelectedTab());
        m_host.Relayout();
        m_host.m_host.Activate();
        desktop_input::PumpFor(50);
        ASSERT_TRUE(m_pButton->IsVisible());
    }
    void TearDown() override
    {
        CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
        if (m_pRibbon && m_pRibbon->GetTrackingMode() != 0)
            m_pRibbon->SetTrackingMode(0, TRUE, FALSE);
        desktop_input::PumpFor(30);
    }

    // Sends the frame one WM_CONTEXTMENU while a timer watches for menus.
    MenuWatch Request(LPARAM lParam)
    {
        g_watch = MenuWatch();
        g_watch.pManager = &m_host.Manager();
        const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 200, WatchMenus);
        ::SendMessageW(m_host.FrameHwnd(), WM_CONTEXTMENU, (WPARAM)m_host.FrameHwnd(), lParam);
        // Without a menu the request came straight back: the timer still looks once.
        desktop_input::PumpFor(300);
        ::KillTimer(nullptr, nTimer);
        return g_watch;
    }

    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKControl* m_pButton = nullptr;
};

TEST_F(RibbonKeyboardContextMenuTest, TheMenuKeyOpensTheSelectedControlsMenuAtItsCorner)
{
    m_pRibbon->SetTrackingMode(1, FALSE, TRUE);
    m_pRibbon->SetSelected(m_pButton->GetIndex(), 2);
    ASSERT_NE(0, m_pRibbon->GetTrackingMode());
    ASSERT_EQ(m_pButton->GetIndex(), m_pRibbon->SelectedIndex);

    CRect button = m_pButton->GetRect();
    m_pRibbon->ClientToScreen(&button);
    const MenuWatch fromKeyboard = Request((LPARAM)-1);
    ASSERT_EQ(1, fromKeyboard.nPopups) << "the keyboard's request opens one menu";
    EXPECT_EQ(button.TopLeft(), fromKeyboard.rcPopup.TopLeft());

    // Still tracking: a request from the mouse is swallowed.
    m_pRibbon->SetTrackingMode(1, FALSE, TRUE);
    m_pRibbon->SetSelected(m_pButton->GetIndex(), 2);
    const CPoint mouse = button.CenterPoint();
    EXPECT_EQ(0, Request(MAKELPARAM(mouse.x, mouse.y)).nPopups);
}

TEST_F(RibbonKeyboardContextMenuTest, WithoutASelectedControlTheKeyOpensNothing)
{
    m_pRibbon->SetTrackingMode(1, FALSE, TRUE);
    m_pRibbon->SetSelected(-1, 0);
    ASSERT_NE(0, m_pRibbon->GetTrackingMode());
    EXPECT_EQ(0, Request((LPARAM)-1).nPopups);
}
} // namespace
