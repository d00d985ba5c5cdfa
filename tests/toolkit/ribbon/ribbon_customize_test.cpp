// The ribbon's context menus and quick-access customisation in the host frame, with the menus of
// the test executable's resources: which items the menu offers for a control, what its commands
// do when they come back to the ribbon, the more popup, and that the ribbon reads a control
// notification only when the toolkit itself sends it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "platform/winapp.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_lists.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/control_notify_send.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
// What the site window saw: "notify <id>", "command <id>", "menu"; and its non-client paints.
std::vector<std::string> g_siteLog;
// Each menu the ribbon hands the site through its context-menu message, in order.
std::vector<CQTKPopupBar*> g_menusShown;
// The wParam of each such message; the tests expect the ribbon's own pointer there.
std::vector<WPARAM> g_menuSenders;
// Counts the frame's WM_NCPAINT messages; the placement test expects at least one per command.
int g_ncPaints = 0;
// When non-zero, the site puts an application item of this id into every ribbon menu.
int g_applicationItemId = 0;
// The frame's window procedure before subclassing. All unhandled messages go on to it, and
// TearDown puts it back.
WNDPROC g_siteProc = nullptr;

LRESULT CALLBACK RecordingSiteProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    switch (nMessage) {
    // lParam is the menu about to be shown. The application item goes in here, before
    // CreateContextMenu returns it. Returning 0 keeps this message from the frame's own procedure.
    case QTK_WM_RIBBON_CONTEXT_MENU: {
        CQTKPopupBar* pMenu = reinterpret_cast<CQTKPopupBar*>(lParam);
        g_menusShown.push_back(pMenu);
        g_menuSenders.push_back(wParam);
        g_siteLog.push_back("menu");
        if (g_applicationItemId && pMenu)
            pMenu->GetControls()->Add(qtkControlButton, g_applicationItemId);
        return 0;
    }
    // Only ids of 9000 and up are logged, which covers the menu commands and the application item
    // but none of the fixture's controls. The message is answered 0 and not passed on.
    case QTK_WM_CONTROL_NOTIFY:
        if (wParam >= 9000)
            g_siteLog.push_back("notify " + std::to_string(wParam));
        return 0;
    // The command id is the low word. Returning 0 keeps the frame's own command handling from
    // running.
    case WM_COMMAND:
        if (LOWORD(wParam) >= 9000)
            g_siteLog.push_back("command " + std::to_string(LOWORD(wParam)));
        return 0;
    // Counted, then passed on, so the frame still paints its non-client area.
    case WM_NCPAINT:
        ++g_ncPaints;
        break;
    default:
        break;
    }
    return ::CallWindowProcW(g_siteProc, hWnd, nMessage, wParam, lParam);
}

// The three group controls, the one quick-access control and a command the ribbon does not hold.
// The application id is above 9000, so the site logs it.
const int kGroupButton = 501;
const int kGroupPopup = 502;
const int kLockedButton = 503;
const int kQuickAccessButton = 601;
const int kOtherCommand = 701;
const int kApplicationCommand = 40001;

// "H" hidden, "E" shown and enabled, "D" shown and disabled, "-" absent.
std::string StateOf(CQTKPopupBar* pMenu, int nId)
{
    // A null menu and an id the menu lacks both give "-".
    CQTKControl* pItem = pMenu ? pMenu->GetControls()->FindById(nId) : nullptr;
    if (!pItem)
        return "-";
    if (!pItem->IsVisible())
        return "H";
    return pItem->ResolveEnabled() ? "E" : "D";
}

// For example, a menu whose 9605 is hidden and whose 9606 is shown and enabled gives "HE" for
// {9605, 9606}.
std::string StatesOf(CQTKPopupBar* pMenu, std::initializer_list<int> ids)
{
    std::string states;
    for (int nId : ids)
        states += StateOf(pMenu, nId);
    return states;
}

class RibbonCustomizeTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // These globals outlive each test, so every test starts them empty.
        g_siteLog.clear();
        g_menusShown.clear();
        g_menuSenders.clear();
        g_ncPaints = 0;
        g_applicationItemId = 0;
        m_host.UseRibbonPaintManager(new CQTKBlankRibbonPaintManager(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(20, 20, 820, 520), TRUE));
        m_pRibbon = m_host.Ribbon();
        CQTKRibbonControlTab* pStrip = m_pRibbon->GetControlTab();
        // The tab is built by hand, with its caption, ribbon and parent set before it goes into
        // the strip, and is then selected.
        CQTKRibbonTab* pTab = new CQTKRibbonTab();
        pTab->m_strCaption = L"&Home";
        pTab->m_pRibbonBar = m_pRibbon;
        pTab->m_pParent = m_pRibbon;
        pStrip->InsertItemAt(0, pTab);
        pStrip->CQTKTabManager::SetSelectedItem(pTab);

        CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
        pTab->GetGroups()->InsertAt(0, pGroup);
        CQTKControlButton button;
        button.Id = kGroupButton;
        button.Caption = L"Paste";
        button.BeginGroup = TRUE;
        m_pGroupButton = pGroup->InsertCopyAt(&button, -1);
        CQTKControlPopup popup;
        popup.Type = qtkControlPopup;
        popup.Id = kGroupPopup;
        popup.Caption = L"Styles";
        m_pGroupPopup = pGroup->InsertCopyAt(&popup, -1);
        // The same source is reused. The locked copy keeps Paste as caption and BeginGroup, and
        // adds the not-movable flag.
        button.Id = kLockedButton;
        button.Flags = qtkFlagNoMovable;
        m_pLockedButton = pGroup->InsertCopyAt(&button, -1);

        CQTKControlButton saved;
        saved.Id = kQuickAccessButton;
        saved.Caption = L"Save";
        // The toolbar starts with exactly this one control. The counts of 0, 1 and 2 checked later
        // depend on that.
        m_pQuickAccessButton = m_pRibbon->GetQuickAccessControls()->InsertCopy(&saved, -1, FALSE);
        m_pRibbon->ShowTabGroups(pTab);
        m_host.Relayout();

        // The frame is subclassed after Create, so the recorder sees what the ribbon sends its
        // site from here on.
        m_hSite = m_host.FrameHwnd();
        g_siteProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(m_hSite, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingSiteProc)));
    }
    void TearDown() override
    {
        // The menu is released before the original procedure goes back.
        ReleaseMenu();
        if (g_siteProc)
            ::SetWindowLongPtrW(m_hSite, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_siteProc));
        g_siteProc = nullptr;
    }

    // Each new menu first releases the one before, so the fixture holds at most one menu
    // reference. The result is null when the ribbon gives no menu.
    CQTKPopupBar* Menu(CQTKControl* pControl)
    {
        ReleaseMenu();
        m_pMenu = m_pRibbon->CreateContextMenu(pControl);
        return m_pMenu;
    }
    void ReleaseMenu()
    {
        if (m_pMenu)
            m_pMenu->InternalRelease();
        m_pMenu = nullptr;
    }
    // Runs a menu item as a click on it would: its execution notifies the menu's owner.
    void Choose(int nId)
    {
        // An ASSERT here ends only Choose, not the calling test, which then fails on its next
        // check.
        ASSERT_NE(nullptr, m_pMenu);
        CQTKControl* pItem = m_pMenu->GetControls()->FindById(nId);
        ASSERT_NE(nullptr, pItem) << nId;
        pItem->Execute();
    }
    // The ribbon's settings as the fixture made them (the rows of a table change them).
    void ResetState()
    {
        m_pRibbon->m_bAllowQuickAccessDuplicates = FALSE;
        m_pRibbon->m_bQuickAccessCustomizable = TRUE;
        m_pRibbon->m_bShowQuickAccessBelow = FALSE;
        m_pRibbon->m_bMinimized = FALSE;
        m_pRibbon->m_bAllowMinimize = TRUE;
        m_host.Manager().CustomizeAllowed = FALSE;
        // Two rows give the group button the quick-access control's id; this gives it back its
        // own.
        m_pGroupButton->Id = kGroupButton;
        g_menusShown.clear();
        g_menuSenders.clear();
    }
    int QuickAccessCount() const { return m_pRibbon->GetQuickAccessControls()->GetCount(); }

    // The classic look: nothing here needs style data.
    ribbon_host::RibbonHost m_host{0};
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKControl* m_pGroupButton = nullptr;
    CQTKControl* m_pGroupPopup = nullptr;
    CQTKControl* m_pLockedButton = nullptr;
    CQTKControl* m_pQuickAccessButton = nullptr;
    // The menu from the last Menu call, with the one reference the fixture releases.
    CQTKPopupBar* m_pMenu = nullptr;
    HWND m_hSite = nullptr;
};

