// The interactive road of the real setup.exe, driven through its real windows by control ids:
// language, welcome, licence, folder, confirmation, progress and completion pages; then repair
// and removal of the installed product, and the right-to-left pages after choosing Arabic.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "setup/kit/alert_box.h"
#include "setup/app/install_dlg.h"
#include "setup/app/post_install.h"
#include "setup/product/edition.h"
#include "setup/engine/services.h"
#include "setup_programs_test_support.h"
#include "tests/setup/engine/install/install_testbed.h"
#include "tests/setup/engine/system_operations/testbed.h"

using namespace setup_test;

namespace {

const wchar_t kParvo[] = L"SOFTWARE\\PARVO";
const wchar_t kParvoVyx[] = L"SOFTWARE\\PARVO.VYX";
const wchar_t kTarget[] = L"C:\\z7wizard_target";
const wchar_t kLanguageKey[] = L"Software\\PARVO\\PARVO_Launcher\\UI";

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The page of the process that has the given control (visible when asked), waited for.
HWND waitForPage(DWORD processId, int controlId, bool visibleControl, DWORD timeoutMs)
{
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < timeoutMs) {
        for (HWND window : visibleWindowsOf(processId)) {
            HWND control = GetDlgItem(window, controlId);
            if (control && (!visibleControl || IsWindowVisible(control)) && IsWindowEnabled(window))
                return window;
        }
        Sleep(50);
    }
    return nullptr;
}

void click(HWND page, int id)
{
    HWND button = GetDlgItem(page, id);
    ASSERT_NE(button, nullptr) << id;
    SendMessageW(button, BM_CLICK, 0, 0);
}

// Waits until the window is gone (the page ended).
bool waitGone(HWND window, DWORD timeoutMs)
{
    const DWORD started = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window) && GetTickCount() - started < timeoutMs)
        Sleep(50);
    return !IsWindow(window) || !IsWindowVisible(window);
}

bool isChecked(HWND page, int id) { return SendMessageW(GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

std::wstring itemText(HWND page, int id)
{
    wchar_t text[4096] = {};
    SendMessageW(GetDlgItem(page, id), WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text));
    return text;
}

// Selects the language with that index in the language page's list.
bool chooseLanguage(HWND page, int languageIndex)
{
    HWND list = GetDlgItem(page, 1038);
    const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int item = 0; item < count; ++item)
        if (SendMessageW(list, CB_GETITEMDATA, item, 0) == languageIndex) {
            SendMessageW(list, CB_SETCURSEL, item, 0);
            return true;
        }
    return false;
}

bool clientStarted()
{
    for (const z7test::StandinRecord& record : z7test::standinRecords())
        if (record.program.find(L"Z7Client.exe") != std::wstring::npos && record.commandLine.find(L"/stop") == std::wstring::npos)
            return true;
    return false;
}

class SetupWizardProgram : public ::testing::Test {
protected:
    SetupWizardProgram()
        : m_folder(L"wizard"), m_userLanguage(HKEY_CURRENT_USER, kLanguageKey, L"LANGUAGE"),
          m_machineLanguage(HKEY_LOCAL_MACHINE, kLanguageKey, L"LANGUAGE")
    {
        CreateDirectoryW((m_folder.path() + L"\\bin").c_str(), nullptr);
        copyFile(setupProgram(), program());
        // The removal is Uninstall's own business: a recorder stands in for it and answers with
        // the exit code a test asks for.
        copyFile(recorderProgram(), m_folder.path() + L"\\bin\\Uninstall.exe");
        const std::string container =
            z7install::demoContainer(z7install::fileBytes(z7install::demoPackagePath()));
        HANDLE file = CreateFileW((m_folder.path() + L"\\bin\\" + Quelt::kEditionPackageName + L".qpk").c_str(),
                                  GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, container.data(), static_cast<DWORD>(container.size()), &written, nullptr);
        CloseHandle(file);
    }
    void SetUp() override
    {
        z7install::removeTestProducts();
        z7install::clearProductValues();
        Quelt::stopService(Quelt::kHdPlayerServiceName, 10000);
        Quelt::deleteService(Quelt::kHdPlayerServiceName);
        z7test::removeTree(kTarget);
        z7test::clearStandinLog();
        deleteValue(HKEY_CURRENT_USER, kLanguageKey, L"LANGUAGE");
        setString(HKEY_LOCAL_MACHINE, kParvoVyx, L"Path", kTarget);
        setDword(HKEY_LOCAL_MACHINE, kParvoVyx, L"Setup.Options.StartServiceBonjour", 0);
    }
    void TearDown() override
    {
        z7test::endProcesses(L"Z7Client.exe");
        Quelt::stopService(Quelt::kHdPlayerServiceName, 10000);
        Quelt::deleteService(Quelt::kHdPlayerServiceName);
        z7install::removeTestProducts();
        z7install::clearProductValues();
        deleteValue(HKEY_LOCAL_MACHINE, kParvoVyx, L"Setup.Options.StartServiceBonjour");
        deleteValue(HKEY_LOCAL_MACHINE, kParvoVyx, L"Setup.Options.StartApp");
        z7test::removeTree(kTarget);
    }
    std::wstring program() const { return m_folder.path() + L"\\setup.exe"; }

