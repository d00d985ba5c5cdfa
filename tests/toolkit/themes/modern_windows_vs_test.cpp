// The Windows 10 and 11 looks (17, 21) and the Visual Studio 2012 to 2022 looks (13 to 20):
// what sets them apart from the style-driven look, on DIB sections, with the frame theme and the
// frame hook as doubles.
#include <gtest/gtest.h>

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
const COLORREF kBackdrop = RGB(0, 128, 0);
typedef CQTKCommandBarsNativeWindows10Theme Win10;
typedef CQTKCommandBarsNativeWindows11Theme Win11;
typedef CQTKCommandBarsVisualStudio2012Theme VS2012;

COLORREF Key(LPCWSTR section, LPCWSTR key)
{
    return ModernKeyColor(section, key);
}
}  // namespace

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
        c.pm->DrawRectangle(CanvasDc(canvas), CRect(3, 2, 29, 24), 0, 0, TRUE, 0, TRUE, qtkBarTypeNormal, 0);
        EXPECT_EQ(Hex(Key(L"CommandBars.Toolbar", c.border)), Hex(canvas.At(3, 12)));
        EXPECT_EQ(Hex(Key(L"CommandBars.Toolbar", c.fill)), Hex(canvas.At(15, 12)));
        // The menu bar's open item still joins its menu in every look.
        DibCanvas menu(40, 30, kBackdrop);
        c.pm->DrawRectangle(CanvasDc(menu), CRect(3, 2, 29, 24), 0, 0, TRUE, 0, TRUE, qtkBarTypeMenuBar, 0);
        EXPECT_EQ(Hex(Key(L"CommandBars.Menu", L"Back")), Hex(menu.At(15, 12)));
        c.pm->InternalRelease();
    }
}

TEST(Windows10Theme, TheAccentColourIsTheFramesWhileTheStatusBarAgrees)
{
    FrameThemeStage frames;
    Win10* pm = MakeTheme<Win10>();
    ThemeRelease release{pm};
    FrameThemeDouble* frame = FrameThemeStage::last;
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(frame, pm->GetFramePaintManager());

    auto* statusBar = static_cast<CQTKStatusBarThemeNativeWindows10*>(pm->GetStatusBarPaintManager());
    pm->SetAccentColor(RGB(200, 30, 60));
    EXPECT_EQ(RGB(200, 30, 60), frame->accentOverride) << "the frame theme gets the custom colour";
    EXPECT_EQ(RGB(200, 30, 60), statusBar->m_clrBackground.m_clrCustomValue) << "so does the status bar";
    // The status bar's gripper shades are mixes of the colour, so it shows more than one colour.
    EXPECT_EQ(COLORREF(-1), statusBar->GetUniformColor());
    EXPECT_EQ(COLORREF(-1), pm->GetAccentColor());

    // A status bar in one colour that is the frame's accent: that is the accent.
    for (CQTKPaintManagerColor* part : {&statusBar->m_clrBackground, &statusBar->m_clrGrayText,
                                        &statusBar->m_clrGripperLite, &statusBar->m_clrGripperDark})
        part->SetCustomValue(RGB(200, 30, 60));
    for (CQTKPaintManagerColor& button : statusBar->m_clrButton)
        button.SetCustomValue(RGB(200, 30, 60));
    ASSERT_EQ(RGB(200, 30, 60), statusBar->GetUniformColor());
    EXPECT_EQ(Hex(RGB(200, 30, 60)), Hex(pm->GetAccentColor()));
    frame->accentOverride = RGB(1, 2, 3);  // the frame and the status bar now differ
    EXPECT_EQ(COLORREF(-1), pm->GetAccentColor());
    frame->accentOverride = COLORREF(-1);  // back to the frame's own accent, which differs too
    EXPECT_EQ(COLORREF(-1), pm->GetAccentColor());

    pm->SetAccentColor(COLORREF(-1));
    EXPECT_EQ(COLORREF(-1), frame->accentOverride);
}

TEST(Windows10Theme, WithoutAFrameThemeThereIsNoAccentColour)
{
    WithdrawnFrameThemeCreators withdrawn;
    Win10* pm = MakeTheme<Win10>();
    ThemeRelease release{pm};
    EXPECT_EQ(nullptr, pm->GetFramePaintManager());
    pm->SetAccentColor(RGB(200, 30, 60));
    EXPECT_EQ(COLORREF(-1), pm->GetAccentColor());
}

TEST(Windows10Theme, TopBarsGetTheDottedGripperAndSideBarsTheFlatLooksGripper)
{
    Win10* pm = MakeTheme<Win10>();
    ThemeRelease release{pm};
    ThemeOne xp;
    {
        TestBar left(1, qtkBarLeft, 30, 80);
        left.bar->Style |= QTK_BAR_STYLE_GRIPPER;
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
        EXPECT_EQ(CSize(20, 0), pm->DrawCommandBarGripper(nullptr, top.bar, FALSE));
        DibCanvas canvas(80, 30, kBackdrop);
        EXPECT_EQ(CSize(20, 0), pm->DrawCommandBarGripper(CanvasDc(canvas), top.bar, TRUE));
        const COLORREF dot = pm->LookupColor(38);
        EXPECT_EQ(Hex(dot), Hex(canvas.At(10, 5)));
        EXPECT_EQ(Hex(dot), Hex(canvas.At(10, 9)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(10, 6)));
        EXPECT_EQ(Hex(dot), Hex(canvas.At(12, 7)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(12, 5)));
        EXPECT_EQ(Hex(dot), Hex(canvas.At(14, 5)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(11, 5)));
        EXPECT_EQ(Hex(dot), Hex(canvas.At(10, 25))) << "last dot above bottom - 3";
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(10, 29)));
    }
}

