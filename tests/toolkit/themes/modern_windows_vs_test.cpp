// The Windows 10 and 11 looks (17, 21) and the Visual Studio 2012 to 2022 looks (13 to 20):
// what sets them apart from the style-driven look, on DIB sections, with the frame theme and the
// frame hook as doubles.
#include <gtest/gtest.h>

#include <string>

#include "creation_table_support.h"

#include "modern_test_support.h"
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/gallery_paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"
#include "toolkit/themes/vs2015_theme.h"
#include "toolkit/themes/windows10_theme.h"

namespace
{
// No look paints this colour, so a pixel that still has it was left undrawn.
const COLORREF kBackdrop = RGB(0, 128, 0);
typedef CQTKCommandBarsNativeWindows10Theme Win10;
typedef CQTKCommandBarsNativeWindows11Theme Win11;
typedef CQTKCommandBarsVisualStudio2012Theme VS2012;

COLORREF Key(LPCWSTR section, LPCWSTR key)
{
    return ModernKeyColor(section, key);
}
}  // namespace

// With the style loaded, each look draws a popped-up, unselected, enabled toolbar rectangle. The
// style-driven look (12) uses the checked keys, and the others use the pushed keys.
TEST(Windows10Theme, APoppedUpToolbarControlShowsPushedWhereTheStyleDrivenLookShowsChecked)
{
    ModernStyle style;
    struct Case
    {
        const char* name;
        CQTKPaintManager* pm;
        LPCWSTR border, fill;
    } cases[] = {
        {"12", MakeTheme<CQTKCommandBarsOffice2013Theme>(), L"ButtonBorderChecked", L"ButtonBackChecked"},
        {"17", MakeTheme<Win10>(), L"ButtonBorderPushed", L"ButtonBackPushed"},
        {"16", MakeTheme<CQTKCommandBarsVisualStudio2015Theme>(), L"ButtonBorderPushed", L"ButtonBackPushed"},
        {"20", MakeTheme<CQTKCommandBarsVisualStudio2022Theme>(), L"ButtonBorderPushed", L"ButtonBackPushed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(40, 30, kBackdrop);
        // With the argument order used elsewhere in this file, this is nothing selected, not
        // pressed, enabled, unchecked and popped up. Column 3 is the rectangle's left edge
        // (border) and column 15 lies inside it (fill).
        c.pm->DrawRectangle(CanvasDc(canvas), CRect(3, 2, 29, 24), 0, 0, TRUE, 0, TRUE, qtkBarTypeNormal, 0);
        EXPECT_EQ(Hex(Key(L"CommandBars.Toolbar", c.border)), Hex(canvas.At(3, 12)));
        EXPECT_EQ(Hex(Key(L"CommandBars.Toolbar", c.fill)), Hex(canvas.At(15, 12)));
        // The menu bar's open item still joins its menu in every look.
        DibCanvas menu(40, 30, kBackdrop);
        c.pm->DrawRectangle(CanvasDc(menu), CRect(3, 2, 29, 24), 0, 0, TRUE, 0, TRUE, qtkBarTypeMenuBar, 0);
        EXPECT_EQ(Hex(Key(L"CommandBars.Menu", L"Back")), Hex(menu.At(15, 12)));
        // Each manager was made by MakeTheme, so it is released here inside the loop rather than
        // by a ThemeRelease.
        c.pm->InternalRelease();
    }
}

// The Windows 10 look reports an accent only when its frame theme and its status bar agree on one
// colour.
TEST(Windows10Theme, TheAccentColourIsTheFramesWhileTheStatusBarAgrees)
{
    FrameThemeStage frames;
    Win10* pm = MakeTheme<Win10>();
    ThemeRelease release{pm};
    // The staged creator made this double while the look was being built, so last is the look's
    // frame theme.
    FrameThemeDouble* frame = FrameThemeStage::last;
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(frame, pm->GetFramePaintManager());

    auto* statusBar = static_cast<CQTKStatusBarThemeNativeWindows10*>(pm->GetStatusBarPaintManager());
    // One call has to reach both the frame double's override and the status bar's background
    // custom value.
    pm->SetAccentColor(RGB(200, 30, 60));
    EXPECT_EQ(RGB(200, 30, 60), frame->accentOverride) << "the frame theme gets the custom colour";
    EXPECT_EQ(RGB(200, 30, 60), statusBar->m_clrBackground.m_clrCustomValue) << "so does the status bar";
    // The status bar's gripper shades are mixes of the colour, so it shows more than one colour.
    EXPECT_EQ(COLORREF(-1), statusBar->GetUniformColor());
    // The status bar is not one colour at this point, so the look has no accent even though the
    // frame has one.
    EXPECT_EQ(COLORREF(-1), pm->GetAccentColor());

    // A status bar in one colour that is the frame's accent: that is the accent.
    for (CQTKPaintManagerColor* part : {&statusBar->m_clrBackground, &statusBar->m_clrGrayText,
                                        &statusBar->m_clrGripperLite, &statusBar->m_clrGripperDark})
        part->SetCustomValue(RGB(200, 30, 60));
    for (CQTKPaintManagerColor& button : statusBar->m_clrButton)
        button.SetCustomValue(RGB(200, 30, 60));
    // ASSERT stops the test here if the status bar still mixes colours, because the accent checks
    // below depend on uniformity.
    ASSERT_EQ(RGB(200, 30, 60), statusBar->GetUniformColor());
    EXPECT_EQ(Hex(RGB(200, 30, 60)), Hex(pm->GetAccentColor()));
    // The frame double returns its override when one is set, so the two sources now disagree.
    frame->accentOverride = RGB(1, 2, 3);  // the frame and the status bar now differ
    EXPECT_EQ(COLORREF(-1), pm->GetAccentColor());
    // With no override, the double falls back to accentBase RGB(0, 120, 215), which is not the
    // status bar's RGB(200, 30, 60).
    frame->accentOverride = COLORREF(-1);  // back to the frame's own accent, which differs too
    EXPECT_EQ(COLORREF(-1), pm->GetAccentColor());

    // Setting the accent to -1 is passed on to the frame as well, so the double's override goes
    // back to unset.
    pm->SetAccentColor(COLORREF(-1));
    EXPECT_EQ(COLORREF(-1), frame->accentOverride);
}

TEST(Windows10Theme, WithoutAFrameThemeThereIsNoAccentColour)
{
    // While withdrawn lives, the look is built with no frame theme, as the next check confirms.
    WithdrawnFrameThemeCreators withdrawn;
    Win10* pm = MakeTheme<Win10>();
    ThemeRelease release{pm};
    EXPECT_EQ(nullptr, pm->GetFramePaintManager());
    // With no frame to receive it, the colour is stored nowhere that GetAccentColor reads.
    pm->SetAccentColor(RGB(200, 30, 60));
    EXPECT_EQ(COLORREF(-1), pm->GetAccentColor());
}

// A side bar's gripper matches the one xp draws, in size and in shape. A top bar gets a column of
// staggered dots 20 pixels wide.
TEST(Windows10Theme, TopBarsGetTheDottedGripperAndSideBarsTheFlatLooksGripper)
{
    Win10* pm = MakeTheme<Win10>();
    ThemeRelease release{pm};
    ThemeOne xp;
    {
        TestBar left(1, qtkBarLeft, 30, 80);
        left.bar->Style |= QTK_BAR_STYLE_GRIPPER;
        // A null DC with FALSE only measures, so the two sizes can be compared without drawing
        // anything.
        EXPECT_EQ(xp->DrawCommandBarGripper(nullptr, left.bar, FALSE), pm->DrawCommandBarGripper(nullptr, left.bar, FALSE));
        DibCanvas mine(30, 80, kBackdrop), theirs(30, 80, kBackdrop);
        pm->DrawCommandBarGripper(CanvasDc(mine), left.bar, TRUE);
        xp->DrawCommandBarGripper(CanvasDc(theirs), left.bar, TRUE);
        // Same shape; the colours are each look's own.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(mine.At(x, y) == kBackdrop, theirs.At(x, y) == kBackdrop) << x << "," << y;
    }
    {
        TestBar top(1, qtkBarTop, 80, 30);
        top.bar->Style |= QTK_BAR_STYLE_GRIPPER;
        // A top bar's gripper takes 20 pixels across and none down, whether it is measured or
        // drawn.
        EXPECT_EQ(CSize(20, 0), pm->DrawCommandBarGripper(nullptr, top.bar, FALSE));
        DibCanvas canvas(80, 30, kBackdrop);
        EXPECT_EQ(CSize(20, 0), pm->DrawCommandBarGripper(CanvasDc(canvas), top.bar, TRUE));
        // The dots use entry 38 of the look's own colour table.
        const COLORREF dot = pm->LookupColor(38);
        // The columns at x 10 and 14 have dots in rows 5 and 9, with row 6 left clear. Column 12
        // is shifted by two rows (dot at 7, none at 5), and column 11 between them stays clear.
        EXPECT_EQ(Hex(dot), Hex(canvas.At(10, 5)));
        EXPECT_EQ(Hex(dot), Hex(canvas.At(10, 9)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(10, 6)));
        EXPECT_EQ(Hex(dot), Hex(canvas.At(12, 7)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(12, 5)));
        EXPECT_EQ(Hex(dot), Hex(canvas.At(14, 5)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(11, 5)));
        // For the 30-pixel-high bar, row 25 still gets a dot and row 29 gets none.
        EXPECT_EQ(Hex(dot), Hex(canvas.At(10, 25))) << "last dot above bottom - 3";
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(10, 29)));
    }
}

