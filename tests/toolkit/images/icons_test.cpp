/*
 * Tests how the image manager stores, looks up and adds icons, and how the image pool packs them
 * into strips. Lookup tests cover width matching with its bucket-order tie breaks, state fallbacks
 * and generated disabled images, vector icons, and copying handles into and out of the pool.
 * Adding tests load alpha and masked bitmap strips with id lists, icon group resources, .ico
 * fixture files, and sniff streams for SVG text. Pool tests check slot rectangles, slot reuse and
 * release, right-to-left drawing, and whether alpha icons stay alpha depending on the common
 * controls version reported through a seam. The Manager helper wraps a manager with m_bPoolImages
 * cleared.
 */
#include <gtest/gtest.h>

#include "platform/image_list.h"
#include "tests/toolkit/images/image_test_support.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/image_pool.h"

namespace
{
// A w x h alpha bitmap of one premultiplied colour, wrapped in an owned handle.
void SolidAlpha(CQTKImageManagerImageHandle& handle, int w, int h, uint32_t bgra)
{
    // w * h is computed in size_t before sizing the vector.
    handle.AttachBitmap(MakeDib32(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, bgra)), FALSE);
}

HICON SolidIcon(int size, COLORREF colour)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, size, size);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT rc = {0, 0, size, size};
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rc, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO ii = {TRUE, 0, 0, mask, bmp};
    HICON icon = ::CreateIconIndirect(&ii);
    ::DeleteObject(bmp);
    ::DeleteObject(mask);
    return icon;
}

// A non-empty vector handle whose data renders nothing (stands for a parsed image).
CQTKImageManagerVectorImageHandle FakeVector()
{
    CQTKImageManagerVectorImageHandle handle;
    // An empty data object is enough for a non-empty handle; nothing here parses or renders it.
    handle.m_pData = new CQTKImageManagerVectorImageData;
    return handle;
}

struct Manager
{
    Manager() { manager.m_bPoolImages = FALSE; }
    CQTKImageManager manager;
    void Add(UINT id, int width, int height = 16)
    {
        CQTKImageManagerImageHandle h;
        // The blue channel holds the width, so each icon of a set carries a distinct colour.
        SolidAlpha(h, width, height, Bgra(width, 0, 0, 255));
        ASSERT_TRUE(manager.SetIcon(h, id, width, height, QTK_IMAGESTATE_NORMAL));
    }
};
} // namespace

// Several widths are added under one id, and the test checks which one each requested width
// returns.
TEST(IconLookupTest, WidthsAndTieBreaks)
{
    EnsureToolkitServices();
    struct Case
    {
        std::vector<int> widths;
        int asked;
        int expected;
    } cases[] = {
        {{16, 24, 32}, 0, 16},  {{16, 24, 32}, 1, 32},
        {{16, 24}, 20, 16},     // both 4 away: bucket 6 of 16 comes before bucket 9 of 24
        {{24, 16}, 20, 16},     // insertion order does not matter across buckets
        {{16, 32}, 20, 16},     {{32, 48}, 40, 48}, // both 8 away: bucket 1 of 48 before 12 of 32
        {{16, 32}, 32, 32},     {{16, 32}, -5, 16},
    };
    for (const Case& c : cases)
    {
        Manager m;
        for (int w : c.widths)
            m.Add(7, w);
        CQTKImageManagerIcon* icon = m.manager.GetImage(7, c.asked);
        ASSERT_NE(nullptr, icon) << c.asked;
        EXPECT_EQ(c.expected, icon->GetWidth()) << "asked " << c.asked;
    }
    // Checks the bucket numbers quoted in the case comments with a 17-bucket map.
    typedef CQTKBucketMap<UINT, int> Map17;
    Map17 map17(17);
    EXPECT_EQ(6u, map17.BucketOf(16));
    EXPECT_EQ(9u, map17.BucketOf(24));
    EXPECT_EQ(1u, map17.BucketOf(48));
    EXPECT_EQ(12u, map17.BucketOf(32));

    Manager m;
    EXPECT_EQ(nullptr, m.manager.GetImage(7, 16));
    m.Add(7, 16);
    EXPECT_TRUE(m.manager.HasImage(7, 16));
    // A raster set answers HasImage only for a width it holds; 20 is not one.
    EXPECT_FALSE(m.manager.HasImage(7, 20));
    // A set whose smallest icon is a vector icon serves every width.
    ASSERT_TRUE(m.manager.SetVectorIcon(FakeVector(), 8, 0, QTK_IMAGESTATE_NORMAL));
    EXPECT_TRUE(m.manager.HasImage(8, 20));
}

