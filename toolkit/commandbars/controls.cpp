#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/controls_measure.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/held_controls.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_check_box.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_custom.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/control_label.h"
#include "toolkit/commandbars/control_lists.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/controls_layout.h"
#include "toolkit/commandbars/keyboard_tip_list.h"
#include "toolkit/commandbars/popup_walk.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// Menu items whose id stands for a placeholder list rather than a command.
const UINT kMenuIdSkipped = 0xFF00;
const int kMenuTextLimit = 1024;
// Id of the add-or-remove entry of a chevron popup: its bars align rows to 3-px margins.
const int kIdAddOrRemove = 9122;

// Ids that share an action of the manager when it makes them: commands, not the bars' own parts
// (9100..9299) nor the placeholder lists (35000..35003), whose texts come from the resources.
bool IsActionBoundId(int nId)
{
    return nId >= QTK_ACTION_MIN_ID && nId <= QTK_ACTION_MAX_ID && !(nId >= 9100 && nId <= 9299) &&
           !(nId >= 35000 && nId <= 35003);
}

// The list control a type-1 control of the id stands for; null for a plain button. A temporary
// control of the recent-file id is a plain button.
CQTKControl* CreateListControl(int nId, BOOL bTemporary)
{
    switch (nId) {
    case QTK_ID_WINDOW_LIST:
        return new CQTKControlWindowList();
    case QTK_ID_WORKSPACE_ACTIONS:
        return new CQTKControlWorkspaceActions();
    case QTK_ID_TOOLBAR_LIST:
        return new CQTKControlToolbars();
    case QTK_ID_RECENT_FILE_LIST:
        return bTemporary ? nullptr : new CQTKControlRecentFileList();
    default:
        return nullptr;
    }
}

// The class a control of the type and id is made of; null for the types whose classes are not
// built yet.
CQTKControl* CreateControlOfType(int nType, int nId, BOOL bTemporary)
{
    switch (nType) {
    case qtkControlButton:
        if (CQTKControl* list = CreateListControl(nId, bTemporary))
            return list;
        return new CQTKControlButton();
    case qtkControlLabel:
        return new CQTKControlLabel();
    case qtkControlCheckBox:
        return new CQTKControlCheckBox();
    case qtkControlRadioButton:
        return new CQTKControlRadioButton();
    case qtkControlPopup:
    case qtkControlButtonPopup:
    case qtkControlSplitButtonPopup:
        return new CQTKControlPopup();
    case qtkControlComboBox:
        return new CQTKControlComboBox();
    case qtkControlCustom:
        return new CQTKControlCustom();
    case qtkControlEdit:
        return new CQTKControlEdit();
    case qtkControlGallery:
        return new CQTKControlGallery();
    default:
        return nullptr;
    }
}

// Where the control sits in the collection, or -1.
int IndexIn(const CQTKControls* pControls, const CQTKControl* pControl)
{
    for (int i = 0; i < pControls->GetCount(); ++i)
        if (pControls->ControlAt(i) == pControl)
            return i;
    return -1;
}

bool IsPopupType(int nType)
{
    return nType >= qtkControlPopup && nType <= qtkControlSplitButtonPopup;
}

// The window asked about new controls: the manager's site window, else the bar's owner.
HWND CreationOwner(const CQTKControls* pControls)
{
    CWnd* owner = QTKManagerSiteWindow(pControls->GetCommandBars());
    if (!owner && pControls->GetParentBar())
        owner = pControls->GetParentBar()->ResolveOwnerWindow();
    return owner ? owner->GetSafeHwnd() : nullptr;
}

// The popup bar of a new popup control: the one the owner supplies when asked (it may also
// change the caption), else a new popup bar of the manager. The caller gets the reference.
CQTKCommandBar* ObtainPopupBar(const CQTKControls* pControls, UINT nId, CString& caption)
{
    if (HWND owner = CreationOwner(pControls)) {
        QTK_POPUP_BAR_REQUEST request = {};
        request.nConstant = 1;
        request.nId = nId;
        request.strCaption = caption;
        if (::SendMessageW(owner, QTK_WM_POPUP_BAR_REQUEST, 0, (LPARAM)&request) && request.pBar) {
            caption = request.strCaption;
            return request.pBar;
        }
    }
    return CQTKPopupBar::CreatePopupBar(pControls->GetCommandBars());
}

// Gives the popup control its bar; the control takes its own reference.
void AttachPopupBar(CQTKControl* pControl, CQTKCommandBar* pBar)
{
    if (!pBar)
        return;
    if (CQTKControlPopup* popup = DYNAMIC_DOWNCAST(CQTKControlPopup, pControl))
        popup->SetCommandBar(pBar);
    pBar->InternalRelease();
}

