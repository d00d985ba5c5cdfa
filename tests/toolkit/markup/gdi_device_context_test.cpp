// The GDI back end, drawn into 32-bit DIB sections and checked at chosen pixels: fills, the
// software gradient over the visible part only, truncated float geometry, ellipses, frames,
// paths, clips, origins, text placement and the dedicated DC.
#include <gtest/gtest.h>

#include <psapi.h>

#include <memory>

#include "markup_test_support.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/markup/core/device_context.h"

namespace
{
const COLORREF White = RGB(255, 255, 255);
const COLORREF Red = RGB(255, 0, 0);
const COLORREF Blue = RGB(0, 0, 255);

QTKMarkupPaint Gradient(std::initializer_list<QTKMarkupGradientStop> stops, double sx, double sy, double ex, double ey)
{
    QTKMarkupPaint p;
    p.kind = QTKMarkupPaint::LinearGradient;
    p.stops = stops;
    p.startX = sx;
    p.startY = sy;
    p.endX = ex;
    p.endY = ey;
    return p;
}

int Grey(COLORREF c)
{
    return GetRValue(c);
}

TEST(GdiDeviceContext, SolidFillIsOpaqueWhateverTheAlpha)
{
    DibCanvas canvas(20, 20, White);
    CQTKMarkupDeviceContext dc(canvas.dc(), nullptr);
    const QTKMarkupPaint transparentRed = QTKMarkupPaint::SolidColor(MarkupColor(Red, 0));
    dc.FillRectangle(RECT{2, 3, 12, 13}, &transparentRed);
    EXPECT_EQ(canvas.At(2, 3), Red);
    EXPECT_EQ(canvas.At(11, 12), Red);
    EXPECT_EQ(canvas.At(12, 12), White); // right and bottom exclusive
    EXPECT_EQ(canvas.At(11, 13), White);
    EXPECT_EQ(canvas.At(1, 5), White);
    // No brush, or a paint of no kind: nothing.
    QTKMarkupPaint none;
    dc.FillRectangle(RECT{0, 0, 20, 20}, &none);
    dc.FillRectangle(RECT{0, 0, 20, 20}, nullptr);
    EXPECT_EQ(canvas.At(0, 0), White);
}

TEST(GdiDeviceContext, VerticalGradientRowsFollowTheParameter)
{
    DibCanvas canvas(4, 256, Red);
    CQTKMarkupDeviceContext dc(canvas.dc(), nullptr);
    const QTKMarkupPaint g = Gradient({{MarkupColor(RGB(0, 0, 0)), 0.0}, {MarkupColor(White), 1.0}}, 0, 0, 0, 1);
    dc.FillRectangle(RECT{0, 0, 4, 256}, &g);
    for (int y = 0; y < 256; ++y)
    {
        const int expected = 255 * y / 256;
        ASSERT_EQ(canvas.At(0, y), RGB(expected, expected, expected)) << "row " << y;
        ASSERT_EQ(canvas.At(3, y), RGB(expected, expected, expected)) << "row " << y;
    }
}

TEST(GdiDeviceContext, HorizontalAndDiagonalGradientsAtSamplePoints)
{
    DibCanvas canvas(100, 100, Red);
    CQTKMarkupDeviceContext dc(canvas.dc(), nullptr);
    const QTKMarkupPaint h = Gradient({{MarkupColor(RGB(0, 0, 0)), 0.0}, {MarkupColor(White), 1.0}}, 0, 0, 1, 0);
    dc.FillRectangle(RECT{0, 0, 100, 50}, &h);
    EXPECT_EQ(Grey(canvas.At(0, 10)), 0);
    EXPECT_EQ(Grey(canvas.At(50, 10)), 127);  // t = 0.5: trunc(127.5)
    EXPECT_EQ(Grey(canvas.At(50, 40)), 127);  // every row the same
    EXPECT_EQ(Grey(canvas.At(99, 0)), 252);   // t = 0.99
    // The default end point (1, 1): a diagonal; t = (x*W + y*H) / (W^2 + H^2) with W = H = 50.
    QTKMarkupPaint d = Gradient({{MarkupColor(RGB(0, 0, 0)), 0.0}, {MarkupColor(White), 1.0}}, 0, 0, 1, 1);
    dc.FillRectangle(RECT{0, 50, 50, 100}, &d);
    EXPECT_EQ(Grey(canvas.At(0, 50)), 0);
    EXPECT_EQ(Grey(canvas.At(25, 75)), 127);  // t = 0.5
    EXPECT_EQ(Grey(canvas.At(49, 50)), 124);  // t = 0.49
    EXPECT_EQ(Grey(canvas.At(10, 80)), 102);  // t = 0.4
    EXPECT_EQ(canvas.At(60, 60), Red);        // outside the rectangle: untouched
}

TEST(GdiDeviceContext, GradientEdgeCases)
{
    DibCanvas canvas(20, 20, Red);
    CQTKMarkupDeviceContext dc(canvas.dc(), nullptr);
    // Start = end: nothing.
    QTKMarkupPaint same = Gradient({{MarkupColor(Blue), 0.0}, {MarkupColor(White), 1.0}}, 0.5, 0.5, 0.5, 0.5);
    dc.FillRectangle(RECT{0, 0, 20, 20}, &same);
    EXPECT_EQ(canvas.At(10, 10), Red);
    // One stop: its colour everywhere.
    QTKMarkupPaint one = Gradient({{MarkupColor(Blue, 0), 0.3}}, 0, 0, 1, 0);
    dc.FillRectangle(RECT{0, 0, 10, 10}, &one);
    EXPECT_EQ(canvas.At(9, 9), Blue);
    // Two stops at 0.5: up to t = 0.5 the first colour, beyond it the last.
    QTKMarkupPaint step = Gradient({{MarkupColor(Blue), 0.5}, {MarkupColor(White), 0.5}}, 0, 0, 1, 0);
    dc.FillRectangle(RECT{0, 10, 20, 20}, &step);
    EXPECT_EQ(canvas.At(10, 15), Blue);   // t = 0.5
    EXPECT_EQ(canvas.At(11, 15), White);  // t = 0.55
    // Stops out of order are sorted before blending.
    QTKMarkupPaint unordered = Gradient({{MarkupColor(White), 1.0}, {MarkupColor(RGB(0, 0, 0)), 0.0}}, 0, 0, 1, 0);
    dc.FillRectangle(RECT{10, 0, 20, 10}, &unordered);
    EXPECT_EQ(Grey(canvas.At(15, 5)), 127);
}

size_t PagefileUsage()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakPagefileUsage;
}

