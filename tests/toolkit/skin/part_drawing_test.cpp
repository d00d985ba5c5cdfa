// The schema's part drawing through skin classes: background types, state frames, true size,
// frame edges, border fills, the best glyph, part sizes and text, and the retry of an image that
// appears in the style folder between two draws.
#include <gtest/gtest.h>

#include <memory>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_drawing_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_schema.h"

namespace
{
// Tests that write a small style text and its bitmaps into a scratch folder, open it through a
// test skin manager, and check the pixels and sizes that the button, window, toolbar, edit and
// header classes draw or report. Each test builds its own Style, so every test starts from newly
// written files and a newly opened manager. Parts are picked by number, and the expected colours
// follow from the solid or banded images the Style constructor writes. Untouched canvas pixels
// read as kWhite, so a test refills the canvas before any draw whose leftovers would spoil the
// next check.
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);

// The tests rely on the part numbers mapping to these sections: button parts 1 to 5 are
// PushButton, RadioButton, CheckBox, GroupBox and UserButton by what each test expects, window
// part 7 is FrameLeft and part 1 is Caption, and toolbar parts 1 and 3 are Button and SplitButton.
const char kStyle[] =
    "[SysMetrics]\r\n"
    "BtnFace = 200 201 202\r\n"
    "[Button.PushButton]\r\n"
    "BgType = None\r\n"
    "ImageFile = T\\three.bmp\r\n"
    "[Button.CheckBox]\r\n"
    "ImageFile = T\\three.bmp\r\n"
    "ImageCount = 3\r\n"
    "ImageLayout = Vertical\r\n"
    "[Button.RadioButton]\r\n"
    "ImageFile = T\\small.bmp\r\n"
    "SizingType = TrueSize\r\n"
    "VAlign = Bottom\r\n"
    "[Button.GroupBox]\r\n"
    "BgType = BorderFill\r\n"
    "BorderSize = 2\r\n"
    "BorderColor = 0 0 255\r\n"
    "FillColor = 0 255 0\r\n"
    "[Button.UserButton]\r\n"
    "ImageFile = T\\edge.bmp\r\n"
    "SizingMargins = 2, 2, 2, 2\r\n"
    "BorderOnly = True\r\n"
    "[Window.FrameLeft]\r\n"
    "ImageFile = T\\edge.bmp\r\n"
    "SizingMargins = 2, 2, 2, 2\r\n"
    "BorderOnly = True\r\n"
    "[Window.Caption]\r\n"
    "ImageFile = T\\late.bmp\r\n"
    "[ToolBar.Button]\r\n"
    "ImageFile = T\\white.bmp\r\n"
    "GlyphType = ImageGlyph\r\n"
    "ImageSelectType = Size\r\n"
    "ImageFile1 = T\\g4.bmp\r\n"
    "ImageFile2 = T\\g8.bmp\r\n"
    "ImageFile3 = T\\g12.bmp\r\n"
    "ImageFile4 = T\\g16.bmp\r\n"
    "ImageFile5 = T\\g20.bmp\r\n"
    "[ToolBar.SplitButton]\r\n"
    "ImageFile = T\\wide.bmp\r\n"
    "ImageCount = 2\r\n"
    "SizingType = Stretch\r\n"
    "UniformSizing = True\r\n"
    "[Edit]\r\n"
    "TextColor = 0 0 255\r\n"
    "CaptionMargins = 5, 7, 20, 30\r\n"
    "ContentAlignment = Center\r\n"
    "[Header]\r\n"
    "TextColor = 0 0 255\r\n"
    "TextShadowType = Single\r\n"
    "TextShadowOffset = 3, 3\r\n"
    "TextShadowColor = 255 0 0\r\n";

