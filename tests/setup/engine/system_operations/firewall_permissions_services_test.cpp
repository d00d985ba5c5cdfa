// Firewall rules, folder permissions and services: the recorded command lines of the system
// tools, the access list of the service files, and a real service under the Service Control Manager.
#include "setup/engine/firewall.h"
#include "setup/engine/folder_permissions.h"
#include "setup/engine/processes.h"
#include "setup/engine/services.h"
#include "tests/setup/engine/system_operations/testbed.h"

#include <gtest/gtest.h>
#include <sddl.h>

using namespace Quelt;
using z7test::StandinRecord;

namespace {

// Lowercases with towlower so that program paths and folders can be compared regardless of case.
std::wstring lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = towlower(c);
    return text;
}

// The size check comes first so that the compare offset cannot wrap below zero when tail is longer
// than text.
bool endsWith(const std::wstring& text, const std::wstring& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The recorded tool ran from the system folder and received exactly these parameters. Wine
// reports the program by its real place, the 32-bit system folder of the 64-bit prefix.
void expectToolRun(const StandinRecord& record, const wchar_t* tool, const std::wstring& parameters)
{
    // The buffer starts empty so that the second comparison uses a defined string even if the call
    // fails.
    wchar_t wow64[MAX_PATH] = L"";
    GetSystemWow64DirectoryW(wow64, MAX_PATH);
    const std::wstring program = lower(record.program);
    EXPECT_TRUE(program == lower(z7test::systemFolder() + L"\\" + tool) || program == lower(std::wstring(wow64) + L"\\" + tool))
        << record.program.c_str();
    // Only the tail after a blank is checked, so the program part of the line may be written in
    // any form. The leading blank makes the parameters a separate run of arguments rather than the
    // end of a longer word.
    EXPECT_TRUE(endsWith(record.commandLine, L" " + parameters)) << record.commandLine.c_str();
}

class SystemToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = z7test::freshFolder(L"z7 tool test");
        program_ = folder_ + L"\\Z7Client.exe";
        ASSERT_TRUE(z7test::copyStandin(L"standin_client.exe", program_));
        z7test::clearStandinLog();
    }
    void TearDown() override { z7test::removeTree(folder_); }

    std::wstring folder_;
    std::wstring program_;
};

} // namespace

TEST_F(SystemToolTest, AddFirewallRuleRunsNetshWithQuotedNameAndProgram)
{
    addFirewallRule(Z7String(L"Z7Client"), Z7String(program_.c_str()), 30000);
    // standinRecordsOf filters the shared log by program name. Exactly one netsh run must appear
    // for one call.
    auto runs = z7test::standinRecordsOf(L"netsh.exe");
    ASSERT_EQ(1u, runs.size());
    expectToolRun(runs[0], L"netsh.exe",
                  L"advfirewall firewall add rule name=\"Z7Client\" dir=in action=allow program=\"" + program_ +
                      L"\" enable=yes");
}

// A missing program file or an empty rule name must stop each call before any tool starts, so the
// log stays empty across all three calls.
TEST_F(SystemToolTest, AddFirewallRuleLaunchesNothingForAMissingProgramOrAnEmptyName)
{
    addFirewallRule(Z7String(L"Z7Client"), Z7String((folder_ + L"\\missing.exe").c_str()), 30000);
    addFirewallRule(Z7String(L""), Z7String(program_.c_str()), 30000);
    deleteFirewallRule(Z7String(L""), 30000);
    EXPECT_TRUE(z7test::standinRecords().empty());
}

TEST_F(SystemToolTest, DeleteFirewallRuleRunsNetshWithTheQuotedName)
{
    deleteFirewallRule(Z7String(L"Z7Client.Service.Bonjour"), 30000);
    auto runs = z7test::standinRecordsOf(L"netsh.exe");
    ASSERT_EQ(1u, runs.size());
    expectToolRun(runs[0], L"netsh.exe", L"advfirewall firewall delete rule name=\"Z7Client.Service.Bonjour\"");
}

