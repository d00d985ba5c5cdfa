// The install flow of the real setup.exe under Wine, with the demo package beside it: quiet
// installation, repair, removal and the failures of a broken container or package.
#include <gtest/gtest.h>

#include <aclapi.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "setup/app/install_dlg.h"
#include "setup/app/post_install.h"
#include "setup/product/edition.h"
#include "setup/engine/services.h"
#include "setup_programs_test_support.h"
#include "tests/setup/engine/install/install_testbed.h"
#include "tests/common/standin_testbed.h"
#include "tests/setup/engine/system_operations/testbed.h"

using namespace setup_test;

namespace {

const wchar_t kParvo[] = L"SOFTWARE\\PARVO";
const wchar_t kParvoVyx[] = L"SOFTWARE\\PARVO.VYX";
const wchar_t kPolicyKey[] = L"Software\\Policies\\Microsoft\\Windows\\Installer";
const wchar_t kTarget[] = L"C:\\z7flow_target";

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// setup.exe with "bin\<package>.qpk" and "bin\Uninstall.exe" beside it, as the product ships.
class SetupLayout {
public:
    SetupLayout() : m_folder(L"layout")
    {
        CreateDirectoryW((m_folder.path() + L"\\bin").c_str(), nullptr);
        copyFile(setupProgram(), program());
        copyFile(testFolder() + L"\\..\\..\\..\\bin\\Uninstall.exe", m_folder.path() + L"\\bin\\Uninstall.exe");
    }
    std::wstring program() const { return m_folder.path() + L"\\setup.exe"; }
    std::wstring folder() const { return m_folder.path(); }
    std::wstring uninstaller() const { return m_folder.path() + L"\\bin\\Uninstall.exe"; }
    std::wstring container() const
    {
        return m_folder.path() + L"\\bin\\" + Quelt::kEditionPackageName + L".qpk";
    }
    bool writeContainer(const std::string& bytes) const
    {
        HANDLE file = CreateFileW(container().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                        written == bytes.size();
        CloseHandle(file);
        return ok;
    }

private:
    TempFolder m_folder;
};

struct PolicySnapshot {
    bool machine = false, user = false;
    DWORD machineValue = 0, userValue = 0;
    static PolicySnapshot take()
    {
        PolicySnapshot s;
        DWORD size = 4;
        s.machine = RegGetValueW(HKEY_LOCAL_MACHINE, kPolicyKey, L"AlwaysInstallElevated", RRF_RT_ANY, nullptr,
                                 &s.machineValue, &size) == ERROR_SUCCESS;
        size = 4;
        s.user = RegGetValueW(HKEY_CURRENT_USER, kPolicyKey, L"AlwaysInstallElevated", RRF_RT_ANY, nullptr,
                              &s.userValue, &size) == ERROR_SUCCESS;
        return s;
    }
    bool operator==(const PolicySnapshot& o) const
    {
        return machine == o.machine && user == o.user && machineValue == o.machineValue && userValue == o.userValue;
    }
};

void removeHdPlayerService()
{
    Quelt::stopService(Quelt::kHdPlayerServiceName, 10000);
    Quelt::deleteService(Quelt::kHdPlayerServiceName);
}

bool clientStarted()
{
    for (const z7test::StandinRecord& record : z7test::standinRecords())
        if (record.program.find(L"Z7Client.exe") != std::wstring::npos)
            return true;
    return false;
}

// Whether the access list read back from the system lets Everyone, Users or Authenticated Users
// change the folder. Wine keeps only part of a list (it maps it to Unix permission bits), so the
// exact lists are checked through the file-security seam in the engine's tests; what Wine keeps
// must still show no write for users.
bool usersMayWrite(const std::wstring& path)
{
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                              &descriptor) != ERROR_SUCCESS)
        return true;
    const DWORD writes = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                         WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
    bool may = acl == nullptr;
    for (DWORD i = 0; acl && i < acl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (!GetAce(acl, i, reinterpret_cast<void**>(&ace)) || ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        PSID sid = reinterpret_cast<PSID>(&ace->SidStart);
        if ((IsWellKnownSid(sid, WinWorldSid) || IsWellKnownSid(sid, WinBuiltinUsersSid) ||
             IsWellKnownSid(sid, WinAuthenticatedUserSid)) &&
            (ace->Mask & writes))
            may = true;
    }
    LocalFree(descriptor);
    return may;
}

class SetupFlowProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Names derived from the edition (the work folder's) as setup itself forms them.
        Quelt::currentEdition.setEdition(Quelt::kEditionOemCode, Quelt::kEditionProductType);
        z7install::removeTestProducts();
        z7install::clearProductValues();
        removeHdPlayerService();
        z7test::removeTree(kTarget);
        z7test::clearStandinLog();
        setString(HKEY_LOCAL_MACHINE, kParvoVyx, L"Path", kTarget);
    }
    void TearDown() override
    {
        z7test::endProcesses(L"Z7Client.exe");
        removeHdPlayerService();
        z7install::removeTestProducts();
        z7install::clearProductValues();
        z7test::removeTree(kTarget);
    }

