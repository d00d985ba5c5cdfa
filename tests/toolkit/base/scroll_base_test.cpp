#include "toolkit/base/scroll_base.h"

#include "tests/toolkit/base/toolkit_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace
{
class TestScrollBar : public CQTKScrollBase
{
public:
    CWnd* GetParentWindow() const override { return nullptr; }
    CQTKScrollBarPaintManager* GetScrollBarPaintManager() const override { return nullptr; }
    QTKScrollMetrics GetScrollMetrics() const override { return metrics; }
    void GetScrollBarRect(RECT* rect) override { *rect = bar; }
    void GetScrollInfo(SCROLLINFO* si) override
    {
        si->nMin = minimum;
        si->nMax = maximum;
        si->nPage = page;
        si->nPos = pos;
    }
    void RedrawScrollBar() override { ++redraws; }
    void DoScroll(int code, int position) override { scrolls.emplace_back(code, position); }

    QTKScrollMetrics metrics = {17, 17, 0};
    RECT bar = {0, 0, 17, 100};
    int minimum = 0, maximum = 99, pos = 0;
    UINT page = 10;
    int redraws = 0;
    std::vector<std::pair<int, int>> scrolls;
};
} // namespace

TEST(ScrollBaseTest, GeometryTable)
{
    struct Case
    {
        int length, minimum, maximum, page, pos, fixedThumb;
        int thumb, scrollable, thumbStart;
    } cases[] = {
        {100, 0, 99, 10, 0, 0, 8, 58, 17},     // MulDiv(66, 10, 100) = 7, raised to half the arrow
        {100, 0, 99, 10, 90, 0, 8, 58, 75},    // last page: thumb at the end of the track
        {100, 0, 99, 50, 45, 0, 33, 33, 47},
        {100, 0, 99, 100, 0, 0, 66, 0, 16},    // range equals the page: one pixel before the track
        {100, 0, 99, 10, 150, 0, 8, 58, 81},   // position clamped to the maximum (99)
        {100, 0, 99, 10, 0, 20, 20, 46, 17},   // fixed thumb length
        {20, 0, 99, 10, 0, 0, 8, -8, 10},      // arrows shrink to half the bar
    };
    for (const auto& c : cases)
    {
        TestScrollBar sb;
        sb.bar = RECT{0, 0, 17, c.length};
        sb.minimum = c.minimum;
        sb.maximum = c.maximum;
        sb.page = static_cast<UINT>(c.page);
        sb.pos = c.pos;
        sb.metrics.cThumb = c.fixedThumb;
        sb.UpdateScrollGeometry();
        EXPECT_EQ(c.thumb, sb.m_spi.pxThumbLength) << c.page << " " << c.pos;
        EXPECT_EQ(c.scrollable, sb.m_spi.pxScrollable) << c.page << " " << c.pos;
        EXPECT_EQ(c.thumbStart, sb.m_spi.pxThumbStart) << c.page << " " << c.pos;
        EXPECT_EQ(sb.m_spi.pxThumbStart + sb.m_spi.pxThumbLength, sb.m_spi.pxThumbEnd);
    }
    TestScrollBar horizontal;
    horizontal.m_bVertical = FALSE;
    horizontal.bar = RECT{10, 0, 110, 17};
    horizontal.metrics = {20, 17, 0};
    horizontal.UpdateScrollGeometry();
    EXPECT_EQ(30, horizontal.m_spi.pxFirstArrowEnd);
    EXPECT_EQ(90, horizontal.m_spi.pxSecondArrowStart);
    EXPECT_EQ(10, horizontal.m_spi.pxThumbLength);
}

