/*
 * Drives the image manager's icon drawing paths onto small DIB canvases filled with a known
 * background colour. Each result is checked by the bounding box of changed pixels and by sampling
 * single pixels. Source images are built in memory, either as 32-bit DIBs or as icons made by
 * pairing such a DIB with a mask bitmap through CreateIconIndirect. The tests cover scaling and
 * clipping by the size arguments, right-to-left mirroring and magenta knock-out in the composited
 * draw, monochrome drawing, and generated disabled images. They also cover negative draw sizes
 * through both the composited handle draw and the pooled resource draw. Most tests clear
 * m_bPoolImages on their manager before adding images.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <utility>

#include "tests/toolkit/images/image_test_support.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/image_pool.h"

namespace
{
// 16 x 16 icon image: rows 0-7 red, rows 8-15 blue; column 0 white (to see mirroring).
std::vector<uint32_t> Halves()
{
    // One 32-bit value per pixel in row order, indexed y * 16 + x, so pixel (5, 3) is element 53.
    std::vector<uint32_t> px(256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            px[y * 16 + x] = x == 0 ? Bgra(255, 255, 255, 255) : y < 8 ? Bgra(0, 0, 255, 255) : Bgra(255, 0, 0, 255);
    return px;
}

// Makes a colour icon (fIcon TRUE, hotspot 0, 0) from a size x size DIB and a 1-bit mask bitmap
// created without initial bits.
HICON IconFrom(const std::vector<uint32_t>& px, int size)
{
    HBITMAP colour = MakeDib32(size, size, px);
    HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO ii = {TRUE, 0, 0, mask, colour};
    // CreateIconIndirect copies both bitmaps into the icon, so the local colour and mask bitmaps
    // are deleted right after and the caller owns only the returned HICON.
    HICON icon = ::CreateIconIndirect(&ii);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
    return icon;
}

// Bounding box of pixels that differ from the background.
RECT Drawn(const DibCanvas& c, COLORREF background)
{
    // Starts inverted so the min and max calls fold in each differing pixel; if no pixel differs
    // the rect stays at these values, which the tests compare against as "nothing drawn".
    RECT r = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.At(x, y) != background)
            {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                // Right and bottom are exclusive: a changed pixel at x 17 makes right 18.
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}
} // namespace

// Draws a 16 x 16 normal image at several sizes and positions and compares the painted box with
// the expected one.
TEST(IconDrawingTest, ScaledAndClipped)
{
    EnsureToolkitServices();
    CQTKImageManager manager;
    manager.m_bPoolImages = FALSE;
    CQTKImageManagerImageHandle h;
    h.AttachBitmap(MakeDib32(16, 16, Halves()), FALSE);
    // Added with width and height 0, yet the lookup at width 16 finds it, so the icon takes its
    // size from the 16 x 16 bitmap.
    ASSERT_TRUE(manager.SetIcon(h, 1, 0, 0, 0));
    CQTKImageManagerIcon* icon = manager.GetImage(1, 16);
    ASSERT_NE(nullptr, icon);
    // A cy of 0 follows cx (32 gives a 32 x 32 box at 2, 2), and cx and cy both 0 draw the icon's
    // own 16 x 16; a y of -20 puts all 16 rows above the canvas, so nothing is drawn.
    struct Case
    {
        int x, y, cx, cy;
        RECT expected;
    } cases[] = {
        {2, 2, 32, 0, {2, 2, 34, 34}},
        {2, 2, 0, 0, {2, 2, 18, 18}},
        // Rows above the DC origin are cut: rows 4 to 15 at y 0.
        {2, -4, 16, 16, {2, 0, 18, 12}},
        {2, -20, 16, 16, {INT_MAX, INT_MAX, INT_MIN, INT_MIN}},
    };
    for (const Case& c : cases)
    {
        // A fresh canvas per case keeps earlier draws out of this case's bounding box.
        DibCanvas canvas(40, 40, RGB(0, 255, 0));
        icon->Draw(CDC::FromHandle(canvas.dc()), c.x, c.y, QTK_IMAGESTATE_NORMAL, c.cx, c.cy);
        RECT r = Drawn(canvas, RGB(0, 255, 0));
        EXPECT_EQ(c.expected.left, r.left) << c.y << " " << c.cx;
        EXPECT_EQ(c.expected.top, r.top) << c.y << " " << c.cx;
        EXPECT_EQ(c.expected.right, r.right) << c.y << " " << c.cx;
        EXPECT_EQ(c.expected.bottom, r.bottom) << c.y << " " << c.cx;
        // At y -4, canvas row 3 shows source row 7 and canvas row 4 shows source row 8, which
        // proves the cut rows are dropped rather than the image being squeezed.
        if (c.y == -4)
        {
            EXPECT_EQ(RGB(255, 0, 0), canvas.At(5, 3)) << "source row 7 is red";
            EXPECT_EQ(RGB(0, 0, 255), canvas.At(5, 4)) << "source row 8 is blue";
        }
    }
}

// With right-to-left mode 1 the handle draw flips the image horizontally both plain and
// composited, and the magenta check then uses the static composited draw directly.
TEST(IconDrawingTest, MirroringModeOneAndCompositedMagenta)
{
    EnsureToolkitServices();
    CQTKImageManager manager;
    manager.m_bPoolImages = FALSE;
    manager.m_nRightToLeftMode = 1;
    HICON icon = IconFrom(Halves(), 16);
    CQTKImageManagerImageHandle h(icon, FALSE);
    // Ties the handle to this manager, the one whose right-to-left mode was set to 1 above.
    h.m_pImageManager = &manager;
    for (BOOL composited : {FALSE, TRUE})
    {
        DibCanvas canvas(40, 20, RGB(0, 255, 0));
        h.Draw(CDC::FromHandle(canvas.dc()), 10, 0, 16, 16, composited);
        RECT r = Drawn(canvas, RGB(0, 255, 0));
        EXPECT_EQ(10, r.left) << composited;
        EXPECT_EQ(26, r.right) << composited;
        // Column 0 of a 16-wide image drawn at x 10 lands on x 10 + 16 - 1 = 25 once mirrored.
        EXPECT_EQ(RGB(255, 255, 255), canvas.At(25, 2)) << "column 0 lands on the right, composited " << composited;
        // x 10 now shows source column 15, which is red in row 2.
        EXPECT_EQ(RGB(255, 0, 0), canvas.At(10, 2)) << composited;
    }
    // A magenta pixel of an icon drawn composited lets the background through.
    std::vector<uint32_t> px(256, Bgra(255, 0, 0, 255));
    // Pixel (5, 5) is magenta; every other pixel is opaque blue.
    px[5 * 16 + 5] = Bgra(255, 0, 255, 255);
    HICON withMagenta = IconFrom(px, 16);
    DibCanvas canvas(16, 16, RGB(0, 255, 0));
    // Called as a static member with no manager, so no right-to-left mode applies.
    CQTKImageManager::DrawIconComposited(CDC::FromHandle(canvas.dc()), 0, 0, 16, 16, withMagenta);
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(5, 5));
    // The neighbouring pixel keeps the icon's blue, so only the magenta pixel lets the green
    // through.
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(6, 5));
    ::DestroyIcon(withMagenta);
}

// DrawMonochrome paints nothing for an alpha bitmap, and for an icon without alpha it paints
// pixels in the given colour.
TEST(IconDrawingTest, MonochromeDrawsOnlyImagesWithoutAlpha)
{
    EnsureToolkitServices();
    CQTKImageManager manager;
    manager.m_bPoolImages = FALSE;
    CQTKImageManagerIcon icon(1, 16, 16, nullptr);
    CQTKImageManagerImageHandle alpha;
    alpha.AttachBitmap(MakeDib32(16, 16, Halves()), FALSE);
    DibCanvas canvas(20, 20, RGB(0, 255, 0));
    icon.DrawMonochrome(CDC::FromHandle(canvas.dc()), 0, 0, &alpha, 16, 16, RGB(255, 0, 0));
    // A left of INT_MAX means Drawn never moved off its start, so no pixel changed.
    EXPECT_EQ(INT_MAX, Drawn(canvas, RGB(0, 255, 0)).left) << "alpha images draw nothing";

    // The same canvas is reused; it is still all background because the first draw changed
    // nothing.
    CQTKImageManagerImageHandle plain(IconFrom(Halves(), 16), FALSE);
    icon.DrawMonochrome(CDC::FromHandle(canvas.dc()), 0, 0, &plain, 16, 16, RGB(255, 0, 0));
    RECT r = Drawn(canvas, RGB(0, 255, 0));
    EXPECT_EQ(0, r.left);
    // Pixel (8, 12) lies in the blue lower half of the source.
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(8, 12)) << "dark pixels take the colour";
}

// Each case fills a 2 x 2 image with one pixel value, builds the disabled image and reads it back;
// COLORREF(-1) for both light and dark asks for the plain grey mapping rather than a tint.
TEST(IconDrawingTest, GreyAndTintedDisabledImages)
{
    EnsureToolkitServices();
    struct Case
    {
        uint32_t in;
        COLORREF light, dark;
        uint32_t out;
    } cases[] = {
        {Bgra(255, 255, 255, 255), COLORREF(-1), COLORREF(-1), Bgra(255, 255, 255, 255)},
        {Bgra(0, 0, 0, 255), COLORREF(-1), COLORREF(-1), Bgra(0, 0, 0, 255)},
        // L = 0.25 exactly for grey 63.75 is not representable; 64 gives L = 64/255, sqrt -> 127.
        {Bgra(64, 64, 64, 255), COLORREF(-1), COLORREF(-1), Bgra(127, 127, 127, 255)},
        // The luminance weights sum to just below 1 in doubles, and the tint truncates: white and
        // black give the grey ramp one step down.
        {Bgra(100, 100, 100, 255), RGB(255, 255, 255), RGB(0, 0, 0), Bgra(99, 99, 99, 255)},
        {Bgra(255, 255, 255, 255), RGB(200, 100, 50), RGB(0, 0, 0), Bgra(49, 99, 199, 255)},
        {Bgra(0, 0, 0, 255), RGB(200, 100, 50), RGB(10, 20, 30), Bgra(30, 20, 10, 255)},
        // Premultiplied half-transparent white: unpremultiplied white, grey 255, times 128/255.
        {Bgra(128, 128, 128, 128), COLORREF(-1), COLORREF(-1), Bgra(128, 128, 128, 128)},
        {Bgra(0, 0, 0, 0), COLORREF(-1), COLORREF(-1), Bgra(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        // All four pixels are equal, so any one of them, here (1, 1), stands for the whole result.
        CQTKImageManagerIcon icon(1, 2, 2, nullptr);
        CQTKImageManagerImageHandle h;
        uint32_t* bits = nullptr;
        h.AttachBitmap(MakeDib32(2, 2, std::vector<uint32_t>(4, c.in), &bits), FALSE);
        // Gives the handle the DIB's pixel pointer that MakeDib32 returned through bits.
        h.m_pBits = reinterpret_cast<BYTE*>(bits);
        icon.SetNormalImage(h);
        icon.CreateDisabledIcon(c.light, c.dark);
        // The generated image is stored in the ImageDisabledAuto slot of the icon.
        Pixels32 p = ReadPixels32(icon.m_images[CQTKImageManagerIcon::ImageDisabledAuto].GetBitmap());
        ASSERT_EQ(4u, p.px.size());
        EXPECT_EQ(c.out, p.At(1, 1)) << std::hex << c.in << " light " << c.light;
    }
}

namespace
{
// 16 x 16 opaque icon without alpha (colour and mask): the top-left quarter red, the rest blue,
// so every mirroring shows in where the red quarter lands.
HICON QuarterIcon()
{
    // Blue background with the rectangle 0, 0 to 8, 8 painted red.
    return MakeOpaqueIcon(RGB(0, 0, 255), {{{0, 0, 8, 8}, RGB(255, 0, 0)}});
}
} // namespace

// A negative width or height mirrors along that axis around the origin pixel, for the composited
// icon draw and for a pooled icon drawn with alpha output; the drawn area is always the positive
// one and nothing outside the work bitmaps is touched (run under WINEDEBUG=warn+heap).
TEST(IconDrawingTest, NegativeDrawSizesMirrorAroundTheOrigin)
{
    EnsureToolkitServices();
    CQTKImageManager manager;
    manager.m_bPoolImages = FALSE;
    manager.m_nRightToLeftMode = 0;
    HICON icon = QuarterIcon();
    CQTKImageManagerImageHandle handle(icon, FALSE);
    handle.m_pImageManager = &manager;
    // A pool of 16 x 16 slots; the icon has no alpha, so its slot must report bAlpha FALSE.
    CQTKImageManagerResource pool(&manager, 16, 16);
    QTK_IMAGERESOURCE_INFO* slot = pool.Add(&handle);
    ASSERT_NE(nullptr, slot);
    ASSERT_FALSE(slot->bAlpha);

    // Drawn's starting rectangle, which it returns when no pixel changed.
    const RECT nothing = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    const RECT area = {10, 10, 26, 26};
    // With x 25 and cx -16 the origin pixel 25 becomes the rightmost column, so the painted area
    // is 10 to 26 as for the upright case; with y 30 and cy -400 the area runs up from row 30 and
    // is cut at the canvas top, giving rows 0 to 31.
    struct Case
    {
        const char* name;
        int x, y, cx, cy;
        RECT expected;
        POINT red;  // a pixel inside the red quarter after mirroring
    } cases[] = {
        {"upright", 10, 10, 16, 16, area, {12, 12}},
        {"negative width", 25, 10, -16, 16, area, {23, 12}},
        {"negative height", 10, 25, 16, -16, area, {12, 23}},
        {"both negative", 25, 25, -16, -16, area, {23, 23}},
        {"zero height", 10, 10, 16, 0, nothing, {}},
        {"zero width", 10, 10, 0, 16, nothing, {}},
        {"large negative height", 10, 30, 16, -400, {10, 0, 26, 31}, {}},
    };
    using DrawFn = std::function<void(HDC, const Case&)>;
    // Runs every case through both paths so they must agree on the area and the mirroring.
    const std::pair<const char*, DrawFn> paths[] = {
        {"composited icon",
         [&](HDC dc, const Case& c) { handle.Draw(CDC::FromHandle(dc), c.x, c.y, c.cx, c.cy, TRUE); }},
        {"pooled icon with alpha output",
         [&](HDC dc, const Case& c) { pool.Draw(CDC::FromHandle(dc), slot, c.x, c.y, c.cx, c.cy, TRUE); }},
    };
    for (const auto& path : paths)
        for (const Case& c : cases)
        {
            DibCanvas canvas(40, 40, RGB(0, 255, 0));
            path.second(canvas.dc(), c);
            const RECT r = Drawn(canvas, RGB(0, 255, 0));
            EXPECT_TRUE(::EqualRect(&r, &c.expected))
                << path.first << ", " << c.name << ": drawn " << r.left << "," << r.top << "," << r.right << ","
                << r.bottom;
            // Cases with an empty red point (zero sizes and the clipped tall draw) skip the colour
            // checks.
            if (c.red.x || c.red.y)
            {
                EXPECT_EQ(RGB(255, 0, 0), canvas.At(c.red.x, c.red.y)) << path.first << ", " << c.name;
                // Reflects around the centre of the area 10 to 26, which is 18, so red at 12 has
                // its mirror at 36 - 12 - 1 = 23.
                const int mirrorX = 2 * 18 - c.red.x - 1, mirrorY = 2 * 18 - c.red.y - 1;
                EXPECT_EQ(RGB(0, 0, 255), canvas.At(mirrorX, c.red.y)) << path.first << ", " << c.name;
                EXPECT_EQ(RGB(0, 0, 255), canvas.At(c.red.x, mirrorY)) << path.first << ", " << c.name;
            }
        }
    // Returns the slot the test added so the pool is empty again before it is destroyed.
    pool.Remove(slot);
}
