// Shapes built from markup text: their measure rules, the stretch mapping, the clamped rectangle
// radii, the precise hit tests, pixels on both back ends, automation of the brushes, and hostile
// numbers.
#include <gtest/gtest.h>

#include <string>

#include "dispatch_test_support.h"
#include "shape_scene.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/points.h"
#include "toolkit/markup/elements/shapes.h"

namespace
{
// Exact matches against this colour stand for pixels that nothing painted over ShapeScene's white
// fill. The checks use EXPECT_EQ rather than Near, so a faint fringe on such a pixel also fails.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// The tolerance of 40 passed to ColorNear absorbs small colour shifts where the two back ends or
// smoothing paint edges and bands a little differently. Pixels that must stay untouched are
// compared exactly instead.
bool Near(COLORREF a, COLORREF b)
{
    return ColorNear(a, b, 40);
}

// Formats a colour as #RRGGBB for failure messages, so a mismatch shows what was drawn; RGB(0,
// 200, 0) gives "#00C800". Seven characters plus the terminator fit the 16-byte buffer.
std::string Hex(COLORREF c)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// Desired size of markup text measured through the entry point with unbounded room.
SIZE Measured(LPCWSTR text, int width = QTK_MARKUP_UNBOUNDED, int height = QTK_MARKUP_UNBOUNDED)
{
    // Each call builds its own context and tree and releases both, so no case sees another's
    // state.
    RegisterMarkupTestTypes();
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    CQTKMarkupUIElement* root = ParseMarkupText(context, text);
    // Stays {-1, -1} when parsing fails, so a case expecting {0, 0} cannot pass on a tree that was
    // never built.
    SIZE size = {-1, -1};
    if (root) {
        size = MeasureMarkupElement(root, width, height);
        ReleaseMarkupElement(root);
    }
    ReleaseMarkupContextReference(context);
    return size;
}

// A shape placed at the top left of a white box, at its own size.
std::wstring InBox(const std::wstring& shape)
{
    // Callers hand the .c_str() of this temporary straight to ShapeScene. That works only because
    // the constructor parses the text before the full expression ends and the string is destroyed.
    return L"<TestBox>" + shape + L"</TestBox>";
}
}  // namespace

TEST(MarkupShapes, MeasureRulesFollowTheGeometry)
{
    struct Case
    {
        const wchar_t* markup;
        SIZE expected;
    } const cases[] = {
        // A vertical line keeps room for half its pen (rounded up) beside it.
        {L"<Line X1='10' Y1='10' X2='10' Y2='50' Stroke='Blue' StrokeThickness='3'/>", {12, 50}},
        // Without a stroke brush there is no pen to make room for.
        {L"<Line X1='10' Y1='10' X2='10' Y2='50' StrokeThickness='3'/>", {10, 50}},
        {L"<Line X1='5' Y1='20' X2='40' Y2='20' Stroke='Blue' StrokeThickness='4'/>", {40, 22}},
        // Bounds at a positive offset count the offset; negative ones only their extent.
        {L"<Path Data='M 5,5 L 25,15'/>", {25, 15}},
        {L"<Path Data='M -10,-20 L 30,10'/>", {40, 30}},
        {L"<Path/>", {0, 0}},
        {L"<Polygon Points='10,10 50,10 30,40'/>", {50, 40}},
        {L"<Polyline Points='0,20 30,20 60,20' Stroke='Blue' StrokeThickness='4'/>", {60, 20}},
        {L"<Polyline Points='0,0 30,0' Stroke='Blue' StrokeThickness='4'/>", {30, 2}},
        {L"<Ellipse/>", {0, 0}},
        {L"<Rectangle Width='30' Height='20'/>", {30, 20}},
    };
    // Width and height are checked separately so a failure names the axis. For the first line
    // case, x 10 plus half of pen 3 rounded up (2) gives 12. For the horizontal line, y 20 plus
    // half of pen 4 gives 22. For the path from (-10,-20) to (30,10), only the extent counts: 40 x
    // 30.
    for (const Case& c : cases) {
        const SIZE size = Measured(c.markup);
        EXPECT_EQ(c.expected.cx, size.cx) << std::wstring(c.markup).c_str();
        EXPECT_EQ(c.expected.cy, size.cy) << std::wstring(c.markup).c_str();
    }
    // A stretched shape asks for the whole bounded room, and keeps its own size where the room
    // is unbounded.
    const SIZE stretched = Measured(L"<Path Data='M 5,5 L 25,15' Stretch='Uniform'/>", 100, 40);
    EXPECT_EQ(100, stretched.cx);
    EXPECT_EQ(40, stretched.cy);
    // With Fill, the bounded width takes the whole 100. The unbounded height keeps the path's own
    // 15, the bottom of its bounds counted from the origin.
    const SIZE half = Measured(L"<Path Data='M 5,5 L 25,15' Stretch='Fill'/>", 100, QTK_MARKUP_UNBOUNDED);
    EXPECT_EQ(100, half.cx);
    EXPECT_EQ(15, half.cy);
}

