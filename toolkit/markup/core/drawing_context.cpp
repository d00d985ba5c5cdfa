/*
 * Builds the drawing context that markup elements draw through. Construction reads the markup
 * context's settings through the installed reader, then picks a back end: GDI+ when it is enabled,
 * the DC layout is not right-to-left and a GDI+ graphics can be made over the DC, otherwise GDI.
 * Nearly every method forwards to that back end. The brush and stroke-style overloads first
 * resolve them into a paint and a stroke that live for the one call. The context keeps a copy of
 * the clip box, read again after each call that can move the origin or change the clip, and holds
 * one reference to the current font until destruction.
 */
#include "toolkit/markup/core/drawing_context.h"

#include "toolkit/base/draw_helpers.h"
#include "toolkit/markup/core/markup_font.h"
#include "toolkit/markup/core/gdiplus_device_context.h"

namespace
{
// Process-wide reader installed by the markup context. While it is null, every drawing context
// keeps the defaults of QTKMarkupDrawingSettings.
QTKMarkupDrawingSettingsReader g_settingsReader = nullptr;
} // namespace

// Returns the old reader so a caller can put it back. Only contexts built after the swap see the
// change, because settings are read once, in ChooseDeviceContext.
QTKMarkupDrawingSettingsReader SetMarkupDrawingSettingsReader(QTKMarkupDrawingSettingsReader reader)
{
    QTKMarkupDrawingSettingsReader previous = g_settingsReader;
    g_settingsReader = reader;
    return previous;
}

// The memory DC is both the target and the attribute DC, and it is owned, so the destructor
// deletes it. If CreateCompatibleDC fails, m_hTarget is null and ChooseDeviceContext skips the
// GDI+ attempt.
CQTKMarkupDrawingContext::CQTKMarkupDrawingContext(CQTKMarkupContext* context) : m_pMarkupContext(context)
{
    m_hTarget = m_hAttribute = ::CreateCompatibleDC(nullptr);
    m_bOwnsDC = TRUE;
    ChooseDeviceContext();
}

// A null attribute falls back to the target, so ChooseDeviceContext calls GdipCreateFromHDC2 only
// when the caller gave a distinct attribute DC. These DCs are not owned and are never deleted
// here.
CQTKMarkupDrawingContext::CQTKMarkupDrawingContext(CQTKMarkupContext* context, HDC target, HDC attribute)
    : m_hTarget(target), m_hAttribute(attribute ? attribute : target), m_pMarkupContext(context)
{
    ChooseDeviceContext();
}

void CQTKMarkupDrawingContext::ChooseDeviceContext()
{
    // Settings are read only when there is both a context and a reader. Otherwise m_settings keeps
    // its defaults, among them enableGdiPlus TRUE.
    if (m_pMarkupContext && g_settingsReader)
        g_settingsReader(m_pMarkupContext, &m_settings);
    // Without a markup context GDI+ is tried regardless of settings. A DC with right-to-left
    // layout gets the GDI back end in every case.
    if ((!m_pMarkupContext || m_settings.enableGdiPlus) && !IsDCLayoutRTL(m_hTarget))
    {
        DrawHelpersInstance();
        CQTKGdiPlusEntryTable* gp = GdiPlus();
        Gdiplus::GpGraphics* graphics = nullptr;
        if (gp && m_hTarget)
        {
            // With a distinct attribute DC the graphics is made over both DCs, matching the
            // header's rule that text is measured through the attribute DC.
            const Gdiplus::GpStatus status = m_hAttribute != m_hTarget
                                                 ? gp->GdipCreateFromHDC2(m_hTarget, m_hAttribute, &graphics)
                                                 : gp->GdipCreateFromHDC(m_hTarget, &graphics);
            // A failed creation leaves graphics null, so the GDI back end is chosen below.
            if (status != Gdiplus::Ok)
                graphics = nullptr;
        }
        if (graphics)
        {
            // Pixel page units make one GDI+ unit one device pixel, which matches the integer
            // pixel geometry the layout passes in.
            gp->GdipSetPageUnit(graphics, Gdiplus::UnitPixel);
            m_pDeviceContext = new CQTKMarkupGdiPlusDeviceContext(graphics);
        }
    }
    // Reached when GDI+ is disabled, the layout is right-to-left, the GDI+ entry table is absent,
    // there is no target DC, or graphics creation failed.
    if (!m_pDeviceContext)
        m_pDeviceContext = new CQTKMarkupDeviceContext(m_hTarget, m_hAttribute);
    // Smoothing is pushed only from settings that were read. Without a context the back end keeps
    // its own mode, and m_bTextSmoothing stays FALSE for later SetSmoothingMode calls.
    if (m_pMarkupContext)
    {
        m_bTextSmoothing = m_settings.textSmoothing;
        m_pDeviceContext->SetSmoothingMode(m_settings.smoothingMode, m_bTextSmoothing);
    }
    // Fills the cached box that GetClipBox answers, before anything is drawn.
    ReadClipBox();
    // A transparent background mode keeps GDI text from painting a background box behind its
    // glyphs.
    if (m_hTarget)
        ::SetBkMode(m_hTarget, TRANSPARENT);
}

