#include <windows.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "toolkit/base/draw_helpers.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/parallel_pixels.h"
#include "toolkit/images/resource_images.h"

namespace
{
class Lock
{
public:
    explicit Lock(CRITICAL_SECTION* cs) : m_cs(cs) { ::EnterCriticalSection(m_cs); }
    ~Lock() { ::LeaveCriticalSection(m_cs); }

private:
    CRITICAL_SECTION* m_cs;
};

int Width(const RECT& r)
{
    return r.right - r.left;
}
int Height(const RECT& r)
{
    return r.bottom - r.top;
}
} // namespace

CQTKResourceImage::CQTKResourceImage(CQTKResourceImages* owner) : m_pOwner(owner)
{
}

CQTKResourceImage::~CQTKResourceImage()
{
    free(m_pBits);
}

BOOL CQTKResourceImage::SetBitmap(HBITMAP bitmap)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc)
        return FALSE;
    BOOL ok = FALSE;
    if (m_bAlpha)
    {
        BYTE block[sizeof(BITMAPINFOHEADER) + 3 * sizeof(RGBQUAD)] = {};
        BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(block);
        info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        if (::GetDIBits(dc, bitmap, 0, 0, nullptr, info, DIB_RGB_COLORS) && info->bmiHeader.biBitCount == 32)
        {
            const int width = info->bmiHeader.biWidth;
            const int height = abs(info->bmiHeader.biHeight);
            BYTE* pixels = static_cast<BYTE*>(malloc(static_cast<size_t>(width) * height * 4 + 1));
            info->bmiHeader.biHeight = height;
            info->bmiHeader.biCompression = BI_RGB;
            if (pixels && ::GetDIBits(dc, bitmap, 0, height, pixels, info, DIB_RGB_COLORS))
            {
                free(m_pBits);
                m_pBits = pixels;
                ok = TRUE;
            }
            else
            {
                free(pixels);
            }
        }
    }
    else
    {
        BYTE* bits = nullptr;
        HBITMAP dib = CQTKImageManager::Create32BitDIBSection(nullptr, m_nWidth, m_nHeight, &bits);
        if (dib && bits)
        {
            HGDIOBJ old = ::SelectObject(dc, dib);
            ::DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 0, 0, m_nWidth, m_nHeight,
                         DST_BITMAP);
            ::SelectObject(dc, old);
            ::GdiFlush();
            const size_t bytes = static_cast<size_t>(m_nWidth) * m_nHeight * 4;
            BYTE* pixels = static_cast<BYTE*>(malloc(bytes + 1));
            if (pixels)
            {
                memcpy(pixels, bits, bytes);
                free(m_pBits);
                m_pBits = pixels;
                ok = TRUE;
            }
        }
        if (dib)
            ::DeleteObject(dib);
    }
    ::DeleteDC(dc);
    return ok;
}

RECT CQTKResourceImage::GetPartRect(int index, int count) const
{
    RECT rc = {0, 0, 0, 0};
    if (!m_pBits && m_nWidth == 0 && m_nHeight == 0)
        return rc;
    if (count < 1)
        count = 1;
    const int h = m_nHeight / count;
    rc.left = 0;
    rc.top = index * h;
    rc.right = m_nWidth;
    rc.bottom = index * h + h;
    return rc;
}

QTKNineSliceMargins QTKComputeNineSliceMargins(int destWidth, int destHeight, int sourceWidth, int sourceHeight,
                                               const RECT& m)
{
    QTKNineSliceMargins out = {0, 0, 0, 0};
    const int vertical = m.top + m.bottom;
    if (vertical == 0)
    {
        out.top = out.bottom = 0;
    }
    else if (destHeight <= vertical || sourceHeight == vertical)
    {
        out.top = ::MulDiv(destHeight, m.top, vertical);
        out.bottom = destHeight - out.top;
        // The bottom band keeps the parity of its margin; it may overlap the top band by a row.
        if (out.bottom > 0 && (out.bottom % 2) != (m.bottom % 2))
            out.bottom += 1;
    }
    else
    {
        out.top = m.top;
        out.bottom = m.bottom;
    }
    const int horizontal = m.left + m.right;
    if (horizontal == 0)
    {
        out.left = out.right = 0;
    }
    else if (destWidth <= horizontal || sourceWidth == horizontal)
    {
        out.left = destWidth * m.left / horizontal;
        out.right = destWidth - out.left;
    }
    else
    {
        out.left = m.left;
        out.right = m.right;
    }
    return out;
}

