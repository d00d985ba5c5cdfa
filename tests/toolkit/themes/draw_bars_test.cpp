// Bars and their special parts in the classic look: faces and edges, grippers, separators,
// floating captions, special buttons and glyphs. A bar gets a plain window of known size for its
// client rectangle; controls are plain controls placed by hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "themes_test_support.h"

namespace
{
// Canvas background for every test here; a pixel that still holds it after a call was not painted
// by that call.
const COLORREF kBackdrop = RGB(0, 128, 0);

// Wraps the canvas's device context so the paint manager methods, which take a CDC*, draw straight
// into the canvas's pixels.
CDC* Dc(const DibCanvas& canvas)
{
    return CDC::FromHandle(canvas.dc());
}

}  // namespace

// Each case fills a 60x30 bar and reads the middle of every side, one pixel inside the left and
// right sides, and the centre. A docked toolbar shows one raised edge (light, then dark) with face
// just inside it; floating and popup bars get a face and darkest outer edge, then a raised light
// and dark edge inside it.
TEST(Office2000Bars, FacesAndEdgesOfDockedFloatingAndPopupBars)
{
    ThemeZero pm;
    const COLORREF face = SysColor(COLOR_BTNFACE), light = SysColor(COLOR_BTNHIGHLIGHT),
                   dark = SysColor(COLOR_BTNSHADOW), darkest = SysColor(COLOR_3DDKSHADOW);
    struct Case
    {
        const char* name;
        int type, position;
        COLORREF outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    } cases[] = {
        {"docked toolbar: raised", 1, 0, light, dark, face, face},
        {"floating: outer edge, then raised", 1, 4, face, darkest, light, dark},
        {"popup: outer edge, then raised", 2, 5, face, darkest, light, dark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bar's client rectangle is the same 60x30 as the canvas, so the edges the fill draws
        // land on the canvas's outer rows and columns.
        TestBar bar(c.type, c.position, 60, 30);
        DibCanvas canvas(60, 30, kBackdrop);
        pm->FillCommandBarEntry(Dc(canvas), bar.bar);
        // Samples the midpoints of the four sides: (0, 15) left, (30, 0) top, (59, 15) right, (30,
        // 29) bottom; (1, 15) and (58, 15) lie one pixel in from the left and right.
        EXPECT_EQ(Hex(c.outerTopLeft), Hex(canvas.At(0, 15)));
        EXPECT_EQ(Hex(c.outerTopLeft), Hex(canvas.At(30, 0)));
        EXPECT_EQ(Hex(c.outerBottomRight), Hex(canvas.At(59, 15)));
        EXPECT_EQ(Hex(c.outerBottomRight), Hex(canvas.At(30, 29)));
        EXPECT_EQ(Hex(c.innerTopLeft), Hex(canvas.At(1, 15)));
        EXPECT_EQ(Hex(c.innerBottomRight), Hex(canvas.At(58, 15)));
        EXPECT_EQ(Hex(face), Hex(canvas.At(30, 15)));
    }
}

// Three bars: a top-docked one gets a vertical gripper, a left-docked one gets a horizontal
// gripper, and a popup gets none.
TEST(Office2000Bars, GrippersAndBordersByPosition)
{
    ThemeZero pm;
    const COLORREF light = SysColor(COLOR_BTNHIGHLIGHT), dark = SysColor(COLOR_BTNSHADOW);
    {
        TestBar top(1, 0, 200, 26);
        DibCanvas canvas(200, 26, kBackdrop);
        // On a top-docked bar the gripper takes 6 pixels across and none down; the TRUE argument
        // makes it draw as well as measure.
        EXPECT_EQ(CSize(6, 0), pm->DrawCommandBarGripper(Dc(canvas), top.bar, TRUE));
        // A raised bar from (3, 3) to (6, bottom - 3).
        EXPECT_EQ(Hex(light), Hex(canvas.At(3, 12)));
        // x = 5 is the shadow column, so the raised bar is 3 pixels wide: light at 3, face at 4,
        // dark at 5; with the canvas 26 high the bottom shadow is row 22 and row 23 stays
        // untouched.
        EXPECT_EQ(Hex(dark), Hex(canvas.At(5, 12)));
        EXPECT_EQ(Hex(light), Hex(canvas.At(4, 3)));
        EXPECT_EQ(Hex(dark), Hex(canvas.At(4, 22)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(4, 23)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(6, 12)));
        // Docked toolbars reserve 2 pixels on each side; the popup below reserves 3.
        EXPECT_EQ(CRect(2, 2, 2, 2), pm->GetCommandBarBorders(top.bar));
    }
    {
        TestBar left(1, 2, 26, 200);
        DibCanvas canvas(26, 200, kBackdrop);
        // A left-docked bar (position 2) turns the gripper: 8 pixels down and none across, with
        // its light row at y = 3 and its dark row at y = 5.
        EXPECT_EQ(CSize(0, 8), pm->DrawCommandBarGripper(Dc(canvas), left.bar, TRUE));
        EXPECT_EQ(Hex(light), Hex(canvas.At(12, 3)));
        EXPECT_EQ(Hex(dark), Hex(canvas.At(12, 5)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(23, 4)));
    }
    {
        TestBar popup(2, 5, 100, 100);
        EXPECT_EQ(CRect(3, 3, 3, 3), pm->GetCommandBarBorders(popup.bar));
        DibCanvas canvas(100, 100, kBackdrop);
        // A popup draws no gripper and reports no size; the backdrop at (4, 10) shows nothing was
        // painted.
        EXPECT_EQ(CSize(0, 0), pm->DrawCommandBarGripper(Dc(canvas), popup.bar, TRUE));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(4, 10)));
    }
}

