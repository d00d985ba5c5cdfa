#include "toolkit/base/worker_pool.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace
{
const int kMostThreads = 8;

std::atomic<int> g_mode(QTKParallelAutomatic);
std::atomic<int> g_threadLimit(0);

int MachineThreads()
{
    static const int threads =
        static_cast<int>(std::min<unsigned>(kMostThreads, std::max(1u, std::thread::hardware_concurrency())));
    return threads;
}

double NowMicroseconds()
{
    static const double perMicrosecond = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1e6;
    }();
    LARGE_INTEGER c;
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / perMicrosecond;
}

// Spins until done() holds or the time is up; true when done() held. Loops of one drawing come
// back to back (one per span or per band of rows), and waking a sleeping thread costs more under
// Wine than most of them, so threads look for a short while before they sleep.
template <typename Done>
bool SpinFor(double microseconds, Done done)
{
    if (done())
        return true;   // without reading the clock, which costs about a microsecond under emulation
    const double end = NowMicroseconds() + microseconds;
    for (;;)
    {
        for (int i = 0; i < 64; ++i)
        {
            if (done())
                return true;
            YieldProcessor();
        }
        if (NowMicroseconds() > end)
            return done();
    }
}

const double kWorkerSpinMicroseconds = 50.0;
const double kCallerSpinMicroseconds = 200.0;
// A sleeping worker is woken only once the calling thread has spent this long on a loop with
// chunks left. Waking one costs its caller a system call of tens of microseconds under Wine (more
// than twice that under emulation, bench_images measures it), more than a short loop takes
// whole: such a loop ends on the calling thread before a woken worker could have joined, and
// paid the wake for nothing. A longer loop pays it once it has shown that it is long.
const double kLateWakeMicroseconds = 50.0;

// One loop handed to the pool. It lives on the stack of the thread that runs the loop. Workers
// reach it only through the pool's current-loop pointer, count themselves in before they take a
// chunk and out when they stop, and the calling thread does not return before the last one has
// left: a worker therefore never carries a chunk index or a count of one loop into the next.
struct LoopRecord
{
    const std::function<void(int, int)>* body = nullptr;
    int n = 0;
    int chunks = 0;
    int helpers = 0;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;      // the first exception, written under the pool lock
    std::atomic<int> attached{0};  // workers inside the loop, changed under the pool lock
};

// True on the pool's workers always, and on a calling thread while it runs its loop: a loop
// started there runs on that thread, because the pool is already busy with the loop around it.
thread_local bool t_insideLoop = false;

class WorkerPool
{
public:
    static WorkerPool& Instance()
    {
        // Never destroyed: the workers wait for loops until the process ends.
        static WorkerPool* pool = new WorkerPool();
        return *pool;
    }

