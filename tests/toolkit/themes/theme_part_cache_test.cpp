// The cache of visual-style parts: whatever it keeps or passes on, the pixels and answers are
// the engine's own, over any backdrop. A stand-in engine (a wrapper with a private table) draws
// parts of every kind and counts its calls; Wine's own style then checks the parts the system
// look paints on a bar and in a menu.
#include <gtest/gtest.h>

#include <vssym32.h>

#include <cstring>
#include <string>

#include "flat_themes_test_support.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/themes/nativexp_theme.h"
#include "toolkit/themes/theme_part_cache.h"

namespace
{
// Walks every table index below EntryCount and returns the first whose entry name equals name,
// skipping null names; returns -1 when no entry matches.
int EntryOf(const char* name)
{
    for (int i = 0; i < CQTKWinThemeWrapper::EntryCount; ++i) {
        LPCSTR entry = QTKThemeEntryName(i);
        if (entry && std::strcmp(entry, name) == 0)
            return i;
    }
    return -1;
}

// The stand-in engine's parts.
enum : int {
    kOpaque = 1,     // rows of colours that name the row and the state, a red left column
    kNothing = 2,    // succeeds and draws nothing
    kTopHalf = 3,    // paints its upper half only: the lower half shows what lies beneath
    kFails = 4,      // draws nothing and fails
    kInverts = 5,    // inverts what lies beneath
};

// Counts every FakeDraw call. Tests zero it just before the call they measure, so the count covers
// only that call's engine work.
int g_engineCalls = 0;

// Gives the same non-null handle for any window and class list; FakeDraw never looks at the
// handle.
HTHEME WINAPI FakeOpen(HWND, LPCWSTR)
{
    return reinterpret_cast<HTHEME>(static_cast<ULONG_PTR>(0x5A5A0));
}

HRESULT WINAPI FakeClose(HTHEME)
{
    return S_OK;
}

// Paints part into rect for the given state. A clip rectangle is honoured by intersecting the DC's
// clip region for the drawing only and then putting the previous region back, so the caller's
// clipping is left unchanged.
HRESULT WINAPI FakeDraw(HTHEME, HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    ++g_engineCalls;
    HRGN saved = nullptr;
    if (clip) {
        saved = ::CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn gives 1 only when the DC has a clip region. With none (0) or on error (-1)
        // saved becomes null, so the later SelectClipRgn(dc, nullptr) removes the clipping added
        // here instead of restoring a region.
        if (::GetClipRgn(dc, saved) != 1) {
            ::DeleteObject(saved);
            saved = nullptr;
        }
        ::IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    }
    const int height = rect->bottom - rect->top;
    switch (part) {
    case kOpaque:
    case kTopHalf:
        // Each row gets its own colour: red is 40 * state (state 2 gives 80), green is the row's
        // offset times 9 modulo 256, and blue is 200. A copy kept for another state or row offset
        // therefore shows in the pixels. For kTopHalf the loop stops at top + height / 2; for rect
        // 3..27 that is rows 3 to 14, and rows 15 to 26 keep the backdrop.
        for (int y = rect->top; y < (part == kTopHalf ? rect->top + height / 2 : rect->bottom); ++y) {
            const RECT row = {rect->left, y, rect->right, y + 1};
            HBRUSH brush = ::CreateSolidBrush(RGB(40 * state, (y - rect->top) * 9 % 256, 200));
            ::FillRect(dc, &row, brush);
            ::DeleteObject(brush);
        }
        // The one-pixel red left column makes the part unsymmetric, so a copy that comes out
        // mirrored differs from what the engine draws.
        if (part == kOpaque) {
            const RECT column = {rect->left, rect->top, rect->left + 1, rect->bottom};
            HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
            ::FillRect(dc, &column, red);
            ::DeleteObject(red);
        }
        break;
    case kInverts:
        ::BitBlt(dc, rect->left, rect->top, rect->right - rect->left, height, nullptr, 0, 0, DSTINVERT);
        break;
    default:
        break;
    }
    if (clip)
        ::SelectClipRgn(dc, saved);
    if (saved)
        ::DeleteObject(saved);
    // kFails leaves the pixels as kNothing does but answers E_FAIL, so the two differ only in the
    // result.
    return part == kFails ? E_FAIL : S_OK;
}

// A wrapper whose engine is the stand-in above.
class FakeEngine
{
public:
    // Replaces three entries of a private table with the fake functions and opens through the
    // wrapper, so it holds the handle FakeOpen gives. The counter is zeroed because another
    // FakeEngine in the same test may already have counted calls.
    FakeEngine()
    {
        wrapper.CreatePrivateTable();
        wrapper.SetTableEntry(EntryOf("OpenThemeData"), reinterpret_cast<void*>(&FakeOpen));
        wrapper.SetTableEntry(EntryOf("CloseThemeData"), reinterpret_cast<void*>(&FakeClose));
        wrapper.SetTableEntry(EntryOf("DrawThemeBackground"), reinterpret_cast<void*>(&FakeDraw));
        wrapper.OpenThemeData(nullptr, L"STAND-IN");
        g_engineCalls = 0;
    }
    CQTKWinThemeWrapper wrapper;
};

::testing::AssertionResult SamePixels(const DibCanvas& a, const DibCanvas& b)
{
    // Uses a's width and height for both canvases, so the two must have the same size. The first
    // differing pixel is reported with its coordinates and both values in hexadecimal.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const uint32_t pa = a.Bits()[y * a.width() + x], pb = b.Bits()[y * b.width() + x];
            if (pa != pb)
                return ::testing::AssertionFailure() << "differs at " << x << "," << y << ": " << std::hex << pa
                                                     << " against " << pb;
        }
    return ::testing::AssertionSuccess();
}

