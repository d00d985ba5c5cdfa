// Operations of the popup bar that are not built yet: each answers "nothing done" so that the
// library links. Turning a popup into a floating toolbar needs the toolbar and the manager's
// toolbar operations; until then a tear-off drag only shows and hides nothing.
#include "toolkit/commandbars/popup_bar.h"

void CQTKPopupBar::ShowTornOffBar(BOOL, int, int) {}
