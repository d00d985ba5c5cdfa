#include <gtest/gtest.h>

#include "platform/system_library.h"

TEST(SystemLibrary, LoadsFromSystem32AndRefusesPaths)
{
    HMODULE m = LoadSystemLibrary(L"version.dll");
    ASSERT_NE(m, nullptr);
    wchar_t path[MAX_PATH], sys[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(m, path, MAX_PATH), 0u);
    ASSERT_GT(GetSystemDirectoryW(sys, MAX_PATH), 0u);
    EXPECT_EQ(0, _wcsnicmp(path, sys, wcslen(sys))) << "loaded from elsewhere";
    EXPECT_EQ(LoadSystemLibrary(L"..\\version.dll"), nullptr);
    EXPECT_EQ(LoadSystemLibrary(L"C:version.dll"), nullptr);
    EXPECT_EQ(LoadSystemLibrary(L""), nullptr);
    EXPECT_EQ(LoadSystemLibrary(L"no-such-library-z7.dll"), nullptr);
}

// This executable links version.dll the way the programs link their other system libraries
// outside the known set: through a delay-load import library (the programs' import tables are
// checked by the Program tests). The call works and the DLL comes from System32.
TEST(SystemLibrary, DelayLoadedLibrariesWorkAndComeFromSystem32)
{
    wchar_t sys[MAX_PATH], kernel[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(sys, MAX_PATH), 0u);
    wsprintfW(kernel, L"%s\\kernel32.dll", sys);
    DWORD handle = 0;
    EXPECT_GT(GetFileVersionInfoSizeW(kernel, &handle), 0u);
    HMODULE version = GetModuleHandleW(L"version.dll");
    ASSERT_NE(version, nullptr);
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(version, path, MAX_PATH), 0u);
    EXPECT_EQ(0, _wcsnicmp(path, sys, wcslen(sys))) << "loaded from elsewhere";
}
