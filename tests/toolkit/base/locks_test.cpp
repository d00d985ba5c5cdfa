#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "tests/common/counting_operator_new.h"
#include "toolkit/base/locks.h"

namespace
{
struct LockState
{
    LONG readers;
    LONG noReaders;
};

LockState StateOf(const CQTKRWCriticalSection& lock)
{
    return {lock.GetReaders(), lock.GetNoReadersFlag()};
}

// Waits up to the limit for the condition; returns whether it became true.
template <typename Cond>
bool WaitFor(Cond cond, int limitMs = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        ::Sleep(1);
    }
    return true;
}

// Watches the locks' waits while it lives, through their seam: the longest single sleep of any
// lock, and the door shuts of one lock (how many, and the longest it was to stay shut).
class WaitRecorder
{
public:
    explicit WaitRecorder(const CQTKRWCriticalSection* watched)
    {
        s_watched = watched;
        s_longestNap = 0;
        s_shuts = 0;
        s_longestShut = 0;
        s_waitersAtLaterShuts = 0;
        QTKLocks::SetWaitObserver(&Observe);
    }
    ~WaitRecorder() { QTKLocks::SetWaitObserver(nullptr); }
    WaitRecorder(const WaitRecorder&) = delete;
    WaitRecorder& operator=(const WaitRecorder&) = delete;

    DWORD LongestNap() const { return s_longestNap; }
    int Shuts() const { return s_shuts; }
    DWORD LongestShut() const { return s_longestShut; }
    // The most threads found waiting at the door when it shut again: a thread held at the first
    // shut that is still there at the next one was not let in when the door opened.
    LONG WaitersAtLaterShuts() const { return s_waitersAtLaterShuts; }

private:
    static void Observe(const void* lock, QTKLocks::WaitKind kind, DWORD ms)
    {
        if (kind == QTKLocks::kWaitNap) {
            DWORD seen = s_longestNap;
            while (ms > seen && !s_longestNap.compare_exchange_weak(seen, ms)) {
            }
        } else if (kind == QTKLocks::kWaitDoorShut && lock == s_watched) {
            // Only the lock's one writer shuts its door in these tests.
            if (s_shuts > 0) {
                const LONG waiters = s_watched->GetDoorWaiters();
                if (waiters > s_waitersAtLaterShuts)
                    s_waitersAtLaterShuts = waiters;
            }
            ++s_shuts;
            if (ms > s_longestShut)
                s_longestShut = ms;
        }
    }

    static const CQTKRWCriticalSection* volatile s_watched;
    static std::atomic<DWORD> s_longestNap;
    static std::atomic<int> s_shuts;
    static std::atomic<DWORD> s_longestShut;
    static std::atomic<LONG> s_waitersAtLaterShuts;
};

const CQTKRWCriticalSection* volatile WaitRecorder::s_watched = nullptr;
std::atomic<DWORD> WaitRecorder::s_longestNap{0};
std::atomic<int> WaitRecorder::s_shuts{0};
std::atomic<DWORD> WaitRecorder::s_longestShut{0};
std::atomic<LONG> WaitRecorder::s_waitersAtLaterShuts{0};
}  // namespace

TEST(RWCriticalSection, ReadThenWriteGivesUpAndRestoresOwnReads)
{
    CQTKSynchronized object;
    CQTKRWCriticalSection& lock = object.m_syncLock;
    EXPECT_EQ(0, lock.GetReaders());
    EXPECT_EQ(1, lock.GetNoReadersFlag());

    lock.LockShared();
    lock.LockShared();
    EXPECT_EQ(2, StateOf(lock).readers);
    EXPECT_EQ(0, StateOf(lock).noReaders);
    EXPECT_EQ(2, lock.GetThreadReadCount());

    lock.LockExclusive();   // must not wait for our own two reads
    EXPECT_EQ(0, lock.GetReaders());
    EXPECT_EQ(1, lock.GetNoReadersFlag());
    EXPECT_EQ(::GetCurrentThreadId(), lock.GetWriter());
    EXPECT_EQ(1, lock.GetWriteDepth());

    EXPECT_EQ(0, lock.UnlockExclusive());
    EXPECT_EQ(2, lock.GetReaders());
    EXPECT_EQ(0, lock.GetNoReadersFlag());
    EXPECT_EQ(0u, lock.GetWriter());

    lock.UnlockShared();
    lock.UnlockShared();
    EXPECT_EQ(0, lock.GetReaders());
    EXPECT_EQ(1, lock.GetNoReadersFlag());
    EXPECT_EQ(0, lock.GetThreadReadCount());
}

