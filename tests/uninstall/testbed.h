#pragma once
// Test bed of the uninstaller tests: stand-in programs, the log they record into, scratch
// folders and small registry helpers.
#include <windows.h>
#include <string>
#include <vector>

#include "tests/common/standin_testbed.h"

namespace uninstall_test {

using standin_testbed::StandinRecord;
using standin_testbed::systemFolder;

std::wstring buildFolder();                         // build/ (parent of tests/)
std::wstring standinPath(const wchar_t* fileName);  // build/tests/standins/<name>
std::wstring uninstallProgramPath();                // build/bin/Uninstall.exe

// The log that the stand-ins started by this process (and its children) record into.
void clearStandinLog();
std::vector<StandinRecord> standinRecordsOf(const wchar_t* programFileName);

using standin_testbed::freshFolder;
using standin_testbed::removeTree;
bool fileExists(const std::wstring& path);
bool writeFile(const std::wstring& path, const char* text);
using standin_testbed::endProcesses;

// Writes a shortcut file whose target is the given path.
bool createShortcut(const std::wstring& shortcutPath, const std::wstring& targetPath);

// Registry helpers (HKLM in this 32-bit program's view unless a flag says otherwise).
bool setString(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& value, REGSAM view = 0);
bool setDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD value, REGSAM view = 0);
bool keyExists(HKEY root, const wchar_t* key, REGSAM view = 0);
bool valueExists(HKEY root, const wchar_t* key, const wchar_t* name, REGSAM view = 0);
void deleteTree(HKEY root, const wchar_t* key, REGSAM view = 0);

// Runs a program with a command line and returns its exit code (or -1 when it could not run
// or did not end in time).
int runAndWait(const std::wstring& commandLine, DWORD timeoutMs, const wchar_t* folder = nullptr);

} // namespace uninstall_test
