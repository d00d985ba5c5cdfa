/*
 * A GDI drawing back end for markup rendering. Each drawing call checks the target DC, selects a
 * pen and brush made for that call only (or null stock objects), draws, and restores what was
 * selected before. Gradients are rendered pixel by pixel into a 32-bit bitmap covering just the
 * visible part, then copied to the target. Paths are rebuilt as a GDI path before being stroked or
 * filled. Text is measured on the attribute DC (the target itself unless another is given) and
 * placed with explicit advances. Clipping and fonts are saved and later restored through handles
 * the caller passes back.
 */
#include "toolkit/markup/core/device_context.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwctype>
#include <memory>

#include "platform/gdi.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/markup/core/markup_images.h"
#include "toolkit/markup/core/path_geometry_builder.h"

IMPLEMENT_DYNAMIC(CQTKMarkupDeviceContext, CObject)

namespace
{
// Truncates toward zero, so 3.9f gives 3 and -3.9f gives -3. NaN, the only value unequal to
// itself, gives 0. Out-of-range values are clamped before the cast because converting them would
// be undefined; 2147483647.0f rounds to 2^31, so the test is >=.
int TruncateCoordinate(float v)
{
    if (v != v)
        return 0;
    if (v >= 2147483647.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(v);
}

// A count of zero or less yields an empty vector; the POINT overloads then see count 0 and draw
// nothing.
std::vector<POINT> TruncatedPoints(const MARKUP_POINTF* points, int count)
{
    std::vector<POINT> out(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i)
        out[i] = POINT{TruncateCoordinate(points[i].x), TruncateCoordinate(points[i].y)};
    return out;
}

// Pens and brushes live for one call; everything selected is deselected before the call returns.
class GdiSelection
{
public:
    // Without a pen or brush, the stock NULL_PEN or NULL_BRUSH is selected, so GDI draws no
    // outline or no interior rather than reusing whatever the DC held. The previous objects are
    // kept so the destructor can put them back.
    GdiSelection(HDC dc, const QTKMarkupStroke* stroke, const QTKMarkupPaint* fill) : m_dc(dc)
    {
        if (stroke && stroke->Strokes())
            m_pen = ::CreatePen(PS_SOLID, stroke->thickness, stroke->brush->GdiColor());
        if (fill)
            m_brush = ::CreateSolidBrush(fill->GdiColor());
        m_oldPen = ::SelectObject(dc, m_pen ? static_cast<HGDIOBJ>(m_pen) : ::GetStockObject(NULL_PEN));
        m_oldBrush = ::SelectObject(dc, m_brush ? static_cast<HGDIOBJ>(m_brush) : ::GetStockObject(NULL_BRUSH));
    }
    // The old objects are selected back first, because a pen or brush still selected into a DC
    // should not be deleted.
    ~GdiSelection()
    {
        ::SelectObject(m_dc, m_oldPen);
        ::SelectObject(m_dc, m_oldBrush);
        if (m_pen)
            ::DeleteObject(m_pen);
        if (m_brush)
            ::DeleteObject(m_brush);
    }
    bool HasPen() const { return m_pen != nullptr; }
    bool HasBrush() const { return m_brush != nullptr; }

private:
    HDC m_dc;
    HPEN m_pen = nullptr;
    HBRUSH m_brush = nullptr;
    HGDIOBJ m_oldPen = nullptr;
    HGDIOBJ m_oldBrush = nullptr;
};
} // namespace

// Only the low 24 bits are kept, dropping the high byte, which GDI does not read as colour. A
// gradient stands in for its first stop's colour; any other kind, or an empty gradient, gives
// black.
COLORREF QTKMarkupPaint::GdiColor() const
{
    if (kind == Solid)
        return color & 0xFFFFFF;
    if (kind == LinearGradient && !stops.empty())
        return stops.front().color & 0xFFFFFF;
    return RGB(0, 0, 0);
}

// Both sides must be positive and each within the side limit, and the area within the pixel limit.
// The arguments are long long so that callers can pass differences of int coordinates without
// wrapping.
BOOL MarkupBitmapSizeAllowed(long long width, long long height)
{
    return width > 0 && height > 0 && width <= QTK_MARKUP_MAX_BITMAP_SIDE && height <= QTK_MARKUP_MAX_BITMAP_SIDE &&
           width * height <= QTK_MARKUP_MAX_BITMAP_PIXELS;
}

// A stable sort keeps stops with equal offsets in their given order. GradientColorAt skips gaps of
// zero width, so such a pair makes a hard edge.
std::vector<QTKMarkupGradientStop> SortedGradientStops(const std::vector<QTKMarkupGradientStop>& stops)
{
    std::vector<QTKMarkupGradientStop> sorted = stops;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QTKMarkupGradientStop& a, const QTKMarkupGradientStop& b) { return a.offset < b.offset; });
    return sorted;
}

