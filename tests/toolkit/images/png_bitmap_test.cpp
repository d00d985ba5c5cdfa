#include <gtest/gtest.h>

#include "tests/toolkit/images/image_test_support.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/png_bitmap.h"

namespace
{
struct PngCase
{
    const wchar_t* file;
    bool loads;
    BOOL alpha;
    int width, height;
    // Expected pixels (x, y, BGRA) with a per-channel tolerance.
    struct Px
    {
        int x, y;
        uint32_t bgra;
    } px[3];
    int tolerance;
};

bool Near(uint32_t a, uint32_t b, int tol)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        if (ca - cb > tol || cb - ca > tol)
            return false;
    }
    return true;
}
} // namespace

TEST(PngBitmapTest, DecodesTheTransformationTable)
{
    const PngCase cases[] = {
        // Palette with a transparency chunk: four channels, alpha as stored.
        {L"palette_trns.png", true, TRUE, 2, 2,
         {{0, 0, Bgra(0, 0, 255, 0)}, {1, 0, Bgra(0, 255, 0, 128)}, {0, 1, Bgra(255, 0, 0, 255)}}, 0},
        // 16-bit grey: 8-bit RGB, alpha bytes 0.
        {L"grey16.png", true, FALSE, 2, 1,
         {{0, 0, Bgra(255, 255, 255, 0)}, {1, 0, Bgra(0x80, 0x80, 0x80, 0)}, {0, 0, Bgra(255, 255, 255, 0)}}, 0},
        // RGBA with a background chunk: composited onto blue, alpha dropped.
        {L"rgba_bkgd.png", true, FALSE, 2, 1,
         {{0, 0, Bgra(255, 0, 0, 0)}, {1, 0, Bgra(0, 255, 0, 0)}, {0, 0, Bgra(255, 0, 0, 0)}}, 0},
        // File gamma 1.0 against screen gamma 2.2: 128 becomes about 186.
        {L"gamma.png", true, FALSE, 1, 1,
         {{0, 0, Bgra(186, 186, 186, 0)}, {0, 0, Bgra(186, 186, 186, 0)}, {0, 0, Bgra(186, 186, 186, 0)}}, 2},
        // One row of RGBA.
        {L"one_row.png", true, TRUE, 5, 1,
         {{0, 0, Bgra(0, 0, 0, 1)}, {2, 0, Bgra(60, 40, 20, 101)}, {4, 0, Bgra(120, 80, 40, 201)}}, 0},
        {L"rgb.png", true, FALSE, 2, 2,
         {{0, 0, Bgra(0, 0, 255, 0)}, {1, 0, Bgra(0, 255, 0, 0)}, {1, 1, Bgra(30, 20, 10, 0)}}, 0},
        // A valid signature and nothing else fails in the header read.
        {L"signature_only.png", false, FALSE, 0, 0, {}, 0},
        // The PNG signature followed by a whole BMP file is still a broken PNG.
        {L"png_then_bmp.png", false, FALSE, 0, 0, {}, 0},
        {L"no_such_file.png", false, FALSE, 0, 0, {}, 0},
    };
    for (const PngCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "file " << std::string(c.file, c.file + wcslen(c.file)));
        CQTKGraphicBitmapPng png;
        png.m_bHasAlpha = TRUE;
        const BOOL ok = png.LoadFromFile(FixturePath(c.file).c_str());
        EXPECT_EQ(c.loads, ok != FALSE);
        if (!c.loads)
        {
            EXPECT_EQ(nullptr, png.GetSafeHandle());
            EXPECT_FALSE(png.m_bHasAlpha);
            continue;
        }
        EXPECT_EQ(c.alpha, png.m_bHasAlpha);
        DIBSECTION ds = {};
        ASSERT_EQ(static_cast<int>(sizeof(ds)), ::GetObjectW(png.GetSafeHandle(), sizeof(ds), &ds));
        EXPECT_EQ(32, ds.dsBm.bmBitsPixel);
        EXPECT_EQ(c.width, ds.dsBmih.biWidth);
        EXPECT_EQ(c.height, abs(ds.dsBmih.biHeight));
        const uint32_t* bits = static_cast<const uint32_t*>(ds.dsBm.bmBits);
        for (const auto& p : c.px)
            EXPECT_TRUE(Near(p.bgra, bits[p.y * c.width + p.x], c.tolerance))
                << "pixel " << p.x << "," << p.y << " is " << std::hex << bits[p.y * c.width + p.x];
    }
}

TEST(PngBitmapTest, TopLeftPixelIsTheFirstFourBytes)
{
    CQTKGraphicBitmapPng png;
    ASSERT_TRUE(png.LoadFromFile(FixturePath(L"rgb.png").c_str()));
    DIBSECTION ds = {};
    ASSERT_TRUE(::GetObjectW(png.GetSafeHandle(), sizeof(ds), &ds));
    const BYTE* first = static_cast<const BYTE*>(ds.dsBm.bmBits);
    EXPECT_EQ(0, first[0]);
    EXPECT_EQ(0, first[1]);
    EXPECT_EQ(255, first[2]);
}