TEST(IconLookupTest, StateFallbacksAndGeneratedImages)
{
    EnsureToolkitServices();
    Manager m;
    m.Add(5, 16);
    CQTKImageManagerIcon* icon = m.manager.GetImage(5, 16);
    ASSERT_NE(nullptr, icon);
    // Without their own images, pressed and checked both return the normal image itself.
    EXPECT_EQ(icon->GetNormalImage(), icon->GetStateImage(QTK_IMAGESTATE_PRESSED));
    EXPECT_EQ(icon->GetNormalImage(), icon->GetStateImage(QTK_IMAGESTATE_CHECKED));
    CQTKImageManagerImageHandle* disabled = icon->GetStateImage(QTK_IMAGESTATE_DISABLED);
    EXPECT_NE(icon->GetNormalImage(), disabled);
    ASSERT_FALSE(disabled->IsEmpty());
    // The disabled image is built on first request, and a second request returns the same bitmap.
    HBITMAP first = disabled->GetBitmap();
    EXPECT_EQ(first, icon->GetStateImage(QTK_IMAGESTATE_DISABLED)->GetBitmap()) << "generated once, then reused";
    // A checked image is used for checked but not for pressed.
    CQTKImageManagerImageHandle checked;
    SolidAlpha(checked, 16, 16, Bgra(0, 0, 9, 255));
    ASSERT_TRUE(m.manager.SetIcon(checked, 5, 16, 16, QTK_IMAGESTATE_CHECKED));
    // Once set, the checked state returns the ImageChecked slot, while pressed still falls back to
    // normal.
    EXPECT_EQ(&icon->m_images[CQTKImageManagerIcon::ImageChecked], icon->GetStateImage(QTK_IMAGESTATE_CHECKED));
    EXPECT_EQ(icon->GetNormalImage(), icon->GetStateImage(QTK_IMAGESTATE_PRESSED));
    // No set for the id: only the normal state creates one.
    EXPECT_FALSE(m.manager.SetIcon(checked, 99, 16, 16, QTK_IMAGESTATE_HOT));
    EXPECT_EQ(nullptr, m.manager.GetImage(99, 16));
    // Changing the normal image empties the generated images.
    m.manager.ResetGeneratedImages();
    EXPECT_TRUE(icon->m_images[CQTKImageManagerIcon::ImageDisabledAuto].IsEmpty());
}

