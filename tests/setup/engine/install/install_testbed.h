#pragma once
// Test bed of the install tests: the demo package and its container beside the test program, a
// listener that records what the progress page would be told (and moves a model of its bar),
// and registry clean-up.
#include <windows.h>

#include <string>
#include <vector>

#include "setup/engine/install_listeners.h"
#include "setup/engine/install_progress_model.h"

namespace z7install {

// Product code of the demo package (tests/demo_package).
inline constexpr wchar_t kDemoProductCode[] = L"{2F6B9C14-3D7A-4E58-9B02-6C1D8E4F7A35}";
// Product code of the package that ends with "restart required".
inline constexpr wchar_t kRestartProductCode[] = L"{5A1C3E27-8B4D-4F69-A0C3-2E7D9B6F1A48}";

std::wstring programFolder();
std::wstring demoPackagePath();
std::wstring restartPackagePath();
// "<program folder>\bin\<package name>.qpk", where the install worker looks for it.
std::wstring containerPath();
bool writeContainer(const std::string& bytes);
void removeContainer();
// The demo container: the package as "VYX.msi" and, when asked for, the runtime-installer
// stand-in under the four names the install steps run.
std::string demoContainer(const std::string& msiBytes, bool withRuntimeInstallers = true);
std::string fileBytes(const std::wstring& path);

// Removes a test product if it is installed (also one left by an interrupted run); the result of
// the removal.
UINT removeProduct(const wchar_t* productCode);
void removeTestProducts();
// Deletes the key (HKLM, this program's view) when it holds neither values nor sub-keys.
void removeKeyIfEmpty(const wchar_t* keyPath);
// Gives Everyone full access to the key again; false when its list cannot be changed.
bool unlockKey(const wchar_t* keyPath);
// Removes every value the install steps and the demo package write.
void clearProductValues();
std::wstring readString(const wchar_t* keyPath, const wchar_t* name);

// Records the worker's reports; progress-only reports are counted apart from the sequence.
class RecordingWorkerListener : public Quelt::InstallWorkerListener {
public:
    std::vector<std::string> events;
    std::vector<int> barPositions; // every position the page's bar would take, in order
    int progressMessages = 0;

    int bar() const { return bar_; }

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

private:
    void setBar(int position);

    // The progress page's own bar arithmetic.
    Quelt::InstallProgressModel model_;
    int bar_ = 0;
};

} // namespace z7install
