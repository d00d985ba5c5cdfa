#include "tests/setup/engine/system_operations/testbed.h"

#include <gtest/gtest.h>

namespace z7test {

namespace {

const wchar_t* const kRecordedTools[] = {L"netsh.exe", L"icacls.exe", L"net.exe", L"sc.exe"};
const wchar_t kBackupSuffix[] = L".z7orig";

// Rebuilt from the temp folder on every call, so the variable set in SetUp, the readers and the
// deletes all name the same file.
std::wstring logPath()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"z7_standin_log.txt";
}

// Puts the recording tools into the system folder for the whole run and puts Wine's own back at
// the end.
class StandinEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        SetEnvironmentVariableW(L"Z7_STANDIN_LOG", logPath().c_str());
        for (const wchar_t* tool : kRecordedTools) {
            if (!standin_testbed::placeSystemToolStandin(tool, standinPath(tool), kBackupSuffix))
                ADD_FAILURE() << "cannot place the stand-in " << std::string(tool, tool + wcslen(tool));
        }
    }
    void TearDown() override
    {
        for (const wchar_t* tool : kRecordedTools)
            standin_testbed::restoreSystemTool(tool, kBackupSuffix);
        endProcesses(L"standin_client.exe");
        DeleteFileW(logPath().c_str());
    }
};

// Registering during static initialisation makes gtest call SetUp before the first test and
// TearDown after the last; gtest takes ownership of the environment object.
[[maybe_unused]] ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new StandinEnvironment);

} // namespace

bool waitUntilClientListens(DWORD timeoutMs)
{
    const DWORD started = GetTickCount();
    for (;;) {
        if (HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, L"Z7StandinClientStop")) {
            CloseHandle(event);
            return true;
        }
        // Unsigned subtraction keeps the elapsed time correct even when GetTickCount wraps around
        // between the two reads.
        if (GetTickCount() - started >= timeoutMs)
            return false;
        Sleep(10);
    }
}

std::wstring standinFolder()
{
    // build/tests/setup/engine -> build/tests/standins
    return standin_testbed::besideProgram(L"..\\..\\standins");
}

std::wstring standinPath(const wchar_t* fileName)
{
    return standinFolder() + L"\\" + fileName;
}

void clearStandinLog()
{
    DeleteFileW(logPath().c_str());
}

std::vector<StandinRecord> standinRecords()
{
    return standin_testbed::readStandinLog(logPath(), nullptr);
}

std::vector<StandinRecord> standinRecordsOf(const wchar_t* program)
{
    return standin_testbed::readStandinLog(logPath(), program);
}

bool copyStandin(const wchar_t* standin, const std::wstring& destination)
{
    return CopyFileW(standinPath(standin).c_str(), destination.c_str(), FALSE) != FALSE;
}

} // namespace z7test
