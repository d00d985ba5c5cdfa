// World-transform matrices: rectangle transforms, the two-triangle hit test, clones and
// prepended translations, through the GDI+ matrix functions bound at run time.
#include <gtest/gtest.h>

#include <memory>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/markup/core/transformation_matrix.h"

namespace
{
// Each test gets a fresh fixture, and SetUp fetches the GDI+ entry table for it; Make and Rotated
// call through gp without checking it.
class Matrix : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        gp = GdiPlus();
        // An assertion in SetUp ends the test before its body runs, so no test body sees a null
        // table.
        ASSERT_NE(gp, nullptr);
    }

    // The six arguments are the GDI+ elements in order m11, m12, m21, m22, dx, dy. A point (x, y)
    // maps to (x*m11 + y*m21 + dx, x*m12 + y*m22 + dy).
    std::unique_ptr<CQTKMarkupGdiPlusTransformationMatrix> Make(float m11, float m12, float m21, float m22, float dx,
                                                                float dy)
    {
        Gdiplus::GpMatrix* m = nullptr;
        EXPECT_EQ(gp->GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, &m), Gdiplus::Ok);
        return std::make_unique<CQTKMarkupGdiPlusTransformationMatrix>(m);
    }

    // Starts from the identity and appends a GDI+ rotation, so the result is a pure rotation about
    // (0, 0) by the given degrees.
    std::unique_ptr<CQTKMarkupGdiPlusTransformationMatrix> Rotated(float degrees)
    {
        auto m = Make(1, 0, 0, 1, 0, 0);
        gp->GdipRotateMatrix(m->GetMatrix(), degrees, Gdiplus::MatrixOrderAppend);
        return m;
    }

    CQTKGdiPlusEntryTable* gp = nullptr;
};

RECT Rect(int l, int t, int r, int b)
{
    RECT rc = {l, t, r, b};
    return rc;
}

// Checks each side on its own, so a failure names the side that differs.
void ExpectRect(const RECT& r, int l, int t, int rr, int b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rr);
    EXPECT_EQ(r.bottom, b);
}

TEST_F(Matrix, RotationBy45DegreesGivesTheTruncatedBox)
{
    auto m = Rotated(45);
    RECT out;
    m->TransformRect(&out, Rect(0, 0, 10, 10), POINT{0, 0});
    ExpectRect(out, -7, 0, 7, 14);
    // The origin is subtracted from every corner.
    m->TransformRect(&out, Rect(0, 0, 10, 10), POINT{3, -2});
    ExpectRect(out, -10, 2, 4, 16);
}

// The rotated square is a diamond with its corners at (0,0), (7.07,7.07), (0,14.14) and
// (-7.07,7.07). At y = 6 its half-width is 6, so (5,6) is inside and (7,6) is out. At y = 13 the
// half-width is 1.14, so (-7,13) is out.
TEST_F(Matrix, HitTestOfARotatedRectangle)
{
    auto m = Rotated(45);
    const RECT r = Rect(0, 0, 10, 10);
    struct
    {
        POINT p;
        BOOL inside;
    } cases[] = {
        {{0, 7}, TRUE},   {{0, 13}, TRUE},  {{-5, 6}, TRUE},  {{5, 6}, TRUE}, {{0, 0}, TRUE}, // corner on the edge
        {{-6, 1}, FALSE}, {{6, 1}, FALSE},  {{0, 15}, FALSE}, {{7, 6}, FALSE}, {{-7, 6}, FALSE}, {{-7, 13}, FALSE},
        {{0, -1}, FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m->HitTest(r, POINT{0, 0}, c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST_F(Matrix, IdentityCountsEdgesUnlikeThePlainRectangle)
{
    auto m = Make(1, 0, 0, 1, 0, 0);
    RECT out;
    m->TransformRect(&out, Rect(10, 10, 20, 20), POINT{0, 0});
    ExpectRect(out, 10, 10, 20, 20);
    // The transformed hit test counts (20,20), on the right and bottom edges, as inside.
    EXPECT_TRUE(m->HitTest(Rect(10, 10, 20, 20), POINT{0, 0}, POINT{20, 20}));
    const CQTKMarkupTransformationMatrix& base = *m;
    // The base-class hit test, called by its qualified name, leaves out the right and bottom
    // edges, so (20,20) misses and (19,19) hits.
    EXPECT_FALSE(base.CQTKMarkupTransformationMatrix::HitTest(Rect(10, 10, 20, 20), POINT{0, 0}, POINT{20, 20}));
    EXPECT_TRUE(base.CQTKMarkupTransformationMatrix::HitTest(Rect(10, 10, 20, 20), POINT{0, 0}, POINT{19, 19}));
}

// With m11 = 0 and dx = 4, every x maps to 4 and y stays as it is. Both triangles of the hit test
// are flat, so any point with x = 4 hits, far outside 0..10 in y included, and x = 5 never does.
TEST_F(Matrix, ZeroScaleInXCollapsesToOneColumn)
{
    auto m = Make(0, 0, 0, 1, 4, 0);
    const RECT r = Rect(0, 0, 10, 10);
    EXPECT_TRUE(m->HitTest(r, POINT{0, 0}, POINT{4, 5}));
    EXPECT_TRUE(m->HitTest(r, POINT{0, 0}, POINT{4, 50}));  // degenerate triangles: the whole line
    EXPECT_TRUE(m->HitTest(r, POINT{0, 0}, POINT{4, -50}));
    EXPECT_FALSE(m->HitTest(r, POINT{0, 0}, POINT{5, 5}));
}

// Translate goes before the scale already in the matrix. The unit square shifted by 5 and then
// doubled spans 10..12; appended, it would span 5..7. The clone keeps the old matrix, and
// translating the clone leaves m alone.
TEST_F(Matrix, TranslateIsPrependedAndAClonesIsIndependent)
{
    auto m = Make(2, 0, 0, 2, 0, 0);
    std::unique_ptr<CQTKMarkupTransformationMatrix> clone(m->Clone());
    ASSERT_NE(clone, nullptr);
    m->Translate(POINT{5, 0});
    RECT out;
    m->TransformRect(&out, Rect(0, 0, 1, 1), POINT{0, 0});
    ExpectRect(out, 10, 0, 12, 2);
    clone->TransformRect(&out, Rect(0, 0, 1, 1), POINT{0, 0});
    ExpectRect(out, 0, 0, 2, 2);
    clone->Translate(POINT{0, 3});
    m->TransformRect(&out, Rect(0, 0, 1, 1), POINT{0, 0});
    ExpectRect(out, 10, 0, 12, 2);
}

// When all three corners coincide, only that exact point is inside.
TEST(MarkupTriangle, OnePointTriangleHoldsOnlyThatPoint)
{
    const Gdiplus::PointF a(3, 3);
    EXPECT_TRUE(MarkupPointInTriangle(Gdiplus::PointF(3, 3), a, a, a));
    EXPECT_FALSE(MarkupPointInTriangle(Gdiplus::PointF(3, 4), a, a, a));
}
} // namespace
