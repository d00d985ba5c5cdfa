// Frame relayout timings. Not a test: run by hand under Wine (tools/bench.sh).
//
//   bench_frame_layout
//
// A frame whose four dock bars hold 12 toolbars of 20 buttons each (three per edge) is resized
// through 50 widths; each resize runs the frame layout (RecalcLayout through WM_SIZE). The same is
// done to a window holding 12 system toolbars of the same buttons as bands of a system rebar.
// Prints milliseconds per resize of both and the ratio (target: at most 2.0).
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <vector>

#include "platform/frame_wnd.h"
#include "toolkit/base/application.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/commandbars/tool_bar.h"
#include "bench/bench_clock.h"

namespace
{
const int kBars = 12;
const int kButtons = 20;
const int kWidths = 50;
const int kRounds = 4;

int WidthAt(int i)
{
    // Down and up again, so that rows wrap and unwrap.
    const int step = i % kWidths;
    // The width falls by 12 pixels a step for the first half of the cycle and climbs back in the
    // second, e.g. i = 0 gives 1200, i = 24 gives 912, i = 25 the narrowest 900, and i = 49 gives
    // 1188, so one round of 50 widths ends next to where it began.
    return 1200 - 12 * (step < kWidths / 2 ? step : kWidths - step);
}

// Times all 200 resizes (4 rounds of 50 widths) as one block and returns their mean in
// milliseconds; the height stays at 700 throughout.
double ResizeThrough(HWND hWnd)
{
    const double start = BenchNowMs();
    for (int r = 0; r < kRounds; ++r)
        for (int i = 0; i < kWidths; ++i)
            ::SetWindowPos(hWnd, nullptr, 0, 0, WidthAt(i), 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return (BenchNowMs() - start) / (kRounds * kWidths);
}

// --- the command-bar frame ---

double TimeDockBars()
{
    // Entry side is both the dock bar's alignment and its slot in manager.DockBars, and
    // DockCommandBar(bar, b % 4) uses the same index, so the 12 toolbars land three on each edge.
    const DWORD alignments[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
    CFrameWnd frame;
    frame.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), nullptr), L"bench",
                   WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1200, 700, nullptr, nullptr);
    CommandBarsOptions options;
    CQTKCommandBars manager;
    manager.Options = &options;
    manager.SiteWindow = &frame;
    std::vector<CQTKDockBar*> dockBars;
    for (int side = 0; side < 4; ++side) {
        auto* dockBar = new CQTKDockBar(&manager);
        dockBar->Create(&frame, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | alignments[side], alignments[side],
                        0xE81B + side);
        manager.DockBars[side] = dockBar;
        dockBars.push_back(dockBar);
    }
    // The AFX_IDW_PANE_FIRST child is the pane that the frame's RecalcLayout sizes into the space
    // the dock bars leave.
    CWnd view;
    view.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)(COLOR_WINDOW + 1)), L"", WS_CHILD | WS_VISIBLE, 0, 0,
                  1, 1, frame.m_hWnd, reinterpret_cast<HMENU>((UINT_PTR)AFX_IDW_PANE_FIRST));
    for (int b = 0; b < kBars; ++b) {
        auto* bar = static_cast<CQTKToolBar*>(RUNTIME_CLASS(CQTKToolBar)->CreateObject());
        bar->CommandBars = &manager;
        bar->SiteWindow = &frame;
        manager.Bars.Add(bar);
        manager.DockCommandBar(bar, b % 4);
        for (int i = 0; i < kButtons; ++i) {
            CQTKControl* button = bar->GetControls()->Add(qtkControlButton, 1000 + b * 100 + i);
            button->AssignCaption(L"B");
        }
        // Each toolbar is laid out once after its 20 buttons are added, and the frame once after
        // all bars are docked, so the timed resizes start from a laid-out state.
        bar->OnRecalcLayout();
    }
    frame.RecalcLayout();
    const double perResize = ResizeThrough(frame.m_hWnd);
    // Teardown order: toolbars are cut from their dock bar and destroyed, the dock bar slots are
    // cleared, the frame window goes, and only then are the dock bars created with new deleted.
    for (int i = 0; i < manager.GetCount(); ++i)
        if (auto* bar = dynamic_cast<CQTKToolBar*>(manager.GetAt(i))) {
            bar->DockBar = nullptr;
            bar->DestroyWindow();
        }
    for (int side = 0; side < 4; ++side)
        manager.DockBars[side] = nullptr;
    frame.DestroyWindow();
    for (CQTKDockBar* dockBar : dockBars)
        delete dockBar;
    return perResize;
}

