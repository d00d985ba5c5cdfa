/*
 * Checks the toolkit's off-screen drawing DCs and its scoped GDI helpers. Each test draws into a
 * DIB canvas or a real popup window, then reads back pixels, selected objects and GDI handle
 * counts. Buffer DCs must keep all drawing off the destination until their scope ends, then copy
 * only their rectangle. Selector and save-state scopes must leave the DC as they found it, and
 * bitmap-holding DCs must release their bitmap. The window procedure stores what a buffered
 * WM_PAINT saw in globals, which the last test checks.
 */
#include "toolkit/base/buffer_dc.h"

#include "tests/toolkit/base/toolkit_test_support.h"

#include <gtest/gtest.h>

namespace
{
// Two clearly different colours, so each pixel read tells painted pixels from untouched ones.
const COLORREF kBack = RGB(10, 20, 30);
const COLORREF kInk = RGB(250, 0, 0);

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP bm = {};
    ::GetObjectW(bitmap, sizeof(bm), &bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// GDI handle count of this process, compared before and after a scope to catch leaks.
DWORD GdiObjects()
{
    return ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
}
} // namespace

TEST(BufferDCTest, PaintsOffScreenAndCopiesTheRectangleOnce)
{
    DibCanvas dest(200, 100, kBack);
    const RECT rc = {10, 20, 110, 70};
    {
        CQTKBufferDC buffer(dest.dc(), rc);
        ASSERT_NE(nullptr, buffer.GetSafeHdc());
        // The buffer spans from the origin to the rectangle's right and bottom edges (110 by 70),
        // so it uses the destination's own coordinates.
        const SIZE size = BitmapSize(buffer.GetBufferBitmap());
        EXPECT_EQ(110, size.cx);
        EXPECT_EQ(70, size.cy);
        buffer.FillSolidRect(0, 0, 200, 100, kInk);
        // Nothing reaches the destination before the end of the scope.
        EXPECT_EQ(kBack, dest.At(50, 40));
    }
    EXPECT_EQ(kInk, dest.At(10, 20));
    // Right and bottom edges are exclusive: (109, 69) is the last painted pixel, while (110, 40),
    // (50, 70) and (9, 20) lie outside the rectangle.
    EXPECT_EQ(kInk, dest.At(109, 69));
    EXPECT_EQ(kBack, dest.At(9, 20));
    EXPECT_EQ(kBack, dest.At(110, 40));
    EXPECT_EQ(kBack, dest.At(50, 70));
    EXPECT_EQ(kBack, dest.At(5, 5));
}

TEST(BufferDCTest, DroppedDestinationStaysUntouchedAndLeaksNothing)
{
    DibCanvas dest(50, 50, kBack);
    const RECT rc = {0, 0, 50, 50};
    const DWORD before = GdiObjects();
    {
        CQTKBufferDC buffer(dest.dc(), rc);
        buffer.FillSolidRect(0, 0, 50, 50, kInk);
        // Once dropped, the destructor copies nothing but must still free its bitmap and DC, as
        // the handle count checks.
        buffer.DropDestination();
    }
    EXPECT_EQ(kBack, dest.At(25, 25));
    EXPECT_EQ(before, GdiObjects());
}

TEST(BufferDCTest, ExtendedBufferUsesDestinationCoordinates)
{
    DibCanvas dest(200, 100, kBack);
    RECT rc = {10, 20, 110, 70};
    {
        CQTKBufferDCEx buffer(dest.dc(), rc);
        const SIZE size = BitmapSize(buffer.GetBufferBitmap());
        // The Ex variant sizes its bitmap to the rectangle alone: 100 by 50.
        EXPECT_EQ(100, size.cx);
        EXPECT_EQ(50, size.cy);
        buffer.FillSolidRect(10, 20, 100, 50, kBack);
        buffer.SetPixel(10, 20, kInk);
        buffer.SetPixel(109, 69, RGB(0, 255, 0));
        // The pixel at destination (10, 20) is the buffer bitmap's first pixel.
        HDC probe = ::CreateCompatibleDC(nullptr);
        ::SetViewportOrgEx(buffer.GetSafeHdc(), 0, 0, nullptr);
        // A 1-by-1 placeholder takes the buffer bitmap's place, because a bitmap can be selected
        // into only one DC at a time; the freed bitmap then goes into the probe.
        HGDIOBJ held = ::SelectObject(buffer.GetSafeHdc(), ::CreateBitmap(1, 1, 1, 1, nullptr));
        HGDIOBJ old = ::SelectObject(probe, held);
        // Reading (0, 0) of the bitmap itself shows that destination (10, 20) maps to its first
        // pixel. The next steps put the bitmap back, delete the placeholder and restore the
        // viewport origin of -10, -20 (10 - 10 = 0).
        EXPECT_EQ(kInk, ::GetPixel(probe, 0, 0));
        ::SelectObject(probe, old);
        ::DeleteObject(::SelectObject(buffer.GetSafeHdc(), held));
        ::SetViewportOrgEx(buffer.GetSafeHdc(), -10, -20, nullptr);
        ::DeleteDC(probe);
    }
    EXPECT_EQ(kInk, dest.At(10, 20));
    EXPECT_EQ(RGB(0, 255, 0), dest.At(109, 69));
    EXPECT_EQ(kBack, dest.At(9, 19));
}

TEST(ScopedDCTest, SelectorsRestoreThePreviousObjects)
{
    DibCanvas canvas(20, 20, kBack);
    CDC dc;
    // Attached so the CDC-based helpers can use the canvas; the Detach at the end keeps the CDC
    // from deleting the canvas's DC.
    dc.Attach(canvas.dc());
    HGDIOBJ pen0 = ::GetCurrentObject(canvas.dc(), OBJ_PEN);
    HGDIOBJ brush0 = ::GetCurrentObject(canvas.dc(), OBJ_BRUSH);
    HGDIOBJ font0 = ::GetCurrentObject(canvas.dc(), OBJ_FONT);
    {
        CQTKPenDC pen(canvas.dc(), RGB(1, 2, 3));
        LOGPEN lp = {};
        ::GetObjectW(::GetCurrentObject(canvas.dc(), OBJ_PEN), sizeof(lp), &lp);
        EXPECT_EQ(RGB(1, 2, 3), lp.lopnColor);
        // ChangeColor swaps the selected pen, yet the scope must still restore the original pen
        // when it ends.
        pen.ChangeColor(RGB(4, 5, 6));
        ::GetObjectW(::GetCurrentObject(canvas.dc(), OBJ_PEN), sizeof(lp), &lp);
        EXPECT_EQ(RGB(4, 5, 6), lp.lopnColor);
        CQTKBrushDC brush(canvas.dc(), RGB(7, 8, 9));
        LOGBRUSH lb = {};
        ::GetObjectW(::GetCurrentObject(canvas.dc(), OBJ_BRUSH), sizeof(lb), &lb);
        EXPECT_EQ(RGB(7, 8, 9), lb.lbColor);
        ::Rectangle(canvas.dc(), 2, 2, 10, 10);
    }
    EXPECT_EQ(pen0, ::GetCurrentObject(canvas.dc(), OBJ_PEN));
    EXPECT_EQ(brush0, ::GetCurrentObject(canvas.dc(), OBJ_BRUSH));
    // The rectangle's outline was drawn with the changed pen and its inside with the brush.
    EXPECT_EQ(RGB(4, 5, 6), canvas.At(2, 2));
    EXPECT_EQ(RGB(7, 8, 9), canvas.At(5, 5));

    {
        // A null font selects nothing and leaves the DC's font alone.
        CQTKFontDC none(&dc, nullptr);
        EXPECT_EQ(font0, ::GetCurrentObject(canvas.dc(), OBJ_FONT));
    }
    EXPECT_EQ(font0, ::GetCurrentObject(canvas.dc(), OBJ_FONT));
    CFont font;
    LOGFONTW lf = {};
    lf.lfHeight = -20;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    const COLORREF text0 = ::GetTextColor(canvas.dc());
    {
        CQTKFontDC scope(&dc, &font);
        EXPECT_EQ(font.m_hObject, ::GetCurrentObject(canvas.dc(), OBJ_FONT));
        scope.SetColor(RGB(9, 9, 9));
        // Selecting null goes back to the DC's original font within the same scope.
        scope.SelectFont(nullptr);
        EXPECT_EQ(font0, ::GetCurrentObject(canvas.dc(), OBJ_FONT));
        scope.SelectFont(&font);
        EXPECT_EQ(font.m_hObject, ::GetCurrentObject(canvas.dc(), OBJ_FONT));
    }
    EXPECT_EQ(font0, ::GetCurrentObject(canvas.dc(), OBJ_FONT));
    // The text colour set through the scope is restored along with the font.
    EXPECT_EQ(text0, ::GetTextColor(canvas.dc()));

    {
        CQTKDCSaveState state(&dc);
        ::SetMapMode(canvas.dc(), MM_LOMETRIC);
        ::SetTextColor(canvas.dc(), RGB(1, 1, 1));
    }
    EXPECT_EQ(MM_TEXT, ::GetMapMode(canvas.dc()));
    EXPECT_EQ(text0, ::GetTextColor(canvas.dc()));
    // A save-state scope with no DC must do nothing.
    CQTKDCSaveState nothing(nullptr);
    dc.Detach();
}

TEST(ScopedDCTest, BitmapAndCompatibleDCsGiveTheirBitmapBack)
{
    DibCanvas canvas(8, 8, kBack);
    HBITMAP bitmap = ::CreateBitmap(4, 4, 1, 32, nullptr);
    {
        CDC source;
        source.Attach(canvas.dc());
        CQTKCompatibleDC compatible(&source, bitmap);
        ASSERT_NE(nullptr, compatible.GetSafeHdc());
        EXPECT_EQ(bitmap, ::GetCurrentObject(compatible.GetSafeHdc(), OBJ_BITMAP));
        compatible.FillSolidRect(0, 0, 4, 4, kInk);
        // Detached before the scope ends so the CDC does not delete the canvas's DC.
        source.Detach();
    }
    {
        CQTKBitmapDC bitmapDC;
        bitmapDC.Attach(::CreateCompatibleDC(nullptr));
        HGDIOBJ initial = ::GetCurrentObject(bitmapDC.GetSafeHdc(), OBJ_BITMAP);
        bitmapDC.SelectBitmap(bitmap);
        EXPECT_EQ(bitmap, bitmapDC.GetCurrentBitmapHandle());
        EXPECT_EQ(kInk, ::GetPixel(bitmapDC.GetSafeHdc(), 1, 1));
        bitmapDC.SelectBitmap(nullptr);
        EXPECT_EQ(initial, ::GetCurrentObject(bitmapDC.GetSafeHdc(), OBJ_BITMAP));
        EXPECT_EQ(nullptr, bitmapDC.GetCurrentBitmapHandle());
        // Left selected so the destructor has to deselect it.
        bitmapDC.SelectBitmap(bitmap);
    }
    // Both gave the bitmap back: it can be selected into another DC.
    HDC other = ::CreateCompatibleDC(nullptr);
    // SelectObject fails for a bitmap still held by another DC, so success shows that both scopes
    // let it go.
    EXPECT_NE(nullptr, ::SelectObject(other, bitmap));
    ::DeleteDC(other);
    EXPECT_TRUE(::DeleteObject(bitmap));
}

TEST(ScopedDCTest, RectanglesOfMissingWindowsAreEmpty)
{
    RECT rc = ClientAreaRect(static_cast<HWND>(nullptr));
    EXPECT_TRUE(::IsRectEmpty(&rc));
    // A handle that names no window gives an empty rectangle too.
    rc = WindowFrameRect(reinterpret_cast<HWND>(0x1234));
    EXPECT_TRUE(::IsRectEmpty(&rc));
    rc = QTKEmptyRect();
    EXPECT_EQ(0, rc.right);
}

namespace
{
// Starts out invalid, so a paint that never ran fails the colour check.
COLORREF g_paintedCorner = CLR_INVALID;
RECT g_paintRect = {};

// Window procedure for the paint test; it stores its results in globals because the test reads
// them after UpdateWindow returns.
LRESULT CALLBACK BufferedPaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
    {
        // No exception may leave the window procedure; a failure just leaves the globals unset,
        // and the test's checks then fail.
        try
        {
            CWnd* wnd = CWnd::FromHandle(hwnd);
            CPaintDC paint(wnd);
            g_paintRect = paint.m_ps.rcPaint;
            // Built from the paint DC, so it covers the paint structure's invalid rectangle.
            CQTKBufferDC buffer(paint);
            // The whole client area is painted into the buffer; only the invalid part is copied.
            buffer.FillSolidRect(0, 0, 400, 400, kInk);
            // Read from the buffer before the copy, at the invalid rectangle's top-left corner.
            g_paintedCorner = ::GetPixel(buffer.GetSafeHdc(), g_paintRect.left, g_paintRect.top);
        }
        catch (...)
        {
        }
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

TEST(BufferDCTest, PaintFormBuffersTheInvalidRectangle)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &BufferedPaintProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ToolkitBaseBufferedPaint";
    ::RegisterClassW(&wc);
    HWND hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hwnd) << ::GetLastError();
    ::ValidateRect(hwnd, nullptr);
    // The window's first paint was cleared by ValidateRect, so only this rectangle is invalid;
    // UpdateWindow then delivers WM_PAINT at once.
    RECT invalid = {20, 10, 60, 40};
    ::InvalidateRect(hwnd, &invalid, FALSE);
    ::UpdateWindow(hwnd);
    EXPECT_EQ(20, g_paintRect.left);
    EXPECT_EQ(40, g_paintRect.bottom);
    EXPECT_EQ(kInk, g_paintedCorner);
    RECT rc = ClientAreaRect(hwnd);
    EXPECT_EQ(200, rc.right);
    ::DestroyWindow(hwnd);
    // Once destroyed, the handle names no window and the client rectangle is empty.
    rc = ClientAreaRect(hwnd);
    EXPECT_TRUE(::IsRectEmpty(&rc));
    rc = WindowFrameRect(static_cast<const CWnd*>(nullptr));
    EXPECT_TRUE(::IsRectEmpty(&rc));
}
