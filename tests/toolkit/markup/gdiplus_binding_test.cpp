// GDI+ is bound at run time from the module the application loaded from System32; nothing the
// toolkit builds imports gdiplus.dll (a copy planted beside an elevated program would load).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/application.h"
#include "toolkit/images/gdiplus_entry_table.h"

namespace
{
std::vector<BYTE> ReadWholeFile(const std::wstring& path)
{
    std::vector<BYTE> data;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return data;
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    data.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!data.empty())
        ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &read, nullptr);
    CloseHandle(file);
    data.resize(read);
    return data;
}

// Names of the DLLs in a 32-bit PE file's import directory (lower case); empty on a bad file.
std::vector<std::string> ImportedDlls(const std::vector<BYTE>& image)
{
    std::vector<std::string> names;
    if (image.size() < sizeof(IMAGE_DOS_HEADER))
        return names;
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
    if (dos->e_lfanew <= 0 || (size_t)dos->e_lfanew + sizeof(IMAGE_NT_HEADERS32) > image.size())
        return names;
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + dos->e_lfanew);
    auto* sections = IMAGE_FIRST_SECTION(nt);
    auto offsetOf = [&](DWORD rva) -> size_t {
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i)
        {
            const IMAGE_SECTION_HEADER& s = sections[i];
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
                return rva - s.VirtualAddress + s.PointerToRawData;
        }
        return 0;
    };
    size_t at = offsetOf(nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
    for (; at && at + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= image.size(); at += sizeof(IMAGE_IMPORT_DESCRIPTOR))
    {
        auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image.data() + at);
        if (!d->Name)
            break;
        std::string name;
        for (size_t i = offsetOf(d->Name); i && i < image.size() && image[i]; ++i)
            name += static_cast<char>(tolower(image[i]));
        names.push_back(name);
    }
    return names;
}

// The test executable itself (null), or a program of the build's bin folder, which lies one to
// three levels above the test executable's folder.
std::wstring BesideTests(const wchar_t* program)
{
    WCHAR self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    if (!program)
        return path;
    path.erase(path.find_last_of(L"\\/") + 1);
    std::wstring up;
    for (int level = 0; level < 3; ++level)
    {
        up += L"..\\";
        const std::wstring candidate = path + up + L"bin\\" + program;
        if (GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES)
            return candidate;
    }
    return path + program;
}

TEST(GdiPlusBinding, TheTableIsBoundFromTheApplicationsModule)
{
    EnsureToolkitServices();
    CQTKGdiPlusEntryTable* table = GdiPlus();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_hModule, ApplicationInstance()->GetGdiplusModule());
    EXPECT_NE(table->GdipCreateFromHDC, nullptr);
    EXPECT_NE(table->GdipCreateBitmapFromScan0, nullptr);
    // A module that is not GDI+ binds nothing and leaves the table unbound.
    CQTKGdiPlusEntryTable empty;
    EXPECT_FALSE(empty.m_bBound);
}

TEST(GdiPlusBinding, NoExecutableImportsGdiPlus)
{
    const std::wstring programs[] = {BesideTests(nullptr), BesideTests(L"setup.exe"),
                                     BesideTests(L"Uninstall.exe")};
    for (const std::wstring& path : programs)
    {
        std::vector<std::string> imports = ImportedDlls(ReadWholeFile(path));
        ASSERT_FALSE(imports.empty()) << "no imports read from the executable";
        bool kernel = false;
        for (const std::string& name : imports)
        {
            EXPECT_NE(name, "gdiplus.dll");
            kernel = kernel || name == "kernel32.dll";
        }
        EXPECT_TRUE(kernel);
    }
}
} // namespace
