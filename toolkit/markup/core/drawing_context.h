// The one object every markup element draws through: made for one paint (or one measurement)
// over a Win32 DC, it picks the GDI+ or the GDI back end and forwards to it.
#pragma once

#include <windows.h>

#include <memory>

#include "toolkit/markup/core/brush_paint.h"
#include "toolkit/markup/core/device_context.h"

class CQTKMarkupContext;
class CQTKMarkupFont;

// What the drawing layer reads of a markup context.
struct QTKMarkupDrawingSettings
{
    BOOL enableGdiPlus = TRUE;
    int smoothingMode = 0;
    BOOL textSmoothing = FALSE;
    // The context's scaling of one pixel, horizontally and vertically.
    int onePixelX = 1;
    int onePixelY = 1;
};

// The markup context installs the function that reads its settings; without one (or without a
// context) the defaults above hold.
typedef void (*QTKMarkupDrawingSettingsReader)(CQTKMarkupContext* context, QTKMarkupDrawingSettings* settings);
QTKMarkupDrawingSettingsReader SetMarkupDrawingSettingsReader(QTKMarkupDrawingSettingsReader reader);

class CQTKMarkupDrawingContext
{
public:
    // Its own memory DC compatible with the screen, for measuring.
    explicit CQTKMarkupDrawingContext(CQTKMarkupContext* context);
    // Draws on target; text is measured through attribute (the target when null).
    CQTKMarkupDrawingContext(CQTKMarkupContext* context, HDC target, HDC attribute);
    virtual ~CQTKMarkupDrawingContext();
    CQTKMarkupDrawingContext(const CQTKMarkupDrawingContext&) = delete;
    CQTKMarkupDrawingContext& operator=(const CQTKMarkupDrawingContext&) = delete;

    // Text layout may be reused while this answers 0.
    virtual int IsUncachedLayout() { return 0; }
    virtual void DrawTextLine(LPCWSTR text, int length, const RECT& rect);

    // Brushes are read once per call (MarkupPaintFromBrush); strokes likewise.
    void FillRectangle(const RECT& rect, CQTKMarkupBrush* brush, const double* radii = nullptr);
    void FillSolidRect(const RECT& rect, COLORREF color);
    void DrawBorderFrame(const RECT& rect, CQTKMarkupBrush* brush, const QTKMarkupThickness* thickness,
                         const double* radii = nullptr);
    void DrawThinFrame(const RECT& rect, CQTKMarkupBrush* brush);
    void DrawEllipse(const RECT& rect, const CQTKMarkupStrokeStyle* stroke, CQTKMarkupBrush* fill);
    void DrawLine(int x1, int y1, int x2, int y2, const CQTKMarkupStrokeStyle* stroke);
    void DrawPolygon(const MARKUP_POINTF* points, int count, const CQTKMarkupStrokeStyle* stroke,
                     CQTKMarkupBrush* fill);
    void DrawPolyline(const MARKUP_POINTF* points, int count, const CQTKMarkupStrokeStyle* stroke);
    void DrawPath(const CQTKMarkupPathData* path, const CQTKMarkupStrokeStyle* stroke, CQTKMarkupBrush* fill);
    void SetTextColor(CQTKMarkupBrush* brush);

    // The same with paints and resolved strokes.
    void FillRectangle(const RECT& rect, const QTKMarkupPaint* brush, const double* radii = nullptr);
    void DrawBorderFrame(const RECT& rect, const QTKMarkupPaint* brush, const QTKMarkupThickness* thickness,
                         const double* radii = nullptr);
    void DrawThinFrame(const RECT& rect, const QTKMarkupPaint* brush);
    void DrawEllipse(const RECT& rect, const QTKMarkupStroke* stroke, const QTKMarkupPaint* fill);
    void DrawLine(int x1, int y1, int x2, int y2, const QTKMarkupStroke* stroke);
    void DrawPolygon(const MARKUP_POINTF* points, int count, const QTKMarkupStroke* stroke,
                     const QTKMarkupPaint* fill);
    void DrawPolyline(const MARKUP_POINTF* points, int count, const QTKMarkupStroke* stroke);
    void DrawPath(const CQTKMarkupPathData* path, const QTKMarkupStroke* stroke, const QTKMarkupPaint* fill);
    void SetTextColor(const QTKMarkupPaint* brush);

