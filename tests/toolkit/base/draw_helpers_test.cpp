/*
 * Tests the drawing helpers and pixel-buffer utilities on 32-bit DIB canvases from the test
 * support. The areas covered are colour mixing, HSL conversion, ampersand stripping, gradients,
 * alpha premultiplication, buffer-size limits, simple shapes, DC layout and font fitting.
 * Gradients are drawn both through the bound GradientFill and through the per-pixel stripe path.
 * StripeGradientTest nulls the GradientFill pointer on the shared helper instance in SetUp and
 * restores it in TearDown, so the stripe path is used only inside that fixture.
 */
#include "toolkit/base/draw_helpers.h"

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/pixel_buffers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const COLORREF kStart = RGB(200, 0, 50);
const COLORREF kEnd = RGB(0, 250, 150);
// The background colour differs from both gradient ends, so any pixel a fill should not touch can
// be detected.
const COLORREF kBackground = RGB(1, 2, 3);

// Draw helpers with GradientFill hidden, so that the stripe path paints every pixel itself.
class StripeGradientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        // The pointer lives on the process-wide helper instance, so it has to be put back for
        // later tests to use GradientFill again.
        m_saved = DrawHelpersInstance()->m_pfnGradientFill;
        DrawHelpersInstance()->m_pfnGradientFill = nullptr;
    }
    void TearDown() override { DrawHelpersInstance()->m_pfnGradientFill = m_saved; }
    PFNQTKGRADIENTFILL m_saved = nullptr;
};
} // namespace

TEST(DrawHelpersTest, BindsTheBlendingFunctions)
{
    EnsureToolkitServices();
    CQTKDrawHelpers* helpers = DrawHelpersInstance();
    EXPECT_EQ(helpers, DrawHelpersInstance());
    // Besides the module handle, each of the three blending entry points must be bound.
    EXPECT_NE(nullptr, helpers->m_hMsImg32);
    EXPECT_NE(nullptr, helpers->m_pfnAlphaBlend);
    EXPECT_NE(nullptr, helpers->m_pfnGradientFill);
    EXPECT_NE(nullptr, helpers->m_pfnTransparentBlt);
}

