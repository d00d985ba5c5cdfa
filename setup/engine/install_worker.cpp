#include "setup/engine/install_worker.h"

#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "platform/system_library.h"
#include "setup/engine/package_container.h"

namespace Quelt {

namespace {

// Copies the whole text or nothing; false when it does not fit.
bool copyWhole(wchar_t* destination, size_t capacityChars, const wchar_t* source)
{
    destination[0] = 0;
    if (!source)
        return true;
    const size_t length = wcslen(source);
    if (length >= capacityChars)
        return false;
    wmemcpy(destination, source, length + 1);
    return true;
}

std::wstring setupFolderOfThisProgram()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::wstring();
        if (length < path.size() - 1)
            break;
        path.resize(path.size() * 2);
    }
    std::wstring folder(path.data());
    const size_t slash = folder.rfind(L'\\');
    folder.resize(slash == std::wstring::npos ? 0 : slash);
    return folder;
}

// Loads the Windows Installer library on a thread of its own while the packages unpack: under
// Wine the library and those it pulls in take a good part of a second to load, which otherwise
// lies on the road to the first installer. The load shows and records nothing; the install steps
// then find the library loaded. The thread is always awaited before the worker goes on.
class InstallerLibraryPreload {
public:
    InstallerLibraryPreload()
    {
        try {
            thread_ = std::thread([] { LoadSystemLibrary(L"msi.dll"); });
        } catch (...) {
            // No thread to spare: the install steps load the library themselves, as before.
        }
    }
    ~InstallerLibraryPreload() { finish(); }
    InstallerLibraryPreload(const InstallerLibraryPreload&) = delete;
    InstallerLibraryPreload& operator=(const InstallerLibraryPreload&) = delete;
    void finish()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::thread thread_;
};

bool unpackEditionPackages(const OemEdition& edition, const wchar_t* setupFolder, const wchar_t* workFolder)
{
    std::vector<std::wstring> names;
    const Z7String packageName = edition.packageName();
    if (!packageName.isEmpty())
        names.push_back(packageName.str());
    if (names.empty() || !setupFolder)
        return false;
    return unpackPackageList(setupFolder, workFolder, names);
}

} // namespace

UnpackAhead::UnpackAhead(const wchar_t* workFolder, const OemEdition& edition)
    : workFolder_(workFolder ? workFolder : L"")
{
    if (workFolder_.empty())
        return;
    try {
        unpack_ = std::thread([this, edition] {
            try {
                const std::wstring setupFolder = setupFolderOfThisProgram();
                succeeded_ = !setupFolder.empty() &&
                             unpackEditionPackages(edition, setupFolder.c_str(), workFolder_.c_str());
            } catch (...) {
                succeeded_ = false;
            }
        });
    } catch (...) {
        // No thread to spare: the worker unpacks itself.
        return;
    }
    started_ = true;
    try {
        library_ = std::thread([] { LoadSystemLibrary(L"msi.dll"); });
    } catch (...) {
        // The install steps load the library themselves.
    }
}

UnpackAhead::~UnpackAhead() { finish(); }

void UnpackAhead::finish()
{
    if (unpack_.joinable())
        unpack_.join();
    if (library_.joinable())
        library_.join();
}

bool UnpackAhead::startedFor(const wchar_t* workFolder) const
{
    return started_ && workFolder && workFolder_ == workFolder;
}

bool UnpackAhead::succeeded()
{
    finish();
    return started_ && succeeded_;
}

InstallWorker::InstallWorker(const wchar_t* targetFolder, const wchar_t* workFolder, const OemEdition& edition,
                             const wchar_t* packageDate)
    : edition_(edition), packageInstaller_(new PackageInstaller(edition))
{
    foldersAccepted_ = copyWhole(targetFolder_, kFolderChars + 1, targetFolder) &&
                       copyWhole(workFolder_, kFolderChars + 1, workFolder);
    if (!foldersAccepted_) {
        targetFolder_[0] = 0;
        workFolder_[0] = 0;
    }
    if (!copyWhole(packageDate_, kDateChars + 1, packageDate))
        packageDate_[0] = 0;
}

InstallWorker::~InstallWorker() = default;

void InstallWorker::releaseInstallSteps()
{
    packageInstaller_.reset();
}

bool InstallWorker::unpackPackages(const wchar_t* setupFolder)
{
    return unpackEditionPackages(edition_, setupFolder, workFolder_);
}