    // Language page, then welcome page with its single preselected option; returns the welcome page.
    HWND throughLanguageTo(const Started& setup, int languageIndex)
    {
        HWND language = waitForPage(setup.id, 1038, true, 60000);
        EXPECT_NE(language, nullptr);
        if (!language)
            return nullptr;
        if (languageIndex >= 0) {
            EXPECT_TRUE(chooseLanguage(language, languageIndex));
        }
        click(language, IDOK);
        EXPECT_TRUE(waitGone(language, 10000));
        return waitForPage(setup.id, 1036, true, 60000);
    }

    HWND throughInstallToRestartQuestion(const Started& setup);

    TempFolder m_folder;
    SavedValue m_userLanguage, m_machineLanguage;
};

} // namespace

// The folder page refuses a folder below the Windows folder and one inside another user's profile
// (an alert naming it, the page stays) and accepts a folder below Program Files.
TEST_F(SetupWizardProgram, FolderPageRefusesSystemAndForeignProfileFolders)
{
    Started setup;
    ASSERT_TRUE(start(program(), L"", {}, setup));
    HWND welcome = throughLanguageTo(setup, 0);
    ASSERT_NE(welcome, nullptr);
    click(welcome, IDOK);
    HWND licence = waitForPage(setup.id, 1043, true, 30000);
    ASSERT_NE(licence, nullptr);
    click(licence, 1043);
    click(licence, IDOK);
    HWND folder = waitForPage(setup.id, 1001, true, 30000);
    ASSERT_NE(folder, nullptr);

    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    for (const std::wstring& refused : {std::wstring(windows) + L"\\Temp\\Z7Client",
                                        std::wstring(L"C:\\users\\z7other\\Z7Client")}) {
        SetWindowTextW(GetDlgItem(folder, 1001), refused.c_str());
        PostMessageW(folder, WM_COMMAND, IDOK, 0);
        const std::wstring alert = closeAlertOf(setup.id, 30000);
        EXPECT_NE(alert.find(refused), std::wstring::npos) << std::string(alert.begin(), alert.end());
        Sleep(300);
        EXPECT_TRUE(IsWindow(folder) && IsWindowVisible(folder));
    }
    const std::wstring accepted = L"C:\\Program Files (x86)\\Z7Wizard\\Z7Client";
    SetWindowTextW(GetDlgItem(folder, 1001), accepted.c_str());
    click(folder, IDOK);
    EXPECT_NE(waitForPage(setup.id, 1035, true, 30000), nullptr);
    setup.wait(0);
}

