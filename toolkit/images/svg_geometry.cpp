// SVG parser, second half: transforms, path data, basic shapes, gradients and the fitting of the
// drawing to its view box.

#include "toolkit/images/svg_parser_state.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace
{
// This is the distance of the control points from the ends of a quarter-circle cubic of radius 1,
// that is 4/3·(√2−1). A circle of radius 10 gets its control points 5.52 from each end point.
const float kKappa = 0.5522847f;
const float kPi = 3.1415927f;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Transforms are six floats a, b, c, d, e, f mapping (x, y) to (a·x + c·y + e, b·x + d·y + f), so
// the identity is 1, 0, 0, 1, 0, 0.
void SetIdentity(float* t)
{
    t[0] = 1.0f;
    t[1] = 0.0f;
    t[2] = 0.0f;
    t[3] = 1.0f;
    t[4] = 0.0f;
    t[5] = 0.0f;
}

void SetTranslation(float* t, float tx, float ty)
{
    SetIdentity(t);
    t[4] = tx;
    t[5] = ty;
}

void ApplyPoint(float* dx, float* dy, float x, float y, const float* t)
{
    *dx = x * t[0] + y * t[2] + t[4];
    *dy = x * t[1] + y * t[3] + t[5];
}

// Like ApplyPoint but without the translation, for direction vectors such as the arc tangents.
void ApplyVector(float* dx, float* dy, float x, float y, const float* t)
{
    *dx = x * t[0] + y * t[2];
    *dy = x * t[1] + y * t[3];
}

// ---- Transform lists --------------------------------------------------------------------------

int SvgParseTransformArgs(const char* s, float* numbers, int maximum, int* count)
{
    *count = 0;
    // Reads the numbers between the first '(' and the following ')'. It returns how far the caller
    // should advance: the offset of the ')' from s, or 1 when either bracket is missing, or 0 when
    // more than maximum numbers appear. count holds the numbers read even in that last case.
    const char* ptr = s;
    while (*ptr && *ptr != '(')
        ++ptr;
    if (!*ptr)
        return 1;
    const char* end = ptr;
    while (*end && *end != ')')
        ++end;
    if (!*end)
        return 1;
    // Anything that cannot start a number, such as spaces, commas or letters, is stepped over one
    // character at a time; "(10,-5)" gives 10 and -5.
    while (ptr < end)
    {
        if (*ptr == '-' || *ptr == '+' || *ptr == '.' || IsDigit(*ptr))
        {
            if (*count >= maximum)
                return 0;
            char token[64];
            ptr = SvgParseNumberToken(ptr, token);
            numbers[(*count)++] = SvgParseFloat(token);
        }
        else
            ++ptr;
    }
    return static_cast<int>(end - s);
}

// ---- Point buffer -----------------------------------------------------------------------------

void SvgResetPath(SvgParser* p)
{
    // Only the count is cleared; the buffer and its capacity are kept for the next path.
    p->pointCount = 0;
}

// Appends a point to the parser's scratch buffer, doubling its capacity from 8. A point refused by
// the budget or by a failed realloc is dropped silently, which can leave the count off the 1 + 3n
// pattern; SvgAddPath then keeps no path.
void SvgAddPoint(SvgParser* p, float x, float y)
{
    // Enormous path data stops adding points at the document's point budget.
    if (p->documentPoints + p->pointCount >= SVG_MAX_DOCUMENT_POINTS)
        return;
    if (p->pointCount + 1 > p->pointCapacity)
    {
        const int capacity = p->pointCapacity ? p->pointCapacity * 2 : 8;
        float* grown = static_cast<float*>(realloc(p->points, static_cast<size_t>(capacity) * 2 * sizeof(float)));
        if (!grown)
            return;
        p->points = grown;
        p->pointCapacity = capacity;
    }
    p->points[p->pointCount * 2] = x;
    p->points[p->pointCount * 2 + 1] = y;
    ++p->pointCount;
}

// Starts a subpath at (x, y). When the buffer already holds points, the last one is moved there
// instead of a new point being added.
void SvgMoveTo(SvgParser* p, float x, float y)
{
    if (p->pointCount > 0)
    {
        p->points[(p->pointCount - 1) * 2] = x;
        p->points[(p->pointCount - 1) * 2 + 1] = y;
    }
    else
        SvgAddPoint(p, x, y);
}

// A straight segment is stored as a cubic with its controls at one third and two thirds of the
// way, which keeps every path at 1 + 3n points. From (0,0) to (3,6) the controls are (1,2) and
// (2,4). Without a start point it does nothing.
void SvgLineTo(SvgParser* p, float x, float y)
{
    if (p->pointCount <= 0)
        return;
    const float px = p->points[(p->pointCount - 1) * 2];
    const float py = p->points[(p->pointCount - 1) * 2 + 1];
    const float dx = x - px, dy = y - py;
    SvgAddPoint(p, px + dx / 3.0f, py + dy / 3.0f);
    SvgAddPoint(p, x - dx / 3.0f, y - dy / 3.0f);
    SvgAddPoint(p, x, y);
}

// Needs a current point; without one the segment is ignored, so no control points are stored
// without a start.
void SvgCubicTo(SvgParser* p, float c1x, float c1y, float c2x, float c2y, float x, float y)
{
    if (p->pointCount <= 0)
        return;
    SvgAddPoint(p, c1x, c1y);
    SvgAddPoint(p, c2x, c2y);
    SvgAddPoint(p, x, y);
}

// ---- Bounds -----------------------------------------------------------------------------------

double EvalCubic(double t, double p0, double p1, double p2, double p3)
{
    // Bernstein form of the cubic at t, along one axis.
    const double it = 1.0 - t;
    return it * it * it * p0 + 3.0 * it * it * t * p1 + 3.0 * it * t * t * p2 + t * t * t * p3;
}

// Computes the tight box of one cubic given as eight floats (four x, y points). The box of the end
// points is exact when both controls lie inside it. Otherwise the curve can bulge out, and its
// extremes are found where the derivative a·t² + b·t + c is zero for t strictly inside (0, 1).
void SvgCurveBounds(float* bounds, const float* curve)
{
    const float* v0 = &curve[0];
    const float* v1 = &curve[2];
    const float* v2 = &curve[4];
    const float* v3 = &curve[6];
    bounds[0] = std::min(v0[0], v3[0]);
    bounds[1] = std::min(v0[1], v3[1]);
    bounds[2] = std::max(v0[0], v3[0]);
    bounds[3] = std::max(v0[1], v3[1]);
    auto inside = [&](const float* v) {
        return v[0] >= bounds[0] && v[1] >= bounds[1] && v[0] <= bounds[2] && v[1] <= bounds[3];
    };
    if (inside(v1) && inside(v2))
        return;
    for (int axis = 0; axis < 2; ++axis)
    {
        const double p0 = v0[axis], p1 = v1[axis], p2 = v2[axis], p3 = v3[axis];
        const double a = -3.0 * p0 + 9.0 * p1 - 9.0 * p2 + 3.0 * p3;
        const double b = 6.0 * p0 - 12.0 * p1 + 6.0 * p2;
        const double c = 3.0 * p1 - 3.0 * p0;
        double roots[2];
        int count = 0;
        // A near-zero a makes the derivative linear, with the one root −c/b. A discriminant at or
        // below about zero adds no interior extreme on this axis.
        if (std::fabs(a) < 1e-12)
        {
            if (std::fabs(b) > 1e-12)
                roots[count++] = -c / b;
        }
        else
        {
            const double d = b * b - 4.0 * a * c;
            if (d > 1e-12)
            {
                const double sq = std::sqrt(d);
                roots[count++] = (-b + sq) / (2.0 * a);
                roots[count++] = (-b - sq) / (2.0 * a);
            }
        }
        for (int i = 0; i < count; ++i)
        {
            if (roots[i] > 1e-12 && roots[i] < 1.0 - 1e-12)
            {
                const float v = static_cast<float>(EvalCubic(roots[i], p0, p1, p2, p3));
                bounds[axis] = std::min(bounds[axis], v);
                bounds[axis + 2] = std::max(bounds[axis + 2], v);
            }
        }
    }
}

// With first set, the box is copied rather than united, so callers need no sentinel start value.
void UniteBounds(float* bounds, const float* other, bool first)
{
    if (first)
    {
        memcpy(bounds, other, 4 * sizeof(float));
        return;
    }
    bounds[0] = std::min(bounds[0], other[0]);
    bounds[1] = std::min(bounds[1], other[1]);
    bounds[2] = std::max(bounds[2], other[2]);
    bounds[3] = std::max(bounds[3], other[3]);
}

// ---- Paths and shapes -------------------------------------------------------------------------

void SvgAddPath(SvgParser* p, char closed)
{
    // Fewer than 4 points is not a full segment. Closing adds a line back to the buffer's first
    // point. Points are copied through the current style's transform, so stored paths are in
    // document coordinates while the buffer itself stays untransformed.
    if (p->pointCount < 4)
        return;
    if (closed)
        SvgLineTo(p, p->points[0], p->points[1]);
    // A count that is not 1 + 3n, caused by points dropped in SvgAddPoint, would leave a partial
    // segment, so such a path is not kept.
    if ((p->pointCount - 1) % 3 != 0)
        return;
    SvgPath* path = static_cast<SvgPath*>(calloc(1, sizeof(SvgPath)));
    if (!path)
        return;
    path->points = static_cast<float*>(malloc(static_cast<size_t>(p->pointCount) * 2 * sizeof(float)));
    if (!path->points)
    {
        free(path);
        return;
    }
    path->closed = closed;
    path->pointCount = p->pointCount;
    const float* t = SvgCurrentStyle(p)->transform;
    for (int i = 0; i < p->pointCount; ++i)
        ApplyPoint(&path->points[i * 2], &path->points[i * 2 + 1], p->points[i * 2], p->points[i * 2 + 1], t);
    // The path box unites the boxes of its segments; the first segment initialises it.
    for (int i = 0; i + 3 < path->pointCount; i += 3)
    {
        float b[4];
        SvgCurveBounds(b, &path->points[i * 2]);
        UniteBounds(path->bounds, b, i == 0);
    }
    // The point budget counts only stored points. Paths are pushed on the front, so p->paths is in
    // reverse order of parsing.
    p->documentPoints += path->pointCount;
    path->next = p->paths;
    p->paths = path;
}

// Turns the pending paths into one shape carrying a snapshot of the current style. It takes
// ownership of the path list and clears p->paths; with no paths it adds nothing.
void SvgAddShape(SvgParser* p)
{
    if (!p->paths)
        return;
    SvgShape* shape = static_cast<SvgShape*>(calloc(1, sizeof(SvgShape)));
    if (!shape)
        return;
    const SvgStyleState* st = SvgCurrentStyle(p);
    const float* t = st->transform;
    // Stroke and dash lengths are scaled by the mean length of the transform's two rows, because
    // the points were already transformed. For scale(2, 4) the mean is 3, so a stroke of 1 becomes
    // 3.
    const float scale = (std::sqrt(t[0] * t[0] + t[2] * t[2]) + std::sqrt(t[1] * t[1] + t[3] * t[3])) / 2.0f;
    memcpy(shape->id, st->id, sizeof(shape->id));
    memcpy(shape->fillGradient, st->fillGradient, sizeof(shape->fillGradient));
    memcpy(shape->strokeGradient, st->strokeGradient, sizeof(shape->strokeGradient));
    memcpy(shape->transform, st->transform, sizeof(shape->transform));
    shape->opacity = st->opacity;
    shape->strokeWidth = st->strokeWidth * scale;
    shape->dashOffset = st->dashOffset * scale;
    shape->dashCount = static_cast<char>(st->dashCount);
    for (int i = 0; i < st->dashCount && i < 8; ++i)
        shape->dashArray[i] = st->dashArray[i] * scale;
    shape->lineJoin = st->lineJoin;
    shape->lineCap = st->lineCap;
    shape->miterLimit = st->miterLimit;
    shape->fillRule = st->fillRule;
    shape->flags = st->visible ? SVG_SHAPE_VISIBLE : 0;

    // Kind 0 is no paint, and kind 1 is a colour whose top byte takes the opacity (0.5 gives 127).
    // Any other kind is a gradient reference, left undecided for SvgResolveGradients.
    auto paint = [](SvgPaint& out, char kind, uint32_t color, float opacity) {
        if (kind == 0)
            out.kind = SVG_PAINT_NONE;
        else if (kind == 1)
        {
            out.kind = SVG_PAINT_COLOR;
            out.color = (color & 0xFFFFFFu) | (static_cast<uint32_t>(opacity * 255.0f) << 24);
        }
        else
            out.kind = SVG_PAINT_UNDECIDED;
    };
    paint(shape->fill, st->fillKind, st->fillColor, st->fillOpacity);
    paint(shape->stroke, st->strokeKind, st->strokeColor, st->strokeOpacity);

    shape->paths = p->paths;
    p->paths = nullptr;
    bool first = true;
    for (SvgPath* path = shape->paths; path; path = path->next)
    {
        UniteBounds(shape->bounds, path->bounds, first);
        first = false;
    }
    // Shapes are appended at the tail through lastShape, so they keep document order.
    if (p->lastShape)
        p->lastShape->next = shape;
    else
        p->document->shapes = shape;
    p->lastShape = shape;
}

// ---- Path data --------------------------------------------------------------------------------

const char* SvgNextPathItem(const char* s, char* item)
{
    // Skips blanks and commas, then returns either a whole number token or a single other
    // character such as a command letter. item is empty at the end of the text.
    item[0] = 0;
    while (*s && (SvgIsWhiteSpace(*s) || *s == ','))
        ++s;
    if (!*s)
        return s;
    if (*s == '-' || *s == '+' || *s == '.' || IsDigit(*s))
        return SvgParseNumberToken(s, item);
    item[0] = *s++;
    item[1] = 0;
    return s;
}

// True when the item starts like a number: an optional sign followed by a digit or a point.
bool SvgIsNumberItem(const char* s)
{
    if (*s == '-' || *s == '+')
        ++s;
    return IsDigit(*s) || *s == '.';
}

// The count of numbers each command consumes per repetition; -1 marks a letter that is not a path
// command.
int SvgPathArgCount(char c)
{
    switch (c)
    {
    case 'A': case 'a': return 7;
    case 'C': case 'c': return 6;
    case 'H': case 'h': case 'V': case 'v': return 1;
    case 'L': case 'l': case 'M': case 'm': case 'T': case 't': return 2;
    case 'Q': case 'q': case 'S': case 's': return 4;
    case 'Z': case 'z': return 0;
    default: return -1;
    }
}

float VectorMagnitude(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// Returns the signed angle in radians from vector a to vector b. The cosine is clamped against
// rounding, a zero-length vector (which gives NaN) counts as angle 0, and the sign follows the
// cross product.
float SvgVectorAngle(float ax, float ay, float bx, float by)
{
    const float r = (ax * bx + ay * by) / (VectorMagnitude(ax, ay) * VectorMagnitude(bx, by));
    const float c = r < -1.0f ? -1.0f : r > 1.0f ? 1.0f : r;
    const float angle = std::acos(std::isnan(c) ? 1.0f : c);
    return (ax * by < ay * bx) ? -angle : angle;
}

// Draws an elliptical arc from the current point to the end point in args[5], args[6] as cubic
// pieces, then moves the current point there. A zero-length chord or a zero radius gives a
// straight line instead.
void SvgPathArcTo(SvgParser* p, float* cpx, float* cpy, const float* args, bool relative)
{
    float rx = std::fabs(args[0]);
    float ry = std::fabs(args[1]);
    const float rotation = args[2] / 180.0f * kPi;
    const bool largeArc = std::fabs(args[3]) > 1e-6f;
    const bool sweep = std::fabs(args[4]) > 1e-6f;
    const float x1 = *cpx, y1 = *cpy;
    float x2 = args[5], y2 = args[6];
    if (relative)
    {
        x2 += *cpx;
        y2 += *cpy;
    }
    float dx = x1 - x2, dy = y1 - y2;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < 1e-6f || rx < 1e-6f || ry < 1e-6f)
    {
        SvgLineTo(p, x2, y2);
        *cpx = x2;
        *cpy = y2;
        return;
    }
    const float sinrx = std::sin(rotation), cosrx = std::cos(rotation);
    // This is the half chord rotated into the ellipse's axes. A lambda above 1 means the radii
    // cannot reach the end point, so both are scaled up by its square root, just enough to do so.
    const float x1p = cosrx * dx / 2.0f + sinrx * dy / 2.0f;
    const float y1p = -sinrx * dx / 2.0f + cosrx * dy / 2.0f;
    const float lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1.0f)
    {
        const float root = std::sqrt(lambda);
        rx *= root;
        ry *= root;
    }
    // The centre lies on the chord's perpendicular bisector at a distance set by the factor s. Of
    // the two possible sides, the flags pick one by negating s when largeArc equals sweep.
    float sa = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    if (sa < 0.0f)
        sa = 0.0f;
    const float sb = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    float s = sb > 0.0f ? std::sqrt(sa / sb) : 0.0f;
    if (largeArc == sweep)
        s = -s;
    const float cxp = s * rx * y1p / ry;
    const float cyp = s * -ry * x1p / rx;
    const float cx = (x1 + x2) / 2.0f + cosrx * cxp - sinrx * cyp;
    const float cy = (y1 + y2) / 2.0f + sinrx * cxp + cosrx * cyp;
    // These are the start angle and the swept angle on the ellipse's unit circle. The sweep flag
    // forces the swept angle positive (or negative) by adding or removing a full turn.
    const float ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const float vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const float a1 = SvgVectorAngle(1.0f, 0.0f, ux, uy);
    float da = SvgVectorAngle(ux, uy, vx, vy);
    if (!sweep && da > 0.0f)
        da -= 2.0f * kPi;
    else if (sweep && da < 0.0f)
        da += 2.0f * kPi;

    // Maps unit-circle points, scaled by the radii, onto the rotated ellipse around its centre.
    float t[6] = {cosrx, sinrx, -sinrx, cosrx, cx, cy};
    // One piece per started quarter turn, plus one; a half turn (π) gives 3 pieces of 60°.
    float ndivsF = std::fabs(da) / (kPi * 0.5f) + 1.0f;
    // A non-finite angle would give an undefined count; a turn never needs more than five pieces.
    const int ndivs = (ndivsF >= 1.0f && ndivsF <= 5.0f) ? static_cast<int>(ndivsF) : 1;
    // Each piece's tangent length is 4/3·tan(piece/4), computed as (1 − cos h)/sin h with h half
    // the piece. For a 60° piece h is 30°, giving 0.268 and a kappa of 0.357. A very small h uses
    // tan(h/2) ≈ h/2 directly.
    float hda = (da / static_cast<float>(ndivs)) / 2.0f;
    if (hda < 1e-3f && hda > -1e-3f)
        hda *= 0.5f;
    else
        hda = (1.0f - std::cos(hda)) / std::sin(hda);
    float kappa = std::fabs(4.0f / 3.0f * hda);
    if (da < 0.0f)
        kappa = -kappa;

    float px = 0, py = 0, ptanx = 0, ptany = 0;
    // Walks the piece boundaries. Each boundary after the first adds a cubic from the previous
    // point, along its tangent, to this point against this point's tangent.
    for (int i = 0; i <= ndivs; ++i)
    {
        const float a = a1 + da * (static_cast<float>(i) / static_cast<float>(ndivs));
        const float cosa = std::cos(a), sina = std::sin(a);
        float x, y, tanx, tany;
        ApplyPoint(&x, &y, cosa * rx, sina * ry, t);
        ApplyVector(&tanx, &tany, -sina * rx * kappa, cosa * ry * kappa, t);
        if (i > 0)
            SvgCubicTo(p, px + ptanx, py + ptany, x - tanx, y - tany, x, y);
        px = x;
        py = y;
        ptanx = tanx;
        ptany = tany;
    }
    *cpx = x2;
    *cpy = y2;
}

