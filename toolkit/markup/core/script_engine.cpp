// The engine wrapper: creation by language name from in-process servers only, the safety
// options set before the engine sees its site or any code, the error record of its site, and a
// close that waits while the engine's own code is on the call stack.
#include "toolkit/markup/core/script_engine.h"

#include <objsafe.h>

#include "toolkit/base/locks.h"
#include "toolkit/markup/core/markup_object.h"

const IID QTKIID_IActiveScriptParse = {0xBB1A2AE2, 0xA4F9, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};

namespace
{
const IID kIID_IActiveScriptGarbageCollector = {0x6AA2C4A0, 0x2B53, 0x11D4,
                                                {0xA2, 0xA0, 0x00, 0x10, 0x4B, 0xD3, 0x50, 0x90}};

// The part of IActiveScriptGarbageCollector we call.
struct IQTKActiveScriptGarbageCollector : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE CollectGarbage(int type) = 0;
};

// Engines whose close waits for a message loop: timer id to engine (one reference each). Every
// thread with contexts shares the map; the lock is never held while an engine runs or closes.
struct DeferredCloseMap
{
    CriticalSectionWrapper lock;
    std::unordered_map<UINT_PTR, CQTKActiveScriptEngine*> engines;
};

DeferredCloseMap& DeferredCloses()
{
    // Never destroyed: a timer may still fire while the process shuts down.
    static DeferredCloseMap* map = new DeferredCloseMap;
    return *map;
}

}  // namespace

HRESULT LockDownScriptEngine(IObjectSafety* safety, QTKScriptSafetyReport* report)
{
    QTKScriptSafetyReport local = {};
    HRESULT hr = safety ? S_OK : E_NOINTERFACE;
    const IID* const interfaces[QTK_SCRIPT_SAFETY_INTERFACES] = {&IID_IActiveScript, &QTKIID_IActiveScriptParse,
                                                                 &IID_IDispatch};
    for (int i = 0; i < QTK_SCRIPT_SAFETY_INTERFACES && SUCCEEDED(hr); ++i) {
        DWORD supported = 0, enabled = 0;
        hr = safety->GetInterfaceSafetyOptions(*interfaces[i], &supported, &enabled);
        if (FAILED(hr))
            break;
        local.supported[i] = supported;
        const DWORD options = supported & QTK_SCRIPT_WANTED_SAFETY;
        if (!(options & QTK_SCRIPT_UNTRUSTED_SAFETY)) {
            hr = E_ACCESSDENIED;
            break;
        }
        hr = safety->SetInterfaceSafetyOptions(*interfaces[i], options, options);
        if (FAILED(hr))
            break;
        // What an engine lists is not always what it keeps: judge by what took effect.
        hr = safety->GetInterfaceSafetyOptions(*interfaces[i], &supported, &enabled);
        if (FAILED(hr))
            break;
        local.enabled[i] = enabled;
        if (!(enabled & QTK_SCRIPT_UNTRUSTED_SAFETY))
            hr = E_ACCESSDENIED;
    }
    if (report)
        *report = local;
    return hr;
}

BEGIN_INTERFACE_MAP(CQTKActiveScriptEngine, CQTKCmdTarget)
    INTERFACE_PART(CQTKActiveScriptEngine, IID_IActiveScriptSite, ActiveScriptSite)
END_INTERFACE_MAP()

IMPLEMENT_NESTED_IUNKNOWN(CQTKActiveScriptEngine, ActiveScriptSite)

CQTKActiveScriptEngine::CQTKActiveScriptEngine()
{
}

CQTKActiveScriptEngine::~CQTKActiveScriptEngine()
{
    CloseNow();
}

HRESULT CQTKActiveScriptEngine::Create(LPCWSTR language, IActiveScriptSite* outer)
{
    CloseNow();
    CLSID clsid;
    HRESULT hr = ::CLSIDFromProgID(language, &clsid);
    if (FAILED(hr))
        return hr;
    // In-process servers only: a language name written in markup must not start a local or
    // remote server from an elevated program.
    hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, reinterpret_cast<void**>(&m_pScript));
    if (SUCCEEDED(hr) && !m_pScript)
        hr = E_NOINTERFACE;
    if (SUCCEEDED(hr)) {
        // An engine without IObjectSafety cannot be locked down and is not used: both programs
        // run elevated, and a script must not be able to create arbitrary COM objects.
        IObjectSafety* safety = nullptr;
        hr = m_pScript->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety));
        if (SUCCEEDED(hr))
            hr = LockDownScriptEngine(safety, &m_safety);
        if (safety)
            safety->Release();
    }
    if (SUCCEEDED(hr))
        hr = m_pScript->QueryInterface(QTKIID_IActiveScriptParse, reinterpret_cast<void**>(&m_pParse));
    if (SUCCEEDED(hr))
        hr = m_pParse->InitNew();
    if (SUCCEEDED(hr))
        hr = m_pScript->SetScriptSite(&m_xActiveScriptSite);
    if (FAILED(hr)) {
        CloseNow();
        return hr;
    }
    m_pOuterSite = outer;
    return S_OK;
}

