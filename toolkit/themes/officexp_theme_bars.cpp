// The flat look of whole bars: their face and frames, the join between a menu and the item that
// opened it, grippers, separators, tear-off strips, resize grips, the icon column of menus,
// toolbar split buttons and the fields of combo boxes and edits.
#include "toolkit/themes/officexp_theme.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/popup_bar.h"

namespace
{
// These are colour indexes for LookupColor, RectangleByIndex and LineByIndex, each named by the
// role it plays in this file.
enum : int {
    kWindow = 5,
    kFace = 15,
    kToolbarFace = 30,
    kHotFill = 31,
    kHotBorder = 32,
    kPressedFill = 33,
    kGripper = 38,
    kSeparator = 39,
    kDisabled = 40,
    kMenuFace = 41,
    kExpandedColumn = 42,
    kMenuFrame = 43,
    kSelectedText = 45,
    kText = 46,
    kHighlightText = 47,
    kFieldFrame = 53,
    kFloatingFrame = 61,
};

// A null bar, or one without a window, yields an empty rectangle, so drawing based on it covers
// nothing.
CRect ClientRectOf(CQTKCommandBar* pBar)
{
    CRect rc(0, 0, 0, 0);
    if (pBar && pBar->GetSafeHwnd())
        ::GetClientRect(pBar->GetSafeHwnd(), &rc);
    return rc;
}

int X(int value)
{
    return DpiScaleHorizontal(value);
}

int Y(int value)
{
    return DpiScaleVertical(value);
}

// This is true for the selected values 2 and 3. Disabled fields use it to keep the highlight
// border.
bool ByKeyboard(int nSelected)
{
    return nSelected == 2 || nSelected == 3;
}

// A frame of one pixel in a colour, drawn by value.
void Frame(CDC* pDC, const CRect& rc, COLORREF clr)
{
    // Unlike a frame that skips unset colours, this one draws for whatever value it is given.
    pDC->Draw3dRect(rc, clr, clr);
}
}  // namespace

// The hook starts null, so a popup bar answers for itself until a test sets it.
CQTKCommandBarsOfficeXPTheme::PopupBarQuery CQTKCommandBarsOfficeXPTheme::s_pfnPopupBarFacts = nullptr;

CQTKCommandBarsOfficeXPTheme::PopupBarFacts CQTKCommandBarsOfficeXPTheme::PopupBarFactsOf(CQTKCommandBar* pPopupBar)
{
    // The checks run in a fixed order: a null bar, then the test hook, then the runtime class.
    // Bars that are not popup bars answer with no owner and a single gripper.
    if (!pPopupBar)
        return PopupBarFacts{nullptr, FALSE};
    if (s_pfnPopupBarFacts)
        return s_pfnPopupBarFacts(pPopupBar);
    if (pPopupBar->IsKindOf(RUNTIME_CLASS(CQTKPopupBar))) {
        CQTKPopupBar* popup = static_cast<CQTKPopupBar*>(pPopupBar);
        return PopupBarFacts{popup->GetParentControl(), popup->DoubleGripper};
    }
    return PopupBarFacts{nullptr, FALSE};
}

// ---- Bar background ---------------------------------------------------------------------------

void CQTKCommandBarsOfficeXPTheme::FillFloatingFrame(CDC* pDC, const CRect& rcClient, COLORREF clrFace)
{
    // The outer frame sits on the client edge and the inner frame one pixel inside it. For client
    // 0,0,100,40 the inner rectangle is 1,1,99,39, and the corner pixels land at (2,2), (97,2),
    // (2,37) and (97,37).
    const COLORREF frame = LookupColor(kFloatingFrame);
    Frame(pDC, rcClient, frame);
    CRect inner = rcClient;
    inner.DeflateRect(1, 1);
    if (clrFace != COLORREF(-1))
        pDC->FillSolidRect(inner, clrFace);
    Frame(pDC, inner, frame);
    // One pixel inside each inner corner rounds the face.
    pDC->SetPixel(inner.left + 1, inner.top + 1, frame);
    pDC->SetPixel(inner.right - 2, inner.top + 1, frame);
    pDC->SetPixel(inner.left + 1, inner.bottom - 2, frame);
    pDC->SetPixel(inner.right - 2, inner.bottom - 2, frame);
}

