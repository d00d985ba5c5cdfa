// The ribbon's geometry in the host frame: its docking heights, hiding when the frame is too
// narrow, the quick-access overflow, the tab-row controls' row, the caption buttons the frame's
// styles call for, the title, and the caption hit tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "platform/frame_wnd.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// The composition entries of the composited rows: composition on, and a caption hit test that
// answers what the row asks for.
LRESULT g_dwmHitCode = 0;
// Counts the WM_NCHITTEST calls that reach AnswerCaptionHitTest; each glass row resets it to zero
// and expects exactly one call per message.
int g_dwmHitTests = 0;
// Always reports composition as enabled and succeeds, so a ribbon created while this entry is
// installed takes its composited-frame path.
HRESULT WINAPI AnswerCompositionOn(BOOL* pEnabled)
{
    *pEnabled = TRUE;
    return S_OK;
}
// Only WM_NCHITTEST is answered: the call is counted, g_dwmHitCode is handed back through pResult
// and the nonzero return marks the message as handled; any other message returns FALSE and leaves
// pResult untouched.
HRESULT WINAPI AnswerCaptionHitTest(HWND, UINT message, WPARAM, LPARAM, LRESULT* pResult)
{
    if (message != WM_NCHITTEST)
        return FALSE;
    ++g_dwmHitTests;
    *pResult = g_dwmHitCode;
    return 1;
}
// Extending the frame into the client area does nothing and reports success, so layout can run
// without a real composited frame.
HRESULT WINAPI IgnoreExtendFrame(HWND, const MARGINS*)
{
    return S_OK;
}

// Metrics the rows below are worked out with.
const int kCaptionHeight = 24;
// The tabs and group-caption heights reach the look through FixedRibbonLook; the group content
// height and the button size are set on the bar by Create.
const int kTabsHeight = 23;
const int kGroupCaptionHeight = 15;
const int kGroupContent = 66;
const int kButton = 22;
// 22 + 4 = 26, which is higher than the 24 of kCaptionHeight, so a caption row that holds the
// quick-access toolbar is 26 high.
const int kQuickAccessRow = kButton + 4;  // the button plus the quick-access extra height

// A ribbon look of fixed sizes that draws nothing.
class FixedRibbonLook : public CQTKBlankRibbonPaintManager
{
public:
    using CQTKBlankRibbonPaintManager::CQTKBlankRibbonPaintManager;
    // The base metrics are refreshed first so that the fixed heights overwrite whatever the base
    // computed; any later refresh reapplies them.
    void RefreshMetrics() override
    {
        CQTKBlankRibbonPaintManager::RefreshMetrics();
        TabsHeightBase = kTabsHeight;
        GroupCaptionHeight = kGroupCaptionHeight;
    }
    // The caption height is 24 for every bar passed in, whatever the frame or font.
    int GetRibbonCaptionHeight(CQTKRibbonBar*) override { return kCaptionHeight; }
};

// A button of a fixed size.
class SizedButton : public CQTKControlButton
{
public:
    // The size does not depend on the device context or the caption, so widths in the layout rows
    // are exact: twelve 40-pixel buttons take 480 pixels.
    explicit SizedButton(CSize size) : m_size(size) {}
    CSize MeasureSize(CDC*) override { return m_size; }
    CSize m_size;
};

// Each test gets a host with the fixed look and the solid frame theme; m_pRibbon stays null until
// Create has run.
class RibbonLayoutTest : public ::testing::Test
{
protected:
    // Both looks are installed before the window exists, so the first layout already uses the
    // fixed metrics; the ribbon look is built over the host's paint manager.
    void SetUp() override
    {
        m_host.UseRibbonPaintManager(new FixedRibbonLook(m_host.m_host.m_pPaintManager));
        m_host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(m_host.m_host.m_pPaintManager));
    }

    // The rectangle starts at (20, 20), so cx and cy are the frame's outer size; the button size
    // and the group content override can only be set once the bar exists, after creation.
    void Create(DWORD dwStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, int cx = 900, int cy = 600)
    {
        ASSERT_TRUE(m_host.Create(CRect(20, 20, 20 + cx, 20 + cy), TRUE, dwStyle));
        m_pRibbon = m_host.Ribbon();
        m_pRibbon->ButtonSize = CSize(kButton, kButton);
        m_pRibbon->m_nGroupContentHeightOverride = kGroupContent;
    }

    // Appends the tab after the last one in the strip and returns it without selecting it.
    CQTKRibbonTab* AddTab(const wchar_t* caption)
    {
        CQTKRibbonControlTab* pTabs = m_pRibbon->GetControlTab();
        CQTKRibbonTab* pTab = new CQTKRibbonTab();
        pTab->m_strCaption = caption;
        pTabs->InsertItemAt(pTabs->GetItemCount(), pTab);
        return pTab;
    }
    // Calling the CQTKTabManager version by name skips the bar's own override; passing nullptr
    // clears the selection, as the "no tab selected" row needs.
    void SelectTab(CQTKRibbonTab* pTab)
    {
        // The plain selection of the strip, without the tab-switch notifications.
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pTab);
    }

    // Returns only the height; with dwMode 0 the layout is measured without being committed, while
    // LM_COMMIT also applies it to the bar.
    int DockingHeight(int nLength, DWORD dwMode = 0)
    {
        return m_pRibbon->CalcDockingLayout(nLength, dwMode).cy;
    }

    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
};

