/*
 * Loads a skin bitmap from a module resource (a PNG, or a DIB checked against its length), or from
 * a file through the image manager, premultiplying alpha when the schema asks, and draws parts of
 * it onto a device context. DrawImage tries a single-colour fill first, then either blends or
 * blits directly, or, with a colour key, draws into a buffer pre-filled with the key and copies it
 * with TransparentBlt. DrawImagePart cuts the source into nine parts with QTKSkinNineSlice, and
 * DrawTiledPart stretches or tiles each part through QTKSkinTileCells and BlitPart. Solid regions
 * must be computed before the first draw: drawing runs FilterImage, and once an image is filtered
 * CreateSolidRectArray does nothing. CQTKSkinImageCache owns one loaded image per file name and
 * deletes them all in RemoveAll.
 */
#include "toolkit/skin/skin_image.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "toolkit/base/draw_helpers.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/parallel_pixels.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_resource_file.h"
#include "toolkit/skin/skin_schema.h"

namespace
{
const BYTE kPngSignature[4] = {0x89, 'P', 'N', 'G'};

// A memory DC compatible with a reference DC that gives its bitmap back at the end.
class SelectedBitmapDC
{
public:
    // With a null reference the DC is compatible with the screen; the bitmap is selected at once
    // and stays selected for the object's lifetime.
    SelectedBitmapDC(HDC reference, HBITMAP bitmap) : m_dc(::CreateCompatibleDC(reference)), m_old(nullptr)
    {
        if (m_dc && bitmap)
            m_old = ::SelectObject(m_dc, bitmap);
    }
    // Reselecting the previous object before DeleteDC releases the bitmap, since GDI lets a bitmap
    // be selected into only one DC at a time and it must be deselected before it is deleted.
    ~SelectedBitmapDC()
    {
        if (m_dc)
        {
            if (m_old)
                ::SelectObject(m_dc, m_old);
            ::DeleteDC(m_dc);
        }
    }
    SelectedBitmapDC(const SelectedBitmapDC&) = delete;
    SelectedBitmapDC& operator=(const SelectedBitmapDC&) = delete;
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

BOOL IsEmptyArea(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Converts a BGRA DIB pixel to a COLORREF (0x00BBGGRR); for example 0x80102030 gives 0x00302010,
// or 0x80302010 when keepAlpha moves the alpha byte into the top byte.
COLORREF PixelToColor(DWORD pixel, BOOL keepAlpha)
{
    const BYTE b = (BYTE)(pixel & 0xFF);
    const BYTE g = (BYTE)((pixel >> 8) & 0xFF);
    const BYTE r = (BYTE)((pixel >> 16) & 0xFF);
    COLORREF color = RGB(r, g, b);
    if (keepAlpha)
        color |= pixel & 0xFF000000;
    return color;
}

// The loaded schema decides whether alpha images are premultiplied; without one they are.
BOOL PreMultiplyImages()
{
    CQTKSkinManager* manager = SkinManagerInstanceOrNull();
    CQTKSkinManagerSchema* schema = manager ? manager->GetSchema() : nullptr;
    return schema ? schema->m_bPreMultiplyImages : TRUE;
}

// A 32-bit copy of a bitmap drawn with DrawState: how colour bitmaps of any depth are read.
HBITMAP DrawTo32Bits(HBITMAP bitmap, int width, int height, BYTE** bits)
{
    *bits = nullptr;
    if (width <= 0 || height <= 0)
        return nullptr;
    HBITMAP copy = CQTKImageManager::Create32BitDIBSection(nullptr, width, height, bits);
    if (!copy)
        return nullptr;
    // GdiFlush after the draw makes the DIB bits hold the drawn pixels before any caller reads
    // *bits; on failure the copy is deleted and *bits is reset to null.
    SelectedBitmapDC dc(nullptr, copy);
    if (!dc.get() || !::DrawStateW(dc.get(), nullptr, nullptr, (LPARAM)bitmap, 0, 0, 0, width, height,
                                    DST_BITMAP | DSS_NORMAL))
    {
        ::DeleteObject(copy);
        *bits = nullptr;
        return nullptr;
    }
    ::GdiFlush();
    return copy;
}
} // namespace

// --- geometry -------------------------------------------------------------------------------

QTK_SKIN_NINE_SLICE QTKSkinNineSlice(const RECT& dest, const RECT& src, const RECT& margins, int sizingType)
{
    // Sizing type 2 starts with tiling in both directions (flags 3), and any other type stretches
    // (flags 0).
    QTK_SKIN_NINE_SLICE s = {};
    s.tileFlags = sizingType == 2 ? 3 : 0;
    const int destW = dest.right - dest.left, destH = dest.bottom - dest.top;
    const int srcW = src.right - src.left, srcH = src.bottom - src.top;
    const int vertical = margins.top + margins.bottom;
    const int horizontal = margins.left + margins.right;
    // Margins are kept as they are only when they leave room in the destination and the source has
    // a middle part; a source exactly as tall as its margins also takes the squeezed path.
    if (vertical < destH && srcH != vertical)
    {
        s.dt = margins.top;
        s.db = margins.bottom;
    }
    else
    {
        // Squeezed: the two margins share the height in proportion; the bottom part keeps the
        // parity of its margin so that a one-pixel pattern stays in step with the source.
        s.dt = vertical > 0 ? ::MulDiv(destH, margins.top, vertical) : 0;
        s.db = destH - s.dt;
        // For example, destH 5 with margins top 2 and bottom 4 gives dt = MulDiv(5,2,6) = 2 and db
        // = 3; db is odd but the margin is even, so db becomes 4.
        if (s.db > 0 && (s.db % 2) != (margins.bottom % 2))
            ++s.db;
        // After a vertical squeeze only horizontal tiling remains for sizing type 2.
        if (sizingType == 2)
            s.tileFlags = 2;
    }
    if (horizontal < destW && srcW != horizontal)
    {
        s.dl = margins.left;
        s.dr = margins.right;
    }
    else
    {
        s.dl = horizontal > 0 ? ::MulDiv(destW, margins.left, horizontal) : 0;
        s.dr = destW - s.dl;
        // A horizontal squeeze drops horizontal tiling: flags 3 become 1, and 2 (set by a vertical
        // squeeze) becomes 0.
        if (s.tileFlags != 0)
            s.tileFlags &= ~2;
    }
    return s;
}

std::vector<QTK_SKIN_TILE_CELL> QTKSkinTileCells(const RECT& dest, const RECT& src, int tileFlags)
{
    std::vector<QTK_SKIN_TILE_CELL> cells;
    const int destW = dest.right - dest.left, destH = dest.bottom - dest.top;
    const int srcW = src.right - src.left, srcH = src.bottom - src.top;
    if (destW <= 0 || destH <= 0 || srcW <= 0 || srcH <= 0)
        return cells;
    // In a tiled direction each cell is at most one source length; in an untiled direction a
    // single cell spans the destination and the source is stretched over it.
    const int cellH = (tileFlags & 1) ? std::min(srcH, destH) : destH;
    const int cellW = (tileFlags & 2) ? std::min(srcW, destW) : destW;
    for (int x = dest.left; x < dest.right; x += cellW)
    {
        for (int y = dest.top; y < dest.bottom; y += cellH)
        {
            QTK_SKIN_TILE_CELL cell;
            cell.dest = RECT{x, y, std::min(x + cellW, (int)dest.right), std::min(y + cellH, (int)dest.bottom)};
            cell.src = src;
            // The last cell in a row or column is cropped rather than stretched: dest 50 wide over
            // src 20 wide gives cells 20, 20 and 10 wide, and the last one reads only the first 10
            // source columns.
            if (tileFlags & 2)
                cell.src.right = src.left + (cell.dest.right - cell.dest.left);
            if (tileFlags & 1)
                cell.src.bottom = src.top + (cell.dest.bottom - cell.dest.top);
            cells.push_back(cell);
        }
    }
    return cells;
}

// --- loading --------------------------------------------------------------------------------

HBITMAP QTKCreateSkinBitmapFromDib(const BYTE* data, DWORD size, BOOL* alpha)
{
    if (alpha)
        *alpha = FALSE;
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    memcpy(&header, data, sizeof(header));
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > size || header.biWidth <= 0 ||
        header.biHeight == 0 || header.biHeight == INT32_MIN)
        return nullptr;
    const WORD bits = header.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return nullptr;
    if (header.biClrUsed > 256)
        return nullptr;
    // A negative height marks a top-down DIB; only its magnitude counts for the byte size, and
    // INT32_MIN is rejected above.
    const uint64_t height = (uint64_t)(header.biHeight < 0 ? -(int64_t)header.biHeight : header.biHeight);
    // Rows are padded to whole DWORDs: 24 bits times 10 pixels is 240 bits, (240+31)>>5 = 8
    // DWORDs, so 32 bytes per row.
    const uint64_t stride = (((uint64_t)bits * (uint64_t)header.biWidth + 31) >> 5) * 4;
    const uint64_t pixelBytes = height * stride;
    if (pixelBytes > 0x7FFFFFFF)
        return nullptr;
    if (alpha)
        *alpha = bits == 32;

