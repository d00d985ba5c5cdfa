// The memory markup objects live in: blocks of every size kept apart, across slabs and threads,
// handed out again once freed (also when another thread frees them, and when the thread that
// freed them has ended), with memory bounded by what is live, and dead-filled when freed so that
// a released object used again faults as it would under a checking heap.
#include <gtest/gtest.h>

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "toolkit/markup/core/markup_blocks.h"
#include "toolkit/markup/core/markup_thread_state.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
struct Block
{
    BYTE* bytes;
    size_t size;
    BYTE mark;
};

void Fill(const Block& block)
{
    std::memset(block.bytes, block.mark, block.size);
}

bool Intact(const Block& block)
{
    for (size_t i = 0; i < block.size; ++i) {
        if (block.bytes[i] != block.mark)
            return false;
    }
    return true;
}

bool HasThreadState()
{
    return g_qtkMarkupThreadSlot != TLS_OUT_OF_INDEXES && ::TlsGetValue(g_qtkMarkupThreadSlot) != nullptr;
}

// Takes blocks of the size until every one of expected has been handed out again (or a bound is
// reached, as when they were lost); answers how many were, and frees what it took.
size_t TakeUntilSeen(size_t size, const std::set<BYTE*>& expected)
{
    std::vector<Block> taken;
    size_t found = 0;
    for (size_t i = 0; i < 20000 && found < expected.size(); ++i) {
        taken.push_back(Block{static_cast<BYTE*>(QTKMarkupAllocateBlock(size)), size, static_cast<BYTE>(i % 200 + 1)});
        Fill(taken.back());
        if (expected.count(taken.back().bytes))
            ++found;
    }
    size_t damaged = 0;
    for (const Block& block : taken) {
        if (!Intact(block))
            ++damaged;
        QTKMarkupFreeBlock(block.bytes);
    }
    EXPECT_EQ(0u, damaged);
    return found;
}

// One batch of blocks at a time, from the thread that took them to the thread that frees them.
class BatchSlot
{
public:
    void Put(std::vector<DWORD*> batch)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_full; });
        m_batch = std::move(batch);
        m_full = true;
        m_changed.notify_all();
    }
    std::vector<DWORD*> Get()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_full; });
        m_full = false;
        m_changed.notify_all();
        return std::move(m_batch);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<DWORD*> m_batch;
    bool m_full = false;
};

// A block the armed thread frees when it ends, after the toolkit's own thread-end clean-up, as
// another library's thread-end callback could.
volatile DWORD g_freeAtEndThread;
void* g_freeAtEndBlock;
bool g_stateGoneBeforeLateFree;
bool g_stateMadeByLateFree;

void NTAPI FreeAfterThreadCleanUp(PVOID, DWORD reason, PVOID)
{
    if (reason != DLL_THREAD_DETACH || g_freeAtEndThread != ::GetCurrentThreadId())
        return;
    g_stateGoneBeforeLateFree = !HasThreadState();
    QTKMarkupFreeBlock(g_freeAtEndBlock);
    g_stateMadeByLateFree = HasThreadState();
    g_freeAtEndThread = 0;
}
}  // namespace

// The loader calls the executable's thread callbacks in the order of their section names: this
// one after the platform layer's (".CRT$XLP"), which frees the per-thread objects.
extern "C" __attribute__((section(".CRT$XLQ"), used)) const PIMAGE_TLS_CALLBACK markupBlocksTestLateFree =
    FreeAfterThreadCleanUp;

TEST(MarkupBlocks, BlocksOfEverySizeStayApartAcrossSlabsAndFreedOnesAreTakenAgain)
{
    // Sizes on both sides of each rounding step and of the largest pooled size; enough blocks of
    // each to fill several slabs.
    const size_t sizes[] = {1, 15, 16, 17, 48, 100, 511, 512, 513, 4000};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        const size_t count = size <= 512 ? 3 * 65536 / ((size + 15) / 16 * 16) + 7 : 40;
        std::vector<Block> live;
        for (size_t i = 0; i < count; ++i) {
            live.push_back(Block{static_cast<BYTE*>(QTKMarkupAllocateBlock(size)), size, static_cast<BYTE>(i * 7 + 1)});
            ASSERT_NE(nullptr, live.back().bytes);
            Fill(live.back());
        }
        for (const Block& block : live)
            ASSERT_TRUE(Intact(block));
        // Every other block freed, then as many taken again: the new ones overwrite no live one.
        std::vector<Block> kept;
        for (size_t i = 0; i < live.size(); ++i) {
            if (i % 2)
                QTKMarkupFreeBlock(live[i].bytes);
            else
                kept.push_back(live[i]);
        }
        for (size_t i = 0; i < count / 2; ++i) {
            kept.push_back(Block{static_cast<BYTE*>(QTKMarkupAllocateBlock(size)), size, static_cast<BYTE>(i * 5 + 3)});
            Fill(kept.back());
        }
        for (const Block& block : kept)
            ASSERT_TRUE(Intact(block));
        if (size <= 512) {
            // The memory of a freed block serves the next block of its size.
            QTKMarkupFreeBlock(kept.back().bytes);
            BYTE* again = static_cast<BYTE*>(QTKMarkupAllocateBlock(size));
            EXPECT_EQ(kept.back().bytes, again);
            kept.back().bytes = again;
        }
        for (const Block& block : kept)
            QTKMarkupFreeBlock(block.bytes);
    }
    QTKMarkupFreeBlock(nullptr);
}

