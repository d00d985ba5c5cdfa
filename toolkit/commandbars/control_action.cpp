#include "toolkit/commandbars/control_action.h"

#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control.h"

IMPLEMENT_DYNAMIC(CQTKControlAction, CQTKCmdTarget)

namespace
{
bool IsSharedActionId(int nId)
{
    return nId >= QTK_ACTION_MIN_ID && nId <= QTK_ACTION_MAX_ID;
}
} // namespace

CString QTKPromptField(const CString& prompt, int nField)
{
    int start = 0;
    for (int i = 0; i < nField; ++i) {
        int lf = prompt.Find(L'\n', start);
        if (lf < 0)
            return CString();
        start = lf + 1;
    }
    int end = prompt.Find(L'\n', start);
    return end < 0 ? prompt.Mid(start) : prompt.Mid(start, end - start);
}

CQTKControlAction::CQTKControlAction(ControlActionList* pOwner) : m_pOwner(pOwner) {}

CQTKControlAction::~CQTKControlAction()
{
    // Controls still linked would read the texts and items of a freed action: unlink them first.
    while (GetCount() > 0)
        GetAt(GetCount() - 1)->SetAction(nullptr);
    SetGalleryItems(nullptr);
}

void CQTKControlAction::SetGalleryItems(CCmdTarget* pItems)
{
    if (pItems == m_pGalleryItems)
        return;
    if (pItems)
        pItems->InternalAddRef();
    CCmdTarget* old = m_pGalleryItems;
    m_pGalleryItems = pItems;
    // The linked galleries move to the new items while the old ones are still there to let go of.
    NotifyChanged(qtkActionPropertyGalleryItems);
    if (old)
        old->InternalRelease();
}

int CQTKControlAction::AddControl(CQTKControl* pControl)
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_arrControls[i] == pControl)
            return i;
    }
    int index = (int)m_arrControls.Add(pControl);
    pControl->Enabled = -1;
    pControl->Checked = -1;
    pControl->Id = m_nId;
    pControl->Caption.Empty();
    pControl->TooltipText.Empty();
    pControl->DescriptionText.Empty();
    pControl->Category.Empty();
    pControl->ShortcutText.Empty();
    pControl->KeyboardTip.Empty();
    pControl->CustomShortcutText.Empty();
    return index;
}

void CQTKControlAction::RemoveControl(CQTKControl* pControl)
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_arrControls[i] == pControl) {
            m_arrControls.RemoveAt(i);
            pControl->Enabled = 1;
            pControl->Checked = 0;
            return;
        }
    }
}

BOOL CQTKControlAction::GetEnabled() const
{
    if (m_pOwner && QTKManagerIsCustomizeMode(m_pOwner->GetCommandBars()))
        return TRUE;
    return m_bEnabled;
}

void CQTKControlAction::SetEnabled(BOOL bEnabled)
{
    if (m_bEnabled == bEnabled)
        return;
    NotifyChanging(qtkActionPropertyEnabled);
    m_bEnabled = bEnabled;
    NotifyChanged(qtkActionPropertyEnabled);
}

void CQTKControlAction::SetChecked(BOOL bChecked)
{
    if (m_bChecked == bChecked)
        return;
    NotifyChanging(qtkActionPropertyChecked);
    m_bChecked = bChecked;
    NotifyChanged(qtkActionPropertyChecked);
}

void CQTKControlAction::SetVisible(BOOL bVisible)
{
    if (m_bVisible == bVisible)
        return;
    NotifyChanging(qtkActionPropertyVisible);
    m_bVisible = bVisible;
    NotifyChanged(qtkActionPropertyVisible);
}

void CQTKControlAction::NotifyChanging(int nProperty)
{
    NotifyControls(nProperty, &CQTKControl::OnActionChanging);
}

void CQTKControlAction::NotifyChanged(int nProperty)
{
    NotifyControls(nProperty, &CQTKControl::OnActionChanged);
}

void CQTKControlAction::NotifyControls(int nProperty, void (CQTKControl::*pfnNotice)(int))
{
    // A control's answer (a relayout of its bar, which reaches the site) may link controls to the
    // action or unlink them: the controls linked when the change came hear of it, each held, while
    // they still follow the action.
    CArray<CQTKControl*, CQTKControl*> controls;
    controls.Copy(m_arrControls);
    for (INT_PTR i = 0; i < controls.GetSize(); ++i)
        controls[i]->InternalAddRef();
    for (INT_PTR i = 0; i < controls.GetSize(); ++i)
        if (controls[i]->GetAction() == this)
            (controls[i]->*pfnNotice)(nProperty);
    for (INT_PTR i = 0; i < controls.GetSize(); ++i)
        controls[i]->InternalRelease();
}

