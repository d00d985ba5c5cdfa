/*
 * Checks the image manager's loaders and bitmap helpers against fixture files and resources of the
 * test executable. It covers BMP, PNG, JPEG and GIF files, PNG and 32-bit bitmap resources,
 * premultiplying, bit extraction, pixel reads and icon scaling. Each test loads a handle, checks
 * the alpha report and the pixels read back through ReadPixels32, then deletes what it received.
 * The alpha report starts at 7, which is neither TRUE nor FALSE, so an expectation on it also
 * shows whether the loader wrote it at all.
 */
#include <gtest/gtest.h>

#include "tests/toolkit/images/image_test_support.h"
#include "toolkit/images/image_manager.h"

namespace
{
// GetObjectW fills and returns the whole DIBSECTION only for a DIB section; for a device-dependent
// bitmap it returns a smaller size, so the size comparison tells the two kinds apart.
bool IsDibSection(HBITMAP bitmap)
{
    DIBSECTION ds = {};
    return ::GetObjectW(bitmap, sizeof(ds), &ds) == sizeof(ds);
}

// Resources such as ALPHAPNG and SHORT32 are looked up in the test executable's own module.
HINSTANCE Self()
{
    return ::GetModuleHandleW(nullptr);
}
} // namespace

TEST(BitmapLoadingTest, BmpFilesByDepth)
{
    BOOL alpha = 7;
    HBITMAP plain = CQTKImageManager::LoadBitmapFromFile(FixturePath(L"plain24.bmp").c_str(), &alpha);
    ASSERT_NE(nullptr, plain);
    EXPECT_FALSE(alpha);
    EXPECT_FALSE(IsDibSection(plain)) << "a 24-bit file loads as a device-dependent bitmap";
    Pixels32 p = ReadPixels32(plain);
    // A device-dependent bitmap carries no alpha byte, so only the low 24 colour bits are
    // compared.
    EXPECT_EQ(Bgra(0, 0, 255, 0), p.At(0, 0) & 0xFFFFFF);
    EXPECT_EQ(Bgra(255, 0, 0, 0), p.At(3, 3) & 0xFFFFFF);
    ::DeleteObject(plain);

    alpha = 7;
    HBITMAP withAlpha = CQTKImageManager::LoadBitmapFromFile(FixturePath(L"alpha32.bmp").c_str(), &alpha);
    ASSERT_NE(nullptr, withAlpha);
    EXPECT_TRUE(alpha);
    EXPECT_TRUE(IsDibSection(withAlpha));
    p = ReadPixels32(withAlpha);
    // Here the top byte is compared too: the DIB keeps the stored values, so white at alpha 128
    // stays 255 in each channel rather than being premultiplied.
    EXPECT_EQ(Bgra(255, 255, 255, 128), p.At(1, 0));
    EXPECT_EQ(Bgra(0, 255, 0, 255), p.At(1, 1));
    ::DeleteObject(withAlpha);
}

TEST(BitmapLoadingTest, PngFilesAndBrokenPngs)
{
    BOOL alpha = 7;
    HBITMAP png = CQTKImageManager::LoadBitmapFromFile(FixturePath(L"alpha.png").c_str(), &alpha);
    ASSERT_NE(nullptr, png);
    EXPECT_TRUE(alpha);
    ::DeleteObject(png);
    // Signature plus a valid BMP: no other format is tried after the PNG decoder failed.
    alpha = 7;
    EXPECT_EQ(nullptr, CQTKImageManager::LoadBitmapFromFile(FixturePath(L"png_then_bmp.png").c_str(), &alpha));
    // A failed load leaves the report untouched at 7.
    EXPECT_EQ(7, alpha);
    EXPECT_EQ(nullptr, CQTKImageManager::LoadBitmapFromFile(FixturePath(L"missing.bmp").c_str(), &alpha));
}

