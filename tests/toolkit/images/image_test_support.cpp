/*
 * Helpers shared by the image tests: they find fixture files beside the running executable, copy a
 * bitmap's pixels out as top-down 32-bit values, build 32-bit DIB sections from such values,
 * switch the parallel-loop mode for one scope, and write a canvas to a PNG file. ReadPixels32 and
 * MakeDib32 both ask for a negative height, so row 0 is the top row in both directions. That lets
 * tests compare pixel vectors written in reading order.
 */
#include "tests/toolkit/images/image_test_support.h"

#include <cstring>

#include "toolkit/images/parallel_pixels.h"

std::wstring FixturePath(const wchar_t* name)
{
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe);
    // Keeps everything up to and including the last slash or backslash, so the folder ends with a
    // separator. If there is no separator, npos + 1 wraps to 0 and the path becomes empty.
    path.resize(path.find_last_of(L"\\/") + 1);
    return path + L"fixtures\\" + name;
}

bool FixtureExists(const wchar_t* name)
{
    return ::GetFileAttributesW(FixturePath(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

Pixels32 ReadPixels32(HBITMAP bitmap)
{
    Pixels32 out;
    BITMAP bm = {};
    if (!bitmap || !::GetObjectW(bitmap, sizeof(bm), &bm))
        return out;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = bm.bmWidth;
    // A negative height asks GetDIBits for a top-down layout, so the first stored row is the top
    // of the image.
    bmi.bmiHeader.biHeight = -bm.bmHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    out.width = bm.bmWidth;
    out.height = bm.bmHeight;
    // The size_t cast keeps width * height from overflowing int before the buffer is sized.
    out.px.resize(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC dc = ::CreateCompatibleDC(nullptr);
    // A failed copy resets the result to the empty, zero-sized value, the same result as an
    // unreadable handle.
    if (!::GetDIBits(dc, bitmap, 0, bm.bmHeight, out.px.data(), &bmi, DIB_RGB_COLORS))
        out = Pixels32();
    ::DeleteDC(dc);
    return out;
}

HBITMAP MakeDib32(int width, int height, const std::vector<uint32_t>& pixels, uint32_t** bits)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
    // Copies pixels.size() * 4 bytes, so the vector must not hold more than width * height
    // entries. An empty vector skips the copy.
    if (bitmap && p && !pixels.empty())
        memcpy(p, pixels.data(), pixels.size() * 4);
    if (bits)
        *bits = static_cast<uint32_t*>(p);
    return bitmap;
}

// The current mode is saved before the new one is set, so the destructor restores it even when an
// assertion leaves the test early.
ParallelModeScope::ParallelModeScope(int mode) : m_old(QTKImagesGetParallelMode())
{
    QTKImagesSetParallelMode(mode);
}

ParallelModeScope::~ParallelModeScope()
{
    QTKImagesSetParallelMode(m_old);
}

#include <png.h>

#include <cstdio>

void SavePng(const DibCanvas& canvas, const wchar_t* name)
{
    // The artefacts folder sits next to the fixtures folder. The result of CreateDirectoryW is
    // ignored, so an existing folder is simply reused.
    std::wstring dir = FixturePath(L"..\\artefacts");
    ::CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring path = dir + L"\\" + name;
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp returns nonzero when libpng reports an error by longjmp. That skips the writing block
    // and goes straight to the cleanup below.
    if (png && info && !setjmp(png_jmpbuf(png)))
    {
        png_init_io(png, f);
        png_set_IHDR(png, info, canvas.width(), canvas.height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<size_t>(canvas.width()) * 3);
        for (int y = 0; y < canvas.height(); ++y)
        {
            for (int x = 0; x < canvas.width(); ++x)
            {
                // COLORREF keeps red in its low byte, so the Get*Value macros unpack the channels
                // into the R, G, B order that PNG_COLOR_TYPE_RGB rows need.
                const COLORREF c = canvas.At(x, y);
                row[x * 3] = GetRValue(c);
                row[x * 3 + 1] = GetGValue(c);
                row[x * 3 + 2] = GetBValue(c);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    if (png)
        png_destroy_write_struct(&png, info ? &info : nullptr);
    fclose(f);
}