// A huge gradient shape clipped to 20 x 20 is computed only where it shows: the same pixels as a
// 20 x 20 shape of the same geometry, without a bitmap of the whole shape.
TEST(GdiDeviceContext, HugeGradientIsComputedOnlyWhereVisible)
{
    DibCanvas small(20, 20, Red), huge(20, 20, Red);
    const QTKMarkupPaint reference = Gradient({{MarkupColor(Blue), 0.0}, {MarkupColor(White), 1.0}}, 0, 0, 1, 1);
    CQTKMarkupDeviceContext(small.dc(), nullptr).FillRectangle(RECT{0, 0, 20, 20}, &reference);

    const double span = 20.0 / 30000.0;
    const QTKMarkupPaint wide = Gradient({{MarkupColor(Blue), 0.0}, {MarkupColor(White), 1.0}}, 0, 0, span, span);
    const size_t before = PagefileUsage();
    CQTKMarkupDeviceContext(huge.dc(), nullptr).FillRectangle(RECT{0, 0, 30000, 30000}, &wide);
    const size_t growth = PagefileUsage() - before;
    EXPECT_LT(growth, 64u * 1024 * 1024) << "the whole shape was allocated";
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < 20; x += 3)
            EXPECT_TRUE(ColorNear(huge.At(x, y), small.At(x, y), 1)) << x << "," << y;
    EXPECT_NE(huge.At(19, 19), Red);
}

