#include "toolkit/base/skin_support.h"

#include "toolkit/base/font_cache.h"

#include <atomic>

namespace
{
std::atomic<IQTKSkinWindowAttacher*> g_attacher(nullptr);
thread_local QTK_SKINAMANGER_THREAD_STATE t_state;
} // namespace

QTK_SKINAMANGER_THREAD_STATE* QTKSkinManagerThreadState()
{
    return &t_state;
}

void QTKSetSkinWindowAttacher(IQTKSkinWindowAttacher* attacher)
{
    g_attacher.store(attacher);
}

IQTKSkinWindowAttacher* QTKGetSkinWindowAttacher()
{
    return g_attacher.load();
}

LRESULT CALLBACK QTKSkinCreationHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    QTK_SKINAMANGER_THREAD_STATE* state = QTKSkinManagerThreadState();
    LRESULT result = ::CallNextHookEx(state->m_hHookWindowCreate, code, wParam, lParam);
    IQTKSkinWindowAttacher* attacher = g_attacher.load();
    if (code != HCBT_CREATEWND || !attacher)
        return result;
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
    if (!state->m_hHookWindowCreate)
        state->m_hHookWindowCreate =
            ::SetWindowsHookExW(WH_CBT, &QTKSkinCreationHookProc, nullptr, ::GetCurrentThreadId());
    return state->m_hHookWindowCreate != nullptr;
}

void QTKRemoveSkinCreationHook()
{
    QTK_SKINAMANGER_THREAD_STATE* state = QTKSkinManagerThreadState();
    if (state->m_hHookWindowCreate)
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
    if (!brush.AcquirePattern(bitmap))
        return FALSE;
    brush.CountDescriptorUse();
    return TRUE;
}
