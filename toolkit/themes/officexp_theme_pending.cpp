// Placeholders of the flat look's drawing that is not built yet: each keeps the library linking
// and is deleted by whoever builds the operation.
#include "toolkit/themes/officexp_theme.h"

// ---- Not built yet: combo boxes on bars come with their control class; their field is drawn
// by DrawComboBoxField already ----
CSize CQTKCommandBarsOfficeXPTheme::DrawControlComboBox(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bDraw)
{
    return CQTKPaintManager::DrawControlComboBox(pDC, pComboBox, bDraw);
}
