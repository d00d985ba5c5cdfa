/*
 * Implements the markup device context on a GDI+ graphics object, with every GDI+ call made
 * through the entry table that GdiPlus() returns; a method does nothing, or returns null or FALSE,
 * when that table or the graphics is missing. Each drawing call turns the markup paint or stroke
 * into a temporary GDI+ brush or pen, with colours scaled by the context's current opacity, and
 * deletes it before returning. The font, the text brush and the string format are kept as members
 * between calls and freed in the destructor. The quality settings live in members that
 * SetSmoothingMode fills from a fixed table and ApplyQuality pushes to the graphics. The nested
 * DedicatedDC draws through a GDI DC into an offscreen bitmap that covers only the visible part of
 * its rectangle, and End composites that bitmap back onto the owner's graphics.
 */
#include "toolkit/markup/core/gdiplus_device_context.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwctype>
#include <vector>

#include "platform/gdi.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/image_pool.h"
#include "toolkit/images/svg_image.h"
#include "toolkit/markup/core/markup_images.h"
#include "toolkit/markup/core/transformation_matrix.h"

// Registers the class for MFC runtime type checks, the same kind SetTransform uses to accept only
// matrices of the GDI+ kind.
IMPLEMENT_DYNAMIC(CQTKMarkupGdiPlusDeviceContext, CQTKMarkupDeviceContext)

using namespace Gdiplus;

namespace
{
// The flags of the string format: no clipping, no wrapping, trailing spaces measured, no fit to
// the black box.
const INT TextFormatFlags = StringFormatFlagsNoClip | StringFormatFlagsNoWrap |
                            StringFormatFlagsMeasureTrailingSpaces | StringFormatFlagsNoFitBlackBox;

// One row of the quality table in SetSmoothingMode: four GDI+ enum values stored as ints, applied
// together.
struct QualityProfile
{
    // A textHint of -1 leaves the text hint to the caller's textSmoothing flag.
    int smoothing, pixelOffset, interpolation, textHint;
};

int RoundHalfAway(float v)
{
    // Only NaN compares unequal to itself; it maps to 0.
    if (v != v)
        return 0;
    // The float is widened to double, so v - 0.5 and v + 0.5 lose no precision before rounding.
    const double r = v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
    if (r >= 2147483647.0)
        return INT_MAX;
    if (r <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(r);
}

// Bounding box of float points.
void FloatBounds(const MARKUP_POINTF* p, int n, float* x, float* y, float* w, float* h)
{
    // Needs n >= 1 because the first point seeds the box; every caller checks count > 0 first.
    // Example: (1,5), (4,2) give x=1, y=2, w=3, h=3.
    float l = p[0].x, t = p[0].y, r = p[0].x, b = p[0].y;
    for (int i = 1; i < n; ++i)
    {
        l = std::min(l, p[i].x);
        t = std::min(t, p[i].y);
        r = std::max(r, p[i].x);
        b = std::max(b, p[i].y);
    }
    *x = l;
    *y = t;
    *w = r - l;
    *h = b - t;
}

// The same box as FloatBounds for integer points, returned as edges, so (1,5), (4,2) give
// {1,2,4,5}; n must be at least 1.
RECT IntegerBounds(const POINT* p, int n)
{
    RECT r = {p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < n; ++i)
    {
        r.left = std::min(r.left, p[i].x);
        r.top = std::min(r.top, p[i].y);
        r.right = std::max(r.right, p[i].x);
        r.bottom = std::max(r.bottom, p[i].y);
    }
    return r;
}
} // namespace

// graphicsNotOwned TRUE leaves the graphics alive after destruction; FALSE makes the destructor
// delete it.
CQTKMarkupGdiPlusDeviceContext::CQTKMarkupGdiPlusDeviceContext(GpGraphics* graphics, BOOL graphicsNotOwned)
    : CQTKMarkupDeviceContext(nullptr, nullptr), m_bGraphicsNotOwned(graphicsNotOwned), m_pGraphics(graphics)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp)
        return;
    // Pushes the quality members' starting values to the graphics before any drawing.
    ApplyQuality();
    // The generic typographic format is cloned and not used directly, so its flags and alignment
    // can be changed here and the clone freed in the destructor.
    GpStringFormat* generic = nullptr;
    if (gp->GdipStringFormatGetGenericTypographic(&generic) == Ok && generic)
        gp->GdipCloneStringFormat(generic, &m_pStringFormat);
    if (m_pStringFormat)
    {
        INT flags = TextFormatFlags;
        // Right-to-left text runs from the far edge; DrawString widens its layout box to the left
        // to match.
        if (g_bQTKRightToLeft)
            flags |= StringFormatFlagsDirectionRightToLeft;
        gp->GdipSetStringFormatFlags(m_pStringFormat, flags);
        if (g_bQTKRightToLeft)
            gp->GdipSetStringFormatAlign(m_pStringFormat, StringAlignmentFar);
    }
}

// Frees what the constructor and the setters created; the graphics is deleted only when this
// object owns it.
CQTKMarkupGdiPlusDeviceContext::~CQTKMarkupGdiPlusDeviceContext()
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp)
        return;
    if (m_pFont)
        gp->GdipDeleteFont(m_pFont);
    if (m_pTextBrush)
        gp->GdipDeleteBrush(m_pTextBrush);
    if (m_pStringFormat)
        gp->GdipDeleteStringFormat(m_pStringFormat);
    if (!m_bGraphicsNotOwned && m_pGraphics)
        gp->GdipDeleteGraphics(m_pGraphics);
}

// Copies the four stored settings to the graphics; SetSmoothingMode calls it after changing them
// and the constructor once at start.
void CQTKMarkupGdiPlusDeviceContext::ApplyQuality()
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pGraphics)
        return;
    gp->GdipSetSmoothingMode(m_pGraphics, static_cast<SmoothingMode>(m_nSmoothing));
    gp->GdipSetPixelOffsetMode(m_pGraphics, static_cast<PixelOffsetMode>(m_nPixelOffsetMode));
    gp->GdipSetInterpolationMode(m_pGraphics, static_cast<InterpolationMode>(m_nInterpolation));
    gp->GdipSetTextRenderingHint(m_pGraphics, static_cast<TextRenderingHint>(m_nTextRenderingHint));
}

