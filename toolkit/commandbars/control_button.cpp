#include "toolkit/commandbars/control_button.h"

#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/target_reference.h"

QTK_IMPLEMENT_SERIAL(CQTKControlButton, CQTKControl, QTK_SERIAL_SCHEMA)

CQTKControlButton::CQTKControlButton()
{
    Type = qtkControlButton;
}

void CQTKControlButton::Copy(CQTKControl* pSource, BOOL bRecursive)
{
    CQTKControl::Copy(pSource, bRecursive);
    if (CQTKControlButton* button = DYNAMIC_DOWNCAST(CQTKControlButton, pSource))
        StyleEx = button->StyleEx;
}

void CQTKControlButton::OnClick(BOOL bKeyboard, CPoint pt)
{
    if (!ResolveEnabled())
        return;
    if (IsCustomizeMode()) {
        // The popup that closes and the selection tell owners that may remove this control.
        CQTKTargetReference keep(this);
        if (Parent)
            Parent->SetPopupIndex(-1, FALSE);
        if (Parent)
            Parent->SetSelected(-1, 0);
        CustomizeStartDrag(pt);
        return;
    }
    if (bKeyboard) {
        Execute();
        return;
    }
    // A menu item runs on the release (OnLButtonUp), so that a press that slides onto another
    // item and lets go there chooses that one.
    if (Parent && Parent->GetType() == qtkBarTypePopup && ExecuteOnPressInterval <= 0)
        return;
    TrackClick(Rect);
}

void CQTKControlButton::OnLButtonUp(CPoint)
{
    if (!Parent || !ResolveEnabled())
        return;
    if (Parent->GetType() == qtkBarTypePopup || Parent->GetPosition() == qtkBarPopup)
        Execute();
}

CQTKControl* CQTKControlButton::Clone(BOOL bRecursive)
{
    CQTKControlButton* copy = new CQTKControlButton;
    copy->Copy(this, bRecursive);
    return copy;
}
