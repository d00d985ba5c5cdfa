/*
 * Finds the integrity level of a process and starts programs with a duplicate of the desktop
 * shell's token, so an elevated installer can launch them at the shell's level.
 * runProcessWithShellToken splits a command line and fills a launcher. startProcessWithShellToken
 * compares the two levels and either uses the launcher's normal start or calls startWithToken,
 * which duplicates the shell's token and calls CreateProcessWithTokenW. Every shell, level and
 * start query goes through the table from shellTokenApi, so tests can replace them. Failures
 * travel in the launcher's last_error, which the callers reset and then log.
 */
#include "setup/engine/user_tokens.h"

#include "setup/engine/command_lines.h"
#include "setup/engine/owned_handle.h"
#include "utility/gr1/log_sink.h"
#include "utility/gr1/module_loader.h"
#include "utility/gr1/os_version_info.h"

#include <vector>

namespace Quelt {

namespace {

// The process that owns the desktop shell's window. The id starts at 0 and is only filled when
// such a window exists, so no shell gives 0.
DWORD realShellProcessId()
{
    HWND shell = GetShellWindow();
    DWORD processId = 0;
    if (shell)
        GetWindowThreadProcessId(shell, &processId);
    return processId;
}

// The start with the shell's token; false when nothing was started (the launcher's last error
// says why, or is 0 when the system lacks the call).
bool startWithToken(gr1::create_process& launcher, DWORD shellId, const gr1::tstring_& path,
                    const gr1::tstring_& arguments, bool wait, bool closeHandles, uint32_t priorityClass,
                    DWORD* exitCode, const wchar_t* workingFolder)
{
    // A process can only be created with a primary token, so the shell's token is duplicated as
    // one. If any of the three steps fails, that step's error is kept in the launcher.
    OwnedHandle shell(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, shellId));
    OwnedHandle shellToken, token;
    if (!shell.valid() || !OpenProcessToken(shell.get(), TOKEN_DUPLICATE, shellToken.put()) ||
        !DuplicateTokenEx(shellToken.get(), TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, TokenPrimary,
                          token.put())) {
        launcher.last_error = GetLastError();
        return false;
    }
    gr1::win32::module_loader advapi(gr1::tstring_(L"advapi32.dll"), true);
    // A start call placed in the table by a test takes precedence; otherwise the system's export
    // is looked up at run time. When neither exists, false returns with last_error left as the
    // caller set it.
    CreateProcessWithTokenFn createWithToken = shellTokenApi().createProcessWithToken;
    if (!createWithToken)
        createWithToken =
            reinterpret_cast<CreateProcessWithTokenFn>(advapi.get_proc_address("CreateProcessWithTokenW", 0));
    if (!createWithToken)
        return false;

    // The program is always quoted and also named as the application: an unquoted path with
    // blanks would let the system start a program planted at one of its prefixes.
    std::wstring line;
    if (!buildCommandLine(path.str(), arguments.str(), line)) {
        launcher.last_error = ERROR_INVALID_PARAMETER;
        return false;
    }
    // Clears the previous start's record and sets the structure size the call requires. last_error
    // is reset so that a success leaves 0.
    ZeroMemory(&launcher.process_info, sizeof(launcher.process_info));
    launcher.startup_info.cb = sizeof(STARTUPINFOW);
    launcher.last_error = 0;
    BOOL created;
    {
        // Only the creation itself holds the launcher's lock, and the error is read right after
        // the call.
        gr1::critical_section_guard hold(launcher.creation_lock);
        created = createWithToken(token.get(), 0, path.c_str(), &line[0], launcher.creation_flags(priorityClass),
                                  nullptr, workingFolder, &launcher.startup_info, &launcher.process_info);
        if (!created)
            launcher.last_error = GetLastError();
    }
    if (!created)
        return false;

    SetPriorityClass(launcher.process_info.hProcess, priorityClass);
    launcher.process_id = launcher.process_info.dwProcessId;
    // The callback runs once the id is recorded and before any wait.
    if (launcher.after_start)
        launcher.after_start();
    bool ok = true;
    if (wait) {
        // With wait set, the call blocks until the program ends, with no time limit.
        WaitForSingleObject(launcher.process_info.hProcess, INFINITE);
        if (exitCode) {
            DWORD code = 0;
            if (GetExitCodeProcess(launcher.process_info.hProcess, &code)) {
                *exitCode = code;
            } else {
                // Like the launcher's own start: a result the caller asked for and cannot have is no success.
                launcher.last_error = GetLastError();
                ok = false;
                if (gr1::log_sink::instance().admits(2))
                    gr1::log_printf(2, L"gr1.create_process \"%S\": failed=get_exit_code_process&last_err=%S\n",
                                    path.c_str(), launcher.last_error_text().c_str());
            }
        }
    }
    // Without closeHandles the handles stay in the launcher's process_info for the caller.
    if (closeHandles)
        launcher.close_handles();
    return ok;
}

} // namespace

ShellTokenApi& shellTokenApi()
{
    // A function-local static, built on the first call and shared by every later one, so a test's
    // replacement stays in force until it is put back.
    static ShellTokenApi api = {&realShellProcessId, &processIntegrityLevel, nullptr};
    return api;
}

