// The classic look of whole bars: their face and edges, grippers, separators, borders, the
// special buttons of floating bars, the icon column of popups and toolbar split buttons.
#include "toolkit/themes/office2000_theme.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"

namespace
{
enum : int {
    kFace = 15,
    kShadow = 16,
    kHighlight3d = 20,
    kDarkShadow = 21,
};

// Returns the bar's client rectangle, or an empty rectangle at the origin when the bar is null or
// has no window yet, so callers can size against it without checking first.
CRect ClientRectOf(CQTKCommandBar* pBar)
{
    CRect rc(0, 0, 0, 0);
    if (pBar && pBar->GetSafeHwnd())
        ::GetClientRect(pBar->GetSafeHwnd(), &rc);
    return rc;
}

// X and Y scale a pixel count to the current DPI, horizontally and vertically, so the offsets
// below are given at unscaled size.
int X(int value)
{
    return DpiScaleHorizontal(value);
}

int Y(int value)
{
    return DpiScaleVertical(value);
}
}  // namespace

// Fills the whole client area with the face colour, then adds edges: floating and popup bars get a
// double frame (outer face and dark shadow, inner highlight and shadow one pixel in), docked bars
// one raised edge unless the bar is flat, when only the fill remains.
void CQTKCommandBarsOffice2000Theme::FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar)
{
    CRect rc = ClientRectOf(pBar);
    pDC->FillSolidRect(rc, LookupColor(kFace));
    const int position = pBar->GetPosition();
    if (position == qtkBarFloating || position == qtkBarPopup) {
        Draw3dRectByIndex(pDC, rc, kFace, kDarkShadow);
        rc.DeflateRect(1, 1);
        Draw3dRectByIndex(pDC, rc, kHighlight3d, kShadow);
    } else if (!IsFlatCommandBar(pBar)) {
        Draw3dRectByIndex(pDC, rc, kHighlight3d, kShadow);
    }
}

CRect CQTKCommandBarsOffice2000Theme::GetCommandBarBorders(CQTKCommandBar* pBar)
{
    // Popup bars keep a fixed scaled border of 3 on every side, which leaves room for their double
    // frame; every other bar type uses the base borders.
    if (pBar && pBar->GetType() == qtkBarTypePopup)
        return CRect(X(3), Y(3), X(3), Y(3));
    return CQTKPaintManager::GetCommandBarBorders(pBar);
}

CSize CQTKCommandBarsOffice2000Theme::DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw)
{
    // Dialog bars always take the side gripper, whatever their position.
    if (pBar->IsDialogBar())
        return DrawCommandBarSideGripper(pDC, pBar, bDraw);
    const CRect client = ClientRectOf(pBar);
    switch (pBar->GetPosition()) {
    // Horizontal docking draws a raised strip from x 3 to 6, inset 3 at top and bottom, and
    // reserves 6 pixels of width; with bDraw FALSE or no DC only the size is returned.
    case qtkBarTop:
    case qtkBarBottom:
        if (bDraw && pDC)
            Draw3dRectByIndex(pDC, CRect(X(3), Y(3), X(6), client.bottom - Y(3)), kHighlight3d, kShadow);
        return CSize(X(6), 0);
    // Vertical docking turns the strip across the bar, from y 3 to 6, and reserves 8 pixels of
    // height.
    case qtkBarLeft:
    case qtkBarRight:
        if (bDraw && pDC)
            Draw3dRectByIndex(pDC, CRect(X(3), Y(3), client.right - X(3), Y(6)), kHighlight3d, kShadow);
        return CSize(0, Y(8));
    case qtkBarFloating:
        return CQTKPaintManager::DrawCommandBarGripper(pDC, pBar, bDraw);
    // Any other position reserves no gripper space.
    default:
        return CSize(0, 0);
    }
}

CSize CQTKCommandBarsOffice2000Theme::DrawCommandBarSideGripper(CDC* pDC, CQTKCommandBar* /*pBar*/, BOOL bDraw)
{
    // Height follows the popup row height plus 4 but never goes below 22: a row height of 16 gives
    // 20, raised to 22, while 24 gives 28.
    int height = m_nPopupRowHeight + Y(4);
    if (height < Y(22))
        height = Y(22);
    if (bDraw && pDC)
        Draw3dRectByIndex(pDC, CRect(X(3), Y(3), X(6), height), kHighlight3d, kShadow);
    return CSize(X(6), height);
}

