#include "tests/toolkit/images/svg_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/images/svg_parser_state.h"

namespace
{
uint32_t Rgb(int r, int g, int b)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

const uint32_t kGrey = Rgb(128, 128, 128);

// The fill colour (alpha dropped) of the first shape of a one-rect document with the given
// attributes on the rect.
uint32_t RectFill(const std::string& attributes)
{
    ParsedSvg doc("<svg width='10' height='10'><rect width='10' height='10' " + attributes + "/></svg>");
    const SvgShape* s = doc.Shape(0);
    if (!s || s->fill.kind != SVG_PAINT_COLOR)
        return 0xFFFFFFFFu;
    return s->fill.color & 0xFFFFFFu;
}

void Apply(const float* t, float x, float y, float* ox, float* oy)
{
    *ox = t[0] * x + t[2] * y + t[4];
    *oy = t[1] * x + t[3] * y + t[5];
}
} // namespace

TEST(SvgValueTest, Colours)
{
    struct Case
    {
        const char* text;
        uint32_t color;
    } cases[] = {
        {"currentColor", kGrey},
        {"transparent", kGrey},
        {"#abc", Rgb(0xAA, 0xBB, 0xCC)},
        {"#12345", Rgb(0x12, 0x34, 0x05)},
        {"#xyz", kGrey},
        {"#ff000080", Rgb(255, 0, 0)},
        {"  #00ff00", Rgb(0, 255, 0)},
        {"rgb(300, 0, -1)", Rgb(255, 0, 255)},
        {"rgb(1,2,3)", Rgb(1, 2, 3)},
        {"rgb(50%, 0%, 100%)", Rgb(127, 0, 255)},
        {"rgb(50.%, 0%, 0%)", kGrey},
        {"rgb(10%, -5%, 0%)", kGrey},
        {"rgb(99999999999999999999, 0, 0)", Rgb(255, 0, 0)},
        // Keywords: the first and last of the search order, the grey/gray pairs, exact case.
        {"red", Rgb(255, 0, 0)},
        {"yellowgreen", Rgb(154, 205, 50)},
        {"aliceblue", Rgb(240, 248, 255)},
        {"grey", Rgb(128, 128, 128)},
        {"gray", Rgb(128, 128, 128)},
        {"darkgrey", Rgb(169, 169, 169)},
        {"darkgray", Rgb(169, 169, 169)},
        {"lightgrey", Rgb(211, 211, 211)},
        {"lightgray", Rgb(211, 211, 211)},
        {"dimgrey", Rgb(105, 105, 105)},
        {"slategray", Rgb(112, 128, 144)},
        {"darkslategrey", Rgb(47, 79, 79)},
        {"lightslategrey", Rgb(119, 136, 153)},
        {"Red", kGrey},
        {"", kGrey},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.color, SvgParseColor(c.text)) << c.text;
        EXPECT_EQ(0u, SvgParseColor(c.text) >> 24) << c.text;
    }
    EXPECT_EQ(kGrey, RectFill("fill='currentColor'"));
}

TEST(SvgValueTest, NumbersSaturateInsteadOfOverflowing)
{
    struct Case
    {
        const char* text;
        float value;
    } cases[] = {
        {"1e2", 100.0f},
        {"-2.5", -2.5f},
        {"+.5", 0.5f},
        {".", 0.0f},
        {"e5", 0.0f},
        {"3.e2", 3.0f},
        {"1E-2", 0.01f},
        // 63 digits: far beyond a 64-bit accumulator, read as 1.23...e62, which is no float.
        {"123456789012345678901234567890123456789012345678901234567890123", 0.0f},
        {"1e39", 0.0f},
        {"1e38", 1e38f},
        {"-1e400", 0.0f},
        {"1e-400", 0.0f},
        {"0.000000000000000000000000000001", 1e-30f},
        {"1e99999999999999999999", 0.0f},
    };
    for (const Case& c : cases)
    {
        const float v = SvgParseFloat(c.text);
        EXPECT_TRUE(std::isfinite(v)) << c.text;
        EXPECT_NEAR(c.value, v, std::fabs(c.value) * 1e-6f) << c.text;
    }
    // A long run whose value still fits keeps its magnitude.
    EXPECT_NEAR(1.2345678e30f, SvgParseFloat("1234567800000000000000000000000"), 1e24f);

    char token[64];
    EXPECT_STREQ("em", SvgParseNumberToken("2em", token));
    EXPECT_STREQ("2", token);
    EXPECT_STREQ("", SvgParseNumberToken("1e2", token));
    EXPECT_STREQ("1e2", token);
    EXPECT_STREQ("ex", SvgParseNumberToken("3ex", token));
    EXPECT_EQ(8, SvgParseUnits("em"));
    std::string longToken(100, '7');
    EXPECT_STREQ("px", SvgParseNumberToken((longToken + "px").c_str(), token));
    EXPECT_EQ(63u, strlen(token));
}

