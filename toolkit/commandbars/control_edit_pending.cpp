// Operations of the edit control and its windows that are not built yet: each answers "nothing
// done" so that the library links.
#include "toolkit/commandbars/command_bar_edit_ctrl.h"
#include "toolkit/commandbars/control_edit.h"

#include "toolkit/base/registrations.h"

// ---- The edit window: not built yet ----
IMPLEMENT_DYNAMIC(CQTKCommandBarEditCtrl, CEdit)
BEGIN_MESSAGE_MAP(CQTKCommandBarEditCtrl, CEdit)
END_MESSAGE_MAP()
CQTKCommandBarEditCtrl::CQTKCommandBarEditCtrl() {}
CQTKCommandBarEditCtrl::~CQTKCommandBarEditCtrl() {}
const RichEditInfo& CQTKCommandBarEditCtrl::GetRichEditInfo() { static RichEditInfo info; return info; }
BOOL CQTKCommandBarEditCtrl::ShowContextMenu(CQTKControl*, CPoint) { return FALSE; }
BOOL CQTKCommandBarEditCtrl::CreateEditWindow(DWORD, CWnd*) { return FALSE; }
BOOL CQTKCommandBarEditCtrl::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) { return CEdit::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo); }
BOOL CQTKCommandBarEditCtrl::OnCommand(WPARAM wParam, LPARAM lParam) { return CEdit::OnCommand(wParam, lParam); }
BOOL CQTKCommandBarEditCtrl::UpdateEditCommandUI(UINT) const { return FALSE; }
void CQTKCommandBarEditCtrl::ReadWindowText(CString& strTarget) const { strTarget.Empty(); }
void CQTKCommandBarEditCtrl::UpdateCharFormat() {}
void CQTKCommandBarEditCtrl::SetTextNoNotify(LPCWSTR) {}
BOOL CQTKCommandBarEditCtrl::QueryCharFormat(CHARFORMAT2W&) { return FALSE; }
LRESULT CQTKCommandBarEditCtrl::OnImeStartComposition(WPARAM, LPARAM) { return 0; }
LRESULT CQTKCommandBarEditCtrl::OnImeEndComposition(WPARAM, LPARAM) { return 0; }
void CQTKCommandBarEditCtrl::OnKillFocus(CWnd*) {}
void CQTKCommandBarEditCtrl::OnPaint() {}

IMPLEMENT_DYNAMIC(CQTKControlEditCtrl, CQTKCommandBarEditCtrl)
BEGIN_MESSAGE_MAP(CQTKControlEditCtrl, CQTKCommandBarEditCtrl)
END_MESSAGE_MAP()
CQTKControlEditCtrl::CQTKControlEditCtrl() {}
CQTKControlEditCtrl::~CQTKControlEditCtrl() {}
BOOL CQTKControlEditCtrl::QueryCharFormat(CHARFORMAT2W&) { return FALSE; }
void CQTKControlEditCtrl::OnSetFocus(CWnd*) {}
void CQTKControlEditCtrl::OnMouseMove(UINT, CPoint) {}
void CQTKControlEditCtrl::OnKillFocus(CWnd*) {}
void CQTKControlEditCtrl::OnDestroy() {}
void CQTKControlEditCtrl::OnLButtonDown(UINT, CPoint) {}
void CQTKControlEditCtrl::OnRButtonDown(UINT, CPoint) {}
LRESULT CQTKControlEditCtrl::OnContextMenuMessage(WPARAM, LPARAM) { return 0; }
void CQTKControlEditCtrl::OnKeyDown(UINT, UINT, UINT) {}
LRESULT CQTKControlEditCtrl::OnToolTipUseParent(WPARAM, LPARAM) { return 0; }
void CQTKControlEditCtrl::OnEditChange() {}
void CQTKControlEditCtrl::OnEnable(BOOL) {}

