#pragma once
// Test bed of the install tests: the demo package and its container beside the test program, a
// listener that records what the progress page would be told (and moves a model of its bar),
// and registry clean-up.
#include <windows.h>

#include <string>
#include <vector>

#include "setup/engine/install_listeners.h"

namespace z7install {

// Product code of the demo package (tests/demo_package).
inline constexpr wchar_t kDemoProductCode[] = L"{2F6B9C14-3D7A-4E58-9B02-6C1D8E4F7A35}";

std::wstring programFolder();
std::wstring demoPackagePath();
// "<program folder>\bin\<package name>.qpk", where the install worker looks for it.
std::wstring containerPath();
bool writeContainer(const std::string& bytes);
void removeContainer();
// The demo container: the demo package as "VYX.msi" and the runtime-installer stand-in under the
// four names the install steps run.
std::string demoContainer(const std::string& msiBytes);
std::string fileBytes(const std::wstring& path);

// Removes the demo product if it is installed (from an interrupted run); the result of removal.
UINT removeDemoProduct();
// Deletes the key (HKLM, this program's view) when it holds neither values nor sub-keys.
void removeKeyIfEmpty(const wchar_t* keyPath);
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
    void advance(int steps);
    void apply(int ticks);

    int bar_ = 0;
    int base_ = -1;
    int last_ = -1;
    bool removal_ = false;
    uint32_t total_ = 0;
    uint32_t done_ = 0;
    int ticksPerData_ = 0;
};

} // namespace z7install
