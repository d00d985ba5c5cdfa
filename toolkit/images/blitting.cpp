/*
 * Draws bitmaps with per-pixel alpha or a transparent colour key, using either the system blend
 * functions held in the draw-helpers table or GDI emulations built from BitBlt and StretchBlt.
 * AlphaBlend and TransparentBlt take rectangles and pick a path from OS version checks, DC layout
 * and whether the function pointer exists. They then pass widths and heights on to the workers.
 * DrawAlphaBitmap selects a bitmap into a temporary DC and goes through AlphaBlend. The emulations
 * create their own DCs and bitmaps and release them before returning.
 */
#include <windows.h>

#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/images/image_manager.h"

BOOL CQTKImageManager::AlphaBlend(HDC dest, const RECT& destRect, HDC source, const RECT& sourceRect)
{
    const int cx = destRect.right - destRect.left, cy = destRect.bottom - destRect.top;
    const int scx = sourceRect.right - sourceRect.left, scy = sourceRect.bottom - sourceRect.top;
    OsVersionChecker* os = OsVersionInstance();
    // Emulation is forced for right-to-left DCs on Win9x and when no blend pointer exists. Before
    // Windows 2000 it is also forced when the source is offset or the destination top is negative.
    bool emulate = IsDCLayoutRTL(dest) && os->IsWin9x();
    PFNQTKALPHABLEND blend = DrawHelpersInstance()->m_pfnAlphaBlend;
    if (!blend)
        emulate = true;
    else if (!os->IsWin2000OrLater() && (sourceRect.left != 0 || sourceRect.top != 0 || destRect.top < 0))
        emulate = true;
    if (emulate)
        return AlphaBlendEmulated(dest, destRect.left, destRect.top, cx, cy, source, sourceRect.left, sourceRect.top,
                                  scx, scy);
    // Source-over with constant alpha 255 and per-pixel source alpha, so only the bitmap's own
    // alpha decides coverage.
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return blend(dest, destRect.left, destRect.top, cx, cy, source, sourceRect.left, sourceRect.top, scx, scy, bf);
}

// Copies the stretched source and the destination background into two 32-bit sections, mixes them
// with BlendImages into a third and copies that back. Returns FALSE if any allocation, copy or
// blend fails, and in that case the destination is not written.
BOOL CQTKImageManager::AlphaBlendEmulated(HDC dest, int x, int y, int cx, int cy, HDC source, int sx, int sy,
                                          int scx, int scy)
{
    const BOOL sourceRtl = IsDCLayoutRTL(source);
    const BOOL destRtl = IsDCLayoutRTL(dest);
    HBITMAP srcCopy = Create32BitDIBSection(dest, cx, cy, nullptr);
    HBITMAP backCopy = Create32BitDIBSection(dest, cx, cy, nullptr);
    HBITMAP result = Create32BitDIBSection(dest, cx, cy, nullptr);
    HDC first = nullptr, second = nullptr;
    BOOL ok = FALSE;
    if (srcCopy && backCopy && result)
    {
        first = ::CreateCompatibleDC(source);
        second = ::CreateCompatibleDC(source);
    }
    if (first && second)
    {
        // Layouts are cleared on the work DCs so the copies stay unmirrored. The RTL flags go to
        // BlendImages instead, and NOMIRRORBITMAP keeps the final copy unmirrored.
        SetDCLayout(first, 0);
        SetDCLayout(second, 0);
        HGDIOBJ old1 = ::SelectObject(first, srcCopy);
        HGDIOBJ old2 = ::SelectObject(second, backCopy);
        ::SetStretchBltMode(first, COLORONCOLOR);
        ::SetStretchBltMode(second, COLORONCOLOR);
        const BOOL copied = ::StretchBlt(first, 0, 0, cx, cy, source, sx, sy, scx, scy, SRCCOPY) &&
                            ::BitBlt(second, 0, 0, cx, cy, dest, x, y, SRCCOPY);
        ::SelectObject(first, old1);
        ::SelectObject(second, old2);
        if (copied && BlendImages(srcCopy, sourceRtl, backCopy, destRtl, result))
        {
            old1 = ::SelectObject(first, result);
            ::BitBlt(dest, x, y, cx, cy, first, 0, 0, SRCCOPY | (destRtl ? NOMIRRORBITMAP : 0));
            ::SelectObject(first, old1);
            ok = TRUE;
        }
    }
    if (first)
        ::DeleteDC(first);
    if (second)
        ::DeleteDC(second);
    for (HBITMAP b : {srcCopy, backCopy, result})
        if (b)
            ::DeleteObject(b);
    return ok;
}

