// Popup bars on the screen: their window, the messages and accessibility events of opening and
// closing, hidden controls behind the expand button, animation, shadows, the rounded region,
// copying, and TrackPopupBar driven with real input.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/themes/office2000_theme.h"

using namespace bar_host;

namespace
{
// The usage statistics: controls whose caption starts with '~' are rarely used.
BOOL RarelyUsedByCaption(CQTKControl* pControl)
{
    return pControl->Caption.Left(1) == L"~";
}

// The accessibility events seen by an out-of-context hook of this process.
struct SeenEvent
{
    DWORD event;
    HWND hwnd;
    LONG object;
};
std::vector<SeenEvent> g_events;

void CALLBACK WinEventProc(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG, DWORD, DWORD)
{
    g_events.push_back(SeenEvent{event, hwnd, idObject});
}

// A theme that counts its popup animations and may round popups.
class ProbeTheme : public CQTKCommandBarsOffice2000Theme
{
public:
    void Animate(CDC* pDestDC, CDC* pSrcDC, CRect rc, int nAnimationType) override
    {
        kinds.push_back(nAnimationType);
        CQTKCommandBarsOffice2000Theme::Animate(pDestDC, pSrcDC, rc, nAnimationType);
    }
    BOOL GetRoundedCornerSize(CSize& sz) override
    {
        if (corner.cx == 0)
            return FALSE;
        sz = corner;
        return TRUE;
    }
    std::vector<int> kinds;
    CSize corner = CSize(0, 0);
};

class PopupBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The real cursor stays off the popups, so that only the tests move their selection: an
        // earlier test may have left it where these popups open.
        ::SetCursorPos(1200, 1000);
        ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 160));
        ::SetForegroundWindow(owner.GetSafeHwnd());
        options.pfnIsRarelyUsed = &RarelyUsedByCaption;
        options.popupAnimation = qtkAnimateNone;
        QTKSetManagerPopupOptions(&options);
        g_events.clear();
        theme = new ProbeTheme();
        theme->RefreshMetrics();
    }
    void TearDown() override
    {
        StopSteps();
        for (CQTKCommandBar* bar : bars) {
            if (bar->GetTrackingMode() != 0)
                bar->SetTrackingMode(0, TRUE, FALSE);
            bar->InternalRelease();
        }
        QTKThreadMouseManager()->CloseTrackedPopups();
        QTKSetManagerPopupOptions(nullptr);
        theme->InternalRelease();
        PumpMessages();
    }

    // A popup menu of buttons owned by the host; a caption with '~' is rarely used.
    CQTKPopupBar* Menu(std::initializer_list<const wchar_t*> captions, bool withManager = true, int firstId = 200)
    {
        CQTKPopupBar* bar = CQTKPopupBar::CreatePopupBar(withManager ? FakeManager() : nullptr);
        bar->OwnerWindow = &owner;
        bar->SiteWindow = &owner;
        bar->SetPaintManager(theme);
        int id = firstId;
        for (const wchar_t* caption : captions) {
            CQTKControl* control = bar->GetControls()->Add(qtkControlButton, id++);
            control->Caption = caption;
        }
        bars.push_back(bar);
        return bar;
    }

    // A popup control of the type on the bar, opening the popup bar (which it shares).
    CQTKControlPopup* PopupControl(CQTKCommandBar* bar, int type, const wchar_t* caption, CQTKCommandBar* sub, int id = 0)
    {
        CQTKControlPopup* control = new CQTKControlPopup();
        bar->GetControls()->InsertWithId(control, id);
        control->Type = type;
        control->Caption = caption;
        control->SetCommandBar(sub);
        return control;
    }

    // A horizontal host bar (type 1 unless told) with its controls laid out.
    HostBar* Toolbar(int type = qtkBarTypeNormal)
    {
        HostBar* bar = new HostBar();
        bar->Type = type;
        bar->SetPaintManager(theme);
        bars.push_back(bar);
        return bar;
    }
    void Show(HostBar* bar)
    {
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 30)));
        bar->LayOutAsToolbar(400);
        PumpMessages();
    }

    // Opens the menu at (300, 100), rests the pointer on the opener until its submenu shows, then
    // moves it onto the item below until the menu selects that one: the pointer on its diagonal
    // way into the submenu crosses that item. Answers the crossed item and the submenu's place.
    void CrossTheItemBelowOnTheWayIn(CQTKPopupBar* menu, CQTKControl* opener, CQTKPopupBar* sub,
                                     CQTKControl*& crossed, CRect& subRect)
    {
        ASSERT_TRUE(menu->PopupAt(300, 100));
        crossed = menu->ControlAt(opener->GetIndex() + 1);
        ASSERT_NE(nullptr, crossed);
        SendMouseMove(ScreenCentreOf(opener));
        ASSERT_TRUE(PumpUntil([&] { return sub->m_hWnd && ::IsWindowVisible(sub->m_hWnd); }, 3000));
        SendMouseMove(ScreenCentreOf(crossed));
        ASSERT_TRUE(PumpUntil([&] { return menu->SelectedIndex == crossed->GetIndex(); }, 1000));
        sub->GetWindowRect(&subRect);
    }

    std::vector<SeenEvent> EventsOf(HWND hwnd) const
    {
        std::vector<SeenEvent> seen;
        for (const SeenEvent& event : g_events)
            if (event.hwnd == hwnd)
                seen.push_back(event);
        return seen;
    }

    HostOwner owner;
    QTKManagerPopupOptions options;
    ProbeTheme* theme = nullptr;
    std::vector<CQTKCommandBar*> bars;
};
} // namespace

