// The ribbon-image look of whole bars and of the small marks: bar faces, the popup region,
// grippers and separators (also on glass), the expand button, check and radio marks, menu
// glyphs, the icon column, labels and the resize grip of menus.
#include "toolkit/themes/ribbon_theme.h"

#include <vector>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"

namespace
{
// An empty rectangle for a null bar or one without a window.
CRect ClientRectOf(CQTKCommandBar* pBar)
{
    CRect rc(0, 0, 0, 0);
    if (pBar && pBar->GetSafeHwnd())
        ::GetClientRect(pBar->GetSafeHwnd(), &rc);
    return rc;
}

bool IsVertical(int nPosition)
{
    // Only left and right docking; callers that treat popups as vertical add that themselves.
    return nPosition == qtkBarLeft || nPosition == qtkBarRight;
}

// A rectangle of the given size centred in rc.
CRect Centred(const CRect& rc, CSize size)
{
    // Integer halving rounds towards the top-left; e.g. a 13-pixel box in a 20-pixel rc starts 3
    // pixels in, and a box larger than rc overhangs on both sides.
    const int x = rc.left + (rc.Width() - size.cx) / 2, y = rc.top + (rc.Height() - size.cy) / 2;
    return CRect(x, y, x + size.cx, y + size.cy);
}

// Menus ask for the mark of a disabled item in the silhouette colour index (not a colour value);
// the images have a band of their own for it.
BOOL IsDisabledMarkColor(COLORREF clr)
{
    return clr == 40;
}

// An opaque dot: on glass a plain fill would leave alpha 0 and vanish.
void OpaqueDot(CDC* pDC, int x, int y, COLORREF clr)
{
    // A square of two scaled pixels each way.
    CQTKPaintManager::FillSolidOpaque(pDC, CRect(x, y, x + DpiScaleHorizontal(2), y + DpiScaleVertical(2)), clr);
}
}  // namespace

// ---- Bar faces ------------------------------------------------------------------------------

void CQTKRibbonTheme::FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar)
{
    // pBar is dereferenced on the next line, so it must not be null here.
    const CRect client = ClientRectOf(pBar);
    const int position = pBar->GetPosition();
    // On a composited frame no image is drawn at all.
    if (pBar->IsOnDwmFrame()) {
        // Black is what glass lets through.
        pDC->FillSolidRect(client, RGB(0, 0, 0));
        return;
    }
    LPCWSTR image = nullptr;
    int margin = 0;
    if (position == qtkBarPopup) {
        image = L"POPUPBARFRAME";
        margin = 4;
    } else if (!IsFlatCommandBar(pBar) && (position == qtkBarTop || position == qtkBarBottom)) {
        image = L"TOOLBARFACEHORIZONTAL";
        margin = 5;
    } else if (!IsFlatCommandBar(pBar) && IsVertical(position)) {
        image = L"TOOLBARFACEVERTICAL";
        margin = 5;
    }
    // Flat bars and floating or other positions keep the gradient look.
    if (!image) {
        CQTKCommandBarsOffice2003Theme::FillCommandBarEntry(pDC, pBar);
        return;
    }
    // An image was chosen but no style is loaded: nothing is drawn, not even the gradient look.
    if (!IsStyleLoaded())
        return;
    // A missing image in a loaded style falls back to the gradient look.
    if (!DrawNamedImage(pDC, image, client, 0, 1, margin, FALSE))
        CQTKCommandBarsOffice2003Theme::FillCommandBarEntry(pDC, pBar);
}

void CQTKRibbonTheme::SetCommandBarRegion(CQTKCommandBar* pBar)
{
    if (pBar && pBar->GetPosition() == qtkBarPopup)
        SetCornerlessRegion(pBar->GetSafeHwnd());
}

