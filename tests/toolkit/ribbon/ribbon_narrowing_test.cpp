// The ribbon in the host frame as the frame narrows: for each width the groups of the selected
// tab give up space level by level, then the row scrolls, and below the ribbon's minimum width it
// hides. The expected states are worked out by hand from the reduction rules; the fixture fixes
// every size the rules read so that the table holds plain numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ribbon_theme_fixture.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_gallery_items.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"

// Sizes by button style: large 40 x 66, medium 60 x 22, small 22 x 22. Tag 1 gives the button a
// large icon, so a group makes it large.
class CNarrowingButton : public CQTKControlButton
{
    DECLARE_DYNCREATE(CNarrowingButton)
public:
    CSize MeasureSize(CDC*) override
    {
        switch (ResolveStyle()) {
        case qtkButtonIconAndCaptionBelow:
            return CSize(40, 66);
        case qtkButtonIcon:
            return CSize(22, 22);
        default:
            return CSize(60, 22);
        }
    }
    CQTKImageManagerIcon* GetImage(int) override
    {
        static CQTKImageManagerIcon* s_pIcon = new CQTKImageManagerIcon(1, 32, 32, nullptr);
        return Tag == 1 ? s_pIcon : nullptr;
    }
};
IMPLEMENT_DYNCREATE(CNarrowingButton, CQTKControlButton)

// Ten items of 20 pixels without borders: 100 wide at first, 200 with every item; 40 x 66 when
// shown as a button.
class CNarrowingGallery : public CQTKControlGallery
{
    DECLARE_DYNCREATE(CNarrowingGallery)
public:
    CNarrowingGallery()
    {
        ShowScrollBar = FALSE;
        ShowBorders = FALSE;
    }
    CSize MeasureSize(CDC*) override { return IsShownAsButton() ? CSize(40, 66) : CSize(100, 60); }
    CQTKControlGalleryItems* GetItems() const override
    {
        static CQTKControlGalleryItems* s_pItems = [] {
            CQTKControlGalleryItems* pItems = new CQTKControlGalleryItems();
            pItems->ItemSize = CSize(20, 20);
            for (int i = 0; i < 10; ++i)
                pItems->AddItem(100 + i, L"Item");
            return pItems;
        }();
        return s_pItems;
    }
};
IMPLEMENT_DYNCREATE(CNarrowingGallery, CQTKControlGallery)

// A group whose caption text has the width the fixture gives (fonts differ between machines),
// and which remembers the highest reduction level that changed it in the last pass.
class CNarrowingGroup : public CQTKRibbonGroup
{
    DECLARE_DYNCREATE(CNarrowingGroup)
public:
    int GetCaptionWidth(CDC*) override
    {
        CQTKRibbonPaintManager* pLook = m_pRibbonBar ? m_pRibbonBar->RibbonPaintManager() : nullptr;
        return m_nCaptionTextWidth + (ShowOptionButton && pLook ? pLook->GroupCaptionHeight : 0);
    }
    void BeginLayout(CDC* pDC) override
    {
        m_nLevel = -1;
        CQTKRibbonGroup::BeginLayout(pDC);
    }
    BOOL ReduceSize(int nLevel, int nExcess) override
    {
        const BOOL bChanged = CQTKRibbonGroup::ReduceSize(nLevel, nExcess);
        if (bChanged && nLevel > m_nLevel)
            m_nLevel = nLevel;
        return bChanged;
    }
    int m_nCaptionTextWidth = 0;
    int m_nLevel = -1;
};
IMPLEMENT_DYNCREATE(CNarrowingGroup, CQTKRibbonGroup)