// One fake part, the kind the cache must learn for it, the result every draw must give, and what
// each draw costs in engine calls.
struct KindCase
{
    const char* name;
    int part;
    CQTKThemePartCache::PartKind kind;
    HRESULT result;
    // Engine calls of the first draw (two to learn the part, one more if it is drawn directly)
    // and of every later one.
    int firstCalls, laterCalls;
};

// The failing part and the inverting part both end as PartDirect. The failing part must still
// answer E_FAIL through the cache on every draw, not only on the one that learnt it.
const KindCase kKinds[] = {
    {"opaque part", kOpaque, CQTKThemePartCache::PartOpaque, S_OK, 2, 0},
    {"part that draws nothing", kNothing, CQTKThemePartCache::PartEmpty, S_OK, 2, 0},
    {"part with an untouched half", kTopHalf, CQTKThemePartCache::PartMasked, S_OK, 2, 0},
    {"failing part", kFails, CQTKThemePartCache::PartDirect, E_FAIL, 3, 1},
    {"part that inverts the backdrop", kInverts, CQTKThemePartCache::PartDirect, S_OK, 3, 1},
};

// Green, near-white, black and a mixed colour: an inverting or half-painted part gives different
// pixels over each, so a copy that kept the first backdrop fails on the next.
const COLORREF kBackdrops[] = {RGB(0, 128, 0), RGB(250, 250, 250), RGB(0, 0, 0), RGB(17, 34, 51)};
}  // namespace

