/*
 * Drives real shadow windows made by CQTKFrameShadowManager around ShadowFrame owners and checks
 * them from the outside through window styles, rectangles, z-order, cursors and the manager's
 * counters. Each fixture test has its observer probe registered in SetUp, so creation, destruction
 * and option-change events can be counted. The checks cover placement (the owner's rectangle
 * inflated by the shadow size and shifted by its offset), following moves versus rebuilding on
 * resize, hiding on minimise, maximise and hide, removal when either window dies, per-thread hook
 * sharing and the session listener's lifetime. Posted mouse messages exercise the modal resize
 * drag that starts on the shadow and ends by release, Escape, a quit or the owner's destruction.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <wtsapi32.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/tabs_frames/frame_shadow_fixture.h"
#include "toolkit/tabs_frames/frame_shadow.h"
#include "toolkit/tabs_frames/frame_shadow_manager.h"

using namespace shadow_tests;

namespace
{
// kSize is the default shadow width; every expected rectangle is the owner's rectangle inflated by
// it.
const COLORREF kColour = RGB(20, 40, 90);
const int kSize = 10;

// Keeps every notification in order so tests can check how many shadows were made or destroyed and
// for which owner.
struct EventsProbe : IQTKFrameShadowManagerEvents
{
    std::vector<std::pair<HWND, CQTKFrameShadow*>> created, destroyed;
    std::vector<std::pair<int, int>> options;
    void OnShadowCreated(CQTKFrameShadowManager*, HWND window, CQTKFrameShadow* shadow) override
    {
        created.push_back({window, shadow});
    }
    void OnShadowDestroyed(CQTKFrameShadowManager*, HWND window, CQTKFrameShadow* shadow) override
    {
        destroyed.push_back({window, shadow});
    }
    void OnShadowOptionsChanged(CQTKFrameShadowManager*, int oldMask, int newMask) override
    {
        options.push_back({oldMask, newMask});
    }
};

struct Found
{
    std::vector<HWND> windows;
};
// EnumWindows callback: collects each top-level window titled exactly "QTKFrameShadow" and returns
// TRUE so enumeration goes on past the first match.
BOOL CALLBACK CollectShadowWindows(HWND hwnd, LPARAM lParam)
{
    wchar_t title[64] = {};
    ::GetWindowTextW(hwnd, title, 64);
    if (lstrcmpW(title, L"QTKFrameShadow") == 0)
        reinterpret_cast<Found*>(lParam)->windows.push_back(hwnd);
    return TRUE;
}

// Gives an empty rectangle when GetWindowRect fails, which keeps a failed check readable instead
// of using garbage.
RECT WindowRectOf(HWND hwnd)
{
    RECT r = {};
    ::GetWindowRect(hwnd, &r);
    return r;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return ::EqualRect(&a, &b) != FALSE;
}

// Formats a rectangle for failure messages, e.g. left 20, top 30, right 340, bottom 260 gives
// "(20,30)-(340,260)".
std::string Describe(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

LONG ExStyle(HWND hwnd)
{
    return ::GetWindowLongW(hwnd, GWL_EXSTYLE);
}

// A mouse message's lParam for a screen point, in the window's client coordinates.
LPARAM ClientPoint(HWND hwnd, POINT screen)
{
    ::ScreenToClient(hwnd, &screen);
    // The short casts keep negative client coordinates, such as a point above or left of the
    // owner, in the 16-bit halves that MAKELPARAM packs.
    return MAKELPARAM(static_cast<short>(screen.x), static_cast<short>(screen.y));
}

// SetUp adds the probe only when the base fixture did not skip, so every event of a running test
// is recorded.
class FrameShadowWindow : public LocalShadowTest
{
protected:
    void SetUp() override
    {
        LocalShadowTest::SetUp();
        if (IsSkipped())
            return;
        manager.AddObserver(&probe);
    }
    void TearDown() override { manager.RemoveObserver(&probe); }

    // Colour is always kColour; by default no offset and alpha 200, so expected rectangles are
    // just the owner's rectangle inflated by size.
    CQTKFrameShadow* Enable(const ShadowFrame& frame, int size = kSize, int dx = 0, int dy = 0, BYTE alpha = 200)
    {
        return manager.EnableShadow(frame.hwnd(), kColour, size, 0, dx, dy, alpha);
    }

    EventsProbe probe;
};
} // namespace

// With size 10 and offset (3, 5), an owner at (100,100)-(400,300) gives a shadow at
// (93,95)-(413,315): inflate first, then offset.
TEST_F(FrameShadowWindow, SitsAroundItsOwnerRightBehindItAndIsMadeOnce)
{
    ShadowFrame frame(&manager);
    ASSERT_TRUE(::IsWindowVisible(frame.hwnd()));
    CQTKFrameShadow* shadow = Enable(frame, kSize, 3, 5, 200);
    ASSERT_NE(nullptr, shadow);
    PumpMessages();

    Found found;
    ::EnumWindows(&CollectShadowWindows, reinterpret_cast<LPARAM>(&found));
    // Exactly one match means the shadow has a single window and no other shadow window exists at
    // this point.
    ASSERT_EQ(1u, found.windows.size());
    const HWND window = found.windows[0];
    EXPECT_EQ(shadow->m_hWnd, window);
    EXPECT_TRUE(::IsWindowVisible(window));
    const LONG ex = ExStyle(window);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
    EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(ex & WS_EX_TRANSPARENT) << "a sizable owner's shadow is a resize handle";

    RECT expected = frame.Rect();
    ::InflateRect(&expected, kSize, kSize);
    ::OffsetRect(&expected, 3, 5);
    EXPECT_TRUE(SameRect(expected, WindowRectOf(window))) << Describe(WindowRectOf(window));
    // GW_HWNDNEXT is the next window down the z-order, so the shadow lies directly beneath its
    // owner.
    EXPECT_EQ(window, ::GetWindow(frame.hwnd(), GW_HWNDNEXT)) << "the shadow sits right after its owner";
    EXPECT_GE(shadow->GetPaintCount(), 1) << "the pixels reached the layered window";

    // Asked again with other values: the same object, keeping what it was made with.
    EXPECT_EQ(shadow, manager.EnableShadow(frame.hwnd(), RGB(255, 0, 0), 30, 4, 9, 9, 50));
    // The second EnableShadow call returns the existing shadow; size, colour, alpha and offset
    // stay as first given, the count stays 1 and no second created event is sent.
    EXPECT_EQ(kSize, shadow->GetShadowSize());
    EXPECT_EQ(kColour, shadow->GetColor());
    EXPECT_EQ(200, shadow->GetAlpha());
    EXPECT_EQ(3, shadow->GetOffsetX());
    EXPECT_EQ(1, manager.GetShadowCount());
    ASSERT_EQ(1u, probe.created.size());
    EXPECT_EQ(frame.hwnd(), probe.created[0].first);
    EXPECT_EQ(shadow, probe.created[0].second);
}

// A move must only reposition the shadow, leaving the renderer build and paint counters as they
// were; a size change must rebuild and repaint.
TEST_F(FrameShadowWindow, FollowsMovesWithoutRebuildingAndRebuildsOnResize)
{
    ShadowFrame frame(&manager);
    CQTKFrameShadow* shadow = Enable(frame);
    ASSERT_NE(nullptr, shadow);
    PumpMessages();
    const int builds = shadow->GetRendererBuilds();
    const int paints = shadow->GetPaintCount();
    ASSERT_GE(builds, 1);

    ::SetWindowPos(frame.hwnd(), nullptr, 160, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
    RECT expected = frame.Rect();
    ::InflateRect(&expected, kSize, kSize);
    EXPECT_TRUE(SameRect(expected, WindowRectOf(shadow->m_hWnd))) << Describe(WindowRectOf(shadow->m_hWnd));
    EXPECT_EQ(builds, shadow->GetRendererBuilds()) << "a move only repositions";
    EXPECT_EQ(paints, shadow->GetPaintCount()) << "a move only repositions";

    ::SetWindowPos(frame.hwnd(), nullptr, 0, 0, 340, 260, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
    expected = frame.Rect();
    ::InflateRect(&expected, kSize, kSize);
    EXPECT_TRUE(SameRect(expected, WindowRectOf(shadow->m_hWnd))) << Describe(WindowRectOf(shadow->m_hWnd));
    EXPECT_GT(shadow->GetRendererBuilds(), builds);
    EXPECT_GT(shadow->GetPaintCount(), paints);
}

TEST_F(FrameShadowWindow, MinimisingHidesUntilTheFrameIsActivatedAgain)
{
    ShadowFrame frame(&manager);
    CQTKFrameShadow* shadow = Enable(frame);
    ASSERT_NE(nullptr, shadow);
    const HWND window = shadow->m_hWnd;
    PumpMessages();
    ASSERT_TRUE(::IsWindowVisible(window));

    ::ShowWindow(frame.hwnd(), SW_MINIMIZE);
    // Minimising hides the shadow window, while IsShown stays true so it is still meant to return.
    EXPECT_FALSE(::IsWindowVisible(window));
    EXPECT_TRUE(shadow->IsIconicState());
    EXPECT_TRUE(shadow->IsShown()) << "still meant to be shown";

    ::ShowWindow(frame.hwnd(), SW_RESTORE);
    // Restoring alone is not enough; WM_NCACTIVATE starts a timer, and only its expiry shows the
    // shadow again, which PumpUntil waits for.
    EXPECT_FALSE(::IsWindowVisible(window)) << "back only after the frame is activated";
    ::SendMessageW(frame.hwnd(), WM_NCACTIVATE, TRUE, 0);
    EXPECT_FALSE(::IsWindowVisible(window)) << "the return waits for its timer";
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(window) != FALSE; })) << "back after the timer";
    EXPECT_FALSE(shadow->IsIconicState());
    RECT expected = frame.Rect();
    ::InflateRect(&expected, kSize, kSize);
    EXPECT_TRUE(SameRect(expected, WindowRectOf(window))) << Describe(WindowRectOf(window));

    // A maximised frame has no visible shadow; restored, the shadow is back at once.
    ::ShowWindow(frame.hwnd(), SW_MAXIMIZE);
    // Unlike minimise, a maximised frame's shadow returns as soon as the frame is restored,
    // without activation.
    EXPECT_FALSE(::IsWindowVisible(window));
    EXPECT_TRUE(shadow->IsShown());
    ::ShowWindow(frame.hwnd(), SW_RESTORE);
    EXPECT_TRUE(::IsWindowVisible(window));

    // Hiding the frame hides the shadow; showing it brings it back.
    ::ShowWindow(frame.hwnd(), SW_HIDE);
    EXPECT_FALSE(::IsWindowVisible(window));
    // Hiding the owner clears IsShown, and SW_SHOWNA brings the shadow back without activating the
    // frame.
    EXPECT_FALSE(shadow->IsShown());
    ::ShowWindow(frame.hwnd(), SW_SHOWNA);
    EXPECT_TRUE(::IsWindowVisible(window));
}

TEST_F(FrameShadowWindow, DestroyingTheOwnerRemovesTheShadowBeforeItsWindowProcedureHearsOfIt)
{
    ShadowFrame frame(&manager);
    CQTKFrameShadow* shadow = Enable(frame);
    ASSERT_NE(nullptr, shadow);
    const HWND window = shadow->m_hWnd;
    const HWND owner = frame.hwnd();
    // The frame logs, while handling its own WM_DESTROY, whether the shadow window still existed
    // and whether the manager still knew it.
    frame.WatchShadow(window);
    const DWORD thread = ::GetCurrentThreadId();
    // One WH_CALLWNDPROC and one WH_CALLWNDPROCRET hook per shadow on this thread; WH_CALLWNDPROC
    // sees each message before the window procedure does.
    EXPECT_EQ(1, manager.GetThreadHookCount(thread, WH_CALLWNDPROC));
    EXPECT_EQ(1, manager.GetThreadHookCount(thread, WH_CALLWNDPROCRET));
    EXPECT_TRUE(manager.GetWtsListener()->IsRegistered());

    frame.Destroy();
    EXPECT_TRUE(frame.Log().destroyed);
    // Both false means the shadow was removed before the owner's procedure received WM_DESTROY.
    EXPECT_FALSE(frame.Log().shadowWindowAtDestroy);
    EXPECT_FALSE(frame.Log().shadowKnownAtDestroy);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(nullptr, manager.FindShadow(owner));
    EXPECT_EQ(0, manager.GetShadowCount());
    ASSERT_EQ(1u, probe.destroyed.size());
    EXPECT_EQ(owner, probe.destroyed[0].first);
    EXPECT_EQ(0, manager.GetThreadHookCount(thread, WH_CALLWNDPROC));
    EXPECT_EQ(0, manager.GetThreadHookCount(thread, WH_CALLWNDPROCRET));
    // With its last shadow gone the manager drops both thread hooks and unregisters the session
    // listener.
    EXPECT_FALSE(manager.GetWtsListener()->IsRegistered()) << "the listener goes with the last shadow";
}

TEST_F(FrameShadowWindow, ShadowWindowDestroyedByAnyoneElseLeavesTheManager)
{
    ShadowFrame frame(&manager);
    CQTKFrameShadow* shadow = Enable(frame);
    ASSERT_NE(nullptr, shadow);
    ::DestroyWindow(shadow->m_hWnd);
    EXPECT_EQ(nullptr, manager.FindShadow(frame.hwnd()));
    // Destroying the shadow window directly still removes its entry and fires one destroyed event,
    // while the frame itself is untouched.
    EXPECT_EQ(1u, probe.destroyed.size());
    // The frame lives on, and may get a new shadow.
    ::SetWindowPos(frame.hwnd(), nullptr, 150, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CQTKFrameShadow* again = Enable(frame);
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(::IsWindowVisible(again->m_hWnd));
}

// Hooks are counted per shadow: two shadows on one thread give a count of 2, and the listener
// stays registered while any shadow remains.
TEST_F(FrameShadowWindow, ThreadHooksAreSharedByTheShadowsOfOneThread)
{
    ShadowFrame first(&manager);
    ShadowFrame second(&manager, WS_OVERLAPPEDWINDOW, 480, 110);
    const DWORD thread = ::GetCurrentThreadId();
    ASSERT_NE(nullptr, Enable(first));
    ASSERT_NE(nullptr, Enable(second));
    EXPECT_EQ(2, manager.GetThreadHookCount(thread, WH_CALLWNDPROC));
    EXPECT_EQ(2, manager.GetThreadHookCount(thread, WH_CALLWNDPROCRET));
    EXPECT_TRUE(manager.GetWtsListener()->IsRegistered());

    manager.DisableShadow(first.hwnd());
    EXPECT_EQ(1, manager.GetThreadHookCount(thread, WH_CALLWNDPROCRET));
    EXPECT_TRUE(manager.GetWtsListener()->IsRegistered()) << "a shadow is left";
    // The second frame is still followed.
    ::SetWindowPos(second.hwnd(), nullptr, 500, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT expected = second.Rect();
    ::InflateRect(&expected, kSize, kSize);
    // After the first shadow goes, the second is still followed when its owner moves.
    EXPECT_TRUE(SameRect(expected, WindowRectOf(manager.FindShadow(second.hwnd())->m_hWnd)));

    manager.DisableShadow(second.hwnd());
    EXPECT_EQ(0, manager.GetThreadHookCount(thread, WH_CALLWNDPROCRET));
    EXPECT_FALSE(manager.GetWtsListener()->IsRegistered());
}

TEST_F(FrameShadowWindow, OnlyASizableOwnersShadowCatchesTheMouse)
{
    const DWORD fixed = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    ShadowFrame frame(&manager, fixed);
    CQTKFrameShadow* shadow = Enable(frame);
    ASSERT_NE(nullptr, shadow);
    const HWND window = shadow->m_hWnd;
    // A fixed-size owner gets a click-through shadow.
    EXPECT_TRUE(ExStyle(window) & WS_EX_TRANSPARENT);

    ::SetWindowLongW(frame.hwnd(), GWL_STYLE, fixed | WS_THICKFRAME);
    // No messages are pumped: the style change is sent to the owner synchronously, and the
    // shadow's transparency and resizable state must already match it.
    EXPECT_FALSE(ExStyle(window) & WS_EX_TRANSPARENT) << "gaining a sizing frame makes it a handle";
    EXPECT_TRUE(shadow->GetResizableState());
    ::SetWindowLongW(frame.hwnd(), GWL_STYLE, fixed);
    EXPECT_TRUE(ExStyle(window) & WS_EX_TRANSPARENT);
    EXPECT_FALSE(shadow->GetResizableState());
}

TEST_F(FrameShadowWindow, TheCursorOverEachPartOfTheShadowSaysWhichWayItResizes)
{
    ShadowFrame frame(&manager);
    // Size 12 makes each point 4 pixels outside the owner's edges lie inside the shadow band;
    // points beyond both an edge and a corner get the diagonal cursors.
    CQTKFrameShadow* shadow = Enable(frame, 12);
    ASSERT_NE(nullptr, shadow);
    const RECT o = frame.Rect();
    const struct
    {
        const char* name;
        POINT pt;
        LPCWSTR cursor;
    } rows[] = {
        {"top", {(o.left + o.right) / 2, o.top - 4}, IDC_SIZENS},
        {"top right", {o.right + 4, o.top - 4}, IDC_SIZENESW},
        {"right", {o.right + 4, (o.top + o.bottom) / 2}, IDC_SIZEWE},
        {"bottom right", {o.right + 4, o.bottom + 4}, IDC_SIZENWSE},
        {"bottom", {(o.left + o.right) / 2, o.bottom + 4}, IDC_SIZENS},
        {"bottom left", {o.left - 4, o.bottom + 4}, IDC_SIZENESW},
        {"left", {o.left - 4, (o.top + o.bottom) / 2}, IDC_SIZEWE},
        {"top left", {o.left - 4, o.top - 4}, IDC_SIZENWSE},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The cursor position is checked after setting it, so a point clamped by the screen fails
        // here rather than in the cursor check.
        ASSERT_TRUE(::SetCursorPos(r.pt.x, r.pt.y));
        POINT at = {};
        ::GetCursorPos(&at);
        ASSERT_EQ(r.pt.x, at.x);
        ASSERT_EQ(r.pt.y, at.y);
        ::SetCursor(nullptr);
        EXPECT_EQ(1, ::SendMessageW(shadow->m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(shadow->m_hWnd),
                                    MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
        EXPECT_EQ(::LoadCursorW(nullptr, r.cursor), ::GetCursor());
    }
}

TEST_F(FrameShadowWindow, DraggingTheBottomRightOfTheShadowResizesTheFrame)
{
    ShadowFrame frame(&manager);
    CQTKFrameShadow* shadow = Enable(frame);
    ASSERT_NE(nullptr, shadow);
    const HWND window = shadow->m_hWnd;
    const HWND owner = frame.hwnd();
    const RECT before = frame.Rect();
    // Four pixels right and three below the owner's corner lie inside the 10-pixel shadow, on the
    // bottom-right resize handle.
    const POINT grab = {before.right + 4, before.bottom + 3};

    frame.Log().messages.clear();
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(window, grab));
    // During the drag the frame holds the capture, so the moves arrive at the frame.
    ::PostMessageW(owner, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(owner, POINT{grab.x + 50, grab.y + 30}));
    ::PostMessageW(owner, WM_LBUTTONUP, 0, ClientPoint(owner, POINT{grab.x + 50, grab.y + 30}));
    // The button-down starts a modal size loop, bracketed by WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE,
    // which consumes the queued move and release.
    PumpMessages();

    RECT after = frame.Rect();
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.top, after.top);
    // A drag of (+50, +30) moves only the right and bottom edges by the same amounts; left and top
    // stay put.
    EXPECT_EQ(before.right + 50, after.right);
    EXPECT_EQ(before.bottom + 30, after.bottom);
    RECT expected = after;
    ::InflateRect(&expected, kSize, kSize);
    EXPECT_TRUE(SameRect(expected, WindowRectOf(window))) << "the shadow follows the drag";
    EXPECT_EQ(nullptr, ::GetCapture());
    const std::vector<UINT>& seen = frame.Log().messages;
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_ENTERSIZEMOVE)));
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_EXITSIZEMOVE)));

    // Far up and left of the frame: it stops at its minimum tracking size.
    const POINT grab2 = {after.right + 4, after.bottom + 3};
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(window, grab2));
    ::PostMessageW(owner, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(owner, POINT{after.left - 100, after.top - 100}));
    ::PostMessageW(owner, WM_LBUTTONUP, 0, 0);
    PumpMessages();
    const RECT smallest = frame.Rect();
    EXPECT_EQ(after.left, smallest.left);
    EXPECT_EQ(after.top, smallest.top);
    // Dragging beyond the top-left corner clamps the frame to kMinTrackWidth by kMinTrackHeight
    // while its left and top stay fixed.
    EXPECT_EQ(kMinTrackWidth, smallest.right - smallest.left);
    EXPECT_EQ(kMinTrackHeight, smallest.bottom - smallest.top);
}

TEST_F(FrameShadowWindow, EscapeEndsTheDragAndAQuitPostedDuringItStaysQueued)
{
    ShadowFrame frame(&manager);
    CQTKFrameShadow* shadow = Enable(frame);
    ASSERT_NE(nullptr, shadow);
    const HWND window = shadow->m_hWnd;
    const HWND owner = frame.hwnd();
    const RECT before = frame.Rect();
    const POINT grab = {before.right + 4, before.bottom + 3};

    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(window, grab));
    ::PostMessageW(owner, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(owner, POINT{grab.x + 20, grab.y}));
    ::PostMessageW(owner, WM_KEYDOWN, VK_ESCAPE, 0);
    // After the Escape the drag is over: this move is the frame's own business.
    ::PostMessageW(owner, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(owner, POINT{grab.x + 80, grab.y + 40}));
    PumpMessages();
    RECT after = frame.Rect();
    // Only the move before Escape counts: the right edge grows by 20 and the bottom stays, and the
    // later move does not resize.
    EXPECT_EQ(before.right + 20, after.right);
    EXPECT_EQ(before.bottom, after.bottom);
    EXPECT_EQ(nullptr, ::GetCapture());

    // A quit posted while the drag runs ends it, and is still there for the loop outside.
    frame.Log().messages.clear();
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(window, POINT{after.right + 4, after.bottom + 3}));
    ::PostMessageW(owner, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(owner, POINT{after.right + 34, after.bottom + 3}));
    ::PostQuitMessage(7);
    int code = 0;
    // The quit ends the drag yet is left in the queue, so PumpUntilQuit still receives it with
    // exit code 7.
    EXPECT_TRUE(PumpUntilQuit(&code));
    EXPECT_EQ(7, code);
    EXPECT_EQ(nullptr, ::GetCapture());
    PumpMessages();
    const std::vector<UINT>& seen = frame.Log().messages;
    // Ending through the quit still goes through the drag's normal exit, so WM_EXITSIZEMOVE is
    // logged.
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_EXITSIZEMOVE)))
        << "the drag ended the normal way";
}

TEST_F(FrameShadowWindow, TheOwnerDestroyedDuringADragEndsTheDragAndTheShadow)
{
    ShadowFrame frame(&manager);
    CQTKFrameShadow* shadow = Enable(frame);
    ASSERT_NE(nullptr, shadow);
    const HWND window = shadow->m_hWnd;
    const HWND owner = frame.hwnd();
    const RECT before = frame.Rect();
    const POINT grab = {before.right + 4, before.bottom + 3};

    // The drag dispatches the close of its owner; a move and the release are still queued behind it.
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(window, grab));
    ::PostMessageW(owner, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(owner, POINT{grab.x + 20, grab.y + 10}));
    ::PostMessageW(owner, WM_CLOSE, 0, 0);
    ::PostMessageW(owner, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(owner, POINT{grab.x + 60, grab.y + 40}));
    ::PostMessageW(owner, WM_LBUTTONUP, 0, ClientPoint(owner, POINT{grab.x + 60, grab.y + 40}));
    PumpMessages();

    // The WM_CLOSE dispatched inside the drag destroys the owner, and the moves and release queued
    // after it must not touch the dead window.
    EXPECT_TRUE(frame.Log().destroyed) << "the owner's close never ran";
    EXPECT_FALSE(::IsWindow(owner));
    EXPECT_FALSE(::IsWindow(window)) << "the shadow window outlived its owner";
    EXPECT_EQ(nullptr, manager.FindShadow(owner));
    EXPECT_EQ(0, manager.GetShadowCount());
    EXPECT_EQ(nullptr, ::GetCapture());
    // The drag ending with its owner must leave no shadow, capture or thread hook behind.
    EXPECT_EQ(0, manager.GetThreadHookCount(::GetCurrentThreadId(), WH_CALLWNDPROC)) << "the thread's hook stayed";
}

TEST_F(FrameShadowWindow, ARemoteConnectMakesShadowsClearAndClickThrough)
{
    ShadowFrame frame(&manager);
    CQTKFrameShadow* shadow = Enable(frame);
    ASSERT_NE(nullptr, shadow);
    const HWND window = shadow->m_hWnd;
    ASSERT_FALSE(ExStyle(window) & WS_EX_TRANSPARENT);
    CQTKFrameShadowManager::CWtsEventListener* listener = manager.GetWtsListener();
    ASSERT_TRUE(listener->IsRegistered());

    // A remote connect sets the mask to QTK_SHADOW_MASK_ALL (7) and notifies (0, 7) once.
    EXPECT_EQ(1, ::SendMessageW(listener->m_hWnd, WM_WTSSESSION_CHANGE, WTS_REMOTE_CONNECT, 0));
    EXPECT_EQ(QTK_SHADOW_MASK_ALL, manager.GetDisabledMask());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 7}}), probe.options);
    // With everything disabled the shadow turns click-through, stops being a resize handle, and
    // ConstantAlphaFor yields alpha 0 whatever the shadow's own alpha.
    EXPECT_TRUE(ExStyle(window) & WS_EX_TRANSPARENT);
    EXPECT_FALSE(shadow->GetResizableState());
    EXPECT_EQ(0, CQTKFrameShadow::ConstantAlphaFor(shadow->GetAlpha(), manager.GetDisabledMask()));
    // No new shadows meanwhile.
    ShadowFrame other(&manager, WS_OVERLAPPEDWINDOW, 480, 110);
    // While the mask is set, EnableShadow refuses new shadows by returning null.
    EXPECT_EQ(nullptr, Enable(other));

    EXPECT_EQ(1, ::SendMessageW(listener->m_hWnd, WM_WTSSESSION_CHANGE, WTS_REMOTE_DISCONNECT, 0));
    // A disconnect clears the mask and the existing shadow becomes a resize handle again; new
    // shadows are accepted once more.
    EXPECT_EQ(0, manager.GetDisabledMask());
    EXPECT_FALSE(ExStyle(window) & WS_EX_TRANSPARENT);
    EXPECT_TRUE(shadow->GetResizableState());
    EXPECT_NE(nullptr, Enable(other));
}

TEST(FrameShadowSessionStart, ARemoteSessionWithTheDefaultOptionsGetsNoShadows)
{
    EnsureToolkitServices();
    CQTKFrameShadowManager manager;
    ASSERT_EQ(QTK_SHADOW_OPTION_DEFAULT, manager.GetOptionFlags());
    // Connect state 1 before any shadow exists: with the default options no shadow window is made
    // at all, as the enumeration confirms.
    manager.SetSessionState(1, FALSE);
    ShadowFrame frame(&manager);
    EXPECT_EQ(nullptr, manager.EnableShadow(frame.hwnd(), kColour, kSize, 0, 0, 0, 200));
    Found found;
    ::EnumWindows(&CollectShadowWindows, reinterpret_cast<LPARAM>(&found));
    EXPECT_TRUE(found.windows.empty());
    manager.SetSessionState(0, FALSE);
    // The re-enable is only checked when QTKUpdateLayeredWindowEntry() returns non-null.
    if (QTKUpdateLayeredWindowEntry()) {
        EXPECT_NE(nullptr, manager.EnableShadow(frame.hwnd(), kColour, kSize, 0, 0, 0, 200));
    }
}
