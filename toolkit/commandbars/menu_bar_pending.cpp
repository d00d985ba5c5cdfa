// Operations of the menu bar that are not built yet: each does what the toolbar does so that the
// library links. Persistence comes with its own layer.
#include "toolkit/commandbars/menu_bar.h"

void CQTKMenuBar::DoPropExchange(CQTKPropExchange* pPX) { CQTKToolBar::DoPropExchange(pPX); }
void CQTKMenuBar::GenerateSaveList(CQTKCommandBarList* pList) { CQTKToolBar::GenerateSaveList(pList); }
void CQTKMenuBar::RestoreChildBars(CQTKCommandBarList* pList) { CQTKToolBar::RestoreChildBars(pList); }
