#include <windows.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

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

// Nine-slice results already put together, so that drawing the same part at the same size
// again (a toolbar's buttons, a bar's face on every repaint) is one copy instead of up to nine
// stretches. An entry is keyed by the image's stamp, so it never outlives the pixels it was made
// from. Shared by every owner, hence its own lock; entries of bounded size within a pixel budget.
//
// The store must hold what a busy surface draws from one paint to the next: a ribbon tab of a
// dozen groups asks for about twenty copies per paint, and a layout at another width and back
// asks for as many again in other sizes. Kept least-recently-used, a store smaller than that
// misses on every drawing of the next paint, and a miss makes a bitmap and a DC, which costs more
// than the stretches it was to save.
struct CompositeKey
{
    const void* image;
    LONG stamp;
    RECT source, margins;
    int width, height;
    // The transparent colour of a keyed copy (its pixels of that colour made fully transparent);
    // kOpaqueCopy for a plain one.
    COLORREF colour;
};

const COLORREF kOpaqueCopy = COLORREF(-2);

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool SameKey(const CompositeKey& a, const CompositeKey& b)
{
    return a.image == b.image && a.stamp == b.stamp && a.width == b.width && a.height == b.height &&
           a.colour == b.colour && SameRect(a.source, b.source) && SameRect(a.margins, b.margins);
}

struct Composite
{
    CompositeKey key;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    BYTE* bits;
    unsigned lastUse;
};

const int kComposites = 128;
const long long kCompositeMaxPixels = 1 << 16;
// All copies together: 8 MiB of 32-bit pixels.
const long long kCompositeBudgetPixels = 1 << 21;
std::mutex g_compositeLock;
Composite g_composites[kComposites];
unsigned g_compositeClock = 0;
long long g_compositePixels = 0;

long long PixelsOf(const CompositeKey& key)
{
    return static_cast<long long>(key.width) * key.height;
}

// Under g_compositeLock.
void EmptyComposite(Composite& c)
{
    if (!c.dc)
        return;
    ::SelectObject(c.dc, c.old);
    ::DeleteObject(c.bitmap);
    ::DeleteDC(c.dc);
    c.dc = nullptr;
    g_compositePixels -= PixelsOf(c.key);
}

// Under g_compositeLock.
const Composite* FindComposite(const CompositeKey& key)
{
    for (Composite& c : g_composites)
    {
        if (c.dc && SameKey(c.key, key))
        {
            c.lastUse = ++g_compositeClock;
            return &c;
        }
    }
    return nullptr;
}

// Under g_compositeLock: the least recently used entry, emptied and made ready for a copy of
// the key's size (the given bitmap when there is one, which the entry then owns); null when no
// bitmap could be made.
Composite* MakeComposite(const CompositeKey& key, HBITMAP ready = nullptr, BYTE* readyBits = nullptr)
{
    Composite* slot = &g_composites[0];
    for (Composite& c : g_composites)
    {
        if (!c.dc)
        {
            slot = &c;
            break;
        }
        if (c.lastUse < slot->lastUse)
            slot = &c;
    }
    // A plain copy is painted whole by its slices, so the bitmap of an entry of the same size
    // serves again as it is: making a bitmap and a DC is the dearest part of a miss.
    if (slot->dc && !ready && slot->key.colour == kOpaqueCopy && slot->key.width == key.width &&
        slot->key.height == key.height)
    {
        slot->key = key;
        slot->lastUse = ++g_compositeClock;
        return slot;
    }
    EmptyComposite(*slot);
    // Older entries give way until the new copy fits in the budget.
    while (g_compositePixels + PixelsOf(key) > kCompositeBudgetPixels)
    {
        Composite* oldest = nullptr;
        for (Composite& c : g_composites)
            if (c.dc && (!oldest || c.lastUse < oldest->lastUse))
                oldest = &c;
        if (!oldest)
            break;
        EmptyComposite(*oldest);
    }
    BYTE* bits = readyBits;
    HBITMAP bitmap = ready ? ready : CQTKImageManager::Create32BitDIBSection(nullptr, key.width, key.height, &bits);
    HDC dc = bitmap ? ::CreateCompatibleDC(nullptr) : nullptr;
    if (!dc)
    {
        if (bitmap)
            ::DeleteObject(bitmap);
        return nullptr;
    }
    slot->old = ::SelectObject(dc, bitmap);
    ::SetStretchBltMode(dc, COLORONCOLOR);
    slot->dc = dc;
    slot->bitmap = bitmap;
    slot->bits = bits;
    slot->key = key;
    slot->lastUse = ++g_compositeClock;
    g_compositePixels += PixelsOf(key);
    return slot;
}