// Normal and hot vector images are stored on one icon, and pressed falls back to normal.
TEST(IconLookupTest, VectorIcons)
{
    Manager m;
    CQTKImageManagerVectorImageHandle normal = FakeVector(), hot = FakeVector();
    ASSERT_TRUE(m.manager.SetVectorIcon(normal, 3, 0, QTK_IMAGESTATE_NORMAL));
    ASSERT_TRUE(m.manager.SetVectorIcon(hot, 3, 0, QTK_IMAGESTATE_HOT));
    CQTKImageManagerIcon* icon = m.manager.GetImage(3, 0);
    ASSERT_NE(nullptr, icon);
    EXPECT_TRUE(icon->IsVector());
    EXPECT_EQ(0, icon->GetWidth());
    EXPECT_EQ(hot.m_pData, icon->GetVectorImage(QTK_IMAGESTATE_HOT).m_pData);
    EXPECT_EQ(normal.m_pData, icon->GetVectorImage(QTK_IMAGESTATE_PRESSED).m_pData) << "pressed falls back to normal";
    // The data pointer is shared, not copied, so its count is 2.
    EXPECT_EQ(2, normal.m_pData->m_nRef) << "shared by the handle and the icon";
    // A raster image on a vector icon, and a vector image on a raster icon, are refused.
    CQTKImageManagerImageHandle raster;
    SolidAlpha(raster, 16, 16, 0xFF000000);
    // A raster image is refused on a vector icon.
    EXPECT_FALSE(icon->SetNormalImage(raster));
    m.Add(4, 16);
    CQTKImageManagerIcon* rasterIcon = m.manager.GetImage(4, 16);
    // A vector image is refused on a raster icon, and its vector slot stays empty.
    EXPECT_FALSE(rasterIcon->SetVectorImage(normal, QTK_IMAGESTATE_NORMAL));
    EXPECT_TRUE(rasterIcon->GetVectorImage(0).IsEmpty());
    EXPECT_FALSE(rasterIcon->HasDisabledImage());
}

// Assigning into a handle linked to a manager stores it as a pool part; assigning into an unlinked
// handle gives an owned icon.
TEST(IconLookupTest, PooledAndFreeStandingHandles)
{
    EnsureToolkitServices();
    CQTKImageManager manager;
    CQTKImageManagerImageHandle source(SolidIcon(16, RGB(0, 0, 255)), FALSE);
    ASSERT_FALSE(source.IsEmpty());
    CQTKImageManagerImageHandle pooled;
    pooled.m_pImageManager = &manager;
    pooled.Assign(source);
    EXPECT_NE(nullptr, pooled.m_pPart);
    EXPECT_EQ(nullptr, pooled.GetIcon());
    EXPECT_EQ(nullptr, pooled.m_hBitmap);
    CQTKImageManagerImageHandle free;
    // The unlinked handle gets its own icon, a different HICON from the source's.
    free.Assign(source);
    EXPECT_EQ(nullptr, free.m_pPart);
    EXPECT_NE(nullptr, free.GetIcon());
    EXPECT_NE(source.GetIcon(), free.GetIcon());
    // A pool part copied into a free-standing handle becomes an owned icon again.
    CQTKImageManagerImageHandle back;
    // Assigning from a pooled handle into an unlinked one yields an owned 16 x 16 icon again.
    back.Assign(pooled);
    EXPECT_NE(nullptr, back.GetIcon());
    EXPECT_EQ(16, back.GetSize().cx);
    // Monochrome icons stack their masks: 32 x 64 mask pixels measure 32 x 32.
    HICON mono = ::CreateIcon(nullptr, 32, 32, 1, 1, std::vector<BYTE>(128, 0xFF).data(),
                              std::vector<BYTE>(128, 0).data());
    // The size is read from the mask alone, since a monochrome icon has no colour bitmap, so its
    // height must be halved.
    SIZE size = GetIconSize(mono);
    EXPECT_EQ(32, size.cx);
    EXPECT_EQ(32, size.cy);
    ::DestroyIcon(mono);
}

