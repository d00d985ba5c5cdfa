/*
 * Lists the modules loaded in a process and tells whether an address falls inside one of a few
 * system modules. The list picks a PSAPI enumerator, or else a tool-help one. Both fill an array
 * of QTK_MODULEINFO that the base enumerator walks with an index, can keep between passes, and can
 * pin by loading each module file again as a data file. Pin passes are counted in m_nPinLevel, and
 * the destructor runs one unpin pass for each. The address checks keep a static record per system
 * module, check it against the image headers on every call, and create a module list only when a
 * record must be filled again.
 */
#include "toolkit/skin/api_hook_module_list.h"

#include "toolkit/skin/api_hook_legacy.h"
#include "toolkit/skin/module_enumeration.h"
#include "toolkit/skin/skin_manager.h"

namespace
{
HMODULE RealPsapiModule()
{
    return LoadPsapiOnce();
}

BOOL RealToolHelpAvailable()
{
    return ToolHelpApiInstance()->m_available;
}

QTKModuleListSystem g_moduleListSystem = {&RealPsapiModule, &RealToolHelpAvailable};

// Whether the module belongs to the application; without a skin manager only the executable and
// what it imports count.
BOOL BelongsToApplication(HMODULE module)
{
    if (CQTKSkinManager* manager = SkinManagerInstanceOrNull())
        return manager->IsModuleOfApplication(module);
    HMODULE executable = ::GetModuleHandleW(nullptr);
    if (module == executable)
        return TRUE;
    CStringArray visited;
    return WalkImportsForModule(executable, module, visited);
}

// A linear search that copies the whole entry, pin count and skip flag included, into out. When
// the handle is absent it returns FALSE and leaves out untouched.
BOOL FindInArray(const CArray<QTK_MODULEINFO, const QTK_MODULEINFO&>& modules, HMODULE module, QTK_MODULEINFO* out)
{
    for (INT_PTR i = 0; i < modules.GetSize(); ++i)
    {
        if (modules[i].hModule == module)
        {
            *out = modules[i];
            return TRUE;
        }
    }
    return FALSE;
}
} // namespace

QTKModuleListSystem& ModuleListSystem()
{
    return g_moduleListSystem;
}

void ResetModuleListSystem()
{
    g_moduleListSystem = {&RealPsapiModule, &RealToolHelpAvailable};
}

BOOL QTKHasImageHeaders(HMODULE module)
{
    if (!module)
        return FALSE;
    MEMORY_BASIC_INFORMATION mbi = {};
    // The region is queried before any header is read, so an unmapped or uncommitted address gives
    // FALSE instead of a read fault.
    if (!::VirtualQuery(module, &mbi, sizeof(mbi)) || mbi.State != MEM_COMMIT)
        return FALSE;
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    // e_lfanew must lie in (0, 0x10000], which keeps the NT header lookup within 64 KB of the
    // base.
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0 || dos->e_lfanew > 0x10000)
        return FALSE;
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(module) + dos->e_lfanew);
    return nt->Signature == IMAGE_NT_SIGNATURE;
}

// --- enumerators ----------------------------------------------------------------------------

CQTKSkinManagerModuleList::CModuleEnumerator::CModuleEnumerator(DWORD processId, BOOL keepSnapshot)
    : m_nIndex(0), m_dwProcessId(processId), m_bKeepSnapshot(keepSnapshot), m_bEnumerated(FALSE), m_nPinLevel(0),
      m_pfnLoadLibraryExW(&::LoadLibraryExW), m_pfnFreeLibrary(&::FreeLibrary), m_nEnumerations(0)
{
    // Pinning must not run through the hook's own loader replacements: they would count and
    // patch the data-file mappings.
    if (void* load = QTKApiHookRealFunctionIfHooked(24))
        m_pfnLoadLibraryExW = reinterpret_cast<decltype(m_pfnLoadLibraryExW)>(load);
    // Slot 32's real function, when that slot is hooked, replaces the FreeLibrary default, so the
    // releases in PinModules take the same route as its loads.
    if (void* free = QTKApiHookRealFunctionIfHooked(32))
        m_pfnFreeLibrary = reinterpret_cast<decltype(m_pfnFreeLibrary)>(free);
}

CQTKSkinManagerModuleList::CModuleEnumerator::~CModuleEnumerator()
{
    // Each PinModules(FALSE) lowers m_nPinLevel by one and frees one reference from every entry
    // with a nonzero count. A list pinned twice therefore gets two unpin passes here.
    while (m_nPinLevel > 0)
        PinModules(FALSE);
    m_bEnumerated = FALSE;
    m_arrSnapshot.RemoveAll();
}