// Whether a drawing into the DC may go through a put-together copy: a plain left-to-right DC in
// pixel units, and a destination small enough to keep.
bool CopyFits(HDC target, const RECT& D)
{
    return target && !(::GetLayout(target) & LAYOUT_RTL) && ::GetMapMode(target) == MM_TEXT &&
           ::GetGraphicsMode(target) == GM_COMPATIBLE && Width(D) > 0 && Height(D) > 0 &&
           static_cast<long long>(Width(D)) * Height(D) <= kCompositeMaxPixels;
}

LONG g_nImageStamps = 0;

LONG NextImageStamp()
{
    return ::InterlockedIncrement(&g_nImageStamps);
}
} // namespace

CQTKResourceImage::CQTKResourceImage(CQTKResourceImages* owner) : m_pOwner(owner), m_nStamp(NextImageStamp())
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
                m_nStamp = NextImageStamp();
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
                m_nStamp = NextImageStamp();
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

    const int W = m_nWidth > 0 ? m_nWidth : 0, H = m_nHeight > 0 ? m_nHeight : 0;
    if (S.top < 0)
        S.top = 0;
    if (S.bottom > H)
        S.bottom = H;
    // The slices read the shared cache, which is wider than this picture when a wider one was
    // drawn before: a part reaching past the picture, or side margins wider than the part, would
    // show that other picture's columns. The part stays within the picture, and margins wider than
    // it share its width in their proportion, so the edge columns meet and cover the destination.
    if (S.left < 0)
        S.left = 0;
    if (S.right > W)
        S.right = W;
    if (S.right <= S.left)
        return;
    if (M.left < 0)
        M.left = 0;
    if (M.right < 0)
        M.right = 0;
    if (M.left + M.right > Width(S))
    {
        const int sum = M.left + M.right;
        M.left = static_cast<int>(static_cast<long long>(Width(S)) * M.left / sum);
        M.right = Width(S) - M.left;
    }

    // The slices of the destination and the part of the image each one shows.
    RECT dests[9], sources[9];
    int count = 0;
    if (M.left == 0 && M.top == 0 && M.right == 0 && M.bottom == 0)
    {
        dests[0] = D;
        sources[0] = S;
        count = 1;
    }
    else
    {
        const QTKNineSliceMargins d = QTKComputeNineSliceMargins(Width(D), Height(D), Width(S), Height(S), M);
        const LONG Sl = S.left, St = S.top, Sr = S.right, Sb = S.bottom;
        const LONG Dl = D.left, Dt = D.top, Dr = D.right, Db = D.bottom;
        const bool mirror = rtl && m_bAlpha;
        const RECT parts[9] = {
            {Sl, St, Sl + M.left, St + M.top},
            {Sl + M.left, St, Sr - M.right, St + M.top},
            {Sr - M.right, St, Sr, St + M.top},
            {Sl, St + M.top, Sl + M.left, Sb - M.bottom},
            {Sl + M.left, St + M.top, Sr - M.right, Sb - M.bottom},
            {Sr - M.right, St + M.top, Sr, Sb - M.bottom},
            {Sl, Sb - M.bottom, Sl + M.left, Sb},
            {Sl + M.left, Sb - M.bottom, Sr - M.right, Sb},
            {Sr - M.right, Sb - M.bottom, Sr, Sb},
        };
        const LONG rows3[3][2] = {{Dt, Dt + d.top}, {Dt + d.top, Db - d.bottom}, {Db - d.bottom, Db}};
        const LONG cols[3][2] = {{Dl, Dl + d.left}, {Dl + d.left, Dr - d.right}, {Dr - d.right, Dr}};
        const LONG colsMirrored[3][2] = {{Dr - d.left, Dr}, {Dl + d.right, Dr - d.left}, {Dl, Dl + d.right}};
        const LONG(*c)[2] = mirror ? colsMirrored : cols;
        for (int i = 0; i < 9; ++i)
        {
            dests[i] = RECT{c[i % 3][0], rows3[i / 3][0], c[i % 3][1], rows3[i / 3][1]};
            sources[i] = parts[i];
        }
        count = 9;
    }

    // A put-together copy serves when it is exactly what the slices would paint: an opaque image
    // (blended ones depend on what is under them), a plain left-to-right DC in pixel units, and
    // slices that cover the destination (a slice with no source leaves its part as it was).
    HDC target = SafeHdc(pDC);
    bool composable = !m_bAlpha && !rtl && ::GetMapMode(target) == MM_TEXT &&
                      ::GetGraphicsMode(target) == GM_COMPATIBLE &&
                      static_cast<long long>(Width(D)) * Height(D) <= kCompositeMaxPixels;
    for (int i = 0; composable && i < count; ++i)
    {
        if (Width(dests[i]) > 0 && Height(dests[i]) > 0 && (Width(sources[i]) <= 0 || Height(sources[i]) <= 0))
            composable = false;
    }
    const CompositeKey key = {this, m_nStamp, S, M, Width(D), Height(D), kOpaqueCopy};
    std::unique_lock<std::mutex> compositeLock(g_compositeLock, std::defer_lock);
    if (composable)
    {
        compositeLock.lock();
        if (const Composite* hit = FindComposite(key))
        {
            ::BitBlt(target, D.left, D.top, Width(D), Height(D), hit->dc, 0, 0, SRCCOPY);
            return;
        }
    }

    // The cache holds the whole image last drawn. It grows to the widest and the tallest image
    // drawn so far, not to a power-of-two square of the larger side: a 4096 x 16 strip would
    // otherwise need 64 MiB, and an 8192-wide one more than a 32-bit process can map. Drawing the
    // same image again (the usual case: one strip of states, many buttons) copies nothing and
    // keeps the bitmap selected.
    CQTKResourceImages* owner = m_pOwner;
    if (owner->m_hCacheBitmap && (owner->m_nCacheWidth < W || owner->m_nCacheHeight < H))
    {
        owner->m_pBitmapDC->SelectBitmap(nullptr);
        ::DeleteObject(owner->m_hCacheBitmap);
        owner->m_hCacheBitmap = nullptr;
        owner->m_pCacheBits = nullptr;
        owner->m_pCachedImage = nullptr;
    }
    if (!owner->m_hCacheBitmap)
    {
        const int cw = W > owner->m_nCacheWidth ? W : owner->m_nCacheWidth;
        const int ch = H > owner->m_nCacheHeight ? H : owner->m_nCacheHeight;
        owner->m_hCacheBitmap = CQTKImageManager::Create32BitDIBSection(nullptr, cw, ch, &owner->m_pCacheBits);
        owner->m_nCacheWidth = owner->m_hCacheBitmap ? cw : 0;
        owner->m_nCacheHeight = owner->m_hCacheBitmap ? ch : 0;
        owner->m_pCachedImage = nullptr;
    }
    if (!owner->m_hCacheBitmap || !owner->m_pCacheBits || !owner->m_pBitmapDC || !owner->m_pBitmapDC->GetSafeHdc())
        return;
    if (owner->m_pCachedImage != this || owner->m_nCachedStamp != m_nStamp)
    {
        const int cacheW = owner->m_nCacheWidth, cacheH = owner->m_nCacheHeight;
        BYTE* cache = owner->m_pCacheBits;
        const BYTE* pixels = m_pBits;
        // Both are bottom-up: row y from the top is memory row (height - 1 - y).
        QTKImagesParallelFor(H, W, [&](int first, int last) {
            for (int y = first; y < last; ++y)
                memcpy(cache + static_cast<size_t>(cacheH - 1 - y) * cacheW * 4,
                       pixels + static_cast<size_t>(H - 1 - y) * W * 4, static_cast<size_t>(W) * 4);
        });
        owner->m_pCachedImage = this;
        owner->m_nCachedStamp = m_nStamp;
    }
    if (owner->m_pBitmapDC->GetCurrentBitmapHandle() != owner->m_hCacheBitmap)
        owner->m_pBitmapDC->SelectBitmap(owner->m_hCacheBitmap);
    CDC* src = owner->m_pBitmapDC;

    Composite* made = composable ? MakeComposite(key) : nullptr;
    if (!made)
    {
        for (int i = 0; i < count; ++i)
            DrawImagePart(pDC, dests[i], src, sources[i]);
        return;
    }
    // The same slices into the copy, at its origin, then the copy onto the destination.
    CDC* copy = CDC::FromHandle(made->dc);
    for (int i = 0; i < count; ++i)
    {
        RECT at = dests[i];
        ::OffsetRect(&at, -D.left, -D.top);
        DrawImagePart(copy, at, src, sources[i]);
    }
    ::GdiFlush();
    ::BitBlt(target, D.left, D.top, Width(D), Height(D), made->dc, 0, 0, SRCCOPY);
}