// Runs one complete set of arguments for cmd. cpx, cpy is the current point and cpx2, cpy2 the
// last control point, which the smooth S and T forms use. Commands without a control point set it
// to the current point, so a following reflection yields the current point.
void SvgExecutePathCommand(SvgParser* p, char& cmd, int& argCount, const float* args, float& cpx, float& cpy,
                           float& cpx2, float& cpy2, bool& initPoint)
{
    const bool rel = cmd >= 'a' && cmd <= 'z';
    switch (cmd)
    {
    case 'm':
    case 'M':
        cpx = rel ? cpx + args[0] : args[0];
        cpy = rel ? cpy + args[1] : args[1];
        SvgMoveTo(p, cpx, cpy);
        cpx2 = cpx;
        cpy2 = cpy;
        // Extra pairs after a move are line segments of the same relativity, so cmd and its
        // argument count are switched here.
        cmd = rel ? 'l' : 'L';
        argCount = 2;
        initPoint = true;
        break;
    case 'l':
    case 'L':
        cpx = rel ? cpx + args[0] : args[0];
        cpy = rel ? cpy + args[1] : args[1];
        SvgLineTo(p, cpx, cpy);
        cpx2 = cpx;
        cpy2 = cpy;
        break;
    case 'h':
    case 'H':
        cpx = rel ? cpx + args[0] : args[0];
        SvgLineTo(p, cpx, cpy);
        cpx2 = cpx;
        cpy2 = cpy;
        break;
    case 'v':
    case 'V':
        cpy = rel ? cpy + args[0] : args[0];
        SvgLineTo(p, cpx, cpy);
        cpx2 = cpx;
        cpy2 = cpy;
        break;
    case 'c':
    case 'C':
    {
        const float ox = rel ? cpx : 0.0f, oy = rel ? cpy : 0.0f;
        const float x1 = ox + args[0], y1 = oy + args[1], x2 = ox + args[2], y2 = oy + args[3];
        const float x = ox + args[4], y = oy + args[5];
        SvgCubicTo(p, x1, y1, x2, y2, x, y);
        cpx2 = x2;
        cpy2 = y2;
        cpx = x;
        cpy = y;
        break;
    }
    case 's':
    case 'S':
    {
        const float ox = rel ? cpx : 0.0f, oy = rel ? cpy : 0.0f;
        const float x2 = ox + args[0], y2 = oy + args[1], x = ox + args[2], y = oy + args[3];
        // The first control is the previous second control reflected through the current point: a
        // previous control at (2, 2) with the current point at (4, 4) gives (6, 6).
        const float x1 = 2.0f * cpx - cpx2, y1 = 2.0f * cpy - cpy2;
        SvgCubicTo(p, x1, y1, x2, y2, x, y);
        cpx2 = x2;
        cpy2 = y2;
        cpx = x;
        cpy = y;
        break;
    }
    case 'q':
    case 'Q':
    case 't':
    case 'T':
    {
        const float ox = rel ? cpx : 0.0f, oy = rel ? cpy : 0.0f;
        float qx, qy, x, y;
        if (cmd == 'q' || cmd == 'Q')
        {
            qx = ox + args[0];
            qy = oy + args[1];
            x = ox + args[2];
            y = oy + args[3];
        }
        else
        {
            qx = 2.0f * cpx - cpx2;
            qy = 2.0f * cpy - cpy2;
            x = ox + args[0];
            y = oy + args[1];
        }
        // A quadratic becomes the cubic whose controls lie two thirds of the way from each end
        // towards the quadratic control. From (0,0) via (3,3) to (6,0) the controls are (2,2) and
        // (4,2). cpx2 keeps the quadratic control for a following T.
        const float twoThirds = 0.6666667f;
        SvgCubicTo(p, cpx + twoThirds * (qx - cpx), cpy + twoThirds * (qy - cpy), x + twoThirds * (qx - x),
                   y + twoThirds * (qy - y), x, y);
        cpx2 = qx;
        cpy2 = qy;
        cpx = x;
        cpy = y;
        break;
    }
    case 'a':
    case 'A':
        // The arc moves the current point itself, and no control point carries over.
        SvgPathArcTo(p, &cpx, &cpy, args, rel);
        cpx2 = cpx;
        cpy2 = cpy;
        break;
    default:
        break;  // z: surplus numbers are dropped
    }
}