// The table shows the keywords match without regard to case ("flat", "ROUND", "bevel",
// "antialias"), while near misses such as "Flatten" or "Mitered" are refused.
TEST(MarkupShapes, KeywordsOfCapsJoinsAndSmoothing)
{
    struct Case
    {
        const wchar_t* attributes;
        bool builds;
    } const cases[] = {
        {L"StrokeStartLineCap='flat' StrokeEndLineCap='ROUND'", true},
        {L"StrokeStartLineCap='Triangle' StrokeEndLineCap='square'", true},
        {L"StrokeStartLineCap='Flatten'", false},
        {L"StrokeEndLineCap='Rounds'", false},
        {L"StrokeLineJoin='Round'", true},
        {L"StrokeLineJoin='bevel'", true},
        {L"StrokeLineJoin='Mitered'", false},
        {L"SmoothingMode='antialias'", true},
        {L"SmoothingMode='Smooth'", false},
        {L"Stretch='UniformToFill'", true},
        {L"StrokeMiterLimit='12345.5'", true},
    };
    for (const Case& c : cases) {
        const std::wstring text = std::wstring(L"<Line X1='1' X2='9' Stroke='Blue' ") + c.attributes + L"/>";
        // An empty message from a separate build means the markup built; any text means it was
        // refused.
        const std::wstring error = MarkupBuildError(text.c_str());
        // The wide texts are narrowed one character at a time for the message, which reads
        // correctly only for plain ASCII like these.
        EXPECT_EQ(c.builds, error.empty()) << std::string(text.begin(), text.end()) << " -> "
                                           << std::string(error.begin(), error.end());
    }
}

TEST(MarkupShapes, RectangleRadiiAreClampedToTheSizeLessTheOutline)
{
    // w and h are the size, t the outline thickness, rx and ry the requested radii. rounded is the
    // expected return, and ex and ey the radii expected in the output.
    struct Case
    {
        int w, h, t, rx, ry;
        BOOL rounded;
        double ex, ey;
    } const cases[] = {
        {100, 50, 10, 60, 30, TRUE, 45, 20},
        {100, 50, 10, 60, 0, FALSE, 45, 0},
        {100, 50, 0, 10, 5, TRUE, 10, 5},
        {100, 50, 0, -5, 5, FALSE, -5, 5},
        // Huge values stay finite: the clamp works in doubles.
        {2147483647, 2147483647, 2147483647, 2147483647, 2147483647, FALSE, 0, 0},
        {2147483647, 50, -2147483647 - 1, 2147483647, 2147483647, TRUE, 2147483647, 1073741849},
    };
    for (const Case& c : cases) {
        // Prefilled with -1 so a call that leaves either slot unwritten fails every case.
        double radii[2] = {-1, -1};
        EXPECT_EQ(c.rounded, MarkupRectangleCornerRadii(c.w, c.h, c.t, c.rx, c.ry, radii)) << c.rx << "/" << c.ry;
        EXPECT_DOUBLE_EQ(c.ex, radii[0]) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(c.ey, radii[1]) << c.w << "x" << c.h;
    }
    // Both back ends must agree. With RadiusY 0 the outline stays square even though RadiusX is
    // 60, so (1, 1) is blue. With no Fill, the centre (50, 25) stays white.
    for (bool gdiPlus : {true, false}) {
        // Square corners with RadiusY 0: the outline reaches the corner pixel.
        ShapeScene square(InBox(L"<Rectangle Width='100' Height='50' HorizontalAlignment='Left' "
                                L"VerticalAlignment='Top' Stroke='Blue' StrokeThickness='10' RadiusX='60' RadiusY='0'/>")
                              .c_str(),
                          120, 70, gdiPlus);
        EXPECT_TRUE(Near(kBlue, square.At(1, 1))) << gdiPlus << " " << Hex(square.At(1, 1));
        EXPECT_TRUE(Near(kBlue, square.At(50, 4))) << gdiPlus;
        EXPECT_EQ(kWhite, square.At(50, 25)) << gdiPlus;
        // Rounded corners leave the corner pixel empty; the straight sides still draw.
        ShapeScene rounded(InBox(L"<Rectangle Width='100' Height='50' HorizontalAlignment='Left' "
                                 L"VerticalAlignment='Top' Stroke='Blue' StrokeThickness='10' RadiusX='60' RadiusY='30'/>")
                               .c_str(),
                           120, 70, gdiPlus);
        EXPECT_EQ(kWhite, rounded.At(1, 1)) << gdiPlus;
        EXPECT_TRUE(Near(kBlue, rounded.At(50, 4))) << gdiPlus << " " << Hex(rounded.At(50, 4));
        SaveMarkupCanvas(rounded.canvas(), gdiPlus ? L"shapes_rounded_rectangle_gdiplus.png"
                                                   : L"shapes_rounded_rectangle_gdi.png");
    }
}

