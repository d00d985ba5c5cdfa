// Appearances: metrics, the position rotation, the drawing helpers and the shapes of the derived
// looks, checked pixel by pixel in 32-bit memory DIBs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/toolkit/tabs_frames/tab_paint_fixture.h"
#include "toolkit/images/resource_images.h"

namespace
{
const COLORREF kBack = RGB(0, 0, 0);

// A pixel a shape test expects, and where.
struct Dot
{
    int x, y;
    COLORREF colour;
};

void ExpectDots(const DibCanvas& canvas, const std::vector<Dot>& dots, const std::string& what)
{
    for (const Dot& d : dots)
        EXPECT_EQ(canvas.At(d.x, d.y), d.colour) << what << " at " << d.x << "," << d.y;
}

// One tab of a shape table: the strip's side, whether the tab is selected, where it is placed, and
// the pixels expected after it is drawn.
struct PlacedTabDots
{
    int position;
    BOOL selected;
    CRect tab;
    std::vector<Dot> dots;
};

std::string PositionLabel(int position, BOOL selected = FALSE)
{
    return "position " + std::to_string(position) + (selected ? " selected" : "");
}

TEST(TabAppearanceGeometry, DeflateAndInflateByPosition)
{
    struct Row
    {
        int position;
        RECT expected;
    };
    // (1, 2, 3, 4) applied to (100, 100, 200, 200).
    const Row rows[] = {
        {0, {101, 102, 197, 196}}, {1, {102, 101, 196, 197}}, {2, {101, 104, 197, 198}},
        {3, {104, 101, 198, 197}}, {7, {100, 100, 200, 200}}, {-1, {100, 100, 200, 200}},
    };
    for (const Row& row : rows) {
        CRect rc(100, 100, 200, 200);
        DeflateRectByPosition(rc, 1, 2, 3, 4, row.position);
        EXPECT_EQ(rc, CRect(row.expected)) << row.position;
        CQTKTabPaintManager::InflateRectByPosition(rc, 1, 2, 3, 4, row.position);
        EXPECT_EQ(rc, CRect(100, 100, 200, 200)) << row.position;
    }
}

TEST(TabAppearanceMetrics, RowHeightFromTheSpaceOfTheFont)
{
    struct Row
    {
        LONG spaceHeight;
        int rowHeight;
    };
    // The test bed's only font has no size whose space is 12 high; 11 and 15 show the floor of 18.
    const Row rows[] = {{11, 18}, {15, 18}, {16, 19}, {20, 23}};
    PaintFixture f;
    // The font sizes do not map exactly to space heights: take the first size that gives the height.
    auto spaceOf = [&](LONG cellHeight) {
        LOGFONTW lf = {};
        lf.lfHeight = cellHeight;
        wcscpy(lf.lfFaceName, L"DejaVu Sans");
        f.pm->SetFontIndirect(&lf, FALSE);
        HDC screen = ::GetDC(nullptr);
        HGDIOBJ old = ::SelectObject(screen, f.pm->GetFont(FALSE)->m_hObject);
        SIZE space = {};
        ::GetTextExtentPoint32W(screen, L" ", 1, &space);
        ::SelectObject(screen, old);
        ::ReleaseDC(nullptr, screen);
        return space.cy;
    };
    for (const Row& row : rows) {
        // Cell heights first, then character heights (negative).
        LONG cell = 1;
        while (cell < 60 && spaceOf(cell) != row.spaceHeight)
            ++cell;
        if (cell == 60) {
            cell = -1;
            while (cell > -60 && spaceOf(cell) != row.spaceHeight)
                --cell;
        }
        if (cell == -60) {
            std::string seen;
            for (LONG c = 1; c < 30; ++c)
                seen += std::to_string(c) + ":" + std::to_string(spaceOf(c)) + " ";
            FAIL() << "no font with a space " << row.spaceHeight << " high; " << seen;
        }
        f.pm->GetAppearance()->RefreshMetrics();
        EXPECT_EQ(f.pm->GetAppearance()->m_nRowHeight, row.rowHeight) << row.spaceHeight;
    }
}

// The header band at each side, and the client area overlapping it by one pixel.
TEST(TabAppearanceMetrics, HeaderBandAndClientAreaBySide)
{
    PaintFixture f;
    f.strip->autoLayout = FALSE;
    f.strip->Add(L"x");
    CQTKTabPaintManagerTheme* a = f.pm->GetAppearance();
    const int depth = 3 + a->GetRowHeight(f.strip.get());  // Office 2000 margin: 3 outside, 0 inside
    const CRect control(10, 20, 310, 220);
    struct Row
    {
        int position;
        RECT header, client;
    };
    const Row rows[] = {
        {0, {10, 20, 310, 20 + depth}, {10, 20 + depth - 1, 310, 220}},
        {1, {10, 20, 10 + depth, 220}, {10 + depth - 1, 20, 310, 220}},
        {2, {10, 220 - depth, 310, 220}, {10, 20, 310, 220 - depth + 1}},
        {3, {310 - depth, 20, 310, 220}, {10, 20, 310 - depth + 1, 220}},
    };
    for (const Row& row : rows) {
        f.pm->SetPosition(row.position);
        EXPECT_EQ(a->GetHeaderRect(control, f.strip.get()), CRect(row.header)) << row.position;
        EXPECT_EQ(a->GetClientArea(control, f.strip.get()), CRect(row.client)) << row.position;
    }
    f.pm->m_bShowTabs = FALSE;
    f.pm->SetPosition(0);
    EXPECT_EQ(a->GetHeaderRect(control, f.strip.get()), CRect(10, 20, 310, 20));
    EXPECT_EQ(a->GetClientArea(control, f.strip.get()), control);
}

TEST(TabAppearanceHelpers, PositionEdgeDrawsOneSideInItsColour)
{
    const COLORREF c1 = RGB(200, 0, 0), c2 = RGB(0, 200, 0);
    struct Row
    {
        int position;
        COLORREF second;
        POINT on;      // a pixel of the edge
        POINT off;     // the opposite edge stays
        COLORREF expected;
    };
    const Row rows[] = {
        {0, c2, {15, 10}, {15, 29}, c1}, {1, c2, {10, 15}, {29, 15}, c1},
        {2, c2, {15, 29}, {15, 10}, c2}, {3, c2, {29, 15}, {10, 15}, c2},
        {2, COLORREF(-1), {15, 29}, {15, 10}, kBack}, {3, COLORREF(-1), {29, 15}, {10, 15}, kBack},
    };
    for (const Row& row : rows) {
        DibCanvas canvas(40, 40, kBack);
        CanvasDC dc(canvas);
        CQTKTabPaintManagerTheme::DrawPositionEdge(&dc, 10, 10, 30, 30, row.position, c1, row.second);
        EXPECT_EQ(canvas.At(row.on.x, row.on.y), row.expected) << row.position;
        EXPECT_EQ(canvas.At(row.off.x, row.off.y), kBack) << row.position;
        EXPECT_EQ(canvas.At(20, 20), kBack);
    }
}

// The softened corners: outer colour at weight 120, border at 180 and 60, turned to the side.
TEST(TabAppearanceHelpers, BlendCornersAtTheListedPixels)
{
    const COLORREF outer = RGB(255, 255, 255), border = RGB(255, 0, 0);
    const COLORREF o120 = RGB(120, 120, 120), b180 = RGB(180, 0, 0), b60 = RGB(60, 0, 0);
    struct Row
    {
        int position;
        std::vector<Dot> dots;
    };
    // Rectangle (10, 10, 30, 40): L 10, T 10, R 30, B 40.
    const Row rows[] = {
        {0, {{10, 11, o120}, {11, 10, o120}, {28, 10, o120}, {29, 11, o120}, {11, 11, b180}, {28, 11, b180},
             {12, 11, b60}, {11, 12, b60}, {27, 11, b60}, {28, 12, b60}, {10, 10, kBack}, {20, 10, kBack}}},
        {2, {{10, 38, o120}, {11, 39, o120}, {28, 39, o120}, {29, 38, o120}, {11, 38, b180}, {28, 38, b180},
             {12, 38, b60}, {11, 37, b60}, {27, 38, b60}, {28, 37, b60}, {10, 11, kBack}}},
        {1, {{11, 10, o120}, {10, 11, o120}, {10, 38, o120}, {11, 39, o120}, {11, 11, b180}, {11, 38, b180},
             {11, 12, b60}, {12, 11, b60}, {11, 37, b60}, {12, 38, b60}, {28, 11, kBack}}},
        {3, {{28, 10, o120}, {29, 11, o120}, {29, 38, o120}, {28, 39, o120}, {28, 11, b180}, {28, 38, b180},
             {28, 12, b60}, {27, 11, b60}, {28, 37, b60}, {27, 38, b60}, {11, 11, kBack}}},
    };
    for (const Row& row : rows) {
        DibCanvas canvas(40, 50, kBack);
        CanvasDC dc(canvas);
        CQTKTabPaintManagerTheme::BlendCorners(&dc, 10, 10, 30, 40, outer, border, row.position);
        for (const Dot& d : row.dots)
            EXPECT_TRUE(ColorNear(canvas.At(d.x, d.y), d.colour, 1))
                << row.position << " at " << d.x << "," << d.y << ": " << std::hex << canvas.At(d.x, d.y);
    }
}

// A strip whose tabs the test places by hand, drawn through one appearance.
struct ShapeFixture : PaintFixture
{
    explicit ShapeFixture(int appearance, int colorSet = -1)
    {
        pm->SetAppearance(appearance);
        if (colorSet >= 0)
            pm->SetColor(colorSet);
        strip->autoLayout = FALSE;
        for (int i = 0; i < 3; ++i)
            strip->Add(L"");
        colors = pm->GetColorSet();
    }
    CQTKTabPaintManagerTheme* look() { return pm->GetAppearance(); }
    // The first tab placed at the rectangle and drawn alone onto the canvas.
    void DrawFirstTab(DibCanvas& canvas, const CRect& tab)
    {
        strip->Place(0, tab.left, tab.top, tab.right, tab.bottom);
        CanvasDC dc(canvas);
        look()->DrawTabItem(&dc, strip->GetItem(0));
    }
    CQTKTabPaintManagerColorSet* colors;
};

TEST(TabAppearanceShapes, FlatPropertyPageTabWithoutStateIsNotFramed)
{
    ShapeFixture f(2);
    CAppearanceSetPropertyPageFlat* look = static_cast<CAppearanceSetPropertyPageFlat*>(f.look());
    look->m_bFrameEveryTab = FALSE;
    f.colors->ButtonNormal.SetCustomValue(RGB(1, 100, 200));
    f.colors->FrameBorder.SetCustomValue(RGB(250, 250, 0));
    f.strip->Place(0, 20, 10, 80, 30);
    f.strip->Place(1, 80, 10, 140, 30);
    f.strip->m_pSelected = f.strip->GetItem(1);
    DibCanvas canvas(200, 50, kBack);
    CanvasDC dc(canvas);
    look->DrawTabItem(&dc, f.strip->GetItem(0));
    for (POINT p : {POINT{20, 20}, POINT{50, 10}, POINT{50, 20}, POINT{80, 20}})
        EXPECT_EQ(canvas.At(p.x, p.y), kBack) << p.x << "," << p.y;
    // The selected one is filled and framed.
    look->DrawTabItem(&dc, f.strip->GetItem(1));
    EXPECT_EQ(canvas.At(110, 20), f.colors->ButtonSelected.GetEffective());
    EXPECT_EQ(canvas.At(80, 20), RGB(250, 250, 0));
}

// Office 2000 bevels: light outer edge, dark shadow on the far side, the selected tab joined to
// the client at the top and grown by 2 at the bottom.
TEST(TabAppearanceShapes, Office2000BevelsForAllSides)
{
    const COLORREF light = RGB(250, 0, 0), shadow = RGB(0, 250, 0), dark = RGB(0, 0, 250), fill = RGB(90, 90, 90);
    struct Row
    {
        int position;
        BOOL selected;
        std::vector<Dot> dots;
    };
    // Tab rectangle (20, 10, 80, 40).
    const Row rows[] = {
        {0, FALSE, {{20, 15, light}, {21, 11, light}, {50, 10, light}, {78, 11, dark}, {79, 20, dark},
                    {78, 20, shadow}, {50, 20, fill}, {50, 39, kBack}}},
        {0, TRUE, {{20, 15, light}, {50, 10, light}, {50, 39, fill}, {19, 15, kBack}}},
        {2, FALSE, {{20, 20, light}, {21, 39, light}, {50, 39, shadow}, {50, 40, dark}, {79, 20, dark},
                    {78, 20, shadow}, {50, 20, fill}}},
        {2, TRUE, {{18, 20, light}, {50, 42, dark}, {81, 20, dark}, {50, 9, fill}, {20, 20, fill}}},
        {1, FALSE, {{50, 10, light}, {21, 11, light}, {20, 20, light}, {50, 38, shadow}, {50, 39, dark},
                    {22, 39, shadow}, {50, 20, fill}}},
        {3, FALSE, {{50, 10, light}, {79, 11, light}, {79, 20, shadow}, {80, 20, dark}, {50, 38, shadow},
                    {50, 39, dark}, {50, 20, fill}}},
    };
    for (const Row& row : rows) {
        ShapeFixture f(0);
        f.pm->SetPosition(row.position);
        f.colors->BevelLight.SetCustomValue(light);
        f.colors->BevelShadow.SetCustomValue(shadow);
        f.colors->BevelDarkShadow.SetCustomValue(dark);
        f.colors->ButtonNormal.SetCustomValue(fill);
        f.colors->ButtonSelected.SetCustomValue(fill);
        f.strip->m_pSelected = row.selected ? f.strip->GetItem(0) : nullptr;
        DibCanvas canvas(100, 60, kBack);
        f.DrawFirstTab(canvas, CRect(20, 10, 80, 40));
        ExpectDots(canvas, row.dots, PositionLabel(row.position, row.selected));
    }
}

// Property page 2003: a 20-pixel high top tab at L = 100 is filled down-left to x = 88.
TEST(TabAppearanceShapes, PropertyPage2003PolygonReachesLeftOfTheTab)
{
    ShapeFixture f(3, 1);
    const COLORREF fill = RGB(5, 150, 250);
    f.colors->ButtonNormal.SetCustomValue(fill);
    for (CQTKPaintManagerColor* c : {&f.colors->PageOutline, &f.colors->PageInnerLight, &f.colors->PageInnerShade})
        c->SetStandardValue(COLORREF(-1));
    f.strip->Place(0, 100, 10, 160, 30);
    DibCanvas canvas(200, 50, kBack);
    CanvasDC dc(canvas);
    f.look()->DrawTabItem(&dc, f.strip->GetItem(0));
    int leftmost = 1000;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.At(x, y) == fill)
                leftmost = std::min(leftmost, x);
    EXPECT_GE(leftmost, 88);
    EXPECT_LE(leftmost, 89);
    EXPECT_EQ(canvas.At(150, 20), fill);
    EXPECT_EQ(canvas.At(158, 20), fill);
    EXPECT_EQ(canvas.At(160, 20), kBack);
}

