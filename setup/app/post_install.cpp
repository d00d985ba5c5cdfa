/*
 * Runs the steps after a successful installation: registry settings for the machine, profile files
 * from beside setup, the HD player and Bonjour services, and the start of the client. Programs
 * under the target's Client\service folder are started elevated only after gr1::held_folder holds
 * that folder and isFitForElevatedStart accepts it. Otherwise logSkipped writes a level-2 line and
 * the step is dropped. The client is started only through the shell's token. No failure is passed
 * up: the void steps report nothing and startClientProgram returns true on every path.
 */
#include "setup/app/post_install.h"

#include <vector>

#include "setup/app/prior_install.h"
#include "setup/app/setup_startup.h"
#include "setup/engine/folder_permissions.h"
#include "setup/engine/msi_product_registry.h"
#include "setup/engine/processes.h"
#include "setup/engine/profile_archive.h"
#include "setup/engine/registry_values.h"
#include "setup/engine/services.h"
#include "setup/engine/system_policies.h"
#include "setup/product/ui_language.h"
#include "setup/engine/user_tokens.h"
#include "utility/gr1/create_process.h"
#include "utility/gr1/log_sink.h"
#include "utility/gr1/os_version_info.h"
#include "utility/gr1/paths.h"
#include "setup/product/product_names.h"

