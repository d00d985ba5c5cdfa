/*
 * Runs the installation worker behind a progress page and turns each listener report into status
 * text, a subtitle, bar positions and, when visible, taskbar progress. OnInitDialog attaches the
 * page as listener before starting the worker. The page closes when a report posts IDOK or
 * IDCANCEL, and both handlers wait for the worker first. Tick reports move the bar from a base
 * read off the control at a phase's first tick, under a lock shared with the reset report.
 */
#include "setup/engine/install_service_dlg.h"

#include <cmath>

#include "platform/winapp.h"
#include "setup/app/setup_alert.h"
#include "setup/app/setup_resources.h"
#include "setup/engine/edition.h"
#include "setup/engine/ui_language.h"
#include "utility/gr1/message_dispatcher.h"

namespace Quelt {

namespace {

template <class... Args>
std::wstring formatText(const wchar_t* format, Args... args)
{
    return uiFormat(format, args...);
}

} // namespace

BEGIN_MESSAGE_MAP(InstallServiceDlg, BaseInstallDlg)
    ON_WM_SETCURSOR()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

InstallServiceDlg::InstallServiceDlg(const wchar_t* targetFolder, const wchar_t* workFolder, UINT templateId)
    : BaseInstallDlg(templateId, nullptr),
      m_worker(targetFolder, workFolder, currentEdition, kSetupPackageDate),
      m_targetFolder(targetFolder ? targetFolder : L"")
{
}

InstallServiceDlg::~InstallServiceDlg()
{
    // The worker reports to this page: it must be done before the page goes.
    m_worker.waitUntilFinished();
    // Released only after the wait, since setBar uses the taskbar until the worker is done.
    if (m_taskbar)
        m_taskbar->Release();
}

int InstallServiceDlg::msiProgressPosition(int base, uint32_t doneTicks, uint32_t totalTicks, bool removalPhase)
{
    if (totalTicks == 0)
        return base;
    double added;
    if (removalPhase) {
        added = std::round(static_cast<double>(doneTicks) * 100.0 / totalTicks);
    } else {
        // Example: base 120 leaves a span of 380, so 500 of 1000 ticks adds 190 and gives 310. In
        // the removal phase the span is 100, so the same ticks add 50.
        int span = kProgressSteps - base;
        span = span < 0 ? 0 : (span > kProgressSteps ? kProgressSteps : span);
        added = std::round(static_cast<double>(doneTicks) * span / totalTicks);
    }
    return base + static_cast<int>(added);
}

void InstallServiceDlg::failureTexts(int stepCode, int errorType, int code, int& messageText, int& detailText)
{
    // A negative error type marks a failed step rather than a reported error. Only the unpack step
    // gets its own pair of texts; every other step gets the general pair, which error types other
    // than registry and package use too.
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
        // A registry error with code 0 takes a different message from one with a nonzero code, and
        // both share one detail text.
        messageText = code == 0 ? 50 : 52;
        detailText = 51;
    } else if (errorType == kInstallErrorPackage) {
        messageText = 55;
        detailText = 99;
    } else {
        messageText = 48;
        detailText = 49;
    }
}

BOOL InstallServiceDlg::OnInitDialog()
{
    BaseInstallDlg::OnInitDialog();
    std::wstring product = m_productName.str();
    // Only for this combination of edition values is the edition's display name appended to the
    // product name in the title.
    if (currentEdition.oemId == 23 && currentEdition.productType == 7)
        product += currentEdition.displayName().str();
    setItemText(IDC_SETUP_TITLE, formatText(UiStrings::text(72), product.c_str()).c_str());
    setItemText(IDC_SETUP_MESSAGE, formatText(UiStrings::text(69), m_productName.c_str()).c_str());
    if (HWND bar = ::GetDlgItem(m_hWnd, IDC_SETUP_PROGRESS)) {
        ::SendMessageW(bar, PBM_SETRANGE32, 0, kProgressSteps);
        ::SendMessageW(bar, PBM_SETPOS, 0, 0);
    }
    m_progressBase = -1;
    m_lastPosition = -1;
    // The taskbar is used only for a visible page. A failed creation leaves it null, and every
    // later taskbar call is then skipped.
    if (!hidden &&
        FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&m_taskbar))))
        m_taskbar = nullptr;
    m_worker.setPriority(99, 0);
    m_worker.setListener(this);
    m_worker.run();
    return TRUE;
}

