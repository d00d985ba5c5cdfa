// The ribbon's application button in the ribbon host: how it measures and what a double-click
// does; its popup's borders under the looks, the bottom-border buttons, the popup's transparency
// over the button, and the page a command of the popup opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/common/desktop_input.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_system_popup.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// The further controls in these tests take ids offset from kPrintId (+10 to +12, +20 to +25, +30,
// +40), so they never collide with these three ids or with each other.
const int kOpenId = 5001;
const int kPrintId = 5002;
// A double-click that is not turned into a close shows up in the frame's log as one WM_COMMAND
// carrying this id, which CountCommands looks for.
const int kSystemButtonId = 5100;

// Each test starts from a hosted ribbon with one selected Home tab; the application button exists
// only after AddSystemButton, so m_pButton stays null in tests that never call it.
class RibbonSystemButtonTest : public ::testing::Test
{
protected:
    // The host must be created before the ribbon pointer is taken from it and before tabs are
    // inserted into the ribbon's tab control.
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Create(CRect(40, 40, 940, 640)));
        m_pRibbon = m_host.Ribbon();
        CQTKRibbonControlTab* pTabs = m_pRibbon->GetControlTab();
        CQTKRibbonTab* pTab = new CQTKRibbonTab();
        pTab->m_strCaption = L"Home";
        pTabs->InsertItemAt(0, pTab);
        // The qualified call is bound statically to CQTKTabManager's SetSelectedItem, so any
        // override in the ribbon's tab control is not run.
        pTabs->CQTKTabManager::SetSelectedItem(pTab);
    }
    // An open popup is closed and the queue is pumped for 20 ms so that messages aimed at the
    // popup are handled while the host still exists.
    void TearDown() override
    {
        if (m_pButton && m_pButton->IsPopupOpen())
            m_pButton->SetPopupOpen(FALSE);
        desktop_input::PumpFor(20);
    }

    // The application button at index 0 of the ribbon's controls, as loading puts it there.
    CQTKRibbonControlSystemButton* AddSystemButton(int nStyle = 0)
    {
        // The style is set before insertion and relayout so that the first layout already measures
        // and places the chosen style.
        m_pButton = new CQTKRibbonControlSystemButton();
        m_pButton->Style = nStyle;
        m_pRibbon->GetControls()->InsertWithId(m_pButton, kSystemButtonId, L"", 0);
        // The button is inserted at index 0 and also recorded as the ribbon's system button;
        // relayout then gives it its rectangle.
        m_pRibbon->m_pSystemButton = m_pButton;
        m_host.Relayout();
        return m_pButton;
    }

    // A system popup with two commands, for the button to open.
    CQTKRibbonSystemPopupBar* GiveSystemPopup()
    {
        // The popup is tied to the host's manager both as a bar and through its control list
        // before any command is added.
        CQTKRibbonSystemPopupBar* pPopup = new CQTKRibbonSystemPopupBar();
        pPopup->CommandBars = &m_host.Manager();
        pPopup->GetControls()->SetCommandBars(&m_host.Manager());
        pPopup->GetControls()->Add(qtkControlButton, kOpenId)->AssignCaption(L"&Open");
        pPopup->GetControls()->Add(qtkControlButton, kPrintId)->AssignCaption(L"&Print");
        m_pButton->SetCommandBar(pPopup);
        pPopup->InternalRelease();  // the button keeps its own reference
        // The caller does not own the returned pointer: after the release above it lives only as
        // long as the button's reference.
        return pPopup;
    }

    // Only entries matching message, wParam and lParam all together count; each match adds one
    // through the bool-to-int sum.
    int CountLogged(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        int n = 0;
        for (const frame_host::LoggedMessage& m : m_host.m_host.m_frame.log)
            n += m.message == message && m.wParam == wParam && m.lParam == lParam;
        return n;
    }
    // Only the low word of wParam is compared, since it holds a WM_COMMAND's id; the notification
    // code in the high word is ignored.
    int CountCommands(int nId) const
    {
        int n = 0;
        for (const frame_host::LoggedMessage& m : m_host.m_host.m_frame.log)
            n += m.message == WM_COMMAND && LOWORD(m.wParam) == nId;
        return n;
    }

    ribbon_host::RibbonHost m_host{6};
    // Taken from the host in SetUp; the tests reach the ribbon only through this pointer.
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKRibbonControlSystemButton* m_pButton = nullptr;
};

