// What the bars and controls read of the command-bars manager and of the thread's mouse manager.
// Neither exists yet; until they do, these answer "none", and every caller falls back as if no
// manager were present.
#pragma once

#include <windows.h>

class CQTKCommandBars;

// TRUE while the manager is in customise mode.
BOOL QTKCommandBarsIsCustomizeMode(const CQTKCommandBars* pCommandBars);
// TRUE when the manager lets every bar be customised.
BOOL QTKCommandBarsIsCustomizeAllowedEverywhere(const CQTKCommandBars* pCommandBars);
