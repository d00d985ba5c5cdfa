#include "platform/system_library.h"

#include <string>

HMODULE LoadSystemLibrary(LPCWSTR name)
{
    if (!name || !*name || wcschr(name, L'\\') || wcschr(name, L'/') || wcschr(name, L':'))
        return nullptr;   // a bare file name only: a path would escape System32
    HMODULE module = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module)
        return module;
    // Systems without the search flags: build the full System32 path ourselves.
    wchar_t dir[MAX_PATH];
    UINT len = ::GetSystemDirectoryW(dir, MAX_PATH);
    if (len == 0 || len >= MAX_PATH)
        return nullptr;
    std::wstring path(dir, len);
    path += L'\\';
    path += name;
    return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

bool RestrictDllSearchToSystem32()
{
    typedef BOOL(WINAPI * SetDefaultDllDirectoriesFn)(DWORD);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    auto fn = kernel ? reinterpret_cast<SetDefaultDllDirectoriesFn>(
                           reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDefaultDllDirectories")))
                     : nullptr;
    // Also drop the current folder from the search order of older loaders.
    ::SetDllDirectoryW(L"");
    return fn && fn(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}
