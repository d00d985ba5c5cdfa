// The application object shuts down once per process, so each shutdown scenario runs in a child
// process of its own (a death-test child), which reports on stderr and through its exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/base/application.h"
#include "toolkit/base/singletons.h"
#include "toolkit/base/system_loader.h"
#include "toolkit/base/toolkit_errors.h"

namespace
{
// Count of failed checks in the current death-test child; FinishScenario turns it into the exit
// code.
int g_failures = 0;

void Check(bool ok, const char* what)
{
    if (!ok) {
        ++g_failures;
        std::fprintf(stderr, "FAILED: %s\n", what);
    }
}

// Stringises the condition, so a failure names the exact expression on stderr.
#define SCENARIO_CHECK(cond) Check((cond), #cond)

[[noreturn]] void FinishScenario()
{
    std::fprintf(stderr, g_failures == 0 ? "SCENARIO OK\n" : "SCENARIO FAILED\n");
    std::fflush(stderr);
    // _Exit skips static destructors and atexit handlers, so nothing after the scenario can add
    // output or change the exit code the parent checks.
    std::_Exit(g_failures == 0 ? 0 : 1);
}

// Sequence of shutdown events. For example, "1C " marks observer C in phase 1 and "-S2 " marks the
// destructor of the second logged singleton.
std::string g_log;

class RecordingObserver : public IQTKApplicationEvents
{
public:
    explicit RecordingObserver(char name) : m_name(name) {}
    void OnShutdownPhase1(CQTKApplication*) override { Record('1'); }
    void OnShutdownPhase2(CQTKApplication* app) override
    {
        Record('2');
        // B drops itself while phase 2 is running. The check below shows its entry is only marked,
        // and the expected log then leaves B out of phase 3.
        if (m_removeSelfInPhase2) {
            app->RemoveObserver(this);
            // Still listed (only marked) while the phase runs.
            SCENARIO_CHECK(app->FindObserver(this) >= 0);
        }
    }
    void OnShutdownPhase3(CQTKApplication*) override { Record('3'); }

