// The paint manager's drawing services on 32-bit DIB sections: colours are read back at chosen
// pixels and compared with values computed here from the system colours and the stated rules.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/common/classic_look.h"
#include "themes_test_support.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/themes/fade_blend.h"

namespace
{
const COLORREF kBackdrop = RGB(0, 128, 0);

CDC* Dc(const DibCanvas& canvas)
{
    return CDC::FromHandle(canvas.dc());
}
}  // namespace

TEST(PaintManagerLines, IndexesAndColourValuesDrawTheRightColourBetweenTheEndPoints)
{
    ThemeZero pm;
    // Entry 0 gets a colour of its own, so that "colour 0 of the table" shows.
    const COLORREF zero = RGB(12, 34, 56);
    pm->ColorEntry(0).SetCustomValue(zero);
    struct Case
    {
        const char* name;
        int x1, y1, x2, y2;
        int colour;
        COLORREF expected;
        POINT inside, outside;
    } cases[] = {
        // A negative index counts as index 0 of the table.
        {"negative index, vertical", 5, 2, 5, 9, -5, zero, {5, 8}, {5, 9}},
        {"colour value, horizontal", 2, 4, 12, 4, static_cast<int>(RGB(0, 0, 255)), RGB(0, 0, 255), {11, 4}, {12, 4}},
        {"index 16, horizontal from the right", 12, 6, 2, 6, 16, SysColor(COLOR_BTNSHADOW), {2, 6}, {12, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(16, 16, kBackdrop);
        pm->LineByIndex(Dc(canvas), c.x1, c.y1, c.x2, c.y2, c.colour);
        EXPECT_EQ(Hex(c.expected), Hex(canvas.At(c.inside.x, c.inside.y)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(c.outside.x, c.outside.y)));
    }
    // A slanted line goes through the pen: both end points' neighbourhood is drawn.
    DibCanvas canvas(16, 16, kBackdrop);
    pm->LineByIndex(Dc(canvas), 0, 0, 10, 10, static_cast<int>(RGB(255, 0, 0)));
    EXPECT_EQ(Hex(RGB(255, 0, 0)), Hex(canvas.At(5, 5)));
}

TEST(PaintManagerRectangles, BorderAndFillFollowTheirIndexesAndMinusOneLeavesAPartOut)
{
    ThemeZero pm;
    const COLORREF shadow = SysColor(COLOR_BTNSHADOW), face = SysColor(COLOR_BTNFACE);
    struct Case
    {
        const char* name;
        int border, fill;
        COLORREF edge, inside;
    } cases[] = {
        {"border and fill", 16, 15, shadow, face},
        {"border equal to fill: the fill only", 15, 15, face, face},
        {"no fill: the border only", 16, -1, shadow, kBackdrop},
        {"no border: the fill reaches the edge", -1, 16, shadow, shadow},
        {"colour values", static_cast<int>(RGB(255, 0, 0)), static_cast<int>(RGB(0, 0, 255)), RGB(255, 0, 0),
         RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(20, 20, kBackdrop);
        pm->RectangleByIndex(Dc(canvas), CRect(2, 2, 12, 12), c.border, c.fill);
        for (POINT p : {POINT{2, 2}, POINT{11, 11}, POINT{2, 11}, POINT{11, 2}})
            EXPECT_EQ(Hex(c.edge), Hex(canvas.At(p.x, p.y))) << p.x << "," << p.y;
        EXPECT_EQ(Hex(c.inside), Hex(canvas.At(6, 6)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(12, 12)));
    }
}

TEST(PaintManagerRectangles, BlackDrawnByColourValueIsBlack)
{
    ThemeZero pm;
    // Black is also index 0; with entry 0 overridden, only the colour-value road still gives black.
    pm->ColorEntry(0).SetCustomValue(RGB(255, 0, 0));
    DibCanvas canvas(10, 10, kBackdrop);
    pm->RectangleByColor(Dc(canvas), CRect(1, 1, 9, 9), RGB(0, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(canvas.At(1, 1)));
    EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(canvas.At(5, 5)));
}

TEST(PaintManagerRectangles, FrameBandDrawsNestedFramesAndAnOuterFrame)
{
    ThemeZero pm;
    DibCanvas canvas(20, 20, kBackdrop);
    pm->DrawFrameBand(Dc(canvas), CRect(0, 0, 20, 20), 3, RGB(255, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(Hex(RGB(255, 0, 0)), Hex(canvas.At(0, 10)));   // outer frame over the first band
    EXPECT_EQ(Hex(RGB(0, 0, 255)), Hex(canvas.At(1, 10)));
    EXPECT_EQ(Hex(RGB(0, 0, 255)), Hex(canvas.At(2, 10)));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(3, 10)));
    DibCanvas same(20, 20, kBackdrop);
    pm->DrawFrameBand(Dc(same), CRect(0, 0, 20, 20), 2, RGB(0, 0, 255), RGB(0, 0, 255));
    EXPECT_EQ(Hex(RGB(0, 0, 255)), Hex(same.At(0, 10)));
}

namespace
{
// The rim rule, written out here: a pixel at distance d from the centre of an n x n box blends
// the edge colour into the fill (inside the rim) or into what was there (outside it).
COLORREF ExpectedEllipsePixel(int n, int x, int y, COLORREF edge, COLORREF fill, COLORREF backdrop)
{
    const double c = (n - 1) * 0.5, r = (n - 1) * 0.5 - 0.25;
    const double d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
    if (d > r + 1)
        return backdrop;
    if (d < r - 1)
        return fill;
    double t = d - r;
    COLORREF base = backdrop;
    if (t < 0) {
        t = -t;
        base = fill;
    }
    auto mix = [t](int e, int b) { return static_cast<int>(e + (b - e) * t); };
    return RGB(mix(GetRValue(edge), GetRValue(base)), mix(GetGValue(edge), GetGValue(base)),
               mix(GetBValue(edge), GetBValue(base)));
}
}  // namespace

TEST(PaintManagerEllipse, ASquareBoxGetsARimBlendAndAnyOtherBoxNothing)
{
    ThemeZero pm;
    const COLORREF edge = RGB(200, 0, 0), fill = RGB(0, 0, 240);
    DibCanvas tall(20, 20, kBackdrop);
    pm->AlphaEllipse(Dc(tall), 0, 0, 13, 14, edge, fill);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(Hex(kBackdrop), Hex(tall.At(x, y))) << x << "," << y;

    DibCanvas square(20, 20, kBackdrop);
    pm->AlphaEllipse(Dc(square), 0, 0, 13, 13, edge, fill);
    // The centre, a rim pixel on each side of the radius, a corner outside and the row below.
    for (POINT p : {POINT{6, 6}, POINT{6, 0}, POINT{0, 6}, POINT{1, 6}, POINT{2, 2}, POINT{1, 2}, POINT{0, 0},
                    POINT{12, 6}, POINT{6, 13}}) {
        EXPECT_EQ(Hex(ExpectedEllipsePixel(13, p.x, p.y, edge, fill, kBackdrop)), Hex(square.At(p.x, p.y)))
            << p.x << "," << p.y;
    }
    EXPECT_EQ(Hex(fill), Hex(square.At(6, 6)));
    EXPECT_EQ(Hex(kBackdrop), Hex(square.At(0, 0)));
}

TEST(PaintManagerGlass, OpaqueFillAndCompositeAlphaSetAlphaInsideTheRectangleOnly)
{
    DibCanvas canvas(30, 30, kBackdrop);
    // The canvas starts with alpha 0 everywhere.
    ASSERT_EQ(0, canvas.AlphaAt(5, 5));
    CQTKPaintManager::FillSolidOpaque(Dc(canvas), CRect(2, 2, 10, 10), RGB(10, 20, 30));
    EXPECT_EQ(Hex(RGB(10, 20, 30)), Hex(canvas.At(5, 5)));
    EXPECT_EQ(255, canvas.AlphaAt(5, 5));
    EXPECT_EQ(0, canvas.AlphaAt(10, 10));

    CQTKPaintManager::FillCompositeAlpha(Dc(canvas), CRect(12, 12, 28, 28));
    EXPECT_EQ(255, canvas.AlphaAt(12, 12));
    EXPECT_EQ(255, canvas.AlphaAt(27, 27));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(20, 20)));   // colour kept
    EXPECT_EQ(0, canvas.AlphaAt(28, 28));
    EXPECT_EQ(0, canvas.AlphaAt(11, 20));

    // One pixel, and a rectangle large enough to go through the worker pool.
    CQTKPaintManager::FillCompositeAlpha(Dc(canvas), CRect(0, 29, 1, 30));
    EXPECT_EQ(255, canvas.AlphaAt(0, 29));
    DibCanvas big(300, 400, kBackdrop);
    CQTKPaintManager::FillCompositeAlpha(Dc(big), CRect(0, 0, 300, 400));
    EXPECT_EQ(255, big.AlphaAt(0, 0));
    EXPECT_EQ(255, big.AlphaAt(299, 399));
    EXPECT_EQ(255, big.AlphaAt(150, 200));
}

TEST(PaintManagerSymbols, MarksAndGlyphsAskForTheirCodeInACentredBoxAndColour)
{
    ThemeZero pm;
    SymbolRecorder recorder;
    DibCanvas canvas(40, 40, kBackdrop);
    const CRect cell(0, 0, 21, 21);   // centre (10, 10)
    pm->DrawCheckMark(Dc(canvas), cell, TRUE, 18);
    pm->DrawBulletMark(Dc(canvas), cell, FALSE, RGB(1, 2, 3));
    pm->DrawComboExpandMark(Dc(canvas), cell, 16);
    const std::vector<DrawnSymbol> expected = {
        {71, CRect(2, 2, 18, 18), SysColor(COLOR_BTNTEXT)},
        {73, CRect(2, 2, 18, 18), RGB(1, 2, 3)},
        {77, CRect(4, 4, 16, 16), SysColor(COLOR_BTNSHADOW)},
    };
    EXPECT_EQ(expected, recorder.symbols());

    // Thick check marks: the mark once more one pixel lower.
    recorder.clear();
    pm->m_bThickCheckMarks = TRUE;
    pm->DrawCheckMark(Dc(canvas), cell, FALSE, RGB(9, 9, 9));
    const std::vector<DrawnSymbol> thick = {{71, CRect(2, 2, 18, 18), RGB(9, 9, 9)},
                                            {71, CRect(2, 3, 18, 19), RGB(9, 9, 9)}};
    EXPECT_EQ(thick, recorder.symbols());
    pm->m_bThickCheckMarks = FALSE;

    // A right-to-left DC gets the mirrored check mark.
    recorder.clear();
    ::SetLayout(canvas.dc(), LAYOUT_RTL);
    pm->DrawCheckMark(Dc(canvas), cell, FALSE, RGB(9, 9, 9));
    ::SetLayout(canvas.dc(), 0);
    ASSERT_EQ(1u, recorder.symbols().size());
    EXPECT_EQ(72, recorder.symbols()[0].code);
}

TEST(PaintManagerSymbols, DropDownGlyphCodeFollowsTheBarPosition)
{
    struct Case
    {
        int position;
        BOOL vertical;
        int code;
    } cases[] = {{0, TRUE, 77}, {1, FALSE, 76}, {2, FALSE, 75}, {3, FALSE, 74},
                 {4, TRUE, 74}, {4, FALSE, 77}, {5, TRUE, 74}, {7, FALSE, 77}};
    for (const Case& c : cases)
        EXPECT_EQ(c.code, CQTKPaintManager::DropDownGlyphSymbol(c.position, c.vertical))
            << c.position << " " << c.vertical;
}

namespace
{
std::vector<std::pair<int, int>> g_themeDraws;

HRESULT WINAPI RecordingDrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                            const RECT* clip)
{
    g_themeDraws.push_back({part, state});
    typedef HRESULT(WINAPI * Draw)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    Draw real = reinterpret_cast<Draw>(::GetProcAddress(::GetModuleHandleW(L"uxtheme.dll"), "DrawThemeBackground"));
    return real ? real(theme, dc, part, state, rect, clip) : E_FAIL;
}

// Whether any pixel of the box differs from the backdrop, and none outside it does.
void ExpectDrawnInsideOnly(const DibCanvas& canvas, const CRect& box)
{
    bool inside = false, outside = false;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const bool differs = canvas.At(x, y) != kBackdrop;
            if (box.PtInRect(CPoint(x, y)))
                inside = inside || differs;
            else
                outside = outside || differs;
        }
    }
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside);
}
}  // namespace