void CQTKSkinManagerModuleList::CModuleEnumerator::Reset()
{
    // When the snapshot is kept, the array is built once and later calls only rewind. Otherwise
    // every Reset drops it and enumerates again, and each Enumerate call is counted.
    if (m_bKeepSnapshot)
    {
        m_nIndex = 0;
        if (m_arrSnapshot.GetSize() == 0)
        {
            ++m_nEnumerations;
            Enumerate(m_arrSnapshot);
        }
    }
    else
    {
        m_arrSnapshot.RemoveAll();
        m_nIndex = 0;
        ++m_nEnumerations;
        Enumerate(m_arrSnapshot);
    }
}

void CQTKSkinManagerModuleList::CModuleEnumerator::PinModules(BOOL pin)
{
    // Entries marked skipped are passed over by both pin and unpin passes, and neither pass clears
    // the mark.
    m_nPinLevel += pin ? 1 : -1;
    wchar_t path[1040];
    for (INT_PTR i = 0; i < m_arrSnapshot.GetSize(); ++i)
    {
        QTK_MODULEINFO& entry = m_arrSnapshot[i];
        if (!entry.hModule || entry.bSkip)
            continue;
        if (!pin)
        {
            if (entry.nPinCount != 0 && m_pfnFreeLibrary(entry.hModule))
                --entry.nPinCount;
            continue;
        }
        // A module stays skipped unless the data-file load below hands back its own handle with
        // valid headers.
        entry.bSkip = TRUE;
        // A handle with either of the two low bits set is not a plain image base, so it is not
        // loaded again and stays skipped.
        if ((reinterpret_cast<ULONG_PTR>(entry.hModule) & 3) != 0)
            continue;
        if (!::GetModuleFileNameW(entry.hModule, path, 1040))
            continue;
        HMODULE loaded = m_pfnLoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!loaded)
            continue;
        // Loading a module that is already mapped returns its existing handle and adds a
        // reference. The equality check confirms that this happened, and not a new mapping.
        if (loaded == entry.hModule && QTKHasImageHeaders(loaded))
        {
            entry.bSkip = FALSE;
            // Only modules outside the application keep the extra reference and raise nPinCount.
            // Application modules and mismatched loads release it at once.
            if (!BelongsToApplication(loaded))
            {
                ++entry.nPinCount;
                continue;
            }
        }
        m_pfnFreeLibrary(loaded);
    }
}

HMODULE CQTKSkinManagerModuleList::CModuleEnumerator::NextModule()
{
    while (m_nIndex < m_arrSnapshot.GetSize())
    {
        const QTK_MODULEINFO& entry = m_arrSnapshot[m_nIndex++];
        // Entries that are skipped, or whose headers no longer read, are passed over.
        if (!entry.bSkip && QTKHasImageHeaders(entry.hModule))
            return entry.hModule;
    }
    // At the end the index rewinds to 0 and null is returned. Without a kept snapshot the array is
    // also emptied.
    if (!m_bKeepSnapshot)
        m_arrSnapshot.RemoveAll();
    m_nIndex = 0;
    return nullptr;
}

BOOL CQTKSkinManagerModuleList::CModuleEnumerator::GetModuleInformation(HMODULE module, QTK_MODULEINFO* out)
{
    if (!module || !out || !QTKHasImageHeaders(module))
        return FALSE;
    // With a kept snapshot, the array is built lazily once and then searched. Otherwise every call
    // pays for a full enumeration into a temporary array.
    if (m_bKeepSnapshot)
    {
        if (m_arrSnapshot.GetSize() == 0)
        {
            ++m_nEnumerations;
            Enumerate(m_arrSnapshot);
        }
        return FindInArray(m_arrSnapshot, module, out);
    }
    CArray<QTK_MODULEINFO, const QTK_MODULEINFO&> temporary;
    ++m_nEnumerations;
    Enumerate(temporary);
    return FindInArray(temporary, module, out);
}

CQTKSkinManagerModuleList::CPsapiModuleEnumerator::CPsapiModuleEnumerator(HMODULE psapi, DWORD processId,
                                                                          BOOL keepSnapshot)
    : CModuleEnumerator(processId, keepSnapshot), m_hPsapi(psapi), m_pfnEnumProcessModules(nullptr),
      m_pfnGetModuleInformation(nullptr)
{
    // When psapi is null or an export is missing, both pointers stay null, and Enumerate and
    // GetModuleInformation then yield nothing.
    if (m_hPsapi)
    {
        m_pfnEnumProcessModules = reinterpret_cast<decltype(m_pfnEnumProcessModules)>(
            reinterpret_cast<void*>(::GetProcAddress(m_hPsapi, "EnumProcessModules")));
        m_pfnGetModuleInformation = reinterpret_cast<decltype(m_pfnGetModuleInformation)>(
            reinterpret_cast<void*>(::GetProcAddress(m_hPsapi, "GetModuleInformation")));
    }
}

