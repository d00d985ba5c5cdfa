/*
 * Builds an icon's disabled and shadow images from its normal and hot images. Each method works on
 * a temporary handle. Bitmap images are turned into premultiplied 32-bit pixels, which the methods
 * rewrite in parallel ranges. Icons are edited pixel by pixel through GDI on their colour and mask
 * bitmaps, and a new icon is built from the result. The finished temporary is then assigned into
 * the icon's slot. AlphaPixels must run before any pixel write on the bitmap path, and RebuildIcon
 * owns every bitmap that GetIconInfo hands out.
 */
#include <windows.h>

#include <cmath>

#include "toolkit/base/color_manager.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/parallel_pixels.h"

namespace
{
// The pixels of the temporary's alpha bitmap, premultiplying a bitmap that has none yet.
BYTE* AlphaPixels(CQTKImageManagerImageHandle& temporary)
{
    // A handle that already has bits returns them as they are, so the caller writes into that
    // buffer directly.
    if (temporary.m_pBits)
        return temporary.m_pBits;
    if (!temporary.m_hBitmap)
        return nullptr;
    BYTE* bits = nullptr;
    // The conversion yields a new bitmap and its bits. If either is missing, any bitmap it made is
    // deleted, and null tells the caller to leave the pixels alone.
    HBITMAP copy = CQTKImageManager::PreMultiplyAlphaBitmap(temporary.m_hBitmap, nullptr, &bits);
    if (!copy || !bits)
    {
        if (copy)
            ::DeleteObject(copy);
        return nullptr;
    }
    // Clear resets the handle, so the size is read first and written back afterwards. The new
    // bitmap is marked as owned by the temporary.
    const SIZE size = temporary.GetSize();
    temporary.Clear();
    temporary.m_hBitmap = copy;
    temporary.m_pBits = bits;
    temporary.m_bOwns = TRUE;
    temporary.m_szImage = size;
    return bits;
}

// Runs f(colourDC, maskDC, width, height) over the icon's bitmaps and replaces the temporary's
// icon by one built from the changed bitmaps.
template <class F>
void RebuildIcon(CQTKImageManagerImageHandle& temporary, F f)
{
    ICONINFO info = {};
    // GetIconInfo returns its own copies of the colour and mask bitmaps. Both are deleted at the
    // end on every path, including for a monochrome icon, which has no colour bitmap and is not
    // rebuilt.
    if (!temporary.m_hIcon || !::GetIconInfo(temporary.m_hIcon, &info))
        return;
    if (info.hbmColor && info.hbmMask)
    {
        BITMAP bm = {};
        ::GetObjectW(info.hbmColor, sizeof(bm), &bm);
        // Both bitmaps are selected into screen-compatible memory DCs so that f can use GetPixel
        // and SetPixel on them. They are deselected again before the icon is built from them.
        HDC colourDC = ::CreateCompatibleDC(nullptr);
        HDC maskDC = ::CreateCompatibleDC(nullptr);
        HGDIOBJ oldColour = ::SelectObject(colourDC, info.hbmColor);
        HGDIOBJ oldMask = ::SelectObject(maskDC, info.hbmMask);
        f(colourDC, maskDC, bm.bmWidth, bm.bmHeight);
        ::SelectObject(colourDC, oldColour);
        ::SelectObject(maskDC, oldMask);
        ::DeleteDC(colourDC);
        ::DeleteDC(maskDC);
        // CreateIconIndirect copies the bitmaps into the new icon, which is why the copies are
        // still deleted below. If creation fails, the temporary keeps its original icon.
        HICON icon = ::CreateIconIndirect(&info);
        if (icon)
        {
            const SIZE size = temporary.GetSize();
            temporary.Clear();
            temporary.m_hIcon = icon;
            temporary.m_bOwns = TRUE;
            temporary.m_szImage = size;
        }
    }
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
}

// Truncates toward zero, so 127.9 becomes 127. Callers pass values in 0..255: a square root of a
// luminance in [0,1] times 255, or a blend of two channel bytes.
BYTE Channel(double v)
{
    return static_cast<BYTE>(static_cast<int>(v));
}
} // namespace

