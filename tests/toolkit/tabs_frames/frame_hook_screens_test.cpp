// Screens of the hooked host frame under build/artefacts/screens/frames/: active and inactive,
// with a joined status bar, and maximised. Each shot is read back at the frame's parts, so a
// frame the hook failed to draw shows as a failure and not only as a picture.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

#include "tests/common/desktop_input.h"
#include "tests/common/frame_host.h"
#include "tests/common/screen_shots.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/tabs_frames/frame_hook_fixture.h"
#include "tests/toolkit/tabs_frames/frame_theme_fixture.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/tabs_frames/frame_theme_office2007_image.h"
#include "toolkit/tabs_frames/frame_theme_office2007_system.h"

using frame_host::HostFrame;
using frame_host::SolidFrameTheme;

namespace
{
struct Scene
{
    const wchar_t* page;
    bool active;
    bool statusBar;
    bool maximised;
};

// The stand-in status bar shows its text over its face: the joined frame neither paints over it
// nor keeps it from painting. Glyphs differ between font sets, so only that the text's box holds
// something besides the bar's face is asked.
void ExpectStatusBarText(const screen_shots::Shot& shot, HWND hFrame)
{
    HWND bar = ::GetDlgItem(hFrame, frame_host::kStatusBarId);
    ASSERT_NE(nullptr, bar);
    wchar_t text[32] = {};
    const int length = ::GetWindowTextW(bar, text, 32);
    ASSERT_GT(length, 0);
    SIZE extent = {};
    HDC dc = ::GetDC(bar);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(bar, WM_GETFONT, 0, 0));
    HGDIOBJ old = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
    ::GetTextExtentPoint32W(dc, text, length, &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(bar, dc);
    const RECT area = screen_shots::controlRect(shot, bar);
    const COLORREF face = screen_shots::dominant(shot, area);
    // A left-aligned static writes from its top-left corner.
    const RECT box = {area.left, area.top, std::min(area.right, area.left + static_cast<LONG>(extent.cx)),
                      std::min(area.bottom, area.top + static_cast<LONG>(extent.cy))};
    EXPECT_LT(screen_shots::share(shot, box, face, 6), 0.95)
        << "the status bar's text box shows only its face " << screen_shots::hex(face);
}

class FrameHookScreens : public CompositionOffTest<::testing::TestWithParam<Scene>>
{
};

TEST_P(FrameHookScreens, TheHookDrawsTheThemesFrame)
{
    const Scene scene = GetParam();
    HostFrame host(0);
    SolidFrameTheme* theme = new SolidFrameTheme(host.m_pPaintManager);
    host.UseFrameTheme(theme);
    ASSERT_TRUE(host.Create(CRect(30, 30, 530, 380)));
    ::SetWindowTextW(host.Hwnd(), L"Frame host - hooked");
    if (scene.statusBar) {
        theme->SetStatusBarJoinsFrame(TRUE);
        host.m_pPaintManager->m_bThemedStatusBar = TRUE;
        host.AddStatusBar(22);
    }
    ASSERT_TRUE(host.EnableFrameTheme(TRUE));
    CQTKCommandBarsFrameHook* hook = host.Hook();
    ASSERT_NE(nullptr, hook);
    if (scene.maximised)
        ::ShowWindow(host.Hwnd(), SW_MAXIMIZE);
    // Without a window manager a newly shown window is told it is inactive: activate it first.
    // The shot activates the frame as well; a disabled frame (behind a modal dialog) stays
    // inactive through that.
    host.Activate();
    if (!scene.active) {
        ::EnableWindow(host.Hwnd(), FALSE);
        ::SendMessageW(host.Hwnd(), WM_NCACTIVATE, TRUE, 0);
    }
    // The display shows a window's drawing once its thread pumps again.
    desktop_input::PumpFor(200);

    // A maximised frame overhangs the screen, which a window shot cannot copy: take the screen.
    const screen_shots::Shot shot =
        scene.maximised ? screen_shots::captureOnScreen(host.Hwnd()) : screen_shots::capture(host.Hwnd());
    ASSERT_FALSE(shot.empty());
    ASSERT_EQ(scene.active, hook->IsActive() != FALSE);
    EXPECT_FALSE(screen_shots::save(shot, L"frames", L"solid", scene.page).empty());
    if (scene.statusBar)
        ExpectStatusBarText(shot, host.Hwnd());

    const CRect borders = hook->QueryFrameBorders();
    const COLORREF border = scene.active ? frame_host::kBorderActive : frame_host::kBorderInactive;
    const COLORREF caption = scene.active ? frame_host::kCaptionActive : frame_host::kCaptionInactive;
    // Window coordinates to the shot's: a maximised frame overhangs the screen, which shows only
    // its caption and buttons.
    CRect window;
    ::GetWindowRect(host.Hwnd(), &window);
    const CPoint offset(window.left - shot.window.left, window.top - shot.window.top);
    if (!scene.maximised) {
        EXPECT_EQ(border, shot.at(1, shot.height / 2)) << "left border";
    } else {
        // Maximising moves the client's top up into what was caption: nothing of the caption may
        // stay behind in the client's first rows, across the whole width.
        CRect client;
        ::GetClientRect(host.Hwnd(), &client);
        ::MapWindowPoints(host.Hwnd(), nullptr, reinterpret_cast<POINT*>(&client), 2);
        const int top = client.top - shot.window.top;
        EXPECT_GT(screen_shots::share(shot, RECT{0, top, shot.width, top + 4}, ::GetSysColor(COLOR_WINDOW), 0), 0.99)
            << "the client's first rows after maximising";
    }
    const int captionRow = (borders.top + hook->GetFrameCaptionHeight()) / 2 + offset.y;
    EXPECT_GT(screen_shots::share(shot, RECT{shot.width / 3, captionRow - 2, shot.width / 2, captionRow + 2}, caption,
                                  0),
              0.5)
        << "caption band";
    CQTKControl* close = hook->m_pCaptionButtons->FindById(SC_CLOSE);
    const CPoint closeCentre = close->GetRect().CenterPoint() + offset;
    EXPECT_EQ(frame_host::kButtonNormal, shot.at(closeCentre.x, closeCentre.y)) << "close button";
    ::EnableWindow(host.Hwnd(), TRUE);
    if (scene.maximised)
        ::ShowWindow(host.Hwnd(), SW_RESTORE);
}

// The two 2007 looks over the fixture data, on the hooked host frame.
struct LookScene
{
    const wchar_t* look;   // "image" or "system"
    const wchar_t* page;
    bool active;
    bool statusBar;
};

class FrameHookLookScreens : public CompositionOffTest<::testing::TestWithParam<LookScene>>
{
};

TEST_P(FrameHookLookScreens, TheHookDrawsTheLookOverTheFixtureData)
{
    const LookScene scene = GetParam();
    const bool image = std::wstring(scene.look) == L"image";
    frame_fixture::ScopedFrameStyle style(image ? L"FRAME_STYLE_INI" : nullptr);
    if (image) {
        ASSERT_TRUE(style.loaded());
    }
    HostFrame host(0);
    CQTKFramePaintManager* theme = image ? static_cast<CQTKFramePaintManager*>(
                                               new CQTKRibbonOffice2007FrameTheme(host.m_pPaintManager))
                                         : new CQTKFrameThemeOffice2007System(host.m_pPaintManager);
    host.UseFrameTheme(theme);
    theme->RefreshMetrics();
    ASSERT_TRUE(host.Create(CRect(40, 40, 520, 360)));
    ::SetWindowTextW(host.Hwnd(), L"Frame host - 2007 look");
    if (scene.statusBar) {
        theme->SetStatusBarJoinsFrame(TRUE);
        host.m_pPaintManager->m_bThemedStatusBar = TRUE;
        host.AddStatusBar(22);
    }
    ASSERT_TRUE(host.EnableFrameTheme(TRUE));
    CQTKCommandBarsFrameHook* hook = host.Hook();
    ASSERT_NE(nullptr, hook);
    host.Activate();
    if (!scene.active) {
        ::EnableWindow(host.Hwnd(), FALSE);
        ::SendMessageW(host.Hwnd(), WM_NCACTIVATE, TRUE, 0);
    }
    desktop_input::PumpFor(200);

    const screen_shots::Shot shot = screen_shots::capture(host.Hwnd());
    ::EnableWindow(host.Hwnd(), TRUE);
    ASSERT_FALSE(shot.empty());
    ASSERT_EQ(scene.active, hook->IsActive() != FALSE);
    EXPECT_FALSE(screen_shots::save(shot, L"frames", scene.look, scene.page).empty());
    if (scene.statusBar)
        ExpectStatusBarText(shot, host.Hwnd());

    // The look's own colours show in the frame, and nothing of the system's caption is left.
    const CRect borders = hook->QueryFrameBorders();
    const RECT captionBand = {0, 0, shot.width, hook->GetFrameCaptionHeight()};
    if (image) {
        EXPECT_GT(screen_shots::share(shot, captionBand, frame_fixture::TopCenter(scene.active), 2), 0.3)
            << "the caption picture of the state";
    } else {
        // Each border shows its own part of the state, the far ones as well as the near ones.
        using System = CQTKFrameThemeOffice2007System;
        const RECT client = shot.client;
        const int besideCaption = client.top + ::GetSystemMetrics(SM_CYCAPTION);
        const struct
        {
            const char* name;
            RECT area;
            int activePart;
        } bands[] = {
            {"top", {client.left, 0, client.right, borders.top}, System::PartBorderTopActive},
            {"left", {0, besideCaption, client.left, client.bottom}, System::PartBorderLeftActive},
            {"right", {client.right, besideCaption, shot.width, client.bottom}, System::PartBorderRightActive},
            {"bottom", {client.left, client.bottom, client.right, shot.height}, System::PartBorderBottomActive},
        };
        for (const auto& band : bands) {
            const COLORREF part = frame_fixture::MarkupPart(band.activePart + (scene.active ? 0 : 1));
            EXPECT_GT(screen_shots::share(shot, band.area, part, 2), 0.9) << band.name << " border";
        }
    }
    EXPECT_EQ(0.0, screen_shots::share(shot, captionBand, ::GetSysColor(scene.active ? COLOR_ACTIVECAPTION
                                                                                    : COLOR_INACTIVECAPTION), 0));
}

INSTANTIATE_TEST_SUITE_P(Looks, FrameHookLookScreens,
                         ::testing::Values(LookScene{L"image", L"active", true, false},
                                           LookScene{L"image", L"inactive", false, false},
                                           LookScene{L"image", L"status-bar", true, true},
                                           LookScene{L"system", L"active", true, false},
                                           LookScene{L"system", L"inactive", false, false}));

INSTANTIATE_TEST_SUITE_P(Scenes, FrameHookScreens,
                         ::testing::Values(Scene{L"active", true, false, false}, Scene{L"inactive", false, false, false},
                                           Scene{L"status-bar", true, true, false},
                                           Scene{L"maximised", true, false, true}));
} // namespace
