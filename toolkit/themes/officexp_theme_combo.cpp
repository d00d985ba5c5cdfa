// The flat look's combo-box field, drawn over the base's icon and label.
#include "toolkit/themes/officexp_theme.h"

#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_combo_box.h"

// Measuring goes straight to the base. Drawing lets the base paint first, then draws the flat
// field from the end of the label to the right edge, over what the base drew. The field uses the
// drop-down width, selection, enabled and open states, edit back colour and the bar's position,
// which is top when there is no parent bar. The combo text goes into the rectangle the field
// returns, and drawing reports an empty size.
CSize CQTKCommandBarsOfficeXPTheme::DrawControlComboBox(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bDraw)
{
    if (!bDraw)
        return CQTKPaintManager::DrawControlComboBox(pDC, pComboBox, bDraw);
    CQTKPaintManager::DrawControlComboBox(pDC, pComboBox, TRUE);
    CRect field = pComboBox->GetRect();
    field.left += pComboBox->GetLabelWidth();
    CQTKCommandBar* bar = pComboBox->GetParent();
    const CRect text = DrawComboBoxField(pDC, field, pComboBox->GetDropDownButtonWidth(), pComboBox->GetSelected(),
                                         pComboBox->ResolveEnabled() ? TRUE : FALSE, pComboBox->IsPopupOpen(),
                                         GetControlEditBackColor(pComboBox), bar ? bar->GetPosition() : qtkBarTop);
    pComboBox->DrawComboText(pDC, text);
    return CSize(0, 0);
}
