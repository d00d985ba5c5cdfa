// The context's part in script hosting: the code the script elements of a build queue, the one
// engine that runs it, the names it announces, the context's script site, and the error texts
// a failed build reports.
#include <windows.h>
#include <activscp.h>

#include <map>
#include <string>
#include <vector>

#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/markup_object.h"
#include "toolkit/markup/core/script_engine.h"

namespace
{
// The runtime is added under this name as a global-members item, and GetItemInfo matches the same
// name to create it.
const WCHAR kRuntimeName[] = L"__QTKActiveScriptStdRuntime";
// Scripts reach the automation object under this name. GetNamedItemNames always lists it first.
const WCHAR kContextName[] = L"MarkupContext";
}  // namespace

// Created lazily by Scripts() and freed by FreeScriptState, which releases every reference listed
// below before the delete.
struct CQTKMarkupContext::ScriptState
{
    // The context's IActiveScriptSite; its count is the context's.
    class Site : public IActiveScriptSite
    {
    public:
        explicit Site(CQTKMarkupContext* context) : m_pContext(context) {}
        STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override
        {
            if (!ppv)
                return E_POINTER;
            if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IActiveScriptSite)) {
                *ppv = static_cast<IActiveScriptSite*>(this);
                AddRef();
                return S_OK;
            }
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        // The site has no count of its own. Each reference the engine takes on it is a reference
        // to the context, so an engine that holds the site keeps the context alive.
        STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(m_pContext->AddRef()); }
        STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(m_pContext->Release()); }
        STDMETHODIMP GetLCID(LCID*) override { return E_NOTIMPL; }
        STDMETHODIMP GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unknown, ITypeInfo** info) override;
        STDMETHODIMP GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
        STDMETHODIMP OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
        STDMETHODIMP OnStateChange(SCRIPTSTATE) override { return S_OK; }
        // The engine wrapper has recorded the error before.
        STDMETHODIMP OnScriptError(IActiveScriptError*) override { return E_NOTIMPL; }
        STDMETHODIMP OnEnterScript() override { return S_OK; }
        STDMETHODIMP OnLeaveScript() override { return S_OK; }

        CQTKMarkupContext* m_pContext;
    };

    struct CodeChunk
    {
        // The owned copy of the script text, freed in ResetScripts. It is null when the script
        // element had no code.
        BSTR code;
        std::vector<std::wstring> requires;
    };

    explicit ScriptState(CQTKMarkupContext* context) : site(context) {}

    Site site;
    std::wstring language;
    CQTKActiveScriptEngine* engine = nullptr;   // one reference
    std::vector<CodeChunk> chunks;
    CQTKActiveScriptStdRuntime* runtime = nullptr;   // one reference
    std::map<std::wstring, IUnknown*> namedItems;  // one reference each
};

STDMETHODIMP CQTKMarkupContext::ScriptState::Site::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unknown,
                                                                ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    if (unknown)
        *unknown = nullptr;
    // Only a request for the IUnknown is served. A type-info-only request is answered as not
    // found.
    if (!(mask & SCRIPTINFO_IUNKNOWN))
        return TYPE_E_ELEMENTNOTFOUND;
    if (!unknown)
        return E_POINTER;
    if (!name)
        return E_INVALIDARG;
    // The engine calls from its own frames: nothing may be thrown out of here.
    try {
        // The lookup runs in this order: the runtime, created on demand and bound to this site,
        // then the context's named items, then the elements the engine knows by name.
        ScriptState* state = m_pContext->Scripts();
        if (::wcscmp(name, kRuntimeName) == 0) {
            if (!state->runtime)
                state->runtime = new CQTKActiveScriptStdRuntime(&state->site, FALSE);
            return static_cast<HRESULT>(state->runtime->ExternalQueryInterface(&IID_IUnknown, reinterpret_cast<void**>(unknown)));
        }
        const HRESULT hr = m_pContext->GetNamedItem(name, unknown);
        // The result is judged by the pointer that came back, not by hr.
        if (*unknown)
            return hr;
        if (state->engine && SUCCEEDED(state->engine->GetNamedElementUnknown(name, unknown)))
            return S_OK;
        return hr;
    }
    catch (...) {
        return E_UNEXPECTED;
    }
}

