// The backstage view in the ribbon host: opening from the system button over the frame's client
// area, the windows it hides and shows again, every way it closes, the pages it takes in and
// gives back, scrolling of a tall menu, mouse rules and the keyboard tips.
//
// Captions are Latin: tips are keyed by the keys of the X server's US layout under the test bed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/property_page.h"
#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/platform/dialog_template_builder.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/hook_manager.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_backstage_button.h"
#include "toolkit/ribbon/ribbon_backstage_paint_manager.h"
#include "toolkit/ribbon/ribbon_backstage_view.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_tab_theme.h"

namespace
{
// Command ids for the backstage commands. The frame's message log is searched for WM_COMMAND
// entries whose low word equals one of these, to learn whether a command ran and whether it ran
// before or after the view closed.
const int kCommandOpen = 4101;
const int kCommandSave = 4102;
// Message looked up in the frame's log as the site's notice that the popup closed. Tests compare
// its index with a command's index to check the order of closing and executing.
const UINT kPopupClosed = 0x285D;

// Dispatches at most 200 queued messages, so a test cannot spin forever when handlers keep
// posting. Anything beyond the cap stays queued. Unlike the pump in the Alt keyboard test, it
// skips AfxPreTranslateMessage, so message filters never see these messages.
void PumpMessages()
{
    MSG msg;
    for (int i = 0; i < 200 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Returns a window's rectangle in its parent's client coordinates. GetWindowRect gives screen
// coordinates, and mapping both corners (count 2) from the desktop into the parent makes the
// result comparable with layout positions such as the view's top under the tab row.
CRect ChildRectInParent(HWND hWnd)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// A page that records its activation and can refuse to be left.
class RecordingPage : public CPropertyPage
{
public:
    RecordingPage() = default;
    // Counts each activation. Returning TRUE lets the page become the shown one.
    BOOL OnSetActive() override
    {
        ++setActive;
        return TRUE;
    }
    // Counts each request to leave and answers with allowLeave. A test can flip that field to make
    // a tab switch or a close meet a refusal.
    BOOL OnKillActive() override
    {
        ++killActive;
        return allowLeave;
    }
    // Records the low word of every command id before the normal handling, so a test can see which
    // page button a digit tip clicked (the tab tip test expects 502).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return CPropertyPage::OnCommand(wParam, lParam);
    }
    int setActive = 0;
    int killActive = 0;
    // TRUE by default, so pages can be left unless a test says otherwise.
    BOOL allowLeave = TRUE;
    std::vector<int> commands;
};

class BackstageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The blank ribbon look and the solid frame theme keep painting independent of images. The
        // checks here are about windows, layout and state.
        m_host.UseRibbonPaintManager(new CQTKBlankRibbonPaintManager(m_host.m_host.m_pPaintManager));
        m_host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(20, 20, 820, 620)));
        m_pRibbon = m_host.Ribbon();
        // One ribbon tab with a button gives the ribbon a tab row. Its height is part of the
        // expected top of the opened view.
        AddTabWithButton(L"Home", 3001);

        m_pButton = new CQTKRibbonControlSystemButton();
        m_pButton->Caption = L"File";
        // The system button goes in at index 0 of the ribbon's controls and is also stored as the
        // ribbon's system button; the rest of the fixture reaches it through both.
        m_pRibbon->GetControls()->InsertControl(m_pButton, 0);
        m_pRibbon->m_pSystemButton = m_pButton;

        // The view is attached to the system button with SetCommandBar, then the creator's
        // reference is dropped. The button's hold is then the one whose release ends the view, as
        // the released-while-open test expects.
        m_pView = new CQTKRibbonBackstageView();
        m_pView->CommandBars = &m_host.Manager();
        m_pButton->SetCommandBar(m_pView);
        m_pView->InternalRelease();   // the button keeps it

        const HWND hFrame = m_host.FrameHwnd();
        // A visible child of the frame: opening must hide it and remember it, and every way of
        // closing must show it again.
        m_hOther = ::CreateWindowExW(0, L"STATIC", L"other", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hFrame, nullptr,
                                     nullptr, nullptr);
        // Created without WS_VISIBLE. Opening must not put it in the hidden list, and closing must
        // not show it.
        m_hHiddenBefore = ::CreateWindowExW(0, L"STATIC", L"hidden", WS_CHILD, 0, 0, 10, 10, hFrame, nullptr,
                                            nullptr, nullptr);
        // Lays out again after the system button and the extra children were added, so rectangles
        // such as the system button's are current.
        m_host.Relayout();
    }

    void TearDown() override
    {
        // The view is closed before the pages go, so an open view hands its page back to the frame
        // before that page's window is destroyed.
        if (m_pView && m_pView->GetSafeHwnd())
            m_pView->Close();
        // Each page is destroyed and freed here. The fixture, not the view, owns the pages.
        for (RecordingPage* pPage : m_pages) {
            if (pPage->GetSafeHwnd())
                pPage->DestroyWindow();
            delete pPage;
        }
        // Their windows went with their pages.
        for (CQTKRibbonBackstageButton* pButton : m_buttons)
            delete pButton;
        // The two extra statics are children of the frame and are destroyed explicitly.
        if (m_hOther)
            ::DestroyWindow(m_hOther);
        if (m_hHiddenBefore)
            ::DestroyWindow(m_hHiddenBefore);
    }

    void AddTabWithButton(const wchar_t* caption, int nId) { ribbon_host::AddTabWithButton(m_pRibbon, caption, nId); }

    template <class T>
    T* AddItem(const wchar_t* caption, int nId = 0)
    {
        // The item is appended at index -1 (the end) of the view's controls. The removal test
        // relies on the collection holding the only reference afterwards. Tabs usually take the
        // default id 0.
        T* pItem = new T();
        pItem->Caption = caption;
        pItem->Id = nId;
        m_pView->GetControls()->InsertControl(pItem, -1);
        return pItem;
    }

    // A page made from an in-memory template as a hidden child of the frame, as applications do.
    RecordingPage* MakePage(int nButtons, BOOL bMultiLineEdit)
    {
        // Page template: a child control-style dialog of 200 by 150 dialog units, with no caption.
        TemplateBuilder builder(DS_CONTROL | WS_CHILD, 200, 150, L"");
        // The optional item has id 300 and is multi-line and wants Return. The Escape test finds
        // this edit by that id.
        if (bMultiLineEdit)
            builder.item(0x81, 300, ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP, 4, 4, 100, 40, L"");
        RecordingPage* pPage = new RecordingPage();
        // The builder is stored in m_templates and the page is created from the stored copy, so
        // the template is still alive when CreateIndirect reads it.
        m_templates.push_back(builder);
        EXPECT_TRUE(pPage->CreateIndirect(m_templates.back().get(), CWnd::FromHandle(m_host.FrameHwnd())));
        ::ShowWindow(pPage->GetSafeHwnd(), SW_HIDE);
        // Backstage buttons get ids 500, 501, and so on, in creation order. With three buttons,
        // the digit tip '2' reaches the third, id 502.
        for (int i = 0; i < nButtons; ++i) {
            CQTKRibbonBackstageButton* pButton = new CQTKRibbonBackstageButton();
            pButton->Create(L"B", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(4, 50 + i * 2, 60, 70 + i * 2), pPage,
                            (UINT)(500 + i));
            // Kept so TearDown can free the objects. Their windows go with the page's window.
            m_buttons.push_back(pButton);
        }
        m_pages.push_back(pPage);
        return pPage;
    }

    BOOL Open()
    {
        // SetPopupOpen on the system button is the normal way to open the view. The pump lets
        // posted layout and activation run. Success needs both the call's result and a live view
        // window.
        const BOOL opened = m_pButton->SetPopupOpen(TRUE);
        PumpMessages();
        return opened && m_pView->GetSafeHwnd() != nullptr;
    }

    // Finds the first entry of the frame's message log that matches. For WM_COMMAND only the entry
    // whose low word equals wParam counts; for any other message wParam is ignored. Returns -1
    // when absent, so tests use "< 0" for "never happened" and compare indices for order.
    int LogIndexOf(UINT message, WPARAM wParam) const
    {
        const auto& log = m_host.m_host.m_frame.log;
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].message == message && (message != WM_COMMAND || LOWORD(log[i].wParam) == wParam))
                return (int)i;
        return -1;
    }

    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKRibbonControlSystemButton* m_pButton = nullptr;
    CQTKRibbonBackstageView* m_pView = nullptr;
    HWND m_hOther = nullptr;
    HWND m_hHiddenBefore = nullptr;
    std::vector<RecordingPage*> m_pages;
    std::vector<TemplateBuilder> m_templates;
    std::vector<CQTKRibbonBackstageButton*> m_buttons;
};

