/*
 * Helpers that let the tests run the built setup program and its companion recorder from the
 * test's own folder, watch its top-level windows, and set, read and restore registry values. start
 * copies the test's own environment, applies the given overrides, sorts the entries by name and
 * hands the child's process handle to a Started, whose wait collects the exit code or ends the
 * process. The window helpers enumerate every top-level window and keep the visible ones of one
 * process; waitForWindow and closeAlertOf poll that list until a match or the time-out. Every
 * registry helper works on the 32-bit view, and SavedValue records a value when it is built and
 * writes it back, or deletes it, through deleteValue when destroyed.
 */
#include "setup_programs_test_support.h"

#include <shellapi.h>

#include <algorithm>

namespace setup_test {

std::wstring testFolder()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    // Everything before the last backslash or slash of the running executable's path, so the
    // sibling programs below are found next to the test binary wherever it runs from.
    return path.substr(0, path.find_last_of(L"\\/"));
}

// Three folders up from the test folder, then bin; the ".." parts are kept in the returned path
// rather than resolved.
std::wstring setupProgram() { return testFolder() + L"\\..\\..\\..\\bin\\setup.exe"; }
std::wstring recorderProgram() { return testFolder() + L"\\setup_env_recorder.exe"; }

TempFolder::TempFolder(const wchar_t* tag)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id and the tick count are added so that two runs, or two folders with the same
    // tag, are unlikely to share a name; whether CreateDirectoryW succeeded is not checked.
    m_path = std::wstring(temp) + L"z7setup_" + tag + L"_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
             std::to_wstring(GetTickCount());
    CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder()
{
    // SHFileOperationW takes a list of names ended by two nulls: the string's own terminator after
    // this appended null makes the second one.
    std::wstring from = m_path + L'\0';
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // No confirmation, no error dialog and no progress window, so a destructor running at the end
    // of a test never waits for a user.
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationW(&op);
}

Started::~Started()
{
    // A Started whose start failed keeps its null handle, and there is nothing to close.
    if (process)
        CloseHandle(process);
}

DWORD Started::wait(DWORD timeoutMs)
{
    // 0xFFFFFFF1 is the result when the wait times out and 0xFFFFFFF0 when no process was started;
    // run passes both on unchanged.
    DWORD code = 0xFFFFFFF1;
    if (!process)
        return 0xFFFFFFF0;
    // On a time-out the process is terminated with the time-out code, so a hanging setup does not
    // outlive its test; the returned code then stays 0xFFFFFFF1.
    if (WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process, &code);
    else
        TerminateProcess(process, 0xFFFFFFF1);
    return code;
}

bool start(const std::wstring& program, const std::wstring& arguments, const std::vector<std::wstring>& variables,
           Started& started)
{
    // The block is kept sorted by name, as the system expects of an environment block.
    std::vector<std::wstring> entries;
    // The environment block is a run of null-terminated "NAME=value" strings ended by an empty
    // one, which is where this loop stops.
    wchar_t* own = GetEnvironmentStringsW();
    for (const wchar_t* p = own; *p; p += wcslen(p) + 1)
        entries.emplace_back(p);
    FreeEnvironmentStringsW(own);
    // The '=' is searched from the second character, so entries such as "=C:=C:\\x" keep their
    // leading '=' as part of the name.
    auto nameOf = [](const std::wstring& entry) { return entry.substr(0, entry.find(L'=', 1)); };
    for (const std::wstring& v : variables) {
        // An override first removes every inherited entry of the same name, compared without case
        // as Windows compares variable names, then is appended; "Z7_STANDIN_SLEEP=1000" thus
        // replaces any inherited Z7_STANDIN_SLEEP.
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const std::wstring& e) { return _wcsicmp(nameOf(e).c_str(), nameOf(v).c_str()) == 0; }),
                      entries.end());
        entries.push_back(v);
    }
    // stable_sort keeps entries with equal names in the order they had.
    std::stable_sort(entries.begin(), entries.end(), [&nameOf](const std::wstring& a, const std::wstring& b) {
        return _wcsicmp(nameOf(a).c_str(), nameOf(b).c_str()) < 0;
    });
    std::wstring environment;
    for (const std::wstring& entry : entries)
        environment.append(entry).push_back(L'\0');
    // A second null after the last entry's own null ends the block.
    environment.push_back(L'\0');
    // The program path is quoted so a space in it cannot split the first argument; the arguments
    // follow as given, so an empty string leaves a trailing space.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // CREATE_UNICODE_ENVIRONMENT is needed because the block is built from wide characters; no
    // handles are inherited.
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        &environment[0], nullptr, &si, &pi))
        return false;
    // Only the process handle is kept, for waiting and for the exit code; the thread handle is
    // closed at once.
    CloseHandle(pi.hThread);
    started.process = pi.hProcess;
    started.id = pi.dwProcessId;
    return true;
}

DWORD run(const std::wstring& program, const std::wstring& arguments, const std::vector<std::wstring>& variables,
          DWORD timeoutMs)
{
    Started started;
    if (!start(program, arguments, variables, started))
        return 0xFFFFFFF0;
    // The handle is closed by Started's destructor when run returns.
    return started.wait(timeoutMs);
}