TEST(MarkupShapes, PreciseHitTestsOfLinesAndEllipses)
{
    struct LineCase
    {
        // A line from (x1, y1) to (x2, y2) with pen t is probed at (x, y). For the vertical pen-4
        // line at x 10, x 11 hits and x 13 misses, and y 53, three past the end, misses. A
        // zero-width pen never hits. A pen of 2147483647 still reaches 1000 px away.
        int x1, y1, x2, y2, t, x, y;
        BOOL hit;
    } const lines[] = {
        {10, 10, 10, 50, 4, 11, 30, TRUE},  {10, 10, 10, 50, 4, 13, 30, FALSE}, {10, 10, 10, 50, 4, 10, 53, FALSE},
        {0, 0, 100, 100, 4, 50, 51, TRUE},  {0, 0, 100, 100, 4, 50, 60, FALSE}, {0, 0, 100, 0, 0, 50, 0, FALSE},
        {100, 0, 0, 100, 6, 50, 50, TRUE},  {0, 0, 100, 0, 2147483647, 50, 1000, TRUE},
    };
    for (const LineCase& c : lines)
        EXPECT_EQ(c.hit, MarkupLineHitTest(c.x1, c.y1, c.x2, c.y2, c.t, c.x, c.y)) << c.x << "," << c.y;
    struct EllipseCase
    {
        int w, h, x, y;
        BOOL hit;
    } const ellipses[] = {
        {100, 50, 50, 25, TRUE}, {100, 50, 2, 2, FALSE}, {100, 50, 98, 48, FALSE}, {100, 50, 0, 25, TRUE},
        {1, 10, 0, 5, FALSE},    {0, 10, 0, 5, TRUE},    {2147483647, 2147483647, 5, 5, FALSE},
    };
    for (const EllipseCase& c : ellipses)
        EXPECT_EQ(c.hit, MarkupEllipseHitTest(c.w, c.h, c.x, c.y)) << c.w << "x" << c.h << " " << c.x << "," << c.y;

    // Through the tree: a corner of the ellipse's box misses it and finds the box behind.
    ShapeScene scene(InBox(L"<Ellipse Name='e' Width='100' Height='50' HorizontalAlignment='Left' "
                           L"VerticalAlignment='Top' Fill='Red'/>")
                         .c_str(),
                     120, 70);
    // Hit tests here use root coordinates. The pixel checks confirm that the painted ellipse and
    // the hit answers cover the same places.
    CQTKMarkupEllipse* ellipse = scene.Find<CQTKMarkupEllipse>(L"e");
    ASSERT_NE(nullptr, ellipse);
    EXPECT_EQ(ellipse, scene.HitAt(50, 25));
    EXPECT_NE(ellipse, scene.HitAt(3, 3));
    EXPECT_TRUE(Near(kRed, scene.At(50, 25)));
    EXPECT_EQ(kWhite, scene.At(3, 3));
    // A line without a stroke brush has no hit area; with one, only its pen answers.
    ShapeScene pair(InBox(L"<Line Name='bare' X1='10' Y1='10' X2='10' Y2='50' StrokeThickness='6' "
                           L"HorizontalAlignment='Left' VerticalAlignment='Top'/>"
                           L"<Line Name='drawn' X1='40' Y1='10' X2='40' Y2='50' Stroke='Blue' StrokeThickness='6' "
                           L"HorizontalAlignment='Left' VerticalAlignment='Top'/>")
                         .c_str(),
                     80, 70);
    // The bare line has a pen width but no brush, so it neither paints (white at x 10) nor hits.
    // The drawn one answers 1 px inside its pen at x 41 but not 10 px away at x 30.
    CQTKMarkupLine* bare = pair.Find<CQTKMarkupLine>(L"bare");
    CQTKMarkupLine* drawn = pair.Find<CQTKMarkupLine>(L"drawn");
    ASSERT_TRUE(bare && drawn);
    EXPECT_NE(bare, pair.HitAt(10, 30));
    EXPECT_EQ(drawn, pair.HitAt(41, 30));
    EXPECT_NE(drawn, pair.HitAt(30, 30));
    EXPECT_TRUE(Near(kBlue, pair.At(40, 30)));
    EXPECT_EQ(kWhite, pair.At(10, 30));
}

