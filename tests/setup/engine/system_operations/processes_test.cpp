// Processes and user tokens: runs with wait modes, planted programs, finding and ending by name,
// other logon sessions, integrity levels, the de-elevated start, work folders and the runtime
// installer runners.
#include "setup/engine/folder_permissions.h"
#include "setup/engine/processes.h"
#include "setup/engine/runtime_installers.h"
#include "setup/engine/user_tokens.h"
#include "tests/setup/engine/system_operations/testbed.h"

#include <gtest/gtest.h>
#include <wtsapi32.h>
#include <aclapi.h>
#include <sddl.h>

using namespace Quelt;

namespace {

std::wstring lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = towlower(c);
    return text;
}

// Strips trailing backslashes but keeps at least three characters, so a drive root such as "C:\"
// keeps its slash.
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

// The folders created through the file-security seam, with the list each was given.
struct DescriptorRecord {
    std::wstring path;
    bool protectedList = false;
    std::vector<std::pair<std::wstring, DWORD>> entries; // trustee SID, rights
};
// Null outside a DescriptorRecorder's lifetime, so a call to the recording function at that time
// records nothing.
std::vector<DescriptorRecord>* g_created = nullptr;

// Returns an empty string when the conversion fails.
std::wstring sidText(PSID sid)
{
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return std::wstring();
    std::wstring result(text);
    LocalFree(text);
    return result;
}

// Records the path, the protection flag and each entry of the given descriptor, then really
// creates the folder with the same attributes so that the code under test carries on normally.
BOOL WINAPI recordingCreateDirectory(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes)
{
    DescriptorRecord record;
    record.path = path;
    if (attributes && attributes->lpSecurityDescriptor) {
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        GetSecurityDescriptorControl(attributes->lpSecurityDescriptor, &control, &revision);
        record.protectedList = (control & SE_DACL_PROTECTED) != 0;
        BOOL present = FALSE, defaulted = FALSE;
        PACL acl = nullptr;
        if (GetSecurityDescriptorDacl(attributes->lpSecurityDescriptor, &present, &acl, &defaulted) && present && acl) {
            for (DWORD i = 0; i < acl->AceCount; ++i) {
                ACCESS_ALLOWED_ACE* ace = nullptr;
                if (GetAce(acl, i, reinterpret_cast<void**>(&ace)))
                    record.entries.emplace_back(sidText(&ace->SidStart), ace->Mask);
            }
        }
    }
    if (g_created)
        g_created->push_back(record);
    return CreateDirectoryW(path, attributes);
}

// While it is alive, folder creation through fileSecurityApi goes to the recorder and into the
// given list. The destructor puts back CreateDirectoryW itself rather than a saved value.
class DescriptorRecorder {
public:
    explicit DescriptorRecorder(std::vector<DescriptorRecord>& records)
    {
        g_created = &records;
        fileSecurityApi().createDirectory = &recordingCreateDirectory;
    }
    ~DescriptorRecorder()
    {
        fileSecurityApi().createDirectory = &CreateDirectoryW;
        g_created = nullptr;
    }
};

// SYSTEM and Administrators with full control, nothing else, nothing inherited.
void expectProtectedList(const DescriptorRecord& record)
{
    // Either GENERIC_ALL or FILE_ALL_ACCESS is accepted as full control in the entry check below.
    EXPECT_TRUE(record.protectedList);
    ASSERT_EQ(2u, record.entries.size());
    EXPECT_EQ(L"S-1-5-18", record.entries[0].first);
    EXPECT_EQ(L"S-1-5-32-544", record.entries[1].first);
    for (const auto& entry : record.entries)
        EXPECT_TRUE(entry.second == GENERIC_ALL || entry.second == FILE_ALL_ACCESS) << std::hex << entry.second;
}

// Reads the DACL actually stored on disk and fails if any entry names Everyone, Authenticated
// Users or Users. The descriptor that GetNamedSecurityInfoW allocates is freed with LocalFree.
void expectNoUserEntries(const std::wstring& path)
{
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                                   nullptr, &acl, nullptr, &descriptor));
    ASSERT_NE(nullptr, acl);
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(GetAce(acl, i, reinterpret_cast<void**>(&ace)));
        const std::wstring sid = sidText(&ace->SidStart);
        EXPECT_TRUE(sid != L"S-1-1-0" && sid != L"S-1-5-11" && sid != L"S-1-5-32-545")
            << std::string(sid.begin(), sid.end());
    }
    LocalFree(descriptor);
}

