// The thread's mouse and keyboard managers driven by real input (SendInput, which reaches the
// thread hooks): clicks outside tracked bars, trusted windows, the swallowed release, locked
// parent menus, the mouse-leave polling, key routing to the hook clients, Alt and deactivation,
// and one pair of managers per UI thread, deleted when that thread ends.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/base/hook_manager.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/keyboard_manager.h"
#include "toolkit/commandbars/mouse_manager.h"

using namespace bar_host;

namespace
{
// The order in which bars were told to close, across all bars of a test.
std::vector<CQTKCommandBar*> g_closed;

// Records what the mouse manager does to it: each loss of tracking appends the bar to g_closed, so
// tests can compare the close order, each selection clear is counted, and each mouse move is kept
// in client coordinates.
class TrackedBar : public HostBar
{
public:
    // The bar takes itself off the manager here, so a bar that has been told once is not told
    // again by a later click.
    void OnTrackLost() override
    {
        g_closed.push_back(this);
        QTKThreadMouseManager()->RemoveTrackedBar(this);
    }
    void ClearSelection() override { ++selectionClears; }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // The words are read as short so that points left of or above the client area keep their
        // sign; 0xFFFB gives -5, not 65531.
        if (message == WM_MOUSEMOVE)
            moves.push_back(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        return HostBar::OnWndMsg(message, wParam, lParam, pResult);
    }
    int selectionClears = 0;
    std::vector<CPoint> moves;
};

// Owns one new TrackedBar for a fixture. The destructor takes the bar off the thread's manager
// before dropping the reference, so the manager does not keep listing a bar whose reference is
// gone.
struct TrackedHolder
{
    TrackedBar* bar = new TrackedBar;
    ~TrackedHolder()
    {
        QTKThreadMouseManager()->RemoveTrackedBar(bar);
        bar->InternalRelease();
    }
    // Lets tests write outer->TrackingLockCount, while .bar gives the raw pointer for comparisons
    // with g_closed.
    TrackedBar* operator->() const { return bar; }
};

// Plain windows that record the messages they get.
std::map<HWND, std::vector<UINT>> g_seen;

// Every message a recording window gets is stored under its handle before the default processing
// runs.
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_seen[hWnd].push_back(message);
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

HWND MakeRecordingWindow(DWORD style, const RECT& rc, HWND parent)
{
    // The class is registered on the first call and reused afterwards. If registration fails the
    // atom stays 0, and the next call tries again.
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &RecordingProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = L"MouseManagerTestWindow";
        atom = ::RegisterClassW(&wc);
    }
    // Popups get WS_EX_TOOLWINDOW; child windows get no extended style.
    return ::CreateWindowExW(style & WS_POPUP ? WS_EX_TOOLWINDOW : 0, L"MouseManagerTestWindow", L"", style, rc.left,
                             rc.top, rc.right - rc.left, rc.bottom - rc.top, parent, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

int CountOf(HWND hWnd, UINT message)
{
    int count = 0;
    // g_seen[hWnd] inserts an empty list for a window that never got a message, so such a window
    // counts 0.
    for (UINT seen : g_seen[hWnd])
        count += seen == message ? 1 : 0;
    return count;
}

void MoveAndSettle(POINT pt)
{
    ::SetCursorPos(pt.x, pt.y);
    // The pump lets the move that SetCursorPos causes reach the hooks and windows before the
    // caller goes on.
    PumpFor(60);
}

void ClickAt(POINT pt)
{
    MoveAndSettle(pt);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Mouse(MOUSEEVENTF_LEFTUP);
    // The release is sent straight after the press, then the longer pump gives both time to pass
    // through the thread's hooks.
    PumpFor(150);
}

POINT CenterOf(HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    // The centre is in screen coordinates, the form that SetCursorPos and the click helpers take.
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

class MouseManagerTest : public ::testing::Test
{
protected:
    // The bars are laid out as two strips 200 pixels wide: outer at the top of the owner, inner 60
    // pixels down, with a gap between them. The owner is made foreground so that synthetic input
    // reaches this thread. The globals are shared by every test, so they are cleared here.
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 160));
        ASSERT_TRUE(outer->CreateChild(&owner, CRect(0, 0, 200, 40)));
        ASSERT_TRUE(inner->CreateChild(&owner, CRect(0, 60, 200, 100)));
        ::SetForegroundWindow(owner.GetSafeHwnd());
        g_closed.clear();
        g_seen.clear();
        manager = QTKThreadMouseManager();
        ASSERT_NE(nullptr, manager->MouseHook());
    }
    // Only the trusted window is destroyed here. The holders release their bars when the fixture
    // is destroyed after TearDown, inner before outer and both before the owner, because members
    // are destroyed in reverse order.
    void TearDown() override
    {
        if (trusted)
            ::DestroyWindow(trusted);
    }

