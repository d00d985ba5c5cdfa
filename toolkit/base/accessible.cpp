/*
 * CQTKAccessible answers IAccessible calls for a window through its GetAccessible and
 * PutAccessible methods, which by default return E_NOTIMPL or S_FALSE. Its embedded XAccessible
 * forwards each IAccessible call to those methods. The user32 and oleacc entry points are bound
 * lazily on first use. When the system asks for the object, ResultForGetObject hands it a
 * separately counted CQTKAccessibleProxy. The owner and all proxies share a CQTKAccessibleHolder
 * with its own count, and the owner's destructor clears the holder's owner pointer, so a proxy
 * that outlives the owner returns kNotConnected instead of calling into it.
 */
#include "toolkit/base/accessible.h"

#include "platform/cmdtarget.h"
#include "toolkit/base/system_loader.h"

namespace
{
// Every proxy call returns this once the holder no longer has an owner.
const HRESULT kNotConnected = static_cast<HRESULT>(0x800401FD);
// A marker stored in a module field after a bind has failed, so later calls return early without
// trying again. It is never passed to FreeLibrary.
HMODULE const kUnavailable = reinterpret_cast<HMODULE>(static_cast<LONG_PTR>(-1));

// The owner and each proxy hold one count on the holder, and whichever drops the last count
// deletes it. A null holder is ignored.
void DropHolder(CQTKAccessibleHolder* holder)
{
    if (holder && --holder->count == 0)
        delete holder;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

CQTKAccessible::CQTKAccessible() : m_holder(new CQTKAccessibleHolder{this, 1})
{
}

// The holder is detached from the owner before this count is dropped, so any proxy still alive
// sees no owner. The holder itself lives on until the last proxy releases it.
CQTKAccessible::~CQTKAccessible()
{
    m_holder->owner = nullptr;
    DropHolder(m_holder);
    m_holder = nullptr;
    // Only a module that this object loaded is freed here. The marker left by a failed load is
    // skipped.
    if (m_oleacc && m_oleacc != kUnavailable)
        ::FreeLibrary(m_oleacc);
}

#define QTK_NOT_IMPLEMENTED(signature) \
    HRESULT CQTKAccessible::signature { return E_NOTIMPL; }

// Each of these returns E_NOTIMPL. Focus and selection below return S_FALSE instead, which reports
// that nothing is focused or selected.
QTK_NOT_IMPLEMENTED(GetAccessibleParent(IDispatch**))
QTK_NOT_IMPLEMENTED(GetAccessibleChildCount(long*))
QTK_NOT_IMPLEMENTED(GetAccessibleChild(VARIANT, IDispatch**))
QTK_NOT_IMPLEMENTED(GetAccessibleName(VARIANT, BSTR*))
QTK_NOT_IMPLEMENTED(GetAccessibleValue(VARIANT, BSTR*))
QTK_NOT_IMPLEMENTED(GetAccessibleDescription(VARIANT, BSTR*))
QTK_NOT_IMPLEMENTED(GetAccessibleRole(VARIANT, VARIANT*))
QTK_NOT_IMPLEMENTED(GetAccessibleState(VARIANT, VARIANT*))
QTK_NOT_IMPLEMENTED(GetAccessibleHelp(VARIANT, BSTR*))
QTK_NOT_IMPLEMENTED(GetAccessibleHelpTopic(BSTR*, VARIANT, long*))
QTK_NOT_IMPLEMENTED(GetAccessibleKeyboardShortcut(VARIANT, BSTR*))
QTK_NOT_IMPLEMENTED(GetAccessibleDefaultAction(VARIANT, BSTR*))
QTK_NOT_IMPLEMENTED(AccessibleSelect(long, VARIANT))
QTK_NOT_IMPLEMENTED(AccessibleLocation(long*, long*, long*, long*, VARIANT))
QTK_NOT_IMPLEMENTED(AccessibleNavigate(long, VARIANT, VARIANT*))
QTK_NOT_IMPLEMENTED(AccessibleHitTest(long, long, VARIANT*))
QTK_NOT_IMPLEMENTED(AccessibleDoDefaultAction(VARIANT))
QTK_NOT_IMPLEMENTED(PutAccessibleName(VARIANT, BSTR))
QTK_NOT_IMPLEMENTED(PutAccessibleValue(VARIANT, BSTR))
#undef QTK_NOT_IMPLEMENTED

HRESULT CQTKAccessible::GetAccessibleFocus(VARIANT*)
{
    return S_FALSE;
}

HRESULT CQTKAccessible::GetAccessibleSelection(VARIANT*)
{
    return S_FALSE;
}

// With no command target, XAccessible's QueryInterface fails and its AddRef and Release return 1.
CCmdTarget* CQTKAccessible::GetAccessible()
{
    return nullptr;
}

void CQTKAccessible::RaiseWinEvent(DWORD event, HWND wnd, LONG objectId, LONG childId)
{
    // Once the module is marked unavailable, events are dropped without another lookup.
    if (m_user32 == kUnavailable)
        return;
    if (!m_user32)
        m_user32 = QTKGetLoadedModule(L"user32.dll");
    // NotifyWinEvent is bound once. If binding fails, the module field is set to the marker so
    // that no later call tries again.
    if (!m_notifyWinEvent && !QTKBindProc(m_user32, "NotifyWinEvent", m_notifyWinEvent)) {
        m_user32 = kUnavailable;
        return;
    }
    m_notifyWinEvent(event, wnd, objectId, childId);
}

// Both oleacc entry points bind through this method, with slot being the member that caches one
// function pointer. oleacc is loaded on first need. A failed load or a missing export sets the
// marker, so every later bind fails at once.
bool CQTKAccessible::BindOleacc(void** slot, LPCSTR name)
{
    if (m_oleacc == kUnavailable)
        return false;
    if (!m_oleacc)
        m_oleacc = QTKLoadSystemLibrary(L"oleacc.dll");
    if (!m_oleacc) {
        m_oleacc = kUnavailable;
        return false;
    }
    if (!*slot) {
        *slot = reinterpret_cast<void*>(QTKGetProcAddress(m_oleacc, name));
        if (!*slot) {
            ::FreeLibrary(m_oleacc);
            m_oleacc = kUnavailable;
            m_lresultFromObject = nullptr;
            m_accessibleObjectFromWindow = nullptr;
            return false;
        }
    }
    return true;
}

// Returns E_FAIL when oleacc or its export can't be bound. Otherwise the system's result is
// returned unchanged.
HRESULT CQTKAccessible::ObjectFromWindow(HWND wnd, DWORD objectId, REFIID riid, void** object)
{
    if (!BindOleacc(reinterpret_cast<void**>(&m_accessibleObjectFromWindow), "AccessibleObjectFromWindow"))
        return E_FAIL;
    return m_accessibleObjectFromWindow(wnd, objectId, riid, object);
}

// The new proxy starts with one reference and adds one count to the shared holder.
CQTKAccessibleProxy* CQTKAccessible::CreateProxy()
{
    return new CQTKAccessibleProxy(m_holder);
}

LRESULT CQTKAccessible::ResultForGetObject(WPARAM wParam)
{
    // The Release below balances the proxy's starting reference on every path. If the bind or the
    // call fails, that Release takes the count to zero and deletes the proxy.
    CQTKAccessibleProxy* proxy = CreateProxy();
    LRESULT result = E_FAIL;
    if (BindOleacc(reinterpret_cast<void**>(&m_lresultFromObject), "LresultFromObject"))
        result = m_lresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(proxy));
    proxy->Release();   // the system took its own reference when it succeeded
    return result;
}

// ---------------------------------------------------------------------------------------------

CQTKAccessible* CQTKAccessible::XAccessible::Owner()
{
    // Finds the enclosing CQTKAccessible from its embedded m_xAccessible. The member's offset is
    // measured on a pointer placed at address 16, 16 is taken off again, and the offset is then
    // subtracted from this.
    size_t offset = reinterpret_cast<size_t>(&reinterpret_cast<CQTKAccessible*>(16)->m_xAccessible) - 16;
    return reinterpret_cast<CQTKAccessible*>(reinterpret_cast<BYTE*>(this) - offset);
}

STDMETHODIMP CQTKAccessible::XAccessible::QueryInterface(REFIID riid, void** ppv)
{
    // XAccessible has no identity or count of its own; both come from the owner's command target,
    // if there is one.
    CCmdTarget* target = Owner()->GetAccessible();
    if (!target) {
        if (ppv)
            *ppv = nullptr;
        return E_NOINTERFACE;
    }
    return static_cast<HRESULT>(target->ExternalQueryInterface(&riid, ppv));
}

STDMETHODIMP_(ULONG) CQTKAccessible::XAccessible::AddRef()
{
    CCmdTarget* target = Owner()->GetAccessible();
    // Without a target, a constant 1 is returned and nothing is counted.
    return target ? target->ExternalAddRef() : 1;
}

STDMETHODIMP_(ULONG) CQTKAccessible::XAccessible::Release()
{
    CCmdTarget* target = Owner()->GetAccessible();
    return target ? target->ExternalRelease() : 1;
}

// IDispatch's late-binding members are not supported here, so callers must use the IAccessible
// methods directly.
STDMETHODIMP CQTKAccessible::XAccessible::GetTypeInfoCount(UINT*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQTKAccessible::XAccessible::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQTKAccessible::XAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQTKAccessible::XAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

// Each IAccessible method is passed unchanged to the owner's matching method, which is reached
// through Owner().
#define QTK_FORWARD(method, params, slot, args) \
    STDMETHODIMP CQTKAccessible::XAccessible::method params { return Owner()->slot args; }

QTK_FORWARD(get_accParent, (IDispatch** a), GetAccessibleParent, (a))
QTK_FORWARD(get_accChildCount, (long* a), GetAccessibleChildCount, (a))
QTK_FORWARD(get_accChild, (VARIANT v, IDispatch** a), GetAccessibleChild, (v, a))
QTK_FORWARD(get_accName, (VARIANT v, BSTR* a), GetAccessibleName, (v, a))
QTK_FORWARD(get_accValue, (VARIANT v, BSTR* a), GetAccessibleValue, (v, a))
QTK_FORWARD(get_accDescription, (VARIANT v, BSTR* a), GetAccessibleDescription, (v, a))
QTK_FORWARD(get_accRole, (VARIANT v, VARIANT* a), GetAccessibleRole, (v, a))
QTK_FORWARD(get_accState, (VARIANT v, VARIANT* a), GetAccessibleState, (v, a))
QTK_FORWARD(get_accHelp, (VARIANT v, BSTR* a), GetAccessibleHelp, (v, a))
QTK_FORWARD(get_accHelpTopic, (BSTR* f, VARIANT v, long* t), GetAccessibleHelpTopic, (f, v, t))
QTK_FORWARD(get_accKeyboardShortcut, (VARIANT v, BSTR* a), GetAccessibleKeyboardShortcut, (v, a))
QTK_FORWARD(get_accFocus, (VARIANT* a), GetAccessibleFocus, (a))
QTK_FORWARD(get_accSelection, (VARIANT* a), GetAccessibleSelection, (a))
QTK_FORWARD(get_accDefaultAction, (VARIANT v, BSTR* a), GetAccessibleDefaultAction, (v, a))
QTK_FORWARD(accSelect, (long f, VARIANT v), AccessibleSelect, (f, v))
QTK_FORWARD(accLocation, (long* x, long* y, long* w, long* h, VARIANT v), AccessibleLocation, (x, y, w, h, v))
QTK_FORWARD(accNavigate, (long d, VARIANT s, VARIANT* e), AccessibleNavigate, (d, s, e))
QTK_FORWARD(accHitTest, (long x, long y, VARIANT* c), AccessibleHitTest, (x, y, c))
QTK_FORWARD(accDoDefaultAction, (VARIANT v), AccessibleDoDefaultAction, (v))
QTK_FORWARD(put_accName, (VARIANT v, BSTR s), PutAccessibleName, (v, s))
QTK_FORWARD(put_accValue, (VARIANT v, BSTR s), PutAccessibleValue, (v, s))
#undef QTK_FORWARD

// ---------------------------------------------------------------------------------------------

CQTKAccessibleProxy::CQTKAccessibleProxy(CQTKAccessibleHolder* holder) : m_holder(holder), m_refs(1)
{
    // Each proxy keeps the holder alive, so it can still check for an owner after the owner has
    // been destroyed.
    ++m_holder->count;
}

CQTKAccessibleProxy::~CQTKAccessibleProxy()
{
    DropHolder(m_holder);
}

IAccessible* CQTKAccessibleProxy::Target() const
{
    // The target is looked up on every call rather than cached, so the proxy follows the owner's
    // current interface and notices when the owner is gone.
    return m_holder->owner ? m_holder->owner->GetAccessibleInterface() : nullptr;
}

STDMETHODIMP CQTKAccessibleProxy::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // Only IUnknown, IDispatch and IAccessible are answered, all through the same pointer, so the
    // identity the system sees stays with the proxy.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IAccessible)) {
        *ppv = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CQTKAccessibleProxy::AddRef()
{
    return ++m_refs;
}

STDMETHODIMP_(ULONG) CQTKAccessibleProxy::Release()
{
    // The count is copied into left before a possible delete, so the return value does not read
    // from the freed object.
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// Each proxy method looks up its target at call time. If the holder has no owner, or the owner
// gives no interface, kNotConnected is returned.
#define QTK_PROXY(method, params, args)                         \
    STDMETHODIMP CQTKAccessibleProxy::method params             \
    {                                                           \
        IAccessible* target = Target();                         \
        return target ? target->method args : kNotConnected;    \
    }

QTK_PROXY(GetTypeInfoCount, (UINT* a), (a))
QTK_PROXY(GetTypeInfo, (UINT a, LCID b, ITypeInfo** c), (a, b, c))
QTK_PROXY(GetIDsOfNames, (REFIID a, LPOLESTR* b, UINT c, LCID d, DISPID* e), (a, b, c, d, e))
QTK_PROXY(Invoke, (DISPID a, REFIID b, LCID c, WORD d, DISPPARAMS* e, VARIANT* f, EXCEPINFO* g, UINT* h),
          (a, b, c, d, e, f, g, h))
QTK_PROXY(get_accParent, (IDispatch** a), (a))
QTK_PROXY(get_accChildCount, (long* a), (a))
QTK_PROXY(get_accChild, (VARIANT v, IDispatch** a), (v, a))
QTK_PROXY(get_accName, (VARIANT v, BSTR* a), (v, a))
QTK_PROXY(get_accValue, (VARIANT v, BSTR* a), (v, a))
QTK_PROXY(get_accDescription, (VARIANT v, BSTR* a), (v, a))
QTK_PROXY(get_accRole, (VARIANT v, VARIANT* a), (v, a))
QTK_PROXY(get_accState, (VARIANT v, VARIANT* a), (v, a))
QTK_PROXY(get_accHelp, (VARIANT v, BSTR* a), (v, a))
QTK_PROXY(get_accHelpTopic, (BSTR* f, VARIANT v, long* t), (f, v, t))
QTK_PROXY(get_accKeyboardShortcut, (VARIANT v, BSTR* a), (v, a))
QTK_PROXY(get_accFocus, (VARIANT* a), (a))
QTK_PROXY(get_accSelection, (VARIANT* a), (a))
QTK_PROXY(get_accDefaultAction, (VARIANT v, BSTR* a), (v, a))
QTK_PROXY(accSelect, (long f, VARIANT v), (f, v))
QTK_PROXY(accLocation, (long* x, long* y, long* w, long* h, VARIANT v), (x, y, w, h, v))
QTK_PROXY(accNavigate, (long d, VARIANT s, VARIANT* e), (d, s, e))
QTK_PROXY(accHitTest, (long x, long y, VARIANT* c), (x, y, c))
QTK_PROXY(accDoDefaultAction, (VARIANT v), (v))
QTK_PROXY(put_accName, (VARIANT v, BSTR s), (v, s))
QTK_PROXY(put_accValue, (VARIANT v, BSTR s), (v, s))
#undef QTK_PROXY

// ---------------------------------------------------------------------------------------------

int VariantToChildId(const VARIANT& v)
{
    // VT_EMPTY maps to 0, and plain or by-reference 16-bit and 32-bit integers give their value. A
    // by-reference VARIANT is unwrapped by recursion. A null reference or any other type gives -1.
    // For example, VT_BYREF|VT_I2 pointing at 3 returns 3.
    switch (v.vt) {
    case VT_EMPTY:
        return 0;
    case VT_I2:
        return v.iVal;
    case VT_I4:
        return v.lVal;
    case VT_BYREF | VT_I2:
        return v.piVal ? *v.piVal : -1;
    case VT_BYREF | VT_I4:
        return v.plVal ? *v.plVal : -1;
    case VT_BYREF | VT_VARIANT:
        return v.pvarVal ? VariantToChildId(*v.pvarVal) : -1;
    default:
        return -1;
    }
}
