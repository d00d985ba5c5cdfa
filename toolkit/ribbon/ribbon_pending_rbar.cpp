// Operations of the ribbon bar that are not built yet: each keeps a one-line placeholder here so
// that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_bar.h"

// Not built yet: the tab-switch notifications.
BOOL CQTKRibbonBar::OnTabChanging(CQTKRibbonTab*) { return FALSE; }
void CQTKRibbonBar::OnTabChanged(CQTKRibbonTab*) {}

// Not built yet: input, key tips and drawing.
void CQTKRibbonBar::CustomizeDrop(CQTKControl* pDataObject, DWORD& dropEffect, CPoint point, CPoint ptDragStart) { CQTKMenuBar::CustomizeDrop(pDataObject, dropEffect, point, ptDragStart); }
void CQTKRibbonBar::CreateKeyboardTips() { CQTKMenuBar::CreateKeyboardTips(); }
void CQTKRibbonBar::OnKeyboardTip(CQTKKeyboardTip* pTip) { CQTKMenuBar::OnKeyboardTip(pTip); }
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
