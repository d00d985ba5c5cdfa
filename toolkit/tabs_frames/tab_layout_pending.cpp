// Not built yet: the strip layout entries (their home is tab_layout.cpp); placeholders so that
// everything links until the layout engine lands.
#include "toolkit/tabs_frames/tab_paint_manager.h"

void CQTKTabPaintManagerTheme::RepositionTabControl(CQTKTabManager*, CDC*, CRect) {}
void CQTKTabPaintManager::RepositionTabControl(CQTKTabManager*, CDC*, CRect) {}
