/*
 * Tests CQTKSvgImage as a whole: loading from text or from a stream, rasterizing once per
 * requested size, copying pixels with the document fitted at the top left, drawing with and
 * without alpha, drawing symbols through it, and keeping hostile documents within the size caps. A
 * failed load is checked to empty an image that was loaded before. LoadText and AlphaOf are shared
 * by the tests: one loads the whole string, the other reads the alpha byte of a top-down BGRA
 * buffer.
 */
#include "toolkit/images/svg_image.h"

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/images/svg_test_support.h"
#include "toolkit/base/primitive_symbols.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <string>
#include <vector>

namespace
{
bool LoadText(CQTKSvgImage& image, const std::string& text)
{
    // The length is the string's size, so no terminator is needed; the BOOL result is narrowed to
    // bool.
    return image.LoadFromText(text.data(), static_cast<int>(text.size()), 0) != FALSE;
}

uint8_t AlphaOf(const std::vector<uint8_t>& px, int width, int x, int y)
{
    // Rows are width pixels of 4 bytes each, and alpha is the fourth byte; for example, width 48
    // at (31, 31) reads index (31 * 48 + 31) * 4 + 3 = 6079.
    return px[(static_cast<size_t>(y) * width + x) * 4 + 3];
}
} // namespace

TEST(SvgImageTest, PixelsAreCachedPerSize)
{
    EnsureToolkitServices();
    CQTKSvgImage image;
    ASSERT_TRUE(LoadText(image, "<svg width='16' height='16'><rect width='16' height='16' fill='red'/></svg>"));
    EXPECT_EQ(16, image.GetWidth());
    DibCanvas canvas(40, 40, RGB(255, 255, 255));
    image.Draw(canvas.dc(), 0, 0, 16, 16, TRUE);
    // A second draw at the same size reuses the cached pixels, so the count stays 1.
    image.Draw(canvas.dc(), 0, 0, 16, 16, TRUE);
    EXPECT_EQ(1, image.GetRasterizeCount());
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(8, 8));
    // A new size rasterizes again. GetBitmap then reports that 20 x 20, 32-bit result, and reading
    // it does not rasterize.
    image.Draw(canvas.dc(), 0, 0, 20, 20, TRUE);
    EXPECT_EQ(2, image.GetRasterizeCount());
    CBitmap* bitmap = image.GetBitmap();
    ASSERT_TRUE(bitmap);
    BITMAP info = {};
    ASSERT_TRUE(bitmap->GetBitmap(&info));
    EXPECT_EQ(20, info.bmWidth);
    EXPECT_EQ(20, info.bmHeight);
    EXPECT_EQ(32, info.bmBitsPixel);
    // The 16-unit square reaches the last pixel of the 20 x 20 target, so it was scaled and not
    // drawn at its natural size.
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(19, 19));
    EXPECT_EQ(2, image.GetRasterizeCount());
}

TEST(SvgImageTest, TopLeftFitAndCopyPixels)
{
    CQTKSvgImage image;
    ASSERT_TRUE(LoadText(image, "<svg width='24' height='24'><rect width='24' height='24'/></svg>"));
    // 48 * 32 * 4 = 6144 bytes; passing one byte less is rejected before anything is written.
    const UINT n = 48 * 32 * 4;
    std::vector<uint8_t> px(n, 0xCD);
    EXPECT_EQ(0u, image.CopyPixels(px.data(), n - 1, 0, 0, 48, 32));
    EXPECT_EQ(0xCD, px[0]);  // nothing copied
    ASSERT_EQ(n, image.CopyPixels(px.data(), n, 0, 0, 48, 32));
    // Scale min(32/24, 48/24) = 1.333: 32 x 32 covered at the left, 16 columns transparent.
    EXPECT_EQ(255, AlphaOf(px, 48, 0, 0));
    EXPECT_EQ(255, AlphaOf(px, 48, 31, 31));
    for (int x = 32; x < 48; ++x)
        EXPECT_EQ(0, AlphaOf(px, 48, x, 10)) << x;
    // A zero width gives zero bytes, and so does a null buffer, even with room declared.
    EXPECT_EQ(0u, image.CopyPixels(px.data(), n, 5, 5, 5, 30));  // zero width
    EXPECT_EQ(0u, image.CopyPixels(nullptr, n, 0, 0, 48, 32));
}

