// The markup drawing layer's two measured questions. Not a test: run it by hand under Wine
// (tools/bench.sh).
//  1. Icon-to-bitmap conversion with the parallel row loop against the plain loop, per icon size;
//     the faster one is what the automatic mode keeps.
//  2. A 20000 x 20000 gradient fill clipped to 200 x 200 against a 200 x 200 one, on each back
//     end: the cost follows the visible part (target ratio at most 1.2).
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "toolkit/base/application.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/gdiplus_device_context.h"
#include "toolkit/markup/core/parallel_rows.h"

namespace
{
// Milliseconds read from the steady clock. Only the difference of two readings means anything,
// because the clock's epoch is arbitrary.
double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Builds a square icon of the given side. The colour bitmap is all white; the monochrome mask is
// black except for its top-left quarter, which is white. The caller destroys the icon with
// DestroyIcon.
HICON MakeIcon(int size)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP colour = ::CreateCompatibleBitmap(screen, size, size);
    HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // old is the DC's original bitmap. It is put back before the DC is deleted, so neither of the
    // two bitmaps is still selected into a DC when they go into the icon and are deleted.
    HGDIOBJ old = ::SelectObject(memory, colour);
    ::PatBlt(memory, 0, 0, size, size, WHITENESS);
    ::SelectObject(memory, mask);
    ::PatBlt(memory, 0, 0, size, size, BLACKNESS);
    ::PatBlt(memory, 0, 0, size / 2, size / 2, WHITENESS);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    // TRUE makes this an icon rather than a cursor, so the two hot-spot fields are not used.
    ICONINFO info = {TRUE, 0, 0, mask, colour};
    // CreateIconIndirect makes its own copies of the two bitmaps, which is why they can be deleted
    // right after.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    ::DeleteObject(colour);
    return icon;
}

// Returns the average milliseconds per conversion over rounds calls, with the given row-loop mode
// forced. The mode is set back to automatic before the end time is read, so any code after this
// call sees the default again.
double ConvertMs(HICON icon, QTKMarkupRowLoopMode mode, int rounds)
{
    QTKMarkupSetRowLoopMode(mode);
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    const double start = Now();
    for (int i = 0; i < rounds; ++i)
    {
        Gdiplus::GpBitmap* bitmap = nullptr;
        // Only a conversion that succeeds yields a bitmap to dispose of. A failed conversion is
        // still counted in the time.
        if (GdipCreateBitmapFromHICON_Fixed(icon, &bitmap) == Gdiplus::Ok)
            gp->GdipDisposeImage(bitmap);
    }
    QTKMarkupSetRowLoopMode(QTKMarkupRowLoopAutomatic);
    return (Now() - start) / rounds;
}

struct Canvas
{
    // A memory DC compatible with the screen, created before the constructor body runs so the DIB
    // can be made against it.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Canvas(int w, int h)
    {
        BITMAPINFO bmi = {};
        // The negative height makes a top-down DIB at 32 bits per pixel, uncompressed.
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
        void* bits = nullptr;
        bitmap = ::CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = ::SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
};

// Returns the average milliseconds per FillRectangle of a square of side shapeSide on a 200 x 200
// canvas, so any side above 200 is clipped. The drawing context is created inside the timed loop,
// so its setup counts in every round.
double GradientMs(bool mirrored, int shapeSide, int rounds)
{
    Canvas canvas(200, 200);
    if (mirrored)
        ::SetLayout(canvas.dc, LAYOUT_RTL); // the GDI back end
    QTKMarkupPaint g;
    g.kind = QTKMarkupPaint::LinearGradient;
    // A linear gradient from black at offset 0 to white at offset 1.
    g.stops = {{MarkupColor(RGB(0, 0, 0)), 0.0}, {MarkupColor(RGB(255, 255, 255)), 1.0}};
    const double start = Now();
    for (int i = 0; i < rounds; ++i)
    {
        CQTKMarkupDrawingContext dc(nullptr, canvas.dc, nullptr);
        dc.FillRectangle(RECT{0, 0, shapeSide, shapeSide}, &g);
    }
    return (Now() - start) / rounds;
}
} // namespace

int wmain()
{
    StartApplicationServices(0);
    std::printf("icon conversion (ms per icon)   plain    parallel\n");
    for (int size : {16, 32, 48, 256})
    {
        HICON icon = MakeIcon(size);
        // 256-pixel icons get 200 rounds; the 16, 32 and 48 sizes get 2000 each.
        const int rounds = size >= 256 ? 200 : 2000;
        // A tenth of the rounds, with the result thrown away: 200 conversions for a 16-pixel icon.
        ConvertMs(icon, QTKMarkupRowLoopPlain, rounds / 10); // warm-up
        const double plain = ConvertMs(icon, QTKMarkupRowLoopPlain, rounds);
        const double parallel = ConvertMs(icon, QTKMarkupRowLoopParallel, rounds);
        std::printf("  %3d x %-3d                     %7.4f  %7.4f\n", size, size, plain, parallel);
        ::DestroyIcon(icon);
    }
    std::printf("gradient fill (ms)     20000 clipped to 200   200 x 200   ratio\n");
    for (bool mirrored : {false, true})
    {
        // An untimed run of five fills before each back end is measured.
        GradientMs(mirrored, 200, 5);
        const double huge = GradientMs(mirrored, 20000, 50);
        const double small = GradientMs(mirrored, 200, 50);
        // A ratio near 1 means the clipped 20000-pixel shape costs about the same as the 200-pixel
        // one.
        std::printf("  %-8s              %8.3f               %8.3f    %.2f\n", mirrored ? "GDI" : "GDI+", huge, small,
                    huge / small);
    }
    StopApplicationServices();
    return 0;
}
