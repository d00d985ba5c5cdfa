// Start-up of the real setup.exe: the direct uninstaller start, the refusals and their exit
// codes, and the variables its children inherit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/app/setup_app.h"
#include "setup/app/setup_options.h"
#include "setup/app/setup_startup.h"
#include "setup/kit/single_instance_mutex.h"
#include "setup/product/edition.h"
#include "setup_programs_test_support.h"

using namespace setup_test;

namespace {

// Key under HKEY_LOCAL_MACHINE where setup reads the recorded product; the tests below write
// "ProgramTypes" and "Path" here and put them back through SavedValue.
const wchar_t kParvo[] = L"SOFTWARE\\PARVO";

// Expected title of the product alert; the same 52 and 7 come back from the uninstaller's
// environment in the uninstall test and from setEditionEnvironment below.
std::wstring productWindowName() { return Quelt::productNameOf(52, 7, 0); }

// The recorded product: "ProgramTypes" and "Path" as a test wants them, put back afterwards.
class RecordedProduct {
public:
    // Both SavedValue members are built before any set() call, so they capture the values that
    // were present before the test, whatever set() writes later.
    RecordedProduct() : m_types(HKEY_LOCAL_MACHINE, kParvo, L"ProgramTypes"), m_path(HKEY_LOCAL_MACHINE, kParvo, L"Path") {}
    void set(DWORD types, const std::wstring& path)
    {
        // Both values are written on every call; the uninstall test records 4096, and the failure
        // test shows that 8 is not taken as a usable product.
        setDword(HKEY_LOCAL_MACHINE, kParvo, L"ProgramTypes", types);
        setString(HKEY_LOCAL_MACHINE, kParvo, L"Path", path);
    }

private:
    SavedValue m_types, m_path;
};

// Polls every 50 ms until the file holds a newline, so the recorder has written a whole line. On
// timeout it returns whatever was read, possibly empty or partial, and the caller's field-count
// assertion then fails instead of hanging. The unsigned subtraction stays correct when
// GetTickCount wraps.
std::string waitForLog(const std::wstring& path, DWORD timeoutMs)
{
    const DWORD started = GetTickCount();
    std::string text;
    while (GetTickCount() - started < timeoutMs) {
        text = readFileUtf8(path);
        if (text.find('\n') != std::string::npos)
            return text;
        Sleep(50);
    }
    return text;
}

// Splits on tabs; the last field ends at the first newline after the last tab. With no newline,
// find gives npos, and substr clamps the huge count to the end of the line. Example: "a\tb\n"
// gives {"a", "b"}; an empty line gives one empty field.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
        out.push_back(line.substr(from, tab - from));
        from = tab + 1;
    }
    out.push_back(line.substr(from, line.find('\n', from) - from));
    return out;
}

// One run: the setup arguments, whether the recorded Path ends with a backslash, the tail expected
// after the uninstaller's closing quote, and the expected fourth log field.
struct UninstallCase {
    const wchar_t* arguments;
    bool trailingSeparator;
    const char* expectedArguments;
    const char* excludeViewer;
};

} // namespace