// removeEveryone runs first, so its record comes first in the log. Both runs must also have been
// started with the folder itself as their working folder.
TEST_F(SystemToolTest, FolderPermissionsRunIcaclsInTheFolderWithSids)
{
    ASSERT_TRUE(removeEveryone(folder_));
    ASSERT_TRUE(grantAuthenticatedUsers(folder_));
    auto runs = z7test::standinRecordsOf(L"icacls.exe");
    ASSERT_EQ(2u, runs.size());
    expectToolRun(runs[0], L"icacls.exe", L"\"" + folder_ + L"\" /T /Q /remove *S-1-1-0");
    expectToolRun(runs[1], L"icacls.exe", L"\"" + folder_ + L"\" /T /Q /grant *S-1-5-11:(OI)(CI)F");
    EXPECT_EQ(lower(folder_), lower(runs[0].folder));
    EXPECT_EQ(lower(folder_), lower(runs[1].folder));
}

// The tool's verdict counts, not only its start: an icacls that fails makes the step fail, and
// a grant that outlasts its wait is handed back to be waited for instead of being given up.
TEST_F(SystemToolTest, FolderPermissionsReportTheToolsVerdictAndHandBackALongGrant)
{
    SetEnvironmentVariableW(L"Z7_STANDIN_TOOL_EXIT", L"5");
    EXPECT_FALSE(removeEveryone(folder_));
    EXPECT_FALSE(grantAuthenticatedUsers(folder_));
    SetEnvironmentVariableW(L"Z7_STANDIN_TOOL_EXIT", nullptr);
    EXPECT_EQ(2u, z7test::standinRecordsOf(L"icacls.exe").size());

    const DWORD savedWait = permissionToolWaitMs();
    permissionToolWaitMs() = 100;
    SetEnvironmentVariableW(L"Z7_STANDIN_TOOL_WAIT", L"1500");
    z7test::clearStandinLog();
    // Without a taker, a grant past its wait is no success.
    EXPECT_FALSE(grantAuthenticatedUsers(folder_));
    // When a handle pointer is passed, the still-running tool is handed back rather than given up.
    // The call succeeds, and finishPermissionTool then waits on that process with its own 10 s
    // limit.
    HANDLE running = nullptr;
    EXPECT_TRUE(grantAuthenticatedUsers(folder_, &running));
    ASSERT_NE(nullptr, running);
    const size_t recordsWhileRunning = z7test::standinRecordsOf(L"icacls.exe").size();
    EXPECT_TRUE(finishPermissionTool(running, 10000));
    SetEnvironmentVariableW(L"Z7_STANDIN_TOOL_WAIT", nullptr);
    permissionToolWaitMs() = savedWait;
    // The stand-in records when it ends: the taken run had not, and has once waited for.
    EXPECT_LE(recordsWhileRunning, 1u);
    // The run given up on ends by itself, and records as it ends.
    const DWORD start = GetTickCount();
    // Polls every 20 ms, for up to 30 s, until the given-up first run ends and records. The DWORD
    // subtraction stays correct even if the tick counter wraps during the loop.
    while (z7test::standinRecordsOf(L"icacls.exe").size() < 2 && GetTickCount() - start < 30000)
        Sleep(20);
    EXPECT_EQ(2u, z7test::standinRecordsOf(L"icacls.exe").size());
}

// net must run before sc. Both command lines start with the tool's full system path in quotes, and
// here they are compared whole rather than by their tail.
TEST_F(SystemToolTest, StopAndDisableServiceRunsNetThenSc)
{
    stopAndDisableService(L"fdphost");
    auto net = z7test::standinRecordsOf(L"net.exe");
    auto sc = z7test::standinRecordsOf(L"sc.exe");
    ASSERT_EQ(1u, net.size());
    ASSERT_EQ(1u, sc.size());
    EXPECT_EQ(L"\"" + z7test::systemFolder() + L"\\net.exe\" stop \"fdphost\" /y", net[0].commandLine);
    EXPECT_EQ(L"\"" + z7test::systemFolder() + L"\\sc.exe\" config \"fdphost\" start= disabled", sc[0].commandLine);
}

