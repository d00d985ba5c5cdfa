/*
 * Inspects the built setup.exe and Uninstall.exe on disk, one test instance per name. It reads
 * each file and walks its PE headers to check the image type, and checks that every imported DLL
 * is on a fixed list. It also checks that the embedded manifest asks for administrator rights and
 * common controls version 6. The helpers return empty results when a read or parse fails, so a
 * missing or malformed file fails an assertion.
 */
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
    // Keeps the directory by cutting after the last slash or backslash. With neither, npos + 1
    // wraps to 0 and the whole path is erased.
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + L"..\\..\\bin\\" + name;
}

std::vector<BYTE> readFile(const std::wstring& path)
{
    std::vector<BYTE> data;
    // A file that cannot be opened gives an empty vector, which the callers' assertions reject.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return data;
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    data.resize((size_t)size.QuadPart);
    DWORD read = 0;
    // An empty file skips the read; only a failing ReadFile clears the data.
    if (!data.empty() && !ReadFile(file, data.data(), (DWORD)data.size(), &read, nullptr))
        data.clear();
    CloseHandle(file);
    return data;
}

std::string manifestOf(const std::wstring& path)
{
    // Loaded as a data file and image resource, so the resources can be read without running the
    // program's code.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return std::string();
    std::string text;
    // Type 24 is RT_MANIFEST, and id 1 is the program's manifest.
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

const IMAGE_NT_HEADERS32* ntHeaders(const std::vector<BYTE>& image)
{
    // Each check bounds the next read: the DOS header must fit, then e_lfanew must point at a
    // whole 32-bit NT header inside the image.
    if (image.size() < sizeof(IMAGE_DOS_HEADER))
        return nullptr;
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0 ||
        (size_t)dos->e_lfanew + sizeof(IMAGE_NT_HEADERS32) > image.size())
        return nullptr;
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + dos->e_lfanew);
}

// File offset of a relative virtual address, or 0 when no section holds it.
size_t fileOffset(const std::vector<BYTE>& image, const IMAGE_NT_HEADERS32* nt, DWORD rva)
{
    // offset = rva - VirtualAddress + PointerToRawData. For example, rva 0x2010 in a section at
    // 0x2000 stored at file offset 0x600 gives 0x610.
    auto* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
    {
        // A VirtualSize of 0 falls back to the raw size.
        DWORD size = section->Misc.VirtualSize ? section->Misc.VirtualSize : section->SizeOfRawData;
        if (rva >= section->VirtualAddress && rva < section->VirtualAddress + size)
        {
            size_t offset = rva - section->VirtualAddress + section->PointerToRawData;
            // 0 doubles as not found, since the DOS header always sits at offset 0.
            return offset < image.size() ? offset : 0;
        }
    }
    return 0;
}

std::vector<std::string> importedDlls(const std::vector<BYTE>& image)
{
    std::vector<std::string> names;
    const IMAGE_NT_HEADERS32* nt = ntHeaders(image);
    if (!nt)
        return names;
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    size_t offset = fileOffset(image, nt, directory.VirtualAddress);
    // Walks the descriptor array until an entry with Name 0 or the end of the image.
    for (; offset != 0 && offset + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= image.size();
         offset += sizeof(IMAGE_IMPORT_DESCRIPTOR))
    {
        auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image.data() + offset);
        if (descriptor->Name == 0)
            break;
        size_t nameOffset = fileOffset(image, nt, descriptor->Name);
        std::string name;
        // Lowercased to match the list, stopping at the terminator or the end of the image; an
        // unresolved name stays empty.
        for (size_t i = nameOffset; nameOffset != 0 && i < image.size() && image[i]; ++i)
            name += (char)tolower(image[i]);
        names.push_back(name);
    }
    return names;
}

class Program : public ::testing::TestWithParam<const wchar_t*>
{
};
}

// Repeats ntHeaders' checks as separate assertions, so a bad file reports which check failed.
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

// A DLL that is imported but not one of the system's known DLLs is searched for beside the
// program first, before any code of ours runs: a copy planted in the download folder would load.
TEST_P(Program, ImportsOnlyDllsThatCannotBePlantedBesideIt)
{
    // Lowercase entries, compared exactly with the lowercased import names.
    static const char* const knownDlls[] = {
        "kernel32.dll", "user32.dll",  "gdi32.dll",    "advapi32.dll", "shell32.dll", "ole32.dll",
        "oleaut32.dll", "shlwapi.dll", "comdlg32.dll", "msvcrt.dll",   "imm32.dll",   "ws2_32.dll",
        "psapi.dll",    "setupapi.dll", "rpcrt4.dll",  "normaliz.dll", "nsi.dll",     "imagehlp.dll",
        "wldap32.dll",  "gdiplus.dll", "shcore.dll",   "combase.dll",  "msctf.dll",   "sechost.dll",
        // Bound to its side-by-side version 6 by the manifest, never searched for beside the program.
        "comctl32.dll",
    };
    std::vector<std::string> imports = importedDlls(readFile(programPath(GetParam())));
    // An empty list means the import table could not be read, and it fails the test.
    ASSERT_FALSE(imports.empty());
    for (const std::string& name : imports)
    {
        bool known = false;
        for (const char* k : knownDlls)
            known = known || name == k;
        EXPECT_TRUE(known) << name << " is imported; load it with LoadSystemLibrary instead";
    }
}

TEST_P(Program, EmbedsTheElevationAndCommonControlsManifest)
{
    std::string manifest = manifestOf(programPath(GetParam()));
    ASSERT_FALSE(manifest.empty());
    // Plain substring searches on the raw manifest text, not an XML parse.
    EXPECT_NE(manifest.find("level=\"requireAdministrator\""), std::string::npos);
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
    // The Windows 10 compatibility identifier.
    EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos);
}

// Each Program test runs once for setup.exe and once for Uninstall.exe.
INSTANTIATE_TEST_SUITE_P(Programs, Program, ::testing::Values(L"setup.exe", L"Uninstall.exe"));
