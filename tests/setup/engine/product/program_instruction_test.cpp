// The product's program lists, the client's stop argument, the program runner and stop-all,
// end to end with the stand-in client under the product's program names.
#include "setup/engine/processes.h"
#include "setup/engine/program_instruction.h"
#include "setup/product/product_registry.h"
#include "tests/setup/engine/product/registry_fixture.h"
#include "tests/setup/engine/system_operations/testbed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quelt;
using z7test::ProductKeys;

namespace {

// Copies a ProgramMap into pairs in iteration order, so comparing with a vector checks both the
// entries and their order.
std::vector<std::pair<std::wstring, std::wstring>> entries(const ProgramMap& map)
{
    std::vector<std::pair<std::wstring, std::wstring>> out;
    for (const auto& entry : map)
        out.emplace_back(entry.first.str(), entry.second.str());
    return out;
}

// Every process of the session counts as one active logon session: Wine reports none.
DWORD oneActiveSession(std::vector<SessionEntry>& sessions)
{
    DWORD session = 0;
    // Reports the session of this test process as the one active session, so a per-session run has
    // a target.
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    sessions = {{session, 0 /* WTSActive */}};
    return 0;
}

// Counts calls through the replaced wait seam; the tests compare it with the expected number of
// polls.
int g_sleeps = 0;
// Real delay per poll: 0 makes polls instant, and a test raises it when a program needs time to
// exit.
DWORD g_sleepMs = 0;
void countingSleep(DWORD)
{
    ++g_sleeps;
    Sleep(g_sleepMs);
}

// A started program of the test, ended when the test ends.
struct Started {
    // Owned process handle; the destructor forces an end with code 1, which is how tests tell a
    // forced end from a program's own exit with 0.
    HANDLE process = nullptr;
    ~Started()
    {
        if (process) {
            TerminateProcess(process, 1);
            CloseHandle(process);
        }
    }
    // Waits up to waitMs; a process still running then reports STILL_ACTIVE rather than an exit
    // code.
    DWORD exitCodeAfter(DWORD waitMs) const
    {
        WaitForSingleObject(process, waitMs);
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        return code;
    }
};

// What the stand-ins that must outlast many polls are started with.
const wchar_t kLingerArguments[] = L"--linger 900000";

// Starts a program with its path quoted and optional arguments appended; on failure started is
// left untouched, and on success only the process handle is kept.
bool startProgram(const std::wstring& path, Started& started, const wchar_t* arguments = nullptr)
{
    // Quoted because the test folders contain spaces, as in "vyx stop".
    std::wstring commandLine = L"\"" + path + L"\"";
    if (arguments)
        commandLine += std::wstring(L" ") + arguments;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line buffer, so it gets a mutable string.
    if (!CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    started.process = pi.hProcess;
    return true;
}

// Every program name the tests may start or place; SetUp and TearDown end any such process so none
// survives into another test.
const wchar_t* const kProductExes[] = {L"Z7Client.exe", L"Z7ConfTool.exe", L"AdministrationService.exe",
                                       L"MonitoringService.exe", L"StreamingService.exe", L"Vyx.exe"};

class ProductPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProductKeys::removeAll();
        for (const wchar_t* exe : kProductExes)
            z7test::endProcesses(exe);
        // The root lies under a folder whose name has a space, which the quoting test depends on.
        root_ = z7test::freshFolder(L"vyx stop\\Vyx Root");
        CreateDirectoryW((root_ + L"\\Client").c_str(), nullptr);
        CreateDirectoryW((root_ + L"\\Server").c_str(), nullptr);
        // The session API and wait seam are globals; they are saved here and restored in TearDown
        // so the replacements do not outlive the test.
        savedSessions_ = sessionApi();
        sessionApi().enumerateSessions = &oneActiveSession;
        savedSeam_ = processWaitSeam();
        processWaitSeam().sleep = &countingSleep;
        g_sleeps = 0;
        g_sleepMs = 0;
        z7test::clearStandinLog();
    }
    void TearDown() override
    {
        sessionApi() = savedSessions_;
        processWaitSeam() = savedSeam_;
        for (const wchar_t* exe : kProductExes)
            z7test::endProcesses(exe);
        // The copy two levels up sits outside the "vyx stop" tree, so removing that tree alone
        // would leave it behind.
        DeleteFileW((root_ + L"\\..\\..\\vyx.exe").c_str());
        z7test::removeTree(z7test::freshFolder(L"vyx stop"));
        ProductKeys::removeAll();
    }

