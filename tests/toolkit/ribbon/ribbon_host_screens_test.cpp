// Screenshots of the ribbon in the host frame, in the image look with the fixture style, in the
// states a user meets beside the plain one: the minimised ribbon with a tab's popup open, the
// contextual tabs under their headers, the quick-access toolbar below the ribbon, and a collapsed
// group's popup open. Popups are opened by real clicks. Each picture is checked where the look
// must show a given picture part: every fixture part is a solid colour of its own, so a part
// drawn in the wrong place, in the wrong state or not at all changes the colour found there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ribbon_theme_fixture.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_popups.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
using ribbon_fixture::Part;

// One place of a picture that must show a colour: at least `minShare` of its pixels near it.
struct Probe
{
    std::string label;
    RECT area;  // in the shot
    COLORREF colour;
    double minShare;
};

// A rectangle in a window's client coordinates, moved into the shot of the frame.
RECT InShot(const screen_shots::Shot& shot, HWND hWnd, RECT rc)
{
    ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    ::OffsetRect(&rc, -shot.window.left, -shot.window.top);
    return rc;
}

RECT Inset(RECT rc, int dx, int dy)
{
    ::InflateRect(&rc, -dx, -dy);
    return rc;
}

RECT Row(RECT rc, int y)
{
    return RECT{rc.left, y, rc.right, y + 1};
}

class RibbonHostScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
        m_host.UseRibbonPaintManager(new CQTKRibbonThemeResource(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(40, 40, 840, 500)));
        m_pRibbon = m_host.Ribbon();
        // The buttons have no command handlers; the popups' command update would disable them.
        m_host.Manager().Options->DisableIfNoHandler = FALSE;
        ::SetWindowTextW(m_host.FrameHwnd(), L"Ribbon screens");
        // The cursor away from the frame: no tab or group is hot unless a test points at it.
        desktop_input::SendMouseMove(POINT{1000, 700});
        desktop_input::PumpFor(20);
    }
    void TearDown() override
    {
        CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
        desktop_input::PumpFor(20);
        ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
    }

    CQTKRibbonTab* AddTab(const wchar_t* caption, int nContextColor = 0, const wchar_t* contextCaption = L"")
    {
        CQTKRibbonTab* pTab = ribbon_host::AddTab(m_pRibbon, caption);
        pTab->ContextColor = nContextColor;
        pTab->ContextCaption = contextCaption;
        return pTab;
    }
    // A group of medium buttons, captions as given.
    CQTKRibbonGroup* AddGroup(CQTKRibbonTab* pTab, const wchar_t* caption, std::vector<const wchar_t*> buttons)
    {
        CQTKRibbonGroup* pGroup = ribbon_host::AddGroup(pTab, caption);
        for (const wchar_t* text : buttons) {
            CQTKControlButton source;
            source.Id = m_nNextId++;
            source.Caption = text;
            EXPECT_NE(nullptr, pGroup->InsertCopyAt(&source, -1));
        }
        return pGroup;
    }
    void FillTab(CQTKRibbonTab* pTab)
    {
        AddGroup(pTab, L"Clipboard", {L"Paste", L"Cut", L"Copy"});
        AddGroup(pTab, L"Font", {L"Bold", L"Italic", L"Underline", L"Strike"});
        AddGroup(pTab, L"Editing", {L"Find", L"Replace"});
    }
    void Select(CQTKRibbonTab* pTab)
    {
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pTab);
        m_pRibbon->ShowTabGroups(pTab);
        m_host.Relayout();
        desktop_input::PumpFor(50);
    }
    // A real left click at a point of a window's client area.
    static void ClickAt(HWND hWnd, CPoint pt)
    {
        ::ClientToScreen(hWnd, &pt);
        desktop_input::SendMouseMove(pt);
        desktop_input::PumpFor(30);
        desktop_input::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
        desktop_input::PumpFor(30);
        desktop_input::SendMouseButton(MOUSEEVENTF_LEFTUP);
        desktop_input::PumpFor(150);
    }
    // Takes the frame's picture (popups above it included), saves it and checks every probe.
    screen_shots::Shot Shoot(const wchar_t* name)
    {
        screen_shots::Shot shot = screen_shots::capture(m_host.FrameHwnd());
        EXPECT_FALSE(shot.empty());
        if (!shot.empty()) {
            ribbon_host::SaveCheckedShot(shot, name, L"host", ribbon_host::GroupAreasInShot(shot, m_pRibbon));
        }
        return shot;
    }
    static void Check(const screen_shots::Shot& shot, const std::vector<Probe>& probes)
    {
        for (const Probe& probe : probes) {
            SCOPED_TRACE(probe.label);
            // A popup may reach past the frame: only the part the shot holds is read.
            RECT area;
            const RECT whole = {0, 0, shot.width, shot.height};
            ASSERT_TRUE(::IntersectRect(&area, &probe.area, &whole)) << "nothing of the place is in the shot";
            EXPECT_GE(screen_shots::share(shot, area, probe.colour, 2), probe.minShare)
                << "wanted " << screen_shots::hex(probe.colour) << ", mostly "
                << screen_shots::hex(screen_shots::dominant(shot, area));
        }
    }
    HWND RibbonHwnd() const { return m_pRibbon->GetSafeHwnd(); }

    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
    int m_nNextId = 1000;
};