    bool m_removeSelfInPhase2 = false;

private:
    void Record(char phase)
    {
        g_log += phase;
        g_log += m_name;
        g_log += ' ';
    }
    char m_name;
};

// Each N is a distinct singleton type that logs its construction and destruction, so the log shows
// the order in which the application destroys singletons.
template <int N>
struct LoggedSingleton
{
    LoggedSingleton() { g_log += "+S" + std::to_string(N) + ' '; }
    ~LoggedSingleton() { g_log += "-S" + std::to_string(N) + ' '; }
};

struct NeverUsedBeforeShutdown
{
    int value = 0;
};

// Its constructor makes S10 from inside Dependent's own construction; the expected log destroys
// S10 before Dependent.
struct Dependent
{
    Dependent() { QTKSingletonInstance<LoggedSingleton<10>>(); }
    ~Dependent() { g_log += "-D "; }
};

void StartStopScenario()
{
    CQTKApplication* app = ApplicationInstance();
    SCENARIO_CHECK(app->GetApplicationThread() == ::GetCurrentThreadId());
    SCENARIO_CHECK(!app->IsStarted());
    SCENARIO_CHECK(StartApplicationServices(0) == TRUE);
    HMODULE gdiplus = app->GetGdiplusModule();
    SCENARIO_CHECK(gdiplus != nullptr);
    SCENARIO_CHECK(StartApplicationServices(0) == TRUE);
    SCENARIO_CHECK(app->GetGdiplusModule() == gdiplus);
    SCENARIO_CHECK(app->AmbientValueAt(0)->vt == VT_I4 && app->AmbientValueAt(0)->lVal == -1);
    SCENARIO_CHECK(app->AmbientValueAt(1)->vt == VT_I4 && app->AmbientValueAt(1)->lVal == -1);
    SCENARIO_CHECK(app->AmbientValueAt(2)->vt == VT_I4 && app->AmbientValueAt(2)->lVal == 0);

    static RecordingObserver a('A'), b('B'), c('C');
    b.m_removeSelfInPhase2 = true;
    app->AddObserver(&a);
    app->AddObserver(&b);
    app->AddObserver(&c);
    // The duplicate add is ignored, so observers counts A, B and C once each, along with whatever
    // was already registered.
    app->AddObserver(&a);   // added once only
    size_t observers = app->GetObservers().size();

    QTKSingletonInstance<LoggedSingleton<1>>();
    QTKSingletonInstance<LoggedSingleton<2>>();
    QTKSingletonInstance<Dependent>();   // creates S10 inside, which registers after Dependent
    // Each of the four singletons (S1, S2, Dependent, S10) is registered as an observer too.
    SCENARIO_CHECK(app->GetObservers().size() == observers + 4);
    // Drops the construction entries, so the log holds only what the shutdown does.
    g_log.clear();

    StopApplicationServices();
    // Phases visit observers from the last registered to the first; singletons go in phase 2.
    const std::string expected = "1C 1B 1A -S10 -D -S2 -S1 2C 2B 2A 3C 3A ";
    // Traced: phase 1 visits C, B, A. Phase 2 first destroys the singletons, which were registered
    // last, then calls C, B, A. Phase 3 reaches only C and A, because B's marked entry was dropped
    // when phase 2 ended.
    SCENARIO_CHECK(g_log == expected);
    if (g_log != expected)
        std::fprintf(stderr, "log: %s\n", g_log.c_str());
    SCENARIO_CHECK(app->IsShutDown());
    SCENARIO_CHECK(app->GetGdiplusModule() == nullptr);
    SCENARIO_CHECK(app->GetObservers().size() == 2);   // B and the singletons were dropped when phase 2 ended

    g_log.clear();
    StopApplicationServices();   // harmless
    SCENARIO_CHECK(g_log.empty());

    // After shutdown, three kinds of access fail differently: the application object with an OLE
    // E_FAIL, an already destroyed singleton with a memory exception, and a type never made with
    // an OLE E_FAIL.
    HRESULT hr = S_OK;
    try {
        ApplicationInstance();
        Check(false, "ApplicationInstance after shutdown must throw");
    } catch (...) {
        SCENARIO_CHECK(QTKIsOleException(std::current_exception(), &hr) && hr == E_FAIL);
    }
    try {
        QTKSingletonInstance<LoggedSingleton<1>>();
        Check(false, "a destroyed singleton must not come back");
    } catch (...) {
        SCENARIO_CHECK(QTKIsMemoryException(std::current_exception()));
    }
    try {
        QTKSingletonInstance<NeverUsedBeforeShutdown>();
        Check(false, "a new singleton after shutdown must not be made");
    } catch (...) {
        SCENARIO_CHECK(QTKIsOleException(std::current_exception(), &hr) && hr == E_FAIL);
    }
}

// Left registered at exit: the application's destructor must run the shutdown for it.
class ExitObserver : public IQTKApplicationEvents
{
public:
    // Each phase prints a marker so the parent's pattern can check the order of the shutdown that
    // runs at exit.
    void OnShutdownPhase1(CQTKApplication*) override { std::fprintf(stderr, "EXIT-PHASE1\n"); }
    void OnShutdownPhase2(CQTKApplication*) override { std::fprintf(stderr, "EXIT-PHASE2\n"); }
    void OnShutdownPhase3(CQTKApplication*) override { std::fprintf(stderr, "EXIT-PHASE3\n"); }
};

struct ExitSingleton
{
    // Printed when the singleton is destroyed; the exit test expects it before the three phase
    // markers.
    ~ExitSingleton() { std::fprintf(stderr, "EXIT-SINGLETON\n"); }
};

// Asked for before StartApplicationServices, and in the GDI+ test after a refused start; in both
// cases the process must end.
struct Unstarted
{
    int value = 0;
};

struct CountingThing
{
    // A distinctive value shows that the returned pointer refers to a fully constructed object.
    int value = 42;
};
volatile LONG g_countingCreates = 0;
// Counts each creation, then sleeps 100 ms so the second thread arrives while the first is still
// creating. The object is built with placement new in the block the holder supplies.
BOOL CreateCountingSlowly(void* block)
{
    ::InterlockedIncrement(&g_countingCreates);
    ::Sleep(100);
    new (block) CountingThing();
    return TRUE;
}

int g_flakyCalls = 0;
BOOL CreateFailingOnce(void* block)
{
    // Fails the first call and succeeds from the second call on, to show that a failure is not
    // kept.
    if (++g_flakyCalls == 1)
        return FALSE;
    new (block) CountingThing();
    return TRUE;
}

struct ThrowsOnConstruction
{
    ThrowsOnConstruction() { throw 5; }
};
}  // namespace

TEST(ApplicationShutdown, ObserversPhasesAndSingletonOrder)
{
    // Runs the scenario in a child process. The test passes only when the child exits with 0 and
    // prints SCENARIO OK on stderr.
    EXPECT_EXIT((StartStopScenario(), FinishScenario()), ::testing::ExitedWithCode(0), "SCENARIO OK");
}

