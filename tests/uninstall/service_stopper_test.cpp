/*
 * Drives the uninstaller's client-stopping code against a copy of a test program that records how
 * it was started. It checks the quoted stop command text, the wait that ends a named process, and
 * a full ServiceStopper run that must call its listener exactly once. The StopperRun fixture
 * places the client under a scratch root and sets that root as the global install root. It then
 * starts the client, waits until the client's stop event exists, runs the stopper and reads back
 * the recorded command lines. The iTEVVersion value under PARVO selects --stop-all, and its
 * absence selects /stop.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "setup/product/edition.h"
#include "setup/engine/processes.h"
#include "tests/uninstall/testbed.h"
#include "uninstall/service_stopper.h"
#include "uninstall/uninstall_options.h"

using namespace Quelt;
using namespace uninstall_test;

TEST(StopArgument, ClientCommandQuotesTheProgramAndRefusesOverlongPaths)
{
    // The program path is the folder plus \Z7Client.exe, wrapped in quotes for the space in
    // Program Files, then a space and the argument.
    EXPECT_EQ(clientStopCommand(Z7String(L"C:\\Program Files\\Z7\\Client"), L"/stop").str(),
              L"\"C:\\Program Files\\Z7\\Client\\Z7Client.exe\" /stop");
    std::wstring longFolder = L"C:\\" + std::wstring(240, L'a');
    // A folder of 243 characters makes the command too long, and the result is empty rather than
    // cut short.
    EXPECT_TRUE(clientStopCommand(Z7String(longFolder.c_str()), L"--stop-all").isEmpty());
}

TEST(ProcessWait, AbsentProcessReturnsAtOnceAndAStayingOneIsTerminated)
{
    DWORD begin = GetTickCount();
    // A program that is not running gives false within 400 ms.
    EXPECT_FALSE(waitForProcessToEnd(L"z7_no_such_program.exe", 500, 1200, 500));
    EXPECT_LT(GetTickCount() - begin, 400u);

    std::wstring folder = freshFolder(L"z7_uninstall_wait");
    std::wstring program = folder + L"\\z7_staying.exe";
    ASSERT_TRUE(CopyFileW(standinPath(L"standin_client.exe").c_str(), program.c_str(), FALSE));
    ASSERT_EQ(runProcess((L"\"" + program + L"\"").c_str(), folder.c_str(), SW_HIDE, kNoWait, 0, nullptr), 0u);
    // runProcess does not wait, so this polls up to 100 times at 20 ms until the process is
    // listed.
    for (int i = 0; i < 100 && !findProcessByName(L"z7_staying.exe", nullptr); ++i)
        Sleep(20);
    ASSERT_TRUE(findProcessByName(L"z7_staying.exe", nullptr));
    begin = GetTickCount();
    // The copy keeps running, so the call returns true, takes at least 190 ms, and leaves no such
    // process behind.
    EXPECT_TRUE(waitForProcessToEnd(L"z7_staying.exe", 50, 4, 500));
    EXPECT_GE(GetTickCount() - begin, 190u);
    EXPECT_FALSE(findProcessByName(L"z7_staying.exe", nullptr));
    // Ends any copy still running, so its file can be deleted with the folder.
    endProcesses(L"z7_staying.exe");
    removeTree(folder);
}

namespace {

// A listener that counts finish calls and signals a manual-reset event, so the test can wait with
// a timeout and then check the count.
struct FinishFlag : ServiceStopperListener {
    // Atomic, so the count can be read on the test thread whichever thread made the call.
    std::atomic<int> calls{0};
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~FinishFlag() { CloseHandle(event); }
    void onServiceStopperFinished() override
    {
        ++calls;
        SetEvent(event);
    }
};

class StopperRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The options are one process-wide object; this copy is put back in TearDown so later
        // tests see their previous values.
        saved_ = uninstallOptions();
        root_ = freshFolder(L"z7_uninstall_stopper");
        CreateDirectoryW((root_ + L"\\Client").c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(standinPath(L"standin_client.exe").c_str(), (root_ + L"\\Client\\Z7Client.exe").c_str(),
                              FALSE));
        uninstallOptions().installRoot = Z7String(root_.c_str());
        clearStandinLog();
    }
    void TearDown() override
    {
        // The client is ended first, since the file of a running program cannot be deleted when
        // removeTree runs.
        endProcesses(L"Z7Client.exe");
        deleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO");
        uninstallOptions() = saved_;
        removeTree(root_);
    }
    // Runs the stopper against a running client and gives the client's recorded command lines.
    std::vector<StandinRecord> runAgainstRunningClient()
    {
        std::wstring client = root_ + L"\\Client\\Z7Client.exe";
        EXPECT_EQ(runProcess((L"\"" + client + L"\"").c_str(), nullptr, SW_HIDE, kNoWait, 0, nullptr), 0u);
        // The client listens for its stop signal only once it has created it.
        HANDLE signal = nullptr;
        // Polls up to 250 times at 20 ms, about five seconds, for the client's named event.
        for (int i = 0; i < 250 && !(signal = OpenEventW(SYNCHRONIZE, FALSE, L"Z7StandinClientStop")); ++i)
            Sleep(20);
        EXPECT_NE(signal, nullptr);
        if (signal)
            CloseHandle(signal);
        FinishFlag flag;
        {
            // The stopper gets its own scope so its destructor runs before the count is checked. A
            // count of 1 afterwards shows that destruction caused no second call.
            ServiceStopper stopper;
            stopper.start(&flag);
            EXPECT_EQ(WaitForSingleObject(flag.event, 60000), WAIT_OBJECT_0);
        }
        EXPECT_EQ(flag.calls.load(), 1);
        // The stop command ended the running client well before its waiting time ran out.
        EXPECT_FALSE(findProcessByName(L"Z7Client.exe", nullptr));
        // The records are in start order: the running client first, then the stop command.
        return standinRecordsOf(L"Z7Client.exe");
    }
    UninstallOptions saved_;
    std::wstring root_;
    // The client's stop command runs with the shell's token (a stand-in shell here).
    standin_testbed::ShellTokenStandin shell_;
};

} // namespace

TEST_F(StopperRun, NewBuildsAreStoppedWithStopAll)
{
    // With this iTEVVersion recorded the stopper passes --stop-all; the next test removes the key
    // and gets /stop.
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", L"iTEVVersion", L"VYX_7.0.2(70210)"));
    std::vector<StandinRecord> records = runAgainstRunningClient();
    ASSERT_EQ(records.size(), 2u); // the running client, then the stop command
    EXPECT_EQ(records[1].commandLine, L"\"" + root_ + L"\\Client\\Z7Client.exe\" --stop-all");
    // The stop command runs in the program's own folder, compared without case.
    EXPECT_EQ(_wcsicmp(records[1].folder.c_str(), (root_ + L"\\Client").c_str()), 0);
    // Started with the shell's token, never with the uninstaller's own rights.
    ASSERT_EQ(standin_testbed::ShellTokenStandin::starts().size(), 1u);
    EXPECT_TRUE(standin_testbed::ShellTokenStandin::starts()[0].primaryToken);
}

TEST_F(StopperRun, OldOrUnknownBuildsAreStoppedWithStop)
{
    deleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO");
    std::vector<StandinRecord> records = runAgainstRunningClient();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].commandLine, L"\"" + root_ + L"\\Client\\Z7Client.exe\" /stop");
}

TEST_F(StopperRun, EmptyInstallRootSkipsTheStopCommandAndStillFinishes)
{
    // With no install root there is no program to run, so no client start is recorded, yet the
    // listener is still called once.
    uninstallOptions().installRoot = Z7String();
    FinishFlag flag;
    {
        ServiceStopper stopper;
        stopper.start(&flag);
        ASSERT_EQ(WaitForSingleObject(flag.event, 60000), WAIT_OBJECT_0);
    }
    EXPECT_EQ(flag.calls.load(), 1);
    EXPECT_TRUE(standinRecordsOf(L"Z7Client.exe").empty());
}
