// Themed-button timings. Not a test: run by hand under Wine (tools/bench.sh).
//
// 1. Dialog repaint: a window with 40 buttons of mixed kinds (push, default, check, 3-state,
//    radio, group box) repainted with RedrawWindow (RDW_UPDATENOW) while its buttons are themed
//    buttons under the base theme (visual style and classic), Office 2013 and the resource look,
//    against the same window with the buttons left to the system, in the same run: the windows
//    take turns, one repaint each per round, and the medians are compared (the machine's load
//    changes from one second to the next). Milliseconds per repaint and the ratios; the target is
//    at most 1.5x the system's buttons.
// 2. Radio glyph: the antialiased circle of a 13 x 13 glyph into a buffer DC, against Ellipse of
//    the same rectangle on the same DC, taking turns in rounds. Microseconds per glyph (medians)
//    and the ratio; the target is at most 2x Ellipse.
// 3. Where the visual style's time goes: the system's theme drawing of the parts of the 40 buttons
//    (push-button faces, check and radio glyphs, group-box frames) into a buffer DC, against the
//    classic drawing of the same parts and against the same parts copied from the pictures the
//    buttons keep of them (group-box frames still drawn by the system: they lie on the parent's
//    painting, so no picture is kept), taking turns in rounds. Milliseconds per 40 buttons; no
//    target, it tells the system's theme drawing from the button's own work.
// 4. Opening: making the 40 buttons of such a window (themed: also subclassing them and setting
//    their theme) against making them as system buttons. No target; it shows what a dialog's
//    opening pays per themed button.
// 5. The system-colour check every button makes before it paints (a dialog passes no colour change
//    on to its controls): 40 checks, what one repaint of the dialog adds. No target; compare it
//    with the repaint figures of 1.
#include <windows.h>

#include <vssym32.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "toolkit/base/application.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/button.h"
#include "toolkit/tabs_frames/button_themes.h"
#include "toolkit/tabs_frames/kept_style_parts.h"
#include "bench/bench_clock.h"

namespace
{
const DWORD kKinds[] = {BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTO3STATE, BS_AUTORADIOBUTTON,
                        BS_PUSHBUTTON, BS_AUTOCHECKBOX, BS_GROUPBOX};

const double kRepaintTarget = 1.5, kGlyphTarget = 2.0;

const char* Verdict(double ratio, double target)
{
    return ratio <= target ? "met" : "MISSED";
}

struct Sheet
{
    double madeMs = 0;

    HWND window = nullptr;
    std::vector<HWND> buttons;
    std::vector<std::unique_ptr<CQTKButton>> themed;

    // themeId < 0: the buttons stay the system's.
    explicit Sheet(int themeId)
    {
        window = ::CreateWindowExW(0, L"#32770", L"Buttons", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 560, 420,
                                   nullptr, nullptr, nullptr, nullptr);
        HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        const double start = BenchNowMs();
        for (int i = 0; i < 40; ++i) {
            const DWORD kind = kKinds[i % 8];
            const int x = 8 + (i % 4) * 136, y = 8 + (i / 4) * 38;
            HWND b = ::CreateWindowExW(0, L"BUTTON", L"Button", WS_CHILD | WS_VISIBLE | kind, x, y, 128, 32, window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), nullptr, nullptr);
            ::SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            buttons.push_back(b);
            if (themeId >= 0) {
                auto button = std::make_unique<CQTKButton>();
                button->SubclassWindow(b);
                button->SetThemeById(themeId);
                themed.push_back(std::move(button));
            }
        }
        madeMs = BenchNowMs() - start;
        Repaint(2);
    }
    ~Sheet()
    {
        ::DestroyWindow(window);
        themed.clear();
    }
    // One repaint of the window brought to the front, in milliseconds.
    double RepaintOnce()
    {
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::UpdateWindow(window);
        const double start = BenchNowMs();
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return BenchNowMs() - start;
    }
    double Repaint(int rounds)
    {
        double total = 0;
        for (int i = 0; i < rounds; ++i)
            total += RepaintOnce();
        return total / rounds;
    }
};

void RepaintFigures(int rounds)
{
    struct Row {
        const char* name;
        int id;
    } rows[] = {{"system buttons", -1}, {"base theme, visual style (id 0)", 0}, {"base theme, classic (id 8)", 8},
                {"Office 2013 (id 12)", 12}, {"resource look (id 7)", 7}};
    const int count = sizeof(rows) / sizeof(rows[0]);
    std::vector<std::unique_ptr<Sheet>> sheets;
    for (const Row& row : rows)
        sheets.push_back(std::make_unique<Sheet>(row.id));
    std::vector<std::vector<double>> times(count);
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < count; ++i)
            times[i].push_back(sheets[i]->RepaintOnce());
    const double system = BenchMedian(times[0]);
    std::printf("[bench_buttons] dialog of 40 buttons, system buttons: %.2f ms per repaint (median of %d), made in "
                "%.2f ms\n",
                system, rounds, sheets[0]->madeMs);
    for (int i = 1; i < count; ++i) {
        const double themed = BenchMedian(times[i]);
        std::printf("[bench_buttons] %-34s %.2f ms per repaint, %.2f x the system's (target <= %.1f x: %s); "
                    "made in %.2f ms\n",
                    rows[i].name, themed, themed / system, kRepaintTarget, Verdict(themed / system, kRepaintTarget),
                    sheets[i]->madeMs);
    }
}