    void DrawImage(const CQTKMarkupImageSource* image, const RECT& rect);
    SIZE GetTextExtent(SIZE* size, LPCWSTR text, int length);
    void MeasureString(LPCWSTR text, int length, float* width, float* height);
    BOOL GetFontMetrics(CQTKMarkupFont* font, int* ascent, int* descent);
    // Nothing for the current font; otherwise the back end's font changes, the old font loses
    // this context's reference and the new one gains one. Null puts back the DC's earlier font.
    void SetFont(CQTKMarkupFont* font);
    CQTKMarkupFont* GetFont() const { return m_pFont; }
    CQTKMarkupTransformationMatrix* GetTransform();
    void SetTransform(const CQTKMarkupTransformationMatrix* matrix);
    int SetSmoothingMode(int mode);
    double GetOpacity() const;
    void SetOpacity(double opacity);
    void OffsetOrigin(POINT offset);
    void IntersectClipRect(const RECT& rect);
    HANDLE SaveClip();
    void RestoreClip(HANDLE clip);
    HDC AcquireHdc();
    void ReleaseHdc(HDC dc);
    const RECT& GetClipBox() const { return m_rcClipBox; }
    CQTKMarkupDeviceContext* GetDeviceContext() const { return m_pDeviceContext; }
    // Puts deviceContext (owned from now on) in the back end's place and hands the previous back
    // end to the caller: a wrapper that watches or records the calls forwards to it. Exchange it
    // before the first font change.
    CQTKMarkupDeviceContext* ExchangeDeviceContext(CQTKMarkupDeviceContext* deviceContext);
    CQTKMarkupContext* GetMarkupContext() const { return m_pMarkupContext; }
    HDC GetTargetDC() const { return m_hTarget; }

private:
    void ChooseDeviceContext();
    void ReadClipBox();

    HDC m_hTarget = nullptr;
    HDC m_hAttribute = nullptr;
    CQTKMarkupFont* m_pFont = nullptr;
    RECT m_rcClipBox = {0, 0, 0, 0};
    BOOL m_bOwnsDC = FALSE;
    CQTKMarkupDeviceContext* m_pDeviceContext = nullptr;
    CQTKMarkupContext* m_pMarkupContext = nullptr;
    BOOL m_bTextSmoothing = FALSE;
    QTKMarkupDrawingSettings m_settings;
};

// A Win32 DC over a rectangle of a drawing context, finished and freed when the holder goes. Draw
// into it at rectangles passed through Moved.
struct CQTKMarkupDedicatedDCScope
{
    CQTKMarkupDedicatedDCScope(CQTKMarkupDrawingContext* dc, const RECT& rect)
        : dedicated(dc && dc->GetDeviceContext() ? dc->GetDeviceContext()->CreateDedicatedDC(rect) : nullptr)
    {
    }
    ~CQTKMarkupDedicatedDCScope()
    {
        if (dedicated)
            dedicated->End();
    }
    CQTKMarkupDedicatedDCScope(const CQTKMarkupDedicatedDCScope&) = delete;
    CQTKMarkupDedicatedDCScope& operator=(const CQTKMarkupDedicatedDCScope&) = delete;
    HDC Get() const { return dedicated ? dedicated->GetDC() : nullptr; }
    RECT Moved(RECT rect) const
    {
        if (dedicated) {
            const POINT offset = dedicated->GetOffset();
            ::OffsetRect(&rect, offset.x, offset.y);
        }
        return rect;
    }
    std::unique_ptr<CQTKMarkupDedicatedDC> dedicated;
};
