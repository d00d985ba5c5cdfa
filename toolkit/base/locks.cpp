#include "toolkit/base/locks.h"

#include <new>

namespace
{
typedef std::unordered_map<const CQTKRWCriticalSection*, LONG> ReadCountMap;

// The calling thread's shared holds, per lock. Shared holds are taken on nearly every hooked
// system call and every paint, so the common case must not touch the heap: a thread seldom holds
// more than a few locks at once, and those fit a fixed table; holds on further locks spill into a
// map made on demand and dropped when it empties. Plain data, zero at a thread's start.
struct ThreadReadCounts
{
    static const int kSlots = 16;
    const CQTKRWCriticalSection* locks[kSlots];
    LONG counts[kSlots];
    int used;
    ReadCountMap* spilled;
};

thread_local ThreadReadCounts t_readCounts;

LONG ReadCountOf(const CQTKRWCriticalSection* lock)
{
    const ThreadReadCounts& reads = t_readCounts;
    for (int i = 0; i < reads.used; ++i) {
        if (reads.locks[i] == lock)
            return reads.counts[i];
    }
    if (reads.spilled) {
        auto it = reads.spilled->find(lock);
        if (it != reads.spilled->end())
            return it->second;
    }
    return 0;
}

// Adds delta to the thread's count for the lock; an entry that reaches 0 is removed. A count may
// go negative (an unbalanced release) and is then kept like any other.
void AddReadCount(const CQTKRWCriticalSection* lock, LONG delta)
{
    ThreadReadCounts& reads = t_readCounts;
    for (int i = 0; i < reads.used; ++i) {
        if (reads.locks[i] != lock)
            continue;
        reads.counts[i] += delta;
        if (reads.counts[i] == 0) {
            --reads.used;
            reads.locks[i] = reads.locks[reads.used];
            reads.counts[i] = reads.counts[reads.used];
        }
        return;
    }
    if (reads.spilled) {
        auto it = reads.spilled->find(lock);
        if (it != reads.spilled->end()) {
            it->second += delta;
            if (it->second == 0) {
                reads.spilled->erase(it);
                if (reads.spilled->empty()) {
                    delete reads.spilled;
                    reads.spilled = nullptr;
                }
            }
            return;
        }
    }
    if (reads.used < ThreadReadCounts::kSlots) {
        reads.locks[reads.used] = lock;
        reads.counts[reads.used] = delta;
        ++reads.used;
        return;
    }
    if (!reads.spilled)
        reads.spilled = new ReadCountMap();
    (*reads.spilled)[lock] = delta;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

namespace
{
QTKLocks::WaitObserver volatile g_waitObserver = nullptr;
}

void QTKLocks::SetWaitObserver(WaitObserver observer)
{
    g_waitObserver = observer;
}

void QTKLocks::Nap(const void* lock, DWORD ms)
{
    if (WaitObserver observer = g_waitObserver)
        observer(lock, kWaitNap, ms);
    ::Sleep(ms);
}

void QTKLocks::NoteDoorShut(const void* lock, DWORD ms)
{
    if (WaitObserver observer = g_waitObserver)
        observer(lock, kWaitDoorShut, ms);
}

// ---------------------------------------------------------------------------------------------

void RecursiveSpinLock::Lock()
{
    DWORD delay = 0;
    while (!TryLock())
        QTKLocks::BackOffWait([this] { return m_taken != 0; }, delay, this);
}

BOOL RecursiveSpinLock::TryLock()
{
    const DWORD self = ::GetCurrentThreadId();
    if (m_owner == self) {
        ::InterlockedIncrement(&m_depth);
        return TRUE;
    }
    if (m_taken != 0)
        return FALSE;
    if (::InterlockedIncrement(&m_taken) != 1) {
        ::InterlockedDecrement(&m_taken);
        return FALSE;
    }
    ::InterlockedIncrement(&m_depth);
    m_owner = self;
    return TRUE;
}

LONG RecursiveSpinLock::Unlock()
{
    LONG before = ::InterlockedDecrement(&m_depth) + 1;
    if (before == 1) {
        m_owner = 0;
        ::InterlockedDecrement(&m_taken);
    }
    return before;
}

// ---------------------------------------------------------------------------------------------

void CQTKRWCriticalSection::Reset()
{
    m_readers = 0;
    m_writeDepth = 0;
    m_writer = 0;
    m_noReaders = 1;
    m_doorWaiters = 0;
}

LONG CQTKRWCriticalSection::GetThreadReadCount() const
{
    return ReadCountOf(this);
}

void CQTKRWCriticalSection::LockExclusive()
{
    DWORD self = ::GetCurrentThreadId();
    if (m_writer != self) {
        // A thread that reads and then writes must not wait for its own reads: give them up
        // while waiting; UnlockExclusive hands them back.
        LONG own = GetThreadReadCount();
        for (LONG i = 0; i < own; ++i) {
            if (::InterlockedDecrement(&m_readers) == 0)
                ::InterlockedExchange(&m_noReaders, 1);
        }
        WaitOutReaders();
    } else {
        m_inner.Lock();
    }
    if (::InterlockedIncrement(&m_writeDepth) == 1)
        m_writer = self;
}

// Leaves with the inner lock taken and no readers counted. Readers that come and go without pause
// would keep the no-readers flag down for ever, so a writer that has waited a while shuts the door:
// it takes the inner lock, which new readers need, and lets the readers inside leave. Threads that
// already read may still read again (LockShared lets them by), so none of them waits for the door.
// A reader inside may itself be waiting for a thread held at the door, so the door stays shut on a
// thread waiting there only for a while (nobody waiting, nobody is kept from anything); when the
// writer opens it again it lets in every reader waiting there before it shuts it once more (they
// count themselves at the door, and they look at it every few milliseconds). Each shut that did not
// let the writer in lasts twice as long as the one before, up to the longest: readers that hand the
// lock on to each other, each waiting a while for the other, tire before the writer does, and a
// thread at the door never waits longer than the longest shut for one writer.
void CQTKRWCriticalSection::WaitOutReaders()
{
    const DWORD kPatienceMs = 16;
    DWORD shutMs = QTKLocks::kFirstShutMs;
    const DWORD since = ::GetTickCount();
    DWORD delay = 1;
    for (;;) {
        if (m_noReaders == 0) {
            if (::GetTickCount() - since < kPatienceMs) {
                QTKLocks::Nap(this, delay);
                if (delay < QTKLocks::kLongestNapMs)
                    delay *= 2;
                continue;
            }
            m_inner.Lock();
            QTKLocks::NoteDoorShut(this, shutMs);
            bool someoneWaits = false;
            DWORD waitedSince = 0;
            while (m_readers > 0) {
                // Threads only join the door's waiters while it is shut, and leave only through it.
                if (!someoneWaits && m_doorWaiters > 0) {
                    someoneWaits = true;
                    waitedSince = ::GetTickCount();
                }
                if (someoneWaits && ::GetTickCount() - waitedSince >= shutMs)
                    break;
                QTKLocks::Nap(this, 1);
            }
            if (m_readers <= 0)
                return;
            m_inner.Unlock();
            // Another writer may take the door meanwhile and hold the waiters: this one waits no
            // longer than it kept the door shut.
            const DWORD open = ::GetTickCount();
            while (m_doorWaiters > 0 && ::GetTickCount() - open < shutMs)
                QTKLocks::Nap(this, 1);
            shutMs = shutMs < QTKLocks::kLongestShutMs / 2 ? shutMs * 2 : QTKLocks::kLongestShutMs;
            continue;
        }
        m_inner.Lock();
        if (m_readers <= 0)
            return;
        m_inner.Unlock();
    }
}

LONG CQTKRWCriticalSection::UnlockExclusive()
{
    DWORD self = ::GetCurrentThreadId();
    if (m_writer != self)
        return 0;
    if (m_writeDepth == 1) {
        LONG own = GetThreadReadCount();
        for (LONG i = 0; i < own; ++i) {
            m_inner.Lock();
            if (::InterlockedIncrement(&m_readers) == 1)
                ::InterlockedExchange(&m_noReaders, 0);
            m_inner.Unlock();
        }
    }
    LONG remaining = ::InterlockedDecrement(&m_writeDepth);
    if (remaining == 0)
        m_writer = 0;
    m_inner.Unlock();
    return remaining;
}

void CQTKRWCriticalSection::LockShared()
{
    if (m_writer == ::GetCurrentThreadId())
        return;   // the writer reads under its exclusive hold
    if (ReadCountOf(this) > 0) {
        // Already a reader: readers is above 0 and stays so while this thread reads, so no writer
        // can be let in meanwhile. Not waiting at a shut door keeps a writer from waiting for
        // a reader that waits for it.
        AddReadCount(this, 1);
        ::InterlockedIncrement(&m_readers);
        return;
    }
    if (m_inner.TryLock()) {
        CountIn();
        m_inner.Unlock();
        return;
    }
    // Held at the door by a writer (or for a moment by a reader counting in). Counted at the door,
    // a writer that opens it waits until this thread is in; short naps keep that wait short.
    ::InterlockedIncrement(&m_doorWaiters);
    DWORD nap = 1;
    while (!m_inner.TryLock()) {
        QTKLocks::Nap(this, nap);
        if (nap < QTKLocks::kLongestNapMs)
            nap *= 2;
    }
    CountIn();
    ::InterlockedDecrement(&m_doorWaiters);
    m_inner.Unlock();
}

// Under the inner lock.
void CQTKRWCriticalSection::CountIn()
{
    AddReadCount(this, 1);
    if (::InterlockedIncrement(&m_readers) == 1)
        ::InterlockedExchange(&m_noReaders, 0);
}

void CQTKRWCriticalSection::UnlockShared()
{
    if (m_writer == ::GetCurrentThreadId())
        return;
    AddReadCount(this, -1);
    if (::InterlockedDecrement(&m_readers) == 0)
        ::InterlockedExchange(&m_noReaders, 1);
}

// ---------------------------------------------------------------------------------------------

ReadLockScope::ReadLockScope(CQTKSynchronized* object, LONG* counter)
    : m_lock(object ? &object->m_syncLock : nullptr), m_object(object), m_counter(counter)
{
    if (m_lock)
        m_lock->LockShared();
}

ReadLockScope::~ReadLockScope()
{
    if (m_counter)
        ::InterlockedDecrement(m_counter);
    Unlock();
}

void ReadLockScope::Unlock()
{
    if (m_lock) {
        m_lock->UnlockShared();
        m_lock = nullptr;
    }
}

WriteLockScope::WriteLockScope(CQTKSynchronized* object, LONG* counter)
    : m_lock(object ? &object->m_syncLock : nullptr), m_object(object), m_counter(counter)
{
    if (m_lock)
        m_lock->LockExclusive();
}

WriteLockScope::~WriteLockScope()
{
    if (m_counter)
        ::InterlockedDecrement(m_counter);
    if (m_lock)
        m_lock->UnlockExclusive();
}

// ---------------------------------------------------------------------------------------------

namespace
{
// Set when the process-wide store has been destroyed at exit. Holders that are themselves statics
// may be torn down after it (their order depends on when each was first used): from then on the
// store answers as an unavailable one instead of touching freed maps.
volatile LONG g_threadLocalStoreGone = 0;
}

ThreadLocalStore::ThreadLocalStore() : m_tlsIndex(::TlsAlloc())
{
}

ThreadLocalStore::~ThreadLocalStore()
{
    g_threadLocalStoreGone = 1;
    if (m_tlsIndex != TLS_OUT_OF_INDEXES)
        ::TlsFree(m_tlsIndex);
    for (auto& entry : m_allMaps)
        delete entry.first;
    m_allMaps.clear();
}

ThreadLocalStore::ThreadMap* ThreadLocalStore::GetThreadMap()
{
    if (g_threadLocalStoreGone || m_tlsIndex == TLS_OUT_OF_INDEXES)
        return nullptr;
    if (auto* map = static_cast<ThreadMap*>(::TlsGetValue(m_tlsIndex)))
        return map;
    auto* map = new ThreadMap();
    if (!::TlsSetValue(m_tlsIndex, map)) {
        delete map;
        return nullptr;
    }
    CriticalSectionScope scope(m_cs);
    m_allMaps[map] = map;
    return map;
}

DWORD ThreadLocalStore::AllocKey(void* value)
{
    // Keys come from one process-wide counter: holders use the same key in every thread's map,
    // so a key drawn per thread (and checked only against that thread's map) could collide with
    // another holder's key in another thread.
    static volatile LONG s_nextKey = 0;
    ThreadMap* map = GetThreadMap();
    if (!map)
        return static_cast<DWORD>(-1);
    DWORD key;
    do {
        key = static_cast<DWORD>(::InterlockedIncrement(&s_nextKey));
    } while (key == 0 || key == static_cast<DWORD>(-1) || map->count(key) != 0);
    (*map)[key] = value;
    return key;
}

void* ThreadLocalStore::GetValue(DWORD key)
{
    if (g_threadLocalStoreGone || m_tlsIndex == TLS_OUT_OF_INDEXES)
        return nullptr;
    auto* map = static_cast<ThreadMap*>(::TlsGetValue(m_tlsIndex));
    if (!map)
        return nullptr;
    auto it = map->find(key);
    return it == map->end() ? nullptr : it->second;
}

BOOL ThreadLocalStore::SetValue(DWORD key, void* value)
{
    ThreadMap* map = GetThreadMap();
    if (!map)
        return FALSE;
    (*map)[key] = value;
    return TRUE;
}

BOOL ThreadLocalStore::FreeKey(DWORD key)
{
    ThreadMap* map = GetThreadMap();
    if (!map)
        return FALSE;
    map->erase(key);
    if (map->empty()) {
        {
            CriticalSectionScope scope(m_cs);
            m_allMaps.erase(map);
        }
        delete map;
        ::TlsSetValue(m_tlsIndex, nullptr);
    }
    return TRUE;
}

BOOL ThreadLocalStore::IsDestroyed()
{
    return g_threadLocalStoreGone != 0;
}

size_t ThreadLocalStore::GetMapCount()
{
    if (g_threadLocalStoreGone)
        return 0;
    CriticalSectionScope scope(m_cs);
    return m_allMaps.size();
}

ThreadLocalStore& ThreadLocalStoreInstance()
{
    static ThreadLocalStore store;
    return store;
}
