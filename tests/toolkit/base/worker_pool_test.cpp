#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "toolkit/base/worker_pool.h"

namespace
{
// Restores the pool's mode and thread limit when a test leaves.
class PoolSettingsScope
{
public:
    PoolSettingsScope(int mode, int threads) : m_mode(QTKGetParallelMode()), m_threads(QTKGetParallelThreadLimit())
    {
        QTKSetParallelMode(mode);
        QTKSetParallelThreadLimit(threads);
    }
    ~PoolSettingsScope()
    {
        QTKSetParallelMode(m_mode);
        QTKSetParallelThreadLimit(m_threads);
    }

private:
    int m_mode, m_threads;
};

struct Chunk
{
    int first, last;
    DWORD thread;
};

// Runs one loop and returns its chunks in the order of their first index.
std::vector<Chunk> ChunksOf(int n)
{
    std::mutex lock;
    std::vector<Chunk> chunks;
    QTKParallelFor(n, [&](int first, int last) {
        std::lock_guard<std::mutex> hold(lock);
        chunks.push_back({first, last, ::GetCurrentThreadId()});
    });
    std::sort(chunks.begin(), chunks.end(), [](const Chunk& a, const Chunk& b) { return a.first < b.first; });
    return chunks;
}

thread_local bool t_visited = false;
} // namespace

// The loop's contract in every mode: contiguous non-empty chunks that tile [0, n) exactly once,
// one index on the calling thread, nothing for an empty range.
TEST(WorkerPoolTest, ChunksTileTheRangeExactlyOnce)
{
    const int sizes[] = {-5, 0, 1, 2, 7, 63, 64, 1000, 65537, 1 << 20};
    for (int mode : {QTKParallelAutomatic, QTKParallelInline, QTKParallelAlways})
    {
        PoolSettingsScope settings(mode, 0);
        for (int n : sizes)
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", n " << n);
            const std::vector<Chunk> chunks = ChunksOf(n);
            if (n <= 0)
            {
                EXPECT_TRUE(chunks.empty());
                continue;
            }
            ASSERT_FALSE(chunks.empty());
            int expected = 0;
            for (const Chunk& c : chunks)
            {
                EXPECT_EQ(expected, c.first);
                EXPECT_LT(c.first, c.last);
                expected = c.last;
            }
            EXPECT_EQ(n, expected);
            if (n == 1 || mode == QTKParallelInline)
            {
                ASSERT_EQ(1u, chunks.size());
                EXPECT_EQ(::GetCurrentThreadId(), chunks[0].thread);
            }
        }
    }
}

// Workers are started once and kept: many loops in a row meet only as many new threads as the
// pool holds, not a new set per loop.
TEST(WorkerPoolTest, WorkersAreKeptAcrossLoops)
{
    const int kLoops = 50;
    const int n = 1 << 20;
    std::vector<int> cells(n);
    std::atomic<int> newThreads{0};
    int loopsOnSeveralThreads = 0;
    for (int loop = 0; loop < kLoops; ++loop)
    {
        std::mutex lock;
        std::set<DWORD> threads;
        QTKParallelFor(n, [&](int first, int last) {
            if (!t_visited)
            {
                t_visited = true;
                ++newThreads;
            }
            for (int i = first; i < last; ++i)
                cells[i] += i;
            std::lock_guard<std::mutex> hold(lock);
            threads.insert(::GetCurrentThreadId());
        });
        if (threads.size() > 1)
            ++loopsOnSeveralThreads;
    }
    const int machine = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (machine > 1)
    {
        EXPECT_GT(loopsOnSeveralThreads, 0) << "no loop was shared with a worker";
    }
    EXPECT_LE(newThreads.load(), machine);
    EXPECT_EQ(kLoops * (n - 1), cells[n - 1]);
}

// Workers asleep after a pause are woken only once the calling thread has been busy with a loop for
// a while; a loop that is long enough must still be shared. Each chunk sleeps, so the calling
// thread alone would take well over a second: a woken worker has time to join many times over.
TEST(WorkerPoolTest, ALongLoopAfterAPauseWakesTheSleepingWorkers)
{
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one processor: the pool has no workers";
    PoolSettingsScope settings(QTKParallelAlways, 0);
    QTKParallelFor(64, [](int, int) {});   // the workers exist
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ::Sleep(200);   // far past the workers' spin: they sleep
        std::mutex lock;
        std::set<DWORD> threads;
        QTKParallelFor(64, [&](int, int) {
            ::Sleep(20);
            std::lock_guard<std::mutex> hold(lock);
            threads.insert(::GetCurrentThreadId());
        });
        EXPECT_GT(threads.size(), 1u);
    }
}

// A body that throws on any thread: the caller gets the exception once every chunk has ended,
// and the pool serves the next loop as before.
TEST(WorkerPoolTest, ExceptionsReachTheCaller)
{
    const int n = 1 << 16;
    const struct
    {
        const char* name;
        bool (*throws)(int first, int last, int n);
    } cases[] = {
        {"last chunk", [](int, int last, int n) { return last == n; }},
        {"first chunk", [](int first, int, int) { return first == 0; }},
        {"every chunk", [](int, int, int) { return true; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::atomic<int> running{0};
        std::atomic<int> after{0};
        bool caught = false;
        try
        {
            QTKParallelFor(n, [&](int first, int last) {
                ++running;
                ::Sleep(1);
                --running;
                if (c.throws(first, last, n))
                    throw std::runtime_error(c.name);
            });
        }
        catch (const std::runtime_error& e)
        {
            caught = true;
            EXPECT_STREQ(c.name, e.what());
            after = running.load();
        }
        EXPECT_TRUE(caught);
        EXPECT_EQ(0, after.load());
        std::vector<int> seen(n);
        QTKParallelFor(n, [&](int first, int last) {
            for (int i = first; i < last; ++i)
                ++seen[i];
        });
        EXPECT_EQ(std::vector<int>(n, 1), seen);
    }
}
