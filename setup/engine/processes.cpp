/*
 * Starts programs, and finds or ends running ones by executable name. runProcess starts a command
 * in this session. runProcessAsUser starts it in another session with that session user's token,
 * or hands it to runProcessWithShellToken when the target is this session on Vista or later, and
 * runProcessAsSessionUsers repeats that for each active session. Session queries go through the
 * table that sessionApi() returns, and the pauses of waitForProcessToEnd go through
 * processWaitSeam(); each is a single static returned by reference. Also finds the program's own
 * folder, creates folders without following links, and makes a randomly named temporary work
 * folder that its destructor deletes.
 */
#include "setup/engine/processes.h"

#include "setup/engine/command_lines.h"
#include "setup/engine/folder_permissions.h"
#include "setup/engine/owned_handle.h"
#include "setup/engine/user_tokens.h"
#include "utility/gr1/os_version_info.h"
#include "utility/gr1/paths.h"

#include <ntsecapi.h>
#include <tlhelp32.h>
#include <userenv.h>
#include <wtsapi32.h>

namespace Quelt {

namespace {

DWORD realCurrentSessionId()
{
    // -1 is returned when this process's session cannot be read.
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
        return static_cast<DWORD>(-1);
    return session;
}

// The caller's list is replaced only on success and kept on failure; the API's array is freed, and
// the result is 0 or the system error.
DWORD realEnumerateSessions(std::vector<SessionEntry>& sessions)
{
    WTS_SESSION_INFOW* info = nullptr;
    DWORD count = 0;
    if (!WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &info, &count))
        return GetLastError();
    sessions.clear();
    for (DWORD i = 0; i < count; ++i)
        sessions.push_back({info[i].SessionId, static_cast<int>(info[i].State)});
    WTSFreeMemory(info);
    return 0;
}

// Gives callers that treat 0 as success a nonzero code even when the failing call set no last
// error.
DWORD lastErrorOr(DWORD fallback)
{
    DWORD error = GetLastError();
    return error ? error : fallback;
}

// Copies the command into a writable buffer and finds its program; refuses what does not fit.
DWORD prepareCommand(const wchar_t* commandLine, std::vector<wchar_t>& buffer, std::wstring& program)
{
    if (!commandLine)
        return ERROR_INVALID_PARAMETER;
    // CreateProcess may write into the command line, so it gets a terminated copy. The program is
    // found separately and passed on its own, so the system does not have to guess it from a line
    // with spaces.
    size_t length = wcslen(commandLine);
    if (length > kRunProcessMaxChars)
        return ERROR_INSUFFICIENT_BUFFER;
    if (!commandLineProgram(commandLine, program))
        return ERROR_INVALID_PARAMETER;
    buffer.assign(commandLine, commandLine + length);
    buffer.push_back(L'\0');
    return 0;
}

void waitAsAsked(const PROCESS_INFORMATION& pi, int waitMode, DWORD timeoutMs, DWORD* exitCode)
{
    // Wait results are ignored, so after a timeout the exit code read is STILL_ACTIVE. Any other
    // mode returns at once.
    if (waitMode == kWaitForExit) {
        WaitForSingleObject(pi.hProcess, timeoutMs);
        if (exitCode)
            GetExitCodeProcess(pi.hProcess, exitCode);
    } else if (waitMode == kWaitForInputIdle) {
        WaitForInputIdle(pi.hProcess, timeoutMs);
    }
}

// Returns 1 for the first process whose executable name matches without regard to case, and 0
// otherwise. With the session filter, a process whose session cannot be read is skipped, and
// OwnedHandle closes the snapshot.
int findProcess(bool anySession, DWORD sessionId, const wchar_t* exeName, DWORD* processId)
{
    if (!exeName)
        return 0;
    OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid())
        return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (_wcsicmp(entry.szExeFile, exeName) != 0)
            continue;
        if (!anySession) {
            DWORD session = 0;
            if (!ProcessIdToSessionId(entry.th32ProcessID, &session) || session != sessionId)
                continue;
        }
        if (processId)
            *processId = entry.th32ProcessID;
        return 1;
    }
    return 0;
}

