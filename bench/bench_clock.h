// What every benchmark reads its timings with: the performance counter in milliseconds, and the
// median of repeated runs.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

inline double BenchNowMs()
{
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// The middle of the timings (the upper one of an even count), 0 for none.
inline double BenchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}