    // A point of the owner that no bar covers.
    POINT EmptyOwnerArea() const
    {
        RECT rc;
        ::GetWindowRect(owner.GetSafeHwnd(), &rc);
        // The bars end 200 pixels in, so an offset of 350 across and 120 down lands on the owner
        // but beside both bars. For an owner whose left edge is at 40, x is 390.
        return POINT{rc.left + 350, rc.top + 120};
    }

    HostOwner owner;
    TrackedHolder outer;
    TrackedHolder inner;
    HWND trusted = nullptr;
    CQTKMouseManager* manager = nullptr;
};
} // namespace

TEST_F(MouseManagerTest, ClickInTrustedWindowKeepsBarsAndClickOutsideClosesAllFirstToLast)
{
    // The popup lies at 600..700 by 300..400 on the screen, outside the owner and both bars, so a
    // click on it is outside every tracked bar.
    trusted = MakeRecordingWindow(WS_POPUP | WS_VISIBLE, CRect(600, 300, 700, 400), owner.GetSafeHwnd());
    ASSERT_NE(nullptr, trusted);
    manager->AddTrustedWindow(trusted);
    manager->AddTrackedBar(outer.bar);
    manager->AddTrackedBar(inner.bar);

    ClickAt(CenterOf(trusted));
    // If another window took the click, the checks below would prove nothing.
    ASSERT_GE(CountOf(trusted, WM_LBUTTONDOWN), 1) << "the click did not reach this thread";
    EXPECT_EQ(2, manager->TrackedBarCount());
    EXPECT_TRUE(g_closed.empty());

    manager->RemoveTrustedWindow(trusted);
    ClickAt(CenterOf(trusted));
    EXPECT_EQ(0, manager->TrackedBarCount());
    // The bars close in the order they were added: outer first, then inner.
    EXPECT_EQ((std::vector<CQTKCommandBar*>{outer.bar, inner.bar}), g_closed);
}

TEST_F(MouseManagerTest, OnlyTheFirstReleaseAfterOpeningIsSwallowed)
{
    trusted = MakeRecordingWindow(WS_POPUP | WS_VISIBLE, CRect(600, 300, 700, 400), owner.GetSafeHwnd());
    manager->AddTrackedBar(outer.bar);
    MoveAndSettle(CenterOf(trusted));
    // The swallow flag is set only after the cursor has settled, so that the move is not part of
    // the case.
    manager->SetSwallowRelease(TRUE);

    // This is a release with no press before it. The first one is swallowed: the window gets no
    // WM_LBUTTONUP, and the flag clears itself.
    Mouse(MOUSEEVENTF_LEFTUP);
    PumpFor(150);
    EXPECT_EQ(0, CountOf(trusted, WM_LBUTTONUP));
    EXPECT_FALSE(manager->IsSwallowingRelease());
    EXPECT_EQ(1, manager->TrackedBarCount()) << "a swallowed release must not close the popups";

    // The second release is not swallowed. It reaches the window and, being outside the tracked
    // bar, closes it.
    Mouse(MOUSEEVENTF_LEFTUP);
    PumpFor(150);
    EXPECT_EQ(1, CountOf(trusted, WM_LBUTTONUP));
    EXPECT_EQ(0, manager->TrackedBarCount()) << "an unlocked release outside closes the popups";
}