// A submenu item's popup bar: obtained as `Add` obtains one (the owner is asked with the caption
// without ampersands), titled with that caption and filled from the submenu, or, without one,
// from the first submenu of the menu resource of the id.
void FillMenuPopup(const CQTKControls* pControls, CQTKControl* pControl, UINT nId, const CString& text, HMENU hSubMenu)
{
    CString title = text;
    title.Replace(L"&", L"");
    CQTKCommandBar* popupBar = ObtainPopupBar(pControls, nId, title);
    if (!popupBar)
        return;
    popupBar->Title = title;
    if (hSubMenu) {
        popupBar->LoadMenu(CMenu::FromHandle(hSubMenu), TRUE);
    } else if (nId != 0) {
        CMenu menu;
        if (ResourceManagerInstance()->LoadMenu(&menu, nId))
            if (HMENU first = ::GetSubMenu(menu.m_hMenu, 0))
                popupBar->LoadMenu(CMenu::FromHandle(first), TRUE);
    }
    AttachPopupBar(pControl, popupBar);
    pControl->RedrawInParent();
}

// The class a menu item of the type makes. The list ids of menus differ from those of `Add`
// (recent files by its menu id, OLE verbs by their placeholder text), and a menu never makes a
// custom control, whose window a menu cannot name.
CQTKControl* CreateMenuControlOfType(int nType, int nId, const CString& text)
{
    if (nType == qtkControlButton) {
        switch (nId) {
        case QTK_ID_WINDOW_LIST:
            return new CQTKControlWindowList();
        case QTK_ID_WORKSPACE_ACTIONS:
            return new CQTKControlWorkspaceActions();
        case QTK_ID_FILE_MRU_FIRST:
            return new CQTKControlRecentFileList();
        case QTK_ID_TOOLBAR_LIST:
            return new CQTKControlToolbars();
        case QTK_ID_OLE_VERB_FIRST:
            if (text == QTK_OLE_VERBS_PLACEHOLDER)
                return new CQTKControlOleItems();
            break;
        default:
            break;
        }
        return new CQTKControlButton();
    }
    if (nType == qtkControlCustom)
        return nullptr;
    return CreateControlOfType(nType, nId, FALSE);
}

int ClampedIndex(int nBefore, int count)
{
    return (nBefore < 0 || nBefore >= count) ? count : nBefore;
}

// Mostly where its index says; a control listed in a second collection (a quick-access list beside
// its bar) keeps the index of the other.
BOOL IsListed(const CQTKControls* pControls, const CQTKControl* pControl)
{
    if (pControls->ControlAt(pControl->GetIndex()) == pControl)
        return TRUE;
    for (int i = 0; i < pControls->GetCount(); ++i)
        if (pControls->ControlAt(i) == pControl)
            return TRUE;
    return FALSE;
}
} // namespace

IMPLEMENT_DYNCREATE(CQTKControls, CQTKCmdTarget)
IMPLEMENT_DYNCREATE(CQTKOriginalControls, CQTKControls)

CQTKControls::CQTKControls()
{
    EnableAutomation();
}

CQTKControls::~CQTKControls()
{
    RemoveAllControls();
    SetOriginalControls(nullptr);
}

CQTKOriginalControls::CQTKOriginalControls()
{
    IsOriginal = TRUE;
}

// --- binding ---------------------------------------------------------------------------------

void CQTKControls::SetParentBar(CQTKCommandBar* pBar)
{
    ParentBar = pBar;
    if (GetCount() > 0)
        RefreshIndexes();
}

void CQTKControls::SetCommandBars(CQTKCommandBars* pCommandBars)
{
    CommandBars = pCommandBars;
}

CQTKCommandBars* CQTKControls::GetCommandBars() const
{
    if (ParentBar)
        if (CQTKCommandBars* manager = ParentBar->FindCommandBars())
            return manager;
    return CommandBars;
}

void CQTKControls::SetOriginalControls(CQTKOriginalControls* pControls)
{
    if (pControls == OriginalControls)
        return;
    if (pControls)
        pControls->InternalAddRef();
    if (OriginalControls)
        OriginalControls->InternalRelease();
    OriginalControls = pControls;
}

void CQTKControls::RefreshIndexes()
{
    for (int i = 0; i < GetCount(); ++i) {
        CQTKControl* control = m_arrControls[i];
        control->Index = i;
        control->Controls = this;
        control->SetParent(ParentBar);
    }
    if (ParentBar)
        ParentBar->OnControlsChanged();
}

// --- notifications ---------------------------------------------------------------------------

void CQTKControls::OnControlAdded(CQTKControl*)
{
    RefreshIndexes();
}

void CQTKControls::OnControlRemoved(CQTKControl* pControl)
{
    QTKManagerForgetKeyboardTipsOf(GetCommandBars(), pControl);
    pControl->Controls = nullptr;
    pControl->OnRemoved();
    pControl->SetParent(nullptr);
    RefreshIndexes();
}

BOOL CQTKControls::OnControlRemoving(CQTKControl*)
{
    return FALSE;
}

BOOL CQTKControls::IsFixedControl(CQTKControl*) const
{
    return FALSE;
}

BOOL CQTKControls::ShouldSerializeControl(CQTKControl* pControl)
{
    return !pControl->Temporary;
}

