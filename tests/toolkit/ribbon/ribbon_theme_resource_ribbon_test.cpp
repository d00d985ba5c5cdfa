// The image ribbon theme over a ribbon laid out in the host frame: the bar's fill by the
// ribbon's state, the quick-access strip beside the round system button, the tabs of a minimised
// ribbon, the coloured runs behind contextual tabs, the more popup's frame, and the segmented
// strips of grouped groups as the whole ribbon paints them on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ribbon_theme_fixture.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"

using namespace ribbon_fixture;

namespace
{
// The fixture style's "Ribbon" colours.
const COLORREF kRibbonFace = RGB(201, 203, 205);
// The face colour the bar shows while the frame is inactive and the style has a flat frame.
const COLORREF kInactiveFace = RGB(181, 183, 185);
// The two edge colours mark the bottom rows of a ribbon whose groups are not shown.
const COLORREF kEdgeHighLight = RGB(251, 253, 251);
const COLORREF kEdgeShadow = RGB(101, 103, 105);

class ResourceRibbon : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
        // Every test uses theme id 6 and a frame 800 by 400.
        m_host.reset(new ribbon_host::RibbonHost(6));
        ASSERT_TRUE(m_host->Create(CRect(40, 40, 840, 440)));
        m_pRibbon = m_host->Ribbon();
        // Under this style the ribbon's paint manager must be the image theme; the tests call its
        // slots directly.
        m_pTheme = dynamic_cast<CQTKRibbonThemeResource*>(m_pRibbon->GetRibbonPaintManager());
        ASSERT_NE(nullptr, m_pTheme);
        // The pointer stays off the ribbon: nothing is hot unless a test says so.
        desktop_input::SendMouseMove(POINT{2, 2});
    }
    void TearDown() override
    {
        // The host goes before the style is reset, so nothing is drawn under the next style while
        // it is being torn down.
        m_host.reset();
        ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
    }

    CQTKRibbonTab* AddTab(const wchar_t* caption, int nColor = 0, const wchar_t* context = L"")
    {
        CQTKRibbonTab* pTab = ribbon_host::AddTab(m_pRibbon, caption);
        pTab->ContextColor = nColor;
        pTab->ContextCaption = context;
        return pTab;
    }
    void Select(CQTKRibbonTab* pTab)
    {
        // The qualified call runs CQTKTabManager's own SetSelectedItem and skips any override.
        // ShowTabGroups and Relayout then bring the groups and rectangles in line with the
        // selection.
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pTab);
        m_pRibbon->ShowTabGroups(pTab);
        m_host->Relayout();
    }
    // The ribbon's client area, filled with the background, for one slot to draw on.
    std::unique_ptr<DibCanvas> Canvas() const
    {
        // The canvas takes the size of the ribbon's client area, so ribbon rectangles can be used
        // as canvas coordinates.
        CRect rc;
        ::GetClientRect(m_pRibbon->GetSafeHwnd(), &rc);
        return std::unique_ptr<DibCanvas>(new DibCanvas(rc.Width(), rc.Height(), kBackground));
    }

    std::unique_ptr<ribbon_host::RibbonHost> m_host;
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKRibbonThemeResource* m_pTheme = nullptr;
};

// ---- The bar ------------------------------------------------------------------------------------

