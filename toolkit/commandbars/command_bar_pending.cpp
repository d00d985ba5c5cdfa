// Operations of the command bar that are not built yet: each answers "nothing done" so that the
// library links. Keyboard tips come with their own layer.
#include "toolkit/commandbars/command_bar.h"

void CQTKCommandBar::OnKeyboardTip(CQTKKeyboardTip*) {}

