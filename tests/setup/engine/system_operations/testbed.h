#pragma once
// Test bed of the system-operation tests: the stand-in programs of tests/standins, the log they
// record into, and scratch folders.
#include <windows.h>
#include <string>
#include <vector>

#include "tests/common/standin_testbed.h"

namespace z7test {

using standin_testbed::StandinRecord;

// Folder of the built stand-ins and the full path of one of them.
std::wstring standinFolder();
std::wstring standinPath(const wchar_t* fileName);
using standin_testbed::systemFolder;

// The records of the stand-ins since the last clear.
void clearStandinLog();
std::vector<StandinRecord> standinRecords();
std::vector<StandinRecord> standinRecordsOf(const wchar_t* program);

using standin_testbed::freshFolder;
using standin_testbed::removeTree;
bool copyStandin(const wchar_t* standin, const std::wstring& destination);

using standin_testbed::ShellTokenStandin;
using standin_testbed::NoShellStandin;

// Ends every running instance of a program file name (the stand-in client between tests).
using standin_testbed::endProcesses;

// Waits until a started stand-in client listens for its stop request (it has made its stop
// event); false when none did within the time.
bool waitUntilClientListens(DWORD timeoutMs = 60000);

} // namespace z7test
