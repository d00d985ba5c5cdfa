// Where the toolkit's own objects take their memory: its reference-counted objects (controls, tabs,
// groups, collections and the like), its bars and the tab strips' small buttons. That is the heap,
// unless a test routes it elsewhere to watch objects the libraries make themselves for any use after
// their deletion. A route applies to what is made while it is set; the route is asked about every
// object given back and answers for the memory it handed out, the rest goes back to the heap.
#pragma once

#include <cstddef>

struct QTKObjectMemoryRoute
{
    // site: the code that made the object (the return address of its operator new).
    void* (*allocate)(std::size_t size, const void* site);
    // FALSE for memory allocate did not hand out: it goes back to the heap.
    bool (*release)(void* object);
};

// Sets the route (null: the heap alone). A test sets it once and leaves it: objects it made may be
// given back at any later time.
void QTKRouteObjectMemory(const QTKObjectMemoryRoute* pRoute);
// The memory of a new object, and its return; what the macro below calls.
void* QTKAllocateObject(std::size_t size);
void QTKReleaseObject(void* object) noexcept;

// In a class of the toolkit: its objects, and those of every class derived from it, take their
// memory as above (construction in place stays as it is).
#define QTK_DECLARE_OBJECT_MEMORY()                                                                \
    __attribute__((always_inline)) static void* operator new(std::size_t size)                     \
    {                                                                                              \
        return QTKAllocateObject(size);                                                            \
    }                                                                                              \
    static void operator delete(void* object) noexcept { QTKReleaseObject(object); }             \
    static void* operator new(std::size_t, void* place) noexcept { return place; }                \
    static void operator delete(void*, void*) noexcept {}
