// The flat, style-driven look's own combo-box and edit fields: field, drop-down button, spin
// buttons and arrows all take the ComboBox set's members for the control's state. The label and
// icon beside the field are the paint manager's; the text is the control's own.
//
// As in the rest of this look, colours are values: arrows go straight to PaintSymbol instead of
// through the colour-index lookup of DrawComboExpandMark.
#include "toolkit/themes/office2013_theme.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/themes/draw_support.h"
#include "toolkit/themes/edit_field_parts.h"

namespace
{
// COLORREF(-1) marks an unset colour. Fill and Frame draw nothing for it or for an empty
// rectangle, so a colour-set member left unset simply leaves that part unpainted.
const COLORREF kNone = COLORREF(-1);

// Offsets below are written in unscaled pixels and pass through these two helpers to follow the
// display's DPI.
int X(int value)
{
    return DpiScaleHorizontal(value);
}

int Y(int value)
{
    return DpiScaleVertical(value);
}

void Fill(CDC* pDC, const CRect& rc, COLORREF clr)
{
    if (clr != kNone && !rc.IsRectEmpty())
        pDC->FillSolidRect(rc, clr);
}

void Frame(CDC* pDC, const CRect& rc, COLORREF clr)
{
    if (clr != kNone && !rc.IsRectEmpty())
        pDC->Draw3dRect(rc, clr, clr);
}

// Whether the mouse is over a rectangle of the control's bar (bar client coordinates).
BOOL MouseOver(CQTKControl* pControl, const CRect& rc)
{
    // Without a parent bar that has a window the answer is FALSE. Otherwise the cursor is mapped
    // into the bar's client coordinates, so rc must be in those coordinates too.
    CQTKCommandBar* bar = pControl->GetParent();
    if (!bar || !bar->GetSafeHwnd())
        return FALSE;
    POINT pt = {0, 0};
    ::GetCursorPos(&pt);
    ::ScreenToClient(bar->GetSafeHwnd(), &pt);
    return rc.PtInRect(pt);
}
}  // namespace

// One row of five colours is chosen by the first state that matches, in the order disabled, list
// open, selected, normal. A disabled combo whose list is open therefore still takes the disabled
// colours.
CQTKCommandBarsOffice2013Theme::ComboLook CQTKCommandBarsOffice2013Theme::ComboLookOf(CQTKControlComboBox* pComboBox,
                                                                                     BOOL bCaptionColors)
{
    const CQTKColorSetStateComboBox& s = m_csComboBox;
    ComboLook look;
    if (!pComboBox->ResolveEnabled())
        look = {s.ComboBoxBackDisabled, s.ComboBoxBorderDisabled, s.DropDownBackDisabled, s.DropDownBorderDisabled,
                s.DropDownMarkerDisabled};
    else if (pComboBox->IsPopupOpen())
        look = {s.ComboBoxBackDropped, s.ComboBoxBorderDropped, s.DropDownBackDropped, s.DropDownBorderDropped,
                s.DropDownMarkerDropped};
    else if (pComboBox->GetSelected())
        look = {s.ComboBoxBackHighlight, s.ComboBoxBorderHighlight, s.DropDownBackHighlight,
                s.DropDownBorderHighlight, s.DropDownMarkerHighlight};
    else
        look = {s.ComboBoxBack, s.ComboBoxBorder, s.DropDownBack, s.DropDownBorder, s.DropDownMarker};
    // Only enabled combos in the frame caption are recoloured, and only while open or selected. In
    // the normal state neither branch matches, so the ComboBox set's colours stay.
    if (bCaptionColors && pComboBox->ResolveEnabled() && IsCaptionControl(pComboBox)) {
        // In the frame caption the border and button take the caption buttons' colours; the
        // field keeps its own fill.
        if (pComboBox->IsPopupOpen()) {
            look.fieldBorder = look.buttonBack = look.buttonBorder = m_clrCaptionButtonPressedBackgroundColor;
            look.arrow = m_clrActiveFontColor;
        } else if (pComboBox->GetSelected()) {
            look.fieldBorder = look.buttonBack = look.buttonBorder = m_clrCaptionButtonHotBackgroundColor;
            look.arrow = m_clrActiveFontColor;
        }
    }
    return look;
}

void CQTKCommandBarsOffice2013Theme::DrawComboBoxFieldOf(CDC* pDC, CQTKControlComboBox* pComboBox,
                                                         BOOL bCaptionColors)
{
    const ComboLook look = ComboLookOf(pComboBox, bCaptionColors);
    // The field is the control rectangle less the label width, so the paint manager's label is not
    // painted over.
    CRect field = pComboBox->GetRect();
    field.left += pComboBox->GetLabelWidth();
    RectangleByColor(pDC, field, look.fieldBorder, look.fieldBack);

    // The button is deflated by one pixel at top, bottom and right, and is GetDropDownButtonWidth
    // wide. For example, a rectangle 0..120 with a 16-pixel button gives a right edge of 119 and a
    // left edge of 103 when X(1) is 1.
    CRect button = pComboBox->GetRect();
    button.DeflateRect(0, Y(1), X(1), Y(1));
    button.left = button.right - pComboBox->GetDropDownButtonWidth();
    Fill(pDC, button, look.buttonBack);
    // The separating line is drawn only for an enabled combo whose button border is set.
    if (pComboBox->ResolveEnabled() && look.buttonBorder != kNone)
        DrawVerticalLine(pDC, button.left, button.top, button.bottom, look.buttonBorder);

    {
        // The icon font stays selected only inside this block. The text box runs from three pixels
        // into the field to one pixel past the button's left edge.
        QTKFontScope font(pDC, &m_fntIconFont);
        pComboBox->DrawComboText(pDC, CRect(field.left + X(3), field.top + Y(1), button.left + X(1),
                                            field.bottom - Y(1)));
    }
    CRect arrow = button;
    // The arrow's 12 by 12 box is centred on the button after a one-pixel shift to the right.
    arrow.OffsetRect(X(1), 0);
    PaintSymbol(pDC, 77, CenteredSymbolBox(arrow, X(12), Y(12)), look.arrow);
}

