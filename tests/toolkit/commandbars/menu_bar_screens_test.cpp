// Screens of the menu bar's frame scenes: a menu title bar with the frame's caption buttons and an
// MDI frame whose maximised child shows its icon and buttons in the menu bar (under themes 0, 1
// and 2), and a popup torn off into a floating toolbar (theme 0). Pixel checks use the theme's
// colours and the system's.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/host_resource_ids.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/controls_layout.h"
#include "toolkit/commandbars/menu_title_bar.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
const DWORD kCommit = QTKLayoutCommit | QTKLayoutHorizontalDock | QTKLayoutStretch;

// Repaints the window and all its children at once, pumps messages so posted work runs, then
// captures and saves the picture under commandbars/theme-N/scene. It returns the shot for pixel
// checks. nTheme only names the folder and does not change the theme.
screen_shots::Shot Save(HWND hWnd, const wchar_t* scene, int nTheme = 0)
{
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    PumpMessages();
    // The first capture's result is discarded; only the second is checked, saved and returned.
    screen_shots::capture(hWnd);
    const screen_shots::Shot shot = screen_shots::capture(hWnd);
    EXPECT_FALSE(shot.empty());
    // For example, nTheme 2 gives the folder name "theme-2".
    const std::wstring theme = L"theme-" + std::to_wstring(nTheme);
    EXPECT_FALSE(screen_shots::save(shot, L"commandbars", theme.c_str(), scene).empty());
    return shot;
}

// Maps a rectangle from hWnd's client coordinates to the screen, then into the shot by subtracting
// the captured window's top-left. For example, a control at (10,4) in a bar whose client origin is
// at screen (48,70) lands at (58,74) on the screen, which is (18,34) in a shot of a window at
// (40,40).
RECT InShot(const screen_shots::Shot& shot, HWND hWnd, CRect rc)
{
    ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    rc.OffsetRect(-shot.window.left, -shot.window.top);
    return rc;
}

// Caption buttons as the system draws them, for the screens only.
class SystemCaptionButtons : public CQTKFramePaintManager
{
public:
    explicit SystemCaptionButtons(CQTKPaintManager* pPaintManager) : CQTKFramePaintManager(pPaintManager) {}
    HRGN GetFrameRegion(CQTKCommandBarsFrameHook*, int, int) override { return nullptr; }
    void DrawFrame(CDC*, CQTKCommandBarsFrameHook*) override {}
    void DrawCaptionButtonEx(CDC*, CRect, UINT, BOOL, BOOL, BOOL, CQTKRibbonBar*) override {}
    void RefreshMetrics() override {}
    // Fixed 24 x 22 cells with margins 1, 2, 1, 2 give the bar a known size for each caption
    // button.
    CSize GetCaptionButtonSize(UINT, CWnd*) override { return CSize(24, 22); }
    CRect GetCaptionButtonMargins() override { return CRect(1, 2, 1, 2); }
    // Picks the system glyph for the command, and any command other than minimise, maximise or
    // restore gets the close glyph. Pressed adds DFCS_PUSHED and an inactive frame adds
    // DFCS_INACTIVE. The selected flag is ignored.
    void DrawCaptionButton(CDC* pDC, CRect rc, UINT nSysCommand, BOOL bPressed, BOOL, BOOL bActive) override
    {
        UINT kind = DFCS_CAPTIONCLOSE;
        if (nSysCommand == SC_MINIMIZE)
            kind = DFCS_CAPTIONMIN;
        else if (nSysCommand == SC_MAXIMIZE)
            kind = DFCS_CAPTIONMAX;
        else if (nSysCommand == SC_RESTORE)
            kind = DFCS_CAPTIONRESTORE;
        ::DrawFrameControl(pDC->m_hDC, &rc, DFC_CAPTION,
                           kind | (bPressed ? DFCS_PUSHED : 0) | (bActive ? 0 : DFCS_INACTIVE));
    }
};

