// Scenarios for the deleted-object watch's own test (deleted_object_watch_test.cpp): tests that
// touch deleted objects, crash or end their process on purpose, in every place a run has. A
// program of its own, never run by ctest: the watch's test runs it with a filter and reads what it
// printed. Z7_SCENARIO (a list of words) adds the touches outside every suite.
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace watch_probe
{
struct Probe
{
    virtual ~Probe() = default;
    virtual int Answer() const { return value; }
    int value = 7;
    int written = 0;
};

// Out of line and opaque to the optimiser (which would drop a call whose result goes unused), so
// that each touch happens and the report can name the function that made it.
__attribute__((noipa)) int ReadAfterDelete(const Probe* probe)
{
    return probe->value;
}

__attribute__((noipa)) void WriteAfterDelete(Probe* probe)
{
    probe->written = 11;
}

__attribute__((noipa)) int CallAfterDelete(const Probe* probe)
{
    return probe->Answer();
}

// What a native machine raises for a read of the field: the access-violation road, on any machine.
__attribute__((noipa)) void RaiseAccessViolationReading(const Probe* probe)
{
    const ULONG_PTR parameters[2] = {0, reinterpret_cast<ULONG_PTR>(&probe->value)};
    ::RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 2, parameters);
}

Probe* MakeDeleted()
{
    Probe* probe = new deleted_watch::Watched<Probe>;
    delete probe;
    return probe;
}

bool Asked(const char* scenario)
{
    char value[256] = {};
    const DWORD length = ::GetEnvironmentVariableA("Z7_SCENARIO", value, sizeof(value));
    return length && length < sizeof(value) && std::strstr(value, scenario);
}
} // namespace watch_probe

namespace
{
using watch_probe::Asked;
using watch_probe::MakeDeleted;
using watch_probe::Probe;

struct StaticTouch
{
    StaticTouch()
    {
        if (Asked("static-touch"))
            watch_probe::ReadAfterDelete(MakeDeleted());
    }
} s_staticTouch;

class TouchingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (Asked("environment-touch"))
            watch_probe::ReadAfterDelete(MakeDeleted());
    }
};
::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new TouchingEnvironment);

TEST(Touches, ReadsAField)
{
    const int value = watch_probe::ReadAfterDelete(MakeDeleted());
    ADD_FAILURE() << "the read went on and gave " << value;
}

TEST(Touches, PassesBetween)
{
    Probe* probe = new deleted_watch::Watched<Probe>;
    EXPECT_FALSE(deleted_watch::IsDeleted(probe));
    delete probe;
    EXPECT_TRUE(deleted_watch::IsDeleted(probe));
    deleted_watch::ForgetAll();
}

TEST(Touches, WritesAField)
{
    watch_probe::WriteAfterDelete(MakeDeleted());
    ADD_FAILURE() << "the write went on";
}

TEST(Touches, CallsAVirtual)
{
    const int value = watch_probe::CallAfterDelete(MakeDeleted());
    ADD_FAILURE() << "the call went on and gave " << value;
}

TEST(Touches, ReportedAsAnAccessViolation)
{
    watch_probe::RaiseAccessViolationReading(MakeDeleted());
    ADD_FAILURE() << "the access violation went on";
}

TEST(Touches, RunsLast)
{
    SUCCEED();
}

class SuiteSetUpTouch : public ::testing::Test
{
public:
    static void SetUpTestSuite() { watch_probe::ReadAfterDelete(MakeDeleted()); }
};

TEST_F(SuiteSetUpTouch, NeverRuns)
{
    ADD_FAILURE() << "ran although its suite's set-up touched a deleted object";
}

TEST(AfterSuiteSetUp, Runs)
{
    SUCCEED();
}

class SuiteSetUpSkip : public ::testing::Test
{
public:
    static void SetUpTestSuite() { GTEST_SKIP() << "skipped in the suite's set-up"; }
};

TEST_F(SuiteSetUpSkip, IsSkippedOrPasses)
{
    SUCCEED();
}

class SuiteSetUpFails : public ::testing::Test
{
public:
    static void SetUpTestSuite() { ADD_FAILURE() << "failed in the suite's set-up"; }
};

TEST_F(SuiteSetUpFails, Passes)
{
    SUCCEED();
}

TEST(Crashes, WritesThroughABadPointer)
{
    int* volatile nowhere = reinterpret_cast<int*>(0x10);
    *nowhere = 1;
    ADD_FAILURE() << "the write went on";
}

TEST(Crashes, RunsAfter)
{
    SUCCEED();
}

TEST(Exits, WithCodeZero)
{
    std::exit(0);
}

TEST(Exits, RunsAfter)
{
    SUCCEED();
}
} // namespace
