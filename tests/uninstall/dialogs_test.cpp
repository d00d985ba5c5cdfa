// The uninstaller's dialogs inside the test program, with their real windows: texts, hiding in
// quiet mode, the keys that must not end them, and that none is destroyed while its worker
// thread still runs.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "setup/product/edition.h"
#include "setup/product/ui_language.h"
#include "tests/common/shared_icon.h"
#include "tests/uninstall/testbed.h"
#include "uninstall/stop_service_dlg.h"
#include "uninstall/uninstall_app.h"
#include "utility/gr1/message_dispatcher.h"
#include "uninstall/uninstall_options.h"
#include "uninstall/uninstall_program_dlg.h"
#include "uninstall/uninstall_resources.h"
#include "uninstall/uninstallation_complete_dlg.h"

using namespace Quelt;
using namespace uninstall_test;

namespace {

// childId is the search's input; found is its output, null until a window matches.
struct ThreadWindowSearch {
    int childId;
    HWND found;
};

// Stops the enumeration by returning FALSE at the first window of the thread that has a child with
// the wanted id.
BOOL CALLBACK findThreadWindow(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<ThreadWindowSearch*>(data);
    if (GetDlgItem(window, search->childId)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The dialog of the thread that has a child of that id, waited for up to the time-out.
HWND waitForDialog(DWORD threadId, int childId, DWORD timeoutMs)
{
    // Unsigned subtraction keeps the time-out right even when GetTickCount wraps around; the
    // search is repeated every 10 ms.
    DWORD begin = GetTickCount();
    while (GetTickCount() - begin < timeoutMs) {
        ThreadWindowSearch search{childId, nullptr};
        EnumThreadWindows(threadId, findThreadWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        Sleep(10);
    }
    return nullptr;
}

std::wstring itemText(HWND dialog, int id)
{
    // At most 511 characters; a longer text is cut off.
    wchar_t text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// Puts the product name of edition 52, 7 in place of the first "%s"; a text without "%s" makes
// find return npos, and replace then throws out_of_range.
std::wstring withProduct(int textId)
{
    std::wstring text = UiStrings::text(textId);
    text.replace(text.find(L"%s"), 2, productNameOf(52, 7, 0));
    return text;
}

class DialogRun : public ::testing::Test {
protected:
    // Saves the options and the edition that TearDown restores. The UI thread's id is kept because
    // each dialog runs modally on the test's own thread, where the drivers look for it.
    void SetUp() override
    {
        savedOptions_ = uninstallOptions();
        savedEdition_ = currentEdition;
        uninstallOptions() = UninstallOptions();
        currentEdition.setEdition(52, 7);
        UiStrings::selectLanguage(0);
        root_ = freshFolder(L"z7_uninstall_dialogs");
        uiThread_ = GetCurrentThreadId();
        deleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO");
    }
    void TearDown() override
    {
        uninstallOptions() = savedOptions_;
        currentEdition = savedEdition_;
        // Ends any clean-up program still running, since its copied file lies under root_, which
        // is removed next.
        endProcesses(L"Cleaner.exe");
        removeTree(root_);
    }
    UninstallOptions savedOptions_;
    OemEdition savedEdition_{0, 1};
    std::wstring root_;
    DWORD uiThread_ = 0;
};

} // namespace

TEST_F(DialogRun, ProgressDialogIgnoresKeysAndOutlivesItsRemovalThread)
{
    // A clean-up program that keeps the removal thread busy until the test lets it go.
    uninstallOptions().installRoot = Z7String(root_.c_str());
    // Install gets the clean-up program; Server stays empty, and the removal is expected to take
    // it away.
    CreateDirectoryW((root_ + L"\\Install").c_str(), nullptr);
    CreateDirectoryW((root_ + L"\\Server").c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(standinPath(L"standin_client.exe").c_str(), (root_ + L"\\Install\\Cleaner.exe").c_str(),
                          FALSE));

    // Atomics because the driver writes them while DoModal runs. The strings are read only after
    // join.
    std::atomic<DWORD> releasedAt{0};
    std::atomic<bool> visible{false}, aliveAfterKeys{false};
    std::atomic<int> position{-1};
    std::wstring title, message, status;
    std::thread driver([&] {
        HWND dialog = waitForDialog(uiThread_, IDC_UNINSTALL_PROGRESS, 20000);
        if (!dialog)
            return;
        // Waits up to two seconds for the dialog to show.
        for (int i = 0; i < 200 && !IsWindowVisible(dialog); ++i)
            Sleep(10);
        visible = IsWindowVisible(dialog) != FALSE;
        title = itemText(dialog, IDC_UNINSTALL_TITLE);
        message = itemText(dialog, IDC_UNINSTALL_MESSAGE);
        status = itemText(dialog, IDC_UNINSTALL_STATUS);
        // The first report (1 %) arrives through the dialog's queue; the clean-up program then
        // holds the removal there.
        for (int i = 0; i < 200 && position != 1; ++i) {
            position = static_cast<int>(SendDlgItemMessageW(dialog, IDC_UNINSTALL_PROGRESS, PBM_GETPOS, 0, 0));
            Sleep(10);
        }
        // Escape and Return are posted while the removal is held; 300 ms later the dialog must
        // still exist.
        PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 0);
        Sleep(300);
        aliveAfterKeys = IsWindow(dialog) != FALSE;
        // Closing the window ends the modal run, but not before the removal thread is done.
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        // The clean-up program is let go only 700 ms after the close was asked, so a dialog that
        // returned at once would return before releasedAt.
        Sleep(700);
        releasedAt = GetTickCount();
        HANDLE stop = nullptr;
        // The event is opened by name, retrying for up to five seconds until the clean-up program
        // has created it.
        for (int i = 0; i < 500 && !(stop = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Z7StandinClientStop")); ++i)
            Sleep(10);
        if (stop) {
            SetEvent(stop);
            CloseHandle(stop);
        }
    });
    DWORD returnedAt = 0;
    {
        UninstallProgramDlg dialog(nullptr);
        dialog.DoModal();
        returnedAt = GetTickCount();
        EXPECT_FALSE(dialog.removalFailed());
    }
    driver.join();
    EXPECT_TRUE(visible);
    EXPECT_TRUE(aliveAfterKeys);
    EXPECT_EQ(position.load(), 1);
    EXPECT_EQ(title, withProduct(95));
    EXPECT_EQ(message, withProduct(96));
    EXPECT_EQ(status, UiStrings::text(9));
    ASSERT_NE(releasedAt.load(), 0u);
    // A signed difference tolerates a wrap of the tick count: DoModal must not return before the
    // release.
    EXPECT_GE(static_cast<int32_t>(returnedAt - releasedAt.load()), 0);
    // The thread ran to its end: the empty folder went after the clean-up program ended.
    EXPECT_FALSE(fileExists(root_ + L"\\Server"));
}

TEST_F(DialogRun, QuietStopperDialogStaysHiddenAndEndsWithOk)
{
    uninstallOptions().quiet = true;
    std::atomic<bool> everVisible{false}, found{false}, hasIcon{false};
    std::atomic<int> iconWidth{0};
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        HWND dialog = waitForDialog(uiThread_, IDC_UNINSTALL_PREPARING, 20000);
        found = dialog != nullptr;
        HWND icon = dialog ? GetDlgItem(dialog, IDC_UNINSTALL_STOPPER_ICON) : nullptr;
        hasIcon = icon && SendMessageW(icon, STM_GETICON, 0, 0) != 0;
        if (icon) {
            RECT r;
            GetWindowRect(icon, &r);
            iconWidth = r.right - r.left;
        }
        // Keeps posting Escape every 5 ms and notes any moment the dialog is visible, until the
        // window is gone or DoModal has returned.
        while (dialog && IsWindow(dialog) && !done) {
            if (IsWindowVisible(dialog))
                everVisible = true;
            PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
            Sleep(5);
        }
    });
    INT_PTR result = 0;
    {
        StopServiceDlg dialog(nullptr);
        result = dialog.DoModal();
    }
    // Set after DoModal returns, so the watcher's loop ends even if it still finds the window.
    done = true;
    watcher.join();
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(found);
    EXPECT_FALSE(everVisible);
    EXPECT_TRUE(hasIcon);
    EXPECT_GT(iconWidth.load(), 0);
}

TEST_F(DialogRun, CompletionDialogShowsItsTextsAndClosesWithOk)
{
    std::wstring title, message, guide, close;
    // closeEnabled starts false and cancelEnabled true, so the checks fail if the driver never
    // reads them.
    std::atomic<bool> closeEnabled{false}, cancelEnabled{true};
    std::thread driver([&] {
        HWND dialog = waitForDialog(uiThread_, IDC_UNINSTALL_DONE_MESSAGE, 20000);
        if (!dialog)
            return;
        Sleep(200);
        title = itemText(dialog, IDC_UNINSTALL_TITLE);
        message = itemText(dialog, IDC_UNINSTALL_DONE_MESSAGE);
        guide = itemText(dialog, IDC_UNINSTALL_GUIDE);
        close = itemText(dialog, IDOK);
        closeEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
        cancelEnabled = IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)) != FALSE;
        // A close from the system menu must still end the dialog with IDOK.
        PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    INT_PTR result = 0;
    {
        UninstallationCompleteDlg dialog(nullptr);
        result = dialog.DoModal();
    }
    driver.join();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(title, UiStrings::text(98));
    EXPECT_EQ(message, withProduct(94));
    EXPECT_EQ(guide, UiStrings::text(12));
    EXPECT_EQ(close, UiStrings::text(2));
    EXPECT_TRUE(closeEnabled);
    EXPECT_FALSE(cancelEnabled);
}

// The dialogs take the program's shared small icon: showing them again loads no new icon.
TEST_F(DialogRun, DialogsShareOneSmallIconAcrossShowings)
{
    std::vector<HICON> icons;
    for (int run = 0; run < 2; ++run) {
        // Stays null if the dialog is never found.
        std::atomic<HICON> icon{nullptr};
        std::thread driver([&] {
            HWND dialog = waitForDialog(uiThread_, IDC_UNINSTALL_DONE_MESSAGE, 20000);
            if (!dialog)
                return;
            icon = reinterpret_cast<HICON>(SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0));
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        });
        {
            UninstallationCompleteDlg dialog(nullptr);
            dialog.DoModal();
        }
        driver.join();
        icons.push_back(icon);
    }
    expectOneSharedIcon(icons);
}

// The progress dialog, too: a clean-up program that waits for the test keeps each removal (and
// with it the dialog) there until its icon has been read.
TEST_F(DialogRun, ProgressDialogSharesOneSmallIconAcrossShowings)
{
    uninstallOptions().installRoot = Z7String(root_.c_str());
    CreateDirectoryW((root_ + L"\\Install").c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(standinPath(L"standin_client.exe").c_str(), (root_ + L"\\Install\\Cleaner.exe").c_str(),
                          FALSE));
    std::vector<HICON> icons;
    for (int run = 0; run < 2; ++run) {
        std::atomic<HICON> icon{nullptr};
        std::thread driver([&] {
            HWND dialog = waitForDialog(uiThread_, IDC_UNINSTALL_PROGRESS, 20000);
            if (dialog)
                icon = reinterpret_cast<HICON>(SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0));
            // The clean-up program is let go even when no dialog was found, so the removal can end
            // and DoModal return.
            HANDLE stop = nullptr;
            for (int i = 0; i < 500 && !(stop = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Z7StandinClientStop")); ++i)
                Sleep(10);
            if (stop) {
                SetEvent(stop);
                CloseHandle(stop);
            }
        });
        {
            UninstallProgramDlg dialog(nullptr);
            EXPECT_EQ(dialog.DoModal(), IDOK);
        }
        driver.join();
        icons.push_back(icon);
    }
    expectOneSharedIcon(icons);
}

// OEM 43 draws the separator lines with its own brush, which lives exactly as long as the dialog.
TEST_F(DialogRun, SeparatorBrushOfOem43LivesWithTheDialog)
{
    currentEdition.setEdition(43, 7);
    std::atomic<HBRUSH> brush{nullptr};
    std::atomic<DWORD> typeWhileShown{0};
    std::atomic<COLORREF> colour{0};
    std::thread driver([&] {
        HWND dialog = waitForDialog(uiThread_, IDC_UNINSTALL_DONE_MESSAGE, 20000);
        if (!dialog)
            return;
        // Asks the dialog for the colour of the top line with a DC of its own, as a static
        // control's parent is asked, and looks at the brush while the dialog is shown.
        HDC dc = GetDC(dialog);
        const HBRUSH answer = reinterpret_cast<HBRUSH>(SendMessageW(
            dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
            reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_UNINSTALL_LINE_TOP))));
        ReleaseDC(dialog, dc);
        brush = answer;
        typeWhileShown = GetObjectType(answer);
        LOGBRUSH description{};
        // The colour is read only when a whole LOGBRUSH was written.
        if (GetObjectW(answer, sizeof(description), &description) == sizeof(description))
            colour = description.lbColor;
        PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    {
        UninstallationCompleteDlg dialog(nullptr);
        dialog.DoModal();
    }
    driver.join();
    ASSERT_NE(nullptr, brush.load());
    EXPECT_EQ(static_cast<DWORD>(OBJ_BRUSH), typeWhileShown.load());
    EXPECT_EQ(RGB(75, 141, 168), colour.load());
    // After DoModal and the dialog's destruction, GetObjectType must give 0 for the brush handle.
    EXPECT_EQ(0u, GetObjectType(brush.load())); // deleted with the dialog
}

namespace {
// Records every request to show the wait cursor: the removal of an empty product can be over
// between two looks at the cursor state, so the test asks what was requested, not what it saw.
struct WaitCursorRecordingApp : CUninstallApp {
    std::atomic<int> showRequests{0};
    // Only code 1 is counted as a show request; every code is still passed on to the base class.
    void DoWaitCursor(int nCode) override
    {
        if (nCode == 1)
            ++showRequests;
        CUninstallApp::DoWaitCursor(nCode);
    }
};
}

TEST_F(DialogRun, WaitCursorRunsWhileTheRemovalWorksAndEndsWithIt)
{
    uninstallOptions().installRoot = Z7String(root_.c_str());
    CreateDirectoryW((root_ + L"\\Install").c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(standinPath(L"standin_client.exe").c_str(), (root_ + L"\\Install\\Cleaner.exe").c_str(),
                          FALSE));
    WaitCursorRecordingApp app;
    // The dispatcher is created before the dialog and destroyed after it.
    ASSERT_TRUE(gr1::default_dispatcher().create(GetModuleHandleW(nullptr)));
    std::thread driver([&] {
        HWND dialog = waitForDialog(uiThread_, IDC_UNINSTALL_PROGRESS, 20000);
        if (!dialog)
            return;
        // The wait cursor begins after the clean-up program has ended, once the removal proper starts.
        HANDLE stop = nullptr;
        for (int i = 0; i < 500 && !(stop = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Z7StandinClientStop")); ++i)
            Sleep(10);
        // While the clean-up program still holds the removal, no wait cursor is shown or
        // requested.
        EXPECT_FALSE(app.waitCursorShown());
        EXPECT_EQ(app.showRequests.load(), 0);
        if (stop) {
            SetEvent(stop);
            CloseHandle(stop);
        }
    });
    {
        UninstallProgramDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    driver.join();
    gr1::default_dispatcher().destroy();
    // Once the removal has ended, at least one show request was made and the cursor is no longer
    // shown.
    EXPECT_GT(app.showRequests.load(), 0);
    EXPECT_FALSE(app.waitCursorShown());
}
