#pragma once
#include <windows.h>
#include <objidl.h>

#include "platform/gdi.h"

struct SvgDocument;
struct SvgRasterizer;

// Bounds for hostile SVG input. Real icons are far below them.
const size_t QTK_SVG_MAX_TEXT_BYTES = 16u * 1024u * 1024u;
const int QTK_SVG_MAX_SIDE = 16384;
const long long QTK_SVG_MAX_PIXELS = 16LL * 1024 * 1024;
// Largest side of the whole picture whose part RenderPart draws: edge positions stay well inside
// the rasteriser's fixed-point range.
const int QTK_SVG_MAX_PART_SIDE = 1 << 18;

// One SVG document read from text, rendered on request at one size at a time; the pixels
// (premultiplied BGRA, top row first) and a 32-bit DIB section made from them are cached until
// the size changes.
class CQTKSvgImage
{
public:
    CQTKSvgImage();
    ~CQTKSvgImage();
    CQTKSvgImage(const CQTKSvgImage&) = delete;
    CQTKSvgImage& operator=(const CQTKSvgImage&) = delete;

    BOOL LoadFromStream(IStream* stream, int units);
    BOOL LoadFromText(const char* text, int length, int units);
    BOOL Parse(char* text, int units);
    void Draw(HDC hdc, int left, int top, int right, int bottom, BOOL alpha);
    UINT CopyPixels(void* buffer, UINT bufferSize, int left, int top, int right, int bottom);
    // Draws only the part inside window of the picture fitted to width x height pixels (window in
    // those pixels) into buffer: premultiplied BGRA, top row first, stride bytes a row, cleared
    // first. A picture far larger than what shows costs what the window costs. Nothing is cached
    // and the size of the cached pixels stays. FALSE, with nothing drawn, without a document, for
    // a window outside the picture or above QTK_SVG_MAX_PIXELS, a side above
    // QTK_SVG_MAX_PART_SIDE, or when the rasteriser cannot be had.
    BOOL RenderPart(void* buffer, int stride, int width, int height, const RECT& window);
    BOOL Rasterize();
    CBitmap* GetBitmap();
    void SetSize(int cx, int cy);
    void Clear();

    BOOL IsLoaded() const { return m_bLoaded; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // Completed rasterisations so far (diagnostics for the cache).
    int GetRasterizeCount() const { return m_nRasterizeCount; }

private:
    BOOL m_bLoaded;
    BOOL m_bAlpha;
    BOOL m_bRasterized;
    SvgDocument* m_pDocument;
    SvgRasterizer* m_pRasterizer;
    int m_nWidth;
    int m_nHeight;
    CBitmap m_bitmap;
    BYTE* m_pPixels;
    int m_nRasterizeCount;
};

// Lets the primitive drawer of the toolkit base draw its symbols through CQTKSvgImage.
void QTKUseSvgSymbolImages();

// A length of the image's API: non-finite values count as 0 and each side is held to
// QTK_SVG_MAX_SIDE before it is truncated to whole pixels.
int QTKSvgClampSide(double value);