TEST_F(RibbonCustomizeTest, OnlyControlsThatAreNotOnTheToolbarAndNotLockedCanBeAdded)
{
    CQTKRibbonGroup* pGroup = m_pGroupButton->RibbonGroup;
    ASSERT_NE(nullptr, pGroup);
    // The group's own popup control, which has no id until the end of the test.
    CQTKControl* pGroupPopupControl = (CQTKControl*)pGroup->GetControlGroupPopup();
    struct Row
    {
        const char* name;
        std::function<CQTKControl*()> control;
        BOOL duplicates;
        BOOL expected;
    } rows[] = {
        {"null", [] { return nullptr; }, FALSE, FALSE},
        {"a group button", [&] { return m_pGroupButton; }, FALSE, TRUE},
        {"a button that is not movable", [&] { return m_pLockedButton; }, FALSE, FALSE},
        {"the control on the toolbar", [&] { return m_pQuickAccessButton; }, FALSE, FALSE},
        {"the control on the toolbar, duplicates allowed", [&] { return m_pQuickAccessButton; }, TRUE, TRUE},
        {"a collapsed group's popup without an id", [&] { return pGroupPopupControl; }, FALSE, FALSE},
    };
    // Duplicates are set per row and turned off again only after the loop.
    for (const Row& row : rows) {
        m_pRibbon->m_bAllowQuickAccessDuplicates = row.duplicates;
        EXPECT_EQ(row.expected, m_pRibbon->CanAddToQuickAccess(row.control())) << row.name;
    }
    // The group's own popup can be added once it has a command id, even when not movable.
    m_pRibbon->m_bAllowQuickAccessDuplicates = FALSE;
    // With a command id this popup can be added, and the not-movable flag does not stop it, unlike
    // the locked button.
    pGroupPopupControl->Id = 900;
    pGroupPopupControl->Flags |= qtkFlagNoMovable;
    EXPECT_TRUE(m_pRibbon->CanAddToQuickAccess(pGroupPopupControl));
}

