// The process-wide owner of frame shadows: one shadow window per frame, created on request and
// followed through per-thread window hooks until the frame goes away. It decides, from its option flags and whether the
// session is remote, which shadow features are off, follows session connects and disconnects
// through a hidden listener window, and tells its observers when that changes.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/window.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/hook_manager.h"
#include "toolkit/base/locks.h"
#include "toolkit/base/observable.h"
#include "toolkit/tabs_frames/frame_shadow_map.h"
#include "toolkit/tabs_frames/frame_shadow_options.h"

class CQTKFrameShadow;
class CQTKFrameShadowManager;

class IQTKFrameShadowManagerEvents
{
public:
    virtual ~IQTKFrameShadowManagerEvents() {}
    virtual void OnShadowCreated(CQTKFrameShadowManager*, HWND, CQTKFrameShadow*) {}
    virtual void OnShadowDestroyed(CQTKFrameShadowManager*, HWND, CQTKFrameShadow*) {}
    virtual void OnShadowOptionsChanged(CQTKFrameShadowManager*, int oldMask, int newMask) {}
};

class CQTKFrameShadowManager : public CQTKCmdTarget,
                               public CQTKObservable<CQTKFrameShadowManager, IQTKFrameShadowManagerEvents>
{
    DECLARE_DYNAMIC(CQTKFrameShadowManager)
public:
    // A hidden window that hears the session's connects and disconnects while shadows exist.
    class CWtsEventListener : public CWnd
    {
    public:
        explicit CWtsEventListener(CQTKFrameShadowManager* manager);
        ~CWtsEventListener() override;

        // Creates the window and asks for this session's notifications; nothing without the
        // session functions. A refused registration leaves no window.
        void Register();
        void Unregister();
        BOOL IsRegistered() const { return m_registered; }

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    private:
        CQTKFrameShadowManager* m_manager;   // the owner, which deletes the listener
        BOOL m_registered = FALSE;
        BOOL(WINAPI* m_register)(HWND, DWORD) = nullptr;
        BOOL(WINAPI* m_unregister)(HWND) = nullptr;
        HMODULE m_module = nullptr;
    };

    // A watcher of every window of one thread, before (WH_CALLWNDPROC) or after
    // (WH_CALLWNDPROCRET) the window procedure, that moves shadows with their frames. It never
    // swallows a message. Counted by the shadows of its thread; the hook manager deletes it once
    // the last one let go.
    class CFrameShadowHook : public CQTKHookManagerHookAble
    {
    public:
        CFrameShadowHook(CQTKFrameShadowManager* manager, int hookType);
        int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override;

        CQTKFrameShadowManager* m_manager;
        int m_hookType;
        int m_refCount = 1;
    };

    CQTKFrameShadowManager();
    ~CQTKFrameShadowManager() override;

    // The frame's shadow: the existing one unchanged, else a new one from the arguments (0, -1
    // for the colour, and offsets both below 1 take the manager's defaults). Null without layered
    // windows, while new shadows are switched off, or when the window cannot be made.
    CQTKFrameShadow* EnableShadow(HWND window, COLORREF colour, int size, int radius, int dx, int dy, BYTE alpha);
    CQTKFrameShadow* EnableShadow(CWnd* window, COLORREF colour, int size, int radius, int dx, int dy, BYTE alpha)
    {
        return EnableShadow(window ? window->GetSafeHwnd() : nullptr, colour, size, radius, dx, dy, alpha);
    }
    // Takes the frame's shadow away: observers hear of it, its window is destroyed and the object
    // released.
    void DisableShadow(HWND window);
    void DisableShadow(CWnd* window) { DisableShadow(window ? window->GetSafeHwnd() : nullptr); }
    CQTKFrameShadow* FindShadow(HWND window);
    CQTKFrameShadow* FindShadow(CWnd* window) { return FindShadow(window ? window->GetSafeHwnd() : nullptr); }
    int GetShadowCount();
    // The default gradient's length; copies it when the arrays are given.
    int GetGradient(float* factors, float* positions) const;

    int GetDefaultSize() const { return m_defaultSize; }
    int GetDefaultRadius() const { return m_defaultRadius; }
    int GetDefaultOffsetX() const { return m_defaultDx; }
    int GetDefaultOffsetY() const { return m_defaultDy; }
    COLORREF GetDefaultColor() const { return m_defaultColour; }
    BYTE GetDefaultAlpha() const { return m_defaultAlpha; }
    BOOL GetDefaultClipToOwner() const { return m_defaultClipToOwner; }

    // Whether the thread has this manager's hook of the type (4 before, 12 after the window
    // procedure), and how many shadows hold it.
    int GetThreadHookCount(DWORD threadId, int hookType);

    void AddObserver(IQTKFrameShadowManagerEvents* observer) { AddObserverEntry(observer); }
    void RemoveObserver(IQTKFrameShadowManagerEvents* observer) { RemoveObserverEntry(observer); }

    // Records the session's connect state (1 remote or console connect, 0 disconnect) and
    // recomputes the disabled-feature mask; observers hear of a changed mask.
    void SetSessionState(int state, BOOL refresh);

    int GetOptionFlags() const { return m_optionFlags; }
    int GetDisabledMask() const { return m_disabledMask; }
    int GetConnectState() const { return m_connectState; }
    CWtsEventListener* GetWtsListener() const { return m_wtsListener; }

private:
    struct ThreadHooks
    {
        DWORD threadId;
        CFrameShadowHook* before;   // WH_CALLWNDPROC, null when its installation failed
        CFrameShadowHook* after;    // WH_CALLWNDPROCRET
    };
    void AddThreadHooks(CQTKFrameShadow* shadow);
    void ReleaseThreadHooks(CQTKFrameShadow* shadow);
    void OnHookedMessage(int hookType, UINT message, HWND window, WPARAM wParam, LPARAM lParam);

    int m_optionFlags = QTK_SHADOW_OPTION_DEFAULT;
    int m_disabledMask = 0;
    int m_connectState;
    CWtsEventListener* m_wtsListener;   // owned
    CQTKFrameShadowMap<HWND, CQTKFrameShadow*> m_shadows;   // each holds the manager's reference
    int m_defaultSize = 0;
    int m_defaultRadius = 0;
    int m_defaultDx = 0;
    int m_defaultDy = 0;
    COLORREF m_defaultColour = 0;
    BYTE m_defaultAlpha = 0;
    BOOL m_defaultClipToOwner = TRUE;
    RecursiveSpinLock m_lock;   // guards the maps
    BOOL m_updatingAll = FALSE;
    std::vector<float> m_defaultFactors, m_defaultPositions;
    CQTKFrameShadowMap<DWORD, ThreadHooks> m_threadHooks;
};

// The process-wide manager, created on first use and destroyed at toolkit shutdown.
CQTKFrameShadowManager* FrameShadowManagerInstance();
