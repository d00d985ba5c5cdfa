#include "toolkit/markup/core/markup_blocks.h"

#include <windows.h>

#include <new>

#include "toolkit/markup/core/markup_thread_state.h"

namespace
{
const size_t kGranule = 16;
const size_t kLargestPooled = 512;
const size_t kSizes = kLargestPooled / kGranule;   // size index i holds blocks of (i + 1) * 16 bytes
const size_t kSlabBytes = 64 * 1024;              // the system's allocation granularity
const DWORD kDeadFill = 0xFEEEFEEE;
static_assert(kSizes == QTKMarkupBlockLists::Sizes, "one list per block size");

// A freed block: the dead pattern throughout, the list link in its second word (its first word
// would be a live object's table pointer, so a stale call through it fails).
struct FreeBlock
{
    DWORD dead;
    FreeBlock* next;
};

// Which 64 KiB regions of the address space are slabs, by size index + 1 (0: not a slab).
// Written before a slab hands out its first block and never cleared: slabs are kept.
BYTE g_slabSize[0x10000];

// The free blocks of threads that ended, by size, for the first thread whose own list runs dry.
// Only these lists are shared, under the lock.
FreeBlock* g_leftOver[kSizes];
volatile LONG g_lock;

class LeftOverLock
{
public:
    LeftOverLock()
    {
        while (::InterlockedExchange(&g_lock, 1) != 0)
            ::SwitchToThread();
    }
    ~LeftOverLock() { ::InterlockedExchange(&g_lock, 0); }
    LeftOverLock(const LeftOverLock&) = delete;
    LeftOverLock& operator=(const LeftOverLock&) = delete;
};

void Report(LPCWSTR what)
{
    ::OutputDebugStringW(what);
}

void FillDead(void* block, size_t blockBytes)
{
    DWORD* words = static_cast<DWORD*>(block);
    for (size_t i = 0; i < blockBytes / sizeof(DWORD); ++i)
        words[i] = kDeadFill;
}

// Starts a new slab for the size; the tail of the full one, shorter than a block, stays unused.
// False when the system gives no memory.
bool StartSlab(QTKMarkupBlockLists& lists, size_t index)
{
    BYTE* slab = static_cast<BYTE*>(::VirtualAlloc(nullptr, kSlabBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!slab)
        return false;
    g_slabSize[reinterpret_cast<UINT_PTR>(slab) >> 16] = static_cast<BYTE>(index + 1);
    lists.carve[index] = slab;
    lists.end[index] = slab + kSlabBytes;
    return true;
}

void* TakeBlock(size_t index, size_t blockBytes)
{
    QTKMarkupBlockLists& lists = GetMarkupThreadState().blocks;
    FreeBlock* block = static_cast<FreeBlock*>(lists.free[index]);
    if (!block && g_leftOver[index]) {
        LeftOverLock lock;
        block = g_leftOver[index];
        g_leftOver[index] = nullptr;
    }
    if (block) {
        if (block->dead == kDeadFill) {
            lists.free[index] = block->next;
            return block;
        }
        // Something wrote into a freed block: the list cannot be trusted past it.
        Report(L"Markup: a released object's memory was written to; its size's free blocks are dropped\n");
        lists.free[index] = nullptr;
    }
    if ((!lists.carve[index] || lists.carve[index] + blockBytes > lists.end[index]) && !StartSlab(lists, index))
        return nullptr;
    void* fresh = lists.carve[index];
    lists.carve[index] += blockBytes;
    return fresh;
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
    FillDead(block, (index + 1) * kGranule);
    QTKMarkupBlockLists& lists = GetMarkupThreadState().blocks;
    freed->next = static_cast<FreeBlock*>(lists.free[index]);
    lists.free[index] = freed;
}

void QTKMarkupReleaseThreadBlocks(QTKMarkupBlockLists& lists)
{
    for (size_t index = 0; index < kSizes; ++index) {
        const size_t blockBytes = (index + 1) * kGranule;
        FreeBlock* head = static_cast<FreeBlock*>(lists.free[index]);
        // The unused rest of the thread's slab becomes free blocks too.
        while (lists.carve[index] && lists.carve[index] + blockBytes <= lists.end[index]) {
            FreeBlock* rest = reinterpret_cast<FreeBlock*>(lists.carve[index]);
            FillDead(rest, blockBytes);
            rest->next = head;
            head = rest;
            lists.carve[index] += blockBytes;
        }
        lists.free[index] = nullptr;
        lists.carve[index] = lists.end[index] = nullptr;
        if (!head)
            continue;
        FreeBlock* tail = head;
        while (tail->next)
            tail = tail->next;
        LeftOverLock lock;
        tail->next = g_leftOver[index];
        g_leftOver[index] = head;
    }
}
