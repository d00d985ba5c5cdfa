// The ribbon at run time: which controls the selected tab shows, minimising and what the site
// window hears about it, and the spatial arrow navigation between controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_bar_input.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
// --- the arrow rule ---------------------------------------------------------------------------

struct ArrowCase
{
    // The navigation code, the candidate rectangles, and the expected index into candidates, or -1
    // for none.
    const char* name;
    CRect selected;
    int code;
    std::vector<CRect> candidates;
    int expected;
};

// Controls pointed at: rows run from 10 to 30 and from 40 to 60, with a lower row from 70 to 90.
TEST(RibbonSpatialNavigation, ArrowsReachTheControlTheyPointAt)
{
    // Two rows of a group: (10..30) and (40..60); a third, lower row at (70..90).
    const CRect a(0, 10, 20, 30), b(30, 10, 50, 30), c(60, 10, 80, 30);
    const CRect d(0, 40, 20, 60), e(30, 40, 50, 60);
    const CRect low(25, 70, 45, 90);
    // For example, "up" from low (x 25..45, y 70..90): a does not overlap horizontally, and b and
    // e both do, but e's row at 40..60 is nearer than b's at 10..30, so the answer is index 2.
    const ArrowCase cases[] = {
        {"right: the next in the row", a, QTK_NAVIGATE_RIGHT, {b, c, d}, 0},
        {"right from the last wraps to the row's first", c, QTK_NAVIGATE_RIGHT, {a, b, d}, 0},
        {"right ignores other rows", b, QTK_NAVIGATE_RIGHT, {d, e, c}, 2},
        {"right: equal lefts go to the nearer centre", a, QTK_NAVIGATE_RIGHT,
         {CRect(30, 0, 50, 20), CRect(30, 12, 50, 28)}, 1},
        {"left: the largest right edge before it", c, QTK_NAVIGATE_LEFT, {a, b}, 1},
        {"left from the first wraps to the largest right", a, QTK_NAVIGATE_LEFT, {b, c}, 1},
        {"left wrap: a later control wins equal rights", a, QTK_NAVIGATE_LEFT,
         {CRect(60, 12, 80, 28), CRect(62, 10, 80, 30)}, 1},
        {"down: the nearest row below, overlapping", b, QTK_NAVIGATE_DOWN, {d, e, low}, 1},
        {"down: equal tops go to the nearer centre", b, QTK_NAVIGATE_DOWN,
         {CRect(20, 40, 40, 60), CRect(32, 40, 52, 60)}, 1},
        {"down from the bottom row finds nothing", low, QTK_NAVIGATE_DOWN, {a, b, d, e}, -1},
        {"up: the nearest row above", low, QTK_NAVIGATE_UP, {a, b, e}, 2},
        {"up from the top row finds nothing", b, QTK_NAVIGATE_UP, {d, e, low}, -1},
        {"other codes reach nothing", a, QTK_NAVIGATE_ENTER, {b}, -1},
    };
    for (const ArrowCase& row : cases)
        EXPECT_EQ(row.expected, QTKRibbonPickSpatialTarget(row.selected, row.code, row.candidates)) << row.name;
}

// --- minimising and the groups of the selected tab ----------------------------------------------

std::vector<WPARAM> g_minimizedChanges;
// The frame's original procedure, restored in TearDown.
WNDPROC g_frameProc = nullptr;

// Logs the wParam of each minimised-change message and forwards every message unchanged.
LRESULT CALLBACK RecordingFrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == QTK_WM_RIBBON_MINIMIZED_CHANGED)
        g_minimizedChanges.push_back(wParam);
    return ::CallWindowProcW(g_frameProc, hWnd, message, wParam, lParam);
}

class RibbonInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A blank look and a solid theme keep drawing out of these tests.
        m_host.UseRibbonPaintManager(new CQTKBlankRibbonPaintManager(m_host.m_host.m_pPaintManager));
        m_host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(20, 20, 920, 620)));
        m_pRibbon = m_host.Ribbon();
        g_minimizedChanges.clear();
        // Subclassed after Create, so setup messages are not logged.
        g_frameProc = (WNDPROC)::SetWindowLongPtrW(m_host.FrameHwnd(), GWLP_WNDPROC, (LONG_PTR)RecordingFrameProc);
    }
    void TearDown() override
    {
        if (g_frameProc)
            ::SetWindowLongPtrW(m_host.FrameHwnd(), GWLP_WNDPROC, (LONG_PTR)g_frameProc);
        g_frameProc = nullptr;
    }

    CQTKControl* AddTabWithButton(const wchar_t* caption, int nId)
    {
        return ribbon_host::AddTabWithButton(m_pRibbon, caption, nId);
    }

    // A control is on the current tab when the not-on-tab hide flag is clear.
    static BOOL OnTab(CQTKControl* pControl) { return (pControl->GetHideFlags() & QTK_RIBBON_HIDE_NOT_ON_TAB) == 0; }

    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
};

