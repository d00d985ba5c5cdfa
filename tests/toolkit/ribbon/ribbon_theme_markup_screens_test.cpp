// Screenshots of the host frame with the ribbon in the system-colour markup look, made by the
// command-bar look that owns it (id 11), over the fixture archive in which every part paints a
// colour of its own: the colour found at a place tells which part was drawn there. Active, with a
// contextual tab, minimised, and with the application button's popup open. Saved under
// build/artefacts/screens/ribbon/markup/. The frame losing the activation is checked with the
// flat looks in ribbon_inactive_frame_screens_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "ribbon_markup_fixture_colors.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_system_popup.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_markup.h"
#include "toolkit/themes/paint_manager.h"

using ribbon_markup_fixture::kPartColors;

namespace
{
const CRect kFrameRect(30, 30, 830, 530);
const COLORREF kBackground = RGB(1, 2, 3);

// Archive entries of the named parts, after the 53 array parts.
const int kGroupNormalEntry = qtkRibbonPartArrayCount + 6;
const int kSystemPopupEntry = qtkRibbonPartArrayCount + 0;

// A rectangle of a ribbon's client area in the coordinates of a shot of its frame window.
RECT InShot(const screen_shots::Shot& shot, HWND hRibbon, CRect rc)
{
    ::MapWindowPoints(hRibbon, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    return RECT{rc.left - shot.window.left, rc.top - shot.window.top, rc.right - shot.window.left,
                rc.bottom - shot.window.top};
}

// The bottom right corner of a rectangle, clear of the texts drawn at its middle and top left.
RECT CornerOf(const RECT& rc, int cx, int cy)
{
    return RECT{rc.right - 2 - cx, rc.bottom - 2 - cy, rc.right - 2, rc.bottom - 2};
}

// Three tabs of three groups each, two quick-access buttons; the first tab selected.
void FillRibbon(CQTKRibbonBar* pRibbon)
{
    int nId = 1000;
    for (const wchar_t* tab : {L"Home", L"Insert", L"View"}) {
        CQTKRibbonTab* pTab = ribbon_host::AddTab(pRibbon, tab);
        for (const wchar_t* group : {L"Clipboard", L"Font", L"Editing"}) {
            CQTKRibbonGroup* pGroup = ribbon_host::AddGroup(pTab, group);
            for (const wchar_t* button : {L"Paste", L"Copy"}) {
                CQTKControlButton source;
                source.Id = nId++;
                source.Caption = button;
                pGroup->InsertCopyAt(&source, -1);
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        CQTKControlButton* pQuick = new CQTKControlButton();
        pQuick->Caption = i ? L"Undo" : L"Save";
        pRibbon->GetQuickAccessControls()->InsertWithId(pQuick, 1300 + i);
    }
    pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pRibbon->GetControlTab()->ItemAt(0));
    pRibbon->ShowTabGroups(pRibbon->GetSelectedTab());
}

// The host frame of the command-bar look whose ribbon look is the system-colour markup theme.
class MarkupRibbonHost
{
public:
    MarkupRibbonHost() : m_host(11) {}

    BOOL Create(LPCWSTR lpszTitle)
    {
        // The factory's instance, refreshed as installing a theme refreshes it.
        m_host.m_host.m_pPaintManager->RefreshMetrics();
        if (!m_host.Create(kFrameRect))
            return FALSE;
        ::SetWindowTextW(m_host.FrameHwnd(), lpszTitle);
        FillRibbon(Ribbon());
        m_host.Relayout();
        return Theme() != nullptr && Theme()->ArePartsLoaded();
    }
    CQTKRibbonBar* Ribbon() const { return m_host.Ribbon(); }
    CQTKRibbonMarkupTheme* Theme() const
    {
        return DYNAMIC_DOWNCAST(CQTKRibbonMarkupTheme, Ribbon()->RibbonPaintManager());
    }
    screen_shots::Shot Shot(LPCWSTR lpszPage)
    {
        desktop_input::PumpFor(50);
        screen_shots::Shot shot = screen_shots::capture(m_host.FrameHwnd());
        if (!shot.empty()) {
            ribbon_host::SaveCheckedShot(shot, L"markup", lpszPage);
        }
        return shot;
    }

    ribbon_host::RibbonHost m_host;
};

class MarkupRibbonScreens : public ::testing::Test
{
protected:
    void SetUp() override { EnsureToolkitServices(); }
};

TEST_F(MarkupRibbonScreens, TheActiveFrameShowsTheCaptionAndGroupParts)
{
    MarkupRibbonHost host;
    ASSERT_TRUE(host.Create(L"Markup ribbon"));
    host.m_host.m_host.Activate();
    CQTKRibbonBar* pRibbon = host.Ribbon();
    ASSERT_TRUE(pRibbon->HasFrameHook());
    ASSERT_TRUE(host.m_host.m_host.Hook()->IsActive());
    const screen_shots::Shot shot = host.Shot(L"active");
    ASSERT_FALSE(shot.empty());
    const HWND hRibbon = pRibbon->GetSafeHwnd();
    // The selected tab's part behind the first tab, below its caption text.
    const RECT tab = InShot(shot, hRibbon, pRibbon->GetControlTab()->GetItem(0)->GetRect());
    const RECT tabStrip = {tab.left + 3, tab.bottom - 4, tab.right - 3, tab.bottom - 2};
    EXPECT_GT(screen_shots::share(shot, tabStrip, kPartColors[qtkRibbonPartTabSelected], 2), 0.9)
        << screen_shots::hex(screen_shots::dominant(shot, tabStrip));

    // The active caption part right of the title, where no button sits.
    const RECT caption = InShot(shot, hRibbon, pRibbon->m_rcCaption);
    const RECT captionStrip = {caption.left + (caption.right - caption.left) / 2 + 80, caption.bottom - 4,
                               caption.left + (caption.right - caption.left) / 2 + 140, caption.bottom - 2};
    EXPECT_GT(screen_shots::share(shot, captionStrip, kPartColors[qtkRibbonPartCaptionActive], 2), 0.9)
        << screen_shots::hex(screen_shots::dominant(shot, captionStrip));

    // A group's part at the group's corner, and the groups row right of the last group.
    CQTKRibbonTab* pTab = pRibbon->GetSelectedTab();
    CQTKRibbonGroup* pGroup = pTab->GetGroups()->GetAt(0);
    const RECT group = InShot(shot, hRibbon, pGroup->GetRect());
    EXPECT_GT(screen_shots::share(shot, CornerOf(group, 4, 3), kPartColors[kGroupNormalEntry], 2), 0.9)
        << screen_shots::hex(screen_shots::dominant(shot, CornerOf(group, 4, 3)));
    CQTKRibbonGroup* pLast = pTab->GetGroups()->GetAt(pTab->GetGroups()->GetCount() - 1);
    const RECT last = InShot(shot, hRibbon, pLast->GetRect());
    const RECT behind = {last.right + 20, last.top + 10, last.right + 60, last.bottom - 10};
    EXPECT_GT(screen_shots::share(shot, behind, kPartColors[qtkRibbonPartGroupRect], 2), 0.9)
        << screen_shots::hex(screen_shots::dominant(shot, behind));
    // No part of another state: not the inactive caption, no hot tab, no highlighted group.
    for (int entry : {static_cast<int>(qtkRibbonPartCaptionInactive), static_cast<int>(qtkRibbonPartTabHighlighted),
                      kGroupNormalEntry + 1}) {
        EXPECT_FALSE(screen_shots::contains(shot, kPartColors[entry], 1)) << "entry " << entry;
    }
}

TEST_F(MarkupRibbonScreens, AContextualTabShowsItsColourInTheCaptionHeader)
{
    MarkupRibbonHost host;
    ASSERT_TRUE(host.Create(L"Markup ribbon with a contextual tab"));
    CQTKRibbonBar* pRibbon = host.Ribbon();
    CQTKRibbonTab* pContext = ribbon_host::AddTab(pRibbon, L"Format");
    pContext->ContextColor = 4;   // red
    pContext->ContextCaption = L"Picture Tools";
    ribbon_host::AddGroup(pContext, L"Adjust");
    pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pContext);
    pRibbon->ShowTabGroups(pContext);
    host.m_host.Relayout();
    host.m_host.m_host.Activate();
    const screen_shots::Shot shot = host.Shot(L"contextual");
    ASSERT_FALSE(shot.empty());
    const HWND hRibbon = pRibbon->GetSafeHwnd();

    // Red is the sixth colour of the archive: the red header is entry 28.
    ASSERT_NE(nullptr, pRibbon->m_pContextHeaders);
    ASSERT_EQ(1, pRibbon->m_pContextHeaders->GetSize());
    const RECT header = InShot(shot, hRibbon, pRibbon->m_pContextHeaders->GetAt(0)->m_rcRect);
    EXPECT_GT(screen_shots::share(shot, CornerOf(header, 4, 2), kPartColors[qtkRibbonPartContextTab + 5], 2), 0.9)
        << screen_shots::hex(screen_shots::dominant(shot, CornerOf(header, 4, 2)));
    // Headers of other colours are not drawn.
    for (int slot = 0; slot < 7; ++slot) {
        if (slot != 5) {
            EXPECT_FALSE(screen_shots::contains(shot, kPartColors[qtkRibbonPartContextTab + slot], 1)) << slot;
        }
    }
}

TEST_F(MarkupRibbonScreens, AMinimisedRibbonShowsNoGroupsAndItsEdgeLines)
{
    MarkupRibbonHost host;
    ASSERT_TRUE(host.Create(L"Minimised markup ribbon"));
    CQTKRibbonBar* pRibbon = host.Ribbon();
    pRibbon->SetRibbonMinimized(TRUE);
    host.m_host.Relayout();
    host.m_host.m_host.Activate();
    ASSERT_TRUE(pRibbon->IsRibbonMinimized());
    const screen_shots::Shot shot = host.Shot(L"minimised");
    ASSERT_FALSE(shot.empty());
    const HWND hRibbon = pRibbon->GetSafeHwnd();

    // No group, no groups row and no selected tab: with its popup closed the selected tab of a
    // minimised ribbon draws nothing.
    for (int entry : {kGroupNormalEntry, static_cast<int>(qtkRibbonPartGroupRect),
                      static_cast<int>(qtkRibbonPartTabSelected)}) {
        EXPECT_FALSE(screen_shots::contains(shot, kPartColors[entry], 1)) << "entry " << entry;
    }
    // The two edge lines along the ribbon's bottom.
    CRect rcClient;
    ::GetClientRect(hRibbon, &rcClient);
    const RECT client = InShot(shot, hRibbon, rcClient);
    CQTKRibbonMarkupTheme* pTheme = host.Theme();
    const RECT shadow = {client.left + 20, client.bottom - 2, client.right - 20, client.bottom - 1};
    const RECT highlight = {client.left + 20, client.bottom - 1, client.right - 20, client.bottom};
    EXPECT_GT(screen_shots::share(shot, shadow, pTheme->MinimizedFrameEdgeShadow, 0), 0.95);
    EXPECT_GT(screen_shots::share(shot, highlight, pTheme->MinimizedFrameEdgeHighLight, 0), 0.95);
}

// The round application button opens its popup over its own lower part; the popup draws the part
// of the button it covers again, in the button's popuped look, where the button stands.
TEST_F(MarkupRibbonScreens, TheOpenPopupRedrawsTheRoundApplicationButtonWhereItCoversIt)
{
    MarkupRibbonHost host;
    ASSERT_TRUE(host.Create(L"Markup ribbon with the application menu"));
    CQTKRibbonBar* pRibbon = host.Ribbon();

    // A 32-pixel icon for the round button, from the manager's own images.
    CQTKImageManager images;
    HICON hIcon = MakeOpaqueIcon(RGB(250, 250, 250), {});
    CQTKImageManagerImageHandle handle(hIcon, FALSE);
    ASSERT_TRUE(images.SetIcon(handle, 5100, 32, 32, 0));
    host.m_host.Manager().ImageManager = &images;

    CQTKRibbonControlSystemButton* pButton = new CQTKRibbonControlSystemButton();
    pRibbon->GetControls()->InsertWithId(pButton, 5100, L"", 0);
    pRibbon->m_pSystemButton = pButton;
    CQTKRibbonSystemPopupBar* pPopup = new CQTKRibbonSystemPopupBar();
    pPopup->CommandBars = &host.m_host.Manager();
    pPopup->GetControls()->SetCommandBars(&host.m_host.Manager());
    for (const wchar_t* caption : {L"&New", L"&Open", L"&Save", L"&Print"})
        pPopup->GetControls()->Add(qtkControlButton, 4000 + pPopup->ControlCount())->AssignCaption(caption);
    pButton->SetCommandBar(pPopup);
    pPopup->InternalRelease();
    host.m_host.Relayout();
    host.m_host.m_host.Activate();
    ASSERT_EQ(0, pButton->ResolveStyle());
    ASSERT_NE(nullptr, pButton->GetImage(32));

    ASSERT_TRUE(pButton->SetPopupOpen(TRUE));
    desktop_input::PumpFor(100);
    ASSERT_TRUE(pPopup->m_hWnd && ::IsWindowVisible(pPopup->m_hWnd));
    host.Shot(L"system_popup");

    CRect rcClient;
    pPopup->GetClientRect(&rcClient);
    const screen_shots::Shot popup = ribbon_host::DrawBarClient(pPopup, kBackground);
    ribbon_host::SaveCheckedShot(popup, L"markup", L"system_popup_client");

    // Where the button stands in the popup, and the button's 46 x 45 box centred in it.
    CRect rcButton = pButton->GetRect();
    ::MapWindowPoints(pRibbon->GetSafeHwnd(), pPopup->GetSafeHwnd(), reinterpret_cast<POINT*>(&rcButton), 2);
    CRect rcOverlap;
    ASSERT_TRUE(rcOverlap.IntersectRect(rcButton, rcClient)) << "the popup does not cover the button";
    const int cx = DpiScaleHorizontal(46), cy = DpiScaleVertical(45);
    const CRect rcBox(CPoint((rcButton.left + rcButton.right - cx) / 2, (rcButton.top + rcButton.bottom - cy) / 2),
                      CSize(cx, cy));
    CRect rcShown;
    ASSERT_TRUE(rcShown.IntersectRect(rcBox, rcOverlap));
    // The left edge of the box, clear of the icon in its middle: the popuped button part.
    const RECT edge = {rcShown.left, rcShown.top, rcShown.left + 4, rcShown.bottom};
    EXPECT_GT(screen_shots::share(popup, edge, kPartColors[qtkRibbonPartSystemButtonPopuped], 2), 0.9)
        << screen_shots::hex(screen_shots::dominant(popup, edge));
    // Beside the button the popup's own entry part.
    const RECT beside = {rcBox.right + 10, rcShown.top, rcBox.right + 30, rcShown.bottom};
    EXPECT_GT(screen_shots::share(popup, beside, kPartColors[kSystemPopupEntry], 2), 0.9)
        << screen_shots::hex(screen_shots::dominant(popup, beside));

    pButton->SetPopupOpen(FALSE);
    desktop_input::PumpFor(20);
    host.m_host.Manager().ImageManager = nullptr;
}
// The system popup's second column (a list caption starts it) is filled with the ribbon face over
// its row rectangle, the column between the top and bottom borders; the popup's right border and
// its bottom border, where the command buttons stand, keep the popup's own entry part.
TEST_F(MarkupRibbonScreens, TheSecondColumnOfTheApplicationPopupIsFilledBetweenThePopupBorders)
{
    MarkupRibbonHost host;
    ASSERT_TRUE(host.Create(L"Markup ribbon with a two-column application menu"));
    CQTKRibbonBar* pRibbon = host.Ribbon();
    CQTKRibbonControlSystemButton* pButton = new CQTKRibbonControlSystemButton();
    pRibbon->GetControls()->InsertWithId(pButton, 5101, L"", 0);
    pRibbon->m_pSystemButton = pButton;
    CQTKRibbonSystemPopupBar* pPopup = new CQTKRibbonSystemPopupBar();
    pPopup->CommandBars = &host.m_host.Manager();
    CQTKControls* pItems = pPopup->GetControls();
    pItems->SetCommandBars(&host.m_host.Manager());
    for (const wchar_t* caption : {L"&New", L"&Open", L"&Save", L"&Print"})
        pItems->Add(qtkControlButton, 4000 + pPopup->ControlCount())->AssignCaption(caption);
    CQTKControl* pList = pItems->InsertWithId(new CQTKRibbonControlSystemPopupBarListCaption(), 4100, L"", -1, FALSE);
    pList->AssignCaption(L"Recent Documents");
    pItems->InsertWithId(new CQTKRibbonControlSystemPopupBarButton(), 4101, L"", -1, FALSE)->AssignCaption(L"E&xit");
    pButton->SetCommandBar(pPopup);
    pPopup->InternalRelease();
    host.m_host.Relayout();
    host.m_host.m_host.Activate();

    ASSERT_TRUE(pButton->SetPopupOpen(TRUE));
    desktop_input::PumpFor(100);
    ASSERT_TRUE(pPopup->m_hWnd && ::IsWindowVisible(pPopup->m_hWnd));
    ASSERT_TRUE(pList->Wrap) << "the list caption starts the second column";
    CRect rcClient;
    pPopup->GetClientRect(&rcClient);
    const CRect rcBorders = pPopup->GetBorders();
    const CRect rcRow = pList->RowRect;
    ASSERT_FALSE(rcRow.IsRectEmpty());
    ASSERT_LT(rcRow.right, rcClient.right - 2);
    ASSERT_LT(rcRow.bottom, rcClient.bottom - 2);

    const screen_shots::Shot popup = ribbon_host::DrawBarClient(pPopup, kBackground);
    ribbon_host::SaveCheckedShot(popup, L"markup", L"system_popup_columns");
    const COLORREF clrFace = host.Theme()->RibbonFace;
    const COLORREF clrEntry = kPartColors[kSystemPopupEntry];
    ASSERT_NE(clrFace, clrEntry);
    const struct
    {
        const char* what;
        RECT area;
        COLORREF colour;
    } rows[] = {
        {"the column below the caption", {rcRow.left + 4, rcRow.bottom - 8, rcRow.right - 4, rcRow.bottom - 2}, clrFace},
        {"the right border beside the column",
         {rcRow.right + 1, rcRow.top + 4, rcClient.right - 1, rcRow.bottom - 4},
         clrEntry},
        {"the bottom border below the column, left of the buttons",
         {rcRow.left + 4, rcClient.bottom - rcBorders.bottom + 2, rcRow.left + 40, rcClient.bottom - 2},
         clrEntry},
    };
    for (const auto& row : rows)
        EXPECT_GT(screen_shots::share(popup, row.area, row.colour, 2), 0.9)
            << row.what << ": " << screen_shots::hex(screen_shots::dominant(popup, row.area));

    pButton->SetPopupOpen(FALSE);
    desktop_input::PumpFor(20);
}
} // namespace