    std::wstring clientFolder() const { return root_ + L"\\Client"; }
    // The client's commands of this session run with the shell's token (a stand-in shell here).
    z7test::ShellTokenStandin shell_;
    std::wstring client() const { return clientFolder() + L"\\Z7Client.exe"; }
    // Z7Client.exe runs minus the plain start and the start with kLingerArguments, leaving only
    // runs that carry a stop argument.
    std::vector<z7test::StandinRecord> stopCommands() const
    {
        std::vector<z7test::StandinRecord> commands;
        for (const z7test::StandinRecord& r : z7test::standinRecordsOf(L"Z7Client.exe")) {
            const std::wstring started = L"\"" + r.program + L"\"";
            if (r.commandLine != started && r.commandLine != started + L" " + kLingerArguments)
                commands.push_back(r);
        }
        return commands;
    }

    std::wstring root_;
    SessionApi savedSessions_{};
    ProcessWaitSeam savedSeam_{};
};

} // namespace

TEST(ProgramLists, ClientProgramsByOem)
{
    const std::vector<std::pair<std::wstring, std::wstring>> base = {
        {L"Z7Client", L"Z7Client"},
        {L"Z7ConfTool", L"Z7Client.ConfigurationTool"},
        {L"Z7ProblemReporter", L"Z7Client.ProblemReporter"},
        {L"Z7RemoteSetup", L"Z7Client.RemoteSetup"},
        {L"service\\Z7HDPservice", L"Z7Client.Service.HDPlayer"},
        {L"service\\mDNSResponder", L"Z7Client.Service.Bonjour"},
    };
    // OEM 0 gets the six base client programs.
    ProgramMap map;
    ProgramInstructionVyx(0).clientPrograms(map);
    EXPECT_EQ(base, entries(map));

    // Ordered by UTF-16 code units: capitals before small letters.
    const std::vector<std::pair<std::wstring, std::wstring>> oem52 = {
        {L"Z7Client", L"Z7Client"},
        {L"Z7ConfTool", L"Z7Client.ConfigurationTool"},
        {L"Z7PlayService", L"Z7Client.Service.Play"},
        {L"Z7ProblemReporter", L"Z7Client.ProblemReporter"},
        {L"Z7RemoteSetup", L"Z7Client.RemoteSetup"},
        {L"Z7Wandlet", L"Z7Client.Wandlet.Vyx"},
        {L"extern\\Kolvane\\Kolvane_beClient", L"Z7Client.ReID.beClient"},
        {L"extern\\Kolvane\\reid_becSub", L"Z7Client.ReID.beClientSub"},
        {L"service\\Z7HDPservice", L"Z7Client.Service.HDPlayer"},
        {L"service\\mDNSResponder", L"Z7Client.Service.Bonjour"},
    };
    map.clear();
    // OEM 52 adds four programs to the base six.
    ProgramInstructionVyx(52).clientPrograms(map);
    EXPECT_EQ(oem52, entries(map));

    struct Case {
        int32_t oem;
        size_t count;
    };
    // Six OEMs add three programs (9); 52 adds four (10); 0, 43 and 1021 keep the base six.
    for (const Case& c : {Case{41, 9}, Case{42, 9}, Case{47, 9}, Case{54, 9}, Case{1012, 9}, Case{1022, 9},
                          Case{52, 10}, Case{0, 6}, Case{43, 6}, Case{1021, 6}}) {
        ProgramMap m;
        ProgramInstructionVyx(c.oem).clientPrograms(m);
        EXPECT_EQ(c.count, m.size()) << c.oem;
    }
}

// Filling overwrites keys it knows and leaves unknown ones: six programs plus "Other" gives 7, and
// the stale value is replaced.
TEST(ProgramLists, FillingSetsPresentKeysAndKeepsOthers)
{
    ProgramMap map;
    map[Z7String(L"Z7Client")] = Z7String(L"stale");
    map[Z7String(L"Other")] = Z7String(L"kept");
    ProgramInstructionVyx(0).clientPrograms(map);
    EXPECT_EQ(7u, map.size());
    EXPECT_EQ(L"Z7Client", map[Z7String(L"Z7Client")].str());
    EXPECT_EQ(L"kept", map[Z7String(L"Other")].str());
}

