/*
 * Binds the WinEvent functions from user32 once, at construction, and guards the hook handle and
 * user count with one critical section. AddUser and ReleaseUser call SetHook and RemoveHook while
 * holding it, which works because the owning thread can enter a Windows critical section again.
 */
#include "toolkit/tabs_frames/win_event_hook.h"

CQTKWinEventHook::CQTKWinEventHook()
{
    ::InitializeCriticalSection(&m_lock);
    // GetModuleHandleW takes no module reference, so nothing is freed later; a failed lookup
    // leaves its pointer null, and the matching set or remove call then does nothing.
    if (HMODULE user32 = ::GetModuleHandleW(L"USER32")) {
        m_setWinEventHook =
            reinterpret_cast<SetWinEventHookProc>(reinterpret_cast<void*>(::GetProcAddress(user32, "SetWinEventHook")));
        m_unhookWinEvent =
            reinterpret_cast<UnhookWinEventProc>(reinterpret_cast<void*>(::GetProcAddress(user32, "UnhookWinEvent")));
    }
}

CQTKWinEventHook::~CQTKWinEventHook()
{
    RemoveHook();
    ::DeleteCriticalSection(&m_lock);
}

void CQTKWinEventHook::SetHook(DWORD eventMin, DWORD eventMax, WINEVENTPROC callback)
{
    ::EnterCriticalSection(&m_lock);
    if (m_setWinEventHook && !m_hook)
        m_hook = m_setWinEventHook(eventMin, eventMax, nullptr, callback, ::GetCurrentProcessId(), 0,
                                   WINEVENT_OUTOFCONTEXT);
    ::LeaveCriticalSection(&m_lock);
}

void CQTKWinEventHook::RemoveHook()
{
    ::EnterCriticalSection(&m_lock);
    if (m_unhookWinEvent && m_hook) {
        m_unhookWinEvent(m_hook);
        m_hook = nullptr;
    }
    ::LeaveCriticalSection(&m_lock);
}

void CQTKWinEventHook::AddUser(DWORD eventMin, DWORD eventMax, WINEVENTPROC callback)
{
    ::EnterCriticalSection(&m_lock);
    // Only the first user's event range and callback reach SetHook; later users' arguments are
    // ignored.
    if (++m_users == 1)
        SetHook(eventMin, eventMax, callback);
    ::LeaveCriticalSection(&m_lock);
}

void CQTKWinEventHook::ReleaseUser()
{
    ::EnterCriticalSection(&m_lock);
    if (m_users > 0 && --m_users == 0)
        RemoveHook();
    ::LeaveCriticalSection(&m_lock);
}
