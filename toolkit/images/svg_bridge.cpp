#include "toolkit/images/svg_bridge.h"

// The SVG image class is not part of the toolkit yet: until it is, no SVG stream loads, and
// vector handles made from SVG stay empty.
CQTKSvgImage* QTKLoadSvgImage(IStream*)
{
    return nullptr;
}

void QTKDrawSvgImage(CQTKSvgImage*, HDC, const RECT&)
{
}

UINT QTKCopySvgPixels(CQTKSvgImage*, void*, UINT, const RECT&)
{
    return 0;
}

void QTKDestroySvgImage(CQTKSvgImage*)
{
}