// Each kind gets a fresh engine and cache. The first backdrop's draw learns the part; the later
// backdrops use what was learnt, and every draw is compared with the engine's direct drawing on
// the same backdrop.
TEST(ThemePartCache, EveryKindOfPartGivesTheEnginesPixelsAndAnswerOverAnyBackdrop)
{
    const RECT rc = {5, 3, 41, 27};
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        FakeEngine engine;
        CQTKThemePartCache cache;
        // 36 by 24 is the size of rc (41 - 5 and 27 - 3), the size the draws below are kept under.
        EXPECT_EQ(CQTKThemePartCache::PartUnknown, cache.KindOf(&engine.wrapper, c.part, 2, 36, 24));
        bool first = true;
        for (COLORREF backdrop : kBackdrops) {
            SCOPED_TRACE(Hex(backdrop));
            DibCanvas direct(48, 32, backdrop), cached(48, 32, backdrop);
            g_engineCalls = 0;
            EXPECT_EQ(c.result, engine.wrapper.DrawThemeBackground(direct.dc(), c.part, 2, &rc, nullptr));
            // Zeroed again after the direct draw, so only the cache's own engine calls are
            // counted.
            g_engineCalls = 0;
            EXPECT_EQ(c.result, cache.DrawThemeBackground(&engine.wrapper, cached.dc(), c.part, 2, &rc, nullptr));
            EXPECT_EQ(first ? c.firstCalls : c.laterCalls, g_engineCalls);
            EXPECT_TRUE(SamePixels(direct, cached));
            first = false;
        }
        // The kind is asked only after all four backdrops, so it is what the first draw learnt and
        // the later draws left in place.
        EXPECT_EQ(c.kind, cache.KindOf(&engine.wrapper, c.part, 2, 36, 24));
    }
}

TEST(ThemePartCache, PartsAreKeptByStateSizeAndStyleHandle)
{
    FakeEngine engine;
    CQTKThemePartCache cache;
    DibCanvas canvas(64, 64);
    // The same width with heights 10 and 30, so only the size tells the two apart.
    const RECT small = {0, 0, 20, 10}, large = {0, 0, 20, 30};
    cache.DrawThemeBackground(&engine.wrapper, canvas.dc(), kOpaque, 1, &small, nullptr);
    EXPECT_EQ(CQTKThemePartCache::PartOpaque, cache.KindOf(&engine.wrapper, kOpaque, 1, 20, 10));
    // Drawing state 1 at 20 by 10 taught nothing about state 2 or height 30.
    EXPECT_EQ(CQTKThemePartCache::PartUnknown, cache.KindOf(&engine.wrapper, kOpaque, 2, 20, 10));
    EXPECT_EQ(CQTKThemePartCache::PartUnknown, cache.KindOf(&engine.wrapper, kOpaque, 1, 20, 30));
    // Another state or size is drawn and learnt, not copied from the first.
    for (int state : {1, 2}) {
        for (const RECT* rc : {&small, &large}) {
            DibCanvas direct(64, 64), cached(64, 64);
            engine.wrapper.DrawThemeBackground(direct.dc(), kOpaque, state, rc, nullptr);
            cache.DrawThemeBackground(&engine.wrapper, cached.dc(), kOpaque, state, rc, nullptr);
            EXPECT_TRUE(SamePixels(direct, cached)) << "state " << state << ", height " << rc->bottom;
        }
    }
    // Another style handle knows none of it; Clear forgets everything.
    CQTKWinThemeWrapper closed;
    EXPECT_EQ(CQTKThemePartCache::PartUnknown, cache.KindOf(&closed, kOpaque, 1, 20, 10));
    cache.Clear();
    EXPECT_EQ(CQTKThemePartCache::PartUnknown, cache.KindOf(&engine.wrapper, kOpaque, 1, 20, 10));
}