TEST_F(PopupBarTest, OpensItsOwnWindowTellsOwnerAndSiteAndRaisesTheMenuPopupEvents)
{
    HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_SYSTEM_MENUPOPUPSTART, EVENT_SYSTEM_MENUPOPUPEND,
                                           ::GetModuleHandleW(nullptr), &WinEventProc, ::GetCurrentProcessId(), 0,
                                           WINEVENT_INCONTEXT);
    ASSERT_NE(nullptr, hook);
    CQTKPopupBar* menu = Menu({L"One", L"Two", L"Three"});
    owner.Forget();
    bool shownBeforeOpening = true;
    owner.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (message == QTK_WM_POPUP_OPENING && lParam == (LPARAM)menu)
            shownBeforeOpening = menu->m_hWnd && ::IsWindowVisible(menu->m_hWnd);
        return false;
    };

    ASSERT_TRUE(menu->PopupAt(300, 200));
    HWND window = menu->m_hWnd;
    EXPECT_EQ(1u, EventsOf(window).size());
    ASSERT_TRUE(::IsWindowVisible(window));
    wchar_t className[64] = {};
    ::GetClassNameW(window, className, 64);
    EXPECT_STREQ(L"QTKPopupBar", className);
    EXPECT_EQ(0x86000100u, (DWORD)::GetWindowLongW(window, GWL_STYLE) & ~(DWORD)WS_VISIBLE);
    EXPECT_TRUE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    ASSERT_EQ(1u, owner.Of(QTK_WM_POPUP_OPENING).size());
    EXPECT_EQ((LPARAM)menu, owner.Of(QTK_WM_POPUP_OPENING)[0].lParam);
    EXPECT_FALSE(shownBeforeOpening) << "0x285B must come before the popup shows";
    EXPECT_TRUE(owner.Of(QTK_WM_POPUP_CLOSED).empty());
    CRect rc;
    ::GetWindowRect(window, &rc);
    EXPECT_EQ(CPoint(300, 200), rc.TopLeft()) << "a point popup drops down from its point";
    EXPECT_EQ(1, QTKThreadMouseManager()->FindTrackedBar(menu) + 1);

    menu->SetTrackingMode(0, TRUE, FALSE);
    PumpFor(100);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(nullptr, menu->m_hWnd);
    ASSERT_EQ(1u, owner.Of(QTK_WM_POPUP_CLOSED).size());
    EXPECT_EQ((LPARAM)menu, owner.Of(QTK_WM_POPUP_CLOSED)[0].lParam);
    EXPECT_EQ(-1, QTKThreadMouseManager()->FindTrackedBar(menu));

    std::vector<SeenEvent> events = EventsOf(window);
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ((DWORD)EVENT_SYSTEM_MENUPOPUPSTART, events[0].event);
    EXPECT_EQ((DWORD)EVENT_SYSTEM_MENUPOPUPEND, events[1].event);
    EXPECT_EQ(OBJID_MENU, events[0].object);
    ::UnhookWinEvent(hook);

    // The object stays for the next opening, which makes a new window.
    ASSERT_TRUE(menu->PopupAt(320, 220));
    EXPECT_TRUE(::IsWindowVisible(menu->m_hWnd));
    EXPECT_EQ(2u, owner.Of(QTK_WM_POPUP_OPENING).size());
}

