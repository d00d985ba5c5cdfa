// The paint manager's colour-indexed primitives, marks, glyph boxes and glass helpers: everything
// that needs a device context and no bar or control.
#include "toolkit/themes/paint_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <vssym32.h>

#include "toolkit/base/aux_data.h"
#include "toolkit/base/primitive_symbols.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/base/worker_pool.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/themes/mark_color.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/themes/fade_blend.h"

namespace
{
// A 32-bit top-down DIB section with a memory DC, released on every return path.
class DibSection
{
public:
    // Leaves every handle null when either size is not positive or the DIB cannot be made. Valid()
    // then reports false and the destructor has nothing to release.
    DibSection(HDC reference, int width, int height) : m_width(width), m_height(height)
    {
        if (width <= 0 || height <= 0)
            return;
        BYTE* bits = nullptr;
        m_bitmap = CQTKImageManager::Create32BitDIBSection(reference, width, height, &bits);
        if (!m_bitmap || !bits)
            return;
        m_bits = reinterpret_cast<uint32_t*>(bits);
        m_dc = ::CreateCompatibleDC(reference);
        // The bitmap is selected only when the memory DC exists. m_old keeps the DC's own bitmap
        // so the destructor can put it back.
        if (m_dc)
            m_old = ::SelectObject(m_dc, m_bitmap);
    }
    ~DibSection()
    {
        // The DC's original bitmap goes back in before the DC is deleted, and the DIB is deleted
        // only after that, because GDI does not delete a bitmap that is still selected into a DC.
        if (m_dc) {
            ::SelectObject(m_dc, m_old);
            ::DeleteDC(m_dc);
        }
        if (m_bitmap)
            ::DeleteObject(m_bitmap);
    }
    // Copying is removed so that two objects can never delete the same DC and bitmap.
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    bool Valid() const { return m_dc && m_bits; }
    HDC Dc() const { return m_dc; }
    uint32_t* Bits() const { return m_bits; }
    // Pixel count of the requested size. It is meaningful only when Valid() is true, and the
    // callers check that first.
    int Count() const { return m_width * m_height; }

private:
    int m_width, m_height;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
    // Points into the DIB's pixels, one 32-bit value per pixel laid out as 0xAARRGGBB, with rows
    // from top to bottom.
    uint32_t* m_bits = nullptr;
};

// Each hook of the animation clock is checked on its own, so a program may replace the tick count,
// the sleep, or both. The system call serves for whichever hook is null.
DWORD AnimationTickCount()
{
    return CQTKPaintManager::s_animationClock.GetTickCount ? CQTKPaintManager::s_animationClock.GetTickCount()
                                                           : ::GetTickCount();
}

void AnimationSleep(DWORD milliseconds)
{
    if (CQTKPaintManager::s_animationClock.Sleep)
        CQTKPaintManager::s_animationClock.Sleep(milliseconds);
    else
        ::Sleep(milliseconds);
}

// When no primitive drawer instance exists, nothing is painted.
void DrawWithDrawer(CDC* pDC, int nSymbol, const CRect& rcBox, COLORREF clr)
{
    if (CQTKPrimitiveDrawer* drawer = PrimitiveDrawerInstance())
        drawer->PaintSymbol(pDC->GetSafeHdc(), nSymbol, rcBox, clr);
}
}  // namespace

CQTKPaintManager::SymbolPainter CQTKPaintManager::s_pfnSymbolPainter = nullptr;
CQTKPaintManager::AnimationClock CQTKPaintManager::s_animationClock = {nullptr, nullptr};

// A painter stored in s_pfnSymbolPainter replaces the primitive drawer for every symbol painted
// through this method.
void CQTKPaintManager::PaintSymbol(CDC* pDC, int nSymbol, const CRect& rcBox, COLORREF clr)
{
    (s_pfnSymbolPainter ? s_pfnSymbolPainter : &DrawWithDrawer)(pDC, nSymbol, rcBox, clr);
}

// Centres by integer halves. For rc (0,0,20,20) and a 12 by 12 symbol, left = 10 - 6 = 4, giving
// (4,4,16,16). With odd sizes the box can sit one pixel left of or above the exact centre.
CRect CQTKPaintManager::CenteredSymbolBox(const CRect& rc, int cx, int cy)
{
    const int left = (rc.left + rc.right) / 2 - cx / 2;
    const int top = (rc.top + rc.bottom) / 2 - cy / 2;
    return CRect(left, top, left + cx, top + cy);
}

void CQTKPaintManager::Draw3dRectByIndex(CDC* pDC, const CRect& rc, int nTopLeft, int nBottomRight)
{
    pDC->Draw3dRect(rc, LookupColor(nTopLeft), LookupColor(nBottomRight));
}

void CQTKPaintManager::RectangleByIndex(CDC* pDC, const CRect& rc, int nBorder, int nFill)
{
    RectangleByColor(pDC, rc, LookupColor(nBorder), LookupColor(nFill));
}

