/*
 * Draws the gripper of docked horizontal and vertical toolbars as two raised bars scaled to the
 * screen DPI. Dialog bars, floating bars and all other drawing fall back to the Office 2000 theme.
 */
#include "toolkit/themes/vs6_theme.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"

namespace
{
// Colour indices handed to Draw3dRectByIndex as its first and second colours.
enum : int {
    kShadow = 16,
    kHighlight3d = 20,
};

int X(int value)
{
    return DpiScaleHorizontal(value);
}

int Y(int value)
{
    return DpiScaleVertical(value);
}
}  // namespace

CSize CQTKVisualStudio6Theme::DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw)
{
    const int position = pBar->GetPosition();
    // Dialog bars and floating bars keep the base gripper and its size.
    if (pBar->IsDialogBar() || position == qtkBarFloating)
        return CQTKCommandBarsOffice2000Theme::DrawCommandBarGripper(pDC, pBar, bDraw);
    CRect client(0, 0, 0, 0);
    // A bar with no window keeps an empty client rectangle; the returned size does not depend on
    // it.
    if (pBar->GetSafeHwnd())
        ::GetClientRect(pBar->GetSafeHwnd(), &client);
    switch (position) {
    case qtkBarTop:
    case qtkBarBottom:
        if (bDraw && pDC) {
            // At a scale of one, the bars are 3 pixels wide at x 3 to 6 and 7 to 10, one pixel
            // apart, inset 3 from the top and bottom. The returned width of 10 reserves that
            // space.
            Draw3dRectByIndex(pDC, CRect(X(3), Y(3), X(6), client.bottom - Y(3)), kHighlight3d, kShadow);
            Draw3dRectByIndex(pDC, CRect(X(7), Y(3), X(10), client.bottom - Y(3)), kHighlight3d, kShadow);
        }
        return CSize(X(10), 0);
    case qtkBarLeft:
    case qtkBarRight:
        if (bDraw && pDC) {
            Draw3dRectByIndex(pDC, CRect(X(3), Y(3), client.right - X(3), Y(6)), kHighlight3d, kShadow);
            Draw3dRectByIndex(pDC, CRect(X(3), Y(7), client.right - X(3), Y(10)), kHighlight3d, kShadow);
        }
        return CSize(0, Y(10));
    // Any other position reserves no gripper space.
    default:
        return CSize(0, 0);
    }
}