// --- opening and closing ---------------------------------------------------------------------------

TEST_F(BackstageViewTest, OpeningCoversTheClientBelowTheTabRowAndHidesTheOtherChildrenButTheTopDockBar)
{
    AddItem<CQTKRibbonBackstageCommand>(L"Open", kCommandOpen);
    ASSERT_TRUE(Open());
    const HWND hView = m_pView->GetSafeHwnd();
    EXPECT_EQ(::GetParent(hView), m_host.FrameHwnd());
    EXPECT_TRUE(::IsWindowVisible(hView));
    EXPECT_TRUE(m_pRibbon->IsBackstageOpen());

    CRect rcClient;
    ::GetClientRect(m_host.FrameHwnd(), &rcClient);
    // Expected top of the view: one scaled pixel below the caption and tab rows. For example, a
    // caption of 24 and a tab row of 23, with the scale leaving one pixel as one, put the view at
    // y = 48.
    const int nTop = DpiScaleVertical(1) + m_pRibbon->GetTabsHeight() + m_pRibbon->CaptionHeight();
    // The view runs from the frame client's left edge to its right and bottom edges.
    EXPECT_EQ(ChildRectInParent(hView), CRect(0, nTop, rcClient.right, rcClient.bottom));

    EXPECT_TRUE(::IsWindowVisible(m_host.m_dockBars[0].GetSafeHwnd()));   // the top dock bar (0xE81B)
    EXPECT_FALSE(::IsWindowVisible(m_hOther));
    EXPECT_FALSE(::IsWindowVisible(m_host.m_pane.GetSafeHwnd()));
    // The view's list of windows it hid is copied into a vector so std::find can search it.
    std::vector<HWND> hidden;
    for (int i = 0; i < m_pView->m_arrHiddenWindows.GetSize(); ++i)
        hidden.push_back(m_pView->m_arrHiddenWindows[i]);
    auto remembered = [&hidden](HWND h) { return std::find(hidden.begin(), hidden.end(), h) != hidden.end(); };
    // Only windows that opening actually hid are remembered. The top dock bar stays visible, the
    // hidden static was already hidden, and the view itself is excluded, so closing shows exactly
    // what opening took away.
    EXPECT_TRUE(remembered(m_hOther));
    EXPECT_TRUE(remembered(m_host.m_pane.GetSafeHwnd()));
    EXPECT_FALSE(remembered(m_host.m_dockBars[0].GetSafeHwnd()));
    EXPECT_FALSE(remembered(m_hHiddenBefore));
    EXPECT_FALSE(remembered(hView));
}

// One way of closing the view. The name becomes the test name, and the function receives both the
// view and the frame handle.
struct ClosePath
{
    const char* name;
    void (*close)(CQTKRibbonBackstageView* pView, HWND hFrame);
};

// Five ways to close. Three act on the view directly. Two act on the frame: WM_CLOSE, and an
// Escape keydown that reaches the view only through its hook on the frame window.
const ClosePath kClosePaths[] = {
    {"EscapeKey", [](CQTKRibbonBackstageView* v, HWND) { v->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0); }},
    {"IdCancel", [](CQTKRibbonBackstageView* v, HWND) { v->SendMessage(WM_COMMAND, IDCANCEL, 0); }},
    {"CloseOfTheSite", [](CQTKRibbonBackstageView*, HWND f) { ::SendMessageW(f, WM_CLOSE, 0, 0); }},
    {"EscapeThroughTheSiteHook",
     [](CQTKRibbonBackstageView*, HWND f) { ::SendMessageW(f, WM_KEYDOWN, VK_ESCAPE, 0); }},
    {"CloseCall", [](CQTKRibbonBackstageView* v, HWND) { v->Close(); }},
};

class BackstageClosePathTest : public BackstageViewTest, public ::testing::WithParamInterface<ClosePath>
{
};