TEST(AddingIconsTest, AlphaStrips)
{
    EnsureToolkitServices();
    // The blue channel is x / 16, so every pixel of the i-th 16-wide image holds blue i.
    auto strip = [](int width) {
        std::vector<uint32_t> px(static_cast<size_t>(width) * 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < width; ++x)
                px[y * width + x] = Bgra(x / 16, 0, 0, 255);
        return MakeDib32(width, 16, px);
    };
    auto imageIndex = [](CQTKImageManager& m, UINT id) {
        CQTKImageManagerIcon* icon = m.GetImage(id, 16);
        if (!icon)
            return -1;
        Pixels32 p = ReadPixels32(icon->GetNormalImage()->GetBitmap());
        // -1 means no icon for the id and -2 an icon without readable pixels; otherwise the blue
        // byte gives the strip position.
        return p.px.empty() ? -2 : static_cast<int>(p.At(3, 3) & 0xFF);
    };
    {
        Manager m;
        CBitmap b;
        b.Attach(strip(96));
        // No id list: 96 / 16 = 6 images get ids 0 to 5.
        ASSERT_TRUE(m.manager.SetIconsFromBitmap(&b, nullptr, 0, 16, 16, 0, TRUE));
        for (UINT id = 0; id < 6; ++id)
            EXPECT_EQ(static_cast<int>(id), imageIndex(m.manager, id));
    }
    {
        Manager m;
        CBitmap b;
        b.Attach(strip(64));
        // Four images and five ids; the separator marker takes no image, so 10, 11, 12 and 13 get
        // images 0 to 3.
        const UINT ids[] = {10, QTK_ID_SEPARATOR_MARKER, 11, 12, 13};
        ASSERT_TRUE(m.manager.SetIconsFromBitmap(&b, ids, 5, 16, 16, 0, TRUE));
        EXPECT_EQ(0, imageIndex(m.manager, 10));
        EXPECT_EQ(1, imageIndex(m.manager, 11));
        EXPECT_EQ(3, imageIndex(m.manager, 13));
        EXPECT_EQ(-1, imageIndex(m.manager, QTK_ID_SEPARATOR_MARKER));
    }
    {
        Manager m;
        CBitmap b;
        b.Attach(strip(64));
        // The count equals the image count: id 0 takes the second image like any other id.
        const UINT ids[] = {10, 0, 11, 12};
        ASSERT_TRUE(m.manager.SetIconsFromBitmap(&b, ids, 4, 16, 16, 0, TRUE));
        EXPECT_EQ(1, imageIndex(m.manager, 0));
        EXPECT_EQ(3, imageIndex(m.manager, 12));
    }
    {
        Manager m;
        CBitmap b;
        b.Attach(strip(60));
        // 60 is not a multiple of 16, so the strip is refused.
        EXPECT_FALSE(m.manager.SetIconsFromBitmap(&b, nullptr, 0, 16, 16, 0, TRUE));
    }
}

TEST(AddingIconsTest, MaskedStripTakesTheTopLeftColourAsTransparent)
{
    EnsureToolkitServices();
    // 32 x 16 24-bit strip: magenta background with a blue square in each image.
    HDC screen = ::GetDC(nullptr);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 32, 16);
    ::ReleaseDC(nullptr, screen);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT all = {0, 0, 32, 16}, a = {4, 4, 12, 12}, b = {20, 4, 28, 12};
    HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255)), blue = ::CreateSolidBrush(RGB(0, 0, 255));
    ::FillRect(dc, &all, magenta);
    ::FillRect(dc, &a, blue);
    ::FillRect(dc, &b, blue);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(magenta);
    ::DeleteObject(blue);
    Manager m;
    CBitmap strip;
    strip.Attach(bmp);
    const UINT ids[] = {1, 2};
    // FALSE loads the strip as masked, so the top-left colour, magenta here, becomes transparent.
    ASSERT_TRUE(m.manager.SetIconsFromBitmap(&strip, ids, 2, 16, 16, 0, FALSE));
    // Id 2 is the second image, whose blue square 20 to 28 sits at 4 to 12 inside the image.
    CQTKImageManagerIcon* icon = m.manager.GetImage(2, 16);
    ASSERT_NE(nullptr, icon);
    DibCanvas canvas(16, 16, RGB(0, 255, 0));
    icon->Draw(CDC::FromHandle(canvas.dc()), 0, 0, QTK_IMAGESTATE_NORMAL);
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(1, 1)) << "magenta is transparent";
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(8, 8));
}

