// How the real Uninstall program looks on screen in each brand's style: the confirmation, the
// service stopper, the progress and the completion dialogs photographed during a removal of the
// demo product and checked against the style's key colours away from any text, the progress
// bar's chunks and the brand's logo band included, with the brand (and so the style and the band)
// chosen by the OEM value in the registry; "/SAFEMODE" as the plain control.
#include <gtest/gtest.h>

#include <commctrl.h>
#include <msi.h>

#include <string>

#include "setup/engine/processes.h"
#include "setup/engine/services.h"
#include "tests/common/screen_shots.h"
#include "tests/uninstall/testbed.h"
#include "uninstall/uninstall_resources.h"

using namespace Quelt;
using namespace uninstall_test;
using namespace screen_shots;

namespace {

const wchar_t kRoot[] = L"C:\\z7 uninstall look";
const wchar_t kDemoProductCode[] = L"{2F6B9C14-3D7A-4E58-9B02-6C1D8E4F7A35}";
const wchar_t kHdPlayerService[] = L"Z7Client.Service.HDPlayer";
const int kConfirmYes = 103;
const int kConfirmNo = 104;
// The stand-ins' pauses that keep the stopper and the progress dialog up long enough to be
// photographed: the stopper waits for the running client to end, the progress dialog for the
// product's clean-up program.
const wchar_t kClientSleepMs[] = L"2500";
const wchar_t kCleanerSleep[] = L"Z7_STANDIN_SLEEP=4000";

void startDetached(std::wstring commandLine)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

std::wstring demoPackage() { return buildFolder() + L"\\tests\\demo_package\\VyxClient.msi"; }

struct FoundWindow {
    DWORD processId;
    int childId;
    HWND found;
};

BOOL CALLBACK findWindowWithChild(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<FoundWindow*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && GetDlgItem(window, search->childId)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A run of the real Uninstall with extra variables in its environment.
class LookRun {
public:
    LookRun(const std::wstring& arguments, const wchar_t* variable)
    {
        std::wstring name, value;
        if (variable) {
            const std::wstring text = variable;
            name = text.substr(0, text.find(L'='));
            value = text.substr(text.find(L'=') + 1);
            SetEnvironmentVariableW(name.c_str(), value.c_str());
        }
        std::wstring line = L"\"" + uninstallProgramPath() + L"\" " + arguments;
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        started_ = CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &process_) != FALSE;
        if (started_)
            CloseHandle(process_.hThread);
        if (variable)
            SetEnvironmentVariableW(name.c_str(), nullptr);
    }
    ~LookRun()
    {
        if (!started_)
            return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.hProcess, 99);
        CloseHandle(process_.hProcess);
    }
    bool started() const { return started_; }
    int wait(DWORD timeoutMs)
    {
        if (!started_ || WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<int>(code);
    }
    HWND waitForWindowWithChild(int childId, DWORD timeoutMs)
    {
        const DWORD begin = GetTickCount();
        while (GetTickCount() - begin < timeoutMs && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            FoundWindow search{process_.dwProcessId, childId, nullptr};
            EnumWindows(findWindowWithChild, reinterpret_cast<LPARAM>(&search));
            if (search.found)
                return search.found;
            Sleep(10);
        }
        return nullptr;
    }

private:
    bool started_ = false;
    PROCESS_INFORMATION process_ = {};
};

void click(HWND dialog, int buttonId)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, buttonId)));
}

class UninstallLook : public ::testing::Test {
protected:
    void SetUp() override { cleanUp(); }
    void TearDown() override { cleanUp(); }

    void cleanUp()
    {
        endProcesses(L"Uninstall.exe");
        if (MsiQueryProductStateW(kDemoProductCode) != INSTALLSTATE_UNKNOWN) {
            MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
            MsiConfigureProductExW(kDemoProductCode, INSTALLLEVEL_DEFAULT, INSTALLSTATE_ABSENT, L"");
        }
        stopService(kHdPlayerService, 10000);
        deleteService(kHdPlayerService);
        endProcesses(L"Z7HDPservice.exe");
        endProcesses(L"Z7Client.exe");
        deleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO");
        deleteTree(HKEY_CURRENT_USER, L"SOFTWARE\\PARVO");
        removeTree(kRoot);
    }

    // The demo product of the brand, with its HD player service running.
    void installProduct(DWORD oem)
    {
        MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
        ASSERT_EQ(MsiInstallProductW(demoPackage().c_str(),
                                     (std::wstring(L"TARGETDIR=\"") + kRoot + L"\" REBOOT=ReallySuppress").c_str()),
                  static_cast<UINT>(ERROR_SUCCESS));
        writeProductValues(oem);
        ASSERT_TRUE(CopyFileW(standinPath(L"standin_runtime_installer.exe").c_str(),
                              (std::wstring(kRoot) + L"\\install\\Cleaner.exe").c_str(), FALSE));
        const std::wstring hdPlayer = std::wstring(kRoot) + L"\\Client\\service\\Z7HDPservice.exe";
        ASSERT_EQ(runAndWait(L"\"" + hdPlayer + L"\" install", 20000), 0);
        ASSERT_EQ(runAndWait(L"\"" + hdPlayer + L"\" start " + kHdPlayerService, 20000), 0);
    }

