// The device-context interface of the markup drawing layer and its GDI back end. Both back ends
// take paints (a brush resolved to its colour or gradient) and stroke records; the GDI back end
// draws integer geometry with solid colours and renders linear gradients itself, the GDI+ back
// end (gdiplus_device_context.h) derives from it.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/object.h"
#include "toolkit/images/gdiplus_entry_table.h"
#include "toolkit/markup/core/path_data.h"

class CQTKMarkupTransformationMatrix;
class CQTKImageManagerIcon;
class CQTKMarkupDeviceContext;
class CQTKMarkupDeviceDependentImage;
class IQTKMarkupDeviceDependentImageSite;

// A markup colour: COLORREF below, alpha in the top byte (255 opaque).
typedef DWORD QTKMarkupColor;

inline QTKMarkupColor MarkupColor(COLORREF rgb, BYTE alpha = 255)
{
    return (rgb & 0xFFFFFF) | (static_cast<DWORD>(alpha) << 24);
}

struct QTKMarkupGradientStop
{
    QTKMarkupColor color;
    double offset;
};

// What a brush paints with, read from the brush once per drawing call.
struct QTKMarkupPaint
{
    enum Kind
    {
        None,           // nothing is painted (no brush, a solid brush without colour, another kind)
        Solid,
        LinearGradient
    };
    Kind kind = None;
    QTKMarkupColor color = 0;
    // In collection order; sorted by the back ends.
    std::vector<QTKMarkupGradientStop> stops;
    double startX = 0, startY = 0, endX = 1, endY = 1;
    // 1 relative to the box, 0 absolute (the GDI+ back end's integer boxes only).
    int mappingMode = 1;

    static QTKMarkupPaint SolidColor(QTKMarkupColor color)
    {
        QTKMarkupPaint p;
        p.kind = Solid;
        p.color = color;
        return p;
    }
    // The one colour the GDI back end paints with: the solid colour, the first stop's colour, or
    // black; without alpha.
    COLORREF GdiColor() const;
};

// A stroke as the back ends take it (read from a stroke record for one call); nothing is stroked
// without a paint or with a thickness of 0 or less.
struct QTKMarkupStroke
{
    int thickness = 0;
    const QTKMarkupPaint* brush = nullptr;
    // Dash and gap lengths in pen widths; null or empty: solid.
    const std::vector<double>* dashArray = nullptr;
    int startCap = 0; // 0 flat, 1 square, 2 round, 3 triangle; 0 keeps the default
    int endCap = 0;
    int lineJoin = 0; // 0 miter, 1 bevel, 2 round; 0 keeps the default

    BOOL Strokes() const { return thickness > 0 && brush != nullptr; }
};

// Left, top, right and bottom widths of a frame.
struct QTKMarkupThickness
{
    int left, top, right, bottom;
};

// An image as the back ends draw it: a GDI+ image, or an image-manager icon.
class CQTKMarkupImageSource
{
public:
    virtual ~CQTKMarkupImageSource() {}
    virtual Gdiplus::GpImage* GetGdiPlusImage() const { return nullptr; }
    virtual CQTKImageManagerIcon* GetIcon() const { return nullptr; }
    // The owner context's mask colour; FALSE when there is none.
    virtual BOOL GetMaskColor(COLORREF* color) const { return FALSE; }
};

// A Win32 DC in which plain GDI code draws a rectangle of the device context.
class CQTKMarkupDedicatedDC
{
public:
    CQTKMarkupDedicatedDC(CQTKMarkupDeviceContext* dc, const RECT& rect);
    virtual ~CQTKMarkupDedicatedDC();
    virtual HDC GetDC();
    virtual void End() {}
    // What the caller adds to the rectangle's coordinates before drawing into the DC.
    POINT GetOffset() const { return POINT{m_nOffsetX, m_nOffsetY}; }

protected:
    CQTKMarkupDeviceContext* m_pDeviceContext;
    HDC m_hAcquired = nullptr;
    RECT m_rect;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
};

// The handle SaveClip answers for a DC without a clip region.
#define QTK_MARKUP_NO_CLIP (reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1)))

// The largest bitmap a back end makes for a gradient, a dedicated DC or an icon: each side at
// most this many pixels, and no more than QTK_MARKUP_MAX_BITMAP_PIXELS in all. Beyond it
// nothing is drawn.
const int QTK_MARKUP_MAX_BITMAP_SIDE = 16384;
const long long QTK_MARKUP_MAX_BITMAP_PIXELS = 64LL * 1024 * 1024;
// Whether a width x height bitmap stays within the cap (computed without overflow).
BOOL MarkupBitmapSizeAllowed(long long width, long long height);