CQTKMarkupDrawingContext::~CQTKMarkupDrawingContext()
{
    // The back end first gets its font taken off (putting back the DC's earlier one), and only
    // then is the reference dropped. This way the DC never keeps selected a font that may already
    // be freed.
    if (m_pFont)
    {
        m_pDeviceContext->SetFont(nullptr);
        m_pFont->Release();
        m_pFont = nullptr;
    }
    // Flushing before the delete lets buffered back-end drawing reach the DC. The owned DC is
    // deleted last, after the back end that draws on it.
    m_pDeviceContext->Flush();
    delete m_pDeviceContext;
    if (m_bOwnsDC && m_hTarget)
        ::DeleteDC(m_hTarget);
}

// Ownership swaps: the destructor deletes the new back end, and the previous one now belongs to
// the caller. The clip box is read again from the new back end; passing null skips that read.
CQTKMarkupDeviceContext* CQTKMarkupDrawingContext::ExchangeDeviceContext(CQTKMarkupDeviceContext* deviceContext)
{
    CQTKMarkupDeviceContext* previous = m_pDeviceContext;
    m_pDeviceContext = deviceContext;
    if (m_pDeviceContext)
        ReadClipBox();
    return previous;
}

void CQTKMarkupDrawingContext::ReadClipBox()
{
    m_pDeviceContext->GetClipBox(&m_rcClipBox);
}

void CQTKMarkupDrawingContext::DrawTextLine(LPCWSTR text, int length, const RECT& rect)
{
    m_pDeviceContext->DrawString(text, length, rect);
}

namespace
{
// Corner radii beyond any screen change nothing that can be seen, but both back ends flatten the
// corner curves in time that grows with the radius (seconds for a radius near the 32-bit limit).
const double kMaxCornerRadius = 16384.0;
const int kMaxFrameWidth = 16384;

// Copies the eight radii into capped. NaN (r != r) becomes 0 and each value is clamped to plus or
// minus kMaxCornerRadius, e.g. 1e9 becomes 16384 and -1e9 becomes -16384. It returns capped so it
// can be passed inline. radii must hold eight values.
const double* CapRadii(const double* radii, double* capped)
{
    for (int i = 0; i < 8; ++i) {
        const double r = radii[i];
        capped[i] = r != r ? 0.0 : r > kMaxCornerRadius ? kMaxCornerRadius : r < -kMaxCornerRadius ? -kMaxCornerRadius : r;
    }
    return capped;
}
}  // namespace

// capped lives on this frame, so the pointer CapRadii returns stays valid through the back-end
// call. A null radii picks the square fill.
void CQTKMarkupDrawingContext::FillRectangle(const RECT& rect, const QTKMarkupPaint* brush, const double* radii)
{
    double capped[8];
    if (radii)
        m_pDeviceContext->FillRoundedRectangle(rect, brush, CapRadii(radii, capped));
    else
        m_pDeviceContext->FillRectangle(rect, brush);
}

void CQTKMarkupDrawingContext::FillSolidRect(const RECT& rect, COLORREF color)
{
    // A COLORREF carries no alpha, so the colour is made fully opaque.
    const QTKMarkupPaint paint = QTKMarkupPaint::SolidColor(MarkupColor(color, 255));
    m_pDeviceContext->FillRectangle(rect, &paint);
}

void CQTKMarkupDrawingContext::DrawBorderFrame(const RECT& rect, const QTKMarkupPaint* brush,
                                               const QTKMarkupThickness* thickness, const double* radii)
{
    // Nothing is drawn without both a brush and thicknesses.
    if (!brush || !thickness)
        return;
    double capped[8];
    if (radii) {
        // The rounded frame is one pen as wide as the left side: a pen wider than any screen
        // draws what a screen-wide one draws, and GDI widens it in time that grows with its width.
        QTKMarkupThickness pen = *thickness;
        // Only left is capped, because the rounded frame's single pen takes its width from left.
        // E.g. a left of 100000 draws as 16384, and the other sides pass through unchanged.
        pen.left = pen.left > kMaxFrameWidth ? kMaxFrameWidth : pen.left;
        m_pDeviceContext->DrawRoundedFrame(rect, brush, pen, CapRadii(radii, capped));
    }
    else
        m_pDeviceContext->DrawFrame(rect, brush, *thickness);
}

