/*
 * Tests how Windows versions are told apart and named, and how modules are loaded and their
 * entries looked up. `record` builds made-up version records for `build_product_name` and
 * `replace_record`, so the names of many Windows releases are checked without running on them. The
 * live checks expect a Windows 10 workstation prefix, with this 32-bit test running under WOW64 on
 * a 64-bit system. The `module_loader` tests check whether a loader owns its module and therefore
 * frees it. They also check how `get_proc_address` refuses entries when the library's
 * `DllGetVersion` reports less than a minimum packed as `(major << 16) | minor`. The replacement
 * test ends with `reload`, so anything that reads the singleton afterwards sees the live record
 * again.
 */
#include <gtest/gtest.h>

#include "utility/gr1/module_loader.h"
#include "utility/gr1/os_version_info.h"

namespace gr1 = Quelt::gr1;
using gr1::os_version_info;
using gr1::win32::module_loader;

namespace {

// Fills only the fields the naming and comparison code reads: suite mask 0, an empty service-pack
// text and the NT platform by default; `sp` is copied into the fixed 128-character `szCSDVersion`
// and must be shorter than that.
OSVERSIONINFOEXW record(DWORD major, DWORD minor, DWORD build, BYTE type, WORD suite = 0, const wchar_t* sp = L"",
                        DWORD platform = VER_PLATFORM_WIN32_NT)
{
    // Zero-initialised, so the service-pack numbers and the reserved field are 0 in every record.
    OSVERSIONINFOEXW v{};
    v.dwOSVersionInfoSize = sizeof(v);
    v.dwMajorVersion = major;
    v.dwMinorVersion = minor;
    v.dwBuildNumber = build;
    v.dwPlatformId = platform;
    v.wProductType = type;
    v.wSuiteMask = suite;
    wcscpy(v.szCSDVersion, sp);
    return v;
}

// Short aliases keep each row of the name table on one or two lines.
constexpr BYTE ws = VER_NT_WORKSTATION;
constexpr BYTE srv = VER_NT_SERVER;
constexpr WORD x86 = PROCESSOR_ARCHITECTURE_INTEL;
constexpr WORD x64 = PROCESSOR_ARCHITECTURE_AMD64;
constexpr WORD ia64 = PROCESSOR_ARCHITECTURE_IA64;

} // namespace

TEST(OsVersion, TheTestPrefixIsWindows10)
{
    auto& os = os_version_info::instance();
    // `instance` hands back the same object on every call.
    EXPECT_EQ(&os, &os_version_info::instance());
    EXPECT_EQ(os.version().dwOSVersionInfoSize, sizeof(OSVERSIONINFOEXW));
    EXPECT_EQ(os.version().dwMajorVersion, 10u);
    EXPECT_EQ(os.version().dwMinorVersion, 0u);
    EXPECT_EQ(os.version().wProductType, VER_NT_WORKSTATION);
    EXPECT_TRUE(os.is_vista_or_later());
    EXPECT_TRUE(os.is_at_least(10, 0));
    EXPECT_TRUE(os.is_at_least(6, 2));
    EXPECT_FALSE(os.is_at_least(10, 1));
    EXPECT_FALSE(os.is_at_least(11, 0));
    EXPECT_TRUE(os.wow64());  // a 32-bit program in a 64-bit prefix
    EXPECT_TRUE(os.system_64bit());
    wchar_t expected[64];
    // The build number of the prefix is not fixed, so the expected name is formatted from the live
    // record.
    swprintf(expected, 64, L"Microsoft Windows 10 (build %u)", unsigned(os.version().dwBuildNumber));
    EXPECT_EQ(os.product_name().str(), expected);
}