    std::string demoContainer()
    {
        return z7install::demoContainer(z7install::fileBytes(z7install::demoPackagePath()));
    }

    SetupLayout layout;
};

} // namespace

TEST_F(SetupFlowProgram, QuietInstallationInstallsTheProductAndLeavesNothingBehind)
{
    ASSERT_TRUE(layout.writeContainer(demoContainer()));
    const PolicySnapshot policyBefore = PolicySnapshot::take();

    Started setup;
    ASSERT_TRUE(start(layout.program(), L"/QUIET", {}, setup));
    EXPECT_EQ(setup.wait(300000), 0u);

    const std::wstring target = kTarget;
    EXPECT_TRUE(exists(target + L"\\Client\\Z7Client.exe"));
    EXPECT_TRUE(exists(target + L"\\Client\\service\\Z7HDPservice.exe"));
    EXPECT_TRUE(exists(target + L"\\Install\\Uninstall.exe"));
    EXPECT_EQ(z7install::readString(kParvo, L"iTEVVersion"), L"VYX_7.0.2(70210)");
    EXPECT_EQ(z7install::readString(kParvo, L"iTEVVersionCode"), z7install::kDemoProductCode);
    // The install steps' own values and the Windows Installer's verbose log (UTF-16) of the run.
    EXPECT_EQ(z7install::readString(kParvo, L"Path"), target);
    DWORD programTypes = 0;
    EXPECT_TRUE(readDword(HKEY_LOCAL_MACHINE, kParvo, L"ProgramTypes", programTypes));
    EXPECT_EQ(programTypes & 4096u, 4096u);
    const std::string log = readFileUtf8(target + L"\\Install\\Install.log");
    EXPECT_GT(log.size(), 1000u);
    DWORD language = 99;
    EXPECT_TRUE(readDword(HKEY_LOCAL_MACHINE, L"Software\\PARVO\\PARVO_Launcher\\UI", L"LANGUAGE", language));
    EXPECT_EQ(language, static_cast<DWORD>(Quelt::oemLanguageIndex(52)));
    // The HD player service was created and started through the stand-in.
    const DWORD state = Quelt::serviceState(Quelt::kHdPlayerServiceName);
    EXPECT_TRUE(state == SERVICE_RUNNING || state == SERVICE_START_PENDING) << state;
    EXPECT_FALSE(z7test::standinRecordsOf(L"netsh.exe").empty());
    EXPECT_FALSE(z7test::standinRecordsOf(L"icacls.exe").empty());
    // The work folder is gone, the policy is as it was, no window is left, the client is not started.
    EXPECT_FALSE(exists(Quelt::workFolderFor(target)));
    EXPECT_TRUE(policyBefore == PolicySnapshot::take());
    EXPECT_TRUE(visibleWindowsOf(setup.id).empty());
    EXPECT_FALSE(clientStarted());
}

