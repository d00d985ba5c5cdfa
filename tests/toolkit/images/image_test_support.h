#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"

// Path of a build-time fixture (the "fixtures" folder beside the test executable).
std::wstring FixturePath(const wchar_t* name);
bool FixtureExists(const wchar_t* name);

// The pixels of a 32-bit bitmap, top row first, as BGRA DWORDs; empty when it is not readable.
struct Pixels32
{
    int width = 0, height = 0;
    std::vector<uint32_t> px;
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};
Pixels32 ReadPixels32(HBITMAP bitmap);

// A top-down 32-bit DIB section filled from BGRA DWORDs (row by row); bits receives its memory.
HBITMAP MakeDib32(int width, int height, const std::vector<uint32_t>& pixels, uint32_t** bits = nullptr);

inline uint32_t Bgra(int b, int g, int r, int a)
{
    return static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(r) << 16) |
           (static_cast<uint32_t>(a) << 24);
}

// Restores the parallel-loop mode when a test leaves.
class ParallelModeScope
{
public:
    explicit ParallelModeScope(int mode);
    ~ParallelModeScope();

private:
    int m_old;
};

// Writes the canvas as a PNG beside the test executable ("artefacts" folder), for a look by eye.
void SavePng(const DibCanvas& canvas, const wchar_t* name);
