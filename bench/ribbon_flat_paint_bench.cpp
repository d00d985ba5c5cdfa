// The flat ribbon look's paint against the image look's. Not a test: run by hand under Wine
// (tools/bench.sh).
//
// The generated ribbon of bench_ribbon (a selected tab of 12 groups of 10 controls) in the host
// frame, painted whole into a memory bitmap: under the image look with the ribbon tests' fixture
// style, under the flat look (Office 2013) with the flat fixture's style ini and part archive, and
// under a look that only fills each slot's rectangle (the floor). Medians of repeated paints, and
// of the first paint after a layout. Target: the flat look's full paint at most 2 times the image
// look's.
#include <windows.h>

#include <cstdio>

#include "bench/ribbon_bench_content.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_theme_office2013.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
CQTKRibbonPaintManager* MakeImageLook(CQTKPaintManager* pOwner)
{
    return new CQTKRibbonThemeResource(pOwner);
}

struct Figures
{
    double repeated = 0.0, afterLayout = 0.0;
};

Figures Measure(ribbon_bench::Host& host)
{
    Figures figures;
    figures.repeated = ribbon_bench::Paints(host.host.Ribbon(), 20);
    figures.afterLayout = ribbon_bench::PaintsAfterLayout(host.host.Ribbon(), 10);
    return figures;
}
} // namespace

int main()
{
    EnsureToolkitServices();
    Figures image, flat, fill;
    {
        const bool bStyle = ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI") && IsStyleIniLoaded();
        std::printf("ribbon flat paint: image look %s\n", bStyle ? "with the fixture style" : "WITHOUT A STYLE");
        ribbon_bench::Host host(6, &MakeImageLook);
        if (!host.ok)
            return std::printf("ribbon flat paint: no host window\n"), 1;
        image = Measure(host);
        ribbon_bench::Host filling(6, &ribbon_bench::MakeFillingLook);
        if (!filling.ok)
            return std::printf("ribbon flat paint: no host window\n"), 1;
        fill = Measure(filling);
    }
    {
        const bool bStyle = ResourceImagesInstance()->SetIni(L"FLAT_STYLE_INI") && IsStyleIniLoaded();
        ribbon_bench::Host host(12, nullptr);
        if (!host.ok)
            return std::printf("ribbon flat paint: no host window\n"), 1;
        CQTKRibbonPaintManager* pLook = host.host.Ribbon()->RibbonPaintManager();
        CQTKRibbonOffice2013Theme* pFlat = DYNAMIC_DOWNCAST(CQTKRibbonOffice2013Theme, pLook);
        std::printf("ribbon flat paint: flat look %s, parts %s\n", bStyle ? "with the fixture style" : "WITHOUT A STYLE",
                    pFlat && pFlat->ArePartsLoaded() ? "loaded" : "MISSING");
        flat = Measure(host);
    }
    ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");

    const double ratio = image.repeated > 0.0 ? flat.repeated / image.repeated : 0.0;
    std::printf("ribbon paint: flat look %.3f ms against the image look %.3f ms = %.2fx (target 2x): %s; slot fills "
                "%.3f ms (flat %.2fx, image %.2fx)\n",
                flat.repeated, image.repeated, ratio, ratio <= 2.0 ? "met" : "MISSED", fill.repeated,
                fill.repeated > 0.0 ? flat.repeated / fill.repeated : 0.0,
                fill.repeated > 0.0 ? image.repeated / fill.repeated : 0.0);
    std::printf("ribbon paint, first after a layout: flat look %.3f ms, image look %.3f ms = %.2fx; slot fills %.3f ms "
                "(reported)\n",
                flat.afterLayout, image.afterLayout, image.afterLayout > 0.0 ? flat.afterLayout / image.afterLayout : 0.0,
                fill.afterLayout);
    return 0;
}
