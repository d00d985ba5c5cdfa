// The resource member of the scroll-bar family, drawn with the generated images: each pixel tells
// which image and which part of it was drawn there.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "family_test_support.h"
#include "themes_test_support.h"
#include "toolkit/themes/scrollbar_paint_manager.h"

namespace
{
// Backdrop colour every canvas starts from. Shown reports any pixel still holding it as
// "backdrop", so a pixel of this colour counts as untouched.
const COLORREF kBackdrop = RGB(0, 128, 0);

// Names what was painted at one pixel. An untouched pixel gives "backdrop", a colour owned by a
// fixture image gives that image and part, and any other colour gives its hex value, so a failing
// assertion prints something readable.
std::string Shown(const DibCanvas& canvas, int x, int y)
{
    const COLORREF c = canvas.At(x, y);
    if (c == kBackdrop)
        return "backdrop";
    const CString image = FixtureImageAt(c);
    return image.IsEmpty() ? Hex(c) : std::string(AfxW2A(image).GetString());
}

// Builds the expected text for one part of an image, e.g. Part("X", 4) gives "X#4". The numbers
// start at zero, so the cell the comments call 10 is Part(..., 9), and disabled cells 4 and 8 are
// parts 3 and 7.
std::string Part(const char* name, int part)
{
    return std::string(name) + "#" + std::to_string(part);
}
}  // namespace