// "/UNINSTALL" and "/REMOVEALL" start the installed uninstaller at once: the test holds the
// single-instance mutex, so any check run first would refuse.
TEST(SetupStartupProgram, UninstallSwitchesStartTheInstalledUninstallerBeforeAnyCheck)
{
    // The third row shows that switches are found inside longer words and that /exclude_vncviewer
    // turns the fourth field to "True". The second row adds a trailing backslash, which must not
    // double in the uninstaller path.
    const UninstallCase cases[] = {
        {L"/uninstall", false, "/setup", "-"},
        {L"/REMOVEALL /quiet", true, "/setup /quiet /safemode /all", "-"},
        {L"x/SafeModeX /UNINSTALL /exclude_vncviewer", false, "/setup /safemode", "True"},
    };
    Quelt::SingleInstanceMutex held(Quelt::Z7String(Quelt::kSetupMutexName), true);
    ASSERT_TRUE(held.created);
    RecordedProduct product;
    for (const UninstallCase& c : cases) {
        // Each case gets its own folder. The recorder program, copied as Install\Uninstall.exe,
        // writes one tab-separated line to the file named by Z7_STANDIN_LOG: its command line,
        // then three values.
        TempFolder root(L"uninstall");
        CreateDirectoryW((root.path() + L"\\Install").c_str(), nullptr);
        ASSERT_TRUE(copyFile(recorderProgram(), root.path() + L"\\Install\\Uninstall.exe"));
        product.set(4096, root.path() + (c.trailingSeparator ? L"\\" : L""));
        const std::wstring log = root.path() + L"\\log.txt";
        EXPECT_EQ(run(setupProgram(), c.arguments, {L"Z7_STANDIN_LOG=" + log}, 30000), 0u) << c.arguments;
        const std::vector<std::string> line = fields(waitForLog(log, 10000));
        ASSERT_EQ(line.size(), 4u) << c.arguments;
        const std::string& commandLine = line[0];
        EXPECT_NE(commandLine.find("Install\\Uninstall.exe\""), std::string::npos) << commandLine;
        // With Path "C:\\R\\", a plain join would give "C:\\R\\\\Install"; the path must come out
        // with a single separator.
        EXPECT_EQ(commandLine.find("\\\\Install"), std::string::npos) << commandLine;
        // Example: for "/REMOVEALL /quiet" the line must end with "\" /setup /quiet /safemode
        // /all", so /quiet also brings /safemode.
        const std::string expected = std::string("\" ") + c.expectedArguments;
        ASSERT_GE(commandLine.size(), expected.size());
        EXPECT_EQ(commandLine.substr(commandLine.size() - expected.size()), expected) << commandLine;
        EXPECT_EQ(line[1], "52");
        EXPECT_EQ(line[2], "7");
        EXPECT_EQ(line[3], c.excludeViewer);
    }
}

// Three unusable records: ProgramTypes 8, an empty Path, and a Path without the Install folder. In
// each case setup exits with 1 and starts nothing.
TEST(SetupStartupProgram, UninstallSwitchFailsSilentlyWhenNoUsableProductIsRecorded)
{
    RecordedProduct product;
    TempFolder root(L"uninstall_missing");
    CreateDirectoryW((root.path() + L"\\Install").c_str(), nullptr);
    copyFile(recorderProgram(), root.path() + L"\\Install\\Uninstall.exe");
    const std::wstring log = root.path() + L"\\log.txt";
    struct {
        DWORD types;
        std::wstring path;
    } cases[] = {{8, root.path()}, {4096, L""}, {4096, root.path() + L"\\missing"}};
    for (const auto& c : cases) {
        product.set(c.types, c.path);
        Started setup;
        ASSERT_TRUE(start(setupProgram(), L"/UNINSTALL", {L"Z7_STANDIN_LOG=" + log}, setup));
        EXPECT_EQ(setup.wait(30000), 1u);
    }
    // Gives any child that was started by mistake time to write, so the empty log proves that no
    // uninstaller ran.
    Sleep(300);
    EXPECT_EQ(readFileUtf8(log), "");
}

// Another running setup: quiet ends with 1 at once; otherwise the alert titled with the product
// name is shown first.
TEST(SetupStartupProgram, SecondInstanceIsRefusedWithExitCodeOne)
{
    Quelt::SingleInstanceMutex held(Quelt::Z7String(Quelt::kSetupMutexName), true);
    ASSERT_TRUE(held.created);
    ASSERT_FALSE(held.alreadyExists);
    // A second open must see the mutex as already existing; otherwise the refusal below would not
    // be exercised.
    Quelt::SingleInstanceMutex second(Quelt::Z7String(Quelt::kSetupMutexName), true);
    EXPECT_TRUE(second.alreadyExists);

    {
        // Scoped so the quiet run has ended and its handle is released before the shown run
        // starts.
        Started quiet;
        ASSERT_TRUE(start(setupProgram(), L"/QUIET", {}, quiet));
        EXPECT_EQ(quiet.wait(30000), 1u);
    }
    Started shown;
    ASSERT_TRUE(start(setupProgram(), L"", {}, shown));
    HWND alert = waitForWindow(shown.id, productWindowName(), 30000);
    ASSERT_NE(alert, nullptr);
    // Closing the alert is the only way the shown run ends; the exit code must still be 1.
    PostMessageW(alert, WM_CLOSE, 0, 0);
    EXPECT_EQ(shown.wait(30000), 1u);
}

