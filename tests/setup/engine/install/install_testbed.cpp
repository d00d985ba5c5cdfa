/*
 * Supplies the install tests with their files, registry clean-up and a recording listener. Paths
 * are built from the test program's own folder: the demo packages sit two levels up under
 * demo_package, and the container goes into a bin folder beside the program, which removeContainer
 * deletes again. removeTestProducts and clearProductValues undo what an installation leaves
 * behind, including a key left locked by an interrupted run. RecordingWorkerListener turns each
 * worker report into an event string and passes progress reports to an InstallProgressModel,
 * recording each bar position the model returns.
 */
#include "tests/setup/engine/install/install_testbed.h"

#include <msi.h>
#include <sddl.h>

#include <cmath>

#include "setup/product/edition.h"
#include "tests/setup/engine/system_operations/testbed.h"
#include "tests/setup/engine/unpack/qpk_writer.h"

namespace z7install {

namespace {

// Keeps ASCII characters and turns every other character into '?', so event strings and
// diagnostics stay plain; a null text gives an empty string.
std::string narrow(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out.push_back(*text < 128 ? static_cast<char>(*text) : '?');
    return out;
}

} // namespace

// Cuts the module path at its last backslash, so "C:\b\t.exe" gives "C:\b".
std::wstring programFolder()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    folder.resize(folder.rfind(L'\\'));
    return folder;
}

// GetFullPathNameW folds the ".." steps, so the path can be compared and printed in its plain
// form.
std::wstring demoPackagePath()
{
    // build/tests/setup/engine -> build/tests/demo_package
    std::wstring relative = programFolder() + L"\\..\\..\\demo_package\\VyxClient.msi";
    wchar_t full[MAX_PATH];
    GetFullPathNameW(relative.c_str(), MAX_PATH, full, nullptr);
    return full;
}

std::wstring restartPackagePath()
{
    std::wstring relative = programFolder() + L"\\..\\..\\demo_package\\VyxRestart.msi";
    wchar_t full[MAX_PATH];
    GetFullPathNameW(relative.c_str(), MAX_PATH, full, nullptr);
    return full;
}

// Built from the edition's package name, so it matches the name the worker looks for.
std::wstring containerPath()
{
    return programFolder() + L"\\bin\\" + Quelt::kEditionPackageName + L".qpk";
}

bool writeContainer(const std::string& bytes)
{
    // The result is ignored because an existing bin folder is just as good as a new one.
    CreateDirectoryW((programFolder() + L"\\bin").c_str(), nullptr);
    return qpkfix::writeBytes(containerPath(), bytes);
}

void removeContainer()
{
    DeleteFileW(containerPath().c_str());
    // RemoveDirectoryW only removes an empty folder, so any other file in bin keeps the folder.
    RemoveDirectoryW((programFolder() + L"\\bin").c_str());
}

// Tests treat an empty result as a missing file.
std::string fileBytes(const std::wstring& path)
{
    std::string bytes;
    qpkfix::readBytes(path, bytes);
    return bytes;
}

std::string demoContainer(const std::string& msiBytes, bool withRuntimeInstallers)
{
    const std::string runtime = fileBytes(z7test::standinPath(L"standin_runtime_installer.exe"));
    std::vector<qpkfix::Entry> entries;
    entries.push_back({L"VYX.msi", msiBytes});
    if (!withRuntimeInstallers)
        return qpkfix::buildContainer(entries, true);
    for (const wchar_t* name : {L"vcredist_v142\\vcredist_x64.exe", L"vcredist_v142\\vcredist_x86.exe",
                                L"vcredist_v80\\vcredist_x64.exe", L"vcredist_v80\\vcredist_x86.exe"})
        entries.push_back({name, runtime});
    return qpkfix::buildContainer(entries, true);
}

// The internal UI is switched off so nothing is shown; REBOOT=ReallySuppress keeps the removal
// from restarting the machine. The Windows Installer result is returned, and a product that is not
// installed gives a failure code.
UINT removeProduct(const wchar_t* productCode)
{
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    return MsiConfigureProductExW(productCode, 0xFFFF, INSTALLSTATE_ABSENT, L"REBOOT=\"ReallySuppress\"");
}

void removeTestProducts()
{
    removeProduct(kDemoProductCode);
    removeProduct(kRestartProductCode);
}

// Opened read-only because the key is only inspected; a key that cannot be opened is left alone.
void removeKeyIfEmpty(const wchar_t* keyPath)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    // Both counts start at 1, so a key whose query leaves them unset never looks empty; deletion
    // also requires the query to succeed.
    DWORD subKeys = 1, values = 1;
    const LONG info = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                                       nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (info == ERROR_SUCCESS && subKeys == 0 && values == 0)
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, keyPath);
}

// Only WRITE_DAC is requested, which is enough to replace the key's access list even while value
// writes are denied.
bool unlockKey(const wchar_t* keyPath)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, WRITE_DAC, &key) != ERROR_SUCCESS)
        return false;
    PSECURITY_DESCRIPTOR open = nullptr;
    bool done = false;
    // The SDDL string grants Everyone full key access and replaces the DACL; the descriptor comes
    // from LocalAlloc, so it is freed with LocalFree.
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;KA;;;WD)", SDDL_REVISION_1, &open, nullptr)) {
        done = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, open) == ERROR_SUCCESS;
        LocalFree(open);
    }
    RegCloseKey(key);
    return done;
}

