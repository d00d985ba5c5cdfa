/*
 * Runs the progress page of an installation. It owns the worker, starts it when the dialog
 * initialises, and receives the worker's listener calls. Those calls store texts under
 * m_reportLock and post kReportMessage, so OnReport applies them on the window's thread, with bar
 * positions computed by m_progress. The page's result is decided once in m_result: completion sets
 * IDOK unless a failure was reported, and a failure shows one alert and sets IDCANCEL.
 * endWhenWorkerDone closes the page only after that result exists and the worker thread has left.
 */
#include "setup/app/install_service_dlg.h"

#include <cmath>

#include "platform/winapp.h"
#include "setup/app/folder_refusal_text.h"
#include "setup/app/setup_alert.h"
#include "setup/app/setup_resources.h"
#include "setup/product/edition.h"
#include "setup/product/ui_language.h"
#include "utility/gr1/message_dispatcher.h"

namespace Quelt {

namespace {

// Language-table texts are filled, never used as formats.
std::wstring fillText(const wchar_t* text, std::initializer_list<std::wstring> values)
{
    return uiFill(text, values);
}

} // namespace

BEGIN_MESSAGE_MAP(InstallServiceDlg, BaseInstallDlg)
    ON_WM_SETCURSOR()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_DESTROY()
    ON_MESSAGE(InstallServiceDlg::kReportMessage, OnReport)
END_MESSAGE_MAP()

InstallServiceDlg::InstallServiceDlg(const wchar_t* targetFolder, const wchar_t* workFolder, UINT templateId)
    : BaseInstallDlg(templateId, nullptr),
      m_worker(targetFolder, workFolder, currentEdition, kSetupPackageDate),
      m_targetFolder(targetFolder ? targetFolder : L"")
{
}

InstallServiceDlg::~InstallServiceDlg()
{
    // The worker reports to this page: it must be done before the page goes. The window is
    // gone by now, so the worker's posts cannot be waited on here.
    m_worker.waitUntilFinished();
}

// Picks the message and detail text ids. A negative errorType marks a step failure, where only an
// unpack failure has its own pair; otherwise the error type chooses. For example, a registry error
// with code 0 gives 50/51, and any other code gives 52/51.
void InstallServiceDlg::failureTexts(int stepCode, int errorType, int code, int& messageText, int& detailText)
{
    if (errorType < 0) {
        if (stepCode == kInstallStepUnpackFailed) {
            messageText = 65;
            detailText = 66;
        } else {
            messageText = 48;
            detailText = 49;
        }
        return;
    }
    if (errorType == kInstallErrorRegistry) {
        messageText = code == 0 ? 50 : 52;
        detailText = 51;
    } else if (errorType == kInstallErrorPackage) {
        messageText = 55;
        detailText = 99;
    } else if (errorType == kInstallErrorUnsafeFolder && folderRefusalTextId(code) != 0) {
        // The code is the reason the folder was refused for; the text names the folder.
        messageText = 48;
        detailText = folderRefusalTextId(code);
    } else {
        messageText = 48;
        detailText = 49;
    }
}

BOOL InstallServiceDlg::OnInitDialog()
{
    BaseInstallDlg::OnInitDialog();
    std::wstring product = m_productName.str();
    // For this edition the display name is appended to the title only; the message line keeps the
    // bare product name.
    if (currentEdition.oemId == 23 && currentEdition.productType == 7)
        product += currentEdition.displayName().str();
    setItemText(IDC_SETUP_TITLE, fillText(UiStrings::text(72), {product}).c_str());
    setItemText(IDC_SETUP_MESSAGE, fillText(UiStrings::text(69), {m_productName.c_str()}).c_str());
    // The bar's range is kProgressSteps, the same total the taskbar value is given in OnReport, so
    // both show one scale.
    if (HWND bar = ::GetDlgItem(m_hWnd, IDC_SETUP_PROGRESS)) {
        ::SendMessageW(bar, PBM_SETRANGE32, 0, kProgressSteps);
        ::SendMessageW(bar, PBM_SETPOS, 0, 0);
    }
    ITaskbarList3* taskbar = nullptr;
    // Taskbar progress is set up only for a visible page; without it m_taskbar stays empty and
    // each later taskbar call is skipped by its check.
    if (!hidden && SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                              reinterpret_cast<void**>(&taskbar))))
        m_taskbar.reset(taskbar);
    // A worker that cannot start still ends the page, through the same failure as any other.
    if (!startWorker())
        onPackageInstallationFailed(kInstallStepFailed);
    return TRUE;
}

