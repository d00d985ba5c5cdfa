// IDispatchEx of markup objects: declared members first, then class tags as members that give
// property accessors; the accessors read and write dependency properties through the value
// objects' default members.
#include "toolkit/markup/core/object_automation.h"

#include <new>

#include "platform/exceptions.h"
#include "toolkit/markup/core/dependency_property.h"
#include "toolkit/markup/core/markup_object.h"

// The interface id under which the nested DispatchEx parts of both classes below are answered in
// QueryInterface, next to the class library's own interfaces.
const IID QTKIID_IDispatchEx = {0xA6EF9860, 0xC720, 0x11D0, {0x93, 0x37, 0x00, 0xA0, 0xC9, 0x0D, 0xCA, 0xA9}};

namespace
{
// A null params counts as no arguments. Property reads through the class-tag members and the
// accessor reject any positional or named argument.
BOOL HasArguments(const DISPPARAMS* params)
{
    return params && (params->cArgs != 0 || params->cNamedArgs != 0);
}

// The class library's dispatch object of a command target (every markup object has one).
IDispatch* DispatchOf(CCmdTarget* target)
{
    // FALSE asks for no added reference, so callers use the pointer only while the target lives
    // and never Release it.
    return target ? target->GetIDispatch(FALSE) : nullptr;
}

// The put of v's default member, as the engine passed it.
HRESULT PutDefaultMember(CQTKMarkupObject* v, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception)
{
    // Calls DISPID 0 with DISPATCH_PROPERTYPUT and passes the caller's arguments unchanged. The
    // named DISPID_PROPERTYPUT argument must already be in params. A null params becomes an empty
    // list.
    IDispatch* dispatch = DispatchOf(v);
    if (!dispatch)
        return DISP_E_MEMBERNOTFOUND;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    return dispatch->Invoke(0, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYPUT, params ? params : &none, result,
                            exception, nullptr);
}

// A new value of v's class holding v's default member, or null with the failure in *hr.
CQTKMarkupObject* CopyValue(CQTKMarkupObject* v, EXCEPINFO* exception, HRESULT* hr)
{
    // The copy is a fresh instance of v's own type, so its default member accepts what v's default
    // member returns. A missing type and a failed creation are both reported as E_OUTOFMEMORY.
    CQTKMarkupType* type = v->GetType();
    CQTKMarkupObject* copy = type ? type->CreateObject(nullptr) : nullptr;
    if (!copy) {
        *hr = E_OUTOFMEMORY;
        return nullptr;
    }
    VARIANT current;
    ::VariantInit(&current);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    *hr = DispatchOf(v)->Invoke(0, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET, &none, &current, exception,
                                nullptr);
    // A property put needs its single argument named DISPID_PROPERTYPUT. Here it carries the value
    // just read from v.
    if (SUCCEEDED(*hr)) {
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS one = {&current, &put, 1, 1};
        VARIANT ignored;
        ::VariantInit(&ignored);
        *hr = PutDefaultMember(copy, &one, &ignored, exception);
        ::VariantClear(&ignored);
    }
    ::VariantClear(&current);
    // On any failure the copy's only reference is dropped. On success that reference passes to the
    // caller.
    if (FAILED(*hr)) {
        copy->Release();
        return nullptr;
    }
    return copy;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The name table

CQTKMarkupObjectAttachedPropertyDispCollection::~CQTKMarkupObjectAttachedPropertyDispCollection()
{
    // m_byId holds the same Data pointers as m_byName, so only one map is walked, and each record
    // is deleted exactly once.
    for (auto& entry : m_byName)
        delete entry.second;
}

// Hands out ids per name, compared case-sensitively as written. A name seen before gets its old
// id, and its first target is kept. Otherwise it takes m_nextId, which then advances. For example,
// with m_nextId at n, "A" gets n, "B" gets n+1, and "A" again gets n. Returns -1 for a null name
// or a failed allocation.
DISPID CQTKMarkupObjectAttachedPropertyDispCollection::GetDispID(LPCWSTR name, void* target)
{
    if (!name)
        return -1;
    try {
        std::wstring key(name);
        auto found = m_byName.find(key);
        if (found != m_byName.end())
            return found->second->id;
        Data* data = new Data{key, m_nextId, target};
        m_byName[key] = data;
        m_byId[data->id] = data;
        return m_nextId++;
    }
    catch (const std::bad_alloc&) {
        return -1;
    }
}

// Returns null for an id this table never handed out.
const CQTKMarkupObjectAttachedPropertyDispCollection::Data* CQTKMarkupObjectAttachedPropertyDispCollection::Lookup(
    DISPID id) const
{
    auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------------------------
// IDispatchEx of every markup object

BEGIN_INTERFACE_MAP(CQTKMarkupObject, CQTKCmdTarget)
    INTERFACE_PART(CQTKMarkupObject, QTKIID_IDispatchEx, DispatchEx)
END_INTERFACE_MAP()

IMPLEMENT_NESTED_IUNKNOWN(CQTKMarkupObject, DispatchEx)

STDMETHODIMP CQTKMarkupObject::XDispatchEx::GetTypeInfoCount(UINT* count)
{
    // Each IDispatch method forwards to the class library's dispatch object, so the declared
    // members come from its dispatch map.
    METHOD_PROLOGUE(CQTKMarkupObject, DispatchEx)
    return DispatchOf(pThis)->GetTypeInfoCount(count);
}

STDMETHODIMP CQTKMarkupObject::XDispatchEx::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info)
{
    METHOD_PROLOGUE(CQTKMarkupObject, DispatchEx)
    return DispatchOf(pThis)->GetTypeInfo(index, locale, info);
}

STDMETHODIMP CQTKMarkupObject::XDispatchEx::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                                          DISPID* ids)
{
    METHOD_PROLOGUE(CQTKMarkupObject, DispatchEx)
    return DispatchOf(pThis)->GetIDsOfNames(iid, names, count, locale, ids);
}

STDMETHODIMP CQTKMarkupObject::XDispatchEx::Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                                   VARIANT* result, EXCEPINFO* exception, UINT* argError)
{
    METHOD_PROLOGUE(CQTKMarkupObject, DispatchEx)
    return DispatchOf(pThis)->Invoke(id, iid, locale, flags, params, result, exception, argError);
}

