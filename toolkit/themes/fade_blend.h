// One frame of the popup fade: each pixel's blue, green and red bytes become
// (old x (255 - alpha) + new x alpha) >> 8, computed on 32-bit DIB memory through the toolkit's
// worker pool (each index writes only its own output pixel). The alpha bytes of the output are 0.
#pragma once

#include <cstdint>

void QTKFadeBlend(const uint32_t* fresh, const uint32_t* old, uint32_t* out, int count, int alpha);
