// The flat ribbon looks in the host frame, made by their command-bar themes with the fixture
// style ini and archive: the tab row and group area fills, the background picture set through the
// command-bar theme, and a screenshot per look (active with a contextual tab, inactive and
// minimised) under build/artefacts/screens/ribbon/<look>/.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ribbon_flat_fixture_colors.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "tests/toolkit/ribbon/ribbon_flat_theme_support.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_office2013.h"
#include "toolkit/themes/frame_dwm_permission.h"
#include "toolkit/themes/office2013_theme.h"
#include "toolkit/themes/paint_manager.h"

using namespace ribbon_flat_test;
namespace fx = ribbon_flat_fixture;

namespace
{
struct FlatLook
{
    int nThemeId;
    const char* name;
    bool windows10;  // the accent-following look with Windows 10 tabs and headers
    bool rounded;    // the frame look cuts the window's corners round
};

// The Windows 11 ribbon look is the Windows 10 one under another class; its frame look rounds the
// window and paints its shadow under the whole frame.
const FlatLook kLooks[] = {
    {12, "office2013", false, false}, {16, "vs2015", false, false}, {17, "windows10", true, false},
    {18, "vs2017", false, false},     {19, "vs2019", false, false}, {20, "vs2022", false, false},
    {21, "windows11", true, true},
};

// Each window corner beside a point in the middle of an edge that holds the corner's border: a
// square frame paints the corner like that edge, a rounded one leaves it outside the window.
struct CornerProbe
{
    const char* corner;
    int cornerX, cornerY;  // 0 for the left or top, 1 for the right or bottom
    int edgeX, edgeY;      // 0, 1, or 2 for the middle
};
const CornerProbe kCorners[] = {
    {"top left", 0, 0, 2, 0},
    {"top right", 1, 0, 1, 2},
    {"bottom left", 0, 1, 2, 1},
    {"bottom right", 1, 1, 2, 1},
};

POINT ProbePoint(const screen_shots::Shot& shot, int x, int y)
{
    const auto place = [](int where, int size) { return where == 0 ? 0 : where == 1 ? size - 1 : size / 2; };
    return POINT{place(x, shot.width), place(y, shot.height)};
}

CQTKRibbonOffice2013Theme* FlatThemeOf(ribbon_host::RibbonHost& host)
{
    CQTKRibbonPaintManager* pRibbonTheme = host.m_host.m_pPaintManager->m_pRibbonPaintManager;
    return pRibbonTheme && pRibbonTheme->IsKindOf(RUNTIME_CLASS(CQTKRibbonOffice2013Theme))
               ? static_cast<CQTKRibbonOffice2013Theme*>(pRibbonTheme)
               : nullptr;
}

// Home and Insert, and a red contextual tab; Home selected.
void AddContent(CQTKRibbonBar* pRibbon)
{
    CQTKRibbonTab* pHome = ribbon_host::AddTab(pRibbon, L"Home");
    ribbon_host::AddGroup(pHome, L"Clipboard");
    ribbon_host::AddGroup(ribbon_host::AddTab(pRibbon, L"Insert"), L"Pictures");
    CQTKRibbonTab* pContext = ribbon_host::AddTab(pRibbon, L"Layout");
    pContext->ContextColor = 4;
    pContext->ContextCaption = L"Table Tools";
    pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pHome);
    pRibbon->ShowTabGroups(pHome);
}

// A rectangle of the ribbon's client area in the coordinates of a shot of the frame.
RECT InShot(const screen_shots::Shot& shot, CQTKRibbonBar* pRibbon, const CRect& rc)
{
    POINT pt = {rc.left, rc.top};
    ::ClientToScreen(pRibbon->GetSafeHwnd(), &pt);
    const int dx = pt.x - shot.window.left - rc.left, dy = pt.y - shot.window.top - rc.top;
    return RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
}

class FlatRibbonScreens : public ::testing::TestWithParam<FlatLook>
{
protected:
    void SetUp() override { EnsureToolkitServices(); }
};

