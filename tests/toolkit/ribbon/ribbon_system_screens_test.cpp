// Screenshots of the application button's popup in the ribbon host under the image look with the
// fixture style: commands on the left, the recent-file list with a pinned and an unpinned entry,
// and the bottom-border buttons, and the round button drawn again where the popup covers it; under
// a look below id 12 and one from 12 on.
#include <gtest/gtest.h>

#include "platform/recent_file_list.h"
#include "platform/winapp.h"
#include "ribbon_fixture_colors.h"
#include "ribbon_theme_fixture.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_system_popup.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"

namespace
{
class RibbonSystemPopupScreens : public ::testing::TestWithParam<int>
{
};

TEST_P(RibbonSystemPopupScreens, ThePopupShowsItsColumnsListAndBottomButtons)
{
    const int nThemeId = GetParam();
    EnsureToolkitServices();
    ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
    CWinApp app(L"system popup screens");
    {
        ribbon_host::RibbonHost host(nThemeId);
        // The image ribbon look over every command-bar look: the popup's borders still follow
        // the command-bar look's id.
        host.UseRibbonPaintManager(new CQTKRibbonThemeResource(host.m_host.m_pPaintManager));
        ASSERT_TRUE(host.Create(CRect(30, 30, 830, 630)));
        CQTKRibbonBar* pRibbon = host.Ribbon();
        CQTKRibbonTab* pTab = new CQTKRibbonTab();
        pTab->m_strCaption = L"Home";
        pRibbon->GetControlTab()->InsertItemAt(0, pTab);
        pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pTab);

        CQTKRibbonControlSystemButton* pButton = new CQTKRibbonControlSystemButton();
        pRibbon->GetControls()->InsertWithId(pButton, 5100, L"", 0);
        pRibbon->m_pSystemButton = pButton;

        CQTKRibbonSystemPopupBar* pPopup = new CQTKRibbonSystemPopupBar();
        pPopup->CommandBars = &host.Manager();
        pPopup->GetControls()->SetCommandBars(&host.Manager());
        for (const wchar_t* caption : {L"&New layout", L"&Open layout", L"&Save layout", L"&Print"})
            pPopup->GetControls()->Add(qtkControlButton, 4000 + pPopup->ControlCount())->AssignCaption(caption);
        CQTKRibbonControlSystemRecentFileList* pList = new CQTKRibbonControlSystemRecentFileList();
        pPopup->GetControls()->InsertWithId(pList, 35003);
        pList->Wrap = TRUE;
        pList->AssignCaption(L"Recent layouts");
        for (const wchar_t* caption : {L"Options", L"Exit"}) {
            CQTKRibbonControlSystemPopupBarButton* pBottom = new CQTKRibbonControlSystemPopupBarButton();
            pPopup->GetControls()->InsertWithId(pBottom, 4100 + pPopup->ControlCount());
            pBottom->AssignCaption(caption);
            pBottom->Style = 1;
        }
        pButton->SetCommandBar(pPopup);
        pPopup->InternalRelease();

        CQTKPinableRecentFileList* pFiles = new CQTKPinableRecentFileList(57616, L"File%d", 4);
        app.m_pRecentFileList = pFiles;
        (*pFiles)[0] = L"C:\\Layouts\\Night & weekend.layout";
        (*pFiles)[1] = L"C:\\Layouts\\Entrance.layout";
        (*pFiles)[2] = L"C:\\Layouts\\Parking.layout";
        pFiles->EntryAt(0)->bPinned = TRUE;
        host.Relayout();

        pButton->Selected = 1;
        ASSERT_TRUE(pButton->SetPopupOpen(TRUE));
        desktop_input::PumpFor(100);
        ASSERT_TRUE(pPopup->m_hWnd && ::IsWindowVisible(pPopup->m_hWnd));

        // Drawn straight into a picture: the looks from 12 on leave nothing on the test bed's
        // screen to copy.
        const screen_shots::Shot shot = ribbon_host::DrawBarClient(pPopup);
        ASSERT_FALSE(shot.empty());
        wchar_t page[32];
        swprintf(page, 32, L"popup-theme%d", nThemeId);
        ribbon_host::SaveCheckedShot(shot, L"system", page);

        ASSERT_NE(nullptr, pRibbon->RibbonPaintManager());
        {
            // The list's caption draws its two edge lines in the style's colours across its width.
            CRect rcList = pList->GetRect();
            const int yShadow = rcList.bottom - DpiScaleVertical(6);
            const int yHighlight = rcList.bottom - DpiScaleVertical(5);
            const RECT shadowRow = {rcList.left + 2, yShadow, rcList.right - 2, yShadow + 1};
            const RECT highlightRow = {rcList.left + 2, yHighlight, rcList.right - 2, yHighlight + 1};
            EXPECT_GT(screen_shots::share(shot, shadowRow, RGB(111, 113, 115), 2), 0.9);
            EXPECT_GT(screen_shots::share(shot, highlightRow, RGB(221, 223, 225), 2), 0.9);
            // Left of the list the style's popup picture fills the menu column.
            const RECT leftColumn = {shot.client.left + 8, shot.client.top + 20, pList->GetRect().left - 4,
                                     shot.client.top + 24};
            EXPECT_GT(screen_shots::share(shot, leftColumn, ribbon_fixture::Part(L"RIBBONSYSTEMMENU", 0), 2), 0.5);
        }
        {
            // The round button the popup covers stays visible: its picture's popup-open part is
            // drawn again in the strip of the popup that lies over it.
            CRect rcButton = pButton->GetRect();
            ::MapWindowPoints(pRibbon->GetSafeHwnd(), pPopup->GetSafeHwnd(), reinterpret_cast<POINT*>(&rcButton), 2);
            CRect rcOverlap;
            ASSERT_TRUE(rcOverlap.IntersectRect(rcButton, &shot.client)) << "the popup does not cover the button";
            const int cx = DpiScaleHorizontal(40);
            const int left = (rcButton.left + rcButton.right - cx) / 2;
            const RECT edge = {left + 1, rcOverlap.top + 1, left + 4, rcOverlap.bottom - 1};
            EXPECT_GT(screen_shots::share(shot, edge, ribbon_fixture::Part(L"FRAMESYSTEMBUTTON", 2), 2), 0.9)
                << screen_shots::hex(screen_shots::dominant(shot, edge));
        }
        // Three entries below the caption, the bottom buttons in the bottom border.
        CQTKControl* pThird = pPopup->GetControls()->FindById(57618);
        ASSERT_NE(nullptr, pThird);
        EXPECT_EQ(pList->GetIndex() + 3, pThird->GetIndex());
        CQTKControl* pExit = pPopup->ControlAt(pPopup->ControlCount() - 1);
        CRect rcClient;
        pPopup->GetClientRect(&rcClient);
        const CRect rcExit = pExit->GetRect();
        EXPECT_GE(rcExit.top, pThird->GetRect().bottom);
        EXPECT_EQ(rcClient.bottom - DpiScaleVertical(3), rcExit.bottom);
        EXPECT_EQ(DpiScaleVertical(22), rcExit.Height());

        pButton->SetPopupOpen(FALSE);
        desktop_input::PumpFor(20);
    }
    ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
}

INSTANTIATE_TEST_SUITE_P(Looks, RibbonSystemPopupScreens, ::testing::Values(6, 12, 16));
} // namespace
