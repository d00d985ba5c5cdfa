// The store of rendered parts: a rendering is used again only while everything it was made of is
// unchanged, and what a kept one puts on the canvas is what rendering afresh puts there.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/ribbon/ribbon_kept_renders.h"

namespace
{
const COLORREF kUnder = RGB(30, 60, 90);

// What a part draws is a function of the values, the destination's text settings and, for a
// see-through part, the pixels under its 3-pixel margin.
struct Situation
{
    const void* part;
    const void* element;
    std::wstring values;
    RECT rc;
    COLORREF under;
    COLORREF textColour;
    int bkMode;
    int fontHeight;
    bool seeThrough;
    // Non-zero: the part is only a wash of this opacity over the pixels under it.
    BYTE washAlpha;
};

int g_partA, g_partB, g_elementA, g_elementB;

Situation Base()
{
    return Situation{&g_partA, &g_elementA, L"Alpha", RECT{10, 8, 70, 40}, kUnder, RGB(200, 0, 0), TRANSPARENT, 12,
                     false, 0};
}

void Fill(HDC hdc, const RECT& rc, COLORREF colour)
{
    ::SetBkColor(hdc, colour);
    ::ExtTextOutW(hdc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
}

// A wash of a colour blended over what lies under rc, rounded to the nearest step, into pixels whose
// alpha byte GDI sets as it always does: the pixels under it show only through the rounding.
void Wash(HDC hdc, const RECT& rc, COLORREF colour, BYTE alpha)
{
    auto blend = [alpha](int over, int under) { return (over * alpha + under * (255 - alpha) + 127) / 255; };
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const COLORREF under = ::GetPixel(hdc, x, y);
            ::SetPixel(hdc, x, y,
                       RGB(blend(GetRValue(colour), GetRValue(under)), blend(GetGValue(colour), GetGValue(under)),
                           blend(GetBValue(colour), GetBValue(under))));
        }
}

// The part: a band per input, so that each of them shows in the pixels.
void Render(const Situation& s, CDC* pDC, const RECT& rc)
{
    HDC hdc = pDC->GetSafeHdc();
    if (s.washAlpha) {
        Wash(hdc, rc, RGB(40, 40, 200), s.washAlpha);
        return;
    }
    RECT inner = rc;
    if (s.seeThrough)
        ::InflateRect(&inner, -3, -3);
    const COLORREF text = ::GetTextColor(hdc);
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hdc, &tm);
    const BYTE fromValues = static_cast<BYTE>(s.values.size() * 20);
    Fill(hdc, inner, RGB(fromValues, 100, 150));
    RECT band = inner;
    band.bottom = band.top + 4;
    Fill(hdc, band, text);
    band.top = band.bottom;
    band.bottom += 4;
    Fill(hdc, band, RGB(tm.tmHeight * 8, ::GetBkMode(hdc) == OPAQUE ? 255 : 0, 7));
}

// The situation's destination: a canvas of the background colour with the text settings.
struct Destination
{
    DibCanvas canvas;
    HFONT font;
    HGDIOBJ oldFont;
    explicit Destination(const Situation& s) : canvas(96, 64, s.under)
    {
        font = ::CreateFontW(-s.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                             L"Arial");
        oldFont = ::SelectObject(canvas.dc(), font);
        ::SetTextColor(canvas.dc(), s.textColour);
        ::SetBkMode(canvas.dc(), s.bkMode);
    }
    ~Destination()
    {
        ::SelectObject(canvas.dc(), oldFont);
        ::DeleteObject(font);
    }
    std::vector<uint32_t> Pixels() const
    {
        ::GdiFlush();
        return std::vector<uint32_t>(canvas.Bits(), canvas.Bits() + 96 * 64);
    }
};

// Draws through the store on a fresh destination; the pixels it ends with.
std::vector<uint32_t> DrawKept(CQTKRibbonKeptRenders& kept, const Situation& s)
{
    Destination dest(s);
    kept.Draw(CDC::FromHandle(dest.canvas.dc()), s.rc, s.part, s.element, s.values,
              [&](CDC* pDC, const RECT& rc) { Render(s, pDC, rc); });
    return dest.Pixels();
}

std::vector<uint32_t> DrawAfresh(const Situation& s)
{
    Destination dest(s);
    Render(s, CDC::FromHandle(dest.canvas.dc()), s.rc);
    return dest.Pixels();
}

// Two draws of the base: the first renders, the second learns whether the part covers what lies
// under it; from the third on nothing is rendered.
void Prime(CQTKRibbonKeptRenders& kept, const Situation& s)
{
    DrawKept(kept, s);
    DrawKept(kept, s);
}
} // namespace