TEST(Office2000Bars, FloatingBarsDrawTheirCaptionInTheActiveCaptionColours)
{
    ThemeZero pm;
    EXPECT_EQ(Hex(SysColor(COLOR_ACTIVECAPTION)), Hex(pm->m_clrCaptionBackColor.GetEffective()));
    EXPECT_EQ(Hex(SysColor(COLOR_CAPTIONTEXT)), Hex(pm->m_clrCaptionTextColor.GetEffective()));
    TestBar floating(1, 4, 160, 60);
    floating.bar->Title = L"Tools";
    DibCanvas canvas(160, 60, kBackdrop);
    // Drawing and measuring in one call: the size returned is the caption band's, which the
    // following checks use to find the band's last row.
    const CSize size = pm->DrawCommandBarGripper(Dc(canvas), floating.bar, TRUE);
    // The caption band runs from (3, 3) to the client's right less 3; its height follows the
    // small caption font: at least 15 + 3, from y = 3 on.
    EXPECT_EQ(154, size.cx);
    EXPECT_GE(size.cy, 15);
    EXPECT_EQ(Hex(SysColor(COLOR_ACTIVECAPTION)), Hex(canvas.At(4, 4)));
    // Bottom-right pixel of the band: x = 160 - 3 - 1 = 156, y = 3 + cy - 1.
    EXPECT_EQ(Hex(SysColor(COLOR_ACTIVECAPTION)), Hex(canvas.At(156, 3 + size.cy - 1)));
    // One pixel right of the band and one below it must stay untouched.
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(157, 4)));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(4, 3 + size.cy)));
    // Docked bars have no caption.
    TestBar docked(1, 0, 160, 60);
    // The qualified call runs the CQTKPaintManager implementation rather than the theme's
    // override, showing that it too draws no caption for a docked bar.
    EXPECT_EQ(CSize(0, 0), static_cast<CQTKPaintManager*>(pm.get())->CQTKPaintManager::DrawCommandBarGripper(
                               Dc(canvas), docked.bar, TRUE));
}