// The client lies where every user may change it: setup starts it only with the desktop shell's
// token. Wine has no shell, so the first run uses setup built with a stand-in shell that records
// the token start; the repair runs the real setup, which then starts nothing at all.
TEST_F(SetupWizardProgram, InteractiveInstallationThroughEveryPageStartsTheClient)
{
    copyFile(testFolder() + L"\\setup_restart_probe.exe", program());
    const std::wstring shellLog = m_folder.path() + L"\\shell.txt";
    Started setup;
    ASSERT_TRUE(start(program(), L"", {L"Z7_SHELL_PROBE_LOG=" + shellLog}, setup));
    HWND welcome = throughLanguageTo(setup, 0);
    ASSERT_NE(welcome, nullptr);
    // Nothing installed: the single "install" option is hidden with the guide line; Back is off.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(welcome, 2060)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(welcome, 1004)));
    EXPECT_EQ(itemText(welcome, IDOK), L"&Next >");
    EXPECT_EQ(itemText(welcome, 1004), L"< &Back");
    click(welcome, IDOK);

    HWND licence = waitForPage(setup.id, 1043, true, 30000);
    ASSERT_NE(licence, nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(licence, IDOK)));
    EXPECT_FALSE(itemText(licence, 1042).empty());
    click(licence, 1043);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(licence, IDOK)));
    click(licence, IDOK);

    HWND folder = waitForPage(setup.id, 1001, true, 30000);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(itemText(folder, 1001), kTarget);
    click(folder, IDOK);

    HWND confirm = waitForPage(setup.id, 1035, true, 30000);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(GetDlgItem(confirm, 1001), nullptr);
    click(confirm, IDOK);

    HWND complete = waitForPage(setup.id, 1040, true, 300000);
    ASSERT_NE(complete, nullptr);
    EXPECT_TRUE(isChecked(complete, 1040));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(complete, IDCANCEL)));
    click(complete, IDOK);
    EXPECT_EQ(setup.wait(60000), 0u);

    EXPECT_TRUE(exists(std::wstring(kTarget) + L"\\Client\\Z7Client.exe"));
    EXPECT_EQ(z7install::readString(kParvo, L"iTEVVersion"), L"VYX_7.0.2(70210)");
    EXPECT_FALSE(exists(Quelt::workFolderFor(kTarget)));
    DWORD startApp = 9;
    EXPECT_TRUE(readDword(HKEY_LOCAL_MACHINE, kParvoVyx, L"Setup.Options.StartApp", startApp));
    EXPECT_EQ(startApp, 1u);
    const DWORD until = GetTickCount() + 10000;
    while (!clientStarted() && GetTickCount() < until)
        Sleep(100);
    EXPECT_TRUE(clientStarted());
    const std::string shellStarts = readFileUtf8(shellLog);
    EXPECT_NE(shellStarts.find("\\Client\\Z7Client.exe\"\tprimary"), std::string::npos) << shellStarts;

    // With the product installed: repair, then removal through the shipped Uninstall.
    z7test::endProcesses(L"Z7Client.exe");
    copyFile(setupProgram(), program());
    z7test::clearStandinLog();
    {
        Started repair;
        ASSERT_TRUE(start(program(), L"", {}, repair));
        HWND page = throughLanguageTo(repair, -1);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, 2061)));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, 2062)));
        EXPECT_TRUE(isChecked(page, 2061));
        click(page, IDOK);
        HWND confirmRepair = waitForPage(repair.id, 1035, true, 30000);
        ASSERT_NE(confirmRepair, nullptr);
        click(confirmRepair, IDOK);
        HWND done = waitForPage(repair.id, 1040, true, 300000);
        ASSERT_NE(done, nullptr);
        EXPECT_TRUE(isChecked(done, 1040));
        click(done, IDOK);
        EXPECT_EQ(repair.wait(60000), 0u);
        EXPECT_TRUE(exists(std::wstring(kTarget) + L"\\Client\\Z7Client.exe"));
        // No shell whose token it could use: the client is not started with setup's own rights.
        Sleep(2000);
        EXPECT_FALSE(clientStarted());
    }
    // Removal runs "bin\Uninstall.exe /setup" beside setup, waits for it and passes its verdict on.
    struct RemovalCase {
        const wchar_t* uninstallExit;
        DWORD setupExit;
    } removals[] = {{L"0", 0}, {L"3", 1}};
    for (const RemovalCase& c : removals) {
        const std::wstring log = m_folder.path() + L"\\uninstall_log.txt";
        DeleteFileW(log.c_str());
        Started removal;
        ASSERT_TRUE(start(program(), L"", {L"Z7_STANDIN_LOG=" + log, std::wstring(L"Z7_STANDIN_EXIT=") + c.uninstallExit},
                          removal));
        HWND page = throughLanguageTo(removal, -1);
        ASSERT_NE(page, nullptr);
        click(page, 2062);
        click(page, IDOK);
        EXPECT_EQ(removal.wait(60000), c.setupExit) << c.uninstallExit;
        const std::string line = readFileUtf8(log);
        EXPECT_NE(line.find("bin\\Uninstall.exe\" /setup\t"), std::string::npos) << line;
        EXPECT_NE(line.find("\t52\t7\t"), std::string::npos) << line;
    }
    // Nothing of the install road ran in remove mode: the product is still there.
    EXPECT_TRUE(exists(std::wstring(kTarget) + L"\\Client\\Z7Client.exe"));
}

TEST_F(SetupWizardProgram, RecordedArabicIsPreselectedAndLaysOutTheFollowingPagesRightToLeft)
{
    setDword(HKEY_CURRENT_USER, kLanguageKey, L"LANGUAGE", 23);
    Started setup;
    ASSERT_TRUE(start(program(), L"", {}, setup));
    HWND language = waitForPage(setup.id, 1038, true, 60000);
    ASSERT_NE(language, nullptr);
    HWND list = GetDlgItem(language, 1038);
    EXPECT_EQ(SendMessageW(list, CB_GETITEMDATA, SendMessageW(list, CB_GETCURSEL, 0, 0), 0), 23);
    HWND welcome = throughLanguageTo(setup, 23);
    ASSERT_NE(welcome, nullptr);
    EXPECT_NE(GetWindowLongW(welcome, GWL_EXSTYLE) & WS_EX_RTLREADING, 0);
    EXPECT_NE(GetWindowLongW(GetDlgItem(welcome, 1034), GWL_EXSTYLE) & WS_EX_RTLREADING, 0);
    // Right-to-left captions: " >" after Back's text, "< " before Next's.
    const std::wstring next = itemText(welcome, IDOK);
    EXPECT_EQ(next.rfind(L"< ", 0), 0u);
    click(welcome, IDCANCEL);
    EXPECT_EQ(setup.wait(60000), 1u);
}

