/*
 * Runs the application object, which derives from CWinThread and is found through g_app.
 * AfxWinMain takes it through AfxWinInit, InitApplication, InitInstance and Run, whose message
 * loop calls PreTranslateMessage and OnIdle and ends in ExitInstance on WM_QUIT. The global
 * functions read the application object for handles, the main window and the message box caption.
 */
#include "platform/winapp.h"

#include "platform/document.h"
#include "platform/recent_file_list.h"

#include "platform/frame_wnd.h"

#include "platform/exceptions.h"
#include "platform/temporary_objects.h"
#include "platform/window.h"


IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace
{
// This is the first CWinApp constructed; its destructor clears it, after which the Afx lookups
// here fall back or return null.
CWinApp* g_app = nullptr;
HINSTANCE g_resourceHandle = nullptr;
}

// --- CWinThread -------------------------------------------------------------------------

CWinThread::CWinThread() : m_hThread(::GetCurrentThread()), m_nThreadID(::GetCurrentThreadId())
{
}

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::ExitInstance()
{
    // When Run ends, m_msgCur holds WM_QUIT, whose wParam is the code given to PostQuitMessage.
    return (int)m_msgCur.wParam;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    return AfxPreTranslateMessage(pMsg);
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    // Only the first idle call does work and returns TRUE, so Run calls again with count 1. That
    // call returns FALSE, and idling stops until a message re-arms it.
    if (lCount <= 0)
    {
        // The first idle call after a message brings bars and child controls up to date.
        AfxIdleUpdateCmdUI(this);
        // Releases the thread's temporary wrapper objects, so pointers that FromHandle gave must
        // not be kept past this point.
        AfxDeleteTempMaps();
    }
    return lCount < 1;
}

