// Persistence timings. Not a test: run by hand under Wine (tools/bench.sh).
//
//   bench_persistence [rounds]
//
// Saves 50 toolbars of 40 controls each (buttons, popups with their popup bars, labels, check
// boxes, edits and combo boxes, with captions, tool tips and ids) through the archive-backed
// property exchange into memory and loads them back as new bars, the way a manager's state is
// kept. Two floors are measured in the same run: a plain archive write and read of the same
// number of values (numbers as 32-bit values, texts as strings, in the proportion the keyed store
// counts for the same bars), and building the same bars in code. Loading does no more than both
// together, so its target is at most 1.3 times the code build plus the plain archive read. The
// windows each step creates are counted as well: bars that are not shown need none. The figures
// are the medians of the rounds.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <memory>
#include <vector>

#include "platform/archive.h"
#include "platform/memfile.h"
#include "tests/common/named_store.h"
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
const int kBars = 50;
const int kControlsPerBar = 40;

// Every tenth control is a popup with a small popup bar of its own; the others cycle through the
// plain control types.
std::vector<CQTKCommandBar*> BuildBars()
{
    static const int kTypes[] = {qtkControlButton, qtkControlLabel, qtkControlCheckBox, qtkControlEdit,
                                 qtkControlComboBox, qtkControlButton, qtkControlRadioButton, qtkControlButton,
                                 qtkControlButton};
    std::vector<CQTKCommandBar*> bars;
    for (int b = 0; b < kBars; ++b) {
        CQTKToolBar* bar = new CQTKToolBar();
        bar->BarID = 100 + b;
        WCHAR title[32];
        _snwprintf(title, 32, L"Toolbar %d", b);
        title[31] = 0;
        bar->Title = title;
        for (int c = 0; c < kControlsPerBar; ++c) {
            const int id = 1000 + b * kControlsPerBar + c;
            const int type = (c % 10 == 9) ? qtkControlPopup : kTypes[c % 9];
            CQTKControl* control = bar->GetControls()->Add(type, id);
            WCHAR text[48];
            _snwprintf(text, 48, L"Command %d", id);
            text[47] = 0;
            control->Caption = text;
            control->TooltipText = text;
            control->BeginGroup = (c % 7 == 0);
            if (type == qtkControlPopup) {
                CQTKPopupBar* popup = new CQTKPopupBar();
                for (int i = 0; i < 3; ++i)
                    popup->GetControls()->Add(qtkControlButton, 50000 + id * 3 + i)->Caption = L"Item";
                static_cast<CQTKControlPopup*>(control)->SetCommandBar(popup);
                popup->InternalRelease();
            }
        }
        bars.push_back(bar);
    }
    return bars;
}

struct ValueCounts
{
    size_t numbers = 0;
    size_t texts = 0;
};

// The values the bars write, counted through the keyed store: a value that reads as numbers
// (one or several, comma-separated) counts as one number per part, anything else as a text.
ValueCounts CountValues(const std::vector<CQTKCommandBar*>& bars, CQTKCommandBars* manager)
{
    auto values = std::make_shared<NamedStore::Values>();
    NamedStore* store = new NamedStore(values, L"S", FALSE);
    bar_host::SaveBars(store, bars, manager);
    store->InternalRelease();
    ValueCounts counts;
    for (const auto& entry : *values) {
        const std::wstring& text = entry.second;
        bool numeric = !text.empty();
        size_t parts = 1;
        for (wchar_t ch : text) {
            if (ch == L',')
                ++parts;
            else if (!std::iswdigit(ch) && ch != L'-')
                numeric = false;
        }
        if (numeric)
            counts.numbers += parts;
        else
            ++counts.texts;
    }
    return counts;
}

// Counts the windows the calling thread creates while it lives.
class WindowCounter
{
public:
    WindowCounter() { s_hook = ::SetWindowsHookExW(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId()); }
    ~WindowCounter()
    {
        if (s_hook)
            ::UnhookWindowsHookEx(s_hook);
        s_hook = nullptr;
    }
    static LONG Created() { return s_created; }
    static void Reset() { s_created = 0; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND)
            ++s_created;
        return ::CallNextHookEx(s_hook, code, wParam, lParam);
    }
    static HHOOK s_hook;
    static LONG s_created;
};
HHOOK WindowCounter::s_hook = nullptr;
LONG WindowCounter::s_created = 0;

struct Timings
{
    double save = 0;
    double load = 0;
    LONG loadWindows = 0;
};

