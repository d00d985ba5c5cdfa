/*
 * Keeps one mouse manager per UI thread in thread-local storage and counts the live ones across
 * the process with interlocked calls. The constructor installs a WH_MOUSE hook for the current
 * thread. MouseProc offers wheel turns to the keyboard manager's clients, then passes each pointer
 * message to OnMouseHookMessage. That step may eat a pending release or a repeated move, then
 * calls RouteMouseMessage to decide whether a click lies in a tracked bar or closes the tracked
 * popups. Bars join m_tracked while they track and leave through RemoveTrackedBar. Locked bars
 * (TrackingLockCount above zero) survive clicks that close their nested popups, and mouse-leave
 * notice comes from a polling timer on one window at a time.
 */
#include "toolkit/commandbars/mouse_manager.h"

#include <algorithm>

#include "toolkit/base/draw_helpers.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/keyboard_manager.h"

namespace
{
// GetData makes the calling thread's manager on first use; GetDataNA only reads it and gives null
// when the thread has none.
CThreadLocal<CQTKMouseManager> g_mouseManagers;
// Raised in the constructor and lowered in the destructor with interlocked calls, so threads may
// make and end managers at the same time; LiveCount reads it.
volatile LONG g_liveMouseManagers = 0;

// The class style that marks input-method windows: a click on one belongs to the typing in
// progress, not to the application.
const LONG kImeClassStyle = 0x10000;

// Client and non-client moves are treated alike, both by the repeated-move filter and by the rule
// that a move never closes popups.
BOOL IsMoveMessage(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE;
}
} // namespace

CQTKMouseManager* QTKThreadMouseManager()
{
    return g_mouseManagers.GetData();
}

CQTKMouseManager* QTKThreadMouseManagerIfAny()
{
    return g_mouseManagers.GetDataNA();
}

LONG CQTKMouseManager::LiveCount()
{
    return g_liveMouseManagers;
}

CQTKMouseManager::CQTKMouseManager()
{
    ::InterlockedIncrement(&g_liveMouseManagers);
    // The hook has no module handle and the current thread's id, so it sees only this thread's
    // pointer input; on failure the handle stays null and the destructor skips the unhook.
    m_hMouseHook = ::SetWindowsHookExW(WH_MOUSE, &MouseProc, nullptr, ::GetCurrentThreadId());
}

CQTKMouseManager::~CQTKMouseManager()
{
    ::InterlockedDecrement(&g_liveMouseManagers);
    if (m_hMouseHook)
        ::UnhookWindowsHookEx(m_hMouseHook);
    // The timer lives on the watched window, not on the manager, so it is killed only while that
    // window still exists.
    if (m_hwndMouseLeave && ::IsWindow(m_hwndMouseLeave))
        ::KillTimer(m_hwndMouseLeave, MouseLeaveTimerId);
}

// When the first bar starts tracking, a selection left in another bar is cleared, so two bars
// never both show one; a bar already in the list is not added again.
void CQTKMouseManager::AddTrackedBar(CQTKCommandBar* pBar)
{
    if (m_tracked.empty() && m_pSelected && m_pSelected != pBar)
        m_pSelected->ClearSelection();
    if (FindTrackedBar(pBar) < 0)
        m_tracked.push_back(pBar);
}

// Every call resets the swallow flag, even for a bar that was not in the list.
void CQTKMouseManager::RemoveTrackedBar(CQTKCommandBar* pBar)
{
    auto it = std::find(m_tracked.begin(), m_tracked.end(), pBar);
    if (it != m_tracked.end())
        m_tracked.erase(it);
    m_bSwallowRelease = FALSE;
    // With the last tracked bar gone, the expanded-menus state is forgotten and the cursor
    // position refreshed, so hover state under the pointer is worked out anew.
    if (m_tracked.empty()) {
        m_bMenusExpanded = FALSE;
        RefreshMousePosition();
    }
}

// Linear search by pointer; -1 when the bar is not tracked.
int CQTKMouseManager::FindTrackedBar(const CQTKCommandBar* pBar) const
{
    for (size_t i = 0; i < m_tracked.size(); ++i)
        if (m_tracked[i] == pBar)
            return static_cast<int>(i);
    return -1;
}

// With nothing tracked the answer is FALSE for any bar; otherwise TRUE when the bar is null,
// locked by a nested popup, or not part of the run.
BOOL CQTKMouseManager::IsTrackingOtherBars(const CQTKCommandBar* pBar) const
{
    if (m_tracked.empty())
        return FALSE;
    return !pBar || pBar->TrackingLockCount > 0 || FindTrackedBar(pBar) < 0;
}