// Converts path data into paths in p->paths, one per subpath. Numbers accumulate in args, and the
// command runs each time its count is reached, so repeated argument sets repeat the command.
void SvgParsePathData(SvgParser* p, const char* s)
{
    SvgResetPath(p);
    float cpx = 0, cpy = 0, cpx2 = 0, cpy2 = 0;
    bool initPoint = false;
    char closedFlag = 0;
    char cmd = 0;
    float args[10];
    int nargs = 0;
    int rargs = 0;
    char item[64];
    for (;;)
    {
        item[0] = 0;
        // Arc flags, the fourth and fifth arc arguments, are single digits that may be written
        // without a separator, as in "a5 5 0 115 5". One '0' or '1' is therefore taken as a whole
        // item here.
        if ((cmd == 'A' || cmd == 'a') && (nargs == 3 || nargs == 4))
        {
            while (*s && (SvgIsWhiteSpace(*s) || *s == ','))
                ++s;
            if (*s == '0' || *s == '1')
            {
                item[0] = *s++;
                item[1] = 0;
            }
        }
        if (!item[0])
            s = SvgNextPathItem(s, item);
        if (!item[0])
            break;
        if (cmd != 0 && SvgIsNumberItem(item))
        {
            // Numbers beyond ten are not stored; known commands need at most seven.
            if (nargs < 10)
                args[nargs++] = SvgParseFloat(item);
            // rargs may change during the call, since a move turns into a line-to with 2
            // arguments, which is why it is passed by reference.
            if (nargs >= rargs)
            {
                SvgExecutePathCommand(p, cmd, rargs, args, cpx, cpy, cpx2, cpy2, initPoint);
                nargs = 0;
            }
            continue;
        }
        cmd = item[0];
        // A move stores the subpath built so far before starting anew. Any other command is
        // ignored (cmd 0) until a move has set initPoint, so its numbers are skipped.
        if (cmd == 'M' || cmd == 'm')
        {
            if (p->pointCount > 0)
                SvgAddPath(p, 0);
            SvgResetPath(p);
            closedFlag = 0;
            nargs = 0;
        }
        else if (!initPoint)
            cmd = 0;
        // Close stores the subpath as closed, returns the current point to its start and seeds a
        // new subpath there. Commands after z without a move therefore continue from that point.
        if (cmd == 'Z' || cmd == 'z')
        {
            closedFlag = 1;
            if (p->pointCount > 0)
            {
                cpx = p->points[0];
                cpy = p->points[1];
                cpx2 = cpx;
                cpy2 = cpy;
                SvgAddPath(p, closedFlag);
            }
            SvgResetPath(p);
            SvgMoveTo(p, cpx, cpy);
            closedFlag = 0;
            nargs = 0;
        }
        // Unknown letters reset cmd, so the numbers after them are skipped until the next command.
        rargs = SvgPathArgCount(cmd);
        if (rargs == -1)
        {
            cmd = 0;
            rargs = 0;
        }
    }
    // Whatever remains when the text ends is stored as an open path; a closing z has already
    // stored its own.
    if (p->pointCount > 0)
        SvgAddPath(p, closedFlag);
}

