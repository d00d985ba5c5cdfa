/*
 * Subclasses windows and installs per-thread Windows hooks, then fans each message or hook call
 * out to attached client objects. A window sink replaces the window procedure with
 * HookManagerWindowProc and remembers the previous one. A thread sink owns one hook of one type on
 * one thread, and its calls arrive through a generated proc for that type. All sinks live in maps
 * guarded by a recursive spin lock. Dispatch asks clients last-attached first. Clients that are
 * removed during a dispatch are deleted only when the outermost dispatch on the thread ends.
 * Removing a window sink sends a hand-over message, so a subclasser stacked above can relink
 * instead of being cut off.
 */
#include "toolkit/base/hook_manager.h"

#include "toolkit/base/display_facts.h"
#include "toolkit/base/registrations.h"
#include "toolkit/base/singletons.h"

#include <algorithm>

namespace
{
// The message this thread's hook window procedure is processing (for the shortened default
// calls), and how deep the dispatches of this thread are nested.
thread_local MSG t_lastSentMsg = {};
// Raised by DispatchDepthScope. A value above zero makes DeleteAfterDispatch defer deletions to
// EndDispatch.
thread_local int t_dispatchDepth = 0;
// Set while this thread's own sink removal is sending the hand-over message.
thread_local int t_sinkRemovalSends = 0;

// The hand-over message carries a window procedure in lParam. Any process can send or post a
// registered message, so it is acted on only when this thread sent it itself.
bool IsOwnHandOver()
{
    // InSendMessageEx reports ISMEX_NOSEND when the message did not come from another thread or
    // process, so a hand-over sent by anyone else is ignored.
    return t_sinkRemovalSends > 0 && ::InSendMessageEx(nullptr) == ISMEX_NOSEND;
}

// Picks the ANSI or Unicode default procedure to match the window, since the message parameters
// are in that window's form.
LRESULT DefaultProcOf(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::IsWindowUnicode(hWnd) ? ::DefWindowProcW(hWnd, message, wParam, lParam)
                                   : ::DefWindowProcA(hWnd, message, wParam, lParam);
}

bool IsSupportedHookType(int type)
{
    switch (type)
    {
    case WH_MSGFILTER:
    case WH_KEYBOARD:
    case WH_GETMESSAGE:
    case WH_CALLWNDPROC:
    case WH_CBT:
    case WH_MOUSE:
    case WH_HARDWARE:
    case WH_DEBUG:
    case WH_SHELL:
    case WH_FOREGROUNDIDLE:
    case WH_CALLWNDPROCRET:
        return true;
    default:
        return false;
    }
}

// Hook procedures receive no type argument, so one thin procedure is generated per hook type, and
// each passes its fixed type on to the shared handler.
#define QTK_HOOK_PROC(name, type)                                                   \
    LRESULT CALLBACK name(int code, WPARAM wParam, LPARAM lParam)                 \
    {                                                                              \
        return CQTKHookManager::HookManagerThreadHookProc(type, code, wParam, lParam); \
    }
QTK_HOOK_PROC(HookProcMsgFilter, WH_MSGFILTER)
QTK_HOOK_PROC(HookProcKeyboard, WH_KEYBOARD)
QTK_HOOK_PROC(HookProcGetMessage, WH_GETMESSAGE)
QTK_HOOK_PROC(HookProcCallWndProc, WH_CALLWNDPROC)
QTK_HOOK_PROC(HookProcCbt, WH_CBT)
QTK_HOOK_PROC(HookProcMouse, WH_MOUSE)
QTK_HOOK_PROC(HookProcHardware, WH_HARDWARE)
QTK_HOOK_PROC(HookProcDebug, WH_DEBUG)
QTK_HOOK_PROC(HookProcShell, WH_SHELL)
QTK_HOOK_PROC(HookProcForegroundIdle, WH_FOREGROUNDIDLE)
QTK_HOOK_PROC(HookProcCallWndProcRet, WH_CALLWNDPROCRET)
#undef QTK_HOOK_PROC

HOOKPROC HookProcOf(int type)
{
    // Returns nullptr for unsupported types. AttachThreadClient checks the type before calling
    // this.
    switch (type)
    {
    case WH_MSGFILTER: return &HookProcMsgFilter;
    case WH_KEYBOARD: return &HookProcKeyboard;
    case WH_GETMESSAGE: return &HookProcGetMessage;
    case WH_CALLWNDPROC: return &HookProcCallWndProc;
    case WH_CBT: return &HookProcCbt;
    case WH_MOUSE: return &HookProcMouse;
    case WH_HARDWARE: return &HookProcHardware;
    case WH_DEBUG: return &HookProcDebug;
    case WH_SHELL: return &HookProcShell;
    case WH_FOREGROUNDIDLE: return &HookProcForegroundIdle;
    case WH_CALLWNDPROCRET: return &HookProcCallWndProcRet;
    default: return nullptr;
    }
}

// Counts nesting for the current thread only, and restores the count on any exit from the scope.
struct DispatchDepthScope
{
    DispatchDepthScope() { ++t_dispatchDepth; }
    ~DispatchDepthScope() { --t_dispatchDepth; }
};
} // namespace

