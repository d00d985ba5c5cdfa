#include "platform/classlib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The programs are built into bin/ of the build tree; this test runs from tests/platform/.
std::wstring programPath(const wchar_t* name)
{
    WCHAR self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + L"..\\..\\bin\\" + name;
}

std::vector<BYTE> readFile(const std::wstring& path)
{
    std::vector<BYTE> data;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return data;
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    data.resize((size_t)size.QuadPart);
    DWORD read = 0;
    if (!data.empty() && !ReadFile(file, data.data(), (DWORD)data.size(), &read, nullptr))
        data.clear();
    CloseHandle(file);
    return data;
}

DWORD runAndWait(const std::wstring& path, DWORD timeoutMs)
{
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 0xFFFFFFF0;
    DWORD code = 0xFFFFFFF1;
    if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else
        TerminateProcess(pi.hProcess, 0xFFFFFFF2);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

std::string manifestOf(const std::wstring& path)
{
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return std::string();
    std::string text;
    if (HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)))
    {
        HGLOBAL data = LoadResource(module, resource);
        const char* p = data ? static_cast<const char*>(LockResource(data)) : nullptr;
        if (p)
            text.assign(p, SizeofResource(module, resource));
    }
    FreeLibrary(module);
    return text;
}

class Program : public ::testing::TestWithParam<const wchar_t*>
{
};
}

TEST_P(Program, IsA32BitGuiExecutableForIntel386)
{
    std::vector<BYTE> image = readFile(programPath(GetParam()));
    ASSERT_GT(image.size(), sizeof(IMAGE_DOS_HEADER));
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    ASSERT_GT(dos->e_lfanew, 0);
    ASSERT_LE((size_t)dos->e_lfanew + sizeof(IMAGE_NT_HEADERS32), image.size());
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + dos->e_lfanew);
    EXPECT_EQ(nt->Signature, (DWORD)IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST_P(Program, EmbedsTheElevationAndCommonControlsManifest)
{
    std::string manifest = manifestOf(programPath(GetParam()));
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("level=\"requireAdministrator\""), std::string::npos);
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
    // The Windows 10 compatibility identifier.
    EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos);
}

TEST_P(Program, RunsAndExitsWithZero)
{
    EXPECT_EQ(runAndWait(programPath(GetParam()), 60000), 0u);
}

INSTANTIATE_TEST_SUITE_P(Programs, Program, ::testing::Values(L"setup.exe", L"Uninstall.exe"));
