// Edit fields on bars in the flat look: the field, its spin buttons and its buddy button.
#include "toolkit/themes/officexp_theme.h"

#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/themes/edit_field_parts.h"

CSize CQTKCommandBarsOfficeXPTheme::DrawControlEdit(CDC* pDC, CQTKControlEdit* pEdit, BOOL bDraw)
{
    const CSize size = CQTKPaintManager::DrawControlEdit(pDC, pEdit, bDraw);
    if (!bDraw)
        return size;
    const CRect field = QTKEditFieldRect(pEdit);
    const int selected = pEdit->GetSelected();
    DrawEditField(pDC, field, selected, pEdit->ResolveEnabled() != 0, GetControlEditBackColor(pEdit),
                  pEdit->SpinButtonsRect(), selected ? pEdit->GetPressed() : 0);
    QTKDrawEditBuddyButton(this, pDC, pEdit);
    return CSize(0, 0);
}