CSize CQTKCommandBarsOffice2013Theme::DrawControlComboBox(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bDraw)
{
    // The base call draws the label and icon and measures the control. The field is painted over
    // it only while drawing, with caption colours allowed, and the base size is returned
    // unchanged.
    const CSize size = CQTKPaintManager::DrawControlComboBox(pDC, pComboBox, bDraw);
    if (bDraw)
        DrawComboBoxFieldOf(pDC, pComboBox, TRUE);
    return size;
}

CSize CQTKCommandBarsOffice2013Theme::DrawControlEdit(CDC* pDC, CQTKControlEdit* pEdit, BOOL bDraw)
{
    // The saved DC state is restored on both returns, so font and colour changes made by the base
    // call and here do not leak to the caller.
    const int saved = pDC->SaveDC();
    const CSize size = CQTKPaintManager::DrawControlEdit(pDC, pEdit, bDraw);
    if (!bDraw) {
        pDC->RestoreDC(saved);
        return size;
    }
    const CQTKColorSetStateComboBox& s = m_csComboBox;
    const BOOL enabled = pEdit->ResolveEnabled() != 0;
    const int selected = pEdit->GetSelected();
    const int pressed = pEdit->GetPressed();
    const COLORREF back = GetControlEditBackColor(pEdit);
    const CRect spin = pEdit->SpinButtonsRect();
    const BOOL hasSpin = !spin.IsRectEmpty();

    CRect field = QTKEditFieldRect(pEdit);
    COLORREF border;
    if (enabled) {
        // The enabled fill leaves one pixel for the frame on the left, top and right. With spin
        // buttons it stops 18 pixels short of the right edge, and the spin halves are filled
        // separately.
        Fill(pDC, CRect(field.left + X(1), field.top + Y(1), field.right - (hasSpin ? X(18) : X(1)), field.bottom),
             back);
        // A selected edit takes the highlight border even while pressed.
        border = selected ? s.ComboBoxBorderHighlight : (pressed ? s.ComboBoxBorderDropped : s.ComboBoxBorder);
    } else {
        // A disabled edit moves its left edge in by one pixel and fills and frames the whole
        // remaining field.
        field.left += X(1);
        Fill(pDC, field, back);
        // Of the selected values, only 2 and 3 keep the highlight border on a disabled edit.
        border = selected == 2 || selected == 3 ? s.ComboBoxBorderHighlight : s.ComboBoxBorderDisabled;
    }
    Frame(pDC, field, border);

    if (hasSpin) {
        // The spin rectangle is split at its vertical midpoint. For example, top 2 and bottom 20
        // give a middle of 11, so the up half is 2..11 and the down half is 11..20.
        const int middle = (spin.top + spin.bottom) / 2;
        CRect up(spin.left, spin.top, spin.right, middle);
        CRect down(spin.left, middle, spin.right, spin.bottom);
        // These disabled colours remain in effect for both arrows when the edit is disabled.
        COLORREF upArrow = s.DropDownMarkerDisabled, downArrow = s.DropDownMarkerDisabled;
        if (enabled) {
            // A pressed part takes the dropped colour before a selected part takes the highlight
            // colour. Any other part takes the field's back colour, so it blends into the field.
            auto fillOf = [&](int part) {
                if (pressed == part)
                    return COLORREF(s.DropDownBackDropped);
                return selected == part ? COLORREF(s.DropDownBackHighlight) : back;
            };
            auto arrowOf = [&](int part) {
                if (pressed == part)
                    return COLORREF(s.DropDownMarkerDropped);
                return selected == part ? COLORREF(s.DropDownMarkerHighlight) : COLORREF(s.DropDownMarker);
            };
            Fill(pDC, up, fillOf(qtkEditPartSpinUp));
            Fill(pDC, down, fillOf(qtkEditPartSpinDown));
            // The divider lines show only while the cursor is over the spin rectangle and the
            // dropped border colour is set.
            if (MouseOver(pEdit, spin) && s.DropDownBorderDropped != kNone) {
                DrawVerticalLine(pDC, spin.left, spin.top, spin.bottom, s.DropDownBorderDropped);
                DrawHorizontalLine(pDC, spin.left, middle, spin.right, s.DropDownBorderDropped);
            }
            upArrow = arrowOf(qtkEditPartSpinUp);
            downArrow = arrowOf(qtkEditPartSpinDown);
        } else {
            Fill(pDC, up, back);
            Fill(pDC, down, back);
        }
        // Each arrow box is shifted one pixel right before its 12 by 12 symbol box is centred.
        up.OffsetRect(X(1), 0);
        down.OffsetRect(X(1), 0);
        PaintSymbol(pDC, 76, CenteredSymbolBox(up, X(12), Y(12)), upArrow);
        PaintSymbol(pDC, 77, CenteredSymbolBox(down, X(12), Y(12)), downArrow);
    }
    // The buddy button is drawn before RestoreDC, under the same DC state.
    QTKDrawEditBuddyButton(this, pDC, pEdit);
    pDC->RestoreDC(saved);
    // After drawing the answer is a zero size; the base call's size is returned only when
    // measuring.
    return CSize(0, 0);
}
