/*
 * Loads SVG text into a parsed document, renders it at a requested pixel size, and serves the
 * result as a raw BGRA-style pixel buffer, a cached 32-bit DIB section, or a direct paint onto a
 * device context. Loading always goes through Clear and then Parse, which stores the document and
 * its clamped natural size. Draw and CopyPixels first call SetSize, which throws away the cached
 * pixels and bitmap when the size changes. Rasterize then refills the pixel cache, and GetBitmap
 * copies it into the DIB once. RenderPart renders any sub-window straight into a caller's buffer
 * without touching the cache. A namespace-level adapter wraps the class so the symbol toolkit can
 * create SVG images through its factory.
 */
#include "toolkit/images/svg_image.h"

#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/primitive_symbols.h"
#include "toolkit/images/svg_document.h"
#include "toolkit/images/svg_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace
{
const char* UnitName(int units)
{
    // Index matches the units argument; anything outside 0..8 maps to an empty unit name.
    static const char* const names[] = {"px", "pt", "pc", "mm", "cm", "in", "%", "em", "ex"};
    return units >= 0 && units < 9 ? names[units] : "";
}

// Byte size of a width x height pixel buffer, or 0 when it is empty or above the pixel cap.
size_t PixelBytes(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // The product is taken in 64 bits so large sides cannot overflow int before the cap check; 100
    // x 50 gives 5000 pixels and 20000 bytes.
    const long long pixels = static_cast<long long>(width) * static_cast<long long>(height);
    if (pixels > QTK_SVG_MAX_PIXELS)
        return 0;
    return static_cast<size_t>(pixels) * 4u;
}

int SideFromRect(int low, int high)
{
    // Subtracting in double avoids int overflow on extreme coordinates, and a reversed rectangle
    // gives a non-positive span, which clamps to 0.
    return QTKSvgClampSide(static_cast<double>(high) - static_cast<double>(low));
}

class CQTKSvgSymbolImage : public IQTKSymbolImage
{
public:
    // Symbol images always load with unit index 0, which is "px".
    BOOL LoadFromText(const char* text, int length) override { return m_image.LoadFromText(text, length, 0); }
    BOOL IsLoaded() const override { return m_image.IsLoaded(); }
    void Draw(HDC hdc, int left, int top, int right, int bottom, BOOL alpha) override
    {
        m_image.Draw(hdc, left, top, right, bottom, alpha);
    }

private:
    CQTKSvgImage m_image;
};

IQTKSymbolImage* CreateSvgSymbolImage()
{
    // Returns null instead of throwing when allocation fails.
    return new (std::nothrow) CQTKSvgSymbolImage();
}
} // namespace

int QTKSvgClampSide(double value)
{
    // NaN, infinity, zero and negative sizes all become 0, which later makes rendering refuse to
    // run.
    if (!std::isfinite(value) || value <= 0.0)
        return 0;
    if (value > QTK_SVG_MAX_SIDE)
        value = QTK_SVG_MAX_SIDE;
    // Truncates toward zero, so 99.7 becomes 99.
    return static_cast<int>(value);
}

void QTKUseSvgSymbolImages()
{
    // From here on the symbol toolkit builds its images through CreateSvgSymbolImage.
    QTKSetSymbolImageFactory(&CreateSvgSymbolImage);
}

CQTKSvgImage::CQTKSvgImage()
    : m_bLoaded(FALSE), m_bAlpha(FALSE), m_bRasterized(FALSE), m_pDocument(nullptr), m_pRasterizer(nullptr),
      m_nWidth(0), m_nHeight(0), m_pPixels(nullptr), m_nRasterizeCount(0)
{
}

CQTKSvgImage::~CQTKSvgImage()
{
    // Clear releases the document, rasterizer, pixels and bitmap.
    Clear();
}

BOOL CQTKSvgImage::LoadFromStream(IStream* stream, int units)
{
    // Every load starts from an empty object, so a failed one never leaves the old document.
    Clear();
    if (!stream)
        return FALSE;
    STATSTG stat = {};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return FALSE;
    // Rejects streams of 4 GB or more as well as those above the text cap.
    if (stat.cbSize.HighPart != 0 || stat.cbSize.LowPart > QTK_SVG_MAX_TEXT_BYTES)
        return FALSE;
    const ULONG size = stat.cbSize.LowPart;
    // One extra zeroed byte gives the parser a terminated string, even after a short read.
    std::vector<char> text(static_cast<size_t>(size) + 1, 0);
    ULONG read = 0;
    // Never more than the buffer holds: the terminator stays in place.
    if (FAILED(stream->Read(text.data(), size, &read)) || read == 0 || read > size)
        return FALSE;
    return Parse(text.data(), units);
}

