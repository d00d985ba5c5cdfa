// Operations of the popup bar, the popup toolbar and the popup control that are not built yet:
// each answers "nothing done" so that the library links.
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/popup_bar.h"

IMPLEMENT_DYNCREATE(CQTKPopupBar, CQTKCommandBar)
IMPLEMENT_DYNCREATE(CQTKPopupToolBar, CQTKPopupBar)
IMPLEMENT_DYNCREATE(CQTKControlPopup, CQTKControlButton)

BEGIN_MESSAGE_MAP(CQTKPopupBar, CQTKCommandBar)
END_MESSAGE_MAP()

CQTKPopupBar::CControlExpandButton::CControlExpandButton() {}
void CQTKPopupBar::CControlExpandButton::Draw(CDC* pDC) { CQTKControlButton::Draw(pDC); }
void CQTKPopupBar::CControlExpandButton::Execute() {}

CQTKPopupBar::CQTKPopupBar() { Type = qtkBarTypePopup; Position = qtkBarPopup; }
CQTKPopupBar::~CQTKPopupBar() {}
CQTKPopupBar* CQTKPopupBar::CreatePopupBar(CQTKCommandBars*) { return nullptr; }
BOOL CQTKPopupBar::DestroyWindow() { return CQTKCommandBar::DestroyWindow(); }
void CQTKPopupBar::DelayRedraw() { CQTKCommandBar::DelayRedraw(); }
BOOL CQTKPopupBar::SetTrackingMode(int nMode, BOOL bSelectFirst, BOOL bKeyboard) { return CQTKCommandBar::SetTrackingMode(nMode, bSelectFirst, bKeyboard); }
BOOL CQTKPopupBar::SetSelected(int nSelected, int nKeyboard) { return CQTKCommandBar::SetSelected(nSelected, nKeyboard); }
BOOL CQTKPopupBar::Popup(CQTKControl*, BOOL) { return FALSE; }
BOOL CQTKPopupBar::IsVisible() const { return FALSE; }
void CQTKPopupBar::OnRecalcLayout() {}
CQTKCommandBar* CQTKPopupBar::GetParentCommandBar() const { return nullptr; }
BOOL CQTKPopupBar::IsPopupBar() const { return TRUE; }
void CQTKPopupBar::DrawCommandBar(CDC* pDC, CRect rcClipBox) { CQTKCommandBar::DrawCommandBar(pDC, rcClipBox); }
CRect CQTKPopupBar::GetBorders() { return CQTKCommandBar::GetBorders(); }
int CQTKPopupBar::GetResizeGripperMode() const { return 0; }
int CQTKPopupBar::OnHookKeyDown(UINT nChar, LPARAM lParam) { return CQTKCommandBar::OnHookKeyDown(nChar, lParam); }
CSize CQTKPopupBar::CalcDynamicLayout(int, DWORD) { return CSize(0, 0); }
void CQTKPopupBar::OnControlsChanged() { CQTKCommandBar::OnControlsChanged(); }
void CQTKPopupBar::Copy(CQTKCommandBar* pSource, BOOL bRecursive) { CQTKCommandBar::Copy(pSource, bRecursive); }
CQTKCommandBar* CQTKPopupBar::Clone(BOOL bRecursive) { return CQTKCommandBar::Clone(bRecursive); }
BOOL CQTKPopupBar::CreatePopupWindow() { return FALSE; }
CRect CQTKPopupBar::CalcPopupRect(int, int, int, int) { return CRect(0, 0, 0, 0); }
void CQTKPopupBar::UpdateExcludeRect() {}
void CQTKPopupBar::AdjustExcludeRect(CRect&, BOOL) {}
void CQTKPopupBar::AnimatePopup() {}
BOOL CQTKPopupBar::PopupAt(int, int, LPCRECT) { return FALSE; }
CSize CQTKPopupBar::CalcLayoutSize(int, DWORD) { return CSize(0, 0); }
void CQTKPopupBar::RepositionWithRegion(int, int) {}
int CQTKPopupBar::AnimationType() const { return qtkAnimateNone; }
void CQTKPopupBar::ExpandPopup() {}
void CQTKPopupBar::UpdateHiddenControls() {}
int CQTKPopupBar::GetDefaultItem(BOOL) const { return -1; }
void CQTKPopupBar::UnlockRedraw() {}
void CQTKPopupBar::UpdateScroll(const CSize*, BOOL, BOOL) {}
void CQTKPopupBar::RepositionAfterResize() {}
void CQTKPopupBar::ApplyRoundedRegion() {}
void CQTKPopupBar::UpdatePopupShadows() {}
CQTKPopupBar::CControlExpandButton* CQTKPopupBar::FindExpandButton() const { return nullptr; }
void CQTKPopupBar::OnMouseMove(UINT, CPoint) {}
LRESULT CQTKPopupBar::OnMouseActivateMessage(WPARAM, LPARAM) { return MA_NOACTIVATE; }
void CQTKPopupBar::OnLButtonDown(UINT, CPoint) {}
BOOL CQTKPopupBar::OnSetCursor(CWnd*, UINT, UINT) { return FALSE; }
void CQTKPopupBar::OnTimer(UINT_PTR) {}
BOOL CQTKPopupBar::OnNcActivate(BOOL) { return FALSE; }
LRESULT CQTKPopupBar::OnNcCreateMessage(WPARAM, LPARAM) { return TRUE; }
LRESULT CQTKPopupBar::OnFloatStatus(WPARAM, LPARAM) { return FALSE; }

