#pragma once
// The start-up checks of setup and the direct start of the installed uninstaller.
#include <windows.h>
#include <cstdint>
#include <string>

#include "setup/app/setup_options.h"

namespace Quelt {

enum class StartupRefusal { none, anotherInstance, unsupportedWindows, not64BitWindows, notAdministrator };

// The Windows rule: a product type must be reported, the version must be 10.0 or later, and
// the process must run under WOW64 (a 64-bit Windows).
StartupRefusal windowsRefusal(const OSVERSIONINFOEXW& version, bool wow64);

// Path of the installed uninstaller below an install root.
std::wstring installedUninstallerPath(const std::wstring& installRoot);

// Starts Uninstall of the installed product with the options' arguments, without waiting;
// false when the product is not recorded, the program is missing or cannot be started.
bool startInstalledUninstaller(const SetupOptions& options);

// Makes the recorded Bonjour choice follow a "/BONJOURON" or "/BONJOUROFF" switch.
void applyBonjourOption(int8_t bonjourOption);

// The product's registry keys (HKLM, the program's own view).
inline constexpr wchar_t kParvoKey[] = L"SOFTWARE\\PARVO";
inline constexpr wchar_t kSetupOptionsKey[] = L"SOFTWARE\\PARVO.VYX";
inline constexpr wchar_t kStartAppValue[] = L"Setup.Options.StartApp";
inline constexpr wchar_t kStartBonjourValue[] = L"Setup.Options.StartServiceBonjour";
constexpr uint32_t kSetupProgramTypes = 4096;

} // namespace Quelt
