/*
 * Wraps the SVG image class in plain functions that each do nothing, or return null, 0 or FALSE,
 * when given a null image. Loading also gives null for a null stream; QTKDestroySvgImage deletes
 * what QTKLoadSvgImage made.
 */
#include "toolkit/images/svg_bridge.h"

#include "toolkit/images/svg_image.h"

CQTKSvgImage* QTKLoadSvgImage(IStream* stream)
{
    if (!stream)
        return nullptr;
    CQTKSvgImage* image = new CQTKSvgImage;
    // A failed load deletes the image, so the caller receives either a loaded image or null.
    if (!image->LoadFromStream(stream, 0))
    {
        delete image;
        return nullptr;
    }
    return image;
}

void QTKDrawSvgImage(CQTKSvgImage* image, HDC hdc, const RECT& rect)
{
    if (image && hdc)
        image->Draw(hdc, rect.left, rect.top, rect.right, rect.bottom, TRUE);
}

UINT QTKCopySvgPixels(CQTKSvgImage* image, void* buffer, UINT size, const RECT& rect)
{
    return image ? image->CopyPixels(buffer, size, rect.left, rect.top, rect.right, rect.bottom) : 0;
}

BOOL QTKRenderSvgPart(CQTKSvgImage* image, void* buffer, int stride, int width, int height, const RECT& window)
{
    return image ? image->RenderPart(buffer, stride, width, height, window) : FALSE;
}

void QTKDestroySvgImage(CQTKSvgImage* image)
{
    delete image;
}
