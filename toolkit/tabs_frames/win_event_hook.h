// A WinEvent hook over the run-time-bound WinEvent functions of user32, out of context for the
// current process and all its threads, so its callback runs on whichever thread of this process
// pumps messages.
//
// Several frames share one hook: each frame that needs it adds itself as a user, the first user
// installs the hook and the last one to leave removes it, so one frame going away never takes the
// hook from the others.
#pragma once

#include <windows.h>

class CQTKWinEventHook
{
public:
    CQTKWinEventHook();
    // Removes a hook that is still set.
    ~CQTKWinEventHook();
    CQTKWinEventHook(const CQTKWinEventHook&) = delete;
    CQTKWinEventHook& operator=(const CQTKWinEventHook&) = delete;

    // Installs the hook unless one is set or the system lacks the function.
    void SetHook(DWORD eventMin, DWORD eventMax, WINEVENTPROC callback);
    // Removes the hook when one is set and the system has the function.
    void RemoveHook();

    // Counted use: the first user installs the hook, later users only count.
    void AddUser(DWORD eventMin, DWORD eventMax, WINEVENTPROC callback);
    // The last user leaving removes the hook; a release without a user does nothing.
    void ReleaseUser();

    HWINEVENTHOOK GetHook() const { return m_hook; }
    int GetUserCount() const { return m_users; }

private:
    typedef HWINEVENTHOOK(WINAPI* SetWinEventHookProc)(DWORD, DWORD, HMODULE, WINEVENTPROC, DWORD, DWORD, DWORD);
    typedef BOOL(WINAPI* UnhookWinEventProc)(HWINEVENTHOOK);

    HWINEVENTHOOK m_hook = nullptr;
    SetWinEventHookProc m_setWinEventHook = nullptr;
    UnhookWinEventProc m_unhookWinEvent = nullptr;
    // Frames on several threads may add and release at once.
    CRITICAL_SECTION m_lock;
    int m_users = 0;
};
