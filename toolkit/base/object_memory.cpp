#include "toolkit/base/object_memory.h"

#include <atomic>
#include <new>

namespace
{
std::atomic<const QTKObjectMemoryRoute*> g_route{nullptr};
} // namespace

void QTKRouteObjectMemory(const QTKObjectMemoryRoute* pRoute)
{
    g_route.store(pRoute);
}

void* QTKAllocateObject(std::size_t size)
{
    // The caller is the code that makes the object: its operator new is always inlined there.
    const void* site = __builtin_return_address(0);
    if (const QTKObjectMemoryRoute* route = g_route.load())
        return route->allocate(size, site);
    return ::operator new(size);
}

void QTKReleaseObject(void* object) noexcept
{
    if (!object)
        return;
    if (const QTKObjectMemoryRoute* route = g_route.load())
        if (route->release(object))
            return;
    ::operator delete(object);
}