// --- the button ---------------------------------------------------------------------------------

TEST_F(RibbonSystemButtonTest, MeasuresAsAPlainButtonUntilAStyleMakesItAtLeast56By23)
{
    AddSystemButton();
    // A plain popup control in the same control list is measured with the same DC and font, giving
    // the size the system button is compared against.
    CQTKControlPopup* pPlain = new CQTKControlPopup();
    m_pRibbon->GetControls()->AppendControl(pPlain);
    // The DC uses the ribbon's window and the command bar font of the ribbon's paint manager.
    CQTKMeasureDC dc(m_pRibbon->m_hWnd,
                     (HFONT)m_pRibbon->ResolvePaintManager()->GetCommandBarFont(m_pRibbon)->m_hObject);

    struct Row
    {
        const wchar_t* caption;
        int style;
    };
    // Style 0 rows demand equal sizes; style 1 rows demand the plain size raised to at least 56 by
    // 23 scaled pixels. At 96 DPI a plain 30 x 20 expects 56 x 23, and a plain 220 x 24 expects
    // 220 x 24.
    const Row rows[] = {{L"F", 0}, {L"Application menu with a long caption", 0}, {L"F", 1},
                        {L"Application menu with a long caption", 1}};
    BOOL bRaisedSomewhere = FALSE;
    for (const Row& row : rows) {
        m_pButton->AssignCaption(row.caption);
        pPlain->AssignCaption(row.caption);
        m_pButton->Style = row.style;
        pPlain->Style = row.style;
        const CSize plain = pPlain->MeasureSize(dc.get());
        const CSize system = m_pButton->MeasureSize(dc.get());
        // Style 0 rows skip the rest of the loop, so the HasButtonStyle check below only runs with
        // style 1, where it expects TRUE.
        if (row.style == 0) {
            EXPECT_EQ(plain, system) << row.caption;
            continue;
        }
        EXPECT_EQ(std::max<LONG>(plain.cx, DpiScaleHorizontal(56)), system.cx) << row.caption;
        EXPECT_EQ(std::max<LONG>(plain.cy, DpiScaleVertical(23)), system.cy) << row.caption;
        // Set once any row's minimum changed the measured size; checked after the loop so the
        // table keeps a row that proves the minimum.
        bRaisedSomewhere |= system != plain;
        EXPECT_EQ(row.style != 0, m_pButton->HasButtonStyle());
    }
    // The table holds a row where the minimum actually acts.
    EXPECT_TRUE(bRaisedSomewhere);
}

// The option is flipped without any relayout and the caption read at once, so GetCaption applies
// the upper-casing when it is called.
TEST_F(RibbonSystemButtonTest, TheCaptionIsUpperCasedOnlyWithTheManagersOption)
{
    AddSystemButton(1);
    m_pButton->AssignCaption(L"File");
    CommandBarsOptions* pOptions = m_host.Manager().GetCommandBarsOptions();
    ASSERT_NE(nullptr, pOptions);
    // The option's value is saved here and written back at the end.
    const BOOL bSaved = pOptions->UpperCaseMenuCaptions;
    pOptions->UpperCaseMenuCaptions = FALSE;
    EXPECT_EQ(CString(L"File"), m_pButton->GetCaption());
    pOptions->UpperCaseMenuCaptions = TRUE;
    EXPECT_EQ(CString(L"FILE"), m_pButton->GetCaption());
    // The stored caption itself stays as it was given.
    EXPECT_EQ(CString(L"File"), m_pButton->Caption);
    pOptions->UpperCaseMenuCaptions = bSaved;
}

