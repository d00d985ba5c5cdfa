// Right clicks inside a minimised ribbon's tab shown as a popup, made with the real pointer. A
// click on a control opens the ribbon's context menu for that control where the pointer is, while
// the popup stays open under it; the menu's add item, clicked for real, copies the control to the
// quick-access toolbar. With the quick-access toolbar hidden a right click inside a popup opens
// nothing. The site window may tear the ribbon down from inside the notices the right click
// sends; run under warn+heap.
#include <gtest/gtest.h>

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
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"

namespace
{
const int kPaste = 730;
const int kAddItem = 9606;

// What a thread timer saw once a menu other than the ribbon popup was up. It then either
// clicks one of the menu's items with the real pointer or closes the menus.
struct MenuSeen
{
    CQTKCommandBars* pManager = nullptr;
    HWND hPopup = nullptr;  // the ribbon popup the click was made in: not a menu
    int nChoose = 0;        // the item to click, 0 to close
    int nMenus = 0;
    CRect rcMenu;
    BOOL bPopupShown = FALSE;
    BOOL bAddShown = FALSE;
    BOOL bAddEnabled = FALSE;
};
MenuSeen g_seen;
CQTKPopupBar* g_pMenu = nullptr;

BOOL CALLBACK NoteMenu(HWND hWnd, LPARAM)
{
    CQTKPopupBar* pBar = DYNAMIC_DOWNCAST(CQTKPopupBar, CWnd::FromHandlePermanent(hWnd));
    if (pBar && ::IsWindowVisible(hWnd) && hWnd != g_seen.hPopup) {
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
    CQTKControl* pAdd = g_pMenu->GetControls()->FindById(kAddItem);
    g_seen.bAddShown = pAdd && pAdd->IsVisible();
    g_seen.bAddEnabled = pAdd && pAdd->GetEnabled();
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

// The site window's answer to one notice the right click sends: the application takes the ribbon
// away (its popups and the controls in them go with it) and lets the right click go on.
struct RemovalOnNotice
{
    UINT nNotice = 0;
    CQTKCommandBars* pManager = nullptr;
    CQTKRibbonBar* pRibbon = nullptr;
    WNDPROC pSiteProc = nullptr;
    int nRemoved = 0;
};
RemovalOnNotice g_removal;

LRESULT CALLBACK RemovingSite(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == g_removal.nNotice && g_removal.pRibbon) {
        CQTKRibbonBar* pRibbon = g_removal.pRibbon;
        g_removal.pRibbon = nullptr;
        ++g_removal.nRemoved;
        g_removal.pManager->RemoveCommandBar(pRibbon);
        return 0;
    }
    return ::CallWindowProcW(g_removal.pSiteProc, hWnd, message, wParam, lParam);
}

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
    // A real right click at a point of the popup while a timer watches for the menu.
    MenuSeen RightClick(CQTKCommandBar* pPopup, CPoint at, int nChoose = 0)
    {
        g_seen = MenuSeen();
        g_seen.pManager = &m_host.Manager();
        g_seen.hPopup = pPopup->GetSafeHwnd();
        g_seen.nChoose = nChoose;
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

    void RemoveTheRibbonOn(UINT nNotice)
    {
        CQTKCommandBar* pPopup = OpenPopup();
        ASSERT_NE(nullptr, pPopup) << "the popup did not open";
        CQTKControl* pPaste = PasteIn(pPopup);
        ASSERT_NE(nullptr, pPaste);
        const CPoint at = pPaste->GetRect().CenterPoint();

        g_removal = RemovalOnNotice();
        g_removal.nNotice = nNotice;
        g_removal.pManager = &m_host.Manager();
        g_removal.pRibbon = m_pRibbon;
        g_removal.pSiteProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(m_host.FrameHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RemovingSite)));
        const MenuSeen seen = RightClick(pPopup, at);
        ::SetWindowLongPtrW(m_host.FrameHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_removal.pSiteProc));
        ASSERT_EQ(1, g_removal.nRemoved) << "the notice was not sent";
        m_pRibbon = nullptr;
        EXPECT_EQ(0, seen.nMenus) << "a menu for a control that is gone";
        EXPECT_EQ(0, m_host.Manager().GetCount());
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

    const MenuSeen seen = RightClick(pPopup, pPaste->GetRect().CenterPoint(), kAddItem);
    ASSERT_EQ(1, seen.nMenus);
    EXPECT_EQ(1, QuickAccessCountOf(kPaste)) << "the add item, clicked, copies the control";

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

// The site takes the ribbon away on the control's right-button notice (sent by the popup) or on
// the notice before the context menu (sent by the ribbon): the right click ends there, with no
// menu, and nothing reads the ribbon, its popup or the clicked control after they are gone.
TEST_F(RibbonPopupRightClickTest, TheSiteMayRemoveTheRibbonOnTheRightButtonNotice)
{
    RemoveTheRibbonOn(QTK_WM_RIBBON_CONTROL_RBUTTONUP);
}

TEST_F(RibbonPopupRightClickTest, TheSiteMayRemoveTheRibbonOnTheContextMenuNotice)
{
    RemoveTheRibbonOn(QTK_WM_RIBBON_CONTEXT_MENU);
}

} // namespace