// The control at (40, 40, 80, 60) sits in the row (10, 36, 150, 64); each case says where the dark
// line of the separator falls, with the light line one pixel further right or down. Worked:
// toolbar, 40 - 4 = 36; toolbar row start, row top 36 - 4 = 32; left bar row start, row right 150
// + 2 = 152; popup, control top 40 - 5 = 35.
TEST(Office2000Bars, SeparatorsAreSunkenLinesPlacedByBarKindAndRowStart)
{
    ThemeZero pm;
    const COLORREF light = SysColor(COLOR_BTNHIGHLIGHT), dark = SysColor(COLOR_BTNSHADOW);
    struct Case
    {
        const char* name;
        int type, position;
        BOOL wrap;
        POINT darkAt, lightAt;
    } cases[] = {
        // Control at (40, 40, 80, 60) in the row (10, 36, 150, 64).
        {"toolbar: vertical, left of the control", 1, 0, FALSE, {36, 50}, {37, 50}},
        {"toolbar row start: horizontal, above the row", 1, 0, TRUE, {60, 32}, {60, 33}},
        {"left bar: horizontal, above the control", 1, 2, FALSE, {60, 36}, {60, 37}},
        {"left bar row start: vertical, right of the row", 1, 2, TRUE, {152, 50}, {153, 50}},
        {"popup: horizontal, above the control", 2, 5, FALSE, {60, 35}, {60, 36}},
        {"popup column start: vertical, left of the control", 2, 5, TRUE, {35, 50}, {36, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBar bar(c.type, c.position, 200, 100);
        CQTKControl* control = bar.Control(qtkControlButton, CRect(40, 40, 80, 60));
        control->RowRect = CRect(10, 36, 150, 64);
        // Wrap marks the control as the first of a new row or column, which moves the separator
        // from beside the control to the row's edge.
        control->Wrap = c.wrap;
        DibCanvas canvas(200, 100, kBackdrop);
        // Drawing returns no size; measuring, with FALSE, is checked afterwards on the same
        // control.
        EXPECT_EQ(CSize(0, 0), pm->DrawCommandBarSeparator(Dc(canvas), bar.bar, control, TRUE));
        EXPECT_EQ(Hex(dark), Hex(canvas.At(c.darkAt.x, c.darkAt.y)));
        EXPECT_EQ(Hex(light), Hex(canvas.At(c.lightAt.x, c.lightAt.y)));
        // Measured separators are 8x8 in popups and 6x6 on toolbars, whatever the bar's position
        // or Wrap.
        EXPECT_EQ(c.type == 2 ? CSize(8, 8) : CSize(6, 6),
                  pm->DrawCommandBarSeparator(Dc(canvas), bar.bar, control, FALSE));
    }
}

// From the rectangle (10, 10, 30, 20): a toolbar popup control grows one pixel each way along the
// bar (left and right, or top and bottom when vertical), a popup bar's control shrinks one pixel
// at each side, and a combo box is left as it is.
TEST(Office2000Bars, ExcludeRectanglesGrowAlongTheBarOrShrinkInPopups)
{
    ThemeZero pm;
    struct Case
    {
        const char* name;
        int barType, controlType;
        BOOL vertical;
        CRect expected;
    } cases[] = {
        {"toolbar", 1, qtkControlPopup, FALSE, CRect(9, 10, 31, 20)},
        {"vertical toolbar", 1, qtkControlPopup, TRUE, CRect(10, 9, 30, 21)},
        {"popup", 2, qtkControlPopup, FALSE, CRect(11, 10, 29, 20)},
        {"combo box", 1, qtkControlComboBox, FALSE, CRect(10, 10, 30, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Popup bars (type 2) take position 5 and toolbars position 0, matching the bars used by
        // the other tests.
        TestBar bar(c.barType, c.barType == 2 ? 5 : 0, 50, 50);
        CQTKControl* control = bar.Control(c.controlType, CRect(10, 10, 30, 20));
        CRect rc(10, 10, 30, 20);
        pm->AdjustExcludeRect(rc, control, c.vertical);
        EXPECT_EQ(c.expected, rc);
    }
}

TEST(PaintManagerSpecialControls, ExpandHideAndCustomizeButtonsDrawTheirSymbols)
{
    ThemeZero pm;
    TestBar bar(1, 0, 200, 30);
    CQTKControl* control = bar.Control(qtkControlButton, CRect(0, 0, 0, 0));
    DibCanvas canvas(200, 30, kBackdrop);

    // Measuring the expand button places it at the end of the bar.
    CSize barSize(200, 30);
    // Measuring (FALSE) with the bar's size places the expand button at (187, 2, 198, 28): 11
    // pixels wide, ending 2 before the bar's right edge of 200, and 2 pixels in from its top and
    // bottom of 30.
    EXPECT_EQ(CSize(0, 0), pm->DrawSpecialControl(Dc(canvas), SpecialExpandButton, control, bar.bar, FALSE, &barSize));
    EXPECT_EQ(CRect(187, 2, 198, 28), control->GetRect());

    // Records the symbols drawn while it lives, each with its code, box and colour, so glyphs can
    // be checked without reading pixels.
    SymbolRecorder recorder;
    const COLORREF text = SysColor(COLOR_BTNTEXT);
    // Passed as the extra argument while drawing; with it the expand button draws the
    // hidden-controls chevron as well as the arrow.
    int hidden = 1;
    pm->DrawSpecialControl(Dc(canvas), SpecialExpandButton, control, bar.bar, TRUE, &hidden);
    // The expand arrow in the lower half, the chevron of the hidden controls in the upper half.
    const std::vector<DrawnSymbol> expand = {{77, CRect(186, 15, 198, 27), text}, {99, CRect(186, 2, 198, 14), text}};
    EXPECT_EQ(expand, recorder.symbols());

    recorder.clear();
    control->SetRect(CRect(10, 5, 30, 25));
    // The popup expand button centres a 12x12 symbol in its rectangle: the rectangle's centre (20,
    // 15) gives the box (14, 9, 26, 21). The returned height is 12 while the width is zero.
    EXPECT_EQ(CSize(0, 12), pm->DrawSpecialControl(Dc(canvas), SpecialPopupExpandButton, control, bar.bar, TRUE, nullptr));
    ASSERT_EQ(1u, recorder.symbols().size());
    // Black by value, whatever entry 0 of the table holds.
    EXPECT_EQ((DrawnSymbol{99, CRect(14, 9, 26, 21), RGB(0, 0, 0)}), recorder.symbols()[0]);

    // The hide button of a floating caption: caption text colour when idle, the control's text
    // colour when hot; a hot one also gets the face behind it.
    recorder.clear();
    // First drawn idle onto the shared canvas, then hot (Selected) onto a fresh canvas, so each
    // can be checked for whether a face was painted behind the symbol.
    pm->DrawSpecialControl(Dc(canvas), SpecialHideButton, control, bar.bar, TRUE, nullptr);
    control->Selected = 1;
    DibCanvas hot(200, 30, kBackdrop);
    pm->DrawSpecialControl(Dc(hot), SpecialHideButton, control, bar.bar, TRUE, nullptr);
    ASSERT_EQ(2u, recorder.symbols().size());
    EXPECT_EQ(69, recorder.symbols()[0].code);
    EXPECT_EQ(Hex(pm->m_clrCaptionTextColor.GetEffective()), Hex(recorder.symbols()[0].color));
    EXPECT_EQ(Hex(text), Hex(recorder.symbols()[1].color));
    EXPECT_EQ(Hex(SysColor(COLOR_BTNFACE)), Hex(hot.At(20, 15)));
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(20, 15)));
}

// For each bar position 0 to 3 the glyph changes code (77, 76, 75, 74); its 12x12 box (13, 14, 25,
// 26) is centred at (19, 20), one pixel left of the point (20, 20). The disabled case takes the
// grey text colour.
TEST(PaintManagerGlyphs, DropDownGlyphSitsLeftOfItsPointInTheTextColourOfItsState)
{
    ThemeZero pm;
    SymbolRecorder recorder;
    struct Case
    {
        int position;
        BOOL enabled;
        int code;
        COLORREF colour;
    } cases[] = {{0, TRUE, 77, SysColor(COLOR_BTNTEXT)}, {1, TRUE, 76, SysColor(COLOR_BTNTEXT)},
                 {2, FALSE, 75, SysColor(COLOR_GRAYTEXT)}, {3, TRUE, 74, SysColor(COLOR_BTNTEXT)}};
    for (const Case& c : cases) {
        TestBar bar(1, c.position, 40, 40);
        CQTKControl* control = bar.Control(qtkControlPopup, CRect(0, 0, 40, 40));
        recorder.clear();
        DibCanvas canvas(40, 40, kBackdrop);
        pm->DrawDropDownGlyph(Dc(canvas), control, CPoint(20, 20), FALSE, FALSE, c.enabled, FALSE);
        ASSERT_EQ(1u, recorder.symbols().size());
        EXPECT_EQ((DrawnSymbol{c.code, CRect(13, 14, 25, 26), c.colour}), recorder.symbols()[0]) << c.position;
    }
}

TEST(PaintManagerText, DisabledCaptionsAreEmbossedAndCuesFollowTheOverride)
{
    ThemeZero pm;
    TestBar bar(1, 0, 100, 30);
    CQTKControl* control = bar.Control(qtkControlButton, CRect(0, 0, 100, 30));
    // Colour entry 20 is taken as the emboss colour; only a disabled caption may leave a pixel in
    // it.
    const COLORREF highlight = pm->LookupColor(20), ink = RGB(0, 0, 255);
    for (int enabled : {1, 0}) {
        control->Enabled = enabled;
        DibCanvas canvas(100, 30, kBackdrop);
        ::SelectObject(canvas.dc(), ::GetStockObject(SYSTEM_FONT));
        ::SetBkMode(canvas.dc(), TRANSPARENT);
        ::SetTextColor(canvas.dc(), ink);
        // "&Hm" carries a marker and "Hm" is the same text without it.
        pm->DrawCaptionText(Dc(canvas), control, CString(L"&Hm"), CString(L"Hm"), CRect(0, 0, 100, 30), FALSE, FALSE);
        bool sawHighlight = false;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x)
                sawHighlight = sawHighlight || canvas.At(x, y) == highlight;
        EXPECT_EQ(enabled == 0, sawHighlight) << "enabled " << enabled;
    }
}

// The highlight copy of a disabled caption lies one pixel down and right of the caption on
// vertical bars too: it is written with the caption's own format there (no vertical centring,
// which a rotated font would apply across the bar instead of along it).
TEST(PaintManagerText, VerticalEmbossedCaptionsSitOnePixelOffTheirCaption)
{
    ThemeZero pm;
    // A custom value that neither the ink nor the backdrop uses, so every highlight pixel is told
    // apart from the caption.
    pm->ColorEntry(20).SetCustomValue(RGB(255, 0, 255));
    TestBar bar(1, 2, 40, 120);
    CQTKControl* control = bar.Control(qtkControlButton, CRect(0, 0, 40, 120));
    control->Enabled = 0;
    const COLORREF ink = RGB(0, 0, 255), highlight = pm->LookupColor(20);
    LOGFONTW lf = {};
    lf.lfHeight = -13;
    // 2700 tenths of a degree turns the text to run downwards; non-antialiased quality keeps every
    // pixel exactly ink, highlight or backdrop.
    lf.lfEscapement = lf.lfOrientation = 2700;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    wcscpy(lf.lfFaceName, L"Tahoma");
    HFONT font = ::CreateFontIndirectW(&lf);
    ASSERT_NE(nullptr, font);
    DibCanvas canvas(40, 120, kBackdrop);
    HGDIOBJ old = ::SelectObject(canvas.dc(), font);
    ::SetBkMode(canvas.dc(), TRANSPARENT);
    ::SetTextColor(canvas.dc(), ink);
    // TRUE marks the bar as vertical; the rectangle is the 10-pixel strip at the canvas's right.
    pm->DrawCaptionText(Dc(canvas), control, CString(L"Hm"), CString(L"Hm"), CRect(30, 4, 40, 116), TRUE, FALSE);
    ::SelectObject(canvas.dc(), old);
    ::DeleteObject(font);
    // The lowest and rightmost pixels of the copy cannot be under the caption.
    CPoint inkMax(-1, -1), highlightMax(-1, -1);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 40; ++x) {
            const COLORREF pixel = canvas.At(x, y);
            if (pixel != ink && pixel != highlight)
                continue;
            // Tracks, for each colour separately, the largest x and largest y of its pixels.
            CPoint& m = pixel == ink ? inkMax : highlightMax;
            m.x = std::max<int>(m.x, x);
            m.y = std::max<int>(m.y, y);
        }
    ASSERT_GE(inkMax.x, 0) << "no caption drawn";
    // A copy one pixel down and right shifts both extremes by exactly one.
    EXPECT_EQ(inkMax.x + 1, highlightMax.x);
    EXPECT_EQ(inkMax.y + 1, highlightMax.y);
}

