// The markup object model: the root object of everything the markup engine creates, the type
// objects that describe its classes at run time (one per class and thread), the class pattern
// that every markup class repeats, the tag map and the holder of one reference.
#pragma once

#include <windows.h>
#include <dispex.h>

#include <vector>

#include "toolkit/base/cmd_target.h"
#include "toolkit/base/per_thread_object.h"
#include "toolkit/markup/core/markup_thread_state.h"

class CQTKMarkupObject;
class CQTKMarkupType;
class CQTKMarkupContext;
class CQTKMarkupBuilder;
class CQTKMarkupDependencyProperty;
class CQTKMarkupProperties;
class CQTKMarkupExtension;
class CQTKMarkupString;
class CQTKMarkupObjectAttachedPropertyDispCollection;

// Process-wide state of one markup class: its registration has begun, it has been retired, and
// the holder of its per-thread type objects (made on first use).
struct CQTKMarkupClassStatics
{
    BOOL started;
    BOOL retired;
    CQTKPerThreadObject* holder;
};

typedef CQTKMarkupObject* (*QTKMarkupCreator)(CQTKMarkupContext* context);
typedef CQTKMarkupType* (*QTKMarkupTypeGetter)();
typedef void (*QTKMarkupClassFunction)();

// The machinery behind the class pattern's members (see the macros below). A class's type for the
// calling thread is asked for many times for every element built: the thread's type cache answers
// in place, and only a miss makes the call.
CQTKMarkupType* QTKMarkupClassTypeSlow(CQTKMarkupClassStatics& statics, void* (*typeFactory)());
inline CQTKMarkupType* QTKMarkupClassType(CQTKMarkupClassStatics& statics, void* (*typeFactory)())
{
    const QTKMarkupTypeCacheSlot& slot = QTKMarkupTypeCacheSlotOf(statics);
    if (slot.statics == &statics && slot.generation == g_qtkMarkupTypeCacheGeneration)
        return slot.type;
    return QTKMarkupClassTypeSlow(statics, typeFactory);
}
void QTKMarkupRegisterTypeOnce(CQTKMarkupClassStatics& statics, QTKMarkupTypeGetter getter);
void QTKMarkupRetireClass(CQTKMarkupClassStatics& statics);

// The class pattern. In the class body (RegisterTypeOnce serves other classes' registrations, so a
// class in an unnamed namespace may leave it unused):
#define DECLARE_MARKUP_CLASS(theClass)                                                          \
    DECLARE_DYNAMIC(theClass)                                                                   \
public:                                                                                         \
    static CQTKMarkupType* GetClassType();                                                      \
    [[maybe_unused]] static void RegisterTypeOnce();                                            \
    static CQTKMarkupObject* CreateMarkupObject(CQTKMarkupContext* context);                    \
    static void RegisterMarkupClass();                                                          \
    static void ReleaseMarkupClass();                                                           \
    CQTKMarkupType* GetType() const override;                                                   \
                                                                                                \
private:                                                                                        \
    static void* CreateTypeObject();                                                            \
    static CQTKMarkupClassStatics s_markupClass;                                                \
                                                                                                \
public:

// The common part of the two implementing macros.
#define Z7_IMPLEMENT_MARKUP_CLASS_COMMON(theClass, baseClass, tag)                              \
    IMPLEMENT_DYNAMIC(theClass, baseClass)                                                      \
    CQTKMarkupClassStatics theClass::s_markupClass = {FALSE, FALSE, nullptr};                   \
    CQTKMarkupType* theClass::GetClassType()                                                    \
    {                                                                                           \
        return QTKMarkupClassType(s_markupClass, &theClass::CreateTypeObject);                  \
    }                                                                                           \
    void theClass::RegisterTypeOnce() { QTKMarkupRegisterTypeOnce(s_markupClass, &theClass::GetClassType); } \
    CQTKMarkupObject* theClass::CreateMarkupObject(CQTKMarkupContext* context)                  \
    {                                                                                           \
        theClass* object = new theClass();                                                      \
        object->m_pMarkupContext = context;                                                     \
        return object;                                                                          \
    }                                                                                           \
    void theClass::ReleaseMarkupClass() { QTKMarkupRetireClass(s_markupClass); }                \
    CQTKMarkupType* theClass::GetType() const { return theClass::GetClassType(); }              \
    void* theClass::CreateTypeObject()                                                          \
    {                                                                                           \
        return new CQTKMarkupType(tag, L## #theClass, &theClass::CreateMarkupObject,            \
                                  &baseClass::GetClassType, &theClass::RegisterMarkupClass,     \
                                  &theClass::ReleaseMarkupClass);                               \
    }

