#pragma once
// Test bed shared by the test programs that run the recording stand-ins of tests/standins: where
// the stand-ins are, the log they record into, recording tools put in place of the system's own,
// scratch folders and ending stray processes.
#include <windows.h>
#include <string>
#include <vector>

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

// Ends every running instance of a program file name.
void endProcesses(const wchar_t* exeName);

} // namespace standin_testbed
