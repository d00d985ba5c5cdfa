#pragma once
// The listener interfaces of the installation: the Windows Installer driver reports to an
// MsiExternalUIListener, the install steps to a PackageInstallerListener (which is also the
// driver's listener), and the install worker to an InstallWorkerListener (the progress page).
// All of them are called on the install worker thread.

namespace Quelt {

class MsiExternalUIListener {
public:
    virtual ~MsiExternalUIListener() = default;

    // An installed product is about to be removed before the package is installed anew.
    virtual void onMsiRemoveForReinstall() {}
    // An installation is about to start.
    virtual void onMsiInstall() {}
    virtual void onMsiProgressReset(int low, int high) = 0;
    // Ticks per action-data message; negative while the phase runs backward.
    virtual void onMsiActionDataTicks(int ticks) = 0;
    virtual void onMsiActionData() = 0;
    // Ticks done; negative while the phase runs backward.
    virtual void onMsiProgress(int ticks) = 0;
    virtual void onMsiReserved(int value) = 0;
    virtual void onMsiActionText(const wchar_t* text) = 0;
};

// Error types of onError.
constexpr int kInstallErrorRegistry = 1;
constexpr int kInstallErrorPackage = 5;
// A folder of the product tree from which the elevated programs start programs is a link or
// belongs to an ordinary user. The tag is "Folder:" and the folder below the target; the code is
// the FolderRefusal value that says why.
constexpr int kInstallErrorUnsafeFolder = 3;

class PackageInstallerListener : public MsiExternalUIListener {
public:
    // 0 before the first runtime installer, then 1, 2, ... after each.
    virtual void onPrerequisiteInstalled(int count) = 0;
    virtual void onStopPrograms() = 0;
    virtual void onPackageBegin(const wchar_t* packageFileName) = 0;
    virtual void onPackageDone() = 0;
    virtual void onError(int errorType, const wchar_t* tag, int code) = 0;
    virtual void onRebootRequired() = 0;
};

// Step codes of onPackageInstallationFailed.
constexpr int kInstallStepWorkFolderMissing = 1;
// A run that ended without a report of its own (an exception, a step that failed silently).
constexpr int kInstallStepFailed = 1;
constexpr int kInstallStepUnpackFailed = 7;

class InstallWorkerListener {
public:
    virtual ~InstallWorkerListener() = default;

    virtual void onPackageInstallationCopyPreviousData() {}
    virtual void onPackageInstallationBegin() {}
    virtual void onPackageInstallationComplete() {}
    virtual void onPackageInstallationFailed(int stepCode) { (void)stepCode; }
    virtual void onPackageInstallationStopPrograms() {}
    virtual void onPackageInstallationPrerequisite(int count) { (void)count; }
    virtual void onPackageInstallationPackageBegin(const wchar_t* packageFileName) { (void)packageFileName; }
    virtual void onPackageInstallationMsiRemoveForReinstall() {}
    virtual void onPackageInstallationMsiInstall() {}
    virtual void onPackageInstallationMsiProgressReset(int low, int high)
    {
        (void)low;
        (void)high;
    }
    virtual void onPackageInstallationMsiActionDataTicks(int ticks) = 0;
    virtual void onPackageInstallationMsiActionData() = 0;
    virtual void onPackageInstallationMsiProgress(int ticks) { (void)ticks; }
    virtual void onPackageInstallationMsiActionText(const wchar_t* text) = 0;
    virtual void onPackageInstallationPackageDone() {}
    virtual void onPackageInstallationError(int errorType, const wchar_t* tag, int code)
    {
        (void)errorType;
        (void)tag;
        (void)code;
    }
    virtual void onPackageInstallationRebootRequired() {}
};

} // namespace Quelt