// Only the alpha byte is scaled, by the context's opacity, then clamped and truncated: alpha 128
// at opacity 0.5 gives 128/255*0.5*255 = 64. Red is read from the low byte of the colour and
// placed in bits 16..23 of the ARGB result, so the byte order is reversed.
ARGB CQTKMarkupGdiPlusDeviceContext::ToArgb(QTKMarkupColor color) const
{
    const double alpha = static_cast<double>(color >> 24) / 255.0 * m_dOpacity * 255.0;
    const DWORD a = alpha <= 0 ? 0 : alpha >= 255 ? 255 : static_cast<DWORD>(alpha);
    return (a << 24) | (static_cast<DWORD>(GetRValue(color)) << 16) | (static_cast<DWORD>(GetGValue(color)) << 8) |
           GetBValue(color);
}

// Returns a new brush the caller must delete, or null for no paint, a failed call, a paint kind
// other than solid or linear gradient, or a gradient without stops.
GpBrush* CQTKMarkupGdiPlusDeviceContext::CreateBrush(const QTKMarkupPaint* paint, float x, float y, float width,
                                                     float height, BOOL integerBox)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !paint)
        return nullptr;
    if (paint->kind == QTKMarkupPaint::Solid)
    {
        GpSolidFill* fill = nullptr;
        if (gp->GdipCreateSolidFill(ToArgb(paint->color), &fill) != Ok)
            return nullptr;
        return fill;
    }
    if (paint->kind != QTKMarkupPaint::LinearGradient || paint->stops.empty())
        return nullptr;
    PointF start(static_cast<REAL>(paint->startX), static_cast<REAL>(paint->startY));
    PointF end(static_cast<REAL>(paint->endX), static_cast<REAL>(paint->endY));
    // With integerBox FALSE or mapping mode 1, the end points are fractions of the box: x=10,
    // width=100, startX=0.5 gives a start at 60. Otherwise the paint's coordinates are used as
    // they stand.
    if (!integerBox || paint->mappingMode == 1)
    {
        start = PointF(x + static_cast<REAL>(paint->startX) * width, y + static_cast<REAL>(paint->startY) * height);
        end = PointF(x + static_cast<REAL>(paint->endX) * width, y + static_cast<REAL>(paint->endY) * height);
    }
    // The first and last stop colours are repeated at positions 0 and 1 so the blend covers the
    // whole line: stops at 0.2 and 0.8 give positions 0, 0.2, 0.8, 1.
    const std::vector<QTKMarkupGradientStop> sorted = SortedGradientStops(paint->stops);
    std::vector<ARGB> colors;
    std::vector<REAL> positions;
    colors.push_back(ToArgb(sorted.front().color));
    positions.push_back(0.0f);
    for (const QTKMarkupGradientStop& stop : sorted)
    {
        colors.push_back(ToArgb(stop.color));
        positions.push_back(static_cast<REAL>(stop.offset));
    }
    colors.push_back(ToArgb(sorted.back().color));
    positions.push_back(1.0f);
    GpLineGradient* brush = nullptr;
    // Outside the start and end points the gradient repeats, mirrored on each repeat.
    if (gp->GdipCreateLineBrush(&start, &end, colors.front(), colors.back(), WrapModeTileFlipXY, &brush) != Ok)
        return nullptr;
    // A refused blend (positions outside 0..1) leaves the two end colours.
    gp->GdipSetLinePresetBlend(brush, colors.data(), positions.data(), static_cast<INT>(colors.size()));
    return brush;
}

// Returns a new pen the caller must delete, or null when there is no stroke or brush or a GDI+
// call fails; the box parameters reach CreateBrush only for non-solid brushes.
GpPen* CQTKMarkupGdiPlusDeviceContext::CreatePen(const QTKMarkupStroke* stroke, float x, float y, float width,
                                                 float height, BOOL integerBox)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !stroke || !stroke->brush)
        return nullptr;
    GpPen* pen = nullptr;
    const REAL penWidth = static_cast<REAL>(stroke->thickness);
    if (stroke->brush->kind == QTKMarkupPaint::Solid)
    {
        if (gp->GdipCreatePen1(ToArgb(stroke->brush->color), penWidth, UnitWorld, &pen) != Ok)
            return nullptr;
    }
    else
    {
        GpBrush* brush = CreateBrush(stroke->brush, x, y, width, height, integerBox);
        if (!brush)
            return nullptr;
        const GpStatus status = gp->GdipCreatePen2(brush, penWidth, UnitWorld, &pen);
        // The brush only seeds the pen and is deleted as soon as the pen exists, on success or
        // failure.
        gp->GdipDeleteBrush(brush);
        if (status != Ok)
            return nullptr;
    }
    if (stroke->dashArray && !stroke->dashArray->empty())
    {
        std::vector<REAL> dashes;
        for (double d : *stroke->dashArray)
            dashes.push_back(static_cast<REAL>(d));
        // A single dash length is doubled into dash and gap of the same length: {3} becomes {3,
        // 3}.
        if (dashes.size() == 1)
            dashes.push_back(dashes.front());
        gp->GdipSetPenDashArray(pen, dashes.data(), static_cast<INT>(dashes.size()));
    }
    // A zero join or cap leaves the pen's default; any other value is cast straight to the GDI+
    // enum.
    if (stroke->lineJoin)
        gp->GdipSetPenLineJoin(pen, static_cast<LineJoin>(stroke->lineJoin));
    if (stroke->startCap)
        gp->GdipSetPenStartCap(pen, static_cast<LineCap>(stroke->startCap));
    if (stroke->endCap)
        gp->GdipSetPenEndCap(pen, static_cast<LineCap>(stroke->endCap));
    return pen;
}

// Returns a newly allocated wrapper around a copy of the world transform, owned by the caller, or
// null when the matrix cannot be created.
CQTKMarkupTransformationMatrix* CQTKMarkupGdiPlusDeviceContext::GetTransform()
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    GpMatrix* matrix = nullptr;
    if (!gp || !m_pGraphics || gp->GdipCreateMatrix(&matrix) != Ok)
        return nullptr;
    gp->GdipGetWorldTransform(m_pGraphics, matrix);
    return new CQTKMarkupGdiPlusTransformationMatrix(matrix);
}

