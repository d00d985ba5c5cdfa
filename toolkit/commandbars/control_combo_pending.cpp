// Operations of the combo box, its drop-down list and the shell auto-complete that are not built
// yet: each answers "nothing done" so that the library links.
#include "toolkit/commandbars/control_combo_auto_complete.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_combo_list.h"

#include "toolkit/base/registrations.h"

// ---- Not built yet: the combo box ----
QTK_IMPLEMENT_SERIAL(CQTKControlComboBox, CQTKControlPopup, QTK_SERIAL_SCHEMA)
CQTKControlComboBox::CQTKControlComboBox(CQTKCommandBars*) { Type = qtkControlComboBox; }
CQTKControlComboBox::~CQTKControlComboBox() = default;
void CQTKControlComboBox::OnEnabledChanged() {}
void CQTKControlComboBox::SetFocused(BOOL bFocused) { Focused = bFocused; }
BOOL CQTKControlComboBox::IsFocused() const { return Focused; }
void CQTKControlComboBox::SetRect(CRect rc) { Rect = rc; }
BOOL CQTKControlComboBox::IsCaptionVisible() const { return FALSE; }
BOOL CQTKControlComboBox::IsEqual(CQTKControl* pOther) const { return CQTKControlPopup::IsEqual(pOther); }
void CQTKControlComboBox::SetHideFlags(DWORD dwFlags) { HideFlags = dwFlags; }
void CQTKControlComboBox::Execute() { CQTKControlPopup::Execute(); }
void CQTKControlComboBox::OnCalcDynamicSize(DWORD) {}
void CQTKControlComboBox::DoPropExchange(CQTKPropExchange* pPX) { CQTKControlPopup::DoPropExchange(pPX); }
void CQTKControlComboBox::OnThemeChanged() {}
void CQTKControlComboBox::Copy(CQTKControl* pSource, BOOL bRecursive) { CQTKControlPopup::Copy(pSource, bRecursive); }
void CQTKControlComboBox::OnClick(BOOL bKeyboard, CPoint pt) { CQTKControlPopup::OnClick(bKeyboard, pt); }
BOOL CQTKControlComboBox::IsFocusable() const { return TRUE; }
BOOL CQTKControlComboBox::OnHookKeyDown(UINT, LPARAM) { return 0; }
BOOL CQTKControlComboBox::OnHookMouseWheel(UINT, short, int, int) { return FALSE; }
void CQTKControlComboBox::SetParent(CQTKCommandBar* pParent) { CQTKControlPopup::SetParent(pParent); }
BOOL CQTKControlComboBox::SetPopupOpen(BOOL bOpen) { return CQTKControlPopup::SetPopupOpen(bOpen); }
void CQTKControlComboBox::OnMouseMove(CPoint point) { CQTKControlPopup::OnMouseMove(point); }
BOOL CQTKControlComboBox::SetSelected(int nSelected) { return CQTKControlPopup::SetSelected(nSelected); }
BOOL CQTKControlComboBox::IsCustomizeResizeAllowed() const { return TRUE; }
int CQTKControlComboBox::GetCustomizeMinWidth() const { return 5 + LabelWidth + DropDownButtonWidth; }
void CQTKControlComboBox::OnRemoved() { CQTKControlPopup::OnRemoved(); }
void CQTKControlComboBox::OnActionChanged(int nProperty) { CQTKControlPopup::OnActionChanged(nProperty); }
void CQTKControlComboBox::OnActionChanging(int nProperty) { CQTKControlPopup::OnActionChanging(nProperty); }
CQTKControl* CQTKControlComboBox::Clone(BOOL bRecursive) { return CQTKControlPopup::Clone(bRecursive); }
CString CQTKControlComboBox::GetListText() { return CString(); }
void CQTKControlComboBox::GetEditCharFormat(CHARFORMAT2W& cf) { ::ZeroMemory(&cf, sizeof(cf)); cf.cbSize = sizeof(cf); }
void CQTKControlComboBox::DrawComboText(CDC*, CRect) {}
CString CQTKControlComboBox::GetText() { return GetListText(); }
void CQTKControlComboBox::OnEditChanged() {}
void CQTKControlComboBox::OnSelChanged() {}
CQTKControlComboBoxEditCtrl* CQTKControlComboBox::CreateEditWindow() { return nullptr; }
void CQTKControlComboBox::OnEditSetFocus(HWND) {}
void CQTKControlComboBox::OnEditKillFocus() {}
void CQTKControlComboBox::AdjustEditRect(CRect&) {}
void CQTKControlComboBox::DrawListItem(LPDRAWITEMSTRUCT) {}
void CQTKControlComboBox::MeasureListItem(LPMEASUREITEMSTRUCT) {}
void CQTKControlComboBox::SetEditable(BOOL bEditable) { DropDown = bEditable; }
int CQTKControlComboBox::GetCurSel() const { return CurrentSelection; }
void CQTKControlComboBox::SetCurSel(int nIndex) { CurrentSelection = nIndex; }
void CQTKControlComboBox::SyncListSelection() {}
CQTKControlComboBoxPopupBar* CQTKControlComboBox::GetComboPopup() const { return nullptr; }
void CQTKControlComboBox::CloseList() {}
CString CQTKControlComboBox::GetEditText() { return TextCache; }
void CQTKControlComboBox::SetEditText(const CString& strText) { TextCache = strText; }
CString CQTKControlComboBox::GetEditHint() const { return EditHint; }
void CQTKControlComboBox::SetEditHint(LPCWSTR lpszHint) { EditHint = lpszHint; }
CString CQTKControlComboBox::CachedText() { return TextCache; }
void CQTKControlComboBox::SetWindowTextIfChanged(const CString& strText) { TextCache = strText; }
void CQTKControlComboBox::ShowEditWindow() {}
void CQTKControlComboBox::SetShellAutoCompleteFlags(int nFlags) { ShellAutoCompleteFlags = nFlags; }
BOOL CQTKControlComboBox::IsShowingHint() { return FALSE; }
void CQTKControlComboBox::SetLabelWidth(int nWidth) { LabelWidth = nWidth; }
void CQTKControlComboBox::SetDropDownButtonWidth(int nWidth) { DropDownButtonWidth = nWidth; }
CRect CQTKControlComboBox::GetDropDownButtonRect() const { return CRect(Rect.right - DropDownButtonWidth, Rect.top, Rect.right, Rect.bottom); }
void CQTKControlComboBox::EnsureEditWindowObject() {}
void CQTKControlComboBox::DeleteEditWindowObject() {}
BOOL CQTKControlComboBox::IsImeComposing() const { return FALSE; }