TEST_P(BackstageClosePathTest, ShowsExactlyTheHiddenWindowsAgainAndTellsTheSite)
{
    // The host frame is told to refuse WM_CLOSE. On the frame-close path only the view closes, and
    // the checks after it run against a live frame.
    m_host.m_host.m_frame.vetoClose = TRUE;
    AddItem<CQTKRibbonBackstageCommand>(L"Open", kCommandOpen);
    ASSERT_TRUE(Open());
    ASSERT_FALSE(::IsWindowVisible(m_hOther));

    // The path may post work, so the pump follows before anything is checked.
    GetParam().close(m_pView, m_host.FrameHwnd());
    PumpMessages();

    // Every path must give the same result. The window is gone, backstage mode is off, the button
    // is no longer open or attached, hidden windows show again, the static that was hidden before
    // stays hidden, and the site's close notice is in the log.
    EXPECT_EQ(m_pView->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(m_pRibbon->IsBackstageOpen());
    EXPECT_FALSE(m_pButton->IsPopupOpen());
    EXPECT_EQ(m_pView->GetAttachedSystemButton(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(m_hOther));
    EXPECT_TRUE(::IsWindowVisible(m_host.m_pane.GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowVisible(m_hHiddenBefore));
    EXPECT_GE(LogIndexOf(kPopupClosed, 0), 0);
    // Closed views are no longer hooked: a later Escape on the frame reaches nobody's view.
    EXPECT_FALSE(HookManagerInstance()->FindWindowSink(m_host.FrameHwnd()) &&
                 HookManagerInstance()->FindWindowSink(m_host.FrameHwnd())->Find(m_pView) >= 0);
}

// Each instance is named after its ClosePath name, for example
// Paths/BackstageClosePathTest.EscapeKey/...
INSTANTIATE_TEST_SUITE_P(Paths, BackstageClosePathTest, ::testing::ValuesIn(kClosePaths),
                         [](const ::testing::TestParamInfo<ClosePath>& info) { return std::string(info.param.name); });

TEST_F(BackstageViewTest, ACommandExecutesOnlyAfterTheViewHasClosed)
{
    CQTKControl* pOpen = AddItem<CQTKRibbonBackstageCommand>(L"Open", kCommandOpen);
    ASSERT_TRUE(Open());
    const CPoint pt = pOpen->GetRect().CenterPoint();
    // Button-down on the command's centre only focuses it. The test checks this before the button
    // comes up.
    m_pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    EXPECT_TRUE(m_pView->IsFocusedControl(pOpen));
    // The release carries out the command.
    m_pView->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    PumpMessages();

    EXPECT_EQ(m_pView->GetSafeHwnd(), nullptr);
    const int closed = LogIndexOf(kPopupClosed, 0);
    const int command = LogIndexOf(WM_COMMAND, kCommandOpen);
    ASSERT_GE(closed, 0);
    ASSERT_GE(command, 0);
    // The close notice comes before the WM_COMMAND in the log, so the command ran only after the
    // view had closed.
    EXPECT_LT(closed, command);
}

TEST_F(BackstageViewTest, EscapeInAMultiLineEditOfAPageClosesTheView)
{
    CQTKRibbonBackstageTab* pTab = AddItem<CQTKRibbonBackstageTab>(L"Info");
    RecordingPage* pPage = MakePage(0, TRUE);
    pTab->SetPageWindow(pPage->GetSafeHwnd());
    // DefaultItem makes this tab the active one when the view opens, so its page, with the edit,
    // is inside the view.
    pTab->DefaultItem = TRUE;
    ASSERT_TRUE(Open());
    const HWND hEdit = ::GetDlgItem(pPage->GetSafeHwnd(), 300);
    ASSERT_NE(hEdit, nullptr);
    ASSERT_TRUE(::IsChild(m_pView->GetSafeHwnd(), hEdit));

    // An Escape keydown addressed to the edit is handed to the view's PreTranslateMessage, as the
    // application's loop would do. The view must claim it and close, even though the focus is in a
    // multi-line edit.
    MSG msg = {hEdit, WM_KEYDOWN, VK_ESCAPE, 0x00010001};
    EXPECT_TRUE(m_pView->PreTranslateMessage(&msg));
    PumpMessages();
    EXPECT_EQ(m_pView->GetSafeHwnd(), nullptr);
    // After closing, the page is a child of the frame again.
    EXPECT_EQ(::GetParent(pPage->GetSafeHwnd()), m_host.FrameHwnd());
}

// --- pages --------------------------------------------------------------------------------------------

TEST_F(BackstageViewTest, PagesAreTakenInActivatedAndGivenBackAndARefusedLeaveKeepsTheTab)
{
    CQTKRibbonBackstageTab* pInfo = AddItem<CQTKRibbonBackstageTab>(L"Info");
    CQTKRibbonBackstageTab* pPrint = AddItem<CQTKRibbonBackstageTab>(L"Print");
    CQTKRibbonBackstageTab* pEmpty = AddItem<CQTKRibbonBackstageTab>(L"Empty");
    RecordingPage* pInfoPage = MakePage(0, FALSE);
    RecordingPage* pPrintPage = MakePage(0, FALSE);
    pInfo->SetPageWindow(pInfoPage->GetSafeHwnd());
    pPrint->SetPageWindow(pPrintPage->GetSafeHwnd());
    // Info is the default, so opening activates it and takes its page in.
    pInfo->DefaultItem = TRUE;
    ASSERT_TRUE(Open());

    const HWND hView = m_pView->GetSafeHwnd();
    EXPECT_TRUE(m_pView->IsActiveTab(pInfo));
    // An activated page is reparented into the view and shown. It gets OnSetActive exactly once.
    // Its top-left corner is at the menu width across and two scaled pixels down. WS_POPUP is off
    // and WS_EX_CONTROLPARENT is on.
    EXPECT_EQ(::GetParent(pInfoPage->GetSafeHwnd()), hView);
    EXPECT_TRUE(::IsWindowVisible(pInfoPage->GetSafeHwnd()));
    EXPECT_EQ(pInfoPage->setActive, 1);
    EXPECT_EQ(ChildRectInParent(pInfoPage->GetSafeHwnd()).TopLeft(),
              CPoint(m_pView->GetMenuWidth(), DpiScaleVertical(2)));
    EXPECT_FALSE(::GetWindowLongW(pInfoPage->GetSafeHwnd(), GWL_STYLE) & WS_POPUP);
    EXPECT_TRUE(::GetWindowLongW(pInfoPage->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_CONTROLPARENT);

    // A page that refuses to be left keeps its tab.
    pInfoPage->allowLeave = FALSE;
    // Focusing another tab attempts a switch. The current page is asked once (killActive becomes
    // 1) and refuses, so Info stays active and Print's page stays with the frame.
    m_pView->SetFocusedControl(pPrint);
    EXPECT_TRUE(m_pView->IsActiveTab(pInfo));
    EXPECT_EQ(pInfoPage->killActive, 1);
    EXPECT_EQ(::GetParent(pPrintPage->GetSafeHwnd()), m_host.FrameHwnd());

    pInfoPage->allowLeave = TRUE;
    // With leaving allowed, the switch moves Print's page into the view. Info's page goes back to
    // the frame, hidden, and Print's page is activated once.
    m_pView->SetActiveTab(pPrint);
    EXPECT_TRUE(m_pView->IsActiveTab(pPrint));
    EXPECT_EQ(::GetParent(pPrintPage->GetSafeHwnd()), hView);
    EXPECT_EQ(::GetParent(pInfoPage->GetSafeHwnd()), m_host.FrameHwnd());
    EXPECT_FALSE(::IsWindowVisible(pInfoPage->GetSafeHwnd()));
    EXPECT_EQ(pPrintPage->setActive, 1);

    // A tab without a live page shows an empty page area.
    m_pView->SetActiveTab(pEmpty);
    EXPECT_TRUE(m_pView->IsActiveTab(pEmpty));
    EXPECT_TRUE(m_pView->GetPageRect().IsRectEmpty());

    m_pView->SetActiveTab(pPrint);
    // Closing with Print active gives its page back to the frame, hidden.
    m_pView->Close();
    PumpMessages();
    EXPECT_EQ(::GetParent(pPrintPage->GetSafeHwnd()), m_host.FrameHwnd());
    EXPECT_FALSE(::IsWindowVisible(pPrintPage->GetSafeHwnd()));
}

// Closing takes the view's window, and the page in it, away: a page that refuses to be left is
// asked, but goes back to the frame all the same, alive, and shows again at the next opening.
TEST_F(BackstageViewTest, ClosingGivesBackAPageThatRefusesToBeLeft)
{
    CQTKRibbonBackstageTab* pInfo = AddItem<CQTKRibbonBackstageTab>(L"Info");
    RecordingPage* pInfoPage = MakePage(1, FALSE);
    const HWND hPage = pInfoPage->GetSafeHwnd();
    pInfo->SetPageWindow(hPage);
    pInfo->DefaultItem = TRUE;
    ASSERT_TRUE(Open());
    ASSERT_EQ(::GetParent(hPage), m_pView->GetSafeHwnd());

    // The page refuses to be left, and then the view closes.
    pInfoPage->allowLeave = FALSE;
    m_pView->Close();
    PumpMessages();
    // The refusal is asked for once but does not stop the close. The page is still a live window,
    // back with the frame and hidden, and no tab stays active.
    EXPECT_EQ(pInfoPage->killActive, 1);
    ASSERT_TRUE(::IsWindow(hPage)) << "the page went down with the view";
    EXPECT_EQ(::GetParent(hPage), m_host.FrameHwnd());
    EXPECT_FALSE(::IsWindowVisible(hPage));
    EXPECT_FALSE(m_pView->IsActiveTab(pInfo));

    pInfoPage->allowLeave = TRUE;
    // Reopening activates the default tab again and takes the same page window back in, shown.
    ASSERT_TRUE(Open());
    EXPECT_TRUE(m_pView->IsActiveTab(pInfo));
    EXPECT_EQ(::GetParent(hPage), m_pView->GetSafeHwnd());
    EXPECT_TRUE(::IsWindowVisible(hPage));
    m_pView->Close();
    PumpMessages();
    EXPECT_EQ(::GetParent(hPage), m_host.FrameHwnd());
}

TEST_F(BackstageViewTest, DisabledControlsNeverBecomeHotFocusedOrActive)
{
    CQTKControl* pCommand = AddItem<CQTKRibbonBackstageCommand>(L"Open", kCommandOpen);
    CQTKControl* pTab = AddItem<CQTKRibbonBackstageTab>(L"Info");
    CQTKControl* pOther = AddItem<CQTKRibbonBackstageTab>(L"Print");
    pOther->DefaultItem = TRUE;
    ASSERT_TRUE(Open());
    // The items are disabled after opening, so the view already has its layout when they go grey.
    pCommand->SetEnabled(0);
    pTab->SetEnabled(0);
    for (CQTKControl* pControl : {pCommand, pTab}) {
        const CPoint pt = pControl->GetRect().CenterPoint();
        // For each disabled item, a hover, a press and a release on its centre leave no hot and no
        // focused control, and Print stays the active tab.
        m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        EXPECT_EQ(m_pView->GetHotControl(), nullptr);
        m_pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        m_pView->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        EXPECT_EQ(m_pView->GetFocusedControl(), nullptr);
        EXPECT_TRUE(m_pView->IsActiveTab(pOther));
    }
    // The view stays open and the command never runs.
    EXPECT_NE(m_pView->GetSafeHwnd(), nullptr);
    EXPECT_LT(LogIndexOf(WM_COMMAND, kCommandOpen), 0);
}

// --- layout and scrolling ------------------------------------------------------------------------------

TEST_F(BackstageViewTest, TheLineStepIsTheLargerItemStepAndZeroHighSeparatorsTakeNoRoom)
{
    // Expected to be 38 before any item is added or the view opens. The scrolling tests count
    // positions in this step.
    EXPECT_EQ(m_pView->GetLineStep(), 38);
    CQTKControl* pFirst = AddItem<CQTKRibbonBackstageCommand>(L"Open", kCommandOpen);
    CQTKControl* pSeparator = AddItem<CQTKRibbonBackstageMenuSeparator>(L"");
    CQTKControl* pSecond = AddItem<CQTKRibbonBackstageCommand>(L"Save", kCommandSave);
    CQTKControl* pTab = AddItem<CQTKRibbonBackstageTab>(L"Info");
    ASSERT_TRUE(Open());
    CQTKRibbonBackstagePaintManager* pm = m_pView->GetBackstagePaintManager();
    // The first item starts 7 scaled pixels from the top, is one command height tall, and starts
    // at the command margin.
    EXPECT_EQ(pFirst->GetRect().top, DpiScaleVertical(7));
    EXPECT_EQ(pFirst->GetRect().Height(), pm->GetCommandHeight());
    EXPECT_EQ(pFirst->GetRect().left, pm->GetCommandMargin());
    EXPECT_EQ(pSeparator->GetRect().Height(), 0);
    // The zero-high separator adds neither height nor a gap. Save starts one command gap below
    // Open's bottom, that is 7 + height + gap, as if nothing lay between them.
    EXPECT_EQ(pSecond->GetRect().top, pFirst->GetRect().bottom + pm->GetCommandGap());
    EXPECT_EQ(pTab->GetRect().top, pSecond->GetRect().bottom + pm->GetCommandGap());
    // Tabs span the whole menu width from x = 0, unlike commands, which are inset by the margin.
    EXPECT_EQ(pTab->GetRect().left, 0);
    EXPECT_EQ(pTab->GetRect().right, m_pView->GetMenuWidth());
    EXPECT_GE(m_pView->GetMenuWidth(), 132);
    // Four items fit, so the menu does not scroll.
    EXPECT_FALSE(m_pView->IsScrolling());
}

TEST_F(BackstageViewTest, ATallMenuScrollsAndShrinkingWhileScrolledKeepsItsBottomInPlace)
{
    std::vector<CQTKControl*> items;
    // Thirty tabs are more than the view's height holds, which switches on scrolling.
    for (int i = 0; i < 30; ++i)
        items.push_back(AddItem<CQTKRibbonBackstageTab>(L"Item"));
    ASSERT_TRUE(Open());
    ASSERT_TRUE(m_pView->IsScrolling());
    EXPECT_TRUE(::IsWindowVisible(m_pView->m_wndScrollBar.GetSafeHwnd()));
    CRect rcView;
    m_pView->GetClientRect(&rcView);
    // The scroll bar takes the system scroll-bar width at the view's right edge and its full
    // height.
    EXPECT_EQ(ChildRectInParent(m_pView->m_wndScrollBar.GetSafeHwnd()),
              CRect(rcView.right - ::GetSystemMetrics(SM_CXVSCROLL), 0, rcView.right, rcView.bottom));

    // One line down moves every item up by the line step.
    const int topBefore = items[0]->GetRect().top;
    m_pView->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    // One line down moves every item up by the line step, 38 pixels.
    EXPECT_EQ(items[0]->GetRect().top, topBefore - 38);

    // Scrolled part of the way down, then the frame loses 150 pixels of height: the menu's bottom
    // keeps its distance from the view's bottom, so the position grows by what the view lost.
    m_pView->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    m_pView->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    // Three lines down in all: 3 × 38 = 114.
    ASSERT_EQ(m_pView->GetScrollPos(), 3 * 38);
    // Distance from the view's bottom to the last item's bottom, measured before the resize.
    const int gapBelowBefore = rcView.bottom - items.back()->GetRect().bottom;
    // The frame was made 600 high (620 − 20), so 450 takes 150 pixels from the view.
    m_host.ResizeFrame(800, 450);
    PumpMessages();
    m_pView->GetClientRect(&rcView);
    ASSERT_TRUE(m_pView->IsScrolling());
    EXPECT_EQ(rcView.bottom - items.back()->GetRect().bottom, gapBelowBefore);
    // To keep that bottom distance, the position grows by what the view lost: 114 + 150 = 264.
    EXPECT_EQ(m_pView->GetScrollPos(), 3 * 38 + 150);
}

// --- keyboard tips ------------------------------------------------------------------------------------------

struct TipCase
{
    // Each case gives captions with preset tips (empty for none) and the tips expected after
    // assignment, in the same order.
    const char* name;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> items;   // caption, preset tip
    std::vector<const wchar_t*> expected;
};

class BackstageTipAssignTest : public BackstageViewTest, public ::testing::WithParamInterface<TipCase>
{
};

TEST_P(BackstageTipAssignTest, TipsFollowCaptionsAndDisambiguate)
{
    std::vector<CQTKControl*> controls;
    for (const auto& item : GetParam().items) {
        // Commands only, and AssignKeyboardTips is called directly, so the view need not be open.
        CQTKControl* pControl = AddItem<CQTKRibbonBackstageCommand>(item.first);
        pControl->KeyboardTip = item.second;
        controls.push_back(pControl);
    }
    m_pView->AssignKeyboardTips();
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(std::wstring((LPCWSTR)controls[i]->KeyboardTip), GetParam().expected[i]) << "item " << i;
}

// Traces: Open takes O, so Options falls to P. Two preset S tips become SS and SE. E&xit takes its
// mnemonic X, so Xray falls to R. "A B" finds A and B taken and gets 1. With 1 to 9 and A all
// taken, AA gets nothing. A shared PRX is cut to PR and Publish gets PP.
const TipCase kTipCases[] = {
    {"FirstFreeLetter", {{L"Open", L""}, {L"Options", L""}}, {L"O", L"P"}},
    {"SharedTipsGetASecondLetter", {{L"Save", L"S"}, {L"Send", L"S"}}, {L"SS", L"SE"}},
    {"MnemonicWins", {{L"E&xit", L""}, {L"Xray", L""}}, {L"X", L"R"}},
    {"DigitWhenEveryLetterIsTaken", {{L"A", L"A"}, {L"B", L"B"}, {L"A B", L""}}, {L"A", L"B", L"1"}},
    {"NothingWhenEveryDigitIsTaken",
     {{L"1", L"1"}, {L"2", L"2"}, {L"3", L"3"}, {L"4", L"4"}, {L"5", L"5"}, {L"6", L"6"}, {L"7", L"7"},
      {L"8", L"8"}, {L"9", L"9"}, {L"A", L"A"}, {L"AA", L""}},
     {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"A", L""}},
    {"LongSharedTipsAreCut", {{L"Print", L"PRX"}, {L"Publish", L"PR"}}, {L"PR", L"PP"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BackstageTipAssignTest, ::testing::ValuesIn(kTipCases),
                         [](const ::testing::TestParamInfo<TipCase>& info) { return std::string(info.param.name); });

TEST_F(BackstageViewTest, AltShowsTipsWhileHeldKeepsThemAfterReleaseAndASecondAltHidesThem)
{
    AddItem<CQTKRibbonBackstageCommand>(L"Open", kCommandOpen);
    ASSERT_TRUE(Open());
    // -1 means no tips are shown.
    EXPECT_EQ(m_pView->GetKeyboardTipState(), -1);
    // A letter while no tips are shown is not claimed, so the key goes on to others.
    EXPECT_FALSE(m_pView->HandleKeyboardTipKey(WM_KEYDOWN, TRUE, 'O', 1));   // no tips: not ours
    // The calls with key 0 stand for Alt itself. Pressing it shows the tips while held (state 0).
    EXPECT_TRUE(m_pView->HandleKeyboardTipKey(WM_KEYDOWN, TRUE, 0, 1));
    EXPECT_EQ(m_pView->GetKeyboardTipState(), 0);
    // Releasing it keeps them shown (state 1). A second press changes nothing, and its release
    // hides them again (-1).
    EXPECT_TRUE(m_pView->HandleKeyboardTipKey(WM_KEYUP, TRUE, 0, 1));
    EXPECT_EQ(m_pView->GetKeyboardTipState(), 1);
    EXPECT_TRUE(m_pView->HandleKeyboardTipKey(WM_KEYDOWN, TRUE, 0, 1));
    EXPECT_EQ(m_pView->GetKeyboardTipState(), 1);
    EXPECT_TRUE(m_pView->HandleKeyboardTipKey(WM_KEYUP, TRUE, 0, 1));
    EXPECT_EQ(m_pView->GetKeyboardTipState(), -1);
}

// The same with the user's keys: the thread's keyboard hook must leave Alt's press to the view's
// message filter, which the application's loop runs.
TEST_F(BackstageViewTest, AltPressedOnTheKeyboardShowsTheTipsWhileHeld)
{
    AddItem<CQTKRibbonBackstageCommand>(L"Open", kCommandOpen);
    // The frame is activated so that keyboard input sent to the desktop reaches this thread, and
    // the view can take focus when it opens.
    m_host.m_host.Activate();
    ASSERT_TRUE(Open());
    ASSERT_EQ(::GetFocus(), m_pView->GetSafeHwnd());
    // Pumps for about 100 ms through AfxPreTranslateMessage, so the view's message filter sees
    // real keys. Comparing the signed difference of tick counts keeps the deadline right even if
    // GetTickCount wraps.
    auto pumpThroughFilters = [] {
        const DWORD end = ::GetTickCount() + 100;
        do {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (AfxPreTranslateMessage(&msg))
                    continue;
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            ::Sleep(5);
        } while ((LONG)(end - ::GetTickCount()) > 0);
    };
    // The press alone must show the tips (state 0). If the keyboard hook consumed it, the state
    // would stay -1.
    desktop_input::SendKey(VK_MENU, FALSE);
    pumpThroughFilters();
    EXPECT_EQ(m_pView->GetKeyboardTipState(), 0);
    // The release keeps them shown (state 1).
    desktop_input::SendKey(VK_MENU, TRUE);
    pumpThroughFilters();
    EXPECT_EQ(m_pView->GetKeyboardTipState(), 1);
}

TEST_F(BackstageViewTest, AltLetterActsOnKeyUpAndTheCommandRunsAfterTheViewClosed)
{
    AddItem<CQTKRibbonBackstageCommand>(L"Open", kCommandOpen);
    ASSERT_TRUE(Open());
    // Alt down shows the tips.
    m_pView->HandleKeyboardTipKey(WM_KEYDOWN, TRUE, 0, 1);
    // The letter's keydown is claimed but does nothing yet: the view stays open and no command is
    // logged.
    EXPECT_TRUE(m_pView->HandleKeyboardTipKey(WM_KEYDOWN, TRUE, 'O', 2));   // repeat count 1, plus one
    EXPECT_NE(m_pView->GetSafeHwnd(), nullptr);
    EXPECT_LT(LogIndexOf(WM_COMMAND, kCommandOpen), 0);
    // The keyup acts. The view closes, and the command is logged after the close notice.
    EXPECT_TRUE(m_pView->HandleKeyboardTipKey(WM_KEYUP, TRUE, 'O', 1));
    PumpMessages();
    EXPECT_EQ(m_pView->GetSafeHwnd(), nullptr);
    ASSERT_GE(LogIndexOf(WM_COMMAND, kCommandOpen), 0);
    EXPECT_LT(LogIndexOf(kPopupClosed, 0), LogIndexOf(WM_COMMAND, kCommandOpen));
}

TEST_F(BackstageViewTest, AnUnmatchedSecondCharacterLetsTheKeyGoOn)
{
    CQTKControl* pSave = AddItem<CQTKRibbonBackstageCommand>(L"Save", kCommandSave);
    CQTKControl* pSend = AddItem<CQTKRibbonBackstageCommand>(L"Send", kCommandOpen);
    pSave->KeyboardTip = L"S";
    pSend->KeyboardTip = L"S";
    ASSERT_TRUE(Open());
    // Opening assigns tips, so the shared S becomes SS for Save, as in the tip cases.
    ASSERT_EQ(std::wstring((LPCWSTR)pSave->KeyboardTip), L"SS");
    m_pView->HandleKeyboardTipKey(WM_KEYDOWN, TRUE, 0, 1);
    m_pView->HandleKeyboardTipKey(WM_KEYUP, TRUE, 0, 1);
    int nIndex = -1;
    // 'S' is the first character of both tips. The result 2 reports a partial match.
    EXPECT_EQ(m_pView->ProcessKeyboardTip('S', nIndex), 2);
    // The state is set to 2 directly, as after a partial match, to test the second character on
    // its own.
    m_pView->m_nKeyboardTipState = 2;
    // 'Q' is the second character of no tip, which gives -3.
    EXPECT_EQ(m_pView->ProcessKeyboardTip('Q', nIndex), -3);
    // Through the key handler, the unmatched character is not claimed, so the key goes on. The
    // tips are hidden, and the view stays open.
    EXPECT_FALSE(m_pView->HandleKeyboardTipKey(WM_KEYDOWN, TRUE, 'Q', 1));
    EXPECT_EQ(m_pView->GetKeyboardTipState(), -1);
    EXPECT_NE(m_pView->GetSafeHwnd(), nullptr);
}

TEST_F(BackstageViewTest, PageTipsAreDigitsInZOrderAndRepeatFromTheTenthButton)
{
    CQTKRibbonBackstageTab* pTab = AddItem<CQTKRibbonBackstageTab>(L"Info");
    // Eleven backstage buttons plus one plain BUTTON-class child. Only the backstage buttons take
    // tips.
    RecordingPage* pPage = MakePage(11, FALSE);
    ::CreateWindowExW(0, L"BUTTON", L"plain", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, pPage->GetSafeHwnd(), nullptr,
                      nullptr, nullptr);
    pTab->SetPageWindow(pPage->GetSafeHwnd());
    pTab->AssignPageKeyboardTips();
    ASSERT_EQ(pTab->GetPageKeyboardTipCount(), 11);   // the plain button takes none
    // In z order, indices 0 to 9 get the digits 0 to 9, and index 10 starts again at 1.
    const wchar_t expected[] = L"01234567891";
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(pTab->GetPageKeyboardTip(i), expected[i]) << i;
        // The tip windows follow the buttons' creation order.
        EXPECT_EQ(pTab->m_arrPageTipWindows[i], m_buttons[i]->GetSafeHwnd()) << i;
    }
    // Out-of-range indices, past the end or negative, give 0.
    EXPECT_EQ(pTab->GetPageKeyboardTip(11), 0);
    EXPECT_EQ(pTab->GetPageKeyboardTip(-1), 0);
}

TEST_F(BackstageViewTest, ATabTipShowsItsPageTipsAndADigitClicksThatButton)
{
    AddItem<CQTKRibbonBackstageCommand>(L"Open", kCommandOpen);
    CQTKRibbonBackstageTab* pTab = AddItem<CQTKRibbonBackstageTab>(L"Info");
    RecordingPage* pPage = MakePage(3, FALSE);
    pTab->SetPageWindow(pPage->GetSafeHwnd());
    ASSERT_TRUE(Open());
    // Open took O, so Info gets I.
    ASSERT_EQ(std::wstring((LPCWSTR)pTab->KeyboardTip), L"I");

    m_pView->HandleKeyboardTipKey(WM_KEYDOWN, TRUE, 0, 1);
    m_pView->HandleKeyboardTipKey(WM_KEYUP, TRUE, 0, 1);
    EXPECT_TRUE(m_pView->HandleKeyboardTipKey(WM_KEYUP, TRUE, 'I', 1));
    EXPECT_EQ(m_pView->GetKeyboardTipState(), 3);
    EXPECT_TRUE(m_pView->IsActiveTab(pTab));

    // '2' clicks the button with tip 2, id 502. The tips are hidden (-1) and the page's OnCommand
    // records the click once the queue is pumped.
    EXPECT_TRUE(m_pView->HandleKeyboardTipKey(WM_KEYUP, TRUE, '2', 1));
    EXPECT_EQ(m_pView->GetKeyboardTipState(), -1);
    PumpMessages();
    ASSERT_EQ(pPage->commands.size(), 1u);
    EXPECT_EQ(pPage->commands[0], 502);
}

TEST_F(BackstageViewTest, EscapeWithPageTipsShownHidesThemAndClosesInOneStep)
{
    CQTKRibbonBackstageTab* pTab = AddItem<CQTKRibbonBackstageTab>(L"Info");
    RecordingPage* pPage = MakePage(2, FALSE);
    pTab->SetPageWindow(pPage->GetSafeHwnd());
    ASSERT_TRUE(Open());
    m_pView->HandleKeyboardTipKey(WM_KEYDOWN, TRUE, 0, 1);
    m_pView->HandleKeyboardTipKey(WM_KEYUP, TRUE, 0, 1);
    m_pView->HandleKeyboardTipKey(WM_KEYUP, TRUE, 'I', 1);
    ASSERT_EQ(m_pView->GetKeyboardTipState(), 3);
    // One Escape both hides the page tips and closes the view. It does not go back one tip level
    // first.
    m_pView->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    PumpMessages();
    EXPECT_EQ(m_pView->GetKeyboardTipState(), -1);
    EXPECT_EQ(m_pView->GetSafeHwnd(), nullptr);
}

// --- the ribbon while the backstage is open -------------------------------------------------------------

TEST_F(BackstageViewTest, WhileOpenTheRibbonDisablesAllButTheSystemButtonAndFlagEightControls)
{
    // A Quick Access button, which must be disabled while the backstage is open.
    CQTKControl* pQuickAccess = m_pRibbon->GetQuickAccessControls()->Add(qtkControlButton, 5001);
    ASSERT_NE(pQuickAccess, nullptr);
    CQTKControl* pKeeps = m_pRibbon->GetControls()->Add(qtkControlButton, 5002);
    // Bit 8 in Flags keeps this ribbon control enabled while the view is open.
    pKeeps->Flags |= 8;
    AddItem<CQTKRibbonBackstageCommand>(L"Open", kCommandOpen);
    ASSERT_TRUE(Open());
    EXPECT_EQ(pQuickAccess->ResolveEnabled(), 0);
    EXPECT_NE(pKeeps->ResolveEnabled(), 0);
    EXPECT_NE(m_pButton->ResolveEnabled(), 0);
    // Closing enables the Quick Access button again at once, with no pump in between.
    m_pView->Close();
    EXPECT_NE(pQuickAccess->ResolveEnabled(), 0);
}
TEST_F(BackstageViewTest, AClickOnTheSystemButtonOpensTheViewAndAClickOnACommandLeavesEverythingClosed)
{
    CQTKControl* pOpen = AddItem<CQTKRibbonBackstageCommand>(L"Open", kCommandOpen);
    // Lays out again so the system button has a non-empty rectangle to click.
    m_host.Relayout();
    const CRect rcButton = m_pButton->GetRect();
    ASSERT_FALSE(rcButton.IsRectEmpty());
    const CPoint ptButton = rcButton.CenterPoint();
    // A real press and release on the ribbon, at the system button's centre, opens the view, as a
    // user's click does.
    m_pRibbon->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptButton.x, ptButton.y));
    m_pRibbon->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptButton.x, ptButton.y));
    PumpMessages();
    ASSERT_TRUE(m_pRibbon->IsBackstageOpen());
    EXPECT_TRUE(m_pButton->IsPopupOpen());
    EXPECT_FALSE(::IsWindowVisible(m_hOther));

    const CPoint pt = pOpen->GetRect().CenterPoint();
    // A click on the command closes the view and the ribbon's backstage state, shows the hidden
    // static again, and logs the command.
    m_pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    m_pView->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    PumpMessages();
    EXPECT_FALSE(m_pRibbon->IsBackstageOpen());
    EXPECT_FALSE(m_pButton->IsPopupOpen());
    EXPECT_TRUE(::IsWindowVisible(m_hOther));
    EXPECT_GE(LogIndexOf(WM_COMMAND, kCommandOpen), 0);
}

TEST_F(BackstageViewTest, OnlyASystemButtonOpensTheView)
{
    CQTKControlButton plain;
    // Popup refuses a plain button and a null button. No window is created, and no system button
    // is attached.
    EXPECT_FALSE(m_pView->Popup(&plain, FALSE));
    EXPECT_FALSE(m_pView->Popup(nullptr, FALSE));
    EXPECT_EQ(m_pView->GetSafeHwnd(), nullptr);
    EXPECT_EQ(m_pView->GetAttachedSystemButton(), nullptr);
}

TEST_F(BackstageViewTest, TheWheelAndTheScrollBarMoveATallMenuWithinItsRange)
{
    for (int i = 0; i < 30; ++i)
        AddItem<CQTKRibbonBackstageTab>(L"Item");
    ASSERT_TRUE(Open());
    ASSERT_TRUE(m_pView->IsScrolling());
    // One wheel notch down (negative delta) moves one line step, 38. One notch up goes back to 0.
    m_pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-WHEEL_DELTA), 0);
    EXPECT_EQ(m_pView->GetScrollPos(), 38);
    m_pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(m_pView->GetScrollPos(), 0);
    m_pView->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    // SB_BOTTOM gives the largest position, which is greater than 0 for thirty items.
    m_pView->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    const int nBottom = m_pView->GetScrollPos();
    EXPECT_GT(nBottom, 0);
    m_pView->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(m_pView->GetScrollPos(), nBottom);   // never past the end
    // Thumb tracking sets the position exactly, here to 100, which is not a multiple of the line
    // step.
    m_pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0);
    EXPECT_EQ(m_pView->GetScrollPos(), 100);
    // A thumb position past the range is held at the bottom.
    m_pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0xFFFF), 0);
    EXPECT_EQ(m_pView->GetScrollPos(), nBottom);
    m_pView->SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(m_pView->GetScrollPos(), 0);
}

