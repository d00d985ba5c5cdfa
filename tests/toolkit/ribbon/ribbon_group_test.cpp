// Ribbon groups and their row: reduction levels, placement, the width driver, and storing groups.
// The controls are buttons whose sizes the test fixes per button style, so that every expected
// position follows from the rules by hand.
#include <gtest/gtest.h>

#include <vector>

#include "platform/archive.h"
#include "platform/memfile.h"
#include "tests/toolkit/ribbon/exchange_round_trip.h"
#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_gallery_items.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/themes/paint_manager.h"

// Sizes by button style: large 40 x 66, medium 60 x 22, small 22 x 22. Width and Height, when
// set, win. Tag 1 gives the button a large icon, so the group makes it large.
class CSizedButton : public CQTKControlButton
{
    // Registers the class for MFC runtime creation, so copies made from a CSizedButton source by
    // runtime class keep these sizes and this drawing.
    DECLARE_DYNCREATE(CSizedButton)
public:
    // Fixed sizes let every expected width below be worked out by hand. For example, three large
    // buttons are 40 + 40 + 40 = 120 wide before padding, and the same three stacked as medium
    // buttons make one column 60 wide.
    CSize MeasureSize(CDC*) override
    {
        // Both explicit sizes must be positive, otherwise the size comes from the style. {FALSE,
        // FALSE, 300, 22} measures 300 x 22 whatever style the group gives it.
        if (Width > 0 && Height > 0)
            return CSize(Width, Height);
        // ResolveStyle returns the style the group's reduction has settled on, so one button
        // measures 40 x 66, 60 x 22 or 22 x 22 as the levels change.
        switch (ResolveStyle()) {
        case qtkButtonIconAndCaptionBelow:
            return CSize(40, 66);
        case qtkButtonIcon:
            return CSize(22, 22);
        default:
            return CSize(60, 22);
        }
    }
    // Only tag 1 yields an icon. Tag 0 buttons have no large image and lay out as medium. Every
    // large button gets the same icon object.
    CQTKImageManagerIcon* GetImage(int) override { return Tag == 1 ? LargeIcon() : nullptr; }
    // Records which buttons drew, by id.
    void Draw(CDC*) override { s_drawn.push_back(Id); }
    // Shared by all instances. Tests clear it before each Draw and then compare the ids in the
    // order they painted.
    static std::vector<int> s_drawn;

    static CQTKImageManagerIcon* LargeIcon()
    {
        // Built on the first call and returned to every later caller. It only matters as a
        // non-null large image.
        static CQTKImageManagerIcon* s_pIcon = new CQTKImageManagerIcon(1, 32, 32, nullptr);
        return s_pIcon;
    }
};
IMPLEMENT_DYNCREATE(CSizedButton, CQTKControlButton)
std::vector<int> CSizedButton::s_drawn;

