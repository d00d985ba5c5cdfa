// How the real setup.exe looks on screen: every page of the interactive road, one alert box and
// the shell's folder picker photographed in the brand's style (QUELT for the compiled-in
// edition), checked against the style's key colours away from any text, with the brand's logo
// band on every wizard page; "/SAFEMODE" and the "DISABLETHEMES" compatibility layer as the plain
// controls.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/app/post_install.h"
#include "setup/engine/services.h"
#include "setup/product/edition.h"
#include "setup_programs_test_support.h"
#include "tests/common/screen_shots.h"
#include "tests/setup/engine/install/install_testbed.h"
#include "tests/setup/engine/system_operations/testbed.h"

using namespace setup_test;
using namespace screen_shots;

namespace {

const wchar_t kParvoVyx[] = L"SOFTWARE\\PARVO.VYX";
const wchar_t kTarget[] = L"C:\\z7look_target";
const wchar_t kLanguageKey[] = L"Software\\PARVO\\PARVO_Launcher\\UI";
const wchar_t kLayersKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
const wchar_t kStyle[] = L"RunnerQUELT";
const int kProgressBar = 1013;
const int kLogo = 1033;

// The page of the process that has the given visible control, waited for.
HWND waitForPage(DWORD processId, int controlId, DWORD timeoutMs)
{
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < timeoutMs) {
        for (HWND window : visibleWindowsOf(processId)) {
            HWND control = GetDlgItem(window, controlId);
            if (control && IsWindowVisible(control) && IsWindowEnabled(window))
                return window;
        }
        Sleep(20);
    }
    return nullptr;
}

// A visible window of the process other than the given one and the minimised host, waited for.
HWND waitForOtherWindow(DWORD processId, HWND other, DWORD timeoutMs)
{
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < timeoutMs) {
        for (HWND window : visibleWindowsOf(processId))
            if (window != other && !IsIconic(window))
                return window;
        Sleep(20);
    }
    return nullptr;
}

bool waitGone(HWND window, DWORD timeoutMs)
{
    const DWORD started = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window) && GetTickCount() - started < timeoutMs)
        Sleep(20);
    return !IsWindow(window) || !IsWindowVisible(window);
}

// Waits until the button no longer shows hot (the pointer has left it and the button took up its
// leave); false when it still does when the time is up.
bool waitNotHot(HWND button, DWORD timeoutMs)
{
    const DWORD started = GetTickCount();
    for (;;) {
        DWORD_PTR state = 0;
        if (!SendMessageTimeoutW(button, BM_GETSTATE, 0, 0, SMTO_NORMAL, timeoutMs, &state))
            return false;
        if (!(state & BST_HOT))
            return true;
        if (GetTickCount() - started >= timeoutMs)
            return false;
        Sleep(20);
    }
}

