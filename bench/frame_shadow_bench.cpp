// Frame shadows at 1920 × 1080. Not a test: run by hand under Wine (tools/bench.sh).
//
// A size-change step (the frame grows or shrinks by a pixel: the shadow rebuilds its brushes,
// paints its DIB and pushes it with UpdateLayeredWindow) against a bare UpdateLayeredWindow of a
// ready buffer of the same size. A move-only step (the frame moves by a pixel and its shadow
// follows) against the same frame move without a shadow plus one bare SetWindowPos of a window of
// the shadow's size; the target is at most 1.5 × that floor, because a move must only reposition.
#include <windows.h>

#include <cstdio>

#include "toolkit/base/application.h"
#include "toolkit/tabs_frames/frame_shadow.h"
#include "toolkit/tabs_frames/frame_shadow_manager.h"
#include "bench/bench_clock.h"

namespace
{
const int kShadowWidth = 1920, kShadowHeight = 1080, kSize = 10, kSteps = 20, kMoves = 200;

// Frames larger than the test display: the default tracking limit would hold them at the
// screen's size, and the size steps would change nothing.
LRESULT CALLBACK BenchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETMINMAXINFO) {
        const LRESULT result = ::DefWindowProcW(hwnd, message, wParam, lParam);
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxTrackSize.x = info->ptMaxSize.x = 4000;
        info->ptMaxTrackSize.y = info->ptMaxSize.y = 4000;
        return result;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeWindow(DWORD exStyle, DWORD style, int x, int y, int cx, int cy)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &BenchProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = L"FrameShadowBench";
        ::RegisterClassW(&wc);
        registered = true;
    }
    return ::CreateWindowExW(exStyle, L"FrameShadowBench", L"bench", style, x, y, cx, cy, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}
} // namespace

int main()
{
    StartApplicationServices(0);
    QTKUpdateLayeredWindowFn update = QTKUpdateLayeredWindowEntry();
    if (!update) {
        std::printf("[bench] frame shadow: no UpdateLayeredWindow here\n");
        return 0;
    }
    const int ownerWidth = kShadowWidth - 2 * kSize, ownerHeight = kShadowHeight - 2 * kSize;

    // Floor of the size change: a ready premultiplied buffer pushed to a layered window.
    HWND bare = MakeWindow(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WS_POPUP | WS_VISIBLE, 0, 0,
                           kShadowWidth, kShadowHeight);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = kShadowWidth;
    bmi.bmiHeader.biHeight = -kShadowHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP dib = ::CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(memory, dib);
    for (int i = 0; i < kShadowWidth * kShadowHeight; ++i)
        static_cast<DWORD*>(bits)[i] = 0x80101010;
    POINT position = {0, 0};
    SIZE extent = {kShadowWidth, kShadowHeight};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 128, AC_SRC_ALPHA};
    double start = BenchNowMs();
    for (int i = 0; i < kSteps; ++i)
        update(bare, screen, &position, &extent, memory, &source, 0, &blend, ULW_ALPHA);
    const double ulwMs = (BenchNowMs() - start) / kSteps;

    // The shadowed frame.
    HWND owner = MakeWindow(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, kSize, kSize, ownerWidth, ownerHeight);
    CQTKFrameShadow* shadow = FrameShadowManagerInstance()->EnableShadow(owner, RGB(0, 0, 0), kSize, 0, 0, 0, 128);
    if (!shadow) {
        std::printf("[bench] frame shadow: no shadow could be made\n");
        return 0;
    }
    Pump();
    const int paintsBefore = shadow->GetPaintCount();
    start = BenchNowMs();
    for (int i = 0; i < kSteps; ++i) {
        const int d = (i & 1) ? 0 : 1;
        ::SetWindowPos(owner, nullptr, 0, 0, ownerWidth - d, ownerHeight - d,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const double sizeMs = (BenchNowMs() - start) / kSteps;
    const int paints = shadow->GetPaintCount() - paintsBefore;
    std::printf("[bench] shadow size change at %dx%d (rebuild, paint, UpdateLayeredWindow; %d paints in %d steps): "
                "%.3f ms; bare UpdateLayeredWindow of a ready buffer: %.3f ms; ratio %.2f\n",
                kShadowWidth, kShadowHeight, paints, kSteps, sizeMs, ulwMs, ulwMs > 0 ? sizeMs / ulwMs : 0.0);

    // Moves: the shadowed frame against a frame without a shadow plus a bare move of a window of
    // the shadow's size.
    HWND plain = MakeWindow(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, kSize, kSize, ownerWidth, ownerHeight);
    const int buildsBefore = shadow->GetRendererBuilds();
    start = BenchNowMs();
    for (int i = 0; i < kMoves; ++i) {
        const int d = i & 1;
        ::SetWindowPos(owner, nullptr, kSize + d, kSize + d, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const double moveMs = (BenchNowMs() - start) / kMoves;
    start = BenchNowMs();
    for (int i = 0; i < kMoves; ++i) {
        const int d = i & 1;
        ::SetWindowPos(plain, nullptr, kSize + d, kSize + d, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowPos(bare, nullptr, d, d, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const double floorMs = (BenchNowMs() - start) / kMoves;
    std::printf("[bench] shadowed frame move (%d rebuilds): %.3f ms; frame move plus bare SetWindowPos of a %dx%d "
                "window: %.3f ms; ratio %.2f (target 1.5)\n",
                shadow->GetRendererBuilds() - buildsBefore, moveMs, kShadowWidth, kShadowHeight, floorMs,
                floorMs > 0 ? moveMs / floorMs : 0.0);

    FrameShadowManagerInstance()->DisableShadow(owner);
    ::DestroyWindow(plain);
    ::DestroyWindow(owner);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(dib);
    ::ReleaseDC(nullptr, screen);
    ::DestroyWindow(bare);
    return 0;
}
