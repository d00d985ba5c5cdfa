// The memory of markup objects. A document builds tens of thousands of small objects and frees
// them together; the general heap spent more time finding and splitting blocks for them than the
// builder spent building. Blocks up to a size limit come from slabs kept per block size, and a
// freed block waits on its size's list for the next object; larger ones, and blocks the slabs
// cannot supply, come from the general heap. Freed blocks are filled with a dead pattern, as a
// checking heap fills them, so that an object used after its release still fails at once.
// Any thread may take or free a block; the memory of the slabs is kept for later objects.
#pragma once

#include <cstddef>

// A block of at least size bytes, its contents undefined; throws std::bad_alloc on failure.
void* QTKMarkupAllocateBlock(size_t size);
// Frees a block of QTKMarkupAllocateBlock, or of the global operator new.
void QTKMarkupFreeBlock(void* block);
