// The one clock every benchmark reads: the performance counter, in milliseconds.
#pragma once

#include <windows.h>

inline double BenchNowMs()
{
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}
