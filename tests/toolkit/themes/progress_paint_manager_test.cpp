// The progress paint family on DIB sections: the classic, flat and image looks, the end cap of
// the image look and the clamped fill.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "family_test_support.h"
#include "themes_test_support.h"
#include "toolkit/themes/progress_paint_manager.h"

namespace
{
// Background of every canvas; a pixel still this colour after drawing was not touched by the
// member.
const COLORREF kBackdrop = RGB(0, 128, 0);

// Minimal control that gives the member a fixed rectangle and range: the constructor writes the
// base class's m_nMin, m_nMax and m_nPos directly, redrawing does nothing, and it names no paint
// manager of its own, so the member under test is always passed in explicitly.
class FakeProgress : public CQTKProgressBase
{
public:
    FakeProgress(const CRect& rc, int lower, int upper, int pos) : m_rc(rc)
    {
        m_nMin = lower;
        m_nMax = upper;
        m_nPos = pos;
    }
    CRect GetProgressRect() override { return m_rc; }
    void RedrawProgress() override {}
    CQTKProgressPaintManager* GetProgressPaintManager() override { return nullptr; }
    CRect m_rc;
};

enum Member { Classic, Office2013, Resource };
// Indexed by Member in trace messages, so its order must follow the enum.
const char* const kMemberNames[] = {"classic", "Office 2013 family", "resource"};

// Builds one member over the given paint manager and calls RefreshMetrics before returning it, so
// its colours and bar height are read from pm and from the style in force at that moment.
std::unique_ptr<CQTKProgressPaintManager> MakeMember(Member m, CQTKPaintManager* pm)
{
    std::unique_ptr<CQTKProgressPaintManager> member;
    switch (m) {
    case Classic: member.reset(new CQTKProgressPaintManager(pm)); break;
    case Office2013: member.reset(new CQTKProgressThemeVisualStudio2017(pm)); break;
    case Resource: member.reset(new CQTKProgressResourceTheme(pm)); break;
    }
    member->RefreshMetrics();
    return member;
}

// Draws one bar on a canvas wider than it, so that drawing past the bar shows.
std::unique_ptr<DibCanvas> Draw(CQTKProgressPaintManager* member, const CRect& rc, int lower, int upper, int pos)
{
    // The canvas is 20 pixels wider and 10 taller than the bar's right and bottom edges, so
    // anything painted past the bar lands on backdrop the tests can see.
    std::unique_ptr<DibCanvas> canvas(new DibCanvas(rc.right + 20, rc.bottom + 10, kBackdrop));
    FakeProgress progress(rc, lower, upper, pos);
    member->DrawProgress(CanvasDC(*canvas), &progress);
    return canvas;
}
}  // namespace