Timings RunExchange(const std::vector<CQTKCommandBar*>& bars, CQTKCommandBars* manager, size_t* bytes)
{
    Timings t;
    double start = BenchNowMs();
    CMemFile file(64 * 1024);
    {
        CArchive ar(&file, CArchive::store);
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        bar_host::SaveBars(px, bars, manager);
        px->InternalRelease();
        ar.Close();
    }
    t.save = BenchNowMs() - start;
    *bytes = static_cast<size_t>(file.GetLength());
    std::vector<BYTE> saved(file.GetBuffer(), file.GetBuffer() + file.GetLength());
    std::vector<CQTKCommandBar*> loaded;
    WindowCounter::Reset();
    start = BenchNowMs();
    {
        CMemFile in(saved.data(), static_cast<UINT>(saved.size()));
        CArchive ar(&in, CArchive::load);
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        loaded = bar_host::LoadBars(px, manager);
        px->InternalRelease();
    }
    t.load = BenchNowMs() - start;
    t.loadWindows = WindowCounter::Created();
    if (loaded.size() < bars.size())
        std::fwprintf(stderr, L"only %u of %u bars loaded\n", (unsigned)loaded.size(), (unsigned)bars.size());
    bar_host::ReleaseBars(loaded);
    return t;
}

// The floor of loading: the same bars built in code (released outside the timing).
double RunBuild(LONG* windows)
{
    WindowCounter::Reset();
    const double start = BenchNowMs();
    std::vector<CQTKCommandBar*> bars = BuildBars();
    const double elapsed = BenchNowMs() - start;
    *windows = WindowCounter::Created();
    bar_host::ReleaseBars(bars);
    return elapsed;
}

struct PlainTimings
{
    double write = 0;
    double read = 0;
};

PlainTimings RunPlainArchive(const ValueCounts& counts, size_t* bytes)
{
    PlainTimings t;
    const CString text(L"Command 12345");
    double start = BenchNowMs();
    CMemFile file(64 * 1024);
    {
        CArchive ar(&file, CArchive::store);
        for (size_t i = 0; i < counts.numbers; ++i)
            ar << static_cast<LONG>(i);
        for (size_t i = 0; i < counts.texts; ++i)
            ar << text;
        ar.Close();
    }
    t.write = BenchNowMs() - start;
    *bytes = static_cast<size_t>(file.GetLength());
    std::vector<BYTE> saved(file.GetBuffer(), file.GetBuffer() + file.GetLength());
    start = BenchNowMs();
    LONG sum = 0;
    size_t length = 0;
    {
        CMemFile in(saved.data(), static_cast<UINT>(saved.size()));
        CArchive ar(&in, CArchive::load);
        for (size_t i = 0; i < counts.numbers; ++i) {
            LONG value = 0;
            ar >> value;
            sum += value;
        }
        for (size_t i = 0; i < counts.texts; ++i) {
            CString read;
            ar >> read;
            length += static_cast<size_t>(read.GetLength());
        }
    }
    t.read = BenchNowMs() - start;
    // Keeps the reads from being dropped.
    if (sum == -1 && length == 0)
        std::fwprintf(stderr, L"\n");
    return t;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    StartApplicationServices(0);
    CQTKCommandBars manager;
    WindowCounter counter;
    std::vector<CQTKCommandBar*> bars = BuildBars();
    const ValueCounts counts = CountValues(bars, &manager);

    std::vector<double> save, load, build, plainWrite, plainRead;
    size_t exchangeBytes = 0, plainBytes = 0;
    LONG loadWindows = 0, buildWindows = 0;
    for (int r = 0; r < rounds; ++r) {
        const Timings t = RunExchange(bars, &manager, &exchangeBytes);
        save.push_back(t.save);
        load.push_back(t.load);
        loadWindows = t.loadWindows;
        build.push_back(RunBuild(&buildWindows));
        const PlainTimings p = RunPlainArchive(counts, &plainBytes);
        plainWrite.push_back(p.write);
        plainRead.push_back(p.read);
    }
    bar_host::ReleaseBars(bars);
    const double s = BenchMedian(save), l = BenchMedian(load), b = BenchMedian(build);
    const double pw = BenchMedian(plainWrite), pr = BenchMedian(plainRead);
    const double floor = b + pr;
    std::wprintf(L"persistence: %d toolbars x %d controls, %u numbers and %u texts\n", kBars, kControlsPerBar,
                 (unsigned)counts.numbers, (unsigned)counts.texts);
    std::wprintf(L"  exchange save        %8.2f ms  (%u bytes)\n", s, (unsigned)exchangeBytes);
    std::wprintf(L"  exchange load        %8.2f ms  (%ld windows created)\n", l, (long)loadWindows);
    std::wprintf(L"  build in code        %8.2f ms  (%ld windows created)   floor\n", b, (long)buildWindows);
    std::wprintf(L"  plain archive write  %8.2f ms  (%u bytes)   floor of saving\n", pw, (unsigned)plainBytes);
    std::wprintf(L"  plain archive read   %8.2f ms   floor\n", pr);
    std::wprintf(L"  load / (build + plain read)  %6.2fx  (target at most 1.30x)\n", floor > 0 ? l / floor : 0.0);
    std::wprintf(L"  save / plain write           %6.2fx  (no target)\n", pw > 0 ? s / pw : 0.0);
    return 0;
}