// A matrix of any other kind, or null, leaves the world transform unchanged.
void CQTKMarkupGdiPlusDeviceContext::SetTransform(const CQTKMarkupTransformationMatrix* matrix)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pGraphics || !matrix || !matrix->IsKindOf(RUNTIME_CLASS(CQTKMarkupGdiPlusTransformationMatrix)))
        return;
    gp->GdipSetWorldTransform(m_pGraphics,
                              static_cast<const CQTKMarkupGdiPlusTransformationMatrix*>(matrix)->GetMatrix());
}

// The translation is prepended, so the offset is taken in the current coordinates before the
// existing transform applies.
void CQTKMarkupGdiPlusDeviceContext::OffsetOrigin(POINT offset)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pGraphics)
        return;
    gp->GdipTranslateWorldTransform(m_pGraphics, static_cast<REAL>(offset.x), static_cast<REAL>(offset.y),
                                    MatrixOrderPrepend);
    // GDI drawing through GetDC stays aligned with the world transform's origin.
    HDC dc = nullptr;
    // The GDI offset is scaled from window to device units with integer division: viewport extent
    // 2, window extent 1 and offset 10 move the viewport origin by 20.
    if (gp->GdipGetDC(m_pGraphics, &dc) == Ok && dc)
    {
        ::OffsetViewportOrgEx(dc, m_szViewportExt.cx * offset.x / m_szWindowExt.cx,
                              m_szViewportExt.cy * offset.y / m_szWindowExt.cy, nullptr);
        gp->GdipReleaseDC(m_pGraphics, dc);
    }
}

// Mode picks a row of the table (0..4); a mode outside that range changes nothing. Returns the
// previous mode so a caller can restore it.
int CQTKMarkupGdiPlusDeviceContext::SetSmoothingMode(int mode, BOOL textSmoothing)
{
    static const QualityProfile profiles[] = {
        {SmoothingModeAntiAlias, PixelOffsetModeHighQuality, InterpolationModeHighQualityBicubic,
         TextRenderingHintClearTypeGridFit},
        {SmoothingModeNone, PixelOffsetModeNone, InterpolationModeLowQuality, TextRenderingHintSystemDefault},
        {SmoothingModeHighSpeed, PixelOffsetModeHighSpeed, InterpolationModeLowQuality, TextRenderingHintSystemDefault},
        {SmoothingModeHighQuality, PixelOffsetModeHighQuality, InterpolationModeHighQuality, -1},
        {SmoothingModeAntiAlias, PixelOffsetModeHighQuality, InterpolationModeHighQualityBicubic, -1},
    };
    // m_nSmoothingMode holds the table index, while m_nSmoothing holds the GDI+ smoothing value of
    // the chosen row.
    const int previous = m_nSmoothingMode;
    if (mode < 0 || mode > 4)
        return previous;
    // The settings are rewritten only when the mode changes, so a repeated mode with a different
    // textSmoothing keeps its earlier text hint.
    if (mode != m_nSmoothingMode)
    {
        const QualityProfile& p = profiles[mode];
        m_nSmoothing = p.smoothing;
        m_nPixelOffsetMode = p.pixelOffset;
        m_nInterpolation = p.interpolation;
        m_nTextRenderingHint =
            p.textHint >= 0 ? p.textHint : (textSmoothing ? TextRenderingHintAntiAlias : TextRenderingHintSystemDefault);
        ApplyQuality();
    }
    m_nSmoothingMode = mode;
    return previous;
}

// Returns a new object owned by the caller; its constructor sets up the offscreen bitmap.
CQTKMarkupDedicatedDC* CQTKMarkupGdiPlusDeviceContext::CreateDedicatedDC(const RECT& rect)
{
    return new DedicatedDC(this, rect);
}

// Each failed step below returns with the remaining handles null, and End then draws nothing
// because it needs the bitmap DC.
CQTKMarkupGdiPlusDeviceContext::DedicatedDC::DedicatedDC(CQTKMarkupGdiPlusDeviceContext* dc, const RECT& rect)
    : CQTKMarkupDedicatedDC(dc, rect), m_pOwner(dc)
{
    // The offset moves the rectangle's corner to the origin, before and whatever the bitmap setup
    // does next.
    m_nOffsetX = -rect.left;
    m_nOffsetY = -rect.top;
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp)
        return;
    // The bitmap covers only the visible part of the rectangle: a huge rectangle costs no more than
    // what shows of it. The offset still maps the rectangle's corner to the bitmap's origin.
    RECT clip;
    dc->GetClipBox(&clip);
    // A rectangle wholly outside the clip gets no bitmap.
    if (!::IntersectRect(&m_rcBitmap, &rect, &clip))
        return;
    // Example: rect (100,100,500,500) with clip (0,0,300,200) gives a bitmap of 200 by 100 at
    // (100,100); the sizes are taken in 64 bits before the size check.
    const long long w = static_cast<long long>(m_rcBitmap.right) - m_rcBitmap.left;
    const long long h = static_cast<long long>(m_rcBitmap.bottom) - m_rcBitmap.top;
    if (!MarkupBitmapSizeAllowed(w, h))
        return;
    if (gp->GdipCreateBitmapFromScan0(static_cast<INT>(w), static_cast<INT>(h), 0, PixelFormat32bppPARGB, nullptr,
                                      &m_pBitmap) != Ok)
    {
        m_pBitmap = nullptr;
        return;
    }
    if (gp->GdipGetImageGraphicsContext(m_pBitmap, &m_pBitmapGraphics) != Ok)
    {
        m_pBitmapGraphics = nullptr;
        return;
    }
    if (gp->GdipGetDC(m_pBitmapGraphics, &m_hBitmapDC) != Ok)
    {
        m_hBitmapDC = nullptr;
        return;
    }
    // The caller draws at rectangle + offset; the bitmap starts at the visible part's corner.
    ::SetViewportOrgEx(m_hBitmapDC, rect.left - m_rcBitmap.left, rect.top - m_rcBitmap.top, nullptr);
}

// Releases the bitmap's DC and nulls the handle, so a second call does nothing.
void CQTKMarkupGdiPlusDeviceContext::DedicatedDC::GiveBackDC()
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (m_hBitmapDC && gp)
        gp->GdipReleaseDC(m_pBitmapGraphics, m_hBitmapDC);
    m_hBitmapDC = nullptr;
}