TEST(MarkupBlocks, AReleasedObjectIsDeadFilledSoThatUsingItAgainFaults)
{
    CQTKMarkupInt* value = new CQTKMarkupInt(42);
    const DWORD* words = reinterpret_cast<const DWORD*>(value);
    EXPECT_NE(0xFEEEFEEEu, words[0]);
    value->Release();
    // Its table pointer and its fields now hold the pattern a call or read through them trips on.
    EXPECT_EQ(0xFEEEFEEEu, words[0]);
    EXPECT_EQ(0xFEEEFEEEu, words[sizeof(CQTKMarkupInt) / sizeof(DWORD) - 1]);
    // A string keeps its characters in its own block, which is dead-filled the same way.
    CQTKMarkupString* text = CQTKMarkupString::CreateValue(L"released", -1);
    const DWORD* textWords = reinterpret_cast<const DWORD*>(text);
    text->Release();
    EXPECT_EQ(0xFEEEFEEEu, textWords[0]);
}

TEST(MarkupBlocks, ThreadsTakingAndFreeingTheirOwnBlocksNeverShareOne)
{
    const int kThreads = 3;
    const int kRounds = 4000;
    std::vector<std::thread> threads;
    std::vector<int> damaged(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &damaged] {
            std::vector<Block> live;
            for (int i = 0; i < kRounds; ++i) {
                const size_t size = 8 + static_cast<size_t>((i * 37 + t * 11) % 300);
                live.push_back(Block{static_cast<BYTE*>(QTKMarkupAllocateBlock(size)), size,
                                     static_cast<BYTE>(t * 64 + i % 61 + 1)});
                Fill(live.back());
                if (live.size() > 50) {
                    // Freed out of order, some of them after the other threads took theirs.
                    const size_t victim = static_cast<size_t>(i * 13) % live.size();
                    if (!Intact(live[victim]))
                        ++damaged[static_cast<size_t>(t)];
                    QTKMarkupFreeBlock(live[victim].bytes);
                    live.erase(live.begin() + static_cast<std::ptrdiff_t>(victim));
                }
            }
            for (const Block& block : live) {
                if (!Intact(block))
                    ++damaged[static_cast<size_t>(t)];
                QTKMarkupFreeBlock(block.bytes);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(0, damaged[static_cast<size_t>(t)]) << "thread " << t;
}

TEST(MarkupBlocks, ThreadsTakeAndFreeBlocksOfEachOtherWithoutSharingOne)
{
    // Two threads each take a batch of blocks per round, hand it to the other and free the batch
    // the other handed them: every block is freed on the thread that did not take it, while its
    // taker goes on taking. Each takes a size of its own, so neither reuses what it frees for the
    // other. Each block carries its own number in every word, so a block handed out while still
    // live shows as an overwritten number when it is freed.
    const size_t sizes[2] = {64, 80};
    const size_t batchBlocks = 20000;
    const int rounds = 40;
    const long slabsBefore[2] = {QTKMarkupSlabsStarted(sizes[0]), QTKMarkupSlabsStarted(sizes[1])};
    BatchSlot toOther[2];
    size_t damaged[2] = {};
    auto numberOf = [&](int taker, int round, size_t i) {
        return static_cast<DWORD>((static_cast<size_t>(taker * rounds + round) * batchBlocks + i) * 2 + 1);
    };
    auto run = [&](int self) {
        const int other = 1 - self;
        for (int round = 0; round < rounds; ++round) {
            std::vector<DWORD*> batch;
            batch.reserve(batchBlocks);
            for (size_t i = 0; i < batchBlocks; ++i) {
                DWORD* words = static_cast<DWORD*>(QTKMarkupAllocateBlock(sizes[self]));
                for (size_t w = 0; w < sizes[self] / sizeof(DWORD); ++w)
                    words[w] = numberOf(self, round, i);
                batch.push_back(words);
            }
            toOther[other].Put(std::move(batch));
            std::vector<DWORD*> theirs = toOther[self].Get();
            for (size_t i = 0; i < theirs.size(); ++i) {
                for (size_t w = 0; w < sizes[other] / sizeof(DWORD); ++w) {
                    if (theirs[i][w] != numberOf(other, round, i)) {
                        ++damaged[self];
                        break;
                    }
                }
                QTKMarkupFreeBlock(theirs[i]);
            }
        }
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(sizes[t]);
        EXPECT_EQ(0u, damaged[1 - t]);
        // The taker's blocks are live in at most three batches at once (one being taken, one
        // handed over, one being freed); beyond those it may have a slab in carving.
        const long batchSlabs = static_cast<long>((batchBlocks * sizes[t] + 65535) / 65536);
        EXPECT_LE(QTKMarkupSlabsStarted(sizes[t]) - slabsBefore[t], 3 * batchSlabs + 2);
    }
}

TEST(MarkupBlocks, TheFreeBlocksOfAThreadThatEndedServeTheThreadsThatGoOn)
{
    // A size no other test asks for, so that this thread's own list of it is short.
    const size_t size = 488;
    const size_t count = 300;
    std::set<BYTE*> freedThere;
    std::thread worker([&] {
        std::vector<BYTE*> blocks;
        for (size_t i = 0; i < count; ++i)
            blocks.push_back(static_cast<BYTE*>(QTKMarkupAllocateBlock(size)));
        for (BYTE* block : blocks) {
            freedThere.insert(block);
            QTKMarkupFreeBlock(block);
        }
    });
    worker.join();
    ASSERT_EQ(count, freedThere.size());
    // This thread's own free blocks of the size go first (as many as earlier runs left), then the
    // ended thread's: every block freed there is handed out here again.
    std::vector<Block> taken;
    size_t found = 0;
    for (size_t i = 0; i < 20000 && found < count; ++i) {
        taken.push_back(Block{static_cast<BYTE*>(QTKMarkupAllocateBlock(size)), size, static_cast<BYTE>(i % 200 + 1)});
        Fill(taken.back());
        if (freedThere.count(taken.back().bytes))
            ++found;
    }
    EXPECT_EQ(count, found);
    for (const Block& block : taken)
        EXPECT_TRUE(Intact(block));
    for (const Block& block : taken)
        QTKMarkupFreeBlock(block.bytes);
}

TEST(MarkupBlocks, ABlockFreedOnAThreadAfterItsCleanUpMakesNoStateAndIsTakenAgain)
{
    // A size no other test asks for.
    const size_t size = 456;
    bool stateWhileRunning = false;
    BYTE* block = nullptr;
    std::thread worker([&] {
        block = static_cast<BYTE*>(QTKMarkupAllocateBlock(size));
        std::memset(block, 0x5A, size);
        stateWhileRunning = HasThreadState();
        g_freeAtEndBlock = block;
        g_freeAtEndThread = ::GetCurrentThreadId();
    });
    worker.join();
    ASSERT_TRUE(stateWhileRunning);
    ASSERT_EQ(0u, g_freeAtEndThread) << "the late thread-end callback did not run";
    ASSERT_TRUE(g_stateGoneBeforeLateFree) << "the late callback ran before the clean-up";
    // Nothing would ever free a state made then.
    EXPECT_FALSE(g_stateMadeByLateFree);
    EXPECT_EQ(0xFEEEFEEEu, *reinterpret_cast<const DWORD*>(block));
    EXPECT_EQ(1u, TakeUntilSeen(size, {block}));
}

TEST(MarkupBlocks, AThreadRefusedASlotLeavesNoBlocksBehindWhenItEnds)
{
    // A size no other test asks for. Blocks taken here are freed on threads that can have no
    // state of their own, which also take and free blocks of the size themselves.
    const size_t size = 472;
    const int kThreads = 6;
    const size_t share = 50;
    std::vector<BYTE*> mine;
    for (size_t i = 0; i < kThreads * share; ++i) {
        mine.push_back(static_cast<BYTE*>(QTKMarkupAllocateBlock(size)));
        // Written as a live object's would be: a block still dead-filled counts as freed already.
        std::memset(mine.back(), 0x5A, size);
    }
    const long slabsBefore = QTKMarkupSlabsStarted(size);
    QTKMarkupRefuseThreadSlotsForTests(TRUE);
    int withState = 0;
    size_t damaged = 0;
    for (int t = 0; t < kThreads; ++t) {
        std::thread([&, t] {
            std::vector<Block> own;
            for (size_t i = 0; i < 300; ++i) {
                own.push_back(Block{static_cast<BYTE*>(QTKMarkupAllocateBlock(size)), size, static_cast<BYTE>(i % 250 + 1)});
                Fill(own.back());
            }
            for (const Block& block : own) {
                if (!Intact(block))
                    ++damaged;
                QTKMarkupFreeBlock(block.bytes);
            }
            for (size_t i = 0; i < share; ++i)
                QTKMarkupFreeBlock(mine[static_cast<size_t>(t) * share + i]);
            if (HasThreadState())
                ++withState;
        }).join();
    }
    QTKMarkupRefuseThreadSlotsForTests(FALSE);
    ASSERT_EQ(0, withState) << "the threads were given a slot";
    EXPECT_EQ(0u, damaged);
    // Blocks kept by a state that is never told of its thread's end would be lost with it.
    EXPECT_LE(QTKMarkupSlabsStarted(size) - slabsBefore, 1);
    EXPECT_EQ(mine.size(), TakeUntilSeen(size, std::set<BYTE*>(mine.begin(), mine.end())));
}
