/*
 * Plays menu sounds on a worker thread so the caller never waits for playback. Play starts the
 * worker on first use, waits until its message queue exists, then posts each request as WM_USER
 * with the sound in wParam. The worker maps the two known sound values to system sound aliases and
 * counts them. StopThread posts WM_QUIT, waits for the worker to end and clears its handle and id,
 * so a later Play starts a new worker.
 */
#include "toolkit/base/menu_sounds.h"

#include "toolkit/base/singletons.h"

#include <mmsystem.h>

MenuSoundPlayer::MenuSoundPlayer()
    : m_bEnabled(TRUE), m_bSoundsEnabled(TRUE), m_hThread(nullptr), m_hReadyEvent(nullptr), m_dwThreadId(0),
      m_nPlayed(0)
{
}

MenuSoundPlayer::~MenuSoundPlayer()
{
    StopThread();
}

void MenuSoundPlayer::Play(int sound)
{
    // Either flag off drops the request without starting the worker.
    if (!m_bEnabled || !m_bSoundsEnabled)
        return;
    if (!m_hThread)
    {
        DWORD id = 0;
        // The worker is created suspended so that its handle and id are stored and its priority
        // set before it runs.
        HANDLE thread = ::CreateThread(nullptr, 0, &MenuSoundPlayer::ThreadProc, this, CREATE_SUSPENDED, &id);
        if (!thread)
            return;
        // The event is auto-reset and starts unsignalled; the worker sets it once its queue
        // exists.
        m_hReadyEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!m_hReadyEvent)
        {
            // Without the event the thread cannot report its queue; do not start it.
            ::TerminateThread(thread, 0);
            ::CloseHandle(thread);
            return;
        }
        // Play waits for the event below because PostThreadMessageW fails for a thread that has no
        // message queue yet.
        m_hThread = thread;
        m_dwThreadId = id;
        ::SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL);
        ::ResumeThread(thread);
        ::WaitForSingleObject(m_hReadyEvent, INFINITE);
        ::CloseHandle(m_hReadyEvent);
        m_hReadyEvent = nullptr;
    }
    ::PostThreadMessageW(m_dwThreadId, WM_USER, static_cast<WPARAM>(sound), 0);
}

void MenuSoundPlayer::StopThread()
{
    if (!m_hThread)
        return;
    ::PostThreadMessageW(m_dwThreadId, WM_QUIT, 0, 0);
    ::WaitForSingleObject(m_hThread, INFINITE);
    ::CloseHandle(m_hThread);
    // Clearing the handle and id lets the next Play start a fresh worker.
    m_hThread = nullptr;
    m_dwThreadId = 0;
}

DWORD WINAPI MenuSoundPlayer::ThreadProc(void* param)
{
    auto* self = static_cast<MenuSoundPlayer*>(param);
    try
    {
        MSG msg;
        // Creates the queue before the player is told it may post.
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        ::SetEvent(self->m_hReadyEvent);
        // GetMessageW returns 0 on WM_QUIT and -1 on error, and both end the loop, after which any
        // sounds still playing are purged.
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
        {
            if (msg.message != WM_USER)
                continue;
            const wchar_t* alias = nullptr;
            // Any other wParam is skipped and not counted in m_nPlayed.
            if (msg.wParam == SoundMenuCommand)
                alias = L"MenuCommand";
            else if (msg.wParam == SoundMenuPopup)
                alias = L"MenuPopup";
            if (!alias)
                continue;
            ::InterlockedIncrement(&self->m_nPlayed);
            ::PlaySoundW(alias, nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT);
        }
        ::PlaySoundW(nullptr, nullptr, SND_PURGE);
    }
    catch (...)
    {
    }
    return 0;
}

MenuSoundPlayer* MenuSoundPlayerInstance()
{
    return QTKSingletonInstance<MenuSoundPlayer>();
}
