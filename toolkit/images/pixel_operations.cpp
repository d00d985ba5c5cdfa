/*
 * Pixel work on 32-bit bitmaps for the image manager: premultiplying alpha, blending a
 * premultiplied source over a background, cutting a horizontal strip into equal parts, and
 * mirroring a bitmap left to right. The bitmap functions read each bitmap's layout through GDI
 * (GetObjectW or GetDIBits), check it, then spread the per-row or per-pixel work over
 * QTKImagesParallelFor. Each chunk writes only its own rows or pixels, so the loops need no lock.
 * Temporary buffers and DCs are released before returning; the bitmaps a function makes for its
 * result pass to the caller.
 */
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "toolkit/base/pixel_buffers.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/parallel_pixels.h"

namespace
{
// The BITMAP of a handle, plus whether GetObjectW filled all of it; ok is false for a null handle
// or an object that is not a bitmap.
struct DibInfo
{
    BITMAP bm = {};
    bool ok = false;
};

DibInfo Describe(HBITMAP bitmap)
{
    DibInfo info;
    info.ok = bitmap && ::GetObjectW(bitmap, sizeof(BITMAP), &info.bm) == sizeof(BITMAP);
    return info;
}
} // namespace

// byteCount is taken as whole 4-byte pixels; a trailing partial pixel is left alone.
void CQTKImageManager::PreMultiplyAlphaBitmapBits(BYTE* pixels, UINT byteCount, int* alpha)
{
    if (!pixels || byteCount < 4)
        return;
    // Shared by every chunk of the loop; QTKAlphaReport then folds it into the caller's *alpha
    // value.
    QTKAlphaSeen seen;
    auto run = [&](int first, int last) {
        QTKPreMultiplyAlphaRange(pixels, static_cast<size_t>(first), static_cast<size_t>(last), seen);
    };
    // With 4 to 7 bytes there is exactly one whole pixel (6 bytes gives 6 / 4 = 1), done here on
    // this thread as the range [0, 1).
    if (byteCount < 8)
        run(0, 1);
    else
        QTKImagesParallelFor(static_cast<int>(byteCount / 4), 1, run);
    if (alpha)
        *alpha = QTKAlphaReport(*alpha, seen);
}

BOOL CQTKImageManager::BlendImages(HBITMAP source, BOOL sourceMirrored, HBITMAP background, BOOL backgroundMirrored,
                                   HBITMAP result)
{
    const DibInfo s = Describe(source), b = Describe(background), r = Describe(result);
    if (!s.ok || !b.ok || !r.ok)
        return FALSE;
    // Source and background must match the result in width, height, planes and bit depth.
    for (const DibInfo* d : {&s, &b})
    {
        if (d->bm.bmWidth != r.bm.bmWidth || d->bm.bmHeight != r.bm.bmHeight || d->bm.bmPlanes != r.bm.bmPlanes ||
            d->bm.bmBitsPixel != r.bm.bmBitsPixel)
            return FALSE;
    }
    // Only single-plane 32-bit bitmaps whose bits are in memory (DIB sections) can be blended.
    if (r.bm.bmBitsPixel != 32 || r.bm.bmPlanes != 1 || !s.bm.bmBits || !b.bm.bmBits || !r.bm.bmBits)
        return FALSE;
    const int width = r.bm.bmWidth;
    // One stride serves all three bitmaps because their width and depth were checked to be equal.
    const size_t stride = r.bm.bmWidthBytes > 0 ? static_cast<size_t>(r.bm.bmWidthBytes) : 0;
    const BYTE* src = static_cast<const BYTE*>(s.bm.bmBits);
    const BYTE* back = static_cast<const BYTE*>(b.bm.bmBits);
    BYTE* dst = static_cast<BYTE*>(r.bm.bmBits);
    QTKImagesParallelFor(r.bm.bmHeight, width, [&](int first, int last) {
        for (int row = first; row < last; ++row)
        {
            const BYTE* sr = src + stride * row;
            const BYTE* br = back + stride * row;
            BYTE* dr = dst + stride * row;
            for (int i = 0; i < width; ++i)
            {
                // A mirrored input is read right to left: with width 4, output column 0 takes
                // input column 3.
                const BYTE* sp = sr + 4 * static_cast<size_t>(sourceMirrored ? width - 1 - i : i);
                const BYTE* bp = br + 4 * static_cast<size_t>(backgroundMirrored ? width - 1 - i : i);
                BYTE* dp = dr + 4 * static_cast<size_t>(i);
                // Premultiplied "over": each colour is the source plus the background scaled by
                // the source's remaining transparency. For example, source 100 with alpha 128 over
                // background 200 gives 100 + 200 * 127 / 255 = 100 + 99 = 199. The result's alpha
                // byte is not written.
                const unsigned inverse = 255u - sp[3];
                dp[0] = static_cast<BYTE>(sp[0] + bp[0] * inverse / 255);
                dp[1] = static_cast<BYTE>(sp[1] + bp[1] * inverse / 255);
                dp[2] = static_cast<BYTE>(sp[2] + bp[2] * inverse / 255);
            }
        }
    });
    return TRUE;
}