CSize CQTKCommandBarsOffice2000Theme::DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl,
                                                              BOOL bDraw)
{
    // When only measuring, popups reserve 8 pixels and other bars 6, in both directions.
    const BOOL popup = pBar->GetType() == qtkBarTypePopup;
    if (!bDraw)
        return popup ? CSize(X(8), Y(8)) : CSize(X(6), Y(6));
    // Every line is a sunken two-pixel edge.
    auto line = [&](const CRect& rc) { Draw3dRectByIndex(pDC, rc, kShadow, kHighlight3d); };
    const CRect rc = pControl->GetRect();
    const CRect row = pControl->RowRect;
    // Wrap marks a control that begins a new row, so its line runs along the row instead of beside
    // the control.
    const BOOL startsRow = pControl->Wrap;
    const int position = pBar->GetPosition();
    if (popup) {
        if (startsRow)
            line(CRect(rc.left - X(5), row.top + Y(3), rc.left - X(3), row.bottom - Y(3)));
        else
            line(CRect(rc.left + X(11), rc.top - Y(5), rc.right - X(11), rc.top - Y(3)));
    } else if (position == qtkBarLeft || position == qtkBarRight) {
        if (startsRow)
            line(CRect(row.right + X(2), row.top + Y(4), row.right + X(4), row.bottom));
        else
            line(CRect(row.left, rc.top - Y(4), row.right, rc.top - Y(2)));
    } else {
        if (startsRow)
            line(CRect(row.left + X(4), row.top - Y(4), row.right, row.top - Y(2)));
        else
            line(CRect(rc.left - X(4), row.top, rc.left - X(2), row.bottom));
    }
    // Drawing returns zero size; only the measuring call reports space.
    return CSize(0, 0);
}

void CQTKCommandBarsOffice2000Theme::AdjustExcludeRect(CRect& rc, CQTKControl* pControl, BOOL bVertical)
{
    CQTKCommandBar* bar = pControl->GetParent();
    // Controls without a parent bar, and combo boxes, keep the rectangle unchanged.
    if (!bar || pControl->GetType() == qtkControlComboBox)
        return;
    // In popups the rectangle shrinks one pixel at each side; on other bars it grows one pixel at
    // each end along the bar, vertically for vertical bars and horizontally otherwise.
    if (bar->GetType() == qtkBarTypePopup) {
        rc.left += X(1);
        rc.right -= X(1);
    } else if (bVertical) {
        rc.top -= Y(1);
        rc.bottom += Y(1);
    } else {
        rc.left -= X(1);
        rc.right += X(1);
    }
}

CSize CQTKCommandBarsOffice2000Theme::DrawSpecialControl(CDC* pDC, int nKind, CQTKControl* pControl,
                                                         CQTKCommandBar* pBar, BOOL bDraw, LPVOID lpParam)
{
    // The hide and floating-expand buttons get a face-coloured background while pressed or hot,
    // and the expand button also while its popup is open; the base call then draws over it and
    // does all the measuring.
    if (bDraw && (nKind == SpecialHideButton || nKind == SpecialFloatingExpandButton)) {
        const BOOL active = pControl->GetPressed() || pControl->GetSelected() ||
                            (nKind == SpecialFloatingExpandButton && pControl->IsPopupOpen());
        if (active)
            pDC->FillSolidRect(pControl->GetRect(), LookupColor(kFace));
    }
    return CQTKPaintManager::DrawSpecialControl(pDC, nKind, pControl, pBar, bDraw, lpParam);
}

CSize CQTKCommandBarsOffice2000Theme::GetPopupIconColumnSize(CQTKCommandBar* pBar)
{
    // Without a bar a 16 by 16 icon is assumed. Width is the larger of row height and icon width,
    // plus 4; height is the larger of row height and icon height plus 6. Row height 22 with a 16
    // by 16 icon gives 26 by 22.
    const CSize icon = pBar ? pBar->GetIconSize() : CSize(16, 16);
    const int width = Y(4) + (m_nPopupRowHeight > icon.cx ? m_nPopupRowHeight : icon.cx);
    const int height = m_nPopupRowHeight > icon.cy + Y(6) ? m_nPopupRowHeight : icon.cy + Y(6);
    return CSize(width, height);
}

