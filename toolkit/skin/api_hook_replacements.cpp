// The replacement functions. Each looks its slot up first, decides from the hook's state and the
// skin manager's loaded style whether to answer, and otherwise calls the real function with the
// caller's arguments. The manager lock is released before a call is passed on, except where a
// theme function passes a skin class's own system handle (see SkinClassUse).
#include "toolkit/skin/api_hook_replacements.h"

#include <shlwapi.h>

#include <cwchar>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/skin/api_hook_legacy.h"
#include "toolkit/skin/api_hook_skin_bridge.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_menu_tracker.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_resource_file.h"
#include "toolkit/skin/skin_schema.h"
#include "toolkit/skin/style_names.h"

namespace
{
// Counts thread records that are allocated and not yet freed. CreateThread's replacement
// increments it, and FreeThreadRecord decrements it, whether the record is freed by the started
// thread or after a failed creation.
volatile LONG g_threadRecords = 0;

// What a replacement needs of its function object, copied at the lookup. The copy is taken under
// the hook's lifetime lock, which the hook's destructor takes exclusively to stop publishing
// itself before it frees its function objects: a call in progress never reads a freed one.
struct SlotView
{
    // The real function's address. Null means the slot has no function object, and the lookup then
    // reports ERROR_PROC_NOT_FOUND.
    void* m_pfnReal;
    // The function object's hooked flag as it was at the lookup. A later change through HandOut is
    // not seen by this copy.
    BOOL m_bHooked;
    // The hook that owns the function object. Replacements use it for module references,
    // real-function lookup and default-procedure routing.
    CQTKSkinManagerLegacyApiHook* m_pOwner;

    // Lets the copied view be used with pointer syntax, so a replacement writes fn->m_pOwner the
    // same way whether it holds a view or a function object.
    const SlotView* operator->() const { return this; }
    // Only the real address decides whether a lookup succeeded. The hooked flag and owner are not
    // tested here.
    explicit operator bool() const { return m_pfnReal != nullptr; }
};

// Every replacement calls this first and works from the returned copy. No lock on the hook is held
// after it returns.
SlotView Lookup(int slot)
{
    SlotView view = {nullptr, FALSE, nullptr};
    ::AcquireSRWLockShared(CQTKSkinManagerLegacyApiHook::LifetimeLock());
    CQTKSkinManagerLegacyApiHook* hook = CQTKSkinManagerLegacyApiHook::Instance();
    if (CQTKSkinManagerLegacyApiFunction* fn = hook ? hook->GetApiFunction(slot) : nullptr)
        view = SlotView{fn->m_pfnReal, fn->m_bHooked, fn->m_pOwner};
    ::ReleaseSRWLockShared(CQTKSkinManagerLegacyApiHook::LifetimeLock());
    // A failed lookup leaves ERROR_PROC_NOT_FOUND as the last error, so callers that return null
    // or FALSE without calling anything still give the caller a reason.
    if (!view.m_pfnReal)
        ::SetLastError(ERROR_PROC_NOT_FOUND);
    return view;
}

// Casts the copied address to the signature the calling replacement knows for its slot. A slot
// with a different real signature would be called wrongly, so each caller must name the exact
// signature of its slot.
template <typename Fn>
Fn Real(const SlotView& fn)
{
    return reinterpret_cast<Fn>(fn.m_pfnReal);
}

// A replacement answers from the skin only while the hook as a whole is installed and this slot's
// function object was hooked when it was looked up.
BOOL InstalledAndHooked(const SlotView& fn)
{
    return CQTKSkinManagerLegacyApiHook::IsInstalled() && fn.m_bHooked;
}

// Returns null when no hook instance exists or the hook has no manager. Callers test for null
// before locking.
CQTKSkinManager* Manager()
{
    CQTKSkinManagerLegacyApiHook* hook = CQTKSkinManagerLegacyApiHook::Instance();
    return hook ? hook->GetManager() : nullptr;
}

// The metrics of the loaded style, under the manager lock the caller holds shared.
CQTKSkinManagerMetrics* LoadedMetrics(CQTKSkinManager* manager)
{
    // A style counts only when the loaded flag is set and a schema exists. Either one missing
    // makes every caller fall back to the real function.
    if (!manager->m_bLoaded || !manager->m_pSchema)
        return nullptr;
    return manager->m_pSchema->GetMetrics();
}

BOOL EqualsUxTheme(LPCSTR name)
{
    return name && ::lstrcmpiA(name, "UxTheme.dll") == 0;
}

BOOL EqualsUxTheme(LPCWSTR name)
{
    return name && ::lstrcmpiW(name, L"UxTheme.dll") == 0;
}

// Whether the uxtheme module handle is to be answered with the skin's stand-in.
BOOL AnswersThemeModule()
{
    CQTKSkinManager* manager = Manager();
    if (!manager)
        return FALSE;
    ReadLockScope lock(manager);
    return manager->m_bLoaded && (manager->m_dwApplyOptions & QTK_SKIN_APPLY_COLORS);
}

// The skin class a theme handle stands for, held for the scope: the manager stays locked shared
// while the handle is a class of the loaded schema, because an unload on another thread frees the
// schema and its classes under the exclusive lock. A system handle holds nothing. The real theme
// functions neither send messages nor call back, so a class's own system handle is passed to them
// with the lock still held: the class closes that handle when it goes. A handle that was a class
// of a style unloaded since is stale: it is answered here and never reaches the system either.
class SkinClassUse
{
public:
    // m_stale starts from whether the handle looks like a class address at all. It is cleared only
    // when the handle is found among the loaded schema's classes, so a class-shaped handle that is
    // not found stays stale.
    explicit SkinClassUse(HTHEME theme)
        : m_manager(theme ? Manager() : nullptr), m_class(nullptr),
          m_stale(CQTKSkinManagerClass::IsClassAddress(theme))
    {
        // A null theme never looks up the manager, and no lock is taken without one.
        if (!m_manager)
            return;
        // The lock is taken before the search so that the class found cannot be freed by an unload
        // between the search and its use.
        m_manager->m_syncLock.LockShared();
        m_class = m_manager->FindSkinClass(theme);
        if (m_class)
        {
            // A class of the loaded schema is not stale, even if its address test said otherwise.
            m_stale = FALSE;
            return;
        }
        // Not a class of this schema: the lock is dropped at once, and the cleared m_manager keeps
        // the destructor from unlocking a second time.
        m_manager->m_syncLock.UnlockShared();
        m_manager = nullptr;
    }
    // Releases the shared lock only when the constructor kept it, that is only when a class was
    // found.
    ~SkinClassUse()
    {
        if (m_manager)
            m_manager->m_syncLock.UnlockShared();
    }
    SkinClassUse(const SkinClassUse&) = delete;
    SkinClassUse& operator=(const SkinClassUse&) = delete;

    // Null for a system handle and for a stale one. Callers test Stale() first, then use this to
    // pick between the skin and the system.
    CQTKSkinManagerClass* Class() const { return m_class; }
    // A skin class of a style that is gone.
    BOOL Stale() const { return m_stale; }
    // Non-null exactly when a class was found and the lock is held. Callers use it only after
    // Answers() or Class() is true.
    CQTKSkinManager* GetManager() const { return m_manager; }
    // Whether the style answers for the class now.
    BOOL Answers() const { return m_class && CQTKSkinManagerLegacyApiHook::IsInstalled() && m_manager->m_bLoaded; }
    // The handle the system is given: a class's own system handle, else the caller's.
    HTHEME Native(HTHEME theme) const { return m_class ? m_class->m_hNativeTheme : theme; }

private:
    // Non-null only while the shared lock is held for m_class.
    CQTKSkinManager* m_manager;
    // The class the handle stands for, valid only while m_manager holds the lock.
    CQTKSkinManagerClass* m_class;
    // True for a handle that passes the class-address test but is not a class of the loaded
    // schema.
    BOOL m_stale;
};

// Carries the caller's start routine and argument to the skinned start procedure. It is
// heap-allocated so it can outlive the creating call.
struct ThreadRecord
{
    LPTHREAD_START_ROUTINE start;
    LPVOID parameter;
};

// The only place records are freed, so the live count stays in step with the allocations.
void FreeThreadRecord(ThreadRecord* record)
{
    delete record;
    ::InterlockedDecrement(&g_threadRecords);
}
} // namespace

