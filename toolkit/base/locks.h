// Toolkit locks: a re-entrant reader/writer lock, a recursive spin lock, critical-section
// wrappers with their scopes, and the per-thread key/value store of the per-thread holders.
#pragma once

#include <windows.h>

#include <unordered_map>

// Re-entrant spin lock. Waiters sleep with exponential back-off instead of burning the CPU.
class RecursiveSpinLock
{
public:
    RecursiveSpinLock() = default;
    RecursiveSpinLock(const RecursiveSpinLock&) = delete;
    RecursiveSpinLock& operator=(const RecursiveSpinLock&) = delete;

    void Lock();
    // Takes the lock when it is free or already the caller's; never waits.
    BOOL TryLock();
    // Returns the depth before the release.
    LONG Unlock();

    LONG GetDepth() const { return m_depth; }
    DWORD GetOwner() const { return m_owner; }

private:
    volatile LONG m_taken = 0;
    volatile LONG m_depth = 0;
    volatile DWORD m_owner = 0;
};

// Reader/writer lock that a thread may take again while it holds it, also exclusively while it
// holds it shared. Seven 32-bit words, then the count of first-time readers held at a writer's
// shut door; zero-filled storage plus a no-readers flag of 1 is a valid free lock.
// Waiters sleep a few milliseconds at a time (QTKLocks::kLongestNapMs). A writer gets in while
// readers keep coming by shutting the door to first-time readers for a while; it keeps a thread
// waiting at its door out for at most QTKLocks::kLongestShutMs, then lets it in before it shuts
// the door again.
class CQTKRWCriticalSection
{
public:
    CQTKRWCriticalSection() { Reset(); }
    CQTKRWCriticalSection(const CQTKRWCriticalSection&) = delete;
    CQTKRWCriticalSection& operator=(const CQTKRWCriticalSection&) = delete;

    void LockExclusive();
    // Returns the remaining write depth (0 when the lock became free of writers, or when the
    // caller was not the writer).
    LONG UnlockExclusive();
    void LockShared();
    void UnlockShared();

    // Initial state: no holders, no-readers flag set.
    void Reset();

    LONG GetReaders() const { return m_readers; }
    LONG GetWriteDepth() const { return m_writeDepth; }
    DWORD GetWriter() const { return m_writer; }
    LONG GetNoReadersFlag() const { return m_noReaders; }
    LONG GetInnerDepth() const { return m_inner.GetDepth(); }
    LONG GetDoorWaiters() const { return m_doorWaiters; }
    // The calling thread's counted shared holds on this lock.
    LONG GetThreadReadCount() const;

private:
    void WaitOutReaders();
    void CountIn();

    volatile LONG m_readers = 0;
    volatile LONG m_writeDepth = 0;
    volatile DWORD m_writer = 0;
    RecursiveSpinLock m_inner;
    volatile LONG m_noReaders = 1;
    volatile LONG m_doorWaiters = 0;
};

// Base of every toolkit object guarded by its own reader/writer lock.
class CQTKSynchronized
{
public:
    CQTKSynchronized() = default;
    ~CQTKSynchronized() {}

    CQTKRWCriticalSection& GetSyncLock() { return m_syncLock; }

    CQTKRWCriticalSection m_syncLock;
};

// Platform critical section, initialised on construction and deleted on destruction.
class CriticalSectionWrapper
{
public:
    CriticalSectionWrapper() { ::InitializeCriticalSection(&m_cs); }
    ~CriticalSectionWrapper() { ::DeleteCriticalSection(&m_cs); }
    CriticalSectionWrapper(const CriticalSectionWrapper&) = delete;
    CriticalSectionWrapper& operator=(const CriticalSectionWrapper&) = delete;

    void Enter() { ::EnterCriticalSection(&m_cs); }
    void Leave() { ::LeaveCriticalSection(&m_cs); }
    CRITICAL_SECTION* Get() { return &m_cs; }

private:
    CRITICAL_SECTION m_cs;
};

class CriticalSectionScope
{
public:
    explicit CriticalSectionScope(CriticalSectionWrapper* cs) : m_cs(cs) { m_cs->Enter(); }
    explicit CriticalSectionScope(CriticalSectionWrapper& cs) : CriticalSectionScope(&cs) {}
    ~CriticalSectionScope() { m_cs->Leave(); }
    CriticalSectionScope(const CriticalSectionScope&) = delete;
    CriticalSectionScope& operator=(const CriticalSectionScope&) = delete;

private:
    CriticalSectionWrapper* m_cs;
};

