#include "tests/toolkit/images/svg_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Svg(const std::string& body, int size = 40)
{
    const std::string s = std::to_string(size);
    return "<svg width='" + s + "' height='" + s + "'>" + body + "</svg>";
}
} // namespace

TEST(SvgRasterTest, CoverageRulesAndBlending)
{
    {
        RasterCanvas c(20, 20);
        c.Draw(Svg("<rect x='5' y='5' width='10' height='10'/>"));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
            {
                const bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
                ASSERT_EQ(inside ? 255 : 0, c.Alpha(x, y)) << x << "," << y;
            }
    }
    {
        // A vertical edge at x = 2.5: 5 x ((512 x 51) >> 10) = 125 in column 2.
        RasterCanvas c(10, 10);
        c.Draw(Svg("<rect x='2.5' y='0' width='5' height='10'/>", 10));
        EXPECT_EQ(125, c.Alpha(2, 5));
        EXPECT_EQ(255, c.Alpha(3, 5));
        EXPECT_EQ(0, c.Alpha(1, 5));
        // Drawing again without clearing raises a partial pixel's alpha (source over).
        c.Draw(Svg("<rect x='2.5' y='0' width='5' height='10'/>", 10));
        EXPECT_EQ(125 + (((130 * 125 + 1) * 257) >> 16), c.Alpha(2, 5));
        EXPECT_EQ(255, c.Alpha(3, 5));
    }
    struct Rule
    {
        const char* inner;  // inner square path, same or opposite direction to the outer one
        const char* rule;
        int innerAlpha;
    } rules[] = {
        {"M10 10 H30 V30 H10 Z", "nonzero", 255},
        {"M10 10 H30 V30 H10 Z", "evenodd", 0},
        {"M10 10 V30 H30 V10 Z", "nonzero", 0},
        {"M10 10 V30 H30 V10 Z", "evenodd", 0},
    };
    for (const Rule& r : rules)
    {
        RasterCanvas c(40, 40);
        c.Draw(Svg(std::string("<path fill-rule='") + r.rule + "' d='M0 0 H40 V40 H0 Z " + r.inner + "'/>"));
        EXPECT_EQ(r.innerAlpha, c.Alpha(20, 20)) << r.inner << " " << r.rule;
        EXPECT_EQ(255, c.Alpha(5, 5)) << r.inner << " " << r.rule;
    }
    {
        RasterCanvas c(10, 10);
        c.Draw(Svg("<rect width='10' height='10' fill='#ff0000' opacity='0.5'/>", 10));
        EXPECT_EQ(127, c.Alpha(5, 5));
        EXPECT_EQ(127, c.Red(5, 5));
        EXPECT_EQ(0, c.Blue(5, 5));
    }
    {
        // display none draws neither fill nor stroke.
        RasterCanvas c(10, 10);
        c.Draw(Svg("<rect width='10' height='10' stroke='red' display='none'/>", 10));
        EXPECT_EQ(0, c.AlphaSum());
    }
}

TEST(SvgRasterTest, GradientPaint)
{
    {
        RasterCanvas c(20, 10);
        c.Draw(Svg("<linearGradient id='g'><stop offset='0.3' stop-color='#0000ff'/></linearGradient>"
                   "<rect width='20' height='10' fill='url(#g)'/>",
                   20));
        for (int x : {0, 10, 19})
        {
            EXPECT_EQ(255, c.Blue(x, 5));
            EXPECT_EQ(0, c.Red(x, 5));
        }
    }
    // From 0.25 to 0.75 over 100 pixels: the first colour up to 25, the last beyond 75, never
    // wrapped whatever the spread method says.
    for (const char* spread : {"pad", "repeat", "reflect"})
    {
        RasterCanvas c(100, 4);
        c.Draw(Svg(std::string("<linearGradient id='g' spreadMethod='") + spread +
                       "'><stop offset='0.25' stop-color='#ff0000'/><stop offset='0.75' stop-color='#0000ff'/>"
                       "</linearGradient><rect width='100' height='100' fill='url(#g)'/>",
                   100));
        for (int x : {0, 10, 24})
            EXPECT_EQ(255, c.Red(x, 1)) << spread << " " << x;
        for (int x : {77, 90, 99})
            EXPECT_EQ(255, c.Blue(x, 1)) << spread << " " << x;
        EXPECT_NEAR(127, c.Red(50, 1), 6) << spread;
        EXPECT_NEAR(127, c.Blue(50, 1), 6) << spread;
    }
    {
        // Radial: the centre takes the first stop, the corners the last.
        RasterCanvas c(40, 40);
        c.Draw(Svg("<radialGradient id='r'><stop offset='0' stop-color='#ff0000'/><stop offset='1' "
                   "stop-color='#0000ff'/></radialGradient><rect width='40' height='40' fill='url(#r)'/>"));
        EXPECT_GT(c.Red(20, 20), 240);
        EXPECT_EQ(255, c.Blue(0, 0));
        c.SaveBmp("svg_radial");
    }
}