HRESULT processIntegrityLevel(DWORD processId, DWORD* level)
{
    if (!level)
        return E_INVALIDARG;
    // Systems before Vista have no levels, so they report high as well.
    DWORD result = kHighIntegrity;
    if (!gr1::os_version_info::instance().is_vista_or_later()) {
        *level = result;
        return S_OK;
    }
    OwnedHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    OwnedHandle token;
    if (!process.valid() || !OpenProcessToken(process.get(), TOKEN_QUERY, token.put())) {
        *level = result;
        return S_OK;
    }
    // The first query only learns the size. It must fail with ERROR_INSUFFICIENT_BUFFER and give a
    // nonzero size; otherwise the level is taken as high.
    DWORD size = 0;
    if (GetTokenInformation(token.get(), TokenIntegrityLevel, nullptr, 0, &size) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) {
        *level = result;
        return S_OK;
    }
    std::vector<BYTE> buffer(size);
    if (GetTokenInformation(token.get(), TokenIntegrityLevel, buffer.data(), size, &size)) {
        // The level is the last sub-authority of the label's SID. A SID with no sub-authorities
        // gives E_UNEXPECTED and leaves *level unwritten, and if the second query fails the result
        // stays high.
        PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
        UCHAR count = *GetSidSubAuthorityCount(sid);
        if (count == 0)
            return E_UNEXPECTED;
        result = *GetSidSubAuthority(sid, count - 1);
    }
    *level = result;
    return S_OK;
}

bool startProcessWithShellToken(gr1::create_process& launcher, const gr1::tstring_& path,
                                const gr1::tstring_& arguments, bool wait, bool closeHandles, uint32_t priorityClass,
                                DWORD* exitCode, const wchar_t* workingFolder)
{
    if (!gr1::os_version_info::instance().is_vista_or_later())
        return false;
    // No shell window means there is no token to borrow: the function returns false with
    // last_error untouched and nothing logged.
    const DWORD shellId = shellTokenApi().shellProcessId();
    if (shellId == 0)
        return false;
    // Reset so the log line below appears only when a step has recorded an error.
    launcher.last_error = 0;
    DWORD ownLevel = kHighIntegrity;
    // When the own level query does not return S_OK, no start is tried. shellLevel starts at 0 and
    // stays 0 if the shell's query leaves it unwritten.
    if (shellTokenApi().integrityLevel(GetCurrentProcessId(), &ownLevel) == S_OK) {
        DWORD shellLevel = 0;
        shellTokenApi().integrityLevel(shellId, &shellLevel);
        if (ownLevel == shellLevel)
            return launcher.invoke(path, arguments, wait, closeHandles, priorityClass, exitCode);
        // The shell's token is only used above medium level. For example, own 0x3000 with shell
        // 0x2000 goes through startWithToken, while own 0x2000 with shell 0x3000 starts nothing
        // and returns false.
        if (ownLevel > kMediumIntegrity &&
            startWithToken(launcher, shellId, path, arguments, wait, closeHandles, priorityClass, exitCode,
                           workingFolder))
            return true;
    }
    if (launcher.last_error != 0 && gr1::log_sink::instance().admits(2))
        gr1::log_printf(2, L"gr1.create_process \"%S\": failed&last_err=%S\n", path.c_str(),
                        launcher.last_error_text().c_str());
    return false;
}

DWORD runProcessWithShellToken(const wchar_t* commandLine, const wchar_t* workingFolder, int showCommand, int waitMode,
                               DWORD* exitCode)
{
    // program receives the program part of the line. A null line, or one that commandLineProgram
    // rejects, gives ERROR_INVALID_PARAMETER.
    std::wstring program;
    if (!commandLine || !commandLineProgram(commandLine, program))
        return ERROR_INVALID_PARAMETER;
    // The arguments are what follows the program (quoted or not) in the command line.
    const wchar_t* rest = commandLine;
    while (*rest == L' ' || *rest == L'\t')
        ++rest;
    // Skips the program's characters, plus its two quotes when it is quoted. For a line of two
    // blanks, "C:\a b\x.exe" and -q: the blanks are passed, then 12 characters and 2 quotes, then
    // the blank, leaving -q.
    rest += program.size() + (*rest == L'"' ? 2 : 0);
    while (*rest == L' ' || *rest == L'\t')
        ++rest;
    gr1::create_process launcher;
    launcher.startup_info.dwFlags |= STARTF_USESHOWWINDOW;
    launcher.startup_info.wShowWindow = static_cast<WORD>(showCommand);
    // A waitMode of 0 means wait. Handles are always closed here, since only the exit code is
    // handed back.
    if (startProcessWithShellToken(launcher, gr1::tstring_(program), gr1::tstring_(rest), waitMode == 0, true,
                                   NORMAL_PRIORITY_CLASS, exitCode, workingFolder))
        return ERROR_SUCCESS;
    if (gr1::log_sink::instance().admits(2))
        gr1::log_printf(2, L"setup.run_as_shell \"%S\": skipped&reason=no-shell-token\n", program.c_str());
    // Every failed shell-token start becomes ERROR_NO_TOKEN, including an older system or a
    // missing shell.
    return ERROR_NO_TOKEN;
}

} // namespace Quelt