TEST(SvgImageTest, LoadsReadEveryByteAndFailuresLeaveItEmpty)
{
    // The last byte closes the rect tag: without it there is no shape.
    const std::string text = "<svg width='4' height='4'><rect width='4' height='4'/>";
    std::vector<uint8_t> px(64);
    CQTKSvgImage image;
    ASSERT_TRUE(image.LoadFromText(text.data(), static_cast<int>(text.size()), 0));
    ASSERT_EQ(64u, image.CopyPixels(px.data(), 64, 0, 0, 4, 4));
    EXPECT_EQ(255, AlphaOf(px, 4, 3, 3));
    // Dropping the final '>' still loads, but the rect tag is never closed, so no shape exists and
    // the pixel stays transparent.
    ASSERT_TRUE(image.LoadFromText(text.data(), static_cast<int>(text.size()) - 1, 0));
    ASSERT_EQ(64u, image.CopyPixels(px.data(), 64, 0, 0, 4, 4));
    EXPECT_EQ(0, AlphaOf(px, 4, 3, 3));

    // From a stream, from its current position.
    const std::string padded = "junk" + text;
    IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(padded.data()), static_cast<UINT>(padded.size()));
    ASSERT_TRUE(stream);
    LARGE_INTEGER at;
    at.QuadPart = 4;
    // Skips the four junk bytes; the load reads from the stream's current position, so the 4 x 4
    // document loads intact.
    stream->Seek(at, STREAM_SEEK_SET, nullptr);
    EXPECT_TRUE(image.LoadFromStream(stream, 0));
    stream->Release();
    EXPECT_EQ(4, image.GetWidth());
    ASSERT_EQ(64u, image.CopyPixels(px.data(), 64, 0, 0, 4, 4));
    EXPECT_EQ(255, AlphaOf(px, 4, 3, 3));

    // A failed load after a good one leaves the object empty.
    EXPECT_FALSE(image.LoadFromText(nullptr, 10, 0));
    EXPECT_FALSE(image.IsLoaded());
    EXPECT_EQ(0, image.GetWidth());
    EXPECT_EQ(0u, image.CopyPixels(px.data(), 64, 0, 0, 4, 4));
    // Reloads before each further failure, so that a null stream and a zero length each show on
    // their own that they empty the image.
    ASSERT_TRUE(LoadText(image, text));
    EXPECT_FALSE(image.LoadFromStream(nullptr, 0));
    EXPECT_FALSE(image.IsLoaded());
    ASSERT_TRUE(LoadText(image, text));
    EXPECT_FALSE(image.LoadFromText(text.data(), 0, 0));
    EXPECT_FALSE(image.IsLoaded());
    DibCanvas canvas(8, 8, RGB(1, 2, 3));
    // An empty image draws nothing, so the canvas keeps its fill colour.
    image.Draw(canvas.dc(), 0, 0, 8, 8, TRUE);
    EXPECT_EQ(RGB(1, 2, 3), canvas.At(4, 4));
}

TEST(SvgImageTest, WithoutAlphaTransparentPartsAreBlack)
{
    EnsureToolkitServices();
    CQTKSvgImage image;
    ASSERT_TRUE(LoadText(image, "<svg width='10' height='10'><rect width='5' height='10' fill='#ff0000'/></svg>"));
    DibCanvas plain(10, 10, RGB(255, 255, 255));
    // Without alpha, the uncovered right half is drawn as black.
    image.Draw(plain.dc(), 0, 0, 10, 10, FALSE);
    EXPECT_EQ(RGB(255, 0, 0), plain.At(2, 5));
    EXPECT_EQ(RGB(0, 0, 0), plain.At(8, 5));
    DibCanvas blended(10, 10, RGB(255, 255, 255));
    // With alpha, the same half blends over the white canvas and leaves it white.
    image.Draw(blended.dc(), 0, 0, 10, 10, TRUE);
    EXPECT_EQ(RGB(255, 0, 0), blended.At(2, 5));
    EXPECT_EQ(RGB(255, 255, 255), blended.At(8, 5));
}