// The listener and the unpack-ahead are handed over before run(), so the worker has them when it
// starts; run()'s result is the only sign that it started.
bool InstallServiceDlg::startWorker()
{
    m_worker.setPriority(99, 0);
    m_worker.setListener(this);
    m_worker.setUnpackAhead(unpackAhead);
    return m_worker.run();
}

void InstallServiceDlg::OnOK() { endWhenWorkerDone(); }

void InstallServiceDlg::OnCancel() { endWhenWorkerDone(); }

void InstallServiceDlg::endWhenWorkerDone()
{
    // A close before the worker's last report (Wine turns the system menu's Close into Cancel)
    // is ignored: the page never ends while the installation runs.
    const int result = m_result.load();
    // m_result stays 0 until completion or a failure sets it; m_ending keeps a second close from
    // re-entering the loop below while that loop dispatches messages.
    if (result == 0 || m_ending)
        return;
    m_ending = true;
    // The worker has made its last report and is leaving; its thread is awaited while this
    // thread goes on serving messages, so nothing the worker still does can wait on the page.
    while (m_worker.isRunning()) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A WM_QUIT taken here is posted again so the outer message loop still sees it; the
            // wait for the worker goes on.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // The thread is joined once it has stopped, and only then is the dialog ended with the stored
    // result.
    m_worker.waitUntilFinished();
    EndDialog(result);
}

BOOL InstallServiceDlg::PreTranslateMessage(MSG* msg)
{
    // Every key press is swallowed, so Enter and Escape never reach the dialog manager's OK and
    // Cancel handling.
    if (msg->message == WM_KEYDOWN)
        return TRUE;
    return BaseInstallDlg::PreTranslateMessage(msg);
}

BOOL InstallServiceDlg::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    CWinApp* app = AfxGetApp();
    // While a wait cursor is active (postWaitCursor(1) during removal), the base handler is kept
    // from resetting the cursor.
    if (app && app->m_nWaitCursorCount > 0)
        return TRUE;
    return BaseInstallDlg::OnSetCursor(window, hitTest, message);
}

void InstallServiceDlg::OnWindowPosChanging(WINDOWPOS* position)
{
    // A hidden page strips the show flag from every position change; showFailure turns hidden off
    // first so the alert's page can appear.
    if (hidden && position)
        position->flags &= ~SWP_SHOWWINDOW;
    BaseInstallDlg::OnWindowPosChanging(position);
}

void InstallServiceDlg::OnDestroy()
{
    BaseInstallDlg::OnDestroy();
    // Clears the taskbar progress that kReportBar set.
    if (!hidden && m_taskbar)
        m_taskbar->SetProgressState(m_hWnd, TBPF_NOPROGRESS);
}

void InstallServiceDlg::postReport(Report report, LPARAM value)
{
    if (m_hWnd)
        ::PostMessageW(m_hWnd, kReportMessage, report, value);
}

