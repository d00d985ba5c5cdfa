#include "toolkit/themes/soft_rounded_frame.h"

#include "toolkit/base/draw_helpers.h"

namespace
{
// Blends the colour into the pixel already at (x, y) with the weight of 255.
void Blend(CDC* pDC, int x, int y, COLORREF clr, int weight)
{
    const COLORREF existing = pDC->GetPixel(x, y);
    pDC->SetPixel(x, y, WeightedColorMix(clr, existing, weight / 255.0));
}
}  // namespace

void QTKDrawSoftRoundedFrame(CDC* pDC, int left, int top, int right, int bottom, COLORREF clr)
{
    pDC->FillSolidRect(left + 3, top, right - left - 6, 1, clr);
    pDC->FillSolidRect(left + 3, bottom - 1, right - left - 6, 1, clr);
    pDC->FillSolidRect(left, top + 3, 1, bottom - top - 6, clr);
    pDC->FillSolidRect(right - 1, top + 3, 1, bottom - top - 6, clr);

    // Each corner: its outermost pixel, and the direction towards the inside.
    struct Corner
    {
        int x, y, dx, dy;
    };
    const Corner corners[] = {
        {left, top, 1, 1},
        {right - 1, top, -1, 1},
        {left, bottom - 1, 1, -1},
        {right - 1, bottom - 1, -1, -1},
    };
    for (const Corner& c : corners) {
        pDC->SetPixel(c.x + c.dx, c.y + c.dy, clr);
        Blend(pDC, c.x + c.dx, c.y, clr, 60);
        Blend(pDC, c.x, c.y + c.dy, clr, 60);
        Blend(pDC, c.x + 2 * c.dx, c.y, clr, 120);
        Blend(pDC, c.x, c.y + 2 * c.dy, clr, 120);
    }
}
