// The ribbon's saved state: the keys and sections of its exchange, and its part in the manager's
// save and restore passes. In the archive store values follow one another without keys, so each
// conditional exchange below is decided the same way when reading and when writing.
#include "toolkit/ribbon/ribbon_bar.h"

#include "platform/archive.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/commandbars/command_bar_save_list.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_system_button.h"

namespace
{
// Holds one reference on a control for as long as the loading of the ribbon may still need it.
class HeldControl
{
public:
    explicit HeldControl(CQTKControl* pControl) : m_pControl(pControl)
    {
        if (m_pControl)
            m_pControl->InternalAddRef();
    }
    ~HeldControl()
    {
        if (m_pControl)
            m_pControl->InternalRelease();
    }
    HeldControl(const HeldControl&) = delete;
    HeldControl& operator=(const HeldControl&) = delete;
    CQTKControl* Get() const { return m_pControl; }
    // Hands the reference over to the caller.
    CQTKControl* Take()
    {
        CQTKControl* pControl = m_pControl;
        m_pControl = nullptr;
        return pControl;
    }

private:
    CQTKControl* m_pControl;
};

BOOL IsMemberOf(CQTKControls* pControls, CQTKControl* pControl)
{
    for (int i = 0; i < pControls->GetCount(); ++i)
        if (pControls->ControlAt(i) == pControl)
            return TRUE;
    return FALSE;
}
} // namespace

void CQTKRibbonBar::DoPropExchange(CQTKPropExchange* pPX)
{
    const BOOL bLoading = pPX->IsLoading();
    // A tab read as selected is selected as it loads, which tells the owner: the ribbon stays
    // whole to the end, so that the stream is read in step whatever the answer.
    CQTKTargetReference self(this);
    if (bLoading)
        if (CommandBarsExchangeParam* pParam = ExchangeParamOf(pPX))
            if (pParam->CommandBars)
                CommandBars = pParam->CommandBars;

    const int nSchema = pPX->GetSchema();
    ExchangeBoolProperty(pPX, L"ShowQuickAccessBelow", &m_bShowQuickAccessBelow, FALSE);
    if (nSchema > 18)
        ExchangeBoolProperty(pPX, L"Minimized", &m_bMinimized, FALSE);
    if (nSchema > 23)
        ExchangeBoolProperty(pPX, L"Customizable", &Customizable, FALSE);

    if (IsCustomizable()) {
        // Loading the bar's controls empties the collection, system button included. The
        // button is held until the "SystemButton" section says whether it stays, so that it is
        // either put back or released, whatever the stream holds and wherever it ends.
        HeldControl held(bLoading ? m_pSystemButton : nullptr);
        CQTKMenuBar::DoPropExchange(pPX);
        CQTKPropExchangeSection section(pPX->GetSection(L"SystemButton"));
        if (ExchangeSystemButton(section.Get(), held.Get()))
            held.Take();
        CQTKPropExchangeSection tabs(pPX->GetSection(L"Tabs"));
        m_pControlTab->DoPropExchange(tabs.Get());
    }
    CQTKPropExchangeSection quickAccess(pPX->GetSection(L"QuickAccessControls"));
    m_pQuickAccessControls->DoPropExchange(quickAccess.Get());
}

BOOL CQTKRibbonBar::ExchangeSystemButton(CQTKPropExchange* pPX, CQTKControl* pHeld)
{
    BOOL bPresent = m_pSystemButton != nullptr;
    if (!pPX->IsLoading()) {
        ExchangeBoolProperty(pPX, L"SystemButton", &bPresent, TRUE);
        if (bPresent) {
            CObject* pObject = m_pSystemButton;
            pPX->ExchangeRuntimeClass(&pObject, RUNTIME_CLASS(CQTKControl));
            m_pSystemButton->DoPropExchange(pPX);
        }
        return FALSE;
    }

    ExchangeBoolProperty(pPX, L"SystemButton", &bPresent, TRUE);
    if (!bPresent) {
        // The ribbon keeps the button it had; the held reference goes back to the collection.
        if (pHeld && !IsMemberOf(Controls, pHeld)) {
            Controls->InsertControl(pHeld, 0);
            m_pSystemButton = pHeld;
            return TRUE;
        }
        return FALSE;
    }

    if (m_pSystemButton)
        Controls->Remove(m_pSystemButton);
    m_pSystemButton = nullptr;
    // Any control class is read whole, so that the stream stays in step; only a system button
    // becomes the ribbon's.
    CObject* pObject = nullptr;
    if (!pPX->ExchangeRuntimeClass(&pObject, RUNTIME_CLASS(CQTKControl)) || !pObject)
        AfxThrowArchiveException(CArchiveException::badClass);
    CQTKControl* pButton = static_cast<CQTKControl*>(pObject);
    try {
        pButton->DoPropExchange(pPX);
    } catch (...) {
        pButton->InternalRelease();
        throw;
    }
    if (!pButton->IsKindOf(RUNTIME_CLASS(CQTKRibbonControlSystemButton))) {
        pButton->InternalRelease();
        return FALSE;
    }
    Controls->InsertControl(pButton, 0);
    m_pSystemButton = pButton;
    return FALSE;
}

void CQTKRibbonBar::GenerateSaveList(DWORD& nID, CQTKCommandBarList* pList, CommandBarsExchangeParam* pParam)
{
    if (IsCustomizable()) {
        CQTKMenuBar::GenerateSaveList(nID, pList, pParam);
        return;
    }
    if (!pList || pList->BarListContains(this))
        return;
    pList->Add(this);
    for (int i = 0; i < m_pQuickAccessControls->GetCount(); ++i) {
        CQTKControl* pControl = m_pQuickAccessControls->ControlAt(i);
        if (!pControl->Temporary)
            pControl->GenerateCommandBarList(nID, pList, pParam);
    }
}

void CQTKRibbonBar::RestoreChildBars(CQTKCommandBarList* pList)
{
    if (IsCustomizable()) {
        CQTKMenuBar::RestoreChildBars(pList);
        return;
    }
    for (int i = 0; i < m_pQuickAccessControls->GetCount(); ++i)
        m_pQuickAccessControls->ControlAt(i)->RestoreCommandBar(pList);
}