// The Windows 11 look takes wider toolbar borders, an 8 by 8 rounded corner, and fills that follow
// the frame hook's activation.
TEST(Windows11Theme, BordersCornersAndTheBackgroundFollowTheFrame)
{
    ActivationStage stage;
    Win11* pm = MakeTheme<Win11>();
    ThemeRelease release{pm};
    {
        TestBar toolbar(1, qtkBarTop, 50, 24);
        // Bar type 1 gets left 8, top 8, right 6 and bottom 8; bar type 0 below gets 2 on every
        // side.
        EXPECT_EQ(CRect(8, 8, 6, 8), pm->GetCommandBarBorders(toolbar.bar));
        TestBar menuBar(0, qtkBarTop, 50, 24);
        EXPECT_EQ(CRect(2, 2, 2, 2), pm->GetCommandBarBorders(menuBar.bar));
    }
    CSize corner;
    EXPECT_TRUE(pm->GetRoundedCornerSize(corner));
    EXPECT_EQ(CSize(8, 8), corner);

    TestBar menuBar(0, qtkBarTop, 50, 24);
    // Pointing the bar at the stage's command bars lets the look reach the hook whose activation
    // SetActive changes.
    menuBar.bar->CommandBars = stage.bars;
    for (BOOL active : {TRUE, FALSE}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        stage.SetActive(active);
        // The active frame gives RGB(239, 244, 249) and the inactive one RGB(243, 243, 243); the
        // fill is checked at a corner and at the middle.
        const COLORREF expected = active ? RGB(239, 244, 249) : RGB(243, 243, 243);
        DibCanvas canvas(50, 24, kBackdrop);
        pm->FillCommandBarEntry(CanvasDc(canvas), menuBar.bar);
        EXPECT_EQ(Hex(expected), Hex(canvas.At(0, 0)));
        EXPECT_EQ(Hex(expected), Hex(canvas.At(25, 12)));

        // A real popup window is created so the dock bar has an HWND to attach to. It is detached
        // and destroyed on each pass, so no window survives the loop.
        HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 30, 10, nullptr, nullptr, nullptr, nullptr);
        CQTKDockBar dock(stage.bars);
        dock.Attach(window);
        DibCanvas dockCanvas(30, 10, kBackdrop);
        pm->FillDockBar(CanvasDc(dockCanvas), &dock);
        EXPECT_EQ(Hex(expected), Hex(dockCanvas.At(15, 5)));
        dock.Detach();
        ::DestroyWindow(window);
    }
    // With no command bars there is no hook to ask, and the fill falls back to the inactive
    // colour.
    menuBar.bar->CommandBars = nullptr;
    // Without a manager the frame counts as inactive.
    DibCanvas canvas(50, 24, kBackdrop);
    pm->FillCommandBarEntry(CanvasDc(canvas), menuBar.bar);
    EXPECT_EQ(Hex(RGB(243, 243, 243)), Hex(canvas.At(25, 12)));
}