TEST(PngBitmapTest, ReloadingReplacesAndFailureClears)
{
    CQTKGraphicBitmapPng png;
    ASSERT_TRUE(png.LoadFromFile(FixturePath(L"alpha.png").c_str()));
    EXPECT_TRUE(png.m_bHasAlpha);
    // A failed load deletes the previous bitmap and clears the flag.
    EXPECT_FALSE(png.LoadFromFile(FixturePath(L"signature_only.png").c_str()));
    EXPECT_EQ(nullptr, png.GetSafeHandle());
    EXPECT_FALSE(png.m_bHasAlpha);
    ASSERT_TRUE(png.LoadFromFile(FixturePath(L"rgb.png").c_str()));
    EXPECT_FALSE(png.m_bHasAlpha);
}

TEST(PngBitmapTest, TruncatedAndCorruptStreamsFailCleanly)
{
    // Read the good file, then feed every prefix and some flipped bytes: each must fail or load,
    // never crash, and leave no buffer behind.
    HANDLE f = ::CreateFileW(FixturePath(L"alpha.png").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    BYTE data[256];
    DWORD size = 0;
    ::ReadFile(f, data, sizeof(data), &size, nullptr);
    ::CloseHandle(f);
    ASSERT_GT(size, 40u);
    for (DWORD n = 0; n < size; ++n)
    {
        CMemFile file(data, n, 0);
        CQTKGraphicBitmapPng png;
        EXPECT_FALSE(png.LoadFromStream(&file)) << n;
        file.Detach();
    }
    Pixels32 reference;
    {
        CMemFile file(data, size, 0);
        CQTKGraphicBitmapPng png;
        ASSERT_TRUE(png.LoadFromStream(&file));
        file.Detach();
        reference = ReadPixels32(static_cast<HBITMAP>(png.GetSafeHandle()));
        ASSERT_EQ(16u, reference.px.size());
    }
    // The image data chunk: every byte of its type, data and CRC is covered by the CRC.
    DWORD idatStart = 0, idatEnd = 0;
    for (DWORD at = 8; at + 12 <= size;)
    {
        const DWORD length = (DWORD(data[at]) << 24) | (DWORD(data[at + 1]) << 16) | (DWORD(data[at + 2]) << 8) |
                             data[at + 3];
        if (memcmp(data + at + 4, "IDAT", 4) == 0)
        {
            idatStart = at + 4;
            idatEnd = at + 8 + length + 4;
        }
        at += 12 + length;
    }
    ASSERT_LT(idatStart, idatEnd);
    ASSERT_LE(idatEnd, size);
    // Every byte after the signature flipped in one bit and in all bits: the load fails, or gives
    // exactly the good image (a changed pixel would mean a corruption got through).
    int loaded = 0, idatLoaded = 0;
    for (DWORD at = 8; at < size; ++at)
        for (BYTE flip : {BYTE(0x01), BYTE(0x20), BYTE(0xFF)})
        {
            BYTE copy[256];
            memcpy(copy, data, size);
            copy[at] ^= flip;
            CMemFile file(copy, size, 0);
            CQTKGraphicBitmapPng png;
            if (png.LoadFromStream(&file))
            {
                ++loaded;
                idatLoaded += at >= idatStart && at < idatEnd ? 1 : 0;
                const Pixels32 got = ReadPixels32(static_cast<HBITMAP>(png.GetSafeHandle()));
                EXPECT_EQ(reference.width, got.width) << at;
                EXPECT_EQ(reference.height, got.height) << at;
                EXPECT_EQ(reference.px, got.px) << "byte " << at << " flipped by " << int(flip);
            }
            file.Detach();
        }
    EXPECT_EQ(0, idatLoaded) << "a flipped image data byte fails its CRC";
    EXPECT_LT(loaded, 3 * static_cast<int>(size - 8) / 10) << "nearly every flip is caught";
}

TEST(PngBitmapTest, SerialAndParallelConversionAgree)
{
    Pixels32 serial, parallel;
    {
        ParallelModeScope mode(1);
        CQTKGraphicBitmapPng png;
        ASSERT_TRUE(png.LoadFromFile(FixturePath(L"big.png").c_str()));
        serial = ReadPixels32(static_cast<HBITMAP>(png.GetSafeHandle()));
    }
    {
        ParallelModeScope mode(2);
        CQTKGraphicBitmapPng png;
        ASSERT_TRUE(png.LoadFromFile(FixturePath(L"big.png").c_str()));
        parallel = ReadPixels32(static_cast<HBITMAP>(png.GetSafeHandle()));
    }
    ASSERT_EQ(300, serial.width);
    EXPECT_EQ(serial.px, parallel.px);
    // Spot check of the formula: pixel (x, y) was R = x, G = y, B = x + y, A = 7x + y (mod 256).
    EXPECT_EQ(Bgra((17 + 250) & 255, 250, 17, (7 * 17 + 250) & 255), serial.At(17, 250));
}