// Offsets before the first stop take its colour, offsets past the last take the last colour.
// Between them, the first stop above t and its predecessor are blended, with a as the weight of
// the earlier one. Example: red at 0 and blue at 1 with t = 0.25 gives a = 0.75, so R = 191 and B
// = 63 after truncation.
COLORREF GradientColorAt(const std::vector<QTKMarkupGradientStop>& sorted, double t)
{
    if (sorted.empty())
        return 0;
    if (t <= sorted.front().offset)
        return sorted.front().color & 0xFFFFFF;
    if (t >= sorted.back().offset)
        return sorted.back().color & 0xFFFFFF;
    for (size_t k = 1; k < sorted.size(); ++k)
    {
        const double delta = sorted[k].offset - sorted[k - 1].offset;
        if (sorted[k].offset > t && delta != 0)
        {
            const double a = (sorted[k].offset - t) / delta;
            const COLORREF c0 = sorted[k - 1].color, c1 = sorted[k].color;
            auto mix = [a](int v0, int v1) { return static_cast<int>(v0 * a + v1 * (1 - a)); };
            return RGB(mix(GetRValue(c0), GetRValue(c1)), mix(GetGValue(c0), GetGValue(c1)),
                       mix(GetBValue(c0), GetBValue(c1)));
        }
    }
    // Reached when t is NaN, since every comparison above is then false.
    return sorted.back().color & 0xFFFFFF;
}

CQTKMarkupDedicatedDC::CQTKMarkupDedicatedDC(CQTKMarkupDeviceContext* dc, const RECT& rect)
    : m_pDeviceContext(dc), m_rect(rect)
{
}

CQTKMarkupDedicatedDC::~CQTKMarkupDedicatedDC()
{
    if (m_hAcquired && m_pDeviceContext)
        m_pDeviceContext->ReleaseDC(m_hAcquired);
}

// The first call acquires the handle; later calls return the same one, and the destructor releases
// it once.
HDC CQTKMarkupDedicatedDC::GetDC()
{
    if (!m_hAcquired && m_pDeviceContext)
        m_hAcquired = m_pDeviceContext->GetDC();
    return m_hAcquired;
}

// The extents feed OffsetOrigin's scaling. A zero window extent would divide by zero there, so
// both are reset to 1:1. Absolute values are kept because a flipped axis gives a negative extent,
// and only the scale's magnitude is wanted. The extents are read once here, so later mapping
// changes on the DC are not seen.
CQTKMarkupDeviceContext::CQTKMarkupDeviceContext(HDC target, HDC attribute)
    : m_hTarget(target), m_hAttribute(attribute ? attribute : target)
{
    m_szWindowExt = SIZE{1, 1};
    m_szViewportExt = SIZE{1, 1};
    if (target)
    {
        ::GetWindowExtEx(target, &m_szWindowExt);
        ::GetViewportExtEx(target, &m_szViewportExt);
    }
    if (m_szWindowExt.cx == 0 || m_szWindowExt.cy == 0)
        m_szWindowExt = m_szViewportExt = SIZE{1, 1};
    m_szWindowExt = SIZE{std::abs(m_szWindowExt.cx), std::abs(m_szWindowExt.cy)};
    m_szViewportExt = SIZE{std::abs(m_szViewportExt.cx), std::abs(m_szViewportExt.cy)};
}