TEST(Windows11Theme, PopupsAndStateRectanglesAreRounded)
{
    ModernStyle style;
    Win11* pm = MakeTheme<Win11>();
    ThemeRelease release{pm};
    // A popup bar's face is rounded: the corner pixel stays backdrop, the top edge takes the menu
    // border and the inside takes the menu back.
    TestBar popup(2, qtkBarPopup, 60, 40);
    DibCanvas canvas(60, 40, kBackdrop);
    pm->FillCommandBarEntry(CanvasDc(canvas), popup.bar);
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(0, 0))) << "the corner stays outside the rounded face";
    EXPECT_EQ(Hex(Key(L"CommandBars.Menu", L"Border")), Hex(canvas.At(30, 0)));
    EXPECT_EQ(Hex(Key(L"CommandBars.Menu", L"Back")), Hex(canvas.At(30, 20)));

    DibCanvas hot(40, 30, kBackdrop);
    // Selected 1 is the hot state, drawn with a rounded rectangle, so its top-left pixel stays
    // backdrop.
    pm->DrawRectangle(CanvasDc(hot), CRect(3, 2, 29, 24), 1, 0, TRUE, 0, FALSE, qtkBarTypeNormal, 0);
    EXPECT_EQ(Hex(kBackdrop), Hex(hot.At(3, 2))) << "rounded corner";
    EXPECT_EQ(Hex(Key(L"CommandBars.Toolbar", L"ButtonBorderHighlight")), Hex(hot.At(3, 12)));
    EXPECT_EQ(Hex(Key(L"CommandBars.Toolbar", L"ButtonBackHighlight")), Hex(hot.At(15, 12)));

    // The keyboard on a disabled item keeps the square frame and inner fill.
    DibCanvas disabled(40, 30, kBackdrop);
    // Selected 2 on a disabled item paints the border right into the corner pixel, and the column
    // just inside the left edge stays backdrop.
    pm->DrawRectangle(CanvasDc(disabled), CRect(3, 2, 29, 24), 2, 0, FALSE, 0, FALSE, qtkBarTypeNormal, 0);
    EXPECT_EQ(Hex(Key(L"CommandBars.Toolbar", L"ButtonBorderDisabled")), Hex(disabled.At(3, 2)));
    EXPECT_EQ(Hex(kBackdrop), Hex(disabled.At(4, 12)));
}

// ---- Visual Studio 2012 ----------------------------------------------------------------------

TEST(VisualStudio2012Theme, TheTablesReachTheColourTable)
{
    // The constructor argument picks the colour table: 13 and 14 give light tables that agree on
    // entry 30, and 15 gives the dark one.
    VS2012* light13 = MakeTheme<VS2012>(13);
    VS2012* light = MakeTheme<VS2012>(14);
    VS2012* dark = MakeTheme<VS2012>(15);
    ThemeRelease r1{light13}, r2{light}, r3{dark};
    EXPECT_FALSE(light13->IsDark());
    EXPECT_FALSE(light->IsDark());
    EXPECT_TRUE(dark->IsDark());
    EXPECT_EQ(Hex(RGB(27, 27, 28)), Hex(dark->LookupColor(41)));
    EXPECT_EQ(Hex(RGB(45, 45, 48)), Hex(dark->LookupColor(30)));
    EXPECT_EQ(Hex(RGB(239, 239, 242)), Hex(light->LookupColor(30)));
    EXPECT_EQ(Hex(RGB(239, 239, 242)), Hex(light13->LookupColor(30)));
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(dark->m_clrEditTextColor));
    // GetEffective returns -1 for a colour the light table never sets.
    EXPECT_EQ(COLORREF(-1), light->m_clrEditTextColor.GetEffective()) << "the light table leaves edit text unset";
    EXPECT_EQ(COLORREF(-1), light->m_clrEditTextHighlightColor.GetEffective());
    // A refresh writes the same again.
    dark->RefreshMetrics();
    EXPECT_EQ(Hex(RGB(27, 27, 28)), Hex(dark->LookupColor(41)));
}

