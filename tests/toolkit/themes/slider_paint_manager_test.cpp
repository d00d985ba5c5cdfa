// The slider paint family on scroll-base geometry laid out by its own metrics.
#include <gtest/gtest.h>

#include <memory>

#include "family_test_support.h"
#include "themes_test_support.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/themes/slider_paint_manager.h"

namespace
{
// Same untouched-pixel colour as the other theme tests.
const COLORREF kBackdrop = RGB(0, 128, 0);

// A 200 x 22 slider laid out with the member's metrics: buttons 0..16 and 184..200.
void LayOut(CQTKSliderPaintManager& pm, FakeScrollBase& sb, const RECT& bar, UINT page = 0, int pos = 50)
{
    // Copies the member's own metrics into the fake before Layout, so button and thumb sizes match
    // what this member paints with. The range is fixed at 0..100.
    sb.metrics = pm.GetScrollMetrics();
    sb.Layout(bar, 0, 100, page, pos);
    // Orientation comes from the rectangle alone: taller than wide is vertical.
    // UpdateScrollGeometry then recomputes the spans from that flag and the copied metrics.
    sb.m_bVertical = (bar.bottom - bar.top) > (bar.right - bar.left);
    sb.UpdateScrollGeometry();
}

// Counts every canvas pixel that differs from colour; 0 means nothing at all was painted.
int CountNot(const DibCanvas& canvas, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            n += canvas.At(x, y) != colour;
    return n;
}
}  // namespace

// After RefreshMetrics, all four members report the same sizes: 16 x 16 horizontal buttons, a
// fixed thumb length of 11, and the system vertical-scroll height. None of them paints a vertical
// slider.
TEST(SliderFamily, MetricsAndVerticalSlidersDrawNothing)
{
    ThemeZero pm;
    FixtureStyle style;
    std::unique_ptr<CQTKSliderPaintManager> members[] = {
        std::unique_ptr<CQTKSliderPaintManager>(new CQTKSliderPaintManager(pm.get())),
        std::unique_ptr<CQTKSliderPaintManager>(new CQTKSliderThemeOffice2007System(pm.get())),
        std::unique_ptr<CQTKSliderPaintManager>(new CQTKSliderResourceTheme(pm.get())),
        std::unique_ptr<CQTKSliderPaintManager>(new CQTKSliderThemeNativeWindows11(pm.get())),
    };
    for (auto& member : members) {
        member->RefreshMetrics();
        EXPECT_EQ(16, member->m_cxHScroll);
        EXPECT_EQ(16, member->m_cyHScroll);
        EXPECT_EQ(11, member->m_nFixedThumbLength);
        EXPECT_EQ(::GetSystemMetrics(SM_CYVSCROLL), member->m_cyVScroll);
        FakeScrollBase sb;
        LayOut(*member, sb, RECT{0, 0, 22, 200});
        // The canvas is larger than the 22 x 200 bar, so any stray drawing outside the bar's
        // rectangle is caught too.
        DibCanvas canvas(40, 210, kBackdrop);
        member->DrawScrollBar(CanvasDC(canvas), &sb);
        EXPECT_EQ(0, CountNot(canvas, kBackdrop)) << member->GetRuntimeClass()->m_lpszClassName;
    }
}