TEST(PaintManagerMarks, CheckAndRadioMarksThemedWithTheirStatesAndClassicThroughFrameControls)
{
    ThemeZero pm;
    // The button style is opened by the refresh that follows the option.
    pm->m_bThemedCheckBoxes = TRUE;
    pm->RefreshMetrics();
    const CRect box(4, 4, 17, 17);
    struct Case
    {
        BOOL selected, pressed;
        int checked;
        BOOL enabled;
        int state;
    } cases[] = {
        // The style's own numbering: unchecked 1 to 4, checked 5 to 8, mixed 9 to 12, each row
        // normal, hot, pressed, disabled.
        {FALSE, FALSE, 0, TRUE, 1},  {FALSE, FALSE, 1, TRUE, 5}, {FALSE, FALSE, 2, TRUE, 9},
        {TRUE, FALSE, 0, TRUE, 2},   {TRUE, TRUE, 1, TRUE, 7},   {FALSE, FALSE, 0, FALSE, 4},
        {TRUE, TRUE, 2, FALSE, 12},  {TRUE, FALSE, 2, TRUE, 10},
    };
    {
        classic_look::SharedThemeEntry recording("DrawThemeBackground",
                                                 reinterpret_cast<void*>(&RecordingDrawThemeBackground));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.state);
            for (int part : {3, 2}) {
                g_themeDraws.clear();
                DibCanvas canvas(24, 24, kBackdrop);
                const CSize size =
                    part == 3 ? pm->DrawCheckBoxMark(Dc(canvas), box, TRUE, c.selected, c.pressed, c.checked, c.enabled)
                              : pm->DrawRadioButtonMark(Dc(canvas), box, TRUE, c.selected, c.pressed, c.checked,
                                                        c.enabled);
                EXPECT_EQ(CSize(13, 13), size);
                ASSERT_EQ(1u, g_themeDraws.size()) << "part " << part;
                EXPECT_EQ(part, g_themeDraws[0].first);
                EXPECT_EQ(c.state, g_themeDraws[0].second);
                ExpectDrawnInsideOnly(canvas, box);
            }
        }
    }
    // Classic: "IsAppThemed" answers FALSE, the marks come from DrawFrameControl.
    classic_look::SharedClassicLook classic;
    classic_look::SharedThemeEntry recording("DrawThemeBackground",
                                             reinterpret_cast<void*>(&RecordingDrawThemeBackground));
    g_themeDraws.clear();
    for (BOOL radio : {FALSE, TRUE}) {
        DibCanvas canvas(24, 24, kBackdrop);
        if (radio)
            pm->DrawRadioButtonMark(Dc(canvas), box, TRUE, FALSE, FALSE, 1, TRUE);
        else
            pm->DrawCheckBoxMark(Dc(canvas), box, TRUE, FALSE, FALSE, 1, TRUE);
        ExpectDrawnInsideOnly(canvas, box);
    }
    EXPECT_TRUE(g_themeDraws.empty());

    // Measuring draws nothing and answers the same size.
    DibCanvas canvas(24, 24, kBackdrop);
    EXPECT_EQ(CSize(13, 13), pm->DrawCheckBoxMark(Dc(canvas), CRect(0, 0, 0, 0), FALSE, FALSE, FALSE, 1, TRUE));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(10, 10)));
}

