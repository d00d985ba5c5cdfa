#include "toolkit/tabs_frames/frame_shadow_renderer.h"

using namespace Gdiplus;

namespace
{
ARGB Argb(BYTE alpha, COLORREF colour)
{
    return (static_cast<ARGB>(alpha) << 24) | (static_cast<ARGB>(GetRValue(colour)) << 16) |
           (static_cast<ARGB>(GetGValue(colour)) << 8) | GetBValue(colour);
}

float Width(const RECT& r)
{
    return static_cast<float>(r.right - r.left);
}
float Height(const RECT& r)
{
    return static_cast<float>(r.bottom - r.top);
}

// Where each corner's quarter pie starts and which way it sweeps, in the corner order of the
// renderer: the quarter of each ellipse that faces away from the owner.
const float kPieStart[4] = {270.0f, 0.0f, 90.0f, 180.0f};
const float kPieSweep = -90.0f;
} // namespace

CQTKFrameShadowRenderer::CQTKFrameShadowRenderer(COLORREF colour, int size, int radius, int width, int height,
                                                 const QTKShadowBlends& blends)
    : m_gdiplus(GdiPlus()), m_width(width), m_height(height), m_layout(QTKShadowLayoutFor(size, radius, width, height))
{
    if (!m_gdiplus || width <= 0 || height <= 0)
        return;
    CQTKGdiPlusEntryTable* gp = m_gdiplus;
    const ARGB opaque = Argb(255, colour);
    const ARGB clear = Argb(0, colour);
    const float X = static_cast<float>(m_layout.cornerX);
    const float Y = static_cast<float>(m_layout.cornerY);
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);

    // Each edge runs from the opaque colour at the owner's side to the clear colour outside, the
    // gradient line reaching a tenth of a pixel past both ends so that the first and last pixel
    // columns take the end colours rather than the wrap-around of a tiled brush.
    const GpPointF from[4] = {{X + 0.1f, 0.0f}, {0.0f, Y + 0.1f}, {W - X - 0.1f, 0.0f}, {0.0f, H - Y - 0.1f}};
    const GpPointF to[4] = {{-0.1f, 0.0f}, {0.0f, -0.1f}, {W + 0.1f, 0.0f}, {0.0f, H + 0.1f}};
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        ok = gp->GdipCreateLineBrush(&from[i], &to[i], opaque, clear, WrapModeTile, &m_edgeBrushes[i]) == Ok && ok;
        if (m_edgeBrushes[i] && !blends.edgeFactors.empty())
            gp->GdipSetLineBlend(m_edgeBrushes[i], blends.edgeFactors.data(), blends.edgePositions.data(),
                                 static_cast<INT>(blends.edgeFactors.size()));
    }
    const GpPointF centreFrom = {0.0f, 0.0f};
    const GpPointF centreTo = {Width(m_layout.centre) > 0 ? Width(m_layout.centre) : 1.0f, 0.0f};
    ok = gp->GdipCreateLineBrush(&centreFrom, &centreTo, opaque, clear, WrapModeTile, &m_edgeBrushes[4]) == Ok && ok;
    if (m_edgeBrushes[4] && !blends.centreFactors.empty())
        gp->GdipSetLineBlend(m_edgeBrushes[4], blends.centreFactors.data(), blends.centrePositions.data(),
                             static_cast<INT>(blends.centreFactors.size()));

    const RECT* ellipses[4] = {&m_layout.topLeft, &m_layout.topRight, &m_layout.bottomRight, &m_layout.bottomLeft};
    for (int i = 0; i < 4; ++i) {
        const RECT& e = *ellipses[i];
        if (gp->GdipCreatePath(FillModeAlternate, &m_cornerPaths[i]) != Ok) {
            ok = false;
            continue;
        }
        gp->GdipAddPathEllipse(m_cornerPaths[i], static_cast<REAL>(e.left), static_cast<REAL>(e.top), Width(e),
                               Height(e));
        if (gp->GdipCreatePathGradientFromPath(m_cornerPaths[i], &m_cornerBrushes[i]) != Ok) {
            ok = false;
            continue;
        }
        gp->GdipSetPathGradientCenterColor(m_cornerBrushes[i], opaque);
        INT count = 1;
        gp->GdipSetPathGradientSurroundColorsWithCount(m_cornerBrushes[i], &clear, &count);
        const GpPointF centre = {e.left + Width(e) / 2.0f, e.top + Height(e) / 2.0f};
        gp->GdipSetPathGradientCenterPoint(m_cornerBrushes[i], &centre);
        if (!blends.cornerFactors.empty())
            gp->GdipSetPathGradientBlend(m_cornerBrushes[i], blends.cornerFactors.data(),
                                         blends.cornerPositions.data(), static_cast<INT>(blends.cornerFactors.size()));
    }
    m_complete = ok ? TRUE : FALSE;
    if (!m_complete)
        Release();
}