// --- insertion and removal -------------------------------------------------------------------

void CQTKControls::AppendControl(CQTKControl* pControl)
{
    m_arrControls.Add(pControl);
    OnControlAdded(pControl);
}

void CQTKControls::InsertControl(CQTKControl* pControl, int nBefore)
{
    m_arrControls.InsertAt(ClampedIndex(nBefore, GetCount()), pControl);
    OnControlAdded(pControl);
}

CQTKControl* CQTKControls::InsertWithId(CQTKControl* pControl, int nId, LPCWSTR lpszParameter, int nBefore,
                                        BOOL bTemporary)
{
    if (!pControl)
        return nullptr;
    pControl->Parameter = lpszParameter ? lpszParameter : L"";
    pControl->Temporary = bTemporary;
    if (!pControl->GetAction()) {
        CQTKCommandBars* manager = GetCommandBars();
        if (CQTKControlAction* shared = QTKManagerFindAction(manager, nId))
            pControl->SetAction(shared);
        else if (QTKManagerActionsEnabled(manager) && IsActionBoundId(nId))
            pControl->SetAction(QTKManagerEnsureAction(manager, nId));
        else
            pControl->AssignCommandId(nId);
    }
    InsertControl(pControl, nBefore);
    return pControl;
}

CQTKControl* CQTKControls::Add(int nType, int nId, LPCWSTR lpszParameter, int nBefore, BOOL bTemporary)
{
    if (nType < qtkControlButton || nType > qtkControlRadioButton)
        return nullptr;
    CQTKControl* control = CreateControlOfType(nType, nId, bTemporary);
    if (!control)
        return nullptr;
    // The owner is asked for the popup bar and may let this collection go meanwhile: a collection
    // whose only reference left is this call's takes no control (it could only be handed back
    // already gone). One its bar let go that something else keeps (a per-document menu map) still
    // takes it.
    CQTKTargetReference keep(this);
    if (IsPopupType(nType)) {
        // A positive id names a menu resource: its first item gives the caption and its
        // submenu the content.
        CMenu menu;
        CString caption;
        HMENU subMenu = nullptr;
        if (nId > 0 && ResourceManagerInstance()->LoadMenu(&menu, (UINT)nId)) {
            wchar_t text[kMenuTextLimit + 1] = {};
            ::GetMenuStringW(menu.m_hMenu, 0, text, kMenuTextLimit, MF_BYPOSITION);
            caption = text;
            subMenu = ::GetSubMenu(menu.m_hMenu, 0);
        }
        CQTKCommandBar* popupBar = ObtainPopupBar(this, (UINT)nId, caption);
        control->AssignCaption(caption);
        if (popupBar && subMenu) {
            CMenu* content = CMenu::FromHandle(subMenu);
            popupBar->LoadMenu(content, TRUE);
        }
        AttachPopupBar(control, popupBar);
        if (GetRefCount() <= 1) {
            control->InternalRelease();
            return nullptr;
        }
    }
    control->Type = nType;
    return InsertWithId(control, nId, lpszParameter, nBefore, bTemporary);
}

CQTKControl* CQTKControls::InsertCopy(CQTKControl* pSource, int nBefore, BOOL bRecursive)
{
    if (!pSource)
        return nullptr;
    QTKPopupWalk walk(qtkWalkCopy);
    CQTKControl* control = static_cast<CQTKControl*>(pSource->GetRuntimeClass()->CreateObject());
    if (!control)
        return nullptr;
    InsertControl(control, nBefore);
    // A control's copy may call out (an application's class overrides it), and the answer may take
    // the source out of its own collection: the source stays whole while it is read.
    CQTKTargetReference keepSource(pSource);
    control->Copy(pSource, bRecursive);
    return control;
}

CQTKControl* CQTKControls::ChangeControlType(int nIndex, int nType)
{
    CQTKControl* old = ControlAt(nIndex);
    if (!old)
        return nullptr;
    const bool popupKinds = [](int t) { return t >= qtkControlPopup && t <= qtkControlSplitButtonPopup; }(old->Type);
    if (popupKinds && nType >= qtkControlPopup && nType <= qtkControlSplitButtonPopup) {
        old->Type = nType;
        return old;
    }
    CQTKControl* control = Add(nType, 0, L"", nIndex + 1, FALSE);
    if (!control)
        return nullptr;
    control->Copy(old, FALSE);
    control->Type = nType;
    Remove(old);
    return control;
}

void CQTKControls::Remove(CQTKControl* pControl)
{
    int index = IndexIn(this, pControl);
    if (index < 0 || OnControlRemoving(pControl))
        return;
    // The selection that goes and a focused control that leaves tell their owners, which may
    // change this collection, or let it go, meanwhile: the control is looked up again afterwards.
    CQTKTargetReference keep(this);
    CQTKTargetReference holdControl(pControl);
    if (ParentBar && ParentBar->SelectedIndex == index) {
        ParentBar->ClearSelection();
        index = IndexIn(this, pControl);
        if (index < 0)
            return;
    }
    m_arrControls.RemoveAt(index);
    OnControlRemoved(pControl);
    pControl->SetParent(nullptr);
    pControl->InternalRelease();
}