TEST_F(MouseManagerTest, ReleaseOutsideKeepsBarsWhileTheManagerIsLocked)
{
    manager->AddTrackedBar(outer.bar);
    // The lock must be undone with -1 before the checks, so that the count is back at 0 for the
    // tests that follow.
    QTKMouseManagerChangeLock(+1);
    MoveAndSettle(EmptyOwnerArea());
    Mouse(MOUSEEVENTF_LEFTUP);
    PumpFor(150);
    QTKMouseManagerChangeLock(-1);
    EXPECT_EQ(1, manager->TrackedBarCount());
    EXPECT_EQ(0, QTKMouseManagerLockCount());
}

TEST_F(MouseManagerTest, ClickOnLockedParentClosesOnlyTheNestedPopup)
{
    manager->AddTrackedBar(outer.bar);
    // Only bars already tracked are locked. outer gets a lock count of 1; inner, added afterwards,
    // stays at 0.
    manager->LockTrackedBars(TRUE);
    manager->AddTrackedBar(inner.bar);
    EXPECT_EQ(1, outer->TrackingLockCount);
    EXPECT_EQ(0, inner->TrackingLockCount);

    // A click on the locked parent closes the nested popup only. outer stays tracked at index 0.
    ClickAt(CenterOf(outer->GetSafeHwnd()));
    EXPECT_EQ((std::vector<CQTKCommandBar*>{inner.bar}), g_closed);
    ASSERT_EQ(1, manager->TrackedBarCount());
    EXPECT_EQ(0, manager->FindTrackedBar(outer.bar));

    // A click inside an unlocked tracked bar is the bar's own business.
    manager->LockTrackedBars(FALSE);
    // Once unlocked, outer is an ordinary tracked bar, and a click inside it closes nothing.
    ClickAt(CenterOf(outer->GetSafeHwnd()));
    EXPECT_EQ(1, manager->TrackedBarCount());
}

TEST_F(MouseManagerTest, OtherBarsIgnoreMovesOnlyWhileSomethingTracks)
{
    // Nothing is tracked yet, so no bar is told to ignore moves.
    EXPECT_FALSE(QTKMouseManagerTracksOtherBars(inner.bar));
    manager->AddTrackedBar(outer.bar);
    EXPECT_FALSE(QTKMouseManagerTracksOtherBars(outer.bar));
    // A bar other than the tracked one, or no bar at all, counts as "other". The tracked bar
    // itself counts too once its lock count is nonzero.
    EXPECT_TRUE(QTKMouseManagerTracksOtherBars(inner.bar));
    EXPECT_TRUE(QTKMouseManagerTracksOtherBars(nullptr));
    outer->TrackingLockCount = 1;
    EXPECT_TRUE(QTKMouseManagerTracksOtherBars(outer.bar));
    // The lock count is reset so that the rest of the fixture sees outer unlocked.
    outer->TrackingLockCount = 0;
}

TEST_F(MouseManagerTest, MovesOutsideReachUnlockedTrackedBarsInTheirClientCoordinates)
{
    manager->AddTrackedBar(outer.bar);
    manager->LockTrackedBars(TRUE);
    manager->AddTrackedBar(inner.bar);
    outer->moves.clear();
    inner->moves.clear();
    const POINT pt = EmptyOwnerArea();
    MoveAndSettle(pt);
    ASSERT_FALSE(inner->moves.empty());
    CPoint client = pt;
    inner->ScreenToClient(&client);
    // The point is converted with ScreenToClient, as the manager must forward it for the last
    // recorded move to match.
    EXPECT_EQ(client, inner->moves.back());
    EXPECT_TRUE(outer->moves.empty()) << "a locked bar keeps its highlight";
    EXPECT_EQ(2, manager->TrackedBarCount()) << "moves close nothing";
    // Unlocking before the fixture ends leaves outer with no lock count when its holder removes
    // it.
    manager->LockTrackedBars(FALSE);
}

