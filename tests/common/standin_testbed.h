#pragma once
// Test bed shared by the test programs that run the recording stand-ins of tests/standins: where
// the stand-ins are, the log they record into, recording tools put in place of the system's own,
// scratch folders and ending stray processes.
#include <windows.h>
#include <string>
#include <vector>

#include "setup/engine/user_tokens.h"

namespace standin_testbed {

// One start of a stand-in: its full path, current folder and command line.
struct StandinRecord {
    std::wstring program;
    std::wstring folder;
    std::wstring commandLine;
};

// Full path of a path given relative to the folder of the running test program.
std::wstring besideProgram(const wchar_t* relative);
// The system folder of this 32-bit process (where the recording tools are placed).
std::wstring systemFolder();

// The records in a stand-in log, only those of one program file name unless it is null.
std::vector<StandinRecord> readStandinLog(const std::wstring& logPath, const wchar_t* programFileName);

// Puts a recording stand-in in place of a tool of the system folder. The tool itself is kept
// under the backup suffix; a backup left by an interrupted run is kept as it is: it is the
// original.
bool placeSystemToolStandin(const wchar_t* tool, const std::wstring& standin, const wchar_t* backupSuffix);
// Puts the system's own tool back from its backup, if there is one.
void restoreSystemTool(const wchar_t* tool, const wchar_t* backupSuffix);

// A new empty folder under the temporary folder (an old one of that name is removed first).
std::wstring freshFolder(const wchar_t* name);
void removeTree(const std::wstring& path);

// A junction stand-in: a host (Unix) symbolic link, which Windows code sees as a reparse point
// (Wine creates no reparse points through Win32). Removed again by the host as well.
bool hostSymlink(const std::wstring& target, const std::wstring& link);
bool hostRemoveLink(const std::wstring& link);
// A folder of a name Win32 cannot spell (dots and spaces alone, a trailing dot or space: Win32
// strips them), made inside a folder by the host; and removed again with everything in it.
bool hostMakeFolderIn(const std::wstring& folder, const char* name);
bool hostRemoveTreeIn(const std::wstring& folder, const char* name);
// Gives a path to another host user, whose files Wine reports with a foreign owner.
bool hostChownToNobody(const std::wstring& path);

// Stands in for the desktop shell while it lives (Wine has none): the de-elevated start finds one
// of Wine's own processes as the shell, sees this process at high and the shell at medium level,
// and starts through a recorder that notes the token and the command line and then creates the
// process. What the started stand-ins record shows that the token path was taken.
class ShellTokenStandin {
public:
    struct Start {
        std::wstring application;
        std::wstring commandLine;
        std::wstring folder;
        bool primaryToken = false; // the token given is a primary token of the shell's process
    };
    ShellTokenStandin();
    ~ShellTokenStandin();
    ShellTokenStandin(const ShellTokenStandin&) = delete;
    ShellTokenStandin& operator=(const ShellTokenStandin&) = delete;
    bool found() const { return shellId_ != 0; }
    static std::vector<Start>& starts();

private:
    DWORD shellId_ = 0;
    Quelt::ShellTokenApi saved_;
};
// No shell at all: the de-elevated start finds none.
class NoShellStandin {
public:
    NoShellStandin();
    ~NoShellStandin();

private:
    Quelt::ShellTokenApi saved_;
};

// Ends every running instance of a program file name.
void endProcesses(const wchar_t* exeName);

} // namespace standin_testbed