// Resolves a name in two stages. A declared member's id comes first. Otherwise a name that
// FindTypeByTag knows as a class tag gets an id from this object's own table, which is created on
// first use and stores the type as the record's target.
STDMETHODIMP CQTKMarkupObject::XDispatchEx::GetDispID(BSTR name, DWORD, DISPID* id)
{
    METHOD_PROLOGUE(CQTKMarkupObject, DispatchEx)
    if (!id)
        return E_POINTER;
    if (!name)
        return DISP_E_MEMBERNOTFOUND;
    // Declared members always win.
    LPOLESTR names[1] = {name};
    if (SUCCEEDED(DispatchOf(pThis)->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, id)))
        return S_OK;
    CQTKMarkupType* type = FindTypeByTag(name);
    if (!type)
        return DISP_E_MEMBERNOTFOUND;
    try {
        if (!pThis->m_pAttachedPropertyDispIds)
            pThis->m_pAttachedPropertyDispIds = new CQTKMarkupObjectAttachedPropertyDispCollection;
    }
    catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    *id = pThis->m_pAttachedPropertyDispIds->GetDispID(name, type);
    // -1 from the table means a null name or a failed allocation there.
    return *id == -1 ? E_FAIL : S_OK;
}

// The declared member is tried first with the caller's flags. Only when that fails is id taken as
// a class-tag id from GetDispID. Such an id answers only a plain property get, and it returns a
// new accessor for that tag's properties on this object.
STDMETHODIMP CQTKMarkupObject::XDispatchEx::InvokeEx(DISPID id, LCID locale, WORD flags, DISPPARAMS* params,
                                                     VARIANT* result, EXCEPINFO* exception, IServiceProvider*)
{
    METHOD_PROLOGUE(CQTKMarkupObject, DispatchEx)
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    const HRESULT declared = DispatchOf(pThis)->Invoke(id, IID_NULL, locale, flags, params ? params : &none, result,
                                                       exception, nullptr);
    if (SUCCEEDED(declared))
        return declared;
    if (flags != DISPATCH_PROPERTYGET)
        return DISP_E_MEMBERNOTFOUND;
    if (HasArguments(params))
        return DISP_E_BADPARAMCOUNT;
    if (!result)
        return DISP_E_PARAMNOTFOUND;
    const CQTKMarkupObjectAttachedPropertyDispCollection::Data* record =
        pThis->m_pAttachedPropertyDispIds ? pThis->m_pAttachedPropertyDispIds->Lookup(id) : nullptr;
    if (!record)
        return DISP_E_MEMBERNOTFOUND;
    CQTKMarkupType* type = static_cast<CQTKMarkupType*>(record->target);
    CQTKMarkupObjectAttachedPropertyElementSO* accessor = nullptr;
    try {
        // The accessor's destructor releases the object and the type, so both references are taken
        // here on its behalf. If the allocation fails, they are given back at once.
        pThis->AddRef();
        type->AddRef();
        accessor = new CQTKMarkupObjectAttachedPropertyElementSO(pThis, record->name.c_str(), type);
    }
    catch (const std::bad_alloc&) {
        pThis->Release();
        type->Release();
        return E_OUTOFMEMORY;
    }
    ::VariantClear(result);
    result->vt = VT_DISPATCH;
    // TRUE adds the reference the VARIANT owns. InternalRelease then drops the reference the
    // accessor got at creation, so the caller's VARIANT alone keeps it alive.
    result->pdispVal = accessor->GetIDispatch(TRUE);
    accessor->InternalRelease();
    return S_OK;
}

