#pragma once
// The skin object of a window: a class-library window object bound to the window without owning
// it (never the window's permanent object), which receives the window's messages on the subclass
// road (its procedure replaced by SkinObjectWindowProc) or on the default-procedure road (calls
// of the hooked default procedures), and the table of window class names to skin object kinds.
#include <windows.h>

#include <vector>

#include "platform/classlib.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/locks.h"

class CQTKSkinManager;
class CQTKSkinManagerSchema;
class CQTKSkinObjectClassMap;

// One default-window-procedure call in progress.
struct DEFWINDOW_DESCRIPTIOR
{
    int nKind;         // 0 subclass road, 1 CallWindowProc, 2 DefWindowProc, 3 DefMDIChildProc,
                       // 4 DefFrameProc, 5 DefDlgProc
    void* pfnFunction; // the real system function
    void* pExtra;      // the previous procedure (kind 1) or the MDI client (kind 4)
    UINT nMessage;
};

class CQTKSkinObject : public CWnd, public CQTKSynchronized
{
    DECLARE_DYNAMIC(CQTKSkinObject)
public:
    CQTKSkinObject();
    ~CQTKSkinObject() override;

    void OnFinalRelease() override;
    WNDPROC* GetSuperWndProcAddr() override { return &m_pfnSavedWndProc; }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    virtual void OnSkinStateChanged(BOOL previousState, BOOL newState);
    virtual void RefreshSkinState();
    virtual void OnAttached(CREATESTRUCTW* create, BOOL automatic);
    virtual void OnDetached(BOOL destroyed);
    virtual BOOL PaintsClientArea();
    virtual BOOL HandleHookedMessage(UINT message, WPARAM* wParam, LPARAM* lParam, LRESULT* result);
    virtual BOOL HandleDefaultProcMessage(UINT message, WPARAM* wParam, LPARAM* lParam, LRESULT* result);
    virtual BOOL AcceptsDefaultProcMessage(UINT message);
    virtual BOOL IgnoresMessage(UINT message);

    void AttachHook(HWND hwnd, CREATESTRUCTW* create, BOOL automatic);
    void DetachHook(BOOL destroyed);
    void PushDefWindowDescriptor(UINT message, int kind, void* function, void* extra);
    void PopDefWindowDescriptor();
    UINT GetCurrentDefWindowMessage();
    LRESULT CallDefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL IsClientPaintEnabled(BOOL refresh);
    BOOL IsSkinActive();
    CQTKSkinManagerSchema* GetSchema();
    size_t GetDescriptorDepth();

    // Whether a window procedure lies in a system module; a seam for the tests (the default asks
    // which module holds the address).
    typedef BOOL (*SystemProcedureQuery)(WNDPROC procedure);
    static SystemProcedureQuery s_pfnIsSystemProcedure;
    static BOOL IsSystemProcedure(WNDPROC procedure);

    WNDPROC m_pfnSavedWndProc;
    CQTKSkinManager* m_pSkinManager;
    CString m_strClassName;
    BOOL m_bWindowsForms;
    BOOL m_bOwnerSkinsItself;
    BOOL m_bUnicode;
    CRITICAL_SECTION m_csDescriptors;
    BOOL m_bSystemProcedure;
    BOOL m_bSubclassed;
    BOOL m_bForceSubclass;
    CQTKSkinManagerSchema* m_pOwnSchema;
    std::vector<DEFWINDOW_DESCRIPTIOR> m_descriptors;   // newest last
    int m_nClientPaint;
};

// The DC a skin object paints into: the DC a WM_PAINT carries in wParam, else BeginPaint's.
class CQTKSkinObjectPaintDC : public CDC
{
public:
    explicit CQTKSkinObjectPaintDC(CQTKSkinObject* object);
    ~CQTKSkinObjectPaintDC() override;

    HWND m_hWnd;
    PAINTSTRUCT m_ps;
    BOOL m_bBeginPaint;
};

class CQTKSkinObjectClassInfo : public CQTKCmdTarget, public CQTKSynchronized
{
public:
    explicit CQTKSkinObjectClassInfo(CRuntimeClass* runtimeClass);
    virtual CQTKSkinObject* CreateObject(LPCWSTR className, CREATESTRUCTW* create);

    CRuntimeClass* m_pRuntimeClass;
    CQTKSkinObjectClassMap* m_pMap;
};

class CQTKSkinObjectClassMap : public CQTKSynchronized
{
public:
    CQTKSkinObjectClassMap();
    ~CQTKSkinObjectClassMap();
    CQTKSkinObjectClassMap(const CQTKSkinObjectClassMap&) = delete;
    CQTKSkinObjectClassMap& operator=(const CQTKSkinObjectClassMap&) = delete;

    void AddClass(LPCWSTR className, CQTKSkinObjectClassInfo* info);
    CQTKSkinObjectClassInfo* Lookup(LPCWSTR className);
    void AddDefaultClasses();
    void RemoveAll();
    INT_PTR GetCount() const { return m_map.GetCount(); }

protected:
    CMapStringToPtr m_map;
};

// The window procedure of every subclassed window (window tracking).
LRESULT CALLBACK SkinObjectWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// "/" and the class names from the top-level ancestor down to the window.
CString GetWindowClassPath(HWND hwnd, BOOL parentOnly);

// Releases, when the scope ends, one reference the caller has already taken on a skin object
// (null allowed). A lookup that hands out an object to use after the manager lock goes takes the
// reference under that lock; this scope gives it back on every way out, exceptions included.
class QTKSkinObjectReference
{
public:
    explicit QTKSkinObjectReference(CQTKSkinObject* object) : m_object(object) {}
    ~QTKSkinObjectReference()
    {
        if (m_object)
            m_object->InternalRelease();
    }
    QTKSkinObjectReference(const QTKSkinObjectReference&) = delete;
    QTKSkinObjectReference& operator=(const QTKSkinObjectReference&) = delete;

    CQTKSkinObject* Get() const { return m_object; }

private:
    CQTKSkinObject* m_object;
};
