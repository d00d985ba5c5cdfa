// Operations of the command-bars manager that are not built yet: each answers "nothing done" so
// that the library links.
#include "toolkit/commandbars/command_bars.h"

CQTKDockBar* CQTKCommandBars::FindDockBarAt(int, int, CQTKDockBar*) const { return nullptr; }
BOOL CQTKCommandBars::DockCommandBarAt(CQTKToolBar*, LPCRECT, CQTKDockBar*) { return FALSE; }
BOOL CQTKCommandBars::DockCommandBar(CQTKToolBar*, int) { return FALSE; }
BOOL CQTKCommandBars::FloatCommandBar(CQTKToolBar*) { return FALSE; }
void CQTKCommandBars::RemoveCommandBar(CQTKCommandBar*) {}
BOOL CQTKCommandBars::RecalcFrameLayout(BOOL) { return FALSE; }
void CQTKCommandBars::FlushFrameLayout() {}
BOOL CQTKCommandBars::EnableFrameTheme(BOOL) { return FALSE; }
void CQTKCommandBars::RedrawAllBars() {}
