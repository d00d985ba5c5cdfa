// Placeholders of paint-manager operations that are not built yet: each keeps the library linking
// and is deleted by whoever builds the operation.
#include "toolkit/themes/paint_manager.h"

// ---- Drawing services: not built yet ----
void CQTKPaintManager::FillDockBar(CDC*, CQTKDockBar*) {}
void CQTKPaintManager::DrawKeyboardTip(CDC*, CQTKKeyboardTip*, BOOL) {}