TEST(RWCriticalSection, WriterReadsAndReentersUnderItsExclusiveHold)
{
    CQTKSynchronized object;
    CQTKRWCriticalSection& lock = object.m_syncLock;
    lock.LockExclusive();
    lock.LockShared();
    EXPECT_EQ(0, lock.GetReaders());
    EXPECT_EQ(0, lock.GetThreadReadCount());
    lock.UnlockShared();
    EXPECT_EQ(1, lock.GetWriteDepth());

    lock.LockExclusive();
    lock.LockExclusive();
    EXPECT_EQ(3, lock.GetWriteDepth());
    EXPECT_EQ(lock.GetWriteDepth(), lock.GetInnerDepth());
    EXPECT_EQ(2, lock.UnlockExclusive());
    EXPECT_EQ(lock.GetWriteDepth(), lock.GetInnerDepth());
    EXPECT_EQ(1, lock.UnlockExclusive());
    EXPECT_EQ(::GetCurrentThreadId(), lock.GetWriter());
    EXPECT_EQ(0, lock.UnlockExclusive());
    EXPECT_EQ(0u, lock.GetWriter());
    EXPECT_EQ(0, lock.GetInnerDepth());
}

TEST(RWCriticalSection, UnlockExclusiveFromAnotherThreadDoesNothing)
{
    CQTKSynchronized object;
    CQTKRWCriticalSection& lock = object.m_syncLock;
    lock.LockExclusive();
    std::thread other([&] { EXPECT_EQ(0, lock.UnlockExclusive()); });
    other.join();
    EXPECT_EQ(1, lock.GetWriteDepth());
    EXPECT_EQ(::GetCurrentThreadId(), lock.GetWriter());
    lock.UnlockExclusive();
}