// Excel: the selected tab's join line in its fill runs half the tab height past its right end.
TEST(TabAppearanceShapes, ExcelSelectedTabJoinsTheClient)
{
    ShapeFixture f(7);
    const COLORREF fill = RGB(9, 99, 199);
    f.colors->ButtonSelected.SetCustomValue(fill);
    for (CQTKPaintManagerColor& c : f.colors->ExcelSelectedEdge)
        c.SetCustomValue(RGB(255, 255, 0));
    f.strip->Place(0, 40, 10, 100, 31);
    f.strip->m_pSelected = f.strip->GetItem(0);
    DibCanvas canvas(200, 50, kBack);
    CanvasDC dc(canvas);
    f.look()->DrawTabItem(&dc, f.strip->GetItem(0));
    // After the 1-pixel trim the tab is 20 high: half 10, shifted left by 5 to (35, 95).
    EXPECT_EQ(canvas.At(35, 30), fill);
    EXPECT_EQ(canvas.At(104, 30), fill);
    EXPECT_EQ(canvas.At(105, 30), kBack);
    EXPECT_EQ(canvas.At(34, 30), kBack);
    EXPECT_EQ(canvas.At(70, 20), fill);
}

// Visio: the tabs after the selected one sit at the bottom, and the page lies between.
TEST(TabAppearanceShapes, VisioStacksTabsAroundThePage)
{
    PaintFixture f;
    f.pm->SetAppearance(8);
    f.strip->bounds = CRect(0, 0, 200, 200);
    for (int i = 0; i < 4; ++i)
        f.strip->Add(L"");
    f.strip->SetSelectedItem(f.strip->GetItem(1));
    f.strip->Reposition();
    const int c = f.pm->GetAppearance()->GetRowHeight(f.strip.get());
    EXPECT_EQ(f.strip->GetItem(0)->GetRect(), CRect(1, 1, 200, 1 + c));
    EXPECT_EQ(f.strip->GetItem(1)->GetRect(), CRect(1, 1 + c, 200, 1 + 2 * c));
    EXPECT_EQ(f.strip->GetItem(2)->GetRect(), CRect(1, 200 - 2 * c, 200, 200 - c));
    EXPECT_EQ(f.strip->GetItem(3)->GetRect(), CRect(1, 200 - c, 200, 200));
    const CRect page = f.pm->GetAppearance()->GetClientArea(CRect(0, 0, 200, 200), f.strip.get());
    EXPECT_EQ(page, CRect(1, 1 + 2 * c, 199, 200 - 2 * c));
}