TEST(SliderOffice2007, MarksAreOneInTheMiddleOrOnePerTickInsideTheRange)
{
    ThemeZero pm;
    CQTKSliderThemeOffice2007System slider(pm.get());
    slider.RefreshMetrics();
    const COLORREF shadow = GetIndexedColor(COLOR_BTNSHADOW);
    // Worked values: y0 = (0 + 22 - 2) / 2 = 10 and markTop = (10 + 10 + 2 - 8) / 2 = 7.
    const int y0 = (0 + 22 - 2) / 2, markTop = (y0 + y0 + 2 - 8) / 2;
    struct Case
    {
        const char* name;
        std::vector<double> ticks;
        std::vector<int> marks;  // x of each expected mark
    } cases[] = {
        {"no ticks: one mark in the middle", {}, {(16 + 184 - 2) / 2}},
        {"ticks at the ends and the middle", {0, 50, 100}, {22 - 1, 22 + 78 - 1, 22 + 156 - 1}},
        {"ticks outside the range are not drawn", {-1, 101, 50}, {22 + 78 - 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScrollBase sb;
        LayOut(slider, sb, RECT{0, 0, 200, 22}, 101, 0);  // no thumb: the marks stand alone
        if (!c.ticks.empty())
            sb.SetTickList(c.ticks.data(), static_cast<int>(c.ticks.size()));
        DibCanvas canvas(200, 22, kBackdrop);
        slider.DrawScrollBar(CanvasDC(canvas), &sb);
        // A mark's top stroke is shadow from markTop down 4 pixels; count the columns that have it.
        std::vector<int> found;
        // Scans only between the buttons. A column counts as a mark only if it is shadow at both
        // markTop and markTop + 3, which skips other shadow pixels.
        for (int x = 17; x < 183; ++x)
            if (canvas.At(x, markTop) == shadow && canvas.At(x, markTop + 3) == shadow)
                found.push_back(x);
        EXPECT_EQ(c.marks, found);
    }
}

TEST(SliderOffice2007, ThumbOnlyWhenTheRangeExceedsOnePage)
{
    ThemeZero pm;
    CQTKSliderThemeOffice2007System slider(pm.get());
    slider.RefreshMetrics();
    const COLORREF face = GetIndexedColor(COLOR_BTNFACE);
    // Page 0 gives a thumb. Page 101 exceeds the whole 0..100 range, so no thumb may appear.
    for (UINT page : {0u, 101u}) {
        FakeScrollBase sb;
        LayOut(slider, sb, RECT{0, 0, 200, 22}, page, 50);
        DibCanvas canvas(200, 22, kBackdrop);
        slider.DrawScrollBar(CanvasDC(canvas), &sb);
        const int cx = (sb.m_spi.pxThumbStart + sb.m_spi.pxThumbEnd) / 2;
        // The thumb's body is face colour (inside the inner highlight outline) at its centre.
        const bool thumb = canvas.At(cx, 9) == face;
        // The probe at row 9 of the thumb's centre is face colour exactly when a thumb was drawn.
        EXPECT_EQ(page == 0u, thumb) << page;
    }
}

// In the Visual Studio 2022 slider, style value 0 paints all parts in the ScrollBar key colour and
// value 7 in the Slider key colour. The hot part turns to the Highlight colour: per the case
// names, 60 lights the minus button and 63 lights the thumb.
TEST(SliderOffice2013, StyleValueSevenUsesTheSliderColour)
{
    FixtureStyle style;
    CQTKSliderThemeVisualStudio2022 slider(nullptr);
    slider.RefreshMetrics();
    const COLORREF sliderColour = FixtureKeyColor(L"CommandBars.Slider", L"Slider");
    const COLORREF scrollColour = FixtureKeyColor(L"CommandBars.Slider", L"ScrollBar");
    const COLORREF highlight = FixtureKeyColor(L"CommandBars.Slider", L"Highlight");
    struct Case
    {
        const char* name;
        DWORD style;
        int hot;
        COLORREF minus, track, thumb;
    } cases[] = {
        {"style 0", 0, 0, scrollColour, scrollColour, scrollColour},
        {"style 7", 7, 0, sliderColour, sliderColour, sliderColour},
        {"style 7, minus hot", 7, 60, highlight, sliderColour, sliderColour},
        {"style 7, page hot lights the thumb", 7, 63, sliderColour, sliderColour, highlight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScrollBase sb;
        // The style value must be set before LayOut, which copies metrics and recomputes the
        // geometry.
        sb.SetStyleValue(c.style);
        LayOut(slider, sb, RECT{0, 0, 200, 22}, 0, 50);
        sb.m_spi.ht = c.hot;
        DibCanvas canvas(200, 22, kBackdrop);
        slider.DrawScrollBar(CanvasDC(canvas), &sb);
        EXPECT_EQ(Hex(c.minus), Hex(canvas.At(8, 10)));       // minus bar: 5..11, rows 10..11
        // Column 3 lies left of the minus bar's 5..11 span, so it stays backdrop.
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(3, 10)));
        EXPECT_EQ(Hex(c.track), Hex(canvas.At(30, 10)));      // track line at row 11 - 1
        const int cx = (sb.m_spi.pxThumbStart + sb.m_spi.pxThumbEnd) / 2;
        EXPECT_EQ(Hex(c.thumb), Hex(canvas.At(cx, 5)));
        // The plus button keeps the slider colour even while the minus button is highlighted; only
        // the hot part changes.
        EXPECT_EQ(Hex(c.minus == highlight ? sliderColour : c.minus), Hex(canvas.At(192, 6))) << "plus, vertical bar";
    }
    // A range within one page has no thumb: the thumb's column shows only the track line.
    FakeScrollBase sb;
    LayOut(slider, sb, RECT{0, 0, 200, 22}, 101, 50);
    DibCanvas canvas(200, 22, kBackdrop);
    slider.DrawScrollBar(CanvasDC(canvas), &sb);
    // Row 10 carries the track line. Every other row of column 100 must stay backdrop, which
    // proves no thumb was painted there.
    for (int y = 0; y < 22; ++y)
        if (y != 10) {
            ASSERT_EQ(Hex(kBackdrop), Hex(canvas.At(100, y))) << y;
        }
}

TEST(SliderResource, ImagesCellsTicksAndNothingWithoutAStyle)
{
    FixtureStyle style;
    CQTKSliderResourceTheme slider(nullptr);
    slider.RefreshMetrics();
    // In this member the horizontal metrics come from the SLIDERUP image's size, not from the
    // fixed 16 of the other members.
    EXPECT_EQ(FixturePartSize(L"SLIDERUP").cx, slider.m_cxHScroll);
    EXPECT_EQ(FixturePartSize(L"SLIDERUP").cy, slider.m_cyHScroll);
    FakeScrollBase sb;
    LayOut(slider, sb, RECT{0, 0, 200, 22}, 0, 0);  // the thumb at the left, clear of the middle tick
    // Hit value 61 makes the plus button show SLIDERDOWN part 1, while the minus button keeps
    // SLIDERUP part 0.
    sb.m_spi.ht = 61;
    DibCanvas canvas(200, 22, kBackdrop);
    slider.DrawScrollBar(CanvasDC(canvas), &sb);
    EXPECT_EQ(Hex(FixtureImageColor(L"SLIDERUP", 0)), Hex(canvas.At(8, 10)));
    EXPECT_EQ(Hex(FixtureImageColor(L"SLIDERDOWN", 1)), Hex(canvas.At(192, 10)));
    EXPECT_EQ(Hex(FixtureImageColor(L"SLIDERTRACK", 0)), Hex(canvas.At(30, 10)));
    // No tick list: one tick (3 wide, magenta corner) in the middle of the track.
    EXPECT_EQ(Hex(FixtureImageColor(L"SLIDERTICK", 0)), Hex(canvas.At(100, 11)));
    const int cx = (sb.m_spi.pxThumbStart + sb.m_spi.pxThumbEnd) / 2;
    EXPECT_EQ(Hex(FixtureImageColor(L"SLIDERTHUMB", 0)), Hex(canvas.At(cx, 11)));
    // Without a style nothing.
    UnloadFixtureStyle();
    DibCanvas empty(200, 22, kBackdrop);
    slider.DrawScrollBar(CanvasDC(empty), &sb);
    EXPECT_EQ(0, CountNot(empty, kBackdrop));
}
