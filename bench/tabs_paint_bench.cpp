// Tab strip painting. Not a test: run by hand under Wine (tools/bench.sh).
//
// 1. DrawTabControl of a laid-out 50-tab strip, once per appearance with its own colour set, against
//    the floor of a bare FillRect of the strip plus DrawText of the same 50 captions on the same DC.
//    The appearances and the floor take turns, one paint each per round, and the medians are
//    compared. Milliseconds per paint and the ratio to the floor; the target is at most 3x.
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
#include <memory>
#include <string>
#include <vector>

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

// A strip of count tabs (captions from Caption, or those given; tab 7, or the one given, selected)
// drawn by the appearance, with the paint manager's settings changed by tune, laid out once.
class PaintedStrip
{
public:
    PaintedStrip(CDC* dc, int appearance, int count, int width, const CString* captions,
                 void (*tune)(CQTKTabPaintManager*) = nullptr, int selected = -1)
        : m_pm(new CQTKTabPaintManager), m_dc(dc), m_width(width)
    {
        m_pm->SetAppearance(appearance);
        if (tune)
            tune(m_pm);
        m_strip = std::make_unique<BenchStrip>(m_pm, dc, width);
        for (int i = 0; i < count; ++i) {
            wchar_t text[64];
            Caption(i, text, 64);
            m_strip->InsertItemAt(-1)->m_strCaption = captions ? captions[i] : CString(text);
        }
        m_strip->SetSelectedItem(m_strip->GetItem(selected >= 0 ? selected : count > 7 ? 7 : 0));
        m_strip->Reposition();
        m_pm->DrawTabControl(m_strip.get(), dc, CRect(0, 0, width, kHeight));
    }
    ~PaintedStrip()
    {
        m_strip.reset();
        m_pm->InternalRelease();
    }
    PaintedStrip(const PaintedStrip&) = delete;
    PaintedStrip& operator=(const PaintedStrip&) = delete;

    // One paint, in milliseconds.
    double Paint()
    {
        const double start = BenchNowMs();
        m_pm->DrawTabControl(m_strip.get(), m_dc, CRect(0, 0, m_width, kHeight));
        return BenchNowMs() - start;
    }

private:
    CQTKTabPaintManager* m_pm;
    CDC* m_dc;
    int m_width;
    std::unique_ptr<BenchStrip> m_strip;
};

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
    auto floorPaint = [&]() {
        const double start = BenchNowMs();
        RECT all = {0, 0, kWidth, kHeight};
        ::FillRect(dc.m_hDC, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        for (int i = 0; i < kTabs; ++i) {
            wchar_t text[64];
            Caption(i, text, 64);
            RECT rc = {i * 80, 0, i * 80 + 80, 24};
            ::DrawTextW(dc.m_hDC, text, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
        return BenchNowMs() - start;
    };

    // Every appearance and the floor take turns, one paint each per round, and the medians are
    // compared: the machine's load changes from one second to the next.
    std::vector<std::unique_ptr<PaintedStrip>> strips;
    for (int id = 0; id <= 20; ++id)
        strips.push_back(std::make_unique<PaintedStrip>(&dc, id, kTabs, kWidth, nullptr));
    std::vector<double> floors;
    std::vector<std::vector<double>> paints(strips.size());
    for (int r = 0; r < kRounds; ++r) {
        floors.push_back(floorPaint());
        for (size_t id = 0; id < strips.size(); ++id)
            paints[id].push_back(strips[id]->Paint());
    }
    strips.clear();
    probe->InternalRelease();
    const double floorMs = BenchMedian(floors);
    std::printf("[bench] tab paint floor (FillRect + DrawText of %d captions): %.3f ms\n", kTabs, floorMs);
    for (size_t id = 0; id < paints.size(); ++id) {
        const double ms = BenchMedian(paints[id]);
        const double ratio = floorMs > 0 ? ms / floorMs : 0.0;
        std::printf("[bench] appearance %2d: DrawTabControl %.3f ms, %.1f x the floor (target <= %.0f x: %s)\n",
                    static_cast<int>(id), ms, ratio, kFloorTarget, Verdict(ratio, kFloorTarget));
    }

    // The flat Office look: ten times the tabs in the same strip, all of them drawn, the last
    // one selected (every other tab lies before it).
    {
        PaintedStrip fewer(&dc, 14, 200, kWidth, nullptr, &Compressed, 199);
        PaintedStrip more(&dc, 14, 2000, kWidth, nullptr, &Compressed, 1999);
        std::vector<double> fewerMs, moreMs;
        for (int r = 0; r < kRounds; ++r) {
            fewerMs.push_back(fewer.Paint());
            moreMs.push_back(more.Paint());
        }
        const double a = BenchMedian(fewerMs), b = BenchMedian(moreMs);
        std::printf("[bench] appearance 14, compressed: 200 tabs %.3f ms, 2000 tabs %.3f ms: %.1f x for 10 x the tabs "
                    "(target <= %.0f x: %s)\n",
                    a, b, b / a, kGrowthTarget, Verdict(b / a, kGrowthTarget));
    }

    // Middle ellipsis over captions far too long for their tabs, against end-ellipsis DrawText of
    // the same captions, taking turns.
    const int lengths[2] = {10000, 100000};
    for (int length : lengths) {
        const CString captions[3] = {WideEndsCaption(length), WideEndsCaption(length), WideEndsCaption(length)};
        PaintedStrip strip(&dc, 0, 3, 3600, captions, &CompressedMiddleEllipsis);
        std::vector<double> ms, floor;
        for (int r = 0; r < kRounds; ++r) {
            ms.push_back(strip.Paint());
            const double start = BenchNowMs();
            for (int i = 0; i < 3; ++i) {
                RECT rc = {i * 1200, 0, i * 1200 + 1200, 24};
                ::DrawTextW(dc.m_hDC, captions[i], captions[i].GetLength(), &rc,
                            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            }
            floor.push_back(BenchNowMs() - start);
        }
        const double paint = BenchMedian(ms), floorText = BenchMedian(floor);
        const double ratio = floorText > 0 ? paint / floorText : 0.0;
        std::printf("[bench] middle ellipsis, 3 tabs of %d characters: %.3f ms per paint, end-ellipsis DrawText "
                    "floor %.3f ms, %.1f x (target <= %.0f x: %s)\n",
                    length, paint, floorText, ratio, kFloorTarget, Verdict(ratio, kFloorTarget));
    }
    ::SelectObject(dc.m_hDC, old);
    ::DeleteDC(dc.m_hDC);
    dc.m_hDC = nullptr;
    ::DeleteObject(bitmap);
    return 0;
}
