// The scroll-bar paint family on CQTKScrollBase geometry: the parts record, the routine order,
// the part state rules and each member's drawing, read back from 32-bit DIB sections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "family_test_support.h"
#include "tests/common/classic_look.h"
#include "themes_test_support.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/themes/scrollbar_paint_manager.h"

namespace
{
// Checks the scroll-bar paint manager family against fake scroll-base geometry. It covers the
// parts record that ComputePartsVert/Horz derive from the position info, the order in which
// DrawScrollBar calls the part routines, and how GetPartState turns the selected part and tracking
// record into hot and pressed. It also checks what each theme member draws, read back as pixels
// from DibCanvas or as calls seen by SymbolRecorder and the recorded theme-background hook.
// kBackdrop prefills every canvas, so a pixel that still holds it was never painted.
const COLORREF kBackdrop = RGB(0, 128, 0);

// Records the part routines in the order DrawScrollBar calls them.
class RecordingScrollBar : public CQTKScrollBarPaintManager
{
public:
    // Routine names in call order, so the test can compare the exact sequence DrawScrollBar
    // produced.
    std::vector<std::string> calls;
    // The parts passed to the most recent part routine; each recorded call overwrites it.
    ScrollBarParts last = {};
// Each expansion overrides one part routine with a body that only records, so DrawScrollBar's
// dispatch is observed without any drawing.
#define RECORD(name)                                                                      \
    void name(CDC*, CQTKScrollBase*, const ScrollBarParts& parts) override             \
    {                                                                                     \
        calls.push_back(#name);                                                           \
        last = parts;                                                                     \
    }
    RECORD(DrawBackgroundHorz)
    RECORD(DrawBackgroundVert)
    RECORD(DrawArrowButtonsHorz)
    RECORD(DrawArrowButtonsVert)
    RECORD(DrawArrowGlyphsHorz)
    RECORD(DrawArrowGlyphsVert)
    RECORD(DrawTrackHorz)
    RECORD(DrawTrackVert)
    RECORD(DrawThumbHorz)
    RECORD(DrawThumbVert)
#undef RECORD
    void DrawSizeBox(CDC*, CQTKScrollBase*) override { calls.push_back("DrawSizeBox"); }
};

// Joins names with single spaces and no trailing separator, e.g. {"DrawTrackVert",
// "DrawThumbVert"} gives "DrawTrackVert DrawThumbVert"; an empty vector gives "".
std::string Joined(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& c : calls)
        text += (text.empty() ? "" : " ") + c;
    return text;
}
}  // namespace

TEST(ScrollBarFamily, PartsRecordEqualsTheGeometrysRectangles)
{
    // Each case lays out a bar and states the enabled flag expected in the parts record and
    // whether the thumb collapses to nothing.
    struct Case
    {
        const char* name;
        RECT bar;
        int minimum, maximum;
        UINT page;
        int pos;
        BOOL disabled;
        BOOL enabled;
        bool thumbCollapsed;
    } cases[] = {
        {"vertical, middle", {0, 0, 17, 100}, 0, 99, 10, 40, FALSE, TRUE, false},
        {"horizontal, start", {10, 5, 210, 22}, 0, 99, 25, 0, FALSE, TRUE, false},
        {"range within one page: disabled, no thumb", {0, 0, 17, 100}, 0, 99, 100, 0, FALSE, FALSE, true},
        {"range one past the page", {0, 0, 17, 100}, 0, 100, 100, 0, FALSE, TRUE, false},
        {"the base refuses scrolling", {0, 0, 17, 100}, 0, 99, 10, 0, TRUE, FALSE, true},
        {"thumb ends beyond the second arrow", {0, 0, 17, 20}, 0, 99, 10, 0, FALSE, TRUE, true},
    };
    // One manager serves every case, so ComputeParts must not keep anything between calls for
    // these checks to hold.
    CQTKScrollBarPaintManager pm;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScrollBase sb;
        // Set before Layout so the computed geometry already sees the base refusing scrolling.
        sb.m_bDisabled = c.disabled;
        sb.Layout(c.bar, c.minimum, c.maximum, c.page, c.pos);
        const QTKScrollBarPosInfo& spi = sb.m_spi;
        ScrollBarParts parts;
        // The orientation comes from the fake's own layout of the bar rectangle, not from the
        // case.
        if (sb.m_bVertical)
            pm.ComputePartsVert(&sb, &parts);
        else
            pm.ComputePartsHorz(&sb, &parts);
        // "range within one page" has 100 values (0..99) in a page of 100 and is disabled; "range
        // one past the page" has 101 values (0..100) and stays enabled.
        EXPECT_EQ(c.enabled, parts.enabled);
        const CRect bar(c.bar);
        EXPECT_EQ(bar, parts.barRect);
        // When the thumb collapses, the expected thumb is a zero-length span at the first arrow's
        // end, so the page-before part is empty and the page-after part covers the whole track.
        const int thumbStart = c.thumbCollapsed ? spi.pxFirstArrowEnd : spi.pxThumbStart;
        const int thumbEnd = c.thumbCollapsed ? spi.pxFirstArrowEnd : spi.pxThumbEnd;
        // Builds a rectangle spanning from..to along the bar's axis and the bar's full thickness
        // across it.
        auto along = [&](int from, int to) {
            return sb.m_bVertical ? CRect(bar.left, from, bar.right, to) : CRect(from, bar.top, to, bar.bottom);
        };
        // The product terms pick the leading edge: top for a vertical bar ({0,0,17,100} gives 0)
        // and left for a horizontal one ({10,5,210,22} gives 10).
        EXPECT_EQ(along(bar.left * !sb.m_bVertical + bar.top * sb.m_bVertical, spi.pxFirstArrowEnd),
                  parts.firstArrowRect);
        // The second arrow runs from pxSecondArrowStart to the bar's far edge: bottom when
        // vertical, right when horizontal.
        EXPECT_EQ(along(spi.pxSecondArrowStart, sb.m_bVertical ? bar.bottom : bar.right), parts.secondArrowRect);
        EXPECT_EQ(along(spi.pxFirstArrowEnd, spi.pxSecondArrowStart), parts.trackRect);
        EXPECT_EQ(along(spi.pxFirstArrowEnd, thumbStart), parts.pageBeforeRect);
        EXPECT_EQ(along(thumbStart, thumbEnd), parts.thumbRect);
        EXPECT_EQ(along(thumbEnd, spi.pxSecondArrowStart), parts.pageAfterRect);
        if (c.thumbCollapsed)
            EXPECT_TRUE(parts.thumbRect.IsRectEmpty());
        else
            EXPECT_FALSE(parts.thumbRect.IsRectEmpty());
    }
}