// Access 2007: no tabs without a style ini; the row is at least 24 high.
TEST(TabAppearanceShapes, Access2007WithoutIniDrawsNoTabs)
{
    ShapeFixture f(11);
    LOGFONTW lf = {};
    lf.lfHeight = 8;
    f.pm->SetFontIndirect(&lf, FALSE);
    f.look()->RefreshMetrics();
    EXPECT_EQ(f.look()->m_nRowHeight, 24);
    ASSERT_FALSE(IsStyleIniLoaded());
    f.strip->Place(0, 20, 10, 80, 34);
    f.strip->m_pSelected = f.strip->GetItem(0);
    DibCanvas canvas(100, 50, kBack);
    CanvasDC dc(canvas);
    f.look()->DrawTabItem(&dc, f.strip->GetItem(0));
    for (int y = 0; y < 50; y += 3)
        for (int x = 0; x < 100; x += 3)
            ASSERT_EQ(canvas.At(x, y), kBack) << x << "," << y;
}

// Visual Studio 2010: a hot, unselected tab is framed in the hot border colour.
TEST(TabAppearanceShapes, VisualStudio2010HotTabFrame)
{
    ShapeFixture f(12);
    ASSERT_EQ(f.colors->ButtonHighlightedBorder.GetEffective(), RGB(155, 167, 183));
    f.strip->Place(0, 20, 10, 80, 30);
    f.strip->Place(1, 80, 10, 140, 30);
    f.strip->m_pSelected = f.strip->GetItem(0);
    f.strip->m_pHighlighted = f.strip->GetItem(1);
    DibCanvas canvas(200, 50, kBack);
    CanvasDC dc(canvas);
    f.look()->DrawTabItem(&dc, f.strip->GetItem(1));
    EXPECT_EQ(canvas.At(80, 20), RGB(155, 167, 183));
    EXPECT_EQ(canvas.At(139, 20), RGB(155, 167, 183));
    // An idle tab is not drawn at all (frame every tab is off).
    f.look()->DrawTabItem(&dc, f.strip->GetItem(2));
    EXPECT_EQ(canvas.At(150, 20), kBack);
}
// Visual Studio 2005: the tab's outline leans out past both ends by half the tab's depth less 4,
// filled with the tab's colour, traced in the outline colour, with the two inner lines inside it.
TEST(TabAppearanceShapes, VisualStudio2005OutlineLeansOutAtTheStripSide)
{
    const COLORREF fill = RGB(5, 150, 250), outline = RGB(250, 10, 10), inner1 = RGB(10, 250, 10),
                   inner2 = RGB(250, 250, 10);
    struct Row
    {
        int position;
        std::vector<Dot> dots;
    };
    // Tab (20, 10, 80, 30): k = 10, so the outline runs from x = 14 to x = 86 at the client side.
    // The second inner line follows the near slant (and, on a top strip, the outer edge too).
    const Row rows[] = {
        {0, {{50, 20, fill}, {50, 10, outline}, {50, 11, inner2}, {16, 28, inner2}, {18, 28, fill}, {12, 28, kBack},
             {83, 28, fill},
             {88, 28, kBack}, {20, 10, kBack}}},
        {2, {{50, 20, fill}, {50, 29, outline}, {50, 28, fill}, {27, 28, inner2}, {16, 11, inner2}, {18, 11, fill},
             {12, 11, kBack}, {83, 11, fill},
             {88, 11, kBack}, {20, 29, kBack}}},
    };
    for (const Row& row : rows) {
        ShapeFixture f(9, 1);
        f.pm->SetPosition(row.position);
        f.colors->ButtonNormal.SetCustomValue(fill);
        f.colors->PageOutline.SetCustomValue(outline);
        f.colors->PageInnerLight.SetCustomValue(inner1);
        f.colors->PageInnerShade.SetCustomValue(inner2);
        DibCanvas canvas(120, 40, kBack);
        f.DrawFirstTab(canvas, CRect(20, 10, 80, 30));
        ExpectDots(canvas, row.dots, PositionLabel(row.position));
    }
}