// folder is declared before manager, so the manager is destroyed first and the files stay in place
// while it is torn down.
struct Style
{
    Style()
    {
        folder.Write(L"part.ini", kStyle);
        // Rows 0 to 3 are red, 4 to 7 green and 8 to 11 blue; ImageCount 3 with a vertical layout
        // cuts one 4 x 4 frame per band, and state 1 showing red means the callback's row 0 is in
        // the first frame.
        folder.Write(L"T\\three.bmp", BitmapFileBytes(4, 12, [](int, int y) {
            return Argb(y < 4 ? kRed : y < 8 ? kGreen : kBlue);
        }, FALSE));
        folder.Write(L"T\\small.bmp", BitmapFileBytes(4, 4, [](int, int) { return Argb(kRed); }, FALSE));
        folder.Write(L"T\\white.bmp", BitmapFileBytes(32, 16, [](int, int) { return Argb(kWhite); }, FALSE));
        folder.Write(L"T\\wide.bmp", BitmapFileBytes(32, 8, [](int, int) { return Argb(kWhite); }, FALSE));
        // A 2-pixel blue ring around a 2 x 2 green centre, matching the sizing margins of 2, so
        // the margins separate exactly the blue edge from the green middle.
        folder.Write(L"T\\edge.bmp", BitmapFileBytes(6, 6, [](int x, int y) {
            return Argb(x < 2 || x >= 4 || y < 2 || y >= 4 ? kBlue : kGreen);
        }, FALSE));
        // Five square glyphs with sides 4 to 20, each a solid colour whose red channel (10 to 50)
        // tells which file was drawn; ImageFile1 to ImageFile5 name them in this order.
        const int sizes[5] = {4, 8, 12, 16, 20};
        const COLORREF colors[5] = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0), RGB(50, 0, 0)};
        for (int i = 0; i < 5; ++i)
        {
            const COLORREF c = colors[i];
            folder.Write(L"T\\g" + std::to_wstring(sizes[i]) + L".bmp",
                         BitmapFileBytes(sizes[i], sizes[i], [c](int, int) { return Argb(c); }, FALSE));
        }
        // late.bmp is not written here; the retry test writes it only after its first draw has
        // failed.
        manager.reset(TestSkinManager::Create());
        EXPECT_TRUE(manager->OpenSkinStyle(folder.path().c_str(), L"part.ini"));
    }
    // Looks a class up by name with no window handle.
    CQTKSkinManagerClass* Class(const wchar_t* name) { return manager->GetSkinClass(nullptr, name); }
    ScratchFolder folder;
    std::unique_ptr<TestSkinManager> manager;
};
} // namespace

TEST(PartDrawingTest, BackgroundTypesStatesAndSizing)
{
    Style style;
    CQTKSkinManagerClass* button = style.Class(L"BUTTON");
    ASSERT_NE(nullptr, button);
    Canvas canvas(40, 40);
    const RECT all = {0, 0, 40, 40};

    // BgType None: TRUE and nothing drawn.
    EXPECT_TRUE(button->DrawThemeBackground(canvas.dc(), 1, 1, &all));
    EXPECT_EQ(kWhite, canvas.at(20, 20));

    // A 3-frame vertical image: state n shows frame n - 1; 0 and 5 show frame 0.
    const struct
    {
        int state;
        COLORREF color;
    } frames[] = {{0, kRed}, {1, kRed}, {2, kGreen}, {3, kBlue}, {5, kRed}};
    for (const auto& f : frames)
    {
        // The canvas is not refilled between states; each frame covers the whole rectangle, so the
        // centre pixel always shows the latest draw.
        EXPECT_TRUE(button->DrawThemeBackground(canvas.dc(), 3, f.state, &all));
        EXPECT_EQ(f.color, canvas.at(20, 20)) << f.state;
    }

    // TrueSize with VAlign Bottom: 4 x 4 on the bottom edge, centred horizontally.
    canvas.fill(kWhite);
    const RECT cell = {0, 0, 20, 20};
    // In the 20 x 20 cell a 4 x 4 image aligned to the bottom fills rows 16 to 19, and centred it
    // starts at (20 - 4) / 2 = 8, so it covers columns 8 to 11; the white checks at columns 7 and
    // 12 and row 15 sit one pixel outside that square.
    EXPECT_TRUE(button->DrawThemeBackground(canvas.dc(), 2, 1, &cell));
    EXPECT_EQ(kRed, canvas.at(8, 16));
    EXPECT_EQ(kRed, canvas.at(11, 19));
    EXPECT_EQ(kWhite, canvas.at(7, 19));
    EXPECT_EQ(kWhite, canvas.at(12, 19));
    EXPECT_EQ(kWhite, canvas.at(10, 15));

    // BorderFill: a 2-pixel blue border, green inside.
    canvas.fill(kWhite);
    EXPECT_TRUE(button->DrawThemeBackground(canvas.dc(), 4, 1, &cell));
    // With a border of 2 the blue pixels fill rows and columns 0 to 1 and 18 to 19 of the 20 x 20
    // cell, so (2, 2) is the first green one.
    EXPECT_EQ(kBlue, canvas.at(1, 10));
    EXPECT_EQ(kBlue, canvas.at(19, 18));
    EXPECT_EQ(kGreen, canvas.at(2, 2));
    EXPECT_EQ(kGreen, canvas.at(10, 10));

    // BorderOnly leaves the centre of an ordinary part, never of a frame edge.
    canvas.fill(kWhite);
    // Stretched to 40 x 40, the 2-pixel margins keep blue at the edge, while the centre is left as
    // the white the canvas was filled with.
    EXPECT_TRUE(button->DrawThemeBackground(canvas.dc(), 5, 1, &all));
    EXPECT_EQ(kBlue, canvas.at(0, 20));
    EXPECT_EQ(kWhite, canvas.at(20, 20));
    CQTKSkinManagerClass* window = style.Class(L"WINDOW");
    ASSERT_NE(nullptr, window);
    canvas.fill(kWhite);
    // Part 7 uses the same image, margins and BorderOnly as button part 5, yet its centre comes
    // out green.
    EXPECT_TRUE(window->DrawThemeBackground(canvas.dc(), 7, 1, &all));
    EXPECT_EQ(kGreen, canvas.at(20, 20));
    // Writes the canvas to a bitmap file for viewing; no check reads it back.
    canvas.save(L"part_drawing_frame_edge.bmp");
}