    // Runs the loop on the pool and the calling thread; false, with nothing run, when the pool
    // cannot take it (busy, no workers).
    bool Run(int n, int threads, const std::function<void(int, int)>& body)
    {
        if (t_insideLoop)
            return false;
        LoopRecord loop;
        loop.body = &body;
        loop.n = n;
        if (m_workers.load() < threads - 1)
        {
            ::AcquireSRWLockExclusive(&m_lock);
            StartWorkers(threads - 1);
            ::ReleaseSRWLockExclusive(&m_lock);
        }
        loop.helpers = std::min(std::min(threads - 1, m_workers.load()), n - 1);
        if (loop.helpers <= 0)
            return false;
        // A few chunks per thread, claimed one at a time, even out threads that start late.
        loop.chunks = std::min(n, (loop.helpers + 1) * 4);
        // Workers still looking for a loop (back to back) see it at once. Sleeping ones would need
        // a wake, which costs more than a short loop takes whole (see kLateWakeMicroseconds): the
        // loop then starts on the calling thread alone, unseen by the pool, and is handed to it,
        // with a wake for the first worker, only once it has run for a while. Each worker that
        // joins wakes the next one.
        bool alone = m_slots[0].sleeping.load();
        bool shared = false;
        if (!alone)
        {
            if (!Share(loop))
                return false;
            shared = true;
            // Read after the loop was shared: a worker that had not gone to sleep by then sees it.
            alone = m_slots[0].sleeping.load();
        }

        t_insideLoop = true;
        // While alone, the calling thread takes 1, 1, 2, 4 ... chunks at a time, one call of the
        // body each, and reads the clock only between them (under emulation a call through the
        // loop's function or a reading of the clock costs about a microsecond, as much as a short
        // chunk).
        const double start = alone ? NowMicroseconds() : 0.0;
        int done = 0;
        RunChunks(loop, [&](int claimed) {
            done += claimed;
            if (!alone)
                return 1;
            if (NowMicroseconds() - start < kLateWakeMicroseconds)
                return done;
            alone = false;
            if (!shared)
                shared = Share(loop);   // another thread's loop holds the pool: this one stays here
            if (shared)
                WakeFirstWorker();
            return 1;
        });
        t_insideLoop = false;

        if (shared)
        {
            SpinFor(kCallerSpinMicroseconds, [&] { return loop.attached.load() == 0; });
            ::AcquireSRWLockExclusive(&m_lock);
            m_current = nullptr;
            while (loop.attached.load() > 0)
                ::SleepConditionVariableSRW(&m_left, &m_lock, INFINITE, 0);
            ::ReleaseSRWLockExclusive(&m_lock);
        }
        if (loop.error)
            std::rethrow_exception(loop.error);
        return true;
    }

    int WorkerCount() { return m_workers.load(); }

private:
    WorkerPool() = default;

    // Under the lock.
    void StartWorkers(int wanted)
    {
        while (m_workers < wanted)
        {
            try
            {
                std::thread(&WorkerPool::WorkerMain, this, m_workers.load()).detach();
            }
            catch (...)
            {
                // No more threads to be had: the loop shares out among those there are.
                break;
            }
            m_workers.fetch_add(1);
        }
    }

    // Makes loop the pool's current one; false when another thread's loop is running.
    bool Share(LoopRecord& loop)
    {
        ::AcquireSRWLockExclusive(&m_lock);
        const bool free = m_current == nullptr;
        if (free)
        {
            m_current = &loop;
            m_generation.store(m_generation.load() + 1);
        }
        ::ReleaseSRWLockExclusive(&m_lock);
        return free;
    }

    void WakeFirstWorker()
    {
        ::AcquireSRWLockExclusive(&m_lock);
        const bool wake = m_slots[0].sleeping;
        ::ReleaseSRWLockExclusive(&m_lock);
        if (wake)
            ::WakeConditionVariable(&m_slots[0].wake);
    }

    // Claims chunks and runs them; after each claim with chunks left, nextClaim(chunks claimed)
    // says how many the next claim takes (one call of the body for all of them).
    template <typename NextClaim>
    void RunChunks(LoopRecord& loop, NextClaim nextClaim)
    {
        int take = 1;
        while (!loop.failed.load())
        {
            const int chunk = loop.next.fetch_add(take);
            if (chunk >= loop.chunks)
                break;
            const int end = std::min(chunk + take, loop.chunks);
            const int first = static_cast<int>(static_cast<long long>(loop.n) * chunk / loop.chunks);
            const int last = static_cast<int>(static_cast<long long>(loop.n) * end / loop.chunks);
            try
            {
                (*loop.body)(first, last);
            }
            catch (...)
            {
                ::AcquireSRWLockExclusive(&m_lock);
                if (!loop.error)
                    loop.error = std::current_exception();
                ::ReleaseSRWLockExclusive(&m_lock);
                loop.failed.store(true);
            }
            if (loop.next.load() < loop.chunks)
                take = std::max(1, nextClaim(end - chunk));
        }
    }

