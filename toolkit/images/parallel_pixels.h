#pragma once
#include <functional>

#include "toolkit/base/worker_pool.h"

// The data-parallel loop of the image code: body(first, last) over [0, n) on the toolkit's worker
// pool and the calling thread, each chunk writing only its own pixels or rows. Loops whose total
// work (n x pixelsPerIndex pixels) is below the threshold run on the calling thread.
void QTKImagesParallelFor(int n, int pixelsPerIndex, const std::function<void(int, int)>& body);

// Pixels of work below which a loop stays on the calling thread: the pool's threshold.
const long long QTK_IMAGES_PARALLEL_THRESHOLD = QTK_PARALLEL_THRESHOLD;

// Modes of the loop: 0 automatic (threshold), 1 always on the calling thread, 2 always through
// the worker threads (whatever the size). They are the pool's modes, shared with QTKParallelFor.
void QTKImagesSetParallelMode(int mode);
int QTKImagesGetParallelMode();
// Largest number of threads a loop uses (0: as many as the machine has). For measurements of
// a smaller machine.
void QTKImagesSetWorkerLimit(int workers);
