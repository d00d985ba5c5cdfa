// Operations of the ribbon bar and its control collections that are not built yet: each keeps a
// one-line placeholder here so that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_controls.h"

// Not built yet: the ribbon bar's own operations.
void CQTKRibbonBar::SetRibbonMinimized(BOOL bMinimized) { m_bMinimized = bMinimized; }
int CQTKRibbonBar::GetTabsHeight() { return 0; }
int CQTKRibbonBar::GetGroupsAreaHeight() { return 0; }
int CQTKRibbonBar::GetGroupContentHeight() { return 0; }
int CQTKRibbonBar::CalcGroupsHeight(int nContentHeight) { return nContentHeight; }
int CQTKRibbonBar::GetGroupsHeight() { return 0; }
BOOL CQTKRibbonBar::CanAddToQuickAccess(CQTKControl*) { return FALSE; }
BOOL CQTKRibbonBar::OnTabChanging(CQTKRibbonTab*) { return FALSE; }
void CQTKRibbonBar::OnTabChanged(CQTKRibbonTab*) {}
CQTKRibbonTabPopupToolBar* CQTKRibbonBar::CreateTabPopupToolBar(CQTKRibbonTab*) { return nullptr; }
CQTKPopupBar* CQTKRibbonBar::CreateContextMenu(CQTKControl*) { return nullptr; }
CQTKPopupToolBar* CQTKRibbonBar::CreateMoreQuickAccessPopup() { return nullptr; }

// Not built yet: command-bar overrides.
INT_PTR CQTKRibbonBar::OnToolHitTest(CPoint point, TOOLINFOW* pTI) const { return CQTKMenuBar::OnToolHitTest(point, pTI); }
BOOL CQTKRibbonBar::SetTrackingMode(int nMode, BOOL bSelectFirst, BOOL bKeyboard) { return CQTKMenuBar::SetTrackingMode(nMode, bSelectFirst, bKeyboard); }
void CQTKRibbonBar::CustomizeDrop(CQTKControl* pDataObject, DWORD& dropEffect, CPoint point, CPoint ptDragStart) { CQTKMenuBar::CustomizeDrop(pDataObject, dropEffect, point, ptDragStart); }
void CQTKRibbonBar::DoPropExchange(CQTKPropExchange* pPX) { CQTKMenuBar::DoPropExchange(pPX); }
void CQTKRibbonBar::DrawCommandBar(CDC* pDC, CRect rcClipBox) { CQTKMenuBar::DrawCommandBar(pDC, rcClipBox); }
void CQTKRibbonBar::EnsureVisible(CQTKControl* pControl) { CQTKMenuBar::EnsureVisible(pControl); }
void CQTKRibbonBar::CreateKeyboardTips() { CQTKMenuBar::CreateKeyboardTips(); }
void CQTKRibbonBar::OnKeyboardTip(CQTKKeyboardTip* pTip) { CQTKMenuBar::OnKeyboardTip(pTip); }
BOOL CQTKRibbonBar::NavigateControls(int nCode) { return CQTKMenuBar::NavigateControls(nCode); }
void CQTKRibbonBar::GenerateSaveList(DWORD& nID, CQTKCommandBarList* pList, CommandBarsExchangeParam* pParam) { CQTKMenuBar::GenerateSaveList(nID, pList, pParam); }
void CQTKRibbonBar::RestoreChildBars(CQTKCommandBarList* pList) { CQTKMenuBar::RestoreChildBars(pList); }
int CQTKRibbonBar::FindInsertionPoint(CQTKControl* pDragged, CPoint point, CRect& rcMark, BOOL& bAfter) { return CQTKMenuBar::FindInsertionPoint(pDragged, point, rcMark, bAfter); }
void CQTKRibbonBar::OnPopupRButtonUp(CQTKControl* pControl, CPoint point) { CQTKMenuBar::OnPopupRButtonUp(pControl, point); }
CSize CQTKRibbonBar::CalcDockingLayout(int nLength, DWORD dwMode, int nExtra) { return CQTKMenuBar::CalcDockingLayout(nLength, dwMode, nExtra); }
void CQTKRibbonBar::UpdateMdiButtons() { CQTKMenuBar::UpdateMdiButtons(); }
int CQTKRibbonBar::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) { return CQTKMenuBar::OnHookMessage(hWnd, nMessage, wParam, lParam, lResult); }