CRect CQTKCommandBarsOfficeXPTheme::PopupJoinRect(const CRect& rcOwnerScreen, const CRect& rcPopupWindow,
                                                  CPoint ptClientOrigin)
{
    CRect join;
    // Rectangles that do not overlap give an empty join, which FillPopupBarFace then skips.
    if (!join.IntersectRect(&rcOwnerScreen, &rcPopupWindow))
        return CRect(0, 0, 0, 0);
    // For example, owner 100,50,180,73 and popup window 98,72,300,400 meet at 100,72,180,73. With
    // the client origin at (99,73) that becomes 1,-1,81,0. The width of 80 shrinks it to
    // 2,-1,80,0, and the height of 1 stays.
    join.OffsetRect(-ptClientOrigin.x, -ptClientOrigin.y);
    if (join.Width() > 1) {
        join.left += 1;
        join.right -= 1;
    }
    if (join.Height() > 1) {
        join.top += 1;
        join.bottom -= 1;
    }
    return join;
}

void CQTKCommandBarsOfficeXPTheme::FillPopupBarFace(CDC* pDC, CQTKCommandBar* pBar, int nJoinColor)
{
    // The menu's face and frame are drawn first, and the join is filled on top of them.
    RectangleByIndex(pDC, ClientRectOf(pBar), kMenuFrame, kMenuFace);
    CQTKControl* owner = PopupBarFactsOf(pBar).pOwner;
    CQTKCommandBar* ownerBar = owner ? owner->GetParent() : nullptr;
    // Nothing is opened when there is no owner, when the owner's bar has no window, or when the
    // owner's bar is itself a popup. A submenu therefore keeps a closed frame.
    if (!ownerBar || !ownerBar->GetSafeHwnd() || ownerBar->GetType() == qtkBarTypePopup)
        return;
    CRect ownerRect = owner->GetRect();
    ::MapWindowPoints(ownerBar->GetSafeHwnd(), HWND_DESKTOP, reinterpret_cast<POINT*>(&ownerRect), 2);
    CRect window;
    ::GetWindowRect(pBar->GetSafeHwnd(), &window);
    // The client origin in screen coordinates lets PopupJoinRect convert the join back to this
    // menu's client coordinates.
    POINT origin = {0, 0};
    ::ClientToScreen(pBar->GetSafeHwnd(), &origin);
    const CRect join = PopupJoinRect(ownerRect, window, CPoint(origin.x, origin.y));
    if (!join.IsRectEmpty())
        pDC->FillSolidRect(join, LookupColor(nJoinColor));
}

void CQTKCommandBarsOfficeXPTheme::FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar)
{
    const CRect client = ClientRectOf(pBar);
    switch (pBar->GetPosition()) {
    // The floating face is chosen in order: menu face for popups, plain face for flat bars,
    // toolbar face for any other bar.
    case qtkBarFloating: {
        int face = kToolbarFace;
        if (pBar->GetType() == qtkBarTypePopup)
            face = kMenuFace;
        else if (IsFlatCommandBar(pBar))
            face = kFace;
        FillFloatingFrame(pDC, client, LookupColor(face));
        return;
    }
    case qtkBarPopup:
        // A menu opened from a bar gets its frame opened in the toolbar face colour.
        FillPopupBarFace(pDC, pBar, kToolbarFace);
        return;
    default:
        break;
    }
    // Docked flat bars get a plain face with no frame. Other docked bars get the toolbar face
    // framed in the plain face, with a pixel set inside each corner.
    if (IsFlatCommandBar(pBar)) {
        pDC->FillSolidRect(client, LookupColor(kFace));
        return;
    }
    const COLORREF face = LookupColor(kFace);
    pDC->FillSolidRect(client, LookupColor(kToolbarFace));
    Frame(pDC, client, face);
    pDC->SetPixel(client.left + 1, client.top + 1, face);
    pDC->SetPixel(client.right - 2, client.top + 1, face);
    pDC->SetPixel(client.left + 1, client.bottom - 2, face);
    pDC->SetPixel(client.right - 2, client.bottom - 2, face);
}

void CQTKCommandBarsOfficeXPTheme::FillPopupIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded)
{
    // An expanded menu uses its own column colour; otherwise the column matches the toolbar face.
    pDC->FillSolidRect(x, y, cx, cy, LookupColor(bExpanded ? kExpandedColumn : kToolbarFace));
}

// ---- Grippers and separators ------------------------------------------------------------------