TEST(SvgImageTest, SymbolsDrawThroughTheSvgImage)
{
    EnsureToolkitServices();
    // Switches the drawer's symbols to SVG images before painting.
    QTKUseSvgSymbolImages();
    CQTKPrimitiveDrawer drawer;
    DibCanvas canvas(48, 32, RGB(255, 255, 255));
    drawer.PaintSymbol(canvas.dc(), 'A', RECT{0, 0, 16, 16}, RGB(200, 0, 0));
    drawer.PaintSymbol(canvas.dc(), 'A', RECT{16, 0, 48, 32}, RGB(0, 0, 200));
    EXPECT_EQ(RGB(200, 0, 0), canvas.At(8, 8));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(2, 2));
    // The 16 x 16 symbol drawn at 32 x 32: its square doubles.
    EXPECT_EQ(RGB(0, 0, 200), canvas.At(16 + 9, 9));
    EXPECT_EQ(RGB(0, 0, 200), canvas.At(16 + 22, 22));
    // Near the top-left corner of the 32 x 32 rect the symbol leaves the canvas white, as (2, 2)
    // does at 16.
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(16 + 6, 6));
    // The two sizes leave two images held for the one symbol.
    EXPECT_EQ(2u, drawer.GetImageCount('A'));
    // Clears the symbol image factory installed above, so it does not stay set for later tests.
    QTKSetSymbolImageFactory(nullptr);
}

