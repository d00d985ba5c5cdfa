/*
 * Sizes and creates 32-bit pixel buffers and premultiplies their colour by alpha in place, in
 * parallel chunks. QTKPixelBufferSize bounds every size before GDI is asked for memory.
 * QTKPreMultiplyAlphaBits splits the pixels among QTKParallelFor workers. Each chunk runs
 * QTKPreMultiplyAlphaRange and records in a shared QTKAlphaSeen which kinds of alpha it met.
 * QTKAlphaReport then turns those three flags and the caller's starting report into the final
 * report.
 */
#include "toolkit/base/pixel_buffers.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

bool QTKPixelBufferSize(int width, int height, size_t* bytes)
{
    if (width <= 0 || height <= 0)
        return false;
    // Both factors fit in 31 bits, so the 64-bit product cannot overflow. For example, 8192 x 8192
    // x 4 = 268,435,456 equals the cap and is accepted, while one more row is refused.
    const uint64_t size = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
    if (size > QTK_MAX_PIXEL_BUFFER_BYTES)
        return false;
    if (bytes)
        *bytes = static_cast<size_t>(size);
    return true;
}

HBITMAP QTKCreateDibSection32(HDC hdc, int width, int height, bool topDown, void** bits)
{
    if (bits)
        *bits = nullptr;
    size_t bytes = 0;
    if (!QTKPixelBufferSize(width, height, &bytes))
        return nullptr;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = topDown ? -height : height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    bmi.bmiHeader.biSizeImage = static_cast<DWORD>(bytes);
    void* p = nullptr;
    HBITMAP bmp = ::CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
    // bits is set only when the section was created, so a failed call leaves null rather than a
    // dangling pointer.
    if (bits)
        *bits = bmp ? p : nullptr;
    return bmp;
}

int QTKAlphaReport(int report, bool partialSeen, bool transparentSeen, bool opaqueSeen)
{
    // Partial alpha wins whatever the starting report. For example, a starting report of 0 with
    // only transparent pixels stays 0.
    if (partialSeen)
        return 1;
    if (report == -1 && opaqueSeen)
        return 1;
    if (report == 0 && transparentSeen && opaqueSeen)
        return 1;
    return report;
}

void QTKPreMultiplyAlphaRange(BYTE* pixels, size_t first, size_t last, QTKAlphaSeen& seen)
{
    bool p = false, t = false, o = false;
    for (size_t i = first; i < last; ++i)
    {
        BYTE* px = pixels + i * 4;
        const unsigned a = px[3];
        if (a == 0)
        {
            // Fully transparent pixels get zero colour directly and skip the multiply.
            px[0] = px[1] = px[2] = 0;
            t = true;
            continue;
        }
        // Integer division truncates: colour 200 at alpha 128 gives 25600 / 255 = 100.
        px[0] = static_cast<BYTE>(px[0] * a / 255);
        px[1] = static_cast<BYTE>(px[1] * a / 255);
        px[2] = static_cast<BYTE>(px[2] * a / 255);
        if (a == 255)
            o = true;
        else
            p = true;
    }
    // Each range reports once, so the verdict does not depend on which range saw which pixels first.
    if (p)
        seen.partial.store(true);
    if (t)
        seen.transparent.store(true);
    if (o)
        seen.opaque.store(true);
}

int QTKAlphaReport(int report, const QTKAlphaSeen& seen)
{
    return QTKAlphaReport(report, seen.partial.load(), seen.transparent.load(), seen.opaque.load());
}

void QTKPreMultiplyAlphaBits(BYTE* pixels, size_t byteCount, int* report)
{
    if (!pixels || byteCount < 4)
        return;
    QTKAlphaSeen seen;
    // A buffer of 4 to 7 bytes holds one whole pixel. Bytes beyond the last multiple of 4 are
    // never touched.
    if (byteCount < 8)
    {
        QTKPreMultiplyAlphaRange(pixels, 0, 1, seen);
    }
    else
    {
        const size_t count = byteCount / 4;
        // The pixel count is clamped to the int range that QTKParallelFor takes.
        const int n = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
        QTKParallelFor(n, [&](int first, int last) {
            QTKPreMultiplyAlphaRange(pixels, static_cast<size_t>(first), static_cast<size_t>(last), seen);
        });
    }
    // *report is read as the starting value, so the caller sets it before the call.
    if (report)
        *report = QTKAlphaReport(*report, seen);
}