CSize CQTKCommandBarsOfficeXPTheme::DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw)
{
    // Dialog bars take the side gripper whatever their position.
    if (pBar->IsDialogBar())
        return DrawCommandBarSideGripper(pDC, pBar, bDraw);
    const CRect client = ClientRectOf(pBar);
    switch (pBar->GetPosition()) {
    case qtkBarPopup:
        // A menu reserves no gripper space. Its icon column is painted from one pixel left of the
        // left border, across the height between the top and bottom borders.
        if (bDraw && pDC && pBar->GetType() == qtkBarTypePopup) {
            const CRect borders = pBar->GetBorders();
            FillPopupIconColumn(pDC, borders.left - 1, borders.top, GetPopupBarGripperWidth(pBar),
                                client.Height() - borders.bottom - borders.top, FALSE);
        }
        return CSize(0, 0);
    case qtkBarTop:
    case qtkBarBottom:
        if (bDraw && pDC) {
            // Short horizontal lines are drawn every two pixels from five pixels below the top to
            // five above the bottom. At a height of 26, with Y leaving values unchanged, that
            // gives y = 5, 7, …, 19, which is 8 lines.
            for (int y = Y(5); y < client.Height() - Y(5); y += Y(2))
                LineByIndex(pDC, X(3), y, X(6), y, kGripper);
        }
        // Horizontal bars reserve gripper width and vertical bars reserve gripper height.
        return CSize(X(8), 0);
    case qtkBarLeft:
    case qtkBarRight:
        if (bDraw && pDC) {
            for (int x = X(5); x < client.Width() - X(5); x += X(2))
                LineByIndex(pDC, x, Y(3), x, Y(6), kGripper);
        }
        return CSize(0, Y(8));
    case qtkBarFloating: {
        // The base class draws the floating caption. Its height pushes the torn-off menu's icon
        // column down, plus one pixel and the top border.
        const CSize caption = CQTKPaintManager::DrawCommandBarGripper(pDC, pBar, bDraw);
        // A torn-off menu keeps its icon column below the caption.
        if (bDraw && pDC && pBar->GetType() == qtkBarTypePopup && pBar->HasGripper()) {
            const CRect borders = pBar->GetBorders();
            const int top = 1 + caption.cy + borders.top;
            FillPopupIconColumn(pDC, borders.left - 1, top, GetPopupBarGripperWidth(pBar),
                                client.Height() - borders.bottom - top, FALSE);
        }
        return caption;
    }
    default:
        return CSize(0, 0);
    }
}

CSize CQTKCommandBarsOfficeXPTheme::DrawCommandBarSideGripper(CDC* pDC, CQTKCommandBar* /*pBar*/, BOOL bDraw)
{
    // The gripper is the popup row height plus four, but at least 22. For example, a row height of
    // 20 gives 24, with lines drawn at y = 6..20 when scaling leaves values unchanged.
    int height = m_nPopupRowHeight + Y(4);
    if (height < Y(22))
        height = Y(22);
    if (bDraw && pDC) {
        for (int y = Y(6); y < height - Y(2); y += Y(2))
            LineByIndex(pDC, X(3), y, X(6), y, kGripper);
    }
    return CSize(X(6), height);
}

CSize CQTKCommandBarsOfficeXPTheme::DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl,
                                                            BOOL bDraw)
{
    const BOOL popup = pBar->GetType() == qtkBarTypePopup;
    if (!bDraw)
        return popup ? CSize(X(3), Y(3)) : CSize(X(6), Y(6));
    const CRect c = pControl->GetRect();
    const CRect row = pControl->RowRect;
    const BOOL wraps = pControl->Wrap;
    const int position = pBar->GetPosition();
    if (popup) {
        // In a menu, a wrapping control gets a vertical line two pixels to its left, one pixel
        // longer than its row at each end.
        if (wraps) {
            LineByIndex(pDC, c.left - X(2), row.top - Y(1), c.left - X(2), row.bottom + Y(1), kSeparator);
        } else {
            // The line starts right of the icon column.
            const int left = c.left + GetPopupBarGripperWidth(pBar) + m_nPopupTextGap - X(1);
            LineByIndex(pDC, left, c.top - Y(2), c.right + X(1), c.top - Y(2), kSeparator);
        }
    } else if (position == qtkBarLeft || position == qtkBarRight) {
        // On vertical bars a wrap draws a vertical line right of the row; otherwise a horizontal
        // line is drawn four pixels above the control.
        if (wraps)
            LineByIndex(pDC, row.right + X(2), row.top + Y(4), row.right + X(2), row.bottom, kSeparator);
        else
            LineByIndex(pDC, row.left, c.top - Y(4), row.right, c.top - Y(4), kSeparator);
    } else {
        // On horizontal bars a wrap draws a horizontal line above the row; otherwise a vertical
        // line is drawn four pixels left of the control.
        if (wraps)
            LineByIndex(pDC, row.left, row.top - Y(4), row.right, row.top - Y(4), kSeparator);
        else
            LineByIndex(pDC, c.left - X(4), row.top, c.left - X(4), row.bottom, kSeparator);
    }
    return CSize(0, 0);
}