BOOL CQTKSvgImage::LoadFromText(const char* text, int length, int units)
{
    Clear();
    if (!text || length <= 0 || static_cast<size_t>(length) > QTK_SVG_MAX_TEXT_BYTES)
        return FALSE;
    std::vector<char> copy(static_cast<size_t>(length) + 1, 0);
    memcpy(copy.data(), text, static_cast<size_t>(length));
    return Parse(copy.data(), units);
}

BOOL CQTKSvgImage::Parse(char* text, int units)
{
    Clear();
    // The parser receives a writable copy, and units are resolved at 96 dots per inch.
    SvgDocument* document = SvgParseDocument(text, UnitName(units), 96.0f);
    if (!document)
        return FALSE;
    m_pDocument = document;
    // The document's own size becomes the default render size until SetSize changes it.
    m_nWidth = QTKSvgClampSide(document->width);
    m_nHeight = QTKSvgClampSide(document->height);
    m_bLoaded = TRUE;
    return TRUE;
}

namespace
{
// The scale that fits a document into width x height; 0 for a document without extent.
double FitScale(const SvgDocument* document, int width, int height)
{
    // Taking the smaller ratio keeps the aspect ratio: a 50 x 25 document into 200 x 200 gives
    // min(8, 4) = 4. A zero document side divides to infinity, so the other ratio wins, and when
    // both are zero the result falls back to 0.
    const double scale = std::min(static_cast<double>(height) / document->height,
                                  static_cast<double>(width) / document->width);
    return std::isfinite(scale) && scale > 0.0 ? scale : 0.0;
}
} // namespace

BOOL CQTKSvgImage::Rasterize()
{
    if (!m_pDocument)
        return FALSE;
    if (!m_pRasterizer)
    {
        // The rasterizer is created lazily and reused by later renders until Clear.
        m_pRasterizer = SvgCreateRasterizer();
        if (!m_pRasterizer)
            return FALSE;
    }
    const size_t bytes = PixelBytes(m_nWidth, m_nHeight);
    if (bytes == 0)
        return FALSE;
    free(m_pPixels);
    // Zero-filled memory means untouched pixels stay fully transparent.
    m_pPixels = static_cast<BYTE*>(calloc(bytes, 1));
    if (!m_pPixels)
        return FALSE;
    const double scale = FitScale(m_pDocument, m_nWidth, m_nHeight);  // 0: a document without extent draws nothing
    m_bAlpha = TRUE;
    // Rows are tightly packed at 4 bytes per pixel.
    if (!SvgRasterize(m_pRasterizer, m_pDocument, 0.0f, 0.0f, static_cast<float>(scale), m_pPixels, m_nWidth,
                      m_nHeight, m_nWidth * 4))
    {
        // Only a completed rendering is cached.
        free(m_pPixels);
        m_pPixels = nullptr;
        return FALSE;
    }
    m_bRasterized = TRUE;
    ++m_nRasterizeCount;
    return TRUE;
}

CBitmap* CQTKSvgImage::GetBitmap()
{
    if (!m_bRasterized && !Rasterize())
        return nullptr;
    // A bitmap still holding a handle was built from the current pixels, because SetSize and Clear
    // delete it whenever the pixels are dropped.
    if (m_bitmap.GetSafeHandle())
        return &m_bitmap;
    BITMAPV4HEADER header = {};
    header.bV4Size = sizeof(BITMAPV4HEADER);
    header.bV4Width = m_nWidth;
    // A negative height makes the DIB top-down, matching the row order of the pixel buffer.
    header.bV4Height = -m_nHeight;
    header.bV4Planes = 1;
    header.bV4BitCount = 32;
    header.bV4V4Compression = BI_BITFIELDS;
    header.bV4RedMask = 0x00FF0000;
    header.bV4GreenMask = 0x0000FF00;
    header.bV4BlueMask = 0x000000FF;
    header.bV4AlphaMask = 0xFF000000;
    // The memory DC is needed only for the CreateDIBSection call and is released straight after.
    HDC screen = ::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                         nullptr, 0);
    if (screen)
        ::DeleteDC(screen);
    if (!section)
        return nullptr;
    if (!bits)
    {
        ::DeleteObject(section);
        return nullptr;
    }
    m_bitmap.Attach(section);
    // The pixels are copied once when the bitmap is created; later calls return the cached object.
    memcpy(bits, m_pPixels, PixelBytes(m_nWidth, m_nHeight));
    return &m_bitmap;
}

