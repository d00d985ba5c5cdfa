// Ribbon tabs and the contextual tab headers.
#include "toolkit/ribbon/ribbon_tab.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/keyboard_tip_list.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_internal.h"

QTK_IMPLEMENT_SERIAL(CQTKRibbonTab, CQTKTabManagerItem, QTK_SERIAL_SCHEMA)

CQTKRibbonTab::CQTKRibbonTab()
    : m_pGroups(nullptr), m_pRibbonBar(nullptr), m_pParent(nullptr), Id(0), ContextColor(0),
      m_pContextHeader(nullptr)
{
    // The groups collection is created with the tab as its owner; the destructor releases its
    // reference rather than deleting it.
    m_pGroups = new CQTKRibbonGroups(this);
}

CQTKRibbonTab::~CQTKRibbonTab()
{
    // A tab destroyed while a header still covers it takes itself off that header, so the header's
    // first and last tab never point at a freed tab.
    if (m_pContextHeader)
        m_pContextHeader->Remove(this);
    // This drops the tab's one reference on the groups, and the pointer is then nulled.
    m_pGroups->InternalRelease();
    m_pGroups = nullptr;
}

BOOL CQTKRibbonTab::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // Id 1 with an event code is the redraw request of the application's automation side.
    if (nID == 1 && nCode == (int)CN_EVENT) {
        // Without a ribbon bar the request is still consumed, but nothing is redrawn.
        if (m_pRibbonBar)
            m_pRibbonBar->Redraw(nullptr, FALSE);
        return TRUE;
    }
    return CQTKTabManagerItem::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CString CQTKRibbonTab::Caption() const
{
    CString strCaption = CQTKTabManagerItem::Caption();
    // Each link may be missing: without a parent bar, command bars or options, the stored caption
    // comes back unchanged.
    CQTKCommandBars* pCommandBars = m_pParent ? m_pParent->FindCommandBars() : nullptr;
    CommandBarsOptions* pOptions = pCommandBars ? pCommandBars->GetCommandBarsOptions() : nullptr;
    if (pOptions && pOptions->UpperCaseMenuCaptions)
        strCaption.MakeUpper();
    return strCaption;
}

void CQTKRibbonTab::SetVisible(BOOL bVisible)
{
    // Setting the current state again does nothing, so the selection is left alone.
    if (IsVisible() == bVisible)
        return;
    CQTKTabManagerItem::SetVisible(bVisible);
    // Only hiding the selected tab of a strip moves the selection; showing a tab, or hiding one
    // that is not selected, stops here.
    if (bVisible || !IsSelected() || !m_pTabManager)
        return;
    // Searching forward from -1 yields the first visible item of the strip; if there is none, the
    // hidden tab stays selected.
    if (CQTKTabManagerItem* pFirst = m_pTabManager->FindNextVisibleItem(-1, +1))
        m_pTabManager->SetSelectedItem(pFirst);
}

void CQTKRibbonTab::OnRemoved()
{
    // The header stays with the ribbon until its next caption layout; it must not keep the tab.
    if (m_pContextHeader)
        m_pContextHeader->Remove(this);
    // Nor may a keyboard tip shown for it: the key that matches it would select a tab that went.
    if (m_pRibbonBar)
        QTKManagerForgetKeyboardTipsOf(m_pRibbonBar->FindCommandBars(), this);
    // The groups are emptied so that a tab out of its strip holds no controls in a bar that no
    // longer shows it.
    m_pGroups->RemoveAll();
}

void CQTKRibbonTab::Copy(CQTKRibbonTab* pSource)
{
    if (pSource == this)
        return;
    m_strCaption = pSource->m_strCaption;
    ContextColor = pSource->ContextColor;
    ContextCaption = pSource->ContextCaption;
    Id = pSource->Id;
    m_bVisible = pSource->m_bVisible;
    m_strToolTip = pSource->m_strToolTip;
    // Selecting the copy tells the owner, who may take this tab (or the source) out of its strip:
    // both stay whole, and a tab that left its strip gets no groups, whose controls would stay in
    // a bar that no longer shows the tab.
    CQTKTargetReference keepTab(this);
    CQTKTargetReference keepSource(pSource);
    // Only a tab already in a strip takes over the source's selection; an unselected source leaves
    // this tab's selection as it is.
    if (m_pTabManager && pSource->IsSelected()) {
        Select();
        // Selecting can leave m_pTabManager null; the copy then stops with captions, context, Id
        // and flags taken but no groups.
        if (!m_pTabManager)
            return;
    }
    m_pGroups->Copy(pSource->m_pGroups);
}

CQTKRibbonGroup* CQTKRibbonTab::FindGroup(int nId) const
{
    // The groups are scanned linearly in order, so with duplicate ids the lowest index wins; a
    // null collection gives null.
    for (int i = 0; m_pGroups && i < m_pGroups->GetCount(); ++i) {
        if (m_pGroups->GetAt(i)->Id == nId)
            return m_pGroups->GetAt(i);
    }
    return nullptr;
}