TEST(MarkupShapes, PolygonsFillTheirInteriorAndStretchMapsBoundsOntoTheRenderSize)
{
    // Inside the polygon (50, 35) is red, and the 2 px outline along y 10 is blue. Points outside
    // the square stay white on both back ends.
    for (bool gdiPlus : {true, false}) {
        ShapeScene polygon(InBox(L"<Polygon Points='10,10 90,10 90,60 10,60' Fill='Red' Stroke='Blue' "
                                 L"StrokeThickness='2' HorizontalAlignment='Left' VerticalAlignment='Top'/>")
                               .c_str(),
                           100, 80, gdiPlus);
        EXPECT_TRUE(Near(kRed, polygon.At(50, 35))) << gdiPlus;
        EXPECT_TRUE(Near(kBlue, polygon.At(50, 10))) << gdiPlus << " " << Hex(polygon.At(50, 10));
        EXPECT_EQ(kWhite, polygon.At(5, 5)) << gdiPlus;
        EXPECT_EQ(kWhite, polygon.At(95, 70)) << gdiPlus;

        // The path's bounds (5, 5)-(25, 15) map onto the 100 x 40 render size: the triangle's
        // right angle at (25, 15) lands in the bottom right corner.
        ShapeScene path(InBox(L"<Path Data='M 5,15 L 25,5 L 25,15 Z' Fill='Red' Stretch='Fill' Width='100' "
                              L"Height='40' HorizontalAlignment='Left' VerticalAlignment='Top'/>")
                            .c_str(),
                        120, 60, gdiPlus);
        // Stretch scales the 20 x 10 bounds by 5 and 4, so (5,15), (25,5) and (25,15) land on
        // (0,40), (100,0) and (100,40). The hypotenuse is y = 40 - 0.4x: at x 60 it is at y 16, so
        // (60, 35) lies inside. At x 20 it is at y 32, so (20, 5) lies outside.
        EXPECT_TRUE(Near(kRed, path.At(95, 35))) << gdiPlus;
        EXPECT_TRUE(Near(kRed, path.At(60, 35))) << gdiPlus;
        EXPECT_EQ(kWhite, path.At(20, 5)) << gdiPlus;
        EXPECT_EQ(kWhite, path.At(105, 35)) << gdiPlus;
        SaveMarkupCanvas(path.canvas(), gdiPlus ? L"shapes_stretched_path_gdiplus.png" : L"shapes_stretched_path_gdi.png");

        // A stretched polyline with a fill paints its interior as when it is not stretched.
        ShapeScene polyline(InBox(L"<Polyline Points='0,0 10,0 10,10 0,10' Fill='Red' Stretch='Fill' Width='60' "
                                  L"Height='40' HorizontalAlignment='Left' VerticalAlignment='Top'/>")
                                .c_str(),
                            80, 60, gdiPlus);
        // The open square from (0,0) to (0,10) scales by 6 and 4 onto 60 x 40. Its fill covers
        // (30, 20) and (55, 35) but not (70, 50), outside the render size.
        EXPECT_TRUE(Near(kRed, polyline.At(30, 20))) << gdiPlus;
        EXPECT_TRUE(Near(kRed, polyline.At(55, 35))) << gdiPlus;
        EXPECT_EQ(kWhite, polyline.At(70, 50)) << gdiPlus;

        // Bounds that saturate at both ends of the 32-bit range still map onto the render size
        // (their extent does not fit an int): the triangle keeps its right angle at the right.
        ShapeScene wide(InBox(L"<Polygon Points='-3000000000,0 3000000000,0 3000000000,10' "
                              L"Fill='Red' Stretch='Fill' Width='60' Height='40' HorizontalAlignment='Left' "
                              L"VerticalAlignment='Top'/>")
                            .c_str(),
                        80, 60, gdiPlus);
        // Mapped onto 60 x 40, the top edge runs along y 0 and the right edge along x 60, and the
        // hypotenuse runs from (0,0) to (60,40). At x 55 it sits near y 37, so (55, 30) is inside.
        // At x 5 it sits near y 3, so (5, 30) is outside.
        EXPECT_TRUE(Near(kRed, wide.At(55, 30))) << gdiPlus;
        EXPECT_EQ(kWhite, wide.At(5, 30)) << gdiPlus;
    }
}