// Values are removed one by one rather than the keys as a whole; each key is deleted afterwards
// only if nothing else is left in it.
void clearProductValues()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        for (const wchar_t* name : {L"Path", L"Date", L"ProgramTypes", L"iTEVVersion", L"iTEVVersionCode",
                                    L"iTEVSavedDir", L"iTEVRestartProbe"})
            RegDeleteValueW(key, name);
        RegCloseKey(key);
    }
    // A run of the unwritable-value test that stopped half-way leaves the key locked.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO.VYX", 0, KEY_SET_VALUE, &key) == ERROR_ACCESS_DENIED)
        unlockKey(L"SOFTWARE\\PARVO.VYX");
    // Opened again after any unlock; if the key is still locked or missing, its Path value is left
    // as it is.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO.VYX", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, L"Path");
        RegCloseKey(key);
    }
    // RegDeleteKeyW fails on a key that still has sub-keys, and removeKeyIfEmpty also checks for
    // values, so a key holding data from elsewhere is kept.
    removeKeyIfEmpty(L"SOFTWARE\\PARVO.VYX");
    removeKeyIfEmpty(L"SOFTWARE\\PARVO");
}

std::wstring readString(const wchar_t* keyPath, const wchar_t* name)
{
    wchar_t buffer[1024] = L"";
    // The size is one wchar_t short of the buffer and the buffer starts zeroed, so the result
    // always ends in a NUL. A missing value, a value that is not REG_SZ or one that is too long
    // all give "<missing>", the text the tests compare against.
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, keyPath, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return buffer;
}

// A kUnchanged answer from the model leaves both the bar and the history untouched, so
// barPositions holds only real moves, which the tests check never go backwards and end at 500.
void RecordingWorkerListener::setBar(int position)
{
    if (position == Quelt::InstallProgressModel::kUnchanged)
        return;
    bar_ = position;
    barPositions.push_back(position);
}

// Each step report moves the model by a fixed amount: 2 for copy, stop and package begin, and 4
// for begin and each prerequisite.
void RecordingWorkerListener::onPackageInstallationCopyPreviousData()
{
    events.push_back("copy");
    setBar(model_.advance(2));
}

void RecordingWorkerListener::onPackageInstallationBegin()
{
    events.push_back("begin");
    setBar(model_.advance(4));
}

// Final reports only record an event; the bar has already been moved by "done".
void RecordingWorkerListener::onPackageInstallationComplete()
{
    events.push_back("complete");
}

void RecordingWorkerListener::onPackageInstallationFailed(int stepCode)
{
    events.push_back("failed " + std::to_string(stepCode));
}

void RecordingWorkerListener::onPackageInstallationStopPrograms()
{
    events.push_back("stop");
    setBar(model_.advance(2));
}

void RecordingWorkerListener::onPackageInstallationPrerequisite(int count)
{
    events.push_back("prerequisite " + std::to_string(count));
    setBar(model_.advance(4));
}

void RecordingWorkerListener::onPackageInstallationPackageBegin(const wchar_t* packageFileName)
{
    events.push_back("package " + narrow(packageFileName));
    setBar(model_.advance(2));
}

// Starts the model's removal phase without moving the bar; the following Windows Installer
// progress reports move it.
void RecordingWorkerListener::onPackageInstallationMsiRemoveForReinstall()
{
    events.push_back("remove");
    model_.beginRemovalPhase();
}

void RecordingWorkerListener::onPackageInstallationMsiInstall()
{
    events.push_back("install");
    model_.beginInstallPhase();
}

// Progress-only reports add to progressMessages instead of events, so the event sequence the tests
// compare stays free of Windows Installer chatter.
void RecordingWorkerListener::onPackageInstallationMsiProgressReset(int low, int high)
{
    ++progressMessages;
    model_.progressReset(low, high);
}

void RecordingWorkerListener::onPackageInstallationMsiActionDataTicks(int ticks)
{
    ++progressMessages;
    model_.setTicksPerActionData(ticks);
}

void RecordingWorkerListener::onPackageInstallationMsiActionData()
{
    ++progressMessages;
    setBar(model_.actionData());
}

void RecordingWorkerListener::onPackageInstallationMsiProgress(int ticks)
{
    ++progressMessages;
    setBar(model_.msiProgress(ticks));
}

// Action text is counted but does not change the model.
void RecordingWorkerListener::onPackageInstallationMsiActionText(const wchar_t*)
{
    ++progressMessages;
}

// complete() gives the bar's final position, which the tests expect to be the highest of the run.
void RecordingWorkerListener::onPackageInstallationPackageDone()
{
    events.push_back("done");
    setBar(model_.complete());
}

// Recorded as "error <type> <tag> <code>", for example "error 5 VYX 1603", the form the tests
// compare against.
void RecordingWorkerListener::onPackageInstallationError(int errorType, const wchar_t* tag, int code)
{
    events.push_back("error " + std::to_string(errorType) + " " + narrow(tag) + " " + std::to_string(code));
}

void RecordingWorkerListener::onPackageInstallationRebootRequired()
{
    events.push_back("reboot");
}

} // namespace z7install
