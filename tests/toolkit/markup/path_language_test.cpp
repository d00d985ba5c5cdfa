// The path mini-language and path data: the syntax rules with their error positions, the
// commands' geometry, DPI scaling, bounds, the stretched copy and hostile numbers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/markup/core/path_geometry_builder.h"

namespace
{
struct Parsed
{
    int error;
    std::vector<MARKUP_POINTF> points;
    std::vector<BYTE> types;
};

Parsed Parse(const std::wstring& text, const QTKPathCoordinateScale& scale = QTKPathCoordinateScale())
{
    CQTKMarkupPathGeometryBuilder builder;
    Parsed p;
    p.error = builder.ParseText(text.c_str(), static_cast<int>(text.size()), scale);
    p.points = builder.Points();
    p.types = builder.Types();
    return p;
}

std::string Describe(const Parsed& p)
{
    std::string s;
    for (size_t i = 0; i < p.points.size(); ++i)
    {
        char item[64];
        snprintf(item, sizeof item, "%s%d:(%g,%g)", i ? " " : "", p.types[i], p.points[i].x + 0.0f, p.points[i].y + 0.0f); // -0 prints as 0
        s += item;
    }
    return s;
}

struct SyntaxCase
{
    const wchar_t* text;
    int error; // -1 accepted
    const char* geometry; // expected points when accepted (types:(x,y)), or null
};

class PathSyntax : public ::testing::TestWithParam<SyntaxCase>
{
};

TEST_P(PathSyntax, ReadsOrFailsAtThePosition)
{
    const SyntaxCase& c = GetParam();
    Parsed p = Parse(c.text);
    EXPECT_EQ(p.error, c.error);
    if (c.error < 0 && c.geometry)
    {
        EXPECT_EQ(Describe(p), c.geometry);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathSyntax,
    ::testing::Values(
        SyntaxCase{L"L 10 10", 1, nullptr},                              // must begin with a move
        SyntaxCase{L"F1 M 0 0 L 5 5", -1, "0:(0,0) 1:(5,5)"},            // fill-rule prefix
        SyntaxCase{L"F 0M0,0L5,5", -1, "0:(0,0) 1:(5,5)"},
        SyntaxCase{L"F2 M 0 0", 1, nullptr},
        SyntaxCase{L"F", 1, nullptr},
        SyntaxCase{L"M 0 0 F1 L 1 1", 7, nullptr},                       // F only before the first command
        SyntaxCase{L"M 10,,10", 5, nullptr},                             // second comma
        SyntaxCase{L"M,10 10", 1, nullptr},                              // no comma before M's first number
        SyntaxCase{L"M 10", 4, nullptr},                                 // text ends where y is due
        SyntaxCase{L"M 0 0 L 1 2, Z", 13, nullptr},                      // comma between repetitions, no number
        SyntaxCase{L"M 0 0 Q 1 1 2 2 3 3", 17, nullptr},                 // a quadratic does not repeat
        SyntaxCase{L"M 0 0 L 1 1 2 2 3 3", -1, "0:(0,0) 1:(1,1) 1:(2,2) 1:(3,3)"},
        SyntaxCase{L"M 0 0 1 1", -1, "0:(0,0) 1:(1,1)"},                  // move pairs continue as lines
        SyntaxCase{L"M 0 0 Q 1 1,2 2", 11, nullptr},                     // no comma before the end point's x
        SyntaxCase{L"M 0 0 Q 1,1 2,2", -1, "0:(0,0) 3:(1,1) 3:(2,2) 3:(2,2)"},
        SyntaxCase{L"M 0 0 Q,1 1 2 2", -1, "0:(0,0) 3:(1,1) 3:(2,2) 3:(2,2)"},
        SyntaxCase{L"M 1 1", -1, ""},                                     // lone figure starts are dropped
        SyntaxCase{L"M 0 0 Z", -1, ""},
        SyntaxCase{L"M 0 0 M 5 5 L 6 6", -1, "0:(5,5) 1:(6,6)"},
        SyntaxCase{L"M 0 0 L 1 1 Z Z", -1, "0:(0,0) 129:(1,1)"},          // "Z" after "Z" leaves nothing
        SyntaxCase{L"M 0 0 L 1 1 Z L 2 2", -1, "0:(0,0) 129:(1,1) 0:(0,0) 1:(2,2)"},
        SyntaxCase{L"M 0 1e5", 6, nullptr},                               // "e" without a fraction is a command
        SyntaxCase{L"M 1.5e2 1.5e-2 L 0 0", -1, "0:(150,0.015) 1:(0,0)"},
        SyntaxCase{L"M 1.5e+3 L 0 0", -1, "0:(1.5,3) 1:(0,0)"},          // "+3" is the next number
        SyntaxCase{L"M - . L 1 1", -1, "0:(0,0) 1:(1,1)"},                 // sign or point alone reads 0
        SyntaxCase{L"M 0 0\fL 1 1", 6, nullptr},                          // form feed is no white space
        SyntaxCase{L"M 0 0\u00a0L 1 1", 6, nullptr},                      // nor is a no-break space
        SyntaxCase{L"M 0 0 X 1 1", 7, nullptr},                           // not a command
        SyntaxCase{L"M 0 0 L x", 8, nullptr},                             // not a number
        SyntaxCase{L"M 0 0 A 10 10 0 0 1 0 0", -1, ""},                    // arc to itself: nothing
        SyntaxCase{L"M 0 0 A 0 10 0 0 1 20 0", -1, "0:(0,0) 1:(20,0)"},    // zero radius: a line
        SyntaxCase{L"m 1 1 l 2 0 l 0 2", -1, "0:(1,1) 1:(3,1) 1:(3,3)"},  // relative
        SyntaxCase{L"M 1 1 h 2 v 3 H 0 V 0", -1, "0:(1,1) 1:(3,1) 1:(3,4) 1:(0,4) 1:(0,0)"},
        SyntaxCase{L"M 0 0 S 2 1 3 0", -1, "0:(0,0) 3:(0,0) 3:(2,1) 3:(3,0)"}, // S without a cubic before
        SyntaxCase{L"M 0 0 C 1 1 2 1 3 0 S 5 -1 6 0", -1,
                   "0:(0,0) 3:(1,1) 3:(2,1) 3:(3,0) 3:(4,-1) 3:(5,-1) 3:(6,0)"},      // reflected control
        SyntaxCase{L"M 0 0 c 1 1 2 1 3 0 s 2 -1 3 0", -1,
                   "0:(0,0) 3:(1,1) 3:(2,1) 3:(3,0) 3:(4,-1) 3:(5,-1) 3:(6,0)"},
        SyntaxCase{L"M 0 0 Q 1 1 2 0 T 4 0", -1,
                   "0:(0,0) 3:(1,1) 3:(2,0) 3:(2,0) 3:(3,-1) 3:(4,0) 3:(4,0)"},       // reflected quadratic control
        SyntaxCase{L"M 0 0 L 2 0 T 4 0", -1, "0:(0,0) 1:(2,0) 3:(2,0) 3:(4,0) 3:(4,0)"}));

TEST(PathLanguage, ASemicircleIsTwoQuarterSegmentsWithIntegerBounds)
{
    CQTKMarkupPathGeometryBuilder builder;
    const std::wstring text = L"M 0 0 A 10 10 0 0 1 20 0";
    ASSERT_EQ(builder.ParseText(text.c_str(), (int)text.size(), QTKPathCoordinateScale()), -1);
    ASSERT_EQ(builder.Points().size(), 7u);
    for (size_t i = 1; i < 7; ++i)
        EXPECT_EQ(builder.Types()[i], MarkupPathPointBezier);
    EXPECT_NEAR(builder.Points()[3].x, 10.0f, 1e-4);
    EXPECT_NEAR(builder.Points()[3].y, -10.0f, 1e-4);
    EXPECT_NEAR(builder.Points()[6].x, 20.0f, 1e-4);
    EXPECT_NEAR(builder.Points()[6].y, 0.0f, 1e-4);
    std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> data(builder.CreatePathData());
    const RECT& b = data->GetBounds();
    // Control points beside x = 0 carry rounding noise of either sign.
    EXPECT_GE(b.left, -1);
    EXPECT_LE(b.left, 0);
    EXPECT_GE(b.top, -11);
    EXPECT_LE(b.top, -10);
    EXPECT_EQ(b.right, 20);
    EXPECT_EQ(b.bottom, 0);
}

TEST(PathLanguage, AFullTurnIsAtMostFourSegments)
{
    CQTKMarkupPathGeometryBuilder builder;
    // Large arc to a point just beside the start: nearly the whole ellipse.
    const std::wstring text = L"M 0 0 A 10 10 0 1 1 0.01 0";
    ASSERT_EQ(builder.ParseText(text.c_str(), (int)text.size(), QTKPathCoordinateScale()), -1);
    EXPECT_EQ(builder.Points().size(), 1u + 3u * 4u);
}

float TwoTimes(void*, float v)
{
    return v * 2;
}

float ThreeTimes(void*, float v)
{
    return v * 3;
}

TEST(PathLanguage, CoordinatesAreScaledPerAxisBeforeRelativeAddition)
{
    QTKPathCoordinateScale scale;
    scale.horizontal = &TwoTimes;
    scale.vertical = &ThreeTimes;
    EXPECT_EQ(Describe(Parse(L"M 1 1 l 1 1 H 5 v 1", scale)), "0:(2,3) 1:(4,6) 1:(10,6) 1:(10,9)");
    // A radius scaled to zero is not possible here, but a scaled radius still decides: rx 0 is a line.
    EXPECT_EQ(Describe(Parse(L"M 0 0 A 0 5 0 0 1 1 1", scale)), "0:(0,0) 1:(2,3)");
}

TEST(PathLanguage, ErrorMessageNamesThePosition)
{
    WCHAR text[100];
    FormatUnexpectedToken(11, text, 100);
    EXPECT_STREQ(text, L"Unexpected token encountered at position '11'");
}

// Numbers of any length stay finite and bounds stay in the 32-bit range.
TEST(PathLanguage, HostileNumbersSaturate)
{
    struct Case
    {
        const wchar_t* text;
        RECT bounds;
    } cases[] = {
        {L"M 0 0 L 1.0e30 -1.0e30", {0, INT_MIN, INT_MAX, 0}},
        {L"M 0 0 L 99999999999999999999999999999999999999999999999999 1", {0, 0, INT_MAX, 1}},
        {L"M 0 0 L 1.0e99999999999999999999 -1.0e-99999999999999999999", {0, 0, INT_MAX, 0}},
        {L"M -3.5 -2.5 L 1.0e9 2.0e9", {-4, -3, 1000000000, 2000000000}},
        {L"M 0 0 L 3.0e9 0", {0, 0, INT_MAX, 0}},
    };
    for (const Case& c : cases)
    {
        CQTKMarkupPathGeometryBuilder builder;
        const std::wstring text = c.text;
        ASSERT_EQ(builder.ParseText(text.c_str(), (int)text.size(), QTKPathCoordinateScale()), -1) << text.c_str();
        for (const MARKUP_POINTF& p : builder.Points())
        {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        }
        std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> data(builder.CreatePathData());
        const RECT& b = data->GetBounds();
        EXPECT_EQ(b.left, c.bounds.left) << text.c_str();
        EXPECT_EQ(b.top, c.bounds.top) << text.c_str();
        EXPECT_EQ(b.right, c.bounds.right) << text.c_str();
        EXPECT_EQ(b.bottom, c.bounds.bottom) << text.c_str();
    }
}

// A bounded stream of random path texts: every one either parses or fails inside the text.
TEST(PathLanguage, RandomTextsParseOrFailWithinTheText)
{
    const wchar_t alphabet[] = L"MmLlHhVvCcSsQqTtAaZzF01-+.,e E9";
    unsigned seed = 12345;
    for (int round = 0; round < 3000; ++round)
    {
        std::wstring text = L"M";
        const int length = static_cast<int>(seed % 40);
        for (int i = 0; i < length; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            text += alphabet[(seed >> 16) % (sizeof(alphabet) / sizeof(alphabet[0]) - 1)];
        }
        seed = seed * 1103515245u + 12345u;
        CQTKMarkupPathGeometryBuilder builder;
        const int error = builder.ParseText(text.c_str(), (int)text.size(), QTKPathCoordinateScale());
        EXPECT_GE(error, -1);
        EXPECT_LE(error, (int)text.size());
        EXPECT_EQ(builder.Points().size(), builder.Types().size());
    }
}

TEST(PathData, BoundsAreFloorAndCeilOfThePoints)
{
    const MARKUP_POINTF points[] = {{0.5f, 0.5f}, {10.2f, 3.0f}};
    const BYTE types[] = {MarkupPathPointStart, MarkupPathPointLine};
    std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> data(new CQTKMarkupPathData(points, types, 2));
    EXPECT_EQ(data->GetBounds().left, 0);
    EXPECT_EQ(data->GetBounds().top, 0);
    EXPECT_EQ(data->GetBounds().right, 11);
    EXPECT_EQ(data->GetBounds().bottom, 3);
    std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> empty(new CQTKMarkupPathData());
    EXPECT_TRUE(IsRectEmpty(&empty->GetBounds()));
    EXPECT_EQ(empty->GetCount(), 0);
}

TEST(PathData, StretchedCopyMapsTheBoundsOntoTheSize)
{
    const MARKUP_POINTF points[] = {{2, 2}, {6, 4}, {4, 3}};
    const BYTE types[] = {MarkupPathPointStart, MarkupPathPointLine, MarkupPathPointLine | MarkupPathPointClose};
    std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> data(new CQTKMarkupPathData(points, types, 3));
    data->SetStrokePixelOffsetMode(MarkupPathPixelOffsetHalf);
    std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> copy(data->GetStretchedCopy(8, 8));
    ASSERT_EQ(copy->GetCount(), 3);
    EXPECT_FLOAT_EQ(copy->GetPoints()[0].x, 0);
    EXPECT_FLOAT_EQ(copy->GetPoints()[0].y, 0);
    EXPECT_FLOAT_EQ(copy->GetPoints()[1].x, 8);
    EXPECT_FLOAT_EQ(copy->GetPoints()[1].y, 8);
    EXPECT_FLOAT_EQ(copy->GetPoints()[2].x, 4);
    EXPECT_FLOAT_EQ(copy->GetPoints()[2].y, 4);
    EXPECT_EQ(copy->GetTypes()[2], types[2]);
    EXPECT_EQ(copy->GetStrokePixelOffsetMode(), MarkupPathPixelOffsetHalf);
    EXPECT_EQ(copy->GetBounds().right, 8);
    // The original is untouched.
    EXPECT_FLOAT_EQ(data->GetPoints()[1].x, 6);

    // A horizontal line has no vertical extent: only x is stretched.
    const MARKUP_POINTF line[] = {{0, 5}, {10, 5}};
    std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> flat(new CQTKMarkupPathData(line, types, 2));
    std::unique_ptr<CQTKMarkupPathData, QTKPathDataRelease> wide(flat->GetStretchedCopy(20, 7));
    EXPECT_FLOAT_EQ(wide->GetPoints()[1].x, 20);
    EXPECT_FLOAT_EQ(wide->GetPoints()[0].y, 5);
    EXPECT_FLOAT_EQ(wide->GetPoints()[1].y, 5);
}
} // namespace