    if (bits < 24)
    {
        // Without biClrUsed the table has 2^bits entries, for example 256 entries of 4 bytes at 8
        // bits, and the pixels start after it.
        const uint64_t entries = header.biClrUsed ? header.biClrUsed : (1u << bits);
        const uint64_t tableOffset = header.biSize;
        const uint64_t pixelOffset = tableOffset + entries * sizeof(RGBQUAD);
        if (pixelOffset + pixelBytes > size)
            return nullptr;
        std::vector<BYTE> paletteBytes(sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
        LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(paletteBytes.data());
        palette->palVersion = 0x300;
        palette->palNumEntries = (WORD)entries;
        const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(data + tableOffset);
        for (uint64_t i = 0; i < entries; ++i)
        {
            palette->palPalEntry[i].peRed = table[i].rgbRed;
            palette->palPalEntry[i].peGreen = table[i].rgbGreen;
            palette->palPalEntry[i].peBlue = table[i].rgbBlue;
            palette->palPalEntry[i].peFlags = 0;
        }
        HPALETTE hPalette = ::CreatePalette(palette);
        HDC screen = ::GetDC(nullptr);
        // Selecting and realizing the palette on the screen DC lets CreateDIBitmap map the indexed
        // colours when it builds the device-dependent bitmap; the old palette is restored and the
        // new one deleted afterwards.
        HPALETTE oldPalette = hPalette ? ::SelectPalette(screen, hPalette, FALSE) : nullptr;
        if (hPalette)
            ::RealizePalette(screen);
        // The header and its colour table are contiguous in the resource: a BITMAPINFO as it stands.
        HBITMAP bitmap = ::CreateDIBitmap(screen, &header, CBM_INIT, data + pixelOffset,
                                          reinterpret_cast<const BITMAPINFO*>(data), DIB_RGB_COLORS);
        if (oldPalette)
            ::SelectPalette(screen, oldPalette, FALSE);
        ::ReleaseDC(nullptr, screen);
        if (hPalette)
            ::DeleteObject(hPalette);
        return bitmap;
    }

    // 24 and 32 bits: the pixels follow the 40-byte header.
    if (sizeof(BITMAPINFOHEADER) + pixelBytes > size)
        return nullptr;
    // Holds the 40-byte header plus room for three DWORD colour masks; bytes beyond what the data
    // supplies stay zero.
    BYTE infoBytes[52] = {};
    memcpy(infoBytes, data, std::min<DWORD>(size, sizeof(infoBytes)));
    BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(infoBytes);
    // Only the 52 bytes copied here exist: a larger header size would make GDI read beyond them.
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // The computed size replaces whatever the header carried, so the pixel copy below and GDI
    // agree on the same byte count.
    info->bmiHeader.biSizeImage = (DWORD)pixelBytes;
    void* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap || !pixels)
    {
        if (bitmap)
            ::DeleteObject(bitmap);
        return nullptr;
    }
    memcpy(pixels, data + sizeof(BITMAPINFOHEADER), (size_t)pixelBytes);
    return bitmap;
}

HBITMAP LoadSkinBitmapResource(HMODULE module, LPCWSTR name, BOOL* alpha)
{
    if (alpha)
        *alpha = FALSE;
    if (!module || !name)
        return nullptr;
    // A "PNG" resource is used only when its first four bytes match the signature; otherwise
    // loading falls back to the bitmap resource of the same name.
    if (HRSRC png = ::FindResourceW(module, name, L"PNG"))
    {
        HGLOBAL loaded = ::LoadResource(module, png);
        const BYTE* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
        if (bytes && ::SizeofResource(module, png) >= 4 && memcmp(bytes, kPngSignature, 4) == 0)
            return CQTKImageManager::LoadBitmapFromResource(module, name, alpha);
    }
    HRSRC found = ::FindResourceW(module, name, MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    if (!found)
        return nullptr;
    HGLOBAL loaded = ::LoadResource(module, found);
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    if (!bytes)
        return nullptr;
    return QTKCreateSkinBitmapFromDib(bytes, ::SizeofResource(module, found), alpha);
}

// --- CQTKSkinImage --------------------------------------------------------------------------

CQTKSkinImage::CQTKSkinImage()
    : m_bMirrorImage(TRUE), m_hBitmap(nullptr), m_bAlpha(FALSE), m_bFiltered(FALSE), m_bMirrored(FALSE),
      m_bSolidRectsCreated(FALSE), m_nWidth(0), m_nHeight(0)
{
}

CQTKSkinImage::~CQTKSkinImage()
{
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
}

void CQTKSkinImage::ReplaceBitmap(HBITMAP bitmap)
{
    // The image owns its bitmap: the old handle is deleted unless the same handle is passed in
    // again.
    if (m_hBitmap && m_hBitmap != bitmap)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = bitmap;
}

BOOL CQTKSkinImage::LoadFromModule(HMODULE module, LPCWSTR resourceName)
{
    // Cleared first so that a failed or non-alpha load leaves the flag FALSE.
    m_bAlpha = FALSE;
    if (!module)
        return FALSE;
    BOOL alpha = FALSE;
    HBITMAP bitmap = LoadSkinBitmapResource(module, resourceName, &alpha);
    return FinishLoad(bitmap, alpha);
}

BOOL CQTKSkinImage::LoadFromFile(LPCWSTR path)
{
    m_bAlpha = FALSE;
    BOOL alpha = FALSE;
    HBITMAP bitmap = CQTKImageManager::LoadBitmapFromFile(path, &alpha);
    return FinishLoad(bitmap, alpha);
}

BOOL CQTKSkinImage::FinishLoad(HBITMAP bitmap, BOOL alpha)
{
    if (!bitmap)
        return FALSE;
    if (!alpha)
        ReplaceBitmap(bitmap);
    else if (PreMultiplyImages())
    {
        // The premultiply step can report that the image has no alpha after all, and m_bAlpha
        // follows its answer; the source bitmap is deleted either way.
        BOOL stillAlpha = 0;
        HBITMAP premultiplied = CQTKImageManager::PreMultiplyAlphaBitmap(bitmap, &stillAlpha, nullptr);
        ::DeleteObject(bitmap);
        m_bAlpha = stillAlpha;
        if (!premultiplied)
        {
            // On failure the size is zeroed, but any earlier bitmap is kept.
            m_nWidth = m_nHeight = 0;
            return FALSE;
        }
        ReplaceBitmap(premultiplied);
    }
    else
    {
        ReplaceBitmap(bitmap);
        m_bAlpha = TRUE;
    }
    // The size is read back from the final bitmap, whichever branch produced it.
    BITMAP info = {};
    ::GetObjectW(m_hBitmap, sizeof(info), &info);
    m_nWidth = info.bmWidth;
    m_nHeight = info.bmHeight;
    return TRUE;
}

BOOL CQTKSkinImage::IsSolidRegion(const BYTE* bits, const RECT& region, COLORREF* color) const
{
    const int W = m_nWidth, H = m_nHeight;
    if (!(0 <= region.left && region.left < region.right && region.right <= W && 0 <= region.top &&
          region.top < region.bottom && region.bottom <= H))
        return FALSE;
    const DWORD* pixels = reinterpret_cast<const DWORD*>(bits);
    // The pixels are bottom-up, so image row y is stored at row H-1-y; with H 10, row 0 is read
    // from stored row 9.
    const DWORD reference = pixels[(size_t)(H - 1 - region.top) * W + region.left];
    for (int x = region.left; x < region.right; ++x)
    {
        for (int y = region.top; y < region.bottom; ++y)
        {
            if (pixels[(size_t)(H - 1 - y) * W + x] != reference)
                return FALSE;
        }
    }
    if (color)
        *color = PixelToColor(reference, m_bAlpha);
    return TRUE;
}

void CQTKSkinImage::CreateSolidRectArray(int imageCount, BOOL horizontalLayout, const CRect& margins)
{
    // Runs once per image: the flag is set before the work, so a later failure is not retried, and
    // a filtered image never gets solid regions.
    if (!m_hBitmap || imageCount < 1 || m_bSolidRectsCreated || m_bFiltered)
        return;
    m_bSolidRectsCreated = TRUE;
    m_arrSolidRects.clear();
    // Frames laid out side by side get no solid regions.
    if (imageCount > 1 && horizontalLayout)
        return;

    BYTE* bits = nullptr;
    HBITMAP temporary = nullptr;
    BITMAPINFO* header = nullptr;
    // Bits from GetBitmapBits32 are heap blocks released with free, while the non-alpha copy's
    // bits belong to its DIB section and go away with DeleteObject; the cleanup at the end follows
    // this split.
    if (m_bAlpha)
    {
        UINT size = 0;
        if (!CQTKImageManager::GetBitmapBits32(nullptr, m_hBitmap, &header, &bits, &size))
            return;
        // The buffer must hold W*H pixels of 4 bytes, because IsSolidRegion indexes it with the
        // image's own width and height.
        if ((uint64_t)size < (uint64_t)m_nWidth * m_nHeight * 4)
        {
            free(bits);
            free(header);
            return;
        }
    }
    else
    {
        temporary = DrawTo32Bits(m_hBitmap, m_nWidth, m_nHeight, &bits);
        if (!temporary)
            return;
    }

    // Frames are stacked vertically with equal heights: H 100 with 4 frames gives 25 rows each,
    // and with H 101 the last row belongs to no frame.
    const int frameHeight = m_nHeight / imageCount;
    const int W = m_nWidth;
    CriticalSectionWrapper arrayLock;
    // A whole single-colour frame is recorded as one region; otherwise each of the four edges and
    // the centre, excluding the corners, is checked on its own.
    auto frameBody = [&](int i) {
        const int top = i * frameHeight, bottom = top + frameHeight;
        COLORREF color = 0;
        if (IsSolidRegion(bits, RECT{0, top, W, bottom}, &color))
        {
            CriticalSectionScope scope(arrayLock);
            m_arrSolidRects.push_back(SOLIDRECT{RECT{0, top, W, bottom}, color});
            return;
        }
        const int L = margins.left, T = margins.top, R = margins.right, B = margins.bottom;
        if (L == 0 && T == 0 && R == 0 && B == 0)
            return;
        // The five regions are disjoint and the frames cover different rows, so at most one entry
        // can contain a given source rectangle, and the order in which threads append entries does
        // not change what FindSolidRect returns.
        const RECT regions[5] = {{0, top + T, L, bottom - B},
                                 {L, top, W - R, top + T},
                                 {W - R, top + T, W, bottom - B},
                                 {L, bottom - B, W - R, bottom},
                                 {L, top + T, W - R, bottom - B}};
        SOLIDRECT found[5];
        int count = 0;
        for (const RECT& region : regions)
        {
            if (IsSolidRegion(bits, region, &color))
                found[count++] = SOLIDRECT{region, color};
        }
        // Each frame collects its regions locally and takes the lock once to append them, since
        // frames may run on several threads.
        CriticalSectionScope scope(arrayLock);
        for (int k = 0; k < count; ++k)
            m_arrSolidRects.push_back(found[k]);
    };
    try
    {
        if (imageCount == 1)
            frameBody(0);
        else
            QTKImagesParallelFor(imageCount, W * std::max(frameHeight, 1), [&](int first, int last) {
                for (int i = first; i < last; ++i)
                    frameBody(i);
            });
    }
    catch (...)
    {
        // The regions found so far stay; the image is drawn without the others.
    }
    if (temporary)
        ::DeleteObject(temporary);
    else
    {
        free(bits);
        free(header);
    }
}

const CQTKSkinImage::SOLIDRECT* CQTKSkinImage::FindSolidRect(const CRect& src) const
{
    for (const SOLIDRECT& region : m_arrSolidRects)
    {
        RECT both;
        // The intersection equals src only when src lies entirely inside the region.
        if (::IntersectRect(&both, &region.rc, &src) && ::EqualRect(&both, &src))
            return &region;
    }
    return nullptr;
}

void CQTKSkinImage::FilterImage(COLORREF keepColor)
{
    if (!m_hBitmap || m_bFiltered)
        return;
    // Marked filtered even when no colour filters exist, so the work is done at most once and
    // solid-region creation is skipped from then on.
    m_bFiltered = TRUE;
    CQTKSkinManager* manager = SkinManagerInstanceOrNull();
    if (!manager || !manager->HasColorFilters())
        return;
    // A non-alpha image is first redrawn as a 32-bit DIB so its pixels can be edited; m_bAlpha
    // stays FALSE and it is still drawn by plain blits.
    if (!m_bAlpha)
    {
        BYTE* converted = nullptr;
        HBITMAP bitmap = DrawTo32Bits(m_hBitmap, m_nWidth, m_nHeight, &converted);
        if (!bitmap)
            return;
        ReplaceBitmap(bitmap);
    }
    BITMAPINFO* header = nullptr;
    BYTE* pixels = nullptr;
    UINT size = 0;
    if (!CQTKImageManager::GetBitmapBits32(nullptr, m_hBitmap, &header, &pixels, &size))
        return;
    void* target = nullptr;
    HBITMAP filtered = ::CreateDIBSection(nullptr, header, DIB_RGB_COLORS, &target, nullptr, 0);
    if (!filtered || !target)
    {
        if (filtered)
            ::DeleteObject(filtered);
        free(pixels);
        free(header);
        return;
    }
    // The filters are applied to a fresh DIB section holding a copy of the pixels, which then
    // replaces the current bitmap.
    memcpy(target, pixels, size);
    BYTE* out = static_cast<BYTE*>(target);
    try
    {
        QTKImagesParallelFor((int)(size / 4), 1, [&](int first, int last) {
            for (int i = first; i < last; ++i)
            {
                BYTE* p = out + (size_t)i * 4;
                COLORREF value = (COLORREF)p[0] << 16 | (COLORREF)p[1] << 8 | p[2];
                // Pixels of the key colour keep their value, so a later colour-keyed copy still
                // makes them transparent; QTK_SKIN_NO_KEY is above any 24-bit value, so with it
                // every pixel is filtered.
                if (value == keepColor)
                    continue;
                manager->ApplyColorFilter(value);
                p[0] = (BYTE)(value >> 16);
                p[1] = (BYTE)(value >> 8);
                p[2] = (BYTE)value;
            }
        });
    }
    catch (...)
    {
    }
    free(pixels);
    free(header);
    ReplaceBitmap(filtered);
}

int CQTKSkinImage::DrawSolid(CDC* pDC, const CRect& dest, const CRect& src, COLORREF transparentColor,
                             BOOL fillKeyColor)
{
    const SOLIDRECT* region = FindSolidRect(src);
    if (!region)
        return 0;
    // The alpha byte kept by PixelToColor is dropped for comparison and filling; region->clr still
    // carries it for the tests below.
    COLORREF color = region->clr & 0x00FFFFFF;
    if (color != transparentColor)
    {
        if (CQTKSkinManager* manager = SkinManagerInstanceOrNull())
            manager->ApplyColorFilter(color);
    }
    // In an opaque image the key colour is filled only on request: DrawTiledPart asks for it while
    // drawing into the key-filled buffer, where TransparentBlt later drops it.
    if (!m_bAlpha)
    {
        if (color != transparentColor || fillKeyColor)
            pDC->FillSolidRect(&dest, color);
        return 1;
    }
    // An all-zero alpha pixel is fully transparent, so there is nothing to draw.
    if (region->clr == 0)
        return 1;
    if ((region->clr >> 24) == 0xFF)
    {
        pDC->FillSolidRect(&dest, color);
        return 1;
    }
    // Partly transparent regions report 0 so that the caller blends the bitmap instead.
    return 0;
}

void CQTKSkinImage::DrawImage(CDC* pDC, const CRect& dest, const CRect& src, const CRect& margins,
                              COLORREF transparentColor, int sizingType, BOOL borderOnly)
{
    // A source shorter than its top and bottom margins is not drawn at all.
    if (!pDC || src.Height() < margins.top + margins.bottom)
        return;
    if (DrawSolid(pDC, dest, src, transparentColor, FALSE))
        return;
    if (transparentColor == QTK_SKIN_NO_KEY || m_bAlpha)
    {
        DrawImagePart(pDC, dest, src, margins, sizingType, borderOnly, transparentColor);
        return;
    }
    // Filtering here with the key colour keeps key pixels intact; the FilterImage call inside
    // DrawImagePart is then a no-op.
    FilterImage(transparentColor);
    if (dest.Width() <= 0 || dest.Height() <= 0)
        return;
    HDC target = pDC->GetSafeHdc();
    // The part is drawn into a buffer first filled with the key colour, and TransparentBlt copies
    // everything except that colour to the target.
    HBITMAP buffer = ::CreateCompatibleBitmap(target, dest.Width(), dest.Height());
    if (!buffer)
        return;
    {
        SelectedBitmapDC memory(target, buffer);
        if (memory.get())
        {
            CDC memoryDC;
            memoryDC.Attach(memory.get());
            const CRect local(0, 0, dest.Width(), dest.Height());
            memoryDC.FillSolidRect(&local, transparentColor);
            DrawImagePart(&memoryDC, local, src, margins, sizingType, borderOnly, transparentColor);
            CQTKImageManager::TransparentBlt(target, dest, memory.get(), local, transparentColor);
            // Detaching keeps the CDC from deleting a DC owned by SelectedBitmapDC; the buffer is
            // deleted only after that object's scope has deselected it.
            memoryDC.Detach();
        }
    }
    ::DeleteObject(buffer);
}

void CQTKSkinImage::DrawImagePart(CDC* pDC, const CRect& dest, const CRect& src, const CRect& margins,
                                  int sizingType, BOOL borderOnly, COLORREF transparentColor)
{
    if (!pDC || !m_hBitmap || src.Height() < margins.top + margins.bottom)
        return;
    FilterImage(QTK_SKIN_NO_KEY);
    // HALFTONE averages neighbouring pixels when stretching, which would create colours that no
    // longer match a colour key, so keyed drawing uses COLORONCOLOR.
    HDC target = pDC->GetSafeHdc();
    ::SetStretchBltMode(target, transparentColor == QTK_SKIN_NO_KEY ? HALFTONE : COLORONCOLOR);
    int tileFlags = sizingType == 2 ? 3 : 0;
    if (IsEmptyArea(dest))
        return;

    const BOOL rtl = IsDCLayoutRTL(pDC);
    // Alpha bitmaps are flipped in place, and m_bMirrored records the current orientation so that
    // a later left-to-right draw flips them back.
    if (m_bAlpha && m_bMirrorImage && rtl != m_bMirrored)
    {
        if (HBITMAP mirrored = CQTKImageManagerIcon::InvertAlphaBitmap(m_hBitmap))
        {
            ReplaceBitmap(mirrored);
            m_bMirrored = !m_bMirrored;
        }
    }
    SelectedBitmapDC memory(target, m_hBitmap);
    if (!memory.get())
        return;
    if (!m_bAlpha && m_bMirrorImage && rtl)
        SetDCLayout(memory.get(), 0);
    CDC sourceDC;
    sourceDC.Attach(memory.get());

    // Without margins the whole source is one part, stretched or tiled over the destination.
    if (margins.left == 0 && margins.top == 0 && margins.right == 0 && margins.bottom == 0)
    {
        DrawTiledPart(pDC, dest, &sourceDC, src, tileFlags, transparentColor);
        sourceDC.Detach();
        return;
    }
    // Corners go through BlitPart and are never tiled, being stretched only when squeezed; edges
    // and centre go through DrawTiledPart with the remaining tile flags.
    const QTK_SKIN_NINE_SLICE s = QTKSkinNineSlice(dest, src, margins, sizingType);
    tileFlags = s.tileFlags;
    const int L = margins.left, T = margins.top, R = margins.right, B = margins.bottom;
    // Top row.
    BlitPart(pDC, CRect(dest.left, dest.top, dest.left + s.dl, dest.top + s.dt), &sourceDC,
             CRect(src.left, src.top, src.left + L, src.top + T));
    DrawTiledPart(pDC, CRect(dest.left + s.dl, dest.top, dest.right - s.dr, dest.top + s.dt), &sourceDC,
                  CRect(src.left + L, src.top, src.right - R, src.top + T), tileFlags, transparentColor);
    BlitPart(pDC, CRect(dest.right - s.dr, dest.top, dest.right, dest.top + s.dt), &sourceDC,
             CRect(src.right - R, src.top, src.right, src.top + T));
    // Middle row.
    DrawTiledPart(pDC, CRect(dest.left, dest.top + s.dt, dest.left + s.dl, dest.bottom - s.db), &sourceDC,
                  CRect(src.left, src.top + T, src.left + L, src.bottom - B), tileFlags, transparentColor);
    // With borderOnly the centre is left undrawn.
    if (!borderOnly)
        DrawTiledPart(pDC, CRect(dest.left + s.dl, dest.top + s.dt, dest.right - s.dr, dest.bottom - s.db),
                      &sourceDC, CRect(src.left + L, src.top + T, src.right - R, src.bottom - B), tileFlags,
                      transparentColor);
    DrawTiledPart(pDC, CRect(dest.right - s.dr, dest.top + s.dt, dest.right, dest.bottom - s.db), &sourceDC,
                  CRect(src.right - R, src.top + T, src.right, src.bottom - B), tileFlags, transparentColor);
    // Bottom row.
    BlitPart(pDC, CRect(dest.left, dest.bottom - s.db, dest.left + s.dl, dest.bottom), &sourceDC,
             CRect(src.left, src.bottom - B, src.left + L, src.bottom));
    DrawTiledPart(pDC, CRect(dest.left + s.dl, dest.bottom - s.db, dest.right - s.dr, dest.bottom), &sourceDC,
                  CRect(src.left + L, src.bottom - B, src.right - R, src.bottom), tileFlags, transparentColor);
    BlitPart(pDC, CRect(dest.right - s.dr, dest.bottom - s.db, dest.right, dest.bottom), &sourceDC,
             CRect(src.right - R, src.bottom - B, src.right, src.bottom));
    sourceDC.Detach();
}

void CQTKSkinImage::DrawTiledPart(CDC* pDC, const CRect& dest, CDC* pSourceDC, const CRect& src, int tileFlags,
                                  COLORREF transparentColor)
{
    if (IsEmptyArea(dest) || IsEmptyArea(src))
        return;
    // The filled colour is requested even when it is the key, since in keyed drawing this runs
    // inside the key-filled buffer.
    if (DrawSolid(pDC, dest, src, transparentColor, TRUE))
        return;
    if (tileFlags == 0)
    {
        BlitPart(pDC, dest, pSourceDC, src);
        return;
    }
    // A 1x1 source, or a one-pixel line already as long as the destination, looks the same
    // stretched as tiled, so a single blit replaces the tile loop.
    if ((src.Width() == 1 && (src.Height() == 1 || src.Height() == dest.Height())) ||
        (src.Height() == 1 && src.Width() == dest.Width()))
    {
        BlitPart(pDC, dest, pSourceDC, src);
        return;
    }
    for (const QTK_SKIN_TILE_CELL& cell : QTKSkinTileCells(dest, src, tileFlags))
        BlitPart(pDC, cell.dest, pSourceDC, cell.src);
}

void CQTKSkinImage::BlitPart(CDC* pDC, const CRect& dest, CDC* pSourceDC, const CRect& src)
{
    if (IsEmptyArea(dest) || IsEmptyArea(src))
        return;
    HDC target = pDC->GetSafeHdc();
    HDC source = pSourceDC->GetSafeHdc();
    // Alpha images are always blended; opaque ones are copied unscaled when sizes match and
    // stretched otherwise.
    if (m_bAlpha)
        CQTKImageManager::AlphaBlend(target, dest, source, src);
    else if (dest.Width() == src.Width() && dest.Height() == src.Height())
        ::BitBlt(target, dest.left, dest.top, dest.Width(), dest.Height(), source, src.left, src.top, SRCCOPY);
    else
        ::StretchBlt(target, dest.left, dest.top, dest.Width(), dest.Height(), source, src.left, src.top,
                     src.Width(), src.Height(), SRCCOPY);
}

// --- CQTKSkinImageCache ---------------------------------------------------------------------

CQTKSkinImageCache::CQTKSkinImageCache() : m_mapImages()
{
}

CQTKSkinImageCache::~CQTKSkinImageCache()
{
    RemoveAll();
}

void CQTKSkinImageCache::RemoveAll()
{
    // The map stores untyped pointers to images owned by the cache, so they are deleted before the
    // map is emptied.
    for (auto* pair = m_mapImages.PGetFirstAssoc(); pair; pair = m_mapImages.PGetNextAssoc(pair))
        delete static_cast<CQTKSkinImage*>(pair->value);
    m_mapImages.RemoveAll();
}

CQTKSkinImage* CQTKSkinImageCache::GetImage(CQTKSkinManagerResourceFile* resourceFile, LPCWSTR fileName)
{
    if (!resourceFile || !fileName)
        return nullptr;
    // Windows of several threads may ask for the same class's images at once.
    WriteLockScope cacheLock(this);
    // Lookup and insertion run under the cache's write lock, so two threads asking for the same
    // name cannot both insert it.
    void* found = nullptr;
    if (m_mapImages.Lookup(fileName, found))
        return static_cast<CQTKSkinImage*>(found);
    CQTKSkinImage* image;
    {
        // The resource file is locked only for the load, inside the cache lock, so the locks are
        // always taken cache first.
        WriteLockScope lock(resourceFile);
        image = resourceFile->LoadImage(CString(fileName));
    }
    // A failed load is not cached, and the next request for the name tries to load it again.
    if (image)
        m_mapImages.SetAt(fileName, image);
    return image;
}

SIZE CQTKSkinImageCache::GetImageExtent(CQTKSkinManagerResourceFile* resourceFile, LPCWSTR fileName)
{
    CQTKSkinImage* image = GetImage(resourceFile, fileName);
    // A missing image or a failed load gives an extent of 0 by 0.
    if (!image)
        return SIZE{0, 0};
    return SIZE{image->GetWidth(), image->GetHeight()};
}