UINT QTKSinkRemovedMessage()
{
    return QTK_WM_HOOKMANAGER_SINKREMOVED;
}

// ---------------------------------------------------------------- sinks

CQTKHookManager::CHookSink::CHookSink()
    : m_nHookType(0), m_hHook(nullptr), m_dwThreadId(0), m_pOldWndProc(nullptr), m_hWnd(nullptr),
      m_bUnicode(FALSE), m_bDestroyed(FALSE), m_bRemoving(FALSE)
{
}

CQTKHookManager::CHookSink::~CHookSink()
{
    // Only auto-delete clients are freed here. Other clients are left to their owners.
    for (size_t i = size(); i-- > 0;)
    {
        CQTKHookManagerHookAble* client = (*this)[i];
        if (client && client->m_bAutoDelete)
            delete client;
    }
    clear();
    // Only thread sinks have a hook; window sinks keep m_hHook null.
    if (m_hHook)
        ::UnhookWindowsHookEx(m_hHook);
}

int CQTKHookManager::CHookSink::Find(CQTKHookManagerHookAble* client) const
{
    auto it = std::find(begin(), end(), client);
    return it == end() ? -1 : static_cast<int>(it - begin());
}

// ---------------------------------------------------------------- manager

CQTKHookManager::CQTKHookManager()
{
}

CQTKHookManager::~CQTKHookManager()
{
    RecursiveSpinLockScope scope(m_lock);
    while (!m_windowMap.empty())
        RemoveWindowSink(m_windowMap.begin()->second);
    static const int types[] = {WH_MSGFILTER, WH_KEYBOARD, WH_GETMESSAGE, WH_CALLWNDPROC, WH_CBT, WH_MOUSE,
                                WH_HARDWARE,  WH_DEBUG,    WH_SHELL,      WH_FOREGROUNDIDLE, WH_CALLWNDPROCRET};
    for (int type : types)
        ReleaseThreadHooks(type);
    for (auto* client : m_pendingDeletes)
        delete client;
    m_pendingDeletes.clear();
}

CQTKHookManager::CHookSink* CQTKHookManager::FindWindowSink(HWND hWnd)
{
    RecursiveSpinLockScope scope(m_lock);
    auto it = m_windowMap.find(hWnd);
    return it == m_windowMap.end() ? nullptr : it->second;
}

CQTKHookManager::CHookSink* CQTKHookManager::FindThreadSink(int hookType, DWORD threadId)
{
    // WH_MSGFILTER is -1, so the map index is the type plus one.
    const int index = hookType + 1;
    if (index < 0 || index >= ThreadMapCount)
        return nullptr;
    RecursiveSpinLockScope scope(m_lock);
    auto it = m_threadMaps[index].find(threadId);
    return it == m_threadMaps[index].end() ? nullptr : it->second;
}

