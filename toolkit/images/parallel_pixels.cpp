/*
 * Thin forwards from the image code's loop and mode names to the toolkit worker pool, so both
 * share one mode, thread limit and loop.
 */
#include "toolkit/images/parallel_pixels.h"

void QTKImagesSetParallelMode(int mode)
{
    QTKSetParallelMode(mode);
}

int QTKImagesGetParallelMode()
{
    return QTKGetParallelMode();
}

void QTKImagesSetWorkerLimit(int workers)
{
    QTKSetParallelThreadLimit(workers);
}

void QTKImagesParallelFor(int n, int pixelsPerIndex, const std::function<void(int, int)>& body)
{
    QTKParallelForWork(n, pixelsPerIndex, body);
}