void CQTKControlAction::AssignCaption(LPCWSTR lpszCaption)
{
    CString text;
    if (IS_INTRESOURCE(lpszCaption))
        text = ResourceManagerInstance()->LoadString((UINT)(UINT_PTR)lpszCaption);
    else if (lpszCaption)
        text = lpszCaption;
    int tab = text.Find(L'\t');
    if (tab >= 0)
        text = text.Left(tab);
    if (text == m_strCaption)
        return;
    NotifyChanging(qtkActionPropertyCaption);
    m_strCaption = text;
    NotifyChanged(qtkActionPropertyCaption);
    for (int i = 0; i < GetCount(); ++i)
        m_arrControls[i]->MarkParentForRelayout();
}

void CQTKControlAction::SetPrompt(LPCWSTR lpszPrompt)
{
    CString prompt(lpszPrompt ? lpszPrompt : L"");
    if (prompt.IsEmpty())
        return;
    if (prompt.Find(L'\n') >= 0) {
        m_strTooltip = QTKPromptField(prompt, 1);
        m_strDescription = QTKPromptField(prompt, 0);
    } else {
        m_strTooltip = prompt;
        m_strDescription = prompt;
    }
    if (m_strCaption.IsEmpty())
        m_strCaption = QTKPromptField(prompt, 2);
    if (m_strKeyboardTip.IsEmpty())
        m_strKeyboardTip = QTKPromptField(prompt, 3);
}

// ---------------------------------------------------------------------------------------------

ControlActionList::ControlActionList(CQTKCommandBars* pCommandBars) : m_pCommandBars(pCommandBars) {}

ControlActionList::~ControlActionList()
{
    RemoveAll();
}

void ControlActionList::RemoveAll()
{
    // Controls of bars that outlive the list (held by their creator after the manager went) must
    // not keep pointing at its actions. The list is empty before the first control lets go.
    CArray<CQTKControlAction*, CQTKControlAction*> actions;
    actions.Copy(m_arrActions);
    m_arrActions.RemoveAll();
    for (INT_PTR i = 0; i < actions.GetSize(); ++i) {
        CQTKControlAction* action = actions[i];
        while (action->GetCount() > 0)
            action->GetAt(action->GetCount() - 1)->SetAction(nullptr);
        action->m_pOwner = nullptr;
        action->InternalRelease();
    }
}

CQTKControlAction* ControlActionList::FindAction(int nId) const
{
    if (!IsSharedActionId(nId))
        return nullptr;
    // The window holds `count` elements from `first`; for an even window the middle is taken one
    // to the left, so equal ids are found at the first of their run when it is hit.
    INT_PTR first = 0;
    INT_PTR count = m_arrActions.GetSize();
    while (count > 0) {
        if (count == 1)
            return m_arrActions[first]->m_nId == nId ? m_arrActions[first] : nullptr;
        INT_PTR half = count / 2;
        INT_PTR middle = (count & 1) ? half : half - 1;
        CQTKControlAction* candidate = m_arrActions[first + middle];
        if (candidate->m_nId == nId)
            return candidate;
        if (nId < candidate->m_nId) {
            count = middle;
        } else {
            first += middle + 1;
            count -= middle + 1;
        }
    }
    return nullptr;
}

CQTKControlAction* ControlActionList::EnsureAction(int nId)
{
    if (CQTKControlAction* found = FindAction(nId))
        return found;
    return AddAction(nId, new CQTKControlAction(this));
}

CQTKControlAction* ControlActionList::AddAction(int nId, CQTKControlAction* pAction)
{
    pAction->m_nId = nId;
    pAction->m_pOwner = this;
    CString prompt;
    if (nId > 0 && ResourceManagerInstance()->LoadString(&prompt, (UINT)nId))
        pAction->SetPrompt(prompt);
    INT_PTR at = 0;
    while (at < m_arrActions.GetSize() && m_arrActions[at]->m_nId <= nId)
        ++at;
    m_arrActions.InsertAt(at, pAction);
    return pAction;
}