// Fills parts[0..count) with new DIB sections of width / count columns each. On failure every part
// already made is deleted and nulled.
BOOL CQTKImageManager::SplitBitmap(HBITMAP strip, int count, HBITMAP* parts)
{
    if (!strip || count <= 0 || !parts)
        return FALSE;
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc)
        return FALSE;
    BYTE headerBlock[sizeof(BITMAPINFOHEADER) + 3 * sizeof(RGBQUAD)] = {};
    BITMAPINFO* header = reinterpret_cast<BITMAPINFO*>(headerBlock);
    header->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    BOOL ok = FALSE;
    BYTE* pixels = nullptr;
    int made = 0;
    do
    {
        // The first call, with no buffer, only fills the header (bit count, size, biSizeImage);
        // only 32-bit strips are split.
        if (!::GetDIBits(dc, strip, 0, 0, nullptr, header, DIB_RGB_COLORS) || header->bmiHeader.biBitCount != 32)
            break;
        const LONG width = header->bmiHeader.biWidth;
        // A top-down strip (negative height) counts as 0 lines here.
        const LONG lines = header->bmiHeader.biHeight > 0 ? header->bmiHeader.biHeight : 0;
        size_t bytes = 0;
        if (!QTKPixelBufferSize(width, lines, &bytes))
            break;
        pixels = static_cast<BYTE*>(malloc(bytes));
        if (!pixels || !::GetDIBits(dc, strip, 0, static_cast<UINT>(lines), pixels, header, DIB_RGB_COLORS))
            break;
        BYTE partBlock[sizeof(headerBlock)];
        memcpy(partBlock, headerBlock, sizeof(headerBlock));
        BITMAPINFO* partHeader = reinterpret_cast<BITMAPINFO*>(partBlock);
        // partWidth rounds down, and the part header's biSizeImage is divided by count the same
        // way.
        const int partWidth = width / count;
        partHeader->bmiHeader.biWidth = partWidth;
        partHeader->bmiHeader.biSizeImage /= static_cast<DWORD>(count);
        // The bit pointers of the new parts, kept so the copy loop can write into them directly.
        BYTE** partBits = static_cast<BYTE**>(calloc(static_cast<size_t>(count), sizeof(BYTE*)));
        if (!partBits)
            break;
        for (; made < count; ++made)
        {
            void* p = nullptr;
            // made counts the parts created so far, so the cleanup below deletes exactly those.
            parts[made] = ::CreateDIBSection(dc, partHeader, DIB_RGB_COLORS, &p, nullptr, 0);
            if (!parts[made] || !p)
            {
                if (parts[made])
                    ::DeleteObject(parts[made]);
                parts[made] = nullptr;
                break;
            }
            partBits[made] = static_cast<BYTE*>(p);
        }
        if (made == count)
        {
            // Row r of part i is the i-th run of partWidth pixels in row r of the strip. Strip and
            // parts are both bottom-up (positive height), so row order carries over unchanged.
            const size_t partStride = static_cast<size_t>(partWidth) * 4;
            QTKImagesParallelFor(lines, width, [&](int first, int last) {
                for (int r = first; r < last; ++r)
                    for (int i = 0; i < count; ++i)
                        memcpy(partBits[i] + partStride * r,
                               pixels + (static_cast<size_t>(r) * count + i) * partStride, partStride);
            });
            ok = TRUE;
        }
        free(partBits);
    } while (false);
    if (!ok)
    {
        // Only the parts actually created are deleted; parts[made] was already nulled when its
        // creation failed.
        for (int i = 0; i < made; ++i)
        {
            ::DeleteObject(parts[i]);
            parts[i] = nullptr;
        }
    }
    free(pixels);
    ::DeleteDC(dc);
    return ok;
}

// Returns a new DIB section holding the bitmap's rows reversed left to right, or null on failure.
// The input is unchanged, and the caller owns the result.
HBITMAP CQTKImageManagerIcon::InvertAlphaBitmap(HBITMAP bitmap)
{
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return nullptr;
    BITMAPINFO* header = nullptr;
    BYTE* pixels = nullptr;
    UINT size = 0;
    // On success the header and pixel copy come from the C heap and are freed below on every path.
    if (!CQTKImageManager::GetBitmapBits32(&dc, bitmap, &header, &pixels, &size))
        return nullptr;
    void* p = nullptr;
    HBITMAP mirrored = ::CreateDIBSection(dc.GetSafeHdc(), header, DIB_RGB_COLORS, &p, nullptr, 0);
    if (mirrored && p)
    {
        const int width = header->bmiHeader.biWidth;
        // Rows are taken as exactly width 32-bit pixels. A top-down header gives 0 lines, which
        // leaves the new bitmap's pixels as created.
        const int lines = header->bmiHeader.biHeight > 0 ? header->bmiHeader.biHeight : 0;
        const DWORD* src = reinterpret_cast<const DWORD*>(pixels);
        DWORD* dst = static_cast<DWORD*>(p);
        QTKImagesParallelFor(lines, width, [&](int first, int last) {
            for (int r = first; r < last; ++r)
            {
                const DWORD* s = src + static_cast<size_t>(r) * width;
                DWORD* d = dst + static_cast<size_t>(r) * width;
                for (int i = 0; i < width; ++i)
                    d[i] = s[width - 1 - i];
            }
        });
    }
    else if (mirrored)
    {
        ::DeleteObject(mirrored);
        mirrored = nullptr;
    }
    free(pixels);
    free(header);
    return mirrored;
}