void CQTKSvgImage::SetSize(int cx, int cy)
{
    // The size passes through unchecked, so a zero side makes the next Rasterize fail.
    if (!m_pDocument || (cx == m_nWidth && cy == m_nHeight))
        return;
    m_nWidth = cx;
    m_nHeight = cy;
    m_bitmap.DeleteObject();
    free(m_pPixels);
    m_pPixels = nullptr;
    m_bRasterized = FALSE;
}

void CQTKSvgImage::Draw(HDC hdc, int left, int top, int right, int bottom, BOOL alpha)
{
    if (!m_bLoaded || !hdc)
        return;
    const int width = SideFromRect(left, right);
    const int height = SideFromRect(top, bottom);
    // A changed target rectangle discards the cache, so resizing re-renders on the next draw.
    SetSize(width, height);
    if (!m_bRasterized && !Rasterize())
        return;
    CBitmap* bitmap = GetBitmap();
    if (!bitmap)
        return;
    HDC memory = ::CreateCompatibleDC(hdc);
    if (!memory)
        return;
    HGDIOBJ old = ::SelectObject(memory, bitmap->GetSafeHandle());
    CQTKDrawHelpers* helpers = DrawHelpersInstance();
    // Blending needs the image's alpha, the caller's request and an available AlphaBlend entry;
    // otherwise an opaque copy is used.
    if (m_bAlpha && alpha && helpers && helpers->m_pfnAlphaBlend)
    {
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        helpers->m_pfnAlphaBlend(hdc, left, top, width, height, memory, 0, 0, width, height, blend);
    }
    else
        ::BitBlt(hdc, left, top, width, height, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

UINT CQTKSvgImage::CopyPixels(void* buffer, UINT bufferSize, int left, int top, int right, int bottom)
{
    if (!buffer || !m_pDocument)
        return 0;
    const int width = SideFromRect(left, right);
    const int height = SideFromRect(top, bottom);
    SetSize(width, height);
    if (!m_bRasterized && !Rasterize())
        return 0;
    // After SetSize these sides equal the cached buffer's sides, so exactly the rendered bytes are
    // copied.
    const size_t n = PixelBytes(width, height);
    if (n == 0 || bufferSize < n)
        return 0;
    memcpy(buffer, m_pPixels, n);
    return static_cast<UINT>(n);
}

BOOL CQTKSvgImage::RenderPart(void* buffer, int stride, int width, int height, const RECT& window)
{
    if (!buffer || !m_pDocument || width <= 0 || height <= 0 || width > QTK_SVG_MAX_PART_SIDE ||
        height > QTK_SVG_MAX_PART_SIDE)
        return FALSE;
    // The window must be non-empty and lie inside the full width x height picture.
    if (window.left < 0 || window.top < 0 || window.right > width || window.bottom > height ||
        window.left >= window.right || window.top >= window.bottom)
        return FALSE;
    const int partWidth = window.right - window.left, partHeight = window.bottom - window.top;
    if (PixelBytes(partWidth, partHeight) == 0 || stride < partWidth * 4)
        return FALSE;
    if (!m_pRasterizer)
    {
        m_pRasterizer = SvgCreateRasterizer();
        if (!m_pRasterizer)
            return FALSE;
    }
    BYTE* rows = static_cast<BYTE*>(buffer);
    // Only partWidth * 4 bytes of each row are cleared; any stride padding is left as the caller
    // had it.
    for (int y = 0; y < partHeight; ++y)
        memset(rows + static_cast<size_t>(y) * static_cast<size_t>(stride), 0, static_cast<size_t>(partWidth) * 4);
    // The whole picture's coordinates moved so that the window's corner is the buffer's origin.
    const double scale = FitScale(m_pDocument, width, height);
    // For a 200 x 100 picture and the window (50, 20, 150, 70), the document is shifted by (-50,
    // -20) into a 100 x 50 buffer.
    return SvgRasterize(m_pRasterizer, m_pDocument, static_cast<float>(-window.left), static_cast<float>(-window.top),
                        static_cast<float>(scale), rows, partWidth, partHeight, stride)
               ? TRUE
               : FALSE;
}

void CQTKSvgImage::Clear()
{
    // The bitmap goes before the pixels, then the document and rasterizer, leaving the object as
    // freshly constructed.
    m_bitmap.DeleteObject();
    free(m_pPixels);
    m_pPixels = nullptr;
    m_bRasterized = FALSE;
    if (m_pDocument)
    {
        SvgDeleteDocument(m_pDocument);
        m_pDocument = nullptr;
    }
    if (m_pRasterizer)
    {
        SvgDeleteRasterizer(m_pRasterizer);
        m_pRasterizer = nullptr;
    }
    m_bLoaded = FALSE;
    m_bAlpha = FALSE;
    m_nWidth = 0;
    m_nHeight = 0;
}
