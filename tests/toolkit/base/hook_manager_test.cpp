/*
 * Checks the hook manager. It subclasses a window once, however many clients attach, and passes
 * each message to its clients newest first before the previous procedure. It puts the original
 * procedure back when the last client leaves. When another subclasser sits above it, it hands the
 * link over with a registered message and ignores that message when it comes from another thread
 * or is posted. It also drops a destroyed window's sink and deletes auto-delete clients, runs
 * per-thread hooks, and lets its procedures return quietly once application shutdown has destroyed
 * it.
 */
#include "toolkit/base/hook_manager.h"

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/application.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
// Points at the running fixture's vector between SetUp and TearDown; while null, clients record no
// order.
std::vector<int>* g_order = nullptr;
// Counts RecordingClient destructions, so a test can see that an auto-delete client was deleted.
int g_deleted = 0;

// Counts every call but answers only its watched message, with its set answer and result; any
// other message is passed on as not handled.
class RecordingClient : public CQTKHookManagerHookAble
{
public:
    RecordingClient(int id, UINT watch, int answer, LRESULT result = 0)
        : m_id(id), m_watch(watch), m_answer(answer), m_result(result)
    {
    }
    ~RecordingClient() override { ++g_deleted; }
    int OnHookMessage(HWND, UINT message, WPARAM&, LPARAM&, LRESULT& result) override
    {
        ++m_calls;
        if (message != m_watch)
            return HookNotHandled;
        if (g_order)
            g_order->push_back(m_id);
        result = m_result;
        return m_answer;
    }
    void OnHookAttached(HWND) override { ++m_attached; }
    void OnHookDetached() override { ++m_detached; }

    int m_id;
    UINT m_watch;
    int m_answer;
    LRESULT m_result;
    int m_calls = 0;
    int m_attached = 0;
    int m_detached = 0;
};

const UINT kProbe = WM_APP + 7;

WNDPROC GetProc(HWND hwnd)
{
    return reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
}

// A second subclasser above the hook manager that understands the hand-over message.
WNDPROC g_belowOther = nullptr;
// Claims a hand-over only when wParam names the procedure it now calls. It then calls lParam
// instead and returns 1; every other message goes on to the procedure below it.
LRESULT CALLBACK OtherSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == QTKSinkRemovedMessage() && wParam == reinterpret_cast<WPARAM>(g_belowOther))
    {
        g_belowOther = reinterpret_cast<WNDPROC>(lParam);
        return 1;
    }
    return ::CallWindowProcW(g_belowOther, hwnd, message, wParam, lParam);
}

int g_evilCalls = 0;
// Any call here would show that a foreign hand-over had replaced the manager's saved procedure.
LRESULT CALLBACK EvilProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++g_evilCalls;
    return 0;
}

class HookManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        g_deleted = 0;
        g_evilCalls = 0;
        // Reset before each test because the counters are globals shared by every test in the
        // process.
        g_order = &m_order;
    }
    void TearDown() override { g_order = nullptr; }
    std::vector<int> m_order;
};
} // namespace

