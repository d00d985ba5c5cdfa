#pragma once
// Automation members of a command target: one table per class, extending its base class's
// table, of named members with fixed dispatch ids (properties with get/put functions, member
// variables and methods with typed parameters). The target's IDispatch answers from the chain.
#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

class CCmdTarget;

// Runs one member for one call. Throws what the member throws; the dispatch object catches it.
typedef HRESULT (*Z7DispatchThunk)(CCmdTarget* target, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   UINT* argErr);

struct AFX_DISPMAP_ENTRY
{
    LPCWSTR lpszName;    // null ends the table
    DISPID lDispID;
    Z7DispatchThunk pfnInvoke;
};

struct AFX_DISPMAP
{
    const AFX_DISPMAP* (*pfnGetBaseMap)();
    const AFX_DISPMAP_ENTRY* lpEntries;
};

// Coerces src to vt (flags as for VariantChangeType, e.g. VARIANT_ALPHABOOL); dst is cleared
// first. VT_VARIANT copies the value as it is, references resolved.
HRESULT Z7CoerceVariant(VARIANT* dst, const VARIANT* src, VARTYPE vt, USHORT flags);

// The entry of a chain of tables for a name (exact, case-sensitive) or an id; null when none.
const AFX_DISPMAP_ENTRY* Z7FindDispatchEntry(const AFX_DISPMAP* map, LPCWSTR name);
const AFX_DISPMAP_ENTRY* Z7FindDispatchEntry(const AFX_DISPMAP* map, DISPID id);

// GetThisDispatchMap serves the maps of derived classes: one in an unnamed namespace that no class
// derives from leaves it unused.
#define DECLARE_DISPATCH_MAP()                                                                   \
public:                                                                                          \
    [[maybe_unused]] static const AFX_DISPMAP* GetThisDispatchMap();                             \
    const AFX_DISPMAP* GetDispatchMap() const override;                                          \
                                                                                                 \
protected:                                                                                       \
    static const AFX_DISPMAP dispatchMap;                                                        \
    static const AFX_DISPMAP_ENTRY _dispatchEntries[];                                           \
                                                                                                 \
public:

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                                  \
    const AFX_DISPMAP* theClass::GetThisDispatchMap() { return &theClass::dispatchMap; }         \
    const AFX_DISPMAP* theClass::GetDispatchMap() const { return &theClass::dispatchMap; }       \
    const AFX_DISPMAP theClass::dispatchMap = {&baseClass::GetThisDispatchMap,                   \
                                               &theClass::_dispatchEntries[0]};                  \
    const AFX_DISPMAP_ENTRY theClass::_dispatchEntries[] = {

#define END_DISPATCH_MAP()              \
    {nullptr, DISPID_UNKNOWN, nullptr} \
    }                                   \
    ;

// A property read and written through member functions; vt is the automation type. A null
// setter makes the property read-only (a put raises the set-not-supported error).
#define DISP_PROPERTY_EX_ID(theClass, name, id, getter, setter, vt) \
    {name, id, &Z7Disp::PropertyThunk<&theClass::getter, &theClass::setter, vt>},
#define DISP_PROPERTY_GET_ID(theClass, name, id, getter, vt) \
    {name, id, &Z7Disp::PropertyThunk<&theClass::getter, nullptr, vt>},
// A member variable read and written directly (no notification).
#define DISP_PROPERTY_ID(theClass, name, id, member, vt) {name, id, &Z7Disp::MemberThunk<&theClass::member, vt>},
// A method; its parameter and result types come from its C++ signature: long/int (VT_I4),
// unsigned long (VT_UI4), short (VT_I2), double (VT_R8), float (VT_R4), bool (VT_BOOL), LPCWSTR
// or BSTR (VT_BSTR; a returned BSTR passes to the caller), IDispatch* (VT_DISPATCH; a returned
// pointer carries a reference for the caller), const VARIANT& (any value) and VARIANT results.
#define DISP_FUNCTION_ID(theClass, name, id, method) {name, id, &Z7Disp::MethodThunk<&theClass::method>},

