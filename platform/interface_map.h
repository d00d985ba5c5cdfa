/*
 * Builds the tables through which a command target answers COM interface requests. Each class with
 * an interface map holds a static array of (IID, member offset) rows ended by a null IID, plus a
 * link to its base class's map, so the chain runs from a derived class back through its bases.
 * Each interface is a nested object declared with BEGIN_INTERFACE_PART and END_INTERFACE_PART;
 * METHOD_PROLOGUE recovers the owner by subtracting the member's offset from the nested this, and
 * IMPLEMENT_NESTED_IUNKNOWN forwards AddRef, Release and QueryInterface to the owner's External
 * methods, so such nested objects share the owner's single m_dwRef. Z7_CMDTARGET_COM_MEMBERS gives
 * CCmdTarget that count, starting at 1, its own interface and dispatch maps, and the
 * CCmdTargetDispatch member. Names must line up: INTERFACE_PART and METHOD_PROLOGUE both expect a
 * member named m_x followed by the same localClass.
 */
#pragma once
// COM support of the command target: reference counting, interface maps of nested interface
// objects, and the automation dispatch object with its lookup back to the command target.
#include <windows.h>
#include <oaidl.h>

#include <cstddef>

#include "platform/dispatch_map.h"

// CCmdTargetDispatch only stores a pointer to its owner, so a declaration is enough.
class CCmdTarget;

// One row of a class's interface table, written by INTERFACE_PART and ended by the row
// END_INTERFACE_MAP adds.
struct AFX_INTERFACEMAP_ENTRY
{
    const IID* piid;   // null ends the map
    size_t nOffset;    // offset of the nested interface object in the class
};

// pfnGetBaseMap is the base class's GetThisInterfaceMap, set by BEGIN_INTERFACE_MAP, and pEntry
// points at the first row of this class's own _interfaceEntries.
struct AFX_INTERFACEMAP
{
    const AFX_INTERFACEMAP* (*pfnGetBaseMap)();
    const AFX_INTERFACEMAP_ENTRY* pEntry;
};

// The dispatch interface a command target hands out once automation is enabled. It answers from
// the owner's dispatch map; its identity lets CCmdTarget::FromIDispatch find the owner again.
class CCmdTargetDispatch : public IDispatch
{
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excepInfo, UINT* argErr) override;

    // IsAutomationEnabled reports automation as enabled exactly when this pointer is non-null.
    CCmdTarget* m_pOwner = nullptr;   // set by EnableAutomation
};

// Members that CCmdTarget carries for COM; placed inside its class body.
#define Z7_CMDTARGET_COM_MEMBERS()                                                               \
public:                                                                                          \
    /* The count starts at 1 for the creator; the last release calls OnFinalRelease. */         \
    DWORD InternalAddRef();                                                                      \
    DWORD InternalRelease();                                                                     \
    DWORD ExternalAddRef() { return InternalAddRef(); }                                          \
    DWORD ExternalRelease() { return InternalRelease(); }                                        \
    DWORD InternalQueryInterface(const void* iid, LPVOID* ppvObj);                               \
    DWORD ExternalQueryInterface(const void* iid, LPVOID* ppvObj)                                \
    {                                                                                            \
        return InternalQueryInterface(iid, ppvObj);                                              \
    }                                                                                            \
    /* The interface of the map chain (no reference added), or null. */                          \
    LPUNKNOWN GetInterface(const void* iid);                                                     \
    virtual void OnFinalRelease();                                                               \
    void EnableAutomation();                                                                     \
    BOOL IsAutomationEnabled() const { return m_xDispatch.m_pOwner != nullptr; }                 \
    LPDISPATCH GetIDispatch(BOOL bAddRef);                                                       \
    /* The command target behind one of our own dispatch pointers, or null. */                   \
    static CCmdTarget* FromIDispatch(LPDISPATCH lpDispatch);                                     \
    LONG GetRefCount() const { return m_dwRef; }                                                 \
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();                                        \
    virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;                                     \
    static const AFX_DISPMAP* GetThisDispatchMap();                                              \
    virtual const AFX_DISPMAP* GetDispatchMap() const;                                           \
    /* Raises the automation error of a put on a read-only property. */                        \
    [[noreturn]] static void SetNotSupported();                                                  \
                                                                                                 \
protected:                                                                                       \
    volatile LONG m_dwRef = 1;                                                                   \
    CCmdTargetDispatch m_xDispatch;                                                              \
    static const AFX_INTERFACEMAP interfaceMap;                                                  \
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[];                                     \
    static const AFX_DISPMAP dispatchMap;                                                        \
    static const AFX_DISPMAP_ENTRY _dispatchEntries[];                                           \
    friend class CCmdTargetDispatch;                                                             \
                                                                                                 \