// A plain counter per bar: calls must pair, as two locks need two unlocks before the routing and
// CloseUnlockedPopups treat the bar as free again.
void CQTKMouseManager::LockTrackedBars(BOOL bLock)
{
    for (CQTKCommandBar* bar : m_tracked)
        bar->TrackingLockCount += bLock ? 1 : -1;
}

// The front bar ends its tracking on each turn, which normally takes it, and often the popups
// after it, out of the list; the loop runs until the list is empty.
void CQTKMouseManager::CloseTrackedPopups()
{
    while (!m_tracked.empty()) {
        CQTKCommandBar* first = m_tracked.front();
        first->OnTrackLost();
        // A bar that did not leave the list on its own would hold this loop forever.
        if (!m_tracked.empty() && m_tracked.front() == first)
            RemoveTrackedBar(first);
    }
}

// Acts only when the first bar added is locked, that is, while a nested tracking run sits on top.
// Each unlocked bar then closes and the locked ones stay. Example: [menu bar lock 1, popup lock 1,
// nested popup lock 0] closes only the nested popup.
void CQTKMouseManager::CloseUnlockedPopups()
{
    if (m_tracked.empty() || m_tracked.front()->TrackingLockCount < 1)
        return;
    // Closing one bar may close others; work on a copy and skip bars already gone.
    const CTrackArray snapshot = m_tracked;
    for (CQTKCommandBar* bar : snapshot) {
        if (FindTrackedBar(bar) < 0 || bar->TrackingLockCount != 0)
            continue;
        bar->OnTrackLost();
        // OnTrackLost may leave the bar listed; it is taken out here so no closed bar stays
        // tracked.
        if (FindTrackedBar(bar) >= 0)
            RemoveTrackedBar(bar);
    }
}

// No duplicate check: a window added twice needs two RemoveTrustedWindow calls, as each removes
// one copy.
void CQTKMouseManager::AddTrustedWindow(HWND hWnd)
{
    m_trusted.push_back(hWnd);
}

void CQTKMouseManager::RemoveTrustedWindow(HWND hWnd)
{
    auto it = std::find(m_trusted.begin(), m_trusted.end(), hWnd);
    if (it != m_trusted.end())
        m_trusted.erase(it);
}

BOOL CQTKMouseManager::IsAppForeground(HWND hWnd)
{
    return IsOwnerChainActive(hWnd);
}

void CQTKMouseManager::RefreshMousePosition()
{
    // The last point (-1,-1) matches no real move, so the filter lets the next move pass; setting
    // the cursor to where it already is makes the system send a fresh move.
    m_ptLast.x = -1;
    m_ptLast.y = -1;
    POINT pt;
    if (::GetCursorPos(&pt))
        ::SetCursorPos(pt.x, pt.y);
}

// One window is watched at a time. A switch kills the old window's timer and sends it
// WM_MOUSELEAVE at once, before the new watch starts. Null only ends the watch; the current window
// again changes nothing.
void CQTKMouseManager::TrackMouseLeave(HWND hWnd)
{
    if (hWnd == m_hwndMouseLeave)
        return;
    HWND previous = m_hwndMouseLeave;
    if (previous && ::IsWindow(previous)) {
        ::KillTimer(previous, MouseLeaveTimerId);
        ::SendMessageW(previous, WM_MOUSELEAVE, 0, 0);
    }
    m_hwndMouseLeave = hWnd;
    if (hWnd)
        ::SetTimer(hWnd, MouseLeaveTimerId, MouseLeaveInterval, &MouseLeaveTimerProc);
}

// Runs every MouseLeaveInterval ms. The watch goes on only while the cursor is inside the window's
// rectangle and the window is top-level, a popup, or in an active owner chain. Otherwise, a child
// of an inactive application included, the timer stops, the manager forgets the window and a leave
// is posted. Exceptions are swallowed so none leave the system's timer dispatch.
void CALLBACK CQTKMouseManager::MouseLeaveTimerProc(HWND hWnd, UINT, UINT_PTR, DWORD)
{
    try {
        CQTKMouseManager* manager = QTKThreadMouseManagerIfAny();
        // A destroyed window took its timer with it; it only has to be forgotten.
        if (!::IsWindow(hWnd)) {
            if (manager && manager->m_hwndMouseLeave == hWnd)
                manager->m_hwndMouseLeave = nullptr;
            return;
        }
        POINT pt;
        RECT rc;
        ::GetCursorPos(&pt);
        ::GetWindowRect(hWnd, &rc);
        if (::PtInRect(&rc, pt)) {
            const BOOL topLevel = ::GetParent(hWnd) == nullptr;
            const BOOL popup = (::GetWindowLongW(hWnd, GWL_STYLE) & WS_POPUP) != 0;
            if (topLevel || popup || IsAppForeground(hWnd))
                return;
        }
        ::KillTimer(hWnd, MouseLeaveTimerId);
        if (manager && manager->m_hwndMouseLeave == hWnd)
            manager->m_hwndMouseLeave = nullptr;
        ::PostMessageW(hWnd, WM_MOUSELEAVE, 0, 0);
    } catch (...) {
    }
}