TEST(PartDrawingTest, BestGlyphIsTheLargestThatFits)
{
    Style style;
    CQTKSkinManagerClass* toolbar = style.Class(L"TOOLBAR");
    ASSERT_NE(nullptr, toolbar);
    Canvas canvas(40, 40);
    // Content 14 x 14: ImageFile3 (12 x 12) fits, ImageFile4 (16) does not.
    const RECT rect = {0, 0, 14, 14};
    EXPECT_TRUE(toolbar->DrawThemeBackground(canvas.dc(), 1, 1, &rect));
    EXPECT_EQ(RGB(30, 0, 0), canvas.at(7, 7));
    // A 12 x 12 glyph centred in 14 x 14 starts at (14 - 12) / 2 = 1, so it covers 1 to 12; (1, 1)
    // is glyph and (0, 0) stays white.
    EXPECT_EQ(RGB(30, 0, 0), canvas.at(1, 1));
    EXPECT_EQ(kWhite, canvas.at(0, 0));
    // Nothing fits in 3 x 3: ImageFile1 all the same.
    canvas.fill(RGB(1, 1, 1));
    const RECT tiny = {20, 20, 23, 23};
    EXPECT_TRUE(toolbar->DrawThemeBackground(canvas.dc(), 1, 1, &tiny));
    // The 4 x 4 glyph in the 3 x 3 rectangle at 20 to 22 still covers (21, 21).
    EXPECT_EQ(RGB(10, 0, 0), canvas.at(21, 21));
}

TEST(PartDrawingTest, PartSizeAndText)
{
    Style style;
    CQTKSkinManagerClass* toolbar = style.Class(L"TOOLBAR");
    ASSERT_NE(nullptr, toolbar);
    // 32 x 8 in two horizontal frames of 16 x 8; with uniform sizing the drawn width follows the
    // height in the frame's proportions: MulDiv (20, 16, 8) = 40, whatever the rectangle's width.
    struct
    {
        RECT rect;
        int type;
        SIZE size;
    } sizes[] = {
        {{0, 0, 40, 20}, 2, {40, 20}},
        {{0, 0, 60, 20}, 2, {40, 20}},
        {{0, 0, 10, 4}, 2, {8, 4}},
        {{0, 0, 60, 20}, 1, {16, 8}},
    };
    // Height 4 gives MulDiv(4, 16, 8) = 8; type 1 reports one frame's own 16 x 8, whatever the
    // rectangle.
    for (const auto& c : sizes)
    {
        SIZE size = {};
        EXPECT_TRUE(toolbar->GetThemePartSize(3, 1, &c.rect, c.type, &size));
        EXPECT_EQ(c.size.cx, size.cx) << c.rect.right << " x " << c.rect.bottom << ", type " << c.type;
        EXPECT_EQ(c.size.cy, size.cy) << c.rect.right << " x " << c.rect.bottom << ", type " << c.type;
    }
    const RECT rect = {0, 0, 40, 20};
    SIZE size = {};
    CQTKSkinManagerClass* button = style.Class(L"BUTTON");
    EXPECT_FALSE(button->GetThemePartSize(1, 1, &rect, 1, &size));   // BgType None
    EXPECT_FALSE(button->GetThemePartSize(8, 1, &rect, 1, &size));   // no image

    // Text: only the left and right caption margins narrow it, centred, in the style's colour.
    CQTKSkinManagerClass* edit = style.Class(L"EDIT");
    ASSERT_NE(nullptr, edit);
    Canvas canvas(200, 30);
    const RECT line = {0, 0, 200, 30};
    // CaptionMargins are 5, 7, 20 and 30; if the 20 and 30 were applied they would leave no height
    // in a 30-pixel line, so any ink at all shows that only 5 and 7 narrow the text.
    EXPECT_TRUE(edit->DrawThemeText(canvas.dc(), 1, 1, L"WWWW", DT_SINGLELINE | DT_VCENTER, &line));
    // minX and maxX track the leftmost and rightmost non-white pixel; the text area runs from 5 to
    // 193, whose middle is (5 + 193) / 2 = 99.
    int minX = 200, maxX = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.at(x, y) != kWhite)
            {
                // The style's blue, smoothed towards the white background at the glyph edges.
                const COLORREF c = canvas.at(x, y);
                EXPECT_EQ(255, GetBValue(c));
                // Blending blue towards white raises red and green by the same amount, so they
                // stay equal at every edge pixel.
                EXPECT_EQ(GetRValue(c), GetGValue(c));
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    // With no ink minX stays 200 and maxX stays -1, which fails here before the centring check.
    ASSERT_LT(minX, maxX);
    // Centred between 5 and 200 - 7: the ink's middle is near 99.
    EXPECT_NEAR(99, (minX + maxX) / 2, 3);
}

