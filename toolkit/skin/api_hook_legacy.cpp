/*
 * Redirects calls that loaded modules make to listed system functions by rewriting import address
 * table entries. InstallHooks walks a row table and turns each kept row into a function object in
 * a fixed slot array. Each function object resolves the real address and patches every module that
 * is not excluded, with the application's own module patched last. Process-wide flags and the
 * published hook pointer let free functions reach the real functions, and the OS queries go
 * through a replaceable table. Locks are taken hook first, then function object.
 */
#include "toolkit/skin/api_hook_legacy.h"

#include <imagehlp.h>

#include "platform/winapp.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/system_loader.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/skin/api_hook_module_list.h"
#include "toolkit/skin/api_hook_replacements.h"
#include "toolkit/skin/skin_manager.h"

namespace
{
// g_installing is set for the length of an install and g_installed once it has finished.
// g_highestAddress caches the highest application address, where 0 means not read yet, and g_hook
// is the published instance.
volatile LONG g_installed = FALSE;
volatile LONG g_installing = FALSE;
volatile ULONG_PTR g_highestAddress = 0;
CQTKSkinManagerLegacyApiHook* volatile g_hook = nullptr;
// A push stub starts with this byte, and the value stored right after it is taken as the address
// the stub leads to.
const BYTE kPushOpcode = 0x68;

BOOL RealXP() { return OsVersionInstance()->IsXPOrLater(); }
BOOL RealWin7() { return OsVersionInstance()->IsWin7OrLater(); }
BOOL RealWin8() { return OsVersionInstance()->IsWin8OrLater(); }
BOOL RealWin81() { return OsVersionInstance()->IsWin81OrLater(); }
BOOL RealWin10() { return OsVersionInstance()->IsWin10OrLater(); }
BOOL RealWin9x() { return OsVersionInstance()->IsWin9x(); }
BOOL RealShimLoaded() { return ::GetModuleHandleW(L"APPHELP.DLL") != nullptr; }
ULONG_PTR RealHighestAddress()
{
    SYSTEM_INFO info = {};
    ::GetSystemInfo(&info);
    return reinterpret_cast<ULONG_PTR>(info.lpMaximumApplicationAddress);
}

// Initialisation is positional, so the order must follow the fields of QTKApiHookSystem.
const QTKApiHookSystem kRealSystem = {&RealXP,    &RealWin7,       &RealWin8,
                                      &RealWin81, &RealWin10,      &RealWin9x,
                                      &RealShimLoaded, &IsAddressInShimEngine, &RealHighestAddress};
// g_system is the table in use. ApiHookSystem hands out a writable reference to it, and
// ResetApiHookSystem puts the real one back.
QTKApiHookSystem g_system = kRealSystem;

// The address is read once and then cached. Both reset functions clear the cache so a replaced
// table is asked again.
ULONG_PTR HighestAddress()
{
    if (!g_highestAddress)
        g_highestAddress = g_system.highestApplicationAddress();
    return g_highestAddress;
}

// A push stub lies above the application's addresses and starts with the push opcode; only
// readable memory is looked at.
BOOL IsPushStub(ULONG_PTR value)
{
    if (!value || value <= HighestAddress())
        return FALSE;
    MEMORY_BASIC_INFORMATION mbi = {};
    if (!::VirtualQuery(reinterpret_cast<void*>(value), &mbi, sizeof(mbi)) || mbi.State != MEM_COMMIT ||
        (mbi.Protect & (PAGE_NOACCESS | PAGE_GUARD)))
        return FALSE;
    // The stub's first five bytes must lie inside the committed region found for it.
    ULONG_PTR end = reinterpret_cast<ULONG_PTR>(mbi.BaseAddress) + mbi.RegionSize;
    if (value + 5 > end)
        return FALSE;
    return *reinterpret_cast<const BYTE*>(value) == kPushOpcode;
}

// The protection of the whole region holding the entry is lifted, the value written, the old
// protection restored and the instruction cache flushed. It fails only when the query or the first
// protection change fails, and the result of restoring is ignored.
BOOL WriteEntry(ULONG_PTR* location, ULONG_PTR value)
{
    MEMORY_BASIC_INFORMATION mbi = {};
    if (!::VirtualQuery(location, &mbi, sizeof(mbi)))
        return FALSE;
    DWORD old = 0;
    if (!::VirtualProtect(mbi.BaseAddress, mbi.RegionSize, PAGE_EXECUTE_READWRITE, &old))
        return FALSE;
    *location = value;
    DWORD ignored = 0;
    ::VirtualProtect(mbi.BaseAddress, mbi.RegionSize, old, &ignored);
    ::FlushInstructionCache(::GetCurrentProcess(), mbi.BaseAddress, mbi.RegionSize);
    return TRUE;
}

BOOL AsciiEqualNoCase(LPCSTR a, LPCSTR b)
{
    return ::lstrcmpiA(a, b) == 0;
}

// API-set names are known by their "API-MS-" or "EXT-MS-" prefix, in any case.
BOOL IsApiSetName(LPCSTR module)
{
    return ::_strnicmp(module, "API-MS-", 7) == 0 || ::_strnicmp(module, "EXT-MS-", 7) == 0;
}

// When slot 56 holds a function object, its real entry is called directly, so a replacement is not
// entered. Otherwise GetModuleHandleA is used.
HMODULE ResolveModule(CQTKSkinManagerLegacyApiHook* hook, LPCSTR module)
{
    if (auto* fn = hook->GetApiFunction(56))
        return reinterpret_cast<HMODULE(WINAPI*)(LPCSTR)>(fn->m_pfnReal)(module);
    return ::GetModuleHandleA(module);
}

// The same for slot 48. A null module gives null without any call.
void* ResolveFunction(CQTKSkinManagerLegacyApiHook* hook, HMODULE module, LPCSTR name)
{
    if (!module)
        return nullptr;
    if (auto* fn = hook->GetApiFunction(48))
        return reinterpret_cast<void*>(reinterpret_cast<FARPROC(WINAPI*)(HMODULE, LPCSTR)>(fn->m_pfnReal)(module, name));
    return reinterpret_cast<void*>(::GetProcAddress(module, name));
}

// System modules of a row load from System32 only; API-set names are resolved by the loader from
// its schema and never name a file.
HMODULE LoadRowModule(LPCSTR module)
{
    if (IsApiSetName(module))
        return ::LoadLibraryA(module);
    CString wide(module);
    return QTKLoadSystemLibrary(wide);
}

typedef void (*BeforePatchCallback)(HMODULE module, LPCSTR moduleName);
typedef void (*AfterPatchCallback)(HMODULE module, LPCSTR moduleName, BOOL result);

// Each counter m_loadDepth holds is an int allocated at 0 and released with delete. GetLoadDepth
// returns it.
void* CreateDepth() { return new int(0); }
void DestroyDepth(void* depth) { delete static_cast<int*>(depth); }
} // namespace

