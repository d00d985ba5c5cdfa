// The classic look's combo-box field: a sunken field with a raised drop-down button.
#include "toolkit/themes/office2000_theme.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_combo_box.h"

CSize CQTKCommandBarsOffice2000Theme::DrawControlComboBox(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bDraw)
{
    // Measuring is left wholly to the base.
    if (!bDraw)
        return CQTKPaintManager::DrawControlComboBox(pDC, pComboBox, bDraw);
    HGDIOBJ oldFont = ::SelectObject(pDC->m_hDC, m_fntIconFont.GetSafeHandle());
    // The base draws first with the icon font selected, and this method paints over its output;
    // the old font is put back before returning.
    CQTKPaintManager::DrawControlComboBox(pDC, pComboBox, TRUE);

    const BOOL enabled = pComboBox->ResolveEnabled() ? TRUE : FALSE;
    const int selected = pComboBox->GetSelected();
    CRect field = pComboBox->GetRect();
    // The field starts after the label, and the button takes the rightmost drop-down-button width
    // of it.
    field.left += pComboBox->GetLabelWidth();
    const CRect button(field.right - pComboBox->GetDropDownButtonWidth(), field.top, field.right, field.bottom);
    if (enabled) {
        CRect inner = field;
        inner.DeflateRect(1, 1);
        pDC->FillSolidRect(inner, GetControlEditBackColor(pComboBox));
    }
    // The text starts 3 pixels into the field, is inset 1 at top and bottom, and may run 1 pixel
    // into the button.
    pComboBox->DrawComboText(pDC, CRect(field.left + DpiScaleHorizontal(3), field.top + DpiScaleVertical(1),
                                        button.left + DpiScaleHorizontal(1), field.bottom - DpiScaleVertical(1)));
    DrawControlComboBoxButton(pDC, button, enabled, selected != 0, pComboBox->IsPopupOpen());
    // The frame comes last, over the fill, text and button; the raw selected value is passed, so a
    // disabled combo can still choose its ring colour.
    DrawControlEditFrame(pDC, field, enabled, selected);
    ::SelectObject(pDC->m_hDC, oldFont);
    return CSize(0, 0);
}