// ---- Not built yet: the combo popup bar and the list ----
QTK_IMPLEMENT_SERIAL(CQTKControlComboBoxPopupBar, CQTKPopupBar, QTK_SERIAL_SCHEMA)
CQTKControlComboBoxPopupBar::CQTKControlComboBoxPopupBar() {}
int CQTKControlComboBoxPopupBar::OnHookKeyDown(UINT nChar, LPARAM lParam) { return CQTKPopupBar::OnHookKeyDown(nChar, lParam); }
int CQTKControlComboBoxPopupBar::GetCurSel() const { return -1; }
int CQTKControlComboBoxPopupBar::FindString(int, LPCWSTR) const { return -1; }
int CQTKControlComboBoxPopupBar::FindStringExact(int, LPCWSTR) const { return -1; }
int CQTKControlComboBoxPopupBar::SetTopIndex(int) { return -1; }
void CQTKControlComboBoxPopupBar::SetCurSel(int) {}
void CQTKControlComboBoxPopupBar::GetLBText(int, CString&) const {}
BOOL CQTKControlComboBoxPopupBar::OnListKey(CQTKControlComboBox*, UINT, LPARAM) { return FALSE; }
int CQTKControlComboBoxPopupBar::GetCount() const { return -1; }
CQTKControlComboBox* CQTKControlComboBoxPopupBar::GetComboBox() const { return nullptr; }
void CQTKControlComboBoxPopupBar::AfterListKey(CQTKControlComboBox*, int) {}

