/*
 * Table-driven tests for the image manager's pixel routines: premultiplying alpha with its report
 * value, blending two bitmaps, splitting a strip, mirroring an icon bitmap and building shadow
 * images. Inputs come from MakeDib32 or raw BGRA bytes, and the results are read back through
 * ReadPixels32 or a DibCanvas and compared whole. Where a routine's loop may run on workers, the
 * test repeats under parallel modes 1 and 2 and expects the same output each time.
 * ParallelModeScope and ShadowColourScope put back the shared settings a test changes.
 */
#include <gtest/gtest.h>

#include "tests/toolkit/images/image_test_support.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/images/image_manager.h"

namespace
{
// Lays count copies of one pixel's bytes end to end. For example, Repeat({9, 8, 7, 255}, 2) gives
// 9, 8, 7, 255, 9, 8, 7, 255.
std::vector<BYTE> Repeat(std::initializer_list<BYTE> pixel, size_t count)
{
    std::vector<BYTE> out;
    for (size_t i = 0; i < count; ++i)
        out.insert(out.end(), pixel);
    return out;
}
} // namespace

TEST(PixelOperationsTest, PreMultiplyTable)
{
    struct Case
    {
        const char* name;
        std::vector<BYTE> in;
        int start;
        std::vector<BYTE> out;
        int report;
    };
    // start is the report passed in and report the value expected back. In these rows 0 stays 0
    // for uniform input, -1 becomes 1 with opaque pixels but stays -1 with transparent ones, and 1
    // stays 1. Half-white premultiplies to 255 * 128 / 255 = 128. Bytes past the last whole pixel
    // are left alone.
    std::vector<Case> cases = {
        {"one half-transparent white pixel", {255, 255, 255, 128}, 0, {128, 128, 128, 128}, 1},
        {"all opaque from 0", Repeat({9, 8, 7, 255}, 1000), 0, Repeat({9, 8, 7, 255}, 1000), 0},
        {"all opaque from -1", Repeat({9, 8, 7, 255}, 1000), -1, Repeat({9, 8, 7, 255}, 1000), 1},
        {"all transparent from 0", Repeat({9, 8, 7, 0}, 1000), 0, Repeat({0, 0, 0, 0}, 1000), 0},
        {"all transparent from -1", Repeat({9, 8, 7, 0}, 1000), -1, Repeat({0, 0, 0, 0}, 1000), -1},
        {"three bytes", {10, 20, 30}, 0, {10, 20, 30}, 0},
        {"five bytes: only pixel 0", {255, 255, 255, 0, 77}, 0, {0, 0, 0, 0, 77}, 0},
        {"a report of 1 is never cleared", Repeat({9, 8, 7, 255}, 10), 1, Repeat({9, 8, 7, 255}, 10), 1},
    };
    for (int mode : {1, 2})
    {
        ParallelModeScope scope(mode);
        // Each case is taken by value so both modes start from the untouched input, because the
        // call rewrites c.in in place.
        for (Case c : cases)
        {
            int report = c.start;
            CQTKImageManager::PreMultiplyAlphaBitmapBits(c.in.data(), static_cast<UINT>(c.in.size()), &report);
            EXPECT_EQ(c.out, c.in) << c.name << " mode " << mode;
            EXPECT_EQ(c.report, report) << c.name << " mode " << mode;
        }
    }
}

TEST(PixelOperationsTest, AlphaReportDoesNotDependOnPixelOrder)
{
    // Opaque and fully transparent pixels together mean alpha from a report of 0, whichever comes
    // first and however the loop is split into chunks.
    const size_t n = 100000;
    for (int mode : {1, 2})
    {
        ParallelModeScope scope(mode);
        for (bool transparentFirst : {true, false})
        {
            std::vector<BYTE> px;
            for (size_t i = 0; i < n; ++i)
            {
                const bool firstHalf = i < n / 2;
                // With n = 100000, the first 50000 pixels get alpha 0 when transparentFirst is
                // true (255 otherwise), and the rest get the other value.
                const BYTE a = (firstHalf == transparentFirst) ? 0 : 255;
                px.insert(px.end(), {50, 60, 70, a});
            }
            int report = 0;
            CQTKImageManager::PreMultiplyAlphaBitmapBits(px.data(), static_cast<UINT>(px.size()), &report);
            EXPECT_EQ(1, report) << "mode " << mode << " transparent first " << transparentFirst;
        }
    }
}

