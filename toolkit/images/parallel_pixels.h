#pragma once
#include <functional>

// The data-parallel loop of the image code: body(first, last) over [0, n) on worker threads,
// each chunk writing only its own pixels or rows. Loops whose total work (n x pixelsPerIndex
// pixels) is below the threshold run on the calling thread: a thread start costs more than
// such a loop (measured by the image benchmark).
void QTKImagesParallelFor(int n, int pixelsPerIndex, const std::function<void(int, int)>& body);

// Pixels of work below which a loop stays on the calling thread.
const long long QTK_IMAGES_PARALLEL_THRESHOLD = 64 * 1024;

// Modes of the loop: 0 automatic (threshold), 1 always on the calling thread, 2 always through
// the worker threads (whatever the size). Tests and the benchmark compare the modes.
void QTKImagesSetParallelMode(int mode);
int QTKImagesGetParallelMode();
