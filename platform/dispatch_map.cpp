/*
 * Implements both sides of automation for the class library. Lookups walk a command target's
 * dispatch map and then its base maps. The Z7Disp helpers coerce positional arguments and store
 * results for member thunks. CCmdTargetDispatch::Invoke runs an entry's pfnInvoke and turns any
 * thrown exception into DISP_E_EXCEPTION with EXCEPINFO filled. On the calling side,
 * COleDispatchDriver invokes another object's member and rebuilds the EXCEPINFO it reports into a
 * COleDispatchException, so exceptions cross the IDispatch boundary in both directions as heap
 * pointers released with Delete.
 */
#include "platform/dispatch_map.h"

#include <olectl.h>

#include <cwchar>

#include "platform/cmdtarget.h"
#include "platform/dispatch_driver.h"
#include "platform/dispatch_exception.h"
#include "platform/ole_exception.h"

// ---------------------------------------------------------------------------------------------
// Tables

HRESULT Z7CoerceVariant(VARIANT* dst, const VARIANT* src, VARTYPE vt, USHORT flags)
{
    // dst is cleared before it is filled, so it must already hold an initialized VARIANT;
    // VT_VARIANT keeps the source type and only resolves a VT_BYREF source to its value.
    if (!dst || !src)
        return E_POINTER;
    ::VariantClear(dst);
    if (vt == VT_VARIANT)
        return ::VariantCopyInd(dst, const_cast<VARIANT*>(src));
    return ::VariantChangeType(dst, const_cast<VARIANT*>(src), flags, vt);
}

const AFX_DISPMAP_ENTRY* Z7FindDispatchEntry(const AFX_DISPMAP* map, LPCWSTR name)
{
    if (!name)
        return nullptr;
    // The derived map is searched before its base maps and the first match wins, so a derived
    // entry shadows a base entry of the same name; wcscmp makes the match case-sensitive.
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_DISPMAP_ENTRY* entry = map->lpEntries; entry && entry->lpszName; ++entry) {
            if (::wcscmp(entry->lpszName, name) == 0)
                return entry;
        }
    }
    return nullptr;
}

const AFX_DISPMAP_ENTRY* Z7FindDispatchEntry(const AFX_DISPMAP* map, DISPID id)
{
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_DISPMAP_ENTRY* entry = map->lpEntries; entry && entry->lpszName; ++entry) {
            // Each entry table ends at the entry with a null name, so the terminator's
            // DISPID_UNKNOWN can never match.
            if (entry->lDispID == id)
                return entry;
        }
    }
    return nullptr;
}