void CQTKRibbonTab::DoPropExchange(CQTKPropExchange* pPX)
{
    const BOOL bLoading = pPX->IsLoading();
    // The tab is tied to the exchange's owner before any key is read and before Select can be
    // called below.
    if (bLoading)
        QTKRibbonAttachTabToExchangeOwner(this, pPX);

    ExchangeStringProperty(pPX, L"Caption", &m_strCaption, L"");
    ExchangeStringProperty(pPX, L"ToolTip", &m_strToolTip, L"");
    ExchangeIntProperty(pPX, L"ContextColor", &ContextColor, 0);
    ExchangeStringProperty(pPX, L"ContextCaption", &ContextCaption, L"");
    ExchangeIntProperty(pPX, L"Id", &Id, 0);
    ExchangeBoolProperty(pPX, L"Visible", &m_bVisible, TRUE);
    // On save the current selection is written; on load it starts FALSE, so only a stored TRUE
    // selects the tab.
    BOOL bSelected = bLoading ? FALSE : IsSelected();
    ExchangeBoolProperty(pPX, L"Selected", &bSelected, FALSE);
    // Selection comes after Visible and the other keys are read, so the tab is selected with its
    // loaded state.
    if (bLoading && bSelected)
        Select();
    // Schemas below 42 carry no CustomizeCaption key, and loading one leaves the field as it was.
    if (pPX->GetSchema() >= 42)
        ExchangeStringProperty(pPX, L"CustomizeCaption", &CustomizeCaption, L"");

    // The groups are exchanged last, inside their own Groups section, in either direction.
    CQTKPropExchangeSection section(pPX->GetSection(L"Groups"));
    m_pGroups->DoPropExchange(section.Get());
}

CQTKRibbonTabContextHeader::CQTKRibbonTabContextHeader(CQTKRibbonTab* pTab)
    : m_pFirstTab(pTab), m_pLastTab(pTab), m_strCaption(pTab->ContextCaption), m_nColor(pTab->ContextColor),
      m_rcRect(0, 0, 0, 0)
{
    m_arrTabs.Add(pTab);
    pTab->m_pContextHeader = this;
}

CQTKRibbonTabContextHeader::~CQTKRibbonTabContextHeader()
{
    // Only links that still point here are cleared; a tab that has since joined another header
    // keeps that link.
    for (INT_PTR i = 0; i < m_arrTabs.GetSize(); ++i)
        if (m_arrTabs[i]->m_pContextHeader == this)
            m_arrTabs[i]->m_pContextHeader = nullptr;
}

void CQTKRibbonTabContextHeader::Append(CQTKRibbonTab* pTab)
{
    m_arrTabs.Add(pTab);
    // The first tab stays; tabs are expected in strip order, which is the order BuildFromTabs
    // feeds them.
    m_pLastTab = pTab;
    pTab->m_pContextHeader = this;
}

void CQTKRibbonTabContextHeader::Remove(CQTKRibbonTab* pTab)
{
    // Walking backwards lets RemoveAt run without skipping an entry, and it removes every copy of
    // the tab if the tab was added twice.
    for (INT_PTR i = m_arrTabs.GetSize() - 1; i >= 0; --i)
        if (m_arrTabs[i] == pTab)
            m_arrTabs.RemoveAt(i);
    // The link is cleared only if it points here, so a tab's current header is never touched from
    // another one.
    if (pTab->m_pContextHeader == this)
        pTab->m_pContextHeader = nullptr;
    const INT_PTR nCount = m_arrTabs.GetSize();
    // An emptied header gets both ends null but stays in its array until the next rebuild.
    m_pFirstTab = nCount > 0 ? m_arrTabs[0] : nullptr;
    m_pLastTab = nCount > 0 ? m_arrTabs[nCount - 1] : nullptr;
}

CQTKRibbonTabContextHeader* CQTKRibbonTabContextHeaders::HitTest(POINT pt) const
{
    // Headers are tried in the order they were added, which is strip order, so the leftmost header
    // holding the point wins.
    for (INT_PTR i = 0; i < m_arrHeaders.GetSize(); ++i) {
        CQTKRibbonTabContextHeader* pHeader = m_arrHeaders.GetAt(i);
        if (pHeader->m_rcRect.PtInRect(pt))
            return pHeader;
    }
    return nullptr;
}

void CQTKRibbonTabContextHeaders::RemoveAll()
{
    // Deleting each header runs its destructor, which clears the links of the tabs it covered,
    // before the pointers are dropped.
    for (INT_PTR i = 0; i < m_arrHeaders.GetSize(); ++i)
        delete m_arrHeaders.GetAt(i);
    m_arrHeaders.RemoveAll();
}

void CQTKRibbonTabContextHeaders::BuildFromTabs(CQTKTabManager* pTabManager, const CRect& rcCaptionArea)
{
    RemoveAll();
    CQTKRibbonTabContextHeader* pCurrent = nullptr;
    for (int i = 0; i < pTabManager->GetItemCount(); ++i) {
        CQTKRibbonTab* pTab = static_cast<CQTKRibbonTab*>(pTabManager->GetItem(i));
        // Every tab starts with no link; only tabs placed in a run below get one back.
        pTab->m_pContextHeader = nullptr;
        // A hidden tab is skipped without ending the current run.
        if (!pTab->IsVisible())
            continue;
        // A visible tab with colour 0 or an empty context caption ends the run, so the next
        // contextual tab starts a new header.
        if (pTab->ContextColor == 0 || pTab->ContextCaption.IsEmpty()) {
            pCurrent = nullptr;
            continue;
        }
        const CRect rcTab = pTab->GetRect();
        // For example, visible tabs A and C with colour 2 and caption X on either side of a hidden
        // B share one header from A's left to C's right; a visible D with colour 0 after them
        // closes the run.
        if (pCurrent && pCurrent->m_nColor == pTab->ContextColor && pCurrent->m_strCaption == pTab->ContextCaption) {
            pCurrent->Append(pTab);
            pCurrent->m_rcRect.right = rcTab.right;
            continue;
        }
        pCurrent = new CQTKRibbonTabContextHeader(pTab);
        // The vertical extent comes from the caption area, not from the tab; the right edge set
        // here grows as tabs are appended.
        pCurrent->m_rcRect.SetRect(rcTab.left, rcCaptionArea.top + DpiScaleVertical(4), rcTab.right,
                                   rcCaptionArea.bottom);
        Add(pCurrent);
    }
}