TEST(ThemePartCache, CopiesLandWhereTheEngineDrawsOrTheEngineDraws)
{
    const RECT rc = {4, 4, 44, 28};
    struct DcCase
    {
        const char* name;
        void (*prepare)(HDC dc);
        bool clip;
        int part;
        int engineCalls;  // 1: drawn by the engine, 0: copied
    };
    // A clip rectangle, a scaled mapping and a mirrored layout each make the cache call the
    // engine. Moved origins and a clip region already on the DC still let it copy, also for a part
    // whose lower half is left untouched.
    const DcCase cases[] = {
        {"clip rectangle", [](HDC) {}, true, kOpaque, 1},
        {"scaled mapping", [](HDC dc) {
             ::SetMapMode(dc, MM_ANISOTROPIC);
             ::SetWindowExtEx(dc, 1, 1, nullptr);
             ::SetViewportExtEx(dc, 2, 1, nullptr);
         }, false, kOpaque, 1},
        {"mirrored layout", [](HDC dc) { ::SetLayout(dc, LAYOUT_RTL); }, false, kOpaque, 1},
        {"moved origins, covered part", [](HDC dc) {
             ::SetViewportOrgEx(dc, 9, 5, nullptr);
             ::SetWindowOrgEx(dc, 2, 1, nullptr);
         }, false, kOpaque, 0},
        {"moved origins, partly covered part", [](HDC dc) {
             ::SetViewportOrgEx(dc, 9, 5, nullptr);
             ::SetWindowOrgEx(dc, 2, 1, nullptr);
         }, false, kTopHalf, 0},
        {"clip region of the DC, partly covered part", [](HDC dc) { ::IntersectClipRect(dc, 0, 0, 20, 40); }, false,
         kTopHalf, 0},
    };
    for (const DcCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEngine engine;
        CQTKThemePartCache cache;
        // Learnt once on a plain DC, so a copy would be at hand.
        DibCanvas plain(96, 40);
        cache.DrawThemeBackground(&engine.wrapper, plain.dc(), c.part, 1, &rc, nullptr);
        // Makes sure a copyable result was learnt (40 by 24 is 44 - 4 by 28 - 4), so an engine
        // call counted below means the cache chose to draw, not that it had nothing to copy.
        ASSERT_NE(CQTKThemePartCache::PartDirect, cache.KindOf(&engine.wrapper, c.part, 1, 40, 24));
        // The part spans x 4 to 44, so clipping to 10..30 cuts both of its sides.
        const RECT clip = {10, 0, 30, 40};
        DibCanvas direct(96, 40, RGB(0, 128, 0)), cached(96, 40, RGB(0, 128, 0));
        // Both canvases are prepared alike, so the engine's drawing on direct is the reference for
        // cached.
        c.prepare(direct.dc());
        c.prepare(cached.dc());
        engine.wrapper.DrawThemeBackground(direct.dc(), c.part, 1, &rc, c.clip ? &clip : nullptr);
        g_engineCalls = 0;
        cache.DrawThemeBackground(&engine.wrapper, cached.dc(), c.part, 1, &rc, c.clip ? &clip : nullptr);
        EXPECT_EQ(c.engineCalls, g_engineCalls);
        EXPECT_TRUE(SamePixels(direct, cached));
        // The DC's own clipping is as it was.
        RECT directBox = {}, cachedBox = {};
        // Both the region type GetClipBox returns and the box must match, so the cache must leave
        // the DC's clipping exactly as drawing through the engine does.
        EXPECT_EQ(::GetClipBox(direct.dc(), &directBox), ::GetClipBox(cached.dc(), &cachedBox));
        EXPECT_EQ(CRect(directBox), CRect(cachedBox));
    }
}

TEST(ThemePartCache, TheOldestPartGoesWhenTheCacheIsFull)
{
    FakeEngine engine;
    CQTKThemePartCache cache;
    DibCanvas canvas(40, 40);
    // Widths 1 to kMaxEntries + 1 at height 4 are kMaxEntries + 1 different sizes. The last one
    // pushes out width 1, the first drawn, and widths 2 and later stay.
    for (int width = 1; width <= CQTKThemePartCache::kMaxEntries + 1; ++width) {
        const RECT rc = {0, 0, width, 4};
        cache.DrawThemeBackground(&engine.wrapper, canvas.dc(), kOpaque, 1, &rc, nullptr);
    }
    EXPECT_EQ(CQTKThemePartCache::PartUnknown, cache.KindOf(&engine.wrapper, kOpaque, 1, 1, 4));
    EXPECT_EQ(CQTKThemePartCache::PartOpaque, cache.KindOf(&engine.wrapper, kOpaque, 1, 2, 4));
    EXPECT_EQ(CQTKThemePartCache::PartOpaque,
              cache.KindOf(&engine.wrapper, kOpaque, 1, CQTKThemePartCache::kMaxEntries + 1, 4));
    // The pictures still kept draw as before.
    const RECT rc = {3, 3, 5, 7};
    DibCanvas direct(40, 40), cached(40, 40);
    engine.wrapper.DrawThemeBackground(direct.dc(), kOpaque, 1, &rc, nullptr);
    g_engineCalls = 0;
    cache.DrawThemeBackground(&engine.wrapper, cached.dc(), kOpaque, 1, &rc, nullptr);
    EXPECT_EQ(0, g_engineCalls);
    EXPECT_TRUE(SamePixels(direct, cached));
}

