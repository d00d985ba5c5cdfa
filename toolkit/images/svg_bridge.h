#pragma once
#include <windows.h>
#include <objidl.h>

class CQTKSvgImage;

// The SVG image operations the vector icons use: load from a stream (at its position), draw
// fitted into a rectangle with alpha, copy rendered pixels out, render a part of a larger picture,
// destroy.
CQTKSvgImage* QTKLoadSvgImage(IStream* stream);
void QTKDrawSvgImage(CQTKSvgImage* image, HDC hdc, const RECT& rect);
UINT QTKCopySvgPixels(CQTKSvgImage* image, void* buffer, UINT size, const RECT& rect);
BOOL QTKRenderSvgPart(CQTKSvgImage* image, void* buffer, int stride, int width, int height, const RECT& window);
void QTKDestroySvgImage(CQTKSvgImage* image);
