/*
 * Implements two transform kinds: a base matrix that leaves rectangles as they are, and a GDI+
 * matrix that owns a GpMatrix handle and works through the GDI+ entry table. TransformCorners is
 * the shared step: it maps the four corners of r through the matrix and shifts them by -origin.
 * TransformRect takes the bounding box of those corners, and HitTest splits the resulting quad
 * into two triangles for MarkupPointInTriangle. Each GDI+ path gives up, or reports failure, when
 * the entry table or the matrix handle is null.
 */
#include "toolkit/markup/core/transformation_matrix.h"

#include <climits>

IMPLEMENT_DYNAMIC(CQTKMarkupTransformationMatrix, CObject)
IMPLEMENT_DYNAMIC(CQTKMarkupGdiPlusTransformationMatrix, CQTKMarkupTransformationMatrix)

BOOL CQTKMarkupTransformationMatrix::HitTest(const RECT& r, POINT, POINT p) const
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT* CQTKMarkupTransformationMatrix::TransformRect(RECT* out, const RECT& r, POINT) const
{
    *out = r;
    return out;
}

CQTKMarkupGdiPlusTransformationMatrix::CQTKMarkupGdiPlusTransformationMatrix(Gdiplus::GpMatrix* matrix)
    : m_pMatrix(matrix)
{
}

CQTKMarkupGdiPlusTransformationMatrix::~CQTKMarkupGdiPlusTransformationMatrix()
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (m_pMatrix && gp)
        gp->GdipDeleteMatrix(m_pMatrix);
}

CQTKMarkupTransformationMatrix* CQTKMarkupGdiPlusTransformationMatrix::Clone() const
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    Gdiplus::GpMatrix* copy = nullptr;
    // Every failure gives null rather than a wrapper around an empty matrix: no entry table, no
    // matrix, a failing status or a null copy.
    if (!gp || !m_pMatrix || gp->GdipCloneMatrix(m_pMatrix, &copy) != Gdiplus::Ok || !copy)
        return nullptr;
    return new CQTKMarkupGdiPlusTransformationMatrix(copy);
}

void CQTKMarkupGdiPlusTransformationMatrix::Translate(POINT offset)
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    // Prepending applies the offset before the matrix: under a scale of 2, Translate({3, 0}) moves
    // transformed points by 6.
    if (gp && m_pMatrix)
        gp->GdipTranslateMatrix(m_pMatrix, static_cast<Gdiplus::REAL>(offset.x), static_cast<Gdiplus::REAL>(offset.y),
                                Gdiplus::MatrixOrderPrepend);
}

BOOL CQTKMarkupGdiPlusTransformationMatrix::TransformCorners(const RECT& r, POINT origin,
                                                             Gdiplus::PointF corners[4]) const
{
    CQTKGdiPlusEntryTable* gp = GdiPlus();
    if (!gp || !m_pMatrix)
        return FALSE;
    // The right and bottom edges are used as they stand, so a 10x10 rectangle at (0, 0) reaches
    // (10, 10) here, unlike the exclusive edges of the base HitTest.
    corners[0] = Gdiplus::PointF((float)r.left, (float)r.top);
    corners[1] = Gdiplus::PointF((float)r.right, (float)r.top);
    corners[2] = Gdiplus::PointF((float)r.right, (float)r.bottom);
    corners[3] = Gdiplus::PointF((float)r.left, (float)r.bottom);
    if (gp->GdipTransformMatrixPoints(m_pMatrix, corners, 4) != Gdiplus::Ok)
        return FALSE;
    for (int i = 0; i < 4; ++i)
    {
        // The origin is subtracted after the transform, in output coordinates, so it is not scaled
        // or rotated.
        corners[i].X -= (float)origin.x;
        corners[i].Y -= (float)origin.y;
    }
    return TRUE;
}

namespace
{
// Truncation toward zero, saturated to the 32-bit range (NaN gives 0).
int TruncateToInt(float v)
{
    // Only NaN compares unequal to itself.
    if (v != v)
        return 0;
    // 2147483647.0f rounds to 2^31 as a float, so this catches every value too large for int; the
    // largest float below it, 2147483520, still casts exactly.
    if (v >= 2147483647.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(v);
}
} // namespace

RECT* CQTKMarkupGdiPlusTransformationMatrix::TransformRect(RECT* out, const RECT& r, POINT origin) const
{
    SetRectEmpty(out);
    Gdiplus::PointF c[4];
    if (!TransformCorners(r, origin, c))
        return out;
    float minX = c[0].X, maxX = c[0].X, minY = c[0].Y, maxY = c[0].Y;
    for (int i = 1; i < 4; ++i)
    {
        minX = c[i].X < minX ? c[i].X : minX;
        maxX = c[i].X > maxX ? c[i].X : maxX;
        minY = c[i].Y < minY ? c[i].Y : minY;
        maxY = c[i].Y > maxY ? c[i].Y : maxY;
    }
    // Truncation toward zero can shrink the box: a minimum of -0.5 becomes 0 and a maximum of 9.7
    // becomes 9.
    out->left = TruncateToInt(minX);
    out->top = TruncateToInt(minY);
    out->right = TruncateToInt(maxX);
    out->bottom = TruncateToInt(maxY);
    return out;
}

BOOL CQTKMarkupGdiPlusTransformationMatrix::HitTest(const RECT& r, POINT origin, POINT p) const
{
    Gdiplus::PointF c[4];
    if (!TransformCorners(r, origin, c))
        return FALSE;
    Gdiplus::PointF pt((float)p.x, (float)p.y);
    // An affine image of a rectangle is a parallelogram, so the diagonal from c[0] to c[2] splits
    // it into two triangles that cover it exactly.
    return MarkupPointInTriangle(pt, c[0], c[1], c[2]) || MarkupPointInTriangle(pt, c[2], c[3], c[0]);
}

BOOL MarkupPointInTriangle(Gdiplus::PointF p, Gdiplus::PointF a, Gdiplus::PointF b, Gdiplus::PointF c)
{
    // When all three points are equal, every d below is zero and the sign test would accept any p,
    // so this case is handled on its own.
    if (a.X == b.X && a.Y == b.Y && b.X == c.X && b.Y == c.Y)
        return p.X == a.X && p.Y == a.Y;
    const float d1 = (a.Y - b.Y) * (p.X - b.X) - (p.Y - b.Y) * (a.X - b.X);
    const float d2 = (b.Y - c.Y) * (p.X - c.X) - (p.Y - c.Y) * (b.X - c.X);
    const float d3 = (c.Y - a.Y) * (p.X - a.X) - (c.X - a.X) * (p.Y - a.Y);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    // Accepts p when no two edge cross products have opposite signs. Example: a=(0,0), b=(10,0),
    // c=(0,10), p=(5,5) gives d1=50, d2=0, d3=50, so the point on edge b-c counts as inside.
    return !(negative && positive);
}
