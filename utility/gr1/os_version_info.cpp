/*
 * Reads the Windows version through ntdll's RtlGetVersion, falling back to GetVersionExW, and
 * keeps it in a singleton built on first use. fill turns the record into a product name, adding
 * the native processor architecture, the SM_SERVERR2 metric and, for 6.0 only, the GetProductInfo
 * type. replace_record swaps in another record and rebuilds the name, and reload reads the system
 * again.
 */
#include "utility/gr1/os_version_info.h"

#include "utility/gr1/module_loader.h"

namespace Quelt {
namespace gr1 {

namespace {

// Values missing from this table, 0 among them, give null, so no edition suffix is added. 4 and 10
// share one text.
const wchar_t* vista_edition(DWORD product_type)
{
    switch (product_type) {
    case 1: return L"Ultimate Edition";
    case 2: return L"Home Basic Edition";
    case 3: return L"Home Premium Edition";
    case 4:
    case 10: return L"Enterprise Edition";
    case 6: return L"Business Edition";
    case 7: return L"Standard Edition";
    case 8: return L"Datacenter Edition";
    case 9: return L"Small Business Server";
    case 11: return L"Starter Edition";
    case 12: return L"Datacenter Edition (core installation)";
    case 13: return L"Standard Edition (core installation)";
    case 14: return L"Enterprise Edition (core installation)";
    case 15: return L"Enterprise Edition for Itanium-based Systems";
    case 17: return L"Web Server Edition";
    case 18: return L"Cluster Server Edition";
    case 25: return L"Small Business Server Premium Edition";
    default: return nullptr;
    }
}

// The first matching branch wins, and the R2 metric outranks the suite mask. A workstation returns
// after its base name, so it never gets an edition.
void append_server_2003(tstring_& name, const OSVERSIONINFOEXW& v, WORD arch, int r2_metric)
{
    const bool workstation = v.wProductType == VER_NT_WORKSTATION;
    const WORD suite = v.wSuiteMask;
    // Example: a nonzero metric on an AMD64 server with the 0x2 bit set gives "Windows Server 2003
    // R2, Enterprise x64 Edition".
    if (r2_metric != 0)
        name.append(L"Windows Server 2003 R2, ");
    else if (suite == 0x2000)
        name.append(L"Windows Storage Server 2003");
    else if (suite == 0x8000)
        name.append(L"Windows Home Server");
    else if (workstation && arch == PROCESSOR_ARCHITECTURE_AMD64)
        name.append(L"Windows XP Professional x64 Edition");
    else
        name.append(L"Windows Server 2003, ");
    if (workstation)
        return;
    // In the IA64 and AMD64 branches, datacenter is tested before enterprise, so a mask with both
    // bits set names Datacenter.
    const bool datacenter = (suite & 0x80) != 0;
    const bool enterprise = (suite & 0x2) != 0;
    if (arch == PROCESSOR_ARCHITECTURE_IA64) {
        if (datacenter)
            name.append(L"Datacenter Edition for Itanium-based Systems");
        else if (enterprise)
            name.append(L"Enterprise Edition for Itanium-based Systems");
    } else if (arch == PROCESSOR_ARCHITECTURE_AMD64) {
        if (datacenter)
            name.append(L"Datacenter x64 Edition");
        else if (enterprise)
            name.append(L"Enterprise x64 Edition");
        else
            name.append(L"Standard x64 Edition");
    } else {
        // In the remaining branch the 0x4000 bit is tested first and outranks every other bit.
        if (suite & 0x4000)
            name.append(L"Compute Cluster Edition");
        else if (enterprise && !datacenter)
            name.append(L"Enterprise Edition");
        else if (datacenter)
            name.append(L"Datacenter Edition");
        else if (suite & 0x400)
            name.append(L"Web Edition");
        else
            name.append(L"Standard Edition");
    }
}

} // namespace

// Everything comes from the parameters, so any record can be named without asking the system.
tstring_ os_version_info::build_product_name(const OSVERSIONINFOEXW& v, WORD arch, int server_r2_metric,
                                             DWORD vista_product_type)
{
    // Only a non-NT record with a major of 4 or lower is refused. An NT record matching no branch
    // below gets just "Microsoft ", its service pack and its build.
    if (v.dwPlatformId != VER_PLATFORM_WIN32_NT && v.dwMajorVersion <= 4)
        return tstring_(L"not support this version of Windows");
    tstring_ name(L"Microsoft ");
    const bool workstation = v.wProductType == VER_NT_WORKSTATION;
    const DWORD major = v.dwMajorVersion;
    const DWORD minor = v.dwMinorVersion;
    const DWORD build = v.dwBuildNumber;
    if (major == 10 && minor == 0) {
        // Within 10.0 the build decides first: 22000 or above is named Windows 11 whatever the
        // product type. Example: a server record of build 17763 gives Windows Server 2019.
        if (build >= 22000)
            name.append(L"Windows 11");
        else if (workstation)
            name.append(L"Windows 10");
        else if (build < 17763)
            name.append(L"Windows Server 2016");
        else
            name.append(L"Windows Server 2019");
    } else if (major == 6 && minor == 3) {
        name.append(workstation ? L"Windows 8.1" : L"Windows Server 2012 R2");
    } else if (major == 6 && minor == 2) {
        name.append(workstation ? L"Windows 8" : L"Windows Server 2012");
    } else if (major == 6 && minor == 1) {
        name.append(workstation ? L"Windows 7" : L"Windows Server 2008 R2");
    } else if (major == 6 && minor == 0) {
        name.append(workstation ? L"Windows Vista" : L"Windows Server 2008");
        if (const wchar_t* edition = vista_edition(vista_product_type)) {
            name.append(L" ");
            name.append(edition);
        }
        // Only AMD64 and x86 get a bitness suffix; any other architecture gets none.
        if (arch == PROCESSOR_ARCHITECTURE_AMD64)
            name.append(L", 64-bit");
        else if (arch == PROCESSOR_ARCHITECTURE_INTEL)
            name.append(L", 32-bit");
    } else if (major == 5 && minor == 2) {
        append_server_2003(name, v, arch, server_r2_metric);
    } else if (major == 5 && minor == 1) {
        name.append(L"Windows XP ");
        name.append((v.wSuiteMask & 0x200) ? L"Home Edition" : L"Professional");
    } else if (major == 5 && minor == 0) {
        name.append(L"Windows 2000 ");
        if (workstation)
            name.append(L"Professional");
        else if (v.wSuiteMask & 0x80)
            name.append(L"Datacenter Server");
        else if (v.wSuiteMask & 0x2)
            name.append(L"Advanced Server");
        else
            name.append(L"Server");
    }
    if (v.szCSDVersion[0] != L'\0') {
        name.append(L" ");
        name.append(v.szCSDVersion);
    }
    // Example: 10.0, workstation, build 19045, no service pack gives "Microsoft Windows 10 (build
    // 19045)".
    name.append_format(L" (build %u)", build);
    return name;
}

OSVERSIONINFOEXW os_version_info::read_version()
{
    OSVERSIONINFOEXW v{};
    // Both RtlGetVersion and GetVersionExW read the size field, so it is set before either call.
    v.dwOSVersionInfoSize = sizeof(v);
    bool read = false;
    {
        // With load true, ntdll is loaded and counted up, and the destructor frees it when this
        // block ends. Minimum 0 skips the version test.
        win32::module_loader ntdll(tstring_(L"NTDLL.DLL"), true);
        using rtl_get_version_fn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
        auto rtl_get_version = reinterpret_cast<rtl_get_version_fn>(
            reinterpret_cast<void*>(ntdll.get_proc_address("RtlGetVersion", 0)));
        // Only a status of 0 counts as a successful read.
        if (rtl_get_version)
            read = rtl_get_version(&v) == 0;
    }
    if (!read) {
        // The record is reset so nothing a failed native call wrote remains.
        v = OSVERSIONINFOEXW{};
        v.dwOSVersionInfoSize = sizeof(v);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        // If this fails as well, the record stays zero apart from its size. build_product_name
        // then takes the platform-0, major-0 branch and gives "not support this version of
        // Windows".
        GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v));
#pragma GCC diagnostic pop
    }
    return v;
}

