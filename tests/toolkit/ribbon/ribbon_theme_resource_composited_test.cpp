// The image ribbon theme on a composited (desktop-composition) frame: the caption filled black for
// the glass, a flat frame's tab-row picture split between the tab row and the caption above it,
// and the quick-access strip's own picture on glass. Composition is turned on and off through the
// toolkit's composition entries and the frame's own composition-changed message, as a system
// would switch it; the glass itself is never shown by the test bed's system, so the black stays
// black on its screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ribbon_theme_fixture.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/themes/paint_manager.h"

using namespace ribbon_fixture;

namespace
{
const COLORREF kRibbonFace = RGB(201, 203, 205);
const COLORREF kBlack = RGB(0, 0, 0);

// "RIBBONTABBACKGROUNDDWM" of the fixture style: six bands of ten rows.
const int kBandRows = 10;
const int kBands = 6;
COLORREF GlassPictureRow(int row)
{
    return Part(L"RIBBONTABBACKGROUNDDWM", row / kBandRows);
}

// The composition entries in force while a test lives: composition as the flag says, nothing
// handled by the system's caption, no glass to extend.
BOOL g_bComposition = TRUE;
HRESULT WINAPI HandleNothing(HWND, UINT, WPARAM, LPARAM, LRESULT*)
{
    return S_FALSE;
}
HRESULT WINAPI AnswerComposition(BOOL* pEnabled)
{
    *pEnabled = g_bComposition;
    return S_OK;
}
HRESULT WINAPI ExtendNothing(HWND, const MARGINS*)
{
    return S_OK;
}

class ResourceRibbonComposited : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
        // The image look installed over a classic owner: the command-bar looks of the image family
        // draw the frame themselves and keep composition off, a classic one leaves the frame to
        // the system. The owner is made while composition answers on; the host then answers off
        // for its life, so the composition entries are put in force again over its own.
        g_bComposition = TRUE;
        const QTKDwmFunctionTable composed = {&HandleNothing, &AnswerComposition, &ExtendNothing};
        m_systemEntries = QTKSetDwmFunctions(composed);
        m_bEntriesSet = true;
        m_host.reset(new ribbon_host::RibbonHost(0));
        m_hostEntries = QTKSetDwmFunctions(composed);
        ASSERT_TRUE(CQTKPaintManager::FrameDwmAllowed());
        m_host->UseRibbonPaintManager(new CQTKRibbonThemeResource(m_host->m_host.m_pPaintManager));
        ASSERT_TRUE(m_host->Create(CRect(40, 40, 840, 500)));
        m_pRibbon = m_host->Ribbon();
        m_pTheme = dynamic_cast<CQTKRibbonThemeResource*>(m_pRibbon->RibbonPaintManager());
        ASSERT_NE(nullptr, m_pTheme);
        m_host->Manager().Options->DisableIfNoHandler = FALSE;
        ::SetWindowTextW(m_host->FrameHwnd(), L"On glass");

