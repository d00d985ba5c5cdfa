// Timings of the flat and the gradient look, each the median of its rounds. Not a test: run by
// hand under Wine (tools/bench.sh).
//
// 1. Hot-button redraw under the gradient look: the redraw path of one button (its rectangle of
//    the bar face and the hot state painted into the bar's kept image, then copied to the screen
//    DC), against two floors measured in the same run: FillRect plus BitBlt of the same
//    rectangle, and FillRect plus the caption's DrawText plus BitBlt (what any look must do for a
//    button with a caption). It runs on every mouse move over a bar; the target is at most 3.0
//    times the second floor.
// 2. A full toolbar paint (face, gripper, eight buttons in assorted states) under the gradient,
//    the flat and the classic look, as ratios to the classic look; the target for the gradient
//    look is at most 1.5.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "toolkit/base/application.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/themes/paint_manager.h"
#include "bench/bench_clock.h"

namespace
{
const int kBarWidth = 460, kBarHeight = 26;

// A toolbar window with eight buttons laid out by hand, and its kept image.
struct BenchBar
{
    HWND window;
    CQTKCommandBar* bar;
    std::vector<CQTKControl*> controls;
    HDC kept;
    HBITMAP bitmap;
    HGDIOBJ old;

    BenchBar()
    {
        window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, kBarWidth, kBarHeight, nullptr, nullptr,
                                   nullptr, nullptr);
        bar = new CQTKCommandBar();
        bar->Type = 1;
        bar->Position = 0;
        bar->Attach(window);
        for (int i = 0; i < 8; ++i) {
            auto* control = new CQTKControl();
            control->Type = 1;
            control->Style = 1;
            control->Caption = L"Item";
            control->Parent = bar;
            control->Rect = CRect(12 + i * 50, 2, 12 + i * 50 + 46, 24);
            control->RowRect = CRect(0, 2, kBarWidth, 24);
            control->Selected = i == 1;
            control->Checked = i == 3;
            control->Pressed = i == 5 ? 2 : 0;
            control->Enabled = i != 6;
            controls.push_back(control);
        }
        HDC screen = ::GetDC(nullptr);
        kept = ::CreateCompatibleDC(screen);
        bitmap = ::CreateCompatibleBitmap(screen, kBarWidth, kBarHeight);
        old = ::SelectObject(kept, bitmap);
        ::ReleaseDC(nullptr, screen);
    }
    ~BenchBar()
    {
        for (CQTKControl* control : controls) {
            control->Parent = nullptr;
            control->InternalRelease();
        }
        bar->Detach();
        bar->InternalRelease();
        ::DestroyWindow(window);
        ::SelectObject(kept, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(kept);
    }
};

// The median of the rounds' times: a round that the loaded machine stalled moves no figure.
template <class Round>
double MedianMs(int rounds, Round round)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        const double start = BenchNowMs();
        round();
        ::GdiFlush();
        times.push_back(BenchNowMs() - start);
    }
    return BenchMedian(times);
}

CQTKPaintManager* Theme(int id)
{
    CQTKPaintManager* pm = CQTKPaintManager::CreateTheme(id);
    pm->m_nSystemTheme = 1;  // the gradient look's blue scheme
    pm->RefreshMetrics();
    return pm;
}

// parts: 1 the bar face only, 2 the button only, 3 both, 4 the button's hot face without its
// caption.
double HotRedraw(CQTKPaintManager* pm, BenchBar& b, HDC screen, int rounds, int parts = 3)
{
    CDC* dc = CDC::FromHandle(b.kept);
    CQTKControl* hot = b.controls[1];
    const CRect rc = hot->GetRect();
    return MedianMs(rounds, [&]() {
        ::IntersectClipRect(b.kept, rc.left, rc.top, rc.right, rc.bottom);
        if (parts & 1)
            pm->FillCommandBarEntry(dc, b.bar);
        if (parts & 2)
            pm->DrawControlByType(dc, hot, TRUE);
        if (parts & 4)
            pm->DrawControlEntry(dc, hot);
        ::SelectClipRgn(b.kept, nullptr);
        ::BitBlt(screen, rc.left, rc.top, rc.Width(), rc.Height(), b.kept, rc.left, rc.top, SRCCOPY);
    });
}