// Not built yet: layout, input and key tips.
int CQTKRibbonBar::CaptionHeight() { return 0; }
void CQTKRibbonBar::RepositionControls(int, int) {}
void CQTKRibbonBar::LayoutCaptionButtons() {}
void CQTKRibbonBar::AddCaptionButton(int, BOOL, BOOL, CRect&) {}
void CQTKRibbonBar::LayoutContextHeaders() {}
int CQTKRibbonBar::HitTestCaption(CPoint) const { return 0; }
void CQTKRibbonBar::ShowTabGroups(CQTKRibbonTab*) {}
BOOL CQTKRibbonBar::OnSystemKey(UINT) { return FALSE; }
BOOL CQTKRibbonBar::NavigateSpatially(int) { return FALSE; }
void CQTKRibbonBar::AddGroupTips(CQTKRibbonGroup*) {}
void CQTKRibbonBar::AddControlTip(CQTKControl*) {}
BOOL CQTKRibbonBar::OnMouseWheel(BOOL) { return FALSE; }

// Not built yet: message handlers.
void CQTKRibbonBar::OnLButtonDown(UINT nFlags, CPoint point) { CQTKMenuBar::OnLButtonDown(nFlags, point); }
void CQTKRibbonBar::OnRButtonUp(UINT nFlags, CPoint point) { CQTKMenuBar::OnRButtonUp(nFlags, point); }
void CQTKRibbonBar::OnLButtonDblClk(UINT nFlags, CPoint point) { CQTKMenuBar::OnLButtonDblClk(nFlags, point); }
LRESULT CQTKRibbonBar::OnSysColorChangeMessage(WPARAM, LPARAM) { return Default(); }
void CQTKRibbonBar::OnMouseMove(UINT nFlags, CPoint point) { CQTKMenuBar::OnMouseMove(nFlags, point); }
void CQTKRibbonBar::OnMouseLeave() { CQTKMenuBar::OnMouseLeave(); }
int CQTKRibbonBar::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CQTKMenuBar::OnCreate(lpCreateStruct); }
BOOL CQTKRibbonBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) { return CQTKMenuBar::OnSetCursor(pWnd, nHitTest, message); }
void CQTKRibbonBar::OnShowWindow(BOOL, UINT) { Default(); }
void CQTKRibbonBar::OnRButtonDown(UINT nFlags, CPoint point) { CQTKMenuBar::OnRButtonDown(nFlags, point); }
void CQTKRibbonBar::OnQuickAccessCommand(UINT) {}
LRESULT CQTKRibbonBar::OnControlNotify(WPARAM, LPARAM) { return 0; }
LRESULT CQTKRibbonBar::OnNcHitTestMessage(WPARAM wParam, LPARAM lParam) { return CQTKMenuBar::OnNcHitTestMessage(wParam, lParam); }
BOOL CQTKRibbonBar::OnMouseWheel(UINT, short, CPoint) { return FALSE; }

// Not built yet: group scrolling of the ribbon.
void CQTKRibbonBar::Scroll(int) {}
CRect CQTKRibbonBar::GetGroupsRect() const { return m_rcGroups; }
CQTKRibbonGroup* CQTKRibbonBar::HitTestGroup(CPoint) const { return nullptr; }

// Not built yet: the auxiliary controls.
CQTKRibbonBarControlQuickAccessPopup::CQTKRibbonBarControlQuickAccessPopup() {}
CSize CQTKRibbonBarControlQuickAccessPopup::MeasureSize(CDC*) { return CSize(0, 0); }
void CQTKRibbonBarControlQuickAccessPopup::Draw(CDC*) {}
BOOL CQTKRibbonBarControlQuickAccessPopup::SetPopupOpen(BOOL bOpen) { return CQTKControlPopup::SetPopupOpen(bOpen); }
CQTKControl* CQTKRibbonBarControlQuickAccessPopup::Clone(BOOL bRecursive) { return CQTKControlPopup::Clone(bRecursive); }
CQTKRibbonBarControlCaptionButton::CQTKRibbonBarControlCaptionButton() {}
void CQTKRibbonBarControlCaptionButton::Execute() {}
void CQTKRibbonBarControlCaptionButton::Draw(CDC*) {}
CQTKRibbonBar::CControlQuickAccessMorePopup::CControlQuickAccessMorePopup() {}
void CQTKRibbonBar::CControlQuickAccessMorePopup::Draw(CDC*) {}
BOOL CQTKRibbonBar::CControlQuickAccessMorePopup::SetPopupOpen(BOOL bOpen) { return CQTKControlPopup::SetPopupOpen(bOpen); }
CQTKRibbonBar::CControlQuickAccessCommand::CControlQuickAccessCommand(CQTKRibbonQuickAccessControls* p, CQTKControl* t) : m_pQuickAccessControls(p), m_pTemplate(t), m_pQuickAccessControl(nullptr) {}
void CQTKRibbonBar::CControlQuickAccessCommand::Execute() {}