void CQTKImageManagerIcon::CreateDisabledIcon(COLORREF light, COLORREF dark)
{
    // The automatic disabled image is made only once. An existing one is kept, even one that an
    // earlier call left unchanged.
    if (!m_images[ImageDisabledAuto].IsEmpty())
        return;
    // Passing COLORREF(-1) for either colour selects a grey ramp. Passing two real colours blends
    // from dark to light by each pixel's luminance.
    const bool tinted = light != COLORREF(-1) && dark != COLORREF(-1);
    CQTKImageManagerImageHandle temporary;
    temporary.Assign(m_images[ImageNormal]);
    // Plain bitmaps also take the pixel path, because AlphaPixels converts them to premultiplied
    // 32-bit bits first.
    if (temporary.IsAlpha() || temporary.m_hBitmap)
    {
        BYTE* bits = AlphaPixels(temporary);
        if (bits)
        {
            const SIZE size = temporary.GetSize();
            // Pixels are 4 bytes in blue, green, red, alpha order. The lambda touches only the
            // indices in the range [first, last) that it is given.
            const int count = size.cx * size.cy;
            QTKImagesParallelFor(count, 1, [&](int first, int last) {
                for (int i = first; i < last; ++i)
                {
                    BYTE* p = bits + static_cast<size_t>(i) * 4;
                    const unsigned a = p[3];
                    // Fully transparent pixels have no colour to convert, and skipping them also
                    // avoids dividing by a zero alpha.
                    if (a == 0)
                        continue;
                    // Undoes the premultiplication. For example, with a=128 a stored red of 64
                    // becomes 64*255/128 = 127.
                    const unsigned r = p[2] * 255u / a, g = p[1] * 255u / a, b = p[0] * 255u / a;
                    // Luminance with the 0.299/0.587/0.114 weights, in [0,1]. Pure red (255,0,0)
                    // gives 0.299.
                    const double l = (g * 0.587 + b * 0.114 + r * 0.299) / 255.0;
                    int nb, ng, nr;
                    if (!tinted)
                    {
                        // The square root lifts dark tones: l=0.25 becomes 0.5, which gives 127.
                        nb = ng = nr = static_cast<int>(std::pow(l, 0.5) * 255.0);
                    }
                    else
                    {
                        // Linear blend from dark at l=0 to light at l=1. With light 255 and dark
                        // 128, l=0.5 gives 191.
                        nb = static_cast<int>(GetBValue(light) * l + GetBValue(dark) * (1 - l));
                        ng = static_cast<int>(GetGValue(light) * l + GetGValue(dark) * (1 - l));
                        nr = static_cast<int>(GetRValue(light) * l + GetRValue(dark) * (1 - l));
                    }
                    // Premultiplies again by the pixel's alpha: 127 at a=128 is stored as
                    // 127*128/255 = 63.
                    p[0] = static_cast<BYTE>(static_cast<BYTE>(nb) * a / 255);
                    p[1] = static_cast<BYTE>(static_cast<BYTE>(ng) * a / 255);
                    p[2] = static_cast<BYTE>(static_cast<BYTE>(nr) * a / 255);
                }
            });
        }
    }
    else if (temporary.m_hIcon)
    {
        // On the icon path only pixels whose mask is black (the opaque ones) are recoloured, with
        // the same formulas as the bitmap path. Pixels with a set mask keep their colour.
        RebuildIcon(temporary, [&](HDC colourDC, HDC maskDC, int width, int height) {
            for (int x = 0; x < width; ++x)
                for (int y = 0; y < height; ++y)
                {
                    if (::GetPixel(maskDC, x, y) != RGB(0, 0, 0))
                        continue;
                    const COLORREF c = ::GetPixel(colourDC, x, y);
                    const double l = (GetRValue(c) * 0.299 + GetGValue(c) * 0.587 + GetBValue(c) * 0.114) / 255.0;
                    COLORREF out;
                    if (!tinted)
                    {
                        const BYTE v = Channel(std::pow(l, 0.5) * 255.0);
                        out = RGB(v, v, v);
                    }
                    else
                    {
                        out = RGB(Channel(GetRValue(dark) * (1 - l) + GetRValue(light) * l),
                                  Channel(GetGValue(dark) * (1 - l) + GetGValue(light) * l),
                                  Channel(GetBValue(dark) * (1 - l) + GetBValue(light) * l));
                    }
                    ::SetPixel(colourDC, x, y, out);
                }
        });
    }
    // An empty normal image leaves this slot empty, so a later call tries again. An image that
    // could not be converted is stored unchanged.
    m_images[ImageDisabledAuto].Assign(temporary);
}

void CQTKImageManagerIcon::CreateShadowIcon()
{
    // The shadow colour is palette entry 31 scaled to three quarters. For example, (200,100,40)
    // becomes (150,75,30).
    const COLORREF base = GetIndexedColor(31);
    const BYTE sr = static_cast<BYTE>(GetRValue(base) * 0.75), sg = static_cast<BYTE>(GetGValue(base) * 0.75),
               sb = static_cast<BYTE>(GetBValue(base) * 0.75);
    CQTKImageManagerImageHandle temporary;
    // The shadow starts from the hot image, so it has that image's shape.
    temporary.Assign(*GetHotImage());
    if (temporary.IsAlpha() || temporary.m_hBitmap)
    {
        BYTE* bits = AlphaPixels(temporary);
        if (bits)
        {
            const SIZE size = temporary.GetSize();
            QTKImagesParallelFor(size.cx * size.cy, 1, [&](int first, int last) {
                for (int i = first; i < last; ++i)
                {
                    BYTE* p = bits + static_cast<size_t>(i) * 4;
                    const unsigned a = p[3];
                    // Every pixel gets the one shadow colour, premultiplied by its own alpha, so
                    // the outline and softness are kept. Alpha 0 gives 0 with no special case.
                    p[0] = static_cast<BYTE>(sb * a / 255);
                    p[1] = static_cast<BYTE>(sg * a / 255);
                    p[2] = static_cast<BYTE>(sr * a / 255);
                }
            });
        }
    }
    else if (temporary.m_hIcon)
    {
        // Icon pixels that are opaque in the mask are painted with the flat shadow colour.
        RebuildIcon(temporary, [&](HDC colourDC, HDC maskDC, int width, int height) {
            for (int x = 0; x < width; ++x)
                for (int y = 0; y < height; ++y)
                    if (::GetPixel(maskDC, x, y) == RGB(0, 0, 0))
                        ::SetPixel(colourDC, x, y, RGB(sr, sg, sb));
        });
    }
    // Unlike the disabled image, the shadow is regenerated and overwritten on every call.
    m_images[ImageShadow].Assign(temporary);
}
