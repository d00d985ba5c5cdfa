/*
 * Helpers for tests that touch the file system: finding helper programs that sit next to the test
 * executable, a scratch folder whose lifetime follows a scope, and small wrappers that write a
 * text file or test whether a path exists.
 */
#pragma once
#include <windows.h>
#include <string>

#include "utility/gr1/paths.h"

namespace utility_test {

// A program built beside the test executable.
inline std::wstring helper_path(const wchar_t* name)
{
    return Quelt::gr1::module_folder(nullptr).str() + name;
}

// A fresh folder under the system temp folder, removed with its contents afterwards.
class temp_folder {
public:
    explicit temp_folder(const wchar_t* name)
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        // The process id in the folder name keeps test processes running at the same time from
        // sharing a folder. A leftover folder from an earlier run with the same name is deleted
        // before the folder is created.
        path_ = std::wstring(base) + name + L"_" + std::to_wstring(GetCurrentProcessId());
        Quelt::deleteDirectoryTree(Quelt::Z7String(path_));
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~temp_folder() { Quelt::deleteDirectoryTree(Quelt::Z7String(path_)); }
    const std::wstring& path() const { return path_; }
    std::wstring operator/(const wchar_t* child) const { return path_ + L"\\" + child; }

private:
    std::wstring path_;
};

inline bool write_file(const std::wstring& path, const char* text)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    const BOOL ok = WriteFile(h, text, DWORD(strlen(text)), &n, nullptr);
    CloseHandle(h);
    return ok != FALSE;
}

inline bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace utility_test
