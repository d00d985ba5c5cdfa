// Which glyph and which tooltip text a navigate button takes. The test executable carries its own
// symbol pictures: each is a line at its own height across the box (tab_test_resources.rc).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/tabs_frames/tab_strip_fixture.h"
#include "toolkit/base/primitive_symbols.h"
#include "toolkit/images/svg_image.h"

namespace
{
// The row of the glyph's line in a 16 x 16 canvas, -1 when nothing or more than one row was drawn.
int GlyphRow(const DibCanvas& canvas, COLORREF colour)
{
    // Scans column 8 top to bottom, allowing each channel to be off by up to 40. A single line at
    // y = 3 returns 3, and a second matching row returns -1 at once.
    int row = -1;
    for (int y = 0; y < canvas.height(); ++y)
    {
        if (!ColorNear(canvas.At(8, y), colour, 40))
            continue;
        if (row >= 0)
            return -1;
        row = y;
    }
    return row;
}
} // namespace

TEST(TabNavigateGlyphs, SymbolByButtonOrientationStateAndReadingOrder)
{
    EnsureToolkitServices();
    QTKUseSvgSymbolImages();
    // Rows of the test pictures: 9910 close 2; 9912 3; 9913 4; 9914 5; 9915 6; 9916 7; 9917 8;
    // 9918 9; 9919 10.
    struct Case
    {
        const char* what;
        // Button index in the strip: 0 is the left or up arrow, 1 the right or down arrow and 2
        // the close button. position is passed to SetGeometry, where 0 and 2 are horizontal and 1
        // and 3 are vertical.
        int button;
        int position;
        BOOL enabled;
        bool rtl;
        int row;
    };
    // Mirroring swaps the left and right arrow pictures but leaves the vertical arrows unchanged,
    // and disabled buttons take pictures of their own. Close keeps row 2 whether vertical,
    // disabled or mirrored.
    const Case cases[] = {
        {"left arrow (116)", 0, 0, TRUE, false, 3},
        {"left arrow disabled (118)", 0, 0, FALSE, false, 7},
        {"left arrow mirrored (117)", 0, 0, TRUE, true, 4},
        {"left arrow mirrored disabled (119)", 0, 0, FALSE, true, 8},
        {"right arrow (117)", 1, 2, TRUE, false, 4},
        {"right arrow disabled (119)", 1, 2, FALSE, false, 8},
        {"right arrow mirrored (116)", 1, 0, TRUE, true, 3},
        {"right arrow mirrored disabled (118)", 1, 0, FALSE, true, 7},
        {"up arrow (120)", 0, 1, TRUE, false, 5},
        {"up arrow disabled (122)", 0, 3, FALSE, false, 9},
        {"down arrow (121)", 1, 1, TRUE, true, 6},
        {"down arrow disabled (123)", 1, 3, FALSE, false, 10},
        {"close (115)", 2, 0, TRUE, false, 2},
        {"close on a vertical strip (115)", 2, 1, FALSE, true, 2},
    };
    const COLORREF colour = RGB(200, 0, 0);
    for (const Case& c : cases)
    {
        StripFixture strip;
        strip.paint->SetGeometry(c.position, 0);
        DibCanvas canvas(16, 16, RGB(255, 255, 255));
        // A mirrored DC flips x, but each picture is a line across the whole box, so column 8
        // still finds it.
        if (c.rtl)
            ::SetLayout(canvas.dc(), LAYOUT_RTL);
        strip.Button(c.button)->DrawSymbol(CDC::FromHandle(canvas.dc()), 0, 0, 16, 16, colour, c.enabled);
        EXPECT_EQ(c.row, GlyphRow(canvas, colour)) << c.what;
    }
    QTKSetSymbolImageFactory(nullptr);
}

TEST(TabNavigateGlyphs, TooltipTextsFollowTheOrientationAtEveryLayout)
{
    EnsureToolkitServices();
    StripFixture strip({200, 200, 200}, {0, 0, 300, 300});
    // Close has its tooltip before any layout has run.
    EXPECT_EQ(std::wstring(L"Close"), std::wstring(strip.Button(2)->GetTooltip())) << "set at construction";
    struct Case
    {
        int position;
        const wchar_t* left;
        const wchar_t* right;
    };
    const Case cases[] = {
        {0, L"Scroll left", L"Scroll right"},
        {1, L"Scroll up", L"Scroll down"},
        {2, L"Scroll left", L"Scroll right"},
        {3, L"Scroll up", L"Scroll down"},
    };
    // Each geometry change is followed by Reposition; horizontal positions get the left and right
    // texts, and vertical ones get up and down.
    for (const Case& c : cases)
    {
        strip.paint->SetGeometry(c.position, 0);
        strip.host.Reposition();
        EXPECT_EQ(std::wstring(c.left), std::wstring(strip.Button(0)->GetTooltip())) << c.position;
        EXPECT_EQ(std::wstring(c.right), std::wstring(strip.Button(1)->GetTooltip())) << c.position;
    }
    // The shown arrow's tooltip reaches the tool info, with the button's place in its collection.
    strip.paint->SetGeometry(0, 0);
    strip.host.Reposition();
    const CRect right = strip.Button(1)->GetRect();
    ASSERT_FALSE(right.IsRectEmpty());
    TOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    // ToolHitTest returns 1, the right arrow's index among the buttons, and fills in that button's
    // text and rectangle.
    EXPECT_EQ(1, strip.host.ToolHitTest(nullptr, right.left + 2, right.top + 2, &ti));
    ASSERT_NE(nullptr, ti.lpszText);
    EXPECT_EQ(std::wstring(L"Scroll right"), std::wstring(ti.lpszText));
    EXPECT_EQ(right, CRect(ti.rect));
    // The text was allocated for the caller and is released with free.
    free(ti.lpszText);
}