TEST(RibbonKeptRenders, SameEverythingIsDrawnFromTheKeptPixels)
{
    for (bool seeThrough : {false, true}) {
        SCOPED_TRACE(seeThrough ? "see-through part" : "opaque part");
        CQTKRibbonKeptRenders kept;
        Situation s = Base();
        s.seeThrough = seeThrough;
        EXPECT_EQ(DrawAfresh(s), DrawKept(kept, s));
        EXPECT_EQ(1, kept.GetRenderCount());
        EXPECT_EQ(1, kept.GetCount());
        Prime(kept, s);
        const LONG nRendered = kept.GetRenderCount();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(DrawAfresh(s), DrawKept(kept, s));
        EXPECT_EQ(nRendered, kept.GetRenderCount()) << "rendered again with nothing changed";
        EXPECT_EQ(1, kept.GetCount());
    }
}

// Every road that changes what a part draws renders it again, and the canvas shows the new
// rendering, not the kept one.
TEST(RibbonKeptRenders, EachChangeOfWhatThePartIsMadeOfRendersAgain)
{
    const struct
    {
        const char* name;
        std::function<void(Situation&)> change;
    } roads[] = {
        {"another part", [](Situation& s) { s.part = &g_partB; }},
        {"another element", [](Situation& s) { s.element = &g_elementB; }},
        {"other values", [](Situation& s) { s.values = L"Alpha, wider"; }},
        {"another width", [](Situation& s) { s.rc.right += 6; }},
        {"another height", [](Situation& s) { s.rc.bottom -= 5; }},
        {"another text colour", [](Situation& s) { s.textColour = RGB(0, 0, 210); }},
        {"another background mode", [](Situation& s) { s.bkMode = OPAQUE; }},
        {"another font", [](Situation& s) { s.fontHeight = 20; }},
        {"other pixels under a see-through part", [](Situation& s) { s.under = RGB(250, 240, 10); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        CQTKRibbonKeptRenders kept;
        Situation s = Base();
        s.seeThrough = true;
        Prime(kept, s);
        const LONG nRendered = kept.GetRenderCount();
        Situation changed = s;
        road.change(changed);
        EXPECT_EQ(DrawAfresh(changed), DrawKept(kept, changed));
        EXPECT_EQ(nRendered + 1, kept.GetRenderCount());
        // The changed one is kept in turn, and the first one still shows what it showed.
        EXPECT_EQ(DrawAfresh(changed), DrawKept(kept, changed));
        EXPECT_EQ(DrawAfresh(s), DrawKept(kept, s));
    }
}

// Only the pixels its margin lets through are looked at once a part is known to cover them all.
TEST(RibbonKeptRenders, AnOpaquePartIsKeptOverOtherPixelsAndASeeThroughOneIsNot)
{
    for (bool seeThrough : {false, true}) {
        SCOPED_TRACE(seeThrough ? "see-through part" : "opaque part");
        CQTKRibbonKeptRenders kept;
        Situation s = Base();
        s.seeThrough = seeThrough;
        Prime(kept, s);
        const LONG nRendered = kept.GetRenderCount();
        Situation moved = s;
        moved.under = RGB(5, 250, 5);
        EXPECT_EQ(DrawAfresh(moved), DrawKept(kept, moved));
        EXPECT_EQ(nRendered + (seeThrough ? 1 : 0), kept.GetRenderCount());
        // One rendering per part, values and size: the see-through one over the new pixels
        // replaced the old.
        EXPECT_EQ(1, kept.GetCount());
    }
}

// Near mid-grey the pixels' bitwise inverse lies one step away, and a wash blended over either may
// round to the same pixels: a part is judged opaque only where it covers far-apart pixels alike.
// A wash kept over mid-grey renders anew over other pixels and shows them through; an opaque part
// kept there is still used over any pixels.
TEST(RibbonKeptRenders, AWashKeptOverMidGreyIsNotTakenForOpaque)
{
    const struct
    {
        const char* name;
        COLORREF under;
        BYTE washAlpha;
    } rows[] = {
        // Over 7F and 80 grey this wash rounds to the same pixels.
        {"a wash over 7F grey", RGB(0x7F, 0x7F, 0x7F), 250},
        {"a wash over 80 grey", RGB(0x80, 0x80, 0x80), 250},
        {"a half wash over 7F grey", RGB(0x7F, 0x7F, 0x7F), 128},
        {"an opaque part over 7F grey", RGB(0x7F, 0x7F, 0x7F), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CQTKRibbonKeptRenders kept;
        Situation s = Base();
        s.under = row.under;
        s.washAlpha = row.washAlpha;
        EXPECT_EQ(DrawAfresh(s), DrawKept(kept, s));
        EXPECT_EQ(DrawAfresh(s), DrawKept(kept, s));
        for (COLORREF other : {RGB(5, 250, 5), RGB(0, 0, 0), RGB(255, 255, 255)}) {
            SCOPED_TRACE(::testing::Message() << "then over " << std::hex << other);
            const LONG nRendered = kept.GetRenderCount();
            Situation moved = s;
            moved.under = other;
            EXPECT_EQ(DrawAfresh(moved), DrawKept(kept, moved));
            if (row.washAlpha)
                EXPECT_LT(nRendered, kept.GetRenderCount()) << "a kept wash was used";
            else
                EXPECT_EQ(nRendered, kept.GetRenderCount()) << "an opaque part rendered again";
        }
    }
}

// Destinations that are not a plain pixel surface, and rectangles the store does not keep, are
// rendered directly every time.
TEST(RibbonKeptRenders, DestinationsThatAreNotPlainPixelsAndHugeOrEmptyRectanglesAreNeverKept)
{
    const struct
    {
        const char* name;
        std::function<void(HDC)> prepare;
        RECT rc;
    } rows[] = {
        {"mirrored", [](HDC hdc) { ::SetLayout(hdc, LAYOUT_RTL); }, Base().rc},
        {"advanced graphics mode", [](HDC hdc) { ::SetGraphicsMode(hdc, GM_ADVANCED); }, Base().rc},
        {"scaled mapping mode", [](HDC hdc) { ::SetMapMode(hdc, MM_LOMETRIC); }, Base().rc},
        {"larger than any ribbon part", [](HDC) {}, RECT{0, 0, 1024, 600}},
        {"empty", [](HDC) {}, RECT{10, 10, 10, 40}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CQTKRibbonKeptRenders kept;
        Situation s = Base();
        s.rc = row.rc;
        Destination dest(s);
        row.prepare(dest.canvas.dc());
        for (int i = 1; i <= 3; ++i) {
            int nCalls = 0;
            kept.Draw(CDC::FromHandle(dest.canvas.dc()), s.rc, s.part, s.element, s.values,
                      [&](CDC* pDC, const RECT&) {
                          ++nCalls;
                          EXPECT_EQ(dest.canvas.dc(), pDC->GetSafeHdc()) << "not drawn on the destination itself";
                      });
            EXPECT_EQ(1, nCalls);
            EXPECT_EQ(i, kept.GetRenderCount());
        }
        EXPECT_EQ(0, kept.GetCount());
    }
    // A metafile records the drawing calls themselves.
    CQTKRibbonKeptRenders kept;
    HDC hMeta = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hMeta);
    const Situation s = Base();
    for (int i = 0; i < 2; ++i)
        kept.Draw(CDC::FromHandle(hMeta), s.rc, s.part, s.element, s.values,
                  [&](CDC* pDC, const RECT& rc) { Render(s, pDC, rc); });
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(hMeta));
    EXPECT_EQ(2, kept.GetRenderCount());
    EXPECT_EQ(0, kept.GetCount());
}

// The budget keeps the most recently used; Clear forgets everything (a reload, new colours).
TEST(RibbonKeptRenders, TheBudgetLetsTheLeastRecentlyUsedGoAndClearForgetsAll)
{
    const Situation a = Base();
    Situation b = a, c = a;
    b.values = L"Beta";
    c.values = L"Gamma";
    const size_t nOne = static_cast<size_t>(a.rc.right - a.rc.left) * (a.rc.bottom - a.rc.top) * 8;
    CQTKRibbonKeptRenders kept(2 * nOne);
    Prime(kept, a);
    Prime(kept, b);
    DrawKept(kept, a); // a is now the more recently used
    EXPECT_EQ(2, kept.GetCount());
    Prime(kept, c); // over budget: b goes
    EXPECT_EQ(2, kept.GetCount());
    LONG nRendered = kept.GetRenderCount();
    EXPECT_EQ(DrawAfresh(a), DrawKept(kept, a));
    EXPECT_EQ(nRendered, kept.GetRenderCount()) << "the recently used one was let go";
    EXPECT_EQ(DrawAfresh(b), DrawKept(kept, b));
    EXPECT_EQ(nRendered + 1, kept.GetRenderCount()) << "the least recently used one was kept over budget";

    kept.Clear();
    EXPECT_EQ(0, kept.GetCount());
    nRendered = kept.GetRenderCount();
    EXPECT_EQ(DrawAfresh(a), DrawKept(kept, a));
    EXPECT_EQ(nRendered + 1, kept.GetRenderCount());
}
