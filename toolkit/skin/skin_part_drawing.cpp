// The schema's part drawing: image backgrounds with state frames and sizing, border fills,
// glyphs, and the skin class's part size and background entry points.
#include <algorithm>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_image.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_part_ids.h"
#include "toolkit/skin/skin_schema.h"

namespace
{
// The image property of a part: ImageFile unless the part selects among ImageFile1 to 5.
CString PartImageName(CQTKSkinManagerClass* cls, int part, int state)
{
    // The single ImageFile is used when the part has no image select type, or when it has a glyph
    // type (DrawThemeGlyph then applies the select type to the glyph). Otherwise ImageFile1 is
    // tried first, and ImageFile is used only when ImageFile1 is empty.
    if (cls->GetThemeEnumValue(part, state, QTK_PART_IMAGESELECTTYPE, 0) == 0 ||
        cls->GetThemeEnumValue(part, state, QTK_PART_GLYPHTYPE, 0) != 0)
        return cls->GetThemeString(part, state, QTK_PART_IMAGEFILE, nullptr);
    CString name = cls->GetThemeString(part, state, QTK_PART_IMAGEFILE1, nullptr);
    if (name.IsEmpty())
        name = cls->GetThemeString(part, state, QTK_PART_IMAGEFILE, nullptr);
    return name;
}

int PartImageCount(CQTKSkinManagerClass* cls, int part, int state)
{
    // A missing or non-positive ImageCount counts as one frame, so FrameSize never divides by
    // zero.
    return std::max(1, cls->GetThemeInt(part, state, QTK_PART_IMAGECOUNT, 1));
}

BOOL IsHorizontalLayout(CQTKSkinManagerClass* cls, int part, int state)
{
    // Layout 1, which is also the default, places the frames side by side; any other value stacks
    // them vertically.
    return cls->GetThemeEnumValue(part, state, QTK_PART_IMAGELAYOUT, 1) == 1;
}

SIZE FrameSize(int width, int height, int count, BOOL horizontal)
{
    // Integer division drops the remainder: a 100-pixel-wide strip of 3 frames gives 33-pixel
    // frames, and the last pixel column is never used.
    return horizontal ? SIZE{width / count, height} : SIZE{width, height / count};
}

// State n (from 1) selects frame n - 1; state 0 or one beyond the count selects the first.
CRect SourceFrame(SIZE frame, int count, BOOL horizontal, int state)
{
    // Example: with 4 frames, state 3 selects index 2, while state 0, state 5 or a negative state
    // all select index 0.
    const int index = (state >= 1 && state <= count) ? state - 1 : 0;
    if (horizontal)
        return CRect(index * frame.cx, 0, (index + 1) * frame.cx, frame.cy);
    return CRect(0, index * frame.cy, frame.cx, (index + 1) * frame.cy);
}

CQTKSkinImage* ClassImage(CQTKSkinManagerClass* cls, const CString& name)
{
    CQTKSkinManagerSchema* schema = cls->GetSchema();
    // The image comes from the class's own cache, keyed by the schema's resource file and the
    // image name; a class without a schema passes null for the file.
    return cls->m_imageCache.GetImage(schema ? schema->GetResourceFile() : nullptr, name);
}
} // namespace