BOOL CWinThread::PumpMessage()
{
    // GetMessage returns zero for WM_QUIT, which makes Run return through ExitInstance.
    if (!::GetMessageW(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    bool translated = false;
    // An exception from PreTranslateMessage is dropped (CException objects are freed with Delete),
    // and the message is then dispatched as if unhandled.
    try
    {
        translated = PreTranslateMessage(&m_msgCur) != FALSE;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    if (!translated)
    {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run()
{
    LONG idleCount = 0;
    bool idle = true;
    for (;;)
    {
        // PM_NOREMOVE only looks at the queue; idle work runs while it is empty and OnIdle still
        // asks for more.
        while (idle && !::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
        {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        do
        {
            if (!PumpMessage())
                return ExitInstance();
            // Mouse moves and WM_NULL do not restart idle processing, so moving the pointer does
            // not rerun the command UI update on every move.
            if (m_msgCur.message != WM_MOUSEMOVE && m_msgCur.message != WM_NCMOUSEMOVE &&
                m_msgCur.message != WM_NULL)
            {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// --- CWinApp ------------------------------------------------------------------------------

CWinApp::CWinApp(LPCWSTR lpszAppName)
{
    if (lpszAppName != nullptr)
    {
        m_strAppName = lpszAppName;
        // This points into m_strAppName, which the object owns; if it is left null, AfxWinInit
        // fills it in.
        m_pszAppName = m_strAppName;
    }
    if (g_app == nullptr)
        g_app = this;
}

CWinApp::~CWinApp()
{
    // A taskbar list still held here is not released: at static destruction COM is usually
    // gone already. ExitInstance releases it in an orderly run.
    if (g_app == this)
        g_app = nullptr;
    while (!m_templateList.IsEmpty())
        delete m_templateList.RemoveHead();
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    releaseTaskbarList();
    return (int)m_msgCur.wParam;
}

void CWinApp::releaseTaskbarList()
{
    if (m_pTaskbarList3 != nullptr)
    {
        m_pTaskbarList3->Release();
        m_pTaskbarList3 = nullptr;
    }
}

ITaskbarList3* CWinApp::GetITaskbarList3()
{
    if (!m_bTaskbarInteraction)
        return nullptr;
    if (m_pTaskbarList3 == nullptr)
    {
        ITaskbarList3* list = nullptr;
        // The list is made on first request; when HrInit fails it is released and null is
        // returned, and a later call tries again.
        if (SUCCEEDED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                         reinterpret_cast<void**>(&list))))
        {
            if (SUCCEEDED(list->HrInit()))
                m_pTaskbarList3 = list;
            else
                list->Release();
        }
    }
    return m_pTaskbarList3;
}

int CWinApp::Run()
{
    // Without a main window nothing would ever post WM_QUIT.
    if (m_pMainWnd == nullptr)
        AfxPostQuitMessage(0);
    return CWinThread::Run();
}

void CWinApp::DoWaitCursor(int nCode)
{
    // Counts nested requests. A +1 from 0 saves the current cursor and shows the wait cursor; a
    // second +1 makes 2, and two -1 calls bring the count back to 0 and restore the saved cursor.
    // A count below zero is reset to 0.
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount > 0)
    {
        HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = previous;
    }
    else
    {
        m_nWaitCursorCount = 0;
        ::SetCursor(m_hcurWaitCursorRestore);
    }
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
}

HICON CWinApp::LoadIcon(LPCWSTR lpszResourceName) const
{
    return ::LoadIconW(AfxGetResourceHandle(), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
}

HCURSOR CWinApp::LoadCursor(LPCWSTR lpszResourceName) const
{
    return ::LoadCursorW(AfxGetResourceHandle(), lpszResourceName);
}

BOOL CWinApp::EnableTaskbarInteraction(BOOL bEnable)
{
    // Turning interaction off releases the cached list, so GetITaskbarList3 returns null until it
    // is turned on again.
    m_bTaskbarInteraction = bEnable;
    if (!bEnable)
        releaseTaskbarList();
    return TRUE;
}

// --- global functions --------------------------------------------------------------------

CWinApp* AfxGetApp()
{
    return g_app;
}

CWinThread* AfxGetThread()
{
    // Only the application's own thread has a thread object here.
    return g_app != nullptr && g_app->m_nThreadID == ::GetCurrentThreadId() ? g_app : nullptr;
}

CWnd* AfxGetMainWnd()
{
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    if (g_app != nullptr && g_app->m_hInstance != nullptr)
        return g_app->m_hInstance;
    return ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    return g_resourceHandle != nullptr ? g_resourceHandle : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource)
{
    g_resourceHandle = hInstResource;
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return FALSE;
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    // Records the thread running WinMain, which AfxGetThread compares against; GetCurrentThread
    // gives a pseudo-handle that means something only in that thread.
    app->m_nThreadID = ::GetCurrentThreadId();
    app->m_hThread = ::GetCurrentThread();
    if (app->m_pszExeName == nullptr || app->m_pszAppName == nullptr)
    {
        // Both default to the program's file name without its extension.
        static CString exeName;
        WCHAR path[MAX_PATH] = {};
        ::GetModuleFileNameW(hInstance, path, MAX_PATH);
        exeName = ::PathFindFileNameW(path);
        int dot = exeName.ReverseFind(L'.');
        if (dot > 0)
            exeName = exeName.Left(dot);
        if (app->m_pszExeName == nullptr)
            app->m_pszExeName = exeName;
        if (app->m_pszAppName == nullptr)
            app->m_pszAppName = exeName;
    }
    return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
        return -1;
    try
    {
        if (!app->InitApplication())
            return -1;
        if (!app->InitInstance())
        {
            // A failed InitInstance destroys the main window and still ends through ExitInstance,
            // whose result becomes the exit code.
            if (app->m_pMainWnd != nullptr)
                app->m_pMainWnd->DestroyWindow();
            return app->ExitInstance();
        }
        return app->Run();
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    // An exception left the application's own code: no exit code of its choosing exists.
    ::OutputDebugStringW(L"Unhandled C++ exception in the application object\n");
    return -1;
}

void AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}

int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT)
{
    // The owner is the main window, else the active window; the caption is the application name or
    // empty; the help id is not used.
    HWND owner = nullptr;
    if (CWnd* main = AfxGetMainWnd())
        owner = main->GetSafeHwnd();
    if (owner == nullptr)
        owner = ::GetActiveWindow();
    CWinApp* app = AfxGetApp();
    LPCWSTR caption = app && app->m_pszAppName ? app->m_pszAppName : L"";
    return ::MessageBoxW(owner, lpszText, caption, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp);
}

void AfxEnableControlContainer()
{
}