    // Waits for a loop newer than the one last seen that wants this worker, and counts the
    // worker in.
    LoopRecord* Attach(int index, unsigned& seen)
    {
        for (;;)
        {
            SpinFor(kWorkerSpinMicroseconds, [&] { return m_generation.load() != seen; });
            ::AcquireSRWLockExclusive(&m_lock);
            WorkerSlot& slot = m_slots[index];
            while (m_generation.load() == seen)
            {
                slot.sleeping = true;
                ::SleepConditionVariableSRW(&slot.wake, &m_lock, INFINITE, 0);
                slot.sleeping = false;
            }
            seen = m_generation.load();
            LoopRecord* loop = m_current;
            if (loop && index < loop->helpers && loop->next.load() < loop->chunks && !loop->failed.load())
            {
                loop->attached.fetch_add(1);
                WorkerSlot* next = index + 1 < loop->helpers ? &m_slots[index + 1] : nullptr;
                const bool wakeNext = next && next->sleeping;
                ::ReleaseSRWLockExclusive(&m_lock);
                if (wakeNext)
                    ::WakeConditionVariable(&next->wake);
                return loop;
            }
            ::ReleaseSRWLockExclusive(&m_lock);
        }
    }

    // Counts the worker out; the loop must not be touched afterwards, its caller may have left.
    void Detach(LoopRecord* loop)
    {
        ::AcquireSRWLockExclusive(&m_lock);
        const bool callerWaits = loop->attached.fetch_sub(1) == 1 && m_current != loop;
        ::ReleaseSRWLockExclusive(&m_lock);
        if (callerWaits)
            ::WakeAllConditionVariable(&m_left);
    }

    void WorkerMain(int index)
    {
        t_insideLoop = true;
        unsigned seen = 0;
        for (;;)
        {
            LoopRecord* loop = Attach(index, seen);
            RunChunks(*loop, [](int) { return 1; });
            Detach(loop);
        }
    }

    // Where a worker sleeps between loops; changed under the lock, read without it by a calling
    // thread that decides whether to start alone.
    struct WorkerSlot
    {
        CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
        std::atomic<bool> sleeping{false};
    };

    SRWLOCK m_lock = SRWLOCK_INIT;
    WorkerSlot m_slots[kMostThreads];
    CONDITION_VARIABLE m_left = CONDITION_VARIABLE_INIT;  // the last worker left a closed loop
    LoopRecord* m_current = nullptr;
    // Changed only under the lock; read without it by spinning threads.
    std::atomic<unsigned> m_generation{0};
    std::atomic<int> m_workers{0};   // changed under the lock
};
} // namespace

void QTKSetParallelMode(int mode)
{
    g_mode.store(mode);
}

int QTKGetParallelMode()
{
    return g_mode.load();
}

void QTKSetParallelThreadLimit(int threads)
{
    g_threadLimit.store(threads);
}

int QTKGetParallelThreadLimit()
{
    return g_threadLimit.load();
}

int QTKWorkerPoolThreadCount()
{
    return WorkerPool::Instance().WorkerCount();
}

void QTKParallelForWork(int n, int pixelsPerIndex, const std::function<void(int, int)>& body)
{
    if (n <= 0)
        return;
    const int mode = g_mode.load();
    const long long work = static_cast<long long>(n) * std::max(pixelsPerIndex, 1);
    const int limit = g_threadLimit.load();
    const int threads = limit > 0 ? std::min(limit, MachineThreads()) : MachineThreads();
    if (n == 1 || mode == QTKParallelInline || threads < 2 ||
        (mode != QTKParallelAlways && work < QTK_PARALLEL_THRESHOLD) ||
        !WorkerPool::Instance().Run(n, threads, body))
        body(0, n);
}

void QTKParallelFor(int n, const std::function<void(int, int)>& body)
{
    QTKParallelForWork(n, 1, body);
}