TEST(SvgValueTest, LengthsStyleAttributeAndAttributeLimit)
{
    {
        // 2em with no font size is 0; with a font size it scales.
        ParsedSvg doc("<svg width='10' height='10'><path d='M0 0 L5 5' stroke='red' stroke-width='2em'/>"
                      "<path d='M0 0 L5 5' stroke='red' font-size='3' stroke-width='2em'/>"
                      "<path d='M0 0 L5 5' stroke='red' stroke-width='1in'/></svg>");
        ASSERT_EQ(3, doc.ShapeCount());
        EXPECT_EQ(0.0f, doc.Shape(0)->strokeWidth);
        EXPECT_EQ(6.0f, doc.Shape(1)->strokeWidth);
        EXPECT_EQ(96.0f, doc.Shape(2)->strokeWidth);
    }
    {
        ParsedSvg doc("<svg width='10' height='10'><rect width='10' height='10' style='fill : red ;stroke:blue'/>"
                      "<rect width='10' height='10' style='fill'/></svg>");
        ASSERT_EQ(2, doc.ShapeCount());
        EXPECT_EQ(Rgb(255, 0, 0), doc.Shape(0)->fill.color & 0xFFFFFF);
        ASSERT_EQ(SVG_PAINT_COLOR, doc.Shape(0)->stroke.kind);
        EXPECT_EQ(Rgb(0, 0, 255), doc.Shape(0)->stroke.color & 0xFFFFFF);
        EXPECT_EQ(kGrey, doc.Shape(1)->fill.color & 0xFFFFFF);
    }
    // 130 attributes: only the first 127 are read.
    auto filler = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "a" + std::to_string(i) + "='1' ";
        return s;
    };
    EXPECT_EQ(Rgb(255, 0, 0), RectFill(filler(124) + "fill='red' " + filler(5)));   // the 127th
    EXPECT_EQ(Rgb(0, 0, 0), RectFill(filler(125) + "fill='red' " + filler(4)));     // the 128th
}

TEST(SvgDocumentTest, ElementRules)
{
    struct Case
    {
        const char* name;
        const char* body;
        int shapes;
        uint32_t firstFill;  // of the first shape, when there is one
        bool firstVisible;
    } cases[] = {
        {"display none hides the subtree", "<g display='none'><g><rect width='5' height='5' display='inline'/></g></g>",
         1, 0, false},
        {"shapes in defs are not drawn", "<defs><rect width='5' height='5'/></defs>", 0, 0, true},
        {"shapes in unknown elements are drawn", "<symbol><rect width='5' height='5' fill='blue'/></symbol>", 1,
         Rgb(0, 0, 255), true},
        {"a group inside defs neither pushes nor pops",
         "<g fill='red'><defs><g></g></defs><rect width='5' height='5'/></g>", 1, Rgb(255, 0, 0), true},
        {"g/ is not a group", "<g fill='blue'><g/></g><rect width='5' height='5'/>", 1, 0, true},
        {"g / pushes and pops", "<g fill='red' /><rect width='5' height='5'/>", 1, 0, true},
        {"unbalanced end tags stop at the root", "</g></g><rect width='5' height='5' fill='red'/>", 1,
         Rgb(255, 0, 0), true},
        {"rect with width 0", "<rect width='0' height='5'/>", 0, 0, true},
        {"comments are skipped", "<!-- <rect width='5' height='5'/ --><rect width='5' height='5'/>", 1, 0, true},
    };
    for (const Case& c : cases)
    {
        ParsedSvg doc(std::string("<svg width='10' height='10'>") + c.body + "</svg>");
        ASSERT_EQ(c.shapes, doc.ShapeCount()) << c.name;
        if (c.shapes)
        {
            EXPECT_EQ(c.firstFill, doc.Shape(0)->fill.color & 0xFFFFFF) << c.name;
            EXPECT_EQ(c.firstVisible, (doc.Shape(0)->flags & SVG_SHAPE_VISIBLE) != 0) << c.name;
        }
    }
}

