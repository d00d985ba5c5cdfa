// The quick-access customisation popups under the style-driven looks with the ribbon fixture
// style, which names none of the popup colours: the colours those looks keep for a popup, and
// screenshots of the more popup of a quick-access toolbar that does not fit, in the ribbon host,
// saved under build/artefacts/screens/ribbon/customize/.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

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
#include "toolkit/themes/paint_manager.h"
#include "toolkit/themes/resource_theme.h"
#include "toolkit/themes/ribbon_theme.h"

namespace
{
const COLORREF kBlack = RGB(0, 0, 0);

COLORREF Part(const wchar_t* name, int part)
{
    for (const auto& picture : ribbon_fixture::kPictures)
        if (std::wcscmp(picture.name, name) == 0 && part >= 0 && part < picture.count)
            return picture.parts[part];
    ADD_FAILURE() << "no fixture picture part " << part;
    return RGB(255, 0, 255);
}

// Share of near-black pixels of an area of a shot.
double BlackShare(const screen_shots::Shot& shot, const RECT& area)
{
    return screen_shots::share(shot, area, kBlack, 8);
}

// The popup colours of a style-driven look under a style that names none of them (the separators
// between its items and the fill of its label rows among them): each keeps the colour the look
// has without a style (never the unset -1, which paints black), and the icon column paints in it.
template <class Theme>
void ExpectPopupColoursKeptWithoutKeys()
{
    EnsureToolkitServices();
    ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
    Theme* pm = new Theme();
    pm->RefreshMetrics();
    struct Row
    {
        const char* name;
        COLORREF (*read)(Theme*);
        bool sameAsWithoutStyle;  // false: the look sets a fixed value of its own under a style
    };
    const Row rows[] = {
        {"icon column light", [](Theme* p) { return p->m_grcIconColumn.clrLight.GetEffective(); }, true},
        {"icon column dark", [](Theme* p) { return p->m_grcIconColumn.clrDark.GetEffective(); }, true},
        {"expanded icon column light", [](Theme* p) { return p->m_grcExpandedIconColumn.clrLight.GetEffective(); },
         true},
        {"expanded icon column dark", [](Theme* p) { return p->m_grcExpandedIconColumn.clrDark.GetEffective(); },
         true},
        {"tear-off strip", [](Theme* p) { return p->m_clrTearOff.GetEffective(); }, true},
        {"popup border (43)", [](Theme* p) { return p->LookupColor(43); }, pm->BaseTheme() == 5},
        {"separator (39)", [](Theme* p) { return p->LookupColor(39); }, true},
        {"label row (56)", [](Theme* p) { return p->LookupColor(56); }, true},
        {"popup text (44)", [](Theme* p) { return p->LookupColor(44); }, false},
    };
    std::vector<COLORREF> without;
    for (const Row& row : rows)
        without.push_back(row.read(pm));

    ASSERT_TRUE(ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI"));
    pm->RefreshMetrics();
    ASSERT_TRUE(pm->IsStyleLoaded());
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        const COLORREF value = rows[i].read(pm);
        EXPECT_NE(COLORREF(-1), value) << "unset";
        if (rows[i].sameAsWithoutStyle) {
            EXPECT_EQ(screen_shots::hex(without[i]), screen_shots::hex(value));
        }
    }
    DibCanvas canvas(24, 30, RGB(255, 255, 255));
    pm->FillPopupIconColumn(CDC::FromHandle(canvas.dc()), 0, 0, 20, 30, FALSE);
    ::GdiFlush();
    EXPECT_FALSE(screen_shots::similar(kBlack, canvas.At(6, 15), 8)) << screen_shots::hex(canvas.At(6, 15));
    // In the gradient between the column's two colours, channel by channel.
    const COLORREF at = canvas.At(6, 2);
    for (int shift : {0, 8, 16}) {
        const int a = (without[0] >> shift) & 0xFF, b = (without[1] >> shift) & 0xFF, c = (at >> shift) & 0xFF;
        EXPECT_GE(c, std::min(a, b) - 4) << screen_shots::hex(at);
        EXPECT_LE(c, std::max(a, b) + 4) << screen_shots::hex(at);
    }
    pm->InternalRelease();
    ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
}

TEST(PopupColoursWithoutStyleKeys, TheResourceLookKeepsItsDerivedColours)
{
    ExpectPopupColoursKeptWithoutKeys<CQTKResourceTheme>();
}

TEST(PopupColoursWithoutStyleKeys, TheRibbonImageLookKeepsTheResourceLooksColours)
{
    ExpectPopupColoursKeptWithoutKeys<CQTKRibbonTheme>();
}

struct Look
{
    int themeId;
    const wchar_t* name;
};

class RibbonCustomizeScreens : public ::testing::TestWithParam<Look>
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
        m_host = std::make_unique<ribbon_host::RibbonHost>(GetParam().themeId);
        m_host->UseRibbonPaintManager(new CQTKRibbonThemeResource(m_host->m_host.m_pPaintManager));
        ASSERT_TRUE(m_host->Create(CRect(30, 30, 730, 530)));
        m_pRibbon = m_host->Ribbon();
        m_pButton = ribbon_host::AddTabWithButton(m_pRibbon, L"Home", 501);
        m_pButton->Caption = L"Paste";
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(m_pRibbon->GetControlTab()->ItemAt(0));
        m_pRibbon->ShowTabGroups(m_pRibbon->GetControlTab()->ItemAt(0));
        m_host->Relayout();
    }
    void TearDown() override
    {
        m_host.reset();
        ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
    }

    // Saves the shot under ribbon/customize/<what>-<look>.png.
    void Save(const screen_shots::Shot& shot, const wchar_t* what)
    {
        const std::wstring page = std::wstring(what) + L"-" + GetParam().name;
        ribbon_host::SaveCheckedShot(shot, L"customize", page);
    }

    CWinApp m_app{L"customize screens"};
    std::unique_ptr<ribbon_host::RibbonHost> m_host;
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKControl* m_pButton = nullptr;
};

