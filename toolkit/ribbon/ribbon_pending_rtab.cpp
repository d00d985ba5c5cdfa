// Operations of the ribbon tab strip and tabs that are not built yet: each keeps a one-line
// placeholder here so that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/base/registrations.h"

// Not built yet.
BOOL CQTKRibbonTab::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) { return CQTKTabManagerItem::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo); }
CQTKRibbonGroup* CQTKRibbonTab::FindGroup(int) const { return nullptr; }
QTK_IMPLEMENT_SERIAL(CQTKRibbonControlTab, CQTKControlPopup, QTK_SERIAL_SCHEMA)
CQTKRibbonControlTab::CQTKRibbonControlTab() : m_bFocused(FALSE) {}
CQTKRibbonControlTab::~CQTKRibbonControlTab() {}
void CQTKRibbonControlTab::SetEnabled(int) {}
void CQTKRibbonControlTab::SetFocused(BOOL bFocused) { m_bFocused = bFocused; }
BOOL CQTKRibbonControlTab::IsFocused() const { return m_bFocused; }
void CQTKRibbonControlTab::Draw(CDC*) {}
void CQTKRibbonControlTab::DoPropExchange(CQTKPropExchange*) {}
void CQTKRibbonControlTab::OnUnderlineActivate() {}
void CQTKRibbonControlTab::Copy(CQTKControl*, BOOL) {}
void CQTKRibbonControlTab::OnClick(BOOL, CPoint) {}
BOOL CQTKRibbonControlTab::IsFocusable() const { return TRUE; }
BOOL CQTKRibbonControlTab::OnHookKeyDown(UINT, LPARAM) { return FALSE; }
BOOL CQTKRibbonControlTab::SetPopupOpen(BOOL) { return FALSE; }
BOOL CQTKRibbonControlTab::SetSelected(int nSelected) { return CQTKControlPopup::SetSelected(nSelected); }
CQTKControl* CQTKRibbonControlTab::Clone(BOOL) { return new CQTKRibbonControlTab(); }
void CQTKRibbonControlTab::AdjustExcludeRect(CRect&, BOOL) {}
void CQTKRibbonControlTab::Reposition() {}
CString CQTKRibbonControlTab::ItemTooltip(const CQTKTabManagerItem* pItem) const { return CQTKTabManager::ItemTooltip(pItem); }
void CQTKRibbonControlTab::SetSelectedItem(CQTKTabManagerItem* pItem) { CQTKTabManager::SetSelectedItem(pItem); }
CQTKTabPaintManager* CQTKRibbonControlTab::GetPaintManager() const { return nullptr; }
void CQTKRibbonControlTab::RedrawControl(LPCRECT, BOOL) {}
BOOL CQTKRibbonControlTab::DrawIcon(CDC*, CPoint, CQTKTabManagerItem*, BOOL, CSize&) { return FALSE; }
void CQTKRibbonControlTab::SelectItem(CQTKTabManagerItem* pItem) { CQTKTabManager::SelectItem(pItem); }
BOOL CQTKRibbonControlTab::IsMouseLocked() const { return FALSE; }
BOOL CQTKRibbonControlTab::HasFocus() const { return FALSE; }
HRESULT CQTKRibbonControlTab::GetAccessibleChildCount(long* p) { return CQTKControlPopup::GetAccessibleChildCount(p); }
HRESULT CQTKRibbonControlTab::GetAccessibleName(VARIANT v, BSTR* p) { return CQTKControlPopup::GetAccessibleName(v, p); }
HRESULT CQTKRibbonControlTab::GetAccessibleRole(VARIANT v, VARIANT* p) { return CQTKControlPopup::GetAccessibleRole(v, p); }
HRESULT CQTKRibbonControlTab::GetAccessibleState(VARIANT v, VARIANT* p) { return CQTKControlPopup::GetAccessibleState(v, p); }
HRESULT CQTKRibbonControlTab::GetAccessibleDefaultAction(VARIANT v, BSTR* p) { return CQTKControlPopup::GetAccessibleDefaultAction(v, p); }
HRESULT CQTKRibbonControlTab::AccessibleSelect(long f, VARIANT v) { return CQTKControlPopup::AccessibleSelect(f, v); }
HRESULT CQTKRibbonControlTab::AccessibleLocation(long* l, long* t, long* w, long* h, VARIANT v) { return CQTKControlPopup::AccessibleLocation(l, t, w, h, v); }
HRESULT CQTKRibbonControlTab::AccessibleHitTest(long x, long y, VARIANT* p) { return CQTKControlPopup::AccessibleHitTest(x, y, p); }
HRESULT CQTKRibbonControlTab::AccessibleDoDefaultAction(VARIANT v) { return CQTKControlPopup::AccessibleDoDefaultAction(v); }
void CQTKRibbonControlTab::OpenTabPopup(BOOL) {}
BOOL CQTKRibbonControlTab::IsTabPopupTracking() const { return FALSE; }
CQTKRibbonTab* CQTKRibbonControlTab::ItemAt(int nIndex) const { return static_cast<CQTKRibbonTab*>(GetItem(nIndex)); }
CQTKRibbonBar* CQTKRibbonControlTab::GetRibbonBar() const { return nullptr; }
void CQTKRibbonControlTab::ReopenTabPopup(BOOL) {}
void CQTKRibbonControlTab::RaiseTabFocusEvent(int) {}
