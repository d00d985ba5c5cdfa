/*
 * Checks that LoadSystemLibrary loads a bare DLL name from the system directory and returns null
 * for relative, drive-relative, empty and unknown names.
 */
#include <gtest/gtest.h>

#include "platform/system_library.h"

TEST(SystemLibrary, LoadsFromSystem32AndRefusesPaths)
{
    HMODULE m = LoadSystemLibrary(L"version.dll");
    ASSERT_NE(m, nullptr);
    wchar_t path[MAX_PATH], sys[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(m, path, MAX_PATH), 0u);
    ASSERT_GT(GetSystemDirectoryW(sys, MAX_PATH), 0u);
    // The prefix comparison ignores case, because the module path and the directory may differ in
    // letter case.
    EXPECT_EQ(0, _wcsnicmp(path, sys, wcslen(sys))) << "loaded from elsewhere";
    EXPECT_EQ(LoadSystemLibrary(L"..\\version.dll"), nullptr);
    EXPECT_EQ(LoadSystemLibrary(L"C:version.dll"), nullptr);
    EXPECT_EQ(LoadSystemLibrary(L""), nullptr);
    EXPECT_EQ(LoadSystemLibrary(L"no-such-library-z7.dll"), nullptr);
}