// The more popup of a toolbar whose buttons did not all fit, opened from its more button.
TEST_P(RibbonCustomizeScreens, TheMorePopupOfAFullQuickAccessToolbar)
{
    CQTKControlButton source;
    for (int i = 0; i < 40; ++i) {
        source.Id = 610 + i;
        source.Caption = L"More";
        m_pRibbon->GetQuickAccessControls()->InsertCopy(&source, -1, FALSE);
    }
    m_host->Relayout();
    CQTKControl* pMore = m_pRibbon->m_pQuickAccessMore;
    ASSERT_NE(nullptr, pMore);
    ASSERT_TRUE(pMore->IsVisible()) << "every button fitted";
    pMore->Selected = 1;
    ASSERT_TRUE(pMore->SetPopupOpen(TRUE));
    desktop_input::PumpFor(100);
    CQTKCommandBar* pPopup = pMore->GetCommandBar();
    ASSERT_NE(nullptr, pPopup);
    ASSERT_TRUE(pPopup->GetSafeHwnd() && ::IsWindowVisible(pPopup->GetSafeHwnd()));
    const screen_shots::Shot shot = screen_shots::capture(pPopup->GetSafeHwnd());
    ASSERT_FALSE(shot.empty());
    Save(shot, L"more_popup");

    const RECT whole = {0, 0, shot.width, shot.height};
    EXPECT_LT(BlackShare(shot, whole), 0.2) << "dominant " << screen_shots::hex(screen_shots::dominant(shot, whole));
    // Its frame is the style's more-popup picture, seen in the border around the buttons.
    const RECT border = {3, 1, shot.width - 3, 2};
    EXPECT_GT(screen_shots::share(shot, border, Part(L"MOREPOPUPBARFRAME", 0), 2), 0.9)
        << screen_shots::hex(screen_shots::dominant(shot, border));
    pMore->SetPopupOpen(FALSE);
    desktop_input::PumpFor(20);
}

INSTANTIATE_TEST_SUITE_P(Looks, RibbonCustomizeScreens,
                         ::testing::Values(Look{5, L"resource"}, Look{6, L"ribbon"}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                             return info.param.themeId == 5 ? std::string("Resource") : std::string("Ribbon");
                         });
} // namespace