// Of the four rows only the round button on the top-level frame with close-on-double-click turns
// the double-click into a close; every other row gets the button's command.
TEST_F(RibbonSystemButtonTest, ADoubleClickClosesATopLevelFrameOnlyFromTheRoundButton)
{
    AddSystemButton();
    struct Row
    {
        const char* name;
        int style;
        BOOL childSite;
        BOOL closeOnDblClick;
        BOOL closes;
    };
    const Row rows[] = {
        {"round button, top-level frame", 0, FALSE, TRUE, TRUE},
        {"round button, close on double-click off", 0, FALSE, FALSE, FALSE},
        {"round button, child site window", 0, TRUE, TRUE, FALSE},
        {"captioned button", 1, FALSE, TRUE, FALSE},
    };
    // The frame site is kept so the child-window row can swap in the pane and the end of the test
    // can put the frame back.
    CWnd* pFrameSite = m_host.Manager().SiteWindow;
    for (const Row& row : rows) {
        m_pButton->Style = row.style;
        m_pButton->m_bCloseOnDblClick = row.closeOnDblClick;
        m_host.Manager().SiteWindow = row.childSite ? &m_host.m_pane : pFrameSite;
        m_host.Relayout();
        // The log is emptied for each row, so the counts below see only that row's messages.
        m_host.m_host.m_frame.log.clear();

        const CPoint centre = m_pButton->GetRect().CenterPoint();
        // SendMessage runs the ribbon's handler at once with the button's centre in ribbon client
        // coordinates; the pump then lets anything the handler queued reach the frame.
        m_pRibbon->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
        desktop_input::PumpFor(50);

        // The frame's log swallows the close, so the frame stays for the next row.
        EXPECT_EQ(row.closes ? 1 : 0,
                  CountLogged(WM_SYSCOMMAND, QTK_SYSTEM_BUTTON_DBLCLK_COMMAND, QTK_SYSTEM_BUTTON_DBLCLK_PARAM))
            << row.name;
        // Each row logs exactly one of the two outcomes: the close system command or the button's
        // command.
        EXPECT_EQ(row.closes ? 0 : 1, CountCommands(kSystemButtonId)) << row.name;
    }
    m_host.Manager().SiteWindow = pFrameSite;
    // The frame is still a window, since its log swallowed every close it was sent.
    EXPECT_TRUE(::IsWindow(m_host.FrameHwnd()));
}

// --- the popup ----------------------------------------------------------------------------------

TEST(RibbonSystemPopupBorders, FollowTheLookAtEachLayout)
{
    struct Row
    {
        int themeId;
        CRect borders;
    };
    // CRect holds left, top, right, bottom: the older looks border the popup 6, 18, 6, 29 and the
    // newer ones 2 on every side, scaled.
    const CRect older(DpiScaleHorizontal(6), DpiScaleVertical(18), DpiScaleHorizontal(6), DpiScaleVertical(29));
    const CRect newer(DpiScaleHorizontal(2), DpiScaleVertical(2), DpiScaleHorizontal(2), DpiScaleVertical(2));
    // The last row goes back to theme 6 after the newer looks, so the wide borders must be
    // recomputed at layout rather than kept from an earlier look.
    const Row rows[] = {{0, older}, {6, older}, {11, older}, {12, newer}, {16, newer}, {21, newer}, {6, older}};

    // One popup through every look: the borders it keeps follow the look in force at the layout.
    CQTKRibbonSystemPopupBar* pPopup = new CQTKRibbonSystemPopupBar();
    pPopup->GetControls()->Add(qtkControlButton, kOpenId)->AssignCaption(L"&Open");
    for (const Row& row : rows) {
        CQTKPaintManager* pPaintManager = CQTKPaintManager::CreateTheme(row.themeId);
        pPaintManager->RefreshMetrics();
        pPopup->SetPaintManager(pPaintManager);
        // The popup holds its own reference after SetPaintManager, so the local one is released
        // straight away.
        pPaintManager->InternalRelease();
        // The layout is what brings PopupBorders up to date; GetBorders must report the same
        // rectangle.
        pPopup->CalcLayoutSize(0, 0);
        EXPECT_EQ(row.borders, pPopup->PopupBorders) << "theme " << row.themeId;
        EXPECT_EQ(row.borders, pPopup->GetBorders()) << "theme " << row.themeId;
    }
    // The paint manager is detached before the popup's last reference is released.
    pPopup->SetPaintManager(nullptr);
    pPopup->InternalRelease();
}

