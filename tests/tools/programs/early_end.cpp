// A test program that ends its process in the middle of a test on purpose, for the test bed's own
// checks (tests/tools/testbed_test.sh): the launcher must fail such a run even when its exit code is 0.
// Z7_EARLY_END picks how the test ends the process: "exit", "ExitProcess"; anything else passes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
std::string EarlyEnd()
{
    char value[32] = {};
    const DWORD length = ::GetEnvironmentVariableA("Z7_EARLY_END", value, sizeof(value));
    return length && length < sizeof(value) ? value : "";
}

TEST(EarlyEnd, EndsTheProcessAsAsked)
{
    const std::string how = EarlyEnd();
    if (how == "exit")
        std::exit(0);
    if (how == "ExitProcess")
        ::ExitProcess(0);
    SUCCEED();
}

TEST(EarlyEnd, RunsAfter)
{
    SUCCEED();
}
} // namespace
