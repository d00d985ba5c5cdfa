/*
 * Checks Z7Thread's life cycle: the order of its hooks and notifications, registration with a
 * named or the default Z7ThreadManager, and stop requests. It also covers exceptions in start and
 * in work, priority mapping, calls kept by dispatchCall, and a system thread that cannot be
 * created. NotificationLog observes six notifications on the default center and records which
 * thread each concerns. HookThread records each hook it receives and, from inside threadMain,
 * copies the thread's state, priority and manager listing into public fields. The tests read those
 * fields only after waitUntilFinished.
 */
#include "test_support.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

using namespace Quelt;

namespace {

// Records every thread and manager notification, with the state the thread had at that point.
class NotificationLog : public Z7Object {
public:
    NotificationLog() {
        // record is registered for each of the six names, so one log sees the start, finish,
        // registration and termination events.
        for (const Z7String* name : {&Z7ThreadStartingNotification, &Z7ThreadStartedNotification,
                                     &Z7ThreadFinishedNotification, &Z7ThreadTerminatedNotification,
                                     &Z7ThreadRegisteredNotification, &Z7ThreadUnregisteredNotification})
            Z7NotificationCenter::defaultCenter().addObserver(this, &NotificationLog::record, *name);
    }
    // Removing the observer on destruction keeps the center from calling record on a destroyed
    // log.
    ~NotificationLog() override { Z7NotificationCenter::defaultCenter().removeObserver(this, true); }

    // Events concerning one thread: notification name without the common parts.
    std::vector<std::wstring> eventsOf(Z7Thread* thread) {
        // record runs on the worker thread, so the event list is read and written under the same
        // mutex.
        std::lock_guard<std::mutex> hold(m_mutex);
        std::vector<std::wstring> out;
        for (const auto& e : m_events) {
            if (e.thread == thread)
                out.push_back(e.name);
        }
        return out;
    }

private:
    struct Event {
        std::wstring name;
        Z7Thread* thread;
    };
    static void record(Z7Object* observer, const Z7Notification& n) {
        NotificationLog* self = static_cast<NotificationLog*>(observer);
        Z7Thread* thread = dynamic_cast<Z7Thread*>(n.sender());
        // When the sender is not a Z7Thread, the thread is taken from the notification's user
        // data.
        if (!thread)
            thread = static_cast<Z7Thread*>(n.userData());
        std::wstring name = n.name().str();
        // For a name like Z7ThreadStartingNotification, 28 characters, this keeps the 8 characters
        // from offset 8: "Starting".
        name = name.substr(8, name.size() - 8 - 12);  // strip "Z7Thread" and "Notification"
        std::lock_guard<std::mutex> hold(self->m_mutex);
        self->m_events.push_back({name, thread});
    }
    std::mutex m_mutex;
    std::vector<Event> m_events;
};

class HookThread : public Z7Thread {
public:
    explicit HookThread(const wchar_t* name, Z7ThreadManager* manager = nullptr, bool throwInMain = false)
        : Z7Thread(name, manager), m_throw(throwInMain) {
        // A manual-reset event, unset at first; onStopRequest sets it to release a threadMain
        // waiting for stop.
        m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~HookThread() override {
        // Stopping and waiting before CloseHandle keeps a waiting threadMain from outliving the
        // event and the members it writes.
        requestStop();
        waitUntilFinished();
        CloseHandle(m_stop);
    }

    std::vector<std::wstring> hooks() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_hooks;
    }
    // threadMain writes these on the worker; -1 and -100 remain if it does not run.
    int stateInMain = -1;
    bool runningInMain = false;
    int priorityInMain = -100;
    std::wstring managerInMain;
    bool waitForStop = false;
    int exceptionHook = 0;

protected:
    void note(const wchar_t* what) {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_hooks.push_back(what);
    }
    void willStart() override { note(L"willStart"); }
    void didStart() override { note(L"didStart"); }
    void threadMain() override {
        note(L"threadMain");
        stateInMain = state();
        runningInMain = isRunning();
        priorityInMain = GetThreadPriority(GetCurrentThread());
        managerInMain = manager()->toString().str();
        if (m_throw)
            throw std::runtime_error("work failed");
        // The wait lasts at most 10 seconds, so a missed stop request cannot hang the test.
        if (waitForStop)
            WaitForSingleObject(m_stop, 10000);
    }
    void onStopRequest() override {
        note(L"onStopRequest");
        SetEvent(m_stop);
    }
    void didFinish() override { note(L"didFinish"); }
    void didTerminate() override { note(L"didTerminate"); }
    // 3 marks that the std::exception thrown in threadMain reached this handler.
    void handleStdException(const std::exception&) override { exceptionHook = 3; }

private:
    bool m_throw;
    HANDLE m_stop;
    std::mutex m_mutex;
    std::vector<std::wstring> m_hooks;
};

} // namespace

