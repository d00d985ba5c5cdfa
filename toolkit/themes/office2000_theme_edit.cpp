// The classic look of edit fields on bars: a sunken field while the edit is hot, and raised or
// sunken spin buttons.
#include "toolkit/themes/office2000_theme.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/themes/edit_field_parts.h"

namespace
{
enum : int {
    kWindow = 5,
    kFace = 15,
    kShadow = 16,
    kGrayText = 17,
    kButtonText = 18,
};
}  // namespace

CSize CQTKCommandBarsOffice2000Theme::DrawControlEdit(CDC* pDC, CQTKControlEdit* pEdit, BOOL bDraw)
{
    // The base call does the measuring, and its size is returned unchanged when not drawing; when
    // drawing, this method paints over the base output and returns zero.
    const CSize size = CQTKPaintManager::DrawControlEdit(pDC, pEdit, bDraw);
    if (!bDraw)
        return size;
    const CRect field = QTKEditFieldRect(pEdit);
    const BOOL enabled = pEdit->ResolveEnabled() != 0;
    const int selected = pEdit->GetSelected();
    if (enabled) {
        CRect inner = field;
        inner.DeflateRect(1, 1);
        pDC->FillSolidRect(inner, GetControlEditBackColor(pEdit));
    }
    // An enabled edit passes a plain flag, a disabled one its raw selected value, from which
    // DrawControlEditFrame picks its ring colour for values 2 and 3.
    DrawControlEditFrame(pDC, field, enabled, enabled ? (selected != 0) : selected);
    if (pEdit->ShowSpinButtons)
        DrawControlEditSpin(pDC, pEdit);
    QTKDrawEditBuddyButton(this, pDC, pEdit);
    return CSize(0, 0);
}

void CQTKCommandBarsOffice2000Theme::DrawControlEditSpin(CDC* pDC, CQTKControlEdit* pEdit)
{
    const CRect spin = pEdit->SpinButtonsRect();
    // An empty spin area draws nothing.
    if (spin.IsRectEmpty())
        return;
    // The spin area splits at its midpoint: top 10 and bottom 31 give a middle of 20, so the up
    // half runs 10 to 20 and the down half 20 to 31, each then inset one pixel.
    const int middle = (spin.top + spin.bottom) / 2;
    CRect up(spin.left, spin.top, spin.right, middle);
    CRect down(spin.left, middle, spin.right, spin.bottom);
    up.DeflateRect(DpiScaleHorizontal(1), DpiScaleVertical(1));
    down.DeflateRect(DpiScaleHorizontal(1), DpiScaleVertical(1));
    const BOOL enabled = pEdit->ResolveEnabled() != 0;
    // Only a hot, enabled edit draws button faces, each raised unless it is the pressed part,
    // which is sunken; an idle enabled edit gets one framed rectangle; a disabled edit shows only
    // the arrows, in the gray text colour.
    if (enabled && pEdit->GetSelected()) {
        pDC->FillSolidRect(spin, LookupColor(kFace));
        const int pressed = pEdit->GetPressed();
        if (pressed == qtkEditPartSpinUp)
            Draw3dRectByIndex(pDC, up, kShadow, kWindow);
        else
            Draw3dRectByIndex(pDC, up, kWindow, kShadow);
        if (pressed == qtkEditPartSpinDown)
            Draw3dRectByIndex(pDC, down, kShadow, kWindow);
        else
            Draw3dRectByIndex(pDC, down, kWindow, kShadow);
    } else if (enabled) {
        CRect inner = spin;
        inner.DeflateRect(1, 1);
        RectangleByIndex(pDC, inner, kWindow, kFace);
    }
    const COLORREF arrow = LookupColor(enabled ? kButtonText : kGrayText);
    const CRect upBox = CenteredSymbolBox(CRect(up.left, up.top, up.right, up.bottom + 1), DpiScaleHorizontal(12),
                                          DpiScaleVertical(12));
    const CRect downBox = CenteredSymbolBox(down, DpiScaleHorizontal(12), DpiScaleVertical(12));
    PaintSymbol(pDC, 76, upBox, arrow);
    PaintSymbol(pDC, 77, downBox, arrow);
}