LRESULT CALLBACK CQTKMouseManager::MouseProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    CQTKMouseManager* manager = QTKThreadMouseManagerIfAny();
    // Returning 1 eats the message; anything else goes on to the next hook, and exceptions are
    // swallowed so none cross the system callback.
    if (nCode == HC_ACTION && manager && lParam) {
        try {
            const MOUSEHOOKSTRUCT* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
            // For a wheel message the hook data is the extended structure whose mouseData high
            // word carries the wheel delta.
            if (wParam == WM_MOUSEWHEEL && OfferWheel(*reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(lParam)))
                return 1;
            if (manager->OnMouseHookMessage(static_cast<UINT>(wParam), info->pt))
                return 1;
        } catch (...) {
        }
    }
    return ::CallNextHookEx(manager ? manager->m_hMouseHook : nullptr, nCode, wParam, lParam);
}

BOOL CQTKMouseManager::OfferWheel(const MOUSEHOOKSTRUCTEX& info)
{
    // The wheel goes to the window with the focus, which is the edit window of a focused box or
    // a window behind a tracking bar: the bars and their controls hear of it through the same
    // clients as keys, before that window does.
    CQTKKeyboardManager* keyboard = QTKThreadKeyboardManagerIfAny();
    if (!keyboard || !keyboard->HasClients())
        return FALSE;
    // Rebuilds the wParam of a WM_MOUSEWHEEL: MK_ flags of the buttons and keys held now in the
    // low word, the delta in the high word; lParam is the screen point. Example: Ctrl held and a
    // delta of 120 give MAKEWPARAM(MK_CONTROL, 120).
    WORD keys = 0;
    const struct
    {
        int vk;
        WORD flag;
    } states[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_MBUTTON, MK_MBUTTON},
                  {VK_SHIFT, MK_SHIFT},     {VK_CONTROL, MK_CONTROL}};
    for (const auto& state : states)
        if (::GetKeyState(state.vk) & 0x8000)
            keys |= state.flag;
    const WPARAM wParam = MAKEWPARAM(keys, HIWORD(info.mouseData));
    const LPARAM lParam = MAKELPARAM(info.pt.x, info.pt.y);
    return keyboard->ProcessMouseWheel(wParam, lParam);
}

BOOL CQTKMouseManager::OnMouseHookMessage(UINT message, POINT pt)
{
    // A new press cancels a pending swallow, so only a release with no press since
    // SetSwallowRelease(TRUE) is eaten, and only once.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
        m_bSwallowRelease = FALSE;
    if ((message == WM_LBUTTONUP || message == WM_NCLBUTTONUP) && m_bSwallowRelease) {
        m_bSwallowRelease = FALSE;
        return TRUE;
    }
    // With the filter on and bars tracking, a move to the very point seen last is eaten; m_ptLast
    // follows every message, clicks included.
    if (m_bFilterRepeatedMoves) {
        if (!m_tracked.empty() && IsMoveMessage(message) && pt.x == m_ptLast.x && pt.y == m_ptLast.y)
            return TRUE;
        m_ptLast = pt;
    }
    if (!m_tracked.empty())
        RouteMouseMessage(message, pt);
    return FALSE;
}

// A hit when the bar's own test gives 1, when the window under the point is a descendant of the
// bar, or, with bOwnerWalk, when the bar is that window or one up its GetParent chain, which for a
// popup window also yields its owner.
BOOL CQTKMouseManager::IsPointInBar(CQTKCommandBar* pBar, POINT pt, HWND hwndUnder, BOOL bOwnerWalk)
{
    HWND barWnd = pBar->GetSafeHwnd();
    if (pBar->ContainsScreenPoint(pt.x, pt.y) == 1)
        return TRUE;
    if (hwndUnder && ::IsChild(barWnd, hwndUnder))
        return TRUE;
    if (bOwnerWalk) {
        for (HWND wnd = hwndUnder; wnd; wnd = ::GetParent(wnd))
            if (wnd == barWnd)
                return TRUE;
    }
    return FALSE;
}