// Composites the bitmap onto the owner's graphics at its visible rectangle; it needs the bitmap
// DC, which GiveBackDC releases first because GDI+ cannot draw the bitmap while a DC on it is
// held.
void CQTKMarkupGdiPlusDeviceContext::DedicatedDC::End()
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!m_hBitmapDC || !gp)
        return;
    GiveBackDC();
    gp->GdipDrawImageRectI(m_pOwner->GetGraphics(), m_pBitmap, m_rcBitmap.left, m_rcBitmap.top,
                           m_rcBitmap.right - m_rcBitmap.left, m_rcBitmap.bottom - m_rcBitmap.top);
}

// Releases in reverse order of creation: the DC, then the bitmap's graphics, then the bitmap.
CQTKMarkupGdiPlusDeviceContext::DedicatedDC::~DedicatedDC()
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    GiveBackDC();
    if (gp && m_pBitmapGraphics)
        gp->GdipDeleteGraphics(m_pBitmapGraphics);
    if (gp && m_pBitmap)
        gp->GdipDisposeImage(m_pBitmap);
    // The base gives back a DC acquired from the device context; this one never was.
    m_hAcquired = nullptr;
}

// The shape is inset by half the stroke thickness on each side so the stroke stays inside rect:
// rect (0,0,20,10) with thickness 4 gives x=2, y=2, w=16, h=6. The fill uses the same inset shape.
void CQTKMarkupGdiPlusDeviceContext::DrawEllipse(const RECT& rect, const QTKMarkupStroke* stroke,
                                                 const QTKMarkupPaint* fill)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pGraphics)
        return;
    // A missing stroke or a thickness of zero or less means no stroke and no inset.
    const int thickness = stroke && stroke->thickness > 0 ? stroke->thickness : 0;
    const REAL h = thickness * 0.5f;
    const REAL x = rect.left + h, y = rect.top + h;
    const REAL w = static_cast<REAL>(rect.right - rect.left) - 2 * h, hh = static_cast<REAL>(rect.bottom - rect.top) - 2 * h;
    if (GpBrush* brush = CreateBrush(fill, rect))
    {
        gp->GdipFillEllipse(m_pGraphics, brush, x, y, w, hh);
        gp->GdipDeleteBrush(brush);
    }
    if (thickness > 0)
    {
        // The stroke's brush spans the full rectangle, not the inset one.
        if (GpPen* pen = CreatePen(stroke, (REAL)rect.left, (REAL)rect.top, (REAL)rect.right - rect.left,
                                   (REAL)rect.bottom - rect.top, TRUE))
        {
            gp->GdipDrawEllipse(m_pGraphics, pen, x, y, w, hh);
            gp->GdipDeletePen(pen);
        }
    }
}

// Fills four bands of the given thicknesses inside r with one brush; a band of zero or less is
// skipped.
void CQTKMarkupGdiPlusDeviceContext::DrawFrame(const RECT& r, const QTKMarkupPaint* paint, const QTKMarkupThickness& k)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pGraphics)
        return;
    GpBrush* brush = CreateBrush(paint, r);
    if (!brush)
        return;
    // Example: W=100, k.left=2, k.right=3 gives top and bottom bands 95 wide starting at r.left +
    // 2.
    const INT W = r.right - r.left, H = r.bottom - r.top;
    // No pixel twice: the top and bottom bands run between the side bands.
    if (k.left > 0)
        gp->GdipFillRectangleI(m_pGraphics, brush, r.left, r.top, k.left, H);
    if (k.right > 0)
        gp->GdipFillRectangleI(m_pGraphics, brush, r.right - k.right, r.top, k.right, H);
    if (k.top > 0)
        gp->GdipFillRectangleI(m_pGraphics, brush, r.left + k.left, r.top, W - k.left - k.right, k.top);
    if (k.bottom > 0)
        gp->GdipFillRectangleI(m_pGraphics, brush, r.left + k.left, r.bottom - k.bottom, W - k.left - k.right, k.bottom);
    gp->GdipDeleteBrush(brush);
}

void CQTKMarkupGdiPlusDeviceContext::FillRectangle(const RECT& rect, const QTKMarkupPaint* paint)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pGraphics)
        return;
    if (GpBrush* brush = CreateBrush(paint, rect))
    {
        gp->GdipFillRectangleI(m_pGraphics, brush, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        gp->GdipDeleteBrush(brush);
    }
}

// Draws only when a pen can be made; a null stroke draws nothing.
void CQTKMarkupGdiPlusDeviceContext::DrawLine(int x1, int y1, int x2, int y2, const QTKMarkupStroke* stroke)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pGraphics)
        return;
    // The two points as a box, not normalised.
    if (GpPen* pen = CreatePen(stroke, (REAL)x1, (REAL)y1, (REAL)x2 - x1, (REAL)y2 - y1, TRUE))
    {
        gp->GdipDrawLineI(m_pGraphics, pen, x1, y1, x2, y2);
        gp->GdipDeletePen(pen);
    }
}

// The points are passed to GDI+ in place, read as its PointF array, with their float bounds as the
// box for a gradient stroke.
void CQTKMarkupGdiPlusDeviceContext::DrawPolyline(const MARKUP_POINTF* points, int count,
                                                  const QTKMarkupStroke* stroke)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pGraphics || !points || count <= 0)
        return;
    float x, y, w, h;
    FloatBounds(points, count, &x, &y, &w, &h);
    if (GpPen* pen = CreatePen(stroke, x, y, w, h, FALSE))
    {
        gp->GdipDrawLines(m_pGraphics, pen, reinterpret_cast<const PointF*>(points), count);
        gp->GdipDeletePen(pen);
    }
}

// The integer counterpart: the points are read in place as GDI+ Point and their integer bounds
// serve as the gradient box.
void CQTKMarkupGdiPlusDeviceContext::DrawPolyline(const POINT* points, int count, const QTKMarkupStroke* stroke)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pGraphics || !points || count <= 0)
        return;
    const RECT b = IntegerBounds(points, count);
    if (GpPen* pen = CreatePen(stroke, (REAL)b.left, (REAL)b.top, (REAL)b.right - b.left, (REAL)b.bottom - b.top, TRUE))
    {
        gp->GdipDrawLinesI(m_pGraphics, pen, reinterpret_cast<const Point*>(points), count);
        gp->GdipDeletePen(pen);
    }
}

