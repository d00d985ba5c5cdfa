// The test bed's watch for jumps to null addresses: it must see them on the roads where Wine
// swallows them, and name the caller.
#include "tests/common/null_call_watch.h"

#include "tests/common/program_run.h"
#include "tests/toolkit/base/null_jumps.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>


namespace
{
using null_jumps::JumpingWindowProc;
using null_jumps::kJumpMessage;

HHOOK g_hook = nullptr;

LRESULT CALLBACK JumpingMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && reinterpret_cast<const MSG*>(lParam)->message == kJumpMessage)
        null_jumps::nothing();
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}
} // namespace

TEST(NullCallWatch, SeesAJumpToNullInAWindowProcedureAndInAHookAndNamesTheCaller)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &JumpingWindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"NullCallWatchTest";
    ASSERT_NE(0, ::RegisterClassW(&windowClass));
    HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    windowClass.hInstance, nullptr);
    ASSERT_NE(nullptr, window);

    // Only jumps made in procedures Wine calls back from its own side are swallowed (a message
    // another thread sent, met while the queue is read; a hook): the roads where a test passes
    // unless the watch sees them.
    null_call_watch::Forget();
    std::thread([window] { ::SendNotifyMessageW(window, kJumpMessage, 0, 0); }).join();
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ;
    EXPECT_EQ(1u, null_call_watch::Count()) << "a window procedure given a message from another thread";

    g_hook = ::SetWindowsHookExW(WH_GETMESSAGE, &JumpingMessageHook, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, g_hook);
    ::PostMessageW(nullptr, kJumpMessage, 0, 0);
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ;
    ::UnhookWindowsHookEx(g_hook);
    EXPECT_EQ(2u, null_call_watch::Count()) << "a message hook called while the queue is read";

    // The return address the call left lies just inside the function that made it.
    const struct
    {
        const void* function;
        const char* name;
    } callers[] = {{reinterpret_cast<const void*>(&JumpingWindowProc), "window procedure"},
                   {reinterpret_cast<const void*>(&JumpingMessageHook), "hook"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const BYTE* caller = static_cast<const BYTE*>(null_call_watch::CallerOf(i));
        const BYTE* function = static_cast<const BYTE*>(callers[i].function);
        EXPECT_TRUE(caller > function && caller < function + 128) << callers[i].name << "\n"
                                                                  << null_call_watch::Describe();
    }
    null_call_watch::Forget();

    ::DestroyWindow(window);
    ::UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

namespace
{
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

// A jump outside every test fails the place it was made in (the suite, or the whole run), named,
// and blames none of the tests; a run with no jump passes.
TEST(NullCallWatch, AJumpOutsideEveryTestFailsTheRunNamingWhere)
{
    const ProgramRun jumping =
        RunProgramBesideThisOne(L"null_call_scenarios.exe",
                                L"--gtest_color=no --gtest_filter=NullInSuiteSetUp.*:NullInSuiteTearDown.*",
                                {{L"Z7_SCENARIO", L"static environment"}});
    SCOPED_TRACE(jumping.output);
    ASSERT_TRUE(jumping.started);
    EXPECT_NE(0u, jumping.exitCode) << "the run passed";
    const char* const places[] = {
        "1 jump(s) to a null address during static set-up, before the tests started",
        "1 jump(s) to a null address in an environment's SetUp",
        "jump(s) to a null address in SetUpTestSuite of NullInSuiteSetUp",
        "1 jump(s) to a null address in TearDownTestSuite of NullInSuiteTearDown",
        "1 jump(s) to a null address in an environment's TearDown",
    };
    for (const char* place : places)
        EXPECT_EQ(1u, Count(jumping.output, place)) << place;
    EXPECT_EQ(1u, Count(jumping.output, "[       OK ] NullInSuiteSetUp.PassesItself"));
    EXPECT_EQ(1u, Count(jumping.output, "[       OK ] NullInSuiteTearDown.PassesItself"));
    EXPECT_EQ(0u, Count(jumping.output, "during this test"));

    const ProgramRun quiet = RunProgramBesideThisOne(L"null_call_scenarios.exe", L"--gtest_color=no --gtest_filter=Quiet.*",
                                                     {{L"Z7_SCENARIO", L""}});
    ASSERT_TRUE(quiet.started);
    EXPECT_EQ(0u, quiet.exitCode) << quiet.output;
}
