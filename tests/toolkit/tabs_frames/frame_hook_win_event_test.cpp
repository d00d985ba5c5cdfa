#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "toolkit/tabs_frames/win_event_hook.h"

namespace
{
struct SeenEvent
{
    DWORD event;
    HWND window;
    LONG object;
};
std::vector<SeenEvent> g_seen;

void CALLBACK RecordWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD, DWORD)
{
    g_seen.push_back({event, window, object});
}

// Raises a reorder event for the window and pumps until the callback saw it or the wait ran out;
// out-of-context events arrive through the message queue, which under emulation can take long.
bool ReorderReaches(HWND window, DWORD waitMs = 3000)
{
    g_seen.clear();
    ::NotifyWinEvent(EVENT_OBJECT_REORDER, window, OBJID_WINDOW, CHILDID_SELF);
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        for (const SeenEvent& e : g_seen)
            if (e.event == EVENT_OBJECT_REORDER && e.window == window && e.object == OBJID_WINDOW)
                return true;
        if (::GetTickCount() - start > waitMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

struct Window
{
    HWND hwnd = ::CreateWindowExW(0, L"STATIC", L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ~Window() { ::DestroyWindow(hwnd); }
};
} // namespace

TEST(FrameWinEventHook, DeliversOnlyItsEventRangeWhileSet)
{
    Window frame;
    ASSERT_NE(nullptr, frame.hwnd);
    CQTKWinEventHook hook;
    hook.SetHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_REORDER, &RecordWinEvent);
    const HWINEVENTHOOK installed = hook.GetHook();
    ASSERT_NE(nullptr, installed);
    EXPECT_TRUE(ReorderReaches(frame.hwnd));

    // A second SetHook keeps the hook it has.
    hook.SetHook(EVENT_MIN, EVENT_MAX, &RecordWinEvent);
    EXPECT_EQ(installed, hook.GetHook());

    // Events outside the range are not delivered.
    g_seen.clear();
    ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, frame.hwnd, OBJID_WINDOW, CHILDID_SELF);
    ReorderReaches(frame.hwnd);
    for (const SeenEvent& e : g_seen)
        EXPECT_EQ(static_cast<DWORD>(EVENT_OBJECT_REORDER), e.event);

    hook.RemoveHook();
    EXPECT_EQ(nullptr, hook.GetHook());
    EXPECT_FALSE(ReorderReaches(frame.hwnd, 300));
    hook.RemoveHook();   // a second removal has nothing to remove
    EXPECT_EQ(nullptr, hook.GetHook());
}

TEST(FrameWinEventHook, SharedHookStaysUntilItsLastUserLeaves)
{
    Window frame;
    ASSERT_NE(nullptr, frame.hwnd);
    CQTKWinEventHook hook;

    // Two hooked frames hold one hook.
    hook.AddUser(EVENT_OBJECT_REORDER, EVENT_OBJECT_REORDER, &RecordWinEvent);
    const HWINEVENTHOOK installed = hook.GetHook();
    ASSERT_NE(nullptr, installed);
    hook.AddUser(EVENT_OBJECT_REORDER, EVENT_OBJECT_REORDER, &RecordWinEvent);
    EXPECT_EQ(installed, hook.GetHook());
    EXPECT_EQ(2, hook.GetUserCount());

    // The first frame leaving keeps the other frame's reorder events coming.
    hook.ReleaseUser();
    EXPECT_EQ(installed, hook.GetHook());
    EXPECT_TRUE(ReorderReaches(frame.hwnd));

    // The last one removes it; an extra release neither underflows nor blocks a later install.
    hook.ReleaseUser();
    EXPECT_EQ(nullptr, hook.GetHook());
    EXPECT_FALSE(ReorderReaches(frame.hwnd, 300));
    hook.ReleaseUser();
    EXPECT_EQ(0, hook.GetUserCount());
    hook.AddUser(EVENT_OBJECT_REORDER, EVENT_OBJECT_REORDER, &RecordWinEvent);
    EXPECT_NE(nullptr, hook.GetHook());
    EXPECT_TRUE(ReorderReaches(frame.hwnd));
}

TEST(FrameWinEventHook, DestructorRemovesTheHook)
{
    Window frame;
    ASSERT_NE(nullptr, frame.hwnd);
    {
        CQTKWinEventHook hook;
        hook.AddUser(EVENT_OBJECT_REORDER, EVENT_OBJECT_REORDER, &RecordWinEvent);
        ASSERT_NE(nullptr, hook.GetHook());
    }
    EXPECT_FALSE(ReorderReaches(frame.hwnd, 300));
}
