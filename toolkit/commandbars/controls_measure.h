// The measuring pass over a collection's controls before a bar's layout.
#pragma once

#include <windows.h>

class CQTKCommandBar;
class CQTKControls;

// Each control of the collection measures its dynamic parts (the last first, or the first first),
// only those whose parent is the bar when one is given. A control may tell its owner of its new
// size (a selector resets its grid, a hidden field loses the focus), and the owner may take
// controls out or let them go: the controls are measured from a list taken first, each held, while
// they are still in the collection.
void QTKMeasureDynamicParts(CQTKControls* pControls, DWORD dwMode, BOOL bLastFirst,
                            const CQTKCommandBar* pOnlyOfBar = nullptr);