void CQTKHookManager::AttachClient(HWND hWnd, CQTKHookManagerHookAble* client)
{
    if (!client || !::IsWindow(hWnd))
        return;
    CHookSink* sink = FindWindowSink(hWnd);
    if (sink)
    {
        // A client already attached to this window is not added a second time.
        if (sink->Find(client) >= 0)
            return;
        sink->push_back(client);
        client->OnHookAttached(hWnd);
        return;
    }
    sink = new CHookSink();
    sink->m_hWnd = hWnd;
    sink->m_bUnicode = ::IsWindowUnicode(hWnd);
    // Enter the sink before the window procedure changes, so that no message can reach the new
    // procedure without finding its sink.
    {
        RecursiveSpinLockScope scope(m_lock);
        m_windowMap[hWnd] = sink;
    }
    // The matching A or W setter is used so that the stored previous procedure has the window's
    // own character set.
    if (sink->m_bUnicode)
        sink->m_pOldWndProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookManagerWindowProc)));
    else
        sink->m_pOldWndProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookManagerWindowProc)));
    sink->push_back(client);
    client->OnHookAttached(hWnd);
}

BOOL CQTKHookManager::AttachThreadClient(int hookType, CQTKHookManagerHookAble* client, DWORD threadId)
{
    if (!client)
        return FALSE;
    const int index = hookType + 1;
    if (index < 0 || index >= ThreadMapCount)
        return FALSE;
    // 0 means the calling thread.
    if (threadId == 0)
        threadId = ::GetCurrentThreadId();
    RecursiveSpinLockScope scope(m_lock);
    CHookSink* sink = nullptr;
    auto it = m_threadMaps[index].find(threadId);
    if (it != m_threadMaps[index].end())
        sink = it->second;
    else
    {
        // The type is checked only when a new hook must be installed. An existing sink already has
        // a valid type.
        if (!IsSupportedHookType(hookType))
            return FALSE;
        // The hook is local to one thread, so no module handle is needed.
        HHOOK hook = ::SetWindowsHookExW(hookType, HookProcOf(hookType), nullptr, threadId);
        if (!hook)
            return FALSE;
        sink = new CHookSink();
        sink->m_nHookType = hookType;
        sink->m_hHook = hook;
        sink->m_dwThreadId = threadId;
        m_threadMaps[index][threadId] = sink;
    }
    // Unlike AttachClient, this does not check for a duplicate. DetachClientEverywhere removes
    // every copy.
    sink->push_back(client);
    client->OnHookAttached(nullptr);
    return TRUE;
}

void CQTKHookManager::FinishClient(CQTKHookManagerHookAble* client)
{
    client->OnHookDetached();
    // An auto-delete client is not freed right away when a dispatch may still be running it.
    if (client->m_bAutoDelete)
        DeleteAfterDispatch(client);
}

void CQTKHookManager::DeleteAfterDispatch(CQTKHookManagerHookAble* client)
{
    if (!client)
        return;
    if (t_dispatchDepth > 0)
    {
        RecursiveSpinLockScope scope(m_lock);
        // A client is queued at most once, so EndDispatch never deletes it twice.
        if (std::find(m_pendingDeletes.begin(), m_pendingDeletes.end(), client) == m_pendingDeletes.end())
            m_pendingDeletes.push_back(client);
        return;
    }
    delete client;
}

void CQTKHookManager::EndDispatch()
{
    // Only the outermost dispatch on this thread frees the pending clients.
    if (t_dispatchDepth > 0)
        return;
    std::vector<CQTKHookManagerHookAble*> doomed;
    {
        RecursiveSpinLockScope scope(m_lock);
        // Swapping under the lock and deleting after it lets a client's destructor call back into
        // the manager.
        doomed.swap(m_pendingDeletes);
    }
    for (auto* client : doomed)
        delete client;
}

void CQTKHookManager::RemoveClientFromSink(CHookSink* sink, CQTKHookManagerHookAble* client, bool isThreadSink)
{
    int index = sink->Find(client);
    if (index < 0)
        return;
    // Each call removes one copy of the client. OnHookDetached runs after the client has left the
    // sink.
    sink->erase(sink->begin() + index);
    FinishClient(client);
    if (!sink->empty())
        return;
    if (isThreadSink)
    {
        RecursiveSpinLockScope scope(m_lock);
        // Deleting the sink unhooks its hook through the sink's destructor.
        m_threadMaps[sink->m_nHookType + 1].erase(sink->m_dwThreadId);
        delete sink;
    }
    else
        RemoveWindowSink(sink);
}

