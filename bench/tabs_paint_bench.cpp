// Tab strip painting. Not a test: run by hand under Wine (tools/bench.sh).
//
// 1. DrawTabControl of a laid-out 50-tab strip, once per appearance with its own colour set, against
//    the floor of a bare FillRect of the strip plus DrawText of the same 50 captions on the same DC.
//    Milliseconds per paint and the ratio to the floor; the target is at most 3x the floor.
// 2. The flat Office look (appearance 14) with 200 and then 2000 tabs squeezed into the strip
//    (compressed layout, every tab drawn, the last one selected): drawing grows with the count, a
//    paint that looks through the tabs once per drawn tab grows with its square. The target is at most 15x the time for
//    10x the tabs.
// 3. Middle ellipsis: 3 tabs of 1200 pixels whose captions (10,000 and then 100,000 characters:
//    wide letters at both ends around a narrow middle, where the proportional first guess of the
//    split is hundreds of characters off) are shortened in the middle, against DrawText with an
//    end ellipsis of the same captions on the same DC (the floor). Milliseconds per paint and the
//    ratio; the target is at most 3x the floor.
#include <windows.h>

#include <cstdio>
#include <string>

#include "toolkit/base/application.h"
#include "toolkit/tabs_frames/tab_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "bench/bench_clock.h"

namespace
{
const int kTabs = 50, kWidth = 4000, kHeight = 120, kRounds = 20;
const double kFloorTarget = 3.0, kGrowthTarget = 15.0;

const char* Verdict(double ratio, double target)
{
    return ratio <= target ? "met" : "MISSED";
}

// A window-less strip laid out on the benchmark's DC.
class BenchStrip : public CQTKTabManager
{
public:
    BenchStrip(CQTKTabPaintManager* pm, CDC* dc, int width = kWidth) : m_pm(pm), m_dc(dc), m_width(width) {}
    ~BenchStrip() override { DeleteAllItems(); }
    CQTKTabPaintManager* GetPaintManager() const override { return m_pm; }
    void Reposition() override { m_pm->RepositionTabControl(this, m_dc, CRect(0, 0, m_width, kHeight)); }
    void RedrawControl(LPCRECT, BOOL) override {}
    BOOL DrawIcon(CDC*, CPoint, CQTKTabManagerItem*, BOOL, CSize&) override { return FALSE; }

private:
    CQTKTabPaintManager* m_pm;
    CDC* m_dc;
    int m_width;
};

void Caption(int i, wchar_t* out, size_t size) { _snwprintf(out, size, L"Document %d%s", i, i % 3 ? L"" : L".txt"); }

// Milliseconds per DrawTabControl of a strip of count tabs (captions from Caption; tab 7, or the
// one given, selected) drawn by the appearance, with the paint manager's settings changed by tune.
double PaintStrip(CDC* dc, int appearance, int count, int width, const CString* captions,
                  void (*tune)(CQTKTabPaintManager*) = nullptr, int selected = -1)
{
    CQTKTabPaintManager* pm = new CQTKTabPaintManager;
    pm->SetAppearance(appearance);
    if (tune)
        tune(pm);
    double ms = 0;
    {
        BenchStrip strip(pm, dc, width);
        for (int i = 0; i < count; ++i) {
            wchar_t text[64];
            Caption(i, text, 64);
            strip.InsertItemAt(-1)->m_strCaption = captions ? captions[i] : CString(text);
        }
        strip.SetSelectedItem(strip.GetItem(selected >= 0 ? selected : count > 7 ? 7 : 0));
        strip.Reposition();
        pm->DrawTabControl(&strip, dc, CRect(0, 0, width, kHeight));
        const double start = BenchNowMs();
        for (int r = 0; r < kRounds; ++r)
            pm->DrawTabControl(&strip, dc, CRect(0, 0, width, kHeight));
        ms = (BenchNowMs() - start) / kRounds;
    }
    pm->InternalRelease();
    return ms;
}

void Compressed(CQTKTabPaintManager* pm)
{
    pm->SetLayoutOption(QTKTabLayoutCompressed);
}

void CompressedMiddleEllipsis(CQTKTabPaintManager* pm)
{
    pm->SetLayoutOption(QTKTabLayoutCompressed);
    pm->m_bDrawTextMiddleEllipsis = TRUE;
}

// A tenth of wide letters at each end, narrow ones between.
CString WideEndsCaption(int length)
{
    std::wstring text(static_cast<size_t>(length), L'i');
    for (int i = 0; i < length / 10; ++i)
        text[i] = text[length - 1 - i] = L'W';
    return CString(text.c_str());
}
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
        const double ms = PaintStrip(&dc, id, kTabs, kWidth, nullptr);
        const double ratio = floorMs > 0 ? ms / floorMs : 0.0;
        std::printf("[bench] appearance %2d: DrawTabControl %.3f ms, %.1f x the floor (target <= %.0f x: %s)\n", id,
                    ms, ratio, kFloorTarget, Verdict(ratio, kFloorTarget));
    }

    // The flat Office look: ten times the tabs in the same strip, all of them drawn.
    // The last tab selected: every other tab lies before it.
    const double fewer = PaintStrip(&dc, 14, 200, kWidth, nullptr, &Compressed, 199);
    const double more = PaintStrip(&dc, 14, 2000, kWidth, nullptr, &Compressed, 1999);
    std::printf("[bench] appearance 14, compressed: 200 tabs %.3f ms, 2000 tabs %.3f ms: %.1f x for 10 x the tabs "
                "(target <= %.0f x: %s)\n",
                fewer, more, more / fewer, kGrowthTarget, Verdict(more / fewer, kGrowthTarget));

    // Middle ellipsis over captions far too long for their tabs.
    const int lengths[2] = {10000, 100000};
    for (int length : lengths) {
        const CString captions[3] = {WideEndsCaption(length), WideEndsCaption(length), WideEndsCaption(length)};
        const double ms = PaintStrip(&dc, 0, 3, 3600, captions, &CompressedMiddleEllipsis);
        start = BenchNowMs();
        for (int r = 0; r < kRounds; ++r) {
            for (int i = 0; i < 3; ++i) {
                RECT rc = {i * 1200, 0, i * 1200 + 1200, 24};
                ::DrawTextW(dc.m_hDC, captions[i], captions[i].GetLength(), &rc,
                            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            }
        }
        const double floor = (BenchNowMs() - start) / kRounds;
        const double ratio = floor > 0 ? ms / floor : 0.0;
        std::printf("[bench] middle ellipsis, 3 tabs of %d characters: %.3f ms per paint, end-ellipsis DrawText "
                    "floor %.3f ms, %.1f x (target <= %.0f x: %s)\n",
                    length, ms, floor, ratio, kFloorTarget, Verdict(ratio, kFloorTarget));
    }
    ::SelectObject(dc.m_hDC, old);
    ::DeleteDC(dc.m_hDC);
    dc.m_hDC = nullptr;
    ::DeleteObject(bitmap);
    return 0;
}
