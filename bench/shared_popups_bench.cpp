// Walks over shared popup bars. Not a test: run by hand under Wine (tools/bench.sh).
//
//   bench_shared_popups [rounds]
//
// A toolbar opens a chain of popup bars in which both popups of each bar open the next one, as a
// copy that is not recursive or a torn-off menu leaves them; the chain is saved in the archive
// store and loaded back, and then deep-copied, compared with its copy, searched for an id it does
// not hold and asked whether it contains a popup from elsewhere. The floor, measured in the same
// run, is the same work over a chain of as many bars with one popup per bar. Visiting each bar
// once, the shared chain costs what its controls cost: at most 2.5 times the floor (it holds twice
// the popups), at every depth. Each further level used to double the cost instead. A long chain
// (as many bars as a manager loads) shows the load's check against popups that open into
// themselves stays far from the time of a frame.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/archive.h"
#include "platform/memfile.h"
#include "tests/toolkit/commandbars/host/persistence_driver.h"
#include "toolkit/base/application.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"
#include "bench/bench_clock.h"

namespace
{
const int kMissingId = 99999;
const int kRepeats = 20;

// The chain: each bar but the last holds a button and `roads` popups that all open the next bar.
CQTKToolBar* BuildChain(int levels, int roads)
{
    CQTKToolBar* chain = new CQTKToolBar();
    chain->BarID = 300;
    CQTKCommandBar* bar = chain;
    for (int level = 1; level <= levels; ++level) {
        CQTKPopupBar* next = new CQTKPopupBar();
        bar->GetControls()->Add(qtkControlButton, 4000 + level)->Caption = L"Item";
        for (int road = 0; road < roads; ++road) {
            CQTKControlPopup* popup = new CQTKControlPopup();
            bar->GetControls()->InsertWithId(popup, 0);
            popup->Caption = L"Next";
            popup->SetCommandBar(next);
        }
        next->InternalRelease();
        bar = next;
    }
    bar->GetControls()->Add(qtkControlButton, 4999)->Caption = L"Deepest";
    return chain;
}

std::vector<BYTE> Save(CQTKCommandBar* bar, CQTKCommandBars* manager)
{
    CMemFile file(4096);
    {
        CArchive ar(&file, CArchive::store);
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        bar_host::SaveBars(px, {bar}, manager);
        px->InternalRelease();
        ar.Close();
    }
    return std::vector<BYTE>(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

std::vector<CQTKCommandBar*> Load(std::vector<BYTE>& bytes, CQTKCommandBars* manager)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
    std::vector<CQTKCommandBar*> loaded = bar_host::LoadBars(px, manager);
    px->InternalRelease();
    return loaded;
}

struct Timings
{
    double load = 0, copy = 0, compare = 0, search = 0, contains = 0;
    size_t bytes = 0;
    bool sound = true;
};

Timings Run(int levels, int roads, CQTKCommandBars* manager)
{
    Timings t;
    CQTKToolBar* built = BuildChain(levels, roads);
    std::vector<BYTE> bytes = Save(built, manager);
    built->InternalRelease();
    t.bytes = bytes.size();

    double start = BenchNowMs();
    std::vector<CQTKCommandBar*> loaded = Load(bytes, manager);
    t.load = BenchNowMs() - start;
    if (loaded.size() != static_cast<size_t>(levels + 1)) {
        std::fwprintf(stderr, L"only %u of %d bars loaded\n", (unsigned)loaded.size(), levels + 1);
        t.sound = false;
        bar_host::ReleaseBars(loaded);
        return t;
    }
    CQTKCommandBar* chain = loaded[0];

    // Each walk takes a few microseconds per bar: it runs kRepeats times and the mean is kept.
    CQTKCommandBar* copy = nullptr;
    start = BenchNowMs();
    for (int i = 0; i < kRepeats; ++i) {
        if (copy)
            copy->InternalRelease();
        copy = chain->Clone(TRUE);
    }
    t.copy = (BenchNowMs() - start) / kRepeats;

    BOOL equal = FALSE;
    start = BenchNowMs();
    for (int i = 0; i < kRepeats; ++i)
        equal = copy->GetControls()->IsEqual(chain->GetControls());
    t.compare = (BenchNowMs() - start) / kRepeats;

    const CQTKControl* found = nullptr;
    start = BenchNowMs();
    for (int i = 0; i < kRepeats; ++i)
        found = chain->GetControls()->FindControl(0, kMissingId, FALSE, TRUE);
    t.search = (BenchNowMs() - start) / kRepeats;

    CQTKControlPopup* top = DYNAMIC_DOWNCAST(CQTKControlPopup, chain->ControlAt(1));
    CQTKControlPopup loose;
    CQTKPopupBar* elsewhere = new CQTKPopupBar();
    loose.SetCommandBar(elsewhere);
    elsewhere->InternalRelease();
    BOOL contains = TRUE;
    start = BenchNowMs();
    for (int i = 0; i < kRepeats; ++i)
        contains = top ? top->ContainsPopup(&loose) : TRUE;
    t.contains = (BenchNowMs() - start) / kRepeats;
    loose.SetCommandBar(nullptr);

    t.sound = equal && !found && !contains;
    copy->InternalRelease();
    bar_host::ReleaseBars(loaded);
    return t;
}

struct Medians
{
    Timings median;
    bool sound = true;
};

Medians Measure(int levels, int roads, int rounds, CQTKCommandBars* manager)
{
    std::vector<double> load, copy, compare, search, contains;
    Medians m;
    for (int r = 0; r < rounds; ++r) {
        const Timings t = Run(levels, roads, manager);
        m.sound = m.sound && t.sound;
        m.median.bytes = t.bytes;
        load.push_back(t.load);
        copy.push_back(t.copy);
        compare.push_back(t.compare);
        search.push_back(t.search);
        contains.push_back(t.contains);
    }
    m.median.load = BenchMedian(load);
    m.median.copy = BenchMedian(copy);
    m.median.compare = BenchMedian(compare);
    m.median.search = BenchMedian(search);
    m.median.contains = BenchMedian(contains);
    return m;
}

double Walks(const Timings& t)
{
    return t.copy + t.compare + t.search + t.contains;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    StartApplicationServices(0);
    CQTKCommandBars manager;

    std::wprintf(L"shared popup bars: chains whose bars are each opened by both popups of the bar before\n");
    std::wprintf(L"  levels  save bytes    load ms  walks ms  (copy / compare / search / contains)  floor ms   ratio\n");
    for (int levels : {16, 24, 32, 48}) {
        const Medians shared = Measure(levels, 2, rounds, &manager);
        const Medians single = Measure(levels, 1, rounds, &manager);
        const double walks = Walks(shared.median), floor = Walks(single.median);
        std::wprintf(L"  %6d  %10u  %9.2f  %8.3f  (%.3f / %.3f / %.3f / %.3f)  %8.3f  %5.2fx%ls\n", levels,
                     (unsigned)shared.median.bytes, shared.median.load, walks, shared.median.copy,
                     shared.median.compare, shared.median.search, shared.median.contains, floor,
                     floor > 0 ? walks / floor : 0.0, shared.sound && single.sound ? L"" : L"  WRONG RESULT");
    }
    std::wprintf(L"  target: ratio at most 2.50x at every depth\n");

    // As many bars as the manager's load takes (1000): the load checks every link for a loop.
    const int kLong = 999;
    const Medians shared = Measure(kLong, 2, rounds, &manager);
    const Medians single = Measure(kLong, 1, rounds, &manager);
    std::wprintf(L"  %d levels: load %.2f ms (one popup per bar: %.2f ms), save %u bytes, walks %.3f ms%ls\n", kLong,
                 shared.median.load, single.median.load, (unsigned)shared.median.bytes, Walks(shared.median),
                 shared.sound && single.sound ? L"" : L"  WRONG RESULT");
    return 0;
}
