// The frame hook's cost. Not a test: run by hand under Wine (tools/bench.sh).
//
// A hooked WM_NCPAINT of a 1280 x 800 frame against the system's own WM_NCPAINT of the same frame
// unhooked (the floor), and a live resize of 50 size steps (the region update and a full frame
// repaint per step) hooked against unhooked, in the same run. Two looks draw the hooked frame:
// the image look over the frame-theme tests' fixture style (the frame host's solid theme when the
// style is missing; the line says which), and the markup-drawn Office 2007 system look over the
// fixture archive whose border parts are markup. Targets: a hooked non-client paint at most 3x the
// unhooked one, a live-resize step at most 2x.
#include <windows.h>

#include <cstdio>

#include "tests/common/frame_host.h"
#include "tests/common/solid_frame_theme.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/frame_theme_office2007_image.h"
#include "toolkit/tabs_frames/frame_theme_office2007_system.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "bench/bench_clock.h"

namespace
{
const int kWidth = 1280, kHeight = 800, kPaints = 50, kSteps = 50;
const double kPaintTarget = 3.0, kResizeTarget = 2.0;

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

struct Figures
{
    double paint = -1, resize = -1;
};

// The frame of a new host, unhooked (make null) or hooked with the look that make builds.
Figures Measure(CQTKFramePaintManager* (*make)(CQTKPaintManager*))
{
    frame_host::HostFrame host(0);
    if (make) {
        CQTKFramePaintManager* theme = make(host.m_pPaintManager);
        host.UseFrameTheme(theme);
        theme->RefreshMetrics();
    }
    Figures figures;
    if (!host.Create(CRect(0, 0, kWidth, kHeight)))
        return figures;
    if (make && (!host.EnableFrameTheme(TRUE) || !host.Hook()))
        return figures;
    host.Activate();
    PumpMessages();
    NcPaints(host.Hwnd());
    figures.paint = NcPaints(host.Hwnd());
    figures.resize = LiveResize(host.Hwnd());
    return figures;
}

bool g_imageStyle = false;

CQTKFramePaintManager* MakeImageLook(CQTKPaintManager* owner)
{
    if (g_imageStyle)
        return new CQTKRibbonOffice2007FrameTheme(owner);
    return new frame_host::SolidFrameTheme(owner);
}

CQTKFramePaintManager* MakeMarkupLook(CQTKPaintManager* owner)
{
    return new CQTKFrameThemeOffice2007System(owner);
}

void Report(const char* look, const Figures& floor, const Figures& hooked)
{
    if (hooked.paint < 0) {
        std::printf("frame hook: %s: frame theming could not be enabled\n", look);
        return;
    }
    const double paintRatio = hooked.paint / floor.paint, resizeRatio = hooked.resize / floor.resize;
    std::printf("frame hook: %s: WM_NCPAINT %dx%d  unhooked %.3f ms  hooked %.3f ms  ratio %.2fx  (target <= %.1fx: %s)\n",
                look, kWidth, kHeight, floor.paint, hooked.paint, paintRatio, kPaintTarget,
                paintRatio <= kPaintTarget ? "met" : "MISSED");
    std::printf("frame hook: %s: live resize step (%d steps)  unhooked %.3f ms  hooked %.3f ms  ratio %.2fx  "
                "(target <= %.1fx: %s)\n",
                look, kSteps, floor.resize, hooked.resize, resizeRatio, kResizeTarget,
                resizeRatio <= kResizeTarget ? "met" : "MISSED");
}
} // namespace

int main()
{
    // The test bed's system reports composition that nothing composites: measure the drawn frame.
    QTKSetCompositionOverride(0);
    EnsureToolkitServices();
    g_imageStyle = ResourceImagesInstance()->SetIni(L"FRAME_STYLE_INI") && IsStyleIniLoaded();

    const Figures floor = Measure(nullptr);
    if (floor.paint < 0) {
        std::printf("frame hook: no frame window\n");
        return 1;
    }
    const Figures image = Measure(&MakeImageLook);
    const Figures markup = Measure(&MakeMarkupLook);
    Report(g_imageStyle ? "image look over the fixture style" : "solid test theme", floor, image);
    Report("markup look (Office 2007 system parts)", floor, markup);
    return 0;
}
