#pragma once
// The import-table hook: a table of the system functions the skin framework redirects, the
// function objects that remember each one's real address, and the passes that rewrite the import
// address tables of the process's modules and put them back.
#include <windows.h>

#include <atomic>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "toolkit/base/per_thread_object.h"
#include "toolkit/skin/skin_api_hook.h"

class CQTKSkinManager;
class CQTKSkinManagerModuleList;
class CQTKSkinManagerLegacyApiHook;

const int QTK_API_HOOK_SLOTS = 135;
#define SkinThemeModuleHandle (reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x021FFFF1)))

// The system answers the hook depends on and tests must steer. Initialised to the real ones.
struct QTKApiHookSystem
{
    BOOL (*isXPOrLater)();
    BOOL (*isWin7OrLater)();
    BOOL (*isWin8OrLater)();
    BOOL (*isWin81OrLater)();
    BOOL (*isWin10OrLater)();
    BOOL (*isWin9x)();
    // Whether the compatibility shim engine is loaded ("APPHELP.DLL").
    BOOL (*shimEngineLoaded)();
    BOOL (*isAddressInShimEngine)(const void* address);
    // The highest address of the application's part of the address space.
    ULONG_PTR (*highestApplicationAddress)();
};
QTKApiHookSystem& ApiHookSystem();
void ResetApiHookSystem();
// Forgets the highest application address read so far, so that the next function object reads it
// again (tests that lower it through the seam).
void ResetApiHookHighestAddress();

class CQTKSkinManagerLegacyApiFunction : public CQTKSynchronized
{
public:
    CQTKSkinManagerLegacyApiFunction();
    virtual ~CQTKSkinManagerLegacyApiFunction() = default;

    BOOL HookAllModules(CQTKSkinManagerModuleList* list);
    BOOL UnhookAllModules(CQTKSkinManagerModuleList* list);

    CQTKSkinManagerLegacyApiHook* m_pOwner;
    volatile BOOL m_bHooked;
    char m_szModuleName[50];
    void* m_pfnReal;
    void* m_pfnExport;
    void* m_pfnReplacement;
    char m_szFunctionName[30];
};

class CQTKSkinManagerLegacyApiHook : public CQTKSkinManagerApiHookBase
{
public:
    struct EXCLUDEDMODULE
    {
        HMODULE hModule;
        CString strName;
        BOOL bWin9xOnly;
    };

    explicit CQTKSkinManagerLegacyApiHook(CQTKSkinManager* manager);
    ~CQTKSkinManagerLegacyApiHook() override;

    void InstallHooks() override;
    void RemoveHooks() override;
    void ExcludeModule(LPCWSTR name, BOOL win9xOnly) override;
    void* GetRealFunction(int slot) override;
    BOOL CallRealAdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) override;
    LRESULT CallRealCallWindowProc(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void* GetRealOpenThemeData() override;
    void* GetRealCloseThemeData() override;
    void RedirectThemeWrapper(CQTKWinThemeWrapper* wrapper) override;

    void RemoveAllHooks(BOOL deleteObjects);
    CQTKSkinManagerLegacyApiFunction* HookApiFunction(int slot, LPCSTR module, LPCSTR name, void* replacement,
                                                      CQTKSkinManagerModuleList* list);
    CQTKSkinManagerLegacyApiFunction* CreateApiFunction(int slot, LPCSTR module, LPCSTR name, void* address,
                                                        void* replacement, CQTKSkinManagerModuleList* list);
    // Slots are written once, from empty to their object, under the hook lock, and freed only with
    // the hook, after it stopped being published: readers that reach the hook through Instance()
    // copy what they need of a slot under the shared lifetime lock.
    CQTKSkinManagerLegacyApiFunction* GetApiFunction(int slot) const
    {
        if (slot < 0 || slot >= QTK_API_HOOK_SLOTS)
            return nullptr;
        return m_slots[slot].load(std::memory_order_acquire);
    }
    CQTKSkinManagerLegacyApiFunction* FindApiFunction(LPCSTR module, LPCSTR name);
    void HookModule(HMODULE module, DWORD flags);
    void UnhookModule(HMODULE module);
    LONG AddModuleRef(HMODULE module);
    LONG ReleaseModuleRef(HMODULE module);
    BOOL IsModuleExcluded(HMODULE module);
    // Offers a default-procedure call to the window's skin object. kind: 1 CallWindowProc (extra =
    // previous procedure), 2 DefWindowProc, 3 DefMDIChildProc, 4 DefFrameProc (extra = MDI client),
    // 5 DefDlgProc. TRUE when the skin object handled it and result holds the answer.
    BOOL RouteDefaultProc(HWND hwnd, void* realProc, int kind, LONG_PTR extra, UINT message, WPARAM* wParam,
                          LPARAM* lParam, LRESULT* result);
    // The calling thread's nesting depth of the library-loading replacements.
    int* GetLoadDepth();

    BOOL IsShimEngineActive() const { return m_bShimEngineActive; }
    CQTKSkinManager* GetManager() const { return m_pManager; }
    int GetModuleRefCount(HMODULE module);

    static BOOL IsInstalled();
    static BOOL IsInstalling();
    // The live hook, null when none exists.
    static CQTKSkinManagerLegacyApiHook* Instance();
    // Held shared by a lookup of a function object and by a thread that reaches the manager
    // through Instance() as it starts, and exclusively while the hook stops being published: the
    // function objects are freed after that, and the manager dies right after its hook, so a
    // lookup or a thread still starting must be done with them first.
    static SRWLOCK* LifetimeLock();
    // The manager's factory for the real hook.
    static CQTKSkinManagerApiHookBase* Create(CQTKSkinManager* manager);

    // The application module: the class library's instance handle, else the executable.
    static HMODULE GetApplicationModule();

private:
    std::atomic<CQTKSkinManagerLegacyApiFunction*> m_slots[QTK_API_HOOK_SLOTS];
    CArray<EXCLUDEDMODULE, const EXCLUDEDMODULE&> m_arrExcluded;
    BOOL m_bShimEngineActive;
    CMap<HMODULE, HMODULE, LONG, LONG> m_mapModuleRefs;
    CQTKPerThreadObject m_loadDepth;
    CQTKSkinManager* m_pManager;
};

// One row of the hooked-function table.
struct QTK_HOOKED_FUNCTION_ROW
{
    int nSlot;
    LPCSTR pszModule;
    LPCSTR pszFunction;
    void* pfnReplacement;
    DWORD dwOptionMask;
    BOOL (*pfnCondition)();
};
// The 135 rows in processing order.
const QTK_HOOKED_FUNCTION_ROW* HookedFunctionTable();
// The row of a slot, null for none.
const QTK_HOOKED_FUNCTION_ROW* HookedFunctionRow(int slot);

BOOL ReplaceImportEntry(LPCSTR moduleName, void* from, void* to, HMODULE module, void* alsoFrom);
void* GetExportAddress(HMODULE module, LPCSTR name);
FARPROC CallRealGetProcAddress(HMODULE module, LPCSTR name);
// The real function of a slot when that slot exists and is hooked; null otherwise.
void* QTKApiHookRealFunctionIfHooked(int slot);
