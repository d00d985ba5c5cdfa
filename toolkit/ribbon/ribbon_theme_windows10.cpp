// The flat ribbon look that follows the accent colour: its accent brushes, the group area and
// contextual headers by context colour, and tabs with the Windows 10 borders.
#include "toolkit/ribbon/ribbon_theme_office2013.h"

#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// Each row names a markup brush and the variant number handed to the brush property built for it.
// Several names share variants 0 and 4.
const CQTKRibbonThemeNativeWindows10::AccentLeaf kAccentLeaves[] = {
    {L"FrameCaptionActiveBackAccentBrush", 0},      {L"FrameSystemMenuNormalBackAccentBrush", 1},
    {L"FrameSystemMenuSelectedBackAccentBrush", 3}, {L"FrameSystemMenuPopupedBackAccentBrush", 2},
    {L"FrameSystemMenuNormalTextAccentBrush", 4},   {L"FrameSystemMenuSelectedTextAccentBrush", 5},
    {L"FrameSystemMenuPopupedTextAccentBrush", 6},  {L"FrameCaptionBackstageLeftAccentBrush", 0},
    {L"FrameCaptionBackstageRightAccentBrush", 0},  {L"BackstageSysButtonBackTextAccentNormal", 4},
};
// The count comes from the array itself, so a new row is picked up by the constructor loop and by
// GetAccentLeaves alike.
const int kAccentLeafCount = static_cast<int>(sizeof(kAccentLeaves) / sizeof(kAccentLeaves[0]));
}  // namespace

// m_pAccentLeaves() starts every slot null. Without a markup context or a Theme.Colors node, no
// leaf is made.
CQTKRibbonThemeNativeWindows10::CQTKRibbonThemeNativeWindows10(CQTKPaintManager* pPaintManager)
    : CQTKRibbonOffice2013Theme(pPaintManager), m_pAccentLeaves()
{
    CQTKMarkupStaticExtension* pColors =
        m_pMarkupContext ? m_pMarkupContext->GetExtensionRoot()->ResolvePath(L"Theme.Colors") : nullptr;
    if (!pColors)
        return;
    for (int i = 0; i < kAccentLeafCount; ++i) {
        auto* pLeaf = new CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty(
            kAccentLeaves[i].lpszName, kAccentLeaves[i].nVariant, this);
        // A leaf the node refuses is deleted here, so m_pAccentLeaves holds only leaves that were
        // added, at the same index as their table row.
        if (pColors->AddChild(pLeaf, FALSE))
            m_pAccentLeaves[i] = pLeaf;
        else
            delete pLeaf;
    }
}

CQTKRibbonThemeNativeWindows10::~CQTKRibbonThemeNativeWindows10()
{
    // The leaves live in the markup context, which may outlast this object by a reference held
    // elsewhere: they must not ask a provider that is gone.
    for (CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty* pLeaf : m_pAccentLeaves) {
        if (pLeaf)
            pLeaf->m_pProvider = nullptr;
    }
}

// The table is static and shared. The count is written only when a pointer is given.
const CQTKRibbonThemeNativeWindows10::AccentLeaf* CQTKRibbonThemeNativeWindows10::GetAccentLeaves(int* pCount)
{
    if (pCount)
        *pCount = kAccentLeafCount;
    return kAccentLeaves;
}

// Indices 0 and 1 give the frame's active caption colour, 2 and 3 the ribbon face, and 4 to 6
// indexed colour 7. A missing frame theme, an unknown index or any exception gives COLORREF(-1).
COLORREF CQTKRibbonThemeNativeWindows10::GetCustomColor(int nColorIndex)
{
    // Asked from the accent leaves' application callbacks: nothing may be thrown out of here.
    try {
        switch (nColorIndex) {
        case 0:
        case 1: {
            CQTKFramePaintManager* pFrameTheme = m_pPaintManager ? m_pPaintManager->GetFramePaintManager() : nullptr;
            return pFrameTheme ? pFrameTheme->GetFrameColor(QTKFrameCaptionActive) : COLORREF(-1);
        }
        case 2:
        case 3:
            return RibbonFace;
        case 4:
        case 5:
        case 6:
            return GetIndexedColor(7);
        default:
            return COLORREF(-1);
        }
    } catch (...) {
        return COLORREF(-1);
    }
}

void CQTKRibbonThemeNativeWindows10::RefreshMetrics()
{
    // The base metrics come first, so the four tab colours set below replace its values rather
    // than being replaced by them. Each override names its colour and gives a fallback RGB.
    CQTKRibbonOffice2013Theme::RefreshMetrics();
    if (CQTKTabPaintManagerColorSet* pColorSet = m_pTabPaintManager ? m_pTabPaintManager->GetColorSet() : nullptr) {
        OverrideTabColor(pColorSet->TabBorderHighlighted, L"TabBorderHighlighted", RGB(255, 255, 255));
        OverrideTabColor(pColorSet->TabBorderTabContext1, L"TabBorderTabContext1", RGB(193, 193, 193));
        OverrideTabColor(pColorSet->TabBorderTabContext2, L"TabBorderTabContext2", RGB(255, 255, 255));
        OverrideTabColor(pColorSet->TabBorderKeyTips, L"TabBorderKeyTips", RGB(255, 162, 111));
    }
    // Backstage buttons take accent variant 0 when normal and variant 3 when hot. These are read
    // again on each refresh.
    m_clrBackstageButtonBack = AccentColorVariant(0);
    m_clrBackstageButtonBackHot = AccentColorVariant(3);
}

