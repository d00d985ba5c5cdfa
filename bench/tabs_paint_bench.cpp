// Tab strip painting. Not a test: run by hand under Wine (tools/bench.sh).
//
// DrawTabControl of a laid-out 50-tab strip, once per appearance with its own colour set, against
// the floor of a bare FillRect of the strip plus DrawText of the same 50 captions on the same DC.
// Milliseconds per paint and the ratio to the floor; there is no target.
#include <windows.h>

#include <cstdio>

#include "toolkit/base/application.h"
#include "toolkit/tabs_frames/tab_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "bench/bench_clock.h"

namespace
{
const int kTabs = 50, kWidth = 4000, kHeight = 120, kRounds = 20;

// A window-less strip laid out on the benchmark's DC.
class BenchStrip : public CQTKTabManager
{
public:
    BenchStrip(CQTKTabPaintManager* pm, CDC* dc) : m_pm(pm), m_dc(dc) {}
    ~BenchStrip() override { DeleteAllItems(); }
    CQTKTabPaintManager* GetPaintManager() const override { return m_pm; }
    void Reposition() override { m_pm->RepositionTabControl(this, m_dc, CRect(0, 0, kWidth, kHeight)); }
    void RedrawControl(LPCRECT, BOOL) override {}
    BOOL DrawIcon(CDC*, CPoint, CQTKTabManagerItem*, BOOL, CSize&) override { return FALSE; }

private:
    CQTKTabPaintManager* m_pm;
    CDC* m_dc;
};

void Caption(int i, wchar_t* out, size_t size) { _snwprintf(out, size, L"Document %d%s", i, i % 3 ? L"" : L".txt"); }
} // namespace

int main()
{
    StartApplicationServices(0);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = kWidth;
    bmi.bmiHeader.biHeight = -kHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    CDC dc;
    dc.m_hDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);

    // Floor: fill the strip and write the captions.
    CQTKTabPaintManager* probe = new CQTKTabPaintManager;
    ::SelectObject(dc.m_hDC, probe->GetFont(FALSE)->m_hObject);
    double start = BenchNowMs();
    for (int r = 0; r < kRounds; ++r) {
        RECT all = {0, 0, kWidth, kHeight};
        ::FillRect(dc.m_hDC, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        for (int i = 0; i < kTabs; ++i) {
            wchar_t text[64];
            Caption(i, text, 64);
            RECT rc = {i * 80, 0, i * 80 + 80, 24};
            ::DrawTextW(dc.m_hDC, text, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
    }
    const double floorMs = (BenchNowMs() - start) / kRounds;
    probe->InternalRelease();
    std::printf("[bench] tab paint floor (FillRect + DrawText of %d captions): %.3f ms\n", kTabs, floorMs);

    for (int id = 0; id <= 20; ++id) {
        CQTKTabPaintManager* pm = new CQTKTabPaintManager;
        pm->SetAppearance(id);
        {
            BenchStrip strip(pm, &dc);
            for (int i = 0; i < kTabs; ++i) {
                wchar_t text[64];
                Caption(i, text, 64);
                strip.InsertItemAt(-1)->m_strCaption = text;
            }
            strip.SetSelectedItem(strip.GetItem(7));
            strip.Reposition();
            start = BenchNowMs();
            for (int r = 0; r < kRounds; ++r)
                pm->DrawTabControl(&strip, &dc, CRect(0, 0, kWidth, kHeight));
            const double ms = (BenchNowMs() - start) / kRounds;
            std::printf("[bench] appearance %2d: DrawTabControl %.3f ms, %.1f x the floor\n", id, ms,
                        floorMs > 0 ? ms / floorMs : 0.0);
        }
        pm->InternalRelease();
    }
    ::SelectObject(dc.m_hDC, old);
    ::DeleteDC(dc.m_hDC);
    dc.m_hDC = nullptr;
    ::DeleteObject(bitmap);
    return 0;
}
