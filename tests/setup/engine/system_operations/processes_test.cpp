// Processes and user tokens: runs with wait modes, planted programs, finding and ending by name,
// other logon sessions, integrity levels, the de-elevated start, work folders and the runtime
// installer runners.
#include "setup/engine/processes.h"
#include "setup/engine/runtime_installers.h"
#include "setup/engine/user_tokens.h"
#include "tests/setup/engine/system_operations/testbed.h"

#include <gtest/gtest.h>
#include <wtsapi32.h>

using namespace Quelt;

namespace {

std::wstring lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = towlower(c);
    return text;
}

std::wstring withoutTrailingSlash(std::wstring path)
{
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

std::wstring inQuotes(const std::wstring& path)
{
    return L"\"" + path + L"\"";
}

bool waitUntilGone(const wchar_t* exe, DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 50) {
        if (!findProcessByName(exe, nullptr))
            return true;
        Sleep(50);
    }
    return !findProcessByName(exe, nullptr);
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        client_ = z7test::standinPath(L"standin_client.exe");
        z7test::endProcesses(L"standin_client.exe");
        z7test::clearStandinLog();
    }
    void TearDown() override { z7test::endProcesses(L"standin_client.exe"); }
    std::wstring client_;
};

// A folder whose name has a blank, with a program planted at the prefix before the blank.
class PlantedProgramTest : public ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        folder_ = L"C:\\z7plant dir";
        z7test::removeTree(folder_);
        CreateDirectoryW(folder_.c_str(), nullptr);
        program_ = folder_ + L"\\Z7Client.exe";
        ASSERT_TRUE(z7test::copyStandin(L"standin_client.exe", program_));
        ASSERT_TRUE(z7test::copyStandin(L"netsh.exe", kPlanted));
    }
    void TearDown() override
    {
        DeleteFileW(kPlanted);
        z7test::removeTree(folder_);
        ProcessTest::TearDown();
    }
    bool plantedRan() const { return !z7test::standinRecordsOf(L"z7plant.exe").empty(); }

    static constexpr const wchar_t* kPlanted = L"C:\\z7plant.exe";
    std::wstring folder_;
    std::wstring program_;
};

} // namespace

TEST_F(ProcessTest, RunProcessWaitsAndReadsTheExitCode)
{
    DWORD code = 0;
    EXPECT_EQ(0u, runProcess((inQuotes(client_) + L" --exit 7").c_str(), nullptr, SW_HIDE, kWaitForExit, INFINITE, &code));
    EXPECT_EQ(7u, code);

    // Still running when the time-out ends: success, and the code of a running process.
    code = 0;
    EXPECT_EQ(0u, runProcess((inQuotes(client_) + L" --sleep 3000").c_str(), nullptr, SW_HIDE, kWaitForExit, 100, &code));
    EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);

    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND),
              runProcess(L"\"C:\\no such folder\\x.exe\"", nullptr, SW_HIDE, kWaitForExit, INFINITE, nullptr));
}

TEST_F(ProcessTest, RunProcessRefusesACommandThatDoesNotFit)
{
    std::wstring line = inQuotes(client_) + L" --exit 3 ";
    line.append(kRunProcessMaxChars - line.size(), L'x');
    ASSERT_EQ(kRunProcessMaxChars, line.size());
    DWORD code = 0;
    EXPECT_EQ(0u, runProcess(line.c_str(), nullptr, SW_HIDE, kWaitForExit, INFINITE, &code));
    EXPECT_EQ(3u, code);
    auto runs = z7test::standinRecordsOf(L"standin_client.exe");
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(line, runs[0].commandLine);

    z7test::clearStandinLog();
    line.append(1100 - line.size(), L'y');
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER),
              runProcess(line.c_str(), nullptr, SW_HIDE, kWaitForExit, INFINITE, &code));
    EXPECT_TRUE(z7test::standinRecords().empty());
}