// The dark table gives each state its frame and fill colours, and bar type 4 paints both in pure
// red.
TEST(VisualStudio2012Theme, StateRectanglesUseTheTableAndBarType4IsRed)
{
    VS2012* dark = MakeTheme<VS2012>(15);
    ThemeRelease release{dark};
    struct Case
    {
        const char* name;
        int selected, pressed, checked;
        BOOL popuped;
        int barType;
        COLORREF frame, fill;
    } cases[] = {
        {"hot", 1, 0, 0, FALSE, 1, RGB(62, 62, 64), RGB(62, 62, 64)},
        {"pressed", 1, 1, 0, FALSE, 1, RGB(0, 122, 204), RGB(1, 120, 208)},
        {"checked", 0, 0, 1, FALSE, 1, RGB(50, 153, 255), RGB(45, 45, 48)},
        {"checked and hot", 1, 0, 1, FALSE, 1, RGB(50, 153, 255), RGB(62, 62, 64)},
        {"open popup", 0, 0, 0, TRUE, 1, RGB(51, 51, 55), RGB(27, 27, 28)},
        {"bar type 4", 0, 0, 0, FALSE, 4, RGB(255, 0, 0), RGB(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibCanvas canvas(40, 30, kBackdrop);
        // Popped-up is taken from the case and enabled is always TRUE, so only the state flags and
        // the bar type vary.
        dark->DrawRectangle(CanvasDc(canvas), CRect(3, 2, 29, 24), c.selected, c.pressed, TRUE, c.checked, c.popuped,
                            c.barType, 0);
        EXPECT_EQ(Hex(c.frame), Hex(canvas.At(3, 12)));
        EXPECT_EQ(Hex(c.fill), Hex(canvas.At(15, 12)));
        // Column 29 is rc.right, which is exclusive, so nothing may be painted there.
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(29, 12)));
    }
}

// Building the dark look with a style archive in the module hands that archive to the frame
// double, which finds both parts in order. It also takes its caption colours from the global
// resource images and receives at least one refresh.
TEST(VisualStudio2012Theme, TheStyleArchiveIsOpenedHandedToTheFrameAndClosed)
{
    FrameThemeStage frames;
    VS2012* pm = MakeTheme<VS2012>(15);
    ThemeRelease release{pm};
    FrameThemeDouble* frame = FrameThemeStage::last;
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(frame->partsLoaded);
    EXPECT_EQ(std::wstring(L"FrameCaption.xml;FrameBorder.xml;"), frame->partsRead);
    EXPECT_EQ(ResourceImagesInstance(), frame->captionColorsFrom);
    EXPECT_GE(frame->refreshes, 1) << "the refresh reaches the frame theme";
}

TEST(VisualStudio2012Theme, WithoutTheStyleArchiveTheLookStillWorks)
{
    FrameThemeStage frames;
    EnsureToolkitServices();
    // Resources looked up in a module that has no archive.
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    // kernel32 has no style archive, so the look has to build without one.
    ResourceImagesInstance()->SetHandle(kernel, L"NO_SUCH_INI", FALSE);
    VS2012* pm = nullptr;
    // The theme is made only if SetHandle really took the module; otherwise the assert below
    // reports that the setup failed, not the look.
    if (ResourceImagesInstance()->GetResourceHandle() == kernel)
        pm = MakeTheme<VS2012>(14);
    // The resource module is restored before any assert can leave the test, so a failure never
    // leaves kernel32 in place for later tests.
    ResourceImagesInstance()->SetHandle(::GetModuleHandleW(nullptr), nullptr, FALSE);
    ASSERT_NE(nullptr, pm) << "the resource images did not take the module";
    ThemeRelease release{pm};
    ASSERT_NE(nullptr, FrameThemeStage::last);
    // False means LoadFrameParts was never called, because there was no archive to open.
    EXPECT_FALSE(FrameThemeStage::last->partsLoaded);
    DibCanvas canvas(40, 30, kBackdrop);
    pm->DrawRectangle(CanvasDc(canvas), CRect(3, 2, 29, 24), 1, 0, TRUE, 0, FALSE, 1, 0);
    // Even without the archive, the hot light rectangle is filled from the colour table.
    EXPECT_EQ(Hex(RGB(254, 254, 254)), Hex(canvas.At(15, 12)));
}