TEST(Z7ThreadTest, HooksAndNotificationsInOrder) {
    NotificationLog log;
    Z7ThreadManager manager(L"TestManager");
    HookThread thread(L"Worker", &manager);
    EXPECT_EQ(z7test::w(thread.toString()), L"\"Worker\"(0)");
    EXPECT_TRUE(thread.run(true));
    thread.waitUntilFinished();
    // Once the thread has ended it holds no system handle.
    EXPECT_FALSE(thread.holdsHandle());
    EXPECT_EQ(thread.hooks(), (std::vector<std::wstring>{L"willStart", L"didStart", L"threadMain", L"didFinish",
                                                          L"didTerminate"}));
    // Registration comes after Starting and before Started, and unregistration comes after
    // Finished and before Terminated.
    EXPECT_EQ(log.eventsOf(&thread), (std::vector<std::wstring>{L"Starting", L"Registered", L"Started", L"Finished",
                                                                 L"Unregistered", L"Terminated"}));
    EXPECT_EQ(thread.stateInMain, Z7Thread::Running);
    EXPECT_TRUE(thread.runningInMain);
    EXPECT_EQ(thread.state(), Z7Thread::Idle);
    EXPECT_FALSE(thread.isRunning());
    // Once finished, the thread id goes back to 0, so toString shows (0) again.
    EXPECT_EQ(thread.threadId(), 0u);
    EXPECT_EQ(z7test::w(thread.toString()), L"\"Worker\"(0)");
    // While it ran, the manager listed it.
    EXPECT_EQ(thread.managerInMain.substr(0, 20), L"\"TestManager\"={ [\"Wo");
    // The manager's list is empty again after the thread unregistered.
    EXPECT_EQ(z7test::w(manager.toString()), L"\"TestManager\"={  }");
}

TEST(Z7ThreadTest, DefaultManagerAndStopRequests) {
    HookThread thread(L"Waiter");
    thread.waitForStop = true;
    // Without a manager argument the thread takes the default manager.
    EXPECT_EQ(thread.manager(), &Z7ThreadManager::defaultManager());
    EXPECT_EQ(z7test::w(Z7ThreadManager::defaultManager().name()), L"DefaultManager");
    ASSERT_TRUE(thread.run(true));
    // Registered while it runs.
    for (int i = 0; i < 500 && thread.threadId() == 0; ++i)
        Sleep(1);
    // The loop above polls for up to about 500 ms until a thread id is set, since the listed entry
    // includes that id.
    std::wstring listed = Z7ThreadManager::defaultManager().toString().str();
    Z7String expectedEntry;
    expectedEntry.format(L"[\"Waiter\"(%u)]", thread.threadId());
    EXPECT_NE(listed.find(expectedEntry.str()), std::wstring::npos) << Z7String(listed.c_str()).toUtf8();
    EXPECT_TRUE(thread.isRunning());
    thread.requestStop();
    thread.waitUntilFinished();
    EXPECT_FALSE(thread.isRunning());
    std::vector<std::wstring> hooks = thread.hooks();
    // Counted before the destructor makes its own requestStop, the stop hook has run exactly once.
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), L"onStopRequest"), 1);
    EXPECT_EQ(hooks.back(), L"didTerminate");
    EXPECT_EQ(Z7ThreadManager::defaultManager().toString().str().find(L"Waiter"), std::wstring::npos);
}

