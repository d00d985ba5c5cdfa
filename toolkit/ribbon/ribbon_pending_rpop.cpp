// Operations of the group scrolling and the ribbon popups that are not built yet: each keeps a
// one-line placeholder here so that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_scrollable_bar.h"

// Not built yet.
CQTKRibbonScrollableBar::CControlGroupsScroll::CControlGroupsScroll(BOOL bScrollLeft) : m_bScrollLeft(bScrollLeft) {}
void CQTKRibbonScrollableBar::CControlGroupsScroll::Draw(CDC*) {}
void CQTKRibbonScrollableBar::CControlGroupsScroll::OnClick(BOOL, CPoint) {}
BOOL CQTKRibbonScrollableBar::CControlGroupsScroll::IsCustomizeMovable() const { return FALSE; }
void CQTKRibbonScrollableBar::CControlGroupsScroll::OnLButtonDown(CPoint) {}
CQTKRibbonScrollableBar::CQTKRibbonScrollableBar() : m_nGroupsScrollPos(0), m_pOwnerBar(nullptr), m_pControlScrollGroupsLeft(nullptr), m_pControlScrollGroupsRight(nullptr), m_pHighlightedGroup(nullptr) {}
CQTKRibbonScrollableBar::~CQTKRibbonScrollableBar() {}
void CQTKRibbonScrollableBar::InitScrollButtons(CQTKCommandBar* pBar) { m_pOwnerBar = pBar; }
CQTKRibbonScrollableBar* CQTKRibbonScrollableBar::FromBar(CQTKCommandBar*) { return nullptr; }
void CQTKRibbonScrollableBar::ShowScrollButtons(BOOL, BOOL) {}
void CQTKRibbonScrollableBar::EnsureVisible(CQTKRibbonGroups*, int, int, int, int) {}
void CQTKRibbonScrollableBar::SetHighlightedGroup(CQTKRibbonGroup* pGroup) { m_pHighlightedGroup = pGroup; }