void InstallServiceDlg::OnOK()
{
    // IDOK comes from onPackageInstallationComplete; waiting keeps the dialog from ending while
    // the worker is still reporting.
    m_worker.waitUntilFinished();
    EndDialog(IDOK);
}

void InstallServiceDlg::OnCancel()
{
    m_worker.waitUntilFinished();
    EndDialog(IDCANCEL);
}

BOOL InstallServiceDlg::PreTranslateMessage(MSG* msg)
{
    // Every key press is swallowed, so neither Enter nor Escape can end the page before the worker
    // does.
    if (msg->message == WM_KEYDOWN)
        return TRUE;
    return BaseInstallDlg::PreTranslateMessage(msg);
}

BOOL InstallServiceDlg::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    CWinApp* app = AfxGetApp();
    // While the application counts a wait cursor, the message is handled without setting a cursor,
    // so the wait cursor stays.
    if (app && app->m_nWaitCursorCount > 0)
        return TRUE;
    return BaseInstallDlg::OnSetCursor(window, hitTest, message);
}

void InstallServiceDlg::OnWindowPosChanging(WINDOWPOS* position)
{
    // While the page is hidden, any attempt to show it is stripped, until showFailure clears the
    // flag.
    if (hidden && position)
        position->flags &= ~SWP_SHOWWINDOW;
    BaseInstallDlg::OnWindowPosChanging(position);
}

void InstallServiceDlg::OnDestroy()
{
    BaseInstallDlg::OnDestroy();
    if (!hidden && m_taskbar)
        m_taskbar->SetProgressState(m_hWnd, TBPF_NOPROGRESS);
}

void InstallServiceDlg::setStatus(const wchar_t* text)
{
    setItemText(IDC_SETUP_STATUS, text);
}

void InstallServiceDlg::setSubtitle(int textId)
{
    setItemText(IDC_SETUP_MESSAGE, formatText(UiStrings::text(textId), m_productName.c_str()).c_str());
}

void InstallServiceDlg::setBar(int position)
{
    if (HWND bar = ::GetDlgItem(m_hWnd, IDC_SETUP_PROGRESS))
        ::SendMessageW(bar, PBM_SETPOS, position, 0);
    if (!hidden && m_taskbar) {
        m_taskbar->SetProgressState(m_hWnd, TBPF_NORMAL);
        m_taskbar->SetProgressValue(m_hWnd, position, kProgressSteps);
    }
}

void InstallServiceDlg::advanceProgress(int steps)
{
    HWND bar = ::GetDlgItem(m_hWnd, IDC_SETUP_PROGRESS);
    // The position is read from the control itself. Example: at 100, advance(4) gives 120.
    int position = bar ? static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0)) : 0;
    position += 5 * steps;
    if (position > kProgressSteps)
        position = kProgressSteps;
    setBar(position);
}

void InstallServiceDlg::applyMsiProgress(int ticks)
{
    if (ticks == 0)
        return;
    int position;
    {
        Z7LockHolder<Z7RecursiveLock> lock(m_progressLock);
        if (m_totalTicks == 0)
            return;
        // Read once per phase: onPackageInstallationMsiInstall resets it, so the install span
        // starts where the bar stood.
        if (m_progressBase == -1) {
            HWND bar = ::GetDlgItem(m_hWnd, IDC_SETUP_PROGRESS);
            m_progressBase = bar ? static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0)) : 0;
        }
        m_doneTicks += ticks;
        position = msiProgressPosition(m_progressBase, static_cast<uint32_t>(m_doneTicks),
                                       static_cast<uint32_t>(m_totalTicks), m_removalPhase);
    }
    if (position > 0 && position != m_lastPosition) {
        m_lastPosition = position;
        setBar(position);
    }
}

void InstallServiceDlg::postWaitCursor(int code)
{
    gr1::message_dispatcher& dispatcher = gr1::default_dispatcher();
    uint64_t ticket = 0;
    // Nothing is posted without a dispatcher window or a ticket. Otherwise the cursor change runs
    // wherever the dispatcher delivers it, and the ticket is unregistered there.
    if (!dispatcher.window() || !dispatcher.register_ticket(ticket))
        return;
    dispatcher.post(ticket, [code, ticket]() {
        if (CWinApp* app = AfxGetApp())
            app->DoWaitCursor(code);
        gr1::default_dispatcher().unregister_ticket(ticket);
    });
}