// Polls every 50 ms until no process with that name is found, with one last check after ms has
// passed.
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
        // The blank in the folder name means that an unquoted start of folder_\Z7Client.exe could
        // be read as C:\z7plant followed by arguments, and kPlanted lies exactly at that prefix.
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
    // The return value 0 means the run was started and waited for. The program's own exit code, 7,
    // arrives separately through code.
    EXPECT_EQ(0u, runProcess((inQuotes(client_) + L" --exit 7").c_str(), nullptr, SW_HIDE, kWaitForExit, INFINITE, &code));
    EXPECT_EQ(7u, code);

    // Still running when the time-out ends: success, and the code of a running process.
    code = 0;
    // With only 100 ms the program is still running, yet runProcess returns 0 and the code reads
    // as STILL_ACTIVE.
    EXPECT_EQ(0u, runProcess((inQuotes(client_) + L" --sleep 3000").c_str(), nullptr, SW_HIDE, kWaitForExit, 100, &code));
    EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);

    // A missing program returns the Win32 error itself.
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND),
              runProcess(L"\"C:\\no such folder\\x.exe\"", nullptr, SW_HIDE, kWaitForExit, INFINITE, nullptr));
}

TEST_F(ProcessTest, RunProcessRefusesACommandThatDoesNotFit)
{
    std::wstring line = inQuotes(client_) + L" --exit 3 ";
    // Pads with 'x' to exactly kRunProcessMaxChars characters. The blank after "3" keeps the
    // padding a separate argument, so the exit code still reads as 3, and the recorded line is
    // identical to the one given.
    line.append(kRunProcessMaxChars - line.size(), L'x');
    ASSERT_EQ(kRunProcessMaxChars, line.size());
    DWORD code = 0;
    EXPECT_EQ(0u, runProcess(line.c_str(), nullptr, SW_HIDE, kWaitForExit, INFINITE, &code));
    EXPECT_EQ(3u, code);
    auto runs = z7test::standinRecordsOf(L"standin_client.exe");
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(line, runs[0].commandLine);

    z7test::clearStandinLog();
    // Growing the line to 1100 characters makes it too long. It is refused with
    // ERROR_INSUFFICIENT_BUFFER before anything starts, which the empty log confirms.
    line.append(1100 - line.size(), L'y');
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER),
              runProcess(line.c_str(), nullptr, SW_HIDE, kWaitForExit, INFINITE, &code));
    EXPECT_TRUE(z7test::standinRecords().empty());
}

// With an unquoted path, runProcess must fail rather than start C:\z7plant.exe. The quoted form
// runs Z7Client.exe with exit code 5.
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
    // When nothing matches, both calls return 0: no process found, and nothing to end counts as
    // success.
    EXPECT_EQ(0, findProcessByName(L"standin_client.exe", nullptr));
    EXPECT_EQ(0u, terminateProcessByName(L"standin_client.exe", 1000));

    // kNoWait returns at once, so the new process's id is polled for up to 2 s. Each lookup uses a
    // differently cased name.
    ASSERT_EQ(0u, runProcess(inQuotes(client_).c_str(), nullptr, SW_HIDE, kNoWait, 0, nullptr));
    DWORD pid = 0;
    for (int i = 0; i < 100 && !findProcessByName(L"STANDIN_CLIENT.EXE", &pid); ++i)
        Sleep(20);
    ASSERT_NE(0u, pid);
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    EXPECT_EQ(1, findProcessInSession(session, L"Standin_Client.exe", nullptr));
    // The session filter finds the process only in its own session.
    EXPECT_EQ(0, findProcessInSession(session + 77, L"standin_client.exe", nullptr));

    // The handle is opened before termination so that the exit code can still be read after the
    // process is gone.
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
    // Each stop switch is passed as a quoted argument.
    for (const wchar_t* stop : {L"\"/stop\"", L"\"--stop-all\""}) {
        ASSERT_EQ(0u, runProcess(inQuotes(client_).c_str(), nullptr, SW_HIDE, kNoWait, 0, nullptr));
        // A stop request before the client made its event would find no one to tell.
        ASSERT_TRUE(z7test::waitUntilClientListens()) << stop;
        EXPECT_EQ(0u, runProcess((inQuotes(client_) + L" " + stop).c_str(), nullptr, SW_HIDE, kWaitForExit, INFINITE,
                                 nullptr));
        EXPECT_TRUE(waitUntilGone(L"standin_client.exe", 5000)) << stop;
    }
}

