// The ribbon against a hostile owner. For each notice the ribbon sends, and each road that raises
// it (the application's call, a real click, real keys, key tips, a mnemonic, the wheel), the site
// window answers by taking away (a) what the notice names, (b) every item, or (c) the whole control,
// and lets the ribbon go on; some rows also take (d) the whole frame with its manager. Every object
// the toolkit makes for the scene (the ribbon, its strip, tabs, groups and their controls, the
// popups and the copies inside them, the backstage view and its items) lives in memory that records
// any touch after its deletion, and the test holds no reference of its own; the table runs once
// more under WINEDEBUG=warn+heap. Afterwards what is left still paints and answers, and nothing
// names what went.
#include <gtest/gtest.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/property_page.h"
#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/platform/dialog_template_builder.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "tests/toolkit/tabs_frames/watched_toolkit_objects.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/ribbon/ribbon_backstage_items.h"
#include "toolkit/ribbon/ribbon_backstage_view.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_bar_input.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_tab.h"

using deleted_watch::Watched;

namespace
{
// The command bars' own messages to the site, by number (the bars keep their names to themselves).
const UINT kControlSelected = 0x2856;

enum class Notice
{
    TabChanging,       // TCN_SELCHANGING through the tab control's owner notice
    TabChanged,        // TCN_SELCHANGE
    TabSelected,       // the tab control's own notice, code 100
    ControlSelected,   // the bar's selection notice for the tab control
    MinimizedChanged,  // 0x286D
    Reset,             // 0x2864
    RightButtonUp,     // 0x2859, over a control
    ContextMenu,       // 0x285C, before a context menu shows
    TabPopupClosed,    // the minimised ribbon's tab popup closed
    BackstageTabActivated,
    BackstageClosed,
    PageLeft,          // a backstage page's own answer to being left (a virtual it overrides)
    PageShown,         // and to being shown
    ControlDeselected, // the bar's selection notice for a control that stops being selected
    TitleAsked,        // the frame asked for its title's length (the ribbon's caption layout)
    MenuClosed,        // a menu the ribbon owns closed (Scene::menu)
};

enum class Doom
{
    NamedItem,     // what the notice names: a tab, a control, a backstage tab
    EveryItem,     // every tab of the ribbon, or every item of the backstage
    WholeControl,  // the ribbon leaves its manager, or the system button lets the backstage go
    WholeFrame,    // the frame is destroyed and its manager deleted with it, as an application does
};

const char* DoomName(Doom doom)
{
    switch (doom) {
    case Doom::NamedItem: return "the named item";
    case Doom::EveryItem: return "every item";
    case Doom::WholeControl: return "the whole control";
    case Doom::WholeFrame: return "the whole frame and its manager";
    }
    return "";
}

// A page of the application's on a backstage tab: it hears through its own virtuals that it is left
// or shown, and tells the owner as an application's page would (see Strike below).
class HostilePage : public CPropertyPage
{
public:
    CQTKRibbonBackstageTab* tab = nullptr;
    BOOL OnKillActive() override;
    BOOL OnSetActive() override;
};

// The scene of one row: a frame whose ribbon has three tabs with a group and a button each, a
// system button whose popup is a backstage view with a command and two tabs. Every ribbon object the
// owner can take away lives in watched memory.
class Scene
{
public:
    Scene() : host(6)
    {
        // The ribbon's own parts come from the watch too: the strip, groups, group controls,
        // popups and copies, the quick-access and backstage items.
        host.UseRibbonPaintManager(new CQTKBlankRibbonPaintManager(host.m_host.m_pPaintManager));
        host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager));
        ribbon = new Watched<CQTKRibbonBar>();
        created = host.Create(CRect(40, 40, 840, 520), TRUE, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, ribbon);
        if (!created)
            return;
        host.Manager().Options->KeyboardTips = TRUE;
        host.Manager().Options->DisableIfNoHandler = FALSE;
        CQTKRibbonControlTab* strip = ribbon->GetControlTab();
        const wchar_t* captions[] = {L"&Home", L"&View", L"&Insert"};
        for (int i = 0; i < 3; ++i) {
            CQTKRibbonTab* tab = new Watched<CQTKRibbonTab>();
            tab->m_strCaption = captions[i];
            tab->m_pRibbonBar = ribbon;
            tab->m_pParent = ribbon;
            strip->InsertItemAt(i, tab);
            CQTKRibbonGroup* group = ribbon_host::AddGroup(tab, L"Group");
            CQTKControlButton source;
            source.Id = 7000 + i;
            source.Caption = L"Button";
            group->InsertCopyAt(&source, -1);
            tabs.push_back(tab);
        }

        button = new Watched<CQTKRibbonControlSystemButton>();
        button->Caption = L"&File";
        ribbon->GetControls()->InsertWithId(button, 7100, L"", 0);
        ribbon->m_pSystemButton = button;
        // The blank look gives the round button no size of its own.
        ribbon->m_szSystemButton = CSize(40, 36);
        view = new Watched<CQTKRibbonBackstageView>();
        view->CommandBars = &host.Manager();
        button->SetCommandBar(view);
        view->InternalRelease();  // the button keeps it
        CQTKControl* open = new CQTKRibbonBackstageCommand();
        open->Caption = L"&Open";
        view->GetControls()->InsertControl(open, -1);
        const wchar_t* stageCaptions[] = {L"&Info", L"&Print"};
        for (const wchar_t* caption : stageCaptions) {
            CQTKRibbonBackstageTab* stageTab = new Watched<CQTKRibbonBackstageTab>();
            stageTab->Caption = caption;
            // Each tab shows a page of the application's: a hidden child of the frame.
            auto page = std::make_unique<HostilePage>();
            page->tab = stageTab;
            if (page->CreateIndirect(m_template.get(), CWnd::FromHandle(host.FrameHwnd())))
                ::ShowWindow(page->GetSafeHwnd(), SW_HIDE);
            stageTab->SetPageWindow(page->GetSafeHwnd());
            pages.push_back(page->GetSafeHwnd());
            m_pages.push_back(std::move(page));
            view->GetControls()->InsertControl(stageTab, -1);
            stageTabs.push_back(stageTab);
        }
        stageTabs[0]->DefaultItem = TRUE;

