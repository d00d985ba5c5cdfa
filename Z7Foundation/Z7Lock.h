#pragma once
// The framework's locks: a recursive critical section (Z7RecursiveMutex), a plain run-time
// mutex (Z7Lock) and a recursive run-time mutex (Z7RecursiveLock), with scope-bound holders.
#include "Z7Foundation/Z7Object.h"

#include <mutex>
#include <windows.h>

namespace Quelt {

// Interface markers without state or operations.
class Z7MutexLockable {};
class Z7AutoLockable {};

class Z7RecursiveMutex : public Z7Object, public Z7MutexLockable {
public:
    Z7RecursiveMutex();
    Z7RecursiveMutex(const Z7RecursiveMutex&) = delete;
    Z7RecursiveMutex& operator=(const Z7RecursiveMutex&) = delete;
    ~Z7RecursiveMutex() override;

    virtual void lock();
    virtual void unlock();

private:
    CRITICAL_SECTION* m_section;
    uint8_t m_kernelHandle = 0;
};

class Z7Lock : public Z7Object, public Z7AutoLockable {
public:
    Z7Lock() = default;
    Z7Lock(const Z7Lock&) = delete;
    Z7Lock& operator=(const Z7Lock&) = delete;
    ~Z7Lock() override;

    // A failure of the run-time mutex surfaces as std::system_error.
    virtual void lock();
    virtual void unlock();

private:
    std::mutex m_mutex;
};

class Z7RecursiveLock : public Z7Object, public Z7AutoLockable {
public:
    Z7RecursiveLock() = default;
    Z7RecursiveLock(const Z7RecursiveLock&) = delete;
    Z7RecursiveLock& operator=(const Z7RecursiveLock&) = delete;
    ~Z7RecursiveLock() override;

    virtual void lock();
    virtual void unlock();

private:
    std::recursive_mutex m_mutex;
};

// Holds a lock for the scope: locks on construction, unlocks when the scope ends, also when an
// exception leaves it.
template <class LockType>
class Z7LockHolder {
public:
    explicit Z7LockHolder(LockType& lock) : m_lock(&lock) { m_lock->lock(); }
    explicit Z7LockHolder(LockType* lock) : m_lock(lock) {
        if (m_lock)
            m_lock->lock();
    }
    ~Z7LockHolder() {
        if (m_lock)
            m_lock->unlock();
    }
    Z7LockHolder(const Z7LockHolder&) = delete;
    Z7LockHolder& operator=(const Z7LockHolder&) = delete;

private:
    LockType* m_lock;
};

typedef Z7LockHolder<Z7RecursiveMutex> Z7RecursiveMutexHolder;
typedef Z7LockHolder<Z7Lock> Z7LockGuard;
typedef Z7LockHolder<Z7RecursiveLock> Z7RecursiveLockGuard;

} // namespace Quelt