void CQTKRibbonTheme::SetCornerlessRegion(HWND hWnd)
{
    if (!hWnd)
        return;
    CRect window;
    ::GetWindowRect(hWnd, &window);
    const int w = window.Width(), h = window.Height();
    // Three rectangles that leave out the four corner pixels. They are the frame image's own
    // corners, which the image keeps at its size at any resolution (its margins are not scaled).
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + 3 * sizeof(RECT));
    RGNDATA* region = reinterpret_cast<RGNDATA*>(data.data());
    region->rdh.dwSize = sizeof(RGNDATAHEADER);
    region->rdh.iType = RDH_RECTANGLES;
    region->rdh.nCount = 3;
    region->rdh.nRgnSize = 3 * sizeof(RECT);
    region->rdh.rcBound = {0, 0, w, h};
    RECT* rects = reinterpret_cast<RECT*>(region->Buffer);
    // Example for a 100x50 window: top row from x 1 to 99 at y 0, the full width from y 1 to 49,
    // and the bottom row from x 1 to 99 at y 49.
    rects[0] = {1, 0, w - 1, 1};
    rects[1] = {0, 1, w, h - 1};
    rects[2] = {1, h - 1, w - 1, h};
    HRGN rgn = ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), region);
    // After a successful SetWindowRgn the system owns the region; only when it fails is the region
    // deleted here.
    if (rgn && !::SetWindowRgn(hWnd, rgn, FALSE))
        ::DeleteObject(rgn);
}

// ---- Grippers and separators ------------------------------------------------------------------

CSize CQTKRibbonTheme::DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw)
{
    // Off glass the resource look measures and draws; on glass the gripper takes no size.
    if (!pBar->IsOnDwmFrame())
        return CQTKResourceTheme::DrawCommandBarGripper(pDC, pBar, bDraw);
    if (bDraw && pDC) {
        const CRect client = ClientRectOf(pBar);
        const int x = DpiScaleHorizontal(6), dx = DpiScaleHorizontal(1), dy = DpiScaleVertical(1);
        // Example at scale 1 with a client 30 high: dots at y 5, 9, 13, 17 and 21, stopping before
        // y 23.
        for (int y = DpiScaleVertical(5); y < client.Height() - DpiScaleVertical(7); y += DpiScaleVertical(4)) {
            // The light dot sits one pixel down and right and is drawn first, so the dark dot
            // covers its overlap.
            if (!m_bNoGripperHighlight)
                OpaqueDot(pDC, x + dx, y + dy, LookupColor(5));
            OpaqueDot(pDC, x, y, LookupColor(38));
        }
    }
    return CSize(0, 0);
}

CSize CQTKRibbonTheme::DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl, BOOL bDraw)
{
    // Popup separators always report 7x7 scaled, whether measuring or drawing.
    if (pBar->GetPosition() == qtkBarPopup) {
        if (bDraw && pDC && pControl) {
            const CRect c = pControl->GetRect();
            const CRect r = pControl->RowRect;
            if (pControl->Wrap) {
                const int x = c.left - DpiScaleHorizontal(2);
                LineByColor(pDC, x, r.top - DpiScaleVertical(1), x, r.bottom + DpiScaleVertical(1), m_clrMenuSeparator);
            } else {
                const int y = c.top - DpiScaleVertical(4);
                LineByColor(pDC, c.left + GetPopupBarGripperWidth(pBar), y, c.right, y, m_clrMenuSeparator);
            }
        }
        return CSize(DpiScaleHorizontal(7), DpiScaleVertical(7));
    }
    // Only drawing a horizontal separator on glass with the image present takes this path;
    // measuring on glass goes to the resource look.
    if (bDraw && pDC && pControl && !pControl->Wrap && pBar->IsOnDwmFrame() && IsStyleLoaded() &&
        LoadImage(L"SYSTEMICONSEPARATOR")) {
        const CRect c = pControl->GetRect();
        const CRect r = pControl->RowRect;
        const int inset = DpiScaleVertical(m_nSeparatorInset), dy = DpiScaleVertical(1);
        // A strip 3 scaled pixels wide just left of the control, inset by m_nSeparatorInset and
        // shifted one pixel down.
        const CRect rc(c.left - DpiScaleHorizontal(4), r.top + dy + inset, c.left - DpiScaleHorizontal(1),
                       r.bottom + dy - inset);
        DrawNamedImage(pDC, L"SYSTEMICONSEPARATOR", rc, 0, 1, 0, FALSE);
        return CSize(0, 0);
    }
    return CQTKResourceTheme::DrawCommandBarSeparator(pDC, pBar, pControl, bDraw);
}