public:

// Placed in a derived class body, redeclares the static map and its accessor and overrides
// GetInterfaceMap; their definitions come from BEGIN_INTERFACE_MAP through END_INTERFACE_MAP in
// one source file. It ends with public: so members written after it stay public.
#define DECLARE_INTERFACE_MAP()                                                                  \
public:                                                                                          \
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();                                        \
    const AFX_INTERFACEMAP* GetInterfaceMap() const override;                                    \
                                                                                                 \
protected:                                                                                       \
    static const AFX_INTERFACEMAP interfaceMap;                                                  \
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[];                                     \
                                                                                                 \
public:

// Defines both accessors and the map object, linking theBase's GetThisInterfaceMap as the next map
// in the chain, then opens the entry array that INTERFACE_PART rows fill and END_INTERFACE_MAP
// closes.
#define BEGIN_INTERFACE_MAP(theClass, theBase)                                                   \
    const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap() { return &theClass::interfaceMap; }  \
    const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const { return &theClass::interfaceMap; } \
    const AFX_INTERFACEMAP theClass::interfaceMap = {&theBase::GetThisInterfaceMap,              \
                                                     &theClass::_interfaceEntries[0]};           \
    const AFX_INTERFACEMAP_ENTRY theClass::_interfaceEntries[] = {

// Forms a member's address on a pretend object at address 16 and subtracts 16, leaving the byte
// offset: a member 24 bytes in gives address 40, hence 24.
#define Z7_MEMBER_OFFSET(theClass, member) \
    (reinterpret_cast<size_t>(&reinterpret_cast<theClass*>(16)->member) - 16)

// Each row ends in a comma, so rows follow one another between BEGIN_INTERFACE_MAP and
// END_INTERFACE_MAP; the offset names the member m_x plus localClass that END_INTERFACE_PART
// declares.
#define INTERFACE_PART(theClass, iid, localClass) {&iid, Z7_MEMBER_OFFSET(theClass, m_x##localClass)},

// Writes the closing row with a null IID and an offset of all ones, then closes the array
// initializer and its statement.
#define END_INTERFACE_MAP() \
    {nullptr, static_cast<size_t>(-1)}                                                           \
    }                                                                                            \
    ;

// A nested interface object; its three IUnknown methods forward to the owner.
#define BEGIN_INTERFACE_PART(localClass, baseClass)                                              \
    class X##localClass : public baseClass                                                       \
    {                                                                                            \
    public:                                                                                      \
        STDMETHOD_(ULONG, AddRef)() override;                                                    \
        STDMETHOD_(ULONG, Release)() override;                                                   \
        STDMETHOD(QueryInterface)(REFIID iid, LPVOID * ppvObj) override;

// Closes the nested class and declares its one instance m_x plus localClass, whose offset
// METHOD_PROLOGUE later subtracts: with the member at offset 40 and the nested this at 0x1040,
// pThis becomes 0x1000. The friend declaration lets the nested methods reach the owner's
// non-public members.
#define END_INTERFACE_PART(localClass) \
    }                                  \
    m_x##localClass;                   \
    friend class X##localClass;

// Inside a nested interface method: pThis is the owning object.
#define METHOD_PROLOGUE(theClass, localClass) \
    theClass* pThis = reinterpret_cast<theClass*>(reinterpret_cast<BYTE*>(this) - Z7_MEMBER_OFFSET(theClass, m_x##localClass));

// The usual IUnknown bodies of a nested interface object.
#define IMPLEMENT_NESTED_IUNKNOWN(theClass, localClass)                                           \
    STDMETHODIMP_(ULONG) theClass::X##localClass::AddRef()                                       \
    {                                                                                            \
        METHOD_PROLOGUE(theClass, localClass)                                                    \
        return pThis->ExternalAddRef();                                                          \
    }                                                                                            \
    STDMETHODIMP_(ULONG) theClass::X##localClass::Release()                                      \
    {                                                                                            \
        METHOD_PROLOGUE(theClass, localClass)                                                    \
        return pThis->ExternalRelease();                                                         \
    }                                                                                            \
    STDMETHODIMP theClass::X##localClass::QueryInterface(REFIID iid, LPVOID* ppvObj)             \
    {                                                                                            \
        METHOD_PROLOGUE(theClass, localClass)                                                    \
        return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));                \
    }