// The items the ribbon adjusts, for the control menu: remove, add, customise, below, above and
// minimise.
TEST_F(RibbonCustomizeTest, TheControlMenuOffersWhatFitsTheControlAndTheRibbonsState)
{
    struct Row
    {
        const char* name;
        std::function<void(RibbonCustomizeTest*)> arrange;
        std::function<CQTKControl*(RibbonCustomizeTest*)> control;
        const char* states;  // 9605 9606 9607 9608 9610 9612
        // The expected checked state of 9612.
        BOOL minimizeChecked;
    } rows[] = {
        {"a group button", [](RibbonCustomizeTest*) {}, [](RibbonCustomizeTest* t) { return t->m_pGroupButton; },
         "HEEEHE", FALSE},
        {"a control on the toolbar", [](RibbonCustomizeTest*) {},
         [](RibbonCustomizeTest* t) { return t->m_pQuickAccessButton; }, "EHEEHE", FALSE},
        {"a group button already on the toolbar",
         [](RibbonCustomizeTest* t) { t->m_pGroupButton->Id = kQuickAccessButton; },
         [](RibbonCustomizeTest* t) { return t->m_pGroupButton; }, "HDEEHE", FALSE},
        {"the same with duplicates allowed",
         [](RibbonCustomizeTest* t) {
             // The group button now shares the toolbar control's id. Without duplicates its add
             // item shows but is disabled ("HD..."); with them it is enabled ("HE...").
             t->m_pGroupButton->Id = kQuickAccessButton;
             t->m_pRibbon->m_bAllowQuickAccessDuplicates = TRUE;
         },
         [](RibbonCustomizeTest* t) { return t->m_pGroupButton; }, "HEEEHE", FALSE},
        {"a locked control", [](RibbonCustomizeTest*) {}, [](RibbonCustomizeTest* t) { return t->m_pLockedButton; },
         "HHEEHE", FALSE},
        {"customisation off, the manager allows customising",
         [](RibbonCustomizeTest* t) {
             t->m_pRibbon->m_bQuickAccessCustomizable = FALSE;
             t->m_host.Manager().CustomizeAllowed = TRUE;
         },
         [](RibbonCustomizeTest* t) { return t->m_pQuickAccessButton; }, "HHEEHE", FALSE},
        {"customisation off, the manager does not allow it",
         [](RibbonCustomizeTest* t) {
             t->m_pRibbon->m_bQuickAccessCustomizable = FALSE;
             t->m_host.Manager().CustomizeAllowed = FALSE;
         },
         [](RibbonCustomizeTest* t) { return t->m_pGroupButton; }, "HHHEHE", FALSE},
        {"the toolbar below the ribbon", [](RibbonCustomizeTest* t) { t->m_pRibbon->m_bShowQuickAccessBelow = TRUE; },
         [](RibbonCustomizeTest* t) { return t->m_pGroupButton; }, "HEEHEE", FALSE},
        {"a minimised ribbon", [](RibbonCustomizeTest* t) { t->m_pRibbon->m_bMinimized = TRUE; },
         [](RibbonCustomizeTest* t) { return t->m_pQuickAccessButton; }, "EHEEHE", TRUE},
        {"minimising not allowed", [](RibbonCustomizeTest* t) { t->m_pRibbon->m_bAllowMinimize = FALSE; },
         [](RibbonCustomizeTest* t) { return t->m_pGroupButton; }, "HEEEHH", FALSE},
        {"no tabs", [](RibbonCustomizeTest* t) { t->m_pRibbon->GetControlTab()->DeleteAllItems(); },
         [](RibbonCustomizeTest* t) { return t->m_pQuickAccessButton; }, "EHEEHD", FALSE},
    };
    // ResetState cannot bring back the tabs that the "no tabs" row deletes, so that row must stay
    // last.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetState();
        row.arrange(this);
        CQTKPopupBar* pMenu = Menu(row.control(this));
        ASSERT_NE(nullptr, pMenu);
        EXPECT_EQ(row.states, StatesOf(pMenu, {9605, 9606, 9607, 9608, 9610, 9612}));
        EXPECT_EQ(row.minimizeChecked, pMenu->GetControls()->FindById(9612)->GetChecked());
        // In this case the 9607 item is relabelled "&Customize...".
        if (!m_pRibbon->m_bQuickAccessCustomizable && m_host.Manager().CustomizeAllowed) {
            EXPECT_STREQ(L"&Customize...", (LPCWSTR)pMenu->GetControls()->FindById(9607)->Caption);
        }
        // The toolbar list starts a group at index 2, and the remove and add items know the control.
        CQTKControl* pToolbars = pMenu->GetControls()->ControlAt(2);
        // DYNAMIC_DOWNCAST gives null unless item 2 is the toolbar list.
        EXPECT_TRUE(DYNAMIC_DOWNCAST(CQTKControlToolbars, pToolbars) != nullptr);
        EXPECT_TRUE(pToolbars->GetBeginGroup());
        // The remove and add items carry the control the menu was made for, whichever of them is
        // shown.
        EXPECT_EQ(row.control(this), CQTKRibbonBar::SourceControlOf(pMenu->GetControls()->FindById(9605)));
        EXPECT_EQ(row.control(this), CQTKRibbonBar::SourceControlOf(pMenu->GetControls()->FindById(9606)));
        for (int nId : {9605, 9606, 9607, 9608, 9610, 9612})
            EXPECT_NE(0u, pMenu->GetControls()->FindById(nId)->GetFlags() & qtkFlagManualUpdate) << nId;
        // The application sees the menu before it is shown.
        EXPECT_EQ(std::vector<CQTKPopupBar*>{pMenu}, g_menusShown);
        // The ribbon passes itself as the sender, once per menu.
        EXPECT_EQ(std::vector<WPARAM>{(WPARAM)m_pRibbon}, g_menuSenders);
    }
}