TEST(ProgressFamily, FillWidthIsClampedToTheInnerRectangle)
{
    // The last two rows span nearly 2^32, more than an int holds: position 0 of
    // -0x7FFFFFFF..0x7FFFFFFF is the middle, so 100 inner pixels give 50, and a position just
    // below the top gives the full 96.
    struct Case
    {
        // inner is the width inside the frame and width the expected fill; e.g. 96 * 50 / 100
        // gives 48, and 96 * 33 / 100 = 31.68 is expected to round to 32.
        int inner, pos, lower, upper, width;
    } cases[] = {
        {96, 0, 0, 100, 0},      {96, 50, 0, 100, 48},   {96, 100, 0, 100, 96},   {96, 33, 0, 100, 32},
        {96, 5, 5, 5, 0},        // empty range (a plain MulDiv gives -1)
        {96, -20, 0, 100, 0},    // below the range
        {96, 250, 0, 100, 96},   // above it
        {96, 7, 10, 5, 0},       // reversed range
        {0, 50, 0, 100, 0},      {96, 0x7FFFFFFE, -0x7FFFFFFF, 0x7FFFFFFF, 96},
        {100, 0, -0x7FFFFFFF, 0x7FFFFFFF, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.width, CQTKProgressPaintManager::ComputeFillWidth(c.inner, c.pos, c.lower, c.upper))
            << c.inner << " " << c.pos << " " << c.lower << ".." << c.upper;
}

TEST(ProgressFamily, PositionsOutsideTheRangeDrawNothingOutsideTheInnerRectangle)
{
    ThemeZero pm;
    FixtureStyle style;
    // A 100 x 16 bar at (10, 5); deflating it by 2 leaves the inner rectangle (12, 7)-(108, 19),
    // 96 pixels wide.
    const CRect rc(10, 5, 110, 21);
    CRect inner = rc;
    inner.DeflateRect(2, 2);
    // An empty range must draw like position 0 and positions past either end like the nearest end,
    // so each case is compared with that clamped drawing over 0..100.
    struct Case
    {
        const char* name;
        int lower, upper, pos;
        int sameAsPos;  // the in-range position whose drawing this must equal (range 0..100)
    } cases[] = {
        {"upper equals lower", 30, 30, 30, 0},
        {"position below lower", 0, 100, -40, 0},
        {"position above upper", 0, 100, 400, 100},
    };
    for (Member m : {Classic, Office2013, Resource}) {
        std::unique_ptr<CQTKProgressPaintManager> member = MakeMember(m, pm.get());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kMemberNames[m]) + ": " + c.name);
            std::unique_ptr<DibCanvas> drawn = Draw(member.get(), rc, c.lower, c.upper, c.pos);
            std::unique_ptr<DibCanvas> reference = Draw(member.get(), rc, 0, 100, c.sameAsPos);
            // Every pixel that differs from the reference is counted, split by whether it lies
            // inside the inner rectangle, so a stray stroke outside it is reported on its own.
            int outside = 0, inside = 0;
            for (int y = 0; y < drawn->height(); ++y)
                for (int x = 0; x < drawn->width(); ++x) {
                    if (drawn->At(x, y) == reference->At(x, y))
                        continue;
                    (inner.PtInRect(CPoint(x, y)) ? inside : outside) += 1;
                }
            EXPECT_EQ(0, outside) << "pixels changed outside the inner rectangle";
            // Inside must match as well: the clamped fill has to equal the reference fill exactly,
            // not merely stay within the frame.
            EXPECT_EQ(0, inside);
        }
    }
}

TEST(ProgressFamily, ClassicAndFlatColoursAndNoFillUnderTwoPixels)
{
    ThemeZero pm;
    FixtureStyle style;
    // A 100 x 16 bar: border colour at the outer pixels, back colour at (1, 1), and the fill
    // starting at x = 2 across a 96-pixel inner width.
    const CRect rc(0, 0, 100, 16);
    struct Case
    {
        Member member;
        COLORREF back, border, bar;
    } cases[] = {
        {Classic, pm->LookupColor(COLOR_BTNFACE), pm->LookupColor(COLOR_BTNSHADOW), pm->LookupColor(COLOR_HIGHLIGHT)},
        {Office2013, FixtureKeyColor(L"Controls.ProgressBar", L"Back"),
         FixtureKeyColor(L"Controls.ProgressBar", L"Border"), FixtureKeyColor(L"Controls.ProgressBar", L"Bar")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kMemberNames[c.member]);
        std::unique_ptr<CQTKProgressPaintManager> member = MakeMember(c.member, pm.get());
        std::unique_ptr<DibCanvas> half = Draw(member.get(), rc, 0, 100, 50);
        EXPECT_EQ(Hex(c.border), Hex(half->At(0, 0)));
        EXPECT_EQ(Hex(c.border), Hex(half->At(99, 15)));
        EXPECT_EQ(Hex(c.back), Hex(half->At(1, 1)));
        EXPECT_EQ(Hex(c.bar), Hex(half->At(2, 8)));
        EXPECT_EQ(Hex(c.bar), Hex(half->At(49, 8)));   // inner 96 wide: 48 filled
        // Half of 96 is 48 pixels, x 2 to 49, so x = 50 already shows the back colour.
        EXPECT_EQ(Hex(c.back), Hex(half->At(50, 8)));
        // Inner width 1 (bar 5 wide): no fill even when full.
        std::unique_ptr<DibCanvas> narrow = Draw(member.get(), CRect(0, 0, 5, 16), 0, 100, 100);
        EXPECT_EQ(Hex(c.back), Hex(narrow->At(2, 8)));
        // Inner width 2: filled.
        std::unique_ptr<DibCanvas> two = Draw(member.get(), CRect(0, 0, 6, 16), 0, 100, 100);
        EXPECT_EQ(Hex(c.bar), Hex(two->At(3, 8)));
    }
    EXPECT_EQ(16, MakeMember(Classic, pm.get())->m_nBarHeight);
    EXPECT_EQ(12, MakeMember(Resource, pm.get())->m_nBarHeight);
}

