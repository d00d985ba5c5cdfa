// Edit fields on bars: how much room the label and icon of an edit take, and the label and icon
// drawn beside the field. The field itself is drawn by each theme; the text in it by the edit's
// own window.
#include "toolkit/themes/paint_manager.h"

#include <algorithm>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/themes/draw_support.h"
#include "toolkit/themes/edit_field_parts.h"

namespace
{
// Shorthands for the DPI-scaled offsets below: X scales horizontally, Y vertically.
int X(int value)
{
    return DpiScaleHorizontal(value);
}

int Y(int value)
{
    return DpiScaleVertical(value);
}

// pControl must not be null; a control with no parent bar counts as not being in a popup.
bool InPopupBar(CQTKControl* pControl)
{
    CQTKCommandBar* bar = pControl->GetParent();
    return bar && bar->GetType() == qtkBarTypePopup;
}

// The control's own icon shows beside the field: always in popups when it has one, elsewhere
// only with the icon styles.
CQTKImageManagerIcon* FieldIcon(CQTKControl* pControl, int cx)
{
    if (!InPopupBar(pControl)) {
        const int style = pControl->ResolveStyle();
        if (style != qtkButtonIcon && style != qtkButtonIconAndCaption)
            return nullptr;
    }
    // In a popup the image is requested with size 0; elsewhere it is requested with the width
    // asked for.
    return pControl->GetImage(InPopupBar(pControl) ? 0 : cx);
}
}  // namespace

// Runs in two passes. The measuring pass (bDraw FALSE) returns the size and stores LabelWidth. The
// drawing pass then places the icon and label by that stored width, so measuring must come first.
// In popups the drawing is handed entirely to DrawControlPopupParent.
CSize CQTKPaintManager::DrawControlEdit(CDC* pDC, CQTKControlEdit* pEdit, BOOL bDraw)
{
    CQTKCommandBar* bar = pEdit->GetParent();
    const bool popup = InPopupBar(pEdit);
    if (bDraw && popup) {
        DrawControlPopupParent(pDC, pEdit, TRUE);
        return CSize(0, 0);
    }

    const CSize iconRequest = ControlIconSize(pEdit);
    // Popup edits never get a field icon here, in either pass.
    CQTKImageManagerIcon* icon = popup ? nullptr : FieldIcon(pEdit, iconRequest.cx);

    if (bDraw) {
        const CRect rc = pEdit->GetRect();
        int left = rc.left;
        if (icon) {
            const CSize fitted =
                FitControlIconSize(icon, iconRequest.cx, iconRequest.cy, pEdit, rc.Height(), rc.Height());
            // The icon is centred vertically, X(3) in from the left: for a height of 22 and a
            // fitted height of 16, it sits 3 below the top.
            const CPoint pt(rc.left + X(3), rc.top + (rc.Height() - fitted.cy) / 2);
            DrawImage(pDC, pt, fitted, icon, FALSE, FALSE, TRUE, FALSE, FALSE, TRUE);
            // Skips the icon plus a gap on each side: a 16-wide icon with X(3) = 3 moves the label
            // 22 to the right.
            left += fitted.cx + 2 * X(3);
        }
        if (pEdit->IsCaptionVisible() && !pEdit->GetCaption().IsEmpty()) {
            QTKFontScope regular(pDC, m_fntRegularFont.GetFont());
            pDC->SetTextColor(GetRectangleTextColor(FALSE, FALSE, pEdit->ResolveEnabled(), FALSE, FALSE,
                                                    bar ? bar->GetType() : qtkBarTypeNormal,
                                                    bar ? bar->GetPosition() : qtkBarTop));
            // The label ends at rc.left + LabelWidth, which is where QTKEditFieldRect starts the
            // field.
            CRect rcLabel(left, rc.top, rc.left + pEdit->LabelWidth, rc.bottom);
            DrawControlCaption(pDC, pEdit, rcLabel, TRUE, FALSE, FALSE, FALSE);
        }
        return CSize(0, 0);
    }

    int fieldHeight;
    {
        QTKFontScope iconFont(pDC, &m_fntIconFont);
        fieldHeight = m_nControlHeight;
        // With no fixed control height, the height is the larger of Y(20) and a space's height in
        // the icon font plus Y(7). A 15-high space gives 22.
        if (fieldHeight == 0)
            fieldHeight = (std::max)(Y(20), (int)pDC->GetTextExtent(CString(L" ")).cy + Y(7));
    }
    int labelWidth = 0;
    {
        QTKFontScope regular(pDC, m_fntRegularFont.GetFont());
        const BOOL hasLabel = pEdit->IsCaptionVisible() && !pEdit->GetCaption().IsEmpty();
        if (hasLabel) {
            const CSize space = pDC->GetTextExtent(CString(L" "));
            // The label's regular font may be taller than the icon font, so without a fixed height
            // it can raise the field height.
            if (m_nControlHeight == 0)
                fieldHeight = (std::max)(fieldHeight, (int)space.cy + Y(7));
            labelWidth = pDC->GetTextExtent(RemoveAmpersands(pEdit->GetCaption())).cx + X(5);
        }
    }

    if (popup) {
        const int gripper = GetPopupBarGripperWidth(bar);
        // In a popup the label offset also covers the gripper and the popup text gap.
        pEdit->LabelWidth = gripper + m_nPopupTextGap + labelWidth;
        return CSize(gripper + pEdit->Width, fieldHeight);
    }
    int offset = labelWidth;
    if (icon) {
        const CSize fitted = FitControlIconSize(icon, iconRequest.cx, iconRequest.cy, pEdit, fieldHeight, fieldHeight);
        offset += fitted.cx + 2 * X(3);
        // With an icon, the field is at least as tall as the bar's buttons.
        if (bar)
            fieldHeight = (std::max)(fieldHeight, (int)bar->GetButtonSize().cy);
    }
    // LayoutDirty is set only when the offset actually changes, so measuring again with the same
    // result leaves the layout untouched.
    if (pEdit->LabelWidth != offset) {
        pEdit->LabelWidth = offset;
        pEdit->LayoutDirty = TRUE;
    }
    return CSize(pEdit->Width, fieldHeight);
}

