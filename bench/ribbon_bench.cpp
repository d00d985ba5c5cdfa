// The ribbon's cost. Not a test: run by hand under Wine (tools/bench.sh).
//
// 1. The committed docking layout of a generated ribbon (a selected tab of 12 groups of 10
//    controls of mixed styles) at every width from 2000 down to 250 in steps of 10, against one
//    measuring pass over the same controls (MeasureSize of each, on the same kind of DC) in the
//    same run. Three figures per width, each as a ratio to the pass, the worst width reported:
//    the first layout at the width (coming from the width before), the layout repeated at the
//    same width, and the layout right after every caption changed (everything measured again).
//    Targets: at most 5 times the pass for the repeated layout and for the layout after every
//    caption changed; the first layouts are reported beside them. The pass is timed between the
//    rounds of the layouts it is compared with (the first layout against the repeated ones').
// 2. A tab switch by a click on a tab, until the repaint is done, against a full paint of the
//    ribbon in its window without a switch (the ribbon redrawn whole and updated); target at most
//    1.5 times. A RedrawWindow only copies the image the ribbon keeps: reported beside it.
// 3. A full paint of the ribbon in the image theme (the ribbon tests' fixture style) against the
//    same ribbon painted by a look that only fills each slot's rectangle; target at most 8 times.
//    The first paint after a layout is reported beside the repeated one.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/ribbon_bench_content.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// The median over the rounds of one measuring pass of the selected tab's controls.
double MeasuringPass(CQTKRibbonBar* pRibbon, int nRounds)
{
    CQTKPaintManager* pPaint = pRibbon->ResolvePaintManager();
    CFont* pFont = pPaint ? pPaint->GetCommandBarFont(pRibbon) : nullptr;
    CQTKMeasureDC dc(pRibbon->m_hWnd, pFont ? static_cast<HFONT>(pFont->m_hObject) : nullptr);
    CQTKRibbonGroups* pGroups = pRibbon->GetSelectedTab()->GetGroups();
    std::vector<double> times;
    LONG nSink = 0;
    for (int r = 0; r < nRounds; ++r) {
        const double start = BenchNowMs();
        for (int g = 0; g < pGroups->GetCount(); ++g) {
            CQTKRibbonGroup* pGroup = pGroups->GetAt(g);
            for (int c = 0; c < pGroup->GetCount(); ++c)
                nSink += pGroup->GetAt(c)->MeasureSize(dc.get()).cx;
        }
        times.push_back(BenchNowMs() - start);
    }
    return nSink == 0 ? 0.0 : BenchMedian(times);
}

double TimedLayout(CQTKRibbonBar* pRibbon, int nWidth)
{
    const double start = BenchNowMs();
    pRibbon->CalcDockingLayout(nWidth, LM_COMMIT);
    return BenchNowMs() - start;
}

// A median time and the median of the measuring passes taken between its rounds: with other work
// on the machine coming and going, a pass timed at another moment than the layouts it is compared
// with makes the ratio follow the load rather than the layout.
struct Timed
{
    double ms = 0.0, pass = 0.0;
};

// The layout repeated at the same width, each round followed by a measuring pass.
Timed RepeatedDockingLayout(CQTKRibbonBar* pRibbon, int nWidth, int nRounds)
{
    std::vector<double> times, passes;
    for (int r = 0; r < nRounds; ++r) {
        times.push_back(TimedLayout(pRibbon, nWidth));
        passes.push_back(MeasuringPass(pRibbon, 1));
    }
    return {BenchMedian(times), BenchMedian(passes)};
}

