// The menu title bar in a frame: which caption buttons the frame's styles give, where they stand
// (as a recording frame theme sizes them), the title centred in what remains or hidden when it
// does not fit, the maximised MDI child shown only by its icon, and the mouse handed to the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/host_resource_ids.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/controls_layout.h"
#include "toolkit/commandbars/menu_title_bar.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/office2000_theme.h"

using namespace bar_host;

namespace
{
// Every caption cell is 30 x 20; the expected rectangles below are built from these numbers.
const int kButtonWidth = 30, kButtonHeight = 20;
const DWORD kCommit = QTKLayoutCommit | QTKLayoutHorizontalDock | QTKLayoutStretch;

// The frame theme as the title bar sees it: fixed button sizes and margins, draw calls recorded.
class RecordingFramePaintManager : public CQTKFramePaintManager
{
public:
    // One call recorded for each caption button the bar draws, in the order the calls are made.
    struct DrawCall
    {
        UINT command;
        CRect rc;
        BOOL pressed, selected, active;
    };
    explicit RecordingFramePaintManager(CQTKPaintManager* pPaintManager) : CQTKFramePaintManager(pPaintManager) {}
    HRGN GetFrameRegion(CQTKCommandBarsFrameHook*, int, int) override { return nullptr; }
    void DrawFrame(CDC*, CQTKCommandBarsFrameHook*) override {}
    void DrawCaptionButtonEx(CDC*, CRect, UINT, BOOL, BOOL, BOOL, CQTKRibbonBar*) override {}
    void RefreshMetrics() override {}
    CSize GetCaptionButtonSize(UINT, CWnd*) override { return CSize(kButtonWidth, kButtonHeight); }
    CRect GetCaptionButtonMargins() override { return CRect(1, 2, 3, 4); }
    // Draws nothing; it only records the call, so tests can check the command, rectangle and
    // states.
    void DrawCaptionButton(CDC*, CRect rc, UINT nSysCommand, BOOL bPressed, BOOL bSelected, BOOL bActive) override
    {
        draws.push_back({nSysCommand, rc, bPressed, bSelected, bActive});
    }
    std::vector<DrawCall> draws;
};

// Hands the title bar the recording paint manager. The m_bActive member it inherits sets the
// active state that the draws report.
class RecordingFrameHook : public CQTKCommandBarsFrameHook
{
public:
    explicit RecordingFrameHook(CQTKFramePaintManager* pFrame) : m_frame(pFrame) {}

protected:
    CQTKFramePaintManager* GetFramePaintManagerInForce() override { return m_frame; }

private:
    CQTKFramePaintManager* m_frame;
};

// SetUp builds the theme, then the recording frame paint manager over it, then the hook, and gives
// the hook to the manager. TearDown clears the manager's hook before deleting the hook and paint
// manager, and releases the theme last.
class MenuTitleBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theme = new CQTKCommandBarsOffice2000Theme();
        theme->RefreshMetrics();
        framePaint = new RecordingFramePaintManager(theme);
        hook = new RecordingFrameHook(framePaint);
        manager.Options = &options;
        manager.FrameHook = hook;
    }
    void TearDown() override
    {
        // MakeFrame took an extra reference with InternalAddRef. The bar is removed from the
        // manager and then that reference is dropped.
        if (bar) {
            manager.RemoveCommandBar(bar);
            bar->InternalRelease();
        }
        manager.FrameHook = nullptr;
        if (frame.m_hWnd)
            frame.DestroyWindow();
        delete hook;
        delete framePaint;
        theme->InternalRelease();
        PumpMessages();
    }

    // A frame with a system menu and both boxes, less removeStyle, with its title and a title bar.
    void MakeFrame(DWORD removeStyle, DWORD addExStyle, const wchar_t* title, UINT menu = IDR_HOST_MENU)
    {
        ASSERT_TRUE(frame.CreateOwner(40, 40, 600, 200));
        const DWORD style = (DWORD)::GetWindowLongW(frame.m_hWnd, GWL_STYLE) | WS_SYSMENU | WS_MINIMIZEBOX |
                            WS_MAXIMIZEBOX;
        ::SetWindowLongW(frame.m_hWnd, GWL_STYLE, (LONG)(style & ~removeStyle));
        if (addExStyle)
            ::SetWindowLongW(frame.m_hWnd, GWL_EXSTYLE, ::GetWindowLongW(frame.m_hWnd, GWL_EXSTYLE) | addExStyle);
        ::SetWindowTextW(frame.m_hWnd, title);
        manager.SiteWindow = &frame;
        bar = static_cast<CQTKMenuTitleBar*>(RUNTIME_CLASS(CQTKMenuTitleBar)->CreateObject());
        bar->CommandBars = &manager;
        bar->SiteWindow = &frame;
        bar->OwnerWindow = &frame;
        bar->SetPaintManager(theme);
        manager.Bars.Add(bar);
        // The fixture's own reference, dropped in TearDown or at the end of a case.
        bar->InternalAddRef();
        ASSERT_TRUE(bar->CreateToolBar(&frame, FALSE));
        ASSERT_TRUE(bar->LoadMenuBar(menu));
        Layout(600);
    }

    // Lays the bar out at the given width and sizes its window to the result.
    void Layout(int width)
    {
        const CSize size = bar->CalcDockingLayout(width, kCommit);
        bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Keeps the four system command ids in control order, which is the order the buttons are
    // placed from the right.
    std::vector<UINT> CaptionButtonIds() const
    {
        std::vector<UINT> ids;
        for (int i = 0; i < bar->ControlCount(); ++i) {
            const UINT id = (UINT)bar->ControlAt(i)->GetID();
            if (id == SC_CLOSE || id == SC_RESTORE || id == SC_MAXIMIZE || id == SC_MINIMIZE)
                ids.push_back(id);
        }
        return ids;
    }

    CQTKControl* Caption() const { return bar->GetControls()->FindById(QTK_ID_MENU_TITLE_CAPTION); }

    HostOwner frame;
    CommandBarsOptions options;
    CQTKCommandBars manager;
    CQTKPaintManager* theme = nullptr;
    RecordingFramePaintManager* framePaint = nullptr;
    RecordingFrameHook* hook = nullptr;
    CQTKMenuTitleBar* bar = nullptr;
};
} // namespace