void CQTKActiveScriptEngine::Close()
{
    if (m_nScriptDepth > 0) {
        // Our own code is on the stack under this engine: close once it has returned.
        m_bClosePending = TRUE;
        return;
    }
    CloseNow();
}

void CQTKActiveScriptEngine::CloseNow()
{
    m_bClosePending = FALSE;
    delete m_pLastError;
    m_pLastError = nullptr;
    if (m_pParse) {
        m_pParse->Release();
        m_pParse = nullptr;
    }
    if (IActiveScript* script = m_pScript) {
        m_pScript = nullptr;
        IQTKActiveScriptGarbageCollector* collector = nullptr;
        if (SUCCEEDED(script->QueryInterface(kIID_IActiveScriptGarbageCollector, reinterpret_cast<void**>(&collector))) &&
            collector) {
            collector->CollectGarbage(1);
            collector->Release();
        }
        script->SetScriptState(SCRIPTSTATE_CLOSED);
        script->Close();
        script->Release();
    }
    m_elements.clear();
    m_pOuterSite = nullptr;
}

void CALLBACK CQTKActiveScriptEngine::DeferredCloseProc(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    try {
        CQTKActiveScriptEngine* engine = nullptr;
        {
            DeferredCloseMap& pending = DeferredCloses();
            CriticalSectionScope scope(pending.lock);
            auto found = pending.engines.find(id);
            if (found == pending.engines.end())
                return;
            engine = found->second;
            pending.engines.erase(found);
        }
        engine->m_nCloseTimer = 0;
        if (engine->m_nScriptDepth == 0 && engine->m_bClosePending)
            engine->CloseNow();
        engine->InternalRelease();   // the reference the pending close held
    }
    catch (...) {
    }
}

void CQTKActiveScriptEngine::ScheduleDeferredClose()
{
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 0, &CQTKActiveScriptEngine::DeferredCloseProc);
    if (!timer)
        return;
    InternalAddRef();
    try {
        DeferredCloseMap& pending = DeferredCloses();
        CriticalSectionScope scope(pending.lock);
        pending.engines[timer] = this;
    } catch (...) {
        // Called from the engine's frames: without an entry the timer finds nothing to close.
        ::KillTimer(nullptr, timer);
        InternalRelease();
        return;
    }
    m_nCloseTimer = timer;
}

HRESULT CQTKActiveScriptEngine::AddNamedItem(LPCWSTR name, CQTKMarkupObject* object, DWORD flags)
{
    if (!m_pScript || !name)
        return E_UNEXPECTED;
    const HRESULT hr = m_pScript->AddNamedItem(name, flags);
    if (SUCCEEDED(hr) && object)
        m_elements[name] = object;
    return hr;
}

HRESULT CQTKActiveScriptEngine::ParseScriptText(LPCWSTR code)
{
    if (!m_pScript || !m_pParse)
        return E_UNEXPECTED;
    HRESULT hr = m_pScript->SetScriptState(SCRIPTSTATE_INITIALIZED);
    if (FAILED(hr))
        return hr;
    return m_pParse->ParseScriptText(code, nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISVISIBLE, nullptr, nullptr);
}

HRESULT CQTKActiveScriptEngine::Run()
{
    if (!m_pScript)
        return E_UNEXPECTED;
    return m_pScript->SetScriptState(SCRIPTSTATE_CONNECTED);
}

CQTKMarkupObject* CQTKActiveScriptEngine::FindNamedElement(LPCWSTR name) const
{
    if (!name)
        return nullptr;
    auto found = m_elements.find(name);
    return found == m_elements.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------------------------
// The engine's site. The engine calls these from its own frames: nothing may throw out of them.

STDMETHODIMP CQTKActiveScriptEngine::XActiveScriptSite::GetLCID(LCID* lcid)
{
    METHOD_PROLOGUE(CQTKActiveScriptEngine, ActiveScriptSite)
    return pThis->m_pOuterSite ? pThis->m_pOuterSite->GetLCID(lcid) : E_NOTIMPL;
}

STDMETHODIMP CQTKActiveScriptEngine::XActiveScriptSite::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unknown,
                                                                    ITypeInfo** info)
{
    METHOD_PROLOGUE(CQTKActiveScriptEngine, ActiveScriptSite)
    HRESULT hr = TYPE_E_ELEMENTNOTFOUND;
    if (pThis->m_pOuterSite) {
        hr = pThis->m_pOuterSite->GetItemInfo(name, mask, unknown, info);
    } else {
        if (unknown)
            *unknown = nullptr;
        if (info)
            *info = nullptr;
    }
    // An engine whose close waits (its context was built again from inside one of its calls)
    // still finds the elements it announced; the context, if any, answers for the new engine's.
    if (pThis->m_bClosePending && unknown && !*unknown && (mask & SCRIPTINFO_IUNKNOWN)) {
        if (CQTKMarkupObject* element = pThis->FindNamedElement(name))
            return static_cast<HRESULT>(element->ExternalQueryInterface(&IID_IUnknown, reinterpret_cast<void**>(unknown)));
    }
    return hr;
}