TEST_F(RibbonCustomizeTest, TheCustomizeButtonsMenuRemapsItsIdsAndListsThePredefinedCommands)
{
    CQTKRibbonQuickAccessControls* pList = m_pRibbon->GetQuickAccessControls();
    CQTKControlButton save, print;
    save.Id = kQuickAccessButton;
    save.Caption = L"Save";
    print.Id = kOtherCommand;
    print.Caption = L"Print";
    // Save shares its id with the control already on the toolbar; Print shares none.
    pList->AddPredefinedCommand(&save);
    pList->AddPredefinedCommand(&print);

    CQTKPopupBar* pMenu = Menu(m_pRibbon->m_pQuickAccessCustomize);
    ASSERT_NE(nullptr, pMenu);
    CQTKControls* pItems = pMenu->GetControls();
    // The alternative ids of the resource are gone, replaced by the ones the ribbon handles.
    for (int nId : {9616, 9617, 9618})
        EXPECT_EQ(nullptr, pItems->FindById(nId)) << nId;
    // The toolbar sits above the ribbon here, so the below item (9608) shows and the above item
    // (9610) is hidden.
    EXPECT_EQ("EEH", StatesOf(pMenu, {9607, 9608, 9610}));
    // The toolbar list comes first for this button.
    EXPECT_TRUE(DYNAMIC_DOWNCAST(CQTKControlToolbars, pItems->ControlAt(0)) != nullptr);
    // The title is a label, the menu's default item, that key tips and navigation skip.
    CQTKControl* pTitle = pItems->FindById(9614);
    ASSERT_NE(nullptr, pTitle);
    EXPECT_EQ(qtkControlLabel, pTitle->GetType());
    EXPECT_TRUE(pTitle->IsVisible());
    EXPECT_TRUE(pTitle->DefaultItem);
    EXPECT_NE(0u, pTitle->GetFlags() & qtkFlagNoFocus);
    // The predefined commands stand in list order right before the hidden placeholder, checked
    // when their command is on the toolbar.
    CQTKControl* pPlaceholder = pItems->FindById(9613);
    ASSERT_NE(nullptr, pPlaceholder);
    EXPECT_FALSE(pPlaceholder->IsVisible());
    // The index of the placeholder; -1 if it is absent.
    int nAt = -1;
    for (int i = 0; i < pItems->GetCount(); ++i)
        if (pItems->ControlAt(i) == pPlaceholder)
            nAt = i;
    // At least two items must stand before it for the two commands.
    ASSERT_GE(nAt, 2);
    // dynamic_cast gives null unless the item is a quick-access command.
    auto* pSave = dynamic_cast<CQTKRibbonBar::CControlQuickAccessCommand*>(pItems->ControlAt(nAt - 2));
    auto* pPrint = dynamic_cast<CQTKRibbonBar::CControlQuickAccessCommand*>(pItems->ControlAt(nAt - 1));
    ASSERT_NE(nullptr, pSave);
    ASSERT_NE(nullptr, pPrint);
    EXPECT_STREQ(L"Save", (LPCWSTR)pSave->Caption);
    EXPECT_STREQ(L"Print", (LPCWSTR)pPrint->Caption);
    // Save is checked because the toolbar already holds its id; its item points at that toolbar
    // control.
    EXPECT_EQ(1, pSave->GetChecked());
    EXPECT_EQ(0, pPrint->GetChecked());
    EXPECT_EQ(m_pQuickAccessButton, pSave->m_pQuickAccessControl);
    EXPECT_NE(0u, pPlaceholder->GetFlags() & qtkFlagManualUpdate);

    // Choosing the checked command takes its control off the toolbar; the other one goes on.
    pSave->Execute();
    // Executing Save empties the toolbar, and Print then becomes its only control.
    EXPECT_EQ(0, QuickAccessCount());
    pPrint->Execute();
    ASSERT_EQ(1, QuickAccessCount());
    EXPECT_EQ(kOtherCommand, pList->ControlAt(0)->GetID());
}

TEST_F(RibbonCustomizeTest, WithoutPredefinedCommandsThePlaceholderKeepsItsFlagsAndTheTitleHides)
{
    CQTKPopupBar* pMenu = Menu(m_pRibbon->m_pQuickAccessCustomize);
    ASSERT_NE(nullptr, pMenu);
    // With no predefined commands, both the title and the placeholder are hidden, and the
    // placeholder gets no manual-update flag.
    EXPECT_EQ("HH", StatesOf(pMenu, {9614, 9613}));
    EXPECT_EQ(0u, pMenu->GetControls()->FindById(9613)->GetFlags() & qtkFlagManualUpdate);
}

TEST_F(RibbonCustomizeTest, AHiddenToolbarGivesTheManagersBarMenuAndNoResourcesGiveNoMenu)
{
    // With the toolbar hidden, the menu is a plain context menu without remove or add, yet the
    // site still sees it.
    m_pRibbon->m_bQuickAccessShown = FALSE;
    CQTKPopupBar* pMenu = Menu(m_pGroupButton);
    ASSERT_NE(nullptr, pMenu);
    EXPECT_TRUE(pMenu->ContextMenu);
    EXPECT_EQ("--", StatesOf(pMenu, {9605, 9606}));
    EXPECT_EQ(std::vector<CQTKPopupBar*>{pMenu}, g_menusShown);

    m_pRibbon->m_bQuickAccessShown = TRUE;
    g_menusShown.clear();
    // Resources come from a module without the ribbon's menus, so no menu is made and the site
    // sees none. The handle goes back before any check, so a failure cannot leave it swapped.
    const HINSTANCE hResources = AfxGetResourceHandle();
    AfxSetResourceHandle(::GetModuleHandleW(L"kernel32.dll"));
    CQTKPopupBar* pNone = Menu(m_pGroupButton);
    AfxSetResourceHandle(hResources);
    EXPECT_EQ(nullptr, pNone);
    EXPECT_TRUE(g_menusShown.empty());
    // A null control gives no menu either.
    EXPECT_EQ(nullptr, Menu(nullptr));
}