// A frame hook that hands the bar whatever frame paint manager it was built with. It holds only
// the pointer, so that object must outlive the hook's use.
class SystemFrameHook : public CQTKCommandBarsFrameHook
{
public:
    explicit SystemFrameHook(CQTKFramePaintManager* pFrame) : m_frame(pFrame) {}

protected:
    CQTKFramePaintManager* GetFramePaintManagerInForce() override { return m_frame; }

private:
    CQTKFramePaintManager* m_frame;
};

// Sets the theme in SetUp and puts theme 0 back in TearDown, so every test starts from the classic
// theme whatever ran before it.
class MenuBarScreensTest : public ::testing::Test
{
protected:
    // The themed fixture below overrides this to run the same scenes under each parameter.
    virtual int Theme() const { return 0; }
    void SetUp() override
    {
        CQTKPaintManager::SetTheme(Theme());
        // Wine's own visual style is detected as no scheme: pin the blue one.
        CQTKPaintManager::GlobalInstance()->m_nSystemTheme = 1;
        // Metrics are refreshed only after both the theme and the system scheme index are set, so
        // they reflect both.
        CQTKPaintManager::GlobalInstance()->RefreshMetrics();
        // options is declared before manager, so it is destroyed after it and the pointer stays
        // valid for the manager's whole life.
        manager.Options = &options;
        options.PopupAnimation = 5;
    }
    void TearDown() override
    {
        // Tracked popups are closed before any bar is removed. Bars are removed from the last
        // index down, so the indices still to be visited do not shift.
        QTKThreadMouseManager()->CloseTrackedPopups();
        for (int i = manager.GetCount() - 1; i >= 0; --i)
            manager.RemoveCommandBar(manager.GetAt(i));
        // The frame hooks in the test bodies are locals and are already gone here, so the pointer
        // is cleared before messages are pumped.
        manager.FrameHook = nullptr;
        PumpMessages();
        CQTKPaintManager::SetTheme(0);
    }

    HostOwner frame;
    CommandBarsOptions options;
    CQTKCommandBars manager;
};

// The frame scenes again under each theme the frame may run with.
class MenuBarThemedScreensTest : public MenuBarScreensTest, public ::testing::WithParamInterface<int>
{
protected:
    int Theme() const override { return GetParam(); }
};
} // namespace

// Runs each themed scene three times, named Theme0, Theme1 and Theme2.
INSTANTIATE_TEST_SUITE_P(Themes, MenuBarThemedScreensTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Theme" + std::to_string(info.param); });

TEST_P(MenuBarThemedScreensTest, AMenuTitleBarWithTheFramesCaptionButtons)
{
    ASSERT_TRUE(frame.CreateOwner(40, 40, 520, 160));
    ::SetWindowLongW(frame.m_hWnd, GWL_STYLE, ::GetWindowLongW(frame.m_hWnd, GWL_STYLE) | WS_SYSMENU |
                                                  WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    ::SetWindowTextW(frame.m_hWnd, L"Surveillance client");
    ::SetForegroundWindow(frame.m_hWnd);
    // Both objects live on this test's stack; the hook is taken off the manager at the end, before
    // they go.
    SystemCaptionButtons buttons(CQTKPaintManager::GlobalInstance());
    SystemFrameHook hook(&buttons);
    manager.FrameHook = &hook;
    manager.SiteWindow = &frame;

    CQTKMenuTitleBar* bar = static_cast<CQTKMenuTitleBar*>(RUNTIME_CLASS(CQTKMenuTitleBar)->CreateObject());
    bar->CommandBars = &manager;
    bar->SiteWindow = &frame;
    manager.Bars.Add(bar);
    ASSERT_TRUE(bar->CreateToolBar(&frame, FALSE));
    ASSERT_TRUE(bar->LoadMenuBar(IDR_HOST_MENU));
    CRect client;
    frame.GetClientRect(&client);
    // The bar is laid out across the frame's client width and its window is then sized to what the
    // layout returned.
    const CSize size = bar->CalcDockingLayout(client.Width(), kCommit);
    bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);

    const screen_shots::Shot shot = Save(frame.m_hWnd, L"menu-title-bar", Theme());
    CQTKControl* close = bar->GetControls()->FindById(SC_CLOSE);
    ASSERT_NE(nullptr, close);
    // The system's close button: its face, and its cross in the button text colour.
    const RECT closeRect = InShot(shot, bar->m_hWnd, close->GetRect());
    // More than 30% of the close button's pixels are button face, and at least one pixel is in the
    // text colour for the cross.
    EXPECT_GT(screen_shots::share(shot, closeRect, ::GetSysColor(COLOR_BTNFACE)), 0.3);
    EXPECT_GT(screen_shots::share(shot, closeRect, ::GetSysColor(COLOR_BTNTEXT)), 0.0);
    CQTKControl* caption = bar->GetControls()->FindById(QTK_ID_MENU_TITLE_CAPTION);
    ASSERT_NE(nullptr, caption);
    ASSERT_TRUE(caption->IsVisible());
    // Under the classic theme the bar's face is colour 15 beside the title.
    if (Theme() == 0) {
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE),
                  screen_shots::dominant(shot, InShot(shot, bar->m_hWnd, caption->GetRect())));
    }
    // The manager must not keep a pointer to the local hook once this function returns.
    manager.FrameHook = nullptr;
}

