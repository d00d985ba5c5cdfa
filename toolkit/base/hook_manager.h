#pragma once
#include <windows.h>

#include <unordered_map>
#include <vector>

#include "toolkit/base/locks.h"

// A toolkit object that watches the messages of a window it does not own, or the hook events
// of a thread, through the hook manager.
class CQTKHookManagerHookAble
{
public:
    enum
    {
        HookNotHandled = 0,
        HookHandled = 1,
        HookStop = 2,
    };

    CQTKHookManagerHookAble() : m_bAutoDelete(FALSE) {}
    virtual ~CQTKHookManagerHookAble() {}
    virtual int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) = 0;
    virtual int QueryHookState() { return 0; }
    virtual void OnHookAttached(HWND hWnd) {}
    virtual void OnHookDetached() {}

    BOOL m_bAutoDelete;
};

// The registered message with which subclassers of one window hand their links on.
UINT QTKSinkRemovedMessage();

// Subclasses each watched window once and hooks each watched thread once per hook type, and
// forwards messages and hook events to the clients, newest first.
class CQTKHookManager
{
public:
    class CHookSink : public std::vector<CQTKHookManagerHookAble*>
    {
    public:
        CHookSink();
        ~CHookSink();
        int Find(CQTKHookManagerHookAble* client) const;

        int m_nHookType;
        HHOOK m_hHook;
        DWORD m_dwThreadId;
        WNDPROC m_pOldWndProc;
        HWND m_hWnd;
        BOOL m_bUnicode;
        BOOL m_bDestroyed;
        // RemoveWindowSink is taking the sink away: a window destroyed meanwhile leaves it to that
        // call to finish.
        BOOL m_bRemoving;
    };

    static const int ThreadMapCount = 15;

    CQTKHookManager();
    ~CQTKHookManager();
    CQTKHookManager(const CQTKHookManager&) = delete;
    CQTKHookManager& operator=(const CQTKHookManager&) = delete;

    void AttachClient(HWND hWnd, CQTKHookManagerHookAble* client);
    BOOL AttachThreadClient(int hookType, CQTKHookManagerHookAble* client, DWORD threadId = 0);
    BOOL AddThreadHook(int hookType, CQTKHookManagerHookAble* client, DWORD threadId = 0)
    {
        return AttachThreadClient(hookType, client, threadId);
    }
    void DetachClient(HWND hWnd, CQTKHookManagerHookAble* client);
    void DetachClientEverywhere(CQTKHookManagerHookAble* client);
    void ReleaseThreadHooks(int hookType);
    CHookSink* FindWindowSink(HWND hWnd);
    BOOL IsWindowHooked(HWND hWnd) { return FindWindowSink(hWnd) != nullptr; }
    CHookSink* FindThreadSink(int hookType, DWORD threadId);

    LRESULT CallWindowDefault(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The message being processed on this thread, with other parameters or as it came.
    LRESULT CallWindowDefault(WPARAM wParam, LPARAM lParam);
    LRESULT CallWindowDefault();
    LRESULT Default() { return CallWindowDefault(); }
    LRESULT DefaultWithParams(WPARAM wParam, LPARAM lParam) { return CallWindowDefault(wParam, lParam); }

    // Deletes an object once no dispatch of this thread is running any more (at once when none
    // is). Clients that must go away while their own message is dispatched use it.
    void DeleteAfterDispatch(CQTKHookManagerHookAble* client);

    static LRESULT CALLBACK HookManagerWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT HookManagerThreadHookProc(int hookType, int code, WPARAM wParam, LPARAM lParam);

private:
    // Asks the clients, newest first; returns TRUE when one handled the message.
    BOOL Dispatch(CHookSink* sink, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result);
    bool IsSinkAlive(CHookSink* sink);
    void RemoveWindowSink(CHookSink* sink);
    void RemoveClientFromSink(CHookSink* sink, CQTKHookManagerHookAble* client, bool isThreadSink);
    void FinishClient(CQTKHookManagerHookAble* client);
    void EndDispatch();

    RecursiveSpinLock m_lock;
    std::unordered_map<HWND, CHookSink*> m_windowMap;
    std::unordered_map<DWORD, CHookSink*> m_threadMaps[ThreadMapCount];
    std::vector<CQTKHookManagerHookAble*> m_pendingDeletes;
};

CQTKHookManager* HookManagerInstance();
