// The flat, style-driven look's drawing: state rectangles of buttons and menu items, split
// buttons, custom backgrounds, grippers and separators, check and radio marks, and glyphs.
//
// Colours here are values, never colour-table indexes: a style may give any colour, and the
// values 0 to 62 (dark reds) would otherwise be read as table entries. Every symbol therefore goes
// straight to PaintSymbol with its value.
#include "toolkit/themes/office2013_theme.h"

#include <algorithm>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/themes/draw_support.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"

namespace
{
// The two control IDs that DrawCustomControlBackground paints itself, whether or not the control
// sits in the frame caption.
const int kChevron = 9148;
const int kChevronAddRemove = 9122;
// COLORREF(-1) stands for "draw nothing": Fill skips it, and it is passed as the border or fill of
// a look that has none of that part.
const COLORREF kNone = COLORREF(-1);

// Scale a length in design pixels to the current DPI, so X(4) is the dot step of a horizontal
// dotted line and Y(2) the inset of an inner fill.
int X(int value)
{
    return DpiScaleHorizontal(value);
}

int Y(int value)
{
    return DpiScaleVertical(value);
}

// Selection values 2 and 3 count as keyboard selection; any other non-zero value is treated as
// mouse selection by the callers.
bool ByKeyboard(int nSelected)
{
    return nSelected == 2 || nSelected == 3;
}

// Without a bar or window the rectangle stays empty; a gripper then draws no dots, because for
// example the first vertical line starts at y 5 and must stay below -3.
CRect ClientRectOf(CQTKCommandBar* pBar)
{
    CRect rc(0, 0, 0, 0);
    if (pBar && pBar->GetSafeHwnd())
        ::GetClientRect(pBar->GetSafeHwnd(), &rc);
    return rc;
}

// Skips the "none" colour and empty rectangles, so callers can pass a state colour without
// checking it first.
void Fill(CDC* pDC, const CRect& rc, COLORREF clr)
{
    if (clr != kNone && !rc.IsRectEmpty())
        pDC->FillSolidRect(rc, clr);
}
}  // namespace

// ---- State rectangles ------------------------------------------------------------------------

BOOL CQTKCommandBarsOffice2013Theme::RectangleLookOf(int nSelected, int nPressed, BOOL bEnabled, int nChecked,
                                                     BOOL bPopuped, int nBarType, RectangleLook* pLook)
{
    // Bar types without a state set draw nothing, and *pLook is written only when TRUE is
    // returned.
    CQTKColorSetStateButton* s = GetColorSetOfBarType(nBarType);
    if (!s)
        return FALSE;
    // The cases are tried in order: popup open, then checked and not pressed, then pushed, then
    // hot. For example selected 1, pressed 1 and checked 1 skips the checked case and gives the
    // pushed look.
    RectangleLook look = {kNone, kNone, FALSE};
    if (bEnabled) {
        if (bPopuped) {
            // An open popup from bar type 0 takes the menu's own border and back; other bar types
            // show their checked colours.
            if (nBarType == 0)
                look = {m_csMenu.Border, m_csMenu.Back, FALSE};
            else
                look = {s->ButtonBorderChecked, s->ButtonBackChecked, FALSE};
        } else if (nChecked && !nPressed) {
            // A checked value of 2 keeps the plain button back inside the checked border, while
            // any other checked value uses the checked back.
            if (nSelected)
                look = {s->ButtonBorderCheckedHighlight, s->ButtonBackCheckedHighlight, FALSE};
            else
                look = {s->ButtonBorderChecked, nChecked == 2 ? s->ButtonBack : s->ButtonBackChecked, FALSE};
        } else if (nPressed == 2 || nPressed == 3 || (nSelected && nPressed)) {
            // Pressed values 2 and 3 look pushed without the mouse over the item; pressed 1 looks
            // pushed only while the item is also selected, otherwise merely hot.
            look = {s->ButtonBorderPushed, s->ButtonBackPushed, FALSE};
        } else if (nSelected || nPressed) {
            look = {s->ButtonBorderHighlight, s->ButtonBackHighlight, FALSE};
        } else {
            // An enabled item that is neither open, checked, pressed nor selected has no
            // rectangle.
            return FALSE;
        }
    } else if (nChecked) {
        // The keyboard resting on a disabled checked item shows nothing; the mouse or no
        // selection shows the checked state greyed.
        if (ByKeyboard(nSelected))
            return FALSE;
        // A disabled checked item gets only the disabled fill, with no border.
        look = {kNone, s->ButtonBackDisabled, FALSE};
    } else {
        if (!ByKeyboard(nSelected))
            return FALSE;
        // A disabled unchecked item shows a rectangle only under keyboard selection, as a frame
        // with its fill set in by two pixels.
        look = {s->ButtonBorderDisabled, s->ButtonBackDisabled, TRUE};
    }
    *pLook = look;
    return TRUE;
}

