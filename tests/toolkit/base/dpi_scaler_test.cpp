/*
 * Tests a DPI scaler in two settings: the process-wide instance, which has no device context, and
 * private instances measured through Remeasure or SetMeasuringDC. The shared instance reports 0
 * DPI and returns every value unchanged. Measured scalers match MulDiv from a 96 base for integer,
 * floating, point, size and rect forms. The tests also check that a fresh scaler measures on its
 * first use and that Remeasure without force keeps the tables it already has.
 */
#include "toolkit/base/dpi_scaler.h"

#include "tests/toolkit/base/toolkit_test_support.h"

#include <gtest/gtest.h>

// With no DPI measured, every scale and unscale call returns its input, including negatives, rect
// edges and fractional doubles.
TEST(DpiScalerTest, ProcessWideScalerWithoutDeviceContextPassesValuesThrough)
{
    EnsureToolkitServices();
    DpiScaler* scaler = DpiScalerInstance();
    ASSERT_NE(nullptr, scaler);
    EXPECT_EQ(scaler, DpiScalerInstance());
    EXPECT_EQ(16, scaler->ScaleHorizontal(16, 96));
    EXPECT_EQ(0, scaler->GetDpiX());
    EXPECT_EQ(-7, scaler->UnscaleVertical(-7, 96));
    EXPECT_EQ(1000, DpiScaleVertical(1000));
    EXPECT_EQ(-300, DpiScaleHorizontal(-300));
    RECT rc = {1, 2, 3, 4};
    scaler->ScaleRect(rc);
    EXPECT_EQ(1, rc.left);
    EXPECT_EQ(4, rc.bottom);
    EXPECT_DOUBLE_EQ(1.5, scaler->ScaleHorizontal(1.5, 96));
    // Identity tables: entry v holds v.
    EXPECT_EQ(200, scaler->PositiveEntry(200, true));
}

TEST(DpiScalerTest, FreshScalerIsNotInitialisedUntilFirstUse)
{
    // A default-constructed scaler measures on its first scaling call, and with no device context
    // it reports 0 DPI.
    DpiScaler scaler;
    EXPECT_FALSE(scaler.IsInitialised());
    EXPECT_EQ(5, scaler.ScaleVertical(5, 96));
    EXPECT_TRUE(scaler.IsInitialised());
    EXPECT_EQ(0, scaler.GetDpiY());
}

struct ScaleCase
{
    bool vertical;
    bool unscale;
    int value;
    int threshold;
    int expected;
};

TEST(DpiScalerTest, MeasuredScalerTableAndCacheCases)
{
    DpiScaler scaler;
    // Horizontal factor 144/96 = 1.5 and vertical factor 120/96 = 1.25. With threshold 96 values
    // are scaled; with threshold 144 they come back unchanged (10 stays 10).
    scaler.Remeasure(144, 120, TRUE);
    // Worked cases: -257 * 1.5 = -385.5 rounds away from zero to -386. Unscaling -7 gives -7 * 96
    // / 144 = -4.67, truncated to -4.
    const ScaleCase cases[] = {
        {false, false, 10, 96, 15},   {true, false, 10, 96, 13},    // MulDiv rounds 12.5 up
        {false, false, -2, 96, -3},   {false, false, 300, 96, 450}, // negative table; MulDiv beyond 256
        {false, false, 10, 144, 10},  {false, false, 256, 96, 384}, {false, false, -256, 96, -384},
        {false, false, -257, 96, -386}, {true, false, -1, 96, -1},  {true, false, 0, 96, 0},
        {false, true, 15, 96, 10},    {false, true, -7, 96, -4},    // truncation toward zero
        {true, true, 13, 96, 10},     {false, true, 15, 144, 15},
    };
    for (const auto& c : cases)
    {
        int got = c.unscale ? (c.vertical ? scaler.UnscaleVertical(c.value, c.threshold)
                                          : scaler.UnscaleHorizontal(c.value, c.threshold))
                            : (c.vertical ? scaler.ScaleVertical(c.value, c.threshold)
                                          : scaler.ScaleHorizontal(c.value, c.threshold));
        EXPECT_EQ(c.expected, got) << "value " << c.value << " vertical " << c.vertical << " unscale " << c.unscale;
    }
    // The cached entries agree with MulDiv over the whole range.
    for (int v = -256; v <= 256; ++v)
        ASSERT_EQ(::MulDiv(v, 144, 96), scaler.ScaleHorizontal(v, 96)) << v;
    // Floating values are scaled without rounding: 1.5 * 1.5 = 2.25 and 1.0 * 1.25 = 1.25.
    EXPECT_DOUBLE_EQ(2.25, scaler.ScaleHorizontal(1.5, 96));
    EXPECT_FLOAT_EQ(1.25f, scaler.ScaleVertical(1.0f, 96));
    POINT pt = {10, 10};
    // ScalePoint scales x horizontally (10 to 15) and y vertically (10 to 12.5, rounded to 13).
    scaler.ScalePoint(pt);
    EXPECT_EQ(15, pt.x);
    EXPECT_EQ(13, pt.y);
    SIZE sz = scaler.ScalePoint(SIZE{2, 2});
    EXPECT_EQ(3, sz.cx);
    scaler.UnscalePoint(pt);
    EXPECT_EQ(10, pt.x);
}

TEST(DpiScalerTest, RemeasureWithoutForceKeepsTables)
{
    DpiScaler scaler;
    scaler.Remeasure(144, 144, TRUE);
    // Without force, the tables from the earlier forced measurement at 144 stay in place.
    scaler.Remeasure(192, 192, FALSE);
    EXPECT_EQ(144, scaler.GetDpiX());
    EXPECT_EQ(15, scaler.ScaleHorizontal(10, 96));
    scaler.Remeasure(192, 192, TRUE);
    // After a forced remeasure at 192 the factor is 2, so 10 scales to 20.
    EXPECT_EQ(20, scaler.ScaleHorizontal(10, 96));
}

TEST(DpiScalerTest, MeasuresFromAGivenDeviceContext)
{
    DpiScaler scaler;
    HDC screen = ::CreateCompatibleDC(nullptr);
    // The scaler takes its DPI from the memory DC's LOGPIXELSX. The check below shows that
    // threshold 0 still scales.
    scaler.SetMeasuringDC(screen, nullptr, FALSE);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    EXPECT_EQ(dpi, scaler.GetDpiX());
    EXPECT_EQ(::MulDiv(40, dpi, 96) , scaler.ScaleHorizontal(40, 0));
    // The scaler is detached from the DC before the DC is deleted.
    scaler.SetMeasuringDC(nullptr, nullptr, FALSE);
    ::DeleteDC(screen);
}
