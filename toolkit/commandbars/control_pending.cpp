// Operations of the control base that are not built yet: each answers 0, FALSE or nothing.
// Until then every class of the library links against them.
#include "toolkit/commandbars/control.h"

CQTKControl::CQTKControl() {}
CQTKControl::~CQTKControl() {}
BOOL CQTKControl::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) { return CQTKCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo); }
CCmdTarget* CQTKControl::GetAccessible() { return nullptr; }
void CQTKControl::OnEnabledChanged() {}
int CQTKControl::GetSelected() const { return 0; }
void CQTKControl::SetFocused(BOOL bFocused) {}
BOOL CQTKControl::IsFocused() const { return 0; }
int CQTKControl::GetPressed() const { return 0; }
BOOL CQTKControl::IsCaptionVisible() const { return 0; }
BOOL CQTKControl::IsEqual(CQTKControl* pOther) const { return 0; }
CQTKCommandBar* CQTKControl::GetCommandBar() { return nullptr; }
BOOL CQTKControl::IsTransparent() const { return 0; }
void CQTKControl::SetHideFlags(DWORD dwFlags) {}
void CQTKControl::Execute() {}
CSize CQTKControl::MeasureSize(CDC* pDC) { return CSize(0, 0); }
void CQTKControl::Draw(CDC* pDC) {}
void CQTKControl::OnCalcDynamicSize(DWORD dwMode) {}
CQTKImageManagerIcon* CQTKControl::GetImage(int nWidth) { return nullptr; }
void CQTKControl::DoPropExchange(CQTKPropExchange* pPX) {}
void CQTKControl::OnUnderlineActivate() {}
BOOL CQTKControl::IsPopupOpen() const { return 0; }
void CQTKControl::SetAction(CQTKControlAction* pAction) {}
void CQTKControl::OnThemeChanged() {}
CSize CQTKControl::GetButtonSize() const { return CSize(0, 0); }
CSize CQTKControl::GetIconSize() const { return CSize(0, 0); }
void CQTKControl::Copy(CQTKControl* pSource, BOOL bRecursive) {}
BOOL CQTKControl::IsCustomizeMovable() const { return 0; }
BOOL CQTKControl::IsFocusable() const { return 0; }
BOOL CQTKControl::OnHookKeyDown(UINT nChar, LPARAM lParam) { return 0; }
BOOL CQTKControl::OnHookMouseWheel(UINT nFlags, short zDelta, int x, int y) { return 0; }
BOOL CQTKControl::SetPopupOpen(BOOL bOpen) { return 0; }
void CQTKControl::OnLButtonUp(CPoint point) {}
void CQTKControl::OnLButtonDown(CPoint point) {}
BOOL CQTKControl::OnRButtonDown(CPoint point) { return 0; }
BOOL CQTKControl::OnRButtonUp(CPoint point) { return 0; }
BOOL CQTKControl::OnLButtonDblClk(CPoint point) { return 0; }
void CQTKControl::OnMouseMove(CPoint point) {}
void CQTKControl::OnMouseHover() {}
BOOL CQTKControl::SetSelected(int nSelected) { return 0; }
void CQTKControl::CustomizeStartDrag(CPoint point) {}
BOOL CQTKControl::CustomizeStartResize(CPoint point) { return 0; }
void CQTKControl::OnCustomizeDragOver(CQTKControl* pDataObject, CPoint point, DROPEFFECT& dropEffect) {}
BOOL CQTKControl::IsCustomizeDragOverAvail(CQTKCommandBar* pCommandBar, CPoint point, DROPEFFECT& dropEffect) { return 0; }
BOOL CQTKControl::IsCustomizeResizeAllowed() const { return 0; }
int CQTKControl::GetCustomizeMinWidth() const { return 0; }
int CQTKControl::GetCustomizeMinHeight() const { return 0; }
void CQTKControl::OnIdleUpdate() {}
void CQTKControl::OnRemoved() {}
INT_PTR CQTKControl::OnToolHitTest(CPoint point, TOOLINFOW* pTI) const { return 0; }
void CQTKControl::RestoreCommandBar(CQTKCommandBarList* pCommandBarList) {}
void CQTKControl::GenerateCommandBarList(DWORD& nID, CQTKCommandBarList* pCommandBarList, void* pParam) {}
void CQTKControl::OnActionChanged(int nProperty) {}
void CQTKControl::OnActionChanging(int nProperty) {}
void CQTKControl::OnCaptionChanged() {}
CQTKControl* CQTKControl::Clone(BOOL bRecursive) { return nullptr; }
int CQTKControl::ResolveEnabled() const { return 0; }
int CQTKControl::ResolveChecked() const { return 0; }
CQTKPaintManager* CQTKControl::ResolvePaintManager() const { return nullptr; }
CQTKImageManager* CQTKControl::ResolveImageManager() const { return nullptr; }
int CQTKControl::ResolveStyle() const { return 0; }
CString CQTKControl::ResolveShortcutText() const { return CString(); }
CString CQTKControl::ResolveKeyboardTip() const { return CString(); }
BOOL CQTKControl::IsCustomizeMode() const { return 0; }
CQTKCommandBars* CQTKControl::GetCommandBars() const { return nullptr; }
void CQTKControl::RedrawInParent(BOOL bAnimate) {}
void CQTKControl::MarkParentForRelayout() {}
void CQTKControl::AssignCaption(LPCWSTR lpszCaption) {}
void CQTKControl::SetCaptionFromResource(UINT nID) {}
void CQTKControl::AssignCommandId(int nId) {}
void CQTKControl::SetPrompt(LPCWSTR lpszPrompt) {}
void CQTKControl::SetDefaultItem(BOOL bDefaultItem) {}
void CQTKControl::ApplyVisibility(BOOL bVisible) {}
void CQTKControl::SetHiddenCommand(BOOL bHidden) {}
LRESULT CQTKControl::NotifyOwner(UINT nCode) { return 0; }
LRESULT CQTKControl::NotifyOwner(UINT nCode, NMHDR* pNMHDR) { return 0; }
LRESULT CQTKControl::NotifyOwnerWindow(CWnd* pOwner, UINT nCode, NMHDR* pNMHDR) { return 0; }
void CQTKControl::NotifyExecute(CWnd* pOwner) {}
BOOL CQTKControl::IsCursorOverControl() const { return 0; }
BOOL CQTKControl::ShowCustomizeResizeCursor(CPoint point) { return 0; }
void CQTKControl::DrawResizeTrackRect(CDC* pDC, CRect rc) {}
HRESULT CQTKControl::GetAccessibleParent(IDispatch** ppdispParent) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleChildCount(long* pcountChildren) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleName(VARIANT varChild, BSTR* pszName) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleDescription(VARIANT varChild, BSTR* pszDescription) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleState(VARIANT varChild, VARIANT* pvarState) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) { return E_NOTIMPL; }
HRESULT CQTKControl::GetAccessibleDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) { return E_NOTIMPL; }
HRESULT CQTKControl::AccessibleDoDefaultAction(VARIANT varChild) { return E_NOTIMPL; }
HRESULT CQTKControl::AccessibleSelect(long flagsSelect, VARIANT varChild) { return E_NOTIMPL; }
HRESULT CQTKControl::AccessibleLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) { return E_NOTIMPL; }
HRESULT CQTKControl::AccessibleHitTest(long xLeft, long yTop, VARIANT* pvarChild) { return E_NOTIMPL; }
