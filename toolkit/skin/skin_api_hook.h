#pragma once
// The skin manager's view of the import-table hook: the abstract base the hook implements, and
// an inactive hook that patches nothing, which the manager holds until a real hook is provided.
#include <windows.h>

#include "platform/object.h"
#include "toolkit/base/locks.h"

class CQTKWinThemeWrapper;

class CQTKSkinManagerApiHookBase : public CObject, public CQTKSynchronized
{
    DECLARE_DYNAMIC(CQTKSkinManagerApiHookBase)
public:
    CQTKSkinManagerApiHookBase() = default;
    ~CQTKSkinManagerApiHookBase() override = default;

    virtual void InstallHooks() = 0;
    virtual void RemoveHooks() = 0;
    virtual void ExcludeModule(LPCWSTR name, BOOL win9xOnly) = 0;
    virtual void* GetRealFunction(int slot) = 0;
    virtual BOOL CallRealAdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) = 0;
    virtual LRESULT CallRealCallWindowProc(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam,
                                           LPARAM lParam) = 0;
    virtual void* GetRealOpenThemeData() = 0;
    virtual void* GetRealCloseThemeData() = 0;
    virtual void RedirectThemeWrapper(CQTKWinThemeWrapper* wrapper) = 0;

    int m_nHookKind = 0;
};

// Patches nothing: every call that would reach a real function calls the system's own.
class CQTKSkinManagerInactiveApiHook : public CQTKSkinManagerApiHookBase
{
public:
    void InstallHooks() override {}
    void RemoveHooks() override {}
    void ExcludeModule(LPCWSTR, BOOL) override {}
    void* GetRealFunction(int) override { return nullptr; }
    BOOL CallRealAdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) override
    {
        return ::AdjustWindowRectEx(rect, style, menu, exStyle);
    }
    LRESULT CallRealCallWindowProc(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return ::CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
    void* GetRealOpenThemeData() override { return nullptr; }
    void* GetRealCloseThemeData() override { return nullptr; }
    void RedirectThemeWrapper(CQTKWinThemeWrapper*) override {}
};