// The group resource is asked for 20 x 20: match mode 1 gives 24, mode 2 gives 16 and mode 0 loads
// nothing, while mode 0 with an exact 32 x 32 succeeds.
TEST(AddingIconsTest, IconGroupMatchModes)
{
    EnsureToolkitServices();
    struct Case
    {
        int match;
        bool loads;
        int width;
    } cases[] = {{1, true, 24}, {2, true, 16}, {0, false, 0}};
    for (const Case& c : cases)
    {
        CQTKImageManagerImageHandle h;
        EXPECT_EQ(c.loads, h.LoadIconResource(::GetModuleHandleW(nullptr), L"GROUPICON", 20, 20, TRUE, c.match) != FALSE)
            << c.match;
        if (c.loads) {
            EXPECT_EQ(c.width, h.GetSize().cx) << c.match;
        }
    }
    CQTKImageManagerImageHandle exact;
    EXPECT_TRUE(exact.LoadIconResource(::GetModuleHandleW(nullptr), L"GROUPICON", 32, 32, TRUE, 0));
    EXPECT_TRUE(exact.IsAlpha()) << "32-bit icon images load as alpha bitmaps";
    // The whole group into a manager: four sizes; one size when asked for it.
    Manager m;
    // Sizes 0, 0 add every image of the group.
    EXPECT_TRUE(m.manager.SetIconGroupFromResource(::GetModuleHandleW(nullptr), L"GROUPICON", 40, 0, 0, 0));
    for (int w : {16, 24, 32, 48})
        EXPECT_TRUE(m.manager.HasImage(40, w)) << w;
    // 24, 24 adds only the 24-pixel image.
    EXPECT_TRUE(m.manager.SetIconGroupFromResource(::GetModuleHandleW(nullptr), L"GROUPICON", 41, 24, 24, 0));
    EXPECT_TRUE(m.manager.HasImage(41, 24));
    EXPECT_FALSE(m.manager.HasImage(41, 16));
    EXPECT_TRUE(m.manager.SetIconGroupFromResource(::GetModuleHandleW(nullptr), L"PLAINICON", 42, 0, 0, 0));
    // The PLAINICON group loads without alpha.
    EXPECT_FALSE(m.manager.GetImage(42, 16)->IsAlphaImage());
}

// Loads the sizes.ico fixture whole, then for one size only, and checks that a truncated or
// missing file adds nothing.
TEST(AddingIconsTest, IcoFiles)
{
    EnsureToolkitServices();
    Manager m;
    EXPECT_TRUE(m.manager.SetIconsFromIcoFile(FixturePath(L"sizes.ico").c_str(), 1, 0, 0, 0));
    for (int w : {16, 32, 48})
        EXPECT_TRUE(m.manager.HasImage(1, w)) << w;
    EXPECT_TRUE(m.manager.SetIconsFromIcoFile(FixturePath(L"sizes.ico").c_str(), 2, 32, 32, 0));
    EXPECT_TRUE(m.manager.HasImage(2, 32));
    EXPECT_FALSE(m.manager.HasImage(2, 16));
    EXPECT_FALSE(m.manager.HasImage(2, 48));
    Pixels32 p = ReadPixels32(m.manager.GetImage(1, 48)->GetNormalImage()->GetBitmap());
    // Pixel (10, 10) of the 48-pixel image is opaque red.
    EXPECT_EQ(Bgra(0, 0, 255, 255), p.At(10, 10));
    // A file that ends inside its image adds nothing.
    EXPECT_FALSE(m.manager.SetIconsFromIcoFile(FixturePath(L"short.ico").c_str(), 3, 0, 0, 0));
    EXPECT_FALSE(m.manager.SetIconsFromIcoFile(FixturePath(L"missing.ico").c_str(), 3, 0, 0, 0));
    EXPECT_EQ(nullptr, m.manager.GetImage(3, 16));
}