void CQTKPaintManager::RectangleByColor(CDC* pDC, const CRect& rc, COLORREF clrBorder, COLORREF clrFill)
{
    // COLORREF(-1) means no colour. A -1 fill leaves the interior as it was, and a -1 border draws
    // no frame.
    if (clrFill != COLORREF(-1))
        pDC->FillSolidRect(rc, clrFill);
    // A border equal to the fill is skipped, since the fill has already covered those pixels.
    if (clrBorder != clrFill && clrBorder != COLORREF(-1))
        pDC->Draw3dRect(rc, clrBorder, clrBorder);
}

void CQTKPaintManager::LineByIndex(CDC* pDC, int x1, int y1, int x2, int y2, int nIndex)
{
    // A negative index is treated as index 0.
    LineByColor(pDC, x1, y1, x2, y2, LookupColor(nIndex < 0 ? 0 : nIndex));
}

void CQTKPaintManager::LineByColor(CDC* pDC, int x1, int y1, int x2, int y2, COLORREF clr)
{
    // Axis-aligned lines are filled as one-pixel rectangles that, like LineTo, leave out the end
    // point: (5,2) to (5,9) fills rows 2 to 8. When both points are equal the rectangle is empty
    // and nothing is drawn.
    if (x1 == x2) {
        pDC->FillSolidRect(x1, y1 < y2 ? y1 : y2, 1, y1 < y2 ? y2 - y1 : y1 - y2, clr);
    } else if (y1 == y2) {
        pDC->FillSolidRect(x1 < x2 ? x1 : x2, y1, x1 < x2 ? x2 - x1 : x1 - x2, 1, clr);
    } else {
        // Only slanted lines need a pen. It is deselected before the CPen goes out of scope and
        // deletes it.
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, clr);
        CPen* old = pDC->SelectObject(&pen);
        Line(pDC, x1, y1, x2, y2);
        pDC->SelectObject(old);
    }
}

void CQTKPaintManager::Line(CDC* pDC, int x1, int y1, int x2, int y2)
{
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}

// x2 is exclusive: x1 = 3, x2 = 7 fills pixels 3 to 6.
void CQTKPaintManager::DrawHorizontalLine(CDC* pDC, int x1, int y, int x2, COLORREF clr)
{
    pDC->FillSolidRect(x1, y, x2 - x1, 1, clr);
}

void CQTKPaintManager::DrawVerticalLine(CDC* pDC, int x, int y1, int y2, COLORREF clr)
{
    // y2 is exclusive, as x2 is in DrawHorizontalLine.
    pDC->FillSolidRect(x, y1, 1, y2 - y1, clr);
}

// Draws nCount nested one-pixel rings of clrBand inward from rc's edge. It then repaints the
// outermost ring in clrOuter when that is a distinct colour, so nCount 3 gives one outer ring and
// two band rings.
void CQTKPaintManager::DrawFrameBand(CDC* pDC, const CRect& rc, int nCount, COLORREF clrOuter, COLORREF clrBand)
{
    if (clrBand != COLORREF(-1)) {
        CRect band = rc;
        for (int i = 0; i < nCount; ++i) {
            pDC->Draw3dRect(band, clrBand, clrBand);
            band.DeflateRect(1, 1);
        }
    }
    if (clrOuter != COLORREF(-1) && clrOuter != clrBand)
        pDC->Draw3dRect(rc, clrOuter, clrOuter);
}

// The fill rectangle is rc shrunk by cx and cy on each side. For a 10 by 10 rc with cx = cy = 1,
// the fill covers the 8 by 8 inside the one-pixel frame. The fill is skipped when it is -1 or when
// the shrunk rectangle is empty.
void CQTKPaintManager::FrameAndInsetFill(CDC* pDC, const CRect& rc, COLORREF clrFrame, COLORREF clrFill, int cx,
                                         int cy)
{
    if (clrFrame != COLORREF(-1))
        pDC->Draw3dRect(rc, clrFrame, clrFrame);
    CRect inner = rc;
    inner.DeflateRect(cx, cy);
    if (clrFill != COLORREF(-1) && !inner.IsRectEmpty())
        pDC->FillSolidRect(inner, clrFill);
}

void CQTKPaintManager::CheckMarkBoxByColor(CDC* pDC, CRect rc, COLORREF clrBorder, COLORREF clrFill)
{
    // -1 (no colour) would be painted as black.
    rc.DeflateRect(2, 2);
    // For a 16 by 16 rc the two border rings are 12 by 12 and 10 by 10 and the fill is 8 by 8,
    // leaving a two-pixel margin untouched.
    if (clrBorder != COLORREF(-1))
        pDC->Draw3dRect(rc, clrBorder, clrBorder);
    rc.DeflateRect(1, 1);
    if (clrBorder != COLORREF(-1))
        pDC->Draw3dRect(rc, clrBorder, clrBorder);
    rc.DeflateRect(1, 1);
    if (clrFill != COLORREF(-1))
        pDC->FillSolidRect(rc, clrFill);
}