TEST(ApplicationShutdown, ExitWithoutStopRunsTheShutdownOnce)
{
    // std::exit runs static destruction, which must shut the application down exactly once. The
    // pattern requires the singleton marker followed by phases 1 to 3 in order. The observer, made
    // with new, is still registered at that point.
    EXPECT_EXIT(
        {
            StartApplicationServices(0);
            QTKSingletonInstance<ExitSingleton>();
            ApplicationInstance()->AddObserver(new ExitObserver());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "EXIT-SINGLETON\\s+EXIT-PHASE1\\s+EXIT-PHASE2\\s+EXIT-PHASE3");
}

TEST(ApplicationShutdown, SingletonBeforeStartEndsTheProcess)
{
    // Using a singleton before the application has started ends the process; any death message
    // matches.
    EXPECT_DEATH(QTKSingletonInstance<Unstarted>(), "");
}

TEST(ApplicationShutdown, MissingGdiplusFailsTheStartForGood)
{
    // With GdiPlus.dll hidden, each start fails, although COM was already set up. The later
    // singleton request kills the process, so STILL RUNNING is never printed and exit(0) is never
    // reached.
    EXPECT_DEATH(
        {
            QTKHideSystemLibraryForTests(L"GdiPlus.dll");
            bool ok = StartApplicationServices(0) == FALSE && StartApplicationServices(0) == FALSE &&
                      !ApplicationInstance()->IsStarted() && ApplicationInstance()->GetGdiplusModule() == nullptr;
            // The COM step came first and succeeded.
            ok = ok && ApplicationInstance()->GetComScope() && ApplicationInstance()->GetComScope()->GetResult() == S_OK;
            std::fprintf(stderr, ok ? "START REFUSED\n" : "UNEXPECTED\n");
            QTKSingletonInstance<Unstarted>();   // a program error now: the process ends
            std::fprintf(stderr, "STILL RUNNING\n");
            std::exit(0);
        },
        "START REFUSED");
}

TEST(ComInitScopeTest, WithoutCoInitializeExFallsBackToCoInitialize)
{
    // The check runs on a fresh worker thread where COM is not yet initialised. Hiding affects
    // only the toolkit, since the test's own ::CoInitializeEx call below still works.
    EXPECT_EXIT(
        {
            QTKHideSystemFunctionForTests("CoInitializeEx");
            bool ok = false;
            std::thread worker([&] {
                ComInitScope scope(2);   // multithreaded asked, but only CoInitialize is at hand
                // S_FALSE for an apartment-threaded request means COM is already initialised in
                // that same mode, so the fallback made an apartment.
                ok = scope.GetResult() == S_OK &&
                     ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) == S_FALSE;   // an apartment
                ::CoUninitialize();
            });
            worker.join();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ComInitScopeTest, ModesOnApplicationAndWorkerThreads)
{
    // Runs in the test process itself. A repeated start returns TRUE, as StartStopScenario shows,
    // so later tests can call it again.
    StartApplicationServices(0);
    CQTKApplication* app = ApplicationInstance();
    ASSERT_EQ(app->GetApplicationThread(), ::GetCurrentThreadId());
    {
        ComInitScope implicitOnApp(0);
        EXPECT_EQ(ComInitScope::ModeNothingToDo, implicitOnApp.GetMode());
        EXPECT_EQ(static_cast<HRESULT>(0x8000000A), implicitOnApp.GetResult());
    }
    {
        // With ExplicitRequest the same mode is refused with E_FAIL; without it, the scope simply
        // does nothing.
        ComInitScope refused(static_cast<int>(64 | ComInitScope::ExplicitRequest));
        EXPECT_EQ(E_FAIL, refused.GetResult());
        ComInitScope quiet(64);
        EXPECT_EQ(ComInitScope::ModeNothingToDo, quiet.GetMode());
        ComInitScope none(ComInitScope::ModeNone);
        EXPECT_EQ(ComInitScope::ModeNone, none.GetMode());
    }
    // A worker thread starts without COM, so each scope here really has to initialise it.
    std::thread worker([] {
        {
            ComInitScope scope(0);   // the application's mode (32): apartment-threaded here
            EXPECT_EQ(S_OK, scope.GetResult());
            // Already initialised as an apartment on this thread: a second call agrees.
            EXPECT_EQ(S_FALSE, ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
            ::CoUninitialize();
        }
        // The scope ended COM: a multithreaded start is possible again.
        HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_EQ(S_OK, hr);
        if (SUCCEEDED(hr))
            ::CoUninitialize();
        {
            ComInitScope ole(16);
            EXPECT_EQ(S_OK, ole.GetResult());
        }
        {
            ComInitScope mta(2);
            EXPECT_EQ(S_OK, mta.GetResult());
            // An apartment request inside the scope gets RPC_E_CHANGED_MODE, which proves the
            // scope chose multithreaded mode.
            EXPECT_EQ(RPC_E_CHANGED_MODE, ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        }
    });
    worker.join();
}

TEST(SingletonPointer, TwoThreadsShareOneCreation)
{
    StartApplicationServices(0);
    // Static, so the holder outlives both threads; its object size, creator and in-place
    // destructor are given up front.
    static CQTKSingletonPointer holder(sizeof(CountingThing), &CreateCountingSlowly, &QTKDestructInPlace<CountingThing>);
    void* seen[2] = {nullptr, nullptr};
    std::thread a([&] { seen[0] = holder.GetOrCreate(); });
    std::thread b([&] { seen[1] = holder.GetOrCreate(); });
    a.join();
    b.join();
    // Only one creation although both threads asked: the 100 ms sleep makes their calls overlap.
    EXPECT_EQ(1, g_countingCreates);
    EXPECT_EQ(seen[0], seen[1]);
    ASSERT_NE(nullptr, seen[0]);
    EXPECT_EQ(42, static_cast<CountingThing*>(seen[0])->value);
}

TEST(SingletonPointer, FailedCreationRaisesAndIsRetried)
{
    StartApplicationServices(0);
    static CQTKSingletonPointer holder(sizeof(CountingThing), &CreateFailingOnce, &QTKDestructInPlace<CountingThing>);
    // On the first call the creator returns FALSE, the holder raises a memory exception and stores
    // nothing.
    try {
        holder.GetOrCreate();
        ADD_FAILURE() << "expected the memory exception";
    } catch (...) {
        EXPECT_TRUE(QTKIsMemoryException(std::current_exception()));
    }
    EXPECT_EQ(nullptr, holder.GetInstance());
    // The retry calls the creator a second time, and that call succeeds. The third GetOrCreate
    // returns the stored object without calling the creator again.
    void* object = holder.GetOrCreate();
    EXPECT_NE(nullptr, object);
    EXPECT_EQ(2, g_flakyCalls);
    EXPECT_EQ(object, holder.GetOrCreate());
}

TEST(SingletonPointer, ExceptionFromConstructorPropagatesAndKeepsNothing)
{
    StartApplicationServices(0);
    // The second round would not throw if a failed construction had been kept.
    for (int round = 0; round < 2; ++round) {
        try {
            QTKSingletonInstance<ThrowsOnConstruction>();
            ADD_FAILURE() << "expected the constructor's exception";
        } catch (int v) {
            EXPECT_EQ(5, v);
        }
    }
}

TEST(Observable, RemovalDuringNotificationOnlyMarks)
{
    struct Events
    {
        virtual ~Events() {}
        virtual void Ping(struct Owner*) {}
    };
    // Minimal observable with Events as its interface, so removal during a notification can be
    // tested without an application.
    struct Owner : CQTKObservable<Owner, Events>
    {
    };
    struct Remover : Events
    {
        Owner* owner = nullptr;
        Events* victim = nullptr;
        int pings = 0;
        void Ping(Owner*) override
        {
            ++pings;
            if (victim)
                owner->RemoveObserverEntry(victim);
        }
    };
    Owner owner;
    Remover first, second, third;
    CQTKObserverBackRefs refs;   // second's own list of what it watches
    // second's back-reference list gets one node for owner and one unrelated node, to show that
    // removal drops only the node for owner.
    refs.nodes.push_back({&owner, FALSE});
    refs.nodes.push_back({&refs, FALSE});
    owner.AddObserverEntry(&first);
    owner.AddObserverEntry(&second, &refs);
    owner.AddObserverEntry(&third);
    third.owner = &owner;
    third.victim = &second;   // third runs first and removes second before it is reached
    // Observers are notified from the last added to the first (third, second, first). second is
    // marked by third before its turn and is skipped.
    owner.NotifyObservers(&Events::Ping);
    EXPECT_EQ(1, third.pings);
    EXPECT_EQ(0, second.pings);
    EXPECT_EQ(1, first.pings);
    // Once the notification ends, marked entries are gone: second is not found and two entries
    // remain.
    EXPECT_EQ(-1, owner.FindObserver(&second));
    EXPECT_EQ(2u, owner.GetObservers().size());
    ASSERT_EQ(1u, refs.nodes.size());   // the node pointing back to owner went with it
    EXPECT_EQ(static_cast<const void*>(&refs), refs.nodes.front().observable);
    try {
        // Index 5 is past the two remaining entries and is rejected with an invalid-argument
        // exception.
        owner.RemoveObserverAt(5);
        ADD_FAILURE() << "expected the invalid-argument exception";
    } catch (...) {
        EXPECT_TRUE(QTKIsInvalidArgException(std::current_exception()));
    }
}
