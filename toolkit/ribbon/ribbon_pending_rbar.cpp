// Operations of the ribbon bar that are not built yet: each keeps a one-line placeholder here so
// that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_bar.h"

// Not built yet: minimising, the tab-switch notifications, the popups and context menus.
void CQTKRibbonBar::SetRibbonMinimized(BOOL bMinimized) { m_bMinimized = bMinimized; }
BOOL CQTKRibbonBar::CanAddToQuickAccess(CQTKControl*) { return FALSE; }
BOOL CQTKRibbonBar::OnTabChanging(CQTKRibbonTab*) { return FALSE; }
void CQTKRibbonBar::OnTabChanged(CQTKRibbonTab*) {}
CQTKPopupBar* CQTKRibbonBar::CreateContextMenu(CQTKControl*) { return nullptr; }
CQTKPopupToolBar* CQTKRibbonBar::CreateMoreQuickAccessPopup() { return nullptr; }

// Not built yet: input, key tips, drawing and persistence.
BOOL CQTKRibbonBar::SetTrackingMode(int nMode, BOOL bSelectFirst, BOOL bKeyboard) { return CQTKMenuBar::SetTrackingMode(nMode, bSelectFirst, bKeyboard); }
void CQTKRibbonBar::CustomizeDrop(CQTKControl* pDataObject, DWORD& dropEffect, CPoint point, CPoint ptDragStart) { CQTKMenuBar::CustomizeDrop(pDataObject, dropEffect, point, ptDragStart); }
void CQTKRibbonBar::DoPropExchange(CQTKPropExchange* pPX) { CQTKMenuBar::DoPropExchange(pPX); }
void CQTKRibbonBar::DrawCommandBar(CDC* pDC, CRect rcClipBox) { CQTKMenuBar::DrawCommandBar(pDC, rcClipBox); }
void CQTKRibbonBar::EnsureVisible(CQTKControl* pControl) { CQTKMenuBar::EnsureVisible(pControl); }
void CQTKRibbonBar::CreateKeyboardTips() { CQTKMenuBar::CreateKeyboardTips(); }
void CQTKRibbonBar::OnKeyboardTip(CQTKKeyboardTip* pTip) { CQTKMenuBar::OnKeyboardTip(pTip); }
BOOL CQTKRibbonBar::NavigateControls(int nCode) { return CQTKMenuBar::NavigateControls(nCode); }
void CQTKRibbonBar::GenerateSaveList(DWORD& nID, CQTKCommandBarList* pList, CommandBarsExchangeParam* pParam) { CQTKMenuBar::GenerateSaveList(nID, pList, pParam); }
void CQTKRibbonBar::RestoreChildBars(CQTKCommandBarList* pList) { CQTKMenuBar::RestoreChildBars(pList); }
void CQTKRibbonBar::OnPopupRButtonUp(CQTKControl* pControl, CPoint point) { CQTKMenuBar::OnPopupRButtonUp(pControl, point); }
void CQTKRibbonBar::UpdateMdiButtons() { CQTKMenuBar::UpdateMdiButtons(); }
int CQTKRibbonBar::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) { return CQTKMenuBar::OnHookMessage(hWnd, nMessage, wParam, lParam, lResult); }
void CQTKRibbonBar::ShowTabGroups(CQTKRibbonTab*) {}
BOOL CQTKRibbonBar::OnSystemKey(UINT) { return FALSE; }
BOOL CQTKRibbonBar::NavigateSpatially(int) { return FALSE; }
void CQTKRibbonBar::AddGroupTips(CQTKRibbonGroup*) {}
void CQTKRibbonBar::AddControlTip(CQTKControl*) {}
BOOL CQTKRibbonBar::OnMouseWheel(BOOL) { return FALSE; }

// Not built yet: message handlers.
void CQTKRibbonBar::OnLButtonDown(UINT nFlags, CPoint point) { CQTKMenuBar::OnLButtonDown(nFlags, point); }
void CQTKRibbonBar::OnRButtonUp(UINT nFlags, CPoint point) { CQTKMenuBar::OnRButtonUp(nFlags, point); }
void CQTKRibbonBar::OnLButtonDblClk(UINT nFlags, CPoint point) { CQTKMenuBar::OnLButtonDblClk(nFlags, point); }
LRESULT CQTKRibbonBar::OnSysColorChangeMessage(WPARAM, LPARAM) { return Default(); }
void CQTKRibbonBar::OnMouseMove(UINT nFlags, CPoint point) { CQTKMenuBar::OnMouseMove(nFlags, point); }
void CQTKRibbonBar::OnMouseLeave() { CQTKMenuBar::OnMouseLeave(); }
int CQTKRibbonBar::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CQTKMenuBar::OnCreate(lpCreateStruct); }
BOOL CQTKRibbonBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) { return CQTKMenuBar::OnSetCursor(pWnd, nHitTest, message); }
void CQTKRibbonBar::OnShowWindow(BOOL, UINT) { Default(); }
void CQTKRibbonBar::OnRButtonDown(UINT nFlags, CPoint point) { CQTKMenuBar::OnRButtonDown(nFlags, point); }
void CQTKRibbonBar::OnQuickAccessCommand(UINT) {}
LRESULT CQTKRibbonBar::OnControlNotify(WPARAM, LPARAM) { return 0; }
BOOL CQTKRibbonBar::OnMouseWheel(UINT, short, CPoint) { return FALSE; }
