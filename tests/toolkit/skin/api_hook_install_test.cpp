// Installing and removing the import-table hook, checked by reading import address tables: the
// option masks, restoration, idempotence, the excluded modules, the loader path with the probe
// library, and the platform answers steered through the seams.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/api_hook_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/skin/api_hook_module_list.h"
#include "toolkit/skin/api_hook_replacements.h"
#include "toolkit/skin/skin_metrics.h"

namespace
{
// Restores the system seams in its destructor, so a test that overrides them leaves them reset
// even when an assertion returns early.
struct SystemReset
{
    ~SystemReset() { ResetApiHookSystem(); }
};

// Serves as a version check that always answers FALSE.
BOOL No() { return FALSE; }

// A row with a condition function is out when it answers FALSE; otherwise a zero mask always
// applies and any other mask needs a shared bit. For example mask 0x10 with options 15 shares no
// bit and is not applied, while options 0x10 applies it.
bool RowApplies(const QTK_HOOKED_FUNCTION_ROW& row, DWORD options)
{
    if (row.pfnCondition && !row.pfnCondition())
        return false;
    return row.dwOptionMask == 0 || (row.dwOptionMask & options) != 0;
}

// For each row the module imports, whether its entry holds the replacement; reports mismatches.
void ExpectPatched(HMODULE module, DWORD options, const char* what)
{
    // Rows the module does not import are skipped; more than five imported rows must be seen, so a
    // module cannot pass by checking nothing.
    const QTK_HOOKED_FUNCTION_ROW* rows = HookedFunctionTable();
    int checked = 0;
    for (int i = 0; i < QTK_API_HOOK_SLOTS; ++i)
    {
        void* entry = ImportEntry(module, rows[i].pszModule, rows[i].pszFunction);
        if (!entry)
            continue;
        ++checked;
        if (RowApplies(rows[i], options))
            EXPECT_EQ(rows[i].pfnReplacement, entry) << what << " " << rows[i].pszFunction << " slot " << rows[i].nSlot;
        else
            EXPECT_NE(rows[i].pfnReplacement, entry) << what << " " << rows[i].pszFunction << " slot " << rows[i].nSlot;
    }
    EXPECT_GT(checked, 5) << what;
}

// Loads comctl32 when it is not already mapped, so its import table can be read.
HMODULE Comctl32()
{
    HMODULE module = ::GetModuleHandleW(L"comctl32.dll");
    if (!module)
        module = ::LoadLibraryW(L"comctl32.dll");
    return module;
}

typedef DWORD(WINAPI* ProbeGetSysColorFn)(int);
} // namespace

