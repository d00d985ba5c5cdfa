// The gradient look of whole bars and dock areas: shaded dock areas, rounded toolbar strips with
// their shadow line, floating toolbars painted like docked ones, dotted grippers, separators with
// a highlight line, the expand buttons and the gradient icon column of menus.
#include "toolkit/themes/office2003_theme.h"

#include "toolkit/base/display_facts.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/gradient_strips.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/dialog_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/themes/draw_support.h"

namespace
{
enum : int {
    kWindow = 5,
    kFace = 15,
    kHighlight3d = 20,
    kToolbarFace = 30,
    kHotFill = 31,
    kCheckedFill = 36,
    kGripper = 38,
    kSeparator = 39,
    kSelectedText = 45,
    kText = 46,
    kFloatingFrame = 61,
};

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

bool IsVertical(int nPosition)
{
    return nPosition == qtkBarLeft || nPosition == qtkBarRight;
}

// The row of the first visible control, or null when the bar shows none.
bool FirstVisibleRow(CQTKCommandBar* pBar, CRect& rcRow)
{
    const int count = pBar->ControlCount();
    for (int i = 0; i < count; ++i) {
        CQTKControl* control = pBar->ControlAt(i);
        if (control && control->IsVisible()) {
            rcRow = control->RowRect;
            return true;
        }
    }
    return false;
}

// A dock area whose window asks for a plain face instead of the shading.
bool WantsPlainDockFace(DWORD dwStyle)
{
    return (dwStyle & (0x4000 | 0x0100)) != 0;
}

// The part of a rectangle the DC can still paint: gradients are computed only there, which
// keeps the redraw of one hot button from shading the whole bar.
CRect Visible(CDC* pDC, const CRect& rc)
{
    CRect box;
    if (::GetClipBox(pDC->GetSafeHdc(), &box) == NULLREGION)
        return CRect(0, 0, 0, 0);
    CRect visible;
    if (box.IsRectEmpty())
        return rc;
    visible.IntersectRect(&rc, &box);
    return visible;
}

// A gradient over rc painted only where the DC can paint.
void FillVisibleGradient(CDC* pDC, const CRect& rc, const CQTKPaintManagerColorGradient& grc, BOOL bHorizontal)
{
    const CRect clip = Visible(pDC, rc);
    if (!clip.IsRectEmpty())
        CQTKDrawHelpers::FillGradient(pDC, &rc, grc, bHorizontal, &clip);
}

// The dock area's band of shading as a bar sees it: a docked bar continues the shading of the
// area it sits in; the band is at least half the screen wide.
CRect DockBandOf(CQTKCommandBar* pBar, const CRect& rcClient)
{
    int x = rcClient.left, width = rcClient.Width();
    const int position = pBar->GetPosition();
    HWND window = pBar->GetSafeHwnd();
    HWND parent = window ? ::GetParent(window) : nullptr;
    if (position >= qtkBarTop && position <= qtkBarRight && parent) {
        CRect area;
        ::GetWindowRect(parent, &area);
        ::MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&area), 2);
        x = area.left;
        width = area.Width();
    }
    const int least = DisplayFactsInstance()->GetFullScreenSize().cx / 2;
    return CRect(x, rcClient.top, x + (width > least ? width : least), rcClient.bottom);
}

// Edits of the clipping made for a face are undone on the way out, so the caller's own clip (the
// redraw of one button clips to it) still holds for the gripper and controls drawn next.
class SavedClip
{
public:
    explicit SavedClip(HDC hdc) : m_hdc(hdc), m_region(::CreateRectRgn(0, 0, 0, 0))
    {
        m_had = m_region && ::GetClipRgn(hdc, m_region) == 1;
    }
    ~SavedClip()
    {
        ::SelectClipRgn(m_hdc, m_had ? m_region : nullptr);
        if (m_region)
            ::DeleteObject(m_region);
    }
    SavedClip(const SavedClip&) = delete;
    SavedClip& operator=(const SavedClip&) = delete;

private:
    HDC m_hdc;
    HRGN m_region;
    bool m_had = false;
};

// The part of a bar's client area its DC can still paint; FALSE where it can paint none of it.
bool VisiblePart(HDC dc, const CRect& client, CRect& visible)
{
    CRect box;
    if (::GetClipBox(dc, &box) == NULLREGION)
        return false;
    return visible.IntersectRect(&client, &box) != FALSE;
}

