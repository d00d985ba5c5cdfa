// Skin images: the nine-part and tile geometry, single-colour regions, colour keys, alpha,
// mirroring, the untrusted bitmap-resource reader, and the cache's retry of missing images.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_drawing_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/skin/skin_image.h"

namespace
{
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
const COLORREF kYellow = RGB(255, 255, 0), kWhite = RGB(255, 255, 255), kKey = RGB(255, 0, 255);

// Writes the BMP into the folder and loads it through LoadFromFile. A failed load marks the test
// failed without stopping it, and the image is returned either way.
std::unique_ptr<CQTKSkinImage> LoadImage(const ScratchFolder& folder, const wchar_t* name, int width, int height,
                                         const std::function<DWORD(int, int)>& pixel, BOOL alpha)
{
    EnsureToolkitServices();
    folder.Write(name, BitmapFileBytes(width, height, pixel, alpha));
    auto image = std::make_unique<CQTKSkinImage>();
    EXPECT_TRUE(image->LoadFromFile((folder.path() + L"\\" + name).c_str()));
    return image;
}

// Finds only an exact match: a region that covers rc but is larger is not returned.
const CQTKSkinImage::SOLIDRECT* RegionAt(const CQTKSkinImage& image, RECT rc)
{
    for (const auto& region : image.GetSolidRects())
        if (::EqualRect(&region.rc, &rc))
            return &region;
    return nullptr;
}
} // namespace

TEST(SkinImageGeometry, NineSliceTable)
{
    // Expected values are in the order dl, dt, dr, db, tileFlags. Sizing type 2 asks for tiling
    // and gives flags 3, type 1 gives 0. A direction whose margins are squeezed loses its bit: a
    // short destination leaves 2 and a narrow one leaves 1, the vertical-only value of the
    // tile-cell test.
    struct Case
    {
        RECT dest, src, margins;
        int sizingType;
        QTK_SKIN_NINE_SLICE expected;
    } cases[] = {
        // Room for both margins: they are kept, tiling in both directions.
        {{0, 0, 100, 50}, {0, 0, 20, 20}, {3, 4, 5, 6}, 1, {3, 4, 5, 6, 0}},
        {{0, 0, 100, 50}, {0, 0, 20, 20}, {3, 4, 5, 6}, 2, {3, 4, 5, 6, 3}},
        // Margins 3 and 4 at height 5: dt = MulDiv(5, 3, 7) = 2, db = 3 + 1 for parity = 4.
        {{0, 0, 100, 5}, {0, 0, 20, 20}, {2, 3, 2, 4}, 1, {2, 2, 2, 4, 0}},
        {{0, 0, 100, 5}, {0, 0, 20, 20}, {2, 3, 2, 4}, 2, {2, 2, 2, 4, 2}},
        // A source exactly as tall as the margins is squeezed too: MulDiv(50, 3, 7) = 21, 29 -> 30.
        {{0, 0, 100, 50}, {0, 0, 20, 7}, {2, 3, 2, 4}, 1, {2, 21, 2, 30, 0}},
        // Too narrow: the sides share the width (MulDiv (7, 4, 8) = 4) with no parity rule; tiling
        // keeps only the vertical direction.
        {{0, 0, 7, 50}, {0, 0, 20, 20}, {4, 1, 4, 1}, 2, {4, 1, 3, 1, 1}},
        // Same parity: no extra row.
        {{0, 10, 100, 16}, {0, 0, 20, 20}, {1, 2, 1, 4}, 1, {1, 2, 1, 4, 0}},
    };
    for (const Case& c : cases)
    {
        const QTK_SKIN_NINE_SLICE s = QTKSkinNineSlice(c.dest, c.src, c.margins, c.sizingType);
        EXPECT_EQ(c.expected.dl, s.dl);
        EXPECT_EQ(c.expected.dt, s.dt);
        EXPECT_EQ(c.expected.dr, s.dr);
        // The streamed height names the failing row, since every row shares the same assertions.
        EXPECT_EQ(c.expected.db, s.db) << "dest height " << c.dest.bottom - c.dest.top;
        EXPECT_EQ(c.expected.tileFlags, s.tileFlags);
    }
}

