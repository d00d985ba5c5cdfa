// Operations of the ribbon bar that are not built yet: each keeps a one-line placeholder here so
// that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_bar.h"

// Not built yet: minimising, the tab-switch notifications, the popups and context menus.
BOOL CQTKRibbonBar::CanAddToQuickAccess(CQTKControl*) { return FALSE; }
BOOL CQTKRibbonBar::OnTabChanging(CQTKRibbonTab*) { return FALSE; }
void CQTKRibbonBar::OnTabChanged(CQTKRibbonTab*) {}
CQTKPopupBar* CQTKRibbonBar::CreateContextMenu(CQTKControl*) { return nullptr; }
CQTKPopupToolBar* CQTKRibbonBar::CreateMoreQuickAccessPopup() { return nullptr; }

// Not built yet: input, key tips, drawing and persistence.
void CQTKRibbonBar::CustomizeDrop(CQTKControl* pDataObject, DWORD& dropEffect, CPoint point, CPoint ptDragStart) { CQTKMenuBar::CustomizeDrop(pDataObject, dropEffect, point, ptDragStart); }
void CQTKRibbonBar::DoPropExchange(CQTKPropExchange* pPX) { CQTKMenuBar::DoPropExchange(pPX); }
void CQTKRibbonBar::CreateKeyboardTips() { CQTKMenuBar::CreateKeyboardTips(); }
void CQTKRibbonBar::OnKeyboardTip(CQTKKeyboardTip* pTip) { CQTKMenuBar::OnKeyboardTip(pTip); }
void CQTKRibbonBar::GenerateSaveList(DWORD& nID, CQTKCommandBarList* pList, CommandBarsExchangeParam* pParam) { CQTKMenuBar::GenerateSaveList(nID, pList, pParam); }
void CQTKRibbonBar::RestoreChildBars(CQTKCommandBarList* pList) { CQTKMenuBar::RestoreChildBars(pList); }
void CQTKRibbonBar::OnPopupRButtonUp(CQTKControl* pControl, CPoint point) { CQTKMenuBar::OnPopupRButtonUp(pControl, point); }
void CQTKRibbonBar::UpdateMdiButtons() { CQTKMenuBar::UpdateMdiButtons(); }
BOOL CQTKRibbonBar::OnSystemKey(UINT) { return FALSE; }
void CQTKRibbonBar::AddGroupTips(CQTKRibbonGroup*) {}
void CQTKRibbonBar::AddControlTip(CQTKControl*) {}

// Not built yet: message handlers.
void CQTKRibbonBar::OnRButtonUp(UINT nFlags, CPoint point) { CQTKMenuBar::OnRButtonUp(nFlags, point); }
int CQTKRibbonBar::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CQTKMenuBar::OnCreate(lpCreateStruct); }
BOOL CQTKRibbonBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) { return CQTKMenuBar::OnSetCursor(pWnd, nHitTest, message); }
void CQTKRibbonBar::OnShowWindow(BOOL, UINT) { Default(); }
void CQTKRibbonBar::OnRButtonDown(UINT nFlags, CPoint point) { CQTKMenuBar::OnRButtonDown(nFlags, point); }
void CQTKRibbonBar::OnQuickAccessCommand(UINT) {}
LRESULT CQTKRibbonBar::OnControlNotify(WPARAM, LPARAM) { return 0; }