TEST_F(BackstageViewTest, TheSelectedTabCaptionIsNotShownSelectedWhileTheBackstageIsOpen)
{
    AddItem<CQTKRibbonBackstageCommand>(L"Open", kCommandOpen);
    CQTKRibbonControlTab* pStrip = m_pRibbon->GetControlTab();
    CQTKRibbonTab* pSelected = pStrip->ItemAt(0);
    // Tab 0 is made the strip's selected tab, so its text colour can be read.
    pStrip->m_pSelected = pSelected;
    CQTKRibbonTabColorSet colors;
    colors.Text.SetStandardValue(RGB(10, 0, 0));
    colors.TextSelected.SetStandardValue(RGB(20, 0, 0));
    colors.TextHighlighted.SetStandardValue(RGB(30, 0, 0));
    // The memory DC only receives the text colour. SetItemTextColor also returns the colour it
    // picked.
    HDC hdc = ::CreateCompatibleDC(nullptr);
    CDC* pDC = CDC::FromHandle(hdc);
    // Before opening, the selected tab uses the selected colour (20).
    EXPECT_EQ(colors.SetItemTextColor(pDC, pSelected), RGB(20, 0, 0));
    ASSERT_TRUE(Open());
    // While the backstage is open, the selected tab is drawn with the plain text colour (10).
    EXPECT_EQ(colors.SetItemTextColor(pDC, pSelected), RGB(10, 0, 0));
    pStrip->m_pHighlighted = pSelected;
    // A highlighted tab still gets the highlight colour (30) while the view is open.
    EXPECT_EQ(colors.SetItemTextColor(pDC, pSelected), RGB(30, 0, 0));
    colors.BackstageHidesSelection = FALSE;
    // With BackstageHidesSelection off, the selected colour (20) comes back and wins over the
    // highlight, which is still set.
    EXPECT_EQ(colors.SetItemTextColor(pDC, pSelected), RGB(20, 0, 0));
    // The highlight is cleared so the strip is left as it was before this test touched it.
    pStrip->m_pHighlighted = nullptr;
    ::DeleteDC(hdc);
}
// --- controls, and the view itself, going away while it is open ----------------------------------------