void CQTKPaintManager::GradientFill(CDC* pDC, const CRect& rc, COLORREF clrFrom, COLORREF clrTo, BOOL bHorizontal,
                                    const CRect* pClip)
{
    CQTKDrawHelpers::FillGradientClipped(pDC, &rc, clrFrom, clrTo, bHorizontal, pClip);
}

// The control argument is ignored; the triangle depends only on the points and the colour.
void CQTKPaintManager::Triangle(CDC* pDC, CQTKControl* /*pControl*/, CPoint pt0, CPoint pt1, CPoint pt2, COLORREF clr)
{
    TriangleStatic(pDC, pt0, pt1, pt2, clr);
}

void CQTKPaintManager::TriangleStatic(CDC* pDC, CPoint pt0, CPoint pt1, CPoint pt2, COLORREF clr)
{
    // Pen and brush share the colour so the outline matches the fill. Both are deselected before
    // their objects go out of scope.
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, clr);
    CBrush brush;
    brush.CreateSolidBrush(clr);
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    const POINT points[3] = {pt0, pt1, pt2};
    pDC->Polygon(points, 3);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

void CQTKPaintManager::RoundRectangle(CDC* pDC, const CRect& rc, COLORREF clrPen, COLORREF clrBrush)
{
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, clrPen);
    CBrush brush;
    brush.CreateSolidBrush(clrBrush);
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    // The corner ellipse is 8 units on each axis, scaled for DPI per axis.
    pDC->RoundRect(rc.left, rc.top, rc.right, rc.bottom, DpiScaleHorizontal(8), DpiScaleVertical(8));
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

void CQTKPaintManager::AlphaEllipse(CDC* pDC, int left, int top, int right, int bottom, COLORREF clrEdge,
                                    COLORREF clrFill)
{
    const int width = right - left;
    // Only a square, non-empty box is drawn; any other shape returns with nothing painted.
    if (width != bottom - top || width <= 0)
        return;
    const double cx = (left + right - 1) * 0.5;
    const double cy = (top + bottom - 1) * 0.5;
    // For a box 10 pixels wide starting at 0, the centre is 4.5 and r is 4.25. The band that gets
    // blended runs from distance 3.25 to 5.25.
    const double r = (width - 1) * 0.5 - 0.25;
    auto channel = [](int edge, int base, double t) { return static_cast<int>(edge + (base - edge) * t); };
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            // Within one unit of r, t is the distance from the rim. Inside the rim the edge colour
            // is mixed towards the fill, and outside it towards the pixel already on the DC. At d
            // = r the pixel is pure edge colour. At d = 4.75 with r = 4.25 it is half edge and
            // half background.
            if (d >= r - 1 && d <= r + 1) {
                double t = d - r;
                COLORREF base;
                if (t < 0) {
                    t = -t;
                    base = clrFill;
                } else {
                    base = pDC->GetPixel(x, y);
                }
                pDC->SetPixel(x, y,
                              RGB(channel(GetRValue(clrEdge), GetRValue(base), t),
                                  channel(GetGValue(clrEdge), GetGValue(base), t),
                                  channel(GetBValue(clrEdge), GetBValue(base), t)));
            } else if (d < r - 1) {
                // Pixels deeper inside get the fill as is; pixels beyond r + 1 are left untouched.
                pDC->SetPixel(x, y, clrFill);
            }
        }
    }
}

void CQTKPaintManager::FillSolidOpaque(CDC* pDC, const CRect& rc, COLORREF clr)
{
    if (rc.IsRectNull() || rc.Width() <= 0 || rc.Height() <= 0)
        return;
    DibSection dib(pDC->GetSafeHdc(), rc.Width(), rc.Height());
    if (!dib.Valid())
        return;
    // COLORREF keeps red in its low byte, so the channels are moved into DIB order and the alpha
    // byte is set to 255, making the fill fully opaque where an alpha-aware target would read
    // alpha.
    const uint32_t pixel = 0xFF000000u | (static_cast<uint32_t>(GetRValue(clr)) << 16) |
                           (static_cast<uint32_t>(GetGValue(clr)) << 8) | GetBValue(clr);
    uint32_t* bits = dib.Bits();
    for (int i = 0, n = dib.Count(); i < n; ++i)
        bits[i] = pixel;
    ::BitBlt(pDC->GetSafeHdc(), rc.left, rc.top, rc.Width(), rc.Height(), dib.Dc(), 0, 0, SRCCOPY);
}