// The four development looks each use their own gallery class and derive from the style-driven
// look but not from the Windows 10 one. Windows 10 is the case where that last check comes out
// true.
TEST(VisualStudio2015To2022Themes, EachHasItsOwnFamilyMembersAndIsNoWindows10Look)
{
    struct Case
    {
        const char* name;
        CQTKPaintManager* pm;
        CRuntimeClass* gallery;
    } cases[] = {
        {"2015", new CQTKCommandBarsVisualStudio2015Theme(), RUNTIME_CLASS(CQTKControlGalleryVisualStudio2015Theme)},
        {"2017", new CQTKCommandBarsVisualStudio2017Theme(), RUNTIME_CLASS(CQTKControlGalleryVisualStudio2017Theme)},
        {"2019", new CQTKCommandBarsVisualStudio2019Theme(), RUNTIME_CLASS(CQTKControlGalleryVisualStudio2019Theme)},
        {"2022", new CQTKCommandBarsVisualStudio2022Theme(), RUNTIME_CLASS(CQTKControlGalleryVisualStudio2022Theme)},
        {"Windows 10", new Win10(), RUNTIME_CLASS(CQTKControlGalleryNativeWindows10Theme)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.gallery, c.pm->GetGalleryPaintManager()->GetRuntimeClass());
        EXPECT_TRUE(c.pm->IsKindOf(RUNTIME_CLASS(CQTKCommandBarsOffice2013Theme)));
        const bool win10 = c.pm->IsKindOf(RUNTIME_CLASS(CQTKCommandBarsNativeWindows10Theme));
        EXPECT_EQ(std::string(c.name) == "Windows 10", win10);
        c.pm->InternalRelease();
    }
}

// ---- Split buttons of the modern looks ----------------------------------------------------------

namespace
{
// Picks which of the three managers a split-button case is drawn with.
enum class Look
{
    Office2013,
    Windows10,
    VS2012Dark,
};

// What a split button shows in one state: the command part's face, the arrow part's face (both
// sampled near the top, clear of the arrow) and the column where a look draws its dividing line.
struct SplitCase
{
    const char* name;
    Look look;
    // An enabled value of 4 is the case named "command part only enabled", and all three looks
    // leave it unpainted.
    int selected, pressed, checked, enabled;
    BOOL open, mouseOnArrow;
    COLORREF command, arrow, line;
};
}  // namespace

