/*
 * Keeps the map from frame windows to their shadows, and the per-thread hook pairs that feed each
 * frame's messages back to its shadow. EnableShadow fills in defaults, creates the window, stores
 * it, counts up the thread's hooks and starts the session listener with the first shadow.
 * DisableShadow undoes all of that, and the hook itself calls it when a frame gets WM_DESTROY.
 * Session changes reach SetSessionState through the listener window, which recomputes the
 * disabled-feature mask and repositions every shadow. One recursive lock guards both maps, and the
 * helpers take it again while DisableShadow or EnableShadow already holds it.
 */
#include "toolkit/tabs_frames/frame_shadow_manager.h"

#include <wtsapi32.h>

#include "toolkit/base/module_handles.h"
#include "toolkit/base/singletons.h"
#include "toolkit/base/system_loader.h"
#include "toolkit/tabs_frames/frame_shadow.h"

IMPLEMENT_DYNAMIC(CQTKFrameShadowManager, CQTKCmdTarget)

namespace
{
// The hook manager must outlive the shadow manager, whose destruction detaches its hooks.
void HookManagerFirst(CQTKSingletonPointer*)
{
    HookManagerInstance();
}
} // namespace

CQTKFrameShadowManager* FrameShadowManagerInstance()
{
    return QTKSingletonInstance<CQTKFrameShadowManager, &HookManagerFirst>();
}

CQTKFrameShadowManager::CQTKFrameShadowManager()
    : m_connectState(::GetSystemMetrics(SM_REMOTESESSION)), m_wtsListener(new CWtsEventListener(this))
{
    // GetSystemMetrics(SM_REMOTESESSION) is nonzero in a remote session; the mask sees that as 1,
    // and a local start as 0.
    m_disabledMask = QTKFrameShadowMask(m_optionFlags, m_connectState ? 1 : 0);
}

CQTKFrameShadowManager::~CQTKFrameShadowManager()
{
    // The owners are copied out under the lock and disabled after it is left, because each
    // DisableShadow removes from m_shadows and takes the lock itself.
    std::vector<HWND> owners;
    {
        RecursiveSpinLockScope scope(m_lock);
        m_shadows.ForEach([&owners](HWND owner, CQTKFrameShadow*) { owners.push_back(owner); });
    }
    for (HWND owner : owners)
        DisableShadow(owner);
    // By now the last DisableShadow has emptied the map and unregistered the listener, so deleting
    // it only frees its library.
    delete m_wtsListener;
}

CQTKFrameShadow* CQTKFrameShadowManager::EnableShadow(HWND window, COLORREF colour, int size, int radius, int dx, int dy,
                                                      BYTE alpha)
{
    // These checks come before the lock: a missing layered-window entry, masked-off new shadows or
    // a window that no longer exists give null without touching the map.
    if (!QTKUpdateLayeredWindowEntry() || (m_disabledMask & QTK_SHADOW_MASK_NO_NEW) || !::IsWindow(window))
        return nullptr;
    RecursiveSpinLockScope scope(m_lock);
    if (CQTKFrameShadow** existing = m_shadows.Lookup(window))
        return *existing;
    if (alpha == 0)
        alpha = m_defaultAlpha;
    // Offsets are defaulted only as a pair, and only when neither is positive: (0, 5) is kept,
    // while (0, 0) and (−3, 0) both take the two defaults.
    if (dx < 1 && dy < 1) {
        dx = m_defaultDx;
        dy = m_defaultDy;
    }
    if (radius == 0)
        radius = m_defaultRadius;
    if (size == 0)
        size = m_defaultSize;
    // The all-ones value equals no RGB() colour, so 0 stays usable as black.
    if (colour == static_cast<COLORREF>(-1))
        colour = m_defaultColour;

    // The constructor copies the default gradient, so nothing is left to apply here.
    CQTKFrameShadow* shadow = new CQTKFrameShadow(window, this);
    // On failure, any half-made window is destroyed and the one reference is released; nothing has
    // been added yet to the map, the hooks or the listener.
    if (!shadow->Create(colour, size, radius, dx, dy, alpha)) {
        if (shadow->m_hWnd)
            shadow->DestroyWindow();
        shadow->InternalRelease();
        return nullptr;
    }
    // The shadow enters the map before its hooks are installed, so a hooked message can already
    // find it. The hooks are keyed by the thread of the shadow's own window.
    m_shadows.SetAt(window, shadow);
    AddThreadHooks(shadow);
    // A count of 1 means this is the first shadow, so the session listener starts here; it stops
    // again when the map empties in DisableShadow.
    if (m_shadows.GetCount() == 1)
        m_wtsListener->Register();
    NotifyObservers(&IQTKFrameShadowManagerEvents::OnShadowCreated, window, shadow);
    return shadow;
}