TEST_F(PlantedProgramTest, UnquotedPathNeverRunsThePlantedProgram)
{
    DWORD code = 0;
    std::wstring unquoted = program_ + L" --exit 5";
    EXPECT_NE(0u, runProcess(unquoted.c_str(), folder_.c_str(), SW_HIDE, kWaitForExit, INFINITE, &code));
    EXPECT_FALSE(plantedRan());

    EXPECT_EQ(0u, runProcess((inQuotes(program_) + L" --exit 5").c_str(), folder_.c_str(), SW_HIDE, kWaitForExit,
                             INFINITE, &code));
    EXPECT_EQ(5u, code);
    EXPECT_FALSE(plantedRan());
    EXPECT_EQ(1u, z7test::standinRecordsOf(L"Z7Client.exe").size());
}

TEST_F(ProcessTest, FindAndTerminateByNameIgnoreCase)
{
    EXPECT_EQ(0, findProcessByName(L"standin_client.exe", nullptr));
    EXPECT_EQ(0u, terminateProcessByName(L"standin_client.exe", 1000));

    ASSERT_EQ(0u, runProcess(inQuotes(client_).c_str(), nullptr, SW_HIDE, kNoWait, 0, nullptr));
    DWORD pid = 0;
    for (int i = 0; i < 100 && !findProcessByName(L"STANDIN_CLIENT.EXE", &pid); ++i)
        Sleep(20);
    ASSERT_NE(0u, pid);
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    EXPECT_EQ(1, findProcessInSession(session, L"Standin_Client.exe", nullptr));
    EXPECT_EQ(0, findProcessInSession(session + 77, L"standin_client.exe", nullptr));

    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
    EXPECT_EQ(0u, terminateProcessByName(L"Standin_Client.EXE", 5000));
    EXPECT_EQ(0, findProcessByName(L"standin_client.exe", nullptr));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_NE(static_cast<DWORD>(STILL_ACTIVE), code);
    CloseHandle(process);
}

TEST_F(ProcessTest, ClientStandinHonoursItsStopArguments)
{
    for (const wchar_t* stop : {L"\"/stop\"", L"\"--stop-all\""}) {
        ASSERT_EQ(0u, runProcess(inQuotes(client_).c_str(), nullptr, SW_HIDE, kNoWait, 0, nullptr));
        for (int i = 0; i < 100 && !findProcessByName(L"standin_client.exe", nullptr); ++i)
            Sleep(20);
        Sleep(200); // let it create its stop event
        EXPECT_EQ(0u, runProcess((inQuotes(client_) + L" " + stop).c_str(), nullptr, SW_HIDE, kWaitForExit, INFINITE,
                                 nullptr));
        EXPECT_TRUE(waitUntilGone(L"standin_client.exe", 5000)) << stop;
    }
}

// --- Other logon sessions -------------------------------------------------------------------

namespace {

std::vector<SessionEntry> g_sessions;
DWORD g_enumerateError = 0;
DWORD g_ownSession = 0;

DWORD fakeEnumerate(std::vector<SessionEntry>& sessions)
{
    if (g_enumerateError)
        return g_enumerateError;
    sessions = g_sessions;
    return 0;
}
DWORD fakeOwnSession()
{
    return g_ownSession;
}
BOOL WINAPI failingUserToken(ULONG, PHANDLE)
{
    SetLastError(ERROR_NO_TOKEN);
    return FALSE;
}

class SessionTest : public ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        saved_ = sessionApi();
        ProcessIdToSessionId(GetCurrentProcessId(), &realSession_);
        g_ownSession = realSession_;
        g_enumerateError = 0;
        g_sessions.clear();
        sessionApi().enumerateSessions = &fakeEnumerate;
        sessionApi().currentSessionId = &fakeOwnSession;
        sessionApi().queryUserToken = &failingUserToken;
    }
    void TearDown() override
    {
        sessionApi() = saved_;
        ProcessTest::TearDown();
    }
    SessionApi saved_;
    DWORD realSession_ = 0;
};

} // namespace

TEST_F(SessionTest, RunsOnceInEveryActiveSession)
{
    g_sessions = {{realSession_ + 40, WTSDisconnected}, {realSession_, WTSActive}};
    EXPECT_EQ(0u, runProcessAsSessionUsers((inQuotes(client_) + L" --exit 0").c_str(), nullptr, SW_HIDE, kWaitForExit,
                                           false));
    EXPECT_EQ(1u, z7test::standinRecordsOf(L"standin_client.exe").size());
}

