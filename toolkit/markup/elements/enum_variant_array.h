// The automation enumerator over a markup collection (the For Each of scripts). It holds a
// reference on its collection, so an enumeration outlives the release of the collection's owner.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <new>

// A COM IEnumVARIANT over any collection type that offers GetCount, GetItem, AddRef and Release.
// The enumerator starts with one reference owned by whoever created it and deletes itself when
// Release brings the count to zero. It reads the collection live on every call, so items added or
// removed during an enumeration are seen.
template <class TCollection>
class CEnumVariantArray : public IEnumVARIANT
{
public:
    // A new enumerator with one reference, at position.
    static CEnumVariantArray* Create(TCollection* collection, int position = 0)
    {
        // nothrow: when memory runs out, Create returns null instead of throwing.
        return new (std::nothrow) CEnumVariantArray(collection, position);
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // Only IUnknown and IEnumVARIANT are answered, both with the same pointer.
        if (iid == IID_IUnknown || iid == IID_IEnumVARIANT) {
            *ppv = static_cast<IEnumVARIANT*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }

    STDMETHODIMP_(ULONG) AddRef() override
    {
        const LONG count = ::InterlockedIncrement(&m_nRef);
        return count < 0 ? 0 : static_cast<ULONG>(count);
    }

    STDMETHODIMP_(ULONG) Release() override
    {
        // A Release with no references left returns 0 instead of counting below zero and deleting
        // a second time.
        if (m_nRef == 0)
            return 0;
        const LONG count = ::InterlockedDecrement(&m_nRef);
        if (count == 0)
            delete this;
        return count < 0 ? 0 : static_cast<ULONG>(count);
    }

    // Fills up to count slots from the current position. Each slot is VT_DISPATCH with its own
    // reference, or a null pointer for a null item. The result is S_FALSE when the collection ran
    // out first. For example, with 3 items, position 1 and count 5, two slots are filled, the
    // position becomes 3 and S_FALSE is returned. With variants null, nothing is filled.
    STDMETHODIMP Next(ULONG count, VARIANT* variants, ULONG* fetched) override
    {
        ULONG filled = 0;
        if (variants) {
            while (filled < count && m_nPosition < m_pCollection->GetCount()) {
                CQTKMarkupObject* item = m_pCollection->GetItem(m_nPosition);
                ::VariantInit(&variants[filled]);
                variants[filled].vt = VT_DISPATCH;
                variants[filled].pdispVal = item ? item->GetIDispatch(TRUE) : nullptr;
                ++filled;
                ++m_nPosition;
            }
        }
        if (fetched)
            *fetched = filled;
        return filled == count ? S_OK : S_FALSE;
    }

    STDMETHODIMP Skip(ULONG count) override
    {
        // Computed in 64 bits so that a position plus a large ULONG cannot wrap. Reaching the end
        // exactly counts as running out: with 4 items at position 1, Skip(3) gives position 4 and
        // S_FALSE.
        const long long target = static_cast<long long>(m_nPosition) + count;
        if (target < m_pCollection->GetCount()) {
            m_nPosition = static_cast<int>(target);
            return S_OK;
        }
        m_nPosition = m_pCollection->GetCount();
        return S_FALSE;
    }

    STDMETHODIMP Reset() override
    {
        m_nPosition = 0;
        return S_OK;
    }

    STDMETHODIMP Clone(IEnumVARIANT** result) override
    {
        if (!result)
            return E_POINTER;
        *result = Create(m_pCollection, m_nPosition);
        return S_OK;
    }

    int GetPosition() const { return m_nPosition; }

private:
    CEnumVariantArray(TCollection* collection, int position) : m_pCollection(collection), m_nPosition(position)
    {
        // The matching Release is in the destructor, which is private, so only Release can end the
        // enumerator's life.
        m_pCollection->AddRef();
    }
    virtual ~CEnumVariantArray() { m_pCollection->Release(); }

    TCollection* m_pCollection;   // one reference
    int m_nPosition;
    // Starts at 1 for the creator's reference, so Create's result needs no AddRef.
    volatile LONG m_nRef = 1;
};

class CCmdTarget;

// The "_NewEnum" member of a collection's dispatch table: a get (or call) without arguments gives
// a new enumerator over the collection.
template <class TCollection>
HRESULT NewEnumDispatchThunk(CCmdTarget* target, WORD flags, DISPPARAMS* params, VARIANT* result, UINT*)
{
    // Only a property get or a method call is served. A put returns DISP_E_MEMBERNOTFOUND, and any
    // argument returns DISP_E_BADPARAMCOUNT.
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)))
        return DISP_E_MEMBERNOTFOUND;
    if (params && params->cArgs != 0)
        return DISP_E_BADPARAMCOUNT;
    // The enumerator arrives with its one reference, which passes into the caller's VARIANT. When
    // there is no result slot, it is released at once.
    IUnknown* enumerator = static_cast<TCollection*>(target)->NewEnum();
    if (!enumerator)
        return E_OUTOFMEMORY;
    if (!result) {
        enumerator->Release();
        return S_OK;
    }
    ::VariantInit(result);
    result->vt = VT_UNKNOWN;
    result->punkVal = enumerator;
    return S_OK;
}
