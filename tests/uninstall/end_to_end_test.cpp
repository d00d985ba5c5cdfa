// The real Uninstall program under Wine, against a product installed from the demo package:
// exit codes, the Windows Installer state, files, registry, services and the command lines the
// stand-in programs recorded; the interactive runs are driven through the real windows.
#include <gtest/gtest.h>

#include <msi.h>

#include <algorithm>
#include <functional>
#include <set>

#include "setup/product/edition.h"
#include "setup/engine/firewall.h"
#include "setup/engine/processes.h"
#include "setup/engine/services.h"
#include "tests/uninstall/testbed.h"
#include "uninstall/uninstall_dlg.h"
#include "uninstall/uninstall_resources.h"

using namespace Quelt;
using namespace uninstall_test;

namespace {

const wchar_t kRoot[] = L"C:\\z7 uninstall e2e";
const wchar_t kBonjourFolder[] = L"C:\\z7 uninstall e2e bonjour";
const wchar_t kDemoProductCode[] = L"{2F6B9C14-3D7A-4E58-9B02-6C1D8E4F7A35}";
const wchar_t kRefusingProductCode[] = L"{5B1D7E2A-94C3-4F08-A6E1-3D2C8B7F9A41}";
const wchar_t kHdPlayerService[] = L"Z7Client.Service.HDPlayer";
const wchar_t kBonjourService[] = L"Bonjour Service";

std::wstring demoPackage() { return buildFolder() + L"\\tests\\demo_package\\VyxClient.msi"; }
std::wstring refusingPackage() { return buildFolder() + L"\\tests\\uninstall\\RefuseRemoval.msi"; }

bool productInstalled(const wchar_t* code)
{
    return MsiQueryProductStateW(code) == INSTALLSTATE_DEFAULT;
}

UINT installPackage(const std::wstring& package, const std::wstring& properties)
{
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    return MsiInstallProductW(package.c_str(), properties.c_str());
}

void removeProduct(const wchar_t* code, const wchar_t* properties)
{
    if (MsiQueryProductStateW(code) == INSTALLSTATE_UNKNOWN)
        return;
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MsiConfigureProductExW(code, INSTALLLEVEL_DEFAULT, INSTALLSTATE_ABSENT, properties);
}

// The recording netsh in the system folder for the suite, Wine's own put back afterwards.
class SystemToolStandins {
public:
    SystemToolStandins()
        : placed_(standin_testbed::placeSystemToolStandin(L"netsh.exe", standinPath(L"netsh.exe"), kBackupSuffix))
    {
    }
    ~SystemToolStandins() { standin_testbed::restoreSystemTool(L"netsh.exe", kBackupSuffix); }
    bool placed() const { return placed_; }

private:
    static constexpr const wchar_t* kBackupSuffix = L".z7uninstall";
    bool placed_ = false;
};

struct WindowSearch {
    DWORD processId;
    int childId;
    HWND found;
};

BOOL CALLBACK findWindowOfProcess(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) &&
        (search->childId == 0 || GetDlgItem(window, search->childId))) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A process of Uninstall started by the test, with access to its top-level windows.