TEST_F(RibbonLayoutTest, DockingHeightsFollowTheRowsThatAreShown)
{
    Create();
    CQTKRibbonTab* pTab = AddTab(L"Home");
    // These scaled offsets are the borders the expected heights add; with unit scaling v1 is 1 and
    // v2 is 2.
    const int v1 = DpiScaleVertical(1);
    const int v2 = DpiScaleVertical(2);
    // With unit scaling: 15 + 10 + 66 = 91.
    const int groups = kGroupCaptionHeight + DpiScaleVertical(10) + kGroupContent;
    // With the quick-access toolbar in the caption row, the caption is as high as that row.
    const int caption = kQuickAccessRow > kCaptionHeight ? kQuickAccessRow : kCaptionHeight;

    struct Row
    {
        const char* name;
        bool selected;
        bool minimized;
        bool below;
        bool tabsShown;
        int groupsOverride;
        int expected;
    };
    // Traced with unit scaling: expanded 26 + 91 + 23 = 140; no tab selected or minimised 26 + 23
    // + 2 = 51; minimised with quick access below 24 + 23 + 1 + 26 = 74; expanded with it below 24
    // + 91 + 23 + 1 + 26 = 165; groups override 26 + 120 + 23 = 169; tabs hidden 26 + 91 + 2 =
    // 119.
    const Row rows[] = {
        {"expanded with a selected tab", true, false, false, true, 0, caption + groups + kTabsHeight},
        {"no tab selected", false, false, false, true, 0, caption + kTabsHeight + v2},
        {"minimised", true, true, false, true, 0, caption + kTabsHeight + v2},
        {"minimised, quick access below", true, true, true, true, 0,
         kCaptionHeight + kTabsHeight + v1 + kQuickAccessRow},
        {"expanded, quick access below", true, false, true, true, 0,
         kCaptionHeight + groups + kTabsHeight + v1 + kQuickAccessRow},
        {"groups height override", true, false, false, true, 120, caption + 120 + kTabsHeight},
        {"tabs hidden", true, false, false, false, 0, caption + groups + v2},
    };
    // Every row sets all four states, so no row inherits a state from the row before it.
    for (const Row& row : rows) {
        SelectTab(row.selected ? pTab : nullptr);
        m_pRibbon->m_bMinimized = row.minimized;
        m_pRibbon->m_bShowQuickAccessBelow = row.below;
        m_pRibbon->m_bTabsShown = row.tabsShown;
        m_pRibbon->m_nGroupsHeightOverride = row.groupsOverride;
        // On failure the message shows the bar's own caption, tabs, groups and quick-access
        // heights, so the row that differs can be told apart.
        EXPECT_EQ(row.expected, DockingHeight(800))
            << row.name << ": caption " << m_pRibbon->CaptionHeight() << ", tabs " << m_pRibbon->GetTabsHeight()
            << ", groups " << m_pRibbon->GetGroupsAreaHeight() << ", quick-access row "
            << m_pRibbon->m_nQuickAccessHeight;
    }
}

TEST_F(RibbonLayoutTest, ANarrowFrameHidesTheRibbonAndTellsTheHookOnce)
{
    Create();
    AddTab(L"Home");
    // At 250 pixels the ribbon still has a height; the commit makes it the shown state the next
    // step flips from.
    ASSERT_GT(DockingHeight(250, LM_COMMIT), 0);
    // The hook's idle updates are posted to the frame: count them straight from the queue, before
    // they make the frame lay out again.
    const HWND hFrame = m_host.FrameHwnd();
    // Removing the messages keeps them from being dispatched, so each call counts only what the
    // layouts since the previous call posted.
    auto takeIdleUpdates = [hFrame] {
        int count = 0;
        MSG msg;
        while (::PeekMessageW(&msg, hFrame, 0x0363, 0x0363, PM_REMOVE))
            ++count;
        return count;
    };
    // Drops whatever the first layout and window creation posted.
    takeIdleUpdates();

    // One pixel narrower gives zero height with the width kept; the second call finds the ribbon
    // already hidden and so posts nothing more.
    EXPECT_EQ(CSize(249, 0), m_pRibbon->CalcDockingLayout(249, LM_COMMIT));
    EXPECT_FALSE(m_pRibbon->m_bShown);
    EXPECT_EQ(CSize(249, 0), m_pRibbon->CalcDockingLayout(249, LM_COMMIT));
    EXPECT_EQ(1, takeIdleUpdates()) << "one idle update when the state flips, none after";

    // Widening back to 250 shows the ribbon again, and the flip posts exactly one more update.
    EXPECT_GT(DockingHeight(250, LM_COMMIT), 0);
    EXPECT_EQ(1, takeIdleUpdates());
    EXPECT_TRUE(m_pRibbon->m_bShown);
}

