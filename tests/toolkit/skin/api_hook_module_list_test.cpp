// The module list: both enumerators, the kept snapshot, pinning, the address checks and the
// refusal of styles when no enumerator exists.
#include <gtest/gtest.h>

#include <set>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/api_hook_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/skin/api_hook_module_list.h"
#include "toolkit/skin/module_enumeration.h"

namespace
{
// These replace the module-list seams: NoPsapi makes the PSAPI lookup find no library, and
// NoToolHelp reports ToolHelp as unavailable.
HMODULE NoPsapi() { return nullptr; }
BOOL NoToolHelp() { return FALSE; }

// Walks from GetFirstModule until GetNextModule returns null; the set drops order and duplicates,
// so the results of two enumerators compare directly.
std::set<HMODULE> ListModules(CQTKSkinManagerModuleList& list)
{
    std::set<HMODULE> modules;
    for (HMODULE m = list.GetFirstModule(); m; m = list.GetNextModule())
        modules.insert(m);
    return modules;
}

struct SeamReset
{
    // Restores the seams on scope exit, so a failing ASSERT that returns early still leaves the
    // real enumerators for later tests.
    ~SeamReset() { ResetModuleListSystem(); }
};

// Searches the enumerator's kept snapshot one entry at a time; returns null when the module is not
// in it.
const QTK_MODULEINFO* Entry(CQTKSkinManagerModuleList& list, HMODULE module)
{
    auto& snapshot = list.GetEnumerator()->m_arrSnapshot;
    for (INT_PTR i = 0; i < snapshot.GetSize(); ++i)
        if (snapshot[i].hModule == module)
            return &snapshot[i];
    return nullptr;
}
} // namespace

TEST(ApiHookModuleListTest, BothEnumeratorsListTheSameModulesWithTheExecutable)
{
    EnsureToolkitServices();
    SeamReset reset;
    CQTKSkinManagerModuleList psapi(::GetCurrentProcessId(), FALSE);
    ASSERT_NE(nullptr, dynamic_cast<CQTKSkinManagerModuleList::CPsapiModuleEnumerator*>(psapi.GetEnumerator()));
    std::set<HMODULE> viaPsapi = ListModules(psapi);

    // With PSAPI reported missing, the next list falls back to the ToolHelp enumerator, as the
    // cast below checks.
    ModuleListSystem().psapiModule = &NoPsapi;
    CQTKSkinManagerModuleList toolHelp(::GetCurrentProcessId(), FALSE);
    ASSERT_NE(nullptr, dynamic_cast<CQTKSkinManagerModuleList::CToolHelpModuleEnumerator*>(toolHelp.GetEnumerator()));
    std::set<HMODULE> viaToolHelp = ListModules(toolHelp);

    EXPECT_GE(viaPsapi.size(), 10u);
    EXPECT_EQ(viaPsapi, viaToolHelp);
    EXPECT_EQ(1u, viaPsapi.count(::GetModuleHandleW(nullptr)));
    EXPECT_EQ(1u, viaPsapi.count(::GetModuleHandleW(L"user32.dll")));
}

TEST(ApiHookModuleListTest, KeptSnapshotIsEnumeratedOnceAndAFreshOneEachTime)
{
    EnsureToolkitServices();
    // TRUE keeps the snapshot, so the two walks below share one enumeration, counted by
    // m_nEnumerations.
    CQTKSkinManagerModuleList kept(::GetCurrentProcessId(), TRUE);
    std::set<HMODULE> first = ListModules(kept);
    std::set<HMODULE> second = ListModules(kept);
    EXPECT_EQ(first, second);
    EXPECT_EQ(1, kept.GetEnumerator()->m_nEnumerations);

    // FALSE takes a new snapshot for each walk, so the two walks count 2.
    CQTKSkinManagerModuleList fresh(::GetCurrentProcessId(), FALSE);
    EXPECT_EQ(first, ListModules(fresh));
    EXPECT_EQ(first, ListModules(fresh));
    EXPECT_EQ(2, fresh.GetEnumerator()->m_nEnumerations);
}

