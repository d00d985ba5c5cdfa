// The option (dialog launcher) button of a group under the markup ribbon looks: its glyph, a
// corner with an arrow head pointing into the opposite corner, etched with white, in a box of
// 6 x 8 (scaled) centred in the button, pixel by pixel.
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/ribbon/ribbon_theme_markup.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
const COLORREF kBackground = RGB(1, 2, 3);
const COLORREF kGlyph = RGB(200, 30, 90);
const COLORREF kWhite = RGB(255, 255, 255);

class OptionGlyphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        m_pOwner = CQTKPaintManager::CreateTheme(0);
        m_pOwner->RefreshMetrics();
        m_pTheme = new CQTKRibbonThemeOffice2007System(m_pOwner);
        m_pTheme->RefreshMetrics();
        m_pTheme->m_clrOptionButtonGlyph = kGlyph;
        m_pOption = new CQTKControlButton();
    }
    void TearDown() override
    {
        m_pOption->InternalRelease();
        m_pTheme->InternalRelease();
        m_pOwner->InternalRelease();
    }

    // 'D' glyph colour, 'W' white, '.' anything else, for every pixel of the area.
    std::string Picture(const DibCanvas& canvas, const CRect& rc) const
    {
        std::string picture;
        for (int y = rc.top; y < rc.bottom; ++y) {
            for (int x = rc.left; x < rc.right; ++x) {
                const COLORREF clr = canvas.At(x, y);
                picture += clr == kGlyph ? 'D' : clr == kWhite ? 'W' : '.';
            }
            picture += '\n';
        }
        return picture;
    }

    CQTKPaintManager* m_pOwner = nullptr;
    CQTKRibbonThemeOffice2007System* m_pTheme = nullptr;
    CQTKControlButton* m_pOption = nullptr;
};

// At 96 dpi the figure, with a ring of one pixel around its 6 x 8 box: the corner along the top
// and left, its white edge inside it, the arrow head filling the lower right of the 6 x 6 square
// and one white pixel under the head's corner; the box's last row stays empty.
TEST_F(OptionGlyphTest, TheGlyphIsACornerAndAnArrowHeadEtchedInWhite)
{
    const char* const expected = "........\n"
                                 ".DDDDDD.\n"
                                 ".DWWWWW.\n"
                                 ".DW...D.\n"
                                 ".DW..DD.\n"
                                 ".DW.DDD.\n"
                                 ".DWDDDD.\n"
                                 "......W.\n"
                                 "........\n"
                                 "........\n";
    // Rectangles of even and odd sizes: the box is centred with the halves rounded down.
    const struct
    {
        CRect button;
        CPoint box;  // top left of the 6 x 8 box
    } rows[] = {
        {CRect(0, 0, 15, 14), CPoint(4, 3)},
        {CRect(10, 20, 26, 34), CPoint(15, 23)},
        {CRect(3, 5, 18, 20), CPoint(7, 8)},
    };
    for (const auto& row : rows) {
        m_pOption->Rect = row.button;
        DibCanvas canvas(40, 40, kBackground);
        EXPECT_EQ(CSize(15, 14), m_pTheme->DrawGroupOptionButton(CDC::FromHandle(canvas.dc()), m_pOption, TRUE));
        ::GdiFlush();
        const CRect ring(row.box.x - 1, row.box.y - 1, row.box.x + 7, row.box.y + 9);
        EXPECT_EQ(std::string(expected), Picture(canvas, ring))
            << "button " << row.button.left << "," << row.button.top << " " << row.button.Width() << "x"
            << row.button.Height();
        // Nothing of the glyph outside its box.
        int outside = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (!ring.PtInRect(CPoint(x, y)) && (canvas.At(x, y) == kGlyph || canvas.At(x, y) == kWhite))
                    ++outside;
        EXPECT_EQ(0, outside);
    }
}

// At other resolutions the box, the corner and the head scale; lines stay one pixel wide.
TEST_F(OptionGlyphTest, TheGlyphScalesWithTheResolution)
{
    const struct
    {
        int dpi;
        int w, h;  // the box
    } rows[] = {{96, 6, 8}, {144, 9, 12}, {192, 12, 16}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dpi);
        ScopedDpi dpi(row.dpi);
        ASSERT_EQ(row.w, DpiScaleHorizontal(6));
        m_pOption->Rect = CRect(0, 0, 40, 40);
        DibCanvas canvas(44, 44, kBackground);
        m_pTheme->DrawGroupOptionButton(CDC::FromHandle(canvas.dc()), m_pOption, TRUE);
        ::GdiFlush();
        const int left = (40 - row.w) / 2, top = (40 - row.h) / 2;
        const int right = left + row.w - 1, head = top + row.w - 1;  // the head's corner row
        const int leg = row.w / 2;
        // The corner: both arms as long as the box is wide, and no longer.
        EXPECT_EQ(kGlyph, canvas.At(right, top));
        EXPECT_EQ(kGlyph, canvas.At(left, head));
        EXPECT_NE(kGlyph, canvas.At(right + 1, top));
        EXPECT_NE(kGlyph, canvas.At(left, head + 1));
        // The white edge one pixel inside the corner.
        EXPECT_EQ(kWhite, canvas.At(right, top + 1));
        EXPECT_EQ(kWhite, canvas.At(left + 1, head));
        EXPECT_EQ(kWhite, canvas.At(left + 1, top + 1));
        // The head: a right triangle with its right angle at the lower right and legs of half
        // the box's width, filled.
        for (int i = 0; i <= leg; ++i) {
            EXPECT_EQ(kGlyph, canvas.At(right, head - i)) << "upright leg " << i;
            EXPECT_EQ(kGlyph, canvas.At(right - i, head)) << "lower leg " << i;
        }
        EXPECT_EQ(kGlyph, canvas.At(right - 1, head - 1)) << "inside the head";
        EXPECT_NE(kGlyph, canvas.At(right, head - leg - 1)) << "above the head";
        EXPECT_NE(kGlyph, canvas.At(right - leg, head - leg)) << "beyond the hypotenuse";
        // The white pixel under the head's corner.
        EXPECT_EQ(kWhite, canvas.At(right, head + 1));
    }
}

// Measuring draws nothing.
TEST_F(OptionGlyphTest, MeasuringDrawsNoGlyph)
{
    m_pOption->Rect = CRect(0, 0, 15, 14);
    DibCanvas canvas(20, 20, kBackground);
    EXPECT_EQ(CSize(15, 14), m_pTheme->DrawGroupOptionButton(CDC::FromHandle(canvas.dc()), m_pOption, FALSE));
    ::GdiFlush();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(kBackground, canvas.At(x, y)) << x << "," << y;
}
} // namespace