TEST(SkinImageGeometry, TileCellsCoverTheDestinationColumnByColumn)
{
    // A 10 x 5 destination at (10,20) with a 4 x 3 source tiles into columns 4, 4 and 2 wide and
    // rows 3 and 2 high. Cells run top to bottom within each column, and the last column and row
    // take only the leading part of the source (right 2, bottom 2).
    const std::vector<QTK_SKIN_TILE_CELL> both = QTKSkinTileCells({10, 20, 20, 25}, {0, 0, 4, 3}, 3);
    const RECT dests[] = {{10, 20, 14, 23}, {10, 23, 14, 25}, {14, 20, 18, 23},
                          {14, 23, 18, 25}, {18, 20, 20, 23}, {18, 23, 20, 25}};
    const RECT srcs[] = {{0, 0, 4, 3}, {0, 0, 4, 2}, {0, 0, 4, 3}, {0, 0, 4, 2}, {0, 0, 2, 3}, {0, 0, 2, 2}};
    ASSERT_EQ(6u, both.size());
    for (size_t i = 0; i < both.size(); ++i)
    {
        EXPECT_TRUE(::EqualRect(&both[i].dest, &dests[i])) << i;
        EXPECT_TRUE(::EqualRect(&both[i].src, &srcs[i])) << i;
    }
    // Vertical tiling only: every cell stretches the whole source width over the full width.
    const std::vector<QTK_SKIN_TILE_CELL> vertical = QTKSkinTileCells({0, 0, 10, 5}, {2, 0, 6, 3}, 1);
    ASSERT_EQ(2u, vertical.size());
    EXPECT_EQ(10, vertical[1].dest.right);
    EXPECT_EQ(2, vertical[1].src.left);
    EXPECT_EQ(6, vertical[1].src.right);
    EXPECT_EQ(2, vertical[1].src.bottom);
    EXPECT_TRUE(QTKSkinTileCells({0, 0, 0, 5}, {0, 0, 4, 3}, 3).empty());
}