// Each attribute goes first to the shared attribute parser. Only the ones it does not take reach
// own, which reads the element's geometry.
void SvgParseShapeAttributes(SvgParser* p, const char** attributes,
                             const std::function<void(const char*, const char*)>& own)
{
    for (int i = 0; attributes[i]; i += 2)
        if (!SvgParseAttribute(p, attributes[i], attributes[i + 1]))
            own(attributes[i], attributes[i + 1]);
}

// Builds a closed ellipse from four quarter cubics, starting at the rightmost point and passing
// through cy + ry first, then makes it a shape.
void SvgEllipseOutline(SvgParser* p, float cx, float cy, float rx, float ry)
{
    SvgResetPath(p);
    SvgMoveTo(p, cx + rx, cy);
    SvgCubicTo(p, cx + rx, cy + ry * kKappa, cx + rx * kKappa, cy + ry, cx, cy + ry);
    SvgCubicTo(p, cx - rx * kKappa, cy + ry, cx - rx, cy + ry * kKappa, cx - rx, cy);
    SvgCubicTo(p, cx - rx, cy - ry * kKappa, cx - rx * kKappa, cy - ry, cx, cy - ry);
    SvgCubicTo(p, cx + rx * kKappa, cy - ry, cx + rx, cy - ry * kKappa, cx + rx, cy);
    SvgAddPath(p, 1);
    SvgAddShape(p);
}

// ---- Gradients --------------------------------------------------------------------------------

SvgGradientDefinition* SvgFindGradientDefinition(SvgParser* p, const char* id)
{
    // Linear search by id; an empty or null id finds nothing. Definitions are pushed on the front
    // of the list, so with duplicate ids the one defined last wins.
    if (!id || !*id)
        return nullptr;
    for (SvgGradientDefinition* d = p->gradients; d; d = d->next)
        if (strcmp(d->id, id) == 0)
            return d;
    return nullptr;
}

// Builds the drawable gradient for a paint. Stops come from the first definition along the href
// chain that has any. The chain ends at an empty or self reference, or after
// SVG_MAX_GRADIENT_REFERENCES steps. Coordinates, units, transform, spread and kind all come from
// the named definition itself. The result is null when the definition or any stops are missing.
SvgGradient* SvgCreateGradient(SvgParser* p, const char* id, const float* localBounds, const float* shapeTransform,
                               signed char* kind)
{
    SvgGradientDefinition* data = SvgFindGradientDefinition(p, id);
    if (!data)
        return nullptr;
    const SvgGradientStop* stops = nullptr;
    int stopCount = 0;
    SvgGradientDefinition* ref = data;
    int followed = 0;
    while (ref)
    {
        if (ref->stopCount > 0)
        {
            stops = ref->stops;
            stopCount = ref->stopCount;
            break;
        }
        if (!ref->reference[0] || strcmp(ref->reference, ref->id) == 0)
            break;
        if (++followed > SVG_MAX_GRADIENT_REFERENCES)
            break;
        ref = SvgFindGradientDefinition(p, ref->reference);
    }
    if (!stops)
        return nullptr;
    // SvgGradient holds one stop inline, so stopCount − 1 more are allocated after it; stopCount
    // is at least 1 here.
    SvgGradient* grad = static_cast<SvgGradient*>(
        malloc(sizeof(SvgGradient) + sizeof(SvgGradientStop) * static_cast<size_t>(stopCount - 1)));
    if (!grad)
        return nullptr;

    float ox, oy, sw, sh;
    // Units 1 measures coordinates against the shape's own bounding box, other units against the
    // view box. These give the origin and the reference sizes.
    if (data->units == 1)
    {
        ox = localBounds[0];
        oy = localBounds[1];
        sw = localBounds[2] - localBounds[0];
        sh = localBounds[3] - localBounds[1];
    }
    else
    {
        ox = p->viewMinX;
        oy = p->viewMinY;
        sw = p->viewWidth;
        sh = p->viewHeight;
    }
    // The reference length for the radius is the diagonal divided by √2, so a 100 by 50 box gives
    // about 79.06.
    const float sl = std::sqrt(sw * sw + sh * sh) / 1.4142135f;
    const SvgCoordinate* c = data->coords;
    if (data->kind == SVG_PAINT_LINEAR)
    {
        const float x1 = SvgConvertToPixels(p, c[0].value, c[0].units, ox, sw);
        const float y1 = SvgConvertToPixels(p, c[1].value, c[1].units, oy, sh);
        const float x2 = SvgConvertToPixels(p, c[2].value, c[2].units, ox, sw);
        const float y2 = SvgConvertToPixels(p, c[3].value, c[3].units, oy, sh);
        const float dx = x2 - x1, dy = y2 - y1;
        // Maps gradient space into user space so that (0, 0) lands on the start and (0, 1) on the
        // end (x1 + dx, y1 + dy), with the x axis running across the line. Once inverted, the y
        // coordinate gives the position along the gradient.
        grad->transform[0] = dy;
        grad->transform[1] = -dx;
        grad->transform[2] = dx;
        grad->transform[3] = dy;
        grad->transform[4] = x1;
        grad->transform[5] = y1;
        grad->focalX = grad->focalY = 0.0f;
    }
    else
    {
        const float cx = SvgConvertToPixels(p, c[0].value, c[0].units, ox, sw);
        const float cy = SvgConvertToPixels(p, c[1].value, c[1].units, oy, sh);
        const float fx = SvgConvertToPixels(p, c[3].value, c[3].units, ox, sw);
        const float fy = SvgConvertToPixels(p, c[4].value, c[4].units, oy, sh);
        const float r = SvgConvertToPixels(p, c[2].value, c[2].units, 0.0f, sl);
        // The unit circle in gradient space becomes a circle of radius r at the centre. The focal
        // point is stored divided by r.
        grad->transform[0] = r;
        grad->transform[1] = 0.0f;
        grad->transform[2] = 0.0f;
        grad->transform[3] = r;
        grad->transform[4] = cx;
        grad->transform[5] = cy;
        grad->focalX = r != 0.0f ? fx / r : 0.0f;
        grad->focalY = r != 0.0f ? fy / r : 0.0f;
    }
    // The gradientTransform applies after the geometry, then the shape's transform, in the same
    // way points are transformed. SvgFitToViewBox later adds the fitting and inverts the whole.
    SvgMultiplyTransform(grad->transform, data->transform);
    SvgMultiplyTransform(grad->transform, shapeTransform);
    grad->spread = data->spread;
    grad->stopCount = stopCount;
    memcpy(grad->stops, stops, static_cast<size_t>(stopCount) * sizeof(SvgGradientStop));
    *kind = data->kind;
    return grad;
}