// Visual Studio 2003: the selected tab filled and edged light above and dark below (one pixel
// further towards the client); the others only a separator line at their far end.
TEST(TabAppearanceShapes, VisualStudio2003SelectedEdgesAndSeparators)
{
    const COLORREF fill = RGB(5, 150, 250), light = RGB(250, 10, 10), dark = RGB(10, 250, 10),
                   separator = RGB(250, 250, 10);
    const PlacedTabDots rows[] = {
        {0, TRUE, CRect(20, 10, 80, 30), {{50, 20, fill}, {20, 20, light}, {50, 10, light}, {79, 20, dark},
                                          {50, 30, dark}, {50, 31, kBack}}},
        {0, FALSE, CRect(20, 10, 80, 30), {{80, 12, separator}, {80, 27, separator}, {80, 11, kBack}, {80, 28, kBack},
                                           {20, 20, kBack}, {50, 20, kBack}}},
        {1, FALSE, CRect(10, 20, 40, 80), {{12, 80, separator}, {37, 80, separator}, {11, 80, kBack},
                                           {38, 80, kBack}, {25, 50, kBack}}},
    };
    for (const PlacedTabDots& row : rows) {
        ShapeFixture f(5, 1);
        f.pm->SetPosition(row.position);
        f.colors->ButtonSelected.SetCustomValue(fill);
        f.colors->LightEdge.SetCustomValue(light);
        f.colors->TextSelected.SetCustomValue(dark);
        f.colors->FrameBorder.SetCustomValue(separator);
        f.strip->m_pSelected = row.selected ? f.strip->GetItem(0) : nullptr;
        DibCanvas canvas(120, 100, kBack);
        f.DrawFirstTab(canvas, row.tab);
        ExpectDots(canvas, row.dots, PositionLabel(row.position, row.selected));
    }
}