TEST(ProgressFamily, FlatColoursDefaultWithoutAStyle)
{
    UnloadFixtureStyle();
    // Built over no paint manager and with the style unloaded, RefreshMetrics can only fall back
    // to these fixed colours.
    CQTKProgressThemeOffice2013 member(nullptr);
    member.RefreshMetrics();
    EXPECT_EQ(Hex(RGB(188, 188, 188)), Hex(member.m_clrBorder));
    EXPECT_EQ(Hex(RGB(6, 176, 37)), Hex(member.m_clrBar));
    EXPECT_EQ(Hex(RGB(230, 230, 230)), Hex(member.m_clrBack));
}

TEST(ProgressResource, TrackChunkAndTheEndCap)
{
    // Colours of each image's first band, taken from the fixture images so the test needs no
    // literal values.
    const COLORREF track = FixtureImageColor(L"PROGRESSTRACK", 0);
    const COLORREF chunk = FixtureImageColor(L"PROGRESSCHUNK", 0);
    // chunkTo worked out: empty 2 + 4 = 6 (cap only), half 2 + 48 + 4 = 54, full stops at the
    // inner right 100 - 2 = 98, and the 7-wide bar has an inner width of 3, so the cap ends at 2 +
    // 3 = 5.
    struct Case
    {
        const char* name;
        int width, pos;
        int chunkTo;  // x (exclusive) up to which the chunk colour shows from the inner left (2)
    } cases[] = {
        {"empty: a 4-pixel cap at the left", 100, 0, 2 + 4},
        {"half: fill then cap", 100, 50, 2 + 48 + 4},
        {"full: no cap past the fill", 100, 100, 98},
        {"narrow: the cap is as wide as the inner width", 7, 0, 5},
    };
    FixtureStyle style;
    // One member serves every case, built without a paint manager and with no RefreshMetrics call;
    // what it draws comes from the style's images.
    CQTKProgressResourceTheme member(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DibCanvas> canvas = Draw(&member, CRect(0, 0, c.width, 12), 0, 100, c.pos);
        for (int x = 3; x < c.chunkTo; ++x)
            ASSERT_EQ(Hex(chunk), Hex(canvas->At(x, 6))) << x;
        // A track pixel right after the chunk is expected only when the chunk stops short of the
        // inner right edge at width - 2; in the full case the chunk reaches it.
        if (c.chunkTo < c.width - 2) {
            EXPECT_EQ(Hex(track), Hex(canvas->At(c.chunkTo, 6)));
        }
        // x = 1 lies inside the frame but left of the inner rectangle, where the track shows.
        EXPECT_EQ(Hex(track), Hex(canvas->At(1, 6)));
        // x = width is the first column past the bar, which must keep the backdrop.
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas->At(c.width, 6)));
    }
    // Without the chunk image only the track; without a style nothing.
    {
        // This style has no chunk image, so at x = 20 of a half-full bar only the track shows.
        FixtureStyle noChunk(L"FAMILYNOUP_INI");
        std::unique_ptr<DibCanvas> canvas = Draw(&member, CRect(0, 0, 100, 12), 0, 100, 50);
        EXPECT_EQ(Hex(track), Hex(canvas->At(20, 6)));
    }
    // With no style loaded the member paints nothing at all, even inside the bar.
    UnloadFixtureStyle();
    std::unique_ptr<DibCanvas> canvas = Draw(&member, CRect(0, 0, 100, 12), 0, 100, 50);
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas->At(20, 6)));
}
