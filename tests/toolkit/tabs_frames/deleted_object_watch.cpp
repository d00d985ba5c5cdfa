#include "tests/toolkit/tabs_frames/deleted_object_watch.h"

#include <windows.h>

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace deleted_watch
{
namespace
{
struct Block
{
    BYTE* base;        // the pages, from VirtualAlloc
    std::size_t size;  // what the pages span
    bool deleted;
    bool touched;
};

// The object sits at the end of its pages: an access that runs past it meets the next page.
std::vector<Block>& Blocks()
{
    static std::vector<Block> blocks;
    return blocks;
}

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

Block* FindBlock(const void* address)
{
    const BYTE* p = static_cast<const BYTE*>(address);
    for (Block& block : Blocks())
        if (p >= block.base && p < block.base + block.size)
            return &block;
    return nullptr;
}

// Opens the pages of a deleted object for the access that faulted on them, and records it.
LONG CALLBACK OnAccessViolation(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const void* address = reinterpret_cast<const void*>(record->ExceptionInformation[1]);
    // No lock: the fault may come from a thread that holds it; blocks only grow while tests run.
    Block* block = FindBlock(address);
    if (!block || !block->deleted)
        return EXCEPTION_CONTINUE_SEARCH;
    block->touched = true;
    DWORD old = 0;
    ::VirtualProtect(block->base, block->size, PAGE_READWRITE, &old);
    return EXCEPTION_CONTINUE_EXECUTION;
}

void InstallHandler()
{
    static PVOID handler = ::AddVectoredExceptionHandler(1, &OnAccessViolation);
    (void)handler;
}

const BYTE kPattern = 0xA5;
} // namespace

void* Allocate(std::size_t size)
{
    InstallHandler();
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    const std::size_t span = (size + page - 1) / page * page;
    BYTE* base = static_cast<BYTE*>(::VirtualAlloc(nullptr, span, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!base)
        throw std::bad_alloc();
    std::lock_guard<std::mutex> guard(Lock());
    Blocks().push_back({base, span, false, false});
    // Aligned for any member: the end of the object is at most 7 bytes before the pages' end.
    return base + ((span - size) & ~static_cast<std::size_t>(7));
}

void Release(void* object) noexcept
{
    if (!object)
        return;
    std::lock_guard<std::mutex> guard(Lock());
    Block* block = FindBlock(object);
    if (!block)
        return;
    std::memset(block->base, kPattern, block->size);
    block->deleted = true;
    DWORD old = 0;
    ::VirtualProtect(block->base, block->size, PAGE_NOACCESS, &old);
}

bool IsDeleted(const void* object)
{
    std::lock_guard<std::mutex> guard(Lock());
    const Block* block = FindBlock(object);
    return block && block->deleted;
}

bool TouchedAfterDelete(const void* object)
{
    std::lock_guard<std::mutex> guard(Lock());
    const Block* block = FindBlock(object);
    return block && block->touched;
}

void ForgetAll()
{
    std::lock_guard<std::mutex> guard(Lock());
    std::vector<Block> live;
    for (const Block& block : Blocks())
    {
        if (block.deleted)
            ::VirtualFree(block.base, 0, MEM_RELEASE);
        else
            live.push_back(block);
    }
    Blocks().swap(live);
}
} // namespace deleted_watch