TEST_F(SessionTest, NoActiveSessionRunsNothing)
{
    EXPECT_EQ(0u, runProcessAsSessionUsers((inQuotes(client_) + L" --exit 0").c_str(), nullptr, SW_HIDE, kWaitForExit,
                                           false));
    g_enumerateError = ERROR_ACCESS_DENIED;
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED),
              runProcessAsSessionUsers((inQuotes(client_) + L" --exit 0").c_str(), nullptr, SW_HIDE, kWaitForExit, false));
    EXPECT_TRUE(z7test::standinRecords().empty());
}

TEST_F(SessionTest, FirstFailingSessionEndsTheWalk)
{
    // The second session has no shell to take a token from; the third is never served.
    g_sessions = {{realSession_, WTSActive}, {realSession_ + 77, WTSActive}, {realSession_, WTSActive}};
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND),
              runProcessAsSessionUsers((inQuotes(client_) + L" --exit 0").c_str(), nullptr, SW_HIDE, kWaitForExit, false));
    EXPECT_EQ(1u, z7test::standinRecordsOf(L"standin_client.exe").size());
}

TEST_F(SessionTest, OtherSessionUsesTheSessionUsersOwnToken)
{
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND),
              runProcessAsUser((inQuotes(client_) + L" --exit 0").c_str(), realSession_ + 77, false, nullptr, SW_HIDE,
                               kWaitForExit, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_TOKEN),
              runProcessAsUser((inQuotes(client_) + L" --exit 0").c_str(), realSession_ + 77, true, nullptr, SW_HIDE,
                               kWaitForExit, nullptr));
    EXPECT_TRUE(z7test::standinRecords().empty());

    // Pretend to run in another session: the command then runs with the token of the shell
    // process of the real session (a stand-in named explorer.exe serves as that shell).
    std::wstring folder = z7test::freshFolder(L"z7 shell");
    std::wstring shell = folder + L"\\explorer.exe";
    ASSERT_TRUE(z7test::copyStandin(L"standin_client.exe", shell));
    ASSERT_EQ(0u, runProcess(inQuotes(shell).c_str(), nullptr, SW_HIDE, kNoWait, 0, nullptr));
    for (int i = 0; i < 100 && !findProcessInSession(realSession_, L"explorer.exe", nullptr); ++i)
        Sleep(20);
    g_ownSession = realSession_ + 5;
    DWORD code = 0;
    EXPECT_EQ(0u, runProcessAsUser((inQuotes(client_) + L" --exit 9").c_str(), realSession_, false, folder.c_str(),
                                   SW_HIDE, kWaitForExit, &code));
    EXPECT_EQ(9u, code);
    auto runs = z7test::standinRecordsOf(L"standin_client.exe");
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(lower(folder), lower(withoutTrailingSlash(runs[0].folder)));
    z7test::endProcesses(L"explorer.exe");
    z7test::removeTree(folder);
}

// --- Integrity levels and the de-elevated start ---------------------------------------------

TEST(IntegrityLevel, DestinationAndUnopenableProcess)
{
    EXPECT_EQ(E_INVALIDARG, processIntegrityLevel(GetCurrentProcessId(), nullptr));
    DWORD level = 0;
    EXPECT_EQ(S_OK, processIntegrityLevel(0xFFFFFFF0u, &level));
    EXPECT_EQ(kHighIntegrity, level);
    level = 0;
    EXPECT_EQ(S_OK, processIntegrityLevel(GetCurrentProcessId(), &level));
    EXPECT_GE(level, static_cast<DWORD>(SECURITY_MANDATORY_LOW_RID));
}

namespace {

DWORD g_shellId = 0;
DWORD g_ownLevel = 0;
DWORD g_shellLevel = 0;

DWORD fakeShellId()
{
    return g_shellId;
}
HRESULT fakeLevel(DWORD processId, DWORD* level)
{
    *level = processId == GetCurrentProcessId() ? g_ownLevel : g_shellLevel;
    return S_OK;
}

class ShellTokenTest : public PlantedProgramTest {
protected:
    void SetUp() override
    {
        PlantedProgramTest::SetUp();
        saved_ = shellTokenApi();
        shellTokenApi().shellProcessId = &fakeShellId;
        shellTokenApi().integrityLevel = &fakeLevel;
        // A made-up shell id: the level queries are steered, and only the token path opens it.
        g_shellId = 0x7FFF0000u;
    }
    void TearDown() override
    {
        shellTokenApi() = saved_;
        PlantedProgramTest::TearDown();
    }
    ShellTokenApi saved_;
};

} // namespace