TEST(GdiDeviceContext, GradientOutsideTheClipLeavesThosePixels)
{
    DibCanvas canvas(40, 40, Red);
    CQTKMarkupDeviceContext dc(canvas.dc(), nullptr);
    dc.IntersectClipRect(RECT{10, 10, 30, 30});
    const QTKMarkupPaint g = Gradient({{MarkupColor(Blue), 0.0}, {MarkupColor(White), 1.0}}, 0, 0, 1, 0);
    dc.FillRectangle(RECT{0, 0, 40, 40}, &g);
    EXPECT_EQ(canvas.At(5, 20), Red);
    EXPECT_EQ(canvas.At(35, 20), Red);
    EXPECT_EQ(canvas.At(20, 5), Red);
    EXPECT_EQ(Grey(canvas.At(20, 20)), 127); // t = 0.5 of the whole rectangle
    EXPECT_EQ(Grey(canvas.At(10, 10)), 63);
}

TEST(GdiDeviceContext, BitmapSizeCap)
{
    EXPECT_TRUE(MarkupBitmapSizeAllowed(20, 20));
    EXPECT_TRUE(MarkupBitmapSizeAllowed(QTK_MARKUP_MAX_BITMAP_SIDE, 4096));
    EXPECT_FALSE(MarkupBitmapSizeAllowed(QTK_MARKUP_MAX_BITMAP_SIDE + 1, 1));
    EXPECT_FALSE(MarkupBitmapSizeAllowed(QTK_MARKUP_MAX_BITMAP_SIDE, QTK_MARKUP_MAX_BITMAP_SIDE));
    EXPECT_FALSE(MarkupBitmapSizeAllowed(0, 5));
    EXPECT_FALSE(MarkupBitmapSizeAllowed(3000000000LL, 3000000000LL));
}

TEST(GdiDeviceContext, FloatPolygonDrawsTheTruncatedIntegerPolygon)
{
    DibCanvas a(16, 16, White), b(16, 16, White);
    const QTKMarkupPaint fill = QTKMarkupPaint::SolidColor(MarkupColor(Blue));
    const QTKMarkupPaint pen = QTKMarkupPaint::SolidColor(MarkupColor(Red));
    QTKMarkupStroke stroke;
    stroke.thickness = 1;
    stroke.brush = &pen;
    const MARKUP_POINTF f[] = {{0.9f, 0.9f}, {10.9f, 0.9f}, {10.9f, 10.9f}};
    const POINT p[] = {{0, 0}, {10, 0}, {10, 10}};
    CQTKMarkupDeviceContext(a.dc(), nullptr).DrawPolygon(f, 3, &stroke, &fill);
    CQTKMarkupDeviceContext(b.dc(), nullptr).DrawPolygon(p, 3, &stroke, &fill);
    ::GdiFlush();
    EXPECT_EQ(memcmp(a.Bits(), b.Bits(), 16 * 16 * 4), 0);
    EXPECT_EQ(a.At(8, 3), Blue);  // interior
    EXPECT_EQ(a.At(3, 8), White); // the other side of the diagonal
}

TEST(GdiDeviceContext, EllipseInteriorAndExterior)
{
    DibCanvas canvas(40, 40, White);
    CQTKMarkupDeviceContext dc(canvas.dc(), nullptr);
    const QTKMarkupPaint fill = QTKMarkupPaint::SolidColor(MarkupColor(Blue));
    const QTKMarkupPaint pen = QTKMarkupPaint::SolidColor(MarkupColor(Red));
    QTKMarkupStroke stroke;
    stroke.thickness = 2;
    stroke.brush = &pen;
    dc.DrawEllipse(RECT{0, 0, 40, 40}, &stroke, &fill);
    EXPECT_EQ(canvas.At(20, 20), Blue);
    EXPECT_EQ(canvas.At(10, 20), Blue);
    EXPECT_EQ(canvas.At(20, 0), Red);   // the pen on the outline at the top
    EXPECT_EQ(canvas.At(1, 1), White);  // corners lie outside
    EXPECT_EQ(canvas.At(38, 38), White);
}

