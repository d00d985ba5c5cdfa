// Tab strip layout. Not a test: run by hand under Wine (tools/bench.sh).
//
// 1. RepositionTabControl of a 500-tab strip with mixed captions for layouts 0, 1, 2, 3 and 5,
//    against DrawText with DT_CALCRECT of the same 500 captions on the same DC (the layout is one
//    measurement per tab plus arithmetic: target at most 1.5 x that).
// 2. The multi-row layout with the backtracking and the greedy fill at 50, 100, 200 and 400 tabs in
//    a narrow strip: doubling the tabs must not multiply the time by more than 10.
#include <windows.h>

#include <cstdio>

#include "toolkit/base/application.h"
#include "toolkit/tabs_frames/tab_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "bench/bench_clock.h"

namespace
{
class BenchStrip : public CQTKTabManager
{
public:
    BenchStrip(CQTKTabPaintManager* pm, CDC* dc, CRect bounds) : m_pm(pm), m_dc(dc), m_bounds(bounds) {}
    ~BenchStrip() override { DeleteAllItems(); }
    CQTKTabPaintManager* GetPaintManager() const override { return m_pm; }
    void Reposition() override
    {
        if (m_bLayout)
            m_pm->RepositionTabControl(this, m_dc, m_bounds);
    }
    void RedrawControl(LPCRECT, BOOL) override {}
    BOOL DrawIcon(CDC*, CPoint, CQTKTabManagerItem*, BOOL, CSize&) override { return FALSE; }
    // Filling the strip does not lay it out after every insertion.
    BOOL m_bLayout = FALSE;

private:
    CQTKTabPaintManager* m_pm;
    CDC* m_dc;
    CRect m_bounds;
};

void Caption(int i, wchar_t* out, size_t size)
{
    static const wchar_t* const words[] = {L"Report", L"a", L"Quarterly summary of accounts", L"Notes.txt",
                                           L"Camera 12 - entrance", L"Log"};
    _snwprintf(out, size, L"%s %d", words[i % 6], i);
}

void Fill(BenchStrip& strip, int count)
{
    for (int i = 0; i < count; ++i)
    {
        wchar_t text[64];
        Caption(i, text, 64);
        strip.InsertItemAt(-1)->m_strCaption = text;
    }
    strip.m_bLayout = TRUE;
}
} // namespace

int main()
{
    StartApplicationServices(0);
    CDC dc;
    dc.m_hDC = ::CreateCompatibleDC(nullptr);

    const int kTabs = 500, kRounds = 10;
    CQTKTabPaintManager* pm = new CQTKTabPaintManager;
    ::SelectObject(dc.m_hDC, pm->GetFont(FALSE)->m_hObject);
    double start = BenchNowMs();
    for (int r = 0; r < kRounds; ++r)
    {
        for (int i = 0; i < kTabs; ++i)
        {
            wchar_t text[64];
            Caption(i, text, 64);
            RECT rc = {0, 0, 0, 0};
            ::DrawTextW(dc.m_hDC, text, -1, &rc, DT_SINGLELINE | DT_CALCRECT);
        }
    }
    const double baseline = (BenchNowMs() - start) / kRounds;
    std::printf("[bench] tab layout baseline (DrawText DT_CALCRECT of %d captions): %.3f ms\n", kTabs, baseline);

    const int layouts[] = {0, 1, 2, 3, 5};
    for (int layout : layouts)
    {
        pm->SetLayoutOption(layout);
        BenchStrip strip(pm, &dc, CRect(0, 0, 1200, 400));
        Fill(strip, kTabs);
        strip.SetSelectedItem(strip.GetItem(3));
        start = BenchNowMs();
        for (int r = 0; r < kRounds; ++r)
            strip.Reposition();
        const double ms = (BenchNowMs() - start) / kRounds;
        // The appearance's measurement of every tab alone: what the layout adds is the rest.
        start = BenchNowMs();
        for (int r = 0; r < kRounds; ++r)
            for (int i = 0; i < kTabs; ++i)
                pm->GetAppearance()->GetItemLength(&dc, strip.GetItem(i));
        const double measuring = (BenchNowMs() - start) / kRounds;
        std::printf("[bench] layout %d, %d tabs: %.3f ms, %.2f x the baseline (target <= 1.5); "
                    "measuring the tabs alone %.3f ms\n",
                    layout, kTabs, ms, baseline > 0 ? ms / baseline : 0.0, measuring);
    }

    pm->SetLayoutOption(4);
    for (int backtracking = 1; backtracking >= 0; --backtracking)
    {
        pm->m_bBacktrackingRowFill = backtracking;
        double previous = 0;
        for (int count = 50; count <= 400; count *= 2)
        {
            BenchStrip strip(pm, &dc, CRect(0, 0, 400, 2000));
            Fill(strip, count);
            strip.SetSelectedItem(strip.GetItem(count / 2));
            start = BenchNowMs();
            for (int r = 0; r < kRounds; ++r)
                strip.Reposition();
            const double ms = (BenchNowMs() - start) / kRounds;
            std::printf("[bench] multi-row, %s fill, %d tabs, %d rows: %.3f ms%s\n",
                        backtracking ? "backtracking" : "greedy", count, strip.GetRowIndexer()->GetRowCount(), ms,
                        previous > 0 && ms > 10 * previous ? "  (more than 10 x the half-size strip)" : "");
            previous = ms;
        }
    }
    pm->InternalRelease();
    ::DeleteDC(dc.m_hDC);
    dc.m_hDC = nullptr;
    return 0;
}
