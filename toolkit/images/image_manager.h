#pragma once
#include <windows.h>

#include "platform/gdi.h"

// The image manager's static bitmap helpers: loading PNG, BMP and other picture files and
// resources into bitmaps, reading and copying 32-bit pixels, premultiplying alpha, and the
// blitting helpers shared by all image code. Bitmaps, icons and C-heap buffers they return
// belong to the caller.
class CQTKImageManager
{
public:
    // Loading (PNG, BMP, other pictures through OLE). alpha, when given, receives whether the
    // image carries per-pixel alpha (not written on the OLE path).
    static HBITMAP LoadBitmapFromFile(LPCWSTR path, BOOL* alpha);
    static HBITMAP LoadBitmapFromResource(HINSTANCE module, LPCWSTR name, BOOL* alpha);
    static HBITMAP LoadBitmapFromAppResources(LPCWSTR name, BOOL* alpha);

    // A 32-bit DIB section; the sign of height chooses the row order (negative: top-down).
    static HBITMAP Create32BitDIBSection(HDC hdc, int width, int height, BYTE** bits);
    // Header (52-byte block: header plus three colour masks) and pixels of a 32-bit bitmap, both
    // from the C heap (free). FALSE when the bitmap is not 32 bits or cannot be read.
    static BOOL GetBitmapBits32(CDC* pDC, HBITMAP bitmap, BITMAPINFO** header, BYTE** pixels, UINT* size);
    // A premultiplied DIB-section copy. alpha is in and out: 0 asks for detection (the copy keeps
    // the pixels as read when no alpha is found), -1 counts any non-zero alpha.
    static HBITMAP PreMultiplyAlphaBitmap(HBITMAP bitmap, BOOL* alpha, BYTE** bits);

    // Pixel operations.
    static void PreMultiplyAlphaBitmapBits(BYTE* pixels, UINT byteCount, int* alpha);
    static BOOL BlendImages(HBITMAP source, BOOL sourceMirrored, HBITMAP background, BOOL backgroundMirrored,
                            HBITMAP result);
    static BOOL SplitBitmap(HBITMAP strip, int count, HBITMAP* parts);

    // Blitting.
    static BOOL AlphaBlend(HDC dest, const RECT& destRect, HDC source, const RECT& sourceRect);
    static BOOL AlphaBlendEmulated(HDC dest, int x, int y, int cx, int cy, HDC source, int sx, int sy, int scx,
                                   int scy);
    static BOOL TransparentBlt(HDC dest, const RECT& destRect, HDC source, const RECT& sourceRect, COLORREF key);
    static void DrawAlphaBitmap(CDC* pDC, HBITMAP bitmap, int x, int y, int cx, int cy, int sx = 0, int sy = 0,
                                int scx = 0, int scy = 0);
};

// A "PNG" resource of the name exists and starts with the PNG signature.
BOOL IsPngResource(HINSTANCE module, LPCWSTR name);
// A 32-bit RT_BITMAP resource as a new DIB section (pixels as stored), or null.
HBITMAP LoadAlphaBitmapResource(HINSTANCE module, LPCWSTR name);
// A new DIB section with the same header and pixels as a 32-bit bitmap.
HBITMAP CopyAlphaBitmap(HBITMAP bitmap, BYTE** bits);
void PreMultiplyAlphaPixels(BYTE* pixels, int width, int height, BOOL* alpha);
// The archive form of a bitmap: pixels and header (with room for its colour table) on the C heap.
BOOL GetBitmapData(HBITMAP bitmap, BYTE** pixels, UINT* pixelBytes, BITMAPINFO** header, UINT* headerBytes);
COLORREF GetBitmapPixel(CBitmap* bitmap, int x, int y);
HICON ScaleIcon(HICON icon, int width, int height, int newWidth);
BOOL IsAlphaIconsSupported();
BOOL IsAlphaIcon(HICON icon);
BOOL DrawTransparentEmulated(HDC dest, int x, int y, int cx, int cy, HDC source, int sx, int sy, int scx, int scy,
                             COLORREF key);

// An icon of the image manager (static helpers).
class CQTKImageManagerIcon
{
public:
    // A left-to-right mirrored copy of a 32-bit bitmap (alpha untouched), or null.
    static HBITMAP InvertAlphaBitmap(HBITMAP bitmap);
};
