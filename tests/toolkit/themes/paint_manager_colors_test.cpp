// The colour table of a paint manager: index or colour, defaults from the colour manager,
// overrides that outlive refreshes, and the colours RefreshMetrics derives.
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/themes/paint_manager_test_support.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/base/win_theme_wrapper.h"

namespace
{
// SetUp runs EnsureToolkitServices before every test in this fixture, so each test can call
// RefreshMetrics and the colour lookups straight away without setting anything up itself.
class PaintManagerColors : public ::testing::Test
{
protected:
    void SetUp() override { EnsureToolkitServices(); }
};

// Per channel (amount x first + (1000 - amount) x second + 500) / 1000: the per-mille mix.
COLORREF MixPerMille(COLORREF first, COLORREF second, int amount)
{
    // The +500 rounds the per-mille result half up. Worked example: amount 165 mixing 255 with 192
    // gives (165 x 255 + 835 x 192 + 500) / 1000 = 202895 / 1000 = 202.
    auto channel = [&](int a, int b) { return (amount * a + (1000 - amount) * b + 500) / 1000; };
    return RGB(channel(GetRValue(first), GetRValue(second)), channel(GetGValue(first), GetGValue(second)),
               channel(GetBValue(first), GetBValue(second)));
}

TEST_F(PaintManagerColors, LookupTellsIndexesFromColours)
{
    BarePaintManager pm;
    // RefreshMetrics fills the defaults first, so the two overrides set next sit on top of real
    // standard values.
    pm.RefreshMetrics();
    pm.ColorEntry(5).SetCustomValue(RGB(1, 2, 3));
    pm.ColorEntry(0).SetCustomValue(RGB(4, 4, 4));
    struct Case
    {
        int argument;
        COLORREF expected;
    };
    // Small arguments are read as table indexes and larger ones pass through as colours. The
    // boundary lies between 62 and 63, and an RGB value counts as a number, so RGB(62, 0, 0) is
    // the integer 62 and is read as an index, while RGB(0, 0, 255) is large and stays a colour.
    const Case cases[] = {
        {63, 63},                                        // just past the table: a colour
        {-1, COLORREF(-1)},                              // "no colour" passes through
        {5, RGB(1, 2, 3)},                               // the override wins
        {15, ::GetSysColor(COLOR_BTNFACE)},              // the default
        {0, RGB(4, 4, 4)},                               // 0 is an index, never black
        {static_cast<int>(RGB(0, 0, 255)), RGB(0, 0, 255)},
        {static_cast<int>(RGB(62, 0, 0)), pm.ColorEntry(62).GetEffective()},   // red 62 is an index
        {static_cast<int>(RGB(63, 0, 0)), RGB(63, 0, 0)},
    };
    for (const Case& c : cases) {
        // The trace names the argument, so a failing row can be told apart from the others.
        SCOPED_TRACE("argument " + std::to_string(c.argument));
        EXPECT_EQ(c.expected, pm.LookupColor(c.argument));
    }
}

TEST_F(PaintManagerColors, SetColorsWritesDefaultsAndKeepsOverrides)
{
    BarePaintManager pm;
    pm.RefreshMetrics();
    pm.ColorEntry(40).SetCustomValue(RGB(9, 9, 9));
    const int indexes[] = {40, 41, 62};
    const COLORREF colors[] = {RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90)};
    // The count 3 matches both arrays; each index pairs with the colour at the same position.
    pm.SetColors(3, indexes, colors);
    // Entry 40 already had an override, so SetColors changed only its standard value (checked
    // next), and the override still wins in the lookup.
    EXPECT_EQ(RGB(9, 9, 9), pm.LookupColor(40));
    EXPECT_EQ(RGB(10, 20, 30), pm.ColorEntry(40).m_clrStandardValue);
    EXPECT_EQ(RGB(40, 50, 60), pm.LookupColor(41));
    EXPECT_EQ(RGB(70, 80, 90), pm.LookupColor(62));
}

