// The GDI+ back end of the markup device-context interface: antialiased float geometry, alpha and
// opacity, gradients with many stops, dashed and capped pens, world transforms, typographic text,
// images with colour keys and alpha, vector icons. Every GDI+ call goes through the toolkit's
// run-time entry table.
#pragma once

#include "toolkit/markup/core/device_context.h"

class CQTKMarkupGdiPlusDeviceContext : public CQTKMarkupDeviceContext
{
    DECLARE_DYNAMIC(CQTKMarkupGdiPlusDeviceContext)
public:
    // A dedicated DC over an off-screen bitmap of the visible part of its rectangle, composited
    // back by End.
    class DedicatedDC : public CQTKMarkupDedicatedDC
    {
    public:
        DedicatedDC(CQTKMarkupGdiPlusDeviceContext* dc, const RECT& rect);
        ~DedicatedDC() override;
        HDC GetDC() override { return m_hBitmapDC; }
        void End() override;

    private:
        void GiveBackDC();

        CQTKMarkupGdiPlusDeviceContext* m_pOwner;
        RECT m_rcBitmap = {0, 0, 0, 0};
        Gdiplus::GpBitmap* m_pBitmap = nullptr;
        Gdiplus::GpGraphics* m_pBitmapGraphics = nullptr;
        HDC m_hBitmapDC = nullptr;
    };

    // The graphics object is deleted with the back end unless graphicsNotOwned.
    explicit CQTKMarkupGdiPlusDeviceContext(Gdiplus::GpGraphics* graphics, BOOL graphicsNotOwned = FALSE);
    ~CQTKMarkupGdiPlusDeviceContext() override;

    CQTKMarkupTransformationMatrix* GetTransform() override;
    void SetTransform(const CQTKMarkupTransformationMatrix* matrix) override;
    void OffsetOrigin(POINT offset) override;
    int SetSmoothingMode(int mode, BOOL textSmoothing) override;
    CQTKMarkupDedicatedDC* CreateDedicatedDC(const RECT& rect) override;
    void DrawEllipse(const RECT& rect, const QTKMarkupStroke* stroke, const QTKMarkupPaint* fill) override;
    void DrawFrame(const RECT& rect, const QTKMarkupPaint* brush, const QTKMarkupThickness& thickness) override;
    void FillRectangle(const RECT& rect, const QTKMarkupPaint* brush) override;
    void DrawLine(int x1, int y1, int x2, int y2, const QTKMarkupStroke* stroke) override;
    void DrawPolyline(const MARKUP_POINTF* points, int count, const QTKMarkupStroke* stroke) override;
    void DrawPolyline(const POINT* points, int count, const QTKMarkupStroke* stroke) override;
    void DrawPolygon(const MARKUP_POINTF* points, int count, const QTKMarkupStroke* stroke,
                     const QTKMarkupPaint* fill) override;
    void DrawPolygon(const POINT* points, int count, const QTKMarkupStroke* stroke,
                     const QTKMarkupPaint* fill) override;
    void DrawPath(const CQTKMarkupPathData* path, const QTKMarkupStroke* stroke,
                  const QTKMarkupPaint* fill) override;
    CQTKMarkupDeviceDependentImage* CreateImage(IQTKMarkupDeviceDependentImageSite* owner) override;
    void DrawImage(const CQTKMarkupImageSource* image, const RECT& rect) override;
    void DrawIcon(CQTKImageManagerIcon* icon, const RECT& rect) override;
    void DrawString(LPCWSTR text, int length, const RECT& rect) override;
    void MeasureString(LPCWSTR text, int length, float* width, float* height) override;
    SIZE GetTextExtent(SIZE* size, LPCWSTR text, int length) override;
    void SetTextBrush(const QTKMarkupPaint* brush) override;
    void SetFont(HFONT font) override;
    BOOL GetFontMetrics(HFONT font, int* ascent, int* descent) override;
    void IntersectClipRect(const RECT& rect) override;
    void GetClipBox(RECT* rect) override;
    HANDLE SaveClip() override;
    void RestoreClip(HANDLE clip) override;
    HDC GetDC() override;
    void ReleaseDC(HDC dc) override;
    void Flush() override;
    void DrawVectorIcon(CQTKImageManagerIcon* icon, const RECT& rect, const CQTKMarkupImageSource* image) override;

    Gdiplus::GpGraphics* GetGraphics() const { return m_pGraphics; }
    // A markup colour as GDI+ ARGB with the current opacity applied to its alpha.
    Gdiplus::ARGB ToArgb(QTKMarkupColor color) const;
    // Draws an image into the rectangle with the opacity as alpha scale and, for images without
    // alpha, the colour key made transparent.
    void DrawImageWithAttributes(Gdiplus::GpImage* image, const RECT& rect, int sourceWidth, int sourceHeight,
                                 const COLORREF* colorKey);

private:
    Gdiplus::GpBrush* CreateBrush(const QTKMarkupPaint* paint, float x, float y, float width, float height,
                                  BOOL integerBox);
    Gdiplus::GpBrush* CreateBrush(const QTKMarkupPaint* paint, const RECT& box)
    {
        return CreateBrush(paint, (float)box.left, (float)box.top, (float)box.right - box.left,
                           (float)box.bottom - box.top, TRUE);
    }
    Gdiplus::GpPen* CreatePen(const QTKMarkupStroke* stroke, float x, float y, float width, float height,
                              BOOL integerBox);
    void ApplyQuality();
    Gdiplus::GpFont* CurrentFont();

    int m_nPixelOffsetMode = Gdiplus::PixelOffsetModeHighQuality;
    int m_nSmoothing = Gdiplus::SmoothingModeAntiAlias;
    int m_nInterpolation = Gdiplus::InterpolationModeHighQualityBicubic;
    int m_nTextRenderingHint = Gdiplus::TextRenderingHintClearTypeGridFit;
    BOOL m_bGraphicsNotOwned;
    Gdiplus::GpGraphics* m_pGraphics;
    Gdiplus::GpFont* m_pFont = nullptr;
    Gdiplus::GpBrush* m_pTextBrush = nullptr;
    Gdiplus::GpStringFormat* m_pStringFormat = nullptr;
};

// A GDI+ bitmap (32-bit premultiplied ARGB) of an icon: pixels where the mask is set become
// transparent, the others opaque; an icon with alpha keeps its pixels as they are. Answers a
// GDI+ status (2 bad argument or unreadable icon, 1 no size, 3 out of memory or beyond the
// bitmap cap).
Gdiplus::GpStatus GdipCreateBitmapFromHICON_Fixed(HICON icon, Gdiplus::GpBitmap** bitmap);