// A container cut in half and a package that Windows Installer refuses: one alert each with its
// specified text, exit code 1, the installer policy as it was, nothing installed.
TEST_F(SetupFlowProgram, BrokenContainerOrPackageEndsWithItsAlertAndExitCodeOne)
{
    std::string cut = demoContainer();
    cut.resize(cut.size() / 2);
    const std::string brokenPackage = z7install::demoContainer(std::string(4096, 'x'), false);
    struct Case {
        const char* name;
        std::string container;
        std::wstring message;
        std::wstring detail;
        bool explicitPolicyOff; // an explicit 0 must come back as exactly that
    } cases[] = {
        {"cut container", cut, L"Data unpack failed.", kTarget, false},
        {"refused package", brokenPackage, std::wstring(L"Install \"") + Quelt::kEditionPackageName + L".msi\" failed(",
         L"Please reinstall after rebooting system.", true},
    };
    for (const Case& c : cases) {
        z7test::removeTree(kTarget);
        ASSERT_TRUE(layout.writeContainer(c.container));
        SavedValue priorPolicy(HKEY_LOCAL_MACHINE, kPolicyKey, L"AlwaysInstallElevated");
        if (c.explicitPolicyOff)
            setDword(HKEY_LOCAL_MACHINE, kPolicyKey, L"AlwaysInstallElevated", 0);
        else
            deleteValue(HKEY_LOCAL_MACHINE, kPolicyKey, L"AlwaysInstallElevated");
        const PolicySnapshot policyBefore = PolicySnapshot::take();
        Started setup;
        ASSERT_TRUE(start(layout.program(), L"/QUIET", {}, setup));
        const std::wstring texts = closeAlertOf(setup.id, 120000);
        EXPECT_NE(texts.find(c.message), std::wstring::npos) << c.name << ": " << std::string(texts.begin(), texts.end());
        EXPECT_NE(texts.find(c.detail), std::wstring::npos) << c.name;
        EXPECT_EQ(setup.wait(60000), 1u) << c.name;
        const PolicySnapshot policyAfter = PolicySnapshot::take();
        EXPECT_TRUE(policyBefore == policyAfter) << c.name;
        EXPECT_EQ(policyAfter.machine, c.explicitPolicyOff) << c.name;
        EXPECT_FALSE(exists(std::wstring(kTarget) + L"\\Client\\Z7Client.exe")) << c.name;
        // The work folder a failed run leaves is still closed to users, like its "Install" folder.
        EXPECT_TRUE(exists(Quelt::workFolderFor(kTarget))) << c.name;
        EXPECT_FALSE(usersMayWrite(Quelt::workFolderFor(kTarget))) << c.name;
        EXPECT_FALSE(usersMayWrite(std::wstring(kTarget) + L"\\Install")) << c.name;
    }
}