// Reports how many records are still waiting for their thread to start. It falls back to zero once
// every created thread has run its start procedure.
LONG QTKSkinThreadRecordsAlive()
{
    return g_threadRecords;
}

// --- library loading ---------------------------------------------------------------------------

namespace
{
// Balances the calling thread's load depth, also when the loader throws.
class LoadDepthScope
{
public:
    // Each thread has its own depth counter from the hook. A nested load, for example one made
    // from a module's initialisation during an outer load, sees a depth above one.
    explicit LoadDepthScope(CQTKSkinManagerLegacyApiHook* hook) : m_depth(hook ? hook->GetLoadDepth() : nullptr)
    {
        if (m_depth)
            ++*m_depth;
    }
    ~LoadDepthScope()
    {
        if (m_depth)
            --*m_depth;
    }
    // Without a hook there is no counter, and the depth reads as one. AfterLoad returns early for
    // a missing hook anyway.
    int Depth() const { return m_depth ? *m_depth : 1; }

private:
    int* m_depth;
};

// Hooks a newly loaded module once, after the real loader returns, and only for the outermost load
// on the thread. Modules loaded by nested loads are picked up when the outer load finishes only if
// something else hooks them.
void AfterLoad(CQTKSkinManagerLegacyApiHook* hook, HMODULE result, const LoadDepthScope& depth)
{
    // A handle with either of its two low bits set is a data-file or image-resource mapping, which
    // has no code to hook. Depth 2 or more means a load inside a load.
    if (!hook || !result || (reinterpret_cast<ULONG_PTR>(result) & 3) != 0 || depth.Depth() != 1)
        return;
    // AddModuleRef returning one means this is the module's first reference, so repeated loads of
    // the same module hook it only once.
    if (hook->AddModuleRef(result) == 1)
        hook->HookModule(result, 0);
}
} // namespace

// Serves both LoadLibraryA and LoadLibraryW. Slots below 8 take a narrow name, and all others a
// wide one.
HMODULE HookedLoadLibrary(int slot, const void* name)
{
    const SlotView fn = Lookup(slot);
    if (!fn)
        return nullptr;
    CQTKSkinManagerLegacyApiHook* hook = fn->m_pOwner;
    LoadDepthScope depth(hook);
    // The depth scope is already counting during the real load, so loads it triggers see a depth
    // of two and skip hooking.
    HMODULE result = slot < 8 ? Real<HMODULE(WINAPI*)(LPCSTR)>(fn)(static_cast<LPCSTR>(name))
                              : Real<HMODULE(WINAPI*)(LPCWSTR)>(fn)(static_cast<LPCWSTR>(name));
    AfterLoad(hook, result, depth);
    return result;
}

// Serves both variants of LoadLibraryEx. Slots below 24 take a narrow name, and all others a wide
// one.
HMODULE HookedLoadLibraryEx(int slot, const void* name, HANDLE file, DWORD flags)
{
    const SlotView fn = Lookup(slot);
    if (!fn)
        return nullptr;
    CQTKSkinManagerLegacyApiHook* hook = fn->m_pOwner;
    LoadDepthScope depth(hook);
    // The flags go to the loader unchanged. A data-file load returns a handle with low bits set,
    // and AfterLoad skips it.
    HMODULE result = slot < 24
                         ? Real<HMODULE(WINAPI*)(LPCSTR, HANDLE, DWORD)>(fn)(static_cast<LPCSTR>(name), file, flags)
                         : Real<HMODULE(WINAPI*)(LPCWSTR, HANDLE, DWORD)>(fn)(static_cast<LPCWSTR>(name), file, flags);
    AfterLoad(hook, result, depth);
    return result;
}

// Releases this process's reference on a hooked module before the real free, so the hook's count
// drops together with the loader's.
BOOL HookedFreeLibrary(int slot, HMODULE module)
{
    const SlotView fn = Lookup(slot);
    if (!fn)
        return FALSE;
    // The stand-in handle of the visual-styles module was never loaded: freeing it must not reach
    // the loader, which would take it for a data-file mapping.
    if (module == SkinThemeModuleHandle)
        return TRUE;
    // At the last reference the module is unhooked while it is still mapped, before the real call
    // can unload it. Handles with low bits set were never counted and are skipped.
    if (module && (reinterpret_cast<ULONG_PTR>(module) & 3) == 0 && fn->m_pOwner->ReleaseModuleRef(module) == 0)
        fn->m_pOwner->UnhookModule(module);
    // Every other handle, null included, goes to the real FreeLibrary, which reports its own
    // errors.
    return Real<BOOL(WINAPI*)(HMODULE)>(fn)(module);
}

// Does not return. Either the real function or ExitThread ends the calling thread.
void HookedFreeLibraryAndExitThread(int slot, HMODULE module, DWORD exitCode)
{
    const SlotView fn = Lookup(slot);
    if (!fn)
        return;
    if (module == SkinThemeModuleHandle)
        ::ExitThread(exitCode);
    // Same release and unhook as FreeLibrary, done before the real call, because that call never
    // returns to this code.
    if (module && (reinterpret_cast<ULONG_PTR>(module) & 3) == 0 && fn->m_pOwner->ReleaseModuleRef(module) == 0)
        fn->m_pOwner->UnhookModule(module);
    Real<void(WINAPI*)(HMODULE, DWORD)>(fn)(module, exitCode);
}

namespace
{
// A replacement handed out by name is called like a patched entry from then on: its function
// counts as hooked, so that it answers for the caller as an import would.
FARPROC HandOut(CQTKSkinManagerLegacyApiFunction* found)
{
    // The flag is set only while the hook is installed. During installation or after removal the
    // replacement is still returned, but its slot keeps its old hooked state.
    if (CQTKSkinManagerLegacyApiHook::IsInstalled())
        found->m_bHooked = TRUE;
    return reinterpret_cast<FARPROC>(found->m_pfnReplacement);
}
} // namespace