// Token of the user logged on in the session. Deliberately neither winlogon's token nor the
// debug privilege: the command runs with exactly the rights of that session's user.
DWORD sessionUserToken(DWORD sessionId, bool useLogonToken, OwnedHandle& token)
{
    if (useLogonToken) {
        if (!sessionApi().queryUserToken(sessionId, token.put()))
            return lastErrorOr(ERROR_NO_TOKEN);
        return 0;
    }
    // Without the logon token, the shell's process supplies the token; eshell.exe is tried when no
    // explorer.exe runs in that session.
    DWORD sourceId = 0;
    if (!findProcessInSession(sessionId, L"explorer.exe", &sourceId) &&
        !findProcessInSession(sessionId, L"eshell.exe", &sourceId))
        return ERROR_FILE_NOT_FOUND;
    OwnedHandle source(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, sourceId));
    if (!source.valid())
        return lastErrorOr(ERROR_ACCESS_DENIED);
    OwnedHandle sourceToken;
    if (!OpenProcessToken(source.get(), TOKEN_ASSIGN_PRIMARY | TOKEN_DUPLICATE | TOKEN_QUERY | READ_CONTROL,
                          sourceToken.put()))
        return lastErrorOr(ERROR_ACCESS_DENIED);
    // Duplicated as a primary token because CreateProcessAsUserW needs one.
    if (!DuplicateTokenEx(sourceToken.get(), MAXIMUM_ALLOWED, nullptr, SecurityIdentification, TokenPrimary,
                          token.put()))
        return lastErrorOr(ERROR_ACCESS_DENIED);
    return 0;
}

} // namespace

SessionApi& sessionApi()
{
    static SessionApi api = {&realCurrentSessionId, &realEnumerateSessions, &WTSQueryUserToken};
    return api;
}

