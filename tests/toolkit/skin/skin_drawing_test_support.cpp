/*
 * Backs the pixel checks of the skin tests. Canvas owns a top-down 32-bit DIB section selected
 * into a memory DC, so GDI drawing lands in memory that at() and alphaAt() read as 0xAARRGGBB
 * words. BitmapFileBytes turns a pixel function into a whole bottom-up BMP image held in a string,
 * and WriteBitmapFile and Canvas::save put such bytes on disk. Every read of the bits flushes GDI
 * first, since drawing calls may still be batched.
 */
#include "tests/toolkit/skin/skin_drawing_test_support.h"

#include <cstring>
#include <vector>

#include "tests/toolkit/skin/skin_test_support.h"

Canvas::Canvas(int width, int height, COLORREF fill) : m_width(width), m_height(height), m_bits(nullptr)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row y starts at m_bits[y * m_width], the
    // indexing that fill(), at() and alphaAt() use.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<DWORD*>(bits);
    m_dc = ::CreateCompatibleDC(nullptr);
    // The previous object is kept so the destructor can select it back before deleting the bitmap.
    m_old = ::SelectObject(m_dc, m_bitmap);
    this->fill(fill);
}

Canvas::~Canvas()
{
    ::SelectObject(m_dc, m_old);
    ::DeleteDC(m_dc);
    ::DeleteObject(m_bitmap);
}

void Canvas::fill(COLORREF color)
{
    ::GdiFlush();
    // DIB words hold blue in the low byte and red in bits 16 to 23, the reverse of COLORREF, so
    // the channels are swapped; the alpha byte is left 0.
    const DWORD value = (DWORD)GetRValue(color) << 16 | (DWORD)GetGValue(color) << 8 | GetBValue(color);
    for (int i = 0; i < m_width * m_height; ++i)
        m_bits[i] = value;
}

COLORREF Canvas::at(int x, int y) const
{
    ::GdiFlush();
    const DWORD p = m_bits[y * m_width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

BYTE Canvas::alphaAt(int x, int y) const
{
    ::GdiFlush();
    return (BYTE)(m_bits[y * m_width + x] >> 24);
}

void Canvas::save(const std::wstring& name) const
{
    ::GdiFlush();
    // The top byte is forced opaque and the file is written without alpha, so it holds 24-bit
    // pixels whatever alpha GDI left in the canvas.
    WriteBitmapFile(TestProgramFolder() + L"\\" + name, m_width, m_height,
                    [this](int x, int y) { return 0xFF000000u | m_bits[y * m_width + x]; }, FALSE);
}

std::string BitmapFileBytes(int width, int height, const std::function<DWORD(int, int)>& pixel, BOOL alpha)
{
    const int bpp = alpha ? 32 : 24;
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12
    // bytes, 3 more than the pixels use.
    const int stride = ((width * bpp + 31) / 32) * 4;
    std::vector<BYTE> pixels((size_t)stride * height, 0);
    for (int y = 0; y < height; ++y)
    {
        // The header's positive height marks the file bottom-up, so pixel row y goes to file row
        // height - 1 - y.
        BYTE* row = &pixels[(size_t)(height - 1 - y) * stride];
        for (int x = 0; x < width; ++x)
        {
            const DWORD p = pixel(x, y);
            BYTE* out = row + x * (bpp / 8);
            out[0] = (BYTE)p;
            out[1] = (BYTE)(p >> 8);
            out[2] = (BYTE)(p >> 16);
            if (alpha)
                out[3] = (BYTE)(p >> 24);
        }
    }
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + (DWORD)pixels.size();
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = (WORD)bpp;
    info.biSizeImage = (DWORD)pixels.size();
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
    bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
    bytes.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
    return bytes;
}

void WriteBitmapFile(const std::wstring& path, int width, int height, const std::function<DWORD(int, int)>& pixel,
                     BOOL alpha)
{
    const std::string bytes = BitmapFileBytes(width, height, pixel, alpha);
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    ::CloseHandle(file);
}