TEST(ScrollBarFamily, DrawScrollBarCallsThePartRoutinesInOrderOrOnlyTheSizeBox)
{
    // The canvas is wider and taller than any case's bar, so no part routine is clipped.
    DibCanvas canvas(40, 120, kBackdrop);
    struct Case
    {
        const char* name;
        RECT bar;
        BOOL sizeBox;
        const char* calls;
    } cases[] = {
        {"vertical", {0, 0, 17, 100}, FALSE,
         "DrawBackgroundVert DrawArrowButtonsVert DrawArrowGlyphsVert DrawTrackVert DrawThumbVert"},
        {"horizontal", {0, 0, 100, 17}, FALSE,
         "DrawBackgroundHorz DrawArrowButtonsHorz DrawArrowGlyphsHorz DrawTrackHorz DrawThumbHorz"},
        {"size box", {0, 0, 17, 17}, TRUE, "DrawSizeBox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder per case keeps the calls of earlier cases out of the comparison.
        RecordingScrollBar pm;
        FakeScrollBase sb;
        sb.m_bSizeBox = c.sizeBox;
        // Range 0..99 with page 10 keeps every bar enabled, so only orientation and the size-box
        // flag choose the expected sequence.
        sb.Layout(c.bar, 0, 99, 10, 0);
        pm.DrawScrollBar(CanvasDC(canvas), &sb);
        // A size-box base must produce DrawSizeBox alone; the five part routines must not run for
        // it.
        EXPECT_EQ(c.calls, Joined(pm.calls));
    }
}

TEST(ScrollBarFamily, PartStateFollowsTheTrackingRecord)
{
    struct Case
    {
        const char* name;
        int selected;
        bool tracking;
        BOOL inside, dragging, strict;
        int hot, pressed;
    } cases[] = {
        {"no loop: the selected part is hot", 61, false, FALSE, FALSE, FALSE, 61, 0},
        {"no loop, strict: still hot", 63, false, FALSE, FALSE, TRUE, 63, 0},
        {"loop, pointer inside", 60, true, TRUE, FALSE, FALSE, 0, 60},
        {"loop, pointer outside", 60, true, FALSE, FALSE, FALSE, 0, 60},
        {"loop, pointer outside, strict: dropped", 60, true, FALSE, FALSE, TRUE, 0, 0},
        {"loop, thumb dragged outside, strict", 64, true, FALSE, TRUE, TRUE, 0, 64},
        {"after the pointer left (-1)", -1, false, FALSE, FALSE, FALSE, 0, 0},
        {"a gallery's popup code is no scroll part", 65, false, FALSE, FALSE, FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScrollBase sb;
        // The geometry is built first, and ht is written afterwards so the layout cannot replace
        // the selected part.
        sb.UpdateScrollGeometry();
        sb.m_spi.ht = c.selected;
        sb.tracking = c.tracking;
        // The record holds whether the pointer is inside the tracked part, whether the thumb is
        // being dragged, and a trailing zero.
        sb.trackingView = {c.inside, c.dragging, 0};
        // Per the cases: with no tracking loop the selected part is hot whatever strict says;
        // inside a loop it is pressed, and strict drops it once the pointer is outside unless the
        // thumb is dragged; -1 and 65 give neither state.
        const ScrollBarPartState state = CQTKScrollBarPaintManager::GetPartState(&sb, c.strict);
        EXPECT_EQ(c.hot, state.hot);
        EXPECT_EQ(c.pressed, state.pressed);
    }
}

TEST(ScrollBarFamily, ArrowGlyphSymbolsColoursAndTheSmallestBox)
{
    // One canvas is reused by every case, since only the recorded symbol calls are compared.
    DibCanvas canvas(40, 40, kBackdrop);
    struct Case
    {
        const char* name;
        CRect rc;
        int direction;
        BOOL enabled;
        COLORREF colour;
        int symbol;
        // With COLORREF(-1) as the colour, the expected colour comes from the enabled flag: black
        // when enabled, COLOR_BTNSHADOW when disabled.
        COLORREF drawn;
    } cases[] = {
        {"left", CRect(0, 0, 17, 17), 0, TRUE, RGB(1, 2, 3), 74, RGB(1, 2, 3)},
        {"right", CRect(0, 0, 17, 17), 1, TRUE, RGB(1, 2, 3), 75, RGB(1, 2, 3)},
        {"up", CRect(0, 0, 17, 17), 2, TRUE, RGB(1, 2, 3), 76, RGB(1, 2, 3)},
        {"down", CRect(0, 0, 17, 17), 3, FALSE, RGB(1, 2, 3), 77, RGB(1, 2, 3)},
        {"other direction", CRect(0, 0, 17, 17), 7, TRUE, RGB(1, 2, 3), -1, RGB(1, 2, 3)},
        {"default colour, enabled: black", CRect(0, 0, 17, 17), 2, TRUE, COLORREF(-1), 76, RGB(0, 0, 0)},
        {"default colour, disabled: shadow", CRect(0, 0, 17, 17), 2, FALSE, COLORREF(-1), 76,
         ::GetSysColor(COLOR_BTNSHADOW)},
        {"six by six is drawn", CRect(3, 3, 9, 9), 3, TRUE, RGB(1, 2, 3), 77, RGB(1, 2, 3)},
        {"five high is not", CRect(3, 3, 20, 8), 3, TRUE, RGB(1, 2, 3), 0, 0},
        {"five wide is not", CRect(3, 3, 8, 20), 3, TRUE, RGB(1, 2, 3), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created per case so each case sees only the symbols of its own DrawArrowGlyph call.
        SymbolRecorder recorder;
        CQTKScrollBarPaintManager::DrawArrowGlyph(CanvasDC(canvas), c.rc, c.direction, c.enabled, c.colour);
        // Symbol 0 marks a box too small to draw in: 6x6 still draws, but a box five high or five
        // wide records nothing.
        if (c.symbol == 0) {
            EXPECT_TRUE(recorder.symbols().empty());
            continue;
        }
        // An unknown direction still draws exactly one symbol, with code -1, as the "other
        // direction" case expects.
        ASSERT_EQ(1u, recorder.symbols().size());
        EXPECT_EQ((DrawnSymbol{c.symbol, c.rc, c.drawn}), recorder.symbols()[0]);
    }
}

namespace
{
// The visual-style calls of the WindowsUx member: part and state, in order.
std::vector<std::pair<int, int>>* g_themeCalls = nullptr;

// Replaces the theme library's background call so the part and state of every themed paint are
// logged in order, and nothing is painted.
HRESULT WINAPI RecordThemeBackground(HTHEME, HDC, int part, int state, const RECT*, const RECT*)
{
    // The null check lets the hook stay in the table after the recording ThemedUx is destroyed.
    if (g_themeCalls)
        g_themeCalls->emplace_back(part, state);
    return S_OK;
}

// A WindowsUx member whose visual style counts as modern (common controls 6), optionally with
// its background drawing recorded instead of done.
class ThemedUx
{
public:
    // Prepares the wrapper's private function table before RefreshMetrics, so the refreshed
    // metrics see the version entry and, when recording, the hook.
    explicit ThemedUx(bool record)
    {
        EnsureToolkitServices();
        CQTKWinThemeWrapper* theme = pm.GetThemeWrapper();
        theme->CreatePrivateTable();
        // The value written under ComCtlVersionEntry is what makes the member treat its visual
        // style as modern.
        theme->SetTableEntry(CQTKWinThemeWrapper::ComCtlVersionEntry, reinterpret_cast<void*>(0x60010));
        if (record) {
            theme->SetTableEntry(classic_look::EntryIndex("DrawThemeBackground"),
                                 reinterpret_cast<void*>(&RecordThemeBackground));
            // Points the global at this object's vector; only one recording ThemedUx may exist at
            // a time, since the destructor clears the global.
            g_themeCalls = &calls;
        }
        pm.RefreshMetrics();
    }
    ~ThemedUx() { g_themeCalls = nullptr; }
    CQTKScrollBarThemeWindowsUx pm;
    std::vector<std::pair<int, int>> calls;
};
}  // namespace

TEST(ScrollBarWindowsUx, ThemedStatesPerPartAndTheGripperAbove13Pixels)
{
    ThemedUx ux(true);
    // Skipped rather than failed when no visual style is active, because then the themed paths
    // never reach the hook.
    if (!ux.pm.GetThemeWrapper()->IsModernThemeActive())
        GTEST_SKIP() << "no visual style in this prefix";
    DibCanvas canvas(220, 220, kBackdrop);
    typedef std::vector<std::pair<int, int>> Calls;
    struct Case
    {
        const char* name;
        RECT bar;
        UINT page;
        int selected;
        bool tracking;
        Calls expected;
    } cases[] = {
        // Vertical, pos 0, page 10 of 100 on 100 px: thumb 8 px (no gripper).
        {"vertical idle", {0, 0, 17, 100}, 10, 0, false, {{1, 1}, {1, 5}, {7, 1}, {3, 1}}},
        {"vertical, first arrow hot", {0, 0, 17, 100}, 10, 60, false, {{1, 2}, {1, 5}, {7, 1}, {3, 1}}},
        {"vertical, second arrow pressed", {0, 0, 17, 100}, 10, 61, true, {{1, 1}, {1, 7}, {7, 1}, {3, 1}}},
        {"vertical, page after pressed", {0, 0, 17, 100}, 10, 63, true, {{1, 1}, {1, 5}, {7, 3}, {3, 1}}},
        // Horizontal 200 px, page 50: a long thumb, so the gripper (part 8) follows in its state.
        {"horizontal, thumb hot, gripper", {0, 0, 200, 17}, 50, 64, false,
         {{1, 9}, {1, 13}, {5, 1}, {2, 2}, {8, 2}}},
        // Range within one page: disabled states, no thumb, and the whole track is the page after.
        {"disabled", {0, 0, 17, 100}, 100, 0, false, {{1, 4}, {1, 8}, {7, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScrollBase sb;
        sb.Layout(c.bar, 0, 99, c.page, 0);
        sb.m_spi.ht = c.selected;
        sb.tracking = c.tracking;
        // The pointer is inside the tracked part, so the tracking cases expect pressed states
        // rather than dropped ones.
        sb.trackingView = {TRUE, FALSE, 0};
        // Cleared per case, because the hook appends for as long as the ThemedUx is alive.
        ux.calls.clear();
        ux.pm.DrawScrollBar(CanvasDC(canvas), &sb);
        EXPECT_EQ(c.expected, ux.calls);
    }
    // The gripper needs more than 13 pixels of thumb: 13 has none, 14 has one.
    for (int thumb : {13, 14}) {
        FakeScrollBase sb;
        // Forces the thumb length, so the threshold is tested exactly at 13 and 14 pixels.
        sb.metrics.cThumb = thumb;
        sb.Layout(RECT{0, 0, 17, 100}, 0, 99, 10, 0);
        ux.calls.clear();
        ux.pm.DrawScrollBar(CanvasDC(canvas), &sb);
        // The gripper is detected as the last logged call being (9, 1); an empty log counts as no
        // gripper.
        const bool gripper = !ux.calls.empty() && ux.calls.back() == std::make_pair(9, 1);
        EXPECT_EQ(thumb > 13, gripper) << thumb;
    }
}

TEST(ScrollBarWindowsUx, ThemedDiffersFromClassicAndClassicIsTheFrameControls)
{
    FakeScrollBase sb;
    sb.Layout(RECT{0, 0, 17, 100}, 0, 99, 10, 40);
    // The arrow rectangles of a 17x100 vertical bar: 17-pixel squares at both ends, the second
    // starting at 100 - 17 = 83.
    const CRect first(0, 0, 17, 17), second(0, 83, 17, 100);

    // Classic: the wrapper's "IsAppThemed" answers FALSE.
    CQTKScrollBarThemeWindowsUx classic;
    // Makes the wrapper report no app theme, which sends the member down its classic drawing path.
    classic_look::UseClassicLook(classic.GetThemeWrapper());
    classic.RefreshMetrics();
    // Both canvases start from kBackdrop, so any pixel the two drawings paint differently counts
    // as a difference.
    DibCanvas drawn(17, 100, kBackdrop), reference(17, 100, kBackdrop);
    classic.DrawScrollBar(CanvasDC(drawn), &sb);
    // Copies are passed because DrawFrameControl receives its rectangle through a non-const
    // pointer.
    CRect r1 = first, r2 = second;
    ::DrawFrameControl(reference.dc(), &r1, DFC_SCROLL, DFCS_SCROLLUP);
    ::DrawFrameControl(reference.dc(), &r2, DFC_SCROLL, DFCS_SCROLLDOWN);
    // Counts mismatching pixels only inside the two arrow squares; the track and thumb are not
    // compared with the reference.
    int differences = 0;
    for (const CRect& rc : {first, second})
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                differences += drawn.At(x, y) != reference.At(x, y);
    EXPECT_EQ(0, differences) << "classic arrows are DrawFrameControl's";
    // The classic thumb: face colour inside a raised edge.
    const int thumbMiddle = (sb.m_spi.pxThumbStart + sb.m_spi.pxThumbEnd) / 2;
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNFACE)), Hex(drawn.At(8, thumbMiddle)));

    // Size box, classic: DrawFrameControl's grip.
    FakeScrollBase box;
    box.m_bSizeBox = TRUE;
    box.Layout(RECT{0, 0, 17, 17}, 0, 99, 10, 0);
    DibCanvas classicBox(17, 17, kBackdrop), referenceBox(17, 17, kBackdrop);
    classic.DrawScrollBar(CanvasDC(classicBox), &box);
    CRect all(0, 0, 17, 17);
    ::DrawFrameControl(referenceBox.dc(), &all, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    // Every pixel of the size box must match DrawFrameControl's size grip exactly; the first
    // mismatch stops the test and reports its coordinates.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x)
            ASSERT_EQ(Hex(referenceBox.At(x, y)), Hex(classicBox.At(x, y))) << x << "," << y;

    // Themed: Wine's style draws arrows, thumb and size box, differently from the classic look.
    ThemedUx themed(false);
    if (!themed.pm.GetThemeWrapper()->IsModernThemeActive())
        GTEST_SKIP() << "no visual style in this prefix";
    DibCanvas styled(17, 100, kBackdrop);
    themed.pm.DrawScrollBar(CanvasDC(styled), &sb);
    // Compares the themed drawing with the classic one region by region; other differences go into
    // the existing counter and are not asserted again.
    int arrowDiff = 0, thumbDiff = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 17; ++x) {
            // Rows 0..16 and 83..99 are the two arrow squares of this 100-pixel bar.
            const bool inArrow = y < 17 || y >= 83;
            const bool inThumb = y >= sb.m_spi.pxThumbStart && y < sb.m_spi.pxThumbEnd;
            if (styled.At(x, y) != drawn.At(x, y))
                (inArrow ? arrowDiff : inThumb ? thumbDiff : differences) += 1;
        }
    EXPECT_GT(arrowDiff, 0);
    EXPECT_GT(thumbDiff, 0);
    DibCanvas styledBox(17, 17, kBackdrop);
    themed.pm.DrawScrollBar(CanvasDC(styledBox), &box);
    int boxDiff = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x)
            boxDiff += styledBox.At(x, y) != classicBox.At(x, y);
    // The themed size box must differ somewhere from the classic grip drawn earlier.
    EXPECT_GT(boxDiff, 0);
}

TEST(ScrollBarOffice2013, StyleKeysDefaultsAndTheirColoursPerState)
{
    // A sample of the key table typed again from the rules: four states times six elements.
    struct Row
    {
        // Each row names a state and element, the key string StyleKey must build, and the colour
        // DefaultColor must give when no style supplies one.
        int state, element;
        const wchar_t* key;
        COLORREF fallback;
    } rows[] = {
        {CQTKScrollBarThemeOffice2013::StateNormal, CQTKScrollBarThemeOffice2013::ElementBack, L"NormalBack",
         RGB(243, 243, 243)},
        {CQTKScrollBarThemeOffice2013::StatePressed, CQTKScrollBarThemeOffice2013::ElementScrollBack,
         L"PressedScrollBack", RGB(240, 240, 240)},
        {CQTKScrollBarThemeOffice2013::StateSelected, CQTKScrollBarThemeOffice2013::ElementThumbBack,
         L"SelectedThumbBack", RGB(240, 240, 240)},
        {CQTKScrollBarThemeOffice2013::StateDisabled, CQTKScrollBarThemeOffice2013::ElementScrollArrow,
         L"DisabledScrollArrow", RGB(171, 171, 171)},
        {CQTKScrollBarThemeOffice2013::StateNormal, CQTKScrollBarThemeOffice2013::ElementScrollBorder,
         L"NormalScrollBorder", RGB(171, 171, 171)},
        {CQTKScrollBarThemeOffice2013::StatePressed, CQTKScrollBarThemeOffice2013::ElementThumbBorder,
         L"PressedThumbBorder", RGB(119, 119, 119)},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CString(r.key), CQTKScrollBarThemeOffice2013::StyleKey(r.state, r.element));
        EXPECT_EQ(Hex(r.fallback), Hex(CQTKScrollBarThemeOffice2013::DefaultColor(r.state, r.element)));
    }
    // Without a style every colour is its default; with the generated one every key is read.
    UnloadFixtureStyle();
    CQTKScrollBarThemeOffice2013 pm;
    pm.RefreshMetrics();
    // Every state and element slot of m_clrStyle is checked, not only the sampled rows.
    for (int s = 0; s < CQTKScrollBarThemeOffice2013::StateCount; ++s)
        for (int e = 0; e < CQTKScrollBarThemeOffice2013::ElementCount; ++e)
            EXPECT_EQ(Hex(CQTKScrollBarThemeOffice2013::DefaultColor(s, e)), Hex(pm.m_clrStyle[s][e]));
    // Loading the fixture style alone changes nothing until RefreshMetrics reads it again on the
    // next line.
    FixtureStyle style;
    pm.RefreshMetrics();
    for (int s = 0; s < CQTKScrollBarThemeOffice2013::StateCount; ++s)
        for (int e = 0; e < CQTKScrollBarThemeOffice2013::ElementCount; ++e) {
            const CString key = CQTKScrollBarThemeOffice2013::StyleKey(s, e);
            // Each slot must hold the colour the style gives for the key StyleKey builds under
            // Common.ScrollBar; the key is streamed out so a failure names it.
            EXPECT_EQ(Hex(FixtureKeyColor(L"Common.ScrollBar", key)), Hex(pm.m_clrStyle[s][e]))
                << AfxW2A(key).GetString();
        }
}

TEST(ScrollBarOffice2013, PartsDrawInTheColoursOfTheirStates)
{
    FixtureStyle style;
    // Looks up the fixture style's colour for a key in the Common.ScrollBar section.
    auto key = [](const wchar_t* k) { return FixtureKeyColor(L"Common.ScrollBar", k); };
    struct Case
    {
        const char* name;
        UINT page;
        int selected;
        bool tracking;
        COLORREF back, firstBorder, firstBack, secondBack, thumbBorder, thumbBack;
        // False when the range fits in a page; then the thumb colours are unused, and zero fills
        // their slots.
        bool thumb;
    } cases[] = {
        {"idle", 10, 0, false, key(L"NormalBack"), key(L"NormalScrollBorder"), key(L"NormalScrollBack"),
         key(L"NormalScrollBack"), key(L"NormalThumbBorder"), key(L"NormalThumbBack"), true},
        {"first arrow hot", 10, 60, false, key(L"SelectedBack"), key(L"SelectedScrollBorder"),
         key(L"SelectedScrollBack"), key(L"NormalScrollBack"), key(L"NormalThumbBorder"), key(L"NormalThumbBack"),
         true},
        {"thumb pressed", 10, 64, true, key(L"PressedBack"), key(L"NormalScrollBorder"), key(L"NormalScrollBack"),
         key(L"NormalScrollBack"), key(L"PressedThumbBorder"), key(L"PressedThumbBack"), true},
        {"disabled: no thumb", 100, 0, false, key(L"DisabledBack"), key(L"DisabledScrollBorder"),
         key(L"DisabledScrollBack"), key(L"DisabledScrollBack"), 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKScrollBarThemeOffice2013 pm;
        // RefreshMetrics runs after the style is loaded so the drawn colours come from its keys.
        pm.RefreshMetrics();
        FakeScrollBase sb;
        sb.Layout(RECT{0, 0, 17, 100}, 0, 99, c.page, 0);
        sb.m_spi.ht = c.selected;
        sb.tracking = c.tracking;
        // Both inside and dragging are set, so the tracked part keeps the pressed state in these
        // cases.
        sb.trackingView = {TRUE, TRUE, 0};
        DibCanvas canvas(17, 100, kBackdrop);
        SymbolRecorder glyphs;
        pm.DrawScrollBar(CanvasDC(canvas), &sb);
        // Pixel (0,0) is the first arrow's border; (8,8) and (8,91) are the middles of the first
        // arrow (rows 0..16) and the second arrow (rows 83..99).
        EXPECT_EQ(Hex(c.firstBorder), Hex(canvas.At(0, 0)));
        EXPECT_EQ(Hex(c.firstBack), Hex(canvas.At(8, 8)));
        EXPECT_EQ(Hex(c.secondBack), Hex(canvas.At(8, 91)));
        // The track sample lies 5 rows past the thumb, in the page after; with no thumb, row 50 is
        // in the middle of the track.
        const int trackPixel = c.thumb ? sb.m_spi.pxThumbEnd + 5 : 50;
        EXPECT_EQ(Hex(c.back), Hex(canvas.At(8, trackPixel)));
        if (c.thumb) {
            EXPECT_EQ(Hex(c.thumbBorder), Hex(canvas.At(0, sb.m_spi.pxThumbStart)));
            // Three rows into the thumb puts the sample past its border and into its fill.
            EXPECT_EQ(Hex(c.thumbBack), Hex(canvas.At(8, sb.m_spi.pxThumbStart + 3)));
        }
        // Two glyphs, up and down, in the arrows' glyph colours.
        ASSERT_EQ(2u, glyphs.symbols().size());
        EXPECT_EQ(76, glyphs.symbols()[0].code);
        EXPECT_EQ(77, glyphs.symbols()[1].code);
    }
    // The size box is only the normal background.
    CQTKScrollBarThemeOffice2013 pm;
    pm.RefreshMetrics();
    FakeScrollBase box;
    box.m_bSizeBox = TRUE;
    box.Layout(RECT{0, 0, 17, 17}, 0, 99, 10, 0);
    // The canvas is larger than the 17x17 box, so (17,17) still holding the backdrop shows the
    // fill stops at the box's edge.
    DibCanvas canvas(20, 20, kBackdrop);
    pm.DrawScrollBar(CanvasDC(canvas), &box);
    EXPECT_EQ(Hex(key(L"NormalBack")), Hex(canvas.At(16, 16)));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(17, 17)));
}