void CQTKControls::RemoveAllControls()
{
    // A control that leaves while focused tells its owner, which may change this collection or
    // let it go: every leaving control is out of the collection before the first hears of it.
    CQTKTargetReference keep(this);
    CArray<CQTKControl*, CQTKControl*> leaving;
    for (int i = GetCount() - 1; i >= 0; --i) {
        CQTKControl* control = m_arrControls[i];
        if (OnControlRemoving(control) || IsFixedControl(control))
            continue;
        m_arrControls.RemoveAt(i);
        leaving.Add(control);
    }
    for (INT_PTR i = 0; i < leaving.GetSize(); ++i) {
        CQTKControl* control = leaving[i];
        OnControlRemoved(control);
        control->SetParent(nullptr);
        control->InternalRelease();
    }
}

void CQTKControls::Copy(CQTKControls* pSource, BOOL bRecursive)
{
    if (!pSource || pSource == this)
        return;
    // One walk for the controls and the originals: popups that share a bar share its copy.
    QTKPopupWalk walk(qtkWalkCopy);
    RemoveAllControls();
    // A control's copy may call out (an application's class overrides it), and the answer may
    // take controls out of the source or let it go: the copy goes over the source's controls held
    // as they were, and passes over those that left it before their turn.
    CQTKTargetReference keepSource(pSource);
    const CQTKHeldControls sources(pSource);
    for (INT_PTR i = 0; i < sources.GetSize(); ++i) {
        CQTKControl* source = sources[i];
        if (source->Temporary || !IsListed(pSource, source))
            continue;
        CQTKControl* control = static_cast<CQTKControl*>(source->GetRuntimeClass()->CreateObject());
        if (!control)
            continue;
        AppendControl(control);
        control->Copy(source, bRecursive);
    }
    if (pSource->OriginalControls) {
        CQTKOriginalControls* copy =
            static_cast<CQTKOriginalControls*>(pSource->OriginalControls->Duplicate(bRecursive));
        SetOriginalControls(copy);
        if (copy)
            copy->InternalRelease();
    } else {
        SetOriginalControls(nullptr);
    }
}

CQTKControls* CQTKControls::Duplicate(BOOL bRecursive) const
{
    CQTKControls* copy = static_cast<CQTKControls*>(GetRuntimeClass()->CreateObject());
    if (!copy)
        return nullptr;
    QTKPopupWalk walk(qtkWalkCopy);
    copy->CommandBars = CommandBars;
    // As in Copy: the controls held as they were, those that left passed over.
    CQTKTargetReference keep(const_cast<CQTKControls*>(this));
    const CQTKHeldControls sources(this);
    for (INT_PTR i = 0; i < sources.GetSize(); ++i) {
        CQTKControl* source = sources[i];
        if (!source->Temporary && IsListed(this, source))
            copy->InsertCopy(source, -1, bRecursive);
    }
    if (OriginalControls) {
        CQTKOriginalControls* saved = static_cast<CQTKOriginalControls*>(OriginalControls->Duplicate(bRecursive));
        copy->SetOriginalControls(saved);
        if (saved)
            saved->InternalRelease();
    }
    return copy;
}

void CQTKControls::CreateOriginalControls()
{
    CQTKOriginalControls* saved = new CQTKOriginalControls();
    saved->CommandBars = GetCommandBars();
    QTKPopupWalk walk(qtkWalkCopy);
    for (int i = 0; i < GetCount(); ++i)
        if (!m_arrControls[i]->Temporary)
            saved->InsertCopy(m_arrControls[i], -1, TRUE);
    SetOriginalControls(saved);
    saved->InternalRelease();
}

// --- queries ---------------------------------------------------------------------------------

CQTKControl* CQTKControls::ControlAt(int nIndex) const
{
    return (nIndex >= 0 && nIndex < GetCount()) ? m_arrControls[nIndex] : nullptr;
}

CQTKControl* CQTKControls::FindById(int nId) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (nId == -1 || m_arrControls[i]->Id == nId)
            return m_arrControls[i];
    return nullptr;
}

CQTKControl* CQTKControls::FindControl(int nType, int nId, BOOL bVisibleOnly, BOOL bRecursive) const
{
    auto matches = [&](const CQTKControl* control) {
        return (nType == 0 || control->Type == nType) && (nId == -1 || control->Id == nId) &&
               (!bVisibleOnly || control->IsVisible());
    };
    // Popup bars may be shared and may reach each other: each collection is searched once, in the
    // order the recursion would take (a control before the popup it opens, the popup before the
    // control after it), from a work list of positions rather than by recursion.
    struct Position
    {
        const CQTKControls* controls;
        int next;
    };
    std::vector<Position> pending = {{this, 0}};
    std::unordered_set<const CQTKControls*> seen = {this};
    while (!pending.empty()) {
        const CQTKControls* controls = pending.back().controls;
        const int index = pending.back().next++;
        if (index >= controls->GetCount()) {
            pending.pop_back();
            continue;
        }
        CQTKControl* control = controls->m_arrControls[index];
        if (matches(control))
            return control;
        if (!bRecursive)
            continue;
        CQTKCommandBar* popup = control->GetCommandBar();
        CQTKControls* inner = popup ? popup->GetControls() : nullptr;
        if (inner && seen.insert(inner).second)
            pending.push_back({inner, 0});
    }
    return nullptr;
}