        // A tab with a group, a round system button and two quick-access buttons above the ribbon.
        m_pHome = ribbon_host::AddTab(m_pRibbon, L"Home");
        ribbon_host::AddGroup(m_pHome, L"Clipboard");
        ribbon_host::AddTab(m_pRibbon, L"View");
        m_pSystem = new CQTKRibbonControlSystemButton();
        m_pRibbon->GetControls()->InsertWithId(m_pSystem, 5100, L"", 0);
        m_pRibbon->m_pSystemButton = m_pSystem;
        for (int i = 0; i < 2; ++i) {
            CQTKControlButton* pButton = new CQTKControlButton();
            pButton->Caption = L"Quick";
            m_pRibbon->GetQuickAccessControls()->InsertWithId(pButton, 700 + i);
        }
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(m_pHome);
        m_pRibbon->ShowTabGroups(m_pHome);
        m_host->Relayout();
        desktop_input::SendMouseMove(POINT{1000, 700});
        desktop_input::PumpFor(20);
    }
    void TearDown() override
    {
        // The host gives back the entries it found when it goes: ours go first.
        if (m_host) {
            QTKSetDwmFunctions(m_hostEntries);
            m_host.reset();
        }
        if (m_bEntriesSet)
            QTKSetDwmFunctions(m_systemEntries);
        ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
    }

    // Composition as the system would switch it: the frame hears of the change and lays out again.
    void SetComposition(BOOL bOn)
    {
        g_bComposition = bOn;
        ::SendMessageW(m_host->FrameHwnd(), WM_DWMCOMPOSITIONCHANGED, 0, 0);
        m_host->Relayout();
    }
    void UseStyle(LPCWSTR lpszIni)
    {
        ResourceImagesInstance()->SetIni(lpszIni);
        m_pTheme->RefreshMetrics();
        m_host->Relayout();
    }
    // The bar's background and caption slots, as the ribbon paints them, on a canvas of its client.
    std::unique_ptr<DibCanvas> PaintBackground() const
    {
        CRect rc;
        ::GetClientRect(m_pRibbon->GetSafeHwnd(), &rc);
        std::unique_ptr<DibCanvas> canvas(new DibCanvas(rc.Width(), rc.Height(), kBackground));
        CDC* pDC = CDC::FromHandle(canvas->dc());
        m_pTheme->FillRibbonBar(pDC, m_pRibbon);
        m_pTheme->DrawFrameCaptionBar(pDC, m_pRibbon, m_pRibbon->FrameHookActiveFlag());
        ::GdiFlush();
        return canvas;
    }

    std::unique_ptr<ribbon_host::RibbonHost> m_host;
    QTKDwmFunctionTable m_systemEntries = {};
    QTKDwmFunctionTable m_hostEntries = {};
    bool m_bEntriesSet = false;
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKRibbonThemeResource* m_pTheme = nullptr;
    CQTKRibbonTab* m_pHome = nullptr;
    CQTKRibbonControlSystemButton* m_pSystem = nullptr;
};

// ---- Memory rows ----------------------------------------------------------------------------------