TEST_F(RibbonLayoutTest, TabRowControlsReportTheWholeTabRowAcrossTheWidth)
{
    Create();
    // Ids 500 and 501, 30 and 40 pixels wide, both 20 high.
    CQTKControl* pLeft = m_pRibbon->GetControls()->InsertWithId(new SizedButton(CSize(30, 20)), 500);
    CQTKControl* pRight = m_pRibbon->GetControls()->InsertWithId(new SizedButton(CSize(40, 20)), 501);
    // The flag is added to the existing ones so the control keeps its other flags.
    pRight->SetFlags(pRight->GetFlags() | QTK_RIBBON_CONTROL_RIGHT_ALIGNED);

    // Two ribbon heights: the row must not follow the height.
    for (int groupsHeight : {60, 300}) {
        // 60 and 300 make the groups area very different, while the row rectangle below must stay
        // the same.
        m_pRibbon->m_nGroupsHeightOverride = groupsHeight;
        const int nHeight = DockingHeight(700, LM_COMMIT);
        SCOPED_TRACE(nHeight);
        for (CQTKControl* pControl : {pLeft, pRight}) {
            // Every tab-row control gets the same row rectangle: 2 scaled pixels in from each side
            // of the 700-pixel bar and exactly the 23-pixel tabs height.
            EXPECT_EQ(DpiScaleHorizontal(2), pControl->RowRect.left);
            EXPECT_EQ(700 - DpiScaleHorizontal(2), pControl->RowRect.right);
            EXPECT_EQ(kTabsHeight, pControl->RowRect.Height());
        }
        // The right-aligned control ends at 700 and starts at 660, its 40-pixel width flush with
        // the bar's edge rather than inside the row's 2-pixel margin.
        EXPECT_EQ(700, pRight->GetRect().right);
        EXPECT_EQ(660, pRight->GetRect().left);
        // Both sit beside the tabs in the tab row.
        EXPECT_TRUE(pLeft->GetFlags() & QTK_RIBBON_CONTROL_IN_TAB_ROW);
        EXPECT_TRUE(pRight->GetFlags() & QTK_RIBBON_CONTROL_IN_TAB_ROW);
        // The left control ends before the tabs begin and the right one starts after they end.
        EXPECT_LE(pLeft->GetRect().right, m_pRibbon->m_rcTabs.left);
        EXPECT_GE(pRight->GetRect().left, m_pRibbon->m_rcTabs.right);
    }
}

TEST_F(RibbonLayoutTest, QuickAccessControlsOverflowOneAfterAnotherBehindTheMoreButton)
{
    Create();
    CQTKRibbonQuickAccessControls* pList = m_pRibbon->GetQuickAccessControls();
    std::vector<CQTKControl*> buttons;
    // Twelve 40-pixel buttons, ids 700 to 711, 480 pixels in all.
    for (int i = 0; i < 12; ++i)
        buttons.push_back(pList->InsertWithId(new SizedButton(CSize(40, 20)), 700 + i));

    // Counts the leading visible buttons, then checks that every button after them carries the
    // not-fitting hide flag, so overflow has to take a tail of the list; a hidden button in the
    // middle fails the check for the visible ones after it.
    auto placed = [&] {
        int count = 0;
        while (count < (int)buttons.size() && buttons[count]->IsVisible())
            ++count;
        for (int i = count; i < (int)buttons.size(); ++i)
            EXPECT_TRUE(buttons[i]->GetHideFlags() & QTK_RIBBON_HIDE_NOT_FITTING) << "button " << i;
        return count;
    };
    // The More and Customize buttons are looked up by id among the bar's controls, not in the
    // quick-access list.
    CQTKControl* pMore = m_pRibbon->GetControls()->FindById(QTK_ID_RIBBON_QUICKACCESS_MORE);
    CQTKControl* pCustomize = m_pRibbon->GetControls()->FindById(QTK_ID_RIBBON_QUICKACCESS_CUSTOMIZE);

    // At 900 pixels all twelve fit, so the More button is not needed.
    DockingHeight(900, LM_COMMIT);
    EXPECT_EQ(12, placed());
    EXPECT_FALSE(pMore->IsVisible());

    // At 450 some fit and some do not; more than zero and fewer than twelve are placed.
    DockingHeight(450, LM_COMMIT);
    const int nFew = placed();
    EXPECT_LT(nFew, 12);
    EXPECT_GT(nFew, 0);
    // Every placed control ends before the right limit, the first hidden one would not have.
    const int nLimit = 450 - 3 * m_pRibbon->m_rcCaption.Height();
    EXPECT_LE(buttons[nFew - 1]->GetRect().right, nLimit);
    // The last placed button ends at or before the limit, while one more 40-pixel button after it
    // would cross the limit.
    EXPECT_GT(buttons[nFew - 1]->GetRect().right + 40, nLimit);
    EXPECT_TRUE(pMore->IsVisible());
    EXPECT_TRUE(pCustomize->IsVisible());
    // Placed buttons touch, each one starting where the one before it ends.
    for (int i = 1; i < nFew; ++i)
        EXPECT_EQ(buttons[i - 1]->GetRect().right, buttons[i]->GetRect().left);
}