double PlainRedraw(BenchBar& b, HDC screen, int rounds)
{
    const CRect rc = b.controls[1]->GetRect();
    HBRUSH brush = ::GetSysColorBrush(COLOR_BTNFACE);
    return MedianMs(rounds, [&]() {
        ::FillRect(b.kept, &rc, brush);
        ::BitBlt(screen, rc.left, rc.top, rc.Width(), rc.Height(), b.kept, rc.left, rc.top, SRCCOPY);
    });
}

// The floor of a button with a caption: its rectangle filled, the caption written in the bar's
// font, the rectangle copied to the screen.
double CaptionRedraw(CQTKPaintManager* pm, BenchBar& b, HDC screen, int rounds)
{
    const CRect rc = b.controls[1]->GetRect();
    HBRUSH brush = ::GetSysColorBrush(COLOR_BTNFACE);
    CFont* font = pm->GetCommandBarFont(b.bar);
    HGDIOBJ oldFont = ::SelectObject(b.kept, font && font->m_hObject ? font->m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = ::SetBkMode(b.kept, TRANSPARENT);
    const double ms = MedianMs(rounds, [&]() {
        ::FillRect(b.kept, &rc, brush);
        RECT text = rc;
        ::DrawTextW(b.kept, L"Item", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        ::BitBlt(screen, rc.left, rc.top, rc.Width(), rc.Height(), b.kept, rc.left, rc.top, SRCCOPY);
    });
    ::SetBkMode(b.kept, oldMode);
    ::SelectObject(b.kept, oldFont);
    return ms;
}

// parts: 1 the bar face, 2 the gripper, 4 the controls.
double FullPaint(CQTKPaintManager* pm, BenchBar& b, int rounds, int parts = 7)
{
    CDC* dc = CDC::FromHandle(b.kept);
    return MedianMs(rounds, [&]() {
        if (parts & 1)
            pm->FillCommandBarEntry(dc, b.bar);
        if (parts & 2)
            pm->DrawCommandBarGripper(dc, b.bar, TRUE);
        if (parts & 4)
            for (CQTKControl* control : b.controls)
                pm->DrawControlByType(dc, control, TRUE);
    });
}
}  // namespace

int main()
{
    StartApplicationServices(0);
    BenchBar bar;
    HDC screen = ::GetDC(nullptr);
    const int rounds = 400;

    CQTKPaintManager* gradient = Theme(2);
    // One warm-up round each: fonts and brushes are made on first use.
    HotRedraw(gradient, bar, screen, 5);
    PlainRedraw(bar, screen, 5);
    CaptionRedraw(gradient, bar, screen, 5);
    const double hot = HotRedraw(gradient, bar, screen, rounds);
    const double plain = PlainRedraw(bar, screen, rounds);
    const double caption = CaptionRedraw(gradient, bar, screen, rounds);
    std::printf("hot-button redraw, gradient look: %.4f ms; floors: FillRect + BitBlt %.4f ms (ratio %.2f), "
                "FillRect + caption DrawText + BitBlt %.4f ms (ratio %.2f, target <= 3.0)\n",
                hot, plain, hot / plain, caption, hot / caption);
    std::printf("  of which the bar face %.4f ms, the button %.4f ms (its hot face alone %.4f ms)\n",
                HotRedraw(gradient, bar, screen, rounds, 1), HotRedraw(gradient, bar, screen, rounds, 2),
                HotRedraw(gradient, bar, screen, rounds, 4));

    double full[3] = {0, 0, 0};
    CQTKPaintManager* themes[3] = {Theme(0), Theme(1), gradient};
    for (int i = 0; i < 3; ++i) {
        FullPaint(themes[i], bar, 5);
        full[i] = FullPaint(themes[i], bar, rounds / 4);
    }
    std::printf("full toolbar paint: classic %.4f ms, flat %.4f ms (%.2f), gradient %.4f ms (%.2f, target <= 1.5)\n",
                full[0], full[1], full[1] / full[0], full[2], full[2] / full[0]);
    const char* names[3] = {"classic", "flat", "gradient"};
    for (int i = 0; i < 3; ++i)
        std::printf("  %s: the face %.4f ms, the gripper %.4f ms, the eight buttons %.4f ms\n", names[i],
                    FullPaint(themes[i], bar, rounds / 4, 1), FullPaint(themes[i], bar, rounds / 4, 2),
                    FullPaint(themes[i], bar, rounds / 4, 4));
    for (CQTKPaintManager* pm : themes)
        pm->InternalRelease();
    ::ReleaseDC(nullptr, screen);
    return 0;
}