void CQTKCommandBarsOffice2000Theme::DrawSplitButtonFrame(CDC* pDC, CQTKControl* pControl, CRect rc)
{
    CQTKCommandBar* bar = pControl->GetParent();
    // A control without a parent bar is drawn as if on a top-docked bar.
    const int position = bar ? bar->GetPosition() : qtkBarTop;
    const int selected = pControl->GetSelected();
    const int pressed = pControl->GetPressed();
    const BOOL popuped = pControl->IsPopupOpen();
    const int enabled = pControl->ResolveEnabled();
    const BOOL checked = pControl->ResolveChecked();
    // The command part looks hot while the popup is open too; the drop part gets a face only when
    // the control is enabled and hot, pressed or open.
    const BOOL selectedOrOpen = selected || popuped;
    const BOOL active = (selected || pressed || popuped) && enabled;
    CRect command = rc, drop = rc;
    // With the caption below the icon, the drop part is a strip as thick as
    // GetSplitDropDownHeight: on the left when the text orientation is 1, otherwise along the
    // bottom, and this layout draws no arrow here.
    if (pControl->ResolveStyle() == qtkButtonIconAndCaptionBelow) {
        const int dropHeight = GetSplitDropDownHeight();
        if (GetControlTextOrientation(pControl) == 1) {
            command.left += dropHeight;
            drop.right = drop.left + dropHeight;
        } else {
            command.bottom -= dropHeight;
            drop.top = drop.bottom - dropHeight;
        }
        DrawRectangle(pDC, command, selectedOrOpen, pressed, enabled, checked, FALSE, qtkBarTypeNormal, position);
        if (active)
            DrawRectangle(pDC, drop, selected, FALSE, enabled, FALSE, popuped, qtkBarTypeNormal, position);
        return;
    }
    // Side by side, the command part ends 12 pixels short of the right edge and the drop part is
    // the rightmost m_nSplitDropDownWidth pixels.
    command.right -= X(12);
    drop.left = drop.right - m_nSplitDropDownWidth;
    DrawRectangle(pDC, command, selectedOrOpen, pressed, enabled, checked, FALSE, qtkBarTypeNormal, position);
    if (active)
        DrawRectangle(pDC, drop, selected, FALSE, enabled, FALSE, popuped, qtkBarTypeNormal, position);
    // The enabled value 4 disables the command part only; the arrow then shows disabled too.
    DrawDropDownGlyph(pDC, pControl, CPoint(rc.right - m_nSplitDropDownWidth / 2, rc.CenterPoint().y), selected,
                      popuped, enabled != 0 && enabled != 4, FALSE);
}

void CQTKCommandBarsOffice2000Theme::DrawControlEditFrame(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected)
{
    // The inner ring lies one pixel inside the field's outer edge.
    CRect inner = rc;
    inner.DeflateRect(1, 1);
    // An enabled field gets a sunken outer edge only while selected, and its inner ring is always
    // painted in the face colour.
    if (bEnabled) {
        if (bSelected)
            Draw3dRectByIndex(pDC, rc, kShadow, kHighlight3d);
        Draw3dRectByIndex(pDC, inner, kFace, kFace);
        return;
    }
    // When disabled, bSelected carries more than a flag: values 2 and 3 give a shadow-coloured
    // inner ring, any other value the highlight colour.
    const int frame = (bSelected == 2 || bSelected == 3) ? kShadow : kHighlight3d;
    Draw3dRectByIndex(pDC, inner, frame, frame);
}

void CQTKCommandBarsOffice2000Theme::DrawControlComboBoxButton(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected,
                                                               BOOL bDropped)
{
    // The button is inset 1 pixel on the left, 2 on the right and 2 at top and bottom from the
    // rectangle it is given.
    rc.left += X(1);
    rc.right -= X(2);
    rc.top += Y(2);
    rc.bottom -= Y(2);
    CRect content = rc;
    // A disabled button gets no face or edge, only the arrow. A dropped one is sunken and its
    // arrow moves one pixel right and down; a hot one is raised; an idle one gets a flat highlight
    // frame.
    if (bEnabled) {
        pDC->FillSolidRect(rc, LookupColor(kFace));
        if (bDropped) {
            Draw3dRectByIndex(pDC, rc, kShadow, kHighlight3d);
            content.OffsetRect(X(1), Y(1));
        } else if (bSelected) {
            Draw3dRectByIndex(pDC, rc, kHighlight3d, kShadow);
        } else {
            Draw3dRectByIndex(pDC, rc, kHighlight3d, kHighlight3d);
        }
    }
    DrawComboExpandMark(pDC, content, 18);
}
