// What the ribbon benchmarks share: a generated ribbon (a first tab of 12 groups of 10 controls of
// mixed styles, a second tab of two small groups), the ribbon host that shows it, a look that
// only fills each slot's rectangle (the floor of a ribbon paint), and the timed operations.
#pragma once

#include <windows.h>

#include "tests/toolkit/ribbon/host/ribbon_host.h"

class CQTKPaintManager;
class CQTKRibbonBar;
class CQTKRibbonPaintManager;

namespace ribbon_bench
{
const int kGroups = 12, kControls = 10;

// Two tabs: the first with the 12 x 10 groups, the second with two small groups; the first is
// selected and its groups shown.
void BuildRibbon(CQTKRibbonBar* pRibbon);

// The look that fills the rectangle each slot is given, and nothing else.
CQTKRibbonPaintManager* MakeFillingLook(CQTKPaintManager* pOwner);

// A host frame of 1200 x 700 with the look made by makeLook (null: the one its theme id makes),
// the generated ribbon in it and laid out.
struct Host
{
    Host(int nThemeId, CQTKRibbonPaintManager* (*makeLook)(CQTKPaintManager*));
    ribbon_host::RibbonHost host;
    bool ok = false;
};

// The median over the rounds of a paint of the whole ribbon into a memory bitmap of its size.
double Paints(CQTKRibbonBar* pRibbon, int nRounds);
// The first paint after the ribbon was laid out again (everything it keeps from painting made
// anew), the median over the rounds.
double PaintsAfterLayout(CQTKRibbonBar* pRibbon, int nRounds);
} // namespace ribbon_bench
