// Right clicks inside the ribbon's popups, made with the real pointer: a minimised ribbon's tab
// shown as a popup, and the popup of a group collapsed to one button (in the ribbon and inside a
// tab popup). A click on a control opens the ribbon's context menu for that control where the
// pointer is, while the popups stay open under it; a click on a group's caption strip opens the
// menu of the group's own button. The menu's add item, clicked for real, copies the control to the
// quick-access toolbar and closes the popups. With the quick-access toolbar hidden a right click
// inside a popup opens nothing. The site window may tear the ribbon down from inside the notices
// the right click sends and from inside the command chosen from the menu; run under warn+heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/common/desktop_input.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_bar_input.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_popups.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"

namespace
{
const int kPaste = 730;
const int kAddItem = 9606;
const int kApplicationCommand = 40001;

// What a thread timer saw once a menu other than the ribbon's popups was up. It then either
// clicks one of the menu's items with the real pointer or closes the menus.
struct MenuSeen
{
    CQTKCommandBars* pManager = nullptr;
    HWND hPopup = nullptr;       // the ribbon popup the click was made in
    std::vector<HWND> open;      // the popups up when the click was made: not menus
    int nChoose = 0;             // the item to click, 0 to close
    int nMenus = 0;
    CRect rcMenu;
    BOOL bPopupShown = FALSE;
    int nOpenShown = 0;          // how many of those were still shown under the menu
    BOOL bAddShown = FALSE;
    BOOL bAddEnabled = FALSE;
    const CQTKControl* pFor = nullptr;  // the control the add item acts on; compared, never read
};
MenuSeen g_seen;
CQTKPopupBar* g_pMenu = nullptr;

BOOL CALLBACK NoteOpenPopup(HWND hWnd, LPARAM)
{
    if (DYNAMIC_DOWNCAST(CQTKPopupBar, CWnd::FromHandlePermanent(hWnd)) && ::IsWindowVisible(hWnd))
        g_seen.open.push_back(hWnd);
    return TRUE;
}

BOOL CALLBACK NoteMenu(HWND hWnd, LPARAM)
{
    CQTKPopupBar* pBar = DYNAMIC_DOWNCAST(CQTKPopupBar, CWnd::FromHandlePermanent(hWnd));
    if (pBar && ::IsWindowVisible(hWnd) &&
        std::find(g_seen.open.begin(), g_seen.open.end(), hWnd) == g_seen.open.end()) {
        ++g_seen.nMenus;
        ::GetWindowRect(hWnd, &g_seen.rcMenu);
        g_pMenu = pBar;
    }
    return TRUE;
}

void CALLBACK WatchMenus(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    g_pMenu = nullptr;
    g_seen.nMenus = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), NoteMenu, 0);
    if (g_seen.nMenus == 0)
        return;
    ::KillTimer(nullptr, nTimer);
    g_seen.bPopupShown = g_seen.hPopup && ::IsWindowVisible(g_seen.hPopup);
    for (HWND hOpen : g_seen.open)
        g_seen.nOpenShown += ::IsWindowVisible(hOpen) ? 1 : 0;
    CQTKControl* pAdd = g_pMenu->GetControls()->FindById(kAddItem);
    g_seen.bAddShown = pAdd && pAdd->IsVisible();
    g_seen.bAddEnabled = pAdd && pAdd->GetEnabled();
    g_seen.pFor = CQTKRibbonBar::SourceControlOf(pAdd);
    CQTKControl* pChoice = g_seen.nChoose ? g_pMenu->GetControls()->FindById(g_seen.nChoose) : nullptr;
    if (pChoice == nullptr) {
        CQTKCommandBars::CloseTrackedPopups(g_seen.pManager);
        return;
    }
    // Queued: the menu's own loop takes the move and the click.
    CPoint at = pChoice->GetRect().CenterPoint();
    ::ClientToScreen(g_pMenu->GetSafeHwnd(), &at);
    desktop_input::SendMouseMove(at);
    desktop_input::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    desktop_input::SendMouseButton(MOUSEEVENTF_LEFTUP);
}