namespace Z7Disp
{
template <class T, class = void>
struct Traits;

template <>
struct Traits<long>
{
    static const VARTYPE vt = VT_I4;
    static long From(const VARIANT& v) { return v.lVal; }
    static void To(long x, VARIANT* r) { r->vt = VT_I4; r->lVal = x; }
};
template <>
struct Traits<int>
{
    static const VARTYPE vt = VT_I4;
    static int From(const VARIANT& v) { return static_cast<int>(v.lVal); }
    static void To(int x, VARIANT* r) { r->vt = VT_I4; r->lVal = x; }
};
template <>
struct Traits<unsigned long>
{
    static const VARTYPE vt = VT_UI4;
    static unsigned long From(const VARIANT& v) { return v.ulVal; }
    static void To(unsigned long x, VARIANT* r) { r->vt = VT_UI4; r->ulVal = x; }
};
template <>
struct Traits<unsigned int>
{
    static const VARTYPE vt = VT_UI4;
    static unsigned int From(const VARIANT& v) { return static_cast<unsigned int>(v.ulVal); }
    static void To(unsigned int x, VARIANT* r) { r->vt = VT_UI4; r->ulVal = x; }
};
template <>
struct Traits<short>
{
    static const VARTYPE vt = VT_I2;
    static short From(const VARIANT& v) { return v.iVal; }
    static void To(short x, VARIANT* r) { r->vt = VT_I2; r->iVal = x; }
};
template <>
struct Traits<double>
{
    static const VARTYPE vt = VT_R8;
    static double From(const VARIANT& v) { return v.dblVal; }
    static void To(double x, VARIANT* r) { r->vt = VT_R8; r->dblVal = x; }
};
template <>
struct Traits<float>
{
    static const VARTYPE vt = VT_R4;
    static float From(const VARIANT& v) { return v.fltVal; }
    static void To(float x, VARIANT* r) { r->vt = VT_R4; r->fltVal = x; }
};
template <>
struct Traits<bool>
{
    static const VARTYPE vt = VT_BOOL;
    static bool From(const VARIANT& v) { return v.boolVal != VARIANT_FALSE; }
    static void To(bool x, VARIANT* r) { r->vt = VT_BOOL; r->boolVal = x ? VARIANT_TRUE : VARIANT_FALSE; }
};
template <>
struct Traits<wchar_t*>
{
    static const VARTYPE vt = VT_BSTR;
    static wchar_t* From(const VARIANT& v) { return v.bstrVal; }
    static void To(wchar_t* x, VARIANT* r) { r->vt = VT_BSTR; r->bstrVal = x; }
};
template <>
struct Traits<const wchar_t*>
{
    static const VARTYPE vt = VT_BSTR;
    static const wchar_t* From(const VARIANT& v) { return v.bstrVal; }
};
template <>
struct Traits<IDispatch*>
{
    static const VARTYPE vt = VT_DISPATCH;
    static IDispatch* From(const VARIANT& v) { return v.pdispVal; }
    static void To(IDispatch* x, VARIANT* r) { r->vt = VT_DISPATCH; r->pdispVal = x; }
};
template <>
struct Traits<VARIANT>
{
    static const VARTYPE vt = VT_VARIANT;
    static const VARIANT& From(const VARIANT& v) { return v; }
    static void To(const VARIANT& x, VARIANT* r) { *r = x; }
};

// A coerced argument that clears itself.
struct ArgHolder
{
    ArgHolder() { ::VariantInit(&value); }
    ~ArgHolder() { ::VariantClear(&value); }
    ArgHolder(const ArgHolder&) = delete;
    ArgHolder& operator=(const ArgHolder&) = delete;
    VARIANT value;
};

// Positional arguments come last-first in rgvarg; a put's value is the named DISPID_PROPERTYPUT.
const VARIANT* ArgAt(DISPPARAMS* params, UINT index);
HRESULT CoerceArg(DISPPARAMS* params, UINT index, VARTYPE vt, ArgHolder& out, UINT* argErr);
// Converts value (of the natural type natural) to vt into the caller's result.
HRESULT StoreResult(VARIANT* value, VARTYPE vt, VARIANT* result);
// Raises the class library's set-not-supported error.
[[noreturn]] void ThrowSetNotSupported();
BOOL IsGet(WORD flags);
BOOL IsPut(WORD flags);

template <class T>
struct MemberPointer;
template <class C, class T>
struct MemberPointer<T C::*>
{
    typedef C Class;
    typedef T Type;
};

template <class F>
struct Function;
template <class C, class R, class... A>
struct Function<R (C::*)(A...)>
{
    typedef C Class;
    typedef R Result;
    typedef std::tuple<A...> Args;
    static const size_t count = sizeof...(A);
};
template <class C, class R, class... A>
struct Function<R (C::*)(A...) const> : Function<R (C::*)(A...)>
{
};

// Reads a plain value out of a VARIANT already coerced to vt (VT_BOOL is read as 0/1). A string,
// object or VARIANT read this way points into natural, so the caller keeps natural alive until
// the member it calls has returned.
template <class T>
T ReadAs(const VARIANT& v, VARTYPE vt, ArgHolder& natural)
{
    if constexpr (std::is_integral<T>::value && !std::is_same<T, bool>::value) {
        if (vt == VT_BOOL)
            return static_cast<T>(v.boolVal != VARIANT_FALSE ? 1 : 0);
    }
    if (FAILED(Z7CoerceVariant(&natural.value, &v, Traits<T>::vt, 0)))
        return T();
    return Traits<T>::From(natural.value);
}

// A member variable keeps what it is given past the call: only plain values can be stored so.
template <class T>
struct IsPlainMemberValue
    : std::integral_constant<bool, std::is_arithmetic<T>::value && !std::is_pointer<T>::value>
{
};

template <class T>
HRESULT WriteAs(T x, VARTYPE vt, VARIANT* result)
{
    VARIANT natural;
    ::VariantInit(&natural);
    if constexpr (std::is_integral<T>::value && !std::is_same<T, bool>::value) {
        if (vt == VT_BOOL) {
            natural.vt = VT_BOOL;
            natural.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE;
            return StoreResult(&natural, vt, result);
        }
    }
    Traits<T>::To(x, &natural);
    return StoreResult(&natural, vt, result);
}

template <auto Get, auto Set, VARTYPE VT>
HRESULT PropertyThunk(CCmdTarget* target, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argErr)
{
    typedef Function<decltype(Get)> G;
    typedef typename G::Class C;
    typedef std::decay_t<typename G::Result> T;
    C* self = static_cast<C*>(target);
    if (IsPut(flags)) {
        if constexpr (std::is_same<decltype(Set), std::nullptr_t>::value) {
            ThrowSetNotSupported();
        } else {
            ArgHolder arg;
            HRESULT hr = CoerceArg(params, 0, VT, arg, argErr);
            if (FAILED(hr))
                return hr;
            ArgHolder natural;
            (self->*Set)(ReadAs<T>(arg.value, VT, natural));
            return S_OK;
        }
    }
    if (!IsGet(flags))
        return DISP_E_MEMBERNOTFOUND;
    if (params && params->cArgs != 0)
        return DISP_E_BADPARAMCOUNT;
    T value = (self->*Get)();
    return WriteAs<T>(value, VT, result);
}

template <auto Member, VARTYPE VT>
HRESULT MemberThunk(CCmdTarget* target, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argErr)
{
    typedef MemberPointer<decltype(Member)> M;
    typedef typename M::Class C;
    typedef typename M::Type T;
    static_assert(IsPlainMemberValue<T>::value, "a member variable cannot keep a borrowed string or object");
    C* self = static_cast<C*>(target);
    if (IsPut(flags)) {
        ArgHolder arg;
        HRESULT hr = CoerceArg(params, 0, VT, arg, argErr);
        if (FAILED(hr))
            return hr;
        ArgHolder natural;
        self->*Member = ReadAs<T>(arg.value, VT, natural);
        return S_OK;
    }
    if (!IsGet(flags))
        return DISP_E_MEMBERNOTFOUND;
    if (params && params->cArgs != 0)
        return DISP_E_BADPARAMCOUNT;
    return WriteAs<T>(self->*Member, VT, result);
}

// params and argErr go unused for a method without arguments.
template <class F, size_t... I>
HRESULT CoerceAll([[maybe_unused]] DISPPARAMS* params, ArgHolder* holders, [[maybe_unused]] UINT* argErr,
                  std::index_sequence<I...>)
{
    HRESULT hr = S_OK;
    ((SUCCEEDED(hr) ? (hr = CoerceArg(params, static_cast<UINT>(I),
                                      Traits<std::decay_t<std::tuple_element_t<I, typename F::Args>>>::vt,
                                      holders[I], argErr))
                    : hr),
     ...);
    return hr;
}

template <auto Method, size_t... I>
decltype(auto) CallWith(typename Function<decltype(Method)>::Class* self, ArgHolder* holders, std::index_sequence<I...>)
{
    typedef Function<decltype(Method)> F;
    return (self->*Method)(
        Traits<std::decay_t<std::tuple_element_t<I, typename F::Args>>>::From(holders[I].value)...);
}

template <auto Method>
HRESULT MethodThunk(CCmdTarget* target, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argErr)
{
    typedef Function<decltype(Method)> F;
    typedef typename F::Class C;
    typedef typename F::Result R;
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)))
        return DISP_E_MEMBERNOTFOUND;
    const UINT given = params ? params->cArgs : 0;
    if (given != F::count)
        return DISP_E_BADPARAMCOUNT;
    ArgHolder holders[F::count + 1];
    HRESULT hr = CoerceAll<F>(params, holders, argErr, std::make_index_sequence<F::count>());
    if (FAILED(hr))
        return hr;
    C* self = static_cast<C*>(target);
    if constexpr (std::is_void<R>::value) {
        CallWith<Method>(self, holders, std::make_index_sequence<F::count>());
        return S_OK;
    } else {
        typedef std::decay_t<R> T;
        T value = CallWith<Method>(self, holders, std::make_index_sequence<F::count>());
        if (!result) {
            VARIANT drop;
            ::VariantInit(&drop);
            Traits<T>::To(value, &drop);
            ::VariantClear(&drop);
            return S_OK;
        }
        return WriteAs<T>(value, Traits<T>::vt, result);
    }
}
}  // namespace Z7Disp