BOOL CQTKSkinManagerSchema::DrawThemeBackground(HDC dc, CQTKSkinManagerClass* cls, int part, int state,
                                                const RECT* rect)
{
    if (!dc || !cls || !rect)
        return FALSE;
    // Background type 0 draws an image and type 1 is handed to the border fill. Any other type
    // draws nothing but still reports success.
    const int bgType = cls->GetThemeEnumValue(part, state, QTK_PART_BGTYPE, 0);
    if (bgType == 1)
        return DrawThemeBorderFill(dc, cls, part, state, rect);
    if (bgType != 0)
        return TRUE;
    const CString name = PartImageName(cls, part, state);
    if (name.IsEmpty())
        return FALSE;
    CRect margins = cls->GetThemeMargins(part, state, QTK_PART_SIZINGMARGINS, 0, 0, 0, 0);
    CQTKSkinImage* image = ClassImage(cls, name);
    if (!image)
        return FALSE;
    const int count = PartImageCount(cls, part, state);
    const BOOL horizontal = IsHorizontalLayout(cls, part, state);
    const SIZE frame = FrameSize(image->GetWidth(), image->GetHeight(), count, horizontal);
    // An image with its own alpha channel ignores the Transparent property, so only opaque images
    // can use the colour key.
    const BOOL transparent =
        image->IsAlphaImage() ? FALSE : cls->GetThemeBool(part, state, QTK_PART_TRANSPARENT, FALSE);
    const int sizingType = cls->GetThemeEnumValue(part, state, QTK_PART_SIZINGTYPE, 1);
    CRect dest(*rect);
    // Sizing type 0 draws the frame at its DPI-scaled size, centred in the rectangle, instead of
    // stretching it. The sizing margins are then cleared because nothing is stretched.
    if (sizingType == 0)
    {
        int width = DpiScaleHorizontal(frame.cx);
        int height = DpiScaleVertical(frame.cy);
        // A positive TrueSizeStretchMark lets the image shrink to fit the rectangle, but it never
        // grows.
        if (cls->GetThemeInt(part, state, QTK_PART_TRUESIZESTRETCHMARK, 0) > 0)
        {
            width = std::min(width, (int)(rect->right - rect->left));
            height = std::min(height, (int)(rect->bottom - rect->top));
        }
        // The max keeps the image from starting left of the rectangle. Example: a 40-wide image in
        // a rectangle from 10 to 40 would centre at 5; it is clamped to 10 and overflows on the
        // right instead.
        const int left = std::max((int)rect->left, (int)(rect->left + rect->right - width) / 2);
        int top;
        // VAlign 2 pins the image to the rectangle's bottom; any other value centres it vertically
        // with the same clamp on the top.
        if (cls->GetThemeEnumValue(part, state, QTK_PART_VALIGN, 0) == 2)
            top = rect->bottom - height;
        else
            top = std::max((int)rect->top, (int)(rect->top + rect->bottom - height) / 2);
        dest = CRect(left, top, left + width, top + height);
        margins = CRect(0, 0, 0, 0);
    }
    const CRect source = SourceFrame(frame, count, horizontal, state);
    // Magenta is the key when the part names no colour. Without a key, QTK_SKIN_NO_KEY is passed,
    // the same marker the border fill uses for an absent colour.
    const COLORREF key =
        transparent ? cls->GetThemeColor(part, state, QTK_PART_TRANSPARENTCOLOR, RGB(255, 0, 255)) : QTK_SKIN_NO_KEY;
    BOOL borderOnly = cls->GetThemeBool(part, state, QTK_PART_BORDERONLY, FALSE);
    // The frame edges are always filled: their centre is the visible edge itself.
    if (cls->GetClassId() == QTK_CLASS_WINDOW && part >= QTK_WP_FRAMELEFT && part <= QTK_WP_SMALLFRAMEBOTTOM)
        borderOnly = FALSE;
    // The mirror flag is stored on the cached image, which other parts can share, so each draw
    // sets it for its own part. It defaults to on.
    image->m_bMirrorImage = cls->GetThemeBool(part, state, QTK_PART_MIRRORIMAGE, TRUE);
    image->CreateSolidRectArray(count, horizontal, margins);
    CDC target;
    // The CDC only wraps the caller's HDC for this call and is detached afterwards, so its
    // destructor leaves the caller's DC alone.
    target.Attach(dc);
    image->DrawImage(&target, dest, source, margins, key, sizingType, borderOnly);
    target.Detach();
    // Glyph type 1 draws a glyph image over the background, inside the same rectangle.
    if (cls->GetThemeEnumValue(part, state, QTK_PART_GLYPHTYPE, 0) == 1)
        DrawThemeGlyph(dc, cls, part, state, rect);
    return TRUE;
}