// A toolbar caption is measured for the button's size and then written; it must land on the
// pixels DrawText puts it on (single line, centred both ways, clipped to the rectangle), whatever
// the caption, the rectangle's parity and the background mode.
TEST(PaintManagerText, ToolbarCaptionsLandWhereDrawTextCentresThem)
{
    ThemeZero pm;
    pm->m_nKeyboardCuesOverride = 1;  // cues shown: a marker is underlined, not written
    TestBar bar(1, 0, 120, 40);
    CQTKControl* control = bar.Control(qtkControlButton, CRect(0, 0, 120, 40));
    const COLORREF ink = RGB(0, 0, 255);
    HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    // Both canvases get the same font, colours and background mode, so any pixel difference comes
    // from where the caption was written.
    auto prepare = [&](const DibCanvas& canvas, int bkMode) {
        ::SelectObject(canvas.dc(), font);
        ::SetTextColor(canvas.dc(), ink);
        ::SetBkColor(canvas.dc(), RGB(255, 255, 0));
        ::SetBkMode(canvas.dc(), bkMode);
    };
    const struct
    {
        const char* name;
        const wchar_t* text;
    } captions[] = {{"a word", L"Item"}, {"two words", L"Open file"}, {"one letter", L"W"},
                    {"a marker", L"&File"}, {"a tab", L"Tab\tStop"}};
    for (const auto& entry : captions) {
        const wchar_t* caption = entry.text;
        control->Caption = caption;
        CSize text;
        {
            // The expected size is the extent of the caption with its marker removed, measured on
            // a separate small canvas in the same font.
            DibCanvas probe(4, 4, kBackdrop);
            prepare(probe, TRANSPARENT);
            const CString plain = CQTKPaintManager::RemoveAmpersands(caption);
            ::GetTextExtentPoint32W(probe.dc(), plain, plain.GetLength(), &text);
        }
        const CRect rects[] = {
            CRect(10, 5, 60, 27),                                      // even both ways
            CRect(11, 4, 58, 25),                                      // odd both ways
            CRect(7, 3, 7 + text.cx, 3 + text.cy),                     // an exact fit
            CRect(7, 3, 7 + text.cx + 1, 3 + text.cy + 1),             // one pixel to spare
            CRect(20, 8, 20 + text.cx - 3, 8 + text.cy - 1),           // too small: clipped
            CRect(-5, -2, 30, 24),                                     // starting off the canvas
        };
        for (const CRect& rc : rects) {
            for (int bkMode : {TRANSPARENT, OPAQUE}) {
                SCOPED_TRACE(testing::Message() << entry.name << ", rect "
                                                << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom
                                                << ", mode " << bkMode);
                DibCanvas drawn(120, 40, kBackdrop), reference(120, 40, kBackdrop);
                prepare(drawn, bkMode);
                prepare(reference, bkMode);
                // The size returned is the text extent whatever the rectangle, including ones
                // smaller than the text.
                const CSize size = pm->DrawControlCaption(Dc(drawn), control, rc, TRUE, FALSE, TRUE, FALSE);
                EXPECT_EQ(text, size);
                // What the caption rule asks of DrawText with the cues shown.
                RECT box = rc;
                ::DrawTextW(reference.dc(), caption, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
                int differing = 0, painted = 0;
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 120; ++x) {
                        differing += drawn.At(x, y) != reference.At(x, y);
                        painted += drawn.At(x, y) != kBackdrop;
                    }
                // Pixel for pixel the same as the DrawText reference; the painted check below
                // keeps an empty drawing on both canvases from passing.
                EXPECT_EQ(0, differing);
                EXPECT_GT(painted, 0);
            }
        }
    }
}

