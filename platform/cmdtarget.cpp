/*
 * Routes commands and notifications through a chain of message maps and updates the menu items and
 * windows that stand for commands. OnCmdMsg decodes the routing code into a message and an entry
 * code. FindMessageEntry then walks the maps from the most derived class to the base. The matching
 * entry's signature decides how the member handler is cast and called. CCmdUI::DoUpdate uses
 * OnCmdMsg twice: once to run an update handler, and once with handler info, only to learn whether
 * a command handler exists, which then drives Enable.
 */
#include "platform/cmdtarget.h"

#include "platform/winapp.h"
#include "platform/window.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The base map holds only the end marker and names no base map, so every chain walked by
    // FindMessageEntry stops here.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID)
{
    // Maps are searched most derived first, so a derived class's entry hides a base entry for the
    // same message, code and id.
    for (; pMap != nullptr; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr)
    {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e && e->nSig != AfxSig_end; ++e)
        {
            // A registered message number is read through the pointer at lookup time, because it
            // is only known once the message has been registered.
            UINT message = e->pnRegisteredMessage ? *e->pnRegisteredMessage : e->nMessage;
            if (message != nMessage || e->nCode != nCode)
                continue;
            // The id range applies only to commands and notifications. Other messages match on
            // message and code alone, so their entries answer any id.
            if (nMessage == WM_COMMAND || nMessage == WM_NOTIFY)
            {
                // The range is inclusive: an entry with nID 100 and nLastID 110 matches ids 100
                // through 110.
                if (nID < e->nID || nID > e->nLastID)
                    continue;
            }
            return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // A notification routed as a command carries its message in the high word; update requests
    // and events have negative codes whose high word is all ones and stay commands.
    UINT nMsg = WM_COMMAND;
    UINT nEntryCode = (UINT)nCode;
    // Example: MAKELONG(5, WM_NOTIFY) gives nMsg WM_NOTIFY and nEntryCode 5. CN_UPDATE_COMMAND_UI
    // is -1 as an int, so it stays a WM_COMMAND with entry code 0xFFFFFFFF.
    if (nCode >= 0 && HIWORD(nCode) != 0)
    {
        nMsg = HIWORD(nCode);
        nEntryCode = LOWORD(nCode);
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), nMsg, nEntryCode, nID);
    if (!e)
        return FALSE;
    // The handler is found but not called. DoUpdate relies on this to ask whether a command
    // handler exists without running it.
    if (pHandlerInfo != nullptr)
    {
        AFX_CMDHANDLERINFO* info = static_cast<AFX_CMDHANDLERINFO*>(pHandlerInfo);
        info->pTarget = this;
        info->pmf = e->pfn;
        return TRUE;
    }
    switch (e->nSig)
    {
    case AfxSig_vv:
        (this->*e->pfn)();
        return TRUE;
    case AfxSig_vw:
        (this->*reinterpret_cast<void (CCmdTarget::*)(UINT)>(e->pfn))(nID);
        return TRUE;
    case AfxSig_bw:
        return (this->*reinterpret_cast<BOOL (CCmdTarget::*)(UINT)>(e->pfn))(nID);
    case AfxSig_cmdui:
    case AfxSig_cmduiw:
    {
        CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
        // An update entry matched without a CCmdUI cannot be called, so it is reported as not
        // handled.
        if (pCmdUI == nullptr)
            return FALSE;
        // A handler that calls ContinueRouting lets the next target answer as well.
        pCmdUI->m_bContinueRouting = FALSE;
        if (e->nSig == AfxSig_cmdui)
            (this->*reinterpret_cast<void (CCmdTarget::*)(CCmdUI*)>(e->pfn))(pCmdUI);
        else
            (this->*reinterpret_cast<void (CCmdTarget::*)(CCmdUI*, UINT)>(e->pfn))(pCmdUI, nID);
        BOOL handled = !pCmdUI->m_bContinueRouting;
        // The flag is cleared again, so a request made to this target does not carry over to the
        // next target the same CCmdUI is routed to.
        pCmdUI->m_bContinueRouting = FALSE;
        return handled;
    }
    case AfxSig_vNMHDRpl:
    case AfxSig_bNMHDRpl:
    case AfxSig_vwNMHDRpl:
    {
        AFX_NOTIFY* notify = static_cast<AFX_NOTIFY*>(pExtra);
        if (notify == nullptr)
            return FALSE;
        LRESULT scratch = 0;
        // Handlers always receive a writable result slot, even when the caller gave none.
        LRESULT* pResult = notify->pResult ? notify->pResult : &scratch;
        // Only this signature returns the handler's own answer. The other two notification forms
        // always count as handled.
        if (e->nSig == AfxSig_bNMHDRpl)
            return (this->*reinterpret_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(notify->pNMHDR, pResult);
        if (e->nSig == AfxSig_vwNMHDRpl)
            (this->*reinterpret_cast<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(e->pfn))(nID, notify->pNMHDR, pResult);
        else
            (this->*reinterpret_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(notify->pNMHDR, pResult);
        return TRUE;
    }
    // Entries with any other signature are not called from here and count as unhandled.
    default:
        return FALSE;
    }
}

void CCmdTarget::BeginWaitCursor()
{
    // Each wait-cursor call does nothing when there is no application object.
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
}

// --- CCmdUI ---------------------------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn)
{
    // Menu items are changed by position in m_pMenu. An item that opens a popup (m_pSubMenu set)
    // is left untouched.
    if (m_pMenu != nullptr)
    {
        // A popup item has no id of its own: it is addressed by position.
        if (m_pSubMenu == nullptr)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    }
    else if (m_pOther != nullptr && m_pOther->m_hWnd != nullptr)
    {
        // A window losing its enabled state while it has the focus would leave the focus nowhere.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd)
        {
            HWND parent = ::GetParent(m_pOther->m_hWnd);
            // WM_NEXTDLGCTL with wParam 0 and lParam FALSE moves the focus to the parent's next
            // control before this one is disabled.
            if (parent != nullptr)
                ::SendMessageW(parent, WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    // The flag is set even when there was no menu or window to change. DoUpdate reads it to learn
    // that a handler made its own choice.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu != nullptr)
    {
        // For menus any nonzero nCheck shows a check mark, while a button receives the value as
        // given, so 2 can mean the indeterminate state.
        if (m_pSubMenu == nullptr)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    }
    else if (m_pOther != nullptr && m_pOther->m_hWnd != nullptr)
    {
        // Only windows that report themselves as buttons through WM_GETDLGCODE get BM_SETCHECK;
        // other windows ignore the call.
        if (::SendMessageW(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
            ::SendMessageW(m_pOther->m_hWnd, BM_SETCHECK, (WPARAM)nCheck, 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    // The base class shows radio state as an ordinary check.
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCWSTR lpszText)
{
    if (lpszText == nullptr)
        lpszText = L"";
    if (m_pMenu != nullptr)
    {
        if (m_pSubMenu == nullptr)
        {
            // The item keeps its check and enable bits, but loses the bitmap, owner-draw and
            // separator bits, so that it becomes a plain string item.
            UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR);
            m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
        }
    }
    else if (m_pOther != nullptr && m_pOther->m_hWnd != nullptr)
    {
        CString current;
        m_pOther->GetWindowText(current);
        // Setting the same text would still make the window flicker.
        if (current != lpszText)
            m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    // An item without a target, with id 0, or whose low word of the id is 0xFFFF is never routed
    // and is reported as handled.
    if (pTarget == nullptr || m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;
    // Cleared first so the check below sees only calls to Enable made by this update handler.
    m_bEnableChanged = FALSE;
    BOOL handled = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged)
    {
        AFX_CMDHANDLERINFO info = {nullptr, nullptr};
        // With handler info, OnCmdMsg only looks up the command entry, so the item is enabled
        // exactly when a CN_COMMAND handler exists for the id.
        BOOL hasHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(hasHandler);
    }
    return handled;
}