TEST(ScrollBarOffice2013, GlyphsInArrowAreasUnderSixPixelsAreNotDrawn)
{
    // The member is expected to paint the same way as the flat look, so it serves as the subject
    // for the flat look's glyph rule.
    CQTKScrollBarThemeNativeWindows10 pm;  // behaves as the flat look
    pm.RefreshMetrics();
    struct Case
    {
        RECT bar;
        size_t glyphs;
    } cases[] = {
        {{0, 0, 17, 100}, 2u},
        {{0, 0, 5, 100}, 0u},   // five across
        {{0, 0, 17, 10}, 0u},   // arrows shrink to five along
        {{0, 0, 6, 100}, 2u},
    };
    for (const Case& c : cases) {
        FakeScrollBase sb;
        sb.Layout(c.bar, 0, 99, 10, 0);
        // Forces vertical and rebuilds the geometry, so the 5-wide and 6-wide bars keep their
        // arrows along y whatever orientation Layout picked.
        sb.m_bVertical = TRUE;
        sb.UpdateScrollGeometry();
        DibCanvas canvas(20, 100, kBackdrop);
        SymbolRecorder glyphs;
        pm.DrawScrollBar(CanvasDC(canvas), &sb);
        EXPECT_EQ(c.glyphs, glyphs.symbols().size()) << c.bar.right << "x" << c.bar.bottom;
    }
}

