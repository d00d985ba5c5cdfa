// Opening the backstage view. Not a test: run by hand under Wine (tools/bench.sh).
//
//   bench_ribbon_backstage [rounds]
//
// A host frame with a ribbon whose application button opens a backstage view of 10 commands and
// 6 tabs; the first tab's page is a dialog of 12 backstage buttons. One opening runs from the
// button's press (the popup opened as a click opens it) until the view, its menu and the page
// with every button have painted once. Against it, in the same run and alternately: showing a
// plain child window of the same size, with the same page put into it, until that has painted.
// Prints the medians and their ratio; no target.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/bench_clock.h"
#include "platform/dialog.h"
#include "tests/common/desktop_input.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/platform/dialog_template_builder.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_backstage_button.h"
#include "toolkit/ribbon/ribbon_backstage_items.h"
#include "toolkit/ribbon/ribbon_backstage_view.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
const int kCommands = 10, kTabs = 6, kPageButtons = 12;

// Every pending paint of the window and its children, done now.
void PaintNow(HWND hWnd)
{
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::GdiFlush();
}

LPCWSTR PlainClass()
{
    static LPCWSTR name = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return name;
}

struct Backstage
{
    ribbon_host::RibbonHost host{6};
    CQTKRibbonControlSystemButton* pButton = nullptr;
    CQTKRibbonBackstageView* pView = nullptr;
    std::unique_ptr<TemplateBuilder> pageTemplate;
    CDialog page{0u};
    std::vector<std::unique_ptr<CQTKRibbonBackstageButton>> buttons;