void CQTKMarkupDrawingContext::DrawThinFrame(const RECT& rect, const QTKMarkupPaint* brush)
{
    if (!brush)
        return;
    // The one-pixel widths come from the context's settings. Without a context each side is
    // exactly 1 pixel.
    const int x = m_pMarkupContext ? m_settings.onePixelX : 1;
    const int y = m_pMarkupContext ? m_settings.onePixelY : 1;
    m_pDeviceContext->DrawFrame(rect, brush, QTKMarkupThickness{x, y, x, y});
}

void CQTKMarkupDrawingContext::DrawEllipse(const RECT& rect, const QTKMarkupStroke* stroke,
                                           const QTKMarkupPaint* fill)
{
    m_pDeviceContext->DrawEllipse(rect, stroke, fill);
}

void CQTKMarkupDrawingContext::DrawLine(int x1, int y1, int x2, int y2, const QTKMarkupStroke* stroke)
{
    // A line with no stroke, or with a thickness of zero or less, is dropped here. The other shape
    // methods hand the stroke on without this test.
    if (stroke && stroke->thickness > 0)
        m_pDeviceContext->DrawLine(x1, y1, x2, y2, stroke);
}

void CQTKMarkupDrawingContext::DrawPolygon(const MARKUP_POINTF* points, int count, const QTKMarkupStroke* stroke,
                                           const QTKMarkupPaint* fill)
{
    m_pDeviceContext->DrawPolygon(points, count, stroke, fill);
}

void CQTKMarkupDrawingContext::DrawPolyline(const MARKUP_POINTF* points, int count, const QTKMarkupStroke* stroke)
{
    m_pDeviceContext->DrawPolyline(points, count, stroke);
}

void CQTKMarkupDrawingContext::DrawPath(const CQTKMarkupPathData* path, const QTKMarkupStroke* stroke,
                                        const QTKMarkupPaint* fill)
{
    m_pDeviceContext->DrawPath(path, stroke, fill);
}

void CQTKMarkupDrawingContext::DrawImage(const CQTKMarkupImageSource* image, const RECT& rect)
{
    m_pDeviceContext->DrawImage(image, rect);
}

SIZE CQTKMarkupDrawingContext::GetTextExtent(SIZE* size, LPCWSTR text, int length)
{
    return m_pDeviceContext->GetTextExtent(size, text, length);
}

void CQTKMarkupDrawingContext::MeasureString(LPCWSTR text, int length, float* width, float* height)
{
    m_pDeviceContext->MeasureString(text, length, width, height);
}

BOOL CQTKMarkupDrawingContext::GetFontMetrics(CQTKMarkupFont* font, int* ascent, int* descent)
{
    // Without a font the answer is FALSE and the back end is not called, so ascent and descent are
    // left untouched.
    return font ? m_pDeviceContext->GetFontMetrics(font->GetHandle(), ascent, descent) : FALSE;
}

void CQTKMarkupDrawingContext::SetFont(CQTKMarkupFont* font)
{
    // Setting the same font again makes no call and changes no reference count.
    if (font == m_pFont)
        return;
    // The back end switches before the old font is released, so a font is never freed while still
    // selected. The AddRef below is balanced by the Release here on a later change or in the
    // destructor.
    m_pDeviceContext->SetFont(font ? font->GetHandle() : nullptr);
    if (m_pFont)
        m_pFont->Release();
    m_pFont = font;
    if (m_pFont)
        m_pFont->AddRef();
}

void CQTKMarkupDrawingContext::SetTextColor(const QTKMarkupPaint* brush)
{
    m_pDeviceContext->SetTextBrush(brush);
}

CQTKMarkupTransformationMatrix* CQTKMarkupDrawingContext::GetTransform()
{
    return m_pDeviceContext->GetTransform();
}

void CQTKMarkupDrawingContext::SetTransform(const CQTKMarkupTransformationMatrix* matrix)
{
    m_pDeviceContext->SetTransform(matrix);
}