QTK_IMPLEMENT_SERIAL(CQTKControlComboBoxList, CQTKControlComboBoxPopupBar, QTK_SERIAL_SCHEMA)
BEGIN_MESSAGE_MAP(CQTKControlComboBoxList, CQTKControlComboBoxPopupBar)
END_MESSAGE_MAP()
CQTKControlComboBoxList::CQTKControlComboBoxList() { Position = qtkBarListBox; }
CQTKControlComboBoxList::~CQTKControlComboBoxList() = default;
BOOL CQTKControlComboBoxList::CreatePopupWindow() { return FALSE; }
BOOL CQTKControlComboBoxList::SetTrackingMode(int nMode, BOOL bSelectFirst, BOOL bKeyboard) { return CQTKControlComboBoxPopupBar::SetTrackingMode(nMode, bSelectFirst, bKeyboard); }
BOOL CQTKControlComboBoxList::Popup(CQTKControl*, BOOL) { return FALSE; }
void CQTKControlComboBoxList::DrawCommandBar(CDC*, CRect) {}
int CQTKControlComboBoxList::OnHookKeyDown(UINT nChar, LPARAM lParam) { return CQTKControlComboBoxPopupBar::OnHookKeyDown(nChar, lParam); }
int CQTKControlComboBoxList::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) { return CQTKControlComboBoxPopupBar::OnHookMessage(hWnd, nMessage, wParam, lParam, lResult); }
void CQTKControlComboBoxList::DoPropExchange(CQTKPropExchange* pPX) { CQTKControlComboBoxPopupBar::DoPropExchange(pPX); }
void CQTKControlComboBoxList::Copy(CQTKCommandBar* pSource, BOOL bRecursive) { CQTKControlComboBoxPopupBar::Copy(pSource, bRecursive); }
CQTKCommandBar* CQTKControlComboBoxList::Clone(BOOL bRecursive) { return CQTKControlComboBoxPopupBar::Clone(bRecursive); }
int CQTKControlComboBoxList::GetCurSel() const { return -1; }
int CQTKControlComboBoxList::FindString(int, LPCWSTR) const { return -1; }
int CQTKControlComboBoxList::FindStringExact(int, LPCWSTR) const { return -1; }
int CQTKControlComboBoxList::SetTopIndex(int) { return -1; }
void CQTKControlComboBoxList::SetCurSel(int) {}
void CQTKControlComboBoxList::GetLBText(int, CString&) const {}
BOOL CQTKControlComboBoxList::OnListKey(CQTKControlComboBox*, UINT, LPARAM) { return FALSE; }
BOOL CQTKControlComboBoxList::CreateListWindow() { return FALSE; }
void CQTKControlComboBoxList::DrawListItem(LPDRAWITEMSTRUCT) {}
void CQTKControlComboBoxList::MeasureListItem(LPMEASUREITEMSTRUCT) {}
int CQTKControlComboBoxList::AddString(LPCWSTR) { return -1; }
int CQTKControlComboBoxList::GetListCount() const { return -1; }
void CQTKControlComboBoxList::ResetContent() {}
int CQTKControlComboBoxList::CalcListHeight(int) const { return 0; }
void CQTKControlComboBoxList::OnMouseMove(UINT, CPoint) {}
void CQTKControlComboBoxList::OnLButtonUp(UINT, CPoint) {}
void CQTKControlComboBoxList::OnLButtonDown(UINT, CPoint) {}
BOOL CQTKControlComboBoxList::OnEraseBkgnd(CDC*) { return FALSE; }
void CQTKControlComboBoxList::OnPaint() {}
void CQTKControlComboBoxList::OnNcPaint() {}
LRESULT CQTKControlComboBoxList::OnNcCreateMessage(WPARAM, LPARAM) { return TRUE; }
LRESULT CQTKControlComboBoxList::OnMouseActivateMessage(WPARAM, LPARAM) { return MA_NOACTIVATE; }
void CQTKControlComboBoxList::OnTimer(UINT_PTR) {}
BOOL CQTKControlComboBoxList::OnSetCursor(CWnd*, UINT, UINT) { return FALSE; }
BOOL CQTKControlComboBoxList::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) { return CQTKControlComboBoxPopupBar::OnChildNotify(message, wParam, lParam, pResult); }
BOOL CQTKControlComboBoxList::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) { return CQTKControlComboBoxPopupBar::OnWndMsg(message, wParam, lParam, pResult); }

// ---- Not built yet: shell auto-complete ----
CQTKControlComboBoxAutoCompleteWnd::CQTKControlComboBoxAutoCompleteWnd() = default;
CQTKControlComboBoxAutoCompleteWnd::~CQTKControlComboBoxAutoCompleteWnd() = default;
HRESULT CQTKControlComboBoxAutoCompleteWnd::Attach(HWND, DWORD) { return E_FAIL; }
void CQTKControlComboBoxAutoCompleteWnd::SetActive(BOOL) {}
void CQTKControlComboBoxAutoCompleteWnd::HideSuggestions() {}
BOOL CQTKControlComboBoxAutoCompleteWnd::TranslateKey(UINT, LPARAM) { return FALSE; }
int CQTKControlComboBoxAutoCompleteWnd::OnHookMessage(HWND, UINT, WPARAM&, LPARAM&, LRESULT&) { return 0; }
CQTKControlComboBoxAutoCompleteWnd* CQTKControlComboBoxAutoCompleteWnd::ActiveWindow() { return nullptr; }
HHOOK CQTKControlComboBoxAutoCompleteWnd::ActiveHook() { return nullptr; }
const wchar_t* CQTKControlComboBoxAutoCompleteWnd::SuggestionWindowClass() { return L"Auto-Suggest Dropdown"; }
LRESULT CALLBACK CQTKControlComboBoxAutoCompleteWnd::CallWndProc(int nCode, WPARAM wParam, LPARAM lParam) { return ::CallNextHookEx(nullptr, nCode, wParam, lParam); }
void CQTKControlComboBoxAutoCompleteWnd::OnWindowPosChanged(HWND, const WINDOWPOS*) {}
void CQTKControlComboBoxAutoCompleteWnd::ForgetSuggestions() {}