TEST(SkinImageTest, SolidRegionsPerFrame)
{
    ScratchFolder folder;
    // Three frames of 10 x 3 stacked vertically: frame 0 red, frame 2 blue (the bottom rows of the
    // bitmap), frame 1 with solid left, right (at the bitmap's right edge) and bottom edges only.
    auto pixel = [](int x, int y) -> DWORD {
        if (y < 3)
            return Argb(kRed);
        if (y >= 6)
            return Argb(kBlue);
        if (y == 5)
            return x < 2 || x >= 8 ? 0xFF000000u | (DWORD)(x * 20) : Argb(kWhite);
        if (y == 4 && x < 2)
            return Argb(kGreen);
        if (y == 4 && x >= 8)
            return Argb(kYellow);
        return 0xFF000000u | (DWORD)(x * 7 + y * 13);
    };
    auto image = LoadImage(folder, L"frames.bmp", 10, 9, pixel, FALSE);
    // Margins 2, 1, 2, 1 split a 10 x 3 frame into nine parts. In frame 1 only the left and right
    // middles (row 4) and the bottom middle (row 5, x 2 to 7) are single colours; its corners, top
    // and centre vary. So frames 0 and 2 count whole and frame 1 adds three parts, five in all.
    image->CreateSolidRectArray(3, FALSE, CRect(2, 1, 2, 1));
    ASSERT_EQ(5u, image->GetSolidRects().size());
    ASSERT_NE(nullptr, RegionAt(*image, {0, 0, 10, 3}));
    EXPECT_EQ(kRed, RegionAt(*image, {0, 0, 10, 3})->clr);
    ASSERT_NE(nullptr, RegionAt(*image, {0, 6, 10, 9}));
    EXPECT_EQ(kBlue, RegionAt(*image, {0, 6, 10, 9})->clr);
    ASSERT_NE(nullptr, RegionAt(*image, {0, 4, 2, 5}));
    EXPECT_EQ(kGreen, RegionAt(*image, {0, 4, 2, 5})->clr);
    ASSERT_NE(nullptr, RegionAt(*image, {8, 4, 10, 5}));
    EXPECT_EQ(kYellow, RegionAt(*image, {8, 4, 10, 5})->clr);
    ASSERT_NE(nullptr, RegionAt(*image, {2, 5, 8, 6}));
    // A second call never analyses again.
    image->CreateSolidRectArray(1, FALSE, CRect(0, 0, 0, 0));
    EXPECT_EQ(5u, image->GetSolidRects().size());
    // The region lookup needs the whole source inside one region.
    EXPECT_NE(nullptr, image->FindSolidRect(CRect(0, 0, 10, 3)));
    EXPECT_EQ(nullptr, image->FindSolidRect(CRect(0, 2, 10, 4)));

    auto zero = LoadImage(folder, L"frames0.bmp", 10, 9, pixel, FALSE);
    zero->CreateSolidRectArray(3, FALSE, CRect(0, 0, 0, 0));
    // Without margins only whole frames are tested, and frame 1 is not one colour, so just frames
    // 0 and 2 remain.
    EXPECT_EQ(2u, zero->GetSolidRects().size());

    auto sideways = LoadImage(folder, L"frames1.bmp", 10, 9, pixel, FALSE);
    sideways->CreateSolidRectArray(3, TRUE, CRect(2, 1, 2, 1));
    // Asking for three frames in a horizontal layout yields no regions, even though the bitmap has
    // solid rows.
    EXPECT_TRUE(sideways->GetSolidRects().empty());
    // One frame in a horizontal layout is analysed.
    auto single = LoadImage(folder, L"red.bmp", 6, 4, [](int, int) { return Argb(kRed); }, FALSE);
    single->CreateSolidRectArray(1, TRUE, CRect(1, 1, 1, 1));
    ASSERT_EQ(1u, single->GetSolidRects().size());
    EXPECT_EQ(kRed, single->GetSolidRects()[0].clr);
}

TEST(SkinImageTest, ColourKeyedSolidRegionDrawsNothingAndOthersFill)
{
    ScratchFolder folder;
    auto keyed = LoadImage(folder, L"key.bmp", 4, 8, [](int, int y) { return Argb(y < 4 ? kKey : kGreen); }, FALSE);
    // Frame 0 (rows 0 to 3) is all key colour and frame 1 is green, so both become solid regions.
    // The keyed region leaves its whole 30 x 10 destination white, and the green one fills its
    // own.
    keyed->CreateSolidRectArray(2, FALSE, CRect(0, 0, 0, 0));
    Canvas canvas(30, 20);
    CDC dc;
    dc.Attach(canvas.dc());
    keyed->DrawImage(&dc, CRect(0, 0, 30, 10), CRect(0, 0, 4, 4), CRect(0, 0, 0, 0), kKey, 1, FALSE);
    EXPECT_EQ(kWhite, canvas.at(0, 0));
    EXPECT_EQ(kWhite, canvas.at(29, 9));
    keyed->DrawImage(&dc, CRect(0, 10, 30, 20), CRect(0, 4, 4, 8), CRect(0, 0, 0, 0), kKey, 1, FALSE);
    EXPECT_EQ(kGreen, canvas.at(0, 10));
    EXPECT_EQ(kGreen, canvas.at(29, 19));
    dc.Detach();
}

