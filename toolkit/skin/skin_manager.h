#pragma once
// The skin framework's one process-wide object: loads a style into a schema, keeps the apply
// options, owns the import-table hook and the table of skin objects attached to windows.
#include <windows.h>
#include <uxtheme.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "toolkit/base/application.h"
#include "toolkit/base/locks.h"
#include "toolkit/base/skin_support.h"

class CQTKSkinManagerSchema;
class CQTKSkinManagerResourceFile;
class CQTKSkinManagerMetrics;
class CQTKSkinManagerClass;
class CQTKSkinManagerApiHookBase;
class CQTKSkinObject;
class CQTKSkinObjectClassMap;

// Apply options: which parts of the user interface follow the style.
enum : DWORD
{
    QTK_SKIN_APPLY_METRICS = 0x01,
    QTK_SKIN_APPLY_FRAME = 0x02,
    QTK_SKIN_APPLY_COLORS = 0x04,
    QTK_SKIN_APPLY_MENUS = 0x08,
    QTK_SKIN_APPLY_DCS = 0x10,
    QTK_SKIN_APPLY_FRAMEHOOK = 0x20,
    QTK_SKIN_APPLY_DEFAULT = 0x1F,
};

// Transforms every style colour in place; the manager owns and deletes its filters.
class CQTKSkinManagerColorFilter
{
public:
    virtual ~CQTKSkinManagerColorFilter() {}
    virtual void ApplyColorFilter(COLORREF& color) = 0;
};

struct PERSISTENT_IMPORT_INFO
{
    HMODULE hModule;
    BOOL bResult;
};

// Whether module target is the module at base or is reached from its import tables; visited
// collects the names already walked (compared without regard to case).
BOOL WalkImportsForModule(HMODULE base, HMODULE target, CStringArray& visited);

// Lock order of the skin framework. A thread that holds several of these locks takes them in this
// order and never the other way round (a lock already held may be taken again in any mode):
//   1. the manager (this object)
//   2. the import-table hook
//   3. the schema
//   4. a skin class
//   5. leaf locks: a class's image cache, the metrics, a style property, the resource file
// Loading and unloading a style open the resource file before they read it into the schema: that
// runs under the exclusive manager lock, which keeps every other holder of the later locks out.
// Lifetime: the schema and its classes are released only under the exclusive manager lock, so a
// class or metrics pointer read from the manager stays valid while the manager is held shared;
// a skin object found in the window table is kept by a reference taken under that lock.
class CQTKSkinManager : public IQTKApplicationEvents, public CQTKSynchronized
{
public:
    CQTKSkinManager();
    ~CQTKSkinManager() override;
    CQTKSkinManager(const CQTKSkinManager&) = delete;
    CQTKSkinManager& operator=(const CQTKSkinManager&) = delete;

    // The application's shutdown unloads a style still loaded.
    void OnShutdownPhase1(CQTKApplication* app) override;
    void OnShutdownPhase2(CQTKApplication* app) override {}
    void OnShutdownPhase3(CQTKApplication* app) override {}
    void OnAmbientValueChanged(CQTKApplication* app, int index) override {}
    // The class belongs to the schema: it is valid while the caller holds the manager shared (or
    // a reference to the object's own schema).
    virtual CQTKSkinManagerClass* GetSkinClass(CQTKSkinObject* object, LPCWSTR classList);
    virtual void OnSkinChanged(BOOL previousLoaded, BOOL loaded);
    virtual CQTKSkinObject* AttachSkinObject(HWND hwnd, LPCWSTR className, CREATESTRUCTW* create, BOOL attach);

    // stylePath is a folder or a module file, iniName the style text; both null unload.
    BOOL OpenSkinStyle(LPCWSTR stylePath, LPCWSTR iniName);
    void SetSkinOptions(DWORD options);
    DWORD GetSkinOptions() const { return m_dwApplyOptions; }
    void SuspendFrameSkin();
    void ResumeFrameSkin();
    BOOL AllowsFrameSkinUnderFrameHook();
    void SkipModuleForHooks(LPCWSTR moduleName);
    // The loaded schema's metrics; null while no style is loaded.
    CQTKSkinManagerMetrics* GetSkinMetrics();
    void RemoveAllSkinObjects(BOOL detach);
    void ApplyColorFilter(COLORREF& color);
    BOOL HasColorFilters();
    CQTKSkinManagerClass* FindSkinClass(HTHEME theme);
    BOOL GetThemeSysBool(int propertyId);
    COLORREF GetThemeSysColor(int colorId);
    void CloseResourceFile();
    BOOL IsModuleOfApplication(HMODULE module);
    // The window's skin object, valid only while the caller holds the manager lock shared.
    CQTKSkinObject* FindSkinObject(HWND hwnd);
    // The window's skin object with a reference taken under the lock, for use after the lock is
    // gone; the caller releases it (QTKSkinObjectReference). Null without one.
    CQTKSkinObject* FindSkinObjectReferenced(HWND hwnd);
    // Detaches and releases the window's skin object.
    void RemoveSkinObject(HWND hwnd, BOOL detach);
    BOOL IsWindowExcluded(HWND hwnd, LPCWSTR className, CREATESTRUCTW* create, BOOL walkParents);
    // Whether drawing on the DC follows the style.
    BOOL IsSkinnedDC(HDC dc);
    CQTKSkinObjectClassMap* GetClassMap() const { return m_pClassMap; }
    // Installs the window-creation hook for the calling thread when it has none.
    BOOL EnsureThreadHook();