DWORD runProcess(const wchar_t* commandLine, const wchar_t* workingFolder, int showCommand, int waitMode,
                 DWORD timeoutMs, DWORD* exitCode)
{
    // Handles are not inherited, and both returned handles are closed. Once the process has
    // started, 0 is returned whatever the wait did.
    std::vector<wchar_t> buffer;
    std::wstring program;
    if (DWORD error = prepareCommand(commandLine, buffer, program))
        return error;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                        workingFolder, &si, &pi))
        return lastErrorOr(ERROR_FILE_NOT_FOUND);
    waitAsAsked(pi, waitMode, timeoutMs, exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

DWORD runProcessAsUser(const wchar_t* commandLine, DWORD sessionId, bool useLogonToken, const wchar_t* workingFolder,
                       int showCommand, int waitMode, DWORD* exitCode)
{
    // In this process's own session the command would run elevated: the commands run here are the
    // client's, which every user may replace, so they get the shell's token instead.
    if (gr1::os_version_info::instance().is_vista_or_later() && sessionApi().currentSessionId() == sessionId)
        return runProcessWithShellToken(commandLine, workingFolder, showCommand, waitMode, exitCode);

    std::vector<wchar_t> buffer;
    std::wstring program;
    if (DWORD error = prepareCommand(commandLine, buffer, program))
        return error;
    OwnedHandle token;
    if (DWORD error = sessionUserToken(sessionId, useLogonToken, token))
        return error;

    // lpDesktop takes a writable string, hence the local array; it puts the window on the
    // interactive desktop.
    wchar_t desktop[] = L"winsta0\\default";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.lpDesktop = desktop;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(showCommand);
    void* environment = nullptr;
    DWORD flags = NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE;
    // Without a block, the child gets this process's environment instead of the user's.
    if (CreateEnvironmentBlock(&environment, token.get(), TRUE))
        flags |= CREATE_UNICODE_ENVIRONMENT;
    else
        environment = nullptr;
    PROCESS_INFORMATION pi = {};
    BOOL started = CreateProcessAsUserW(token.get(), program.c_str(), buffer.data(), nullptr, nullptr, FALSE, flags,
                                        environment, workingFolder, &si, &pi);
    // The error is read before DestroyEnvironmentBlock, which may change the last error.
    DWORD error = started ? 0 : lastErrorOr(ERROR_ACCESS_DENIED);
    if (environment)
        DestroyEnvironmentBlock(environment);
    if (!started)
        return error;
    // Waits without a time limit when asked to wait.
    waitAsAsked(pi, waitMode, INFINITE, exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

// Sessions that are not active are skipped. The first failure ends the loop, so later sessions do
// not get the command.
DWORD runProcessAsSessionUsers(const wchar_t* commandLine, const wchar_t* workingFolder, int showCommand, int waitMode,
                               bool useLogonToken)
{
    std::vector<SessionEntry> sessions;
    if (DWORD error = sessionApi().enumerateSessions(sessions))
        return error;
    for (const SessionEntry& session : sessions) {
        if (session.state != WTSActive)
            continue;
        if (DWORD error = runProcessAsUser(commandLine, session.sessionId, useLogonToken, workingFolder, showCommand,
                                           waitMode, nullptr))
            return error;
    }
    return 0;
}

int findProcessByName(const wchar_t* exeName, DWORD* processId)
{
    return findProcess(true, 0, exeName, processId);
}

int findProcessInSession(DWORD sessionId, const wchar_t* exeName, DWORD* processId)
{
    return findProcess(false, sessionId, exeName, processId);
}

// Ends only the first process found with that name, and no match returns 0. A wait that runs out
// returns WAIT_TIMEOUT as the error.
DWORD terminateProcessByName(const wchar_t* exeName, DWORD waitMs)
{
    DWORD processId = 0;
    if (!findProcessByName(exeName, &processId))
        return 0;
    OwnedHandle process(OpenProcess(MAXIMUM_ALLOWED, FALSE, processId));
    if (!process.valid())
        return lastErrorOr(ERROR_ACCESS_DENIED);
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code))
        return lastErrorOr(ERROR_ACCESS_DENIED);
    // Not the code read above: a running process reads STILL_ACTIVE (259), and a process ended
    // with that code looks as if it were still running to anyone who reads its exit code.
    if (!TerminateProcess(process.get(), 1))
        return lastErrorOr(ERROR_ACCESS_DENIED);
    DWORD wait = WaitForSingleObject(process.get(), waitMs);
    if (wait == WAIT_TIMEOUT)
        return WAIT_TIMEOUT;
    if (wait != WAIT_OBJECT_0)
        return lastErrorOr(ERROR_INVALID_HANDLE);
    return 0;
}

ProcessWaitSeam& processWaitSeam()
{
    static ProcessWaitSeam seam;
    return seam;
}

// True only when the process was still there after maxSleeps pauses and was terminated, whatever
// the termination returned. E.g. with pollMs 500 and maxSleeps 4, up to 2 s of pauses pass before
// the fifth check terminates it.
bool waitForProcessToEnd(const wchar_t* exeName, DWORD pollMs, int maxSleeps, DWORD terminateWaitMs)
{
    int sleeps = 0;
    while (findProcessByName(exeName, nullptr)) {
        if (sleeps >= maxSleeps) {
            terminateProcessByName(exeName, terminateWaitMs);
            return true;
        }
        processWaitSeam().sleep(pollMs);
        ++sleeps;
    }
    return false;
}

DWORD moduleFolder(wchar_t* buffer, DWORD sizeInChars)
{
    if (!buffer || sizeInChars == 0)
        return ERROR_INVALID_PARAMETER;
    // When n >= size the path was cut, and the buffer is emptied. Otherwise the text from the last
    // backslash on is removed, so "C:\a\setup.exe" becomes "C:\a".
    DWORD n = GetModuleFileNameW(nullptr, buffer, sizeInChars);
    if (n == 0)
        return lastErrorOr(ERROR_INVALID_FUNCTION);
    if (n >= sizeInChars) {
        buffer[0] = L'\0';
        return ERROR_INSUFFICIENT_BUFFER;
    }
    if (wchar_t* slash = wcsrchr(buffer, L'\\'))
        *slash = L'\0';
    return 0;
}

DWORD createFolderPath(const wchar_t* path)
{
    // Elevated: every level is checked on the link-safe road instead of the shell's creation.
    if (!path || !*path)
        return ERROR_BAD_PATHNAME;
    return gr1::create_folders_without_links(path) ? ERROR_SUCCESS : ERROR_CANT_ACCESS_FILE;
}

TempWorkFolder::TempWorkFolder(const wchar_t* name)
{
    // Without a name the path would be the temporary folder itself, which must never be wiped.
    if (!name || !*name)
        return;
    wchar_t temp[MAX_PATH + 1];
    // 0 is a failure, and a length above MAX_PATH means the buffer was too small.
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH)
        return;
    std::wstring base(temp, n);
    if (base.back() != L'\\')
        base.push_back(L'\\');
    base.append(name);
    // Up to eight random names are tried. ".%08x%08x" is 17 units plus the terminator, within
    // suffix, and when every attempt fails path_ stays empty.
    for (int attempt = 0; attempt < 8; ++attempt) {
        unsigned int random[2] = {};
        if (!RtlGenRandom(random, sizeof(random)))
            return;
        wchar_t suffix[24];
        _snwprintf(suffix, 24, L".%08x%08x", random[0], random[1]);
        suffix[23] = 0;
        const std::wstring candidate = base + suffix;
        const DWORD error = createProtectedFolder(candidate);
        if (error == ERROR_SUCCESS) {
            path_ = Z7String(candidate);
            return;
        }
        // Only a name that is taken is worth another draw.
        if (error != ERROR_ALREADY_EXISTS)
            return;
    }
}

TempWorkFolder::~TempWorkFolder()
{
    // An empty path_ means no folder was made, so nothing is deleted.
    if (!path_.isEmpty())
        gr1::delete_tree_without_links(path_.str());
}

} // namespace Quelt
