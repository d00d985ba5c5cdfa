// Operations of the menu bar that are not built yet: each answers "nothing done" (or does what
// the toolbar does) so that the library links. Per-document menus, the system-menu popup of the
// maximised child and persistence come with their own steps.
#include "toolkit/commandbars/menu_bar.h"

CQTKMenuBarMDIMenuInfo::CQTKMenuBarMDIMenuInfo(CQTKCommandBars*, UINT nIDMenu) : MenuId(nIDMenu) {}
CQTKMenuBarMDIMenuInfo::~CQTKMenuBarMDIMenuInfo() = default;

CQTKMenuBar::CControlMDISysMenuPopup::CQTKSysMenuPopupBar::CQTKSysMenuPopupBar() {}
void CQTKMenuBar::CControlMDISysMenuPopup::CQTKSysMenuPopupBar::RefreshShortcutTexts() {}
CQTKMenuBar::CControlMDISysMenuPopup::CControlMDISysMenuPopup(HWND, HMENU hSysMenu) : m_hSysMenu(hSysMenu) {}
CQTKMenuBar::CControlMDISysMenuPopup::~CControlMDISysMenuPopup() {}
void CQTKMenuBar::CControlMDISysMenuPopup::SetMDISysMenu(HWND, HMENU hSysMenu) { m_hSysMenu = hSysMenu; }
CSize CQTKMenuBar::CControlMDISysMenuPopup::MeasureSize(CDC* pDC) { return CQTKControlPopup::MeasureSize(pDC); }
void CQTKMenuBar::CControlMDISysMenuPopup::Draw(CDC* pDC) { CQTKControlPopup::Draw(pDC); }
void CQTKMenuBar::CControlMDISysMenuPopup::AdjustExcludeRect(CRect& rc, BOOL bVertical) { CQTKControlPopup::AdjustExcludeRect(rc, bVertical); }

void CQTKMenuBar::SwitchMDIMenu(UINT, CMenu*) {}
void CQTKMenuBar::Copy(CQTKCommandBar* pSource, BOOL bRecursive) { CQTKToolBar::Copy(pSource, bRecursive); }
CQTKCommandBar* CQTKMenuBar::Clone(BOOL bRecursive) { return CQTKToolBar::Clone(bRecursive); }
void CQTKMenuBar::Reset(BOOL bAsk) { CQTKToolBar::Reset(bAsk); }
BOOL CQTKMenuBar::IsCustomized() const { return CQTKToolBar::IsCustomized(); }
