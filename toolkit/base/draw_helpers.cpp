/*
 * Paints gradients, frames, lines, triangles and text on raw device contexts, converts colours
 * between RGB and a packed hue/saturation/luminance form, and answers font, right-to-left and
 * window questions. A two-colour gradient first goes through SplitGradient when it has a factor.
 * Clipping is then applied, and the fill tries three painters in turn: the cached strips of
 * GradientStripsInstance, then the GradientFill export that the CQTKDrawHelpers constructor bound
 * and DrawHelpersInstance exposes, and last one-pixel lines coloured with WeightedColorMix. The
 * GetLayout and SetLayout pointers are module-level state bound lazily from GDI32. Helpers that
 * select pens, brushes or fonts select the previous object back before deleting their own.
 */
#include "toolkit/base/draw_helpers.h"

#include "toolkit/base/system_loader.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/gradient_strips.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/base/singletons.h"

#include <algorithm>
#include <cwctype>
#include <vector>

// Binds GradientFill, AlphaBlend and TransparentBlt from msimg32 through the toolkit's loader.
// When the library or an export is missing, the matching pointer stays null, and
// FillGradientColors then falls back to painting line by line.
CQTKDrawHelpers::CQTKDrawHelpers()
    : m_pfnAlphaBlend(nullptr), m_pfnTransparentBlt(nullptr), m_pfnGradientFill(nullptr), m_hMsImg32(nullptr)
{
    m_hMsImg32 = QTKLoadSystemLibrary(L"msimg32.dll");
    if (m_hMsImg32)
    {
        m_pfnGradientFill = reinterpret_cast<PFNQTKGRADIENTFILL>(QTKGetProcAddress(m_hMsImg32, "GradientFill"));
        m_pfnAlphaBlend = reinterpret_cast<PFNQTKALPHABLEND>(QTKGetProcAddress(m_hMsImg32, "AlphaBlend"));
        m_pfnTransparentBlt =
            reinterpret_cast<PFNQTKTRANSPARENTBLT>(QTKGetProcAddress(m_hMsImg32, "TransparentBlt"));
    }
}

CQTKDrawHelpers::~CQTKDrawHelpers()
{
    // The library stays loaded until the process ends: painting code may still hold the pointers.
}