// The replacement is given out in place of the real address only for named exports of a module
// this hook has a replacement for. Ordinals, lookups made during installation, and unknown names
// get the real answer.
FARPROC HookedGetProcAddress(int slot, HMODULE module, LPCSTR name)
{
    const SlotView fn = Lookup(slot);
    if (!fn)
        return nullptr;
    auto real = Real<FARPROC(WINAPI*)(HMODULE, LPCSTR)>(fn);
    // A name pointer whose high bits are all zero is an ordinal, the usual convention for imports
    // by number. Ordinals are never matched against replacements.
    if (CQTKSkinManagerLegacyApiHook::IsInstalling() || (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0)
        return real(module, name);
    CQTKSkinManagerLegacyApiHook* hook = fn->m_pOwner;
    if (module == SkinThemeModuleHandle)
    {
        // The stand-in handle is ours alone: a name without a replacement is not found, and a
        // real visual-styles function is never handed out, because it would receive the skin's
        // class pointers as theme handles.
        if (CQTKSkinManagerLegacyApiFunction* found = hook->FindApiFunction("UXTHEME.DLL", name))
            return HandOut(found);
        ::SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // The module's file name picks the replacement table. A path that does not fit MAX_PATH gives
    // up matching and passes through.
    char path[MAX_PATH];
    DWORD length = ::GetModuleFileNameA(module, path, MAX_PATH);
    // A length of zero is a failed call, and a length of MAX_PATH means the path was truncated.
    // Both skip matching.
    if (length && length < MAX_PATH)
    {
        path[length] = 0;
        LPCSTR fileName = ::PathFindFileNameA(path);
        if (EqualsUxTheme(fileName))
            return real(module, name);
        // FindApiFunction is given the bare file name, for example "USER32.dll", and the export
        // name.
        if (CQTKSkinManagerLegacyApiFunction* found = hook->FindApiFunction(fileName, name))
            return HandOut(found);
    }
    // Reached when no replacement matched or the path could not be read.
    return real(module, name);
}

HMODULE HookedGetModuleHandleA(int slot, LPCSTR name)
{
    const SlotView fn = Lookup(slot);
    if (!fn)
        return nullptr;
    // AnswersThemeModule takes the manager lock, so it is tested last, after the cheaper tests
    // have already passed.
    if (InstalledAndHooked(fn) && EqualsUxTheme(name) && AnswersThemeModule())
        return SkinThemeModuleHandle;
    return Real<HMODULE(WINAPI*)(LPCSTR)>(fn)(name);
}

HMODULE HookedGetModuleHandleW(int slot, LPCWSTR name)
{
    const SlotView fn = Lookup(slot);
    if (!fn)
        return nullptr;
    if (InstalledAndHooked(fn) && EqualsUxTheme(name) && AnswersThemeModule())
        return SkinThemeModuleHandle;
    return Real<HMODULE(WINAPI*)(LPCWSTR)>(fn)(name);
}

BOOL HookedGetModuleHandleExA(int slot, DWORD flags, LPCSTR name, HMODULE* module)
{
    const SlotView fn = Lookup(slot);
    if (!fn)
        return FALSE;
    // With the FROM_ADDRESS flag, the name argument is an address, not a string, so it is never
    // compared. A null output pointer goes to the real function, which reports the error.
    if (InstalledAndHooked(fn) && !(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) && EqualsUxTheme(name) &&
        AnswersThemeModule() && module)
    {
        *module = SkinThemeModuleHandle;
        return TRUE;
    }
    return Real<BOOL(WINAPI*)(DWORD, LPCSTR, HMODULE*)>(fn)(flags, name, module);
}

BOOL HookedGetModuleHandleExW(int slot, DWORD flags, LPCWSTR name, HMODULE* module)
{
    const SlotView fn = Lookup(slot);
    if (!fn)
        return FALSE;
    if (InstalledAndHooked(fn) && !(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) && EqualsUxTheme(name) &&
        AnswersThemeModule() && module)
    {
        *module = SkinThemeModuleHandle;
        return TRUE;
    }
    return Real<BOOL(WINAPI*)(DWORD, LPCWSTR, HMODULE*)>(fn)(flags, name, module);
}

namespace
{
// Set by SetSkinApiHookBridge. While it is null, the skin-objects bridge is used.
CQTKSkinApiHookBridge* volatile g_bridge = nullptr;
} // namespace

// Every replacement reaches drawing and routing through this, so a bridge that has been set takes
// over all of them at once.
CQTKSkinApiHookBridge* SkinApiHookBridge()
{
    CQTKSkinApiHookBridge* bridge = g_bridge;
    // The global is read once into a local, so the null test and the returned value agree even if
    // another thread changes it in between.
    return bridge ? bridge : SkinObjectsApiHookBridge();
}

// Passing null restores the default skin-objects bridge.
void SetSkinApiHookBridge(CQTKSkinApiHookBridge* bridge)
{
    g_bridge = bridge;
}

// --- threads -----------------------------------------------------------------------------------

HANDLE HookedCreateThread(int slot, LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                          LPVOID parameter, DWORD creationFlags, LPDWORD threadId)
{
    const SlotView fn = Lookup(slot);
    if (!fn)
        return nullptr;
    auto real = Real<HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD)>(fn);
    // Only threads created while a style is loaded and new threads are to be skinned get the
    // wrapper start procedure. All others start exactly as the caller asked.
    BOOL skin = FALSE;
    if (InstalledAndHooked(fn))
    {
        if (CQTKSkinManager* manager = Manager())
        {
            ReadLockScope lock(manager);
            // The decision is read under the lock, and the lock is released before the real
            // creation call.
            skin = manager->m_bLoaded && manager->m_bSkinNewThreads;
        }
    }
    if (!skin)
        return real(attributes, stackSize, start, parameter, creationFlags, threadId);
    // If the record cannot be allocated, the thread is created unwrapped rather than failing the
    // caller.
    ThreadRecord* record = new (std::nothrow) ThreadRecord{start, parameter};
    if (!record)
        return real(attributes, stackSize, start, parameter, creationFlags, threadId);
    ::InterlockedIncrement(&g_threadRecords);
    // The creation flags are passed on, so a suspended thread keeps its record until it is resumed
    // and runs the start procedure.
    HANDLE thread = real(attributes, stackSize, &SkinThreadStartProc, record, creationFlags, threadId);
    if (!thread)
    {
        // No thread will run the start procedure, which would otherwise free the record.
        DWORD error = ::GetLastError();
        FreeThreadRecord(record);
        ::SetLastError(error);
    }
    return thread;
}

// Runs first on each wrapped thread. It frees the record, hooks the thread into the skin, and then
// runs the caller's routine, whose return value becomes the thread's exit code.
DWORD WINAPI SkinThreadStartProc(LPVOID parameter)
{
    ThreadRecord* record = static_cast<ThreadRecord*>(parameter);
    // Both fields are copied before the record is freed, because nothing reads the record
    // afterwards.
    LPTHREAD_START_ROUTINE start = record->start;
    LPVOID startParameter = record->parameter;
    // Freed before the thread-hook step, so a record never stays alive past its thread's start,
    // even if that step blocks.
    FreeThreadRecord(record);
    // The thread may start late, when the manager that let it be created is going away on
    // another thread: the lifetime lock keeps the manager alive while the thread uses it, and
    // a manager gone by then is not touched.
    ::AcquireSRWLockShared(CQTKSkinManagerLegacyApiHook::LifetimeLock());
    // Manager() is read under the lifetime lock, so a hook destroyed in between yields null rather
    // than a freed manager.
    if (CQTKSkinManager* manager = Manager())
    {
        ReadLockScope lock(manager);
        manager->EnsureThreadHook();
    }
    ::ReleaseSRWLockShared(CQTKSkinManagerLegacyApiHook::LifetimeLock());
    // The caller's routine runs with no lock held, so a long-running thread does not block a hook
    // or manager teardown.
    return start(startParameter);
}

// --- window classes and default procedures -----------------------------------------------------

namespace
{
// The slot whose real function replaces a default-procedure replacement in a class registration;
// -1 for any other procedure.
int DefaultProcSlot(WNDPROC proc, BOOL wide)
{
    // Compares the class procedure with each default-procedure replacement of the matching
    // character set. For example, a narrow class whose procedure is HookedDefDlgProcA maps to slot
    // 120.
    void* p = reinterpret_cast<void*>(proc);
    if (!wide)
    {
        if (p == reinterpret_cast<void*>(&HookedDefWindowProcA))
            return 114;
        if (p == reinterpret_cast<void*>(&HookedDefMDIChildProcA))
            return 116;
        if (p == reinterpret_cast<void*>(&HookedDefDlgProcA))
            return 120;
    }
    else
    {
        if (p == reinterpret_cast<void*>(&HookedDefWindowProcW))
            return 115;
        if (p == reinterpret_cast<void*>(&HookedDefMDIChildProcW))
            return 117;
        if (p == reinterpret_cast<void*>(&HookedDefDlgProcW))
            return 121;
    }
    return -1;
}

// A class registered with one of the default-procedure replacements as its window procedure is
// registered with the matching real system procedure instead, so windows of that class call the
// system directly.
template <typename WndClass>
ATOM RegisterClassCommon(int slot, const WndClass* wc, BOOL wide)
{
    const SlotView fn = Lookup(slot);
    if (!fn)
        return 0;
    auto real = Real<ATOM(WINAPI*)(const WndClass*)>(fn);
    // The owner is held shared for the whole registration, including the real call.
    ReadLockScope lock(fn->m_pOwner);
    if (InstalledAndHooked(fn) && wc)
    {
        // A wide replacement in a narrow registration, or the reverse, gives -1 and is registered
        // unchanged.
        int procSlot = DefaultProcSlot(wc->lpfnWndProc, wide);
        if (procSlot >= 0)
        {
            if (void* system = fn->m_pOwner->GetRealFunction(procSlot))
            {
                // The caller's structure is const, so it is copied, and only the copy's procedure
                // is changed.
                WndClass copy = *wc;
                copy.lpfnWndProc = reinterpret_cast<WNDPROC>(system);
                return static_cast<ATOM>(real(&copy));
            }
        }
    }
    return real(wc);
}
} // namespace

ATOM WINAPI HookedRegisterClassA(const WNDCLASSA* wc)
{
    return RegisterClassCommon(91, wc, FALSE);
}

ATOM WINAPI HookedRegisterClassW(const WNDCLASSW* wc)
{
    return RegisterClassCommon(92, wc, TRUE);
}

// Routes a default-procedure call through the bridge. A TRUE return means the bridge produced
// *result, and the real procedure must not be called.
BOOL CQTKSkinManagerLegacyApiHook::RouteDefaultProc(HWND hwnd, void* realProc, int kind, LONG_PTR extra, UINT message,
                                                     WPARAM* wParam, LPARAM* lParam, LRESULT* result)
{
    // Skin objects run on their window's thread; a call for another thread's window goes on.
    if (::IsWindow(hwnd) && ::GetWindowThreadProcessId(hwnd, nullptr) != ::GetCurrentThreadId())
        return FALSE;
    // Without a manager nothing is routed, and the real procedure handles the message.
    if (!m_pManager)
        return FALSE;
    // wParam and lParam are passed by address, so the bridge may change them before the caller
    // passes them on to the real procedure.
    return SkinApiHookBridge()->RouteDefaultProc(m_pManager, hwnd, realProc, kind, extra, message, wParam, lParam,
                                                 result);
}

namespace
{
// Shared by every default-procedure replacement. kind tells the shape of the real call: 1
// CallWindowProc with extra as the previous procedure, 2 DefWindowProc, 3 DefMDIChildProc, 4
// DefFrameProc with extra as the MDI client, and 5 DefDlgProc.
LRESULT DefaultProcCommon(int slot, int kind, LONG_PTR extra, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                          BOOL route)
{
    const SlotView fn = Lookup(slot);
    if (!fn)
        return 0;
    // Routing happens only while the hook is installed and this slot is hooked. A caller passing
    // route FALSE always goes straight to the real function.
    if (route && InstalledAndHooked(fn))
    {
        LRESULT result = 0;
        // The real address is handed to the bridge so that it can call the system procedure itself
        // around its own handling.
        if (fn->m_pOwner->RouteDefaultProc(hwnd, fn->m_pfnReal, kind, extra, message, &wParam, &lParam, &result))
            return result;
    }
    // Reached after routing declined. The message parameters are the ones the bridge may have
    // changed.
    switch (kind)
    {
    case 1:
        return Real<LRESULT(WINAPI*)(WNDPROC, HWND, UINT, WPARAM, LPARAM)>(fn)(reinterpret_cast<WNDPROC>(extra), hwnd,
                                                                              message, wParam, lParam);
    case 4:
        return Real<LRESULT(WINAPI*)(HWND, HWND, UINT, WPARAM, LPARAM)>(fn)(hwnd, reinterpret_cast<HWND>(extra),
                                                                           message, wParam, lParam);
    default:
        return Real<LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM)>(fn)(hwnd, message, wParam, lParam);
    }
}
} // namespace