TEST(PixelOperationsTest, SerialAndParallelPremultiplyAgree)
{
    const int n = 250000;
    std::vector<BYTE> base(static_cast<size_t>(n) * 4);
    for (int i = 0; i < n; ++i)
    {
        // Blue runs through 0..255, and alpha is i * 7 cut to a byte. Since 7 and 256 share no
        // factor, every alpha from 0 to 255 appears in each run of 256 pixels.
        base[i * 4 + 0] = static_cast<BYTE>(i);
        base[i * 4 + 1] = static_cast<BYTE>(i >> 3);
        base[i * 4 + 2] = 200;
        base[i * 4 + 3] = static_cast<BYTE>(i * 7);
    }
    std::vector<BYTE> serial = base, parallel = base;
    int rs = 0, rp = 0;
    {
        ParallelModeScope scope(1);
        CQTKImageManager::PreMultiplyAlphaBitmapBits(serial.data(), static_cast<UINT>(serial.size()), &rs);
    }
    {
        ParallelModeScope scope(2);
        CQTKImageManager::PreMultiplyAlphaBitmapBits(parallel.data(), static_cast<UINT>(parallel.size()), &rp);
    }
    EXPECT_EQ(serial, parallel);
    EXPECT_EQ(rs, rp);
    for (int i : {0, 1, 1234, n - 1})
    {
        const unsigned a = base[i * 4 + 3];
        // Checks blue against b * a / 255, truncated, and 0 when alpha is 0. For example, i = 1234
        // gives b = 210 and a = 190, so 210 * 190 / 255 = 156.
        EXPECT_EQ(a ? base[i * 4] * a / 255 : 0u, serial[i * 4]) << i;
    }
}

TEST(PixelOperationsTest, BlendImages)
{
    // All background alphas are 0, and the expected results keep alpha 0 as well.
    const std::vector<uint32_t> background = {Bgra(10, 20, 30, 0), Bgra(40, 50, 60, 0), Bgra(200, 150, 100, 0),
                                              Bgra(0, 0, 0, 0)};
    struct Case
    {
        const char* name;
        uint32_t source;
        BOOL sourceMirrored, backgroundMirrored;
        std::vector<uint32_t> expected;
    };
    // The mirrored-background row swaps the two pixels within each row of the 2x2 image, while the
    // rows keep their order.
    const Case cases[] = {
        {"transparent source shows the background", Bgra(0, 0, 0, 0), FALSE, FALSE, background},
        {"opaque source covers it", Bgra(1, 2, 3, 255), FALSE, FALSE, std::vector<uint32_t>(4, Bgra(1, 2, 3, 0))},
        // Premultiplied half white over the background: 128 + b * 127 / 255.
        {"half source",
         Bgra(128, 128, 128, 128),
         FALSE,
         FALSE,
         {Bgra(128 + 10 * 127 / 255, 128 + 20 * 127 / 255, 128 + 30 * 127 / 255, 0),
          Bgra(128 + 40 * 127 / 255, 128 + 50 * 127 / 255, 128 + 60 * 127 / 255, 0),
          Bgra(128 + 200 * 127 / 255, 128 + 150 * 127 / 255, 128 + 100 * 127 / 255, 0), Bgra(128, 128, 128, 0)}},
        {"mirrored background",
         Bgra(0, 0, 0, 0),
         FALSE,
         TRUE,
         {background[1], background[0], background[3], background[2]}},
    };
    for (const Case& c : cases)
    {
        HBITMAP src = MakeDib32(2, 2, std::vector<uint32_t>(4, c.source));
        HBITMAP back = MakeDib32(2, 2, background);
        // An empty vector leaves the result's pixels unset, so everything compared afterwards was
        // written by the blend.
        HBITMAP result = MakeDib32(2, 2, {});
        EXPECT_TRUE(CQTKImageManager::BlendImages(src, c.sourceMirrored, back, c.backgroundMirrored, result)) << c.name;
        EXPECT_EQ(c.expected, ReadPixels32(result).px) << c.name;
        ::DeleteObject(src);
        ::DeleteObject(back);
        ::DeleteObject(result);
    }
    // Mirrored source: pixel i takes source pixel width - 1 - i.
    HBITMAP src = MakeDib32(2, 1, {Bgra(1, 1, 1, 255), Bgra(2, 2, 2, 255)});
    HBITMAP back = MakeDib32(2, 1, {0, 0});
    HBITMAP result = MakeDib32(2, 1, {});
    EXPECT_TRUE(CQTKImageManager::BlendImages(src, TRUE, back, FALSE, result));
    EXPECT_EQ((std::vector<uint32_t>{Bgra(2, 2, 2, 0), Bgra(1, 1, 1, 0)}), ReadPixels32(result).px);

    // Refusals: sizes differ, a 24-bit bitmap, a null handle.
    HBITMAP other = MakeDib32(3, 1, {0, 0, 0});
    EXPECT_FALSE(CQTKImageManager::BlendImages(src, FALSE, other, FALSE, result));
    BITMAPINFO bmi = {};
    // The aggregate fills biSize, biWidth 2, biHeight 1, biPlanes 1, biBitCount 24 and
    // biCompression BI_RGB. This gives a bottom-up 24-bit section.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 1, 1, 24, BI_RGB};
    void* p = nullptr;
    HBITMAP rgb = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
    EXPECT_FALSE(CQTKImageManager::BlendImages(src, FALSE, rgb, FALSE, result));
    EXPECT_FALSE(CQTKImageManager::BlendImages(src, FALSE, nullptr, FALSE, result));
    for (HBITMAP b : {src, back, result, other, rgb})
        ::DeleteObject(b);
}

