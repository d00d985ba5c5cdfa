// Operations of the ribbon groups that are not built yet: each keeps a one-line placeholder here so
// that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"

// Not built yet.
CQTKRibbonGroupOption::CQTKRibbonGroupOption() {}
CSize CQTKRibbonGroupOption::MeasureSize(CDC* pDC) { return CQTKControlButton::MeasureSize(pDC); }
void CQTKRibbonGroupOption::Draw(CDC* pDC) { CQTKControlButton::Draw(pDC); }
CQTKRibbonGroupControlPopup::CQTKRibbonGroupControlPopup() : m_pGroup(nullptr) {}
CQTKRibbonGroupControlPopup::CQTKRibbonGroupControlPopup(CQTKRibbonGroup* pGroup) : m_pGroup(pGroup) {}
BOOL CQTKRibbonGroupControlPopup::IsVisible(DWORD dwSkipFlags) const { return CQTKControlPopup::IsVisible(dwSkipFlags); }
CSize CQTKRibbonGroupControlPopup::MeasureSize(CDC* pDC) { return CQTKControlPopup::MeasureSize(pDC); }
void CQTKRibbonGroupControlPopup::Draw(CDC* pDC) { CQTKControlPopup::Draw(pDC); }
BOOL CQTKRibbonGroupControlPopup::SetPopupOpen(BOOL bOpen) { return CQTKControlPopup::SetPopupOpen(bOpen); }
void CQTKRibbonGroupControlPopup::Copy(CQTKControl* pSource, BOOL bRecursive) { CQTKControlPopup::Copy(pSource, bRecursive); }
CQTKControl* CQTKRibbonGroupControlPopup::Clone(BOOL bRecursive) { return CQTKControlPopup::Clone(bRecursive); }
CQTKRibbonBar* CQTKRibbonGroupControlPopup::GetRibbonBar() const { return nullptr; }
CQTKRibbonGroup::CQTKRibbonGroup() {}
CQTKRibbonGroup::~CQTKRibbonGroup() {}
BOOL CQTKRibbonGroup::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) { return CQTKCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo); }
void CQTKRibbonGroup::SetGroupRect(int, int, int, int) {}
void CQTKRibbonGroup::Copy(CQTKRibbonGroup*) {}
void CQTKRibbonGroup::Draw(CDC*, CRect) {}
void CQTKRibbonGroup::DoPropExchange(CQTKPropExchange*) {}
void CQTKRibbonGroup::ArrangeControlsInRow(CDC*) {}
void CQTKRibbonGroup::OnAdded() {}
void CQTKRibbonGroup::OnRemoved() {}
int CQTKRibbonGroup::GetCaptionWidth(CDC*) { return 0; }
void CQTKRibbonGroup::BeginLayout(CDC*) {}
void CQTKRibbonGroup::EndLayout() {}
int CQTKRibbonGroup::CalcWidth(CDC*) { return 0; }
BOOL CQTKRibbonGroup::ReduceSize(int, int) { return FALSE; }
BOOL CQTKRibbonGroup::ExpandGallery(int) { return FALSE; }
void CQTKRibbonGroup::PlaceGroup(int, int, int) {}
CQTKControl* CQTKRibbonGroup::InsertCopyAt(CQTKControl*, int, BOOL) { return nullptr; }
void CQTKRibbonGroup::Remove(CQTKControl*) {}
void CQTKRibbonGroup::RemoveAll() {}
int CQTKRibbonGroup::IndexOf(CQTKControl*) const { return -1; }
CRect CQTKRibbonGroup::GetCaptionRect() const { return CRect(0, 0, 0, 0); }
CQTKRibbonTab* CQTKRibbonGroup::GetTab() const { return nullptr; }
BOOL CQTKRibbonGroup::IsVisible() const { return FALSE; }
BOOL CQTKRibbonGroup::IsOptionButtonVisible() const { return FALSE; }
BOOL CQTKRibbonGroup::IsHighlighted() const { return FALSE; }
void CQTKRibbonGroup::AlignLabels() {}
CQTKRibbonPaintManager* CQTKRibbonGroup::RibbonPaintManager() const { return nullptr; }
int CQTKRibbonGroup::GroupsHeight() const { return 0; }
BOOL CQTKRibbonGroup::IsShownInParent() const { return FALSE; }
int CQTKRibbonGroup::WrapRows(int, BOOL) { return 0; }
int CQTKRibbonGroup::ArrangeRows() { return 0; }
int CQTKRibbonGroup::CalcGroupedWidth(CDC*) { return 0; }
CQTKRibbonGroups::CQTKRibbonGroups(CQTKRibbonTab* pTab) : m_pTab(pTab), m_nScrollPos(0) {}
CQTKRibbonGroups::~CQTKRibbonGroups() {}
void CQTKRibbonGroups::DoPropExchange(CQTKPropExchange*) {}
void CQTKRibbonGroups::InsertAt(int, CQTKRibbonGroup*) {}
void CQTKRibbonGroups::RemoveAll() {}
void CQTKRibbonGroups::Copy(CQTKRibbonGroups*) {}
CQTKRibbonGroup* CQTKRibbonGroups::HitTest(CPoint) const { return nullptr; }
CQTKRibbonBar* CQTKRibbonGroups::GetRibbonBar() const { return nullptr; }
void CQTKRibbonGroups::Renumber() {}
void CQTKRibbonGroups::Layout(CDC*, int, DWORD, CRect) {}
void CQTKRibbonGroups::DistributeWidths(CDC*, CArray<int, int>&, int) {}