LRESULT InstallServiceDlg::OnReport(WPARAM report, LPARAM value)
{
    // Status and failure carry their texts through members under m_reportLock, while subtitle and
    // bar carry their value in LPARAM.
    switch (report) {
    case kReportStatus: {
        std::wstring text;
        {
            Z7LockHolder<Z7RecursiveLock> lock(m_reportLock);
            // Reads the latest text, so when several status posts queue up, intermediate texts can
            // be skipped.
            text = m_pendingStatus;
        }
        setItemText(IDC_SETUP_STATUS, text.c_str());
        break;
    }
    case kReportSubtitle:
        // value is the language-table id passed to setSubtitle, filled with the product name.
        setItemText(IDC_SETUP_MESSAGE, fillText(UiStrings::text(static_cast<int>(value)), {m_productName.c_str()}).c_str());
        break;
    case kReportBar:
        if (HWND bar = ::GetDlgItem(m_hWnd, IDC_SETUP_PROGRESS))
            ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(value), 0);
        if (!hidden && m_taskbar) {
            m_taskbar->SetProgressState(m_hWnd, TBPF_NORMAL);
            m_taskbar->SetProgressValue(m_hWnd, static_cast<ULONGLONG>(value), kProgressSteps);
        }
        break;
    case kReportFailure:
        showFailure();
        break;
    default:
        break;
    }
    return 0;
}

void InstallServiceDlg::setStatus(const wchar_t* text)
{
    {
        Z7LockHolder<Z7RecursiveLock> lock(m_reportLock);
        m_pendingStatus = text ? text : L"";
    }
    postReport(kReportStatus, 0);
}

void InstallServiceDlg::setSubtitle(int textId) { postReport(kReportSubtitle, textId); }

void InstallServiceDlg::setBar(int position) { postReport(kReportBar, position); }

// advance returns the new absolute position, which setBar posts.
void InstallServiceDlg::advanceProgress(int steps) { setBar(m_progress.advance(steps)); }

void InstallServiceDlg::applyMsiProgress(int position)
{
    // kUnchanged means the MSI data did not move the bar, so nothing is posted.
    if (position != InstallProgressModel::kUnchanged)
        setBar(position);
}

void InstallServiceDlg::postWaitCursor(int code)
{
    // Through the page's ticket: once the page is gone, the call is dropped unrun.
    m_helper.runOnUiThread([code]() {
        if (CWinApp* app = AfxGetApp())
            app->DoWaitCursor(code);
    });
}

void InstallServiceDlg::reportFailure(const std::wstring& message, const std::wstring& detail)
{
    // One alert per run, whatever else fails after the first failure.
    if (m_failureReported.exchange(true))
        return;
    {
        Z7LockHolder<Z7RecursiveLock> lock(m_reportLock);
        m_failureMessage = message;
        m_failureDetail = detail;
    }
    postReport(kReportFailure, 0);
}