TEST(SkinImageTest, ColourKeyOfAMixedImageLeavesTheKeyedPixels)
{
    ScratchFolder folder;
    // Left half key colour, right half blue: no solid region covers the frame.
    auto image = LoadImage(folder, L"half.bmp", 4, 4, [](int x, int) { return Argb(x < 2 ? kKey : kBlue); }, FALSE);
    // No regions were analysed, so the key is applied pixel by pixel. The stretched left half (x 0
    // to 3) stays white and the right half turns blue.
    Canvas canvas(8, 4);
    CDC dc;
    dc.Attach(canvas.dc());
    image->DrawImage(&dc, CRect(0, 0, 8, 4), CRect(0, 0, 4, 4), CRect(0, 0, 0, 0), kKey, 1, FALSE);
    dc.Detach();
    EXPECT_EQ(kWhite, canvas.at(1, 1));
    EXPECT_EQ(kBlue, canvas.at(6, 2));
}

TEST(SkinImageTest, AlphaRegionsZeroDrawsNothingHalfBlends)
{
    ScratchFolder folder;
    // Frame 0 fully transparent (stored 0), frame 1 blue at alpha 0x80.
    auto image = LoadImage(folder, L"alpha.bmp", 4, 8, [](int, int y) { return y < 4 ? 0u : 0x800000FFu; }, TRUE);
    ASSERT_TRUE(image->IsAlphaImage());
    image->CreateSolidRectArray(2, FALSE, CRect(0, 0, 0, 0));
    ASSERT_EQ(2u, image->GetSolidRects().size());
    Canvas canvas(20, 20);
    CDC dc;
    dc.Attach(canvas.dc());
    image->DrawImage(&dc, CRect(0, 0, 20, 10), CRect(0, 0, 4, 4), CRect(0, 0, 0, 0), QTK_SKIN_NO_KEY, 1, FALSE);
    EXPECT_EQ(kWhite, canvas.at(5, 5));
    image->DrawImage(&dc, CRect(0, 10, 20, 20), CRect(0, 4, 4, 8), CRect(0, 0, 0, 0), QTK_SKIN_NO_KEY, 1, FALSE);
    dc.Detach();
    // Premultiplied blue 0x80 over white: 255 x (255 - 128) / 255 = 127 for red and green, 128 + 127 blue.
    const COLORREF blended = canvas.at(10, 15);
    EXPECT_NEAR(127, GetRValue(blended), 2);
    EXPECT_NEAR(127, GetGValue(blended), 2);
    EXPECT_NEAR(255, GetBValue(blended), 2);
}

TEST(SkinImageTest, AlphaImageMirrorsForRightToLeftDCsAndBack)
{
    ScratchFolder folder;
    // An opaque red and blue pair over a transparent row (so that the image counts as one with alpha).
    auto image = LoadImage(folder, L"pair.bmp", 2, 2,
                           [](int x, int y) { return y == 0 ? Argb(x == 0 ? kRed : kBlue) : 0u; }, TRUE);
    ASSERT_TRUE(image->IsAlphaImage());
    // Reads pixel (0,0) of the image's own bitmap, which shows whether the stored bits are
    // currently flipped.
    auto firstPixel = [&]() {
        HDC memory = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(memory, image->GetBitmap());
        const COLORREF c = ::GetPixel(memory, 0, 0);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        return c;
    };
    Canvas ltr(4, 2), rtl(4, 2);
    ::SetLayout(rtl.dc(), LAYOUT_RTL);
    CDC left, right;
    left.Attach(ltr.dc());
    right.Attach(rtl.dc());
    for (int round = 0; round < 2; ++round)
    {
        image->DrawImage(&right, CRect(0, 0, 2, 1), CRect(0, 0, 2, 1), CRect(0, 0, 0, 0), QTK_SKIN_NO_KEY, 1, FALSE);
        EXPECT_TRUE(image->IsMirrored());
        EXPECT_EQ(kBlue, firstPixel());
        image->DrawImage(&left, CRect(0, 0, 2, 1), CRect(0, 0, 2, 1), CRect(0, 0, 0, 0), QTK_SKIN_NO_KEY, 1, FALSE);
        EXPECT_FALSE(image->IsMirrored());
        EXPECT_EQ(kRed, firstPixel());
        EXPECT_EQ(kRed, ltr.at(0, 0));
        EXPECT_EQ(kBlue, ltr.at(1, 0));
    }
    // With mirroring switched off the bitmap stays as loaded.
    image->m_bMirrorImage = FALSE;
    image->DrawImage(&right, CRect(0, 0, 2, 1), CRect(0, 0, 2, 1), CRect(0, 0, 0, 0), QTK_SKIN_NO_KEY, 1, FALSE);
    EXPECT_FALSE(image->IsMirrored());
    left.Detach();
    right.Detach();
}

