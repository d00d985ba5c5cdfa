#include "setup/engine/runtime_installers.h"

#include "setup/engine/processes.h"

#include <string>

namespace Quelt {

namespace {

bool runInstaller(const std::wstring& command, const wchar_t* folder, int showCommand, DWORD* exitCode)
{
    if (command.size() > kRuntimeInstallerMaxChars)
        return false;
    return runProcess(command.c_str(), folder, showCommand, kWaitForExit, INFINITE, exitCode) == 0;
}

std::wstring installerPath(const wchar_t* folder, const wchar_t* fileName)
{
    return std::wstring(L"\"") + (folder ? folder : L"") + (fileName ? fileName : L"") + L"\"";
}

} // namespace

bool runQuietInstaller(const wchar_t* folder, const wchar_t* fileName, int showCommand)
{
    return runInstaller(installerPath(folder, fileName) + L" /quiet /norestart", folder, showCommand, nullptr);
}

bool runQuietInstallerWithExitCode(const wchar_t* folder, const wchar_t* fileName, int showCommand, DWORD* exitCode)
{
    return runInstaller(installerPath(folder, fileName) + L" /quiet /norestart", folder, showCommand, exitCode);
}

bool runOlderRuntimeInstaller(const wchar_t* folder, const wchar_t* fileName, int showCommand)
{
    TempWorkFolder temp(L"vyx_temp_vcredist");
    if (!temp.valid())
        return false;
    std::wstring command = installerPath(folder, fileName) + L" /q:a /T:\"" + temp.path().str() +
                           L"\" /c:\"msiexec /i vcredist.msi /qn /norestart\"";
    return runInstaller(command, folder, showCommand, nullptr);
}

} // namespace Quelt