STDMETHODIMP CQTKActiveScriptEngine::XActiveScriptSite::GetDocVersionString(BSTR* version)
{
    METHOD_PROLOGUE(CQTKActiveScriptEngine, ActiveScriptSite)
    return pThis->m_pOuterSite ? pThis->m_pOuterSite->GetDocVersionString(version) : E_NOTIMPL;
}

STDMETHODIMP CQTKActiveScriptEngine::XActiveScriptSite::OnScriptTerminate(const VARIANT* result,
                                                                          const EXCEPINFO* exception)
{
    METHOD_PROLOGUE(CQTKActiveScriptEngine, ActiveScriptSite)
    return pThis->m_pOuterSite ? pThis->m_pOuterSite->OnScriptTerminate(result, exception) : S_OK;
}

STDMETHODIMP CQTKActiveScriptEngine::XActiveScriptSite::OnStateChange(SCRIPTSTATE state)
{
    METHOD_PROLOGUE(CQTKActiveScriptEngine, ActiveScriptSite)
    return pThis->m_pOuterSite ? pThis->m_pOuterSite->OnStateChange(state) : S_OK;
}

STDMETHODIMP CQTKActiveScriptEngine::XActiveScriptSite::OnScriptError(IActiveScriptError* error)
{
    METHOD_PROLOGUE(CQTKActiveScriptEngine, ActiveScriptSite)
    if (!error)
        return E_POINTER;
    try {
        ScriptError* record = new ScriptError;
        EXCEPINFO info = {};
        error->GetSourcePosition(&record->context, &record->line, &record->position);
        if (SUCCEEDED(error->GetExceptionInfo(&info))) {
            if (info.pfnDeferredFillIn)
                info.pfnDeferredFillIn(&info);
            record->code = info.wCode ? static_cast<HRESULT>(info.wCode) : info.scode;
            if (info.bstrDescription)
                record->description = info.bstrDescription;
            ::SysFreeString(info.bstrDescription);
            ::SysFreeString(info.bstrSource);
            ::SysFreeString(info.bstrHelpFile);
        }
        BSTR line = nullptr;
        if (SUCCEEDED(error->GetSourceLineText(&line)) && line) {
            record->lineText = line;
            record->hasLineText = TRUE;
        }
        ::SysFreeString(line);
        delete pThis->m_pLastError;
        pThis->m_pLastError = record;
    }
    catch (...) {
    }
    return pThis->m_pOuterSite ? pThis->m_pOuterSite->OnScriptError(error) : S_OK;
}

STDMETHODIMP CQTKActiveScriptEngine::XActiveScriptSite::OnEnterScript()
{
    METHOD_PROLOGUE(CQTKActiveScriptEngine, ActiveScriptSite)
    // Every run of script code holds the wrapper and, through the outer site, the context.
    pThis->InternalAddRef();
    if (pThis->m_pOuterSite)
        pThis->m_pOuterSite->AddRef();
    IActiveScriptSite* outer = pThis->m_pOuterSite;
    ++pThis->m_nScriptDepth;
    const HRESULT hr = outer ? outer->OnEnterScript() : S_OK;
    return hr;
}

STDMETHODIMP CQTKActiveScriptEngine::XActiveScriptSite::OnLeaveScript()
{
    METHOD_PROLOGUE(CQTKActiveScriptEngine, ActiveScriptSite)
    IActiveScriptSite* outer = pThis->m_pOuterSite;
    const HRESULT hr = outer ? outer->OnLeaveScript() : S_OK;
    if (pThis->m_nScriptDepth > 0)
        --pThis->m_nScriptDepth;
    // The engine is still on the stack here; a close asked for meanwhile runs from the message
    // loop, and the wrapper stays alive for it. The context that asked has already let this
    // engine go and may be destroyed before the timer fires: from here on the engine reports
    // nothing to it (the close's state changes included).
    if (pThis->m_nScriptDepth == 0 && pThis->m_bClosePending) {
        pThis->m_pOuterSite = nullptr;
        if (!pThis->m_nCloseTimer)
            pThis->ScheduleDeferredClose();
    }
    if (outer)
        outer->Release();
    pThis->InternalRelease();
    return hr;
}