BOOL CQTKResourceImage::DrawImagePart(CDC* pDC, const RECT& d, CDC* pSourceDC, const RECT& s)
{
    if (Width(d) <= 0 || Height(d) <= 0 || Width(s) <= 0 || Height(s) <= 0)
        return TRUE;
    if (m_bAlpha)
        return CQTKImageManager::AlphaBlend(SafeHdc(pDC), d, SafeHdc(pSourceDC), s);
    if (Width(d) == Width(s) && Height(d) == Height(s))
        return ::BitBlt(SafeHdc(pDC), d.left, d.top, Width(d), Height(d), SafeHdc(pSourceDC), s.left, s.top,
                        SRCCOPY);
    return ::StretchBlt(SafeHdc(pDC), d.left, d.top, Width(d), Height(d), SafeHdc(pSourceDC), s.left, s.top,
                        Width(s), Height(s), SRCCOPY);
}

void CQTKResourceImage::DrawImage(CDC* pDC, const RECT& D, RECT S, RECT M)
{
    if (!m_pBits || !pDC || !m_pOwner || M.top + M.bottom > Height(S))
        return;
    Lock lock(&m_pOwner->m_lock);
    if (Width(D) == Width(S))
        M.left = M.right = 0;
    if (Height(D) == Height(S))
        M.top = M.bottom = 0;
    ::SetStretchBltMode(pDC->GetSafeHdc(), COLORONCOLOR);
    if (D.left >= D.right || D.top >= D.bottom)
        return;
    const BOOL rtl = IsDCLayoutRTL(pDC);
    if (m_bAlpha && m_bMirrorInRtl && rtl != m_bMirrored)
        InvertBitmap();

    // The cache holds the strip being drawn. It grows to the widest and the tallest image drawn
    // so far, not to a power-of-two square of the larger side: a 4096 x 16 strip would otherwise
    // need 64 MiB, and an 8192-wide one more than a 32-bit process can map.
    const int W = m_nWidth > 0 ? m_nWidth : 0, H = m_nHeight > 0 ? m_nHeight : 0;
    CQTKResourceImages* owner = m_pOwner;
    if (owner->m_hCacheBitmap)
    {
        BITMAP bm = {};
        if (!::GetObjectW(owner->m_hCacheBitmap, sizeof(bm), &bm) || bm.bmWidth < W || bm.bmHeight < H)
        {
            owner->m_pBitmapDC->SelectBitmap(nullptr);
            ::DeleteObject(owner->m_hCacheBitmap);
            owner->m_hCacheBitmap = nullptr;
            owner->m_pCacheBits = nullptr;
        }
    }
    if (!owner->m_hCacheBitmap)
    {
        const int cw = W > owner->m_nCacheWidth ? W : owner->m_nCacheWidth;
        const int ch = H > owner->m_nCacheHeight ? H : owner->m_nCacheHeight;
        owner->m_hCacheBitmap = CQTKImageManager::Create32BitDIBSection(nullptr, cw, ch, &owner->m_pCacheBits);
        owner->m_nCacheWidth = owner->m_hCacheBitmap ? cw : 0;
        owner->m_nCacheHeight = owner->m_hCacheBitmap ? ch : 0;
    }
    if (!owner->m_hCacheBitmap || !owner->m_pCacheBits || !owner->m_pBitmapDC || !owner->m_pBitmapDC->GetSafeHdc())
        return;
    if (S.top < 0)
        S.top = 0;
    if (S.bottom > H)
        S.bottom = H;
    const int rows = S.bottom - S.top;
    const int cacheW = owner->m_nCacheWidth, cacheH = owner->m_nCacheHeight;
    BYTE* cache = owner->m_pCacheBits;
    const BYTE* pixels = m_pBits;
    const int top = S.top;
    // Both are bottom-up: row y from the top is memory row (height - 1 - y).
    QTKImagesParallelFor(rows, W, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            memcpy(cache + static_cast<size_t>(cacheH - 1 - y) * cacheW * 4,
                   pixels + static_cast<size_t>(H - 1 - (top + y)) * W * 4, static_cast<size_t>(W) * 4);
    });
    S.bottom -= S.top;
    S.top = 0;
    owner->m_pBitmapDC->SelectBitmap(owner->m_hCacheBitmap);

    const QTKNineSliceMargins d = QTKComputeNineSliceMargins(Width(D), Height(D), Width(S), Height(S), M);
    CDC* src = owner->m_pBitmapDC;
    if (M.left == 0 && M.top == 0 && M.right == 0 && M.bottom == 0)
    {
        DrawImagePart(pDC, D, src, S);
    }
    else
    {
        const LONG Sl = S.left, Sr = S.right, Sb = S.bottom;
        const LONG Dl = D.left, Dt = D.top, Dr = D.right, Db = D.bottom;
        const bool mirror = rtl && m_bAlpha;
        const RECT sources[9] = {
            {Sl, 0, Sl + M.left, M.top},
            {Sl + M.left, 0, Sr - M.right, M.top},
            {Sr - M.right, 0, Sr, M.top},
            {Sl, M.top, Sl + M.left, Sb - M.bottom},
            {Sl + M.left, M.top, Sr - M.right, Sb - M.bottom},
            {Sr - M.right, M.top, Sr, Sb - M.bottom},
            {Sl, Sb - M.bottom, Sl + M.left, Sb},
            {Sl + M.left, Sb - M.bottom, Sr - M.right, Sb},
            {Sr - M.right, Sb - M.bottom, Sr, Sb},
        };
        const LONG rows3[3][2] = {{Dt, Dt + d.top}, {Dt + d.top, Db - d.bottom}, {Db - d.bottom, Db}};
        const LONG cols[3][2] = {{Dl, Dl + d.left}, {Dl + d.left, Dr - d.right}, {Dr - d.right, Dr}};
        const LONG colsMirrored[3][2] = {{Dr - d.left, Dr}, {Dl + d.right, Dr - d.left}, {Dl, Dl + d.right}};
        for (int i = 0; i < 9; ++i)
        {
            const LONG(*c)[2] = mirror ? colsMirrored : cols;
            RECT dest = {c[i % 3][0], rows3[i / 3][0], c[i % 3][1], rows3[i / 3][1]};
            DrawImagePart(pDC, dest, src, sources[i]);
        }
    }
    owner->m_pBitmapDC->SelectBitmap(nullptr);
}