TEST(Z7ThreadTest, ThreadThatNeverRan) {
    HookThread thread(L"Idle");
    // requestStop on a thread that never ran calls no hook.
    thread.requestStop();
    EXPECT_TRUE(thread.hooks().empty());
    thread.waitUntilFinished();  // returns at once
    EXPECT_FALSE(thread.isRunning());
}

TEST(Z7ThreadTest, ThrowingWorkSkipsFinishButStillEnds) {
    NotificationLog log;
    HookThread thread(L"Thrower", nullptr, true);
    ASSERT_TRUE(thread.run(false));
    thread.waitUntilFinished();
    EXPECT_EQ(thread.exceptionHook, 3);
    // A throw from threadMain skips didFinish and the Finished notification, yet didTerminate,
    // Unregistered and Terminated still come.
    EXPECT_EQ(thread.hooks(), (std::vector<std::wstring>{L"willStart", L"didStart", L"threadMain", L"didTerminate"}));
    EXPECT_EQ(log.eventsOf(&thread), (std::vector<std::wstring>{L"Starting", L"Registered", L"Started",
                                                                 L"Unregistered", L"Terminated"}));
    EXPECT_EQ(thread.state(), Z7Thread::Idle);
}

TEST(Z7ThreadTest, FailingStartCreatesNoThread) {
    struct RefusingThread : public HookThread {
        RefusingThread() : HookThread(L"Refuser") {}
        int hook = 0;
        void willStart() override { throw Z7Exception(L"no", 1); }
        void handleException(const Z7Exception&) override { hook = 1; }
    } thread;
    // The Z7Exception from willStart goes to handleException, and run returns false with no system
    // thread. hooks stays empty because this willStart does not note itself.
    EXPECT_FALSE(thread.run(true));
    EXPECT_EQ(thread.hook, 1);
    EXPECT_EQ(thread.state(), Z7Thread::Idle);
    EXPECT_FALSE(thread.holdsHandle());
    EXPECT_TRUE(thread.hooks().empty());
}

TEST(Z7ThreadTest, PriorityMapping) {
    struct Case {
        uint32_t level;
        int32_t band;
        int priority;
    } cases[] = {
        {0, 0, THREAD_PRIORITY_LOWEST},        {0, 1, THREAD_PRIORITY_NORMAL},
        {1, 0, THREAD_PRIORITY_BELOW_NORMAL},  {49, 1, THREAD_PRIORITY_ABOVE_NORMAL},
        {50, 0, THREAD_PRIORITY_NORMAL},       {98, 1, THREAD_PRIORITY_HIGHEST},
        {99, 0, THREAD_PRIORITY_ABOVE_NORMAL}, {150, 1, THREAD_PRIORITY_TIME_CRITICAL},
        {99, 2, THREAD_PRIORITY_ABOVE_NORMAL},
    };
    // In band 0, levels 0, 1, 50 and 99 give lowest, below normal, normal and above normal. Band 1
    // runs higher, from normal at 0 to time critical at 150, and band 2 at 99 matches band 0.
    for (const Case& c : cases)
        EXPECT_EQ(Z7Thread::mapPriority(c.level, c.band), c.priority) << c.level << "/" << c.band;

    HookThread thread(L"Prioritised");
    // Before run, setPriority returns 150 but stores the level as 99.
    EXPECT_EQ(thread.setPriority(150, 0), 150);  // not running: only stored
    EXPECT_EQ(thread.priorityLevel(), 99u);
    EXPECT_EQ(thread.priorityBand(), 0);
    // Per the table, the stored level 99 in band 0 maps to ABOVE_NORMAL.
    ASSERT_TRUE(thread.run(true));
    thread.waitUntilFinished();
    // The new thread applies the stored level's priority to itself before its work starts.
    EXPECT_EQ(thread.priorityInMain, THREAD_PRIORITY_ABOVE_NORMAL);
}

