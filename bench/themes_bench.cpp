// Paint-manager timings. Not a test: run by hand under Wine (tools/bench.sh).
//
// 1. Fade frame: one frame of the popup fade for a 300 x 400 popup (the per-pixel blend of the old
//    and the new image on 32-bit DIB memory, then the copy to the destination) in the loop's
//    automatic mode and forced onto the worker pool, against msimg32's AlphaBlend with a constant
//    alpha of the same two bitmaps. Milliseconds per frame and the ratios; both loop forms must
//    give identical pixels. The frame budget of a 10-step, 100 ms fade is 10 ms.
// 2. Swatch sheet: painting the classic theme's cell grid (96 cells of every state on three bar
//    kinds, with their text) against FillRect plus BitBlt of the same area.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "toolkit/base/application.h"
#include "toolkit/base/worker_pool.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/parallel_pixels.h"
#include "toolkit/themes/fade_blend.h"
#include "toolkit/themes/office2000_theme.h"
#include "bench/bench_clock.h"

namespace
{
struct Dib
{
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
    Dib(int w, int h)
    {
        BYTE* p = nullptr;
        bitmap = CQTKImageManager::Create32BitDIBSection(nullptr, w, h, &p);
        bits = reinterpret_cast<uint32_t*>(p);
        dc = ::CreateCompatibleDC(nullptr);
        old = ::SelectObject(dc, bitmap);
    }
    ~Dib()
    {
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(bitmap);
    }
};

const int kWidth = 300, kHeight = 400, kCount = kWidth * kHeight;

// Milliseconds per fade frame (blend through the loop, copy to the destination).
double FadeFrame(int mode, Dib& fresh, Dib& old, Dib& blend, Dib& dest, int rounds)
{
    QTKImagesSetParallelMode(mode);
    const double start = BenchNowMs();
    for (int r = 0; r < rounds; ++r) {
        QTKFadeBlend(fresh.bits, old.bits, blend.bits, kCount, 255 * (1 + r % 9) / 10);
        ::BitBlt(dest.dc, 0, 0, kWidth, kHeight, blend.dc, 0, 0, SRCCOPY);
        ::GdiFlush();
    }
    return (BenchNowMs() - start) / rounds;
}

double AlphaBlendFrame(Dib& fresh, Dib& old, Dib& dest, int rounds)
{
    const double start = BenchNowMs();
    for (int r = 0; r < rounds; ++r) {
        ::BitBlt(dest.dc, 0, 0, kWidth, kHeight, old.dc, 0, 0, SRCCOPY);
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(255 * (1 + r % 9) / 10), 0};
        ::AlphaBlend(dest.dc, 0, 0, kWidth, kHeight, fresh.dc, 0, 0, kWidth, kHeight, blend);
        ::GdiFlush();
    }
    return (BenchNowMs() - start) / rounds;
}

void Fade()
{
    Dib fresh(kWidth, kHeight), old(kWidth, kHeight), blend(kWidth, kHeight), dest(kWidth, kHeight);
    uint32_t seed = 7;
    for (int i = 0; i < kCount; ++i) {
        seed = seed * 1103515245u + 12345u;
        fresh.bits[i] = seed & 0xFFFFFF;
        seed = seed * 1103515245u + 12345u;
        old.bits[i] = seed & 0xFFFFFF;
    }
    const int rounds = 40;
    FadeFrame(0, fresh, old, blend, dest, 3);   // warm the pool
    const double automatic = FadeFrame(0, fresh, old, blend, dest, rounds);
    const double workers = FadeFrame(2, fresh, old, blend, dest, rounds);
    const double caller = FadeFrame(1, fresh, old, blend, dest, rounds);
    const double alphaBlend = AlphaBlendFrame(fresh, old, dest, rounds);
    QTKImagesSetParallelMode(0);

    std::vector<uint32_t> a(kCount), b(kCount);
    QTKImagesSetParallelMode(0);
    QTKFadeBlend(fresh.bits, old.bits, a.data(), kCount, 127);
    QTKImagesSetParallelMode(2);
    QTKFadeBlend(fresh.bits, old.bits, b.data(), kCount, 127);
    QTKImagesSetParallelMode(0);
    const bool same = std::memcmp(a.data(), b.data(), a.size() * sizeof(uint32_t)) == 0;

    const long long pixels = kCount;
    std::printf("[fade] %d x %d frame: automatic %.3f ms (%s), workers %.3f ms, caller %.3f ms, "
                "AlphaBlend %.3f ms\n",
                kWidth, kHeight, automatic, pixels < QTK_PARALLEL_THRESHOLD ? "on the caller" : "on the workers",
                workers, caller, alphaBlend);
    std::printf("[fade] ratio to AlphaBlend: automatic %.2f, workers %.2f; identical pixels: %s\n",
                automatic / alphaBlend, workers / alphaBlend, same ? "yes" : "NO");
}

void Swatch()
{
    CQTKCommandBarsOffice2000Theme* pm = new CQTKCommandBarsOffice2000Theme();
    pm->RefreshMetrics();
    const int w = 6 + 16 * 33, h = 3 * (2 * 25 + 6);
    Dib sheet(w, h), source(w, h);
    CDC* pDC = CDC::FromHandle(sheet.dc);
    ::SelectObject(sheet.dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(sheet.dc, TRANSPARENT);
    const int rounds = 20;
    double start = BenchNowMs();
    for (int r = 0; r < rounds; ++r) {
        pDC->FillSolidRect(0, 0, w, h, pm->LookupColor(15));
        for (int bar = 0; bar < 3; ++bar) {
            for (int bits = 0; bits < 32; ++bits) {
                const int x = 6 + (bits % 16) * 33, y = bar * 56 + (bits / 16) * 25;
                const CRect cell(x, y, x + 30, y + 22);
                const BOOL sel = bits & 1, pr = (bits >> 1) & 1, en = !((bits >> 2) & 1), ch = (bits >> 3) & 1,
                           pop = (bits >> 4) & 1;
                pm->DrawRectangle(pDC, cell, sel, pr, en, ch, pop, bar, bar == 2 ? 5 : 0);
                ::SetTextColor(sheet.dc, pm->GetRectangleTextColor(sel, pr, en, ch, pop, bar, bar == 2 ? 5 : 0));
                pm->DrawControlText(pDC, CString(L"Ab"), cell, DT_CENTER, TRUE, sel, en);
            }
        }
        ::GdiFlush();
    }
    const double painted = (BenchNowMs() - start) / rounds;
    start = BenchNowMs();
    RECT all = {0, 0, w, h};
    for (int r = 0; r < rounds; ++r) {
        ::FillRect(sheet.dc, &all, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
        ::BitBlt(sheet.dc, 0, 0, w, h, source.dc, 0, 0, SRCCOPY);
        ::GdiFlush();
    }
    const double floor = (BenchNowMs() - start) / rounds;
    std::printf("[swatch] %d x %d cell grid: %.3f ms, FillRect + BitBlt %.3f ms, ratio %.1f\n", w, h, painted, floor,
                painted / floor);
    pm->InternalRelease();
}
}  // namespace

int main()
{
    StartApplicationServices(0);
    Fade();
    Swatch();
    return 0;
}
