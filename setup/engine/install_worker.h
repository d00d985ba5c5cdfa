#pragma once
// The installation on its worker thread: check the work folder, unpack the edition's package
// containers, run the install steps, and report every step to one InstallWorkerListener.
#include <windows.h>

#include <memory>
#include <string>
#include <thread>

#include "Z7Foundation/Z7Thread.h"
#include "setup/product/edition.h"
#include "setup/engine/install_listeners.h"
#include "setup/engine/package_installer.h"

namespace Quelt {

// Build date of this setup, recorded as "Date" by the install steps.
inline constexpr wchar_t kSetupPackageDate[] = L"20260601";

// The edition's packages unpacked into the work folder on a thread of their own, started as soon as
// the work folder is ready: the unpack then overlaps what the flow still does before its worker
// starts (under Wine, making even a hidden progress page takes a good part of a second). The
// worker takes the result over instead of unpacking again, and reports it as it would its own.
// The Windows Installer library loads alongside, as it does during the worker's own unpack.
class UnpackAhead {
public:
    // Starts at once from "<setup folder>\bin"; without a thread to spare nothing starts, and the
    // worker unpacks itself.
    UnpackAhead(const wchar_t* workFolder, const OemEdition& edition);
    // Waits for the unpack: the work folder is never written behind the flow's back.
    ~UnpackAhead();
    UnpackAhead(const UnpackAhead&) = delete;
    UnpackAhead& operator=(const UnpackAhead&) = delete;

    // True when the unpack was started into exactly this folder.
    bool startedFor(const wchar_t* workFolder) const;
    // Waits for the unpack and the library load; true when every package unpacked.
    bool succeeded();

private:
    void finish();

    std::wstring workFolder_;
    std::thread unpack_;
    std::thread library_;
    bool started_ = false;
    bool succeeded_ = false;
};

class InstallWorker : public PackageInstallerListener {
public:
    static constexpr size_t kFolderChars = 259;
    static constexpr size_t kDateChars = 8;

    // A folder longer than 259 characters or a date longer than 8 is refused, never shortened:
    // a shortened folder would name another place. Such a worker fails its run at the folder check.
    InstallWorker(const wchar_t* targetFolder, const wchar_t* workFolder, const OemEdition& edition,
                  const wchar_t* packageDate);
    ~InstallWorker() override;

    // Set by the owner before the thread starts, never while it runs.
    void setListener(InstallWorkerListener* listener) { listener_ = listener; }
    InstallWorkerListener* listener() const { return listener_; }
    // Set by the owner before the thread starts; the owner keeps it until the run is over. Taken
    // over only when it was started into this worker's work folder.
    void setUnpackAhead(UnpackAhead* unpackAhead) { unpackAhead_ = unpackAhead; }

    bool run();
    // Unpacks every package of the edition from "<setup folder>\bin" into the work folder.
    bool unpackPackages(const wchar_t* setupFolder);

    const wchar_t* targetFolder() const { return targetFolder_; }
    const wchar_t* workFolder() const { return workFolder_; }
    const wchar_t* packageDate() const { return packageDate_; }
    PackageInstaller* packageInstaller() { return packageInstaller_.get(); }

    void onMsiRemoveForReinstall() override;
    void onMsiInstall() override;
    void onMsiProgressReset(int low, int high) override;
    void onMsiActionDataTicks(int ticks) override;
    void onMsiActionData() override;
    void onMsiProgress(int ticks) override;
    void onMsiReserved(int value) override;
    void onMsiActionText(const wchar_t* text) override;
    void onPrerequisiteInstalled(int count) override;
    void onStopPrograms() override;
    void onPackageBegin(const wchar_t* packageFileName) override;
    void onPackageDone() override;
    void onError(int errorType, const wchar_t* tag, int code) override;
    void onRebootRequired() override;

protected:
    // Destroys the install steps (and the Windows Installer handler they may still hold) early.
    void releaseInstallSteps();
    // Reports a failure when the last run made no last report (complete, failed or error).
    void reportEndIfMissing();

private:
    void reportFailed(int stepCode);

    wchar_t targetFolder_[kFolderChars + 1] = {};
    wchar_t workFolder_[kFolderChars + 1] = {};
    wchar_t packageDate_[kDateChars + 1] = {};
    bool foldersAccepted_ = true;
    OemEdition edition_;
    std::unique_ptr<PackageInstaller> packageInstaller_;
    InstallWorkerListener* listener_ = nullptr;
    UnpackAhead* unpackAhead_ = nullptr;
    bool endReported_ = false;
};

class InstallWorkerThread : public Z7Thread, public InstallWorker {
public:
    InstallWorkerThread(const wchar_t* targetFolder, const wchar_t* workFolder, const OemEdition& edition,
                        const wchar_t* packageDate);
    ~InstallWorkerThread() override;

    // On the thread object, run starts the thread; the installation is InstallWorker::run.
    using Z7Thread::run;

    // The result of the last run; false before any.
    bool succeeded() const { return succeeded_; }

protected:
    void threadMain() override;

private:
    volatile bool succeeded_ = false;
};

} // namespace Quelt