TEST(GdiDeviceContext, FrameBandsLieInsideTheRectangle)
{
    DibCanvas canvas(50, 50, White);
    CQTKMarkupDeviceContext dc(canvas.dc(), nullptr);
    const QTKMarkupPaint red = QTKMarkupPaint::SolidColor(MarkupColor(Red));
    dc.DrawFrame(RECT{10, 10, 40, 40}, &red, QTKMarkupThickness{3, 4, 5, 6});
    EXPECT_EQ(canvas.At(10, 10), Red);   // top-left corner
    EXPECT_EQ(canvas.At(39, 39), Red);   // bottom-right corner
    EXPECT_EQ(canvas.At(12, 25), Red);   // left band, 3 wide
    EXPECT_EQ(canvas.At(13, 25), White);
    EXPECT_EQ(canvas.At(35, 25), Red);   // right band, 5 wide
    EXPECT_EQ(canvas.At(34, 25), White);
    EXPECT_EQ(canvas.At(25, 13), Red);   // top band, 4 wide
    EXPECT_EQ(canvas.At(25, 14), White);
    EXPECT_EQ(canvas.At(25, 34), Red);   // bottom band, 6 wide
    EXPECT_EQ(canvas.At(25, 33), White);
    EXPECT_EQ(canvas.At(9, 9), White);
    EXPECT_EQ(canvas.At(40, 40), White);
}

TEST(GdiDeviceContext, ClipSaveAndRestore)
{
    DibCanvas canvas(40, 40, White);
    CQTKMarkupDeviceContext dc(canvas.dc(), nullptr);
    const QTKMarkupPaint red = QTKMarkupPaint::SolidColor(MarkupColor(Red));
    const QTKMarkupPaint blue = QTKMarkupPaint::SolidColor(MarkupColor(Blue));
    HANDLE none = dc.SaveClip();
    EXPECT_EQ(none, QTK_MARKUP_NO_CLIP);
    dc.IntersectClipRect(RECT{0, 0, 10, 10});
    RECT box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box.right, 10);
    HANDLE tight = dc.SaveClip();
    ASSERT_NE(tight, nullptr);
    ASSERT_NE(tight, QTK_MARKUP_NO_CLIP);
    dc.IntersectClipRect(RECT{0, 0, 5, 5});
    dc.FillRectangle(RECT{0, 0, 40, 40}, &red);
    EXPECT_EQ(canvas.At(4, 4), Red);
    EXPECT_EQ(canvas.At(7, 7), White);
    dc.RestoreClip(tight);
    dc.FillRectangle(RECT{0, 0, 40, 40}, &blue);
    EXPECT_EQ(canvas.At(7, 7), Blue);
    EXPECT_EQ(canvas.At(20, 20), White);
    dc.RestoreClip(none); // all clipping removed, also what was added after the save
    dc.FillRectangle(RECT{0, 0, 40, 40}, &red);
    EXPECT_EQ(canvas.At(20, 20), Red);
    dc.RestoreClip(nullptr); // nothing
}

TEST(GdiDeviceContext, OffsetOriginScalesByTheExtents)
{
    DibCanvas canvas(40, 40, White);
    ::SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    ::SetWindowExtEx(canvas.dc(), 1, 1, nullptr);
    ::SetViewportExtEx(canvas.dc(), 2, 2, nullptr);
    CQTKMarkupDeviceContext dc(canvas.dc(), nullptr);
    dc.OffsetOrigin(POINT{5, 3});
    POINT origin;
    ::GetViewportOrgEx(canvas.dc(), &origin);
    EXPECT_EQ(origin.x, 10);
    EXPECT_EQ(origin.y, 6);
    const QTKMarkupPaint red = QTKMarkupPaint::SolidColor(MarkupColor(Red));
    dc.FillRectangle(RECT{0, 0, 2, 2}, &red); // device pixels 10..13, 6..9
    EXPECT_EQ(canvas.At(11, 7), Red);
    EXPECT_EQ(canvas.At(9, 7), White);
    ::SetMapMode(canvas.dc(), MM_TEXT);
}

TEST(GdiDeviceContext, PathsAndRoundedShapes)
{
    DibCanvas canvas(60, 60, White);
    CQTKMarkupDeviceContext dc(canvas.dc(), nullptr);
    const QTKMarkupPaint blue = QTKMarkupPaint::SolidColor(MarkupColor(Blue));
    const QTKMarkupPaint red = QTKMarkupPaint::SolidColor(MarkupColor(Red));
    // Radii all 0 still go through the path: a rectangle with four zero-length corners.
    const double zero[8] = {};
    dc.FillRoundedRectangle(RECT{0, 0, 20, 20}, &blue, zero);
    EXPECT_EQ(canvas.At(10, 10), Blue);
    EXPECT_EQ(canvas.At(1, 1), Blue);
    // A rounded frame: one width (the left one) on every side, centred on the rectangle inset by
    // half of it.
    const double radii[8] = {6, 6, 6, 6, 6, 6, 6, 6};
    dc.DrawRoundedFrame(RECT{20, 20, 60, 60}, &red, QTKMarkupThickness{4, 1, 1, 1}, radii);
    EXPECT_EQ(canvas.At(21, 40), Red);
    EXPECT_EQ(canvas.At(40, 22), Red);
    EXPECT_EQ(canvas.At(57, 40), Red);  // right side as wide as the left
    EXPECT_EQ(canvas.At(40, 57), Red);
    EXPECT_EQ(canvas.At(40, 40), White);
    EXPECT_EQ(canvas.At(20, 20), White); // the rounded corner leaves the box corner
}

