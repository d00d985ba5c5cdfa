// Scenarios for the null-call watch's own test (null_call_watch_test.cpp): jumps to address 0,
// where Wine swallows them, in each place a run has outside its tests. A program of its own, never
// run by ctest: the watch's test runs it and reads what it printed. Z7_SCENARIO (a list of words)
// adds the jumps in static set-up ("static") and in an environment ("environment"); the suites
// below jump in their own set-up and tear-down.
#include "tests/common/null_call_watch.h"
#include "tests/toolkit/base/null_jumps.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
using null_jumps::JumpingWindowProc;
using null_jumps::kJumpMessage;

// A window procedure given a message from another thread, met while the queue is read: Wine
// swallows the fault there, and only the watch sees it.
void JumpToNullWhereWineSwallowsIt()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &JumpingWindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"NullCallScenario";
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    windowClass.hInstance, nullptr);
    std::thread([window] { ::SendNotifyMessageW(window, kJumpMessage, 0, 0); }).join();
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ;
    ::DestroyWindow(window);
}

bool Asked(const char* scenario)
{
    char value[256] = {};
    const DWORD length = ::GetEnvironmentVariableA("Z7_SCENARIO", value, sizeof(value));
    return length && length < sizeof(value) && std::strstr(value, scenario);
}

struct StaticJump
{
    StaticJump()
    {
        if (Asked("static"))
            JumpToNullWhereWineSwallowsIt();
    }
} s_staticJump;

class JumpingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (Asked("environment"))
            JumpToNullWhereWineSwallowsIt();
    }
    void TearDown() override
    {
        if (Asked("environment"))
            JumpToNullWhereWineSwallowsIt();
    }
};
::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new JumpingEnvironment);

class NullInSuiteSetUp : public ::testing::Test
{
public:
    static void SetUpTestSuite() { JumpToNullWhereWineSwallowsIt(); }
};

TEST_F(NullInSuiteSetUp, PassesItself)
{
    SUCCEED();
}

class NullInSuiteTearDown : public ::testing::Test
{
public:
    static void TearDownTestSuite() { JumpToNullWhereWineSwallowsIt(); }
};

TEST_F(NullInSuiteTearDown, PassesItself)
{
    SUCCEED();
}

TEST(Quiet, Passes)
{
    SUCCEED();
}
} // namespace