void CQTKSkinManagerModuleList::CPsapiModuleEnumerator::Enumerate(CArray<QTK_MODULEINFO, const QTK_MODULEINFO&>& modules)
{
    modules.RemoveAll();
    if (!m_pfnEnumProcessModules || !m_pfnGetModuleInformation)
        return;
    HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, m_dwProcessId);
    if (!process)
        return;
    HMODULE first = nullptr;
    DWORD needed = 0;
    // The first call has room for one handle only; it serves to learn the byte size of the whole
    // list.
    if (m_pfnEnumProcessModules(process, &first, sizeof(first), &needed) && needed > 3)
    {
        // A list that grew between the two calls is cut to the size learnt first.
        DWORD count = needed / sizeof(HMODULE);
        HMODULE* handles = new HMODULE[count];
        DWORD again = 0;
        if (m_pfnEnumProcessModules(process, handles, count * sizeof(HMODULE), &again))
        {
            // A list that shrank is cut to the second answer. For example, with 10 handles learnt
            // first and 72 bytes returned on 64-bit, count drops to 9.
            if (again / sizeof(HMODULE) < count)
                count = again / sizeof(HMODULE);
            for (DWORD i = 0; i < count; ++i)
            {
                QTK_MODULEINFO info = {};
                // Only handles whose information call succeeds are listed, and hModule is set
                // after the call.
                if (m_pfnGetModuleInformation(process, handles[i], &info, 12))
                {
                    info.hModule = handles[i];
                    modules.Add(info);
                }
            }
        }
        delete[] handles;
    }
    ::CloseHandle(process);
}

BOOL CQTKSkinManagerModuleList::CPsapiModuleEnumerator::GetModuleInformation(HMODULE module, QTK_MODULEINFO* out)
{
    if (!m_pfnGetModuleInformation || !module || !out)
        return FALSE;
    HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, m_dwProcessId);
    if (!process)
        return FALSE;
    BOOL result = m_pfnGetModuleInformation(process, module, out, 12);
    if (result)
    {
        out->hModule = module;
        // The pin count and skip flag are reset, so out reads like a freshly listed entry.
        out->nPinCount = 0;
        out->bSkip = FALSE;
    }
    ::CloseHandle(process);
    return result;
}

void CQTKSkinManagerModuleList::CToolHelpModuleEnumerator::Enumerate(
    CArray<QTK_MODULEINFO, const QTK_MODULEINFO&>& modules)
{
    modules.RemoveAll();
    ToolHelpApi* api = ToolHelpApiInstance();
    // Enumeration needs both the seam's answer and a bound snapshot function. Without either, the
    // array stays empty.
    if (!ModuleListSystem().toolHelpAvailable() || !api->m_createSnapshot)
        return;
    HANDLE snapshot = api->CreateSnapshot(TH32CS_SNAPMODULE, m_dwProcessId);
    if (snapshot == INVALID_HANDLE_VALUE || !snapshot)
        return;
    MODULEENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = api->FirstModule(snapshot, &entry); more; more = api->NextModule(snapshot, &entry))
    {
        // Entries with a null handle are dropped. EntryPoint stays null because the snapshot entry
        // does not supply it.
        if (!entry.hModule)
            continue;
        QTK_MODULEINFO info = {};
        info.lpBaseOfDll = entry.modBaseAddr;
        info.SizeOfImage = entry.modBaseSize;
        info.hModule = entry.hModule;
        modules.Add(info);
    }
    ::CloseHandle(snapshot);
}

// --- the list ----------------------------------------------------------------------------------

CQTKSkinManagerModuleList::CQTKSkinManagerModuleList(DWORD processId, BOOL keepSnapshot) : m_pEnumerator(nullptr)
{
    // PSAPI is preferred. With neither enumerator, m_pEnumerator stays null, and every method
    // returns null or FALSE or does nothing.
    if (HMODULE psapi = ModuleListSystem().psapiModule())
        m_pEnumerator = new CPsapiModuleEnumerator(psapi, processId, keepSnapshot);
    else if (ModuleListSystem().toolHelpAvailable())
        m_pEnumerator = new CToolHelpModuleEnumerator(processId, keepSnapshot);
}

CQTKSkinManagerModuleList::~CQTKSkinManagerModuleList()
{
    delete m_pEnumerator;
}

void CQTKSkinManagerModuleList::Refresh(BOOL pin)
{
    if (!m_pEnumerator)
        return;
    m_pEnumerator->Reset();
    if (pin)
        m_pEnumerator->PinModules(TRUE);
    // Marking the enumerator as enumerated makes GetFirstModule rewind instead of resetting, which
    // keeps any pins taken here.
    m_pEnumerator->m_bEnumerated = TRUE;
}