class CQTKMarkupDeviceContext : public CObject
{
    DECLARE_DYNAMIC(CQTKMarkupDeviceContext)
public:
    CQTKMarkupDeviceContext(HDC target, HDC attribute);
    ~CQTKMarkupDeviceContext() override;
    void Serialize(CArchive&) override {}

    virtual CQTKMarkupTransformationMatrix* GetTransform() { return nullptr; }
    virtual void SetTransform(const CQTKMarkupTransformationMatrix* matrix) {}
    virtual void OffsetOrigin(POINT offset);
    virtual int SetSmoothingMode(int mode, BOOL textSmoothing) { return m_nSmoothingMode; }
    virtual CQTKMarkupDedicatedDC* CreateDedicatedDC(const RECT& rect);
    virtual void DrawEllipse(const RECT& rect, const QTKMarkupStroke* stroke, const QTKMarkupPaint* fill);
    virtual void DrawFrame(const RECT& rect, const QTKMarkupPaint* brush, const QTKMarkupThickness& thickness);
    virtual void FillRectangle(const RECT& rect, const QTKMarkupPaint* brush);
    virtual void DrawLine(int x1, int y1, int x2, int y2, const QTKMarkupStroke* stroke);
    virtual void DrawPolyline(const MARKUP_POINTF* points, int count, const QTKMarkupStroke* stroke);
    virtual void DrawPolyline(const POINT* points, int count, const QTKMarkupStroke* stroke);
    virtual void DrawPolygon(const MARKUP_POINTF* points, int count, const QTKMarkupStroke* stroke,
                             const QTKMarkupPaint* fill);
    virtual void DrawPolygon(const POINT* points, int count, const QTKMarkupStroke* stroke,
                             const QTKMarkupPaint* fill);
    virtual void DrawPath(const CQTKMarkupPathData* path, const QTKMarkupStroke* stroke,
                          const QTKMarkupPaint* fill);
    // A new, empty image of this back end's kind for owner, with one reference.
    virtual CQTKMarkupDeviceDependentImage* CreateImage(IQTKMarkupDeviceDependentImageSite* owner);
    virtual void DrawImage(const CQTKMarkupImageSource* image, const RECT& rect);
    virtual void DrawIcon(CQTKImageManagerIcon* icon, const RECT& rect);
    virtual void FillRoundedRectangle(const RECT& rect, const QTKMarkupPaint* brush, const double* radii);
    virtual void DrawRoundedFrame(const RECT& rect, const QTKMarkupPaint* brush, const QTKMarkupThickness& thickness,
                                  const double* radii);
    virtual void DrawString(LPCWSTR text, int length, const RECT& rect);
    virtual void MeasureString(LPCWSTR text, int length, float* width, float* height);
    virtual SIZE GetTextExtent(SIZE* size, LPCWSTR text, int length);
    virtual void SetTextBrush(const QTKMarkupPaint* brush);
    // The GDI font of later text calls; null puts back the font the DC had before the first one.
    virtual void SetFont(HFONT font);
    virtual BOOL GetFontMetrics(HFONT font, int* ascent, int* descent);
    virtual void IntersectClipRect(const RECT& rect);
    virtual void GetClipBox(RECT* rect);
    virtual HANDLE SaveClip();
    virtual void RestoreClip(HANDLE clip);
    virtual HDC GetDC() { return m_hTarget; }
    virtual void ReleaseDC(HDC dc) {}
    virtual void Flush();
    virtual void DrawVectorIcon(CQTKImageManagerIcon* icon, const RECT& rect, const CQTKMarkupImageSource* image) {}

    double GetOpacity() const { return m_dOpacity; }
    void SetOpacity(double opacity) { m_dOpacity = opacity; }
    HDC GetTargetDC() const { return m_hTarget; }
    HDC GetAttributeDC() const { return m_hAttribute; }

protected:
    // The rounded outline of a rectangle with the eight corner radii, as path data with
    // half-pixel stroke offsets (owned by the caller).
    static CQTKMarkupPathData* CreateRoundedOutline(float l, float t, float r, float b, const double* radii);
    // The software linear gradient over the visible part of the rectangle.
    void FillGradient(const RECT& rect, const QTKMarkupPaint& paint);
    void FillSolid(const RECT& rect, COLORREF color);

    HDC m_hTarget;
    HDC m_hAttribute;
    SIZE m_szWindowExt;
    SIZE m_szViewportExt;
    double m_dOpacity = 1.0;
    HGDIOBJ m_hSavedFont = nullptr;
    int m_nSmoothingMode = 0;
};

// Stops sorted by offset, equal offsets in collection order.
std::vector<QTKMarkupGradientStop> SortedGradientStops(const std::vector<QTKMarkupGradientStop>& stops);
// The colour of parameter t between sorted stops (RGB only), as the software gradient blends it.
COLORREF GradientColorAt(const std::vector<QTKMarkupGradientStop>& sorted, double t);