// Deleting, naming and enumerating members are not offered by either class. These members all
// return E_NOTIMPL.
STDMETHODIMP CQTKMarkupObject::XDispatchEx::DeleteMemberByName(BSTR, DWORD)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQTKMarkupObject::XDispatchEx::DeleteMemberByDispID(DISPID)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQTKMarkupObject::XDispatchEx::GetMemberProperties(DISPID, DWORD, DWORD*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQTKMarkupObject::XDispatchEx::GetMemberName(DISPID, BSTR*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQTKMarkupObject::XDispatchEx::GetNextDispID(DWORD, DISPID, DISPID*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQTKMarkupObject::XDispatchEx::GetNameSpaceParent(IUnknown**)
{
    return E_NOTIMPL;
}

// ---------------------------------------------------------------------------------------------
// The accessor

BEGIN_INTERFACE_MAP(CQTKMarkupObjectAttachedPropertyElementSO, CQTKCmdTarget)
    INTERFACE_PART(CQTKMarkupObjectAttachedPropertyElementSO, QTKIID_IDispatchEx, DispatchEx)
END_INTERFACE_MAP()

IMPLEMENT_NESTED_IUNKNOWN(CQTKMarkupObjectAttachedPropertyElementSO, DispatchEx)

CQTKMarkupObjectAttachedPropertyElementSO::CQTKMarkupObjectAttachedPropertyElementSO(CQTKMarkupObject* object,
                                                                                     LPCWSTR name,
                                                                                     CQTKMarkupType* type)
    : m_pObject(object), m_name(name ? name : L""), m_pType(type)
{
    // Without this the accessor has no dispatch object, and the DispatchOf forwards below get
    // null.
    EnableAutomation();
}

// Gives back the references InvokeEx took before constructing the accessor.
CQTKMarkupObjectAttachedPropertyElementSO::~CQTKMarkupObjectAttachedPropertyElementSO()
{
    if (m_pType)
        m_pType->Release();
    if (m_pObject)
        m_pObject->Release();
}

STDMETHODIMP CQTKMarkupObjectAttachedPropertyElementSO::XDispatchEx::GetTypeInfoCount(UINT* count)
{
    METHOD_PROLOGUE(CQTKMarkupObjectAttachedPropertyElementSO, DispatchEx)
    return DispatchOf(pThis)->GetTypeInfoCount(count);
}

STDMETHODIMP CQTKMarkupObjectAttachedPropertyElementSO::XDispatchEx::GetTypeInfo(UINT index, LCID locale,
                                                                                 ITypeInfo** info)
{
    METHOD_PROLOGUE(CQTKMarkupObjectAttachedPropertyElementSO, DispatchEx)
    return DispatchOf(pThis)->GetTypeInfo(index, locale, info);
}

STDMETHODIMP CQTKMarkupObjectAttachedPropertyElementSO::XDispatchEx::GetIDsOfNames(REFIID iid, LPOLESTR* names,
                                                                                   UINT count, LCID locale,
                                                                                   DISPID* ids)
{
    METHOD_PROLOGUE(CQTKMarkupObjectAttachedPropertyElementSO, DispatchEx)
    return DispatchOf(pThis)->GetIDsOfNames(iid, names, count, locale, ids);
}

STDMETHODIMP CQTKMarkupObjectAttachedPropertyElementSO::XDispatchEx::Invoke(DISPID id, REFIID iid, LCID locale,
                                                                            WORD flags, DISPPARAMS* params,
                                                                            VARIANT* result, EXCEPINFO* exception,
                                                                            UINT* argError)
{
    METHOD_PROLOGUE(CQTKMarkupObjectAttachedPropertyElementSO, DispatchEx)
    return DispatchOf(pThis)->Invoke(id, iid, locale, flags, params, result, exception, argError);
}

// Only dependency properties of the accessor's type are members. Each name gets an id in this
// accessor's own table, with the property as target, so ids are not shared between accessors.
STDMETHODIMP CQTKMarkupObjectAttachedPropertyElementSO::XDispatchEx::GetDispID(BSTR name, DWORD, DISPID* id)
{
    METHOD_PROLOGUE(CQTKMarkupObjectAttachedPropertyElementSO, DispatchEx)
    if (!name || !id)
        return E_POINTER;
    if (!pThis->m_pType)
        return DISP_E_MEMBERNOTFOUND;
    // "x:" before the name is skipped; the id is kept for the name as the client wrote it.
    CQTKMarkupDependencyProperty* property = FindProperty(pThis->m_pType, name);
    if (!property)
        return DISP_E_MEMBERNOTFOUND;
    *id = pThis->m_names.GetDispID(name, property);
    return *id == -1 ? E_FAIL : S_OK;
}

// Unlike the object's InvokeEx, the dispatch map is not tried first. Only ids from this accessor's
// GetDispID are served. A get reads the default member of the property's current value. A put goes
// through PutValue, and any other flag is refused.
STDMETHODIMP CQTKMarkupObjectAttachedPropertyElementSO::XDispatchEx::InvokeEx(DISPID id, LCID, WORD flags,
                                                                              DISPPARAMS* params, VARIANT* result,
                                                                              EXCEPINFO* exception, IServiceProvider*)
{
    METHOD_PROLOGUE(CQTKMarkupObjectAttachedPropertyElementSO, DispatchEx)
    const CQTKMarkupObjectAttachedPropertyDispCollection::Data* record = pThis->m_names.Lookup(id);
    if (!record || !pThis->m_pObject)
        return DISP_E_MEMBERNOTFOUND;
    CQTKMarkupDependencyProperty* property = static_cast<CQTKMarkupDependencyProperty*>(record->target);
    // A property without any value (local, style, inherited or default) can be neither read nor
    // written here.
    CQTKMarkupObject* value = pThis->m_pObject->GetPropertyValue(property);
    if (!value)
        return DISP_E_MEMBERNOTFOUND;
    if (flags == DISPATCH_PROPERTYGET) {
        if (HasArguments(params))
            return DISP_E_BADPARAMCOUNT;
        if (!result)
            return DISP_E_PARAMNOTOPTIONAL;
        ::VariantClear(result);
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        // result was cleared above, so the value object's default member fills it from empty.
        return DispatchOf(value)->Invoke(0, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET, &none, result,
                                         exception, nullptr);
    }
    if (flags != DISPATCH_PROPERTYPUT)
        return DISP_E_MEMBERNOTFOUND;
    // The change notifications run element code; the engine's frames are above us.
    try {
        return pThis->PutValue(property, value, params, result, exception);
    }
    catch (CException* e) {
        e->Delete();
    }
    catch (...) {
    }
    return DISP_E_EXCEPTION;
}

HRESULT CQTKMarkupObjectAttachedPropertyElementSO::PutValue(CQTKMarkupDependencyProperty* property,
                                                            CQTKMarkupObject* value, DISPPARAMS* params,
                                                            VARIANT* result, EXCEPINFO* exception)
{
    CQTKMarkupObject* object = m_pObject;
    CQTKMarkupProperties* store = object->GetProperties();
    // The value counts as local only when the store holds this very object for the property. For
    // example, if only a style supplies the value, store->Get returns something else, and the copy
    // path is taken.
    if (!store || store->Get(property) != value) {
        // Not the object's own value: a metadata default (one per process) or a style's or an
        // ancestor's value is shared, and changing it in place would change every object that
        // sees it. The object gets a changed copy as its local value instead.
        HRESULT hr = S_OK;
        // The copy starts with the shared value's current default member, and only then gets the
        // caller's put. Parts of the value the put does not touch are kept.
        CQTKMarkupObject* copy = CopyValue(value, exception, &hr);
        if (!copy)
            return hr;
        hr = PutDefaultMember(copy, params, result, exception);
        if (FAILED(hr)) {
            copy->Release();
            return hr;
        }
        // Installing the copy as the local value goes through SetPropertyValue, so the object's
        // usual change handling runs for it.
        object->SetPropertyValue(property, copy);
        return hr;
    }
    // The object's own value changes in place; the object hears of it as of any change.
    value->AddRef();
    const HRESULT hr = PutDefaultMember(value, params, result, exception);
    if (SUCCEEDED(hr)) {
        value->OnSetAsPropertyValue(property, object);
        // The value is read again after OnSetAsPropertyValue. The change is reported from value to
        // whatever is now effective, which is the same object unless a handler replaced it.
        CQTKMarkupObject* now = object->GetPropertyValue(property);
        object->OnPropertyValueChanged(property, value, now);
        // Only properties whose metadata marks them inherited are passed on to the object's
        // descendants.
        if (property->m_pMetadata && property->m_pMetadata->IsInherited())
            object->PropagateInheritedChange(property, value, now);
    }
    value->Release();
    return hr;
}

STDMETHODIMP CQTKMarkupObjectAttachedPropertyElementSO::XDispatchEx::DeleteMemberByName(BSTR, DWORD)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQTKMarkupObjectAttachedPropertyElementSO::XDispatchEx::DeleteMemberByDispID(DISPID)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQTKMarkupObjectAttachedPropertyElementSO::XDispatchEx::GetMemberProperties(DISPID, DWORD, DWORD*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQTKMarkupObjectAttachedPropertyElementSO::XDispatchEx::GetMemberName(DISPID, BSTR*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQTKMarkupObjectAttachedPropertyElementSO::XDispatchEx::GetNextDispID(DWORD, DISPID, DISPID*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CQTKMarkupObjectAttachedPropertyElementSO::XDispatchEx::GetNameSpaceParent(IUnknown**)
{
    return E_NOTIMPL;
}