TEST_F(RibbonInputTest, ShowTabGroupsShowsOnlyTheControlsOfTheTabsVisibleGroups)
{
    CQTKControl* pHome = AddTabWithButton(L"Home", 501);
    CQTKControl* pView = AddTabWithButton(L"View", 502);
    ASSERT_NE(nullptr, pHome);
    ASSERT_NE(nullptr, pView);
    CQTKRibbonTab* pHomeTab = m_pRibbon->GetControlTab()->ItemAt(0);
    CQTKRibbonTab* pViewTab = m_pRibbon->GetControlTab()->ItemAt(1);
    // An arbitrary scroll position, so the test can see ShowTabGroups reset it to 0.
    m_pRibbon->m_nGroupsScrollPos = 55;

    m_pRibbon->ShowTabGroups(pHomeTab);
    EXPECT_TRUE(OnTab(pHome));
    EXPECT_FALSE(OnTab(pView));
    // Controls outside groups are always on the tab.
    EXPECT_TRUE(OnTab(m_pRibbon->GetControlTab()));
    EXPECT_EQ(0, m_pRibbon->m_nGroupsScrollPos);

    m_pRibbon->ShowTabGroups(pViewTab);
    EXPECT_FALSE(OnTab(pHome));
    EXPECT_TRUE(OnTab(pView));

    // A hidden group's controls stay off the tab.
    pView->RibbonGroup->Visible = FALSE;
    m_pRibbon->ShowTabGroups(pViewTab);
    EXPECT_FALSE(OnTab(pView));
}

TEST_F(RibbonInputTest, MinimisingHidesEveryGroupAndTellsTheSiteOnlyOnAChange)
{
    CQTKControl* pHome = AddTabWithButton(L"Home", 501);
    ASSERT_NE(nullptr, pHome);
    m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(m_pRibbon->GetControlTab()->ItemAt(0));
    m_pRibbon->ShowTabGroups(m_pRibbon->GetSelectedTab());
    ASSERT_TRUE(OnTab(pHome));

    struct Step
    {
        BOOL minimise;
        bool groupsShown;
        size_t messages;
    } steps[] = {{TRUE, false, 1}, {TRUE, false, 1}, {FALSE, true, 2}, {FALSE, true, 2}};
    for (const Step& step : steps) {
        m_pRibbon->SetRibbonMinimized(step.minimise);
        EXPECT_EQ(step.minimise, m_pRibbon->IsRibbonMinimized());
        EXPECT_EQ(step.groupsShown, OnTab(pHome) != FALSE) << step.minimise;
        ASSERT_EQ(step.messages, g_minimizedChanges.size()) << step.minimise;
        // The assertion above guarantees the log is not empty. The message carries the ribbon
        // itself as wParam.
        EXPECT_EQ((WPARAM)m_pRibbon, g_minimizedChanges.back());
    }
}

TEST_F(RibbonInputTest, ExpandingWithoutASelectedTabSelectsTheFirstVisibleOne)
{
    AddTabWithButton(L"Hidden", 501);
    CQTKControl* pShown = AddTabWithButton(L"Shown", 502);
    CQTKRibbonControlTab* pTabs = m_pRibbon->GetControlTab();
    // The first tab is hidden and the selection is cleared while minimised, so expanding has to
    // choose the tab.
    pTabs->ItemAt(0)->SetVisible(FALSE);
    m_pRibbon->SetRibbonMinimized(TRUE);
    pTabs->CQTKTabManager::SetSelectedItem(nullptr);
    ASSERT_EQ(nullptr, m_pRibbon->GetSelectedTab());

    m_pRibbon->SetRibbonMinimized(FALSE);
    // The hidden first tab is skipped, so View is selected and its button is on the tab.
    EXPECT_EQ(pTabs->ItemAt(1), m_pRibbon->GetSelectedTab());
    EXPECT_TRUE(OnTab(pShown));
}

// Posts a press and release, or a double click, at the centre of the tab and lets them run.
void ClickTab(HWND hRibbon, CQTKRibbonTab* pTab, bool bDouble)
{
    const CPoint pt = pTab->GetRect().CenterPoint();
    const LPARAM at = MAKELPARAM(pt.x, pt.y);
    ::PostMessageW(hRibbon, bDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(hRibbon, WM_LBUTTONUP, 0, at);
    // The signed difference keeps the 400 ms loop correct if the tick count wraps.
    const DWORD end = ::GetTickCount() + 400;
    MSG msg;
    while ((LONG)(end - ::GetTickCount()) > 0) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(10);
    }
}

