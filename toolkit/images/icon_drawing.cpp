/*
 * Draws image-manager icons in their states. Vector icons go to the vector handle's own Draw.
 * Raster icons go to the state's image handle, which draws a resource part, an HICON (possibly
 * mirrored for right-to-left and possibly composited through alpha), or an alpha bitmap clipped at
 * the top edge. ScaleSize fills a zero width or height from the icon's stored size, and
 * DrawIconComposited turns a plain icon into a 32-bit alpha image by drawing it over a key colour.
 */
#include <windows.h>

#include <algorithm>

#include "toolkit/images/image_manager.h"
#include "toolkit/images/image_pool.h"

// A zero width takes the icon's width. A zero height follows the aspect ratio: a 16x24 icon at
// cx=32 gets cy=32*24/16=48, and cx=cy=0 gives 16x24. A zero stored width makes the height 0.
void CQTKImageManagerIcon::ScaleSize(int& cx, int& cy) const
{
    if (cx == 0)
        cx = m_nWidth;
    if (cy == 0)
        cy = m_nWidth ? cx * m_nHeight / m_nWidth : 0;
}

void CQTKImageManagerIcon::DrawNormal(CDC* pDC, int x, int y)
{
    // Icons of any kind other than vector or raster draw nothing.
    if (m_nKind == KindVector)
        DrawVectorImage(GetNormalVectorImage(), pDC, x, y, 0, 0);
    else if (m_nKind == KindRaster)
        m_images[ImageNormal].Draw(pDC, x, y, m_nWidth, m_nHeight, m_bDrawComposited);
}

void CQTKImageManagerIcon::DrawNormalScaled(CDC* pDC, int x, int y, int cx, int cy)
{
    if (m_nKind == KindVector)
    {
        DrawVectorImage(GetNormalVectorImage(), pDC, x, y, cx, cy);
        return;
    }
    if (m_nKind != KindRaster)
        return;
    ScaleSize(cx, cy);
    m_images[ImageNormal].Draw(pDC, x, y, cx, cy, m_bDrawComposited);
}

void CQTKImageManagerIcon::DrawStateImage(CDC* pDC, int x, int y, int state)
{
    // Raster state images are drawn at the stored m_nWidth by m_nHeight, not scaled.
    if (m_nKind == KindVector)
        DrawVectorImage(GetVectorImage(state), pDC, x, y, 0, 0);
    else if (m_nKind == KindRaster)
        GetStateImage(state)->Draw(pDC, x, y, m_nWidth, m_nHeight, m_bDrawComposited);
}

void CQTKImageManagerIcon::Draw(CDC* pDC, int x, int y, int state, int cx, int cy)
{
    if (m_nKind == KindVector)
    {
        DrawVectorImage(GetVectorImage(state), pDC, x, y, cx, cy);
        return;
    }
    if (m_nKind != KindRaster)
        return;
    ScaleSize(cx, cy);
    GetStateImage(state)->Draw(pDC, x, y, cx, cy, m_bDrawComposited);
}

void CQTKImageManagerIcon::DrawBlended(CDC* pDC, int x, int y, CQTKImageManagerImageHandle* image, int cx, int cy,
                                       COLORREF, COLORREF, int)
{
    // Null images and non-raster icons draw nothing. Otherwise the image is drawn at the scaled
    // size.
    if (!image || m_nKind != KindRaster)
        return;
    ScaleSize(cx, cy);
    image->Draw(pDC, x, y, cx, cy, m_bDrawComposited);
}

void CQTKImageManagerIcon::DrawVectorImage(const CQTKImageManagerVectorImageHandle& image, CDC* pDC, int x, int y,
                                           int cx, int cy)
{
    image.Draw(pDC, x, y, cx, cy);
}

