/*
 * Replaces the global operator new and delete so that each block carries its size in a 16-byte
 * header, letting a release subtract what its allocation added. The counts, the bytes held and
 * their peak change only on the thread that called start(). A countdown set by fail_after makes
 * one chosen allocation throw.
 */
#include "allocation_watch.h"

#include <windows.h>

#include <cstdlib>
#include <new>

namespace {

// Each block carries its size in front, so that a release can be counted too.
constexpr size_t kHeader = 16;

DWORD g_thread = 0; // the watching thread, or 0
long long g_held = 0;
long long g_peak = 0;
long g_countdown = -1;
long g_count = 0;

bool watching() { return g_thread != 0 && GetCurrentThreadId() == g_thread; }

} // namespace

void* operator new(size_t size)
{
    if (watching()) {
        ++g_count;
        // With fail_after(2) the first two allocations pass and the third throws before any memory
        // is taken, though it is still counted.
        if (g_countdown >= 0 && g_countdown-- == 0)
            throw std::bad_alloc();
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<size_t*>(block) = size;
    if (watching()) {
        g_held += static_cast<long long>(size);
        if (g_held > g_peak)
            g_peak = g_held;
    }
    return block + kHeader;
}

void operator delete(void* pointer) noexcept
{
    if (!pointer)
        return;
    unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
    if (watching())
        g_held -= static_cast<long long>(*reinterpret_cast<size_t*>(block));
    std::free(block);
}

void operator delete(void* pointer, size_t) noexcept { operator delete(pointer); }

namespace allocation_watch {

void start()
{
    g_held = 0;
    g_peak = 0;
    g_count = 0;
    g_countdown = -1;
    g_thread = GetCurrentThreadId();
}

size_t stop()
{
    g_thread = 0;
    g_countdown = -1;
    return static_cast<size_t>(g_peak);
}

void fail_after(long allowed) { g_countdown = allowed; }

long count() { return g_count; }

} // namespace allocation_watch