    BOOL IsLoaded() const { return m_bLoaded; }
    BOOL IsCompatibilityDisabled() const { return m_bCompatibilityDisabled; }
    int GetFrameSuspensionCount() const { return m_nFrameSuspensionCount; }
    CQTKSkinManagerSchema* GetSchema() const { return m_pSchema; }
    CQTKSkinManagerResourceFile* GetResourceFile() const { return m_pResourceFile; }
    CQTKSkinManagerApiHookBase* GetApiHook() const { return m_pApiHook; }
    HWINEVENTHOOK GetWinEventHook() const { return m_hWinEventHook; }
    UINT GetWindowMapHashSize() const { return m_mapWindows.GetHashTableSize(); }

    // Seams: the hook object the constructor creates, and whether the process's modules can be
    // listed (without a module list no style is loaded). Initialised to the real behaviour.
    typedef CQTKSkinManagerApiHookBase* (*ApiHookFactory)(CQTKSkinManager* manager);
    typedef BOOL (*ModuleEnumerationQuery)();
    static ApiHookFactory s_pfnCreateApiHook;
    // Reads the first three fields of a property sheet's record behind DWLP_USER; FALSE when the
    // pointer cannot be read.
    typedef BOOL (*SheetRecordReader)(HWND sheet, DWORD_PTR fields[3]);
    static SheetRecordReader s_pfnReadSheetRecord;
    static ModuleEnumerationQuery s_pfnModuleEnumerationAvailable;

    DWORD m_dwComCtlVersion;
    BOOL m_bCompatibilityDisabled;
    BOOL m_bWin9x;
    BOOL m_bLoaded;
    BOOL m_bSkinNewWindows;
    BOOL m_bSkinNewThreads;
    CQTKSkinManagerSchema* m_pSchema;
    CQTKSkinManagerResourceFile* m_pResourceFile;
    DWORD m_dwApplyOptions;
    HWINEVENTHOOK m_hWinEventHook;
    CMap<HWND, HWND, CQTKSkinObject*, CQTKSkinObject*> m_mapWindows;
    HWINEVENTHOOK(WINAPI* m_pfnSetWinEventHook)(DWORD, DWORD, HMODULE, WINEVENTPROC, DWORD, DWORD, DWORD);
    BOOL(WINAPI* m_pfnUnhookWinEvent)(HWINEVENTHOOK);
    HRESULT(WINAPI* m_pfnSetWindowTheme)(HWND, LPCWSTR, LPCWSTR);
    CArray<CQTKSkinManagerColorFilter*, CQTKSkinManagerColorFilter*> m_arrColorFilters;
    CQTKSkinObjectClassMap* m_pClassMap;
    CQTKSkinManagerApiHookBase* m_pApiHook;
    CQTKSynchronized m_importCacheLock;
    CArray<PERSISTENT_IMPORT_INFO, const PERSISTENT_IMPORT_INFO&> m_arrImportCache;
    HINSTANCE m_hModuleState;
    BOOL m_bHookThreadCreation;
    int m_nFrameSuspensionCount;
    DWORD m_dwSavedApplyOptions;
    void* m_pfnBeforePatch;
    void* m_pfnAfterPatch;

private:
    // Lets the toolkit's window-creation hook reach this manager.
    class WindowAttacher : public IQTKSkinWindowAttacher
    {
    public:
        explicit WindowAttacher(CQTKSkinManager* manager) : m_manager(manager) {}
        void LockShared() override;
        void UnlockShared() override;
        BOOL IsSkinningNewWindows() override;
        void* FindSkinObject(HWND hwnd) override;
        void* AttachSkinObject(HWND hwnd, LPCWSTR className, CREATESTRUCTW* cs, BOOL flag) override;

    private:
        CQTKSkinManager* m_manager;
    };

    static BOOL ReadCompatibilityLayer();
    void ReleaseSkinObject(CQTKSkinObject* object, BOOL detach);

    WindowAttacher m_attacher;
};

// The process's skin manager, created on first use through the toolkit's singleton holder.
CQTKSkinManager* SkinManagerInstance();
// The manager while one exists, else null (never creates).
CQTKSkinManager* SkinManagerInstanceOrNull();

BOOL QTKSkinReadSheetRecord(HWND sheet, DWORD_PTR fields[3]);

void CALLBACK SkinWinEventProc(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG idObject, LONG idChild,
                               DWORD eventThread, DWORD eventTime);