// The fixture style's colours read by the look.
const COLORREF kRibbonFace = RGB(201, 203, 205);
const COLORREF kEdgeShadow = RGB(101, 103, 105);
const COLORREF kEdgeHighlight = RGB(251, 253, 251);

TEST_F(RibbonHostScreens, AMinimisedRibbonOpensTheClickedTabsGroupsInAPopupBelowTheTabs)
{
    CQTKRibbonTab* pHome = AddTab(L"Home");
    CQTKRibbonTab* pInsert = AddTab(L"Insert");
    FillTab(pHome);
    FillTab(pInsert);
    Select(pHome);
    m_pRibbon->SetRibbonMinimized(TRUE);
    m_host.Relayout();
    desktop_input::PumpFor(50);
    ASSERT_TRUE(m_pRibbon->IsRibbonMinimized());
    const CRect rcTabs = m_pRibbon->m_rcTabs;
    ASSERT_FALSE(rcTabs.IsRectEmpty());

    {
        // Without groups the ribbon closes with the two edge lines (the open popup covers them).
        const screen_shots::Shot closed = screen_shots::capture(m_host.FrameHwnd());
        ASSERT_FALSE(closed.empty());
        CRect rcClient;
        ::GetClientRect(RibbonHwnd(), &rcClient);
        const RECT inShot = InShot(closed, RibbonHwnd(), rcClient);
        Check(closed, {{"edge shadow", Row(inShot, inShot.bottom - 2), kEdgeShadow, 0.9},
                       {"edge highlight", Row(inShot, inShot.bottom - 1), kEdgeHighlight, 0.9}});
    }

    ClickAt(RibbonHwnd(), pInsert->GetRect().CenterPoint());
    CQTKRibbonTabPopupToolBar* pPopup =
        DYNAMIC_DOWNCAST(CQTKRibbonTabPopupToolBar, m_pRibbon->GetControlTab()->GetCommandBar());
    ASSERT_NE(nullptr, pPopup);
    ASSERT_TRUE(pPopup->GetSafeHwnd() && ::IsWindowVisible(pPopup->GetSafeHwnd()));
    ASSERT_EQ(pInsert, m_pRibbon->GetSelectedTab());
    CQTKRibbonTab* pCopy = pPopup->GetRibbonTab();
    ASSERT_NE(nullptr, pCopy);
    ASSERT_EQ(3, pCopy->GetGroups()->GetCount());

    const screen_shots::Shot shot = Shoot(L"minimised");
    ASSERT_FALSE(shot.empty());
    ASSERT_TRUE(::IsWindowVisible(pPopup->GetSafeHwnd())) << "the shot closed the popup";

    // The popup opens below the tab row (over its last pixel row, the strip's bottom edge), as
    // wide as the ribbon.
    CRect rcPopup, rcRibbon;
    ::GetWindowRect(pPopup->GetSafeHwnd(), &rcPopup);
    ::GetWindowRect(RibbonHwnd(), &rcRibbon);
    CPoint tabsBottom(0, rcTabs.bottom);
    ::ClientToScreen(RibbonHwnd(), &tabsBottom);
    EXPECT_EQ(tabsBottom.y - 1, rcPopup.top);
    EXPECT_EQ(rcRibbon.left, rcPopup.left);
    EXPECT_EQ(rcRibbon.right, rcPopup.right);

    const HWND hPopup = pPopup->GetSafeHwnd();
    const RECT rcGroupsArea = pPopup->m_rcGroups;
    CQTKRibbonGroups* pGroups = pCopy->GetGroups();
    const RECT rcLast = pGroups->GetAt(2)->GetRect();
    std::vector<Probe> probes = {
        // The selected tab shows as selected while its popup is open: the tab picture's part 3.
        {"selected tab", Inset(InShot(shot, RibbonHwnd(), pInsert->GetRect()), 6, 6), Part(L"RIBBONTAB", 3), 0.5},
        // The other tab is neither selected nor hot: the bar's face shows through.
        {"other tab", Inset(InShot(shot, RibbonHwnd(), pHome->GetRect()), 6, 6), kRibbonFace, 0.5},
        // The popup's groups: the groups area right of the last group, each group's client part.
        {"popup groups area", Inset(InShot(shot, hPopup, CRect(rcLast.right + 4, rcGroupsArea.top + 10,
                                                                 rcGroupsArea.right - 10, rcGroupsArea.bottom - 10)),
                                    0, 0),
         Part(L"RIBBONGROUPS", 0), 0.9},
    };
    for (int i = 0; i < pGroups->GetCount(); ++i) {
        CQTKRibbonGroup* pGroup = pGroups->GetAt(i);
        EXPECT_FALSE(pGroup->IsReduced());
        const CRect rc = pGroup->GetRect();
        // The client picture above the caption strip, away from the controls' text: its top rows.
        probes.push_back({"popup group " + std::to_string(i),
                          InShot(shot, hPopup, CRect(rc.left + 6, rc.top + 1, rc.right - 6, rc.top + 2)),
                          Part(L"RIBBONGROUPCLIENT", 0), 0.9});
        probes.push_back({"popup group caption " + std::to_string(i),
                          InShot(shot, hPopup, CRect(rc.left + 6, rc.bottom - 1, rc.right - 6, rc.bottom)),
                          Part(L"RIBBONGROUPCAPTION", 0), 0.9});
    }
    Check(shot, probes);
}