TEST(DrawHelpersTest, WeightedColorMixAndHueSatLum)
{
    EXPECT_EQ(kStart, WeightedColorMix(kStart, kEnd, 1.0));
    EXPECT_EQ(kEnd, WeightedColorMix(kStart, kEnd, 0.0));
    // The weight applies to the first colour: 200*0.5 + 0*0.5 = 100, 0*0.5 + 250*0.5 = 125, and
    // 50*0.5 + 150*0.5 = 100.
    EXPECT_EQ(RGB(100, 125, 100), WeightedColorMix(kStart, kEnd, 0.5));
    EXPECT_EQ(RGB(255, 255, 255), WeightedColorMix(RGB(255, 255, 255), RGB(255, 255, 255), 1.5));
    struct Case
    {
        COLORREF color;
        // Hue sits in the low byte, saturation in the next and luminance in the third, each on a
        // 0..240 scale. Greys give saturation 0 and, as the cases show, hue byte 239.
        DWORD hsl;
    } cases[] = {
        {RGB(255, 255, 255), 239u | (0u << 8) | (240u << 16)},
        {RGB(0, 0, 0), 239u | (0u << 8) | (0u << 16)},
        {RGB(255, 0, 0), 0u | (239u << 8) | (120u << 16)},  // sat 255*256/257 = 254, scaled 239
        {RGB(0, 255, 0), 79u | (239u << 8) | (120u << 16)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hsl, ColorToHueSatLum(c.color)) << std::hex << c.color;
    // Hue 120, saturation 0 and luminance 120 give mid grey 127.
    EXPECT_EQ(RGB(127, 127, 127), HueSatLumToColor(0x78 | (0 << 8) | (120 << 16)));
    const COLORREF samples[] = {RGB(255, 0, 0), RGB(30, 144, 255), RGB(128, 128, 0), RGB(200, 50, 120)};
    // A round trip through HSL must come back within 8 per channel.
    for (COLORREF c : samples)
        EXPECT_TRUE(ColorNear(c, HueSatLumToColor(ColorToHueSatLum(c)), 8)) << std::hex << c;
}

TEST(DrawHelpersTest, AmpersandMarkers)
{
    struct Case
    {
        const wchar_t *in, *removed, *stripped;
    } cases[] = {
        {L"&File", L"File", L"File"},
        {L"Save && Exit", L"Save & Exit", L"Save & Exit"},
        {L"No marks", L"No marks", L"No marks"},
        {L"E&xit&", L"Exit", L"Exit"},
    };
    for (const auto& c : cases)
    {
        std::wstring s = c.in;
        // The string form drops single markers, including a trailing one, and turns "&&" into a
        // literal "&".
        RemoveAmpersandMarkers(s);
        EXPECT_EQ(std::wstring(c.removed), s);
        // Each copy includes the terminator (wcslen + 1), because both in-place variants work on
        // null-terminated buffers.
        std::vector<wchar_t> buffer(c.in, c.in + wcslen(c.in) + 1);
        StripAmpersandsInPlace(buffer.data());
        EXPECT_STREQ(c.stripped, buffer.data());
        std::vector<wchar_t> second(c.in, c.in + wcslen(c.in) + 1);
        RemoveAmpersandMarkersInPlace(second.data());
        EXPECT_STREQ(c.stripped, second.data());
    }
    // Neither a null text nor the callback marker is a buffer to write into.
    RemoveAmpersandMarkersInPlace(nullptr);
    RemoveAmpersandMarkersInPlace(LPSTR_TEXTCALLBACKW);
}

TEST_F(StripeGradientTest, HorizontalStripesFollowTheMixRule)
{
    DibCanvas canvas(12, 6, kBackground);
    RECT rc = {0, 0, 10, 5};
    // Across a 10-pixel-wide rect, column x gets weight 1 - x/10. Column 0 is kStart, column 5 is
    // weight 0.5, and column 9 is weight 0.1, so kEnd itself is never painted.
    CQTKDrawHelpers::FillGradientColors(canvas.dc(), &rc, kStart, kEnd, TRUE);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(WeightedColorMix(kStart, kEnd, 1.0 - x / 10.0), canvas.At(x, 2)) << x;
    // Row 4 is the last row inside the rect, since bottom 5 is exclusive.
    EXPECT_EQ(kStart, canvas.At(0, 4));
    // Pixels just past the right and bottom edges stay background.
    EXPECT_EQ(kBackground, canvas.At(10, 2));
    EXPECT_EQ(kBackground, canvas.At(3, 5));
}

TEST_F(StripeGradientTest, VerticalStripesAndSolidCases)
{
    DibCanvas canvas(6, 12, kBackground);
    RECT rc = {1, 0, 5, 10};
    // The vertical fill gives row y the weight 1 - y/10. Column 0 lies left of rc.left and must
    // stay untouched.
    CQTKDrawHelpers::FillGradientColors(canvas.dc(), &rc, kStart, kEnd, FALSE);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(WeightedColorMix(kStart, kEnd, 1.0 - y / 10.0), canvas.At(2, y)) << y;
    EXPECT_EQ(kBackground, canvas.At(0, 3));
    RECT solid = {0, 10, 6, 12};
    // Equal start and end colours fill the whole rect solidly.
    CQTKDrawHelpers::FillGradientColors(canvas.dc(), &solid, kEnd, kEnd, FALSE);
    EXPECT_EQ(kEnd, canvas.At(0, 10));
    EXPECT_EQ(kEnd, canvas.At(5, 11));
    RECT empty = {3, 3, 3, 8};
    // A zero-width rect and a null rect are both accepted without drawing; the test asserts
    // nothing about them.
    CQTKDrawHelpers::FillGradientColors(canvas.dc(), &empty, kBackground, kEnd, FALSE);
    CQTKDrawHelpers::FillGradientColors(canvas.dc(), nullptr, kBackground, kEnd, FALSE);
}

TEST_F(StripeGradientTest, ClippedGradientStartsHalfway)
{
    DibCanvas canvas(100, 10, kBackground);
    RECT rc = {0, 0, 100, 10}, clip = {50, 0, 100, 10};
    // The gradient is laid out over the full 100-pixel rect but painted only from x = 50, so
    // column 50 gets the unclipped weight 0.5 and column 99 about 0.01.
    CQTKDrawHelpers::FillGradientClipped(canvas.dc(), &rc, kStart, kEnd, TRUE, &clip);
    EXPECT_EQ(kBackground, canvas.At(49, 5));
    EXPECT_TRUE(ColorNear(WeightedColorMix(kStart, kEnd, 0.5), canvas.At(50, 5), 1));
    EXPECT_TRUE(ColorNear(WeightedColorMix(kStart, kEnd, 0.01), canvas.At(99, 5), 3));
    // Clipped at both ends: the visible part keeps the colours of the unclipped gradient.
    DibCanvas both(100, 10, kBackground);
    RECT middle = {25, 2, 75, 8};
    // Column 25 gets weight 1 - 25/100 = 0.75 and column 74 about 0.26; the tolerance of 3 covers
    // the 0.27 used here.
    CQTKDrawHelpers::FillGradientClipped(both.dc(), &rc, kStart, kEnd, TRUE, &middle);
    EXPECT_EQ(kBackground, both.At(50, 1));
    EXPECT_TRUE(ColorNear(WeightedColorMix(kStart, kEnd, 0.75), both.At(25, 5), 1));
    EXPECT_TRUE(ColorNear(WeightedColorMix(kStart, kEnd, 0.27), both.At(74, 5), 3));
    EXPECT_EQ(kBackground, both.At(75, 5));
    // A clip that misses the rectangle paints nothing.
    RECT away = {200, 0, 300, 10};
    CQTKDrawHelpers::FillGradientClipped(both.dc(), &rc, kStart, kEnd, TRUE, &away);
    EXPECT_EQ(kBackground, both.At(0, 0));
}

TEST_F(StripeGradientTest, GradientWithMiddleStop)
{
    DibCanvas canvas(11, 4, kBackground);
    RECT rc = {0, 0, 11, 4};
    CQTKPaintManagerColorGradient g;
    // With the middle stop at 0.3, column 6 of 11 already shows the stop colour. With 0.5, column
    // 6 follows the plain 1 - 6/11 rule.
    g.SetBaseColors(kStart, kEnd, 0.3f);
    CQTKDrawHelpers::FillGradient(canvas.dc(), &rc, g, TRUE);
    const COLORREF middle = WeightedColorMix(kStart, kEnd, 0.3f);
    EXPECT_EQ(kStart, canvas.At(0, 1));
    EXPECT_EQ(middle, canvas.At(6, 1));
    g.SetBaseColors(kStart, kEnd, 0.5f);
    CQTKDrawHelpers::FillGradient(canvas.dc(), &rc, g, TRUE);
    EXPECT_EQ(WeightedColorMix(kStart, kEnd, 1.0 - 6 / 11.0), canvas.At(6, 1));
}

TEST(DrawHelpersTest, BoundGradientFillPaintsBothDirections)
{
    EnsureToolkitServices();
    ASSERT_NE(nullptr, DrawHelpersInstance()->m_pfnGradientFill);
    DibCanvas canvas(64, 64, kBackground);
    // The top half is horizontal from kStart to kEnd, and the bottom half is vertical from kEnd to
    // kStart.
    RECT h = {0, 0, 64, 32}, v = {0, 32, 64, 64};
    CQTKDrawHelpers::FillGradientColors(canvas.dc(), &h, kStart, kEnd, TRUE);
    CQTKDrawHelpers::FillGradientColors(canvas.dc(), &v, kEnd, kStart, FALSE);
    EXPECT_TRUE(ColorNear(kStart, canvas.At(0, 10), 8));
    EXPECT_TRUE(ColorNear(kEnd, canvas.At(63, 10), 8));
    EXPECT_TRUE(ColorNear(canvas.At(5, 0), canvas.At(5, 31), 2));  // horizontal: constant down a column
    EXPECT_TRUE(ColorNear(kEnd, canvas.At(10, 32), 8));
    EXPECT_TRUE(ColorNear(kStart, canvas.At(10, 63), 8));
    EXPECT_TRUE(ColorNear(canvas.At(0, 50), canvas.At(63, 50), 2));  // vertical: constant along a row
}

TEST(DrawHelpersTest, AlphaBlendThroughTheBoundFunction)
{
    EnsureToolkitServices();
    auto blend = DrawHelpersInstance()->m_pfnAlphaBlend;
    ASSERT_NE(nullptr, blend);
    DibCanvas dst(4, 4, RGB(0, 0, 200));
    DibCanvas src(4, 4, RGB(0, 0, 0));
    // Premultiplied half-transparent white.
    for (int i = 0; i < 16; ++i)
        src.Bits()[i] = 0xFFFFFFFFu;
    // The 64 bytes are the 16 pixels; each alpha byte is set to 128 before premultiplying, so 255
    // * 128 / 255 gives 128 per channel.
    std::vector<BYTE> raw(reinterpret_cast<BYTE*>(src.Bits()), reinterpret_cast<BYTE*>(src.Bits()) + 64);
    for (int i = 0; i < 16; ++i)
        raw[i * 4 + 3] = 128;
    QTKPreMultiplyAlphaBits(raw.data(), raw.size(), nullptr);
    memcpy(src.Bits(), raw.data(), raw.size());
    // Constant alpha 255 with AC_SRC_ALPHA, so only the per-pixel alpha weights the blend.
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(blend(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 4, 4, bf));
    // 128 + 200 * (255 - 128) / 255 = 227 in blue; 128 in red and green.
    EXPECT_TRUE(ColorNear(RGB(128, 128, 227), dst.At(2, 2), 2));
}

TEST(PixelBuffersTest, PreMultiplicationAndAlphaReport)
{
    BYTE one[4] = {255, 255, 255, 128};
    int report = 0;
    // A partially transparent pixel is premultiplied and sets the report to 1.
    QTKPreMultiplyAlphaBits(one, 4, &report);
    EXPECT_EQ(128, one[0]);
    EXPECT_EQ(128, one[2]);
    EXPECT_EQ(128, one[3]);
    EXPECT_EQ(1, report);

    BYTE three[3] = {10, 20, 30};
    // A length of 3 is not a whole pixel, so the buffer is left as it was.
    QTKPreMultiplyAlphaBits(three, 3, &report);
    EXPECT_EQ(10, three[0]);

    std::vector<BYTE> opaque(4 * 1000, 255);
    report = 0;
    // Fully opaque input leaves the bytes unchanged and reports 0.
    QTKPreMultiplyAlphaBits(opaque.data(), opaque.size(), &report);
    EXPECT_EQ(0, report);
    EXPECT_EQ(255, opaque[1234]);

    std::vector<BYTE> transparent(4 * 1000, 0x77);
    for (size_t i = 3; i < transparent.size(); i += 4)
        transparent[i] = 0;
    report = -1;
    // When every pixel is fully transparent, all bytes, colours included, become 0 and the report
    // keeps its prior value of -1.
    QTKPreMultiplyAlphaBits(transparent.data(), transparent.size(), &report);
    EXPECT_EQ(-1, report);
    for (BYTE b : transparent)
        ASSERT_EQ(0, b);

    // Opaque and fully transparent pixels together count as alpha, whichever comes first.
    for (bool opaqueFirst : {true, false})
    {
        // 20000 pixels, of which the first 10000 (size/8) are opaque when opaqueFirst is true and
        // the rest are transparent, or the reverse.
        std::vector<BYTE> mixed(4 * 20000, 0x40);
        for (size_t i = 0; i < mixed.size() / 4; ++i)
            mixed[i * 4 + 3] = ((i < mixed.size() / 8) == opaqueFirst) ? 255 : 0;
        report = 0;
        QTKPreMultiplyAlphaBits(mixed.data(), mixed.size(), &report);
        EXPECT_EQ(1, report) << opaqueFirst;
    }

    // A large buffer processed by the row chunks gives the per-pixel formula everywhere.
    const int n = 200000;
    std::vector<BYTE> big(static_cast<size_t>(n) * 4);
    for (int i = 0; i < n; ++i)
    {
        big[i * 4 + 0] = static_cast<BYTE>(i);
        big[i * 4 + 1] = static_cast<BYTE>(i >> 3);
        big[i * 4 + 2] = 200;
        // Alpha is i * 7 truncated to a byte, so it cycles through many values, and the reference
        // formula below is applied to each pixel.
        big[i * 4 + 3] = static_cast<BYTE>(i * 7);
    }
    std::vector<BYTE> expected = big;
    for (int i = 0; i < n; ++i)
    {
        unsigned a = expected[i * 4 + 3];
        for (int c = 0; c < 3; ++c)
            expected[i * 4 + c] = a ? static_cast<BYTE>(expected[i * 4 + c] * a / 255) : 0;
    }
    report = 0;
    QTKPreMultiplyAlphaBits(big.data(), big.size(), &report);
    EXPECT_EQ(expected, big);
    EXPECT_EQ(1, report);
}

TEST(PixelBuffersTest, BufferSizesAreCheckedAndCapped)
{
    struct Case
    {
        int w, h;
        bool ok;
        size_t bytes;
    } cases[] = {
        {1, 1, true, 4},         {100, 50, true, 20000},  {0, 10, false, 0},         {10, -1, false, 0},
        {65536, 65536, false, 0}, {0x40000000, 4, false, 0}, {8192, 8192, true, 268435456u}, {8192, 8193, false, 0},
    };
    // Bytes are w * h * 4. 8192 x 8192 gives 268435456, which is accepted, while one more row is
    // refused. Zero or negative sizes and products that overflow are refused too.
    for (const auto& c : cases)
    {
        size_t bytes = 0;
        EXPECT_EQ(c.ok, QTKPixelBufferSize(c.w, c.h, &bytes)) << c.w << "x" << c.h;
        if (c.ok) {
            EXPECT_EQ(c.bytes, bytes);
        }
    }
    // bits starts non-null so the test can show that a refused request writes nullptr into it.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(nullptr, QTKCreateDibSection32(nullptr, 70000, 70000, true, &bits));
    EXPECT_EQ(nullptr, bits);
    HBITMAP ok = QTKCreateDibSection32(nullptr, 3, 2, true, &bits);
    ASSERT_NE(nullptr, ok);
    EXPECT_NE(nullptr, bits);
    ::DeleteObject(ok);
}

TEST(DrawHelpersTest, ShapesRectanglesAndCorners)
{
    EnsureToolkitServices();
    DibCanvas canvas(40, 40, kBackground);
    RECT rc = {5, 5, 15, 15};
    // The border colour covers the one-pixel edge on all four sides and the fill colour covers the
    // interior. The right and bottom edges are exclusive, so (15,15) stays background.
    FillRectWithBorder(canvas.dc(), rc, RGB(255, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(5, 5));
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(14, 14));
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(14, 5));
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(6, 6));
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(13, 13));
    EXPECT_EQ(kBackground, canvas.At(15, 15));

    // The line returns 1 and leaves its end point (35,2) unpainted. A null DC returns 0.
    EXPECT_EQ(1, DrawColoredLine(canvas.dc(), 20, 2, 35, 2, RGB(0, 0, 255)));
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(25, 2));
    EXPECT_EQ(kBackground, canvas.At(35, 2));
    EXPECT_EQ(0, DrawColoredLine(static_cast<HDC>(nullptr), 0, 0, 1, 1, 0));

    // (29,15) is inside the triangle and gets the fill colour, the top edge at y = 10 gets the
    // outline colour, and (21,26) lies outside.
    DrawFilledTriangle(canvas.dc(), 20, 10, 38, 10, 29, 28, RGB(255, 255, 0), RGB(0, 255, 255));
    EXPECT_EQ(RGB(0, 255, 255), canvas.At(29, 15));
    EXPECT_EQ(RGB(255, 255, 0), canvas.At(29, 10));
    EXPECT_EQ(kBackground, canvas.At(21, 26));

    HDC dc = canvas.dc();
    // SaveDC and RestoreDC limit the corner exclusion to this one fill. The corner pixels stay
    // background while the pixels next to them are painted.
    int saved = ::SaveDC(dc);
    ExcludeRectCorners(dc, 0, 20, 10, 30, FALSE);
    FillSolidRectHdc(dc, 0, 20, 10, 10, RGB(9, 9, 9));
    ::RestoreDC(dc, saved);
    EXPECT_EQ(kBackground, canvas.At(0, 20));
    EXPECT_EQ(kBackground, canvas.At(9, 29));
    EXPECT_EQ(RGB(9, 9, 9), canvas.At(1, 20));
    EXPECT_EQ(RGB(9, 9, 9), canvas.At(5, 25));
}