// net.exe is moved aside so that it cannot start, and sc must then not run either, so the log
// stays empty. net.exe is moved back right after the call, before the check, which restores the
// system folder whatever the check finds.
TEST_F(SystemToolTest, StopAndDisableServiceDoesNotRunScWhenNetCannotStart)
{
    const std::wstring net = z7test::systemFolder() + L"\\net.exe";
    const std::wstring aside = net + L".aside";
    ASSERT_TRUE(MoveFileW(net.c_str(), aside.c_str()));
    stopAndDisableService(L"fdrespub");
    MoveFileW(aside.c_str(), net.c_str());
    EXPECT_TRUE(z7test::standinRecords().empty());
}

// --- The access list of the service files --------------------------------------------------

namespace {

// One access-allowed entry as it was written: the trustee SID in text form, the access mask and
// the inheritance flags.
struct RecordedAce {
    std::wstring sid;
    DWORD mask;
    BYTE flags;
};
// Holds what one call to the file-security seam received: the target path, which parts of the
// descriptor were set, whether the DACL was marked protected against inheritance, and its allowed
// entries in order.
struct RecordedWrite {
    std::wstring path;
    SECURITY_INFORMATION info = 0;
    bool protectedDacl = false;
    std::vector<RecordedAce> aces;
};
// recordFileSecurity fills this list, and ServiceAccessRuleTest::SetUp clears it, so each test
// sees only its own writes.
std::vector<RecordedWrite> g_writes;

// Takes the place of the setFileSecurity function. It decodes the descriptor into a RecordedWrite
// and returns TRUE without touching the file. Entries of any type other than access-allowed are
// skipped.
BOOL WINAPI recordFileSecurity(LPCWSTR path, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR descriptor)
{
    RecordedWrite write;
    write.path = path;
    write.info = info;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    write.protectedDacl = (control & SE_DACL_PROTECTED) != 0;
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted);
    // The acl test in the loop condition covers a DACL that is absent or null, which leaves aces
    // empty.
    for (DWORD i = 0; acl && i < acl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (!GetAce(acl, i, reinterpret_cast<void**>(&ace)) || ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        LPWSTR text = nullptr;
        // SidStart is where the SID begins inside the entry. If the conversion fails, an empty SID
        // is recorded, and the following LocalFree receives a null pointer.
        ConvertSidToStringSidW(reinterpret_cast<PSID>(&ace->SidStart), &text);
        write.aces.push_back({text ? text : L"", ace->Mask, ace->Header.AceFlags});
        LocalFree(text);
    }
    g_writes.push_back(write);
    return TRUE;
}

// Replaces only setFileSecurity in the shared fileSecurityApi table with the recorder, and
// restores the whole saved table in TearDown so that later tests use the real functions again.
class ServiceAccessRuleTest : public SystemToolTest {
protected:
    void SetUp() override
    {
        SystemToolTest::SetUp();
        saved_ = fileSecurityApi();
        fileSecurityApi().setFileSecurity = &recordFileSecurity;
        g_writes.clear();
    }
    void TearDown() override
    {
        fileSecurityApi() = saved_;
        SystemToolTest::TearDown();
    }
    FileSecurityApi saved_;
};

} // namespace

// On a folder, SYSTEM (S-1-5-18) and Administrators (S-1-5-32-544) get full access that is
// inherited by both files and subfolders. Authenticated Users and Users get read and execute,
// inherited by subfolders only. The order of the four entries is checked as well.
TEST_F(ServiceAccessRuleTest, FolderGetsTheInheritableProtectedList)
{
    ASSERT_TRUE(setServiceAccessRule(folder_));
    ASSERT_EQ(1u, g_writes.size());
    const RecordedWrite& w = g_writes[0];
    EXPECT_EQ(folder_, w.path);
    EXPECT_EQ(static_cast<SECURITY_INFORMATION>(DACL_SECURITY_INFORMATION), w.info);
    EXPECT_TRUE(w.protectedDacl);
    const BYTE both = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    const RecordedAce expected[] = {
        {L"S-1-5-18", GENERIC_ALL, both},
        {L"S-1-5-32-544", GENERIC_ALL, both},
        {L"S-1-5-11", GENERIC_READ | GENERIC_EXECUTE, CONTAINER_INHERIT_ACE},
        {L"S-1-5-32-545", GENERIC_READ | GENERIC_EXECUTE, CONTAINER_INHERIT_ACE},
    };
    ASSERT_EQ(4u, w.aces.size());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].sid, w.aces[i].sid) << i;
        EXPECT_EQ(expected[i].mask, w.aces[i].mask) << i;
        EXPECT_EQ(expected[i].flags, w.aces[i].flags) << i;
    }
}

