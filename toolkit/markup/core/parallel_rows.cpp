#include "toolkit/markup/core/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

#include "toolkit/base/worker_pool.h"

// Icon conversions (bench_markup) ran faster on the calling thread at every icon size when each
// loop started threads of its own; the automatic mode keeps rows of icon sizes on the calling
// thread, and only loops far beyond them go to the toolkit's worker pool.
const long long QTK_MARKUP_PARALLEL_ROW_THRESHOLD = 16LL * 1024 * 1024;

namespace
{
std::atomic<int> g_rowLoopMode(QTKMarkupRowLoopAutomatic);
} // namespace

void QTKMarkupSetRowLoopMode(QTKMarkupRowLoopMode mode)
{
    g_rowLoopMode.store(mode);
}

QTKMarkupRowLoopMode QTKMarkupGetRowLoopMode()
{
    return static_cast<QTKMarkupRowLoopMode>(g_rowLoopMode.load());
}

void QTKMarkupForEachRow(int rows, int pixelsPerRow, const std::function<void(int)>& body)
{
    if (rows <= 0)
        return;
    // Every row runs even when some throw: the pool never sees an exception, the first one is
    // kept and rethrown here once the loop has ended.
    std::exception_ptr firstError;
    std::mutex errorLock;
    auto runRows = [&](int first, int last) {
        for (int row = first; row < last; ++row)
        {
            try
            {
                body(row);
            }
            catch (...)
            {
                std::lock_guard<std::mutex> hold(errorLock);
                if (!firstError)
                    firstError = std::current_exception();
            }
        }
    };
    const QTKMarkupRowLoopMode mode = QTKMarkupGetRowLoopMode();
    const long long work = static_cast<long long>(rows) * std::max(1, pixelsPerRow);
    if (rows == 1 || mode == QTKMarkupRowLoopPlain ||
        (mode == QTKMarkupRowLoopAutomatic && work < QTK_MARKUP_PARALLEL_ROW_THRESHOLD))
    {
        runRows(0, rows);
    }
    else
    {
        // Past the drawing layer's own threshold the rows go to the toolkit's pool as work
        // large enough for it to fan out.
        QTKParallelForWork(rows, std::max(pixelsPerRow, static_cast<int>(QTK_PARALLEL_THRESHOLD)), runRows);
    }
    if (firstError)
        std::rethrow_exception(firstError);
}
