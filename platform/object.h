#pragma once
// Root of the class library: run-time class information and creation by class name.
#include <windows.h>

class CObject;

struct CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* (*m_pfnGetBaseClass)();
    CRuntimeClass* m_pNextClass;   // link in the process-wide list of registered classes

    // Null when the class is not dynamically creatable or allocation fails.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // Registered classes by name (as written in the implementing macro, case-sensitive).
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
    static CRuntimeClass* FromName(LPCWSTR lpszClassName);
    static CObject* CreateObject(LPCSTR lpszClassName);
    static CObject* CreateObject(LPCWSTR lpszClassName);
};

// Adds a run-time class to the list FromName searches; one static instance per implemented class.
struct CClassRegistration
{
    explicit CClassRegistration(CRuntimeClass* pClass);
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

// GetThisClass serves RUNTIME_CLASS and the classes derived from this one: a class that is
// neither asked nor derived from within its file (one in an unnamed namespace) leaves it unused.
#define DECLARE_DYNAMIC(class_name)                         \
public:                                                     \
    static CRuntimeClass class##class_name;                 \
    [[maybe_unused]] static CRuntimeClass* GetThisClass();  \
    virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name)                   \
    DECLARE_DYNAMIC(class_name)                         \
    static CObject* CreateObject();

#define Z7_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                          \
    CRuntimeClass* class_name::GetThisClass() { return &class_name::class##class_name; }        \
    CRuntimeClass class_name::class##class_name = {                                             \
        #class_name, (int)sizeof(class_name), 0xFFFF, pfnNew, &base_class_name::GetThisClass,    \
        nullptr };                                                                              \
    static CClassRegistration z7_classRegistration_##class_name(&class_name::class##class_name); \
    CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    Z7_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                    \
    CObject* class_name::CreateObject() { return new class_name; }          \
    Z7_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)

class CObject
{
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(class CArchive& ar);

    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

    static CRuntimeClass classCObject;
    static CRuntimeClass* GetThisClass();

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// Checked down-cast through the run-time class: null when the object is not of that kind. The
// argument is evaluated once, so an expression with side effects (a call that adds or creates
// something) may be cast directly.
template <class T, class U>
inline T* DynamicDowncastOnce(U* pObject)
{
    return pObject != nullptr && pObject->IsKindOf(T::GetThisClass()) ? static_cast<T*>(pObject) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) (DynamicDowncastOnce<class_name>(object))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