// The system TransparentBlt is used only on Windows 2000 or later with a bound pointer. Otherwise
// the mask emulation runs.
BOOL CQTKImageManager::TransparentBlt(HDC dest, const RECT& destRect, HDC source, const RECT& sourceRect,
                                      COLORREF key)
{
    const int cx = destRect.right - destRect.left, cy = destRect.bottom - destRect.top;
    const int scx = sourceRect.right - sourceRect.left, scy = sourceRect.bottom - sourceRect.top;
    PFNQTKTRANSPARENTBLT blt = DrawHelpersInstance()->m_pfnTransparentBlt;
    if (OsVersionInstance()->IsWin2000OrLater() && blt)
        return blt(dest, destRect.left, destRect.top, cx, cy, source, sourceRect.left, sourceRect.top, scx, scy, key);
    return DrawTransparentEmulated(dest, destRect.left, destRect.top, cx, cy, source, sourceRect.left,
                                   sourceRect.top, scx, scy, key);
}

// Mask technique: a monochrome mask is built from the key colour, ANDing it clears the destination
// under opaque pixels, and ORing the copy with its key pixels blackened paints them in. The
// destination's colours are set for the mono-to-colour conversion and restored afterwards.
BOOL DrawTransparentEmulated(HDC dest, int x, int y, int cx, int cy, HDC source, int sx, int sy, int scx, int scy,
                             COLORREF key)
{
    if (!dest || !source)
        return FALSE;
    const COLORREF oldBack = ::SetBkColor(dest, RGB(255, 255, 255));
    const COLORREF oldText = ::SetTextColor(dest, RGB(0, 0, 0));
    HDC maskDC = ::CreateCompatibleDC(dest);
    HDC copyDC = ::CreateCompatibleDC(source);
    // The mask is 1 bit per pixel at source size, and the copy is compatible with the destination.
    HBITMAP mask = ::CreateBitmap(scx, scy, 1, 1, nullptr);
    HBITMAP copy = ::CreateCompatibleBitmap(dest, scx, scy);
    BOOL ok = FALSE;
    if (maskDC && copyDC && mask && copy)
    {
        HGDIOBJ oldMask = ::SelectObject(maskDC, mask);
        HGDIOBJ oldCopy = ::SelectObject(copyDC, copy);
        BOOL steps = ::BitBlt(copyDC, 0, 0, scx, scy, source, sx, sy, SRCCOPY);
        // Key pixels become white in the mask, all others black.
        ::SetBkColor(copyDC, key);
        steps = steps && ::BitBlt(maskDC, 0, 0, scx, scy, copyDC, 0, 0, SRCCOPY);
        // With a black key the copy's key pixels are already black, so this pass is skipped.
        if (key != RGB(0, 0, 0))
        {
            // Key pixels of the copy become black, so that OR-ing the copy leaves them unchanged.
            ::SetBkColor(copyDC, RGB(0, 0, 0));
            ::SetTextColor(copyDC, RGB(255, 255, 255));
            steps = steps && ::BitBlt(copyDC, 0, 0, scx, scy, maskDC, 0, 0, SRCAND);
        }
        // At the same size both passes use BitBlt. Otherwise they stretch from the source-sized
        // mask and copy.
        if (cx == scx && cy == scy)
        {
            BOOL a = ::BitBlt(dest, x, y, cx, cy, maskDC, 0, 0, SRCAND);
            ok = ::BitBlt(dest, x, y, cx, cy, copyDC, 0, 0, SRCPAINT) && a;
        }
        else
        {
            BOOL a = ::StretchBlt(dest, x, y, cx, cy, maskDC, 0, 0, scx, scy, SRCAND);
            ok = ::StretchBlt(dest, x, y, cx, cy, copyDC, 0, 0, scx, scy, SRCPAINT) && a;
        }
        ok = ok && steps;
        ::SelectObject(maskDC, oldMask);
        ::SelectObject(copyDC, oldCopy);
    }
    ::SetBkColor(dest, oldBack);
    ::SetTextColor(dest, oldText);
    if (maskDC)
        ::DeleteDC(maskDC);
    if (copyDC)
        ::DeleteDC(copyDC);
    if (mask)
        ::DeleteObject(mask);
    if (copy)
        ::DeleteObject(copy);
    return ok;
}

// scx and scy both 0 mean the source is drawn at destination size. A missing DC, bitmap or memory
// DC returns silently. The bitmap cannot already be selected into another DC.
void CQTKImageManager::DrawAlphaBitmap(CDC* pDC, HBITMAP bitmap, int x, int y, int cx, int cy, int sx, int sy,
                                       int scx, int scy)
{
    HDC target = pDC ? pDC->GetSafeHdc() : nullptr;
    if (!target || !bitmap)
        return;
    if (scx == 0 && scy == 0)
    {
        scx = cx;
        scy = cy;
    }
    HDC memory = ::CreateCompatibleDC(target);
    if (!memory)
        return;
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT destRect = {x, y, x + cx, y + cy};
    RECT sourceRect = {sx, sy, sx + scx, sy + scy};
    AlphaBlend(target, destRect, memory, sourceRect);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}