namespace
{
// The toolkit's right-to-left text flag, replaced for the length of a scope.
class RtlFlag
{
public:
    explicit RtlFlag(UINT flags) : m_old(g_nQTKDrawTextRTLFlags) { g_nQTKDrawTextRTLFlags = flags; }
    ~RtlFlag() { g_nQTKDrawTextRTLFlags = m_old; }

private:
    UINT m_old;
};

bool Contains(const DibCanvas& canvas, COLORREF colour)
{
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.At(x, y) == colour)
                return true;
    return false;
}
}  // namespace

TEST(PaintManagerText, MeasuringIgnoresTheFormatAndTheToolkitFlag)
{
    ThemeZero pm;
    DibCanvas canvas(200, 40, kBackdrop);
    ::SelectObject(canvas.dc(), ::GetStockObject(SYSTEM_FONT));
    const CSize plain = Dc(canvas)->GetTextExtent(CString(L"WW"));
    const CSize literal = Dc(canvas)->GetTextExtent(CString(L"W&W"));
    ASSERT_NE(plain.cx, literal.cx);
    // DT_NOPREFIX would keep the "&": both as the caller's format and as the toolkit's flag (the
    // flag stands in for the right-to-left reading order, whose effect cannot be measured).
    RtlFlag flag(DT_NOPREFIX);
    const CSize measured = pm->DrawControlText(Dc(canvas), CString(L"W&W"), CRect(0, 0, 0, 0), DT_NOPREFIX, FALSE,
                                               FALSE, TRUE);
    EXPECT_EQ(plain.cx, measured.cx);
    EXPECT_EQ(plain.cy, measured.cy);
}