TEST_F(PopupBarTest, RarelyUsedControlsHideBehindTheExpandButtonUnlessAllAreRare)
{
    struct Case
    {
        const char* name;
        std::vector<const wchar_t*> captions;
        BOOL alwaysFull;
        bool expandShown;
        int visibleItems;
    } cases[] = {
        {"mixed", {L"Open", L"~Export", L"Save", L"~Print"}, FALSE, true, 2},
        {"all rare", {L"~Export", L"~Print"}, FALSE, false, 2},
        {"none rare", {L"Open", L"Save"}, FALSE, false, 2},
        {"full menus forced", {L"Open", L"~Export"}, TRUE, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.alwaysShowFullMenus = c.alwaysFull;
        CQTKPopupBar* menu = CQTKPopupBar::CreatePopupBar(FakeManager());
        menu->OwnerWindow = &owner;
        menu->SetPaintManager(theme);
        bars.push_back(menu);
        for (size_t i = 0; i < c.captions.size(); ++i)
            menu->GetControls()->Add(qtkControlButton, 300 + (int)i)->Caption = c.captions[i];

        ASSERT_TRUE(menu->PopupAt(300, 100));
        EXPECT_EQ(c.expandShown, menu->GetHasHiddenControls() != FALSE);
        CQTKControl* expand = menu->GetControls()->FindById(QTK_ID_POPUP_EXPAND);
        EXPECT_EQ(c.expandShown, expand && expand->IsVisible());
        int visible = 0;
        for (size_t i = 0; i < c.captions.size(); ++i)
            visible += menu->ControlAt((int)i)->IsVisible() ? 1 : 0;
        EXPECT_EQ(c.visibleItems, visible);
        if (c.expandShown) {
            CRect client;
            menu->GetClientRect(&client);
            EXPECT_GT(expand->GetRect().top, menu->ControlAt(2)->GetRect().bottom - 1) << "the button sits at the bottom";
            EXPECT_TRUE(client.PtInRect(expand->GetRect().CenterPoint()));
        }
        menu->SetTrackingMode(0, TRUE, FALSE);
    }
}

TEST_F(PopupBarTest, AnExpandedPopupMakesTheNextPopupsOfTheRunOpenExpanded)
{
    CQTKPopupBar* first = Menu({L"Open", L"~Export"});
    CQTKPopupBar* second = Menu({L"Cut", L"~Paste special"});
    CQTKPopupBar* keeper = Menu({L"Keeper"});
    // Another popup keeps the run going while the first ones close.
    ASSERT_TRUE(keeper->PopupAt(600, 400));
    ASSERT_TRUE(first->PopupAt(300, 100));
    ASSERT_TRUE(first->GetHasHiddenControls());
    CRect before;
    first->GetWindowRect(&before);

    first->ExpandPopup();
    CRect after;
    first->GetWindowRect(&after);
    EXPECT_TRUE(first->IsExpanded());
    EXPECT_FALSE(first->GetHasHiddenControls());
    EXPECT_TRUE(first->ControlAt(1)->IsVisible());
    EXPECT_GT(after.Height(), before.Height());
    first->SetTrackingMode(0, TRUE, FALSE);

    ASSERT_TRUE(second->PopupAt(300, 100));
    EXPECT_TRUE(second->IsExpanded());
    EXPECT_TRUE(second->ControlAt(1)->IsVisible());
    second->SetTrackingMode(0, TRUE, FALSE);

    // The run ends with the last tracked popup; the next run starts short again.
    keeper->SetTrackingMode(0, TRUE, FALSE);
    ASSERT_TRUE(second->PopupAt(300, 100));
    EXPECT_FALSE(second->IsExpanded());
    EXPECT_FALSE(second->ControlAt(1)->IsVisible());
}

TEST_F(PopupBarTest, TheExpandButtonHeldByTheMouseExpandsAfterTheDelayUnlessAnotherControlIsSelectedFirst)
{
    options.showFullMenusAfterDelay = TRUE;
    // The waits are bounded but wide: a loaded machine may deliver the expand timer late, and the
    // cancelled case must stay cancelled long after the delay has passed.
    for (bool moveAway : {false, true}) {
        SCOPED_TRACE(moveAway ? "another control selected first" : "held");
        CQTKPopupBar* menu = Menu({L"Open", L"~Export", L"Save"});
        ASSERT_TRUE(menu->PopupAt(300, 100));
        CQTKControl* expand = menu->GetControls()->FindById(QTK_ID_POPUP_EXPAND);
        ASSERT_NE(nullptr, expand);
        const DWORD selected = ::GetTickCount();
        menu->SetSelected(expand->GetIndex(), 0);
        if (moveAway) {
            PumpMessages();
            menu->SetSelected(0, 0);
            PumpFor(2 * QTK_POPUP_EXPAND_DELAY);
            EXPECT_FALSE(menu->IsExpanded());
        } else {
            EXPECT_TRUE(PumpUntil([&] { return menu->IsExpanded() != FALSE; }, 10000));
            // Timers never fire early; the slack covers the tick counter's granularity.
            EXPECT_GE(::GetTickCount() - selected, QTK_POPUP_EXPAND_DELAY - 50);
        }
        menu->SetTrackingMode(0, TRUE, FALSE);
    }
}

// Hovering an item opens its submenu; on its way into the submenu the pointer crosses the item
// below. Resting in the submenu, the menu selects the item that opened it again, so that the
// crossed item's hover time cannot close the submenu under the pointer. Real pointer moves.
TEST_F(PopupBarTest, ThePointerCrossingAnotherItemOnItsWayIntoASubmenuKeepsItOpen)
{
    CQTKPopupBar* sub = Menu({L"Red", L"Green", L"Blue", L"Yellow"});
    CQTKPopupBar* menu = Menu({});
    CQTKControlPopup* colours = PopupControl(menu, qtkControlPopup, L"Colours", sub);
    menu->GetControls()->Add(qtkControlButton, 260)->Caption = L"Sizes";
    menu->GetControls()->Add(qtkControlButton, 261)->Caption = L"Fonts";
    CQTKControl* crossed = nullptr;
    CRect subRect;
    ASSERT_NO_FATAL_FAILURE(CrossTheItemBelowOnTheWayIn(menu, colours, sub, crossed, subRect));
    const POINT inside = {subRect.left + 10, ScreenCentreOf(crossed).y};
    ASSERT_TRUE(subRect.PtInRect(inside));
    SendMouseMove(inside);
    PumpFor(4 * QTK_BAR_HOVER_DELAY);
    EXPECT_TRUE(colours->IsPopupOpen());
    EXPECT_NE(0, sub->GetTrackingMode());
    EXPECT_EQ(colours->GetIndex(), menu->SelectedIndex);
    EXPECT_EQ(colours->GetIndex(), menu->PopupIndex);

    // A submenu under a nested popup of its own (its lock count raised) leaves its menu alone.
    SendMouseMove(ScreenCentreOf(crossed));
    ASSERT_TRUE(PumpUntil([&] { return menu->SelectedIndex == crossed->GetIndex(); }, 1000));
    sub->TrackingLockCount = 1;
    SendMouseMove(inside);
    PumpFor(100);
    EXPECT_EQ(crossed->GetIndex(), menu->SelectedIndex);
    sub->TrackingLockCount = 0;
}

// The menu announces the item it selects again to the site; a site that lets the submenu go then
// (the item gives its popup bar away, the last reference) must find nothing of it used afterwards.
// Run under WINEDEBUG=warn+heap.
TEST_F(PopupBarTest, ASubmenuLetGoWhileThePointerEntersItIsNotTouchedAgain)
{
    CQTKPopupBar* sub = CQTKPopupBar::CreatePopupBar(FakeManager());
    sub->OwnerWindow = &owner;
    sub->SiteWindow = &owner;
    sub->SetPaintManager(theme);
    for (const wchar_t* caption : {L"Red", L"Green", L"Blue"})
        sub->GetControls()->Add(qtkControlButton, 270)->Caption = caption;
    CQTKPopupBar* menu = Menu({});
    CQTKControlPopup* colours = PopupControl(menu, qtkControlPopup, L"Colours", sub);
    sub->InternalRelease();   // the item holds the only reference
    menu->GetControls()->Add(qtkControlButton, 260)->Caption = L"Sizes";
    CQTKControl* crossed = nullptr;
    CRect subRect;
    ASSERT_NO_FATAL_FAILURE(CrossTheItemBelowOnTheWayIn(menu, colours, sub, crossed, subRect));
    bool letGo = false;
    owner.answer = [&](UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == 0x2856 && wParam == (WPARAM)colours && colours->GetCommandBar()) {
            colours->SetCommandBar(nullptr);
            letGo = true;
        }
        return false;
    };
    SendMouseMove({subRect.left + 10, subRect.top + 10});
    EXPECT_TRUE(PumpUntil([&] { return letGo; }, 2000));
    PumpFor(100);
    owner.answer = nullptr;
    EXPECT_EQ(nullptr, colours->GetCommandBar());
    EXPECT_TRUE(menu->m_hWnd && ::IsWindow(menu->m_hWnd)) << "the menu itself stays open";
}