// A gallery of ten items, 20 pixels wide each, without borders or scroll bar.
class CTenItemGallery : public CQTKControlGallery
{
    DECLARE_DYNCREATE(CTenItemGallery)
public:
    // With no scroll bar and no borders, the gallery's width is made of item widths alone. That is
    // why the expansion results below move in steps of 20.
    CTenItemGallery()
    {
        ShowScrollBar = FALSE;
        ShowBorders = FALSE;
    }
    CQTKControlGalleryItems* GetItems() const override
    {
        // One item list, shared by every instance and copy and built on the first call. It holds
        // ten 20 x 20 items with ids 100 to 109, 200 pixels in all.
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
IMPLEMENT_DYNCREATE(CTenItemGallery, CQTKControlGallery)

namespace
{


// A ribbon whose groups row has the height the test gives.
class CFixedRibbon : public CQTKRibbonBar
{
public:
    // Returns the height the fixture assigns instead of a measured one, so a test decides how many
    // control rows fit. It stays 0 until assigned.
    int GetGroupsHeight() override { return m_nGroupsHeight; }
    int m_nGroupsHeight = 0;
};

// The blank look with a launcher of the size the image themes report.
class CLauncherRibbonPaintManager : public CQTKBlankRibbonPaintManager
{
public:
    using CQTKBlankRibbonPaintManager::CQTKBlankRibbonPaintManager;
    // A real 15 x 14 launcher size gives the option button a rectangle, so its place in the
    // caption strip can be checked.
    CSize GetGroupOptionButtonSize() override { return CSize(15, 14); }
    // Paints nothing and records each group it is asked to draw. Tests use this to see the frame
    // drawn once per Draw call.
    void DrawGroup(CDC*, CQTKRibbonGroup* pGroup) override { m_groupsDrawn.push_back(pGroup); }
    std::vector<CQTKRibbonGroup*> m_groupsDrawn;
};

// One button for AddGroup. bLarge sets tag 1 (large icon) and bBeginGroup starts a new segment. cx
// and cy force the size only when both are positive; zeros keep the style size.
struct ButtonShape
{
    BOOL bLarge;
    BOOL bBeginGroup;
    int cx = 0;
    int cy = 0;
};

class RibbonGroupTest : public ::testing::Test
{
protected:
    // Builds a ribbon tab whose parent is a plain toolbar, so group controls land in that
    // toolbar's control list. The tab's ribbon pointer supplies the fixed row height and the
    // recording ribbon look.
    void SetUp() override
    {
        EnsureToolkitServices();
        m_pPaint = CQTKPaintManager::CreateTheme(0);
        m_pPaint->RefreshMetrics();
        m_pRibbonPaint = new CLauncherRibbonPaintManager(m_pPaint);
        m_pRibbonPaint->RefreshMetrics();
        m_pRibbonPaint->GroupSpacing = 0;
        // Links the ribbon look into the base paint manager. TearDown clears this link before
        // releasing the look.
        m_pPaint->m_pRibbonPaintManager = m_pRibbonPaint;

        m_pRibbon = new CFixedRibbon();
        m_pRibbon->SetPaintManager(m_pPaint);
        // Room for three 22-high rows of controls, with a column of 66 to centre in.
        m_pRibbon->m_nGroupsHeight = m_pRibbonPaint->GroupCaptionHeight + 76;
        // The host toolbar holds the actual controls. Each group's buttons, option button and
        // popup control are found there by index.
        m_pHost = new CQTKToolBar();
        m_pHost->SetPaintManager(m_pPaint);
        m_pHost->ButtonSize = CSize(22, 22);
        m_pTab = new CQTKRibbonTab();
        m_pTab->m_pRibbonBar = m_pRibbon;
        m_pTab->m_pParent = m_pHost;
        // A memory DC with no bitmap selected is enough for measuring. Every layout call below
        // takes &m_dc.
        m_hdc = ::CreateCompatibleDC(nullptr);
        m_dc.Attach(m_hdc);
    }
    void TearDown() override
    {
        // Detached before DeleteDC so that the CDC destructor does not delete the same handle a
        // second time.
        m_dc.Detach();
        ::DeleteDC(m_hdc);
        // The tab is removed and deleted before the host toolbar and the ribbon it points to are
        // released.
        m_pTab->OnRemoved();
        delete m_pTab;
        m_pHost->InternalRelease();
        m_pRibbon->InternalRelease();
        // The ribbon look goes first, while the paint manager it reads from still exists.
        m_pPaint->m_pRibbonPaintManager = nullptr;
        m_pRibbonPaint->InternalRelease();
        m_pPaint->InternalRelease();
    }

    CQTKRibbonGroups* Groups() { return m_pTab->GetGroups(); }

    // Appends a group, then copies one CSizedButton per shape into it. The stack source goes out
    // of scope after InsertCopyAt, because the group keeps its own copy.
    CQTKRibbonGroup* AddGroup(const std::vector<ButtonShape>& buttons, LPCWSTR lpszCaption = L"")
    {
        CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
        pGroup->Caption = lpszCaption;
        // Inserting at GetCount appends. Indexes past the end append too, as the next test shows.
        Groups()->InsertAt(Groups()->GetCount(), pGroup);
        for (const ButtonShape& shape : buttons) {
            CSizedButton source;
            source.Tag = shape.bLarge ? 1 : 0;
            source.BeginGroup = shape.bBeginGroup;
            source.Width = shape.cx;
            source.Height = shape.cy;
            EXPECT_NE(nullptr, pGroup->InsertCopyAt(&source, -1));
        }
        return pGroup;
    }

    // Lists the style each control resolves to after reductions, in group order, for comparison
    // with kLarge, kMedium and kSmall.
    std::vector<int> Styles(CQTKRibbonGroup* pGroup)
    {
        std::vector<int> styles;
        for (int i = 0; i < pGroup->GetCount(); ++i)
            styles.push_back(pGroup->GetAt(i)->ResolveStyle());
        return styles;
    }

    int CaptionHeight() const { return m_pRibbonPaint->GroupCaptionHeight; }

    CQTKPaintManager* m_pPaint = nullptr;
    CLauncherRibbonPaintManager* m_pRibbonPaint = nullptr;
    CFixedRibbon* m_pRibbon = nullptr;
    CQTKToolBar* m_pHost = nullptr;
    CQTKRibbonTab* m_pTab = nullptr;
    HDC m_hdc = nullptr;
    CDC m_dc;
};

// Short names for the three styles: large is an icon with the caption below (40 x 66), medium is
// an icon and caption (60 x 22), small is an icon only (22 x 22).
const int kLarge = qtkButtonIconAndCaptionBelow;
const int kMedium = qtkButtonIconAndCaption;
const int kSmall = qtkButtonIcon;

// ---- Model -----------------------------------------------------------------------------------

TEST_F(RibbonGroupTest, ControlsSitBeforeTheirGroupsOptionButtonInTheBar)
{
    CQTKRibbonGroup* pFirst = AddGroup({{TRUE, FALSE}, {TRUE, FALSE}});
    CQTKRibbonGroup* pSecond = AddGroup({{FALSE, FALSE}});
    CQTKControls* pControls = m_pHost->GetControls();
    // Each group: its controls, then its option button and popup control.
    const int nOption = pFirst->GetControlGroupOption()->GetIndex();
    EXPECT_EQ(pFirst->GetAt(0), pControls->ControlAt(nOption - 2));
    EXPECT_EQ(pFirst->GetAt(1), pControls->ControlAt(nOption - 1));
    EXPECT_EQ(pFirst->GetControlGroupPopup(), pControls->ControlAt(nOption + 1));
    EXPECT_EQ(pSecond->GetAt(0), pControls->ControlAt(pSecond->GetControlGroupOption()->GetIndex() - 1));
    EXPECT_EQ(0, pFirst->IndexOf(pFirst->GetAt(0)));
    EXPECT_EQ(1, pFirst->IndexOf(pFirst->GetAt(1)));
    EXPECT_EQ(-1, pFirst->IndexOf(pSecond->GetAt(0)));
    EXPECT_EQ(pFirst, pFirst->GetAt(0)->RibbonGroup);

    // Inserting in front keeps the order in both lists.
    CSizedButton source;
    // Index 0 puts the copy first in the group. In the toolbar it also goes first, three places
    // before the option button and ahead of the two earlier buttons.
    CQTKControl* pInserted = pFirst->InsertCopyAt(&source, 0);
    EXPECT_EQ(pInserted, pFirst->GetAt(0));
    EXPECT_EQ(pInserted, pControls->ControlAt(pFirst->GetControlGroupOption()->GetIndex() - 3));

    // Removing lets the control go from the bar as well, with its link to the group.
    CQTKControl* pLast = pFirst->GetAt(2);
    // An extra reference keeps pLast alive after Remove drops the group's hold, so its cleared
    // links can still be read. It is released afterwards.
    pLast->InternalAddRef();
    pFirst->Remove(pLast);
    EXPECT_EQ(2, pFirst->GetCount());
    EXPECT_EQ(nullptr, pLast->RibbonGroup);
    EXPECT_EQ(nullptr, pLast->GetControls());
    pLast->InternalRelease();

    const int nBefore = pControls->GetCount();
    Groups()->RemoveAll();
    // Seven toolbar controls go. From the first group: two buttons plus option and popup. From the
    // second: one button plus option and popup.
    EXPECT_EQ(nBefore - 7, pControls->GetCount());
}

TEST_F(RibbonGroupTest, InsertingGroupsPastTheEndAppendsAndANegativeIndexThrows)
{
    CQTKRibbonGroup* pA = AddGroup({});
    CQTKRibbonGroup* pB = new CQTKRibbonGroup();
    // Index 7 is past the end of a one-group list. The group is appended at index 1 and its
    // m_nIndex is set to match.
    Groups()->InsertAt(7, pB);
    ASSERT_EQ(2, Groups()->GetCount());
    EXPECT_EQ(pA, Groups()->GetAt(0));
    EXPECT_EQ(pB, Groups()->GetAt(1));
    EXPECT_EQ(1, pB->m_nIndex);

    CQTKRibbonGroup* pC = new CQTKRibbonGroup();
    BOOL bThrown = FALSE;
    try {
        // A negative index throws an MFC CInvalidArgException, which is caught by pointer and
        // deleted. The list keeps two groups, and pC, never inserted, is released by the test.
        Groups()->InsertAt(-1, pC);
    } catch (CInvalidArgException* e) {
        bThrown = TRUE;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    EXPECT_EQ(2, Groups()->GetCount());
    pC->InternalRelease();
}

// ---- Reduction levels ------------------------------------------------------------------------

TEST_F(RibbonGroupTest, LevelZeroStacksARunOfLargeButtonsUnlessASegmentBreaksIt)
{
    struct Case
    {
        const char* name;
        std::vector<ButtonShape> buttons;
        BOOL bReduced;
        std::vector<int> styles;
        int nWidth;   // after the reduction
    };
    // h2 pads each side of a group's content. h6 is the extra width a begin-group break adds
    // between two columns, as the second case's width shows.
    const int h2 = DpiScaleHorizontal(2);
    const int h6 = DpiScaleHorizontal(6);
    // Three large buttons stack into one medium column: 2 + 60 + 2 at 96 DPI. A begin-group on the
    // second leaves no unbroken run, so nothing changes: 40 + h6 + 40 + 40. With four buttons only
    // the last three stack, giving 40 + 60.
    const Case cases[] = {
        {"three large", {{TRUE, FALSE}, {TRUE, FALSE}, {TRUE, FALSE}}, TRUE, {kMedium, kMedium, kMedium},
         h2 + 60 + h2},
        {"broken by a begin-group", {{TRUE, FALSE}, {TRUE, TRUE}, {TRUE, FALSE}}, FALSE, {kLarge, kLarge, kLarge},
         h2 + 40 + h6 + 40 + 40 + h2},
        {"only the last three", {{TRUE, FALSE}, {TRUE, FALSE}, {TRUE, FALSE}, {TRUE, FALSE}}, TRUE,
         {kLarge, kMedium, kMedium, kMedium}, h2 + 40 + 60 + h2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKRibbonGroup* pGroup = AddGroup(c.buttons);
        // Each pass runs BeginLayout, then CalcWidth, before any ReduceSize, and EndLayout closes
        // it.
        pGroup->BeginLayout(&m_dc);
        pGroup->CalcWidth(&m_dc);
        // ReduceSize(level, amount) answers TRUE only when it changed something at that level.
        EXPECT_EQ(c.bReduced, pGroup->ReduceSize(0, 1));
        EXPECT_EQ(c.nWidth, pGroup->CalcWidth(&m_dc));
        EXPECT_EQ(c.styles, Styles(pGroup));
        // Nothing left to do at the same level: the answer says so.
        EXPECT_FALSE(pGroup->ReduceSize(0, 1));
        pGroup->EndLayout();
        Groups()->RemoveAll();
    }
}

TEST_F(RibbonGroupTest, LevelsGoSmallAndCollapseOneWay)
{
    CQTKRibbonGroup* pGroup = AddGroup({{FALSE, FALSE}, {FALSE, FALSE}, {FALSE, FALSE}, {FALSE, FALSE}});
    pGroup->BeginLayout(&m_dc);
    pGroup->CalcWidth(&m_dc);
    // Four medium buttons: three in the first column, one in the second.
    EXPECT_FALSE(pGroup->ReduceSize(0, 1));
    EXPECT_FALSE(pGroup->ReduceSize(1, 1));
    // Level 2 takes the last run of three sharing a left edge: the first column.
    ASSERT_TRUE(pGroup->ReduceSize(2, 1));
    pGroup->CalcWidth(&m_dc);
    EXPECT_EQ((std::vector<int>{kSmall, kSmall, kSmall, kMedium}), Styles(pGroup));
    EXPECT_FALSE(pGroup->ReduceSize(2, 1));
    // Level 3 collapses the whole group. Asked again at the same level, it reports that nothing is
    // left.
    ASSERT_TRUE(pGroup->ReduceSize(3, 1));
    EXPECT_TRUE(pGroup->IsReduced());
    EXPECT_FALSE(pGroup->ReduceSize(3, 1));
    pGroup->CalcWidth(&m_dc);
    // PlaceGroup and EndLayout apply the collapse. Every control gets the wrap hide bit, and the
    // popup control loses it.
    pGroup->PlaceGroup(10, 0, 0);
    pGroup->EndLayout();
    for (int i = 0; i < pGroup->GetCount(); ++i)
        EXPECT_EQ(qtkHideWrap, pGroup->GetAt(i)->GetHideFlags() & qtkHideWrap) << i;
    EXPECT_EQ(0u, pGroup->GetControlGroupPopup()->GetHideFlags() & qtkHideWrap);

    // The next pass starts expanded: the controls come back and the ribbon updates its commands.
    m_pRibbon->m_bUpdateCommandUIPending = FALSE;
    // BeginLayout restores the full-size layout, so IsReduced is FALSE straight away.
    pGroup->BeginLayout(&m_dc);
    EXPECT_FALSE(pGroup->IsReduced());
    pGroup->CalcWidth(&m_dc);
    pGroup->PlaceGroup(100, 0, 0);
    pGroup->EndLayout();
    EXPECT_TRUE(m_pRibbon->m_bUpdateCommandUIPending);
    for (int i = 0; i < pGroup->GetCount(); ++i)
        EXPECT_EQ(0u, pGroup->GetAt(i)->GetHideFlags() & qtkHideWrap) << i;
    EXPECT_EQ(qtkHideWrap, pGroup->GetControlGroupPopup()->GetHideFlags() & qtkHideWrap);
}

TEST_F(RibbonGroupTest, AWideCaptionOnlyGivesUpCaptionWidthAndNeverCollapses)
{
    struct Case
    {
        const char* name;
        std::vector<ButtonShape> buttons;
        LPCWSTR lpszCaption;
        BOOL bCaptionShrinks;
    };
    const Case cases[] = {
        {"content wider than 16", {{FALSE, FALSE, 20, 20}, {FALSE, FALSE, 20, 20}}, L"A rather long caption text", TRUE},
        {"content of 16 or less", {{FALSE, FALSE, 10, 20}, {FALSE, FALSE, 10, 20}}, L"A rather long caption text", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKRibbonGroup* pGroup = AddGroup(c.buttons, c.lpszCaption);
        pGroup->BeginLayout(&m_dc);
        const int nStart = pGroup->CalcWidth(&m_dc);
        // m_pLayoutInfo exists only between BeginLayout and EndLayout. nContentWidth is the width
        // of the controls without the caption, which here is narrower than the long caption.
        const int nContent = pGroup->m_pLayoutInfo->nContentWidth;
        ASSERT_LT(nContent, nStart);
        // No level other than 2 changes a group whose width comes from its caption.
        for (int nLevel : {0, 1, 3})
            EXPECT_FALSE(pGroup->ReduceSize(nLevel, 5)) << nLevel;
        // Level 2 trims caption width by the amount asked, 5 here. It does so only when the
        // content is wider than 16, per the two cases.
        EXPECT_EQ(c.bCaptionShrinks, pGroup->ReduceSize(2, 5));
        if (c.bCaptionShrinks) {
            EXPECT_EQ(nStart - 5, pGroup->CalcWidth(&m_dc));
            // Down to the content width, then no further.
            EXPECT_TRUE(pGroup->ReduceSize(2, 10000));
            EXPECT_EQ(nContent, pGroup->CalcWidth(&m_dc));
            EXPECT_FALSE(pGroup->ReduceSize(2, 10000));
        }
        for (int nLevel : {0, 1, 3})
            EXPECT_FALSE(pGroup->ReduceSize(nLevel, 5)) << nLevel;
        EXPECT_FALSE(pGroup->IsReduced());
        pGroup->EndLayout();
        Groups()->RemoveAll();
    }

    // A group holding a single large button refuses to collapse at level 3.
    CQTKRibbonGroup* pSingle = AddGroup({{TRUE, FALSE}});
    pSingle->BeginLayout(&m_dc);
    pSingle->CalcWidth(&m_dc);
    EXPECT_FALSE(pSingle->ReduceSize(3, 100));
    pSingle->EndLayout();
}

// ---- Placement -------------------------------------------------------------------------------

TEST_F(RibbonGroupTest, CentringGivesEqualGapsInAColumn)
{
    struct Case
    {
        const char* name;
        int nHeight;
        int nCount;
        std::vector<int> moves;
    };
    // The column is 66 high: (66 - 40) / 3 = 8 for two of 20, (66 - 54) / 4 = 3 for three of 18.
    const Case cases[] = {{"two of 20", 20, 2, {8, 16}}, {"three of 18", 18, 3, {3, 6, 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ButtonShape> buttons(c.nCount, ButtonShape{FALSE, FALSE, 50, c.nHeight});
        CQTKRibbonGroup* pGroup = AddGroup(buttons);
        pGroup->ControlsCentering = TRUE;
        pGroup->BeginLayout(&m_dc);
        const int nWidth = pGroup->CalcWidth(&m_dc);
        pGroup->PlaceGroup(nWidth, 100, 10);
        pGroup->EndLayout();
        // Controls start two scaled pixels below the group's top of 10, that is 12 at 96 DPI.
        // Their left edge is the group's 100 plus two paddings: 104.
        const int nTop = 10 + DpiScaleVertical(2);
        int y = nTop;
        for (int i = 0; i < c.nCount; ++i) {
            const CRect rc = pGroup->GetAt(i)->GetRect();
            // Each control moves down by the gap times its position. Two of 20 from 12 end with
            // tops 20 and 48; three of 18 get tops 15, 36 and 57.
            EXPECT_EQ(y + c.moves[i], rc.top) << i;
            EXPECT_EQ(100 + DpiScaleHorizontal(2) * 2, rc.left) << i;
            y += c.nHeight;
        }
        Groups()->RemoveAll();
    }
}

TEST_F(RibbonGroupTest, GroupedLayoutTakesRowsByHeightAndBreaks)
{
    struct Case
    {
        const char* name;
        int nRowHeights;    // the control area holds this many control rows and a pixel
        int nRowsCount;
        std::vector<DWORD> flags;   // per control; 0x80 breaks the row, 1 begins a segment
        std::vector<int> rowStarts;
    };
    const DWORD B = 1, W = qtkFlagWrapRow;
    // One row's height fits one row, so all four controls stay in row 0. Four controls in two rows
    // split at index 2. An explicit wrap flag breaks at 1. Three segment starts in three rows give
    // 0, 1 and 2. Six controls in three rows split at 0, 2 and 4.
    const Case cases[] = {
        {"one row when low", 1, 2, {0, B, B, B}, {0}},
        {"two rows by half width", 3, 2, {0, B, B, B}, {0, 2}},
        {"explicit break", 3, 2, {0, W, 0, 0}, {0, 1}},
        {"three rows from forced breaks", 3, 3, {0, B, B}, {0, 1, 2}},
        {"three rows by bisection", 3, 3, {0, B, B, B, B, B}, {0, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int d = m_pRibbonPaint->GetControlRowHeight();
        // Height for the caption, a scaled 9-pixel margin, nRowHeights control rows and one spare
        // pixel, so exactly that many rows fit.
        m_pRibbon->m_nGroupsHeight = CaptionHeight() + DpiScaleVertical(9) + c.nRowHeights * d + 1;
        std::vector<ButtonShape> buttons;
        for (DWORD f : c.flags)
            buttons.push_back({FALSE, (f & B) != 0, 30, 22});
        CQTKRibbonGroup* pGroup = AddGroup(buttons);
        // W cannot go through ButtonShape, so it is set on the group's copy after insertion. B
        // went in as BeginGroup.
        for (size_t i = 0; i < c.flags.size(); ++i)
            if (c.flags[i] & W)
                pGroup->GetAt((int)i)->Flags |= qtkFlagWrapRow;
        pGroup->ControlsGrouping = TRUE;
        pGroup->BeginLayout(&m_dc);
        // The row count is set after BeginLayout and before CalcWidth, so the placement uses it.
        pGroup->m_nRowsCount = c.nRowsCount;
        pGroup->CalcWidth(&m_dc);
        pGroup->PlaceGroup(200, 0, 0);
        pGroup->EndLayout();
        std::vector<int> starts;
        // Collects every index whose Wrap is set. Each expected list begins with 0, so the first
        // control counts as a row start.
        for (int i = 0; i < pGroup->GetCount(); ++i)
            if (pGroup->GetAt(i)->Wrap)
                starts.push_back(i);
        EXPECT_EQ(c.rowStarts, starts);
        Groups()->RemoveAll();
    }
}

TEST_F(RibbonGroupTest, AGalleryWidensByWholeItemsUpToAllItems)
{
    struct Case
    {
        const char* name;
        int nWidth;
        int nResizable;
        int nSpare;
        BOOL bExpands;
        int nNewWidth;
    };
    // Ten items of 20: the whole gallery is 200 wide.
    const Case cases[] = {
        {"less than one item spare", 100, qtkGalleryResizeWidth, 19, FALSE, 100},
        {"two and a half items spare", 100, qtkGalleryResizeWidth, 50, TRUE, 140},
        {"more than the items need", 100, qtkGalleryResizeWidth, 500, TRUE, 200},
        {"not resizable", 100, 0, 50, FALSE, 100},
        {"no whole item left to show", 190, qtkGalleryResizeWidth, 50, FALSE, 190},
    };
    const int h2 = DpiScaleHorizontal(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKRibbonGroup* pGroup = AddGroup({});
        CTenItemGallery source;
        source.Width = c.nWidth;
        source.Height = 60;
        source.Resizable = c.nResizable;
        // The only control, at index 0 of an empty group.
        ASSERT_NE(nullptr, pGroup->InsertCopyAt(&source, 0));
        pGroup->BeginLayout(&m_dc);
        ASSERT_EQ(h2 + c.nWidth + h2, pGroup->CalcWidth(&m_dc));
        // ExpandGallery(spare) answers whether the gallery grew. The next CalcWidth gives the new
        // width with h2 on each side.
        EXPECT_EQ(c.bExpands, pGroup->ExpandGallery(c.nSpare));
        EXPECT_EQ(h2 + c.nNewWidth + h2, pGroup->CalcWidth(&m_dc));
        pGroup->PlaceGroup(h2 + c.nNewWidth + h2, 0, 0);
        pGroup->EndLayout();
        EXPECT_EQ(c.nNewWidth, pGroup->GetAt(0)->GetRect().Width());
        Groups()->RemoveAll();
    }
}

TEST_F(RibbonGroupTest, SpareWidthWidensOnlyTheLastGroupThatCanGrow)
{
    CTenItemGallery gallery;
    gallery.Width = 100;
    gallery.Height = 60;
    gallery.Resizable = qtkGalleryResizeWidth;
    for (int i = 0; i < 3; ++i)
        AddGroup({})->InsertCopyAt(&gallery, 0);
    // The last group's gallery cannot widen.
    Groups()->GetAt(2)->GetAt(0)->Width = 190;
    CArray<int, int> widths;
    for (int i = 0; i < 3; ++i) {
        Groups()->GetAt(i)->BeginLayout(&m_dc);
        widths.Add(Groups()->GetAt(i)->CalcWidth(&m_dc));
    }
    const std::vector<int> before = {widths[0], widths[1], widths[2]};
    // The available width is the three widths, two scaled 7-pixel gaps and 45 spare. The last
    // group cannot grow, so the middle one takes two whole items (40). The remaining 5 goes to no
    // group.
    Groups()->DistributeWidths(&m_dc, widths, before[0] + before[1] + before[2] + 2 * DpiScaleHorizontal(7) + 45);
    EXPECT_EQ((std::vector<int>{before[0], before[1] + 40, before[2]}), (std::vector<int>{widths[0], widths[1], widths[2]}));
    for (int i = 0; i < 3; ++i)
        Groups()->GetAt(i)->EndLayout();
}

TEST_F(RibbonGroupTest, TheOptionButtonSitsInTheCaptionStripOnlyWhileTheGroupIsExpanded)
{
    struct Case
    {
        const char* name;
        BOOL bShowOption;
        BOOL bCollapse;
        DWORD dwOptionHide;   // hide bits 1 and 2 of the option button
        DWORD dwPopupHide;    // hide bit 2 of the popup control
    };
    // Shown: the option button is visible and the popup is hidden by wrap. Collapsed: the option
    // button is hidden by wrap and the popup shows. Not shown: the option button is hidden
    // generically and the popup by wrap.
    const Case cases[] = {
        {"shown", TRUE, FALSE, 0, qtkHideWrap},
        {"shown but collapsed", TRUE, TRUE, qtkHideWrap, 0},
        {"not shown", FALSE, FALSE, qtkHideGeneric, qtkHideWrap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKRibbonGroup* pGroup = AddGroup({{TRUE, FALSE}, {TRUE, FALSE}});
        pGroup->ShowOptionButton = c.bShowOption;
        pGroup->BeginLayout(&m_dc);
        const int nWidth = pGroup->CalcWidth(&m_dc);
        if (c.bCollapse) {
            ASSERT_TRUE(pGroup->ReduceSize(3, 1));
        }
        // Places the group at x 10, y 5, at the width it measured.
        pGroup->PlaceGroup(nWidth, 10, 5);
        pGroup->EndLayout();
        CQTKControl* pOption = pGroup->GetControlGroupOption();
        EXPECT_EQ(c.dwOptionHide, pOption->GetHideFlags() & (qtkHideGeneric | qtkHideWrap));
        EXPECT_EQ(c.dwPopupHide, pGroup->GetControlGroupPopup()->GetHideFlags() & qtkHideWrap);
        EXPECT_EQ(c.bShowOption && !c.bCollapse, pGroup->IsOptionButtonVisible());
        if (c.dwOptionHide == 0) {
            // Right and bottom two pixels in from the group's corner, inside the caption strip.
            const CRect rcGroup = pGroup->GetRect();
            const CRect rcOption = pOption->GetRect();
            // The option button's right and bottom edges sit two scaled pixels in from the group's
            // own.
            EXPECT_EQ(rcGroup.right - DpiScaleHorizontal(2), rcOption.right);
            EXPECT_EQ(rcGroup.bottom - DpiScaleVertical(2), rcOption.bottom);
            EXPECT_GE(rcOption.top, pGroup->GetCaptionRect().top - DpiScaleVertical(2));
            EXPECT_LT(rcOption.left, rcOption.right);
        }
        if (c.bCollapse) {
            // A collapsed group's popup control takes the whole group rectangle.
            EXPECT_EQ(pGroup->GetRect(), pGroup->GetControlGroupPopup()->GetRect());
        }
        Groups()->RemoveAll();
    }
}

TEST_F(RibbonGroupTest, CombosInAColumnShareTheWidestLabel)
{
    CQTKRibbonGroup* pGroup = AddGroup({});
    // The first two combos share a column. BeginGroup on the third starts a new one.
    const LPCWSTR captions[] = {L"Size:", L"A much longer label:", L"Next column:"};
    for (int i = 0; i < 3; ++i) {
        CQTKControlComboBox source;
        source.Caption = captions[i];
        source.Width = 150;
        // The third starts a column of its own.
        source.BeginGroup = i == 2;
        ASSERT_NE(nullptr, pGroup->InsertCopyAt(&source, -1));
    }
    std::vector<int> alone;
    for (int i = 0; i < 3; ++i) {
        CQTKControlComboBox* pCombo = DYNAMIC_DOWNCAST(CQTKControlComboBox, pGroup->GetAt(i));
        // Measured the way the group measures it: with its caption beside it.
        pCombo->ClassStyle = qtkButtonIconAndCaption;
        pCombo->MeasureSize(&m_dc);
        alone.push_back(pCombo->GetLabelWidth());
    }
    // Measured alone, the first label is narrower than the second, so equal widths after layout
    // can only come from sharing.
    ASSERT_LT(alone[0], alone[1]);
    pGroup->BeginLayout(&m_dc);
    const int nWidth = pGroup->CalcWidth(&m_dc);
    // CalcWidth already gives the first two the same left edge, so they form one column.
    ASSERT_EQ(pGroup->GetAt(0)->GetRect().left, pGroup->GetAt(1)->GetRect().left);
    pGroup->PlaceGroup(nWidth, 0, 0);
    pGroup->EndLayout();
    const std::vector<int> labels = {DYNAMIC_DOWNCAST(CQTKControlComboBox, pGroup->GetAt(0))->GetLabelWidth(),
                                     DYNAMIC_DOWNCAST(CQTKControlComboBox, pGroup->GetAt(1))->GetLabelWidth(),
                                     DYNAMIC_DOWNCAST(CQTKControlComboBox, pGroup->GetAt(2))->GetLabelWidth()};
    // After placement both combos in the first column carry the longer label width. The third
    // keeps its own.
    EXPECT_EQ((std::vector<int>{alone[1], alone[1], alone[2]}), labels);
}

TEST_F(RibbonGroupTest, AGroupDrawsItsFrameThenTheVisibleControlsItsClipMeets)
{
    CQTKRibbonGroup* pGroup = AddGroup({{TRUE, FALSE}, {TRUE, FALSE}, {TRUE, FALSE}});
    for (int i = 0; i < 3; ++i)
        pGroup->GetAt(i)->Id = i + 1;
    pGroup->BeginLayout(&m_dc);
    const int nWidth = pGroup->CalcWidth(&m_dc);
    pGroup->PlaceGroup(nWidth, 0, 0);
    pGroup->EndLayout();
    // Hidden after placement, so its rectangle stays set but Draw must skip it.
    pGroup->GetAt(1)->HideFlags |= qtkHideGeneric;
    struct Case
    {
        const char* name;
        CRect rcClip;
        std::vector<int> drawn;
    };
    const CRect rcFirst = pGroup->GetAt(0)->GetRect();
    // A clip over everything draws ids 1 and 3. A one-pixel clip at the first control's corner
    // draws only id 1. A clip outside every control draws none. The group frame is drawn in every
    // case.
    const Case cases[] = {
        {"everything", CRect(-1000, -1000, 1000, 1000), {1, 3}},
        {"only the first control", CRect(rcFirst.left, rcFirst.top, rcFirst.left + 1, rcFirst.top + 1), {1}},
        {"outside every control", CRect(-50, -50, -40, -40), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSizedButton::s_drawn.clear();
        m_pRibbonPaint->m_groupsDrawn.clear();
        pGroup->Draw(&m_dc, c.rcClip);
        EXPECT_EQ(std::vector<CQTKRibbonGroup*>{pGroup}, m_pRibbonPaint->m_groupsDrawn);
        EXPECT_EQ(c.drawn, CSizedButton::s_drawn);
    }
}

// ---- The row of groups -----------------------------------------------------------------------

TEST_F(RibbonGroupTest, TheDriverReducesTheLastGroupFirstAndStopsWhenItFits)
{
    // Each case starts fresh from two groups of three large buttons, each 120 plus padding wide.
    auto build = [&] {
        Groups()->RemoveAll();
        AddGroup({{TRUE, FALSE}, {TRUE, FALSE}, {TRUE, FALSE}});
        AddGroup({{TRUE, FALSE}, {TRUE, FALSE}, {TRUE, FALSE}});
    };
    const int h2 = DpiScaleHorizontal(2);
    const int nGroup = h2 + 120 + h2;
    // Two group widths plus one scaled 7-pixel gap between them.
    const int nNeed = nGroup * 2 + DpiScaleHorizontal(7);
    struct Case
    {
        const char* name;
        int nAvailable;
        std::vector<int> widths;
    };
    // At an exact fit nothing changes. One pixel short, the driver stacks the last group to 60
    // plus padding and stops, because that fits. Short by more than the 60 that gives, the first
    // group is stacked too.
    const Case cases[] = {
        {"fits exactly", nNeed, {nGroup, nGroup}},
        {"one pixel short", nNeed - 1, {nGroup, h2 + 60 + h2}},
        {"short by more than one group gives", nNeed - (120 - 60) - 1, {h2 + 60 + h2, h2 + 60 + h2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        CArray<int, int> widths;
        for (int i = 0; i < Groups()->GetCount(); ++i) {
            Groups()->GetAt(i)->BeginLayout(&m_dc);
            widths.Add(Groups()->GetAt(i)->CalcWidth(&m_dc));
        }
        Groups()->DistributeWidths(&m_dc, widths, c.nAvailable);
        EXPECT_EQ(c.widths, (std::vector<int>{widths[0], widths[1]}));
        for (int i = 0; i < Groups()->GetCount(); ++i)
            Groups()->GetAt(i)->EndLayout();
    }
}

TEST_F(RibbonGroupTest, ARowThatCannotShrinkStillEndsItsLayout)
{
    CQTKRibbonGroup* pGroup = AddGroup({{TRUE, FALSE}, {TRUE, FALSE}, {TRUE, FALSE}});
    // Both groups forbid reduction, so a 50-pixel row cannot be met. Layout must still finish and
    // end each group's pass.
    pGroup->m_nAllowReduce = 0;
    AddGroup({{FALSE, FALSE, 300, 22}, {FALSE, TRUE, 300, 22}});
    Groups()->GetAt(1)->m_nAllowReduce = 0;
    Groups()->Layout(&m_dc, 50, 0, CRect(0, 0, 0, 0));
    EXPECT_EQ(0, Groups()->GetScrollPos());
    // At 96 DPI this is 2 + 120 + 2 + 5 = 129 wide. Its height is the groups height less 2 + 2 +
    // 3.
    EXPECT_EQ(CRect(0, 0, DpiScaleHorizontal(2) * 2 + 120 + DpiScaleHorizontal(5),
                    m_pRibbon->m_nGroupsHeight - DpiScaleVertical(2) * 2 - DpiScaleVertical(3)),
              pGroup->GetRect());
}

TEST_F(RibbonGroupTest, TheRibbonsScrollPositionIsClampedToTheOverflow)
{
    // A tab inside the ribbon's own tab control, selected and parented to the ribbon. Layout then
    // updates the ribbon's scroll position and its two scroll buttons.
    CQTKRibbonTab* pTab = new CQTKRibbonTab();
    m_pRibbon->GetControlTab()->InsertItemAt(0, pTab);
    pTab->m_pRibbonBar = m_pRibbon;
    pTab->m_pParent = m_pRibbon;
    m_pRibbon->GetControlTab()->SetSelectedItem(pTab);
    ASSERT_EQ(pTab, m_pRibbon->GetSelectedTab());
    for (int g = 0; g < 2; ++g) {
        CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
        pGroup->m_nAllowReduce = 0;
        pTab->GetGroups()->InsertAt(g, pGroup);
        for (int i = 0; i < 3; ++i) {
            CSizedButton source;
            source.Tag = 1;
            ASSERT_NE(nullptr, pGroup->InsertCopyAt(&source, -1));
        }
    }
    const int nGroup = DpiScaleHorizontal(2) * 2 + 120;
    // At 96 DPI nGroup is 124, and nTotal is 2 * (124 + 5) - 7 = 251.
    const int nTotal = 2 * (nGroup + DpiScaleHorizontal(5)) - DpiScaleHorizontal(7);
    struct Case
    {
        const char* name;
        int nWidth;
        int nRequested;
        int nOffset;
        BOOL bLeft;
        BOOL bRight;
    };
    // When the row fits, a request of 30 drops to 0 and both buttons hide. With 50 pixels of
    // overflow, 30 stays and both buttons show. 80 is clamped to 50, so only the left button
    // shows. 0 shows only the right one.
    const Case cases[] = {
        {"fits: no offset, no buttons", nTotal, 30, 0, FALSE, FALSE},
        {"inside the overflow", nTotal - 50, 30, 30, TRUE, TRUE},
        {"past the overflow", nTotal - 50, 80, 50, TRUE, FALSE},
        {"at the start", nTotal - 50, 0, 0, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pRibbon->m_nGroupsScrollPos = c.nRequested;
        pTab->GetGroups()->Layout(&m_dc, c.nWidth, 0, CRect(0, 0, 0, 0));
        EXPECT_EQ(c.nOffset, pTab->GetGroups()->GetScrollPos());
        // The first group's left edge moves left by exactly the clamped offset.
        EXPECT_EQ(-c.nOffset, pTab->GetGroups()->GetAt(0)->GetRect().left);
        // A hidden scroll button carries qtkHidePopup.
        EXPECT_EQ(!c.bLeft, (m_pRibbon->m_pControlScrollGroupsLeft->GetHideFlags() & qtkHidePopup) != 0);
        EXPECT_EQ(!c.bRight, (m_pRibbon->m_pControlScrollGroupsRight->GetHideFlags() & qtkHidePopup) != 0);
    }
}

// ---- Storing ---------------------------------------------------------------------------------

TEST_F(RibbonGroupTest, GroupsRoundTripWithTheirControlsBeforeTheOptionButton)
{
    CQTKRibbonGroup* pGroup = AddGroup({{TRUE, FALSE}, {FALSE, TRUE}}, L"Clipboard");
    pGroup->Id = 42;
    pGroup->ShowOptionButton = TRUE;
    pGroup->ControlsCentering = TRUE;
    pGroup->GetAt(1)->Id = 7;
    AddGroup({{FALSE, FALSE}}, L"Font");
    // Round-trip helpers. Loading answers -1 on success, or an archive exception cause such as end
    // of file.
    const std::vector<BYTE> bytes = SaveByExchange(Groups());
    // Loading replaces the groups rather than adding to them, so the bar's control count must come
    // back the same.
    const int nBarControls = m_pHost->GetControls()->GetCount();

    ASSERT_EQ(-1, LoadByExchange(Groups(), bytes));
    ASSERT_EQ(2, Groups()->GetCount());
    CQTKRibbonGroup* pLoaded = Groups()->GetAt(0);
    EXPECT_EQ(L"Clipboard", pLoaded->Caption);
    EXPECT_EQ(42, pLoaded->Id);
    EXPECT_TRUE(pLoaded->ShowOptionButton);
    EXPECT_TRUE(pLoaded->ControlsCentering);
    ASSERT_EQ(2, pLoaded->GetCount());
    EXPECT_EQ(7, pLoaded->GetAt(1)->GetID());
    EXPECT_TRUE(pLoaded->GetAt(1)->GetBeginGroup());
    EXPECT_EQ(L"Font", Groups()->GetAt(1)->Caption);
    EXPECT_EQ(nBarControls, m_pHost->GetControls()->GetCount());
    // Loaded controls sit before their option button, just as inserted ones do.
    const int nOption = pLoaded->GetControlGroupOption()->GetIndex();
    EXPECT_EQ(pLoaded->GetAt(0), m_pHost->GetControls()->ControlAt(nOption - 2));
    EXPECT_EQ(pLoaded->GetAt(1), m_pHost->GetControls()->ControlAt(nOption - 1));
}

TEST_F(RibbonGroupTest, ABrokenStreamLeavesNoHalfReadGroupInTheBar)
{
    AddGroup({{TRUE, FALSE}, {FALSE, FALSE}}, L"Whole");
    AddGroup({{FALSE, FALSE}, {FALSE, FALSE}}, L"Cut short");
    const std::vector<BYTE> bytes = SaveByExchange(Groups());
    Groups()->RemoveAll();
    const int nEmptyBar = m_pHost->GetControls()->GetCount();

    // Cuts the stream one byte short, twenty bytes short and at half. Every cut must report end of
    // file.
    for (size_t nCut : {bytes.size() - 1, bytes.size() - 20, bytes.size() / 2}) {
        SCOPED_TRACE(nCut);
        EXPECT_EQ(CArchiveException::endOfFile, LoadByExchange(Groups(), std::vector<BYTE>(bytes.begin(), bytes.begin() + nCut)));
        // Only groups read whole stay, and every control in the bar belongs to one of them.
        int nGroupControls = 0;
        for (int i = 0; i < Groups()->GetCount(); ++i)
            nGroupControls += Groups()->GetAt(i)->GetCount() + 2;
        EXPECT_EQ(nEmptyBar + nGroupControls, m_pHost->GetControls()->GetCount());
        for (int i = 0; i < m_pHost->GetControls()->GetCount(); ++i) {
            CQTKControl* pControl = m_pHost->GetControls()->ControlAt(i);
            CQTKRibbonGroup* pOwner = pControl->RibbonGroup;
            BOOL bListed = FALSE;
            for (int g = 0; g < Groups()->GetCount(); ++g)
                bListed |= Groups()->GetAt(g) == pOwner;
            // Every bar control with a group must belong to a listed group. Controls with no group
            // are the ones the empty bar already had.
            EXPECT_TRUE(pOwner == nullptr || bListed) << i;
        }
        Groups()->RemoveAll();
    }
}
} // namespace
