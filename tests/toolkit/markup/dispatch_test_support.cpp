/*
 * Helpers for driving IDispatch objects from tests and for recording the calls such objects
 * receive. DispatchCall holds the result VARIANT and the EXCEPINFO strings of one Invoke and frees
 * them in its destructor. DispatchInvoke resolves a name through DispatchIdOf, packs the arguments
 * into DISPPARAMS and stores the HRESULT in the call. The Var helpers build VARIANTs, and only
 * VarBstr allocates. RecordingHandler is a small IDispatch that gives each name a 1-based DISPID
 * and logs each method call; its reference count never deletes the object, so a test can still
 * read it after the last Release.
 */
#include "dispatch_test_support.h"

DispatchCall::DispatchCall()
{
    ::VariantInit(&result);
    ::ZeroMemory(&info, sizeof(info));
}

// Frees everything that Invoke may have filled in; SysFreeString accepts null, so unused fields
// are harmless.
DispatchCall::~DispatchCall()
{
    ::VariantClear(&result);
    ::SysFreeString(info.bstrDescription);
    ::SysFreeString(info.bstrSource);
    ::SysFreeString(info.bstrHelpFile);
}

DISPID DispatchIdOf(IDispatch* dispatch, LPCWSTR name)
{
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    // Any failure, including an unknown name, is reported as DISPID_UNKNOWN, which the name-based
    // DispatchInvoke turns into DISP_E_UNKNOWNNAME without calling Invoke.
    if (FAILED(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id)))
        return DISPID_UNKNOWN;
    return id;
}

void DispatchInvoke(DispatchCall& call, IDispatch* dispatch, DISPID id, WORD flags, std::vector<VARIANT> args)
{
    // IDispatch takes positional arguments last-first, so {a, b} is passed as rgvarg[0] = b and
    // rgvarg[1] = a.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (flags == DISPATCH_PROPERTYPUT) {
        // A property put must name its value as DISPID_PROPERTYPUT, as the IDispatch standard
        // requires.
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    UINT argErr = 0;
    ::VariantClear(&call.result);
    // The result is cleared first, so reusing one DispatchCall for several calls releases the
    // previous result.
    call.hr = dispatch->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &params, &call.result, &call.info, &argErr);
}

void DispatchInvoke(DispatchCall& call, IDispatch* dispatch, LPCWSTR name, WORD flags, std::vector<VARIANT> args)
{
    const DISPID id = DispatchIdOf(dispatch, name);
    if (id == DISPID_UNKNOWN) {
        call.hr = DISP_E_UNKNOWNNAME;
        return;
    }
    DispatchInvoke(call, dispatch, id, flags, std::move(args));
}

HWND CreateMarkupTestHost()
{
    // The window class is registered once per process; a failed registration leaves atom at 0 and
    // is tried again on the next call.
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MarkupTestHost";
        atom = ::RegisterClassW(&wc);
    }
    // HWND_MESSAGE makes a message-only window: it has no size and is never shown, yet it can
    // still receive messages.
    return ::CreateWindowExW(0, L"MarkupTestHost", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

VARIANT VarI4(long v)
{
    VARIANT x;
    ::VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}

VARIANT VarR8(double v)
{
    VARIANT x;
    ::VariantInit(&x);
    x.vt = VT_R8;
    x.dblVal = v;
    return x;
}

VARIANT VarBool(bool v)
{
    VARIANT x;
    ::VariantInit(&x);
    x.vt = VT_BOOL;
    x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return x;
}

// No AddRef is made, so this VARIANT must not be cleared; the caller's reference stays the only
// one.
VARIANT VarDispatch(IDispatch* v)
{
    VARIANT x;
    ::VariantInit(&x);
    x.vt = VT_DISPATCH;
    x.pdispVal = v;
    return x;
}

// The BSTR is allocated here and belongs to the caller, who must clear the VARIANT. A null input
// gives a VT_BSTR with a null string.
VARIANT VarBstr(LPCWSTR v)
{
    VARIANT x;
    ::VariantInit(&x);
    x.vt = VT_BSTR;
    x.bstrVal = v ? ::SysAllocString(v) : nullptr;
    return x;
}

RecordingHandler::RecordingHandler(std::vector<std::wstring> methods) : m_methods(std::move(methods))
{
}

STDMETHODIMP RecordingHandler::QueryInterface(REFIID iid, void** ppv)
{
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) RecordingHandler::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&m_ref));
}

// Reaching zero only sets m_released; the object is never deleted, and a count below zero is
// reported as 0.
STDMETHODIMP_(ULONG) RecordingHandler::Release()
{
    const LONG count = ::InterlockedDecrement(&m_ref);
    if (count == 0)
        m_released = true;
    return static_cast<ULONG>(count < 0 ? 0 : count);
}

STDMETHODIMP RecordingHandler::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return S_OK;
}

STDMETHODIMP RecordingHandler::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    *info = nullptr;
    return E_NOTIMPL;
}

// Names map to DISPID index + 1, so the first name in m_methods is 1, and 0 or a negative DISPID
// is never given out. Only single-name lookups are supported.
STDMETHODIMP RecordingHandler::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (count != 1)
        return E_INVALIDARG;
    for (size_t i = 0; i < m_methods.size(); ++i) {
        if (m_methods[i] == names[0]) {
            ids[0] = static_cast<DISPID>(i + 1);
            return S_OK;
        }
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP RecordingHandler::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                      UINT*)
{
    // Only method calls with a DISPID from GetIDsOfNames are recorded; property access or any
    // other DISPID gets DISP_E_MEMBERNOTFOUND.
    if (id < 1 || static_cast<size_t>(id) > m_methods.size() || !(flags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    // The record stores whether the count had already reached zero when the call arrived, and this
    // becomes afterRelease.
    Record record = {m_methods[static_cast<size_t>(id - 1)], nullptr, nullptr, m_released};
    // Positional arguments come last-first.
    if (params && params->cArgs == 2) {
        // The sender and the event arguments are captured only when exactly two arguments arrive;
        // the dispatch pointers are stored without AddRef.
        record.first = params->rgvarg[1].vt == VT_DISPATCH ? params->rgvarg[1].pdispVal : nullptr;
        record.second = params->rgvarg[0].vt == VT_DISPATCH ? params->rgvarg[0].pdispVal : nullptr;
    }
    m_calls.push_back(record);
    return S_OK;
}