HMODULE CQTKSkinManagerModuleList::GetFirstModule()
{
    if (!m_pEnumerator)
        return nullptr;
    // A first walk without Refresh enumerates here, without pinning.
    if (!m_pEnumerator->m_bEnumerated)
        m_pEnumerator->Reset();
    else
        m_pEnumerator->m_nIndex = 0;
    return m_pEnumerator->NextModule();
}

HMODULE CQTKSkinManagerModuleList::GetNextModule()
{
    return m_pEnumerator ? m_pEnumerator->NextModule() : nullptr;
}

BOOL CQTKSkinManagerModuleList::GetModuleInformation(HMODULE module, QTK_MODULEINFO* info)
{
    return m_pEnumerator ? m_pEnumerator->GetModuleInformation(module, info) : FALSE;
}

// --- address checks ----------------------------------------------------------------------------

BOOL IsAddressInModule(const void* address, QTK_MODULE_RANGE& record, CQTKSkinManagerModuleList*& list)
{
    // A cached range is checked again on each call. If its headers are gone, or the stamp at
    // offset 18 has changed, the record is cleared so that it is attached again by name below.
    if (record.info.lpBaseOfDll)
    {
        const BYTE* base = static_cast<const BYTE*>(record.info.lpBaseOfDll);
        if (QTKHasImageHeaders(reinterpret_cast<HMODULE>(record.info.lpBaseOfDll)))
        {
            // The DOS header's checksum word tells a module loaded again at the same address.
            WORD stamp = *reinterpret_cast<const WORD*>(base + 18);
            if (stamp != record.wStamp)
            {
                record.info.lpBaseOfDll = nullptr;
                record.info.hModule = nullptr;
            }
            record.wStamp = stamp;
        }
        else
        {
            record.info.lpBaseOfDll = nullptr;
            record.info.hModule = nullptr;
        }
    }
    // The list is created only when a record needs filling. It is owned by the caller, who must
    // delete it.
    if (!record.info.lpBaseOfDll && record.handle.AttachLoadedModule(record.pszName))
    {
        HMODULE attached = record.handle.GetModule();
        if (!list)
            list = new CQTKSkinManagerModuleList(::GetCurrentProcessId(), FALSE);
        list->GetModuleInformation(attached, &record.info);
        // If the list does not report the module, its handle serves as both module and base.
        if (!record.info.hModule)
            record.info.hModule = attached;
        if (!record.info.lpBaseOfDll)
            record.info.lpBaseOfDll = attached;
        if (QTKHasImageHeaders(attached))
            record.wStamp = *reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(attached) + 18);
    }
    if (!record.info.lpBaseOfDll)
        return FALSE;
    const ULONG_PTR base = reinterpret_cast<ULONG_PTR>(record.info.lpBaseOfDll);
    const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(address);
    // Both bounds are strict. With base 0x10000000 and size 0x1000, 0x10000FFF is inside, while
    // 0x10000000 and 0x10001000 are not.
    return base < value && value < base + record.info.SizeOfImage;
}

BOOL IsAddressInSystemModule(const void* address)
{
    // Addresses at or above 0xFFFF0000 count as system addresses without any module lookup.
    if (reinterpret_cast<ULONG_PTR>(address) >= 0xFFFF0000u)
        return TRUE;
    // The records are static, so resolved ranges persist across calls. NTDLL is consulted only
    // from XP on, APPHELP only from Windows 7 on, and each later module only when the earlier ones
    // miss.
    static QTK_MODULE_RANGE user32 = {L"USER32.DLL", {}, {}, 0};
    static QTK_MODULE_RANGE comctl32 = {L"COMCTL32.DLL", {}, {}, 0};
    static QTK_MODULE_RANGE ntdll = {L"NTDLL.DLL", {}, {}, 0};
    static QTK_MODULE_RANGE apphelp = {L"APPHELP.DLL", {}, {}, 0};
    CQTKSkinManagerModuleList* list = nullptr;
    BOOL result = IsAddressInModule(address, user32, list) || IsAddressInModule(address, comctl32, list) ||
                  (ApiHookSystem().isXPOrLater() && IsAddressInModule(address, ntdll, list)) ||
                  (ApiHookSystem().isWin7OrLater() && IsAddressInModule(address, apphelp, list));
    delete list;
    return result;
}

BOOL IsAddressInShimEngine(const void* address)
{
    if (!ApiHookSystem().isWin7OrLater())
        return FALSE;
    // This record is separate from the APPHELP record in IsAddressInSystemModule, so each function
    // resolves and keeps its own range.
    static QTK_MODULE_RANGE apphelp = {L"APPHELP.DLL", {}, {}, 0};
    CQTKSkinManagerModuleList* list = nullptr;
    BOOL result = IsAddressInModule(address, apphelp, list);
    delete list;
    return result;
}