BOOL CQTKSkinManagerSchema::DrawThemeBorderFill(HDC dc, CQTKSkinManagerClass* cls, int part, int state,
                                                const RECT* rect)
{
    const int size = cls->GetThemeInt(part, state, QTK_PART_BORDERSIZE, 1);
    const COLORREF border = cls->GetThemeColor(part, state, QTK_PART_BORDERCOLOR, QTK_SKIN_NO_KEY);
    const COLORREF fill = cls->GetThemeColor(part, state, QTK_PART_FILLCOLOR, QTK_SKIN_NO_KEY);
    const BOOL borderOnly = cls->GetThemeBool(part, state, QTK_PART_BORDERONLY, FALSE);
    CRect r(*rect);
    CDC target;
    target.Attach(dc);
    // The four edges are filled as strips, and the rectangle then shrinks by the scaled border so
    // the fill covers only the inside. Example: a 20x10 rectangle with size 1 at 100% leaves an
    // 18x8 fill.
    if (size > 0 && border != QTK_SKIN_NO_KEY)
    {
        const int cx = DpiScaleHorizontal(size), cy = DpiScaleVertical(size);
        target.FillSolidRect(r.left, r.top, r.Width(), cy, border);
        target.FillSolidRect(r.left, r.bottom - cy, r.Width(), cy, border);
        target.FillSolidRect(r.left, r.top, cx, r.Height(), border);
        target.FillSolidRect(r.right - cx, r.top, cx, r.Height(), border);
        r.DeflateRect(cx, cy);
    }
    // BorderOnly skips the fill. A border wider than half the rectangle leaves an empty inside,
    // which is not filled.
    if (fill != QTK_SKIN_NO_KEY && !borderOnly && r.Width() > 0 && r.Height() > 0)
        target.FillSolidRect(&r, fill);
    target.Detach();
    // Reports success even when neither a border colour nor a fill colour is set.
    return TRUE;
}

CString CQTKSkinManagerSchema::FindBestImage(CQTKSkinManagerClass* cls, int part, int state, const RECT& content,
                                             int count, BOOL horizontal)
{
    BOOL anyName = FALSE;
    // Candidates are tried from ImageFile5 down to ImageFile1, and the first whose frame fits
    // inside the content rectangle wins. ImageFile1 is taken even when it is too large.
    for (int property = QTK_PART_IMAGEFILE5; property >= QTK_PART_IMAGEFILE1; --property)
    {
        const CString name = cls->GetThemeString(part, state, property, nullptr);
        if (name.IsEmpty())
            continue;
        anyName = TRUE;
        const SIZE extent = cls->m_imageCache.GetImageExtent(GetResourceFile(), name);
        // An image whose extent comes back as 0x0 ends the search with an empty name; later
        // candidates are not tried.
        if (extent.cx == 0 && extent.cy == 0)
            return CString();
        const SIZE frame = FrameSize(extent.cx, extent.cy, count, horizontal);
        if ((frame.cx <= content.right - content.left && frame.cy <= content.bottom - content.top) ||
            property == QTK_PART_IMAGEFILE1)
            return name;
    }
    // The plain ImageFile is used only when none of the five numbered names is set.
    if (!anyName)
        return cls->GetThemeString(part, state, QTK_PART_IMAGEFILE, nullptr);
    return CString();
}

