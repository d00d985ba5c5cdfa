// Scrolling a long list: a ScrollViewer holding a StackPanel of 10,000 single-line TextBlocks,
// built from markup text and moved by relayed wheel messages, each step followed by a render into
// a DIB through the entry points. Not a test: run it by hand under Wine (tools/bench.sh).
// Baseline, in the same run: the same viewer holding only the lines visible at one step (and the
// few one wheel step brings in, so that it scrolls as well), moved down and up by the same messages. Target: a step of the long list costs at most 2x a step of the baseline, so
// the render walk and the layout must not visit what is off-screen (both back ends are measured).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/base/application.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/elements/scroll_viewer.h"

namespace
{
const int kWidth = 400;
const int kHeight = 300;
const int kLines = 10000;
const int kSteps = 200;
const int kRounds = 5;

double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::wstring Document(int lines)
{
    std::wstring text = L"<ScrollViewer><StackPanel>\n";
    for (int i = 0; i < lines; ++i)
        text += L"<TextBlock>Line " + std::to_wstring(i + 1) + L" of the list, one line of plain text</TextBlock>\n";
    text += L"</StackPanel></ScrollViewer>";
    return text;
}

class Canvas
{
public:
    Canvas()
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc = ::CreateCompatibleDC(nullptr);
        m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = ::SelectObject(m_dc, m_bitmap);
    }
    ~Canvas()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    void Clear()
    {
        std::fill(m_bits, m_bits + kWidth * kHeight, 0x00FFFFFFu);
    }
    // Pixels that are not the white background: proof that the step drew its lines.
    int Inked()
    {
        ::GdiFlush();
        return static_cast<int>(std::count_if(m_bits, m_bits + kWidth * kHeight,
                                              [](unsigned v) { return (v & 0xFFFFFF) != 0xFFFFFF; }));
    }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    unsigned* m_bits = nullptr;
};

struct Result
{
    double wheel = 0;    // ms per step spent in the relayed wheel message (the layout it causes)
    double render = 0;   // ms per step spent in RenderMarkupElement
    double Step() const { return wheel + render; }
    int moved = 0;       // steps whose offset changed
    int inked = 0;       // non-background pixels of the last frame
};

// One viewer over lines of text: steps down, or down and up by turns when the list is short.
class Viewer
{
public:
    Viewer(HWND host, int lines, BOOL gdiPlus)
    {
        m_context = CreateMarkupContext(host, FALSE);
        m_context->SetGdiPlusEnabled(gdiPlus);
        const std::wstring text = Document(lines);
        m_root = ParseMarkupText(m_context, text.c_str());
        m_viewer = MarkupTypeCast<CQTKMarkupScrollViewer>(m_root);
        if (!m_viewer)
            return;
        Render();
        // The wheel goes to the element under the mouse and climbs to the viewer.
        LRESULT result = 0;
        RelayMarkupMessage(m_root, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20), &result);
    }
    ~Viewer()
    {
        ReleaseMarkupElement(m_root);
        ReleaseMarkupContext(m_context, TRUE);
    }
    bool Ready() const { return m_viewer != nullptr; }
    int LineHeight()
    {
        CQTKMarkupScrollBar* bar = m_viewer->GetScrollBar(TRUE);
        return bar ? (bar->GetScrollInfo().nMax + 1) : 0;
    }
    void Render()
    {
        const RECT all = {0, 0, kWidth, kHeight};
        RenderMarkupElement(m_root, m_canvas.dc(), &all);
    }
    Result Run(bool alternate)
    {
        m_viewer->SetScrollOffset(TRUE, 0);
        m_canvas.Clear();
        Render();
        Result r;
        for (int i = 0; i < kSteps; ++i) {
            const int before = m_viewer->GetScrollOffset(TRUE);
            const short delta = alternate && (i & 1) ? WHEEL_DELTA : -WHEEL_DELTA;
            m_canvas.Clear();
            LRESULT result = 0;
            double t0 = Now();
            RelayMarkupMessage(m_root, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(20, 20), &result);
            double t1 = Now();
            Render();
            double t2 = Now();
            r.wheel += t1 - t0;
            r.render += t2 - t1;
            if (m_viewer->GetScrollOffset(TRUE) != before)
                ++r.moved;
        }
        r.wheel /= kSteps;
        r.render /= kSteps;
        r.inked = m_canvas.Inked();
        return r;
    }

private:
    CQTKMarkupContext* m_context = nullptr;
    CQTKMarkupUIElement* m_root = nullptr;
    CQTKMarkupScrollViewer* m_viewer = nullptr;
    Canvas m_canvas;
};

Result Best(Viewer& viewer, bool alternate)
{
    Result best;
    for (int round = 0; round < kRounds; ++round) {
        const Result r = viewer.Run(alternate);
        if (round == 0 || r.Step() < best.Step())
            best = r;
    }
    return best;
}

void Report(LPCSTR backEnd, const Result& list, const Result& base, int visible)
{
    std::printf("scrolling %d lines (%s): %.3f ms per step (wheel and layout %.3f, render %.3f; %d of %d steps moved, "
                "%d px inked)\n",
                kLines, backEnd, list.Step(), list.wheel, list.render, list.moved, kSteps, list.inked);
    std::printf("  baseline of %d visible lines: %.3f ms per step (wheel and layout %.3f, render %.3f; %d moved, "
                "%d px inked)\n",
                visible, base.Step(), base.wheel, base.render, base.moved, base.inked);
    std::printf("  ratio %.2f (target <= 2)\n", list.Step() / base.Step());
}
}  // namespace

int wmain()
{
    StartApplicationServices(0);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MarkupScrollBenchHost";
    ::RegisterClassW(&wc);
    HWND host = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);

    for (BOOL gdiPlus : {TRUE, FALSE}) {
        double t0 = Now();
        Viewer list(host, kLines, gdiPlus);
        const double built = Now() - t0;
        if (!list.Ready()) {
            std::printf("the list did not build\n");
            return 1;
        }
        const int lineHeight = list.LineHeight() / kLines;
        // The lines one step shows: a viewport's worth plus the one cut at the top.
        const int visible = lineHeight > 0 ? (kHeight + lineHeight - 1) / lineHeight + 1 : 1;
        Viewer base(host, visible + 48 / (lineHeight > 0 ? lineHeight : 1) + 1, gdiPlus);
        std::printf("built and first rendered %d lines in %.1f ms (line height %d px)\n", kLines, built, lineHeight);
        const Result listResult = Best(list, false);
        const Result baseResult = Best(base, true);
        Report(gdiPlus ? "GDI+" : "GDI", listResult, baseResult, visible);
    }
    ::DestroyWindow(host);
    return 0;
}
