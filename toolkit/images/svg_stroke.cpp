// Stroke outlines: each subpath (or dash) becomes the closed outline of the stroked line, with
// joins, caps and dashes, filled afterwards with the nonzero rule.

#include "toolkit/images/svg_rasterizer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Turns each stroked subpath of a shape into the edges of a closed outline for the rasterizer.
// SvgFlattenShapeStroke flattens the path's cubics into r->points, decides whether the subpath is
// closed, and hands it either to StrokePoints or to StrokeDashed, which cuts the points into dash
// pieces and strokes each piece that is on. StrokePoints runs PrepareStroke to give every point
// its segment direction, miter vector and flags, then ExpandStroke walks the points emitting caps
// and joins. Left-side edges run backwards and right-side edges forwards, so the sides and caps
// form one loop for the nonzero fill.
const float kPi = 3.1415927f;

// One offset point of the outline; ExpandStroke keeps one per side as the last point emitted
// there, so the next cap or join continues from it.
struct SidePoint
{
    float x, y;
};

// Scales the vector to unit length and returns its length before scaling; a vector of length 1e-6
// or less is left unchanged, so a zero-length segment keeps direction (0,0) and length 0.
float Normalize(float* x, float* y)
{
    const float d = std::sqrt((*x) * (*x) + (*y) * (*y));
    if (d > 1e-6f)
    {
        const float id = 1.0f / d;
        *x *= id;
        *y *= id;
    }
    return d;
}

// Grows the array by doubling from 64 (64, 128, 256, ...) up to SVG_MAX_FLAT_POINTS; returns false
// once that cap is full or realloc fails, and in both cases the old array and count stay valid.
bool AppendPoint(SvgRasterizer* r, const SvgStrokePoint& pt)
{
    if (r->pointCount + 1 > r->pointCapacity)
    {
        if (r->pointCapacity >= SVG_MAX_FLAT_POINTS)
            return false;
        const int capacity = r->pointCapacity > 0 ? std::min(r->pointCapacity * 2, SVG_MAX_FLAT_POINTS) : 64;
        SvgStrokePoint* grown =
            static_cast<SvgStrokePoint*>(realloc(r->points, sizeof(SvgStrokePoint) * static_cast<size_t>(capacity)));
        if (!grown)
            return false;
        r->points = grown;
        r->pointCapacity = capacity;
    }
    r->points[r->pointCount++] = pt;
    return true;
}

// Copies the flattened points into the dash source array, grown to exactly the needed size, so
// StrokeDashed can rebuild r->points piece by piece while still reading the whole subpath.
bool CopyToDashPoints(SvgRasterizer* r)
{
    if (r->pointCount > r->dashPointCapacity)
    {
        SvgStrokePoint* grown = static_cast<SvgStrokePoint*>(
            realloc(r->dashPoints, sizeof(SvgStrokePoint) * static_cast<size_t>(r->pointCount)));
        if (!grown)
            return false;
        r->dashPoints = grown;
        r->dashPointCapacity = r->pointCount;
    }
    memcpy(r->dashPoints, r->points, sizeof(SvgStrokePoint) * static_cast<size_t>(r->pointCount));
    r->dashPointCount = r->pointCount;
    return true;
}