// The pixels a rounded strip leaves to the dock: the corners cut off the strip's rectangle.
void AddCutCorners(const CRect& inner, CRect* gaps)
{
    const int px = X(1), py = Y(1);
    gaps[0] = CRect(inner.left, inner.top, inner.left + px, inner.top + py);
    gaps[1] = CRect(inner.right - px, inner.top, inner.right, inner.top + py);
    gaps[2] = CRect(inner.left, inner.bottom - py, inner.left + px, inner.bottom);
    gaps[3] = CRect(inner.right - px, inner.bottom - py, inner.right, inner.bottom);
}

// The dock's face in the visible parts of the gaps: its shading continued from the dock area,
// or its plain colour where the area asks for that. FALSE where only the clipped way will do.
bool FillDockGaps(CQTKCommandBarsOffice2003Theme* pm, HDC dc, const CRect& band, bool plain, const CRect* gaps,
                  int count, const CRect& visible)
{
    RECT shown[8];
    int parts = 0;
    for (int i = 0; i < count && parts < 8; ++i)
        if (::IntersectRect(&shown[parts], &gaps[i], &visible))
            ++parts;
    if (parts == 0)
        return true;
    if (!plain)
        return FillGradientAreas(dc, &band, pm->m_grcDockBar, TRUE, shown, parts) != FALSE;
    const COLORREF face = pm->m_grcDockBar.clrDark.GetEffective();
    for (int i = 0; i < parts; ++i)
        FillSolidRectHdc(dc, shown[i].left, shown[i].top, shown[i].right - shown[i].left,
                         shown[i].bottom - shown[i].top, face);
    return true;
}

// The face of a toolbar docked at the top or bottom: the rounded gradient strip, the rows under
// it and the dock's shading in the gaps, each painted once and without clip edits (a hot
// button's redraw would otherwise edit the clip five times and shade the whole bar twice).
// FALSE, having painted nothing that counts, where the face needs the clipped way.
BOOL FillHorizontalBarFace(CQTKCommandBarsOffice2003Theme* pm, CDC* pDC, CQTKCommandBar* pBar, const CRect& client)
{
    HDC dc = pDC->GetSafeHdc();
    const CRect band = DockBandOf(pBar, client);
    CRect row;
    const int firstBottom = FirstVisibleRow(pBar, row) ? row.bottom + Y(1) : client.bottom;
    // A band short of the bar leaves the plain face showing, and rows above the strip's top turn
    // the rows below into the strip: both are painted the clipped way.
    if (band.left > client.left || band.right < client.right || firstBottom < client.top + Y(1))
        return FALSE;
    CRect visible;
    if (!VisiblePart(dc, client, visible))
        return TRUE;

    // The strip is a rectangle from x + 3 with its four corner pixels cut off; the dock shows in
    // the cut corners, the three pixels left of it, the row above it and the rows under it.
    const CRect inner(client.left + X(3), client.top + Y(1), client.right, client.bottom - Y(1));
    const CRect face(client.left, inner.top, client.right, firstBottom);
    const bool lowerRows = firstBottom < inner.bottom;
    const int coveredBottom = lowerRows ? inner.bottom : (firstBottom < client.bottom ? firstBottom : client.bottom);

    CRect part;
    if (part.IntersectRect(&visible, CRect(inner.left, inner.top, client.right, firstBottom))) {
        if (!FillGradientAreas(dc, &face, pm->m_grcToolbarFace, FALSE, &part, 1))
            return FALSE;
    }
    if (lowerRows && part.IntersectRect(&visible, CRect(inner.left, firstBottom, client.right, inner.bottom)))
        pDC->FillSolidRect(part, pm->m_grcToolbarFace.clrDark.GetEffective());

    CRect gaps[7] = {
        CRect(client.left, client.top, client.right, inner.top),
        CRect(client.left, coveredBottom, client.right, client.bottom),
        CRect(client.left, inner.top, inner.left, coveredBottom),
    };
    AddCutCorners(inner, gaps + 3);
    if (!FillDockGaps(pm, dc, band, false, gaps, 7, visible))
        return FALSE;

    const CRect shadow(client.left + X(5), client.bottom - Y(1), client.right - X(2), client.bottom);
    if (part.IntersectRect(&visible, &shadow))
        pDC->FillSolidRect(client.left + X(5), client.bottom - Y(1), client.Width() - X(7), Y(1),
                           pm->m_clrToolbarShadow.GetEffective());
    return TRUE;
}