// State buttons: the selected one a framed button face, the others a two-pixel groove after them.
TEST(TabAppearanceShapes, StateButtonsFaceAndGrooves)
{
    const COLORREF face = RGB(5, 150, 250), light = RGB(250, 10, 10), dark = RGB(10, 250, 10),
                   groove1 = RGB(250, 250, 10), groove2 = RGB(10, 10, 250);
    const PlacedTabDots rows[] = {
        {0, TRUE, CRect(20, 10, 80, 30), {{50, 20, face}, {20, 10, light}, {20, 20, light}, {79, 29, dark},
                                          {79, 20, dark}, {80, 20, kBack}}},
        {0, FALSE, CRect(20, 10, 80, 30), {{80, 12, groove1}, {81, 12, groove2}, {80, 26, groove1}, {80, 27, groove2}, {80, 28, kBack},
                                           {50, 20, kBack}}},
        {3, FALSE, CRect(10, 20, 40, 80), {{12, 80, groove1}, {12, 81, groove2}, {36, 80, groove1}, {37, 80, groove2}, {38, 80, kBack},
                                           {25, 50, kBack}}},
    };
    for (const PlacedTabDots& row : rows) {
        ShapeFixture f(4, 1);
        f.pm->SetPosition(row.position);
        f.colors->StateButtonFace.clrLight.SetCustomValue(face);
        f.colors->StateButtonFace.clrDark.SetCustomValue(face);
        f.colors->StateButtonBorder.clrLight.SetCustomValue(light);
        f.colors->StateButtonBorder.clrDark.SetCustomValue(dark);
        f.colors->FrameBorder.SetCustomValue(groove1);
        f.colors->SeparatorLight.SetCustomValue(groove2);
        f.strip->m_pSelected = row.selected ? f.strip->GetItem(0) : nullptr;
        DibCanvas canvas(120, 100, kBack);
        f.DrawFirstTab(canvas, row.tab);
        ExpectDots(canvas, row.dots, PositionLabel(row.position, row.selected));
    }
}

