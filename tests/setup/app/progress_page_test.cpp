// The installation's progress page with a scripted worker in place of the installation: what
// the worker reports reaches the page by posting only, the page ends only on the worker's last
// report, and a worker that cannot start still ends the page with its failure.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include <commctrl.h>

#include "setup/app/alert_box.h"
#include "setup/app/setup_resources.h"
#include "setup/engine/install_service_dlg.h"
#include "test_support.h"

using namespace Quelt;
using setup_app_test::ModalScript;
using setup_app_test::findDialogWithItem;
using setup_app_test::windowText;

namespace {

class ScriptedProgressPage : public InstallServiceDlg {
public:
    using Script = std::function<void(ScriptedProgressPage&)>;
    ScriptedProgressPage(Script script, bool starts = true)
        : InstallServiceDlg(L"C:\\z7_page_target", L"C:\\z7_page_work", IDD_SETUP_PROGRESS),
          script_(std::move(script)), starts_(starts)
    {
        hidden = true;
    }
    ~ScriptedProgressPage() override
    {
        if (worker_.joinable())
            worker_.join();
    }
    HWND window() const { return m_hWnd; }
    std::atomic<bool> started{false};

protected:
    bool startWorker() override
    {
        if (!starts_)
            return false;
        worker_ = std::thread([this] {
            started = true;
            script_(*this);
        });
        return true;
    }

private:
    Script script_;
    bool starts_;
    std::thread worker_;
};

int barOf(HWND page)
{
    return static_cast<int>(SendMessageW(GetDlgItem(page, IDC_SETUP_PROGRESS), PBM_GETPOS, 0, 0));
}

} // namespace

// While the page's thread is busy and serves no messages, every report of the worker returns
// at once; the page shows them when its thread is back. A Close that arrives before the last
// report (Wine turns the system menu's Close into Cancel) does not end the page.
TEST(InstallProgressPage, WorkerReportsNeverWaitForThePageAndCloseWaitsForTheLastReport)
{
    HANDLE pageBusy = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE reportsDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE checked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> reportsReturned{false};
    ScriptedProgressPage page([&](ScriptedProgressPage& p) {
        WaitForSingleObject(pageBusy, 10000);
        p.onPackageInstallationBegin();
        p.onPackageInstallationMsiActionText(L"Copying new files");
        p.onPackageInstallationMsiProgressReset(0, 1000);
        p.onPackageInstallationMsiProgress(500);
        reportsReturned = true;
        SetEvent(reportsDone);
        WaitForSingleObject(checked, 10000);
        p.onPackageInstallationPackageDone();
        p.onPackageInstallationComplete();
    });
    bool blockedWithoutWaitingWorker = false;
    bool closedEarly = false;
    std::wstring status;
    int bar = -1;
    int phase = 0;
    ModalScript script([&] {
        HWND window = page.window();
        if (!window || !page.started)
            return false;
        if (phase == 0) {
            // The system menu's Close, before the worker has reported anything.
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            // This thread now blocks without serving messages: a report that sends to the
            // page would stay stuck until the wait ends.
            SetEvent(pageBusy);
            blockedWithoutWaitingWorker = WaitForSingleObject(reportsDone, 5000) == WAIT_OBJECT_0;
            phase = 1;
            return false;
        }
        if (phase == 1) {
            closedEarly = !IsWindow(window);
            status = windowText(GetDlgItem(window, IDC_SETUP_STATUS));
            bar = barOf(window);
            phase = 2;
            SetEvent(checked);
        }
        return true;
    });
    const INT_PTR result = page.DoModal();
    SetEvent(pageBusy);
    SetEvent(checked);
    EXPECT_TRUE(blockedWithoutWaitingWorker);
    EXPECT_TRUE(reportsReturned);
    EXPECT_FALSE(closedEarly);
    EXPECT_EQ(L"Copying new files", status);
    EXPECT_EQ(20 + 240, bar); // 4 steps of 5, then half of the remaining 480
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(500, page.barPosition());
    CloseHandle(pageBusy);
    CloseHandle(reportsDone);
    CloseHandle(checked);
}

// A rollback reports backward ticks: the bar walks back towards the phase's base and stays
// within its range.
TEST(InstallProgressPage, RollbackTicksMoveTheBarBackWithinItsRange)
{
    HANDLE reported = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE checked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ScriptedProgressPage page([&](ScriptedProgressPage& p) {
        p.onPackageInstallationBegin(); // 20
        p.onPackageInstallationMsiInstall();
        p.onPackageInstallationMsiProgressReset(0, 1000);
        p.onPackageInstallationMsiProgress(500); // 260
        p.onPackageInstallationMsiProgressReset(0, 1000);
        p.onPackageInstallationMsiProgress(-250); // a quarter of the way back to 20
        SetEvent(reported);
        WaitForSingleObject(checked, 10000);
        p.onPackageInstallationMsiProgress(-5000); // far past the phase's total
        p.onPackageInstallationError(kInstallErrorPackage, L"VYX", 1603);
    });
    int afterQuarter = -1;
    int afterAll = -1;
    ModalScript script([&] {
        HWND window = page.window();
        if (afterQuarter < 0) {
            if (!window || WaitForSingleObject(reported, 0) != WAIT_OBJECT_0)
                return false;
            MSG msg;
            while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            afterQuarter = barOf(window);
            SetEvent(checked);
            return false;
        }
        HWND box = findDialogWithItem(kAlertFirstButton);
        if (!box)
            return false;
        afterAll = barOf(window);
        PostMessageW(box, WM_CLOSE, 0, 0);
        return true;
    });
    const INT_PTR result = page.DoModal();
    SetEvent(checked);
    EXPECT_EQ(200, afterQuarter);
    EXPECT_EQ(20, afterAll);
    EXPECT_EQ(IDCANCEL, result);
    CloseHandle(reported);
    CloseHandle(checked);
}

// A worker that cannot start: the hidden page shows itself with the failure alert and ends.
TEST(InstallProgressPage, WorkerThatCannotStartEndsThePageWithTheFailure)
{
    ScriptedProgressPage page([](ScriptedProgressPage&) {}, false);
    std::wstring texts;
    bool pageShown = false;
    ModalScript script([&] {
        HWND box = findDialogWithItem(kAlertFirstButton);
        if (!box)
            return false;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            texts += windowText(child) + L"\n";
        pageShown = IsWindowVisible(page.window()) != FALSE;
        PostMessageW(box, WM_CLOSE, 0, 0);
        return true;
    });
    EXPECT_EQ(IDCANCEL, page.DoModal());
    EXPECT_NE(std::wstring::npos, texts.find(L"Installation failed.")) << std::string(texts.begin(), texts.end());
    EXPECT_TRUE(pageShown);
    EXPECT_FALSE(page.hidden);
}