TEST_F(RibbonCustomizeTest, AddAppendsAShownCopyThatFitsTheToolbar)
{
    // Copies added to the toolbar take this icon id.
    m_pRibbon->m_nQuickAccessDefaultIconId = 777;
    struct Row
    {
        CQTKControl* control;
        int style;
    } rows[] = {{m_pGroupButton, qtkButtonAutomatic}, {m_pGroupPopup, qtkButtonIcon}};
    for (const Row& row : rows) {
        // The copy is appended, so it is found at the old count.
        const int nBefore = QuickAccessCount();
        Menu(row.control);
        Choose(9606);
        ASSERT_EQ(nBefore + 1, QuickAccessCount());
        CQTKControl* pCopy = m_pRibbon->GetQuickAccessControls()->ControlAt(nBefore);
        EXPECT_NE(row.control, pCopy);
        EXPECT_EQ(row.control->GetID(), pCopy->GetID());
        EXPECT_EQ(row.style, pCopy->Style);
        EXPECT_FALSE(pCopy->GetBeginGroup());
        EXPECT_TRUE(pCopy->IsVisible(QTK_RIBBON_HIDE_NOT_FITTING));
        EXPECT_EQ(nullptr, pCopy->RibbonGroup);
        EXPECT_EQ(777, pCopy->IconId);
        // The copy is a control of the ribbon too.
        EXPECT_EQ(m_pRibbon, pCopy->GetParent());
    }
    // The add leaves no redraw lock behind.
    EXPECT_EQ(0, m_pRibbon->RedrawLock);
}

TEST_F(RibbonCustomizeTest, RemoveCustomiseMinimiseAndApplicationCommandsComeBackThroughTheRibbon)
{
    // Removing the toolbar control takes it out of the ribbon's controls too.
    Menu(m_pQuickAccessButton);
    Choose(9605);
    EXPECT_EQ(0, QuickAccessCount());
    EXPECT_EQ(nullptr, m_pRibbon->GetControls()->FindById(kQuickAccessButton));

    Menu(m_pGroupButton);
    // The log is cleared after Menu, so it shows only what the choice sends: the notification
    // first, then WM_COMMAND.
    g_siteLog.clear();
    Choose(9607);
    EXPECT_EQ((std::vector<std::string>{"notify 9607", "command 9607"}), g_siteLog);

    // A fresh menu each time: the first choice minimises, the second restores.
    Menu(m_pGroupButton);
    Choose(9612);
    EXPECT_TRUE(m_pRibbon->IsRibbonMinimized());
    Menu(m_pGroupButton);
    Choose(9612);
    EXPECT_FALSE(m_pRibbon->IsRibbonMinimized());

    // The site adds this item to the next menu; its execution reaches the site the same way as the
    // ribbon's own items.
    g_applicationItemId = kApplicationCommand;
    Menu(m_pGroupButton);
    g_siteLog.clear();
    Choose(kApplicationCommand);
    EXPECT_EQ((std::vector<std::string>{"notify 40001", "command 40001"}), g_siteLog);
}

TEST_F(RibbonCustomizeTest, PlacementCommandsMoveTheToolbarAndRepaintTheFrame)
{
    // The placement commands repaint the frame, so the test needs the ribbon's frame hook.
    ASSERT_NE(nullptr, m_pRibbon->FrameHook());
    struct Row
    {
        int id;
        BOOL below;
    } rows[] = {{9608, TRUE}, {9610, FALSE}, {9608, TRUE}, {9609, FALSE}};
    for (const Row& row : rows) {
        g_ncPaints = 0;
        ::SendMessageW(m_pRibbon->GetSafeHwnd(), WM_COMMAND, row.id, 0);
        EXPECT_EQ(row.below, m_pRibbon->m_bShowQuickAccessBelow) << row.id;
        EXPECT_GT(g_ncPaints, 0) << row.id;
    }
}

