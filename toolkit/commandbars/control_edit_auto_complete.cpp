// Shell auto-complete of the edit control: the object lives while the flags are set and a
// window exists, and follows the focus of the box.
#include "toolkit/commandbars/control_combo_auto_complete.h"
#include "toolkit/commandbars/command_bar_edit_ctrl.h"
#include "toolkit/commandbars/control_edit.h"

void CQTKControlEdit::AttachAutoComplete()
{
    if (!HasWindow() || ShellAutoCompleteFlags == 0)
        return;
    AutoCompleteWnd = new CQTKControlComboBoxAutoCompleteWnd;
    if (FAILED(AutoCompleteWnd->Attach(EditWindow->m_hWnd, (DWORD)ShellAutoCompleteFlags)))
        DeleteAutoComplete();
}

void CQTKControlEdit::DeleteAutoComplete()
{
    delete AutoCompleteWnd;
    AutoCompleteWnd = nullptr;
}

void CQTKControlEdit::SetAutoCompleteActive(BOOL bActive)
{
    if (AutoCompleteWnd)
        AutoCompleteWnd->SetActive(bActive);
}

BOOL CQTKControlEdit::AutoCompleteTakesKey(UINT nChar)
{
    return AutoCompleteWnd && AutoCompleteWnd->TranslateKey(nChar, 0);
}
