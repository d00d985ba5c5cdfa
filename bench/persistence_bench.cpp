// Persistence timings. Not a test: run by hand under Wine (tools/bench.sh).
//
//   bench_persistence [rounds]
//
// Saves 50 toolbars of 40 controls each (buttons, popups with their popup bars, labels, check
// boxes, edits and combo boxes, with captions, tool tips and ids) through the archive-backed
// property exchange into memory and loads them back as new bars, the way a manager's state is
// kept, against a plain archive write and read of the same number of values (numbers as 32-bit
// values, texts as strings, in the proportion the keyed store counts for the same bars). The
// figures are the medians of the rounds; the ratio (exchange / plain archive) has no target: it
// shows what the keys, schema gates and class records cost over the bare values.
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

double RunExchange(const std::vector<CQTKCommandBar*>& bars, CQTKCommandBars* manager, size_t* bytes)
{
    const double start = BenchNowMs();
    CMemFile file(64 * 1024);
    {
        CArchive ar(&file, CArchive::store);
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        bar_host::SaveBars(px, bars, manager);
        px->InternalRelease();
        ar.Close();
    }
    *bytes = static_cast<size_t>(file.GetLength());
    std::vector<BYTE> saved(file.GetBuffer(), file.GetBuffer() + file.GetLength());
    std::vector<CQTKCommandBar*> loaded;
    {
        CMemFile in(saved.data(), static_cast<UINT>(saved.size()));
        CArchive ar(&in, CArchive::load);
        CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
        loaded = bar_host::LoadBars(px, manager);
        px->InternalRelease();
    }
    const double elapsed = BenchNowMs() - start;
    if (loaded.size() < bars.size())
        std::fwprintf(stderr, L"only %u of %u bars loaded\n", (unsigned)loaded.size(), (unsigned)bars.size());
    bar_host::ReleaseBars(loaded);
    return elapsed;
}

double RunPlainArchive(const ValueCounts& counts, size_t* bytes)
{
    const CString text(L"Command 12345");
    const double start = BenchNowMs();
    CMemFile file(64 * 1024);
    {
        CArchive ar(&file, CArchive::store);
        for (size_t i = 0; i < counts.numbers; ++i)
            ar << static_cast<LONG>(i);
        for (size_t i = 0; i < counts.texts; ++i)
            ar << text;
        ar.Close();
    }
    *bytes = static_cast<size_t>(file.GetLength());
    std::vector<BYTE> saved(file.GetBuffer(), file.GetBuffer() + file.GetLength());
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
    const double elapsed = BenchNowMs() - start;
    // Keeps the reads from being dropped.
    if (sum == -1 && length == 0)
        std::fwprintf(stderr, L"\n");
    return elapsed;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    StartApplicationServices(0);
    CQTKCommandBars manager;
    std::vector<CQTKCommandBar*> bars = BuildBars();
    const ValueCounts counts = CountValues(bars, &manager);

    std::vector<double> exchange, plain;
    size_t exchangeBytes = 0, plainBytes = 0;
    for (int r = 0; r < rounds; ++r) {
        exchange.push_back(RunExchange(bars, &manager, &exchangeBytes));
        plain.push_back(RunPlainArchive(counts, &plainBytes));
    }
    bar_host::ReleaseBars(bars);
    const double e = BenchMedian(exchange), p = BenchMedian(plain);
    std::wprintf(L"persistence: %d toolbars x %d controls, %u numbers and %u texts\n", kBars, kControlsPerBar,
                 (unsigned)counts.numbers, (unsigned)counts.texts);
    std::wprintf(L"  exchange save+load   %8.2f ms  (%u bytes)\n", e, (unsigned)exchangeBytes);
    std::wprintf(L"  plain archive        %8.2f ms  (%u bytes)\n", p, (unsigned)plainBytes);
    std::wprintf(L"  ratio                %8.2fx  (no target)\n", p > 0 ? e / p : 0.0);
    return 0;
}
