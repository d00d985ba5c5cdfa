#pragma once
// The progress page of the installation: owns the install worker thread, shows its reports as
// texts, a 500-step bar and the taskbar button's progress, and ends with IDOK or IDCANCEL.
#include <windows.h>
#include <shobjidl.h>

#include <string>

#include "Z7Foundation/Z7Lock.h"
#include "setup/app/base_install_dlg.h"
#include "setup/engine/install_listeners.h"
#include "setup/engine/install_worker.h"

namespace Quelt {

class InstallServiceDlg : public BaseInstallDlg, public InstallWorkerListener {
public:
    static constexpr int kProgressSteps = 500;

    InstallServiceDlg(const wchar_t* targetFolder, const wchar_t* workFolder, UINT templateId);
    ~InstallServiceDlg() override;

    bool hidden = false;
    bool rebootRequired() const { return m_rebootRequired; }

    // The bar position for a Windows Installer progress report (rounded half away from zero).
    static int msiProgressPosition(int base, uint32_t doneTicks, uint32_t totalTicks, bool removalPhase);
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
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    afx_msg void OnWindowPosChanging(WINDOWPOS* position);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void setStatus(const wchar_t* text);
    void setSubtitle(int textId);
    void advanceProgress(int steps);
    void applyMsiProgress(int ticks);
    void setBar(int position);
    void showFailure(int messageText, const std::wstring& message, const std::wstring& detail);
    void postWaitCursor(int code);

    InstallWorkerThread m_worker;
    std::wstring m_targetFolder;
    int m_progressBase = -1;
    int m_lastPosition = -1;
    Z7RecursiveLock m_progressLock;
    int m_totalTicks = 0;
    int m_reservedLow = 0;
    int m_doneTicks = 0;
    int m_ticksPerActionData = 0;
    volatile bool m_removalPhase = false;
    volatile bool m_rebootRequired = false;
    ITaskbarList3* m_taskbar = nullptr;
};

} // namespace Quelt
