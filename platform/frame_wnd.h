#pragma once
// Frame windows: the windows that own bars and views and take part in the idle update of the
// command user interface. A frame lays out its control bars by asking each child, through
// WM_SIZEPARENT, to take what it needs off the edges of the client area; the rest goes to the view.
#include "platform/window.h"

class CDocument;

// Sent by RepositionBars to every child; lParam is an AFX_SIZEPARENTPARAMS*.
#define WM_SIZEPARENT 0x0361
// Floating windows learn of their frame's activation, enabling and visibility through this.
#define WM_FLOATSTATUS 0x036D
#define FS_SHOW 0x01
#define FS_HIDE 0x02
#define FS_ACTIVATE 0x04
#define FS_DEACTIVATE 0x08
#define FS_ENABLE 0x10
#define FS_DISABLE 0x20
#define FS_SYNCACTIVE 0x40
// Window style bit of floating windows that draw themselves active while their frame is.
#define MFS_SYNCACTIVE 0x100

// Control-bar alignment and border bits of a bar's style.
#define CBRS_BORDER_LEFT 0x0100
#define CBRS_BORDER_TOP 0x0200
#define CBRS_BORDER_RIGHT 0x0400
#define CBRS_BORDER_BOTTOM 0x0800
#define CBRS_ALIGN_LEFT 0x1000
#define CBRS_ALIGN_TOP 0x2000
#define CBRS_ALIGN_RIGHT 0x4000
#define CBRS_ALIGN_BOTTOM 0x8000
#define CBRS_ALIGN_ANY 0xF000

// Layout modes of a bar's docked and floating size calculations.
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

// Child window ids of the frame: the view (or MDI client) takes what the bars leave.
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF

// The record handed to the children during RepositionBars.
struct AFX_SIZEPARENTPARAMS
{
    HDWP hDWP;        // deferred positioning of the children; null while only measuring
    RECT rect;        // what is still free; each bar takes its part off an edge
    SIZE sizeTotal;   // the room the bars took together
    BOOL bStretch;    // bars may stretch to the whole free length
};

// Moves a child to lpRect through the layout's deferred positioning (nothing while measuring or
// when the child already sits there).
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect);

// WM_SIZEPARENT carries a pointer. A receiver may act on it only when this thread's own
// RepositionBars sent it: not when it arrives from another thread or process.
BOOL AfxIsOwnSizeParent();

// Frame style bit: the caption shows "document - title", the title being the stored frame title.
#ifndef FWS_PREFIXTITLE
#define FWS_PREFIXTITLE 0x4000L
#endif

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
    // Sent with WM_IDLEUPDATECMDUI; runs a delayed layout, then clears the idle flags.
    virtual void OnIdleUpdateCmdUI();

    // Lays out the bars (WM_SIZEPARENT to every child) and gives the rest to the pane child.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // Frames in this layer hold no views: no document, unless a derived frame supplies one.
    virtual CDocument* GetActiveDocument();
    // Sends WM_FLOATSTATUS with nFlags to the thread's floating windows owned by this frame.
    void NotifyFloatingWindows(DWORD dwFlags);

    // The frame's own title, kept apart from the window text that may prefix a document name.
    void SetTitle(LPCWSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : L""; }
    CString GetTitle() const { return m_strTitle; }

    BOOL m_bInRecalcLayout = FALSE;

    // TRUE while the frame is in context-help mode (a click asks for help on what it hits).
    BOOL m_bHelpMode = FALSE;
    UINT m_nIdleFlags = 0;

    // The frames of the calling thread, in creation order.
    static int GetThreadFrameCount();
    static CFrameWnd* GetThreadFrame(int nIndex);

protected:
    CString m_strTitle;

    afx_msg LRESULT OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnEnable(BOOL bEnable);
    DECLARE_MESSAGE_MAP()
};

// Small floating frames (tool windows with a thin caption). Bars only test a window for this class.
class CMiniFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    CMiniFrameWnd() = default;
};

// The idle update of one thread: every visible frame of the thread and the thread's main window
// get WM_IDLEUPDATECMDUI (wParam TRUE), and so do all their descendants.
void AfxIdleUpdateCmdUI(CWinThread* pThread);