// The application's own popup, opened under a button of a bar (the button holds no reference on it).
// The pointer entering the popup selects that button on the bar again, which the site hears; the
// site gives back the popup's only reference there. The popup tracks nothing more: the item under
// the pointer is neither selected nor announced, and the popup goes once the message returns.
// Run under WINEDEBUG=warn+heap.
TEST_F(PopupBarTest, APopupItsSiteLetsGoAsThePointerEntersItSelectsNothingMore)
{
    HostBar* bar = Toolbar();
    CQTKControl* opener = bar->GetControls()->Add(qtkControlButton, 280);
    opener->Caption = L"Colours";
    Show(bar);
    CQTKPopupBar* popup = new deleted_watch::Watched<CQTKPopupBar>;
    popup->CommandBars = FakeManager();
    popup->GetControls()->SetCommandBars(FakeManager());
    popup->OwnerWindow = &owner;
    popup->SiteWindow = &owner;
    popup->SetPaintManager(theme);
    for (const wchar_t* caption : {L"Red", L"Green"})
        popup->GetControls()->Add(qtkControlButton, 281)->Caption = caption;
    ASSERT_TRUE(popup->Popup(opener, FALSE));
    ASSERT_EQ(-1, bar->SelectedIndex);
    const CQTKControl* red = popup->ControlAt(0);
    const POINT onRed = ScreenCentreOf(popup->ControlAt(0));
    owner.Forget();
    bool letGo = false;
    owner.answer = [&](UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == 0x2856 && wParam == (WPARAM)opener && !letGo) {
            letGo = true;
            popup->InternalRelease();   // the creator's, the only one
        }
        return false;
    };
    SendMouseMove(onRed);
    // The pointer's message is over once the site has heard it.
    EXPECT_TRUE(PumpUntil([&] { return letGo; }, 3000));
    owner.answer = nullptr;
    for (const Received& received : owner.Of(0x2856))
        EXPECT_NE((WPARAM)red, received.wParam) << "the popup selected an item after its site let it go";
    EXPECT_TRUE(deleted_watch::IsDeleted(popup));
}

TEST_F(PopupBarTest, ASubmenuClosedByEscapeLeavesItsMenuBarItemClosedAndReadyToReopen)
{
    HostBar* bar = Toolbar(qtkBarTypeMenuBar);
    CQTKPopupBar* file = Menu({L"New", L"Open"});
    CQTKControlPopup* item = PopupControl(bar, qtkControlPopup, L"File", file);
    Show(bar);
    bar->SetTrackingMode(1, TRUE, TRUE);
    ASSERT_TRUE(bar->SetPopupIndex(0, TRUE));
    ASSERT_NE(0, file->GetTrackingMode());

    // Escape in the submenu closes it on its own: the item it hung from must know.
    EXPECT_EQ(1, file->OnHookKeyDown(VK_ESCAPE, 0));
    EXPECT_EQ(0, file->GetTrackingMode());
    EXPECT_EQ(1, bar->GetTrackingMode());
    EXPECT_EQ(-1, bar->PopupIndex);
    EXPECT_FALSE(item->IsPopupOpen());
    EXPECT_EQ(0, bar->SelectedIndex);

    // Enter on the still selected item opens the submenu again instead of leaving the menu bar.
    EXPECT_EQ(1, bar->OnHookKeyDown(VK_RETURN, 0));
    EXPECT_NE(0, file->GetTrackingMode());
    EXPECT_TRUE(item->IsPopupOpen());
    EXPECT_EQ(2, bar->GetTrackingMode());
    bar->SetTrackingMode(0, TRUE, FALSE);
    EXPECT_FALSE(item->IsPopupOpen());
}

TEST_F(PopupBarTest, CopyingTakesThePopupKeysButLeavesTheTargetsDoubleGripper)
{
    CQTKPopupBar* source = Menu({L"A", L"B"});
    source->TearOffPopup = TRUE;
    source->TearOffCaption = L"Torn";
    source->TearOffId = 77;
    source->TearOffWidth = 120;
    source->ShowShadow = FALSE;
    source->PopupBorders = CRect(1, 2, 3, 4);
    source->ContextMenu = TRUE;
    source->DoubleGripper = TRUE;

    for (BOOL targetGripper : {FALSE, TRUE}) {
        CQTKPopupBar* target = Menu({});
        target->DoubleGripper = targetGripper;
        target->Copy(source, FALSE);
        EXPECT_EQ(targetGripper, target->DoubleGripper);
        EXPECT_TRUE(target->TearOffPopup);
        EXPECT_EQ(CString(L"Torn"), target->TearOffCaption);
        EXPECT_EQ(77u, target->TearOffId);
        EXPECT_EQ(120, target->TearOffWidth);
        EXPECT_FALSE(target->ShowShadow);
        EXPECT_EQ(CRect(1, 2, 3, 4), target->PopupBorders);
        EXPECT_TRUE(target->ContextMenu);
        EXPECT_EQ(2, target->ControlCount());
    }
    // A clone keeps the class: a popup toolbar stays a popup toolbar.
    CQTKPopupToolBar* rows = CQTKPopupToolBar::CreatePopupToolBar(nullptr);
    bars.push_back(rows);
    CQTKCommandBar* clone = rows->Clone(FALSE);
    EXPECT_TRUE(clone->IsKindOf(RUNTIME_CLASS(CQTKPopupToolBar)));
    EXPECT_EQ(qtkBarTypeNormal, clone->GetType());
    EXPECT_EQ(qtkBarPopup, clone->GetPosition());
    clone->InternalRelease();
}