void CircleFigures(int rounds)
{
    HDC screen = ::GetDC(nullptr);
    const RECT area = {0, 0, 13, 13};
    CQTKBufferDC buffer(screen, area);
    buffer.DropDestination();
    HBRUSH brush = ::CreateSolidBrush(RGB(255, 255, 255));
    // Turns of 50 glyphs each way; a single glyph is too short for the clock.
    const int batch = 50;
    std::vector<double> circles, ellipses;
    for (int r = 0; r < rounds; ++r) {
        double start = BenchNowMs();
        for (int i = 0; i < batch; ++i)
            CQTKButtonThemeUltraFlat::DrawCircle(&buffer, area, RGB(0, 0, 0), RGB(255, 255, 255));
        circles.push_back((BenchNowMs() - start) * 1000.0 / batch);
        HGDIOBJ oldBrush = ::SelectObject(buffer.GetSafeHdc(), brush);
        start = BenchNowMs();
        for (int i = 0; i < batch; ++i)
            ::Ellipse(buffer.GetSafeHdc(), area.left, area.top, area.right, area.bottom);
        ellipses.push_back((BenchNowMs() - start) * 1000.0 / batch);
        ::SelectObject(buffer.GetSafeHdc(), oldBrush);
    }
    ::DeleteObject(brush);
    ::ReleaseDC(nullptr, screen);
    const double circle = BenchMedian(circles), ellipse = BenchMedian(ellipses);
    std::printf("[bench_buttons] 13 x 13 radio glyph: DrawCircle %.1f us, Ellipse %.1f us, ratio %.1f "
                "(target <= %.1f: %s)\n",
                circle, ellipse, circle / ellipse, kGlyphTarget, Verdict(circle / ellipse, kGlyphTarget));
}
void ThemePartFigures(int rounds)
{
    CQTKWinThemeWrapper theme(TRUE);
    theme.OpenThemeData(nullptr, L"BUTTON");
    if (!theme.IsThemedAndOpen()) {
        std::printf("[bench_buttons] no visual style: the theme parts are not timed\n");
        return;
    }
    HDC screen = ::GetDC(nullptr);
    const RECT area = {0, 0, 128, 32};
    CQTKBufferDC buffer(screen, area);
    buffer.DropDestination();
    const HDC dc = buffer.GetSafeHdc();
    const RECT glyph = {2, 9, 15, 22};
    const COLORREF faceColor = ::GetSysColor(COLOR_BTNFACE);
    CQTKKeptStyleParts parts;
    // The system's drawing, or the kept pictures over the button face.
    auto drawParts = [&](bool fromKept) {
        for (int i = 0; i < 40; ++i) {
            const DWORD kind = kKinds[i % 8];
            int part = kind == BS_AUTORADIOBUTTON ? BP_RADIOBUTTON : BP_CHECKBOX, state = 1;
            RECT rect = glyph;
            if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
                part = BP_PUSHBUTTON;
                state = kind == BS_DEFPUSHBUTTON ? PBS_DEFAULTED : PBS_NORMAL;
                rect = area;
            } else if (kind == BS_GROUPBOX) {
                part = BP_GROUPBOX;
                rect = area;
            }
            if (fromKept)
                parts.Draw(&theme, dc, part, state, rect, kind == BS_GROUPBOX ? CLR_INVALID : faceColor);
            else
                theme.DrawThemeBackground(dc, part, state, &rect, nullptr);
        }
        ::GdiFlush();
    };
    drawParts(true);
    std::vector<double> themed, classic, kept;
    for (int r = 0; r < rounds; ++r) {
        double start = BenchNowMs();
        drawParts(false);
        themed.push_back(BenchNowMs() - start);
        start = BenchNowMs();
        drawParts(true);
        kept.push_back(BenchNowMs() - start);
        start = BenchNowMs();
        for (int i = 0; i < 40; ++i) {
            const DWORD kind = kKinds[i % 8];
            RECT face = area, mark = glyph;
            if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON)
                ::DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH);
            else if (kind == BS_GROUPBOX)
                ::DrawEdge(dc, &face, EDGE_ETCHED, BF_RECT);
            else
                ::DrawFrameControl(dc, &mark, DFC_BUTTON,
                                   kind == BS_AUTORADIOBUTTON ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK);
        }
        ::GdiFlush();
        classic.push_back(BenchNowMs() - start);
    }
    ::ReleaseDC(nullptr, screen);
    std::printf("[bench_buttons] parts of 40 buttons into a buffer: system's theme drawing %.2f ms, kept pictures "
                "%.2f ms, classic drawing %.2f ms (medians of %d)\n",
                BenchMedian(themed), BenchMedian(kept), BenchMedian(classic), rounds);
}

void ColorCheckFigures(int rounds)
{
    QTKButtonColorsBuild();
    std::vector<double> checks;
    for (int r = 0; r < rounds; ++r) {
        const double start = BenchNowMs();
        for (int i = 0; i < 40; ++i)
            QTKButtonColorsBuild();
        checks.push_back(BenchNowMs() - start);
    }
    std::printf("[bench_buttons] system-colour checks of 40 buttons before their paints: %.3f ms (median of %d)\n",
                BenchMedian(checks), rounds);
}
}  // namespace

int main(int argc, char** argv)
{
    StartApplicationServices(0);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    // The resource look needs a style; the test fixtures linked into this program give one.
    const BOOL style = ResourceImagesInstance()->SetIni(L"BUTTONSTYLE_INI") && IsStyleIniLoaded();
    if (!style)
        std::printf("[bench_buttons] no style ini: the resource look falls back to the classic face\n");
    RepaintFigures(rounds);
    CircleFigures(rounds);
    ThemePartFigures(rounds);
    ColorCheckFigures(rounds);
    return 0;
}