// The face of a toolbar docked at the left or right: the rounded strip runs down the bar from
// three pixels below its top, shaded across its first column of controls; the dock shows in the
// cut corners, the rows above the strip, the column left of it and right of the first column.
// Painted like the top face, each part once and without clip edits; FALSE where the face needs
// the clipped way.
BOOL FillVerticalBarFace(CQTKCommandBarsOffice2003Theme* pm, CDC* pDC, CQTKCommandBar* pBar, const CRect& client)
{
    HDC dc = pDC->GetSafeHdc();
    HWND parent = ::GetParent(pBar->GetSafeHwnd());
    const bool plain = parent && WantsPlainDockFace(static_cast<DWORD>(::GetWindowLongW(parent, GWL_STYLE)));
    const CRect band = DockBandOf(pBar, client);
    CRect row;
    const int firstRight = FirstVisibleRow(pBar, row) ? row.right + X(1) : client.right;
    if ((!plain && (band.left > client.left || band.right < client.right)) || firstRight < client.left + X(1))
        return FALSE;
    CRect visible;
    if (!VisiblePart(dc, client, visible))
        return TRUE;

    const CRect inner(client.left + X(1), client.top + Y(3), client.right - X(1), client.bottom);
    const CRect face(inner.left, client.top, firstRight, client.bottom);
    const int faceRight = firstRight < client.right ? firstRight : client.right;
    CRect part;
    if (part.IntersectRect(&visible, CRect(inner.left, inner.top, faceRight, client.bottom))) {
        if (!FillGradientAreas(dc, &face, pm->m_grcToolbarFace, TRUE, &part, 1))
            return FALSE;
    }

    CRect gaps[7] = {
        CRect(client.left, client.top, client.right, inner.top),
        CRect(client.left, inner.top, inner.left, client.bottom),
        CRect(faceRight, inner.top, client.right, client.bottom),
    };
    AddCutCorners(inner, gaps + 3);
    if (!FillDockGaps(pm, dc, band, plain, gaps, 7, visible))
        return FALSE;

    const CRect shadow(client.right - X(1), client.top + Y(5), client.right, client.bottom + Y(5) - Y(7));
    if (part.IntersectRect(&visible, &shadow))
        pDC->FillSolidRect(shadow, pm->m_clrToolbarShadow.GetEffective());
    return TRUE;
}

// A 2 x 2 dot: the light square one pixel down-right, the dark one over it.
void Dot(CDC* pDC, int x, int y, COLORREF clrDark, COLORREF clrLight, bool bLight)
{
    if (bLight)
        pDC->FillSolidRect(x + X(1), y + Y(1), X(2), Y(2), clrLight);
    pDC->FillSolidRect(x, y, X(2), Y(2), clrDark);
}
}  // namespace

CQTKCommandBarsOffice2003Theme::DockBarQuery CQTKCommandBarsOffice2003Theme::s_pfnDockBarFacts = nullptr;

// ---- Dock shading -----------------------------------------------------------------------------

void CQTKCommandBarsOffice2003Theme::FillDockGradient(CDC* pDC, int x, int cxArea, const CRect& rcClip)
{
    const int least = DisplayFactsInstance()->GetFullScreenSize().cx / 2;
    const CRect band(x, rcClip.top, x + (cxArea > least ? cxArea : least), rcClip.bottom);
    const CRect clip = Visible(pDC, rcClip);
    if (!clip.IsRectEmpty())
        CQTKDrawHelpers::FillGradient(pDC, &band, m_grcDockBar, TRUE, &clip);
}

void CQTKCommandBarsOffice2003Theme::FillDockArea(CDC* pDC, const DockAreaFacts& facts)
{
    // Under a composed frame the top area is glass: black lets it through.
    if (facts.nDockPosition == qtkBarTop && facts.bDwmFrame) {
        pDC->FillSolidRect(facts.rcClient, RGB(0, 0, 0));
        return;
    }
    if (WantsPlainDockFace(facts.dwStyle)) {
        pDC->FillSolidRect(facts.rcClient, m_grcDockBar.clrDark.GetEffective());
        return;
    }
    FillDockGradient(pDC, facts.rcClient.left, facts.rcClient.Width(), facts.rcClient);
}

