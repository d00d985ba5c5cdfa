// The row loop: every row runs exactly once in every mode, and an exception thrown by some rows
// reaches the caller only after all rows ran and all workers ended.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "toolkit/markup/core/parallel_rows.h"

namespace
{
class RowLoop : public ::testing::TestWithParam<QTKMarkupRowLoopMode>
{
protected:
    void SetUp() override { QTKMarkupSetRowLoopMode(GetParam()); }
    void TearDown() override { QTKMarkupSetRowLoopMode(QTKMarkupRowLoopAutomatic); }
};

TEST_P(RowLoop, RunsEveryRowOnce)
{
    for (int rows : {0, 1, 7, 256, 1001})
    {
        std::vector<std::atomic<int>> hits(rows > 0 ? rows : 1);
        QTKMarkupForEachRow(rows, 16, [&](int row) { hits[row]++; });
        for (int i = 0; i < rows; ++i)
            EXPECT_EQ(hits[i].load(), 1) << "row " << i << " of " << rows;
    }
}

TEST_P(RowLoop, ThrowingRowsLeaveNoRowUnwrittenAndReachTheCaller)
{
    const int rows = 512;
    std::vector<std::atomic<int>> hits(rows);
    bool caught = false;
    try
    {
        QTKMarkupForEachRow(rows, 1024, [&](int row) {
            hits[row]++;
            if (row % 100 == 3)
                throw std::runtime_error("row failed");
        });
    }
    catch (const std::runtime_error&)
    {
        caught = true;
    }
    EXPECT_TRUE(caught);
    for (int i = 0; i < rows; ++i)
        EXPECT_EQ(hits[i].load(), 1) << i;
}

INSTANTIATE_TEST_SUITE_P(Modes, RowLoop,
                         ::testing::Values(QTKMarkupRowLoopAutomatic, QTKMarkupRowLoopPlain,
                                           QTKMarkupRowLoopParallel));
} // namespace
