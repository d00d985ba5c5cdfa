// Operations of the command bar that are not built yet: each answers "nothing done" so that the
// library links. Customise drops and keyboard tips come with their own
// layers, persistence with its own layer.
#include "toolkit/commandbars/command_bar.h"

void CQTKCommandBar::CustomizeDragEnter(CQTKControl*, CPoint) {}
void CQTKCommandBar::CustomizeDragLeave() {}
void CQTKCommandBar::CustomizeDragOver(CQTKControl*, CPoint, DWORD&) {}
void CQTKCommandBar::CustomizeDrop(CQTKControl*, DWORD) {}
void CQTKCommandBar::DoPropExchange(CQTKPropExchange*) {}
void CQTKCommandBar::CreateKeyboardTips() {}
void CQTKCommandBar::OnKeyboardTip(CQTKKeyboardTip*) {}
void CQTKCommandBar::GenerateSaveList(CQTKCommandBarList*) {}
void CQTKCommandBar::RestoreChildBars(CQTKCommandBarList*) {}
int CQTKCommandBar::FindInsertionPoint(CPoint, CRect&, BOOL&) { return -1; }
