#include "toolkit/images/parallel_pixels.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
std::atomic<int> g_mode(0);
std::atomic<int> g_workers(0);

// Worker threads started once and kept: a thread start costs milliseconds under Wine (measured
// by the image benchmark), far more than most pixel loops. One loop runs at a time; a loop
// started while another runs, or from inside one, runs on its calling thread.
class WorkerPool
{
public:
    static WorkerPool& Instance()
    {
        // Never destroyed: the workers wait for work until the process ends.
        static WorkerPool* pool = new WorkerPool();
        return *pool;
    }

    bool Run(int n, int workers, const std::function<void(int, int)>& body)
    {
        if (t_inLoop)
            return false;
        std::unique_lock<std::mutex> busy(m_runLock, std::try_to_lock);
        if (!busy.owns_lock())
            return false;
        EnsureThreads(workers - 1);
        const int helpers = std::min<int>(workers - 1, static_cast<int>(m_threads.size()));
        const int chunks = std::min(n, (helpers + 1) * 4);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_body = &body;
            m_n = n;
            m_chunks = chunks;
            m_next.store(0);
            m_done = 0;
            m_helpers = helpers;
            ++m_generation;
        }
        m_wake.notify_all();
        Work();
        std::unique_lock<std::mutex> lock(m_lock);
        m_finished.wait(lock, [&] { return m_done == m_chunks; });
        m_body = nullptr;
        return true;
    }

private:
    void EnsureThreads(int wanted)
    {
        while (static_cast<int>(m_threads.size()) < wanted)
        {
            try
            {
                const int index = static_cast<int>(m_threads.size());
                m_threads.emplace_back([this, index] { Loop(index); });
                m_threads.back().detach();
            }
            catch (...)
            {
                break;
            }
        }
    }

    // Takes chunks until none is left.
    void Work()
    {
        t_inLoop = true;
        for (;;)
        {
            const int c = m_next.fetch_add(1);
            if (c >= m_chunks)
                break;
            const int first = static_cast<int>(static_cast<long long>(m_n) * c / m_chunks);
            const int last = static_cast<int>(static_cast<long long>(m_n) * (c + 1) / m_chunks);
            try
            {
                (*m_body)(first, last);
            }
            catch (...)
            {
            }
            std::lock_guard<std::mutex> lock(m_lock);
            if (++m_done == m_chunks)
                m_finished.notify_all();
        }
        t_inLoop = false;
    }

    void Loop(int index)
    {
        unsigned long long seen = 0;
        for (;;)
        {
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wake.wait(lock, [&] { return m_generation != seen && index < m_helpers; });
                seen = m_generation;
            }
            Work();
        }
    }

    std::mutex m_runLock;
    std::mutex m_lock;
    std::condition_variable m_wake, m_finished;
    std::vector<std::thread> m_threads;
    const std::function<void(int, int)>* m_body = nullptr;
    int m_n = 0, m_chunks = 0, m_done = 0, m_helpers = 0;
    std::atomic<int> m_next{0};
    unsigned long long m_generation = 0;
    static thread_local bool t_inLoop;
};

thread_local bool WorkerPool::t_inLoop = false;

int MachineWorkers()
{
    const unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::min(8u, std::max(1u, n)));
}
} // namespace

void QTKImagesSetParallelMode(int mode)
{
    g_mode.store(mode);
}

int QTKImagesGetParallelMode()
{
    return g_mode.load();
}

void QTKImagesSetWorkerLimit(int workers)
{
    g_workers.store(workers);
}

void QTKImagesParallelFor(int n, int pixelsPerIndex, const std::function<void(int, int)>& body)
{
    if (n <= 0)
        return;
    const int mode = g_mode.load();
    const long long work = static_cast<long long>(n) * (pixelsPerIndex > 0 ? pixelsPerIndex : 1);
    const int limit = g_workers.load();
    const int workers = limit > 0 ? std::min(limit, MachineWorkers()) : MachineWorkers();
    if (n == 1 || mode == 1 || workers < 2 || (mode == 0 && work < QTK_IMAGES_PARALLEL_THRESHOLD) ||
        !WorkerPool::Instance().Run(n, workers, body))
        body(0, n);
}
