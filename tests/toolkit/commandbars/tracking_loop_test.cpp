// The modal loop of a tracking bar: messages keep flowing to their windows while it runs, a
// button press outside the tracked bars ends it and stays queued for the application, and a quit
// request taken while tracking is put back for the application's own loop.
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/mouse_manager.h"

using namespace bar_host;

namespace
{
class LoopBar : public HostBar
{
public:
    BOOL SetTrackingMode(int nMode, BOOL, BOOL) override
    {
        modes.push_back(nMode);
        TrackingMode = nMode;
        return TRUE;
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message == WM_LBUTTONDOWN)
            ++presses;
        return HostBar::OnWndMsg(message, wParam, lParam, pResult);
    }
    std::vector<int> modes;
    int presses = 0;
};

LoopBar* g_loopBar = nullptr;

// Ends tracking from inside the loop, as a closing popup would; also keeps a broken loop from
// hanging the run.
void CALLBACK StopTracking(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(hWnd, id);
    if (g_loopBar)
        g_loopBar->TrackingMode = 0;
}

void Press(POINT pt)
{
    ::SetCursorPos(pt.x, pt.y);
    INPUT input[2] = {};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].type = INPUT_MOUSE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, input, sizeof(INPUT));
}

class TrackingLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner(40, 40, 480, 160));
        bar = new LoopBar;
        g_loopBar = bar;
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 200, 40)));
        ::SetForegroundWindow(owner.GetSafeHwnd());
        PumpMessages();
        bar->TrackingMode = 1;
        QTKThreadMouseManager()->AddTrackedBar(bar);
    }
    void TearDown() override
    {
        QTKThreadMouseManager()->RemoveTrackedBar(bar);
        bar->TrackingMode = 0;
        g_loopBar = nullptr;
        bar->InternalRelease();
        PumpMessages();
    }
    POINT ScreenPoint(HWND hWnd, int x, int y) const
    {
        RECT rc;
        ::GetWindowRect(hWnd, &rc);
        return POINT{rc.left + x, rc.top + y};
    }

    HostOwner owner;
    LoopBar* bar = nullptr;
};
} // namespace

TEST_F(TrackingLoopTest, QuitTakenWhileTrackingIsPutBackForTheApplication)
{
    ::SetTimer(owner.GetSafeHwnd(), 1, 5000, &StopTracking);
    ::PostQuitMessage(7);
    bar->RunTrackingLoop();
    ::KillTimer(owner.GetSafeHwnd(), 1);
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
    EXPECT_TRUE(bar->modes.empty());
}

TEST_F(TrackingLoopTest, PressOutsideEndsTrackingAndStaysQueued)
{
    ::SetTimer(owner.GetSafeHwnd(), 1, 5000, &StopTracking);
    Press(ScreenPoint(owner.GetSafeHwnd(), 350, 120));
    bar->RunTrackingLoop();
    ::KillTimer(owner.GetSafeHwnd(), 1);
    EXPECT_EQ((std::vector<int>{0}), bar->modes);
    MSG msg;
    EXPECT_TRUE(::PeekMessageW(&msg, owner.GetSafeHwnd(), WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
}

TEST_F(TrackingLoopTest, PressInsideTheBarIsDispatchedAndTrackingGoesOn)
{
    ::SetTimer(owner.GetSafeHwnd(), 1, 600, &StopTracking);
    Press(ScreenPoint(bar->GetSafeHwnd(), 100, 20));
    bar->RunTrackingLoop();
    EXPECT_TRUE(bar->modes.empty());
    EXPECT_EQ(1, bar->presses);
}
