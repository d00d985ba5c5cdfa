#pragma once
// Base of every class that receives commands through a message map.
#include "platform/interface_map.h"
#include "platform/message_map.h"
#include "platform/object.h"

class CCmdUI;
class CMenu;
class CWnd;

// Routing codes of OnCmdMsg besides the control notification codes: a plain command, a request
// to update the command's user interface (pExtra is the CCmdUI), and an application event.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#define CN_EVENT ((UINT)(-2))

// Filled by OnCmdMsg instead of calling the handler, when a caller only asks whether one exists.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// What OnCmdMsg gets as pExtra for a notification routed with nCode = MAKELONG(code, WM_NOTIFY).
struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Routes a command to this object's message map; TRUE when a handler took it. nCode is the
    // control notification code (CN_COMMAND for menu commands and button clicks),
    // CN_UPDATE_COMMAND_UI with the CCmdUI in pExtra, or MAKELONG(code, WM_NOTIFY) with an
    // AFX_NOTIFY in pExtra. With pHandlerInfo the handler is only found and described there.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // The first entry for a message in a chain of maps (most derived first), or null.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID);

    DECLARE_MESSAGE_MAP()

    // Reference counting, interface maps and the automation dispatch object.
    Z7_CMDTARGET_COM_MEMBERS()
};

// The user-interface state of one command: a menu item, a child window or a bar's control.
// Derived classes update their own kind of item; the base updates menu items and windows.
class CCmdUI
{
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;      // the menu of the item, or null
    CMenu* m_pSubMenu = nullptr;   // the popup the item opens, or null
    CWnd* m_pOther = nullptr;      // the window of the item, or null
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCWSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget to update this item. When nothing called Enable and bDisableIfNoHndler is set,
    // the item is enabled exactly when the target has a command handler for the id. TRUE when an
    // update handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