void CQTKCommandBarsOffice2013Theme::DrawRectangleLook(CDC* pDC, const CRect& rc, const RectangleLook& look)
{
    // The inset is two scaled pixels on each axis, the same for every bar type.
    if (look.bInnerFill)
        FrameAndInsetFill(pDC, rc, look.border, look.fill, X(2), Y(2));
    else
        RectangleByColor(pDC, rc, look.border, look.fill);
}

// BOOL arguments pass through as ints, so selection or pressed values 2 and 3 still reach
// RectangleLookOf; the bar position plays no part.
void CQTKCommandBarsOffice2013Theme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed,
                                                   BOOL bEnabled, BOOL bChecked, BOOL bPopuped, int nBarType,
                                                   int /*nBarPosition*/)
{
    RectangleLook look;
    if (RectangleLookOf(bSelected, bPressed, bEnabled, bChecked, bPopuped, nBarType, &look))
        DrawRectangleLook(pDC, rc, look);
}

// A popup item is never treated as having an open popup here, so only the checked, pushed, hot and
// disabled cases apply.
void CQTKCommandBarsOffice2013Theme::DrawPopupRectangle(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected,
                                                        BOOL bPressed, BOOL bChecked, int nBarType)
{
    RectangleLook look;
    if (!RectangleLookOf(bSelected, bPressed, bEnabled, bChecked, FALSE, nBarType, &look))
        return;
    if (look.bInnerFill) {
        DrawRectangleLook(pDC, rc, look);
        return;
    }
    // A band of four frames keeps the centre free for what the item shows there (a gallery
    // item's picture).
    DrawFrameBand(pDC, rc, 4, look.border, look.fill);
}

// ---- Split buttons and custom backgrounds ----------------------------------------------------

