// The ribbon face of the image ribbon theme under a style that names no "RibbonFace": the look
// keeps the face it has without a style (the owner's button face) instead of the unset colour,
// which paints black, for the active and the inactive frame, in memory canvases and in the host
// frame (screen under build/artefacts/screens/ribbon/no_face/).
#include <gtest/gtest.h>

#include <memory>

#include "ribbon_theme_fixture.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"

using namespace ribbon_fixture;

namespace
{
const COLORREF kBlack = RGB(0, 0, 0);

// The face the image look has without a style: its owner's button face, once the owner has read
// its colours.
COLORREF FaceWithoutStyle(CQTKRibbonThemeResource* pTheme)
{
    const COLORREF face = pTheme->m_pPaintManager->LookupColor(COLOR_BTNFACE);
    EXPECT_NE(COLORREF(-1), face) << "the owner has not read its colours";
    return face;
}

TEST(RibbonThemeResourceFace, WithoutAFaceInTheStyleTheFacesKeepTheOwnersButtonFace)
{
    ThemeWithStyle theme(L"RIBBON_NOFACE_INI");
    ASSERT_TRUE(IsStyleIniLoaded());
    const COLORREF face = FaceWithoutStyle(theme.get());
    ASSERT_NE(COLORREF(-1), face);
    ASSERT_NE(kBlack, face) << "the test bed's button face must not be black for this check";
    const struct
    {
        const char* what;
        COLORREF actual;
    } rows[] = {
        {"RibbonFace", theme->RibbonFace},
        {"RibbonInactiveFace, which follows it", theme->RibbonInactiveFace},
    };
    for (const auto& row : rows)
        EXPECT_EQ(screen_shots::hex(face), screen_shots::hex(row.actual)) << row.what;
    // The other colours the style does name are still read from it.
    EXPECT_EQ(RGB(41, 43, 45), theme->GroupCaptionText);

    // The popup of a collapsed group on a tab whose colour has no pictures shows the face alone.
    GroupOnTab holder(2);
    holder.group()->m_rcGroup.SetRect(10, 10, 60, 50);
    DibCanvas canvas(70, 60, kBackground);
    theme->FillGroupPopupToolBar(CDC::FromHandle(canvas.dc()), holder.group(), nullptr);
    EXPECT_EQ(screen_shots::hex(face), screen_shots::hex(canvas.At(35, 30)));
}

class RibbonThemeResourceFaceHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetIni(L"RIBBON_NOFACE_INI");
        m_host.reset(new ribbon_host::RibbonHost(6));
        ASSERT_TRUE(m_host->Create(CRect(40, 40, 640, 360)));
        m_pRibbon = m_host->Ribbon();
        m_pTheme = dynamic_cast<CQTKRibbonThemeResource*>(m_pRibbon->GetRibbonPaintManager());
        ASSERT_NE(nullptr, m_pTheme);
        // As installing the look does: the owner's colours first, then the ribbon's.
        m_host->m_host.m_pPaintManager->RefreshMetrics();
        m_pTheme->RefreshMetrics();
        desktop_input::SendMouseMove(POINT{2, 2});
        CQTKRibbonTab* pHome = ribbon_host::AddTab(m_pRibbon, L"Home");
        ribbon_host::AddGroup(pHome, L"Clipboard");
        ribbon_host::AddTab(m_pRibbon, L"View");
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pHome);
        m_pRibbon->ShowTabGroups(pHome);
        m_host->Relayout();
    }
    void TearDown() override
    {
        m_host.reset();
        ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
    }

    std::unique_ptr<ribbon_host::RibbonHost> m_host;
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKRibbonThemeResource* m_pTheme = nullptr;
};

TEST_F(RibbonThemeResourceFaceHost, TheBarIsFilledWithTheKeptFaceWhetherTheFrameIsActiveOrNot)
{
    const COLORREF face = FaceWithoutStyle(m_pTheme);
    ASSERT_TRUE(m_pTheme->FlatFrame) << "the style's flat frame fills an inactive tab row on its own";
    for (BOOL bActive : {TRUE, FALSE}) {
        SCOPED_TRACE(bActive ? "active frame" : "inactive frame");
        ::SendMessageW(m_host->FrameHwnd(), WM_NCACTIVATE, bActive, 0);
        ASSERT_NE(nullptr, m_pRibbon->FrameHook());
        ASSERT_EQ(bActive, m_pRibbon->FrameHook()->IsActive());
        CRect rcClient;
        ::GetClientRect(m_pRibbon->GetSafeHwnd(), &rcClient);
        DibCanvas canvas(rcClient.Width(), rcClient.Height(), kBackground);
        m_pTheme->FillRibbonBar(CDC::FromHandle(canvas.dc()), m_pRibbon);
        const CRect rcTabs = m_pRibbon->m_rcTabs;
        const int right = rcClient.Width() - 1, bottom = rcClient.Height();
        const struct
        {
            const char* where;
            int x, y;
        } samples[] = {
            {"tab row, left end", 0, rcTabs.top},
            {"tab row, right end", right, rcTabs.CenterPoint().y},
            {"below the tab row", right / 2, rcTabs.bottom},
            {"last row", right / 2, bottom - 1},
        };
        for (const auto& sample : samples)
            EXPECT_EQ(screen_shots::hex(face), screen_shots::hex(canvas.At(sample.x, sample.y))) << sample.where;
    }
    ::SendMessageW(m_host->FrameHwnd(), WM_NCACTIVATE, TRUE, 0);
}

TEST_F(RibbonThemeResourceFaceHost, TheHostShowsTheKeptFaceBesideTheTabsNotBlack)
{
    const COLORREF face = FaceWithoutStyle(m_pTheme);
    const screen_shots::Shot shot = screen_shots::capture(m_host->FrameHwnd(), 100);
    ASSERT_FALSE(shot.empty());
    EXPECT_FALSE(screen_shots::save(shot, L"ribbon", L"no_face", L"host").empty());
    // The tab row right of the last tab, in shot coordinates.
    CRect rcRow = m_pRibbon->m_rcTabs;
    rcRow.left = rcRow.right - 80;
    rcRow.DeflateRect(0, 2);
    ::MapWindowPoints(m_pRibbon->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&rcRow), 2);
    rcRow.OffsetRect(-shot.window.left, -shot.window.top);
    EXPECT_GE(screen_shots::share(shot, rcRow, face, 2), 0.9)
        << "mostly " << screen_shots::hex(screen_shots::dominant(shot, rcRow));
    EXPECT_LT(screen_shots::share(shot, rcRow, kBlack, 8), 0.05);
}
}  // namespace