// Changes made through this reference do not touch a highest address that is already cached;
// ResetApiHookHighestAddress clears that cache.
QTKApiHookSystem& ApiHookSystem()
{
    return g_system;
}

void ResetApiHookSystem()
{
    g_system = kRealSystem;
    g_highestAddress = 0;
}

void ResetApiHookHighestAddress()
{
    g_highestAddress = 0;
}

// --- free functions ----------------------------------------------------------------------------

BOOL ReplaceImportEntry(LPCSTR moduleName, void* from, void* to, HMODULE module, void* alsoFrom)
{
    // Rewrites each entry of module's imports from moduleName that holds from, or alsoFrom, to
    // hold to. Returns TRUE when at least one entry was written or already held to. Returns FALSE
    // on bad arguments, with no import directory, or when nothing matched.
    if (!from || !to || !module)
        return FALSE;
    ULONG size = 0;
    auto* import = static_cast<IMAGE_IMPORT_DESCRIPTOR*>(
        ::ImageDirectoryEntryToData(module, TRUE, IMAGE_DIRECTORY_ENTRY_IMPORT, &size));
    if (!import)
        return FALSE;
    BYTE* base = reinterpret_cast<BYTE*>(module);
    const ULONG_PTR fromValue = reinterpret_cast<ULONG_PTR>(from);
    const ULONG_PTR toValue = reinterpret_cast<ULONG_PTR>(to);
    const ULONG_PTR alsoValue = reinterpret_cast<ULONG_PTR>(alsoFrom);
    BOOL result = FALSE;
    // Descriptors end at one whose Name is 0. Names compare without case, and every descriptor of
    // the same module is processed.
    for (; import->Name != 0; ++import)
    {
        if (!AsciiEqualNoCase(reinterpret_cast<LPCSTR>(base + import->Name), moduleName) || !import->FirstThunk)
            continue;
        // The thunk array ends at a zero entry.
        for (auto* thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk); thunk->u1.Function; ++thunk)
        {
            ULONG_PTR* location = reinterpret_cast<ULONG_PTR*>(&thunk->u1.Function);
            ULONG_PTR value = *location;
            BOOL hit = value == fromValue;
            BOOL done = value == toValue;
            // An entry leading to a push stub is followed: the stub's operand becomes the location
            // that is compared and written, so the stub is redirected and the entry left alone.
            if (!hit && !done && IsPushStub(value))
            {
                location = reinterpret_cast<ULONG_PTR*>(value + 1);
                value = *location;
                hit = value == fromValue;
                done = value == toValue;
            }
            // An entry already holding the target counts as success and is not written again,
            // which makes repeated calls harmless.
            if (done)
            {
                result = TRUE;
                continue;
            }
            // alsoFrom is tried only when from did not match. CreateApiFunction passes the export
            // address here when the real address lies in the shim engine.
            if (!hit && alsoValue)
            {
                hit = value == alsoValue;
                if (!hit && IsPushStub(value))
                {
                    location = reinterpret_cast<ULONG_PTR*>(value + 1);
                    value = *location;
                    hit = value == alsoValue;
                    if (value == toValue)
                    {
                        result = TRUE;
                        continue;
                    }
                }
            }
            // A failed write leaves result as it was.
            if (hit && WriteEntry(location, toValue))
                result = TRUE;
        }
    }
    return result;
}