void CQTKCommandBarsOffice2013Theme::DrawSplitButtonFrame(CDC* pDC, CQTKControl* pControl, CRect rc)
{
    // Needs a control with a parent bar and a non-empty rectangle; otherwise nothing is drawn.
    CQTKCommandBar* bar = pControl ? pControl->GetParent() : nullptr;
    if (!pDC || !bar || rc.IsRectEmpty())
        return;
    const BOOL caption = IsCaptionControl(pControl);
    const COLORREF hot = m_clrCaptionButtonHotBackgroundColor;
    const COLORREF pushed = m_clrCaptionButtonPressedBackgroundColor;
    const int style = pControl->ResolveStyle();
    const int enabledValue = pControl->ResolveEnabled();
    // Enabled values 0 and 4 both count as disabled; the raw value is still handed to
    // DrawDropDownGlyph, which ignores it.
    const BOOL enabled = enabledValue != 0 && enabledValue != 4;

    // Icon-over-caption buttons split off a strip of GetSplitDropDownHeight along the bottom, or
    // along the right when the text orientation is 1. Other styles give the drop-down the
    // rightmost m_nSplitDropDownWidth and overlap the halves by one pixel: rc 0 to 40 with width
    // 12 puts command.right at 28 and dropDown.left at 27.
    CRect command = rc, dropDown = rc;
    if (style == qtkButtonIconAndCaptionBelow) {
        if (GetControlTextOrientation(pControl) == 1) {
            dropDown.left = rc.right - GetSplitDropDownHeight();
            command.right = dropDown.left;
        } else {
            dropDown.top = rc.bottom - GetSplitDropDownHeight();
            command.bottom = dropDown.top;
        }
    } else {
        command.right -= m_nSplitDropDownWidth;
        dropDown.left = command.right - 1;
    }

    // A disabled split button returns here, so it gets no state colours and no drop-down arrow.
    if (!enabled) {
        DrawCustomControlBackground(pDC, pControl);
        return;
    }
    const int selected = pControl->GetSelected();
    const int pressed = pControl->GetPressed();
    const int checked = pControl->ResolveChecked();
    // An open popup fills the whole button, halves and all.
    if (pControl->IsPopupOpen()) {
        Fill(pDC, rc, caption ? hot : COLORREF(m_csToolbar.ButtonBackChecked));
    } else if (selected) {
        // The half under the mouse lights up.
        POINT pt = {0, 0};
        ::GetCursorPos(&pt);
        // The cursor is turned into the bar's client coordinates so it can be tested against the
        // two halves.
        if (bar->GetSafeHwnd())
            ::ScreenToClient(bar->GetSafeHwnd(), &pt);
        // In the frame caption, hovering the drop-down lights the whole button; elsewhere only the
        // half under the cursor lights, and the command half shows pushed while pressed.
        if (dropDown.PtInRect(pt))
            Fill(pDC, caption ? rc : dropDown, caption ? hot : COLORREF(m_csToolbar.ButtonBackHighlight));
        else if (caption)
            Fill(pDC, command, pressed ? pushed : hot);
        else
            Fill(pDC, command, pressed ? m_csToolbar.ButtonBackPushed : m_csToolbar.ButtonBackHighlight);
        // After the half fill the whole button gets a highlight border; a checked one passes the
        // checked back as its fill, an unchecked one no fill.
        if (checked)
            RectangleByColor(pDC, rc, caption ? hot : COLORREF(m_csToolbar.ButtonBorderHighlight),
                             caption ? hot : COLORREF(m_csToolbar.ButtonBackChecked));
        else
            RectangleByColor(pDC, rc, caption ? hot : COLORREF(m_csToolbar.ButtonBorderHighlight), kNone);
    } else if (checked) {
        // A resting checked button with checked value 2 keeps the plain toolbar back, as in
        // RectangleLookOf.
        const COLORREF fill = checked == 2 ? COLORREF(m_csToolbar.ButtonBack)
                                           : (caption ? hot : COLORREF(m_csToolbar.ButtonBackChecked));
        RectangleByColor(pDC, rc, caption ? hot : COLORREF(m_csToolbar.ButtonBorderChecked), fill);
    }
    // Icon-over-caption buttons get no arrow here; others get it centred in the drop-down part,
    // half its width in from the right edge.
    if (style != qtkButtonIconAndCaptionBelow)
        DrawDropDownGlyph(pDC, pControl, CPoint(rc.right - m_nSplitDropDownWidth / 2, rc.CenterPoint().y), selected,
                          pControl->IsPopupOpen(), enabledValue, FALSE);
}