CQTKPopupToolBar::CQTKPopupToolBar() { Type = qtkBarTypeNormal; }
CQTKPopupToolBar* CQTKPopupToolBar::CreatePopupToolBar(CQTKCommandBars*) { return nullptr; }
CSize CQTKPopupToolBar::CalcDynamicLayout(int, DWORD) { return CSize(0, 0); }
CQTKCommandBar* CQTKPopupToolBar::Clone(BOOL bRecursive) { return CQTKPopupBar::Clone(bRecursive); }

int TrackPopupBar(CQTKPopupBar*, UINT, int, int, CWnd*, LPCRECT, CWnd*) { return 0; }

CQTKControlPopup::CQTKControlPopup() { Type = qtkControlPopup; }
CQTKControlPopup::~CQTKControlPopup() {}
CString CQTKControlPopup::GetCaption() const { return CQTKControlButton::GetCaption(); }
BOOL CQTKControlPopup::IsEqual(CQTKControl* pOther) const { return CQTKControlButton::IsEqual(pOther); }
CQTKCommandBar* CQTKControlPopup::GetCommandBar() { return CommandBar; }
void CQTKControlPopup::OnUnderlineActivate() { CQTKControlButton::OnUnderlineActivate(); }
BOOL CQTKControlPopup::IsPopupOpen() const { return PopupOpen; }
void CQTKControlPopup::Copy(CQTKControl* pSource, BOOL bRecursive) { CQTKControlButton::Copy(pSource, bRecursive); }
void CQTKControlPopup::OnClick(BOOL bKeyboard, CPoint pt) { CQTKControlButton::OnClick(bKeyboard, pt); }
BOOL CQTKControlPopup::SetPopupOpen(BOOL) { return FALSE; }
void CQTKControlPopup::OnLButtonUp(CPoint point) { CQTKControlButton::OnLButtonUp(point); }
BOOL CQTKControlPopup::OnLButtonDblClk(CPoint point) { return CQTKControlButton::OnLButtonDblClk(point); }
void CQTKControlPopup::OnMouseMove(CPoint point) { CQTKControlButton::OnMouseMove(point); }
void CQTKControlPopup::OnMouseHover() { CQTKControlButton::OnMouseHover(); }
BOOL CQTKControlPopup::SetSelected(int nSelected) { return CQTKControlButton::SetSelected(nSelected); }
void CQTKControlPopup::OnCustomizeDragOver(CQTKControl* pDataObject, CPoint point, DROPEFFECT& dropEffect) { CQTKControlButton::OnCustomizeDragOver(pDataObject, point, dropEffect); }
BOOL CQTKControlPopup::IsCustomizeDragOverAvail(CQTKCommandBar* pCommandBar, CPoint point, DROPEFFECT& dropEffect) { return CQTKControlButton::IsCustomizeDragOverAvail(pCommandBar, point, dropEffect); }
void CQTKControlPopup::RestoreCommandBar(CQTKCommandBarList*) {}
CQTKControl* CQTKControlPopup::Clone(BOOL bRecursive) { return CQTKControlButton::Clone(bRecursive); }
void CQTKControlPopup::AdjustExcludeRect(CRect&, BOOL) {}
void CQTKControlPopup::UpdateShadow() {}
void CQTKControlPopup::SetCommandBar(CQTKCommandBar*) {}
BOOL CQTKControlPopup::ContainsPopup(CQTKControlPopup*) const { return FALSE; }
void CQTKControlPopup::OnExpandTimer() {}