TEST(ApiHookInstallTest, OptionMasksDecideWhichEntriesPointAtTheReplacements)
{
    HMODULE exe = ::GetModuleHandleW(nullptr);
    HMODULE comctl = Comctl32();
    ASSERT_NE(nullptr, comctl);
    // Snapshots of both import tables and the real exports, taken before any hook, are the
    // reference for the restoration checks.
    const auto exeBefore = ImportTable(exe);
    const auto comctlBefore = ImportTable(comctl);
    void* realDeleteObject = SystemExport("gdi32.dll", "DeleteObject");
    void* realSysColor = SystemExport("user32.dll", "GetSysColor");
    {
        HookedManager manager(15);
        ASSERT_TRUE(manager->IsLoaded());
        ASSERT_TRUE(CQTKSkinManagerLegacyApiHook::IsInstalled());
        ExpectPatched(exe, 15, "executable");
        ExpectPatched(comctl, 15, "comctl32");
        // user32 is never patched: its own calls reach the real functions.
        EXPECT_EQ(realDeleteObject, ImportEntry(::GetModuleHandleW(L"user32.dll"), "gdi32.dll", "DeleteObject"));

        // Installing again changes nothing.
        const auto installed = ImportTable(exe);
        {
            // The repeated InstallHooks call is made while holding the hook's write lock.
            WriteLockScope lock(manager.hook());
            manager.hook()->InstallHooks();
        }
        EXPECT_EQ(installed, ImportTable(exe));
        // An entry that already holds the replacement counts as done.
        CQTKSkinManagerLegacyApiFunction* sysColor = manager.hook()->GetApiFunction(93);
        ASSERT_NE(nullptr, sysColor);
        EXPECT_TRUE(ReplaceImportEntry("USER32.DLL", sysColor->m_pfnReal, sysColor->m_pfnReplacement, exe, nullptr));

        // Unloading the style removes the hook and puts both tables back exactly as snapshotted.
        manager->OpenSkinStyle(nullptr, nullptr);
        EXPECT_FALSE(CQTKSkinManagerLegacyApiHook::IsInstalled());
        EXPECT_EQ(exeBefore, ImportTable(exe));
        EXPECT_EQ(comctlBefore, ImportTable(comctl));

        // With options 0x10 only rows whose mask shares that bit, or has no mask, are patched;
        // GetSysColor's entry keeps the real address under these options.
        manager->SetSkinOptions(0x10);
        ASSERT_TRUE(manager->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini"));
        ExpectPatched(exe, 0x10, "executable, options 0x10");
        ExpectPatched(comctl, 0x10, "comctl32, options 0x10");
        EXPECT_EQ(realSysColor, ImportEntry(exe, "user32.dll", "GetSysColor"));
    }
    // Destroying the manager leaves the tables as they were before the test.
    EXPECT_EQ(exeBefore, ImportTable(exe));
    EXPECT_EQ(comctlBefore, ImportTable(comctl));
}

TEST(ApiHookInstallTest, ExclusionsByPrefixAndByNameAndTheApplicationAlwaysPatched)
{
    // Copies of the probe library under four names: "SetupAPI*" must exclude the one starting with
    // setupapi, ignoring case, but not the one where the text comes later.
    const std::wstring prefixed = ProbeCopy(L"setupapiProbe.dll");
    const std::wstring later = ProbeCopy(L"probeSetupApi.dll");
    const std::wstring exact = ProbeCopy(L"exact_probe.dll");
    const std::wstring other = ProbeCopy(L"other_probe.dll");
    HMODULE prefixedModule = ::LoadLibraryW(prefixed.c_str());
    HMODULE laterModule = ::LoadLibraryW(later.c_str());
    ASSERT_NE(nullptr, prefixedModule);
    ASSERT_NE(nullptr, laterModule);
    void* realSysColor = SystemExport("user32.dll", "GetSysColor");
    {
        HookedManager manager(15, false);
        manager->SkipModuleForHooks(L"SetupAPI*");
        manager->SkipModuleForHooks(L"exact_probe.dll");
        // The executable stays patched even with this pattern listed.
        manager->SkipModuleForHooks(L"test_toolkit*");
        ASSERT_TRUE(manager->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini"));

        EXPECT_EQ(realSysColor, ImportEntry(prefixedModule, "user32.dll", "GetSysColor"));
        EXPECT_EQ(reinterpret_cast<void*>(&HookedGetSysColor), ImportEntry(laterModule, "user32.dll", "GetSysColor"));
        EXPECT_EQ(reinterpret_cast<void*>(&HookedGetSysColor),
                  ImportEntry(::GetModuleHandleW(nullptr), "user32.dll", "GetSysColor"));

        // The exact name was not loaded at the install; it is recognised once loaded.
        HMODULE exactModule = CallLoadLibraryW(exact.c_str());
        HMODULE otherModule = CallLoadLibraryW(other.c_str());
        ASSERT_NE(nullptr, exactModule);
        ASSERT_NE(nullptr, otherModule);
        EXPECT_EQ(realSysColor, ImportEntry(exactModule, "user32.dll", "GetSysColor"));
        EXPECT_EQ(reinterpret_cast<void*>(&HookedGetSysColor), ImportEntry(otherModule, "user32.dll", "GetSysColor"));
        CallFreeLibrary(exactModule);
        CallFreeLibrary(otherModule);
    }
    // After the manager is gone the library loaded before the install is restored.
    EXPECT_EQ(realSysColor, ImportEntry(laterModule, "user32.dll", "GetSysColor"));
    ::FreeLibrary(prefixedModule);
    ::FreeLibrary(laterModule);
}

TEST(ApiHookInstallTest, LibrariesLoadedLaterArePatchedAndRestoredBeforeTheirLastFree)
{
    const std::wstring path = ProbeCopy(L"loader_probe.dll");
    void* realSysColor = SystemExport("user32.dll", "GetSysColor");
    HookedManager manager(15);
    ASSERT_TRUE(manager->IsLoaded());
    CQTKSkinManagerMetrics* metrics = manager->GetSkinMetrics();
    ASSERT_NE(nullptr, metrics);
    // Read from the metrics so the probe's answer can be compared with it.
    const COLORREF styleWindow = metrics->GetColor(COLOR_WINDOW);
    ASSERT_EQ(RGB(250, 251, 252), styleWindow);

    // Loading through CallLoadLibraryW patches the new library at once and counts one reference
    // for it.
    HMODULE probe = CallLoadLibraryW(path.c_str());
    ASSERT_NE(nullptr, probe);
    EXPECT_EQ(reinterpret_cast<void*>(&HookedGetSysColor), ImportEntry(probe, "user32.dll", "GetSysColor"));
    EXPECT_EQ(reinterpret_cast<void*>(&HookedGetSystemMetrics), ImportEntry(probe, "user32.dll", "GetSystemMetrics"));
    // The export is tried under its stdcall-decorated name first, then undecorated.
    auto probeGetSysColor = reinterpret_cast<ProbeGetSysColorFn>(::GetProcAddress(probe, "ProbeGetSysColor@4"));
    if (!probeGetSysColor)
        probeGetSysColor = reinterpret_cast<ProbeGetSysColorFn>(::GetProcAddress(probe, "ProbeGetSysColor"));
    ASSERT_NE(nullptr, probeGetSysColor);
    // The probe's own call must answer the style colour.
    EXPECT_EQ(styleWindow, probeGetSysColor(COLOR_WINDOW));
    EXPECT_EQ(1, manager.hook()->GetModuleRefCount(probe));

    // Loaded twice and freed once: still patched.
    ASSERT_EQ(probe, CallLoadLibraryW(path.c_str()));
    EXPECT_EQ(2, manager.hook()->GetModuleRefCount(probe));
    EXPECT_TRUE(CallFreeLibrary(probe));
    EXPECT_EQ(reinterpret_cast<void*>(&HookedGetSysColor), ImportEntry(probe, "user32.dll", "GetSysColor"));

    // A reference the hook does not see keeps the library mapped, so that the restoration made
    // before the last counted free can be read.
    auto realLoad = reinterpret_cast<HMODULE(WINAPI*)(LPCWSTR)>(manager.hook()->GetRealFunction(8));
    ASSERT_NE(nullptr, realLoad);
    ASSERT_EQ(probe, realLoad(path.c_str()));
    // The free that brings the count to 0 must have restored the entries, which the uncounted
    // reference lets the test read.
    EXPECT_TRUE(CallFreeLibrary(probe));
    EXPECT_EQ(0, manager.hook()->GetModuleRefCount(probe));
    EXPECT_EQ(realSysColor, ImportEntry(probe, "user32.dll", "GetSysColor"));
    // The real function in slot 32 drops the reference the hook never counted.
    reinterpret_cast<BOOL(WINAPI*)(HMODULE)>(manager.hook()->GetRealFunction(32))(probe);
}

TEST(ApiHookInstallTest, OsSeamsSkipApiSetRowsAndWindows9xExcludesShellAndControls)
{
    SystemReset reset;
    {
        HookedManager manager(15);
        // The test system answers the Windows 10 rows.
        for (int column = 1; column < 8; ++column)
            EXPECT_NE(nullptr, manager.hook()->GetApiFunction(8 + column)) << column;
    }
    // With all three version checks answering FALSE, slot 9 stays but slots 10 to 15, 89 and 90
    // get none.
    ApiHookSystem().isWin8OrLater = &No;
    ApiHookSystem().isWin81OrLater = &No;
    ApiHookSystem().isWin10OrLater = &No;
    {
        HookedManager manager(15);
        EXPECT_NE(nullptr, manager.hook()->GetApiFunction(8 + 1));
        for (int column = 2; column < 8; ++column)
            EXPECT_EQ(nullptr, manager.hook()->GetApiFunction(8 + column)) << column;
        EXPECT_EQ(nullptr, manager.hook()->GetApiFunction(89));
        EXPECT_EQ(nullptr, manager.hook()->GetApiFunction(90));
    }
    // The seams go back to the system's answers before the m_bWin9x part.
    ResetApiHookSystem();
    HMODULE comctl = Comctl32();
    const auto comctlBefore = ImportTable(comctl);
    {
        HookedManager manager(15, false);
        // With m_bWin9x set before the style is opened, comctl32's table stays untouched while the
        // executable is still patched.
        manager->m_bWin9x = TRUE;
        ASSERT_TRUE(manager->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini"));
        EXPECT_EQ(comctlBefore, ImportTable(comctl));
        EXPECT_EQ(reinterpret_cast<void*>(&HookedGetSysColor),
                  ImportEntry(::GetModuleHandleW(nullptr), "user32.dll", "GetSysColor"));
    }
}

TEST(ApiHookInstallTest, ThreadCreationRowsFollowTheManagersFlag)
{
    {
        HookedManager manager(15);
        // By default slot 88 exists and the executable's CreateThread entry is that row's
        // replacement.
        EXPECT_NE(nullptr, manager.hook()->GetApiFunction(88));
        EXPECT_EQ(reinterpret_cast<void*>(HookedFunctionRow(88)->pfnReplacement),
                  ImportEntry(::GetModuleHandleW(nullptr), "kernel32.dll", "CreateThread"));
    }
    {
        HookedManager manager(15, false);
        // Switching the flag off before the style opens drops slot 88 and leaves CreateThread
        // real.
        manager->m_bHookThreadCreation = FALSE;
        ASSERT_TRUE(manager->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini"));
        EXPECT_EQ(nullptr, manager.hook()->GetApiFunction(88));
        EXPECT_EQ(SystemExport("kernel32.dll", "CreateThread"),
                  ImportEntry(::GetModuleHandleW(nullptr), "kernel32.dll", "CreateThread"));
    }
}

// --- import entries of a synthetic image ---------------------------------------------------------

namespace
{
// A minimal image in memory: headers, one import descriptor for "USER32.dll" and a two-entry
// import address table (one entry and the terminator).
class SyntheticImage
{
public:
    // VirtualAlloc returns zeroed pages, so the second descriptor and second table entry are zero
    // and end their lists; the descriptor sets only Name and FirstThunk, so the entry can be
    // matched only by the address it holds.
    explicit SyntheticImage(void* entry)
    {
        m_base = static_cast<BYTE*>(::VirtualAlloc(nullptr, 0x2000, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(m_base);
        dos->e_magic = IMAGE_DOS_SIGNATURE;
        dos->e_lfanew = 0x40;
        auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(m_base + 0x40);
        nt->Signature = IMAGE_NT_SIGNATURE;
        nt->FileHeader.Machine = IMAGE_FILE_MACHINE_I386;
        nt->FileHeader.SizeOfOptionalHeader = sizeof(IMAGE_OPTIONAL_HEADER32);
        nt->OptionalHeader.Magic = IMAGE_NT_OPTIONAL_HDR32_MAGIC;
        nt->OptionalHeader.NumberOfRvaAndSizes = IMAGE_NUMBEROF_DIRECTORY_ENTRIES;
        nt->OptionalHeader.SizeOfImage = 0x2000;
        nt->OptionalHeader.SizeOfHeaders = 0x400;
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress = 0x1000;
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].Size = 2 * sizeof(IMAGE_IMPORT_DESCRIPTOR);
        auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(m_base + 0x1000);
        descriptor->Name = 0x1100;
        descriptor->FirstThunk = 0x1200;
        std::strcpy(reinterpret_cast<char*>(m_base + 0x1100), "USER32.dll");
        *reinterpret_cast<void**>(m_base + 0x1200) = entry;
    }
    ~SyntheticImage() { ::VirtualFree(m_base, 0, MEM_RELEASE); }
    HMODULE module() const { return reinterpret_cast<HMODULE>(m_base); }
    void* entry() const { return *reinterpret_cast<void**>(m_base + 0x1200); }
    // Spare bytes inside the same allocation, past the table, where a test can place code for the
    // entry to point at.
    BYTE* scratch() const { return m_base + 0x1800; }

private:
    BYTE* m_base;
};

// The highest application address LoweredHighest reports once the seam is pointed at it.
ULONG_PTR g_lowered = 0;
ULONG_PTR LoweredHighest() { return g_lowered; }
} // namespace

TEST(ApiHookInstallTest, ShimmedEntryIsReplacedAndPutBackToTheRealAddress)
{
    void* real = SystemExport("user32.dll", "GetSysColor");
    void* replacement = reinterpret_cast<void*>(&HookedGetSysColor);
    int shim = 0;   // any address other than the real one stands for the shim engine's
    SyntheticImage image(&shim);
    // The entry holds neither the real address nor the replacement, so without an expected
    // alternate nothing matches and the entry is left alone.
    EXPECT_FALSE(ReplaceImportEntry("USER32.DLL", real, replacement, image.module(), nullptr));
    EXPECT_EQ(&shim, image.entry());
    // Naming the shim address as the alternate lets it be replaced; putting it back writes the
    // real address, not the shim.
    EXPECT_TRUE(ReplaceImportEntry("USER32.DLL", real, replacement, image.module(), &shim));
    EXPECT_EQ(replacement, image.entry());
    EXPECT_TRUE(ReplaceImportEntry("USER32.DLL", replacement, real, image.module(), &shim));
    EXPECT_EQ(real, image.entry());
    // A module name the image does not import, or a null real address, matches nothing.
    EXPECT_FALSE(ReplaceImportEntry("GDI32.DLL", real, replacement, image.module(), nullptr));
    EXPECT_FALSE(ReplaceImportEntry("USER32.DLL", nullptr, replacement, image.module(), nullptr));
}

TEST(ApiHookInstallTest, PushStubOperandIsPatchedAboveTheHighestApplicationAddress)
{
    SystemReset reset;
    void* real = SystemExport("user32.dll", "GetSysColor");
    void* replacement = reinterpret_cast<void*>(&HookedGetSysColor);
    SyntheticImage image(nullptr);
    BYTE* stub = image.scratch();
    // The stub is an x86 push of the real address followed by ret, and the import entry points at
    // it.
    stub[0] = 0x68;
    std::memcpy(stub + 1, &real, sizeof(real));
    stub[5] = 0xC3;
    *reinterpret_cast<void**>(reinterpret_cast<BYTE*>(image.module()) + 0x1200) = stub;

    // With the system's highest address the stub is an ordinary address and nothing matches.
    EXPECT_FALSE(ReplaceImportEntry("USER32.DLL", real, replacement, image.module(), nullptr));
    // Lowering the highest application address to one below the stub puts the stub above it, so
    // its operand is read and matched.
    g_lowered = reinterpret_cast<ULONG_PTR>(stub) - 1;
    ApiHookSystem().highestApplicationAddress = &LoweredHighest;
    // ResetApiHookHighestAddress makes the lowered value take effect.
    ResetApiHookHighestAddress();
    EXPECT_TRUE(ReplaceImportEntry("USER32.DLL", real, replacement, image.module(), nullptr));
    // The entry still points at the stub; only the pushed operand is replaced, and the reverse
    // call puts the real address back into it.
    EXPECT_EQ(static_cast<void*>(stub), image.entry());
    void* operand = nullptr;
    std::memcpy(&operand, stub + 1, sizeof(operand));
    EXPECT_EQ(replacement, operand);
    EXPECT_TRUE(ReplaceImportEntry("USER32.DLL", replacement, real, image.module(), nullptr));
    std::memcpy(&operand, stub + 1, sizeof(operand));
    EXPECT_EQ(real, operand);
    ResetApiHookSystem();
}

TEST(ApiHookInstallTest, ExportAddressesFollowForwarders)
{
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    // The lookup must agree with the system's export for a plain name, and give null for an
    // unknown name or a null module.
    EXPECT_EQ(SystemExport("user32.dll", "GetSysColor"), GetExportAddress(user32, "GetSysColor"));
    EXPECT_EQ(nullptr, GetExportAddress(user32, "NoSuchExport"));
    EXPECT_EQ(nullptr, GetExportAddress(nullptr, "GetSysColor"));
    // kernel32 forwards its heap functions to ntdll.
    void* forwarded = GetExportAddress(::GetModuleHandleW(L"kernel32.dll"), "HeapAlloc");
    EXPECT_EQ(SystemExport("ntdll.dll", "RtlAllocateHeap"), forwarded);
}