// Shared hold of a synchronised object for the scope's lifetime.
class ReadLockScope
{
public:
    explicit ReadLockScope(CQTKSynchronized* object, LONG* counter = nullptr);
    explicit ReadLockScope(CQTKSynchronized& object, LONG* counter = nullptr) : ReadLockScope(&object, counter) {}
    ~ReadLockScope();
    ReadLockScope(const ReadLockScope&) = delete;
    ReadLockScope& operator=(const ReadLockScope&) = delete;

    // Releases the shared hold before the scope ends.
    void Unlock();

    CQTKSynchronized* GetLockedObject() const { return m_object; }

private:
    CQTKRWCriticalSection* m_lock;
    CQTKSynchronized* m_object;
    LONG* m_counter;
};

// Exclusive hold of a synchronised object for the scope's lifetime.
class WriteLockScope
{
public:
    explicit WriteLockScope(CQTKSynchronized* object, LONG* counter = nullptr);
    explicit WriteLockScope(CQTKSynchronized& object, LONG* counter = nullptr) : WriteLockScope(&object, counter) {}
    ~WriteLockScope();
    WriteLockScope(const WriteLockScope&) = delete;
    WriteLockScope& operator=(const WriteLockScope&) = delete;

private:
    CQTKRWCriticalSection* m_lock;
    CQTKSynchronized* m_object;
    LONG* m_counter;
};

class RecursiveSpinLockScope
{
public:
    explicit RecursiveSpinLockScope(RecursiveSpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~RecursiveSpinLockScope() { m_lock.Unlock(); }
    RecursiveSpinLockScope(const RecursiveSpinLockScope&) = delete;
    RecursiveSpinLockScope& operator=(const RecursiveSpinLockScope&) = delete;

private:
    RecursiveSpinLock& m_lock;
};

// Per-thread maps from 32-bit keys to pointer-sized values, held in one platform TLS slot.
class ThreadLocalStore
{
public:
    typedef std::unordered_map<DWORD, void*> ThreadMap;

    ThreadLocalStore();
    ~ThreadLocalStore();
    ThreadLocalStore(const ThreadLocalStore&) = delete;
    ThreadLocalStore& operator=(const ThreadLocalStore&) = delete;

    // The calling thread's map (created on first use), or null without a TLS slot.
    ThreadMap* GetThreadMap();
    // A new key holding value in the calling thread's map; -1 when the thread has no map.
    DWORD AllocKey(void* value);
    void* GetValue(DWORD key);
    BOOL SetValue(DWORD key, void* value);
    BOOL FreeKey(DWORD key);

    // Number of per-thread maps alive (for diagnostics and tests).
    size_t GetMapCount();
    // TRUE once the process-wide store has been destroyed at exit (it then holds nothing).
    static BOOL IsDestroyed();

private:
    DWORD m_tlsIndex;
    CriticalSectionWrapper m_cs;
    std::unordered_map<ThreadMap*, ThreadMap*> m_allMaps;
};

ThreadLocalStore& ThreadLocalStoreInstance();

namespace QTKLocks
{
// Every wait of these locks sleeps at most this long at a time, so that a waiter gets in a few
// milliseconds after the lock is free however long it waited.
constexpr DWORD kLongestNapMs = 4;
// A writer's door stays shut on a first-time reader waiting at it this long at first, twice as
// long each time that did not let the writer in, and never longer than the longest shut.
constexpr DWORD kFirstShutMs = 250;
constexpr DWORD kLongestShutMs = 1000;

enum WaitKind
{
    kWaitNap,       // a sleep of ms
    kWaitDoorShut,  // a writer shut the door to new readers, to open it after ms with one waiting
};
// Seam for tests: told of every sleep and every door shut of these locks, on the waiting thread;
// lock is the RecursiveSpinLock or CQTKRWCriticalSection that waits. Null (the default): none.
typedef void (*WaitObserver)(const void* lock, WaitKind kind, DWORD ms);
void SetWaitObserver(WaitObserver observer);

// Every sleep of the locks, and every door shut, go through these two.
void Nap(const void* lock, DWORD ms);
void NoteDoorShut(const void* lock, DWORD ms);

// Sleeps 1, 2, 4, 4 ... ms while the condition holds. Exposed for the wait paths.
template <typename Cond>
void BackOffWait(Cond cond, DWORD& delay, const void* lock = nullptr)
{
    if (!cond())
        return;
    if (delay == 0)
        delay = 1;
    do {
        Nap(lock, delay);
        if (delay < kLongestNapMs)
            delay *= 2;
    } while (cond());
}
}  // namespace QTKLocks
