#include "toolkit/markup/core/markup_blocks.h"

#include <windows.h>

#include <new>

namespace
{
const size_t kGranule = 16;
const size_t kLargestPooled = 512;
const size_t kSizes = kLargestPooled / kGranule;   // size index i holds blocks of (i + 1) * 16 bytes
const size_t kSlabBytes = 64 * 1024;              // the system's allocation granularity
const DWORD kDeadFill = 0xFEEEFEEE;

// A freed block: the dead pattern throughout, the list link in its second word (its first word
// would be a live object's table pointer, so a stale call through it fails).
struct FreeBlock
{
    DWORD dead;
    FreeBlock* next;
};

struct SizeList
{
    FreeBlock* free;
    BYTE* carve;   // the next block never handed out
    BYTE* end;     // the end of the slab
};

// Which 64 KiB regions of the address space are slabs, by size index + 1 (0: not a slab).
// Written before a slab hands out its first block and never cleared: slabs are kept.
BYTE g_slabSize[0x10000];
SizeList g_lists[kSizes];
volatile LONG g_lock;

class ListLock
{
public:
    ListLock()
    {
        while (::InterlockedExchange(&g_lock, 1) != 0)
            ::SwitchToThread();
    }
    ~ListLock() { ::InterlockedExchange(&g_lock, 0); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
};

void Report(LPCWSTR what)
{
    ::OutputDebugStringW(what);
}

// Starts a new slab for the list's size; the tail of the full one, shorter than a block, stays
// unused. False when the system gives no memory.
bool StartSlab(SizeList& list, size_t index)
{
    BYTE* slab = static_cast<BYTE*>(::VirtualAlloc(nullptr, kSlabBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!slab)
        return false;
    g_slabSize[reinterpret_cast<UINT_PTR>(slab) >> 16] = static_cast<BYTE>(index + 1);
    list.carve = slab;
    list.end = slab + kSlabBytes;
    return true;
}

void* TakeBlock(size_t index, size_t blockBytes)
{
    ListLock lock;
    SizeList& list = g_lists[index];
    if (FreeBlock* block = list.free) {
        if (block->dead == kDeadFill) {
            list.free = block->next;
            return block;
        }
        // Something wrote into a freed block: the list cannot be trusted past it.
        Report(L"Markup: a released object's memory was written to; its size's free blocks are dropped\n");
        list.free = nullptr;
    }
    if ((!list.carve || list.carve + blockBytes > list.end) && !StartSlab(list, index))
        return nullptr;
    void* block = list.carve;
    list.carve += blockBytes;
    return block;
}
}  // namespace

void* QTKMarkupAllocateBlock(size_t size)
{
    if (size == 0)
        size = 1;
    if (size <= kLargestPooled) {
        const size_t index = (size - 1) / kGranule;
        if (void* block = TakeBlock(index, (index + 1) * kGranule))
            return block;
    }
    return ::operator new(size);
}

void QTKMarkupFreeBlock(void* block)
{
    if (!block)
        return;
    const BYTE sizePlusOne = g_slabSize[reinterpret_cast<UINT_PTR>(block) >> 16];
    if (!sizePlusOne) {
        ::operator delete(block);
        return;
    }
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    // A live object's first word is never the pattern: this block was freed already.
    if (freed->dead == kDeadFill) {
        Report(L"Markup: an object's memory was released twice; the second release is ignored\n");
        return;
    }
    const size_t index = sizePlusOne - 1u;
    const size_t words = (index + 1) * kGranule / sizeof(DWORD);
    DWORD* fill = static_cast<DWORD*>(block);
    for (size_t i = 0; i < words; ++i)
        fill[i] = kDeadFill;
    ListLock lock;
    SizeList& list = g_lists[index];
    freed->next = list.free;
    list.free = freed;
}