// Fills with ExtTextOutW in opaque mode using the background colour, then restores that colour.
// Negative cx or cy are normalised first, so x=10, cx=-1 fills the column from 9 to 10;
// FillRectWithBorder relies on this for its right and bottom edges.
void FillSolidRectHdc(HDC hdc, int x, int y, int cx, int cy, COLORREF color)
{
    COLORREF old = ::SetBkColor(hdc, color);
    RECT rc = {std::min(x, x + cx), std::min(y, y + cy), std::max(x, x + cx), std::max(y, y + cy)};
    ::ExtTextOutW(hdc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    ::SetBkColor(hdc, old);
}

// Mixes each channel with w as the weight of a and 1-w as the weight of b, truncating toward zero
// and clamping to 0..255. Channel i is byte i of the COLORREF, so i=0 is red. Example:
// a=RGB(255,0,0), b=RGB(0,0,255), w=0.25 gives red 63.75 -> 63 and blue 191.25 -> 191.
COLORREF WeightedColorMix(COLORREF a, COLORREF b, double w)
{
    int ch[3];
    for (int i = 0; i < 3; ++i)
    {
        double ca = (a >> (8 * i)) & 0xFF, cb = (b >> (8 * i)) & 0xFF;
        int v = static_cast<int>(cb * (1.0 - w) + ca * w);
        ch[i] = std::min(std::max(v, 0), 255);
    }
    return RGB(ch[0], ch[1], ch[2]);
}

// Tries four ways in order and stops at the first that applies: a solid fill of start for a
// low-colour DC or equal colours, the shared gradient strips, the msimg32 GradientFill, and
// finally one-pixel lines. A null DC or a null or empty rectangle paints nothing.
void CQTKDrawHelpers::FillGradientColors(HDC hdc, const RECT* rect, COLORREF start, COLORREF end, BOOL horizontal)
{
    if (!hdc || !rect || ::IsRectEmpty(rect))
        return;
    const RECT& rc = *rect;
    if (CQTKColorManager::IsLowColor(hdc) || start == end)
    {
        FillSolidRectHdc(hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, start);
        return;
    }
    if (GradientStripsInstance()->Fill(hdc, rc, start, end, horizontal, nullptr))
        return;
    // The method is static, so the bound pointer is read from the process-wide instance.
    CQTKDrawHelpers* self = DrawHelpersInstance();
    if (self->m_pfnGradientFill)
    {
        TRIVERTEX v[2];
        v[0].x = rc.left;
        v[0].y = rc.top;
        // TRIVERTEX channels are 16-bit, so each 8-bit channel is moved to the high byte; 255
        // becomes 0xFF00.
        v[0].Red = static_cast<COLOR16>(GetRValue(start) << 8);
        v[0].Green = static_cast<COLOR16>(GetGValue(start) << 8);
        v[0].Blue = static_cast<COLOR16>(GetBValue(start) << 8);
        v[0].Alpha = 0;
        v[1].x = rc.right;
        v[1].y = rc.bottom;
        v[1].Red = static_cast<COLOR16>(GetRValue(end) << 8);
        v[1].Green = static_cast<COLOR16>(GetGValue(end) << 8);
        v[1].Blue = static_cast<COLOR16>(GetBValue(end) << 8);
        v[1].Alpha = 0;
        GRADIENT_RECT mesh = {0, 1};
        // GRADIENT_FILL_RECT_H varies the colour from left to right and _V from top to bottom; the
        // mesh {0,1} uses the two vertices as opposite corners.
        self->m_pfnGradientFill(hdc, v, 2, &mesh, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
        return;
    }
    const int W = std::max(1, static_cast<int>(rc.right - rc.left));
    const int H = std::max(1, static_cast<int>(rc.bottom - rc.top));
    // The fallback paints only what the clip box lets through. An empty clip box is treated as no
    // limit, and a rectangle lying wholly outside the clip box paints nothing.
    RECT area = rc, clipBox = {};
    ::GetClipBox(hdc, &clipBox);
    if (!::IsRectEmpty(&clipBox))
    {
        if (!::IntersectRect(&area, &clipBox, &rc))
            return;
    }
    if (horizontal)
    {
        // Weights are measured from the full rectangle, not the clipped area, so each column keeps
        // the colour it would have without clipping. With W=4 the columns get start weights 1,
        // 0.75, 0.5 and 0.25, so the last column stops one step short of end.
        for (int x = area.left; x < area.right; ++x)
            FillSolidRectHdc(hdc, x, area.top, 1, area.bottom - area.top,
                             WeightedColorMix(start, end, 1.0 - double(x - rc.left) / W));
    }
    else
    {
        for (int y = area.top; y < area.bottom; ++y)
            FillSolidRectHdc(hdc, area.left, y, area.right - area.left, 1,
                             WeightedColorMix(start, end, 1.0 - double(y - rc.top) / H));
    }
}

// Paints only the part of a start-to-end gradient that lies inside clip. A null clip paints the
// whole rectangle.
void CQTKDrawHelpers::FillGradientClipped(HDC hdc, const RECT* rect, COLORREF start, COLORREF end,
                                          BOOL horizontal, const RECT* clip)
{
    if (!rect)
        return;
    if (!clip)
    {
        FillGradientColors(hdc, rect, start, end, horizontal);
        return;
    }
    // A kept strip paints the visible part with the colours of the whole gradient.
    if (start != end && !CQTKColorManager::IsLowColor(hdc) &&
        GradientStripsInstance()->Fill(hdc, *rect, start, end, horizontal, clip))
        return;
    // lo, hi, acrossLo and acrossHi are references into rc, so the trims below change the
    // rectangle that is finally painted. Across the axis the rectangle is simply narrowed to the
    // clip; an empty result is dropped by FillGradientColors.
    RECT rc = *rect;
    // Along the gradient's axis: lo/hi of the rectangle and of the clip.
    LONG& lo = horizontal ? rc.left : rc.top;
    LONG& hi = horizontal ? rc.right : rc.bottom;
    LONG& acrossLo = horizontal ? rc.top : rc.left;
    LONG& acrossHi = horizontal ? rc.bottom : rc.right;
    const LONG clipLo = horizontal ? clip->left : clip->top;
    const LONG clipHi = horizontal ? clip->right : clip->bottom;
    acrossLo = std::max(acrossLo, horizontal ? clip->top : clip->left);
    acrossHi = std::min(acrossHi, horizontal ? clip->bottom : clip->right);
    // A clip wholly before or after the rectangle along the axis paints nothing; a clip that only
    // touches an edge goes on.
    if (clipHi < lo || hi < clipLo)
        return;
    // Both cut colours are measured against the full length, so the visible part keeps the
    // colours it would have had in the unclipped gradient.
    const float length = static_cast<float>(hi - lo);
    // start is overwritten by the first cut, so the second cut needs the original colour.
    const COLORREF originalStart = start;
    if (length > 0)
    {
        // Example: rectangle 0..100 with clip 25..75 makes start the mix with start weight 75/100
        // and end the mix with weight 25/100. These are the weights FillGradientColors gives
        // pixels 25 and 75 of the full gradient. A zero length skips both cuts.
        if (lo < clipLo)
        {
            start = WeightedColorMix(originalStart, end, static_cast<float>(hi - clipLo) / length);
            lo = clipLo;
        }
        if (clipHi < hi)
        {
            end = WeightedColorMix(originalStart, end, static_cast<float>(hi - clipHi) / length);
            hi = clipHi;
        }
    }
    FillGradientColors(hdc, &rc, start, end, horizontal);
}

namespace
{
struct GradientPart
{
    RECT rc;
    COLORREF start;
    COLORREF end;
};

// A gradient whose factor is not one half runs through its middle colour in two halves.
int SplitGradient(const RECT& rect, const CQTKPaintManagerColorGradient& gradient, BOOL horizontal,
                  GradientPart parts[2])
{
    // Only a factor exactly equal to 0.5f gives a single light-to-dark part. Otherwise the middle
    // colour is WeightedColorMix with the factor as the weight of the light colour, so f=0.75 puts
    // a colour three-quarters light at the split.
    const COLORREF c1 = gradient.clrLight.GetEffective();
    const COLORREF c2 = gradient.clrDark.GetEffective();
    const float f = gradient.m_fGradientFactor;
    if (f == 0.5f)
    {
        parts[0] = GradientPart{rect, c1, c2};
        return 1;
    }
    const COLORREF middle = WeightedColorMix(c1, c2, f);
    RECT first = rect, second = rect;
    if (horizontal)
    {
        // The second part gets half the length rounded down, so for a width of 5 the first part is
        // 3 pixels and the second 2. The parts meet at first.right without overlapping.
        first.right = rect.right - (rect.right - rect.left) / 2;
        second.left = first.right;
    }
    else
    {
        first.bottom = rect.bottom - (rect.bottom - rect.top) / 2;
        second.top = first.bottom;
    }
    parts[0] = GradientPart{first, c1, middle};
    parts[1] = GradientPart{second, middle, c2};
    return 2;
}
} // namespace

// Each part from SplitGradient is clipped with the same clip, so a clip across the split line
// paints both halves. A null rectangle paints nothing.
void CQTKDrawHelpers::FillGradient(HDC hdc, const RECT* rect, const CQTKPaintManagerColorGradient& gradient,
                                   BOOL horizontal, const RECT* clip)
{
    if (!rect)
        return;
    GradientPart parts[2];
    const int count = SplitGradient(*rect, gradient, horizontal, parts);
    for (int i = 0; i < count; ++i)
        FillGradientClipped(hdc, &parts[i].rc, parts[i].start, parts[i].end, horizontal, clip);
}

// Paints the gradient only inside the given areas. Returns FALSE without painting for a null DC, a
// null or empty rectangle or a low-colour DC. A FALSE from the strips' FillAreas is passed on at
// once, and it can come after the first half has already been painted.
BOOL FillGradientAreas(HDC hdc, const RECT* rect, const CQTKPaintManagerColorGradient& gradient, BOOL horizontal,
                       const RECT* areas, int count)
{
    if (!hdc || !rect || ::IsRectEmpty(rect) || CQTKColorManager::IsLowColor(hdc))
        return FALSE;
    GradientPart parts[2];
    const int halves = SplitGradient(*rect, gradient, horizontal, parts);
    for (int i = 0; i < halves; ++i)
    {
        const GradientPart& part = parts[i];
        if (part.start != part.end)
        {
            if (!GradientStripsInstance()->FillAreas(hdc, part.rc, part.start, part.end, horizontal, areas, count))
                return FALSE;
            continue;
        }
        // A part of one colour needs no strips: each area is intersected with the part and filled
        // solid, and areas that miss the part are skipped.
        for (int a = 0; a < count; ++a)
        {
            RECT area;
            if (::IntersectRect(&area, &part.rc, &areas[a]))
                FillSolidRectHdc(hdc, area.left, area.top, area.right - area.left, area.bottom - area.top, part.start);
        }
    }
    return TRUE;
}

// Works on 0..255 scales and packs hue, saturation and luminance into bytes 0, 1 and 2, rescaled
// to 0..239, 0..240 and 0..240. Greys get hue 255, which rescales to 239, and saturation 0.
// Example: RGB(255,0,0) gives mx=255, mn=0, L=128, d=255, sat=65280/257=254 and hue=0, so h=0,
// s=239 and l=120.
DWORD ColorToHueSatLum(COLORREF color)
{
    const int R = GetRValue(color), G = GetGValue(color), B = GetBValue(color);
    const int mx = std::max({R, G, B}), mn = std::min({R, G, B});
    const int L = (mx + mn + 1) / 2;
    int hue, sat;
    if (mx == mn)
    {
        hue = 255;
        sat = 0;
    }
    else
    {
        const int d = mx - mn;
        // Saturation divides by mx+mn below mid luminance and by 512-(mx+mn) above it.
        sat = L < 127 ? (d * 256 + 256) / (mx + mn) : d * 256 / (512 - (mx + mn));
        // Each of the three sectors spans 512 before the division by 6, so the offsets 512 and
        // 1024 map to about 85 and 170 and a full circle is 256. A negative hue from the red
        // sector wraps by adding 256.
        if (R == mx)
            hue = (G - B) * 256 / d;
        else if (G == mx)
            hue = (B - R) * 256 / d + 512;
        else
            hue = (R - G) * 256 / d + 1024;
        hue /= 6;
        if (hue < 0)
            hue += 256;
    }
    const DWORD h = static_cast<DWORD>(std::min(hue * 239 / 255, 239));
    const DWORD s = static_cast<DWORD>(std::min(sat * 240 / 255, 240));
    const DWORD l = static_cast<DWORD>(std::min(L * 240 / 255, 240));
    return h | (s << 8) | (l << 16);
}

// Reverses ColorToHueSatLum. The bytes are scaled back to 0..255, and m1 and m2 are the HSL bounds
// kept multiplied by 255 so the arithmetic stays in integers. Channels are sampled at hue+85, hue
// and hue-85, a third of the circle apart. The round trip loses precision: h=0, s=239, l=120 gives
// RGB(253,0,0).
COLORREF HueSatLumToColor(DWORD hsl)
{
    const int h = static_cast<int>(hsl & 0xFF) * 255 / 240;
    const int s = static_cast<int>((hsl >> 8) & 0xFF) * 255 / 240;
    const int l = static_cast<int>((hsl >> 16) & 0xFF) * 255 / 240;
    // Zero saturation is grey: every channel equals the luminance.
    if (s == 0)
    {
        const int v = std::min(l, 255);
        return RGB(v, v, v);
    }
    const int m2 = l <= 127 ? l * (255 + s) : (l + s - l * s / 255) * 255;
    const int m1 = l * 510 - m2;
    auto channel = [m1, m2](int x) {
        // Wraps the sample into 0..255. It then picks the rising, flat-high, falling or flat-low
        // piece of the hue curve by comparing x with 255/6, 255/2 and 170.
        if (x < 0)
            x += 255;
        else if (x > 255)
            x -= 255;
        int v;
        if (6 * x < 255)
            v = (m1 + ((m2 - m1) / 255) * x * 6) / 255;
        else if (2 * x < 255)
            v = m2 / 255;
        else if (3 * x < 510)
            v = (m1 + ((m2 - m1) / 255) * (170 - x) * 6) / 255;
        else
            v = m1 / 255;
        return std::min(std::max(v, 0), 255);
    };
    return RGB(channel(h + 85), channel(h), channel(h - 85));
}

// Excludes a square from each of the top two corners, and from the bottom two unless topOnly is
// set, so a later fill leaves those corners unpainted. The square's sides are the process-wide
// scaler's horizontal and vertical lengths for one 96-dpi pixel. Right and bottom are exclusive
// edges, so the squares end at them. A null DC does nothing.
void ExcludeRectCorners(HDC hdc, int left, int top, int right, int bottom, BOOL topOnly)
{
    if (!hdc)
        return;
    DpiScaler* scaler = DpiScalerInstance();
    const int px = scaler->ScaleHorizontal(1, 96);
    const int py = scaler->ScaleVertical(1, 96);
    ::ExcludeClipRect(hdc, left, top, left + px, top + py);
    ::ExcludeClipRect(hdc, right - px, top, right, top + py);
    if (!topOnly)
    {
        ::ExcludeClipRect(hdc, left, bottom - py, left + px, bottom);
        ::ExcludeClipRect(hdc, right - px, bottom - py, right, bottom);
    }
}

// Draws with a one-pixel solid pen; LineTo leaves out the end point. The old pen is selected back
// before the new one is deleted, because a pen still selected into a DC must not be deleted.
// Returns 0 only for a null DC.
int DrawColoredLine(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color)
{
    if (!hdc)
        return 0;
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = ::SelectObject(hdc, pen);
    ::MoveToEx(hdc, x1, y1, nullptr);
    ::LineTo(hdc, x2, y2);
    ::SelectObject(hdc, old);
    ::DeleteObject(pen);
    return 1;
}

void DrawFilledTriangle(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, COLORREF outline, COLORREF fill)
{
    if (!hdc)
        return;
    // COLORREF(-1), the default, fills the triangle in the outline colour.
    if (fill == COLORREF(-1))
        fill = outline;
    HPEN pen = ::CreatePen(PS_SOLID, 1, outline);
    HBRUSH brush = ::CreateSolidBrush(fill);
    HGDIOBJ oldPen = ::SelectObject(hdc, pen);
    HGDIOBJ oldBrush = ::SelectObject(hdc, brush);
    POINT pts[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    ::Polygon(hdc, pts, 3);
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}

// A null pDC is passed on as a null HDC, which DrawFilledTriangle ignores.
void CQTKDrawHelpers::Triangle(CDC* pDC, POINT a, POINT b, POINT c, COLORREF outline, COLORREF fill)
{
    DrawFilledTriangle(pDC ? pDC->GetSafeHdc() : nullptr, a.x, a.y, b.x, b.y, c.x, c.y, outline, fill);
}

// Relies on FillSolidRectHdc accepting negative sizes: the right edge is cx=-1 at rect.right and
// the bottom edge is cy=-1 at rect.bottom, so both land on the last pixel inside. For rect
// 0,0,10,10 the frame covers row 0, column 0, column 9 and row 9, and the fill covers 1..9 on both
// axes.
void FillRectWithBorder(HDC hdc, const RECT& rect, COLORREF border, COLORREF fill)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // A one-pixel frame in the border colour on all four sides.
    FillSolidRectHdc(hdc, rect.left, rect.top, w - 1, 1, border);
    FillSolidRectHdc(hdc, rect.left, rect.top, 1, h - 1, border);
    FillSolidRectHdc(hdc, rect.right, rect.top, -1, h, border);
    FillSolidRectHdc(hdc, rect.left, rect.bottom, w, -1, border);
    FillSolidRectHdc(hdc, rect.left + 1, rect.top + 1, w - 2, h - 2, fill);
}

// Draws a temporary icon copy of the image, stretched to the rectangle, and then destroys the
// copy. Returns FALSE when the index gives no icon, otherwise the DrawIconEx result.
BOOL DrawImageListIcon(HDC hdc, int left, int top, int right, int bottom, HIMAGELIST list, int index)
{
    HICON icon = ::ImageList_GetIcon(list, index, ILD_NORMAL);
    if (!icon)
        return FALSE;
    BOOL result = ::DrawIconEx(hdc, left, top, icon, right - left, bottom - top, 0, nullptr, DI_NORMAL);
    ::DestroyIcon(icon);
    return result;
}

// Makes an icon whose transparent colour is the bitmap's top-left pixel. The bitmap is selected
// into a memory DC only to read that pixel, and is deselected before the image list takes it. If
// no memory DC can be made, the mask colour stays COLORREF(-1). Returns null for a null or
// zero-sized bitmap or a failed list; the returned icon belongs to the caller and outlives the
// destroyed list.
HICON MakeIconFromBitmap(HBITMAP bitmap)
{
    if (!bitmap)
        return nullptr;
    COLORREF mask = COLORREF(-1);
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (mem)
    {
        HGDIOBJ old = ::SelectObject(mem, bitmap);
        mask = ::GetPixel(mem, 0, 0);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    BITMAP bm = {};
    if (!::GetObjectW(bitmap, sizeof(bm), &bm) || bm.bmWidth == 0 || bm.bmHeight == 0)
        return nullptr;
    HIMAGELIST list = ::ImageList_Create(bm.bmWidth, bm.bmHeight, ILC_COLOR24 | ILC_MASK, 0, 1);
    if (!list)
        return nullptr;
    ::ImageList_AddMasked(list, bitmap, mask);
    HICON icon = ::ImageList_GetIcon(list, 0, ILD_NORMAL);
    ::ImageList_Destroy(list);
    return icon;
}

namespace
{
SIZE MeasureText(HDC hdc, const wchar_t* text, int length)
{
    SIZE sz = {0, 0};
    ::GetTextExtentPoint32W(hdc, text, length, &sz);
    return sz;
}

// A negative length means the text runs to its terminator; null text counts as length 0.
int TextLength(const wchar_t* text, int length)
{
    if (!text)
        return 0;
    return length < 0 ? static_cast<int>(wcslen(text)) : length;
}
} // namespace

// Returns the cell height at which the text most nearly fills rect, or 0. The rectangle is first
// trimmed so its width and height have the same parity. Example: for 0,0,11,20 the width is odd,
// so right drops to 10, and because width < height left and bottom move in too, giving 9 by 19.
int FitFontHeight(HDC hdc, const wchar_t* text, int length, const RECT& rect, HFONT font)
{
    if (!hdc || !font)
        return 0;
    length = TextLength(text, length);
    LONG L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    int W = R - L, H = B - T;
    if ((W & 1) && !(H & 1))
    {
        R -= 1;
        if (W < H)
        {
            L += 1;
            B -= 1;
        }
    }
    else if (!(W & 1) && (H & 1))
    {
        B -= 1;
        if (H < W)
        {
            T += 1;
            R -= 1;
        }
    }
    W = R - L;
    H = B - T;
    if (W < 1 || H < 1)
        return 0;
    LOGFONTW lf = {};
    if (!::GetObjectW(font, sizeof(lf), &lf))
        return 0;
    HGDIOBJ original = ::SelectObject(hdc, font);
    SIZE sz = MeasureText(hdc, text, length);
    // When the text is at least as wide as it is tall, the first guess scales its height by the
    // rectangle width over the text width; otherwise it takes the full height. Example: text of 80
    // by 16 pixels in the base font with W=40 gives h=16*40/80=8. Empty or null text measures 0 by
    // 0 and returns 0 at once.
    int h = sz.cx >= sz.cy ? (sz.cx > 0 ? ::MulDiv(sz.cy, W, sz.cx) : 0) : H;
    int direction = 0, result = 0;
    // Steps the height one pixel at a time, and the first trial fixes the direction. Going down
    // stops at the first height that no longer overflows. Going up stops at the first height that
    // is not strictly smaller in both directions, and returns the height below it. A trial that is
    // neither smaller nor larger is returned as it is. Reaching 0 or failing to create a font
    // returns 0.
    while (result == 0 && h > 0)
    {
        // A positive lfHeight asks GDI for a font by cell height rather than character height.
        lf.lfHeight = h;
        HFONT trial = ::CreateFontIndirectW(&lf);
        if (!trial)
            break;
        HGDIOBJ prev = ::SelectObject(hdc, trial);
        SIZE t = MeasureText(hdc, text, length);
        ::SelectObject(hdc, prev);
        ::DeleteObject(trial);
        const bool smaller = t.cx < W && t.cy < H;
        const bool larger = t.cx > W || t.cy > H;
        if (direction == 0)
        {
            if (smaller)
            {
                h += 1;
                direction = 1;
            }
            else if (larger)
            {
                h -= 1;
                direction = -1;
            }
            else
                result = h;
        }
        else if (direction == -1)
        {
            if (larger)
                h -= 1;
            else
                result = h;
        }
        else
        {
            if (smaller)
                h += 1;
            else
            {
                h -= 1;
                result = h;
            }
        }
    }
    ::SelectObject(hdc, original);
    return result;
}

// Draws with DrawTextW and afterwards restores the DC's text colour, background mode, background
// colour and font. COLORREF(-1) leaves the text colour as it is; as the background it means
// transparent mode, while any other background colour is painted opaque. A null font keeps the
// DC's current one, and null text draws an empty string. Returns the DrawTextW result, or 0 for a
// null DC or rectangle.
int DrawTextInFont(HDC hdc, HFONT font, const wchar_t* text, int length, RECT* rect, UINT format,
                   COLORREF textColor, COLORREF backColor)
{
    if (!hdc || !rect)
        return 0;
    const COLORREF oldText = ::GetTextColor(hdc);
    const int oldMode = ::GetBkMode(hdc);
    COLORREF oldBack = 0;
    if (backColor != COLORREF(-1))
        oldBack = ::GetBkColor(hdc);
    if (textColor != COLORREF(-1))
        ::SetTextColor(hdc, textColor);
    if (backColor != COLORREF(-1))
    {
        ::SetBkColor(hdc, backColor);
        ::SetBkMode(hdc, OPAQUE);
    }
    else
        ::SetBkMode(hdc, TRANSPARENT);
    HGDIOBJ oldFont = font ? ::SelectObject(hdc, font) : nullptr;
    int result = ::DrawTextW(hdc, text ? text : L"", length, rect, format);
    if (oldFont)
        ::SelectObject(hdc, oldFont);
    if (backColor != COLORREF(-1))
        ::SetBkColor(hdc, oldBack);
    ::SetBkMode(hdc, oldMode);
    ::SetTextColor(hdc, oldText);
    return result;
}

namespace
{
// Makes a font from tenths of a point. The negative height is a character height in pixels,
// -MulDiv(tenths, dpiY, 720). Example: 80 at 96 dpi gives 10.67, which MulDiv rounds to 11, so
// lfHeight=-11. The zeroed LOGFONT keeps the face name terminated when the copy stops at
// LF_FACESIZE-1, and a null face leaves it empty.
HFONT CreatePointFontOf(HDC hdc, const wchar_t* face, int tenthsOfPoint)
{
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = -::MulDiv(tenthsOfPoint, ::GetDeviceCaps(hdc, LOGPIXELSY), 720);
    if (face)
        wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return ::CreateFontIndirectW(&lf);
}
} // namespace

// pointSize is in tenths of a point. A non-zero size draws with the caller's format. Zero fits the
// text to the rectangle by measuring with an 8-point font of the face, and then always draws it
// centred on a single line, ignoring format. Returns 0 for a null DC or rectangle, or when a font
// cannot be made.
int DrawTextWithFace(HDC hdc, const wchar_t* face, int pointSize, const wchar_t* text, int length, RECT* rect,
                     UINT format, COLORREF textColor, COLORREF backColor)
{
    if (!hdc || !rect)
        return 0;
    length = TextLength(text, length);
    if (pointSize != 0)
    {
        HFONT font = CreatePointFontOf(hdc, face, pointSize);
        if (!font)
            return 0;
        int r = DrawTextInFont(hdc, font, text, length, rect, format, textColor, backColor);
        ::DeleteObject(font);
        return r;
    }
    HFONT base = CreatePointFontOf(hdc, face, 80);
    if (!base)
        return 0;
    int h = FitFontHeight(hdc, text, length, *rect, base);
    // The base font's LOGFONT is read before that font is deleted. A fitted height of 0 is passed
    // on as lfHeight 0, which lets GDI choose its default height.
    LOGFONTW lf = {};
    ::GetObjectW(base, sizeof(lf), &lf);
    ::DeleteObject(base);
    lf.lfHeight = h;
    HFONT fitted = ::CreateFontIndirectW(&lf);
    if (!fitted)
        return 0;
    int r = DrawTextInFont(hdc, fitted, text, length, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE, textColor,
                           backColor);
    ::DeleteObject(fitted);
    return r;
}

namespace
{
struct FamilySearch
{
    const wchar_t* face;
    bool found;
};

// Returning 0 stops the enumeration at the first face that matches, ignoring case.
int CALLBACK FamilyProc(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM param)
{
    auto* search = reinterpret_cast<FamilySearch*>(param);
    if (_wcsicmp(lf->lfFaceName, search->face) == 0)
    {
        search->found = true;
        return 0;
    }
    return 1;
}
} // namespace

// Enumerates the screen's font families over every character set and reports whether one of them
// has the given face name. A null or empty name, or a missing screen DC, gives FALSE.
BOOL IsFontFamilyInstalled(const wchar_t* face)
{
    if (!face || !*face)
        return FALSE;
    FamilySearch search = {face, false};
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return FALSE;
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExW(screen, &lf, FamilyProc, reinterpret_cast<LPARAM>(&search), 0);
    ::ReleaseDC(nullptr, screen);
    return search.found;
}

// Uses the stock GUI font's face when its character set is none of ANSI, DEFAULT or SYMBOL and the
// face is not the MS Shell Dlg alias. Otherwise Arial is used when it is installed, or Tahoma when
// preferTahoma is set and Tahoma is installed as well. Without Arial, the stock face is used after
// all.
void GetDefaultGuiFontFace(std::wstring& face, BOOL preferTahoma)
{
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    if (lf.lfCharSet > SYMBOL_CHARSET && _wcsicmp(lf.lfFaceName, L"MS Shell Dlg") != 0)
    {
        face = lf.lfFaceName;
        return;
    }
    if (IsFontFamilyInstalled(L"Arial"))
    {
        face = preferTahoma && IsFontFamilyInstalled(L"Tahoma") ? L"Tahoma" : L"Arial";
        return;
    }
    face = lf.lfFaceName;
}

BYTE QTKResourceFontCharSet()
{
    return ResourceManagerInstance()->GetFontCharSet();
}

// Fills lf from the system's icon-title font and then overrides three fields. It sets ClearType
// quality from XP on, the resource language's character set, and a fixed character height of 12
// pixels whatever the system font's height. Returns FALSE for a null lf or when the system call
// fails.
BOOL GetIconTitleLogFont(LOGFONTW* lf)
{
    if (!lf)
        return FALSE;
    if (!::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(LOGFONTW), lf, 0))
        return FALSE;
    if (OsVersionInstance()->IsXPOrLater())
        lf->lfQuality = CLEARTYPE_QUALITY;
    lf->lfCharSet = QTKResourceFontCharSet();
    lf->lfHeight = -12;
    return TRUE;
}

namespace
{
// GetModuleHandleW finds GDI32 only when it is already loaded; otherwise the pointers stay null.
// The pointers are module-wide and shared by every call.
typedef DWORD(WINAPI* PFN_GetLayout)(HDC);
typedef DWORD(WINAPI* PFN_SetLayout)(HDC, DWORD);

PFN_GetLayout g_pfnGetLayout = nullptr;
PFN_SetLayout g_pfnSetLayout = nullptr;
bool g_setLayoutLooked = false;

// Looks the export up again on every call for as long as it is still null. SetDCLayout, by
// contrast, looks SetLayout up once and records that it tried in g_setLayoutLooked.
PFN_GetLayout BindGetLayout()
{
    if (!g_pfnGetLayout)
    {
        HMODULE gdi = ::GetModuleHandleW(L"GDI32.DLL");
        if (gdi)
            g_pfnGetLayout = reinterpret_cast<PFN_GetLayout>(::GetProcAddress(gdi, "GetLayout"));
    }
    return g_pfnGetLayout;
}
} // namespace

// Returns 0, the left-to-right layout, for a null DC, a missing GetLayout or GDI_ERROR.
DWORD LayoutOfDC(HDC hdc)
{
    PFN_GetLayout fn = BindGetLayout();
    if (!fn || !hdc)
        return 0;
    DWORD layout = fn(hdc);
    return layout == GDI_ERROR ? 0 : layout;
}

// Only a layout exactly equal to LAYOUT_RTL counts; LAYOUT_RTL combined with another flag such as
// LAYOUT_BITMAPORIENTATIONPRESERVED gives FALSE.
BOOL IsDCLayoutRTL(HDC hdc)
{
    return hdc && LayoutOfDC(hdc) == LAYOUT_RTL;
}

// Does nothing for a null DC or when SetLayout cannot be found.
void SetDCLayout(HDC hdc, DWORD layout)
{
    if (!g_setLayoutLooked)
    {
        HMODULE gdi = ::GetModuleHandleW(L"GDI32.DLL");
        if (gdi)
            g_pfnSetLayout = reinterpret_cast<PFN_SetLayout>(::GetProcAddress(gdi, "SetLayout"));
        g_setLayoutLooked = true;
    }
    if (g_pfnSetLayout && hdc)
        g_pfnSetLayout(hdc, layout);
}

BOOL IsWindowLayoutRTL(HWND hwnd)
{
    return (::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

// TRUE when the window is mirrored or keeps its vertical scroll bar on the left.
BOOL IsRtlOrLeftScrollBar(HWND hwnd)
{
    return (::GetWindowLongW(hwnd, GWL_EXSTYLE) & (WS_EX_LAYOUTRTL | WS_EX_LEFTSCROLLBAR)) != 0;
}

// Swaps VK_LEFT and VK_RIGHT for a mirrored window; other keys, and windows that are not mirrored,
// pass through unchanged.
void MirrorArrowKey(HWND hwnd, UINT& key)
{
    if (!IsWindowLayoutRTL(hwnd))
        return;
    if (key == VK_LEFT)
        key = VK_RIGHT;
    else if (key == VK_RIGHT)
        key = VK_LEFT;
}

// Turns a screen point into an offset within the window rectangle. y is measured from the top, and
// x from the left edge, or from the right edge in a mirrored window. Example: with the window at
// 100..300, x=250 gives 150, or 50 when mirrored.
void ScreenPointToFrameOffset(HWND hwnd, POINT& pt)
{
    RECT rc = {};
    ::GetWindowRect(hwnd, &rc);
    pt.y -= rc.top;
    if (IsWindowLayoutRTL(hwnd))
        pt.x = rc.right - pt.x;
    else
        pt.x -= rc.left;
}

// Climbs GetParent to the outermost window. GetParent also returns the owner of an owned top-level
// window, so the climb follows owners as well. It then reports whether the foreground window is
// that window's last active popup, which is the window itself when it has none. A null hwnd gives
// FALSE.
BOOL IsOwnerChainActive(HWND hwnd)
{
    HWND top = hwnd;
    for (HWND next = hwnd; next; next = ::GetParent(next))
        top = next;
    if (!top)
        return FALSE;
    return ::GetForegroundWindow() == ::GetLastActivePopup(top);
}

// Pumps only paint-related messages until a pass finds none, then returns 1. A pending WM_QUIT is
// taken out and posted again so the caller's loop still sees it, and the function returns 0 at
// once. Each kind is peeked separately, so all four are drained in every pass; a null hwnd takes
// them for every window of the thread.
int FlushPaintMessages(HWND hwnd)
{
    static const UINT kinds[] = {WM_NCPAINT, WM_ERASEBKGND, WM_SYNCPAINT, WM_PAINT};
    for (;;)
    {
        MSG msg;
        if (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return 0;
        }
        bool any = false;
        for (UINT kind : kinds)
        {
            if (::PeekMessageW(&msg, hwnd, kind, kind, PM_REMOVE))
            {
                any = true;
                ::DispatchMessageW(&msg);
                // A window that does not validate itself would be handed the same paint forever.
                if (msg.hwnd && ::IsWindow(msg.hwnd))
                    ::ValidateRect(msg.hwnd, nullptr);
            }
        }
        if (!any)
            return 1;
    }
}

// Registers a class whose procedure is DefWindowProcW and whose cursor is the arrow; a null
// instance means the executable's module. When the class already exists for that instance, TRUE is
// returned and the existing style, icon and brush are kept.
BOOL RegisterToolkitWindowClass(HINSTANCE instance, const wchar_t* className, UINT style, HICON icon,
                                HBRUSH background)
{
    if (!instance)
        instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW existing = {};
    if (::GetClassInfoW(instance, className, &existing))
        return TRUE;
    WNDCLASSW wc = {};
    wc.style = style;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    return ::RegisterClassW(&wc) != 0;
}

// Reads the text through DefWindowProcW rather than sending WM_GETTEXT, which bypasses the
// window's own text handlers. The buffer has room for the terminator, and the copied count is
// clamped to 0..length in case the second call reports a different size. A zero or negative length
// leaves text empty.
void GetWindowTextDefault(HWND hwnd, std::wstring& text)
{
    text.clear();
    LRESULT length = ::DefWindowProcW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return;
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    LRESULT got = ::DefWindowProcW(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    text.assign(buffer.data(), static_cast<size_t>(std::max<LRESULT>(0, std::min<LRESULT>(got, length))));
}

// Removes each single '&' and keeps the character after it literally, so '&&' becomes '&' and a
// trailing '&' is dropped. Example: 'Save && E&xit' becomes 'Save & Exit'.
void RemoveAmpersandMarkers(std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == L'&')
        {
            if (i + 1 < text.size())
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    text.swap(out);
}

// Drops an '&' unless the next character is also '&', judging each '&' on its own. So 'a&&b' keeps
// the first and drops the second, giving 'a&b'. Likewise 'a&&&b' gives 'a&&b', where
// RemoveAmpersandMarkers would give 'a&b'. A trailing '&' is dropped.
void StripAmpersandsInPlace(wchar_t* text)
{
    if (!text)
        return;
    wchar_t* out = text;
    for (wchar_t* p = text; *p; ++p)
    {
        if (*p == L'&' && p[1] != L'&')
            continue;
        *out++ = *p;
    }
    *out = 0;
}

void RemoveAmpersandMarkersInPlace(wchar_t* text)
{
    // Item texts of owner-drawn controls may be the callback marker rather than a buffer.
    if (!text || text == LPSTR_TEXTCALLBACKW)
        return;
    StripAmpersandsInPlace(text);
}

// Divides the display mode's pixel size by the size of the screen rectangle that MonitorApi gives
// for the window. For example, 2880 mode pixels over a 1440-pixel rectangle give 2.0. Either
// output may be null. Returns FALSE when the display settings cannot be read or the rectangle is
// empty.
BOOL MonitorScaleRatio(HWND hwnd, double* ratioX, double* ratioY)
{
    MonitorApi* monitors = MonitorApiInstance();
    const RECT screen = monitors->GetScreenRectOfWindow(hwnd);
    DEVMODEW mode = {};
    mode.dmSize = 220;
    if (!monitors->GetDisplaySettingsOfWindow(hwnd, &mode))
        return FALSE;
    const int w = screen.right - screen.left, h = screen.bottom - screen.top;
    // A monitor rectangle that cannot be read would divide by zero.
    if (w <= 0 || h <= 0)
        return FALSE;
    if (ratioX)
        *ratioX = static_cast<double>(mode.dmPelsWidth) / w;
    if (ratioY)
        *ratioY = static_cast<double>(mode.dmPelsHeight) / h;
    return TRUE;
}

BOOL IsLowColorDisplay(HDC hdc)
{
    return CQTKColorManager::IsLowColor(hdc);
}

// Returns the toolkit singleton of CQTKDrawHelpers; FillGradientColors reads the bound
// GradientFill pointer through it.
CQTKDrawHelpers* DrawHelpersInstance()
{
    return QTKSingletonInstance<CQTKDrawHelpers>();
}
