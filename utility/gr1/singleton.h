#pragma once
#include <windows.h>
#include <atomic>

namespace Quelt {
namespace gr1 {

class noncopyable {
protected:
    noncopyable() = default;
    ~noncopyable() = default;
public:
    noncopyable(const noncopyable&) = delete;
    noncopyable& operator=(const noncopyable&) = delete;
};

// Scoped holders of a slim reader/writer lock.
class srw_exclusive {
public:
    explicit srw_exclusive(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~srw_exclusive() { ReleaseSRWLockExclusive(&lock_); }
    srw_exclusive(const srw_exclusive&) = delete;
    srw_exclusive& operator=(const srw_exclusive&) = delete;
private:
    SRWLOCK& lock_;
};

class srw_shared {
public:
    explicit srw_shared(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockShared(&lock_); }
    ~srw_shared() { ReleaseSRWLockShared(&lock_); }
    srw_shared(const srw_shared&) = delete;
    srw_shared& operator=(const srw_shared&) = delete;
private:
    SRWLOCK& lock_;
};

// Common part of every process singleton: nothing but a marker, so that the holders can be
// found by type.
class singleton_base {
protected:
    singleton_base() = default;
    ~singleton_base() = default;
};

// Process-wide access to T::create_instance() (a function-local static of T). Once the pointer
// is cached every later access is a single atomic read; creation is serialised by a lock that
// belongs to this singleton alone, so two singletons may be created from each other.
template <class T>
class singleton_wrapper {
public:
    static T& instance()
    {
        T* p = cached_.load(std::memory_order_acquire);
        if (p)
            return *p;
        srw_exclusive hold(lock_);
        p = cached_.load(std::memory_order_relaxed);
        if (!p) {
            p = &T::create_instance();
            cached_.store(p, std::memory_order_release);
        }
        return *p;
    }

private:
    static inline std::atomic<T*> cached_{nullptr};
    static inline SRWLOCK lock_ = SRWLOCK_INIT;
};

} // namespace gr1
} // namespace Quelt
