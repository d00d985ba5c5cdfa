#pragma once
// Pieces of the skin drawing tests: a 32-bit top-down canvas whose pixels can be read, and
// bitmap files written from a pixel function (24 bits, or 32 bits with alpha).
#include <windows.h>

#include <functional>
#include <string>

class Canvas
{
public:
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return m_dc; }
    COLORREF at(int x, int y) const;
    BYTE alphaAt(int x, int y) const;
    void fill(COLORREF color);
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The pixels as a PNG-less artefact: a 32-bit BMP beside the test executable.
    void save(const std::wstring& name) const;

private:
    int m_width, m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    DWORD* m_bits;
};

// pixel(x, y) gives 0xAARRGGBB; with alpha FALSE the top byte is ignored.
void WriteBitmapFile(const std::wstring& path, int width, int height, const std::function<DWORD(int, int)>& pixel,
                     BOOL alpha);
std::string BitmapFileBytes(int width, int height, const std::function<DWORD(int, int)>& pixel, BOOL alpha);
// 0xAARRGGBB of a COLORREF, opaque.
inline DWORD Argb(COLORREF c)
{
    return 0xFF000000u | (DWORD)GetRValue(c) << 16 | (DWORD)GetGValue(c) << 8 | GetBValue(c);
}