// The site window's answer to one notice the right click sends, or to the command chosen from the
// menu: the application takes the ribbon away (its popups and the controls in them go with it)
// and lets the right click or the command go on.
struct RemovalOnNotice
{
    UINT nNotice = 0;
    int nCommand = 0;  // non-zero: the notice must carry this command, which every ribbon menu gets
    CQTKCommandBars* pManager = nullptr;
    CQTKRibbonBar* pRibbon = nullptr;
    WNDPROC pSiteProc = nullptr;
    int nRemoved = 0;
};
RemovalOnNotice g_removal;

LRESULT CALLBACK RemovingSite(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == QTK_WM_RIBBON_CONTEXT_MENU && g_removal.nCommand && lParam)
        reinterpret_cast<CQTKPopupBar*>(lParam)->GetControls()->Add(qtkControlButton, g_removal.nCommand);
    const BOOL bCommand = g_removal.nCommand == 0 || (int)LOWORD(wParam) == g_removal.nCommand;
    if (message == g_removal.nNotice && bCommand && g_removal.pRibbon) {
        CQTKRibbonBar* pRibbon = g_removal.pRibbon;
        g_removal.pRibbon = nullptr;
        ++g_removal.nRemoved;
        g_removal.pManager->RemoveCommandBar(pRibbon);
        return 0;
    }
    return ::CallWindowProcW(g_removal.pSiteProc, hWnd, message, wParam, lParam);
}

// Where the right click is made.
enum class Scene
{
    TabPopup,                // the Home tab of the minimised ribbon
    GroupPopupInRibbon,      // a collapsed group of the ribbon
    GroupPopupInTabPopup,    // a collapsed group inside the Home tab's popup
};

class RibbonPopupRightClickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
        m_host.UseRibbonPaintManager(new CQTKRibbonThemeResource(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(40, 40, 840, 500)));
        m_pRibbon = m_host.Ribbon();
        m_host.Manager().Options->DisableIfNoHandler = FALSE;
        m_pHome = ribbon_host::AddTab(m_pRibbon, L"Home");
        m_pView = ribbon_host::AddTab(m_pRibbon, L"View");
        AddGroup(m_pHome, L"Clipboard", {L"Paste", L"Cut", L"Copy"});
        AddGroup(m_pHome, L"Font", {L"Bold", L"Italic", L"Underline", L"Strike"});
        AddGroup(m_pHome, L"Editing", {L"Find", L"Replace"});
        AddGroup(m_pHome, L"Paragraph", {L"Left", L"Centre", L"Right", L"Justify", L"Bullets", L"Paste"});
        AddGroup(m_pView, L"Show", {L"Ruler"});
        desktop_input::SendMouseMove(POINT{1000, 700});
        m_host.m_host.Activate();
    }
    void TearDown() override
    {
        CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
        desktop_input::PumpFor(30);
        ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI");
    }

    // A group of buttons; a caption of "Paste" gets the paste command.
    void AddGroup(CQTKRibbonTab* pTab, const wchar_t* caption, std::vector<const wchar_t*> buttons)
    {
        CQTKRibbonGroup* pGroup = ribbon_host::AddGroup(pTab, caption);
        for (const wchar_t* text : buttons) {
            CQTKControlButton source;
            source.Id = std::wstring(text) == L"Paste" ? kPaste : m_nNextId++;
            source.Caption = text;
            ASSERT_NE(nullptr, pGroup->InsertCopyAt(&source, -1));
        }
    }
    void Select(CQTKRibbonTab* pTab)
    {
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pTab);
        m_pRibbon->ShowTabGroups(pTab);
        m_host.Relayout();
        desktop_input::PumpFor(50);
    }
    static void Click(HWND hWnd, CPoint pt, DWORD down, DWORD up)
    {
        ::ClientToScreen(hWnd, &pt);
        desktop_input::SendMouseMove(pt);
        desktop_input::PumpFor(30);
        desktop_input::SendMouseButton(down);
        desktop_input::PumpFor(30);
        desktop_input::SendMouseButton(up);
    }

    // Opens the Home tab's popup of the minimised ribbon with a real left click and answers it
    // (null when it did not open).
    CQTKCommandBar* OpenPopup()
    {
        Select(m_pView);
        m_pRibbon->SetRibbonMinimized(TRUE);
        m_host.Relayout();
        Click(m_pRibbon->GetSafeHwnd(), m_pHome->GetRect().CenterPoint(), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
        desktop_input::PumpFor(200);
        CQTKCommandBar* pPopup = m_pRibbon->GetControlTab()->GetCommandBar();
        return pPopup && ::IsWindowVisible(pPopup->GetSafeHwnd()) ? pPopup : nullptr;
    }
    // The copy of the paste button the popup shows.
    static CQTKControl* PasteIn(CQTKCommandBar* pPopup)
    {
        CQTKControl* pPaste = pPopup->GetControls()->FindById(kPaste);
        return pPaste && pPaste->IsVisible() ? pPaste : nullptr;
    }
    // The visible button of a group collapsed among the bar's controls, whose group holds the
    // paste command; null when there is none.
    static CQTKRibbonGroupControlPopup* CollapsedButtonIn(CQTKCommandBar* pBar)
    {
        for (int i = 0; i < pBar->GetControls()->GetCount(); ++i) {
            auto* pButton = DYNAMIC_DOWNCAST(CQTKRibbonGroupControlPopup, pBar->GetControls()->ControlAt(i));
            CQTKRibbonGroup* pGroup = pButton && pButton->IsVisible() ? pButton->m_pGroup : nullptr;
            for (int n = 0; pGroup && n < pGroup->GetCount(); ++n)
                if (pGroup->GetAt(n)->GetID() == kPaste)
                    return pButton;
        }
        return nullptr;
    }
    // Narrows the frame until a group of the Home tab collapses to its button in the ribbon.
    CQTKRibbonGroupControlPopup* CollapseAGroup()
    {
        Select(m_pHome);
        for (int nWidth = 640; nWidth >= 280; nWidth -= 40) {
            m_host.ResizeFrame(nWidth, 460);
            if (CQTKRibbonGroupControlPopup* pButton = CollapsedButtonIn(m_pRibbon))
                return pButton;
        }
        return nullptr;
    }
    // Opens the popup of a collapsed group with a real left click on its button.
    static CQTKCommandBar* OpenGroupPopup(CQTKRibbonGroupControlPopup* pButton)
    {
        if (pButton == nullptr)
            return nullptr;
        Click(pButton->GetParent()->GetSafeHwnd(), pButton->GetRect().CenterPoint(), MOUSEEVENTF_LEFTDOWN,
              MOUSEEVENTF_LEFTUP);
        desktop_input::PumpFor(200);
        CQTKCommandBar* pPopup = pButton->GetCommandBar();
        return pPopup && ::IsWindowVisible(pPopup->GetSafeHwnd()) ? pPopup : nullptr;
    }
    // The popup of the scene, opened with the real pointer; null when it did not open.
    CQTKCommandBar* Open(Scene scene)
    {
        switch (scene) {
        case Scene::TabPopup:
            return OpenPopup();
        case Scene::GroupPopupInRibbon:
            return OpenGroupPopup(CollapseAGroup());
        case Scene::GroupPopupInTabPopup: {
            // The width that collapses a group in the ribbon collapses it in the popup as well.
            if (CollapseAGroup() == nullptr)
                return nullptr;
            CQTKCommandBar* pTabPopup = OpenPopup();
            return pTabPopup ? OpenGroupPopup(CollapsedButtonIn(pTabPopup)) : nullptr;
        }
        }
        return nullptr;
    }

    // Right click on a control of the scene's popup: its menu opens at the pointer over the open
    // popups; the add item, clicked for real, copies the control and closes every popup.
    void AddFromTheMenuOfAControlIn(Scene scene)
    {
        CQTKCommandBar* pPopup = Open(scene);
        ASSERT_NE(nullptr, pPopup) << "the popup did not open";
        CQTKControl* pPaste = PasteIn(pPopup);
        ASSERT_NE(nullptr, pPaste);
        ASSERT_EQ(0, QuickAccessCountOf(kPaste));
        const CPoint at = pPaste->GetRect().CenterPoint();
        CPoint screen = at;
        pPopup->ClientToScreen(&screen);

        const MenuSeen seen = RightClick(pPopup, at, kAddItem);
        ASSERT_EQ(1, seen.nMenus) << "one context menu";
        EXPECT_EQ(screen, seen.rcMenu.TopLeft());
        EXPECT_TRUE(seen.bPopupShown) << "the popup stays open under its menu";
        EXPECT_EQ(seen.open.size(), (size_t)seen.nOpenShown) << "and so do the popups it opened from";
        EXPECT_EQ(pPaste, seen.pFor) << "the menu is the clicked control's";
        EXPECT_TRUE(seen.bAddShown && seen.bAddEnabled) << "a control not on the toolbar can be added";

        EXPECT_EQ(1, QuickAccessCountOf(kPaste)) << "the add item, clicked, copies the control";
        for (HWND hOpen : seen.open)
            EXPECT_FALSE(::IsWindow(hOpen) && ::IsWindowVisible(hOpen)) << "the add item closes the popups";
    }

    // Right click on a group's caption strip, clear of every control: the menu of the group's own
    // button opens at the pointer.
    void RightClickTheCaptionStrip(CQTKCommandBar* pBar, CQTKRibbonGroup* pGroup)
    {
        ASSERT_NE(nullptr, pGroup);
        const int nCaption = m_pRibbon->GetRibbonPaintManager()->GroupCaptionHeight;
        ASSERT_GT(nCaption, 2);
        const CRect rcGroup = pGroup->GetRect();
        const CPoint at(rcGroup.CenterPoint().x, rcGroup.bottom - (nCaption + 1) / 2);
        ASSERT_EQ(nullptr, pBar->GetControls()->ControlFromPoint(at.x, at.y)) << "no control on the strip";
        CPoint screen = at;
        pBar->ClientToScreen(&screen);

        const MenuSeen seen = RightClick(pBar, at);
        ASSERT_EQ(1, seen.nMenus) << "one context menu";
        EXPECT_EQ(screen, seen.rcMenu.TopLeft()) << "at the pointer";
        EXPECT_EQ(pGroup->GetControlGroupPopup(), seen.pFor) << "for the group's own button";
        // The button of a group without a command is locked and cannot be added: no add item.
        EXPECT_EQ(0, pGroup->GetControlGroupPopup()->GetID());
        EXPECT_FALSE(seen.bAddShown);
    }

    // A real right click at a point of the popup while a timer watches for the menu.
    MenuSeen RightClick(CQTKCommandBar* pPopup, CPoint at, int nChoose = 0)
    {
        g_seen = MenuSeen();
        g_seen.pManager = &m_host.Manager();
        g_seen.hPopup = pPopup->GetSafeHwnd();
        g_seen.nChoose = nChoose;
        ::EnumThreadWindows(::GetCurrentThreadId(), NoteOpenPopup, 0);
        const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 100, WatchMenus);
        Click(pPopup->GetSafeHwnd(), at, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        desktop_input::PumpFor(600);
        ::KillTimer(nullptr, nTimer);
        return g_seen;
    }

    int QuickAccessCountOf(int nId) const
    {
        int nCount = 0;
        CQTKRibbonQuickAccessControls* pList = m_pRibbon->GetQuickAccessControls();
        for (int i = 0; i < pList->GetCount(); ++i)
            nCount += pList->ControlAt(i)->GetID() == nId;
        return nCount;
    }

    // The site takes the ribbon away on a notice; with a command, on the notice that carries the
    // command chosen from the clicked control's menu.
    void RemoveTheRibbonOn(Scene scene, UINT nNotice, int nCommand = 0)
    {
        CQTKCommandBar* pPopup = Open(scene);
        ASSERT_NE(nullptr, pPopup) << "the popup did not open";
        CQTKControl* pPaste = PasteIn(pPopup);
        ASSERT_NE(nullptr, pPaste);
        const CPoint at = pPaste->GetRect().CenterPoint();

        g_removal = RemovalOnNotice();
        g_removal.nNotice = nNotice;
        g_removal.nCommand = nCommand;
        g_removal.pManager = &m_host.Manager();
        g_removal.pRibbon = m_pRibbon;
        g_removal.pSiteProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(m_host.FrameHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RemovingSite)));
        const MenuSeen seen = RightClick(pPopup, at, nCommand);
        ::SetWindowLongPtrW(m_host.FrameHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_removal.pSiteProc));
        ASSERT_EQ(1, g_removal.nRemoved) << "the notice was not sent";
        m_pRibbon = nullptr;
        // Taken away before the menu was made, the control gets none; a command comes from one.
        EXPECT_EQ(nCommand ? 1 : 0, seen.nMenus);
        EXPECT_EQ(0, m_host.Manager().GetCount());
        for (HWND hOpen : seen.open)
            EXPECT_FALSE(::IsWindow(hOpen) && ::IsWindowVisible(hOpen)) << "a popup outlived its ribbon";
        // The frame goes on taking input.
        desktop_input::SendMouseMove(POINT{300, 300});
        desktop_input::PumpFor(100);
        EXPECT_TRUE(::IsWindow(m_host.FrameHwnd()));
    }

    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKRibbonTab* m_pHome = nullptr;
    CQTKRibbonTab* m_pView = nullptr;
    int m_nNextId = 1000;
};

