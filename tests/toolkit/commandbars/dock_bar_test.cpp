/*
 * Tests the dock bar's row arrangement, its side and orientation, its entry list, the facts it
 * gives the theme's painting hook, its part in a frame's layout, and the dock context's clamping
 * of a dragged floating rect. Row cases go through Arrange, which turns each triple of preferred
 * place, length and minimum into a DOCK_INFO record, runs the static ArrangeRow and maps the
 * resulting rects back to their stored order. Because of that mapping, expectations read in stored
 * order even when ArrangeRow reorders the array. The window tests create real windows and destroy
 * them at the end; the WM_SIZEPARENT test also sends from a second thread.
 */
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/commandbars/dock_context.h"
#include "toolkit/themes/office2003_theme.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// One bar of a row: where it asked to be, its length and the length it may shrink to.
struct RowBar
{
    // The left coordinate the bar asks for. The record spans it over length, 22 pixels high.
    int preferred;
    int length;
    int minLength;
};

// The left and right coordinates the row gave a bar.
struct Placed
{
    int left;
    int right;
};

// Builds the records in stored order, arranges them and answers the places in stored order.
BOOL Arrange(const std::vector<RowBar>& bars, int nLength, std::vector<Placed>& placed, int& overflow)
{
    CQTKDockBar::CDockInfoArray infos;
    for (int i = 0; i < (int)bars.size(); ++i) {
        CQTKDockBar::DOCK_INFO d = {};
        d.rcBar = CRect(bars[i].preferred, 0, bars[i].preferred + bars[i].length, 22);
        d.rcPreferred = d.rcBar;
        // nOrder keeps the stored index, which is the only link back to a result once ArrangeRow
        // has rearranged the records.
        d.nOrder = i;
        d.nMinLength = bars[i].minLength;
        infos.Add(d);
    }
    // -1 marks "no overflow"; when the row cannot hold the bars, it comes back as the stored index
    // of the bar that does not fit.
    overflow = -1;
    const BOOL fits = CQTKDockBar::ArrangeRow(infos, nLength, &overflow);
    placed.assign(bars.size(), Placed{0, 0});
    for (int i = 0; i < (int)infos.GetSize(); ++i)
        placed[infos[i].nOrder] = Placed{infos[i].rcBar.left, infos[i].rcBar.right};
    return fits;
}
} // namespace

// Worked case: three 150-long bars with a minimum of 60 in a row of 250. The last shrinks to 60 at
// 190..250, the middle to 60 at 130..190, and the first keeps the 130 that is left. With 400, only
// the last shrinks, to 100.
TEST(DockBarRow, PushPullAndSqueezeKeepBarsApartInsideTheRow)
{
    struct Case
    {
        const char* name;
        std::vector<RowBar> bars;
        int length;
        std::vector<Placed> expected;
    } cases[] = {
        {"overlaps pushed right", {{0, 100, 100}, {50, 100, 100}, {300, 100, 100}}, 400, {{0, 100}, {100, 200}, {300, 400}}},
        {"past the end pulled back", {{300, 150, 150}, {0, 150, 150}}, 400, {{250, 400}, {0, 150}}},
        // The bar docked first keeps its place; the later one gives way to the left.
        {"earlier bar keeps its place", {{150, 100, 100}, {100, 100, 100}}, 400, {{150, 250}, {50, 150}}},
        // The end of the row gives way first: the last bar shrinks, the others keep their places.
        {"shrinkable bars squeezed", {{0, 150, 60}, {0, 150, 60}, {0, 150, 60}}, 400, {{0, 150}, {150, 300}, {300, 400}}},
        // Below its minimum the last bar moves left and the one before it shrinks in turn.
        {"squeezed down to the minimum", {{0, 150, 60}, {0, 150, 60}, {0, 150, 60}}, 250, {{0, 130}, {130, 190}, {190, 250}}},
        {"one bar longer than the row", {{0, 500, 500}}, 400, {{0, 400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Placed> placed;
        int overflow = 0;
        EXPECT_TRUE(Arrange(c.bars, c.length, placed, overflow));
        EXPECT_EQ(overflow, -1);
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].left, c.expected[i].left) << "bar " << i;
            EXPECT_EQ(placed[i].right, c.expected[i].right) << "bar " << i;
        }
    }
}

