#pragma once
// Test bed of the system-operation tests: the stand-in programs of tests/standins, the log they
// record into, and scratch folders.
#include <windows.h>
#include <string>
#include <vector>

namespace z7test {

// One start of a stand-in: its full path, current folder and command line.
struct StandinRecord {
    std::wstring program;
    std::wstring folder;
    std::wstring commandLine;
};

// Folder of the built stand-ins and the full path of one of them.
std::wstring standinFolder();
std::wstring standinPath(const wchar_t* fileName);
// The system folder of this 32-bit process (where the recording tools are placed).
std::wstring systemFolder();

// The records of the stand-ins since the last clear.
void clearStandinLog();
std::vector<StandinRecord> standinRecords();
std::vector<StandinRecord> standinRecordsOf(const wchar_t* program);

// A new empty folder under the temporary folder (an old one of that name is removed first).
std::wstring freshFolder(const wchar_t* name);
void removeTree(const std::wstring& path);
bool copyStandin(const wchar_t* standin, const std::wstring& destination);

// Ends every running instance of a program file name (the stand-in client between tests).
void endProcesses(const wchar_t* exeName);

} // namespace z7test