TEST(BitmapLoadingTest, JpegAndGifThroughOlePictures)
{
    if (!FixtureExists(L"blue.jpg"))
        GTEST_SKIP() << "ImageMagick was not available at build time";
    ::OleInitialize(nullptr);
    // Read before loading, because the transparent part of the GIF is expected to come out in this
    // colour.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    BOOL alpha = 7;
    HBITMAP jpeg = CQTKImageManager::LoadBitmapFromFile(FixturePath(L"blue.jpg").c_str(), &alpha);
    ASSERT_NE(nullptr, jpeg) << "OLE picture loading of JPEG";
    EXPECT_EQ(7, alpha) << "the OLE path leaves the alpha report alone";
    Pixels32 p = ReadPixels32(jpeg);
    EXPECT_EQ(4, p.width);
    EXPECT_EQ(4, p.height);
    // JPEG is lossy, so the blue is compared with a tolerance of 8; the shifts rebuild a COLORREF
    // from a BGRA pixel, taking red from bits 16 to 23 and blue from bits 0 to 7.
    EXPECT_TRUE(ColorNear(RGB(0, 0, 255), RGB((p.At(1, 1) >> 16) & 255, (p.At(1, 1) >> 8) & 255, p.At(1, 1) & 255), 8));
    ::DeleteObject(jpeg);

    // alpha is not reset here, so this call's report is not checked.
    HBITMAP gif = CQTKImageManager::LoadBitmapFromFile(FixturePath(L"half.gif").c_str(), &alpha);
    ASSERT_NE(nullptr, gif) << "OLE picture loading of GIF";
    p = ReadPixels32(gif);
    // Row 1, columns 0 and 3: the opaque red half and the transparent half of the image.
    const uint32_t left = p.At(0, 1), right = p.At(3, 1);
    EXPECT_EQ(RGB(255, 0, 0), RGB((left >> 16) & 255, (left >> 8) & 255, left & 255));
    EXPECT_EQ(face, RGB((right >> 16) & 255, (right >> 8) & 255, right & 255)) << "transparent part shows button face";
    ::DeleteObject(gif);
    ::OleUninitialize();
}

TEST(BitmapLoadingTest, Resources)
{
    BOOL alpha = 7;
    HBITMAP png = CQTKImageManager::LoadBitmapFromResource(Self(), L"ALPHAPNG", &alpha);
    ASSERT_NE(nullptr, png);
    EXPECT_TRUE(alpha);
    EXPECT_EQ(Bgra(255, 255, 255, 128), ReadPixels32(png).At(3, 0)) << "alpha as decoded";
    ::DeleteObject(png);

    // A "PNG" resource without the signature is ignored: the bitmap of the same name loads.
    EXPECT_TRUE(IsPngResource(Self(), L"ALPHAPNG"));
    EXPECT_FALSE(IsPngResource(Self(), L"NOTPNG"));
    alpha = 7;
    // This load goes to the bitmap resource, which comes back like plain24.bmp: no alpha, and
    // device-dependent.
    HBITMAP fallback = CQTKImageManager::LoadBitmapFromResource(Self(), L"NOTPNG", &alpha);
    ASSERT_NE(nullptr, fallback);
    EXPECT_FALSE(alpha);
    EXPECT_FALSE(IsDibSection(fallback));
    EXPECT_EQ(Bgra(0, 0, 255, 0), ReadPixels32(fallback).At(0, 0) & 0xFFFFFF);
    ::DeleteObject(fallback);

    // alpha was FALSE after the previous load, so TRUE shows that this call wrote it.
    HBITMAP alpha32 = CQTKImageManager::LoadBitmapFromResource(Self(), L"ALPHA32", &alpha);
    ASSERT_NE(nullptr, alpha32);
    EXPECT_TRUE(alpha);
    EXPECT_TRUE(IsDibSection(alpha32));
    Pixels32 p = ReadPixels32(alpha32);
    EXPECT_EQ(Bgra(255, 255, 255, 128), p.At(0, 0)) << "pixels as stored, not premultiplied";
    EXPECT_EQ(Bgra(0, 255, 0, 255), p.At(0, 3));
    ::DeleteObject(alpha32);

    // Header says 8 x 8 but only two rows follow; also with a top-down (negative) height, whose
    // 32-bit product would be negative and pass a length check.
    EXPECT_EQ(nullptr, LoadAlphaBitmapResource(Self(), L"SHORT32"));
    EXPECT_EQ(nullptr, LoadAlphaBitmapResource(Self(), L"SHORTTOPDOWN32"));
    HBITMAP topDown = LoadAlphaBitmapResource(Self(), L"TOPDOWN32");
    ASSERT_NE(nullptr, topDown);
    // The fixture's first stored row is its generator's row 1 (green 10): shown on top.
    EXPECT_EQ(Bgra(10, 10, 0, 255), ReadPixels32(topDown).At(1, 0)) << "rows stay top-down";
    EXPECT_EQ(Bgra(10, 0, 0, 255), ReadPixels32(topDown).At(1, 1));
    ::DeleteObject(topDown);
    // The general loader also gives null for the short resource, as well as for a name with no
    // resource at all.
    EXPECT_EQ(nullptr, CQTKImageManager::LoadBitmapFromResource(Self(), L"SHORT32", &alpha));
    EXPECT_EQ(nullptr, CQTKImageManager::LoadBitmapFromResource(Self(), L"NOSUCH", &alpha));
}

