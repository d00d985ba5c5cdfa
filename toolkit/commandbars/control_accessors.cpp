// The simple property accessors of controls that every theme and layout reads: texts that fall
// back to the linked action, state changes that redraw or re-lay out the parent bar, visibility
// by hide flags, and the icon id of a control.
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/target_reference.h"

CString CQTKControl::GetCaption() const
{
    if (!CustomCaption.IsEmpty())
        return CustomCaption;
    if (!Caption.IsEmpty())
        return Caption;
    if (Action) {
        CString caption = Action->GetCaption();
        return caption.IsEmpty() ? Action->GetTooltip() : caption;
    }
    return CString();
}

CString CQTKControl::GetDescription() const
{
    if (!DescriptionText.IsEmpty())
        return DescriptionText;
    return Action ? Action->GetDescription() : CString();
}

CString CQTKControl::GetTooltip() const
{
    if (!TooltipText.IsEmpty())
        return TooltipText;
    return Action ? Action->GetTooltip() : CString();
}

void CQTKControl::SetBeginGroup(BOOL bBeginGroup)
{
    if (BeginGroup == bBeginGroup)
        return;
    BeginGroup = bBeginGroup;
    MarkParentForRelayout();
}

void CQTKControl::SetWidth(int nWidth)
{
    if (Width == nWidth)
        return;
    Width = nWidth;
    MarkParentForRelayout();
}

void CQTKControl::SetHeight(int nHeight)
{
    if (Height == nHeight)
        return;
    Height = nHeight;
    MarkParentForRelayout();
}

void CQTKControl::SetEnabled(int nEnabled)
{
    if (Enabled == nEnabled)
        return;
    Enabled = nEnabled;
    // A control that hosts a window of the application enables it at once, and the window's
    // owner may take the control or its bar away there.
    CQTKTargetReference keep(this);
    CQTKTargetReference keepBar(Parent);
    OnEnabledChanged();
    RedrawInParent();
}

void CQTKControl::SetChecked(int nChecked)
{
    if (Checked == nChecked)
        return;
    Checked = nChecked;
    RedrawInParent();
}

void CQTKControl::SetRect(CRect rc)
{
    Rect = rc;
}

void CQTKControl::SetParent(CQTKCommandBar* pParent)
{
    Parent = pParent;
}

BOOL CQTKControl::IsVisible(DWORD dwSkipFlags) const
{
    if (Action && !Action->IsVisible())
        return FALSE;
    return (HideFlags & ~dwSkipFlags) == 0;
}

int CQTKControl::GetIconId() const
{
    if (CustomIconId != 0)
        return CustomIconId;
    if (IconId > 0)
        return IconId;
    if (Action)
        return Action->GetIconId() > 0 ? Action->GetIconId() : Action->GetId();
    return Id;
}

BOOL CQTKControl::IsCustomizeDropAvail(CQTKCommandBar* pCommandBar, CPoint point, DROPEFFECT& dropEffect)
{
    return IsCustomizeDragOverAvail(pCommandBar, point, dropEffect);
}
