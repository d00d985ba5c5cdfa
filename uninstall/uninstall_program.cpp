/*
 * Removes the product on a worker thread and turns the Windows Installer's progress messages into
 * percentages. threadMain runs its steps in a fixed order: leave the install folder, empty the
 * update folder, run the clean-up program and remove the package. It then cleans the registry,
 * deletes the configuration files and logon shortcuts, and deletes the product's folders if they
 * are empty. Percentages reach the listener in two ways: from reportCountProgress, and during the
 * package removal from removalProgressHandler through applyRemovalMessage on progress_.
 */
#include "uninstall/uninstall_program.h"

#include <msi.h>
#include <msiquery.h>
#include <shlobj.h>

#include "setup/engine/folder_permissions.h"
#include "setup/product/edition.h"
#include "setup/engine/processes.h"
#include "setup/engine/registry_values.h"
#include "setup/engine/system_policies.h"
#include "uninstall/file_helpers.h"
#include "uninstall/uninstall_options.h"
#include "utility/gr1/os_version_info.h"
#include "utility/gr1/paths.h"
#include "setup/product/product_names.h"

namespace Quelt {

namespace {

Z7String joinRoot(const Z7String& root, const wchar_t* name)
{
    Z7String path(root);
    if (path.isEmpty() || path.at(path.length() - 1) != L'\\')
        path.append(L"\\");
    path.append(name);
    return path;
}

} // namespace

int countProgressPercent(int stepsDone, int stepCount)
{
    // The first two cases keep a stepCount of 0 from ever being a divisor: 0 done gives 1, and
    // steps past the count give 100; with count 1 the reports are 1, then 100.
    if (stepsDone == 0)
        return 1;
    if (stepsDone > stepCount)
        return 100;
    return stepsDone * 100 / stepCount;
}

int applyRemovalMessage(RemovalProgress& progress, UINT messageType, int field1, int field2, int field3)
{
    UINT kind = messageType & 0xFF000000u;
    if (kind == INSTALLMESSAGE_ACTIONDATA) {
        // Action data counts only after a progress record with field 1 = 1 and field 3 = 1 has set
        // the ticks per message.
        if (progress.ticksPerActionData == 0)
            return -1;
        progress.doneTicks += progress.ticksPerActionData;
    } else if (kind == INSTALLMESSAGE_PROGRESS) {
        switch (field1) {
        // A reset: field 2 is the new total, the done ticks and the ticks per action data start
        // over, and only a positive total opens the next phase.
        case 0:
            progress.ticksPerActionData = 0;
            progress.totalTicks = field2 == kMsiNullInteger ? 0 : field2;
            progress.doneTicks = 0;
            if (field2 != kMsiNullInteger && field2 > 0)
                ++progress.phase;
            return -1;
        case 1:
            if (field3 == 1 && field2 != kMsiNullInteger)
                progress.ticksPerActionData = field2;
            return -1;
        case 2:
            if (field2 == kMsiNullInteger || field2 == 0)
                return -1;
            progress.doneTicks += field2;
            break;
        case 3:
            if (field2 != kMsiNullInteger)
                progress.totalTicks += field2;
            return -1;
        default:
            return -1;
        }
    } else {
        return -1;
    }
    // With no total yet there is no percentage, which also keeps the divisions below from dividing
    // by zero.
    if (progress.totalTicks == 0)
        return -1;
    // Widened to 64 bits so that done times 59 cannot overflow an int.
    int64_t done = progress.doneTicks;
    int64_t total = progress.totalTicks;
    // Phase 1 maps to 1..40: with a total of 1000, done 250 gives 250*39/1000+1 = 10, and done
    // 1000 gives 40.
    if (progress.phase == 1)
        return static_cast<int>(std::clamp<int64_t>(done * 39 / total + 1, 1, 40));
    // Phase 2 maps to 41..99: done 500 of 1000 gives 29+41 = 70; done 1000 would give 100 and is
    // clamped to 99.
    if (progress.phase == 2)
        return static_cast<int>(std::clamp<int64_t>(done * 59 / total + 41, 41, 99));
    return -1;
}

UninstallProgram::UninstallProgram() : Z7Thread(Z7String(L"UninstallProgram")) {}

UninstallProgram::~UninstallProgram()
{
    // The installer handler and the end step use this object: it must outlive the thread.
    waitUntilFinished();
}

void UninstallProgram::start(UninstallProgramListener* listener)
{
    listener_ = listener;
    // The listener is stored before run, so the thread sees it from its first step.
    run(false);
}

bool UninstallProgram::removalFailed() const
{
    // The reboot-required, reboot-initiated and unknown-product answers count as success, as does
    // ERROR_SUCCESS when no package was removed.
    UINT result = removalResult_;
    return result != ERROR_SUCCESS && result != ERROR_SUCCESS_REBOOT_REQUIRED &&
           result != ERROR_SUCCESS_REBOOT_INITIATED && result != ERROR_UNKNOWN_PRODUCT;
}

void UninstallProgram::reportCountProgress()
{
    if (listener_)
        listener_->onUninstallProgramProgress(countProgressPercent(stepsDone_, stepCount_));
}

INT CALLBACK UninstallProgram::removalProgressHandler(LPVOID context, UINT messageType, MSIHANDLE record)
{
    try {
        // The context is &progress_ as registered in removePackage; its owner field leads back to
        // this object.
        auto* progress = static_cast<RemovalProgress*>(context);
        if (!progress)
            return 0;
        UINT kind = messageType & 0xFF000000u;
        if (kind != INSTALLMESSAGE_ACTIONDATA && kind != INSTALLMESSAGE_PROGRESS)
            return 0;
        int f1 = 0, f2 = 0, f3 = 0;
        if (kind == INSTALLMESSAGE_PROGRESS) {
            f1 = MsiRecordGetInteger(record, 1);
            f2 = MsiRecordGetInteger(record, 2);
            f3 = MsiRecordGetInteger(record, 3);
        }
        int percent = applyRemovalMessage(*progress, messageType, f1, f2, f3);
        auto* self = static_cast<UninstallProgram*>(progress->owner);
        if (percent >= 0 && self && self->listener_)
            self->listener_->onUninstallProgramProgress(percent);
    } catch (...) {
        // Nothing may leave a callback of the installer.
    }
    // Always 0, so the handler never asks the installer to cancel.
    return 0;
}

void UninstallProgram::removePackage(const Z7String& productCode)
{
    progress_ = RemovalProgress();
    progress_.owner = this;
    // The installer shows no UI of its own; the previous level is restored afterwards.
    INSTALLUILEVEL previousLevel = MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    INSTALLUI_HANDLER_RECORD previousHandler = nullptr;
    MsiSetExternalUIRecord(&UninstallProgram::removalProgressHandler,
                           INSTALLLOGMODE_PROGRESS | INSTALLLOGMODE_ACTIONDATA, &progress_, &previousHandler);
    // Removes the product without letting it reboot; the answer is kept for removalFailed.
    removalResult_ = MsiConfigureProductExW(productCode.c_str(), 0xFFFF, INSTALLSTATE_ABSENT,
                                            L"REBOOT=\"ReallySuppress\"");
    MsiSetExternalUIRecord(previousHandler, 0, nullptr, nullptr);
    MsiSetInternalUI(previousLevel, nullptr);
}

void UninstallProgram::threadMain()
{
    const UninstallOptions& options = uninstallOptions();

    // Leave the install folder: a current folder inside it could not be removed.
    wchar_t windowsFolder[261] = {};
    GetSystemWindowsDirectoryW(windowsFolder, 260);
    Z7String parent(windowsFolder);
    parent.append(L"\\..");
    // The current folder moves to the parent of the Windows folder, but only when that path
    // exists.
    if (pathExists(parent))
        SetCurrentDirectoryW(parent.c_str());

    std::wstring productCode;
    // One counted step when a product code is found, none otherwise; the first report is therefore
    // 1.
    stepCount_ = readProductVersionCode(L"SOFTWARE\\PARVO", L"iTEV", productCode) ? 1 : 0;
    reportCountProgress();

    if (!options.installRoot.isEmpty()) {
        Z7String updates(options.installRoot);
        updates.append(L"\\Install\\Updates");
        // Below a folder every user could have replaced: a link there is refused, not emptied.
        gr1::delete_tree_without_links(updates.str());

        // For example, root C:\P, OEM 3, product type 1 and a quiet run give
        // "C:\P\install\Cleaner.exe" 3 1 /quiet /safemode.
        Z7String command(L"\"");
        command.append(options.installRoot);
        command.append(L"\\install\\Cleaner.exe\" ");
        command.append(std::to_wstring(static_cast<unsigned>(currentEdition.oemId)));
        command.append(L" ");
        command.append(std::to_wstring(static_cast<unsigned>(currentEdition.productType)));
        if (options.quiet)
            command.append(L" /quiet");
        if (options.removeAll)
            command.append(L" /all");
        if (options.safeMode)
            command.append(L" /safemode");
        // Started elevated from the product tree: only from an "Install" folder that users cannot change.
        Z7String installFolder(options.installRoot);
        installFolder.append(L"\\install");
        // Runs hidden from the install root with an INFINITE wait, so the package removal starts
        // only after the clean-up program has ended.
        if (isFitForElevatedStart(installFolder.str(), L"Cleaner.exe"))
            runProcess(command.c_str(), options.installRoot.c_str(), SW_HIDE, kWaitForExit, INFINITE, nullptr);
    }

    if (listener_)
        listener_->onUninstallProgramBegin();

    // Read again after the clean-up program has run; without a code no package is removed and the
    // step stays uncounted.
    if (readProductVersionCode(L"SOFTWARE\\PARVO", L"iTEV", productCode)) {
        removePackage(Z7String(productCode));
        ++stepsDone_;
        reportCountProgress();
    }

    cleanRegistry();

    for (const wchar_t* name : {L"Client\\Z7Client.rsf", L"Client\\Z7Client.cfg"}) {
        Z7String path = joinRoot(options.installRoot, name);
        if (pathExists(path))
            gr1::delete_file_without_link(path.str());
    }

    removeShortcuts();

    // The root comes last, since it can be empty only once its subfolders are gone.
    for (const wchar_t* folder : {L"Server", L"Client", L"Install", kInstallRootMarker})
        removeLeftoverFolder(folder);

    // Final count report: 100 with one counted step; with none, stepsDone stays 0 and the report
    // is 1.
    stepsDone_ = stepCount_;
    reportCountProgress();
}

void UninstallProgram::didTerminate()
{
    // completionValue_ is passed as it stands; the progress dialog ignores it and closes.
    if (listener_)
        listener_->onUninstallProgramFinished(completionValue_);
}

bool UninstallProgram::cleanRegistry()
{
    bool system64 = gr1::os_version_info::instance().system_64bit();
    if (system64)
        deleteRegistryValue(L"SOFTWARE\\Microsoft\\Internet Explorer\\MAIN\\FeatureControl\\FEATURE_BROWSER_EMULATION",
                            L"z7client.exe", HKEY_LOCAL_MACHINE, kRegistryView64);
    std::vector<gr1::tstring_> names(std::begin(kFthExcludedPrograms), std::end(kFthExcludedPrograms));
    // On 64-bit systems the exclusions are removed through the 64-bit registry view.
    removeFthExclusions(names, system64 ? KEY_WOW64_64KEY : 0);
    // Both trees are deleted with their subkeys, whatever the other one's result; the method
    // returns true only when both succeed.
    bool user = SHDeleteKeyW(HKEY_CURRENT_USER, L"SOFTWARE\\PARVO") == ERROR_SUCCESS;
    bool machine = SHDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\PARVO") == ERROR_SUCCESS;
    return user && machine;
}

bool UninstallProgram::removeShortcuts()
{
    Z7String startup(gr1::known_folder_path(FOLDERID_Startup).c_str());
    Z7String profile(gr1::known_folder_path(FOLDERID_Profile).c_str());
    std::vector<Z7String> folders;
    // Other users' Startup folders lie at the same place in their profiles. When the current
    // user's Startup folder is not inside the profile, only that folder is searched: the other
    // steps of the removal must still run.
    if (!profile.isEmpty() && startup.length() > profile.length() &&
        equalsIgnoringCase(startup.substring(0, profile.length()), profile)) {
        Z7String relative = startup.substring(profile.length());
        Z7String users(profile);
        users.append(L"\\..\\");
        std::vector<Z7String> entries;
        findFilesByWildcard(users, Z7String(L"*"), entries);
        for (const Z7String& entry : entries) {
            DWORD attributes = GetFileAttributesW(entry.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
                continue;
            Z7String candidate = entry + relative;
            if (GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES)
                folders.push_back(candidate);
        }
    }
    if (!startup.isEmpty())
        folders.push_back(startup);

    const Z7String client(L"Z7Client");
    for (const Z7String& folder : folders) {
        std::vector<Z7String> shortcuts;
        findFilesByWildcard(folder, Z7String(L"*.lnk"), shortcuts);
        for (const Z7String& shortcut : shortcuts) {
            Z7String target = resolveShortcutTarget(shortcut);
            // A shortcut is deleted only when its resolved target's stem equals Z7Client, ignoring
            // case; shortcuts that do not resolve stay.
            if (!target.isEmpty() && equalsIgnoringCase(fileStem(target), client))
                gr1::delete_file_without_link(shortcut.str());
        }
    }
    return true;
}

bool UninstallProgram::removeLeftoverFolder(const wchar_t* name)
{
    if (!name || !*name)
        return false;
    const Z7String& root = uninstallOptions().installRoot;
    Z7String folder;
    // The marker names the install root itself; any other name is a folder under it.
    if (!wcscmp(name, kInstallRootMarker)) {
        folder = root;
    } else {
        folder = root;
        folder.append(L"\\");
        folder.append(name);
    }
    if (root.isEmpty() || GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    std::vector<Z7String> entries;
    findFilesByWildcard(folder, Z7String(L"*"), entries);
    // Only a folder whose search for * finds nothing is deleted.
    if (!entries.empty())
        return false;
    return gr1::delete_tree_without_links(folder.str());
}

} // namespace Quelt