TEST_F(RibbonPopupRightClickTest, AControlsMenuOpensAtThePointerOverTheOpenPopup)
{
    CQTKCommandBar* pPopup = OpenPopup();
    ASSERT_NE(nullptr, pPopup) << "the popup did not open";
    CQTKControl* pPaste = PasteIn(pPopup);
    ASSERT_NE(nullptr, pPaste);
    const CPoint at = pPaste->GetRect().CenterPoint();
    CPoint screen = at;
    pPopup->ClientToScreen(&screen);

    const MenuSeen seen = RightClick(pPopup, at);
    ASSERT_EQ(1, seen.nMenus) << "one context menu";
    EXPECT_EQ(screen, seen.rcMenu.TopLeft());
    EXPECT_TRUE(seen.bPopupShown) << "the popup stays open under its menu";
    EXPECT_TRUE(seen.bAddShown && seen.bAddEnabled) << "a control not on the toolbar can be added";
}

TEST_F(RibbonPopupRightClickTest, TheMenusAddItemCopiesTheControlToTheQuickAccessToolbar)
{
    CQTKCommandBar* pPopup = OpenPopup();
    ASSERT_NE(nullptr, pPopup) << "the popup did not open";
    CQTKControl* pPaste = PasteIn(pPopup);
    ASSERT_NE(nullptr, pPaste);
    ASSERT_EQ(0, QuickAccessCountOf(kPaste));

    const HWND hPopup = pPopup->GetSafeHwnd();
    const MenuSeen seen = RightClick(pPopup, pPaste->GetRect().CenterPoint(), kAddItem);
    ASSERT_EQ(1, seen.nMenus);
    EXPECT_EQ(1, QuickAccessCountOf(kPaste)) << "the add item, clicked, copies the control";
    EXPECT_FALSE(::IsWindowVisible(hPopup)) << "the add item closes the popup";

    // On the toolbar now: a second copy of the same command cannot be added.
    CQTKCommandBars::CloseTrackedPopups(&m_host.Manager());
    desktop_input::PumpFor(50);
    pPopup = OpenPopup();
    ASSERT_NE(nullptr, pPopup);
    const MenuSeen again = RightClick(pPopup, PasteIn(pPopup)->GetRect().CenterPoint());
    ASSERT_EQ(1, again.nMenus);
    EXPECT_TRUE(again.bAddShown);
    EXPECT_FALSE(again.bAddEnabled);
}

