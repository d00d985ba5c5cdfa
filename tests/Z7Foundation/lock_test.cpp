/*
 * Checks the Z7 lock types with real threads. Recursive locks need one unlock per lock, the plain
 * lock keeps other threads out, and the guard objects release during exception unwinding. Four
 * threads incrementing one counter under the plain lock must lose no increments.
 */
#include "test_support.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace Quelt;

namespace {

// True when another thread can take the lock within a short time.
template <class L>
bool otherThreadCanLock(L& lock) {
    std::atomic<bool> got(false);
    std::thread t([&] {
        lock.lock();
        got = true;
        lock.unlock();
    });
    // Waits up to 50 polls of 2 ms, about 100 ms in total, for the other thread to get the lock.
    for (int i = 0; i < 50 && !got; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    bool result = got;
    if (!result) {
        // Let the waiting thread finish after the caller releases.
        t.detach();
    } else {
        t.join();
    }
    return result;
}

template <class L>
void checkRecursive() {
    L lock;
    lock.lock();
    lock.lock();  // does not block
    lock.unlock();
    // After two locks and one unlock the lock is still held once, so the other thread must wait.
    std::atomic<bool> got(false);
    std::thread t([&] {
        lock.lock();
        got = true;
        lock.unlock();
    });
    // The 50 ms pause gives the other thread time to block. "got" still being false shows it could
    // not enter.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got) << "taken while held once more";
    // The final unlock releases the lock, so the waiting thread can finish and the join returns.
    lock.unlock();
    t.join();
    EXPECT_TRUE(got);
}

} // namespace

TEST(Z7LockTest, RecursiveLocksNeedOneUnlockPerLock) {
    checkRecursive<Z7RecursiveMutex>();
    checkRecursive<Z7RecursiveLock>();
}

TEST(Z7LockTest, PlainLockExcludesOtherThreads) {
    Z7Lock lock;
    lock.lock();
    std::atomic<bool> got(false);
    std::thread t([&] {
        lock.lock();
        got = true;
        lock.unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got);
    lock.unlock();
    t.join();
    EXPECT_TRUE(got);
}

TEST(Z7LockTest, HolderReleasesWhenExceptionLeavesScope) {
    Z7Lock plain;
    Z7RecursiveMutex mutex;
    Z7RecursiveLock recursive;
    try {
        Z7LockGuard a(plain);
        Z7RecursiveMutexHolder b(mutex);
        Z7RecursiveLockGuard c(recursive);
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    // Each guard's destructor ran while the exception unwound, so every lock is free.
    EXPECT_TRUE(otherThreadCanLock(plain));
    EXPECT_TRUE(otherThreadCanLock(mutex));
    EXPECT_TRUE(otherThreadCanLock(recursive));
}

TEST(Z7LockTest, CountsAreConsistentUnderContention) {
    Z7Lock lock;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                Z7LockGuard hold(lock);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    // 4 threads times 10000 increments; a lost update would leave fewer than 40000.
    EXPECT_EQ(counter, 40000);
}
