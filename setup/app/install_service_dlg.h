#pragma once
// The progress page of the installation: owns the install worker thread, shows its reports as
// texts, a 500-step bar and the taskbar button's progress, and ends with IDOK or IDCANCEL.
//
// The worker only ever posts to the page, and the page never blocks its thread on the worker:
// a sent message from the worker while the page waits for it would hang both.
#include <windows.h>
#include <shobjidl.h>

#include <atomic>
#include <memory>
#include <string>

#include "Z7Foundation/Z7Lock.h"
#include "setup/app/base_install_dlg.h"
#include "setup/engine/folder_permissions.h"
#include "setup/engine/install_listeners.h"
#include "setup/engine/install_progress_model.h"
#include "setup/engine/install_worker.h"

namespace Quelt {

class InstallServiceDlg : public BaseInstallDlg, public InstallWorkerListener {
public:
    static constexpr int kProgressSteps = InstallProgressModel::kSteps;
    // Posted by the worker's reports; wParam says which, lParam carries a number.
    static constexpr UINT kReportMessage = WM_APP + 0x124;
    enum Report : WPARAM { kReportStatus = 1, kReportSubtitle, kReportBar, kReportFailure };

    InstallServiceDlg(const wchar_t* targetFolder, const wchar_t* workFolder, UINT templateId);
    ~InstallServiceDlg() override;

    std::atomic<bool> hidden{false};
    // Set before the page runs when the work folder was not made because a folder was refused.
    FolderRefusal workFolderRefusal = FolderRefusal::none;
    std::wstring refusedFolder;
    // Packages already unpacking into the work folder, kept by the owner until the page is gone.
    UnpackAhead* unpackAhead = nullptr;
    bool rebootRequired() const { return m_rebootRequired; }
    int barPosition() const { return m_progress.position(); }

    // The message and detail text numbers of a failure: a step code (errorType < 0) or an error.
    static void failureTexts(int stepCode, int errorType, int code, int& messageText, int& detailText);

    void onPackageInstallationCopyPreviousData() override;
    void onPackageInstallationBegin() override;
    void onPackageInstallationComplete() override;
    void onPackageInstallationFailed(int stepCode) override;
    void onPackageInstallationStopPrograms() override;
    void onPackageInstallationPrerequisite(int count) override;
    void onPackageInstallationPackageBegin(const wchar_t* packageFileName) override;
    void onPackageInstallationMsiRemoveForReinstall() override;
    void onPackageInstallationMsiInstall() override;
    void onPackageInstallationMsiProgressReset(int low, int high) override;
    void onPackageInstallationMsiActionDataTicks(int ticks) override;
    void onPackageInstallationMsiActionData() override;
    void onPackageInstallationMsiProgress(int ticks) override;
    void onPackageInstallationMsiActionText(const wchar_t* text) override;
    void onPackageInstallationPackageDone() override;
    void onPackageInstallationError(int errorType, const wchar_t* tag, int code) override;
    void onPackageInstallationRebootRequired() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Starts the worker thread; false when it could not start. Tests put their own reports in.
    virtual bool startWorker();
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    afx_msg void OnWindowPosChanging(WINDOWPOS* position);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnReport(WPARAM report, LPARAM value);
    DECLARE_MESSAGE_MAP()

private:
    void postReport(Report report, LPARAM value);
    void setStatus(const wchar_t* text);
    void setSubtitle(int textId);
    void advanceProgress(int steps);
    void applyMsiProgress(int position);
    void setBar(int position);
    void reportFailure(const std::wstring& message, const std::wstring& detail);
    void showFailure();
    void endWhenWorkerDone();
    void postWaitCursor(int code);

    InstallWorkerThread m_worker;
    std::wstring m_targetFolder;
    InstallProgressModel m_progress;
    // Texts handed from the worker to the page's thread.
    Z7RecursiveLock m_reportLock;
    std::wstring m_pendingStatus;
    std::wstring m_failureMessage;
    std::wstring m_failureDetail;
    // 0 until the worker's last report arrived, then the page's result.
    std::atomic<int> m_result{0};
    std::atomic<bool> m_failureReported{false};
    bool m_ending = false;
    std::atomic<bool> m_rebootRequired{false};
    struct ComRelease {
        void operator()(IUnknown* object) const { object->Release(); }
    };
    // Made and used on the page's thread only.
    std::unique_ptr<ITaskbarList3, ComRelease> m_taskbar;
};

} // namespace Quelt