// --- the system rebar ---

LRESULT CALLBACK RebarHostProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_SIZE reaches here before the rebar and view exist, during creation; GetDlgItem then finds
    // nothing and no layout is done.
    if (message == WM_SIZE) {
        HWND rebar = ::GetDlgItem(hWnd, 1);
        HWND view = ::GetDlgItem(hWnd, 2);
        if (rebar && view) {
            ::SendMessageW(rebar, WM_SIZE, wParam, lParam);
            RECT rc;
            ::GetWindowRect(rebar, &rc);
            // The view goes below the rebar: with a rebar 52 pixels tall in a 700-pixel host, the
            // view sits at y = 52 and is 648 tall.
            const int top = rc.bottom - rc.top;
            ::SetWindowPos(view, nullptr, 0, top, LOWORD(lParam), HIWORD(lParam) - top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

double TimeSystemRebar()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = RebarHostProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FrameLayoutBenchRebarHost";
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    ::RegisterClassW(&wc);
    HWND host = ::CreateWindowExW(0, wc.lpszClassName, L"bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                  1200, 700, nullptr, nullptr, wc.hInstance, nullptr);
    HWND rebar = ::CreateWindowExW(0, REBARCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
                                   RBS_VARHEIGHT | CCS_NODIVIDER, 0, 0, 0, 0, host, (HMENU)1, wc.hInstance, nullptr);
    HWND view = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, host, (HMENU)2, wc.hInstance,
                                  nullptr);
    (void)view;
    for (int b = 0; b < kBars; ++b) {
        // CCS_NORESIZE and CCS_NOPARENTALIGN leave sizing and placement of each toolbar to its
        // rebar band.
        HWND toolbar = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NORESIZE |
                                         CCS_NODIVIDER | CCS_NOPARENTALIGN, 0, 0, 0, 0, rebar, nullptr, wc.hInstance,
                                         nullptr);
        ::SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        // The buttons match the command-bar side: command ids 1000 + b * 100 + i, caption "B", no
        // image.
        TBBUTTON buttons[kButtons] = {};
        for (int i = 0; i < kButtons; ++i) {
            buttons[i].iBitmap = I_IMAGENONE;
            buttons[i].idCommand = 1000 + b * 100 + i;
            buttons[i].fsState = TBSTATE_ENABLED;
            buttons[i].fsStyle = BTNS_BUTTON;
            buttons[i].iString = (INT_PTR)L"B";
        }
        ::SendMessageW(toolbar, TB_ADDBUTTONSW, kButtons, (LPARAM)buttons);
        ::SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
        // After TB_AUTOSIZE, TB_GETMAXSIZE gives the toolbar's full extent, which sets the band's
        // minimum child height and its starting width.
        SIZE size = {};
        ::SendMessageW(toolbar, TB_GETMAXSIZE, 0, (LPARAM)&size);
        REBARBANDINFOW band = {};
        band.cbSize = sizeof(band);
        band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_STYLE;
        band.fStyle = RBBS_GRIPPERALWAYS | RBBS_CHILDEDGE;
        band.hwndChild = toolbar;
        // A 40-pixel minimum child width lets bands shrink and wrap onto new rows as the host
        // narrows.
        band.cxMinChild = 40;
        band.cyMinChild = size.cy;
        band.cx = size.cx + 12;
        ::SendMessageW(rebar, RB_INSERTBANDW, (WPARAM)-1, (LPARAM)&band);
    }
    const double perResize = ResizeThrough(host);
    ::DestroyWindow(host);
    return perResize;
}
} // namespace

int wmain()
{
    StartApplicationServices(0);
    // The toolbar and rebar window classes must be registered before TimeSystemRebar creates
    // windows of them.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    ::InitCommonControlsEx(&icc);
    // The two layouts are timed one after the other, not interleaved; a ratio of 0.0 is printed
    // when the rebar time is not positive.
    const double ours = TimeDockBars();
    const double system = TimeSystemRebar();
    std::printf("frame relayout: dock bars %.3f ms per resize, system rebar %.3f ms per resize, ratio %.2f "
                "(target at most 2.0)\n",
                ours, system, system > 0 ? ours / system : 0.0);
    return 0;
}