// Emits an end cap at p, where (dx, dy) is the unit direction from the cap into the stroke and
// left/right hold each side's current point; afterwards they hold the cap's two ends. With
// connect, two edges join the previous side points to the cap so the outline closes; the start cap
// passes false because nothing precedes it.
void Cap(SvgRasterizer* r, SidePoint* left, SidePoint* right, const SvgStrokePoint* p, float dx, float dy,
         float lineWidth, int ncap, int capKind, bool connect)
{
    const float w = lineWidth * 0.5f;
    const float dlx = dy, dly = -dx;
    float lx, ly, rx, ry;
    if (capKind == SVG_CAP_ROUND)
    {
        float prevX = 0, prevY = 0;
        lx = ly = rx = ry = 0;
        for (int i = 0; i < ncap; ++i)
        {
            // Angles run from 0 to pi in ncap points; ncap comes from SvgCurveDivisions and is at
            // least 2, so ncap - 1 is never zero. With ncap 3 the angles are 0, pi/2 and pi, the
            // middle point lying w behind p.
            const float a = static_cast<float>(i) / static_cast<float>(ncap - 1) * kPi;
            const float ax = std::cos(a) * w, ay = std::sin(a) * w;
            const float x = p->x - dlx * ax - dx * ay;
            const float y = p->y - dly * ax - dy * ay;
            if (i > 0)
                SvgAddEdge(r, prevX, prevY, x, y);
            prevX = x;
            prevY = y;
            if (i == 0)
            {
                lx = x;
                ly = y;
            }
            else if (i == ncap - 1)
            {
                rx = x;
                ry = y;
            }
        }
    }
    else
    {
        float px = p->x, py = p->y;
        // A square cap moves both corners w back along the stroke, past the end point; a butt cap
        // keeps them on p.
        if (capKind == SVG_CAP_SQUARE)
        {
            px -= dx * w;
            py -= dy * w;
        }
        lx = px - dlx * w;
        ly = py - dly * w;
        rx = px + dlx * w;
        ry = py + dly * w;
        SvgAddEdge(r, lx, ly, rx, ry);
    }
    if (connect)
    {
        SvgAddEdge(r, left->x, left->y, lx, ly);
        SvgAddEdge(r, rx, ry, right->x, right->y);
    }
    left->x = lx;
    left->y = ly;
    right->x = rx;
    right->y = ry;
}

// For a point that is not a corner, such as a point inside a flattened curve, both sides are
// offset along the miter vector dm from PrepareStroke, so the outline bends as smoothly as the
// flattened curve.
void StraightJoin(SvgRasterizer* r, SidePoint* left, SidePoint* right, const SvgStrokePoint* p1, float lineWidth)
{
    const float w = lineWidth * 0.5f;
    const float lx = p1->x - p1->dmx * w, ly = p1->y - p1->dmy * w;
    const float rx = p1->x + p1->dmx * w, ry = p1->y + p1->dmy * w;
    // The left edge runs from the new point back to the old one and the right edge forward, which
    // keeps the winding of the loop the same all the way round.
    SvgAddEdge(r, lx, ly, left->x, left->y);
    SvgAddEdge(r, right->x, right->y, rx, ry);
    *left = {lx, ly};
    *right = {rx, ry};
}

// Each side takes the offset end of the incoming segment, then the offset start of the outgoing
// segment, joined by an edge; on the inner side of the turn the two pieces overlap, which the
// nonzero fill covers.
void BevelJoin(SvgRasterizer* r, SidePoint* left, SidePoint* right, const SvgStrokePoint* p0, const SvgStrokePoint* p1,
               float lineWidth)
{
    const float w = lineWidth * 0.5f;
    const float dlx0 = p0->dy, dly0 = -p0->dx;
    const float dlx1 = p1->dy, dly1 = -p1->dx;
    const float lx0 = p1->x - dlx0 * w, ly0 = p1->y - dly0 * w;
    const float rx0 = p1->x + dlx0 * w, ry0 = p1->y + dly0 * w;
    const float lx1 = p1->x - dlx1 * w, ly1 = p1->y - dly1 * w;
    const float rx1 = p1->x + dlx1 * w, ry1 = p1->y + dly1 * w;
    SvgAddEdge(r, lx0, ly0, left->x, left->y);
    SvgAddEdge(r, lx1, ly1, lx0, ly0);
    SvgAddEdge(r, right->x, right->y, rx0, ry0);
    SvgAddEdge(r, rx0, ry0, rx1, ry1);
    *left = {lx1, ly1};
    *right = {rx1, ry1};
}

