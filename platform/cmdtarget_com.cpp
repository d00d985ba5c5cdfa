/*
 * Implements reference counting, interface lookup and the optional automation dispatch object of
 * command targets. GetInterface walks the interface maps from the most derived class up, turning
 * each entry's offset into an interface pointer inside this object. Query, add-reference and
 * release on the dispatch object are forwarded to its owner, which EnableAutomation sets. Without
 * an owner, the dispatch object answers on its own and counts nothing.
 */
#include "platform/cmdtarget.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------
// Reference counting and interface maps

const AFX_INTERFACEMAP_ENTRY CCmdTarget::_interfaceEntries[] = {{nullptr, static_cast<size_t>(-1)}};
// The base interface map lists no interfaces: its single entry has a null IID pointer and ends the
// list at once.
const AFX_INTERFACEMAP CCmdTarget::interfaceMap = {nullptr, &CCmdTarget::_interfaceEntries[0]};

const AFX_INTERFACEMAP* CCmdTarget::GetThisInterfaceMap()
{
    return &CCmdTarget::interfaceMap;
}

const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const
{
    return &CCmdTarget::interfaceMap;
}

DWORD CCmdTarget::InternalAddRef()
{
    return static_cast<DWORD>(::InterlockedIncrement(&m_dwRef));
}

DWORD CCmdTarget::InternalRelease()
{
    // The result is kept in a local, because OnFinalRelease may delete the object and no member
    // may be read afterwards.
    LONG left = ::InterlockedDecrement(&m_dwRef);
    if (left == 0)
        OnFinalRelease();
    return static_cast<DWORD>(left);
}

void CCmdTarget::OnFinalRelease()
{
    delete this;
}

LPUNKNOWN CCmdTarget::GetInterface(const void* iid)
{
    const IID& wanted = *static_cast<const IID*>(iid);
    const bool wantsUnknown = IsEqualIID(wanted, IID_IUnknown) != 0;
    for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_INTERFACEMAP_ENTRY* entry = map->pEntry; entry && entry->piid; ++entry) {
            // IUnknown is answered by the first interface of the most derived map.
            if (wantsUnknown || IsEqualIID(*entry->piid, wanted))
                return reinterpret_cast<LPUNKNOWN>(reinterpret_cast<BYTE*>(this) + entry->nOffset);
        }
    }
    // The dispatch object answers IUnknown only when no map entry did, and IDispatch only once
    // automation has been enabled.
    if (m_xDispatch.m_pOwner && (wantsUnknown || IsEqualIID(wanted, IID_IDispatch)))
        return &m_xDispatch;
    return nullptr;
}

DWORD CCmdTarget::InternalQueryInterface(const void* iid, LPVOID* ppvObj)
{
    if (!ppvObj)
        return static_cast<DWORD>(E_POINTER);
    LPUNKNOWN found = GetInterface(iid);
    *ppvObj = found;
    if (!found)
        return static_cast<DWORD>(E_NOINTERFACE);
    // Success adds a reference to this object, whichever interface was returned.
    InternalAddRef();
    return S_OK;
}

void CCmdTarget::EnableAutomation()
{
    m_xDispatch.m_pOwner = this;
}

LPDISPATCH CCmdTarget::GetIDispatch(BOOL bAddRef)
{
    if (!m_xDispatch.m_pOwner)
        return nullptr;
    if (bAddRef)
        InternalAddRef();
    return &m_xDispatch;
}

CCmdTarget* CCmdTarget::FromIDispatch(LPDISPATCH lpDispatch)
{
    if (!lpDispatch)
        return nullptr;
    // Only our own dispatch objects share this table of methods.
    static CCmdTargetDispatch probe;
    // The first pointer-sized word of the object is compared with that of a static dispatch object
    // that has no owner, so any other IDispatch gives null.
    if (*reinterpret_cast<void**>(lpDispatch) != *reinterpret_cast<void**>(static_cast<IDispatch*>(&probe)))
        return nullptr;
    return static_cast<CCmdTargetDispatch*>(lpDispatch)->m_pOwner;
}

// ---------------------------------------------------------------------------------------------
// The dispatch object

STDMETHODIMP CCmdTargetDispatch::QueryInterface(REFIID iid, void** ppv)
{
    if (!m_pOwner) {
        if (ppv)
            *ppv = nullptr;
        return E_NOINTERFACE;
    }
    return static_cast<HRESULT>(m_pOwner->ExternalQueryInterface(&iid, ppv));
}

STDMETHODIMP_(ULONG) CCmdTargetDispatch::AddRef()
{
    // Without an owner, AddRef and Release report a count of 1 and change nothing. This holds for
    // the static probe object used by FromIDispatch.
    return m_pOwner ? m_pOwner->ExternalAddRef() : 1;
}

STDMETHODIMP_(ULONG) CCmdTargetDispatch::Release()
{
    return m_pOwner ? m_pOwner->ExternalRelease() : 1;
}

STDMETHODIMP CCmdTargetDispatch::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP CCmdTargetDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}