void* GetExportAddress(HMODULE module, LPCSTR name)
{
    // Returns null without image headers, with an empty export directory, or when no name matches
    // exactly, case included.
    if (!module || !name || !QTKHasImageHeaders(module))
        return nullptr;
    BYTE* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (!directory.VirtualAddress || !directory.Size)
        return nullptr;
    auto* exports = reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    auto* names = reinterpret_cast<DWORD*>(base + exports->AddressOfNames);
    auto* ordinals = reinterpret_cast<WORD*>(base + exports->AddressOfNameOrdinals);
    auto* functions = reinterpret_cast<DWORD*>(base + exports->AddressOfFunctions);
    void* result = nullptr;
    // The loop does not stop at a match, so the last matching name decides the result.
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    {
        if (::strcmp(reinterpret_cast<LPCSTR>(base + names[i]), name) != 0)
            continue;
        WORD ordinal = ordinals[i];
        if (ordinal >= exports->NumberOfFunctions)
            continue;
        DWORD rva = functions[ordinal];
        // An address that falls inside the export directory itself points to a forwarder string,
        // not code.
        if (rva >= directory.VirtualAddress && rva < directory.VirtualAddress + directory.Size)
        {
            // A forwarder: "module.function". An unloaded target gives no address.
            LPCSTR text = reinterpret_cast<LPCSTR>(base + rva);
            LPCSTR dot = ::strchr(text, '.');
            // The module part must be shorter than MAX_PATH so it fits with its terminator.
            // Example: "ABC.Fn" gives module "ABC", searched for "Fn".
            if (!dot || dot - text >= MAX_PATH)
                continue;
            char target[MAX_PATH] = {};
            ::memcpy(target, text, dot - text);
            // Only a loaded module other than this one is followed, so a forwarder back to the
            // same module is not followed.
            if (HMODULE forwarded = ::GetModuleHandleA(target))
                if (forwarded != module)
                    result = GetExportAddress(forwarded, dot + 1);
            continue;
        }
        result = base + rva;
    }
    return result;
}

FARPROC CallRealGetProcAddress(HMODULE module, LPCSTR name)
{
    // Uses slot 48's real entry while a hook with that slot exists, and plain GetProcAddress
    // otherwise.
    if (CQTKSkinManagerLegacyApiHook* hook = CQTKSkinManagerLegacyApiHook::Instance())
        if (auto* fn = hook->GetApiFunction(48))
            return reinterpret_cast<FARPROC(WINAPI*)(HMODULE, LPCSTR)>(fn->m_pfnReal)(module, name);
    return ::GetProcAddress(module, name);
}

void* QTKApiHookRealFunctionIfHooked(int slot)
{
    CQTKSkinManagerLegacyApiHook* hook = CQTKSkinManagerLegacyApiHook::Instance();
    if (!hook)
        return nullptr;
    CQTKSkinManagerLegacyApiFunction* fn = hook->GetApiFunction(slot);
    // Null unless the slot's function has been hooked, so callers can tell when to take the
    // ordinary path.
    return fn && fn->m_bHooked ? fn->m_pfnReal : nullptr;
}

// --- function objects --------------------------------------------------------------------------

CQTKSkinManagerLegacyApiFunction::CQTKSkinManagerLegacyApiFunction()
    : m_pOwner(nullptr), m_bHooked(FALSE), m_szModuleName(), m_pfnReal(nullptr), m_pfnExport(nullptr),
      m_pfnReplacement(nullptr), m_szFunctionName()
{
}

