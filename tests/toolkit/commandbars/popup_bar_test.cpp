// Popup bars on the screen: their window, the messages and accessibility events of opening and
// closing, hidden controls behind the expand button, animation, shadows, the rounded region,
// copying, and TrackPopupBar driven with real input.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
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
// Bars that should act as if they had a manager point at this token; the manager's answers come
// from the popup options the fixture installs.
int g_managerToken;
CQTKCommandBars* FakeManager()
{
    return reinterpret_cast<CQTKCommandBars*>(&g_managerToken);
}

// The usage statistics: controls whose caption starts with '~' are rarely used.
BOOL RarelyUsedByCaption(CQTKControl* pControl)
{
    return pControl->Caption.Left(1) == L"~";
}

// Steps run one per timer tick while a modal loop runs.
std::vector<std::function<void()>> g_steps;
size_t g_nextStep = 0;
UINT_PTR g_stepTimer = 0;

void CALLBACK StepProc(HWND, UINT, UINT_PTR id, DWORD)
{
    try {
        if (g_nextStep < g_steps.size()) {
            std::function<void()> step = g_steps[g_nextStep++];
            step();
        } else {
            ::KillTimer(nullptr, id);
        }
    } catch (...) {
    }
}

void RunSteps(std::vector<std::function<void()>> steps, UINT period = 120)
{
    if (g_stepTimer)
        ::KillTimer(nullptr, g_stepTimer);
    g_steps = std::move(steps);
    g_nextStep = 0;
    g_stepTimer = ::SetTimer(nullptr, 0, period, &StepProc);
}

void StopSteps()
{
    if (g_stepTimer)
        ::KillTimer(nullptr, g_stepTimer);
    g_stepTimer = 0;
    g_steps.clear();
}

void PumpFor(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    do {
        PumpMessages();
        ::Sleep(5);
    } while (::GetTickCount() - start < ms);
}

void Mouse(DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    ::SendInput(1, &input, sizeof(input));
}

void Key(WORD vk)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
}

// The screen centre of a control of an open bar.
POINT ScreenCenterOf(CQTKControl* control)
{
    CRect rc = control->GetRect();
    control->GetParent()->ClientToScreen(&rc);
    return POINT{rc.CenterPoint().x, rc.CenterPoint().y};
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
    for (bool moveAway : {false, true}) {
        SCOPED_TRACE(moveAway ? "another control selected first" : "held");
        CQTKPopupBar* menu = Menu({L"Open", L"~Export", L"Save"});
        ASSERT_TRUE(menu->PopupAt(300, 100));
        CQTKControl* expand = menu->GetControls()->FindById(QTK_ID_POPUP_EXPAND);
        ASSERT_NE(nullptr, expand);
        menu->SetSelected(expand->GetIndex(), 0);
        PumpFor(400);
        if (moveAway)
            menu->SetSelected(0, 0);
        PumpFor(800);
        EXPECT_NE(moveAway, menu->IsExpanded() != FALSE);
        menu->SetTrackingMode(0, TRUE, FALSE);
    }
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