// The bars' minimums add up past 400 (3 x 140 = 420 at best), so ArrangeRow answers FALSE and
// names the bar at the row's end.
TEST(DockBarRow, TheLastBarOverflowsWhenMinimumsDoNotFit)
{
    struct Case
    {
        const char* name;
        std::vector<RowBar> bars;
        int expectedOverflow;
    } cases[] = {
        {"bars that may not shrink", {{0, 150, 150}, {0, 150, 150}, {0, 150, 150}}, 2},
        {"minimums too long", {{0, 150, 140}, {0, 150, 140}, {0, 150, 140}}, 2},
        // Sorted by place, the bar stored first is the last in the row.
        {"last in the row, not in storage", {{300, 150, 150}, {0, 150, 150}, {100, 150, 150}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Placed> placed;
        int overflow = -1;
        EXPECT_FALSE(Arrange(c.bars, 400, placed, overflow));
        EXPECT_EQ(overflow, c.expectedOverflow);
    }
}

TEST(DockBar, SideComesFromTheDockStyle)
{
    // Align bits choose top 0, bottom 1, left 2, right 3, with top winning over left. A border bit
    // picks the side opposite it, no bit gives 3, and in these cases only the top and bottom align
    // bits count as horizontal.
    struct Case { DWORD style; int side; BOOL horizontal; } cases[] = {
        {CBRS_ALIGN_TOP, 0, TRUE},
        {CBRS_BORDER_BOTTOM, 0, FALSE},
        {CBRS_ALIGN_BOTTOM, 1, TRUE},
        {CBRS_BORDER_TOP, 1, FALSE},
        {CBRS_ALIGN_LEFT, 2, FALSE},
        {CBRS_BORDER_RIGHT, 2, FALSE},
        {CBRS_ALIGN_RIGHT, 3, FALSE},
        {0, 3, FALSE},
        {CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT, 0, TRUE},
    };
    for (const Case& c : cases) {
        CQTKDockBar bar;
        bar.DockStyle = c.style;
        EXPECT_EQ(bar.DockPosition(), c.side) << std::hex << c.style;
        EXPECT_EQ(bar.IsHorizontal(), c.horizontal) << std::hex << c.style;
    }
}

TEST(DockBar, EntriesAreRowsEndedByNull)
{
    // A new dock bar holds one entry: the null that ends its only, empty row. FindBar finds that
    // null at 0, answers -1 when given a second argument of 0, and reading past the end throws.
    CQTKDockBar bar;
    ASSERT_EQ(bar.GetEntryCount(), 1);
    EXPECT_EQ(bar.GetEntry(0), nullptr);
    EXPECT_EQ(bar.FindBar(nullptr), 0);
    EXPECT_EQ(bar.FindBar(nullptr, 0), -1);
    EXPECT_THROW(bar.GetEntry(1), CInvalidArgException*);
}

// The gradient look paints a dock area from what the dock bar tells it.
TEST(DockBar, TellsTheGradientLookItsSideStyleAndArea)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    CQTKDockBar bar;
    // The bar is aligned to the bottom; MoveWindow then gives it a known 280x26 size without
    // repainting, so the client rect it reports is known.
    ASSERT_TRUE(bar.Create(&parent, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM, CBRS_ALIGN_BOTTOM, 0xE81B));
    ::MoveWindow(bar.m_hWnd, 0, 150, 280, 26, FALSE);
    // The theme's hook must be set for the call below.
    ASSERT_NE(CQTKCommandBarsOffice2003Theme::s_pfnDockBarFacts, nullptr);
    CQTKCommandBarsOffice2003Theme::DockAreaFacts facts = {};
    ASSERT_TRUE(CQTKCommandBarsOffice2003Theme::s_pfnDockBarFacts(&bar, &facts));
    // Side 1 is the bottom, as in the DockPosition cases. The style reports its bottom align
    // together with WS_CLIPSIBLINGS, and a plain parent has no DWM frame.
    EXPECT_EQ(facts.nDockPosition, 1);
    EXPECT_EQ(facts.dwStyle & (CBRS_ALIGN_ANY | WS_CLIPSIBLINGS), DWORD(CBRS_ALIGN_BOTTOM | WS_CLIPSIBLINGS));
    EXPECT_EQ(facts.rcClient, CRect(0, 0, 280, 26));
    EXPECT_FALSE(facts.bDwmFrame);
    char className[32] = {};
    ::GetClassNameA(bar.m_hWnd, className, sizeof(className));
    EXPECT_STREQ(className, "QTKDockBar");
    bar.DestroyWindow();
    parent.DestroyWindow();
}

// WM_SIZEPARENT carries a pointer; a dock bar must act on it only inside its frame's own layout.
TEST(DockBar, TakesItsEdgeInTheFrameLayoutAndIgnoresSizeParentFromElsewhere)
{
    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 320,
                               240, nullptr, nullptr));
    struct Edge { DWORD align; UINT id; } edges[] = {
        {CBRS_ALIGN_TOP, 0xE81B}, {CBRS_ALIGN_BOTTOM, 0xE81C}, {CBRS_ALIGN_LEFT, 0xE81D}, {CBRS_ALIGN_RIGHT, 0xE81E}};
    CQTKDockBar bars[4];
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(bars[i].Create(&frame, WS_CHILD | WS_VISIBLE | edges[i].align, edges[i].align, edges[i].id));
    // The pane takes AFX_IDW_PANE_FIRST, so the frame's layout gives it whatever area the control
    // bars leave.
    CWnd pane;
    ASSERT_TRUE(pane.CreateEx(0, AfxRegisterWndClass(0), L"pane", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, frame.m_hWnd,
                              reinterpret_cast<HMENU>((UINT_PTR)AFX_IDW_PANE_FIRST)));
    ::SetWindowPos(frame.m_hWnd, nullptr, 0, 0, 360, 260, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    ::GetClientRect(frame.m_hWnd, &client);
    // Converts a window's screen rect into frame client coordinates.
    auto placeOf = [&](HWND hWnd) {
        CRect rc;
        ::GetWindowRect(hWnd, &rc);
        ::MapWindowPoints(HWND_DESKTOP, frame.m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    };
    // Empty dock bars take no room: they lie along their edges and the pane keeps the client area.
    EXPECT_EQ(placeOf(bars[0].m_hWnd).top, 0);
    EXPECT_EQ(placeOf(bars[0].m_hWnd).Width(), client.Width());
    EXPECT_EQ(placeOf(bars[1].m_hWnd).top, client.bottom);
    EXPECT_EQ(placeOf(pane.m_hWnd), client);

    const LPARAM bogus = 0x00000010;  // reading this as a layout record would fault
    std::atomic<LRESULT> fromThread(-1);
    // Sent from another thread, WM_SIZEPARENT arrives outside any frame layout, and the bar must
    // answer 0 without touching lParam.
    std::thread other([&] { fromThread = ::SendMessageW(bars[0].m_hWnd, WM_SIZEPARENT, 0, bogus); });
    // A send from another thread is delivered only while this thread checks its queue, so the loop
    // peeks until the result has arrived and no sent message has been pending for 50 ms.
    while (fromThread == -1 || ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_SENDMESSAGE) != WAIT_TIMEOUT) {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    other.join();
    EXPECT_EQ(fromThread, 0);
    // On the frame's own thread but outside its layout, the bottom bar ignores the message as
    // well.
    EXPECT_EQ(::SendMessageW(bars[1].m_hWnd, WM_SIZEPARENT, 0, bogus), 0);
    frame.DestroyWindow();
}

TEST(DockContext, FloatingBarKeepsTenPixelsOnTheWorkArea)
{
    // KeepVisible slides the rect, keeping its size, so that at least 10 pixels overlap the work
    // area on each axis. For example, a top of 700 becomes 550 (560 - 10), a right of -200 becomes
    // 10, and a bottom of -170 becomes 10, which puts the top at -20.
    const CRect work(0, 0, 800, 560);
    struct Case { const char* name; CRect dragged; CRect expected; } cases[] = {
        {"inside stays", CRect(100, 100, 300, 130), CRect(100, 100, 300, 130)},
        {"below the bottom", CRect(100, 700, 300, 730), CRect(100, 550, 300, 580)},
        {"just at the bottom", CRect(100, 550, 300, 580), CRect(100, 550, 300, 580)},
        {"above the top", CRect(100, -200, 300, -170), CRect(100, -20, 300, 10)},
        {"past the right", CRect(900, 100, 1100, 130), CRect(790, 100, 990, 130)},
        {"past the left", CRect(-400, 100, -200, 130), CRect(-190, 100, 10, 130)},
        {"past a corner", CRect(-400, 900, -200, 930), CRect(-190, 550, 10, 580)},
    };
    for (const Case& c : cases) {
        const CRect rc = CQTKDockContext::KeepVisible(c.dragged, work);
        EXPECT_TRUE(::EqualRect(&rc, &c.expected)) << c.name << ": " << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
    }
}
