#pragma once
// Per-thread wrapper objects for handles that have no object of their own (what FromHandle
// returns for such handles). They stay valid until the thread next goes idle in the
// application's own message loop (CWinThread::Run), where AfxDeleteTempMaps releases them
// without freeing the handles. Modal loops never release them: the code that opened the
// dialog may still hold some.
#include "platform/object.h"

CObject* z7FindTemporary(const CRuntimeClass* kind, void* handle);
// clear() makes the object forget its handle before it is deleted.
void z7AddTemporary(const CRuntimeClass* kind, void* handle, CObject* object, void (*clear)(CObject*));
void AfxDeleteTempMaps();

template <class T, class H>
T* z7TemporaryFor(H handle, void (*clear)(CObject*), void (*bind)(T*, H))
{
    if (handle == nullptr)
        return nullptr;
    if (CObject* found = z7FindTemporary(RUNTIME_CLASS(T), (void*)handle))
        return static_cast<T*>(found);
    T* object = new T;
    bind(object, handle);
    z7AddTemporary(RUNTIME_CLASS(T), (void*)handle, object, clear);
    return object;
}
