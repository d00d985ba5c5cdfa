/*
 * Finds the test program's own path through GetModuleFileNameW, and lists or deletes files in its
 * folder whose names match a prefix and a suffix. DumpLibraryPin keeps the system dump library
 * loaded for as long as the pin exists.
 */
#include "test_support.h"

#include "platform/system_library.h"

#include <windows.h>

namespace z7test {

std::wstring programFileName() {
    wchar_t path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    std::wstring full(path, n);
    // With no separator, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is
    // returned.
    return full.substr(full.find_last_of(L"\\/") + 1);
}

std::wstring programFolder() {
    wchar_t path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    std::wstring full(path, n);
    return full.substr(0, full.find_last_of(L"\\/"));
}

std::vector<std::wstring> filesBesideProgram(const std::wstring& prefix, const std::wstring& suffix) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((programFolder() + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::wstring name = data.cFileName;
        // The length check keeps the suffix offset from going below zero and stops prefix and
        // suffix from overlapping in a short name.
        if (name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

void deleteFilesBesideProgram(const std::wstring& prefix, const std::wstring& suffix) {
    for (const std::wstring& name : filesBesideProgram(prefix, suffix))
        DeleteFileW((programFolder() + L"\\" + name).c_str());
}

DumpLibraryPin::DumpLibraryPin() : m_module(LoadSystemLibrary(L"dbghelp.dll")) {}

DumpLibraryPin::~DumpLibraryPin() {
    // FreeLibrary runs only if the load succeeded.
    if (m_module)
        FreeLibrary(static_cast<HMODULE>(m_module));
}

} // namespace z7test