TEST(ScrollBarVisualStudio, PalettesAndThePressedLookOnlyInsideTheTrackedPart)
{
    // A sample of the fixed palettes typed again.
    EXPECT_EQ(Hex(RGB(232, 232, 236)), Hex(CQTKScrollBarThemeVisualStudio2012::s_palettes[0][0]));
    EXPECT_EQ(Hex(RGB(62, 62, 66)), Hex(CQTKScrollBarThemeVisualStudio2012::s_palettes[1][0]));
    EXPECT_EQ(Hex(RGB(239, 235, 239)),
              Hex(CQTKScrollBarThemeVisualStudio2012::s_palettes[1][CQTKScrollBarThemeVisualStudio2012::ColorThumbPressed]));
    EXPECT_EQ(Hex(RGB(202, 203, 211)),
              Hex(CQTKScrollBarThemeVisualStudio2012::s_palettes[0][CQTKScrollBarThemeVisualStudio2012::ColorArrowDisabled]));

    struct Case
    {
        const char* name;
        DWORD style;
        int selected;
        bool tracking;
        BOOL inside, dragging;
        // The expected background, the first glyph's colour and the thumb fill; style 9 selects
        // the dark palette in these cases.
        COLORREF back, firstGlyph, thumb;
    } cases[] = {
        {"light, idle", 0, 0, false, FALSE, FALSE, RGB(232, 232, 236), RGB(134, 137, 153), RGB(208, 209, 215)},
        {"dark, idle", 9, 0, false, FALSE, FALSE, RGB(62, 62, 66), RGB(153, 153, 153), RGB(104, 104, 104)},
        {"light, arrow hot", 0, 60, false, FALSE, FALSE, RGB(232, 232, 236), RGB(28, 151, 234), RGB(208, 209, 215)},
        {"light, arrow pressed inside", 0, 60, true, TRUE, FALSE, RGB(232, 232, 236), RGB(0, 122, 204),
         RGB(208, 209, 215)},
        {"light, arrow pressed, pointer outside: normal", 0, 60, true, FALSE, FALSE, RGB(232, 232, 236),
         RGB(134, 137, 153), RGB(208, 209, 215)},
        {"dark, thumb dragged outside: still pressed", 9, 64, true, FALSE, TRUE, RGB(62, 62, 66), RGB(153, 153, 153),
         RGB(239, 235, 239)},
        {"dark, thumb hot", 9, 64, false, FALSE, FALSE, RGB(62, 62, 66), RGB(153, 153, 153), RGB(158, 158, 158)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKScrollBarThemeVisualStudio2012 pm;
        FakeScrollBase sb;
        sb.SetStyleValue(c.style);
        sb.Layout(RECT{0, 0, 17, 100}, 0, 99, 10, 40);
        sb.m_spi.ht = c.selected;
        sb.tracking = c.tracking;
        sb.trackingView = {c.inside, c.dragging, 0};
        DibCanvas canvas(17, 100, kBackdrop);
        SymbolRecorder glyphs;
        pm.DrawScrollBar(CanvasDC(canvas), &sb);
        // Samples at rows 0, 99 and 20 show the background colour covers the arrow areas and the
        // track alike.
        EXPECT_EQ(Hex(c.back), Hex(canvas.At(8, 0)));
        EXPECT_EQ(Hex(c.back), Hex(canvas.At(8, 99)));
        EXPECT_EQ(Hex(c.back), Hex(canvas.At(8, 20)));
        const int thumbMiddle = (sb.m_spi.pxThumbStart + sb.m_spi.pxThumbEnd) / 2;
        // The thumb is narrowed by 5 on both long sides.
        EXPECT_EQ(Hex(c.back), Hex(canvas.At(4, thumbMiddle)));
        EXPECT_EQ(Hex(c.thumb), Hex(canvas.At(5, thumbMiddle)));
        EXPECT_EQ(Hex(c.thumb), Hex(canvas.At(11, thumbMiddle)));
        EXPECT_EQ(Hex(c.back), Hex(canvas.At(12, thumbMiddle)));
        ASSERT_EQ(2u, glyphs.symbols().size());
        // Only the first glyph's colour is compared; its hot, pressed or normal colour follows the
        // same state rules as GetPartState.
        EXPECT_EQ(Hex(c.firstGlyph), Hex(glyphs.symbols()[0].color));
    }
    // Disabled: the disabled arrow colour and no thumb; no thickness: nothing at all.
    CQTKScrollBarThemeVisualStudio2012 pm;
    FakeScrollBase sb;
    // Page 100 covers the whole range 0..99, so the bar is disabled and has no thumb.
    sb.Layout(RECT{0, 0, 17, 100}, 0, 99, 100, 0);
    DibCanvas canvas(17, 100, kBackdrop);
    SymbolRecorder glyphs;
    pm.DrawScrollBar(CanvasDC(canvas), &sb);
    ASSERT_EQ(2u, glyphs.symbols().size());
    EXPECT_EQ(Hex(RGB(202, 203, 211)), Hex(glyphs.symbols()[1].color));
    // Every track row from 17 to 82 must be the light background, so no thumb is drawn anywhere.
    for (int y = 17; y < 83; ++y)
        ASSERT_EQ(Hex(RGB(232, 232, 236)), Hex(canvas.At(8, y))) << y;
    FakeScrollBase flat;
    // A zero-width bar: DrawScrollBar must leave the canvas untouched, as the backdrop sample
    // below shows.
    flat.Layout(RECT{0, 0, 0, 100}, 0, 99, 10, 0);
    DibCanvas untouched(17, 100, kBackdrop);
    pm.DrawScrollBar(CanvasDC(untouched), &flat);
    EXPECT_EQ(Hex(kBackdrop), Hex(untouched.At(0, 50)));
}

TEST(ScrollBarVisualStudio, LaterMembersReadTheStyleAtEveryPaint)
{
    // The member is never given RefreshMetrics, so any change in colour between the two paints
    // must come from the style read during painting.
    CQTKScrollBarThemeVisualStudio2019 pm;
    FakeScrollBase sb;
    sb.Layout(RECT{0, 0, 100, 17}, 0, 99, 10, 40);
    {
        // With no style loaded, the background falls back to the default colour also used for
        // NormalBack.
        UnloadFixtureStyle();
        DibCanvas canvas(100, 17, kBackdrop);
        pm.DrawScrollBar(CanvasDC(canvas), &sb);
        EXPECT_EQ(Hex(RGB(243, 243, 243)), Hex(canvas.At(0, 8)));
    }
    FixtureStyle style;
    DibCanvas canvas(100, 17, kBackdrop);
    SymbolRecorder glyphs;
    pm.DrawScrollBar(CanvasDC(canvas), &sb);
    EXPECT_EQ(Hex(FixtureKeyColor(L"Common.ScrollBar", L"NormalBack")), Hex(canvas.At(0, 8)));
    const int thumbMiddle = (sb.m_spi.pxThumbStart + sb.m_spi.pxThumbEnd) / 2;
    // The bar is horizontal, so the thumb midpoint is an x coordinate, sampled on middle row 8.
    EXPECT_EQ(Hex(FixtureKeyColor(L"Common.ScrollBar", L"NormalThumbBack")), Hex(canvas.At(thumbMiddle, 8)));
    ASSERT_EQ(2u, glyphs.symbols().size());
    EXPECT_EQ(74, glyphs.symbols()[0].code);
    // The first glyph of the horizontal bar has code 74, matching the "left" direction in the
    // arrow glyph test.
    EXPECT_EQ(Hex(FixtureKeyColor(L"Common.ScrollBar", L"NormalScrollArrow")), Hex(glyphs.symbols()[0].color));
}