// Each row gives a record, the processor architecture, the R2 flag and the Vista product type.
// Rows on unknown minor versions such as 10.1 or 6.4 expect an empty release name, and a non-NT
// platform expects the refusal text.
TEST(OsVersion, ProductNameTable)
{
    struct name_case {
        OSVERSIONINFOEXW v;
        WORD arch;
        int r2;
        // Only 6.0 rows use this value; 99 matches no edition, so the row for it gets no edition
        // text.
        DWORD vista_type;
        const wchar_t* name;
    } cases[] = {
        {record(10, 0, 19045, ws), x64, 0, 0, L"Microsoft Windows 10 (build 19045)"},
        {record(10, 0, 22000, ws), x64, 0, 0, L"Microsoft Windows 11 (build 22000)"},
        {record(10, 0, 22631, srv), x64, 0, 0, L"Microsoft Windows 11 (build 22631)"},
        {record(10, 0, 14393, srv), x64, 0, 0, L"Microsoft Windows Server 2016 (build 14393)"},
        {record(10, 0, 17763, srv), x64, 0, 0, L"Microsoft Windows Server 2019 (build 17763)"},
        {record(10, 0, 20348, VER_NT_DOMAIN_CONTROLLER), x64, 0, 0, L"Microsoft Windows Server 2019 (build 20348)"},
        {record(6, 3, 9600, ws), x64, 0, 0, L"Microsoft Windows 8.1 (build 9600)"},
        {record(6, 3, 9600, srv), x64, 0, 0, L"Microsoft Windows Server 2012 R2 (build 9600)"},
        {record(6, 2, 9200, ws), x86, 0, 0, L"Microsoft Windows 8 (build 9200)"},
        {record(6, 2, 9200, srv), x64, 0, 0, L"Microsoft Windows Server 2012 (build 9200)"},
        {record(6, 1, 7601, ws, 0, L"Service Pack 1"), x64, 0, 0, L"Microsoft Windows 7 Service Pack 1 (build 7601)"},
        {record(6, 1, 7601, srv), x64, 0, 0, L"Microsoft Windows Server 2008 R2 (build 7601)"},
        {record(6, 0, 6002, ws, 0, L"Service Pack 2"), x86, 0, 1,
         L"Microsoft Windows Vista Ultimate Edition, 32-bit Service Pack 2 (build 6002)"},
        {record(6, 0, 6001, ws), x64, 0, 3, L"Microsoft Windows Vista Home Premium Edition, 64-bit (build 6001)"},
        {record(6, 0, 6001, srv), x64, 0, 12,
         L"Microsoft Windows Server 2008 Datacenter Edition (core installation), 64-bit (build 6001)"},
        {record(6, 0, 6001, srv), ia64, 0, 99, L"Microsoft Windows Server 2008 (build 6001)"},
        {record(5, 2, 3790, srv), x86, 1, 0, L"Microsoft Windows Server 2003 R2, Standard Edition (build 3790)"},
        {record(5, 2, 3790, srv, 0x2000), x86, 0, 0, L"Microsoft Windows Storage Server 2003Standard Edition (build 3790)"},
        {record(5, 2, 3790, srv, 0x8000), x86, 0, 0, L"Microsoft Windows Home ServerStandard Edition (build 3790)"},
        {record(5, 2, 3790, ws), x64, 0, 0, L"Microsoft Windows XP Professional x64 Edition (build 3790)"},
        {record(5, 2, 3790, srv, 0x80), ia64, 0, 0,
         L"Microsoft Windows Server 2003, Datacenter Edition for Itanium-based Systems (build 3790)"},
        {record(5, 2, 3790, srv, 0x2), ia64, 0, 0,
         L"Microsoft Windows Server 2003, Enterprise Edition for Itanium-based Systems (build 3790)"},
        {record(5, 2, 3790, srv), ia64, 0, 0, L"Microsoft Windows Server 2003,  (build 3790)"},
        {record(5, 2, 3790, srv, 0x82), x64, 0, 0, L"Microsoft Windows Server 2003, Datacenter x64 Edition (build 3790)"},
        {record(5, 2, 3790, srv, 0x2), x64, 0, 0, L"Microsoft Windows Server 2003, Enterprise x64 Edition (build 3790)"},
        {record(5, 2, 3790, srv), x64, 0, 0, L"Microsoft Windows Server 2003, Standard x64 Edition (build 3790)"},
        {record(5, 2, 3790, srv, 0x4000), x86, 0, 0, L"Microsoft Windows Server 2003, Compute Cluster Edition (build 3790)"},
        {record(5, 2, 3790, srv, 0x2), x86, 0, 0, L"Microsoft Windows Server 2003, Enterprise Edition (build 3790)"},
        {record(5, 2, 3790, srv, 0x82), x86, 0, 0, L"Microsoft Windows Server 2003, Datacenter Edition (build 3790)"},
        {record(5, 2, 3790, srv, 0x400), x86, 0, 0, L"Microsoft Windows Server 2003, Web Edition (build 3790)"},
        {record(5, 1, 2600, ws, 0x200, L"Service Pack 3"), x86, 0, 0,
         L"Microsoft Windows XP Home Edition Service Pack 3 (build 2600)"},
        {record(5, 1, 2600, ws), x86, 0, 0, L"Microsoft Windows XP Professional (build 2600)"},
        {record(5, 0, 2195, ws), x86, 0, 0, L"Microsoft Windows 2000 Professional (build 2195)"},
        {record(5, 0, 2195, srv, 0x80), x86, 0, 0, L"Microsoft Windows 2000 Datacenter Server (build 2195)"},
        {record(5, 0, 2195, srv, 0x2), x86, 0, 0, L"Microsoft Windows 2000 Advanced Server (build 2195)"},
        {record(5, 0, 2195, srv), x86, 0, 0, L"Microsoft Windows 2000 Server (build 2195)"},
        {record(10, 1, 30000, ws), x64, 0, 0, L"Microsoft  (build 30000)"},
        {record(6, 4, 9800, ws), x64, 0, 0, L"Microsoft  (build 9800)"},
        {record(4, 10, 1998, ws, 0, L"", VER_PLATFORM_WIN32_WINDOWS), x86, 0, 0, L"not support this version of Windows"},
    };
    // The expected name is streamed so that a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(os_version_info::build_product_name(c.v, c.arch, c.r2, c.vista_type).str(), c.name) << c.name;

    // Product types and their edition texts, each tried on a 6.0 x64 workstation record; for
    // example, 13 gives "Microsoft Windows Vista Standard Edition (core installation), 64-bit
    // (build 6000)". Types 4 and 10 both give Enterprise Edition.
    const std::pair<DWORD, const wchar_t*> editions[] = {
        {2, L"Home Basic Edition"}, {4, L"Enterprise Edition"}, {10, L"Enterprise Edition"}, {6, L"Business Edition"},
        {7, L"Standard Edition"}, {8, L"Datacenter Edition"}, {9, L"Small Business Server"}, {11, L"Starter Edition"},
        {13, L"Standard Edition (core installation)"}, {14, L"Enterprise Edition (core installation)"},
        {15, L"Enterprise Edition for Itanium-based Systems"}, {17, L"Web Server Edition"},
        {18, L"Cluster Server Edition"}, {25, L"Small Business Server Premium Edition"}};
    for (const auto& e : editions) {
        const std::wstring expected = std::wstring(L"Microsoft Windows Vista ") + e.second + L", 64-bit (build 6000)";
        EXPECT_EQ(os_version_info::build_product_name(record(6, 0, 6000, ws), x64, 0, e.first).str(), expected);
    }
}

