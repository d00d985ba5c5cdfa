// Operations of the command bar that are not built yet: each answers "nothing done" so that the
// library links. Tracking, keyboard navigation, customise drops and keyboard tips come with the
// tracking layer, persistence with its own layer.
#include "toolkit/commandbars/command_bar.h"

BOOL CQTKCommandBar::SetTrackingMode(int, BOOL, BOOL) { return FALSE; }
BOOL CQTKCommandBar::SetSelected(int, int) { return FALSE; }
void CQTKCommandBar::CustomizeDragEnter(CQTKControl*, CPoint) {}
void CQTKCommandBar::CustomizeDragLeave() {}
void CQTKCommandBar::CustomizeDragOver(CQTKControl*, CPoint, DWORD&) {}
void CQTKCommandBar::CustomizeDrop(CQTKControl*, DWORD) {}
void CQTKCommandBar::OnControlSelected(BOOL, CQTKControl*) {}
void CQTKCommandBar::DoPropExchange(CQTKPropExchange*) {}
void CQTKCommandBar::CreateKeyboardTips() {}
void CQTKCommandBar::OnKeyboardTip(CQTKKeyboardTip*) {}
int CQTKCommandBar::OnHookKeyDown(UINT, LPARAM) { return 0; }
BOOL CQTKCommandBar::NavigateControls(int) { return FALSE; }
void CQTKCommandBar::GenerateSaveList(CQTKCommandBarList*) {}
void CQTKCommandBar::RestoreChildBars(CQTKCommandBarList*) {}
int CQTKCommandBar::FindInsertionPoint(CPoint, CRect&, BOOL&) { return -1; }