void CQTKCommandBarsOffice2003Theme::FillDockBar(CDC* pDC, CQTKDockBar* pDockBar)
{
    DockAreaFacts facts{};
    if (pDockBar && s_pfnDockBarFacts && s_pfnDockBarFacts(pDockBar, &facts))
        FillDockArea(pDC, facts);
}

void CQTKCommandBarsOffice2003Theme::FillBarDockShading(CDC* pDC, CQTKCommandBar* pBar, const CRect& rcClient)
{
    const CRect band = DockBandOf(pBar, rcClient);
    FillDockGradient(pDC, band.left, band.Width(), rcClient);
}

// ---- Bar background ---------------------------------------------------------------------------

void CQTKCommandBarsOffice2003Theme::FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar)
{
    const CRect client = ClientRectOf(pBar);
    const int position = pBar->GetPosition();
    HDC dc = pDC->GetSafeHdc();
    const bool horizontal = position == qtkBarTop || position == qtkBarBottom;
    if (horizontal && !IsFlatCommandBar(pBar) && FillHorizontalBarFace(this, pDC, pBar, client))
        return;
    if (IsVertical(position) && !IsFlatCommandBar(pBar) && FillVerticalBarFace(this, pDC, pBar, client))
        return;
    SavedClip saved(dc);
    if (position == qtkBarPopup) {
        FillPopupBarFace(pDC, pBar, 41);
    } else if (IsFlatCommandBar(pBar)) {
        FillBarDockShading(pDC, pBar, client);
        if (position == qtkBarFloating)
            FillFloatingFrame(pDC, client, COLORREF(-1));
    } else if (horizontal) {
        pDC->FillSolidRect(client, LookupColor(kFace));
        // The dock colour shows through the rounded corners.
        FillBarDockShading(pDC, pBar, client);
        ::ExcludeClipRect(dc, client.left, client.top, client.left + X(3), client.bottom);
        ExcludeRectCorners(dc, client.left + X(3), client.top + Y(1), client.right, client.bottom - Y(1), FALSE);
        CRect row;
        const int firstBottom = FirstVisibleRow(pBar, row) ? row.bottom + Y(1) : client.bottom;
        const CRect face(client.left, client.top + Y(1), client.right, firstBottom);
        FillVisibleGradient(pDC, face, m_grcToolbarFace, FALSE);
        if (firstBottom < client.bottom - Y(1))
            pDC->FillSolidRect(CRect(client.left, firstBottom, client.right, client.bottom - Y(1)),
                               m_grcToolbarFace.clrDark.GetEffective());
        pDC->FillSolidRect(client.left + X(5), client.bottom - Y(1), client.Width() - X(7), Y(1),
                           m_clrToolbarShadow.GetEffective());
    } else if (IsVertical(position)) {
        pDC->FillSolidRect(client, LookupColor(kFace));
        HWND parent = ::GetParent(pBar->GetSafeHwnd());
        if (parent && WantsPlainDockFace(static_cast<DWORD>(::GetWindowLongW(parent, GWL_STYLE))))
            pDC->FillSolidRect(client, m_grcDockBar.clrDark.GetEffective());
        else
            FillBarDockShading(pDC, pBar, client);
        ::ExcludeClipRect(dc, client.left, client.top, client.right, client.top + Y(3));
        ExcludeRectCorners(dc, client.left + X(1), client.top + Y(3), client.right - X(1), client.bottom, FALSE);
        CRect row;
        const int firstRight = FirstVisibleRow(pBar, row) ? row.right + X(1) : client.right;
        const CRect face(client.left + X(1), client.top, firstRight, client.bottom);
        FillVisibleGradient(pDC, face, m_grcToolbarFace, TRUE);
        pDC->FillSolidRect(client.right - X(1), client.top + Y(5), X(1), client.Height() - Y(7),
                           m_clrToolbarShadow.GetEffective());
    } else if (position == qtkBarFloating && IsDockableCommandBar(pBar)) {
        FillFloatingFrame(pDC, client, LookupColor(kToolbarFace));
        int caption = Y(15);
        {
            QTKFontScope font(pDC, static_cast<HFONT>(m_fntSmallCaptionFont.GetSafeHandle()));
            const int text = pDC->GetTextExtent(CString(L" ")).cy;
            if (text > caption)
                caption = text;
        }
        // Each row of controls gets its own strip of the gradient.
        int top = Y(2) + caption;
        const int count = pBar->ControlCount();
        for (int i = 0; i < count; ++i) {
            CQTKControl* control = pBar->ControlAt(i);
            if (!control || !control->IsVisible() || !control->Wrap || control->RowRect.top <= top)
                continue;
            const CRect band(X(2), top, client.right - X(2), control->RowRect.top);
            FillVisibleGradient(pDC, band, m_grcToolbarFace, FALSE);
            top = control->RowRect.top;
        }
        const CRect last(X(2), top, client.right - X(2), client.bottom - Y(2));
        FillVisibleGradient(pDC, last, m_grcToolbarFace, FALSE);
        // The strips covered the rounded inside corners of the frame: set them again.
        const COLORREF frame = LookupColor(kFloatingFrame);
        pDC->SetPixel(2, 2, frame);
        pDC->SetPixel(client.right - 3, 2, frame);
        pDC->SetPixel(2, client.bottom - 3, frame);
        pDC->SetPixel(client.right - 3, client.bottom - 3, frame);
    } else {
        CQTKCommandBarsOfficeXPTheme::FillCommandBarEntry(pDC, pBar);
    }
}