CQTKMarkupContext::ScriptState* CQTKMarkupContext::Scripts()
{
    if (!m_pScriptState)
        m_pScriptState = new ScriptState(this);
    return m_pScriptState;
}

void CQTKMarkupContext::FreeScriptState()
{
    if (!m_pScriptState)
        return;
    // ResetScripts(TRUE) also releases the named items before the state is deleted.
    ResetScripts(TRUE);
    delete m_pScriptState;
    m_pScriptState = nullptr;
}

IActiveScriptSite* CQTKMarkupContext::GetScriptSite()
{
    return &Scripts()->site;
}

CQTKActiveScriptEngine* CQTKMarkupContext::GetScriptEngine() const
{
    return m_pScriptState ? m_pScriptState->engine : nullptr;
}

// The first script of a build fixes the language and creates the engine. Later scripts must use
// the same language, so a first "VBScript" followed by one with no language, which defaults to
// "JScript", throws.
void CQTKMarkupContext::AddScript(CQTKMarkupBuilder* builder, LPCWSTR language, LPCWSTR code, LPCWSTR requires)
{
    ScriptState* state = Scripts();
    if (!language)
        language = L"JScript";
    if (state->engine) {
        if (state->language != language)
            ThrowMarkupBuilderException(FormatMarkupMessage2(
                L"'%ls' script engine is not allowed to use when '%ls' is already used.", language,
                state->language.c_str()));
    }
    else {
        state->engine = new CQTKActiveScriptEngine();
        HRESULT hr = state->engine->Create(language, &state->site);
        if (SUCCEEDED(hr))
            hr = state->engine->AddNamedItem(kRuntimeName, nullptr, SCRIPTITEM_GLOBALMEMBERS);
        if (SUCCEEDED(hr)) {
            std::vector<std::wstring> names;
            GetNamedItemNames(&names);
            for (const std::wstring& name : names) {
                hr = state->engine->AddNamedItem(
                    name.c_str(), nullptr, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE | SCRIPTITEM_GLOBALMEMBERS);
                if (FAILED(hr))
                    break;
            }
        }
        if (FAILED(hr)) {
            // Any failed step drops the partly set-up engine but keeps the named items.
            ResetScripts(FALSE);
            ThrowComErrorAsBuilderException(hr);
        }
        // The language is recorded only after the setup succeeds, so a failed setup leaves the
        // state as fresh as before.
        state->language = language;
    }
    ScriptState::CodeChunk chunk = {nullptr, {}};
    // A null code leaves chunk.code null. RunScripts passes an empty string in its place.
    if (code) {
        chunk.code = ::SysAllocString(code);
        if (!chunk.code)
            ThrowComErrorAsBuilderException(E_OUTOFMEMORY);
    }
    // "a, b ,c": blanks after a comma are skipped, blanks before one stay with the name.
    for (LPCWSTR p = requires; p;) {
        // A null requires list gives no names. An empty string gives one empty name, and a
        // trailing comma, as in "a,", adds an empty last name.
        while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n')
            ++p;
        LPCWSTR comma = ::wcschr(p, L',');
        if (!comma) {
            chunk.requires.emplace_back(p);
            break;
        }
        chunk.requires.emplace_back(p, static_cast<size_t>(comma - p));
        p = comma + 1;
    }
    state->chunks.push_back(std::move(chunk));
}

// Walks the logical tree depth first and registers every object that has a non-empty name as a
// visible item. Unnamed objects are still descended into. When there is no engine, nothing is
// registered.
void CQTKMarkupContext::AddNamedElements(CQTKMarkupBuilder* builder, CQTKMarkupObject* object)
{
    CQTKActiveScriptEngine* engine = GetScriptEngine();
    if (!engine || !object)
        return;
    LPCWSTR name = object->GetName();
    if (name && *name) {
        const HRESULT hr = engine->AddNamedItem(name, object, SCRIPTITEM_ISVISIBLE);
        if (FAILED(hr))
            ThrowComErrorAsBuilderException(hr);
    }
    const int count = object->GetLogicalChildrenCount();
    for (int i = 0; i < count; ++i)
        AddNamedElements(builder, object->GetLogicalChild(i));
}

