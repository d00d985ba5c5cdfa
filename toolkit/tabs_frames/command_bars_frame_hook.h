// The frame hook of a command-bars manager: it takes over the non-client area of the manager's site
// window through the hook manager, computes the client area and the window region itself, draws
// borders, caption, icon and caption buttons through the frame paint manager in force, tracks its
// own caption buttons, and steps aside for the system's composited frame when desktop composition
// is on.
//
// Ownership: the manager creates, enables and deletes the hook (CQTKCommandBars::EnableFrameTheme),
// through Delete, never with delete itself: the hook dispatches messages from inside its own calls
// (a held caption button runs a message loop, many answers call the frame's procedure first), and
// whatever those messages do may switch frame theming off. Delete detaches the hook at once and
// deletes it once its own calls have unwound; a call that dispatches sees the detachment afterwards
// (IsAttachedTo) and stops. The hook owns its caption-button collection and its resource-images
// subscription; it holds one reference on the explicit paint manager (SetPaintManager) and one on
// the global paint manager while it lives. The manager, bars and frame window it points at are not
// owned; a frame destroyed under the hook leaves it detached, ready for another frame.
#pragma once

#include <windows.h>

#include "toolkit/base/hook_manager.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/tabs_frames/frame_shadow_manager.h"
#include "toolkit/themes/paint_manager.h"

class CQTKCommandBar;
class CQTKCommandBars;
struct QTK_RIBBON_FRAME_STATE;
class CQTKFramePaintManager;
class CQTKRibbonBar;
class CQTKMenuTitleBar;
class CQTKControls;
class CQTKControl;
class CQTKFrameShadow;
class CQTKNotifySink;
class CDC;

// Timers the hook sets on its frame window.
const UINT_PTR QTK_FRAMEHOOK_HOVER_TIMER = 44209;        // caption-button hover poll, 50 ms
const UINT_PTR QTK_FRAMEHOOK_STYLE_REFRESH_TIMER = 44241; // deferred frame-style refresh, 100 ms