namespace
{
// The image look with the fixture style, and the sizes that depend on fonts fixed: tab row 23,
// group caption strip 15, caption row 24, 2 pixels between groups, and a collapsed group's
// button 50 wide.
class NarrowingLook : public CQTKRibbonThemeResource
{
public:
    using CQTKRibbonThemeResource::CQTKRibbonThemeResource;
    void RefreshMetrics() override
    {
        CQTKRibbonThemeResource::RefreshMetrics();
        TabsHeightBase = 23;
        GroupCaptionHeight = 15;
        GroupSpacing = 2;
    }
    int GetRibbonCaptionHeight(CQTKRibbonBar*) override { return 24; }
    CSize DrawGroupPopupButton(CDC* pDC, CQTKControl* pControl, BOOL bDraw) override
    {
        if (!bDraw && pControl && pControl->RibbonGroup)
            return CSize(50, 66);
        return CQTKRibbonThemeResource::DrawGroupPopupButton(pDC, pControl, bDraw);
    }
};

// Counts the hook's idle updates that reach the frame, and lets the frame grow past the screen.
const UINT kIdleUpdate = 0x0363;
WNDPROC g_frameProc = nullptr;
int g_idleUpdates = 0;
LRESULT CALLBACK CountingFrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kIdleUpdate)
        ++g_idleUpdates;
    const LRESULT result = ::CallWindowProcW(g_frameProc, hWnd, message, wParam, lParam);
    if (message == WM_GETMINMAXINFO) {
        MINMAXINFO* pInfo = reinterpret_cast<MINMAXINFO*>(lParam);
        pInfo->ptMaxTrackSize.x = pInfo->ptMaxSize.x = 4000;
    }
    return result;
}

struct ButtonShape
{
    BOOL bLarge;
    DWORD dwFlags;   // qtkFlagWrapRow starts a row of a grouped group
    int nStyle;      // the button's own style, 0 for automatic
};

class RibbonNarrowingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
        // A theme made by the factory has no colours until it is refreshed, as installing it
        // would: without this the gallery fills with the empty table's black.
        m_host.m_host.m_pPaintManager->RefreshMetrics();
        m_host.UseRibbonPaintManager(new NarrowingLook(m_host.m_host.m_pPaintManager));
        m_host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(0, 0, 900, 600)));
        m_pRibbon = m_host.Ribbon();
        m_pRibbon->ButtonSize = CSize(22, 22);
        m_pRibbon->m_nGroupContentHeightOverride = 66;

        CQTKRibbonControlTab* pStrip = m_pRibbon->GetControlTab();
        for (const wchar_t* caption : {L"Home", L"Insert", L"View"}) {
            CQTKRibbonTab* pTab = new CQTKRibbonTab();
            pTab->m_strCaption = caption;
            pTab->m_pRibbonBar = m_pRibbon;
            pTab->m_pParent = m_pRibbon;
            pStrip->InsertItemAt(pStrip->GetItemCount(), pTab);
        }
        pStrip->CQTKTabManager::SetSelectedItem(pStrip->ItemAt(0));

        const ButtonShape L{TRUE, 0, 0}, M{FALSE, 0, 0}, S{FALSE, 0, qtkButtonIcon},
            SW{FALSE, qtkFlagWrapRow, qtkButtonIcon};
        // Clipboard: three large buttons, 124; medium in one column 64.
        AddGroup(L"Clipboard", 40, {L, L, L});
        // Font: six medium buttons in two columns, 124; each column goes small in turn: 86, 48.
        AddGroup(L"Font", 30, {M, M, M, M, M, M});
        // Arrange: a caption (100) wider than its one column of two medium buttons (64).
        AddGroup(L"Arrange", 100, {M, M});
        // Styles: a gallery, 104; widens by whole items to 204; 44 as a button.
        CNarrowingGroup* pStyles = AddGroup(L"Styles", 30, {});
        CNarrowingGallery gallery;
        gallery.Resizable = qtkGalleryResizeWidth;
        ASSERT_NE(nullptr, pStyles->InsertCopyAt(&gallery, -1));
        // Align: a grouped group of three rows of four small buttons, 92.
        AddGroup(L"Align", 30, {S, S, S, S, SW, S, S, S, SW, S, S, S}, TRUE);
        // Editing: a large button and two medium ones, 104; all medium 64; an option button.
        AddGroup(L"Editing", 40, {L, M, M})->ShowOptionButton = TRUE;
        m_pRibbon->ShowTabGroups(pStrip->ItemAt(0));

        g_idleUpdates = 0;
        g_frameProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(m_host.FrameHwnd(), GWLP_WNDPROC,
                                                                    reinterpret_cast<LONG_PTR>(&CountingFrameProc)));
        CRect rcWindow, rcClient;
        ::GetWindowRect(m_host.FrameHwnd(), &rcWindow);
        ::GetClientRect(m_host.FrameHwnd(), &rcClient);
        m_nFrameExtra = rcWindow.Width() - rcClient.Width();
    }
    void TearDown() override
    {
        if (g_frameProc)
            ::SetWindowLongPtrW(m_host.FrameHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
        g_frameProc = nullptr;
        ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
    }

    CNarrowingGroup* AddGroup(LPCWSTR lpszCaption, int nCaptionWidth, const std::vector<ButtonShape>& buttons,
                              BOOL bGrouping = FALSE)
    {
        CQTKRibbonGroups* pGroups = m_pRibbon->GetControlTab()->ItemAt(0)->GetGroups();
        CNarrowingGroup* pGroup = new CNarrowingGroup();
        pGroup->Caption = lpszCaption;
        pGroup->m_nCaptionTextWidth = nCaptionWidth;
        pGroup->ControlsGrouping = bGrouping;
        pGroups->InsertAt(pGroups->GetCount(), pGroup);
        for (const ButtonShape& shape : buttons) {
            CNarrowingButton source;
            source.Caption = L"Button";
            source.Tag = shape.bLarge ? 1 : 0;
            source.Style = shape.nStyle;
            CQTKControl* pControl = pGroup->InsertCopyAt(&source, -1);
            EXPECT_NE(nullptr, pControl);
            if (pControl && shape.dwFlags)
                pControl->Flags |= shape.dwFlags;
        }
        return pGroup;
    }

    CNarrowingGroup* Group(int i)
    {
        return static_cast<CNarrowingGroup*>(m_pRibbon->GetControlTab()->ItemAt(0)->GetGroups()->GetAt(i));
    }

    // Resizes the frame so that its client area, and with it the docked ribbon, is nWidth wide.
    void ResizeRibbonTo(int nWidth)
    {
        m_host.ResizeFrame(nWidth + m_nFrameExtra, 600);
        desktop_input::PumpFor(20);
    }

    BOOL ScrollButtonShown(CQTKControl* pButton) { return (pButton->GetHideFlags() & qtkHidePopup) == 0; }

    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
    int m_nFrameExtra = 0;
};

