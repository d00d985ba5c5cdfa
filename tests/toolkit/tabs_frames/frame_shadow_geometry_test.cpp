/*
 * Checks the pure shadow geometry. It covers the shadow window's rectangle around its owner, a
 * layout whose pieces cover each pixel exactly once, the zone a point falls in and that zone's
 * cursor, and one resize step driven by a grab offset and a minimum size. Each case is a table
 * row, named with SCOPED_TRACE or the streamed message so a failure shows which row broke.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "toolkit/tabs_frames/frame_shadow_geometry.h"

namespace
{
::testing::AssertionResult SameRect(const RECT& expected, const RECT& actual)
{
    // Returning an AssertionResult lets a failure print both rectangles instead of a bare false.
    if (::EqualRect(&expected, &actual))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected {" << expected.left << "," << expected.top << ","
                                         << expected.right << "," << expected.bottom << "} got {" << actual.left
                                         << "," << actual.top << "," << actual.right << "," << actual.bottom << "}";
}

// Splits an ellipse's bounding box at its integer centre and keeps one quadrant. For example,
// {0,0,10,10} with right and bottom gives {5,5,10,10}.
RECT Quarter(const RECT& ellipse, bool right, bool bottom)
{
    const int cx = (ellipse.left + ellipse.right) / 2;
    const int cy = (ellipse.top + ellipse.bottom) / 2;
    return RECT{right ? cx : ellipse.left, bottom ? cy : ellipse.top, right ? ellipse.right : cx,
                bottom ? ellipse.bottom : cy};
}
} // namespace

TEST(FrameShadowGeometry, ShadowWindowSurroundsTheOwner)
{
    const RECT owner = {100, 50, 400, 250};
    // Size 5 with no offset grows each side by 5. Offsets (2,3) then shift the whole rectangle,
    // giving {97,48,407,258}.
    EXPECT_TRUE(SameRect(RECT{95, 45, 405, 255}, QTKShadowWindowRect(owner, 5, 0, 0)));
    EXPECT_TRUE(SameRect(RECT{97, 48, 407, 258}, QTKShadowWindowRect(owner, 5, 2, 3)));
}

TEST(FrameShadowGeometry, PiecesTileTheShadowOnce)
{
    const struct
    {
        // size and radius go into the layout, width and height are the shadow window's, and
        // cornerX and cornerY are the expected corner extents.
        int size, radius, width, height;
        int cornerX, cornerY;
    } rows[] = {
        {5, 0, 110, 60, 5, 5},
        {5, 3, 110, 60, 8, 8},
        {5, 40, 110, 60, 45, 30},   // the radius stops at the middle of the inner part
        {3, 0, 7, 40, 3, 3},
        {10, 4, 15, 15, 14, 14},    // inner part negative: the radius stays in force
    };
    // Worked rows: radius 3 gives 5+3=8. Radius 40 on 110x60 gives 5+40=45 across. Down, the inner
    // height is 60-10=50, so the corner stops at 5+25=30.
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.size << "/" << r.radius << " " << r.width << "x" << r.height);
        const QTKShadowLayout l = QTKShadowLayoutFor(r.size, r.radius, r.width, r.height);
        EXPECT_EQ(r.cornerX, l.cornerX);
        EXPECT_EQ(r.cornerY, l.cornerY);
        // The 15x15 row gives corners of 14, and 2*14 exceeds 15, so it only checks the extents.
        if (2 * l.cornerX > r.width || 2 * l.cornerY > r.height)
            continue;   // corners overlap: nothing to tile
        // Every pixel is covered by exactly one piece: an edge, the centre, or the outer quarter
        // of a corner ellipse (the quarter its pie fills).
        const RECT pieces[] = {l.left,
                               l.top,
                               l.right,
                               l.bottom,
                               l.centre,
                               Quarter(l.topLeft, false, false),
                               Quarter(l.topRight, true, false),
                               Quarter(l.bottomRight, true, true),
                               Quarter(l.bottomLeft, false, true)};
        // Brute force over every pixel. PtInRect excludes the right and bottom edges, so pieces
        // that share a boundary are not counted twice.
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                int covered = 0;
                for (const RECT& p : pieces)
                    covered += ::PtInRect(&p, POINT{x, y}) ? 1 : 0;
                ASSERT_EQ(1, covered) << "pixel " << x << "," << y;
            }
    }
}

// The shadow extends 10 pixels around the owner on each side. The rows probe the half-open edges
// of both rectangles as well as the eight zones.
TEST(FrameShadowGeometry, ZonesAroundTheOwner)
{
    const RECT owner = {100, 100, 300, 200};
    const RECT shadow = {90, 90, 310, 210};
    const struct
    {
        POINT pt;
        int zone;
    } rows[] = {
        {{95, 95}, QTK_SHADOW_ZONE_TOPLEFT},      {{200, 95}, QTK_SHADOW_ZONE_TOP},
        {{305, 95}, QTK_SHADOW_ZONE_TOPRIGHT},    {{305, 150}, QTK_SHADOW_ZONE_RIGHT},
        {{305, 205}, QTK_SHADOW_ZONE_BOTTOMRIGHT}, {{200, 205}, QTK_SHADOW_ZONE_BOTTOM},
        {{95, 205}, QTK_SHADOW_ZONE_BOTTOMLEFT},  {{95, 150}, QTK_SHADOW_ZONE_LEFT},
        {{200, 150}, QTK_SHADOW_ZONE_NONE},       // over the owner
        {{50, 50}, QTK_SHADOW_ZONE_NONE},         // outside the shadow
        {{310, 150}, QTK_SHADOW_ZONE_NONE},       // the shadow's right edge is outside it
        {{100, 99}, QTK_SHADOW_ZONE_TOP},         // above the owner's first column
        {{99, 100}, QTK_SHADOW_ZONE_LEFT},
        {{300, 150}, QTK_SHADOW_ZONE_RIGHT},      // the owner's right edge is outside it
        {{299, 200}, QTK_SHADOW_ZONE_BOTTOM},
        {{300, 200}, QTK_SHADOW_ZONE_BOTTOMRIGHT},
    };
    // The zone depends only on the point and the two rectangles, so each row is checked on its
    // own.
    for (const auto& r : rows)
        EXPECT_EQ(r.zone, QTKShadowZoneAt(r.pt, shadow, owner)) << r.pt.x << "," << r.pt.y;
}

TEST(FrameShadowGeometry, CursorPerZone)
{
    const struct
    {
        int zone;
        LPCWSTR cursor;
    } rows[] = {
        {QTK_SHADOW_ZONE_NONE, IDC_ARROW},         {QTK_SHADOW_ZONE_TOP, IDC_SIZENS},
        {QTK_SHADOW_ZONE_BOTTOM, IDC_SIZENS},      {QTK_SHADOW_ZONE_TOPRIGHT, IDC_SIZENESW},
        {QTK_SHADOW_ZONE_BOTTOMLEFT, IDC_SIZENESW}, {QTK_SHADOW_ZONE_LEFT, IDC_SIZEWE},
        {QTK_SHADOW_ZONE_RIGHT, IDC_SIZEWE},       {QTK_SHADOW_ZONE_TOPLEFT, IDC_SIZENWSE},
        {QTK_SHADOW_ZONE_BOTTOMRIGHT, IDC_SIZENWSE}, {9, IDC_ARROW},
    };
    // A value outside the listed zones, 9 here, falls back to the arrow.
    for (const auto& r : rows)
        EXPECT_EQ(r.cursor, QTKShadowZoneCursor(r.zone)) << r.zone;
}

TEST(FrameShadowGeometry, DragFollowsTheCursorDownToTheMinimumSize)
{
    // Worked rows with minimum 150x80: bottom-right moved by (100,50) gives {100,100,400,250}.
    // Moving it to (120,120) would shrink the owner below the minimum, so the left and top stay
    // and it stops at 250 by 180. The top zone ignores x: the top moves by 60-95=-35 to 65.
    // Bottom-left dragged to (500,0) stops with left 300-150=150 and bottom 100+80=180.
    const RECT owner = {100, 100, 300, 200};
    const SIZE minimum = {150, 80};
    const struct
    {
        const char* name;
        int zone;
        POINT press;
        POINT move;
        RECT result;
    } rows[] = {
        {"bottom-right grows", QTK_SHADOW_ZONE_BOTTOMRIGHT, {305, 205}, {405, 255}, {100, 100, 400, 250}},
        {"bottom-right stops at the minimum", QTK_SHADOW_ZONE_BOTTOMRIGHT, {305, 205}, {120, 120}, {100, 100, 250, 180}},
        {"top-left grows", QTK_SHADOW_ZONE_TOPLEFT, {95, 95}, {45, 45}, {50, 50, 300, 200}},
        {"top-left stops at the minimum", QTK_SHADOW_ZONE_TOPLEFT, {95, 95}, {290, 190}, {150, 120, 300, 200}},
        {"top moves only the top", QTK_SHADOW_ZONE_TOP, {200, 95}, {20, 60}, {100, 65, 300, 200}},
        {"left moves only the left", QTK_SHADOW_ZONE_LEFT, {93, 150}, {13, 10}, {20, 100, 300, 200}},
        {"top-right", QTK_SHADOW_ZONE_TOPRIGHT, {304, 96}, {354, 76}, {100, 80, 350, 200}},
        {"bottom-left stops at the minimum", QTK_SHADOW_ZONE_BOTTOMLEFT, {96, 204}, {500, 0}, {150, 100, 300, 180}},
        {"no zone changes nothing", QTK_SHADOW_ZONE_NONE, {200, 150}, {0, 0}, {100, 100, 300, 200}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The grab offset is taken from the press point against the owner, so the moved edges keep
        // that distance from the cursor.
        const POINT grab = QTKShadowGrabOffset(r.zone, r.press, owner);
        // Not moving keeps the owner as it is, wherever in the zone it was grabbed.
        EXPECT_TRUE(SameRect(owner, QTKShadowResizeStep(owner, r.zone, r.press, grab, minimum)));
        EXPECT_TRUE(SameRect(r.result, QTKShadowResizeStep(owner, r.zone, r.move, grab, minimum)));
    }
}
