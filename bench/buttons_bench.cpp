// Themed-button timings. Not a test: run by hand under Wine (tools/bench.sh).
//
// 1. Dialog repaint: a window with 40 buttons of mixed kinds (push, default, check, 3-state,
//    radio, group box) repainted with RedrawWindow (RDW_UPDATENOW) while its buttons are themed
//    buttons under the base theme (visual style and classic), Office 2013 and the resource look,
//    against the same window with the buttons left to the system, in the same run. Milliseconds
//    per repaint and the ratios; the target is at most 1.5x the system's buttons.
// 2. Radio glyph: the antialiased circle of a 13 x 13 glyph into a buffer DC, against Ellipse of
//    the same rectangle on the same DC. Microseconds per glyph and the ratio; the target is at
//    most 2x Ellipse.
// 3. Opening: making the 40 buttons of such a window (themed: also subclassing them and setting
//    their theme) against making them as system buttons. No target; it shows what a dialog's
//    opening pays per themed button.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "toolkit/base/application.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/button.h"
#include "toolkit/tabs_frames/button_themes.h"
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
    double Repaint(int rounds)
    {
        const double start = BenchNowMs();
        for (int i = 0; i < rounds; ++i)
            ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return (BenchNowMs() - start) / rounds;
    }
};

void RepaintFigures(int rounds)
{
    Sheet systemSheet(-1);
    const double system = systemSheet.Repaint(rounds);
    std::printf("[bench_buttons] dialog of 40 buttons, system buttons: %.2f ms per repaint, made in %.2f ms\n", system,
                systemSheet.madeMs);
    struct Row {
        const char* name;
        int id;
    } rows[] = {{"base theme, visual style (id 0)", 0}, {"base theme, classic (id 8)", 8},
                {"Office 2013 (id 12)", 12}, {"resource look (id 7)", 7}};
    for (const Row& row : rows) {
        Sheet sheet(row.id);
        const double themed = sheet.Repaint(rounds);
        std::printf("[bench_buttons] %-34s %.2f ms per repaint, %.2f x the system's (target <= %.1f x: %s); "
                    "made in %.2f ms\n",
                    row.name, themed, themed / system, kRepaintTarget, Verdict(themed / system, kRepaintTarget),
                    sheet.madeMs);
    }
}

void CircleFigures(int rounds)
{
    HDC screen = ::GetDC(nullptr);
    const RECT area = {0, 0, 13, 13};
    CQTKBufferDC buffer(screen, area);
    buffer.DropDestination();
    double start = BenchNowMs();
    for (int i = 0; i < rounds; ++i)
        CQTKButtonThemeUltraFlat::DrawCircle(&buffer, area, RGB(0, 0, 0), RGB(255, 255, 255));
    const double circle = (BenchNowMs() - start) * 1000.0 / rounds;
    HBRUSH brush = ::CreateSolidBrush(RGB(255, 255, 255));
    HGDIOBJ oldBrush = ::SelectObject(buffer.GetSafeHdc(), brush);
    start = BenchNowMs();
    for (int i = 0; i < rounds; ++i)
        ::Ellipse(buffer.GetSafeHdc(), area.left, area.top, area.right, area.bottom);
    const double ellipse = (BenchNowMs() - start) * 1000.0 / rounds;
    ::SelectObject(buffer.GetSafeHdc(), oldBrush);
    ::DeleteObject(brush);
    ::ReleaseDC(nullptr, screen);
    std::printf("[bench_buttons] 13 x 13 radio glyph: DrawCircle %.1f us, Ellipse %.1f us, ratio %.1f "
                "(target <= %.1f: %s)\n",
                circle, ellipse, circle / ellipse, kGlyphTarget, Verdict(circle / ellipse, kGlyphTarget));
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
    CircleFigures(rounds * 50);
    return 0;
}