void CQTKFrameShadowManager::DisableShadow(HWND window)
{
    RecursiveSpinLockScope scope(m_lock);
    CQTKFrameShadow** found = m_shadows.Lookup(window);
    if (!found)
        return;
    CQTKFrameShadow* shadow = *found;
    // Observers hear of the removal before any part of the shadow is taken down.
    NotifyObservers(&IQTKFrameShadowManagerEvents::OnShadowDestroyed, window, shadow);
    // ReleaseThreadHooks finds the thread through the shadow's window handle, so it runs before
    // DestroyWindow. Afterwards the lookup would find no record, and the hook counts would stay
    // up.
    ReleaseThreadHooks(shadow);
    m_shadows.RemoveKey(window);
    if (m_shadows.IsEmpty())
        m_wtsListener->Unregister();
    // A shadow window that is going away on its own holds a reference of its own until its last
    // message; it must not be destroyed a second time from inside its WM_DESTROY.
    if (shadow->m_hWnd && ::IsWindow(shadow->m_hWnd) && !shadow->IsBeingDestroyed())
        shadow->DestroyWindow();
    shadow->InternalRelease();
}

CQTKFrameShadow* CQTKFrameShadowManager::FindShadow(HWND window)
{
    // A null handle is never a key, so it is answered without taking the lock.
    if (!window)
        return nullptr;
    RecursiveSpinLockScope scope(m_lock);
    CQTKFrameShadow** found = m_shadows.Lookup(window);
    return found ? *found : nullptr;
}

int CQTKFrameShadowManager::GetShadowCount()
{
    RecursiveSpinLockScope scope(m_lock);
    return m_shadows.GetCount();
}

int CQTKFrameShadowManager::GetGradient(float* factors, float* positions) const
{
    // No lock is taken: the default gradient lives outside the maps the lock guards. Given arrays
    // must hold at least the count, which a first call with both arrays null returns.
    const int count = static_cast<int>(m_defaultFactors.size());
    for (int i = 0; i < count; ++i) {
        if (factors)
            factors[i] = m_defaultFactors[i];
        if (positions)
            positions[i] = m_defaultPositions[i];
    }
    return count;
}

int CQTKFrameShadowManager::GetThreadHookCount(DWORD threadId, int hookType)
{
    RecursiveSpinLockScope scope(m_lock);
    ThreadHooks* record = m_threadHooks.Lookup(threadId);
    if (!record)
        return 0;
    // Any hook type other than WH_CALLWNDPROC reads the after hook.
    CFrameShadowHook* hook = hookType == WH_CALLWNDPROC ? record->before : record->after;
    return hook ? hook->m_refCount : 0;
}