TEST(ScrollBaseTest, HitTestsAndPositions)
{
    TestScrollBar sb;
    sb.pos = 40;
    sb.UpdateScrollGeometry();
    const int thumbStart = sb.m_spi.pxThumbStart;
    struct Case
    {
        POINT pt;
        int hit;
    } cases[] = {
        {{5, 0}, QTK_HTSCROLLUP},        {{5, 16}, QTK_HTSCROLLUP},
        {{5, 83}, QTK_HTSCROLLDOWN},     {{5, 99}, QTK_HTSCROLLDOWN},
        {{5, 17}, QTK_HTSCROLLUPPAGE},   {{5, thumbStart}, QTK_HTSCROLLTHUMB},
        {{5, thumbStart + 8}, QTK_HTSCROLLDOWNPAGE}, {{20, 50}, 0}, {{5, 100}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hit, sb.ScrollPartAtPoint(c.pt)) << c.pt.y;
    sb.m_spi.pxExtraLimit = 80;
    EXPECT_EQ(QTK_HTSCROLLPOPUP, sb.ScrollPartAtPoint(POINT{5, 90}));
    EXPECT_EQ(QTK_HTSCROLLUP, sb.ScrollPartAtPoint(POINT{5, 3}));
    sb.m_bDisabled = TRUE;
    EXPECT_EQ(0, sb.ScrollPartAtPoint(POINT{5, 3}));

    sb.m_spi.pxExtraLimit = 0;
    EXPECT_EQ(0, ScrollPosFromTrackPixel(sb.m_spi, 5));
    EXPECT_EQ(0, ScrollPosFromTrackPixel(sb.m_spi, 17));
    EXPECT_EQ(::MulDiv(90, 29, 58), ScrollPosFromTrackPixel(sb.m_spi, 17 + 29));
    EXPECT_EQ(90, ScrollPosFromTrackPixel(sb.m_spi, 17 + 58));
    EXPECT_EQ(90, ScrollPosFromTrackPixel(sb.m_spi, 99));

    RECT cell = {0, 10, 50, 30};
    RECT third = GetVerticalStripCell(cell, 3);
    EXPECT_EQ(50, third.top);
    EXPECT_EQ(70, third.bottom);
}

TEST(ScrollBaseTest, ThumbDragFollowsTheMouseAndSnapsBack)
{
    TestWindow window(WS_POPUP, 0, 50, 50, 200, 200);  // hidden: no wait for the display on destruction
    TestScrollBar sb;
    sb.bar = RECT{0, 0, 17, 100};
    sb.pos = 0;
    sb.UpdateScrollGeometry();
    const HWND hwnd = window.hwnd();
    // Queue the whole gesture; the tracking loop reads it from the queue.
    ::PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 20 + 29));     // 29 pixels down
    ::PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5 + 1000, 60));  // far sideways
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5 + 1000, 60));
    sb.RunPartTracking(hwnd, POINT{5, 20}, &sb.m_spi, FALSE);
    ASSERT_GE(sb.scrolls.size(), 3u);
    EXPECT_EQ(std::make_pair(SB_THUMBTRACK, 0), sb.scrolls[0]);
    EXPECT_EQ(std::make_pair(SB_THUMBTRACK, ::MulDiv(90, 29, 58)), sb.scrolls[1]);
    EXPECT_EQ(std::make_pair(SB_THUMBTRACK, 0), sb.scrolls.back());  // snapped back to the start
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(nullptr, sb.m_pTracking);
}

TEST(ScrollBaseTest, ArrowClickScrollsOnceAtOnce)
{
    TestWindow window(WS_POPUP, 0, 50, 50, 200, 200);  // hidden: no wait for the display on destruction
    TestScrollBar sb;
    sb.UpdateScrollGeometry();
    ::PostMessageW(window.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 90));
    sb.RunPartTracking(window.hwnd(), POINT{5, 90}, &sb.m_spi, FALSE);
    ASSERT_EQ(1u, sb.scrolls.size());
    EXPECT_EQ(SB_LINEDOWN, sb.scrolls[0].first);
    EXPECT_GT(sb.redraws, 0);

    // Range equal to the page: a click on the thumb starts no drag.
    TestScrollBar full;
    full.page = 100;
    full.UpdateScrollGeometry();
    full.RunPartTracking(window.hwnd(), POINT{5, 50}, &full.m_spi, FALSE);
    EXPECT_TRUE(full.scrolls.empty());
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST(ScrollBaseTest, JumpClickCentresTheThumbOnTheCursor)
{
    TestWindow window(WS_POPUP, 0, 50, 50, 200, 200);  // hidden: no wait for the display on destruction
    TestScrollBar sb;
    sb.UpdateScrollGeometry();
    ::PostMessageW(window.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 60));
    sb.RunPartTracking(window.hwnd(), POINT{5, 60}, &sb.m_spi, TRUE);
    ASSERT_FALSE(sb.scrolls.empty());
    EXPECT_EQ(SB_THUMBTRACK, sb.scrolls[0].first);
    EXPECT_EQ(ScrollPosFromTrackPixel(sb.m_spi, 60 - 4), sb.scrolls[0].second);
}

namespace
{
class TimedScrollBar : public TestScrollBar
{
public:
    void DoScroll(int code, int position) override
    {
        TestScrollBar::DoScroll(code, position);
        times.push_back(::GetTickCount());
    }
    std::vector<DWORD> times;
};
} // namespace