// Each default procedure has one slot per character set and shares the routing path. Only the slot
// and kind differ between the variants below.
LRESULT WINAPI HookedDefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultProcCommon(114, 2, 0, hwnd, message, wParam, lParam, TRUE);
}

LRESULT WINAPI HookedDefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultProcCommon(115, 2, 0, hwnd, message, wParam, lParam, TRUE);
}

LRESULT WINAPI HookedDefMDIChildProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultProcCommon(116, 3, 0, hwnd, message, wParam, lParam, TRUE);
}

LRESULT WINAPI HookedDefMDIChildProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultProcCommon(117, 3, 0, hwnd, message, wParam, lParam, TRUE);
}

LRESULT WINAPI HookedDefFrameProcA(HWND hwnd, HWND client, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultProcCommon(118, 4, reinterpret_cast<LONG_PTR>(client), hwnd, message, wParam, lParam, TRUE);
}

LRESULT WINAPI HookedDefFrameProcW(HWND hwnd, HWND client, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultProcCommon(119, 4, reinterpret_cast<LONG_PTR>(client), hwnd, message, wParam, lParam, TRUE);
}

LRESULT WINAPI HookedDefDlgProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultProcCommon(120, 5, 0, hwnd, message, wParam, lParam, TRUE);
}

LRESULT WINAPI HookedDefDlgProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultProcCommon(121, 5, 0, hwnd, message, wParam, lParam, TRUE);
}

// A null previous procedure is not routed, and the real CallWindowProc deals with it.
LRESULT WINAPI HookedCallWindowProcA(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultProcCommon(122, 1, reinterpret_cast<LONG_PTR>(previous), hwnd, message, wParam, lParam,
                             previous != nullptr);
}

LRESULT WINAPI HookedCallWindowProcW(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultProcCommon(123, 1, reinterpret_cast<LONG_PTR>(previous), hwnd, message, wParam, lParam,
                             previous != nullptr);
}

// Windows that have a skin object are refused the frame extension with E_NOTIMPL, and the system
// is not called. Every other window gets the real result.
HRESULT WINAPI HookedDwmExtendFrameIntoClientArea(HWND hwnd, const void* margins)
{
    const SlotView fn = Lookup(134);
    if (!fn)
        return E_NOTIMPL;
    if (CQTKSkinManagerLegacyApiHook::IsInstalled())
    {
        if (CQTKSkinManager* manager = Manager())
        {
            ReadLockScope lock(manager);
            // FindSkinObject is searched under the shared lock, so the window's skin object cannot
            // be removed during the test.
            if (manager->m_bLoaded && manager->FindSkinObject(hwnd))
                return E_NOTIMPL;
        }
    }
    return Real<HRESULT(WINAPI*)(HWND, const void*)>(fn)(hwnd, margins);
}

// --- colours and GDI ---------------------------------------------------------------------------

DWORD WINAPI HookedGetSysColor(int index)
{
    // A colour the metrics do not define comes back as 0xFFFFFFFF and falls through to the system.
    // For example, a style that sets only window text colours leaves every other index to the real
    // function.
    const SlotView fn = Lookup(93);
    if (!fn)
        return 0;
    if (InstalledAndHooked(fn))
    {
        CQTKSkinManager* manager = Manager();
        // Without a style the lock is not taken at all: the common pass-through stays cheap.
        if (manager && manager->m_bLoaded)
        {
            ReadLockScope lock(manager);
            if (CQTKSkinManagerMetrics* metrics = LoadedMetrics(manager))
            {
                COLORREF color = metrics->GetColor(index);
                // The loaded flag was read once without the lock. LoadedMetrics checks it again
                // under the lock, so an unload in between falls through.
                if (color != 0xFFFFFFFF)
                    return color;
            }
        }
    }
    return Real<DWORD(WINAPI*)(int)>(fn)(index);
}