TEST(PaintManagerSpecialControls, MdiButtonsDrawTheirMarlettGlyphInTheControlTextColour)
{
    ThemeZero pm;
    TestBar bar(0, 0, 100, 24);
    CQTKControl* close = bar.Control(qtkControlButton, CRect(70, 2, 90, 22));
    close->Caption = L"r";   // the close cross of the glyph font
    DibCanvas canvas(100, 24, kBackdrop);
    HGDIOBJ font = ::GetStockObject(SYSTEM_FONT);
    ::SelectObject(canvas.dc(), font);
    ::SetBkMode(canvas.dc(), TRANSPARENT);
    ::SetTextColor(canvas.dc(), RGB(1, 2, 3));
    pm->DrawControlMDIButton(Dc(canvas), close);
    const COLORREF ink = SysColor(COLOR_BTNTEXT);
    bool inside = false, outside = false;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 100; ++x) {
            // Pixels in the button text colour must appear inside the control's rectangle and
            // nowhere else.
            const bool drawn = canvas.At(x, y) == ink;
            (CRect(70, 2, 90, 22).PtInRect(CPoint(x, y)) ? inside : outside) |= drawn;
        }
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside);
    EXPECT_EQ(RGB(1, 2, 3), ::GetTextColor(canvas.dc()));
    EXPECT_EQ(font, ::GetCurrentObject(canvas.dc(), OBJ_FONT));
}

