// Operations of the popup bar that are not built yet: each answers "nothing
// done" so that the library links. Scrolling of tall popups and the resize gripper come with their
// own layer; until then a tall popup shows its controls as laid out.
#include "toolkit/commandbars/popup_bar.h"

void CQTKPopupBar::UpdateScroll(const CSize*, BOOL, BOOL) {}
void CQTKPopupBar::RepositionAfterResize() {}

