// The toolkit's own sends of the control notification (QTK_WM_CONTROL_NOTIFY). The message
// carries a pointer to its record, and any thread or process can send or post it to a bar window:
// a receiver that reads the record asks QTKIsOwnControlNotify first.
#pragma once

#include <windows.h>

// Raised for the record around each send; sends may nest.
class CQTKControlNotifySend
{
public:
    explicit CQTKControlNotifySend(LPARAM lParam);
    ~CQTKControlNotifySend();
    CQTKControlNotifySend(const CQTKControlNotifySend&) = delete;
    CQTKControlNotifySend& operator=(const CQTKControlNotifySend&) = delete;

private:
    friend BOOL QTKIsOwnControlNotify(LPARAM lParam);
    LPARAM m_lParam;
    CQTKControlNotifySend* m_pOuter;
};

// TRUE when lParam is a record this thread is sending right now and the message being handled
// is not a send from another thread. A record named by a post can only match while the toolkit's
// own send of that very record is still running, so it is alive.
BOOL QTKIsOwnControlNotify(LPARAM lParam);