TEST_F(RibbonSystemButtonTest, BottomButtonsLineUpRightAlignedInTheBottomBorderInTheirOrder)
{
    AddSystemButton();
    CQTKRibbonSystemPopupBar* pPopup = GiveSystemPopup();
    // The size without bottom buttons is taken first so the size with them can be checked against
    // it.
    const CSize without = pPopup->CalcLayoutSize(0, 0);

    std::vector<CQTKControl*> buttons;
    for (const wchar_t* caption : {L"Options A", L"B", L"Exit C"}) {
        CQTKRibbonControlSystemPopupBarButton* pButton = new CQTKRibbonControlSystemPopupBarButton();
        pPopup->GetControls()->InsertWithId(pButton, kPrintId + 10 + (int)buttons.size());
        pButton->AssignCaption(caption);
        buttons.push_back(pButton);
    }
    const CSize size = pPopup->CalcLayoutSize(0, 0);
    const CRect borders = pPopup->PopupBorders;

    // The buttons live in the border: the menu column is laid out as if they were not there.
    EXPECT_EQ(without, size);
    // The last button ends one pixel past the inner edge of the right border: a popup 200 wide
    // with a right border of 6 puts its right edge at 195 at 96 DPI.
    EXPECT_EQ(size.cx + DpiScaleHorizontal(1) - borders.right, buttons[2]->GetRect().right);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const CRect rc = buttons[i]->GetRect();
        // With a 29-pixel bottom border and a height of 300, a button spans 275 to 297, which is
        // the required 22 pixels (29 - 4 - 3).
        EXPECT_EQ(size.cy - borders.bottom + DpiScaleVertical(4), rc.top) << i;
        EXPECT_EQ(size.cy - DpiScaleVertical(3), rc.bottom) << i;
        EXPECT_EQ(DpiScaleVertical(22), rc.Height()) << i;
        EXPECT_GT(rc.Width(), 0) << i;
        EXPECT_EQ(0u, buttons[i]->GetHideFlags() & 0x4) << i;
        if (i > 0) {
            // Each button starts 6 scaled pixels right of the one inserted before it, so insertion
            // order runs left to right.
            EXPECT_EQ(buttons[i - 1]->GetRect().right + DpiScaleHorizontal(6), rc.left) << i;
        }
    }
    // Laying out again places them where they were.
    const CRect first = buttons[0]->GetRect();
    // A second layout with nothing changed must not move the buttons.
    pPopup->CalcLayoutSize(0, 0);
    EXPECT_EQ(first, buttons[0]->GetRect());
}

// A button of an ordinary toolbar with the bottom-border buttons' fixed sizes.
class FixedSizeButton : public CQTKControlButton
{
public:
    // These fixed sizes match what the bottom-border button reports, so only its measuring can
    // differ from this plain button.
    CSize GetButtonSize() const override { return CSize(DpiScaleHorizontal(22), DpiScaleVertical(22)); }
    CSize GetIconSize() const override { return CSize(16, 16); }
};

// Outside a system popup the bottom-border button is no system popup button and measures exactly
// like a plain button for styles 0, 1 and 3.
TEST_F(RibbonSystemButtonTest, ABottomButtonInAnOrdinaryToolbarMeasuresLikeAnyButton)
{
    CQTKToolBar* pToolBar = new CQTKToolBar();
    pToolBar->CommandBars = &m_host.Manager();
    CQTKRibbonControlSystemPopupBarButton* pButton = new CQTKRibbonControlSystemPopupBarButton();
    FixedSizeButton* pPlain = new FixedSizeButton();
    pToolBar->GetControls()->InsertWithId(pButton, kOpenId);
    pToolBar->GetControls()->InsertWithId(pPlain, kPrintId);
    // A null window is given to the DC because the toolbar is never created.
    CQTKMeasureDC dc(nullptr, (HFONT)pToolBar->ResolvePaintManager()->GetCommandBarFont(pToolBar)->m_hObject);
    for (const wchar_t* caption : {L"A", L"Options", L"Exit the program"}) {
        pButton->AssignCaption(caption);
        pPlain->AssignCaption(caption);
        for (int style : {0, 1, 3}) {
            pButton->Style = pPlain->Style = style;
            EXPECT_FALSE(pButton->IsSystemPopupButton());
            EXPECT_EQ(pPlain->MeasureSize(dc.get()), pButton->MeasureSize(dc.get())) << style;
        }
    }
    EXPECT_EQ(CSize(DpiScaleHorizontal(22), DpiScaleVertical(22)), pButton->GetButtonSize());
    EXPECT_EQ(CSize(16, 16), pButton->GetIconSize());
    pToolBar->InternalRelease();
}