TEST(SvgStrokeTest, WidthThresholdJoinsAndCaps)
{
    {
        RasterCanvas thin(20, 20);
        thin.Draw(Svg("<path d='M2 10 H18' stroke='red' stroke-width='0.01'/>", 20));
        EXPECT_EQ(0, thin.AlphaSum());
        RasterCanvas visible(20, 20);
        visible.Draw(Svg("<path d='M2 10 H18' stroke='red' stroke-width='0.5'/>", 20));
        EXPECT_GT(visible.AlphaSum(), 0);
        // The same width at a smaller scale falls under the threshold.
        RasterCanvas scaled(20, 20);
        scaled.Draw(Svg("<path d='M2 10 H18' stroke='red' stroke-width='0.5'/>", 20), 0.02f);
        EXPECT_EQ(0, scaled.AlphaSum());
    }
    {
        // Closed square: four sharp corners, no caps. Open (three sides): a butt cap at the start.
        RasterCanvas closed(40, 40), open(40, 40);
        closed.Draw(Svg("<path d='M10 10 H30 V30 H10 Z' fill='none' stroke='black' stroke-width='4'/>"));
        open.Draw(Svg("<path d='M10 10 H30 V30 H10' fill='none' stroke='black' stroke-width='4'/>"));
        closed.SaveBmp("svg_stroke_closed");
        open.SaveBmp("svg_stroke_open");
        for (int corner : {8, 31})
        {
            EXPECT_EQ(255, closed.Alpha(corner, 8));
            EXPECT_EQ(255, closed.Alpha(corner, 31));
        }
        EXPECT_EQ(0, open.Alpha(8, 8));   // before the start: butt cap
        EXPECT_EQ(255, open.Alpha(10, 8));
        EXPECT_EQ(255, open.Alpha(31, 8));  // mitered corner
        EXPECT_EQ(0, open.Alpha(8, 20));    // no fourth side
    }
    {
        // Miter limit 4 keeps a right angle sharp, limit 1 bevels it.
        RasterCanvas sharp(40, 40), bevel(40, 40);
        sharp.Draw(Svg("<path d='M10 10 H30 V30' fill='none' stroke='black' stroke-width='4'/>"));
        bevel.Draw(Svg("<path d='M10 10 H30 V30' fill='none' stroke='black' stroke-width='4' stroke-miterlimit='1'/>"));
        EXPECT_EQ(255, sharp.Alpha(31, 8));
        EXPECT_LT(bevel.Alpha(31, 8), 200);
        EXPECT_EQ(0, bevel.Alpha(31, 8) == 255);
        // A very sharp turn is beveled even with limit 4: nothing at the far miter tip.
        RasterCanvas spike(60, 40);
        spike.Draw(Svg("<path d='M0 10 L40 12 L0 14' fill='none' stroke='black' stroke-width='2'/>", 60));
        EXPECT_EQ(0, spike.Alpha(45, 12));
        EXPECT_GT(spike.Alpha(39, 12), 0);
    }
    struct CapCase
    {
        const char* cap;
        int at15, at16;  // coverage of the rows of the line at columns 15 and 16
    } caps[] = {{"butt", 0, 0}, {"square", 255, 0}, {"round", -1, 0}};
    for (const CapCase& c : caps)
    {
        RasterCanvas canvas(30, 10);
        canvas.Draw(Svg(std::string("<path d='M5 5 L15 5' stroke='black' stroke-width='2' stroke-linecap='") + c.cap +
                            "'/>",
                        30));
        EXPECT_EQ(255, canvas.Alpha(14, 4)) << c.cap;
        EXPECT_EQ(255, canvas.Alpha(5, 5)) << c.cap;
        if (c.at15 >= 0)
        {
            EXPECT_EQ(c.at15, canvas.Alpha(15, 4)) << c.cap;
            EXPECT_EQ(c.at15, canvas.Alpha(4, 5)) << c.cap;
        }
        else
        {
            // A half disc of radius 1, drawn with three points (the flatness tolerance allows
            // that): part of each corner pixel beyond the end is covered.
            EXPECT_GT(canvas.Alpha(15, 4), 60) << c.cap;
            EXPECT_LT(canvas.Alpha(15, 4), 255) << c.cap;
            EXPECT_GT(canvas.Alpha(4, 5), 60) << c.cap;
            EXPECT_LT(canvas.Alpha(4, 5), 255) << c.cap;
        }
        EXPECT_EQ(c.at16, canvas.Alpha(16, 4)) << c.cap;
        EXPECT_EQ(0, canvas.Alpha(10, 7)) << c.cap;
    }
}

