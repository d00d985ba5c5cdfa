// The ribbon's tab appearance and tab colour set.
#include "toolkit/ribbon/ribbon_tab_theme.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/ribbon/ribbon_internal.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

CQTKRibbonTabTheme::CQTKRibbonTabTheme(CQTKRibbonPaintManager* pRibbonPaintManager)
    : m_pRibbonPaintManager(pRibbonPaintManager)
{
    m_rcHeaderMargin.SetRect(0, 1, 0, 0);
    m_nRowSpacing = -2;
    m_nDrawOrder = 0;
}

int CQTKRibbonTabTheme::GetRowHeight(CQTKTabManager*)
{
    return DpiScaleVertical(1) + m_pRibbonPaintManager->TabsHeightBase;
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
    const BOOL bOnGlass =
        m_pRibbonPaintManager->IsInRibbonCaptionArea(QTKRibbonTabControlBar(pTabManager), CRect(*lpRect));
    if (pOwner)
        pOwner->DrawTextComposited(pDC, strText, CRect(*lpRect), nFormat, bOnGlass);
    else
        pDC->DrawText(strText, strText.GetLength(), lpRect, nFormat);
}

CQTKRibbonTabColorSet::CQTKRibbonTabColorSet() : BackstageHidesSelection(TRUE) {}