// Returns TRUE when this method has taken care of the background, even when it drew nothing; FALSE
// only for controls outside the caption that are not one of the two chevron IDs.
BOOL CQTKCommandBarsOffice2013Theme::DrawCustomControlBackground(CDC* pDC, CQTKControl* pControl)
{
    const CRect rc = pControl->GetRect();
    const BOOL hot = pControl->IsPopupOpen() || pControl->GetSelected();
    if (pControl->GetID() == kChevron) {
        CQTKCommandBar* bar = pControl->GetParent();
        // Only a chevron on a floating bar gets a border when hot; docked ones get just the
        // highlight fill.
        if (hot)
            RectangleByColor(pDC, rc, bar && bar->GetPosition() == qtkBarFloating
                                          ? COLORREF(m_csToolbar.ButtonBorderHighlight) : kNone,
                             m_csToolbar.ButtonBackHighlight);
        else
            Fill(pDC, rc, m_csToolbar.Back);
        return TRUE;
    }
    if (pControl->GetID() == kChevronAddRemove) {
        if (hot)
            RectangleByColor(pDC, rc, m_csToolbar.ButtonBorderCheckedHighlight, m_csToolbar.ButtonBackHighlight);
        else
            RectangleByColor(pDC, rc, m_csMenu.ButtonBorder, m_csMenu.ButtonBack);
        return TRUE;
    }
    // Ordinary controls fall back to the default drawing; caption controls are always handled
    // below.
    if (!IsCaptionControl(pControl))
        return FALSE;
    // A disabled caption control draws nothing but still returns TRUE, so no other background is
    // painted.
    if (!pControl->ResolveEnabled())
        return TRUE;
    const int selected = pControl->GetSelected();
    const int pressed = pControl->GetPressed();
    const BOOL checked = pControl->ResolveChecked() != 0;
    // Hovering shows the hot colour, framed in the pressed colour when checked; at rest only a
    // checked control is filled, in the hot colour; pressing or an open popup fills with the
    // pressed colour.
    if (selected && !pressed)
        RectangleByColor(pDC, rc, checked ? m_clrCaptionButtonPressedBackgroundColor : kNone,
                         m_clrCaptionButtonHotBackgroundColor);
    else if (!selected && !pressed && !pControl->IsPopupOpen())
        Fill(pDC, rc, checked ? m_clrCaptionButtonHotBackgroundColor : kNone);
    else
        Fill(pDC, rc, m_clrCaptionButtonPressedBackgroundColor);
    return TRUE;
}

// ---- Grippers and separators -----------------------------------------------------------------

void CQTKCommandBarsOffice2013Theme::DrawDottedLine(CDC* pDC, int x, int y, int nEnd, COLORREF clr, BOOL bVertical)
{
    // Each dot is one scaled pixel; at 100 percent a vertical line from y 5 with nEnd 20 draws
    // dots at 5, 9, 13 and 17.
    const int cx = X(1), cy = Y(1);
    if (bVertical) {
        for (; y < nEnd; y += Y(4))
            pDC->FillSolidRect(x, y, cx, cy, clr);
    } else {
        for (; x <= nEnd; x += X(4))
            pDC->FillSolidRect(x, y, cx, cy, clr);
    }
}

// Measuring always returns the base look's size, even for a bar without a gripper; drawing one
// without a gripper returns zero.
CSize CQTKCommandBarsOffice2013Theme::DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw)
{
    const int position = pBar->GetPosition();
    if (bDraw && !pBar->HasGripper())
        return CSize(0, 0);
    // Positions past qtkBarRight are measured and drawn entirely by the base look.
    if (position > qtkBarRight)
        return CQTKCommandBarsModernUITheme::DrawCommandBarGripper(pDC, pBar, bDraw);
    // The base look is asked only for the size; the dots below replace its drawing, and dialog
    // bars get the size with no dots.
    const CSize size = CQTKCommandBarsModernUITheme::DrawCommandBarGripper(pDC, pBar, FALSE);
    if (!bDraw || pBar->IsDialogBar())
        return size;
    const CRect c = ClientRectOf(pBar);
    const COLORREF clr = m_csToolbar.Gripper;
    // Top and bottom bars get three vertical columns at x + 3, 5 and 7; the middle one starts two
    // pixels lower, so its dots sit between those of its neighbours.
    if (position == qtkBarTop || position == qtkBarBottom) {
        DrawDottedLine(pDC, c.left + X(3), c.top + Y(5), c.bottom - Y(3), clr, TRUE);
        DrawDottedLine(pDC, c.left + X(5), c.top + Y(7), c.bottom - Y(4), clr, TRUE);
        DrawDottedLine(pDC, c.left + X(7), c.top + Y(5), c.bottom - Y(3), clr, TRUE);
    } else {
        DrawDottedLine(pDC, c.left + X(3), c.top + Y(3), c.right - X(3), clr, FALSE);
        DrawDottedLine(pDC, c.left + X(5), c.top + Y(5), c.right - X(4), clr, FALSE);
        DrawDottedLine(pDC, c.left + X(3), c.top + Y(7), c.right - X(3), clr, FALSE);
    }
    return size;
}