CQTKMarkupDeviceContext::~CQTKMarkupDeviceContext() {}

void CQTKMarkupDeviceContext::OffsetOrigin(POINT offset)
{
    if (!m_hTarget)
        return;
    // Converts a logical offset into device units as viewport/window, clamped to int. Example:
    // viewport 96, window 72 and offset.x 10 give 960/72 = 13.
    const long long dx = static_cast<long long>(m_szViewportExt.cx) * offset.x / m_szWindowExt.cx;
    const long long dy = static_cast<long long>(m_szViewportExt.cy) * offset.y / m_szWindowExt.cy;
    ::OffsetViewportOrgEx(m_hTarget, static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, dx))),
                          static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, dy))), nullptr);
}

// The caller owns the returned object.
CQTKMarkupDedicatedDC* CQTKMarkupDeviceContext::CreateDedicatedDC(const RECT& rect)
{
    return new CQTKMarkupDedicatedDC(this, rect);
}

void CQTKMarkupDeviceContext::DrawEllipse(const RECT& rect, const QTKMarkupStroke* stroke,
                                          const QTKMarkupPaint* fill)
{
    if (!m_hTarget)
        return;
    GdiSelection selection(m_hTarget, stroke, fill);
    ::Ellipse(m_hTarget, rect.left, rect.top, rect.right, rect.bottom);
}

void CQTKMarkupDeviceContext::DrawFrame(const RECT& r, const QTKMarkupPaint* brush, const QTKMarkupThickness& k)
{
    // Through the interface, so that a derived back end's fill is used; the corners are painted
    // twice (no alpha here).
    if (k.left > 0)
        FillRectangle(RECT{r.left, r.top, r.left + k.left, r.bottom}, brush);
    if (k.right > 0)
        FillRectangle(RECT{r.right - k.right, r.top, r.right, r.bottom}, brush);
    if (k.top > 0)
        FillRectangle(RECT{r.left, r.top, r.right, r.top + k.top}, brush);
    if (k.bottom > 0)
        FillRectangle(RECT{r.left, r.bottom - k.bottom, r.right, r.bottom}, brush);
}

// ExtTextOutW with ETO_OPAQUE and no characters paints the rectangle in the background colour,
// filling it without a brush. The old background colour is restored afterwards. There is no null
// check here; the callers check m_hTarget.
void CQTKMarkupDeviceContext::FillSolid(const RECT& rect, COLORREF color)
{
    const COLORREF old = ::SetBkColor(m_hTarget, color & 0xFFFFFF);
    ::ExtTextOutW(m_hTarget, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hTarget, old);
}

// Paint kinds other than solid and linear gradient draw nothing.
void CQTKMarkupDeviceContext::FillRectangle(const RECT& rect, const QTKMarkupPaint* brush)
{
    if (!brush || !m_hTarget)
        return;
    if (brush->kind == QTKMarkupPaint::Solid)
        FillSolid(rect, brush->color);
    else if (brush->kind == QTKMarkupPaint::LinearGradient)
        FillGradient(rect, *brush);
}