TEST_F(RibbonPopupRightClickTest, WithTheQuickAccessToolbarHiddenNothingOpens)
{
    CQTKCommandBar* pPopup = OpenPopup();
    ASSERT_NE(nullptr, pPopup) << "the popup did not open";
    m_pRibbon->m_bQuickAccessShown = FALSE;
    EXPECT_EQ(0, RightClick(pPopup, PasteIn(pPopup)->GetRect().CenterPoint()).nMenus);
    m_pRibbon->m_bQuickAccessShown = TRUE;
}

TEST_F(RibbonPopupRightClickTest, InACollapsedGroupsPopupAControlsMenuOpensAtThePointerAndAddsIt)
{
    AddFromTheMenuOfAControlIn(Scene::GroupPopupInRibbon);
}

TEST_F(RibbonPopupRightClickTest, InACollapsedGroupsPopupOverATabPopupAControlsMenuOpensAtThePointerAndAddsIt)
{
    AddFromTheMenuOfAControlIn(Scene::GroupPopupInTabPopup);
}

TEST_F(RibbonPopupRightClickTest, AGroupsCaptionStripInTheRibbonOpensTheMenuOfTheGroupsButton)
{
    Select(m_pHome);
    RightClickTheCaptionStrip(m_pRibbon, m_pHome->GetGroups()->GetAt(2));
}

