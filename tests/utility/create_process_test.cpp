#include <gtest/gtest.h>

#include "test_support.h"
#include "utility/gr1/create_process.h"

using Quelt::gr1::create_process;
using Quelt::gr1::tstring_;
using utility_test::helper_path;

TEST(ProcessLauncher, CommandLineForms)
{
    struct line_case {
        const wchar_t* path;
        const wchar_t* arguments;
        const wchar_t* line;
    } cases[] = {
        {L"C:\\T 3\\x.exe", L"/setup", L"\"C:\\T 3\\x.exe\" /setup"},
        {L"C:\\T 3\\x.exe", L"", L"C:\\T 3\\x.exe"},
        {L"C:\\a.exe", L"-install -q", L"\"C:\\a.exe\" -install -q"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(create_process::command_line(c.path, c.arguments).str(), c.line) << c.path;

    create_process p;
    p.new_console = true;
    p.no_window = true;
    p.unicode_environment = true;
    p.detached = true;
    p.extra_creation_flags = 0x4000;
    EXPECT_EQ(p.creation_flags(0x20), 0x20u | 0x4000u | 0x10u | 0x08000000u | 0x400u | 0x8u);
    EXPECT_EQ(create_process().creation_flags(0x20), 0x20u);
    EXPECT_EQ(create_process().startup_info.cb, 68u);
    EXPECT_TRUE(create_process().last_error_text().empty());
}

TEST(ProcessLauncher, StartsWaitsAndReadsTheExitCode)
{
    create_process p;
    int before = 0, after = 0;
    p.before_start = [&] { ++before; };
    p.after_start = [&] { ++after; };
    DWORD code = 0;
    // Blanks around the path and the arguments are trimmed.
    ASSERT_TRUE(p.invoke(tstring_(L"  " + helper_path(L"utility_child_exit.exe") + L" \t"), tstring_(L" 7 "), true,
                         true, NORMAL_PRIORITY_CLASS, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_NE(p.process_id, 0u);
    EXPECT_EQ(p.last_error, 0u);
    EXPECT_EQ(p.process_info.hProcess, nullptr);  // closed
    EXPECT_EQ(p.process_info.hThread, nullptr);

    // The same record starts the next program.
    ASSERT_TRUE(p.invoke(tstring_(helper_path(L"utility_child_exit.exe")), tstring_(L"3"), true, true, 0, &code));
    EXPECT_EQ(code, 3u);
    EXPECT_EQ(before, 2);
}

TEST(ProcessLauncher, NoWaitAndKeptHandles)
{
    create_process p;
    CRITICAL_SECTION lock;
    InitializeCriticalSection(&lock);
    p.creation_lock = &lock;
    DWORD code = 12345;
    ASSERT_TRUE(p.invoke(tstring_(helper_path(L"utility_child_exit.exe")), tstring_(L"5 1500"), false, false, 0, &code));
    EXPECT_EQ(code, 12345u);                   // nothing read without a wait
    ASSERT_NE(p.process_info.hProcess, nullptr);
    ASSERT_NE(p.process_info.hThread, nullptr);
    EXPECT_EQ(WaitForSingleObject(p.process_info.hProcess, 0), DWORD(WAIT_TIMEOUT));  // returned while it sleeps
    EXPECT_EQ(WaitForSingleObject(p.process_info.hProcess, 10000), DWORD(WAIT_OBJECT_0));
    DWORD exit_code = 0;
    EXPECT_TRUE(GetExitCodeProcess(p.process_info.hProcess, &exit_code));
    EXPECT_EQ(exit_code, 5u);
    EXPECT_EQ(GetProcessId(p.process_info.hProcess), p.process_id);
    p.close_handles();
    EXPECT_EQ(p.process_info.hProcess, nullptr);
    // The lock was left again.
    EXPECT_TRUE(TryEnterCriticalSection(&lock));
    LeaveCriticalSection(&lock);
    DeleteCriticalSection(&lock);
}

TEST(ProcessLauncher, Failures)
{
    create_process p;
    int before = 0;
    p.before_start = [&] { ++before; };
    EXPECT_FALSE(p.invoke(tstring_(L"   "), tstring_(L"x"), true, true, 0, nullptr));
    EXPECT_EQ(before, 0);  // no system call for an empty path
    EXPECT_EQ(p.last_error, 0u);

    EXPECT_FALSE(p.invoke(tstring_(L"C:\\no such folder\\missing.exe"), tstring_(), true, true, 0, nullptr));
    EXPECT_EQ(before, 1);
    EXPECT_NE(p.last_error, 0u);
    EXPECT_FALSE(p.last_error_text().empty());
}

TEST(ProcessLauncher, UnreadableExitCodeIsAFailure)
{
    // After the start, swap the process handle for one that may only be waited on: the exit code
    // then cannot be read, and the caller who asked for it must not be told all went well.
    create_process p;
    p.after_start = [&] {
        HANDLE weak = nullptr;
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), p.process_info.hProcess, GetCurrentProcess(), &weak,
                                    SYNCHRONIZE, FALSE, 0));
        CloseHandle(p.process_info.hProcess);
        p.process_info.hProcess = weak;
    };
    DWORD code = 777;
    EXPECT_FALSE(p.invoke(tstring_(helper_path(L"utility_child_exit.exe")), tstring_(L"9"), true, true, 0, &code));
    EXPECT_EQ(code, 777u);
    EXPECT_EQ(p.last_error, DWORD(ERROR_ACCESS_DENIED));

    // Without an exit-code destination nothing is read and the start is a success.
    EXPECT_TRUE(p.invoke(tstring_(helper_path(L"utility_child_exit.exe")), tstring_(L"9"), true, true, 0, nullptr));
}

namespace {

// C:\Z7 Test Dir\child.exe next to a planted C:\Z7.exe that leaves a marker when it runs.
class PlantedProgram : public ::testing::Test {
protected:
    const std::wstring folder = L"C:\\Z7 Test Dir";
    const std::wstring child = L"C:\\Z7 Test Dir\\child.exe";
    const std::wstring planted = L"C:\\Z7.exe";
    std::wstring marker;

    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        marker = std::wstring(temp) + L"z7_planted_marker.txt";
        DeleteFileW(marker.c_str());
        SetEnvironmentVariableW(L"Z7_PLANTED_MARKER", marker.c_str());
        CreateDirectoryW(folder.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(helper_path(L"utility_child_exit.exe").c_str(), child.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(helper_path(L"utility_planted_marker.exe").c_str(), planted.c_str(), FALSE));
    }
    void TearDown() override
    {
        DeleteFileW(child.c_str());
        RemoveDirectoryW(folder.c_str());
        DeleteFileW(planted.c_str());
        DeleteFileW(marker.c_str());
        SetEnvironmentVariableW(L"Z7_PLANTED_MARKER", nullptr);
    }
};

} // namespace

TEST_F(PlantedProgram, PathWithBlanksNeverRunsThePlantedProgram)
{
    // Control: the bare unquoted command line alone really does reach the planted program here.
    {
        std::wstring line = child;
        STARTUPINFOW si{sizeof(si)};
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        WaitForSingleObject(pi.hProcess, 10000);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        ASSERT_EQ(code, 99u);
        ASSERT_TRUE(utility_test::exists(marker));
        DeleteFileW(marker.c_str());
    }

    create_process p;
    DWORD code = 0;
    ASSERT_TRUE(p.invoke(tstring_(child), tstring_(), true, true, 0, &code));
    EXPECT_EQ(code, 42u);  // the child ran (its first word is not a number)
    EXPECT_FALSE(utility_test::exists(marker));

    ASSERT_TRUE(p.invoke(tstring_(child), tstring_(L"11"), true, true, 0, &code));
    EXPECT_EQ(code, 11u);
    EXPECT_FALSE(utility_test::exists(marker));
}
