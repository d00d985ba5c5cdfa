// Execution of a control in a host window: the owner's notification and command fallback, the
// click loop driven by real input (SendInput), the repeat interval, cancelling by moving out, and
// the two modal loops' behaviour on a quit request and on leaving the desktop lock.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/classlib.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"

namespace
{
// Private message posted to the owner before a modal call starts; it is only handled once that
// call's own loop dispatches it, so `step` runs inside the loop under test.
const UINT WM_HOST_STEP = WM_APP + 40;
// Armed for 4000 ms in SetUp. The timed tests require under 3000 ms, so a loop that only ends
// because this timer took the capture still fails. Its id differs from kReleaseTimer, so killing
// one never cancels the other on the same window.
const UINT_PTR kSafetyTimer = 0x5AFE;
// Used only by the repeat test; ReleaseButton fires 350 ms after the press to end the held click.
const UINT_PTR kReleaseTimer = 0x7E1E;

// The owner window: records control notifications and commands, answers the notifications as
// the test asks, and runs a test step when WM_HOST_STEP arrives inside a modal loop.
class OwnerWnd : public CWnd
{
public:
    // One entry per QTK_WM_CONTROL_NOTIFY. The id comes from wParam; the code and control come
    // from the record in lParam.
    struct Notification
    {
        UINT id;
        UINT code;
        CQTKControl* control;
    };
    std::vector<Notification> notifications;
    std::vector<UINT> commands;
    // Returned for every control notification. The tests set 0 or 1 to choose whether the control
    // then falls back to WM_COMMAND.
    LRESULT notifyAnswer = 0;
    // Empty means WM_HOST_STEP does nothing. TearDown clears it before the bar is released,
    // because test lambdas capture the bar pointer.
    std::function<void()> step;

