#include "platform/thread_local.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
// Records where each object was deleted, so a test can tell a thread-end deletion from one
// done later by the slot.
std::atomic<int> g_live{0};
std::atomic<DWORD> g_deletedOnThread{0};
std::atomic<int> g_deletedCount{0};

class Tracked : public CNoTrackObject
{
public:
    Tracked() : owner(::GetCurrentThreadId()) { ++g_live; }
    ~Tracked() override
    {
        --g_live;
        ++g_deletedCount;
        g_deletedOnThread = ::GetCurrentThreadId();
    }
    DWORD owner;
};

// A destructor that reaches another slot while the thread ends, as a keyboard manager that asks
// for the mouse manager would.
CThreadLocal<Tracked>* g_other = nullptr;
class UsesOtherSlot : public CNoTrackObject
{
public:
    ~UsesOtherSlot() override { sawOther = g_other && g_other->GetDataNA() != nullptr; }
    static std::atomic<bool> sawOther;
};
std::atomic<bool> UsesOtherSlot::sawOther{false};

void resetCounters()
{
    g_live = 0;
    g_deletedOnThread = 0;
    g_deletedCount = 0;
}

// Runs body on a plain Win32 thread (not one the C++ runtime started) and waits for its end.
DWORD WINAPI runBody(LPVOID param)
{
    (*static_cast<std::function<void()>*>(param))();
    return 0;
}

DWORD runOnWin32Thread(std::function<void()> body)
{
    DWORD id = 0;
    HANDLE thread = ::CreateThread(nullptr, 0, runBody, &body, 0, &id);
    if (!thread)
        return 0;
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    return id;
}
}

TEST(ThreadLocal, EachThreadGetsItsOwnObjectAndKeepsIt)
{
    resetCounters();
    CThreadLocal<Tracked> slot;
    Tracked* mine = slot.GetData();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine, slot.GetData());
    EXPECT_EQ(mine->owner, ::GetCurrentThreadId());

    Tracked* theirs = nullptr;
    std::thread other([&] { theirs = slot.GetData(); });
    other.join();
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(mine, slot.GetDataNA());
}

TEST(ThreadLocal, SecondThreadsObjectIsDeletedWhenThatThreadEnds)
{
    // Both kinds of thread: one started through the C++ runtime, one by CreateThread.
    resetCounters();
    CThreadLocal<Tracked> slot;
    Tracked* main = slot.GetData();

    DWORD stdThreadId = 0;
    std::thread worker([&] {
        stdThreadId = ::GetCurrentThreadId();
        slot.GetData();
        EXPECT_EQ(g_live, 2);
    });
    worker.join();
    EXPECT_EQ(g_live, 1);
    EXPECT_EQ(g_deletedCount, 1);
    EXPECT_EQ(g_deletedOnThread, stdThreadId);

    DWORD win32Id = runOnWin32Thread([&] { slot.GetData(); });
    ASSERT_NE(win32Id, 0u);
    EXPECT_EQ(g_live, 1);
    EXPECT_EQ(g_deletedCount, 2);
    EXPECT_EQ(g_deletedOnThread, win32Id);

    // The main thread's object was left alone by both thread ends.
    EXPECT_EQ(main, slot.GetDataNA());
}

TEST(ThreadLocal, ThreadThatNeverAskedLeavesOthersAlone)
{
    resetCounters();
    CThreadLocal<Tracked> slot;
    slot.GetData();
    runOnWin32Thread([] {});
    EXPECT_EQ(g_live, 1);
    EXPECT_EQ(g_deletedCount, 0);
}

TEST(ThreadLocal, DeleteDataOnRequestAndSlotDestructionDeleteTheRest)
{
    resetCounters();
    {
        CThreadLocal<Tracked> slot;
        slot.GetData();
        slot.DeleteData();
        EXPECT_EQ(g_live, 0);
        EXPECT_EQ(slot.GetDataNA(), nullptr);
        slot.DeleteData();
        EXPECT_EQ(g_deletedCount, 1);
        EXPECT_NE(slot.GetData(), nullptr);
        EXPECT_EQ(g_live, 1);
    }
    // The main thread's object goes with the slot (at process end for a global slot).
    EXPECT_EQ(g_live, 0);
    EXPECT_EQ(g_deletedCount, 2);
}

TEST(ThreadLocal, SlotGoneBeforeThreadEndsDeletesOnceOnly)
{
    resetCounters();
    HANDLE go = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto* slot = new CThreadLocal<Tracked>;
    std::thread worker([&] {
        slot->GetData();
        ::SetEvent(ready);
        ::WaitForSingleObject(go, INFINITE);
    });
    ::WaitForSingleObject(ready, INFINITE);
    delete slot;
    EXPECT_EQ(g_live, 0);
    EXPECT_EQ(g_deletedCount, 1);
    ::SetEvent(go);
    worker.join();
    EXPECT_EQ(g_deletedCount, 1);
    ::CloseHandle(go);
    ::CloseHandle(ready);
}

TEST(ThreadLocal, ThreadEndDeletesNewestSlotFirstAndItMayUseOlderSlots)
{
    resetCounters();
    CThreadLocal<Tracked> older;
    CThreadLocal<UsesOtherSlot> newer;
    g_other = &older;
    UsesOtherSlot::sawOther = false;
    runOnWin32Thread([&] {
        older.GetData();
        newer.GetData();
    });
    g_other = nullptr;
    EXPECT_TRUE(UsesOtherSlot::sawOther);
    EXPECT_EQ(g_live, 0);
}

namespace
{
LRESULT CALLBACK passMouse(int code, WPARAM wParam, LPARAM lParam)
{
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Stands for a per-thread input manager: a thread hook made on first use, removed on deletion.
std::atomic<int> g_unhookResult{-1};
std::atomic<DWORD> g_hookDeletedOn{0};
class HookingObject : public CNoTrackObject
{
public:
    HookingObject() : hook(::SetWindowsHookExW(WH_MOUSE, passMouse, nullptr, ::GetCurrentThreadId())) {}
    ~HookingObject() override
    {
        g_hookDeletedOn = ::GetCurrentThreadId();
        g_unhookResult = hook ? ::UnhookWindowsHookEx(hook) : -2;
    }
    HHOOK hook;
};
}

TEST(ThreadLocal, UiThreadsManagerIsDeletedAtItsEndWhileItsHookCanStillBeRemoved)
{
    g_unhookResult = -1;
    g_hookDeletedOn = 0;
    CThreadLocal<HookingObject> slot;
    HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD uiThread = 0;
    std::atomic<bool> hooked{false};
    std::thread ui([&] {
        uiThread = ::GetCurrentThreadId();
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);   // the thread gets its queue
        hooked = slot.GetData()->hook != nullptr;
        ::SetEvent(ready);
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&msg);
    });
    ::WaitForSingleObject(ready, INFINITE);
    EXPECT_EQ(g_unhookResult, -1);
    ASSERT_TRUE(::PostThreadMessageW(uiThread, WM_QUIT, 0, 0));
    ui.join();
    ::CloseHandle(ready);
    EXPECT_TRUE(hooked);
    EXPECT_EQ(g_hookDeletedOn, uiThread);
    EXPECT_EQ(g_unhookResult, TRUE);
}