// ---- The combo box's edit window: built with the combo box ----
IMPLEMENT_DYNAMIC(CQTKControlComboBoxEditCtrl, CQTKCommandBarEditCtrl)
BEGIN_MESSAGE_MAP(CQTKControlComboBoxEditCtrl, CQTKCommandBarEditCtrl)
END_MESSAGE_MAP()
CQTKControlComboBoxEditCtrl::CQTKControlComboBoxEditCtrl() {}
CQTKControlComboBoxEditCtrl::~CQTKControlComboBoxEditCtrl() {}
BOOL CQTKControlComboBoxEditCtrl::QueryCharFormat(CHARFORMAT2W&) { return FALSE; }
void CQTKControlComboBoxEditCtrl::OnSetFocus(CWnd*) {}
void CQTKControlComboBoxEditCtrl::OnMouseMove(UINT, CPoint) {}
void CQTKControlComboBoxEditCtrl::OnKillFocus(CWnd*) {}
void CQTKControlComboBoxEditCtrl::OnDestroy() {}
void CQTKControlComboBoxEditCtrl::OnLButtonDown(UINT, CPoint) {}
void CQTKControlComboBoxEditCtrl::OnRButtonDown(UINT, CPoint) {}
LRESULT CQTKControlComboBoxEditCtrl::OnContextMenuMessage(WPARAM, LPARAM) { return 0; }
void CQTKControlComboBoxEditCtrl::OnKeyDown(UINT, UINT, UINT) {}
LRESULT CQTKControlComboBoxEditCtrl::OnToolTipUseParent(WPARAM, LPARAM) { return 0; }
void CQTKControlComboBoxEditCtrl::OnEditChange() {}
void CQTKControlComboBoxEditCtrl::OnEnable(BOOL) {}
LRESULT CQTKControlComboBoxEditCtrl::OnAutoCompleteShown(WPARAM, LPARAM) { return 0; }

