#pragma once
// Base of every class that receives commands through a message map.
#include "platform/interface_map.h"
#include "platform/message_map.h"
#include "platform/object.h"

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Routes a command (nCode is the control notification code, 0 for menu commands and
    // button clicks) to this object's message map; TRUE when a handler took it.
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