TEST_F(RibbonLayoutTest, CaptionButtonsFollowTheFramesStyles)
{
    struct Row
    {
        const char* name;
        DWORD style;
        // Ids in the bar's own order of controls, filtered by class.
        std::vector<int> buttons;  // in the order the bar holds them
    };
    // WS_OVERLAPPEDWINDOW carries the system menu and both boxes, giving three buttons; without
    // the boxes only close stays; without WS_SYSMENU none are made, even with WS_MINIMIZEBOX.
    const Row rows[] = {
        {"overlapped", WS_OVERLAPPEDWINDOW, {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE}},
        {"close only", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, {SC_CLOSE}},
        {"no system menu", WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row builds its own host, since the style is set when the frame is created.
        ribbon_host::RibbonHost host(6);
        host.UseRibbonPaintManager(new FixedRibbonLook(host.m_host.m_pPaintManager));
        host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager));
        ASSERT_TRUE(host.Create(CRect(20, 20, 820, 620), TRUE, row.style | WS_CLIPCHILDREN));
        CQTKRibbonBar* pRibbon = host.Ribbon();
        pRibbon->CalcDockingLayout(800, LM_COMMIT);
        std::vector<int> found;
        // ControlAt walks every control of the bar; only caption buttons are kept, in order.
        for (int i = 0; i < pRibbon->ControlCount(); ++i)
            if (pRibbon->ControlAt(i)->IsKindOf(RUNTIME_CLASS(CQTKRibbonBarControlCaptionButton)))
                found.push_back(pRibbon->ControlAt(i)->GetID());
        EXPECT_EQ(row.buttons, found);
        // The close button's tooltip is the system menu's text without the shortcut.
        if (CQTKControl* pClose = pRibbon->GetControls()->FindById(SC_CLOSE)) {
            EXPECT_FALSE(pClose->TooltipText.IsEmpty());
            // The tooltip holds no tab character, so the text after the tab is gone.
            EXPECT_EQ(-1, pClose->TooltipText.Find(L'\t'));
            EXPECT_EQ(1, pClose->ResolveEnabled());
            // Buttons are laid from the right edge of the caption text, close first.
            EXPECT_GT(pClose->GetRect().left, 600);
        }
    }
}