TEST_F(PaintManagerColors, DefaultsComeFromTheColourManagerAndOverridesSurviveTheRefresh)
{
    BarePaintManager pm;
    pm.RefreshMetrics();
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), pm.LookupColor(COLOR_BTNFACE));
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), pm.LookupColor(COLOR_HIGHLIGHT));
    // Every entry in the table, not just the two sampled above, must equal the colour manager's
    // colour at the same index.
    for (int i = 0; i < QTK_COLOR_COUNT; ++i)
        EXPECT_EQ(ColorManagerInstance()->GetColor(i), pm.LookupColor(i)) << "colour " << i;

    // Entry 30 is the toolkit's mix, not the menu-bar colour.
    EXPECT_EQ(MixPerMille(::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_BTNFACE), 165), pm.LookupColor(30));

    pm.ColorEntry(15).SetCustomValue(RGB(200, 100, 50));
    // A second refresh rewrites the defaults but must leave the override set just before it.
    pm.RefreshMetrics();
    EXPECT_EQ(RGB(200, 100, 50), pm.LookupColor(15));
    // The standard value underneath the override was still refreshed to the system colour.
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), pm.ColorEntry(15).m_clrStandardValue);
}

TEST_F(PaintManagerColors, SetThemeClearsTheColourManagersOverrides)
{
    CQTKColorManager* pColors = ColorManagerInstance();
    // The override is made on the shared colour manager, so SetTheme is what must wipe it.
    pColors->SetColorOverride(COLOR_WINDOW, RGB(1, 2, 3));
    CQTKPaintManager::SetTheme(0);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), pColors->GetColor(COLOR_WINDOW));
    // The new global instance built by SetTheme reads the cleared colour manager, not the
    // override.
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), CQTKPaintManager::GlobalInstance()->LookupColor(COLOR_WINDOW));
}

TEST_F(PaintManagerColors, TheRefreshDerivesCaptionMessageAndDisabledIconColours)
{
    BarePaintManager pm;
    // A colour other than black is planted, so the check below can see the refresh write black
    // over it.
    pm.m_pShadowManager->m_clrShadow = RGB(7, 7, 7);
    // The override is set before the refresh to show that the message bar text colour is read
    // through the table.
    pm.ColorEntry(COLOR_INFOTEXT).SetCustomValue(RGB(5, 6, 7));
    pm.RefreshMetrics();

    EXPECT_EQ(RGB(5, 6, 7), pm.m_clrMessageBarTextColor);   // through the table, override included
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), pm.m_clrCaptionBackColor.GetEffective());
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), pm.m_clrCaptionTextColor.GetEffective());
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), pm.m_grcDisabledIconGradient.clrLight.GetEffective());
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), pm.m_grcDisabledIconGradient.clrDark.GetEffective());
    EXPECT_FLOAT_EQ(0.5f, pm.m_grcDisabledIconGradient.m_fGradientFactor);
    EXPECT_EQ(RGB(0, 0, 0), pm.m_pShadowManager->m_clrShadow);
    EXPECT_EQ(CRect(3, 3, 3, 3), pm.m_rcCommandBarMargins);

    // A caller's caption colour is an override: the next refresh rewrites only the default.
    pm.m_clrCaptionBackColor.SetCustomValue(RGB(0, 128, 0));
    pm.RefreshMetrics();
    EXPECT_EQ(RGB(0, 128, 0), pm.m_clrCaptionBackColor.GetEffective());
}

TEST_F(PaintManagerColors, ThemedCheckBoxesOpenTheButtonStyleOnRefresh)
{
    BarePaintManager pm;
    pm.RefreshMetrics();
    // With m_bThemedCheckBoxes off, a refresh leaves the button style unopened.
    EXPECT_EQ(nullptr, pm.m_pThemeButton->GetTheme());
    pm.m_bThemedCheckBoxes = TRUE;
    pm.RefreshMetrics();
    // Without visual styles no theme handle can be opened, so the rest of the test is skipped.
    if (!pm.m_pThemeButton->IsAppThemed())
        GTEST_SKIP() << "visual styles are off here";
    EXPECT_NE(nullptr, pm.m_pThemeButton->GetTheme());
    pm.m_bThemedCheckBoxes = FALSE;
    // Switching the flag back off and refreshing closes the handle again.
    pm.RefreshMetrics();
    EXPECT_EQ(nullptr, pm.m_pThemeButton->GetTheme());
}
} // namespace