TEST_F(RibbonSystemButtonTest, ThePopupLetsClicksThroughWhereItCoversTheRoundButton)
{
    AddSystemButton();
    CQTKRibbonSystemPopupBar* pPopup = GiveSystemPopup();
    // The button is marked selected before the popup is opened.
    m_pButton->Selected = 1;
    ASSERT_TRUE(m_pButton->SetPopupOpen(TRUE));
    desktop_input::PumpFor(50);
    ASSERT_TRUE(pPopup->m_hWnd && ::IsWindowVisible(pPopup->m_hWnd));

    // The button's rectangle is moved to screen coordinates to compare it with the popup's window
    // rectangle.
    CRect rcButton = m_pButton->GetRect();
    m_pRibbon->ClientToScreen(&rcButton);
    CRect rcPopup;
    ::GetWindowRect(pPopup->m_hWnd, &rcPopup);
    // The round button's popup opens 18 pixels above the button's bottom.
    EXPECT_EQ(rcButton.bottom - DpiScaleVertical(18), rcPopup.top);

    // A point 4 pixels above the button's bottom lies inside the popup, whose top is 18 pixels
    // above that bottom.
    const CPoint covered(rcButton.CenterPoint().x, rcButton.bottom - DpiScaleVertical(4));
    ASSERT_TRUE(rcPopup.PtInRect(covered));
    // The popup answers HTTRANSPARENT over the button and something else near its own bottom-right
    // corner, which is why the system finds the ribbon at the covered point.
    EXPECT_EQ(HTTRANSPARENT, (int)::SendMessageW(pPopup->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(covered.x, covered.y)));
    const CPoint inside(rcPopup.right - 10, rcPopup.bottom - 10);
    EXPECT_NE(HTTRANSPARENT, (int)::SendMessageW(pPopup->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)));

    // The system finds the ribbon under the covered part, so a click there is the button's.
    EXPECT_EQ(m_pRibbon->m_hWnd, ::WindowFromPoint(covered));
    EXPECT_EQ(pPopup->m_hWnd, ::WindowFromPoint(inside));
}