TEST_F(MouseManagerTest, FirstTrackedBarTakesTheSelectionFromAnotherBar)
{
    // The first AddTrackedBar clears inner's selection once. Later adds do not, and adding outer
    // again leaves the count at 2.
    manager->SetSelectedBar(inner.bar);
    manager->AddTrackedBar(outer.bar);
    EXPECT_EQ(1, inner->selectionClears);
    manager->AddTrackedBar(inner.bar);
    EXPECT_EQ(1, inner->selectionClears) << "only the first tracked bar takes it";
    manager->AddTrackedBar(outer.bar);
    EXPECT_EQ(2, manager->TrackedBarCount()) << "a bar is tracked once";

    // A destroyed bar is forgotten as the selected one, any other is not.
    QTKMouseManagerForgetLastSelected(outer.bar);
    // outer was never the selected bar, so forgetting it leaves inner selected.
    EXPECT_EQ(inner.bar, manager->SelectedBar());
    QTKMouseManagerForgetLastSelected(inner.bar);
    EXPECT_EQ(nullptr, manager->SelectedBar());
}

TEST_F(MouseManagerTest, CloseUnlockedPopupsActsOnlyBeneathALockedFirstBar)
{
    manager->AddTrackedBar(outer.bar);
    manager->AddTrackedBar(inner.bar);
    // With no locked first bar, CloseUnlockedPopups closes nothing.
    manager->CloseUnlockedPopups();
    EXPECT_EQ(2, manager->TrackedBarCount()) << "nothing is locked: no nested operation runs";

    outer->TrackingLockCount = 1;
    manager->CloseUnlockedPopups();
    EXPECT_EQ((std::vector<CQTKCommandBar*>{inner.bar}), g_closed);
    EXPECT_EQ(0, manager->FindTrackedBar(outer.bar));
    outer->TrackingLockCount = 0;
}

TEST_F(MouseManagerTest, OnlyButtonPressesOutsideTheTrackedBarsEndATrackingLoop)
{
    // The messages carry no point. Each row sets the cursor with SetCursorPos instead, so the
    // outcome depends on where the cursor really is.
    MSG press = {};
    press.message = WM_LBUTTONDOWN;
    MSG move = {};
    move.message = WM_MOUSEMOVE;
    // With nothing tracked, any press ends the loop.
    EXPECT_TRUE(manager->PreviewTrackingMessage(outer.bar, press)) << "nothing tracked";

    manager->AddTrackedBar(outer.bar);
    manager->LockTrackedBars(TRUE);
    manager->AddTrackedBar(inner.bar);
    // Each row gives the cursor, the bar whose loop is running, the message, and whether that loop
    // should end.
    struct Row
    {
        POINT cursor;
        CQTKCommandBar* tracking;
        const MSG* msg;
        BOOL ends;
    } rows[] = {
        {EmptyOwnerArea(), inner.bar, &press, TRUE},
        {EmptyOwnerArea(), inner.bar, &move, FALSE},
        {CenterOf(inner->GetSafeHwnd()), inner.bar, &press, FALSE},
        // A press on the locked parent ends the nested popup's loop, not the parent's own.
        {CenterOf(outer->GetSafeHwnd()), inner.bar, &press, TRUE},
        {CenterOf(outer->GetSafeHwnd()), outer.bar, &press, FALSE},
    };
    for (const Row& row : rows) {
        ::SetCursorPos(row.cursor.x, row.cursor.y);
        EXPECT_EQ(row.ends, manager->PreviewTrackingMessage(row.tracking, *row.msg))
            << row.cursor.x << "," << row.cursor.y << " message " << row.msg->message;
    }
    manager->LockTrackedBars(FALSE);
}

