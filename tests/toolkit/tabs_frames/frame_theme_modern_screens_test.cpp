// The flat frame themes on the hooked host frame, made by their looks through the creation table
// with the fixture archives and a style for each look: screens under
// build/artefacts/screens/frames/<look>/, read back at the border, caption and close button; and a
// Visual Studio 2012 frame without any style, which must keep a caption the user can work with.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <string>

#include "tests/common/desktop_input.h"
#include "tests/common/frame_host.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/tabs_frames/frame_hook_fixture.h"
#include "tests/toolkit/tabs_frames/frame_theme_modern_fixture.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/tabs_frames/frame_theme_creators.h"
#include "toolkit/tabs_frames/frame_theme_office2013.h"
#include "toolkit/themes/frame_dwm_permission.h"

using frame_host::HostFrame;

namespace
{
// One run's parameters: the theme id the host frame is built with, the folder name the shot is
// saved under, the style ini loaded for the run, and whether the frame is shot active or inactive.
struct LookScene
{
    int themeId;
    // The name generator below also turns this into the test's name, so each look must be unique
    // together with active.
    const wchar_t* look;
    // ScopedFrameStyle loads this ini, and the test stops at once if it fails to load.
    const wchar_t* ini;
    bool active;
};

// Shared by every screen test: it sets the composition override to 0 and registers the frame theme
// creators, so that a theme id yields its flat frame class. The previous override and the DWM
// permission are saved here and put back afterwards.
class ModernFrameScreens : public ::testing::TestWithParam<LookScene>
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        m_previousComposition = QTKSetCompositionOverride(0);
        m_dwmAllowed = CQTKPaintManager::FrameDwmAllowed();
        QTKRegisterFrameThemeCreators();
    }
    // Puts back the override and the DWM permission saved in SetUp, so later suites see the
    // process as it was before.
    void TearDown() override
    {
        QTKSetCompositionOverride(m_previousComposition);
        QTKSetFrameDwmAllowed(m_dwmAllowed);
    }
    // Holds the value QTKSetCompositionOverride returned in SetUp; -1 is only the value before
    // SetUp has run.
    int m_previousComposition = -1;
    BOOL m_dwmAllowed = FALSE;
};
}  // namespace

TEST_P(ModernFrameScreens, TheHookDrawsTheLooksFrame)
{
    const LookScene scene = GetParam();
    frame_fixture::ScopedFrameStyle style(scene.ini);
    ASSERT_TRUE(style.loaded());
    HostFrame host(scene.themeId);
    // A null cast means the creation table registered in SetUp did not give this look a
    // CQTKFrameThemeModernUI frame painter.
    auto* theme = dynamic_cast<CQTKFrameThemeModernUI*>(host.m_pPaintManager->m_pFramePaintManager);
    ASSERT_NE(nullptr, theme) << "the look made its frame through the creation table";
    // Loads the parts from the archive before the window exists, so the next assertion checks
    // loading on its own, apart from painting.
    theme->RefreshMetrics();
    ASSERT_TRUE(theme->m_bFramePartsLoaded);
    ASSERT_TRUE(host.Create(CRect(40, 40, 520, 360)));
    ::SetWindowTextW(host.Hwnd(), L"Frame host - flat look");
    ASSERT_TRUE(host.EnableFrameTheme(TRUE));
    CQTKCommandBarsFrameHook* hook = host.Hook();
    ASSERT_NE(nullptr, hook);
    host.Activate();
    // For an inactive shot the window is disabled and then sent an active WM_NCACTIVATE; the check
    // after the capture still expects the hook to report inactive.
    if (!scene.active)
    {
        ::EnableWindow(host.Hwnd(), FALSE);
        ::SendMessageW(host.Hwnd(), WM_NCACTIVATE, TRUE, 0);
    }
    // The shadow window stays out of the shot: without a window manager its place in the z-order
    // is not kept, and an unclipped shadow (Windows 11) would cover the frame.
    hook->RemoveFrameShadow();
    // Lets the queued non-client paints run before the capture.
    desktop_input::PumpFor(200);

    const screen_shots::Shot shot = screen_shots::capture(host.Hwnd());
    ::EnableWindow(host.Hwnd(), TRUE);
    ASSERT_FALSE(shot.empty());
    ASSERT_EQ(scene.active, hook->IsActive() != FALSE);
    // An empty path from save means the shot was not written; it goes to frames/<look>/active or
    // inactive.
    EXPECT_FALSE(screen_shots::save(shot, L"frames", scene.look, scene.active ? L"active" : L"inactive").empty());

    // One-pixel borders coloured by the theme (an unset colour is painted white).
    COLORREF border = (scene.active ? theme->m_clrActiveBorder : theme->m_clrInactiveBorder).GetEffective();
    // Mirrors the theme's rule that an unset border colour (-1) paints white.
    if (border == COLORREF(-1))
        border = RGB(255, 255, 255);
    EXPECT_EQ(CRect(1, 1, 1, 1), hook->QueryFrameBorders());
    // Each border is one pixel wide, so column 0, row 0 and the last column and row are probed at
    // each edge's midpoint, with a tolerance of 2.
    EXPECT_TRUE(screen_shots::similar(border, shot.at(0, shot.height / 2), 2)) << "left border";
    EXPECT_TRUE(screen_shots::similar(border, shot.at(shot.width / 2, 0), 2)) << "top border";
    EXPECT_TRUE(screen_shots::similar(border, shot.at(shot.width - 1, shot.height / 2), 2)) << "right border";
    EXPECT_TRUE(screen_shots::similar(border, shot.at(shot.width / 2, shot.height - 1), 2)) << "bottom border";
    // The caption band in the theme's caption colour.
    const COLORREF caption = theme->GetFrameColor(scene.active ? QTKFrameCaptionActive : QTKFrameCaptionInactive);
    const int captionRow = hook->GetFrameCaptionHeight() / 2;
    // More than half of the pixels in a four-row band around the caption's middle row, from a
    // third to half the width, must match the caption colour.
    EXPECT_GT(screen_shots::share(shot, RECT{shot.width / 3, captionRow - 2, shot.width / 2, captionRow + 2}, caption, 2),
              0.5)
        << "caption band";
    // The close button's part: its outer colour shows wherever its sets leave no background.
    CQTKControl* close = hook->m_pCaptionButtons->FindById(SC_CLOSE);
    ASSERT_NE(nullptr, close);
    ASSERT_TRUE(close->IsVisible());
    const CRect button = close->GetRect();
    // The button rect is read in the shot's window coordinates; (16, 4) inside it is kFillSpot of
    // a 20 x 20 button, and it must differ from the caption.
    EXPECT_NE(caption, shot.at(button.left + 16, button.top + 4)) << "the close button's fill shape";
}