void CQTKCommandBarsOfficeXPTheme::AdjustExcludeRect(CRect& rc, CQTKControl* pControl, BOOL bVertical)
{
    CQTKCommandBar* bar = pControl->GetParent();
    if (!bar)
        return;
    // Controls on a menu widen the exclude rectangle by one pixel on each side. Combo boxes stop
    // there, and every other control is then shrunk by one pixel on two opposite sides.
    if (bar->GetType() == qtkBarTypePopup) {
        rc.left -= X(1);
        rc.right += X(1);
    }
    if (pControl->GetType() == qtkControlComboBox)
        return;
    // Popups of such a bar open their submenus downward: they join at the top and bottom.
    if (bar->GetPosition() == qtkBarPopup && (bar->GetFlags() & 0x200000)) {
        rc.top += Y(1);
        rc.bottom -= Y(1);
    } else if (bVertical) {
        rc.left += X(1);
        rc.right -= X(1);
    } else {
        rc.top += Y(1);
        rc.bottom -= Y(1);
    }
}

// ---- Tear-off strip and resize grip -----------------------------------------------------------

CRect CQTKCommandBarsOfficeXPTheme::TearOffBandRect(const CRect& rc)
{
    // Counted from the menu's client corner, not from the gripper rectangle, which starts inside
    // the menu's borders: the strip then keeps one pixel of menu face to the frame on both sides
    // and ends above the menu's first row.
    return CRect(X(1), Y(1), rc.right + X(1), rc.Height() + Y(1));
}

CSize CQTKCommandBarsOfficeXPTheme::DrawTearOffGripper(CDC* pDC, CRect rc, BOOL bSelected, BOOL bDraw)
{
    if (bDraw) {
        CRect strip = TearOffBandRect(rc);
        // The band is filled with the menu face first. The deflated strip's lines are at most 32
        // pixels long: for a strip 100 wide, half is 50 − 10 = 40, which is capped at 16.
        pDC->FillSolidRect(strip, LookupColor(kMenuFace));
        strip.DeflateRect(X(1), Y(1));
        const int centre = (strip.left + strip.right) / 2;
        int half = strip.Width() / 2 - X(10);
        if (half > X(16))
            half = X(16);
        if (bSelected) {
            // The hot strip gets two selected-text lines and the plain strip three gripper lines,
            // each at a fixed height from the menu's client top.
            RectangleByIndex(pDC, strip, kHotBorder, kHotFill);
            for (int y : {4, 6})
                LineByIndex(pDC, centre - half, Y(y), centre + half, Y(y), kSelectedText);
        } else {
            pDC->FillSolidRect(strip, LookupColor(kToolbarFace));
            for (int y : {3, 5, 7})
                LineByIndex(pDC, centre - half, Y(y), centre + half, Y(y), kGripper);
        }
    }
    // The height of nine pixels is reported whether or not anything is drawn.
    return CSize(0, Y(9));
}

void CQTKCommandBarsOfficeXPTheme::DrawPopupResizeGripper(CDC* pDC, CRect rc, int nKind)
{
    pDC->FillSolidRect(rc, LookupColor(kToolbarFace));
    const int cx = X(2), cy = Y(2);
    // Each dot is a 2 by 2 gripper square over a window-colour square offset one pixel right and
    // down, which shows as a shadow.
    auto dot = [&](int x, int y) {
        pDC->FillSolidRect(x + X(1), y + Y(1), cx, cy, LookupColor(kWindow));
        pDC->FillSolidRect(x, y, cx, cy, LookupColor(kGripper));
    };
    // Kind 2 draws a row of dots centred along the top: x runs from centre − 8 below centre + 8 in
    // steps of 4, which is four dots. Any other kind draws three dots in the bottom-right corner.
    if (nKind == 2) {
        const int centre = (rc.left + rc.right) / 2;
        for (int x = centre - X(8); x < centre + X(8); x += X(4))
            dot(x, rc.top + Y(3));
        return;
    }
    dot(rc.right - X(4), rc.bottom - Y(4));
    dot(rc.right - X(8), rc.bottom - Y(4));
    dot(rc.right - X(4), rc.bottom - Y(8));
}

