// Operations of the ribbon that are not built yet: each keeps a one-line placeholder here so
// that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_internal.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_tab_theme.h"

// Not built yet: these wait for the ribbon bar, its tab control and groups.
void CQTKRibbonPaintManager::DrawGroupPopupToolBar(CDC*, CQTKRibbonGroup*) {}