class UninstallRun {
public:
    explicit UninstallRun(const std::wstring& arguments)
    {
        std::wstring line = L"\"" + uninstallProgramPath() + L"\" " + arguments;
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        started_ = CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &process_) != FALSE;
        if (started_)
            CloseHandle(process_.hThread);
    }
    ~UninstallRun()
    {
        if (!started_)
            return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.hProcess, 99);
        CloseHandle(process_.hProcess);
    }
    bool started() const { return started_; }
    // The exit code, or -1 when the program did not end in time.
    int wait(DWORD timeoutMs)
    {
        if (!started_ || WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<int>(code);
    }
    bool running() { return started_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
    HWND findWindowWithChild(int childId)
    {
        WindowSearch search{process_.dwProcessId, childId, nullptr};
        EnumWindows(findWindowOfProcess, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    HWND waitForWindowWithChild(int childId, DWORD timeoutMs)
    {
        DWORD begin = GetTickCount();
        while (GetTickCount() - begin < timeoutMs && running()) {
            if (HWND window = findWindowWithChild(childId))
                return window;
            Sleep(20);
        }
        return nullptr;
    }

private:
    bool started_ = false;
    PROCESS_INFORMATION process_ = {};
};

// The paths below a folder, for failure messages.
std::string leftovers(const std::wstring& folder)
{
    std::string out;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return out;
    do {
        if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L".."))
            continue;
        std::wstring path = folder + L"\\" + data.cFileName;
        out += " " + Z7String(path.c_str()).toUtf8();
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            out += leftovers(path);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return out;
}

bool findProcessRunning(const wchar_t* exeName)
{
    return Quelt::findProcessByName(exeName, nullptr) != 0;
}

void click(HWND dialog, int buttonId)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, buttonId)));
}

// The product as the installation leaves it: the demo package in the root, the product's
// registry values, a running HD player service from the package and a Bonjour service, a logon
// shortcut to the client, and a configuration file.
class InstalledProduct : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tools_ = new SystemToolStandins; }
    static void TearDownTestSuite()
    {
        delete tools_;
        tools_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(tools_->placed());
        cleanUp();
        clearStandinLog();
    }
    void TearDown() override { cleanUp(); }

    void cleanUp()
    {
        // An uninstaller left waiting by an earlier run would hold the single-instance mutex.
        endProcesses(L"Uninstall.exe");
        removeProduct(kDemoProductCode, L"");
        removeProduct(kRefusingProductCode, L"Z7ALLOWREMOVAL=1");
        for (const wchar_t* service : {kHdPlayerService, kBonjourService}) {
            stopService(service, 5000);
            deleteService(service);
        }
        endProcesses(L"Z7HDPservice.exe");
        endProcesses(L"z7mdns.exe");
        endProcesses(L"Z7Client.exe");
        deleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO");
        deleteTree(HKEY_CURRENT_USER, L"SOFTWARE\\PARVO");
        removeTree(kRoot);
        removeTree(kBonjourFolder);
        DeleteFileW(startupShortcut().c_str());
    }

    static std::wstring startupShortcut()
    {
        wchar_t folder[MAX_PATH] = {};
        SHGetFolderPathW(nullptr, CSIDL_STARTUP, nullptr, 0, folder);
        return std::wstring(folder) + L"\\Z7 Client e2e.lnk";
    }

    void installDemo()
    {
        ASSERT_EQ(installPackage(demoPackage(), std::wstring(L"TARGETDIR=\"") + kRoot + L"\" REBOOT=ReallySuppress"),
                  static_cast<UINT>(ERROR_SUCCESS));
        ASSERT_TRUE(productInstalled(kDemoProductCode));
        writeProductValues();
        ASSERT_TRUE(writeFile(std::wstring(kRoot) + L"\\Client\\Z7Client.cfg", "[client]"));
        ASSERT_TRUE(createShortcut(startupShortcut(), std::wstring(kRoot) + L"\\Client\\Z7Client.exe"));
    }

    void writeProductValues()
    {
        ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", L"Path", kRoot));
        ASSERT_TRUE(setDword(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO\\PARVO_Launcher\\UI", L"OEM", 52));
        ASSERT_TRUE(setString(HKEY_CURRENT_USER, L"SOFTWARE\\PARVO\\PARVO_Launcher\\UI", L"Seen", L"1"));
    }

    void startServices()
    {
        std::wstring hdPlayer = std::wstring(kRoot) + L"\\Client\\service\\Z7HDPservice.exe";
        ASSERT_EQ(runAndWait(L"\"" + hdPlayer + L"\" install", 20000), 0);
        ASSERT_EQ(runAndWait(L"\"" + hdPlayer + L"\" start", 20000), 0);
        SHCreateDirectoryExW(nullptr, kBonjourFolder, nullptr);
        std::wstring bonjour = std::wstring(kBonjourFolder) + L"\\z7mdns.exe";
        ASSERT_TRUE(CopyFileW(standinPath(L"standin_service.exe").c_str(), bonjour.c_str(), FALSE));
        ASSERT_EQ(runAndWait(L"\"" + bonjour + L"\" install \"Bonjour Service\"", 20000), 0);
        ASSERT_EQ(runAndWait(L"\"" + bonjour + L"\" start \"Bonjour Service\"", 20000), 0);
        ASSERT_TRUE(serviceExists(kHdPlayerService));
        ASSERT_TRUE(serviceExists(kBonjourService));
    }

    // What a completed removal leaves: nothing of the product.
    void expectRemoved()
    {
        EXPECT_FALSE(productInstalled(kDemoProductCode));
        EXPECT_FALSE(fileExists(kRoot)) << "install root left behind:" << leftovers(kRoot);
        EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO"));
        EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, L"SOFTWARE\\PARVO"));
        EXPECT_FALSE(fileExists(startupShortcut()));
    }

    static SystemToolStandins* tools_;
};