TEST_F(RibbonPopupRightClickTest, AGroupsCaptionStripInATabPopupOpensTheMenuOfTheGroupsButton)
{
    CQTKCommandBar* pPopup = OpenPopup();
    ASSERT_NE(nullptr, pPopup) << "the popup did not open";
    CQTKRibbonTab* pCopy = static_cast<CQTKRibbonTabPopupToolBar*>(pPopup)->GetRibbonTab();
    ASSERT_NE(nullptr, pCopy);
    RightClickTheCaptionStrip(pPopup, pCopy->GetGroups()->GetAt(2));
}

// The site takes the ribbon away on the control's right-button notice (sent by the popup) or on
// the notice before the context menu (sent by the ribbon): the right click ends there, with no
// menu, and nothing reads the ribbon, its popup or the clicked control after they are gone.
TEST_F(RibbonPopupRightClickTest, TheSiteMayRemoveTheRibbonOnTheRightButtonNotice)
{
    RemoveTheRibbonOn(Scene::TabPopup, QTK_WM_RIBBON_CONTROL_RBUTTONUP);
}

TEST_F(RibbonPopupRightClickTest, TheSiteMayRemoveTheRibbonOnTheContextMenuNotice)
{
    RemoveTheRibbonOn(Scene::TabPopup, QTK_WM_RIBBON_CONTEXT_MENU);
}

// An application command chosen from a control's menu goes on to the site, first as the control
// notice, then as a command: the site may take the ribbon away on either, with the menu and the
// popups under it still tracking.
TEST_F(RibbonPopupRightClickTest, TheSiteMayRemoveTheRibbonOnTheCommandNoticeFromATabPopupsMenu)
{
    RemoveTheRibbonOn(Scene::TabPopup, QTK_WM_CONTROL_NOTIFY, kApplicationCommand);
}

TEST_F(RibbonPopupRightClickTest, TheSiteMayRemoveTheRibbonOnTheCommandFromAGroupPopupsMenu)
{
    RemoveTheRibbonOn(Scene::GroupPopupInTabPopup, WM_COMMAND, kApplicationCommand);
}

TEST_F(RibbonPopupRightClickTest, TheSiteMayRemoveTheRibbonOnTheCommandNoticeFromAGroupPopupsMenuInTheRibbon)
{
    RemoveTheRibbonOn(Scene::GroupPopupInRibbon, QTK_WM_CONTROL_NOTIFY, kApplicationCommand);
}

} // namespace