// The side chosen by SVG_PT_LEFT, set from the sign of the cross product in PrepareStroke, goes
// straight to the single miter point p1 -/+ dm*w, while the other side gets the two segment
// offsets joined by an edge, as in a bevel.
void MiterJoin(SvgRasterizer* r, SidePoint* left, SidePoint* right, const SvgStrokePoint* p0, const SvgStrokePoint* p1,
               float lineWidth)
{
    const float w = lineWidth * 0.5f;
    const float dlx0 = p0->dy, dly0 = -p0->dx;
    const float dlx1 = p1->dy, dly1 = -p1->dx;
    float lx1, ly1, rx1, ry1;
    if (p1->flags & SVG_PT_LEFT)
    {
        lx1 = p1->x - p1->dmx * w;
        ly1 = p1->y - p1->dmy * w;
        SvgAddEdge(r, lx1, ly1, left->x, left->y);
        const float rx0 = p1->x + dlx0 * w, ry0 = p1->y + dly0 * w;
        rx1 = p1->x + dlx1 * w;
        ry1 = p1->y + dly1 * w;
        SvgAddEdge(r, right->x, right->y, rx0, ry0);
        SvgAddEdge(r, rx0, ry0, rx1, ry1);
    }
    else
    {
        const float lx0 = p1->x - dlx0 * w, ly0 = p1->y - dly0 * w;
        lx1 = p1->x - dlx1 * w;
        ly1 = p1->y - dly1 * w;
        SvgAddEdge(r, lx0, ly0, left->x, left->y);
        SvgAddEdge(r, lx1, ly1, lx0, ly0);
        rx1 = p1->x + p1->dmx * w;
        ry1 = p1->y + p1->dmy * w;
        SvgAddEdge(r, right->x, right->y, rx1, ry1);
    }
    *left = {lx1, ly1};
    *right = {rx1, ry1};
}

// Sweeps both sides around p1 in n steps from the incoming normal's angle a0 through da, each side
// linked to its previous point by an edge.
void RoundJoin(SvgRasterizer* r, SidePoint* left, SidePoint* right, const SvgStrokePoint* p0, const SvgStrokePoint* p1,
               float lineWidth, int ncap)
{
    const float w = lineWidth * 0.5f;
    const float dlx0 = p0->dy, dly0 = -p0->dx;
    const float dlx1 = p1->dy, dly1 = -p1->dx;
    const float a0 = std::atan2(dly0, dlx0);
    const float a1 = std::atan2(dly1, dlx1);
    float da = a1 - a0;
    if (da < kPi)
        da += kPi * 2;
    if (da > kPi)
        da -= kPi * 2;
    // Steps grow with the size of the turn, clamped to 2..ncap: da = pi/2 with ncap 8 gives
    // ceil(0.5 * 8) = 4.
    const float wanted = std::ceil(std::fabs(da) / kPi * static_cast<float>(ncap));
    int n = wanted >= 2.0f ? (wanted <= static_cast<float>(ncap) ? static_cast<int>(wanted) : ncap) : 2;
    if (n > ncap)
        n = ncap;
    float lx = left->x, ly = left->y, rx = right->x, ry = right->y;
    for (int i = 0; i < n; ++i)
    {
        const float u = static_cast<float>(i) / static_cast<float>(n - 1);
        const float a = a0 + u * da;
        const float ax = std::cos(a) * w, ay = std::sin(a) * w;
        const float lx1 = p1->x - ax, ly1 = p1->y - ay;
        const float rx1 = p1->x + ax, ry1 = p1->y + ay;
        SvgAddEdge(r, lx1, ly1, lx, ly);
        SvgAddEdge(r, rx, ry, rx1, ry1);
        lx = lx1;
        ly = ly1;
        rx = rx1;
        ry = ry1;
    }
    *left = {lx, ly};
    *right = {rx, ry};
}