TEST_F(PopupBarTest, PopupClassesAreCreatedByName)
{
    for (const char* name : {"CQTKPopupBar", "CQTKPopupToolBar", "CQTKControlPopup"}) {
        SCOPED_TRACE(name);
        CObject* object = CRuntimeClass::CreateObject(name);
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ(name, object->GetRuntimeClass()->m_lpszClassName);
        static_cast<CCmdTarget*>(object)->InternalRelease();
    }
    CQTKPopupBar* bar = static_cast<CQTKPopupBar*>(CRuntimeClass::CreateObject("CQTKPopupBar"));
    EXPECT_EQ(qtkBarTypePopup, bar->GetType());
    EXPECT_TRUE(bar->IsPopupBar());
    bar->InternalRelease();
}

namespace
{
int g_frames = 0;
void CountFrame(DWORD)
{
    ++g_frames;
}
DWORD FrozenTicks()
{
    return 1000;
}

// Clicks at a screen point with real input and lets the thread handle it.
void ClickAt(POINT pt, bool twice = false)
{
    ::SetCursorPos(pt.x, pt.y);
    PumpFor(80);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Mouse(MOUSEEVENTF_LEFTUP);
    if (twice) {
        Mouse(MOUSEEVENTF_LEFTDOWN);
        Mouse(MOUSEEVENTF_LEFTUP);
    }
    PumpFor(250);
}

int CommandsOf(const HostOwner& owner, int id)
{
    int count = 0;
    for (const Received& r : owner.Of(WM_COMMAND))
        count += LOWORD(r.wParam) == id ? 1 : 0;
    return count;
}
} // namespace

TEST_F(PopupBarTest, ASplitPopupExecutesOrOpensAsItsEnabledValueAllows)
{
    struct Case
    {
        const char* name;
        int enabled;
        bool commandClickExecutes;
        bool arrowClickOpens;
        bool enterOpens;
    } cases[] = {
        {"value 4: executes, never opens", 4, true, false, false},
        {"value 5: only opens", 5, false, true, true},
        {"value 1: both", 1, true, true, false},
    };
    ::SetCursorPos(900, 700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostBar* bar = Toolbar();
        CQTKPopupBar* menu = Menu({L"Inside"});
        CQTKControlPopup* split = PopupControl(bar, qtkControlSplitButtonPopup, L"Split", menu, 640);
        split->Enabled = c.enabled;
        Show(bar);
        owner.Forget();

        const CRect command = theme->GetSplitButtonCommandRect(split);
        CPoint commandPoint = command.CenterPoint();
        bar->ClientToScreen(&commandPoint);
        ClickAt(commandPoint);
        EXPECT_EQ(c.commandClickExecutes ? 1 : 0, CommandsOf(owner, 640));
        EXPECT_FALSE(split->IsPopupOpen());

        CPoint arrowPoint(split->GetRect().right - 3, split->GetRect().CenterPoint().y);
        bar->ClientToScreen(&arrowPoint);
        ClickAt(arrowPoint);
        EXPECT_EQ(c.arrowClickOpens, menu->GetTrackingMode() != 0);
        bar->SetPopupIndex(-1, FALSE);
        bar->SetTrackingMode(0, TRUE, FALSE);
        PumpFor(50);
        owner.Forget();

        // Enter on the selected split button.
        split->OnClick(TRUE, CPoint(0, 0));
        PumpFor(50);
        EXPECT_EQ(c.enterOpens, menu->GetTrackingMode() != 0);
        EXPECT_EQ(c.enterOpens ? 0 : 1, CommandsOf(owner, 640));
        bar->SetPopupIndex(-1, FALSE);
        bar->SetTrackingMode(0, TRUE, FALSE);
        bar->DestroyWindow();
    }
}

TEST_F(PopupBarTest, ADoubleClickOnASubmenuItemRunsTheSubmenusDefaultItem)
{
    ::SetCursorPos(900, 700);
    CQTKPopupBar* sub = Menu({L"First", L"Default", L"Third"}, true, 700);
    sub->ControlAt(1)->DefaultItem = TRUE;
    CQTKPopupBar* menu = Menu({L"Top"});
    CQTKControlPopup* item = PopupControl(menu, qtkControlPopup, L"More", sub);
    ASSERT_TRUE(menu->PopupAt(200, 150));
    EXPECT_EQ(1, sub->GetDefaultItem(TRUE));
    EXPECT_EQ(701, sub->GetDefaultItem(FALSE));
    owner.Forget();

    ClickAt(ScreenCentreOf(item), true);
    EXPECT_EQ(1, CommandsOf(owner, 701));
    EXPECT_EQ(0, CommandsOf(owner, 700));
    EXPECT_EQ(0, menu->GetTrackingMode()) << "an executed item closes the menus";
}

TEST_F(PopupBarTest, ANonRecursiveCopySharesThePopupBarARecursiveOneClonesIt)
{
    CQTKPopupBar* sub = Menu({L"A", L"B"});
    CQTKControlPopup* source = new CQTKControlPopup();
    source->SetCommandBar(sub);
    CQTKControlPopup* shared = static_cast<CQTKControlPopup*>(source->Clone(FALSE));
    CQTKControlPopup* cloned = static_cast<CQTKControlPopup*>(source->Clone(TRUE));
    EXPECT_EQ(sub, shared->GetCommandBar());
    ASSERT_NE(nullptr, cloned->GetCommandBar());
    EXPECT_NE(sub, cloned->GetCommandBar());
    EXPECT_TRUE(cloned->GetCommandBar()->IsKindOf(RUNTIME_CLASS(CQTKPopupBar)));
    EXPECT_EQ(2, cloned->GetCommandBar()->ControlCount());
    EXPECT_TRUE(shared->IsEqual(source));
    EXPECT_TRUE(cloned->IsEqual(source));
    // The shared bar outlives the control it was copied from.
    source->InternalRelease();
    EXPECT_EQ(2, shared->GetCommandBar()->ControlCount());
    shared->InternalRelease();
    cloned->InternalRelease();
}

