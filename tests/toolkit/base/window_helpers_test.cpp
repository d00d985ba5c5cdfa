/*
 * Tests the window helpers on real windows and DIB canvases. Each test builds its own windows,
 * canvases and GDI objects and frees them at the end. The checks cover right-to-left key and
 * coordinate mirroring, reading text past a subclass, class registration and paint flushing, text
 * drawing with a face that restores the device context, icons made from bitmaps and image lists,
 * and the monitor scale ratio.
 */
#include "toolkit/base/draw_helpers.h"

#include "tests/toolkit/base/toolkit_test_support.h"

#include <gtest/gtest.h>

TEST(WindowHelpersTest, RightToLeftWindowRules)
{
    TestWindow ltr(WS_POPUP, 0, 100, 50, 200, 100);
    // All three windows share one rectangle, from (100, 50) to (300, 150), so only their extended
    // styles differ.
    TestWindow rtl(WS_POPUP, WS_EX_LAYOUTRTL, 100, 50, 200, 100);
    TestWindow leftBar(WS_POPUP, WS_EX_LEFTSCROLLBAR, 100, 50, 200, 100);
    struct Case
    {
        HWND hwnd;
        UINT key, expected;
    } keys[] = {
        {ltr.hwnd(), VK_LEFT, VK_LEFT},   {ltr.hwnd(), VK_RIGHT, VK_RIGHT}, {rtl.hwnd(), VK_LEFT, VK_RIGHT},
        {rtl.hwnd(), VK_RIGHT, VK_LEFT},  {rtl.hwnd(), VK_UP, VK_UP},
    };
    for (const auto& c : keys)
    {
        UINT key = c.key;
        // Left and right swap only on the RTL window; VK_UP passes through unchanged.
        MirrorArrowKey(c.hwnd, key);
        EXPECT_EQ(c.expected, key);
    }
    EXPECT_FALSE(IsWindowLayoutRTL(ltr.hwnd()));
    EXPECT_TRUE(IsWindowLayoutRTL(rtl.hwnd()));
    EXPECT_FALSE(IsRtlOrLeftScrollBar(ltr.hwnd()));
    EXPECT_TRUE(IsRtlOrLeftScrollBar(rtl.hwnd()));
    // WS_EX_LEFTSCROLLBAR alone is enough, without an RTL layout.
    EXPECT_TRUE(IsRtlOrLeftScrollBar(leftBar.hwnd()));

    POINT pt = {130, 70};
    // On the LTR window the offset is measured from the left edge: 130 - 100 = 30 and 70 - 50 =
    // 20.
    ScreenPointToFrameOffset(ltr.hwnd(), pt);
    EXPECT_EQ(30, pt.x);
    EXPECT_EQ(20, pt.y);
    pt = POINT{130, 70};
    ScreenPointToFrameOffset(rtl.hwnd(), pt);
    // On the RTL window x runs from the right edge: 100 + 200 - 130 = 170, while y is unchanged.
    EXPECT_EQ(300 - 130, pt.x);
    EXPECT_EQ(20, pt.y);
}

namespace
{
LRESULT CALLBACK TextHidingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclass that lies about the text: the default reader must bypass it.
    if (message == WM_GETTEXT || message == WM_GETTEXTLENGTH)
        return 0;
    // Every other message reaches the window's own procedure, so painting and destruction still
    // work.
    return ::CallWindowProcW(TestWindow::OriginalProc(), hwnd, message, wParam, lParam);
}
} // namespace

TEST(WindowHelpersTest, TextClassesAndPaintFlushing)
{
    TestWindow window(WS_POPUP | WS_VISIBLE, 0, 10, 10, 100, 60);
    ::SetWindowTextW(window.hwnd(), L"&Save && Exit");
    ::SetWindowLongPtrW(window.hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextHidingProc));
    std::wstring text;
    // The subclass answers 0 to WM_GETTEXT, yet the full text comes back, so the default reader
    // goes around the subclass procedure.
    GetWindowTextDefault(window.hwnd(), text);
    EXPECT_EQ(L"&Save && Exit", text);
    // Each single '&' marker is dropped and each "&&" collapses to one '&'.
    RemoveAmpersandMarkers(text);
    EXPECT_EQ(L"Save & Exit", text);

    EXPECT_TRUE(RegisterToolkitWindowClass(nullptr, L"QTKBaseTestClass", CS_DBLCLKS, nullptr, nullptr));
    // Registering a name that already exists still reports success.
    EXPECT_TRUE(RegisterToolkitWindowClass(nullptr, L"QTKBaseTestClass", CS_DBLCLKS, nullptr, nullptr));
    WNDCLASSW wc = {};
    ASSERT_TRUE(::GetClassInfoW(::GetModuleHandleW(nullptr), L"QTKBaseTestClass", &wc));
    EXPECT_EQ(static_cast<UINT>(CS_DBLCLKS), wc.style);
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_ARROW), wc.hCursor);

    ::InvalidateRect(window.hwnd(), nullptr, TRUE);
    // The single pending paint is dispatched, and no update region is left afterwards.
    EXPECT_EQ(1, FlushPaintMessages(window.hwnd()));
    EXPECT_FALSE(::GetUpdateRect(window.hwnd(), nullptr, FALSE));
    ::PostQuitMessage(7);
    ::InvalidateRect(window.hwnd(), nullptr, TRUE);
    // With WM_QUIT queued, flushing dispatches nothing; the quit message stays in the queue with
    // its exit code 7.
    EXPECT_EQ(0, FlushPaintMessages(window.hwnd()));
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
    ::SetWindowLongPtrW(window.hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TestWindow::OriginalProc()));
}

