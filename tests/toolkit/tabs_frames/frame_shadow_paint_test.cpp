/*
 * Paints a real shadow into a memory buffer through PaintPixels and checks the pixels. The checks
 * cover alpha ramps on the edges, premultiplied colour, the hole over a clipped owner, rounded
 * corners, the mask's effect on constant alpha, and a custom gradient. The fixture builds a
 * 200x120 frame with a size-12 shadow, and it skips wherever LocalShadowTest does. The last test
 * composes the pixels over a page and saves a screenshot.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/tabs_frames/frame_shadow_fixture.h"
#include "toolkit/images/gdiplus_entry_table.h"
#include "toolkit/tabs_frames/frame_shadow.h"
#include "toolkit/tabs_frames/frame_shadow_manager.h"

using namespace shadow_tests;

namespace
{
const COLORREF kColour = RGB(40, 80, 160);
const int kSize = 12;

// Row-major 32-bit pixels with alpha in the top byte, then red, green and blue.
struct Pixels
{
    int width = 0, height = 0;
    std::vector<uint32_t> bits;
    uint32_t At(int x, int y) const { return bits[static_cast<size_t>(y) * width + x]; }
    int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
};

class FrameShadowPaint : public LocalShadowTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP in the base only returns from the base's SetUp, so this SetUp must check and
        // stop itself.
        LocalShadowTest::SetUp();
        if (IsSkipped())
            return;
        // Every entry the renderer needs must bind, or the whole table stays unbound.
        ASSERT_NE(nullptr, GdiPlus());
        frame.reset(new ShadowFrame(&manager, WS_OVERLAPPEDWINDOW, 120, 110, 200, 120));
        shadow = manager.EnableShadow(frame->hwnd(), kColour, kSize, 0, 0, 0, 255);
        ASSERT_NE(nullptr, shadow);
    }

    // The buffer is sized to the shadow window's current rectangle and zeroed, so any pixel
    // PaintPixels leaves alone reads as alpha 0. drawn records what the paint returned.
    Pixels Paint(int mask = 0)
    {
        Pixels p;
        RECT r;
        ::GetWindowRect(shadow->m_hWnd, &r);
        p.width = r.right - r.left;
        p.height = r.bottom - r.top;
        p.bits.assign(static_cast<size_t>(p.width) * p.height, 0);
        drawn = shadow->PaintPixels(p.bits.data(), p.width, p.height, mask);
        return p;
    }

    std::unique_ptr<ShadowFrame> frame;
    CQTKFrameShadow* shadow = nullptr;
    BOOL drawn = FALSE;
};
} // namespace

TEST_F(FrameShadowPaint, EdgesGrowOpaqueTowardsTheOwner)
{
    const Pixels p = Paint();
    ASSERT_TRUE(drawn);
    // The shadow reaches kSize past the owner on both sides: 200+24=224.
    ASSERT_EQ(200 + 2 * kSize, p.width);
    const int midX = p.width / 2, midY = p.height / 2;
    const struct
    {
        const char* name;
        POINT outer;   // the outermost pixel of the edge
        POINT step;    // one pixel towards the owner
    } edges[] = {
        {"left", {0, midY}, {1, 0}},
        {"top", {midX, 0}, {0, 1}},
        {"right", {p.width - 1, midY}, {-1, 0}},
        {"bottom", {midX, p.height - 1}, {0, -1}},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(e.name);
        // previous starts at -1 so any first alpha passes. Each of the kSize steps inwards must be
        // at least as opaque as the one before.
        int previous = -1;
        std::string seen;
        for (int i = 0; i < kSize; ++i) {
            const int a = p.Alpha(e.outer.x + i * e.step.x, e.outer.y + i * e.step.y);
            seen += std::to_string(a) + " ";
            EXPECT_GE(a, previous) << seen;
            previous = a;
        }
        // The outermost pixel must be nearly clear and the innermost nearly opaque.
        EXPECT_LT(p.Alpha(e.outer.x, e.outer.y), 40) << seen;
        EXPECT_GT(previous, 200) << seen;
    }
}

TEST_F(FrameShadowPaint, PixelsArePremultipliedShadowColour)
{
    const Pixels p = Paint();
    ASSERT_TRUE(drawn);
    int graded = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint32_t v = p.At(x, y);
            // In premultiplied pixels no channel exceeds alpha.
            const int a = v >> 24, r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            ASSERT_LE(r, a) << x << "," << y;
            ASSERT_LE(g, a) << x << "," << y;
            ASSERT_LE(b, a) << x << "," << y;
            // Only mid-range alphas are compared with the scaled colour, with a tolerance of 3.
            // For a=128 the expected values are 20, 40 and 80.
            if (a > 60 && a < 200) {
                ++graded;
                // The colour scaled by its own alpha.
                EXPECT_NEAR(GetRValue(kColour) * a / 255, r, 3) << x << "," << y;
                EXPECT_NEAR(GetGValue(kColour) * a / 255, g, 3) << x << "," << y;
                EXPECT_NEAR(GetBValue(kColour) * a / 255, b, 3) << x << "," << y;
            }
        }
    EXPECT_GT(graded, 0);
}

TEST_F(FrameShadowPaint, TheOwnerIsAHoleOnlyWhenClipped)
{
    ASSERT_TRUE(shadow->GetClipToOwner());
    Pixels p = Paint();
    ASSERT_TRUE(drawn);
    const int cx = p.width / 2, cy = p.height / 2;
    EXPECT_EQ(0, p.Alpha(cx, cy));
    // With no offset the owner starts kSize pixels in, so (kSize,kSize) is its first pixel.
    EXPECT_EQ(0, p.Alpha(kSize, kSize)) << "the owner's top-left pixel";
    EXPECT_GT(p.Alpha(kSize - 1, cy), 200) << "right beside the owner";

    shadow->SetClipToOwner(FALSE);
    p = Paint();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(255, p.Alpha(cx, cy)) << "the centre is filled solid";
    // At alpha 255 the premultiplied pixel is the colour itself.
    EXPECT_EQ(0xFF000000u | (GetRValue(kColour) << 16) | (GetGValue(kColour) << 8) | GetBValue(kColour), p.At(cx, cy));
}

TEST_F(FrameShadowPaint, CornersAreQuarterPies)
{
    const Pixels p = Paint();
    ASSERT_TRUE(drawn);
    const int w = p.width, h = p.height;
    // The very corner lies outside the quarter circle: a square corner would be shaded there.
    EXPECT_EQ(0, p.Alpha(0, 0));
    EXPECT_EQ(0, p.Alpha(2, 2));
    // Inside the circle, well within the radius, it is shaded.
    EXPECT_GT(p.Alpha(kSize - 4, kSize - 4), 0);
    // Round, not square: at the same distance from the inner corner, the diagonal is fainter than
    // the straight edge.
    EXPECT_LT(p.Alpha(kSize - 8, kSize - 8), p.Alpha(kSize - 8, kSize + 1));
    // The four corners mirror each other, give or take the rasteriser's one-pixel rounding of a
    // pie's far side.
    auto nearMirror = [&](int a, int x, int y, int sx, int sy) {
        int best = 255;
        for (int k = -1; k <= 1; ++k)
            best = std::min(best, std::abs(a - p.Alpha(x + k * sx, y + k * sy)));
        return best;
    };
    // Samples d = 0, 3, 6 and 9 along the top-left diagonal.
    for (int d = 0; d < kSize; d += 3) {
        SCOPED_TRACE(d);
        const int a = p.Alpha(d, d);
        EXPECT_LE(nearMirror(a, w - 1 - d, d, 1, -1), 12);
        EXPECT_LE(nearMirror(a, w - 1 - d, h - 1 - d, 1, 1), 12);
        EXPECT_LE(nearMirror(a, d, h - 1 - d, -1, 1), 12);
    }
}

TEST_F(FrameShadowPaint, TheFeatureMaskDecidesTheConstantAlpha)
{
    const struct
    {
        int mask;
        BYTE alpha;
        bool drawn;
    } rows[] = {
        {0, 255, true},
        {QTK_SHADOW_MASK_FAINT, 2, true},
        {QTK_SHADOW_MASK_NO_RESIZE, 255, true},
        {QTK_SHADOW_MASK_FAINT | QTK_SHADOW_MASK_NO_RESIZE, 0, false},
        {QTK_SHADOW_MASK_ALL, 0, false},
    };
    // Each row checks both the constant alpha for base 255 and whether PaintPixels draws at that
    // mask.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mask);
        EXPECT_EQ(r.alpha, CQTKFrameShadow::ConstantAlphaFor(255, r.mask));
        const Pixels p = Paint(r.mask);
        EXPECT_EQ(r.drawn, drawn != FALSE);
        if (!r.drawn) {
            // The buffer was zeroed first, so a mask that stops drawing leaves alpha 0 beside the
            // owner.
            EXPECT_EQ(0, p.Alpha(kSize - 1, p.height / 2)) << "nothing painted";
        }
    }
    // With mask 0 the base alpha passes through unchanged.
    EXPECT_EQ(128, CQTKFrameShadow::ConstantAlphaFor(128, 0));
}

TEST_F(FrameShadowPaint, AGradientReshapesTheEdges)
{
    const Pixels plain = Paint();
    const int midY = plain.height / 2;
    // Fully clear over the outer half.
    const float factors[] = {1.0f, 1.0f, 0.0f, 0.0f};
    // The repeated position 0.5 makes a hard step between the two halves instead of a ramp.
    const float positions[] = {0.0f, 0.5f, 0.5f, 1.0f};
    shadow->SetGradient(4, factors, positions);
    const Pixels shaped = Paint();
    ASSERT_TRUE(drawn);
    EXPECT_GT(plain.Alpha(2, midY), 0);
    EXPECT_EQ(0, shaped.Alpha(2, midY)) << "outer half clear";
    EXPECT_GT(shaped.Alpha(kSize - 2, midY), 200) << "inner half opaque";
    shadow->SetGradient(0, nullptr, nullptr);
    // Comparing whole buffers shows the empty gradient reproduces every pixel of the plain paint.
    EXPECT_EQ(plain.bits, Paint().bits) << "an empty gradient restores the plain one";
}

TEST_F(FrameShadowPaint, ScreenshotOfAPaintedShadow)
{
    // Xvfb has no compositor to show layered alpha, so the shadow's own pixels are laid over a
    // light page here, with the owner drawn as a plain window.
    shadow->SetClipToOwner(TRUE);
    shadow->SetColor(RGB(0, 0, 0));
    const Pixels p = Paint();
    // The constant alpha a frame theme would give its shadow.
    const int constantAlpha = 110;
    ASSERT_TRUE(drawn);
    const int margin = 16;
    screen_shots::Shot shot;
    shot.width = p.width + 2 * margin;
    shot.height = p.height + 2 * margin;
    shot.pixels.assign(static_cast<size_t>(shot.width) * shot.height, RGB(250, 250, 250));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint32_t v = p.At(x, y);
            // a is the effective alpha once the constant alpha applies. The channels are already
            // premultiplied, so they are scaled the same way and the page is added with weight
            // 255-a. Solid black gives r = 250*145/255 = 142.
            const int a = static_cast<int>(v >> 24) * constantAlpha / 255;
            // Premultiplied over the page, as the layered window blends.
            const int r = static_cast<int>((v >> 16) & 0xFF) * constantAlpha / 255 + 250 * (255 - a) / 255;
            const int g = static_cast<int>((v >> 8) & 0xFF) * constantAlpha / 255 + 250 * (255 - a) / 255;
            const int b = static_cast<int>(v & 0xFF) * constantAlpha / 255 + 250 * (255 - a) / 255;
            shot.pixels[static_cast<size_t>(y + margin) * shot.width + x + margin] = RGB(r, g, b);
        }
    // Fills the owner's rectangle: a 22-row title band, then a light client area, which
    // shot.client marks.
    for (int y = kSize; y < p.height - kSize; ++y)
        for (int x = kSize; x < p.width - kSize; ++x)
            shot.pixels[static_cast<size_t>(y + margin) * shot.width + x + margin] =
                y < kSize + 22 ? RGB(60, 110, 180) : RGB(240, 240, 240);
    shot.client = RECT{margin + kSize, margin + kSize + 22, margin + p.width - kSize, margin + p.height - kSize};
    const std::wstring path = screen_shots::save(shot, L"frames", L"shadow", L"painted_shadow");
    EXPECT_FALSE(path.empty());
    // The page shows a darker band hugging the window and fading out.
    EXPECT_LT(GetBValue(shot.at(margin + kSize - 1, shot.height / 2)), 200);
    EXPECT_GT(GetBValue(shot.at(margin, shot.height / 2)), 200);
}