TEST(PixelOperationsTest, SplitBitmap)
{
    // Pixel (x, y) carries x in blue and y in green, so a part's pixel tells which column and row
    // of the strip it came from.
    std::vector<uint32_t> px(64 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            px[y * 64 + x] = Bgra(x, y, 7, 255);
    HBITMAP strip = MakeDib32(64, 16, px);
    for (int mode : {1, 2})
    {
        ParallelModeScope scope(mode);
        HBITMAP parts[4] = {};
        // A 64-wide strip cut into 4 gives parts 16 wide. Part i starts at strip column 16 * i, so
        // its pixel (15, 9) is strip column 16 * i + 15, row 9.
        ASSERT_TRUE(CQTKImageManager::SplitBitmap(strip, 4, parts));
        for (int i = 0; i < 4; ++i)
        {
            Pixels32 p = ReadPixels32(parts[i]);
            ASSERT_EQ(16, p.width);
            ASSERT_EQ(16, p.height);
            EXPECT_EQ(Bgra(16 * i, 0, 7, 255), p.At(0, 0));
            EXPECT_EQ(Bgra(16 * i + 15, 9, 7, 255), p.At(15, 9));
            ::DeleteObject(parts[i]);
        }
    }
    HBITMAP parts[1] = {};
    // A null source is refused even with room for one part.
    EXPECT_FALSE(CQTKImageManager::SplitBitmap(nullptr, 1, parts));
    ::DeleteObject(strip);
}

TEST(PixelOperationsTest, InvertAlphaBitmap)
{
    HBITMAP dib = MakeDib32(3, 2, {Bgra(1, 0, 0, 10), Bgra(2, 0, 0, 20), Bgra(3, 0, 0, 30), Bgra(4, 0, 0, 40),
                                   Bgra(5, 0, 0, 50), Bgra(6, 0, 0, 60)});
    // Each row is reversed left to right. The rows keep their order, and each pixel's alpha moves
    // with it.
    HBITMAP mirrored = CQTKImageManagerIcon::InvertAlphaBitmap(dib);
    ASSERT_NE(nullptr, mirrored);
    EXPECT_EQ((std::vector<uint32_t>{Bgra(3, 0, 0, 30), Bgra(2, 0, 0, 20), Bgra(1, 0, 0, 10), Bgra(6, 0, 0, 60),
                                     Bgra(5, 0, 0, 50), Bgra(4, 0, 0, 40)}),
              ReadPixels32(mirrored).px);
    ::DeleteObject(mirrored);
    ::DeleteObject(dib);

    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB};
    void* p = nullptr;
    HBITMAP rgb = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
    // A 24-bit bitmap is refused with a null result.
    EXPECT_EQ(nullptr, CQTKImageManagerIcon::InvertAlphaBitmap(rgb));
    ::DeleteObject(rgb);
}

namespace
{
// Sets the shadow base colour for one test and puts the previous override back.
class ShadowColourScope
{
public:
    // Reads override 31 straight from the table before replacing it, so the destructor restores
    // the earlier value, whatever it was.
    explicit ShadowColourScope(COLORREF colour) : m_old(ColorManagerInstance()->m_overrides[31])
    {
        ColorManagerInstance()->SetColorOverride(31, colour);
    }
    ~ShadowColourScope() { ColorManagerInstance()->SetColorOverride(31, m_old); }

private:
    COLORREF m_old;
};

void Solid2x2(CQTKImageManagerImageHandle& h, uint32_t bgra)
{
    uint32_t* bits = nullptr;
    // The pixel pointer from MakeDib32 is stored in m_pBits as well as attaching the bitmap, so
    // the handle exposes this DIB section's memory.
    h.AttachBitmap(MakeDib32(2, 2, std::vector<uint32_t>(4, bgra), &bits), FALSE);
    h.m_pBits = reinterpret_cast<BYTE*>(bits);
}
} // namespace