TEST(ApiHookModuleListTest, PinPassSkipsDataFileMappingsAndLeavesTheApplicationUnpinned)
{
    EnsureToolkitServices();
    HMODULE dataFile = ::LoadLibraryExW(ProbeCopy(L"datafile_probe.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, dataFile);
    ASSERT_NE(0u, reinterpret_cast<ULONG_PTR>(dataFile) & 3) << "a data-file mapping carries a low bit";
    {
        CQTKSkinManagerModuleList list(::GetCurrentProcessId(), TRUE);
        // The snapshot is taken first so that the fake data-file entry added below stays in it for
        // the pin pass.
        list.Refresh(FALSE);
        QTK_MODULEINFO mapping = {};
        mapping.hModule = dataFile;
        list.GetEnumerator()->m_arrSnapshot.Add(mapping);
        // After this pass the fake entry must be gone from the walk, while the executable and its
        // imports keep a pin count of zero.
        list.GetEnumerator()->PinModules(TRUE);

        std::set<HMODULE> listed = ListModules(list);
        EXPECT_EQ(0u, listed.count(dataFile));
        ASSERT_EQ(1u, listed.count(::GetModuleHandleW(nullptr)));
        EXPECT_EQ(0, Entry(list, ::GetModuleHandleW(nullptr))->nPinCount);
        // user32 is imported by the executable: listed, not pinned.
        EXPECT_EQ(0, Entry(list, ::GetModuleHandleW(L"user32.dll"))->nPinCount);
        int pinned = 0;
        for (INT_PTR i = 0; i < list.GetEnumerator()->m_arrSnapshot.GetSize(); ++i)
            pinned += list.GetEnumerator()->m_arrSnapshot[i].nPinCount;
        EXPECT_GT(pinned, 0) << "modules the application does not import are pinned";
    }
    ::FreeLibrary(dataFile);
}

TEST(ApiHookModuleListTest, AddressChecksUseStrictBoundsAndTheSystemRange)
{
    EnsureToolkitServices();
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    CQTKSkinManagerModuleList list(::GetCurrentProcessId(), FALSE);
    QTK_MODULEINFO info = {};
    // The bounds checks below are computed from this base, so it must equal the module handle.
    ASSERT_TRUE(list.GetModuleInformation(user32, &info));
    ASSERT_EQ(static_cast<void*>(user32), info.lpBaseOfDll);
    const BYTE* base = static_cast<const BYTE*>(info.lpBaseOfDll);

    QTK_MODULE_RANGE record = {L"USER32.DLL", {}, {}, 0};
    CQTKSkinManagerModuleList* scratch = nullptr;
    // Both ends are strict: with base B and size S, B and B+S fall outside while B+1 and B+S-1
    // fall inside.
    EXPECT_FALSE(IsAddressInModule(base, record, scratch));
    EXPECT_TRUE(IsAddressInModule(base + 1, record, scratch));
    EXPECT_TRUE(IsAddressInModule(base + info.SizeOfImage - 1, record, scratch));
    EXPECT_FALSE(IsAddressInModule(base + info.SizeOfImage, record, scratch));
    // scratch starts null and is passed to every check; whatever it holds afterwards is the test's
    // to delete.
    delete scratch;

    EXPECT_TRUE(IsAddressInSystemModule(SystemExport("user32.dll", "DefWindowProcW")));
    // CallGetSysColor is code of the test executable, not of a system module.
    EXPECT_FALSE(IsAddressInSystemModule(reinterpret_cast<const void*>(&CallGetSysColor)));
    // Addresses at the top of the 32-bit range, up to and including 0xFFFFFFFF, are expected to
    // count as system addresses.
    EXPECT_TRUE(IsAddressInSystemModule(reinterpret_cast<const void*>(0xFFFF0000u)));
    EXPECT_TRUE(IsAddressInSystemModule(reinterpret_cast<const void*>(0xFFFFFFFFu)));
    EXPECT_FALSE(IsAddressInShimEngine(SystemExport("user32.dll", "DefWindowProcW")));
}

TEST(ApiHookModuleListTest, WithoutAnyEnumeratorTheListIsEmptyAndStylesAreRefused)
{
    EnsureToolkitServices();
    SeamReset reset;
    // With both seams reporting nothing, the list has no enumerator to create.
    ModuleListSystem().psapiModule = &NoPsapi;
    ModuleListSystem().toolHelpAvailable = &NoToolHelp;
    CQTKSkinManagerModuleList list(::GetCurrentProcessId(), TRUE);
    list.Refresh(TRUE);
    EXPECT_EQ(nullptr, list.GetEnumerator());
    EXPECT_EQ(nullptr, list.GetFirstModule());
    QTK_MODULEINFO info = {};
    EXPECT_FALSE(list.GetModuleInformation(::GetModuleHandleW(nullptr), &info));
    EXPECT_FALSE(IsModuleEnumerationAvailable());

    // The style is not loaded at construction, so only the calls below open it.
    HookedManager manager(15, false);
    EXPECT_FALSE(manager->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini"));
    EXPECT_FALSE(CQTKSkinManagerLegacyApiHook::IsInstalled());

    // Setting the seam again just before ResetModuleListSystem shows that the reset restores the
    // real checks and does not keep the last assignment.
    ModuleListSystem().toolHelpAvailable = &NoToolHelp;
    ResetModuleListSystem();
    EXPECT_TRUE(IsModuleEnumerationAvailable());
    EXPECT_TRUE(manager->OpenSkinStyle(FixtureFolder().c_str(), L"SkinFixture.ini"));
}
