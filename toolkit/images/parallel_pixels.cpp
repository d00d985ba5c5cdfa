#include "toolkit/images/parallel_pixels.h"

#include <atomic>

#include "toolkit/base/pixel_buffers.h"

namespace
{
std::atomic<int> g_mode(0);
}

void QTKImagesSetParallelMode(int mode)
{
    g_mode.store(mode);
}

int QTKImagesGetParallelMode()
{
    return g_mode.load();
}

void QTKImagesParallelFor(int n, int pixelsPerIndex, const std::function<void(int, int)>& body)
{
    if (n <= 0)
        return;
    const int mode = g_mode.load();
    const long long work = static_cast<long long>(n) * (pixelsPerIndex > 0 ? pixelsPerIndex : 1);
    if (n == 1 || mode == 1 || (mode == 0 && work < QTK_IMAGES_PARALLEL_THRESHOLD))
    {
        body(0, n);
        return;
    }
    QTKParallelFor(n, body);
}