TEST(SvgImageTest, HostileDocumentsStayWithinTheCaps)
{
    std::string nested;
    // Ten thousand open groups, each setting a fill, around a single rect.
    for (int i = 0; i < 10000; ++i)
        nested += "<g fill='red'>";
    nested += "<rect width='16' height='16'/>";
    for (int i = 0; i < 10000; ++i)
        nested += "</g>";
    std::string attributes = "<rect width='16' height='16' fill='red' ";
    // 200 extra attributes come after fill, which sits early in the tag and so is still read.
    for (int i = 0; i < 200; ++i)
        attributes += "x" + std::to_string(i) + "='" + std::to_string(i) + "' ";
    attributes += "/>";
    std::string chain = "<rect width='16' height='16' fill='url(#g0)'/>";
    // 33 links of xlink:href before the gradient that holds the stop; the expected centre alpha of
    // 0 shows the chain is not followed that far.
    for (int i = 0; i < 33; ++i)
        chain += "<linearGradient id='g" + std::to_string(i) + "' xlink:href='#g" + std::to_string(i + 1) + "'/>";
    chain += "<linearGradient id='g33'><stop stop-color='red'/></linearGradient>";
    std::string bigPath = "<path fill='none' stroke='red' d='M0 0";
    // Zigzag segments are appended until the data reaches 10 MiB; only loading and copying are
    // checked, not the centre.
    while (bigPath.size() < 10u * 1024 * 1024)
        bigPath += " L16 3 L0 6 L16 9 L0 12 L16 15";
    bigPath += "'/>";

    struct Case
    {
        const char* name;
        std::string svg;
        int width;       // the document's size as loaded
        int centre;      // alpha expected at the centre of a 16 x 16 copy, -1 any
    } cases[] = {
        {"width 1e9", "<svg width='1e9' height='1e9'><rect width='1e9' height='1e9'/></svg>", 16384, 255},
        {"width 1e39", "<svg width='1e39' height='16'><rect width='16' height='16'/></svg>", 16, 255},
        {"width inf", "<svg width='inf' height='nan'><rect width='16' height='16'/></svg>", 16, 255},
        {"zero view box", "<svg width='16' height='16' viewBox='0 0 0 0'><rect width='16' height='16'/></svg>", 16, 255},
        {"negative view box", "<svg width='16' height='16' viewBox='0 0 -16 -16'><rect width='16' height='16'/></svg>",
         16, 0},
        {"10000 nested groups", "<svg width='16' height='16'>" + nested + "</svg>", 16, 255},
        {"200 attributes", "<svg width='16' height='16'>" + attributes + "</svg>", 16, 255},
        {"63-digit number",
         "<svg width='16' height='16'><rect width='16' height='16' x='123456789012345678901234567890123456789012345678"
         "901234567890123'/></svg>",
         16, 255},  // the number is no float: it reads as 0
        {"gradient without stops",
         "<svg width='16' height='16'><linearGradient id='g'/><rect width='16' height='16' fill='url(#g)'/></svg>", 16,
         0},
        {"gradient with one stop",
         "<svg width='16' height='16'><linearGradient id='g'><stop stop-color='red'/></linearGradient>"
         "<rect width='16' height='16' fill='url(#g)'/></svg>",
         16, 255},
        {"33 gradient references", "<svg width='16' height='16'>" + chain + "</svg>", 16, 0},
        {"self reference",
         "<svg width='16' height='16'><linearGradient id='g' xlink:href='#g'/><rect width='16' height='16' "
         "fill='url(#g)'/></svg>",
         16, 0},
        {"10 MB of path data", "<svg width='16' height='16'>" + bigPath + "</svg>", 16, -1},
        {"tiny dashes on a long path",
         "<svg width='16' height='16' viewBox='0 0 1000000 1000000'><path d='M0 500000 H1000000' stroke='red' "
         "stroke-width='200000' stroke-dasharray='0.00001'/></svg>",
         16, 255},
        {"tiny dashes at a visible scale",
         "<svg width='16' height='16'><path d='M0 8 H1000000' stroke='red' stroke-width='16' "
         "stroke-dasharray='0.01'/></svg>",
         16, -1},
        {"stop offset of an infinite font size",
         "<svg width='16' height='16'><linearGradient id='g'><stop font-size='1e38in' offset='0em' stop-color='red'/>"
         "<stop offset='1' stop-color='blue'/></linearGradient><rect width='16' height='16' fill='url(#g)'/></svg>",
         16, 255},
        {"stroke width 1e30", "<svg width='16' height='16'><path d='M0 8 L16 8' stroke='red' stroke-width='1e30'/></svg>",
         16, 255},
    };
    // Every case must load, report the listed width, keep its height within QTK_SVG_MAX_SIDE and
    // fill a full 16 x 16 copy; the centre alpha is checked only when one is given.
    for (const Case& c : cases)
    {
        CQTKSvgImage image;
        ASSERT_TRUE(LoadText(image, c.svg)) << c.name;
        EXPECT_EQ(c.width, image.GetWidth()) << c.name;
        EXPECT_LE(image.GetHeight(), QTK_SVG_MAX_SIDE) << c.name;
        std::vector<uint8_t> px(16 * 16 * 4);
        ASSERT_EQ(px.size(), image.CopyPixels(px.data(), static_cast<UINT>(px.size()), 0, 0, 16, 16)) << c.name;
        if (c.centre >= 0)
        {
            EXPECT_EQ(c.centre, AlphaOf(px, 16, 8, 8)) << c.name;
        }
    }
    // A rectangle or a document above the pixel cap draws nothing: the failure road.
    CQTKSvgImage image;
    ASSERT_TRUE(LoadText(image, "<svg width='1e9' height='1e9'><rect width='1e9' height='1e9'/></svg>"));
    // A 1e9-sided document yields no bitmap.
    EXPECT_EQ(nullptr, image.GetBitmap());
    std::vector<uint8_t> px(4);
    // A request of 0x7FFFFFFF squared pixels, four bytes each, cannot fit the 4-byte buffer, and
    // nothing is copied; the same holds with a far negative origin.
    EXPECT_EQ(0u, image.CopyPixels(px.data(), 4, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF));
    EXPECT_EQ(0u, image.CopyPixels(px.data(), 4, -0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF));
    DibCanvas canvas(8, 8, RGB(1, 2, 3));
    // Drawing at extreme coordinates leaves the canvas untouched.
    image.Draw(canvas.dc(), -0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, TRUE);
    EXPECT_EQ(RGB(1, 2, 3), canvas.At(4, 4));
}
