// The ribbon's cost. Not a test: run by hand under Wine (tools/bench.sh).
//
// 1. The committed docking layout of a generated ribbon (a selected tab of 12 groups of 10
//    controls of mixed styles) at every width from 2000 down to 250 in steps of 10, against one
//    measuring pass over the same controls (MeasureSize of each, on the same kind of DC) in the
//    same run. The layout may cost at most 5 times the pass at every width (four reduction levels
//    and the placing pass); the worst width is reported. The groups keep the sizes they measured
//    from one layout to the next, so a repeated layout measures only what changed; the same
//    layout right after every caption changed (everything measured again) is reported beside it,
//    without a target.
// 2. A tab switch by a click on a tab, until the repaint is done, against a RedrawWindow of the
//    ribbon without a switch; the ratio.
// 3. A full paint of the ribbon in the image theme (the ribbon tests' fixture style) against the
//    same ribbon painted by a look that only fills each slot's rectangle; the ratio, no target.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "bench/bench_clock.h"
#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/themes/paint_manager.h"

// A button that has a large icon when its tag says so, so that groups make it large and the
// reduction has large buttons to turn medium.
class CBenchRibbonButton : public CQTKControlButton
{
    DECLARE_DYNCREATE(CBenchRibbonButton)
public:
    CQTKImageManagerIcon* GetImage(int) override
    {
        static CQTKImageManagerIcon* s_pIcon = new CQTKImageManagerIcon(1, 32, 32, nullptr);
        return Tag == 1 ? s_pIcon : nullptr;
    }
};
IMPLEMENT_DYNCREATE(CBenchRibbonButton, CQTKControlButton)