TEST(MarkupShapes, DashArrayLeavesGapsOnGdiPlusOnly)
{
    const wchar_t* text = L"<TestBox><Line X1='0' Y1='10' X2='200' Y2='10' Stroke='Blue' StrokeThickness='4' "
                          L"StrokeDashArray='2 2' HorizontalAlignment='Left' VerticalAlignment='Top'/></TestBox>";
    for (bool gdiPlus : {true, false}) {
        ShapeScene scene(text, 210, 20, gdiPlus);
        int blue = 0, white = 0;
        // Samples x 2..189 on the line's centre row, 188 pixels, which is why the GDI case expects
        // exactly 188 blue.
        for (int x = 2; x < 190; ++x) {
            const COLORREF c = scene.At(x, 10);
            blue += Near(kBlue, c) ? 1 : 0;
            white += c == kWhite ? 1 : 0;
        }
        SaveMarkupCanvas(scene.canvas(), gdiPlus ? L"shapes_dashes_gdiplus.png" : L"shapes_dashes_gdi.png");
        if (gdiPlus) {
            // Dashes and gaps of 8 pixels each (lengths in pen widths).
            EXPECT_GT(blue, 60);
            EXPECT_GT(white, 60);
        } else {
            // Only the thickness and the colour count: one solid band 4 pixels high.
            EXPECT_EQ(188, blue);
            EXPECT_TRUE(Near(kBlue, scene.At(100, 8)));
            EXPECT_TRUE(Near(kBlue, scene.At(100, 11)));
            EXPECT_EQ(kWhite, scene.At(100, 13));
        }
    }
}

