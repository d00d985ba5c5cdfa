// The ribbon's tab appearance and tab colour set.
#include "toolkit/ribbon/ribbon_tab_theme.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_internal.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

// Returns the parent bar of a ribbon control tab; any other tab manager, or null, gives null.
CQTKCommandBar* QTKRibbonTabControlBar(CQTKTabManager* pTabManager)
{
    CQTKRibbonControlTab* pControl = dynamic_cast<CQTKRibbonControlTab*>(pTabManager);
    return pControl ? pControl->GetParent() : nullptr;
}

namespace
{
// Same test as above, but it gives the ribbon bar instead of the parent bar.
CQTKRibbonBar* RibbonOfTabManager(CQTKTabManager* pTabManager)
{
    CQTKRibbonControlTab* pControl = dynamic_cast<CQTKRibbonControlTab*>(pTabManager);
    return pControl ? pControl->GetRibbonBar() : nullptr;
}
} // namespace

CQTKRibbonTabTheme::CQTKRibbonTabTheme(CQTKRibbonPaintManager* pRibbonPaintManager)
    : m_pRibbonPaintManager(pRibbonPaintManager)
{
    m_rcHeaderMargin.SetRect(0, 1, 0, 0);
    m_nRowSpacing = -2;
    m_nDrawOrder = 0;
}

// The row is one scaled pixel taller than the ribbon paint manager's base tab height; the tab
// manager is not consulted.
int CQTKRibbonTabTheme::GetRowHeight(CQTKTabManager*)
{
    return DpiScaleVertical(1) + m_pRibbonPaintManager->TabsHeightBase;
}

void CQTKRibbonTabTheme::DrawFrameArea(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    // The contextual runs' backgrounds lie under the strip's own fill.
    if (CQTKRibbonBar* pRibbon = RibbonOfTabManager(pTabManager))
        m_pRibbonPaintManager->FillTabRow(pDC, pRibbon, rcControl);
    // The base appearance draws after the ribbon fill, so the strip's own frame lies on top of it.
    CAppearanceSetPropertyPageFlat::DrawFrameArea(pTabManager, pDC, rcControl);
}

void CQTKRibbonTabTheme::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem)
{
    // The ribbon paint manager paints the tab itself first, and the tab paint manager then draws
    // the item's content over it.
    m_pRibbonPaintManager->DrawRibbonTab(pDC, static_cast<CQTKRibbonTab*>(pItem));
    if (CQTKTabPaintManager* pTabPaintManager = GetPaintManager())
        pTabPaintManager->DrawItemContent(pDC, pItem, pItem->GetRect(), TRUE);
}

void CQTKRibbonTabTheme::DrawItemText(CDC* pDC, CQTKTabManager* pTabManager, const CString& strText, LPRECT lpRect,
                                      UINT nFormat)
{
    // Measuring never takes the composited road: it would draw.
    if (nFormat & DT_CALCRECT) {
        pDC->DrawText(strText, strText.GetLength(), lpRect, nFormat);
        return;
    }
    CQTKPaintManager* pOwner = m_pRibbonPaintManager->m_pPaintManager;
    // Text counts as on glass when its rectangle lies in the ribbon caption area of the bar that
    // owns the strip.
    const BOOL bOnGlass =
        m_pRibbonPaintManager->IsInRibbonCaptionArea(QTKRibbonTabControlBar(pTabManager), CRect(*lpRect));
    // Without an owning paint manager, the text falls back to a plain DrawText with no
    // composition.
    if (pOwner)
        pOwner->DrawTextComposited(pDC, strText, CRect(*lpRect), nFormat, bOnGlass);
    else
        pDC->DrawText(strText, strText.GetLength(), lpRect, nFormat);
}

CQTKRibbonTabColorSet::CQTKRibbonTabColorSet() : BackstageHidesSelection(TRUE) {}

COLORREF CQTKRibbonTabColorSet::SetItemTextColor(CDC* pDC, CQTKTabManagerItem* pItem)
{
    CQTKTabManager* pTabManager = pItem->GetTabManager();
    CQTKRibbonControlTab* pControl = dynamic_cast<CQTKRibbonControlTab*>(pTabManager);
    CQTKRibbonBar* pRibbon = static_cast<CQTKRibbonTab*>(pItem)->GetRibbonBar();
    BOOL bSelected = pItem->IsSelected();
    BOOL bHot = pItem->IsHighlighted();
    // Focus counts only for a selected tab, and only when there is a tab manager.
    const BOOL bFocused = bSelected && pTabManager && pTabManager->HasFocus();

    BOOL bBackstageRule = TRUE;
    // With its popup open, a minimised ribbon keeps the tab selected but never hot; with the popup
    // closed, the tab reads as unselected, is hot only when focused and the control's selection is
    // non-zero, and skips the backstage rule.
    if (bSelected && pRibbon && pRibbon->IsRibbonMinimized()) {
        if (pControl && pControl->IsTabPopupTracking()) {
            bHot = FALSE;
        } else {
            // A minimised ribbon shows its groups only in the popup: without it no tab is selected.
            bSelected = FALSE;
            if (pControl && pControl->GetSelected() != 0 && bFocused)
                bHot = TRUE;
            bBackstageRule = FALSE;
        }
    }
    // Otherwise an open backstage hides the selection, unless the theme cleared
    // BackstageHidesSelection.
    if (bBackstageRule && bSelected && pRibbon && pRibbon->IsBackstageOpen() && BackstageHidesSelection)
        bSelected = FALSE;

    // Disabled wins over selected, and selected over hot: a disabled selected tab still gets
    // TextDisabled.
    COLORREF clr = Text;
    if (!pItem->IsEnabled())
        clr = TextDisabled;
    else if (bSelected)
        clr = TextSelected;
    else if (bHot)
        clr = TextHighlighted;
    pDC->SetTextColor(clr);
    return clr;
}
