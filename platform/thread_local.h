#pragma once
// Objects kept one per thread and deleted when their thread ends.
//
// A `CThreadLocal<T>` hands each thread its own T, made on that thread's first use. When a thread
// ends, the layer's TLS callback deletes every object that thread still holds, newest slot first;
// this covers threads the layer never started (any thread that ran a message loop). An object can
// also be deleted earlier on request (`DeleteData`), and the slot's own destruction deletes the
// objects that are left (at process end: the main thread's).
//
// Ownership: the slot owns its objects. They are deleted outside the layer's locks, so a
// destructor may use other slots, but not the slot it belongs to.
// Threads still running when the process exits are stopped without a thread-end notice; their
// objects are deleted by the slot's destruction like the main thread's.
#include <windows.h>

#include <unordered_set>

// Base of the objects a thread-local slot holds: deleted through this type.
class CNoTrackObject
{
public:
    CNoTrackObject() = default;
    virtual ~CNoTrackObject() = default;
    CNoTrackObject(const CNoTrackObject&) = delete;
    CNoTrackObject& operator=(const CNoTrackObject&) = delete;
};

class CThreadLocalObject
{
public:
    typedef CNoTrackObject* (*Creator)();

    CThreadLocalObject();
    // Deletes every object the slot still holds, in any thread, and gives the slot back.
    ~CThreadLocalObject();
    CThreadLocalObject(const CThreadLocalObject&) = delete;
    CThreadLocalObject& operator=(const CThreadLocalObject&) = delete;

    // The calling thread's object, made with creator on first use; null when no slot could be
    // had or creator gave nothing.
    CNoTrackObject* GetData(Creator creator);
    // The calling thread's object, or null; never makes one.
    CNoTrackObject* GetDataNA() const;
    // Deletes the calling thread's object now; the next GetData makes a new one.
    void DeleteData();

    // Called by the layer when a thread ends: takes the object of the ending thread out of the
    // slot, without deleting it (null when it has none).
    CNoTrackObject* DetachCurrent();

private:
    DWORD m_index;
    CRITICAL_SECTION m_cs;
    std::unordered_set<CNoTrackObject*> m_objects;   // every live object, for the final deletion
};

template <class T>
class CThreadLocal : public CThreadLocalObject
{
public:
    T* GetData() { return static_cast<T*>(CThreadLocalObject::GetData(&CreateObject)); }
    T* GetDataNA() const { return static_cast<T*>(CThreadLocalObject::GetDataNA()); }
    T* operator->() { return GetData(); }
    operator T*() { return GetData(); }

private:
    static CNoTrackObject* CreateObject() { return new T; }
};
