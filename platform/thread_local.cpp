#include "platform/thread_local.h"

#include <vector>

namespace
{
// The live slots, for the thread-end callback. Made once and never destroyed, because slots
// that are globals themselves may be destroyed after any other global.
struct SlotRegistry
{
    CRITICAL_SECTION cs;
    std::vector<CThreadLocalObject*> slots;

    SlotRegistry() { ::InitializeCriticalSection(&cs); }
};

SlotRegistry& registry()
{
    static SlotRegistry* instance = new SlotRegistry;
    return *instance;
}

void deleteObject(CNoTrackObject* object)
{
    // A destructor is called from the loader's thread-end notice: nothing may unwind into it.
    try {
        delete object;
    } catch (...) {
    }
}

// Takes the ending thread's object out of the newest slot that has one.
CNoTrackObject* detachNewest(SlotRegistry& reg)
{
    CNoTrackObject* object = nullptr;
    ::EnterCriticalSection(&reg.cs);
    for (auto it = reg.slots.rbegin(); it != reg.slots.rend() && !object; ++it)
        object = (*it)->DetachCurrent();
    ::LeaveCriticalSection(&reg.cs);
    return object;
}

void NTAPI onThreadEvent(PVOID, DWORD reason, PVOID)
{
    if (reason != DLL_THREAD_DETACH)
        return;
    // One object at a time, with no lock held while it is deleted: a destructor may still use
    // the thread's objects of older slots (and a slot it refills is emptied again).
    SlotRegistry& reg = registry();
    while (CNoTrackObject* object = detachNewest(reg))
        deleteObject(object);
}
}

// The loader calls the entries of the executable's TLS directory (the runtime keeps it, sorted
// by section name, between its own start and end markers) for every thread that starts or ends.
extern "C" __attribute__((section(".CRT$XLP"), used)) const PIMAGE_TLS_CALLBACK z7ThreadLocalCallback = onThreadEvent;

CThreadLocalObject::CThreadLocalObject()
    : m_index(::TlsAlloc())
{
    ::InitializeCriticalSection(&m_cs);
    SlotRegistry& reg = registry();
    ::EnterCriticalSection(&reg.cs);
    reg.slots.push_back(this);
    ::LeaveCriticalSection(&reg.cs);
}

CThreadLocalObject::~CThreadLocalObject()
{
    SlotRegistry& reg = registry();
    ::EnterCriticalSection(&reg.cs);
    for (auto it = reg.slots.begin(); it != reg.slots.end(); ++it) {
        if (*it == this) {
            reg.slots.erase(it);
            break;
        }
    }
    ::LeaveCriticalSection(&reg.cs);

    std::unordered_set<CNoTrackObject*> left;
    ::EnterCriticalSection(&m_cs);
    left.swap(m_objects);
    ::LeaveCriticalSection(&m_cs);
    for (CNoTrackObject* object : left)
        deleteObject(object);
    if (m_index != TLS_OUT_OF_INDEXES)
        ::TlsFree(m_index);
    ::DeleteCriticalSection(&m_cs);
}

CNoTrackObject* CThreadLocalObject::GetData(Creator creator)
{
    if (m_index == TLS_OUT_OF_INDEXES)
        return nullptr;
    CNoTrackObject* object = static_cast<CNoTrackObject*>(::TlsGetValue(m_index));
    if (object || !creator)
        return object;
    object = creator();
    if (!object)
        return nullptr;
    ::EnterCriticalSection(&m_cs);
    try {
        m_objects.insert(object);
    } catch (...) {
        ::LeaveCriticalSection(&m_cs);
        delete object;
        throw;
    }
    ::LeaveCriticalSection(&m_cs);
    ::TlsSetValue(m_index, object);
    return object;
}

CNoTrackObject* CThreadLocalObject::GetDataNA() const
{
    if (m_index == TLS_OUT_OF_INDEXES)
        return nullptr;
    return static_cast<CNoTrackObject*>(::TlsGetValue(m_index));
}

CNoTrackObject* CThreadLocalObject::DetachCurrent()
{
    CNoTrackObject* object = GetDataNA();
    if (!object)
        return nullptr;
    ::TlsSetValue(m_index, nullptr);
    ::EnterCriticalSection(&m_cs);
    m_objects.erase(object);
    ::LeaveCriticalSection(&m_cs);
    return object;
}

void CThreadLocalObject::DeleteData()
{
    deleteObject(DetachCurrent());
}
