// The engine wrapper: creation by language name from in-process servers only, the safety
// options set before the engine sees its site or any code, the error record of its site, and a
// close that waits while the engine's own code is on the call stack.
#include "toolkit/markup/core/script_engine.h"

#include <dispex.h>
#include <objsafe.h>

#include <algorithm>
#include <vector>

#include "toolkit/base/locks.h"
#include "toolkit/markup/core/markup_object.h"
#include "toolkit/markup/core/object_automation.h"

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

// The engines of this thread that know named elements. Elements and engines live on their
// context's thread; the list is made on demand and dropped when it empties.
thread_local std::vector<CQTKActiveScriptEngine*>* t_enginesWithElements = nullptr;

void ListEngine(CQTKActiveScriptEngine* engine)
{
    if (!t_enginesWithElements)
        t_enginesWithElements = new std::vector<CQTKActiveScriptEngine*>();
    std::vector<CQTKActiveScriptEngine*>& engines = *t_enginesWithElements;
    if (std::find(engines.begin(), engines.end(), engine) == engines.end())
        engines.push_back(engine);
}

void UnlistEngine(CQTKActiveScriptEngine* engine)
{
    std::vector<CQTKActiveScriptEngine*>* engines = t_enginesWithElements;
    if (!engines)
        return;
    engines->erase(std::remove(engines->begin(), engines->end(), engine), engines->end());
    if (engines->empty()) {
        delete engines;
        t_enginesWithElements = nullptr;
    }
}
}  // namespace

// A named element as scripts see it: every call goes to the element while it lives; afterwards
// they fail with RPC_E_DISCONNECTED. It holds no reference on the element: the engine forgets
// the element, and disconnects the handle, when the element is destroyed. For the duration of one
// call the element is held, so a call that lets the tree go finishes on a living element. Final:
// its last Release deletes it as this class.
class CQTKScriptElementHandle final : public IDispatchEx, public IQTKCmdTargetProvider
{
public:
    explicit CQTKScriptElementHandle(CQTKMarkupObject* element) : m_pElement(element) {}
    CQTKScriptElementHandle(const CQTKScriptElementHandle&) = delete;
    CQTKScriptElementHandle& operator=(const CQTKScriptElementHandle&) = delete;

    void Disconnect() { m_pElement = nullptr; }

    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // Identity is the element's while it lives: scripts compare objects by their IUnknown, and
        // the handle is the element to them ("sender === box"). Asking for it holds the element
        // only as long as that pointer is held, as for any other interface of it.
        if (IsEqualIID(iid, IID_IUnknown) && m_pElement)
            return static_cast<HRESULT>(m_pElement->ExternalQueryInterface(&IID_IUnknown, ppv));
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, QTKIID_IDispatchEx))
            *ppv = static_cast<IDispatchEx*>(this);
        else if (IsEqualIID(iid, IID_IQTKCmdTargetProvider))
            *ppv = static_cast<IQTKCmdTargetProvider*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_nRef)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        const LONG count = ::InterlockedDecrement(&m_nRef);
        if (count == 0)
            delete this;
        return static_cast<ULONG>(count);
    }

    // The element itself for our own conversions (markup objects passed as arguments), or null.
    CCmdTarget* STDMETHODCALLTYPE GetCmdTarget() override { return m_pElement; }

    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        return Forward([&](IDispatchEx* d) { return d->GetTypeInfoCount(count); });
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return Forward([&](IDispatchEx* d) { return d->GetTypeInfo(index, locale, info); });
    }
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        return Forward([&](IDispatchEx* d) { return d->GetIDsOfNames(iid, names, count, locale, ids); });
    }
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override
    {
        return Forward([&](IDispatchEx* d) {
            return d->Invoke(id, iid, locale, flags, params, result, exception, argError);
        });
    }
    STDMETHODIMP GetDispID(BSTR name, DWORD flags, DISPID* id) override
    {
        return Forward([&](IDispatchEx* d) { return d->GetDispID(name, flags, id); });
    }
    STDMETHODIMP InvokeEx(DISPID id, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* exception, IServiceProvider* caller) override
    {
        return Forward([&](IDispatchEx* d) { return d->InvokeEx(id, locale, flags, params, result, exception, caller); });
    }
    STDMETHODIMP DeleteMemberByName(BSTR name, DWORD flags) override
    {
        return Forward([&](IDispatchEx* d) { return d->DeleteMemberByName(name, flags); });
    }
    STDMETHODIMP DeleteMemberByDispID(DISPID id) override
    {
        return Forward([&](IDispatchEx* d) { return d->DeleteMemberByDispID(id); });
    }
    STDMETHODIMP GetMemberProperties(DISPID id, DWORD fetch, DWORD* properties) override
    {
        return Forward([&](IDispatchEx* d) { return d->GetMemberProperties(id, fetch, properties); });
    }
    STDMETHODIMP GetMemberName(DISPID id, BSTR* name) override
    {
        return Forward([&](IDispatchEx* d) { return d->GetMemberName(id, name); });
    }
    STDMETHODIMP GetNextDispID(DWORD flags, DISPID id, DISPID* next) override
    {
        return Forward([&](IDispatchEx* d) { return d->GetNextDispID(flags, id, next); });
    }
    STDMETHODIMP GetNameSpaceParent(IUnknown** parent) override
    {
        return Forward([&](IDispatchEx* d) { return d->GetNameSpaceParent(parent); });
    }