// Property page 2007: the tab picture is drawn for top strips and turned for the others, so that
// its outer half always lies at the strip's outer edge.
TEST(TabAppearanceShapes, PropertyPage2007PictureTurnsWithTheStrip)
{
    ASSERT_TRUE(ResourceImagesInstance()->SetIni(L"FRAME_STYLE_INI"));
    // Part 3 of the fixture picture (a selected tab): its outer and its inner colour.
    const COLORREF outer = RGB(120, 220, 90), inner = RGB(120, 120, 190);
    struct Row
    {
        int position;
        CRect tab;
        POINT outerProbe, innerProbe;
    };
    const Row rows[] = {
        {0, CRect(20, 10, 80, 40), {50, 12}, {50, 37}},
        {2, CRect(20, 10, 80, 40), {50, 37}, {50, 12}},
        {1, CRect(10, 20, 40, 80), {12, 50}, {37, 50}},
        {3, CRect(10, 20, 40, 80), {37, 50}, {12, 50}},
    };
    for (const Row& row : rows) {
        ShapeFixture f(10);
        f.pm->SetPosition(row.position);
        f.strip->m_pSelected = f.strip->GetItem(0);
        DibCanvas canvas(120, 100, kBack);
        f.DrawFirstTab(canvas, row.tab);
        EXPECT_EQ(canvas.At(row.outerProbe.x, row.outerProbe.y), outer) << "position " << row.position;
        EXPECT_EQ(canvas.At(row.innerProbe.x, row.innerProbe.y), inner) << "position " << row.position;
    }
    ResourceImagesInstance()->SetIni(nullptr);
}