// A keyed drawing (a picture whose pixels of one colour show what is under them) kept as a copy
// with those pixels made fully transparent and the rest opaque: drawing the same part at the same
// size again is one blend instead of a new bitmap, a fill, the slices and a transparent copy on
// every paint. The copy shows exactly what the transparent copy of the slices would. FALSE when
// the drawing does not go through a copy (the caller draws it as before).
BOOL CQTKResourceImage::DrawKeyedCopy(CDC* pDC, const RECT& D, const RECT& S, const RECT& M, COLORREF colour)
{
    HDC target = SafeHdc(pDC);
    if (m_bAlpha || colour == COLORREF(-1) || !CopyFits(target, D))
        return FALSE;
    const CompositeKey key = {this, m_nStamp, S, M, Width(D), Height(D), colour & 0x00FFFFFF};
    const RECT rc = {0, 0, Width(D), Height(D)};
    {
        std::lock_guard<std::mutex> hold(g_compositeLock);
        if (const Composite* hit = FindComposite(key))
            return CQTKImageManager::AlphaBlend(target, D, hit->dc, rc);
    }
    // Made outside the lock: drawing the slices goes through the plain copies, under it.
    BYTE* bits = nullptr;
    HBITMAP dib = CQTKImageManager::Create32BitDIBSection(nullptr, Width(D), Height(D), &bits);
    if (!dib || !bits)
    {
        if (dib)
            ::DeleteObject(dib);
        return FALSE;
    }
    {
        HDC dc = ::CreateCompatibleDC(nullptr);
        if (!dc)
        {
            ::DeleteObject(dib);
            return FALSE;
        }
        HGDIOBJ old = ::SelectObject(dc, dib);
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(dc, &rc, brush);
        ::DeleteObject(brush);
        DrawImage(CDC::FromHandle(dc), rc, S, M);
        ::GdiFlush();
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    const DWORD keyPixel = (static_cast<DWORD>(GetRValue(colour)) << 16) | (static_cast<DWORD>(GetGValue(colour)) << 8) |
                           GetBValue(colour);
    DWORD* px = reinterpret_cast<DWORD*>(bits);
    for (int i = 0; i < Width(D) * Height(D); ++i)
        px[i] = (px[i] & 0x00FFFFFF) == keyPixel ? 0 : (px[i] | 0xFF000000u);

    std::lock_guard<std::mutex> hold(g_compositeLock);
    Composite* made = MakeComposite(key, dib, bits);
    if (!made)
        return FALSE;
    return CQTKImageManager::AlphaBlend(target, D, made->dc, rc);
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
    if (DrawKeyedCopy(pDC, D, S, M, colour))
        return;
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
    if (DrawKeyedCopy(pDC, D, S, M, colour))
        return;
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
    m_nStamp = NextImageStamp();
    m_bMirrored = !m_bMirrored;
    return TRUE;
}