void CQTKRibbonThemeNativeWindows10::FillGroupsArea(CDC* pDC, CQTKRibbonTab* pTab, CRect rcGroups)
{
    // A contextual tab whose colour maps to a markup slot uses the part right after
    // qtkRibbonPartGroupRect plus its slot. Example: slot 2 gives qtkRibbonPartGroupRect + 3. No
    // tab, or a colour with no slot (-1), gives the plain group part.
    const int nSlot = pTab ? QTKRibbonMarkupColorSlot(pTab->ContextColor) : -1;
    RenderThemePart(pDC, rcGroups, nSlot >= 0 ? qtkRibbonPartGroupRect + 1 + nSlot : qtkRibbonPartGroupRect);
}

void CQTKRibbonThemeNativeWindows10::DrawContextHeaders(CDC* pDC, CQTKRibbonBar* pRibbonBar,
                                                        CQTKRibbonTabContextHeaders* pHeaders)
{
    DrawFlatContextHeaders(pDC, pRibbonBar, pHeaders, FALSE);
}

void CQTKRibbonThemeNativeWindows10::DrawRibbonTab(CDC* pDC, CQTKRibbonTab* pTab)
{
    // Nothing is drawn for a tab that is not on a ribbon bar, since the frame state and command
    // bars come from the bar.
    if (!pDC || !pTab || !pTab->GetRibbonBar())
        return;
    CQTKRibbonBar* pRibbon = pTab->GetRibbonBar();
    CQTKTabPaintManagerColorSet* pColorSet = m_pTabPaintManager ? m_pTabPaintManager->GetColorSet() : nullptr;
    CQTKRibbonTabContextHeader* pHeader = pTab->GetContextHeader();
    const QTKRibbonContextColors& context = ContextColors(pTab->ContextColor);
    CRect rc = FlatTabRect(pTab);
    const BOOL bSelected = IsTabShownSelected(pTab);

    // The border colour is chosen in this order: the run's context border when the tab has a
    // header, the key-tip colour while a keyboard tip bar is shown, and otherwise the ribbon
    // border. The fill always uses context colour 0's background, and only left, right and top
    // borders are drawn.
    if (bSelected) {
        COLORREF clrBorder = RibbonBorder;
        CQTKCommandBars* pCommandBars = pRibbon->FindCommandBars();
        if (pHeader)
            clrBorder = context.clrBorder;
        else if (pCommandBars && pCommandBars->KeyboardTipBar && pColorSet)
            clrBorder = pColorSet->TabBorderKeyTips.GetEffective();
        pDC->FillSolidRect(rc, m_contextColors[0].clrBack);
        pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height(), clrBorder);
        pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), clrBorder);
        pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, clrBorder);
    } else {
        // Unselected tabs are one DPI-scaled pixel shorter. When the frame hook is not active, or
        // no tab colour set exists, they are filled flat with the inactive tab colour.
        rc.bottom -= DpiScaleVertical(1);
        if (!pRibbon->FrameHookActiveFlag() || !pColorSet) {
            pDC->FillSolidRect(rc, TabBackInactiveState);
        } else {
            CQTKTabManager* pManager = pTab->GetTabManager();
            // A hot tab is filled with its border colour, then with the highlight colour inset one
            // scaled pixel on the left, top and right, which leaves a three-sided frame.
            if (pManager && pManager->GetHighlightedItem() == pTab) {
                pDC->FillSolidRect(rc, pHeader ? context.clrBorder : pColorSet->TabBorderHighlighted.GetEffective());
                CRect rcInner(rc.left + DpiScaleHorizontal(1), rc.top + DpiScaleVertical(1),
                              rc.right - DpiScaleHorizontal(1), rc.bottom);
                pDC->FillSolidRect(rcInner, pColorSet->ButtonHighlighted.GetEffective());
            } else {
                // The gradient is covered by the normal button colour, except the one-pixel outer
                // column of a run's first or last tab, so only run edges show it.
                CQTKDrawHelpers::FillGradientColors(pDC, &rc, pColorSet->TabBorderTabContext1.GetEffective(),
                                                    pColorSet->TabBorderTabContext2.GetEffective(), FALSE);
                // The first and last tabs of a context run keep a one-pixel gradient edge.
                CRect rcInner = rc;
                if (pHeader && pHeader->m_pFirstTab == pTab)
                    rcInner.left += DpiScaleVertical(1);
                if (pHeader && pHeader->m_pLastTab == pTab)
                    rcInner.right -= DpiScaleVertical(1);
                pDC->FillSolidRect(rcInner, pColorSet->ButtonNormal.GetEffective());
            }
        }
    }
    // The delimiter gets the final rectangle, one pixel shorter when the tab is unselected.
    DrawTabDelimiter(pDC, pTab, rc, bSelected);
}