// Shape points are stored after the shape's transform. Mapping them back through the inverse gives
// the box in the shape's own coordinates, which object-bounding-box gradients measure against. A
// shape without paths gets an empty box at 0.
void SvgLocalBounds(float* bounds, const SvgShape* shape, const float* inverse)
{
    bool first = true;
    for (const SvgPath* path = shape->paths; path; path = path->next)
    {
        float curve[8];
        ApplyPoint(&curve[0], &curve[1], path->points[0], path->points[1], inverse);
        for (int i = 1; i + 2 < path->pointCount; i += 3)
        {
            ApplyPoint(&curve[2], &curve[3], path->points[i * 2], path->points[i * 2 + 1], inverse);
            ApplyPoint(&curve[4], &curve[5], path->points[(i + 1) * 2], path->points[(i + 1) * 2 + 1], inverse);
            ApplyPoint(&curve[6], &curve[7], path->points[(i + 2) * 2], path->points[(i + 2) * 2 + 1], inverse);
            float b[4];
            SvgCurveBounds(b, curve);
            UniteBounds(bounds, b, first);
            first = false;
            curve[0] = curve[6];
            curve[1] = curve[7];
        }
    }
    if (first)
        bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.0f;
}

// Offset of content within the container for alignment 0 (start), 1 (middle) or 2 (end); content
// 50 in a container of 100 gives 0, 25 or 50.
float AlignOffset(float content, float container, int align)
{
    if (align == 1)
        return (container - content) * 0.5f;
    if (align == 2)
        return container - content;
    return 0.0f;
}

// Applies the same translate-then-scale that the points received, then inverts, leaving the matrix
// from output pixels to gradient space.
void TransformGradientToPixels(SvgGradient* grad, float tx, float ty, float sx, float sy)
{
    float t[6];
    SetTranslation(t, tx, ty);
    SvgMultiplyTransform(grad->transform, t);
    SetIdentity(t);
    t[0] = sx;
    t[3] = sy;
    SvgMultiplyTransform(grad->transform, t);
    float inverse[6];
    SvgInvertTransform(inverse, grad->transform);
    memcpy(grad->transform, inverse, sizeof(inverse));
}
} // namespace

// ---- Matrices ---------------------------------------------------------------------------------

void SvgMultiplyTransform(float* t, const float* s)
{
    // Composes t followed by s into t, so mapping a point by the result equals mapping it by t and
    // then by s. The first three results are held in locals because t[0], t[2] and t[4] are still
    // read for t[1], t[3] and t[5].
    const float t0 = t[0] * s[0] + t[1] * s[2];
    const float t2 = t[2] * s[0] + t[3] * s[2];
    const float t4 = t[4] * s[0] + t[5] * s[2] + s[4];
    t[1] = t[0] * s[1] + t[1] * s[3];
    t[3] = t[2] * s[1] + t[3] * s[3];
    t[5] = t[4] * s[1] + t[5] * s[3] + s[5];
    t[0] = t0;
    t[2] = t2;
    t[4] = t4;
}

// Composes s followed by t into t: the later item of a transform list applies to points first.
void SvgPremultiplyTransform(float* t, const float* s)
{
    float s2[6];
    memcpy(s2, s, sizeof(s2));
    SvgMultiplyTransform(s2, t);
    memcpy(t, s2, sizeof(s2));
}

// Computes the inverse of the affine map in double. A determinant within 1e-6 of zero, which
// collapses the plane, gives the identity.
void SvgInvertTransform(float* inverse, const float* t)
{
    const double det = static_cast<double>(t[0]) * t[3] - static_cast<double>(t[2]) * t[1];
    if (det > -1e-6 && det < 1e-6)
    {
        SetIdentity(inverse);
        return;
    }
    const double invdet = 1.0 / det;
    inverse[0] = static_cast<float>(t[3] * invdet);
    inverse[2] = static_cast<float>(-t[2] * invdet);
    inverse[4] = static_cast<float>((static_cast<double>(t[2]) * t[5] - static_cast<double>(t[3]) * t[4]) * invdet);
    inverse[1] = static_cast<float>(-t[1] * invdet);
    inverse[3] = static_cast<float>(t[0] * invdet);
    inverse[5] = static_cast<float>((static_cast<double>(t[1]) * t[4] - static_cast<double>(t[0]) * t[5]) * invdet);
}

// Reads a transform list into xform. Each item is composed in front of those before it, so the
// rightmost item applies to points first: "translate(10) scale(2)" maps (1, 0) to (2, 0) and then
// to (12, 0). Text that names no transform is skipped one character at a time.
void SvgParseTransform(float* xform, const char* text)
{
    SetIdentity(xform);
    const char* s = text;
    while (*s)
    {
        float args[6];
        int na = 0;
        int len = 0;
        float t[6];
        bool apply = false;
        if (strncmp(s, "matrix", 6) == 0)
        {
            len = SvgParseTransformArgs(s, args, 6, &na);
            if (na == 6)
            {
                memcpy(t, args, sizeof(t));
                apply = true;
            }
        }
        else if (strncmp(s, "translate", 9) == 0)
        {
            len = SvgParseTransformArgs(s, args, 2, &na);
            if (na > 0)
            {
                // translate with one number moves along x only, and scale with one number scales
                // both axes by it.
                SetTranslation(t, args[0], na > 1 ? args[1] : 0.0f);
                apply = true;
            }
        }
        else if (strncmp(s, "scale", 5) == 0)
        {
            len = SvgParseTransformArgs(s, args, 2, &na);
            if (na > 0)
            {
                SetIdentity(t);
                t[0] = args[0];
                t[3] = na > 1 ? args[1] : args[0];
                apply = true;
            }
        }
        else if (strncmp(s, "rotate", 6) == 0)
        {
            len = SvgParseTransformArgs(s, args, 3, &na);
            // rotate takes an angle in degrees, or an angle and a centre; any other count of
            // numbers is ignored. With a centre, the rotation is made about it by moving the
            // centre to the origin, rotating and moving back.
            if (na == 1 || na == 3)
            {
                const float a = args[0] / 180.0f * kPi;
                float r[6] = {std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0.0f, 0.0f};
                if (na == 3)
                {
                    SetTranslation(t, -args[1], -args[2]);
                    SvgMultiplyTransform(t, r);
                    float back[6];
                    SetTranslation(back, args[1], args[2]);
                    SvgMultiplyTransform(t, back);
                }
                else
                    memcpy(t, r, sizeof(t));
                apply = true;
            }
        }
        else if (strncmp(s, "skewX", 5) == 0)
        {
            len = SvgParseTransformArgs(s, args, 1, &na);
            if (na == 1)
            {
                SetIdentity(t);
                t[2] = std::tan(args[0] / 180.0f * kPi);
                apply = true;
            }
        }
        else if (strncmp(s, "skewY", 5) == 0)
        {
            len = SvgParseTransformArgs(s, args, 1, &na);
            if (na == 1)
            {
                SetIdentity(t);
                t[1] = std::tan(args[0] / 180.0f * kPi);
                apply = true;
            }
        }
        else
        {
            ++s;
            continue;
        }
        // A list with too many numbers (len 0) is not applied, and scanning resumes one character
        // further on.
        if (len == 0)
        {
            ++s;
            continue;
        }
        if (apply)
            SvgPremultiplyTransform(xform, t);
        // s lands on the closing ')', which the next round skips as text that names nothing.
        s += len;
    }
}

// ---- Elements ---------------------------------------------------------------------------------

void SvgParsePath(SvgParser* p, const char** attributes)
{
    // The d attribute is set aside while every other attribute is parsed first, each passed as a
    // one-pair list. The transform and style are then in place before the path data is converted,
    // whatever the attribute order.
    const char* data = nullptr;
    for (int i = 0; attributes[i]; i += 2)
    {
        if (strcmp(attributes[i], "d") == 0)
            data = attributes[i + 1];
        else
        {
            const char* one[4] = {attributes[i], attributes[i + 1], nullptr, nullptr};
            SvgParseAttributeList(p, one);
        }
    }
    if (data)
        SvgParsePathData(p, data);
    // Called even without data, because SvgAddShape adds nothing when no path was made.
    SvgAddShape(p);
}