    // Handles the three test messages before CWnd::WindowProc, so they never reach a message map.
    // Every other message goes to the base procedure, which is where RoutingOwnerWnd's ON_NOTIFY
    // entry is reached.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == QTK_WM_CONTROL_NOTIFY) {
            const NMQTKCONTROL* record = reinterpret_cast<const NMQTKCONTROL*>(lParam);
            notifications.push_back({(UINT)wParam, record->hdr.code, record->pControl});
            return notifyAnswer;
        }
        if (message == WM_COMMAND) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        if (message == WM_HOST_STEP) {
            if (step)
                step();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Injects one real mouse event into the system input queue. Without MOUSEEVENTF_MOVE the point is
// ignored and the button event happens wherever the cursor already is.
void SendMouse(DWORD flags, POINT screen = {0, 0})
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_MOVE) {
        input.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
        // Absolute moves are given in 0..65535 units across the primary screen. For example, x =
        // 960 on a 1920-wide screen gives 960 * 65535 / 1919 = 32784. The 64-bit product keeps
        // large coordinates from overflowing. MoveTo checks where the cursor actually lands.
        input.mi.dx = (LONG)((screen.x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
        input.mi.dy = (LONG)((screen.y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    }
    ::SendInput(1, &input, sizeof(input));
}

// A modal loop that went wrong must not hang the test run: the capture is taken away.
void CALLBACK SafetyRelease(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(hWnd, id);
    ::ReleaseCapture();
}

// Zero until ReleaseButton runs. The repeat test asserts it became non-zero, which proves the
// release came from the timer inside TrackClick's loop.
DWORD g_releaseTick = 0;
// Runs only when TrackClick's loop dispatches the WM_TIMER. It kills its own timer so it fires
// once, records the time, and then releases the button to end the loop.
void CALLBACK ReleaseButton(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(hWnd, id);
    g_releaseTick = ::GetTickCount();
    SendMouse(MOUSEEVENTF_LEFTUP);
}

// Each test gets a fresh visible popup owner, a command bar child, and one button control with id
// 100. Tests drive the control through real queued input.
class ControlExecution : public ::testing::Test
{
protected:
    OwnerWnd owner;
    CQTKCommandBar* bar = nullptr;
    CQTKControl* control = nullptr;

    // Order matters: services, then owner, then bar, then control. The window is brought to the
    // foreground and messages pumped so injected input reaches it. The safety timer is armed last,
    // so it covers only the test body.
    void SetUp() override
    {
        EnsureToolkitServices();
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW),
                                                          (HBRUSH)(COLOR_BTNFACE + 1)),
                                   L"control host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 150, nullptr, nullptr));
        bar = new CQTKCommandBar;
        ASSERT_TRUE(bar->CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW)), L"",
                                  WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 40), &owner, 1));
        bar->OwnerWindow = &owner;
        control = new CQTKControl;
        control->Type = qtkControlButton;
        control->Id = 100;
        // Rect is in bar client coordinates: (10,5)-(40,30), 30 wide and 25 high. Inside() and
        // Outside() and the accessibility location checks depend on it.
        bar->GetControls()->AppendControl(control);
        control->Rect = CRect(10, 5, 40, 30);
        ::SetForegroundWindow(owner.m_hWnd);
        PumpMessages();
        ::SetTimer(owner.m_hWnd, kSafetyTimer, 4000, SafetyRelease);
    }

    // Timers are killed first so no callback runs against a destroyed window. A left button still
    // down after a failed test is released so later tests start clean. `step` is cleared before
    // the bar it may capture goes away.
    void TearDown() override
    {
        if (owner.m_hWnd) {
            ::KillTimer(owner.m_hWnd, kSafetyTimer);
            ::KillTimer(owner.m_hWnd, kReleaseTimer);
        }
        // The high bit of GetAsyncKeyState is set while the button is physically down.
        if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000)
            SendMouse(MOUSEEVENTF_LEFTUP);
        PumpMessages();
        owner.step = nullptr;
        if (bar) {
            bar->InternalRelease();
            bar = nullptr;
        }
        if (owner.m_hWnd)
            owner.DestroyWindow();
        PumpMessages();
    }

    // Converts bar client coordinates to screen coordinates, which is what SendMouse and
    // GetCursorPos use.
    POINT Screen(int x, int y) const
    {
        POINT pt = {x, y};
        ::ClientToScreen(bar->m_hWnd, &pt);
        return pt;
    }
    // (25,17) lies in Rect(10,5,40,30): 10 <= 25 < 40 and 5 <= 17 < 30.
    POINT Inside() const { return Screen(25, 17); }
    // x = 200 is past the control's right edge of 40 but still inside the 300-wide bar.
    POINT Outside() const { return Screen(200, 17); }
    // Polls up to 50 times, 10 ms apart (about half a second), pumping messages so the move is
    // processed. It then asserts that the cursor sits exactly on the target.
    void MoveTo(POINT pt)
    {
        SendMouse(MOUSEEVENTF_MOVE, pt);
        // The point must really be where the click lands.
        POINT now = {};
        for (int i = 0; i < 50; ++i) {
            PumpMessages();
            ::GetCursorPos(&now);
            if (now.x == pt.x && now.y == pt.y)
                break;
            ::Sleep(10);
        }
        ASSERT_EQ(pt.x, now.x);
        ASSERT_EQ(pt.y, now.y);
    }
};