TEST(RWCriticalSection, SharedHoldersRunTogether)
{
    CQTKSynchronized object;
    const int kReaders = 4;
    std::atomic<int> inside{0};
    std::atomic<int> allMet{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kReaders; ++i) {
        threads.emplace_back([&] {
            ReadLockScope scope(object);
            ++inside;
            // Every reader waits inside its shared hold until all are inside together.
            if (WaitFor([&] { return inside.load() == kReaders; }))
                ++allMet;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(kReaders, allMet.load());
    EXPECT_EQ(0, object.m_syncLock.GetReaders());
}

TEST(RWCriticalSection, ExclusiveHolderExcludesReadersAndWriters)
{
    CQTKSynchronized object;
    std::atomic<bool> readerIn{false};
    std::atomic<bool> writerIn{false};
    object.m_syncLock.LockExclusive();
    std::thread reader([&] {
        ReadLockScope scope(object);
        readerIn = true;
    });
    std::thread writer([&] {
        WriteLockScope scope(object);
        writerIn = true;
    });
    ::Sleep(150);
    EXPECT_FALSE(readerIn.load());
    EXPECT_FALSE(writerIn.load());
    object.m_syncLock.UnlockExclusive();
    reader.join();
    writer.join();
    EXPECT_TRUE(readerIn.load());
    EXPECT_TRUE(writerIn.load());
}

// With nobody waiting at the writer's door, opening it would only let new readers in ahead of the
// writer: it stays shut for as long as the reader inside takes.
TEST(RWCriticalSection, WriterWaitsForOtherReaders)
{
    CQTKSynchronized object;
    WaitRecorder waits(&object.m_syncLock);
    std::atomic<bool> readerHolds{false};
    std::atomic<bool> releaseReader{false};
    std::atomic<bool> writerIn{false};
    std::thread reader([&] {
        ReadLockScope scope(object);
        readerHolds = true;
        WaitFor([&] { return releaseReader.load(); });
    });
    ASSERT_TRUE(WaitFor([&] { return readerHolds.load(); }));
    std::thread writer([&] {
        WriteLockScope scope(object);
        writerIn = true;
    });
    // Past the first shut's time.
    ::Sleep(QTKLocks::kFirstShutMs + 150);
    EXPECT_FALSE(writerIn.load());
    releaseReader = true;
    reader.join();
    writer.join();
    EXPECT_TRUE(writerIn.load());
    EXPECT_EQ(1, waits.Shuts());
}

// Two readers hand the lock on to each other so that one of them always holds it: readers never
// drops to 0 by itself. A writer must still get in, and more than once, while they keep going; and
// the readers, who read again while they hold, are never stopped by the writer waiting.
TEST(RWCriticalSection, WriterGetsInWhileReadersHandTheLockOnWithoutPause)
{
    CQTKSynchronized object;
    WaitRecorder waits(&object.m_syncLock);
    std::atomic<bool> stop{false};
    std::atomic<bool> holding[2] = {{false}, {false}};
    std::atomic<int> reads{0};
    auto relay = [&](int self) {
        while (!stop) {
            object.m_syncLock.LockShared();
            holding[self] = true;
            object.m_syncLock.LockShared();   // a reader reads again
            ++reads;
            object.m_syncLock.UnlockShared();
            // Keep holding until the other reader holds too, for a while at most: the other may
            // be held at the writer's door.
            WaitFor([&] { return stop.load() || holding[1 - self].load(); }, 500);
            holding[self] = false;
            object.m_syncLock.UnlockShared();
        }
    };
    std::thread a(relay, 0), b(relay, 1);
    ASSERT_TRUE(WaitFor([&] { return reads.load() > 10; }));
    std::atomic<int> writes{0};
    std::thread writer([&] {
        for (int i = 0; i < 5 && !stop; ++i) {
            WriteLockScope scope(object);
            if (object.m_syncLock.GetReaders() == 0)
                ++writes;
        }
    });
    EXPECT_TRUE(WaitFor([&] { return writes.load() == 5; }, 30000)) << writes.load() << " of 5 writes";
    const int readsNow = reads.load();
    EXPECT_TRUE(WaitFor([&] { return reads.load() > readsNow + 10; })) << "the readers go on";
    stop = true;
    writer.join();
    a.join();
    b.join();
    EXPECT_EQ(0, object.m_syncLock.GetReaders());
    EXPECT_EQ(1, object.m_syncLock.GetNoReadersFlag());
    EXPECT_LE(waits.LongestNap(), QTKLocks::kLongestNapMs);
    EXPECT_LE(waits.LongestShut(), QTKLocks::kLongestShutMs);
}

// A reader inside waits for a thread that has not read yet, while a writer waits for the reader: the
// writer shuts its door on the late thread, so only the door opening again lets the three go on.
// The late thread must get in when the door first opens, not by the luck of looking at the right
// moment, and nobody waits longer at a time or at the door than the lock promises.
TEST(RWCriticalSection, AFirstTimeReaderAtTheWritersDoorGetsInWhileAReaderWaitsForIt)
{
    CQTKSynchronized object;
    WaitRecorder waits(&object.m_syncLock);
    std::atomic<bool> inside{false}, lateIn{false}, written{false};
    std::thread reader([&] {
        object.m_syncLock.LockShared();
        inside = true;
        WaitFor([&] { return lateIn.load(); }, 20000);
        object.m_syncLock.UnlockShared();
    });
    ASSERT_TRUE(WaitFor([&] { return inside.load(); }));
    std::thread writer([&] {
        WriteLockScope scope(object);
        written = true;
    });
    // The door is shut once the writer holds the inner lock with the reader still inside.
    ASSERT_TRUE(WaitFor([&] { return object.m_syncLock.GetInnerDepth() == 1; }));
    const DWORD start = ::GetTickCount();
    DWORD waited = 0;
    std::thread late([&] {
        object.m_syncLock.LockShared();
        waited = ::GetTickCount() - start;
        lateIn = true;
        object.m_syncLock.UnlockShared();
    });
    late.join();
    reader.join();
    writer.join();
    // Counted when the door shuts again, not when the late reader is in: the writer may shut it
    // again between the reader's entry and anything the reader does next.
    EXPECT_EQ(0, waits.WaitersAtLaterShuts()) << "the late reader waited " << waited << " ms at the door";
    EXPECT_LE(waits.LongestNap(), QTKLocks::kLongestNapMs);
    EXPECT_LE(waits.LongestShut(), QTKLocks::kLongestShutMs);
    EXPECT_TRUE(written.load());
    EXPECT_EQ(0, object.m_syncLock.GetReaders());
    EXPECT_EQ(0, object.m_syncLock.GetDoorWaiters());
    EXPECT_EQ(0, object.m_syncLock.GetInnerDepth());
}

// A reader that keeps holding while first-time readers come and go one at a time: each of them is
// let in after one shut at most, the writer's shuts grow no longer than the longest the lock
// promises, and the writer gets in as soon as the reader leaves.
TEST(RWCriticalSection, TheWritersDoorStaysShutNoLongerThanTheLockPromises)
{
    CQTKSynchronized object;
    WaitRecorder waits(&object.m_syncLock);
    std::atomic<bool> release{false}, stop{false}, written{false};
    std::atomic<int> knocks{0}, mostShutsPerKnock{0};
    std::thread holder([&] {
        ReadLockScope scope(object);
        WaitFor([&] { return release.load(); }, 20000);
    });
    ASSERT_TRUE(WaitFor([&] { return object.m_syncLock.GetReaders() == 1; }));
    std::thread writer([&] {
        WriteLockScope scope(object);
        written = true;
    });
    std::thread knocker([&] {
        while (!stop) {
            const int before = waits.Shuts();
            object.m_syncLock.LockShared();
            const int shuts = waits.Shuts() - before;
            object.m_syncLock.UnlockShared();
            if (shuts > mostShutsPerKnock)
                mostShutsPerKnock = shuts;
            ++knocks;
        }
    });
    // Past the shut that reaches the longest: the first three cannot yet.
    EXPECT_TRUE(WaitFor([&] { return waits.Shuts() >= 4; }, 20000)) << waits.Shuts() << " shuts";
    stop = true;
    release = true;
    holder.join();
    writer.join();
    knocker.join();
    EXPECT_TRUE(written.load());
    EXPECT_GE(knocks.load(), 3);
    EXPECT_LE(mostShutsPerKnock.load(), 1);
    EXPECT_EQ(QTKLocks::kLongestShutMs, waits.LongestShut());
    EXPECT_LE(waits.LongestNap(), QTKLocks::kLongestNapMs);
    EXPECT_EQ(0, object.m_syncLock.GetReaders());
    EXPECT_EQ(0, object.m_syncLock.GetInnerDepth());
}

// Whoever waits, for whatever holder, sleeps a few milliseconds at a time, so that it gets in soon
// after the lock is free however long it waited.
TEST(RWCriticalSection, EveryWaiterSleepsAFewMillisecondsAtATime)
{
    CQTKSynchronized object;
    CQTKRWCriticalSection& lock = object.m_syncLock;
    RecursiveSpinLock spin;
    const struct
    {
        const char* name;
        std::function<void()> hold, release, wait, leave;
    } rows[] = {
        {"a second writer behind a writer", [&] { lock.LockExclusive(); }, [&] { lock.UnlockExclusive(); },
         [&] { lock.LockExclusive(); }, [&] { lock.UnlockExclusive(); }},
        {"a reader behind a writer", [&] { lock.LockExclusive(); }, [&] { lock.UnlockExclusive(); },
         [&] { lock.LockShared(); }, [&] { lock.UnlockShared(); }},
        {"a writer behind a reader", [&] { lock.LockShared(); }, [&] { lock.UnlockShared(); },
         [&] { lock.LockExclusive(); }, [&] { lock.UnlockExclusive(); }},
        {"a spin lock's waiter", [&] { spin.Lock(); }, [&] { spin.Unlock(); }, [&] { spin.Lock(); },
         [&] { spin.Unlock(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WaitRecorder waits(&lock);
        std::atomic<bool> in{false};
        row.hold();
        std::thread waiter([&] {
            row.wait();
            in = true;
            row.leave();
        });
        EXPECT_TRUE(WaitFor([&] { return waits.LongestNap() > 0; })) << "the waiter never slept";
        // Long enough for sleeps that double from 1 ms to reach 64 ms.
        ::Sleep(100);
        EXPECT_FALSE(in.load());
        row.release();
        waiter.join();
        EXPECT_TRUE(in.load());
        EXPECT_LE(waits.LongestNap(), QTKLocks::kLongestNapMs);
    }
    EXPECT_EQ(0, lock.GetReaders());
    EXPECT_EQ(0, lock.GetWriteDepth());
    EXPECT_EQ(0, lock.GetInnerDepth());
}

TEST(RWCriticalSection, TwoReadersUpgradingTogetherDoNotDeadlock)
{
    CQTKSynchronized object;
    std::atomic<int> bothRead{0};
    std::atomic<int> upgraded{0};
    std::atomic<int> exclusiveNow{0};
    std::atomic<bool> overlap{false};
    auto body = [&] {
        object.m_syncLock.LockShared();
        ++bothRead;
        WaitFor([&] { return bothRead.load() == 2; });
        object.m_syncLock.LockExclusive();
        if (++exclusiveNow != 1)
            overlap = true;
        ::Sleep(5);
        --exclusiveNow;
        object.m_syncLock.UnlockExclusive();
        object.m_syncLock.UnlockShared();
        ++upgraded;
    };
    std::thread a(body), b(body);
    EXPECT_TRUE(WaitFor([&] { return upgraded.load() == 2; }, 20000));
    a.join();
    b.join();
    EXPECT_FALSE(overlap.load());
    EXPECT_EQ(0, object.m_syncLock.GetReaders());
    EXPECT_EQ(1, object.m_syncLock.GetNoReadersFlag());
}

// Many locks held shared at once by one thread, more than the common case: every lock keeps its own
// count, a writer gives up and gets back exactly its own reads of that lock, and another thread
// counts none of them.
TEST(RWCriticalSection, ManyHeldLocksKeepTheirOwnCounts)
{
    const int kLocks = 40;
    std::vector<std::unique_ptr<CQTKSynchronized>> objects;
    for (int i = 0; i < kLocks; ++i)
        objects.emplace_back(new CQTKSynchronized());
    auto holds = [](int i) { return i % 3 + 1; };
    for (int i = 0; i < kLocks; ++i)
        for (int k = 0; k < holds(i); ++k)
            objects[i]->m_syncLock.LockShared();
    for (int i = 0; i < kLocks; ++i) {
        EXPECT_EQ(holds(i), objects[i]->m_syncLock.GetThreadReadCount()) << i;
        EXPECT_EQ(holds(i), objects[i]->m_syncLock.GetReaders()) << i;
    }
    std::thread other([&] {
        for (int i = 0; i < kLocks; ++i)
            EXPECT_EQ(0, objects[i]->m_syncLock.GetThreadReadCount()) << i;
    });
    other.join();

    for (int i : {1, kLocks - 1}) {
        CQTKRWCriticalSection& lock = objects[i]->m_syncLock;
        lock.LockExclusive();
        EXPECT_EQ(0, lock.GetReaders()) << i;
        EXPECT_EQ(1, lock.GetNoReadersFlag()) << i;
        EXPECT_EQ(0, lock.UnlockExclusive()) << i;
        EXPECT_EQ(holds(i), lock.GetReaders()) << i;
        EXPECT_EQ(0, lock.GetNoReadersFlag()) << i;
    }

    // Release from the middle outward, so that entries leave in another order than they came.
    for (int step = 0; step < kLocks; ++step) {
        const int i = (step * 7 + kLocks / 2) % kLocks;
        for (int k = 0; k < holds(i); ++k)
            objects[i]->m_syncLock.UnlockShared();
        EXPECT_EQ(0, objects[i]->m_syncLock.GetThreadReadCount()) << i;
    }
    for (int i = 0; i < kLocks; ++i) {
        EXPECT_EQ(0, objects[i]->m_syncLock.GetReaders()) << i;
        EXPECT_EQ(1, objects[i]->m_syncLock.GetNoReadersFlag()) << i;
    }
}

// Shared holds are taken on nearly every hooked system call: once a thread has taken one, taking
// and releasing more, nested and on several locks, must not allocate.
TEST(RWCriticalSection, SharedHoldsDoNotAllocate)
{
    // The count is this program's operator new's: a call of it counts.
    const long counted = allocation_counts::OnThisThread();
    ::operator delete(::operator new(16));
    ASSERT_EQ(counted + 1, allocation_counts::OnThisThread()) << "operator new is not the counting one";

    CQTKSynchronized a, b, c;
    a.m_syncLock.LockShared();
    a.m_syncLock.UnlockShared();
    const long before = allocation_counts::OnThisThread();
    for (int round = 0; round < 1000; ++round) {
        ReadLockScope outer(a);
        ReadLockScope again(a);
        ReadLockScope second(b);
        {
            ReadLockScope third(c);
        }
    }
    b.m_syncLock.LockShared();
    c.m_syncLock.LockExclusive();
    c.m_syncLock.LockShared();
    c.m_syncLock.UnlockShared();
    c.m_syncLock.UnlockExclusive();
    b.m_syncLock.UnlockShared();
    EXPECT_EQ(0, allocation_counts::OnThisThread() - before);
}

TEST(RWCriticalSection, ScopesReleaseAndCountDown)
{
    CQTKSynchronized object;
    LONG counter = 2;
    {
        ReadLockScope read(object, &counter);
        EXPECT_EQ(1, object.m_syncLock.GetReaders());
        EXPECT_EQ(&object, read.GetLockedObject());
        read.Unlock();
        EXPECT_EQ(0, object.m_syncLock.GetReaders());
    }
    EXPECT_EQ(1, counter);
    {
        WriteLockScope write(object, &counter);
        EXPECT_EQ(1, object.m_syncLock.GetWriteDepth());
    }
    EXPECT_EQ(0, counter);
    EXPECT_EQ(0, object.m_syncLock.GetWriteDepth());
    ReadLockScope none(static_cast<CQTKSynchronized*>(nullptr));
}

TEST(RecursiveSpinLockTest, ReentryAndMutualExclusion)
{
    RecursiveSpinLock lock;
    lock.Lock();
    lock.Lock();
    EXPECT_EQ(2, lock.GetDepth());
    EXPECT_EQ(2, lock.Unlock());
    EXPECT_EQ(::GetCurrentThreadId(), lock.GetOwner());
    EXPECT_EQ(1, lock.Unlock());
    EXPECT_EQ(0u, lock.GetOwner());

    int plain = 0;   // guarded only by the spin lock
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                RecursiveSpinLockScope outer(lock);
                RecursiveSpinLockScope inner(lock);
                int v = plain;
                if (i % 50 == 0)
                    ::Sleep(0);
                plain = v + 1;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(1200, plain);
}

TEST(ThreadLocalStoreTest, KeysAreUniqueAcrossThreads)
{
    ThreadLocalStore& store = ThreadLocalStoreInstance();
    std::vector<DWORD> keysA, keysB;
    auto alloc = [&](std::vector<DWORD>& keys) {
        for (int i = 0; i < 200; ++i)
            keys.push_back(store.AllocKey(reinterpret_cast<void*>(static_cast<intptr_t>(i + 1))));
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)), store.GetValue(keys[i]));
        for (DWORD k : keys)
            EXPECT_TRUE(store.FreeKey(k));
    };
    std::thread a([&] { alloc(keysA); });
    std::thread b([&] { alloc(keysB); });
    a.join();
    b.join();
    std::set<DWORD> all(keysA.begin(), keysA.end());
    all.insert(keysB.begin(), keysB.end());
    EXPECT_EQ(400u, all.size());
    EXPECT_EQ(0u, all.count(static_cast<DWORD>(-1)));
}

TEST(ThreadLocalStoreTest, ValuesArePerThreadAndLastFreeDropsTheMap)
{
    ThreadLocalStore& store = ThreadLocalStoreInstance();
    std::thread t([&] {
        size_t before = store.GetMapCount();
        DWORD key = store.AllocKey(nullptr);
        ASSERT_NE(static_cast<DWORD>(-1), key);
        EXPECT_EQ(before + 1, store.GetMapCount());
        EXPECT_EQ(nullptr, store.GetValue(key));
        int local = 7;
        EXPECT_TRUE(store.SetValue(key, &local));
        EXPECT_EQ(&local, store.GetValue(key));
        void* seenElsewhere = reinterpret_cast<void*>(1);
        std::thread other([&] { seenElsewhere = store.GetValue(key); });
        other.join();
        EXPECT_EQ(nullptr, seenElsewhere);
        EXPECT_TRUE(store.FreeKey(key));
        EXPECT_EQ(before, store.GetMapCount());
        EXPECT_EQ(nullptr, store.GetValue(key));
        // The next use builds a new, empty map.
        ThreadLocalStore::ThreadMap* map = store.GetThreadMap();
        ASSERT_NE(nullptr, map);
        EXPECT_TRUE(map->empty());
        DWORD again = store.AllocKey(nullptr);
        EXPECT_TRUE(store.FreeKey(again));
    });
    t.join();
}