TEST(Windows11Theme, BordersCornersAndTheBackgroundFollowTheFrame)
{
    ActivationStage stage;
    Win11* pm = MakeTheme<Win11>();
    ThemeRelease release{pm};
    {
        TestBar toolbar(1, qtkBarTop, 50, 24);
        EXPECT_EQ(CRect(8, 8, 6, 8), pm->GetCommandBarBorders(toolbar.bar));
        TestBar menuBar(0, qtkBarTop, 50, 24);
        EXPECT_EQ(CRect(2, 2, 2, 2), pm->GetCommandBarBorders(menuBar.bar));
    }
    CSize corner;
    EXPECT_TRUE(pm->GetRoundedCornerSize(corner));
    EXPECT_EQ(CSize(8, 8), corner);

    TestBar menuBar(0, qtkBarTop, 50, 24);
    menuBar.bar->CommandBars = stage.bars;
    for (BOOL active : {TRUE, FALSE}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        stage.SetActive(active);
        const COLORREF expected = active ? RGB(239, 244, 249) : RGB(243, 243, 243);
        DibCanvas canvas(50, 24, kBackdrop);
        pm->FillCommandBarEntry(CanvasDc(canvas), menuBar.bar);
        EXPECT_EQ(Hex(expected), Hex(canvas.At(0, 0)));
        EXPECT_EQ(Hex(expected), Hex(canvas.At(25, 12)));

        HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 30, 10, nullptr, nullptr, nullptr, nullptr);
        CQTKDockBar dock(stage.bars);
        dock.Attach(window);
        DibCanvas dockCanvas(30, 10, kBackdrop);
        pm->FillDockBar(CanvasDc(dockCanvas), &dock);
        EXPECT_EQ(Hex(expected), Hex(dockCanvas.At(15, 5)));
        dock.Detach();
        ::DestroyWindow(window);
    }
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
    TestBar popup(2, qtkBarPopup, 60, 40);
    DibCanvas canvas(60, 40, kBackdrop);
    pm->FillCommandBarEntry(CanvasDc(canvas), popup.bar);
    EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(0, 0))) << "the corner stays outside the rounded face";
    EXPECT_EQ(Hex(Key(L"CommandBars.Menu", L"Border")), Hex(canvas.At(30, 0)));
    EXPECT_EQ(Hex(Key(L"CommandBars.Menu", L"Back")), Hex(canvas.At(30, 20)));

    DibCanvas hot(40, 30, kBackdrop);
    pm->DrawRectangle(CanvasDc(hot), CRect(3, 2, 29, 24), 1, 0, TRUE, 0, FALSE, qtkBarTypeNormal, 0);
    EXPECT_EQ(Hex(kBackdrop), Hex(hot.At(3, 2))) << "rounded corner";
    EXPECT_EQ(Hex(Key(L"CommandBars.Toolbar", L"ButtonBorderHighlight")), Hex(hot.At(3, 12)));
    EXPECT_EQ(Hex(Key(L"CommandBars.Toolbar", L"ButtonBackHighlight")), Hex(hot.At(15, 12)));

    // The keyboard on a disabled item keeps the square frame and inner fill.
    DibCanvas disabled(40, 30, kBackdrop);
    pm->DrawRectangle(CanvasDc(disabled), CRect(3, 2, 29, 24), 2, 0, FALSE, 0, FALSE, qtkBarTypeNormal, 0);
    EXPECT_EQ(Hex(Key(L"CommandBars.Toolbar", L"ButtonBorderDisabled")), Hex(disabled.At(3, 2)));
    EXPECT_EQ(Hex(kBackdrop), Hex(disabled.At(4, 12)));
}

// ---- Visual Studio 2012 ----------------------------------------------------------------------

TEST(VisualStudio2012Theme, TheTablesReachTheColourTable)
{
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
    EXPECT_EQ(COLORREF(-1), light->m_clrEditTextColor.GetEffective()) << "the light table leaves edit text unset";
    EXPECT_EQ(COLORREF(-1), light->m_clrEditTextHighlightColor.GetEffective());
    // A refresh writes the same again.
    dark->RefreshMetrics();
    EXPECT_EQ(Hex(RGB(27, 27, 28)), Hex(dark->LookupColor(41)));
}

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
        dark->DrawRectangle(CanvasDc(canvas), CRect(3, 2, 29, 24), c.selected, c.pressed, TRUE, c.checked, c.popuped,
                            c.barType, 0);
        EXPECT_EQ(Hex(c.frame), Hex(canvas.At(3, 12)));
        EXPECT_EQ(Hex(c.fill), Hex(canvas.At(15, 12)));
        EXPECT_EQ(Hex(kBackdrop), Hex(canvas.At(29, 12)));
    }
}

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
    ResourceImagesInstance()->SetHandle(kernel, L"NO_SUCH_INI", FALSE);
    VS2012* pm = nullptr;
    if (ResourceImagesInstance()->GetResourceHandle() == kernel)
        pm = MakeTheme<VS2012>(14);
    ResourceImagesInstance()->SetHandle(::GetModuleHandleW(nullptr), nullptr, FALSE);
    ASSERT_NE(nullptr, pm) << "the resource images did not take the module";
    ThemeRelease release{pm};
    ASSERT_NE(nullptr, FrameThemeStage::last);
    EXPECT_FALSE(FrameThemeStage::last->partsLoaded);
    DibCanvas canvas(40, 30, kBackdrop);
    pm->DrawRectangle(CanvasDc(canvas), CRect(3, 2, 29, 24), 1, 0, TRUE, 0, FALSE, 1, 0);
    EXPECT_EQ(Hex(RGB(254, 254, 254)), Hex(canvas.At(15, 12)));
}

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