// A brush from the metrics is owned by them. HookedDeleteObject refuses to delete it, so a
// caller's DeleteObject on it does not destroy the style's brush.
HBRUSH WINAPI HookedGetSysColorBrush(int index)
{
    const SlotView fn = Lookup(94);
    if (!fn)
        return nullptr;
    if (InstalledAndHooked(fn))
    {
        CQTKSkinManager* manager = Manager();
        // Without a style the lock is not taken at all: the common pass-through stays cheap.
        if (manager && manager->m_bLoaded)
        {
            ReadLockScope lock(manager);
            if (CQTKSkinManagerMetrics* metrics = LoadedMetrics(manager))
                if (HBRUSH brush = metrics->GetBrush(index))
                    return brush;
        }
    }
    return Real<HBRUSH(WINAPI*)(int)>(fn)(index);
}

// Only the brush argument is replaced. The real FillRect always does the drawing.
int WINAPI HookedFillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    const SlotView fn = Lookup(124);
    if (!fn)
        return 0;
    auto real = Real<int(WINAPI*)(HDC, const RECT*, HBRUSH)>(fn);
    const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(brush);
    // Brush values from 1 to 30 are read as a colour index plus one, the convention for class
    // background brushes. For example, a value of 6 asks the metrics for brush 5, and a real brush
    // handle is never in this range.
    if (InstalledAndHooked(fn) && value >= 1 && value <= 30)
    {
        CQTKSkinManager* manager = Manager();
        // Without a style the lock is not taken at all: the common pass-through stays cheap.
        if (manager && manager->m_bLoaded)
        {
            ReadLockScope lock(manager);
            if (CQTKSkinManagerMetrics* metrics = LoadedMetrics(manager))
                if (HBRUSH skinBrush = metrics->GetBrush(static_cast<int>(value) - 1))
                    return real(dc, rect, skinBrush);
        }
    }
    return real(dc, rect, brush);
}

// Keeps the style's metric objects alive against callers that delete what GetSysColorBrush
// returned.
BOOL WINAPI HookedDeleteObject(HGDIOBJ object)
{
    const SlotView fn = Lookup(125);
    if (!fn)
        return FALSE;
    if (InstalledAndHooked(fn))
    {
        if (CQTKSkinManager* manager = Manager())
        {
            ReadLockScope lock(manager);
            CQTKSkinManagerMetrics* metrics = manager->m_pSchema ? manager->m_pSchema->GetMetrics() : nullptr;
            // Only the schema is tested, not the loaded flag, so objects of a schema that is still
            // present are protected while it is being unloaded.
            if (metrics && metrics->IsMetricObject(object))
                return FALSE;
        }
    }
    return Real<BOOL(WINAPI*)(HGDIOBJ)>(fn)(object);
}

// The bridge says separately whether it drew, so a failed skin drawing can still be returned as
// FALSE without drawing twice.
BOOL WINAPI HookedDrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags)
{
    const SlotView fn = Lookup(95);
    if (!fn)
        return FALSE;
    CQTKSkinManager* manager = Manager();
    if (fn->m_bHooked && manager && manager->m_bLoaded)
    {
        BOOL handled = FALSE;
        // Called without taking the manager lock here. Any locking is left to the bridge.
        BOOL result = SkinApiHookBridge()->DrawEdge(manager, dc, rect, edge, flags, &handled);
        if (handled)
            return result;
    }
    return Real<BOOL(WINAPI*)(HDC, LPRECT, UINT, UINT)>(fn)(dc, rect, edge, flags);
}

// A FALSE from the bridge is read as not handled, so the system then draws the control.
BOOL WINAPI HookedDrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state)
{
    const SlotView fn = Lookup(96);
    if (!fn)
        return FALSE;
    CQTKSkinManager* manager = Manager();
    // The hooked flag alone is tested, not whether the hook is installed.
    if (fn->m_bHooked && manager && manager->m_bLoaded && SkinApiHookBridge()->DrawFrameControl(manager, dc, rect, type, state))
        return TRUE;
    return Real<BOOL(WINAPI*)(HDC, LPRECT, UINT, UINT)>(fn)(dc, rect, type, state);
}

// --- metrics -----------------------------------------------------------------------------------

namespace
{
// All three options must be applied together before metrics answer for the system.
const DWORD kMetricOptions = QTK_SKIN_APPLY_METRICS | QTK_SKIN_APPLY_FRAME | QTK_SKIN_APPLY_COLORS;

// The metrics while they answer for the system: a style loaded, all three of metrics, frames and
// colours applied, and no refresh running (it reads the system's own values through us).
CQTKSkinManagerMetrics* AnsweringMetrics(CQTKSkinManager* manager)
{
    // The loaded flag must equal TRUE exactly. Any other nonzero value does not count here.
    if (manager->m_bLoaded != TRUE || (manager->m_dwApplyOptions & kMetricOptions) != kMetricOptions)
        return nullptr;
    CQTKSkinManagerMetrics* metrics = LoadedMetrics(manager);
    // While metrics are refreshing they read the system's own values through these same
    // replacements, so answering then would feed the style's values back into itself.
    return metrics && !metrics->m_bRefreshing ? metrics : nullptr;
}

// Used for both character sets, because the narrow and wide structures have the same field names.
template <typename NonClientMetrics>
void OverwriteNonClientMetrics(NonClientMetrics* ncm)
{
    ncm->iBorderWidth = 5;
    ncm->iScrollWidth = 17;
    ncm->iScrollHeight = 17;
    ncm->iCaptionWidth = 35;
    ncm->iCaptionHeight = 21;
    ncm->lfCaptionFont.lfHeight = -12;
    ncm->iSmCaptionWidth = 17;
    ncm->iSmCaptionHeight = 17;
    ncm->lfSmCaptionFont.lfHeight = -12;
    ncm->iMenuWidth = 19;
    ncm->iMenuHeight = 19;
    ncm->lfMenuFont.lfHeight = -12;
    ncm->lfStatusFont.lfHeight = -12;
    ncm->lfMessageFont.lfHeight = -12;
}

// The real function always runs first and fills the caller's buffer. The skin then overwrites
// selected fields, and the real function's return value is returned unchanged.
BOOL SystemParametersCommon(int slot, UINT action, UINT parameter, PVOID data, UINT update, BOOL wide)
{
    const SlotView fn = Lookup(slot);
    if (!fn)
        return FALSE;
    // A set action or any other action returns here untouched after the tests below, because only
    // two get-actions are overwritten.
    BOOL result = Real<BOOL(WINAPI*)(UINT, UINT, PVOID, UINT)>(fn)(action, parameter, data, update);
    if (!InstalledAndHooked(fn) || !data)
        return result;
    CQTKSkinManager* manager = Manager();
    if (!manager)
        return result;
    ReadLockScope lock(manager);
    if (!AnsweringMetrics(manager))
        return result;
    // The icon title font is answered only when the size argument matches the LOGFONT of the
    // caller's character set. Any other size keeps the system's value.
    if (action == SPI_GETICONTITLELOGFONT && parameter == (wide ? sizeof(LOGFONTW) : sizeof(LOGFONTA)))
    {
        LOGFONTW font = {};
        HRESULT hr;
        {
            // The schema has its own lock, taken inside the manager lock and held only for the
            // font read.
            ReadLockScope schemaLock(manager->m_pSchema);
            hr = manager->m_pSchema->GetFontProperty(GetClassId(L"SYSMETRICS"), 0, 0, 806, font);
        }
        if (SUCCEEDED(hr))
        {
            // The height is forced whatever the schema's font says.
            font.lfHeight = -12;
            if (wide)
                *static_cast<LOGFONTW*>(data) = font;
            else
            {
                // The narrow structure cannot take the wide font as a whole. The leading bytes are
                // copied and the face name is converted, truncated to fit the narrow buffer.
                LOGFONTA* narrow = static_cast<LOGFONTA*>(data);
                ::memcpy(narrow, &font, 28);
                size_t converted = 0;
                ::wcstombs_s(&converted, narrow->lfFaceName, sizeof(narrow->lfFaceName), font.lfFaceName, _TRUNCATE);
            }
        }
    }
    else if (action == SPI_GETNONCLIENTMETRICS && parameter == (wide ? 504u : 344u))
    {
        // The non-client metrics are overwritten only when the size argument equals the one fixed
        // size listed per character set. Other sizes keep the system's values.
        if (wide)
            OverwriteNonClientMetrics(static_cast<NONCLIENTMETRICSW*>(data));
        else
            OverwriteNonClientMetrics(static_cast<NONCLIENTMETRICSA*>(data));
    }
    return result;
}

// *answered tells the caller whether the return value is final. FALSE means the real
// AdjustWindowRect variant must still run.
BOOL AdjustCommon(int slot, LPRECT rect, DWORD style, BOOL menu, DWORD exStyle, BOOL* answered)
{
    *answered = FALSE;
    // A missing slot is final, with FALSE, so the caller does not call through a null real
    // address.
    const SlotView fn = Lookup(slot);
    if (!fn)
    {
        *answered = TRUE;
        return FALSE;
    }
    // Windows with a menu or with the maximized style, and a null rect, are left to the system.
    if (!InstalledAndHooked(fn) || !rect || menu || (style & WS_MAXIMIZE))
        return FALSE;
    CQTKSkinManager* manager = Manager();
    if (!manager)
        return FALSE;
    ReadLockScope lock(manager);
    if (!manager->m_bLoaded || !(manager->m_dwApplyOptions & QTK_SKIN_APPLY_FRAME) || !manager->m_pSchema)
        return FALSE;
    RECT borders = {};
    // The bridge gives the border on each side for this style. A FALSE return leaves the rectangle
    // untouched for the system.
    if (!SkinApiHookBridge()->CalcFrameBorders(manager, style, exStyle, &borders))
        return FALSE;
    // Borders are added outward. For example, the client rect {10,10,110,60} with borders
    // {4,30,4,4} becomes {6,-20,114,64}.
    rect->left -= borders.left;
    rect->top -= borders.top;
    rect->right += borders.right;
    rect->bottom += borders.bottom;
    *answered = TRUE;
    return TRUE;
}
} // namespace

