// Operations of the ribbon that are not built yet: each keeps a one-line placeholder here so
// that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_internal.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_tab_theme.h"

// Not built yet: these wait for the ribbon bar, its tab control and groups.
CRect QTKRibbonCaptionArea(CQTKCommandBar*, BOOL) { return CRect(0, 0, 0, 0); }
void CQTKRibbonPaintManager::DrawGroupPopupToolBar(CDC*, CQTKRibbonGroup*) {}
void CQTKRibbonTabTheme::DrawFrameArea(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl) { CAppearanceSetPropertyPageFlat::DrawFrameArea(pTabManager, pDC, rcControl); }
void CQTKRibbonTabTheme::DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) { CAppearanceSetPropertyPageFlat::DrawTabItem(pDC, pItem); }
CQTKCommandBar* QTKRibbonTabControlBar(CQTKTabManager*) { return nullptr; }
COLORREF CQTKRibbonTabColorSet::SetItemTextColor(CDC* pDC, CQTKTabManagerItem* pItem) { return CQTKTabColorSetOffice2003::SetItemTextColor(pDC, pItem); }
void QTKRibbonAttachTabToExchangeOwner(CQTKRibbonTab*, CQTKPropExchange*) {}