TEST_F(ResourceRibbon, TheBarIsFilledFromTheTabRowDownAndMarksAMinimisedEdge)
{
    CQTKRibbonTab* pHome = AddTab(L"Home");
    ribbon_host::AddGroup(pHome, L"Clipboard");
    AddTab(L"View");
    CQTKControlButton* pQuick = new CQTKControlButton();
    pQuick->Caption = L"Quick";
    m_pRibbon->GetQuickAccessControls()->InsertWithId(pQuick, 700);
    Select(pHome);
    const HWND hFrame = m_host->FrameHwnd();
    const COLORREF qaFrame = Part(L"RIBBONQUICKACCESSFRAME", 0);

    const struct
    {
        const char* what;
        BOOL minimised;
        BOOL noTab;      // no tab selected
        BOOL below;      // quick access below the ribbon
        BOOL inactive;   // the frame shows inactive
        BOOL flatFrame;  // the style's flat frame (the second style has none)
        COLORREF tabRow;
        // Rows also depend on each other's order of no state; each row sets the style, the
        // quick-access place, the minimised state and the frame activation anew.
        BOOL edge;       // the two bottom rows mark the edge of a ribbon without groups
    } rows[] = {
        {"expanded", FALSE, FALSE, FALSE, FALSE, TRUE, kRibbonFace, FALSE},
        {"minimised", TRUE, FALSE, FALSE, FALSE, TRUE, kRibbonFace, TRUE},
        {"no tab selected", FALSE, TRUE, FALSE, FALSE, TRUE, kRibbonFace, TRUE},
        {"quick access below", FALSE, FALSE, TRUE, FALSE, TRUE, kRibbonFace, FALSE},
        {"minimised, quick access below: no edge", TRUE, FALSE, TRUE, FALSE, TRUE, kRibbonFace, FALSE},
        {"inactive flat frame", FALSE, FALSE, FALSE, TRUE, TRUE, kInactiveFace, FALSE},
        {"inactive frame, not flat", FALSE, FALSE, FALSE, TRUE, FALSE, kRibbonFace, FALSE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row loads its style, and RefreshMetrics makes the theme take up the newly loaded
        // style's pictures and colours.
        ResourceImagesInstance()->SetIni(row.flatFrame ? L"RIBBON_STYLE_INI" : L"RIBBON_STYLE3_INI");
        m_pTheme->RefreshMetrics();
        ::SendMessageW(m_pRibbon->GetSafeHwnd(), WM_COMMAND, row.below ? 9608 : 9610, 0);
        m_pRibbon->SetRibbonMinimized(row.minimised);
        ::SendMessageW(hFrame, WM_NCACTIVATE, row.inactive ? FALSE : TRUE, 0);
        m_host->Relayout();
        // The selection is cleared after the relayout, so the layout still holds a selected tab's
        // rectangles; it is restored at the end of the row.
        if (row.noTab)
            m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(nullptr);
        ASSERT_NE(nullptr, m_pRibbon->FrameHook());
        ASSERT_EQ(!row.inactive, !!m_pRibbon->FrameHook()->IsActive());
        ASSERT_EQ(row.below, m_pRibbon->m_bShowQuickAccessBelow);
        // Groups show only when the ribbon is neither minimised nor without a selected tab, which
        // are exactly the rows where edge is TRUE, save the one with quick access below.
        ASSERT_EQ(!row.minimised && !row.noTab, !!m_pRibbon->IsGroupsVisible());

        std::unique_ptr<DibCanvas> canvas = Canvas();
        m_pTheme->FillRibbonBar(CDC::FromHandle(canvas->dc()), m_pRibbon);
        const CRect rcTabs = m_pRibbon->m_rcTabs;
        // bottom is the canvas height, one past the last row, so bottom-2 and bottom-1 are the
        // last two rows.
        const int right = canvas->width() - 1, bottom = canvas->height();
        ASSERT_GT(rcTabs.top, 0) << "the caption sits above the tab row";
        // Column 1, one row above the tab row: the fill starts at the tab row, so the caption area
        // stays background.
        EXPECT_EQ(kBackground, canvas->At(1, rcTabs.top - 1)) << "the caption is not filled";
        EXPECT_EQ(row.tabRow, canvas->At(0, rcTabs.top));
        EXPECT_EQ(row.tabRow, canvas->At(right, rcTabs.CenterPoint().y));
        // Example: "no tab selected" has groups hidden and quick access above, so its last two
        // rows show the shadow at both ends and the highlight in the middle.
        if (row.edge) {
            EXPECT_EQ(kEdgeShadow, canvas->At(0, bottom - 2));
            EXPECT_EQ(kEdgeShadow, canvas->At(right, bottom - 2));
            EXPECT_EQ(kEdgeHighLight, canvas->At(right / 2, bottom - 1));
        } else if (!row.below) {
            EXPECT_EQ(kRibbonFace, canvas->At(right / 2, rcTabs.bottom)) << "below the tab row";
            EXPECT_EQ(kRibbonFace, canvas->At(0, bottom - 2));
            EXPECT_EQ(kRibbonFace, canvas->At(right / 2, bottom - 1));
        } else {
            const CRect rcRow = m_pRibbon->m_rcQuickAccess;
            ASSERT_FALSE(rcRow.IsRectEmpty());
            EXPECT_EQ(qaFrame, canvas->At(0, rcRow.top)) << "the row's whole width";
            EXPECT_EQ(qaFrame, canvas->At(right, rcRow.bottom - 1));
            EXPECT_NE(kEdgeShadow, canvas->At(0, bottom - 2));
            EXPECT_NE(kEdgeHighLight, canvas->At(right / 2, bottom - 1));
        }

        if (row.noTab)
            Select(pHome);
    }
}

// ---- Quick access beside the round system button ------------------------------------------------

TEST_F(ResourceRibbon, TheQuickAccessStripIsDrawnOnlyBesideARoundSystemButtonWithSomethingToShow)
{
    Select(AddTab(L"Home"));
    CQTKRibbonQuickAccessControls* pQuickAccess = m_pRibbon->GetQuickAccessControls();
    for (int i = 0; i < 2; ++i) {
        CQTKControlButton* pButton = new CQTKControlButton();
        pButton->Caption = L"Quick";
        pQuickAccess->InsertWithId(pButton, 700 + i);
    }
    // The system button exists only from step 1 on; steps 2 and 3 change it, so the rows must run
    // in this order.
    CQTKRibbonControlSystemButton* pSystem = nullptr;

    // A step changes the ribbon, then says whether the strip shows.
    const struct
    {
        const char* what;
        int step;
        BOOL strip;
    } rows[] = {
        {"no system button", 0, FALSE},
        {"a round system button", 1, TRUE},
        {"a captioned system button", 2, FALSE},
        {"round again", 3, TRUE},
        {"quick access below the ribbon", 4, FALSE},
        {"above again", 5, TRUE},
        {"every quick-access control hidden", 6, FALSE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        switch (row.step) {
        case 1:
            pSystem = new CQTKRibbonControlSystemButton();
            m_pRibbon->GetControls()->InsertWithId(pSystem, 5100, L"", 0);
            m_pRibbon->m_pSystemButton = pSystem;
            break;
        case 2:
            // A captioned style makes the system button no longer round, and the strip goes.
            pSystem->Style = qtkButtonCaption;
            pSystem->Caption = L"File";
            break;
        case 3:
            pSystem->Style = 0;
            break;
        case 4:
            ::SendMessageW(m_pRibbon->GetSafeHwnd(), WM_COMMAND, 9608, 0);
            break;
        case 5:
            ::SendMessageW(m_pRibbon->GetSafeHwnd(), WM_COMMAND, 9610, 0);
            break;
        case 6:
            // Hiding every quick-access control leaves nothing to show, so the strip is not drawn.
            for (int i = 0; i < pQuickAccess->GetCount(); ++i)
                pQuickAccess->ControlAt(i)->SetHideFlags(qtkHideGeneric);
            break;
        }
        m_host->Relayout();
        std::unique_ptr<DibCanvas> canvas = Canvas();
        m_pTheme->DrawQuickAccessArea(CDC::FromHandle(canvas->dc()), m_pRibbon);

        // Every pixel that differs from the background counts as painted, so an empty strip must
        // leave the count at 0.
        int painted = 0;
        for (int y = 0; y < canvas->height(); ++y)
            for (int x = 0; x < canvas->width(); ++x)
                painted += canvas->At(x, y) != kBackground;
        if (!row.strip) {
            EXPECT_EQ(0, painted);
            continue;
        }
        // From 15 pixels left of the quick-access row to its right end, from 2 pixels below its
        // top, as high as a quick-access row.
        const CRect rcRow = m_pRibbon->m_rcQuickAccess;
        ASSERT_FALSE(rcRow.IsRectEmpty());
        ASSERT_GT(m_pRibbon->m_nQuickAccessHeight, 0);
        // Example: a row from x 100 to 200 with top -3 and height 22 gives a strip from x 85 to
        // 200, top -1 to 21.
        const CRect rcStrip(rcRow.left - 15, rcRow.top + 2, rcRow.right, rcRow.top + 2 + m_pRibbon->m_nQuickAccessHeight);
        const COLORREF strip = Part(L"RIBBONQUICKACCESSAREA", 0);
        SCOPED_TRACE(testing::Message() << "strip " << rcStrip.left << "," << rcStrip.top << "," << rcStrip.right << ","
                                        << rcStrip.bottom << " on " << canvas->width() << "x" << canvas->height());
        // These bounds keep the samples just outside the strip on the canvas.
        ASSERT_GE(rcStrip.left, 1);
        ASSERT_LT(rcStrip.right, canvas->width());
        ASSERT_LT(rcStrip.bottom, canvas->height());
        // The row may start above the client (the caption reaches into the frame's border): the
        // client shows what lies inside it.
        const CRect rcShown(rcStrip.left, std::max<int>(rcStrip.top, 0), rcStrip.right, rcStrip.bottom);
        // The painted count must equal the shown area, so nothing outside the strip was drawn.
        EXPECT_EQ(rcShown.Width() * rcShown.Height(), painted);
        EXPECT_EQ(strip, canvas->At(rcShown.left, rcShown.top));
        EXPECT_EQ(strip, canvas->At(rcShown.right - 1, rcShown.bottom - 1));
        EXPECT_EQ(kBackground, canvas->At(rcShown.left - 1, rcShown.top));
        // When the strip starts on the client's first row there is no row above it to sample.
        if (rcShown.top > 0) {
            EXPECT_EQ(kBackground, canvas->At(rcShown.left, rcShown.top - 1));
        }
        EXPECT_EQ(kBackground, canvas->At(rcShown.right, rcShown.bottom - 1));
        EXPECT_EQ(kBackground, canvas->At(rcShown.right - 1, rcShown.bottom));
    }
}

// ---- The tabs of a minimised ribbon ---------------------------------------------------------------

TEST_F(ResourceRibbon, AMinimisedRibbonShowsItsSelectedTabOnlyWhileItsPopupIsOpen)
{
    ribbon_host::AddTabWithButton(m_pRibbon, L"Home", 801);
    ribbon_host::AddTabWithButton(m_pRibbon, L"View", 802);
    CQTKRibbonControlTab* pStrip = m_pRibbon->GetControlTab();
    CQTKRibbonTab* pHome = pStrip->ItemAt(0);
    CQTKRibbonTab* pView = pStrip->ItemAt(1);
    Select(pHome);
    m_pRibbon->SetRibbonMinimized(TRUE);
    m_host->Relayout();
    // The ribbon must really be minimised, or the closed rows would show the selected tab as in a
    // full ribbon.
    ASSERT_TRUE(m_pRibbon->IsRibbonMinimized());

    const struct
    {
        const char* what;
        BOOL open;
        CQTKRibbonTab* hot;
        COLORREF home, view;
    } rows[] = {
        {"closed", FALSE, nullptr, kBackground, kBackground},
        // The mouse still lights the tab it is over, the selected one as any other.
        {"closed, the pointer over the selected tab", FALSE, pHome, Part(L"RIBBONTAB", 1), kBackground},
        {"closed, the pointer over the other tab", FALSE, pView, kBackground, Part(L"RIBBONTAB", 1)},
        {"open", TRUE, nullptr, Part(L"RIBBONTAB", 3), kBackground},
        {"open, the pointer over the selected tab", TRUE, pHome, Part(L"RIBBONTAB", 3), kBackground},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The popup is opened once, by the first open row, and stays open for the rows that
        // follow, so the open rows must come last.
        if (row.open && !pStrip->IsTabPopupTracking()) {
            ASSERT_TRUE(pStrip->SetPopupOpen(TRUE));
            desktop_input::PumpFor(50);
        }
        ASSERT_EQ(!!row.open, !!pStrip->IsTabPopupTracking());
        ASSERT_EQ(pHome, pStrip->GetSelectedItem());
        // The highlighted tab is set directly for drawing and cleared right after, so no later row
        // or teardown sees a stale highlight.
        pStrip->m_pHighlighted = row.hot;
        std::unique_ptr<DibCanvas> canvas = Canvas();
        for (CQTKRibbonTab* pTab : {pHome, pView})
            m_pTheme->DrawRibbonTab(CDC::FromHandle(canvas->dc()), pTab);
        pStrip->m_pHighlighted = nullptr;
        EXPECT_EQ(row.home, canvas->At(pHome->GetRect().CenterPoint().x, pHome->GetRect().CenterPoint().y));
        EXPECT_EQ(row.view, canvas->At(pView->GetRect().CenterPoint().x, pView->GetRect().CenterPoint().y));
    }
    // The tab popup is closed and messages are pumped before the fixture destroys the host.
    pStrip->SetPopupOpen(FALSE);
    desktop_input::PumpFor(20);
}

// ---- The tab row behind contextual tabs -----------------------------------------------------------

TEST_F(ResourceRibbon, EachContextualRunGetsItsColoursBackgroundFromItsFirstTabToItsLast)
{
    CQTKRibbonTab* pHome = AddTab(L"Home");
    CQTKRibbonTab* pDesign = AddTab(L"Design", 1, L"Table Tools");
    CQTKRibbonTab* pLayout = AddTab(L"Layout", 1, L"Table Tools");
    CQTKRibbonTab* pFormat = AddTab(L"Format", 3, L"Picture Tools");
    CQTKRibbonTab* pView = AddTab(L"View");
    Select(pHome);
    ASSERT_NE(nullptr, m_pRibbon->m_pContextHeaders);
    // Design and Layout share one caption and colour, so they make one header; Format makes the
    // second.
    ASSERT_EQ(2, m_pRibbon->m_pContextHeaders->GetSize());

    std::unique_ptr<DibCanvas> canvas = Canvas();
    m_pTheme->FillTabRow(CDC::FromHandle(canvas->dc()), m_pRibbon, m_pRibbon->m_rcTabs);
    const int top = m_pRibbon->m_rcTabs.top;
    const COLORREF blue = Part(L"CONTEXTTABBLUEBACKGROUND", 0), green = Part(L"CONTEXTTABGREENBACKGROUND", 0);
    const struct
    {
        const char* what;
        CQTKRibbonTab* tab;
        COLORREF expected;
    } rows[] = {
        {"a plain tab before the runs", pHome, kBackground},
        {"the blue run's first tab", pDesign, blue},
        {"the blue run's last tab", pLayout, blue},
        {"the green run", pFormat, green},
        {"a plain tab after the runs", pView, kBackground},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const CRect rc = row.tab->GetRect();
        EXPECT_EQ(row.expected, canvas->At(rc.CenterPoint().x, rc.CenterPoint().y));
        // The run's fill starts at the top of the tab row and reaches the tab's last row.
        EXPECT_EQ(row.expected, canvas->At(rc.CenterPoint().x, top)) << "from the row's top";
        EXPECT_EQ(row.expected, canvas->At(rc.CenterPoint().x, rc.bottom - 1));
    }
    // One run from its first tab's left edge to its last tab's right edge, gaps included.
    EXPECT_EQ(blue, canvas->At(pDesign->GetRect().left, top + 2));
    // Design's right coordinate is one past its last column, so blue there shows that the gap
    // between Design and Layout is filled too.
    EXPECT_EQ(blue, canvas->At(pDesign->GetRect().right, top + 2));
    EXPECT_EQ(blue, canvas->At(pLayout->GetRect().right - 1, top + 2));
    EXPECT_EQ(kBackground, canvas->At(pDesign->GetRect().left - 1, top + 2));
    // The green run ends at Format's right edge; View, after it, keeps the background.
    EXPECT_EQ(kBackground, canvas->At(pFormat->GetRect().right, top + 2));
    EXPECT_EQ(kBackground, canvas->At(pDesign->GetRect().CenterPoint().x, top - 1));
    EXPECT_EQ(kBackground, canvas->At(pDesign->GetRect().CenterPoint().x, pLayout->GetRect().bottom));
}

// ---- The more popup --------------------------------------------------------------------------------

TEST_F(ResourceRibbon, TheMorePopupIsFramedByItsOwnPictureOrThePopupFrame)
{
    Select(AddTab(L"Home"));
    CQTKRibbonQuickAccessControls* pQuickAccess = m_pRibbon->GetQuickAccessControls();
    CQTKControlButton source;
    source.Caption = L"More";
    for (int nId : {611, 612}) {
        source.Id = nId;
        // InsertCopy adds a copy, so the one stack button serves both ids; the hide flag then
        // marks each copy as not fitting, which is what puts it in the more popup.
        pQuickAccess->InsertCopy(&source, -1, FALSE);
        CQTKControl* pLast = pQuickAccess->ControlAt(pQuickAccess->GetCount() - 1);
        pLast->SetHideFlags(pLast->GetHideFlags() | QTK_RIBBON_HIDE_NOT_FITTING);
    }
    CQTKPopupToolBar* pMore = m_pRibbon->CreateMoreQuickAccessPopup();
    ASSERT_NE(nullptr, pMore);
    CPoint below(m_pRibbon->m_rcQuickAccess.right, m_pRibbon->m_rcQuickAccess.bottom);
    ::ClientToScreen(m_pRibbon->GetSafeHwnd(), &below);
    // The popup opens at the bottom right corner of the quick-access row, in screen coordinates,
    // and is pumped for 100 ms to be shown.
    ASSERT_TRUE(pMore->PopupAt(below.x, below.y));
    desktop_input::PumpFor(100);
    CRect rcClient;
    ::GetClientRect(pMore->GetSafeHwnd(), &rcClient);
    ASSERT_GT(rcClient.Width(), 8);

    // The popup's frame as the screen shows it.
    const screen_shots::Shot shot = screen_shots::capture(pMore->GetSafeHwnd());
    ASSERT_FALSE(shot.empty());
    ribbon_host::SaveCheckedShot(shot, L"resource_theme", L"more_popup");
    const COLORREF frame = Part(L"MOREPOPUPBARFRAME", 0);
    // A tolerance of 0: the frame picture's colour must appear exactly on the screen, at the
    // client's left edge and at its bottom row.
    EXPECT_TRUE(screen_shots::similar(frame, shot.at(shot.client.left, shot.height / 2), 0))
        << screen_shots::hex(shot.at(shot.client.left, shot.height / 2));
    EXPECT_TRUE(screen_shots::similar(frame, shot.at(shot.width / 2, shot.client.bottom - 1), 0))
        << screen_shots::hex(shot.at(shot.width / 2, shot.client.bottom - 1));

    const struct
    {
        const wchar_t* ini;
        const wchar_t* picture;
    } rows[] = {
        {L"RIBBON_STYLE_INI", L"MOREPOPUPBARFRAME"},
        {L"RIBBON_FALLBACK_INI", L"POPUPBARFRAME"},
    };
    // A style without the popup's own frame picture falls back to the general popup frame picture.
    for (const auto& row : rows) {
        ResourceImagesInstance()->SetIni(row.ini);
        // The canvas is 4 larger than the client, so the pixel just past the client's bottom right
        // corner exists and must stay background.
        DibCanvas canvas(rcClient.Width() + 4, rcClient.Height() + 4, kBackground);
        m_pTheme->DrawMorePopupToolBarFrame(CDC::FromHandle(canvas.dc()), pMore);
        EXPECT_EQ(Part(row.picture, 0), canvas.At(0, 0));
        EXPECT_EQ(Part(row.picture, 0), canvas.At(rcClient.Width() - 1, rcClient.Height() - 1));
        EXPECT_EQ(kBackground, canvas.At(rcClient.Width(), rcClient.Height())) << "the client area only";
    }
    ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
    // Tracking is ended before the test releases its reference to the popup.
    pMore->SetTrackingMode(0);
    pMore->InternalRelease();
}

// ---- Segmented strips on the screen ----------------------------------------------------------------

TEST_F(ResourceRibbon, AGroupedGroupsButtonsShowAsOneStripAndALoneButtonAsASingleSegment)
{
    CQTKRibbonTab* pHome = AddTab(L"Home");
    // Each button is copied from a stack source into the group, and the copy that InsertCopyAt
    // returns is the control kept; the source goes at the end of each pass.
    auto addButtons = [](CQTKRibbonGroup* pGroup, int nFirstId, int nCount) {
        std::vector<CQTKControl*> buttons;
        for (int i = 0; i < nCount; ++i) {
            CQTKControlButton source;
            source.Id = nFirstId + i;
            source.Caption = L"Bold";
            source.Style = qtkButtonCaption;
            buttons.push_back(pGroup->InsertCopyAt(&source, -1));
        }
        return buttons;
    };
    CQTKRibbonGroup* pSingle = ribbon_host::AddGroup(pHome, L"Single");
    // Only groups with ControlsGrouping draw strips; the third group leaves it off, as the
    // contrast case.
    pSingle->ControlsGrouping = TRUE;
    const std::vector<CQTKControl*> single = addButtons(pSingle, 900, 1);
    CQTKRibbonGroup* pStrip = ribbon_host::AddGroup(pHome, L"Strip");
    pStrip->ControlsGrouping = TRUE;
    const std::vector<CQTKControl*> strip = addButtons(pStrip, 910, 3);
    CQTKRibbonGroup* pPlain = ribbon_host::AddGroup(pHome, L"Plain");
    const std::vector<CQTKControl*> plain = addButtons(pPlain, 920, 1);
    Select(pHome);
    // The strip's three buttons share one row.
    ASSERT_TRUE(strip[0]->Wrap);
    ASSERT_FALSE(strip[1]->Wrap);
    ASSERT_FALSE(strip[2]->Wrap);
    // A reduced group would not show its buttons, so both grouped groups must have room.
    ASSERT_FALSE(pSingle->IsReduced());
    ASSERT_FALSE(pStrip->IsReduced());

    const screen_shots::Shot shot = screen_shots::capture(m_host->FrameHwnd());
    ASSERT_FALSE(shot.empty());
    ribbon_host::SaveCheckedShot(shot, L"resource_theme", L"segmented_strips");
    CRect rcRibbon;
    ::GetWindowRect(m_pRibbon->GetSafeHwnd(), &rcRibbon);
    // The left edge of a button, half-way down: inside every strip picture, clear of its keyed
    // corners and of the caption.
    auto leftEdge = [&](CQTKControl* pControl) {
        const CRect rc = pControl->GetRect();
        return shot.at(rcRibbon.left - shot.window.left + rc.left + 1,
                       rcRibbon.top - shot.window.top + rc.CenterPoint().y);
    };
    const struct
    {
        const char* what;
        CQTKControl* button;
        const wchar_t* picture;
    } rows[] = {
        {"a group's only button", single[0], L"TOOLBARBUTTONSSPECIALSINGLE"},
        {"the first of three", strip[0], L"TOOLBARBUTTONSSPECIALLEFT"},
        {"the middle one", strip[1], L"TOOLBARBUTTONSSPECIALCENTER"},
        {"the last of three", strip[2], L"TOOLBARBUTTONSSPECIALRIGHT"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Part(row.picture, 0), leftEdge(row.button)) << row.what << ": " << screen_shots::hex(leftEdge(row.button));
    // A group that does not join its buttons shows none of the strip pictures.
    for (const wchar_t* picture : {L"TOOLBARBUTTONSSPECIALSINGLE", L"TOOLBARBUTTONSSPECIALLEFT",
                                   L"TOOLBARBUTTONSSPECIALCENTER", L"TOOLBARBUTTONSSPECIALRIGHT"})
        EXPECT_NE(Part(picture, 0), leftEdge(plain[0]));
}
}  // namespace
