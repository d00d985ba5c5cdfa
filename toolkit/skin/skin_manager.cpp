/*
 * Runs the process-wide skin manager. SkinManagerInstance builds it through a singleton holder
 * whose dependency callback creates the shared caches first. The constructor publishes the object
 * in g_skinManager, reads the compatibility layer, creates the hook object, the event hook and the
 * class map, and registers the window attacher and the application observer. OpenSkinStyle reads a
 * style through the resource file into a schema and installs the hooks, or unloads it.
 * SetSkinOptions and the frame-suspension pair reapply hooks, metrics and colours when options
 * change. Locks follow the header's order: manager, hook, schema, then leaf locks such as the
 * resource file or metrics.
 */
#include "toolkit/skin/skin_manager.h"

#include "platform/winapp.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/font_cache.h"
#include "toolkit/base/menu_sounds.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/singletons.h"
#include "toolkit/skin/api_hook_legacy.h"
#include "toolkit/skin/module_enumeration.h"
#include "toolkit/skin/skin_api_hook.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_object.h"
#include "toolkit/skin/skin_resource_file.h"
#include "toolkit/skin/skin_schema.h"
#include "toolkit/skin/style_names.h"

namespace
{
// Read under the instance lock by SkinManagerInstance and without it by SkinManagerInstanceOrNull;
// the constructor sets it and the destructor clears it only while it still points at that object.
CQTKSkinManager* volatile g_skinManager = nullptr;

// A function-local static, so the lock exists before the first lookup whatever order globals are
// initialised in.
CQTKSynchronized& SkinManagerInstanceLock()
{
    static CQTKSynchronized lock;
    return lock;
}

// The singletons the manager uses are created first, so that they are destroyed after it.
void SkinManagerDependencies(CQTKSingletonPointer*)
{
    PsapiModuleInstance();
    SchemaNameCacheInstance();
    ColorManagerInstance();
    FontCacheInstance();
    DpiScalerInstance();
    BrushCacheInstance();
    MenuSoundPlayerInstance();
}

// The holder gets the manager's size, the in-place construct and destroy helpers, and
// SkinManagerDependencies as the callback for the singletons the manager relies on.
CQTKSingletonPointer& SkinManagerSingleton()
{
    static CQTKSingletonPointer holder(sizeof(CQTKSkinManager), &QTKConstructInPlace<CQTKSkinManager>,
                                       &QTKDestructInPlace<CQTKSkinManager>, &SkinManagerDependencies);
    return holder;
}
} // namespace

// The constructor falls back to an inactive hook when this factory is null or returns null, so
// m_pApiHook is non-null once construction ends; OpenSkinStyle uses it without a check.
CQTKSkinManager::ApiHookFactory CQTKSkinManager::s_pfnCreateApiHook = &CQTKSkinManagerLegacyApiHook::Create;
CQTKSkinManager::ModuleEnumerationQuery CQTKSkinManager::s_pfnModuleEnumerationAvailable =
    &IsModuleEnumerationAvailable;

// The fast path reads the published pointer under a shared lock. When it is null the holder builds
// the manager, whose constructor publishes itself, so later calls return from the first branch.
CQTKSkinManager* SkinManagerInstance()
{
    CQTKSkinManager* manager;
    {
        ReadLockScope lock(SkinManagerInstanceLock());
        manager = g_skinManager;
    }
    if (!manager)
        manager = static_cast<CQTKSkinManager*>(SkinManagerSingleton().GetOrCreate());
    return manager;
}

// Never creates a manager: before the first SkinManagerInstance call, and after the destructor
// clears the pointer, it returns null.
CQTKSkinManager* SkinManagerInstanceOrNull()
{
    return g_skinManager;
}


