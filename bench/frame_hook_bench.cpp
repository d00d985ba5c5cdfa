// The frame hook's cost. Not a test: run by hand under Wine (tools/bench.sh).
//
// A hooked WM_NCPAINT of a 1280 x 800 frame against the system's own WM_NCPAINT of the same frame
// unhooked, and a live resize of 50 size steps (the region update and a full frame repaint per
// step) hooked against unhooked, in the same run. The frame is drawn by the image look over the
// frame-theme tests' fixture style when the tests are built, else by the frame host's solid theme
// (the line says which). Milliseconds and the ratio; there is no target.
#include <windows.h>

#include <cstdio>

#include "tests/common/frame_host.h"
#include "tests/common/solid_frame_theme.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/frame_theme_office2007_image.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "bench/bench_clock.h"

namespace
{
const int kWidth = 1280, kHeight = 800, kPaints = 50, kSteps = 50;

double NcPaints(HWND frame)
{
    const double start = BenchNowMs();
    for (int i = 0; i < kPaints; ++i)
        ::SendMessageW(frame, WM_NCPAINT, 1, 0);
    ::GdiFlush();
    return (BenchNowMs() - start) / kPaints;
}

double LiveResize(HWND frame)
{
    const double start = BenchNowMs();
    for (int i = 0; i < kSteps; ++i) {
        const int cx = kWidth - 4 * (i + 1), cy = kHeight - 3 * (i + 1);
        ::SetWindowPos(frame, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    }
    ::GdiFlush();
    const double elapsed = (BenchNowMs() - start) / kSteps;
    ::SetWindowPos(frame, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return elapsed;
}
} // namespace

int main()
{
    // The test bed's system reports composition that nothing composites: measure the drawn frame.
    QTKSetCompositionOverride(0);
    frame_host::HostFrame host(0);
    const bool image = ResourceImagesInstance()->SetIni(L"FRAME_STYLE_INI") && IsStyleIniLoaded();
    CQTKFramePaintManager* theme = image ? static_cast<CQTKFramePaintManager*>(
                                               new CQTKRibbonOffice2007FrameTheme(host.m_pPaintManager))
                                         : new frame_host::SolidFrameTheme(host.m_pPaintManager);
    host.UseFrameTheme(theme);
    theme->RefreshMetrics();
    if (!host.Create(CRect(0, 0, kWidth, kHeight))) {
        std::printf("frame hook: no frame window\n");
        return 1;
    }
    PumpMessages();
    NcPaints(host.Hwnd());
    const double systemPaint = NcPaints(host.Hwnd());
    const double systemResize = LiveResize(host.Hwnd());

    if (!host.EnableFrameTheme(TRUE) || !host.Hook()) {
        std::printf("frame hook: frame theming could not be enabled\n");
        return 1;
    }
    PumpMessages();
    NcPaints(host.Hwnd());
    const double hookedPaint = NcPaints(host.Hwnd());
    const double hookedResize = LiveResize(host.Hwnd());

    std::printf("frame hook: theme %s\n", image ? "image look over the fixture style" : "solid test theme");
    std::printf("frame hook: WM_NCPAINT %dx%d  system %.3f ms  hooked %.3f ms  ratio %.2fx\n", kWidth, kHeight,
                systemPaint, hookedPaint, hookedPaint / systemPaint);
    std::printf("frame hook: live resize step (%d steps)  system %.3f ms  hooked %.3f ms  ratio %.2fx\n", kSteps,
                systemResize, hookedResize, hookedResize / systemResize);
    return 0;
}