        strip->CQTKTabManager::SetSelectedItem(tabs[0]);
        ribbon->ShowTabGroups(tabs[0]);
        host.Relayout();
        desktop_input::SendMouseMove(POINT{1000, 700});
        host.m_host.Activate();
        ::SetFocus(host.FrameHwnd());
    }
    ~Scene()
    {
        if (!host.m_host.IsManagerDeleted()) {
            CQTKCommandBars::CloseTrackedPopups(&host.Manager());
            host.Manager().DestroyKeyboardTips();
        } else {
            CQTKCommandBars::CloseTrackedPopups(nullptr);
        }
        if (clone)
            clone->InternalRelease();
        if (menu)
            menu->InternalRelease();
        for (auto& page : m_pages)
            if (page->GetSafeHwnd())
                page->DestroyWindow();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Everything whose deletion the watch sees.
    std::vector<const void*> WatchedObjects() const
    {
        std::vector<const void*> all = {ribbon, button, view};
        for (const CQTKRibbonTab* tab : tabs)
            all.push_back(tab);
        for (const CQTKRibbonBackstageTab* tab : stageTabs)
            all.push_back(tab);
        return all;
    }
    CPoint ScreenCentre(const CRect& rc) const
    {
        CPoint pt = rc.CenterPoint();
        ::ClientToScreen(ribbon->GetSafeHwnd(), &pt);
        return pt;
    }

    // Declared first: armed before anything of the scene is made, and still while it goes.
    deleted_watch::WatchToolkitObjects armed;
    ribbon_host::RibbonHost host;
    BOOL created = FALSE;
    // A copy of the ribbon made before the road, for the rows that copy it back (the scene's).
    CQTKRibbonBar* clone = nullptr;
    // A menu of the ribbon's manager made before the road, and an application command on it (the
    // scene holds the menu's creation reference).
    CQTKPopupBar* menu = nullptr;
    CQTKControl* menuCommand = nullptr;
    // Raw pointers, never references: only compared or read while the watch says they live.
    CQTKRibbonBar* ribbon = nullptr;
    std::vector<CQTKRibbonTab*> tabs;
    CQTKRibbonControlSystemButton* button = nullptr;
    CQTKRibbonBackstageView* view = nullptr;
    std::vector<CQTKRibbonBackstageTab*> stageTabs;
    std::vector<HWND> pages;

private:
    TemplateBuilder m_template{DS_CONTROL | WS_CHILD, 120, 80, L""};
    std::vector<std::unique_ptr<HostilePage>> m_pages;
};

// --- the owner ----------------------------------------------------------------------------------

struct Owner
{
    Notice notice = Notice::TabChanging;
    Doom doom = Doom::NamedItem;
    Scene* scene = nullptr;
    WNDPROC previous = nullptr;
    int acted = 0;
    const void* named = nullptr;   // what the notice named, when the owner took it
    bool frameGoing = false;       // the owner destroys the frame: its manager goes in WM_DESTROY
};
Owner g_owner;

BOOL IsBackstageNotice(Notice notice)
{
    return notice == Notice::BackstageTabActivated || notice == Notice::BackstageClosed ||
           notice == Notice::PageLeft || notice == Notice::PageShown;
}

void Strike(CCmdTarget* named)
{
    Scene* scene = g_owner.scene;
    ++g_owner.acted;
    g_owner.named = named;
    if (g_owner.doom == Doom::WholeFrame) {
        g_owner.frameGoing = true;
        ::DestroyWindow(scene->host.FrameHwnd());
        return;
    }
    if (IsBackstageNotice(g_owner.notice)) {
        CQTKRibbonBackstageView* view = scene->view;
        switch (g_owner.doom) {
        case Doom::NamedItem:
            if (CQTKControl* control = dynamic_cast<CQTKControl*>(named))
                view->GetControls()->Remove(control);
            break;
        case Doom::EveryItem:
            view->GetControls()->RemoveAllControls();
            break;
        case Doom::WholeControl:
            scene->button->SetCommandBar(nullptr);
            break;
        case Doom::WholeFrame:
            break;
        }
        return;
    }
    CQTKRibbonBar* ribbon = scene->ribbon;
    switch (g_owner.doom) {
    case Doom::NamedItem:
        // A tab of the strip (one the scene made, or a copy the road made), or a control.
        if (CQTKTabManagerItem* tab = dynamic_cast<CQTKTabManagerItem*>(named))
            ribbon_host::TakeOutTab(ribbon->GetControlTab(), tab);
        else if (CQTKControl* control = dynamic_cast<CQTKControl*>(named))
            ribbon->GetControls()->Remove(control);
        break;
    case Doom::EveryItem:
        ribbon->GetControlTab()->DeleteAllItems();
        break;
    case Doom::WholeControl:
        scene->host.Manager().RemoveCommandBar(ribbon);
        break;
    case Doom::WholeFrame:
        break;
    }
}

