// The memory of markup objects. A document builds tens of thousands of small objects and frees
// them together; the general heap spent more time finding and splitting blocks for them than the
// builder spent building. Blocks up to a size limit come from slabs kept per block size, and a
// freed block waits on its size's list for the next object; larger ones, and blocks the slabs
// cannot supply, come from the general heap. Freed blocks are filled with a dead pattern, as a
// checking heap fills them, so that an object used after its release still fails at once.
// Each thread carves slabs of its own and keeps its own lists, so taking and freeing need no
// lock. A block freed on another thread goes back to the thread that carved its slab, through a
// list of returned blocks that thread empties when its own list runs dry; freeing never makes
// per-thread state, so it is safe in operator delete and on a thread that is ending. When a
// thread ends its free blocks, and the rest of its slabs, pass to the threads that go on, and so
// do blocks of its slabs freed later. The memory of the slabs is kept for later objects.
#pragma once

#include <cstddef>

// A block of at least size bytes, its contents undefined; throws std::bad_alloc on failure.
void* QTKMarkupAllocateBlock(size_t size);
// Frees a block of QTKMarkupAllocateBlock, or of the global operator new, on any thread. Never
// throws.
void QTKMarkupFreeBlock(void* block);

// How many slabs have been started for blocks of size bytes since the process started (0 for a
// size the slabs do not serve).
long QTKMarkupSlabsStarted(size_t size);

struct QTKMarkupBlockLists;
// For an ending thread: hands its free blocks and the unused rest of its slabs to the others.
void QTKMarkupReleaseThreadBlocks(QTKMarkupBlockLists& lists);
