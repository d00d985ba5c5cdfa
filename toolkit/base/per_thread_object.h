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

    // Bit of Destroy's flags: also free the holder itself (it was made with new).
    enum { DestroyFreeHolder = 0x1 };

    // A holder without a key; Init makes it usable.
    CQTKPerThreadObject();
    // The same as the empty holder followed by Init.
    CQTKPerThreadObject(Creator creator, Destroyer destroyer);
    // Destroys every recorded object and frees the key (nothing when Destroy already ran).
    ~CQTKPerThreadObject();
    CQTKPerThreadObject(const CQTKPerThreadObject&) = delete;
    CQTKPerThreadObject& operator=(const CQTKPerThreadObject&) = delete;

    // Takes a key of the thread-local store and the two functions.
    void Init(Creator creator, Destroyer destroyer);
    // The calling thread's object, created on first use; null without a key or when the store
    // cannot hold it.
    void* Get();
    // TRUE: destroys the calling thread's object. FALSE: destroys every object the holder made, in
    // any thread; the holder then hands out new objects.
    void Release(BOOL currentThreadOnly);
    // Destroys every object and gives the key back; with DestroyFreeHolder also deletes the
    // holder. The holder is unusable afterwards (Get gives null) and a second call does nothing.
    void Destroy(DWORD flags);

    // Shorthands kept for the skin framework's state.
    void ReleaseCurrent() { Release(TRUE); }
    void Release() { Release(FALSE); }

    DWORD GetKey() const { return m_key; }
    size_t GetObjectCount();

private:
    void ReleaseAll(bool renewKey);

    DWORD m_key = static_cast<DWORD>(-1);
    Creator m_creator = nullptr;
    Destroyer m_destroyer = nullptr;
    CriticalSectionWrapper m_cs;
    std::unordered_map<void*, DWORD> m_objects;   // object -> creating thread
};
