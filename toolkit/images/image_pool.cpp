/*
 * Keeps equally sized icon images side by side in one 32-bit colour strip and one monochrome mask
 * strip, both of which grow by one image width at a time. Callers keep the slot records this code
 * hands out and pass them back to draw, extract or release an image. Add copies premultiplied
 * pixels when the source has alpha; otherwise it renders the icon into both strips. Draw then
 * either alpha-blends the slot or replays the AND-mask and XOR-colour pair. Add, Remove,
 * RemoveAll, ExtractImage and Draw hold the pool's critical section; AllocateEntry and
 * CopyIntoSlot run under it. A slot record must not be used after Remove, because it may be reused
 * or deleted.
 */
#include "toolkit/images/image_pool.h"

#include <algorithm>
#include <cstring>

#include "toolkit/images/image_manager.h"

namespace
{
// Holds the critical section for its scope. EnterCriticalSection lets the owning thread enter
// again, which Remove relies on when it calls RemoveAll while still locked.
class PoolLock
{
public:
    explicit PoolLock(CRITICAL_SECTION* cs) : m_cs(cs) { ::EnterCriticalSection(m_cs); }
    ~PoolLock() { ::LeaveCriticalSection(m_cs); }

private:
    CRITICAL_SECTION* m_cs;
};
} // namespace

CQTKImageManagerResource::CQTKImageManagerResource(CQTKImageManager* manager, int width, int height)
    : m_pImageManager(manager), m_nWidth(width), m_nHeight(height)
{
    ::InitializeCriticalSection(&m_lock);
    // A memory DC compatible with the screen. The strips are selected into it one at a time for
    // GDI drawing and blitting.
    m_dc.Attach(::CreateCompatibleDC(nullptr));
}

CQTKImageManagerResource::~CQTKImageManagerResource()
{
    // RemoveAll takes the lock itself, so the critical section can be deleted only after it.
    RemoveAll();
    m_dc.SelectBitmap(nullptr);
    m_dc.DeleteDC();
    ::DeleteCriticalSection(&m_lock);
}

SIZE CQTKImageManagerResource::GetExtent() const
{
    SIZE size = {m_nWidth, m_nHeight};
    return size;
}

QTK_IMAGERESOURCE_INFO* CQTKImageManagerResource::AllocateEntry()
{
    // Freed slots are reused first, so the strip grows only when every allocated slot is in use.
    if (!m_free.empty())
    {
        QTK_IMAGERESOURCE_INFO* slot = m_free.back();
        m_free.pop_back();
        m_used.push_back(slot);
        return slot;
    }
    // The first allocation creates a strip exactly one image wide, whose slot covers columns 0 to
    // m_nWidth.
    if (!m_hbmColor)
    {
        BYTE* bits = nullptr;
        HBITMAP colour = CQTKImageManager::Create32BitDIBSection(nullptr, m_nWidth, m_nHeight, &bits);
        HBITMAP mask = ::CreateBitmap(m_nWidth, m_nHeight, 1, 1, nullptr);
        // On failure nothing changes: the old strips stay and null is returned.
        if (!colour || !mask || !bits)
        {
            if (colour)
                ::DeleteObject(colour);
            if (mask)
                ::DeleteObject(mask);
            return nullptr;
        }
        m_hbmColor = colour;
        m_hbmMask = mask;
        m_pBits = bits;
        m_nStripWidth = m_nWidth;
        QTK_IMAGERESOURCE_INFO* slot = new QTK_IMAGERESOURCE_INFO{FALSE, {0, 0, m_nWidth, m_nHeight}, this};
        m_used.push_back(slot);
        return slot;
    }
    // Growth by one image width: with 16x16 images the second slot gets columns 16 to 32 and the
    // strip becomes 32 wide. The old colour rows are copied one at a time because the row stride
    // changes from m_nStripWidth*4 to newWidth*4 bytes.
    const int newWidth = m_nStripWidth + m_nWidth;
    BYTE* bits = nullptr;
    HBITMAP colour = CQTKImageManager::Create32BitDIBSection(nullptr, newWidth, m_nHeight, &bits);
    HBITMAP mask = ::CreateBitmap(newWidth, m_nHeight, 1, 1, nullptr);
    if (!colour || !mask || !bits)
    {
        if (colour)
            ::DeleteObject(colour);
        if (mask)
            ::DeleteObject(mask);
        return nullptr;
    }
    for (int r = 0; r < m_nHeight; ++r)
        memcpy(bits + static_cast<size_t>(r) * newWidth * 4, m_pBits + static_cast<size_t>(r) * m_nStripWidth * 4,
               static_cast<size_t>(m_nStripWidth) * 4);
    // The mask strip has no stored bits pointer, so the old mask is copied through GDI into the
    // left part of the new mask.
    m_dc.SelectBitmap(mask);
    ::DrawStateW(m_dc.GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(m_hbmMask), 0, 0, 0, m_nStripWidth,
                 m_nHeight, DST_BITMAP);
    m_dc.SelectBitmap(nullptr);
    ::DeleteObject(m_hbmColor);
    ::DeleteObject(m_hbmMask);
    m_hbmColor = colour;
    m_hbmMask = mask;
    m_pBits = bits;
    QTK_IMAGERESOURCE_INFO* slot =
        new QTK_IMAGERESOURCE_INFO{FALSE, {m_nStripWidth, 0, m_nStripWidth + m_nWidth, m_nHeight}, this};
    m_used.push_back(slot);
    m_nStripWidth = newWidth;
    return slot;
}