TEST_F(RibbonHostScreens, ContextualTabsShowTheirHeadersRowBackgroundAndGroupsInTheirColour)
{
    CQTKRibbonTab* pHome = AddTab(L"Home");
    FillTab(pHome);
    AddTab(L"View");
    CQTKRibbonTab* pDesign = AddTab(L"Design", 1, L"Table Tools");
    CQTKRibbonTab* pLayout = AddTab(L"Layout", 1, L"Table Tools");
    CQTKRibbonTab* pFormat = AddTab(L"Format", 3, L"Chart");
    AddGroup(pDesign, L"Styles", {L"Banded", L"Header"});
    AddGroup(pDesign, L"Borders", {L"Pen", L"Eraser"});
    Select(pDesign);

    CQTKRibbonTabContextHeaders* pHeaders = m_pRibbon->m_pContextHeaders;
    ASSERT_NE(nullptr, pHeaders);
    ASSERT_EQ(2, pHeaders->GetSize());
    const CQTKRibbonTabContextHeader* pBlue = pHeaders->GetAt(0);
    const CQTKRibbonTabContextHeader* pGreen = pHeaders->GetAt(1);
    EXPECT_EQ(pDesign, pBlue->m_pFirstTab);
    EXPECT_EQ(pLayout, pBlue->m_pLastTab);
    EXPECT_EQ(pFormat, pGreen->m_pFirstTab);

    const screen_shots::Shot shot = Shoot(L"contextual");
    ASSERT_FALSE(shot.empty());

    // Each header spans its run of tabs.
    EXPECT_EQ(pDesign->GetRect().left, pBlue->m_rcRect.left);
    EXPECT_EQ(pLayout->GetRect().right, pBlue->m_rcRect.right);
    EXPECT_EQ(pFormat->GetRect().left, pGreen->m_rcRect.left);
    EXPECT_EQ(pFormat->GetRect().right, pGreen->m_rcRect.right);

    const HWND hRibbon = RibbonHwnd();
    const CRect rcDesign = pDesign->GetRect(), rcLayout = pLayout->GetRect(), rcFormat = pFormat->GetRect();
    const CRect rcHome = pHome->GetRect();
    const CRect rcGroups = m_pRibbon->m_rcGroups;
    CQTKRibbonGroups* pGroups = pDesign->GetGroups();
    const CRect rcLastGroup = pGroups->GetAt(pGroups->GetCount() - 1)->GetRect();
    std::vector<Probe> probes = {
        // The headers' pictures at their ends (the caption text sits in their middle).
        {"blue header", InShot(shot, hRibbon, CRect(pBlue->m_rcRect.left + 3, pBlue->m_rcRect.top + 5,
                                                    pBlue->m_rcRect.left + 9, pBlue->m_rcRect.bottom - 3)),
         Part(L"CONTEXTTABBLUEHEADER", 0), 0.9},
        {"green header", InShot(shot, hRibbon, CRect(pGreen->m_rcRect.right - 9, pGreen->m_rcRect.top + 5,
                                                     pGreen->m_rcRect.right - 3, pGreen->m_rcRect.bottom - 3)),
         Part(L"CONTEXTTABGREENHEADER", 0), 0.9},
        // The selected contextual tab: part 1 of its 3-part picture (selected, not focused).
        {"selected contextual tab", InShot(shot, hRibbon, CRect(rcDesign.left + 5, rcDesign.top + 6,
                                                                rcDesign.left + 9, rcDesign.bottom - 6)),
         Part(L"CONTEXTTABBLUE", 1), 0.9},
        // The other tabs of the run show the run's row background; the green run its own.
        {"blue run background", InShot(shot, hRibbon, CRect(rcLayout.left + 3, rcLayout.top + 4,
                                                            rcLayout.left + 7, rcLayout.bottom - 3)),
         Part(L"CONTEXTTABBLUEBACKGROUND", 0), 0.9},
        {"green run background", InShot(shot, hRibbon, CRect(rcFormat.right - 7, rcFormat.top + 4,
                                                             rcFormat.right - 3, rcFormat.bottom - 3)),
         Part(L"CONTEXTTABGREENBACKGROUND", 0), 0.9},
        // An ordinary unselected tab keeps the bar's face.
        {"ordinary tab", InShot(shot, hRibbon, CRect(rcHome.left + 2, rcHome.top + 4, rcHome.left + 5, rcHome.bottom - 3)),
         kRibbonFace, 0.9},
        // The groups area and the groups of a blue tab: its own whole-group picture.
        {"blue groups area", InShot(shot, hRibbon, CRect(rcLastGroup.right + 8, rcGroups.top + 10,
                                                         rcGroups.right - 10, rcGroups.bottom - 10)),
         Part(L"CONTEXTTABBLUECLIENT", 0), 0.9},
    };
    for (int i = 0; i < pGroups->GetCount(); ++i) {
        const CRect rc = pGroups->GetAt(i)->GetRect();
        probes.push_back({"blue group " + std::to_string(i),
                          InShot(shot, hRibbon, CRect(rc.left + 6, rc.top + 1, rc.right - 6, rc.top + 2)),
                          Part(L"CONTEXTTABBLUEGROUPCLIENT", 0), 0.9});
        probes.push_back({"blue group caption strip " + std::to_string(i),
                          InShot(shot, hRibbon, CRect(rc.left + 6, rc.bottom - 1, rc.right - 6, rc.bottom)),
                          Part(L"CONTEXTTABBLUEGROUPCLIENT", 0), 0.9});
    }
    Check(shot, probes);
}