// Ownership is `found` for a module already in the process, which is left loaded, `loaded` for one
// this loader brought in, and `none` after unloading.
TEST(ModuleLoader, OwnershipAndEntries)
{
    {
        module_loader kernel(Quelt::gr1::tstring_(L"kernel32.dll"), false);
        ASSERT_NE(kernel.module(), nullptr);
        EXPECT_EQ(kernel.ownership(), uint32_t(module_loader::found));
        EXPECT_EQ(kernel.name().str(), L"kernel32.dll");
        EXPECT_NE(kernel.get_proc_address("GetTickCount", 0), nullptr);
        EXPECT_EQ(kernel.get_proc_address("NoSuchEntry", 0), nullptr);
    }
    // Not freed by the loader that only found it.
    EXPECT_NE(GetModuleHandleW(L"kernel32.dll"), nullptr);

    // A system library this process has not loaded yet.
    const wchar_t* spare = nullptr;
    // Takes the first candidate the process has not loaded, so that the `loaded` path runs; the
    // test stops if every candidate is already loaded.
    for (const wchar_t* name : {L"mapi32.dll", L"cabinet.dll", L"dbghelp.dll", L"wintrust.dll", L"msacm32.dll"}) {
        if (!GetModuleHandleW(name)) {
            spare = name;
            break;
        }
    }
    ASSERT_NE(spare, nullptr);
    {
        module_loader lib{Quelt::gr1::tstring_(spare), false};
        ASSERT_NE(lib.module(), nullptr);
        EXPECT_EQ(lib.ownership(), uint32_t(module_loader::loaded));
        EXPECT_NE(GetModuleHandleW(spare), nullptr);
        // Unloading clears the module, the ownership and the name, and a second unload still
        // answers true; lookups on the emptied loader give null.
        EXPECT_TRUE(lib.unload());
        EXPECT_EQ(lib.module(), nullptr);
        EXPECT_EQ(lib.ownership(), uint32_t(module_loader::none));
        EXPECT_TRUE(lib.name().empty());
        EXPECT_TRUE(lib.unload());
        EXPECT_EQ(lib.get_proc_address("DllMain", 0), nullptr);
    }

    // A library that cannot be found leaves the module null, and every lookup on it answers null.
    module_loader missing(Quelt::gr1::tstring_(L"z7-no-such-library.dll"), true);
    EXPECT_EQ(missing.module(), nullptr);
    EXPECT_EQ(missing.get_proc_address("x", 0), nullptr);
}