// Not built yet: the bar as an object, and its collections.
#include "toolkit/base/registrations.h"
QTK_IMPLEMENT_SERIAL(CQTKRibbonBar, CQTKMenuBar, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKRibbonBarControlQuickAccessPopup, CQTKControlPopup, QTK_SERIAL_SCHEMA)
IMPLEMENT_DYNAMIC(CQTKRibbonBarControlCaptionButton, CQTKControlButton)
IMPLEMENT_DYNCREATE(CQTKRibbonControls, CQTKControls)
BEGIN_MESSAGE_MAP(CQTKRibbonBar, CQTKMenuBar)
END_MESSAGE_MAP()
CQTKRibbonBar::CQTKRibbonBar() : m_pQuickAccessControls(nullptr), m_pControlTab(nullptr), m_pQuickAccessCustomize(nullptr), m_pQuickAccessMore(nullptr), m_pSystemButton(nullptr), m_pContextHeaders(nullptr) {}
CQTKRibbonBar::~CQTKRibbonBar() {}
BOOL CQTKRibbonBar::IsRibbonBar() const { return TRUE; }
BOOL CQTKRibbonBar::IsCustomized() const { return TRUE; }
CQTKRibbonTab* CQTKRibbonBar::GetSelectedTab() const { return nullptr; }
CQTKRibbonGroup* CQTKRibbonBar::FindGroup(int) const { return nullptr; }
BOOL CQTKRibbonBar::IsQuickAccessControl(CQTKControl*) const { return FALSE; }
BOOL CQTKRibbonBar::IsBackstageOpen() const { return FALSE; }
BOOL CQTKRibbonBar::IsGroupsVisible() const { return FALSE; }
void CQTKRibbonBar::Copy(CQTKCommandBar* pSource, BOOL bRecursive) { CQTKMenuBar::Copy(pSource, bRecursive); }
CQTKCommandBar* CQTKRibbonBar::Clone(BOOL) { return new CQTKRibbonBar(); }
void CQTKRibbonBar::MergeLoadedBar(CQTKToolBar* pLoaded, void* pMarker, int nMode) { CQTKMenuBar::MergeLoadedBar(pLoaded, pMarker, nMode); }
void CQTKRibbonBar::Reset(BOOL bAsk) { CQTKMenuBar::Reset(bAsk); }
void CQTKRibbonBar::DetachAll() { CQTKMenuBar::DetachAll(); }
void CQTKRibbonBar::SetVisible(BOOL bVisible) { CQTKMenuBar::SetVisible(bVisible); }
CSize CQTKRibbonBar::GetIconSize() { return CQTKMenuBar::GetIconSize(); }
CSize CQTKRibbonBar::GetButtonSize() { return CQTKMenuBar::GetButtonSize(); }
BOOL CQTKRibbonBar::IsKeyboardCuesVisible() const { return CQTKMenuBar::IsKeyboardCuesVisible(); }
int CQTKRibbonBar::GetControlEnabledOverride(CQTKControl*) const { return -1; }
CQTKRibbonControls::CQTKRibbonControls() {}
void CQTKRibbonControls::Copy(CQTKControls* pSource, BOOL bRecursive) { CQTKControls::Copy(pSource, bRecursive); }
BOOL CQTKRibbonControls::ShouldSerializeControl(CQTKControl* pControl) { return CQTKControls::ShouldSerializeControl(pControl); }
void CQTKRibbonControls::OnControlRemoved(CQTKControl* pControl) { CQTKControls::OnControlRemoved(pControl); }
BOOL CQTKRibbonControls::IsFixedControl(CQTKControl*) const { return FALSE; }
BOOL CQTKRibbonControls::ShouldCopy(CQTKControl*) const { return TRUE; }
CQTKRibbonBar* CQTKRibbonControls::GetRibbonBar() const { return nullptr; }
CQTKRibbonQuickAccessControls::CQTKRibbonQuickAccessControls() {}
CQTKRibbonQuickAccessControls::~CQTKRibbonQuickAccessControls() {}
void CQTKRibbonQuickAccessControls::Remove(CQTKControl* pControl) { CQTKControls::Remove(pControl); }
void CQTKRibbonQuickAccessControls::OnControlAdded(CQTKControl* pControl) { CQTKControls::OnControlAdded(pControl); }
void CQTKRibbonQuickAccessControls::OnControlRemoved(CQTKControl* pControl) { CQTKControls::OnControlRemoved(pControl); }
void CQTKRibbonQuickAccessControls::RefreshIndexes() { CQTKControls::RefreshIndexes(); }
CQTKControl* CQTKRibbonQuickAccessControls::FindDuplicate(CQTKControl*) const { return nullptr; }
void CQTKRibbonQuickAccessControls::RemoveAllQuickAccess() {}
CQTKRibbonBar* CQTKRibbonQuickAccessControls::GetRibbonBar() const { return nullptr; }