void CQTKFrameShadowManager::AddThreadHooks(CQTKFrameShadow* shadow)
{
    const DWORD threadId = ::GetWindowThreadProcessId(shadow->m_hWnd, nullptr);
    RecursiveSpinLockScope scope(m_lock);
    // An existing record only gains references. A half that failed to install stays missing for
    // every later shadow on the thread, because the record is not rebuilt.
    if (ThreadHooks* record = m_threadHooks.Lookup(threadId)) {
        if (record->before)
            ++record->before->m_refCount;
        if (record->after)
            ++record->after->m_refCount;
        return;
    }
    // Each new hook starts with a count of 1, which belongs to this shadow.
    ThreadHooks record = {threadId, new CFrameShadowHook(this, WH_CALLWNDPROC),
                          new CFrameShadowHook(this, WH_CALLWNDPROCRET)};
    // A hook the system refused is dropped at once: its shadows simply go without that half of
    // the automatic tracking.
    if (!HookManagerInstance()->AddThreadHook(WH_CALLWNDPROC, record.before, threadId)) {
        delete record.before;
        record.before = nullptr;
    }
    if (!HookManagerInstance()->AddThreadHook(WH_CALLWNDPROCRET, record.after, threadId)) {
        delete record.after;
        record.after = nullptr;
    }
    // When both halves are refused, no record is kept, so the next shadow on the thread tries
    // again.
    if (record.before || record.after)
        m_threadHooks.SetAt(threadId, record);
}

void CQTKFrameShadowManager::ReleaseThreadHooks(CQTKFrameShadow* shadow)
{
    const DWORD threadId = ::GetWindowThreadProcessId(shadow->m_hWnd, nullptr);
    RecursiveSpinLockScope scope(m_lock);
    ThreadHooks* record = m_threadHooks.Lookup(threadId);
    if (!record)
        return;
    // Each half counts down on its own, so one half can be detached and cleared while the other
    // lives on.
    for (CFrameShadowHook** hook : {&record->before, &record->after}) {
        if (*hook && --(*hook)->m_refCount <= 0) {
            // Auto-deleting: the hook manager deletes it, after the dispatch that may be running it.
            HookManagerInstance()->DetachClientEverywhere(*hook);
            *hook = nullptr;
        }
    }
    // The record goes only once both halves are gone.
    if (!record->before && !record->after)
        m_threadHooks.RemoveKey(threadId);
}

CQTKFrameShadowManager::CFrameShadowHook::CFrameShadowHook(CQTKFrameShadowManager* manager, int hookType)
    : m_manager(manager), m_hookType(hookType)
{
    m_bAutoDelete = TRUE;
}

int CQTKFrameShadowManager::CFrameShadowHook::OnHookMessage(HWND, UINT, WPARAM&, LPARAM& lParam, LRESULT&)
{
    // Runs inside a system hook: nothing may unwind through it.
    try {
        // The two hook types carry different structures in lParam, so each is read as its own type
        // and the same fields are handed on.
        if (m_hookType == WH_CALLWNDPROCRET) {
            const CWPRETSTRUCT* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
            if (m)
                m_manager->OnHookedMessage(m_hookType, m->message, m->hwnd, m->wParam, m->lParam);
        } else {
            const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
            if (m)
                m_manager->OnHookedMessage(m_hookType, m->message, m->hwnd, m->wParam, m->lParam);
        }
    } catch (...) {
    }
    return HookNotHandled;
}

void CQTKFrameShadowManager::OnHookedMessage(int hookType, UINT message, HWND window, WPARAM wParam, LPARAM lParam)
{
    // Every message for every window on a hooked thread passes through here; one map lookup picks
    // out the frames that have shadows.
    CQTKFrameShadow* shadow = FindShadow(window);
    if (!shadow)
        return;
    if (hookType == WH_CALLWNDPROC) {
        // Before the frame's own WM_DESTROY, so that nothing the frame does while it goes away
        // finds a shadow still standing.
        if (message == WM_DESTROY)
            DisableShadow(window);
        return;
    }
    // Everything else is handled after the frame's procedure has processed the message.
    switch (message) {
    case WM_SHOWWINDOW:
        if (wParam)
            shadow->Show();
        else
            shadow->Hide();
        break;
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
        // Show and hide flags in a WINDOWPOS are followed too. The shadow is repositioned on both
        // the changing and the changed message, whether or not the position moved.
        if (const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam)) {
            if (pos->flags & SWP_SHOWWINDOW)
                shadow->Show();
            else if (pos->flags & SWP_HIDEWINDOW)
                shadow->Hide();
        }
        shadow->Reposition();
        break;
    case WM_STYLECHANGED:
        // Only GWL_STYLE changes are passed on; extended-style changes are ignored.
        if (static_cast<int>(wParam) == GWL_STYLE && lParam) {
            const STYLESTRUCT* style = reinterpret_cast<const STYLESTRUCT*>(lParam);
            shadow->OnOwnerStyleChanged(style->styleOld, style->styleNew);
        }
        break;
    case WM_NCACTIVATE:
        // A frame coming back from the task bar is still moving into place; the shadow returns
        // once it got there.
        if (shadow->IsIconicState())
            ::SetTimer(shadow->m_hWnd, QTK_SHADOW_RETURN_TIMER, QTK_SHADOW_RETURN_DELAY, nullptr);
        break;
    default:
        break;
    }
}

