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
}  // namespace

// A freed block: the dead pattern throughout, the list link in its second word (its first word
// would be a live object's table pointer, so a stale call through it fails).
struct QTKMarkupDeadBlock
{
    DWORD dead;
    QTKMarkupDeadBlock* next;
};

// Whose slabs a thread carves. It outlives the thread: another thread may still free a block of
// its slabs after the thread ended, and the owner then passes, slabs and all, to the next thread
// that needs one. Never freed, so that a freeing thread can always push onto it. Aligned so that
// a slab's entry has room for its size beside the owner's address, and so that owners pushed
// onto by different threads share no cache line.
struct alignas(64) QTKMarkupBlockOwner
{
    // Blocks of the owner's slabs freed on other threads, by size. Any thread pushes without a
    // lock; a taker empties a whole list in one exchange and never follows a link of a block it
    // did not get, so a block taken and freed again meanwhile cannot mislink it.
    QTKMarkupDeadBlock* volatile returned[kSizes];
    // 1 from its thread's end until another thread carries it on.
    volatile LONG retired;
    // Every owner ever made, newest first.
    QTKMarkupBlockOwner* nextOwner;
};

namespace
{
// Which 64 KiB regions of the address space are slabs: the owner's address with the size index
// + 1 in its low bits (0: not a slab), so that freeing reads one word. Written before a slab
// hands out its first block and never changed: slabs are kept, and their owners too.
UINT_PTR g_slabs[0x10000];
const UINT_PTR kSizeBits = 63;
static_assert(kSizes + 1 <= kSizeBits && alignof(QTKMarkupBlockOwner) > kSizeBits, "a size index fits below the owner");
volatile LONG g_slabsStarted[kSizes];

// Only ever grows, so it is walked without a lock.
QTKMarkupBlockOwner* volatile g_owners;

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

void Push(QTKMarkupDeadBlock* volatile& list, QTKMarkupDeadBlock* first, QTKMarkupDeadBlock* last)
{
    QTKMarkupDeadBlock* head = list;
    for (;;) {
        last->next = head;
        QTKMarkupDeadBlock* seen = static_cast<QTKMarkupDeadBlock*>(::InterlockedCompareExchangePointer(
            reinterpret_cast<PVOID volatile*>(&list), first, head));
        if (seen == head)
            return;
        head = seen;
    }
}

QTKMarkupDeadBlock* TakeAll(QTKMarkupDeadBlock* volatile& list)
{
    // Mostly empty: a plain read spares the locked exchange.
    if (!list)
        return nullptr;
    return static_cast<QTKMarkupDeadBlock*>(
        ::InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&list), nullptr));
}

// The owner of an ended thread when there is one (its slabs and returned blocks come with it),
// else a new one; null when the system gives no memory.
QTKMarkupBlockOwner* AcquireOwner()
{
    for (QTKMarkupBlockOwner* owner = g_owners; owner; owner = owner->nextOwner) {
        if (owner->retired && ::InterlockedCompareExchange(&owner->retired, 0, 1) == 1)
            return owner;
    }
    QTKMarkupBlockOwner* owner = new (std::nothrow) QTKMarkupBlockOwner();
    if (!owner)
        return nullptr;
    QTKMarkupBlockOwner* head = g_owners;
    for (;;) {
        owner->nextOwner = head;
        QTKMarkupBlockOwner* seen = static_cast<QTKMarkupBlockOwner*>(::InterlockedCompareExchangePointer(
            reinterpret_cast<PVOID volatile*>(&g_owners), owner, head));
        if (seen == head)
            return owner;
        head = seen;
    }
}

// Blocks of the size that ended threads left, or that were freed on other threads after theirs
// ended.
QTKMarkupDeadBlock* TakeLeftOver(size_t index)
{
    for (QTKMarkupBlockOwner* owner = g_owners; owner; owner = owner->nextOwner) {
        if (owner->retired) {
            if (QTKMarkupDeadBlock* blocks = TakeAll(owner->returned[index]))
                return blocks;
        }
    }
    return nullptr;
}

bool CanCarve(const QTKMarkupBlockLists& lists, size_t index, size_t blockBytes)
{
    return lists.carve[index] && lists.carve[index] + blockBytes <= lists.end[index];
}