void CQTKPaintManager::FillCompositeAlpha(CDC* pDC, const CRect& rc)
{
    if (rc.Width() <= 0 || rc.Height() <= 0)
        return;
    DibSection dib(pDC->GetSafeHdc(), rc.Width(), rc.Height());
    if (!dib.Valid())
        return;
    ::BitBlt(dib.Dc(), 0, 0, rc.Width(), rc.Height(), pDC->GetSafeHdc(), rc.left, rc.top, SRCCOPY);
    ::GdiFlush();
    // GDI may batch the copy into the DIB, so the GdiFlush above is what makes these pixels
    // current before they are changed.
    uint32_t* bits = dib.Bits();
    const int count = dib.Count();
    // A single pixel is set directly instead of going through the worker pool.
    if (count == 1) {
        bits[0] |= 0xFF000000u;
    } else {
        // If the parallel loop throws, the function returns before copying back, leaving the
        // destination as it was.
        try {
            QTKParallelFor(count, [bits](int first, int last) {
                for (int i = first; i < last; ++i)
                    bits[i] |= 0xFF000000u;
            });
        } catch (...) {
            return;
        }
    }
    ::BitBlt(pDC->GetSafeHdc(), rc.left, rc.top, rc.Width(), rc.Height(), dib.Dc(), 0, 0, SRCCOPY);
}

void CQTKPaintManager::DrawComboExpandMark(CDC* pDC, CRect rc, COLORREF clr)
{
    // The colour argument is taken as a colour index here, not as an RGB value.
    PaintSymbol(pDC, 77, CenteredSymbolBox(rc, DpiScaleHorizontal(12), DpiScaleVertical(12)),
                   LookupColor(clr));
}

void CQTKPaintManager::DrawCheckMark(CDC* pDC, CRect rc, BOOL /*bSelected*/, COLORREF clr)
{
    // A right-to-left DC gets a different symbol code from a left-to-right one.
    const int code = IsDCLayoutRTL(pDC) ? 72 : 71;
    CRect box = CenteredSymbolBox(rc, DpiScaleHorizontal(16), DpiScaleVertical(16));
    // A value that QTKIsMarkColorValue accepts carries its RGB in the low 24 bits. Any other value
    // is treated as a colour index.
    const COLORREF colour = QTKIsMarkColorValue(clr) ? clr & 0x00FFFFFF : LookupColor(clr);
    PaintSymbol(pDC, code, box, colour);
    // A thick check mark is made by painting the same symbol a second time, one scaled pixel
    // lower.
    if (m_bThickCheckMarks) {
        box.OffsetRect(0, DpiScaleVertical(1));
        PaintSymbol(pDC, code, box, colour);
    }
}

void CQTKPaintManager::DrawBulletMark(CDC* pDC, CRect rc, BOOL /*bSelected*/, COLORREF clr)
{
    PaintSymbol(pDC, 73, CenteredSymbolBox(rc, DpiScaleHorizontal(16), DpiScaleVertical(16)),
                   QTKIsMarkColorValue(clr) ? clr & 0x00FFFFFF : LookupColor(clr));
}



// Positions 0 to 3 each map to their own symbol. Any other position falls back to a symbol chosen
// by orientation.
int CQTKPaintManager::DropDownGlyphSymbol(int nPosition, BOOL bVertical)
{
    switch (nPosition) {
    case 0: return 77;
    case 1: return 76;
    case 2: return 75;
    case 3: return 74;
    default: return bVertical ? 74 : 77;
    }
}

namespace
{
// The visual-style state of a check box or radio button: a normal, hot, pressed or disabled base
// (1 to 4) moved into the checked (+4) or mixed (+8) row.
int ButtonThemeState(BOOL bSelected, BOOL bPressed, int nChecked, BOOL bEnabled)
{
    const int s = !bEnabled ? 3 : (bSelected && bPressed ? 2 : (bSelected ? 1 : 0));
    // Worked values: hot (selected, not pressed), enabled and checked gives 1 + 4 + 1 = 6. The
    // same mark with nChecked 2 gives 1 + 9 = 10, and a disabled, unchecked mark gives 3 + 1 = 4.
    return s + (nChecked == 1 ? 4 : 0) + (nChecked == 2 ? 9 : 1);
}
}  // namespace

// A check box or radio button mark: the visual style's part when themed check boxes are on,
// else the classic frame control of the given kind.
CSize CQTKPaintManager::DrawButtonMark(CDC* pDC, CRect rc, BOOL bDraw, int nThemePart, UINT nFrameKind,
                                       BOOL bSelected, BOOL bPressed, int nChecked, BOOL bEnabled)
{
    // With bDraw FALSE nothing is painted and the call only measures.
    if (bDraw) {
        CRect box = rc;
        // Themed drawing needs the setting, a button theme object, and that theme open. If any of
        // these is missing, the classic frame control is drawn.
        if (m_bThemedCheckBoxes && m_pThemeButton && m_pThemeButton->IsThemedAndOpen()) {
            m_pThemeButton->DrawThemeBackground(pDC->GetSafeHdc(), nThemePart,
                                             ButtonThemeState(bSelected, bPressed, nChecked, bEnabled), &box, nullptr);
        } else {
            UINT state = nFrameKind;
            if (nChecked != 0)
                state |= DFCS_CHECKED;
            if (bPressed)
                state |= DFCS_PUSHED;
            // In the classic path a mixed state is drawn as checked and inactive.
            if (!bEnabled || nChecked == 2)
                state |= DFCS_INACTIVE;
            pDC->DrawFrameControl(&box, DFC_BUTTON, state);
        }
    }
    // The returned size is 13 by 13 scaled for DPI, whatever was or was not drawn, so callers can
    // measure without drawing.
    return CSize(DpiScaleHorizontal(13), DpiScaleVertical(13));
}