TEST(MarkupShapes, AutomationPutsOfTheBrushesChangeTheNextRender)
{
    ShapeScene scene(InBox(L"<Rectangle Name='r' Width='60' Height='40' HorizontalAlignment='Left' "
                           L"VerticalAlignment='Top' Fill='Red' Stroke='Blue' StrokeThickness='6'/>")
                         .c_str(),
                     80, 60);
    CQTKMarkupRectangle* rectangle = scene.Find<CQTKMarkupRectangle>(L"r");
    ASSERT_NE(nullptr, rectangle);
    EXPECT_TRUE(Near(kRed, scene.At(30, 20)));
    EXPECT_TRUE(Near(kBlue, scene.At(1, 20)));

    // The rectangle starts red inside a 6 px blue outline: (1, 20) is in the outline and (30, 20)
    // in the fill.
    IDispatch* dispatch = rectangle->GetIDispatch(FALSE);
    CQTKMarkupSolidColorBrush* green = new CQTKMarkupSolidColorBrush(255, RGB(0, 200, 0));
    CQTKMarkupSolidColorBrush* black = new CQTKMarkupSolidColorBrush(255, RGB(0, 0, 0));
    {
        DispatchCall put;
        // The brush goes in as its own IDispatch; a get later checks that the same object comes
        // back.
        DispatchInvoke(put, dispatch, L"Fill", DISPATCH_PROPERTYPUT, {VarDispatch(green->GetIDispatch(FALSE))});
        EXPECT_EQ(S_OK, put.hr);
    }
    {
        DispatchCall put;
        // Put by number instead of name. The final render expects black at the left edge, which
        // shows this number sets the outline's brush.
        DispatchInvoke(put, dispatch, 501, DISPATCH_PROPERTYPUT, {VarDispatch(black->GetIDispatch(FALSE))});
        EXPECT_EQ(S_OK, put.hr);
    }
    {
        DispatchCall put;
        // With a 2 px outline, x 4 falls inside the fill, so after the render it must be green
        // where it was blue before.
        DispatchInvoke(put, dispatch, L"StrokeThickness", DISPATCH_PROPERTYPUT, {VarI4(2)});
        EXPECT_EQ(S_OK, put.hr);
    }
    {
        // A non-brush is refused.
        CQTKMarkupDouble* number = new CQTKMarkupDouble(1.0);
        DispatchCall put;
        DispatchInvoke(put, dispatch, L"Fill", DISPATCH_PROPERTYPUT, {VarDispatch(number->GetIDispatch(FALSE))});
        EXPECT_NE(S_OK, put.hr);
        number->Release();
    }
    {
        DispatchCall get;
        DispatchInvoke(get, dispatch, L"Fill", DISPATCH_PROPERTYGET);
        ASSERT_EQ(S_OK, get.hr);
        ASSERT_EQ(VT_DISPATCH, get.result.vt);
        // Compared as objects through the brush type cast, so only the very brush that was put
        // satisfies it.
        EXPECT_EQ(green, MarkupTypeCastFromDispatch(CQTKMarkupBrush::GetClassType(), get.result.pdispVal, FALSE));
    }
    // The test drops its own references before rendering and still expects green and black. The
    // render therefore depends on the rectangle holding the brushes itself.
    green->Release();
    black->Release();
    scene.Render();
    EXPECT_TRUE(Near(RGB(0, 200, 0), scene.At(30, 20))) << Hex(scene.At(30, 20));
    EXPECT_TRUE(Near(RGB(0, 0, 0), scene.At(0, 20)));
    EXPECT_TRUE(Near(RGB(0, 200, 0), scene.At(4, 20))) << Hex(scene.At(4, 20));
}

