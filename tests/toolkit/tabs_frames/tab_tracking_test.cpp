// The modal loops of a strip on a real window: the mouse messages are posted before the loop
// starts (or by a thread timer while it runs), as a user's input would arrive.
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/tabs_frames/tab_strip_fixture.h"
#include "toolkit/base/draw_helpers.h"

namespace
{
// Packs client coordinates into a mouse message's LPARAM, x in the low word and y in the high
// word, as the strip's loops read them from posted messages.
LPARAM Point(int x, int y)
{
    return MAKELPARAM(x, y);
}

// Integer halves: a tab spanning x 2 to 82 gives 42, a point well inside it for hit tests.
CPoint Centre(const CRect& rc)
{
    return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// Everything left in the thread's queue is taken out and dispatched; answers whether a quit was among it, and
// its exit code.
bool DrainQueueFindQuit(WPARAM* code)
{
    bool quit = false;
    MSG msg;
    // With a null window and PM_REMOVE, every message of the thread is taken, including thread
    // messages such as WM_QUIT that belong to no window.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        // A quit is not dispatched; the loop goes on so the rest of the queue is still emptied,
        // and the code kept is that of the last quit seen.
        if (msg.message == WM_QUIT)
        {
            quit = true;
            *code = msg.wParam;
            continue;
        }
        // Dispatched, or a pending WM_PAINT would be found again and again.
        ::DispatchMessageW(&msg);
    }
    return quit;
}

// Messages a thread timer posts once, after a delay, to the host window while a loop runs.
struct Delayed
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// The batch the pending thread timer will post; PostLater fills it and PostDelayed empties it once
// posted.
std::vector<Delayed> g_delayed;

// A thread timer's callback runs only when some loop dispatches its WM_TIMER, so these messages
// reach the host only if the strip's modal loop dispatches while it waits.
void CALLBACK PostDelayed(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // Killing the timer first makes it fire once, however long the loop runs afterwards.
    for (const Delayed& d : g_delayed)
        ::PostMessageW(d.hwnd, d.message, d.wParam, d.lParam);
    g_delayed.clear();
}

// Takes the messages by value and moves them into the shared batch, replacing whatever was there.
void PostLater(UINT ms, std::vector<Delayed> messages)
{
    g_delayed = std::move(messages);
    ::SetTimer(nullptr, 0, ms, &PostDelayed);
}

// A strip of five 80-pixel tabs on a 300 x 100 window.
struct WindowStrip
{
    explicit WindowStrip(std::initializer_list<int> lengths = {80, 80, 80, 80, 80}, DWORD exStyle = 0)
        : paint(new FixturePaintManager), host(paint, 300, 100, exStyle)
    {
        // From here the host holds the paint manager's only reference the test took.
        paint->InternalRelease();
        for (int length : lengths)
        {
            CQTKTabManagerItem* pItem = new CQTKTabManagerItem;
            pItem->m_nTag = length;
            host.InsertItemAt(-1, pItem);
        }
        ::SetForegroundWindow(host.hwnd());
        ::SetActiveWindow(host.hwnd());
        PumpMessages();
        // Tests read the tabs' rectangles right after construction, so the strip is laid out here
        // with its window already shown and active.
        host.Reposition();
    }
    CQTKTabManagerItem* Item(int i) const { return host.GetItem(i); }
    // Tests use index 1 as the right arrow and index 2 as the button they set to always shown.
    CQTKTabManagerNavigateButton* Button(int i) { return host.GetNavigateButtons()[i]; }
    // Posted rather than sent: the message waits in the queue until the strip's modal loop reads
    // it, as real input would.
    void Post(UINT message, WPARAM wParam, LPARAM lParam) { ::PostMessageW(host.hwnd(), message, wParam, lParam); }

    FixturePaintManager* paint;
    TabHostWindow host;
};
} // namespace

