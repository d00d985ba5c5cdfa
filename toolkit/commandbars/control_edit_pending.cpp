// Operations of the edit control and its windows that are not built yet: each answers "nothing
// done" so that the library links.
#include "toolkit/commandbars/command_bar_edit_ctrl.h"
#include "toolkit/commandbars/control_edit.h"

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

// ---- Shell auto-complete of the edit control: needs the combo box's auto-complete window ----
void CQTKControlEdit::AttachAutoComplete() {}
void CQTKControlEdit::DeleteAutoComplete() { AutoCompleteWnd = nullptr; }
void CQTKControlEdit::SetAutoCompleteActive(BOOL) {}
BOOL CQTKControlEdit::AutoCompleteTakesKey(UINT) { return FALSE; }

// ---- Persistence of the edit control: comes with the persistence layer ----
void CQTKControlEdit::DoPropExchange(CQTKPropExchange* pPX) { CQTKControl::DoPropExchange(pPX); }