TEST_F(ShellTokenTest, NoShellStartsNothing)
{
    g_shellId = 0;
    gr1::create_process launcher;
    EXPECT_FALSE(startProcessWithShellToken(launcher, gr1::tstring_(program_.c_str()), gr1::tstring_(), true, true,
                                            NORMAL_PRIORITY_CLASS, nullptr));
    EXPECT_TRUE(z7test::standinRecords().empty());
}

TEST_F(ShellTokenTest, EqualLevelsStartLikeTheLauncher)
{
    g_ownLevel = g_shellLevel = kMediumIntegrity;
    gr1::create_process launcher;
    DWORD code = 0;
    EXPECT_TRUE(startProcessWithShellToken(launcher, gr1::tstring_(program_.c_str()), gr1::tstring_(L"--exit 4"), true,
                                           true, NORMAL_PRIORITY_CLASS, &code));
    EXPECT_EQ(4u, code);
    auto runs = z7test::standinRecordsOf(L"Z7Client.exe");
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(inQuotes(program_) + L" --exit 4", runs[0].commandLine);
    EXPECT_FALSE(plantedRan());
}

TEST_F(ShellTokenTest, ElevatedInstallerStartsWithTheShellsToken)
{
    // The shell's level differs from the installer's; shellProcessId names a process whose token
    // can be duplicated (a started stand-in).
    ASSERT_EQ(0u, runProcess(inQuotes(client_).c_str(), nullptr, SW_HIDE, kNoWait, 0, nullptr));
    DWORD shell = 0;
    for (int i = 0; i < 100 && !findProcessByName(L"standin_client.exe", &shell); ++i)
        Sleep(20);
    ASSERT_NE(0u, shell);
    g_shellId = shell;
    g_ownLevel = kHighIntegrity;
    g_shellLevel = kMediumIntegrity;
    z7test::clearStandinLog();

    gr1::create_process launcher;
    DWORD code = 0;
    EXPECT_TRUE(startProcessWithShellToken(launcher, gr1::tstring_(program_.c_str()), gr1::tstring_(L"--exit 6"), true,
                                           true, NORMAL_PRIORITY_CLASS, &code));
    EXPECT_EQ(6u, code);
    EXPECT_NE(0u, launcher.process_id);
    EXPECT_EQ(0u, launcher.last_error);

    // Without arguments the path alone is started, still quoted: never the planted program.
    EXPECT_TRUE(startProcessWithShellToken(launcher, gr1::tstring_(program_.c_str()), gr1::tstring_(), false, true,
                                           NORMAL_PRIORITY_CLASS, nullptr));
    for (int i = 0; i < 100 && z7test::standinRecordsOf(L"Z7Client.exe").size() < 2; ++i)
        Sleep(20);
    auto runs = z7test::standinRecordsOf(L"Z7Client.exe");
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ(inQuotes(program_) + L" --exit 6", runs[0].commandLine);
    EXPECT_EQ(inQuotes(program_), runs[1].commandLine);
    EXPECT_FALSE(plantedRan());
    z7test::endProcesses(L"Z7Client.exe");
}

TEST_F(ShellTokenTest, InstallerAtMediumLevelStartsNothing)
{
    g_ownLevel = kMediumIntegrity;
    g_shellLevel = SECURITY_MANDATORY_LOW_RID;
    gr1::create_process launcher;
    EXPECT_FALSE(startProcessWithShellToken(launcher, gr1::tstring_(program_.c_str()), gr1::tstring_(), true, true,
                                            NORMAL_PRIORITY_CLASS, nullptr));
    EXPECT_EQ(0u, launcher.last_error);
    EXPECT_TRUE(z7test::standinRecords().empty());
}

// --- Folders --------------------------------------------------------------------------------

