#pragma once
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <functional>

#include "toolkit/base/worker_pool.h"

// Largest 32-bit pixel buffer the toolkit asks GDI for. Sizes come from window and image
// dimensions that can be hostile (a skin bitmap header, a huge window), so they are computed in
// 64 bits and refused above this cap instead of wrapping around in 32-bit arithmetic.
const size_t QTK_MAX_PIXEL_BUFFER_BYTES = 256u * 1024u * 1024u;

// Byte size of a width x height buffer of 32-bit pixels; false for non-positive or capped sizes.
bool QTKPixelBufferSize(int width, int height, size_t* bytes);

// Creates a top-down (negative height) or bottom-up 32-bit DIB section after checking its size.
HBITMAP QTKCreateDibSection32(HDC hdc, int width, int height, bool topDown, void** bits);

// Premultiplies BGRA pixels in place (colour x alpha / 255). report, when given, becomes 1 when
// the buffer holds partial transparency (see QTKAlphaReport for the exact rule).
void QTKPreMultiplyAlphaBits(BYTE* pixels, size_t byteCount, int* report);

// The alpha report after a buffer was seen, from what it held anywhere: a partially transparent
// pixel gives 1; from -1 any pixel that is not fully transparent gives 1; from 0 a buffer with
// both fully transparent and opaque pixels gives 1; otherwise the report is unchanged. Computed
// from the whole buffer, so the answer does not depend on the order in which parallel chunks
// meet the pixels.
int QTKAlphaReport(int report, bool partialSeen, bool transparentSeen, bool opaqueSeen);

// What the pixels of a premultiplied buffer held, gathered from ranges run on several threads.
struct QTKAlphaSeen {
    std::atomic<bool> partial{false}, transparent{false}, opaque{false};
};
// Premultiplies pixels [first, last) of a 32-bit buffer and notes what their alpha held.
void QTKPreMultiplyAlphaRange(BYTE* pixels, size_t first, size_t last, QTKAlphaSeen& seen);
int QTKAlphaReport(int report, const QTKAlphaSeen& seen);