TEST(SkinImageTest, NinePartStretchKeepsCornersAndStretchesEdges)
{
    ScratchFolder folder;
    // 6 x 6: red 2-pixel corners, green edges, blue centre.
    auto pixel = [](int x, int y) -> DWORD {
        const bool edgeX = x < 2 || x >= 4, edgeY = y < 2 || y >= 4;
        if (edgeX && edgeY)
            return Argb(kRed);
        if (edgeX || edgeY)
            return Argb(kGreen);
        return Argb(kBlue);
    };
    auto image = LoadImage(folder, L"nine.bmp", 6, 6, pixel, FALSE);
    Canvas canvas(40, 30);
    CDC dc;
    dc.Attach(canvas.dc());
    // Margins of 2 match the 2 x 2 corners, so on a 40 x 30 destination the corners stay at x 0 to
    // 1 and 38 to 39, while the edges and centre stretch between them.
    image->DrawImage(&dc, CRect(0, 0, 40, 30), CRect(0, 0, 6, 6), CRect(2, 2, 2, 2), QTK_SKIN_NO_KEY, 1, FALSE);
    EXPECT_EQ(kRed, canvas.at(1, 1));
    EXPECT_EQ(kRed, canvas.at(38, 28));
    EXPECT_EQ(kGreen, canvas.at(20, 0));
    EXPECT_EQ(kGreen, canvas.at(0, 15));
    EXPECT_EQ(kBlue, canvas.at(20, 15));
    // Border only leaves the centre alone.
    canvas.fill(kWhite);
    image->DrawImage(&dc, CRect(0, 0, 40, 30), CRect(0, 0, 6, 6), CRect(2, 2, 2, 2), QTK_SKIN_NO_KEY, 1, TRUE);
    EXPECT_EQ(kWhite, canvas.at(20, 15));
    EXPECT_EQ(kGreen, canvas.at(39, 15));
    // A source shorter than its margins draws nothing.
    canvas.fill(kWhite);
    // Three source rows are fewer than the top and bottom margins together (2 + 2 = 4).
    image->DrawImage(&dc, CRect(0, 0, 40, 30), CRect(0, 0, 6, 3), CRect(2, 2, 2, 2), QTK_SKIN_NO_KEY, 1, FALSE);
    EXPECT_EQ(kWhite, canvas.at(1, 1));
    dc.Detach();
}

namespace
{
// Builds a raw packed DIB for the resource reader: 40 bytes of header, then tableEntries 4-byte
// colour entries, then pixelBytes of pixels, with every byte first set to one filler value.
// headerSize changes only the biSize field, not the layout, and clrUsed is independent of
// tableEntries, so the header can disagree with the data.
std::vector<BYTE> Dib(int width, int height, WORD bits, DWORD clrUsed, size_t tableEntries, size_t pixelBytes,
                      DWORD headerSize = 40)
{
    std::vector<BYTE> data(40 + tableEntries * 4 + pixelBytes, 0x5A);
    BITMAPINFOHEADER h = {};
    h.biSize = headerSize;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biClrUsed = clrUsed;
    memcpy(data.data(), &h, sizeof(h));
    return data;
}
} // namespace