// The real value is read first and stays the answer for every index not listed below, and for any
// time the metrics are not answering.
int WINAPI HookedGetSystemMetrics(int index)
{
    const SlotView fn = Lookup(128);
    if (!fn)
        return 0;
    // The real call happens before any lock is taken.
    int value = Real<int(WINAPI*)(int)>(fn)(index);
    if (!InstalledAndHooked(fn))
        return value;
    CQTKSkinManager* manager = Manager();
    if (!manager || !manager->m_bLoaded)
        return value;
    ReadLockScope lock(manager);
    CQTKSkinManagerMetrics* metrics = AnsweringMetrics(manager);
    if (!metrics)
        return value;
    switch (index)
    {
    // Each listed index is answered from the style's field of the same meaning.
    case SM_CXVSCROLL: return metrics->m_cxVScroll;
    case SM_CYHSCROLL: return metrics->m_cyHScroll;
    case SM_CYCAPTION: return metrics->m_cyCaption;
    case SM_CXBORDER: return metrics->m_cxBorder;
    case SM_CYBORDER: return metrics->m_cyBorder;
    case SM_CYVSCROLL: return metrics->m_cyVScroll;
    case SM_CXHSCROLL: return metrics->m_cxHScroll;
    case SM_CXEDGE: return metrics->m_cxEdge;
    case SM_CYEDGE: return metrics->m_cyEdge;
    // Both small-icon sizes are a fixed 16, not taken from the style.
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return metrics->m_cySmallCaption;
    default: return value;
    }
}

BOOL WINAPI HookedSystemParametersInfoA(UINT action, UINT parameter, PVOID data, UINT update)
{
    return SystemParametersCommon(112, action, parameter, data, update, FALSE);
}

BOOL WINAPI HookedSystemParametersInfoW(UINT action, UINT parameter, PVOID data, UINT update)
{
    return SystemParametersCommon(113, action, parameter, data, update, TRUE);
}

// The real function is looked up again only when AdjustCommon did not answer, so it gets a fresh
// view of the slot.
BOOL WINAPI HookedAdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    BOOL answered = FALSE;
    BOOL result = AdjustCommon(126, rect, style, menu, exStyle, &answered);
    if (answered)
        return result;
    // Reached when AdjustCommon found the slot but left the rectangle to the system.
    return Real<BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD)>(Lookup(126))(rect, style, menu, exStyle);
}

// Has no extended style of its own, so one is derived for the border calculation.
BOOL WINAPI HookedAdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    // A dialog or sizing frame gets the window-edge extended style. Because WS_CAPTION includes
    // WS_DLGFRAME, every captioned window is measured with a window edge.
    const DWORD exStyle = (style & (WS_DLGFRAME | WS_THICKFRAME)) ? WS_EX_WINDOWEDGE : 0;
    BOOL answered = FALSE;
    BOOL result = AdjustCommon(127, rect, style, menu, exStyle, &answered);
    if (answered)
        return result;
    return Real<BOOL(WINAPI*)(LPRECT, DWORD, BOOL)>(Lookup(127))(rect, style, menu);
}

// --- scroll bars and the menu bar --------------------------------------------------------------

int WINAPI HookedSetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    // For a skinned window, the system is told not to redraw, and the skin redraws the bar itself.
    // This happens only for window scroll bars and only when the caller asked for a redraw.
    const SlotView fn = Lookup(97);
    if (!fn)
        return 0;
    auto real = Real<int(WINAPI*)(HWND, int, LPCSCROLLINFO, BOOL)>(fn);
    CQTKSkinManager* manager = Manager();
    // SB_CTL is a separate scroll bar control, not a bar the skin draws in the non-client area, so
    // it keeps the system's redraw.
    if (InstalledAndHooked(fn) && manager && bar != SB_CTL && redraw)
    {
        ReadLockScope lock(manager);
        if (manager->m_bLoaded && manager->FindSkinObject(hwnd))
        {
            // The system still stores the new scroll values. Only its drawing is suppressed.
            int result = real(hwnd, bar, info, FALSE);
            SkinApiHookBridge()->RedrawScrollBar(manager, hwnd, bar);
            return result;
        }
    }
    return real(hwnd, bar, info, redraw);
}

int WINAPI HookedSetScrollPos(HWND hwnd, int bar, int position, BOOL redraw)
{
    // Unlike SetScrollInfo, all bars of a skinned window are intercepted. A scroll bar control is
    // repainted by invalidating it without erasing.
    const SlotView fn = Lookup(98);
    if (!fn)
        return 0;
    auto real = Real<int(WINAPI*)(HWND, int, int, BOOL)>(fn);
    CQTKSkinManager* manager = Manager();
    if (InstalledAndHooked(fn) && manager)
    {
        ReadLockScope lock(manager);
        if (manager->m_bLoaded && manager->FindSkinObject(hwnd))
        {
            int result = real(hwnd, bar, position, FALSE);
            if (redraw)
            {
                // Runs only when the caller asked for a redraw. Otherwise the position changes and
                // nothing is repainted.
                if (bar == SB_CTL)
                    ::InvalidateRect(hwnd, nullptr, FALSE);
                else
                    SkinApiHookBridge()->RedrawScrollBar(manager, hwnd, bar);
            }
            return result;
        }
    }
    return real(hwnd, bar, position, redraw);
}