TEST(ModernSplitButtons, EachLookPaintsTheCommandAndArrowPartsByState)
{
    ModernStyle style;
    auto tb = [](LPCWSTR key) { return Key(L"CommandBars.Toolbar", key); };
    const COLORREF none = kBackdrop;
    // The dark table's own colours.
    const COLORREF vsHighlight = RGB(62, 62, 64), vsPushed = RGB(1, 120, 208), vsOpen = RGB(0, 122, 204),
                   vsSeparator = RGB(35, 34, 36);
    const SplitCase cases[] = {
        // The style-driven look lights the half under the mouse and frames the whole button.
        {"idle", Look::Office2013, 0, 0, 0, 1, FALSE, FALSE, none, none, none},
        {"hot, mouse on the command", Look::Office2013, 1, 0, 0, 1, FALSE, FALSE, tb(L"ButtonBackHighlight"), none,
         none},
        {"hot and pressed", Look::Office2013, 1, 1, 0, 1, FALSE, FALSE, tb(L"ButtonBackPushed"), none, none},
        {"hot, mouse on the arrow", Look::Office2013, 1, 0, 0, 1, FALSE, TRUE, none, tb(L"ButtonBackHighlight"), none},
        {"popup open", Look::Office2013, 0, 0, 0, 1, TRUE, FALSE, tb(L"ButtonBackChecked"), tb(L"ButtonBackChecked"),
         none},
        {"hot and checked", Look::Office2013, 1, 0, 1, 1, FALSE, FALSE, tb(L"ButtonBackChecked"),
         tb(L"ButtonBackChecked"), none},
        {"checked", Look::Office2013, 0, 0, 1, 1, FALSE, FALSE, tb(L"ButtonBackChecked"), tb(L"ButtonBackChecked"),
         none},
        {"checked value 2", Look::Office2013, 0, 0, 2, 1, FALSE, FALSE, tb(L"ButtonBack"), tb(L"ButtonBack"), none},
        {"command part only enabled", Look::Office2013, 1, 0, 0, 4, FALSE, FALSE, none, none, none},
        {"disabled", Look::Office2013, 1, 0, 1, 0, FALSE, FALSE, none, none, none},
        // Windows 10: one state rectangle over the whole button, a line only when hot and checked.
        {"idle", Look::Windows10, 0, 0, 0, 1, FALSE, FALSE, none, none, none},
        {"hot", Look::Windows10, 1, 0, 0, 1, FALSE, FALSE, tb(L"ButtonBackHighlight"), tb(L"ButtonBackHighlight"),
         tb(L"ButtonBackHighlight")},
        {"hot and checked", Look::Windows10, 1, 0, 1, 1, FALSE, FALSE, tb(L"ButtonBackCheckedHighlight"),
         tb(L"ButtonBackCheckedHighlight"), tb(L"ButtonBorderCheckedHighlight")},
        {"hot, checked and pressed", Look::Windows10, 1, 1, 1, 1, FALSE, FALSE, tb(L"ButtonBackPushed"),
         tb(L"ButtonBackPushed"), tb(L"ButtonBackPushed")},
        {"popup open", Look::Windows10, 0, 0, 0, 1, TRUE, FALSE, tb(L"ButtonBackPushed"), tb(L"ButtonBackPushed"),
         tb(L"ButtonBackPushed")},
        {"command part only enabled", Look::Windows10, 1, 0, 0, 4, FALSE, FALSE, none, none, none},
        // The dark development look: a highlight with a separator, the pushed command part, the open fill.
        {"idle", Look::VS2012Dark, 0, 0, 0, 1, FALSE, FALSE, none, none, none},
        {"hot", Look::VS2012Dark, 1, 0, 0, 1, FALSE, FALSE, vsHighlight, vsHighlight, vsSeparator},
        {"pressed", Look::VS2012Dark, 1, 1, 0, 1, FALSE, FALSE, vsPushed, vsHighlight, vsSeparator},
        {"popup open", Look::VS2012Dark, 1, 0, 0, 1, TRUE, FALSE, vsOpen, vsOpen, vsOpen},
        {"command part only enabled", Look::VS2012Dark, 1, 0, 0, 4, FALSE, FALSE, none, none, none},
    };
    CQTKPaintManager* office2013 = MakeTheme<CQTKCommandBarsOffice2013Theme>();
    CQTKPaintManager* windows10 = MakeTheme<Win10>();
    CQTKPaintManager* dark = MakeTheme<VS2012>(15);
    ThemeRelease r1{office2013}, r2{windows10}, r3{dark};
    for (const SplitCase& c : cases) {
        // One manager per look is reused across the cases; only the control is rebuilt each time.
        CQTKPaintManager* pm = c.look == Look::Office2013 ? office2013 : c.look == Look::Windows10 ? windows10 : dark;
        SCOPED_TRACE(std::string(c.look == Look::Office2013 ? "2013: " : c.look == Look::Windows10 ? "10: " : "2012: ") +
                     c.name);
        TestBar bar(qtkBarTypeNormal, qtkBarTop, 80, 30);
        const CRect rc(4, 2, 60, 26);
        auto* control = bar.Add(new StagedControl(), qtkControlSplitButtonPopup, rc);
        control->Selected = c.selected;
        control->Pressed = c.pressed;
        control->Checked = c.checked;
        control->Enabled = c.enabled;
        // A fresh bar and control are made for each case, so no state carries over from the case
        // before.
        control->open = c.open;
        // The bar's window lies at the screen's origin: its client points are screen points.
        const int arrowWidth = pm->m_nSplitDropDownWidth;
        ::SetCursorPos(c.mouseOnArrow ? rc.right - arrowWidth / 2 : 300, c.mouseOnArrow ? rc.top + 4 : 300);
        DibCanvas canvas(80, 30, kBackdrop);
        pm->DrawSplitButtonFrame(CanvasDc(canvas), control, rc);
        // Row 5 is near the top of the button and clear of the arrow glyph. The command part is
        // sampled at x 10, the arrow part at x 57.
        const int y = rc.top + 3;
        EXPECT_EQ(Hex(c.command), Hex(canvas.At(rc.left + 6, y))) << "command part";
        EXPECT_EQ(Hex(c.arrow), Hex(canvas.At(rc.right - 3, y))) << "arrow part";
        // Windows 10 draws its line one column further left. For example, with an arrow width of
        // 12 the line column is 47 for Windows 10 and 48 for the dark look.
        const int lineX = c.look == Look::Windows10 ? rc.right - arrowWidth - 1 : rc.right - arrowWidth;
        // The style-driven look draws no dividing line, so there is nothing to check for it.
        if (c.look != Look::Office2013) {
            EXPECT_EQ(Hex(c.line), Hex(canvas.At(lineX, y))) << "dividing line at " << lineX;
        }
        // Column 61 is one past the button's exclusive right edge.
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(rc.right + 1, y))) << "outside";
    }
}

// ---- Image frames, popup rectangles and check boxes ----------------------------------------------

namespace
{
// Three columns of a 24-pixel rectangle at x 4: its edge, just inside the edge (where a check
// box drawn 2 pixels in starts after the grown rectangle) and the middle.
struct ColumnCase
{
    const char* name;
    int selected, pressed, checked;
    BOOL enabled;
    // Passed as the last argument of DrawControlImageFrame; a set value makes a checked image use
    // the state rectangle instead of the check box.
    int spare;
    COLORREF edge, inside, middle;
};

// All four samples are in row 16: the edge at x 4, just inside it at 5, the middle at 16, and
// outside at 30, past the rectangle's right edge at 28.
void ExpectColumns(const DibCanvas& canvas, const ColumnCase& c)
{
    EXPECT_EQ(Hex(c.edge), Hex(canvas.At(4, 16))) << "edge";
    EXPECT_EQ(Hex(c.inside), Hex(canvas.At(5, 16))) << "just inside";
    EXPECT_EQ(Hex(c.middle), Hex(canvas.At(16, 16))) << "middle";
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(30, 16))) << "outside";
}
}  // namespace