TEST_F(HookManagerTest, SubclassesOnceDispatchesNewestFirstAndRestores)
{
    TestWindow window;
    ASSERT_NE(nullptr, window.hwnd());
    CQTKHookManager* hooks = HookManagerInstance();
    RecordingClient first(1, kProbe, CQTKHookManagerHookAble::HookNotHandled);
    RecordingClient second(2, kProbe, CQTKHookManagerHookAble::HookNotHandled);
    hooks->AttachClient(window.hwnd(), &first);
    hooks->AttachClient(window.hwnd(), &second);
    hooks->AttachClient(window.hwnd(), &first);  // already there: one entry
    // A client attached twice is notified only once.
    EXPECT_EQ(1, first.m_attached);
    ASSERT_TRUE(hooks->IsWindowHooked(window.hwnd()));
    EXPECT_EQ(2u, hooks->FindWindowSink(window.hwnd())->size());
    EXPECT_EQ(reinterpret_cast<WNDPROC>(&CQTKHookManager::HookManagerWindowProc), GetProc(window.hwnd()));

    TestWindow::Seen().clear();
    ::SendMessageW(window.hwnd(), kProbe, 0, 0);
    // The newest client is asked first; since neither handled the message, it also reached the
    // window's own procedure.
    EXPECT_EQ((std::vector<int>{2, 1}), m_order);
    ASSERT_FALSE(TestWindow::Seen().empty());
    EXPECT_EQ(kProbe, TestWindow::Seen().back());

    hooks->DetachClient(window.hwnd(), &second);
    EXPECT_EQ(1, second.m_detached);
    EXPECT_TRUE(hooks->IsWindowHooked(window.hwnd()));
    hooks->DetachClient(window.hwnd(), &first);
    EXPECT_FALSE(hooks->IsWindowHooked(window.hwnd()));
    // With no client left, the window gets its original procedure back and clients see no more
    // messages.
    EXPECT_EQ(TestWindow::OriginalProc(), GetProc(window.hwnd()));
    m_order.clear();
    ::SendMessageW(window.hwnd(), kProbe, 0, 0);
    EXPECT_TRUE(m_order.empty());
}

TEST_F(HookManagerTest, HandledAndStopAnswers)
{
    TestWindow window;
    CQTKHookManager* hooks = HookManagerInstance();
    RecordingClient bottom(1, kProbe, CQTKHookManagerHookAble::HookNotHandled);
    RecordingClient handler(2, kProbe, CQTKHookManagerHookAble::HookHandled, 42);
    hooks->AttachClient(window.hwnd(), &bottom);
    hooks->AttachClient(window.hwnd(), &handler);
    TestWindow::Seen().clear();
    // A handled answer ends dispatch, and its result is what SendMessageW returns.
    EXPECT_EQ(42, ::SendMessageW(window.hwnd(), kProbe, 0, 0));
    EXPECT_EQ((std::vector<int>{2}), m_order);
    EXPECT_TRUE(TestWindow::Seen().empty());  // handled: the window procedure never saw it

    handler.m_answer = CQTKHookManagerHookAble::HookStop;
    m_order.clear();
    ::SendMessageW(window.hwnd(), kProbe, 0, 0);
    EXPECT_EQ((std::vector<int>{2}), m_order);        // the chain stopped
    ASSERT_FALSE(TestWindow::Seen().empty());         // but the previous procedure still ran
    EXPECT_EQ(kProbe, TestWindow::Seen().back());
    hooks->DetachClientEverywhere(&handler);
    hooks->DetachClientEverywhere(&bottom);
    EXPECT_FALSE(hooks->IsWindowHooked(window.hwnd()));
}

TEST_F(HookManagerTest, AnotherSubclasserTakesOverTheLink)
{
    TestWindow window;
    CQTKHookManager* hooks = HookManagerInstance();
    RecordingClient client(1, kProbe, CQTKHookManagerHookAble::HookNotHandled);
    hooks->AttachClient(window.hwnd(), &client);
    // Installs a second subclasser above the manager, so the manager is no longer the window's
    // procedure and cannot simply restore the original.
    g_belowOther = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(window.hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OtherSubclassProc)));
    ASSERT_EQ(reinterpret_cast<WNDPROC>(&CQTKHookManager::HookManagerWindowProc), g_belowOther);
    // Detaching the last client sends the hand-over message up the chain, naming the manager's
    // procedure and the one it replaced.
    hooks->DetachClient(window.hwnd(), &client);
    // The other subclasser answered and now calls the original procedure itself.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(&OtherSubclassProc), GetProc(window.hwnd()));
    EXPECT_EQ(TestWindow::OriginalProc(), g_belowOther);
    TestWindow::Seen().clear();
    ::SendMessageW(window.hwnd(), kProbe, 0, 0);
    ASSERT_FALSE(TestWindow::Seen().empty());
    EXPECT_EQ(kProbe, TestWindow::Seen().back());
}

