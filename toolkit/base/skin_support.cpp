/*
 * Installs a per-thread WH_CBT hook that hands each newly created window to the registered skin
 * attacher, and swaps a skin pattern brush under its owner's lock. The hook handle sits in the
 * thread's state word, so installing, chaining in SkinCbtHookProc and removing all run on the
 * hooked thread.
 */
#include "toolkit/base/skin_support.h"

#include "toolkit/base/font_cache.h"
#include "toolkit/base/per_thread_object.h"
#include "toolkit/base/registrations.h"

#include <atomic>

namespace
{
// Atomic because the hook reads it on every window creation in any hooked thread, while
// registration may store it from another thread.
std::atomic<IQTKSkinWindowAttacher*> g_attacher(nullptr);
} // namespace

// The state lives in the skin framework's per-thread holder set up at load time (one zeroed
// word per thread, freed at process exit); the word is the hook handle.
static_assert(sizeof(QTK_SKINAMANGER_THREAD_STATE) == sizeof(int), "one word per thread");

QTK_SKINAMANGER_THREAD_STATE* QTKSkinManagerThreadState()
{
    return static_cast<QTK_SKINAMANGER_THREAD_STATE*>(SkinFrameworkThreadState().Get());
}

void QTKSetSkinWindowAttacher(IQTKSkinWindowAttacher* attacher)
{
    g_attacher.store(attacher);
}

IQTKSkinWindowAttacher* QTKGetSkinWindowAttacher()
{
    return g_attacher.load();
}

LRESULT CALLBACK SkinCbtHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    QTK_SKINAMANGER_THREAD_STATE* state = QTKSkinManagerThreadState();
    // The chain runs first and its result is returned unchanged, so a later hook that refuses the
    // creation still decides it; attaching only adds to that.
    LRESULT result = ::CallNextHookEx(state ? state->m_hHookWindowCreate : nullptr, code, wParam, lParam);
    IQTKSkinWindowAttacher* attacher = g_attacher.load();
    if (code != HCBT_CREATEWND || !attacher)
        return result;
    // The inner catch makes sure UnlockShared follows LockShared even when attaching throws; the
    // outer one keeps an exception from the lock calls from leaving the hook callback.
    try
    {
        attacher->LockShared();
        try
        {
            if (attacher->IsSkinningNewWindows())
            {
                HWND hwnd = reinterpret_cast<HWND>(wParam);
                auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
                wchar_t className[257] = {};
                // A window that already has a skin object is skipped, so no window gets a second
                // one; reading at most 256 characters into 257 keeps room for the terminator.
                if (::GetClassNameW(hwnd, className, 256) > 0 && !attacher->FindSkinObject(hwnd))
                    attacher->AttachSkinObject(hwnd, className, create ? create->lpcs : nullptr, TRUE);
            }
        }
        catch (...)
        {
        }
        attacher->UnlockShared();
    }
    catch (...)
    {
    }
    return result;
}

BOOL QTKInstallSkinCreationHook()
{
    QTK_SKINAMANGER_THREAD_STATE* state = QTKSkinManagerThreadState();
    if (!state)
        return FALSE;
    if (!state->m_hHookWindowCreate)
        state->m_hHookWindowCreate =
            ::SetWindowsHookExW(WH_CBT, &SkinCbtHookProc, nullptr, ::GetCurrentThreadId());
    return state->m_hHookWindowCreate != nullptr;
}

void QTKRemoveSkinCreationHook()
{
    QTK_SKINAMANGER_THREAD_STATE* state = QTKSkinManagerThreadState();
    if (state && state->m_hHookWindowCreate)
    {
        ::UnhookWindowsHookEx(state->m_hHookWindowCreate);
        state->m_hHookWindowCreate = nullptr;
    }
}

BOOL QTKReplaceSkinPatternBrush(CQTKBrush& brush, BOOL& updating, CRITICAL_SECTION* ownerLock, CBitmap* bitmap)
{
    if (brush.GetHandleOrNull())
    {
        if (ownerLock)
            ::EnterCriticalSection(ownerLock);
        updating = TRUE;
        brush.ReleaseShared();
        updating = FALSE;
        if (ownerLock)
            ::LeaveCriticalSection(ownerLock);
    }
    // The old brush is released before AcquirePattern is tried, so that release is not undone when
    // the new pattern fails.
    if (!brush.AcquirePattern(bitmap))
        return FALSE;
    brush.CountDescriptorUse();
    return TRUE;
}