void CQTKHookManager::RemoveWindowSink(CHookSink* sink)
{
    // The hand-over message goes through the application's procedures above ours, which may
    // destroy the window meanwhile: its WM_NCDESTROY then leaves the sink to this call.
    sink->m_bRemoving = TRUE;
    for (size_t i = sink->size(); i-- > 0;)
        (*sink)[i]->OnHookDetached();
    bool restored = false;
    if (!sink->m_bDestroyed)
    {
        ++t_sinkRemovalSends;
        // wParam names our procedure and lParam the one below it. A sink above us whose stored
        // previous procedure equals wParam adopts lParam and answers nonzero.
        LRESULT taken = ::SendMessageW(sink->m_hWnd, QTKSinkRemovedMessage(),
                                       reinterpret_cast<WPARAM>(&HookManagerWindowProc),
                                       reinterpret_cast<LPARAM>(sink->m_pOldWndProc));
        --t_sinkRemovalSends;
        // Another subclasser above us took over our link: the chain no longer runs through us.
        restored = taken != 0;
        // When nobody took over, the window procedure is put back directly, unless the window was
        // destroyed during the send.
        if (!restored && !sink->m_bDestroyed)
        {
            if (sink->m_bUnicode)
                ::SetWindowLongPtrW(sink->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sink->m_pOldWndProc));
            else
                ::SetWindowLongPtrA(sink->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sink->m_pOldWndProc));
        }
    }
    {
        RecursiveSpinLockScope scope(m_lock);
        auto it = m_windowMap.find(sink->m_hWnd);
        // The map entry is erased only if it still belongs to this sink, since a new sink may have
        // been added for the same window handle meanwhile.
        if (it != m_windowMap.end() && it->second == sink)
            m_windowMap.erase(it);
    }
    // Auto-delete clients go through the deferred path, in case a dispatch is running them.
    for (size_t i = sink->size(); i-- > 0;)
    {
        CQTKHookManagerHookAble* client = (*sink)[i];
        if (client->m_bAutoDelete)
            DeleteAfterDispatch(client);
    }
    // Clients that are not auto-delete are just dropped from the list. They were already told
    // through OnHookDetached.
    sink->clear();
    delete sink;
}

void CQTKHookManager::DetachClient(HWND hWnd, CQTKHookManagerHookAble* client)
{
    CHookSink* sink = FindWindowSink(hWnd);
    if (sink)
        RemoveClientFromSink(sink, client, false);
}

void CQTKHookManager::DetachClientEverywhere(CQTKHookManagerHookAble* client)
{
    std::vector<CHookSink*> windows;
    std::vector<CHookSink*> threads;
    {
        RecursiveSpinLockScope scope(m_lock);
        for (auto& entry : m_windowMap)
            if (entry.second->Find(client) >= 0)
                windows.push_back(entry.second);
        for (auto& map : m_threadMaps)
            for (auto& entry : map)
                if (entry.second->Find(client) >= 0)
                    threads.push_back(entry.second);
    }
    for (CHookSink* sink : windows)
        RemoveClientFromSink(sink, client, false);
    for (CHookSink* sink : threads)
        while (sink->Find(client) >= 0)
        {
            // When this is the last client, the removal also deletes the sink, so the sink must
            // not be touched again.
            bool last = sink->size() == 1;
            RemoveClientFromSink(sink, client, true);
            if (last)
                break;
        }
}

void CQTKHookManager::ReleaseThreadHooks(int hookType)
{
    const int index = hookType + 1;
    if (index < 0 || index >= ThreadMapCount)
        return;
    RecursiveSpinLockScope scope(m_lock);
    // Each pass empties one sink from the back. Removing its last client erases the sink's map
    // entry, so the outer loop moves on to the next sink.
    while (!m_threadMaps[index].empty())
    {
        CHookSink* sink = m_threadMaps[index].begin()->second;
        while (!sink->empty())
        {
            bool last = sink->size() == 1;
            RemoveClientFromSink(sink, sink->back(), true);
            if (last)
                break;
        }
    }
}

