// The process-wide owner of frame shadows. It decides, from its option flags and whether the
// session is remote, which shadow features are off, follows session connects and disconnects
// through a hidden listener window, and tells its observers when that changes.
#pragma once

#include <windows.h>

#include "platform/window.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/observable.h"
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

    CQTKFrameShadowManager();
    ~CQTKFrameShadowManager() override;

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
    int m_optionFlags = QTK_SHADOW_OPTION_DEFAULT;
    int m_disabledMask = 0;
    int m_connectState;
    CWtsEventListener* m_wtsListener;   // owned
};