CQTKControl* CQTKControls::VisibleControlAt(int nIndex, BOOL bStrict) const
{
    int n = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CQTKControl* control = m_arrControls[i];
        if (!control->IsVisible(bStrict ? 0 : qtkHideWrap))
            continue;
        if (n++ == nIndex)
            return control;
    }
    return nullptr;
}

int CQTKControls::CountVisible(BOOL bStrict) const
{
    int n = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrControls[i]->IsVisible(bStrict ? 0 : qtkHideWrap))
            ++n;
    return n;
}

CQTKControl* CQTKControls::ControlFromPoint(int x, int y) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CQTKControl* control = m_arrControls[i];
        if (control->IsVisible() && control->GetRect().PtInRect(CPoint(x, y)))
            return control;
    }
    return nullptr;
}

int CQTKControls::FindNextVisibleIndex(int nStart, int nDirection, BOOL bSkipNoFocus, BOOL bSkipTemporary,
                                       BOOL bKeyboardMask) const
{
    const int count = GetCount();
    if (count == 0 || (nDirection != 1 && nDirection != -1))
        return -1;
    const DWORD mask = bKeyboardMask ? qtkHidePopup : (qtkHidePopup | qtkHideExpand);
    auto acceptable = [&](int i) {
        CQTKControl* control = m_arrControls[i];
        return control->IsVisible(mask) && !(bSkipNoFocus && (control->Flags & qtkFlagNoFocus)) &&
               !(bSkipTemporary && control->Temporary);
    };
    int index = nStart;
    if (nStart == -1 && nDirection == -1)
        index = count;
    bool wrapped = false;
    for (int steps = 0; steps <= count; ++steps) {
        index += nDirection;
        if (index >= count || index < 0) {
            // A search that started before the first (or after the last) control has seen them all.
            if (nStart == -1 || wrapped)
                return -1;
            wrapped = true;
            index = nDirection > 0 ? 0 : count - 1;
        }
        if (index == nStart)
            return -1;
        if (acceptable(index))
            return index;
    }
    return -1;
}

BOOL CQTKControls::IsEqual(CQTKControls* pOther) const
{
    if (!pOther)
        return FALSE;
    // One walk for all the controls: popups that share bars compare those bars once.
    QTKPopupWalk walk(qtkWalkCompare);
    int j = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CQTKControl* control = m_arrControls[i];
        if (control->Temporary)
            continue;
        while (j < pOther->GetCount() && pOther->m_arrControls[j]->Temporary)
            ++j;
        if (j >= pOther->GetCount() || !control->IsEqual(pOther->m_arrControls[j]))
            return FALSE;
        ++j;
    }
    while (j < pOther->GetCount() && pOther->m_arrControls[j]->Temporary)
        ++j;
    return j == pOther->GetCount();
}

BOOL CQTKControls::IsCustomized() const
{
    if (!OriginalControls)
        return TRUE;
    return !OriginalControls->IsEqual(const_cast<CQTKControls*>(this));
}

// --- menu import -----------------------------------------------------------------------------

BOOL CQTKControls::LoadMenu(CMenu* pMenu)
{
    if (!pMenu || !::IsMenu(pMenu->m_hMenu))
        return FALSE;
    // The owner hears of each control made, and may change or let go of this collection.
    CQTKTargetReference keep(this);
    BOOL pendingGroup = FALSE;
    const int count = pMenu->GetMenuItemCount();
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID;
        if (!::GetMenuItemInfoW(pMenu->m_hMenu, position, TRUE, &info))
            continue;
        const BOOL isPopup = ::GetSubMenu(pMenu->m_hMenu, position) != nullptr;
        if ((info.fType & MFT_SEPARATOR) || (info.wID == 0 && !isPopup)) {
            // A separator before the first control separates nothing.
            pendingGroup = GetCount() > 0;
            continue;
        }
        CQTKControl* control = AddMenuItem(pMenu, position);
        if (!control)
            continue;
        if (info.fType & (MFT_MENUBREAK | MFT_MENUBARBREAK)) {
            control->Flags |= qtkFlagWrapRow;
            control->SetBeginGroup((info.fType & MFT_MENUBARBREAK) != 0);
        }
        if (pendingGroup) {
            control->SetBeginGroup(TRUE);
            pendingGroup = FALSE;
        }
        if (!control->GetAction()) {
            if (info.fState & MFS_CHECKED)
                control->SetChecked(TRUE);
            if (info.fState & (MFS_GRAYED | MFS_DISABLED))
                control->SetEnabled(FALSE);
        }
    }
    return TRUE;
}

