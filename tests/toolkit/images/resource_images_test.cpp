/*
 * Tests the resource-image store: INI text parsing and its typed readers, key hashing, the global
 * instance and how it picks a style INI, image lookup by name, nine-slice geometry, and DrawImage
 * with its shared cache. INI tests parse a CRLF string into a fresh instance and read it back,
 * always passing fixed defaults so a miss is visible. Drawing tests build images by hand with
 * MakeImage and compare DrawImage's output with known pixels or with a slice-by-slice reference.
 * The global instance is shared between tests, so tests that change its INI call SetIni(nullptr)
 * at the end. EnsureToolkitServices is called before any test that uses resources or drawing.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/images/image_test_support.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"

namespace
{
// One INI text and the key read from it, with what GetColor, GetInt and GetString should each
// return when given the fixed defaults.
struct IniCase
{
    const char* name;
    std::string text;
    const wchar_t* section;
    const wchar_t* key;
    // Expected reader results (the default passed is noted per reader below).
    COLORREF colour;  // default RGB(1, 2, 3)
    // The "commas do not" case writes 255 == 0 ? 1 : 0 here, which evaluates to 0.
    int integer;      // default 42
    const wchar_t* string;  // default L"def"
};

// The default colour passed to every GetColor call. A case that expects it means the key was
// absent, empty or unparsable as a colour.
const COLORREF kDefColour = RGB(1, 2, 3);
} // namespace

// Each row checks one parsing rule through all three readers at once. For example, "0x10 010 16"
// reads as hex 16, octal 8 and decimal 16, giving RGB(16, 8, 16). GetInt gives 0 for that text
// because characters follow the first number. GetString returns the raw text.
TEST(ResourceImagesIniTest, FormatRules)
{
    // The text has no lines when only LF ends them, so "[S]\nK=5\n" yields no key. A section name
    // with no closing ']' loses its last character: "[Images" becomes section "Image".
    const IniCase cases[] = {
        {"empty value is missing", "[S]\r\nK=\r\n", L"S", L"K", kDefColour, 42, L"def"},
        {"blanks separate colour numbers", "[S]\r\nK=255 0 0\r\n", L"S", L"K", RGB(255, 0, 0), 0, L"255 0 0"},
        {"commas do not", "[S]\r\nK=255,0,0\r\n", L"S", L"K", 0, 255 == 0 ? 1 : 0, L"255,0,0"},
        {"-1 is no colour", "[S]\r\nK=-1\r\n", L"S", L"K", COLORREF(-1), -1, L"-1"},
        {"hex, octal, decimal", "[S]\r\nK=0x10 010 16\r\n", L"S", L"K", RGB(16, 8, 16), 0, L"0x10 010 16"},
        {"key case", "[s]\r\nkEy = 5 \r\n", L"S", L"KEY", 0, 5, L"5"},
        {"key before the first section", "K=5\r\n[S]\r\n", L"S", L"K", kDefColour, 42, L"def"},
        {"comment", "[S]\r\n  ; K=5\r\n", L"S", L"K", kDefColour, 42, L"def"},
        {"semicolon cuts the value", "[S]\r\nK=1;2\r\n", L"S", L"K", 0, 1, L"1"},
        {"last line without CR", "[S]\r\nK=5", L"S", L"K", kDefColour, 42, L"def"},
        {"LF only is not a line end", "[S]\nK=5\n", L"S", L"K", kDefColour, 42, L"def"},
        {"section without closing bracket drops its last letter", "[Images\r\nK=5\r\n", L"Image", L"K", 0, 5, L"5"},
        {"trailing junk after a number", "[S]\r\nK=5x\r\n", L"S", L"K", 0, 0, L"5x"},
        {"later pair wins", "[S]\r\nK=1\r\nk=2\r\n", L"S", L"K", 0, 2, L"2"},
        {"line starting with =", "[S]\r\n=5\r\n", L"S", L"", kDefColour, 42, L"def"},
        {"colour numbers cut to their low byte", "[S]\r\nK=257 258 259\r\n", L"S", L"K", RGB(1, 2, 3), 0,
         L"257 258 259"},
    };
    // A fresh instance per case keeps values from earlier texts from answering later lookups.
    for (const IniCase& c : cases)
    {
        CQTKResourceImages images;
        images.ParseIniText(c.text.data(), c.text.size());
        EXPECT_EQ(c.colour, images.GetColor(c.section, c.key, kDefColour)) << c.name;
        EXPECT_EQ(c.integer, images.GetInt(c.section, c.key, 42)) << c.name;
        EXPECT_EQ(CString(c.string), images.GetString(c.section, c.key, L"def")) << c.name;
    }
    // GetRect needs four numbers and GetSize two. "1 2 3 4" gives bottom 4, and Z=10 20 gives cy
    // 20. A present key with only three numbers gives a zeroed rect, while an absent key gives the
    // default.
    CQTKResourceImages images;
    const std::string text = "[S]\r\nR=1 2 3 4\r\nZ=10 20\r\nBadR=1 2 3\r\n";
    images.ParseIniText(text.data(), text.size());
    RECT def = {9, 9, 9, 9};
    RECT r = images.GetRect(L"S", L"R", def);
    EXPECT_EQ(4, r.bottom);
    EXPECT_EQ(0, images.GetRect(L"S", L"BadR", def).left) << "malformed gives zero, not the default";
    EXPECT_EQ(9, images.GetRect(L"S", L"None", def).left);
    SIZE dz = {7, 7};
    EXPECT_EQ(20, images.GetSize(L"S", L"Z", dz).cy);
}

// Finds two distinct keys with equal HashIniKey values in section S, then checks that each still
// reads its own value. The store must therefore compare the keys themselves, not only their
// hashes.
TEST(ResourceImagesIniTest, CollidingKeysKeepTheirOwnValues)
{
    // "Aa" and "BB" hash alike (h x 33 + c): 65 x 33 + 65 = 66 x 33 + 32 is not it; find a pair.
    std::wstring a = L"A", b;
    // The search tries two-character keys with an uppercase first character and a second character
    // from '0' to 'Z'. The break leaves only the innermost loop; the outer loops stop on their
    // b.empty() checks. The ASSERT below fails if this range holds no colliding pair.
    for (wchar_t c1 = L'A'; c1 <= L'Z' && b.empty(); ++c1)
        for (wchar_t c2 = L'0'; c2 <= L'Z' && b.empty(); ++c2)
        {
            std::wstring k = {c1, c2};
            for (wchar_t d1 = L'A'; d1 <= L'Z' && b.empty(); ++d1)
                for (wchar_t d2 = L'0'; d2 <= L'Z'; ++d2)
                {
                    std::wstring o = {d1, d2};
                    if (o != k && CQTKResourceImages::HashIniKey(L"S", k.c_str()) ==
                                      CQTKResourceImages::HashIniKey(L"S", o.c_str()))
                    {
                        a = k;
                        b = o;
                        break;
                    }
                }
        }
    ASSERT_FALSE(b.empty());
    // Builds "[S]\r\n<a>=1\r\n<b>=2\r\n" with CRLF after every pair, because FormatRules shows
    // that a pair without CR is dropped.
    std::string text = "[S]\r\n" + std::string(a.begin(), a.end()) + "=1\r\n" + std::string(b.begin(), b.end()) +
                       "=2\r\n";
    CQTKResourceImages images;
    images.ParseIniText(text.data(), text.size());
    EXPECT_EQ(1, images.GetInt(L"S", a.c_str(), 0)) << "colliding key keeps its own value";
    EXPECT_EQ(2, images.GetInt(L"S", b.c_str(), 0));
}

// The global reader functions answer only when an INI was chosen through SetIni. Member readers on
// the instance answer for the constructor's fallback INI as well.
TEST(ResourceImagesTest, GlobalReadersAnswerOnlyForAnIniChosenByName)
{
    EnsureToolkitServices();
    CQTKResourceImages* global = ResourceImagesInstance();
    // The constructor took the first "TEXTFILE" resource by the fallback: the INI name stays
    // empty, the member readers answer, the global forms give their defaults.
    EXPECT_TRUE(global->GetIniName().IsEmpty());
    EXPECT_EQ(RGB(255, 0, 0), global->GetColor(L"Window", L"TooltipLight", kDefColour));
    EXPECT_EQ(kDefColour, GetResourceImagesColor(L"Window", L"TooltipLight", kDefColour));
    EXPECT_EQ(5, GetResourceImagesInt(L"Window", L"Nothing", 5));
    // The name is stored with '.' replaced by '_', as GetIniName shows.
    ASSERT_TRUE(global->SetIni(L"AAATHEME.INI"));
    EXPECT_EQ(CString(L"AAATHEME_INI"), global->GetIniName());
    EXPECT_EQ(RGB(255, 0, 0), GetResourceImagesColor(L"Window", L"TooltipLight", kDefColour));
    EXPECT_TRUE(global->IsPremultiply()) << "[Global] premultiplyimages in another case";
    // Matches the FormatRules case where the last line lacks CR: that pair is never stored.
    EXPECT_EQ(42, GetResourceImagesInt(L"Window", L"Last", 42)) << "the last line had no CR";
    // A key written before the first section header cannot be reached, even with an empty section
    // name.
    EXPECT_EQ(42, GetResourceImagesInt(L"", L"Orphan", 42));
    // A failed SetIni leaves the global readers returning defaults, not the values from the
    // previous INI.
    EXPECT_FALSE(global->SetIni(L"NO_SUCH_INI"));
    EXPECT_EQ(kDefColour, GetResourceImagesColor(L"Window", L"TooltipLight", kDefColour));
    ASSERT_TRUE(global->SetIni(L"AAATHEME.INI"));
    // SetIni(nullptr) returns to the fallback. This also restores the shared global instance for
    // later tests.
    global->SetIni(nullptr);
    EXPECT_TRUE(global->GetIniName().IsEmpty()) << "back to the fallback: no style chosen by name";
    EXPECT_EQ(kDefColour, GetResourceImagesColor(L"Window", L"TooltipLight", kDefColour));
}

// The cases run in order on one instance, so each case sees the state left by the one before. A
// row with a null name skips SetIni, so the first row checks the state straight after
// construction.
TEST(ResourceImagesTest, StyleIniCountsAsLoadedOnlyWhenChosenByNameAndNotEmpty)
{
    EnsureToolkitServices();
    struct Case
    {
        const char* what;
        const wchar_t* name;  // null: the constructor's fallback
        BOOL loaded;
    };
    const Case cases[] = {
        {"fallback ini: values but no name", nullptr, FALSE},
        {"chosen by name", L"AAATHEME.INI", TRUE},
        {"a name without a resource: no values", L"NO_SUCH_INI", FALSE},
        {"chosen again after a miss", L"AAATHEME_INI", TRUE},
    };
    // Row 3 leaves this instance after a failed SetIni. Row 4 checks that choosing the INI again
    // after that miss reports it loaded.
    CQTKResourceImages images;
    for (const Case& c : cases)
    {
        if (c.name)
            images.SetIni(c.name);
        EXPECT_EQ(c.loaded, images.IsStyleIniLoaded()) << c.what;
    }
    // The fallback did parse values: the predicate is more than "any values".
    CQTKResourceImages fallback;
    EXPECT_EQ(RGB(255, 0, 0), fallback.GetColor(L"Window", L"TooltipLight", kDefColour));
    EXPECT_FALSE(fallback.IsStyleIniLoaded());
    CQTKResourceImages byHandle;
    // SetHandle, given a module and an INI name, also counts as choosing the INI by name.
    EXPECT_TRUE(byHandle.SetHandle(::GetModuleHandleW(nullptr), L"AAATHEME_INI", FALSE));
    EXPECT_TRUE(byHandle.IsStyleIniLoaded());

    // The global form asks the global instance, and agrees with the global readers.
    CQTKResourceImages* global = ResourceImagesInstance();
    // IsStyleIniLoaded() with no object asks the global instance, so its answer flips together
    // with GetResourceImagesColor.
    ASSERT_TRUE(global->SetIni(L"AAATHEME_INI"));
    EXPECT_TRUE(IsStyleIniLoaded());
    EXPECT_EQ(RGB(255, 0, 0), GetResourceImagesColor(L"Window", L"TooltipLight", kDefColour));
    EXPECT_FALSE(global->SetIni(L"NO_SUCH_INI"));
    EXPECT_FALSE(IsStyleIniLoaded());
    EXPECT_EQ(kDefColour, GetResourceImagesColor(L"Window", L"TooltipLight", kDefColour));
    // Restores the shared global instance for later tests.
    global->SetIni(nullptr);
}

// Lookups go through the INI chosen above. A second lookup of the same name returns the same
// object. An empty or unknown name returns null.
TEST(ResourceImagesTest, ImagesByName)
{
    EnsureToolkitServices();
    CQTKResourceImages images;
    ASSERT_TRUE(images.SetIni(L"AAATHEME_INI"));
    // '.' and '\' become '_' in the resource name; [Images] maps names to resources.
    CQTKResourceImage* wide = images.FindOrLoadImage(L"wide.png");
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(4096, wide->GetWidth());
    EXPECT_TRUE(wide->m_bAlpha);
    EXPECT_TRUE(wide->m_bPremultiplied);
    EXPECT_EQ(wide, images.FindOrLoadImage(L"wide.png"));
    EXPECT_NE(nullptr, images.FindOrLoadImage(L"parts\\bmp"));
    CQTKResourceImage* frame = images.FindOrLoadImage(L"Frame");
    ASSERT_NE(nullptr, frame);
    EXPECT_FALSE(frame->m_bAlpha);
    EXPECT_EQ(nullptr, images.FindOrLoadImage(L"missing"));
    EXPECT_EQ(nullptr, images.FindOrLoadImage(L""));
    // GetPartRect (2, 4) of 40 x 90: parts of 22 rows, the last two rows in none.
    RECT part = frame->GetPartRect(2, 4);
    EXPECT_EQ(0, part.left);
    EXPECT_EQ(44, part.top);
    EXPECT_EQ(40, part.right);
    EXPECT_EQ(66, part.bottom);
}

// Each row gives the destination size (dw, dh), the source size (sw, sh) and the source margins as
// {left, top, right, bottom}. It also gives the destination margins QTKComputeNineSliceMargins
// should return. The width-5 row shows the asymmetry: margins 3 and 3 become 2 and 3.
TEST(ResourceImageDrawingTest, NineSliceGeometry)
{
    struct Case
    {
        const char* name;
        int dw, dh, sw, sh;
        RECT m;
        QTKNineSliceMargins expected;
    } cases[] = {
        {"height 5, margins 3 and 3: bands overlap by one row", 40, 5, 40, 20, {0, 3, 0, 3}, {0, 3, 0, 3}},
        {"width 5, margins 3 and 3: truncated, no parity step", 5, 40, 20, 40, {3, 0, 3, 0}, {2, 0, 3, 0}},
        {"room for both margins", 100, 100, 20, 20, {3, 4, 5, 6}, {3, 4, 5, 6}},
        {"source exactly the margins: proportional, bottom keeps its parity", 12, 12, 6, 6, {3, 3, 3, 3}, {6, 6, 6, 7}},
        {"zero margins", 10, 10, 5, 5, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"height 4, margins 3 and 1", 40, 4, 40, 20, {0, 3, 0, 1}, {0, 3, 0, 1}},
    };
    for (const Case& c : cases)
    {
        QTKNineSliceMargins d = QTKComputeNineSliceMargins(c.dw, c.dh, c.sw, c.sh, c.m);
        EXPECT_EQ(c.expected.left, d.left) << c.name;
        EXPECT_EQ(c.expected.top, d.top) << c.name;
        EXPECT_EQ(c.expected.right, d.right) << c.name;
        EXPECT_EQ(c.expected.bottom, d.bottom) << c.name;
    }
}

namespace
{
// An image of 8 x 8 opaque pixels: colour (x, y, 0) in blue/green, bottom-up storage.
CQTKResourceImage* MakeImage(CQTKResourceImages* owner, int w, int h, BOOL alpha)
{
    CQTKResourceImage* image = new CQTKResourceImage(owner);
    image->m_nWidth = w;
    image->m_nHeight = h;
    image->m_bAlpha = alpha;
    // The product is taken in size_t before malloc. The image takes the buffer in m_pBits and is
    // later released through InternalRelease.
    image->m_pBits = static_cast<BYTE*>(malloc(static_cast<size_t>(w) * h * 4));
    uint32_t* px = reinterpret_cast<uint32_t*>(image->m_pBits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[(h - 1 - y) * w + x] = Bgra(x & 255, y & 255, 200, 255);
    return image;
}

// The drawing as its slices paint it one by one: pixel units through a mapping mode the
// put-together copy leaves alone.
void DrawSliceBySlice(CQTKResourceImage* image, DibCanvas& canvas, const RECT& dest, const RECT& source,
                      const RECT& margins)
{
    ::SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    ::SetWindowExtEx(canvas.dc(), 1, 1, nullptr);
    ::SetViewportExtEx(canvas.dc(), 1, 1, nullptr);
    // With window and viewport extents both 1, logical units are still pixels. The output
    // therefore serves as the exact reference that the normal drawing path must match.
    image->DrawImage(CDC::FromHandle(canvas.dc()), dest, source, margins);
}

// Counts the pixels of a that differ from b at the same coordinates. b must be at least as large
// as a.
int DifferingPixels(const DibCanvas& a, const DibCanvas& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.At(x, y) != b.At(x, y);
    return differing;
}
} // namespace

// The image is 8 x 16, so GetPartRect(i, 2) gives parts of 8 rows each. Part 1 starts at logical
// row 8, so the top-left pixel drawn is RGB(200, 8, 0).
TEST(ResourceImageDrawingTest, DrawsSlicesFromTheCache)
{
    EnsureToolkitServices();
    CQTKResourceImages owner;
    CQTKResourceImage* image = MakeImage(&owner, 8, 16, FALSE);
    const RECT margins = {2, 2, 2, 2};
    // Same size: a plain copy of part 1 (rows 8-15).
    {
        DibCanvas canvas(8, 8, RGB(0, 0, 0));
        RECT d = {0, 0, 8, 8};
        image->DrawImage(CDC::FromHandle(canvas.dc()), d, image->GetPartRect(1, 2), margins);
        EXPECT_EQ(RGB(200, 8, 0), canvas.At(0, 0));
        EXPECT_EQ(RGB(200, 15, 7), canvas.At(7, 7));
    }
    // Stretched 24 x 24: corners keep their size.
    {
        DibCanvas canvas(24, 24, RGB(0, 0, 0));
        RECT d = {0, 0, 24, 24};
        // With margins of 2 the 2 x 2 corners are copied unscaled. Destination (1, 1) shows source
        // (1, 1), and destination (22, 22) shows source (6, 6).
        image->DrawImage(CDC::FromHandle(canvas.dc()), d, image->GetPartRect(0, 2), margins);
        EXPECT_EQ(RGB(200, 0, 0), canvas.At(0, 0));
        EXPECT_EQ(RGB(200, 1, 1), canvas.At(1, 1));
        EXPECT_EQ(RGB(200, 7, 7), canvas.At(23, 23));
        EXPECT_EQ(RGB(200, 6, 6), canvas.At(22, 22));
    }
    // A zero-height part and margins larger than the part draw nothing.
    for (RECT s : {RECT{0, 0, 8, 0}, RECT{0, 0, 8, 3}})
    {
        DibCanvas canvas(8, 8, RGB(9, 9, 9));
        RECT d = {0, 0, 8, 8};
        image->DrawImage(CDC::FromHandle(canvas.dc()), d, s, margins);
        EXPECT_EQ(RGB(9, 9, 9), canvas.At(4, 4));
    }
    // Releases the reference created by new in MakeImage.
    image->InternalRelease();
}

// Both images share one owner and so one cache. A drawing must never show pixels left there by the
// other image or by old bits of the same image.
TEST(ResourceImageDrawingTest, TheSharedCacheFollowsTheImageAndItsPixels)
{
    EnsureToolkitServices();
    CQTKResourceImages owner;
    CQTKResourceImage* first = MakeImage(&owner, 8, 16, FALSE);
    CQTKResourceImage* second = MakeImage(&owner, 8, 16, FALSE);
    // The second image is the first one turned upside down, in red.
    uint32_t* px = reinterpret_cast<uint32_t*>(second->m_pBits);
    // The rows are written in memory order, so logical row r of this image has green 15 - r. The
    // top row of part 1 (row 8) draws as RGB(90, 7, 0), and its bottom-right pixel as RGB(90, 0,
    // 7).
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            px[y * 8 + x] = Bgra(x, y, 90, 255);
    const RECT margins = {2, 2, 2, 2}, d = {0, 0, 24, 24};
    const RECT lower = first->GetPartRect(1, 2);
    auto draw = [&](CQTKResourceImage* image) {
        DibCanvas canvas(24, 24, RGB(0, 0, 0));
        image->DrawImage(CDC::FromHandle(canvas.dc()), d, lower, margins);
        return std::make_pair(canvas.At(0, 0), canvas.At(23, 23));
    };
    const auto a = draw(first);
    EXPECT_EQ(RGB(200, 8, 0), a.first);
    EXPECT_EQ(RGB(200, 15, 7), a.second);
    const auto b = draw(second);
    EXPECT_EQ(RGB(90, 7, 0), b.first) << "the second image's own rows, not the cached first image";
    EXPECT_EQ(RGB(90, 0, 7), b.second);
    EXPECT_EQ(a, draw(first)) << "back to the first image";
    // New pixels for the same image (a bitmap set again) reach the next drawing.
    BYTE* bits = nullptr;
    HBITMAP bitmap = CQTKImageManager::Create32BitDIBSection(nullptr, 8, 16, &bits);
    ASSERT_NE(nullptr, bitmap);
    for (int i = 0; i < 8 * 16; ++i)
        reinterpret_cast<uint32_t*>(bits)[i] = Bgra(1, 2, 3, 255);
    // Bgra(1, 2, 3, 255) draws as RGB(3, 2, 1). The check runs after the bitmap handle has already
    // been deleted.
    ASSERT_TRUE(first->SetBitmap(bitmap));
    ::DeleteObject(bitmap);
    EXPECT_EQ(RGB(3, 2, 1), draw(first).first);
    first->InternalRelease();
    second->InternalRelease();
}

// The image is 22 x 88, so there are four parts of 22 rows. Each case is drawn once as the
// slice-by-slice reference and then twice normally. The second normal drawing comes from the kept
// copy.
TEST(ResourceImageDrawingTest, ARepeatedDrawingPaintsExactlyWhatTheSlicesPaint)
{
    EnsureToolkitServices();
    CQTKResourceImages owner;
    CQTKResourceImage* image = MakeImage(&owner, 22, 88, FALSE);
    struct Case
    {
        const char* name;
        RECT dest, margins;
        int part;
    } cases[] = {
        {"wider, same height: three columns", {3, 2, 26, 24}, {8, 8, 8, 8}, 1},
        {"larger both ways: nine slices", {1, 1, 60, 41}, {5, 6, 7, 4}, 2},
        {"smaller than the margins: proportional bands", {4, 4, 14, 13}, {8, 8, 8, 8}, 3},
        {"no margins: one stretch", {0, 0, 47, 9}, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RECT source = image->GetPartRect(c.part, 4);
        DibCanvas reference(64, 48, RGB(9, 9, 9));
        DrawSliceBySlice(image, reference, c.dest, source, c.margins);
        for (int round = 0; round < 2; ++round)
        {
            DibCanvas canvas(64, 48, RGB(9, 9, 9));
            image->DrawImage(CDC::FromHandle(canvas.dc()), c.dest, source, c.margins);
            EXPECT_EQ(0, DifferingPixels(canvas, reference))
                << (round == 0 ? "first drawing" : "drawn again from the copy");
        }
    }
    image->InternalRelease();
}

// More put-together copies than the store keeps, of one size (small ones: the oldest entry's
// bitmap serves the next copy) and of a large size (the store's pixel budget sends the oldest
// away), each drawing compared with the slices painted one by one; the second round finds some
// copies kept and makes the others again in bitmaps that held other parts.
TEST(ResourceImageDrawingTest, CopiesBeyondWhatTheStoreKeepsShowTheirOwnParts)
{
    EnsureToolkitServices();
    CQTKResourceImages owner;
    CQTKResourceImage* image = MakeImage(&owner, 22, 88, FALSE);
    struct Case
    {
        const char* name;
        int width, height, copies;
    } cases[] = {
        {"small copies, more than the store's entries", 30, 20, 160},
        {"large copies, more than the store's pixel budget", 250, 250, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RECT dest = {1, 2, 1 + c.width, 2 + c.height};
        int wrong = 0, firstWrong = -1;
        for (int round = 0; round < 2; ++round)
        {
            for (int k = 0; k < c.copies; ++k)
            {
                // Every copy its own part and margins, hence its own key.
                const RECT margins = {k % 8, (k / 64) % 3 + 1, (k / 8) % 8, 2};
                const RECT source = image->GetPartRect(k % 4, 4);
                // The destination is offset by (1, 2), and the canvas adds a border in the
                // background colour. A drawing outside its rectangle would then change border
                // pixels and count as wrong.
                DibCanvas reference(c.width + 2, c.height + 4, RGB(9, 9, 9));
                DrawSliceBySlice(image, reference, dest, source, margins);
                DibCanvas canvas(c.width + 2, c.height + 4, RGB(9, 9, 9));
                image->DrawImage(CDC::FromHandle(canvas.dc()), dest, source, margins);
                const int differing = DifferingPixels(canvas, reference);
                if (differing != 0 && firstWrong < 0)
                    firstWrong = round * 1000 + k;
                wrong += differing != 0;
            }
        }
        EXPECT_EQ(0, wrong) << "first wrong drawing (round * 1000 + copy): " << firstWrong;
    }
    image->InternalRelease();
}

// Side margins wider than the part (a 6-pixel picture drawn with margins of 8 and 8, a part of 10
// with 5 and 7): the margins share the part's width in their proportion, so the whole destination
// shows the part's own columns, stretched, and nothing from beyond its right edge, where the shared
// cache still holds the picture drawn before.
TEST(ResourceImageDrawingTest, SideMarginsWiderThanThePartShareItsWidth)
{
    EnsureToolkitServices();
    CQTKResourceImages owner;
    CQTKResourceImage* before = MakeImage(&owner, 22, 22, FALSE);
    struct Case
    {
        const char* name;
        int width;       // of the picture
        RECT part;       // drawn from it
        RECT margins;
    } cases[] = {
        {"a picture narrower than its margins", 6, {0, 0, 6, 22}, {8, 0, 8, 0}},
        {"a part narrower than its margins", 22, {0, 0, 10, 22}, {5, 0, 7, 0}},
        {"with top and bottom margins too", 6, {0, 0, 6, 22}, {8, 3, 8, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CQTKResourceImage* image = MakeImage(&owner, c.width, 22, FALSE);
        // Red 90 instead of 200: a pixel of the picture drawn before shows by its red.
        uint32_t* px = reinterpret_cast<uint32_t*>(image->m_pBits);
        // Keeps blue, green and alpha and replaces the red byte with 90. Any pixel with another
        // red must come from the 22 x 22 image drawn just before.
        for (int i = 0; i < c.width * 22; ++i)
            px[i] = (px[i] & 0xFF00FFFFu) | (90u << 16);
        for (int round = 0; round < 2; ++round)
        {
            DibCanvas primer(22, 22, RGB(9, 9, 9));
            // Drawn first in every round so the shared cache holds red-200 pixels next to the
            // part.
            before->DrawImage(CDC::FromHandle(primer.dc()), RECT{0, 0, 22, 22}, RECT{0, 0, 22, 22}, RECT{0, 0, 0, 0});
            DibCanvas canvas(40, 22, RGB(9, 9, 9));
            image->DrawImage(CDC::FromHandle(canvas.dc()), RECT{0, 0, 40, 22}, c.part, c.margins);
            int foreign = 0, undrawn = 0;
            for (int y = 0; y < 22; ++y)
                for (int x = 0; x < 40; ++x)
                {
                    const COLORREF at = canvas.At(x, y);
                    undrawn += at == RGB(9, 9, 9);
                    // A pixel counts as foreign if it is not background and either its red is not
                    // 90 or its blue (its source column) is at or past the part's right edge.
                    foreign += at != RGB(9, 9, 9) && (GetRValue(at) != 90 || GetBValue(at) >= c.part.right);
                }
            EXPECT_EQ(0, undrawn) << "round " << round;
            EXPECT_EQ(0, foreign) << "round " << round;
            // The left edge shows the part's first column, the right edge its last one.
            EXPECT_EQ(0, GetBValue(canvas.At(0, 10))) << "round " << round;
            EXPECT_EQ(c.part.right - 1, GetBValue(canvas.At(39, 10))) << "round " << round;
        }
        image->InternalRelease();
    }
    before->InternalRelease();
}

// The cache grows to the size actually needed in each dimension rather than to a square.
TEST(ResourceImageDrawingTest, WideStripUsesACacheOfItsOwnSize)
{
    EnsureToolkitServices();
    CQTKResourceImages owner;
    CQTKResourceImage* image = MakeImage(&owner, 4096, 16, FALSE);
    DibCanvas canvas(64, 16, RGB(0, 0, 0));
    RECT d = {0, 0, 64, 16};
    RECT s = {4032, 0, 4096, 16};
    RECT none = {0, 0, 0, 0};
    image->DrawImage(CDC::FromHandle(canvas.dc()), d, s, none);
    EXPECT_EQ(4096, owner.m_nCacheWidth);
    EXPECT_EQ(16, owner.m_nCacheHeight) << "not a 4096 x 4096 square";
    // Source column 4032 has blue 4032 & 255 = 192. A same-size draw with no margins is a plain
    // copy of that column.
    EXPECT_EQ(RGB(200, 3, 4032 & 255), canvas.At(0, 3));
    // A taller image later grows the height only as far as needed.
    CQTKResourceImage* tall = MakeImage(&owner, 8, 40, FALSE);
    RECT d2 = {0, 0, 8, 16}, s2 = {0, 0, 8, 16};
    tall->DrawImage(CDC::FromHandle(canvas.dc()), d2, s2, none);
    EXPECT_EQ(4096, owner.m_nCacheWidth);
    EXPECT_EQ(40, owner.m_nCacheHeight);
    image->InternalRelease();
    tall->InternalRelease();
}

TEST(ResourceImageDrawingTest, MirroringFollowsTheLayout)
{
    EnsureToolkitServices();
    CQTKResourceImages owner;
    CQTKResourceImage* image = MakeImage(&owner, 8, 8, TRUE);
    // In an RTL-layout DC the image flips its pixels once and sets m_bMirrored. Drawing again into
    // RTL leaves it flipped. Drawing into an LTR DC flips it back, so (0, 0) again shows source
    // column 0.
    image->EnableMirrorInRtl();
    DibCanvas canvas(8, 8, RGB(0, 0, 0));
    RECT d = {0, 0, 8, 8}, s = {0, 0, 8, 8}, none = {0, 0, 0, 0};
    ::SetLayout(canvas.dc(), LAYOUT_RTL);
    image->DrawImage(CDC::FromHandle(canvas.dc()), d, s, none);
    EXPECT_TRUE(image->m_bMirrored);
    image->DrawImage(CDC::FromHandle(canvas.dc()), d, s, none);
    EXPECT_TRUE(image->m_bMirrored) << "mirrored once, not again";
    ::SetLayout(canvas.dc(), 0);
    image->DrawImage(CDC::FromHandle(canvas.dc()), d, s, none);
    EXPECT_FALSE(image->m_bMirrored);
    EXPECT_EQ(RGB(200, 0, 0), canvas.At(0, 0));
    image->InternalRelease();
}

TEST(ResourceImageDrawingTest, TransparentColourPaths)
{
    EnsureToolkitServices();
    CQTKResourceImages owner;
    CQTKResourceImage* image = MakeImage(&owner, 4, 4, FALSE);
    uint32_t* px = reinterpret_cast<uint32_t*>(image->m_pBits);
    // Memory index 0 is the bottom-left pixel because storage is bottom-up. On the canvas it
    // appears at (0, 3).
    px[0] = Bgra(255, 0, 255, 0);  // bottom-left pixel magenta
    RECT d = {0, 0, 4, 4}, s = {0, 0, 4, 4}, none = {0, 0, 0, 0};
    // Drawn again over another background and then with another key: a kept keyed copy must show
    // each background through the key's pixels, and a copy made for one key never serves another.
    for (DWORD flags : {0u, 1u})
    {
        // Green is repeated after blue. A kept keyed copy must show the current background through
        // magenta, not the background from its first drawing.
        for (COLORREF background : {RGB(0, 128, 0), RGB(0, 0, 160), RGB(0, 128, 0)})
        {
            DibCanvas canvas(4, 4, background);
            image->DrawImage(CDC::FromHandle(canvas.dc()), d, s, none, RGB(255, 0, 255), flags);
            EXPECT_EQ(background, canvas.At(0, 3)) << "magenta is transparent, flags " << flags;
            EXPECT_EQ(RGB(200, 0, 1), canvas.At(1, 0)) << flags;
        }
        DibCanvas canvas(4, 4, RGB(0, 0, 160));
        // With RGB(200, 0, 1) as the key, only logical pixel (1, 0) matches. That pixel shows the
        // blue background, and the magenta pixel now draws as itself.
        image->DrawImage(CDC::FromHandle(canvas.dc()), d, s, none, RGB(200, 0, 1), flags);
        EXPECT_EQ(RGB(255, 0, 255), canvas.At(0, 3)) << "another key, flags " << flags;
        EXPECT_EQ(RGB(0, 0, 160), canvas.At(1, 0)) << flags;
    }
    image->InternalRelease();
}