// Fills first, then strokes over the fill. The pixel offset mode set here stays on the graphics
// after the call.
void CQTKMarkupGdiPlusDeviceContext::DrawPolygon(const MARKUP_POINTF* points, int count,
                                                 const QTKMarkupStroke* stroke, const QTKMarkupPaint* fill)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pGraphics || !points || count <= 0)
        return;
    float x, y, w, h;
    FloatBounds(points, count, &x, &y, &w, &h);
    if (fill)
    {
        gp->GdipSetPixelOffsetMode(m_pGraphics, static_cast<PixelOffsetMode>(m_nPixelOffsetMode));
        if (GpBrush* brush = CreateBrush(fill, x, y, w, h, FALSE))
        {
            gp->GdipFillPolygon(m_pGraphics, brush, reinterpret_cast<const PointF*>(points), count, FillModeAlternate);
            gp->GdipDeleteBrush(brush);
        }
    }
    // An odd thickness drops the pixel offset (mode 0), so a line centred on whole coordinates
    // covers whole pixels; an even one uses the stored mode. Thickness 1 gives 0, thickness 2
    // gives m_nPixelOffsetMode.
    if (stroke && stroke->thickness > 0)
    {
        gp->GdipSetPixelOffsetMode(m_pGraphics, static_cast<PixelOffsetMode>(stroke->thickness % 2 ? 0 : m_nPixelOffsetMode));
        if (GpPen* pen = CreatePen(stroke, x, y, w, h, FALSE))
        {
            gp->GdipDrawPolygon(m_pGraphics, pen, reinterpret_cast<const PointF*>(points), count);
            gp->GdipDeletePen(pen);
        }
    }
}

// Same order and pixel offset rules as the float polygon, with the integer bounds as the box for
// fill and stroke.
void CQTKMarkupGdiPlusDeviceContext::DrawPolygon(const POINT* points, int count, const QTKMarkupStroke* stroke,
                                                 const QTKMarkupPaint* fill)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pGraphics || !points || count <= 0)
        return;
    const RECT b = IntegerBounds(points, count);
    if (fill)
    {
        gp->GdipSetPixelOffsetMode(m_pGraphics, static_cast<PixelOffsetMode>(m_nPixelOffsetMode));
        if (GpBrush* brush = CreateBrush(fill, b))
        {
            gp->GdipFillPolygonI(m_pGraphics, brush, reinterpret_cast<const Point*>(points), count, FillModeAlternate);
            gp->GdipDeleteBrush(brush);
        }
    }
    if (stroke && stroke->thickness > 0)
    {
        gp->GdipSetPixelOffsetMode(m_pGraphics, static_cast<PixelOffsetMode>(stroke->thickness % 2 ? 0 : m_nPixelOffsetMode));
        if (GpPen* pen = CreatePen(stroke, (REAL)b.left, (REAL)b.top, (REAL)b.right - b.left, (REAL)b.bottom - b.top, TRUE))
        {
            gp->GdipDrawPolygonI(m_pGraphics, pen, reinterpret_cast<const Point*>(points), count);
            gp->GdipDeletePen(pen);
        }
    }
}

// The path's points and type bytes are handed to GDI+ to build a temporary path, deleted at the
// end.
void CQTKMarkupGdiPlusDeviceContext::DrawPath(const CQTKMarkupPathData* path, const QTKMarkupStroke* stroke,
                                              const QTKMarkupPaint* fill)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pGraphics || !path || path->GetCount() < 1)
        return;
    GpPath* gpPath = nullptr;
    if (gp->GdipCreatePath2(reinterpret_cast<const PointF*>(path->GetPoints()), path->GetTypes(), path->GetCount(),
                            FillModeAlternate, &gpPath) != Ok)
        return;
    const RECT& b = path->GetBounds();
    if (fill)
    {
        gp->GdipSetPixelOffsetMode(m_pGraphics, static_cast<PixelOffsetMode>(m_nPixelOffsetMode));
        if (GpBrush* brush = CreateBrush(fill, b))
        {
            gp->GdipFillPath(m_pGraphics, brush, gpPath);
            gp->GdipDeleteBrush(brush);
        }
    }
    if (stroke && stroke->thickness > 0)
    {
        // A path's own nonzero stroke pixel offset mode takes precedence over the context's stored
        // one.
        const int mode = path->GetStrokePixelOffsetMode() ? path->GetStrokePixelOffsetMode() : m_nPixelOffsetMode;
        gp->GdipSetPixelOffsetMode(m_pGraphics, static_cast<PixelOffsetMode>(mode));
        if (GpPen* pen = CreatePen(stroke, (REAL)b.left, (REAL)b.top, (REAL)b.right - b.left, (REAL)b.bottom - b.top, TRUE))
        {
            gp->GdipDrawPath(m_pGraphics, pen, gpPath);
            gp->GdipDeletePen(pen);
        }
    }
    gp->GdipDeletePath(gpPath);
}

// Draws the whole source (0,0,sourceWidth,sourceHeight) scaled into rect, with the context's
// opacity and an optional colour key.
void CQTKMarkupGdiPlusDeviceContext::DrawImageWithAttributes(GpImage* image, const RECT& rect, int sourceWidth,
                                                             int sourceHeight, const COLORREF* colorKey)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pGraphics || !image)
        return;
    GpImageAttributes* attributes = nullptr;
    if (gp->GdipCreateImageAttributes(&attributes) != Ok)
        return;
    UINT flags = 0;
    gp->GdipGetImageFlags(image, &flags);
    // The colour key applies only to images without alpha or translucent pixels; it is one exact
    // colour, given as low and high bound alike.
    if (colorKey && !(flags & (ImageFlagsHasAlpha | ImageFlagsHasTranslucent)))
    {
        // The COLORREF's red is moved to bits 16..23, the same reordering ToArgb performs, with an
        // alpha byte of zero.
        const ARGB key = (static_cast<DWORD>(GetRValue(*colorKey)) << 16) | (GetGValue(*colorKey) << 8) |
                         GetBValue(*colorKey);
        gp->GdipSetImageAttributesColorKeys(attributes, ColorAdjustTypeBitmap, TRUE, key, key);
    }
    // An identity colour matrix except that alpha is multiplied by the opacity: at 0.5 an opaque
    // pixel draws at half alpha.
    ColorMatrix matrix = {};
    for (int i = 0; i < 5; ++i)
        matrix.m[i][i] = 1.0f;
    matrix.m[3][3] = static_cast<REAL>(m_dOpacity);
    gp->GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, TRUE, &matrix, nullptr,
                                          ColorMatrixFlagsDefault);
    gp->GdipDrawImageRectRectI(m_pGraphics, image, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                               0, 0, sourceWidth, sourceHeight, UnitPixel, attributes, nullptr, nullptr);
    gp->GdipDisposeImageAttributes(attributes);
}

