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
        ::AcquireSRWLockExclusive(&m_lock);
        if (m_current)
        {
            ::ReleaseSRWLockExclusive(&m_lock);
            return false;
        }
        StartWorkers(threads - 1);
        loop.helpers = std::min(std::min(threads - 1, m_workers), n - 1);
        if (loop.helpers <= 0)
        {
            ::ReleaseSRWLockExclusive(&m_lock);
            return false;
        }
        // A few chunks per thread, claimed one at a time, even out threads that start late.
        loop.chunks = std::min(n, (loop.helpers + 1) * 4);
        m_current = &loop;
        m_generation.store(m_generation.load() + 1);
        // Only the first worker is woken here; each worker that joins wakes the next one. A
        // wake-up is a system call that costs tens of microseconds under Wine, and the caller
        // would otherwise pay one per worker before it starts on its own chunks.
        const bool wake = m_slots[0].sleeping;
        ::ReleaseSRWLockExclusive(&m_lock);
        if (wake)
            ::WakeConditionVariable(&m_slots[0].wake);

        t_insideLoop = true;
        RunChunks(loop);
        t_insideLoop = false;

        SpinFor(kCallerSpinMicroseconds, [&] { return loop.attached.load() == 0; });
        ::AcquireSRWLockExclusive(&m_lock);
        m_current = nullptr;
        while (loop.attached.load() > 0)
            ::SleepConditionVariableSRW(&m_left, &m_lock, INFINITE, 0);
        ::ReleaseSRWLockExclusive(&m_lock);
        if (loop.error)
            std::rethrow_exception(loop.error);
        return true;
    }

    int WorkerCount()
    {
        ::AcquireSRWLockShared(&m_lock);
        const int workers = m_workers;
        ::ReleaseSRWLockShared(&m_lock);
        return workers;
    }

private:
    WorkerPool() = default;

    // Under the lock.
    void StartWorkers(int wanted)
    {
        while (m_workers < wanted)
        {
            try
            {
                std::thread(&WorkerPool::WorkerMain, this, m_workers).detach();
            }
            catch (...)
            {
                // No more threads to be had: the loop shares out among those there are.
                break;
            }
            ++m_workers;
        }
    }

    void RunChunks(LoopRecord& loop)
    {
        while (!loop.failed.load())
        {
            const int chunk = loop.next.fetch_add(1);
            if (chunk >= loop.chunks)
                break;
            const int first = static_cast<int>(static_cast<long long>(loop.n) * chunk / loop.chunks);
            const int last = static_cast<int>(static_cast<long long>(loop.n) * (chunk + 1) / loop.chunks);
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
            RunChunks(*loop);
            Detach(loop);
        }
    }

    // Where a worker sleeps between loops; changed under the lock.
    struct WorkerSlot
    {
        CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
        bool sleeping = false;
    };

    SRWLOCK m_lock = SRWLOCK_INIT;
    WorkerSlot m_slots[kMostThreads];
    CONDITION_VARIABLE m_left = CONDITION_VARIABLE_INIT;  // the last worker left a closed loop
    LoopRecord* m_current = nullptr;
    // Changed only under the lock; read without it by spinning threads.
    std::atomic<unsigned> m_generation{0};
    int m_workers = 0;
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