// The item a notice names, when it is this notice; null otherwise.
CCmdTarget* Matches(UINT message, WPARAM wParam, LPARAM lParam, BOOL* pMatched)
{
    Scene* scene = g_owner.scene;
    *pMatched = FALSE;
    // The road itself may have taken the ribbon away (the application's removal) before the notice.
    if (deleted_watch::IsDeleted(scene->ribbon))
        return nullptr;
    CQTKRibbonBar* ribbon = scene->ribbon;
    CQTKRibbonControlTab* strip = ribbon->GetControlTab();
    auto controlNotice = [&](UINT code) -> NMQTKCONTROL* {
        if (message != QTK_WM_CONTROL_NOTIFY || lParam == 0)
            return nullptr;
        NMQTKCONTROL* record = reinterpret_cast<NMQTKCONTROL*>(lParam);
        return record->hdr.code == code ? record : nullptr;
    };
    switch (g_owner.notice) {
    case Notice::TabChanging:
    case Notice::TabChanged: {
        const UINT code = (UINT)(g_owner.notice == Notice::TabChanging ? TCN_SELCHANGING : TCN_SELCHANGE);
        NMQTKCONTROL* record = controlNotice(code);
        if (!record || record->pControl != strip)
            return nullptr;
        *pMatched = TRUE;
        return reinterpret_cast<NMQTKRIBBONTAB*>(lParam)->pTab;
    }
    case Notice::TabSelected: {
        NMQTKCONTROL* record = controlNotice(QTK_RIBBON_TAB_CN_SELCHANGE);
        *pMatched = record && record->pControl == strip;
        return ribbon->GetSelectedTab();
    }
    case Notice::ControlSelected:
        *pMatched = message == kControlSelected && wParam == (WPARAM)strip;
        return ribbon->GetSelectedTab();
    case Notice::MinimizedChanged:
        *pMatched = message == QTK_WM_RIBBON_MINIMIZED_CHANGED;
        return ribbon->GetSelectedTab();
    case Notice::Reset:
        *pMatched = message == QTK_WM_RIBBON_RESET;
        return ribbon->GetSelectedTab();
    case Notice::RightButtonUp:
        *pMatched = message == QTK_WM_RIBBON_CONTROL_RBUTTONUP;
        return reinterpret_cast<CQTKControl*>(lParam);
    case Notice::ContextMenu:
        *pMatched = message == QTK_WM_RIBBON_CONTEXT_MENU;
        // The menu is made for the system button in the right-click rows, for the tab strip (a
        // fixed control) in the menu-key row, where the selected tab stands for it.
        return ribbon->GetSystemButton() ? static_cast<CCmdTarget*>(ribbon->GetSystemButton())
                                         : static_cast<CCmdTarget*>(ribbon->GetSelectedTab());
    case Notice::TabPopupClosed:
        *pMatched = message == QTK_WM_POPUP_CLOSED && strip->GetCommandBar() &&
                    lParam == (LPARAM)strip->GetCommandBar();
        return ribbon->GetSelectedTab();
    case Notice::BackstageTabActivated: {
        NMQTKCONTROL* record = controlNotice(QTK_BACKSTAGE_TAB_ACTIVATED);
        *pMatched = record != nullptr;
        return record ? record->pControl : nullptr;
    }
    case Notice::BackstageClosed:
        // The view has let its active tab go by the time it says it closed: the tab it opened on.
        *pMatched = message == QTK_WM_POPUP_CLOSED && lParam == (LPARAM)scene->view;
        return scene->stageTabs[0];
    case Notice::PageLeft:
    case Notice::PageShown:
        // Heard by the pages themselves, not by the site.
        return nullptr;
    case Notice::ControlDeselected:
        // The control that stops being selected sits in a group of the first tab.
        *pMatched = message == kControlSelected && wParam == 0;
        return strip->HasItem(scene->tabs[0]) ? scene->tabs[0] : nullptr;
    case Notice::MenuClosed:
        *pMatched = message == QTK_WM_POPUP_CLOSED && scene->menu && lParam == (LPARAM)scene->menu;
        return ribbon->GetSelectedTab();
    case Notice::TitleAsked:
        // Asked while the strip holds a tab again (the copy emptied it first): the tab it holds last
        // is the one the copy just inserted and has not filled yet.
        *pMatched = message == WM_GETTEXTLENGTH && strip->GetItemCount() > 0;
        return strip->GetItemCount() > 0 ? static_cast<CCmdTarget*>(strip->GetItem(strip->GetItemCount() - 1))
                                         : nullptr;
    }
    return nullptr;
}

LRESULT CALLBACK HostileSite(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // An application's frame deletes its command-bars manager as it goes.
    // Its dock bars are still its windows then, and a child that hides or goes while the frame goes
    // lays the frame out once more: that layout comes here at once, whatever the timing.
    if (message == WM_DESTROY && g_owner.frameGoing && g_owner.scene && hWnd == g_owner.scene->host.FrameHwnd()) {
        g_owner.scene->host.m_host.DeleteManager();
        g_owner.scene->host.m_host.m_frame.RecalcLayout();
    }
    if (g_owner.acted == 0 && g_owner.scene) {
        BOOL matched = FALSE;
        CCmdTarget* named = Matches(message, wParam, lParam, &matched);
        if (matched)
            Strike(named);
    }
    return ::CallWindowProcW(g_owner.previous, hWnd, message, wParam, lParam);
}

BOOL HostilePage::OnKillActive()
{
    if (g_owner.scene && g_owner.acted == 0 && g_owner.notice == Notice::PageLeft)
        Strike(tab);
    return TRUE;
}

BOOL HostilePage::OnSetActive()
{
    if (g_owner.scene && g_owner.acted == 0 && g_owner.notice == Notice::PageShown)
        Strike(tab);
    return TRUE;
}

class HostileOwner
{
public:
    HostileOwner(Scene& scene, Notice notice, Doom doom)
    {
        g_owner = Owner();
        g_owner.notice = notice;
        g_owner.doom = doom;
        g_owner.scene = &scene;
        m_hFrame = scene.host.FrameHwnd();
        g_owner.previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(m_hFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostileSite)));
    }
    ~HostileOwner()
    {
        ::SetWindowLongPtrW(m_hFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_owner.previous));
        g_owner.scene = nullptr;
    }
    HostileOwner(const HostileOwner&) = delete;
    HostileOwner& operator=(const HostileOwner&) = delete;

