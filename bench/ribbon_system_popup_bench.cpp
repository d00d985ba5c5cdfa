// The application button's popup laid out with a recent-file list of 9 entries, which rebuilds its
// entries from the application's list before every layout, against the same popup without the
// list, alternately in the same run. Not a test: run by hand under Wine (tools/bench.sh).
//
//   bench_ribbon_system_popup [rounds]
//
// Prints the median time of one layout of each popup and their ratio; no target.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_clock.h"
#include "platform/winapp.h"
#include "toolkit/base/application.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_system_popup.h"

namespace
{
// Each round times this many layouts and divides by it, so every sample is a mean for one layout
// in milliseconds.
const int kLayoutsPerRound = 200;

// Builds ten command buttons, optionally the recent-file list, then two popup-bar buttons. Each id
// is 4000 or 4100 plus the control count so far, so the first button gets 4000.
CQTKRibbonSystemPopupBar* MakePopup(CQTKCommandBars* pManager, bool withList)
{
    CQTKRibbonSystemPopupBar* pPopup = new CQTKRibbonSystemPopupBar();
    pPopup->CommandBars = pManager;
    pPopup->GetControls()->SetCommandBars(pManager);
    const wchar_t* commands[] = {L"&New", L"&Open", L"&Save", L"Save &as", L"&Print", L"Pr&epare", L"Sen&d",
                                 L"Publis&h", L"&Close", L"E&xport"};
    for (const wchar_t* caption : commands)
        pPopup->GetControls()->Add(qtkControlButton, 4000 + pPopup->ControlCount())->AssignCaption(caption);
    // The recent-file list, inserted after the ten commands, is the only difference between the
    // two popups.
    if (withList) {
        CQTKRibbonControlSystemRecentFileList* pList = new CQTKRibbonControlSystemRecentFileList();
        pPopup->GetControls()->InsertWithId(pList, 35003);
        pList->Wrap = TRUE;
        pList->AssignCaption(L"Recent layouts");
    }
    for (const wchar_t* caption : {L"Options", L"Exit"}) {
        CQTKRibbonControlSystemPopupBarButton* pButton = new CQTKRibbonControlSystemPopupBarButton();
        pPopup->GetControls()->InsertWithId(pButton, 4100 + pPopup->ControlCount());
        pButton->AssignCaption(caption);
    }
    return pPopup;
}

double TimeLayouts(CQTKRibbonSystemPopupBar* pPopup)
{
    const double start = BenchNowMs();
    for (int i = 0; i < kLayoutsPerRound; ++i)
        pPopup->CalcLayoutSize(0, 0);
    return (BenchNowMs() - start) / kLayoutsPerRound;
}
} // namespace

int main(int argc, char** argv)
{
    // A non-numeric or non-positive argument makes atoi give 0 or less, which max raises to one
    // round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    StartApplicationServices(0);
    CWinApp app(L"bench_ribbon_system_popup");
    CQTKPinableRecentFileList* pFiles = new CQTKPinableRecentFileList(57616, L"File%d", 9);
    // The popup's recent-file list rebuilds its entries from this application list, so it must be
    // filled before any layout.
    app.m_pRecentFileList = pFiles;
    for (int i = 0; i < 9; ++i) {
        wchar_t path[MAX_PATH];
        // Each entry gets its own path, e.g. i = 0 gives "Site 1\Camera layout 1.layout".
        swprintf(path, MAX_PATH, L"C:\\Recordings\\Site %d\\Camera layout %d.layout", i + 1, i + 1);
        (*pFiles)[i] = path;
        // Odd indices are pinned: entries 1, 3, 5 and 7, four of the nine.
        pFiles->EntryAt(i)->bPinned = i % 2;
    }
    CQTKCommandBars manager;
    CQTKRibbonSystemPopupBar* pWith = MakePopup(&manager, true);
    CQTKRibbonSystemPopupBar* pWithout = MakePopup(&manager, false);
    // One untimed layout of each popup runs before the rounds, so the first layout never falls
    // into a sample.
    pWith->CalcLayoutSize(0, 0);
    pWithout->CalcLayoutSize(0, 0);

    std::vector<double> with, without;
    // Both popups are timed in every round, so machine load during a round weighs on both alike.
    for (int r = 0; r < rounds; ++r) {
        with.push_back(TimeLayouts(pWith));
        without.push_back(TimeLayouts(pWithout));
    }
    const double medianWith = BenchMedian(with);
    const double medianWithout = BenchMedian(without);
    // The ratio falls back to 0 when the median without the list is zero; the control count shows
    // the list's rebuild.
    std::printf("[bench_ribbon_system_popup] layout with 9 recent files %.3f ms, without the list %.3f ms, "
                "ratio %.2f (no target; %d rounds of %d layouts, %d controls after the rebuild)\n",
                medianWith, medianWithout, medianWithout > 0 ? medianWith / medianWithout : 0.0, rounds,
                kLayoutsPerRound, pWith->ControlCount());
    pWith->InternalRelease();
    pWithout->InternalRelease();
    return 0;
}