TEST_F(RibbonLayoutTest, MaximisedFramesShowRestoreAndAGrayedCloseIsDisabled)
{
    Create();
    ::ShowWindow(m_host.FrameHwnd(), SW_MAXIMIZE);
    desktop_input::PumpFor(50);
    HMENU hSysMenu = ::GetSystemMenu(m_host.FrameHwnd(), FALSE);
    ASSERT_NE(nullptr, hSysMenu);
    ::EnableMenuItem(hSysMenu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    m_pRibbon->CalcDockingLayout(800, LM_COMMIT);
    CQTKControls* pControls = m_pRibbon->GetControls();
    // A maximised frame gets restore in place of maximise.
    ASSERT_NE(nullptr, pControls->FindById(SC_RESTORE));
    EXPECT_EQ(nullptr, pControls->FindById(SC_MAXIMIZE));
    ASSERT_NE(nullptr, pControls->FindById(SC_CLOSE));
    EXPECT_EQ(0, pControls->FindById(SC_CLOSE)->ResolveEnabled());
    ::EnableMenuItem(hSysMenu, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    ::ShowWindow(m_host.FrameHwnd(), SW_RESTORE);
    desktop_input::PumpFor(50);
    m_pRibbon->CalcDockingLayout(800, LM_COMMIT);
    EXPECT_EQ(nullptr, pControls->FindById(SC_RESTORE));
    EXPECT_NE(nullptr, pControls->FindById(SC_MAXIMIZE));
    EXPECT_EQ(1, pControls->FindById(SC_CLOSE)->ResolveEnabled());
}

TEST_F(RibbonLayoutTest, TheTitleIsCentredOnTheWindowOrFillsTheCaptionText)
{
    Create();
    CQTKFramePaintManager* pFrame = m_host.m_host.m_pPaintManager->GetFramePaintManager();
    ASSERT_NE(nullptr, pFrame);
    // Far wider than the caption text area of an 880-wide bar.
    const wchar_t* kLong = L"A title much longer than anything the caption row of a ribbon this narrow can hold, "
                           L"A title much longer than anything the caption row of a ribbon this narrow can hold";
    enum Place
    {
        Fills,
        CentredOnWindow,
        AtTextLeft
    };
    struct Row
    {
        const char* name;
        const wchar_t* title;
        BOOL centred;
        Place place;
    };
    // Each title length is tried with the frame look centring and not centring.
    const Row rows[] = {
        {"short, centring theme", L"Cams", TRUE, CentredOnWindow},
        {"short, left-aligned theme", L"Cams", FALSE, AtTextLeft},
        {"long, centring theme", kLong, TRUE, Fills},
        {"long, left-aligned theme", kLong, FALSE, Fills},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The frame look's alignment flag chooses between centring and left alignment.
        pFrame->m_bCaptionCenterAligned = row.centred;
        ::SetWindowTextW(m_host.FrameHwnd(), row.title);
        // The title is set before the layout, which copies the window text into m_strWindowTitle.
        m_pRibbon->CalcDockingLayout(880, LM_COMMIT);
        const CRect title = m_pRibbon->m_rcTitle;
        const CRect text = m_pRibbon->m_rcCaptionText;
        CRect client;
        m_pRibbon->GetClientRect(&client);
        switch (row.place) {
        case Fills:
            EXPECT_EQ(text, title);
            break;
        case CentredOnWindow:
            // Twice the midpoint equals the client width within one pixel: a title from 400 to 480
            // in an 880-wide client sums to 880.
            EXPECT_LE(std::abs((title.left + title.right) - client.Width()), 1);
            EXPECT_GE(title.left, text.left);
            EXPECT_LE(title.right, text.right);
            break;
        case AtTextLeft:
            // Left aligned: a short title starts at the caption text's left edge and ends before
            // its right edge.
            EXPECT_EQ(text.left, title.left);
            EXPECT_LT(title.right, text.right);
            break;
        }
        // In every row the title has the caption text's top and bottom.
        EXPECT_EQ(text.top, title.top);
        EXPECT_EQ(text.bottom, title.bottom);
        EXPECT_EQ(CString(row.title), m_pRibbon->m_strWindowTitle);
    }
}

TEST_F(RibbonLayoutTest, ContextualTabsShareHeadersThatWidenAndVanishWithoutRoom)
{
    Create();
    struct TabRow
    {
        const wchar_t* caption;
        int color;
        const wchar_t* context;
        bool visible;
    };
    // Seven tabs, indices 0 to 6: X is hidden below; C has no context and breaks the run; E's
    // context differs from D's only in case.
    const TabRow tabs[] = {
        {L"Home", 0, L"", true},     {L"A", 1, L"Table", true}, {L"X", 0, L"", false},
        {L"B", 1, L"Table", true},   {L"C", 0, L"", true},      {L"D", 1, L"Table", true},
        {L"E", 1, L"table", true},
    };
    std::vector<CQTKRibbonTab*> made;
    for (const TabRow& row : tabs) {
        CQTKRibbonTab* pTab = AddTab(row.caption);
        pTab->ContextColor = row.color;
        pTab->ContextCaption = row.context;
        made.push_back(pTab);
    }
    SelectTab(made[0]);
    // With X hidden, A and B are next to each other among the visible tabs.
    made[2]->SetVisible(FALSE);
    // Quick-access buttons push the caption text's left edge past every contextual tab, so each
    // header starts where the one before ended and is widened to the minimum.
    for (int i = 0; i < 8; ++i)
        m_pRibbon->GetQuickAccessControls()->InsertWithId(new SizedButton(CSize(40, 20)), 800 + i);
    // The eight 40-pixel quick-access buttons, 320 pixels, push the caption text's left edge past
    // the right edge of E.
    m_pRibbon->CalcDockingLayout(880, LM_COMMIT);
    ASSERT_GT(m_pRibbon->m_rcCaptionText.left, made[6]->GetRect().right);

    CQTKRibbonTabContextHeaders* pHeaders = m_pRibbon->m_pContextHeaders;
    // Three headers: A to B, since hidden X does not split them; D alone, since C splits it from
    // B; E alone, since "table" and "Table" count as different contexts.
    ASSERT_EQ(3, pHeaders->GetSize());
    const CQTKRibbonTab* expected[3][2] = {{made[1], made[3]}, {made[5], made[5]}, {made[6], made[6]}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CQTKRibbonTabContextHeader* pHeader = pHeaders->GetAt(i);
        EXPECT_EQ(expected[i][0], pHeader->m_pFirstTab);
        EXPECT_EQ(expected[i][1], pHeader->m_pLastTab);
        // Header i starts at the caption text's left edge plus i times 40 scaled pixels and is 40
        // wide: with unit scaling at +0, +40 and +80.
        EXPECT_EQ(m_pRibbon->m_rcCaptionText.left + i * DpiScaleHorizontal(40), pHeader->m_rcRect.left);
        EXPECT_EQ(DpiScaleHorizontal(40), pHeader->m_rcRect.Width());
    }
    // A tab inside a run points to its header; C, with no context, points to none.
    EXPECT_EQ(pHeaders->GetAt(0), made[3]->GetContextHeader());
    EXPECT_EQ(nullptr, made[4]->GetContextHeader());

    // No room between the caption text edges: no headers at all.
    m_pRibbon->m_nTitleRightMargin = 2000;
    m_pRibbon->CalcDockingLayout(880, LM_COMMIT);
    EXPECT_EQ(0, pHeaders->GetSize());
    EXPECT_EQ(nullptr, made[1]->GetContextHeader());
}

// Every way the contextual headers go away: the tabs must keep no link to a deleted header (the
// looks read it on every tab paint), and a header must keep no link to a deleted tab (a click on it
// selects its first tab).
struct HeadersGo
{
    // The name becomes the test's name through the instantiation below.
    const char* name;
    void (*take)(ribbon_host::RibbonHost& host, CQTKRibbonBar* pRibbon);
    // True when the tabs outlive the headers, so tab links are checked; false when the tabs go, so
    // header links are checked.
    bool tabsStay;
};

const HeadersGo kHeadersGo[] = {
    {"NoRoomBetweenTheCaptionTextEdges",
     [](ribbon_host::RibbonHost&, CQTKRibbonBar* pRibbon) {
         // Same no-room case as in the previous test.
         pRibbon->m_nTitleRightMargin = 2000;
         pRibbon->CalcDockingLayout(880, LM_COMMIT);
     },
     true},
    {"CaptionBarTurnedOffWithoutAFrameHook",
     [](ribbon_host::RibbonHost& host, CQTKRibbonBar* pRibbon) {
         // With the frame theme off and the caption bar hidden there is no caption row for
         // headers.
         host.m_host.EnableFrameTheme(FALSE);
         pRibbon->m_bCaptionBarShown = FALSE;
         pRibbon->CalcDockingLayout(880, LM_COMMIT);
     },
     true},
    {"EveryTabDeleted",
     [](ribbon_host::RibbonHost&, CQTKRibbonBar* pRibbon) { pRibbon->GetControlTab()->DeleteAllItems(); }, false},
};

class RibbonHeadersGoTest : public RibbonLayoutTest, public ::testing::WithParamInterface<HeadersGo>
{
};

TEST_P(RibbonHeadersGoTest, NoTabKeepsALinkToAGoneHeaderAndNoHeaderToAGoneTab)
{
    Create();
    std::vector<CQTKRibbonTab*> tabs;
    for (const wchar_t* caption : {L"Home", L"Design", L"Layout"}) {
        CQTKRibbonTab* pTab = AddTab(caption);
        tabs.push_back(pTab);
    }
    // Design and Layout share colour 4 and the same caption and sit next to each other, giving one
    // header.
    for (int i = 1; i < 3; ++i) {
        tabs[i]->ContextColor = 4;
        tabs[i]->ContextCaption = L"Table Tools";
    }
    SelectTab(tabs[0]);
    m_pRibbon->CalcDockingLayout(880, LM_COMMIT);
    CQTKRibbonTabContextHeaders* pHeaders = m_pRibbon->m_pContextHeaders;
    ASSERT_EQ(1, pHeaders->GetSize());
    ASSERT_EQ(pHeaders->GetAt(0), tabs[1]->GetContextHeader());
    // The rectangle is copied now, since the header may be deleted by the step below.
    const CRect rcHeader = pHeaders->GetAt(0)->m_rcRect;

    // The step under test runs between the layout above and the click and paint below.
    GetParam().take(m_host, m_pRibbon);
    if (GetParam().tabsStay) {
        EXPECT_EQ(0, pHeaders->GetSize());
        for (size_t i = 0; i < tabs.size(); ++i)
            EXPECT_EQ(nullptr, tabs[i]->GetContextHeader()) << "tab " << i;
    } else {
        // Any headers left must point to no tab.
        for (int i = 0; i < pHeaders->GetSize(); ++i) {
            EXPECT_EQ(nullptr, pHeaders->GetAt(i)->m_pFirstTab);
            EXPECT_EQ(nullptr, pHeaders->GetAt(i)->m_pLastTab);
        }
    }
    // A click where the header was, and a paint, before any new layout.
    const CPoint pt = rcHeader.CenterPoint();
    m_pRibbon->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    m_pRibbon->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    m_pRibbon->Invalidate();
    ::UpdateWindow(m_pRibbon->GetSafeHwnd());
}

// Each instance is named after its row, for example
// Ways/RibbonHeadersGoTest.NoTabKeepsALinkToAGoneHeaderAndNoHeaderToAGoneTab/EveryTabDeleted.
INSTANTIATE_TEST_SUITE_P(Ways, RibbonHeadersGoTest, ::testing::ValuesIn(kHeadersGo),
                         [](const ::testing::TestParamInfo<HeadersGo>& info) { return std::string(info.param.name); });

TEST_F(RibbonLayoutTest, GroupsAreFoundUnderThePointAndTakeDropsAtTheirInsertionPoint)
{
    Create();
    CQTKRibbonTab* pTab = AddTab(L"Home");
    // The tab's bar and parent are set by hand so its groups reach the bar during layout.
    pTab->m_pRibbonBar = m_pRibbon;
    pTab->m_pParent = m_pRibbon;
    std::vector<CQTKRibbonGroup*> groups;
    // Each group gets a copy of this template; the template itself is released once all three
    // copies are made.
    CQTKControlButton* pTemplate = new CQTKControlButton();
    pTemplate->AssignCaption(L"Record");
    for (int i = 0; i < 3; ++i) {
        CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
        pGroup->Caption = L"Cameras";
        pTab->GetGroups()->InsertAt(i, pGroup);
        pGroup->InsertCopyAt(pTemplate, -1);
        groups.push_back(pGroup);
    }
    pTemplate->InternalRelease();
    SelectTab(pTab);
    m_pRibbon->CalcDockingLayout(880, LM_COMMIT);

    // The middle group has neighbours on both sides.
    const CRect rcMiddle = groups[1]->GetRect();
    ASSERT_FALSE(rcMiddle.IsRectEmpty());
    EXPECT_TRUE(m_pRibbon->GetGroupsRect().PtInRect(rcMiddle.CenterPoint()));
    EXPECT_EQ(groups[1], m_pRibbon->HitTestGroup(rcMiddle.CenterPoint()));
    // A point 2 pixels into the tab row, straight above the group, hits no group.
    EXPECT_EQ(nullptr, m_pRibbon->HitTestGroup(CPoint(rcMiddle.CenterPoint().x, m_pRibbon->m_rcTabs.top + 2)));
    // Minimising and hiding the groups each make the group centre hit nothing; each flag is put
    // back before the next step.
    m_pRibbon->m_bMinimized = TRUE;
    EXPECT_EQ(nullptr, m_pRibbon->HitTestGroup(rcMiddle.CenterPoint())) << "minimised";
    m_pRibbon->m_bMinimized = FALSE;
    m_pRibbon->m_bGroupsShown = FALSE;
    EXPECT_EQ(nullptr, m_pRibbon->HitTestGroup(rcMiddle.CenterPoint())) << "groups not shown";
    m_pRibbon->m_bGroupsShown = TRUE;

    // A drop on a group's free area marks the group's left content edge and lands before its
    // option button; a non-customisable ribbon keeps the bar's own answer.
    CPoint ptFree(rcMiddle.right - 3, rcMiddle.top + 3);
    ASSERT_EQ(nullptr, m_pRibbon->GetControls()->ControlFromPoint(ptFree.x, ptFree.y));
    CQTKControlButton* pDragged = new CQTKControlButton();
    CRect rcMark;
    BOOL bAfter = TRUE;
    m_pRibbon->Customizable = TRUE;
    const int nIndex = m_pRibbon->FindInsertionPoint(pDragged, ptFree, rcMark, bAfter);
    // The mark is 6 pixels wide and 20 high, 2 in from the group's left and top: with unit scaling
    // (l + 2, t + 2, l + 8, t + 22).
    EXPECT_EQ(CRect(rcMiddle.left + DpiScaleHorizontal(2), rcMiddle.top + DpiScaleVertical(2),
                    rcMiddle.left + DpiScaleHorizontal(8), rcMiddle.top + DpiScaleVertical(22)),
              rcMark);
    EXPECT_FALSE(bAfter);
    // The returned index is the option button's own, so the drop lands before it, which bAfter
    // being FALSE matches.
    EXPECT_EQ(groups[1]->GetControlGroupOption()->GetIndex(), nIndex);
    m_pRibbon->Customizable = FALSE;
    CRect rcPlain;
    // The same point without customisation gives a different mark.
    m_pRibbon->FindInsertionPoint(pDragged, ptFree, rcPlain, bAfter);
    EXPECT_NE(rcMark, rcPlain);
    pDragged->InternalRelease();

    // "Remove all" keeps each group's popup control and option button.
    m_pRibbon->GetControls()->RemoveAllControls();
    for (CQTKRibbonGroup* pGroup : groups) {
        EXPECT_EQ(m_pRibbon, pGroup->GetControlGroupOption()->GetParent());
        EXPECT_EQ(m_pRibbon, pGroup->GetControlGroupPopup()->GetParent());
        EXPECT_EQ(0, pGroup->GetCount()) << "the group's own commands go";
    }
}

TEST_F(RibbonLayoutTest, CaptionHitTestsGiveTheFramesCodes)
{
    Create();
    m_pRibbon->CalcDockingLayout(880, LM_COMMIT);
    const CRect caption = m_pRibbon->m_rcCaption;
    // With unit scaling and 16-pixel small icons, 7 + 16 = 23, so x = 21 lies over the frame icon.
    const int iconEdge = DpiScaleHorizontal(7) + ::GetSystemMetrics(SM_CXSMICON);
    struct Row
    {
        const char* name;
        CPoint point;
        int expected;
    };
    // From the top border of the sizable frame, down past the caption, to a point 30 pixels below
    // it that is neither caption nor tab.
    const Row rows[] = {
        {"top edge of a sizable frame", CPoint(450, caption.top + 1), HTTOP},
        {"left, by the frame icon", CPoint(iconEdge - 2, caption.bottom - 3), HTSYSMENU},
        {"middle of the caption", CPoint(450, caption.bottom - 3), HTCAPTION},
        {"below the caption, off the tabs", CPoint(450, caption.bottom + 30), 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, m_pRibbon->HitTestCaption(row.point)) << row.name;

    // In customize mode the caption point that gave HTCAPTION gives 0; the mode is switched off
    // again afterwards.
    m_host.Manager().CustomizeMode = TRUE;
    EXPECT_EQ(0, m_pRibbon->HitTestCaption(CPoint(450, caption.bottom - 3))) << "customize mode";
    m_host.Manager().CustomizeMode = FALSE;
}
TEST(RibbonComposedFrameTest, OnGlassTheRibbonLeavesCaptionButtonsAndTheirHitTestsToTheSystem)
{
    ribbon_host::RibbonHost host(6);
    host.UseRibbonPaintManager(new FixedRibbonLook(host.m_host.m_pPaintManager));
    host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager));
    // The table is filled in order with the hit test, the composition query and the frame
    // extension.
    const QTKDwmFunctionTable composed = {&AnswerCaptionHitTest, &AnswerCompositionOn, &IgnoreExtendFrame};
    // QTKSetDwmFunctions hands back the table it replaces, which the destructor puts back even
    // when an ASSERT ends the test early.
    struct Restore
    {
        QTKDwmFunctionTable previous;
        ~Restore() { QTKSetDwmFunctions(previous); }
    } restore{QTKSetDwmFunctions(composed)};
    // The default style; the composited entries are already installed when the frame is made.
    ASSERT_TRUE(host.Create(CRect(20, 20, 920, 620)));
    CQTKRibbonBar* pRibbon = host.Ribbon();
    ASSERT_TRUE(pRibbon->IsFrameHookEnabled());
    pRibbon->ButtonSize = CSize(kButton, kButton);
    // Only ButtonSize is set here, not the group content override of the fixture.
    const int nHeight = pRibbon->CalcDockingLayout(880, LM_COMMIT).cy;

    // The caption starts below the frame's top border, which the docking height includes.
    const int nTopBorder = host.m_host.Hook()->QueryFrameBorders().top;
    // The caption rectangle starts 4 scaled pixels above the frame's top border, while the caption
    // text starts at the border.
    EXPECT_EQ(nTopBorder - DpiScaleVertical(4), pRibbon->m_rcCaption.top);
    // Height = border + caption + 23 tabs + 2 scaled pixels, with no groups since no tab is
    // selected.
    EXPECT_EQ(nTopBorder + pRibbon->CaptionHeight() + kTabsHeight + DpiScaleVertical(2), nHeight);
    EXPECT_EQ(nTopBorder, pRibbon->m_rcCaptionText.top);
    // On glass the ribbon makes none of its own caption buttons.
    for (int id : {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE})
        EXPECT_EQ(nullptr, pRibbon->GetControls()->FindById(id)) << id;

    // The tab row counts as caption only in a flat frame.
    CQTKRibbonPaintManager* pLook = pRibbon->RibbonPaintManager();
    // A 10-by-4 rectangle 2 pixels below the caption, in the tab row.
    const CRect rcInTabRow(300, pRibbon->m_rcCaption.bottom + 2, 310, pRibbon->m_rcCaption.bottom + 6);
    pLook->FlatFrame = FALSE;
    EXPECT_FALSE(pLook->IsInRibbonCaptionArea(pRibbon, rcInTabRow));
    // A rectangle at the top of the bar counts as caption area even in a frame that is not flat.
    EXPECT_TRUE(pLook->IsInRibbonCaptionArea(pRibbon, CRect(300, 0, 310, 4)));
    pLook->FlatFrame = TRUE;
    EXPECT_TRUE(pLook->IsInRibbonCaptionArea(pRibbon, rcInTabRow));
    // FlatFrame is put back so the hit tests below run on the non-flat look.
    pLook->FlatFrame = FALSE;

    // The system's caption buttons are hit through the ribbon.
    CRect rcWindow;
    pRibbon->GetWindowRect(&rcWindow);
    // 400 pixels in and 6 down from the window's corner, in screen coordinates as WM_NCHITTEST
    // takes them.
    const LPARAM lParam = MAKELPARAM(rcWindow.left + 400, rcWindow.top + 6);
    struct Row
    {
        LRESULT dwm;
        bool transparent;
    };
    // The system's button codes must come back as HTTRANSPARENT so the frame below handles them;
    // the caption and nowhere codes must not.
    const Row rows[] = {{HTMINBUTTON, true}, {HTMAXBUTTON, true}, {HTCLOSE, true}, {HTHELP, true},
                        {HTCAPTION, false}, {HTNOWHERE, false}};
    for (const Row& row : rows) {
        g_dwmHitCode = row.dwm;
        g_dwmHitTests = 0;
        // The message goes straight to the ribbon's window and not through the frame.
        const LRESULT result = ::SendMessageW(pRibbon->GetSafeHwnd(), WM_NCHITTEST, 0, lParam);
        // Every message asks the composited hit test exactly once, whatever code it answers.
        EXPECT_EQ(1, g_dwmHitTests) << row.dwm;
        if (row.transparent)
            EXPECT_EQ(HTTRANSPARENT, result) << row.dwm;
        else
            EXPECT_NE(HTTRANSPARENT, result) << row.dwm;
    }
}
} // namespace
