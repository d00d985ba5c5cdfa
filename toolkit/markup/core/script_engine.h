// Script hosting: the wrapper of one Active Scripting engine per markup context, locked down
// before it sees any code, and the standard runtime its scripts call as global functions
// (setTimeout, clearTimeout, debugLog, getObject).
#pragma once

#include <windows.h>
#include <activscp.h>
#include <objsafe.h>

#include <string>
#include <unordered_map>

#include "platform/cstring.h"
#include "toolkit/base/cmd_target.h"

class CQTKMarkupObject;
class CQTKScriptElementHandle;

// IActiveScriptParse's identifier (the import libraries define only the 32- and 64-bit names).
extern const IID QTKIID_IActiveScriptParse;

// The safety options an engine is given, wherever it lists them, before it sees a site or code:
// untrusted callers, untrusted data, and the security manager (which, with no manager offered by
// our site, refuses object creation). Engines differ in what they list, so each scripting
// interface must end with at least one of the two untrusted options in effect, or the engine is
// not used.
const DWORD QTK_SCRIPT_WANTED_SAFETY =
    INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA | INTERFACE_USES_SECURITY_MANAGER;
const DWORD QTK_SCRIPT_UNTRUSTED_SAFETY = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

// What an engine listed and what took effect, for IActiveScript, IActiveScriptParse and IDispatch
// in that order.
const int QTK_SCRIPT_SAFETY_INTERFACES = 3;
struct QTKScriptSafetyReport
{
    DWORD supported[QTK_SCRIPT_SAFETY_INTERFACES];
    DWORD enabled[QTK_SCRIPT_SAFETY_INTERFACES];
};

// Sets the wanted options on each scripting interface of an engine; E_ACCESSDENIED when one
// lists or keeps neither untrusted option, else the first failing call's result. The report
// (may be null) says how far it got.
HRESULT LockDownScriptEngine(IObjectSafety* safety, QTKScriptSafetyReport* report);

// Where debugLog writes (OutputDebugStringW); tests put a recorder here.
typedef void (WINAPI* QTKScriptDebugOutput)(LPCWSTR text);
QTKScriptDebugOutput SetScriptDebugOutput(QTKScriptDebugOutput output);

class CQTKActiveScriptEngine : public CQTKCmdTarget
{
public:
    // What the engine reported of the last script error (texts copied).
    struct ScriptError
    {
        HRESULT code = S_OK;    // the exception's error code, else its status code
        CString description;
        CString lineText;
        BOOL hasLineText = FALSE;
        ULONG line = 0;
        LONG position = 0;
        DWORD context = 0;
    };

    CQTKActiveScriptEngine();
    ~CQTKActiveScriptEngine() override;

    // Makes the engine of language (an in-process server only), locks it down and gives it its
    // site; any failure closes it again and is returned.
    HRESULT Create(LPCWSTR language, IActiveScriptSite* outer);
    // Closes the engine; while script code of this engine runs, the close waits until the
    // outermost call into it has returned.
    void Close();
    HRESULT AddNamedItem(LPCWSTR name, CQTKMarkupObject* object, DWORD flags);
    HRESULT ParseScriptText(LPCWSTR code);
    HRESULT Run();
    // The named element of that name while it lives, or null.
    CQTKMarkupObject* FindNamedElement(LPCWSTR name) const;
    // What scripts get for a named element (one reference for the caller): a handle that reaches
    // the element while it lives and holds no reference on it. The engine lives as long as its
    // context, which every element keeps alive: a script holding its named elements would keep
    // them, their context and the engine alive together once the host has let them go.
    // E_NOINTERFACE when no living element has the name.
    HRESULT GetNamedElementUnknown(LPCWSTR name, IUnknown** unknown);
    // Every engine of the calling thread forgets the object, which is being destroyed: its name
    // leads nowhere from now on, and the handles scripts hold of it answer RPC_E_DISCONNECTED.
    static void ForgetElement(CQTKMarkupObject* object);
    const ScriptError* GetLastError() const { return m_pLastError; }
    BOOL IsOpen() const { return m_pScript != nullptr && !m_bClosePending; }
    int GetScriptDepth() const { return m_nScriptDepth; }
    // The lockdown of the engine last created.
    const QTKScriptSafetyReport& GetSafetyReport() const { return m_safety; }

    BEGIN_INTERFACE_PART(ActiveScriptSite, IActiveScriptSite)
        STDMETHOD(GetLCID)(LCID* lcid) override;
        STDMETHOD(GetItemInfo)(LPCOLESTR name, DWORD mask, IUnknown** unknown, ITypeInfo** info) override;
        STDMETHOD(GetDocVersionString)(BSTR* version) override;
        STDMETHOD(OnScriptTerminate)(const VARIANT* result, const EXCEPINFO* exception) override;
        STDMETHOD(OnStateChange)(SCRIPTSTATE state) override;
        STDMETHOD(OnScriptError)(IActiveScriptError* error) override;
        STDMETHOD(OnEnterScript)() override;
        STDMETHOD(OnLeaveScript)() override;
    END_INTERFACE_PART(ActiveScriptSite)

    DECLARE_INTERFACE_MAP()

private:
    void CloseNow();
    void ForgetOwnElement(CQTKMarkupObject* object);
    void ScheduleDeferredClose();
    static void CALLBACK DeferredCloseProc(HWND, UINT, UINT_PTR id, DWORD);

    // Borrowed; a reference while script runs. Forgotten once a close waits and no script runs.
    IActiveScriptSite* m_pOuterSite = nullptr;
    IActiveScript* m_pScript = nullptr;
    IActiveScriptParse* m_pParse = nullptr;
    ScriptError* m_pLastError = nullptr;
    std::unordered_map<std::wstring, CQTKMarkupObject*> m_elements;   // borrowed, forgotten when they go
    std::unordered_map<CQTKMarkupObject*, int> m_namedObjects;        // names per element of m_elements
    std::unordered_map<CQTKMarkupObject*, CQTKScriptElementHandle*> m_handles;   // one reference each
    QTKScriptSafetyReport m_safety = {};
    int m_nScriptDepth = 0;
    BOOL m_bClosePending = FALSE;
    UINT_PTR m_nCloseTimer = 0;
};

class CQTKActiveScriptStdRuntime : public CQTKCmdTarget
{
public:
    // site: the context's script site; a reference is held only when holdSite is set.
    CQTKActiveScriptStdRuntime(IActiveScriptSite* site, BOOL holdSite);
    ~CQTKActiveScriptStdRuntime() override;

    long SetTimeout(IDispatch* function, long delay);
    void ClearTimeout(long id);
    void DebugLog(const VARIANT& value);
    IDispatch* GetObjectByName(LPCWSTR name);
    // Ends every pending timer of this runtime.
    void KillTimers();
    // The site is gone (its context reset its scripts): getObject answers null from now on.
    void DetachSite();

    // Timers of all runtimes that are still pending (for tests).
    static int GetPendingTimerCount();

    DECLARE_DISPATCH_MAP()

private:
    IActiveScriptSite* m_pSite;
    BOOL m_bHoldsSite;
};