TEST(GdiDeviceContext, FigureClosedAfterABezierFills)
{
    DibCanvas canvas(30, 30, White);
    CQTKMarkupDeviceContext dc(canvas.dc(), nullptr);
    const QTKMarkupPaint blue = QTKMarkupPaint::SolidColor(MarkupColor(Blue));
    const MARKUP_POINTF pts[] = {{0, 0}, {20, 0}, {20, 0}, {20, 20}};
    const BYTE types[] = {MarkupPathPointStart, MarkupPathPointBezier, MarkupPathPointBezier,
                          MarkupPathPointBezier | MarkupPathPointClose};
    std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> path(new CQTKMarkupPathData(pts, types, 4));
    dc.DrawPath(path.get(), nullptr, &blue);
    EXPECT_EQ(canvas.At(15, 5), Blue);
    EXPECT_EQ(canvas.At(5, 15), White);
    std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> empty(new CQTKMarkupPathData());
    dc.DrawPath(empty.get(), nullptr, &blue); // nothing, no failure
}

TEST(GdiDeviceContext, TextLiesInsideItsMeasuredExtent)
{
    DibCanvas canvas(120, 40, White);
    CQTKMarkupDeviceContext dc(canvas.dc(), nullptr);
    ::SetBkMode(canvas.dc(), TRANSPARENT);
    dc.SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    const QTKMarkupPaint red = QTKMarkupPaint::SolidColor(MarkupColor(Red));
    dc.SetTextBrush(&red);
    SIZE extent = {};
    dc.GetTextExtent(&extent, L"Hello", 5);
    ASSERT_GT(extent.cx, 0);
    ASSERT_GT(extent.cy, 0);
    float w = 0, h = 0;
    dc.MeasureString(L"Hello", 5, &w, &h);
    EXPECT_EQ(w, (float)extent.cx);
    dc.DrawString(L"Hello", 5, RECT{10, 5, 110, 35});
    int inked = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (canvas.At(x, y) != White)
            {
                ++inked;
                if (x < 10 || x >= 10 + extent.cx || y < 5 || y >= 5 + extent.cy)
                    ++outside;
            }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(outside, 0);
    int ascent = 0, descent = 0;
    EXPECT_TRUE(dc.GetFontMetrics(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)), &ascent, &descent));
    EXPECT_GT(ascent, 0);
    EXPECT_FALSE(dc.GetFontMetrics(nullptr, &ascent, &descent));
    dc.SetFont(nullptr);
}

TEST(GdiDeviceContext, TextMeasuredThroughAnotherDCAdvancesPastEveryBreak)
{
    // The target is drawn with the positions an attribute DC of the same font gives: the ink ends
    // where the whole text ends on the attribute DC, however many breaks come before.
    HDC attribute = ::CreateCompatibleDC(nullptr);
    ASSERT_NE(attribute, nullptr);
    for (LPCWSTR text : {L"abcdefghijkl", L"ab cd", L"ab cd ef gh ij kl", L"a  b  c  d  e  f"})
    {
        const int length = static_cast<int>(wcslen(text));
        SCOPED_TRACE(testing::Message() << "length " << length);
        DibCanvas canvas(300, 40, White);
        CQTKMarkupDeviceContext dc(canvas.dc(), attribute);
        ::SetBkMode(canvas.dc(), TRANSPARENT);
        dc.SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
        SIZE whole = {};
        ::GetTextExtentPoint32W(attribute, text, length, &whole);
        ASSERT_GT(whole.cx, 0);
        dc.DrawString(text, length, RECT{10, 5, 290, 35});
        dc.SetFont(nullptr);
        int right = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 300; ++x)
                if (canvas.At(x, y) != White && x > right)
                    right = x;
        // The last glyph's ink ends a few pixels short of its cell at most.
        EXPECT_LE(right, 10 + whole.cx);
        EXPECT_GE(right, 10 + whole.cx - 6);
    }
    ::DeleteDC(attribute);
}