BOOL CQTKMouseManager::IsInTrustedOrImeWindow(POINT pt, HWND hwndUnder) const
{
    for (HWND trusted : m_trusted) {
        RECT rc;
        // A trusted window counts only while it exists and is visible, and the test is on its
        // window rectangle, so anything lying over it counts too.
        if (::IsWindow(trusted) && ::IsWindowVisible(trusted) && ::GetWindowRect(trusted, &rc) && ::PtInRect(&rc, pt))
            return TRUE;
    }
    return hwndUnder && (::GetClassLongW(hwndUnder, GCL_STYLE) & kImeClassStyle) != 0;
}

void CQTKMouseManager::RouteMouseMessage(UINT message, POINT pt)
{
    HWND under = ::WindowFromPoint(pt);
    // Walks from the bar added last, the innermost popup, to the first.
    for (int i = static_cast<int>(m_tracked.size()) - 1; i >= 0; --i) {
        CQTKCommandBar* bar = m_tracked[i];
        if (!bar->GetSafeHwnd() || !IsPointInBar(bar, pt, under, TRUE))
            continue;
        // An unlocked bar, any move, or a release being swallowed: the bar deals with the message
        // on its own and nothing closes.
        if (bar->TrackingLockCount <= 0 || IsMoveMessage(message) || m_bSwallowRelease)
            return;
        // A click in a locked bar (the parent menu of a nested popup): the nested popups close.
        if (m_tracked.front()->TrackingLockCount > 0) {
            const CTrackArray snapshot = m_tracked;
            for (CQTKCommandBar* other : snapshot)
                if (FindTrackedBar(other) >= 0 && other->TrackingLockCount == 0)
                    other->OnTrackLost();
        }
        // The point (0,0) keeps the filter from eating the next move at the click point, since the
        // hook step stored that point before routing.
        m_ptLast.x = 0;
        m_ptLast.y = 0;
        return;
    }
    // Outside every tracked bar, a point over a trusted or input-method window leaves the popups
    // open.
    if (IsInTrustedOrImeWindow(pt, under))
        return;

    switch (message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
        // A snapshot, as a move handler may close bars; each free bar hears the move in its own
        // client coordinates even with the pointer outside it, while locked bars hear nothing.
        const CTrackArray snapshot = m_tracked;
        for (CQTKCommandBar* bar : snapshot) {
            if (FindTrackedBar(bar) < 0 || !bar->GetSafeHwnd() || bar->TrackingLockCount > 0)
                continue;
            POINT client = pt;
            ::ScreenToClient(bar->GetSafeHwnd(), &client);
            ::SendMessageW(bar->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        }
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        CloseTrackedPopups();
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        // A press outside always closes the popups; a release does so only while the manager is
        // not locked through ChangeLock.
        if (m_nLock <= 0)
            CloseTrackedPopups();
        break;
    default:
        break;
    }
}

// Only presses can end a tracking loop, and with no tracked bars any press ends it. The cursor
// position now decides, not the message's. A press in an unlocked bar, or in any bar while the
// tracking bar is locked, keeps the loop, as does one over a trusted or input-method window. A
// press in a locked bar from an unlocked tracker, or outside, ends it.
BOOL CQTKMouseManager::PreviewTrackingMessage(CQTKCommandBar* pTrackingBar, const MSG& msg) const
{
    switch (msg.message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        break;
    default:
        return FALSE;
    }
    if (m_tracked.empty())
        return TRUE;
    POINT pt;
    ::GetCursorPos(&pt);
    HWND under = ::WindowFromPoint(pt);
    const BOOL trackerLocked = pTrackingBar && pTrackingBar->TrackingLockCount > 0;
    for (int i = static_cast<int>(m_tracked.size()) - 1; i >= 0; --i) {
        CQTKCommandBar* bar = m_tracked[i];
        // No owner walk here, unlike the hook's routing: only the bar's own test and its
        // descendants count.
        if (!bar->GetSafeHwnd() || !IsPointInBar(bar, pt, under, FALSE))
            continue;
        if (bar->TrackingLockCount <= 0 || trackerLocked)
            return FALSE;
        break;
    }
    if (IsInTrustedOrImeWindow(pt, under))
        return FALSE;
    return TRUE;
}