// The install grants rights on the whole target tree: a system place found as the earlier
// install folder is refused in quiet mode too, before anything is unpacked or installed.
TEST_F(SetupFlowProgram, QuietInstallationRefusesASystemPlaceAsTarget)
{
    ASSERT_TRUE(layout.writeContainer(demoContainer()));
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // The Windows folder under another name: the host's root drive reaches it by its Unix path.
    using ToUnix = char*(CDECL*)(const wchar_t*);
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    ASSERT_NE(toUnix, nullptr);
    char* unixWindows = toUnix(windows);
    std::wstring mappedWindows = L"Z:";
    for (const char* c = unixWindows; *c; ++c)
        mappedWindows.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
    HeapFree(GetProcessHeap(), 0, unixWindows);
    const size_t drive = mappedWindows.find(L"\\dosdevices\\c:");
    if (drive != std::wstring::npos)
        mappedWindows.replace(drive, wcslen(L"\\dosdevices\\c:"), L"\\drive_c");
    // Below the Windows folder, and inside a profile that is not this user's own; the Windows
    // folder through device-path prefixes and through another drive.
    const std::wstring temp = std::wstring(windows).substr(2) + L"\\Temp\\Z7Client";
    const wchar_t* const systemFolder = L"it is a system folder";
    const wchar_t* const pathForm = L"only a plain folder on a local drive";
    const struct {
        std::wstring place;
        const wchar_t* reason;
    } cases[] = {{L"C:\\", pathForm},
                 {windows, systemFolder},
                 {std::wstring(windows) + L"\\Temp\\Z7Client", systemFolder},
                 {L"C:\\users\\z7other\\Z7Client", systemFolder},
                 {L"\\\\.\\C:" + temp, pathForm},
                 {L"\\\\?\\C:" + temp, pathForm},
                 {mappedWindows + L"\\Temp\\Z7Client", systemFolder}};
    for (const auto& c : cases) {
        const std::wstring& place = c.place;
        setString(HKEY_LOCAL_MACHINE, kParvoVyx, L"Path", place);
        Started setup;
        ASSERT_TRUE(start(layout.program(), L"/QUIET", {}, setup));
        const std::wstring texts = closeAlertOf(setup.id, 60000);
        // The alert names the folder in quotes and why it was refused.
        EXPECT_NE(texts.find(L"\"" + place + L"\""), std::wstring::npos) << std::string(texts.begin(), texts.end());
        EXPECT_NE(texts.find(c.reason), std::wstring::npos) << std::string(texts.begin(), texts.end());
        EXPECT_EQ(setup.wait(60000), 1u);
        EXPECT_EQ(z7install::readString(kParvo, L"iTEVVersion"), L"<missing>");
        EXPECT_FALSE(exists(Quelt::workFolderFor(place)));
        // Nothing written inside the Windows folder, whatever name reached it.
        EXPECT_FALSE(exists(std::wstring(windows) + L"\\Temp\\Z7Client"));
    }
}

// A setup ended while the installer policy is raised leaves its record; the next start of setup
// or of Uninstall puts back exactly what was there before (absent, 0 or 1) and deletes the record.
TEST_F(SetupFlowProgram, PolicyLeftRaisedByAnEndedRunIsPutBackByTheNextStartOfEitherProgram)
{
    ASSERT_TRUE(layout.writeContainer(demoContainer()));
    SavedValue machinePolicy(HKEY_LOCAL_MACHINE, kPolicyKey, L"AlwaysInstallElevated");
    SavedValue userPolicy(HKEY_CURRENT_USER, kPolicyKey, L"AlwaysInstallElevated");
    const wchar_t kRecordKey[] = L"SOFTWARE\\PARVO.VYX\\InstallerPolicy";
    auto recordExists = [&] {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    };
    // The whole record is written, and then the policy raised (the machine key last).
    auto raised = [&](int prior) {
        DWORD complete = 0, machine = 0;
        return readDword(HKEY_LOCAL_MACHINE, kRecordKey, L"Complete", complete) && complete == 1 &&
               (prior == 1 || (readDword(HKEY_LOCAL_MACHINE, kPolicyKey, L"AlwaysInstallElevated", machine) &&
                               machine == 1));
    };
    struct Case {
        const char* name;
        int prior; // -1 absent, else the DWORD
        bool byUninstall;
    } cases[] = {
        {"absent, next setup", -1, false}, {"0, next setup", 0, false}, {"1, next setup", 1, false},
        {"absent, next Uninstall", -1, true}, {"0, next Uninstall", 0, true}, {"1, next Uninstall", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            if (c.prior < 0)
                deleteValue(hive, kPolicyKey, L"AlwaysInstallElevated");
            else
                setDword(hive, kPolicyKey, L"AlwaysInstallElevated", static_cast<DWORD>(c.prior));
        }
        const PolicySnapshot before = PolicySnapshot::take();
        setString(HKEY_LOCAL_MACHINE, kParvoVyx, L"Path", kTarget);

        // The runtime installers take a minute: the run is ended while the progress page is up.
        z7test::clearStandinLog();
        Started killed;
        ASSERT_TRUE(start(layout.program(), L"/QUIET", {L"Z7_STANDIN_SLEEP=60000"}, killed));
        const DWORD started = GetTickCount();
        // Ended only once the runtime installer runs: a process ended while it starts a child
        // leaves that child hanging under Wine.
        while (!(raised(c.prior) && !z7test::standinRecordsOf(L"vcredist_x64.exe").empty()) &&
               GetTickCount() - started < 120000)
            Sleep(20);
        ASSERT_TRUE(raised(c.prior));
        TerminateProcess(killed.process, 9);
        WaitForSingleObject(killed.process, 10000);
        z7test::endProcesses(L"vcredist_x64.exe");
        z7test::endProcesses(L"vcredist_x86.exe");
        ASSERT_TRUE(recordExists());

        if (c.byUninstall) {
            EXPECT_EQ(run(layout.uninstaller(), L"/quiet", {}, 120000), 0u);
        } else {
            // A refused target ends this run before anything is raised again.
            setString(HKEY_LOCAL_MACHINE, kParvoVyx, L"Path", L"C:\\");
            Started next;
            ASSERT_TRUE(start(layout.program(), L"/QUIET", {}, next));
            closeAlertOf(next.id, 60000);
            EXPECT_EQ(next.wait(60000), 1u);
        }
        EXPECT_TRUE(before == PolicySnapshot::take());
        EXPECT_FALSE(recordExists());
        z7test::removeTree(kTarget);
    }
}

