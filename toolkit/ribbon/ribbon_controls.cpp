// The ribbon bar's control collection and its quick-access list.
#include "toolkit/ribbon/ribbon_controls.h"

#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/held_controls.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_group.h"

QTK_IMPLEMENT_SERIAL(CQTKRibbonControls, CQTKControls, QTK_SERIAL_SCHEMA)

// --- the bar's collection --------------------------------------------------------------------

CQTKRibbonControls::CQTKRibbonControls() = default;

CQTKRibbonBar* CQTKRibbonControls::GetRibbonBar() const
{
    return DYNAMIC_DOWNCAST(CQTKRibbonBar, ParentBar);
}

BOOL CQTKRibbonControls::ShouldCopy(CQTKControl* pControl) const
{
    if (pControl->Temporary || pControl->RibbonGroup)
        return FALSE;
    CQTKRibbonBar* pRibbon = GetRibbonBar();
    if (!pRibbon)
        return TRUE;
    if (pControl == pRibbon->GetSystemButton() || pRibbon->IsQuickAccessControl(pControl))
        return FALSE;
    if (pControl == (CQTKControl*)pRibbon->GetControlTab())
        return FALSE;
    return pControl != pRibbon->m_pControlScrollGroupsLeft && pControl != pRibbon->m_pControlScrollGroupsRight;
}

BOOL CQTKRibbonControls::ShouldSerializeControl(CQTKControl* pControl)
{
    // The ribbon stores its groups', quick-access and own controls in their own sections.
    return ShouldCopy(pControl);
}

BOOL CQTKRibbonControls::IsFixedControl(CQTKControl* pControl) const
{
    if (CQTKRibbonGroup* pGroup = pControl->RibbonGroup)
        if (pControl == (CQTKControl*)pGroup->GetControlGroupPopup() ||
            pControl == (CQTKControl*)pGroup->GetControlGroupOption())
            return TRUE;
    CQTKRibbonBar* pRibbon = GetRibbonBar();
    if (!pRibbon)
        return FALSE;
    return pControl == pRibbon->m_pQuickAccessCustomize || pControl == pRibbon->m_pQuickAccessMore ||
           pControl == (CQTKControl*)pRibbon->GetControlTab() || pControl == pRibbon->m_pControlScrollGroupsLeft ||
           pControl == pRibbon->m_pControlScrollGroupsRight;
}

void CQTKRibbonControls::Copy(CQTKControls* pSource, BOOL bRecursive)
{
    if (!pSource || pSource == this)
        return;
    RemoveAllControls();
    // The source's own ribbon decides what belongs to it. A control's copy may call out (an
    // application's class overrides it) and the answer may take controls out of the source: the
    // copy goes over the source's controls held as they were, and passes over those that left.
    CQTKTargetReference keepSource(pSource);
    CQTKRibbonControls* pRibbonSource = DYNAMIC_DOWNCAST(CQTKRibbonControls, pSource);
    const CQTKHeldControls sources(pSource);
    for (INT_PTR i = 0; i < sources.GetSize(); ++i) {
        CQTKControl* pControl = sources[i];
        if (pControl->GetControls() != pSource)
            continue;
        const BOOL bCopy = pRibbonSource ? pRibbonSource->ShouldCopy(pControl) : !pControl->Temporary;
        if (bCopy)
            InsertCopy(pControl, -1, bRecursive);
    }
}

void CQTKRibbonControls::OnControlRemoved(CQTKControl* pControl)
{
    pControl->Controls = nullptr;
    if (CQTKRibbonGroup* pGroup = pControl->RibbonGroup)
        pGroup->Remove(pControl);
    if (CQTKRibbonBar* pRibbon = GetRibbonBar()) {
        if (pControl == pRibbon->m_pSystemButton)
            pRibbon->m_pSystemButton = nullptr;
        if (pControl->QuickAccess)
            pRibbon->GetQuickAccessControls()->Remove(pControl);
    }
    CQTKControls::OnControlRemoved(pControl);
}

// --- the quick-access list -------------------------------------------------------------------

CQTKRibbonQuickAccessControls::CQTKRibbonQuickAccessControls() = default;

CQTKRibbonQuickAccessControls::~CQTKRibbonQuickAccessControls()
{
    // The base teardown would take the controls' collection links, which name the ribbon's
    // collection: empty the list the ribbon's way first.
    RemoveAllQuickAccess();
    if (m_pPredefinedCommands)
        m_pPredefinedCommands->InternalRelease();
}

CQTKRibbonBar* CQTKRibbonQuickAccessControls::GetRibbonBar() const
{
    return DYNAMIC_DOWNCAST(CQTKRibbonBar, ParentBar);
}

void CQTKRibbonQuickAccessControls::OnControlAdded(CQTKControl* pControl)
{
    int nIndex = -1;
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrControls[i] == pControl)
            nIndex = i;
    pControl->SetParent(ParentBar);
    CQTKRibbonBar* pRibbon = GetRibbonBar();
    if (!pRibbon || nIndex < 0)
        return;
    pControl->QuickAccess = TRUE;
    pControl->InternalAddRef();
    // The system button always keeps index 0 of the bar.
    pRibbon->GetControls()->InsertControl(pControl, pRibbon->GetSystemButton() ? nIndex + 1 : nIndex);
}

void CQTKRibbonQuickAccessControls::Remove(CQTKControl* pControl)
{
    int nIndex = -1;
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrControls[i] == pControl)
            nIndex = i;
    if (nIndex < 0)
        return;
    m_arrControls.RemoveAt(nIndex);
    OnControlRemoved(pControl);
    pControl->InternalRelease();
}

void CQTKRibbonQuickAccessControls::OnControlRemoved(CQTKControl* pControl)
{
    pControl->QuickAccess = FALSE;
    if (CQTKRibbonBar* pRibbon = GetRibbonBar())
        pRibbon->GetControls()->Remove(pControl);
}

void CQTKRibbonQuickAccessControls::RefreshIndexes()
{
    for (int i = 0; i < GetCount(); ++i)
        m_arrControls[i]->SetParent(ParentBar);
}

CQTKControl* CQTKRibbonQuickAccessControls::FindDuplicate(CQTKControl* pControl) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CQTKControl* pListed = m_arrControls[i];
        if (pListed->Id == pControl->Id && pListed->Type == pControl->Type &&
            pListed->GetRuntimeClass() == pControl->GetRuntimeClass() && pListed->IsVisible(QTK_RIBBON_HIDE_NOT_FITTING))
            return pListed;
    }
    return nullptr;
}

void CQTKRibbonQuickAccessControls::RemoveAllQuickAccess()
{
    // Each control that leaves also leaves the ribbon's bar, whose selection notice reaches the
    // owner: the list is empty before the first leaves (the last one first, as one by one).
    CArray<CQTKControl*, CQTKControl*> leaving;
    leaving.Copy(m_arrControls);
    m_arrControls.RemoveAll();
    for (INT_PTR i = leaving.GetSize() - 1; i >= 0; --i) {
        OnControlRemoved(leaving[i]);
        leaving[i]->InternalRelease();
    }
}

CQTKControl* CQTKRibbonQuickAccessControls::AddPredefinedCommand(CQTKControl* pControl)
{
    if (!pControl)
        return nullptr;
    if (!m_pPredefinedCommands)
        m_pPredefinedCommands = new CQTKControls();
    return m_pPredefinedCommands->InsertCopy(pControl, -1, FALSE);
}
