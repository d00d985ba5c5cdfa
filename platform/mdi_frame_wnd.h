#pragma once
// Multiple-document frames: the frame owns the system's MDI client window, which holds the child
// frames; the client is the frame's pane and gets what the bars leave.
#include "platform/frame_wnd.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd() = default;
    ~CMDIFrameWnd() override = default;

    // Creates the MDI client (id AFX_IDW_PANE_FIRST); the window menu, when given, lists the
    // children. Called from OnCreate or after Create.
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, HMENU hWindowMenu);
    // The active child (WM_MDIGETACTIVE), and whether it is maximised.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    HWND MDIGetActiveHwnd(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    // WM_MDISETMENU: sets the frame menu and the window menu (null keeps it); answers the old menu.
    HMENU MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu);
    void MDINext();

    void RecalcLayout(BOOL bNotify = TRUE) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    HWND m_hWndMDIClient = nullptr;
};

class CMDIChildWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd() = default;
    ~CMDIChildWnd() override = default;

    // Creates the child through WM_MDICREATE to pParentWnd's MDI client.
    virtual BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                        const RECT& rect = CRect(CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT),
                        CMDIFrameWnd* pParentWnd = nullptr);
    CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
    // WM_MDIDESTROY through the client.
    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    CMDIFrameWnd* m_pMDIFrame = nullptr;
};