SystemToolStandins* InstalledProduct::tools_ = nullptr;

} // namespace

TEST_F(InstalledProduct, QuietRemovalTakesEverythingAndTellsTheProductsPrograms)
{
    installDemo();
    startServices();

    UninstallRun run(L"/QUIET");
    ASSERT_TRUE(run.started());
    // Not one window of the run becomes visible.
    HWND shown = nullptr;
    DWORD begin = GetTickCount();
    while (run.running() && !shown && GetTickCount() - begin < 240000) {
        shown = run.findWindowWithChild(0);
        Sleep(5);
    }
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(run.wait(240000), 0);
    expectRemoved();
    EXPECT_FALSE(serviceExists(kHdPlayerService));
    EXPECT_FALSE(serviceExists(kBonjourService));

    // The client lies where every user may change it: its stop command runs only with the shell's
    // token, and Wine has no shell, so it is skipped rather than run with the uninstaller's rights
    // (the stop command itself, with the switch of its build, is shown by the stopper's own tests).
    EXPECT_TRUE(standinRecordsOf(L"Z7Client.exe").empty());

    std::vector<StandinRecord> cleaner = standinRecordsOf(L"Cleaner.exe");
    ASSERT_EQ(cleaner.size(), 1u);
    EXPECT_EQ(cleaner[0].commandLine, L"\"" + std::wstring(kRoot) + L"\\install\\Cleaner.exe\" 52 7 /quiet /safemode");

    // Every rule of the edition's programs, twice each; the HD player was there at the start so
    // its legacy rule stays, Bonjour's program was not so its legacy rule goes.
    std::vector<Z7String> rules = firewallRulesToDelete(52, true, false);
    std::vector<StandinRecord> netsh = standinRecordsOf(L"netsh.exe");
    ASSERT_EQ(netsh.size(), rules.size());
    for (size_t i = 0; i < rules.size(); ++i) {
        std::wstring parameters;
        ASSERT_TRUE(firewallDeleteRuleParameters(rules[i].str(), parameters));
        const std::wstring& line = netsh[i].commandLine;
        EXPECT_TRUE(line.size() >= parameters.size() && line.compare(line.size() - parameters.size(),
                                                                     parameters.size(), parameters) == 0)
            << rules[i].toUtf8();
    }
    EXPECT_EQ(rules.back().str(), L"Bonjour");

    // Nothing left behind blocks a new installation in the same place.
    ASSERT_EQ(installPackage(demoPackage(), std::wstring(L"TARGETDIR=\"") + kRoot + L"\" REBOOT=ReallySuppress"),
              static_cast<UINT>(ERROR_SUCCESS));
    EXPECT_TRUE(fileExists(std::wstring(kRoot) + L"\\Client\\Z7Client.exe"));
}

