#include "tests/setup/engine/system_operations/testbed.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <fstream>
#include <sstream>

namespace z7test {

namespace {

const wchar_t* const kRecordedTools[] = {L"netsh.exe", L"icacls.exe", L"net.exe", L"sc.exe"};

std::wstring logPath()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"z7_standin_log.txt";
}

std::wstring fromUtf8(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

// Puts the recording tools into the system folder for the whole run and puts Wine's own back at
// the end. A backup left by an interrupted run is kept: it is the original.
class StandinEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        SetEnvironmentVariableW(L"Z7_STANDIN_LOG", logPath().c_str());
        for (const wchar_t* tool : kRecordedTools) {
            std::wstring target = systemFolder() + L"\\" + tool;
            std::wstring backup = target + L".z7orig";
            if (GetFileAttributesW(backup.c_str()) == INVALID_FILE_ATTRIBUTES)
                MoveFileW(target.c_str(), backup.c_str());
            if (!CopyFileW(standinPath(tool).c_str(), target.c_str(), FALSE))
                ADD_FAILURE() << "cannot place the stand-in " << std::string(tool, tool + wcslen(tool));
        }
    }
    void TearDown() override
    {
        for (const wchar_t* tool : kRecordedTools) {
            std::wstring target = systemFolder() + L"\\" + tool;
            std::wstring backup = target + L".z7orig";
            if (GetFileAttributesW(backup.c_str()) == INVALID_FILE_ATTRIBUTES)
                continue;
            DeleteFileW(target.c_str());
            MoveFileW(backup.c_str(), target.c_str());
        }
        endProcesses(L"standin_client.exe");
        DeleteFileW(logPath().c_str());
    }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new StandinEnvironment);

} // namespace

std::wstring standinFolder()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    folder.resize(folder.rfind(L'\\'));
    // build/tests/setup/engine -> build/tests/standins
    std::wstring relative = folder + L"\\..\\..\\standins";
    wchar_t full[MAX_PATH];
    GetFullPathNameW(relative.c_str(), MAX_PATH, full, nullptr);
    return full;
}

std::wstring standinPath(const wchar_t* fileName)
{
    return standinFolder() + L"\\" + fileName;
}

std::wstring systemFolder()
{
    wchar_t folder[MAX_PATH];
    GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

void clearStandinLog()
{
    DeleteFileW(logPath().c_str());
}

std::vector<StandinRecord> standinRecords()
{
    std::vector<StandinRecord> records;
    HANDLE file = CreateFileW(logPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return records;
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read)
        bytes.append(buffer, read);
    CloseHandle(file);
    std::wstring text = fromUtf8(bytes);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 2;
        size_t tab1 = line.find(L'\t');
        size_t tab2 = tab1 == std::wstring::npos ? tab1 : line.find(L'\t', tab1 + 1);
        if (tab2 == std::wstring::npos)
            continue;
        records.push_back({line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)});
    }
    return records;
}

std::vector<StandinRecord> standinRecordsOf(const wchar_t* program)
{
    std::vector<StandinRecord> of;
    for (const StandinRecord& record : standinRecords()) {
        size_t slash = record.program.rfind(L'\\');
        std::wstring name = slash == std::wstring::npos ? record.program : record.program.substr(slash + 1);
        if (_wcsicmp(name.c_str(), program) == 0)
            of.push_back(record);
    }
    return of;
}

void removeTree(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L".."))
                continue;
            std::wstring child = path + L"\\" + data.cFileName;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(child);
            } else {
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

std::wstring freshFolder(const wchar_t* name)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring path = std::wstring(temp) + name;
    removeTree(path);
    SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
    return path;
}

bool copyStandin(const wchar_t* standin, const std::wstring& destination)
{
    return CopyFileW(standinPath(standin).c_str(), destination.c_str(), FALSE) != FALSE;
}

void endProcesses(const wchar_t* exeName)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, exeName) != 0)
            continue;
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (process) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
}

} // namespace z7test