// Both the press and release are queued before TrackClick, so its loop reads them from the queue
// and completes one click without any timer.
TEST_F(ControlExecution, AClickExecutesOnceThroughTheOwnerAndFallsBackToACommand)
{
    struct Case
    {
        const char* name;
        LRESULT answer;
        std::vector<UINT> commands;
    } cases[] = {
        {"owner leaves the notification alone: WM_COMMAND follows", 0, {100}},
        {"owner answers the notification: no command", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.notifications.clear();
        owner.commands.clear();
        owner.notifyAnswer = c.answer;
        MoveTo(Inside());
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        SendMouse(MOUSEEVENTF_LEFTUP);
        control->TrackClick();
        ASSERT_EQ(1u, owner.notifications.size());
        EXPECT_EQ(100u, owner.notifications[0].id);
        EXPECT_EQ(QTK_CN_EXECUTE, owner.notifications[0].code);
        EXPECT_EQ(control, owner.notifications[0].control);
        EXPECT_EQ(c.commands, owner.commands);
        EXPECT_EQ(0, control->Pressed);
        EXPECT_EQ(0, control->Selected);
        // The control is the bar's first and only control, so its index is 0.
        EXPECT_EQ(0, bar->LastClickedIndex);
        EXPECT_EQ(nullptr, ::GetCapture());
    }
}

// The queued moves cross the control's edge before the release. Only the cursor's position at the
// release decides whether the click counts.
TEST_F(ControlExecution, MovingOutCancelsTheClickAndComingBackRestoresIt)
{
    struct Case
    {
        const char* name;
        bool endInside;
        size_t executions;
    } cases[] = {
        {"in, out and released outside: cancelled", false, 0},
        {"in, out and back in before the release: clicked", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.notifications.clear();
        MoveTo(Inside());
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        SendMouse(MOUSEEVENTF_MOVE, Outside());
        SendMouse(MOUSEEVENTF_MOVE, Inside());
        // With endInside, this move repeats Inside() and yields nothing, hence the extra
        // out-and-in below. Without endInside the sequence is in, out, in, out, so the release
        // lands outside.
        SendMouse(MOUSEEVENTF_MOVE, c.endInside ? Inside() : Outside());
        if (c.endInside) {
            // A move to where the cursor already is produces no message: step out and back.
            SendMouse(MOUSEEVENTF_MOVE, Outside());
            SendMouse(MOUSEEVENTF_MOVE, Inside());
        }
        SendMouse(MOUSEEVENTF_LEFTUP);
        control->TrackClick();
        EXPECT_EQ(c.executions, owner.notifications.size());
        EXPECT_EQ(0, control->Pressed);
        EXPECT_EQ(nullptr, ::GetCapture());
    }
}

// The control repeats every 100 ms while held. The release comes 350 ms after the press from
// ReleaseButton, so, for example, an exact 350 ms hold gives intervals = 3 and allows 2 to 4
// executions.
TEST_F(ControlExecution, AHeldRepeatButtonExecutesAtThePressAndOncePerIntervalButNotOnRelease)
{
    control->ExecuteOnPressInterval = 100;
    MoveTo(Inside());
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    g_releaseTick = 0;
    ::SetTimer(owner.m_hWnd, kReleaseTimer, 350, ReleaseButton);
    DWORD pressTick = ::GetTickCount();
    control->TrackClick();
    ASSERT_NE(0u, g_releaseTick);
    // Unsigned DWORD subtraction still gives the right elapsed time if GetTickCount wraps between
    // the two reads.
    const size_t intervals = (g_releaseTick - pressTick) / 100;
    const size_t executions = owner.notifications.size();
    // Timer messages may be coalesced by a slow or loaded machine, never multiplied: the
    // executions are the one at the press plus at most one per elapsed interval, and at least one
    // repeat came while the button was held.
    EXPECT_LE(executions, 1 + intervals);
    EXPECT_GE(executions, 2u);
    // notifyAnswer is 0 here, so each execution must also have produced exactly one WM_COMMAND.
    EXPECT_EQ(executions, owner.commands.size());
    EXPECT_EQ(0, control->Pressed);
}

// `step` posts WM_QUIT with code 7 from inside the click loop while the button is still down. The
// loop must end promptly and leave the quit message in the queue for an outer loop.
TEST_F(ControlExecution, AQuitPostedDuringTheClickLoopIsStillQueuedAfterIt)
{
    MoveTo(Inside());
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    owner.step = [] { ::PostQuitMessage(7); };
    owner.PostMessage(WM_HOST_STEP);
    DWORD start = ::GetTickCount();
    control->TrackClick();
    EXPECT_LT(::GetTickCount() - start, 3000u) << "the loop ran until the safety timer took the capture";
    MSG msg = {};
    // PM_REMOVE takes the quit message out, so it cannot end a later message loop in the test run.
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
    EXPECT_TRUE(owner.notifications.empty());
    EXPECT_EQ(0, control->Pressed);
    EXPECT_EQ(nullptr, ::GetCapture());
}

// With a repeat interval set, the press itself executes once. The bar is then destroyed from
// inside the loop, which must end without a release execution or a click.
TEST_F(ControlExecution, TheClickLoopEndsWithoutAClickWhenItsBarGoesAway)
{
    control->ExecuteOnPressInterval = 100;
    MoveTo(Inside());
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    CQTKCommandBar* pBar = bar;
    // The pointer is copied into the lambda by value; TearDown still releases the bar object
    // afterwards.
    owner.step = [pBar] { pBar->DestroyWindow(); };
    owner.PostMessage(WM_HOST_STEP);
    DWORD start = ::GetTickCount();
    control->TrackClick();
    EXPECT_LT(::GetTickCount() - start, 3000u);
    // Only the execution at the press: none for the release, none for a click.
    EXPECT_EQ(1u, owner.notifications.size());
    EXPECT_EQ(0, control->Pressed);
    EXPECT_EQ(nullptr, ::GetCapture());
}

// TRUE when no window holds the desktop lock: only then can another window take it.
bool DesktopUnlocked(HWND probe)
{
    // LockWindowUpdate fails while any window holds the lock. A successful probe unlocks again at
    // once, so the probe itself leaves nothing held.
    if (!::LockWindowUpdate(probe))
        return false;
    ::LockWindowUpdate(nullptr);
    return true;
}

// x = 10 is the control's left edge. One case loses the capture and the call returns TRUE. The
// other destroys the bar and the call returns FALSE. In both, the width stays 0 and the lock and
// capture are gone.
TEST_F(ControlExecution, TheResizeLoopNeverLeavesTheDesktopLocked)
{
    // The probe itself can tell a held lock.
    ASSERT_TRUE(::LockWindowUpdate(::GetDesktopWindow()));
    EXPECT_FALSE(DesktopUnlocked(owner.m_hWnd));
    ::LockWindowUpdate(nullptr);
    ASSERT_TRUE(DesktopUnlocked(owner.m_hWnd));

    // The destroyed-bar case must stay last: after it, the bar's window no longer exists for
    // another case.
    struct Case
    {
        const char* name;
        bool destroyBar;
        BOOL result;
    } cases[] = {
        {"capture lost", false, TRUE},
        {"bar destroyed under the loop", true, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKCommandBar* pBar = bar;
        // `c` is captured by reference. This holds only because the step runs during the
        // CustomizeStartResize call in the same iteration.
        owner.step = [pBar, &c] {
            if (c.destroyBar)
                pBar->DestroyWindow();
            else
                ::ReleaseCapture();
        };
        owner.PostMessage(WM_HOST_STEP);
        DWORD start = ::GetTickCount();
        EXPECT_EQ(c.result, control->CustomizeStartResize(CPoint(10, 17)));
        EXPECT_LT(::GetTickCount() - start, 3000u);
        EXPECT_TRUE(DesktopUnlocked(owner.m_hWnd));
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_EQ(0, control->Width);
    }
}

// x = 25 is the control's middle, x = 13 is just inside its left edge, and x = 5 is left of the
// control. None of these starts a resize or takes the capture.
TEST_F(ControlExecution, ResizingStartsOnlyAtTheSideEdges)
{
    struct Case
    {
        int x;
        BOOL starts;
    } cases[] = {{25, FALSE}, {13, FALSE}, {5, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(c.starts, control->CustomizeStartResize(CPoint(c.x, 17)));
        EXPECT_EQ(nullptr, ::GetCapture());
    }
}
} // namespace

namespace
{
// A 32-pixel-wide cursor with its hot spot at (16,16) has the hot spot at the centre. fIcon being
// FALSE marks it as a cursor. GetIconInfo hands back bitmaps that the caller must delete. Only the
// mask width is checked, because a monochrome cursor mask stacks two images in its height.
TEST(ControlResources, TheCustomiseResizeCursorIsCarriedWithItsHotSpotAtTheCentre)
{
    EnsureToolkitServices();
    HCURSOR cursor = ResourceManagerInstance()->LoadCursor(QTK_IDC_CUSTOMIZE_RESIZE);
    ASSERT_NE(nullptr, cursor);
    ICONINFO info = {};
    ASSERT_TRUE(::GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(16u, info.xHotspot);
    EXPECT_EQ(16u, info.yHotspot);
    BITMAP mask = {};
    ::GetObjectW(info.hbmMask, sizeof(mask), &mask);
    EXPECT_EQ(32, mask.bmWidth);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
}
} // namespace

namespace
{
// An owner whose command routing answers the execute notification through its message map.
class RoutingOwnerWnd : public OwnerWnd
{
public:
    // Counts calls to OnExecute; tests reset it before each check.
    int routed = 0;
    // Written to *pResult by OnExecute. Per the routing test, a non-zero value ends the route and
    // 0 lets WM_COMMAND follow.
    LRESULT routedResult = 1;

protected:
    afx_msg void OnExecute(NMHDR* pNMHDR, LRESULT* pResult)
    {
        ++routed;
        EXPECT_EQ(100u, pNMHDR->idFrom);
        *pResult = routedResult;
    }
    DECLARE_MESSAGE_MAP()
};
// Matches only the execute code sent from control id 100; other codes or ids fall through to
// OwnerWnd.
BEGIN_MESSAGE_MAP(RoutingOwnerWnd, OwnerWnd)
    ON_NOTIFY(QTK_CN_EXECUTE, 100, OnExecute)
END_MESSAGE_MAP()

// A bar that is visible while its window is, as the toolbars are (the base bar never is).
class VisibleBar : public CQTKCommandBar
{
public:
    // The "bar hidden" accessibility case depends on this, since it hides the bar with ShowWindow.
    BOOL IsVisible() const override { return m_hWnd && ::IsWindowVisible(m_hWnd); }
};

// No foreground window, real input, or safety timer is used here: these tests call control methods
// directly and read the results.
class ControlRouting : public ::testing::Test
{
protected:
    RoutingOwnerWnd owner;
    CQTKCommandBar* bar = nullptr;
    CQTKControl* control = nullptr;

    void SetUp() override
    {
        EnsureToolkitServices();
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"routing host", WS_POPUP | WS_VISIBLE, 100, 300, 300,
                                   80, nullptr, nullptr));
        bar = new VisibleBar;
        ASSERT_TRUE(bar->CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 40),
                                  &owner, 1));
        bar->OwnerWindow = &owner;
        control = new CQTKControl;
        control->Type = qtkControlButton;
        control->Id = 100;
        bar->GetControls()->AppendControl(control);
        control->Rect = CRect(10, 5, 40, 30);
    }
    void TearDown() override
    {
        bar->InternalRelease();
        owner.DestroyWindow();
        PumpMessages();
    }
};

// routedResult 1 leaves no command; 0 lets the control send WM_COMMAND with id 100. The handler
// runs once in both cases.
TEST_F(ControlRouting, TheOwnersNotifyHandlerEndsTheRouteOnlyWithANonZeroResult)
{
    struct Case
    {
        LRESULT routedResult;
        std::vector<UINT> commands;
    } cases[] = {{1, {}}, {0, {100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routedResult);
        owner.routed = 0;
        owner.commands.clear();
        owner.routedResult = c.routedResult;
        control->NotifyExecute();
        EXPECT_EQ(1, owner.routed);
        EXPECT_EQ(c.commands, owner.commands);
    }
    // Owner notifications other than execute return the routed result.
    owner.routedResult = 5;
    owner.routed = 0;
    EXPECT_EQ(5, control->NotifyOwner(QTK_CN_EXECUTE));
    EXPECT_EQ(1, owner.routed);
    // A code with no map entry gets 0 back.
    EXPECT_EQ(0, control->NotifyOwner(0x0200));
}

// The plain OwnerWnd procedure still records the notification here, since RoutingOwnerWnd inherits
// it.
TEST_F(ControlRouting, ExecuteClearsThePressAndCanReturnTheIdInstead)
{
    control->Execute();
    EXPECT_EQ(1u, owner.notifications.size());
    EXPECT_EQ(0, control->Pressed);

    int returned = 0;
    // While set, Execute stores the control's id here instead of notifying, and leaves Pressed at
    // 2. It points at a local, so it is cleared before the test ends.
    bar->ReturnCommandId = &returned;
    owner.notifications.clear();
    control->Execute();
    EXPECT_EQ(100, returned);
    EXPECT_TRUE(owner.notifications.empty());
    EXPECT_EQ(2, control->Pressed);
    bar->ReturnCommandId = nullptr;

    // A control without a bar does nothing at all.
    CQTKControl* loose = new CQTKControl;
    loose->Id = 100;
    loose->Execute();
    EXPECT_TRUE(owner.notifications.empty());
    EXPECT_EQ(0, loose->NotifyOwner(QTK_CN_EXECUTE));
    loose->InternalRelease();
}

TEST_F(ControlRouting, TheRedrawEventIsAnsweredByTheControlItself)
{
    // Only id 1 is answered; id 2 returns FALSE.
    EXPECT_TRUE(control->OnCmdMsg(1, (int)CN_EVENT, nullptr, nullptr));
    EXPECT_FALSE(control->OnCmdMsg(2, (int)CN_EVENT, nullptr, nullptr));
}

// Takes ownership of the BSTR and frees it. A null BSTR becomes an empty string.
std::wstring Text(BSTR b)
{
    std::wstring s = b ? b : L"";
    ::SysFreeString(b);
    return s;
}

TEST_F(ControlRouting, AccessibilityClientsReadNameRoleStateAndPlace)
{
    VARIANT self;
    ::VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    // A single & marks the access key O and is removed; && becomes one literal &. The shortcut
    // text is appended after a tab.
    control->Caption = L"&Open && close";
    control->ShortcutText = L"Ctrl+O";
    control->DescriptionText = L"Opens a file";

    BSTR name = nullptr;
    ASSERT_EQ(S_OK, control->GetAccessibleName(self, &name));
    EXPECT_EQ(L"Open & close\tCtrl+O", Text(name));
    BSTR key = nullptr;
    ASSERT_EQ(S_OK, control->GetAccessibleKeyboardShortcut(self, &key));
    EXPECT_EQ(L"O", Text(key));
    BSTR description = nullptr;
    ASSERT_EQ(S_OK, control->GetAccessibleDescription(self, &description));
    EXPECT_EQ(L"Opens a file", Text(description));
    BSTR action = nullptr;
    ASSERT_EQ(S_OK, control->GetAccessibleDefaultAction(self, &action));
    EXPECT_EQ(L"Click", Text(action));

    // With no caption and no shortcut, the tool tip names the control.
    control->Caption = L"";
    control->ShortcutText = L"";
    control->TooltipText = L"Tip";
    ASSERT_EQ(S_OK, control->GetAccessibleName(self, &name));
    EXPECT_EQ(L"Tip", Text(name));

    VARIANT role;
    ASSERT_EQ(S_OK, control->GetAccessibleRole(self, &role));
    EXPECT_EQ(ROLE_SYSTEM_PUSHBUTTON, role.lVal);
    // The role follows the bar type: a push button on a normal bar, a menu item on a popup bar.
    // The type is restored afterwards for the later checks.
    bar->Type = qtkBarTypePopup;
    ASSERT_EQ(S_OK, control->GetAccessibleRole(self, &role));
    EXPECT_EQ(ROLE_SYSTEM_MENUITEM, role.lVal);
    bar->Type = qtkBarTypeNormal;

    struct StateCase
    {
        const char* name;
        int enabled, checked, pressed, selected;
        DWORD hide;
        long expected;
        // Defaults to false, so only the last case hides the bar.
        bool barHidden = false;
    } states[] = {
        {"plain", 1, 0, 0, 0, 0, STATE_SYSTEM_FOCUSABLE},
        {"disabled and checked", 0, 1, 0, 0, 0, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_CHECKED},
        {"pressed and hot", 1, 0, 1, 1, 0,
         STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_PRESSED | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED |
             STATE_SYSTEM_HOTTRACKED},
        {"hidden", 1, 0, 0, 0, qtkHideGeneric, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_INVISIBLE},
        {"bar hidden", 1, 0, 0, 0, 0, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_INVISIBLE, true},
    };
    for (const StateCase& c : states) {
        SCOPED_TRACE(c.name);
        control->Enabled = c.enabled;
        control->Checked = c.checked;
        control->Pressed = c.pressed;
        control->Selected = c.selected;
        control->HideFlags = c.hide;
        // SW_SHOWNA shows the bar without activating it, so focus is left where it was.
        bar->ShowWindow(c.barHidden ? SW_HIDE : SW_SHOWNA);
        VARIANT state;
        ASSERT_EQ(S_OK, control->GetAccessibleState(self, &state));
        EXPECT_EQ(c.expected, state.lVal);
    }
    bar->ShowWindow(SW_SHOWNA);
    control->Enabled = 1;
    control->Checked = control->Pressed = control->Selected = 0;
    control->HideFlags = 0;

    long x = 0, y = 0, cx = 0, cy = 0;
    // Expected values come from Rect(10,5,40,30): the screen position of (10,5), width 40 - 10 =
    // 30, and height 30 - 5 = 25.
    ASSERT_EQ(S_OK, control->AccessibleLocation(&x, &y, &cx, &cy, self));
    POINT origin = {10, 5};
    ::ClientToScreen(bar->m_hWnd, &origin);
    EXPECT_EQ(origin.x, x);
    EXPECT_EQ(origin.y, y);
    EXPECT_EQ(30, cx);
    EXPECT_EQ(25, cy);

    VARIANT hit;
    // A point 3 pixels inside the top-left corner hits the control itself. A point 100 pixels
    // right is past its 30-pixel width, and one far above-left misses entirely; both return
    // S_FALSE.
    EXPECT_EQ(S_OK, control->AccessibleHitTest(origin.x + 3, origin.y + 3, &hit));
    EXPECT_EQ(VT_I4, hit.vt);
    EXPECT_EQ(CHILDID_SELF, hit.lVal);
    EXPECT_EQ(S_FALSE, control->AccessibleHitTest(origin.x + 100, origin.y + 3, &hit));
    EXPECT_EQ(S_FALSE, control->AccessibleHitTest(origin.x - 500, origin.y - 500, &hit));

    VARIANT other = self;
    other.lVal = 2;
    // Child id 2 is rejected, because the control reports no children.
    EXPECT_EQ(E_INVALIDARG, control->GetAccessibleName(other, &name));
    long children = -1;
    EXPECT_EQ(S_OK, control->GetAccessibleChildCount(&children));
    EXPECT_EQ(0, children);
    IDispatch* parent = nullptr;
    ASSERT_EQ(S_OK, control->GetAccessibleParent(&parent));
    ASSERT_NE(nullptr, parent);
    // The parent comes back with a reference the caller must release.
    parent->Release();
}
} // namespace
