// The quick-access toolbar's context menu, opened from its customise button in the ribbon host
// under the style-driven looks with the ribbon fixture style: its face, border and icon column
// drawn in the look's colours, both into a memory bitmap and on the screen. Screenshots are saved
// under build/artefacts/screens/ribbon/qa_menu/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "ribbon_fixture_colors.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "platform/winapp.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/themes/office2003_theme.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
const COLORREF kBlack = RGB(0, 0, 0);
// The start of the memory bitmap: a colour no look paints, so that an area nothing paints shows.
const COLORREF kUnpainted = RGB(255, 0, 255);

COLORREF Part(const wchar_t* name, int part)
{
    for (const auto& picture : ribbon_fixture::kPictures)
        if (std::wcscmp(picture.name, name) == 0 && part >= 0 && part < picture.count)
            return picture.parts[part];
    ADD_FAILURE() << "no fixture picture part " << part;
    return RGB(255, 0, 255);
}

struct Look
{
    int themeId;
    const wchar_t* name;
};

class QuickAccessMenuScreens : public ::testing::TestWithParam<Look>
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
        m_host = std::make_unique<ribbon_host::RibbonHost>(GetParam().themeId);
        // The factory's instance, refreshed as installing a theme refreshes it: before that every
        // colour of its table is unset and the whole menu paints black.
        m_host->m_host.m_pPaintManager->RefreshMetrics();
        m_host->UseRibbonPaintManager(new CQTKRibbonThemeResource(m_host->m_host.m_pPaintManager));
        ASSERT_TRUE(m_host->Create(CRect(30, 30, 730, 530)));
        m_pRibbon = m_host->Ribbon();
        ribbon_host::AddTabWithButton(m_pRibbon, L"Home", 501);
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(m_pRibbon->GetControlTab()->ItemAt(0));
        m_pRibbon->ShowTabGroups(m_pRibbon->GetControlTab()->ItemAt(0));
        m_host->Relayout();
    }
    void TearDown() override
    {
        if (m_pOpener)
            m_pOpener->SetPopupOpen(FALSE);
        desktop_input::PumpFor(20);
        m_host.reset();
        ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
    }

    // Opens the menu from the customise button; null when it did not open. Without the opener's
    // shadow, the screen shows only what the menu paints: that shadow is a window of its own
    // reaching over the menu's top row, and with no compositor it shows black there.
    CQTKCommandBar* OpenMenu(BOOL bOpenerShadow = TRUE)
    {
        m_pOpener = m_pRibbon->m_pQuickAccessCustomize;
        if (!m_pOpener || !m_pOpener->IsVisible())
            return nullptr;
        m_pRibbon->m_pQuickAccessCustomize->ConnectShadow = bOpenerShadow;
        m_pOpener->Selected = 1;
        if (!m_pOpener->SetPopupOpen(TRUE))
            return nullptr;
        desktop_input::PumpFor(100);
        CQTKCommandBar* pMenu = m_pOpener->GetCommandBar();
        if (!pMenu || !pMenu->GetSafeHwnd() || !::IsWindowVisible(pMenu->GetSafeHwnd()))
            return nullptr;
        return pMenu;
    }

    // Saves the shot under ribbon/qa_menu/<what>-<look>.png.
    void Save(const screen_shots::Shot& shot, const wchar_t* what)
    {
        const std::wstring page = std::wstring(what) + L"-" + GetParam().name;
        ribbon_host::SaveCheckedShot(shot, L"qa_menu", page);
    }

    // The menu as the look paints it: nothing black or left unpainted in its border, face and
    // icon column; the border in the look's popup border (the resource look's colour 43, the
    // ribbon look's frame picture); the icon column, from the given row down, in its gradient's
    // colours.
    void ExpectPaintedMenu(const screen_shots::Shot& shot, int columnTop = 3)
    {
        ASSERT_GT(shot.width, 40);
        ASSERT_GT(shot.height, 40);
        auto* pm = dynamic_cast<CQTKCommandBarsOffice2003Theme*>(m_host->m_host.m_pPaintManager);
        ASSERT_NE(nullptr, pm);
        CQTKCommandBar* pMenu = m_pOpener->GetCommandBar();
        const int column = pm->GetPopupBarGripperWidth(pMenu);
        ASSERT_GT(column, 8);
        const COLORREF border = GetParam().themeId == 5 ? pm->LookupColor(43) : Part(L"POPUPBARFRAME", 0);
        ASSERT_NE(COLORREF(-1), border);
        struct Area
        {
            const char* name;
            RECT rc;
            double maxBlack;
        };
        // Text and its underlines are dark, so the face holds a little black; the strips do not.
        const Area areas[] = {
            {"whole menu", {0, 0, shot.width, shot.height}, 0.15},
            {"icon column", {3, columnTop, column - 3, shot.height - 3}, 0.0},
            {"top border row", {2, 0, shot.width - 2, 1}, 0.0},
            {"right edge of the face", {shot.width - 8, 3, shot.width - 3, shot.height - 3}, 0.0},
        };
        for (const Area& area : areas) {
            SCOPED_TRACE(area.name);
            EXPECT_LE(screen_shots::share(shot, area.rc, kBlack, 8), area.maxBlack)
                << "dominant " << screen_shots::hex(screen_shots::dominant(shot, area.rc));
            EXPECT_EQ(0.0, screen_shots::share(shot, area.rc, kUnpainted, 0))
                << "dominant " << screen_shots::hex(screen_shots::dominant(shot, area.rc));
        }
        const RECT left = {0, 3, 1, shot.height - 3};
        EXPECT_GT(screen_shots::share(shot, left, border, 8), 0.9)
            << screen_shots::hex(screen_shots::dominant(shot, left)) << " against " << screen_shots::hex(border);
        // Down the middle of the column, each channel between the gradient's two colours.
        const COLORREF light = pm->m_grcIconColumn.clrLight.GetEffective();
        const COLORREF dark = pm->m_grcIconColumn.clrDark.GetEffective();
        for (int y = columnTop; y < shot.height - 3; y += 7) {
            const COLORREF at = shot.at(column / 2, y);
            for (int shift : {0, 8, 16}) {
                const int a = (light >> shift) & 0xFF, b = (dark >> shift) & 0xFF, c = (at >> shift) & 0xFF;
                EXPECT_GE(c, std::min(a, b) - 4) << "row " << y << ": " << screen_shots::hex(at);
                EXPECT_LE(c, std::max(a, b) + 4) << "row " << y << ": " << screen_shots::hex(at);
            }
        }
    }

    CWinApp m_app{L"quick-access menu screens"};
    std::unique_ptr<ribbon_host::RibbonHost> m_host;
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKControl* m_pOpener = nullptr;
};

