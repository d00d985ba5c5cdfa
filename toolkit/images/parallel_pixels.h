#pragma once
#include <functional>

// The data-parallel loop of the image code: body(first, last) over [0, n) on worker threads,
// each chunk writing only its own pixels or rows. Loops whose total work (n x pixelsPerIndex
// pixels) is below the threshold run on the calling thread.
void QTKImagesParallelFor(int n, int pixelsPerIndex, const std::function<void(int, int)>& body);

// Pixels of work below which a loop stays on the calling thread. Under Wine handing a loop to
// waiting workers costs about half a millisecond, and with two workers the parallel form only
// stays at or below the serial one from about 2048 x 2048 pixels (bench_images).
const long long QTK_IMAGES_PARALLEL_THRESHOLD = 2048LL * 2048LL;

// Modes of the loop: 0 automatic (threshold), 1 always on the calling thread, 2 always through
// the worker threads (whatever the size). Tests and the benchmark compare the modes.
void QTKImagesSetParallelMode(int mode);
int QTKImagesGetParallelMode();
// Largest number of threads a loop uses (0: as many as the machine has). For measurements of
// a smaller machine.
void QTKImagesSetWorkerLimit(int workers);
