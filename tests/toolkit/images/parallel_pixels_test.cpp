#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/toolkit/images/image_test_support.h"
#include "toolkit/images/parallel_pixels.h"

namespace
{
// What the loops of one run saw. Shared with the thread that drives them, so that a loop which
// never returns cannot leave that thread writing into a finished test's stack.
struct AlternatingRun
{
    static const int kLargest = 32;
    std::atomic<int> hits[kLargest];
    std::atomic<int> inFlight{0};
    std::atomic<int> roundsDone{0};
    std::atomic<int> repeatedOrLost{0};
    std::atomic<int> outOfRange{0};
    std::atomic<int> bodiesAfterReturn{0};
    std::atomic<bool> finished{false};

    AlternatingRun()
    {
        for (auto& h : hits)
            h.store(0);
    }
};
} // namespace

// Loops of different sizes back to back, always through the workers: a worker still leaving one
// loop must never take a chunk of the next one, so every index runs exactly once per loop, no
// body is running when the loop returns, and no loop waits for ever.
TEST(ImagesParallelLoopTest, AlternatingSizesRunEveryIndexOnceAndReturn)
{
    ParallelModeScope scope(2);
    const int kRounds = 20000;
    auto run = std::make_shared<AlternatingRun>();
    std::thread driver([run] {
        for (int round = 0; round < kRounds; ++round)
        {
            const int n = (round % 2) ? 8 : AlternatingRun::kLargest;
            QTKImagesParallelFor(n, 1, [&](int first, int last) {
                ++run->inFlight;
                if (first < 0 || last > n || first >= last)
                    ++run->outOfRange;
                for (int i = std::max(first, 0); i < std::min(last, AlternatingRun::kLargest); ++i)
                    ++run->hits[i];
                --run->inFlight;
            });
            if (run->inFlight.load() != 0)
                ++run->bodiesAfterReturn;
            for (int i = 0; i < AlternatingRun::kLargest; ++i)
            {
                if (run->hits[i].exchange(0) != (i < n ? 1 : 0))
                    ++run->repeatedOrLost;
            }
            ++run->roundsDone;
        }
        run->finished = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (!run->finished.load() && std::chrono::steady_clock::now() < deadline)
        ::Sleep(5);
    if (run->finished.load())
        driver.join();
    else
        driver.detach();
    ASSERT_TRUE(run->finished.load()) << "a loop never returned after " << run->roundsDone.load() << " rounds";
    EXPECT_EQ(0, run->repeatedOrLost.load());
    EXPECT_EQ(0, run->outOfRange.load());
    EXPECT_EQ(0, run->bodiesAfterReturn.load());
}