TEST_F(ResourceRibbonComposited, TheCaptionIsBlackForTheGlassAndAFlatFramesPictureSpansTabRowAndCaption)
{
    const struct
    {
        const char* what;
        BOOL composited;
        BOOL flat;
        BOOL inactive;  // another window holds the activation
    } rows[] = {
        {"composited, flat frame", TRUE, TRUE, FALSE},
        {"composited, flat frame, inactive: still the glass picture", TRUE, TRUE, TRUE},
        {"composited, framed", TRUE, FALSE, FALSE},
        {"composited, framed, inactive", TRUE, FALSE, TRUE},
        {"drawn frame, flat", FALSE, TRUE, FALSE},
        {"drawn frame, flat, inactive", FALSE, TRUE, TRUE},
        {"drawn frame, framed", FALSE, FALSE, FALSE},
        {"composited again, flat frame", TRUE, TRUE, FALSE},
    };
    const COLORREF kInactiveFace = RGB(181, 183, 185);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        UseStyle(row.flat ? L"RIBBON_STYLE_INI" : L"RIBBON_STYLE3_INI");
        SetComposition(row.composited);
        ::SendMessageW(m_host->FrameHwnd(), WM_NCACTIVATE, row.inactive ? FALSE : TRUE, 0);
        ASSERT_EQ(!row.inactive, !!m_pRibbon->FrameHookActiveFlag());
        ASSERT_EQ(row.composited, !!m_host->m_host.Hook()->IsDwmEnabled());
        ASSERT_EQ(row.composited, !!m_pRibbon->IsFrameHookEnabled());
        ASSERT_EQ(row.flat, !!m_pTheme->FlatFrame);

        std::unique_ptr<DibCanvas> canvas = PaintBackground();
        const CRect rcTabs = m_pRibbon->m_rcTabs;
        const CRect rcCaption = m_pRibbon->m_rcCaption;
        const int nTabRow = rcTabs.Height();
        ASSERT_GT(rcTabs.top, 2) << "a caption above the tab row";
        ASSERT_LT(nTabRow, kBands * kBandRows) << "the picture is taller than the tab row";
        ASSERT_EQ(rcCaption.bottom, rcTabs.top);
        // The right end: no tab, no quick access, no caption text.
        const int x = canvas->width() - 3;
        const int yCaption = std::max<int>(rcCaption.top, 0) + 1;
        SCOPED_TRACE(testing::Message() << "caption " << rcCaption.top << ".." << rcCaption.bottom << ", tabs "
                                        << rcTabs.top << ".." << rcTabs.bottom);

        if (row.composited && row.flat) {
            // The tab row shows the picture's lowest rows, bottom-aligned; the caption its rows
            // above those, bottom-aligned on the tab row's top: one picture across both.
            const int firstInTabRow = kBands * kBandRows - nTabRow;
            EXPECT_EQ(GlassPictureRow(kBands * kBandRows - 1), canvas->At(x, rcTabs.bottom - 1));
            EXPECT_EQ(GlassPictureRow(firstInTabRow), canvas->At(x, rcTabs.top));
            EXPECT_EQ(GlassPictureRow(firstInTabRow - 1), canvas->At(x, rcTabs.top - 1));
            const int yTop = rcTabs.top - firstInTabRow;  // where the picture's first row lands
            if (yTop >= 0) {
                EXPECT_EQ(GlassPictureRow(0), canvas->At(x, yTop));
                if (yTop > std::max<int>(rcCaption.top, 0)) {
                    EXPECT_EQ(kBlack, canvas->At(x, yTop - 1)) << "the caption above the picture";
                }
            } else {
                EXPECT_EQ(GlassPictureRow(-yTop), canvas->At(x, 0)) << "the picture reaches past the top";
            }
        } else if (row.composited) {
            EXPECT_EQ(kBlack, canvas->At(x, yCaption));
            EXPECT_EQ(kBlack, canvas->At(x, rcTabs.top - 1));
            EXPECT_EQ(kRibbonFace, canvas->At(x, rcTabs.top));
            EXPECT_EQ(kRibbonFace, canvas->At(x, rcTabs.bottom - 1));
        } else {
            // The drawn frame's caption strip: its right end, by activation; a flat frame's tab
            // row takes the inactive face.
            const COLORREF tabRow = row.flat && row.inactive ? kInactiveFace : kRibbonFace;
            EXPECT_EQ(Part(L"FRAMETOPRIGHT", row.inactive ? 1 : 0), canvas->At(x, rcTabs.top - 1));
            EXPECT_EQ(tabRow, canvas->At(x, rcTabs.top));
            EXPECT_EQ(tabRow, canvas->At(x, rcTabs.bottom - 1));
        }
        EXPECT_EQ(kRibbonFace, canvas->At(x, rcTabs.bottom)) << "below the tab row";

        // The quick-access strip beside the round system button: its glass picture on a
        // composited frame. It starts 15 pixels left of the row.
        const CRect rcQuickAccess = m_pRibbon->m_rcQuickAccess;
        ASSERT_FALSE(rcQuickAccess.IsRectEmpty());
        const int yStrip = std::max<int>(rcQuickAccess.top + 2, 0) + 1;
        const COLORREF strip = Part(row.composited ? L"RIBBONQUICKACCESSAREADWM" : L"RIBBONQUICKACCESSAREA", 0);
        EXPECT_EQ(strip, canvas->At(rcQuickAccess.left - 15, yStrip));
        EXPECT_EQ(strip, canvas->At(rcQuickAccess.right - 1, yStrip));
        EXPECT_NE(strip, canvas->At(rcQuickAccess.left - 16, yStrip));
    }
}