CSize CQTKPaintManager::DrawCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed,
                                         int nChecked, BOOL bEnabled)
{
    return DrawButtonMark(pDC, rc, bDraw, BP_CHECKBOX, DFCS_BUTTONCHECK, bSelected, bPressed, nChecked, bEnabled);
}

CSize CQTKPaintManager::DrawRadioButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed,
                                            int nChecked, BOOL bEnabled)
{
    return DrawButtonMark(pDC, rc, bDraw, BP_RADIOBUTTON, DFCS_BUTTONRADIO, bSelected, bPressed, nChecked,
                          bEnabled);
}

CSize CQTKPaintManager::DrawControlText(CDC* pDC, const CString& strText, CRect rc, UINT nFormat, BOOL bDraw,
                                        BOOL bSelected, BOOL bEnabled)
{
    if (!bDraw) {
        // Measuring ignores the caller's format: one line, no right-to-left reading order. No
        // DT_VCENTER either: it means nothing for a size, and Wine then halves the height.
        pDC->DrawText(strText, &rc, DT_CALCRECT | DT_SINGLELINE);
        return CSize(rc.Width(), rc.Height());
    }
    // When drawing, the caller's format is kept and joined with the shared right-to-left flags,
    // single line and vertical centring.
    const UINT format = nFormat | g_nQTKDrawTextRTLFlags | DT_SINGLELINE | DT_VCENTER;
    // Disabled text is embossed by drawing an offset copy in colour index 20, one scaled pixel
    // right and down, and then the text itself at rc on top, so the copy shows as a shadow.
    if (!bSelected && !bEnabled && m_bEmbossDisabledText) {
        const COLORREF old = pDC->SetTextColor(LookupColor(20));
        CRect shifted = rc;
        shifted.OffsetRect(DpiScaleHorizontal(1), DpiScaleVertical(1));
        pDC->DrawText(strText, &shifted, format);
        pDC->SetTextColor(old);
    }
    pDC->DrawText(strText, &rc, format);
    // Without DT_CALCRECT, DrawText leaves rc as it is, so the size returned when drawing is the
    // size of the rectangle passed in.
    return CSize(rc.Width(), rc.Height());
}

void CQTKPaintManager::DrawTextComposited(CDC* pDC, const CString& strText, CRect rc, UINT nFormat, BOOL bOnGlass)
{
    const UINT format = nFormat | g_nQTKDrawTextRTLFlags;
    // Off glass, or when the application is not themed, the text goes straight to pDC with
    // DrawText.
    if (!bOnGlass) {
        pDC->DrawText(strText, &rc, format);
        return;
    }
    CQTKWinThemeWrapper theme;
    theme.OpenThemeData(nullptr, L"GLOBALS");
    if (!theme.IsAppThemed()) {
        pDC->DrawText(strText, &rc, format);
        return;
    }
    BP_PAINTPARAMS params = {sizeof(BP_PAINTPARAMS), 0, nullptr, nullptr};
    HDC buffer = nullptr;
    // The paint buffer is a top-down DIB covering rc, and its DC is returned in buffer.
    HPAINTBUFFER paint = theme.BeginBufferedPaint(pDC->GetSafeHdc(), &rc, BPBF_TOPDOWNDIB, &params, &buffer);
    // If no buffer can be made, the function returns without drawing the text.
    if (!paint || !buffer)
        return;
    ::BitBlt(buffer, rc.left, rc.top, rc.Width(), rc.Height(), pDC->GetSafeHdc(), rc.left, rc.top, SRCCOPY);
    // What the buffer held before the text, to find the pixels the text drew.
    DIBSECTION section = {};
    // bits stays null unless the buffer's bitmap is a 32-bit DIB section with reachable pixels; in
    // that case the alpha repair below is skipped.
    uint32_t* bits = nullptr;
    std::vector<uint32_t> before;
    ::GdiFlush();
    if (::GetObjectW(::GetCurrentObject(buffer, OBJ_BITMAP), sizeof(section), &section) == sizeof(section) &&
        section.dsBm.bmBits && section.dsBm.bmBitsPixel == 32) {
        bits = static_cast<uint32_t*>(section.dsBm.bmBits);
        // A top-down DIB reports a negative height, so its absolute value gives the row count of
        // the snapshot.
        before.assign(bits, bits + static_cast<size_t>(section.dsBm.bmWidth) * std::abs(section.dsBm.bmHeight));
    }
    // The buffer DC starts with its own font. Selecting pDC's current font into it makes the
    // composited text use the caller's font, and the buffer's font is restored afterwards.
    HGDIOBJ oldFont = ::SelectObject(buffer, ::GetCurrentObject(pDC->GetSafeHdc(), OBJ_FONT));
    DTTOPTS options = {};
    options.dwSize = 64;
    options.dwFlags = DTT_COMPOSITED | DTT_TEXTCOLOR;
    options.crText = pDC->GetTextColor();
    CRect textRect = rc;
    theme.DrawThemeTextEx(buffer, 0, 0, strText, -1, format, &textRect, &options);
    ::SelectObject(buffer, oldFont);
    if (bits) {
        // Text drawn without an alpha channel (a style engine that draws composited text like
        // plain GDI text, as Wine's does) would vanish on glass: what it changed becomes opaque.
        ::GdiFlush();
        for (size_t i = 0; i < before.size(); ++i) {
            // Only pixels left with alpha 0 whose colour differs from the snapshot are made
            // opaque. Pixels the style engine wrote with alpha keep their values.
            if ((bits[i] >> 24) == 0 && (bits[i] & 0xFFFFFFu) != (before[i] & 0xFFFFFFu))
                bits[i] |= 0xFF000000u;
        }
    }
    // Passing TRUE copies the buffer's contents back onto pDC when the buffered paint ends.
    theme.EndBufferedPaint(paint, TRUE);
}