INSTANTIATE_TEST_SUITE_P(
    Looks, ModernFrameScreens,
    ::testing::Values(LookScene{ThemeOffice2013, L"office2013", L"MODERN_OFFICE2013_INI", true},
                      LookScene{ThemeOffice2013, L"office2013", L"MODERN_OFFICE2013_INI", false},
                      LookScene{ThemeVisualStudio2012, L"vs2012", L"MODERN_VS2012LIGHT_INI", true},
                      LookScene{ThemeVisualStudio2012Light, L"vs2012-light", L"MODERN_VS2012LIGHT_INI", true},
                      LookScene{ThemeVisualStudio2012Dark, L"vs2012-dark", L"MODERN_VS2012DARK_INI", true},
                      LookScene{ThemeVisualStudio2012Dark, L"vs2012-dark", L"MODERN_VS2012DARK_INI", false},
                      LookScene{ThemeVisualStudio2015, L"vs2015", L"MODERN_VISUALSTUDIO2015_INI", true},
                      LookScene{ThemeNativeWindows10, L"windows10", L"MODERN_NATIVEWINDOWS10_INI", true},
                      LookScene{ThemeNativeWindows10, L"windows10", L"MODERN_NATIVEWINDOWS10_INI", false},
                      LookScene{ThemeVisualStudio2017, L"vs2017", L"MODERN_VISUALSTUDIO2017_INI", true},
                      LookScene{ThemeVisualStudio2019, L"vs2019", L"MODERN_VISUALSTUDIO2019_INI", true},
                      LookScene{ThemeVisualStudio2022, L"vs2022", L"MODERN_VISUALSTUDIO2022_INI", true},
                      LookScene{ThemeNativeWindows11, L"windows11", L"MODERN_NATIVEWINDOWS11_INI", true},
                      LookScene{ThemeNativeWindows11, L"windows11", L"MODERN_NATIVEWINDOWS11_INI", false}),
    [](const ::testing::TestParamInfo<LookScene>& info) {
        // Every character that is not a letter or digit becomes '_', so "vs2012-light" that is
        // active gives "vs2012_light_active".
        std::string name;
        for (const wchar_t* c = info.param.look; *c; ++c)
            name += std::isalnum((int)*c) ? (char)*c : '_';
        return name + (info.param.active ? "_active" : "_inactive");
    });

TEST_F(ModernFrameScreens, WithoutAStyleAVisualStudio2012FrameKeepsAWorkingCaption)
{
    // A null ini leaves no style loaded, so the theme has only its built-in metrics.
    frame_fixture::ScopedFrameStyle style(nullptr);
    HostFrame host(ThemeVisualStudio2012Dark);
    // Even without a style, the dark look must still be built as the VS2012 frame class.
    auto* theme = dynamic_cast<CQTKFrameThemeVisualStudio2012*>(host.m_pPaintManager->m_pFramePaintManager);
    ASSERT_NE(nullptr, theme);
    theme->RefreshMetrics();
    EXPECT_GT(theme->GetCaptionHeight(), 0);
    ASSERT_TRUE(host.Create(CRect(40, 40, 520, 360)));
    ASSERT_TRUE(host.EnableFrameTheme(TRUE));
    CQTKCommandBarsFrameHook* hook = host.Hook();
    ASSERT_NE(nullptr, hook);
    desktop_input::PumpFor(100);
    // The hook's caption must cover at least the top border plus the theme's caption height, so
    // that the band can be hit-tested.
    EXPECT_GE(hook->GetFrameCaptionHeight(), hook->QueryFrameBorders().top + theme->GetCaptionHeight());
    CQTKControl* close = hook->m_pCaptionButtons->FindById(SC_CLOSE);
    ASSERT_NE(nullptr, close);
    ASSERT_TRUE(close->IsVisible());
    // This is the close button's size without a style; the hit test below uses its centre.
    EXPECT_EQ(CSize(34, 26), close->GetRect().Size());
    // WM_NCHITTEST takes screen coordinates in lParam, so the centre is converted from frame
    // coordinates first.
    const CPoint centre = host.ScreenPoint(close->GetRect().CenterPoint());
    EXPECT_EQ(HTCLOSE, ::SendMessageW(host.Hwnd(), WM_NCHITTEST, 0, ScreenLParam(centre)));
    // x = 200 lies inside the caption of a 480-wide frame, and y is the middle of the caption,
    // below the top border.
    const CPoint caption = host.ScreenPoint(CPoint(200, hook->QueryFrameBorders().top + theme->GetCaptionHeight() / 2));
    EXPECT_EQ(HTCAPTION, ::SendMessageW(host.Hwnd(), WM_NCHITTEST, 0, ScreenLParam(caption)));
}
