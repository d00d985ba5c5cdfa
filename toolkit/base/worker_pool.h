// The toolkit's one pool of worker threads and the data-parallel loop that runs on it. Every
// pixel loop of the toolkit fans out through QTKParallelFor (or QTKParallelForWork); nothing else
// starts threads for a loop.
#pragma once

#include <functional>

// Runs body(first, last) over [0, n) split into contiguous chunks, indexes upward within a chunk,
// on the pool's workers and on the calling thread, which takes chunks too; returns when every
// chunk has ended. Each chunk must write only its own indexes. n <= 0 runs nothing; n == 1, a
// loop started from inside a loop body, a loop started while another thread's loop is running,
// and loops below the threshold run on the calling thread as one chunk.
// When a body throws, chunks not yet begun are skipped, and the first exception is rethrown on
// the calling thread after the chunks already running have ended.
void QTKParallelFor(int n, const std::function<void(int, int)>& body);

// The same loop for callers whose indexes stand for more than one pixel (a row of width pixels):
// the threshold compares n x pixelsPerIndex.
void QTKParallelForWork(int n, int pixelsPerIndex, const std::function<void(int, int)>& body);

// Pixels of work below which a loop runs on the calling thread in the automatic mode. Handing a
// loop to sleeping workers costs a wake-up (tens of microseconds under Wine, more under emulation);
// bench_images measured the cheapest pixel loop (premultiplying) about even with the calling
// thread alone at 256 x 256 pixels and the row loops three or more times faster through the pool
// from there on.
const long long QTK_PARALLEL_THRESHOLD = 256LL * 256LL;

// Modes of the loop, for tests and the benchmarks: automatic (threshold), always on the calling
// thread, always through the pool (whatever the size).
enum QTKParallelMode
{
    QTKParallelAutomatic = 0,
    QTKParallelInline = 1,
    QTKParallelAlways = 2
};
void QTKSetParallelMode(int mode);
int QTKGetParallelMode();

// Largest number of threads, the caller included, one loop uses (0: as many as the machine has,
// at most 8). For measurements of a smaller machine.
void QTKSetParallelThreadLimit(int threads);
int QTKGetParallelThreadLimit();

// Worker threads the pool has started so far (they are kept until the process ends).
int QTKWorkerPoolThreadCount();