TEST(MarkupShapes, AutomationOfPointsCoordinatesAndRadii)
{
    ShapeScene scene(InBox(L"<Polygon Name='p' Points='1,2 3.5,4' Fill='Red'/><Line Name='l' X1='3' Y2='7'/>"
                           L"<Rectangle Name='r' RadiusX='4'/>")
                         .c_str(),
                     20, 20);
    CQTKMarkupPolygon* polygon = scene.Find<CQTKMarkupPolygon>(L"p");
    CQTKMarkupLine* line = scene.Find<CQTKMarkupLine>(L"l");
    CQTKMarkupRectangle* rectangle = scene.Find<CQTKMarkupRectangle>(L"r");
    ASSERT_TRUE(polygon && line && rectangle);
    {
        DispatchCall get;
        // DISPID 600 reads back the points as text. The input "1,2 3.5,4" comes back as "1 2, 3.5
        // 4", so a get does not echo the original text.
        DispatchInvoke(get, polygon->GetIDispatch(FALSE), 600, DISPATCH_PROPERTYGET);
        ASSERT_EQ(VT_BSTR, get.result.vt);
        EXPECT_STREQ(L"1 2, 3.5 4", get.result.bstrVal);
    }
    {
        VARIANT text = VarBstr(L"0,0 10,0 5,8");
        DispatchCall put;
        DispatchInvoke(put, polygon->GetIDispatch(FALSE), L"Points", DISPATCH_PROPERTYPUT, {text});
        EXPECT_EQ(S_OK, put.hr);
        // VariantClear frees the BSTR that VarBstr built, once the call no longer needs it.
        VariantClear(&text);
        EXPECT_EQ(3u, polygon->GetPoints()->GetPoints().size());
    }
    {
        VARIANT text = VarBstr(L"0,0 x");
        DispatchCall put;
        DispatchInvoke(put, polygon->GetIDispatch(FALSE), L"Points", DISPATCH_PROPERTYPUT, {text});
        // The refusal may arrive as the call's HRESULT or, under DISP_E_EXCEPTION, in the
        // exception info. Either form must carry E_INVALIDARG, and the three points from the put
        // before must remain.
        EXPECT_EQ(E_INVALIDARG, put.hr == DISP_E_EXCEPTION ? put.info.scode : put.hr);
        VariantClear(&text);
        EXPECT_EQ(3u, polygon->GetPoints()->GetPoints().size());
    }
    struct Member
    {
        // Each row lists the object, the member name, its expected DISPID and its value before the
        // put. Both Line and Rectangle number their own members from 600. StrokeThickness reads 1
        // on a line that never set it.
        CQTKMarkupObject* owner;
        LPCWSTR name;
        DISPID id;
        long before;
    } const members[] = {
        {line, L"X1", 600, 3}, {line, L"X2", 601, 0}, {line, L"Y1", 602, 0}, {line, L"Y2", 603, 7},
        {rectangle, L"RadiusX", 600, 4}, {rectangle, L"RadiusY", 601, 0}, {line, L"StrokeThickness", 502, 1},
        {line, L"StrokeLineJoin", 505, 0},
    };
    for (const Member& m : members) {
        IDispatch* dispatch = m.owner->GetIDispatch(FALSE);
        EXPECT_EQ(m.id, DispatchIdOf(dispatch, m.name)) << std::wstring(m.name).c_str();
        DispatchCall get;
        DispatchInvoke(get, dispatch, m.name, DISPATCH_PROPERTYGET);
        // lVal is read without checking vt, so a member that returned another type would fail only
        // through a wrong value.
        EXPECT_EQ(m.before, get.result.lVal) << std::wstring(m.name).c_str();
        DispatchCall put;
        DispatchInvoke(put, dispatch, m.name, DISPATCH_PROPERTYPUT, {VarI4(2)});
        DispatchCall again;
        DispatchInvoke(again, dispatch, m.name, DISPATCH_PROPERTYGET);
        EXPECT_EQ(2, again.result.lVal) << std::wstring(m.name).c_str();
    }
}

// Path data converted from text, and its stretched copies, hold a reference on their context for
// as long as they name it: drawing a path leaves the context's count as it was.
TEST(MarkupShapes, PathDataKeepsItsContextReferencesBalanced)
{
    RegisterMarkupTestTypes();
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    // AddRef then Release returns the current count without changing it; that is the baseline to
    // compare against.
    context->AddRef();
    const LONG before = context->Release();
    for (const wchar_t* stretch : {L"None", L"Fill"}) {
        const std::wstring text = std::wstring(L"<TestBox><Path Data='M 0,0 L 10,5 L 5,10 Z' Fill='Red' Stretch='") +
                                  stretch + L"'/></TestBox>";
        CQTKMarkupUIElement* root = ParseMarkupText(context, text.c_str());
        ASSERT_NE(nullptr, root);
        DibCanvas canvas(20, 20);
        const RECT all = {0, 0, 20, 20};
        // Rendered twice so any path data converted or stretched during the first draw is reused
        // or rebuilt by the second. Fill adds the stretched copy, while None draws unscaled.
        RenderMarkupElement(root, canvas.dc(), &all);
        RenderMarkupElement(root, canvas.dc(), &all);
        EXPECT_TRUE(Near(kRed, canvas.At(5, 5)));
        ReleaseMarkupElement(root);
        context->AddRef();
        // After the tree is released the count must be back at the baseline, so every reference
        // taken while drawing was given back.
        EXPECT_EQ(before, context->Release()) << std::wstring(stretch).c_str();
    }
    ReleaseMarkupContextReference(context);
}

