// The bottom-border buttons of the application button's popup wear the image look's own button
// face, normal or hot; the command-bar look under it adds its caption but none of its standard
// button or menu-row background over that face, under every command-bar look: the flat looks'
// thin popup border leaves them no room of their own, so the popup grows to hold their row. A page
// opened from the popup stops above that row.
#include <gtest/gtest.h>

#include <vector>

#include "ribbon_fixture_colors.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "tests/toolkit/ribbon/ribbon_theme_fixture.h"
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
class SystemPopupButtonFace : public ::testing::TestWithParam<int>
{
};

TEST_P(SystemPopupButtonFace, TheLooksFaceShowsWithoutTheStandardBackground)
{
    const int nThemeId = GetParam();
    EnsureToolkitServices();
    ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
    {
        ribbon_host::RibbonHost host(nThemeId);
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
        // One long command makes the popup wide enough for both bottom buttons.
        for (const wchar_t* caption : {L"&New layout", L"&Open layout", L"Save the layout under another &name"})
            pPopup->GetControls()->Add(qtkControlButton, 4000 + pPopup->ControlCount())->AssignCaption(caption);
        std::vector<CQTKRibbonControlSystemPopupBarButton*> bottom;
        for (const wchar_t* caption : {L"Options", L"Exit"}) {
            CQTKRibbonControlSystemPopupBarButton* pBottom = new CQTKRibbonControlSystemPopupBarButton();
            pPopup->GetControls()->InsertWithId(pBottom, 4100 + pPopup->ControlCount());
            pBottom->AssignCaption(caption);
            pBottom->Style = 1;
            bottom.push_back(pBottom);
        }
        pButton->SetCommandBar(pPopup);
        pPopup->InternalRelease();
        host.Relayout();

        pButton->Selected = 1;
        ASSERT_TRUE(pButton->SetPopupOpen(TRUE));
        desktop_input::PumpFor(80);
        ASSERT_TRUE(pPopup->m_hWnd && ::IsWindowVisible(pPopup->m_hWnd));
        ASSERT_TRUE(bottom[0]->IsSystemPopupButton());

        // The row lies inside the popup's window, below the menu column and 3 pixels above the
        // popup's bottom edge.
        CRect rcClient;
        pPopup->GetClientRect(&rcClient);
        const CRect rcLastCommand = pPopup->ControlAt(2)->GetRect();
        for (CQTKControl* pBottom : bottom) {
            const CRect rc = pBottom->GetRect();
            EXPECT_EQ(DpiScaleVertical(22), rc.Height());
            EXPECT_EQ(rcClient.bottom - DpiScaleVertical(3), rc.bottom);
            EXPECT_GE(rc.top, rcLastCommand.bottom);
            EXPECT_GE(rc.left, rcClient.left);
            EXPECT_LE(rc.right, rcClient.right);
        }

        struct Row
        {
            const char* name;
            int selected;  // of "Exit" (2: reached with the keys); "Options" stays normal
            int face;      // the picture's part under "Exit"
        };
        const Row rows[] = {
            {"normal", 0, 0},
            {"hot", 1, 1},
            {"keyboard", 2, 1},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            // Enabled as an application's handled commands are (the host handles none of them).
            for (CQTKControl* pBottom : bottom)
                pBottom->Enabled = TRUE;
            bottom[0]->Selected = 0;
            bottom[1]->Selected = row.selected;
            const screen_shots::Shot shot = ribbon_host::DrawBarClient(pPopup);
            ASSERT_FALSE(shot.empty());
            wchar_t page[48];
            swprintf(page, 48, L"bottom-buttons-%hs-theme%d", row.name, nThemeId);
            ribbon_host::SaveCheckedShot(shot, L"system", page);

            const struct
            {
                CQTKControl* button;
                int part;
            } faces[] = {{bottom[0], 0}, {bottom[1], row.face}};
            for (const auto& face : faces) {
                const CRect rc = face.button->GetRect();
                ASSERT_GT(rc.Width(), 12);
                ASSERT_GE(rc.left, 0) << "the button lies inside the popup";
                // The face's left strip, clear of the picture's keyed corners and of the caption.
                const RECT strip = {rc.left + 3, rc.top + 3, rc.left + 7, rc.bottom - 3};
                const COLORREF expected = ribbon_fixture::Part(L"RIBBONSYSTEMMENUBUTTON", face.part);
                EXPECT_GT(screen_shots::share(shot, strip, expected, 2), 0.99)
                    << "part " << face.part << ", found " << screen_shots::hex(screen_shots::dominant(shot, strip));
            }
        }
        pButton->SetPopupOpen(FALSE);
        desktop_input::PumpFor(20);
    }
    ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
}

// The classic, the flat and the image looks with the 29-pixel bottom border; two looks whose popup
// border is 2 pixels.
INSTANTIATE_TEST_SUITE_P(Looks, SystemPopupButtonFace, ::testing::Values(0, 1, 6, 12, 16));
} // namespace