TEST(SvgGeometryTest, Transforms)
{
    float t[6], x, y;
    SvgParseTransform(t, "translate(10,20) scale(2)");
    Apply(t, 1, 1, &x, &y);
    EXPECT_FLOAT_EQ(12.0f, x);
    EXPECT_FLOAT_EQ(22.0f, y);
    SvgParseTransform(t, "rotate(90, 10, 10)");
    Apply(t, 20, 10, &x, &y);
    EXPECT_NEAR(10.0f, x, 1e-4f);
    EXPECT_NEAR(20.0f, y, 1e-4f);
    // Ignored functions leave the transform unchanged.
    const char* ignored[] = {"matrix(1 2 3 4 5)", "translate()", "scale", "rotate(30, 5)", "skewX()",
                             "matrix(1 2 3 4 5 6 7)"};
    for (const char* text : ignored)
    {
        SvgParseTransform(t, text);
        const float identity[6] = {1, 0, 0, 1, 0, 0};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(identity[i], t[i]) << text;
    }
    SvgParseTransform(t, "matrix(1 0 0 1 3 4) translate(1)");
    Apply(t, 0, 0, &x, &y);
    EXPECT_FLOAT_EQ(4.0f, x);
    EXPECT_FLOAT_EQ(4.0f, y);
}

TEST(SvgGeometryTest, PathDataAndShapes)
{
    {
        ParsedSvg doc("<svg width='20' height='20'><path d='M0 0 L10 0 10 10 z'/><path d='M0 0 10 0 10 10'/>"
                      "<path d='L5 5 M1 1 h2 v2 h-2 z m5 5 l1 1'/></svg>");
        ASSERT_EQ(3, doc.ShapeCount());
        const SvgPath* closed = doc.Shape(0)->paths;
        ASSERT_TRUE(closed && !closed->next);
        EXPECT_EQ(10, closed->pointCount);
        EXPECT_EQ(1, closed->closed);
        const SvgPath* open = doc.Shape(1)->paths;
        EXPECT_EQ(7, open->pointCount);
        EXPECT_EQ(0, open->closed);
        // Letters before the first moveto are dropped; two subpaths, stored last first.
        const SvgPath* p = doc.Shape(2)->paths;
        ASSERT_TRUE(p && p->next && !p->next->next);
        EXPECT_FLOAT_EQ(6.0f, p->points[0]);
        EXPECT_FLOAT_EQ(1.0f, p->next->points[0]);
    }
    {
        // An arc with rx 0 is a straight line: control points on the segment.
        ParsedSvg doc("<svg width='20' height='20'><path d='M0 0 A0 5 0 0 1 9 0'/></svg>");
        const SvgPath* p = doc.Shape(0)->paths;
        ASSERT_EQ(4, p->pointCount);
        EXPECT_FLOAT_EQ(3.0f, p->points[2]);
        EXPECT_FLOAT_EQ(0.0f, p->points[3]);
        EXPECT_FLOAT_EQ(9.0f, p->points[6]);
    }
    {
        // A half-circle arc bulges to y = 5 at its middle.
        ParsedSvg doc("<svg width='20' height='20'><path d='M0 0 A5 5 0 0 0 10 0'/></svg>");
        EXPECT_NEAR(5.0f, doc.Shape(0)->bounds[3], 0.05f);
    }
    {
        // Rect rules: rx alone rounds both ways; rx beyond half the width is cut.
        ParsedSvg doc("<svg width='100' height='100'><rect width='10' height='20' rx='2'/>"
                      "<rect x='1' width='10' height='20' rx='30'/></svg>");
        ASSERT_EQ(2, doc.ShapeCount());
        const SvgPath* p = doc.Shape(0)->paths;
        EXPECT_FLOAT_EQ(2.0f, p->points[0]);  // starts at x + rx
        EXPECT_FLOAT_EQ(0.0f, p->points[1]);
        EXPECT_FLOAT_EQ(2.0f, p->points[3 * 2 * 2 + 1]);  // end of the first corner: y + ry
        const SvgPath* q = doc.Shape(1)->paths;
        EXPECT_FLOAT_EQ(6.0f, q->points[0]);  // x + w/2
    }
}