// Numbers at and past the ends of their ranges, and NaN, build or fail cleanly and draw
// without a crash or a hang on both back ends.
TEST(MarkupShapes, HostileNumbersDrawWithoutFault)
{
    // Values far past the 32-bit range, the exact int limits, negative thicknesses and radii, and
    // dash arrays of overflowing, zero or negative lengths. Each is wrapped in a box and tried on
    // both back ends.
    const wchar_t* const shapes[] = {
        L"<Rectangle Width='99999999999' Height='99999999999' Fill='Red' Stroke='Blue' "
        L"StrokeThickness='99999999999' RadiusX='99999999999' RadiusY='99999999999'/>",
        L"<Rectangle Width='50' Height='50' Fill='Red' Stroke='Blue' StrokeThickness='-99999999999' "
        L"RadiusX='-5' RadiusY='-99999999999'/>",
        L"<Line X1='-99999999999' Y1='99999999999' X2='99999999999' Y2='-99999999999' Stroke='Blue' "
        L"StrokeThickness='99999999999'/>",
        L"<Line X1='5' Y1='5' X2='5' Y2='40' Stroke='Blue' StrokeThickness='2147483647'/>",
        L"<Line X1='5' Y1='5' X2='40' Y2='40' Stroke='Blue' StrokeThickness='-2147483648' Stretch='Fill'/>",
        L"<Polyline Points='0,0 99999999999999999999999999999999999999999,0' Stroke='Blue' "
        L"StrokeThickness='2147483647' Fill='Red' Stretch='Fill'/>",
        L"<Polygon Points='-99999999999999999999999999999999999999999,0 1000,5 0,999999999999999999999999999999999999999999999' "
        L"Fill='Red'/>",
        L"<Polygon Points='-99999999999999999999999999999999999999999,0 10,5 0,99999999999999999999999999999999999999999' "
        L"Fill='Red' Stroke='Blue' Stretch='Uniform'/>",
        L"<Path Data='M 0,0 L 99999999999999999999999999999999999999999,5 L 5,99999999999999999999999999999999999999999 Z' Fill='Red' Stroke='Blue'/>",
        L"<Path Data='M 0,0 L -99999999999999999999999999999999999999999,5 L 5,-99999999999999999999999999999999999999999 Z' Fill='Red' Stroke='Blue' Stretch='Fill'/>",
        L"<Path Data='M 0,0 L 2147483647,5 L -2147483648,-2147483648 Z' Fill='Red' Stroke='Blue' "
        L"StrokeThickness='2147483647' Stretch='UniformToFill' StrokeDashArray='0 0'/>",
        L"<Ellipse Width='99999999999' Height='1' Fill='Red' Stroke='Blue' StrokeThickness='99999999999'/>",
        L"<Line X1='0' X2='100' Y1='5' Y2='5' Stroke='Blue' StrokeThickness='3' "
        L"StrokeDashArray='1e400 0e400 -5'/>",
    };
    for (bool gdiPlus : {true, false}) {
        for (const wchar_t* shape : shapes) {
            const std::wstring text = InBox(shape);
            // The message comes from a build of its own; the scene below builds the same text
            // again. A failed build leaves the scene without a root, and Render then does nothing.
            std::wstring error = MarkupBuildError(text.c_str());
            ShapeScene scene(text.c_str(), 60, 60, gdiPlus);
            // Built or refused with a message; either way the tree answers hit tests.
            EXPECT_TRUE(scene.root() != nullptr || !error.empty()) << std::string(text.begin(), text.end());
            // The answers are ignored: these calls only have to return, whether or not a root
            // exists.
            scene.HitAt(5, 5);
            scene.HitAt(30, 30);
            if (scene.root()) {
                // Measured again with bounded room; sizes must never come out negative, whatever
                // the numbers overflowed to.
                const SIZE size = MeasureMarkupElement(scene.root(), 60, 60);
                EXPECT_GE(size.cx, 0);
                EXPECT_GE(size.cy, 0);
            }
        }
    }
}
