// The ribbon's layout at 144 dpi: every length the layout adds of its own is written at 96 dpi
// and goes through the process-wide scaler, horizontal lengths horizontally and vertical ones
// vertically, while the look's own metrics and the controls' sizes stay as they are given. Each
// row holds the value worked out by hand at 96 dpi and at 144 dpi.
#include <gtest/gtest.h>

#include <vector>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"

// A button of 30 x 20 in every style.
class CDpiRowButton : public CQTKControlButton
{
    DECLARE_DYNCREATE(CDpiRowButton)
public:
    CSize MeasureSize(CDC*) override { return CSize(30, 20); }
};
IMPLEMENT_DYNCREATE(CDpiRowButton, CQTKControlButton)

namespace
{
// The look's metrics, the same at every resolution.
const int kCaptionHeight = 24;
const int kTabsHeight = 23;
const int kGroupCaptionHeight = 15;
const int kGroupContent = 66;

class DpiRowLook : public CQTKBlankRibbonPaintManager
{
public:
    using CQTKBlankRibbonPaintManager::CQTKBlankRibbonPaintManager;
    void RefreshMetrics() override
    {
        CQTKBlankRibbonPaintManager::RefreshMetrics();
        TabsHeightBase = kTabsHeight;
        GroupCaptionHeight = kGroupCaptionHeight;
        GroupSpacing = 1;
    }
    int GetRibbonCaptionHeight(CQTKRibbonBar*) override { return kCaptionHeight; }
};

enum Length
{
    DockingHeight,
    DockingHeightWithoutTabs,
    CaptionLeft,
    CaptionTop,
    CaptionTextLeft,
    CaptionTextBottom,
    TabsLeft,
    TabsBottom,
    FirstGroupLeft,
    FirstGroupTop,
    GroupWidth,
    GroupHeight,
    SecondGroupLeft,
    ControlLeftInGroup,
    ControlTopInGroup,
    ControlWidth,
    HeaderLeft,
    HeaderWidth,
    HeaderBottom,
    WidestHiddenRibbon,
    LengthCount
};

// The ribbon made and laid out 800 wide at the resolution: a contextual tab "A" first, selected,
// with two groups of one button each and no captions; the quick-access toolbar hidden.
std::vector<int> MeasureAt(int dpi)
{
    EnsureToolkitServices();
    ScopedDpi scope(dpi);
    std::vector<int> lengths(LengthCount, 0);
    ribbon_host::RibbonHost host(6);
    host.UseRibbonPaintManager(new DpiRowLook(host.m_host.m_pPaintManager));
    host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager));
    EXPECT_TRUE(host.Create(CRect(20, 20, 840, 620)));
    CQTKRibbonBar* pRibbon = host.Ribbon();
    if (!pRibbon)
        return lengths;
    pRibbon->ButtonSize = CSize(22, 22);
    pRibbon->m_nGroupContentHeightOverride = kGroupContent;
    pRibbon->m_bQuickAccessShown = FALSE;

    CQTKRibbonTab* pTab = ribbon_host::AddTab(pRibbon, L"A");
    pTab->ContextColor = 1;
    pTab->ContextCaption = L"Tools";
    ribbon_host::AddTab(pRibbon, L"Home");
    CQTKRibbonGroup* pGroups[2];
    for (CQTKRibbonGroup*& pGroup : pGroups) {
        pGroup = ribbon_host::AddGroup(pTab, L"");
        CDpiRowButton source;
        source.Id = 600;
        pGroup->InsertCopyAt(&source, -1);
    }
    pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pTab);
    pRibbon->ShowTabGroups(pTab);

    lengths[DockingHeight] = pRibbon->CalcDockingLayout(800, LM_COMMIT).cy;
    lengths[CaptionLeft] = pRibbon->m_rcCaption.left;
    lengths[CaptionTop] = pRibbon->m_rcCaption.top;
    lengths[CaptionTextLeft] = pRibbon->m_rcCaptionText.left;
    lengths[CaptionTextBottom] = pRibbon->m_rcCaptionText.bottom;
    lengths[TabsLeft] = pRibbon->m_rcTabs.left;
    lengths[TabsBottom] = pRibbon->m_rcTabs.bottom;
    const CRect rcFirst = pGroups[0]->GetRect();
    lengths[FirstGroupLeft] = rcFirst.left;
    lengths[FirstGroupTop] = rcFirst.top;
    lengths[GroupWidth] = rcFirst.Width();
    lengths[GroupHeight] = rcFirst.Height();
    lengths[SecondGroupLeft] = pGroups[1]->GetRect().left;
    const CRect rcControl = pGroups[0]->GetAt(0)->GetRect();
    lengths[ControlLeftInGroup] = rcControl.left - rcFirst.left;
    lengths[ControlTopInGroup] = rcControl.top - rcFirst.top;
    lengths[ControlWidth] = rcControl.Width();
    if (pRibbon->m_pContextHeaders->GetSize() == 1) {
        const CRect rcHeader = pRibbon->m_pContextHeaders->GetAt(0)->m_rcRect;
        lengths[HeaderLeft] = rcHeader.left;
        lengths[HeaderWidth] = rcHeader.Width();
        lengths[HeaderBottom] = rcHeader.bottom;
    }

    pRibbon->m_bTabsShown = FALSE;
    lengths[DockingHeightWithoutTabs] = pRibbon->CalcDockingLayout(800, LM_COMMIT).cy;
    pRibbon->m_bTabsShown = TRUE;

    // The widest length at which the ribbon hides: one less than its minimum width.
    for (int nLength = 600; nLength > 200 && lengths[WidestHiddenRibbon] == 0; --nLength)
        if (pRibbon->CalcDockingLayout(nLength, 0).cy == 0)
            lengths[WidestHiddenRibbon] = nLength;
    return lengths;
}