// One width of the table. Per group: the layout width (the group's rectangle is 5 wider), the
// highest level that changed it (-1: none) and whether it collapsed.
struct WidthRow
{
    int nWidth;
    int widths[6];
    int levels[6];
    bool collapsed[6];
    int nOffset;
    bool bLeft, bRight;
};

// Reading the rules by hand, with groups 2 pixels apart (5 + spacing 2 - 7 between layout widths,
// so the row needs the sum of the widths + 35) inside margins 4 and 8 (the groups may use width -
// 12), and the reduction order: level 0, 1, 2, 3, each from the last group, starting over at
// level 0 after each change:
//   full: 124 124 100 104 92 104 = 648, needs 683
//   1. Clipboard level 0 -> 64 (623)    2. Editing level 1 -> 64 (583)
//   3. Align level 1: three rows, still 92 (583)    4. Styles level 2: a button, 44 (523)
//   5. Arrange level 2: the caption gives up the excess, down to 64 (487)
//   6. Font level 2 -> 86 (449)    7. Font level 2 -> 48 (411)
//   8. Editing collapses -> 45 (392)    9. Align collapses -> 45 (345)
//   10. Font collapses -> 45 (342)    11. Clipboard collapses -> 45 (323); nothing else reduces.
// With room to spare (and only then) the gallery widens by whole items of 20, at most 100.
const int N = -1;
const bool o = false, X = true;
const WidthRow kRows[] = {
    // 1388 available: 705 spare, the gallery takes all ten items.
    {1400, {124, 124, 100, 204, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    {1350, {124, 124, 100, 204, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    {1300, {124, 124, 100, 204, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    {1250, {124, 124, 100, 204, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    {1200, {124, 124, 100, 204, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    {1150, {124, 124, 100, 204, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    {1100, {124, 124, 100, 204, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    {1050, {124, 124, 100, 204, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    {1000, {124, 124, 100, 204, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    {950, {124, 124, 100, 204, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    {900, {124, 124, 100, 204, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    {850, {124, 124, 100, 204, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    // 788 available: 105 spare, five items.
    {800, {124, 124, 100, 204, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    // 738: 55 spare, two items.
    {750, {124, 124, 100, 144, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    // 688: 5 spare, less than an item.
    {700, {124, 124, 100, 104, 92, 104}, {N, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    // 668: step 1 leaves 45 spare, but a row that had to shrink widens nothing.
    {680, {64, 124, 100, 104, 92, 104}, {0, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    // 638: step 1.
    {650, {64, 124, 100, 104, 92, 104}, {0, N, N, N, N, N}, {o, o, o, o, o, o}, 0, false, false},
    // 588: steps 1-2.
    {600, {64, 124, 100, 104, 92, 64}, {0, N, N, N, N, 1}, {o, o, o, o, o, o}, 0, false, false},
    // 538: steps 1-4.
    {550, {64, 124, 100, 44, 92, 64}, {0, N, N, 2, 1, 1}, {o, o, o, o, o, o}, 0, false, false},
    // 488: step 5 needs only 35 of the caption: 65, and the row fits exactly.
    {500, {64, 124, 65, 44, 92, 64}, {0, N, 2, 2, 1, 1}, {o, o, o, o, o, o}, 0, false, false},
    // 438: steps 1-7.
    {450, {64, 48, 64, 44, 92, 64}, {0, 2, 2, 2, 1, 1}, {o, o, o, o, o, o}, 0, false, false},
    // 388: steps 1-9.
    {400, {64, 48, 64, 44, 45, 45}, {0, 2, 2, 2, 3, 3}, {o, o, o, o, X, X}, 0, false, false},
    // 338: steps 1-11, 323 fits.
    {350, {45, 45, 64, 44, 45, 45}, {3, 3, 2, 2, 3, 3}, {X, X, o, o, X, X}, 0, false, false},
    // 288: 35 too wide; the 40 asked for is clamped to 35, nothing is left to the right.
    {300, {45, 45, 64, 44, 45, 45}, {3, 3, 2, 2, 3, 3}, {X, X, o, o, X, X}, 35, true, false},
    // 238: 85 too wide; scrolled by 40, 45 still to the right.
    {250, {45, 45, 64, 44, 45, 45}, {3, 3, 2, 2, 3, 3}, {X, X, o, o, X, X}, 40, true, true},
};

// Caption row 26 (the quick-access row: button 22 + 4, above the look's 24), groups 15 + 10 + 66,
// tab row 23.
const int kDockingHeight = 26 + 91 + 23;

TEST_F(RibbonNarrowingTest, GroupsGiveUpSpaceLevelByLevelThenTheRowScrollsThenTheRibbonHides)
{
    // Widths whose frame fits the test screen (1280 wide): a wider one photographs the screen's
    // black beyond its edge.
    const int kShots[] = {1250, 900, 600, 400, 250};
    for (const WidthRow& row : kRows) {
        SCOPED_TRACE(row.nWidth);
        // One click's worth of scrolling asked for: the layout clamps it to the overflow.
        m_pRibbon->m_nGroupsScrollPos = 40;
        ResizeRibbonTo(row.nWidth);
        const CRect rcRibbon = m_host.RibbonRectInFrame();
        ASSERT_EQ(row.nWidth, rcRibbon.Width());
        EXPECT_TRUE(m_pRibbon->m_bShown);
        EXPECT_EQ(kDockingHeight, rcRibbon.Height());

        int x = 4 - row.nOffset;
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            CNarrowingGroup* pGroup = Group(i);
            EXPECT_EQ(row.widths[i] + 5, pGroup->GetRect().Width());
            EXPECT_EQ(x, pGroup->GetRect().left);
            EXPECT_EQ(row.levels[i], pGroup->m_nLevel);
            EXPECT_EQ(row.collapsed[i], pGroup->IsReduced() != FALSE);
            // Every control shown in the group lies inside it, above its caption strip.
            const CRect rcCaption = pGroup->GetCaptionRect();
            for (int c = 0; !pGroup->IsReduced() && c < pGroup->GetCount(); ++c) {
                const CRect rcControl = pGroup->GetAt(c)->GetRect();
                EXPECT_LE(rcControl.bottom, rcCaption.top) << "control " << c;
                EXPECT_GE(rcControl.top, pGroup->GetRect().top) << "control " << c;
            }
            x += row.widths[i] + 7;
        }
        EXPECT_EQ(row.nOffset, m_pRibbon->GetControlTab()->ItemAt(0)->GetGroups()->GetScrollPos());
        EXPECT_EQ(row.bLeft, ScrollButtonShown(m_pRibbon->m_pControlScrollGroupsLeft) != FALSE);
        EXPECT_EQ(row.bRight, ScrollButtonShown(m_pRibbon->m_pControlScrollGroupsRight) != FALSE);

        for (int nShot : kShots)
            if (nShot == row.nWidth) {
                const screen_shots::Shot shot = screen_shots::capture(m_host.FrameHwnd());
                // A gallery shown as such holds one row of items: a single colour as tall as the
                // gallery means it was painted as a box, or without its items.
                std::vector<RECT> content;
                int nSide = 40;
                CQTKControlGallery* pGallery = static_cast<CQTKControlGallery*>(Group(3)->GetAt(0));
                if (!Group(3)->IsReduced() && !pGallery->IsShownAsButton()) {
                    POINT origin = {0, 0};
                    ::ClientToScreen(m_pRibbon->m_hWnd, &origin);
                    CRect rc = pGallery->GetRect();
                    rc.OffsetRect(origin.x - shot.window.left, origin.y - shot.window.top);
                    content.push_back(rc);
                    nSide = rc.Height();
                }
                ribbon_host::SaveCheckedShot(shot, L"narrowing", L"width_" + std::to_wstring(nShot), content, nSide);
            }
    }

    // One pixel below the minimum the ribbon hides, and the frame hook hears of it once.
    g_idleUpdates = 0;
    ResizeRibbonTo(249);
    EXPECT_FALSE(m_pRibbon->m_bShown);
    EXPECT_EQ(0, m_host.RibbonRectInFrame().Height());
    EXPECT_EQ(1, g_idleUpdates);
    ResizeRibbonTo(250);
    EXPECT_TRUE(m_pRibbon->m_bShown);
    EXPECT_EQ(kDockingHeight, m_host.RibbonRectInFrame().Height());
}
} // namespace

namespace
{
TEST_F(RibbonNarrowingTest, TheGroupUnderTheMouseLightsUpOnlyWhenTheLookTracksGroups)
{
    ResizeRibbonTo(900);
    ::SetForegroundWindow(m_host.FrameHwnd());
    desktop_input::PumpFor(20);
    CQTKRibbonPaintManager* pLook = m_pRibbon->RibbonPaintManager();
    ASSERT_NE(nullptr, pLook);
    const struct
    {
        const char* name;
        BOOL bTracking;
        bool bLit;
    } rows[] = {{"tracking", TRUE, true}, {"not tracking", FALSE, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        pLook->HotTrackingGroups = row.bTracking;
        m_pRibbon->HighlightGroup(nullptr);
        // The middle of the second group, clear of its controls' rows.
        const CPoint pt = Group(1)->GetRect().CenterPoint();
        ::SendMessageW(m_pRibbon->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        EXPECT_EQ(row.bLit ? Group(1) : nullptr, m_pRibbon->GetHighlightedGroup());
        EXPECT_EQ(row.bLit, Group(1)->IsHighlighted() != FALSE);
    }
    pLook->HotTrackingGroups = TRUE;
}
} // namespace
