// The edit window of an editable combo box: the edit control's routing, except that the combo's
// own list closes on a right click and when the shell's suggestions show, and that the focus
// reaches the combo only after the window has taken it.
#include "toolkit/commandbars/command_bar_edit_ctrl.h"

#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/tooltip_context.h"

IMPLEMENT_DYNAMIC(CQTKControlComboBoxEditCtrl, CQTKCommandBarEditCtrl)

BEGIN_MESSAGE_MAP(CQTKControlComboBoxEditCtrl, CQTKCommandBarEditCtrl)
    ON_WM_SETFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_CONTEXTMENU, OnContextMenuMessage)
    ON_WM_KEYDOWN()
    ON_MESSAGE(QTK_WM_TOOLTIP_USEPARENT, OnToolTipUseParent)
    ON_CONTROL_REFLECT(EN_CHANGE, OnEditChange)
    ON_WM_ENABLE()
    ON_MESSAGE(QTK_WM_AUTOCOMPLETE_SHOWN, OnAutoCompleteShown)
END_MESSAGE_MAP()

CQTKControlComboBoxEditCtrl::CQTKControlComboBoxEditCtrl() = default;
CQTKControlComboBoxEditCtrl::~CQTKControlComboBoxEditCtrl() = default;

BOOL CQTKControlComboBoxEditCtrl::QueryCharFormat(CHARFORMAT2W& cf)
{
    if (!Owner)
        return FALSE;
    Owner->GetEditCharFormat(cf);
    return TRUE;
}

void CQTKControlComboBoxEditCtrl::OnSetFocus(CWnd* pOldWnd)
{
    if (Owner && Owner->IsCustomizeMode())
        return;
    CQTKCommandBarEditCtrl::OnSetFocus(pOldWnd);
    // The combo's focus notices may make the owner remove it, which deletes this window object.
    CQTKTargetReference holdOwner(Owner);
    if (Owner)
        Owner->OnEditSetFocus(pOldWnd ? pOldWnd->m_hWnd : nullptr);
    if (m_hWnd)
        SelectAllAfterFocus();
}

void CQTKControlComboBoxEditCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CQTKCommandBarEditCtrl::OnKillFocus(pNewWnd);
    if (Owner)
        Owner->OnEditKillFocus();
}

void CQTKControlComboBoxEditCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    ForwardMouseMoveToBar(Owner ? Owner->GetParent() : nullptr, nFlags, point);
}

void CQTKControlComboBoxEditCtrl::OnDestroy()
{
    if (Owner)
        KeepTextOnDestroy(Owner->TextCache, Owner->TextDirty);
    CQTKCommandBarEditCtrl::OnDestroy();
}

void CQTKControlComboBoxEditCtrl::OnLButtonDown(UINT, CPoint)
{
    if (Owner && Owner->IsCustomizeMode()) {
        if (Owner->CQTKControl::IsCustomizeMovable())
            Owner->OnClick(FALSE, CPoint(0, 0));
        return;
    }
    Default();
}

void CQTKControlComboBoxEditCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    CQTKCommandBar* bar = Owner ? Owner->GetParent() : nullptr;
    if (Owner && Owner->IsCustomizeMode()) {
        if (bar && bar->m_hWnd) {
            MapWindowPoints(bar, &point, 1);
            bar->SendMessage(WM_RBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
        }
        return;
    }
    if (Owner) {
        // The list that closes and the focus notice may make the owner remove the combo, which
        // deletes this window object.
        CQTKTargetReference holdOwner(Owner);
        Owner->CloseList();
        if (Owner)
            Owner->SetFocused(TRUE);
        if (!m_hWnd || !Owner || ShowContextMenu(Owner, point))
            return;
    }
    Default();
}

LRESULT CQTKControlComboBoxEditCtrl::OnContextMenuMessage(WPARAM, LPARAM)
{
    return 0;
}

void CQTKControlComboBoxEditCtrl::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar == VK_RETURN && Owner && ::GetFocus() == m_hWnd) {
        Owner->Execute();
        return;
    }
    Default();
}

LRESULT CQTKControlComboBoxEditCtrl::OnToolTipUseParent(WPARAM, LPARAM)
{
    return 1;
}

void CQTKControlComboBoxEditCtrl::OnEditChange()
{
    if (!Owner)
        return;
    // The change notice may make the owner remove the combo, which deletes this window object.
    CQTKTargetReference holdOwner(Owner);
    Owner->TextDirty = TRUE;
    if (::GetFocus() == m_hWnd && !SuppressChange && !Owner->ProgrammaticChange)
        Owner->OnEditChanged();
    if (!m_hWnd)
        return;
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    UpdateCharFormat();
}

void CQTKControlComboBoxEditCtrl::OnEnable(BOOL)
{
    Default();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CQTKControlComboBoxEditCtrl::OnAutoCompleteShown(WPARAM, LPARAM)
{
    if (Owner)
        Owner->CloseList();
    return 0;
}