// A class without dependency properties: its registration only enters its tag (null for none).
#define IMPLEMENT_MARKUP_CLASS(theClass, baseClass, tag)                                        \
    Z7_IMPLEMENT_MARKUP_CLASS_COMMON(theClass, baseClass, tag)                                  \
    void theClass::RegisterMarkupClass() { RegisterMarkupTag(tag, &theClass::GetClassType); }

// A class with dependency properties: after its tag, its registration runs the class's own
// static RegisterProperties(), which registers them in their fixed order.
#define IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(theClass, baseClass, tag)                        \
    Z7_IMPLEMENT_MARKUP_CLASS_COMMON(theClass, baseClass, tag)                                  \
    void theClass::RegisterMarkupClass()                                                        \
    {                                                                                           \
        RegisterMarkupTag(tag, &theClass::GetClassType);                                        \
        theClass::RegisterProperties();                                                         \
    }

// A class that shows its base's type to markup, type tests and messages.
#define DECLARE_MARKUP_TYPE_OF_BASE(baseClass) \
public:                                        \
    CQTKMarkupType* GetType() const override { return baseClass::GetClassType(); }

// The root of every markup object. Reference counted (one reference for the creator); the
// logical parent is a plain pointer that the container clears.
class CQTKMarkupObject : public CQTKCmdTarget
{
    DECLARE_DYNAMIC(CQTKMarkupObject)
public:
    CQTKMarkupObject();
    ~CQTKMarkupObject() override;

    // New objects start zero-filled, whatever the derived constructors leave out.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    static CQTKMarkupType* GetClassType();
    static void RegisterTypeOnce();
    static CQTKMarkupObject* CreateMarkupObject(CQTKMarkupContext* context);
    static void RegisterMarkupClass();
    static void ReleaseMarkupClass();

    DWORD AddRef() { return InternalAddRef(); }
    DWORD Release() { return InternalRelease(); }
    void OnFinalRelease() override;

