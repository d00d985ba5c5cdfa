/*
 * Compares the image manager's alpha-blend and transparent-blit emulations, pixel by pixel, with
 * the system functions that DrawHelpersInstance holds. It also checks placement, stretching and
 * the defaults of DrawAlphaBitmap. Dc gives each test a memory DC with a 32-bit DIB selected into
 * it and a pointer to that DIB's bits. The bits are read directly after GdiFlush has finished any
 * pending drawing.
 */
#include <gtest/gtest.h>

#include "tests/toolkit/images/image_test_support.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/images/image_manager.h"

namespace
{
// Premultiplied sources against backgrounds, every combination once.
const uint32_t kSources[] = {Bgra(0, 0, 0, 0), Bgra(255, 255, 255, 255), Bgra(128, 64, 0, 128), Bgra(10, 20, 30, 40),
                             Bgra(1, 1, 1, 1), Bgra(200, 100, 0, 254), Bgra(127, 127, 127, 127), Bgra(0, 90, 90, 90)};
// All backgrounds have alpha 0, and only the colour channels are compared below.
const uint32_t kBackgrounds[] = {Bgra(0, 0, 0, 0), Bgra(255, 255, 255, 0), Bgra(10, 200, 90, 0), Bgra(77, 1, 254, 0)};
const int kCount = sizeof(kSources) / sizeof(kSources[0]);
const int kBackCount = sizeof(kBackgrounds) / sizeof(kBackgrounds[0]);

// bits is declared before bmp, so its nullptr initializer runs before MakeDib32 writes the
// pointer; if it were declared after, it would overwrite that pointer. The destructor selects the
// old object back first because a bitmap still selected into a DC cannot be deleted.
struct Dc
{
    Dc(int w, int h, const std::vector<uint32_t>& px) : dc(::CreateCompatibleDC(nullptr)), bmp(MakeDib32(w, h, px, &bits))
    {
        old = ::SelectObject(dc, bmp);
    }
    ~Dc()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bmp);
        ::DeleteDC(dc);
    }
    HDC dc;
    uint32_t* bits = nullptr;
    HBITMAP bmp;
    HGDIOBJ old;
};

// Together with BackgroundRow, position i pairs source i % 8 with background i / 8. For example,
// position 10 puts the third source over the second background, so the 32-pixel strip holds each
// pair once.
std::vector<uint32_t> SourceRow()
{
    std::vector<uint32_t> row;
    for (int b = 0; b < kBackCount; ++b)
        row.insert(row.end(), std::begin(kSources), std::end(kSources));
    return row;
}

std::vector<uint32_t> BackgroundRow()
{
    std::vector<uint32_t> row;
    for (int b = 0; b < kBackCount; ++b)
        row.insert(row.end(), kCount, kBackgrounds[b]);
    return row;
}
} // namespace

TEST(BlittingTest, AlphaBlendEmulationMatchesTheSystemBlend)
{
    EnsureToolkitServices();
    PFNQTKALPHABLEND blend = DrawHelpersInstance()->m_pfnAlphaBlend;
    ASSERT_NE(nullptr, blend);
    const int w = kCount * kBackCount;
    Dc source(w, 1, SourceRow());
    Dc system(w, 1, BackgroundRow());
    Dc emulated(w, 1, BackgroundRow());
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(blend(system.dc, 0, 0, w, 1, source.dc, 0, 0, w, 1, bf));
    ASSERT_TRUE(CQTKImageManager::AlphaBlendEmulated(emulated.dc, 0, 0, w, 1, source.dc, 0, 0, w, 1));
    ::GdiFlush();
    // The emulation truncates (source + background x (255 - alpha) / 255); Wine's msimg32 rounds
    // the background term to nearest, so the two may differ by 1 in a channel, never more.
    const std::vector<uint32_t> src = SourceRow(), back = BackgroundRow();
    for (int i = 0; i < w; ++i)
    {
        // Example: source Bgra(128, 64, 0, 128) over white gives inverse 127, and blue becomes 128
        // + 255 x 127 / 255 = 255.
        const unsigned inverse = 255 - (src[i] >> 24);
        for (int shift = 0; shift < 24; shift += 8)
        {
            const unsigned s = (src[i] >> shift) & 255, b = (back[i] >> shift) & 255;
            const int sys = (system.bits[i] >> shift) & 255, emu = (emulated.bits[i] >> shift) & 255;
            EXPECT_EQ(static_cast<int>((s + b * inverse / 255) & 255), emu)
                << "source " << std::hex << src[i] << " over " << back[i] << " shift " << std::dec << shift;
            EXPECT_LE(abs(sys - emu), 1) << "source " << std::hex << src[i] << " over " << back[i];
        }
    }
    // The dispatching form takes the system blend here and gives the same pixels.
    Dc dispatched(w, 1, BackgroundRow());
    RECT r = {0, 0, w, 1};
    ASSERT_TRUE(CQTKImageManager::AlphaBlend(dispatched.dc, r, source.dc, r));
    ::GdiFlush();
    for (int i = 0; i < w; ++i)
        EXPECT_EQ(system.bits[i] & 0xFFFFFF, dispatched.bits[i] & 0xFFFFFF) << i;
}