void InstallServiceDlg::showFailure(int messageText, const std::wstring& message, const std::wstring& detail)
{
    (void)messageText;
    if (hidden) {
        hidden = false;
        if (m_hWnd)
            ::ShowWindow(m_hWnd, SW_SHOW);
    }
    SetupAlert alert;
    alert.parent = this;
    alert.title = m_productName.c_str();
    alert.message = message.c_str();
    alert.detail = detail.c_str();
    alert.icon = kAlertError;
    alert.firstButton = UiStrings::text(4);
    // After the alert returns, IDCANCEL is posted, and OnCancel then waits for the worker and ends
    // the dialog.
    setupAlert(alert);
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
    ::PostMessageW(m_hWnd, WM_COMMAND, IDOK, 0);
}

void InstallServiceDlg::onPackageInstallationFailed(int stepCode)
{
    int message = 0, detail = 0;
    failureTexts(stepCode, -1, 0, message, detail);
    // Only the unpack message puts the target folder into its detail text.
    const std::wstring detailText =
        message == 65 ? formatText(UiStrings::text(detail), m_targetFolder.c_str()) : UiStrings::text(detail);
    showFailure(message, UiStrings::text(message), detailText);
}

void InstallServiceDlg::onPackageInstallationStopPrograms()
{
    setStatus(UiStrings::text(75));
    advanceProgress(2);
}

void InstallServiceDlg::onPackageInstallationPrerequisite(int count)
{
    // The status changes only before the first runtime installer, but every report advances the
    // bar by 20 steps.
    if (count == 0)
        setStatus(UiStrings::text(73));
    advanceProgress(4);
}

void InstallServiceDlg::onPackageInstallationPackageBegin(const wchar_t* packageFileName)
{
    (void)packageFileName;
    setStatus(formatText(UiStrings::text(78), currentEdition.packageName().c_str()).c_str());
    advanceProgress(2);
}

void InstallServiceDlg::onPackageInstallationMsiRemoveForReinstall()
{
    // The wait cursor begins here and ends at onPackageInstallationMsiInstall, both only for a
    // visible page.
    if (!hidden)
        postWaitCursor(1);
    m_removalPhase = true;
    setSubtitle(96);
}

void InstallServiceDlg::onPackageInstallationMsiInstall()
{
    if (!hidden)
        postWaitCursor(-1);
    m_removalPhase = false;
    {
        Z7LockHolder<Z7RecursiveLock> lock(m_progressLock);
        // Cleared under the lock shared with applyMsiProgress, so the next tick latches a new
        // base.
        m_progressBase = -1;
    }
    setSubtitle(69);
}

void InstallServiceDlg::onPackageInstallationMsiProgressReset(int low, int high)
{
    Z7LockHolder<Z7RecursiveLock> lock(m_progressLock);
    m_reservedLow = low;
    // The low value is only recorded. Each reset counts done ticks from zero against the new
    // total.
    m_totalTicks = high;
    m_doneTicks = 0;
}

void InstallServiceDlg::onPackageInstallationMsiActionDataTicks(int ticks) { m_ticksPerActionData = ticks; }

void InstallServiceDlg::onPackageInstallationMsiActionData() { applyMsiProgress(m_ticksPerActionData); }

void InstallServiceDlg::onPackageInstallationMsiProgress(int ticks) { applyMsiProgress(ticks); }

void InstallServiceDlg::onPackageInstallationMsiActionText(const wchar_t* text) { setStatus(text ? text : L""); }

void InstallServiceDlg::onPackageInstallationPackageDone()
{
    setStatus(UiStrings::text(71));
    setBar(kProgressSteps);
}

void InstallServiceDlg::onPackageInstallationError(int errorType, const wchar_t* tag, int code)
{
    (void)tag;
    int message = 0, detail = 0;
    failureTexts(0, errorType, code, message, detail);
    std::wstring messageText = UiStrings::text(message);
    // Only these two messages are formatted with the package name and the error code.
    if (message == 52 || message == 55)
        messageText = formatText(UiStrings::text(message), currentEdition.packageName().c_str(), code);
    showFailure(message, messageText, UiStrings::text(detail));
}

void InstallServiceDlg::onPackageInstallationRebootRequired() { m_rebootRequired = true; }

} // namespace Quelt