TEST_F(PopupBarTest, OnlyTheFirstPopupOfAMouseRunAnimatesWithTheKindAsked)
{
    g_frames = 0;
    CQTKPaintManager::AnimationClock saved = CQTKPaintManager::s_animationClock;
    CQTKPaintManager::s_animationClock.GetTickCount = &FrozenTicks;
    CQTKPaintManager::s_animationClock.Sleep = &CountFrame;
    ::SetCursorPos(900, 700);

    options.popupAnimation = qtkAnimateFade;
    HostBar* bar = Toolbar(qtkBarTypeMenuBar);
    CQTKPopupBar* file = Menu({L"New", L"Open"});
    CQTKPopupBar* edit = Menu({L"Cut", L"Copy"});
    PopupControl(bar, qtkControlPopup, L"File", file);
    PopupControl(bar, qtkControlPopup, L"Edit", edit);
    Show(bar);

    bar->SetTrackingMode(1, FALSE, FALSE);  // entered by the mouse
    bar->SetPopupIndex(0, FALSE);
    bar->SetPopupIndex(1, FALSE);
    EXPECT_EQ((std::vector<int>{qtkAnimateFade}), theme->kinds);
    EXPECT_GT(g_frames, 0);
    bar->SetTrackingMode(0, TRUE, FALSE);

    theme->kinds.clear();
    bar->SetTrackingMode(1, TRUE, TRUE);  // entered by the keyboard
    bar->SetPopupIndex(0, TRUE);
    EXPECT_TRUE(theme->kinds.empty());
    bar->SetTrackingMode(0, TRUE, FALSE);

    // A popup without parent bar animates with each kind; the random kind takes the next rand().
    struct Kind
    {
        int option;
        int expected;
    };
    srand(11);
    const int draw = rand() % 3;
    const Kind kinds[] = {{qtkAnimateSlide, qtkAnimateSlide},
                          {qtkAnimateUnfold, qtkAnimateUnfold},
                          {qtkAnimateFade, qtkAnimateFade},
                          {qtkAnimateRandom, draw == 0 ? qtkAnimateFade : draw == 1 ? qtkAnimateUnfold : qtkAnimateSlide}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.option);
        options.popupAnimation = kind.option;
        theme->kinds.clear();
        g_frames = 0;
        CQTKPopupBar* context = Menu({L"Item"});
        srand(11);
        ASSERT_TRUE(context->PopupAt(300, 100));
        EXPECT_EQ((std::vector<int>{kind.expected}), theme->kinds);
        EXPECT_GT(g_frames, 0);
        context->SetTrackingMode(0, TRUE, FALSE);
    }
    options.popupAnimation = qtkAnimateNone;
    theme->kinds.clear();
    CQTKPopupBar* still = Menu({L"Item"});
    ASSERT_TRUE(still->PopupAt(300, 100));
    EXPECT_TRUE(theme->kinds.empty());
    CQTKPaintManager::s_animationClock = saved;
}

TEST_F(PopupBarTest, APopupHostingAWindowNeverAnimatesAndTheWindowSurvivesItsClosing)
{
    options.popupAnimation = qtkAnimateFade;
    CQTKPopupBar* menu = Menu({L"Item"});
    ASSERT_TRUE(menu->CreatePopupWindow());
    HWND hosted = ::CreateWindowExW(0, L"STATIC", L"hosted", WS_CHILD | WS_VISIBLE, 2, 2, 40, 16, menu->m_hWnd,
                                    nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hosted);
    ASSERT_TRUE(menu->PopupAt(300, 100));
    EXPECT_EQ(qtkAnimateNone, menu->AnimationType());
    EXPECT_TRUE(theme->kinds.empty());

    menu->SetTrackingMode(0, TRUE, FALSE);
    ASSERT_TRUE(::IsWindow(hosted));
    EXPECT_EQ(owner.GetSafeHwnd(), ::GetParent(hosted));
    EXPECT_FALSE(::IsWindowVisible(hosted));
    ::DestroyWindow(hosted);
}

TEST_F(PopupBarTest, ForcedShadowsLieBesideAndBelowThePopupAndGoWithIt)
{
    CQTKShadowManager* shadows = theme->m_pShadowManager;
    const DWORD savedFlags = shadows->m_dwFlags;
    shadows->m_dwFlags |= CQTKShadowManager::FlagForceAndLight;
    CQTKPopupBar* menu = Menu({L"One", L"Two"});
    ASSERT_TRUE(menu->PopupAt(300, 100));
    CRect popup;
    menu->GetWindowRect(&popup);
    bool right = false, below = false;
    for (CQTKShadowManager::CShadowWnd* shadow : shadows->GetShadows()) {
        CRect rc;
        ::GetWindowRect(shadow->GetSafeHwnd(), &rc);
        EXPECT_TRUE(::IsWindowVisible(shadow->GetSafeHwnd()));
        right = right || (rc.left >= popup.right - 1 && rc.top > popup.top);
        below = below || (rc.top >= popup.bottom - 1 && rc.left > popup.left);
    }
    EXPECT_TRUE(right);
    EXPECT_TRUE(below);

    menu->SetTrackingMode(0, TRUE, FALSE);
    PumpFor(50);
    EXPECT_TRUE(shadows->GetShadows().empty());

    menu->ShowShadow = FALSE;
    ASSERT_TRUE(menu->PopupAt(300, 100));
    EXPECT_TRUE(shadows->GetShadows().empty()) << "a popup without \"ShowShadow\" casts none";
    menu->SetTrackingMode(0, TRUE, FALSE);
    shadows->m_dwFlags = savedFlags;
}