bool InstallWorker::run()
{
    endReported_ = false;
    if (listener_)
        listener_->onPackageInstallationBegin();
    if (!foldersAccepted_ || workFolder_[0] == 0 || GetFileAttributesW(workFolder_) == INVALID_FILE_ATTRIBUTES) {
        reportFailed(kInstallStepWorkFolderMissing);
        return false;
    }
    bool unpacked = false;
    if (unpackAhead_ && unpackAhead_->startedFor(workFolder_)) {
        unpacked = unpackAhead_->succeeded();
    } else {
        InstallerLibraryPreload preload;
        const std::wstring setupFolder = setupFolderOfThisProgram();
        unpacked = !setupFolder.empty() && unpackPackages(setupFolder.c_str());
    }
    if (!unpacked) {
        reportFailed(kInstallStepUnpackFailed);
        return false;
    }
    // The failing step has already reported itself through onError.
    if (!packageInstaller_ || !packageInstaller_->runInstallSteps(workFolder_, targetFolder_, this, packageDate_[0] ? packageDate_ : nullptr))
        return false;
    endReported_ = true;
    if (listener_)
        listener_->onPackageInstallationComplete();
    return true;
}

void InstallWorker::reportFailed(int stepCode)
{
    endReported_ = true;
    if (listener_)
        listener_->onPackageInstallationFailed(stepCode);
}

void InstallWorker::reportEndIfMissing()
{
    // The page waits for a last report to end itself: a run that threw, or a step that failed
    // without saying so, still ends with one.
    if (!endReported_)
        reportFailed(kInstallStepFailed);
}

void InstallWorker::onMsiRemoveForReinstall()
{
    if (listener_)
        listener_->onPackageInstallationMsiRemoveForReinstall();
}

void InstallWorker::onMsiInstall()
{
    if (listener_)
        listener_->onPackageInstallationMsiInstall();
}

void InstallWorker::onMsiProgressReset(int low, int high)
{
    if (listener_)
        listener_->onPackageInstallationMsiProgressReset(low, high);
}

void InstallWorker::onMsiActionDataTicks(int ticks)
{
    if (listener_)
        listener_->onPackageInstallationMsiActionDataTicks(ticks);
}

void InstallWorker::onMsiActionData()
{
    if (listener_)
        listener_->onPackageInstallationMsiActionData();
}

void InstallWorker::onMsiProgress(int ticks)
{
    if (listener_)
        listener_->onPackageInstallationMsiProgress(ticks);
}

void InstallWorker::onMsiReserved(int value)
{
    (void)value;
}

void InstallWorker::onMsiActionText(const wchar_t* text)
{
    if (listener_)
        listener_->onPackageInstallationMsiActionText(text);
}

void InstallWorker::onPrerequisiteInstalled(int count)
{
    if (listener_)
        listener_->onPackageInstallationPrerequisite(count);
}

void InstallWorker::onStopPrograms()
{
    if (listener_)
        listener_->onPackageInstallationStopPrograms();
}

void InstallWorker::onPackageBegin(const wchar_t* packageFileName)
{
    if (listener_)
        listener_->onPackageInstallationPackageBegin(packageFileName);
}

void InstallWorker::onPackageDone()
{
    if (listener_)
        listener_->onPackageInstallationPackageDone();
}

void InstallWorker::onError(int errorType, const wchar_t* tag, int code)
{
    endReported_ = true;
    if (listener_)
        listener_->onPackageInstallationError(errorType, tag, code);
}

void InstallWorker::onRebootRequired()
{
    if (listener_)
        listener_->onPackageInstallationRebootRequired();
}

InstallWorkerThread::InstallWorkerThread(const wchar_t* targetFolder, const wchar_t* workFolder,
                                         const OemEdition& edition, const wchar_t* packageDate)
    : Z7Thread(Z7String(L"InstallWorkerThread")), InstallWorker(targetFolder, workFolder, edition, packageDate)
{
}

InstallWorkerThread::~InstallWorkerThread()
{
    // The worker part goes before the thread part: the thread must be done with it first.
    waitUntilFinished();
    releaseInstallSteps();
}

void InstallWorkerThread::threadMain()
{
    // The thread entry is called by Windows: nothing may leave it as an exception.
    try {
        succeeded_ = InstallWorker::run();
    } catch (...) {
        succeeded_ = false;
    }
    try {
        reportEndIfMissing();
    } catch (...) {
    }
}

} // namespace Quelt