TEST(SvgStrokeTest, Dashes)
{
    struct DashCase
    {
        const char* attributes;
        const char* pattern;  // coverage of columns 0.. of the line: '#' full, '.' none
    } cases[] = {
        // 4 2 offset 5: a gap of 1, then 4 on, 2 off, 4 on ...
        {"stroke-dasharray='4 2' stroke-dashoffset='5'", ".####..####..####..##"},
        {"stroke-dasharray='4,2' stroke-dashoffset='-1'", ".####..####..####..##"},
        {"stroke-dasharray='4 2'", "####..####..####..###"},
        // An odd count repeats: 3 behaves as 3 3.
        {"stroke-dasharray='3'", "###...###...###...###"},
        {"stroke-dasharray='none'", "#####################"},
        // Tiny periods are stroked solid.
        {"stroke-dasharray='0.001 0.001'", "#####################"},
    };
    for (const DashCase& c : cases)
    {
        RasterCanvas canvas(30, 10);
        canvas.Draw(Svg(std::string("<path d='M0 5 L21 5' stroke='black' stroke-width='2' ") + c.attributes + "/>",
                        30));
        std::string got;
        for (int x = 0; x < 21; ++x)
            got += canvas.Alpha(x, 4) == 255 ? '#' : canvas.Alpha(x, 4) == 0 ? '.' : '?';
        EXPECT_EQ(std::string(c.pattern), got) << c.attributes;
    }
    {
        // The last dash, cut short by the end of the path, gets the same join and caps as a
        // stroke without dashes.
        RasterCanvas solid(40, 40), dashed(40, 40);
        solid.Draw(Svg("<path d='M5 5 H30 V30' fill='none' stroke='black' stroke-width='4' stroke-linecap='round'/>"));
        dashed.Draw(Svg("<path d='M5 5 H30 V30' fill='none' stroke='black' stroke-width='4' stroke-linecap='round' "
                        "stroke-dasharray='1000 5'/>"));
        EXPECT_EQ(255, dashed.Alpha(31, 3));
        int differing = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                differing += std::abs(solid.Alpha(x, y) - dashed.Alpha(x, y)) > 2;
        EXPECT_EQ(0, differing);
    }
    {
        // A subpath whose points all merge draws no stroke, whatever its caps.
        RasterCanvas c(20, 20);
        c.Draw(Svg("<path d='M5 5 L5.001 5' stroke='black' stroke-width='4' stroke-linecap='round'/>", 20));
        EXPECT_EQ(0, c.AlphaSum());
    }
}

TEST(SvgStrokeTest, CurveDivisionsAreBounded)
{
    EXPECT_EQ(2, SvgCurveDivisions(0.0f, 3.1415927f, 0.25f));
    EXPECT_EQ(3, SvgCurveDivisions(1.0f, 3.1415927f, 0.25f));
    EXPECT_EQ(1024, SvgCurveDivisions(1e30f, 3.1415927f, 0.25f));
    EXPECT_EQ(1024, SvgCurveDivisions(std::numeric_limits<float>::infinity(), 3.1415927f, 0.25f));
    EXPECT_EQ(2, SvgCurveDivisions(std::numeric_limits<float>::quiet_NaN(), 3.1415927f, 0.25f));
    const int big = SvgCurveDivisions(1000.0f, 3.1415927f, 0.25f);
    EXPECT_GT(big, 30);
    EXPECT_LE(big, 1024);
}
