#pragma once
#include <windows.h>

// Plays the system's menu sounds on a worker thread of its own, so that a blocking sound
// never stalls the menu that asked for it.
class MenuSoundPlayer
{
public:
    enum
    {
        SoundMenuCommand = 1,
        SoundMenuPopup = 2,
    };

    MenuSoundPlayer();
    ~MenuSoundPlayer();
    MenuSoundPlayer(const MenuSoundPlayer&) = delete;
    MenuSoundPlayer& operator=(const MenuSoundPlayer&) = delete;

    void Play(int sound);
    void StopThread();

    HANDLE GetThreadHandle() const { return m_hThread; }
    DWORD GetThreadId() const { return m_dwThreadId; }
    // Requests of a known sound that the worker has taken from its queue (1 and 2 only).
    LONG GetPlayedCount() const { return m_nPlayed; }

    BOOL m_bEnabled;
    BOOL m_bSoundsEnabled;

private:
    static DWORD WINAPI ThreadProc(void* param);

    HANDLE m_hThread;
    HANDLE m_hReadyEvent;
    DWORD m_dwThreadId;
    volatile LONG m_nPlayed;
};

MenuSoundPlayer* MenuSoundPlayerInstance();
