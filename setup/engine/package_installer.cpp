/*
 * Carries out one installation's steps and reads back the version an earlier installation
 * recorded. runInstallSteps is the entry point: it sets the listener and a fresh MsiInstaller for
 * the run, then stops the programs. For edition type 9 it runs the short player sequence. For any
 * other edition it removes the old services, checks and then holds the client service folder, runs
 * the runtime installers and the Windows Installer package, replaces the firewall rules, sets the
 * permissions and writes the registry values, stopping at the first step that reports failure. The
 * free parsers turn registry text into an InstalledVersion, which compareInstalledVersion orders
 * field by field against this package's ProductVersion. Failures reach the listener as onError
 * calls with a source label, and the MsiInstaller is deleted again before runInstallSteps returns.
 */
#include "setup/engine/package_installer.h"

#include <shlwapi.h>

#include <cwchar>
#include <string>

#include "setup/engine/firewall.h"
#include "setup/engine/folder_permissions.h"
#include "utility/gr1/log_sink.h"
#include "setup/engine/msi_installer.h"
#include "setup/engine/program_instruction.h"
#include "setup/engine/registry_values.h"
#include "setup/engine/runtime_installers.h"
#include "setup/engine/services.h"
#include "utility/gr1/os_version_info.h"
#include "utility/gr1/paths.h"