void CQTKImageManagerIcon::DrawMonochrome(CDC* pDC, int x, int y, CQTKImageManagerImageHandle* image, int cx, int cy,
                                          COLORREF colour)
{
    // Alpha images are skipped. Others are drawn over white into a bitmap compatible with the
    // target, which DrawStateW with DSS_MONO then paints in the brush colour at x, y.
    if (!image || !pDC || image->IsAlpha())
        return;
    ScaleSize(cx, cy);
    HDC target = pDC->GetSafeHdc();
    HBITMAP bitmap = ::CreateCompatibleBitmap(target, cx, cy);
    if (!bitmap)
        return;
    HDC memory = ::CreateCompatibleDC(target);
    if (memory)
    {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        RECT rc = {0, 0, cx, cy};
        ::FillRect(memory, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        image->Draw(CDC::FromHandle(memory), 0, 0, cx, cy, m_bDrawComposited);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::DrawStateW(target, brush, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, x, y, cx, cy,
                     DST_BITMAP | DSS_MONO);
        ::DeleteObject(brush);
    }
    ::DeleteObject(bitmap);
}

void CQTKImageManagerImageHandle::Draw(CDC* pDC, int x, int y, int cx, int cy, BOOL composited)
{
    // Sources are tried in order: a resource part, then an icon, then a bitmap with bits. An empty
    // handle draws nothing.
    if (IsEmpty() || !pDC)
        return;
    if (m_pPart && m_pPart->pResource)
    {
        m_pPart->pResource->Draw(pDC, m_pPart, x, y, cx, cy, composited);
        return;
    }
    if (m_hIcon)
    {
        CQTKImageManager* manager = m_pImageManager ? m_pImageManager : ImageManagerInstance();
        if (manager->m_nRightToLeftMode == 1)
        {
            // GDI mirrors a negative width around the origin pixel: the image's right edge is
            // x + cx - 1, so that it covers the same columns as the unmirrored draw.
            x += cx - 1;
            cx = -cx;
        }
        if (composited)
            CQTKImageManager::DrawIconComposited(pDC, x, y, cx, cy, m_hIcon);
        else
            ::DrawIconEx(pDC->GetSafeHdc(), x, y, m_hIcon, cx, cy, 0, nullptr, DI_NORMAL);
        return;
    }
    if (!m_hBitmap)
        return;
    BYTE* bits = GetBits();
    if (!bits)
        return;
    // An image drawn at its natural height above the top edge is clipped instead of passing a
    // negative y. With height 16 and y=-5, rows 5 to 15 are drawn 11 rows high at y=0. At y<=-16
    // nothing is drawn.
    const int width = m_szImage.cx, height = m_szImage.cy;
    int drawnHeight = cy, sourceTop = 0, sourceHeight = height;
    if (y < 0 && cy == height)
    {
        drawnHeight = y + height;
        if (drawnHeight <= 0)
            return;
        sourceTop = -y;
        sourceHeight = drawnHeight;
        y = 0;
    }
    CQTKImageManager::DrawAlphaBitmap(pDC, m_hBitmap, x, y, cx, drawnHeight, 0, sourceTop, width, sourceHeight);
}

void CQTKImageManager::DrawIconComposited(CDC* pDC, int x, int y, int cx, int cy, HICON icon)
{
    HDC target = pDC ? pDC->GetSafeHdc() : nullptr;
    // A zero width or height draws nothing.
    if (!target || !icon || cx == 0 || cy == 0)
        return;
    // A negative width is a mirrored draw whose origin pixel is the rightmost column; a negative
    // height likewise mirrors top to bottom around the origin row. The work bitmap always has
    // the positive extent, so every pixel loop below stays inside it.
    const RECT rc = {cx < 0 ? x + cx + 1 : x, cy < 0 ? y + cy + 1 : y, cx < 0 ? x + 1 : x + cx,
                     cy < 0 ? y + 1 : y + cy};
    // With cx=-16 and x=100, rc runs from 85 to 101, so width is 16 and the mirrored draw ends on
    // column 100.
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    BYTE* bits = nullptr;
    HBITMAP dib = Create32BitDIBSection(target, width, height, &bits);
    if (!dib || !bits)
    {
        if (dib)
            ::DeleteObject(dib);
        return;
    }
    HDC memory = ::CreateCompatibleDC(target);
    if (memory)
    {
        HGDIOBJ old = ::SelectObject(memory, dib);
        DWORD* px = reinterpret_cast<DWORD*>(bits);
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        // Every pixel starts as the magenta key with zero alpha, so untouched pixels can be told
        // from the icon's own pixels.
        for (size_t i = 0; i < count; ++i)
            px[i] = 0x00FF00FF;
        // The icon is drawn upright and its rows are flipped afterwards, so a negative height
        // does not depend on how DrawIconEx treats one.
        ::DrawIconEx(memory, cx < 0 ? width - 1 : 0, 0, icon, cx, height, 0, nullptr, DI_NORMAL);
        ::GdiFlush();
        // Pixels still equal to the key become fully transparent, and all others become opaque.
        // Any icon pixel that is exactly magenta is therefore also made transparent.
        for (size_t i = 0; i < count; ++i)
            px[i] = (px[i] & 0x00FFFFFF) == 0x00FF00FF ? 0 : (px[i] | 0xFF000000u);
        if (cy < 0)
        {
            // Swaps whole rows from the outside in. A height of 4 swaps rows 0 and 3, then 1 and
            // 2.
            for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
                std::swap_ranges(px + static_cast<size_t>(top) * width, px + static_cast<size_t>(top + 1) * width,
                                 px + static_cast<size_t>(bottom) * width);
        }
        RECT source = {0, 0, width, height};
        AlphaBlend(target, rc, memory, source);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    ::DeleteObject(dib);
}
