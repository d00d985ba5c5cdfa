// The memory markup objects live in: blocks of every size kept apart, across slabs and threads,
// handed out again once freed (also when the thread that freed them has ended), and dead-filled
// when freed so that a released object used again faults as it would under a checking heap.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "toolkit/markup/core/markup_blocks.h"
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
}  // namespace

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

TEST(MarkupBlocks, ThreadsTakeAndFreeBlocksOfEachOtherWithoutSharingOne)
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