CQTKFrameShadowRenderer::~CQTKFrameShadowRenderer()
{
    Release();
}

void CQTKFrameShadowRenderer::Release()
{
    m_complete = FALSE;
    if (!m_gdiplus)
        return;
    for (GpLineGradient*& b : m_edgeBrushes)
        if (b) {
            m_gdiplus->GdipDeleteBrush(b);
            b = nullptr;
        }
    for (GpPathGradient*& b : m_cornerBrushes)
        if (b) {
            m_gdiplus->GdipDeleteBrush(b);
            b = nullptr;
        }
    for (GpPath*& p : m_cornerPaths)
        if (p) {
            m_gdiplus->GdipDeletePath(p);
            p = nullptr;
        }
}

BOOL CQTKFrameShadowRenderer::Paint(void* bits, const RECT* hole) const
{
    if (!m_complete || !bits)
        return FALSE;
    CQTKGdiPlusEntryTable* gp = m_gdiplus;
    // The graphics draws straight over the caller's pixels, which a layered window takes
    // premultiplied.
    GpBitmap* bitmap = nullptr;
    if (gp->GdipCreateBitmapFromScan0(m_width, m_height, m_width * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits),
                                      &bitmap) != Ok ||
        !bitmap)
        return FALSE;
    GpGraphics* graphics = nullptr;
    if (gp->GdipGetImageGraphicsContext(bitmap, &graphics) != Ok || !graphics) {
        gp->GdipDisposeImage(bitmap);
        return FALSE;
    }
    gp->GdipSetSmoothingMode(graphics, SmoothingModeNone);
    if (hole)
        gp->GdipSetClipRectI(graphics, hole->left, hole->top, hole->right - hole->left, hole->bottom - hole->top,
                             CombineModeExclude);
    const RECT* rects[5] = {&m_layout.left, &m_layout.top, &m_layout.right, &m_layout.bottom, &m_layout.centre};
    for (int i = 0; i < 5; ++i) {
        const RECT& r = *rects[i];
        // A centre wholly under the cut-out owner would change no pixel, but a gradient fill still
        // walks every one of them: on a large frame that is nearly all of the paint's cost.
        RECT inside;
        if (i == 4 && hole && ::IntersectRect(&inside, &r, hole) && ::EqualRect(&inside, &r))
            continue;
        if (r.right > r.left && r.bottom > r.top)
            gp->GdipFillRectangleI(graphics, m_edgeBrushes[i], r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    const RECT* ellipses[4] = {&m_layout.topLeft, &m_layout.topRight, &m_layout.bottomRight, &m_layout.bottomLeft};
    for (int i = 0; i < 4; ++i) {
        const RECT& e = *ellipses[i];
        gp->GdipFillPie(graphics, m_cornerBrushes[i], static_cast<REAL>(e.left), static_cast<REAL>(e.top), Width(e),
                        Height(e), kPieStart[i], kPieSweep);
    }
    gp->GdipFlush(graphics, FlushIntentionSync);
    gp->GdipDeleteGraphics(graphics);
    gp->GdipDisposeImage(bitmap);
    return TRUE;
}