void CQTKCommandBarsOffice2003Theme::FillPopupIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded)
{
    const CRect rc(x, y, x + cx, y + cy);
    CQTKDrawHelpers::FillGradient(pDC, &rc, bExpanded ? m_grcExpandedIconColumn : m_grcIconColumn, TRUE);
}

CRect CQTKCommandBarsOffice2003Theme::GetCommandBarBorders(CQTKCommandBar* pBar)
{
    if (pBar && (pBar->GetPosition() == qtkBarTop || pBar->GetPosition() == qtkBarBottom))
        return CRect(X(4), Y(2), X(2), Y(2));
    return CQTKCommandBarsOfficeXPTheme::GetCommandBarBorders(pBar);
}

// ---- Grippers and separators ------------------------------------------------------------------

CSize CQTKCommandBarsOffice2003Theme::DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw)
{
    if (pBar->IsDialogBar())
        return DrawCommandBarSideGripper(pDC, pBar, bDraw);
    const CRect client = ClientRectOf(pBar);
    const COLORREF dark = LookupColor(kGripper), light = LookupColor(kWindow);
    switch (pBar->GetPosition()) {
    case qtkBarTop:
    case qtkBarBottom:
        if (bDraw && pDC) {
            for (int y = client.top + Y(5); y < client.Height() - Y(7); y += Y(4))
                Dot(pDC, X(6), y, dark, light, !m_bNoGripperHighlight);
        }
        return CSize(X(6), 0);
    case qtkBarLeft:
    case qtkBarRight:
        if (bDraw && pDC) {
            for (int x = client.left + X(4); x < client.Width() - X(5); x += X(4))
                Dot(pDC, x, client.top + Y(6), dark, light, !m_bNoGripperHighlight);
        }
        return CSize(0, Y(9));
    case qtkBarPopup:
        if (pBar->GetType() == qtkBarTypePopup)
            return CQTKCommandBarsOfficeXPTheme::DrawCommandBarGripper(pDC, pBar, bDraw);
        return CSize(0, 0);
    case qtkBarFloating:
        return CQTKCommandBarsOfficeXPTheme::DrawCommandBarGripper(pDC, pBar, bDraw);
    default:
        return CSize(0, 0);
    }
}

CSize CQTKCommandBarsOffice2003Theme::DrawCommandBarSideGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw)
{
    int height = m_nPopupRowHeight + Y(6);
    if (height < Y(25))
        height = Y(25);
    if (bDraw && pDC) {
        CRect rc = ClientRectOf(pBar);
        rc.DeflateRect(X(3), Y(3));
        rc.bottom = rc.top + height;
        const BOOL active =
            pBar && pBar->IsKindOf(RUNTIME_CLASS(CQTKDialogBar)) && static_cast<CQTKDialogBar*>(pBar)->Active;
        if (!active)
            CQTKDrawHelpers::FillGradient(pDC, &rc, m_grcToolbarFace, FALSE);
        else if (m_bSchemeColors)
            CQTKDrawHelpers::FillGradient(pDC, &rc, m_grcChecked, FALSE);
        else
            pDC->FillSolidRect(rc, LookupColor(kCheckedFill));
        for (int y = rc.top + Y(4); y < rc.bottom - Y(5); y += Y(4))
            Dot(pDC, X(5), y, LookupColor(kGripper), LookupColor(kWindow), true);
    }
    return CSize(X(8), height);
}