// Fills each point's derived fields in two passes over the points as a ring, index n - 1 wrapping
// to 0; an open subpath never reads the wrapped values at its ends. Callers pass at least 2
// points.
void PrepareStroke(SvgRasterizer* r, float miterLimit, int lineJoin)
{
    const int n = r->pointCount;
    SvgStrokePoint* pts = r->points;
    SvgStrokePoint* p0 = &pts[n - 1];
    SvgStrokePoint* p1 = &pts[0];
    // First pass: each point's dx, dy becomes the unit direction to its successor and length that
    // segment's length; the last point's successor is the first.
    for (int i = 0; i < n; ++i)
    {
        p0->dx = p1->x - p0->x;
        p0->dy = p1->y - p0->y;
        p0->length = Normalize(&p0->dx, &p0->dy);
        p0 = p1++;
    }
    p0 = &pts[n - 1];
    p1 = &pts[0];
    // Second pass: dm is the mean of the incoming and outgoing left normals scaled by 1/|dm|^2, so
    // that it reaches the miter point. A straight run gives |dm| 1; a 90-degree turn gives a mean
    // of length^2 0.5, scale 2, |dm| = 1.414. The scale stops at 600 for near-reversals.
    for (int j = 0; j < n; ++j)
    {
        const float dlx0 = p0->dy, dly0 = -p0->dx;
        const float dlx1 = p1->dy, dly1 = -p1->dx;
        p1->dmx = (dlx0 + dlx1) * 0.5f;
        p1->dmy = (dly0 + dly1) * 0.5f;
        const float dmr2 = p1->dmx * p1->dmx + p1->dmy * p1->dmy;
        if (dmr2 > 0.000001f)
        {
            float s2 = 1.0f / dmr2;
            if (s2 > 600.0f)
                s2 = 600.0f;
            p1->dmx *= s2;
            p1->dmy *= s2;
        }
        // Only the corner flag survives, so LEFT and BEVEL from any earlier preparation of these
        // points do not linger.
        p1->flags = (p1->flags & SVG_PT_CORNER) ? SVG_PT_CORNER : 0;
        const float cross = p1->dx * p0->dy - p0->dx * p1->dy;
        if (cross > 0.0f)
            p1->flags |= SVG_PT_LEFT;
        if (p1->flags & SVG_PT_CORNER)
        {
            // A bevel replaces the miter when the miter would reach past the limit: for a
            // 90-degree turn dmr2 is 0.5, so a limit of 1.4 gives 0.98 < 1 (bevel) and 1.5 gives
            // 1.125 (miter). Bevel and round join styles always set it.
            if (dmr2 * miterLimit * miterLimit < 1.0f || lineJoin == SVG_JOIN_BEVEL || lineJoin == SVG_JOIN_ROUND)
                p1->flags |= SVG_PT_BEVEL;
        }
        p0 = p1++;
    }
}

// Walks the prepared points and emits the whole outline, with ncap points for each round cap or
// full round join.
void ExpandStroke(SvgRasterizer* r, const SvgStrokePoint* points, int n, bool closed, int lineJoin, int lineCap,
                  float lineWidth)
{
    const int ncap = SvgCurveDivisions(lineWidth * 0.5f, kPi, r->flatnessTolerance);
    const float w = lineWidth * 0.5f;
    SidePoint left = {0, 0}, right = {0, 0}, firstLeft = {0, 0}, firstRight = {0, 0};
    const SvgStrokePoint* p0;
    const SvgStrokePoint* p1;
    int s, e;
    // A closed outline starts and ends at the midpoint of the closing segment (last point to
    // first), so every point, the first included, gets a join, and the two final edges meet
    // firstLeft and firstRight.
    if (closed)
    {
        p0 = &points[n - 1];
        p1 = &points[0];
        s = 0;
        e = n;
        float dx = p1->x - p0->x, dy = p1->y - p0->y;
        const float len = Normalize(&dx, &dy);
        const float px = p0->x + dx * len * 0.5f, py = p0->y + dy * len * 0.5f;
        const float dlx = dy, dly = -dx;
        left = {px - dlx * w, py - dly * w};
        right = {px + dlx * w, py + dly * w};
        firstLeft = left;
        firstRight = right;
    }
    else
    {
        // An open outline gets a cap at the first point, joins at points 1 to n - 2 and a cap at
        // the last point.
        p0 = &points[0];
        p1 = &points[1];
        s = 1;
        e = n - 1;
        float dx = p1->x - p0->x, dy = p1->y - p0->y;
        Normalize(&dx, &dy);
        Cap(r, &left, &right, p0, dx, dy, lineWidth, ncap, lineCap, false);
    }
    for (int j = s; j < e; ++j)
    {
        // Corner points take the shape's join: round first, then bevel by style or by the miter
        // limit, else miter; other points take a straight join along dm.
        if (p1->flags & SVG_PT_CORNER)
        {
            if (lineJoin == SVG_JOIN_ROUND)
                RoundJoin(r, &left, &right, p0, p1, lineWidth, ncap);
            else if (lineJoin == SVG_JOIN_BEVEL || (p1->flags & SVG_PT_BEVEL))
                BevelJoin(r, &left, &right, p0, p1, lineWidth);
            else
                MiterJoin(r, &left, &right, p0, p1, lineWidth);
        }
        else
            StraightJoin(r, &left, &right, p1, lineWidth);
        p0 = p1++;
    }
    if (closed)
    {
        SvgAddEdge(r, firstLeft.x, firstLeft.y, left.x, left.y);
        SvgAddEdge(r, right.x, right.y, firstRight.x, firstRight.y);
    }
    else
    {
        float dx = p1->x - p0->x, dy = p1->y - p0->y;
        Normalize(&dx, &dy);
        // Reversing the direction turns the stroke's right side into the cap's left, so the side
        // points are passed swapped to keep each side continuous. After the loop p0 and p1 are the
        // last two points; for n = 2 the loop does nothing and they are points 0 and 1.
        Cap(r, &right, &left, p1, -dx, -dy, lineWidth, ncap, lineCap, true);
    }
}