// Wine's own style: the parts the system look paints on bars and in menus, drawn through the
// theme's cache twice over each backdrop, are what the engine itself draws there.
TEST(ThemePartCache, WineStylePartsCopyAsTheEngineDrawsThem)
{
    // The toolbar and menu styles must be open, otherwise the cases for them would compare
    // nothing.
    ThemeUnderTest<CQTKCommandBarsNativeXPTheme> pm;
    ASSERT_TRUE(pm->m_pThemeToolbar->IsThemedAndOpen());
    ASSERT_TRUE(pm->m_pThemeMenu->IsThemedAndOpen());
    struct PartCase
    {
        const char* name;
        CQTKWinThemeWrapper* theme;
        int part, state;
        RECT rc;
    };
    const PartCase cases[] = {
        {"menu borders", pm->m_pThemeMenu, MENU_POPUPBORDERS, 0, {0, 0, 120, 90}},
        {"menu background", pm->m_pThemeMenu, MENU_POPUPBACKGROUND, 0, {3, 3, 117, 87}},
        {"menu gutter", pm->m_pThemeMenu, MENU_POPUPGUTTER, 0, {3, 3, 30, 87}},
        {"menu hot row", pm->m_pThemeMenu, MENU_POPUPITEM, MPI_HOT, {3, 20, 117, 40}},
        {"menu separator", pm->m_pThemeMenu, MENU_POPUPSEPARATOR, 0, {30, 44, 117, 50}},
        {"idle button", pm->m_pThemeToolbar, TP_BUTTON, TS_NORMAL, {8, 8, 31, 30}},
        {"hot button", pm->m_pThemeToolbar, TP_BUTTON, TS_HOT, {8, 8, 31, 30}},
        {"checked button", pm->m_pThemeToolbar, TP_BUTTON, TS_CHECKED, {8, 8, 31, 30}},
        {"pressed button", pm->m_pThemeToolbar, TP_BUTTON, TS_PRESSED, {8, 8, 31, 30}},
        {"toolbar separator", pm->m_pThemeToolbar, TP_SEPARATOR, 1, {40, 8, 46, 30}},
        {"rebar band", pm->m_pThemeRebar, RP_BAND, 0, {0, 0, 120, 30}},
        {"rebar gripper", pm->m_pThemeRebar, RP_GRIPPER, 1, {2, 0, 8, 30}},
    };
    // One cache over all cases and backdrops, so the entries of earlier parts are still there
    // while later ones are learnt. After the first backdrop of a case the cache may answer from
    // what it kept.
    CQTKThemePartCache cache;
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (COLORREF backdrop : kBackdrops) {
            SCOPED_TRACE(Hex(backdrop));
            DibCanvas direct(124, 94, backdrop), cached(124, 94, backdrop);
            // The direct draw gives both the reference pixels and the result the cache has to
            // return.
            const HRESULT expected = c.theme->DrawThemeBackground(direct.dc(), c.part, c.state, &c.rc, nullptr);
            EXPECT_EQ(expected, cache.DrawThemeBackground(c.theme, cached.dc(), c.part, c.state, &c.rc, nullptr));
            EXPECT_TRUE(SamePixels(direct, cached));
        }
    }
}