TEST(WindowHelpersTest, FontsAndTextDrawingRestoreTheContext)
{
    EnsureToolkitServices();
    EXPECT_FALSE(IsFontFamilyInstalled(L"No Such Family 4711"));
    EXPECT_FALSE(IsFontFamilyInstalled(nullptr));
    std::wstring face;
    GetDefaultGuiFontFace(face, TRUE);
    EXPECT_FALSE(face.empty());
    LOGFONTW icon = {};
    ASSERT_TRUE(GetIconTitleLogFont(&icon));
    EXPECT_EQ(-12, icon.lfHeight);
    EXPECT_FALSE(GetIconTitleLogFont(nullptr));

    DibCanvas canvas(200, 40, RGB(255, 255, 255));
    ::SetTextColor(canvas.dc(), RGB(1, 2, 3));
    ::SetBkColor(canvas.dc(), RGB(4, 5, 6));
    ::SetBkMode(canvas.dc(), OPAQUE);
    RECT rc = {0, 0, 200, 40};
    EXPECT_GT(DrawTextWithFace(canvas.dc(), face.c_str(), 0, L"Fit", -1, &rc, 0, RGB(255, 0, 0)), 0);
    // COLORREF(-1) leaves the text colour as it is, while the blue background is painted because
    // the mode is OPAQUE.
    EXPECT_GT(DrawTextWithFace(canvas.dc(), face.c_str(), 90, L"Nine", -1, &rc, DT_SINGLELINE, COLORREF(-1),
                               RGB(0, 0, 255)),
              0);
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(1, 1));  // opaque background of the second text
    // After both draws, the colours and background mode set before the draws are back in place.
    EXPECT_EQ(RGB(1, 2, 3), ::GetTextColor(canvas.dc()));
    EXPECT_EQ(RGB(4, 5, 6), ::GetBkColor(canvas.dc()));
    EXPECT_EQ(OPAQUE, ::GetBkMode(canvas.dc()));
    EXPECT_EQ(0, DrawTextWithFace(nullptr, face.c_str(), 90, L"x", -1, &rc, 0));
}

TEST(WindowHelpersTest, IconsFromBitmapsAndImageLists)
{
    // 16 x 16 bitmap: magenta background (the top-left pixel) with a green square.
    DibCanvas source(16, 16, RGB(255, 0, 255));
    FillSolidRectHdc(source.dc(), 4, 4, 8, 8, RGB(0, 255, 0));
    // The pixels are copied from the DIB into a plain 32-bit bitmap, which is deselected before
    // use because MakeIconFromBitmap takes an HBITMAP.
    HBITMAP bitmap = ::CreateBitmap(16, 16, 1, 32, nullptr);
    HDC mem = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    ::BitBlt(mem, 0, 0, 16, 16, source.dc(), 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    EXPECT_EQ(nullptr, MakeIconFromBitmap(nullptr));
    HICON icon = MakeIconFromBitmap(bitmap);
    ASSERT_NE(nullptr, icon);
    DibCanvas target(16, 16, RGB(9, 9, 9));
    ::DrawIconEx(target.dc(), 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
    // The colour of the top-left pixel becomes the icon's transparent mask.
    EXPECT_EQ(RGB(9, 9, 9), target.At(1, 1));  // transparent where the bitmap had its corner colour
    EXPECT_EQ(RGB(0, 255, 0), target.At(8, 8));

    HIMAGELIST list = ::ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
    ::ImageList_AddIcon(list, icon);
    DibCanvas scaled(32, 32, RGB(9, 9, 9));
    // The 16 by 16 image is stretched to 32 by 32: the centre at (16, 16) lands in the green
    // square, and (2, 2) stays transparent.
    EXPECT_TRUE(DrawImageListIcon(scaled.dc(), 0, 0, 32, 32, list, 0));
    EXPECT_EQ(RGB(0, 255, 0), scaled.At(16, 16));
    EXPECT_EQ(RGB(9, 9, 9), scaled.At(2, 2));
    // The list holds only image 0, so index 5 fails.
    EXPECT_FALSE(DrawImageListIcon(scaled.dc(), 0, 0, 32, 32, list, 5));
    ::ImageList_Destroy(list);
    ::DestroyIcon(icon);
    ::DeleteObject(bitmap);
}

TEST(WindowHelpersTest, MonitorScaleRatioOfAnUnscaledDisplay)
{
    EnsureToolkitServices();
    TestWindow window(WS_POPUP, 0, 10, 10, 100, 60);
    double x = 0, y = 0;
    // On a display without scaling, both axes report a ratio of exactly 1.0.
    ASSERT_TRUE(MonitorScaleRatio(window.hwnd(), &x, &y));
    EXPECT_DOUBLE_EQ(1.0, x);
    EXPECT_DOUBLE_EQ(1.0, y);
}