// Scans every map, because a sink pointer may have been deleted by a client's callback.
bool CQTKHookManager::IsSinkAlive(CHookSink* sink)
{
    RecursiveSpinLockScope scope(m_lock);
    for (auto& entry : m_windowMap)
        if (entry.second == sink)
            return true;
    for (auto& map : m_threadMaps)
        for (auto& entry : map)
            if (entry.second == sink)
                return true;
    return false;
}

BOOL CQTKHookManager::Dispatch(CHookSink* sink, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam,
                               LRESULT& result)
{
    // A thread sink answers only on its own thread.
    if (sink->m_hHook && sink->m_dwThreadId != ::GetCurrentThreadId())
        return FALSE;
    // The hand-over for a sink below ours: this sink adopts the procedure that was below the one
    // being removed, and answers 1 so that the remover does not restore it.
    if (!sink->m_hHook && message == QTKSinkRemovedMessage() &&
        wParam == reinterpret_cast<WPARAM>(sink->m_pOldWndProc) && IsOwnHandOver())
    {
        sink->m_pOldWndProc = reinterpret_cast<WNDPROC>(lParam);
        result = 1;
        return TRUE;
    }
    // A snapshot: clients may detach (themselves or others) while they are being asked.
    std::vector<CQTKHookManagerHookAble*> clients(sink->begin(), sink->end());
    // Clients are asked last-attached first. wParam and lParam are passed by reference, so a
    // client may change them for the clients after it and for the procedure below.
    for (size_t i = clients.size(); i-- > 0;)
    {
        // An earlier client may have removed the whole sink, or this client.
        if (!IsSinkAlive(sink))
            return FALSE;
        CQTKHookManagerHookAble* client = clients[i];
        if (sink->Find(client) < 0)
            continue;
        int answer = client->OnHookMessage(hWnd, message, wParam, lParam, result);
        // HookHandled stops and reports the message as handled. HookStop stops but lets the
        // message continue down the chain. Any other answer asks the next client.
        if (answer == CQTKHookManagerHookAble::HookHandled)
            return TRUE;
        if (answer == CQTKHookManagerHookAble::HookStop)
            return FALSE;
    }
    return FALSE;
}

LRESULT CALLBACK CQTKHookManager::HookManagerWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The saved message is restored on return, so nested messages leave the outer message visible
    // to CallWindowDefault.
    const MSG saved = t_lastSentMsg;
    t_lastSentMsg.hwnd = hWnd;
    t_lastSentMsg.message = message;
    t_lastSentMsg.wParam = wParam;
    t_lastSentMsg.lParam = lParam;
    LRESULT result = 0;
    try
    {
        // Reached inside the guard: creating the manager can fail, and nothing may leave a
        // window procedure as an exception.
        CQTKHookManager* self = HookManagerInstance();
        // The toolkit's hooked windows include the top-level frames, which hear the display and
        // setting changes that are broadcast to top-level windows only.
        if (CQTKDisplayFacts::IsRefreshMessage(message))
            InvalidateDisplayFacts();
        // With no sink the window still gets default handling rather than being left without a
        // procedure.
        CHookSink* sink = self ? self->FindWindowSink(hWnd) : nullptr;
        if (!sink)
        {
            // Subclass without an owner (its sink is gone but the procedure is still in the
            // chain): keep the window alive with the default handling.
            result = DefaultProcOf(hWnd, message, wParam, lParam);
        }
        else if (message == WM_NCDESTROY)
        {
            // The previous procedure is read before the sink is freed, because WM_NCDESTROY must
            // still reach it.
            WNDPROC previous = sink->m_pOldWndProc;
            sink->m_bDestroyed = TRUE;
            // When a removal is already under way, it sees m_bDestroyed and only unlinks the sink
            // from the map.
            if (!sink->m_bRemoving)
            {
                DispatchDepthScope depth;
                self->RemoveWindowSink(sink);
            }
            self->EndDispatch();
            result = ::CallWindowProcW(previous, hWnd, message, wParam, lParam);
        }
        else
        {
            BOOL handled;
            // A client may remove the sink while it runs (its window goes away): the message
            // still belongs to the procedure that was below us when it arrived.
            WNDPROC previous = sink->m_pOldWndProc;
            {
                DispatchDepthScope depth;
                handled = self->Dispatch(sink, hWnd, message, wParam, lParam, result);
            }
            if (!handled)
            {
                // The sink is looked up again, because a hand-over during the dispatch may have
                // changed the procedure below it, or removed it.
                sink = self->FindWindowSink(hWnd);
                if (sink)
                    previous = sink->m_pOldWndProc;
                if (previous)
                    result = ::CallWindowProcW(previous, hWnd, message, wParam, lParam);
                else
                    result = DefaultProcOf(hWnd, message, wParam, lParam);
                // After the call down the chain, the hand-over is checked again against the
                // previous procedure as it stands now.
                sink = self->FindWindowSink(hWnd);
                if (sink && message == QTKSinkRemovedMessage() &&
                    wParam == reinterpret_cast<WPARAM>(sink->m_pOldWndProc) && IsOwnHandOver())
                {
                    sink->m_pOldWndProc = reinterpret_cast<WNDPROC>(lParam);
                    result = 1;
                }
            }
            self->EndDispatch();
        }
    }
    catch (...)
    {
        // An exception becomes result 0, and t_lastSentMsg is still restored below.
        result = 0;
    }
    t_lastSentMsg = saved;
    return result;
}