TEST_F(InstalledProduct, DecliningTheConfirmationChangesNothing)
{
    installDemo();
    UninstallRun run(L"");
    HWND question = run.waitForWindowWithChild(104, 20000); // the alert's second button
    ASSERT_NE(question, nullptr);
    EXPECT_NE(GetDlgItem(question, 103), nullptr);
    click(question, 104);
    EXPECT_EQ(run.wait(30000), 0);
    EXPECT_TRUE(productInstalled(kDemoProductCode));
    EXPECT_TRUE(fileExists(std::wstring(kRoot) + L"\\Client\\Z7Client.cfg"));
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO"));
    EXPECT_TRUE(standinRecordsOf(nullptr).empty());
}

TEST_F(InstalledProduct, AcceptingShowsProgressAndEndsWithTheCompletionDialog)
{
    installDemo();
    UninstallRun run(L"/safemode");
    HWND question = run.waitForWindowWithChild(104, 20000);
    ASSERT_NE(question, nullptr);
    click(question, 103);

    // Watch the windows of the run until the completion dialog appears.
    std::set<int> seen;
    HWND complete = nullptr;
    DWORD begin = GetTickCount();
    while (!complete && run.running() && GetTickCount() - begin < 240000) {
        if (run.findWindowWithChild(IDC_UNINSTALL_PREPARING))
            seen.insert(IDD_UNINSTALL_STOPPER);
        if (HWND progress = run.findWindowWithChild(IDC_UNINSTALL_PROGRESS)) {
            seen.insert(IDD_UNINSTALL_PROGRESS);
            // The removal cannot be cancelled: every button of the progress dialog is disabled.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(progress, IDCANCEL)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(progress, IDOK)));
        }
        complete = run.findWindowWithChild(IDC_UNINSTALL_DONE_MESSAGE);
        if (!complete)
            Sleep(10);
    }
    ASSERT_NE(complete, nullptr);
    EXPECT_TRUE(seen.count(IDD_UNINSTALL_PROGRESS));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(complete, IDOK)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(complete, IDCANCEL)));
    // By the time the completion dialog shows, the removal is done.
    EXPECT_FALSE(productInstalled(kDemoProductCode));
    click(complete, IDOK);
    EXPECT_EQ(run.wait(30000), 0);
    expectRemoved();
    std::vector<StandinRecord> cleaner = standinRecordsOf(L"Cleaner.exe");
    ASSERT_EQ(cleaner.size(), 1u);
    EXPECT_EQ(cleaner[0].commandLine, L"\"" + std::wstring(kRoot) + L"\\install\\Cleaner.exe\" 52 7 /safemode");
}

