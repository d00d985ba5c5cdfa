/*
 * Holds the start-up checks that need no application object: the Windows rule, the direct start of
 * an uninstaller found through the product's registry key, and the Bonjour switch written under
 * the setup options key.
 */
#include "setup/app/setup_startup.h"

#include "setup/engine/folder_permissions.h"
#include "utility/gr1/create_process.h"
#include "utility/gr1/registry.h"

namespace Quelt {

StartupRefusal windowsRefusal(const OSVERSIONINFOEXW& version, bool wow64)
{
    // Only the major version is tested, so any 10.x or later passes; a zero product type fails
    // regardless.
    if (version.wProductType == 0 || version.dwMajorVersion < 10)
        return StartupRefusal::unsupportedWindows;
    if (!wow64)
        return StartupRefusal::not64BitWindows;
    return StartupRefusal::none;
}

std::wstring installedUninstallerPath(const std::wstring& installRoot)
{
    std::wstring path = installRoot;
    // Adds one separator when missing: "C:\Prod" and "C:\Prod\" both give
    // "C:\Prod\Install\Uninstall.exe".
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    return path + L"Install\\Uninstall.exe";
}

bool startInstalledUninstaller(const SetupOptions& options)
{
    uint32_t programTypes = 0;
    gr1::tstring_ installRoot;
    if (!queryRegistryDword(HKEY_LOCAL_MACHINE, kParvoKey, L"ProgramTypes", programTypes, 0) ||
        !queryRegistryString(HKEY_LOCAL_MACHINE, kParvoKey, L"Path", installRoot, 0))
        return false;
    // Only program types exactly 4096 count as this product; any other recorded value means
    // nothing is started.
    if (programTypes != kSetupProgramTypes || installRoot.empty())
        return false;
    const std::wstring path = installedUninstallerPath(installRoot.str());
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // Started elevated from the product tree: only from an "Install" folder that users cannot change.
    if (!isFitForElevatedStart(path.substr(0, path.find_last_of(L'\\')), L"Uninstall.exe"))
        return false;
    gr1::create_process launcher;
    return launcher.invoke(gr1::tstring_(path), gr1::tstring_(directUninstallArguments(options)), false, true,
                           NORMAL_PRIORITY_CLASS, nullptr);
}

void applyBonjourOption(int8_t bonjourOption)
{
    // -1, meaning no switch, and any other value leave the registry untouched.
    if (bonjourOption != 0 && bonjourOption != 1)
        return;
    uint32_t recorded = 0;
    if (queryRegistryDword(HKEY_LOCAL_MACHINE, kSetupOptionsKey, kStartBonjourValue, recorded, 0)) {
        // Written only when it differs from the recorded value.
        if (recorded != static_cast<uint32_t>(bonjourOption))
            setRegistryDword(HKEY_LOCAL_MACHINE, kSetupOptionsKey, kStartBonjourValue, bonjourOption, 0);
    } else if (bonjourOption == 0) {
        // A missing value counts as on, so only "off" needs writing.
        setRegistryDword(HKEY_LOCAL_MACHINE, kSetupOptionsKey, kStartBonjourValue, 0, 0);
    }
}

} // namespace Quelt