void StrokePoints(SvgRasterizer* r, const SvgShape* shape, bool closed, float lineWidth)
{
    PrepareStroke(r, shape->miterLimit, shape->lineJoin);
    ExpandStroke(r, r->points, r->pointCount, closed, shape->lineJoin, shape->lineCap, lineWidth);
}

// Cuts the flattened subpath into dash pieces along its length and strokes each piece that is on
// as an open stroke.
void StrokeDashed(SvgRasterizer* r, const SvgShape* shape, float scale, bool closed, float lineWidth)
{
    // A closed subpath repeats its first point, so the walk also covers the closing segment.
    if (closed)
    {
        const SvgStrokePoint first = r->points[0];
        AppendPoint(r, first);
    }
    if (!CopyToDashPoints(r))
        return;
    // From here on r->points holds only the current dash piece, starting at the first source
    // point; the whole subpath stays in dashPoints.
    r->pointCount = 0;
    AppendPoint(r, r->dashPoints[0]);

    const int count = shape->dashCount;
    float patternLength = 0.0f;
    for (int j = 0; j < count; ++j)
        patternLength += shape->dashArray[j];
    // With on toggling at every step and idash cycling over an odd-length list, the second pass
    // runs with on and off swapped, so the period is two passes: {3, 1, 2} gives 12.
    if (count & 1)
        patternLength *= 2.0f;
    // The offset is brought into [0, period) and then walked through the dash list, at most 64
    // steps, to find the starting dash and its state. With {4, 2} and offset 5: 5 > 4 leaves 1 in
    // dash 1, off, so the first gap is 2 - 1 = 1 unit times scale.
    float offset = std::fmod(shape->dashOffset, patternLength);
    if (offset < 0.0f)
        offset += patternLength;
    int idash = 0;
    bool on = true;
    int guard = 0;
    while (offset > shape->dashArray[idash] && guard++ < 64)
    {
        offset -= shape->dashArray[idash];
        idash = (idash + 1) % count;
        on = !on;
    }
    float dashLength = (shape->dashArray[idash] - offset) * scale;
    float walked = 0.0f;
    int dashes = 0;
    bool solidRest = false;
    // j advances only when a whole source segment fits into the current dash; otherwise the
    // segment is split and the same j is tried again from the split point.
    for (int j = 1; j < r->dashPointCount;)
    {
        if (r->edgeCount >= SVG_MAX_EDGES)
            return;  // nothing more can be stored
        const SvgStrokePoint cur = r->points[r->pointCount - 1];
        const float dx = r->dashPoints[j].x - cur.x;
        const float dy = r->dashPoints[j].y - cur.y;
        const float dist = std::sqrt(dx * dx + dy * dy);
        if (!solidRest && walked + dist > dashLength)
        {
            // Fraction of the segment left to the dash end: dashLength 3, walked 1 and a segment
            // of 4 give d = 0.5, so the dash ends at the segment's midpoint.
            const float d = (dashLength - walked) / dist;
            const float x = cur.x + dx * d, y = cur.y + dy * d;
            SvgAddPathPoint(r, x, y, SVG_PT_CORNER);
            if (r->pointCount > 1 && on)
                StrokePoints(r, shape, false, lineWidth);
            // The next dash toggles on, resets walked and starts a new piece at the split point,
            // so consecutive pieces share their end points.
            on = !on;
            idash = (idash + 1) % count;
            dashLength = shape->dashArray[idash] * scale;
            walked = 0.0f;
            r->pointCount = 0;
            SvgAddPathPoint(r, x, y, SVG_PT_CORNER);
            // A hostile pattern of tiny dashes on a long path would expand without end: after
            // this many dashes the rest of the subpath is stroked as one solid piece.
            if (++dashes >= SVG_MAX_DASHES_PER_SUBPATH)
            {
                solidRest = true;
                on = true;
            }
        }
        else
        {
            walked += dist;
            AppendPoint(r, r->dashPoints[j]);
            ++j;
        }
    }
    // Strokes the final piece when it is on, such as a path that ends in the middle of a dash.
    if (r->pointCount > 1 && on)
        StrokePoints(r, shape, false, lineWidth);
}
} // namespace

