#pragma once
// Watches what this test program allocates through operator new (which it replaces), from the
// thread that started a watch: how many bytes it held at most, and an allocation that fails on
// request. Other threads allocate unwatched.
#include <cstddef>

namespace allocation_watch {

// Starts watching on this thread: the peak is counted from the bytes held now.
void start();
// Stops watching; the most bytes held at once above those held at start().
size_t stop();
// While watching, the allocation after `allowed` more throws std::bad_alloc.
void fail_after(long allowed);
// The allocations made while watching.
long count();

} // namespace allocation_watch