TEST(WorkFolders, TempWorkFolderStartsEmptyIsCurrentAndIsRemoved)
{
    wchar_t before[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    std::wstring expected = z7test::freshFolder(L"z7_temp_work");
    HANDLE stale = CreateFileW((expected + L"\\left over.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                               nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, stale);
    CloseHandle(stale);
    {
        TempWorkFolder temp(L"z7_temp_work");
        EXPECT_EQ(lower(expected), lower(temp.path().str()));
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(expected.c_str()));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((expected + L"\\left over.txt").c_str()));
        wchar_t current[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, current);
        EXPECT_EQ(lower(expected), lower(withoutTrailingSlash(current)));
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(expected.c_str()));
    wchar_t after[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_STREQ(before, after);
}

TEST(WorkFolders, ModuleFolderAndFolderCreation)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring expected(self);
    expected.resize(expected.rfind(L'\\'));
    wchar_t folder[MAX_PATH];
    ASSERT_EQ(0u, moduleFolder(folder, MAX_PATH));
    EXPECT_EQ(expected, folder);
    wchar_t small[8];
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), moduleFolder(small, 8));

    std::wstring root = z7test::freshFolder(L"z7 create");
    std::wstring deep = root + L"\\a b\\c\\d";
    EXPECT_EQ(0u, createFolderPath(deep.c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(deep.c_str()));
    z7test::removeTree(root);
}

// --- Runtime installers ---------------------------------------------------------------------

namespace {

class RuntimeInstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = z7test::freshFolder(L"z7 runtime") + L"\\";
        ASSERT_TRUE(z7test::copyStandin(L"standin_runtime_installer.exe", folder_ + L"vc_redist.x86.exe"));
        z7test::clearStandinLog();
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"Z7_STANDIN_EXIT", nullptr);
        z7test::removeTree(withoutTrailingSlash(folder_));
    }
    std::wstring folder_;
};

} // namespace

TEST_F(RuntimeInstallerTest, QuietInstallersReportTheRunAndTheExitCode)
{
    struct Case {
        const wchar_t* exit;
        DWORD code;
    } cases[] = {{L"0", 0}, {L"3010", 3010}, {L"1603", 1603}};
    for (const Case& c : cases) {
        SetEnvironmentVariableW(L"Z7_STANDIN_EXIT", c.exit);
        DWORD code = 12345;
        EXPECT_TRUE(runQuietInstallerWithExitCode(folder_.c_str(), L"vc_redist.x86.exe", SW_HIDE, &code));
        EXPECT_EQ(c.code, code);
        EXPECT_TRUE(runQuietInstaller(folder_.c_str(), L"vc_redist.x86.exe", SW_HIDE));
    }
    auto runs = z7test::standinRecordsOf(L"vc_redist.x86.exe");
    ASSERT_EQ(6u, runs.size());
    EXPECT_EQ(inQuotes(folder_ + L"vc_redist.x86.exe") + L" /quiet /norestart", runs[0].commandLine);
    EXPECT_EQ(lower(withoutTrailingSlash(folder_)), lower(withoutTrailingSlash(runs[0].folder)));

    EXPECT_FALSE(runQuietInstaller(folder_.c_str(), L"missing.exe", SW_HIDE));
    // A command that does not fit is refused, not cut.
    std::wstring longName(500, L'n');
    EXPECT_FALSE(runQuietInstaller(folder_.c_str(), (longName + L".exe").c_str(), SW_HIDE));
}

TEST_F(RuntimeInstallerTest, OlderRuntimeUnpacksIntoATemporaryFolderThatIsRemoved)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring unpack = std::wstring(temp) + L"vyx_temp_vcredist";
    EXPECT_TRUE(runOlderRuntimeInstaller(folder_.c_str(), L"vc_redist.x86.exe", SW_HIDE));
    auto runs = z7test::standinRecordsOf(L"vc_redist.x86.exe");
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(inQuotes(folder_ + L"vc_redist.x86.exe") + L" /q:a /T:" + inQuotes(unpack) +
                  L" /c:\"msiexec /i vcredist.msi /qn /norestart\"",
              runs[0].commandLine);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(unpack.c_str()));
}