BOOL CQTKSkinManagerLegacyApiFunction::HookAllModules(CQTKSkinManagerModuleList* list)
{
    // The function's own read lock is held throughout. The owner's lock is taken only around the
    // exclusion test, keeping the order hook then function.
    ReadLockScope lock(this);
    BOOL result = FALSE;
    // Without a real address or a replacement nothing is patched and m_bHooked ends FALSE.
    if (m_pfnReal && m_pfnReplacement)
    {
        HMODULE application = CQTKSkinManagerLegacyApiHook::GetApplicationModule();
        CQTKSkinManager* manager = m_pOwner->GetManager();
        auto before = manager ? reinterpret_cast<BeforePatchCallback>(manager->m_pfnBeforePatch) : nullptr;
        auto after = manager ? reinterpret_cast<AfterPatchCallback>(manager->m_pfnAfterPatch) : nullptr;
        // With a null list only the application's module is patched.
        for (HMODULE module = list ? list->GetFirstModule() : nullptr; module; module = list->GetNextModule())
        {
            if (module == application)
                continue;
            BOOL excluded;
            {
                ReadLockScope hookLock(m_pOwner);
                excluded = m_pOwner->IsModuleExcluded(module);
            }
            if (excluded)
                continue;
            // The manager's callbacks frame each patched module. result accumulates, so after gets
            // TRUE once any module so far was patched.
            if (before)
                before(module, m_szModuleName);
            if (ReplaceImportEntry(m_szModuleName, m_pfnReal, m_pfnReplacement, module, m_pfnExport))
                result = TRUE;
            if (after)
                after(module, m_szModuleName, result);
        }
        // The application's module is patched after all the others.
        if (ReplaceImportEntry(m_szModuleName, m_pfnReal, m_pfnReplacement, application, m_pfnExport))
            result = TRUE;
    }
    m_bHooked = result;
    return result;
}

BOOL CQTKSkinManagerLegacyApiFunction::UnhookAllModules(CQTKSkinManagerModuleList* list)
{
    ReadLockScope lock(this);
    // Entries are swapped back, replacement to real, and after receives each module's own result.
    if (m_bHooked && m_pfnReal && m_pfnReplacement)
    {
        HMODULE application = CQTKSkinManagerLegacyApiHook::GetApplicationModule();
        CQTKSkinManager* manager = m_pOwner->GetManager();
        auto before = manager ? reinterpret_cast<BeforePatchCallback>(manager->m_pfnBeforePatch) : nullptr;
        auto after = manager ? reinterpret_cast<AfterPatchCallback>(manager->m_pfnAfterPatch) : nullptr;
        for (HMODULE module = list ? list->GetFirstModule() : nullptr; module; module = list->GetNextModule())
        {
            if (module == application)
                continue;
            BOOL excluded;
            {
                ReadLockScope hookLock(m_pOwner);
                excluded = m_pOwner->IsModuleExcluded(module);
            }
            if (excluded)
                continue;
            if (before)
                before(module, m_szModuleName);
            BOOL result = ReplaceImportEntry(m_szModuleName, m_pfnReplacement, m_pfnReal, module, m_pfnExport);
            if (after)
                after(module, m_szModuleName, result);
        }
        ReplaceImportEntry(m_szModuleName, m_pfnReplacement, m_pfnReal, application, m_pfnExport);
    }
    // m_bHooked is cleared and TRUE returned even when nothing was hooked.
    m_bHooked = FALSE;
    return TRUE;
}

// --- the hook ----------------------------------------------------------------------------------

CQTKSkinManagerLegacyApiHook::CQTKSkinManagerLegacyApiHook(CQTKSkinManager* manager)
    : m_bShimEngineActive(FALSE), m_mapModuleRefs(10), m_loadDepth(&CreateDepth, &DestroyDepth), m_pManager(manager)
{
    m_nHookKind = 1;
    for (auto& slot : m_slots)
        slot.store(nullptr, std::memory_order_relaxed);
    m_mapModuleRefs.InitHashTable(17);
    // The shim engine counts as active only on Windows 7 or later with APPHELP.DLL loaded. Only
    // then does CreateApiFunction look up export addresses.
    m_bShimEngineActive = g_system.isWin7OrLater() && g_system.shimEngineLoaded();
    // TRUE marks a module excluded only on Win9x, so SHLWAPI and COMCTL32 are excluded only there
    // and the other six always are.
    ExcludeModule(L"SHLWAPI.DLL", TRUE);
    ExcludeModule(L"COMCTL32.DLL", TRUE);
    ExcludeModule(L"KERNEL32.DLL", FALSE);
    ExcludeModule(L"USER32.DLL", FALSE);
    ExcludeModule(L"GDI32.DLL", FALSE);
    ExcludeModule(L"WININET.DLL", FALSE);
    ExcludeModule(L"MSCTF.DLL", FALSE);
    ExcludeModule(L"ACLAYERS.DLL", FALSE);
    // The hook is published last, after the slots and exclusions are ready.
    g_hook = this;
}