namespace {
struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

// Called by EnumWindows for every top-level window; returning TRUE keeps the enumeration going, so
// all matching windows are collected, not only the first.
BOOL CALLBACK collectWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window))
        search->found.push_back(window);
    return TRUE;
}
} // namespace

std::vector<HWND> visibleWindowsOf(DWORD processId)
{
    WindowSearch search{processId, {}};
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring titleOf(HWND window)
{
    wchar_t text[512] = {};
    // Titles longer than 511 characters come back cut to that length.
    GetWindowTextW(window, text, 512);
    return text;
}

HWND waitForWindow(DWORD processId, const std::wstring& title, DWORD timeoutMs)
{
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < timeoutMs) {
        for (HWND window : visibleWindowsOf(processId))
            if (titleOf(window) == title)
                return window;
        Sleep(50);
    }
    return nullptr;
}

std::string readFileUtf8(const std::wstring& path)
{
    std::string text;
    // Read and write sharing lets the file be read while another process still has it open for
    // writing.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    // A missing or unopenable file gives the same empty string as an empty file.
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char buffer[4096];
    DWORD read = 0;
    // Reads 4096-byte blocks until ReadFile fails or reports zero bytes at the end of the file.
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        text.append(buffer, read);
    CloseHandle(file);
    return text;
}

// FALSE means an existing file at the target is overwritten.
bool copyFile(const std::wstring& from, const std::wstring& to) { return CopyFileW(from.c_str(), to.c_str(), FALSE); }

SavedValue::SavedValue(HKEY root, const wchar_t* key, const wchar_t* name) : m_root(root), m_key(key), m_name(name)
{
    HKEY handle = nullptr;
    // KEY_WOW64_32KEY opens the 32-bit view; if the key cannot be opened m_existed stays false,
    // and the destructor deletes the value instead.
    if (RegOpenKeyExW(root, key, 0, KEY_READ | KEY_WOW64_32KEY, &handle) != ERROR_SUCCESS)
        return;
    DWORD size = 0;
    // The first query gives only the type and the size; the second fills the buffer of that size,
    // and m_existed is set only when it succeeds.
    if (RegQueryValueExW(handle, name, nullptr, &m_type, nullptr, &size) == ERROR_SUCCESS) {
        m_data.resize(size);
        m_existed = RegQueryValueExW(handle, name, nullptr, &m_type, m_data.data(), &size) == ERROR_SUCCESS;
    }
    RegCloseKey(handle);
}

SavedValue::~SavedValue()
{
    if (m_existed) {
        HKEY handle = nullptr;
        // RegCreateKeyExW also creates the key again if a test removed it meanwhile.
        if (RegCreateKeyExW(m_root, m_key.c_str(), 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &handle,
                            nullptr) == ERROR_SUCCESS) {
            RegSetValueExW(handle, m_name.c_str(), 0, m_type, m_data.data(), static_cast<DWORD>(m_data.size()));
            RegCloseKey(handle);
        }
    } else {
        // A value absent when saved is deleted, undoing whatever the test wrote there.
        deleteValue(m_root, m_key.c_str(), m_name.c_str());
    }
}

bool setDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // Four bytes for the DWORD; 0 is ERROR_SUCCESS.
    const bool ok = RegSetValueExW(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) == 0;
    RegCloseKey(handle);
    return ok;
}

bool setString(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The size counts the terminating null: L"C:\\Q" has 4 characters, so 5 * 2 = 10 bytes are
    // written.
    const bool ok = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == 0;
    RegCloseKey(handle);
    return ok;
}

bool readDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD& value)
{
    DWORD size = sizeof(value);
    DWORD type = 0;
    // RRF_RT_ANY lets a value of any type through, so the type is checked afterwards: a REG_SZ "3"
    // gives false; RRF_SUBKEY_WOW6432KEY reads the same 32-bit view the writers use.
    return RegGetValueW(root, key, name, RRF_RT_ANY | RRF_SUBKEY_WOW6432KEY, &type, &value, &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
}

void deleteValue(HKEY root, const wchar_t* key, const wchar_t* name)
{
    HKEY handle = nullptr;
    // Only KEY_SET_VALUE is asked for; when the key is missing there is nothing to delete and
    // nothing is reported.
    if (RegOpenKeyExW(root, key, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, &handle) == ERROR_SUCCESS) {
        RegDeleteValueW(handle, name);
        RegCloseKey(handle);
    }
}

// Closes the first alert shown by the process and returns its texts.
std::wstring closeAlertOf(DWORD processId, DWORD timeoutMs)
{
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < timeoutMs) {
        for (HWND window : visibleWindowsOf(processId)) {
            // The alert is the window with a visible "OK" button and no progress bar.
            if (FindWindowExW(window, nullptr, L"msctls_progress32", nullptr))
                continue;
            std::wstring texts;
            // Only direct children are walked, and each one's text is followed by a newline, so
            // the texts come back one per line.
            for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                texts += titleOf(child) + L"\n";
            // Any child whose text contains "OK" anywhere qualifies, not only a button captioned
            // exactly "OK".
            if (texts.find(L"OK") == std::wstring::npos)
                continue;
            // Posted rather than sent, so the test never blocks on the alert's own message loop;
            // the texts are returned before the window is gone.
            PostMessageW(window, WM_CLOSE, 0, 0);
            return texts;
        }
        Sleep(100);
    }
    return std::wstring();
}

} // namespace setup_test