// On a file no entry carries inheritance flags, and the two user groups get read access only,
// without execute.
TEST_F(ServiceAccessRuleTest, FileGetsTheListWithoutInheritance)
{
    ASSERT_TRUE(setServiceAccessRule(program_));
    ASSERT_EQ(1u, g_writes.size());
    const RecordedWrite& w = g_writes[0];
    EXPECT_TRUE(w.protectedDacl);
    const RecordedAce expected[] = {
        {L"S-1-5-18", GENERIC_ALL, 0},
        {L"S-1-5-32-544", GENERIC_ALL, 0},
        {L"S-1-5-11", GENERIC_READ, 0},
        {L"S-1-5-32-545", GENERIC_READ, 0},
    };
    ASSERT_EQ(4u, w.aces.size());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].sid, w.aces[i].sid) << i;
        EXPECT_EQ(expected[i].mask, w.aces[i].mask) << i;
        EXPECT_EQ(expected[i].flags, w.aces[i].flags) << i;
    }
}

// A missing path is refused before any descriptor reaches the seam.
TEST_F(ServiceAccessRuleTest, MissingPathWritesNothing)
{
    EXPECT_FALSE(setServiceAccessRule(folder_ + L"\\missing"));
    EXPECT_TRUE(g_writes.empty());
}

// The folders from which the elevated programs start programs: users read and run, only SYSTEM and
// Administrators change; on the folder the entries reach its files, on a file they stay there.
TEST_F(ServiceAccessRuleTest, RunOnlyListLetsUsersReadAndRunButNotChange)
{
    ASSERT_TRUE(setRunOnlyAccessRule(folder_));
    ASSERT_TRUE(setRunOnlyAccessRule(program_));
    // The missing path fails without a write, which is why exactly two writes are expected.
    EXPECT_FALSE(setRunOnlyAccessRule(folder_ + L"\\missing"));
    ASSERT_EQ(2u, g_writes.size());
    for (size_t w = 0; w < 2; ++w) {
        SCOPED_TRACE(w == 0 ? "folder" : "file");
        EXPECT_TRUE(g_writes[w].protectedDacl);
        // Inheritance reaches both files and subfolders on the folder and nothing on the file.
        // Unlike the service rule, the user groups keep execute on both.
        const BYTE inherit = w == 0 ? OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE : 0;
        const RecordedAce expected[] = {
            {L"S-1-5-18", GENERIC_ALL, inherit},
            {L"S-1-5-32-544", GENERIC_ALL, inherit},
            {L"S-1-5-11", GENERIC_READ | GENERIC_EXECUTE, inherit},
            {L"S-1-5-32-545", GENERIC_READ | GENERIC_EXECUTE, inherit},
        };
        ASSERT_EQ(4u, g_writes[w].aces.size());
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(expected[i].sid, g_writes[w].aces[i].sid) << i;
            EXPECT_EQ(expected[i].mask, g_writes[w].aces[i].mask) << i;
            EXPECT_EQ(expected[i].flags, g_writes[w].aces[i].flags) << i;
        }
    }
}

