// Linked only into the test build of setup (setup_restart_probe.exe): when Z7_SHELL_PROBE_LOG
// names a file, a stand-in takes the place of the desktop shell that Wine lacks. The de-elevated
// start then finds one of Wine's own processes as the shell, sees setup at high and the shell at
// medium level, and starts through a recorder that appends "<command line>\t<primary token>" to
// that file before it creates the process.
#include <windows.h>

#include <string>

#include "setup/engine/processes.h"
#include "setup/engine/user_tokens.h"

namespace {

DWORD g_shell = 0;

DWORD standinShell() { return g_shell; }

HRESULT standinLevels(DWORD processId, DWORD* level)
{
    if (!level)
        return E_INVALIDARG;
    *level = processId == GetCurrentProcessId() ? 0x3000 : 0x2000;
    return S_OK;
}

void appendLine(const std::wstring& line)
{
    wchar_t log[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"Z7_SHELL_PROBE_LOG", log, MAX_PATH) - 1 >= MAX_PATH - 1)
        return;
    HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, &text[0], size, nullptr, nullptr);
    text += "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

BOOL WINAPI recordingCreateWithToken(HANDLE token, DWORD, LPCWSTR application, LPWSTR commandLine, DWORD flags,
                                     LPVOID environment, LPCWSTR folder, LPSTARTUPINFOW startup,
                                     LPPROCESS_INFORMATION info)
{
    TOKEN_TYPE type = TokenImpersonation;
    DWORD size = 0;
    const bool primary =
        token && GetTokenInformation(token, TokenType, &type, sizeof(type), &size) && type == TokenPrimary;
    appendLine(std::wstring(commandLine ? commandLine : L"") + L"\t" + (primary ? L"primary" : L"none"));
    return CreateProcessW(application, commandLine, nullptr, nullptr, FALSE, flags, environment, folder, startup,
                          info);
}

struct ShellProbe {
    ShellProbe()
    {
        wchar_t log[4] = {};
        if (GetEnvironmentVariableW(L"Z7_SHELL_PROBE_LOG", log, 4) == 0)
            return;
        for (const wchar_t* name : {L"explorer.exe", L"services.exe", L"winedevice.exe"}) {
            if (Quelt::findProcessByName(name, &g_shell))
                break;
        }
        Quelt::shellTokenApi().shellProcessId = &standinShell;
        Quelt::shellTokenApi().integrityLevel = &standinLevels;
        Quelt::shellTokenApi().createProcessWithToken = &recordingCreateWithToken;
    }
} shellProbe;

} // namespace
