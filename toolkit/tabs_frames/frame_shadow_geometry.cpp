/*
 * Places the shadow window around its owner, splits its client area into edge, centre and corner
 * pieces, turns a screen point into a resize zone, and turns a drag of that zone into new owner
 * edges. The zone helpers share the Moves predicates, so a corner zone moves one horizontal and
 * one vertical edge. The offset from QTKShadowGrabOffset is what QTKShadowResizeStep subtracts
 * from the cursor, so each dragged edge keeps the distance it had from the pointer when the drag
 * began.
 */
#include "toolkit/tabs_frames/frame_shadow_geometry.h"

namespace
{
bool MovesLeft(int zone)
{
    return zone == QTK_SHADOW_ZONE_TOPLEFT || zone == QTK_SHADOW_ZONE_LEFT || zone == QTK_SHADOW_ZONE_BOTTOMLEFT;
}
bool MovesRight(int zone)
{
    return zone == QTK_SHADOW_ZONE_TOPRIGHT || zone == QTK_SHADOW_ZONE_RIGHT || zone == QTK_SHADOW_ZONE_BOTTOMRIGHT;
}
bool MovesTop(int zone)
{
    return zone == QTK_SHADOW_ZONE_TOPLEFT || zone == QTK_SHADOW_ZONE_TOP || zone == QTK_SHADOW_ZONE_TOPRIGHT;
}
bool MovesBottom(int zone)
{
    return zone == QTK_SHADOW_ZONE_BOTTOMLEFT || zone == QTK_SHADOW_ZONE_BOTTOM || zone == QTK_SHADOW_ZONE_BOTTOMRIGHT;
}

// size + min(radius, (extent - 2 × size) / 2), the half taken as unsigned: a shadow whose inner
// part is empty or negative leaves the radius in force rather than a negative half.
int CornerExtent(int size, int radius, int extent)
{
    // For size 10 and radius 8: extent 100 gives half 40 and a result of 18; extent 30 gives half
    // 5 and 15; extent 15 wraps to a huge half and gives 18. A negative radius also turns huge
    // when cast, so the half is taken.
    const UINT half = static_cast<UINT>(extent - 2 * size) / 2;
    const UINT reach = static_cast<UINT>(radius) < half ? static_cast<UINT>(radius) : half;
    return size + static_cast<int>(reach);
}

RECT Box(int x, int y, int width, int height)
{
    return RECT{x, y, x + width, y + height};
}
} // namespace

RECT QTKShadowWindowRect(const RECT& owner, int size, int dx, int dy)
{
    return RECT{owner.left - size + dx, owner.top - size + dy, owner.right + size + dx, owner.bottom + size + dy};
}

QTKShadowLayout QTKShadowLayoutFor(int size, int radius, int width, int height)
{
    QTKShadowLayout l;
    const int X = CornerExtent(size, radius, width);
    const int Y = CornerExtent(size, radius, height);
    const int W = width;
    const int H = height;
    l.cornerX = X;
    l.cornerY = Y;
    // For 200 × 100 pixels with X = Y = 18: left is {0, 18, 18, 82}, top is {18, 0, 182, 18} and
    // centre is {18, 18, 182, 82}. The four X × Y corner squares are left to the ellipses.
    l.left = Box(0, Y, X, H - 2 * Y);
    l.top = Box(X, 0, W - 2 * X, Y);
    l.right = Box(W - X, Y, X, H - 2 * Y);
    l.bottom = Box(X, H - Y, W - 2 * X, Y);
    l.centre = Box(X, Y, W - 2 * X, H - 2 * Y);
    // Each ellipse box is 2X × 2Y, so exactly one quarter of the ellipse lies in the X × Y corner
    // square that the edge pieces leave open.
    l.topLeft = Box(0, 0, 2 * X, 2 * Y);
    l.topRight = Box(W - 2 * X, 0, 2 * X, 2 * Y);
    l.bottomRight = Box(W - 2 * X, H - 2 * Y, 2 * X, 2 * Y);
    l.bottomLeft = Box(0, H - 2 * Y, 2 * X, 2 * Y);
    return l;
}