TEST_F(RibbonSystemButtonTest, APageFillsTheContentAreaOneBelowTheTopBorder)
{
    AddSystemButton();
    CQTKRibbonSystemPopupBar* pPopup = GiveSystemPopup();
    // A tall left column, so that the page has more room than its one item needs.
    for (int i = 0; i < 6; ++i)
        pPopup->GetControls()->Add(qtkControlButton, kPrintId + 20 + i)->AssignCaption(L"Command");
    // After SetCommandBar the command keeps a reference to the page, so the local one is released.
    CQTKRibbonSystemPopupBarPage* pPage = new CQTKRibbonSystemPopupBarPage();
    pPage->CommandBars = &m_host.Manager();
    pPage->GetControls()->Add(qtkControlButton, kPrintId + 40)->AssignCaption(L"Page item");
    CQTKControlPopup* pCommand = new CQTKControlPopup();
    // The command goes in at index 1 with id 0; its type is made a popup before it gets the page.
    pPopup->GetControls()->InsertWithId(pCommand, 0, L"", 1);
    pCommand->Type = qtkControlPopup;
    pCommand->AssignCaption(L"Save &as");
    pCommand->SetCommandBar(pPage);
    pPage->InternalRelease();

    m_pButton->Selected = 1;
    ASSERT_TRUE(m_pButton->SetPopupOpen(TRUE));
    desktop_input::PumpFor(50);
    pCommand->Selected = 1;
    ASSERT_TRUE(pCommand->SetPopupOpen(TRUE));
    desktop_input::PumpFor(50);
    ASSERT_TRUE(pPage->m_hWnd && ::IsWindowVisible(pPage->m_hWnd));

    CRect rcClient;
    pPopup->GetClientRect(&rcClient);
    pPopup->ClientToScreen(&rcClient);
    const CRect borders = pPopup->GetBorders();
    CRect rcPage;
    ::GetWindowRect(pPage->m_hWnd, &rcPage);
    // The page loses both borders and 2 more pixels: with borders 18 and 29 and a client height of
    // 400, it is 351 high and starts 19 below the client top.
    EXPECT_EQ(rcClient.Height() - borders.top - borders.bottom - DpiScaleVertical(2), rcPage.Height());
    EXPECT_EQ(rcClient.top + borders.top + DpiScaleVertical(1), rcPage.top);
    CRect rcCommand = pCommand->GetRect();
    pPopup->ClientToScreen(&rcCommand);
    // The page starts one scaled pixel right of the command that opened it.
    EXPECT_EQ(rcCommand.right + DpiScaleHorizontal(1), rcPage.left);
}

TEST_F(RibbonSystemButtonTest, APageStopsAboveTheBottomButtonsUnderWideAndThinBorders)
{
    AddSystemButton();
    CQTKRibbonSystemPopupBar* pPopup = GiveSystemPopup();
    for (int i = 0; i < 6; ++i)
        pPopup->GetControls()->Add(qtkControlButton, kPrintId + 20 + i)->AssignCaption(L"Command");
    CQTKRibbonControlSystemPopupBarButton* pExit = new CQTKRibbonControlSystemPopupBarButton();
    pPopup->GetControls()->InsertWithId(pExit, kPrintId + 30);
    pExit->AssignCaption(L"Exit");
    CQTKRibbonSystemPopupBarPage* pPage = new CQTKRibbonSystemPopupBarPage();
    pPage->CommandBars = &m_host.Manager();
    pPage->GetControls()->Add(qtkControlButton, kPrintId + 40)->AssignCaption(L"Page item");
    CQTKControlPopup* pCommand = new CQTKControlPopup();
    pPopup->GetControls()->InsertWithId(pCommand, 0, L"", 1);
    pCommand->Type = qtkControlPopup;
    pCommand->AssignCaption(L"Save &as");
    pCommand->SetCommandBar(pPage);
    pPage->InternalRelease();

    // The look with the 29-pixel bottom border and one with the 2-pixel border.
    for (int nThemeId : {6, 16}) {
        SCOPED_TRACE(nThemeId);
        CQTKPaintManager* pPaintManager = CQTKPaintManager::CreateTheme(nThemeId);
        pPaintManager->RefreshMetrics();
        pPopup->SetPaintManager(pPaintManager);
        pPaintManager->InternalRelease();

        // Both popups are opened anew for each look, since the end of each pass closes them.
        m_pButton->Selected = 1;
        ASSERT_TRUE(m_pButton->SetPopupOpen(TRUE));
        desktop_input::PumpFor(50);
        pCommand->Selected = 1;
        ASSERT_TRUE(pCommand->SetPopupOpen(TRUE));
        desktop_input::PumpFor(50);
        ASSERT_TRUE(pPage->m_hWnd && ::IsWindowVisible(pPage->m_hWnd));

        CRect rcClient;
        pPopup->GetClientRect(&rcClient);
        CRect rcExit = pExit->GetRect();
        // The Exit button must have a rectangle inside the popup's client area before the page is
        // compared with it.
        EXPECT_TRUE(rcExit.Height() > 0 && rcExit.bottom <= rcClient.bottom) << "the button shows in the popup";
        pPopup->ClientToScreen(&rcExit);
        CRect rcPage;
        ::GetWindowRect(pPage->m_hWnd, &rcPage);
        // The page ends above the row of bottom buttons, yet still covers over half the client
        // height.
        EXPECT_LT(rcPage.bottom, rcExit.top) << "the page leaves the button row uncovered";
        EXPECT_GT(rcPage.Height(), rcClient.Height() / 2) << "the page still fills the content area";

        // The page is closed before the popup that holds it.
        pCommand->SetPopupOpen(FALSE);
        m_pButton->SetPopupOpen(FALSE);
        desktop_input::PumpFor(20);
    }
    pPopup->SetPaintManager(nullptr);
}
} // namespace