TEST_F(PopupBarTest, ARoundingThemeGivesThePopupARegionWithoutItsCorners)
{
    theme->corner = CSize(10, 10);
    CQTKPopupBar* menu = Menu({L"One", L"Two"});
    ASSERT_TRUE(menu->PopupAt(300, 100));
    CRect client;
    menu->GetClientRect(&client);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(menu->m_hWnd, region));
    EXPECT_FALSE(::PtInRegion(region, 0, 0));
    EXPECT_FALSE(::PtInRegion(region, client.right - 1, client.bottom - 1));
    EXPECT_TRUE(::PtInRegion(region, client.CenterPoint().x, client.CenterPoint().y));
    EXPECT_TRUE(::PtInRegion(region, client.right - 1, client.CenterPoint().y));
    ::DeleteObject(region);
    menu->SetTrackingMode(0, TRUE, FALSE);

    theme->corner = CSize(0, 0);
    ASSERT_TRUE(menu->PopupAt(300, 100));
    region = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(ERROR, ::GetWindowRgn(menu->m_hWnd, region)) << "theme 0 rounds nothing";
    ::DeleteObject(region);
}

TEST_F(PopupBarTest, SubmenusPlacedAgainstTheRightEdgeOpenLeftwardAndTheirSubmenusFollow)
{
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    CQTKPopupBar* deepest = Menu({L"Deepest item"}, true, 620);
    CQTKPopupBar* sub = Menu({L"Sub item"}, true, 610);
    CQTKControlPopup* subItem = PopupControl(sub, qtkControlPopup, L"Deeper", deepest);
    CQTKPopupBar* menu = Menu({L"Top item"}, true, 600);
    CQTKControlPopup* item = PopupControl(menu, qtkControlPopup, L"More", sub);

    // A point popup past the right edge is pulled back onto the work area.
    ASSERT_TRUE(menu->PopupAt(work.right - 10, 100));
    const CRect top = [&] { CRect rc; menu->GetWindowRect(&rc); return rc; }();
    EXPECT_EQ(work.right, top.right);

    ASSERT_TRUE(menu->SetPopupIndex(item->GetIndex(), TRUE));
    CRect rcSub;
    sub->GetWindowRect(&rcSub);
    EXPECT_TRUE(sub->GetPopupFlags() & 1) << "too wide for the right edge: opens leftward";
    EXPECT_LE(rcSub.right, top.left + 4);

    ASSERT_TRUE(sub->SetPopupIndex(subItem->GetIndex(), TRUE));
    CRect rcDeepest;
    deepest->GetWindowRect(&rcDeepest);
    EXPECT_TRUE(deepest->GetPopupFlags() & 1) << "a submenu of a leftward submenu opens leftward";
    EXPECT_LE(rcDeepest.right, rcSub.left + 4);

    // Closing from the top closes the chain below it.
    menu->SetTrackingMode(0, TRUE, FALSE);
    EXPECT_EQ(nullptr, sub->m_hWnd);
    EXPECT_EQ(nullptr, deepest->m_hWnd);
    EXPECT_FALSE(item->IsPopupOpen());
}

namespace
{
// A popup that counts how often it is laid out again while open.
class RelayoutCountingPopup : public CQTKPopupBar
{
public:
    void OnRecalcLayout() override
    {
        ++relayouts;
        CQTKPopupBar::OnRecalcLayout();
    }
    int relayouts = 0;
};
} // namespace

