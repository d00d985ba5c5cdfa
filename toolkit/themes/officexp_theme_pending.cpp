// Placeholders of the flat look's drawing that is not built yet: each keeps the library linking
// and is deleted by whoever builds the operation.
#include "toolkit/themes/officexp_theme.h"

// ---- Not built yet: combo boxes and edits on bars come with their control classes; their
// fields are drawn by DrawComboBoxField and DrawEditField already ----
CSize CQTKCommandBarsOfficeXPTheme::DrawControlEdit(CDC* pDC, CQTKControlEdit* pEdit, BOOL bDraw)
{
    return CQTKPaintManager::DrawControlEdit(pDC, pEdit, bDraw);
}
