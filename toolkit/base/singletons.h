// Process-wide singletons of the toolkit: created on first use, destroyed in the second phase of
// the application's shutdown, in the reverse order of their registration.
#pragma once

#include <windows.h>

#include <new>

#include "toolkit/base/application.h"

class CQTKSingletonPointer : public IQTKApplicationEvents
{
public:
    typedef BOOL (*CreateCallback)(void* block);
    typedef void (*DestroyCallback)(void* object);
    typedef void (*PreCreateCallback)(CQTKSingletonPointer* holder);

    // The pre-creation callback obtains the singletons this one depends on, so that they register
    // first and are destroyed after it.
    CQTKSingletonPointer(unsigned objectSize, CreateCallback create, DestroyCallback destroy,
                         PreCreateCallback preCreate = nullptr);
    ~CQTKSingletonPointer() override;
    CQTKSingletonPointer(const CQTKSingletonPointer&) = delete;
    CQTKSingletonPointer& operator=(const CQTKSingletonPointer&) = delete;

    // The object, created on first use. Never null: failures raise the class library's memory
    // exception; use before the services were started ends the process.
    void* GetOrCreate();
    // Destroys the object once; the holder never creates again.
    void Destroy();

    void* GetInstance() const { return m_instance; }
    BOOL IsDestroyed() const { return m_destroyed; }

    void OnShutdownPhase2(CQTKApplication* app) override { Destroy(); }

private:
    void* volatile m_instance = nullptr;
    CRITICAL_SECTION m_creationLock;
    unsigned m_objectSize;
    CreateCallback m_create;
    DestroyCallback m_destroy;
    BOOL m_destroyed = FALSE;
};

// Create and destroy callbacks that run a type's default constructor and destructor in place.
template <class T>
BOOL QTKConstructInPlace(void* block)
{
    new (block) T();
    return TRUE;
}

template <class T>
void QTKDestructInPlace(void* object)
{
    static_cast<T*>(object)->~T();
}

inline void QTKNoPreCreation(CQTKSingletonPointer*)
{
}

// The usual accessor body: one holder per type, default construction and destruction.
template <class T, void (*PreCreate)(CQTKSingletonPointer*) = &QTKNoPreCreation>
T* QTKSingletonInstance()
{
    static CQTKSingletonPointer holder(sizeof(T), &QTKConstructInPlace<T>, &QTKDestructInPlace<T>, PreCreate);
    return static_cast<T*>(holder.GetOrCreate());
}