TEST_P(QuickAccessMenuScreens, DrawnIntoAMemoryBitmap)
{
    CQTKCommandBar* pMenu = OpenMenu();
    ASSERT_NE(nullptr, pMenu);
    const screen_shots::Shot shot = ribbon_host::DrawBarClient(pMenu, kUnpainted);
    ASSERT_FALSE(shot.empty());
    Save(shot, L"memory");
    ExpectPaintedMenu(shot);
}

TEST_P(QuickAccessMenuScreens, OnTheScreen)
{
    CQTKCommandBar* pMenu = OpenMenu(FALSE);
    ASSERT_NE(nullptr, pMenu);
    const screen_shots::Shot shot = screen_shots::capture(pMenu->GetSafeHwnd());
    ASSERT_FALSE(shot.empty());
    Save(shot, L"screen");
    ExpectPaintedMenu(shot);
}

// With commands offered for the toolbar: the title above them is a label row the look fills in
// its label colour, and the column below it stays the icon column.
TEST_P(QuickAccessMenuScreens, WithTheCommandsItOffers)
{
    CQTKControlButton save, print;
    save.Id = 701;
    save.Caption = L"Save";
    print.Id = 702;
    print.Caption = L"Print";
    m_pRibbon->GetQuickAccessControls()->AddPredefinedCommand(&save);
    m_pRibbon->GetQuickAccessControls()->AddPredefinedCommand(&print);
    m_pRibbon->GetQuickAccessControls()->InsertCopy(&save, -1, FALSE);
    m_host->Relayout();
    CQTKCommandBar* pMenu = OpenMenu();
    ASSERT_NE(nullptr, pMenu);
    CQTKControl* pTitle = pMenu->GetControls()->FindById(QTK_ID_RIBBON_QUICKACCESS_COMMANDS_TITLE);
    ASSERT_NE(nullptr, pTitle);
    ASSERT_TRUE(pTitle->IsVisible());
    const screen_shots::Shot shot = ribbon_host::DrawBarClient(pMenu, kUnpainted);
    ASSERT_FALSE(shot.empty());
    Save(shot, L"commands");
    const CRect title = pTitle->GetRect();
    ExpectPaintedMenu(shot, title.bottom + 1);
    // The title's row, right of its text: the label's fill, not black and not left unpainted.
    const RECT end = {title.right - 12, title.top + 1, title.right - 2, title.bottom - 2};
    EXPECT_EQ(0.0, screen_shots::share(shot, end, kBlack, 8)) << screen_shots::hex(screen_shots::dominant(shot, end));
    EXPECT_EQ(0.0, screen_shots::share(shot, end, kUnpainted, 0)) << screen_shots::hex(screen_shots::dominant(shot, end));
}

INSTANTIATE_TEST_SUITE_P(Looks, QuickAccessMenuScreens, ::testing::Values(Look{5, L"resource"}, Look{6, L"ribbon"}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                             return info.param.themeId == 5 ? std::string("Resource") : std::string("Ribbon");
                         });
} // namespace