int QTKShadowZoneAt(POINT pt, const RECT& shadow, const RECT& owner)
{
    // The owner test settles points that lie in both rectangles. Right and bottom are exclusive,
    // as in PtInRect: with owner {100, 100, 300, 200}, the point (300, 90) is TOPRIGHT and (50,
    // 150) is LEFT.
    if (!::PtInRect(&shadow, pt) || ::PtInRect(&owner, pt))
        return QTK_SHADOW_ZONE_NONE;
    const bool leftOf = pt.x < owner.left;
    const bool rightOf = pt.x >= owner.right;
    if (pt.y < owner.top)
        return leftOf ? QTK_SHADOW_ZONE_TOPLEFT : rightOf ? QTK_SHADOW_ZONE_TOPRIGHT : QTK_SHADOW_ZONE_TOP;
    if (pt.y >= owner.bottom)
        return leftOf ? QTK_SHADOW_ZONE_BOTTOMLEFT : rightOf ? QTK_SHADOW_ZONE_BOTTOMRIGHT : QTK_SHADOW_ZONE_BOTTOM;
    // Between the owner's top and bottom, a point outside the owner can only lie to its left or
    // its right.
    return leftOf ? QTK_SHADOW_ZONE_LEFT : QTK_SHADOW_ZONE_RIGHT;
}

LPCWSTR QTKShadowZoneCursor(int zone)
{
    switch (zone) {
    case QTK_SHADOW_ZONE_TOP:
    case QTK_SHADOW_ZONE_BOTTOM:
        return IDC_SIZENS;
    case QTK_SHADOW_ZONE_TOPRIGHT:
    case QTK_SHADOW_ZONE_BOTTOMLEFT:
        return IDC_SIZENESW;
    case QTK_SHADOW_ZONE_RIGHT:
    case QTK_SHADOW_ZONE_LEFT:
        return IDC_SIZEWE;
    case QTK_SHADOW_ZONE_BOTTOMRIGHT:
    case QTK_SHADOW_ZONE_TOPLEFT:
        return IDC_SIZENWSE;
    default:
        return IDC_ARROW;
    }
}

POINT QTKShadowGrabOffset(int zone, POINT cursor, const RECT& owner)
{
    // Zone RIGHT, cursor x 305, owner right 300: grab.x is 5, so a later cursor at 350 puts the
    // right edge at 345.
    POINT grab = {0, 0};
    if (MovesLeft(zone))
        grab.x = cursor.x - owner.left;
    else if (MovesRight(zone))
        grab.x = cursor.x - owner.right;
    if (MovesTop(zone))
        grab.y = cursor.y - owner.top;
    else if (MovesBottom(zone))
        grab.y = cursor.y - owner.bottom;
    return grab;
}

RECT QTKShadowResizeStep(const RECT& owner, int zone, POINT cursor, POINT grab, SIZE minimum)
{
    RECT r = owner;
    // Owner {100, 100, 300, 200}, zone LEFT, minimum cx 150, grab 0, cursor x 180: 180 is not
    // below 300 − 150 = 150, so left stops at 150. Edges the zone does not move keep the owner's
    // values.
    const int x = cursor.x - grab.x;
    const int y = cursor.y - grab.y;
    if (MovesLeft(zone))
        r.left = x < r.right - minimum.cx ? x : r.right - minimum.cx;
    else if (MovesRight(zone))
        r.right = x > r.left + minimum.cx ? x : r.left + minimum.cx;
    if (MovesTop(zone))
        r.top = y < r.bottom - minimum.cy ? y : r.bottom - minimum.cy;
    else if (MovesBottom(zone))
        r.bottom = y > r.top + minimum.cy ? y : r.top + minimum.cy;
    return r;
}
