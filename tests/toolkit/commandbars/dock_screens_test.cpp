// Screens of the docking scenes under theme 0: a frame with toolbars docked at its edges in two
// rows and a floating toolbar. The dock-bar face is the theme's colour 15 wherever no bar covers
// it, and the floating caption is drawn in the active-caption colours.
#include <gtest/gtest.h>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/dock_frame_host.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

TEST(DockScreensTest, FrameWithDockedRowsAndAFloatingToolbar)
{
    DockFrameHost host;  // starts the toolkit's services, which the theme switch needs
    CQTKPaintManager::SetTheme(0);
    ASSERT_TRUE(host.Create(CRect(30, 30, 630, 430)));
    CQTKToolBar* top = host.AddToolBar(0x3F, qtkBarTop);
    CQTKToolBar* second = host.AddToolBar(0x3F, qtkBarTop);
    CQTKToolBar* left = host.AddToolBar(0x3F, qtkBarLeft);
    CQTKToolBar* floating = host.AddToolBar(0x3F, qtkBarFloating);
    ASSERT_TRUE(top && second && left && floating);
    floating->Title = L"Floating";
    CPoint at(300, 200);
    host.m_frame.ClientToScreen(&at);
    floating->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Without a window manager a new window is told it is inactive: activate the frame, whose
    // floating bars follow it.
    ::SetForegroundWindow(host.m_frame.m_hWnd);
    ::SetActiveWindow(host.m_frame.m_hWnd);
    host.m_frame.SendMessage(WM_NCACTIVATE, TRUE, 0);
    PumpMessages();

    ::RedrawWindow(host.m_frame.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    ::RedrawWindow(floating->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    PumpMessages();
    const screen_shots::Shot shot = screen_shots::capture(host.m_frame.m_hWnd);
    ASSERT_FALSE(shot.empty());
    EXPECT_FALSE(screen_shots::save(shot, L"commandbars", L"theme-0", L"docked-and-floating").empty());

    // The top dock bar right of its bars, in shot coordinates.
    const COLORREF face = CQTKPaintManager::GlobalInstance()->LookupColor(15);
    CRect dock = host.PlaceOf(&host.DockBar(0));
    const CRect bars = host.PlaceOf(second);
    CRect free(bars.right + 4, dock.top + 2, dock.right - 4, dock.bottom - 2);
    free.OffsetRect(shot.client.left, shot.client.top);
    ASSERT_FALSE(free.IsRectEmpty());
    EXPECT_GT(screen_shots::share(shot, free, face), 0.95) << "dock-bar face";

    // The floating bar's caption strip.
    CRect caption;
    ::GetWindowRect(floating->m_hWnd, &caption);
    caption = CRect(caption.left + DpiScaleHorizontal(4), caption.top + DpiScaleVertical(4),
                    caption.left + DpiScaleHorizontal(24), caption.top + DpiScaleVertical(8));
    caption.OffsetRect(-shot.window.left, -shot.window.top);
    const COLORREF active = ::GetSysColor(COLOR_ACTIVECAPTION);
    const COLORREF gradient = ::GetSysColor(COLOR_GRADIENTACTIVECAPTION);
    EXPECT_GT(screen_shots::share(shot, caption, active, 12) + screen_shots::share(shot, caption, gradient, 12), 0.5)
        << "active caption";
}