// ---- Expand button ----------------------------------------------------------------------------

CSize CQTKRibbonTheme::DrawSpecialControl(CDC* pDC, int nKind, CQTKControl* pControl, CQTKCommandBar* pBar,
                                          BOOL bDraw, LPVOID lpParam)
{
    // Every special control other than the expand button, and a null bar, go to the resource look.
    if (nKind != SpecialExpandButton || !pBar)
        return CQTKResourceTheme::DrawSpecialControl(pDC, nKind, pControl, pBar, bDraw, lpParam);
    const int position = pBar->GetPosition();
    const BOOL vertical = IsVertical(position) || position == qtkBarPopup;
    const BOOL glass = pBar->IsOnDwmFrame();
    // On glass the quick-access image is used whatever the orientation.
    LPCWSTR name = glass ? L"RIBBONQUICKACCESSBUTTON"
                         : (vertical ? L"TOOLBAREXPANDBUTTONVERTICAL" : L"TOOLBAREXPANDBUTTONHORIZONTAL");
    if (!IsStyleLoaded() || !LoadImage(name))
        return CQTKResourceTheme::DrawSpecialControl(pDC, nKind, pControl, pBar, bDraw, lpParam);
    // Measuring places the button in the last 12 scaled pixels of the bar: at the bottom when
    // vertical, at the right otherwise.
    if (!bDraw) {
        CSize bar = ClientRectOf(pBar).Size();
        // When measuring lpParam is read as the bar size; when drawing it is read as an int flag.
        if (lpParam)
            bar = *static_cast<const CSize*>(lpParam);
        if (vertical)
            pControl->SetRect(CRect(0, bar.cy - DpiScaleVertical(12), bar.cx, bar.cy));
        else
            pControl->SetRect(CRect(bar.cx - DpiScaleHorizontal(12), 0, bar.cx, bar.cy));
        return CSize(0, 0);
    }
    const BOOL popuped = pControl->IsPopupOpen();
    const BOOL selected = pControl->GetSelected() != 0;
    const int state = popuped ? 2 : selected ? 1 : 0;
    CRect rc = pControl->GetRect();
    if (glass) {
        // On glass the 5-band image is drawn at its own size centred in the button, keyed and
        // through the glass path, with no glyphs.
        const CRect image = Centred(rc, NamedPartSize(name, 5));
        DrawNamedImage(pDC, name, image, state, 5, 3, TRUE, TRUE);
        return CSize(0, 0);
    }
    // Off glass the image is stretched over the button with 3-pixel margins, and the glyphs follow
    // one pixel up or left.
    DrawNamedImage(pDC, name, rc, state, 3, 3, TRUE);
    if (vertical)
        rc.OffsetRect(0, -DpiScaleVertical(1));
    else
        rc.OffsetRect(-DpiScaleHorizontal(1), 0);
    const BOOL hidden = lpParam && *static_cast<const int*>(lpParam) != 0;
    DrawExpandGlyphs(pDC, rc, vertical, hidden, LookupColor(20), LookupColor(popuped ? 46 : selected ? 45 : 46));
    return CSize(0, 0);
}

// ---- Marks and glyphs -------------------------------------------------------------------------

CSize CQTKRibbonTheme::DrawCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int nChecked,
                                        BOOL bEnabled)
{
    // Measuring reports the size even without a style; drawing without a style returns (0, 0).
    const CSize size(DpiScaleHorizontal(13), DpiScaleVertical(13));
    if (!bDraw)
        return size;
    if (!IsStyleLoaded())
        return CSize(0, 0);
    // Twelve bands without margins, as CheckBoxPart numbers them.
    DrawNamedImage(pDC, L"TOOLBARBUTTONCHECKBOX", rc, CheckBoxPart(bSelected, bPressed, nChecked, bEnabled), 12, 0,
                   FALSE);
    return size;
}