CString CQTKPaintManager::RemoveAmpersands(const CString& strCaption)
{
    // The length is passed explicitly so the copy covers exactly the CString's characters.
    std::wstring text(static_cast<LPCWSTR>(strCaption), strCaption.GetLength());
    RemoveAmpersandMarkers(text);
    return CString(text.c_str());
}

void CQTKPaintManager::SplitCaptionAtMiddle(const CString& strCaption, CString& strFirst, CString& strSecond)
{
    // When no split point is found, the whole caption stays in strFirst and strSecond is empty.
    strFirst = strCaption;
    strSecond.Empty();
    const int length = strCaption.GetLength();
    // A space at index 0 cannot split: the first line would be empty.
    bool spaceAfterStart = false;
    for (int i = 1; i < length; ++i)
        spaceAfterStart = spaceAfterStart || strCaption[i] == L' ';
    const int m = length / 2;
    // m < 2 means captions of fewer than four characters are never split.
    if (!spaceAfterStart || m < 2)
        return;
    // Probes the middle outward, m, then m + 1, m - 1, m + 2 and so on, preferring the lower index
    // on a tie. For "ab cd ef" (length 8, m = 4), index 4 is not a space but index 5 is, giving
    // "ab cd" and "ef". Index 1 is never probed.
    for (int k = 0; k <= m - 2; ++k) {
        for (int index : {m - k, m + 1 + k}) {
            if (index > 0 && index < length && strCaption[index] == L' ') {
                strFirst = strCaption.Left(index);
                strSecond = strCaption.Mid(index + 1);
                return;
            }
        }
    }
}

CSize CQTKPaintManager::DefaultIconSize(BOOL bLarge)
{
    if (m_bAutoIconSize) {
        // A control height below 18 counts as 18. Example at 100% scale: height 22 gives a = 18,
        // so the small size is 18 / 8 = 2 and 16 by 16, while the large size is 36 / 8 = 4 and 32
        // by 32.
        const int a = DpiScaleVertical((m_nControlHeight > 18 ? m_nControlHeight : 18) - 4);
        int n = (bLarge ? 2 * a : a) / 8;
        const int least = DpiScaleVertical(2);
        if (n < least)
            n = least;
        // Rounding n down keeps icon sides at multiples of 8, with n no smaller than DPI-scaled 2.
        return CSize(8 * n, 8 * n);
    }
    // The frame metrics, not the system's: a program may have set the icon sizes its look uses.
    const FrameMetrics* metrics = FrameMetricsInstance();
    if (bLarge)
        return CSize(metrics->cxIcon, metrics->cyIcon);
    return CSize(metrics->cxSmallIcon, metrics->cySmallIcon);
}

