// A one-pixel frame with softly rounded corners, shared by the 2008 and 2010 development
// environment looks: straight edges that stop three pixels short of each corner, the pixel
// diagonally inside each corner in the full colour, and the two edge pixels on each side of it
// blended into what is already there. The outermost corner pixels are never touched, so the
// background shows through them.
#pragma once

#include <windows.h>

#include "platform/gdi.h"

void QTKDrawSoftRoundedFrame(CDC* pDC, int left, int top, int right, int bottom, COLORREF clr);