// A copy of setup that Wine presents Windows 7 to: refused with exit code 1, silently in quiet mode.
TEST(SetupStartupProgram, OldWindowsIsRefusedWithExitCodeOne)
{
    TempFolder folder(L"win7");
    // A separate file name, so that the Wine AppDefaults key below affects only this copy and not
    // setup.exe.
    const std::wstring copy = folder.path() + L"\\setup_win7.exe";
    ASSERT_TRUE(copyFile(setupProgram(), copy));
    const wchar_t key[] = L"Software\\Wine\\AppDefaults\\setup_win7.exe";
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr), 0);
    // Ten bytes: the four UTF-16 characters of "win7" plus the terminator, two bytes each.
    RegSetValueExW(handle, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"win7"), 10);
    RegCloseKey(handle);

    {
        Started quiet;
        ASSERT_TRUE(start(copy, L"/quiet", {}, quiet));
        EXPECT_EQ(quiet.wait(30000), 1u);
    }
    Started shown;
    ASSERT_TRUE(start(copy, L"", {}, shown));
    HWND alert = nullptr;
    // Waits up to 300 × 100 ms = 30 s for any visible window of the process, since the alert's
    // title is not known in advance.
    for (int i = 0; i < 300 && !alert; ++i) {
        std::vector<HWND> windows = visibleWindowsOf(shown.id);
        if (!windows.empty())
            alert = windows.front();
        else
            Sleep(100);
    }
    ASSERT_NE(alert, nullptr);
    // Refused before the wizard: the alert is titled with the Windows name, not the product's.
    EXPECT_NE(titleOf(alert), productWindowName());
    EXPECT_NE(titleOf(alert).find(L"Windows"), std::wstring::npos) << titleOf(alert).c_str();
    PostMessageW(alert, WM_CLOSE, 0, 0);
    EXPECT_EQ(shown.wait(30000), 1u);
    RegDeleteKeyW(HKEY_CURRENT_USER, key);
}

TEST(SetupStartupRules, SwitchesAreFoundAnywhereInAnArgumentAndTheFirstOneDecides)
{
    struct Case {
        std::vector<std::wstring> arguments;
        bool onVelmora, quiet, safeMode, uninstall, removeAll;
        int bonjour;
    } cases[] = {
        {{}, false, false, false, false, false, -1},
        {{L"/quiet"}, false, true, true, false, false, -1},
        {{L"x/SafeMode"}, false, false, true, false, false, -1},
        {{L"/QUIET/SAFEMODE"}, false, true, true, false, false, -1},
        {{L"/onvelmora/quiet"}, true, false, false, false, false, -1},
        {{L"/RemoveAll"}, false, false, false, true, true, -1},
        {{L"/uninstall"}, false, false, false, true, false, -1},
        {{L"/BONJOURONX"}, false, false, false, false, false, 1},
        {{L"/bonjouron", L"/BONJOUROFF"}, false, false, false, false, false, 0},
        {{L"/bonjouroff", L"/bonjouron"}, false, false, false, false, false, 1},
        {{L"quiet", L"-safemode"}, false, false, false, false, false, -1},
    };
    for (const Case& c : cases) {
        Quelt::SetupOptions options;
        Quelt::readSetupArguments(c.arguments, options);
        // Only the first argument labels a failure; that is enough to tell the rows apart.
        const std::wstring label = c.arguments.empty() ? L"(none)" : c.arguments.front();
        EXPECT_EQ(options.onVelmora, c.onVelmora) << label.c_str();
        EXPECT_EQ(options.quiet, c.quiet) << label.c_str();
        EXPECT_EQ(options.safeMode, c.safeMode) << label.c_str();
        EXPECT_EQ(options.uninstall, c.uninstall) << label.c_str();
        EXPECT_EQ(options.removeAll, c.removeAll) << label.c_str();
        EXPECT_EQ(options.bonjourOption, c.bonjour) << label.c_str();
    }
}