// Before an elevated start: the folder and the program are no links and belong to the
// administration or to this program's own account. Wine reports a file of another host user with
// a foreign owner, which stands in for a folder an ordinary user made.
TEST_F(SystemToolTest, ElevatedStartsOnlyFromFoldersTheAdministrationOwns)
{
    // outside is a folder this user created. linked is a host symlink to it. foreign is owned by
    // nobody on the host. "foreign program" is owned here but holds a run.exe owned by nobody.
    const std::wstring outside = z7test::freshFolder(L"z7 fit outside");
    const std::wstring link = folder_ + L"\\linked";
    const std::wstring foreign = folder_ + L"\\foreign";
    const std::wstring foreignProgram = folder_ + L"\\foreign program";
    ASSERT_TRUE(standin_testbed::hostSymlink(outside, link));
    CreateDirectoryW(foreign.c_str(), nullptr);
    CreateDirectoryW(foreignProgram.c_str(), nullptr);
    for (const std::wstring& folder : {outside, foreign, foreignProgram}) {
        HANDLE file = CreateFileW((folder + L"\\run.exe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(file);
    }
    ASSERT_TRUE(standin_testbed::hostChownToNobody(foreign));
    ASSERT_TRUE(standin_testbed::hostChownToNobody(foreignProgram + L"\\run.exe"));
    // An empty program name checks only the folder. A link fails even though its target passes, a
    // missing program fails, and a foreign-owned program fails inside a folder that passes on its
    // own.
    struct Case {
        std::wstring folder;
        const wchar_t* program;
        bool fit;
    } cases[] = {
        {outside, L"run.exe", true},
        {outside, L"", true},
        {outside, L"missing.exe", false},
        {link, L"run.exe", false},
        {link, L"", false},
        {foreign, L"run.exe", false},
        {foreignProgram, L"", true},
        {foreignProgram, L"run.exe", false},
        {folder_ + L"\\missing", L"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.fit, isFitForElevatedStart(c.folder, c.program))
            << std::string(c.folder.begin(), c.folder.end()) << " " << std::string(c.program, c.program + wcslen(c.program));
    }
    // The link is removed through the host helper. folder_ itself is removed in TearDown.
    standin_testbed::hostRemoveLink(link);
    z7test::removeTree(outside);
}

// This fixture installs no recorder, so setServiceAccessRule really writes both lists.
TEST_F(SystemToolTest, ServiceAccessRuleIsWrittenForReal)
{
    EXPECT_TRUE(setServiceAccessRule(program_));
    EXPECT_TRUE(setServiceAccessRule(folder_));
}

// --- A real service -------------------------------------------------------------------------

namespace {

// Polls serviceState every 20 ms until ms is used up, then checks once more so that a state
// reached during the last sleep still counts. The elapsed time is counted as the sum of the
// sleeps, not read from the clock.
bool waitForState(const wchar_t* name, DWORD state, DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 20) {
        if (serviceState(name) == state)
            return true;
        Sleep(20);
    }
    return serviceState(name) == state;
}

// Installs and starts a stand-in service through its own "install" and "start" commands.
void installAndStart(const wchar_t* name, const wchar_t* lingerMs)
{
    const std::wstring program = z7test::standinPath(L"standin_service.exe");
    std::wstring install = L"\"" + program + L"\" install " + name + L" " + lingerMs;
    std::wstring start = L"\"" + program + L"\" start " + name;
    // Starts at 99 so that a run which never sets the code cannot pass as exit code 0. The return
    // value of runProcess only covers starting and waiting.
    DWORD code = 99;
    ASSERT_EQ(0u, runProcess(install.c_str(), nullptr, SW_HIDE, kWaitForExit, INFINITE, &code));
    ASSERT_EQ(0u, code) << "install";
    ASSERT_EQ(0u, runProcess(start.c_str(), nullptr, SW_HIDE, kWaitForExit, INFINITE, &code));
    ASSERT_EQ(0u, code) << "start";
    // The start command may return before the service is running, so its state is polled for up to
    // 10 s.
    ASSERT_TRUE(waitForState(name, SERVICE_RUNNING, 10000));
}

const wchar_t kService[] = L"Z7Test.StandinService";
const wchar_t kLingerService[] = L"Z7Test.LingeringService";

class ServiceTest : public ::testing::Test {
protected:
    // Each service that still exists is stopped, waited for until it is stopped, and then deleted.
    // This means a test that fails halfway does not leave a service registered for the next test.
    void TearDown() override
    {
        for (const wchar_t* name : {kService, kLingerService}) {
            if (serviceExists(name)) {
                stopService(name, 10000);
                waitForState(name, SERVICE_STOPPED, 10000);
                deleteService(name);
            }
        }
    }
};

} // namespace

// For an unknown service: it does not exist, its state reads as 0, stopping fails, and deleting
// still reports success.
TEST_F(ServiceTest, MissingServiceReads)
{
    EXPECT_FALSE(serviceExists(L"Z7Test.NoSuchService"));
    EXPECT_EQ(0u, serviceState(L"Z7Test.NoSuchService"));
    EXPECT_FALSE(stopService(L"Z7Test.NoSuchService", 0));
    EXPECT_TRUE(deleteService(L"Z7Test.NoSuchService"));
}

TEST_F(ServiceTest, RealServiceIsFoundStoppedAndDeleted)
{
    installAndStart(kService, L"0");
    EXPECT_TRUE(serviceExists(kService));
    EXPECT_EQ(static_cast<DWORD>(SERVICE_RUNNING), serviceState(kService));

    // With a 10 s limit, stopService waits until the service has stopped, so the state read right
    // after it is already SERVICE_STOPPED.
    EXPECT_TRUE(stopService(kService, 10000));
    EXPECT_EQ(static_cast<DWORD>(SERVICE_STOPPED), serviceState(kService));
    // Already stopped: true without sending a control.
    EXPECT_TRUE(stopService(kService, 10000));

    // The service may still be listed briefly after deletion, so its absence is polled for up to
    // 100 × 20 ms.
    EXPECT_TRUE(deleteService(kService));
    for (int i = 0; i < 100 && serviceExists(kService); ++i)
        Sleep(20);
    EXPECT_FALSE(serviceExists(kService));
}

TEST_F(ServiceTest, StopWithoutWaitReturnsAtOnceAndStopWithTimeoutGivesUp)
{
    // A wait of 0 sends the stop and returns in under 1 s, even though this service takes 1.5 s to
    // stop.
    installAndStart(kLingerService, L"1500");
    ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(stopService(kLingerService, 0));
    EXPECT_LT(GetTickCount64() - start, 1000u);
    EXPECT_TRUE(waitForState(kLingerService, SERVICE_STOPPED, 10000));

    // Started again, it stays stop-pending for 1.5 s: a 300 ms wait gives up.
    std::wstring restart = L"\"" + z7test::standinPath(L"standin_service.exe") + L"\" start " + kLingerService;
    ASSERT_EQ(0u, runProcess(restart.c_str(), nullptr, SW_HIDE, kWaitForExit, INFINITE, nullptr));
    ASSERT_TRUE(waitForState(kLingerService, SERVICE_RUNNING, 10000));
    start = GetTickCount64();
    // Given 300 ms, the call returns false after at least that long and before the service's 1.5 s
    // linger ends. The service is left stop-pending.
    EXPECT_FALSE(stopService(kLingerService, 300));
    ULONGLONG elapsed = GetTickCount64() - start;
    EXPECT_GE(elapsed, 300u);
    EXPECT_LT(elapsed, 1500u);
    EXPECT_EQ(static_cast<DWORD>(SERVICE_STOP_PENDING), serviceState(kLingerService));
}

// With real owners (ownersFromUnix false), only SYSTEM and Administrators pass, and a null owner
// fails. With owners mapped from Unix, the given account passes as well, while another account or
// Users still fails. So {account, false} is unfit and {account, true} is fit.
TEST(FolderOwnerRule, OnlyTheAdministrationOwnsWhereOwnersAreReal)
{
    BYTE system[SECURITY_MAX_SID_SIZE], admins[SECURITY_MAX_SID_SIZE], users[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(system);
    ASSERT_TRUE(CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &size));
    size = sizeof(admins);
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &size));
    size = sizeof(users);
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users, &size));
    PSID account = nullptr, other = nullptr;
    // ConvertStringSidToSidW allocates its result, which is why LocalFree is called at the end.
    // The two SIDs differ only in their last part, so only an exact match counts as the own
    // account.
    ASSERT_TRUE(ConvertStringSidToSidW(L"S-1-5-21-1-2-3-1001", &account));
    ASSERT_TRUE(ConvertStringSidToSidW(L"S-1-5-21-1-2-3-1002", &other));
    struct Case {
        PSID owner;
        bool ownersFromUnix;
        bool fit;
    } cases[] = {
        {system, false, true},   {admins, false, true},  {account, false, false}, {other, false, false},
        {users, false, false},   {nullptr, false, false}, {system, true, true},    {account, true, true},
        {other, true, false},    {users, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fit, Quelt::isAdministrationOwner(c.owner, account, c.ownersFromUnix))
            << "case " << (&c - cases);
    LocalFree(account);
    LocalFree(other);
}
