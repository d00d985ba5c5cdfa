// Operations of the edit control and its windows that are not built yet: each answers "nothing
// done" so that the library links.
#include "toolkit/commandbars/command_bar_edit_ctrl.h"
#include "toolkit/commandbars/control_edit.h"

// ---- Persistence of the edit control: comes with the persistence layer ----
void CQTKControlEdit::DoPropExchange(CQTKPropExchange* pPX) { CQTKControl::DoPropExchange(pPX); }
