// The ribbon face of the image ribbon theme under a style that names no "RibbonFace": the look
// keeps the face it has without a style (the owner's button face) instead of the unset colour,
// which paints black, for the active and the inactive frame and for the application popup's second
// column; a minimised ribbon's edge lines likewise keep the owner's shadow and highlight. In memory
// canvases and in the host frame (screens under build/artefacts/screens/ribbon/no_face/).
#include <gtest/gtest.h>

#include <memory>

#include "ribbon_theme_fixture.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_system_popup.h"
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

// A minimised ribbon marks its bottom edge with two lines: where the style names no colours for
// them they take the owner's button shadow and highlight, not the unset colour's black.
TEST_F(RibbonThemeResourceFaceHost, AMinimisedRibbonsEdgeLinesKeepTheOwnersShadowAndHighlight)
{
    const COLORREF shadow = m_pTheme->m_pPaintManager->LookupColor(COLOR_BTNSHADOW);
    const COLORREF highlight = m_pTheme->m_pPaintManager->LookupColor(COLOR_BTNHIGHLIGHT);
    ASSERT_NE(COLORREF(-1), shadow);
    ASSERT_NE(COLORREF(-1), highlight);
    m_pRibbon->SetRibbonMinimized(TRUE);
    m_host->Relayout();
    ASSERT_FALSE(m_pRibbon->IsGroupsVisible());
    CRect rcClient;
    ::GetClientRect(m_pRibbon->GetSafeHwnd(), &rcClient);
    DibCanvas canvas(rcClient.Width(), rcClient.Height(), kBackground);
    m_pTheme->FillRibbonBar(CDC::FromHandle(canvas.dc()), m_pRibbon);
    m_pRibbon->SetRibbonMinimized(FALSE);
    const int right = rcClient.Width() - 1, bottom = rcClient.Height();
    const struct
    {
        const char* what;
        int x, y;
        COLORREF expected;
    } samples[] = {
        {"shadow line, left end", 0, bottom - 2, shadow},
        {"shadow line, right end", right, bottom - 2, shadow},
        {"highlight line, middle", right / 2, bottom - 1, highlight},
    };
    for (const auto& sample : samples)
        EXPECT_EQ(screen_shots::hex(sample.expected), screen_shots::hex(canvas.At(sample.x, sample.y))) << sample.what;
}

TEST_F(RibbonThemeResourceFaceHost, TheHostShowsTheKeptFaceBesideTheTabsNotBlack)
{
    const COLORREF face = FaceWithoutStyle(m_pTheme);
    const screen_shots::Shot shot = screen_shots::capture(m_host->FrameHwnd());
    ASSERT_FALSE(shot.empty());
    ribbon_host::SaveCheckedShot(shot, L"no_face", L"host");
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
// The application popup's second column (from the first control that starts a column) takes the
// ribbon face where the style names no colour for it; the first column keeps the popup's picture.
TEST_F(RibbonThemeResourceFaceHost, TheApplicationPopupsSecondColumnTakesTheKeptFace)
{
    const COLORREF face = FaceWithoutStyle(m_pTheme);
    CQTKRibbonControlSystemButton* pButton = new CQTKRibbonControlSystemButton();
    m_pRibbon->GetControls()->InsertWithId(pButton, 5100, L"", 0);
    m_pRibbon->m_pSystemButton = pButton;
    CQTKRibbonSystemPopupBar* pPopup = new CQTKRibbonSystemPopupBar();
    pPopup->CommandBars = &m_host->Manager();
    pPopup->GetControls()->SetCommandBars(&m_host->Manager());
    for (const wchar_t* caption : {L"&New", L"&Open", L"&Save"})
        pPopup->GetControls()->Add(qtkControlButton, 4000 + pPopup->ControlCount())->AssignCaption(caption);
    // The list caption starts the second column, where the recent files stand.
    CQTKControl* pSecond = pPopup->GetControls()->InsertWithId(new CQTKRibbonControlSystemPopupBarListCaption(),
                                                               4100, L"", -1, FALSE);
    pSecond->AssignCaption(L"Recent");
    pButton->SetCommandBar(pPopup);
    pPopup->InternalRelease();
    m_host->Relayout();

    pButton->Selected = 1;
    ASSERT_TRUE(pButton->SetPopupOpen(TRUE));
    desktop_input::PumpFor(100);
    ASSERT_TRUE(pPopup->m_hWnd && ::IsWindowVisible(pPopup->m_hWnd));
    ASSERT_TRUE(pSecond->Wrap) << "the list caption starts the second column";
    const CRect rcColumn = pSecond->RowRect;
    const screen_shots::Shot shot = ribbon_host::DrawBarClient(pPopup, kBackground);
    pButton->SetPopupOpen(FALSE);
    desktop_input::PumpFor(20);
    ASSERT_FALSE(shot.empty());
    ribbon_host::SaveCheckedShot(shot, L"no_face", L"application_popup");

    // The column, sampled below its caption and clear of the caption's text; the popup's left border
    // keeps its picture.
    const CRect rcSecond = pSecond->GetRect();
    ASSERT_GT(rcSecond.left, 2);
    ASSERT_GT(rcColumn.bottom, rcSecond.bottom + 6);
    const RECT column = {rcSecond.left + 4, rcSecond.bottom + 1, rcSecond.right - 4, rcSecond.bottom + 5};
    EXPECT_GE(screen_shots::share(shot, column, face, 2), 0.9)
        << "mostly " << screen_shots::hex(screen_shots::dominant(shot, column));
    EXPECT_LT(screen_shots::share(shot, column, kBlack, 8), 0.05);
    const CRect rcBorders = pPopup->GetBorders();
    ASSERT_GT(rcBorders.left, 0);
    const RECT beside = {0, rcSecond.top + 2, rcBorders.left, rcSecond.bottom - 2};
    EXPECT_GE(screen_shots::share(shot, beside, Part(L"RIBBONSYSTEMMENU", 0), 2), 0.9)
        << "mostly " << screen_shots::hex(screen_shots::dominant(shot, beside));
}
}  // namespace