TEST_F(RibbonCustomizeTest, TheMorePopupListsExactlyTheControlsThatDidNotFitThenTheCustomizeButton)
{
    CQTKRibbonQuickAccessControls* pList = m_pRibbon->GetQuickAccessControls();
    CQTKControlButton source;
    // The one source is reused with new ids, appending 602, 603 and 604 after the Save control.
    for (int nId : {602, 603, 604}) {
        source.Id = nId;
        pList->InsertCopy(&source, -1, FALSE);
    }
    // Controls 602 and 604 did not fit.
    for (int i = 0; i < pList->GetCount(); ++i) {
        CQTKControl* pControl = pList->ControlAt(i);
        if (pControl->GetID() == 602 || pControl->GetID() == 604)
            pControl->SetHideFlags(pControl->GetHideFlags() | QTK_RIBBON_HIDE_NOT_FITTING);
    }
    // The customize button is marked as not fitting as well. The popup still lists it last with
    // the bit cleared, and the button itself keeps the bit.
    m_pRibbon->m_pQuickAccessCustomize->SetHideFlags(QTK_RIBBON_HIDE_NOT_FITTING);
    CQTKPopupToolBar* pMore = m_pRibbon->CreateMoreQuickAccessPopup();
    ASSERT_NE(nullptr, pMore);
    std::vector<int> ids;
    for (int i = 0; i < pMore->GetControls()->GetCount(); ++i) {
        CQTKControl* pControl = pMore->GetControls()->ControlAt(i);
        ids.push_back(pControl->GetID());
        // The popup's controls are copies with the bit cleared, so they show inside the popup.
        EXPECT_EQ(0u, pControl->GetHideFlags() & QTK_RIBBON_HIDE_NOT_FITTING) << pControl->GetID();
    }
    EXPECT_EQ((std::vector<int>{602, 604, (int)QTK_ID_RIBBON_QUICKACCESS_CUSTOMIZE}), ids);
    // The popup's MRUWidth is 300.
    EXPECT_EQ(300, pMore->MRUWidth);
    // The toolbar's own controls keep their bits.
    EXPECT_NE(0u, m_pRibbon->m_pQuickAccessCustomize->GetHideFlags() & QTK_RIBBON_HIDE_NOT_FITTING);
    pMore->InternalRelease();
}