    // The fourteen operations of the object protocol, in this order.
    virtual CQTKMarkupType* GetType() const;
    virtual CQTKMarkupObject* GetValueCore(CQTKMarkupDependencyProperty* property);
    virtual int GetHashCode();
    virtual BOOL IsEqual(CQTKMarkupObject* other);
    virtual int GetLogicalChildrenCount();
    virtual CQTKMarkupObject* GetLogicalChild(int index);
    virtual void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content);
    virtual void SetPropertyObject(CQTKMarkupBuilder* builder, CQTKMarkupDependencyProperty* property,
                                   CQTKMarkupObject* value);
    virtual CQTKMarkupObject* ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value);
    virtual BOOL HasContentObject();
    virtual BOOL AllowWhiteSpaceContent();
    virtual void OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                        CQTKMarkupObject* newValue);
    virtual void OnSetAsPropertyValue(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* owner);
    virtual void OnBuildComplete(CQTKMarkupBuilder* builder);

    // Type tests.
    BOOL HasType(const CQTKMarkupType* type) const;

    // The logical tree.
    CQTKMarkupObject* GetLogicalParent() const { return m_pLogicalParent; }
    void SetLogicalParent(CQTKMarkupObject* parent) { m_pLogicalParent = parent; }
    CQTKMarkupObject* FindByName(LPCWSTR name);
    LPCWSTR GetName();
    // The resource stored under key: a dictionary searches itself; anything else its own
    // resources, its style's, then its logical parents' (markup_resources.cpp). No reference.
    CQTKMarkupObject* FindResource(CQTKMarkupObject* key);

    // Property values.
    CQTKMarkupObject* GetPropertyValue(CQTKMarkupDependencyProperty* property);
    CQTKMarkupObject* FindValueSource(CQTKMarkupDependencyProperty* property);
    // The caller's reference to value passes to this call.
    void SetPropertyValue(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value);
    CQTKMarkupProperties* GetProperties() const { return m_pProperties; }

    // What the builder fills in.
    void AddExtension(CQTKMarkupExtension* extension);
    int GetExtensionCount() const { return static_cast<int>(m_arrExtensions.size()); }
    CQTKMarkupExtension* GetExtension(int index) const { return m_arrExtensions[static_cast<size_t>(index)]; }
    void SetSourceNode(IUnknown* node);
    IUnknown* GetSourceNode() const { return m_pSourceNode; }
    // Keeps a copy of text.
    void SetTagText(LPCWSTR text);
    // Keeps text itself, which must outlive the object: a tag a class was registered under,
    // which lives as long as the program. Most elements are tagged so, with no copy each.
    void SetRegisteredTagText(LPCWSTR text);
    LPCWSTR GetTagText() const { return m_lpszTagText; }
    void SetConversionProperty(CQTKMarkupDependencyProperty* property) { m_pConversionProperty = property; }
    CQTKMarkupDependencyProperty* GetConversionProperty() const { return m_pConversionProperty; }
    CQTKMarkupContext* GetMarkupContext() const { return m_pMarkupContext; }
    BOOL IsLoading() const { return m_bLoading; }
    void SetLoading(BOOL loading) { m_bLoading = loading; }

    // Sends the change of an inheriting property down the logical subtree (every descendant of
    // the property's owner type is told, also those with a value of their own).
    void PropagateInheritedChange(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                  CQTKMarkupObject* newValue);

    static CQTKMarkupDependencyProperty* m_pNameProperty;
    static CQTKMarkupDependencyProperty* m_pKeyProperty;

    DECLARE_DISPATCH_MAP()

    // The members of the dispatch map, and the tag of any markup class as a member
    // (object_automation.cpp).
    BEGIN_INTERFACE_PART(DispatchEx, IDispatchEx)
        STDMETHOD(GetTypeInfoCount)(UINT* count) override;
        STDMETHOD(GetTypeInfo)(UINT index, LCID locale, ITypeInfo** info) override;
        STDMETHOD(GetIDsOfNames)(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
        STDMETHOD(Invoke)(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* exception, UINT* argError) override;
        STDMETHOD(GetDispID)(BSTR name, DWORD flags, DISPID* id) override;
        STDMETHOD(InvokeEx)(DISPID id, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* exception, IServiceProvider* caller) override;
        STDMETHOD(DeleteMemberByName)(BSTR name, DWORD flags) override;
        STDMETHOD(DeleteMemberByDispID)(DISPID id) override;
        STDMETHOD(GetMemberProperties)(DISPID id, DWORD fetch, DWORD* properties) override;
        STDMETHOD(GetMemberName)(DISPID id, BSTR* name) override;
        STDMETHOD(GetNextDispID)(DWORD flags, DISPID id, DISPID* next) override;
        STDMETHOD(GetNameSpaceParent)(IUnknown** parent) override;
    END_INTERFACE_PART(DispatchEx)

    DECLARE_INTERFACE_MAP()

protected:
    // Replaces the slot of property in the store (made here when missing); FALSE when the store
    // has no slot for it. The store takes over the caller's reference to value.
    BOOL StoreLocalValue(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* value);
    static void RegisterProperties();

    CQTKMarkupObject* m_pLogicalParent = {};
    CQTKMarkupProperties* m_pProperties = {};
    CQTKMarkupDependencyProperty* m_pConversionProperty = {};
    std::vector<CQTKMarkupExtension*> m_arrExtensions;
    CQTKMarkupContext* m_pMarkupContext = {};
    IUnknown* m_pSourceNode = {};
    LPCWSTR m_lpszTagText = {};
    BOOL m_bOwnsTagText = {};   // m_lpszTagText is this object's copy
    BOOL m_bLoading = {};
    // Ids of the tag names looked up through IDispatchEx (made on first use).
    CQTKMarkupObjectAttachedPropertyDispCollection* m_pAttachedPropertyDispIds = {};

private:
    static void* CreateTypeObject();
    static CQTKMarkupClassStatics s_markupClass;
};

// The run-time description of one markup class (one object per class and thread). Two type
// objects denote the same class exactly when their creators are the same function.
class CQTKMarkupType : public CQTKMarkupObject
{
    DECLARE_MARKUP_CLASS(CQTKMarkupType)
public:
    // An empty type object (what the class's creator makes; every member null).
    CQTKMarkupType() {}
    CQTKMarkupType(LPCWSTR tag, LPCWSTR className, QTKMarkupCreator creator, QTKMarkupTypeGetter baseGetter,
                   QTKMarkupClassFunction registration, QTKMarkupClassFunction release);
    ~CQTKMarkupType() override;

    int GetHashCode() override;
    CQTKMarkupObject* ConvertFrom(CQTKMarkupBuilder* builder, CQTKMarkupObject* value) override;

