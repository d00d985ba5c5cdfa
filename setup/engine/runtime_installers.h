#pragma once
// Runners of the prerequisite runtime installers. Each takes the installer folder (ending in
// "\"), the installer's file name and a show command; the folder is also the working folder.
// True when the installer ran; its exit code plays no part except where it is asked for.
#include <windows.h>

namespace Quelt {

// Commands longer than this are refused rather than cut.
const size_t kRuntimeInstallerMaxChars = 519;

bool runQuietInstaller(const wchar_t* folder, const wchar_t* fileName, int showCommand);
bool runQuietInstallerWithExitCode(const wchar_t* folder, const wchar_t* fileName, int showCommand, DWORD* exitCode);
// The older self-extracting runtime: unpacks into a temporary folder and runs its own package quietly.
bool runOlderRuntimeInstaller(const wchar_t* folder, const wchar_t* fileName, int showCommand);

} // namespace Quelt