// The shadow image is a silhouette of the hot image (else the normal one) in three quarters of
// the shadow base colour (index 31), each pixel keeping its own transparency.
TEST(PixelOperationsTest, ShadowImageTable)
{
    EnsureToolkitServices();
    ShadowColourScope colour(RGB(200, 100, 41));  // shadow: red 150, green 75, blue 30 (truncated)
    // Worked values: half transparent gives 150 * 128 / 255 = 75, 75 * 128 / 255 = 37 and 30 * 128
    // / 255 = 15. The hot image's alpha of 51 gives 30, 15 and 6. An alpha of 1 truncates every
    // channel to 0.
    struct Case
    {
        const char* name;
        uint32_t normal;
        bool hot;
        uint32_t hotPixel;
        uint32_t shadow;
    } cases[] = {
        {"opaque", Bgra(10, 20, 30, 255), false, 0, Bgra(30, 75, 150, 255)},
        {"opaque white", Bgra(255, 255, 255, 255), false, 0, Bgra(30, 75, 150, 255)},
        // Premultiplied: each colour times alpha / 255, truncated.
        {"half transparent", Bgra(5, 5, 5, 128), false, 0, Bgra(15, 37, 75, 128)},
        {"nearly transparent", Bgra(1, 1, 1, 1), false, 0, Bgra(0, 0, 0, 1)},
        {"transparent", Bgra(0, 0, 0, 0), false, 0, Bgra(0, 0, 0, 0)},
        {"the hot image wins", Bgra(10, 20, 30, 255), true, Bgra(0, 0, 0, 0), Bgra(0, 0, 0, 0)},
        {"the hot image's alpha", Bgra(0, 0, 0, 0), true, Bgra(40, 40, 40, 51), Bgra(6, 15, 30, 51)},
    };
    for (const Case& c : cases)
    {
        CQTKImageManagerIcon icon(1, 2, 2, nullptr);
        CQTKImageManagerImageHandle normal, hot;
        Solid2x2(normal, c.normal);
        icon.SetNormalImage(normal);
        if (c.hot)
        {
            Solid2x2(hot, c.hotPixel);
            icon.SetHotImage(hot);
        }
        // The source colours never reach the shadow; only alpha counts. That is why opaque and
        // opaque white both give 150, 75, 30.
        CQTKImageManagerImageHandle* shadow = icon.GetShadowImage();
        ASSERT_NE(nullptr, shadow) << c.name;
        const Pixels32 p = ReadPixels32(shadow->GetBitmap());
        ASSERT_EQ(4u, p.px.size()) << c.name;
        EXPECT_EQ(c.shadow, p.At(0, 0)) << c.name << std::hex << " got " << p.At(0, 0);
        EXPECT_EQ(c.shadow, p.At(1, 1)) << c.name;
    }

    // An icon without alpha: its opaque pixels (black in the mask) take the shadow colour, the
    // transparent ones stay transparent.
    HDC screen = ::GetDC(nullptr);
    HBITMAP colourBitmap = ::CreateCompatibleBitmap(screen, 4, 4);
    ::ReleaseDC(nullptr, screen);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, colourBitmap);
    // Transparent pixels of an icon are black in its colour bitmap; the opaque ones are red.
    RECT all = {0, 0, 4, 4}, right = {2, 0, 4, 4};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(dc, &right, red);
    ::DeleteObject(red);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // Mask rows of 16 bits: the left half of every row transparent (white), the right half opaque.
    const WORD maskRows[4] = {0x00C0, 0x00C0, 0x00C0, 0x00C0};
    // Monochrome rows are padded to 16 bits. The WORD 0x00C0 is stored as bytes C0 00, and in C0
    // the two high bits, the two leftmost pixels, are set, so the mask marks those pixels
    // transparent.
    HBITMAP mask = ::CreateBitmap(4, 4, 1, 1, maskRows);
    // The fields are fIcon TRUE, hotspot 0, 0, then the mask and the colour bitmap.
    ICONINFO ii = {TRUE, 0, 0, mask, colourBitmap};
    CQTKImageManagerIcon icon(1, 4, 4, nullptr);
    CQTKImageManagerImageHandle plain(::CreateIconIndirect(&ii), FALSE);
    icon.SetNormalImage(plain);
    ::DeleteObject(colourBitmap);
    ::DeleteObject(mask);
    CQTKImageManagerImageHandle* shadow = icon.GetShadowImage();
    ASSERT_NE(nullptr, shadow->GetIcon());
    DibCanvas canvas(4, 4, RGB(0, 255, 0));
    ::DrawIconEx(canvas.dc(), 0, 0, shadow->GetIcon(), 4, 4, 0, nullptr, DI_NORMAL);
    // The green background shows through where the mask is white. (0, 1) and (1, 2) lie in the
    // left half.
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(0, 1)) << "transparent pixel";
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(1, 2)) << "transparent pixel";
    // The right half is opaque in the mask, so it is drawn in the shadow colour instead of red.
    EXPECT_EQ(RGB(150, 75, 30), canvas.At(2, 1)) << "opaque pixel in the shadow colour";
    EXPECT_EQ(RGB(150, 75, 30), canvas.At(3, 3)) << "opaque pixel in the shadow colour";
}