CQTKSkinManagerLegacyApiHook::~CQTKSkinManagerLegacyApiHook()
{
    // 1. The import tables get the system functions back, so that no new call enters a
    //    replacement. 2. The hook stops being published: the exclusive lifetime lock waits for the
    //    lookups in progress, which copy what they need of a function object under the shared
    //    lock, and later lookups find no hook. 3. Only then are the function objects freed.
    {
        WriteLockScope lock(this);
        RemoveAllHooks(FALSE);
        g_installed = FALSE;
    }
    ::AcquireSRWLockExclusive(LifetimeLock());
    if (g_hook == this)
        g_hook = nullptr;
    ::ReleaseSRWLockExclusive(LifetimeLock());
    {
        WriteLockScope lock(this);
        for (auto& slot : m_slots)
            delete slot.exchange(nullptr, std::memory_order_acq_rel);
    }
    // These are emptied only after every function object has been freed.
    m_mapModuleRefs.RemoveAll();
    m_arrExcluded.RemoveAll();
}

CQTKSkinManagerApiHookBase* CQTKSkinManagerLegacyApiHook::Create(CQTKSkinManager* manager)
{
    // The caller owns the new object. Its constructor publishes it as the instance.
    return new CQTKSkinManagerLegacyApiHook(manager);
}

CQTKSkinManagerLegacyApiHook* CQTKSkinManagerLegacyApiHook::Instance()
{
    return g_hook;
}

SRWLOCK* CQTKSkinManagerLegacyApiHook::LifetimeLock()
{
    // A function-local static shared by all instances and ready on first use. The destructor holds
    // it exclusively while it unpublishes the hook.
    static SRWLOCK lock = SRWLOCK_INIT;
    return &lock;
}

BOOL CQTKSkinManagerLegacyApiHook::IsInstalled()
{
    return g_installed;
}

BOOL CQTKSkinManagerLegacyApiHook::IsInstalling()
{
    return g_installing;
}

HMODULE CQTKSkinManagerLegacyApiHook::GetApplicationModule()
{
    // Falls back to the executable's module when MFC has no instance handle.
    HMODULE module = AfxGetInstanceHandle();
    return module ? module : ::GetModuleHandleW(nullptr);
}

int* CQTKSkinManagerLegacyApiHook::GetLoadDepth()
{
    return static_cast<int*>(m_loadDepth.Get());
}

void CQTKSkinManagerLegacyApiHook::InstallHooks()
{
    WriteLockScope lock(this);
    // A second call while installing or installed does nothing, so a hooked call made during the
    // install cannot start another one.
    if (g_installed || g_installing)
        return;
    g_installing = TRUE;
    CQTKSkinManager* manager = m_pManager;
    // The manager's sync lock is held shared for the whole install.
    if (manager)
        manager->m_syncLock.LockShared();
    for (INT_PTR i = 0; i < m_arrExcluded.GetSize(); ++i)
    {
        EXCLUDEDMODULE& record = m_arrExcluded[i];
        // Names ending in '*' are file-name prefixes and are matched later by IsModuleExcluded.
        // Only exact names get a module handle here.
        if (!record.strName.IsEmpty() && record.strName[record.strName.GetLength() - 1] != L'*')
            record.hModule = ::GetModuleHandleW(record.strName);
    }
    {
        CQTKSkinManagerModuleList list(::GetCurrentProcessId(), TRUE);
        list.Refresh(TRUE);
        const DWORD options = manager ? manager->GetSkinOptions() : 0;
        const BOOL hookThreads = manager ? manager->m_bHookThreadCreation : TRUE;
        const QTK_HOOKED_FUNCTION_ROW* rows = HookedFunctionTable();
        for (int i = 0; i < QTK_API_HOOK_SLOTS; ++i)
        {
            const QTK_HOOKED_FUNCTION_ROW& row = rows[i];
            // Slots 88 to 90 follow m_bHookThreadCreation, and with no manager they are hooked.
            if (row.nSlot >= 88 && row.nSlot <= 90 && !hookThreads)
                continue;
            if (row.pfnCondition && !row.pfnCondition())
                continue;
            // A zero mask means the row always applies. Otherwise the row needs at least one bit
            // shared with the skin options.
            if (row.dwOptionMask && !(row.dwOptionMask & options))
                continue;
            HookApiFunction(row.nSlot, row.pszModule, row.pszFunction, row.pfnReplacement, &list);
        }
        // Every module in the list gets a reference, which RemoveAllHooks releases for the modules
        // loaded at that time.
        for (HMODULE module = list.GetFirstModule(); module; module = list.GetNextModule())
            AddModuleRef(module);
        // The flags switch only after every row is done, so IsInstalling is true for the whole
        // pass.
        g_installing = FALSE;
        g_installed = TRUE;
    }
    if (manager)
        manager->m_syncLock.UnlockShared();
}

