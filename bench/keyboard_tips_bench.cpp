// Keyboard-tip timings. Not a test: run by hand under Wine (tools/bench.sh).
//
//   bench_keyboard_tips
//
// ShowKeyboardTips for a menu bar of 12 items while 12 toolbars are shown (24 tips: one per menu
// item, one per toolbar), then DestroyKeyboardTips: milliseconds per show-and-destroy cycle, and
// the share of the show. The floor, measured in the same run: the same number of plain owned
// popup windows of the tips' sizes and places and of the same class style, each created, shown
// and destroyed. Target ratio (tips / plain popups) <= 1.0: labelling and placing the tips costs
// little next to their windows, so the tips must not spend more on each window than a plain popup.
//
// Each half starts from a painted screen (what the other half's windows uncovered would otherwise
// be painted by the tips' own update of their bar), and the halves take turns going first. An
// untimed round counts the messages each half's windows receive, per window.
#include <windows.h>

#include <cstdio>
#include <vector>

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

// The plain popups the tips are measured against: created at the tips' rectangles, owned by the
// same bar, shown without activation, destroyed.
double RunPlainPopups(HWND owner, const std::vector<CRect>& rects)
{
    static LPCWSTR s_class = AfxRegisterWndClass(CS_SAVEBITS);
    const double start = BenchNowMs();
    std::vector<HWND> windows;
    for (const CRect& rc : rects)
        windows.push_back(::CreateWindowExW(WS_EX_TOOLWINDOW, s_class, L"T", WS_POPUP, rc.left, rc.top, rc.Width(),
                                            rc.Height(), owner, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    for (HWND window : windows)
        ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    for (HWND window : windows)
        ::DestroyWindow(window);
    return BenchNowMs() - start;
}

// Messages that reach a window procedure of this thread, while the counting hook is set.
int g_messages = 0;
LRESULT CALLBACK CountMessage(int nCode, WPARAM wParam, LPARAM lParam)
{
    ++g_messages;
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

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
        // The tips' rectangles, for the plain popups.
        manager.ShowKeyboardTips(menuBar, 1);
        const INT_PTR tips = manager.KeyboardTips.GetSize();
        std::vector<CRect> rects;
        for (INT_PTR i = 0; i < tips; ++i) {
            CRect rc;
            ::GetWindowRect(manager.KeyboardTips[i]->m_hWnd, &rc);
            rects.push_back(rc);
        }
        manager.DestroyKeyboardTips();

        g_messages = 0;
        HHOOK counter = ::SetWindowsHookExW(WH_CALLWNDPROC, &CountMessage, nullptr, ::GetCurrentThreadId());
        manager.ShowKeyboardTips(menuBar, 1);
        manager.DestroyKeyboardTips();
        const int tipMessages = g_messages;
        g_messages = 0;
        RunPlainPopups(menuBar->m_hWnd, rects);
        const int plainMessages = g_messages;
        ::UnhookWindowsHookEx(counter);

        const int rounds = 50;
        std::vector<double> cycles, shows, plain;
        for (int r = 0; r < rounds; ++r) {
            for (int half = 0; half < 2; ++half) {
                ::RedrawWindow(host, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                if ((half == 0) == (r % 2 == 0)) {
                    const double start = BenchNowMs();
                    manager.ShowKeyboardTips(menuBar, 1);
                    const double shown = BenchNowMs();
                    manager.DestroyKeyboardTips();
                    cycles.push_back(BenchNowMs() - start);
                    shows.push_back(shown - start);
                } else {
                    plain.push_back(RunPlainPopups(menuBar->m_hWnd, rects));
                }
            }
        }
        const double cycle = BenchMedian(cycles), floor = BenchMedian(plain);
        std::printf("[keyboard tips] %d tips: show and destroy %.3f ms per cycle (show %.3f ms); %d plain owned popups "
                    "of the same sizes created, shown and destroyed %.3f ms; ratio %.2f (target <= 1.0)\n",
                    (int)tips, cycle, BenchMedian(shows), (int)tips, floor, floor > 0 ? cycle / floor : 0.0);
        std::printf("[keyboard tips] messages handled per window made, shown and destroyed: tips %.1f, plain popups %.1f\n",
                    tips ? (double)tipMessages / tips : 0.0, tips ? (double)plainMessages / tips : 0.0);
    }
    ::DestroyWindow(host);
    return 0;
}
