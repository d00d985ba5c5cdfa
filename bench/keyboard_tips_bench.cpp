// Keyboard-tip timings. Not a test: run by hand under Wine (tools/bench.sh).
//
//   bench_keyboard_tips
//
// ShowKeyboardTips for a menu bar of 12 items while 12 toolbars are shown (24 tips: one per menu
// item, one per toolbar), then DestroyKeyboardTips: milliseconds per show-and-destroy cycle, and
// the share of the show. No target.
#include <windows.h>

#include <cstdio>

#include "toolkit/base/application.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/controls_layout.h"
#include "bench/bench_clock.h"

namespace
{
class BenchBar : public CQTKCommandBar
{
public:
    BOOL IsVisible() const override { return m_hWnd && ::IsWindowVisible(m_hWnd); }
};

const wchar_t* const kMenus[12] = {L"&File", L"&Edit", L"&View", L"&Insert", L"F&ormat", L"&Tools",
                                   L"T&able", L"&Window", L"&Help", L"&Data", L"&Go", L"&Send"};

BenchBar* MakeBar(CWnd* host, CQTKCommandBars* manager, int type, int row, const wchar_t* title)
{
    BenchBar* bar = new BenchBar;
    bar->Type = type;
    bar->Title = title;
    bar->CommandBars = manager;
    bar->CreateEx(0, AfxRegisterWndClass(0, nullptr, nullptr), L"", WS_CHILD | WS_VISIBLE,
                  CRect(0, row * 28, 880, row * 28 + 26), host, 0);
    manager->Bars.Add(bar);
    return bar;
}
} // namespace

int wmain()
{
    StartApplicationServices(0);
    static LPCWSTR name = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    HWND host = ::CreateWindowExW(0, name, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 900, 400, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    CWnd* hostWnd = CWnd::FromHandle(host);
    {
        CommandBarsOptions options;
        options.KeyboardTips = TRUE;
        CQTKCommandBars manager;
        manager.Options = &options;
        manager.SiteWindow = hostWnd;
        BenchBar* menuBar = MakeBar(hostWnd, &manager, qtkBarTypeMenuBar, 0, L"Menu Bar");
        for (int i = 0; i < 12; ++i) {
            CQTKControl* control = menuBar->GetControls()->Add(qtkControlButton, 0x7200 + i);
            control->AssignCaption(kMenus[i]);
            control->Rect = CRect(i * 60, 2, i * 60 + 58, 24);
        }
        for (int i = 0; i < 12; ++i) {
            wchar_t title[32];
            swprintf(title, 32, L"Toolbar %d", i + 1);
            MakeBar(hostWnd, &manager, qtkBarTypeNormal, 1 + i, title);
        }
        const int rounds = 50;
        double show = 0, total = 0;
        INT_PTR tips = 0;
        for (int r = 0; r < rounds; ++r) {
            const double start = BenchNowMs();
            manager.ShowKeyboardTips(menuBar, 1);
            const double shown = BenchNowMs();
            tips = manager.KeyboardTips.GetSize();
            manager.DestroyKeyboardTips();
            const double end = BenchNowMs();
            show += shown - start;
            total += end - start;
        }
        std::printf("keyboard tips: %d tips, show and destroy %.3f ms per cycle (show %.3f ms)\n",
                    (int)tips, total / rounds, show / rounds);
    }
    ::DestroyWindow(host);
    return 0;
}