int CQTKMarkupDrawingContext::SetSmoothingMode(int mode)
{
    // Passes on the text-smoothing flag fixed at construction, so callers change only the shape
    // smoothing.
    return m_pDeviceContext->SetSmoothingMode(mode, m_bTextSmoothing);
}

double CQTKMarkupDrawingContext::GetOpacity() const
{
    return m_pDeviceContext->GetOpacity();
}

void CQTKMarkupDrawingContext::SetOpacity(double opacity)
{
    m_pDeviceContext->SetOpacity(opacity);
}

void CQTKMarkupDrawingContext::OffsetOrigin(POINT offset)
{
    m_pDeviceContext->OffsetOrigin(offset);
    // Moving the origin changes the coordinates of the clip box, so the cached copy is read again.
    ReadClipBox();
}

void CQTKMarkupDrawingContext::IntersectClipRect(const RECT& rect)
{
    m_pDeviceContext->IntersectClipRect(rect);
    // The clip shrank, so the cached box is read again.
    ReadClipBox();
}

HANDLE CQTKMarkupDrawingContext::SaveClip()
{
    return m_pDeviceContext->SaveClip();
}

void CQTKMarkupDrawingContext::RestoreClip(HANDLE clip)
{
    // A null handle is ignored. QTK_MARKUP_NO_CLIP is not null, so a saved "no clip" still reaches
    // the back end and the cache is refreshed.
    if (!clip)
        return;
    m_pDeviceContext->RestoreClip(clip);
    ReadClipBox();
}

HDC CQTKMarkupDrawingContext::AcquireHdc()
{
    return m_pDeviceContext->GetDC();
}

void CQTKMarkupDrawingContext::ReleaseHdc(HDC dc)
{
    m_pDeviceContext->ReleaseDC(dc);
}

void CQTKMarkupDrawingContext::FillRectangle(const RECT& rect, CQTKMarkupBrush* brush, const double* radii)
{
    // The brush is read once into a local paint, which outlives the forwarded call.
    QTKResolvedPaint paint(brush);
    FillRectangle(rect, paint.Get(), radii);
}

void CQTKMarkupDrawingContext::DrawBorderFrame(const RECT& rect, CQTKMarkupBrush* brush,
                                               const QTKMarkupThickness* thickness, const double* radii)
{
    QTKResolvedPaint paint(brush);
    DrawBorderFrame(rect, paint.Get(), thickness, radii);
}

void CQTKMarkupDrawingContext::DrawThinFrame(const RECT& rect, CQTKMarkupBrush* brush)
{
    QTKResolvedPaint paint(brush);
    DrawThinFrame(rect, paint.Get());
}

void CQTKMarkupDrawingContext::DrawEllipse(const RECT& rect, const CQTKMarkupStrokeStyle* stroke,
                                           CQTKMarkupBrush* fill)
{
    QTKResolvedStroke resolved(stroke);
    QTKResolvedPaint paint(fill);
    DrawEllipse(rect, resolved.Get(), paint.Get());
}

void CQTKMarkupDrawingContext::DrawLine(int x1, int y1, int x2, int y2, const CQTKMarkupStrokeStyle* stroke)
{
    // Tested on the style itself, so no stroke is resolved for a line that would not be drawn.
    if (!stroke || stroke->thickness <= 0)
        return;
    QTKResolvedStroke resolved(stroke);
    DrawLine(x1, y1, x2, y2, resolved.Get());
}

void CQTKMarkupDrawingContext::DrawPolygon(const MARKUP_POINTF* points, int count, const CQTKMarkupStrokeStyle* stroke,
                                           CQTKMarkupBrush* fill)
{
    QTKResolvedStroke resolved(stroke);
    QTKResolvedPaint paint(fill);
    DrawPolygon(points, count, resolved.Get(), paint.Get());
}

void CQTKMarkupDrawingContext::DrawPolyline(const MARKUP_POINTF* points, int count, const CQTKMarkupStrokeStyle* stroke)
{
    QTKResolvedStroke resolved(stroke);
    DrawPolyline(points, count, resolved.Get());
}

void CQTKMarkupDrawingContext::DrawPath(const CQTKMarkupPathData* path, const CQTKMarkupStrokeStyle* stroke,
                                        CQTKMarkupBrush* fill)
{
    QTKResolvedStroke resolved(stroke);
    QTKResolvedPaint paint(fill);
    DrawPath(path, resolved.Get(), paint.Get());
}

void CQTKMarkupDrawingContext::SetTextColor(CQTKMarkupBrush* brush)
{
    QTKResolvedPaint paint(brush);
    SetTextColor(paint.Get());
}
