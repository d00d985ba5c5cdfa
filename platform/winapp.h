#pragma once
// The application object and its entry. The program's wWinMain calls AfxWinMain, which runs
// InitInstance of the one global CWinApp; when that returns FALSE the message loop is skipped
// and the process exit code is ExitInstance's result.
#include "platform/cmdtarget.h"
#include "platform/collections.h"
#include "platform/cstring.h"

#include <shobjidl.h>

class CWnd;
class CDocTemplate;
class CRecentFileList;

class CWinThread : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    ~CWinThread() override = default;

    CWnd* m_pMainWnd = nullptr;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;

    virtual BOOL InitInstance();
    // The thread's exit code: the WM_QUIT code that ended Run, 0 otherwise.
    virtual int ExitInstance();
    // The message loop; ends with ExitInstance's result when WM_QUIT arrives.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Called while the queue is empty; TRUE asks for more idle calls.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PumpMessage();
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

protected:
    MSG m_msgCur = {};
};

class CWinApp : public CWinThread
{
    DECLARE_DYNAMIC(CWinApp)
public:
    // Only one application object exists; it registers itself as AfxGetApp().
    explicit CWinApp(LPCWSTR lpszAppName = nullptr);
    ~CWinApp() override;

    HINSTANCE m_hInstance = nullptr;
    LPWSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCWSTR m_pszAppName = nullptr;
    LPCWSTR m_pszExeName = nullptr;
    // Wait-cursor state of DoWaitCursor.
    int m_nWaitCursorCount = 0;
    HCURSOR m_hcurWaitCursorRestore = nullptr;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;
    // 1 shows the wait cursor (counted), -1 ends one wait, 0 restores the cursor for the current count.
    virtual void DoWaitCursor(int nCode);

    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadIcon(LPCWSTR lpszResourceName) const;
    HICON LoadStandardIcon(LPCWSTR lpszIconName) const { return ::LoadIconW(nullptr, lpszIconName); }
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadCursor(LPCWSTR lpszResourceName) const;
    HCURSOR LoadStandardCursor(LPCWSTR lpszCursorName) const { return ::LoadCursorW(nullptr, lpszCursorName); }
    BOOL EnableTaskbarInteraction(BOOL bEnable = TRUE);
    BOOL IsTaskbarInteractionEnabled() const { return m_bTaskbarInteraction; }
    // The shell's taskbar list (progress on the taskbar button), created on first use on a thread
    // with COM; null while taskbar interaction is off or when the shell has none. Owned by the
    // application object: callers do not release it.
    ITaskbarList3* GetITaskbarList3();

    // The document templates, in the order added. The application owns them and deletes them
    // when it is destroyed.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
    CDocTemplate* GetNextDocTemplate(POSITION& rPos) const { return m_templateList.GetNext(rPos); }

    // The most recently used files; null when the application keeps none. The application owns
    // the list and deletes it when it is destroyed.
    CRecentFileList* m_pRecentFileList = nullptr;

private:
    CList<CDocTemplate*, CDocTemplate*> m_templateList;
    CString m_strAppName;
    CString m_strExeName;
    BOOL m_bTaskbarInteraction = FALSE;
    ITaskbarList3* m_pTaskbarList3 = nullptr;
    void releaseTaskbarList();
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
// The application's module, or the process's own module when no application is running.
HINSTANCE AfxGetInstanceHandle();
// The module that resources are loaded from (the instance handle unless set otherwise).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// Sets up the application object with the start-up values (done by AfxWinMain).
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
void AfxPostQuitMessage(int nExitCode);
int AfxMessageBox(LPCWSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
void AfxEnableControlContainer();
