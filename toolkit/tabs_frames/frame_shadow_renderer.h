// The brushes and geometry of one frame shadow at one size: five linear gradients (four edges and
// the centre under the owner) and four path gradients for the corner pies. Built once per shadow
// size and reused by every paint, so that moving a frame never rebuilds it.
#pragma once

#include <windows.h>

#include "toolkit/images/gdiplus_entry_table.h"
#include "toolkit/tabs_frames/frame_shadow_blend.h"
#include "toolkit/tabs_frames/frame_shadow_geometry.h"

class CQTKFrameShadowRenderer
{
public:
    // A shadow of the colour (its RGB only) whose gradients reach size pixels beyond the owner and
    // radius pixels under it, on a client area of width × height. Without GDI+ the renderer has
    // no brushes and paints nothing.
    CQTKFrameShadowRenderer(COLORREF colour, int size, int radius, int width, int height, const QTKShadowBlends& blends);
    ~CQTKFrameShadowRenderer();
    CQTKFrameShadowRenderer(const CQTKFrameShadowRenderer&) = delete;
    CQTKFrameShadowRenderer& operator=(const CQTKFrameShadowRenderer&) = delete;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const QTKShadowLayout& GetLayout() const { return m_layout; }
    BOOL HasBrushes() const { return m_complete; }

    // Draws into top-down 32-bit premultiplied pixels of the renderer's size (a DIB section's
    // bits), over what they hold. hole, when given, is cut out of the drawing (the owner's frame
    // in shadow coordinates). FALSE when nothing could be drawn.
    BOOL Paint(void* bits, const RECT* hole) const;

private:
    void Release();

    CQTKGdiPlusEntryTable* m_gdiplus;
    int m_width;
    int m_height;
    QTKShadowLayout m_layout;
    BOOL m_complete = FALSE;
    // Left, top, right and bottom edges, then the centre.
    Gdiplus::GpLineGradient* m_edgeBrushes[5] = {};
    // Top-left, top-right, bottom-right, bottom-left.
    Gdiplus::GpPath* m_cornerPaths[4] = {};
    Gdiplus::GpPathGradient* m_cornerBrushes[4] = {};
};