BOOL CQTKSkinManagerSchema::DrawThemeGlyph(HDC dc, CQTKSkinManagerClass* cls, int part, int state, const RECT* rect)
{
    const RECT contentMargins = cls->GetThemeMargins(part, state, QTK_PART_CONTENTMARGINS, 0, 0, 0, 0);
    CRect content(rect->left + contentMargins.left, rect->top + contentMargins.top,
                  rect->right - contentMargins.right, rect->bottom - contentMargins.bottom);
    const int count = PartImageCount(cls, part, state);
    const BOOL horizontal = IsHorizontalLayout(cls, part, state);
    CString name;
    // Select type 1 chooses among the numbered images by fit; otherwise GlyphImageFile names the
    // glyph.
    if (cls->GetThemeEnumValue(part, state, QTK_PART_IMAGESELECTTYPE, 0) == 1)
        name = FindBestImage(cls, part, state, content, count, horizontal);
    else
        name = cls->GetThemeString(part, state, QTK_PART_GLYPHIMAGEFILE, nullptr);
    if (name.IsEmpty())
        return FALSE;
    CQTKSkinImage* image = ClassImage(cls, name);
    if (!image)
        return FALSE;
    const SIZE frame = FrameSize(image->GetWidth(), image->GetHeight(), count, horizontal);
    // For glyphs, GlyphTransparent rather than Transparent turns the key on, and again only for
    // images without alpha.
    const COLORREF key = (!image->IsAlphaImage() && cls->GetThemeBool(part, state, QTK_PART_GLYPHTRANSPARENT, FALSE))
                             ? cls->GetThemeColor(part, state, QTK_PART_TRANSPARENTCOLOR, RGB(255, 0, 255))
                             : QTK_SKIN_NO_KEY;
    // The glyph keeps its unscaled frame size. Its top is clamped to the content top but its left
    // is not, so a glyph wider than the content spills out on both sides.
    const int left = (content.left + content.right - frame.cx) / 2;
    const int top = std::max((int)content.top, (int)(content.top + content.bottom - frame.cy) / 2);
    CDC target;
    target.Attach(dc);
    image->DrawImage(&target, CRect(left, top, left + frame.cx, top + frame.cy),
                     SourceFrame(frame, count, horizontal, state), CRect(0, 0, 0, 0), key, 0, FALSE);
    target.Detach();
    return TRUE;
}

COLORREF CQTKSkinManagerSchema::GetFaceColor()
{
    return m_pMetrics ? m_pMetrics->GetColor(COLOR_BTNFACE) : ::GetSysColor(COLOR_BTNFACE);
}

// --- the class's entry points -----------------------------------------------------------------

BOOL CQTKSkinManagerClass::GetThemePartSize(int part, int state, const RECT* rect, int sizeType, SIZE* size)
{
    // Only image backgrounds have a part size; border fills and other background types fail.
    if (GetThemeEnumValue(part, state, QTK_PART_BGTYPE, 0) != 0)
        return FALSE;
    const CString name = PartImageName(this, part, state);
    if (name.IsEmpty())
        return FALSE;
    CQTKSkinImage* image = ClassImage(this, name);
    if (!image)
        return FALSE;
    const int count = PartImageCount(this, part, state);
    const SIZE frame = FrameSize(image->GetWidth(), image->GetHeight(), count, IsHorizontalLayout(this, part, state));
    // With a null size pointer, the call only checks that the part has an image that loads.
    if (!size)
        return TRUE;
    // Size type 1 gives the unscaled frame. Type 2 gives the frame for true-size parts and the
    // target rectangle's size for stretched ones. Other types leave the output untouched.
    if (sizeType == 1)
        *size = frame;
    else if (sizeType == 2)
    {
        if (GetThemeEnumValue(part, state, QTK_PART_SIZINGTYPE, 1) == 0)
            *size = frame;
        else
        {
            *size = rect ? SIZE{rect->right - rect->left, rect->bottom - rect->top} : SIZE{0, 0};
            // Uniform sizing derives the width from the height at the frame's aspect ratio.
            // Example: a 16x32 frame in a rectangle 64 high gives MulDiv(64, 16, 32) = 32.
            if (GetThemeBool(part, state, QTK_PART_UNIFORMSIZING, FALSE) && frame.cy != 0)
                size->cx = ::MulDiv(size->cy, frame.cx, frame.cy);
        }
    }
    return TRUE;
}

BOOL CQTKSkinManagerClass::DrawThemeBackground(HDC dc, int part, int state, const RECT* rect)
{
    // Fails when there is no schema; otherwise the schema draws with this class's properties.
    return m_pSchema ? m_pSchema->DrawThemeBackground(dc, this, part, state, rect) : FALSE;
}