// Starts a new slab for the size; the tail of the full one, shorter than a block, stays unused.
// False when the system gives no memory.
bool StartSlab(QTKMarkupBlockLists& lists, size_t index)
{
    BYTE* slab = static_cast<BYTE*>(::VirtualAlloc(nullptr, kSlabBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!slab)
        return false;
    g_slabs[reinterpret_cast<UINT_PTR>(slab) >> 16] = reinterpret_cast<UINT_PTR>(lists.owner) | (index + 1);
    ::InterlockedIncrement(&g_slabsStarted[index]);
    lists.carve[index] = slab;
    lists.end[index] = slab + kSlabBytes;
    return true;
}

// The thread's own list of the size is empty, or its first block was written to.
void* TakeBlockSlow(QTKMarkupBlockLists& lists, size_t index, size_t blockBytes)
{
    if (!lists.owner) {
        // A state that is not freed when its thread ends could never hand its blocks over: its
        // thread takes its blocks from the heap.
        if (!lists.handedOverAtThreadEnd)
            return nullptr;
        lists.owner = AcquireOwner();
        if (!lists.owner)
            return nullptr;
    }
    QTKMarkupDeadBlock* block = static_cast<QTKMarkupDeadBlock*>(lists.free[index]);
    if (!block)
        block = TakeAll(lists.owner->returned[index]);
    if (!block && !CanCarve(lists, index, blockBytes))
        block = TakeLeftOver(index);
    if (block) {
        if (block->dead == kDeadFill) {
            lists.free[index] = block->next;
            return block;
        }
        // Something wrote into a freed block: the list cannot be trusted past it.
        Report(L"Markup: a released object's memory was written to; its size's free blocks are dropped\n");
        lists.free[index] = nullptr;
    }
    if (!CanCarve(lists, index, blockBytes) && !StartSlab(lists, index))
        return nullptr;
    void* fresh = lists.carve[index];
    lists.carve[index] += blockBytes;
    return fresh;
}

void* TakeBlock(size_t index, size_t blockBytes)
{
    QTKMarkupBlockLists& lists = GetMarkupThreadState().blocks;
    QTKMarkupDeadBlock* block = static_cast<QTKMarkupDeadBlock*>(lists.free[index]);
    if (block && block->dead == kDeadFill) {
        lists.free[index] = block->next;
        return block;
    }
    return TakeBlockSlow(lists, index, blockBytes);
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
    const UINT_PTR slab = g_slabs[reinterpret_cast<UINT_PTR>(block) >> 16];
    if (!slab) {
        ::operator delete(block);
        return;
    }
    QTKMarkupDeadBlock* freed = static_cast<QTKMarkupDeadBlock*>(block);
    // A live object's first word is never the pattern: this block was freed already.
    if (freed->dead == kDeadFill) {
        Report(L"Markup: an object's memory was released twice; the second release is ignored\n");
        return;
    }
    const size_t index = (slab & kSizeBits) - 1u;
    FillDead(block, (index + 1) * kGranule);
    // The thread that carves the slab keeps the block, and so does any thread with slabs of its
    // own when the slab's thread has ended; otherwise the block goes back to the slab's owner.
    // Only an existing state is asked: making one could fail, inside operator delete, or be left
    // behind by a thread that is ending.
    QTKMarkupBlockOwner* owner = reinterpret_cast<QTKMarkupBlockOwner*>(slab & ~kSizeBits);
    if (QTKMarkupThreadState* thread = FindMarkupThreadState()) {
        QTKMarkupBlockLists& lists = thread->blocks;
        if (lists.owner && (lists.owner == owner || owner->retired)) {
            freed->next = static_cast<QTKMarkupDeadBlock*>(lists.free[index]);
            lists.free[index] = freed;
            return;
        }
    }
    Push(owner->returned[index], freed, freed);
}

long QTKMarkupSlabsStarted(size_t size)
{
    if (size == 0 || size > kLargestPooled)
        return 0;
    return g_slabsStarted[(size - 1) / kGranule];
}

void QTKMarkupReleaseThreadBlocks(QTKMarkupBlockLists& lists)
{
    QTKMarkupBlockOwner* owner = lists.owner;
    if (!owner)
        return;   // it never took a block from the slabs, so it keeps none
    for (size_t index = 0; index < kSizes; ++index) {
        const size_t blockBytes = (index + 1) * kGranule;
        QTKMarkupDeadBlock* head = static_cast<QTKMarkupDeadBlock*>(lists.free[index]);
        // The unused rest of the thread's slab becomes free blocks too.
        while (CanCarve(lists, index, blockBytes)) {
            QTKMarkupDeadBlock* rest = reinterpret_cast<QTKMarkupDeadBlock*>(lists.carve[index]);
            FillDead(rest, blockBytes);
            rest->next = head;
            head = rest;
            lists.carve[index] += blockBytes;
        }
        lists.free[index] = nullptr;
        lists.carve[index] = lists.end[index] = nullptr;
        if (!head)
            continue;
        QTKMarkupDeadBlock* tail = head;
        while (tail->next)
            tail = tail->next;
        Push(owner->returned[index], head, tail);
    }
    lists.owner = nullptr;
    // Only now may another thread carry the owner on or take what it returned.
    ::InterlockedExchange(&owner->retired, 1);
}
