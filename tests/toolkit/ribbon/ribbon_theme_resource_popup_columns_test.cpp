// The application button's popup under the image look with two columns: the second column (a list
// caption starts it) is filled with the recent-file list's background over its column only; the
// popup's right border and its bottom border, where the command buttons stand, keep the popup's
// own picture. Under a look with wide popup borders and one with narrow ones.
#include <gtest/gtest.h>

#include "ribbon_fixture_colors.h"
#include "ribbon_theme_fixture.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_system_popup.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"

namespace
{
// The fixture style's "RecentFileListBackground".
const COLORREF kRecentFileListBackground = RGB(231, 233, 235);

// Parameterised by the theme id passed to the host.
class ResourceSystemPopupColumns : public ::testing::TestWithParam<int>
{
};

TEST_P(ResourceSystemPopupColumns, TheSecondColumnIsFilledBetweenThePopupBorders)
{
    const int nThemeId = GetParam();
    EnsureToolkitServices();
    // The style is set before the host exists and reset only after the braces below destroy the
    // host, so the whole popup is drawn under this style.
    ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
    {
        ribbon_host::RibbonHost host(nThemeId);
        // Replaces the host's ribbon paint manager with the image theme, built over the host's own
        // paint manager.
        host.UseRibbonPaintManager(new CQTKRibbonThemeResource(host.m_host.m_pPaintManager));
        ASSERT_TRUE(host.Create(CRect(30, 30, 830, 630)));
        CQTKRibbonBar* pRibbon = host.Ribbon();
        ribbon_host::AddTab(pRibbon, L"Home");
        CQTKRibbonControlSystemButton* pButton = new CQTKRibbonControlSystemButton();
        // The system button goes in at index 0 of the ribbon's controls and is also stored as
        // m_pSystemButton, which is where the ribbon looks for it.
        pRibbon->GetControls()->InsertWithId(pButton, 5102, L"", 0);
        pRibbon->m_pSystemButton = pButton;

        CQTKRibbonSystemPopupBar* pPopup = new CQTKRibbonSystemPopupBar();
        pPopup->CommandBars = &host.Manager();
        CQTKControls* pItems = pPopup->GetControls();
        pItems->SetCommandBars(&host.Manager());
        for (const wchar_t* caption : {L"&New", L"&Open", L"&Save", L"&Print"})
            pItems->Add(qtkControlButton, 4000 + pPopup->ControlCount())->AssignCaption(caption);
        CQTKControl* pList =
            pItems->InsertWithId(new CQTKRibbonControlSystemPopupBarListCaption(), 4100, L"", -1, FALSE);
        pList->AssignCaption(L"Recent Documents");
        pItems->InsertWithId(new CQTKRibbonControlSystemPopupBarButton(), 4101, L"", -1, FALSE)
            ->AssignCaption(L"E&xit");
        // The button is given the popup, and the test's own reference is released straight after,
        // so from then on the button's reference is the one that keeps the popup alive.
        pButton->SetCommandBar(pPopup);
        pPopup->InternalRelease();
        host.Relayout();

        // The popup is opened and the message loop pumped for 100 ms so that it is shown and laid
        // out before its rectangles are read.
        ASSERT_TRUE(pButton->SetPopupOpen(TRUE));
        desktop_input::PumpFor(100);
        ASSERT_TRUE(pPopup->m_hWnd && ::IsWindowVisible(pPopup->m_hWnd));
        ASSERT_TRUE(pList->Wrap) << "the list caption starts the second column";
        CRect rcClient;
        pPopup->GetClientRect(&rcClient);
        const CRect rcBorders = pPopup->GetBorders();
        const CRect rcColumn = pList->RowRect;
        ASSERT_FALSE(rcColumn.IsRectEmpty());
        // The column must end inside the right and bottom borders; otherwise the border samples
        // below would overlap it.
        ASSERT_LE(rcColumn.right, rcClient.right - rcBorders.right);
        ASSERT_LE(rcColumn.bottom, rcClient.bottom - rcBorders.bottom);

        // The popup's client is drawn over the fixture background, and the shot is kept for
        // viewing.
        const screen_shots::Shot shot = ribbon_host::DrawBarClient(pPopup, ribbon_fixture::kBackground);
        wchar_t page[32];
        swprintf(page, 32, L"columns-theme%d", nThemeId);
        ribbon_host::SaveCheckedShot(shot, L"system", page);

        const COLORREF clrEntry = ribbon_fixture::Part(L"RIBBONSYSTEMMENU", 0);
        // The two colours must differ, or the border rows could not tell the list background from
        // the popup picture.
        ASSERT_NE(kRecentFileListBackground, clrEntry);
        const struct
        {
            const char* what;
            RECT area;
            COLORREF colour;
        } rows[] = {
            {"the column below the caption",
             {rcColumn.left + 4, rcColumn.bottom - 8, rcColumn.right - 4, rcColumn.bottom - 2},
             kRecentFileListBackground},
            {"the right border beside the column",
             {rcClient.right - rcBorders.right, rcColumn.top + 4, rcClient.right, rcColumn.bottom - 4},
             clrEntry},
            {"the bottom border below the column, left of the buttons",
             {rcColumn.left + 4, rcClient.bottom - rcBorders.bottom, rcColumn.left + 40, rcClient.bottom},
             clrEntry},
        };
        // More than 90 percent of each area must match its colour within the tolerance of 2 passed
        // to share; on a failure, the area's dominant colour is printed.
        for (const auto& row : rows)
            EXPECT_GT(screen_shots::share(shot, row.area, row.colour, 2), 0.9)
                << row.what << ": " << screen_shots::hex(screen_shots::dominant(shot, row.area));

        // The popup is closed and messages are pumped before the host is destroyed at the closing
        // brace.
        pButton->SetPopupOpen(FALSE);
        desktop_input::PumpFor(20);
    }
    ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
}

INSTANTIATE_TEST_SUITE_P(Looks, ResourceSystemPopupColumns, ::testing::Values(6, 16));
}  // namespace