TEST(PaintManagerText, DisabledTextGetsAHighlightCopyOnlyWhenEmbossingIsOn)
{
    ThemeZero pm;
    const COLORREF highlight = pm->LookupColor(20), ink = RGB(0, 0, 255);
    ASSERT_NE(highlight, kBackdrop);
    struct Case
    {
        const char* name;
        BOOL emboss, selected, enabled;
        bool copy;
    } cases[] = {
        {"disabled, embossing", TRUE, FALSE, FALSE, true},
        {"disabled, embossing off", FALSE, FALSE, FALSE, false},
        {"disabled but selected", TRUE, TRUE, FALSE, false},
        {"enabled", TRUE, FALSE, TRUE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pm->m_bEmbossDisabledText = c.emboss;
        DibCanvas canvas(80, 30, kBackdrop);
        ::SelectObject(canvas.dc(), ::GetStockObject(SYSTEM_FONT));
        ::SetBkMode(canvas.dc(), TRANSPARENT);
        ::SetTextColor(canvas.dc(), ink);
        pm->DrawControlText(Dc(canvas), CString(L"HM"), CRect(0, 0, 80, 30), 0, TRUE, c.selected, c.enabled);
        EXPECT_EQ(c.copy, Contains(canvas, highlight));
        EXPECT_TRUE(Contains(canvas, ink));
        EXPECT_EQ(ink, ::GetTextColor(canvas.dc()));   // restored
    }
}

TEST(PaintManagerText, CompositedTextOnGlassLeavesOpaquePixelsWhereItDrew)
{
    ThemeZero pm;
    DibCanvas canvas(120, 30, RGB(0, 0, 0));
    ::SelectObject(canvas.dc(), ::GetStockObject(SYSTEM_FONT));
    ::SetTextColor(canvas.dc(), RGB(255, 255, 255));
    pm->DrawTextComposited(Dc(canvas), CString(L"Glass"), CRect(0, 0, 120, 30), DT_SINGLELINE | DT_VCENTER, TRUE);
    bool drawn = false, opaque = true;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (canvas.At(x, y) != RGB(0, 0, 0)) {
                drawn = true;
                opaque = opaque && canvas.AlphaAt(x, y) == 255;
            }
        }
    }
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(opaque);
}