TEST_F(RibbonInputTest, DoubleClickMinimisesOnlyAfterAClickOnTheAlreadySelectedTab)
{
    AddTabWithButton(L"Home", 501);
    AddTabWithButton(L"View", 502);
    CQTKRibbonControlTab* pTabs = m_pRibbon->GetControlTab();
    CQTKRibbonTab* pHome = pTabs->ItemAt(0);
    CQTKRibbonTab* pView = pTabs->ItemAt(1);
    // Without this permission no double click would minimise.
    m_pRibbon->m_bAllowMinimize = TRUE;

    struct Row
    {
        const char* name;
        BOOL startMinimised;
        CQTKRibbonTab* firstClick;
        CQTKRibbonTab* doubleClick;
        BOOL endMinimised;
    } rows[] = {
        {"click then double click on the selected tab", FALSE, pHome, pHome, TRUE},
        {"first click selects another tab", FALSE, pView, pView, FALSE},
        {"double click on a minimised ribbon's tab", TRUE, nullptr, pHome, FALSE},
    };
    for (const Row& row : rows) {
        // Each row resets the minimised state and selects Home, so rows do not depend on each
        // other.
        m_pRibbon->SetRibbonMinimized(row.startMinimised);
        pTabs->CQTKTabManager::SetSelectedItem(pHome);
        m_host.Relayout();
        ASSERT_FALSE(pHome->GetRect().IsRectEmpty()) << row.name;
        g_minimizedChanges.clear();
        // The minimised row skips the first click and expects the double click alone to expand the
        // ribbon.
        if (row.firstClick)
            ClickTab(m_pRibbon->GetSafeHwnd(), row.firstClick, false);
        ClickTab(m_pRibbon->GetSafeHwnd(), row.doubleClick, true);
        CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
        EXPECT_EQ(row.endMinimised, m_pRibbon->IsRibbonMinimized()) << row.name;
        // One message exactly when the state changed.
        EXPECT_EQ(row.endMinimised != row.startMinimised ? 1u : 0u, g_minimizedChanges.size()) << row.name;
    }
}

// A look that draws nothing and writes down what the ribbon asked it to draw, in order.
class RecordingRibbonLook : public CQTKBlankRibbonPaintManager
{
public:
    using CQTKBlankRibbonPaintManager::CQTKBlankRibbonPaintManager;
    void FillRibbonBar(CDC*, CQTKRibbonBar*) override { calls.push_back("fill"); }
    void DrawFrameCaptionBar(CDC*, CQTKRibbonBar*, BOOL) override { calls.push_back("caption"); }
    // Both caption paths log the same word, so the expected order holds whichever one the ribbon
    // uses.
    void DrawRibbonCaption(CDC*, CQTKRibbonBar*, BOOL) override { calls.push_back("caption"); }
    void FillGroupsArea(CDC*, CQTKRibbonTab*, CRect) override { calls.push_back("groups area"); }
    void DrawGroup(CDC*, CQTKRibbonGroup* pGroup) override { calls.push_back("group " + Narrow(pGroup->Caption)); }
    void DrawQuickAccessCustomizeButton(CDC*, CQTKControl*) override { calls.push_back("control"); }
    // A fixed caption height so the caption is laid out the same way in each row.
    int GetRibbonCaptionHeight(CQTKRibbonBar*) override { return 24; }

    // Narrows by casting each character, which is enough for the ASCII group captions.
    static std::string Narrow(const CString& text)
    {
        std::string out;
        for (int i = 0; i < text.GetLength(); ++i)
            out += (char)text[i];
        return out;
    }
    std::vector<std::string> calls;
};

TEST(RibbonDrawing, FillCaptionGroupsAreaGroupsThenPlainControls)
{
    ribbon_host::RibbonHost host(6);
    RecordingRibbonLook* pLook = new RecordingRibbonLook(host.m_host.m_pPaintManager);
    host.UseRibbonPaintManager(pLook);
    host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager));
    ASSERT_TRUE(host.Create(CRect(20, 20, 920, 620)));
    CQTKRibbonBar* pRibbon = host.Ribbon();
    CQTKRibbonControlTab* pTabs = pRibbon->GetControlTab();
    // Each tab gets one group named after it, so a drawn group shows which tab's groups were
    // drawn.
    for (const wchar_t* caption : {L"Home", L"View"})
        ribbon_host::AddGroup(ribbon_host::AddTab(pRibbon, caption), caption);
    pTabs->CQTKTabManager::SetSelectedItem(pTabs->ItemAt(0));
    pRibbon->ShowTabGroups(pRibbon->GetSelectedTab());

    struct Row
    {
        BOOL minimised;
        std::vector<std::string> expected;
    } rows[] = {
        {FALSE, {"fill", "caption", "groups area", "group Home"}},
        {TRUE, {"fill", "caption"}},
    };
    for (const Row& row : rows) {
        // Minimised, the ribbon is expected to draw only the fill and the caption.
        pRibbon->SetRibbonMinimized(row.minimised);
        host.Relayout();
        CRect client;
        pRibbon->GetClientRect(&client);
        CClientDC dc(pRibbon);
        pLook->calls.clear();
        pRibbon->DrawCommandBar(&dc, client);
        // Plain controls come last; what is before them is the fixed order.
        std::vector<std::string> calls = pLook->calls;
        // Trailing "control" entries are removed so the check only covers the fixed order before
        // them.
        while (!calls.empty() && calls.back() == "control")
            calls.pop_back();
        EXPECT_EQ(row.expected, calls) << row.minimised;
    }
}
} // namespace