CSize CQTKRibbonTheme::DrawRadioButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed,
                                           int nChecked, BOOL bEnabled)
{
    const CSize size(DpiScaleHorizontal(13), DpiScaleVertical(13));
    if (!bDraw)
        return size;
    if (!IsStyleLoaded())
        return CSize(0, 0);
    // Eight bands without margins, as RadioButtonPart numbers them.
    DrawNamedImage(pDC, L"TOOLBARBUTTONRADIOBUTTON", rc, RadioButtonPart(bSelected, bPressed, nChecked, bEnabled), 8,
                   0, FALSE);
    return size;
}

void CQTKRibbonTheme::DrawCheckMark(CDC* pDC, CRect rc, BOOL bSelected, COLORREF clr)
{
    // Bands 0 and 1 of the four are the check mark, enabled and disabled; the bullet uses bands 2
    // and 3.
    const CSize size = NamedPartSize(L"MENUCHECKEDITEMMARK", 4);
    const BOOL disabled = IsDisabledMarkColor(clr);
    // Without the image or when drawing fails the resource look's check mark is drawn instead.
    if (size.cx <= 0 || !DrawNamedImage(pDC, L"MENUCHECKEDITEMMARK", Centred(rc, size), disabled ? 1 : 0, 4, 0, TRUE))
        CQTKResourceTheme::DrawCheckMark(pDC, rc, bSelected, clr);
}

void CQTKRibbonTheme::DrawBulletMark(CDC* pDC, CRect rc, BOOL bSelected, COLORREF clr)
{
    const CSize size = NamedPartSize(L"MENUCHECKEDITEMMARK", 4);
    const BOOL disabled = IsDisabledMarkColor(clr);
    if (size.cx <= 0 || !DrawNamedImage(pDC, L"MENUCHECKEDITEMMARK", Centred(rc, size), disabled ? 3 : 2, 4, 0, TRUE))
        CQTKResourceTheme::DrawBulletMark(pDC, rc, bSelected, clr);
}

void CQTKRibbonTheme::DrawPopupArrow(CDC* pDC, CQTKControl* pControl)
{
    // Without the image nothing is drawn; there is no fallback.
    const CSize size = NamedPartSize(L"MENUPOPUPGLYPH", 2);
    if (size.cx <= 0)
        return;
    const CRect rc = pControl->GetRect();
    const int top = rc.top + (rc.Height() - size.cy) / 2;
    // The glyph starts 14 scaled pixels from the control's right edge, vertically centred, at its
    // own size.
    const int left = rc.right - DpiScaleHorizontal(14);
    const CRect dest(left, top, left + size.cx, top + size.cy);
    DrawNamedImage(pDC, L"MENUPOPUPGLYPH", dest, pControl->ResolveEnabled() ? 0 : 1, 2, 0, TRUE);
}

void CQTKRibbonTheme::DrawDropDownGlyph(CDC* pDC, CQTKControl* pControl, CPoint pt, BOOL bSelected, BOOL bPopuped,
                                        BOOL bEnabled, BOOL bVertical)
{
    if (bVertical) {
        CQTKResourceTheme::DrawDropDownGlyph(pDC, pControl, pt, bSelected, bPopuped, bEnabled, bVertical);
        return;
    }
    // A 5x4 scaled box around pt, extending 2 pixels left and up, 3 right and 2 down.
    const CRect dest(pt.x - DpiScaleHorizontal(2), pt.y - DpiScaleVertical(2), pt.x + DpiScaleHorizontal(3),
                     pt.y + DpiScaleVertical(2));
    // Band 3 when disabled, 1 when selected, 0 otherwise.
    const int part = !bEnabled ? 3 : bSelected ? 1 : 0;
    DrawNamedImage(pDC, L"TOOLBARBUTTONDROPDOWNGLYPH", dest, part, 4, 0, TRUE,
                   pControl ? IsGlass(pControl->GetParent(), dest) : FALSE);
}