// Correct only after a measuring pass has set LabelWidth.
CRect QTKEditFieldRect(CQTKControlEdit* pEdit)
{
    CRect rc = pEdit->GetRect();
    rc.left += pEdit->LabelWidth;
    return rc;
}

void QTKDrawEditBuddyButton(CQTKPaintManager* pPaintManager, CDC* pDC, CQTKControlEdit* pEdit)
{
    // A BuddyButtonId of zero or below means there is no buddy button.
    if (pEdit->BuddyButtonId <= 0)
        return;
    const CRect rc = pEdit->BuddyButtonRect();
    const BOOL enabled = pEdit->ResolveEnabled() != 0;
    // Selected and pressed hold an edit part, so the button is hot or pressed only when that part
    // is the buddy.
    const BOOL hot = pEdit->GetSelected() == qtkEditPartBuddy;
    pPaintManager->DrawRectangle(pDC, rc, hot, pEdit->GetPressed() == qtkEditPartBuddy, enabled, FALSE, FALSE,
                                 qtkBarTypeNormal, qtkBarTop);
    CQTKImageManager* images = pEdit->ResolveImageManager();
    CQTKImageManagerIcon* icon = images ? images->GetImage(pEdit->BuddyButtonId, 16) : nullptr;
    // When there is no image manager or no image, only the rectangle is drawn.
    if (!icon)
        return;
    const CSize fitted = pPaintManager->FitControlIconSize(icon, 16, 16, pEdit, rc.Width(), rc.Height());
    const CPoint pt(rc.left + (rc.Width() - fitted.cx) / 2, rc.top + (rc.Height() - fitted.cy) / 2);
    pPaintManager->DrawImage(pDC, pt, fitted, icon, enabled && hot, FALSE, enabled, FALSE, FALSE, TRUE);
}
