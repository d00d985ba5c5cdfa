// Geometry of a frame shadow: where the shadow window sits around its owner, how its gradient
// pieces are laid out, and how dragging a part of the shadow resizes the owner. Pure rules, kept
// apart from the window so that they can be checked case by case.
#pragma once

#include <windows.h>

// The shadow window around an owner rectangle: the owner inflated by the size on every side, then
// displaced by the offsets.
RECT QTKShadowWindowRect(const RECT& owner, int size, int dx, int dy);

// The pieces of a shadow of W × H client pixels. Edges and centre are filled by linear gradients,
// the corners as quarter pies of their ellipses.
struct QTKShadowLayout
{
    int cornerX;   // extent of the corner pieces across
    int cornerY;   // and down
    RECT left, top, right, bottom, centre;
    RECT topLeft, topRight, bottomRight, bottomLeft;   // the corner ellipses' bounds
};
// The corner extents reach the shadow size plus the radius, but never past the middle of the
// shadow's inner part.
QTKShadowLayout QTKShadowLayoutFor(int size, int radius, int width, int height);

// The resize zones of the shadow around its owner (0 = none), clockwise from the top.
enum : int {
    QTK_SHADOW_ZONE_NONE = 0,
    QTK_SHADOW_ZONE_TOP = 1,
    QTK_SHADOW_ZONE_TOPRIGHT = 2,
    QTK_SHADOW_ZONE_RIGHT = 3,
    QTK_SHADOW_ZONE_BOTTOMRIGHT = 4,
    QTK_SHADOW_ZONE_BOTTOM = 5,
    QTK_SHADOW_ZONE_BOTTOMLEFT = 6,
    QTK_SHADOW_ZONE_LEFT = 7,
    QTK_SHADOW_ZONE_TOPLEFT = 8,
};
// The zone of a screen point: none inside the owner or outside the shadow.
int QTKShadowZoneAt(POINT pt, const RECT& shadow, const RECT& owner);
// The system cursor shown over a zone (IDC_ARROW for none).
LPCWSTR QTKShadowZoneCursor(int zone);

// The distance between the cursor and the owner edges a drag of the zone moves (0 for an edge the
// zone does not move).
POINT QTKShadowGrabOffset(int zone, POINT cursor, const RECT& owner);
// The owner rectangle after the cursor moved during a drag of the zone: the dragged edges follow
// the cursor minus the grab offset, stopping where the owner would fall below its minimum size.
RECT QTKShadowResizeStep(const RECT& owner, int zone, POINT cursor, POINT grab, SIZE minimum);