CSize CQTKCommandBarsOffice2003Theme::DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl,
                                                              BOOL bDraw)
{
    const int position = pBar->GetPosition();
    const BOOL popupBar = pBar->GetType() == qtkBarTypePopup;
    if (position == qtkBarPopup || (position == qtkBarFloating && popupBar))
        return CQTKCommandBarsOfficeXPTheme::DrawCommandBarSeparator(pDC, pBar, pControl, bDraw);
    if (!bDraw)
        return position == qtkBarFloating ? CSize(X(6), 0) : CSize(X(6), Y(6));

    const CRect c = pControl->GetRect();
    const CRect row = pControl->RowRect;
    const BOOL wraps = pControl->Wrap;
    const int s = X(m_nSeparatorInset), sy = Y(m_nSeparatorInset);
    const bool highlight = wraps || !m_bNoSeparatorHighlight;
    // The dark line, then its highlight one pixel right and down; a wrapping control's highlight
    // keeps its far end where the dark line ends.
    auto line = [&](int x1, int y1, int x2, int y2) {
        LineByIndex(pDC, x1, y1, x2, y2, kSeparator);
        if (!highlight)
            return;
        if (wraps)
            LineByIndex(pDC, x1 + X(1), y1 + Y(1), x2 + (x1 == x2 ? X(1) : 0), y2 + (y1 == y2 ? Y(1) : 0),
                        kHighlight3d);
        else
            LineByIndex(pDC, x1 + X(1), y1 + Y(1), x2 + X(1), y2 + Y(1), kHighlight3d);
    };
    if (IsVertical(position)) {
        if (wraps)
            line(row.right + X(2), row.top + sy, row.right + X(2), row.bottom);
        else
            line(row.left + s, c.top - Y(4), row.right - s, c.top - Y(4));
    } else if (wraps) {
        if (position != qtkBarFloating)
            line(row.left + s, row.top - Y(4), row.right, row.top - Y(4));
    } else {
        line(c.left - X(4), row.top + sy, c.left - X(4), row.bottom - sy);
    }
    return CSize(0, 0);
}

CSize CQTKCommandBarsOffice2003Theme::DrawTearOffGripper(CDC* pDC, CRect rc, BOOL bSelected, BOOL bDraw)
{
    if (bDraw) {
        CRect strip = TearOffBandRect(rc);
        pDC->FillSolidRect(strip, LookupColor(41));
        strip.DeflateRect(X(1), Y(1));
        const int centre = (strip.left + strip.right) / 2;
        int half = strip.Width() / 2 - X(10);
        if (half > X(32))
            half = X(32);
        if (bSelected)
            RectangleByIndex(pDC, strip, 32, kHotFill);
        else
            pDC->FillSolidRect(strip, m_clrTearOff.GetEffective());
        for (int x = centre - half; x < centre + half; x += X(4))
            Dot(pDC, x, Y(4), LookupColor(kGripper), LookupColor(kHighlight3d), true);
    }
    return CSize(0, Y(9));
}

// ---- Expand buttons ---------------------------------------------------------------------------

void CQTKCommandBarsOffice2003Theme::DrawExpandGlyphs(CDC* pDC, const CRect& rc, BOOL bVertical, BOOL bHidden,
                                                      COLORREF clrShade, COLORREF clrGlyph)
{
    CRect inner = rc;
    inner.DeflateRect(X(2), Y(2));
    CRect first, second;  // the expand arrow's square and the hidden-controls square
    if (!bVertical) {
        first = CRect(inner.left, inner.bottom - inner.Width(), inner.right, inner.bottom);
        second = CRect(inner.left, inner.top, inner.right, inner.top + inner.Width());
    } else {
        first = CRect(inner.right - inner.Height(), inner.top, inner.right, inner.bottom);
        second = CRect(inner.left, inner.top, inner.left + inner.Height(), inner.bottom);
    }
    const int arrow = bVertical ? 102 : 104, more = bVertical ? 85 : 83;
    for (int pass = 0; pass < 2; ++pass) {
        const COLORREF colour = pass == 0 ? clrShade : clrGlyph;
        const int d = pass == 0 ? 1 : 0;
        CRect box = CenteredSymbolBox(first, X(12), Y(12));
        box.OffsetRect(X(d), Y(d));
        PaintSymbol(pDC, arrow, box, colour);
        if (bHidden) {
            box = CenteredSymbolBox(second, X(12), Y(12));
            box.OffsetRect(X(d), Y(d));
            PaintSymbol(pDC, more, box, colour);
        }
    }
}