CQTKControl* CQTKControls::AddMenuItem(CMenu* pMenu, int nPosition)
{
    if (!pMenu)
        return nullptr;
    HMENU menu = pMenu->m_hMenu;
    HMENU subMenu = ::GetSubMenu(menu, nPosition);
    UINT id = ::GetMenuItemID(menu, nPosition);
    if (subMenu)
        id = 0;
    const BOOL isDefault = (int)::GetMenuDefaultItem(menu, TRUE, GMDI_USEDISABLED) == nPosition;
    if (id == kMenuIdSkipped)
        return nullptr;

    wchar_t buffer[kMenuTextLimit + 1] = {};
    ::GetMenuStringW(menu, nPosition, buffer, kMenuTextLimit, MF_BYPOSITION);
    CString text(buffer);
    if (subMenu) {
        // "Caption\t123": a submenu that carries the id of its command after a tab.
        const int tab = text.Find(L'\t');
        if (tab > 0) {
            const int parsed = _wtoi(text.Mid(tab + 1));
            if (parsed != 0) {
                id = (UINT)parsed;
                text = text.Left(tab);
            }
        }
    }

    QTK_CONTROL_CREATION record = {};
    record.nId = id;
    record.nConstant = 1;
    record.nIndex = -1;
    record.pBar = ParentBar;
    if (ParentBar)
        record.strTitle = ParentBar->Title;
    record.nType = subMenu ? qtkControlPopup : qtkControlButton;
    record.nStyle = 0;
    record.pMenu = pMenu;
    record.nPosition = nPosition;
    record.strCaption = text;

    CWnd* owner = QTKManagerSiteWindow(GetCommandBars());
    if (!owner && ParentBar)
        owner = ParentBar->ResolveOwnerWindow();
    HWND ownerWnd = owner ? owner->m_hWnd : nullptr;

    // The owner hears of the control before and after it is made, and may let this collection go
    // or take the new control away again.
    CQTKTargetReference keep(this);
    CQTKControl* control = nullptr;
    BOOL supplied = FALSE;
    if (ownerWnd && ::SendMessageW(ownerWnd, QTK_WM_CONTROL_CREATING, 0, (LPARAM)&record)) {
        id = record.nId;
        text = record.strCaption;
        if (record.pControl) {
            control = record.pControl;
            supplied = TRUE;
        }
    }
    if (!supplied) {
        control = CreateMenuControlOfType(record.nType, (int)id, text);
        if (!control)
            return nullptr;
        control->Type = record.nType;
        if (record.nStyle != control->Style) {
            control->Style = record.nStyle;
            control->MarkParentForRelayout();
        }
        MENUITEMINFOW data = {};
        data.cbSize = sizeof(data);
        data.fMask = MIIM_DATA;
        if (::GetMenuItemInfoW(menu, nPosition, TRUE, &data))
            control->Tag = (INT_PTR)data.dwItemData;
        if (!control->GetAction()) {
            CQTKCommandBars* manager = GetCommandBars();
            CQTKControlAction* shared = QTKManagerFindAction(manager, (int)id);
            if (!shared && QTKManagerActionsEnabled(manager) && (int)id >= QTK_ACTION_MIN_ID &&
                (int)id <= QTK_ACTION_MAX_ID)
                shared = QTKManagerEnsureAction(manager, (int)id);
            if (shared) {
                if (shared->GetCaption().IsEmpty())
                    shared->AssignCaption(text);
                control->SetAction(shared);
                // The action keeps the caption without its shortcut; the item still shows it.
                const int tab = text.Find(L'\t');
                if (tab >= 0)
                    control->ShortcutTextAuto = text.Mid(tab + 1);
            } else {
                control->AssignCommandId((int)id);
                control->AssignCaption(text);
            }
        }
        if (IsPopupType(record.nType))
            FillMenuPopup(this, control, (UINT)id, text, subMenu);
    }
    if (isDefault)
        control->SetDefaultItem(TRUE);
    AppendControl(control);
    if (ownerWnd) {
        CQTKTargetReference holdControl(control);
        record.pControl = control;
        ::SendMessageW(ownerWnd, QTK_WM_CONTROL_CREATED, 0, (LPARAM)&record);
        // A control the owner took away again is not the caller's to finish.
        if (control->GetControls() != this)
            return nullptr;
    }
    return control;
}

// --- layout ----------------------------------------------------------------------------------

namespace
{
// A control the layout left out is hidden by the wrap bit alone; one it placed loses that bit.
void CommitOverflowHidden(CQTKControl* control, bool hidden)
{
    const DWORD hide = hidden ? (control->GetHideFlags() | qtkHideWrap) : (control->GetHideFlags() & ~qtkHideWrap);
    if (hide != control->GetHideFlags())
        control->SetHideFlags(hide);
}
} // namespace