// Visual Studio 2012 client parts: the frame of two rings with a border line at its foot, the
// header pieces with their edge lines, and the plain client.
TEST(TabAppearanceShapes, VisualStudio2012ClientParts)
{
    ShapeFixture f(13);
    auto* look = static_cast<CQTKTabThemeVisualStudio2012*>(f.look());
    const COLORREF back = RGB(5, 150, 250), border = RGB(250, 10, 10), header = RGB(10, 250, 10),
                   frame = RGB(250, 250, 10);
    f.colors->TabClientBack.SetCustomValue(back);
    f.colors->TabClientBorder.SetCustomValue(border);
    f.colors->HeaderFace.clrLight.SetCustomValue(header);
    f.colors->HeaderFace.clrDark.SetCustomValue(RGB(1, 1, 1));
    f.colors->FrameBorder.SetCustomValue(frame);
    struct Row
    {
        int part;
        std::vector<Dot> dots;
    };
    // Part rectangle (10, 10, 60, 40).
    const Row rows[] = {
        {0, {{10, 20, back}, {11, 20, back}, {12, 20, kBack}, {30, 10, back}, {30, 11, back}, {30, 39, border},
             {59, 20, back}, {30, 25, kBack}}},
        {2, {{30, 25, header}, {59, 25, frame}, {58, 25, header}}},
        {3, {{30, 25, header}, {30, 39, frame}, {30, 38, header}}},
        {4, {{30, 25, back}, {10, 10, back}, {59, 39, back}}},
    };
    for (const Row& row : rows) {
        DibCanvas canvas(80, 50, kBack);
        CanvasDC dc(canvas);
        CRect rc(10, 10, 60, 40);
        look->FillClientPart(&dc, rc, row.part);
        ExpectDots(canvas, row.dots, "part " + std::to_string(row.part));
    }
    // Part 1 only moves the rectangle: up by one with a static frame, else out by two.
    for (BOOL staticFrame : {TRUE, FALSE}) {
        f.pm->m_bStaticFrame = staticFrame;
        DibCanvas canvas(80, 50, kBack);
        CanvasDC dc(canvas);
        CRect rc(10, 10, 60, 40);
        look->FillClientPart(&dc, rc, 1);
        EXPECT_EQ(staticFrame ? CRect(10, 9, 60, 40) : CRect(8, 8, 62, 42), rc);
        EXPECT_EQ(kBack, canvas.At(30, 25)) << "part 1 draws nothing";
    }
}

// Every appearance draws the same strip wherever the DC's window origin puts it, and leaves the
// caller's clip region as it found it: clip regions are kept in device units, so a look that
// rebuilds one from logical coordinates lands it in the wrong place, and one that resets the clip
// lets later drawing spill outside the caller's area.
TEST(TabAppearanceClip, EveryLookIsUnmovedByTheWindowOriginAndKeepsTheCallersClip)
{
    const COLORREF back = RGB(1, 2, 3);
    const int dx = 24, dy = 16;  // multiples of 8, so pattern brushes keep their phase
    const CRect area(0, 0, 300, 110);
    for (int appearance = 0; appearance <= 20; ++appearance)
        for (int position = 0; position < 4; ++position) {
            PaintFixture f;
            f.pm->SetAppearance(appearance);
            f.pm->SetPosition(position);
            f.strip->bounds = area;
            for (LPCWSTR caption : {L"One", L"Two", L"Three"})
                f.strip->Add(caption);
            f.strip->SetSelectedItem(f.strip->GetItem(1));
            f.strip->m_pHighlighted = f.strip->GetItem(2);
            f.strip->Reposition();

            DibCanvas plain(area.Width(), area.Height(), back);
            CanvasDC plainDC(plain);
            f.pm->DrawTabControl(f.strip.get(), &plainDC, area);

            DibCanvas moved(area.Width() + dx, area.Height() + dy, back);
            CanvasDC movedDC(moved);
            ::SetWindowOrgEx(moved.dc(), -dx, -dy, nullptr);
            // The caller clips to all of the strip but its first column of device pixels.
            HRGN callerClip = ::CreateRectRgn(dx + 1, 0, area.Width() + dx, area.Height() + dy);
            ::SelectClipRgn(moved.dc(), callerClip);
            f.pm->DrawTabControl(f.strip.get(), &movedDC, area);

            HRGN after = ::CreateRectRgn(0, 0, 0, 0);
            const int kept = ::GetClipRgn(moved.dc(), after);
            EXPECT_EQ(kept, 1) << "appearance " << appearance << " position " << position;
            EXPECT_TRUE(kept == 1 && ::EqualRgn(after, callerClip)) << "appearance " << appearance << " position " << position;
            ::DeleteObject(after);
            ::DeleteObject(callerClip);

            int mismatches = 0;
            CPoint first(-1, -1);
            for (int y = 0; y < area.Height(); ++y) {
                EXPECT_EQ(moved.At(dx, y + dy), back) << "drawn outside the caller's clip, appearance " << appearance;
                for (int x = 1; x < area.Width(); ++x)
                    if (moved.At(x + dx, y + dy) != plain.At(x, y) && mismatches++ == 0)
                        first = CPoint(x, y);
            }
            EXPECT_EQ(mismatches, 0) << "appearance " << appearance << " position " << position << ", first at "
                                     << first.x << "," << first.y;
        }
}