namespace Z7Disp
{
BOOL IsGet(WORD flags)
{
    // A plain method call counts as a get, so flags of DISPATCH_METHOD | DISPATCH_PROPERTYGET take
    // the get path.
    return (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0;
}

BOOL IsPut(WORD flags)
{
    return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
}

const VARIANT* ArgAt(DISPPARAMS* params, UINT index)
{
    if (!params || index >= params->cArgs || !params->rgvarg)
        return nullptr;
    // rgvarg holds arguments last-first: with cArgs 3, index 0 (the first positional argument) is
    // rgvarg[2] and index 2 is rgvarg[0].
    return &params->rgvarg[params->cArgs - 1 - index];
}

HRESULT CoerceArg(DISPPARAMS* params, UINT index, VARTYPE vt, ArgHolder& out, UINT* argErr)
{
    const VARIANT* arg = ArgAt(params, index);
    if (!arg)
        return DISP_E_BADPARAMCOUNT;
    HRESULT hr = Z7CoerceVariant(&out.value, arg, vt, 0);
    if (FAILED(hr)) {
        // The reported position is the rgvarg slot, not the positional index: with cArgs 3, a bad
        // index 0 reports 2.
        if (argErr)
            *argErr = params->cArgs - 1 - index;
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

HRESULT StoreResult(VARIANT* value, VARTYPE vt, VARIANT* result)
{
    // When the caller wants no result, the value is cleared so its resources are not leaked.
    if (!result) {
        ::VariantClear(value);
        return S_OK;
    }
    ::VariantClear(result);
    if (vt == VT_VARIANT || value->vt == vt) {
        *result = *value;   // the value's resources pass to the result
        return S_OK;
    }
    HRESULT hr = ::VariantChangeType(result, value, 0, vt);
    ::VariantClear(value);
    return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
}

void ThrowSetNotSupported()
{
    CCmdTarget::SetNotSupported();
}
}  // namespace Z7Disp

// ---------------------------------------------------------------------------------------------
// Automation exceptions

IMPLEMENT_DYNAMIC(COleDispatchException, CException)

COleDispatchException::COleDispatchException(LPCWSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_scError(0), m_dwHelpContext(nHelpID), m_strDescription(lpszDescription ? lpszDescription : L"")
{
}

BOOL COleDispatchException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = m_dwHelpContext;
    // The help context is reported even when there is no buffer; lstrcpynW truncates to nMaxError
    // - 1 characters plus the terminator.
    if (!lpszError || !nMaxError)
        return FALSE;
    lstrcpynW(lpszError, m_strDescription, static_cast<int>(nMaxError));
    return TRUE;
}

void AfxThrowOleDispatchException(WORD wCode, LPCWSTR lpszDescription, UINT nHelpID)
{
    // Thrown as a pointer; whoever catches it calls Delete.
    throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}

void Z7ThrowOleDispatchStatus(SCODE sc, LPCWSTR lpszDescription)
{
    // A zero wCode makes Z7FillExcepInfo report m_scError as the scode.
    COleDispatchException* e = new COleDispatchException(lpszDescription, 0, 0);
    e->m_scError = sc;
    throw e;
}

void CCmdTarget::SetNotSupported()
{
    Z7ThrowOleDispatchStatus(CTL_E_SETNOTSUPPORTED, L"Property is read-only.");
}

void Z7FillExcepInfo(const CException* e, EXCEPINFO* info)
{
    if (!info)
        return;
    ::ZeroMemory(info, sizeof(*info));
    if (e && e->IsKindOf(RUNTIME_CLASS(COleDispatchException))) {
        const auto* d = static_cast<const COleDispatchException*>(e);
        info->wCode = d->m_wCode;
        // Only one of wCode and scode is set, and an own code takes precedence over the status.
        info->scode = d->m_wCode ? 0 : d->m_scError;
        info->dwHelpContext = d->m_dwHelpContext;
        info->bstrDescription = ::SysAllocString(d->m_strDescription);
        if (!d->m_strSource.IsEmpty())
            info->bstrSource = ::SysAllocString(d->m_strSource);
        return;
    }
    // Any other exception is mapped to a status by COleException::Process, and its message is cut
    // to the 512-character buffer.
    info->scode = COleException::Process(e);
    WCHAR text[512] = L"";
    if (e)
        e->GetErrorMessage(text, 512);
    info->bstrDescription = ::SysAllocString(text);
}

// ---------------------------------------------------------------------------------------------
// The command target's dispatch object

const AFX_DISPMAP_ENTRY CCmdTarget::_dispatchEntries[] = {{nullptr, DISPID_UNKNOWN, nullptr}};
// The root map has no base map and only the terminator, so a lookup through it alone finds no
// member.
const AFX_DISPMAP CCmdTarget::dispatchMap = {nullptr, &CCmdTarget::_dispatchEntries[0]};

const AFX_DISPMAP* CCmdTarget::GetThisDispatchMap()
{
    return &CCmdTarget::dispatchMap;
}

const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const
{
    return &CCmdTarget::dispatchMap;
}

STDMETHODIMP CCmdTargetDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!names || !ids)
        return E_POINTER;
    // Every id is preset to DISPID_UNKNOWN, so names left unresolved (including any parameter
    // names after names[0]) read as unknown.
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    if (count == 0 || !m_pOwner)
        return DISP_E_UNKNOWNNAME;
    const AFX_DISPMAP_ENTRY* entry = Z7FindDispatchEntry(m_pOwner->GetDispatchMap(), names[0]);
    if (!entry)
        return DISP_E_UNKNOWNNAME;
    ids[0] = entry->lDispID;
    // Our members have no named parameters.
    return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

STDMETHODIMP CCmdTargetDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                        EXCEPINFO* excepInfo, UINT* argErr)
{
    if (!m_pOwner)
        return DISP_E_MEMBERNOTFOUND;
    const AFX_DISPMAP_ENTRY* entry = Z7FindDispatchEntry(m_pOwner->GetDispatchMap(), id);
    if (!entry || !entry->pfnInvoke)
        return DISP_E_MEMBERNOTFOUND;
    // result starts empty so the thunk can store into it and so it can be cleared after a failure.
    if (result)
        ::VariantInit(result);
    // Script engines call members from their own frames: an exception that left this function
    // would end the process, so every one of them becomes DISP_E_EXCEPTION here.
    try {
        return entry->pfnInvoke(m_pOwner, flags, params, result, argErr);
    } catch (CException* e) {
        Z7FillExcepInfo(e, excepInfo);
        e->Delete();
    } catch (...) {
        if (excepInfo) {
            ::ZeroMemory(excepInfo, sizeof(*excepInfo));
            excepInfo->scode = E_UNEXPECTED;
            excepInfo->bstrDescription = ::SysAllocString(L"An unexpected error occurred.");
        }
    }
    // A partial result is discarded, and the caller gets VT_EMPTY along with DISP_E_EXCEPTION.
    if (result)
        ::VariantClear(result);
    return DISP_E_EXCEPTION;
}

// ---------------------------------------------------------------------------------------------
// The dispatch driver

COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease)
    : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease)
{
}