// States an ordinary user can plant in the product tree, each run through a quiet installation
// (fresh, or a repair of the installed product). The run either fails with the step's alert and
// exit code 1, or its writes land where they belong; nothing is ever written through a link, and
// no program is started from a folder the user made.
TEST_F(SetupFlowProgram, PlantedLinksAndFoldersNeverCarryTheElevatedWritesOrStarts)
{
    ASSERT_TRUE(layout.writeContainer(demoContainer()));
    ASSERT_TRUE(copyFile(layout.program(), layout.folder() + L"\\setup.remotesite.json"));
    const std::wstring target = kTarget;
    const std::wstring work = Quelt::workFolderFor(target);
    const std::wstring outside = z7test::freshFolder(L"z7 planted outside");
    // The link's target holds every name the programs delete or write where the link stands.
    const char* const kCanaryNames[] = {"look\\skin.xml", "Updates\\patch\\a.bin", "Install.log",
                                        "RemoteSite.default.json", "setup.rsf", "Z7Client.cfg", "Uninstall.exe",
                                        "Z7HDPservice.exe"};
    auto plantCanary = [&] {
        z7test::removeTree(outside);
        for (const char* name : kCanaryNames) {
            const std::wstring path = outside + L"\\" + std::wstring(name, name + strlen(name));
            SHCreateDirectoryExW(nullptr, path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
            HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD written = 0;
            WriteFile(file, "canary", 6, &written, nullptr);
            CloseHandle(file);
        }
        const std::wstring workName = work.substr(work.rfind(L'\\'));
        SHCreateDirectoryExW(nullptr, (outside + workName + L"\\" + Quelt::kEditionPackageName).c_str(), nullptr);
    };
    auto canaryTree = [&] {
        std::vector<std::wstring> names;
        std::vector<std::wstring> folders = {outside};
        while (!folders.empty()) {
            const std::wstring folder = folders.back();
            folders.pop_back();
            WIN32_FIND_DATAW data;
            HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
            if (find == INVALID_HANDLE_VALUE)
                continue;
            do {
                if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L".."))
                    continue;
                names.push_back(folder + L"\\" + data.cFileName + L" " + std::to_wstring(data.nFileSizeLow));
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    folders.push_back(folder + L"\\" + data.cFileName);
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    struct Case {
        const char* name;
        bool repair;                              // install first, plant, then run again
        std::function<bool()> plant;
        bool fails;                               // exit 1 with the general failure alert
        const wchar_t* refused = nullptr;         // the folder the alert names, with the reason
        const wchar_t* reason = nullptr;
    } cases[] = {
        {"junction at the work folder", false,
         [&] {
             CreateDirectoryW(target.c_str(), nullptr);
             CreateDirectoryW((target + L"\\Install").c_str(), nullptr);
             return standin_testbed::hostSymlink(outside, work);
         },
         true, L"", L"a link"},
        {"file at the work folder", false,
         [&] {
             CreateDirectoryW(target.c_str(), nullptr);
             CreateDirectoryW((target + L"\\Install").c_str(), nullptr);
             HANDLE file = CreateFileW(work.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
             CloseHandle(file);
             return file != INVALID_HANDLE_VALUE;
         },
         false},
        {"junction at Client\\profile", false,
         [&] {
             CreateDirectoryW(target.c_str(), nullptr);
             CreateDirectoryW((target + L"\\Client").c_str(), nullptr);
             return standin_testbed::hostSymlink(outside, target + L"\\Client\\profile");
         },
         false},
        {"junction at Client\\profile\\look", false,
         [&] {
             SHCreateDirectoryExW(nullptr, (target + L"\\Client\\profile").c_str(), nullptr);
             return standin_testbed::hostSymlink(outside + L"\\look", target + L"\\Client\\profile\\look");
         },
         false},
        {"Client\\service renamed and replaced", true,
         [&] {
             const std::wstring service = target + L"\\Client\\service";
             if (!MoveFileW(service.c_str(), (service + L".old").c_str()) || !CreateDirectoryW(service.c_str(), nullptr))
                 return false;
             copyFile(z7test::standinPath(L"standin_service.exe"), service + L"\\Z7HDPservice.exe");
             return standin_testbed::hostChownToNobody(service);
         },
         true, L"\\Client\\service", L"belongs to another user"},
        {"Install replaced by a junction", true,
         [&] {
             const std::wstring install = target + L"\\Install";
             return MoveFileW(install.c_str(), (install + L".old").c_str()) &&
                    standin_testbed::hostSymlink(outside, install);
         },
         true, L"\\Install", L"a link"},
        {"junction at the work folder in Install", true,
         [&] { return standin_testbed::hostSymlink(outside, work); }, true, L"", L"a link"},
        // What an earlier run left cannot be emptied when a name in it is one Windows cannot
        // address: the reason is that name, not a link.
        {"folder named of dots alone in the work folder left behind", false,
         [&] {
             return SHCreateDirectoryExW(nullptr, work.c_str(), nullptr) == ERROR_SUCCESS &&
                    standin_testbed::hostMakeFolderIn(work, "...");
         },
         true, L"", L"a name that Windows cannot address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Win32 cannot spell a name of dots alone, so a tree removal would not meet it as itself:
        // the host takes it away first, however the case ends.
        struct DotsFolderRemoval {
            const std::wstring& folder;
            ~DotsFolderRemoval() { standin_testbed::hostRemoveTreeIn(folder, "..."); }
        } dotsFolderRemoval{work};
        z7test::removeTree(target);
        removeHdPlayerService();
        z7install::removeTestProducts();
        z7install::clearProductValues();
        setString(HKEY_LOCAL_MACHINE, kParvoVyx, L"Path", kTarget);
        if (c.repair) {
            Started first;
            ASSERT_TRUE(start(layout.program(), L"/QUIET", {}, first));
            ASSERT_EQ(first.wait(300000), 0u);
            removeHdPlayerService();
        }
        plantCanary();
        const std::vector<std::wstring> canaryBefore = canaryTree();
        ASSERT_TRUE(c.plant());
        z7test::clearStandinLog();

        Started setup;
        ASSERT_TRUE(start(layout.program(), L"/QUIET", {}, setup));
        if (c.fails) {
            const std::wstring texts = closeAlertOf(setup.id, 300000);
            EXPECT_NE(texts.find(L"Installation failed."), std::wstring::npos) << std::string(texts.begin(), texts.end());
            // The folder and the reason, never the advice to uninstall first (wrong on a fresh install).
            const std::wstring refused = *c.refused ? target + c.refused : work;
            EXPECT_NE(texts.find(L"\"" + refused + L"\""), std::wstring::npos) << std::string(texts.begin(), texts.end());
            EXPECT_NE(texts.find(c.reason), std::wstring::npos) << std::string(texts.begin(), texts.end());
            EXPECT_EQ(texts.find(L"uninstall the existing product"), std::wstring::npos);
            EXPECT_EQ(setup.wait(60000), 1u);
        } else {
            EXPECT_EQ(setup.wait(300000), 0u);
            EXPECT_TRUE(exists(target + L"\\Client\\Z7Client.exe"));
            EXPECT_FALSE(exists(work));
            EXPECT_FALSE(usersMayWrite(target + L"\\Install"));
        }
        EXPECT_TRUE(canaryTree() == canaryBefore);
        // No program ran from the folders of the failed runs (the user's service folder above all).
        if (c.fails) {
            for (const z7test::StandinRecord& record : z7test::standinRecords())
                EXPECT_EQ(record.program.find(L"\\Client\\service\\"), std::wstring::npos)
                    << std::string(record.program.begin(), record.program.end());
        }
    }
    z7test::removeTree(target);
    z7test::removeTree(outside);
}
// The service folder is checked before the run-time installers, and the package install and the
// service start come minutes later. A folder swapped for a link while an installer runs receives
// nothing, and no service is started from it: each step checks it again and holds it.
TEST_F(SetupFlowProgram, ServiceFolderSwappedForALinkDuringTheRuntimeInstallersReceivesNothing)
{
    ASSERT_TRUE(layout.writeContainer(demoContainer()));
    const std::wstring target = kTarget;
    const std::wstring service = target + L"\\Client\\service";
    {
        Started first;
        ASSERT_TRUE(start(layout.program(), L"/QUIET", {}, first));
        ASSERT_EQ(first.wait(300000), 0u);
    }
    removeHdPlayerService();
    const std::wstring canary = z7test::freshFolder(L"z7 swap canary");
    for (const wchar_t* name : {L"Z7HDPservice.exe", L"mDNSResponder.exe", L"Z7HDPserver.dll"}) {
        HANDLE file = CreateFileW((canary + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, "canary", 6, &written, nullptr);
        CloseHandle(file);
    }
    auto canaryFiles = [&] {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((canary + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do
                names.push_back(std::wstring(data.cFileName) + L" " + std::to_wstring(data.nFileSizeLow));
            while (FindNextFileW(find, &data));
            FindClose(find);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::wstring> before = canaryFiles();

    z7test::clearStandinLog();
    Started setup;
    ASSERT_TRUE(start(layout.program(), L"/QUIET", {L"Z7_STANDIN_SLEEP=8000"}, setup));
    const DWORD begun = GetTickCount();
    while (z7test::standinRecordsOf(L"vcredist_x64.exe").empty() && GetTickCount() - begun < 180000)
        Sleep(20);
    ASSERT_FALSE(z7test::standinRecordsOf(L"vcredist_x64.exe").empty());
    // While the installer still runs: the real folder renamed away, a link to the canary in its place.
    ASSERT_TRUE(MoveFileW(service.c_str(), (service + L".old").c_str()));
    ASSERT_TRUE(standin_testbed::hostSymlink(canary, service));

    const std::wstring texts = closeAlertOf(setup.id, 300000);
    EXPECT_NE(texts.find(L"Installation failed."), std::wstring::npos) << std::string(texts.begin(), texts.end());
    EXPECT_EQ(setup.wait(60000), 1u);
    EXPECT_TRUE(canaryFiles() == before);
    EXPECT_EQ(Quelt::serviceState(Quelt::kHdPlayerServiceName), 0u);
    for (const z7test::StandinRecord& record : z7test::standinRecords())
        EXPECT_EQ(record.program.find(L"\\Client\\service\\"), std::wstring::npos)
            << std::string(record.program.begin(), record.program.end());
    standin_testbed::hostRemoveLink(service);
    z7test::removeTree(service + L".old");
    z7test::removeTree(canary);
}