// Copies one image's rows, each m_nWidth*4 bytes and packed with no padding, into the slot's
// column range of the colour strip.
void CQTKImageManagerResource::CopyIntoSlot(QTK_IMAGERESOURCE_INFO* slot, const BYTE* pixels, bool)
{
    for (int r = 0; r < m_nHeight; ++r)
        memcpy(m_pBits + (static_cast<size_t>(r) * m_nStripWidth + slot->rc.left) * 4,
               pixels + static_cast<size_t>(r) * m_nWidth * 4, static_cast<size_t>(m_nWidth) * 4);
}

QTK_IMAGERESOURCE_INFO* CQTKImageManagerResource::Add(CQTKImageManagerImageHandle* image)
{
    PoolLock lock(&m_lock);
    if (!image || image->IsEmpty())
        return nullptr;
    const SIZE size = image->GetSize();
    // Only images exactly the pool's size are accepted. The check comes before a slot is
    // allocated, so a rejected image never grows the strip.
    if (size.cx != m_nWidth || size.cy != m_nHeight || (!image->m_hIcon && !image->m_hBitmap))
        return nullptr;
    QTK_IMAGERESOURCE_INFO* slot = AllocateEntry();
    if (!slot)
        return nullptr;
    if (image->m_hIcon)
    {
        ICONINFO info = {};
        // GetIconInfo returns copies of the icon's bitmaps that the caller must delete; that
        // happens just below on either path. alpha starts at 0 so that PreMultiplyAlphaBitmap
        // detects per-pixel alpha.
        if (IsAlphaIconsSupported() && ::GetIconInfo(image->m_hIcon, &info))
        {
            BOOL alpha = 0;
            BYTE* bits = nullptr;
            HBITMAP copy = info.hbmColor ? CQTKImageManager::PreMultiplyAlphaBitmap(info.hbmColor, &alpha, &bits)
                                         : nullptr;
            if (info.hbmColor)
                ::DeleteObject(info.hbmColor);
            if (info.hbmMask)
                ::DeleteObject(info.hbmMask);
            if (copy && alpha && bits)
            {
                CopyIntoSlot(slot, bits, true);
                ::DeleteObject(copy);
                slot->bAlpha = TRUE;
                return slot;
            }
            if (copy)
                ::DeleteObject(copy);
        }
        // For an icon without detectable alpha, the icon is drawn over black into the colour strip
        // and its mask into the mask strip. This gives the AND/XOR pair that Draw replays.
        RECT rc = slot->rc;
        m_dc.SelectBitmap(m_hbmColor);
        ::FillRect(m_dc.GetSafeHdc(), &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::DrawIconEx(m_dc.GetSafeHdc(), rc.left, 0, image->m_hIcon, m_nWidth, m_nHeight, 0, nullptr, DI_NORMAL);
        m_dc.SelectBitmap(m_hbmMask);
        ::FillRect(m_dc.GetSafeHdc(), &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::DrawIconEx(m_dc.GetSafeHdc(), rc.left, 0, image->m_hIcon, m_nWidth, m_nHeight, 0, nullptr, DI_MASK);
        m_dc.SelectBitmap(nullptr);
        ::GdiFlush();
        slot->bAlpha = FALSE;
        return slot;
    }
    BYTE* bits = image->GetBits();
    // A bitmap without bits gives its slot back to the free list; the strip keeps whatever width
    // it may just have grown by.
    if (!bits)
    {
        m_used.erase(std::find(m_used.begin(), m_used.end(), slot));
        m_free.push_back(slot);
        return nullptr;
    }
    CopyIntoSlot(slot, bits, true);
    slot->bAlpha = TRUE;
    return slot;
}

void CQTKImageManagerResource::Remove(QTK_IMAGERESOURCE_INFO* slot)
{
    PoolLock lock(&m_lock);
    auto it = std::find(m_used.begin(), m_used.end(), slot);
    if (it == m_used.end())
        return;
    m_used.erase(it);
    m_free.push_back(slot);
    // When every slot is free, the strips and all entries are released, including the one just
    // passed in. The test is free entries times image width equal to the strip width, for example
    // three 16-pixel slots in a 48-pixel strip.
    if (static_cast<int>(m_free.size()) * m_nWidth == m_nStripWidth)
        RemoveAll();
}

// Deletes every slot record, whether handed out or free, so pointers returned by Add become
// invalid.
void CQTKImageManagerResource::RemoveAll()
{
    PoolLock lock(&m_lock);
    for (QTK_IMAGERESOURCE_INFO* slot : m_used)
        delete slot;
    for (QTK_IMAGERESOURCE_INFO* slot : m_free)
        delete slot;
    m_used.clear();
    m_free.clear();
    m_dc.SelectBitmap(nullptr);
    if (m_hbmColor)
        ::DeleteObject(m_hbmColor);
    if (m_hbmMask)
        ::DeleteObject(m_hbmMask);
    m_hbmColor = m_hbmMask = nullptr;
    m_pBits = nullptr;
    m_nStripWidth = 0;
}

void CQTKImageManagerResource::ExtractImage(CQTKImageManagerImageHandle* image, QTK_IMAGERESOURCE_INFO* slot)
{
    PoolLock lock(&m_lock);
    // The handle is cleared first, so any failure below leaves it empty.
    image->Clear();
    if (!slot || !m_pBits)
        return;
    BYTE* bits = nullptr;
    HBITMAP dib = CQTKImageManager::Create32BitDIBSection(nullptr, m_nWidth, m_nHeight, &bits);
    if (!dib || !bits)
    {
        if (dib)
            ::DeleteObject(dib);
        return;
    }
    ::GdiFlush();
    // The GdiFlush above puts pending GDI output into m_pBits before the slot's columns are copied
    // into a fresh one-image DIB.
    for (int r = 0; r < m_nHeight; ++r)
        memcpy(bits + static_cast<size_t>(r) * m_nWidth * 4,
               m_pBits + (static_cast<size_t>(r) * m_nStripWidth + slot->rc.left) * 4, static_cast<size_t>(m_nWidth) * 4);
    // An alpha slot becomes a bitmap-backed handle that owns the new DIB.
    if (slot->bAlpha)
    {
        image->m_hBitmap = dib;
        image->m_pBits = bits;
        image->m_bOwns = TRUE;
        image->m_szImage = GetExtent();
        return;
    }
    // A non-alpha slot is rebuilt as an icon from a copy of the slot's mask columns and the colour
    // DIB. CreateIconIndirect copies both bitmaps, so they are deleted here. If the mask cannot be
    // created, the handle stays empty.
    HBITMAP mask = ::CreateBitmap(m_nWidth, m_nHeight, 1, 1, nullptr);
    if (mask)
    {
        {
            CQTKCompatibleDC maskDC(&m_dc, mask);
            m_dc.SelectBitmap(m_hbmMask);
            ::BitBlt(maskDC.GetSafeHdc(), 0, 0, m_nWidth, m_nHeight, m_dc.GetSafeHdc(), slot->rc.left, 0, SRCCOPY);
            m_dc.SelectBitmap(nullptr);
        }
        ICONINFO ii = {TRUE, 0, 0, mask, dib};
        image->m_hIcon = ::CreateIconIndirect(&ii);
        image->m_bOwns = TRUE;
        image->m_szImage = GetExtent();
        ::DeleteObject(mask);
    }
    ::DeleteObject(dib);
}

void CQTKImageManagerResource::Draw(CDC* pDC, QTK_IMAGERESOURCE_INFO* slot, int x, int y, int cx, int cy,
                                    BOOL alphaOutput)
{
    PoolLock lock(&m_lock);
    HDC target = pDC ? pDC->GetSafeHdc() : nullptr;
    // Nothing is drawn without a target DC, a slot, or a strip, as is the case after RemoveAll.
    if (!target || !slot || !m_hbmColor)
        return;
    // A premultiplied slot is alpha-blended, stretched from the slot rectangle to cx by cy. Only
    // the mask path below mirrors for right-to-left layout.
    if (slot->bAlpha)
    {
        m_dc.SelectBitmap(m_hbmColor);
        RECT dest = {x, y, x + cx, y + cy};
        CQTKImageManager::AlphaBlend(target, dest, m_dc.GetSafeHdc(), slot->rc);
        m_dc.SelectBitmap(nullptr);
        return;
    }
    ::SetStretchBltMode(target, COLORONCOLOR);
    if (alphaOutput)
    {
        DrawThroughAlphaDib(pDC, slot, x, y, cx, cy);
        return;
    }
    if (m_pImageManager && m_pImageManager->IsRightToLeft(pDC))
    {
        // A negative width mirrors around the origin pixel itself: the right edge of the
        // target rectangle is x + cx - 1, not x + cx (that would move the image one pixel
        // right and cut its last column).
        x += cx - 1;
        cx = -cx;
    }
    // In the mask pass, a monochrome source takes the target's text and background colours. With
    // black and white set here, mask 0 bits clear the target and 1 bits leave it unchanged. The
    // colour pass then XORs the image into the cleared area. The target's colours are restored
    // between the two passes.
    m_dc.SelectBitmap(m_hbmMask);
    ::SetTextColor(m_dc.GetSafeHdc(), RGB(0, 0, 0));
    ::SetBkColor(m_dc.GetSafeHdc(), RGB(255, 255, 255));
    const COLORREF oldText = ::SetTextColor(target, RGB(0, 0, 0));
    const COLORREF oldBack = ::SetBkColor(target, RGB(255, 255, 255));
    ::StretchBlt(target, x, y, cx, cy, m_dc.GetSafeHdc(), slot->rc.left, 0, m_nWidth, m_nHeight, SRCAND);
    ::SetTextColor(target, oldText);
    ::SetBkColor(target, oldBack);
    m_dc.SelectBitmap(m_hbmColor);
    ::StretchBlt(target, x, y, cx, cy, m_dc.GetSafeHdc(), slot->rc.left, 0, m_nWidth, m_nHeight, SRCINVERT);
    m_dc.SelectBitmap(nullptr);
}

void CQTKImageManagerResource::DrawThroughAlphaDib(CDC* pDC, QTK_IMAGERESOURCE_INFO* slot, int x, int y, int cx,
                                                   int cy)
{
    // A zero extent would give an empty work bitmap, so nothing is drawn.
    if (cx == 0 || cy == 0)
        return;
    // A negative extent mirrors along its axis around the origin pixel, as StretchBlt does on the
    // path without alpha; the work bitmap has the positive extent and the mirroring is left to
    // the two StretchBlt passes into it.
    const int width = cx < 0 ? -cx : cx, height = cy < 0 ? -cy : cy;
    // For example, cx = -16 gives width 16 and originX 15, so StretchBlt fills columns 15 down to
    // 0 with the mirrored image.
    const int originX = cx < 0 ? width - 1 : 0, originY = cy < 0 ? height - 1 : 0;
    BYTE* bits = nullptr;
    HBITMAP dib = CQTKImageManager::Create32BitDIBSection(pDC->GetSafeHdc(), width, height, &bits);
    if (!dib || !bits)
    {
        if (dib)
            ::DeleteObject(dib);
        return;
    }
    {
        CQTKCompatibleDC dc(&m_dc, dib);
        ::SetBkColor(dc.GetSafeHdc(), RGB(255, 255, 255));
        ::SetTextColor(dc.GetSafeHdc(), RGB(0, 0, 0));
        ::SetStretchBltMode(dc.GetSafeHdc(), COLORONCOLOR);
        m_dc.SelectBitmap(m_hbmMask);
        ::StretchBlt(dc.GetSafeHdc(), originX, originY, cx, cy, m_dc.GetSafeHdc(), slot->rc.left, 0, m_nWidth,
                     m_nHeight, SRCCOPY);
        ::GdiFlush();
        // The mask copy left 0 for opaque pixels and white for transparent ones. The loop turns
        // these into opaque black with alpha 0xFF and fully transparent 0. The XOR pass then adds
        // the colour to the opaque pixels, and transparent pixels stay 0 wherever the colour strip
        // is black.
        DWORD* px = reinterpret_cast<DWORD*>(bits);
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (size_t i = 0; i < count; ++i)
            px[i] = px[i] ? 0 : 0xFF000000u;
        m_dc.SelectBitmap(m_hbmColor);
        ::StretchBlt(dc.GetSafeHdc(), originX, originY, cx, cy, m_dc.GetSafeHdc(), slot->rc.left, 0, m_nWidth,
                     m_nHeight, SRCINVERT);
        m_dc.SelectBitmap(nullptr);
        ::GdiFlush();
        // The destination covers the same pixels StretchBlt would with the negative extent. For
        // example, x = 10 and cx = -16 give left -5 and right 11, ending at the origin pixel 10.
        RECT dest = {cx < 0 ? x + cx + 1 : x, cy < 0 ? y + cy + 1 : y, cx < 0 ? x + 1 : x + cx,
                     cy < 0 ? y + 1 : y + cy};
        RECT src = {0, 0, width, height};
        CQTKImageManager::AlphaBlend(pDC->GetSafeHdc(), dest, dc.GetSafeHdc(), src);
    }
    ::DeleteObject(dib);
}