TEST_F(InstalledProduct, SingleInstanceRules)
{
    writeProductValues();
    ASSERT_TRUE(writeFile(std::wstring(kRoot) + L"\\Client\\Z7Client.cfg", "[client]"));

    struct Case {
        const wchar_t* heldMutex;
        const wchar_t* arguments;
        bool removes;
    } cases[] = {
        {L"Global\\Quelt.VYX.Uninstall", L"/quiet /setup", false},
        {L"Global\\Quelt.VYX.Setup", L"/quiet", false},
        {L"Global\\Quelt.VYX.Setup", L"/quiet /setup", true},
    };
    for (const Case& c : cases) {
        HANDLE mutex = CreateMutexW(nullptr, FALSE, c.heldMutex);
        ASSERT_NE(mutex, nullptr);
        UninstallRun run(c.arguments);
        EXPECT_EQ(run.wait(120000), 0);
        CloseHandle(mutex);
        EXPECT_EQ(keyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO"), !c.removes) << Z7String(c.arguments).toUtf8();
        EXPECT_EQ(fileExists(std::wstring(kRoot) + L"\\Client\\Z7Client.cfg"), !c.removes);
    }
}

TEST_F(InstalledProduct, RefusedPackageRemovalEndsWithExitCodeOne)
{
    writeProductValues();
    ASSERT_EQ(installPackage(refusingPackage(), L"REBOOT=ReallySuppress"), static_cast<UINT>(ERROR_SUCCESS));
    ASSERT_TRUE(productInstalled(kRefusingProductCode));

    UninstallRun run(L"/QUIET");
    EXPECT_EQ(run.wait(120000), 1);
    EXPECT_TRUE(productInstalled(kRefusingProductCode));
}

TEST_F(InstalledProduct, SetupsRemoveModeStartsTheInstalledUninstaller)
{
    installDemo();
    ASSERT_TRUE(setDword(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", L"ProgramTypes", 4096));
    std::wstring installed = std::wstring(kRoot) + L"\\Install\\Uninstall.exe";
    ASSERT_TRUE(fileExists(installed));

    EXPECT_EQ(runAndWait(L"\"" + buildFolder() + L"\\bin\\setup.exe\" /UNINSTALL /QUIET", 60000), 0);
    // setup does not wait for the uninstaller it started: wait for that one to end.
    DWORD begin = GetTickCount();
    while (findProcessRunning(L"Uninstall.exe") && GetTickCount() - begin < 240000)
        Sleep(100);
    EXPECT_FALSE(findProcessRunning(L"Uninstall.exe"));
    EXPECT_FALSE(productInstalled(kDemoProductCode));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO"));
    EXPECT_FALSE(fileExists(startupShortcut()));
    // Only the program that did the removal stays: a running program's file cannot be deleted,
    // so its folder and the root are not empty.
    EXPECT_EQ(leftovers(kRoot), " " + Z7String(kRoot).toUtf8() + "\\Install " + Z7String(installed.c_str()).toUtf8());
    // It does not stand in the way of the next installation into the same folder.
    ASSERT_EQ(installPackage(demoPackage(), std::wstring(L"TARGETDIR=\"") + kRoot + L"\" REBOOT=ReallySuppress"),
              static_cast<UINT>(ERROR_SUCCESS));
    EXPECT_TRUE(productInstalled(kDemoProductCode));
    // The uninstaller that setup started never ran the client's stop command elevated (Wine has no
    // shell whose token it could use instead).
    EXPECT_TRUE(standinRecordsOf(L"Z7Client.exe").empty());
}

// Links an ordinary user can plant in the product tree (or in a profile the removal searches for
// the client's logon shortcut), one quiet removal each. Each link points at a folder outside
// holding every name the removal deletes where the link stands: the removal runs to its end with
// exit code 0, yet nothing is deleted through the link and no program is started from it.
TEST_F(InstalledProduct, PlantedLinksNeverCarryTheRemovalsDeletesOrStarts)
{
    const std::wstring root = kRoot;
    const std::wstring canary = L"C:\\z7 uninstall e2e canary";
    wchar_t profileBuffer[MAX_PATH] = {};
    wchar_t startupBuffer[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, profileBuffer)));
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_STARTUP, nullptr, 0, startupBuffer)));
    const std::wstring profile = profileBuffer;
    const std::wstring startup = startupBuffer;
    ASSERT_EQ(startup.compare(0, profile.size(), profile), 0);
    // Another profile beside the user's: the removal looks for the shortcut in every profile's
    // Startup folder.
    const std::wstring plantedProfile = profile.substr(0, profile.rfind(L'\\')) + L"\\z7 planted user";
    const std::wstring plantedStartup = plantedProfile + startup.substr(profile.size());

    // Names with their contents, so that a file emptied or replaced shows as well as one deleted.
    auto canaryTree = [&] {
        std::vector<std::string> entries;
        std::vector<std::wstring> folders = {canary};
        while (!folders.empty()) {
            const std::wstring folder = folders.back();
            folders.pop_back();
            entries.push_back(Z7String(folder.c_str()).toUtf8() + "\\");
            WIN32_FIND_DATAW data;
            HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
            if (find == INVALID_HANDLE_VALUE)
                continue;
            do {
                if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L".."))
                    continue;
                const std::wstring path = folder + L"\\" + data.cFileName;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    folders.push_back(path);
                    continue;
                }
                std::string content;
                HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                          nullptr);
                char buffer[4096];
                DWORD read = 0;
                while (file != INVALID_HANDLE_VALUE && ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read)
                    content.append(buffer, read);
                if (file != INVALID_HANDLE_VALUE)
                    CloseHandle(file);
                entries.push_back(Z7String(path.c_str()).toUtf8() + " " + std::to_string(content.size()) + " " +
                                  std::to_string(std::hash<std::string>()(content)));
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    auto canaryFile = [&](const wchar_t* name, const char* text) {
        return writeFile(canary + L"\\" + name, text);
    };

    struct Case {
        const char* name;
        std::wstring link;                 // where the link is planted
        std::function<bool()> fillCanary;  // what the removal would delete there
    } cases[] = {
        {"Install\\Updates", root + L"\\Install\\Updates",
         [&] { return canaryFile(L"patch\\a.bin", "canary") && canaryFile(L"Updates.xml", "<updates/>"); }},
        {"Install", root + L"\\Install",
         [&] {
             return CopyFileW(standinPath(L"standin_client.exe").c_str(), (canary + L"\\Cleaner.exe").c_str(),
                              FALSE) &&
                    canaryFile(L"Updates\\patch\\a.bin", "canary");
         }},
        {"Client", root + L"\\Client",
         [&] { return canaryFile(L"Z7Client.rsf", "canary") && canaryFile(L"Z7Client.cfg", "[client]"); }},
        // A link to an empty folder passes the emptiness check: it must be refused, not removed as a
        // folder (which can take the empty target with it).
        {"Server, an empty leftover folder", root + L"\\Server", [] { return true; }},
        {"Startup folder of another profile", plantedStartup,
         [&] {
             return createShortcut(canary + L"\\Z7 Client e2e.lnk", root + L"\\Client\\Z7Client.exe") &&
                    canaryFile(L"Z7Client.lnk", "not a shortcut");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cleanUp();
        removeTree(plantedProfile);
        removeTree(canary);
        clearStandinLog();
        writeProductValues();
        ASSERT_TRUE(CreateDirectoryW(canary.c_str(), nullptr));
        ASSERT_TRUE(c.fillCanary());
        const std::wstring linkParent = c.link.substr(0, c.link.rfind(L'\\'));
        SHCreateDirectoryExW(nullptr, linkParent.c_str(), nullptr);
        ASSERT_TRUE(fileExists(linkParent));
        const std::vector<std::string> before = canaryTree();
        ASSERT_TRUE(standin_testbed::hostSymlink(canary, c.link));
        ASSERT_NE(GetFileAttributesW(c.link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);

        UninstallRun run(L"/QUIET");
        ASSERT_TRUE(run.started());
        EXPECT_EQ(run.wait(240000), 0);
        // The removal did not stop at the link: its later steps ran.
        EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO"));
        EXPECT_TRUE(canaryTree() == before) << "canary changed through the link at " << Z7String(c.link.c_str()).toUtf8();
        // The recording system tools may run; nothing from the product tree or the link's target.
        auto startsWith = [](const std::wstring& text, const std::wstring& prefix) {
            return text.size() >= prefix.size() && _wcsnicmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
        };
        for (const StandinRecord& record : standinRecordsOf(nullptr))
            EXPECT_FALSE(startsWith(record.program, root) || startsWith(record.program, canary) ||
                         startsWith(record.program, plantedProfile))
                << "started: " << Z7String(record.program.c_str()).toUtf8();
        // A link left dangling by a faulty run would stand in the way of the next row.
        standin_testbed::hostRemoveLink(c.link);
    }
    removeTree(plantedProfile);
    removeTree(canary);
}