TEST_F(MenuTitleBarTest, TheFramesStylesChooseTheCaptionButtonsPlacedFromTheRight)
{
    struct Case
    {
        const char* name;
        DWORD removeStyle, addExStyle;
        std::vector<UINT> ids; // in placing order, from the right
    } cases[] = {
        {"minimise and maximise", 0, 0, {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE}},
        {"no boxes", WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, {SC_CLOSE}},
        {"tool window", 0, WS_EX_TOOLWINDOW, {SC_CLOSE}},
        {"no system menu", WS_SYSMENU, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFrame(c.removeStyle, c.addExStyle, L"Title");
        EXPECT_EQ(c.ids, CaptionButtonIds());
        CRect client;
        bar->GetClientRect(&client);
        // Buttons are placed leftward from the bar's client right edge.
        int right = client.right;
        for (UINT id : c.ids) {
            CQTKControl* button = bar->GetControls()->FindById((int)id);
            ASSERT_NE(nullptr, button);
            // Margins 1, 2, 3, 4 inside a 30 x 20 cell that ends where the previous one began.
            EXPECT_EQ(CRect(right - kButtonWidth + 1, 2, right - 3, kButtonHeight - 4), button->GetRect()) << id;
            EXPECT_TRUE(button->ResolveEnabled()) << id;
            right -= kButtonWidth;
        }
        // Each case removes and releases its bar and destroys the frame, so the next MakeFrame
        // starts from nothing.
        manager.RemoveCommandBar(bar);
        bar->InternalRelease();
        bar = nullptr;
        frame.DestroyWindow();
        PumpMessages();
    }
}

TEST_F(MenuTitleBarTest, TheTitleIsCentredInTheFreeSpaceOrHiddenWhenItDoesNotFit)
{
    MakeFrame(WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, L"Centred");
    CQTKControl* caption = Caption();
    ASSERT_NE(nullptr, caption);
    // TextWidth is the caption's measured text width, used to predict where it is placed.
    const int width = static_cast<CQTKMenuTitleBarCaption*>(caption)->TextWidth;
    ASSERT_GT(width, 0);
    CQTKControl* close = bar->GetControls()->FindById(SC_CLOSE);
    ASSERT_NE(nullptr, close);
    CRect client;
    bar->GetClientRect(&client);
    EXPECT_TRUE(caption->IsVisible());
    // For example, a client width of 600 and a text width of 60 put the title's left edge at 300 -
    // 30 = 270.
    EXPECT_EQ(client.Width() / 2 - width / 2, caption->GetRect().left) << "centred on the bar";
    EXPECT_EQ(caption->GetRect().left + width, caption->GetRect().right);
    EXPECT_LT(caption->GetRect().right, close->GetRect().left);

    // A title wider than what the menu and the close button leave.
    ::SetWindowTextW(frame.m_hWnd, std::wstring(300, L'W').c_str());
    // The bar is reloaded and laid out again at 600 with the 300-character title.
    ASSERT_TRUE(bar->LoadMenuBar(IDR_HOST_MENU));
    Layout(600);
    ASSERT_NE(nullptr, Caption());
    // The caption control is still present but hidden, and the close button stays.
    EXPECT_FALSE(Caption()->IsVisible());
    EXPECT_EQ(std::vector<UINT>{SC_CLOSE}, CaptionButtonIds());
}

TEST_F(MenuTitleBarTest, CloseFollowsTheSystemMenuExceptOnAToolWindow)
{
    struct Case
    {
        const char* name;
        DWORD addExStyle;
        BOOL enabled;
    } cases[] = {{"frame with a greyed close", 0, FALSE}, {"tool window", WS_EX_TOOLWINDOW, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFrame(0, c.addExStyle, L"Title");
        ::EnableMenuItem(::GetSystemMenu(frame.m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        Layout(600);
        CQTKControl* close = bar->GetControls()->FindById(SC_CLOSE);
        ASSERT_NE(nullptr, close);
        // Comparing with != 0 turns any non-zero BOOL into TRUE before the match.
        EXPECT_EQ(c.enabled, close->ResolveEnabled() != 0);
        manager.RemoveCommandBar(bar);
        bar->InternalRelease();
        bar = nullptr;
        frame.DestroyWindow();
        PumpMessages();
    }
}

TEST_F(MenuTitleBarTest, CaptionButtonsDrawThroughTheFrameThemeAndSendTheirCommands)
{
    MakeFrame(0, 0, L"Title");
    ::RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
    std::vector<UINT> drawn;
    // Each recorded rectangle must equal the rectangle of the control with that command.
    for (const auto& call : framePaint->draws) {
        drawn.push_back(call.command);
        EXPECT_EQ(bar->GetControls()->FindById((int)call.command)->GetRect(), call.rc);
        EXPECT_TRUE(call.active) << "enabled, and the hook reports an active frame";
    }
    // The draw order matches the placing order from the right.
    EXPECT_EQ((std::vector<UINT>{SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE}), drawn);

    // With the hook reporting an inactive frame, every call on the next repaint must report
    // inactive.
    hook->m_bActive = FALSE;
    framePaint->draws.clear();
    ::RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_FALSE(framePaint->draws.empty());
    for (const auto& call : framePaint->draws)
        EXPECT_FALSE(call.active);

    // Clears what the frame has recorded, so only the message from this click is counted.
    frame.Forget();
    bar->GetControls()->FindById(SC_MINIMIZE)->Execute();
    // Swallows WM_SYSCOMMAND with result 0, so the frame's default handling never runs for it.
    frame.answer = [](UINT message, WPARAM, LPARAM, LRESULT& result) {
        result = 0;
        return message == WM_SYSCOMMAND;
    };
    PumpMessages();
    const std::vector<Received> commands = frame.Of(WM_SYSCOMMAND);
    // Exactly one system command arrives, carrying SC_MINIMIZE.
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ((WPARAM)SC_MINIMIZE, commands[0].wParam);
}

TEST_F(MenuTitleBarTest, WithoutAFrameHookNoCaptionButtonsAreMade)
{
    // The hook is cleared before the bar is built, so the layout has no frame paint manager to
    // size buttons with.
    manager.FrameHook = nullptr;
    MakeFrame(0, 0, L"Title");
    EXPECT_TRUE(CaptionButtonIds().empty());
    ASSERT_NE(nullptr, bar->GetControls()->FindById(QTK_ID_MENU_TITLE_ICON));
    EXPECT_EQ(0, bar->GetControls()->FindById(QTK_ID_MENU_TITLE_ICON)->GetIndex()) << "the icon comes first";
}

TEST_F(MenuTitleBarTest, AMaximisedMdiChildShowsOnlyItsIconInTheBar)
{
    const wchar_t kChildClass[] = L"MenuTitleBarTestChild";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &::DefMDIChildProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kChildClass;
    wc.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    ::RegisterClassW(&wc);
    MakeFrame(0, 0, L"Title");
    // The flag is set after the bar is loaded; HookFrameWindows is called once the MDI client
    // exists.
    bar->Flags |= QTK_MENUBAR_SYSMENU_ICON;
    CLIENTCREATESTRUCT ccs = {nullptr, 50000};
    HWND client = ::CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 40, 600,
                                    150, frame.m_hWnd, nullptr, ::GetModuleHandleW(nullptr), &ccs);
    ASSERT_NE(nullptr, client);
    bar->HookFrameWindows();
    MDICREATESTRUCTW mcs = {};
    mcs.szClass = kChildClass;
    mcs.szTitle = L"Document";
    mcs.hOwner = ::GetModuleHandleW(nullptr);
    mcs.cx = 300;
    mcs.cy = 120;
    HWND child = (HWND)::SendMessageW(client, WM_MDICREATE, 0, (LPARAM)&mcs);
    ASSERT_NE(nullptr, child);
    ::SendMessageW(client, WM_MDIMAXIMIZE, (WPARAM)child, 0);
    PumpFor(150);
    EXPECT_NE(nullptr, bar->GetControls()->FindById(QTK_ID_MDI_SYSMENU));
    // None of the child's own buttons is made; only its icon control exists.
    for (UINT id : {QTK_ID_MDI_MINIMIZE, QTK_ID_MDI_RESTORE, QTK_ID_MDI_CLOSE})
        EXPECT_EQ(nullptr, bar->GetControls()->FindById((int)id)) << id;
    EXPECT_EQ((std::vector<UINT>{SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE}), CaptionButtonIds())
        << "the frame's own buttons stay";
    manager.RemoveCommandBar(bar);
    bar->InternalRelease();
    bar = nullptr;
    ::DestroyWindow(client);
}

TEST_F(MenuTitleBarTest, ADoubleClickMaximisesAndRestoresAndARightClickAsksForTheWindowMenu)
{
    MakeFrame(0, 0, L"Title");
    CQTKControl* caption = Caption();
    ASSERT_NE(nullptr, caption);
    const CPoint onTitle = caption->GetRect().CenterPoint();
    // Coordinates are in the bar's client space, at the centre of the title.
    const LPARAM at = MAKELPARAM(onTitle.x, onTitle.y);

    ASSERT_FALSE(::IsZoomed(frame.m_hWnd));
    ::SendMessageW(bar->m_hWnd, WM_LBUTTONDBLCLK, 0, at);
    PumpMessages();
    EXPECT_TRUE(::IsZoomed(frame.m_hWnd));
    ::SendMessageW(bar->m_hWnd, WM_LBUTTONDBLCLK, 0, at);
    PumpMessages();
    EXPECT_FALSE(::IsZoomed(frame.m_hWnd));

    std::vector<Received> requests;
    // The frame answers message 0x313 with 0 and stops its default handling, so only the request
    // is recorded.
    frame.answer = [](UINT message, WPARAM, LPARAM, LRESULT& result) {
        result = 0;
        return message == 0x313;
    };
    frame.Forget();
    ::SendMessageW(bar->m_hWnd, WM_RBUTTONDOWN, 0, at);
    // The right click is sent, not posted, and the request is checked without pumping.
    requests = frame.Of(0x313);
    ASSERT_EQ(1u, requests.size());
    // The request carries the bar's window in wParam and the click point in screen coordinates in
    // lParam.
    EXPECT_EQ((WPARAM)bar->m_hWnd, requests[0].wParam);
    CPoint screen = onTitle;
    bar->ClientToScreen(&screen);
    EXPECT_EQ(MAKELPARAM(screen.x, screen.y), requests[0].lParam);

    // On a menu item the toolbar's own handling runs: no window menu.
    frame.Forget();
    // When the icon is control 0, control 1 is taken as the menu item to click; otherwise the
    // point falls back to (0,0).
    const CPoint onMenu = bar->GetControls()->FindById(QTK_ID_MENU_TITLE_ICON)->GetIndex() == 0
                              ? bar->ControlAt(1)->GetRect().CenterPoint()
                              : CPoint(0, 0);
    ::SendMessageW(bar->m_hWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(onMenu.x, onMenu.y));
    EXPECT_TRUE(frame.Of(0x313).empty());
}

TEST(MenuTitleBarClassTest, TheTitleBarIsCreatedByClassNameAndClonedAsATitleBar)
{
    // Built from the class name string, the title bar is not customisable, has TitleIconId -1 and
    // reports the menu bar type.
    CObject* object = CRuntimeClass::CreateObject("CQTKMenuTitleBar");
    CQTKMenuTitleBar* bar = DYNAMIC_DOWNCAST(CQTKMenuTitleBar, object);
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->IsMenuTitleBar());
    EXPECT_TRUE(bar->IsKindOf(RUNTIME_CLASS(CQTKMenuBar)));
    EXPECT_FALSE(bar->Customizable);
    EXPECT_EQ(-1, bar->TitleIconId);
    EXPECT_EQ(qtkBarTypeMenuBar, bar->GetType());
    bar->ResourceId = IDR_HOST_MENU;
    // The clone is still a title bar and keeps the ResourceId. Both objects are released at the
    // end of the test.
    CQTKCommandBar* clone = bar->Clone(FALSE);
    ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(CQTKMenuTitleBar, clone));
    EXPECT_EQ((UINT)IDR_HOST_MENU, static_cast<CQTKMenuTitleBar*>(clone)->ResourceId);
    clone->InternalRelease();
    bar->InternalRelease();
}

// The manager finds its title bar under the menu bar's id only; the first bar with that id decides.
TEST(MenuTitleBarClassTest, TheManagerFindsTheTitleBarAsTheFirstBarWithTheMenuBarsId)
{
    enum Kind { Title, Menu, Tool };
    struct Bar
    {
        Kind kind;
        UINT id;
    };
    struct Case
    {
        const char* name;
        std::vector<Bar> bars;
        // Index into the case's bars, or -1 when FindMenuTitleBar should return null.
        int found;  // index of the bar expected, -1 for none
    } cases[] = {
        {"no bars", {}, -1},
        {"a title bar", {{Title, 1}}, 0},
        {"a toolbar before the title bar", {{Tool, 5}, {Title, 1}}, 1},
        {"a plain menu bar", {{Menu, 1}}, -1},
        {"a plain menu bar first under the same id", {{Menu, 1}, {Title, 1}}, -1},
        {"a title bar under another id", {{Tool, 1}, {Title, 2}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKCommandBars manager;
        for (const Bar& b : c.bars) {
            // Picks the runtime class for each bar's kind; each bar gets only its BarID before
            // being added.
            CRuntimeClass* cls = b.kind == Title  ? RUNTIME_CLASS(CQTKMenuTitleBar)
                                 : b.kind == Menu ? RUNTIME_CLASS(CQTKMenuBar)
                                                  : RUNTIME_CLASS(CQTKToolBar);
            CQTKCommandBar* bar = static_cast<CQTKCommandBar*>(cls->CreateObject());
            bar->BarID = b.id;
            manager.Bars.Add(bar);
        }
        CQTKMenuTitleBar* expected =
            c.found < 0 ? nullptr : static_cast<CQTKMenuTitleBar*>(manager.Bars[c.found]);
        EXPECT_EQ(expected, manager.FindMenuTitleBar());
        // Each bar is released and the list is emptied, so the manager going out of scope finds no
        // bars.
        for (int i = 0; i < (int)manager.Bars.GetSize(); ++i)
            manager.Bars[i]->InternalRelease();
        manager.Bars.RemoveAll();
    }
}
