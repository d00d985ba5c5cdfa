// Scroll-bar painting. Not a test: run by hand under Wine (tools/bench.sh).
//
// DrawScrollBar of the visual-style member (themed) for a 17 x 300 vertical bar, against two floors
// measured in the same run: the visual style's own DrawThemeBackground calls for the same parts
// (two arrows, the two track pieces, the thumb and its gripper), which the themed bar cannot go
// below (target: at most 1.2 times that floor), and DrawFrameControl of the two arrows plus
// FillRect of the track, the classic bar's cost.
#include <windows.h>

#include <cstdio>

#include "toolkit/base/application.h"
#include "toolkit/base/scroll_base.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"
#include "bench/bench_clock.h"

#include <vssym32.h>

namespace
{
class BenchScrollBase : public CQTKScrollBase
{
public:
    CWnd* GetParentWindow() const override { return nullptr; }
    CQTKScrollBarPaintManager* GetScrollBarPaintManager() const override { return nullptr; }
    QTKScrollMetrics GetScrollMetrics() const override { return {17, 17, 0}; }
    void GetScrollBarRect(RECT* rect) override { *rect = RECT{0, 0, 17, 300}; }
    void GetScrollInfo(SCROLLINFO* si) override
    {
        si->nMin = 0;
        si->nMax = 999;
        si->nPage = 100;
        si->nPos = 400;
    }
    void RedrawScrollBar() override {}
    void DoScroll(int, int) override {}
};
}  // namespace

int main()
{
    StartApplicationServices(0);
    BYTE* bits = nullptr;
    HBITMAP bitmap = CQTKImageManager::Create32BitDIBSection(nullptr, 17, 300, &bits);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);

    CQTKScrollBarThemeWindowsUx pm;
    // Wine reports common controls 5.81: say 6 so that the visual style is used.
    pm.GetThemeWrapper()->CreatePrivateTable();
    pm.GetThemeWrapper()->SetTableEntry(CQTKWinThemeWrapper::ComCtlVersionEntry, reinterpret_cast<void*>(0x60010));
    pm.RefreshMetrics();
    const bool themed = pm.GetThemeWrapper()->IsModernThemeActive() != FALSE;
    BenchScrollBase sb;
    sb.UpdateScrollGeometry();

    const int rounds = 300;
    CDC* pDC = CDC::FromHandle(dc);
    double start = BenchNowMs();
    for (int r = 0; r < rounds; ++r) {
        pm.DrawScrollBar(pDC, &sb);
        ::GdiFlush();
    }
    const double painted = (BenchNowMs() - start) / rounds;

    start = BenchNowMs();
    for (int r = 0; r < rounds; ++r) {
        RECT up = {0, 0, 17, 17}, down = {0, 283, 17, 300}, track = {0, 17, 17, 283};
        ::DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP);
        ::DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN);
        ::FillRect(dc, &track, ::GetSysColorBrush(COLOR_SCROLLBAR));
        ::GdiFlush();
    }
    const double floor = (BenchNowMs() - start) / rounds;

    // The visual style's own calls for the parts of the same bar, on the same wrapper.
    CQTKWinThemeWrapper direct(TRUE);
    direct.CreatePrivateTable();
    direct.SetTableEntry(CQTKWinThemeWrapper::ComCtlVersionEntry, reinterpret_cast<void*>(0x60010));
    direct.OpenThemeData(nullptr, L"SCROLLBAR");
    double styleFloor = 0;
    if (direct.GetTheme()) {
        start = BenchNowMs();
        for (int r = 0; r < rounds; ++r) {
            RECT up = {0, 0, 17, 17}, down = {0, 283, 17, 300}, upper = {0, 17, 17, 100}, lower = {0, 140, 17, 283};
            RECT thumb = {0, 100, 17, 140};
            direct.DrawThemeBackground(dc, SBP_ARROWBTN, ABS_UPNORMAL, &up, nullptr);
            direct.DrawThemeBackground(dc, SBP_ARROWBTN, ABS_DOWNNORMAL, &down, nullptr);
            direct.DrawThemeBackground(dc, SBP_UPPERTRACKVERT, SCRBS_NORMAL, &upper, nullptr);
            direct.DrawThemeBackground(dc, SBP_LOWERTRACKVERT, SCRBS_NORMAL, &lower, nullptr);
            direct.DrawThemeBackground(dc, SBP_THUMBBTNVERT, SCRBS_NORMAL, &thumb, nullptr);
            direct.DrawThemeBackground(dc, SBP_GRIPPERVERT, SCRBS_NORMAL, &thumb, nullptr);
            ::GdiFlush();
        }
        styleFloor = (BenchNowMs() - start) / rounds;
    }
    std::printf("[scrollbar] 17 x 300 %s: DrawScrollBar %.3f ms; floors: DrawThemeBackground of its parts %.3f ms "
                "(ratio %.2f, target <= 1.2), DrawFrameControl + FillRect %.3f ms (ratio %.2f)\n",
                themed ? "themed" : "classic (no visual style)", painted, styleFloor,
                styleFloor > 0 ? painted / styleFloor : 0.0, floor, floor > 0 ? painted / floor : 0.0);

    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
    return 0;
}