void SvgParseRect(SvgParser* p, const char** attributes)
{
    float x = 0, y = 0, w = 0, h = 0, rx = -1.0f, ry = -1.0f;
    SvgParseShapeAttributes(p, attributes, [&](const char* name, const char* value) {
        if (strcmp(name, "x") == 0)
            x = SvgParseCoordinate(p, value, p->viewMinX, p->viewWidth);
        else if (strcmp(name, "y") == 0)
            y = SvgParseCoordinate(p, value, p->viewMinY, p->viewHeight);
        else if (strcmp(name, "width") == 0)
            w = SvgParseCoordinate(p, value, 0.0f, p->viewWidth);
        else if (strcmp(name, "height") == 0)
            h = SvgParseCoordinate(p, value, 0.0f, p->viewHeight);
        else if (strcmp(name, "rx") == 0)
            rx = std::fabs(SvgParseCoordinate(p, value, 0.0f, p->viewWidth));
        else if (strcmp(name, "ry") == 0)
            ry = std::fabs(SvgParseCoordinate(p, value, 0.0f, p->viewHeight));
    });
    // A missing radius, still −1, copies the other one; with both missing the corners are square.
    // Radii are then capped at half the side, so rx 30 on a width of 40 becomes 20.
    if (rx < 0.0f && ry > 0.0f)
        rx = ry;
    if (ry < 0.0f && rx > 0.0f)
        ry = rx;
    if (rx < 0.0f)
        rx = 0.0f;
    if (ry < 0.0f)
        ry = 0.0f;
    if (rx > w / 2.0f)
        rx = w / 2.0f;
    if (ry > h / 2.0f)
        ry = h / 2.0f;
    // A zero width or height draws nothing.
    if (w == 0.0f || h == 0.0f)
        return;
    SvgResetPath(p);
    if (rx < 0.00001f || ry < 0.0001f)
    {
        SvgMoveTo(p, x, y);
        SvgLineTo(p, x + w, y);
        SvgLineTo(p, x + w, y + h);
        SvgLineTo(p, x, y + h);
    }
    else
    {
        // This is 1 − kKappa, so the corner cubic's controls sit kKappa·r beyond the arc ends
        // towards the corner, as in SvgEllipseOutline. With rx 10, the first control is 5.52 past
        // the start of the top-right corner.
        const float q = 0.44771522f;
        SvgMoveTo(p, x + rx, y);
        SvgLineTo(p, x + w - rx, y);
        SvgCubicTo(p, x + w - rx * q, y, x + w, y + ry * q, x + w, y + ry);
        SvgLineTo(p, x + w, y + h - ry);
        SvgCubicTo(p, x + w, y + h - ry * q, x + w - rx * q, y + h, x + w - rx, y + h);
        SvgLineTo(p, x + rx, y + h);
        SvgCubicTo(p, x + rx * q, y + h, x, y + h - ry * q, x, y + h - ry);
        SvgLineTo(p, x, y + ry);
        SvgCubicTo(p, x, y + ry * q, x + rx * q, y, x + rx, y);
    }
    SvgAddPath(p, 1);
    SvgAddShape(p);
}

void SvgParseCircle(SvgParser* p, const char** attributes)
{
    float cx = 0, cy = 0, r = 0;
    SvgParseShapeAttributes(p, attributes, [&](const char* name, const char* value) {
        if (strcmp(name, "cx") == 0)
            cx = SvgParseCoordinate(p, value, p->viewMinX, p->viewWidth);
        else if (strcmp(name, "cy") == 0)
            cy = SvgParseCoordinate(p, value, p->viewMinY, p->viewHeight);
        else if (strcmp(name, "r") == 0)
            r = std::fabs(SvgParseCoordinate(p, value, 0.0f, SvgActualLength(p)));
    });
    // A zero or missing radius draws nothing, and a negative radius is taken as its magnitude.
    if (r > 0.0f)
        SvgEllipseOutline(p, cx, cy, r, r);
}

void SvgParseEllipse(SvgParser* p, const char** attributes)
{
    float cx = 0, cy = 0, rx = 0, ry = 0;
    SvgParseShapeAttributes(p, attributes, [&](const char* name, const char* value) {
        if (strcmp(name, "cx") == 0)
            cx = SvgParseCoordinate(p, value, p->viewMinX, p->viewWidth);
        else if (strcmp(name, "cy") == 0)
            cy = SvgParseCoordinate(p, value, p->viewMinY, p->viewHeight);
        else if (strcmp(name, "rx") == 0)
            rx = std::fabs(SvgParseCoordinate(p, value, 0.0f, p->viewWidth));
        else if (strcmp(name, "ry") == 0)
            ry = std::fabs(SvgParseCoordinate(p, value, 0.0f, p->viewHeight));
    });
    // Both radii must be positive; if either is zero or missing, nothing is drawn.
    if (rx > 0.0f && ry > 0.0f)
        SvgEllipseOutline(p, cx, cy, rx, ry);
}

void SvgParseLine(SvgParser* p, const char** attributes)
{
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    SvgParseShapeAttributes(p, attributes, [&](const char* name, const char* value) {
        if (strcmp(name, "x1") == 0)
            x1 = SvgParseCoordinate(p, value, p->viewMinX, p->viewWidth);
        else if (strcmp(name, "y1") == 0)
            y1 = SvgParseCoordinate(p, value, p->viewMinY, p->viewHeight);
        else if (strcmp(name, "x2") == 0)
            x2 = SvgParseCoordinate(p, value, p->viewMinX, p->viewWidth);
        else if (strcmp(name, "y2") == 0)
            y2 = SvgParseCoordinate(p, value, p->viewMinY, p->viewHeight);
    });
    // A line is one open segment, and it becomes a shape even when its two ends coincide.
    SvgResetPath(p);
    SvgMoveTo(p, x1, y1);
    SvgLineTo(p, x2, y2);
    SvgAddPath(p, 0);
    SvgAddShape(p);
}

// Reads the points list as x, y pairs: the first pair is a move and the rest are lines. An odd
// last number is ignored, and a list of fewer than two points leaves no segment, so no path or
// shape is made. closed separates polygon from polyline.
void SvgParsePoly(SvgParser* p, const char** attributes, int closed)
{
    SvgResetPath(p);
    SvgParseShapeAttributes(p, attributes, [&](const char* name, const char* value) {
        if (strcmp(name, "points") != 0)
            return;
        const char* s = value;
        float args[2];
        int nargs = 0, npts = 0;
        char item[64];
        while (*s)
        {
            s = SvgNextPathItem(s, item);
            if (!item[0])
                break;
            args[nargs++] = SvgParseFloat(item);
            if (nargs >= 2)
            {
                if (npts == 0)
                    SvgMoveTo(p, args[0], args[1]);
                else
                    SvgLineTo(p, args[0], args[1]);
                ++npts;
                nargs = 0;
            }
        }
    });
    SvgAddPath(p, static_cast<char>(closed));
    SvgAddShape(p);
}

// Reads the root element: its size in the requested unit, its view box and its alignment.
// Attributes taken by the shared parser are not examined here.
void SvgParseSvgElement(SvgParser* p, const char** attributes)
{
    for (int i = 0; attributes[i]; i += 2)
    {
        const char* name = attributes[i];
        const char* value = attributes[i + 1];
        if (SvgParseAttribute(p, name, value))
            continue;
        if (strcmp(name, "width") == 0)
            p->document->width = SvgParseCoordinate(p, value, 0.0f, 0.0f);
        else if (strcmp(name, "height") == 0)
            p->document->height = SvgParseCoordinate(p, value, 0.0f, 0.0f);
        else if (strcmp(name, "viewBox") == 0)
        {
            // The view box is four numbers separated by spaces or commas. With fewer, the fields
            // read so far are kept and the element's remaining attributes are not read.
            float* fields[4] = {&p->viewMinX, &p->viewMinY, &p->viewWidth, &p->viewHeight};
            const char* s = value;
            for (float* field : fields)
            {
                while (*s && (SvgIsWhiteSpace(*s) || *s == '%' || *s == ','))
                    ++s;
                if (!*s)
                    return;
                char token[64];
                s = SvgParseNumberToken(s, token);
                *field = SvgParseFloat(token);
            }
        }
        else if (strcmp(name, "preserveAspectRatio") == 0)
        {
            // "none" turns uniform scaling off. Otherwise the x and y alignments come from the
            // xMin/xMid/xMax and YMin/YMid/YMax parts, and "slice" chooses covering (2) over
            // fitting (1). A part that is absent leaves its alignment unchanged.
            if (strstr(value, "none"))
                p->alignKind = 0;
            else
            {
                if (strstr(value, "xMin"))
                    p->alignX = 0;
                else if (strstr(value, "xMid"))
                    p->alignX = 1;
                else if (strstr(value, "xMax"))
                    p->alignX = 2;
                if (strstr(value, "YMin"))
                    p->alignY = 0;
                else if (strstr(value, "YMid"))
                    p->alignY = 1;
                else if (strstr(value, "YMax"))
                    p->alignY = 2;
                p->alignKind = strstr(value, "slice") ? 2 : 1;
            }
        }
    }
}

