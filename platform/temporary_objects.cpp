#include "platform/temporary_objects.h"

#include <map>
#include <utility>

namespace
{
struct Entry
{
    CObject* object;
    void (*clear)(CObject*);
};
using TemporaryMap = std::map<std::pair<const void*, void*>, Entry>;

// Deliberately never freed: thread-local destructors are unreliable in this run time, and the
// map is emptied at every idle point anyway.
TemporaryMap& temporaries()
{
    thread_local TemporaryMap* map = nullptr;
    if (!map)
        map = new TemporaryMap;
    return *map;
}
}

CObject* z7FindTemporary(const CRuntimeClass* kind, void* handle)
{
    TemporaryMap& map = temporaries();
    auto it = map.find({kind, handle});
    return it == map.end() ? nullptr : it->second.object;
}

void z7AddTemporary(const CRuntimeClass* kind, void* handle, CObject* object, void (*clear)(CObject*))
{
    temporaries()[{kind, handle}] = Entry{object, clear};
}

void AfxDeleteTempMaps()
{
    TemporaryMap map;
    map.swap(temporaries());
    for (auto& item : map)
    {
        item.second.clear(item.second.object);
        delete item.second.object;
    }
}