TEST(DrawHelpersTest, LayoutOfMemoryDC)
{
    DibCanvas canvas(4, 4);
    // A fresh memory DC has layout 0. A null DC also reports 0 rather than failing.
    EXPECT_EQ(0u, LayoutOfDC(canvas.dc()));
    EXPECT_FALSE(IsDCLayoutRTL(canvas.dc()));
    SetDCLayout(canvas.dc(), LAYOUT_RTL);
    EXPECT_TRUE(IsDCLayoutRTL(canvas.dc()));
    EXPECT_EQ(0u, LayoutOfDC(nullptr));
    EXPECT_FALSE(IsLowColorDisplay(canvas.dc()));
}

TEST(DrawHelpersTest, FitFontHeightFindsTheLargestFittingHeight)
{
    DibCanvas canvas(200, 60);
    LOGFONTW lf = {};
    lf.lfHeight = -11;
    lf.lfCharSet = DEFAULT_CHARSET;
    HFONT font = ::CreateFontIndirectW(&lf);
    RECT rc = {0, 0, 160, 40};
    const wchar_t* text = L"Quelt";
    // The returned height must fit the 160x40 rect, while h + 2 must overflow it, allowing one
    // pixel of slack on each bound.
    int h = FitFontHeight(canvas.dc(), text, -1, rc, font);
    ASSERT_GT(h, 0);
    // Creates a font at the given height, measures the five characters, then restores the old font
    // and deletes the new one.
    auto measure = [&](int height) {
        LOGFONTW l = lf;
        l.lfHeight = height;
        HFONT f = ::CreateFontIndirectW(&l);
        HGDIOBJ old = ::SelectObject(canvas.dc(), f);
        SIZE sz = {};
        ::GetTextExtentPoint32W(canvas.dc(), text, 5, &sz);
        ::SelectObject(canvas.dc(), old);
        ::DeleteObject(f);
        return sz;
    };
    SIZE fit = measure(h);
    EXPECT_LE(fit.cx, 160);
    EXPECT_LE(fit.cy, 40);
    SIZE over = measure(h + 2);
    EXPECT_TRUE(over.cx > 160 - 1 || over.cy > 40 - 1) << h;
    RECT tiny = {0, 0, 0, 10};
    // A zero-width rect leaves no fitting height, so the result is 0.
    EXPECT_EQ(0, FitFontHeight(canvas.dc(), text, -1, tiny, font));
    ::DeleteObject(font);
}