    // Runs the registration of type, its bases first, unless it already ran for this object.
    static void RegisterOnce(CQTKMarkupType* type);
    CQTKMarkupObject* CreateObject(CQTKMarkupContext* context) const { return m_pfnCreator(context); }
    // The base class's type object of this thread. Type tests walk this chain for every cast:
    // the first answer is kept (with a reference), since each getter call takes the per-thread
    // holder's lock.
    CQTKMarkupType* GetBaseType() const;
    BOOL IsSameClass(const CQTKMarkupType* other) const { return other && other->m_pfnCreator == m_pfnCreator; }
    // Keeps style (the caller's reference passes to the type) and drops the previous one.
    void SetDefaultStyle(CQTKMarkupObject* style);
    CQTKMarkupObject* GetDefaultStyle() const { return m_pDefaultStyle; }

    LPCWSTR m_lpszTag = {};
    LPCWSTR m_lpszClassName = {};
    BOOL m_bRegistered = {};
    QTKMarkupCreator m_pfnCreator = {};
    QTKMarkupTypeGetter m_pfnGetBaseType = {};
    QTKMarkupClassFunction m_pfnRegister = {};
    QTKMarkupClassFunction m_pfnRelease = {};
    CQTKMarkupObject* m_pDefaultStyle = {};
    mutable CQTKMarkupType* m_pBaseType = {};   // one reference, taken on first use

    // The tag map: tags to type getters, plus the classes registered without a tag. One per
    // process; it holds getters only, so it serves every thread.
    class CClassList
    {
    public:
        struct CTypeEntry
        {
            QTKMarkupTypeGetter getter;
        };
        struct TagHash
        {
            size_t operator()(LPCWSTR tag) const;
        };
        struct TagEqual
        {
            bool operator()(LPCWSTR a, LPCWSTR b) const { return ::wcscmp(a, b) == 0; }
        };
        std::unordered_map<LPCWSTR, CTypeEntry, TagHash, TagEqual> m_tagged;
        std::vector<CTypeEntry> m_untagged;
    };
};

// Enters a class under its tag; a null or empty tag puts it in the untagged list.
void RegisterMarkupTag(LPCWSTR tag, QTKMarkupTypeGetter getter);
// The calling thread's type object of the class registered under tag (exact match), or null.
CQTKMarkupType* FindTypeByTag(LPCWSTR tag);
// The tag map when it exists and is alive (for inspection); null otherwise.
CQTKMarkupType::CClassList* GetMarkupTagMap();

CQTKMarkupObject* MarkupTypeCast(const CQTKMarkupType* type, CQTKMarkupObject* object);
template <class T>
T* MarkupTypeCast(CQTKMarkupObject* object)
{
    return static_cast<T*>(MarkupTypeCast(T::GetClassType(), object));
}
// The markup object behind an automation interface when it is of type, else null. Throws the
// class library's OLE exception (E_INVALIDARG) when the interface is no markup object's.
CQTKMarkupObject* MarkupTypeCastFromDispatch(const CQTKMarkupType* type, IDispatch* dispatch, BOOL addRef);
// The property registered under name for type or one of its bases; "x:" before the name is
// skipped.
CQTKMarkupDependencyProperty* FindProperty(const CQTKMarkupType* type, LPCWSTR name);

// Registry life: every built-in class once per process; retirement at the toolkit's stop.
// Libraries above this one (the concrete elements) give their classes' rows of the registration
// table here before the registry starts; a row nobody gave is skipped.
void SetMarkupClassRow(int row, QTKMarkupClassFunction registerOnce);
void RegisterMarkupTypes();
void ReleaseMarkupTypes();
void ClearMarkupTagMap();

// Holds one reference and releases it on every way out of a scope.
class CQTKMarkupAutoPtr
{
public:
    explicit CQTKMarkupAutoPtr(CQTKMarkupObject* object = nullptr) : m_pObject(object) {}
    ~CQTKMarkupAutoPtr();
    CQTKMarkupAutoPtr(const CQTKMarkupAutoPtr&) = delete;
    CQTKMarkupAutoPtr& operator=(const CQTKMarkupAutoPtr&) = delete;

    void Assign(CQTKMarkupObject* object);
    CQTKMarkupObject* AddRefGet();
    CQTKMarkupObject* Get() const { return m_pObject; }
    // Gives the reference to the caller.
    CQTKMarkupObject* Detach()
    {
        CQTKMarkupObject* object = m_pObject;
        m_pObject = nullptr;
        return object;
    }
    CQTKMarkupObject* operator->() const { return m_pObject; }

    CQTKMarkupObject* m_pObject;
};
