#include "toolkit/markup/core/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Measured (bench_markup, icon conversion per icon, plain against worker threads): 16 px 0.34 ms
// against 14.8 ms, 32 px 0.12 against 13.2, 48 px 0.15 against 12.1, 256 px 0.84 against 10.6. A
// thread start costs more than any icon in use, so the automatic mode keeps the rows on the
// calling thread; the worker threads serve only loops far beyond icon sizes.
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
    unsigned workers = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
    if (rows == 1 || mode == QTKMarkupRowLoopPlain || workers == 1 ||
        (mode == QTKMarkupRowLoopAutomatic && work < QTK_MARKUP_PARALLEL_ROW_THRESHOLD))
    {
        runRows(0, rows);
    }
    else
    {
        workers = std::min<unsigned>(workers, static_cast<unsigned>(rows));
        const int chunk = (rows + static_cast<int>(workers) - 1) / static_cast<int>(workers);
        std::vector<std::thread> threads;
        threads.reserve(workers);
        for (int first = chunk; first < rows; first += chunk)
        {
            const int last = std::min(rows, first + chunk);
            try
            {
                threads.emplace_back(runRows, first, last);
            }
            catch (...)
            {
                // No thread to be had: these rows run here.
                runRows(first, last);
            }
        }
        runRows(0, std::min(rows, chunk));
        for (std::thread& t : threads)
            t.join();
    }
    if (firstError)
        std::rethrow_exception(firstError);
}