TEST(SvgGeometryTest, Gradients)
{
    {
        // Used before it is defined; stops sorted by offset.
        ParsedSvg doc("<svg width='10' height='10'><rect width='10' height='10' fill='url(#g)'/>"
                      "<linearGradient id='g'><stop offset='0.5' stop-color='red'/>"
                      "<stop offset='0.2' stop-color='lime'/><stop offset='80%' stop-color='blue' "
                      "stop-opacity='0.5'/></linearGradient></svg>");
        const SvgShape* s = doc.Shape(0);
        ASSERT_EQ(SVG_PAINT_LINEAR, s->fill.kind);
        const SvgGradient* g = s->fill.gradient;
        ASSERT_EQ(3, g->stopCount);
        EXPECT_FLOAT_EQ(0.2f, g->stops[0].offset);
        EXPECT_FLOAT_EQ(0.5f, g->stops[1].offset);
        EXPECT_FLOAT_EQ(0.8f, g->stops[2].offset);
        EXPECT_EQ(Rgb(0, 255, 0) | 0xFF000000u, g->stops[0].color);
        EXPECT_EQ(Rgb(0, 0, 255) | (127u << 24), g->stops[2].color);
    }
    {
        // Object-bounding-box units: a plain x1 of 0.5 is half a user unit, not half the box.
        ParsedSvg doc("<svg width='100' height='10'><linearGradient id='g' x1='0.5' x2='100%'>"
                      "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient>"
                      "<rect width='100' height='10' fill='url(#g)'/></svg>");
        const float* t = doc.Shape(0)->fill.gradient->transform;
        auto g = [&](float px) { return px * t[1] + 5.0f * t[3] + t[5]; };
        EXPECT_NEAR(0.0f, g(0.5f), 1e-4f);
        EXPECT_NEAR(1.0f, g(100.0f), 1e-4f);
        EXPECT_NEAR(0.5f, g(50.25f), 1e-4f);
    }
    {
        // References: a chain of 32 is followed, 33 are too many; self-references and missing
        // stops give no paint; xlink:href supplies the stops.
        auto chain = [](int links) {
            std::string s = "<svg width='10' height='10'><rect width='10' height='10' fill='url(#g0)'/>";
            for (int i = 0; i < links; ++i)
                s += "<linearGradient id='g" + std::to_string(i) + "' xlink:href='#g" + std::to_string(i + 1) + "'/>";
            s += "<linearGradient id='g" + std::to_string(links) + "'><stop offset='0' stop-color='red'/>"
                 "</linearGradient></svg>";
            return s;
        };
        ParsedSvg ok(chain(32));
        EXPECT_EQ(SVG_PAINT_LINEAR, ok.Shape(0)->fill.kind);
        ParsedSvg tooLong(chain(33));
        EXPECT_EQ(SVG_PAINT_NONE, tooLong.Shape(0)->fill.kind);
        ParsedSvg self("<svg width='10' height='10'><radialGradient id='s' xlink:href='#s'/>"
                       "<rect width='10' height='10' fill='url(#s)' stroke='url(#missing)'/></svg>");
        EXPECT_EQ(SVG_PAINT_NONE, self.Shape(0)->fill.kind);
        EXPECT_EQ(SVG_PAINT_NONE, self.Shape(0)->stroke.kind);
        ParsedSvg loop("<svg width='10' height='10'><linearGradient id='a' xlink:href='#b'/>"
                       "<linearGradient id='b' xlink:href='#a'/><rect width='10' height='10' fill='url(#a)'/></svg>");
        EXPECT_EQ(SVG_PAINT_NONE, loop.Shape(0)->fill.kind);
    }
}