namespace
{
const int kGroups = 12, kControls = 10;

// Fills the rectangle each slot is given, and nothing else: the floor of a ribbon paint.
class FillingLook : public CQTKBlankRibbonPaintManager
{
public:
    using CQTKBlankRibbonPaintManager::CQTKBlankRibbonPaintManager;
    void DrawGroup(CDC* pDC, CQTKRibbonGroup* pGroup) override { Fill(pDC, pGroup->GetRect(), RGB(220, 230, 240)); }
    void FillGroupsArea(CDC* pDC, CQTKRibbonTab*, CRect rc) override { Fill(pDC, rc, RGB(200, 210, 230)); }
    CSize DrawGroupPopupButton(CDC* pDC, CQTKControl* pControl, BOOL bDraw) override
    {
        if (bDraw)
            Fill(pDC, pControl->GetRect(), RGB(180, 190, 210));
        return CSize(50, 66);
    }
    void FillRibbonBar(CDC* pDC, CQTKRibbonBar* pBar) override
    {
        CRect rc;
        pBar->GetClientRect(&rc);
        Fill(pDC, rc, RGB(190, 200, 220));
    }
    void DrawRibbonTab(CDC* pDC, CQTKRibbonTab* pTab) override { Fill(pDC, pTab->GetRect(), RGB(240, 240, 250)); }
    void FillTabRow(CDC* pDC, CQTKRibbonBar*, CRect rc) override { Fill(pDC, rc, RGB(210, 220, 235)); }
    int GetRibbonCaptionHeight(CQTKRibbonBar*) override { return 24; }
    CSize GetGroupOptionButtonSize() override { return CSize(15, 14); }

private:
    static void Fill(CDC* pDC, const CRect& rc, COLORREF colour)
    {
        ::SetBkColor(pDC->GetSafeHdc(), colour);
        ::ExtTextOutW(pDC->GetSafeHdc(), 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    }
};

// Two tabs: the first with the 12 x 10 groups, the second with two small groups.
void BuildRibbon(CQTKRibbonBar* pRibbon)
{
    CQTKRibbonControlTab* pStrip = pRibbon->GetControlTab();
    for (const wchar_t* caption : {L"Home", L"Insert"}) {
        CQTKRibbonTab* pTab = new CQTKRibbonTab();
        pTab->m_strCaption = caption;
        pTab->m_pRibbonBar = pRibbon;
        pTab->m_pParent = pRibbon;
        pStrip->InsertItemAt(pStrip->GetItemCount(), pTab);
    }
    for (int t = 0; t < 2; ++t) {
        CQTKRibbonGroups* pGroups = pStrip->ItemAt(t)->GetGroups();
        const int nGroups = t == 0 ? kGroups : 2;
        for (int g = 0; g < nGroups; ++g) {
            CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
            pGroup->Caption.Format(L"Group %d", g + 1);
            pGroup->ShowOptionButton = g % 3 == 0;
            pGroups->InsertAt(pGroups->GetCount(), pGroup);
            for (int c = 0; c < kControls; ++c) {
                CBenchRibbonButton source;
                source.Caption.Format(L"Command %d", c + 1);
                source.Id = 1000 + 100 * g + c;
                // Mixed: a few large ones at the start, small icon-only ones in every third
                // group, medium ones otherwise; a segment break now and then.
                source.Tag = c < 3 ? 1 : 0;
                source.Style = (g % 3 == 2 && c >= 3) ? qtkButtonIcon : 0;
                source.BeginGroup = c == 6;
                pGroup->InsertCopyAt(&source, -1);
            }
        }
    }
    pStrip->CQTKTabManager::SetSelectedItem(pStrip->ItemAt(0));
    pRibbon->ShowTabGroups(pStrip->ItemAt(0));
}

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

double DockingLayout(CQTKRibbonBar* pRibbon, int nWidth, int nRounds)
{
    std::vector<double> times;
    for (int r = 0; r < nRounds; ++r) {
        const double start = BenchNowMs();
        pRibbon->CalcDockingLayout(nWidth, LM_COMMIT);
        times.push_back(BenchNowMs() - start);
    }
    return BenchMedian(times);
}

// The layout right after every control of the selected tab got another caption, so that nothing
// measured before can be used; the median per layout. The captions gain and lose a full stop in
// turn, an even number of times, so they end as they began.
double ColdDockingLayout(CQTKRibbonBar* pRibbon, int nWidth, int nRounds)
{
    CQTKRibbonGroups* pGroups = pRibbon->GetSelectedTab()->GetGroups();
    std::vector<double> times;
    for (int r = 0; r < 2 * ((nRounds + 1) / 2); ++r) {
        for (int g = 0; g < pGroups->GetCount(); ++g) {
            CQTKRibbonGroup* pGroup = pGroups->GetAt(g);
            for (int c = 0; c < pGroup->GetCount(); ++c)
                pGroup->GetAt(c)->Caption.Format(r % 2 ? L"Command %d" : L"Command %d.", c + 1);
        }
        const double start = BenchNowMs();
        pRibbon->CalcDockingLayout(nWidth, LM_COMMIT);
        times.push_back(BenchNowMs() - start);
    }
    return BenchMedian(times);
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

// A paint of the whole ribbon into a memory bitmap of its size.
double Paints(CQTKRibbonBar* pRibbon, int nRounds)
{
    CRect rc;
    pRibbon->GetClientRect(&rc);
    HDC hScreen = ::GetDC(nullptr);
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, rc.Width(), rc.Height());
    HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
    std::vector<double> times;
    {
        CDC dc;
        dc.Attach(hMemory);
        for (int r = 0; r < nRounds; ++r) {
            const double start = BenchNowMs();
            pRibbon->DrawCommandBar(&dc, rc);
            ::GdiFlush();
            times.push_back(BenchNowMs() - start);
        }
        dc.Detach();
    }
    ::SelectObject(hMemory, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMemory);
    ::ReleaseDC(nullptr, hScreen);
    return BenchMedian(times);
}

struct Host
{
    explicit Host(CQTKRibbonPaintManager* (*makeLook)(CQTKPaintManager*))
    {
        host.UseRibbonPaintManager(makeLook(host.m_host.m_pPaintManager));
        host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager));
        ok = host.Create(CRect(0, 0, 1200, 700)) != FALSE;
        if (ok) {
            BuildRibbon(host.Ribbon());
            host.Relayout();
        }
    }
    ribbon_host::RibbonHost host{6};
    bool ok = false;
};
} // namespace