// Measured and drawn with the same metrics: text drawn on one DC and through an attribute DC of
// the same font ends at the same place, at the end of the extent measured (its last glyph's ink a
// few pixels short of it at most), however long the text and whatever the font.
TEST(GdiDeviceContext, TextThroughAnAttributeDCEndsWhereTheOneDCTextEnds)
{
    const LPCWSTR text = L"The quick brown fox jumps over the lazy dog, 0123456789 times; WAVE Tty lllll iiiii";
    const int length = static_cast<int>(wcslen(text));
    struct Font
    {
        const char* name;
        int height;
        int weight;
        BOOL italic;
    };
    const Font fonts[] = {
        {"Tahoma", -11, FW_NORMAL, FALSE},
        {"Tahoma", -15, FW_NORMAL, FALSE},
        {"Tahoma", -17, FW_BOLD, FALSE},
        {"Tahoma", -13, FW_NORMAL, TRUE},
    };
    // Wide enough for the longest measure of these fonts: text cut at the canvas edge would end short.
    const int kWidth = 1000;
    HDC attribute = ::CreateCompatibleDC(nullptr);
    ASSERT_NE(attribute, nullptr);
    for (const Font& f : fonts)
    {
        SCOPED_TRACE(testing::Message() << f.name << " " << f.height << " weight " << f.weight << " italic " << f.italic);
        HFONT font = ::CreateFontW(f.height, 0, 0, 0, f.weight, f.italic, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Tahoma");
        ASSERT_NE(font, nullptr);
        int right[2] = {-1, -1};
        SIZE measured = {};
        for (int two = 0; two < 2; ++two)
        {
            DibCanvas canvas(kWidth, 40, White);
            CQTKMarkupDeviceContext dc(canvas.dc(), two ? attribute : nullptr);
            ::SetBkMode(canvas.dc(), TRANSPARENT);
            dc.SetFont(font);
            SIZE extent = {};
            dc.GetTextExtent(&extent, text, length);
            if (two)
                measured = extent;
            ASSERT_LT(10 + extent.cx, kWidth - 10) << "the text does not fit the canvas";
            dc.DrawString(text, length, RECT{10, 5, kWidth - 10, 35});
            dc.SetFont(nullptr);
            if (f.height == -15)
                SaveMarkupCanvas(canvas, two ? L"gdi_text_attribute_dc.png" : L"gdi_text_one_dc.png");
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if (canvas.At(x, y) != White && x > right[two])
                        right[two] = x;
        }
        ASSERT_GT(right[0], 10);
        EXPECT_NEAR(right[1], right[0], 1) << "one DC ends at " << right[0] << ", two DCs at " << right[1];
        EXPECT_LE(right[0], 10 + measured.cx + 1);
        EXPECT_GE(right[0], 10 + measured.cx - 6) << "the text ends short of its measure";
        ::DeleteObject(font);
    }
    ::DeleteDC(attribute);
}

TEST(GdiDeviceContext, DedicatedDCIsTheTargetWithoutOffset)
{
    DibCanvas canvas(20, 20, White);
    CQTKMarkupDeviceContext dc(canvas.dc(), nullptr);
    std::unique_ptr<CQTKMarkupDedicatedDC> dedicated(dc.CreateDedicatedDC(RECT{5, 5, 10, 10}));
    EXPECT_EQ(dedicated->GetOffset().x, 0);
    EXPECT_EQ(dedicated->GetOffset().y, 0);
    EXPECT_EQ(dedicated->GetDC(), canvas.dc());
    RECT r = {5, 5, 10, 10};
    HBRUSH brush = ::CreateSolidBrush(Red);
    ::FillRect(dedicated->GetDC(), &r, brush);
    ::DeleteObject(brush);
    dedicated->End();
    EXPECT_EQ(canvas.At(7, 7), Red);
}
} // namespace