TEST(ScrollBaseTest, HeldArrowRepeatsAfterTheFirstDelayThenFaster)
{
    TestWindow window(WS_POPUP, 0, 50, 50, 200, 200);
    TimedScrollBar sb;
    sb.UpdateScrollGeometry();
    POINT screen = {5, 90};
    ::ClientToScreen(window.hwnd(), &screen);
    ASSERT_TRUE(::SetCursorPos(screen.x, screen.y));
    const UINT dbl = ::GetDoubleClickTime();
    const HWND hwnd = window.hwnd();
    // The button goes up a little after the first repeat, from another thread.
    std::thread releaser([hwnd, dbl]() {
        ::Sleep(dbl * 4 / 5 + dbl);
        ::PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 90));
    });
    const DWORD start = ::GetTickCount();
    sb.RunPartTracking(hwnd, POINT{5, 90}, &sb.m_spi, FALSE);
    releaser.join();
    ASSERT_GE(sb.times.size(), 3u);
    for (const auto& s : sb.scrolls)
        EXPECT_EQ(SB_LINEDOWN, s.first);
    EXPECT_LT(sb.times[0] - start, 200u);                    // at once
    EXPECT_GE(sb.times[1] - sb.times[0] + 20, dbl * 4 / 5);  // after 4/5 of the double-click time
    // Then faster: the later repeats come every tenth of it (a loaded machine may stretch some).
    DWORD shortest = 0xFFFFFFFF;
    for (size_t i = 2; i < sb.times.size(); ++i)
        shortest = std::min<DWORD>(shortest, sb.times[i] - sb.times[i - 1]);
    EXPECT_LT(shortest, dbl / 2);
}

TEST(ScrollBaseTest, SizeBoxTicksAndStyleValue)
{
    TestScrollBar sb;
    sb.UpdateScrollGeometry();
    ASSERT_EQ(QTK_HTSCROLLUP, sb.ScrollPartAtPoint(POINT{5, 3}));
    sb.m_bSizeBox = TRUE;
    for (POINT pt : {POINT{5, 3}, POINT{5, 50}, POINT{5, 90}})
        EXPECT_EQ(0, sb.ScrollPartAtPoint(pt)) << pt.y;

    int count = -1;
    EXPECT_EQ(nullptr, sb.GetTickList(&count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(0u, sb.GetStyleValue());
    double ticks[] = {0.5, 10.0, 99.0};
    sb.SetTickList(ticks, 3);
    ticks[1] = -7.0;  // the list is a copy
    const double* held = sb.GetTickList(&count);
    ASSERT_EQ(3, count);
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(0.5, held[0]);
    EXPECT_EQ(10.0, held[1]);
    EXPECT_EQ(99.0, held[2]);
    // Handing back the list it read keeps it, whatever the allocator does with a freed block.
    sb.SetTickList(held, count);
    held = sb.GetTickList(&count);
    ASSERT_EQ(3, count);
    EXPECT_EQ((std::vector<double>{0.5, 10.0, 99.0}), std::vector<double>(held, held + count));
    sb.SetStyleValue(7);
    EXPECT_EQ(7u, sb.GetStyleValue());
    // The style value is independent of the list.
    sb.SetTickList(nullptr, 0);
    EXPECT_EQ(nullptr, sb.GetTickList(&count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(7u, sb.GetStyleValue());
    sb.SetTickList(ticks, 2);  // freed by the destructor (checked under the heap checker)
}

namespace
{
// Copies the tracking view at every scroll the loop asks for.
class ViewingScrollBar : public TestScrollBar
{
public:
    void DoScroll(int code, int position) override
    {
        TestScrollBar::DoScroll(code, position);
        QTKScrollTrackingView view = {-1, -1, -1};
        const BOOL tracking = GetTrackingView(&view);
        seen.push_back({tracking, view.pressed, view.dragging, view.newPos});
    }
    struct Seen
    {
        BOOL tracking, pressed, dragging;
        int newPos;
    };
    std::vector<Seen> seen;
};
}  // namespace

TEST(ScrollBaseTest, TrackingViewShowsTheLoopsStateOnlyWhileItRuns)
{
    TestWindow window(WS_POPUP, 0, 50, 50, 200, 200);
    ViewingScrollBar sb;
    sb.UpdateScrollGeometry();
    QTKScrollTrackingView view = {};
    EXPECT_FALSE(sb.GetTrackingView(&view));

    // An arrow held inside its part: pressed, no drag.
    ::PostMessageW(window.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 90));
    sb.RunPartTracking(window.hwnd(), POINT{5, 90}, &sb.m_spi, FALSE);
    ASSERT_FALSE(sb.seen.empty());
    EXPECT_TRUE(sb.seen[0].tracking);
    EXPECT_TRUE(sb.seen[0].pressed);
    EXPECT_FALSE(sb.seen[0].dragging);
    EXPECT_FALSE(sb.GetTrackingView(&view));

    // A thumb drag: dragging, and the position reached is the one scrolled to.
    ViewingScrollBar drag;
    drag.UpdateScrollGeometry();
    ::PostMessageW(window.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 20 + 29));
    ::PostMessageW(window.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 20 + 29));
    drag.RunPartTracking(window.hwnd(), POINT{5, 20}, &drag.m_spi, FALSE);
    ASSERT_GE(drag.seen.size(), 2u);
    EXPECT_TRUE(drag.seen[1].tracking);
    EXPECT_TRUE(drag.seen[1].dragging);
    EXPECT_EQ(::MulDiv(90, 29, 58), drag.seen[1].newPos);
    EXPECT_EQ(drag.scrolls[1].second, drag.seen[1].newPos);
    EXPECT_FALSE(drag.GetTrackingView(&view));
}