namespace Quelt {

namespace {

// Any readable attributes count, so a folder is "present" as well as a file; the look folder check
// relies on this.
bool fileStatusPresent(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void runHidden(const std::wstring& commandLine, const std::wstring& folder)
{
    DWORD exitCode = 0;
    // Waits with no time limit for the program to end, so a program that never exits holds up the
    // step.
    runProcess(commandLine.c_str(), folder.c_str(), SW_HIDE, kWaitForExit, INFINITE, &exitCode);
}

bool wow64() { return gr1::os_version_info::instance().wow64(); }

// Copies a file into the product tree without following a link on the way or at the name (the
// tree is open to every user; the copy runs elevated). CopyFileW would follow both.
bool copyProfileFile(const std::wstring& source, const std::wstring& destination)
{
    // The parent folder is made first without following links; a destination with no backslash is
    // refused.
    const size_t cut = destination.find_last_of(L'\\');
    if (cut == std::wstring::npos || !gr1::create_folders_without_links(destination.substr(0, cut)))
        return false;
    HANDLE in = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE)
        return false;
    // With share mode 0 and CREATE_ALWAYS, the destination is emptied or newly made and no other
    // handle can open it during the copy.
    HANDLE out = gr1::create_file_without_link(destination, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    bool ok = out != INVALID_HANDLE_VALUE;
    char buffer[65536];
    // Copies in 64 KiB blocks until ReadFile reports 0 bytes. A failed read or a short write
    // returns false and leaves a partly written destination.
    while (ok) {
        DWORD got = 0, written = 0;
        if (!ReadFile(in, buffer, sizeof(buffer), &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        ok = WriteFile(out, buffer, got, &written, nullptr) && written == got;
    }
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    CloseHandle(in);
    return ok;
}

// The log line of a program that is not started because it would have run elevated from a
// folder that users may change, or without a user's token.
void logSkipped(const std::wstring& program, const wchar_t* reason)
{
    // The level check keeps the line from being formatted when level 2 is not logged.
    if (gr1::log_sink::instance().admits(2))
        gr1::log_printf(2, L"setup.start \"%S\": skipped&reason=%S\n", program.c_str(), reason);
}

} // namespace

// A missing value is read as 0, so it is raised to the minimum. For example, a GDI quota of 10000
// becomes 32768, while one of 40000 stays as it is.
void raiseHandleQuotas(REGSAM view)
{
    HandleQuotaSettings quotas(view);
    if (quotas.gdiProcessHandleQuota(0) < 32768)
        quotas.setGdiProcessHandleQuota(32768);
    if (quotas.userProcessHandleQuota(0) < 18000)
        quotas.setUserProcessHandleQuota(18000);
    if (quotas.userPostMessageLimit(0) < 32768)
        quotas.setUserPostMessageLimit(32768);
}

void applyPostInstallSettings()
{
    if (wow64())
        writeRegistryDword(L"SOFTWARE\\Microsoft\\Internet Explorer\\MAIN\\FeatureControl\\FEATURE_BROWSER_EMULATION",
                           L"z7client.exe", 11001, HKEY_LOCAL_MACHINE, kRegistryView64);

    // The process's default view first, then the 64-bit view as well under WOW64.
    raiseHandleQuotas(0);
    if (wow64())
        raiseHandleQuotas(KEY_WOW64_64KEY);

    // The names are converted to gr1 strings because updateFthExclusionList takes that type.
    std::vector<gr1::tstring_> names;
    for (const wchar_t* name : kFthExcludedPrograms)
        names.emplace_back(name);
    updateFthExclusionList(names, wow64() ? KEY_WOW64_64KEY : 0);

    std::wstring productCode;
    // Only with a product code read from the iTEV version: the EstimatedSize of that product's
    // uninstall entry is copied to the VYX entry and its source list is repaired. Without a code,
    // both steps are skipped.
    if (readProductVersionCode(kParvoKey, L"iTEV", productCode) && !productCode.empty()) {
        const std::wstring uninstallKey =
            std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + productCode;
        DWORD size = 0;
        if (readRegistryDword(uninstallKey.c_str(), L"EstimatedSize", &size, HKEY_LOCAL_MACHINE, kOwnRegistryView) ==
            ERROR_SUCCESS)
            writeRegistryDword(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VYX", L"EstimatedSize", size,
                               HKEY_LOCAL_MACHINE, kOwnRegistryView);
        repairSourceList(productCode.c_str(), KEY_WOW64_64KEY);
    }

    // Runs even when no product code was found.
    writeRecordedLanguage(UiLanguage::index());
}

// Each group takes its first candidate present in setupFolder. If only setup.lnf exists,
// bin\setup.lnf is tried and missed, then setup.lnf is extracted into Client\profile\look\. Only
// the RemoteSite group is copied as a single file; the others are extracted as archives into a
// folder.
void installProfileFiles(const std::wstring& setupFolder, const std::wstring& targetFolder)
{
    struct Group {
        std::vector<const wchar_t*> candidates;
        std::wstring destination;
        bool copy;
    };
    const std::wstring lookFolder = targetFolder + L"\\Client\\profile\\look\\";
    const Group groups[] = {
        {{L"bin\\setup.lnf", L"setup.lnf", L"look.zip"}, lookFolder, false},
        {{L"bin\\setup.rsf", L"setup.rsf"}, targetFolder + L"\\Client\\", false},
        {{L"bin\\setup.cfg", L"setup.cfg"}, targetFolder + L"\\Client\\", false},
        {{L"bin\\setup.remotesite.json", L"setup.remotesite.json"},
         targetFolder + L"\\Client\\profile\\RemoteSite.default.json", true},
    };
    for (size_t g = 0; g < sizeof(groups) / sizeof(groups[0]); ++g) {
        const Group& group = groups[g];
        std::wstring found;
        for (const wchar_t* candidate : group.candidates) {
            const std::wstring path = setupFolder + L"\\" + candidate;
            if (fileStatusPresent(path)) {
                found = path;
                break;
            }
        }
        // With no candidate the group is skipped. Only the look group, the first one, also removes
        // a look folder left from earlier.
        if (found.empty()) {
            // The profile folder is open to every user: the stale look goes on the link-safe
            // road, which refuses a link at "profile" or above instead of emptying its target.
            if (g == 0 && fileStatusPresent(lookFolder))
                gr1::delete_tree_without_links(lookFolder);
            continue;
        }
        if (group.copy) {
            copyProfileFile(found, group.destination);
        } else {
            extractProfileArchive(found.c_str(), group.destination.c_str());
        }
    }
}

void installHdPlayerService(const std::wstring& targetFolder)
{
    const std::wstring serviceFolder = targetFolder + L"\\Client\\service\\";
    const std::wstring program = serviceFolder + L"Z7HDPservice.exe";
    // Checked again before every start, and held open from the first check to the last start.
    gr1::held_folder held;
    // fit is true only while the held folder passes isFitForElevatedStart. Any failure logs
    // folder-not-protected, and the caller returns before the next run.
    auto fit = [&] {
        if ((held.holds() ? held.still_held() : held.hold(targetFolder + L"\\Client\\service")) &&
            isFitForElevatedStart(targetFolder + L"\\Client\\service", L"Z7HDPservice.exe"))
            return true;
        logSkipped(program, L"folder-not-protected");
        return false;
    };
    if (!fit())
        return;
    const std::wstring quoted = L"\"" + program + L"\"";
    runHidden(quoted + L" install", serviceFolder);
    if (!fit())
        return;
    runHidden(quoted + L" start", serviceFolder);
    DWORD state = serviceState(kHdPlayerServiceName);
    // A state of 0, pending or running ends the function without retrying; any other state enters
    // the retry loop.
    if (state == 0 || state == SERVICE_START_PENDING || state == SERVICE_RUNNING)
        return;
    // Retries "start" every 250 ms until the service is pending or running, or until 5000 ms have
    // passed. The unsigned tick difference stays correct across a GetTickCount wrap.
    const DWORD started = GetTickCount();
    for (;;) {
        if (!fit())
            return;
        runHidden(quoted + L" start", serviceFolder);
        state = serviceState(kHdPlayerServiceName);
        if (state == SERVICE_START_PENDING || state == SERVICE_RUNNING)
            return;
        if (GetTickCount() - started >= 5000)
            return;
        Sleep(250);
    }
}

bool installBonjourService(const std::wstring& targetFolder)
{
    const std::wstring program = targetFolder + L"\\Client\\service\\mDNSResponder.exe";
    // Without the responder in the target, the function returns false and nothing is held or
    // logged.
    if (!fileStatusPresent(program))
        return false;
    gr1::held_folder held;
    if (!held.hold(targetFolder + L"\\Client\\service") ||
        !isFitForElevatedStart(targetFolder + L"\\Client\\service", L"mDNSResponder.exe")) {
        logSkipped(program, L"folder-not-protected");
        return false;
    }
    gr1::create_process launcher;
    // The program runs hidden with "-install", and the function returns invoke's own result.
    launcher.startup_info.dwFlags |= STARTF_USESHOWWINDOW;
    launcher.startup_info.wShowWindow = SW_HIDE;
    DWORD exitCode = 0;
    return launcher.invoke(gr1::tstring_(program), gr1::tstring_(L"-install"), true, true, NORMAL_PRIORITY_CLASS,
                           &exitCode);
}

bool startClientProgram(const std::wstring& targetFolder, uint32_t selectedComponents, bool quiet, bool onVelmora)
{
    ComponentsProbe probe;
    probe.compute(kSetupProgramTypes);
    // Nothing is started in quiet mode, when the selection is anything but exactly 0x10000 (the
    // bit of component 16, iTEV), or when that component's comparison result is 0. Each of these
    // cases still returns true.
    if (quiet || selectedComponents != 0x10000 || probe.componentResults[16] == 0)
        return true;
    const gr1::tstring_ program(targetFolder + L"\\Client\\Z7Client.exe");
    const gr1::tstring_ arguments(onVelmora ? L"--run-from-velmora-package" : L"");
    // The client lies in the part of the tree that every user may change: it is started only
    // with the shell's token, never with setup's own rights.
    gr1::create_process launcher;
    // A failed start is only logged as no-shell-token; the function returns true either way.
    if (!startProcessWithShellToken(launcher, program, arguments, false, true, NORMAL_PRIORITY_CLASS, nullptr))
        logSkipped(program.str(), L"no-shell-token");
    return true;
}

} // namespace Quelt
