// Operations of the group scrolling and the ribbon popups that are not built yet: each keeps a
// one-line placeholder here so that everything links, and goes when it is built.
#include "toolkit/base/registrations.h"
#include "toolkit/ribbon/ribbon_popups.h"

// Not built yet: the ribbon's popup toolbars.
IMPLEMENT_DYNAMIC(CQTKRibbonTabPopupToolBar, CQTKPopupToolBar)
QTK_IMPLEMENT_SERIAL(CQTKRibbonGroupPopupToolBar, CQTKPopupToolBar, QTK_SERIAL_SCHEMA)
IMPLEMENT_DYNAMIC(CQTKRibbonBarMorePopupToolBar, CQTKPopupToolBar)
BEGIN_MESSAGE_MAP(CQTKRibbonTabPopupToolBar, CQTKPopupToolBar)
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CQTKRibbonGroupPopupToolBar, CQTKPopupToolBar)
END_MESSAGE_MAP()
CQTKRibbonTabPopupToolBar::CQTKRibbonTabPopupToolBar(CQTKRibbonTab*) : m_pRibbonTab(nullptr), m_pRibbonBar(nullptr), m_rcGroups(0, 0, 0, 0) {}
CQTKRibbonTabPopupToolBar::~CQTKRibbonTabPopupToolBar() {}
INT_PTR CQTKRibbonTabPopupToolBar::OnToolHitTest(CPoint point, TOOLINFOW* pTI) const { return CQTKPopupToolBar::OnToolHitTest(point, pTI); }
BOOL CQTKRibbonTabPopupToolBar::SetTrackingMode(int nMode, BOOL bSelectFirst, BOOL bKeyboard) { return CQTKPopupToolBar::SetTrackingMode(nMode, bSelectFirst, bKeyboard); }
CSize CQTKRibbonTabPopupToolBar::GetIconSize() { return CQTKPopupToolBar::GetIconSize(); }
CSize CQTKRibbonTabPopupToolBar::GetButtonSize() { return CQTKPopupToolBar::GetButtonSize(); }
BOOL CQTKRibbonTabPopupToolBar::IsKeyboardCuesVisible() const { return CQTKPopupToolBar::IsKeyboardCuesVisible(); }
void CQTKRibbonTabPopupToolBar::DrawCommandBar(CDC* pDC, CRect rcClipBox) { CQTKPopupToolBar::DrawCommandBar(pDC, rcClipBox); }
void CQTKRibbonTabPopupToolBar::EnsureVisible(CQTKControl* pControl) { CQTKPopupToolBar::EnsureVisible(pControl); }
void CQTKRibbonTabPopupToolBar::CreateKeyboardTips() {}
void CQTKRibbonTabPopupToolBar::OnKeyboardTip(CQTKKeyboardTip* pTip) { CQTKPopupToolBar::OnKeyboardTip(pTip); }
CSize CQTKRibbonTabPopupToolBar::CalcLayoutSize(int nLength, DWORD dwMode) { return CQTKPopupToolBar::CalcLayoutSize(nLength, dwMode); }
BOOL CQTKRibbonTabPopupToolBar::NavigateControls(int nCode) { return CQTKPopupToolBar::NavigateControls(nCode); }
CRect CQTKRibbonTabPopupToolBar::CalcPopupRect(int x, int y, int cx, int cy) { return CRect(x, y, x + cx, y + cy); }
void CQTKRibbonTabPopupToolBar::Scroll(int) {}
CRect CQTKRibbonTabPopupToolBar::GetGroupsRect() const { return m_rcGroups; }
CQTKRibbonGroup* CQTKRibbonTabPopupToolBar::HitTestGroup(CPoint) const { return nullptr; }
void CQTKRibbonTabPopupToolBar::OnMouseMove(UINT nFlags, CPoint point) { CQTKPopupToolBar::OnMouseMove(nFlags, point); }
void CQTKRibbonTabPopupToolBar::OnMouseLeave() { CQTKPopupToolBar::OnMouseLeave(); }
CQTKRibbonGroupPopupToolBar::CQTKRibbonGroupPopupToolBar() : m_pRibbonGroup(nullptr), m_pRibbonBar(nullptr), m_pParentGroup(nullptr) {}
CQTKRibbonGroupPopupToolBar::CQTKRibbonGroupPopupToolBar(CQTKRibbonGroup* pGroup) : m_pRibbonGroup(nullptr), m_pRibbonBar(nullptr), m_pParentGroup(pGroup) {}
CQTKRibbonGroupPopupToolBar::~CQTKRibbonGroupPopupToolBar() {}
BOOL CQTKRibbonGroupPopupToolBar::SetTrackingMode(int nMode, BOOL bSelectFirst, BOOL bKeyboard) { return CQTKPopupToolBar::SetTrackingMode(nMode, bSelectFirst, bKeyboard); }
CSize CQTKRibbonGroupPopupToolBar::GetIconSize() { return CQTKPopupToolBar::GetIconSize(); }
CSize CQTKRibbonGroupPopupToolBar::GetButtonSize() { return CQTKPopupToolBar::GetButtonSize(); }
BOOL CQTKRibbonGroupPopupToolBar::IsKeyboardCuesVisible() const { return CQTKPopupToolBar::IsKeyboardCuesVisible(); }
void CQTKRibbonGroupPopupToolBar::DrawCommandBar(CDC* pDC, CRect rcClipBox) { CQTKPopupToolBar::DrawCommandBar(pDC, rcClipBox); }
void CQTKRibbonGroupPopupToolBar::CreateKeyboardTips() {}
CSize CQTKRibbonGroupPopupToolBar::CalcLayoutSize(int nLength, DWORD dwMode) { return CQTKPopupToolBar::CalcLayoutSize(nLength, dwMode); }
BOOL CQTKRibbonGroupPopupToolBar::NavigateControls(int nCode) { return CQTKPopupToolBar::NavigateControls(nCode); }
CQTKCommandBar* CQTKRibbonGroupPopupToolBar::Clone(BOOL) { return new CQTKRibbonGroupPopupToolBar(); }
void CQTKRibbonGroupPopupToolBar::Scroll(int) {}
CRect CQTKRibbonGroupPopupToolBar::GetGroupsRect() const { return CRect(0, 0, 0, 0); }
CQTKRibbonGroup* CQTKRibbonGroupPopupToolBar::HitTestGroup(CPoint) const { return nullptr; }
void CQTKRibbonGroupPopupToolBar::OnMouseMove(UINT nFlags, CPoint point) { CQTKPopupToolBar::OnMouseMove(nFlags, point); }
void CQTKRibbonGroupPopupToolBar::OnMouseLeave() { CQTKPopupToolBar::OnMouseLeave(); }
CQTKRibbonBarMorePopupToolBar::CQTKRibbonBarMorePopupToolBar(CQTKRibbonBar* pRibbonBar) : m_pRibbonBar(pRibbonBar) {}
CSize CQTKRibbonBarMorePopupToolBar::GetIconSize() { return CQTKPopupToolBar::GetIconSize(); }
CSize CQTKRibbonBarMorePopupToolBar::GetButtonSize() { return CQTKPopupToolBar::GetButtonSize(); }
void CQTKRibbonBarMorePopupToolBar::DrawBackground(CDC* pDC) { CQTKPopupToolBar::DrawBackground(pDC); }