void CQTKRibbonTheme::DrawPopupSplitLine(CDC* pDC, CQTKControl* pControl)
{
    if (!IsStyleLoaded())
        return;
    const CRect rc = pControl->GetRect();
    const int selected = pControl->GetSelected();
    const BOOL enabled = pControl->ResolveEnabled() != 0;
    const BOOL popuped = pControl->IsPopupOpen();
    // The command part is drawn only on enabled items taller than 33 scaled pixels.
    if (rc.Height() > DpiScaleVertical(33) && enabled) {
        // Example: selected 1 gives band 1; selected 2 or 3 with the popup closed, or selected 4,
        // gives band 2.
        const int part = !selected ? 0 : (selected == 4 || (selected == 2 && !popuped) || (selected == 3 && !popuped)) ? 2 : 1;
        DrawNamedImage(pDC, L"MENUSPLITITEM", CRect(rc.left, rc.top, rc.right - m_nPopupSplitWidth, rc.bottom), part, 3,
                       2, TRUE);
    }
    // The drop-down strip is m_nPopupSplitWidth wide at the right; band 2 while its popup is open,
    // 1 when selected, 0 when unselected or disabled.
    const int part = (!selected || !enabled) ? 0 : popuped ? 2 : 1;
    DrawNamedImage(pDC, L"MENUSPLITDROPDOWN", CRect(rc.right - m_nPopupSplitWidth, rc.top, rc.right, rc.bottom), part,
                   3, 2, TRUE);
}

// ---- Menus ------------------------------------------------------------------------------------

void CQTKRibbonTheme::FillPopupIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded)
{
    // The gradient starts one line in from x; its last line is then overwritten by the shadow
    // line.
    const int line = DpiScaleHorizontal(1);
    const CRect rc(x + line, y, x + cx, y + cy);
    CQTKDrawHelpers::FillGradient(pDC, &rc, bExpanded ? m_grcExpandedIconColumn : m_grcIconColumn, TRUE);
    pDC->FillSolidRect(x + cx - line, y, line, cy, m_clrIconColumnShadow);
    // A light line is painted just right of the column, at x + cx.
    pDC->FillSolidRect(x + cx, y, line, cy, RGB(245, 245, 245));
}

void CQTKRibbonTheme::FillPopupLabelEntry(CDC* pDC, CRect rc)
{
    pDC->FillSolidRect(rc, LookupColor(56));
    const int line = DpiScaleVertical(1);
    // One scaled grey line along the label's bottom edge.
    pDC->FillSolidRect(rc.left, rc.bottom - line, rc.Width(), line, RGB(197, 197, 197));
}

void CQTKRibbonTheme::DrawPopupResizeGripper(CDC* pDC, CRect rc, int nKind)
{
    // Without the face image the OfficeXP look's gripper is drawn.
    if (!IsStyleLoaded() || !LoadImage(L"POPUPBARRESIZEGRIPPERFACE")) {
        CQTKCommandBarsOfficeXPTheme::DrawPopupResizeGripper(pDC, rc, nKind);
        return;
    }
    DrawNamedImage(pDC, L"POPUPBARRESIZEGRIPPERFACE", rc, 0, 1, 1, TRUE);
    // Kind 2 gets the height grip centred on the bottom edge; every other kind gets the width grip
    // in the bottom-right corner, both at their own size.
    if (nKind == 2) {
        const CSize size = NamedPartSize(L"POPUPBARRESIZEGRIPPERHEIGHT", 1);
        const int left = rc.left + (rc.Width() - size.cx) / 2;
        DrawNamedImage(pDC, L"POPUPBARRESIZEGRIPPERHEIGHT", CRect(left, rc.bottom - size.cy, left + size.cx, rc.bottom),
                       0, 1, 0, TRUE);
    } else {
        const CSize size = NamedPartSize(L"POPUPBARRESIZEGRIPPERWIDTH", 1);
        DrawNamedImage(pDC, L"POPUPBARRESIZEGRIPPERWIDTH",
                       CRect(rc.right - size.cx, rc.bottom - size.cy, rc.right, rc.bottom), 0, 1, 0, TRUE);
    }
}