CSize CQTKCommandBarsOffice2013Theme::DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl,
                                                              BOOL bDraw)
{
    // Measuring reserves three scaled pixels in a popup and six on other bars; drawing always
    // reports zero.
    const BOOL popup = pBar->GetType() == qtkBarTypePopup;
    if (!bDraw)
        return popup ? CSize(X(3), Y(3)) : CSize(X(6), Y(6));
    const COLORREF dark = GetSeparatorColor(pControl, TRUE);
    const COLORREF light = GetSeparatorColor(pControl, FALSE);
    const CRect c = pControl->GetRect();
    const CRect r = pControl->RowRect;
    const BOOL wraps = pControl->Wrap;
    const int position = pBar->GetPosition();
    // Each separator is a dark line with a light line one pixel to its right or below it.
    auto vertical = [&](int x, int top, int bottom) {
        DrawVerticalLine(pDC, x, top, bottom, dark);
        DrawVerticalLine(pDC, x + X(1), top, bottom, light);
    };
    auto horizontal = [&](int y, int left, int right) {
        DrawHorizontalLine(pDC, left, y, right, dark);
        DrawHorizontalLine(pDC, left, y + Y(1), right, light);
    };
    // In a popup a wrapping separator runs down the whole row left of the control; otherwise it is
    // a line two pixels above the control, starting past the gripper column and the text gap.
    if (popup) {
        if (wraps)
            vertical(c.left - X(2), r.top - Y(1), r.bottom + Y(1));
        else
            horizontal(c.top - Y(2), c.left + GetPopupBarGripperWidth(pBar) + m_nPopupTextGap - X(1), c.right + X(1));
    } else if (position == qtkBarLeft || position == qtkBarRight) {
        // On side bars a wrapping separator stands right of the row and a plain one lies four
        // pixels above the control; top and bottom bars do the reverse.
        if (wraps)
            vertical(r.right + X(2), r.top + Y(4), r.bottom);
        else
            horizontal(c.top - Y(4), r.left, r.right);
    } else {
        if (wraps)
            horizontal(r.top - Y(4), r.left, r.right);
        else
            vertical(c.left - X(4), r.top + Y(2), r.bottom);
    }
    return CSize(0, 0);
}

void CQTKCommandBarsOffice2013Theme::DrawSeparatorBetweenControls(CDC* pDC, CQTKCommandBar* /*pBar*/,
                                                                  CQTKControl* pFirst, CQTKControl* pSecond,
                                                                  BOOL bDraw)
{
    if (!bDraw || !pFirst || !pSecond)
        return;
    const CRect a = pFirst->GetRect(), b = pSecond->GetRect();
    // The line stands midway between the controls: a right edge of 20 and a left edge of 25 give x
    // 22, and it spans both controls' full heights.
    const int x = (a.right + b.left) / 2;
    LineByColor(pDC, x, std::min(a.top, b.top), x, std::max(a.bottom, b.bottom), m_csToolbar.ButtonBorderHighlight);
}

// ---- Marks -----------------------------------------------------------------------------------