// Returns a new image object owned by the caller.
CQTKMarkupDeviceDependentImage* CQTKMarkupGdiPlusDeviceContext::CreateImage(IQTKMarkupDeviceDependentImageSite* owner)
{
    return new CQTKMarkupGdiPlusImage(owner);
}

// A GDI+ image is drawn whole into rect; otherwise the source's icon is drawn, vector or raster. A
// source with neither draws nothing.
void CQTKMarkupGdiPlusDeviceContext::DrawImage(const CQTKMarkupImageSource* image, const RECT& rect)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !image)
        return;
    if (GpImage* gpImage = image->GetGdiPlusImage())
    {
        UINT w = 0, h = 0;
        gp->GdipGetImageWidth(gpImage, &w);
        gp->GdipGetImageHeight(gpImage, &h);
        COLORREF key = 0;
        const BOOL keyed = image->GetMaskColor(&key);
        DrawImageWithAttributes(gpImage, rect, static_cast<int>(w), static_cast<int>(h), keyed ? &key : nullptr);
    }
    else if (CQTKImageManagerIcon* icon = image->GetIcon())
    {
        if (icon->IsVector())
            DrawVectorIcon(icon, rect, image);
        else
            DrawIcon(icon, rect);
    }
}

// Vector icons go to DrawVectorIcon; raster ones are wrapped in a temporary GDI+ bitmap, drawn
// unscaled from their own size into rect and disposed.
void CQTKMarkupGdiPlusDeviceContext::DrawIcon(CQTKImageManagerIcon* icon, const RECT& rect)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !icon)
        return;
    if (icon->IsVector())
    {
        DrawVectorIcon(icon, rect, nullptr);
        return;
    }
    CQTKImageManagerImageHandle* handle = icon->GetNormalImage();
    if (!handle || handle->IsEmpty())
        return;
    // An image kept in the manager's shared strip is only a slot of it: the strip's bitmap is every
    // icon of that size side by side. This icon's own picture (with its alpha, or as an icon with
    // its mask) is taken out of the strip.
    CQTKImageManagerImageHandle own;
    if (handle->m_pPart && handle->m_pPart->pResource)
    {
        handle->m_pPart->pResource->ExtractImage(&own, handle->m_pPart);
        if (own.IsEmpty())
            return;
        handle = &own;
    }
    const SIZE size = handle->GetSize();
    GpBitmap* bitmap = nullptr;
    // Alpha images are wrapped around the handle's own bits, which must outlive the bitmap; the
    // bitmap is disposed before own leaves scope. Example: 16 by 16 gives a stride of 64 and a
    // start of bits + 960.
    BYTE* bits = handle->IsAlpha() ? handle->GetBits() : nullptr;
    if (bits && size.cx > 0 && size.cy > 0 && MarkupBitmapSizeAllowed(size.cx, size.cy))
    {
        // The section's rows are bottom-up: a negative stride from its last row reads it top-down
        // without touching the icon's own pixels.
        const INT stride = size.cx * 4;
        gp->GdipCreateBitmapFromScan0(size.cx, size.cy, -stride, PixelFormat32bppPARGB,
                                      bits + static_cast<size_t>(stride) * (size.cy - 1), &bitmap);
    }
    else if (handle->GetIcon())
        GdipCreateBitmapFromHICON_Fixed(handle->GetIcon(), &bitmap);
    else if (handle->GetBitmap())
        gp->GdipCreateBitmapFromHBITMAP(handle->GetBitmap(), nullptr, &bitmap);
    if (!bitmap)
        return;
    DrawImageWithAttributes(bitmap, rect, size.cx, size.cy, nullptr);
    gp->GdipDisposeImage(bitmap);
}