// Every heap of the process is whole (a write past a block breaks its neighbour's header).
bool HeapsAreWhole()
{
    HANDLE heaps[64];
    const DWORD count = ::GetProcessHeaps(64, heaps);
    for (DWORD i = 0; i < count && i < 64; ++i)
        if (!::HeapValidate(heaps[i], 0, nullptr))
            return false;
    return true;
}

// Strips given rectangles with no room in them (empty, one line, inverted, narrower than a tab,
// shorter than a row, partly off the canvas), in every appearance, side and a single- and a
// multi-row layout: the layout gives no tab or strip button a negative size and no coordinate
// far from the control, and laying out and painting leave every heap whole. The looks do not
// promise to keep their drawing inside such a rectangle (a header has its own depth), so the
// pixels are not judged. Run under WINEDEBUG=warn+heap as well.
TEST(TabAppearanceClip, RectanglesWithNoRoomLayOutSanelyAndPaintWithoutHarm)
{
    struct Case
    {
        const char* name;
        RECT control;
    };
    const Case cases[] = {
        {"empty", {50, 40, 50, 40}},           {"zero width", {50, 10, 50, 110}},
        {"zero height", {10, 40, 190, 40}},    {"inverted", {150, 100, 50, 20}},
        {"one pixel", {50, 40, 51, 41}},       {"narrower than a tab", {50, 10, 58, 110}},
        {"shorter than a row", {10, 40, 190, 46}}, {"partly off the canvas", {-30, -20, 60, 30}},
    };
    DibCanvas canvas(200, 120, RGB(1, 2, 3));
    CanvasDC dc(canvas);
    for (const Case& c : cases)
        for (int layout : {QTKTabLayoutSizeToFit, QTKTabLayoutMultiRow})
            for (int appearance = 0; appearance <= 20; ++appearance)
                for (int position = 0; position < 4; ++position) {
                    const std::string what = std::string(c.name) + ", layout " + std::to_string(layout) +
                                             ", appearance " + std::to_string(appearance) + ", position " +
                                             std::to_string(position);
                    PaintFixture f;
                    f.pm->SetAppearance(appearance);
                    f.pm->SetPosition(position);
                    f.pm->SetLayoutOption(layout);
                    f.strip->SetCloseButtonMode(QTKTabNavigateButtonAlways);
                    const CRect control(c.control);
                    f.strip->bounds = control;
                    for (LPCWSTR caption : {L"One", L"Two", L"Three", L"Four"})
                        f.strip->Add(caption);
                    f.strip->SetSelectedItem(f.strip->GetItem(1));
                    f.strip->m_pHighlighted = f.strip->GetItem(2);
                    f.strip->Reposition();

                    // Far: more than a thousand pixels beyond the control on any side.
                    CRect reach(std::min(control.left, control.right), std::min(control.top, control.bottom),
                               std::max(control.left, control.right), std::max(control.top, control.bottom));
                    reach.InflateRect(1000, 1000);
                    auto sane = [&](const CRect& r) {
                        return r.right >= r.left && r.bottom >= r.top && r.left >= reach.left &&
                               r.right <= reach.right && r.top >= reach.top && r.bottom <= reach.bottom;
                    };
                    for (int i = 0; i < f.strip->GetItemCount(); ++i) {
                        const CRect tab = f.strip->GetItem(i)->GetRect();
                        EXPECT_TRUE(sane(tab)) << what << ": tab " << i << " (" << tab.left << "," << tab.top << ","
                                               << tab.right << "," << tab.bottom << ")";
                    }
                    CQTKTabManagerNavigateButtons& buttons = f.strip->GetNavigateButtons();
                    for (int i = 0; i < (int)buttons.GetSize(); ++i) {
                        const CRect button = buttons[i]->GetRect();
                        EXPECT_TRUE(sane(button)) << what << ": strip button " << i << " (" << button.left << ","
                                                  << button.top << "," << button.right << "," << button.bottom << ")";
                    }
                    f.pm->DrawTabControl(f.strip.get(), &dc, control);
                    ASSERT_TRUE(HeapsAreWhole()) << what;
                }
}

} // namespace
