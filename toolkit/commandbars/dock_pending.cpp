// Docking operations that are not built yet: each does nothing so that the library links.
// They need the toolbar and the manager, which come with their own layers.
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/commandbars/dock_context.h"

// The map has no entries, so every message to a dock bar gets CWnd's default handling.
BEGIN_MESSAGE_MAP(CQTKDockBar, CWnd)
END_MESSAGE_MAP()
void CQTKDockBar::DockCommandBar(CQTKToolBar*, LPCRECT) {}
// No bar is ever reported removed, and -1 reports that no insertion index was found.
BOOL CQTKDockBar::RemoveCommandBar(CQTKToolBar*, int) { return FALSE; }
int CQTKDockBar::InsertBarAt(CQTKToolBar*, CPoint) { return -1; }
// A dock bar built from these definitions takes no space in the frame layout.
CSize CQTKDockBar::CalcDockLayout(int, DWORD, AFX_SIZEPARENTPARAMS*) { return CSize(0, 0); }
int CQTKDockBar::LayoutRow(CArray<CQTKToolBar*, CQTKToolBar*>&, int, int, BOOL, AFX_SIZEPARENTPARAMS*) { return 0; }
int CQTKDockBar::LayoutRowOnce(CArray<CQTKToolBar*, CQTKToolBar*>&, int, int, BOOL, AFX_SIZEPARENTPARAMS*, int*) { return 0; }
void CQTKDockBar::OnPaint() {}
LRESULT CQTKDockBar::OnPrintClient(WPARAM, LPARAM) { return 0; }
void CQTKDockBar::OnRButtonDown(UINT, CPoint) {}
// Every point of the window counts as client area.
LRESULT CQTKDockBar::OnNcHitTest(CPoint) { return HTCLIENT; }
void CQTKDockBar::OnSize(UINT, int, int) {}
LRESULT CQTKDockBar::OnSizeParent(WPARAM, LPARAM) { return 0; }

CQTKDockContext::CQTKDockContext(CQTKToolBar* pBar) : ToolBar(pBar) {}
CQTKDockContext::~CQTKDockContext() {}
// StartResize reports width 0 and ToggleDocking FALSE, so callers see the bar unchanged.
void CQTKDockContext::StartDrag(CPoint) {}
int CQTKDockContext::StartResize(int, CPoint) { return 0; }
BOOL CQTKDockContext::ToggleDocking() { return FALSE; }
void CQTKDockContext::Track() {}
void CQTKDockContext::Move(CPoint) {}
void CQTKDockContext::Resize(CPoint) {}
// The rectangle comes back as given, whatever the work area and nKeep.
CRect CQTKDockContext::KeepVisible(const CRect& rcFloat, const CRect&, int) { return rcFloat; }