TEST(BlittingTest, AlphaBlendEmulationStretchesAndPlaces)
{
    Dc source(2, 1, {Bgra(255, 0, 0, 255), Bgra(0, 0, 0, 0)});
    Dc target(8, 4, std::vector<uint32_t>(32, Bgra(0, 255, 0, 0)));
    // The 2 x 1 source is stretched over x 2 to 5 and y 1 to 2 of the 8 x 4 target: the opaque red
    // pixel covers columns 2 and 3, and the transparent one covers columns 4 and 5.
    ASSERT_TRUE(CQTKImageManager::AlphaBlendEmulated(target.dc, 2, 1, 4, 2, source.dc, 0, 0, 2, 1));
    ::GdiFlush();
    EXPECT_EQ(Bgra(0, 255, 0, 0), target.bits[1 * 8 + 1] & 0xFFFFFF) << "outside stays";
    EXPECT_EQ(Bgra(255, 0, 0, 0), target.bits[1 * 8 + 2] & 0xFFFFFF);
    EXPECT_EQ(Bgra(255, 0, 0, 0), target.bits[2 * 8 + 3] & 0xFFFFFF);
    EXPECT_EQ(Bgra(0, 255, 0, 0), target.bits[2 * 8 + 4] & 0xFFFFFF) << "transparent half";
    EXPECT_EQ(Bgra(0, 255, 0, 0), target.bits[3 * 8 + 2] & 0xFFFFFF) << "below the area";
}

TEST(BlittingTest, TransparentBltEmulationMatchesTheSystemBlit)
{
    EnsureToolkitServices();
    PFNQTKTRANSPARENTBLT blt = DrawHelpersInstance()->m_pfnTransparentBlt;
    ASSERT_NE(nullptr, blt);
    const std::vector<uint32_t> src = {Bgra(255, 0, 255, 0), Bgra(0, 0, 0, 0),     Bgra(10, 20, 30, 0),
                                       Bgra(255, 0, 255, 0), Bgra(255, 255, 255, 0), Bgra(1, 2, 3, 0)};
    // Magenta matches two source pixels and black and white match one each. RGB(3, 2, 1) matches
    // the last pixel, stored as Bgra(1, 2, 3, 0), so the key's byte order is checked too.
    const COLORREF keys[] = {RGB(255, 0, 255), RGB(0, 0, 0), RGB(255, 255, 255), RGB(3, 2, 1)};
    for (COLORREF key : keys)
    {
        // Scale 2 stretches the 3 x 2 source over the whole 6 x 4 target.
        for (int scale : {1, 2})
        {
            Dc source(3, 2, src);
            Dc system(6, 4, std::vector<uint32_t>(24, Bgra(0, 128, 0, 0)));
            Dc emulated(6, 4, std::vector<uint32_t>(24, Bgra(0, 128, 0, 0)));
            ASSERT_TRUE(blt(system.dc, 0, 0, 3 * scale, 2 * scale, source.dc, 0, 0, 3, 2, key));
            ASSERT_TRUE(DrawTransparentEmulated(emulated.dc, 0, 0, 3 * scale, 2 * scale, source.dc, 0, 0, 3, 2, key));
            ::GdiFlush();
            for (int i = 0; i < 24; ++i)
                EXPECT_EQ(system.bits[i] & 0xFFFFFF, emulated.bits[i] & 0xFFFFFF)
                    << "key " << std::hex << key << " scale " << scale << " pixel " << std::dec << i;
        }
    }
    Dc dummy(1, 1, {0});
    // A null destination DC makes the emulation fail.
    EXPECT_FALSE(DrawTransparentEmulated(nullptr, 0, 0, 1, 1, dummy.dc, 0, 0, 1, 1, 0));
}

TEST(BlittingTest, DrawAlphaBitmapUsesTheDestinationSizeByDefault)
{
    EnsureToolkitServices();
    HBITMAP image = MakeDib32(2, 2, {Bgra(0, 0, 255, 255), Bgra(0, 0, 0, 0), Bgra(0, 0, 0, 0), Bgra(0, 0, 255, 255)});
    DibCanvas canvas(6, 6, RGB(0, 255, 0));
    CDC* dc = CDC::FromHandle(canvas.dc());
    // No source size is given, so the 2 x 2 image is drawn at 2 x 2: its opaque diagonal turns red
    // and its transparent pixels leave the green.
    CQTKImageManager::DrawAlphaBitmap(dc, image, 1, 1, 2, 2);
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(1, 1));
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(2, 1));
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(2, 2));
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(3, 3));
    // A source rectangle of one pixel stretched over 4 x 4.
    CQTKImageManager::DrawAlphaBitmap(dc, image, 2, 2, 4, 4, 1, 1, 1, 1);
    // The single red pixel at (1, 1) of the image now fills (2, 2) to (5, 5).
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(5, 5));
    ::DeleteObject(image);
}