TEST(ModuleLoader, VersionGate)
{
    // `minimum` packs the major version in the high 16 bits and the minor in the low ones, so `(5u
    // << 16) | 80` is 5.80.
    struct gate_case {
        DWORD major, minor;
        uint32_t minimum;
        bool allowed;
    } cases[] = {
        {5, 82, (5u << 16) | 80, true}, {5, 80, (5u << 16) | 80, true}, {5, 0, (5u << 16) | 80, false},
        {6, 0, (5u << 16) | 80, true},  {0, 0, (5u << 16) | 80, false}, {0x10005, 80, (5u << 16) | 80, true},
    };
    // 5.82 and 5.80 pass a minimum of 5.80, 5.0 fails on its minor, 6.0 passes on its major alone,
    // and 0.0 fails.
    for (const auto& c : cases)
        EXPECT_EQ(module_loader::version_at_least(c.major, c.minor, c.minimum), c.allowed) << c.major << "." << c.minor;

    // comctl32 reports its version through DllGetVersion (5.81 in the test prefix).
    module_loader comctl(Quelt::gr1::tstring_(L"comctl32.dll"), false);
    ASSERT_NE(comctl.module(), nullptr);
    // With comctl32 at 5.81, the entry is handed out for a minimum of 5.80 and refused for 7.0.
    EXPECT_NE(comctl.get_proc_address("InitCommonControlsEx", (5u << 16) | 80), nullptr);
    EXPECT_EQ(comctl.get_proc_address("InitCommonControlsEx", (7u << 16) | 0), nullptr);
    // A library without DllGetVersion counts as 0.0.
    module_loader kernel(Quelt::gr1::tstring_(L"kernel32.dll"), false);
    // Without `DllGetVersion` the version is 0.0, so any nonzero minimum refuses the entry and a
    // minimum of 0 hands it out.
    ASSERT_EQ(GetProcAddress(kernel.module(), "DllGetVersion"), nullptr);
    EXPECT_EQ(kernel.get_proc_address("GetTickCount", (5u << 16) | 80), nullptr);
    EXPECT_NE(kernel.get_proc_address("GetTickCount", 0), nullptr);
}

TEST(OsVersion, RecordCanBeReplacedForTests)
{
    auto& os = os_version_info::instance();
    // The second argument is what `wow64` reports afterwards. A Windows 7 SP1 record fails 10.0
    // yet still counts as Vista or later.
    os.replace_record(record(6, 1, 7601, ws, 0, L"Service Pack 1"), false);
    EXPECT_FALSE(os.is_at_least(10, 0));
    EXPECT_TRUE(os.is_vista_or_later());
    EXPECT_FALSE(os.wow64());
    EXPECT_EQ(os.product_name().str(), L"Microsoft Windows 7 Service Pack 1 (build 7601)");
    os.replace_record(record(10, 0, 22631, ws), true);
    EXPECT_EQ(os.product_name().str(), L"Microsoft Windows 11 (build 22631)");
    // `reload` reads the live record again and restores the live WOW64 answer; the build check
    // compares it with a fresh `read_version`.
    os.reload();
    EXPECT_TRUE(os.is_at_least(10, 0));
    EXPECT_TRUE(os.wow64());
    EXPECT_EQ(os.version().dwBuildNumber, os_version_info::read_version().dwBuildNumber);
}
