#pragma once
// Process operations of the installation engine: running command lines (here, in another logon
// session, in every active session), finding and ending processes by name, the running program's
// folder and folder creation. Results are Win32 error codes (0 = success); nothing throws.
#include <windows.h>
#include <string>
#include <vector>

#include "Z7Foundation/Z7String.h"

namespace Quelt {

// Wait modes of the run operations; any value other than the first two means "do not wait".
enum : int { kWaitForExit = 0, kWaitForInputIdle = 1, kNoWait = 2 };

// Command lines longer than this are refused (ERROR_INSUFFICIENT_BUFFER), never cut: a cut
// command line runs a different command.
const size_t kRunProcessMaxChars = 1023;

// Runs a command line in this process's session. The program (the quoted first argument, or the
// text up to the first blank) is also given to the system as the application name, so an
// unquoted path with blanks fails instead of running a program planted at one of its prefixes.
DWORD runProcess(const wchar_t* commandLine, const wchar_t* workingFolder, int showCommand, int waitMode,
                 DWORD timeoutMs, DWORD* exitCode);

// Runs a command line in another logon session as that session's user.
DWORD runProcessAsUser(const wchar_t* commandLine, DWORD sessionId, bool useLogonToken, const wchar_t* workingFolder,
                       int showCommand, int waitMode, DWORD* exitCode);

// Runs the command once in every active logon session; the first failure ends the walk.
DWORD runProcessAsSessionUsers(const wchar_t* commandLine, const wchar_t* workingFolder, int showCommand, int waitMode,
                               bool useLogonToken);

// 1 when a process of that executable name (any case) runs, else 0; its id goes to processId.
int findProcessByName(const wchar_t* exeName, DWORD* processId);
int findProcessInSession(DWORD sessionId, const wchar_t* exeName, DWORD* processId);

// Ends the first process of the name: 0 (ended, or none ran), WAIT_TIMEOUT (258) when it did
// not end within waitMs, or the system error.
DWORD terminateProcessByName(const wchar_t* exeName, DWORD waitMs);

// What the process waits sleep with between polls; tests shorten it.
struct ProcessWaitSeam {
    void (*sleep)(DWORD ms) = &systemSleep;
    static void systemSleep(DWORD ms) { Sleep(ms); }
};
ProcessWaitSeam& processWaitSeam();

// Polls every pollMs while a process of the name runs; after maxSleeps sleeps it is terminated,
// waiting up to terminateWaitMs for it to end. True when the process had to be terminated.
bool waitForProcessToEnd(const wchar_t* exeName, DWORD pollMs, int maxSleeps, DWORD terminateWaitMs);

// Folder of the running program without the final backslash. A buffer too small for the full
// path gives ERROR_INSUFFICIENT_BUFFER rather than a path cut short.
DWORD moduleFolder(wchar_t* buffer, DWORD sizeInChars);

// Creates the folder with every missing parent (the shell's directory creation).
DWORD createFolderPath(const wchar_t* path);

// A temporary folder that exists while the object lives: a new folder in the user's temporary
// folder, named after the given name with an unpredictable ending, that only SYSTEM and
// Administrators may use. Programs that run elevated unpack into it, so nobody else may place or
// swap anything there, nor guess the name in advance. The process's current folder is left alone
// (it is process-wide, and the worker thread that uses this folder is not the only thread); the
// children that need it are given it explicitly. Without a temporary folder, or when the folder
// cannot be made, the path stays empty and valid() is false: there is no fall-back place.
class TempWorkFolder {
public:
    explicit TempWorkFolder(const wchar_t* name);
    ~TempWorkFolder();
    TempWorkFolder(const TempWorkFolder&) = delete;
    TempWorkFolder& operator=(const TempWorkFolder&) = delete;

    bool valid() const { return !path_.isEmpty(); }
    const Z7String& path() const { return path_; }

private:
    Z7String path_;
};

// The logon-session functions that tests must steer (Wine reports no sessions).
struct SessionEntry {
    DWORD sessionId;
    int state; // WTS_CONNECTSTATE_CLASS
};
struct SessionApi {
    DWORD (*currentSessionId)();
    DWORD (*enumerateSessions)(std::vector<SessionEntry>& sessions); // 0 or the system error
    BOOL(WINAPI* queryUserToken)(ULONG sessionId, PHANDLE token);
};
SessionApi& sessionApi();

} // namespace Quelt