TEST_P(FlatRibbonScreens, TheLookPaintsItsTabsTabRowAndHeadersInTheHostFrame)
{
    const FlatLook look = GetParam();
    FrameDwmScope dwm;
    StyleIniScope style(L"FLAT_STYLE_INI");
    ribbon_host::RibbonHost host(look.nThemeId);
    CQTKRibbonOffice2013Theme* pTheme = FlatThemeOf(host);
    ASSERT_NE(nullptr, pTheme) << "the command-bar theme makes a flat ribbon look";
    // The host's paint manager is not refreshed before its frame exists: the look's first
    // refresh loads its parts.
    pTheme->RefreshMetrics();
    EXPECT_STREQ("CQTKRibbonOffice2013Theme", pTheme->GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(look.windows10, dynamic_cast<CQTKRibbonThemeNativeWindows10*>(pTheme) != nullptr);
    ASSERT_TRUE(host.Create(CRect(30, 30, 830, 330)));
    CQTKRibbonBar* pRibbon = host.Ribbon();
    ::SetWindowTextW(host.FrameHwnd(), L"Flat ribbon");
    AddContent(pRibbon);
    host.Relayout();
    host.m_host.RaiseAboveShadow();
    ASSERT_TRUE(pTheme->ArePartsLoaded());
    const std::wstring folder(look.name, look.name + std::strlen(look.name));

    CQTKRibbonTab* pHome = pRibbon->GetSelectedTab();
    ASSERT_NE(nullptr, pHome);
    ASSERT_NE(nullptr, pRibbon->m_pContextHeaders);
    ASSERT_EQ(1, pRibbon->m_pContextHeaders->GetSize());
    const CRect rcHeader = pRibbon->m_pContextHeaders->GetAt(0)->m_rcRect;
    const CRect rcHome = pHome->GetRect();
    CRect rcClient;
    ::GetClientRect(pRibbon->GetSafeHwnd(), &rcClient);

    for (BOOL bActive : {TRUE, FALSE}) {
        ::SendMessageW(host.FrameHwnd(), WM_NCACTIVATE, bActive, 0);
        desktop_input::PumpFor(60);
        // Taken as the frame stands: bringing it to the front would activate it again.
        const screen_shots::Shot shot = screen_shots::capture(
            host.FrameHwnd(), bActive ? screen_shots::Activation::bringToFront : screen_shots::Activation::asItStands);
        ASSERT_FALSE(shot.empty());
        ribbon_host::SaveCheckedShot(shot, folder, bActive ? L"active" : L"inactive");

        // The frame is on the screen, above its shadow: square or round at the corners.
        for (const CornerProbe& probe : kCorners) {
            const POINT ptCorner = ProbePoint(shot, probe.cornerX, probe.cornerY);
            const POINT ptEdge = ProbePoint(shot, probe.edgeX, probe.edgeY);
            const COLORREF clrCorner = shot.at(ptCorner.x, ptCorner.y), clrEdge = shot.at(ptEdge.x, ptEdge.y);
            EXPECT_EQ(!look.rounded, screen_shots::similar(clrEdge, clrCorner, 1))
                << probe.corner << ": corner " << screen_shots::hex(clrCorner) << ", edge "
                << screen_shots::hex(clrEdge);
        }

        // The selected tab in the none entry's back, outlined at the top.
        const RECT rcTab = InShot(shot, pRibbon, rcHome);
        EXPECT_TRUE(screen_shots::similar(IniColor(L"CommandBars.Ribbon.TabContext", L"ColorNoneBack"),
                                          shot.at(rcTab.left + 4, rcTab.bottom - 3), 1))
            << screen_shots::hex(shot.at(rcTab.left + 4, rcTab.bottom - 3));
        // The tab row beyond the last tab, in the active frame: the active band colour.
        if (bActive) {
            const RECT rcRow = InShot(shot, pRibbon, CRect(rcClient.right - 12, rcHome.top + 2, rcClient.right - 4,
                                                           rcHome.top + 4));
            const COLORREF clrBand = IniColor(L"CommandBars.Ribbon", L"RibbonInactiveFace");
            EXPECT_GT(screen_shots::share(shot, rcRow, clrBand, 1), 0.9)
                << screen_shots::hex(screen_shots::dominant(shot, rcRow));
        }
        // The groups area: the group-rect part of no context (Home has none).
        const RECT rcGroups = InShot(shot, pRibbon, pRibbon->m_rcGroups);
        EXPECT_GT(screen_shots::share(shot, rcGroups, fx::kPartColors[qtkRibbonPartGroupRect], 1), 0.3)
            << screen_shots::hex(screen_shots::dominant(shot, rcGroups));
        // The red header's back near its bottom corner; the Windows 10 looks have no border band.
        const RECT rcHead = InShot(shot, pRibbon, rcHeader);
        const COLORREF clrRedBack = IniColor(L"CommandBars.Ribbon.TabContext", L"ColorRedBack");
        const COLORREF clrRedBorder = IniColor(L"CommandBars.Ribbon.TabContext", L"ColorRedBorder");
        EXPECT_TRUE(screen_shots::similar(clrRedBack, shot.at(rcHead.left + 3, rcHead.bottom - 2), 1))
            << screen_shots::hex(shot.at(rcHead.left + 3, rcHead.bottom - 2));
        EXPECT_TRUE(screen_shots::similar(look.windows10 ? clrRedBack : clrRedBorder,
                                          shot.at(rcHead.left + 3, rcHead.top + 1), 1))
            << screen_shots::hex(shot.at(rcHead.left + 3, rcHead.top + 1));
    }

    // Minimised: no groups; the selected tab shows as not selected while its popup is closed.
    pRibbon->SetRibbonMinimized(TRUE);
    host.Relayout();
    desktop_input::PumpFor(60);
    {
        const screen_shots::Shot shot = screen_shots::capture(host.FrameHwnd());
        ASSERT_FALSE(shot.empty());
        ribbon_host::SaveCheckedShot(shot, folder, L"minimised");
        const RECT rcTab = InShot(shot, pRibbon, pHome->GetRect());
        EXPECT_FALSE(screen_shots::similar(IniColor(L"CommandBars.Ribbon.TabContext", L"ColorNoneBack"),
                                           shot.at(rcTab.left + 4, rcTab.top + 4), 1))
            << screen_shots::hex(shot.at(rcTab.left + 4, rcTab.top + 4));
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, FlatRibbonScreens, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<FlatLook>& info) { return std::string(info.param.name); });

TEST(FlatRibbonHost, TheCommandBarThemeSetsTheBackgroundPictureDrawnAtTheRightEndByItsAspect)
{
    EnsureToolkitServices();
    FrameDwmScope dwm;
    StyleIniScope style(L"FLAT_STYLE_INI");
    ribbon_host::RibbonHost host(12);
    CQTKRibbonOffice2013Theme* pTheme = FlatThemeOf(host);
    ASSERT_NE(nullptr, pTheme);
    pTheme->RefreshMetrics();
    ASSERT_TRUE(host.Create(CRect(30, 30, 830, 330)));
    CQTKRibbonBar* pRibbon = host.Ribbon();
    AddContent(pRibbon);
    host.Relayout();

    ASSERT_TRUE(host.m_host.m_pPaintManager->IsKindOf(RUNTIME_CLASS(CQTKCommandBarsOffice2013Theme)));
    auto* pBarTheme = static_cast<CQTKCommandBarsOffice2013Theme*>(host.m_host.m_pPaintManager);
    EXPECT_FALSE(pBarTheme->SetRibbonBackImage(nullptr, 4)) << "no manager, nothing changes";
    EXPECT_EQ(0, pTheme->GetBackgroundImageKind());
    ASSERT_TRUE(pBarTheme->SetRibbonBackImage(&host.Manager(), 4));
    EXPECT_EQ(4, pTheme->GetBackgroundImageKind());
    EXPECT_EQ(std::wstring(fx::kPictureName), std::wstring(pTheme->GetBackgroundImageName()));

    CRect rcClient;
    ::GetClientRect(pRibbon->GetSafeHwnd(), &rcClient);
    DibCanvas canvas(rcClient.Width(), rcClient.Height() + 40, kBackground);
    pTheme->DrawBackgroundImage(CDC::FromHandle(canvas.dc()), pRibbon);
    // No composition: from the client top through the caption and the tab row.
    const int h = pTheme->GetRibbonCaptionHeight(pRibbon) + DpiScaleVertical(1) + pTheme->TabsHeightBase;
    const int w = static_cast<int>(static_cast<float>(h) / fx::kPictureHeight * fx::kPictureWidth);
    const int right = rcClient.right;
    EXPECT_EQ(fx::kPictureRight, canvas.At(right - 1, 1));
    EXPECT_EQ(fx::kPictureRight, canvas.At(right - 1, h - 1));
    EXPECT_EQ(fx::kPictureLeft, canvas.At(right - w, h / 2));
    EXPECT_EQ(fx::kPictureLeft, canvas.At(right - w / 2 - 2, h / 2));
    EXPECT_EQ(kBackground, canvas.At(right - w - 1, h / 2));
    EXPECT_EQ(kBackground, canvas.At(right - 1, h));

    // Kind 0 draws nothing.
    ASSERT_TRUE(pBarTheme->SetRibbonBackImage(&host.Manager(), 0));
    DibCanvas empty(rcClient.Width(), rcClient.Height(), kBackground);
    pTheme->DrawBackgroundImage(CDC::FromHandle(empty.dc()), pRibbon);
    EXPECT_EQ(kBackground, empty.At(right - 1, 1));

    // A look of another kind keeps no picture: the answer is FALSE.
    CQTKRibbonPaintManager* pOther = new CQTKRibbonThemeOffice2007System(host.m_host.m_pPaintManager);
    host.UseRibbonPaintManager(pOther);
    EXPECT_FALSE(pBarTheme->SetRibbonBackImage(&host.Manager(), 4));
}
}  // namespace
