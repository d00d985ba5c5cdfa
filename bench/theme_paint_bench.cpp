// Theme paint cost. Not a test: run by hand under Wine (tools/bench.sh).
//
// The host's standard toolbar (one button hot, one checked, one pressed) and an open menu (a hot
// item and a checked one), each printed by its own window into a DIB section, under every theme
// id; each look's median round as a ratio to theme 0's in the same run. Every look repaints on
// hover; the gradient and image looks do more by design, but not without bound: the target is no
// look above 3.0. The generated test style is loaded, so the resource and ribbon-image looks draw
// their bands instead of skipping them.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "bench/bench_clock.h"

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
// A 32-bit DIB section selected into a memory DC.
struct Dib
{
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    Dib(int w, int h)
    {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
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

const int kThemes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// Milliseconds per paint of the toolbar and the open menu under one theme; negative when the
// scene could not be built.
double PaintScene(int themeId, int rounds)
{
    CQTKPaintManager::SetTheme(themeId);
    double result = -1;
    {
        HostOwner owner;
        if (!owner.CreateOwner(40, 40, 480, 300))
            return -1;
        BarHolder toolbar;
        BarHolder menuBar;
        CQTKPopupBar* menu = CQTKPopupBar::CreatePopupBar(nullptr);
        menu->OwnerWindow = &owner;
        menu->SiteWindow = &owner;
        int id = 200;
        for (const wchar_t* caption : {L"&Open", L"&Save", L"Save &as", L"&Ruler", L"&Print", L"E&xit"})
            menu->GetControls()->Add(qtkControlButton, id++)->Caption = caption;
        menu->ControlAt(3)->Checked = 1;
        auto* file = new CQTKControlPopup();
        menuBar->GetControls()->InsertWithId(file, 0);
        file->Type = qtkControlPopup;
        file->Caption = L"&File";
        file->SetCommandBar(menu);
        menuBar->Type = qtkBarTypeMenuBar;
        if (menuBar->CreateChild(&owner, CRect(0, 0, 460, 26)) && toolbar->CreateChild(&owner, CRect(0, 30, 460, 70)) &&
            toolbar->LoadToolBar(IDR_HOST_STANDARD)) {
            menuBar->Position = qtkBarTop;
            menuBar->LayOutAsToolbar(460);
            toolbar->Position = qtkBarTop;
            toolbar->LayOutAsToolbar(460);
            toolbar->ControlAt(0)->SetSelected(1);
            toolbar->ControlAt(1)->Checked = 1;
            toolbar->ControlAt(2)->Pressed = 1;
            ::SetForegroundWindow(owner.m_hWnd);
            PumpMessages();
            file->Selected = 1;
            file->SetPopupOpen(TRUE);
            PumpMessages();
            if (menu->m_hWnd && ::IsWindowVisible(menu->m_hWnd)) {
                menu->ControlAt(1)->SetSelected(1);
                CRect menuRect, barRect;
                ::GetClientRect(menu->m_hWnd, &menuRect);
                ::GetClientRect(toolbar->m_hWnd, &barRect);
                Dib menuDib(menuRect.Width(), menuRect.Height()), barDib(barRect.Width(), barRect.Height());
                auto paint = [&]() {
                    toolbar->SendMessage(WM_PRINTCLIENT, (WPARAM)barDib.dc, PRF_CLIENT);
                    menu->SendMessage(WM_PRINTCLIENT, (WPARAM)menuDib.dc, PRF_CLIENT);
                    ::GdiFlush();
                };
                for (int r = 0; r < 3; ++r)
                    paint();
                // The median round: a round that the loaded machine stalled moves no figure.
                std::vector<double> times;
                for (int r = 0; r < rounds; ++r) {
                    const double start = BenchNowMs();
                    paint();
                    times.push_back(BenchNowMs() - start);
                }
                result = BenchMedian(times);
            }
            file->SetPopupOpen(FALSE);
            PumpMessages();
        }
        menu->InternalRelease();
    }
    CQTKPaintManager::SetTheme(0);
    return result;
}
}  // namespace

int main()
{
    EnsureToolkitServices();
    if (!ResourceImagesInstance()->SetHandle(::GetModuleHandleW(nullptr), L"FAMILY_INI", FALSE)) {
        std::printf("the generated style is missing\n");
        return 1;
    }
    const int rounds = 60;
    // The first scene pays what the process does once (fonts, the style's images, the host's
    // windows): one scene is painted before any is measured.
    PaintScene(0, 3);
    double base = PaintScene(0, rounds);
    if (base <= 0) {
        std::printf("the host scene could not be built\n");
        return 1;
    }
    std::printf("theme paint: host toolbar (hot, checked, pressed) and open menu, median of %d rounds; ratio to theme 0 "
                "(target <= 3.0)\n",
                rounds);
    double worst = 0;
    for (int id : kThemes) {
        const double ms = id == 0 ? base : PaintScene(id, rounds);
        if (ms < 0) {
            std::printf("  theme %2d: scene not built\n", id);
            continue;
        }
        const double ratio = ms / base;
        if (ratio > worst)
            worst = ratio;
        std::printf("  theme %2d: %.3f ms, ratio %.2f%s\n", id, ms, ratio, ratio > 3.0 ? "  (above target)" : "");
    }
    std::printf("theme paint: worst ratio %.2f (target <= 3.0)\n", worst);
    return 0;
}