// ---- The edit control: not built yet ----
QTK_IMPLEMENT_SERIAL(CQTKControlEdit, CQTKControl, QTK_SERIAL_SCHEMA)
CQTKControlEdit::CQTKControlEdit() { Type = qtkControlEdit; }
CQTKControlEdit::~CQTKControlEdit() {}
void CQTKControlEdit::OnEnabledChanged() {}
void CQTKControlEdit::SetFocused(BOOL) {}
BOOL CQTKControlEdit::IsFocused() const { return FALSE; }
void CQTKControlEdit::SetRect(CRect rc) { Rect = rc; }
BOOL CQTKControlEdit::IsCaptionVisible() const { return FALSE; }
BOOL CQTKControlEdit::IsEqual(CQTKControl* pOther) const { return CQTKControl::IsEqual(pOther); }
void CQTKControlEdit::SetHideFlags(DWORD dwFlags) { CQTKControl::SetHideFlags(dwFlags); }
void CQTKControlEdit::OnCalcDynamicSize(DWORD) {}
void CQTKControlEdit::DoPropExchange(CQTKPropExchange* pPX) { CQTKControl::DoPropExchange(pPX); }
void CQTKControlEdit::OnUnderlineActivate() {}
void CQTKControlEdit::OnThemeChanged() {}
void CQTKControlEdit::Copy(CQTKControl* pSource, BOOL bRecursive) { CQTKControl::Copy(pSource, bRecursive); }
void CQTKControlEdit::OnClick(BOOL, CPoint) {}
BOOL CQTKControlEdit::IsFocusable() const { return FALSE; }
BOOL CQTKControlEdit::OnHookKeyDown(UINT, LPARAM) { return 0; }
void CQTKControlEdit::SetParent(CQTKCommandBar* pParent) { CQTKControl::SetParent(pParent); }
void CQTKControlEdit::OnMouseMove(CPoint) {}
void CQTKControlEdit::OnMouseHover() {}
BOOL CQTKControlEdit::SetSelected(int nSelected) { return CQTKControl::SetSelected(nSelected); }
BOOL CQTKControlEdit::IsCustomizeResizeAllowed() const { return TRUE; }
int CQTKControlEdit::GetCustomizeMinWidth() const { return 10; }
void CQTKControlEdit::OnRemoved() { CQTKControl::OnRemoved(); }
void CQTKControlEdit::OnActionChanged(int nProperty) { CQTKControl::OnActionChanged(nProperty); }
void CQTKControlEdit::OnActionChanging(int nProperty) { CQTKControl::OnActionChanging(nProperty); }
CQTKControl* CQTKControlEdit::Clone(BOOL) { return new CQTKControlEdit; }
CQTKControlEditCtrl* CQTKControlEdit::CreateEditWindow() { return nullptr; }
void CQTKControlEdit::DrawEditIcon(CDC*, int, int, int) {}
void CQTKControlEdit::OnEditSetFocus(HWND) {}
void CQTKControlEdit::OnEditKillFocus() {}
void CQTKControlEdit::AdjustEditRect(CRect&) {}
void CQTKControlEdit::OnEditChanged() {}
void CQTKControlEdit::GetEditCharFormat(CHARFORMAT2W&) {}
void CQTKControlEdit::OnSpin(int, int) {}
CString CQTKControlEdit::GetEditText() { return CString(); }
void CQTKControlEdit::SetEditText(const CString&) {}
CString CQTKControlEdit::GetEditHint() const { return EditHint; }
void CQTKControlEdit::SetEditHint(const CString& strHint) { EditHint = strHint; }
CString CQTKControlEdit::CachedText() { return TextCache; }
void CQTKControlEdit::SetWindowTextIfChanged(const CString& strText) { TextCache = strText; }
BOOL CQTKControlEdit::IsShowingHint() const { return FALSE; }
void CQTKControlEdit::ShowEditWindow() {}
HWND CQTKControlEdit::GetEditHwnd() const { return nullptr; }
void CQTKControlEdit::SetReadOnly(BOOL bReadOnly) { ReadOnly = bReadOnly; }
void CQTKControlEdit::SetTextLimit(int nLimit) { TextLimit = nLimit; }
void CQTKControlEdit::SetEditStyle(DWORD dwStyle) { EditStyle = dwStyle; }
void CQTKControlEdit::SetShowSpinButtons(BOOL bShow) { ShowSpinButtons = bShow; }
void CQTKControlEdit::SetBuddyButtonId(int nId) { BuddyButtonId = nId; }
void CQTKControlEdit::SetEditIconId(int nId) { EditIconId = nId; }
void CQTKControlEdit::SetHasLabel(BOOL bHasLabel) { HasLabel = bHasLabel; }
CRect CQTKControlEdit::BuddyButtonRect() const { return CRect(0, 0, 0, 0); }
CRect CQTKControlEdit::SpinButtonsRect() const { return CRect(0, 0, 0, 0); }
void CQTKControlEdit::TrackSpinButtons(CPoint) {}
void CQTKControlEdit::TrackBuddyButton() {}
void CQTKControlEdit::SetShellAutoCompleteFlags(int nFlags) { ShellAutoCompleteFlags = nFlags; }
BOOL CQTKControlEdit::EnableNumericFilter(BOOL bOn) { NumericFilter = bOn; return FALSE; }
int CQTKControlEdit::ForwardEditKey(CWnd*, UINT) { return qtkEditKeyToWindow; }
BOOL CQTKControlEdit::ClipboardHoldsDigitsOnly(HWND) { return FALSE; }
int CQTKControlEdit::ComputeSpinValue(const CString&, int, int) { return 0; }
void CQTKControlEdit::SetComCtlVersionSeamForTests(DWORD (*)()) {}
void CQTKControlEdit::SetSpinClockForTests(DWORD (*)()) {}
BOOL CQTKControlEdit::HasSubclassFunctions() { return FALSE; }
LRESULT CALLBACK CQTKControlEdit::NumericFilterProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) { return DefWindowProcW(hWnd, uMsg, wParam, lParam); }
void CQTKControlEdit::BindSubclassFunctions() {}
void CQTKControlEdit::InstallNumericFilter(BOOL) {}
BOOL CQTKControlEdit::HasWindow() const { return FALSE; }
void CQTKControlEdit::AttachAutoComplete() {}
void CQTKControlEdit::ApplySelectedPart(int) {}