// Rasterises a vector icon at the rectangle's full size but only over the visible window, then
// draws that window in place through DrawImageWithAttributes.
void CQTKMarkupGdiPlusDeviceContext::DrawVectorIcon(CQTKImageManagerIcon* icon, const RECT& rect,
                                                    const CQTKMarkupImageSource* image)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !icon || !icon->IsVector())
        return;
    // Sizes are taken in 64 bits and at least 1, so an empty or inverted rect still gives a
    // one-pixel icon and no subtraction overflows.
    const long long w = std::max<long long>(1, static_cast<long long>(rect.right) - rect.left);
    const long long h = std::max<long long>(1, static_cast<long long>(rect.bottom) - rect.top);
    // Only the part of the rectangle that can show is rasterised: an icon far larger than the
    // clip costs what its visible part costs, and one larger than any bitmap still draws there.
    long long left = rect.left, top = rect.top, right = rect.left + w, bottom = rect.top + h;
    Gdiplus::Rect clip;
    // Example: rect (-1000,0,1000,100) and clip (0,0,500,300) give the window (0,0,500,100) and
    // offsets ox=1000, oy=0.
    if (m_pGraphics && gp->GdipGetVisibleClipBoundsI(m_pGraphics, &clip) == Ok)
    {
        left = std::max<long long>(left, clip.X);
        top = std::max<long long>(top, clip.Y);
        right = std::min<long long>(right, static_cast<long long>(clip.X) + clip.Width);
        bottom = std::min<long long>(bottom, static_cast<long long>(clip.Y) + clip.Height);
    }
    if (left >= right || top >= bottom)
        return;
    const long long vw = right - left, vh = bottom - top;
    const int ox = static_cast<int>(left - rect.left), oy = static_cast<int>(top - rect.top);
    if (!MarkupBitmapSizeAllowed(vw, vh))
        return;
    // The SVG rasteriser's pixels are premultiplied: a bitmap that took them for plain ARGB would
    // draw every partly transparent pixel with its alpha applied twice.
    const bool svg = icon->IsSvgImage(0) != FALSE;
    const PixelFormat format = svg ? PixelFormat32bppPARGB : PixelFormat32bppARGB;
    GpBitmap* bitmap = nullptr;
    if (gp->GdipCreateBitmapFromScan0((INT)vw, (INT)vh, 0, format, nullptr, &bitmap) != Ok)
        return;
    if (svg)
    {
        // The rasteriser draws the visible window of the whole picture straight into the bitmap.
        Gdiplus::Rect all(0, 0, (INT)vw, (INT)vh);
        BitmapData data = {};
        // The rasteriser is called only when the whole picture's sides are within
        // QTK_SVG_MAX_PART_SIDE, with window as the part of the full-size picture to fill.
        if (w <= QTK_SVG_MAX_PART_SIDE && h <= QTK_SVG_MAX_PART_SIDE &&
            gp->GdipBitmapLockBits(bitmap, &all, ImageLockModeWrite, format, &data) == Ok)
        {
            const RECT window = {ox, oy, static_cast<LONG>(ox + vw), static_cast<LONG>(oy + vh)};
            icon->RenderVectorPart(data.Scan0, data.Stride, (int)w, (int)h, window);
            gp->GdipBitmapUnlockBits(bitmap, &data);
        }
    }
    else
    {
        GpGraphics* graphics = nullptr;
        if (gp->GdipGetImageGraphicsContext(bitmap, &graphics) == Ok)
        {
            HDC dc = nullptr;
            if (gp->GdipGetDC(graphics, &dc) == Ok && dc)
            {
                // GDI draws the whole scaled icon shifted by the window's offset, so only the
                // visible part lands in the bitmap; GdiFlush completes the GDI drawing before the
                // DC goes back.
                icon->DrawNormalScaled(CDC::FromHandle(dc), -ox, -oy, (int)w, (int)h);
                ::GdiFlush();
                gp->GdipReleaseDC(graphics, dc);
            }
            gp->GdipDeleteGraphics(graphics);
        }
    }
    COLORREF key = 0;
    const BOOL keyed = image && image->GetMaskColor(&key);
    const RECT visible = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                          static_cast<LONG>(bottom)};
    // The source and destination are both vw by vh, so the window is drawn at one pixel per pixel.
    DrawImageWithAttributes(bitmap, visible, (int)vw, (int)vh, keyed ? &key : nullptr);
    gp->GdipDisposeImage(bitmap);
}

// Returns the cached font or builds it from the font the graphics' DC holds, falling back to the
// default GUI font. A failure returns null and is retried on the next call.
GpFont* CQTKMarkupGdiPlusDeviceContext::CurrentFont()
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (m_pFont || !gp || !m_pGraphics)
        return m_pFont;
    HDC dc = nullptr;
    if (gp->GdipGetDC(m_pGraphics, &dc) != Ok || !dc)
        return nullptr;
    if (gp->GdipCreateFontFromDC(dc, &m_pFont) != Ok)
    {
        m_pFont = nullptr;
        LOGFONTW lf = {};
        if (::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf) &&
            gp->GdipCreateFontFromLogfontW(dc, &lf, &m_pFont) != Ok)
            m_pFont = nullptr;
    }
    gp->GdipReleaseDC(m_pGraphics, dc);
    return m_pFont;
}

void CQTKMarkupGdiPlusDeviceContext::DrawString(LPCWSTR text, int length, const RECT& rect)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pGraphics || !text)
        return;
    // One trailing whitespace character is dropped from a positive length; a negative length
    // reaches GDI+ untouched.
    if (length > 0 && std::iswspace(text[length - 1]))
        --length;
    // Nothing is drawn without a text brush from SetTextBrush or into an empty rectangle.
    if (rect.left >= rect.right || rect.top >= rect.bottom || !m_pTextBrush)
        return;
    GpFont* font = CurrentFont();
    if (!font)
        return;
    // The rectangle is the text's measure at the untransformed size. Under a scaling transform
    // GDI+ lays the glyphs out at the device size, which can come out a little wider than the
    // scaled measure, and then moves the last letters to a line below the box, where they are
    // not drawn. The box is given room beyond the side the text does not align to (the text is
    // never clipped to it), so the line stays whole where it was placed.
    const REAL width = (REAL)rect.right - rect.left, height = (REAL)rect.bottom - rect.top;
    // Example: rect.left=100, rect.right=160 gives a layout from 100 to 220 left-to-right, and
    // from 40 to 160 right-to-left, where the far edge stays at rect.right.
    const REAL left = g_bQTKRightToLeft ? (REAL)rect.left - width : (REAL)rect.left;
    const RectF layout(left, (REAL)rect.top, width * 2, height * 2);
    gp->GdipDrawString(m_pGraphics, text, length, font, &layout, m_pStringFormat, m_pTextBrush);
}

// Reports 0 for each size whenever no font is available or the measure fails, since the outputs
// are zeroed first.
void CQTKMarkupGdiPlusDeviceContext::MeasureString(LPCWSTR text, int length, float* width, float* height)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    GpFont* font = gp && m_pGraphics && text ? CurrentFont() : nullptr;
    if (!font)
        return;
    // An empty layout rectangle lets GDI+ measure without a bounding width or height, under the
    // same format and flags DrawString uses.
    const RectF layout(0, 0, 0, 0);
    RectF box;
    if (gp->GdipMeasureString(m_pGraphics, text, length, font, &layout, m_pStringFormat, &box, nullptr, nullptr) != Ok)
        return;
    if (width)
        *width = box.Width;
    if (height)
        *height = box.Height;
}

// Rounds the measure half away from zero, so 12.5 by 15.49 gives 13 by 15; the result is also
// written to size when it is not null.
SIZE CQTKMarkupGdiPlusDeviceContext::GetTextExtent(SIZE* size, LPCWSTR text, int length)
{
    float w = 0, h = 0;
    MeasureString(text, length, &w, &h);
    SIZE s = {RoundHalfAway(w), RoundHalfAway(h)};
    if (size)
        *size = s;
    return s;
}