TEST(Windows10Theme, CheckedImagesGetACheckBoxAndPopupRowsTheirOwnFaces)
{
    ModernStyle style;
    Win10* pm = MakeTheme<Win10>();
    ThemeRelease release{pm};
    auto cb = [](LPCWSTR key) { return Key(L"CommandBars", key); };
    auto tb = [](LPCWSTR key) { return Key(L"CommandBars.Toolbar", key); };
    const COLORREF none = kBackdrop;
    // The rectangle spans 4 to 28, so ExpectColumns' x 4 is its edge and x 16 is its middle.
    const CRect rc(4, 4, 28, 28);
    // The image frame: a checked image gets the two-pixel check box (the rectangle grown by one,
    // then 2 in), anything else the state rectangle.
    const ColumnCase frames[] = {
        {"checked", 0, 0, 1, TRUE, 0, none, cb(L"CheckMark"), cb(L"CheckMarkBack")},
        {"checked, hot", 1, 0, 1, TRUE, 0, none, cb(L"CheckMarkHighlight"), cb(L"CheckMarkBackHighlight")},
        {"checked, hot and pressed", 1, 1, 1, TRUE, 0, none, cb(L"CheckMarkPushed"), cb(L"CheckMarkBackPushed")},
        {"checked, pressed, mouse gone", 0, 1, 1, TRUE, 0, none, none, none},
        {"checked, disabled", 0, 0, 1, FALSE, 0, none, cb(L"CheckMarkDisabled"), cb(L"CheckMarkBackDisabled")},
        {"checked, spare set", 0, 0, 1, TRUE, 1, tb(L"ButtonBorderChecked"), tb(L"ButtonBackChecked"),
         tb(L"ButtonBackChecked")},
        {"hot", 1, 0, 0, TRUE, 0, tb(L"ButtonBorderHighlight"), tb(L"ButtonBackHighlight"),
         tb(L"ButtonBackHighlight")},
    };
    for (const ColumnCase& c : frames) {
        SCOPED_TRACE(std::string("image frame, ") + c.name);
        DibCanvas canvas(40, 40, kBackdrop);
        // FALSE is passed for the popped-up state, and the bar is a normal top bar, so only the
        // state flags and the spare value vary.
        pm->DrawControlImageFrame(CanvasDc(canvas), rc, c.selected, c.pressed, c.enabled, c.checked, FALSE,
                                  qtkBarTypeNormal, qtkBarTop, c.spare);
        ExpectColumns(canvas, c);
    }
    // The popup rectangle: rows of a popup bar take the combo and toolbar colours; a row pressed
    // without the mouse, and rows of other bars, the state rectangle in popup position.
    struct PopupCase
    {
        ColumnCase columns;
        int barType;
    };
    auto menu = [](LPCWSTR key) { return Key(L"CommandBars.Menu", key); };
    auto ribbon = [](LPCWSTR key) { return Key(L"CommandBars.Ribbon", key); };
    const PopupCase popups[] = {
        {{"idle", 0, 0, 0, TRUE, 0, cb(L"ComboBoxBack"), cb(L"ComboBoxBack"), cb(L"ComboBoxBack")}, qtkBarTypePopup},
        {{"hot", 1, 0, 0, TRUE, 0, tb(L"ButtonBorderHighlight"), tb(L"ButtonBackHighlight"), tb(L"ButtonBackHighlight")},
         qtkBarTypePopup},
        {{"hot and pressed", 1, 1, 0, TRUE, 0, tb(L"ButtonBorderPushed"), tb(L"ButtonBackPushed"),
          tb(L"ButtonBackPushed")},
         qtkBarTypePopup},
        {{"disabled", 0, 0, 0, FALSE, 0, cb(L"ComboBoxBackDisabled"), cb(L"ComboBoxBackDisabled"),
          cb(L"ComboBoxBackDisabled")},
         qtkBarTypePopup},
        {{"pressed, mouse gone", 0, 1, 0, TRUE, 0, menu(L"ButtonBorderHighlight"), menu(L"ButtonBackHighlight"),
          menu(L"ButtonBackHighlight")},
         qtkBarTypePopup},
        {{"hot, in a ribbon", 1, 0, 0, TRUE, 0, ribbon(L"ButtonBorderHighlight"), ribbon(L"ButtonBackHighlight"),
          ribbon(L"ButtonBackHighlight")},
         3},
    };
    for (const PopupCase& c : popups) {
        SCOPED_TRACE(std::string("popup rectangle, ") + c.columns.name);
        DibCanvas canvas(40, 40, kBackdrop);
        // This method takes enabled before selected, unlike DrawControlImageFrame above.
        pm->DrawPopupRectangle(CanvasDc(canvas), rc, c.columns.enabled, c.columns.selected, c.columns.pressed,
                               c.columns.checked, c.barType);
        ExpectColumns(canvas, c.columns);
    }
}