void InstallServiceDlg::showFailure()
{
    std::wstring message, detail;
    {
        Z7LockHolder<Z7RecursiveLock> lock(m_reportLock);
        message = m_failureMessage;
        detail = m_failureDetail;
    }
    // A quiet page is shown once, for the alert; the exchange turns hidden off so
    // OnWindowPosChanging stops stripping the show flag.
    if (hidden.exchange(false) && m_hWnd)
        ::ShowWindow(m_hWnd, SW_SHOW);
    SetupAlert alert;
    alert.parent = this;
    alert.title = m_productName.c_str();
    alert.message = message.c_str();
    alert.detail = detail.c_str();
    alert.icon = kAlertError;
    alert.firstButton = UiStrings::text(4);
    setupAlert(alert);
    // The result is stored before IDCANCEL is posted, so endWhenWorkerDone accepts the close and
    // ends the dialog with IDCANCEL.
    m_result = IDCANCEL;
    ::PostMessageW(m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

void InstallServiceDlg::onPackageInstallationCopyPreviousData()
{
    setStatus(UiStrings::text(70));
    advanceProgress(2);
}

void InstallServiceDlg::onPackageInstallationBegin()
{
    setStatus(UiStrings::text(77));
    advanceProgress(4);
}

void InstallServiceDlg::onPackageInstallationComplete()
{
    // A run that reported a failure never ends with IDOK; the compare-exchange also leaves an
    // already set result in place.
    if (m_failureReported)
        return;
    int none = 0;
    if (m_result.compare_exchange_strong(none, IDOK))
        ::PostMessageW(m_hWnd, WM_COMMAND, IDOK, 0);
}

void InstallServiceDlg::onPackageInstallationFailed(int stepCode)
{
    int message = 0, detail = 0;
    failureTexts(stepCode, -1, 0, message, detail);
    std::wstring detailText =
        message == 65 ? fillText(UiStrings::text(detail), {m_targetFolder}) : UiStrings::text(detail);
    // A work folder refused for a reason says so, instead of the general advice to uninstall
    // first (wrong on a fresh install).
    if (stepCode == kInstallStepWorkFolderMissing && workFolderRefusal != FolderRefusal::none)
        detailText = folderRefusalText(workFolderRefusal, refusedFolder);
    reportFailure(UiStrings::text(message), detailText);
}

void InstallServiceDlg::onPackageInstallationStopPrograms()
{
    setStatus(UiStrings::text(75));
    advanceProgress(2);
}

void InstallServiceDlg::onPackageInstallationPrerequisite(int count)
{
    // Only a count of zero shows a status; every call advances the bar by 4.
    if (count == 0)
        setStatus(UiStrings::text(73));
    advanceProgress(4);
}

void InstallServiceDlg::onPackageInstallationPackageBegin(const wchar_t* packageFileName)
{
    (void)packageFileName;
    setStatus(fillText(UiStrings::text(78), {currentEdition.packageName().c_str()}).c_str());
    advanceProgress(2);
}

void InstallServiceDlg::onPackageInstallationMsiRemoveForReinstall()
{
    if (!hidden)
        postWaitCursor(1);
    // Following MSI progress is scaled for the removal phase; the wait cursor started above is
    // ended by onPackageInstallationMsiInstall with -1.
    m_progress.beginRemovalPhase();
    setSubtitle(96);
}

void InstallServiceDlg::onPackageInstallationMsiInstall()
{
    if (!hidden)
        postWaitCursor(-1);
    m_progress.beginInstallPhase();
    setSubtitle(69);
}

void InstallServiceDlg::onPackageInstallationMsiProgressReset(int low, int high) { m_progress.progressReset(low, high); }

void InstallServiceDlg::onPackageInstallationMsiActionDataTicks(int ticks) { m_progress.setTicksPerActionData(ticks); }

void InstallServiceDlg::onPackageInstallationMsiActionData() { applyMsiProgress(m_progress.actionData()); }

void InstallServiceDlg::onPackageInstallationMsiProgress(int ticks) { applyMsiProgress(m_progress.msiProgress(ticks)); }

void InstallServiceDlg::onPackageInstallationMsiActionText(const wchar_t* text) { setStatus(text ? text : L""); }

void InstallServiceDlg::onPackageInstallationPackageDone()
{
    setStatus(UiStrings::text(71));
    setBar(m_progress.complete());
}

void InstallServiceDlg::onPackageInstallationError(int errorType, const wchar_t* tag, int code)
{
    int message = 0, detail = 0;
    failureTexts(0, errorType, code, message, detail);
    std::wstring messageText = UiStrings::text(message);
    // These two messages take the package name and the code as fills; for example, code 5 is shown
    // as "5" after the package name.
    if (message == 52 || message == 55)
        messageText = fillText(UiStrings::text(message), {currentEdition.packageName().c_str(), std::to_wstring(code)});
    std::wstring detailText = UiStrings::text(detail);
    if (errorType == kInstallErrorUnsafeFolder && folderRefusalTextId(code) != 0) {
        // The tag names the folder below the target ("Folder:Client\service").
        std::wstring folder = m_targetFolder;
        const std::wstring prefix = L"Folder:";
        // Without the prefix, or with no tag, the target folder itself is named; for example,
        // target C:\App with tag "Folder:Client\service" gives C:\App\Client\service.
        if (tag && std::wstring(tag).compare(0, prefix.size(), prefix) == 0)
            folder += L"\\" + std::wstring(tag).substr(prefix.size());
        detailText = fillText(UiStrings::text(detail), {folder});
    }
    reportFailure(messageText, detailText);
}

// Only recorded here; the host reads it through rebootRequired() after the page ends.
void InstallServiceDlg::onPackageInstallationRebootRequired() { m_rebootRequired = true; }

} // namespace Quelt