TEST(SetupStartupRules, UninstallArgumentsAndPath)
{
    Quelt::SetupOptions options;
    EXPECT_EQ(Quelt::directUninstallArguments(options), L"/setup");
    options.quiet = options.safeMode = options.removeAll = true;
    EXPECT_EQ(Quelt::directUninstallArguments(options), L"/setup /quiet /safemode /all");
    EXPECT_EQ(Quelt::installedUninstallerPath(L"C:\\P"), L"C:\\P\\Install\\Uninstall.exe");
    // A Path with or without a trailing backslash yields the same single-separator uninstaller
    // path.
    EXPECT_EQ(Quelt::installedUninstallerPath(L"C:\\P\\"), L"C:\\P\\Install\\Uninstall.exe");
}

TEST(SetupStartupRules, WindowsCheckNeedsAProductTypeVersionTenAndWow64)
{
    struct Case {
        BYTE productType;
        DWORD major, minor;
        bool wow64;
        Quelt::StartupRefusal expected;
    } cases[] = {
        {VER_NT_WORKSTATION, 10, 0, true, Quelt::StartupRefusal::none},
        {VER_NT_SERVER, 10, 0, true, Quelt::StartupRefusal::none},
        {0, 10, 0, true, Quelt::StartupRefusal::unsupportedWindows},
        {VER_NT_WORKSTATION, 6, 3, true, Quelt::StartupRefusal::unsupportedWindows},
        {VER_NT_WORKSTATION, 6, 3, false, Quelt::StartupRefusal::unsupportedWindows},
        {VER_NT_WORKSTATION, 10, 0, false, Quelt::StartupRefusal::not64BitWindows},
    };
    for (const Case& c : cases) {
        // Only the size member is set by the initializer; everything else starts at zero before
        // the three fields of each row are filled in.
        OSVERSIONINFOEXW version = {sizeof(version)};
        version.wProductType = c.productType;
        version.dwMajorVersion = c.major;
        version.dwMinorVersion = c.minor;
        EXPECT_EQ(Quelt::windowsRefusal(version, c.wow64), c.expected) << c.major << "." << c.minor;
    }
}

TEST(SetupStartupRules, EditionVariablesAreSetForChildren)
{
    Quelt::setEditionEnvironment(52, 7);
    wchar_t value[32] = {};
    GetEnvironmentVariableW(Quelt::kOemIdVariable, value, 32);
    EXPECT_STREQ(value, L"52");
    GetEnvironmentVariableW(Quelt::kProductTypeVariable, value, 32);
    EXPECT_STREQ(value, L"7");
    // Reading "/exclude_vncviewer" sets the process variable as a side effect, so the variable is
    // cleared first to prove that the read sets it, and cleared again afterwards so later tests
    // and children do not inherit it.
    SetEnvironmentVariableW(Quelt::kExcludeViewerVariable, nullptr);
    Quelt::SetupOptions options;
    Quelt::readSetupArguments({L"/exclude_vncviewer"}, options);
    GetEnvironmentVariableW(Quelt::kExcludeViewerVariable, value, 32);
    EXPECT_STREQ(value, L"True");
    SetEnvironmentVariableW(Quelt::kExcludeViewerVariable, nullptr);
}

TEST(SetupStartupRules, BonjourSwitchFollowsTheRecordedChoice)
{
    const wchar_t key[] = L"SOFTWARE\\PARVO.VYX";
    const wchar_t name[] = L"Setup.Options.StartServiceBonjour";
    SavedValue saved(HKEY_LOCAL_MACHINE, key, name);
    struct Case {
        int recorded; // -1: no value
        int option;
        int expected; // -1: still no value
    } cases[] = {{-1, 1, -1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 1}, {1, 1, 1}, {0, -1, 0}};
    for (const Case& c : cases) {
        // Every case starts from no value, so one row's result cannot carry over into the next.
        deleteValue(HKEY_LOCAL_MACHINE, key, name);
        if (c.recorded >= 0)
            setDword(HKEY_LOCAL_MACHINE, key, name, static_cast<DWORD>(c.recorded));
        Quelt::applyBonjourOption(static_cast<int8_t>(c.option));
        DWORD value = 0;
        const bool present = readDword(HKEY_LOCAL_MACHINE, key, name, value);
        if (c.expected < 0) {
            EXPECT_FALSE(present) << c.recorded << " " << c.option;
        } else {
            ASSERT_TRUE(present) << c.recorded << " " << c.option;
            EXPECT_EQ(value, static_cast<DWORD>(c.expected));
        }
    }
}