TEST_P(MenuBarThemedScreensTest, AnMdiFrameWithAMaximisedChild)
{
    ASSERT_TRUE(frame.CreateOwner(40, 40, 520, 300));
    ::SetForegroundWindow(frame.m_hWnd);
    manager.SiteWindow = &frame;
    // Registering again under a later theme parameter fails, but the class from the first run
    // stays registered, so creating the child still works.
    const wchar_t kChildClass[] = L"MenuBarScreensChild";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &::DefMDIChildProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kChildClass;
    wc.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    ::RegisterClassW(&wc);
    // Gives the MDI children ids from 50000 and no window menu.
    CLIENTCREATESTRUCT ccs = {nullptr, 50000};
    // The client sits at y 26, below the menu bar's row.
    HWND client = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE,
                                    0, 26, 510, 240, frame.m_hWnd, nullptr, ::GetModuleHandleW(nullptr), &ccs);
    ASSERT_NE(nullptr, client);

    CQTKMenuBar* bar = static_cast<CQTKMenuBar*>(RUNTIME_CLASS(CQTKMenuBar)->CreateObject());
    bar->CommandBars = &manager;
    bar->SiteWindow = &frame;
    // With this flag, the maximised child's icon appears as the QTK_ID_MDI_SYSMENU control checked
    // below.
    bar->Flags |= QTK_MENUBAR_SYSMENU_ICON;
    manager.Bars.Add(bar);
    ASSERT_TRUE(bar->CreateToolBar(&frame, FALSE));
    ASSERT_TRUE(bar->LoadMenuBar(IDR_HOST_MENU));
    MDICREATESTRUCTW mcs = {};
    mcs.szClass = kChildClass;
    mcs.szTitle = L"Camera 1";
    mcs.hOwner = ::GetModuleHandleW(nullptr);
    mcs.cx = 300;
    mcs.cy = 150;
    HWND child = (HWND)::SendMessageW(client, WM_MDICREATE, 0, (LPARAM)&mcs);
    ASSERT_NE(nullptr, child);
    ::SendMessageW(client, WM_MDIMAXIMIZE, (WPARAM)child, 0);
    // Messages are pumped for 200 ms in 5 ms steps so the bar can pick up the maximised child. The
    // unsigned subtraction stays correct even if the tick count wraps around during the wait.
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 200) {
        PumpMessages();
        ::Sleep(5);
    }
    // 510 matches the width given to the MDI client.
    const CSize size = bar->CalcDockingLayout(510, kCommit);
    bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_NE(nullptr, bar->GetControls()->FindById(QTK_ID_MDI_SYSMENU));
    ASSERT_NE(nullptr, bar->GetControls()->FindById(QTK_ID_MDI_CLOSE));

    const screen_shots::Shot shot = Save(frame.m_hWnd, L"mdi-maximised-child", Theme());
    CQTKControl* icon = bar->GetControls()->FindById(QTK_ID_MDI_SYSMENU);
    const RECT iconRect = InShot(shot, bar->m_hWnd, icon->GetRect());
    // If less than 90% of the icon cell is button face, something else, namely the child's icon,
    // was drawn there.
    EXPECT_LT(screen_shots::share(shot, iconRect, ::GetSysColor(COLOR_BTNFACE)), 0.9) << "the child's icon is drawn";
    CQTKControl* close = bar->GetControls()->FindById(QTK_ID_MDI_CLOSE);
    EXPECT_GT(screen_shots::share(shot, InShot(shot, bar->m_hWnd, close->GetRect()), ::GetSysColor(COLOR_BTNTEXT)),
              0.0)
        << "the close glyph";
    // The bar is removed here, before its MDI client goes, so TearDown no longer finds it among
    // the manager's bars.
    manager.RemoveCommandBar(bar);
    ::DestroyWindow(client);
}