CSize CQTKCommandBarsOffice2003Theme::DrawSpecialControl(CDC* pDC, int nKind, CQTKControl* pControl,
                                                         CQTKCommandBar* pBar, BOOL bDraw, LPVOID lpParam)
{
    if (nKind == SpecialExpandButton) {
        const int position = pBar ? pBar->GetPosition() : qtkBarTop;
        const BOOL vertical = IsVertical(position) || position == qtkBarPopup;
        if (!bDraw) {
            CSize bar = ClientRectOf(pBar).Size();
            if (lpParam)
                bar = *static_cast<const CSize*>(lpParam);
            if (vertical)
                pControl->SetRect(CRect(0, bar.cy - Y(12), bar.cx, bar.cy));
            else
                pControl->SetRect(CRect(bar.cx - X(12), Y(1), bar.cx, bar.cy));
            return CSize(0, 0);
        }
        const CRect rc = pControl->GetRect();
        HDC dc = pDC->GetSafeHdc();
        // Round the outer corners and leave the edge that touches the bar to the bar.
        if (vertical) {
            ::ExcludeClipRect(dc, rc.left, rc.bottom - Y(1), rc.left + X(1), rc.bottom);
            ::ExcludeClipRect(dc, rc.right - X(1), rc.bottom - Y(1), rc.right, rc.bottom);
            ::ExcludeClipRect(dc, rc.left, rc.top, rc.right, rc.top + Y(1));
        } else {
            ::ExcludeClipRect(dc, rc.right - X(1), rc.top, rc.right, rc.top + Y(1));
            ::ExcludeClipRect(dc, rc.right - X(1), rc.bottom - Y(1), rc.right, rc.bottom);
            ::ExcludeClipRect(dc, rc.left, rc.top, rc.left + X(1), rc.bottom);
        }
        const BOOL popuped = pControl->IsPopupOpen();
        const BOOL selected = pControl->GetSelected() != 0;
        const BOOL across = vertical;  // left to right on vertical bars, top to bottom otherwise
        if (popuped && m_bSchemeColors)
            CQTKDrawHelpers::FillGradient(pDC, &rc, m_grcPressed, across);
        else if (popuped)
            pDC->FillSolidRect(rc, LookupColor(kCheckedFill));
        else if (selected && m_bSchemeColors)
            CQTKDrawHelpers::FillGradient(pDC, &rc, m_grcHot, across);
        else if (selected)
            pDC->FillSolidRect(rc, LookupColor(kHotFill));
        else
            CQTKDrawHelpers::FillGradient(pDC, &rc, m_grcExpandButton, across);

        const COLORREF glyph = LookupColor(popuped ? kText : (selected ? kSelectedText : kText));
        const BOOL hidden = lpParam && *static_cast<const int*>(lpParam) != 0;
        DrawExpandGlyphs(pDC, rc, vertical, hidden, LookupColor(kHighlight3d), glyph);
        ::SelectClipRgn(dc, nullptr);
        return CSize(0, 0);
    }
    if (nKind == SpecialPopupExpandButton) {
        if (bDraw) {
            DrawControlEntry(pDC, pControl);
            const CRect rc = pControl->GetRect();
            const CPoint pt(rc.left + (rc.Width() - 16) / 2, rc.top + (rc.Height() - 16) / 2);
            if (m_ilBubble.GetSafeHandle())
                ::ImageList_Draw(m_ilBubble.GetSafeHandle(), 0, pDC->GetSafeHdc(), pt.x, pt.y, ILD_TRANSPARENT);
            // Black by value: index 0 of the table is another colour.
            PaintSymbol(pDC, 99, CRect(pt.x, pt.y, pt.x + 16, pt.y + 16), RGB(0, 0, 0));
        }
        return CSize(0, Y(18));
    }
    return CQTKCommandBarsOfficeXPTheme::DrawSpecialControl(pDC, nKind, pControl, pBar, bDraw, lpParam);
}