TEST(PartDrawingTest, AMissingImageIsLookedForAgainAtEveryDraw)
{
    Style style;
    CQTKSkinManagerClass* window = style.Class(L"WINDOW");
    ASSERT_NE(nullptr, window);
    Canvas canvas(10, 10);
    const RECT rect = {0, 0, 10, 10};
    // The caption's image does not exist yet, so the draw returns FALSE and leaves the canvas
    // white.
    EXPECT_FALSE(window->DrawThemeBackground(canvas.dc(), 1, 1, &rect));
    EXPECT_EQ(kWhite, canvas.at(5, 5));
    // The file appears only after the failed draw; the next draw succeeding shows that the miss
    // was not remembered.
    style.folder.Write(L"T\\late.bmp", BitmapFileBytes(2, 2, [](int, int) { return Argb(kGreen); }, FALSE));
    EXPECT_TRUE(window->DrawThemeBackground(canvas.dc(), 1, 1, &rect));
    EXPECT_EQ(kGreen, canvas.at(5, 5));
    // A count of 1 after one failed and one successful draw means the failed attempt left no
    // separate entry in the cache.
    EXPECT_EQ(1, window->m_imageCache.GetCount());
}

TEST(PartDrawingTest, TextShadowIsDrawnFirstAtItsOffset)
{
    Style style;
    CQTKSkinManagerClass* header = style.Class(L"HEADER");
    ASSERT_NE(nullptr, header);
    Canvas canvas(120, 30);
    const RECT line = {10, 0, 120, 30};
    EXPECT_TRUE(header->DrawThemeText(canvas.dc(), 1, 1, L"MMMM", DT_SINGLELINE | DT_VCENTER, &line));
    // The rightmost and lowest ink of the shadow (red) lies 3 pixels beyond that of the text (blue).
    int blueRight = -1, redRight = -1, blueBottom = -1, redBottom = -1;
    // Where shadow and text overlap the text lies on top, so the red set loses only covered
    // pixels; its rightmost and lowest ink, shifted by the offset, stays uncovered.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
        {
            const COLORREF c = canvas.at(x, y);
            // The thresholds of 200 and 60 accept the strong text or shadow colour and reject
            // white and blends of the two.
            if (GetBValue(c) > 200 && GetRValue(c) < 60 && GetGValue(c) < 60)
            {
                blueRight = std::max(blueRight, x);
                blueBottom = std::max(blueBottom, y);
            }
            if (GetRValue(c) > 200 && GetBValue(c) < 60 && GetGValue(c) < 60)
            {
                redRight = std::max(redRight, x);
                redBottom = std::max(redBottom, y);
            }
        }
    ASSERT_GE(blueRight, 0);
    ASSERT_GE(redRight, 0);
    // A tolerance of 1 lets smoothing move the last inked pixel by one.
    EXPECT_NEAR(blueRight + 3, redRight, 1);
    EXPECT_NEAR(blueBottom + 3, redBottom, 1);
}
