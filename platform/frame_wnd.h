#pragma once
// Frame windows: the windows that own bars and views and take part in the idle update of the
// command user interface. Layout of bars inside the frame is not part of this layer yet.
#include "platform/window.h"

class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)
public:
    // Work the frame still has to do at the next idle update.
    enum IdleFlags
    {
        idleMenu = 1,
        idleTitle = 2,
        idleNotify = 4,
        idleLayout = 8,
    };

    CFrameWnd();
    ~CFrameWnd() override;

    BOOL IsFrameWnd() const override;
    void DelayRecalcLayout(BOOL bNotify = TRUE) { m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0); }
    // Sent with WM_IDLEUPDATECMDUI; clears the idle flags.
    virtual void OnIdleUpdateCmdUI();

    // TRUE while the frame is in context-help mode (a click asks for help on what it hits).
    BOOL m_bHelpMode = FALSE;
    UINT m_nIdleFlags = 0;

    // The frames of the calling thread, in creation order.
    static int GetThreadFrameCount();
    static CFrameWnd* GetThreadFrame(int nIndex);

protected:
    afx_msg LRESULT OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The idle update of one thread: every visible frame of the thread and the thread's main window
// get WM_IDLEUPDATECMDUI (wParam TRUE), and so do all their descendants.
void AfxIdleUpdateCmdUI(CWinThread* pThread);