// The real function always changes the arrow state. For skinned windows the affected bars are then
// repainted by the skin.
BOOL WINAPI HookedEnableScrollBar(HWND hwnd, UINT which, UINT arrows)
{
    const SlotView fn = Lookup(100);
    if (!fn)
        return FALSE;
    auto real = Real<BOOL(WINAPI*)(HWND, UINT, UINT)>(fn);
    CQTKSkinManager* manager = Manager();
    if (InstalledAndHooked(fn) && manager)
    {
        ReadLockScope lock(manager);
        if (manager->m_bLoaded && manager->FindSkinObject(hwnd))
        {
            BOOL result = real(hwnd, which, arrows);
            // SB_BOTH repaints both bars. SB_CTL matches neither test, so a scroll bar control
            // gets no skin repaint.
            if (which == SB_HORZ || which == SB_BOTH)
                SkinApiHookBridge()->RedrawScrollBar(manager, hwnd, SB_HORZ);
            if (which == SB_VERT || which == SB_BOTH)
                SkinApiHookBridge()->RedrawScrollBar(manager, hwnd, SB_VERT);
            return result;
        }
    }
    return real(hwnd, which, arrows);
}

// The real info is fetched first. Then, for a skinned window, the track position is replaced with
// the one the skin is tracking, if the bridge has one.
BOOL WINAPI HookedGetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    const SlotView fn = Lookup(99);
    if (!fn)
        return FALSE;
    // The mask is read after the real call, so a mask the real function reads also decides whether
    // the track position is replaced.
    BOOL result = Real<BOOL(WINAPI*)(HWND, int, LPSCROLLINFO)>(fn)(hwnd, bar, info);
    CQTKSkinManager* manager = Manager();
    if (InstalledAndHooked(fn) && manager && info && (info->fMask & SIF_TRACKPOS))
    {
        ReadLockScope lock(manager);
        int position = 0;
        // If the bridge has no track position, the system's value stays in the structure.
        if (manager->m_bLoaded && manager->FindSkinObject(hwnd) && SkinApiHookBridge()->GetScrollTrackPos(manager, hwnd, bar, &position))
            info->nTrackPos = position;
    }
    return result;
}

// While frames are skinned, the skin repaints the menu bar of its windows. A FALSE from the bridge
// lets the system draw it.
BOOL WINAPI HookedDrawMenuBar(HWND hwnd)
{
    const SlotView fn = Lookup(132);
    if (!fn)
        return FALSE;
    CQTKSkinManager* manager = Manager();
    if (InstalledAndHooked(fn) && manager)
    {
        ReadLockScope lock(manager);
        if (manager->m_bLoaded && (manager->m_dwApplyOptions & QTK_SKIN_APPLY_FRAME) && manager->FindSkinObject(hwnd) &&
            SkinApiHookBridge()->RefreshMenuBar(manager, hwnd))
            return TRUE;
    }
    return Real<BOOL(WINAPI*)(HWND)>(fn)(hwnd);
}

// --- menus -------------------------------------------------------------------------------------

// While menus follow the style, the skinned tracking runs the menu; the manager stays locked
// shared across its modal loop so that the style cannot be taken away under it from another
// thread.
BOOL WINAPI HookedTrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect)
{
    // The reserved argument is not passed to the skinned tracking, which takes only the exclusion
    // rectangle.
    const SlotView fn = Lookup(129);
    if (!fn)
        return FALSE;
    CQTKSkinManager* manager = Manager();
    if (InstalledAndHooked(fn) && manager)
    {
        ReadLockScope lock(manager);
        if (manager->m_bLoaded && (manager->m_dwApplyOptions & QTK_SKIN_APPLY_MENUS))
            return TrackSkinPopupMenu(menu, flags, x, y, owner, rect);
    }
    return Real<BOOL(WINAPI*)(HMENU, UINT, int, int, int, HWND, const RECT*)>(fn)(menu, flags, x, y, reserved, owner,
                                                                                rect);
}

// The exclusion rectangle from the parameters is given to the skinned tracking as its rectangle.
// Without parameters it gets null.
BOOL HookedTrackPopupMenuEx(int slot, HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params)
{
    const SlotView fn = Lookup(slot);
    if (!fn)
        return FALSE;
    CQTKSkinManager* manager = Manager();
    if (InstalledAndHooked(fn) && manager)
    {
        ReadLockScope lock(manager);
        // The lock is held for the whole call to TrackSkinPopupMenu, as the comment above the
        // narrow variant explains.
        if (manager->m_bLoaded && (manager->m_dwApplyOptions & QTK_SKIN_APPLY_MENUS))
            return TrackSkinPopupMenu(menu, flags, x, y, owner, params ? &params->rcExclude : nullptr);
    }
    return Real<BOOL(WINAPI*)(HMENU, UINT, int, int, HWND, LPTPMPARAMS)>(fn)(menu, flags, x, y, owner, params);
}

// Skinned menus have no rectangles the system knows of.
BOOL WINAPI HookedGetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect)
{
    // Returns FALSE without calling the system while menus are skinned, whatever window and item
    // are asked for.
    const SlotView fn = Lookup(133);
    if (!fn)
        return FALSE;
    CQTKSkinManager* manager = Manager();
    if (InstalledAndHooked(fn) && manager)
    {
        ReadLockScope lock(manager);
        if (manager->m_bLoaded && (manager->m_dwApplyOptions & QTK_SKIN_APPLY_MENUS))
            return FALSE;
    }
    return Real<BOOL(WINAPI*)(HWND, HMENU, UINT, LPRECT)>(fn)(hwnd, menu, item, rect);
}

// --- visual styles -----------------------------------------------------------------------------

HTHEME WINAPI HookedOpenThemeData(HWND hwnd, LPCWSTR classList)
{
    // While a style is loaded, a skin class pointer is returned as the theme handle for any
    // window. Whatever GetSkinClass returns is the answer, a null one included, and the real
    // function is not tried.
    const SlotView fn = Lookup(101);
    if (!fn)
        return nullptr;
    CQTKSkinManager* manager = Manager();
    if (CQTKSkinManagerLegacyApiHook::IsInstalled() && manager)
    {
        ReadLockScope lock(manager);
        if (manager->m_bLoaded)
        {
            // A value below 0x10000 is a string-resource id, as the class library's strings take it.
            CString classes;
            if (reinterpret_cast<ULONG_PTR>(classList) < 0x10000)
                classes.LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(classList)));
            else
                classes = classList;
            // A null window, or one without a skin object, asks GetSkinClass with a null object.
            CQTKSkinObject* object = hwnd ? manager->FindSkinObject(hwnd) : nullptr;
            // The class pointer becomes the handle that SkinClassUse later recognises. The lock is
            // released on return, and later calls lock again to use the class.
            return reinterpret_cast<HTHEME>(manager->GetSkinClass(object, classes));
        }
    }
    return Real<HTHEME(WINAPI*)(HWND, LPCWSTR)>(fn)(hwnd, classList);
}

// Closing a class handle while the style answers does nothing, because the schema owns the class.
// Otherwise only the class's own system handle is closed.
HRESULT WINAPI HookedCloseThemeData(HTHEME theme)
{
    const SlotView fn = Lookup(103);
    if (!fn)
        return E_FAIL;
    auto real = Real<HRESULT(WINAPI*)(HTHEME)>(fn);
    SkinClassUse use(theme);
    // A stale handle reports success without reaching the system, which would not recognise it.
    if (use.Stale())
        return S_OK;
    if (use.Class())
    {
        // The classes belong to the schema: closing one closes nothing.
        if (use.Answers())
            return S_OK;
        // This path is reached only when the class was found but the hook is not installed. A
        // class without a system handle has nothing to close.
        return use.Class()->m_hNativeTheme ? real(use.Class()->m_hNativeTheme) : S_OK;
    }
    return real(theme);
}

// The skin draws when the bridge accepts. Otherwise the system draws with the class's own system
// handle, passed under the held lock.
HRESULT WINAPI HookedDrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    const SlotView fn = Lookup(102);
    if (!fn)
        return E_FAIL;
    SkinClassUse use(theme);
    if (use.Stale())
        return E_HANDLE;
    // A FALSE from the bridge falls through to the system with the native handle. For a class
    // without a system handle, that handle is null.
    if (use.Answers() &&
        SkinApiHookBridge()->DrawThemeBackground(use.GetManager(), use.Class(), dc, part, state, rect, clip))
        return S_OK;
    // Native() never hands a class pointer to the system. It gives the class's system handle or
    // the caller's own handle.
    return Real<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*)>(fn)(use.Native(theme), dc, part,
                                                                                     state, rect, clip);
}