void CQTKSkinManagerLegacyApiHook::RemoveHooks()
{
    WriteLockScope lock(this);
    // Function objects are kept, so a later InstallHooks reuses the same slots.
    if (!g_installed)
        return;
    RemoveAllHooks(FALSE);
    g_installed = FALSE;
}

// One reference is released for each currently loaded module. Then every hooked function is
// unhooked over that same list, and the objects are freed only when asked.
void CQTKSkinManagerLegacyApiHook::RemoveAllHooks(BOOL deleteObjects)
{
    WriteLockScope lock(this);
    {
        CQTKSkinManagerModuleList list(::GetCurrentProcessId(), TRUE);
        list.Refresh(TRUE);
        for (HMODULE module = list.GetFirstModule(); module; module = list.GetNextModule())
            ReleaseModuleRef(module);
        for (auto& slot : m_slots)
        {
            CQTKSkinManagerLegacyApiFunction* fn = slot.load(std::memory_order_acquire);
            if (fn && fn->m_bHooked)
                fn->UnhookAllModules(&list);
        }
    }
    if (deleteObjects)
    {
        for (auto& slot : m_slots)
            delete slot.exchange(nullptr, std::memory_order_acq_rel);
    }
}

void CQTKSkinManagerLegacyApiHook::ExcludeModule(LPCWSTR name, BOOL win9xOnly)
{
    WriteLockScope lock(this);
    // A null name becomes an empty string, which never matches. The handle stays null until an
    // install or HookModule resolves it.
    m_arrExcluded.Add(EXCLUDEDMODULE{nullptr, CString(name ? name : L""), win9xOnly});
}

void* CQTKSkinManagerLegacyApiHook::GetRealFunction(int slot)
{
    CQTKSkinManagerLegacyApiFunction* fn = GetApiFunction(slot);
    // Null when the slot holds no function object.
    return fn ? fn->m_pfnReal : nullptr;
}

BOOL CQTKSkinManagerLegacyApiHook::CallRealAdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle)
{
    // With slot 126 empty it fails with ERROR_PROC_NOT_FOUND set as the last error.
    void* real = GetRealFunction(126);
    if (!real)
    {
        ::SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    return reinterpret_cast<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD)>(real)(rect, style, menu, exStyle);
}