namespace
{
// --- the button's place in the ribbon's layout --------------------------------------------------

TEST_F(RibbonSystemButtonTest, TheRibbonPlacesTheRoundTheCaptionedAndAnExplicitlySizedButton)
{
    AddSystemButton();
    m_pButton->AssignCaption(L"File");
    CQTKRibbonPaintManager* pRibbonPaintManager = m_pRibbon->RibbonPaintManager();
    ASSERT_NE(nullptr, pRibbonPaintManager);
    // The file button margin from the ribbon's paint manager positions the captioned button.
    const CRect margin = pRibbonPaintManager->FileButtonMargin;
    struct Row
    {
        const char* name;
        int style;
        CSize explicitSize;
    };
    const Row rows[] = {{"round", 0, CSize(0, 0)}, {"captioned", 1, CSize(0, 0)}, {"round, explicit size", 0, CSize(40, 30)},
                        {"captioned, explicit size", 1, CSize(70, 20)}};
    for (const Row& row : rows) {
        m_pButton->Style = row.style;
        // A zero explicit size leaves the ribbon to measure the button; a nonzero one must come
        // out as the button's exact size.
        m_pRibbon->m_szSystemButton = row.explicitSize;
        m_host.Relayout();
        const CRect rc = m_pButton->GetRect();
        const CRect rcTab = m_pRibbon->GetControlTab()->GetRect();
        EXPECT_TRUE(m_pButton->IsVisible()) << row.name;
        if (row.explicitSize.cx > 0) {
            EXPECT_EQ(row.explicitSize, rc.Size()) << row.name;
        }
        // The round button sits at the left edge, 3 pixels below the caption's top; measured, it
        // is one pixel shorter than wide, and the tabs start 4 pixels right of it.
        if (row.style == 0) {
            EXPECT_EQ(0, rc.left) << row.name;
            EXPECT_EQ(m_pRibbon->m_rcCaption.top + DpiScaleVertical(3), rc.top) << row.name;
            if (row.explicitSize.cx == 0) {
                EXPECT_EQ(rc.Width() - DpiScaleVertical(1), rc.Height()) << row.name;
            }
            EXPECT_EQ(rc.right + DpiScaleHorizontal(4), rcTab.left) << row.name;
            continue;
        }
        // The captioned button is inset by the margin from the left and from the top of the tab
        // row.
        EXPECT_EQ(margin.left, rc.left) << row.name;
        EXPECT_EQ(m_pRibbon->m_rcTabs.top + margin.top, rc.top) << row.name;
        if (row.explicitSize.cx == 0) {
            CQTKMeasureDC dc(m_pRibbon->m_hWnd,
                             (HFONT)m_pRibbon->ResolvePaintManager()->GetCommandBarFont(m_pRibbon)->m_hObject);
            EXPECT_EQ(m_pButton->MeasureSize(dc.get()).cx, rc.Width()) << row.name;
            EXPECT_GE(rc.Width(), DpiScaleHorizontal(56)) << row.name;
            // Measured, its width is its own MeasureSize, at least 56, and its height is the tab
            // height less the top margin.
            EXPECT_EQ(m_pRibbon->GetTabsHeight() - margin.top, rc.Height()) << row.name;
        }
        // The tabs start after a gap of 4 + 3 pixels plus the right margin: a button ending at 60
        // with a right margin of 2 puts the tabs at 69 at 96 DPI.
        EXPECT_EQ(rc.right + DpiScaleHorizontal(4) + DpiScaleHorizontal(3) + margin.right, rcTab.left) << row.name;
    }
}
} // namespace