TEST(BitmapLoadingTest, PreMultiplyAlphaBitmapReports)
{
    HBITMAP opaque = MakeDib32(2, 2, {Bgra(10, 20, 30, 255), Bgra(40, 50, 60, 255), Bgra(1, 2, 3, 255),
                                      Bgra(200, 100, 50, 255)});
    // For an all-opaque bitmap, a report that starts at 0 stays 0 and one that starts at -1 comes
    // back as 1; either way the pixels are copied unchanged.
    struct Case
    {
        BOOL start, expected;
    } cases[] = {{0, 0}, {-1, 1}};
    for (const Case& c : cases)
    {
        BOOL report = c.start;
        BYTE* bits = nullptr;
        HBITMAP copy = CQTKImageManager::PreMultiplyAlphaBitmap(opaque, &report, &bits);
        ASSERT_NE(nullptr, copy);
        ASSERT_NE(nullptr, bits);
        // A new bitmap is returned, so the source is still the test's and is deleted at the end.
        EXPECT_NE(opaque, copy);
        EXPECT_EQ(c.expected, report);
        EXPECT_EQ(ReadPixels32(opaque).px, ReadPixels32(copy).px);
        ::DeleteObject(copy);
    }
    HBITMAP half = MakeDib32(1, 2, {Bgra(200, 100, 50, 128), Bgra(200, 100, 50, 0)});
    BOOL report = 0;
    HBITMAP copy = CQTKImageManager::PreMultiplyAlphaBitmap(half, &report, nullptr);
    EXPECT_EQ(1, report);
    Pixels32 p = ReadPixels32(copy);
    // Premultiplied with integer division: 200 x 128 / 255 = 100, 100 x 128 / 255 = 50 and 50 x
    // 128 / 255 = 25, while a pixel of alpha 0 becomes all zero. A partly transparent pixel turns
    // a report that started at 0 into 1.
    EXPECT_EQ(Bgra(200 * 128 / 255, 100 * 128 / 255, 50 * 128 / 255, 128), p.At(0, 0));
    EXPECT_EQ(0u, p.At(0, 1));
    ::DeleteObject(copy);
    // Without a report the pixels stay premultiplied.
    copy = CQTKImageManager::PreMultiplyAlphaBitmap(half, nullptr, nullptr);
    EXPECT_EQ(Bgra(200 * 128 / 255, 100 * 128 / 255, 50 * 128 / 255, 128), ReadPixels32(copy).At(0, 0));
    ::DeleteObject(copy);
    // Not a 32-bit bitmap.
    HDC screen = ::GetDC(nullptr);
    HBITMAP ddb = ::CreateCompatibleBitmap(screen, 4, 4);
    ::ReleaseDC(nullptr, screen);
    BITMAP bm = {};
    ::GetObjectW(ddb, sizeof(bm), &bm);
    // A compatible bitmap on a 32-bit screen would itself be 32-bit, so the refusal is only
    // checked at other depths.
    if (bm.bmBitsPixel != 32)
    {
        EXPECT_EQ(nullptr, CQTKImageManager::PreMultiplyAlphaBitmap(ddb, &report, nullptr));
    }
    ::DeleteObject(ddb);
    ::DeleteObject(opaque);
    ::DeleteObject(half);
}

