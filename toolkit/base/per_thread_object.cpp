#include "toolkit/base/per_thread_object.h"

#include <vector>

namespace
{
const DWORD kNoKey = static_cast<DWORD>(-1);
}

CQTKPerThreadObject::CQTKPerThreadObject()
{
}

CQTKPerThreadObject::CQTKPerThreadObject(Creator creator, Destroyer destroyer)
{
    Init(creator, destroyer);
}

CQTKPerThreadObject::~CQTKPerThreadObject()
{
    if (m_creator)
        Destroy(0);
}

void CQTKPerThreadObject::Init(Creator creator, Destroyer destroyer)
{
    CriticalSectionScope scope(m_cs);
    m_key = ThreadLocalStoreInstance().AllocKey(nullptr);
    m_creator = creator;
    m_destroyer = destroyer;
}

void* CQTKPerThreadObject::Get()
{
    // The key is read under the lock that Release takes to replace it: a reader never looks
    // up a key that Release has already retired (its map may still hold a destroyed object).
    CriticalSectionScope scope(m_cs);
    if (m_key == kNoKey || !m_creator)
        return nullptr;
    ThreadLocalStore& store = ThreadLocalStoreInstance();
    if (void* object = store.GetValue(m_key))
        return object;
    void* object = m_creator();
    if (!object)
        return nullptr;
    if (!store.SetValue(m_key, object)) {
        m_destroyer(object);
        return nullptr;
    }
    m_objects[object] = ::GetCurrentThreadId();
    return object;
}

void CQTKPerThreadObject::Release(BOOL currentThreadOnly)
{
    if (!currentThreadOnly) {
        ReleaseAll(true);
        return;
    }
    void* object = nullptr;
    {
        CriticalSectionScope scope(m_cs);
        if (m_key == kNoKey)
            return;
        ThreadLocalStore& store = ThreadLocalStoreInstance();
        object = store.GetValue(m_key);
        if (!object)
            return;
        store.SetValue(m_key, nullptr);
        m_objects.erase(object);
    }
    m_destroyer(object);
}

void CQTKPerThreadObject::Destroy(DWORD flags)
{
    if (m_creator) {
        ReleaseAll(false);
        CriticalSectionScope scope(m_cs);
        if (m_key != kNoKey)
            ThreadLocalStoreInstance().FreeKey(m_key);
        m_key = kNoKey;
        m_creator = nullptr;
    }
    if (flags & DestroyFreeHolder)
        delete this;
}

void CQTKPerThreadObject::ReleaseAll(bool renewKey)
{
    // The whole release, the key's replacement included, runs under the readers' lock.
    CriticalSectionScope scope(m_cs);
    std::vector<void*> objects;
    for (auto& entry : m_objects)
        objects.push_back(entry.first);
    m_objects.clear();
    if (m_key != kNoKey && ThreadLocalStoreInstance().GetValue(m_key))
        ThreadLocalStoreInstance().SetValue(m_key, nullptr);
    for (void* object : objects)
        m_destroyer(object);
    if (renewKey && m_key != kNoKey) {
        // Other threads' maps still hold the destroyed objects under the old key: a new key makes
        // them unreachable, so the next Get on any thread creates afresh.
        ThreadLocalStoreInstance().FreeKey(m_key);
        m_key = ThreadLocalStoreInstance().AllocKey(nullptr);
    }
}

size_t CQTKPerThreadObject::GetObjectCount()
{
    CriticalSectionScope scope(m_cs);
    return m_objects.size();
}