// --- Other logon sessions -------------------------------------------------------------------

namespace {

// The fake session list, an error to return in place of that list, and the session id reported as
// this process's own. SessionTest resets all three before each test.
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
// Replaces the query for a session user's token and fails with ERROR_NO_TOKEN every time.
BOOL WINAPI failingUserToken(ULONG, PHANDLE)
{
    SetLastError(ERROR_NO_TOKEN);
    return FALSE;
}

// Swaps three session functions in sessionApi and restores the whole saved table in TearDown. The
// own session starts as the real session id.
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
    z7test::ShellTokenStandin shell_;
};

} // namespace

TEST_F(SessionTest, RunsOnceInEveryActiveSession)
{
    ASSERT_TRUE(shell_.found());
    // The disconnected session is skipped and only the active one is served, so exactly one run is
    // recorded.
    g_sessions = {{realSession_ + 40, WTSDisconnected}, {realSession_, WTSActive}};
    EXPECT_EQ(0u, runProcessAsSessionUsers((inQuotes(client_) + L" --exit 0").c_str(), nullptr, SW_HIDE, kWaitForExit,
                                           false));
    EXPECT_EQ(1u, z7test::standinRecordsOf(L"standin_client.exe").size());
    // In this process's own session the command ran with the shell's token, not elevated.
    ASSERT_EQ(1u, z7test::ShellTokenStandin::starts().size());
    EXPECT_TRUE(z7test::ShellTokenStandin::starts()[0].primaryToken);
    EXPECT_EQ(inQuotes(client_) + L" --exit 0", z7test::ShellTokenStandin::starts()[0].commandLine);
}

// Without a shell whose token could be used, a command of this process's own session is not run
// at all: it would otherwise run with this process's elevated rights.
TEST_F(SessionTest, OwnSessionWithoutAShellRunsNothing)
{
    z7test::NoShellStandin noShell;
    g_sessions = {{realSession_, WTSActive}};
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_TOKEN),
              runProcessAsSessionUsers((inQuotes(client_) + L" --exit 0").c_str(), nullptr, SW_HIDE, kWaitForExit,
                                       false));
    EXPECT_TRUE(z7test::standinRecords().empty());
    EXPECT_TRUE(z7test::ShellTokenStandin::starts().empty());
}

TEST_F(SessionTest, NoActiveSessionRunsNothing)
{
    // An empty session list returns 0 with nothing run. An enumeration error is passed back as the
    // return value.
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
    // For a session other than the own one, passing false fails with ERROR_FILE_NOT_FOUND, and
    // passing true reaches the failing token query and returns ERROR_NO_TOKEN. Neither call starts
    // anything.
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
    // The recorded folder may end in a backslash, so it is stripped before the comparison.
    EXPECT_EQ(lower(folder), lower(withoutTrailingSlash(runs[0].folder)));
    z7test::endProcesses(L"explorer.exe");
    z7test::removeTree(folder);
}

// --- Integrity levels and the de-elevated start ---------------------------------------------

TEST(IntegrityLevel, DestinationAndUnopenableProcess)
{
    // A null destination gives E_INVALIDARG. An id that cannot be opened still gives S_OK, with
    // kHighIntegrity as its level.
    EXPECT_EQ(E_INVALIDARG, processIntegrityLevel(GetCurrentProcessId(), nullptr));
    DWORD level = 0;
    EXPECT_EQ(S_OK, processIntegrityLevel(0xFFFFFFF0u, &level));
    EXPECT_EQ(kHighIntegrity, level);
    level = 0;
    EXPECT_EQ(S_OK, processIntegrityLevel(GetCurrentProcessId(), &level));
    EXPECT_GE(level, static_cast<DWORD>(SECURITY_MANDATORY_LOW_RID));
}