TEST(ProgramLists, ServerProgramsFoldersAndConstants)
{
    ProgramInstructionVyx vyx(52);
    ProgramMap map;
    vyx.serverPrograms(map);
    const std::vector<std::pair<std::wstring, std::wstring>> server = {
        {L"AdministrationService", L"Z7Client.Service.Administration"},
        {L"MonitoringService", L"Z7Client.Service.Monitoring"},
        {L"StreamingService", L"Z7Client.Service.Streaming"},
    };
    EXPECT_EQ(server, entries(map));
    // 4096 is the same program types number the registry tests store in ProgramTypes.
    EXPECT_EQ(4096, vyx.programTypes());
    EXPECT_EQ(7, vyx.productType());
    // Until setInstallRoot() is called, the root and both folders are empty.
    EXPECT_TRUE(vyx.installRoot().isEmpty());
    EXPECT_TRUE(vyx.clientFolder().isEmpty());
    EXPECT_TRUE(vyx.serverFolder().isEmpty());
    vyx.setInstallRoot(Z7String(L"C:\\Program Files\\VYX Client"));
    // The folders are the install root with "\Client" or "\Server" appended.
    EXPECT_EQ(L"C:\\Program Files\\VYX Client\\Client", vyx.clientFolder().str());
    EXPECT_EQ(L"C:\\Program Files\\VYX Client\\Server", vyx.serverFolder().str());
    EXPECT_EQ(L".exe", exeSuffix().str());
    EXPECT_EQ(L"\\", pathSeparator().str());

    // The shared global is saved and restored afterwards so other tests see it unchanged.
    std::shared_ptr<ProgramInstructionVyx> previous = sharedProgramInstruction;
    sharedProgramInstruction = std::make_shared<ProgramInstructionVyx>(52);
    std::weak_ptr<ProgramInstructionVyx> first = sharedProgramInstruction;
    sharedProgramInstruction = std::make_shared<ProgramInstructionVyx>(41);
    // Assigning a new object releases the old one when nothing else holds it; the weak pointer
    // proves it was destroyed.
    EXPECT_TRUE(first.expired());
    sharedProgramInstruction = previous;
}

