// The route of the toolkit's object memory into the deleted-object watch (see the header).
#include "tests/toolkit/tabs_frames/watched_toolkit_objects.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <string>

#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "toolkit/base/object_memory.h"

namespace deleted_watch
{
namespace
{
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

// How many WatchToolkitObjects live; objects are watched while it is above zero.
LONG g_armed = 0;

// The watched memory handed out and not yet given back.
std::set<void*>& Handed()
{
    static std::set<void*> handed;
    return handed;
}

// "object made at module+0x1234", one text per place for the life of the process (the watch keeps
// the pointer).
const char* NameOfSite(const void* site)
{
    static std::map<const void*, std::string> names;
    auto found = names.find(site);
    if (found != names.end())
        return found->second.c_str();
    char text[MAX_PATH + 64] = "object made at ";
    HMODULE module = nullptr;
    char path[MAX_PATH] = {};
    if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             static_cast<LPCWSTR>(site), &module) &&
        ::GetModuleFileNameA(module, path, MAX_PATH)) {
        const char* file = std::strrchr(path, '\\');
        std::snprintf(text, sizeof(text), "object made at %s+0x%lx", file ? file + 1 : path,
                      static_cast<unsigned long>(static_cast<const BYTE*>(site) - reinterpret_cast<const BYTE*>(module)));
    } else {
        std::snprintf(text, sizeof(text), "object made at 0x%p", site);
    }
    return names.emplace(site, text).first->second.c_str();
}

void* AllocateRouted(std::size_t size, const void* site)
{
    if (::InterlockedCompareExchange(&g_armed, 0, 0) <= 0)
        return ::operator new(size);
    std::lock_guard<std::mutex> guard(Lock());
    void* object = Allocate(size, NameOfSite(site));
    Handed().insert(object);
    return object;
}

bool ReleaseRouted(void* object)
{
    {
        std::lock_guard<std::mutex> guard(Lock());
        if (Handed().erase(object) == 0)
            return false;
    }
    Release(object);
    return true;
}

const QTKObjectMemoryRoute kRoute = {&AllocateRouted, &ReleaseRouted};
} // namespace

WatchToolkitObjects::WatchToolkitObjects()
{
    // Set once and left: objects made while armed may be deleted at any later time.
    static const bool routed = (QTKRouteObjectMemory(&kRoute), true);
    (void)routed;
    ::InterlockedIncrement(&g_armed);
}

WatchToolkitObjects::~WatchToolkitObjects()
{
    ::InterlockedDecrement(&g_armed);
}
} // namespace deleted_watch