CSize CQTKCommandBarsOffice2013Theme::DrawCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected,
                                                       BOOL bPressed, int nChecked, BOOL bEnabled)
{
    // With themed check boxes and an open button theme, the base look draws all three kinds of
    // mark.
    if (m_bThemedCheckBoxes && m_pThemeButton && m_pThemeButton->IsThemedAndOpen())
        return CQTKCommandBarsModernUITheme::DrawCheckBoxMark(pDC, rc, bDraw, bSelected, bPressed, nChecked,
                                                              bEnabled);
    if (bDraw) {
        COLORREF mark, back, border;
        GetCheckBoxColors(mark, back, border, bSelected, bPressed, bEnabled);
        RectangleByColor(pDC, rc, border, back);
        if (nChecked && mark != kNone) {
            // The tick is three polylines, each one pixel lower than the one before, giving a
            // three-pixel-thick stroke; dir mirrors it for right-to-left layout. With centre (6,
            // 6) the first line runs (3, 5) to (5, 7) to (10, 2).
            const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
            const int dir = IsDCLayoutRTL(pDC) ? -1 : 1;
            CPen pen;
            pen.CreatePen(PS_SOLID, 1, mark);
            CPen* oldPen = pDC->SelectObject(&pen);
            for (int i = 0; i < 3; ++i) {
                const POINT pts[3] = {{cx - dir * 3, cy - 1 + i}, {cx - dir * 1, cy + 1 + i}, {cx + dir * 4, cy - 4 + i}};
                pDC->Polyline(pts, 3);
            }
            pDC->SelectObject(oldPen);
        }
    }
    // The mark reports 13 by 13 scaled pixels whether drawn or only measured.
    return CSize(X(13), Y(13));
}

CSize CQTKCommandBarsOffice2013Theme::DrawControlCheckBoxMark(CDC* pDC, CQTKControl* pControl, CRect rc, BOOL bDraw)
{
    if (m_bThemedCheckBoxes && m_pThemeButton && m_pThemeButton->IsThemedAndOpen())
        return CQTKCommandBarsModernUITheme::DrawControlCheckBoxMark(pDC, pControl, rc, bDraw);
    if (bDraw) {
        const int selected = pControl->GetSelected();
        const int pressed = pControl->GetPressed();
        const BOOL enabled = pControl->ResolveEnabled() != 0;
        COLORREF mark, back, border;
        GetCheckBoxColors(mark, back, border, selected, pressed, enabled);
        // A hot or pressed caption control takes the caption button colours, with the pressed
        // colour as its fill only while it is both selected and pressed.
        if (IsCaptionControl(pControl) && (selected || pressed)) {
            mark = m_clrActiveFontColor;
            border = m_clrCaptionButtonPressedBackgroundColor;
            back = selected && pressed ? m_clrCaptionButtonPressedBackgroundColor : m_clrCaptionButtonHotBackgroundColor;
        }
        RectangleByColor(pDC, rc, border, back);
        // The check itself is drawn by DrawPopupCheckGlyph, so it takes the check-mark set's
        // colours.
        if (pControl->ResolveChecked())
            DrawPopupCheckGlyph(pDC, rc, FALSE, enabled, selected);
    }
    return CSize(X(13), Y(13));
}

CSize CQTKCommandBarsOffice2013Theme::DrawRadioButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected,
                                                          BOOL bPressed, int nChecked, BOOL bEnabled)
{
    if (m_bThemedCheckBoxes && m_pThemeButton && m_pThemeButton->IsThemedAndOpen())
        return CQTKCommandBarsModernUITheme::DrawRadioButtonMark(pDC, rc, bDraw, bSelected, bPressed, nChecked,
                                                                 bEnabled);
    if (bDraw) {
        COLORREF mark, back, border;
        GetCheckBoxColors(mark, back, border, bSelected, bPressed, bEnabled);
        AlphaEllipse(pDC, rc.left, rc.top, rc.right, rc.bottom, border, back);
        // The circle is drawn only in a square box; without it the dot would float on its own.
        if (nChecked && rc.Width() == rc.Height())
            AlphaEllipse(pDC, rc.left + X(4), rc.top + Y(4), rc.left + X(9), rc.top + Y(9), mark, mark);
    }
    return CSize(X(13), Y(13));
}