// TRUE when the per-user AppCompatFlags Layers key has a value named after this executable's full
// path whose data is exactly DISABLETHEMES; any failure along the way counts as FALSE.
BOOL CQTKSkinManager::ReadCompatibilityLayer()
{
    wchar_t program[1040] = {};
    if (!::GetModuleFileNameW(nullptr, program, 1040))
        return FALSE;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers",
                        0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return FALSE;
    wchar_t value[51] = {};
    // The buffer holds 51 wide characters, 102 bytes; 100 bytes are offered, so a longer value
    // fails the query instead of overrunning.
    DWORD size = 100;
    DWORD type = 0;
    // On success size is the byte count with the terminator: 13 characters plus the null make 14
    // wide characters, 28 bytes, the size the check below requires.
    LONG result = ::RegQueryValueExW(key, program, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    ::RegCloseKey(key);
    // Only the layer alone counts: a value that lists further layers does not disable styles.
    return result == ERROR_SUCCESS && size == 28 && ::wcscmp(value, L"DISABLETHEMES") == 0;
}

CQTKSkinManager::CQTKSkinManager()
    : m_dwComCtlVersion(0x40000), m_bCompatibilityDisabled(FALSE), m_bWin9x(FALSE), m_bLoaded(FALSE),
      m_bSkinNewWindows(FALSE), m_bSkinNewThreads(FALSE), m_pSchema(nullptr), m_pResourceFile(nullptr),
      m_dwApplyOptions(0), m_hWinEventHook(nullptr), m_pfnSetWinEventHook(nullptr), m_pfnUnhookWinEvent(nullptr),
      m_pfnSetWindowTheme(nullptr), m_pClassMap(nullptr), m_pApiHook(nullptr), m_hModuleState(nullptr),
      m_bHookThreadCreation(TRUE), m_nFrameSuspensionCount(0), m_dwSavedApplyOptions(0), m_pfnBeforePatch(nullptr),
      m_pfnAfterPatch(nullptr), m_attacher(this)
{
    // 1. The compatibility layer.
    m_bCompatibilityDisabled = ReadCompatibilityLayer();
    // 2.
    m_mapWindows.InitHashTable(17);
    // Published before the remaining steps, so any SkinManagerInstance call made while they run
    // gets this object instead of going back to the holder.
    g_skinManager = this;
    m_hModuleState = AfxGetInstanceHandle();
    // 3.
    m_pResourceFile = new CQTKSkinManagerResourceFile(this);
    m_pApiHook = s_pfnCreateApiHook ? s_pfnCreateApiHook(this) : nullptr;
    if (!m_pApiHook)
        m_pApiHook = new CQTKSkinManagerInactiveApiHook();
    // 4. A process has many windows: the map gets more buckets than the class library's default.
    m_mapWindows.InitHashTable(199);
    m_bSkinNewWindows = TRUE;
    m_bSkinNewThreads = TRUE;
    // QTK_SKIN_APPLY_DEFAULT is 0x1F: metrics, frame, colours, menus and DCs, without FRAMEHOOK
    // (0x20).
    m_dwApplyOptions = QTK_SKIN_APPLY_DEFAULT;
    // 5.
    m_dwComCtlVersion = GetComCtlVersion();
    m_bWin9x = OsVersionInstance()->IsWin9x();
    if (HMODULE user32 = ::GetModuleHandleW(L"USER32"))
    {
        m_pfnSetWinEventHook = reinterpret_cast<decltype(m_pfnSetWinEventHook)>(
            reinterpret_cast<void*>(::GetProcAddress(user32, "SetWinEventHook")));
        m_pfnUnhookWinEvent = reinterpret_cast<decltype(m_pfnUnhookWinEvent)>(
            reinterpret_cast<void*>(::GetProcAddress(user32, "UnhookWinEvent")));
    }
    // The event hook is set only when the unhook entry point was also found. It listens only for
    // EVENT_OBJECT_REORDER from every thread of this process, delivered out of context to
    // SkinWinEventProc.
    if (m_pfnSetWinEventHook && m_pfnUnhookWinEvent)
        m_hWinEventHook = m_pfnSetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_REORDER, nullptr, &SkinWinEventProc,
                                               ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    // 6.
    if (HMODULE uxtheme = ::GetModuleHandleW(L"UXTHEME"))
        m_pfnSetWindowTheme = reinterpret_cast<decltype(m_pfnSetWindowTheme)>(
            reinterpret_cast<void*>(::GetProcAddress(uxtheme, "SetWindowTheme")));
    // 7. The constructing thread's window-creation hook, which attaches skin objects through us.
    m_pClassMap = new CQTKSkinObjectClassMap();
    m_pClassMap->AddDefaultClasses();
    // From here the toolkit's creation hook reaches this manager through m_attacher; the
    // destructor unsets it only while it is still this attacher.
    QTKSetSkinWindowAttacher(&m_attacher);
    EnsureThreadHook();
    // 8.
    if (CQTKApplication* app = ApplicationInstanceUnchecked())
    {
        // FindObserver keeps the manager from being registered twice, so each shutdown phase
        // reaches it once.
        if (app->FindObserver(this) < 0)
            app->AddObserver(this);
    }
}

CQTKSkinManager::~CQTKSkinManager()
{
    // Shutdown notifications and new window attachments are cut off first, so nothing reaches the
    // manager through them while the style, schema and window table below are torn down.
    if (CQTKApplication* app = ApplicationInstanceUnchecked())
        app->RemoveObserver(this);
    if (QTKGetSkinWindowAttacher() == &m_attacher)
        QTKSetSkinWindowAttacher(nullptr);
    // Unloading goes through OpenSkinStyle, so the hooks come out and windows hear of the change
    // as in a normal unload.
    if (m_bLoaded)
        OpenSkinStyle(nullptr, nullptr);
    CloseResourceFile();
    for (INT_PTR i = 0; i < m_arrColorFilters.GetSize(); ++i)
        delete m_arrColorFilters[i];
    m_arrColorFilters.RemoveAll();
    if (m_pSchema)
        m_pSchema->InternalRelease();
    m_pSchema = nullptr;
    if (m_pResourceFile)
        m_pResourceFile->InternalRelease();
    m_pResourceFile = nullptr;
    {
        WriteLockScope lock(this);
        // Each attached object is released with detach TRUE under the exclusive lock before the
        // map is emptied.
        for (auto* pair = m_mapWindows.PGetFirstAssoc(); pair; pair = m_mapWindows.PGetNextAssoc(pair))
            ReleaseSkinObject(pair->value, TRUE);
        m_mapWindows.RemoveAll();
    }
    if (m_pApiHook)
    {
        WriteLockScope hookLock(m_pApiHook);
        m_pApiHook->RemoveHooks();
    }
    // UnhookWinEvent is called only while USER32 is still mapped, since its pointer was read from
    // that module at construction.
    if (m_hWinEventHook && m_pfnUnhookWinEvent && ::GetModuleHandleW(L"USER32"))
        m_pfnUnhookWinEvent(m_hWinEventHook);
    m_hWinEventHook = nullptr;
    delete m_pApiHook;
    m_pApiHook = nullptr;
    m_arrImportCache.RemoveAll();
    if (m_pClassMap)
        m_pClassMap->RemoveAll();
    delete m_pClassMap;
    m_pClassMap = nullptr;
    if (g_skinManager == this)
        g_skinManager = nullptr;
}

// Unloading at the application's first shutdown phase removes the hooks while the application
// still runs; the destructor's own unload then finds m_bLoaded FALSE and skips it.
void CQTKSkinManager::OnShutdownPhase1(CQTKApplication*)
{
    if (m_bLoaded)
        OpenSkinStyle(nullptr, nullptr);
}

BOOL CQTKSkinManager::OpenSkinStyle(LPCWSTR stylePath, LPCWSTR iniName)
{
    // The sound thread is stopped before the manager is locked: a sound still playing ends
    // with threads of the system's sound library, which were started through the hooked
    // CreateThread and read the manager's state as they start. Waiting for them under the
    // exclusive lock would wait forever.
    MenuSoundPlayerInstance()->StopThread();
    // 1.
    m_syncLock.LockExclusive();
    // Under the compatibility layer nothing changes, not even an unload: hooks and schema stay as
    // they are and FALSE is returned.
    if (m_bCompatibilityDisabled)
    {
        m_syncLock.UnlockExclusive();
        return FALSE;
    }
    // 2.-5.
    m_pApiHook->m_syncLock.LockExclusive();
    m_pApiHook->RemoveHooks();
    if (m_pSchema)
        m_pSchema->InternalRelease();
    m_pSchema = nullptr;
    const BOOL previousLoaded = m_bLoaded;
    BOOL loaded = FALSE;

    // 6. Styles need true colour and the module list of the hook.
    const BOOL moduleList = s_pfnModuleEnumerationAvailable ? s_pfnModuleEnumerationAvailable() : FALSE;
    if (!CQTKColorManager::IsLowColor(nullptr) && moduleList)
    {
        // 7.
        m_syncLock.LockShared();
        CloseResourceFile();
        m_pResourceFile->m_syncLock.LockExclusive();
        if (m_pResourceFile->Open(stylePath, iniName))
        {
            // 8.
            m_pSchema = m_pResourceFile->CreateSchema();
            if (m_pSchema)
            {
                m_pSchema->m_syncLock.LockExclusive();
                m_pSchema->ReadProperties();
                m_pSchema->m_syncLock.UnlockExclusive();
            }
        }
        m_pResourceFile->m_syncLock.UnlockExclusive();
        m_syncLock.UnlockShared();
        if (m_pSchema)
        {
            loaded = TRUE;
            // m_bLoaded is set before InstallHooks and RefreshMetrics run, so code they reach sees
            // the style as loaded.
            m_bLoaded = TRUE;
            m_pApiHook->InstallHooks();
            WriteLockScope schemaLock(m_pSchema);
            m_pSchema->RefreshMetrics();
        }
    }
    // 9.
    m_bLoaded = loaded;
    // 10.
    m_pApiHook->m_syncLock.UnlockExclusive();
    // The colour table is rebuilt for the new schema or for none while the manager lock is still
    // held, after the hook lock has been released.
    ColorManagerInstance()->RebuildColorTable(TRUE);
    m_syncLock.UnlockExclusive();
    // 11. Outside the lock: windows told of the change take it again.
    OnSkinChanged(previousLoaded, loaded);
    return loaded;
}

void CQTKSkinManager::SetSkinOptions(DWORD options)
{
    WriteLockScope lock(this);
    // While frame skinning is suspended the frame bit cannot be turned back on here;
    // ResumeFrameSkin restores the saved options instead.
    if (m_nFrameSuspensionCount != 0)
        options &= ~(DWORD)QTK_SKIN_APPLY_FRAME;
    m_dwApplyOptions = options;
    // With no style loaded only the stored value changes; the next OpenSkinStyle installs the
    // hooks and refreshes the metrics itself.
    if (!m_bLoaded)
        return;
    {
        WriteLockScope hookLock(m_pApiHook);
        m_pApiHook->RemoveHooks();
        m_pApiHook->InstallHooks();
    }
    if (m_pSchema)
    {
        WriteLockScope schemaLock(m_pSchema);
        m_pSchema->RefreshMetrics();
    }
    ColorManagerInstance()->RebuildColorTable(TRUE);
    // Reported as loaded before and after, since only the options changed; the manager lock is
    // still held here, which the header allows windows to take again.
    OnSkinChanged(m_bLoaded, m_bLoaded);
}

// Suspensions nest. Example: options 0x1F, two suspends: the first saves 0x1F, counts 1 and sets
// 0x1D; the second only counts 2. The first resume leaves 0x1D and the second restores 0x1F.
void CQTKSkinManager::SuspendFrameSkin()
{
    WriteLockScope lock(this);
    if (m_nFrameSuspensionCount == 0)
        m_dwSavedApplyOptions = m_dwApplyOptions;
    ++m_nFrameSuspensionCount;
    if (m_dwApplyOptions & QTK_SKIN_APPLY_FRAME)
        SetSkinOptions(m_dwApplyOptions & ~(DWORD)QTK_SKIN_APPLY_FRAME);
}

void CQTKSkinManager::ResumeFrameSkin()
{
    WriteLockScope lock(this);
    // An unbalanced resume must not drive the count below zero: frame skinning would then never
    // come back after the next suspend and resume.
    if (m_nFrameSuspensionCount <= 0)
        return;
    // The count drops to zero before SetSkinOptions runs, so the saved frame bit is not masked;
    // options set while suspended are replaced by the saved ones.
    if (--m_nFrameSuspensionCount == 0)
    {
        SetSkinOptions(m_dwSavedApplyOptions);
        m_dwSavedApplyOptions = 0;
    }
}

BOOL CQTKSkinManager::AllowsFrameSkinUnderFrameHook()
{
    return (m_dwApplyOptions & QTK_SKIN_APPLY_FRAMEHOOK) != 0;
}

void CQTKSkinManager::SkipModuleForHooks(LPCWSTR moduleName)
{
    WriteLockScope hookLock(m_pApiHook);
    m_pApiHook->ExcludeModule(moduleName, FALSE);
}

// Both locks are dropped on return; per the header the pointer stays valid only while the caller
// itself holds the manager shared.
CQTKSkinManagerMetrics* CQTKSkinManager::GetSkinMetrics()
{
    ReadLockScope lock(this);
    if (!m_pSchema)
        return nullptr;
    ReadLockScope schemaLock(m_pSchema);
    return m_pSchema->GetMetrics();
}

// detach is passed to each ReleaseSkinObject; the map is then emptied and left with the same
// 199-bucket size the constructor chose.
void CQTKSkinManager::RemoveAllSkinObjects(BOOL detach)
{
    WriteLockScope lock(this);
    for (auto* pair = m_mapWindows.PGetFirstAssoc(); pair; pair = m_mapWindows.PGetNextAssoc(pair))
        ReleaseSkinObject(pair->value, detach);
    m_mapWindows.RemoveAll();
    m_mapWindows.InitHashTable(199);
}


// Filters run in array order, each on the colour the previous one produced; the array is read
// without a lock.
void CQTKSkinManager::ApplyColorFilter(COLORREF& color)
{
    for (INT_PTR i = 0; i < m_arrColorFilters.GetSize(); ++i)
        m_arrColorFilters[i]->ApplyColorFilter(color);
}

BOOL CQTKSkinManager::HasColorFilters()
{
    return m_arrColorFilters.GetSize() > 0;
}

// The handle is cast back to a class only after the schema confirms it is one of its own classes;
// anything else, or no style, gives null.
CQTKSkinManagerClass* CQTKSkinManager::FindSkinClass(HTHEME theme)
{
    ReadLockScope lock(this);
    if (!m_pSchema)
        return nullptr;
    ReadLockScope schemaLock(m_pSchema);
    return m_pSchema->IsSchemaClass(theme) ? reinterpret_cast<CQTKSkinManagerClass*>(theme) : nullptr;
}

// Looks the property up in the system-metrics class with part and state 0; a missing or
// non-boolean property gives FALSE.
BOOL CQTKSkinManager::GetThemeSysBool(int propertyId)
{
    ReadLockScope lock(this);
    if (!m_pSchema)
        return FALSE;
    ReadLockScope schemaLock(m_pSchema);
    CQTKSkinManagerSchemaProperty* property = m_pSchema->GetProperty(QTK_CLASS_SYSMETRICS, 0, 0, propertyId);
    return property && property->m_nType == QTK_STYLE_BOOL ? property->bVal : FALSE;
}

// Without a style the id minus QTK_PROP_FIRSTSYSCOLOR goes to GetSysColor. With one, ids outside
// FIRST..LAST give 0xFFFFFFFF and the rest index the metrics colour table by the same offset, so
// FIRSTSYSCOLOR + 5 reads entry 5.
COLORREF CQTKSkinManager::GetThemeSysColor(int colorId)
{
    ReadLockScope lock(this);
    if (!m_pSchema)
        return ::GetSysColor(colorId - QTK_PROP_FIRSTSYSCOLOR);
    if (colorId < QTK_PROP_FIRSTSYSCOLOR || colorId > QTK_PROP_LASTSYSCOLOR)
        return 0xFFFFFFFF;
    CQTKSkinManagerMetrics* metrics = m_pSchema->GetMetrics();
    ReadLockScope metricsLock(metrics);
    return metrics->GetColor(colorId - QTK_PROP_FIRSTSYSCOLOR);
}

// The manager is held shared and the file exclusively, in the header's order; with no resource
// file nothing happens.
void CQTKSkinManager::CloseResourceFile()
{
    ReadLockScope lock(this);
    if (!m_pResourceFile)
        return;
    WriteLockScope fileLock(m_pResourceFile);
    m_pResourceFile->Close();
}




// No reference is taken: once the caller's own lock ends, RemoveSkinObject or RemoveAllSkinObjects
// may release the object.
CQTKSkinObject* CQTKSkinManager::FindSkinObject(HWND hwnd)
{
    ReadLockScope lock(this);
    CQTKSkinObject* object = nullptr;
    return m_mapWindows.Lookup(hwnd, object) ? object : nullptr;
}

// The reference is taken before the lock drops, so the object survives a removal after return; a
// map entry holding null counts as absent.
CQTKSkinObject* CQTKSkinManager::FindSkinObjectReferenced(HWND hwnd)
{
    ReadLockScope lock(this);
    CQTKSkinObject* object = nullptr;
    if (!m_mapWindows.Lookup(hwnd, object) || !object)
        return nullptr;
    object->InternalAddRef();
    return object;
}

BOOL CQTKSkinManager::EnsureThreadHook()
{
    return QTKInstallSkinCreationHook();
}

// The attacher forwards to the manager so the creation hook can hold the manager lock shared
// around a lookup and an attach; IsSkinningNewWindows reads the flag without locking.
void CQTKSkinManager::WindowAttacher::LockShared()
{
    m_manager->m_syncLock.LockShared();
}

void CQTKSkinManager::WindowAttacher::UnlockShared()
{
    m_manager->m_syncLock.UnlockShared();
}

BOOL CQTKSkinManager::WindowAttacher::IsSkinningNewWindows()
{
    return m_manager->m_bSkinNewWindows;
}

void* CQTKSkinManager::WindowAttacher::FindSkinObject(HWND hwnd)
{
    return m_manager->FindSkinObject(hwnd);
}

void* CQTKSkinManager::WindowAttacher::AttachSkinObject(HWND hwnd, LPCWSTR className, CREATESTRUCTW* cs, BOOL flag)
{
    return m_manager->AttachSkinObject(hwnd, className, cs, flag);
}