TEST(VisualStudio2012Theme, PopupFacesCheckedRowsAndCheckBoxesByState)
{
    // The dark look draws a checked popup row as a small check box. The check-box mark is drawn
    // from table entries by state, and the popup face is a square frame with a dark fill.
    VS2012* dark = MakeTheme<VS2012>(15);
    ThemeRelease release{dark};
    const COLORREF none = kBackdrop;
    // A checked row of a popup: the two-pixel check box 2 pixels in, in the dark table's colours.
    const ColumnCase rows[] = {
        {"checked", 0, 0, 1, TRUE, 0, none, none, RGB(45, 45, 48)},
        {"checked, hot", 1, 0, 1, TRUE, 0, none, none, RGB(62, 62, 64)},
        {"checked, pressed, mouse gone", 0, 1, 1, TRUE, 0, none, none, none},
        {"checked, disabled", 0, 0, 1, FALSE, 0, none, none, RGB(45, 45, 48)},
    };
    // Indexed like rows; the third row draws nothing, so its box pixels stay backdrop.
    const COLORREF boxBorders[] = {RGB(153, 153, 153), RGB(241, 241, 241), kBackdrop, RGB(67, 67, 70)};
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
        const ColumnCase& c = rows[i];
        SCOPED_TRACE(std::string("popup row, ") + c.name);
        DibCanvas canvas(40, 40, kBackdrop);
        dark->DrawRectangle(CanvasDc(canvas), CRect(4, 4, 28, 28), c.selected, c.pressed, c.enabled, c.checked, FALSE,
                            qtkBarTypePopup, qtkBarPopup);
        ExpectColumns(canvas, c);
        // The box frame is two pixels wide at x 6 and 7 (the rectangle grown by one, then 2 in),
        // and its fill starts at x 8.
        EXPECT_EQ(Hex(boxBorders[i]), Hex(canvas.At(6, 16))) << "box frame";
        EXPECT_EQ(Hex(boxBorders[i]), Hex(canvas.At(7, 16))) << "second frame";
        EXPECT_EQ(Hex(c.middle), Hex(canvas.At(8, 16))) << "box fill";
    }
    // The check-box mark: a frame and fill by state from the colour table, a frame alone when
    // disabled.
    dark->m_bThemedCheckBoxes = FALSE;
    struct MarkCase
    {
        const char* name;
        int selected, pressed;
        BOOL enabled;
        int frameIndex, fillIndex;  // -1: the backdrop
    } marks[] = {
        {"idle", 0, 0, TRUE, 52, 5},
        {"hot", 1, 0, TRUE, 32, 31},
        {"pressed, mouse gone", 0, 1, TRUE, 32, 31},
        {"hot and pressed", 1, 1, TRUE, 32, 33},
        {"disabled", 0, 0, FALSE, 35, -1},
    };
    for (const MarkCase& m : marks) {
        SCOPED_TRACE(std::string("check-box mark, ") + m.name);
        DibCanvas canvas(40, 40, kBackdrop);
        const CSize size = dark->DrawCheckBoxMark(CanvasDc(canvas), CRect(4, 4, 17, 17), TRUE, m.selected, m.pressed,
                                                  0, m.enabled);
        // The 4 to 17 rectangle is 13 pixels square, and the returned size matches it.
        EXPECT_EQ(CSize(13, 13), size);
        // The frame is sampled on the left edge at x 4 and the fill in the middle at (10, 10).
        EXPECT_EQ(Hex(dark->LookupColor(m.frameIndex)), Hex(canvas.At(4, 10))) << "frame";
        EXPECT_EQ(Hex(m.fillIndex < 0 ? kBackdrop : dark->LookupColor(m.fillIndex)), Hex(canvas.At(10, 10))) << "fill";
    }
    // A popup's face: frame in colour 43 (the menu border), fill in colour 41 (the menu back).
    TestBar popup(qtkBarTypePopup, qtkBarPopup, 60, 40);
    DibCanvas face(60, 40, kBackdrop);
    // Frame and fill are read back at the left edge, at the bottom-right pixel (59, 39) and in the
    // middle. A frame colour in that last corner shows the dark popup is square, unlike the
    // Windows 11 one.
    dark->FillCommandBarEntry(CanvasDc(face), popup.bar);
    EXPECT_EQ(Hex(RGB(51, 51, 55)), Hex(face.At(0, 20))) << "popup frame";
    EXPECT_EQ(Hex(RGB(51, 51, 55)), Hex(face.At(59, 39))) << "popup frame corner";
    EXPECT_EQ(Hex(RGB(27, 27, 28)), Hex(face.At(30, 20))) << "popup face";
}

// The Windows 10 text rules of the chevron, its add-or-remove entry and a floating bar's close
// button; everything else as the style-driven look.
TEST(Windows10Theme, ChevronAndCloseButtonTextColours)
{
    ModernStyle style;
    Win10* pm = MakeTheme<Win10>();
    ThemeRelease release{pm};
    struct Case
    {
        const char* name;
        int id, selected, pressed;
        BOOL open;
        LPCWSTR key;
    } cases[] = {
        {"chevron, open", 9148, 0, 0, TRUE, L"ButtonTextHighlight"},
        {"chevron, hot", 9148, 1, 0, FALSE, L"ButtonTextHighlight"},
        {"chevron, at rest", 9148, 0, 0, FALSE, L"ButtonText"},
        {"add-or-remove entry, hot", 9122, 1, 0, FALSE, L"ButtonTextHighlight"},
        {"add-or-remove entry, open", 9122, 0, 0, TRUE, L"ButtonTextHighlight"},
        {"close button, pressed", 9149, 0, 1, FALSE, L"ButtonTextPushed"},
        {"close button, at rest", 9149, 0, 0, FALSE, L"ButtonText"},
        {"other button, open", 500, 0, 0, TRUE, L"ButtonTextPushed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBar bar(qtkBarTypeNormal, qtkBarTop, 80, 30);
        auto* control = bar.Add(new StagedControl(), qtkControlButton, CRect(2, 2, 24, 24));
        control->Id = c.id;
        control->Selected = c.selected;
        control->Pressed = c.pressed;
        control->open = c.open;
        // The text colour depends on the control's id and state, not on any drawing, so the key is
        // compared with the returned colour directly.
        EXPECT_EQ(Hex(Key(L"CommandBars.Toolbar", c.key)), Hex(pm->GetControlTextColor(control)));
    }
}