void CQTKCommandBarsOffice2013Theme::DrawPopupCheckGlyph(CDC* pDC, CRect rc, BOOL bRadio, BOOL bEnabled,
                                                         BOOL bSelected)
{
    // Disabled overrides selection: a disabled selected item gets the disabled mark colour.
    const COLORREF clr = !bEnabled ? m_csCheckMark.CheckMarkDisabled
                                   : (bSelected ? m_csCheckMark.CheckMarkHighlight : m_csCheckMark.CheckMark);
    CRect box = CenteredSymbolBox(rc, X(16), Y(16));
    // The symbol depends on the radio flag and, for a check, on right-to-left layout.
    const int code = bRadio ? 73 : (IsDCLayoutRTL(pDC) ? 72 : 71);
    PaintSymbol(pDC, code, box, clr);
    // Thick check marks are the same symbol painted a second time one pixel lower.
    if (!bRadio && m_bThickCheckMarks) {
        box.OffsetRect(0, Y(1));
        PaintSymbol(pDC, code, box, clr);
    }
}

// ---- Glyphs ----------------------------------------------------------------------------------

void CQTKCommandBarsOffice2013Theme::Triangle(CDC* pDC, CQTKControl* pControl, CPoint pt0, CPoint pt1, CPoint pt2,
                                              COLORREF clr)
{
    // The bar runs from two pixels left of pt2 to one pixel right of pt1, three pixels above pt0.
    const COLORREF glyph = pControl ? GetControlGlyphColor(pControl) : clr;
    DrawHorizontalLine(pDC, pt2.x - X(2), pt0.y - Y(3), pt1.x + X(1), glyph);
    TriangleStatic(pDC, pt0, pt1, pt2, glyph);
}

void CQTKCommandBarsOffice2013Theme::DrawHiddenGlyph(CDC* pDC, CQTKControl* pControl, COLORREF /*clr*/,
                                                     BOOL bHorizontal)
{
    // The symbol is centred in the top half of the control for horizontal bars, in the left half
    // otherwise.
    CRect rc = pControl->GetRect();
    if (bHorizontal)
        rc.bottom = rc.CenterPoint().y;
    else
        rc.right = rc.CenterPoint().x;
    PaintSymbol(pDC, bHorizontal ? 99 : 98, CenteredSymbolBox(rc, X(12), Y(12)), GetControlGlyphColor(pControl));
}

void CQTKCommandBarsOffice2013Theme::DrawDropDownGlyph(CDC* pDC, CQTKControl* pControl, CPoint pt, BOOL /*bSelected*/,
                                                       BOOL /*bPopuped*/, BOOL /*bEnabled*/, BOOL bVertical)
{
    CQTKCommandBar* bar = pControl->GetParent();
    // A control without a parent bar is drawn as if on a top bar.
    const int code = DropDownGlyphSymbol(bar ? bar->GetPosition() : qtkBarTop, bVertical);
    PaintSymbol(pDC, code, CenteredSymbolBox(CRect(pt, pt), X(12), Y(12)), GetControlGlyphColor(pControl));
}

void CQTKCommandBarsOffice2013Theme::DrawPopupArrow(CDC* pDC, CQTKControl* pControl)
{
    const CRect rc = pControl->GetRect();
    const int type = pControl->GetType();
    // Control types 3 and 4 take the arrow in a column of the popup split width; other types use a
    // square column as wide as the item is high.
    const int w = type == 3 || type == 4 ? m_nPopupSplitWidth : rc.Height();
    const CRect column(rc.right - w, rc.top, rc.right, rc.bottom);
    PaintSymbol(pDC, IsDCLayoutRTL(pDC) ? 74 : 75, CenteredSymbolBox(column, X(16), Y(16)),
                GetControlGlyphColor(pControl));
}

void CQTKCommandBarsOffice2013Theme::DrawControlMDIButton(CDC* pDC, CQTKControl* pControl)
{
    QTKMDISymbolFontScope font(pDC);
    // An inactive-tab caption shows the ribbon's inactive tab text colour only while the control
    // is not selected.
    const BOOL inactiveTab = (pControl->GetFlags() & qtkFlagTextInactiveTab) && !pControl->GetSelected();
    const COLORREF oldColor = pDC->SetTextColor(inactiveTab ? m_csRibbon.TabTextInactive : m_csMenu.ButtonText);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CRect rc = pControl->GetRect();
    pDC->DrawText(pControl->GetCaption(), rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The background mode and text colour are put back so the DC leaves as it came in.
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
}