COleDispatchDriver::~COleDispatchDriver()
{
    ReleaseDispatch();
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease)
{
    ReleaseDispatch();
    m_lpDispatch = lpDispatch;
    m_bAutoRelease = bAutoRelease;
}

LPDISPATCH COleDispatchDriver::DetachDispatch()
{
    // Ownership of the reference passes to the caller without a Release.
    LPDISPATCH dispatch = m_lpDispatch;
    m_lpDispatch = nullptr;
    return dispatch;
}

void COleDispatchDriver::ReleaseDispatch()
{
    // A driver that does not own its pointer only forgets it.
    if (m_lpDispatch && m_bAutoRelease)
        m_lpDispatch->Release();
    m_lpDispatch = nullptr;
}

BOOL COleDispatchDriver::GetIdOfName(LPCWSTR name, DISPID* id) const
{
    if (!m_lpDispatch || !name || !id)
        return FALSE;
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    return SUCCEEDED(m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, id));
}

void COleDispatchDriver::InvokeMethod(DISPID id, LPDISPATCH first, LPDISPATCH second)
{
    if (!m_lpDispatch)
        AfxThrowOleException(E_UNEXPECTED);
    // No references are added and the VARIANTs are never cleared, so the caller keeps ownership of
    // both interfaces.
    VARIANT args[2];
    // Positional arguments are passed last-first.
    args[0].vt = VT_DISPATCH;
    args[0].pdispVal = second;
    args[1].vt = VT_DISPATCH;
    args[1].pdispVal = first;
    // The fields are rgvarg, no named-argument ids, two arguments and zero named arguments.
    DISPPARAMS params = {args, nullptr, 2, 0};
    EXCEPINFO info;
    ::ZeroMemory(&info, sizeof(info));
    UINT argErr = 0;
    HRESULT hr = m_lpDispatch->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, nullptr, &info,
                                      &argErr);
    if (SUCCEEDED(hr))
        return;
    if (hr == DISP_E_EXCEPTION) {
        // A deferred fill-in must run before the EXCEPINFO fields are read.
        if (info.pfnDeferredFillIn)
            info.pfnDeferredFillIn(&info);
        COleDispatchException* e = new COleDispatchException(info.bstrDescription, info.dwHelpContext, info.wCode);
        // This keeps the same rule as Z7FillExcepInfo: a status is kept only when there is no own
        // code.
        e->m_scError = info.wCode ? 0 : info.scode;
        if (info.bstrSource)
            e->m_strSource = info.bstrSource;
        ::SysFreeString(info.bstrDescription);
        ::SysFreeString(info.bstrSource);
        ::SysFreeString(info.bstrHelpFile);
        throw e;
    }
    // Failures that are not member exceptions, such as DISP_E_MEMBERNOTFOUND or a type mismatch,
    // are raised with their status.
    AfxThrowOleException(hr);
}

BOOL COleDispatchDriver::InvokeMethod(LPCWSTR name, LPDISPATCH first, LPDISPATCH second)
{
    DISPID id = DISPID_UNKNOWN;
    // Only an unknown name gives FALSE; a failure of the call itself still throws from the id
    // overload.
    if (!GetIdOfName(name, &id))
        return FALSE;
    InvokeMethod(id, first, second);
    return TRUE;
}