// Replaces the text brush; a null paint leaves none, and DrawString then draws nothing.
void CQTKMarkupGdiPlusDeviceContext::SetTextBrush(const QTKMarkupPaint* paint)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp)
        return;
    if (m_pTextBrush)
        gp->GdipDeleteBrush(m_pTextBrush);
    // Made for a one-pixel box: the opacity of this moment applies, a relative gradient spans
    // one pixel.
    m_pTextBrush = paint ? CreateBrush(paint, 0, 0, 1, 1, FALSE) : nullptr;
}

// Replaces the cached font with one built from the HFONT's LOGFONT; on any failure the cache stays
// empty and CurrentFont rebuilds it from the DC's own font.
void CQTKMarkupGdiPlusDeviceContext::SetFont(HFONT font)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp)
        return;
    if (m_pFont)
        gp->GdipDeleteFont(m_pFont);
    m_pFont = nullptr;
    LOGFONTW lf = {};
    if (!font || !m_pGraphics || !::GetObjectW(font, sizeof lf, &lf))
        return;
    HDC dc = nullptr;
    if (gp->GdipGetDC(m_pGraphics, &dc) != Ok || !dc)
        return;
    if (gp->GdipCreateFontFromLogfontW(dc, &lf, &m_pFont) != Ok)
        m_pFont = nullptr;
    gp->GdipReleaseDC(m_pGraphics, dc);
}

// Fills ascent and descent in the font's size units and returns TRUE, or returns FALSE and leaves
// them unchanged on failure. The DC is released on every path that got it.
BOOL CQTKMarkupGdiPlusDeviceContext::GetFontMetrics(HFONT font, int* ascent, int* descent)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    LOGFONTW lf = {};
    if (!gp || !m_pGraphics || !font || !ascent || !descent || !::GetObjectW(font, sizeof lf, &lf))
        return FALSE;
    HDC dc = nullptr;
    if (gp->GdipGetDC(m_pGraphics, &dc) != Ok || !dc)
        return FALSE;
    GpFont* gpFont = nullptr;
    if (gp->GdipCreateFontFromLogfontW(dc, &lf, &gpFont) != Ok || !gpFont)
    {
        // A font GDI+ cannot use: the GDI metrics.
        HGDIOBJ old = ::SelectObject(dc, font);
        TEXTMETRICW tm = {};
        const BOOL ok = ::GetTextMetricsW(dc, &tm);
        ::SelectObject(dc, old);
        gp->GdipReleaseDC(m_pGraphics, dc);
        if (!ok)
            return FALSE;
        *ascent = tm.tmAscent;
        *descent = tm.tmDescent;
        return TRUE;
    }
    gp->GdipReleaseDC(m_pGraphics, dc);
    GpFontFamily* family = nullptr;
    INT style = 0;
    UINT16 cellAscent = 0, cellDescent = 0, emHeight = 0;
    REAL size = 0;
    BOOL ok = gp->GdipGetFamily(gpFont, &family) == Ok && gp->GdipGetFontStyle(gpFont, &style) == Ok &&
              gp->GdipGetCellAscent(family, style, &cellAscent) == Ok &&
              gp->GdipGetCellDescent(family, style, &cellDescent) == Ok &&
              gp->GdipGetEmHeight(family, style, &emHeight) == Ok && gp->GdipGetFontSize(gpFont, &size) == Ok &&
              emHeight != 0;
    if (ok)
    {
        // The design units are scaled by size over em height and truncated: cell ascent 1800, em
        // height 2000 and size 20 give 18.
        const double f = size / emHeight;
        *ascent = static_cast<int>(cellAscent * f);
        *descent = static_cast<int>(cellDescent * f);
    }
    if (family)
        gp->GdipDeleteFontFamily(family);
    gp->GdipDeleteFont(gpFont);
    return ok;
}

// Narrows the current clip to rect; it is never widened here, only by RestoreClip.
void CQTKMarkupGdiPlusDeviceContext::IntersectClipRect(const RECT& rect)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (gp && m_pGraphics)
        gp->GdipSetClipRectI(m_pGraphics, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                             CombineModeIntersect);
}

// Sets an empty rectangle whenever the bounds cannot be read.
void CQTKMarkupGdiPlusDeviceContext::GetClipBox(RECT* rect)
{
    if (!rect)
        return;
    SetRectEmpty(rect);
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    // The visible bounds: the clip within the device's surface. A graphics object over a DC has
    // an unbounded clip of its own, which no element could skip against.
    Gdiplus::Rect bounds;
    if (gp && m_pGraphics && gp->GdipGetVisibleClipBoundsI(m_pGraphics, &bounds) == Ok)
        *rect = RECT{bounds.X, bounds.Y, bounds.X + bounds.Width, bounds.Y + bounds.Height};
}

// Returns a new region holding the current clip, owned by the caller and to be given to
// RestoreClip, which frees it; null when the region cannot be made.
HANDLE CQTKMarkupGdiPlusDeviceContext::SaveClip()
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    GpRegion* region = nullptr;
    if (!gp || !m_pGraphics || gp->GdipCreateRegion(&region) != Ok)
        return nullptr;
    gp->GdipGetClip(m_pGraphics, region);
    return region;
}

// Restores the saved clip and deletes the region, so each handle from SaveClip may be restored
// once; null is ignored.
void CQTKMarkupGdiPlusDeviceContext::RestoreClip(HANDLE clip)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!clip || !gp || !m_pGraphics)
        return;
    GpRegion* region = static_cast<GpRegion*>(clip);
    gp->GdipSetClipRegion(m_pGraphics, region, CombineModeReplace);
    gp->GdipDeleteRegion(region);
}

// Each DC obtained here must be given back through ReleaseDC before the graphics draws again,
// since GDI+ refuses drawing while its DC is held.
HDC CQTKMarkupGdiPlusDeviceContext::GetDC()
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    HDC dc = nullptr;
    if (!gp || !m_pGraphics || gp->GdipGetDC(m_pGraphics, &dc) != Ok)
        return nullptr;
    return dc;
}

void CQTKMarkupGdiPlusDeviceContext::ReleaseDC(HDC dc)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (gp && m_pGraphics && dc)
        gp->GdipReleaseDC(m_pGraphics, dc);
}

// Asks GDI+ to send pending drawing on without waiting for it to finish.
void CQTKMarkupGdiPlusDeviceContext::Flush()
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (gp && m_pGraphics)
        gp->GdipFlush(m_pGraphics, FlushIntentionFlush);
}
