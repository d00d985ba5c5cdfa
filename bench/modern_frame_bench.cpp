// The flat frame's cost. Not a test: run by hand under Wine (tools/bench.sh).
//
// A hooked WM_NCPAINT of a 1280 x 800 frame drawn by the Office 2013 frame theme (its border and
// caption-button parts recoloured, measured, arranged and rendered through the markup engine)
// against the same frame drawn by the image look, in the same run, both over the frame-theme
// tests' fixtures. Milliseconds and the ratio; the target is at most 3x.
#include <windows.h>

#include <cstdio>

#include "bench/bench_clock.h"
#include "tests/common/frame_host.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/frame_theme_office2007_image.h"
#include "toolkit/tabs_frames/frame_theme_office2013.h"

namespace
{
const int kWidth = 1280, kHeight = 800, kPaints = 50;

// The mean of kPaints hooked paints of a frame drawn by the theme under the style ini; a negative
// value when the frame could not be hooked.
double HookedPaint(CQTKFramePaintManager* (*make)(CQTKPaintManager*), LPCWSTR ini)
{
    ResourceImagesInstance()->SetIni(ini);
    frame_host::HostFrame host(0);
    CQTKFramePaintManager* theme = make(host.m_pPaintManager);
    host.UseFrameTheme(theme);
    theme->RefreshMetrics();
    if (!host.Create(CRect(0, 0, kWidth, kHeight)) || !host.EnableFrameTheme(TRUE) || !host.Hook())
        return -1;
    host.Activate();
    PumpMessages();
    ::SendMessageW(host.Hwnd(), WM_NCPAINT, 1, 0);
    const double start = BenchNowMs();
    for (int i = 0; i < kPaints; ++i)
        ::SendMessageW(host.Hwnd(), WM_NCPAINT, 1, 0);
    ::GdiFlush();
    return (BenchNowMs() - start) / kPaints;
}

CQTKFramePaintManager* MakeImage(CQTKPaintManager* owner)
{
    return new CQTKRibbonOffice2007FrameTheme(owner);
}

CQTKFramePaintManager* MakeOffice2013(CQTKPaintManager* owner)
{
    return new CQTKFrameThemeOffice2013(owner);
}
}  // namespace

int main()
{
    // The test bed's system reports composition that nothing composites: measure the drawn frame.
    QTKSetCompositionOverride(0);
    EnsureToolkitServices();
    const double image = HookedPaint(&MakeImage, L"FRAME_STYLE_INI");
    // The Office 2013 frame draws only under a style made for it; theme 0 owns the host, so the
    // style's compatibility does not matter here, and its parts come from "XAML_STYLE".
    const double flat = HookedPaint(&MakeOffice2013, L"MODERN_OFFICE2013_INI");
    if (image < 0 || flat < 0)
    {
        std::printf("modern frame: frame theming could not be enabled\n");
        return 1;
    }
    std::printf("modern frame: WM_NCPAINT %dx%d  image look %.3f ms  Office 2013 %.3f ms  ratio %.2fx (target 3x)\n",
                kWidth, kHeight, image, flat, flat / image);
    return 0;
}