namespace {

// Steer fakeShellId and fakeLevel for each test.
DWORD g_shellId = 0;
DWORD g_ownLevel = 0;
DWORD g_shellLevel = 0;

DWORD fakeShellId()
{
    return g_shellId;
}
// Reports g_ownLevel for this process and g_shellLevel for any other process id.
HRESULT fakeLevel(DWORD processId, DWORD* level)
{
    *level = processId == GetCurrentProcessId() ? g_ownLevel : g_shellLevel;
    return S_OK;
}

// Replaces the shell-id and integrity-level functions in shellTokenApi and restores the whole
// saved table in TearDown. It keeps the planted program from its base, so a wrong start would show
// up.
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
    // A shell id of 0 means there is no shell, so the call returns false and nothing starts.
    g_shellId = 0;
    gr1::create_process launcher;
    EXPECT_FALSE(startProcessWithShellToken(launcher, gr1::tstring_(program_.c_str()), gr1::tstring_(), true, true,
                                            NORMAL_PRIORITY_CLASS, nullptr));
    EXPECT_TRUE(z7test::standinRecords().empty());
}

TEST_F(ShellTokenTest, EqualLevelsStartLikeTheLauncher)
{
    // With equal levels, the program is started with its path quoted ahead of the arguments, and
    // its exit code 4 is read back.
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
    // The log is cleared so that the counts below refer only to the program starts.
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
    // The second start passes false in the fourth argument and nullptr for the code, and its
    // record is polled for up to 2 s.
    for (int i = 0; i < 100 && z7test::standinRecordsOf(L"Z7Client.exe").size() < 2; ++i)
        Sleep(20);
    auto runs = z7test::standinRecordsOf(L"Z7Client.exe");
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ(inQuotes(program_) + L" --exit 6", runs[0].commandLine);
    EXPECT_EQ(inQuotes(program_), runs[1].commandLine);
    EXPECT_FALSE(plantedRan());
    z7test::endProcesses(L"Z7Client.exe");
}

// A medium-level installer starts nothing, yet last_error stays 0: the call declines rather than
// fails.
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

// A new protected folder with a name nobody can guess, the current folder left alone, removed at the end.
TEST(WorkFolders, TempWorkFolderIsNewProtectedUnpredictableAndRemoved)
{
    wchar_t before[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Folder names are the temp path, the given base, a dot and then 16 more characters, as the
    // length check below requires.
    const std::wstring prefix = lower(std::wstring(temp) + L"z7_temp_work.");
    std::vector<DescriptorRecord> created;
    std::wstring first;
    {
        DescriptorRecorder recorder(created);
        TempWorkFolder one(L"z7_temp_work");
        TempWorkFolder two(L"z7_temp_work");
        ASSERT_TRUE(one.valid());
        ASSERT_TRUE(two.valid());
        first = one.path().str();
        EXPECT_EQ(prefix, lower(first.substr(0, prefix.size())));
        EXPECT_EQ(prefix.size() + 16, first.size()) << first.c_str();
        // Two folders made with the same base get different names.
        EXPECT_NE(first, two.path().str());
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(first.c_str()));
        wchar_t current[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, current);
        EXPECT_STREQ(before, current);
    }
    // Leaving the scope removed the folder.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(first.c_str()));
    // Both folders were created through the seam, and the first one's list is checked.
    ASSERT_EQ(2u, created.size());
    EXPECT_EQ(lower(first), lower(created[0].path));
    expectProtectedList(created[0]);
}

// The protected creation never takes over what is there: a folder, a file or a link.
TEST(WorkFolders, ProtectedFolderIsCreatedOnlyWhereNothingIs)
{
    const std::wstring root = z7test::freshFolder(L"z7 protected");
    const std::wstring outside = z7test::freshFolder(L"z7 protected outside");
    const std::wstring fresh = root + L"\\fresh";
    ASSERT_EQ(0u, createProtectedFolder(fresh));
    // What Wine keeps of the list: no entry for Everyone, Users or Authenticated Users.
    expectNoUserEntries(fresh);

    CreateDirectoryW((root + L"\\folder").c_str(), nullptr);
    HANDLE file = CreateFileW((root + L"\\file").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);
    // The link points outside root, so creating a folder at the link's path must not make anything
    // appear inside outside.
    ASSERT_TRUE(standin_testbed::hostSymlink(outside, root + L"\\link"));
    for (const wchar_t* name : {L"folder", L"file", L"link"}) {
        // A folder, a file or a link already at the path makes creation fail with a non-zero
        // error.
        EXPECT_NE(0u, createProtectedFolder(root + L"\\" + name)) << name;
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((outside + L"\\link").c_str()));
    z7test::removeTree(root);
    z7test::removeTree(outside);
}

