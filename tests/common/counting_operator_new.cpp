// The counting replacement of the global operator new and delete (see the header): every form
// allocates with malloc and releases with free.
#include "tests/common/counting_operator_new.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> s_inAll{0};
thread_local long t_onThisThread = 0;
} // namespace

namespace allocation_counts
{
long InAll()
{
    return s_inAll.load();
}

long OnThisThread()
{
    return t_onThisThread;
}
} // namespace allocation_counts

void* operator new(std::size_t size)
{
    ++s_inAll;
    ++t_onThisThread;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
