// Operations of the toolbar that are not built yet: each answers "nothing done" so that the
// library links. The window messages come with the frame layout, the chevron popup and the
// add-or-remove entries with the manager.
#include "toolkit/commandbars/tool_bar.h"

#include "toolkit/base/registrations.h"

QTK_IMPLEMENT_SERIAL(CQTKToolBar, CQTKCommandBar, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CControlButtonCustomize, CQTKControlButton, QTK_SERIAL_SCHEMA)

void CQTKToolBar::OnBarChanged() {}
BOOL CQTKToolBar::ShouldSerializeBar() { return TRUE; }
void CQTKToolBar::OnBarRestored(BOOL) {}
