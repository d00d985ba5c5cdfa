// Operations of the ribbon tab strip and tabs that are not built yet: each keeps a one-line
// placeholder here so that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_internal.h"
#include "toolkit/ribbon/ribbon_tab.h"

// Not built yet.
CQTKCommandBar* QTKRibbonTabPopupAsBar(CQTKRibbonTabPopupToolBar*) { return nullptr; }