void QTKMeasureDynamicParts(CQTKControls* pControls, DWORD dwMode, BOOL bLastFirst, const CQTKCommandBar* pOnlyOfBar)
{
    const CQTKHeldControls controls(pControls);
    const INT_PTR count = controls.GetSize();
    for (INT_PTR n = 0; n < count; ++n) {
        CQTKControl* control = controls[bLastFirst ? count - 1 - n : n];
        if (!IsListed(pControls, control))
            continue;
        if (pOnlyOfBar && control->GetParent() != pOnlyOfBar)
            continue;
        control->OnCalcDynamicSize(dwMode);
    }
}

CSize CQTKControls::CalcDynamicSize(CSize& size, CDC* pDC, int nLength, DWORD& dwMode, const CRect& rcMargins,
                                    int nMinimum)
{
    CQTKPaintManager* paintManager = ParentBar ? ParentBar->ResolvePaintManager() : CQTKPaintManager::GlobalInstance();
    const CSize separator = paintManager->DrawCommandBarSeparator(pDC, ParentBar, nullptr, FALSE);
    const CSize spacing = ParentBar ? ParentBar->ControlSpacing : CSize(0, 0);
    if ((dwMode & QTKLayoutUseMRUWidth) && ParentBar)
        nLength = ParentBar->MRUWidth;

    // A control may tell its owner of its new size (a selector resets its grid), and the owner may
    // change this collection or let the bar go meanwhile: both live to the end of the layout.
    CQTKTargetReference keep(this);
    CQTKTargetReference holdBar(ParentBar);
    QTKMeasureDynamicParts(this, dwMode, TRUE);

    // Committing a place moves the window a custom control hosts, and whoever owns that window
    // may answer by taking controls out: the pass works from the controls held as they were
    // measured, and passes over those that left.
    const CQTKHeldControls controls(this);
    std::vector<QTKLayoutItem> items(controls.GetSize());
    CRect alignMargins = rcMargins;
    for (INT_PTR i = 0; i < controls.GetSize(); ++i) {
        CQTKControl* control = controls[i];
        QTKLayoutItem& item = items[i];
        item.rect = control->GetRect();
        item.visible = control->IsVisible(qtkHideWrap);
        item.size = item.visible ? control->MeasureSize(pDC) : CSize(0, 0);
        item.beginGroup = control->GetBeginGroup();
        item.forceWrap = (control->Flags & qtkFlagWrapRow) != 0;
        item.rightAlign = (control->Flags & qtkFlagRightAlign) != 0;
        item.stretch = (control->Flags & qtkFlagControlStretched) != 0;
        if (control->Id == kIdAddOrRemove)
            alignMargins = CRect(DpiScaleHorizontal(3), DpiScaleVertical(3), DpiScaleHorizontal(3),
                                 DpiScaleVertical(3));
    }

    const BOOL groupLayout = ParentBar && (ParentBar->Flags & QTK_BAR_FLAG_GROUP_LAYOUT);
    if (groupLayout) {
        const BOOL vertical = (dwMode & QTKLayoutVertical) != 0;
        const int marginsAlong = vertical ? rcMargins.top + rcMargins.bottom : rcMargins.left + rcMargins.right;
        CSize extent = CalcGroupLayout(pDC, nLength - marginsAlong, dwMode, rcMargins);
        if (dwMode & QTKLayoutHorizontalDock)
            extent.cy = std::max((int)extent.cy, nMinimum - (int)(rcMargins.top + rcMargins.bottom));
        else
            extent.cx = std::max((int)extent.cx, nMinimum - (int)(rcMargins.left + rcMargins.right));
        size = CSize(extent.cx + rcMargins.left + rcMargins.right, extent.cy + rcMargins.top + rcMargins.bottom);
        return size;
    }
    int mode = (int)dwMode;
    const CSize empty(DpiScaleHorizontal(23), DpiScaleVertical(22));
    size = QTKLayoutToolbar(items, separator, spacing, nLength, mode, rcMargins, nMinimum,
                            ParentBar ? ParentBar->MRUWidth : 32767, empty, alignMargins, !groupLayout);
    dwMode = (DWORD)mode;

    if (dwMode & QTKLayoutCommit) {
        for (INT_PTR i = 0; i < controls.GetSize(); ++i) {
            CQTKControl* control = controls[i];
            const QTKLayoutItem& item = items[i];
            if (!item.visible || !IsListed(this, control))
                continue;
            CommitOverflowHidden(control, item.hidden);
            if (!IsListed(this, control))
                continue;
            control->RowRect = item.rowRect;
            if (!item.hidden)
                control->SetRect(item.rect);
            control->Wrap = item.wrap;
        }
    }
    return size;
}

namespace
{
struct GroupMeasureContext
{
    const CQTKHeldControls* controls;
    CDC* pDC;
};

CSize MeasureInStyle(void* context, int index, int style)
{
    GroupMeasureContext* measuring = static_cast<GroupMeasureContext*>(context);
    CQTKControl* control = (*measuring->controls)[index];
    control->Style = style;
    return control->MeasureSize(measuring->pDC);
}
} // namespace