    void writeProductValues(DWORD oem)
    {
        ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", L"Path", kRoot));
        ASSERT_TRUE(setDword(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO\\PARVO_Launcher\\UI", L"OEM", oem));
    }

    Shot shoot(HWND window, const std::wstring& style, const wchar_t* dialog)
    {
        Shot shot = capture(window);
        EXPECT_FALSE(shot.empty()) << "no picture of " << Z7String(dialog).toUtf8();
        EXPECT_FALSE(save(shot, L"Uninstall", style, dialog).empty()) << Z7String(dialog).toUtf8();
        return shot;
    }
};

} // namespace

TEST_F(UninstallLook, EachBrandsRemovalWearsItsOwnStyle)
{
    struct Case {
        DWORD oem;
        const wchar_t* style;
    } cases[] = {{52, L"RunnerQUELT"}, {43, L"RunnerTORVA"}, {51, L"RunnerBRAMLO"}, {44, L"RunnerTYPE1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Z7String(c.style).toUtf8());
        KeyColours colours = {};
        ASSERT_TRUE(keyColoursOf(c.style, colours));
        cleanUp();
        installProduct(c.oem);
        movePointerAside();
        if (HasFatalFailure())
            return;

        LookRun run(L"", kCleanerSleep);
        ASSERT_TRUE(run.started());
        HWND question = run.waitForWindowWithChild(kConfirmNo, 30000);
        ASSERT_NE(question, nullptr);
        const Shot confirmation = shoot(question, c.style, L"confirmation");
        expectStyledFrame(confirmation, question, colours, "confirmation");
        // The alert's second button is its default.
        expectPushButtons(confirmation, GetDlgItem(question, kConfirmYes), GetDlgItem(question, kConfirmNo), colours);
        startDetached(L"\"" + std::wstring(kRoot) + L"\\Client\\Z7Client.exe\" --sleep " + kClientSleepMs);
        click(question, kConfirmYes);

        HWND stopper = run.waitForWindowWithChild(IDC_UNINSTALL_PREPARING, 30000);
        ASSERT_NE(stopper, nullptr);
        expectStyledFrame(shoot(stopper, c.style, L"stopper"), stopper, colours, "stopper");

        HWND progress = run.waitForWindowWithChild(IDC_UNINSTALL_PROGRESS, 60000);
        ASSERT_NE(progress, nullptr);
        // The removal reports 1 % as it starts and holds the bar there while the product's
        // clean-up program runs (the stand-in pauses), too little to show a chunk: once that
        // report has arrived, which would otherwise set the bar back, the test moves the bar on
        // before the shot.
        HWND bar = GetDlgItem(progress, IDC_UNINSTALL_PROGRESS);
        const DWORD started = GetTickCount();
        while (progressPosition(bar) < 1 && GetTickCount() - started < 60000)
            Sleep(20);
        ASSERT_GE(progressPosition(bar), 1) << "the removal's first report never reached its bar";
        SendMessageW(bar, PBM_SETPOS, 60, 0);
        const int position = progressPosition(bar);
        const Shot removal = shoot(progress, c.style, L"progress");
        expectStyledFrame(removal, progress, colours, "progress");
        expectLogoBand(removal, GetDlgItem(progress, IDC_UNINSTALL_LOGO), colours, "progress");
        expectProgressChunk(removal, bar, position, colours);

        HWND complete = run.waitForWindowWithChild(IDC_UNINSTALL_DONE_MESSAGE, 240000);
        ASSERT_NE(complete, nullptr);
        const Shot completion = shoot(complete, c.style, L"completion");
        expectStyledFrame(completion, complete, colours, "completion");
        expectLogoBand(completion, GetDlgItem(complete, IDC_UNINSTALL_LOGO), colours, "completion");
        expectPushButtons(completion, nullptr, GetDlgItem(complete, IDOK), colours);
        click(complete, IDOK);
        EXPECT_EQ(run.wait(60000), 0);
        EXPECT_NE(MsiQueryProductStateW(kDemoProductCode), INSTALLSTATE_DEFAULT);
    }
}

TEST_F(UninstallLook, SafeModeKeepsThePlainLook)
{
    writeProductValues(52);
    KeyColours colours = {};
    ASSERT_TRUE(keyColoursOf(L"RunnerQUELT", colours));
    movePointerAside();
    ASSERT_FALSE(HasFatalFailure());
    LookRun run(L"/SAFEMODE", nullptr);
    ASSERT_TRUE(run.started());
    HWND question = run.waitForWindowWithChild(kConfirmNo, 30000);
    ASSERT_NE(question, nullptr);
    expectPlain(shoot(question, L"SAFEMODE", L"confirmation"), colours, "confirmation");
    click(question, kConfirmNo);
    EXPECT_EQ(run.wait(30000), 0);
}