// Both messages are queued before the press, so the loop started by OnLButtonDown finds the move
// and the release at once and ends on the release.
TEST(TabTracking, DraggingOverASlotThreePlacesAwayMovesTheTabThreeTimes)
{
    EnsureToolkitServices();
    WindowStrip strip;
    ASSERT_NE(nullptr, strip.host.hwnd());
    CQTKTabManagerItem* pDragged = strip.Item(0);
    const CPoint start = Centre(pDragged->GetRect());
    const CPoint target = Centre(strip.Item(3)->GetRect());
    strip.Post(WM_MOUSEMOVE, MK_LBUTTON, Point(target.x, target.y));
    strip.Post(WM_LBUTTONUP, 0, Point(target.x, target.y));
    EXPECT_TRUE(strip.host.OnLButtonDown(strip.host.hwnd(), start.x, start.y, FALSE));
    // Each slot passed is one swap (0 with 1, 1 with 2, 2 with 3), while the host hears of a
    // single move from 0 to 3.
    EXPECT_EQ(3, strip.host.swaps);
    ASSERT_EQ(1u, strip.host.moves.size());
    EXPECT_EQ(pDragged, strip.host.moves[0].item);
    EXPECT_EQ(0, strip.host.moves[0].from);
    EXPECT_EQ(3, strip.host.moves[0].to);
    EXPECT_EQ(3, pDragged->GetIndex());
    EXPECT_EQ(pDragged, strip.host.GetSelectedItem());
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST(TabTracking, AClickSelectsOnlyWhenReleasedOnThePressedTab)
{
    EnsureToolkitServices();
    struct Case
    {
        const char* what;
        int moveToTab;  // -1: outside every tab
        bool release;   // else Escape
        int expectedSelected;
    };
    const Case cases[] = {
        {"released on the tab", 1, true, 1},
        {"released outside", -1, true, -1},
        {"released on another tab", 2, true, -1},
        {"escape", 1, false, -1},
    };
    for (const Case& c : cases)
    {
        WindowStrip strip;
        strip.host.SetAllowReorder(FALSE);
        // With select-on-press off the tab is chosen only when the release ends the click loop.
        strip.paint->m_bSelectOnButtonDown = FALSE;
        const CPoint press = Centre(strip.Item(1)->GetRect());
        // With one row the header band is 3 + 20 + 1 = 24 pixels deep, so y 80 lies below every
        // tab when the strip sits at the top.
        const CPoint to = c.moveToTab >= 0 ? Centre(strip.Item(c.moveToTab)->GetRect()) : CPoint(150, 80);
        strip.Post(WM_MOUSEMOVE, MK_LBUTTON, Point(to.x, to.y));
        if (c.release)
            strip.Post(WM_LBUTTONUP, 0, Point(to.x, to.y));
        else
            strip.Post(WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_TRUE(strip.host.OnLButtonDown(strip.host.hwnd(), press.x, press.y, FALSE)) << c.what;
        EXPECT_EQ(c.expectedSelected, strip.host.SelectedIndex()) << c.what;
        EXPECT_EQ(nullptr, strip.host.GetPressedItem()) << c.what;
        EXPECT_EQ(nullptr, ::GetCapture()) << c.what;
    }
}

TEST(TabTracking, CancelEscapeAndQuitEndEveryLoop)
{
    EnsureToolkitServices();
    enum Loop
    {
        Click,
        Reorder,
        Press
    };
    enum Ending
    {
        Escape,
        CancelMode,
        Quit
    };
    struct Case
    {
        Loop loop;
        Ending ending;
    };
    const Case cases[] = {{Click, Escape},   {Click, CancelMode},   {Click, Quit},   {Reorder, Escape},
                          {Reorder, CancelMode}, {Reorder, Quit}, {Press, Escape}, {Press, CancelMode},
                          {Press, Quit}};
    for (const Case& c : cases)
    {
        // The loop and ending are printed as their enum numbers, e.g. "loop 1 ending 2" for
        // Reorder ended by Quit.
        const std::string what = "loop " + std::to_string(c.loop) + " ending " + std::to_string(c.ending);
        WindowStrip strip;
        strip.host.SetAllowReorder(c.loop == Reorder);
        strip.paint->m_bSelectOnButtonDown = FALSE;
        CQTKTabManagerNavigateButton* pClose = strip.Button(2);
        pClose->SetMode(QTKTabNavigateButtonAlways);
        // The button's rectangle stays empty until the strip is laid out again after its mode
        // changes, which the assertion below checks.
        strip.host.Reposition();
        const CPoint press = c.loop == Press ? Centre(pClose->GetRect()) : Centre(strip.Item(1)->GetRect());
        ASSERT_FALSE(pClose->GetRect().IsRectEmpty());
        // The move stays on the pressed point, so only the ending decides how each loop stops.
        strip.Post(WM_MOUSEMOVE, MK_LBUTTON, Point(press.x, press.y));
        switch (c.ending)
        {
        case Escape:
            strip.Post(WM_KEYDOWN, VK_ESCAPE, 0);
            break;
        case CancelMode:
            strip.Post(WM_CANCELMODE, 0, 0);
            break;
        // Posted to the thread, not the window: the loop must notice it, stop, and put it back for
        // the thread's own loop, which the drain below checks with its code 7.
        case Quit:
            ::PostThreadMessageW(::GetCurrentThreadId(), WM_QUIT, 7, 0);
            break;
        }
        // A release behind the ending: a loop that ignored the ending would take it as a click.
        strip.Post(WM_LBUTTONUP, 0, Point(press.x, press.y));
        // The answer is not checked; the state left behind is what each case examines.
        strip.host.OnLButtonDown(strip.host.hwnd(), press.x, press.y, FALSE);
        EXPECT_EQ(nullptr, ::GetCapture()) << what;
        if (c.loop == Click) {
            EXPECT_EQ(-1, strip.host.SelectedIndex()) << what << ": ended without a click";
        }
        if (c.loop == Press) {
            EXPECT_TRUE(strip.host.buttonClicks.empty()) << what << ": ended without a click";
        }
        WPARAM code = 0;
        const bool quit = DrainQueueFindQuit(&code);
        // For Escape and CancelMode the queue must hold no quit, so a loop that posted one of its
        // own would fail here.
        EXPECT_EQ(c.ending == Quit, quit) << what << ": the quit stays queued for the thread's loop";
        if (quit) {
            EXPECT_EQ(7u, code) << what;
        }
    }
}

TEST(TabTracking, HotTrackingFollowsTheMouseAndClearsAtMinusOne)
{
    EnsureToolkitServices();
    WindowStrip strip;
    strip.paint->m_bHotTracking = TRUE;
    // Without a window manager a new window is not told it is active: make it so.
    ::SetForegroundWindow(strip.host.hwnd());
    ::SetActiveWindow(strip.host.hwnd());
    ASSERT_TRUE(IsOwnerChainActive(strip.host.hwnd()));
    const CPoint p = Centre(strip.Item(2)->GetRect());
    strip.host.TrackHotItem(strip.host.hwnd(), p.x, p.y);
    EXPECT_EQ(strip.Item(2), strip.host.GetHighlightedItem());
    // Cleared so that only the redraws caused by leaving the tab are examined.
    strip.host.redraws.clear();
    strip.host.TrackHotItem(strip.host.hwnd(), -1, -1);
    EXPECT_EQ(nullptr, strip.host.GetHighlightedItem());
    ASSERT_FALSE(strip.host.redraws.empty());
    // Two pixels wider on each side, as FixedAppearance draws a tab.
    CRect expected = strip.Item(2)->GetRect();
    expected.InflateRect(2, 2);
    EXPECT_EQ(expected, strip.host.redraws[0].rect) << "the old hot tab's draw rectangle is redrawn";
    EXPECT_TRUE(strip.host.redraws[0].animate);
}

// ---------------------------------------------------------------------------------------------
// The press loop of a navigate button

TEST(TabNavigatePress, AHeldArrowScrollsPerTickUntilItIsDisabled)
{
    EnsureToolkitServices();
    WindowStrip strip;
    CQTKTabManagerNavigateButton* pRight = strip.Button(1);
    ASSERT_FALSE(pRight->GetRect().IsRectEmpty());
    ASSERT_TRUE(pRight->IsEnabled());
    const CPoint at = Centre(pRight->GetRect());
    // The right arrow stays enabled while 400 + offset > 265.
    PostLater(700, {{strip.host.hwnd(), WM_LBUTTONUP, 0, Point(at.x, at.y)}});
    // Counted from here because building the strip already laid it out.
    const int before = strip.host.repositions;
    EXPECT_TRUE(strip.host.OnLButtonDown(strip.host.hwnd(), at.x, at.y, FALSE));
    // Seven ticks: -20 ... -140, which the layout pulls back to -135 where the tabs end at the
    // header's end. A tick after that would scroll and re-lay out again.
    EXPECT_EQ(7, strip.host.repositions - before);
    EXPECT_EQ(-135, strip.host.GetScrollOffset());
    EXPECT_FALSE(pRight->IsEnabled());
    EXPECT_EQ(std::vector<int>{1}, strip.host.buttonClicks) << "released inside: one click";
    EXPECT_FALSE(pRight->IsPressed());
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST(TabNavigatePress, OnlyAReleaseInsideClicks)
{
    EnsureToolkitServices();
    struct Case
    {
        const char* what;
        bool moveOutside;
        UINT ending;  // WM_LBUTTONUP or WM_KEYDOWN (Escape)
        bool clicked;
    };
    const Case cases[] = {
        {"release inside", false, WM_LBUTTONUP, true},
        {"release outside", true, WM_LBUTTONUP, false},
        {"escape", false, WM_KEYDOWN, false},
    };
    for (const Case& c : cases)
    {
        WindowStrip strip;
        CQTKTabManagerNavigateButton* pClose = strip.Button(2);
        pClose->SetMode(QTKTabNavigateButtonAlways);
        strip.host.Reposition();
        const CPoint at = Centre(pClose->GetRect());
        // y 80 is below the header band, so the release lands off the button.
        const CPoint release = c.moveOutside ? CPoint(20, 80) : at;
        if (c.moveOutside)
            strip.Post(WM_MOUSEMOVE, MK_LBUTTON, Point(release.x, release.y));
        // The ending comes by timer so that the press loop is already waiting when it arrives; the
        // move, if any, is queued before the press and read first.
        if (c.ending == WM_KEYDOWN)
            PostLater(100, {{strip.host.hwnd(), WM_KEYDOWN, VK_ESCAPE, 0}});
        else
            PostLater(100, {{strip.host.hwnd(), WM_LBUTTONUP, 0, Point(release.x, release.y)}});
        strip.host.OnLButtonDown(strip.host.hwnd(), at.x, at.y, FALSE);
        EXPECT_EQ(c.clicked ? std::vector<int>{2} : std::vector<int>{}, strip.host.buttonClicks) << c.what;
        EXPECT_EQ(nullptr, ::GetCapture()) << c.what;
    }
}

TEST(TabNavigatePress, AHeldButtonWaitsInsteadOfSpinning)
{
    EnsureToolkitServices();
    WindowStrip strip;
    CQTKTabManagerNavigateButton* pClose = strip.Button(2);
    pClose->SetMode(QTKTabNavigateButtonAlways);
    strip.host.Reposition();
    const CPoint at = Centre(pClose->GetRect());
    auto cpu = []() {
        // Thread times are in 100-nanosecond units; dividing kernel plus user time by 10000 gives
        // milliseconds.
        FILETIME created, exited, kernel, user;
        ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
        ULARGE_INTEGER k, u;
        k.LowPart = kernel.dwLowDateTime;
        k.HighPart = kernel.dwHighDateTime;
        u.LowPart = user.dwLowDateTime;
        u.HighPart = user.dwHighDateTime;
        return (k.QuadPart + u.QuadPart) / 10000;  // ms
    };
    PostLater(300, {{strip.host.hwnd(), WM_LBUTTONUP, 0, Point(at.x, at.y)}});
    const ULONGLONG cpuBefore = cpu();
    const DWORD wallBefore = ::GetTickCount();
    strip.host.OnLButtonDown(strip.host.hwnd(), at.x, at.y, FALSE);
    const ULONGLONG cpuUsed = cpu() - cpuBefore;
    const DWORD wall = ::GetTickCount() - wallBefore;
    // GetTickCount is coarse and the timer may fire a little early or late, so 250 ms of the 300
    // ms hold is taken as enough.
    EXPECT_GE(wall, 250u);
    // A loop that waited for messages uses well under half the held time; a polling loop would use
    // close to all of it.
    EXPECT_LT(cpuUsed * 2, wall) << "cpu " << cpuUsed << " ms in " << wall << " ms held";
    EXPECT_EQ(std::vector<int>{2}, strip.host.buttonClicks);
}

TEST(TabTracking, TheHostWindowForwardsMouseAndKeysToTheStrip)
{
    EnsureToolkitServices();
    WindowStrip strip;
    strip.host.SetAllowReorder(FALSE);
    strip.paint->m_bSelectOnButtonDown = TRUE;
    const CPoint p = Centre(strip.Item(2)->GetRect());
    ::SendMessageW(strip.host.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, Point(p.x, p.y));
    EXPECT_EQ(2, strip.host.SelectedIndex());
    ::SendMessageW(strip.host.hwnd(), WM_KEYDOWN, VK_RIGHT, 0);
    // The right arrow key moves the selection from index 2 to the next tab, index 3.
    EXPECT_EQ(3, strip.host.SelectedIndex());
    // A click on the strip's background is not a tab's.
    ::SendMessageW(strip.host.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, Point(150, 80));
    // The point at y 80 is below the tabs, so the selection stays on 3.
    EXPECT_EQ(3, strip.host.SelectedIndex());
    ::SetForegroundWindow(strip.host.hwnd());
    ::SetActiveWindow(strip.host.hwnd());
    ASSERT_TRUE(IsOwnerChainActive(strip.host.hwnd()));
    {
        strip.paint->m_bHotTracking = TRUE;
        // Selecting the fourth tab scrolled the strip: aim at the third one where it is now.
        const CPoint hot = Centre(strip.Item(2)->GetRect());
        ::SendMessageW(strip.host.hwnd(), WM_MOUSEMOVE, 0, Point(hot.x, hot.y));
        EXPECT_EQ(strip.Item(2), strip.host.GetHighlightedItem());
        ::SendMessageW(strip.host.hwnd(), WM_MOUSELEAVE, 0, 0);
        // Leaving the window clears the hot tab the way TrackHotItem at -1, -1 does.
        EXPECT_EQ(nullptr, strip.host.GetHighlightedItem());
    }
    WPARAM code = 0;
    DrainQueueFindQuit(&code);  // paints the strip once through the window
}