LRESULT CQTKSkinManagerLegacyApiHook::CallRealCallWindowProc(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam,
                                                             LPARAM lParam)
{
    // Falls back to CallWindowProcW when slot 123 is empty.
    if (void* real = GetRealFunction(123))
        return reinterpret_cast<LRESULT(WINAPI*)(WNDPROC, HWND, UINT, WPARAM, LPARAM)>(real)(previous, hwnd, message,
                                                                                             wParam, lParam);
    return ::CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

void* CQTKSkinManagerLegacyApiHook::GetRealOpenThemeData()
{
    return GetRealFunction(101);
}

void* CQTKSkinManagerLegacyApiHook::GetRealCloseThemeData()
{
    return GetRealFunction(103);
}

void CQTKSkinManagerLegacyApiHook::RedirectThemeWrapper(CQTKWinThemeWrapper* wrapper)
{
    // Each pair maps a wrapper table entry to a hook slot. Example: {4, 101} puts slot 101's
    // replacement, the slot GetRealOpenThemeData reads, into entry 4.
    static const struct
    {
        int entry;
        int slot;
    } kEntries[] = {{4, 101}, {0, 102}, {1, 103}, {34, 104}, {29, 105}, {9, 106},
                    {8, 107}, {40, 108}, {20, 109}, {19, 110}, {25, 111}};
    // With a null wrapper only the import hooking below is done.
    if (wrapper)
    {
        wrapper->CreatePrivateTable();
        for (const auto& e : kEntries)
            wrapper->SetTableEntry(e.entry, HookedFunctionRow(e.slot)->pfnReplacement);
    }
    CQTKSkinManagerModuleList list(::GetCurrentProcessId(), TRUE);
    list.Refresh(TRUE);
    for (const auto& e : kEntries)
    {
        const QTK_HOOKED_FUNCTION_ROW* row = HookedFunctionRow(e.slot);
        HookApiFunction(row->nSlot, row->pszModule, row->pszFunction, row->pfnReplacement, &list);
    }
}

CQTKSkinManagerLegacyApiFunction* CQTKSkinManagerLegacyApiHook::HookApiFunction(int slot, LPCSTR module, LPCSTR name,
                                                                                void* replacement,
                                                                                CQTKSkinManagerModuleList* list)
{
    try
    {
        // When the function cannot be found, its module is loaded and the lookup tried again. On
        // success that module's load reference is kept, and on failure it is freed. Any exception
        // gives null.
        HMODULE h = ResolveModule(this, module);
        void* address = ResolveFunction(this, h, name);
        if (!address)
        {
            HMODULE loaded = LoadRowModule(module);
            if (!loaded)
                return nullptr;
            h = ResolveModule(this, module);
            address = ResolveFunction(this, h, name);
            if (!address)
            {
                ::FreeLibrary(loaded);
                return nullptr;
            }
        }
        return CreateApiFunction(slot, module, name, address, replacement, list);
    }
    catch (...)
    {
        return nullptr;
    }
}

CQTKSkinManagerLegacyApiFunction* CQTKSkinManagerLegacyApiHook::CreateApiFunction(int slot, LPCSTR module, LPCSTR name,
                                                                                  void* address, void* replacement,
                                                                                  CQTKSkinManagerModuleList* list)
{
    // An out-of-range slot gives null before any lock is taken.
    if (slot < 0 || slot >= QTK_API_HOOK_SLOTS)
        return nullptr;
    WriteLockScope lock(this);
    CQTKSkinManagerLegacyApiFunction* fn = m_slots[slot].load(std::memory_order_acquire);
    // An existing object is reused and only hooked again, so the module, name, address and
    // replacement passed now are ignored for it.
    if (!fn)
    {
        void* exportAddress = nullptr;
        // When the real address lies in the shim engine, the export address is kept as a second
        // value for ReplaceImportEntry to match.
        if (m_bShimEngineActive && g_system.isAddressInShimEngine(address))
            if (HMODULE exporter = ::GetModuleHandleA(module))
                exportAddress = GetExportAddress(exporter, name);
        fn = new CQTKSkinManagerLegacyApiFunction();
        fn->m_pfnReal = address;
        fn->m_pfnExport = exportAddress;
        fn->m_pfnReplacement = replacement;
        fn->m_pOwner = this;
        ::lstrcpynA(fn->m_szModuleName, module, sizeof(fn->m_szModuleName));
        ::lstrcpynA(fn->m_szFunctionName, name, sizeof(fn->m_szFunctionName));
        const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(address);
        // When the resolved address is a push stub, the stub's target becomes the real function,
        // the same value ReplaceImportEntry finds through stubs.
        if (IsPushStub(value))
            fn->m_pfnReal = *reinterpret_cast<void* const*>(value + 1);
        // The store happens after the object is filled in, so readers that load the slot see it
        // complete.
        m_slots[slot].store(fn, std::memory_order_release);
    }
    fn->HookAllModules(list);
    return fn;
}

CQTKSkinManagerLegacyApiFunction* CQTKSkinManagerLegacyApiHook::FindApiFunction(LPCSTR module, LPCSTR name)
{
    // Names match without case. The first match decides: it is returned when it has a real
    // address, and the search ends with null otherwise. Every failure sets ERROR_PROC_NOT_FOUND.
    if (module && name)
    {
        ReadLockScope lock(this);
        for (auto& slot : m_slots)
        {
            CQTKSkinManagerLegacyApiFunction* fn = slot.load(std::memory_order_acquire);
            if (!fn)
                continue;
            ReadLockScope fnLock(fn);
            if (AsciiEqualNoCase(fn->m_szModuleName, module) && AsciiEqualNoCase(fn->m_szFunctionName, name))
            {
                if (fn->m_pfnReal)
                    return fn;
                break;
            }
        }
    }
    ::SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL CQTKSkinManagerLegacyApiHook::IsModuleExcluded(HMODULE module)
{
    ReadLockScope lock(this);
    // The Win9x flag comes from the manager when there is one, otherwise from the system table.
    const BOOL win9x = m_pManager ? m_pManager->m_bWin9x : g_system.isWin9x();
    wchar_t path[MAX_PATH];
    const wchar_t* fileName = nullptr;
    for (INT_PTR i = 0; i < m_arrExcluded.GetSize(); ++i)
    {
        const EXCLUDEDMODULE& record = m_arrExcluded[i];
        if (record.bWin9xOnly && !win9x)
            continue;
        // A record with a known handle excludes exactly that module.
        if (record.hModule && record.hModule == module)
            return TRUE;
        const int length = record.strName.GetLength();
        if (length == 0 || record.strName[length - 1] != L'*')
            continue;
        // The module's file name is read once, on the first wildcard record. A failed read or a
        // path of MAX_PATH or more ends the check as not excluded.
        if (!fileName)
        {
            DWORD got = ::GetModuleFileNameW(module, path, MAX_PATH);
            if (!got || got >= MAX_PATH)
                return FALSE;
            path[got] = 0;
            const wchar_t* slash = ::wcsrchr(path, L'\\');
            fileName = slash ? slash + 1 : path;
        }
        // The prefix compares ASCII letters without case (the file system's own case rules do not
        // matter for the names we exclude).
        int n = length - 1;
        int k = 0;
        for (; k < n; ++k)
        {
            wchar_t a = fileName[k], b = record.strName[k];
            // A file name shorter than the prefix ends the loop with k below n, so it does not
            // match.
            if (!a)
                break;
            if (a >= L'a' && a <= L'z')
                a = static_cast<wchar_t>(a - 32);
            if (b >= L'a' && b <= L'z')
                b = static_cast<wchar_t>(b - 32);
            if (a != b)
                break;
        }
        if (k == n)
            return TRUE;
    }
    return FALSE;
}

void CQTKSkinManagerLegacyApiHook::HookModule(HMODULE module, DWORD flags)
{
    ReadLockScope lock(this);
    // Exact-name records without a handle are resolved first, since the module being hooked may be
    // one of them.
    for (INT_PTR i = 0; i < m_arrExcluded.GetSize(); ++i)
    {
        EXCLUDEDMODULE& record = m_arrExcluded[i];
        const int length = record.strName.GetLength();
        if (!record.hModule && length && record.strName[length - 1] != L'*')
            record.hModule = ::GetModuleHandleW(record.strName);
    }
    // Excluded modules, a null module and flags with bit 0x02 set are left unpatched.
    if (IsModuleExcluded(module) || !module || (flags & 0x02))
        return;
    for (auto& slot : m_slots)
    {
        CQTKSkinManagerLegacyApiFunction* fn = slot.load(std::memory_order_acquire);
        if (!fn)
            continue;
        WriteLockScope fnLock(fn);
        // Any success marks the function hooked, so later unhooking visits it.
        if (ReplaceImportEntry(fn->m_szModuleName, fn->m_pfnReal, fn->m_pfnReplacement, module, fn->m_pfnExport))
            fn->m_bHooked = TRUE;
    }
}

void CQTKSkinManagerLegacyApiHook::UnhookModule(HMODULE module)
{
    WriteLockScope lock(this);
    for (auto& slot : m_slots)
    {
        CQTKSkinManagerLegacyApiFunction* fn = slot.load(std::memory_order_acquire);
        // Only functions marked hooked are patched back, from replacement to real.
        if (!fn || !fn->m_bHooked)
            continue;
        WriteLockScope fnLock(fn);
        ReplaceImportEntry(fn->m_szModuleName, fn->m_pfnReplacement, fn->m_pfnReal, module, fn->m_pfnExport);
    }
}

LONG CQTKSkinManagerLegacyApiHook::AddModuleRef(HMODULE module)
{
    // Modules of the application are not counted and always report 1.
    if (m_pManager && m_pManager->IsModuleOfApplication(module))
        return 1;
    WriteLockScope lock(this);
    LONG count = 0;
    // An unknown module starts at 0, so its first reference gives 1.
    m_mapModuleRefs.Lookup(module, count);
    m_mapModuleRefs.SetAt(module, ++count);
    return count;
}

LONG CQTKSkinManagerLegacyApiHook::ReleaseModuleRef(HMODULE module)
{
    if (m_pManager && m_pManager->IsModuleOfApplication(module))
        return 1;
    WriteLockScope lock(this);
    LONG count = 0;
    // -1 means the module was never counted. At the last reference the entry is removed and 0
    // returned. Example: a count of 2 becomes 1, and a count of 1 is removed.
    if (!m_mapModuleRefs.Lookup(module, count))
        return -1;
    if (count <= 1)
    {
        m_mapModuleRefs.RemoveKey(module);
        return 0;
    }
    m_mapModuleRefs.SetAt(module, --count);
    return count;
}

int CQTKSkinManagerLegacyApiHook::GetModuleRefCount(HMODULE module)
{
    ReadLockScope lock(this);
    LONG count = 0;
    // A module without an entry reports 0.
    return m_mapModuleRefs.Lookup(module, count) ? count : 0;
}