TEST_F(MouseManagerTest, MovingOffAWatchedWindowPostsMouseLeaveWithinThePollingInterval)
{
    // The child lies at 250..330 across the owner's top, clear of both bars and of EmptyOwnerArea.
    HWND child = MakeRecordingWindow(WS_CHILD | WS_VISIBLE, CRect(250, 0, 330, 40), owner.GetSafeHwnd());
    ASSERT_NE(nullptr, child);
    MoveAndSettle(CenterOf(child));
    // The cursor is already inside when the watch starts, so 200 ms of pumping must post nothing.
    manager->TrackMouseLeave(child);
    PumpFor(200);
    EXPECT_EQ(0, CountOf(child, WM_MOUSELEAVE)) << "the cursor is still inside";
    EXPECT_EQ(child, manager->MouseLeaveWindow());

    // The loop waits at most 40 × 50 ms = 2 s and stops at the first WM_MOUSELEAVE.
    MoveAndSettle(EmptyOwnerArea());
    // Generous for emulated runs; the timer ticks every 50 ms.
    for (int i = 0; i < 40 && CountOf(child, WM_MOUSELEAVE) == 0; ++i)
        PumpFor(50);
    // Exactly one leave is posted, and the watch is dropped after it.
    EXPECT_EQ(1, CountOf(child, WM_MOUSELEAVE));
    EXPECT_EQ(nullptr, manager->MouseLeaveWindow());
    ::DestroyWindow(child);
}

namespace
{
// A keyboard client that records keys and answers as told.
class RecordingClient : public CQTKHookManagerHookAble
{
public:
    // A key is recorded as id × 1000 + virtual key. 'J' (74) seen by client 2 is stored as 2074,
    // so one vector shows both who saw the key and in what order.
    explicit RecordingClient(std::vector<int>* order, int id, int answer) : m_answer(answer), m_order(order), m_id(id) {}
    int OnHookMessage(HWND, UINT message, WPARAM& wParam, LPARAM&, LRESULT&) override
    {
        if (message == WM_KEYDOWN)
            m_order->push_back(m_id * 1000 + static_cast<int>(wParam));
        // As the tests below show, when every client answers 0 the key is eaten. HookStop lets the
        // key through to the window, and older clients are not asked.
        return m_answer;
    }
    int m_answer;

private:
    std::vector<int>* m_order;
    int m_id;
};
} // namespace

// first is registered twice, yet one UnhookTarget removes it: after that, with second gone as
// well, both hooks are gone.
TEST_F(MouseManagerTest, KeyboardHooksExistOnlyWhileClientsAreRegistered)
{
    CQTKKeyboardManager* keyboard = QTKThreadKeyboardManager();
    std::vector<int> order;
    RecordingClient first(&order, 1, 0), second(&order, 2, 0);
    EXPECT_EQ(nullptr, keyboard->KeyboardHook());
    keyboard->HookTarget(&first);
    keyboard->HookTarget(&second);
    keyboard->HookTarget(&first);
    EXPECT_NE(nullptr, keyboard->KeyboardHook());
    EXPECT_NE(nullptr, keyboard->CallWndProcHook());
    keyboard->UnhookTarget(&second);
    EXPECT_NE(nullptr, keyboard->KeyboardHook());
    keyboard->UnhookTarget(&first);
    EXPECT_EQ(nullptr, keyboard->KeyboardHook());
    EXPECT_EQ(nullptr, keyboard->CallWndProcHook());

    // With no client the hook is gone: a key reaches the focused window untouched.
    ::SetFocus(owner.GetSafeHwnd());
    // The owner's record is cleared so that the count below covers this key only.
    owner.Forget();
    // The second argument marks the release. Each press is paired with one so that no key is left
    // down for later tests.
    SendKey('K', FALSE);
    SendKey('K', TRUE);
    PumpFor(150);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(1u, owner.Of(WM_KEYDOWN).size());
}

