// Command-bar timings. Not a test: run by hand under Wine (tools/bench.sh).
//
//   bench_commandbars
//
// 1. Layout: CQTKControls::CalcDynamicSize with commit of a 200-button bar, swept over lengths
//    from 100 to 2000 px (wrapping and fitting), against a system toolbar (TBSTYLE_WRAPABLE) of
//    the same 200 buttons and captions laid out at the same widths (TB_AUTOSIZE, then
//    TB_GETITEMRECT of the last button), in the same run. The bar's controls take the sizes the
//    system toolbar gives its buttons, so both lay out the same geometry. Target ratio <= 2.0.
// 2. Paint: WM_PAINT of a 40-button bar under theme 0 against a window of the same size whose
//    WM_PAINT does FillRect plus BitBlt of the area (no target), and an unchanged repaint from the
//    kept image against that window's WM_PAINT doing a plain BitBlt (target ratio <= 1.2). Both
//    sides pay the same invalidation and paint-message costs.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/base/application.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/controls_layout.h"
#include "toolkit/themes/paint_manager.h"
#include "bench/bench_clock.h"

namespace
{
// A control of a given size: the layout is timed, not the theme's measuring.
class SizedControl : public CQTKControl
{
public:
    explicit SizedControl(CSize size) : m_size(size) {}
    CSize MeasureSize(CDC*) override { return m_size; }
    CSize m_size;
};

class BenchBar : public CQTKCommandBar
{
public:
    BOOL IsVisible() const override { return m_hWnd && ::IsWindowVisible(m_hWnd); }
};

const int kButtons = 200;

HWND CreateHostWindow(int cx, int cy)
{
    static LPCWSTR name = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    return ::CreateWindowExW(0, name, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

void BenchLayout()
{
    HWND host = CreateHostWindow(2100, 800);
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&init);
    HWND toolbar = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | TBSTYLE_WRAPABLE | CCS_NORESIZE,
                                     0, 0, 2000, 400, host, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    std::vector<std::wstring> captions;
    for (int i = 0; i < kButtons; ++i)
        captions.push_back(L"Cmd " + std::to_wstring(i));
    std::vector<TBBUTTON> buttons(kButtons);
    for (int i = 0; i < kButtons; ++i) {
        buttons[i] = {};
        buttons[i].iBitmap = I_IMAGENONE;
        buttons[i].idCommand = 1000 + i;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
        buttons[i].iString = (INT_PTR)captions[i].c_str();
    }
    ::SendMessageW(toolbar, TB_ADDBUTTONSW, kButtons, (LPARAM)buttons.data());

    CQTKCommandBar* bar = new BenchBar;
    for (int i = 0; i < kButtons; ++i) {
        RECT rc = {};
        ::SendMessageW(toolbar, TB_GETITEMRECT, i, (LPARAM)&rc);
        SizedControl* control = new SizedControl(CSize(rc.right - rc.left, rc.bottom - rc.top));
        control->Type = qtkControlButton;
        bar->GetControls()->InsertWithId(control, 1000 + i);
    }
    HDC screen = ::GetDC(nullptr);
    CDC* dc = CDC::FromHandle(screen);

    const int rounds = 5;
    double barTime = 0, systemTime = 0;
    LONG barEnd = 0, systemEnd = 0;
    for (int round = 0; round < rounds; ++round) {
        double start = BenchNowMs();
        for (int width = 100; width <= 2000; width += 100) {
            CSize size;
            DWORD mode = QTKLayoutHorizontalDock | QTKLayoutCommit;
            bar->GetControls()->CalcDynamicSize(size, dc, width, mode, CRect(0, 0, 0, 0), 0);
            barEnd += bar->ControlAt(kButtons - 1)->GetRect().bottom;
        }
        barTime += BenchNowMs() - start;
        start = BenchNowMs();
        for (int width = 100; width <= 2000; width += 100) {
            ::SetWindowPos(toolbar, nullptr, 0, 0, width, 400, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
            ::SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
            RECT rc = {};
            ::SendMessageW(toolbar, TB_GETITEMRECT, kButtons - 1, (LPARAM)&rc);
            systemEnd += rc.bottom;
        }
        systemTime += BenchNowMs() - start;
    }
    ::ReleaseDC(nullptr, screen);
    std::printf("[layout] 200 buttons, 20 lengths 100..2000 px, %d rounds: bar %.3f ms/sweep, system toolbar "
                "%.3f ms/sweep, ratio %.2f (target <= 2.0) [checksums %ld %ld]\n",
                rounds, barTime / rounds, systemTime / rounds, systemTime > 0 ? barTime / systemTime : 0.0,
                (long)barEnd, (long)systemEnd);
    bar->InternalRelease();
    ::DestroyWindow(host);
}

// The floor window: its WM_PAINT fills (when asked) and copies a prepared bitmap.
HDC g_floorSource = nullptr;
bool g_floorFill = false;

LRESULT CALLBACK FloorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd, &ps);
    RECT client;
    ::GetClientRect(hwnd, &client);
    if (g_floorFill)
        ::FillRect(g_floorSource, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    ::BitBlt(dc, 0, 0, client.right, client.bottom, g_floorSource, 0, 0, SRCCOPY);
    ::EndPaint(hwnd, &ps);
    return 0;
}

double TimePaints(HWND hwnd, int paints)
{
    const double start = BenchNowMs();
    for (int i = 0; i < paints; ++i) {
        ::InvalidateRect(hwnd, nullptr, FALSE);
        ::UpdateWindow(hwnd);
    }
    return (BenchNowMs() - start) / paints;
}

void BenchPaint()
{
    HWND host = CreateHostWindow(900, 80);
    CWnd* hostWnd = CWnd::FromHandle(host);
    BenchBar* bar = new BenchBar;
    bar->CreateEx(0, AfxRegisterWndClass(0, nullptr, nullptr), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 30),
                  hostWnd, 0);
    for (int i = 0; i < 40; ++i) {
        SizedControl* control = new SizedControl(CSize(22, 22));
        control->Type = qtkControlButton;
        bar->GetControls()->InsertWithId(control, 2000 + i);
        control->SetBeginGroup(i % 8 == 0 && i > 0);
    }
    {
        CClientDC dc(bar);
        CSize size;
        DWORD mode = QTKLayoutHorizontalDock | QTKLayoutCommit;
        bar->GetControls()->CalcDynamicSize(size, &dc, 880, mode, CRect(2, 2, 2, 2), 0);
    }
    const int paints = 200;
    RECT client = {};
    ::GetClientRect(bar->m_hWnd, &client);
    HDC windowDC = ::GetDC(bar->m_hWnd);
    HDC memory = ::CreateCompatibleDC(windowDC);
    HBITMAP bitmap = ::CreateCompatibleBitmap(windowDC, client.right, client.bottom);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    g_floorSource = memory;
    WNDCLASSW floorClass = {};
    floorClass.lpfnWndProc = &FloorProc;
    floorClass.hInstance = ::GetModuleHandleW(nullptr);
    floorClass.lpszClassName = L"QTKBenchFloor";
    ::RegisterClassW(&floorClass);
    HWND floor = ::CreateWindowExW(0, L"QTKBenchFloor", L"", WS_CHILD | WS_VISIBLE, 0, 30, client.right,
                                   client.bottom, host, nullptr, ::GetModuleHandleW(nullptr), nullptr);

    // Full paints: without animation or kept image every paint draws the whole bar.
    const double fullPaint = TimePaints(bar->m_hWnd, paints);
    g_floorFill = true;
    const double fillBlit = TimePaints(floor, paints);

    // Unchanged repaints copy the kept image.
    bar->SetAnimationFlags(TRUE);
    TimePaints(bar->m_hWnd, 1);
    const double keptPaint = TimePaints(bar->m_hWnd, paints);
    g_floorFill = false;
    const double plainBlit = TimePaints(floor, paints);

    std::printf("[paint] 40 buttons, theme 0: full paint %.4f ms against fill+blit %.4f ms, ratio %.2f (no target); "
                "unchanged repaint %.4f ms against blit %.4f ms, ratio %.2f (target <= 1.2)\n",
                fullPaint, fillBlit, fillBlit > 0 ? fullPaint / fillBlit : 0.0, keptPaint, plainBlit,
                plainBlit > 0 ? keptPaint / plainBlit : 0.0);
    ::DestroyWindow(floor);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(bar->m_hWnd, windowDC);
    bar->InternalRelease();
    ::DestroyWindow(host);
}
} // namespace

int wmain()
{
    StartApplicationServices(0);
    BenchLayout();
    BenchPaint();
    return 0;
}
