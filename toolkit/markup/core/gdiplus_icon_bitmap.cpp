/*
 * Builds a 32-bit premultiplied ARGB GDI+ bitmap from an icon handle. The icon's colour and mask
 * bitmaps are read as top-down 32-bit rows through the screen DC. Each row is then converted in
 * parallel into the locked bitmap. Two scoped holders delete the icon's bitmaps and release the
 * screen DC on every return path, so each early failure return leaks nothing.
 */
#include <vector>

#include "toolkit/markup/core/gdiplus_device_context.h"
#include "toolkit/markup/core/parallel_rows.h"

using namespace Gdiplus;

namespace
{
// Rows of a bitmap as 32-bit top-down pixels, read with the screen DC.
bool ReadPixels(HDC screen, HBITMAP bitmap, int width, int height, std::vector<DWORD>& pixels)
{
    // A negative height asks GetDIBits for top-down rows, so row 0 of the vector is the image's
    // top row, which the per-row loop and the AND/XOR split both rely on.
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    // Success means every requested scan line was copied; a partial read counts as failure.
    return ::GetDIBits(screen, bitmap, 0, height, pixels.data(), &bmi, DIB_RGB_COLORS) == height;
}

// GetIconInfo creates copies of the icon's bitmaps that the caller must delete; this destructor
// does so for whichever of the two exist.
struct IconBitmaps
{
    ICONINFO info = {};
    ~IconBitmaps()
    {
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
    }
};

struct ScreenDC
{
    // GetDC(nullptr) is the whole-screen DC; it is released in the destructor only if it was
    // obtained.
    HDC dc = ::GetDC(nullptr);
    ~ScreenDC()
    {
        if (dc)
            ::ReleaseDC(nullptr, dc);
    }
};
} // namespace

GpStatus GdipCreateBitmapFromHICON_Fixed(HICON icon, GpBitmap** result)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!result)
        return InvalidParameter;
    *result = nullptr;
    // Declared before GetIconInfo fills it, so the bitmaps are freed on every return after that
    // call.
    IconBitmaps bitmaps;
    if (!icon || !gp || !::GetIconInfo(icon, &bitmaps.info))
        return InvalidParameter;
    BITMAP bm = {};
    const bool colour = bitmaps.info.hbmColor != nullptr;
    // Size and bit depth come from the colour bitmap when there is one, otherwise from the
    // monochrome mask.
    if (!::GetObjectW(colour ? bitmaps.info.hbmColor : bitmaps.info.hbmMask, sizeof bm, &bm))
        return GenericError;
    const int width = bm.bmWidth;
    // A monochrome icon's mask holds its AND and XOR halves one above the other.
    const int height = colour ? bm.bmHeight : bm.bmHeight / 2;
    if (width <= 0 || height <= 0)
        return GenericError;
    // Checked before any pixel buffer is allocated, so an oversized icon costs no memory.
    if (!MarkupBitmapSizeAllowed(width, height))
        return OutOfMemory;

    ScreenDC screen;
    std::vector<DWORD> pixels, mask;
    bool haveMask = false;
    if (colour)
    {
        if (!ReadPixels(screen.dc, bitmaps.info.hbmColor, width, height, pixels))
            return GenericError;
        // If the mask cannot be read, haveMask stays false and every pixel of a non-alpha icon
        // comes out opaque.
        haveMask = bitmaps.info.hbmMask && ReadPixels(screen.dc, bitmaps.info.hbmMask, width, height, mask);
    }
    else
    {
        // Top-down: the AND half first, the XOR (colour) half below it.
        std::vector<DWORD> both;
        if (!ReadPixels(screen.dc, bitmaps.info.hbmMask, width, height * 2, both))
            return GenericError;
        // Example: 16x16 icon, both holds 16x32 pixels; the first 256 are the AND mask, the
        // remaining 256 the colour.
        mask.assign(both.begin(), both.begin() + static_cast<size_t>(width) * height);
        pixels.assign(both.begin() + static_cast<size_t>(width) * height, both.end());
        haveMask = true;
    }
    bool alpha = false;
    // Only a 32-bit colour bitmap with at least one nonzero alpha byte counts as having alpha; an
    // all-zero alpha channel falls back to the mask.
    if (colour && bm.bmBitsPixel == 32)
        for (DWORD p : pixels)
            if (p >> 24)
            {
                alpha = true;
                break;
            }

    GpBitmap* bitmap = nullptr;
    // A null scan0 with stride 0 lets GDI+ allocate and own the pixel memory.
    if (gp->GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, &bitmap) != Ok || !bitmap)
        return OutOfMemory;
    Gdiplus::Rect all(0, 0, width, height);
    BitmapData data = {};
    if (gp->GdipBitmapLockBits(bitmap, &all, ImageLockModeWrite, PixelFormat32bppPARGB, &data) != Ok)
    {
        gp->GdipDisposeImage(bitmap);
        return GenericError;
    }
    // Each row is written by its own task and reads only its own row of the buffers. An icon with
    // alpha is taken as premultiplied as it stands.
    QTKMarkupForEachRow(height, width, [&](int row) {
        // Stride is in bytes and may differ from width*4, so the row offset is computed on a byte
        // pointer before the cast.
        DWORD* out = reinterpret_cast<DWORD*>(static_cast<BYTE*>(data.Scan0) + static_cast<size_t>(row) * data.Stride);
        const DWORD* in = pixels.data() + static_cast<size_t>(row) * width;
        const DWORD* m = haveMask ? mask.data() + static_cast<size_t>(row) * width : nullptr;
        for (int x = 0; x < width; ++x)
        {
            if (alpha)
                out[x] = in[x];
            else if (m && (m[x] & 0xFFFFFF))
                out[x] = 0;
            else
                out[x] = in[x] | 0xFF000000u;
        }
    });
    // Unlocked before the bitmap is handed out, since a locked bitmap cannot be drawn.
    gp->GdipBitmapUnlockBits(bitmap, &data);
    *result = bitmap;
    return Ok;
}
