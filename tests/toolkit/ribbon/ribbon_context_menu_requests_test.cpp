// Requests for a ribbon control's context menu that do not come from a right click on the ribbon
// itself. The keyboard's request (the menu key, Shift+F10) while the ribbon holds the keyboard:
// the frame receives WM_CONTEXTMENU with the point -1, and the ribbon opens the context menu of
// the control the keyboard is on, at that control's top-left corner; a request with a mouse point
// goes nowhere while the ribbon tracks, neither the ribbon's menu nor the frame's. A right click
// on a control inside a minimised ribbon's tab popup opens that control's menu where it was made.
#include <gtest/gtest.h>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
// What a thread timer saw while a menu tracked: the popup bar windows that were up. Once it has
// seen one it stops and closes them, so that the request returns; until then it looks again at
// every tick (a loaded machine may take a while to open the menu).
struct MenuWatch
{
    CQTKCommandBars* pManager = nullptr;
    // A popup bar window left out of the count (the tab popup the menu is opened from).
    HWND hIgnored = nullptr;
    int nPopups = 0;
    CRect rcPopup;
};
MenuWatch g_watch;

BOOL CALLBACK NotePopupBar(HWND hWnd, LPARAM)
{
    CQTKPopupBar* pPopup = DYNAMIC_DOWNCAST(CQTKPopupBar, CWnd::FromHandlePermanent(hWnd));
    if (pPopup && ::IsWindowVisible(hWnd) && hWnd != g_watch.hIgnored) {
        ++g_watch.nPopups;
        ::GetWindowRect(hWnd, &g_watch.rcPopup);
    }
    return TRUE;
}

void CALLBACK WatchMenus(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    ::EnumThreadWindows(::GetCurrentThreadId(), NotePopupBar, 0);
    if (g_watch.nPopups == 0)
        return;
    ::KillTimer(nullptr, nTimer);
    CQTKCommandBars::CloseTrackedPopups(g_watch.pManager);
}

class RibbonContextMenuRequestTest : public ::testing::Test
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
        StartWatch(nullptr);
        const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 100, WatchMenus);
        ::SendMessageW(m_host.FrameHwnd(), WM_CONTEXTMENU, (WPARAM)m_host.FrameHwnd(), lParam);
        // Without a menu the request came straight back: the timer still looks a few times.
        desktop_input::PumpFor(400);
        ::KillTimer(nullptr, nTimer);
        return g_watch;
    }

    void StartWatch(HWND hIgnored)
    {
        g_watch = MenuWatch();
        g_watch.pManager = &m_host.Manager();
        g_watch.hIgnored = hIgnored;
    }

    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKControl* m_pButton = nullptr;
};

TEST_F(RibbonContextMenuRequestTest, TheMenuKeyOpensTheSelectedControlsMenuAtItsCorner)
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

TEST_F(RibbonContextMenuRequestTest, WithoutASelectedControlTheKeyOpensNothing)
{
    m_pRibbon->SetTrackingMode(1, FALSE, TRUE);
    m_pRibbon->SetSelected(-1, 0);
    ASSERT_NE(0, m_pRibbon->GetTrackingMode());
    EXPECT_EQ(0, Request((LPARAM)-1).nPopups);
}
TEST_F(RibbonContextMenuRequestTest, ARightClickInAMinimisedRibbonsTabPopupOpensTheControlsMenu)
{
    ribbon_host::AddTab(m_pRibbon, L"View");
    m_pRibbon->SetRibbonMinimized(TRUE);
    m_host.Relayout();
    // A click on the other tab, then on Home again: the popup of Home opens with its group.
    CQTKRibbonControlTab* pStrip = m_pRibbon->GetControlTab();
    for (int nTab : {1, 0}) {
        const CPoint tab = pStrip->ItemAt(nTab)->GetRect().CenterPoint();
        CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
        ::PostMessageW(m_pRibbon->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(tab.x, tab.y));
        ::PostMessageW(m_pRibbon->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(tab.x, tab.y));
        desktop_input::PumpFor(150);
    }
    CQTKCommandBar* pPopup = pStrip->GetCommandBar();
    ASSERT_NE(nullptr, pPopup);
    ASSERT_TRUE(pPopup->GetSafeHwnd() && ::IsWindowVisible(pPopup->GetSafeHwnd()));
    CQTKControl* pCopy = pPopup->GetControls()->FindById(730);
    ASSERT_NE(nullptr, pCopy);

    const CPoint at = pCopy->GetRect().CenterPoint();
    CPoint screen = at;
    pPopup->ClientToScreen(&screen);
    StartWatch(pPopup->GetSafeHwnd());
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 100, WatchMenus);
    ::PostMessageW(pPopup->GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    ::PostMessageW(pPopup->GetSafeHwnd(), WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    desktop_input::PumpFor(500);
    ::KillTimer(nullptr, nTimer);
    ASSERT_EQ(1, g_watch.nPopups) << "the right click opens one menu beside the tab popup";
    EXPECT_EQ(screen, g_watch.rcPopup.TopLeft());
}
} // namespace