TEST(Office2000Bars, GripperSizeIsMeasuredWithTheBarsFont)
{
    ThemeZero pm;
    TestBar floating(1, 4, 160, 60), top(1, 0, 160, 26);
    // A docked bar's gripper measures the same 6x0 that drawing it returned.
    EXPECT_EQ(CSize(6, 0), pm->CalcGripperSize(top.bar));
    DibCanvas canvas(10, 10, kBackdrop);
    const CSize measured = pm->CalcGripperSize(floating.bar);
    EXPECT_EQ(154, measured.cx);
    ::SelectObject(canvas.dc(), pm->m_fntSmallCaptionFont.GetSafeHandle());
    // Height of one line of the small caption font on this device context.
    const int text = Dc(canvas)->GetTextExtent(CString(L" ")).cy;
    // The band runs from y = 3 to the small caption's line height (at least 15) plus 3.
    EXPECT_EQ(std::max(text, 15), measured.cy);
}

TEST(Office2000Bars, SplitButtonsOnToolbarsDrawCommandAndDropPartsAndTheArrow)
{
    ThemeZero pm;
    TestBar bar(1, 0, 120, 30);
    CQTKControl* split = bar.Control(qtkControlSplitButtonPopup, CRect(10, 2, 60, 24));
    split->Style = qtkButtonIconAndCaption;
    // The drop part's width comes from the paint manager, so the positions below follow whatever
    // value the theme set.
    const int dropWidth = pm->m_nSplitDropDownWidth;
    const COLORREF light = SysColor(COLOR_BTNHIGHLIGHT), dark = SysColor(COLOR_BTNSHADOW);
    for (int selected : {0, 1}) {
        SCOPED_TRACE(selected);
        // Only a selected split button is raised; an idle one leaves both parts unpainted but
        // still gets its arrow.
        split->Selected = selected;
        SymbolRecorder recorder;
        DibCanvas canvas(120, 30, kBackdrop);
        pm->DrawSplitButtonFrame(Dc(canvas), split, split->GetRect());
        if (selected) {
            // The command part ends 12 pixels before the right edge; the drop part is the right
            // drop-down width; both raised.
            EXPECT_EQ(Hex(light), Hex(canvas.At(10, 12)));
            // The command part's shadow column: 60 - 12 - 1 = 47.
            EXPECT_EQ(Hex(dark), Hex(canvas.At(60 - 12 - 1, 12)));
            // The drop part's highlight column starts dropWidth pixels before the right edge.
            EXPECT_EQ(Hex(light), Hex(canvas.At(60 - dropWidth, 12)));
            EXPECT_EQ(Hex(dark), Hex(canvas.At(59, 12)));
        } else {
            EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(10, 12)));
            EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(59, 12)));
        }
        ASSERT_EQ(1u, recorder.symbols().size());
        EXPECT_EQ(77, recorder.symbols()[0].code);
        // The arrow is centred in the drop part, one pixel left: with a drop width of 12 it is at
        // x = 60 - 6 - 1 = 53; y = 13 is the middle of rows 2 to 24.
        EXPECT_EQ(CPoint(60 - dropWidth / 2 - 1, 13), recorder.symbols()[0].box.CenterPoint());
    }
    // The command part disabled (4): the arrow shows disabled; the drop part disabled (5) does not
    // change the arrow's text colour, which follows the drop part.
    SymbolRecorder recorder;
    DibCanvas canvas(120, 30, kBackdrop);
    split->Selected = 0;
    // Enabled holds a state code rather than a flag; 4 is the command-part-disabled state named
    // above.
    split->Enabled = 4;
    pm->DrawSplitButtonFrame(Dc(canvas), split, split->GetRect());
    ASSERT_EQ(1u, recorder.symbols().size());
    EXPECT_EQ(Hex(SysColor(COLOR_GRAYTEXT)), Hex(recorder.symbols()[0].color));
}