// ---- Split buttons ----------------------------------------------------------------------------

void CQTKCommandBarsOfficeXPTheme::DrawSplitButtonFrame(CDC* pDC, CQTKControl* pControl, CRect rc)
{
    CQTKCommandBar* bar = pControl->GetParent();
    // Without a parent bar the frame is drawn as on a top-docked bar.
    const int position = bar ? bar->GetPosition() : qtkBarTop;
    const int selected = pControl->GetSelected();
    const int pressed = pControl->GetPressed();
    const BOOL popuped = pControl->IsPopupOpen();
    const int enabledValue = pControl->ResolveEnabled();
    const BOOL enabled = enabledValue != 0;
    const int checked = pControl->ResolveChecked();
    const BOOL hotOrPressed = selected || pressed;

    if (pControl->ResolveStyle() == qtkButtonIconAndCaptionBelow) {
        // When the command part itself is pressed, the whole button is first drawn unpressed. Only
        // the command part, less the drop-down height and a divider pixel, is then redrawn
        // pressed.
        const BOOL commandPressed = selected && pressed && !popuped && enabled;
        DrawRectangle(pDC, rc, selected, pressed && !commandPressed ? 1 : 0, enabled, checked, popuped,
                      qtkBarTypeNormal, position);
        const int dropHeight = GetSplitDropDownHeight();
        const BOOL vertical = GetControlTextOrientation(pControl) == 1;
        CRect command = rc;
        if (hotOrPressed && enabled && !popuped) {
            // The divider lies above the drop-down strip for horizontal text, or right of it for
            // vertical text, and shows only while hot or pressed, enabled and closed.
            if (!vertical)
                LineByIndex(pDC, rc.left, rc.bottom - dropHeight - 1, rc.right, rc.bottom - dropHeight - 1,
                            kHotBorder);
            else
                LineByIndex(pDC, rc.left + dropHeight, rc.top, rc.left + dropHeight, rc.bottom, kHotBorder);
        }
        if (commandPressed) {
            if (!vertical)
                command.bottom -= dropHeight + 1;
            else
                command.left += dropHeight + 1;
            DrawRectangle(pDC, command, selected, pressed, enabled, checked, popuped, qtkBarTypeNormal, position);
        }
        return;
    }
    // While the list is open the whole button shows one popped-up state.
    const int arrowWidth = popuped ? 0 : m_nSplitDropDownWidth;
    CRect command = rc;
    command.right -= arrowWidth;
    DrawRectangle(pDC, command, selected, pressed, enabled, checked, popuped, qtkBarTypeNormal, position);
    // The arrow part shows hot whenever the button is hot or pressed, also while the mouse that
    // pressed it has moved off (selected 0).
    if (hotOrPressed && enabled && !popuped)
        DrawRectangle(pDC, CRect(rc.right - m_nSplitDropDownWidth - 1, rc.top, rc.right, rc.bottom), TRUE, FALSE,
                      TRUE, FALSE, FALSE, qtkBarTypeNormal, position);
    // The enabled value 4 disables the command part only; the arrow then shows disabled too.
    DrawDropDownGlyph(pDC, pControl, CPoint(rc.right - m_nSplitDropDownWidth / 2, rc.CenterPoint().y), selected,
                      popuped, enabled && enabledValue != 4, FALSE);
}

// ---- Combo and edit fields --------------------------------------------------------------------