// The table matches comparing the code as text with "61001": "7" sorts after it and gets
// --stop-all, while "6100" sorts before it and gets /stop.
TEST(ProgramLists, ClientStopArgumentByInstalledVersionCode)
{
    struct Case {
        const wchar_t* code;
        const wchar_t* argument;
    };
    const Case cases[] = {
        {L"70210", L"--stop-all"}, {L"60002", L"/stop"},      {L"", L"/stop"},     {L"61001", L"--stop-all"},
        {L"61000", L"/stop"},      {L"6100", L"/stop"},       {L"610019", L"--stop-all"},
        {L"7", L"--stop-all"},     {L"61001BETA", L"--stop-all"}, {L"5101BETA", L"/stop"},
        {L"61002", L"--stop-all"}, {L"60999", L"/stop"},      {L"5", L"/stop"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.argument, clientStopArgument(c.code)) << std::string(c.code, c.code + wcslen(c.code));
}

TEST_F(ProductPrograms, RunInFolderRunsNothingForAMissingProgram)
{
    // The folder has no Z7Client.exe yet, and the call still reports success while running
    // nothing.
    EXPECT_TRUE(runProgramInFolder(Z7String(clientFolder()), Z7String(L"Z7Client.exe"), Z7String(L"/stop"), false, true,
                                   false));
    EXPECT_TRUE(z7test::standinRecords().empty());
}

TEST_F(ProductPrograms, RunInFolderQuotesThePathSoAPlantedProgramNeverRuns)
{
    // "...\vyx stop\Vyx Root\Client\Z7Client.exe" unquoted would first try "...\vyx.exe".
    ASSERT_TRUE(z7test::copyStandin(L"standin_client.exe", client()));
    // Copies placed where an unquoted command line split at a space could resolve, so any run of
    // them would show up in the records.
    ASSERT_TRUE(z7test::copyStandin(L"standin_client.exe", root_ + L"\\..\\..\\vyx.exe"));
    ASSERT_TRUE(z7test::copyStandin(L"standin_client.exe", root_ + L"\\..\\Vyx.exe"));
    EXPECT_TRUE(runProgramInFolder(Z7String(clientFolder()), Z7String(L"Z7Client.exe"), Z7String(L"/stop"), false, true,
                                   false));
    const std::vector<z7test::StandinRecord> records = z7test::standinRecords();
    ASSERT_EQ(1u, records.size());
    // Both the path and the argument are quoted on the command line.
    EXPECT_EQ(L"\"" + client() + L"\" \"/stop\"", records[0].commandLine);
    // The program runs with the client folder as its working folder, compared without regard to
    // case.
    EXPECT_EQ(0, _wcsicmp(clientFolder().c_str(), records[0].folder.c_str()));
    EXPECT_TRUE(z7test::standinRecordsOf(L"vyx.exe").empty());
}

TEST_F(ProductPrograms, RunInFolderAsSessionUsersRunsOncePerActiveSession)
{
    ASSERT_TRUE(z7test::copyStandin(L"standin_client.exe", client()));
    // With the last flag true, the program runs once for each active session reported by the
    // session API.
    EXPECT_TRUE(runProgramInFolder(Z7String(clientFolder()), Z7String(L"Z7Client.exe"), Z7String(L"--stop-all"), false,
                                   true, true));
    ASSERT_EQ(1u, z7test::standinRecords().size());
    EXPECT_EQ(L"\"" + client() + L"\" \"--stop-all\"", z7test::standinRecords()[0].commandLine);
    // It ran in the client folder with the shell's token.
    ASSERT_EQ(1u, z7test::ShellTokenStandin::starts().size());
    // The run uses the shell's primary token rather than this process's own.
    EXPECT_TRUE(z7test::ShellTokenStandin::starts()[0].primaryToken);
    EXPECT_EQ(0, _wcsicmp(clientFolder().c_str(), z7test::standinRecords()[0].folder.c_str()));

    // Without any active session (what Wine reports) nothing runs, and that is no failure.
    z7test::clearStandinLog();
    // With the real session API restored, no active session is expected here, so nothing runs and
    // the call still returns true.
    sessionApi() = savedSessions_;
    EXPECT_TRUE(runProgramInFolder(Z7String(clientFolder()), Z7String(L"Z7Client.exe"), Z7String(L"--stop-all"), false,
                                   true, true));
    EXPECT_TRUE(z7test::standinRecords().empty());
}

TEST_F(ProductPrograms, RunInFolderRefusesWhatDoesNotFitOrCouldSplit)
{
    // A folder deep enough that the quoted path and "/stop" make exactly the 259 characters of
    // the line: one character more is refused, not cut.
    const size_t pathLength = 259 - (2 + 1 + wcslen(L"\"/stop\""));
    // The 'd' run is sized so that the root, a backslash, the run and the 13-character
    // "\Z7Client.exe" add up to 249.
    const std::wstring deep = root_ + L"\\" + std::wstring(pathLength - wcslen(L"\\Z7Client.exe") - root_.size() - 1, L'd');
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    ASSERT_TRUE(z7test::copyStandin(L"standin_client.exe", deep + L"\\Z7Client.exe"));
    ASSERT_EQ(pathLength, deep.size() + wcslen(L"\\Z7Client.exe"));

    EXPECT_FALSE(runProgramInFolder(Z7String(deep), Z7String(L"Z7Client.exe"), Z7String(L"/stopx"), false, true, false));
    // An argument with a quote could end the argument early and add arguments of its own.
    EXPECT_FALSE(runProgramInFolder(Z7String(deep), Z7String(L"Z7Client.exe"), Z7String(L"/stop\" \"--exit"), false,
                                    true, false));
    EXPECT_TRUE(z7test::standinRecords().empty());
    EXPECT_TRUE(runProgramInFolder(Z7String(deep), Z7String(L"Z7Client.exe"), Z7String(L"/stop"), false, true, false));
    ASSERT_EQ(1u, z7test::standinRecords().size());
    // The accepted line uses all 259 characters.
    EXPECT_EQ(259u, z7test::standinRecords()[0].commandLine.size());
}

TEST_F(ProductPrograms, StopAllStopsTheClientWithTheArgumentOfTheInstalledVersion)
{
    struct Case {
        const wchar_t* installedVersion;  // null: no installed product
        const wchar_t* argument;
    };
    // The argument follows the code in parentheses of the installed iTEVVersion; with no installed
    // product that code is empty and the client gets /stop.
    const Case cases[] = {{L"7.0.2 (70210)", L"--stop-all"}, {L"6.0.0 (60002)", L"/stop"}, {nullptr, L"/stop"}};
    ASSERT_TRUE(z7test::copyStandin(L"standin_client.exe", client()));
    // Polls take 10 ms each so the client has real time to exit between them.
    g_sleepMs = 10;
    for (const Case& c : cases) {
        ProductKeys::removeAll();
        if (c.installedVersion)
            ProductKeys::writeString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", L"iTEVVersion", c.installedVersion);
        z7test::clearStandinLog();
        g_sleeps = 0;
        Started running;
        ASSERT_TRUE(startProgram(client(), running));
        // The client is started first and must be listening before stopAll() so that the stop
        // command has a running client to reach.
        ASSERT_TRUE(z7test::waitUntilClientListens());

        ProgramInstructionVyx vyx(52);
        vyx.setInstallRoot(Z7String(root_));
        vyx.stopAll();

        // The running client ended by itself (a forced end leaves the code 1).
        EXPECT_EQ(0u, running.exitCodeAfter(5000)) << c.argument;
        const std::vector<z7test::StandinRecord> commands = stopCommands();
        ASSERT_EQ(1u, commands.size()) << c.argument;
        EXPECT_EQ(L"\"" + client() + L"\" \"" + c.argument + L"\"", commands[0].commandLine);
        // Fewer than 1200 polls shows the client ended before the client's poll limit was used up.
        EXPECT_LT(g_sleeps, 1200) << c.argument;
        EXPECT_FALSE(findProcessByName(L"Z7Client.exe", nullptr));
    }
}

TEST_F(ProductPrograms, StopAllEndsWhatKeepsRunningAfterItsPolls)
{
    // Programs of the product's names that ignore every request: the client for 1200 polls, the
    // configuration tool for 240 and a server service for 5, each then ended by force. The 1445
    // polls each take a process snapshot; on a loaded machine that outlasts the stand-in's usual
    // two minutes, after which it would end by itself, so these stay up to fifteen.
    wchar_t parent[MAX_PATH];
    // The programs run from the parent of the install root, so they match only by name and not by
    // folder.
    ASSERT_NE(0u, GetFullPathNameW((root_ + L"\\..").c_str(), MAX_PATH, parent, nullptr));
    const std::wstring elsewhere = parent;
    Started client, confTool, service;
    for (auto [name, started] : {std::pair<const wchar_t*, Started*>{L"Z7Client.exe", &client},
                                 {L"Z7ConfTool.exe", &confTool}, {L"MonitoringService.exe", &service}}) {
        ASSERT_TRUE(z7test::copyStandin(L"standin_client.exe", elsewhere + L"\\" + name));
        ASSERT_TRUE(startProgram(elsewhere + L"\\" + name, *started, kLingerArguments));
    }
    ProgramInstructionVyx vyx(52);
    vyx.setInstallRoot(Z7String(root_));
    vyx.stopAll();

    // Ended by force: the stand-in itself only ever ends with 0.
    EXPECT_EQ(1200 + 240 + 5, g_sleeps);
    EXPECT_EQ(1u, client.exitCodeAfter(5000));
    EXPECT_EQ(1u, confTool.exitCodeAfter(5000));
    EXPECT_EQ(1u, service.exitCodeAfter(5000));
    // No Z7Client.exe was copied into the client folder, so no stop command was run.
    EXPECT_TRUE(stopCommands().empty());
}

namespace {

// Filled in by stopListener from the product's registered message.
UINT g_stopMessage = 0;
WPARAM g_stopOem = 0;
LPARAM g_stopType = 0;
int g_stopCount = 0;

// Counts the registered stop message and records its wParam and lParam; all other messages go to
// DefWindowProcW.
LRESULT CALLBACK stopListener(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A zero g_stopMessage means nothing registered yet; without this check the listener would
    // count WM_NULL, which is 0.
    if (g_stopMessage && message == g_stopMessage) {
        ++g_stopCount;
        g_stopOem = wParam;
        g_stopType = lParam;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

TEST_F(ProductPrograms, StopAllWithoutInstallRootOnlyBroadcastsTheStopMessage)
{
    // A top-level window of this thread stands for a running program of the product.
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &stopListener;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VyxStopListener";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"listener", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    // The same name the uninstall descriptor registers, so both get the same message id.
    g_stopMessage = RegisterWindowMessageW(L"Quelt.VYX.Z7Client.Uninstall");
    g_stopCount = 0;
    ASSERT_TRUE(z7test::copyStandin(L"standin_client.exe", client()));

    ProgramInstructionVyx vyx(41);
    // No install root is set, so the client folder is empty and only the message can go out.
    vyx.stopAll();

    MSG msg;
    // Pumps this thread's messages for about a second, up to 100 rounds of 10 ms, until the
    // message arrives.
    for (int i = 0; i < 100 && g_stopCount == 0; ++i) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (g_stopCount == 0)
            Sleep(10);
    }
    DestroyWindow(window);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
    EXPECT_EQ(1, g_stopCount);
    // wParam carries the OEM given to ProgramInstructionVyx and lParam the product type, 7.
    EXPECT_EQ(41u, g_stopOem);
    EXPECT_EQ(7, g_stopType);
    // No poll ran and no program started, although a client was copied into the test's client
    // folder.
    EXPECT_EQ(0, g_sleeps);
    EXPECT_TRUE(z7test::standinRecords().empty());
}