// Opening lays the popup out, then runs its update handlers once: a relayout asked for before the
// layout (the controls were just added) is already done, one that a handler asks for (a longer
// caption) is not, and the popup grows for it before the user sees it.
TEST_F(PopupBarTest, OpeningLaysOutAgainOnlyWhenAnUpdateHandlerAsksForIt)
{
    const wchar_t longer[] = L"A caption much longer than the first one was";
    struct Case
    {
        const char* name;
        bool handlerLengthens;
        int relayouts;
    } cases[] = {{"no handler changes anything", false, 0}, {"a handler lengthens a caption", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayoutCountingPopup* menu = new RelayoutCountingPopup();
        menu->CommandBars = FakeManager();
        menu->OwnerWindow = &owner;
        menu->SiteWindow = &owner;
        menu->SetPaintManager(theme);
        bars.push_back(menu);
        menu->GetControls()->Add(qtkControlButton, 300)->Caption = L"Short";
        menu->GetControls()->Add(qtkControlButton, 301)->Caption = L"Other";
        ASSERT_TRUE(menu->UpdateFlags & qtkUpdateRecalcLayout) << "adding controls asks for a relayout";

        int firstWidth = 0;
        owner.route = [&](UINT nID, int nCode, void* pExtra, void*) {
            if (nCode != (int)CN_UPDATE_COMMAND_UI || nID != 300 || !pExtra)
                return false;
            if (firstWidth == 0 && menu->m_hWnd) {
                CRect rc;
                menu->GetWindowRect(&rc);
                firstWidth = rc.Width();
            }
            if (c.handlerLengthens)
                static_cast<CCmdUI*>(pExtra)->SetText(longer);
            return true;
        };
        ASSERT_TRUE(menu->PopupAt(300, 100));
        owner.route = nullptr;
        EXPECT_EQ(c.relayouts, menu->relayouts);
        EXPECT_FALSE(menu->UpdateFlags & qtkUpdateRecalcLayout);
        CRect rc;
        menu->GetWindowRect(&rc);
        ASSERT_GT(firstWidth, 0) << "the handler ran while the popup was shown";
        if (c.handlerLengthens) {
            EXPECT_EQ(CString(longer), menu->ControlAt(0)->Caption);
            EXPECT_GT(rc.Width(), firstWidth) << "laid out again for the longer caption";
        } else {
            EXPECT_EQ(firstWidth, rc.Width());
        }
        menu->SetTrackingMode(0, TRUE, FALSE);
    }
}

// Shadows are cut where other popups of their group lie. A popup tracked from inside another
// tracking run lies over the run's menus, so its shadows form a group of their own and fall on
// those menus, and so do the shadows of the submenus it opens; a popup opened in the same run as
// those menus shares their group and its shadow is cut away there.
TEST_F(PopupBarTest, APopupTrackedRecursivelyCastsItsShadowOverTheMenusBeneath)
{
    CQTKShadowManager* shadows = theme->m_pShadowManager;
    const DWORD savedFlags = shadows->m_dwFlags;
    shadows->m_dwFlags |= CQTKShadowManager::FlagForceAndLight;
    // Wide enough to lie under the nested popup's submenu as well.
    CQTKPopupBar* keeper = Menu({L"Kept one, with a caption long enough to reach far to the right of the nested menu",
                                 L"Kept two", L"Kept three", L"Kept four", L"Kept five"},
                                true, 700);
    ASSERT_TRUE(keeper->PopupAt(500, 300));
    CRect kept;
    keeper->GetWindowRect(&kept);

    struct Seen
    {
        bool found = false;
        DWORD group = 99;
        bool showsOverKeeper = false;
    };
    // The bottom shadow of the popup, and whether its part over the kept menu is left in place.
    auto inspect = [&](CQTKPopupBar* popup, Seen& seen) {
        for (CQTKShadowManager::CShadowWnd* shadow : shadows->GetShadows()) {
            if (shadow->m_hOwner != popup->m_hWnd || shadow->m_nKind != CQTKShadowManager::KindBottom)
                continue;
            seen.found = true;
            seen.group = shadow->m_nGroup;
            CRect strip;
            ::GetWindowRect(shadow->GetSafeHwnd(), &strip);
            CRect over;
            if (!over.IntersectRect(strip, kept))
                return;
            const CPoint probe(over.CenterPoint().x - strip.left, over.CenterPoint().y - strip.top);
            HRGN region = ::CreateRectRgn(0, 0, 0, 0);
            const int kind = ::GetWindowRgn(shadow->GetSafeHwnd(), region);
            seen.showsOverKeeper = kind == ERROR || ::PtInRegion(region, probe.x, probe.y);
            ::DeleteObject(region);
        }
    };

    // Above and to the left of the kept menu, so that its bottom shadow runs across it; its
    // submenu opens to its right over the kept menu, and that one's bottom shadow runs across the
    // kept menu too.
    const CPoint at(kept.left - 20, kept.top - 20);
    CQTKPopupBar* nestedSub = Menu({L"Sub one", L"Sub two"}, true, 715);
    CQTKPopupBar* recursive = Menu({}, true, 710);
    CQTKControlPopup* opener = PopupControl(recursive, qtkControlPopup, L"Nested more", nestedSub);
    recursive->GetControls()->Add(qtkControlButton, 711)->Caption = L"Nested two";
    recursive->GetControls()->Add(qtkControlButton, 712)->Caption = L"Nested three";
    Seen nested, sub;
    CRect nestedRect, subStrip;
    const UINT_PTR timer = RunSteps({[&] { inspect(recursive, nested); },
                                     [&] { recursive->SetPopupIndex(opener->GetIndex(), TRUE); },
                                     [&] {
                                         recursive->GetWindowRect(&nestedRect);
                                         inspect(nestedSub, sub);
                                         for (CQTKShadowManager::CShadowWnd* shadow : shadows->GetShadows())
                                             if (shadow->m_hOwner == nestedSub->m_hWnd &&
                                                 shadow->m_nKind == CQTKShadowManager::KindBottom)
                                                 ::GetWindowRect(shadow->GetSafeHwnd(), &subStrip);
                                     },
                                     [&] { recursive->SetTrackingMode(0, TRUE, FALSE); }},
                                    150);
    TrackPopupBar(recursive, TPM_RETURNCMD | TPM_RECURSE, at.x, at.y);
    ::KillTimer(nullptr, timer);
    ASSERT_NE(0, keeper->GetTrackingMode()) << "the kept menu stays open under the nested run";
    EXPECT_TRUE(nested.found);
    EXPECT_EQ(1u, nested.group);
    EXPECT_TRUE(nested.showsOverKeeper);
    // The probe lies over the kept menu only, not over the nested menu that shares the group.
    CRect probed;
    ASSERT_TRUE(sub.found) << "the submenu of the nested run casts a bottom shadow";
    ASSERT_TRUE(probed.IntersectRect(subStrip, kept)) << "the submenu's bottom shadow runs across the kept menu";
    EXPECT_FALSE(nestedRect.PtInRect(probed.CenterPoint()));
    EXPECT_EQ(1u, sub.group) << "a submenu shares the group of the run its top-level popup belongs to";
    EXPECT_TRUE(sub.showsOverKeeper) << "not cut away over a menu of the run beneath";

    CQTKPopupBar* sameRun = Menu({L"Same one", L"Same two", L"Same three"}, true, 720);
    ASSERT_TRUE(sameRun->PopupAt(at.x, at.y));
    Seen plain;
    inspect(sameRun, plain);
    EXPECT_TRUE(plain.found);
    EXPECT_EQ(0u, plain.group);
    EXPECT_FALSE(plain.showsOverKeeper) << "cut away over a menu of its own group";
    sameRun->SetTrackingMode(0, TRUE, FALSE);
    keeper->SetTrackingMode(0, TRUE, FALSE);
    shadows->m_dwFlags = savedFlags;
}