int main()
{
    EnsureToolkitServices();
    const bool bImage = ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI") && IsStyleIniLoaded();
    std::printf("ribbon: image theme %s\n", bImage ? "with the fixture style" : "without a style (draws nothing)");

    {
        Host image([](CQTKPaintManager* p) -> CQTKRibbonPaintManager* { return new CQTKRibbonThemeResource(p); });
        if (!image.ok) {
            std::printf("ribbon: no host window\n");
            return 1;
        }
        CQTKRibbonBar* pRibbon = image.host.Ribbon();

        // 1. Layout against one measuring pass, width by width.
        const int kRounds = 5;
        double worstRatio = 0.0, worstLayout = 0.0, worstPass = 0.0;
        int worstWidth = 0;
        double worstColdRatio = 0.0, worstCold = 0.0, worstColdPass = 0.0;
        int worstColdWidth = 0;
        double sumLayout = 0.0;
        int nWidths = 0;
        for (int w = 2000; w >= 250; w -= 10) {
            const double layout = DockingLayout(pRibbon, w, kRounds);
            const double pass = MeasuringPass(pRibbon, kRounds);
            const double ratio = pass > 0.0 ? layout / pass : 0.0;
            sumLayout += layout;
            ++nWidths;
            if (ratio > worstRatio) {
                worstRatio = ratio;
                worstWidth = w;
                worstLayout = layout;
                worstPass = pass;
            }
            const double cold = ColdDockingLayout(pRibbon, w, kRounds);
            const double coldRatio = pass > 0.0 ? cold / pass : 0.0;
            if (coldRatio > worstColdRatio) {
                worstColdRatio = coldRatio;
                worstColdWidth = w;
                worstCold = cold;
                worstColdPass = pass;
            }
        }
        std::printf("ribbon layout: %d widths 2000..250, mean %.3f ms; worst at %d: %.3f ms against a measuring "
                    "pass of %.3f ms = %.2fx (target 5x): %s\n",
                    nWidths, sumLayout / nWidths, worstWidth, worstLayout, worstPass, worstRatio,
                    worstRatio <= 5.0 ? "met" : "MISSED");
        std::printf("ribbon layout after every caption changed: worst at %d: %.3f ms against a measuring pass of "
                    "%.3f ms = %.2fx (no target)\n",
                    worstColdWidth, worstCold, worstColdPass, worstColdRatio);

        // 2. Tab switch against a plain redraw, at a width where everything fits.
        ::SetWindowPos(image.host.FrameHwnd(), nullptr, 0, 0, 1200, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        image.host.Relayout();
        const double switchMs = TabSwitches(pRibbon, 20);
        const double redrawMs = Redraws(pRibbon, 20);
        std::printf("ribbon tab switch: %.3f ms against a RedrawWindow of %.3f ms = %.2fx\n", switchMs, redrawMs,
                    redrawMs > 0.0 ? switchMs / redrawMs : 0.0);

        // 3. The image theme's paint.
        pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pRibbon->GetControlTab()->ItemAt(0));
        pRibbon->ShowTabGroups(pRibbon->GetControlTab()->ItemAt(0));
        image.host.Relayout();
        const double imagePaint = Paints(pRibbon, 20);

        Host filling([](CQTKPaintManager* p) -> CQTKRibbonPaintManager* { return new FillingLook(p); });
        if (!filling.ok) {
            std::printf("ribbon: no host window\n");
            return 1;
        }
        const double fillPaint = Paints(filling.host.Ribbon(), 20);
        std::printf("ribbon paint: image theme %.3f ms against slot fills %.3f ms = %.2fx (no target)\n", imagePaint,
                    fillPaint, fillPaint > 0.0 ? imagePaint / fillPaint : 0.0);
    }
    ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
    return 0;
}