void CQTKPaintManager::Animate(CDC* pDestDC, CDC* pSrcDC, CRect rc, int nKind)
{
    const int n = m_nAnimationSteps;
    if (n <= 0 || (nKind != 2 && nKind != 3 && nKind != 4))
        return;
    // The duration is split evenly over the steps: 200 ms over 4 steps gives 50 ms per step.
    int delayMs = m_nAnimationDuration / n;
    if (delayMs < 0)
        delayMs = 0;
    const DWORD delay = static_cast<DWORD>(delayMs);
    // A theme switch made while the popup animates must not free this paint manager under it.
    CQTKPaintManagerPaintGuard guard;
    const int w = rc.Width(), h = rc.Height();
    // Each step copies a growing cx by cy block, taken from the bottom-right corner of rc in the
    // source, to the destination's origin. With w = 100, h = 60 and n = 4, step 1 copies 25 by 15
    // pixels.
    if (nKind == 2) {
        for (int k = 1; k <= n; ++k) {
            const int cx = w * k / n, cy = h * k / n;
            pDestDC->BitBlt(0, 0, cx, cy, pSrcDC, rc.right - cx, rc.bottom - cy, SRCCOPY);
            AnimationSleep(delay);
        }
        return;
    }
    if (nKind == 3) {
        // The same growth on the vertical axis only: full width, with the bottom cy rows of the
        // source placed at the top.
        for (int k = 1; k <= n; ++k) {
            const int cy = h * k / n;
            pDestDC->BitBlt(0, 0, w, cy, pSrcDC, 0, h - cy, SRCCOPY);
            AnimationSleep(delay);
        }
        return;
    }
    // The remaining kind is a cross-fade. It uses three buffers: the new image, the pixels the
    // destination shows now, and scratch space for each blended frame.
    DibSection fresh(pDestDC->GetSafeHdc(), w, h);
    DibSection old(pDestDC->GetSafeHdc(), w, h);
    DibSection blend(pDestDC->GetSafeHdc(), w, h);
    if (!fresh.Valid() || !old.Valid() || !blend.Valid())
        return;
    ::BitBlt(fresh.Dc(), 0, 0, w, h, pSrcDC->GetSafeHdc(), rc.left, rc.top, SRCCOPY);
    ::BitBlt(old.Dc(), 0, 0, w, h, pDestDC->GetSafeHdc(), rc.left, rc.top, SRCCOPY);
    ::GdiFlush();
    // Frames run k = 1 to n - 1 with alpha 255 * k / n; for n = 4 that is 63, 127 and 191. No
    // blended frame with k = n is drawn by this loop.
    for (int k = 1; k < n; ++k) {
        const DWORD start = AnimationTickCount();
        QTKFadeBlend(fresh.Bits(), old.Bits(), blend.Bits(), w * h, 255 * k / n);
        ::BitBlt(pDestDC->GetSafeHdc(), rc.left, rc.top, w, h, blend.Dc(), 0, 0, SRCCOPY);
        // Unsigned subtraction gives the elapsed time even across a tick-count wrap. Only the part
        // of the delay the blend did not use is slept.
        const DWORD spent = AnimationTickCount() - start;
        if (spent < delay)
            AnimationSleep(delay - spent);
    }
}

