// Operations of the ribbon popups that are not built yet: each keeps a one-line placeholder here
// so that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_popups.h"

// Not built yet: key tips of the popups and the tooltip rectangle of group controls.
INT_PTR CQTKRibbonTabPopupToolBar::OnToolHitTest(CPoint point, TOOLINFOW* pTI) const { return CQTKPopupToolBar::OnToolHitTest(point, pTI); }
void CQTKRibbonTabPopupToolBar::CreateKeyboardTips() {}
void CQTKRibbonTabPopupToolBar::OnKeyboardTip(CQTKKeyboardTip* pTip) { CQTKPopupToolBar::OnKeyboardTip(pTip); }
void CQTKRibbonGroupPopupToolBar::CreateKeyboardTips() {}