TEST(BitmapLoadingTest, BitsAndArchiveForm)
{
    HBITMAP dib = MakeDib32(3, 2, {1, 2, 3, 4, 5, 6});
    BITMAPINFO* header = nullptr;
    BYTE* pixels = nullptr;
    UINT size = 0;
    // Three by two 32-bit pixels make 24 bytes; header and pixels come back as separate heap
    // blocks released with free, and no DC is needed.
    ASSERT_TRUE(CQTKImageManager::GetBitmapBits32(nullptr, dib, &header, &pixels, &size));
    EXPECT_EQ(24u, size);
    EXPECT_EQ(3, header->bmiHeader.biWidth);
    free(header);
    free(pixels);
    // On failure the header pointer is set back to null.
    EXPECT_FALSE(CQTKImageManager::GetBitmapBits32(nullptr, nullptr, &header, &pixels, &size));
    EXPECT_EQ(nullptr, header);

    UINT pixelBytes = 0, headerBytes = 0;
    ASSERT_TRUE(GetBitmapData(dib, &pixels, &pixelBytes, &header, &headerBytes));
    EXPECT_EQ(24u, pixelBytes);
    // 40 bytes of BITMAPINFOHEADER plus 12 more, which is room for three DWORDs after the header.
    EXPECT_EQ(40u + 12u, headerBytes);
    free(header);
    free(pixels);

    BYTE* copyBits = nullptr;
    HBITMAP copy = CopyAlphaBitmap(dib, &copyBits);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(nullptr, copyBits);
    EXPECT_EQ(ReadPixels32(dib).px, ReadPixels32(copy).px);
    ::DeleteObject(copy);
    CBitmap wrapped;
    // Attach hands the DIB to the CBitmap, whose destructor deletes it, so dib is not deleted
    // here.
    wrapped.Attach(dib);
    // Pixel (1, 1) of the 3-wide strip is the fifth value, 5, which sits in the blue byte: RGB(0,
    // 0, 5).
    EXPECT_EQ(RGB(0, 0, 5), GetBitmapPixel(&wrapped, 1, 1));
}

TEST(BitmapLoadingTest, ScaleIcon)
{
    std::vector<uint32_t> px(16 * 16, Bgra(0, 0, 255, 255));
    HBITMAP colour = MakeDib32(16, 16, px);
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, nullptr);
    // CreateIconIndirect copies both bitmaps, so the colour and mask bitmaps are deleted on their
    // own at the end.
    ICONINFO ii = {TRUE, 0, 0, mask, colour};
    HICON icon = ::CreateIconIndirect(&ii);
    ASSERT_NE(nullptr, icon);
    // A new width of 24 scales the icon, 16 keeps the size but still gives a new icon, and 0 gives
    // no icon.
    struct Case
    {
        int newWidth;
        int expected;
    } cases[] = {{24, 24}, {16, 16}, {0, 0}};
    for (const Case& c : cases)
    {
        HICON scaled = ScaleIcon(icon, 16, 16, c.newWidth);
        if (!c.expected)
        {
            EXPECT_EQ(nullptr, scaled);
            continue;
        }
        ASSERT_NE(nullptr, scaled) << c.newWidth;
        EXPECT_NE(icon, scaled);
        ICONINFO info = {};
        ASSERT_TRUE(::GetIconInfo(scaled, &info));
        BITMAP bm = {};
        ::GetObjectW(info.hbmMask, sizeof(bm), &bm);
        EXPECT_EQ(c.expected, bm.bmWidth);
        // A monochrome icon has no colour bitmap and stacks both masks in one bitmap of double
        // height, so in that case the height is halved.
        EXPECT_EQ(c.expected, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2);
        ::DeleteObject(info.hbmMask);
        ::DeleteObject(info.hbmColor);
        ::DestroyIcon(scaled);
    }
    // A source size of zero gives no icon either.
    EXPECT_EQ(nullptr, ScaleIcon(icon, 0, 0, 24));
    ::DestroyIcon(icon);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
}