TEST(SvgGeometryTest, ViewBoxFitting)
{
    struct Case
    {
        const char* svg;
        float x, y;  // where the view-box point (12, 6) lands
        float strokeWidth;  // a stroke width of 1 after fitting
    } cases[] = {
        {"width='48' height='48' viewBox='0 0 24 24'", 24, 12, 2},
        {"width='48' height='24' viewBox='0 0 24 24'", 24, 6, 1.5f},
        {"width='48' height='24' viewBox='0 0 24 24' preserveAspectRatio='xMidYMid meet'", 24, 6, 1},
        {"width='48' height='24' viewBox='0 0 24 24' preserveAspectRatio='xMaxYMax slice'", 24, -12, 2},
        {"viewBox='10 10 24 24'", 2, -4, 1},
        // The view box ends early: what follows it on the element is not read.
        {"width='48' height='48' viewBox='0,0, 24' preserveAspectRatio='xMidYMid meet'", 24, 6, 1.5f},
    };
    for (const Case& c : cases)
    {
        ParsedSvg doc(std::string("<svg ") + c.svg + "><path d='M12 6 L13 6' stroke='red'/></svg>");
        const SvgShape* s = doc.Shape(0);
        ASSERT_TRUE(s) << c.svg;
        EXPECT_NEAR(c.x, s->paths->points[0], 1e-4f) << c.svg;
        EXPECT_NEAR(c.y, s->paths->points[1], 1e-4f) << c.svg;
        EXPECT_NEAR(c.strokeWidth, s->strokeWidth, 1e-4f) << c.svg;
    }
    ParsedSvg doc("<svg width='48' height='24' viewBox='0 0 24 24'><rect width='1' height='1'/></svg>");
    EXPECT_EQ(48.0f, doc->width);
    EXPECT_EQ(24.0f, doc->height);
}

namespace
{
// The stop order as the parser always defined it: each stop, in document order, is inserted
// before the first stop of larger offset. Kept here, written the slow way, as the reference.
std::vector<SvgGradientStop> ReferenceStopOrder(const std::vector<SvgGradientStop>& documentOrder)
{
    std::vector<SvgGradientStop> out;
    for (const SvgGradientStop& stop : documentOrder)
    {
        size_t at = out.size();
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i].offset > stop.offset)
            {
                at = i;
                break;
            }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), stop);
    }
    return out;
}

// Stops told apart by their colour: stop i has red i (and green i / 256 beyond 255).
std::vector<SvgGradientStop> NumberedStops(const std::vector<float>& offsets)
{
    std::vector<SvgGradientStop> stops;
    for (size_t i = 0; i < offsets.size(); ++i)
        stops.push_back({static_cast<uint32_t>(i) | 0xFF000000u, offsets[i]});
    return stops;
}

std::string Colours(const SvgGradientStop* stops, size_t count)
{
    std::string s;
    for (size_t i = 0; i < count; ++i)
        s += std::to_string(stops[i].color & 0xFFFFFFu) + " ";
    return s;
}
} // namespace