class CQTKCommandBarsFrameHook : public CQTKHookManagerHookAble,
                                 public IQTKPaintManagerEvents,
                                 public IQTKFrameShadowManagerEvents
{
public:
    // One of the four caption buttons: its command id is the system command, its icon id the
    // hit-test code it answers.
    class CControlCaptionButton : public CQTKControl
    {
    public:
        explicit CControlCaptionButton(CQTKCommandBarsFrameHook* pHook) : m_pHook(pHook) {}
        // Selected while it is the hook's hot button, pressed while that button is held down.
        int GetSelected() const override;
        int GetPressed() const override;

        CQTKCommandBarsFrameHook* m_pHook;   // the owning hook
    };

    CQTKCommandBarsFrameHook();
    ~CQTKCommandBarsFrameHook() override;
    // How the owner deletes a hook: detached now, deleted now or once the calls of the hook that
    // are running on this thread (a message it is handling, a loop it runs) have returned.
    static void Delete(CQTKCommandBarsFrameHook* pHook)
    {
        if (pHook)
            pHook->DeleteWhenIdle();
    }
    CQTKCommandBarsFrameHook(const CQTKCommandBarsFrameHook&) = delete;
    CQTKCommandBarsFrameHook& operator=(const CQTKCommandBarsFrameHook&) = delete;

    // The frame paint manager in force for the hooked frame; null without a hook.
    static CQTKFramePaintManager* ResolveFramePaintManager(CQTKCommandBarsFrameHook* pHook)
    {
        return pHook ? pHook->GetFramePaintManagerInForce() : nullptr;
    }

    // Enables the hook on the manager's site window, or detaches it for null.
    virtual void AttachToManager(CQTKCommandBars* pManager);
    // Gives the frame back to the system: no region, the system's frame, no subclass.
    virtual void Detach();
    // Asks the frame theme for a shadow again; answers whether the frame has one.
    virtual BOOL UpdateFrameDrawing();
    // The frame follows a size change of the top dock bar under composition.
    virtual void UpdateFrame() { OnFrameSize(); }

    // Whether the hook draws the caption itself (no bar owns it).
    virtual BOOL IsCaptionVisible();
    // The window of the frame's shadow, or null without one.
    virtual HWND GetFrameShadowWindow();
    HWND GetFrameWindow() const { return m_hwndFrame; }

    BOOL IsActive() const { return m_bActive; }
    BOOL IsDwmEnabled() const { return m_bDwmEnabled; }
    BOOL IsFrameDrawing() const { return m_bFrameDrawing; }

    virtual void OnUpdateMdiChildTheme() {}
    virtual void RemoveFrameShadow();
    // Null or the global paint manager: follow the manager's (or the global) paint manager.
    virtual void SetPaintManager(CQTKPaintManager* pPaintManager);

    // The manager's paint manager, else the global one when asked for, else the explicit one.
    CQTKPaintManager* ResolvePaintManager();
    CQTKFramePaintManager* ResolveFramePaintManager();
    // Border thicknesses (left, top, right, bottom); empty without a frame paint manager.
    CRect QueryFrameBorders();
    int GetFrameCaptionHeight();
    BOOL IsMaximizedMdiChild();
    // A joined status bar: the theme joins it, the frame has a visible one and the paint manager
    // themes status bars. pHeight (may be null) gets its height.
    BOOL HasVisibleStatusBar(int* pHeight);
    // The enabled caption button at a point in window coordinates, else null.
    CQTKControl* EnabledCaptionButtonAt(int x, int y);

    void RecalcFrame();
    void PostIdleUpdate();
    void RefreshFrameSize();
    void OnFrameSize();
    void RedrawFrame();
    void RefreshFrameStyle();
    void UpdateFrameRegion(int cx, int cy, BOOL bForce);
    void UpdateCaptionButtons();
    void DrawRibbonFramePart(CDC* pDC);

    // The shared WinEvent callback; a direct call stands for the system's event.
    static void CALLBACK OnWinEvent(HWINEVENTHOOK hWinEventHook, DWORD event, HWND hWnd, LONG idObject,
                                    LONG idChild, DWORD dwEventThread, DWORD dwmsEventTime);
    void OnResourceImagesChanged(DWORD eventId, WPARAM p1, LPARAM p2);

    int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override;
    // The hook manager lets go of the frame: when the frame is being destroyed, the hook forgets it.
    void OnHookDetached() override;
    void OnPaintManagerDestroyed(CQTKPaintManager* pPaintManager) override;
    void OnShadowDestroyed(CQTKFrameShadowManager* pManager, HWND hWnd, CQTKFrameShadow* pShadow) override;

    // Whether the hook still draws this frame: false once it was detached (or its frame died),
    // which a call of the hook that dispatched messages asks before it goes on.
    BOOL IsAttachedTo(HWND hWnd) const { return m_bFrameDrawing && hWnd && m_hwndFrame == hWnd; }

    // --- state the frame themes, the ribbon and the command bars read ---
    // Set from WM_NCACTIVATE of the hooked frame.
    BOOL m_bActive = TRUE;
    // The frame draws with desktop composition.
    BOOL m_bDwmEnabled = FALSE;
    // The hook draws the frame itself (it is enabled).
    BOOL m_bFrameDrawing = FALSE;
    // The hooked site window.
    HWND m_hwndFrame = nullptr;
    // The manager's menu bar when it is a ribbon bar; not owned.
    CQTKRibbonBar* m_pRibbonBar = nullptr;
    // The same ribbon as the command bar the hook asks about it (this library sits below the
    // ribbon's); not owned: reached only through AttachedRibbon.
    CQTKCommandBar* m_pRibbonCommandBar = nullptr;
    // The manager's menu-title bar; not owned.
    CQTKMenuTitleBar* m_pMenuTitleBar = nullptr;
    CQTKCommandBars* m_pManager = nullptr;
    // Set by SetPaintManager; referenced and observed.
    CQTKPaintManager* m_pPaintManager = nullptr;
    BOOL m_bUseGlobalPaintManager = FALSE;
    // The caption buttons in drawing order; owned by the hook.
    CQTKControls* m_pCaptionButtons = nullptr;
    // The caption button under the cursor (one of m_pCaptionButtons), and whether it is held down.
    CQTKControl* m_pHotCaptionButton = nullptr;
    BOOL m_bCaptionButtonPressed = FALSE;
    // With composition, the glass also covers the manager's first bar.
    BOOL m_bGlassOverFirstBar = FALSE;
    CQTKFrameShadow* m_pFrameShadow = nullptr;

protected:
    virtual CQTKFramePaintManager* GetFramePaintManagerInForce() { return ResolveFramePaintManager(); }

private:
    // Counts the calls of this hook running on the stack; a Delete asked for meanwhile happens when
    // the count returns to zero, after everything those calls do.
    class CKeepAlive
    {
    public:
        explicit CKeepAlive(CQTKCommandBarsFrameHook* pHook) : m_pHook(pHook) { ++pHook->m_nCallDepth; }
        ~CKeepAlive();
        CKeepAlive(const CKeepAlive&) = delete;
        CKeepAlive& operator=(const CKeepAlive&) = delete;

    private:
        CQTKCommandBarsFrameHook* m_pHook;
    };

    // Virtual so that owners which link no frame code (the command-bars manager in a program
    // without frame themes) reach it through the hook they were given.
    virtual void DeleteWhenIdle();
    // Lets go of everything the enabled hook holds (shadow, paint manager, bars, timers, its share
    // of the WinEvent hook, and its link through the hook manager when asked); gives the frame
    // back only when asked and it still lives.
    void ReleaseFrame(BOOL bGiveFrameBack, BOOL bLeaveHookManager);
    // The attached ribbon while the manager still holds it as its menu bar (and so keeps it
    // alive); once the manager lets it go, the hook forgets it and answers null.
    CQTKCommandBar* AttachedRibbon();
    // What the attached ribbon tells of itself now; FALSE without a ribbon.
    BOOL QueryRibbon(QTK_RIBBON_FRAME_STATE& state);
    void AddCaptionButton(int nCommandId, int nHitCode);
    BOOL ComputeDwmFlag() const;
    void UpdateWinEventHook();
    void StopObservingPaintManager();
    void StopObservingShadows();
    BOOL OnNcCalcSize(WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    LRESULT HitTestCaption(LPARAM lParam);
    void OnNcActivate(WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    // The active state WM_NCACTIVATE asks for: kept while the frame stays active, off while disabled.
    BOOL ActivationOf(WPARAM wParam) const;
    // The ribbon and the menu-title bar paint the caption: both are painted again at once.
    void RedrawCaptionBars();
    void TrackCaptionButton(CQTKControl* pButton);
    // The message tables: the hook's own state and loops first, then the two tables of messages;
    // each answers HookHandled or HookNotHandled, or -1 for "not this table's message".
    int DispatchHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult);
    int DispatchFrameMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult);
    int DispatchLateMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult);
    int OnNcHitTest(HWND hWnd, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    void OnNcMouseMove(HWND hWnd, LPARAM lParam);
    void OnHoverTimer(HWND hWnd);
    int OnGetMinMaxInfo(HWND hWnd, LPARAM lParam, LRESULT& lResult);
    int OnPrint(HWND hWnd, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    // The hook of some other frame that holds the same shadow, or null.
    CQTKCommandBarsFrameHook* OtherHookWithShadow(CQTKFrameShadow* pShadow) const;

    // Raised while the hook itself provokes non-client messages.
    int m_nReentrancy = 0;
    // Window size for which the region was last computed.
    CSize m_szLast = CSize(0, 0);
    BOOL m_bRecalcPending = FALSE;
    BOOL m_bRegionGuard = FALSE;
    BOOL m_bDestroying = FALSE;
    // Whether the hook is among the shadow manager's observers (from its first shadow on).
    BOOL m_bObservingShadows = FALSE;
    UINT m_nUpdateStateMessage;
    UINT m_nQueryStateMessage;
    CQTKNotifySink* m_pNotifySink = nullptr;
    // This hook holds one counted suspension of the skin's frame drawing.
    BOOL m_bSkinSuspended = FALSE;
    // This hook holds one use of the shared WinEvent hook.
    BOOL m_bWinEventUser = FALSE;
    // The frame window is being destroyed: nothing is given back to it any more.
    BOOL m_bFrameDying = FALSE;
    // Calls of this hook on the stack, and a Delete that waits for them.
    int m_nCallDepth = 0;
    BOOL m_bDeletePending = FALSE;
};

class CQTKWinEventHook;
// The one WinEvent hook that every enabled frame hook of the process shares.
CQTKWinEventHook* QTKFrameHookWinEventHook();

// Puts the frame hook into the command bars' creation of frame hooks. Safe to call any number of
// times; every frame paint manager's construction calls it.
void QTKRegisterCommandBarsFrameHook();