// The notification carries a pointer: only the toolkit's own send on the ribbon's thread is read.
TEST_F(RibbonCustomizeTest, ANotificationFromAnotherSenderIsAnsweredZeroAndNotRead)
{
    Menu(m_pGroupButton);
    CQTKControl* pMinimize = m_pMenu->GetControls()->FindById(9612);
    ASSERT_NE(nullptr, pMinimize);
    // The header has no window, the id 9612 and the execute code, and the pointer is the real
    // minimise item. If it were read, the ribbon would minimise.
    NMQTKCONTROL forged = {{nullptr, 9612, QTK_CN_EXECUTE}, pMinimize};
    const HWND hRibbon = m_pRibbon->GetSafeHwnd();

    // A direct send from this thread, not the toolkit's own send, is answered 0.
    EXPECT_EQ(0, ::SendMessageW(hRibbon, QTK_WM_CONTROL_NOTIFY, 9612, (LPARAM)&forged));
    EXPECT_FALSE(m_pRibbon->IsRibbonMinimized());

    // A send from another thread is delivered only while this thread pumps messages. The loop
    // pumps for up to 500 × 10 ms, until the answer replaces the -1 sentinel.
    std::atomic<LRESULT> fromThread(-1);
    std::thread sender([&] { fromThread = ::SendMessageW(hRibbon, QTK_WM_CONTROL_NOTIFY, 9612, (LPARAM)&forged); });
    for (int i = 0; i < 500 && fromThread == -1; ++i)
        desktop_input::PumpFor(10);
    sender.join();
    EXPECT_EQ(0, fromThread.load());
    EXPECT_FALSE(m_pRibbon->IsRibbonMinimized());

    // Posted, with a pointer to nothing: never read.
    ::PostMessageW(hRibbon, QTK_WM_CONTROL_NOTIFY, 9606, (LPARAM)0x10);
    ::PostMessageW(hRibbon, QTK_WM_CONTROL_NOTIFY, 9612, (LPARAM)&forged);
    // Were the posted 9606 read, the toolbar would grow. Its count stays 1, and the ribbon stays
    // restored.
    desktop_input::PumpFor(50);
    EXPECT_FALSE(m_pRibbon->IsRibbonMinimized());
    EXPECT_EQ(1, QuickAccessCount());

    // The menu's own execution still works.
    Choose(9612);
    // The same item executed through the menu minimises the ribbon.
    EXPECT_TRUE(m_pRibbon->IsRibbonMinimized());
}
// The menu shown where a right click on a group button opens it, a real click on its add item,
// and the more popup shown below the quick-access toolbar.
TEST_F(RibbonCustomizeTest, TheShownMenuTakesARealClickAndTheMorePopupLaysOutItsButtons)
{
    CQTKPopupBar* pMenu = Menu(m_pGroupButton);
    ASSERT_NE(nullptr, pMenu);
    // The bottom-left corner of the button, turned into screen coordinates for PopupAt.
    CPoint at(m_pGroupButton->GetRect().left, m_pGroupButton->GetRect().bottom);
    ::ClientToScreen(m_pRibbon->GetSafeHwnd(), &at);
    ASSERT_TRUE(pMenu->PopupAt(at.x, at.y));
    desktop_input::PumpFor(100);
    CRect rcMenu;
    pMenu->GetWindowRect(&rcMenu);
    // Shown: add, customise, the toolbar placement and minimise; remove and the other placement
    // take no room.
    CQTKControl* pAdd = pMenu->GetControls()->FindById(9606);
    CQTKControl* pMinimize = pMenu->GetControls()->FindById(9612);
    ASSERT_NE(nullptr, pAdd);
    ASSERT_NE(nullptr, pMinimize);
    // The remove item takes no room, either hidden or with an empty rectangle.
    EXPECT_TRUE(pMenu->GetControls()->FindById(9605)->GetRect().IsRectEmpty() ||
                !pMenu->GetControls()->FindById(9605)->IsVisible());
    EXPECT_GT(pAdd->GetRect().Height(), 0);
    // Add lies above minimise, and minimise ends inside the menu window.
    EXPECT_LT(pAdd->GetRect().bottom, pMinimize->GetRect().top);
    EXPECT_LE(pMinimize->GetRect().bottom, rcMenu.Height());

    // A click on the add item puts the button on the toolbar and closes the menu.
    CPoint click = pAdd->GetRect().CenterPoint();
    ::ClientToScreen(pMenu->GetSafeHwnd(), &click);
    // The centre of the add item, in screen coordinates, receives a move, then a press and a
    // release, with pumps between them.
    desktop_input::SendMouseMove(click);
    desktop_input::PumpFor(50);
    desktop_input::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    desktop_input::SendMouseButton(MOUSEEVENTF_LEFTUP);
    desktop_input::PumpFor(150);
    // Save stays at index 0, and the group button's copy follows it.
    ASSERT_EQ(2, QuickAccessCount());
    EXPECT_EQ(kGroupButton, m_pRibbon->GetQuickAccessControls()->ControlAt(1)->GetID());
    // If the click left the menu window open, its tracking ends before the reference is released.
    if (pMenu->GetSafeHwnd())
        pMenu->SetTrackingMode(0);
    ReleaseMenu();

    CQTKControlButton source;
    // Each appended button is marked as not fitting at once, so the popup must list all three.
    for (int nId : {611, 612, 613}) {
        source.Id = nId;
        source.Caption = L"More";
        m_pRibbon->GetQuickAccessControls()->InsertCopy(&source, -1, FALSE);
        CQTKRibbonQuickAccessControls* pList = m_pRibbon->GetQuickAccessControls();
        CQTKControl* pLast = pList->ControlAt(pList->GetCount() - 1);
        pLast->SetHideFlags(pLast->GetHideFlags() | QTK_RIBBON_HIDE_NOT_FITTING);
    }
    CQTKPopupToolBar* pMore = m_pRibbon->CreateMoreQuickAccessPopup();
    // The popup opens at the bottom-right corner of the quick-access rectangle, in screen
    // coordinates.
    CPoint below(m_pRibbon->m_rcQuickAccess.right, m_pRibbon->m_rcQuickAccess.bottom);
    ::ClientToScreen(m_pRibbon->GetSafeHwnd(), &below);
    ASSERT_TRUE(pMore->PopupAt(below.x, below.y));
    desktop_input::PumpFor(100);
    // Three buttons and the customize button, laid out as one toolbar row.
    ASSERT_EQ(4, pMore->GetControls()->GetCount());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(pMore->GetControls()->ControlAt(i)->GetRect().IsRectEmpty()) << i;
    // Tracking ends before the fixture releases its reference to the popup.
    pMore->SetTrackingMode(0);
    pMore->InternalRelease();
}
} // namespace