CRect CQTKCommandBarsOfficeXPTheme::DrawComboBoxField(CDC* pDC, CRect rc, int nButtonWidth, int nSelected,
                                                      BOOL bEnabled, BOOL bDropped, COLORREF clrBack,
                                                      int nBarPosition)
{
    // The button takes nButtonWidth at the right. The enabled fill runs from inside the frame to
    // one pixel into the button: for rc 0..100 and width 16 the button is 84..100 and the fill
    // 1..85.
    CRect button(rc.right - nButtonWidth, rc.top, rc.right, rc.bottom);
    if (bEnabled) {
        pDC->FillSolidRect(CRect(rc.left + 1, rc.top + 1, rc.right - nButtonWidth + 1, rc.bottom - 1), clrBack);
        // A selected field is filled and framed hot, and its button is drawn as a state rectangle
        // that shows pressed while the list is open.
        if (nSelected) {
            pDC->FillSolidRect(rc, clrBack);
            Frame(pDC, rc, LookupColor(kHotBorder));
            DrawRectangle(pDC, button, nSelected, bDropped, TRUE, FALSE, FALSE, qtkBarTypeNormal, nBarPosition);
            button.DeflateRect(1, 1);
        } else {
            Frame(pDC, rc, LookupColor(kFieldFrame));
            button.DeflateRect(1, 1);
            // On a menu the button gets its own frame-coloured rectangle. Elsewhere the button's
            // edge is framed in the field's back colour so it merges with the field.
            if (nBarPosition == qtkBarPopup) {
                Frame(pDC, rc, LookupColor(kFieldFrame));
                RectangleByIndex(pDC, button, kWindow, kFieldFrame);
            } else {
                Frame(pDC, button, clrBack);
            }
        }
    } else {
        // A disabled field moves its left edge in by one pixel before filling and framing it.
        rc.left += 1;
        pDC->FillSolidRect(rc, clrBack);
        Frame(pDC, rc, LookupColor(ByKeyboard(nSelected) ? kHotBorder : kDisabled));
        button.DeflateRect(1, 1);
    }
    // The arrow colour is chosen in order: disabled, then open list, then selected, then normal
    // text.
    int mark = kText;
    if (!bEnabled)
        mark = kDisabled;
    else if (bDropped)
        mark = kHighlightText;
    else if (nSelected)
        mark = kSelectedText;
    DrawComboExpandMark(pDC, button, mark);
    // The text rectangle ends at the deflated button's left edge, so it never overlaps the button.
    return CRect(rc.left + X(3), rc.top + 1, button.left, rc.bottom - 1);
}

CRect CQTKCommandBarsOfficeXPTheme::DrawEditField(CDC* pDC, CRect rc, int nSelected, BOOL bEnabled,
                                                  COLORREF clrBack, CRect rcSpin, int nSpinPressed)
{
    const BOOL spin = !rcSpin.IsRectEmpty();
    if (bEnabled) {
        // Without spin buttons the fill stops one pixel inside the frame on the right; with them
        // it stops 18 pixels short. Any selected value gives a hot border.
        pDC->FillSolidRect(rc.left + 1, rc.top + 1, rc.Width() - (spin ? X(18) : 2), rc.Height() - 2, clrBack);
        Frame(pDC, rc, LookupColor(nSelected ? kHotBorder : kFieldFrame));
    } else {
        rc.left += 1;
        pDC->FillSolidRect(rc, clrBack);
        Frame(pDC, rc, LookupColor(ByKeyboard(nSelected) ? kHotBorder : kDisabled));
    }
    if (spin) {
        const int middle = (rcSpin.top + rcSpin.bottom) / 2;
        const CRect up(rcSpin.left, rcSpin.top, rcSpin.right, middle);
        const CRect down(rcSpin.left, middle, rcSpin.right, rcSpin.bottom);
        // The spin area is filled hot only when enabled and selected. A pressed code of 4 or 5
        // then fills the up or down half with the pressed colour. An enabled edit that is not
        // selected frames the spin in the back colour, and a disabled one leaves it as drawn.
        if (bEnabled && nSelected) {
            pDC->FillSolidRect(rcSpin, LookupColor(kHotFill));
            if (nSpinPressed == 4)
                pDC->FillSolidRect(up, LookupColor(kPressedFill));
            else if (nSpinPressed == 5)
                pDC->FillSolidRect(down, LookupColor(kPressedFill));
            LineByIndex(pDC, rcSpin.left, rcSpin.top, rcSpin.left, rcSpin.bottom, kHotBorder);
            LineByIndex(pDC, rcSpin.left, middle, rcSpin.right, middle, kHotBorder);
        } else if (bEnabled) {
            Frame(pDC, rcSpin, clrBack);
        }
        // Unset (-1) arrow colours leave the drawer to the DC's text colour.
        const COLORREF arrow =
            bEnabled ? m_clrEditTextColor.GetEffective() : m_clrEditTextDisabledColor.GetEffective();
        // The up arrow's box is shifted one pixel right and down; the down arrow's box is shifted
        // only right.
        CRect upBox = CenteredSymbolBox(up, X(12), Y(12));
        upBox.OffsetRect(X(1), Y(1));
        CRect downBox = CenteredSymbolBox(down, X(12), Y(12));
        downBox.OffsetRect(X(1), 0);
        PaintSymbol(pDC, 76, upBox, arrow);
        PaintSymbol(pDC, 77, downBox, arrow);
    }
    // The text rectangle is inset three pixels from both sides and is not shortened for the spin
    // buttons.
    return CRect(rc.left + X(3), rc.top + 1, rc.right - X(3), rc.bottom - 1);
}
