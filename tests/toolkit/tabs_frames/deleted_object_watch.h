// Catches any use of an object after it was deleted, read or write. An object of Watched<T> takes
// its memory from pages of its own; deleting it fills the memory with a pattern and takes every
// access right from its pages, and keeps them, so that no later allocation can take the object's
// place. The first access that reaches them afterwards is recorded, the pages are opened again and
// the faulty code runs on over the pattern, as it would have over freed memory; the test then asks
// TouchedAfterDelete. A heap check (WINEDEBUG=warn+heap) sees only writes, and only when the heap
// looks at the block again; this sees a read the moment it happens.
//
// A lifetime test makes the object it deletes a Watched one and holds no reference of its own.
#pragma once

#include <cstddef>

namespace deleted_watch
{
void* Allocate(std::size_t size);
void Release(void* object) noexcept;

// The object was deleted (its memory is held by the watch).
bool IsDeleted(const void* object);
// Something read or wrote the object's memory after it was deleted.
bool TouchedAfterDelete(const void* object);
// Gives the pages of every deleted object back; their records go with them.
void ForgetAll();

template <class Base>
class Watched : public Base
{
public:
    using Base::Base;
    static void* operator new(std::size_t size) { return Allocate(size); }
    static void operator delete(void* object) noexcept { Release(object); }
};
} // namespace deleted_watch
