// A value per thread, kept in the toolkit's thread-local store under one key, with a record of
// every object made so that all of them can be destroyed together.
#pragma once

#include <windows.h>

#include <unordered_map>

#include "toolkit/base/locks.h"

class CQTKPerThreadObject
{
public:
    typedef void* (*Creator)();
    typedef void (*Destroyer)(void* object);

    CQTKPerThreadObject(Creator creator, Destroyer destroyer);
    // Destroys every recorded object and frees the key.
    ~CQTKPerThreadObject();
    CQTKPerThreadObject(const CQTKPerThreadObject&) = delete;
    CQTKPerThreadObject& operator=(const CQTKPerThreadObject&) = delete;

    // The calling thread's object, created on first use; null when the store cannot hold it.
    void* Get();
    // Destroys the calling thread's object and clears its value.
    void ReleaseCurrent();
    // Destroys every recorded object.
    void Release();

    DWORD GetKey() const { return m_key; }
    size_t GetObjectCount();

private:
    void ReleaseAll(bool renewKey);

    DWORD m_key;
    Creator m_creator;
    Destroyer m_destroyer;
    CriticalSectionWrapper m_cs;
    std::unordered_map<void*, DWORD> m_objects;   // object -> creating thread
};