// Number of segments for an arc so that the chord error stays within tolerance: each segment spans
// 2*acos(r/(r + tol)). Radius 5 and tolerance 0.25 give a step of about 0.62 rad, so a half turn
// needs ceil(5.07) = 6. The result lies between 2 and 1024; a zero step, as with tolerance 0,
// gives 1024.
int SvgCurveDivisions(float radius, float arc, float tolerance)
{
    // A huge, infinite or missing width must not turn into a huge or undefined segment count.
    float rr = radius;
    if (!(rr > 0.0f))
        rr = 0.0f;
    if (rr > 1.0e7f)
        rr = 1.0e7f;
    const float da = std::acos(rr / (rr + tolerance)) * 2.0f;
    const float divs = da > 0.0f ? std::ceil(arc / da) : 1024.0f;
    if (!(divs < 1024.0f))
        return 1024;
    return divs < 2.0f ? 2 : static_cast<int>(divs);
}

// Strokes every subpath of the shape at the given scale; the stroke width is scaled the same way
// as the points.
void SvgFlattenShapeStroke(SvgRasterizer* r, const SvgShape* shape, float scale)
{
    const float lineWidth = shape->strokeWidth * scale;
    for (const SvgPath* path = shape->paths; path; path = path->next)
    {
        r->pointCount = 0;
        // Path points are x,y pairs, and each cubic shares its end point with the next cubic's
        // start (points 0-3, 3-6, ...), hence the step of 3 and the check for a full fourth point.
        SvgAddPathPoint(r, path->points[0] * scale, path->points[1] * scale, SVG_PT_CORNER);
        for (int i = 0; i + 3 < path->pointCount; i += 3)
        {
            const float* p = &path->points[i * 2];
            SvgFlattenCubic(r, p[0] * scale, p[1] * scale, p[2] * scale, p[3] * scale, p[4] * scale, p[5] * scale,
                            p[6] * scale, p[7] * scale, 0, SVG_PT_CORNER);
        }
        // Fewer than 2 flattened points leave nothing to stroke.
        if (r->pointCount < 2)
            continue;
        bool closed = path->closed != 0;
        const SvgStrokePoint& first = r->points[0];
        const SvgStrokePoint& last = r->points[r->pointCount - 1];
        const float dx = last.x - first.x, dy = last.y - first.y;
        // An end within mergeDistance of the start is dropped and the subpath treated as closed,
        // so no caps are drawn over the seam.
        if (dx * dx + dy * dy < r->mergeDistance * r->mergeDistance)
        {
            --r->pointCount;
            closed = true;
        }
        // Dropping that end point can leave a single point, which is skipped as well.
        if (r->pointCount < 2)
            continue;
        float period = 0.0f;
        for (int j = 0; j < shape->dashCount; ++j)
            period += shape->dashArray[j];
        // A dash period below a hundredth of a pixel looks solid: stroke it so.
        if (shape->dashCount > 0 && period * scale >= 0.01f)
            StrokeDashed(r, shape, scale, closed, lineWidth);
        else
            StrokePoints(r, shape, closed, lineWidth);
    }
}