// A shortened popup growing to show its hidden commands: the commands it showed keep their full
// height from the first frame, while the runs of commands that were hidden grow from nothing, so
// the menu appears to open up between its rows. Rows are copied from the fully drawn popup in
// pSrcDC; the walk runs from the edge the popup grows away from.
void CQTKPaintManager::AnimateExpanding(CQTKPopupBar* pPopupBar, CDC* pDestDC, CDC* pSrcDC, BOOL bExpandDown)
{
    const int n = m_nAnimationSteps;
    if (n <= 0 || !pPopupBar || !pDestDC || !pSrcDC)
        return;
    int delayMs = m_nAnimationDuration / n;
    if (delayMs < 0)
        delayMs = 0;
    CQTKPaintManagerPaintGuard guard;
    CRect client;
    ::GetClientRect(pPopupBar->GetSafeHwnd(), &client);
    const int width = client.Width(), height = client.Height();

    // Bands of source rows, top to bottom: each run of consecutive visible controls sharing the
    // hidden-until-expanded flag is one band, and the rows between and around runs are bands of
    // their own at full height.
    struct Band { int top, bottom; bool grows; };
    // Runs are built in control order; their tops and bottoms come from each control's rectangle.
    std::vector<Band> runs;
    const int count = pPopupBar->ControlCount();
    bool anyHidden = false;
    for (int i = 0; i < count; ++i) {
        CQTKControl* control = pPopupBar->ControlAt(i);
        if (!control || !control->IsVisible())
            continue;
        const CRect rc = control->GetRect();
        const bool grows = control->HiddenCommand != FALSE;
        anyHidden = anyHidden || grows;
        // A visible control extends the last run when it shares that run's flag. Otherwise it
        // starts a new run, so the flags alternate from run to run.
        if (!runs.empty() && runs.back().grows == grows) {
            runs.back().top = std::min(runs.back().top, static_cast<int>(rc.top));
            runs.back().bottom = std::max(runs.back().bottom, static_cast<int>(rc.bottom));
        } else {
            runs.push_back(Band{static_cast<int>(rc.top), static_cast<int>(rc.bottom), grows});
        }
    }
    std::vector<Band> bands;
    int y = 0;
    for (const Band& run : runs) {
        // Each run is clipped to start no higher than the end of the bands before it and to end
        // within the client height, so overlapping runs never copy a row twice.
        const int top = std::max(run.top, y), bottom = std::min(std::max(run.bottom, top), height);
        // Rows above the run that no control covers become a fixed, full-height band.
        if (top > y)
            bands.push_back(Band{y, top, false});
        if (bottom > top)
            bands.push_back(Band{top, bottom, anyHidden && run.grows});
        y = std::max(y, bottom);
    }
    // Rows below the last run, down to the client bottom, form a final fixed band.
    if (y < height)
        bands.push_back(Band{y, height, false});

    // COLORONCOLOR drops rows when a band is squeezed instead of merging them. The previous mode
    // is restored after the last frame.
    const int oldMode = ::SetStretchBltMode(pDestDC->GetSafeHdc(), COLORONCOLOR);
    for (int c = 1; c <= n; ++c) {
        const double f = static_cast<double>(c) / n;
        int dest = bExpandDown ? 0 : height;
        const auto copy = [&](const Band& band) {
            const int rows = band.bottom - band.top;
            // A growing band gets its share of the full height, truncated; fixed bands keep
            // theirs. With bands of 40 fixed, 60 growing and 20 fixed rows, n = 4 and c = 1, the
            // frame stacks 40 + 15 + 20 = 75 rows.
            const int drawn = band.grows ? static_cast<int>(rows * f) : rows;
            // When growing upwards, dest starts at the bottom and moves up before each band is
            // drawn, so bands stack upward from the bottom edge.
            if (!bExpandDown)
                dest -= drawn;
            if (drawn > 0)
                ::StretchBlt(pDestDC->GetSafeHdc(), 0, dest, width, drawn, pSrcDC->GetSafeHdc(), 0, band.top, width,
                             rows, SRCCOPY);
            if (bExpandDown)
                dest += drawn;
        };
        // Expanding down walks bands from the top; expanding up walks them in reverse, from the
        // bottom.
        if (bExpandDown)
            for (const Band& band : bands)
                copy(band);
        else
            for (auto it = bands.rbegin(); it != bands.rend(); ++it)
                copy(*it);
        ::GdiFlush();
        // The whole delay is slept after each frame, with no allowance for the time the copies
        // took.
        AnimationSleep(static_cast<DWORD>(delayMs));
    }
    ::SetStretchBltMode(pDestDC->GetSafeHdc(), oldMode);
}

void QTKFadeBlend(const uint32_t* fresh, const uint32_t* old, uint32_t* out, int count, int alpha)
{
    // a weights the fresh pixel and b the old one, so alpha 0 gives the old image and higher alpha
    // moves towards the fresh one.
    const uint32_t a = static_cast<uint32_t>(alpha), b = 255u - a;
    auto body = [=](int first, int last) {
        for (int i = first; i < last; ++i) {
            const uint32_t o = old[i], f = fresh[i];
            // Each colour channel is (old * b + fresh * a) >> 8, and the alpha byte of out is left
            // 0. With alpha 128, an old channel of 200 and a fresh one of 0, the result is 200 *
            // 127 >> 8 = 99.
            out[i] = ((((o & 0xFF) * b + (f & 0xFF) * a) >> 8)) |
                     ((((o >> 8 & 0xFF) * b + (f >> 8 & 0xFF) * a) >> 8) << 8) |
                     ((((o >> 16 & 0xFF) * b + (f >> 16 & 0xFF) * a) >> 8) << 16);
        }
    };
    try {
        // Any exception from the worker pool is swallowed, and the caller goes on to blit whatever
        // out holds.
        QTKParallelFor(count, body);
    } catch (...) {
    }
}

void CQTKPaintManager::FillWorkspace(CDC* pDC, CRect rc, CRect /*rcExclude*/)
{
    // The whole rc is filled with colour index 12; the excluded rectangle is not used.
    pDC->FillSolidRect(rc, LookupColor(12));
}

CSize CQTKPaintManager::ScaleIconToFit(CQTKImageManagerIcon* pIcon, int cx, int cy)
{
    // With no icon, or one whose scaled size is zero on either axis, the requested box is returned
    // unchanged.
    if (!pIcon)
        return CSize(cx, cy);
    const int w = DpiScaleHorizontal(pIcon->GetWidth()), h = DpiScaleVertical(pIcon->GetHeight());
    if (w == 0 || h == 0)
        return CSize(cx, cy);
    // Fits the width first and keeps that result if the height overshoots cy by at most one pixel;
    // otherwise it fits the height. A 32 by 16 icon into 20 by 20 gives 20 by 10. A 16 by 32 icon
    // gives 40 first, too tall, so the result is 10 by 20.
    const int fitted = cx * h / w;
    if (fitted <= cy + 1)
        return CSize(cx, fitted);
    return CSize(cy * w / h, cy);
}