void click(HWND page, int id)
{
    PostMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

class SetupLook : public ::testing::Test {
protected:
    SetupLook()
        : m_folder(L"look"), m_userLanguage(HKEY_CURRENT_USER, kLanguageKey, L"LANGUAGE"),
          m_machineLanguage(HKEY_LOCAL_MACHINE, kLanguageKey, L"LANGUAGE")
    {
        CreateDirectoryW((m_folder.path() + L"\\bin").c_str(), nullptr);
        copyFile(setupProgram(), program());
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
        ASSERT_TRUE(keyColoursOf(kStyle, m_colours));
        movePointerAside();
        ASSERT_FALSE(HasFatalFailure());
        cleanUp();
        deleteValue(HKEY_CURRENT_USER, kLanguageKey, L"LANGUAGE");
        setString(HKEY_LOCAL_MACHINE, kParvoVyx, L"Path", kTarget);
        setDword(HKEY_LOCAL_MACHINE, kParvoVyx, L"Setup.Options.StartServiceBonjour", 0);
        setDword(HKEY_LOCAL_MACHINE, kParvoVyx, L"Setup.Options.StartApp", 0);
    }
    void TearDown() override
    {
        deleteValue(HKEY_CURRENT_USER, kLayersKey, program().c_str());
        cleanUp();
        deleteValue(HKEY_LOCAL_MACHINE, kParvoVyx, L"Setup.Options.StartServiceBonjour");
        deleteValue(HKEY_LOCAL_MACHINE, kParvoVyx, L"Setup.Options.StartApp");
    }
    void cleanUp()
    {
        z7test::endProcesses(L"Z7Client.exe");
        Quelt::stopService(Quelt::kHdPlayerServiceName, 10000);
        Quelt::deleteService(Quelt::kHdPlayerServiceName);
        z7install::removeTestProducts();
        z7install::clearProductValues();
        z7test::removeTree(kTarget);
    }
    std::wstring program() const { return m_folder.path() + L"\\setup.exe"; }

    // Photographs the window as a page of the given style, saves it and returns the shot.
    Shot shoot(HWND window, const wchar_t* style, const wchar_t* page) { return keep(capture(window), style, page); }

    // Saves a shot of a page and returns it.
    Shot keep(Shot shot, const wchar_t* style, const wchar_t* page)
    {
        EXPECT_FALSE(shot.empty()) << "no picture of " << Quelt::Z7String(page).toUtf8();
        EXPECT_FALSE(save(shot, L"setup", style, page).empty()) << Quelt::Z7String(page).toUtf8();
        return shot;
    }

    // Photographs a window that has just come up once it wears the style, bounded: a dialog is
    // shown before its program has finished setting it up (the skin, the shell's own filling of
    // the folder picker). The caller's checks then judge the shot, as for any other.
    Shot shootStyled(HWND window, const wchar_t* page, bool clientBackground = true)
    {
        const DWORD started = GetTickCount();
        Shot shot;
        for (;;) {
            shot = capture(window);
            ::testing::TestPartResultArray failures;
            {
                ::testing::ScopedFakeTestPartResultReporter quiet(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
                expectStyledFrame(shot, window, m_colours, "", clientBackground);
            }
            if (failures.size() == 0 || GetTickCount() - started >= 30000 || !IsWindow(window))
                break;
            Sleep(50);
        }
        return keep(shot, kStyle, page);
    }

    TempFolder m_folder;
    SavedValue m_userLanguage, m_machineLanguage;
    KeyColours m_colours = {};
};

} // namespace

TEST_F(SetupLook, EveryPageOfTheInteractiveInstallationWearsTheBrandsStyle)
{
    Started setup;
    // Each runtime installer's stand-in takes a second, so the progress page stays long enough.
    ASSERT_TRUE(start(program(), L"", {L"Z7_STANDIN_SLEEP=1000"}, setup));

    HWND language = waitForPage(setup.id, 1038, 60000);
    ASSERT_NE(language, nullptr);
    Shot shot = shoot(language, kStyle, L"language");
    expectStyledFrame(shot, language, m_colours, "language");
    click(language, IDOK);
    ASSERT_TRUE(waitGone(language, 10000));

    HWND welcome = waitForPage(setup.id, 1036, 60000);
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(waitNotHot(GetDlgItem(welcome, IDCANCEL), 10000));
    ASSERT_TRUE(waitNotHot(GetDlgItem(welcome, IDOK), 10000));
    shot = shoot(welcome, kStyle, L"welcome");
    expectStyledFrame(shot, welcome, m_colours, "welcome");
    expectLogoBand(shot, GetDlgItem(welcome, kLogo), m_colours, "welcome");
    expectPushButtons(shot, GetDlgItem(welcome, IDCANCEL), GetDlgItem(welcome, IDOK), m_colours);
    click(welcome, IDOK);
    ASSERT_TRUE(waitGone(welcome, 30000));

    HWND licence = waitForPage(setup.id, 1043, 30000);
    ASSERT_NE(licence, nullptr);
    SendMessageW(GetDlgItem(licence, 1043), BM_CLICK, 0, 0);
    shot = shoot(licence, kStyle, L"licence");
    expectStyledFrame(shot, licence, m_colours, "licence");
    expectLogoBand(shot, GetDlgItem(licence, kLogo), m_colours, "licence");
    // The accepted box's glyph (13 pixels at 96 dpi, at the left, centred) is filled with the
    // style's check colour; only its white mark differs.
    const RECT accept = controlRect(shot, GetDlgItem(licence, 1043));
    const int middle = (accept.top + accept.bottom) / 2;
    const RECT glyph = {accept.left + 1, middle - 5, accept.left + 12, middle + 5};
    EXPECT_TRUE(similar(dominant(shot, glyph), m_colours.checkMark, 2)) << hex(dominant(shot, glyph));
    click(licence, IDOK);
    ASSERT_TRUE(waitGone(licence, 30000));

    HWND folder = waitForPage(setup.id, 1001, 30000);
    ASSERT_NE(folder, nullptr);
    shot = shoot(folder, kStyle, L"folder");
    expectStyledFrame(shot, folder, m_colours, "folder");
    expectLogoBand(shot, GetDlgItem(folder, kLogo), m_colours, "folder");
    // The folder box's background, inside its border and away from its text's end.
    const RECT box = controlRect(shot, GetDlgItem(folder, 1001));
    const RECT inside = {box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
    EXPECT_TRUE(similar(dominant(shot, inside), m_colours.window, 3)) << hex(dominant(shot, inside));

    // The shell's folder picker runs in this process: it opens, shows and closes with Cancel.
    click(folder, 1002);
    HWND picker = waitForOtherWindow(setup.id, folder, 30000);
    ASSERT_NE(picker, nullptr);
    shot = shootStyled(picker, L"browse", false);
    expectStyledFrame(shot, picker, m_colours, "browse", false);
    PostMessageW(picker, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(waitGone(picker, 10000));
    EXPECT_TRUE(IsWindow(folder) && IsWindowVisible(folder));

    // A refused folder brings the alert box.
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    SetWindowTextW(GetDlgItem(folder, 1001), (std::wstring(windows) + L"\\Temp\\Z7Client").c_str());
    click(folder, IDOK);
    HWND alert = waitForOtherWindow(setup.id, folder, 30000);
    ASSERT_NE(alert, nullptr);
    shot = shootStyled(alert, L"alert");
    expectStyledFrame(shot, alert, m_colours, "alert");
    PostMessageW(alert, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitGone(alert, 10000));

    SetWindowTextW(GetDlgItem(folder, 1001), kTarget);
    click(folder, IDOK);
    ASSERT_TRUE(waitGone(folder, 30000));

    HWND confirm = waitForPage(setup.id, 1035, 30000);
    ASSERT_NE(confirm, nullptr);
    shot = shoot(confirm, kStyle, L"confirmation");
    expectStyledFrame(shot, confirm, m_colours, "confirmation");
    expectLogoBand(shot, GetDlgItem(confirm, kLogo), m_colours, "confirmation");
    click(confirm, IDOK);
    ASSERT_TRUE(waitGone(confirm, 30000));

    HWND progress = waitForPage(setup.id, kProgressBar, 30000);
    ASSERT_NE(progress, nullptr);
    // The runtime installers' stand-ins pause (see the start), so the bar rests a while at each
    // step: once it has passed the first ones, the shot shows at least that much filled.
    HWND bar = GetDlgItem(progress, kProgressBar);
    const DWORD waitStart = GetTickCount();
    while (progressPosition(bar) < 70 && GetTickCount() - waitStart < 30000)
        Sleep(20);
    const int position = progressPosition(bar);
    EXPECT_GE(position, 70);
    shot = shoot(progress, kStyle, L"progress");
    expectStyledFrame(shot, progress, m_colours, "progress");
    expectLogoBand(shot, GetDlgItem(progress, kLogo), m_colours, "progress");
    expectProgressChunk(shot, bar, position, m_colours);

    HWND complete = waitForPage(setup.id, 1040, 300000);
    ASSERT_NE(complete, nullptr);
    shot = shoot(complete, kStyle, L"completion");
    expectStyledFrame(shot, complete, m_colours, "completion");
    expectLogoBand(shot, GetDlgItem(complete, kLogo), m_colours, "completion");
    click(complete, IDOK);
    EXPECT_EQ(setup.wait(60000), 0u);
}

// The negative control: the same pages without a style show none of the style's key colours, so
// every check of the test above can fail.
TEST_F(SetupLook, SafeModeKeepsThePlainLook)
{
    Started setup;
    ASSERT_TRUE(start(program(), L"/SAFEMODE", {}, setup));
    HWND language = waitForPage(setup.id, 1038, 60000);
    ASSERT_NE(language, nullptr);
    expectPlain(shoot(language, L"SAFEMODE", L"language"), m_colours, "language");
    click(language, IDOK);
    ASSERT_TRUE(waitGone(language, 10000));
    HWND welcome = waitForPage(setup.id, 1036, 60000);
    ASSERT_NE(welcome, nullptr);
    const Shot shot = shoot(welcome, L"SAFEMODE", L"welcome");
    // The brand's band shows without a style too.
    expectPlain(shot, m_colours, "welcome", GetDlgItem(welcome, kLogo));
    expectLogoBand(shot, GetDlgItem(welcome, kLogo), m_colours, "welcome");
    // The system's own push buttons: neither the style's face nor its default border.
    const RECT cancel = controlRect(shot, GetDlgItem(welcome, IDCANCEL));
    const RECT face = {cancel.left + 3, cancel.top + 4, cancel.left + 12, cancel.bottom - 4};
    EXPECT_FALSE(similar(dominant(shot, face), m_colours.pushButtonFace, 2)) << hex(dominant(shot, face));
    setup.wait(0);
}

// A "DISABLETHEMES" compatibility layer on setup's own path refuses the style: plain pages, and a
// quiet installation still succeeds.
TEST_F(SetupLook, DisabledThemesLayerGivesPlainPagesAndTheInstallationStillSucceeds)
{
    ASSERT_TRUE(setString(HKEY_CURRENT_USER, kLayersKey, program().c_str(), L"DISABLETHEMES"));
    {
        Started setup;
        ASSERT_TRUE(start(program(), L"", {}, setup));
        HWND language = waitForPage(setup.id, 1038, 60000);
        ASSERT_NE(language, nullptr);
        expectPlain(shoot(language, L"DISABLETHEMES", L"language"), m_colours, "language");
        setup.wait(0);
    }
    Started quiet;
    ASSERT_TRUE(start(program(), L"/QUIET", {}, quiet));
    EXPECT_EQ(quiet.wait(300000), 0u);
    EXPECT_NE(GetFileAttributesW((std::wstring(kTarget) + L"\\Client\\Z7Client.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Alt+Space on a page opens the skinned system menu; one Escape closes it and gives the page
// back: Next still leads on to the next page.
TEST_F(SetupLook, EscapeFromThePagesSystemMenuLeavesTheWizardWorking)
{
    Started setup;
    ASSERT_TRUE(start(program(), L"", {}, setup));
    HWND language = waitForPage(setup.id, 1038, 60000);
    ASSERT_NE(language, nullptr);
    click(language, IDOK);
    ASSERT_TRUE(waitGone(language, 10000));
    HWND welcome = waitForPage(setup.id, 1036, 60000);
    ASSERT_NE(welcome, nullptr);
    PostMessageW(welcome, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    // The menu window shows before the Escape comes.
    const DWORD started = GetTickCount();
    HWND menu = nullptr;
    while (!menu && GetTickCount() - started < 10000) {
        menu = FindWindowW(L"QTKSkinManagerMenu", nullptr);
        if (!menu || !IsWindowVisible(menu)) {
            menu = nullptr;
            Sleep(20);
        }
    }
    ASSERT_NE(menu, nullptr);
    PostMessageW(welcome, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(waitGone(menu, 10000));
    click(welcome, IDOK);
    EXPECT_TRUE(waitGone(welcome, 10000));
    EXPECT_NE(waitForPage(setup.id, 1043, 30000), nullptr);
    setup.wait(0);
}