// Which control of the open view the application removes: the view must forget it at once and, for
// the active tab, hand its page back to the frame; the frame then resizes and the view closes.
struct LeavingControl
{
    const char* name;
    // True removes the active tab Info. False removes the command Open, which is hot and focused
    // at that point.
    bool activeTab;   // the active tab Info; else the command Open, hot and focused
};

class BackstageRemovalTest : public BackstageViewTest, public ::testing::WithParamInterface<LeavingControl>
{
};

TEST_P(BackstageRemovalTest, TheViewForgetsARemovedControlAndThePageGoesBackAlive)
{
    CQTKControl* pOpen = AddItem<CQTKRibbonBackstageCommand>(L"Open", kCommandOpen);
    CQTKRibbonBackstageTab* pInfo = AddItem<CQTKRibbonBackstageTab>(L"Info");
    AddItem<CQTKRibbonBackstageTab>(L"Print");
    RecordingPage* pPage = MakePage(1, FALSE);
    const HWND hPage = pPage->GetSafeHwnd();
    pInfo->SetPageWindow(hPage);
    pInfo->DefaultItem = TRUE;
    ASSERT_TRUE(Open());
    const CPoint pt = pOpen->GetRect().CenterPoint();
    // Moving over Open makes it hot, and pressing makes it focused. No button-up follows, so the
    // command does not run.
    m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    m_pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    ASSERT_TRUE(m_pView->IsHotControl(pOpen));
    ASSERT_TRUE(m_pView->IsFocusedControl(pOpen));
    ASSERT_TRUE(m_pView->IsActiveTab(pInfo));
    ASSERT_EQ(::GetParent(hPage), m_pView->GetSafeHwnd());

    // The collection holds the only reference: the control is freed by its removal.
    m_pView->GetControls()->Remove(GetParam().activeTab ? static_cast<CQTKControl*>(pInfo) : pOpen);
    // When the active tab goes, the view has no active tab, its page is back with the frame and
    // hidden, and the page rectangle is empty.
    if (GetParam().activeTab) {
        EXPECT_EQ(nullptr, m_pView->GetActiveTab());
        EXPECT_EQ(::GetParent(hPage), m_host.FrameHwnd()) << "the page of a removed tab goes back to the frame";
        EXPECT_FALSE(::IsWindowVisible(hPage));
        EXPECT_TRUE(m_pView->GetPageRect().IsRectEmpty());
    } else {
        // When the command goes, the view holds no hot or focused control.
        EXPECT_EQ(nullptr, m_pView->GetHotControl());
        EXPECT_EQ(nullptr, m_pView->GetFocusedControl());
    }
    // What the view does next must not reach the removed control: a layout, a paint, keys, a close.
    m_host.ResizeFrame(760, 560);
    // The resize triggers a layout, and the paint that follows must not touch the removed control.
    PumpMessages();
    ::UpdateWindow(m_pView->GetSafeHwnd());
    // Down, Return and a mouse-leave follow, to exercise focus movement, execution and hot
    // tracking after the removal.
    m_pView->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    m_pView->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    m_pView->SendMessage(WM_MOUSELEAVE, 0, 0);
    // Closing must still give the page back alive, and Open must never have run.
    m_pView->Close();
    PumpMessages();
    EXPECT_EQ(nullptr, m_pView->GetSafeHwnd());
    ASSERT_TRUE(::IsWindow(hPage)) << "the page went down with the view";
    EXPECT_EQ(::GetParent(hPage), m_host.FrameHwnd());
    EXPECT_LT(LogIndexOf(WM_COMMAND, kCommandOpen), 0);
}