// The system draws a composited frame's activation itself, but the ribbon draws the caption's
// text and the looks read the frame's active state: the state must follow the frame and the
// ribbon must be painted again, while the message still reaches the frame's own procedure.
TEST_F(ResourceRibbonComposited, OnGlassTheRibbonFollowsTheFramesActivationAndPaintsAgain)
{
    SetComposition(TRUE);
    CQTKCommandBarsFrameHook* pHook = m_host->m_host.Hook();
    ASSERT_TRUE(pHook->IsDwmEnabled());
    const HWND hFrame = m_host->FrameHwnd();
    const HWND hRibbon = m_pRibbon->GetSafeHwnd();
    ::UpdateWindow(hRibbon);
    const CRect rcTabs = m_pRibbon->m_rcTabs;
    const CPoint probe(m_pRibbon->m_rcCaption.right - 10, rcTabs.top);
    const COLORREF kMark = RGB(7, 9, 11);

    const struct
    {
        const char* what;
        WPARAM active;
        BOOL repaint;  // the state changed: the ribbon paints again
    } rows[] = {
        {"deactivated", FALSE, TRUE},
        {"deactivated again", FALSE, FALSE},
        {"activated", TRUE, TRUE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A mark over the ribbon on the screen that only the ribbon's painting removes.
        HDC hDC = ::GetDC(hRibbon);
        CRect rcClient;
        ::GetClientRect(hRibbon, &rcClient);
        HBRUSH hMark = ::CreateSolidBrush(kMark);
        ::FillRect(hDC, &rcClient, hMark);
        ::DeleteObject(hMark);
        ::GdiFlush();
        ASSERT_EQ(kMark, ::GetPixel(hDC, probe.x, probe.y));
        ::ValidateRect(hRibbon, nullptr);
        const int seen = m_host->m_host.m_frame.Count(WM_NCACTIVATE);

        ::SendMessageW(hFrame, WM_NCACTIVATE, row.active, 0);

        EXPECT_EQ(row.active, (WPARAM)!!pHook->IsActive());
        EXPECT_EQ(row.active, (WPARAM)!!m_pRibbon->FrameHookActiveFlag());
        EXPECT_EQ(seen + 1, m_host->m_host.m_frame.Count(WM_NCACTIVATE)) << "the frame's own handling runs";
        ::GdiFlush();
        const COLORREF shown = ::GetPixel(hDC, probe.x, probe.y);
        if (row.repaint)
            EXPECT_EQ(GlassPictureRow(kBands * kBandRows - rcTabs.Height()), shown) << screen_shots::hex(shown);
        else
            EXPECT_EQ(kMark, shown) << "nothing changed, nothing painted";
        ::ReleaseDC(hRibbon, hDC);
        ::InvalidateRect(hRibbon, nullptr, FALSE);
        ::UpdateWindow(hRibbon);
    }
}

// ---- The host frame on the screen -----------------------------------------------------------------

// A rectangle of a window's client area in the shot of the frame.
RECT InShot(const screen_shots::Shot& shot, HWND hWnd, RECT rc)
{
    ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    ::OffsetRect(&rc, -shot.window.left, -shot.window.top);
    return rc;
}

TEST_F(ResourceRibbonComposited, TheHostFrameShowsTheRibbonReachingIntoTheCompositedCaption)
{
    const struct
    {
        const wchar_t* page;
        BOOL flat;
    } rows[] = {{L"flat_frame", TRUE}, {L"framed", FALSE}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "flat " << row.flat);
        UseStyle(row.flat ? L"RIBBON_STYLE_INI" : L"RIBBON_STYLE3_INI");
        SetComposition(TRUE);
        ASSERT_TRUE(m_pRibbon->IsFrameHookEnabled());
        const HWND hRibbon = m_pRibbon->GetSafeHwnd();

        // The client reaches the window's top: the ribbon's caption takes the place of the frame's.
        RECT rcFrame, rcRibbon;
        ::GetWindowRect(m_host->FrameHwnd(), &rcFrame);
        ::GetWindowRect(hRibbon, &rcRibbon);
        EXPECT_EQ(rcFrame.top, rcRibbon.top);

        const screen_shots::Shot shot = screen_shots::capture(m_host->FrameHwnd());
        ASSERT_FALSE(shot.empty());
        ribbon_host::SaveCheckedShot(shot, L"dwm", row.page);

        const CRect rcTabs = m_pRibbon->m_rcTabs;
        const CRect rcQuickAccess = m_pRibbon->m_rcQuickAccess;
        CRect rcClient;
        ::GetClientRect(hRibbon, &rcClient);
        // Probes at the right end, where neither tabs nor caption text nor the quick access lie.
        const int xRight = rcClient.right - 3;
        const auto pixel = [&](int x, int y) {
            const RECT rc = InShot(shot, hRibbon, RECT{x, y, x + 1, y + 1});
            return shot.at(rc.left, rc.top);
        };
        if (row.flat) {
            // The tabs' rectangle reaches one row into the groups, which cover that row: the
            // tab row's last row on the screen is the one above the groups.
            const int firstInTabRow = kBands * kBandRows - rcTabs.Height();
            const int lastShown = m_pRibbon->m_rcGroups.top - 1;
            ASSERT_LT(lastShown, rcTabs.bottom);
            EXPECT_EQ(GlassPictureRow(firstInTabRow + lastShown - rcTabs.top), pixel(xRight, lastShown));
            EXPECT_EQ(GlassPictureRow(firstInTabRow), pixel(xRight, rcTabs.top));
            EXPECT_EQ(GlassPictureRow(firstInTabRow - 1), pixel(xRight, rcTabs.top - 1));
        } else {
            EXPECT_EQ(kBlack, pixel(xRight, 1)) << "the glass's black";
            EXPECT_EQ(kBlack, pixel(xRight, rcTabs.top - 1));
            EXPECT_EQ(kRibbonFace, pixel(xRight, rcTabs.top + 1));
        }
        // The quick-access strip on glass, left of the first quick-access button.
        const int yStrip = std::max<int>(rcQuickAccess.top + 2, 0) + 1;
        EXPECT_EQ(Part(L"RIBBONQUICKACCESSAREADWM", 0), pixel(rcQuickAccess.left - 12, yStrip));
        // The groups below the tab row in the look's own pictures.
        const RECT rcGroupsRight = InShot(shot, hRibbon, CRect(xRight - 20, m_pRibbon->m_rcGroups.top + 10, xRight,
                                                                m_pRibbon->m_rcGroups.bottom - 10));
        EXPECT_GE(screen_shots::share(shot, rcGroupsRight, Part(L"RIBBONGROUPS", 0), 2), 0.9)
            << "mostly " << screen_shots::hex(screen_shots::dominant(shot, rcGroupsRight));
    }
}
// Contextual tabs on glass: their headers' pictures in the caption, their runs' backgrounds over
// the flat frame's tab-row picture.
TEST_F(ResourceRibbonComposited, ContextualHeadersAndRunsShowOnTheCompositedCaptionAndTabRow)
{
    CQTKRibbonTab* pDesign = ribbon_host::AddTab(m_pRibbon, L"Design");
    pDesign->ContextColor = 1;
    pDesign->ContextCaption = L"Table Tools";
    CQTKRibbonTab* pFormat = ribbon_host::AddTab(m_pRibbon, L"Format");
    pFormat->ContextColor = 3;
    pFormat->ContextCaption = L"Chart";
    SetComposition(TRUE);
    ASSERT_TRUE(m_pRibbon->IsFrameHookEnabled());
    CQTKRibbonTabContextHeaders* pHeaders = m_pRibbon->m_pContextHeaders;
    ASSERT_NE(nullptr, pHeaders);
    ASSERT_EQ(2, pHeaders->GetSize());
    const CRect rcBlue = pHeaders->GetAt(0)->m_rcRect, rcGreen = pHeaders->GetAt(1)->m_rcRect;
    ASSERT_LT(rcBlue.top, m_pRibbon->m_rcTabs.top) << "the headers sit in the caption";

    const screen_shots::Shot shot = screen_shots::capture(m_host->FrameHwnd());
    ASSERT_FALSE(shot.empty());
    ribbon_host::SaveCheckedShot(shot, L"dwm", L"contextual");
    const HWND hRibbon = m_pRibbon->GetSafeHwnd();
    const CRect rcDesign = pDesign->GetRect(), rcFormat = pFormat->GetRect();
    const struct
    {
        const char* what;
        CRect area;  // in the ribbon's client
        COLORREF colour;
    } probes[] = {
        // The headers' top rows, above their text (a one-tab header is filled by its text).
        {"blue header", CRect(rcBlue.left + 2, std::max<int>(rcBlue.top, 0) + 1, rcBlue.right - 2,
                              std::max<int>(rcBlue.top, 0) + 3),
         Part(L"CONTEXTTABBLUEHEADER", 0)},
        {"green header", CRect(rcGreen.left + 2, std::max<int>(rcGreen.top, 0) + 1, rcGreen.right - 2,
                               std::max<int>(rcGreen.top, 0) + 3),
         Part(L"CONTEXTTABGREENHEADER", 0)},
        // Unselected contextual tabs show their run's background, not the glass picture.
        {"blue run", CRect(rcDesign.left + 3, rcDesign.top + 4, rcDesign.left + 7, rcDesign.bottom - 3),
         Part(L"CONTEXTTABBLUEBACKGROUND", 0)},
        {"green run", CRect(rcFormat.right - 7, rcFormat.top + 4, rcFormat.right - 3, rcFormat.bottom - 3),
         Part(L"CONTEXTTABGREENBACKGROUND", 0)},
    };
    for (const auto& probe : probes) {
        const RECT area = InShot(shot, hRibbon, probe.area);
        EXPECT_GE(screen_shots::share(shot, area, probe.colour, 2), 0.9)
            << probe.what << ": mostly " << screen_shots::hex(screen_shots::dominant(shot, area));
    }
}
}  // namespace