TEST_F(HookManagerTest, ForeignHandOverMessagesAreIgnored)
{
    TestWindow window;
    CQTKHookManager* hooks = HookManagerInstance();
    RecordingClient client(1, kProbe, CQTKHookManagerHookAble::HookNotHandled);
    hooks->AttachClient(window.hwnd(), &client);
    const HWND hwnd = window.hwnd();
    const WPARAM previous = reinterpret_cast<WPARAM>(TestWindow::OriginalProc());
    const LPARAM evil = reinterpret_cast<LPARAM>(&EvilProc);

    // From another thread (any process can do the same).
    DWORD_PTR answer = 99;
    bool done = false;
    std::thread sender([&]() {
        ::SendMessageTimeoutW(hwnd, QTKSinkRemovedMessage(), previous, evil, SMTO_NORMAL, 5000, &answer);
        done = true;
    });
    // A message sent from another thread is delivered only while this thread pumps messages;
    // without the pumping, the sender would wait until its timeout.
    while (!done)
    {
        PumpMessages();
        ::Sleep(1);
    }
    sender.join();
    EXPECT_EQ(0u, answer);
    // Posted on this thread: also not a hand-over of ours.
    ::PostMessageW(hwnd, QTKSinkRemovedMessage(), previous, evil);
    PumpMessages();

    // The sink still calls the original procedure, not the one the foreign messages offered.
    EXPECT_EQ(previous, reinterpret_cast<WPARAM>(hooks->FindWindowSink(hwnd)->m_pOldWndProc));
    ::SendMessageW(hwnd, kProbe, 0, 0);
    EXPECT_EQ(0, g_evilCalls);
    hooks->DetachClient(hwnd, &client);
    EXPECT_EQ(TestWindow::OriginalProc(), GetProc(hwnd));
    EXPECT_EQ(0, g_evilCalls);
}

TEST_F(HookManagerTest, DestroyedWindowLosesItsSinkAndAutoDeleteClients)
{
    TestWindow window;
    CQTKHookManager* hooks = HookManagerInstance();
    auto* owned = new RecordingClient(1, WM_NCDESTROY, CQTKHookManagerHookAble::HookNotHandled);
    owned->m_bAutoDelete = TRUE;
    RecordingClient kept(2, WM_NCDESTROY, CQTKHookManagerHookAble::HookNotHandled);
    hooks->AttachClient(window.hwnd(), owned);
    hooks->AttachClient(window.hwnd(), &kept);
    const HWND hwnd = window.hwnd();
    TestWindow::Seen().clear();
    // Both clients watch WM_NCDESTROY, yet neither records it: the sink is removed before the
    // previous procedure runs, the auto-delete client is deleted, and the other client only gets
    // its detach notice.
    window.Destroy();
    EXPECT_FALSE(hooks->IsWindowHooked(hwnd));
    EXPECT_EQ(1, g_deleted);
    EXPECT_EQ(1, kept.m_detached);
    EXPECT_TRUE(m_order.empty());  // the sink was gone before the previous procedure saw it
    ASSERT_FALSE(TestWindow::Seen().empty());
    EXPECT_EQ(static_cast<UINT>(WM_NCDESTROY), TestWindow::Seen().back());
}

TEST_F(HookManagerTest, OrphanSubclassFallsBackToDefaultHandling)
{
    TestWindow window;
    ::SetWindowLongPtrW(window.hwnd(), GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(&CQTKHookManager::HookManagerWindowProc));
    ASSERT_FALSE(HookManagerInstance()->IsWindowHooked(window.hwnd()));
    ::SetWindowTextW(window.hwnd(), L"still alive");
    wchar_t text[32] = {};
    // 11 is the length of the text just set, read back both through the API and through the
    // message.
    EXPECT_EQ(11, ::GetWindowTextW(window.hwnd(), text, 32));
    EXPECT_STREQ(L"still alive", text);
    EXPECT_EQ(11, ::SendMessageW(window.hwnd(), WM_GETTEXTLENGTH, 0, 0));
}