TEST(Z7ThreadTest, DestroyingARunningThreadWaitsForIt) {
    NotificationLog log;
    struct SlowThread : public Z7Thread {
        SlowThread(std::atomic<bool>* started, std::atomic<bool>* done)
            : Z7Thread(L"Slow"), m_started(started), m_done(done) {}
        void threadMain() override {
            *m_started = true;
            Sleep(100);
            *m_done = true;
        }
        std::atomic<bool>* m_started;
        std::atomic<bool>* m_done;
    };
    std::atomic<bool> started(false), done(false);
    Z7Thread* raw;
    {
        SlowThread thread(&started, &done);
        raw = &thread;
        // The loop waits until threadMain has begun, so leaving the block destroys a thread that
        // is running.
        ASSERT_TRUE(thread.run(false));
        while (!started)
            Sleep(1);
    }
    // done being set shows the destructor waited for the 100 ms of work to end.
    EXPECT_TRUE(done);
    // raw serves only as the key the log compares against; the object it pointed to is already
    // destroyed.
    std::vector<std::wstring> events = log.eventsOf(raw);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), L"Terminated");
}

TEST(Z7ThreadTest, DispatchedCallsAreStoredByTheirId) {
    HookThread thread(L"Callee");
    Z7Invocation call(L"Callee", L"doIt");
    call.addInt32(-5);
    // The thread is not running, and dispatchCall returns 0 and stores the call under its id.
    EXPECT_EQ(thread.dispatchCall(7, call, nullptr), 0);
    Z7Invocation replaced(L"Callee", L"other");
    // A second call with id 7 replaces the first, so two calls are stored, not three.
    thread.dispatchCall(7, replaced, nullptr);
    thread.dispatchCall(8, call, nullptr);
    EXPECT_EQ(thread.storedCallCount(), 2u);
    Z7Invocation stored;
    // receiver starts as a non-null dummy so the check shows storedCall writes the stored null
    // receiver back.
    Z7ReplyReceiver* receiver = reinterpret_cast<Z7ReplyReceiver*>(1);
    ASSERT_TRUE(thread.storedCall(7, &stored, &receiver));
    EXPECT_EQ(z7test::w(stored.toString()), L"Callee.other()");
    EXPECT_EQ(receiver, nullptr);
    ASSERT_TRUE(thread.storedCall(8, &stored, nullptr));
    EXPECT_EQ(z7test::w(stored.toString()), L"Callee.doIt(-5)");
    // Null outputs are accepted, and an unknown id returns false.
    EXPECT_FALSE(thread.storedCall(9, nullptr, nullptr));
}

TEST(Z7ThreadTest, SystemThreadThatCannotBeCreated) {
    NotificationLog log;
    HookThread thread(L"Huge\u00E9");
    thread.setStackSize(0x7FFF0000u);  // no such stack can be reserved in a 32-bit process
    // The failure is printed to standard output, so that output is captured and checked.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(thread.run(true));
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.substr(0, 25), "Z7Thread::run Failed Huge");
    // The name is printed in UTF-8, here e acute as C3 A9, followed by the error code in
    // parentheses.
    EXPECT_NE(printed.find("\xC3\xA9("), std::string::npos);  // the name in UTF-8, then the error code
    EXPECT_EQ(printed.back(), '\n');
    EXPECT_EQ(thread.state(), Z7Thread::Idle);
    EXPECT_FALSE(thread.isRunning());
    // Only willStart ran and only Starting was posted before creation failed, and the state is
    // back to Idle.
    EXPECT_EQ(thread.hooks(), std::vector<std::wstring>{L"willStart"});
    EXPECT_EQ(log.eventsOf(&thread), std::vector<std::wstring>{L"Starting"});
}