TEST(PaintManagerText, CaptionsSplitAtTheSpaceNearestTheMiddle)
{
    struct Case
    {
        const wchar_t* caption;
        const wchar_t* first;
        const wchar_t* second;
    } cases[] = {
        {L"New Document Window", L"New Document", L"Window"},
        {L"Unsplittable", L"Unsplittable", L""},
        {L" Leading", L" Leading", L""},
        {L"Open File", L"Open", L"File"},
        {L"a b", L"a b", L""},   // the middle index is below 2
        {L"Save All Files Now", L"Save All", L"Files Now"},
    };
    for (const Case& c : cases) {
        CString first, second;
        CQTKPaintManager::SplitCaptionAtMiddle(CString(c.caption), first, second);
        EXPECT_STREQ(c.first, static_cast<LPCWSTR>(first)) << static_cast<LPCWSTR>(CString(c.caption));
        EXPECT_STREQ(c.second, static_cast<LPCWSTR>(second));
    }
    EXPECT_STREQ(L"Save As", static_cast<LPCWSTR>(CQTKPaintManager::RemoveAmpersands(CString(L"&Save &As"))));
}

TEST(PaintManagerIcons, AutomaticIconSizesFollowTheControlHeight)
{
    ThemeZero pm;
    pm->m_bAutoIconSize = TRUE;
    pm->m_nControlHeight = 39;
    EXPECT_EQ(CSize(32, 32), pm->DefaultIconSize(FALSE));
    EXPECT_EQ(CSize(64, 64), pm->DefaultIconSize(TRUE));
    // Small heights count as 18: (18 - 4) / 8 is 1, raised to 2; 28 / 8 is 3.
    pm->m_nControlHeight = 5;
    EXPECT_EQ(CSize(16, 16), pm->DefaultIconSize(FALSE));
    EXPECT_EQ(CSize(24, 24), pm->DefaultIconSize(TRUE));
    // Otherwise the icon sizes of the frame metrics, which a program may set apart from the
    // system's (sizes no system gives, to tell them apart).
    pm->m_bAutoIconSize = FALSE;
    FrameMetrics* metrics = FrameMetricsInstance();
    const FrameMetrics kept = *metrics;
    metrics->cxSmallIcon = 19;
    metrics->cySmallIcon = 17;
    metrics->cxIcon = 37;
    metrics->cyIcon = 35;
    const CSize small = pm->DefaultIconSize(FALSE), large = pm->DefaultIconSize(TRUE);
    *metrics = kept;
    EXPECT_EQ(CSize(19, 17), small);
    EXPECT_EQ(CSize(37, 35), large);
}

// The check-mark box: two frames and a fill, each left out where its colour is -1 (no colour),
// which would otherwise paint black.
TEST(PaintManagerRectangles, CheckMarkBoxLeavesOutAMinusOneColour)
{
    EnsureToolkitServices();
    const COLORREF backdrop = RGB(0, 128, 0), border = RGB(200, 10, 10), fill = RGB(10, 10, 200);
    struct Case
    {
        COLORREF border, fill;
        COLORREF atFrame, atInner, atCentre;
    } cases[] = {
        {border, fill, border, border, fill},
        {border, COLORREF(-1), border, border, backdrop},
        {COLORREF(-1), fill, backdrop, backdrop, fill},
    };
    for (const auto& c : cases) {
        DibCanvas canvas(30, 30, backdrop);
        CQTKPaintManager::CheckMarkBoxByColor(CDC::FromHandle(canvas.dc()), CRect(0, 0, 30, 30), c.border, c.fill);
        EXPECT_EQ(c.atFrame, canvas.At(2, 15));
        EXPECT_EQ(c.atInner, canvas.At(3, 15));
        EXPECT_EQ(c.atCentre, canvas.At(15, 15));
        EXPECT_EQ(backdrop, canvas.At(1, 15));
    }
}
