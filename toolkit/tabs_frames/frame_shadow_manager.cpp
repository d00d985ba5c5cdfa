#include "toolkit/tabs_frames/frame_shadow_manager.h"

#include <wtsapi32.h>

#include "toolkit/base/module_handles.h"
#include "toolkit/base/system_loader.h"

IMPLEMENT_DYNAMIC(CQTKFrameShadowManager, CQTKCmdTarget)

CQTKFrameShadowManager::CQTKFrameShadowManager()
    : m_connectState(::GetSystemMetrics(SM_REMOTESESSION)), m_wtsListener(new CWtsEventListener(this))
{
    m_disabledMask = QTKFrameShadowMask(m_optionFlags, m_connectState ? 1 : 0);
}

CQTKFrameShadowManager::~CQTKFrameShadowManager()
{
    delete m_wtsListener;
}

void CQTKFrameShadowManager::SetSessionState(int state, BOOL refresh)
{
    if (state == m_connectState)
        return;
    m_connectState = state;
    const int oldMask = m_disabledMask;
    m_disabledMask = QTKFrameShadowMask(m_optionFlags, state);
    if (m_disabledMask != oldMask)
        NotifyObservers(&IQTKFrameShadowManagerEvents::OnShadowOptionsChanged, oldMask, m_disabledMask);
    // The manager keeps no shadows of its own yet, so there is nothing to reposition on a refresh.
    (void)refresh;
}

CQTKFrameShadowManager::CWtsEventListener::CWtsEventListener(CQTKFrameShadowManager* manager) : m_manager(manager)
{
    if (OsVersionInstance()->IsXPOrLater()) {
        m_module = QTKLoadSystemLibrary(L"wtsapi32.dll");
        QTKBindProc(m_module, "WTSRegisterSessionNotification", m_register);
        QTKBindProc(m_module, "WTSUnRegisterSessionNotification", m_unregister);
    }
}

CQTKFrameShadowManager::CWtsEventListener::~CWtsEventListener()
{
    Unregister();
    if (m_module)
        ::FreeLibrary(m_module);
}

void CQTKFrameShadowManager::CWtsEventListener::Register()
{
    if (m_registered || !m_register || !m_unregister)
        return;
    if (!m_hWnd && !CreateEx(0, AfxRegisterWndClass(0), L"CQTKFrameShadowManager::CWtsEventListener", 0, -100, -100,
                             -50, -50, nullptr, nullptr))
        return;
    if (m_register(m_hWnd, NOTIFY_FOR_THIS_SESSION))
        m_registered = TRUE;
    else
        DestroyWindow();
}

void CQTKFrameShadowManager::CWtsEventListener::Unregister()
{
    if (m_registered && m_unregister && m_hWnd)
        m_unregister(m_hWnd);
    m_registered = FALSE;
    if (m_hWnd)
        DestroyWindow();
}

LRESULT CQTKFrameShadowManager::CWtsEventListener::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Called by the system: nothing may unwind through it.
    try {
        if (message == WM_WTSSESSION_CHANGE) {
            const int state = QTKFrameShadowSessionState(wParam);
            if (state >= 0)
                m_manager->SetSessionState(state, TRUE);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}