// The order of the stops in a parsed gradient is unchanged from the one-by-one insertion: by
// offset, ties in document order, whatever the order they are written in.
TEST(SvgGeometryTest, GradientStopOrderIsTheInsertionOrder)
{
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        std::vector<const char*> offsets;  // as written in the document
    } parsed[] = {
        {"already ascending", {"0", "0.25", "0.5", "1"}},
        {"descending", {"1", "0.75", "0.5", "0"}},
        {"ties keep document order", {"0.5", "0.2", "0.5", "0.2", "0.5"}},
        {"percentages and fractions tie", {"50%", "0.5", "20%", "0.2"}},
        {"out of range and negative", {"2", "-1", "0.5", "-1", "2", "0"}},
        {"one stop", {"0.3"}},
        {"all equal", {"0.4", "0.4", "0.4", "0.4", "0.4", "0.4", "0.4", "0.4", "0.4"}},
        {"saw tooth", {"0.1", "0.9", "0.2", "0.8", "0.3", "0.7", "0.4", "0.6", "0.5", "0.5", "0.1"}},
    };
    for (const Case& c : parsed)
    {
        std::string svg = "<svg width='10' height='10'><linearGradient id='g'>";
        std::vector<float> values;
        for (size_t i = 0; i < c.offsets.size(); ++i)
        {
            svg += "<stop offset='" + std::string(c.offsets[i]) + "' stop-color='rgb(" + std::to_string(i) + ",0,0)'/>";
            const std::string text = c.offsets[i];
            values.push_back(text.back() == '%' ? std::stof(text) / 100.0f : std::stof(text));
        }
        svg += "</linearGradient><rect width='10' height='10' fill='url(#g)'/></svg>";
        ParsedSvg doc(svg);
        ASSERT_EQ(SVG_PAINT_LINEAR, doc.Shape(0)->fill.kind) << c.name;
        const SvgGradient* g = doc.Shape(0)->fill.gradient;
        const std::vector<SvgGradientStop> expected = ReferenceStopOrder(NumberedStops(values));
        ASSERT_EQ(static_cast<int>(expected.size()), g->stopCount) << c.name;
        EXPECT_EQ(Colours(expected.data(), expected.size()), Colours(g->stops, expected.size())) << c.name;
    }

    // Offsets that compare false with everything (not a number) leave the plain sort behind:
    // the ordering matches the insertion for them too, checked directly.
    const std::vector<std::vector<float>> direct = {
        {nan, 0.5f, 0.2f},
        {0.5f, nan, 0.7f, 0.6f},
        {0.5f, nan, 0.2f, 0.5f, 0.9f, nan, 0.1f},
        {nan, nan, nan},
        {inf, -inf, nan, 0.0f, -0.0f, inf, 0.0f},
        {0.3f, 0.3f, nan, 0.3f, 0.2f, nan, 0.3f, 0.4f},
    };
    for (const std::vector<float>& offsets : direct)
    {
        std::vector<SvgGradientStop> stops = NumberedStops(offsets);
        const std::vector<SvgGradientStop> expected = ReferenceStopOrder(stops);
        SvgOrderGradientStops(stops.data(), static_cast<int>(stops.size()));
        EXPECT_EQ(Colours(expected.data(), expected.size()), Colours(stops.data(), stops.size()));
    }
    // Random lists with few distinct offsets (many ties) and some not-a-number offsets.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 200; ++round)
    {
        std::vector<float> offsets(1 + next() % 40);
        for (float& f : offsets)
            f = next() % 9 == 0 ? nan : static_cast<float>(next() % 6) / 4.0f - 0.25f;
        std::vector<SvgGradientStop> stops = NumberedStops(offsets);
        const std::vector<SvgGradientStop> expected = ReferenceStopOrder(stops);
        SvgOrderGradientStops(stops.data(), static_cast<int>(stops.size()));
        ASSERT_EQ(Colours(expected.data(), expected.size()), Colours(stops.data(), stops.size())) << round;
    }
}

// A gradient with many stops parses into the same order; with one insertion per stop this size
// took seconds (the speed itself is measured in bench_svg).
TEST(SvgGeometryTest, ManyGradientStopsKeepTheirOrder)
{
    const int count = 60000;
    std::string svg = "<svg width='10' height='10'><linearGradient id='g'>";
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
    {
        const int offset = (i * 7919) % 101;  // out of order, with many ties
        svg += "<stop offset='" + std::to_string(offset) + "%' stop-color='rgb(" + std::to_string(i & 255) + "," +
               std::to_string(i >> 8) + ",0)'/>";
        values.push_back(static_cast<float>(offset) / 100.0f);
    }
    svg += "</linearGradient><rect width='10' height='10' fill='url(#g)'/></svg>";
    ParsedSvg doc(svg);
    ASSERT_EQ(SVG_PAINT_LINEAR, doc.Shape(0)->fill.kind);
    const SvgGradient* g = doc.Shape(0)->fill.gradient;
    ASSERT_EQ(count, g->stopCount);
    // Sorted by offset with ties in document order, which is what the insertion gives.
    std::vector<std::pair<float, int>> expected;
    for (int i = 0; i < count; ++i)
        expected.emplace_back(values[static_cast<size_t>(i)], i);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first < b.first; });
    for (int k = 0; k < count; ++k)
    {
        const uint32_t colour = g->stops[k].color & 0xFFFFFFu;
        const int index = static_cast<int>((colour & 0xFF) | (((colour >> 8) & 0xFF) << 8));
        ASSERT_EQ(expected[static_cast<size_t>(k)].second, index) << "position " << k;
    }
}