// The layout right after every control of the selected tab got another caption, so that nothing
// measured before can be used; the median per layout, each round followed by a measuring pass.
// The captions gain and lose a full stop in turn, an even number of times, so they end as they
// began.
Timed ColdDockingLayout(CQTKRibbonBar* pRibbon, int nWidth, int nRounds)
{
    CQTKRibbonGroups* pGroups = pRibbon->GetSelectedTab()->GetGroups();
    std::vector<double> times, passes;
    for (int r = 0; r < 2 * ((nRounds + 1) / 2); ++r) {
        for (int g = 0; g < pGroups->GetCount(); ++g) {
            CQTKRibbonGroup* pGroup = pGroups->GetAt(g);
            for (int c = 0; c < pGroup->GetCount(); ++c)
                pGroup->GetAt(c)->Caption.Format(r % 2 ? L"Command %d" : L"Command %d.", c + 1);
        }
        times.push_back(TimedLayout(pRibbon, nWidth));
        passes.push_back(MeasuringPass(pRibbon, 1));
    }
    return {BenchMedian(times), BenchMedian(passes)};
}

// Clicks the tab's centre and lets the ribbon repaint; the median per switch.
double TabSwitches(CQTKRibbonBar* pRibbon, int nRounds)
{
    CQTKRibbonControlTab* pStrip = pRibbon->GetControlTab();
    std::vector<double> times;
    for (int r = 0; r < nRounds; ++r) {
        CQTKRibbonTab* pTarget = pStrip->ItemAt((r + 1) % 2);
        const CPoint pt = pTarget->GetRect().CenterPoint();
        const double start = BenchNowMs();
        ::SendMessageW(pRibbon->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        ::SendMessageW(pRibbon->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        ::UpdateWindow(pRibbon->m_hWnd);
        ::GdiFlush();
        times.push_back(BenchNowMs() - start);
    }
    return BenchMedian(times);
}

// A RedrawWindow of the ribbon: the ribbon keeps the image it painted last, so this copies that
// image to the window and paints nothing.
double Redraws(CQTKRibbonBar* pRibbon, int nRounds)
{
    std::vector<double> times;
    for (int r = 0; r < nRounds; ++r) {
        const double start = BenchNowMs();
        ::RedrawWindow(pRibbon->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ::GdiFlush();
        times.push_back(BenchNowMs() - start);
    }
    return BenchMedian(times);
}

// A full paint in the window: the ribbon is asked to redraw itself whole (its kept image goes, as
// after a tab switch) and paints it in its WM_PAINT.
double FullPaints(CQTKRibbonBar* pRibbon, int nRounds)
{
    std::vector<double> times;
    for (int r = 0; r < nRounds; ++r) {
        const double start = BenchNowMs();
        pRibbon->Redraw(nullptr, FALSE);
        ::UpdateWindow(pRibbon->m_hWnd);
        ::GdiFlush();
        times.push_back(BenchNowMs() - start);
    }
    return BenchMedian(times);
}

// The worst ratio over the widths, which decides, and the median one: with other work on the
// machine a single width can catch a busy moment for all its rounds, and the median says whether
// the worst is the layout's or the moment's.
struct Worst
{
    double ratio = 0.0, ms = 0.0, pass = 0.0;
    int width = 0;
    std::vector<double> ratios;
    double Median() const { return BenchMedian(ratios); }
    void Take(double value, double passMs, int nWidth)
    {
        const double r = passMs > 0.0 ? value / passMs : 0.0;
        ratios.push_back(r);
        if (r > ratio) {
            ratio = r;
            ms = value;
            pass = passMs;
            width = nWidth;
        }
    }
};

const char* Verdict(double ratio, double target)
{
    return ratio <= target ? "met" : "MISSED";
}

CQTKRibbonPaintManager* MakeImageLook(CQTKPaintManager* pOwner)
{
    return new CQTKRibbonThemeResource(pOwner);
}
} // namespace

int main()
{
    EnsureToolkitServices();
    const bool bImage = ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI") && IsStyleIniLoaded();
    std::printf("ribbon: image theme %s\n", bImage ? "with the fixture style" : "without a style (draws nothing)");

    {
        ribbon_bench::Host image(6, &MakeImageLook);
        if (!image.ok) {
            std::printf("ribbon: no host window\n");
            return 1;
        }
        CQTKRibbonBar* pRibbon = image.host.Ribbon();

        // 1. Layouts against one measuring pass, width by width.
        const int kRounds = 5;
        Worst first, repeated, cold;
        double sumFirst = 0.0, sumRepeated = 0.0;
        int nWidths = 0;
        for (int w = 2000; w >= 250; w -= 10) {
            const double firstMs = TimedLayout(pRibbon, w);
            const Timed again = RepeatedDockingLayout(pRibbon, w, kRounds);
            const Timed coldRounds = ColdDockingLayout(pRibbon, w, kRounds);
            sumFirst += firstMs;
            sumRepeated += again.ms;
            ++nWidths;
            first.Take(firstMs, again.pass, w);
            repeated.Take(again.ms, again.pass, w);
            cold.Take(coldRounds.ms, coldRounds.pass, w);
        }
        std::printf("ribbon layout, first at each width: %d widths 2000..250, mean %.3f ms; worst at %d: %.3f ms "
                    "against a measuring pass of %.3f ms = %.2fx, median over the widths %.2fx (reported)\n",
                    nWidths, sumFirst / nWidths, first.width, first.ms, first.pass, first.ratio, first.Median());
        std::printf("ribbon layout, repeated at the same width: mean %.3f ms; worst at %d: %.3f ms against a "
                    "measuring pass of %.3f ms = %.2fx (target 5x): %s; median over the widths %.2fx\n",
                    sumRepeated / nWidths, repeated.width, repeated.ms, repeated.pass, repeated.ratio,
                    Verdict(repeated.ratio, 5.0), repeated.Median());
        std::printf("ribbon layout after every caption changed: worst at %d: %.3f ms against a measuring pass of "
                    "%.3f ms = %.2fx (target 5x): %s; median over the widths %.2fx\n",
                    cold.width, cold.ms, cold.pass, cold.ratio, Verdict(cold.ratio, 5.0), cold.Median());

        // 2. Tab switch against a full paint, at a width where everything fits.
        ::SetWindowPos(image.host.FrameHwnd(), nullptr, 0, 0, 1200, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        image.host.Relayout();
        const double switchMs = TabSwitches(pRibbon, 20);
        const double fullMs = FullPaints(pRibbon, 20);
        const double redrawMs = Redraws(pRibbon, 20);
        const double switchRatio = fullMs > 0.0 ? switchMs / fullMs : 0.0;
        std::printf("ribbon tab switch: %.3f ms against a full paint in the window of %.3f ms = %.2fx (target "
                    "1.5x): %s; a RedrawWindow (the kept image copied) %.3f ms = %.2fx (reported)\n",
                    switchMs, fullMs, switchRatio, Verdict(switchRatio, 1.5), redrawMs,
                    redrawMs > 0.0 ? switchMs / redrawMs : 0.0);

        // 3. The image theme's paint against slot fills.
        pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pRibbon->GetControlTab()->ItemAt(0));
        pRibbon->ShowTabGroups(pRibbon->GetControlTab()->ItemAt(0));
        image.host.Relayout();
        const double imagePaint = ribbon_bench::Paints(pRibbon, 20);
        const double imageAfterLayout = ribbon_bench::PaintsAfterLayout(pRibbon, 10);

        ribbon_bench::Host filling(6, &ribbon_bench::MakeFillingLook);
        if (!filling.ok) {
            std::printf("ribbon: no host window\n");
            return 1;
        }
        const double fillPaint = ribbon_bench::Paints(filling.host.Ribbon(), 20);
        const double paintRatio = fillPaint > 0.0 ? imagePaint / fillPaint : 0.0;
        std::printf("ribbon paint: image theme %.3f ms against slot fills %.3f ms = %.2fx (target 8x): %s\n",
                    imagePaint, fillPaint, paintRatio, Verdict(paintRatio, 8.0));
        std::printf("ribbon paint, first after a layout: image theme %.3f ms = %.2fx the slot fills (reported)\n",
                    imageAfterLayout, fillPaint > 0.0 ? imageAfterLayout / fillPaint : 0.0);
    }
    ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
    return 0;
}
