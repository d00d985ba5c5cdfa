// The popup of a minimised ribbon's tab as a real window in the host frame: opened by a click on
// the tab, it lies where the frame puts it against the monitor's work area (past the left edge,
// near the bottom), and Escape typed into it closes every tracked popup unless the ribbon was
// entered from the keyboard, where the keyboard goes back to the tab strip.
//
// Keys are real keyboard input (SendInput) into the frame's message loop; they reach the popup
// through the thread's keyboard hook as a user's keys would. Under Xvfb the keyboard is the X
// server's US layout.
#include <gtest/gtest.h>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_popups.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
// The work area of the monitor that holds a screen rectangle, as the system reports it.
CRect WorkAreaOf(const CRect& rc)
{
    MONITORINFO info = {sizeof(info)};
    ::GetMonitorInfoW(::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &info);
    return CRect(info.rcWork);
}

CRect ScreenRectOf(HWND hWnd)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    return rc;
}

class RibbonTabPopupWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.UseRibbonPaintManager(new CQTKBlankRibbonPaintManager(m_host.m_host.m_pPaintManager));
        m_host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(100, 100, 900, 500)));
        m_pRibbon = m_host.Ribbon();
        m_host.Manager().Options->KeyboardTips = TRUE;
        m_host.Manager().Options->DisableIfNoHandler = FALSE;
        for (const wchar_t* caption : {L"&Home", L"&View"}) {
            CQTKRibbonTab* pTab = ribbon_host::AddTab(m_pRibbon, caption);
            CQTKRibbonGroup* pGroup = ribbon_host::AddGroup(pTab, L"Window");
            for (int i = 0; i < 3; ++i) {
                CQTKControlButton source;
                source.Id = 700 + i;
                source.Caption = i == 0 ? L"&Arrange" : L"Split";
                pGroup->InsertCopyAt(&source, -1);
            }
        }
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(m_pRibbon->GetControlTab()->ItemAt(0));
        m_pRibbon->ShowTabGroups(m_pRibbon->GetSelectedTab());
        m_pRibbon->SetRibbonMinimized(TRUE);
        m_host.Relayout();
    }
    void TearDown() override
    {
        m_host.Manager().DestroyKeyboardTips();
        CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
        if (m_pRibbon && m_pRibbon->GetTrackingMode() != 0)
            m_pRibbon->SetTrackingMode(0, TRUE, FALSE);
        desktop_input::PumpFor(30);
    }

    CQTKRibbonTab* Tab(int nIndex) const { return m_pRibbon->GetControlTab()->ItemAt(nIndex); }
    // The tab popup of the strip when its window is up; null otherwise.
    CQTKRibbonTabPopupToolBar* OpenPopup() const
    {
        CQTKRibbonTabPopupToolBar* pPopup =
            DYNAMIC_DOWNCAST(CQTKRibbonTabPopupToolBar, m_pRibbon->GetControlTab()->GetCommandBar());
        return pPopup && pPopup->GetSafeHwnd() && ::IsWindowVisible(pPopup->GetSafeHwnd()) ? pPopup : nullptr;
    }
    // A press and release of the left button on a tab, posted to the ribbon window as the
    // system would deliver them, then a pump so that the popup opens.
    void ClickTab(CQTKRibbonTab* pTab)
    {
        const CPoint pt = pTab->GetRect().CenterPoint();
        ::PostMessageW(m_pRibbon->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        ::PostMessageW(m_pRibbon->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        desktop_input::PumpFor(150);
    }
    static void TypeKey(WORD vk)
    {
        desktop_input::SendKey(vk, FALSE);
        desktop_input::SendKey(vk, TRUE);
        desktop_input::PumpFor(200);
    }
    // The tab strip's rectangle on the screen.
    CRect StripOnScreen() const
    {
        CRect rc = m_pRibbon->GetControlTab()->GetRect();
        m_pRibbon->ClientToScreen(&rc);
        return rc;
    }
    void FocusFrame()
    {
        m_host.m_host.Activate();
        ::SetFocus(m_host.FrameHwnd());
        desktop_input::PumpFor(50);
    }

    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
};

// Where the popup window opens, for frames placed against the edges of the work area. The
// expected rectangles follow the placement rules from the ribbon's own geometry on the screen:
// as wide as the ribbon window and starting at its left edge, cut at the work area's left edge;
// as high as the ribbon's group row; below the strip, overlapping it by one pixel, unless the work
// area ends first, when the popup stands on top of the strip instead.
TEST_F(RibbonTabPopupWindowTest, ThePopupWindowKeepsToTheWorkArea)
{
    const CRect work = WorkAreaOf(ScreenRectOf(m_host.FrameHwnd()));
    struct Row
    {
        const char* name;
        CPoint frameAt;  // the frame's top-left corner; the frame is 800 x 400
        bool cutAtLeft;
        bool above;
    } rows[] = {
        {"inside the work area", CPoint(work.left + 100, work.top + 100), false, false},
        {"ribbon past the monitor's left edge", CPoint(work.left - 150, work.top + 100), true, false},
        {"strip near the work area's bottom", CPoint(work.left + 100, work.bottom - 120), false, true},
        {"past the left edge and near the bottom", CPoint(work.left - 150, work.bottom - 120), true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::SetWindowPos(m_host.FrameHwnd(), nullptr, row.frameAt.x, row.frameAt.y, 800, 400,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        m_host.Relayout();
        const CRect ribbon = ScreenRectOf(m_pRibbon->GetSafeHwnd());
        ASSERT_EQ(row.cutAtLeft, ribbon.left < work.left) << "the frame is not where the row needs it";
        const CRect strip = StripOnScreen();
        const int height = m_pRibbon->GetGroupsHeight();
        ASSERT_GT(height, 0);
        ASSERT_EQ(row.above, strip.bottom - 1 + height > work.bottom) << "the frame is not where the row needs it";

        ClickTab(Tab(1));
        CQTKRibbonTabPopupToolBar* pPopup = OpenPopup();
        ASSERT_NE(nullptr, pPopup) << "a click on a minimised ribbon's tab opens its popup";
        EXPECT_EQ(Tab(1), m_pRibbon->GetSelectedTab());
        EXPECT_EQ(m_pRibbon, pPopup->GetRibbonBar());

        const CRect popup = ScreenRectOf(pPopup->GetSafeHwnd());
        const int left = row.cutAtLeft ? work.left : ribbon.left;
        EXPECT_EQ(left, popup.left);
        EXPECT_EQ(ribbon.right, popup.right) << "narrower by exactly the part past the edge";
        EXPECT_EQ(height, popup.Height());
        if (row.above)
            EXPECT_EQ(strip.top, popup.bottom);
        else
            EXPECT_EQ(strip.bottom - 1, popup.top);
        EXPECT_LE(popup.bottom, work.bottom);
        EXPECT_GE(popup.left, work.left);
        // The groups of the copy are laid out across the popup.
        EXPECT_EQ(CRect(0, 0, popup.Width(), popup.Height()), pPopup->GetGroupsRect());

        CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
        desktop_input::PumpFor(50);
        EXPECT_EQ(nullptr, OpenPopup());
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(Tab(0));
    }
}

// Escape typed while the popup tracks. Opened by the mouse, the ribbon is not in keyboard mode:
// every tracked popup closes and the ribbon stops tracking. Opened from the keyboard (Alt, then
// the tab's tip), the keyboard stays in the ribbon on its tab strip.
TEST_F(RibbonTabPopupWindowTest, EscapeInThePopupClosesEverythingUnlessTheRibbonWasEnteredByKeyboard)
{
    struct Row
    {
        const char* name;
        bool byKeyboard;
        int ribbonTrackingAfter;
    } rows[] = {
        {"opened by a click", false, 0},
        {"opened by Alt and the tab's tip", true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FocusFrame();
        if (row.byKeyboard) {
            TypeKey(VK_MENU);
            ASSERT_EQ(m_pRibbon, m_host.Manager().KeyboardTipBar) << "Alt shows the ribbon's tips";
            TypeKey('V');
        } else {
            ClickTab(Tab(1));
        }
        CQTKRibbonTabPopupToolBar* pPopup = OpenPopup();
        ASSERT_NE(nullptr, pPopup);
        ASSERT_NE(0, pPopup->GetTrackingMode());
        EXPECT_EQ(Tab(1), m_pRibbon->GetSelectedTab());
        ASSERT_NE(0, m_pRibbon->GetTrackingMode());

        TypeKey(VK_ESCAPE);
        EXPECT_EQ(nullptr, OpenPopup());
        EXPECT_EQ(0, pPopup->GetTrackingMode());
        EXPECT_EQ(row.ribbonTrackingAfter, m_pRibbon->GetTrackingMode());
        if (row.byKeyboard) {
            EXPECT_TRUE(m_pRibbon->GetControlTab()->IsFocused());
            EXPECT_EQ(m_pRibbon->GetControlTab()->GetIndex(), m_pRibbon->SelectedIndex);
        }

        // Back to the start for the next row.
        m_host.Manager().DestroyKeyboardTips();
        CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
        if (m_pRibbon->GetTrackingMode() != 0)
            m_pRibbon->SetTrackingMode(0, TRUE, FALSE);
        m_pRibbon->GetControlTab()->SetFocused(FALSE);
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(Tab(0));
        desktop_input::PumpFor(50);
    }
}
} // namespace