CSize CQTKControls::CalcGroupLayout(CDC* pDC, int nAvailable, DWORD& dwMode, const CRect& rcMargins)
{
    CQTKPaintManager* paintManager = ParentBar->ResolvePaintManager();
    CQTKImageManager* images = ParentBar->ResolveImageManager();
    const CSize large = ParentBar->ResolveLargeIconSize(FALSE);
    const int columnHeight = large.cy + DpiScaleVertical(7) + paintManager->GetSplitDropDownHeight();

    // As in the toolbar layout: the commit moves hosted windows, whose owner may take controls out.
    const CQTKHeldControls controls(this);
    std::vector<QTKGroupLayoutItem> items(controls.GetSize());
    for (INT_PTR i = 0; i < controls.GetSize(); ++i) {
        CQTKControl* control = controls[i];
        QTKGroupLayoutItem& item = items[i];
        item.visible = control->IsVisible(qtkHideWrap);
        item.beginGroup = control->GetBeginGroup();
        item.hasLargeIcon = images && images->HasImage((UINT)control->GetIconId(), large.cx);
        item.style = control->Style;
    }
    GroupMeasureContext context = {&controls, pDC};
    int mode = (int)dwMode;
    const CSize extent = QTKLayoutReducingGroups(items, nAvailable, columnHeight, mode, &MeasureInStyle, &context);
    dwMode = (DWORD)mode;
    if (dwMode & QTKLayoutCommit) {
        const CRect row(rcMargins.left, rcMargins.top, rcMargins.left + extent.cx, rcMargins.top + extent.cy);
        for (INT_PTR i = 0; i < controls.GetSize(); ++i) {
            CQTKControl* control = controls[i];
            const QTKGroupLayoutItem& item = items[i];
            if (!item.visible || !IsListed(this, control))
                continue;
            CommitOverflowHidden(control, item.hidden);
            if (!IsListed(this, control))
                continue;
            control->RowRect = row;
            control->Wrap = FALSE;
            if (!item.hidden) {
                CRect rc = item.rect;
                ::OffsetRect(&rc, rcMargins.left, rcMargins.top);
                control->SetRect(rc);
            }
        }
    }
    return extent;
}

CSize CQTKControls::CalcPopupSize(CSize& size, CDC* pDC, int nMaximumHeight, int nWidth, const CRect& rcBorders)
{
    CQTKPaintManager* paintManager = ParentBar ? ParentBar->ResolvePaintManager() : CQTKPaintManager::GlobalInstance();
    RECT workArea = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    CFont* font = paintManager->GetCommandBarFont(ParentBar);
    HGDIOBJ oldFont = (pDC && font && font->m_hObject) ? ::SelectObject(pDC->m_hDC, font->m_hObject) : nullptr;

    QTKPopupLayoutParams params;
    params.workAreaRight = workArea.right;
    params.separator = paintManager->DrawCommandBarSeparator(pDC, ParentBar, nullptr, FALSE);
    params.maximumHeight = nMaximumHeight;
    params.width = nWidth;
    params.borders = rcBorders;
    params.hasResizeGripper = ParentBar && ParentBar->GetResizeGripperMode() != 0;
    params.minimumContent = CSize(DpiScaleHorizontal(24), DpiScaleVertical(22));
    if (ParentBar)
        ParentBar->Wrapped = FALSE;

    // Showing a control and committing its place show and move the window a custom control hosts,
    // and whoever owns that window may answer by taking controls out: the passes work from the
    // controls held as they were, and a control that left takes no place.
    const CQTKHeldControls controls(this);
    std::vector<QTKLayoutItem> items(controls.GetSize());
    for (INT_PTR i = 0; i < controls.GetSize(); ++i) {
        CQTKControl* control = controls[i];
        if (IsListed(this, control) && (control->GetHideFlags() & qtkHidePopup))
            control->SetHideFlags(control->GetHideFlags() & ~qtkHidePopup);
        QTKLayoutItem& item = items[i];
        if (!IsListed(this, control)) {
            item.visible = FALSE;
            continue;
        }
        item.visible = control->IsVisible();
        item.size = item.visible ? control->MeasureSize(pDC) : CSize(0, 0);
        item.beginGroup = control->GetBeginGroup();
        item.forceWrap = (control->Flags & qtkFlagWrapRow) != 0;
    }
    if (oldFont)
        ::SelectObject(pDC->m_hDC, oldFont);

    BOOL wrapped = FALSE;
    size = QTKLayoutPopup(items, params, wrapped);
    if (ParentBar)
        ParentBar->Wrapped = wrapped;
    for (INT_PTR i = 0; i < controls.GetSize(); ++i) {
        CQTKControl* control = controls[i];
        if (!items[i].visible || !IsListed(this, control))
            continue;
        control->SetRect(items[i].rect);
        if (!IsListed(this, control))
            continue;
        control->RowRect = items[i].rowRect;
        control->Wrap = items[i].wrap;
    }
    return size;
}