// With no style loaded, or with a style whose ini has no background image, the painter must leave
// the bar untouched. This must hold for both the light style value 0 and the dark value 6.
TEST(ScrollBarResource, NothingWithoutAStyleOrABackground)
{
    struct Case
    {
        const char* name;
        const wchar_t* ini;  // null: no style
        DWORD style;
    } cases[] = {
        {"no style", nullptr, 0},
        {"no background image, light", L"FAMILYNOBACK_INI", 0},
        {"no background image, dark", L"FAMILYNOBACK_INI", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unloads whatever style an earlier case or test left, so the "no style" case really runs
        // without one. The unique_ptr then keeps each case's own style loaded until its iteration
        // ends.
        UnloadFixtureStyle();
        std::unique_ptr<FixtureStyle> style(c.ini ? new FixtureStyle(c.ini) : nullptr);
        CQTKScrollBarThemeResource pm;
        FakeScrollBase sb;
        sb.SetStyleValue(c.style);
        // Lays out a 17 x 100 vertical bar over the range 0..99 with page 10 and position 0. The
        // other tests reuse this shape, changing only page and position.
        sb.Layout(RECT{0, 0, 17, 100}, 0, 99, 10, 0);
        DibCanvas canvas(17, 100, kBackdrop);
        pm.DrawScrollBar(CanvasDC(canvas), &sb);
        // Samples every third row and every other column rather than every pixel. ASSERT stops at
        // the first painted sample and prints its x,y.
        for (int y = 0; y < 100; y += 3)
            for (int x = 0; x < 17; x += 2)
                ASSERT_EQ("backdrop", Shown(canvas, x, y)) << x << "," << y;
    }
}

// Each case fixes the style, the hit part and the tracking flag, then reads fixed probes: the
// track at (8, 30), the first arrow's body at (2, 1), the glyph centres at y 8 and 91, and the
// thumb's midpoint. The last case shows that without dark glyph and thumb images, the light names
// are used while the background and arrows stay dark.
TEST(ScrollBarResource, ImagesAndCellsPerPartStateAndStyle)
{
    struct Case
    {
        const char* name;
        const wchar_t* ini;
        DWORD style;
        int selected;
        bool tracking;
        std::string background, arrowFirst, glyphFirst, glyphSecond, thumb;
    } cases[] = {
        {"light, idle", L"FAMILY_INI", 0, 0, false, Part("CONTROLGALLERYSCROLLVERTICALLIGHT", 0),
         Part("CONTROLGALLERYSCROLLARROWSVERTICALLIGHT", 0), Part("CONTROLGALLERYSCROLLARROWGLYPHS", 0),
         Part("CONTROLGALLERYSCROLLARROWGLYPHS", 4), Part("CONTROLGALLERYSCROLLTHUMBVERTICAL", 0)},
        {"light, first arrow hot", L"FAMILY_INI", 0, 60, false, Part("CONTROLGALLERYSCROLLVERTICALLIGHT", 0),
         Part("CONTROLGALLERYSCROLLARROWSVERTICALLIGHT", 2), Part("CONTROLGALLERYSCROLLARROWGLYPHS", 1),
         Part("CONTROLGALLERYSCROLLARROWGLYPHS", 5), Part("CONTROLGALLERYSCROLLTHUMBVERTICAL", 0)},
        {"dark, thumb pressed", L"FAMILY_INI", 6, 64, true, Part("CONTROLGALLERYSCROLLVERTICALDARK", 0),
         Part("CONTROLGALLERYSCROLLARROWSVERTICALDARK", 1), Part("CONTROLGALLERYSCROLLARROWGLYPHSDARK", 1),
         Part("CONTROLGALLERYSCROLLARROWGLYPHSDARK", 5), Part("CONTROLGALLERYSCROLLTHUMBVERTICALDARK", 2)},
        {"dark without dark glyphs and thumbs: the plain names", L"FAMILYNODARK_INI", 6, 64, false,
         Part("CONTROLGALLERYSCROLLVERTICALDARK", 0), Part("CONTROLGALLERYSCROLLARROWSVERTICALDARK", 1),
         Part("CONTROLGALLERYSCROLLARROWGLYPHS", 1), Part("CONTROLGALLERYSCROLLARROWGLYPHS", 5),
         Part("CONTROLGALLERYSCROLLTHUMBVERTICAL", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureStyle style(c.ini);
        CQTKScrollBarThemeResource pm;
        FakeScrollBase sb;
        sb.SetStyleValue(c.style);
        sb.metrics.cThumb = 10;  // no gripper over the thumb's middle
        sb.Layout(RECT{0, 0, 17, 100}, 0, 99, 10, 40);
        // The hit value and the tracking flag together choose which part is hot or pressed; the
        // case names say which part each value means.
        sb.m_spi.ht = c.selected;
        sb.tracking = c.tracking;
        DibCanvas canvas(17, 100, kBackdrop);
        pm.DrawScrollBar(CanvasDC(canvas), &sb);
        // Midpoint of the laid-out thumb span. With cThumb 10 no gripper covers it, so the probe
        // sees the thumb image itself.
        const int thumbMiddle = (sb.m_spi.pxThumbStart + sb.m_spi.pxThumbEnd) / 2;
        EXPECT_EQ(c.background, Shown(canvas, 8, 30));
        EXPECT_EQ(c.background, Shown(canvas, 0, thumbMiddle)) << "the thumb keeps one pixel off each side";
        EXPECT_EQ(c.arrowFirst, Shown(canvas, 2, 1));
        EXPECT_NE(c.arrowFirst, Shown(canvas, 0, 0)) << "the arrow's magenta corner is transparent";
        EXPECT_EQ(c.glyphFirst, Shown(canvas, 8, 8));
        EXPECT_EQ(c.glyphSecond, Shown(canvas, 8, 91));
        EXPECT_EQ(c.thumb, Shown(canvas, 8, thumbMiddle));
    }
}

TEST(ScrollBarResource, DisabledPressedPagesAndTheGripperAbove10Pixels)
{
    FixtureStyle style;
    CQTKScrollBarThemeResource pm;
    {
        // Range within one page: disabled glyph cells (4 and 8), no thumb.
        FakeScrollBase sb;
        // Page 100 over the range 0..99 means one page covers everything. The loop below checks
        // every row from 17 to 82, between the two arrow squares, so a thumb drawn anywhere would
        // fail it.
        sb.Layout(RECT{0, 0, 17, 100}, 0, 99, 100, 0);
        DibCanvas canvas(17, 100, kBackdrop);
        pm.DrawScrollBar(CanvasDC(canvas), &sb);
        EXPECT_EQ(Part("CONTROLGALLERYSCROLLARROWGLYPHS", 3), Shown(canvas, 8, 8));
        EXPECT_EQ(Part("CONTROLGALLERYSCROLLARROWGLYPHS", 7), Shown(canvas, 8, 91));
        for (int y = 17; y < 83; ++y)
            ASSERT_EQ(Part("CONTROLGALLERYSCROLLVERTICALLIGHT", 0), Shown(canvas, 8, y)) << y;
    }
    {
        // A pressed page after the thumb: background cell 1 there, widened to the full thickness.
        FakeScrollBase sb;
        sb.Layout(RECT{0, 0, 17, 100}, 0, 99, 10, 0);
        // Hit value 63 with tracking set is the pressed page after the thumb, as the block's
        // comment says.
        sb.m_spi.ht = 63;
        sb.tracking = true;
        DibCanvas canvas(17, 100, kBackdrop);
        pm.DrawScrollBar(CanvasDC(canvas), &sb);
        EXPECT_EQ(Part("CONTROLGALLERYSCROLLVERTICALLIGHT", 1), Shown(canvas, 8, 60));
        // Column 0 shows cell 1 as well, unlike the thumb, which leaves one pixel free on each
        // side. The pressed page therefore spans the full 17-pixel width.
        EXPECT_EQ(Part("CONTROLGALLERYSCROLLVERTICALLIGHT", 1), Shown(canvas, 0, 60));
    }
    // Thumb lengths 10 and 11 straddle the threshold. Only at 11 is the 8 x 8 gripper drawn over
    // the thumb's centre; at 10 the centre still shows the plain thumb.
    for (int thumb : {10, 11}) {
        FakeScrollBase sb;
        sb.metrics.cThumb = thumb;
        sb.Layout(RECT{0, 0, 17, 100}, 0, 99, 10, 40);
        DibCanvas canvas(17, 100, kBackdrop);
        pm.DrawScrollBar(CanvasDC(canvas), &sb);
        // Vertical gripper: 8 x 8 at centre - (4, 4).
        const int cy = (sb.m_spi.pxThumbStart + sb.m_spi.pxThumbEnd) / 2;
        const std::string expected = thumb > 10 ? Part("CONTROLGALLERYSCROLLTHUMBGRIPPERVERTICAL", 0)
                                                : Part("CONTROLGALLERYSCROLLTHUMBVERTICAL", 0);
        EXPECT_EQ(expected, Shown(canvas, 8, cy)) << thumb;
    }
}

// Painting only a size box with a fresh painter gives the dark box image, with the status-bar
// gripper in its bottom-right corner. The same painter switches the box to light once it has
// painted a full bar in the light style, so the painter keeps state between DrawScrollBar calls.
TEST(ScrollBarResource, SizeBoxIsDarkInANewMemberAndCarriesTheGripper)
{
    FixtureStyle style;
    CQTKScrollBarThemeResource pm;
    FakeScrollBase box;
    // m_bSizeBox makes DrawScrollBar paint the corner box instead of arrows and a track.
    box.m_bSizeBox = TRUE;
    box.Layout(RECT{0, 0, 17, 17}, 0, 99, 10, 0);
    DibCanvas canvas(17, 17, kBackdrop);
    pm.DrawScrollBar(CanvasDC(canvas), &box);
    EXPECT_EQ(Part("CONTROLGALLERYSCROLLSIZEBOXDARK", 0), Shown(canvas, 2, 2));
    // (16, 16) is the box's bottom-right pixel, where the gripper is anchored.
    EXPECT_EQ(Part("STATUSBARGRIPPER", 0), Shown(canvas, 16, 16));
    // The gripper's magenta corner (12 x 12 image) lets the box show through.
    EXPECT_EQ(Part("CONTROLGALLERYSCROLLSIZEBOXDARK", 0), Shown(canvas, 5, 5));
    EXPECT_EQ(Part("STATUSBARGRIPPER", 0), Shown(canvas, 6, 5));

    // After a full paint in the light style, the size box follows it.
    FakeScrollBase bar;
    bar.Layout(RECT{0, 0, 17, 100}, 0, 99, 10, 0);
    DibCanvas barCanvas(17, 100, kBackdrop);
    // The full bar must be painted before the box, on the same pm instance. Painting the box first
    // would still give the dark image, as the start of this test shows.
    pm.DrawScrollBar(CanvasDC(barCanvas), &bar);
    DibCanvas light(17, 17, kBackdrop);
    pm.DrawScrollBar(CanvasDC(light), &box);
    EXPECT_EQ(Part("CONTROLGALLERYSCROLLSIZEBOXLIGHT", 0), Shown(light, 2, 2));
}

// Runs the same horizontal layout under the plain ini and the alpha-image ini. Both must yield
// exactly the same part at every probe.
TEST(ScrollBarResource, HorizontalGlyphCellsAndTheAlphaImages)
{
    for (const wchar_t* ini : {L"FAMILY_INI", L"FAMILYALPHA_INI"}) {
        SCOPED_TRACE(AfxW2A(ini).GetString());
        FixtureStyle style(ini);
        CQTKScrollBarThemeResource pm;
        FakeScrollBase sb;
        // 100 wide by 17 high gives a horizontal bar, with arrow squares at x 0..16 and 83..99.
        // Hit value 61 marks the right arrow hot.
        sb.Layout(RECT{0, 0, 100, 17}, 0, 99, 10, 0);
        sb.m_spi.ht = 61;
        DibCanvas canvas(100, 17, kBackdrop);
        pm.DrawScrollBar(CanvasDC(canvas), &sb);
        // The left arrow's state is 1 (another part is hot): its glyph counts as active, cell 10.
        EXPECT_EQ(Part("CONTROLGALLERYSCROLLARROWGLYPHS", 9), Shown(canvas, 8, 8));
        EXPECT_EQ(Part("CONTROLGALLERYSCROLLARROWGLYPHS", 13), Shown(canvas, 91, 8)) << "right arrow, hot: cell 14";
        // The hot right arrow's body uses horizontal arrow part 2 (cell 3), while the left arrow's
        // body uses part 1.
        EXPECT_EQ(Part("CONTROLGALLERYSCROLLARROWSHORIZONTALLIGHT", 2), Shown(canvas, 84, 2));
        EXPECT_EQ(Part("CONTROLGALLERYSCROLLARROWSHORIZONTALLIGHT", 1), Shown(canvas, 2, 2));
    }
}