void SvgParseGradient(SvgParser* p, const char** attributes, char kind)
{
    // Adds a gradient definition to the front of p->gradients, with kind-specific default
    // coordinates and bounding-box units. Stops arrive later through SvgParseGradientStop.
    SvgGradientDefinition* grad = static_cast<SvgGradientDefinition*>(calloc(1, sizeof(SvgGradientDefinition)));
    if (!grad)
        return;
    grad->kind = kind;
    grad->units = 1;
    SetIdentity(grad->transform);
    if (kind == SVG_PAINT_LINEAR)
    {
        grad->coords[0] = {0.0f, 7};
        grad->coords[1] = {0.0f, 7};
        grad->coords[2] = {100.0f, 7};
        grad->coords[3] = {0.0f, 7};
    }
    else
    {
        grad->coords[0] = {50.0f, 7};
        grad->coords[1] = {50.0f, 7};
        grad->coords[2] = {50.0f, 7};
        grad->coords[3] = {0.0f, 0};
        grad->coords[4] = {0.0f, 0};
    }
    for (int i = 0; attributes[i]; i += 2)
    {
        const char* name = attributes[i];
        const char* value = attributes[i + 1];
        if (strcmp(name, "id") == 0)
        {
            strncpy(grad->id, value, 63);
            grad->id[63] = 0;
            continue;
        }
        if (SvgParseAttribute(p, name, value))
            continue;
        // Coordinate names map to slots by position, x1, y1, x2, y2 and cx, cy, r, fx, fy alike,
        // whatever the gradient's kind. Each slot keeps the number and the unit written after it.
        static const char* const coordNames[2][5] = {{"x1", "y1", "x2", "y2", nullptr}, {"cx", "cy", "r", "fx", "fy"}};
        bool coordinate = false;
        for (int set = 0; set < 2 && !coordinate; ++set)
            for (int k = 0; k < 5; ++k)
                if (coordNames[set][k] && strcmp(name, coordNames[set][k]) == 0)
                {
                    char token[64];
                    const char* rest = SvgParseNumberToken(value, token);
                    grad->coords[k].value = SvgParseFloat(token);
                    grad->coords[k].units = SvgParseUnits(rest);
                    coordinate = true;
                    break;
                }
        if (coordinate)
            continue;
        if (strcmp(name, "gradientUnits") == 0)
            grad->units = strcmp(value, "objectBoundingBox") == 0 ? 1 : 0;
        else if (strcmp(name, "gradientTransform") == 0)
            SvgParseTransform(grad->transform, value);
        else if (strcmp(name, "spreadMethod") == 0)
        {
            if (strcmp(value, "pad") == 0)
                grad->spread = 0;
            else if (strcmp(value, "reflect") == 0)
                grad->spread = 1;
            else if (strcmp(value, "repeat") == 0)
                grad->spread = 2;
        }
        else if (strcmp(name, "xlink:href") == 0 && value[0])
        {
            // The first character, the '#' of a local reference, is dropped, and the id is cut to
            // 62 characters.
            strncpy(grad->reference, value + 1, 62);
            grad->reference[62] = 0;
        }
    }
    grad->next = p->gradients;
    p->gradients = grad;
}

void SvgParseGradientStop(SvgParser* p, const char** attributes)
{
    // Resets the stop's offset, colour and opacity to 0, 0 and opaque, reads them through the
    // style attributes, then appends the stop to the most recently started gradient. A stop with
    // no gradient before it is dropped.
    SvgStyleState* st = SvgCurrentStyle(p);
    st->stopOffset = 0.0f;
    st->stopColor = 0;
    st->stopOpacity = 1.0f;
    for (int i = 0; attributes[i]; i += 2)
        SvgParseAttribute(p, attributes[i], attributes[i + 1]);
    st = SvgCurrentStyle(p);
    SvgGradientDefinition* grad = p->gradients;
    if (!grad)
        return;
    // Stops are kept in document order here and put in offset order once, when the gradients
    // are resolved: inserting each one in place costs time quadratic in the stop count.
    if (grad->stopCount == grad->stopCapacity)
    {
        // Capacity doubles from 4. If it cannot grow, every stop of this gradient is discarded,
        // leaving it with none of its own.
        const size_t capacity = grad->stopCapacity ? static_cast<size_t>(grad->stopCapacity) * 2 : 4;
        SvgGradientStop* grown = capacity > static_cast<size_t>(INT_MAX)
                                     ? nullptr
                                     : static_cast<SvgGradientStop*>(realloc(grad->stops, sizeof(SvgGradientStop) * capacity));
        if (!grown)
        {
            free(grad->stops);
            grad->stops = nullptr;
            grad->stopCount = 0;
            grad->stopCapacity = 0;
            return;
        }
        grad->stops = grown;
        grad->stopCapacity = static_cast<int>(capacity);
    }
    SvgGradientStop& stop = grad->stops[grad->stopCount++];
    // Opacity fills the top byte, so 0.25 gives 63.
    stop.color = (st->stopColor & 0xFFFFFFu) | (static_cast<uint32_t>(st->stopOpacity * 255.0f) << 24);
    stop.offset = st->stopOffset;
}

namespace
{
// The order of one stop inserted before the first stop of larger offset, one after the other:
// only used when the work space for the sort cannot be had.
void InsertStopsInOrder(SvgGradientStop* stops, int count)
{
    // Each stop goes before the first earlier stop with a larger offset, so equal offsets keep
    // document order. This takes quadratic time, and it is the behaviour SvgOrderGradientStops
    // reproduces.
    for (int n = 1; n < count; ++n)
    {
        const SvgGradientStop stop = stops[n];
        int at = n;
        for (int i = 0; i < n; ++i)
            if (stops[i].offset > stop.offset)
            {
                at = i;
                break;
            }
        memmove(&stops[at + 1], &stops[at], sizeof(SvgGradientStop) * static_cast<size_t>(n - at));
        stops[at] = stop;
    }
}

bool OffsetBelow(const SvgGradientStop& a, const SvgGradientStop& b)
{
    return a.offset < b.offset;
}
} // namespace

