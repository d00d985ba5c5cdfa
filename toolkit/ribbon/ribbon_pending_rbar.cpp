// Operations of the ribbon bar that are not built yet: each keeps a one-line placeholder here so
// that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_bar.h"

// Not built yet: minimising, the tab-switch notifications, the popups and context menus.
BOOL CQTKRibbonBar::CanAddToQuickAccess(CQTKControl*) { return FALSE; }
CQTKPopupBar* CQTKRibbonBar::CreateContextMenu(CQTKControl*) { return nullptr; }
CQTKPopupToolBar* CQTKRibbonBar::CreateMoreQuickAccessPopup() { return nullptr; }

// Not built yet: input, key tips, drawing and persistence.
void CQTKRibbonBar::DoPropExchange(CQTKPropExchange* pPX) { CQTKMenuBar::DoPropExchange(pPX); }
void CQTKRibbonBar::GenerateSaveList(DWORD& nID, CQTKCommandBarList* pList, CommandBarsExchangeParam* pParam) { CQTKMenuBar::GenerateSaveList(nID, pList, pParam); }
void CQTKRibbonBar::RestoreChildBars(CQTKCommandBarList* pList) { CQTKMenuBar::RestoreChildBars(pList); }

// Not built yet: message handlers.
void CQTKRibbonBar::OnQuickAccessCommand(UINT) {}
LRESULT CQTKRibbonBar::OnControlNotify(WPARAM, LPARAM) { return 0; }