TEST(RibbonDpiLayout, TheLayoutsOwnLengthsScaleAt144Dpi)
{
    struct Row
    {
        const char* name;
        Length length;
        int at96;
        int at144;  // 1.5 times, rounded half away from zero
    };
    const Row rows[] = {
        // caption 24 + groups (15 + V(10) + 66) + tabs 23
        {"docking height", DockingHeight, 24 + 91 + 23, 24 + 96 + 23},
        // caption 24 + groups + V(2)
        {"docking height without tabs", DockingHeightWithoutTabs, 24 + 91 + 2, 24 + 96 + 3},
        {"caption left: -H(4)", CaptionLeft, -4, -6},
        {"caption top: -V(4)", CaptionTop, -4, -6},
        {"caption text left: H(30) without a system button", CaptionTextLeft, 30, 45},
        {"caption text bottom: caption - V(3)", CaptionTextBottom, 21, 19},
        {"tabs left: H(2)", TabsLeft, 2, 3},
        {"tabs bottom: caption + tabs + V(1)", TabsBottom, 48, 49},
        {"first group left: H(4) with group spacing", FirstGroupLeft, 4, 6},
        {"first group top: caption + tabs + V(3)", FirstGroupTop, 50, 52},
        // H(2) + 30 + H(2), and H(5) more in the rectangle
        {"group width", GroupWidth, 39, 44},
        // groups height - V(2) - V(3) - V(2)
        {"group height", GroupHeight, 84, 85},
        // first left + content width + H(5) + spacing 1
        {"second group left", SecondGroupLeft, 44, 51},
        {"control left in its group: H(2) + H(2)", ControlLeftInGroup, 4, 6},
        {"control top in its group: V(2)", ControlTopInGroup, 2, 3},
        {"control width as measured", ControlWidth, 30, 30},
        {"context header left: the caption text's left", HeaderLeft, 30, 45},
        {"context header widened to H(40)", HeaderWidth, 40, 60},
        {"context header bottom: the caption's", HeaderBottom, 24, 24},
        {"widest hidden ribbon: H(250) - 1", WidestHiddenRibbon, 249, 374},
    };
    const std::vector<int> at96 = MeasureAt(96);
    const std::vector<int> at144 = MeasureAt(144);
    for (const Row& row : rows) {
        EXPECT_EQ(row.at96, at96[row.length]) << row.name << " at 96 dpi";
        EXPECT_EQ(row.at144, at144[row.length]) << row.name << " at 144 dpi";
    }
}
} // namespace
