// The frame hook's cost. Not a test: run by hand under Wine (tools/bench.sh).
//
// A hooked WM_NCPAINT of a 1280 x 800 frame against the system's own WM_NCPAINT of a frame of the
// same size unhooked (the floor), and a live-resize step (the region update and a full frame
// repaint) hooked against unhooked, in the same run: the frames take turns, 50 rounds, and the
// medians are compared. Two looks draw the hooked frame:
// the image look over the frame-theme tests' fixture style (the frame host's solid theme when the
// style is missing; the line says which), and the markup-drawn Office 2007 system look over the
// fixture archive whose border parts are markup. Targets: a hooked non-client paint at most 3x the
// unhooked one, a live-resize step at most 2x. Each round also times the look's drawing alone into
// a memory bitmap of the frame's size, which splits a hooked paint into the look's share and the
// share of the window DC and the system. After the timed rounds, a few more resize steps are
// counted, not timed: the non-client paints the frame gets per step, the look's frame drawings
// and the regions it builds, which tell a repeated paint from a slow one.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "tests/common/frame_host.h"
#include "tests/common/solid_frame_theme.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/frame_theme_office2007_image.h"
#include "toolkit/tabs_frames/frame_theme_office2007_system.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "bench/bench_clock.h"

namespace
{
const int kWidth = 1280, kHeight = 800, kRounds = 50;
const double kPaintTarget = 3.0, kResizeTarget = 2.0;

bool g_imageStyle = false;

// What the counted resize steps saw: frame drawings and regions built by any look, and the paint
// messages of the watched frame.
struct StepCounts
{
    int draws = 0, regions = 0, ncPaints = 0, erases = 0, paints = 0;
};
StepCounts g_counts;
HWND g_watched = nullptr;

LRESULT CALLBACK CountPaintMessages(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent && sent->hwnd == g_watched) {
        if (sent->message == WM_NCPAINT)
            ++g_counts.ncPaints;
        else if (sent->message == WM_ERASEBKGND)
            ++g_counts.erases;
        else if (sent->message == WM_PAINT)
            ++g_counts.paints;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A look that counts its frame drawings and the regions it builds.
template <class Look>
class Counted : public Look
{
public:
    using Look::Look;
    void DrawFrame(CDC* pDC, CQTKCommandBarsFrameHook* pHook) override
    {
        ++g_counts.draws;
        Look::DrawFrame(pDC, pHook);
    }
    HRGN GetFrameRegion(CQTKCommandBarsFrameHook* pHook, int cx, int cy) override
    {
        ++g_counts.regions;
        return Look::GetFrameRegion(pHook, cx, cy);
    }
};

CQTKFramePaintManager* MakeImageLook(CQTKPaintManager* owner)
{
    if (g_imageStyle)
        return new Counted<CQTKRibbonOffice2007FrameTheme>(owner);
    return new Counted<frame_host::SolidFrameTheme>(owner);
}

CQTKFramePaintManager* MakeMarkupLook(CQTKPaintManager* owner)
{
    return new Counted<CQTKFrameThemeOffice2007System>(owner);
}

// One frame, unhooked (make null) or hooked with the look make builds, and its timings.
struct Subject
{
    const char* name;
    CQTKFramePaintManager* (*make)(CQTKPaintManager*);
    std::unique_ptr<frame_host::HostFrame> host;
    std::vector<double> paints, resizes, drawsAlone;
    bool open = false;
    CQTKFramePaintManager* look = nullptr;  // owned by the host's paint manager
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;

    ~Subject()
    {
        if (memory) {
            ::SelectObject(memory, oldBitmap);
            ::DeleteObject(bitmap);
            ::DeleteDC(memory);
        }
    }

    bool Open()
    {
        host = std::make_unique<frame_host::HostFrame>(0);
        if (make) {
            CQTKFramePaintManager* theme = make(host->m_pPaintManager);
            host->UseFrameTheme(theme);
            look = theme;
            theme->RefreshMetrics();
        }
        if (!host->Create(CRect(0, 0, kWidth, kHeight)))
            return false;
        if (make && (!host->EnableFrameTheme(TRUE) || !host->Hook()))
            return false;
        host->Activate();
        PumpMessages();
        ::SendMessageW(host->Hwnd(), WM_NCPAINT, 1, 0);
        if (make) {
            HDC screen = ::GetDC(nullptr);
            memory = ::CreateCompatibleDC(screen);
            bitmap = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
            ::ReleaseDC(nullptr, screen);
            oldBitmap = ::SelectObject(memory, bitmap);
        }
        return true;
    }

    // The look's drawing alone, into a memory bitmap of the frame's size: what a hooked paint
    // costs beyond it is the window DC's and the system's share.
    void DrawAlone()
    {
        CQTKCommandBarsFrameHook* hook = host->Hook();
        if (!memory || !look || !hook)
            return;
        CDC dc;
        dc.m_hDC = memory;
        const double start = BenchNowMs();
        look->DrawFrame(&dc, hook);
        ::GdiFlush();
        drawsAlone.push_back(BenchNowMs() - start);
        dc.m_hDC = nullptr;
    }

    // One live-resize step: the size change and a full repaint.
    void ResizeStep(int step)
    {
        const HWND frame = host->Hwnd();
        const int cx = kWidth - 4 * (step % 50 + 1), cy = kHeight - 3 * (step % 50 + 1);
        ::SetWindowPos(frame, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        ::GdiFlush();
    }

    // One non-client paint and one live-resize step, the frame brought to the front first.
    void Round(int step)
    {
        const HWND frame = host->Hwnd();
        ::SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        PumpMessages();
        double start = BenchNowMs();
        ::SendMessageW(frame, WM_NCPAINT, 1, 0);
        ::GdiFlush();
        paints.push_back(BenchNowMs() - start);
        start = BenchNowMs();
        ResizeStep(step);
        resizes.push_back(BenchNowMs() - start);
        DrawAlone();
    }

    // Resize steps counted, not timed: what one step costs in paints, drawings and regions.
    void CountSteps(int steps)
    {
        const HWND frame = host->Hwnd();
        ::SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        PumpMessages();
        g_watched = frame;
        g_counts = StepCounts();
        HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &CountPaintMessages, nullptr, ::GetCurrentThreadId());
        for (int i = 0; i < steps; ++i)
            ResizeStep(i * 7 + 1);
        if (hook)
            ::UnhookWindowsHookEx(hook);
        g_watched = nullptr;
        std::printf("frame hook: %s: per live-resize step (%d counted)  WM_NCPAINT %.1f  look's frame drawings %.1f  "
                    "regions built %.1f  WM_ERASEBKGND %.1f  WM_PAINT %.1f\n",
                    name, steps, double(g_counts.ncPaints) / steps, double(g_counts.draws) / steps,
                    double(g_counts.regions) / steps, double(g_counts.erases) / steps,
                    double(g_counts.paints) / steps);
    }
};

void Report(const Subject& floor, const Subject& hooked)
{
    if (hooked.paints.empty()) {
        std::printf("frame hook: %s: frame theming could not be enabled\n", hooked.name);
        return;
    }
    const double floorPaint = BenchMedian(floor.paints), floorResize = BenchMedian(floor.resizes);
    const double paint = BenchMedian(hooked.paints), resize = BenchMedian(hooked.resizes);
    const double paintRatio = paint / floorPaint, resizeRatio = resize / floorResize;
    std::printf("frame hook: %s: WM_NCPAINT %dx%d  unhooked %.3f ms  hooked %.3f ms  ratio %.2fx  (target <= %.1fx: %s)\n",
                hooked.name, kWidth, kHeight, floorPaint, paint, paintRatio, kPaintTarget,
                paintRatio <= kPaintTarget ? "met" : "MISSED");
    if (!hooked.drawsAlone.empty()) {
        const double alone = BenchMedian(hooked.drawsAlone);
        std::printf("frame hook: %s: of the hooked WM_NCPAINT, the look's drawing into a memory bitmap %.3f ms, the "
                    "window DC and the system %.3f ms\n",
                    hooked.name, alone, paint - alone);
    }
    std::printf("frame hook: %s: live resize step  unhooked %.3f ms  hooked %.3f ms  ratio %.2fx  (target <= %.1fx: %s)\n",
                hooked.name, floorResize, resize, resizeRatio, kResizeTarget,
                resizeRatio <= kResizeTarget ? "met" : "MISSED");
}
} // namespace

int main()
{
    // The test bed's system reports composition that nothing composites: measure the drawn frame.
    QTKSetCompositionOverride(0);
    EnsureToolkitServices();
    g_imageStyle = ResourceImagesInstance()->SetIni(L"FRAME_STYLE_INI") && IsStyleIniLoaded();

    Subject subjects[] = {
        {"unhooked", nullptr},
        {g_imageStyle ? "image look over the fixture style" : "solid test theme", &MakeImageLook},
        {"markup look (Office 2007 system parts)", &MakeMarkupLook},
    };
    for (Subject& subject : subjects)
        subject.open = subject.Open();
    if (!subjects[0].open) {
        std::printf("frame hook: no frame window\n");
        return 1;
    }
    // The frames take turns, one paint and one resize step each per round, and the medians are
    // compared: the machine's load changes from one second to the next.
    for (int r = 0; r < kRounds; ++r)
        for (Subject& subject : subjects)
            if (subject.open)
                subject.Round(r);
    Report(subjects[0], subjects[1]);
    Report(subjects[0], subjects[2]);
    for (Subject& subject : subjects)
        if (subject.open)
            subject.CountSteps(10);
    return 0;
}
