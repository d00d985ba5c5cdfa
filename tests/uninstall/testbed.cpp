/*
 * Implements the uninstaller tests' helpers: paths inside the build folder, the log that recording
 * test programs write to, scratch files and shortcuts, small registry reads and writes, and a
 * run-and-wait for child processes. A static object sets Z7_STANDIN_LOG when the test program
 * loads, so the log path is in the environment before any test starts a program. clearStandinLog
 * and standinRecordsOf use that same path. Each registry helper opens and closes its own key per
 * call and reports only success or failure.
 */
#include "tests/uninstall/testbed.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace uninstall_test {

namespace {

std::wstring logPath()
{
    // The log lives in the user's temporary folder under a fixed name, so this process and its
    // children all use one file.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"z7_uninstall_standin_log.txt";
}

// Every stand-in started by the tests records into the test's own log.
struct LogVariable {
    // Set in this process's environment, which child processes started without an explicit
    // environment block inherit.
    LogVariable() { SetEnvironmentVariableW(L"Z7_STANDIN_LOG", logPath().c_str()); }
} const kLogVariable;

} // namespace

std::wstring buildFolder()
{
    return standin_testbed::besideProgram(L"..\\..");  // build/tests/uninstall -> build
}

std::wstring standinPath(const wchar_t* fileName)
{
    return buildFolder() + L"\\tests\\standins\\" + fileName;
}

std::wstring uninstallProgramPath()
{
    return buildFolder() + L"\\bin\\Uninstall.exe";
}

void clearStandinLog()
{
    // The file is deleted rather than emptied; if there is no log, the failed delete changes
    // nothing.
    DeleteFileW(logPath().c_str());
}

std::vector<StandinRecord> standinRecordsOf(const wchar_t* programFileName)
{
    return standin_testbed::readStandinLog(logPath(), programFileName);
}

bool fileExists(const std::wstring& path)
{
    // True for folders as well as files, since any readable attributes count.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool writeFile(const std::wstring& path, const char* text)
{
    // Parent folders are made first, so a path several levels deep can be written in one call.
    std::wstring folder = path.substr(0, path.rfind(L'\\'));
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    // CREATE_ALWAYS replaces an existing file, so it holds exactly the given text, without its
    // terminating zero.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
    CloseHandle(file);
    return ok != FALSE;
}

bool createShortcut(const std::wstring& shortcutPath, const std::wstring& targetPath)
{
    // COM is released at the end only when this call initialised it. If the thread is already in
    // another apartment mode this fails, and the thread is left as it was.
    bool started = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    bool ok = false;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->SetPath(targetPath.c_str())) &&
            SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            // Parent folders are made before saving, so the shortcut may go into a new folder.
            std::wstring folder = shortcutPath.substr(0, shortcutPath.rfind(L'\\'));
            SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
            ok = SUCCEEDED(file->Save(shortcutPath.c_str(), TRUE));
            file->Release();
        }
        link->Release();
    }
    if (started)
        CoUninitialize();
    return ok;
}

bool setString(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& value, REGSAM view)
{
    HKEY k = nullptr;
    if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_WRITE | view, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return false;
    LONG r = RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
    return r == ERROR_SUCCESS;
}

bool setDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD value, REGSAM view)
{
    HKEY k = nullptr;
    if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_WRITE | view, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return false;
    LONG r = RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(k);
    return r == ERROR_SUCCESS;
}

bool keyExists(HKEY root, const wchar_t* key, REGSAM view)
{
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ | view, &k) != ERROR_SUCCESS)
        return false;
    RegCloseKey(k);
    return true;
}

bool valueExists(HKEY root, const wchar_t* key, const wchar_t* name, REGSAM view)
{
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ | view, &k) != ERROR_SUCCESS)
        return false;
    LONG r = RegQueryValueExW(k, name, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(k);
    return r == ERROR_SUCCESS;
}

void deleteTree(HKEY root, const wchar_t* key, REGSAM view)
{
    // Removes the key in the default view first. With a view flag, the same key in that view is
    // also emptied and then deleted.
    RegDeleteTreeW(root, key);
    if (view) {
        HKEY k = nullptr;
        if (RegOpenKeyExW(root, key, 0, KEY_ALL_ACCESS | view, &k) == ERROR_SUCCESS) {
            RegDeleteTreeW(k, nullptr);
            RegCloseKey(k);
        }
        RegDeleteKeyExW(root, key, view, 0);
    }
}

int runAndWait(const std::wstring& commandLine, DWORD timeoutMs, const wchar_t* folder)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into its command line buffer, so it gets a private copy.
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    DWORD code = static_cast<DWORD>(-1);
    // On timeout the child is ended with code 99, but code stays -1, so the caller sees -1 both
    // for a failed start and for a timeout.
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

} // namespace uninstall_test