os_version_info& os_version_info::create_instance()
{
    // A function-local static is built once, on the first call, and C++11 makes that
    // initialization happen only once even across threads.
    static os_version_info instance;
    return instance;
}

os_version_info::os_version_info()
{
    reload();
}

void os_version_info::fill(const OSVERSIONINFOEXW& version)
{
    version_ = version;
    SYSTEM_INFO si{};
    // The native call reports the machine's architecture even to a 32-bit process under WOW64.
    GetNativeSystemInfo(&si);
    DWORD vista_type = 0;
    // The type is asked only for 6.0 records, the only case build_product_name reads it. Otherwise
    // it stays 0.
    if (version_.dwMajorVersion == 6 && version_.dwMinorVersion == 0)
        GetProductInfo(6, 0, 0, 0, &vista_type);
    product_name_ = build_product_name(version_, si.wProcessorArchitecture, GetSystemMetrics(SM_SERVERR2), vista_type);
}

void os_version_info::reload()
{
    fill(read_version());
    // Both flags are cleared first, so a failing IsWow64Process leaves them false rather than
    // keeping earlier values.
    wow64_ = false;
    system_64bit_ = false;
    BOOL wow64 = FALSE;
    if (IsWow64Process(GetCurrentProcess(), &wow64)) {
        wow64_ = wow64 != FALSE;
        system_64bit_ = wow64 != FALSE;
    }
}

void os_version_info::replace_record(const OSVERSIONINFOEXW& version, bool wow64)
{
    // Only the version record is replaced. Architecture, the R2 metric and the product type are
    // still read from the running system.
    fill(version);
    wow64_ = wow64;
    system_64bit_ = wow64;
}

bool os_version_info::is_vista_or_later() const
{
    // dwPlatformId above 1 admits VER_PLATFORM_WIN32_NT (2) but not the older platform ids.
    return version_.dwPlatformId > 1 && version_.dwMajorVersion >= 6;
}

bool os_version_info::is_at_least(DWORD major, DWORD minor) const
{
    // The major version decides first. Example: with a 6.1 record, is_at_least(6, 2) is false and
    // is_at_least(5, 3) is true.
    return version_.dwMajorVersion > major || (version_.dwMajorVersion == major && version_.dwMinorVersion >= minor);
}

} // namespace gr1
} // namespace Quelt