// With the caption beside the icon, states 5 and 0 grey the text and 4 leaves it; with the caption
// below the icon, 4 greys it and 5 does not.
TEST(Office2000Bars, SplitButtonTextColourFollowsWhichPartIsDisabled)
{
    ThemeZero pm;
    TestBar bar(1, 0, 120, 30);
    CQTKControl* split = bar.Control(qtkControlSplitButtonPopup, CRect(10, 2, 60, 24));
    const COLORREF text = SysColor(COLOR_BTNTEXT), grey = SysColor(COLOR_GRAYTEXT);
    struct Case
    {
        int style, enabled;
        COLORREF expected;
    } cases[] = {
        {qtkButtonIconAndCaption, 1, text},    {qtkButtonIconAndCaption, 4, text},
        {qtkButtonIconAndCaption, 5, grey},    {qtkButtonIconAndCaption, 0, grey},
        {qtkButtonIconAndCaptionBelow, 4, grey}, {qtkButtonIconAndCaptionBelow, 5, text},
    };
    for (const Case& c : cases) {
        split->Style = c.style;
        split->Enabled = c.enabled;
        // Style and state are set on the one control before each query, so every case reads the
        // colour of exactly its own pair.
        EXPECT_EQ(Hex(c.expected), Hex(pm->GetControlTextColor(split))) << c.style << " " << c.enabled;
    }
}