HRESULT WINAPI HookedGetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color)
{
    const SlotView fn = Lookup(104);
    if (!fn)
        return E_FAIL;
    // A skin class is never passed to the system, whatever the hook's state: the real function
    // would take the class pointer for a theme handle.
    SkinClassUse use(theme);
    if (use.Stale())
        return E_HANDLE;
    // The skin answers only while this slot is hooked as well. Without that, the class's system
    // handle is asked instead.
    if (use.Answers() && fn->m_bHooked)
    {
        // 0xFFFFFFFF is the not-found default. A colour the class does not define goes to the
        // system with the native handle.
        COLORREF value = use.Class()->GetThemeColor(part, state, property, 0xFFFFFFFF);
        if (value != 0xFFFFFFFF)
        {
            if (color)
                *color = value;
            return S_OK;
        }
    }
    return Real<HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*)>(fn)(use.Native(theme), part, state, property,
                                                                       color);
}

// A property found in the class is S_OK even when the output pointer is null. In that case nothing
// is written.
HRESULT WINAPI HookedGetThemeInt(HTHEME theme, int part, int state, int property, int* value)
{
    const SlotView fn = Lookup(105);
    if (!fn)
        return E_FAIL;
    SkinClassUse use(theme);
    if (use.Stale())
        return E_HANDLE;
    if (use.Answers() && fn->m_bHooked)
    {
        // GetProperty is asked for an integer property of this part, state and id. A null result
        // falls through to the system.
        if (CQTKSkinManagerSchemaProperty* found = use.Class()->GetProperty(QTK_STYLE_INT, part, state, property))
        {
            if (value)
            {
                // The property is locked for reading its value, inside the manager lock held by
                // use.
                ReadLockScope propertyLock(found);
                *value = found->iVal;
            }
            return S_OK;
        }
    }
    return Real<HRESULT(WINAPI*)(HTHEME, int, int, int, int*)>(fn)(use.Native(theme), part, state, property, value);
}

// A size from the bridge is DPI-scaled before it is returned. A size from the system is returned
// as the system gives it.
HRESULT WINAPI HookedGetThemePartSize(HTHEME theme, HDC dc, int part, int state, LPCRECT rect, THEMESIZE kind,
                                      SIZE* size)
{
    const SlotView fn = Lookup(111);
    if (!fn)
        return E_FAIL;
    SkinClassUse use(theme);
    if (use.Stale())
        return E_HANDLE;
    if (use.Answers() && fn->m_bHooked && size &&
        SkinApiHookBridge()->GetThemePartSize(use.GetManager(), use.Class(), dc, part, state, rect, kind, size))
    {
        // The bridge answers in unscaled units. For example, a width of 16 at 150% scaling returns
        // as 24.
        size->cx = DpiScaleHorizontal(size->cx);
        size->cy = DpiScaleVertical(size->cy);
        return S_OK;
    }
    return Real<HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCRECT, THEMESIZE, SIZE*)>(fn)(use.Native(theme), dc, part,
                                                                                       state, rect, kind, size);
}

// A null handle returns FALSE before any lookup, so the last error is not changed.
BOOL WINAPI HookedGetThemeSysBool(HTHEME theme, int boolId)
{
    if (!theme)
        return FALSE;
    const SlotView fn = Lookup(109);
    if (!fn)
        return FALSE;
    SkinClassUse use(theme);
    if (use.Stale())
        return FALSE;
    // The manager answers for every bool id while the class is found, the hook is installed and
    // the slot is hooked.
    if (use.Class() && InstalledAndHooked(fn) && use.GetManager()->m_bLoaded)
        return use.GetManager()->GetThemeSysBool(boolId);
    return Real<BOOL(WINAPI*)(HTHEME, int)>(fn)(use.Native(theme), boolId);
}

// A null handle gives 0 without a lookup.
COLORREF WINAPI HookedGetThemeSysColor(HTHEME theme, int colorId)
{
    if (!theme)
        return 0;
    const SlotView fn = Lookup(110);
    if (!fn)
        return 0;
    SkinClassUse use(theme);
    // A stale handle gets the system colour directly. The theme colour id is turned into a system
    // colour index by subtracting the first theme colour id, so the id right after it maps to
    // index 1.
    if (use.Stale())
        return ::GetSysColor(colorId - QTK_PROP_FIRSTSYSCOLOR);
    if (use.Class() && InstalledAndHooked(fn) && use.GetManager()->m_bLoaded)
        return use.GetManager()->GetThemeSysColor(colorId);
    return Real<COLORREF(WINAPI*)(HTHEME, int)>(fn)(use.Native(theme), colorId);
}

// While a style is loaded and the slot is hooked, the style's path and a colour name are reported.
// The size buffer is never written in that case.
HRESULT WINAPI HookedGetCurrentThemeName(LPWSTR file, int fileChars, LPWSTR color, int colorChars, LPWSTR size,
                                         int sizeChars)
{
    const SlotView fn = Lookup(108);
    if (!fn)
        return E_FAIL;
    CQTKSkinManager* manager = Manager();
    if (InstalledAndHooked(fn) && manager)
    {
        ReadLockScope lock(manager);
        if (manager->m_bLoaded)
        {
            CQTKSkinManagerResourceFile* resources = manager->GetResourceFile();
            if (!resources)
                return E_FAIL;
            // The path is copied only when it fits whole. A path as long as the buffer or longer
            // leaves the buffer unchanged, yet the call still returns S_OK.
            if (file)
            {
                ReadLockScope fileLock(resources);
                const CString& path = resources->GetStylePath();
                // Length must be less than the buffer's count to leave room for the terminator.
                if (path.GetLength() < fileChars)
                    ::lstrcpynW(file, path, fileChars);
            }
            if (color)
            {
                CString name;
                {
                    ReadLockScope fileLock(resources);
                    name = resources->GetIniFileName();
                }
                // Upper-casing makes the searches below case-insensitive. A name that matches none
                // of them is reported upper-cased.
                name.MakeUpper();
                // Find must return more than zero, so a match at the very first character does not
                // count. For example, "NORMALBLUE.INI" finds BLUE at 6 and becomes "normalcolor",
                // while "BLUE.INI" stays as it is.
                if (name.Find(L"METALLIC") > 0)
                    name = L"metallic";
                if (name.Find(L"BLUE") > 0)
                    name = L"normalcolor";
                if (name.Find(L"HOMESTEAD") > 0)
                    name = L"homestead";
                // Like the path, the name is copied only when it fits whole.
                if (name.GetLength() < colorChars)
                    ::lstrcpynW(color, name, colorChars);
            }
            return S_OK;
        }
    }
    return Real<HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int)>(fn)(file, fileChars, color, colorChars, size,
                                                                            sizeChars);
}

// Reports theming on whenever a style is loaded. Otherwise the system's answer is returned.
BOOL WINAPI HookedIsAppThemed()
{
    const SlotView fn = Lookup(106);
    if (!fn)
        return FALSE;
    CQTKSkinManager* manager = Manager();
    if (InstalledAndHooked(fn) && manager && manager->IsLoaded())
        return TRUE;
    return Real<BOOL(WINAPI*)()>(fn)();
}

// Same test as HookedIsAppThemed: a loaded style makes the theme active.
BOOL WINAPI HookedIsThemeActive()
{
    const SlotView fn = Lookup(107);
    if (!fn)
        return FALSE;
    CQTKSkinManager* manager = Manager();
    if (InstalledAndHooked(fn) && manager && manager->IsLoaded())
        return TRUE;
    return Real<BOOL(WINAPI*)()>(fn)();
}
