// The status-bar paint family, fed by a status bar whose panes the test fills by hand.
#include <gtest/gtest.h>

#include <memory>

#include "family_test_support.h"
#include "paint_manager_test_support.h"
#include "themes_test_support.h"
#include "toolkit/base/application.h"
#include "toolkit/themes/status_bar_paint_manager.h"

namespace
{
// Same untouched-pixel colour as the other theme tests.
const COLORREF kBackdrop = RGB(0, 128, 0);

// Counts the pixels in rc that differ from background. When seen is given, it receives the colour
// of the last differing pixel in row order, top to bottom and left to right.
int Changed(const DibCanvas& canvas, const CRect& rc, COLORREF background, COLORREF* seen = nullptr)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (canvas.At(x, y) != background) {
                ++n;
                if (seen)
                    *seen = canvas.At(x, y);
            }
    return n;
}

// Scans column by column, so the first hit is the leftmost painted x. Returns -1 when nothing in
// rc changed.
int LeftmostChanged(const DibCanvas& canvas, const CRect& rc, COLORREF background)
{
    for (int x = rc.left; x < rc.right; ++x)
        for (int y = rc.top; y < rc.bottom; ++y)
            if (canvas.At(x, y) != background)
                return x;
    return -1;
}
}  // namespace

// PaneAt returns null for any index outside 0..count-1, negative ones included. Hidden panes are
// still returned by index, but StatusBarPaneIsShown rejects them, and it rejects null too.
TEST(StatusBarFamily, ClassRecordAndPaneHelpers)
{
    CQTKStatusBar bar;
    CQTKStatusBarPane shown, hidden;
    hidden.hidden = TRUE;
    bar.m_panes = {&shown, &hidden};
    EXPECT_STREQ("CQTKStatusBar", bar.GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(bar.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_EQ(&shown, bar.PaneAt(0));
    EXPECT_EQ(&hidden, bar.PaneAt(1));
    EXPECT_EQ(nullptr, bar.PaneAt(2));
    EXPECT_EQ(nullptr, bar.PaneAt(-1));
    EXPECT_TRUE(StatusBarPaneIsShown(&shown));
    EXPECT_FALSE(StatusBarPaneIsShown(&hidden));
    EXPECT_FALSE(StatusBarPaneIsShown(nullptr));
}

// A disabled pane draws no text unless the bar's m_bDrawDisabledText is set. When it draws, it
// uses the pane's own disabled colour if one is given, and m_clrGrayText otherwise.
TEST(StatusBarFamily, DisabledPanesShowTextOnlyWhenAskedInTheDisabledColour)
{
    ThemeZero pm;
    CQTKStatusBarPaintManager family(pm.get());
    family.RefreshMetrics();
    const COLORREF back = RGB(255, 255, 255);
    struct Case
    {
        const char* name;
        UINT style;
        BOOL drawDisabled;
        COLORREF disabledColour;
        bool text;
        COLORREF colour;
    } cases[] = {
        {"enabled", 0, FALSE, COLORREF(-1), true, family.m_clrText.GetEffective()},
        {"disabled", QTK_SBPS_DISABLED, FALSE, COLORREF(-1), false, 0},
        {"disabled, asked for", QTK_SBPS_DISABLED, TRUE, COLORREF(-1), true, family.m_clrGrayText.GetEffective()},
        {"disabled, own colour", QTK_SBPS_DISABLED, TRUE, RGB(200, 0, 0), true, RGB(200, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKStatusBar bar;
        bar.m_bDrawDisabledText = c.drawDisabled;
        CQTKStatusBarPane pane;
        pane.style = c.style;
        pane.disabledTextColor = c.disabledColour;
        pane.text = L"WWWW";
        DibCanvas canvas(120, 20, back);
        ::SetBkColor(canvas.dc(), back);
        family.DrawPaneEntry(CanvasDC(canvas), CRect(0, 0, 120, 20), &pane, &bar);
        COLORREF seen = back;
        const int n = Changed(canvas, CRect(0, 0, 120, 20), back, &seen);
        EXPECT_EQ(c.text, n > 0);
        // Requires only that at least one pixel has exactly the expected colour; the other changed
        // pixels may have any colour.
        if (c.text) {
            bool found = false;
            for (int y = 0; y < 20 && !found; ++y)
                for (int x = 0; x < 120 && !found; ++x)
                    found = canvas.At(x, y) == c.colour;
            EXPECT_TRUE(found) << Hex(c.colour);
        }
    }
}

// Alignment 0 is left, 1 is centre and 2 is right, per the case names. Right and centre shift the
// text only when the pane is wider than the text.
TEST(StatusBarFamily, RightAndCentreAlignedTextMovesOnlyWhenItFits)
{
    ThemeZero pm;
    CQTKStatusBarPaintManager family(pm.get());
    family.RefreshMetrics();
    const COLORREF back = RGB(255, 255, 255);
    DibCanvas probe(10, 10, back);
    SIZE extent = {};
    ::GetTextExtentPoint32W(probe.dc(), L"WWW", 3, &extent);
    ASSERT_GT(extent.cx, 4);
    struct Case
    {
        const char* name;
        int alignment, width;
        int leftAtLeast, leftAtMost;
    } cases[] = {
        {"left", 0, 200, 0, 3},
        {"right, fits", 2, 200, 200 - extent.cx, 200},
        {"centre, fits", 1, 200, (200 - extent.cx) / 2, 100},
        {"right, too narrow: stays left", 2, extent.cx, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKStatusBar bar;
        CQTKStatusBarPane pane;
        pane.text = L"WWW";
        pane.alignment = c.alignment;
        // The canvas is 10 pixels wider than the pane, so text spilling past the pane would still
        // be found.
        DibCanvas canvas(c.width + 10, 20, back);
        family.DrawPaneEntry(CanvasDC(canvas), CRect(0, 0, c.width, 20), &pane, &bar);
        const int left = LeftmostChanged(canvas, CRect(0, 0, c.width + 10, 20), back);
        EXPECT_GE(left, c.leftAtLeast);
        EXPECT_LE(left, c.leftAtMost);
    }
}

TEST(StatusBarFamily, GrippersClassicHatchNoneInTheFlatFamilyDotsInWindows10)
{
    ThemeZero pm;
    // The base look draws its hatch only on the unthemed path, so the test first requires
    // m_bThemedStatusBar to be off.
    ASSERT_FALSE(pm->m_bThemedStatusBar);
    CQTKStatusBarPaintManager base(pm.get());
    base.RefreshMetrics();
    DibCanvas canvas(40, 20, kBackdrop);
    base.DrawGripper(CanvasDC(canvas), CRect(0, 0, 40, 20));
    // The first pair of dark strokes starts at (w - 3, h - 1) and (w - 4, h - 1), the light one at (w - 5, h - 1).
    EXPECT_EQ(Hex(base.m_clrGripperDark), Hex(canvas.At(37, 19)));
    EXPECT_EQ(Hex(base.m_clrGripperDark), Hex(canvas.At(36, 19)));
    EXPECT_EQ(Hex(base.m_clrGripperLite), Hex(canvas.At(35, 19)));
    // Strokes repeat every 4 pixels: dark at 37 and 36, light at 35, then dark again at 33.
    EXPECT_EQ(Hex(base.m_clrGripperDark), Hex(canvas.At(33, 19))) << "next stroke 4 pixels left";
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(5, 5)));

    CQTKStatusBarThemeOffice2013 flat(pm.get());
    flat.RefreshMetrics();
    DibCanvas none(40, 20, kBackdrop);
    flat.DrawGripper(CanvasDC(none), CRect(0, 0, 40, 20));
    // The Office 2013 look paints no gripper, pane border or separator at all, so all three calls
    // together leave the canvas untouched.
    flat.DrawPaneBorder(CanvasDC(none), CRect(0, 0, 40, 20), nullptr, FALSE);
    flat.DrawPaneSeparator(CanvasDC(none), CRect(10, 0, 40, 20), nullptr);
    EXPECT_EQ(0, Changed(none, CRect(0, 0, 40, 20), kBackdrop));

    CQTKStatusBarThemeNativeWindows10 win10(pm.get());
    win10.RefreshMetrics();
    DibCanvas dots(40, 20, kBackdrop);
    win10.DrawGripper(CanvasDC(dots), CRect(0, 0, 40, 20));
    EXPECT_EQ(20, Changed(dots, CRect(0, 0, 40, 20), kBackdrop)) << "ten dots in each of two passes";
    // The dark and light dots are offset by one pixel diagonally, at (34, 14) and (35, 15).
    EXPECT_EQ(Hex(win10.m_clrGripperDark), Hex(dots.At(34, 14)));
    EXPECT_EQ(Hex(win10.m_clrGripperLite), Hex(dots.At(35, 15)));
}

TEST(StatusBarFamily, Windows10AccentColourAndBackToTheStyle)
{
    // Loads a style so the Windows 10 look reads its colours from the CommandBars.StatusBar keys.
    FixtureStyle style;
    ThemeZero pm;
    CQTKStatusBarThemeNativeWindows10 win10(pm.get());
    win10.RefreshMetrics();
    const COLORREF styleBack = FixtureKeyColor(L"CommandBars.StatusBar", L"BackgroundColor");
    EXPECT_EQ(Hex(styleBack), Hex(win10.m_clrBackground));
    EXPECT_EQ(COLORREF(-1), win10.GetUniformColor()) << "the generated style's colours all differ";

    const COLORREF accent = RGB(200, 30, 30);
    // A set accent replaces the background and gray-text colours and rebases the button faces. The
    // pushed face becomes a 75 mix of the accent with window text, and the highlight face a 50 mix
    // with window.
    win10.SetBackgroundColor(accent);
    EXPECT_EQ(Hex(accent), Hex(win10.m_clrBackground));
    EXPECT_EQ(Hex(accent), Hex(win10.m_clrGrayText));
    EXPECT_EQ(Hex(CQTKColorManager::MixColors(accent, pm->LookupColor(COLOR_WINDOWTEXT), 75)),
              Hex(win10.m_clrButton[CQTKStatusBarThemeOffice2013::ButtonBackPushed]));
    EXPECT_EQ(Hex(CQTKColorManager::MixColors(accent, pm->LookupColor(COLOR_WINDOW), 50)),
              Hex(win10.m_clrButton[CQTKStatusBarThemeOffice2013::ButtonBackHighlight]));

    // -1 clears the accent, so all the colours return to the style's keys.
    win10.SetBackgroundColor(COLORREF(-1));
    EXPECT_EQ(Hex(styleBack), Hex(win10.m_clrBackground));
    EXPECT_EQ(Hex(FixtureKeyColor(L"CommandBars.StatusBar", L"TextGrayColor")), Hex(win10.m_clrGrayText));
    EXPECT_EQ(Hex(FixtureKeyColor(L"CommandBars.StatusBar", L"ButtonBack")),
              Hex(win10.m_clrButton[CQTKStatusBarThemeOffice2013::ButtonBack]));
    // The pressed face keeps the dark gripper mix it took as its base value.
    EXPECT_EQ(Hex(win10.m_clrGripperDark.m_clrStandardValue),
              Hex(win10.m_clrButton[CQTKStatusBarThemeOffice2013::ButtonBackPushed]));
    EXPECT_EQ(COLORREF(-1), win10.GetUniformColor());

    // Uniform when every part shares one colour.
    UnloadFixtureStyle();
    CQTKStatusBarThemeNativeWindows11 win11(pm.get());
    win11.RefreshMetrics();
    for (CQTKPaintManagerColor* c : {&win11.m_clrBackground, &win11.m_clrGrayText, &win11.m_clrGripperLite,
                                     &win11.m_clrGripperDark})
        c->SetCustomValue(RGB(1, 2, 3));
    for (CQTKPaintManagerColor& c : win11.m_clrButton)
        c.SetCustomValue(RGB(1, 2, 3));
    EXPECT_EQ(Hex(RGB(1, 2, 3)), Hex(win11.GetUniformColor()));
}

TEST(StatusBarFamily, VisualStudio2015FollowsAmbientValueOneUntilAColourIsSet)
{
    EnsureToolkitServices();
    UnloadFixtureStyle();
    ThemeZero pm;
    CQTKApplication* app = ApplicationInstance();
    // Pointer into the application's ambient table. The test writes the slot directly, so it is
    // saved before and restored after.
    VARIANT* ambient = app->AmbientValueAt(1);
    // The value goes back as it was: an empty value reads as 0, which every later Visual Studio
    // look would follow as a black status bar.
    VARIANT saved;
    ::VariantInit(&saved);
    ::VariantCopy(&saved, ambient);
    ::VariantClear(ambient);
    // A VT_I4 holding a COLORREF is what the look reads back as its background.
    ambient->vt = VT_I4;
    ambient->lVal = static_cast<LONG>(RGB(10, 20, 30));
    {
        CQTKStatusBarThemeVisualStudio2017 vs(pm.get());
        vs.RefreshMetrics();
        EXPECT_EQ(Hex(RGB(10, 20, 30)), Hex(vs.m_clrBackground));
        ambient->lVal = static_cast<LONG>(RGB(40, 50, 60));
        // Change notifications carry the index, and only index 1 is followed; index 2 leaves the
        // background alone.
        vs.OnAmbientValueChanged(app, 2);
        EXPECT_EQ(Hex(RGB(10, 20, 30)), Hex(vs.m_clrBackground)) << "another index changes nothing";
        vs.OnAmbientValueChanged(app, 1);
        EXPECT_EQ(Hex(RGB(40, 50, 60)), Hex(vs.m_clrBackground));
        vs.SetBackgroundColor(RGB(70, 80, 90));
        ambient->lVal = static_cast<LONG>(RGB(1, 1, 1));
        vs.OnAmbientValueChanged(app, 1);
        // Even a RefreshMetrics after the ambient change keeps the set colour, since a set colour
        // overrides the ambient value.
        vs.RefreshMetrics();
        EXPECT_EQ(Hex(RGB(70, 80, 90)), Hex(vs.m_clrBackground)) << "a set colour stops the following";
        vs.SetBackgroundColor(COLORREF(-1));
        vs.OnAmbientValueChanged(app, 1);
        EXPECT_EQ(Hex(RGB(1, 1, 1)), Hex(vs.m_clrBackground)) << "-1 follows again";
    }
    ::VariantClear(ambient);
    ::VariantCopy(ambient, &saved);
    ::VariantClear(&saved);
}

TEST(StatusBarFamily, Office2013ButtonFacesAndTextColours)
{
    FixtureStyle style;
    CQTKStatusBarThemeOffice2013 flat(nullptr);
    flat.RefreshMetrics();
    auto key = [](const wchar_t* k) { return FixtureKeyColor(L"CommandBars.StatusBar", k); };
    struct Case
    {
        const char* name;
        BOOL hot, pressed;
        UINT style;
        COLORREF face, text;
    } cases[] = {
        {"idle", FALSE, FALSE, 0, key(L"ButtonBack"), key(L"TextColor")},
        {"hot", TRUE, FALSE, 0, key(L"ButtonBackHighlight"), key(L"ButtonTextHighlight")},
        {"pressed", TRUE, TRUE, 0, key(L"ButtonBackPushed"), key(L"ButtonTextPushed")},
        {"pop-out", FALSE, FALSE, QTK_SBPS_POPOUT, key(L"ButtonBackChecked"), key(L"ButtonTextChecked")},
        {"pop-out and hot: face hot, text checked", TRUE, FALSE, QTK_SBPS_POPOUT, key(L"ButtonBackHighlight"),
         key(L"ButtonTextChecked")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKStatusBar bar;
        CQTKStatusBarPane pane;
        pane.button = TRUE;
        pane.pressed = c.pressed;
        pane.style = c.style;
        // A pane counts as hot when the bar's m_pHotPane points at it.
        bar.m_pHotPane = c.hot ? &pane : nullptr;
        DibCanvas canvas(40, 20, kBackdrop);
        // Returns TRUE for a button pane after painting its face over the whole rectangle, which
        // the centre probe checks.
        EXPECT_TRUE(flat.DrawButtonPaneBackground(CanvasDC(canvas), CRect(0, 0, 40, 20), &pane, &bar));
        EXPECT_EQ(Hex(c.face), Hex(canvas.At(20, 10)));
        EXPECT_EQ(Hex(c.text), Hex(flat.GetPaneTextColor(&pane, &bar)));
    }
    // Switches measure 38 pixels each in this look, 18 in the base.
    CQTKStatusBarPane pane;
    // The two switches differ only in their third field; the second one is painted with the
    // checked face.
    pane.switches = {{1, 0, FALSE, FALSE, FALSE, TRUE}, {2, 0, TRUE, FALSE, FALSE, TRUE}};
    // With a null DC the call only measures. It returns the total width and stores each switch's
    // width in the pane.
    EXPECT_EQ(76, flat.DrawPaneSwitches(nullptr, CRect(), &pane, nullptr));
    EXPECT_EQ(38, pane.switches[1].width);
    CQTKStatusBarPaintManager base(nullptr);
    // The base look gives 36 for the same two switches, 18 each.
    EXPECT_EQ(36, base.DrawPaneSwitches(nullptr, CRect(), &pane, nullptr));
    // Measures again with the flat look before painting, so the stored widths are its own even if
    // the base call stored 18.
    flat.DrawPaneSwitches(nullptr, CRect(), &pane, nullptr);
    DibCanvas canvas(80, 20, kBackdrop);
    flat.DrawPaneSwitches(CanvasDC(canvas), CRect(0, 0, 80, 20), &pane, nullptr);
    EXPECT_EQ(Hex(key(L"ButtonBack")), Hex(canvas.At(5, 5)));
    EXPECT_EQ(Hex(key(L"ButtonBackChecked")), Hex(canvas.At(45, 5)));
    // Two 38-pixel switches cover x 0..75 of the 80-wide canvas, so x 77 stays backdrop.
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(77, 5)));
}

TEST(StatusBarResource, ImagesBordersAndStyleColours)
{
    ThemeZero pm;
    CQTKStatusBarThemeResource look(pm.get());
    CQTKStatusBar bar;
    bar.m_rcClient = CRect(0, 0, 200, 22);
    CQTKStatusBarPane first, dark, last;
    first.rect = CRect(0, 0, 60, 22);
    dark.rect = CRect(60, 0, 120, 22);
    dark.darkBackground = TRUE;
    last.rect = CRect(120, 0, 180, 22);
    last.darkBackground = TRUE;
    bar.m_panes = {&first, &dark, &last};
    {
        // Without a style, neither the fill nor the gripper paints anything.
        UnloadFixtureStyle();
        look.RefreshMetrics();
        DibCanvas canvas(200, 22, kBackdrop);
        look.FillStatusBar(CanvasDC(canvas), &bar);
        look.DrawGripper(CanvasDC(canvas), bar.m_rcClient);
        EXPECT_EQ(0, Changed(canvas, bar.m_rcClient, kBackdrop)) << "nothing without a style";
    }
    FixtureStyle style;
    look.RefreshMetrics();
    EXPECT_EQ(Hex(FixtureKeyColor(L"StatusBar", L"StatusBarText")), Hex(look.m_clrText));
    EXPECT_EQ(Hex(FixtureKeyColor(L"StatusBar", L"GripperDark")), Hex(look.m_clrGripperDark));
    DibCanvas canvas(200, 22, kBackdrop);
    look.FillStatusBar(CanvasDC(canvas), &bar);
    // Ordinary panes get the light image and darkBackground panes the dark one. The last pane's
    // image runs past its 180 edge to the client edge at 200.
    EXPECT_EQ(Hex(FixtureImageColor(L"STATUSBARLIGHT", 0)), Hex(canvas.At(30, 10)));
    EXPECT_EQ(Hex(FixtureImageColor(L"STATUSBARDARK", 0)), Hex(canvas.At(90, 10)));
    EXPECT_EQ(Hex(FixtureImageColor(L"STATUSBARDARK", 0)), Hex(canvas.At(190, 10))) << "the last pane reaches the edge";
    look.DrawPaneBorder(CanvasDC(canvas), first.rect, &first, FALSE);
    // The border puts the dark gripper colour on the pane's last column (59) and the light one
    // just outside it (60).
    EXPECT_EQ(Hex(look.m_clrGripperDark), Hex(canvas.At(59, 5)));
    EXPECT_EQ(Hex(look.m_clrGripperLite), Hex(canvas.At(60, 5)));
    look.DrawGripper(CanvasDC(canvas), bar.m_rcClient);
    // The gripper image is drawn in the client area's bottom-right corner.
    EXPECT_EQ(Hex(FixtureImageColor(L"STATUSBARGRIPPER", 0)), Hex(canvas.At(198, 17)));
}

TEST(StatusBarOffice2003, BackgroundPerSchemeFramesAndTheHatchedCorner)
{
    ThemeZero pm;
    // Background used when no system theme is set: a 70 mix of button face with window.
    const COLORREF mix = CQTKColorManager::MixColors(pm->LookupColor(COLOR_BTNFACE), pm->LookupColor(COLOR_WINDOW), 70);
    struct Case
    {
        int systemTheme;
        COLORREF background;
    } cases[] = {
        {1, RGB(211, 211, 211)}, {2, RGB(211, 211, 211)}, {3, RGB(236, 234, 218)},
        {4, RGB(211, 211, 211)}, {5, RGB(211, 211, 211)}, {0, mix},
    };
    for (const Case& c : cases) {
        pm->m_nSystemTheme = c.systemTheme;
        CQTKStatusBarThemeOffice2003 look(pm.get());
        look.RefreshMetrics();
        EXPECT_EQ(Hex(c.background), Hex(look.m_clrBackground)) << "scheme " << c.systemTheme;
        DibCanvas canvas(40, 20, kBackdrop);
        // The pane border paints the outer columns in the background colour and leaves the inside
        // untouched.
        look.DrawPaneBorder(CanvasDC(canvas), CRect(0, 0, 40, 20), nullptr, FALSE);
        EXPECT_EQ(Hex(c.background), Hex(canvas.At(0, 5)));
        EXPECT_EQ(Hex(c.background), Hex(canvas.At(39, 5)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(5, 5)));
    }
    // At 96 dpi: three dark lines then one light one per group of five, from the corner (38, 18).
    CQTKStatusBarThemeOffice2003 look(pm.get());
    look.RefreshMetrics();
    DibCanvas canvas(40, 20, kBackdrop);
    look.DrawGripper(CanvasDC(canvas), CRect(0, 0, 40, 20));
    // Line y' runs from (W - H + y', H) to (W, y'): its first pixel is at x = 20 + y' on row 18.
    const int W = 38, H = 18;
    for (int yPrime : {17, 16, 15})
        EXPECT_EQ(Hex(look.m_clrGripperDark), Hex(canvas.At(W - H + yPrime, H))) << yPrime;
    EXPECT_EQ(Hex(look.m_clrGripperLite), Hex(canvas.At(W - H + 14, H)));
    // A one-pixel gap separates each group of four lines from the next, which starts dark again at
    // offset 12.
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(W - H + 13, H))) << "the gap before the next group";
    EXPECT_EQ(Hex(look.m_clrGripperDark), Hex(canvas.At(W - H + 12, H)));
}