TEST_F(RibbonHostScreens, QuickAccessBelowTheRibbonSitsInItsOwnFramedRow)
{
    CQTKRibbonTab* pHome = AddTab(L"Home");
    FillTab(pHome);
    for (const wchar_t* caption : {L"Save", L"Undo", L"Redo"}) {
        CQTKControlButton* pQuick = new CQTKControlButton();
        pQuick->Caption = caption;
        m_pRibbon->GetQuickAccessControls()->InsertWithId(pQuick, m_nNextId++);
    }
    m_pRibbon->m_bShowQuickAccessBelow = TRUE;
    Select(pHome);

    const screen_shots::Shot shot = Shoot(L"quick_access_below");
    ASSERT_FALSE(shot.empty());

    const CRect rcRow = m_pRibbon->m_rcQuickAccess;
    const CRect rcGroups = m_pRibbon->m_rcGroups;
    CRect rcRibbon;
    ::GetClientRect(RibbonHwnd(), &rcRibbon);
    // The row lies below the groups, at the ribbon's bottom (the ribbon keeps one pixel under it),
    // across its width.
    EXPECT_GE(rcRow.top, rcGroups.bottom);
    EXPECT_LE(rcRow.bottom, rcRibbon.bottom);
    EXPECT_GE(rcRow.bottom + 1, rcRibbon.bottom);
    EXPECT_EQ(0, rcRow.left);
    EXPECT_EQ(rcRibbon.right, rcRow.right);
    // Every quick-access button stands inside the row.
    int right = rcRow.left;
    CQTKRibbonQuickAccessControls* pQuick = m_pRibbon->GetQuickAccessControls();
    ASSERT_EQ(3, pQuick->GetCount());
    for (int i = 0; i < pQuick->GetCount(); ++i) {
        CQTKControl* pControl = pQuick->ControlAt(i);
        SCOPED_TRACE(i);
        ASSERT_TRUE(pControl->IsVisible());
        CRect rcControl = pControl->GetRect();
        EXPECT_TRUE(CRect().IntersectRect(rcControl, rcRow) && rcRow.top <= rcControl.top &&
                    rcControl.bottom <= rcRow.bottom)
            << rcControl.top << ".." << rcControl.bottom << " in " << rcRow.top << ".." << rcRow.bottom;
        right = std::max<int>(right, rcControl.right);
    }

    const HWND hRibbon = RibbonHwnd();
    const CRect rcClient(0, 0, rcRibbon.Width(), rcRibbon.Height());
    const int customizeRight = m_pRibbon->m_pQuickAccessCustomize && m_pRibbon->m_pQuickAccessCustomize->IsVisible()
                                   ? m_pRibbon->m_pQuickAccessCustomize->GetRect().right
                                   : right;
    const std::vector<Probe> probes = {
        // The row's frame picture right of the buttons.
        {"quick-access row", InShot(shot, hRibbon, CRect(std::max<int>(right, customizeRight) + 10, rcRow.top + 4,
                                                         rcRow.right - 10, rcRow.bottom - 4)),
         Part(L"RIBBONQUICKACCESSFRAME", 0), 0.9},
        // The groups are shown: no minimised edge lines at the bottom, the frame picture is there.
        {"bottom row", InShot(shot, hRibbon, Row(rcClient, rcClient.bottom - 2)), Part(L"RIBBONQUICKACCESSFRAME", 0), 0.6},
        // The groups area above the row keeps its own picture.
        {"groups area", InShot(shot, hRibbon, CRect(rcGroups.right - 20, rcGroups.top + 10, rcGroups.right - 10,
                                                    rcGroups.bottom - 10)),
         Part(L"RIBBONGROUPS", 0), 0.9},
    };
    Check(shot, probes);
}