// A runtime installer that asks for a restart: the completion page keeps the start box checked but
// disabled, then the restart question follows. Returns the question box (null when it never came).
HWND SetupWizardProgram::throughInstallToRestartQuestion(const Started& setup)
{
    HWND welcome = throughLanguageTo(setup, 0);
    if (!welcome)
        return nullptr;
    click(welcome, IDOK);
    HWND licence = waitForPage(setup.id, 1043, true, 30000);
    EXPECT_NE(licence, nullptr);
    if (!licence)
        return nullptr;
    click(licence, 1043);
    click(licence, IDOK);
    HWND folder = waitForPage(setup.id, 1001, true, 30000);
    EXPECT_NE(folder, nullptr);
    if (!folder)
        return nullptr;
    click(folder, IDOK);
    HWND confirm = waitForPage(setup.id, 1035, true, 30000);
    EXPECT_NE(confirm, nullptr);
    if (!confirm)
        return nullptr;
    click(confirm, IDOK);
    HWND complete = waitForPage(setup.id, 1040, true, 300000);
    EXPECT_NE(complete, nullptr);
    if (!complete)
        return nullptr;
    EXPECT_TRUE(isChecked(complete, 1040));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(complete, 1040)));
    click(complete, IDOK);

    // The restart question: a box titled with the product name that is neither a wizard page nor
    // the minimized host window.
    const DWORD until = GetTickCount() + 60000;
    while (GetTickCount() < until) {
        for (HWND window : visibleWindowsOf(setup.id))
            if (titleOf(window) == Quelt::productNameOf(52, 7, 0) && !GetDlgItem(window, 1034) && !IsIconic(window) &&
                IsWindowEnabled(window) && GetDlgItem(window, Quelt::kAlertFirstButton))
                return window;
        Sleep(100);
    }
    return nullptr;
}

// Waits a little for the client stand-in to be started.
bool clientStartedSoon()
{
    const DWORD until = GetTickCount() + 10000;
    while (!clientStarted() && GetTickCount() < until)
        Sleep(100);
    return clientStarted();
}

TEST_F(SetupWizardProgram, DeclinedRestartQuestionStillStartsTheClient)
{
    copyFile(testFolder() + L"\\setup_restart_probe.exe", program());
    Started setup;
    ASSERT_TRUE(start(program(), L"", {L"Z7_STANDIN_EXIT=3010", L"Z7_SHELL_PROBE_LOG=" + m_folder.path() + L"\\shell.txt"},
                      setup));
    HWND question = throughInstallToRestartQuestion(setup);
    ASSERT_NE(question, nullptr);
    PostMessageW(question, WM_CLOSE, 0, 0);
    EXPECT_EQ(setup.wait(60000), 0u);
    EXPECT_TRUE(clientStartedSoon());
}

// "Restart" on the question, in setup built with a recording restart: a restart that starts ends
// setup without the client; one that cannot be started counts as none, and the client starts.
TEST_F(SetupWizardProgram, ChosenRestartEndsSetupOrStartsTheClientWhenItCannotStart)
{
    copyFile(testFolder() + L"\\setup_restart_probe.exe", program());
    const std::wstring log = m_folder.path() + L"\\restart.txt";
    for (const bool restartStarts : {true, false}) {
        SCOPED_TRACE(restartStarts ? "restart starts" : "restart cannot start");
        SetUp();
        DeleteFileW(log.c_str());
        Started setup;
        ASSERT_TRUE(start(program(), L"",
                          {L"Z7_STANDIN_EXIT=3010", L"Z7_RESTART_PROBE_LOG=" + log,
                           L"Z7_SHELL_PROBE_LOG=" + m_folder.path() + L"\\shell.txt",
                           std::wstring(L"Z7_RESTART_PROBE_STARTS=") + (restartStarts ? L"1" : L"0")},
                          setup));
        HWND question = throughInstallToRestartQuestion(setup);
        ASSERT_NE(question, nullptr);
        click(question, Quelt::kAlertFirstButton);
        EXPECT_EQ(setup.wait(60000), 0u);
        EXPECT_TRUE(exists(log));
        EXPECT_EQ(clientStartedSoon(), !restartStarts);
        TearDown();
    }
}
