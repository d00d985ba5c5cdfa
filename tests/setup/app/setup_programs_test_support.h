#pragma once
// Running the real setup.exe from the tests: paths, process starts with extra variables,
// top-level windows of a process, registry values saved and put back.
#include <windows.h>

#include <string>
#include <vector>

namespace setup_test {

std::wstring testFolder();
// build\bin\setup.exe
std::wstring setupProgram();
std::wstring recorderProgram();
// A new empty folder under the temporary folder; removed with its contents by the holder.
class TempFolder {
public:
    explicit TempFolder(const wchar_t* tag);
    ~TempFolder();
    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
};

struct Started {
    HANDLE process = nullptr;
    DWORD id = 0;
    ~Started();
    // Exit code, or 0xFFFFFFF1 after the time-out (the process is then ended).
    DWORD wait(DWORD timeoutMs);
};

// Starts a program with arguments; variables are "NAME=value" entries added to ours.
bool start(const std::wstring& program, const std::wstring& arguments, const std::vector<std::wstring>& variables,
           Started& started);
DWORD run(const std::wstring& program, const std::wstring& arguments, const std::vector<std::wstring>& variables,
          DWORD timeoutMs);

// The visible top-level windows of a process.
std::vector<HWND> visibleWindowsOf(DWORD processId);
// Waits until the process shows a visible top-level window whose title is the given one.
HWND waitForWindow(DWORD processId, const std::wstring& title, DWORD timeoutMs);
std::wstring titleOf(HWND window);
// Closes the first alert the process shows (a window with an "OK" button and no progress bar)
// and returns the texts of its controls; empty when none came within the time.
std::wstring closeAlertOf(DWORD processId, DWORD timeoutMs);

std::string readFileUtf8(const std::wstring& path);
bool copyFile(const std::wstring& from, const std::wstring& to);

// Saves a registry value of HKLM (the 32-bit view, as setup sees it) and puts it back.
class SavedValue {
public:
    SavedValue(HKEY root, const wchar_t* key, const wchar_t* name);
    ~SavedValue();

private:
    HKEY m_root;
    std::wstring m_key, m_name;
    bool m_existed = false;
    DWORD m_type = 0;
    std::vector<BYTE> m_data;
};

bool setDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD value);
bool setString(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& value);
bool readDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD& value);
void deleteValue(HKEY root, const wchar_t* key, const wchar_t* name);

} // namespace setup_test