TEST(SkinBitmapResource, UntrustedHeadersAreCheckedBeforeReading)
{
    // Each Dib call gives width, height, bit count, biClrUsed, table entries written and pixel
    // bytes written. The sizes that load are exact: 9 pixels at 1 bit need 2 bytes padded to a
    // 4-byte stride, so 3 rows take 12. Two 24-bit pixels need an 8-byte row, so 2 rows need 16
    // and 15 is refused. With biClrUsed 256 and no separate table, the 1028 bytes after the header
    // fall 4 short of 256 x 4 + 8.
    struct Case
    {
        const char* what;
        std::vector<BYTE> data;
        bool loads;
        BOOL alpha;
    } cases[] = {
        {"8 bits, two colours", Dib(2, 2, 8, 2, 2, 8), true, FALSE},
        {"8 bits, full table", Dib(3, 2, 8, 0, 256, 8), true, FALSE},
        {"1 bit", Dib(9, 3, 1, 0, 2, 12), true, FALSE},
        {"24 bits top-down", Dib(2, -3, 24, 0, 0, 24), true, FALSE},
        {"32 bits", Dib(2, 2, 32, 0, 0, 16), true, TRUE},
        {"header size 12", Dib(2, 2, 8, 2, 2, 8, 12), false, FALSE},
        {"16 bits", Dib(2, 2, 16, 0, 0, 8), false, FALSE},
        {"257 colours", Dib(2, 2, 8, 257, 257, 8), false, FALSE},
        {"colour table not counted", Dib(2, 2, 8, 256, 0, 8 + 255 * 4), false, FALSE},
        {"pixels one byte short", Dib(2, 2, 24, 0, 0, 15), false, FALSE},
        {"height x stride beyond 32 bits", Dib(0x40000000, 0x40000000, 32, 0, 0, 64), false, FALSE},
        {"negative height beyond 32 bits", Dib(0x10000, -0x10000, 24, 0, 0, 64), false, FALSE},
        {"lowest height", Dib(1, INT32_MIN, 24, 0, 0, 64), false, FALSE},
        {"header only", Dib(1, 1, 24, 0, 0, 0), false, FALSE},
    };
    for (Case& c : cases)
    {
        // Starting at -1, which is neither TRUE nor FALSE, shows whether the reader really wrote
        // the flag.
        BOOL alpha = -1;
        HBITMAP bitmap = QTKCreateSkinBitmapFromDib(c.data.data(), (DWORD)c.data.size(), &alpha);
        EXPECT_EQ(c.loads, bitmap != nullptr) << c.what;
        if (bitmap)
        {
            EXPECT_EQ(c.alpha, alpha) << c.what;
            ::DeleteObject(bitmap);
        }
    }
    // A null buffer and a size below the 40-byte header are both refused, and the alpha pointer
    // may be null.
    EXPECT_EQ(nullptr, QTKCreateSkinBitmapFromDib(nullptr, 100, nullptr));
    EXPECT_EQ(nullptr, QTKCreateSkinBitmapFromDib(Dib(2, 2, 24, 0, 0, 16).data(), 39, nullptr));
}

TEST(SkinBitmapResource, PaletteColoursArrive)
{
    // 2 x 1, 8 bits: palette entry 1 is pure red in RGBQUAD order (blue, green, red).
    std::vector<BYTE> data = Dib(2, 1, 8, 2, 2, 4);
    BYTE* table = data.data() + 40;
    // Clearing the filler makes entry 0 black, which pixel 1 then shows.
    memset(table, 0, 8);
    table[4 + 2] = 255;
    // Pixels follow the two 4-byte table entries. The 2-pixel 8-bit row is padded to 4 bytes, so
    // pixel bytes 2 and 3 stay filler.
    BYTE* pixels = table + 8;
    pixels[0] = 1;
    pixels[1] = 0;
    HBITMAP bitmap = QTKCreateSkinBitmapFromDib(data.data(), (DWORD)data.size(), nullptr);
    ASSERT_NE(nullptr, bitmap);
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    EXPECT_EQ(kRed, ::GetPixel(memory, 0, 0));
    EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(memory, 1, 0));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
}