namespace Quelt {

namespace {

constexpr DWORD kServiceStopTimeoutMs = 60000;
constexpr DWORD kFirewallWaitMs = 30000;
constexpr DWORD kPermissionSettleMs = 100;
// Longest wait for a folder grant still running when the service files' lists are due.
constexpr DWORD kPermissionToolMaxWaitMs = 600000;
// Exit code with which the 64-bit current runtime installer asks for a restart; no other
// installer's code is looked at.
constexpr DWORD kRuntimeRestartRequired = 3010;

// Longest parts the parsers accept: 4 units each for major and minor, 3 for patch, 10 for the
// build with its suffix, and 5 for the product code before the underscore; the package date is cut
// to 8 units.
constexpr size_t kMaxMajorMinorChars = 4;
constexpr size_t kMaxPatchChars = 3;
constexpr size_t kMaxBuildChars = 10;
constexpr size_t kMaxProductCodeChars = 5;
constexpr size_t kDateChars = 8;

// Any readable attributes count, so a folder at the path also counts as existing.
bool fileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A service folder that is not there yet is made by the Windows Installer itself.
FolderRefusal serviceFolderRefusal(const std::wstring& folder)
{
    return fileExists(folder) ? elevatedStartRefusal(folder) : FolderRefusal::none;
}

// Checked again right before a step that writes into the service folder, and held open from that
// check to the end of the step: the earlier checks were minutes ago (the run-time installers run
// in between), and the folder's parent is open to every user.
FolderRefusal holdServiceFolder(const std::wstring& folder, gr1::held_folder& held)
{
    if (!fileExists(folder))
        return FolderRefusal::none;
    const FolderRefusal refusal = elevatedStartRefusal(folder);
    if (refusal != FolderRefusal::none)
        return refusal;
    // The hold opens the folder without following a link: it fails when one was put there since.
    return held.hold(folder) ? FolderRefusal::none : FolderRefusal::link;
}

// The run-time library's decimal conversion: leading blanks and a sign, then digits; 0 without.
int decimalValue(const std::wstring& text)
{
    return static_cast<int>(wcstol(text.c_str(), nullptr, 10));
}

// Copies at most capacity - 1 units and always terminates, so capacity must be at least 1; a null
// source gives an empty string. E.g. capacity 6 and "ABCDEFG" give "ABCDE".
void copyLimited(wchar_t* destination, size_t capacity, const wchar_t* source)
{
    size_t i = 0;
    for (; source && source[i] && i + 1 < capacity; ++i)
        destination[i] = source[i];
    destination[i] = 0;
}

// Compares from the installed side: installed 3 against package 5 gives kInstalledOlder, and equal
// values give kInstalledSame.
template <typename T> int compareValues(const T& installed, const T& package)
{
    if (installed < package)
        return kInstalledOlder;
    if (package < installed)
        return kInstalledNewer;
    return kInstalledSame;
}

} // namespace

bool parseDottedVersion(const wchar_t* text, int* major, int* minor, int* patch)
{
    if (!text || !*text)
        return false;
    const std::wstring version(text);
    const size_t first = version.find(L'.');
    if (first == std::wstring::npos)
        return false;
    const size_t second = version.find(L'.', first + 1);
    if (second == std::wstring::npos || second + 1 >= version.size())
        return false;
    const std::wstring majorText = version.substr(0, first);
    const std::wstring minorText = version.substr(first + 1, second - first - 1);
    const std::wstring patchText = version.substr(second + 1);
    if (majorText.size() > kMaxMajorMinorChars || minorText.size() > kMaxMajorMinorChars ||
        patchText.size() > kMaxPatchChars)
        return false;
    if (major)
        *major = decimalValue(majorText);
    if (minor)
        *minor = decimalValue(minorText);
    if (patch)
        *patch = decimalValue(patchText);
    return true;
}

// "BETA" anywhere in the text decides first, then the last unit does. A lowercase letter maps
// through its code, 'a' (97) - 95 = 2 and 'z' gives 27. Any other last unit, an uppercase letter
// included, ranks -1.
int suffixRank(const wchar_t* text)
{
    if (!text)
        return -1;
    if (wcsstr(text, L"BETA"))
        return 0;
    const size_t length = wcslen(text);
    if (length == 0)
        return 1;
    const wchar_t last = text[length - 1];
    if (last >= L'0' && last <= L'9')
        return 1;
    if (last >= L'a' && last <= L'z')
        return static_cast<int>(last) - 95;
    return -1;
}

// Worked case "ABC_1.2.3(456b)": the underscore sits at 3 (within 5), the version part is "1.2.3",
// and the build text is "456b" (4 units). That gives product code "ABC", build 456 and suffix rank
// 3. The last unit after "(" is taken as the closing parenthesis and dropped.
bool parseVersionText(const wchar_t* text, InstalledVersion& record)
{
    if (!text)
        return false;
    const std::wstring value(text);
    const size_t underscore = value.find(L'_');
    if (underscore == std::wstring::npos || underscore > kMaxProductCodeChars)
        return false;
    const size_t parenthesis = value.find(L'(', underscore + 1);
    if (parenthesis == std::wstring::npos)
        return false;
    const std::wstring version = value.substr(underscore + 1, parenthesis - underscore - 1);
    if (!parseDottedVersion(version.c_str(), &record.major, &record.minor, &record.patch))
        return false;
    const std::wstring afterParenthesis = value.substr(parenthesis + 1);
    // The build with its suffix, without the closing parenthesis.
    const std::wstring build = afterParenthesis.empty() ? afterParenthesis
                                                        : afterParenthesis.substr(0, afterParenthesis.size() - 1);
    if (build.size() > kMaxBuildChars)
        return false;
    copyLimited(record.productCode, sizeof(record.productCode) / sizeof(wchar_t), value.substr(0, underscore).c_str());
    // wcstol stops at the first non-digit, so "456b)" reads 456 here.
    record.build = decimalValue(afterParenthesis);
    record.suffixRank = suffixRank(build.c_str());
    return true;
}

// version_ is built from the same edition, so both describe this package.
PackageInstaller::PackageInstaller(const OemEdition& edition) : edition_(edition), version_(edition) {}

PackageInstaller::~PackageInstaller()
{
    delete msiInstaller_;
}

// Edition type 9 keeps its records under its own key, and readInstalledVersion reads every value
// from the key returned here.
const wchar_t* PackageInstaller::productKeyPath() const
{
    return edition_.productType == 9 ? L"SOFTWARE\\PARVO.YOP" : L"SOFTWARE\\PARVO";
}

// A shared instruction set from the install flow takes precedence. Otherwise the edition's own set
// is created on first use and kept for the installer's lifetime.
ProgramInstruction& PackageInstaller::programs()
{
    if (sharedProgramInstruction)
        return *sharedProgramInstruction;
    if (!ownPrograms_)
        ownPrograms_.reset(new ProgramInstructionVyx(edition_.oemId));
    return *ownPrograms_;
}

// Tries "<component>Version" in the full code form first; a null component reads plain "Version".
// It falls back to "VERSION", which holds only "a.b.c"; in that case productCode stays empty, and
// compareInstalledVersion reports that as kOldInstallWithoutCode. "Date" is optional and cut to 8
// units.
bool PackageInstaller::readInstalledVersion(const wchar_t* componentName, InstalledVersion& record) const
{
    const std::wstring versionName = std::wstring(componentName ? componentName : L"") + L"Version";
    RegistryText text;
    bool withCode = true;
    if (readRegistryString(productKeyPath(), versionName.c_str(), &text, KEY_READ, HKEY_LOCAL_MACHINE,
                           kOwnRegistryView) != ERROR_SUCCESS) {
        text.reset();
        withCode = false;
        if (readRegistryString(productKeyPath(), L"VERSION", &text, KEY_READ, HKEY_LOCAL_MACHINE,
                               kOwnRegistryView) != ERROR_SUCCESS)
            return false;
    }
    // Zeroed first, so fields a parser does not set (code, build, date, suffix) read as empty or
    // 0, and a failed parse leaves nothing behind.
    record = InstalledVersion{};
    bool parsed;
    if (withCode)
        parsed = parseVersionText(text.get(), record);
    else
        parsed = parseDottedVersion(text.get(), &record.major, &record.minor, &record.patch);
    if (!parsed) {
        record = InstalledVersion{};
        return false;
    }
    RegistryText date;
    if (readRegistryString(productKeyPath(), L"Date", &date, KEY_READ, HKEY_LOCAL_MACHINE, kOwnRegistryView) ==
        ERROR_SUCCESS)
        copyLimited(record.date, sizeof(record.date) / sizeof(wchar_t), date.get());
    return true;
}

bool PackageInstaller::compareInstalledVersion(const wchar_t* componentName, int& result) const
{
    // A missing or unreadable record counts as no version installed and still returns true.
    result = kNoVersionInstalled;
    InstalledVersion installed{};
    if (!readInstalledVersion(componentName, installed))
        return true;

    // Only the first three units of this package's product code take part; they are compared with
    // the installed code without regard to case.
    const std::wstring packageCode = version_.productCode().str().substr(0, 3);
    const int packageBuild = StrToIntW(version_.versionCode().c_str());
    const int packageSuffix = suffixRank(version_.versionCode().c_str());
    int major = 0, minor = 0, patch = 0;
    if (!parseDottedVersion(version_.version().c_str(), &major, &minor, &patch))
        return false;
    const std::wstring packageDate = version_.buildDate().str().substr(0, kDateChars);

    if (installed.productCode[0] == 0) {
        result = kOldInstallWithoutCode;
        return true;
    }
    if (_wcsicmp(installed.productCode, packageCode.c_str()) != 0) {
        result = kOtherProductInstalled;
        return true;
    }
    // Precedence runs build number, suffix rank, major, minor, patch, then date as text, and the
    // first difference decides. E.g. installed build 120 against package 121 gives kInstalledOlder
    // even when the installed a.b.c is higher.
    const int order[] = {
        compareValues(installed.build, packageBuild),   compareValues(installed.suffixRank, packageSuffix),
        compareValues(installed.major, major),          compareValues(installed.minor, minor),
        compareValues(installed.patch, patch),          compareValues(std::wstring(installed.date), packageDate),
    };
    result = kInstalledSame;
    for (int decided : order) {
        if (decided != kInstalledSame) {
            result = decided;
            break;
        }
    }
    return true;
}

bool PackageInstaller::installPrerequisites(const wchar_t* workFolder)
{
    const std::wstring packageFolder = std::wstring(workFolder ? workFolder : L"") + L"\\" + edition_.packageName().str();
    const std::wstring current = packageFolder + L"\\vcredist_v142\\";
    const std::wstring older = packageFolder + L"\\vcredist_v80\\";
    // The listener first hears 0, then the running count after each installer. A 64-bit system
    // runs four installers (1 to 4), any other runs two, and edition type 9 runs only the 64-bit
    // current one.
    int counter = 0;
    if (listener_)
        listener_->onPrerequisiteInstalled(counter);
    auto reportNext = [&]() {
        ++counter;
        if (listener_)
            listener_->onPrerequisiteInstalled(counter);
    };

    if (edition_.productType == 9) {
        runQuietInstaller(current.c_str(), L"vcredist_x64.exe", SW_HIDE);
        reportNext();
        return true;
    }
    const bool system64 = gr1::os_version_info::instance().system_64bit();
    if (system64) {
        DWORD exitCode = 0;
        // Only this installer's exit code is read, and a restart request is passed on only when a
        // listener is set.
        if (runQuietInstallerWithExitCode(current.c_str(), L"vcredist_x64.exe", SW_HIDE, &exitCode) &&
            exitCode == kRuntimeRestartRequired && listener_)
            listener_->onRebootRequired();
        reportNext();
    }
    runQuietInstaller(current.c_str(), L"vcredist_x86.exe", SW_HIDE);
    reportNext();
    if (system64) {
        runOlderRuntimeInstaller(older.c_str(), L"vcredist_x64.exe", SW_HIDE);
        reportNext();
    }
    runOlderRuntimeInstaller(older.c_str(), L"vcredist_x86.exe", SW_HIDE);
    reportNext();
    return true;
}

bool PackageInstaller::installPackage(const wchar_t* workFolder, const wchar_t* targetFolder,
                                      const wchar_t* packageFileName, const wchar_t* componentName,
                                      bool systemComponent)
{
    if (listener_)
        listener_->onPackageBegin(packageFileName);
    // Without an MsiInstaller the result stays ERROR_INVALID_FUNCTION and the step fails; the
    // Windows Installer result reaches onError as the error number.
    UINT result = ERROR_INVALID_FUNCTION;
    if (msiInstaller_)
        result = msiInstaller_->installOrUpgradeMsiPackage(workFolder, targetFolder, packageFileName, componentName,
                                                           systemComponent, kMsiReinstallReplace);
    if (!msiResultSucceeded(result)) {
        if (listener_)
            listener_->onError(kInstallErrorPackage, packageFileName, static_cast<int>(result));
        return false;
    }
    if (listener_) {
        listener_->onPackageDone();
        // The package is in place but its files take effect only after a restart.
        if (msiResultNeedsReboot(result))
            listener_->onRebootRequired();
    }
    return true;
}

// Each program's rules are deleted under both its key and its value. The two flags about legacy
// service files come from runInstallSteps, which checks them before the new package is installed.
void PackageInstaller::deleteFirewallRules(bool withLegacyServices, bool hdPlayerExisted, bool bonjourExisted,
                                           bool withServerPrograms)
{
    ProgramMap server, client;
    if (withServerPrograms)
        programs().serverPrograms(server);
    programs().clientPrograms(client);
    for (const ProgramMap* map : {&server, &client}) {
        for (const auto& program : *map) {
            deleteFirewallRule(program.first, kFirewallWaitMs);
            deleteFirewallRule(program.second, kFirewallWaitMs);
        }
    }
    if (withLegacyServices) {
        // Rules of services that an older product brought along, unless that service is still there.
        if (!hdPlayerExisted)
            deleteFirewallRule(Z7String(L"Z7HDPservice"), kFirewallWaitMs);
        if (!bonjourExisted)
            deleteFirewallRule(Z7String(L"Bonjour"), kFirewallWaitMs);
    }
}

// Server programs lie under "<target>\Server\" and client ones under "<target>\Client\". Each rule
// gets the map's value and the path folder + key + exeSuffix(), and without server programs the
// server map stays empty.
void PackageInstaller::addFirewallRules(const std::wstring& targetFolder, bool withServerPrograms)
{
    ProgramMap server, client;
    if (withServerPrograms)
        programs().serverPrograms(server);
    programs().clientPrograms(client);
    const Z7String serverFolder((targetFolder + L"\\Server\\").c_str());
    const Z7String clientFolder((targetFolder + L"\\Client\\").c_str());
    for (const auto& program : server)
        addFirewallRule(program.second, serverFolder + program.first + exeSuffix(), kFirewallWaitMs);
    for (const auto& program : client)
        addFirewallRule(program.second, clientFolder + program.first + exeSuffix(), kFirewallWaitMs);
}

// Each permission step runs even after an earlier one failed, because the call stands left of "&&
// ok" and only its result is combined.
bool PackageInstaller::setFolderPermissions(const std::wstring& targetFolder, bool withServiceFiles)
{
    bool ok = removeEveryone(targetFolder);
    HANDLE grant = nullptr;
    ok = grantAuthenticatedUsers(targetFolder, &grant) && ok;
    Sleep(kPermissionSettleMs);
    // The grant runs through the whole tree: one still running would put its entry back on the
    // lists written below. It is waited for first.
    if (grant)
        ok = finishPermissionTool(grant, kPermissionToolMaxWaitMs) && ok;
    // The grant reaches every file of the tree; the "Install" folder, from which the removal starts
    // its programs elevated, is closed to users' writes again, with the files they would start.
    const std::wstring install = targetFolder + L"\\Install";
    // The results of these run-only rules do not count toward the returned value.
    setRunOnlyAccessRule(install);
    for (const wchar_t* file : {L"Uninstall.exe", L"Cleaner.exe", L"Install.log"})
        setRunOnlyAccessRule(install + L"\\" + file);
    if (!withServiceFiles)
        return ok;
    // A file this package does not bring has no list to write; one that is there and cannot
    // be protected fails the step.
    const std::wstring service = targetFolder + L"\\Client\\service";
    gr1::held_folder held;
    // A folder not there yet counts as held. Once protectedList is false, the loop stops calling
    // setServiceAccessRule, so a folder that cannot be held gets no lists at all.
    bool protectedList = holdServiceFolder(service, held) == FolderRefusal::none;
    for (const std::wstring& path : {service, service + L"\\Z7HDPserver.dll", service + L"\\Z7HDPtango.dll",
                                     service + L"\\Z7StringTable.dll", service + L"\\Z7HDPservice.exe",
                                     service + L"\\mDNSResponder.exe"})
        if (protectedList && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            protectedList = setServiceAccessRule(path) && protectedList;
    // The log line is written only when level 2 is admitted; the failure is returned either way.
    if (!protectedList && gr1::log_sink::instance().admits(2))
        gr1::log_printf(2, L"permissions: service access list on \"%S\" failed\n", service.c_str());
    return ok && protectedList;
}

// Path goes to both keys, and each failure ends the step with its own label; the Date write is not
// checked. ProgramTypes is ORed with the recorded value so bits from earlier installs stay:
// recorded 0x1 and new 0x2 store 0x3. When this package has no types, nothing is written.
bool PackageInstaller::writeRegistryValues(const std::wstring& targetFolder, const wchar_t* packageDate)
{
    if (writeRegistryString(L"SOFTWARE\\PARVO.VYX", L"Path", targetFolder.c_str(), HKEY_LOCAL_MACHINE,
                            kOwnRegistryView) != ERROR_SUCCESS) {
        if (listener_)
            listener_->onError(kInstallErrorRegistry, L"Registry:qTAL:Path", 1);
        return false;
    }
    if (writeRegistryString(L"SOFTWARE\\PARVO", L"Path", targetFolder.c_str(), HKEY_LOCAL_MACHINE,
                            kOwnRegistryView) != ERROR_SUCCESS) {
        if (listener_)
            listener_->onError(kInstallErrorRegistry, L"Registry:PARVO:Path", 1);
        return false;
    }
    if (packageDate && *packageDate)
        writeRegistryString(L"SOFTWARE\\PARVO", L"Date", packageDate, HKEY_LOCAL_MACHINE, kOwnRegistryView);
    DWORD types = static_cast<DWORD>(programs().programTypes());
    if (types != 0) {
        DWORD recorded = 0;
        if (readRegistryDword(L"SOFTWARE\\PARVO", L"ProgramTypes", &recorded, HKEY_LOCAL_MACHINE, kOwnRegistryView) ==
            ERROR_SUCCESS)
            types |= recorded;
        if (writeRegistryDword(L"SOFTWARE\\PARVO", L"ProgramTypes", types, HKEY_LOCAL_MACHINE, kOwnRegistryView) !=
            ERROR_SUCCESS) {
            if (listener_)
                listener_->onError(kInstallErrorRegistry, L"Registry:PARVO:ProgramTypes", 1);
            return false;
        }
    }
    return true;
}

// The sequence for edition type 9: the single package "YOP", only the client programs' firewall
// rules, no service files' lists, and its own registry key. The two true flags given to
// deleteFirewallRules have no effect, because the legacy step is off.
bool PackageInstaller::runPlayerSteps(const wchar_t* workFolder, const wchar_t* targetFolder,
                                      const wchar_t* packageDate)
{
    installPrerequisites(workFolder);
    if (!installPackage(workFolder, targetFolder, L"YOP", L"YOP", true))
        return false;
    const std::wstring target(targetFolder);
    deleteFirewallRules(false, true, true, false);
    if (!setFolderPermissions(target, false)) {
        if (listener_)
            listener_->onError(kInstallErrorRegistry, L"Permissions:YOP", 0);
        return false;
    }
    addFirewallRules(target, false);
    if (writeRegistryString(L"SOFTWARE\\PARVO.YOP", L"Path", targetFolder, HKEY_LOCAL_MACHINE, kOwnRegistryView) !=
        ERROR_SUCCESS) {
        if (listener_)
            listener_->onError(kInstallErrorRegistry, L"Registry:YOP:Path", 1);
        return false;
    }
    if (packageDate && *packageDate)
        writeRegistryString(L"SOFTWARE\\PARVO.YOP", L"Date", packageDate, HKEY_LOCAL_MACHINE, kOwnRegistryView);
    return true;
}

bool PackageInstaller::runInstallSteps(const wchar_t* workFolder, const wchar_t* targetFolder,
                                       PackageInstallerListener* listener, const wchar_t* packageDate)
{
    // Each run gets a new MsiInstaller tied to the listener, and it is deleted at the end of both
    // branches. The listener pointer itself is kept after return for listener().
    listener_ = listener;
    delete msiInstaller_;
    msiInstaller_ = new MsiInstaller(edition_);
    msiInstaller_->setListener(listener);

    if (listener_)
        listener_->onStopPrograms();
    programs().stopAll();

    bool result;
    if (edition_.productType == 9) {
        result = runPlayerSteps(workFolder, targetFolder, packageDate);
    } else {
        // Both old services are stopped and removed before the client folder's service files are
        // looked at.
        for (const wchar_t* service : {L"Z7Client.Service.HDPlayer", L"Bonjour Service"}) {
            if (serviceExists(service)) {
                stopService(service, kServiceStopTimeoutMs);
                deleteService(service);
            }
        }
        const std::wstring target(targetFolder ? targetFolder : L"");
        const std::wstring clientFolder = target + L"\\Client\\";
        // Read before the new package is installed, so they tell whether the files came from an
        // earlier install. deleteFirewallRules then keeps those services' rules.
        const bool hdPlayerExisted = fileExists(clientFolder + L"service\\Z7HDPservice.exe");
        const bool bonjourExisted = fileExists(clientFolder + L"service\\mDNSResponder.exe");

        // The service programs are later installed and started with system rights from this
        // folder: one that a user put in place of the real one (its parent is open to every
        // user) must not receive them.
        FolderRefusal refusal = serviceFolderRefusal(clientFolder + L"service");
        if (refusal != FolderRefusal::none) {
            if (listener_)
                listener_->onError(kInstallErrorUnsafeFolder, L"Folder:Client\\service", static_cast<int>(refusal));
            result = false;
        } else {
            // The runtime installers run between the two folder checks, which is why the folder is
            // checked again and then held.
            installPrerequisites(workFolder);
            // The hold lasts to the end of this block, so it covers the package install only.
            gr1::held_folder service;
            refusal = holdServiceFolder(clientFolder + L"service", service);
            if (refusal != FolderRefusal::none) {
                if (listener_)
                    listener_->onError(kInstallErrorUnsafeFolder, L"Folder:Client\\service", static_cast<int>(refusal));
                result = false;
            } else {
                result = installPackage(workFolder, target.c_str(), L"VYX", L"iTEV", true);
            }
        }
        if (result) {
            deleteFirewallRules(true, hdPlayerExisted, bonjourExisted, true);
            // Open folders for every user and protected service files are part of the install:
            // a step that failed is reported like any other failed step.
            if (!setFolderPermissions(target, true)) {
                if (listener_)
                    listener_->onError(kInstallErrorRegistry, L"Permissions:Client", 0);
                result = false;
            }
            if (result) {
                addFirewallRules(target, true);
                result = writeRegistryValues(target, packageDate);
            }
        }
    }
    delete msiInstaller_;
    msiInstaller_ = nullptr;
    return result;
}

} // namespace Quelt