TEST_F(MouseManagerTest, KeysGoToClientsNewestFirstAndAreEatenUnlessOneLetsThemThrough)
{
    CQTKKeyboardManager* keyboard = QTKThreadKeyboardManager();
    std::vector<int> order;
    RecordingClient older(&order, 1, 0), newer(&order, 2, 0);
    keyboard->HookTarget(&older);
    keyboard->HookTarget(&newer);
    ::SetFocus(owner.GetSafeHwnd());
    owner.Forget();

    // Nobody wants the key: both are asked, newest first, and the key is eaten.
    SendKey('J', FALSE);
    SendKey('J', TRUE);
    PumpFor(150);
    // newer was registered last and is asked first.
    EXPECT_EQ((std::vector<int>{2000 + 'J', 1000 + 'J'}), order);
    EXPECT_TRUE(owner.Of(WM_KEYDOWN).empty());

    // The newer client lets the key through: the older one is not asked.
    order.clear();
    newer.m_answer = CQTKHookManagerHookAble::HookStop;
    SendKey('J', FALSE);
    SendKey('J', TRUE);
    PumpFor(150);
    EXPECT_EQ((std::vector<int>{2000 + 'J'}), order);
    // The key is passed on, so the owner gets exactly one WM_KEYDOWN.
    EXPECT_EQ(1u, owner.Of(WM_KEYDOWN).size());

    keyboard->UnhookTarget(&newer);
    keyboard->UnhookTarget(&older);
}

TEST_F(MouseManagerTest, AltClosesEveryPopupAndIsNotDelivered)
{
    CQTKKeyboardManager* keyboard = QTKThreadKeyboardManager();
    std::vector<int> order;
    // This client would let Alt through, yet Alt never reaches it while popups are open.
    RecordingClient client(&order, 1, CQTKHookManagerHookAble::HookStop);
    keyboard->HookTarget(&client);
    manager->AddTrackedBar(outer.bar);
    manager->AddTrackedBar(inner.bar);
    ::SetFocus(owner.GetSafeHwnd());
    owner.Forget();

    // Only the press matters to the manager. The release is sent later, so that Alt is not left
    // down.
    SendKey(VK_MENU, FALSE);
    PumpFor(150);
    EXPECT_EQ(0, manager->TrackedBarCount());
    EXPECT_EQ((std::vector<CQTKCommandBar*>{outer.bar, inner.bar}), g_closed);
    EXPECT_TRUE(owner.Of(WM_SYSKEYDOWN).empty());
    EXPECT_TRUE(order.empty()) << "Alt is the manager's own key";
    SendKey(VK_MENU, TRUE);
    PumpFor(100);
    keyboard->UnhookTarget(&client);
}

// With no popup to close, Alt is a key like any other: a client that reads Alt itself (the
// backstage view) lets it through, and one that wants nothing still has it eaten.
TEST_F(MouseManagerTest, WithNoPopupToCloseAltGoesToTheClientsLikeAnyOtherKey)
{
    CQTKKeyboardManager* keyboard = QTKThreadKeyboardManager();
    std::vector<int> order;
    RecordingClient client(&order, 1, CQTKHookManagerHookAble::HookStop);
    keyboard->HookTarget(&client);
    ::SetFocus(owner.GetSafeHwnd());
    owner.Forget();

    SendKey(VK_MENU, FALSE);
    PumpFor(100);
    // With nothing tracked, the client sees Alt like any key. Its HookStop answer lets Alt reach
    // the owner as WM_SYSKEYDOWN.
    EXPECT_EQ((std::vector<int>{1000 + VK_MENU}), order);
    EXPECT_EQ(1u, owner.Of(WM_SYSKEYDOWN).size());
    SendKey(VK_MENU, TRUE);
    PumpFor(50);

    order.clear();
    owner.Forget();
    // Answering 0 makes the same Alt press get eaten.
    client.m_answer = 0;
    SendKey(VK_MENU, FALSE);
    PumpFor(100);
    EXPECT_EQ((std::vector<int>{1000 + VK_MENU}), order);
    EXPECT_TRUE(owner.Of(WM_SYSKEYDOWN).empty());
    SendKey(VK_MENU, TRUE);
    PumpFor(50);
    keyboard->UnhookTarget(&client);
}