LRESULT CQTKHookManager::HookManagerThreadHookProc(int hookType, int code, WPARAM wParam, LPARAM lParam)
{
    // Negative codes, and types outside the maps, go straight to the next hook, as Windows
    // requires.
    if (code >= 0 && hookType + 1 >= 0 && hookType + 1 < ThreadMapCount)
    {
        // The manager is reached inside the guard, and the end of the dispatch too: a hook
        // procedure is called by Windows, so no exception may leave it.
        try
        {
            CQTKHookManager* self = HookManagerInstance();
            if (!self)
                return ::CallNextHookEx(nullptr, code, wParam, lParam);
            // Declared before the lock scope, so EndDispatch runs after the lock is released and
            // after the dispatch depth has dropped.
            struct EndDispatchScope {
                CQTKHookManager* manager;
                ~EndDispatchScope()
                {
                    try
                    {
                        manager->EndDispatch();
                    }
                    catch (...)
                    {
                    }
                }
            } endDispatch{self};
            RecursiveSpinLockScope scope(self->m_lock);
            auto& map = self->m_threadMaps[hookType + 1];
            auto it = map.find(::GetCurrentThreadId());
            if (it != map.end())
            {
                LRESULT ignored = 0;
                DispatchDepthScope depth;
                // The hook message code is passed as the message. Clients' answers are ignored, so
                // every call is passed on to the next hook.
                self->Dispatch(it->second, nullptr, static_cast<UINT>(code), wParam, lParam, ignored);
            }
        }
        catch (...)
        {
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CQTKHookManager::CallWindowDefault(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CHookSink* sink = FindWindowSink(hWnd);
    // Returns 0 when the window has no sink or no previous procedure.
    if (!sink || !sink->m_pOldWndProc)
        return 0;
    return ::CallWindowProcW(sink->m_pOldWndProc, hWnd, message, wParam, lParam);
}

LRESULT CQTKHookManager::CallWindowDefault(WPARAM wParam, LPARAM lParam)
{
    // Reuses the window and message that this thread is currently processing, with parameters
    // chosen by the caller.
    return CallWindowDefault(t_lastSentMsg.hwnd, t_lastSentMsg.message, wParam, lParam);
}

LRESULT CQTKHookManager::CallWindowDefault()
{
    return CallWindowDefault(t_lastSentMsg.hwnd, t_lastSentMsg.message, t_lastSentMsg.wParam, t_lastSentMsg.lParam);
}

CQTKHookManager* HookManagerInstance()
{
    return QTKSingletonInstance<CQTKHookManager>();
}