INSTANTIATE_TEST_SUITE_P(Controls, BackstageRemovalTest,
                         ::testing::Values(LeavingControl{"ActiveTab", true}, LeavingControl{"HotAndFocused", false}),
                         [](const ::testing::TestParamInfo<LeavingControl>& info) {
                             // Each instance is named after its LeavingControl name.
                             return std::string(info.param.name);
                         });

// The system button lets go of the open view (the last reference): the view goes, and everything it
// changed goes back as a close puts it back: the button's open state, the hidden windows, the page,
// the ribbon's backstage mode.
TEST_F(BackstageViewTest, AViewReleasedWhileOpenLeavesNothingOpenBehind)
{
    CQTKRibbonBackstageTab* pInfo = AddItem<CQTKRibbonBackstageTab>(L"Info");
    RecordingPage* pPage = MakePage(1, FALSE);
    const HWND hPage = pPage->GetSafeHwnd();
    pInfo->SetPageWindow(hPage);
    pInfo->DefaultItem = TRUE;
    ASSERT_TRUE(Open());
    // Set by hand here, so the test can check that the view's end clears it.
    m_pRibbon->m_bBackstageMode = TRUE;   // as an application that draws the mode sets it
    const HWND hView = m_pView->GetSafeHwnd();
    ASSERT_TRUE(m_pButton->IsPopupOpen());
    ASSERT_FALSE(::IsWindowVisible(m_hOther));

    // The button lets go of the open view. Everything that opening changed must be undone without
    // a close call.
    m_pButton->SetCommandBar(nullptr);
    m_pView = nullptr;   // gone with its last reference
    PumpMessages();

    // The window is gone, the button is no longer open, backstage mode is off, the frame's
    // children are visible again, and the page is alive, hidden and back with the frame.
    EXPECT_FALSE(::IsWindow(hView));
    EXPECT_FALSE(m_pButton->IsPopupOpen());
    EXPECT_FALSE(m_pRibbon->m_bBackstageMode);
    EXPECT_TRUE(::IsWindowVisible(m_hOther));
    EXPECT_TRUE(::IsWindowVisible(m_host.m_pane.GetSafeHwnd()));
    ASSERT_TRUE(::IsWindow(hPage)) << "the page went down with the view";
    EXPECT_EQ(::GetParent(hPage), m_host.FrameHwnd());
    EXPECT_FALSE(::IsWindowVisible(hPage));
    // The frame's keys reach the frame again: no hook of the view is left on it.
    ::SendMessageW(m_host.FrameHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    // The ribbon is repainted after the view is gone. No check follows, so this part passes if the
    // frame's Escape and the paint complete without reaching the freed view.
    m_pRibbon->Invalidate();
    ::UpdateWindow(m_pRibbon->GetSafeHwnd());
}
}  // namespace