void CQTKMarkupContext::RunScripts(CQTKMarkupBuilder* builder)
{
    CQTKActiveScriptEngine* engine = GetScriptEngine();
    if (!engine)
        return;
    // Chunks are parsed in the order they were added, and the first failure throws, so later
    // chunks are never parsed.
    for (const ScriptState::CodeChunk& chunk : m_pScriptState->chunks) {
        const HRESULT hr = engine->ParseScriptText(chunk.code ? chunk.code : L"");
        if (FAILED(hr))
            ThrowScriptError(builder, hr);
    }
    const HRESULT hr = engine->Run();
    if (FAILED(hr))
        ThrowScriptError(builder, hr);
    // An error in top-level code reaches the site while the engine still answers success.
    if (engine->GetLastError())
        ThrowScriptError(builder, E_FAIL);
}

void CQTKMarkupContext::ThrowScriptError(CQTKMarkupBuilder*, HRESULT hr)
{
    CQTKActiveScriptEngine* engine = GetScriptEngine();
    const CQTKActiveScriptEngine::ScriptError* error = engine ? engine->GetLastError() : nullptr;
    if (!error)
        ThrowComErrorAsBuilderException(hr);
    const unsigned code = static_cast<unsigned>(error->code);
    LPCWSTR description = error->description.IsEmpty() ? L"<unknown>" : error->description.GetString();
    CString text;
    if (error->hasLineText)
        text = FormatMarkupMessageV(L"Script error [0x%08X]: %ls (at %u:%i '%ls')", code, description,
                                    static_cast<unsigned>(error->line), static_cast<int>(error->position),
                                    error->lineText.GetString());
    else if (error->line == 0 && error->position == 0)
        text = FormatMarkupMessageV(L"Script error [0x%08X]: %ls", code, description);
    else
        text = FormatMarkupMessageV(L"Script error [0x%08X]: %ls (at %u:%i)", code, description,
                                    static_cast<unsigned>(error->line), static_cast<int>(error->position));
    ThrowMarkupBuilderException(text);
}

// Code, language and engine are always dropped. Named items are dropped only when asked, so a
// failed engine setup can keep them.
void CQTKMarkupContext::ResetScripts(BOOL clearNamedItems)
{
    if (!m_pScriptState)
        return;
    ScriptState* state = m_pScriptState;
    if (clearNamedItems) {
        for (auto& item : state->namedItems)
            item.second->Release();
        state->namedItems.clear();
    }
    for (ScriptState::CodeChunk& chunk : state->chunks)
        ::SysFreeString(chunk.code);
    state->chunks.clear();
    state->language.clear();
    if (state->runtime)
        state->runtime->KillTimers();
    if (CQTKActiveScriptEngine* engine = state->engine) {
        // The field is cleared before Close, so anything reached during the close finds no engine.
        state->engine = nullptr;
        // While its code is on the stack (a rebuild from a handler or a timer) the engine closes
        // when that call has returned; until then it keeps itself alive.
        engine->Close();
        engine->InternalRelease();
    }
    if (CQTKActiveScriptStdRuntime* runtime = state->runtime) {
        state->runtime = nullptr;
        // An engine still running may keep the runtime: it must no longer reach this context.
        runtime->DetachSite();
        runtime->InternalRelease();
    }
}

void CQTKMarkupContext::GetNamedItemNames(std::vector<std::wstring>* names)
{
    // MarkupContext comes first. The stored names follow in the map's sorted order.
    names->push_back(kContextName);
    if (m_pScriptState) {
        for (auto& item : m_pScriptState->namedItems)
            names->push_back(item.first);
    }
}

// On success the interface is returned with a reference added, by QueryInterface or AddRef. A null
// or unknown name gives E_NOINTERFACE with the output set to null.
HRESULT CQTKMarkupContext::GetNamedItem(LPCWSTR name, IUnknown** unknown)
{
    if (!unknown)
        return E_POINTER;
    *unknown = nullptr;
    if (!name)
        return E_NOINTERFACE;
    if (::wcscmp(name, kContextName) == 0) {
        // Asking for MarkupContext creates the automation object if it does not exist yet.
        IDispatch* automation = GetAutomationObject();
        return automation ? automation->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown)) : E_NOINTERFACE;
    }
    if (m_pScriptState) {
        auto found = m_pScriptState->namedItems.find(name);
        if (found != m_pScriptState->namedItems.end()) {
            *unknown = found->second;
            (*unknown)->AddRef();
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}