void CQTKResourceImage::DrawImageTransparent(CDC* pDC, const RECT& D, const RECT& S, const RECT& M, COLORREF colour)
{
    if (!m_pBits || !pDC || M.top + M.bottom > Height(S))
        return;
    if (colour == COLORREF(-1) || m_bAlpha)
    {
        DrawImage(pDC, D, S, M);
        return;
    }
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pDC, Width(D), Height(D)))
        return;
    CQTKCompatibleDC dc(pDC, &bitmap);
    RECT rc = {0, 0, Width(D), Height(D)};
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc.GetSafeHdc(), &rc, brush);
    ::DeleteObject(brush);
    DrawImage(&dc, rc, S, M);
    CQTKImageManager::TransparentBlt(pDC->GetSafeHdc(), D, dc.GetSafeHdc(), rc, colour);
}

void CQTKResourceImage::DrawImage(CDC* pDC, const RECT& D, const RECT& S, const RECT& M, COLORREF colour,
                                  DWORD flags)
{
    if (!m_pBits || !pDC || M.top + M.bottom > Height(S))
        return;
    if (!(flags & 1))
    {
        DrawImageTransparent(pDC, D, S, M, colour);
        return;
    }
    if (m_bAlpha)
    {
        DrawImage(pDC, D, S, M);
        return;
    }
    BYTE* bits = nullptr;
    HBITMAP dib = CQTKImageManager::Create32BitDIBSection(pDC->GetSafeHdc(), Width(D), Height(D), &bits);
    if (!dib || !bits)
    {
        if (dib)
            ::DeleteObject(dib);
        return;
    }
    {
        CQTKCompatibleDC dc(pDC, dib);
        RECT rc = {0, 0, Width(D), Height(D)};
        if (colour != COLORREF(-1))
        {
            HBRUSH brush = ::CreateSolidBrush(colour);
            ::FillRect(dc.GetSafeHdc(), &rc, brush);
            ::DeleteObject(brush);
        }
        DrawImage(&dc, rc, S, M);
        ::GdiFlush();
        const DWORD key = (static_cast<DWORD>(GetRValue(colour)) << 16) | (static_cast<DWORD>(GetGValue(colour)) << 8) |
                          GetBValue(colour);
        DWORD* px = reinterpret_cast<DWORD*>(bits);
        QTKImagesParallelFor(Width(D) * Height(D), 1, [&](int first, int last) {
            for (int i = first; i < last; ++i)
            {
                if (colour == COLORREF(-1) || (px[i] & 0x00FFFFFF) != key)
                    px[i] |= 0xFF000000u;
                else
                    px[i] = 0;
            }
        });
        CQTKImageManager::AlphaBlend(pDC->GetSafeHdc(), D, dc.GetSafeHdc(), rc);
    }
    ::DeleteObject(dib);
}

BOOL CQTKResourceImage::InvertBitmap()
{
    if (!m_pBits)
        return FALSE;
    const int width = m_nWidth, height = m_nHeight;
    DWORD* fresh = static_cast<DWORD*>(malloc(static_cast<size_t>(width) * height * 4 + 1));
    if (!fresh)
        return FALSE;
    const DWORD* old = reinterpret_cast<const DWORD*>(m_pBits);
    QTKImagesParallelFor(height, width, [&](int first, int last) {
        for (int r = first; r < last; ++r)
            for (int x = 0; x < width; ++x)
                fresh[static_cast<size_t>(r) * width + x] = old[static_cast<size_t>(r) * width + (width - 1 - x)];
    });
    free(m_pBits);
    m_pBits = reinterpret_cast<BYTE*>(fresh);
    m_bMirrored = !m_bMirrored;
    return TRUE;
}