    bool Create()
    {
        host.UseRibbonPaintManager(new CQTKRibbonThemeResource(host.m_host.m_pPaintManager));
        host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager));
        if (!host.Create(CRect(0, 0, 1000, 700)))
            return false;
        CQTKRibbonBar* pRibbon = host.Ribbon();
        pButton = new CQTKRibbonControlSystemButton();
        pButton->Caption = L"File";
        pRibbon->GetControls()->InsertControl(pButton, 0);
        pRibbon->m_pSystemButton = pButton;
        pView = new CQTKRibbonBackstageView();
        pView->CommandBars = &host.Manager();
        pButton->SetCommandBar(pView);
        pView->InternalRelease();

        const wchar_t* tabs[kTabs] = {L"Info", L"Recent", L"New", L"Print", L"Share", L"Help"};
        CQTKRibbonBackstageTab* pFirst = nullptr;
        for (int i = 0; i < kTabs; ++i) {
            auto* pTab = new CQTKRibbonBackstageTab();
            pTab->Caption = tabs[i];
            pView->GetControls()->InsertControl(pTab, -1);
            if (!pFirst) {
                // The default item is the tab the view opens on.
                pTab->DefaultItem = TRUE;
                pFirst = pTab;
            }
        }
        for (int i = 0; i < kCommands; ++i) {
            wchar_t caption[32];
            swprintf(caption, 32, L"Command %d", i + 1);
            auto* pCommand = new CQTKRibbonBackstageCommand();
            pCommand->Caption = caption;
            pView->GetControls()->InsertControl(pCommand, -1);
        }

        pageTemplate = std::make_unique<TemplateBuilder>(DS_CONTROL | WS_CHILD, 400, 300, L"");
        if (!page.CreateIndirect(pageTemplate->get(), CWnd::FromHandle(host.FrameHwnd())))
            return false;
        ::ShowWindow(page.GetSafeHwnd(), SW_HIDE);
        for (int i = 0; i < kPageButtons; ++i) {
            auto button = std::make_unique<CQTKRibbonBackstageButton>();
            const int column = i % 3, row = i / 3;
            wchar_t caption[32];
            swprintf(caption, 32, L"Button %d", i + 1);
            if (!button->Create(caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                CRect(10 + 150 * column, 10 + 60 * row, 150 + 150 * column, 60 + 60 * row), &page,
                                700 + i))
                return false;
            button->SetShowShadow(TRUE);
            buttons.push_back(std::move(button));
        }
        pFirst->SetPageWindow(page.GetSafeHwnd());
        host.Relayout();
        return true;
    }

    ~Backstage()
    {
        if (pView && pView->GetSafeHwnd())
            pView->Close();
        for (auto& button : buttons)
            if (button->GetSafeHwnd())
                button->DestroyWindow();
        if (page.GetSafeHwnd())
            page.DestroyWindow();
    }

    // One opening, from the press to the painted view; the view is closed again afterwards.
    double Open(CRect* pViewRect)
    {
        const double start = BenchNowMs();
        pButton->SetPopupOpen(TRUE);
        if (!pView->GetSafeHwnd())
            return -1.0;
        PaintNow(pView->GetSafeHwnd());
        const double elapsed = BenchNowMs() - start;
        if (pViewRect)
            ::GetWindowRect(pView->GetSafeHwnd(), pViewRect);
        pView->Close();
        desktop_input::PumpFor(5);
        return elapsed;
    }

    // The floor: a plain child window of the view's size shown with the same page in it.
    double ShowPlain(HWND hPlain)
    {
        HWND hPage = page.GetSafeHwnd();
        const double start = BenchNowMs();
        ::SetParent(hPage, hPlain);
        ::ShowWindow(hPage, SW_SHOWNA);
        ::ShowWindow(hPlain, SW_SHOWNA);
        PaintNow(hPlain);
        const double elapsed = BenchNowMs() - start;
        ::ShowWindow(hPlain, SW_HIDE);
        ::ShowWindow(hPage, SW_HIDE);
        ::SetParent(hPage, host.FrameHwnd());
        desktop_input::PumpFor(5);
        return elapsed;
    }
};
} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) * 4 : 20;
    EnsureToolkitServices();
    const bool bStyle = ResourceImagesInstance()->SetIni(L"BACKSTAGE_STYLE_INI") != FALSE;
    std::printf("[bench_ribbon_backstage] backstage look %s\n",
                bStyle ? "with the backstage fixture style" : "without a style (white page, texts only)");
    int result = 0;
    {
        Backstage backstage;
        if (!backstage.Create()) {
            std::printf("[bench_ribbon_backstage] no host window\n");
            return 1;
        }
        // The first opening creates the fonts and loads the pictures: warm-up, not counted.
        CRect rcView;
        if (backstage.Open(&rcView) < 0.0) {
            std::printf("[bench_ribbon_backstage] the view did not open\n");
            return 1;
        }
        ::MapWindowPoints(nullptr, backstage.host.FrameHwnd(), reinterpret_cast<POINT*>(&rcView), 2);
        HWND hPlain = ::CreateWindowExW(0, PlainClass(), L"plain", WS_CHILD | WS_CLIPCHILDREN, rcView.left, rcView.top,
                                        rcView.Width(), rcView.Height(), backstage.host.FrameHwnd(), nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr);
        backstage.ShowPlain(hPlain);

        std::vector<double> opens, plains;
        for (int r = 0; r < rounds; ++r) {
            opens.push_back(backstage.Open(nullptr));
            plains.push_back(backstage.ShowPlain(hPlain));
        }
        if (std::find_if(opens.begin(), opens.end(), [](double t) { return t < 0.0; }) != opens.end()) {
            std::printf("[bench_ribbon_backstage] the view did not open\n");
            result = 1;
        } else {
            const double open = BenchMedian(opens), plain = BenchMedian(plains);
            std::printf("[bench_ribbon_backstage] opening the backstage (%d commands, %d tabs, a page of %d buttons, "
                        "%dx%d) %.3f ms, a plain child window with the same page %.3f ms, ratio %.2f "
                        "(no target; median of %d)\n",
                        kCommands, kTabs, kPageButtons, rcView.Width(), rcView.Height(), open, plain,
                        plain > 0.0 ? open / plain : 0.0, rounds);
        }
        ::DestroyWindow(hPlain);
    }
    ResourceImagesInstance()->SetIni(L"NO_BACKSTAGE_STYLE_INI");
    return result;
}
