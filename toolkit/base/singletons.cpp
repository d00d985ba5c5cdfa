/*
 * Holds one lazily created process-wide object. GetOrCreate allocates a zeroed heap block of the
 * object's size under a critical section and runs the create callback in it. Destroy runs the
 * destroy callback and frees the block, once. It is called from the application's shutdown phase 2
 * or from the holder's destructor.
 */
#include "toolkit/base/singletons.h"

#include <cstdlib>

#include "toolkit/base/toolkit_errors.h"

CQTKSingletonPointer::CQTKSingletonPointer(unsigned objectSize, CreateCallback create, DestroyCallback destroy,
                                           PreCreateCallback preCreate)
    : m_objectSize(objectSize), m_create(create), m_destroy(destroy)
{
    // The pre-creation callback runs before this holder registers as an observer, so singletons it
    // obtains register earlier.
    if (preCreate)
        preCreate(this);
    ::InitializeCriticalSection(&m_creationLock);
    // Raises the OLE exception once the services were stopped.
    ApplicationInstance()->AddObserver(this);
}

CQTKSingletonPointer::~CQTKSingletonPointer()
{
    Destroy();
    ::DeleteCriticalSection(&m_creationLock);
}

void* CQTKSingletonPointer::GetOrCreate()
{
    // After Destroy, any request throws. The unlocked read is a fast path; it is repeated under
    // the lock so only one thread creates.
    if (m_destroyed)
        QTKThrowMemoryException();
    if (void* instance = m_instance)
        return instance;

    ::EnterCriticalSection(&m_creationLock);
    try {
        if (!m_instance) {
            CQTKApplication* app = ApplicationInstance();
            WriteLockScope appLock(app);
            if (!app->IsStarted() || app->IsShutDown()) {
                // A program error: the toolkit is used outside its start and stop.
                std::abort();
            }
            // A zero size becomes 1 byte. The block is freed if creation returns FALSE or throws,
            // and the exception is rethrown after the lock is released.
            void* block = ::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, m_objectSize ? m_objectSize : 1);
            if (block) {
                BOOL created = FALSE;
                try {
                    created = m_create(block);
                } catch (...) {
                    ::HeapFree(::GetProcessHeap(), 0, block);
                    throw;
                }
                if (created)
                    m_instance = block;
                else
                    ::HeapFree(::GetProcessHeap(), 0, block);
            }
        }
    } catch (...) {
        ::LeaveCriticalSection(&m_creationLock);
        throw;
    }
    ::LeaveCriticalSection(&m_creationLock);

    // A null instance here means allocation or creation failed.
    if (void* instance = m_instance)
        return instance;
    QTKThrowMemoryException();
}

void CQTKSingletonPointer::Destroy()
{
    if (m_destroyed)
        return;
    // Deregisters first; m_destroyed is set even without an instance, so no later creation can
    // happen.
    if (CQTKApplication* app = ApplicationInstanceUnchecked())
        app->RemoveObserver(this);
    if (void* instance = m_instance) {
        m_destroy(instance);
        ::HeapFree(::GetProcessHeap(), 0, instance);
        m_instance = nullptr;
    }
    m_destroyed = TRUE;
}
