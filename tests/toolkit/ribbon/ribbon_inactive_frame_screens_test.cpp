// The host frame losing the activation to another top-level window: the frame hook learns it
// through the real activation messages (not a WM_NCACTIVATE sent by the test), and the ribbon's
// caption band, which the ribbon look paints inside the ribbon window, must follow, in the markup
// look and in the flat looks. The flat looks' backstage mode in the same frame, set directly and
// left by closing a real backstage view. Each look reads its fixture archive, where each part
// paints a colour of its own. The shots are taken as the frame stands: a shot that brought the
// frame to the front would activate it again. The flat looks' text "File" button in the tab row,
// plain and after a backstage view it opened closed.
// Screens under build/artefacts/screens/ribbon/inactive/.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "ribbon_flat_fixture_colors.h"
#include "ribbon_markup_fixture_colors.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "tests/toolkit/ribbon/ribbon_flat_theme_support.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_backstage_view.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_markup.h"
#include "toolkit/ribbon/ribbon_theme_office2013.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/themes/paint_manager.h"

using ribbon_flat_test::FrameDwmScope;
using ribbon_flat_test::IniColor;
using ribbon_flat_test::StyleIniScope;

namespace
{
const CRect kFrameRect(30, 30, 830, 430);

struct Look
{
    int nThemeId;  // the command-bar look that makes the ribbon look
    const char* name;
    bool flat;     // a flat look, over the flat fixture ini and archive; else the markup look
};

// The markup look first: the flat looks are the rest.
const Look kLooks[] = {
    {11, "markup", false}, {12, "office2013", true}, {16, "vs2015", true}, {17, "windows10", true},
    {18, "vs2017", true},  {19, "vs2019", true},     {20, "vs2022", true},
};

std::wstring Wide(const char* text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

COLORREF PartColor(const Look& look, int nEntry)
{
    return look.flat ? ribbon_flat_fixture::kPartColors[nEntry] : ribbon_markup_fixture::kPartColors[nEntry];
}

// A plain top-level window clear of the host frame, to take the activation from it.
class OtherWindow
{
public:
    OtherWindow()
    {
        m_hWnd = ::CreateWindowExW(0, L"STATIC", L"Other window", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 900, 600,
                                   240, 120, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }
    ~OtherWindow()
    {
        if (m_hWnd)
            ::DestroyWindow(m_hWnd);
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    void Activate() const
    {
        ::SetForegroundWindow(m_hWnd);
        ::SetActiveWindow(m_hWnd);
        desktop_input::PumpFor(100);
    }
    HWND Hwnd() const { return m_hWnd; }

private:
    HWND m_hWnd = nullptr;
};

// The host frame of a look with two tabs of one group each, Home selected; the flat looks read
// the fixture ini for the frame's life.
class LookHost
{
public:
    explicit LookHost(const Look& look)
        : m_look(look), m_style(look.flat ? new StyleIniScope(L"FLAT_STYLE_INI") : nullptr), m_host(look.nThemeId)
    {
    }

    BOOL Create()
    {
        // The markup look is the factory's instance, refreshed as installing a theme refreshes it;
        // the flat look's first refresh loads its parts.
        if (!m_look.flat)
            m_host.m_host.m_pPaintManager->RefreshMetrics();
        else if (CQTKRibbonPaintManager* pTheme = m_host.m_host.m_pPaintManager->m_pRibbonPaintManager)
            pTheme->RefreshMetrics();
        if (!m_host.Create(kFrameRect))
            return FALSE;
        ::SetWindowTextW(m_host.FrameHwnd(), L"Ribbon");
        CQTKRibbonBar* pRibbon = Ribbon();
        m_pHome = ribbon_host::AddTab(pRibbon, L"Home");
        ribbon_host::AddGroup(m_pHome, L"Clipboard");
        m_pInsert = ribbon_host::AddTab(pRibbon, L"Insert");
        ribbon_host::AddGroup(m_pInsert, L"Pictures");
        pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(m_pHome);
        pRibbon->ShowTabGroups(m_pHome);
        m_host.Relayout();
        CQTKRibbonPaintManager* pTheme = pRibbon->RibbonPaintManager();
        if (m_look.flat)
            return DYNAMIC_DOWNCAST(CQTKRibbonOffice2013Theme, pTheme) != nullptr &&
                   static_cast<CQTKRibbonOffice2013Theme*>(pTheme)->ArePartsLoaded();
        return DYNAMIC_DOWNCAST(CQTKRibbonMarkupTheme, pTheme) != nullptr &&
               static_cast<CQTKRibbonMarkupTheme*>(pTheme)->ArePartsLoaded();
    }

    CQTKRibbonBar* Ribbon() const { return m_host.Ribbon(); }
    BOOL HookActive() const { return m_host.m_host.Hook()->IsActive(); }

    // The frame as it stands, saved as <look>_<page>.png.
    screen_shots::Shot Shot(const wchar_t* page)
    {
        desktop_input::PumpFor(50);
        screen_shots::Shot shot = screen_shots::capture(m_host.FrameHwnd(), screen_shots::Activation::asItStands);
        if (!shot.empty())
            ribbon_host::SaveCheckedShot(shot, L"inactive", Wide(m_look.name) + L"_" + page);
        return shot;
    }

    // A rectangle of the ribbon's client area in the coordinates of a shot of the frame.
    RECT InShot(const screen_shots::Shot& shot, CRect rc) const
    {
        ::MapWindowPoints(Ribbon()->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&rc), 2);
        return RECT{rc.left - shot.window.left, rc.top - shot.window.top, rc.right - shot.window.left,
                    rc.bottom - shot.window.top};
    }

    const Look m_look;
    FrameDwmScope m_dwm;
    std::unique_ptr<StyleIniScope> m_style;  // before the host, so that it outlives it
    ribbon_host::RibbonHost m_host;
    CQTKRibbonTab* m_pHome = nullptr;
    CQTKRibbonTab* m_pInsert = nullptr;
};

class InactiveFrameScreens : public ::testing::TestWithParam<Look>
{
protected:
    void SetUp() override { EnsureToolkitServices(); }
};

// Active, then another window takes the activation, then the frame takes it back: the caption
// part of the state right of the title (where no button sits) and no pixel of the other state's
// part; in the flat looks also the tab row right of the last tab in the band colour of the state.
TEST_P(InactiveFrameScreens, TheCaptionFollowsTheActivationOfTheFrame)
{
    const Look look = GetParam();
    LookHost host(look);
    ASSERT_TRUE(host.Create());
    CQTKRibbonBar* pRibbon = host.Ribbon();
    ASSERT_TRUE(pRibbon->HasFrameHook());
    OtherWindow other;
    ASSERT_NE(nullptr, other.Hwnd());

    struct Step
    {
        const char* name;
        const wchar_t* page;
        bool frameActive;
    };
    const Step steps[] = {{"active", L"active", true},
                          {"another window active", L"inactive", false},
                          {"active again", L"active_again", true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.frameActive)
            host.m_host.m_host.Activate();
        else
            other.Activate();
        ASSERT_EQ(step.frameActive, ::GetActiveWindow() == host.m_host.FrameHwnd());
        ASSERT_EQ(step.frameActive, host.HookActive() != FALSE);
        const screen_shots::Shot shot = host.Shot(step.page);
        ASSERT_FALSE(shot.empty());
        ASSERT_EQ(step.frameActive, host.HookActive() != FALSE) << "the shot changed the activation";

        const RECT caption = host.InShot(shot, pRibbon->m_rcCaption);
        const int middle = (caption.left + caption.right) / 2;
        const RECT strip = {middle + 80, caption.bottom - 4, middle + 140, caption.bottom - 2};
        const int shown = step.frameActive ? qtkRibbonPartCaptionActive : qtkRibbonPartCaptionInactive;
        const int hidden = step.frameActive ? qtkRibbonPartCaptionInactive : qtkRibbonPartCaptionActive;
        EXPECT_GT(screen_shots::share(shot, strip, PartColor(look, shown), 1), 0.9)
            << screen_shots::hex(screen_shots::dominant(shot, strip));
        EXPECT_FALSE(screen_shots::contains(shot, PartColor(look, hidden), 1));

        if (look.flat) {
            CRect rcClient;
            ::GetClientRect(pRibbon->GetSafeHwnd(), &rcClient);
            const CRect rcHome = host.m_pHome->GetRect();
            const RECT row = host.InShot(shot, CRect(rcClient.right - 12, rcHome.top + 2, rcClient.right - 4,
                                                     rcHome.top + 4));
            const COLORREF band = IniColor(L"CommandBars.Ribbon",
                                           step.frameActive ? L"RibbonInactiveFace" : L"RibbonInactiveFaceState");
            EXPECT_GT(screen_shots::share(shot, row, band, 1), 0.9)
                << screen_shots::hex(screen_shots::dominant(shot, row));
            // A tab that is not selected, left of its caption text: its face follows the state.
            const RECT insert = host.InShot(shot, host.m_pInsert->GetRect());
            const COLORREF face =
                IniColor(L"CommandBars.Ribbon", step.frameActive ? L"TabBackInactive" : L"TabBackInactiveState");
            EXPECT_TRUE(screen_shots::similar(face, shot.at(insert.left + 3, insert.bottom - 4), 1))
                << screen_shots::hex(shot.at(insert.left + 3, insert.bottom - 4));
        }
    }
}

// Into the backstage mode and out of it again, as the backstage view leaves the ribbon: set, then
// the frame laid out. In the mode the caption shows the two backstage parts split at the pane
// edge, the tab row below it (the backstage tabs' height, down to where an open view's top lies)
// the left pane's and the page's colours, and no tab; out of it the active caption and the
// selected tab are back.
class FlatBackstageScreens : public InactiveFrameScreens
{
};

TEST_P(FlatBackstageScreens, TheCaptionAndTabRowShowTheBackstageModeInTheFrame)
{
    const Look look = GetParam();
    ASSERT_TRUE(look.flat);
    LookHost host(look);
    ASSERT_TRUE(host.Create());
    CQTKRibbonBar* pRibbon = host.Ribbon();
    host.m_host.m_host.Activate();
    const int paneEdge = DpiScaleHorizontal(160);
    const int tabsHeight = 70;

    for (bool backstage : {true, false}) {
        SCOPED_TRACE(backstage ? "backstage" : "after the backstage");
        pRibbon->m_nBackstagePaneEdge = paneEdge;
        pRibbon->m_nBackstageTabsHeight = tabsHeight;
        pRibbon->m_bBackstageMode = backstage ? TRUE : FALSE;
        host.m_host.Relayout();
        const screen_shots::Shot shot = host.Shot(backstage ? L"backstage" : L"backstage_closed");
        ASSERT_FALSE(shot.empty());

        const RECT caption = host.InShot(shot, pRibbon->m_rcCaption);
        const int edge = host.InShot(shot, CRect(paneEdge, 0, paneEdge, 0)).left;
        const int middle = (caption.left + caption.right) / 2;
        const RECT left = {caption.left + 20, caption.bottom - 4, edge - 20, caption.bottom - 2};
        const RECT right = {middle + 80, caption.bottom - 4, middle + 140, caption.bottom - 2};
        const COLORREF tabFace = IniColor(L"CommandBars.Ribbon.TabContext", L"ColorNoneBack");
        if (backstage) {
            EXPECT_GT(screen_shots::share(shot, left, PartColor(look, qtkRibbonPartCaptionBackstageLeft), 1), 0.9)
                << screen_shots::hex(screen_shots::dominant(shot, left));
            EXPECT_GT(screen_shots::share(shot, right, PartColor(look, qtkRibbonPartCaptionBackstageRight), 1), 0.9)
                << screen_shots::hex(screen_shots::dominant(shot, right));
            // Below the caption, the backstage tabs' height.
            CRect rcClient;
            ::GetClientRect(pRibbon->GetSafeHwnd(), &rcClient);
            const int bottom = pRibbon->m_rcCaption.bottom + DpiScaleVertical(tabsHeight);
            ASSERT_GE(rcClient.bottom, bottom);
            const RECT pane = host.InShot(shot, CRect(20, pRibbon->m_rcCaption.bottom + 2, paneEdge - 20, bottom - 2));
            const RECT page = host.InShot(
                shot, CRect(paneEdge + 20, pRibbon->m_rcCaption.bottom + 2, rcClient.right - 20, bottom - 2));
            EXPECT_GT(screen_shots::share(shot, pane, IniColor(L"CommandBars.Ribbon.Backstage", L"ButtonBackNormal"),
                                          1),
                      0.9)
                << screen_shots::hex(screen_shots::dominant(shot, pane));
            EXPECT_GT(screen_shots::share(shot, page, IniColor(L"CommandBars.Ribbon.Backstage", L"PageBackground"),
                                          1),
                      0.9)
                << screen_shots::hex(screen_shots::dominant(shot, page));
            EXPECT_FALSE(screen_shots::contains(shot, tabFace, 0)) << "a tab drawn in the backstage mode";
        } else {
            for (const RECT& strip : {left, right}) {
                EXPECT_GT(screen_shots::share(shot, strip, PartColor(look, qtkRibbonPartCaptionActive), 1), 0.9)
                    << screen_shots::hex(screen_shots::dominant(shot, strip));
            }
            const RECT home = host.InShot(shot, host.m_pHome->GetRect());
            EXPECT_TRUE(screen_shots::similar(tabFace, shot.at(home.left + 4, home.bottom - 3), 1))
                << screen_shots::hex(shot.at(home.left + 4, home.bottom - 3));
        }
    }
}

// A real backstage view over the flat look: the mode set while it is open (nothing in the
// system sets it) with the tab row kept at the height it has outside the mode, so that the ribbon
// keeps its size; closing the view clears the mode, and the ribbon must show its caption and tabs
// again, not the picture of the mode it kept.
TEST_F(InactiveFrameScreens, ClosingTheBackstageViewRepaintsTheRibbonOutOfTheMode)
{
    const Look look = kLooks[1];
    ASSERT_TRUE(look.flat);
    LookHost host(look);
    ASSERT_TRUE(host.Create());
    CQTKRibbonBar* pRibbon = host.Ribbon();
    CQTKRibbonControlSystemButton* pButton = new CQTKRibbonControlSystemButton();
    pButton->Caption = L"File";
    pRibbon->GetControls()->InsertControl(pButton, 0);
    pRibbon->m_pSystemButton = pButton;
    CQTKRibbonBackstageView* pView = new CQTKRibbonBackstageView();
    pView->CommandBars = &host.m_host.Manager();
    pButton->SetCommandBar(pView);
    pView->InternalRelease();  // the button keeps it
    host.m_host.Relayout();
    host.m_host.m_host.Activate();

    ASSERT_TRUE(pButton->SetPopupOpen(TRUE));
    desktop_input::PumpFor(100);
    ASSERT_NE(nullptr, pView->GetSafeHwnd());
    const int paneEdge = DpiScaleHorizontal(160);
    pRibbon->m_nBackstagePaneEdge = paneEdge;
    pRibbon->m_nBackstageTabsHeight = pRibbon->RibbonPaintManager()->TabsHeightBase;
    pRibbon->m_bBackstageMode = TRUE;
    host.m_host.Relayout();
    const COLORREF backstageRight = PartColor(look, qtkRibbonPartCaptionBackstageRight);
    {
        const screen_shots::Shot shot = host.Shot(L"backstage_view_open");
        ASSERT_FALSE(shot.empty());
        const RECT caption = host.InShot(shot, pRibbon->m_rcCaption);
        const int middle = (caption.left + caption.right) / 2;
        const RECT right = {middle + 80, caption.bottom - 4, middle + 140, caption.bottom - 2};
        ASSERT_GT(screen_shots::share(shot, right, backstageRight, 1), 0.9)
            << screen_shots::hex(screen_shots::dominant(shot, right));
        // The band between the caption and the view's top: the pane's colour left of the edge, the
        // page's right of it, nothing left unpainted.
        CRect rcView;
        ::GetWindowRect(pView->GetSafeHwnd(), &rcView);
        ::MapWindowPoints(nullptr, pRibbon->GetSafeHwnd(), reinterpret_cast<POINT*>(&rcView), 2);
        ASSERT_GT(rcView.top, pRibbon->m_rcCaption.bottom + 4);
        CRect rcClient;
        ::GetClientRect(pRibbon->GetSafeHwnd(), &rcClient);
        const RECT pane = host.InShot(shot, CRect(20, pRibbon->m_rcCaption.bottom + 1, paneEdge - 20, rcView.top - 1));
        const RECT page =
            host.InShot(shot, CRect(paneEdge + 20, pRibbon->m_rcCaption.bottom + 1, rcClient.right - 20, rcView.top - 1));
        EXPECT_GT(screen_shots::share(shot, pane, IniColor(L"CommandBars.Ribbon.Backstage", L"ButtonBackNormal"), 1),
                  0.99)
            << screen_shots::hex(screen_shots::dominant(shot, pane));
        EXPECT_GT(screen_shots::share(shot, page, IniColor(L"CommandBars.Ribbon.Backstage", L"PageBackground"), 1),
                  0.99)
            << screen_shots::hex(screen_shots::dominant(shot, page));
    }
    const CRect rcRibbon = host.m_host.RibbonRectInFrame();

    pView->Close();
    desktop_input::PumpFor(100);
    ASSERT_EQ(nullptr, pView->GetSafeHwnd());
    ASSERT_FALSE(pRibbon->m_bBackstageMode);
    ASSERT_EQ(rcRibbon, host.m_host.RibbonRectInFrame()) << "the ribbon kept its size";
    const screen_shots::Shot shot = host.Shot(L"backstage_view_closed");
    ASSERT_FALSE(shot.empty());
    const RECT caption = host.InShot(shot, pRibbon->m_rcCaption);
    const int middle = (caption.left + caption.right) / 2;
    const RECT right = {middle + 80, caption.bottom - 4, middle + 140, caption.bottom - 2};
    EXPECT_GT(screen_shots::share(shot, right, PartColor(look, qtkRibbonPartCaptionActive), 1), 0.9)
        << screen_shots::hex(screen_shots::dominant(shot, right));
    EXPECT_FALSE(screen_shots::contains(shot, backstageRight, 1));
    const RECT home = host.InShot(shot, host.m_pHome->GetRect());
    const COLORREF tabFace = IniColor(L"CommandBars.Ribbon.TabContext", L"ColorNoneBack");
    EXPECT_TRUE(screen_shots::similar(tabFace, shot.at(home.left + 4, home.bottom - 3), 1))
        << screen_shots::hex(shot.at(home.left + 4, home.bottom - 3));
}

// The flat looks' "File" button is a text button: the system-menu part with the caption, in the
// tab row at the ribbon's left, in a plain shot and again after a real backstage view it opened
// closed (the view leaves the button's popup state, the ribbon's mode and its layout behind it
// when it goes).
TEST_F(InactiveFrameScreens, TheFlatLooksFileButtonShowsItsCaptionInTheTabRow)
{
    const Look look = kLooks[1];
    ASSERT_TRUE(look.flat);
    struct Case
    {
        const char* name;
        const wchar_t* page;
        bool openTheView;
    };
    const Case cases[] = {{"plain", L"file_button", false},
                          {"after the backstage view closed", L"file_button_after_backstage", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookHost host(look);
        ASSERT_TRUE(host.Create());
        CQTKRibbonBar* pRibbon = host.Ribbon();
        CQTKRibbonControlSystemButton* pButton = new CQTKRibbonControlSystemButton();
        pButton->Caption = L"File";
        pButton->Style = qtkButtonCaption;
        pRibbon->GetControls()->InsertControl(pButton, 0);
        pRibbon->m_pSystemButton = pButton;
        CQTKRibbonBackstageView* pView = new CQTKRibbonBackstageView();
        pView->CommandBars = &host.m_host.Manager();
        pButton->SetCommandBar(pView);
        pView->InternalRelease();  // the button keeps it
        host.m_host.Relayout();
        host.m_host.m_host.Activate();
        if (c.openTheView) {
            ASSERT_TRUE(pButton->SetPopupOpen(TRUE));
            desktop_input::PumpFor(100);
            ASSERT_NE(nullptr, pView->GetSafeHwnd());
            pRibbon->m_nBackstagePaneEdge = DpiScaleHorizontal(160);
            pRibbon->m_nBackstageTabsHeight = pRibbon->RibbonPaintManager()->TabsHeightBase;
            pRibbon->m_bBackstageMode = TRUE;
            host.m_host.Relayout();
            desktop_input::PumpFor(100);
            pView->Close();
            desktop_input::PumpFor(100);
            ASSERT_EQ(nullptr, pView->GetSafeHwnd());
            ASSERT_FALSE(pButton->IsPopupOpen());
        }
        const screen_shots::Shot shot = host.Shot(c.page);
        ASSERT_FALSE(shot.empty());
        const CRect rcButton = pButton->GetRect();
        const CRect rcHome = host.m_pHome->GetRect();
        // In the tab row, left of the first tab.
        EXPECT_GE(rcButton.top, pRibbon->m_rcCaption.bottom);
        EXPECT_LE(rcButton.right, rcHome.left);
        const RECT face = host.InShot(shot, rcButton);
        // The normal system-menu part, which follows the parts of the array in the archive.
        const COLORREF normal = PartColor(look, qtkRibbonPartArrayCount + 3);
        const double faceShare = screen_shots::share(shot, face, normal, 1);
        EXPECT_GT(faceShare, 0.6) << screen_shots::hex(screen_shots::dominant(shot, face));
        // The caption's text: pixels of the face that are not its colour.
        EXPECT_LT(faceShare, 0.99) << "no caption on the button";
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, InactiveFrameScreens, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });
// The flat looks only: the markup look has no backstage caption parts.
INSTANTIATE_TEST_SUITE_P(FlatLooks, FlatBackstageScreens, ::testing::ValuesIn(kLooks + 1, kLooks + std::size(kLooks)),
                         [](const ::testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });
} // namespace
