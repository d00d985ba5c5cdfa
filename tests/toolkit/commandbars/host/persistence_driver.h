// The save and load steps a manager performs around the bars' own exchanges: the parameter
// record, one top-level section per bar (its class, then its keys), the collection of popup bars
// before saving and their reconnection after loading. Works with any exchange: the keyed store of
// the tests or the archive store.
#pragma once

#include <vector>

#include <windows.h>

class CQTKCommandBar;
class CQTKCommandBars;
class CQTKPropExchange;

namespace bar_host
{
// Saves the bars and every popup bar reachable from their controls. The ids given to popup bars
// without one of their own stay theirs afterwards.
void SaveBars(CQTKPropExchange* pPX, const std::vector<CQTKCommandBar*>& bars, CQTKCommandBars* pManager,
              BOOL bSaveOriginalControls = FALSE);

// Loads what SaveBars wrote: every bar (popup bars included) recreated by its class name, one
// reference each for the caller. Archive exceptions of damaged data pass to the caller after the
// bars loaded so far are released.
std::vector<CQTKCommandBar*> LoadBars(CQTKPropExchange* pPX, CQTKCommandBars* pManager);

void ReleaseBars(std::vector<CQTKCommandBar*>& bars);
}  // namespace bar_host
