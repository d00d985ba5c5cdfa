// The per-thread mouse manager: a thread mouse hook that routes pointer input to the bars that
// are tracking (open popups, bars in tracking mode), closes them on a click outside, and the
// mouse-leave polling all bars share. One exists per UI thread, made on first use and deleted
// when the thread ends.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/thread_local.h"

class CQTKCommandBar;

class CQTKMouseManager : public CNoTrackObject
{
public:
    typedef std::vector<CQTKCommandBar*> CTrackArray;
    typedef std::vector<HWND> CTrustedArray;

    enum
    {
        MouseLeaveTimerId = 113341,
        MouseLeaveInterval = 50,
    };

    CQTKMouseManager();
    ~CQTKMouseManager() override;

    void AddTrackedBar(CQTKCommandBar* pBar);
    void RemoveTrackedBar(CQTKCommandBar* pBar);
    int FindTrackedBar(const CQTKCommandBar* pBar) const;
    int TrackedBarCount() const { return static_cast<int>(m_tracked.size()); }
    BOOL IsTrackingOtherBars(const CQTKCommandBar* pBar) const;
    void LockTrackedBars(BOOL bLock);
    void CloseTrackedPopups();
    void CloseUnlockedPopups();

    void AddTrustedWindow(HWND hWnd);
    void RemoveTrustedWindow(HWND hWnd);

    void TrackMouseLeave(HWND hWnd);
    HWND MouseLeaveWindow() const { return m_hwndMouseLeave; }
    static BOOL IsAppForeground(HWND hWnd);
    void RefreshMousePosition();

    // TRUE when a waiting message must end the tracking loop of the bar.
    BOOL PreviewTrackingMessage(CQTKCommandBar* pTrackingBar, const MSG& msg) const;

    // Routes a pointer message seen by the hook to the tracked bars; never eats it.
    void RouteMouseMessage(UINT message, POINT ptScreen);

    int LockCount() const { return m_nLock; }
    void ChangeLock(int nDelta) { m_nLock += nDelta; }
    CQTKCommandBar* SelectedBar() const { return m_pSelected; }
    void SetSelectedBar(CQTKCommandBar* pBar) { m_pSelected = pBar; }
    void SetSwallowRelease(BOOL bSwallow) { m_bSwallowRelease = bSwallow; }
    BOOL IsSwallowingRelease() const { return m_bSwallowRelease; }
    void SetRepeatedMoveFilter(BOOL bFilter) { m_bFilterRepeatedMoves = bFilter; }
    HHOOK MouseHook() const { return m_hMouseHook; }
    // Once one popup was expanded, every popup opened while the menus keep tracking opens
    // expanded; forgotten when the last tracked bar goes.
    BOOL MenusExpanded() const { return m_bMenusExpanded; }
    void SetMenusExpanded(BOOL bExpanded) { m_bMenusExpanded = bExpanded; }
    // Managers alive in the process, one per UI thread that asked; for leak checks.
    static LONG LiveCount();

private:
    static LRESULT CALLBACK MouseProc(int nCode, WPARAM wParam, LPARAM lParam);
    static void CALLBACK MouseLeaveTimerProc(HWND hWnd, UINT message, UINT_PTR idEvent, DWORD time);
    // Hook step for one pointer message: TRUE eats it.
    BOOL OnMouseHookMessage(UINT message, POINT pt);
    // Offers a wheel turn to the keyboard manager's clients; TRUE when one took it.
    static BOOL OfferWheel(const MOUSEHOOKSTRUCTEX& info);
    // TRUE when the point lies in the bar; bOwnerWalk also climbs parents and owners of the
    // window under the point.
    static BOOL IsPointInBar(CQTKCommandBar* pBar, POINT pt, HWND hwndUnder, BOOL bOwnerWalk);
    BOOL IsInTrustedOrImeWindow(POINT pt, HWND hwndUnder) const;

    int m_nLock = 0;
    CTrackArray m_tracked;
    HHOOK m_hMouseHook = nullptr;
    CQTKCommandBar* m_pSelected = nullptr;
    HWND m_hwndMouseLeave = nullptr;
    CTrustedArray m_trusted;
    BOOL m_bSwallowRelease = FALSE;
    BOOL m_bFilterRepeatedMoves = FALSE;
    POINT m_ptLast = {-1, -1};
    BOOL m_bMenusExpanded = FALSE;
};

// The calling thread's mouse manager, made on first use.
CQTKMouseManager* QTKThreadMouseManager();
// The calling thread's mouse manager, or null when the thread has none yet.
CQTKMouseManager* QTKThreadMouseManagerIfAny();