private:
    ~CQTKScriptElementHandle() = default;

    template <typename Call>
    HRESULT Forward(Call call)
    {
        IDispatchEx* target = nullptr;
        if (!m_pElement ||
            m_pElement->ExternalQueryInterface(&QTKIID_IDispatchEx, reinterpret_cast<void**>(&target)) != S_OK ||
            !target)
            return RPC_E_DISCONNECTED;
        const HRESULT hr = call(target);
        target->Release();
        return hr;
    }

    volatile LONG m_nRef = 1;
    CQTKMarkupObject* m_pElement;   // borrowed; null once the element is gone
};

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
    // A script that kept a handle past the close (a value handed to someone outside) finds the
    // element no more.
    for (auto& entry : m_handles) {
        entry.second->Disconnect();
        entry.second->Release();
    }
    m_handles.clear();
    m_elements.clear();
    m_namedObjects.clear();
    UnlistEngine(this);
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
    if (SUCCEEDED(hr) && object) {
        CQTKMarkupObject*& entry = m_elements[name];
        if (entry && --m_namedObjects[entry] == 0)
            m_namedObjects.erase(entry);
        entry = object;
        ++m_namedObjects[object];
        ListEngine(this);
    }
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

HRESULT CQTKActiveScriptEngine::GetNamedElementUnknown(LPCWSTR name, IUnknown** unknown)
{
    if (!unknown)
        return E_POINTER;
    *unknown = nullptr;
    CQTKMarkupObject* element = FindNamedElement(name);
    if (!element)
        return E_NOINTERFACE;
    CQTKScriptElementHandle*& handle = m_handles[element];
    if (!handle)
        handle = new CQTKScriptElementHandle(element);
    handle->AddRef();
    *unknown = static_cast<IDispatchEx*>(handle);
    return S_OK;
}

void CQTKActiveScriptEngine::ForgetElement(CQTKMarkupObject* object)
{
    std::vector<CQTKActiveScriptEngine*>* engines = t_enginesWithElements;
    if (!engines || !object)
        return;
    // A copy: forgetting the last element of an engine takes it off the list.
    const std::vector<CQTKActiveScriptEngine*> copy(*engines);
    for (CQTKActiveScriptEngine* engine : copy)
        engine->ForgetOwnElement(object);
}

void CQTKActiveScriptEngine::ForgetOwnElement(CQTKMarkupObject* object)
{
    auto named = m_namedObjects.find(object);
    if (named == m_namedObjects.end())
        return;
    m_namedObjects.erase(named);
    for (auto it = m_elements.begin(); it != m_elements.end();) {
        if (it->second == object)
            it = m_elements.erase(it);
        else
            ++it;
    }
    auto handle = m_handles.find(object);
    if (handle != m_handles.end()) {
        handle->second->Disconnect();
        handle->second->Release();
        m_handles.erase(handle);
    }
    if (m_elements.empty())
        UnlistEngine(this);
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
        if (SUCCEEDED(pThis->GetNamedElementUnknown(name, unknown)))
            return S_OK;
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