// The start and end points are fractions of the rectangle's size, giving positions in
// rectangle-local pixels. A single stop is a solid fill. Coincident ends return early, which also
// keeps length2 below from being zero.
void CQTKMarkupDeviceContext::FillGradient(const RECT& rect, const QTKMarkupPaint& paint)
{
    const long long W = static_cast<long long>(rect.right) - rect.left;
    const long long H = static_cast<long long>(rect.bottom) - rect.top;
    if (paint.stops.empty() || W <= 0 || H <= 0)
        return;
    if (paint.stops.size() == 1)
    {
        FillSolid(rect, paint.stops.front().color);
        return;
    }
    const double sx = paint.startX * W, sy = paint.startY * H, ex = paint.endX * W, ey = paint.endY * H;
    if (sx == ex && sy == ey)
        return;
    // Only the visible part is computed and copied: a shape far larger than the screen costs no
    // more than what shows of it.
    RECT clip;
    if (::GetClipBox(m_hTarget, &clip) == ERROR)
        return;
    // These values are the clip box in rectangle-local coordinates. Example: rect
    // (-1000,0,3000,100) with clip (0,0,800,600) gives visLeft 1000 and visRight min(4000, 1800),
    // an 800 by 100 bitmap.
    const long long visLeft = std::max<long long>(0, static_cast<long long>(clip.left) - rect.left);
    const long long visTop = std::max<long long>(0, static_cast<long long>(clip.top) - rect.top);
    const long long visRight = std::min<long long>(W, static_cast<long long>(clip.right) - rect.left);
    const long long visBottom = std::min<long long>(H, static_cast<long long>(clip.bottom) - rect.top);
    const long long vw = visRight - visLeft, vh = visBottom - visTop;
    if (vw <= 0 || vh <= 0 || !MarkupBitmapSizeAllowed(vw, vh))
        return;
    BYTE* bits = nullptr;
    HBITMAP bitmap = CQTKImageManager::Create32BitDIBSection(m_hTarget, static_cast<int>(vw), -static_cast<int>(vh), &bits);
    if (!bitmap || !bits)
    {
        if (bitmap)
            ::DeleteObject(bitmap);
        return;
    }
    const std::vector<QTKMarkupGradientStop> sorted = SortedGradientStops(paint.stops);
    const double dx = ex - sx, dy = ey - sy, length2 = dx * dx + dy * dy;
    // t is the pixel's projection onto the start-to-end vector divided by its squared length, 0 at
    // the start and 1 at the end. Example: start (0,0), end (100,0) and x = 25 give t = 0.25. The
    // result is packed as 0x00RRGGBB, the 32-bit DIB layout, whereas COLORREF keeps red in the low
    // byte.
    auto pixel = [&](long long x, long long y) -> DWORD {
        const double t = ((x - sx) * dx + (y - sy) * dy) / length2;
        const COLORREF c = GradientColorAt(sorted, t);
        return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    };
    DWORD* out = reinterpret_cast<DWORD*>(bits);
    const int w = static_cast<int>(vw), h = static_cast<int>(vh);
    // With dx zero, t depends only on y, so the x passed in is irrelevant. The horizontal case
    // likewise depends only on x.
    if (sx == ex)
    {
        // Vertical: one colour per row.
        for (int j = 0; j < h; ++j)
            std::fill(out + static_cast<size_t>(j) * w, out + static_cast<size_t>(j + 1) * w, pixel(0, visTop + j));
    }
    else if (sy == ey)
    {
        // Horizontal: one row, copied to the others.
        for (int i = 0; i < w; ++i)
            out[i] = pixel(visLeft + i, 0);
        for (int j = 1; j < h; ++j)
            memcpy(out + static_cast<size_t>(j) * w, out, sizeof(DWORD) * w);
    }
    else
    {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                out[static_cast<size_t>(j) * w + i] = pixel(visLeft + i, visTop + j);
    }
    // If no memory DC can be made, nothing is drawn but the bitmap is still freed. The old bitmap
    // is selected back before DeleteDC.
    HDC memory = ::CreateCompatibleDC(m_hTarget);
    if (memory)
    {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(m_hTarget, static_cast<int>(rect.left + visLeft), static_cast<int>(rect.top + visTop), w, h, memory, 0,
                 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    ::DeleteObject(bitmap);
}

void CQTKMarkupDeviceContext::DrawLine(int x1, int y1, int x2, int y2, const QTKMarkupStroke* stroke)
{
    if (!m_hTarget)
        return;
    GdiSelection selection(m_hTarget, stroke, nullptr);
    ::MoveToEx(m_hTarget, x1, y1, nullptr);
    ::LineTo(m_hTarget, x2, y2);
}

// Float coordinates are truncated toward zero and then drawn by the POINT overload.
void CQTKMarkupDeviceContext::DrawPolyline(const MARKUP_POINTF* points, int count, const QTKMarkupStroke* stroke)
{
    std::vector<POINT> p = TruncatedPoints(points, count);
    DrawPolyline(p.data(), static_cast<int>(p.size()), stroke);
}

void CQTKMarkupDeviceContext::DrawPolyline(const POINT* points, int count, const QTKMarkupStroke* stroke)
{
    if (!m_hTarget || !points || count <= 0)
        return;
    GdiSelection selection(m_hTarget, stroke, nullptr);
    ::Polyline(m_hTarget, points, count);
}

void CQTKMarkupDeviceContext::DrawPolygon(const MARKUP_POINTF* points, int count, const QTKMarkupStroke* stroke,
                                          const QTKMarkupPaint* fill)
{
    std::vector<POINT> p = TruncatedPoints(points, count);
    DrawPolygon(p.data(), static_cast<int>(p.size()), stroke, fill);
}

void CQTKMarkupDeviceContext::DrawPolygon(const POINT* points, int count, const QTKMarkupStroke* stroke,
                                          const QTKMarkupPaint* fill)
{
    if (!m_hTarget || !points || count <= 0)
        return;
    GdiSelection selection(m_hTarget, stroke, fill);
    // The even-odd (ALTERNATE) fill rule applies only for this call; the previous mode is
    // restored.
    const int oldMode = ::SetPolyFillMode(m_hTarget, ALTERNATE);
    ::Polygon(m_hTarget, points, count);
    ::SetPolyFillMode(m_hTarget, oldMode);
}

// The point and type arrays are replayed into a GDI path: a start point becomes MoveToEx, a line
// point LineTo, and a Bezier point consumes itself and the next two points in one PolyBezierTo.
// Example: Start, Line, Bezier, Bezier, Bezier|Close gives MoveTo, LineTo, one curve and then
// CloseFigure.
void CQTKMarkupDeviceContext::DrawPath(const CQTKMarkupPathData* path, const QTKMarkupStroke* stroke,
                                       const QTKMarkupPaint* fill)
{
    if (!m_hTarget || !path || path->GetCount() <= 0)
        return;
    const MARKUP_POINTF* pts = path->GetPoints();
    const BYTE* types = path->GetTypes();
    const int n = path->GetCount();
    auto at = [&](int i) { return POINT{TruncateCoordinate(pts[i].x), TruncateCoordinate(pts[i].y)}; };
    ::BeginPath(m_hTarget);
    for (int i = 0; i < n; ++i)
    {
        BYTE type = types[i];
        switch (type & MarkupPathPointTypeMask)
        {
        case MarkupPathPointStart: {
            POINT p = at(i);
            ::MoveToEx(m_hTarget, p.x, p.y, nullptr);
            break;
        }
        case MarkupPathPointLine: {
            POINT p = at(i);
            ::LineTo(m_hTarget, p.x, p.y);
            break;
        }
        case MarkupPathPointBezier: {
            // A curve with fewer than three points left ends the walk. The continue skips the
            // close test for it.
            if (i + 2 >= n)
            {
                i = n;
                continue;
            }
            POINT curve[3] = {at(i), at(i + 1), at(i + 2)};
            ::PolyBezierTo(m_hTarget, curve, 3);
            i += 2;
            // The close flag of a curve sits on its last point, so that point's type is read.
            type = types[i];
            break;
        }
        default:
            break;
        }
        if (type & MarkupPathPointClose)
            ::CloseFigure(m_hTarget);
    }
    ::EndPath(m_hTarget);
    // The pen and brush are selected after the path is complete and apply only to the fill or
    // stroke. With neither a fill nor a pen, AbortPath discards the path so none is left on the
    // DC.
    GdiSelection selection(m_hTarget, stroke, fill);
    const int oldMode = ::SetPolyFillMode(m_hTarget, ALTERNATE);
    if (fill)
    {
        if (selection.HasPen())
            ::StrokeAndFillPath(m_hTarget);
        else
            ::FillPath(m_hTarget);
    }
    else if (selection.HasPen())
        ::StrokePath(m_hTarget);
    else
        ::AbortPath(m_hTarget);
    ::SetPolyFillMode(m_hTarget, oldMode);
}

// The caller owns the returned image.
CQTKMarkupDeviceDependentImage* CQTKMarkupDeviceContext::CreateImage(IQTKMarkupDeviceDependentImageSite* owner)
{
    return new CQTKMarkupGdiImage(owner);
}

void CQTKMarkupDeviceContext::DrawImage(const CQTKMarkupImageSource* image, const RECT& rect)
{
    if (image && image->GetIcon())
        DrawIcon(image->GetIcon(), rect);
}

void CQTKMarkupDeviceContext::DrawIcon(CQTKImageManagerIcon* icon, const RECT& rect)
{
    if (!icon || !m_hTarget)
        return;
    icon->DrawNormalScaled(CDC::FromHandle(m_hTarget), rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top);
}

// c holds eight corner extents, two per corner, going clockwise from the top-left: the extent
// along the side the figure arrives on, then along the side it leaves by. Each corner is a cubic
// whose first control point is the rectangle corner and whose second equals its end point. c must
// hold at least eight values. Example: (0,0,100,50) with every c = 10 starts at (0,10), curves to
// (10,0) and runs to (90,0).
CQTKMarkupPathData* CQTKMarkupDeviceContext::CreateRoundedOutline(float l, float t, float r, float b,
                                                                  const double* c)
{
    CQTKMarkupPathGeometryBuilder builder;
    const float c0 = (float)c[0], c1 = (float)c[1], c2 = (float)c[2], c3 = (float)c[3], c4 = (float)c[4],
                c5 = (float)c[5], c6 = (float)c[6], c7 = (float)c[7];
    builder.StartFigure(l, t + c0);
    builder.CubicTo(l, t, l + c1, t, l + c1, t);
    builder.LineTo(r - c2, t);
    builder.CubicTo(r, t, r, t + c3, r, t + c3);
    builder.LineTo(r, b - c4);
    builder.CubicTo(r, b, r - c5, b, r - c5, b);
    builder.LineTo(l + c6, b);
    builder.CubicTo(l, b, l, b - c7, l, b - c7);
    builder.CloseFigure();
    CQTKMarkupPathData* path = builder.CreatePathData();
    path->SetStrokePixelOffsetMode(MarkupPathPixelOffsetHalf);
    return path;
}

// Null radii give a plain rectangle. The path is freed through QTKPathDataRelease when the call
// ends.
void CQTKMarkupDeviceContext::FillRoundedRectangle(const RECT& rect, const QTKMarkupPaint* brush, const double* radii)
{
    if (!radii)
    {
        FillRectangle(rect, brush);
        return;
    }
    std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> path(
        CreateRoundedOutline((float)rect.left, (float)rect.top, (float)rect.right, (float)rect.bottom, radii));
    QTKMarkupStroke none;
    DrawPath(path.get(), &none, brush);
}

void CQTKMarkupDeviceContext::DrawRoundedFrame(const RECT& rect, const QTKMarkupPaint* brush,
                                               const QTKMarkupThickness& thickness, const double* radii)
{
    if (!radii)
    {
        DrawFrame(rect, brush, thickness);
        return;
    }
    // One width on all four sides: the left one.
    const float h = thickness.left * 0.5f;
    std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> path(CreateRoundedOutline(rect.left + h, rect.top + h, rect.right - h,
                                                                  rect.bottom - h, radii));
    QTKMarkupStroke stroke;
    stroke.thickness = thickness.left;
    stroke.brush = brush;
    DrawPath(path.get(), &stroke, nullptr);
}

void CQTKMarkupDeviceContext::DrawString(LPCWSTR text, int length, const RECT& rect)
{
    if (!m_hTarget || !text || length <= 0)
        return;
    // Every character goes where the attribute DC's extents of the text's beginnings put it: the
    // measure GetTextExtent gives, so the text ends where its layout measured it to end. Left to
    // itself, ExtTextOutW may place glyphs by finer advances than the ones it measures with (Wine's
    // antialiased text fell 20 px and more short of its measure over a long line), and widths of
    // single characters, rounded one by one, may add up to more than the text's extent.
    std::vector<int> attrEnds(length), spacing(length, 0);
    SIZE whole = {};
    // If measuring fails, the text is drawn with GDI's own spacing.
    if (!::GetTextExtentExPointW(m_hAttribute, text, length, 0, nullptr, attrEnds.data(), &whole))
    {
        ::ExtTextOutW(m_hTarget, rect.left, rect.top, 0, &rect, text, static_cast<UINT>(length), nullptr);
        return;
    }
    if (m_hTarget == m_hAttribute)
    {
        // Each advance is the difference of consecutive cumulative extents. Example: ends 7, 14,
        // 22 give advances 7, 7, 8.
        for (int i = 0; i < length; ++i)
            spacing[i] = attrEnds[i] - (i > 0 ? attrEnds[i - 1] : 0);
        ::ExtTextOutW(m_hTarget, rect.left, rect.top, 0, &rect, text, static_cast<UINT>(length), spacing.data());
        return;
    }
    // A target measured through another device: each glyph of the target is centred in the cell
    // that the attribute DC gives it.
    std::vector<int> targetEnds(length);
    if (!::GetTextExtentExPointW(m_hTarget, text, length, 0, nullptr, targetEnds.data(), &whole))
        targetEnds = attrEnds;
    TEXTMETRICW attr = {};
    ::GetTextMetricsW(m_hAttribute, &attr);
    std::vector<WCHAR> written(length);
    int count = 0, leading = 0;
    const UINT align = ::GetTextAlign(m_hTarget);
    int x = rect.left;
    if (align & TA_UPDATECP)
    {
        POINT cp;
        ::GetCurrentPositionEx(m_hTarget, &cp);
        x = cp.x;
    }
    for (int i = 0; i < length; ++i)
    {
        // Half the difference between the two DCs' advances moves to the previous character.
        // Example: attribute advance 10 and target advance 8 give shift 1, so this glyph starts
        // one pixel later and the total length is unchanged.
        const int advance = attrEnds[i] - (i > 0 ? attrEnds[i - 1] : 0);
        // A break is not written: its advance goes to the character before it.
        if (text[i] == attr.tmBreakChar)
        {
            if (count > 0)
                spacing[count - 1] += advance;
            else
                leading += advance;
            continue;
        }
        const int targetAdvance = targetEnds[i] - (i > 0 ? targetEnds[i - 1] : 0);
        spacing[count] = advance;
        if (count > 0)
        {
            const int shift = (advance - targetAdvance) / 2;
            spacing[count] -= shift;
            spacing[count - 1] += shift;
        }
        written[count++] = text[i];
    }
    // x becomes the start plus the whole attribute extent, breaks included.
    x += attrEnds[length - 1];
    int drawX = rect.left;
    if ((align & (TA_CENTER | TA_RIGHT)) == TA_LEFT)
        drawX += leading;
    else if ((align & TA_CENTER) == TA_CENTER)
        drawX += leading / 2;
    if (align & TA_UPDATECP)
        ::MoveToEx(m_hTarget, x, rect.top, nullptr);
    ::ExtTextOutW(m_hTarget, drawX, rect.top, 0, &rect, written.data(), static_cast<UINT>(count), spacing.data());
}

void CQTKMarkupDeviceContext::MeasureString(LPCWSTR text, int length, float* width, float* height)
{
    SIZE size = {0, 0};
    GetTextExtent(&size, text, length);
    if (width)
        *width = static_cast<float>(size.cx);
    if (height)
        *height = static_cast<float>(size.cy);
}

// The attribute DC does the measuring. A null text or a non-positive length gives a zero size.
SIZE CQTKMarkupDeviceContext::GetTextExtent(SIZE* size, LPCWSTR text, int length)
{
    SIZE s = {0, 0};
    if (m_hAttribute && text && length > 0)
        ::GetTextExtentPoint32W(m_hAttribute, text, length, &s);
    if (size)
        *size = s;
    return s;
}

void CQTKMarkupDeviceContext::SetTextBrush(const QTKMarkupPaint* brush)
{
    if (m_hTarget)
        ::SetTextColor(m_hTarget, brush ? brush->GdiColor() : RGB(0, 0, 0));
}

// Selects the font into both DCs. Only the first selection records the attribute DC's previous
// font, so SetFont(nullptr) restores the font from before the first call, not from before the
// latest one, and selects it into both DCs.
void CQTKMarkupDeviceContext::SetFont(HFONT font)
{
    if (!m_hTarget)
        return;
    if (font)
    {
        if (m_hTarget != m_hAttribute)
            ::SelectObject(m_hTarget, font);
        HGDIOBJ previous = ::SelectObject(m_hAttribute, font);
        if (!m_hSavedFont)
            m_hSavedFont = previous;
    }
    else if (m_hSavedFont)
    {
        if (m_hTarget != m_hAttribute)
            ::SelectObject(m_hTarget, m_hSavedFont);
        ::SelectObject(m_hAttribute, m_hSavedFont);
        m_hSavedFont = nullptr;
    }
}

BOOL CQTKMarkupDeviceContext::GetFontMetrics(HFONT font, int* ascent, int* descent)
{
    if (!font || !ascent || !descent || !m_hTarget)
        return FALSE;
    // The font is selected only for the query; the old one goes back before the result is checked,
    // so a failure also leaves the DC unchanged.
    HGDIOBJ old = ::SelectObject(m_hTarget, font);
    TEXTMETRICW tm = {};
    const BOOL ok = ::GetTextMetricsW(m_hTarget, &tm);
    ::SelectObject(m_hTarget, old);
    if (!ok)
        return FALSE;
    *ascent = tm.tmAscent;
    *descent = tm.tmDescent;
    return TRUE;
}

void CQTKMarkupDeviceContext::IntersectClipRect(const RECT& rect)
{
    if (m_hTarget)
        ::IntersectClipRect(m_hTarget, rect.left, rect.top, rect.right, rect.bottom);
}

void CQTKMarkupDeviceContext::GetClipBox(RECT* rect)
{
    if (!rect)
        return;
    if (!m_hTarget || ::GetClipBox(m_hTarget, rect) == ERROR)
        SetRectEmpty(rect);
}

// There are three outcomes: a region handle when a clip exists (result 1), QTK_MARKUP_NO_CLIP when
// there is none (0), and null on error. A handle must go to RestoreClip exactly once, which
// deletes it.
HANDLE CQTKMarkupDeviceContext::SaveClip()
{
    if (!m_hTarget)
        return nullptr;
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (!region)
        return nullptr;
    const int result = ::GetClipRgn(m_hTarget, region);
    if (result == 1)
        return region;
    ::DeleteObject(region);
    return result == 0 ? QTK_MARKUP_NO_CLIP : nullptr;
}

// Null does nothing. The no-clip value removes clipping by selecting a null region.
// ExtSelectClipRgn copies the region, so it can be deleted right after.
void CQTKMarkupDeviceContext::RestoreClip(HANDLE clip)
{
    if (!clip || !m_hTarget)
        return;
    if (clip == QTK_MARKUP_NO_CLIP)
    {
        ::ExtSelectClipRgn(m_hTarget, nullptr, RGN_COPY);
        return;
    }
    ::ExtSelectClipRgn(m_hTarget, static_cast<HRGN>(clip), RGN_COPY);
    ::DeleteObject(static_cast<HRGN>(clip));
}

// Pushes GDI calls the calling thread has batched out to the device now.
void CQTKMarkupDeviceContext::Flush()
{
    ::GdiFlush();
}