TEST(WorkFolders, ModuleFolderAndFolderCreation)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring expected(self);
    // The expected value is the executable's path cut at its last backslash, with no trailing
    // slash.
    expected.resize(expected.rfind(L'\\'));
    wchar_t folder[MAX_PATH];
    ASSERT_EQ(0u, moduleFolder(folder, MAX_PATH));
    EXPECT_EQ(expected, folder);
    wchar_t small[8];
    // A buffer of 8 characters is too small, and the call returns ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), moduleFolder(small, 8));

    std::wstring root = z7test::freshFolder(L"z7 create");
    std::wstring deep = root + L"\\a b\\c\\d";
    // createFolderPath creates every missing level, including a name with a blank.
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
        // folder_ keeps a trailing backslash, in the form the runners receive it. TearDown strips
        // that backslash before removing the folder.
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
        // Exit codes 0, 3010 and 1603 come back unchanged while the call itself returns true, and
        // runQuietInstaller returns true for each of them too. Three rounds of two runs give six
        // records.
        EXPECT_TRUE(runQuietInstallerWithExitCode(folder_.c_str(), L"vc_redist.x86.exe", SW_HIDE, &code));
        EXPECT_EQ(c.code, code);
        EXPECT_TRUE(runQuietInstaller(folder_.c_str(), L"vc_redist.x86.exe", SW_HIDE));
    }
    auto runs = z7test::standinRecordsOf(L"vc_redist.x86.exe");
    ASSERT_EQ(6u, runs.size());
    EXPECT_EQ(inQuotes(folder_ + L"vc_redist.x86.exe") + L" /quiet /norestart", runs[0].commandLine);
    // The installer runs with its own folder as its working folder.
    EXPECT_EQ(lower(withoutTrailingSlash(folder_)), lower(withoutTrailingSlash(runs[0].folder)));

    // A missing installer fails. A 500-character name makes the command too long, so it is refused
    // as well.
    EXPECT_FALSE(runQuietInstaller(folder_.c_str(), L"missing.exe", SW_HIDE));
    // A command that does not fit is refused, not cut.
    std::wstring longName(500, L'n');
    EXPECT_FALSE(runQuietInstaller(folder_.c_str(), (longName + L".exe").c_str(), SW_HIDE));
}

TEST_F(RuntimeInstallerTest, OlderRuntimeUnpacksIntoANewProtectedTemporaryFolderThatIsRemoved)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring prefix = std::wstring(temp) + L"vyx_temp_vcredist.";
    wchar_t before[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    std::vector<DescriptorRecord> created;
    {
        DescriptorRecorder recorder(created);
        // Exactly one folder is created through the seam, as a protected folder under the temp
        // path with the prefix.
        EXPECT_TRUE(runOlderRuntimeInstaller(folder_.c_str(), L"vc_redist.x86.exe", SW_HIDE));
    }
    ASSERT_EQ(1u, created.size());
    const std::wstring unpack = created[0].path;
    EXPECT_EQ(lower(prefix), lower(unpack.substr(0, prefix.size())));
    expectProtectedList(created[0]);
    auto runs = z7test::standinRecordsOf(L"vc_redist.x86.exe");
    ASSERT_EQ(1u, runs.size());
    // The installer is told to unpack into the quoted new folder and to run msiexec on
    // vcredist.msi quietly without a restart.
    EXPECT_EQ(inQuotes(folder_ + L"vc_redist.x86.exe") + L" /q:a /T:" + inQuotes(unpack) +
                  L" /c:\"msiexec /i vcredist.msi /qn /norestart\"",
              runs[0].commandLine);
    // The installer runs in its own folder; this process's current folder never moved.
    EXPECT_EQ(lower(withoutTrailingSlash(folder_)), lower(withoutTrailingSlash(runs[0].folder)));
    wchar_t after[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_STREQ(before, after);
    // The unpack folder no longer exists once the call returns.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(unpack.c_str()));
}