TEST_F(MenuBarScreensTest, APopupTornOffIntoAFloatingToolbar)
{
    ASSERT_TRUE(frame.CreateOwner(40, 40, 520, 300));
    ::SetForegroundWindow(frame.m_hWnd);
    manager.SiteWindow = &frame;
    // The popup carries a caption, id and width for its torn-off form, and four host command
    // buttons.
    CQTKPopupBar* popup = CQTKPopupBar::CreatePopupBar(&manager);
    popup->SiteWindow = &frame;
    popup->OwnerWindow = &frame;
    popup->TearOffPopup = TRUE;
    popup->TearOffCaption = L"Cameras";
    popup->TearOffId = 4712;
    popup->TearOffWidth = 400;
    for (int id : {ID_HOST_OPEN, ID_HOST_SAVE, ID_HOST_CUT, ID_HOST_PASTE})
        popup->GetControls()->Add(qtkControlButton, id);
    // The popup is shown and pumped first; only then is it turned into a floating bar that
    // TornOffBar hands back.
    ASSERT_TRUE(popup->PopupAt(120, 120));
    PumpMessages();
    popup->ShowTornOffBar(FALSE, 300, 200);
    CQTKToolBar* torn = popup->TornOffBar;
    ASSERT_NE(nullptr, torn);
    ::SetForegroundWindow(frame.m_hWnd);
    PumpMessages();

    // Only theme 0 is captured for this scene.
    const screen_shots::Shot shot = Save(torn->m_hWnd, L"torn-off-toolbar");
    CQTKToolBar::CControlButtonHide* hide = torn->FindHideButton();
    ASSERT_NE(nullptr, hide);
    ASSERT_TRUE(hide->IsVisible());
    // The floating caption in the active-caption colours, and the close cross drawn on it.
    const RECT hideRect = InShot(shot, torn->m_hWnd, hide->GetRect());
    // More than 30% of the hide button is the active caption colour, and at least one pixel
    // matches the caption text colour.
    EXPECT_GT(screen_shots::share(shot, hideRect, ::GetSysColor(COLOR_ACTIVECAPTION)), 0.3);
    EXPECT_GT(screen_shots::share(shot, hideRect, ::GetSysColor(COLOR_CAPTIONTEXT), 24), 0.0) << "the close cross";
    // Tracked popups are closed before the popup's reference is released.
    QTKThreadMouseManager()->CloseTrackedPopups();
    popup->InternalRelease();
}
