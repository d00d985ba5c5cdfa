/*
 * Both reads answer FALSE for any manager, so every caller behaves as if customisation were off.
 */
#include "toolkit/commandbars/command_bars_reads.h"

BOOL QTKCommandBarsIsCustomizeMode(const CQTKCommandBars*)
{
    return FALSE;
}

BOOL QTKCommandBarsIsCustomizeAllowedEverywhere(const CQTKCommandBars*)
{
    return FALSE;
}