// Puts stops in the order InsertStopsInOrder would give. Without NaN offsets that is a stable
// sort. With them, the numbered stops are stable-sorted separately, and each NaN stop is merged
// back at its computed place.
void SvgOrderGradientStops(SvgGradientStop* stops, int count)
{
    if (!stops || count < 2)
        return;
    int unordered = 0;
    for (int i = 0; i < count; ++i)
        if (std::isnan(stops[i].offset))
            ++unordered;
    if (unordered == 0)
    {
        std::stable_sort(stops, stops + count, OffsetBelow);
        return;
    }
    // An offset that is not a number (an infinite length times a zero font size, say) compares
    // false with everything, so "before the first larger offset" never picks it and puts it at
    // the end when it arrives. Later stops pass in front of it exactly when some stop before it
    // is larger, that is when they lie below the largest offset seen before it (or equal it and
    // came first). Its place in the sorted numbers is therefore known from that largest offset
    // and how many stops before it had that offset.
    struct Unordered
    {
        size_t cut;
        SvgGradientStop stop;
    };
    const int numbered = count - unordered;
    SvgGradientStop* numbers = static_cast<SvgGradientStop*>(malloc(sizeof(SvgGradientStop) * static_cast<size_t>(numbered) + 1));
    Unordered* others = static_cast<Unordered*>(malloc(sizeof(Unordered) * static_cast<size_t>(unordered)));
    if (!numbers || !others)
    {
        free(numbers);
        free(others);
        InsertStopsInOrder(stops, count);
        return;
    }
    int n = 0, u = 0;
    for (int i = 0; i < count; ++i)
        if (!std::isnan(stops[i].offset))
            numbers[n++] = stops[i];
    std::stable_sort(numbers, numbers + numbered, OffsetBelow);
    bool seen = false;
    float largest = 0.0f;
    size_t largestSeen = 0;
    // Worked case: offsets 0.5, 0.2, NaN, 0.1, 0.5. Before the NaN the largest is 0.5, seen once,
    // and it first occurs at index 2 of the sorted numbers 0.1, 0.2, 0.5, 0.5. The cut is
    // therefore 3, and the result is 0.1, 0.2, 0.5, NaN, 0.5, just as insertion gives. A NaN
    // before any number gets cut 0.
    for (int i = 0; i < count; ++i)
    {
        const float offset = stops[i].offset;
        if (std::isnan(offset))
        {
            size_t cut = 0;
            if (seen)
            {
                const SvgGradientStop key = {0, largest};
                cut = static_cast<size_t>(std::lower_bound(numbers, numbers + numbered, key, OffsetBelow) - numbers) +
                      largestSeen;
            }
            others[u++] = {cut, stops[i]};
        }
        else if (!seen || offset > largest)
        {
            seen = true;
            largest = offset;
            largestSeen = 1;
        }
        else if (offset == largest)
        {
            ++largestSeen;
        }
    }
    // The cuts never decrease in document order, so one merge places every stop.
    size_t from = 0, to = 0;
    // Copies sorted numbers up to each cut, then the NaN stop, so NaN stops keep their document
    // order among themselves.
    for (int k = 0; k < unordered; ++k)
    {
        for (; from < others[k].cut; ++from)
            stops[to++] = numbers[from];
        stops[to++] = others[k].stop;
    }
    for (; from < static_cast<size_t>(numbered); ++from)
        stops[to++] = numbers[from];
    free(numbers);
    free(others);
}

// Orders every definition's stops first, because SvgCreateGradient copies them. Each undecided
// paint is then turned into its gradient, measured against the shape's local box; a paint whose
// gradient cannot be made becomes no paint. SvgFitToViewBox rescales only paints that are already
// linear or radial, so this must run before it.
void SvgResolveGradients(SvgParser* p)
{
    for (SvgGradientDefinition* definition = p->gradients; definition; definition = definition->next)
        SvgOrderGradientStops(definition->stops, definition->stopCount);
    for (SvgShape* shape = p->document->shapes; shape; shape = shape->next)
    {
        SvgPaint* paints[2] = {&shape->fill, &shape->stroke};
        const char* ids[2] = {shape->fillGradient, shape->strokeGradient};
        for (int k = 0; k < 2; ++k)
        {
            SvgPaint* paint = paints[k];
            if (paint->kind != SVG_PAINT_UNDECIDED)
                continue;
            if (ids[k][0])
            {
                float inverse[6], local[4];
                SvgInvertTransform(inverse, shape->transform);
                SvgLocalBounds(local, shape, inverse);
                signed char kind = SVG_PAINT_NONE;
                SvgGradient* grad = SvgCreateGradient(p, ids[k], local, shape->transform, &kind);
                if (grad)
                {
                    paint->gradient = grad;
                    paint->kind = kind;
                }
            }
            if (paint->kind == SVG_PAINT_UNDECIDED)
                paint->kind = SVG_PAINT_NONE;
        }
    }
}

// Maps the document from view-box coordinates into the output unit. A missing view box size comes
// from the document size, or else from the drawing's bounds (which also moves the origin). A
// missing document size comes from the view box.
void SvgFitToViewBox(SvgParser* p, const char* units)
{
    SvgDocument* doc = p->document;
    float bounds[4] = {0, 0, 0, 0};
    bool first = true;
    for (SvgShape* shape = doc->shapes; shape; shape = shape->next)
    {
        UniteBounds(bounds, shape->bounds, first);
        first = false;
    }
    if (p->viewWidth == 0.0f)
    {
        if (doc->width > 0.0f)
            p->viewWidth = doc->width;
        else
        {
            p->viewMinX = bounds[0];
            p->viewWidth = bounds[2] - bounds[0];
        }
    }
    if (p->viewHeight == 0.0f)
    {
        if (doc->height > 0.0f)
            p->viewHeight = doc->height;
        else
        {
            p->viewMinY = bounds[1];
            p->viewHeight = bounds[3] - bounds[1];
        }
    }
    if (doc->width == 0.0f)
        doc->width = p->viewWidth;
    if (doc->height == 0.0f)
        doc->height = p->viewHeight;

    // Points are translated first and scaled second, so alignment offsets are divided by the
    // scale. Example: a view box of 100 by 50 fitted into 200 by 200 with xMid YMid meet gives
    // scales 2 and 4, so 2. The result is 100 high and sits 50 down, so ty becomes 25 and (0, 0)
    // maps to (0, 50).
    float tx = -p->viewMinX, ty = -p->viewMinY;
    float sx = p->viewWidth > 0.0f ? doc->width / p->viewWidth : 0.0f;
    float sy = p->viewHeight > 0.0f ? doc->height / p->viewHeight : 0.0f;
    // us converts pixels into the requested unit: it is the reciprocal of the pixels in one such
    // unit.
    const float us = 1.0f / SvgConvertToPixels(p, 1.0f, SvgParseUnits(units), 0.0f, 1.0f);

    if (p->alignKind == 1 || p->alignKind == 2)
    {
        // Meet (1) uses the smaller scale so everything fits, and slice (2) the larger so the box
        // is covered. alignKind 0 keeps independent scales and stretches the drawing.
        sx = sy = p->alignKind == 1 ? std::min(sx, sy) : std::max(sx, sy);
        // A zero scale has nothing to align (and would divide by zero).
        if (sx != 0.0f)
        {
            tx += AlignOffset(p->viewWidth * sx, doc->width, p->alignX) / sx;
            ty += AlignOffset(p->viewHeight * sy, doc->height, p->alignY) / sy;
        }
    }
    sx *= us;
    sy *= us;
    // Stroke and dash lengths have no direction, so they take the mean of the two scales.
    const float average = (sx + sy) / 2.0f;

    for (SvgShape* shape = doc->shapes; shape; shape = shape->next)
    {
        shape->bounds[0] = (shape->bounds[0] + tx) * sx;
        shape->bounds[1] = (shape->bounds[1] + ty) * sy;
        shape->bounds[2] = (shape->bounds[2] + tx) * sx;
        shape->bounds[3] = (shape->bounds[3] + ty) * sy;
        for (SvgPath* path = shape->paths; path; path = path->next)
        {
            path->bounds[0] = (path->bounds[0] + tx) * sx;
            path->bounds[1] = (path->bounds[1] + ty) * sy;
            path->bounds[2] = (path->bounds[2] + tx) * sx;
            path->bounds[3] = (path->bounds[3] + ty) * sy;
            for (int i = 0; i < path->pointCount; ++i)
            {
                path->points[i * 2] = (path->points[i * 2] + tx) * sx;
                path->points[i * 2 + 1] = (path->points[i * 2 + 1] + ty) * sy;
            }
        }
        // Gradient matrices receive the same mapping and are inverted, so they map output pixels
        // back to gradient space.
        if (shape->fill.kind == SVG_PAINT_LINEAR || shape->fill.kind == SVG_PAINT_RADIAL)
            TransformGradientToPixels(shape->fill.gradient, tx, ty, sx, sy);
        if (shape->stroke.kind == SVG_PAINT_LINEAR || shape->stroke.kind == SVG_PAINT_RADIAL)
            TransformGradientToPixels(shape->stroke.gradient, tx, ty, sx, sy);
        shape->strokeWidth *= average;
        shape->dashOffset *= average;
        for (int i = 0; i < shape->dashCount && i < 8; ++i)
            shape->dashArray[i] *= average;
    }
}

// Frees a path list, each path together with its point array.
void SvgFreePathList(SvgPath* path)
{
    while (path)
    {
        SvgPath* next = path->next;
        free(path->points);
        free(path);
        path = next;
    }
}

// Frees a definition list, each definition together with its stop array.
void SvgFreeGradientDefinitions(SvgGradientDefinition* definition)
{
    while (definition)
    {
        SvgGradientDefinition* next = definition->next;
        free(definition->stops);
        free(definition);
        definition = next;
    }
}