TEST_F(RibbonHostScreens, ACollapsedGroupsPopupShowsTheWholeGroupBelowItsButton)
{
    CQTKRibbonTab* pHome = AddTab(L"Home");
    FillTab(pHome);
    AddGroup(pHome, L"Paragraph", {L"Left", L"Centre", L"Right", L"Justify", L"Bullets", L"Numbers"});
    Select(pHome);
    // Narrow enough that the last group gives up and shows as a button.
    CQTKRibbonGroups* pGroups = pHome->GetGroups();
    CQTKRibbonGroup* pCollapsed = nullptr;
    for (int width = 700; width >= 300 && pCollapsed == nullptr; width -= 20) {
        m_host.ResizeFrame(width, 460);
        for (int i = pGroups->GetCount() - 1; i >= 0; --i)
            if (pGroups->GetAt(i)->IsReduced()) {
                pCollapsed = pGroups->GetAt(i);
                break;
            }
    }
    ASSERT_NE(nullptr, pCollapsed) << "no width collapsed a group";
    ASSERT_EQ(0, pHome->GetGroups()->GetScrollPos());
    CQTKRibbonGroupControlPopup* pButton = pCollapsed->GetControlGroupPopup();
    ASSERT_NE(nullptr, pButton);
    ASSERT_TRUE(pButton->IsVisible());

    ClickAt(RibbonHwnd(), pButton->GetRect().CenterPoint());
    ASSERT_TRUE(pButton->IsPopupOpen());
    CQTKRibbonGroupPopupToolBar* pPopup = DYNAMIC_DOWNCAST(CQTKRibbonGroupPopupToolBar, pButton->GetCommandBar());
    ASSERT_NE(nullptr, pPopup);
    ASSERT_TRUE(pPopup->GetSafeHwnd() && ::IsWindowVisible(pPopup->GetSafeHwnd()));
    CQTKRibbonGroup* pCopy = pPopup->GetRibbonGroup();
    ASSERT_NE(nullptr, pCopy);
    EXPECT_FALSE(pCopy->IsReduced());
    EXPECT_EQ(pCollapsed->GetCount(), pCopy->GetCount());

    const screen_shots::Shot shot = Shoot(L"group_popup");
    ASSERT_FALSE(shot.empty());
    ASSERT_TRUE(::IsWindowVisible(pPopup->GetSafeHwnd())) << "the shot closed the popup";

    // The popup opens below the button, its left edge at the button's.
    CRect rcPopup;
    ::GetWindowRect(pPopup->GetSafeHwnd(), &rcPopup);
    const CRect rcButtonInRibbon = pButton->GetRect();
    CRect rcButton = rcButtonInRibbon;
    ::MapWindowPoints(RibbonHwnd(), nullptr, reinterpret_cast<POINT*>(&rcButton), 2);
    EXPECT_GE(rcPopup.top, rcButton.bottom);
    EXPECT_EQ(rcButton.left, rcPopup.left);
    // Every control of the copy lies inside the popup's group.
    const CRect rcGroup = pCopy->GetRect();
    for (int i = 0; i < pCopy->GetCount(); ++i) {
        CRect rc = pCopy->GetAt(i)->GetRect();
        SCOPED_TRACE(i);
        EXPECT_TRUE(rc.left >= rcGroup.left && rc.right <= rcGroup.right && rc.top >= rcGroup.top &&
                    rc.bottom <= rcGroup.bottom);
    }

    const HWND hPopup = pPopup->GetSafeHwnd();
    const std::vector<Probe> probes = {
        // The button of the open group: its picture's "popup open" part.
        {"group button", InShot(shot, RibbonHwnd(), CRect(rcButtonInRibbon.left + 3, rcButtonInRibbon.bottom - 4,
                                                          rcButtonInRibbon.right - 3, rcButtonInRibbon.bottom - 2)),
         Part(L"RIBBONGROUPBUTTON", 2), 0.9},
        // The group copy, placed at the popup's origin, draws itself over the popup's background.
        {"group client", InShot(shot, hPopup, CRect(rcGroup.left + 6, rcGroup.top + 1, rcGroup.right - 6, rcGroup.top + 2)),
         Part(L"RIBBONGROUPCLIENT", 0), 0.9},
        {"group caption", InShot(shot, hPopup, CRect(rcGroup.left + 6, rcGroup.bottom - 1, rcGroup.right - 6, rcGroup.bottom)),
         Part(L"RIBBONGROUPCAPTION", 0), 0.9},
    };
    Check(shot, probes);
}

// The host's look is made by the theme factory, as the looks the scenes compare against are: it
// must answer real colours before any scene refreshes it, or what it paints with them comes out
// black (the greyed captions of the quick-access more popup did).
TEST(RibbonHostLook, EveryColourOfTheHostsLookIsARealColour)
{
    for (int nThemeId : {0, 6, 12}) {
        SCOPED_TRACE(nThemeId);
        ribbon_host::RibbonHost host(nThemeId);
        CQTKPaintManager* pLook = host.m_host.m_pPaintManager;
        for (int i = 0; i < QTK_COLOR_COUNT; ++i)
            EXPECT_NE(CLR_INVALID, pLook->LookupColor(i)) << "colour " << i;
    }
}
} // namespace
