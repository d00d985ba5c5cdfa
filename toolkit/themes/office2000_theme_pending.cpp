// Placeholders of the classic theme's drawing that is not built yet: each keeps the library
// linking and is deleted by whoever builds the operation.
#include "toolkit/themes/office2000_theme.h"

// ---- Not built yet ----
CSize CQTKCommandBarsOffice2000Theme::DrawControlComboBox(CDC*, CQTKControlComboBox*, BOOL) { return CSize(0, 0); }
