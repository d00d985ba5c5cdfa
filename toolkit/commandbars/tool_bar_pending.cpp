// Operations of the toolbar that are not built yet: each answers "nothing done" so that the
// library links.
#include "toolkit/commandbars/tool_bar.h"

#include "toolkit/base/registrations.h"

QTK_IMPLEMENT_SERIAL(CQTKToolBar, CQTKCommandBar, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CControlButtonCustomize, CQTKControlButton, QTK_SERIAL_SCHEMA)

BEGIN_MESSAGE_MAP(CQTKToolBar, CQTKCommandBar)
END_MESSAGE_MAP()

CQTKToolBar::CControlButtonExpand::CControlButtonExpand() {}
void CQTKToolBar::CControlButtonExpand::SetRect(CRect rc) { CQTKControlPopup::SetRect(rc); }
void CQTKToolBar::CControlButtonExpand::Draw(CDC*) {}
BOOL CQTKToolBar::CControlButtonExpand::SetPopupOpen(BOOL) { return FALSE; }
CQTKToolBar::CControlButtonHide::CControlButtonHide() {}
void CQTKToolBar::CControlButtonHide::Draw(CDC*) {}
void CQTKToolBar::CControlButtonHide::Execute() {}
CQTKToolBar::CQTKToolBar() {}
CQTKToolBar::~CQTKToolBar() = default;
BOOL CQTKToolBar::LoadToolBar(UINT, BOOL) { return FALSE; }
void CQTKToolBar::SetVisible(BOOL) {}
BOOL CQTKToolBar::IsVisible() const { return Visible; }
BOOL CQTKToolBar::SetPosition(int) { return FALSE; }
void CQTKToolBar::OnRecalcLayout() {}
void CQTKToolBar::DoPropExchange(CQTKPropExchange*) {}
CRect CQTKToolBar::GetBorders() { return CRect(0, 0, 0, 0); }
int CQTKToolBar::OnHookKeyDown(UINT nChar, LPARAM lParam) { return CQTKCommandBar::OnHookKeyDown(nChar, lParam); }
CSize CQTKToolBar::CalcDynamicLayout(int, DWORD) { return CSize(0, 0); }
void CQTKToolBar::Copy(CQTKCommandBar* pSource, BOOL bRecursive) { CQTKCommandBar::Copy(pSource, bRecursive); }
CQTKCommandBar* CQTKToolBar::Clone(BOOL bRecursive) { return CQTKCommandBar::Clone(bRecursive); }
CSize CQTKToolBar::CalcDockingLayout(int, DWORD, int) { return CSize(0, 0); }
void CQTKToolBar::Reset(BOOL) {}
BOOL CQTKToolBar::CreateToolBar(CWnd*, BOOL) { return FALSE; }
void CQTKToolBar::OnBarChanged() {}
BOOL CQTKToolBar::IsCustomized() const { return FALSE; }
void CQTKToolBar::MergeToolBar(CQTKCommandBar*, BOOL) {}
BOOL CQTKToolBar::ShouldSerializeBar() { return TRUE; }
void CQTKToolBar::OnBarRestored(BOOL) {}
CQTKToolBar::CControlButtonExpand* CQTKToolBar::FindExpandButton() const { return nullptr; }
CQTKToolBar::CControlButtonHide* CQTKToolBar::FindHideButton() const { return nullptr; }
CQTKToolBar::CControlButtonExpand* CQTKToolBar::EnsureExpandButton() { return nullptr; }
CQTKToolBar::CControlButtonHide* CQTKToolBar::EnsureHideButton() { return nullptr; }
void CQTKToolBar::RecalcSiteLayout() {}
CControlButtonCustomize::CControlButtonCustomize() {}
void CControlButtonCustomize::Execute() {}
CQTKControl* CControlButtonCustomize::Clone(BOOL bRecursive) { return CQTKControlButton::Clone(bRecursive); }