TEST_F(HookManagerTest, ThreadHooksDispatchAndRelease)
{
    TestWindow window;
    CQTKHookManager* hooks = HookManagerInstance();
    RecordingClient client(1, HC_ACTION, CQTKHookManagerHookAble::HookNotHandled);
    // Unlike a window attach, attaching to a thread hook twice adds two entries, so one hook call
    // reaches the client twice.
    ASSERT_TRUE(hooks->AttachThreadClient(WH_CALLWNDPROC, &client));
    ASSERT_TRUE(hooks->AttachThreadClient(WH_CALLWNDPROC, &client));
    CQTKHookManager::CHookSink* sink = hooks->FindThreadSink(WH_CALLWNDPROC, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, sink);
    EXPECT_EQ(2u, sink->size());
    ::SendMessageW(window.hwnd(), kProbe, 0, 0);
    EXPECT_GE(client.m_calls, 2);
    // A low-level keyboard hook and a type of 20 are both refused.
    EXPECT_FALSE(hooks->AttachThreadClient(WH_KEYBOARD_LL, &client));
    EXPECT_FALSE(hooks->AttachThreadClient(20, &client));
    // Releasing the hook type detaches each entry, which gives two detach notices, and drops the
    // thread's sink.
    hooks->ReleaseThreadHooks(WH_CALLWNDPROC);
    EXPECT_EQ(nullptr, hooks->FindThreadSink(WH_CALLWNDPROC, ::GetCurrentThreadId()));
    EXPECT_EQ(2, client.m_detached);
    const int calls = client.m_calls;
    ::SendMessageW(window.hwnd(), kProbe, 0, 0);
    EXPECT_EQ(calls, client.m_calls);
}

namespace
{
// Runs in the death test's own process: it ends the application's services, and with them the
// manager, for good.
void CallProceduresAfterTheManagerIsGone()
{
    EnsureToolkitServices();
    TestWindow window;
    ::SetWindowLongPtrW(window.hwnd(), GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(&CQTKHookManager::HookManagerWindowProc));
    // Creates the manager before shutdown, so that shutdown has a manager to destroy.
    HookManagerInstance();
    StopApplicationServices();
    bool gone = false;
    try
    {
        // After shutdown, reaching the manager throws, which sets gone.
        HookManagerInstance();
    }
    catch (...)
    {
        gone = true;
    }
    // The window procedure and the thread hook procedure both reach the destroyed manager and must
    // return without throwing; the window procedure answers 0.
    const LRESULT answer = ::SendMessageW(window.hwnd(), kProbe, 0, 0);
    CWPSTRUCT call = {0, 0, kProbe, window.hwnd()};
    CQTKHookManager::HookManagerThreadHookProc(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&call));
    // The printed line and the exit code are what EXPECT_EXIT matches.
    std::fprintf(stderr, gone && answer == 0 ? "PROCEDURES RETURNED\n" : "UNEXPECTED\n");
    std::exit(0);
}
}  // namespace

// Once the application's shutdown has destroyed the manager, reaching it raises the toolkit's
// memory exception. A window that still has the manager's procedure (another subclasser kept the
// link, so the manager could not take it out) and a thread hook still called by Windows reach it
// inside their guard: the exception never leaves a procedure that Windows called, and the process
// goes on.
TEST(HookManagerShutdown, ProceduresCalledAfterTheManagerIsGoneReturnQuietly)
{
    EXPECT_EXIT(CallProceduresAfterTheManagerIsGone(), ::testing::ExitedWithCode(0), "PROCEDURES RETURNED");
}