TEST_F(MouseManagerTest, LosingActivationClosesEveryPopup)
{
    CQTKKeyboardManager* keyboard = QTKThreadKeyboardManager();
    std::vector<int> order;
    RecordingClient client(&order, 1, 0);
    manager->AddTrackedBar(outer.bar);
    manager->AddTrackedBar(inner.bar);

    // Without a client the call-window-procedure hook is not installed.
    owner.SendMessage(WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(2, manager->TrackedBarCount());

    keyboard->HookTarget(&client);
    // Activation, wParam 1, closes nothing. Only deactivation with a client registered closes both
    // bars.
    owner.SendMessage(WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(2, manager->TrackedBarCount());
    owner.SendMessage(WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(0, manager->TrackedBarCount());
    keyboard->UnhookTarget(&client);
}

namespace
{
// Holds what the worker thread saw, for checks on the test thread once it has ended.
struct ThreadManagers
{
    CQTKMouseManager* mouse = nullptr;
    CQTKKeyboardManager* keyboard = nullptr;
    HHOOK mouseHook = nullptr;
    HHOOK keyboardHook = nullptr;
    LONG liveMiceDuring = 0;
    LONG liveKeyboardsDuring = 0;
};

DWORD WINAPI UseManagersOnThread(void* param)
{
    ThreadManagers* out = static_cast<ThreadManagers*>(param);
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);   // a UI thread: it has a queue
    out->mouse = QTKThreadMouseManager();
    out->keyboard = QTKThreadKeyboardManager();
    out->mouseHook = out->mouse->MouseHook();
    std::vector<int> order;
    RecordingClient client(&order, 1, 0);
    out->keyboard->HookTarget(&client);
    out->keyboardHook = out->keyboard->KeyboardHook();
    // The counts are read while this thread's managers still exist; they fall once the thread
    // ends.
    out->liveMiceDuring = CQTKMouseManager::LiveCount();
    out->liveKeyboardsDuring = CQTKKeyboardManager::LiveCount();
    // The client lives on this thread's stack, so it is unhooked before the thread returns.
    out->keyboard->UnhookTarget(&client);
    return 0;
}
} // namespace

TEST_F(MouseManagerTest, SecondUiThreadHasItsOwnManagersDeletedWhenItEnds)
{
    CQTKKeyboardManager* keyboard = QTKThreadKeyboardManager();
    const LONG miceBefore = CQTKMouseManager::LiveCount();
    const LONG keyboardsBefore = CQTKKeyboardManager::LiveCount();
    ThreadManagers seen;
    HANDLE thread = ::CreateThread(nullptr, 0, &UseManagersOnThread, &seen, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    // A 20 s wait bounds the test if the thread hangs.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread, 20000));
    ::CloseHandle(thread);

    EXPECT_NE(nullptr, seen.mouse);
    EXPECT_NE(manager, seen.mouse);
    EXPECT_NE(keyboard, seen.keyboard);
    EXPECT_NE(nullptr, seen.mouseHook);
    EXPECT_NE(manager->MouseHook(), seen.mouseHook);
    EXPECT_NE(nullptr, seen.keyboardHook);
    // During the thread's run there is one more manager of each kind. After it ends, the count is
    // back to where it was, so ending the thread deleted its pair.
    EXPECT_EQ(miceBefore + 1, seen.liveMiceDuring);
    EXPECT_EQ(keyboardsBefore + 1, seen.liveKeyboardsDuring);
    EXPECT_EQ(miceBefore, CQTKMouseManager::LiveCount());
    EXPECT_EQ(keyboardsBefore, CQTKKeyboardManager::LiveCount());
    // This thread's managers are untouched.
    EXPECT_EQ(manager, QTKThreadMouseManager());
    EXPECT_EQ(keyboard, QTKThreadKeyboardManager());
}