// The sniffer returns 1 for SVG text, 0 for other text and -1 for an empty stream.
TEST(AddingIconsTest, SvgSniffing)
{
    struct Case
    {
        std::string text;
        int expected;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 1},
        {std::string(240, ' ') + "<svg\n", 1},
        {std::string(252, ' ') + "<svg ", 0},  // the blank after "<svg" lies beyond byte 256
        {std::string(300, ' ') + "<svg width=\"1\"/>", 0},
        {"<svgfoo>", 0},
        {"<Border/>", 0},
        {"", -1},
    };
    for (const Case& c : cases)
    {
        // The stream holds its own copy of the bytes, and each is released after use.
        IStream* stream = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(c.text.data()),
                                              static_cast<UINT>(c.text.size()));
        ASSERT_NE(nullptr, stream);
        EXPECT_EQ(c.expected, QTKSniffVectorStream(stream)) << c.text.substr(0, 40);
        stream->Release();
    }
}

TEST(ImagePoolTest, SlotsStripsAndMirroring)
{
    EnsureToolkitServices();
    CQTKImageManager manager;
    manager.m_nRightToLeftMode = 0;
    // Slots are 4 x 2; a 5 x 2 image is refused and leaves the strip at width 0.
    CQTKImageManagerResource pool(&manager, 4, 2);
    CQTKImageManagerImageHandle other;
    SolidAlpha(other, 5, 2, 0xFF0000FFu);
    EXPECT_EQ(nullptr, pool.Add(&other));
    EXPECT_EQ(0, pool.GetStripWidth());

    CQTKImageManagerImageHandle a, b;
    // Row 0 holds blue, green, red and one zero pixel; row 1 is all zero, fully transparent as
    // premultiplied alpha.
    a.AttachBitmap(MakeDib32(4, 2, {Bgra(255, 0, 0, 255), Bgra(0, 255, 0, 255), Bgra(0, 0, 255, 255), 0, 0, 0, 0, 0}),
                   FALSE);
    SolidAlpha(b, 4, 2, Bgra(0, 0, 0, 255));
    QTK_IMAGERESOURCE_INFO* sa = pool.Add(&a);
    QTK_IMAGERESOURCE_INFO* sb = pool.Add(&b);
    ASSERT_NE(nullptr, sa);
    ASSERT_NE(nullptr, sb);
    // Two 4-wide slots make an 8-wide strip, with the second slot starting at x 4.
    EXPECT_EQ(8, pool.GetStripWidth());
    EXPECT_EQ(4, sb->rc.left);

    // An alpha slot drawn through the blend as stored, then onto a right-to-left device context,
    // where the blend mirrors it into the right half: blue, green, red, then the transparent pixel.
    const COLORREF back = RGB(9, 9, 9);
    for (bool rightToLeft : {false, true})
    {
        DibCanvas canvas(8, 2, back);
        if (rightToLeft)
            ::SetLayout(canvas.dc(), LAYOUT_RTL);
        pool.Draw(CDC::FromHandle(canvas.dc()), sa, 0, 0, 4, 2, FALSE);
        ::SetLayout(canvas.dc(), 0);
        const COLORREF row[4] = {RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 0, 0), back};
        for (int i = 0; i < 4; ++i)
        {
            // Mirrored, source column i lands on x 7 - i, so column 0 is at 7.
            const int x = rightToLeft ? 7 - i : i;
            EXPECT_EQ(row[i], canvas.At(x, 0)) << "source column " << i << (rightToLeft ? ", mirrored" : "");
            EXPECT_EQ(back, canvas.At(rightToLeft ? i : 7 - i, 0)) << "the other half stays empty";
            EXPECT_EQ(back, canvas.At(x, 1)) << "transparent second row";
        }
    }

    // A freed slot is reused with its rectangle; removing the last slot releases the strips.
    pool.Remove(sb);
    // Removing a slot keeps the strip at its width.
    EXPECT_EQ(8, pool.GetStripWidth());
    QTK_IMAGERESOURCE_INFO* again = pool.Add(&b);
    // The freed rectangle at x 4 is handed out again.
    EXPECT_EQ(4, again->rc.left);
    pool.Remove(again);
    pool.Remove(sa);
    // With no slots left, the strips are released and a new Add grows them again to one slot.
    EXPECT_EQ(0, pool.GetStripWidth());
    EXPECT_EQ(nullptr, pool.GetColorStrip());
    QTK_IMAGERESOURCE_INFO* fresh = pool.Add(&a);
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(4, pool.GetStripWidth());
    pool.Remove(fresh);
}