private:
    HWND m_hFrame;
};

// --- roads --------------------------------------------------------------------------------------

// The loop an application's thread runs: each message is offered to the windows' own filters
// before it is dispatched (the backstage view reads Alt and its letters there). Runs until the
// condition holds or the time is up; answers the condition.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds)
{
    const DWORD end = ::GetTickCount() + milliseconds;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (AfxPreTranslateMessage(&msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (done && done())
            return true;
        if ((LONG)(end - ::GetTickCount()) <= 0)
            return done ? done() : true;
        ::Sleep(5);
    }
}

void Pump(DWORD milliseconds)
{
    PumpUntil(nullptr, milliseconds);
}

// Input is queued: the roads send it all at once, and the row's pump delivers it in order.
void TypeKey(WORD vk)
{
    desktop_input::SendKey(vk, FALSE);
    desktop_input::SendKey(vk, TRUE);
}

void PressAlt()
{
    TypeKey(VK_MENU);
}

void Click(CPoint screen, BOOL bRight = FALSE)
{
    desktop_input::SendMouseMove(screen);
    desktop_input::SendMouseButton(bRight ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    desktop_input::SendMouseButton(bRight ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
}

void Wheel(CPoint screen, int delta)
{
    desktop_input::SendMouseMove(screen);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    input.mi.mouseData = (DWORD)delta;
    ::SendInput(1, &input, sizeof(input));
}

// Closes whatever menu a right click leaves open: the menu's own loop runs the timer.
void CALLBACK CloseMenus(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_owner.scene && !g_owner.scene->host.m_host.IsManagerDeleted())
        CQTKCommandBars::CloseTrackedPopups(&g_owner.scene->host.Manager());
    else
        CQTKCommandBars::CloseTrackedPopups(nullptr);
}

class MenuCloser
{
public:
    MenuCloser() : m_nTimer(::SetTimer(nullptr, 0, 150, &CloseMenus)) {}
    ~MenuCloser() { ::KillTimer(nullptr, m_nTimer); }
    MenuCloser(const MenuCloser&) = delete;
    MenuCloser& operator=(const MenuCloser&) = delete;

private:
    UINT_PTR m_nTimer;
};

// --- the checks ---------------------------------------------------------------------------------

// What one row leaves: nothing touched after its deletion; what the owner took away is gone and
// nothing that stays names it; what stays still paints and answers.
void CheckAftermath(Scene& scene, const std::vector<const void*>& watched, Doom doom, BOOL backstage)
{
    ASSERT_EQ(1, g_owner.acted) << "the owner never heard the notice: the row proves nothing";

    if (doom == Doom::WholeFrame) {
        EXPECT_FALSE(::IsWindow(scene.host.FrameHwnd()));
        EXPECT_TRUE(scene.host.m_host.IsManagerDeleted());
        EXPECT_TRUE(deleted_watch::IsDeleted(scene.ribbon)) << "the ribbon outlived its frame and manager";
        for (CQTKRibbonTab* tab : scene.tabs)
            EXPECT_TRUE(deleted_watch::IsDeleted(tab));
        if (scene.view) {
            EXPECT_TRUE(deleted_watch::IsDeleted(scene.view)) << "the backstage view outlived its frame";
        }
        // The pages went with the frame, their parent.
        for (HWND hPage : scene.pages)
            EXPECT_FALSE(::IsWindow(hPage));
        return;
    }

    if (!backstage) {
        switch (doom) {
        case Doom::NamedItem:
            if (g_owner.named) {
                EXPECT_TRUE(deleted_watch::IsDeleted(g_owner.named)) << "the removed item outlived its removal";
            }
            break;
        case Doom::EveryItem:
            for (CQTKRibbonTab* tab : scene.tabs)
                EXPECT_TRUE(deleted_watch::IsDeleted(tab)) << "a tab outlived the strip's emptying";
            break;
        case Doom::WholeControl:
            EXPECT_TRUE(deleted_watch::IsDeleted(scene.ribbon)) << "the removed ribbon is still held";
            for (CQTKRibbonTab* tab : scene.tabs)
                EXPECT_TRUE(deleted_watch::IsDeleted(tab));
            EXPECT_EQ(nullptr, scene.host.Manager().GetMenuBar());
            break;
        case Doom::WholeFrame:
            break;
        }
    } else {
        switch (doom) {
        case Doom::NamedItem:
            if (g_owner.named) {
                EXPECT_TRUE(deleted_watch::IsDeleted(g_owner.named)) << "the removed tab outlived its removal";
            }
            break;
        case Doom::EveryItem:
            for (CQTKRibbonBackstageTab* tab : scene.stageTabs)
                EXPECT_TRUE(deleted_watch::IsDeleted(tab));
            break;
        case Doom::WholeControl:
            EXPECT_TRUE(deleted_watch::IsDeleted(scene.view)) << "the released view is still held";
            break;
        case Doom::WholeFrame:
            break;
        }
    }

    // What stays never names what went, still paints, and still switches tabs.
    const bool ribbonGone = deleted_watch::IsDeleted(scene.ribbon);
    CQTKRibbonControlTab* strip = ribbonGone ? nullptr : scene.ribbon->GetControlTab();
    if (strip) {
        CQTKTabManagerItem* selected = strip->GetSelectedItem();
        EXPECT_TRUE(selected == nullptr || strip->HasItem(selected)) << "the strip selects a removed tab";
        EXPECT_TRUE(strip->GetHighlightedItem() == nullptr || strip->HasItem(strip->GetHighlightedItem()));
    }
    if (scene.view && !deleted_watch::IsDeleted(scene.view)) {
        for (const CQTKRibbonBackstageTab* tab : scene.stageTabs) {
            if (!deleted_watch::IsDeleted(tab))
                continue;
            const CQTKControl* removed = tab;
            EXPECT_NE(removed, scene.view->GetActiveTab()) << "the view names a removed tab";
            EXPECT_NE(removed, scene.view->GetFocusedControl());
            EXPECT_NE(removed, scene.view->GetHotControl());
        }
        if (scene.view->GetSafeHwnd()) {
            ::UpdateWindow(scene.view->GetSafeHwnd());
            scene.view->Close();
        }
    }
    // Whatever became of the view and its tabs, every page is the application's again: alive, on
    // the frame, hidden.
    for (HWND hPage : scene.pages) {
        EXPECT_TRUE(::IsWindow(hPage)) << "a page went down with the view";
        EXPECT_EQ(scene.host.FrameHwnd(), ::GetParent(hPage)) << "a page stayed on the view";
        EXPECT_FALSE(::IsWindowVisible(hPage));
    }
    if (strip) {
        CQTKCommandBars::CloseTrackedPopups(&scene.host.Manager());
        scene.host.Manager().DestroyKeyboardTips();
        if (scene.ribbon->GetTrackingMode() != 0)
            scene.ribbon->SetTrackingMode(0, TRUE, FALSE);
        ::RedrawWindow(scene.ribbon->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (strip->GetItemCount() > 0) {
            strip->SelectItemAt(strip->GetItemCount() - 1);
            EXPECT_EQ(strip->GetItem(strip->GetItemCount() - 1), strip->GetSelectedItem());
        }
    }
}

struct Row
{
    std::string name;
    Notice notice;
    // Brings the scene to where the road starts (nothing for most rows); FALSE when it could not.
    std::function<bool(Scene&)> prepare;
    // The user's or the application's road that raises the notice.
    std::function<void(Scene&)> road;
    // The road opens a context menu, which a timer closes.
    bool menu = false;
    // The owner also destroys the whole frame with its manager.
    bool frame = false;
};

void RunRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        std::vector<Doom> dooms = {Doom::NamedItem, Doom::EveryItem, Doom::WholeControl};
        if (row.frame)
            dooms.push_back(Doom::WholeFrame);
        for (Doom doom : dooms) {
            SCOPED_TRACE(row.name + ", the owner removes " + DoomName(doom));
            auto scene = std::make_unique<Scene>();
            ASSERT_TRUE(scene->created);
            if (row.prepare && !row.prepare(*scene)) {
                ADD_FAILURE() << "the road could not start";
                continue;
            }
            const std::vector<const void*> watched = scene->WatchedObjects();
            {
                HostileOwner owner(*scene, row.notice, doom);
                std::unique_ptr<MenuCloser> closer(row.menu ? new MenuCloser : nullptr);
                row.road(*scene);
                // Until the owner heard the notice, then a little longer for the rest of the road.
                PumpUntil([] { return g_owner.acted > 0; }, 3000);
                Pump(40);
            }
            CheckAftermath(*scene, watched, doom, IsBackstageNotice(row.notice));
            scene.reset();
            deleted_watch::ForgetAll();
        }
    }
}

// The roads to the second tab.
void ApiSelect(Scene& scene)
{
    scene.ribbon->GetControlTab()->SelectItemAt(1);
}
void ClickSecondTab(Scene& scene)
{
    Click(scene.ScreenCentre(scene.tabs[1]->GetRect()));
}
void KeysToSecondTab(Scene&)
{
    PressAlt();
    TypeKey(VK_RIGHT);
}
void TipOfSecondTab(Scene&)
{
    PressAlt();
    TypeKey('V');
}
void MnemonicOfSecondTab(Scene&)
{
    desktop_input::SendKey(VK_MENU, FALSE);
    TypeKey('V');
    desktop_input::SendKey(VK_MENU, TRUE);
}
void WheelToSecondTab(Scene& scene)
{
    // Turned towards the user over the ribbon, the wheel steps to the next tab.
    Wheel(scene.ScreenCentre(scene.tabs[0]->GetRect()), -WHEEL_DELTA);
}
// A minimised ribbon with no tab selected expands and selects its first tab.
bool MinimiseWithoutSelection(Scene& scene)
{
    scene.ribbon->SetRibbonMinimized(TRUE);
    scene.ribbon->GetControlTab()->CQTKTabManager::SetSelectedItem(nullptr);
    scene.host.Relayout();
    return true;
}
void Expand(Scene& scene)
{
    scene.ribbon->SetRibbonMinimized(FALSE);
}

class RibbonHostileOwnerTest : public ::testing::Test
{
protected:
    void TearDown() override { deleted_watch::ForgetAll(); }
};

// The tab switch tells the owner three times; every road to a new tab meets each notice.
TEST_F(RibbonHostileOwnerTest, TheTabSwitchSurvivesAnOwnerThatRemovesThingsInItsNotices)
{
    std::vector<Row> rows;
    const struct
    {
        const char* name;
        Notice notice;
    } notices[] = {
        {"tab changing", Notice::TabChanging},
        {"tab changed", Notice::TabChanged},
        {"tab selected", Notice::TabSelected},
    };
    const struct
    {
        const char* name;
        std::function<bool(Scene&)> prepare;
        std::function<void(Scene&)> road;
        bool frame;
    } roads[] = {
        {"the application's call", nullptr, ApiSelect, true},
        {"a real click", nullptr, ClickSecondTab, true},
        {"Alt and an arrow key", nullptr, KeysToSecondTab, false},
        {"the tab's key tip", nullptr, TipOfSecondTab, true},
        {"the tab's mnemonic", nullptr, MnemonicOfSecondTab, false},
        {"the wheel", nullptr, WheelToSecondTab, false},
        {"expanding a minimised ribbon", MinimiseWithoutSelection, Expand, false},
    };
    for (const auto& notice : notices)
        for (const auto& road : roads)
            rows.push_back({std::string(notice.name) + " on " + road.name, notice.notice, road.prepare, road.road,
                            false, road.frame});
    RunRows(rows);
}

// The notices of the bar's selection, of minimising, of a reset and of the right button.
TEST_F(RibbonHostileOwnerTest, TheRibbonsOtherNoticesSurviveAnOwnerThatRemovesThingsInThem)
{
    auto rightClickSystemButton = [](Scene& scene) { Click(scene.ScreenCentre(scene.button->GetRect()), TRUE); };
    auto menuKey = [](Scene&) {
        PressAlt();
        TypeKey(VK_APPS);
    };
    auto noSystemButton = [](Scene& scene) {
        // The menu key's menu is the tab strip's: the system button would be the notice's item.
        scene.ribbon->GetControls()->Remove(scene.button);
        scene.button = nullptr;
        scene.view = nullptr;
        scene.host.Relayout();
        return true;
    };
    const std::vector<Row> rows = {
        {"the strip selected on Alt", Notice::ControlSelected, nullptr, [](Scene&) { PressAlt(); }},
        {"minimised by the application", Notice::MinimizedChanged, nullptr,
         [](Scene& scene) { scene.ribbon->SetRibbonMinimized(TRUE); }},
        {"minimised by a double click on the selected tab", Notice::MinimizedChanged, nullptr,
         [](Scene& scene) {
             desktop_input::SendMouseMove(scene.ScreenCentre(scene.tabs[0]->GetRect()));
             for (int i = 0; i < 2; ++i) {
                 desktop_input::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
                 desktop_input::SendMouseButton(MOUSEEVENTF_LEFTUP);
             }
         }},
        {"reset by the application", Notice::Reset, nullptr, [](Scene& scene) { scene.ribbon->Reset(FALSE); }},
        {"a right click on the system button", Notice::RightButtonUp, nullptr, rightClickSystemButton, true},
        {"the menu of a right click on the system button", Notice::ContextMenu, nullptr, rightClickSystemButton, true},
        {"the menu of the menu key", Notice::ContextMenu, noSystemButton, menuKey, true},
    };
    RunRows(rows);
}

// The popup of a minimised ribbon tells the site that it closed, however it closes.
TEST_F(RibbonHostileOwnerTest, TheTabPopupSurvivesAnOwnerThatRemovesThingsWhenItCloses)
{
    auto openPopup = [](Scene& scene) {
        scene.ribbon->SetRibbonMinimized(TRUE);
        scene.host.Relayout();
        Click(scene.ScreenCentre(scene.tabs[1]->GetRect()));
        CQTKRibbonControlTab* strip = scene.ribbon->GetControlTab();
        return PumpUntil([strip] { return strip->GetCommandBar() && ::IsWindowVisible(strip->GetCommandBar()->GetSafeHwnd()); },
                         3000);
    };
    const std::vector<Row> rows = {
        {"closed by the application", Notice::TabPopupClosed, openPopup,
         [](Scene& scene) { CQTKCommandBars::CloseTrackedPopups(&scene.host.Manager()); }},
        {"closed by Escape", Notice::TabPopupClosed, openPopup,
         [](Scene&) { TypeKey(VK_ESCAPE); }, false, true},
        {"closed by a click on another tab", Notice::TabPopupClosed, openPopup,
         [](Scene& scene) { Click(scene.ScreenCentre(scene.tabs[2]->GetRect())); }, false, true},
    };
    RunRows(rows);
}

// The backstage view tells the owner of the tab it activates and that it closed, on every road.
TEST_F(RibbonHostileOwnerTest, TheBackstageSurvivesAnOwnerThatRemovesThingsInItsNotices)
{
    auto open = [](Scene& scene) {
        scene.button->SetPopupOpen(TRUE);
        Pump(20);
        return scene.view->GetSafeHwnd() != nullptr;
    };
    auto viewCentre = [](Scene& scene, CQTKControl* control) {
        CPoint pt = control->GetRect().CenterPoint();
        ::ClientToScreen(scene.view->GetSafeHwnd(), &pt);
        return pt;
    };
    const std::vector<Row> rows = {
        {"opening on its default tab", Notice::BackstageTabActivated, nullptr,
         [](Scene& scene) { scene.button->SetPopupOpen(TRUE); }},
        {"opening by a click on the system button", Notice::BackstageTabActivated, nullptr,
         [](Scene& scene) { Click(scene.ScreenCentre(scene.button->GetRect())); }},
        {"a tab activated by the application", Notice::BackstageTabActivated, open,
         [](Scene& scene) { scene.view->SetActiveTab(scene.stageTabs[1]); }},
        {"a tab clicked", Notice::BackstageTabActivated, open,
         [viewCentre](Scene& scene) { Click(viewCentre(scene, scene.stageTabs[1])); }, false, true},
        {"a tab reached with the down arrow", Notice::BackstageTabActivated, open,
         [](Scene&) { TypeKey(VK_DOWN); }},
        {"a tab's tip typed after Alt", Notice::BackstageTabActivated, open,
         [](Scene&) {
             TypeKey(VK_MENU);
             TypeKey('P');
         }},
        {"a tab's tip typed with Alt held", Notice::BackstageTabActivated, open,
         [](Scene&) {
             // The view's message filter reads Alt's press, then the letter's release acts.
             desktop_input::SendKey(VK_MENU, FALSE);
             TypeKey('P');
             desktop_input::SendKey(VK_MENU, TRUE);
         }},
        {"its page left for a tab the application activates", Notice::PageLeft, open,
         [](Scene& scene) { scene.view->SetActiveTab(scene.stageTabs[1]); }},
        {"its page left for a tab clicked", Notice::PageLeft, open,
         [viewCentre](Scene& scene) { Click(viewCentre(scene, scene.stageTabs[1])); }},
        {"its page shown on opening", Notice::PageShown, nullptr,
         [](Scene& scene) { scene.button->SetPopupOpen(TRUE); }},
        {"its page shown for a tab the application activates", Notice::PageShown, open,
         [](Scene& scene) { scene.view->SetActiveTab(scene.stageTabs[1]); }},
        {"its page shown for a tab clicked", Notice::PageShown, open,
         [viewCentre](Scene& scene) { Click(viewCentre(scene, scene.stageTabs[1])); }},
        {"closed by the application", Notice::BackstageClosed, open, [](Scene& scene) { scene.view->Close(); }},
        {"closed by Escape", Notice::BackstageClosed, open,
         [](Scene&) { TypeKey(VK_ESCAPE); }, false, true},
        {"closed by a click on a ribbon tab", Notice::BackstageClosed, open,
         [](Scene& scene) { Click(scene.ScreenCentre(scene.tabs[1]->GetRect())); }},
    };
    RunRows(rows);
}

// --- controls that are hot, selected or tracked when the owner acts --------------------------------

// The button of the first tab's group, as the ribbon's bar holds it.
CQTKControl* FirstGroupButton(Scene& scene)
{
    return scene.ribbon->GetControls()->FindById(7000);
}

bool HotGroupButton(Scene& scene)
{
    CQTKControl* button = FirstGroupButton(scene);
    if (!button)
        return false;
    scene.ribbon->SetSelected(button->GetIndex(), 0);
    return scene.ribbon->SelectedIndex == button->GetIndex();
}

bool HoveredGroupButton(Scene& scene)
{
    CQTKControl* button = FirstGroupButton(scene);
    if (!button)
        return false;
    desktop_input::SendMouseMove(scene.ScreenCentre(button->GetRect()));
    const int index = button->GetIndex();
    return PumpUntil([&scene, index] { return scene.ribbon->SelectedIndex == index; }, 2000);
}

bool KeyboardSelectedGroupButton(Scene& scene)
{
    CQTKControl* button = FirstGroupButton(scene);
    if (!button)
        return false;
    scene.ribbon->SetTrackingMode(1, FALSE, TRUE);
    scene.ribbon->SetSelected(button->GetIndex(), 2);
    return scene.ribbon->GetTrackingMode() != 0 && scene.ribbon->SelectedIndex == button->GetIndex();
}

// A customisable ribbon and a copy of it, for the roads that copy it back. The copy names the
// ribbon's manager, as a copy does, without being one of its bars: copying it back keeps the
// ribbon in its manager.
bool CloneTheRibbon(Scene& scene)
{
    scene.ribbon->Customizable = TRUE;
    scene.clone = static_cast<CQTKRibbonBar*>(scene.ribbon->Clone(FALSE));
    return scene.clone->GetControlTab()->GetItemCount() == 3;
}

// The hot or selected group control goes as the application takes its group, its tab, the strip's
// tabs or the ribbon away: the owner acts in the notice that the control is no longer selected.
TEST_F(RibbonHostileOwnerTest, AGroupControlThatGoesWhileHotOrSelectedSurvivesAnOwnerThatRemovesThingsThen)
{
    const struct
    {
        const char* name;
        std::function<bool(Scene&)> prepare;
    } states[] = {
        {"hot", HotGroupButton},
        {"hot under the pointer", HoveredGroupButton},
        {"selected by the keyboard", KeyboardSelectedGroupButton},
    };
    const struct
    {
        const char* name;
        std::function<void(Scene&)> road;
        bool frame;
    } roads[] = {
        {"the application removes the ribbon",
         [](Scene& scene) { scene.host.Manager().RemoveCommandBar(scene.ribbon); }, true},
        {"the application empties the strip", [](Scene& scene) { scene.ribbon->GetControlTab()->DeleteAllItems(); },
         true},
        {"the application removes the group's tab",
         [](Scene& scene) { ribbon_host::TakeOutTab(scene.ribbon->GetControlTab(), scene.tabs[0]); }, false},
        {"the application removes the tab's groups", [](Scene& scene) { scene.tabs[0]->GetGroups()->RemoveAll(); },
         false},
    };
    std::vector<Row> rows;
    for (const auto& state : states)
        for (const auto& road : roads)
            rows.push_back({std::string("a group control ") + state.name + ", " + road.name, Notice::ControlDeselected,
                            state.prepare, road.road, false, road.frame});
    RunRows(rows);
}

// The application copies tabs into the ribbon; each tab inserted lays the ribbon out, whose caption
// asks the frame for its title, and the owner acts right there, before the tab was filled.
TEST_F(RibbonHostileOwnerTest, ACopyIntoTheRibbonSurvivesAnOwnerThatRemovesThingsWhileItLaysOut)
{
    const std::vector<Row> rows = {
        {"the application copies a strip into the ribbon's", Notice::TitleAsked, CloneTheRibbon,
         [](Scene& scene) { scene.ribbon->GetControlTab()->Copy(scene.clone->GetControlTab(), FALSE); }, false, true},
        {"the application copies a ribbon over it", Notice::TitleAsked, CloneTheRibbon,
         [](Scene& scene) { scene.ribbon->Copy(scene.clone, FALSE); }, false, true},
    };
    RunRows(rows);
}

// An application command chosen from a menu the ribbon's manager shows goes on to the site; the menu
// closes first, and the owner acts as it hears of that.
bool OpenAMenuWithAnApplicationCommand(Scene& scene)
{
    scene.menu = CQTKPopupBar::CreatePopupBar(&scene.host.Manager());
    scene.menuCommand = scene.menu->GetControls()->InsertWithId(new CQTKControlButton(), 5000);
    scene.menuCommand->AssignCaption(L"Application");
    scene.menu->PopupPoint = scene.ScreenCentre(scene.tabs[0]->GetRect());
    scene.menu->Popup(nullptr, FALSE);
    Pump(20);
    return scene.menu->GetSafeHwnd() && ::IsWindowVisible(scene.menu->GetSafeHwnd());
}

TEST_F(RibbonHostileOwnerTest, AnApplicationCommandOfARibbonMenuSurvivesAnOwnerThatRemovesThingsAsTheMenuCloses)
{
    const std::vector<Row> rows = {
        {"the command goes to the ribbon, which closes the menu", Notice::MenuClosed,
         OpenAMenuWithAnApplicationCommand, [](Scene& scene) { scene.menuCommand->NotifyExecute(scene.ribbon); }, false,
         true},
    };
    RunRows(rows);
}

// --- copies that throw ------------------------------------------------------------------------------

// A group of a class that can be named but not made: a tab holding one cannot be copied.
class GroupNotMadeByName : public CQTKRibbonGroup
{
    DECLARE_DYNAMIC(GroupNotMadeByName)
};
IMPLEMENT_DYNAMIC(GroupNotMadeByName, CQTKRibbonGroup)

// A button whose copy runs out of memory while g_copiesThrow is set.
bool g_copiesThrow = false;
class ButtonCopyThrows : public CQTKControlButton
{
    DECLARE_DYNCREATE(ButtonCopyThrows)
public:
    void Copy(CQTKControl* pSource, BOOL bRecursive) override
    {
        if (g_copiesThrow)
            throw std::bad_alloc();
        CQTKControlButton::Copy(pSource, bRecursive);
    }
};
IMPLEMENT_DYNCREATE(ButtonCopyThrows, CQTKControlButton)

// The tab, group and "more" popups are each made as a copy of what they show; when that copy throws,
// the popup that could not be made is not left listed with the ribbon, and the ribbon's removal
// afterwards touches nothing of it.
TEST_F(RibbonHostileOwnerTest, APopupWhoseCopyThrowsIsNotLeftListedWithTheRibbon)
{
    const struct
    {
        const char* name;
        // Opens the popup; the copy inside it throws.
        std::function<void(Scene&)> open;
    } roads[] = {
        {"the tab popup of a tab with a group that cannot be made",
         [](Scene& scene) {
             scene.tabs[1]->GetGroups()->RemoveAll();
             CQTKRibbonGroup* odd = new GroupNotMadeByName;
             odd->Caption = L"Odd";
             scene.tabs[1]->GetGroups()->InsertAt(0, odd);
             scene.ribbon->SetRibbonMinimized(TRUE);
             scene.host.Relayout();
             scene.ribbon->GetControlTab()->CQTKTabManager::SetSelectedItem(scene.tabs[1]);
             scene.ribbon->GetControlTab()->SetPopupOpen(TRUE);
         }},
        {"the popup of a group whose control's copy throws",
         [](Scene& scene) {
             CQTKRibbonGroup* group = scene.tabs[0]->GetGroups()->GetAt(0);
             ButtonCopyThrows source;
             source.Id = 7500;
             group->InsertCopyAt(&source, -1);
             g_copiesThrow = true;
             group->GetControlGroupPopup()->SetPopupOpen(TRUE);
         }},
        {"the more popup of a quick-access control whose copy throws",
         [](Scene& scene) {
             ButtonCopyThrows source;
             source.Id = 7600;
             CQTKControl* quick = scene.ribbon->GetQuickAccessControls()->InsertCopy(&source, -1, FALSE);
             quick->SetHideFlags(quick->GetHideFlags() | QTK_RIBBON_HIDE_NOT_FITTING);
             g_copiesThrow = true;
             scene.ribbon->m_pQuickAccessMore->SetPopupOpen(TRUE);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        auto scene = std::make_unique<Scene>();
        ASSERT_TRUE(scene->created);
        bool threw = false;
        try {
            road.open(*scene);
        } catch (CException* e) {
            threw = true;
            e->Delete();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        g_copiesThrow = false;
        EXPECT_TRUE(threw) << "the copy did not throw: the row proves nothing";
        EXPECT_EQ(0, scene->ribbon->m_arrPopupsOfRibbon.GetSize()) << "a popup that was never made is listed";
        // The ribbon's removal tells its popups to forget it: none that was never made is touched.
        scene->host.Manager().RemoveCommandBar(scene->ribbon);
        EXPECT_TRUE(deleted_watch::IsDeleted(scene->ribbon));
        scene.reset();
        deleted_watch::ForgetAll();
    }
}

// A group's popup may outlive its group: a message of the popup's window runs while the owner takes
// the group away (the reference below stands for the window's hold on it). The popup's key tips are
// made without the group that went.
TEST_F(RibbonHostileOwnerTest, AGroupPopupThatOutlivesItsGroupMakesItsTipsWithoutIt)
{
    auto scene = std::make_unique<Scene>();
    ASSERT_TRUE(scene->created);
    CQTKRibbonGroup* group = scene->tabs[0]->GetGroups()->GetAt(0);
    CQTKRibbonGroupControlPopup* button = group->GetControlGroupPopup();
    button->SetPopupOpen(TRUE);
    CQTKCommandBar* popup = button->GetCommandBar();
    ASSERT_NE(nullptr, popup);
    popup->InternalAddRef();
    scene->tabs[0]->GetGroups()->RemoveAll();
    EXPECT_TRUE(deleted_watch::IsDeleted(group)) << "the group is still held";
    popup->CreateKeyboardTips();
    scene->host.Manager().DestroyKeyboardTips();
    CQTKCommandBars::CloseTrackedPopups(&scene->host.Manager());
    popup->InternalRelease();
    scene.reset();
    deleted_watch::ForgetAll();
}
} // namespace