void CQTKFrameShadowManager::SetSessionState(int state, BOOL refresh)
{
    // An unchanged state returns at once, with neither a notification nor a refresh.
    if (state == m_connectState)
        return;
    m_connectState = state;
    const int oldMask = m_disabledMask;
    m_disabledMask = QTKFrameShadowMask(m_optionFlags, state);
    // Observers hear only of a mask that really changed. A state that maps to the same mask still
    // updates m_connectState and can still refresh.
    if (m_disabledMask != oldMask)
        NotifyObservers(&IQTKFrameShadowManagerEvents::OnShadowOptionsChanged, oldMask, m_disabledMask);
    // m_updatingAll keeps a refresh from starting again while one is already running on this
    // thread.
    if (!refresh || m_updatingAll)
        return;
    RecursiveSpinLockScope scope(m_lock);
    m_updatingAll = TRUE;
    // The shadows are copied out first, so an update that changes m_shadows does not disturb the
    // walk.
    std::vector<CQTKFrameShadow*> shadows;
    m_shadows.ForEach([&shadows](HWND, CQTKFrameShadow* shadow) { shadows.push_back(shadow); });
    // Each shadow is only repositioned: with rebuild FALSE its brushes are kept.
    for (CQTKFrameShadow* shadow : shadows)
        shadow->UpdateShadow(TRUE, FALSE);
    m_updatingAll = FALSE;
}

CQTKFrameShadowManager::CWtsEventListener::CWtsEventListener(CQTKFrameShadowManager* manager) : m_manager(manager)
{
    // Before XP the session functions stay null, and Register then does nothing.
    if (OsVersionInstance()->IsXPOrLater()) {
        m_module = QTKLoadSystemLibrary(L"wtsapi32.dll");
        QTKBindProc(m_module, "WTSRegisterSessionNotification", m_register);
        QTKBindProc(m_module, "WTSUnRegisterSessionNotification", m_unregister);
    }
}

CQTKFrameShadowManager::CWtsEventListener::~CWtsEventListener()
{
    // Unregister also destroys the window, and it runs before the library that holds the
    // unregister function is freed.
    Unregister();
    if (m_module)
        ::FreeLibrary(m_module);
}

void CQTKFrameShadowManager::CWtsEventListener::Register()
{
    // Both functions are required, so every registration can later be undone.
    if (m_registered || !m_register || !m_unregister)
        return;
    // The window is created only once, hidden and off-screen, just to receive
    // WM_WTSSESSION_CHANGE.
    if (!m_hWnd && !CreateEx(0, AfxRegisterWndClass(0), L"CQTKFrameShadowManager::CWtsEventListener", 0, -100, -100,
                             -50, -50, nullptr, nullptr))
        return;
    // A refused registration destroys the window, so the next Register starts from nothing.
    if (m_register(m_hWnd, NOTIFY_FOR_THIS_SESSION))
        m_registered = TRUE;
    else
        DestroyWindow();
}

void CQTKFrameShadowManager::CWtsEventListener::Unregister()
{
    // Without a registration, this only destroys any window that is left.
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
            // Events that QTKFrameShadowSessionState maps below zero leave the state alone. Every
            // session-change message returns 1 and never reaches the default procedure.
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