// With right-to-left mode 1, a masked slot drawn at a positive width comes out flipped.
TEST(ImagePoolTest, MaskedSlotsMirrorWithANegativeWidth)
{
    EnsureToolkitServices();
    CQTKImageManager manager;
    manager.m_nRightToLeftMode = 1;
    CQTKImageManagerResource pool(&manager, 4, 4);
    // A non-alpha icon: left half red, right half blue.
    HDC screen = ::GetDC(nullptr);
    HBITMAP colour = ::CreateCompatibleBitmap(screen, 4, 4);
    ::ReleaseDC(nullptr, screen);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, colour);
    RECT left = {0, 0, 2, 4}, right = {2, 0, 4, 4};
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0)), blue = ::CreateSolidBrush(RGB(0, 0, 255));
    ::FillRect(dc, &left, red);
    ::FillRect(dc, &right, blue);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    HBITMAP mask = ::CreateBitmap(4, 4, 1, 1, nullptr);
    ICONINFO ii = {TRUE, 0, 0, mask, colour};
    // The handle takes the icon; the colour and mask bitmaps, copied by CreateIconIndirect, are
    // deleted below.
    CQTKImageManagerImageHandle handle(::CreateIconIndirect(&ii), FALSE);
    QTK_IMAGERESOURCE_INFO* slot = pool.Add(&handle);
    ASSERT_NE(nullptr, slot);
    EXPECT_FALSE(slot->bAlpha) << "comctl32 below 6 keeps icons as colour and mask";
    DibCanvas canvas(4, 4, RGB(0, 255, 0));
    pool.Draw(CDC::FromHandle(canvas.dc()), slot, 0, 0, 4, 4, FALSE);
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(0, 1)) << "mirrored: blue on the left";
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(3, 1));
    ::DeleteObject(red);
    ::DeleteObject(blue);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
    pool.Remove(slot);
}

// An icon with partial alpha keeps alpha in the pool only when the reported common controls
// version is six.
TEST(ImagePoolTest, AlphaIconsGoIntoTheStripOnlyWithCommonControlsSix)
{
    EnsureToolkitServices();
    for (bool six : {false, true})
    {
        // Unary + turns each captureless lambda into a function pointer, so both branches of the
        // conditional have one type.
        QTKImagesSetComCtlVersionSeam(six ? +[]() -> DWORD { return 0x60000; } : +[]() -> DWORD { return 0x50051; });
        EXPECT_EQ(six, IsAlphaIconsSupported() != FALSE);
        CQTKImageManager manager;
        CQTKImageManagerResource pool(&manager, 16, 16);
        // An icon whose colour bitmap has partial alpha.
        HBITMAP colour = MakeDib32(16, 16, std::vector<uint32_t>(256, Bgra(0, 0, 128, 128)));
        HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, nullptr);
        ICONINFO ii = {TRUE, 0, 0, mask, colour};
        HICON icon = ::CreateIconIndirect(&ii);
        ::DeleteObject(colour);
        ::DeleteObject(mask);
        CQTKImageManagerImageHandle iconHandle(icon, FALSE);
        QTK_IMAGERESOURCE_INFO* slot = pool.Add(&iconHandle);
        ASSERT_NE(nullptr, slot);
        EXPECT_EQ(six, slot->bAlpha != FALSE);
        pool.Remove(slot);
    }
    // The seam is cleared after the loop so later tests do not inherit the forced version.
    QTKImagesSetComCtlVersionSeam(nullptr);
}
