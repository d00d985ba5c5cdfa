#pragma once
// User tokens: the integrity level of a process, and starting a program de-elevated with the
// token of the desktop shell.
#include <windows.h>
#include <cstdint>

#include "utility/gr1/create_process.h"

namespace Quelt {

// Mandatory-label levels of the platform.
const DWORD kMediumIntegrity = SECURITY_MANDATORY_MEDIUM_RID; // 0x2000
const DWORD kHighIntegrity = SECURITY_MANDATORY_HIGH_RID;     // 0x3000

// Writes the process's integrity level; E_INVALIDARG without a destination. A process or token
// that cannot be opened counts as high (0x3000), the level of the elevated installer itself.
HRESULT processIntegrityLevel(DWORD processId, DWORD* level);

// Starts the program de-elevated with the token of the desktop shell's process, using the
// launcher's options, records and creation lock. At equal levels it is the launcher's own start;
// when the installer runs above medium level the shell's token is used; otherwise nothing starts.
// False (and the launcher's last error set and logged) when nothing was started.
bool startProcessWithShellToken(gr1::create_process& launcher, const gr1::tstring_& path,
                                const gr1::tstring_& arguments, bool wait, bool closeHandles, uint32_t priorityClass,
                                DWORD* exitCode, const wchar_t* workingFolder = nullptr);

// Runs a command line of a program that lies where ordinary users may change it (the client's
// own commands) in this process's session, with the shell's token (startProcessWithShellToken),
// never with this process's own rights: without a shell token nothing is started, a log line
// says so, and the result is ERROR_NO_TOKEN. Wait mode and exit code as runProcess.
DWORD runProcessWithShellToken(const wchar_t* commandLine, const wchar_t* workingFolder, int showCommand, int waitMode,
                               DWORD* exitCode);

typedef BOOL(WINAPI* CreateProcessWithTokenFn)(HANDLE, DWORD, LPCWSTR, LPWSTR, DWORD, LPVOID, LPCWSTR,
                                               LPSTARTUPINFOW, LPPROCESS_INFORMATION);

// The shell and level queries that tests must steer (under Wine there is no shell window, and
// every process runs at the same level), and the start with a token (null: the system's own,
// looked up when needed).
struct ShellTokenApi {
    DWORD (*shellProcessId)();                          // 0 when there is no desktop shell
    HRESULT (*integrityLevel)(DWORD processId, DWORD* level);
    CreateProcessWithTokenFn createProcessWithToken;
};
ShellTokenApi& shellTokenApi();

} // namespace Quelt
