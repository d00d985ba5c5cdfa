// World transforms as the markup engine hands them around: an affine matrix in GDI+'s row-vector
// convention, (x, y) -> (x*m11 + y*m21 + dx, x*m12 + y*m22 + dy).
#pragma once

#include <windows.h>

#include "platform/object.h"
#include "toolkit/images/gdiplus_entry_table.h"

class CQTKMarkupTransformationMatrix : public CObject
{
    DECLARE_DYNAMIC(CQTKMarkupTransformationMatrix)
public:
    ~CQTKMarkupTransformationMatrix() override {}
    void Serialize(CArchive&) override {}

    // A new matrix of the same kind with an equal transform (owned by the caller), or null.
    virtual CQTKMarkupTransformationMatrix* Clone() const = 0;
    virtual void Translate(POINT offset) {}
    // Whether p lies in r (right and bottom exclusive); the origin is ignored.
    virtual BOOL HitTest(const RECT& r, POINT origin, POINT p) const;
    // r as it is.
    virtual RECT* TransformRect(RECT* out, const RECT& r, POINT origin) const;
};

class CQTKMarkupGdiPlusTransformationMatrix : public CQTKMarkupTransformationMatrix
{
    DECLARE_DYNAMIC(CQTKMarkupGdiPlusTransformationMatrix)
public:
    // Takes ownership of the matrix.
    explicit CQTKMarkupGdiPlusTransformationMatrix(Gdiplus::GpMatrix* matrix);
    ~CQTKMarkupGdiPlusTransformationMatrix() override;

    CQTKMarkupTransformationMatrix* Clone() const override;
    // Prepends the translation: the offset applies in the untransformed coordinates.
    void Translate(POINT offset) override;
    // Whether p lies in r transformed and shifted by -origin (edges count as inside).
    BOOL HitTest(const RECT& r, POINT origin, POINT p) const override;
    // The integer box (truncated toward zero) of r's transformed corners shifted by -origin;
    // empty when the corners cannot be transformed.
    RECT* TransformRect(RECT* out, const RECT& r, POINT origin) const override;

    Gdiplus::GpMatrix* GetMatrix() const { return m_pMatrix; }

private:
    // The four corners of r transformed and shifted by -origin, in the order top-left,
    // top-right, bottom-right, bottom-left.
    BOOL TransformCorners(const RECT& r, POINT origin, Gdiplus::PointF corners[4]) const;

    Gdiplus::GpMatrix* m_pMatrix;
};

// Point in the closed triangle (a, b, c), in single precision; a degenerate triangle of one point
// holds only that point.
BOOL MarkupPointInTriangle(Gdiplus::PointF p, Gdiplus::PointF a, Gdiplus::PointF b, Gdiplus::PointF c);
