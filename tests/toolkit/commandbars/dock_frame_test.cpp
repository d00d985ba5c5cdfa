// Docking in a real frame: the dock bars hold the edges and the view gets the rest, rows wrap or
// squeeze, stretched bars take rows of their own, the dock bar under a dragged bar is found a
// little beyond its edge, and drags and double clicks driven with real input dock, float, stop
// and keep a floating bar on the screen.
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/dock_frame_host.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/commandbars/dialog_bar.h"
#include "toolkit/commandbars/dock_context.h"

using namespace bar_host;

namespace
{
const UINT_PTR kSafetyTimer = 0x5AFE;
const DWORD kMayDockAnywhere = 0x1F;

// A drag loop that went wrong must not hang the run: the capture is taken away.
void CALLBACK SafetyRelease(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(hWnd, id);
    ::ReleaseCapture();
}

CRect ScreenRectOf(CWnd* pWnd)
{
    CRect rc;
    ::GetWindowRect(pWnd->GetSafeHwnd(), &rc);
    return rc;
}

int IndexIn(CQTKDockBar& dockBar, CQTKToolBar* pBar)
{
    return dockBar.FindBar(pBar);
}

class DockFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Create(CRect(40, 40, 640, 460)));
        ::SetTimer(host.m_frame.m_hWnd, kSafetyTimer, 6000, SafetyRelease);
    }
    void TearDown() override
    {
        ::KillTimer(host.m_frame.m_hWnd, kSafetyTimer);
        if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000)
            SendMouseButton(MOUSEEVENTF_LEFTUP);
        PumpMessages();
    }

    CRect Client() const
    {
        CRect rc;
        ::GetClientRect(host.m_frame.m_hWnd, &rc);
        return rc;
    }

    // The frame's client area becomes cx wide (and keeps its height).
    void SetClientWidth(int cx)
    {
        CRect window = ScreenRectOf(&host.m_frame);
        host.Resize(window.Width() - Client().Width() + cx, window.Height());
    }

    // A drag with real input: press at `from`, move in steps to `to`, release, and let the loop
    // run. `between` runs after the moves, before the release.
    void Drag(CPoint from, CPoint to, const std::vector<WORD>& keysBeforeLastMove = {}, CPoint after = CPoint(-1, -1))
    {
        SendMouseMove(from);
        PumpFor(60);
        SendMouseButton(MOUSEEVENTF_LEFTDOWN);
        const int steps = 6;
        for (int i = 1; i <= steps; ++i)
            SendMouseMove(CPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
        for (WORD vk : keysBeforeLastMove) {
            SendKey(vk, FALSE);
            SendKey(vk, TRUE);
        }
        if (after.x >= 0)
            SendMouseMove(after);
        SendMouseButton(MOUSEEVENTF_LEFTUP);
        PumpFor(400);
    }

    // Where a floating toolbar can be grabbed: its caption strip, left of the close button.
    static CPoint CaptionOf(CQTKToolBar* bar)
    {
        const CRect rc = ScreenRectOf(bar);
        return CPoint(rc.left + DpiScaleHorizontal(8), rc.top + DpiScaleVertical(5));
    }
    // Where a docked horizontal toolbar can be grabbed: its gripper.
    static CPoint GripperOf(CQTKToolBar* bar)
    {
        const CRect rc = ScreenRectOf(bar);
        return CPoint(rc.left + DpiScaleHorizontal(3), rc.top + rc.Height() / 2);
    }

    DockFrameHost host;
};
} // namespace

TEST_F(DockFrameTest, DockBarsHoldTheEdgesAndTheViewGetsTheRestAfterAResize)
{
    CQTKToolBar* bars[4] = {};
    for (int side = 0; side < 4; ++side)
        ASSERT_NE(nullptr, bars[side] = host.AddToolBar(kMayDockAnywhere, side)) << side;

    const CSize sizes[] = {CSize(640, 480), CSize(520, 360), CSize(700, 420)};
    for (const CSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        host.Resize(size.cx, size.cy);
        const CRect client = Client();
        const CRect top = host.PlaceOf(&host.DockBar(0)), bottom = host.PlaceOf(&host.DockBar(1));
        const CRect left = host.PlaceOf(&host.DockBar(2)), right = host.PlaceOf(&host.DockBar(3));
        EXPECT_EQ(CRect(0, 0, client.right, top.bottom), top);
        EXPECT_EQ(CRect(0, bottom.top, client.right, client.bottom), bottom);
        EXPECT_EQ(CRect(0, top.bottom, left.right, bottom.top), left);
        EXPECT_EQ(CRect(right.left, top.bottom, client.right, bottom.top), right);
        // Each dock bar is as thick as the toolbar it holds.
        EXPECT_EQ(host.PlaceOf(bars[0]).Height(), top.Height());
        EXPECT_EQ(host.PlaceOf(bars[1]).Height(), bottom.Height());
        EXPECT_EQ(host.PlaceOf(bars[2]).Width(), left.Width());
        EXPECT_EQ(host.PlaceOf(bars[3]).Width(), right.Width());
        EXPECT_GT(top.Height(), 0);
        EXPECT_GT(left.Width(), 0);
        EXPECT_EQ(CRect(left.right, top.bottom, right.left, bottom.top), host.PlaceOf(&host.Pane()));
        // The toolbars sit inside their dock bars.
        for (int side = 0; side < 4; ++side) {
            CRect inside;
            inside.IntersectRect(host.PlaceOf(bars[side]), host.PlaceOf(&host.DockBar(side)));
            EXPECT_EQ(host.PlaceOf(bars[side]), inside) << "side " << side;
        }
    }
}

TEST_F(DockFrameTest, BarsThatDoNotFitTheirRowWrapUnlessTheyMayShrink)
{
    struct Case
    {
        const char* name;
        DWORD flags;
        double widthInBars;   // the row length in full bar lengths (or minimum lengths)
        BOOL ofMinimum;
        BOOL wraps;
        BOOL firstTwoShareTheRow;
    } cases[] = {
        {"fixed bars wrap", kMayDockAnywhere, 2.5, FALSE, TRUE, TRUE},
        {"shrinking bars are squeezed", kMayDockAnywhere | QTK_BAR_FLAG_HIDE_WRAP, 2.5, FALSE, FALSE, TRUE},
        // Two minimums fit: only the third goes to a further line.
        {"even the minimums do not fit", kMayDockAnywhere | QTK_BAR_FLAG_HIDE_WRAP, 2.5, TRUE, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DockFrameHost row;
        ASSERT_TRUE(row.Create(CRect(40, 40, 900, 300)));
        CQTKToolBar* bars[3] = {};
        for (auto*& bar : bars)
            ASSERT_NE(nullptr, bar = row.AddToolBar(c.flags, 0));
        // Three rows of one bar each: put them into one row, in order.
        const int full = bars[0]->CalcDockingLayout(32767, LM_HORZDOCK | LM_HORZ).cx;
        const int minimum = bars[0]->CalcDockingLayout(1, LM_HORZDOCK | LM_HORZ | QTK_LM_HIDEWRAP).cx;
        for (int i = 0; i < 3; ++i) {
            CRect at = ScreenRectOf(&row.DockBar(0));
            at = CRect(CPoint(at.left + i * full, at.top), CSize(full, 20));
            ASSERT_TRUE(row.m_manager.DockCommandBarAt(bars[i], at, &row.DockBar(0)));
        }
        ASSERT_EQ(row.PlaceOf(bars[0]).top, row.PlaceOf(bars[2]).top) << "one row while it fits";

        const int length = (int)((c.ofMinimum ? minimum : full) * c.widthInBars);
        CRect window = ScreenRectOf(&row.m_frame), client;
        ::GetClientRect(row.m_frame.m_hWnd, &client);
        row.Resize(window.Width() - client.Width() + length, window.Height());

        const CRect first = row.PlaceOf(bars[0]), second = row.PlaceOf(bars[1]), third = row.PlaceOf(bars[2]);
        if (c.firstTwoShareTheRow) {
            EXPECT_EQ(first.top, second.top);
            EXPECT_LE(first.right, second.left);
        }
        if (c.wraps) {
            EXPECT_GE(third.top, first.bottom) << "the last bar goes to a further line";
        } else {
            EXPECT_EQ(first.top, third.top);
            EXPECT_LE(second.right, third.left);
            EXPECT_LE(third.right, length);
            EXPECT_LT(first.Width() + second.Width() + third.Width(), 3 * full) << "squeezed";
        }
        for (CQTKToolBar* bar : bars)
            EXPECT_LE(row.PlaceOf(bar).right, length);
    }
}

TEST_F(DockFrameTest, StretchedBarDroppedIntoARowTakesARowOfItsOwn)
{
    CQTKToolBar* a = host.AddToolBar(kMayDockAnywhere, 0);
    CQTKToolBar* b = host.AddToolBar(kMayDockAnywhere, 0);
    ASSERT_TRUE(a && b);
    // a and b share one row.
    const CRect topScreen = ScreenRectOf(&host.DockBar(0));
    const int full = a->CalcDockingLayout(32767, LM_HORZDOCK | LM_HORZ).cx;
    ASSERT_TRUE(host.m_manager.DockCommandBarAt(b, CRect(topScreen.left + full + 40, topScreen.top, topScreen.left + 2 * full + 40,
                                                         topScreen.top + 20), &host.DockBar(0)));
    ASSERT_EQ(host.PlaceOf(a).top, host.PlaceOf(b).top);

    CQTKToolBar* stretched = host.AddToolBar(kMayDockAnywhere | QTK_BAR_FLAG_STRETCHED, 4);
    ASSERT_NE(nullptr, stretched);
    // Dropped between a and b, on their row.
    const CRect rowPlace = ScreenRectOf(a);
    ASSERT_TRUE(host.m_manager.DockCommandBarAt(
        stretched, CRect(rowPlace.right, rowPlace.top, rowPlace.right + 60, rowPlace.bottom), &host.DockBar(0)));

    CQTKDockBar& top = host.DockBar(0);
    const int index = IndexIn(top, stretched);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(index == 0 || top.GetEntry(index - 1) == nullptr) << "nothing before it in its row";
    EXPECT_EQ(nullptr, top.GetEntry(index + 1)) << "nothing after it in its row";
    const CRect place = host.PlaceOf(stretched);
    EXPECT_EQ(host.PlaceOf(&top).Width(), place.Width()) << "the whole row length";
    EXPECT_NE(place.top, host.PlaceOf(a).top);
    EXPECT_EQ(host.PlaceOf(a).top, host.PlaceOf(b).top) << "the others keep their row";
    EXPECT_EQ(qtkBarTop, stretched->GetPosition());
}

TEST_F(DockFrameTest, DockBarIsFoundUpToTwentyPixelsBeyondItsEdge)
{
    const CRect top = ScreenRectOf(&host.DockBar(0));
    const int x = top.CenterPoint().x;
    struct Case { int above; CQTKDockBar* expected; } cases[] = {
        {-1, &host.DockBar(0)},  // inside (the empty bar has no height: just below its edge)
        {DpiScaleVertical(19), &host.DockBar(0)},
        {DpiScaleVertical(21), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, host.m_manager.FindDockBarAt(x, top.top - c.above, nullptr)) << c.above;
}

// Real drags of a floating bar: which dock bars take it depends on its flags.
TEST_F(DockFrameTest, DraggedBarDocksOnlyWhereItsFlagsAllow)
{
    struct Case
    {
        const char* name;
        DWORD flags;
        int bottomSide;   // where it is after a drag onto the bottom dock bar (4 floating)
        int topSide;      // and after a drag onto the top dock bar
    } cases[] = {
        {"float only", QTK_BAR_FLAG_FLOATING, qtkBarFloating, qtkBarFloating},
        {"top only", QTK_BAR_FLAG_FLOATING | QTK_BAR_FLAG_ALIGN_TOP, qtkBarFloating, qtkBarTop},
        {"anywhere", kMayDockAnywhere, qtkBarBottom, qtkBarTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKToolBar* bar = host.AddToolBar(c.flags, qtkBarFloating);
        ASSERT_NE(nullptr, bar);
        const CRect client = Client();
        CPoint centre(client.CenterPoint());
        host.m_frame.ClientToScreen(&centre);
        bar->SetWindowPos(nullptr, centre.x - 40, centre.y - 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages();

        CPoint bottom(centre.x, ScreenRectOf(&host.DockBar(1)).top - 2);
        Drag(CaptionOf(bar), bottom);
        EXPECT_EQ(c.bottomSide, bar->GetPosition()) << "onto the bottom dock bar";
        if (bar->IsFloating()) {
            CRect rc = ScreenRectOf(bar);
            EXPECT_TRUE(rc.PtInRect(bottom) || rc.bottom == bottom.y) << "a floating bar follows the cursor";
        }

        const CPoint from = bar->IsFloating() ? CaptionOf(bar) : GripperOf(bar);
        CPoint top(centre.x, ScreenRectOf(&host.DockBar(0)).top + 2);
        Drag(from, top);
        EXPECT_EQ(c.topSide, bar->GetPosition()) << "onto the top dock bar";
        EXPECT_EQ(c.topSide == qtkBarTop ? &host.DockBar(0) : nullptr, bar->GetDockBar());
        host.m_manager.RemoveCommandBar(bar);
    }
}

TEST_F(DockFrameTest, EscapeStopsADragWhereItIsAndOtherKeysAreIgnored)
{
    struct Case
    {
        const char* name;
        std::vector<WORD> keys;
        bool followsTheLastMove;
    } cases[] = {
        {"Escape", {VK_ESCAPE}, false},
        {"Shift and Control", {VK_SHIFT, VK_CONTROL}, true},
        {"a letter", {'A'}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Floating only: nothing docks it on the way.
        CQTKToolBar* bar = host.AddToolBar(QTK_BAR_FLAG_FLOATING, qtkBarFloating);
        ASSERT_NE(nullptr, bar);
        bar->SetWindowPos(nullptr, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetForegroundWindow(host.m_frame.m_hWnd);
        PumpMessages();
        const CRect start = ScreenRectOf(bar);
        const CPoint grab = CaptionOf(bar);
        Drag(grab, grab + CPoint(60, 40), c.keys, grab + CPoint(120, 90));
        const CPoint expected = start.TopLeft() + (c.followsTheLastMove ? CPoint(120, 90) : CPoint(60, 40));
        EXPECT_EQ(expected, ScreenRectOf(bar).TopLeft());
        EXPECT_EQ(nullptr, ::GetCapture());
        host.m_manager.RemoveCommandBar(bar);
    }
}

TEST_F(DockFrameTest, FloatingBarDraggedToTheScreenBottomKeepsTenPixelsVisible)
{
    MonitorApi monitors;
    const CRect work(monitors.GetWorkAreaAtPoint(CPoint(200, 200)));
    // Without a window manager the display reports no pointer motion over the bare root window:
    // the frame reaches the bottom so that the whole drag passes over it.
    DockFrameHost tall;
    ASSERT_TRUE(tall.Create(CRect(40, 40, 640, work.bottom)));
    CQTKToolBar* bar = tall.AddToolBar(QTK_BAR_FLAG_FLOATING, qtkBarFloating);
    ASSERT_NE(nullptr, bar);
    bar->SetWindowPos(nullptr, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
    const CPoint grab = CaptionOf(bar);
    Drag(grab, CPoint(grab.x, work.bottom - 1));
    const CRect rc = ScreenRectOf(bar);
    EXPECT_EQ(work.bottom - 10, rc.top) << "ten pixels stay on the work area";
    EXPECT_TRUE(rc.PtInRect(CPoint(grab.x, work.bottom - 1)));
}

TEST_F(DockFrameTest, DoubleClickFloatsANeverFloatedBarAtItsDockedPlaceAndBack)
{
    host.AddToolBar(kMayDockAnywhere, qtkBarTop);
    CQTKToolBar* bar = host.AddToolBar(kMayDockAnywhere, qtkBarTop);
    ASSERT_NE(nullptr, bar);
    ASSERT_EQ(CPoint(0, 0), bar->GetDockContext()->FloatPos);
    const CRect docked = ScreenRectOf(bar);
    ASSERT_GT(host.PlaceOf(bar).top, 0) << "the second row";

    const CPoint gripper = GripperOf(bar);
    SendMouseMove(gripper);
    PumpFor(60);
    for (int click = 0; click < 2; ++click) {
        SendMouseButton(MOUSEEVENTF_LEFTDOWN);
        SendMouseButton(MOUSEEVENTF_LEFTUP);
    }
    PumpFor(400);
    ASSERT_TRUE(bar->IsFloating());
    EXPECT_EQ(docked.TopLeft(), ScreenRectOf(bar).TopLeft());
    EXPECT_EQ(nullptr, bar->GetDockBar());
    EXPECT_EQ(-1, host.DockBar(0).FindBar(bar));
    const int topThickness = host.PlaceOf(&host.DockBar(0)).Height();
    EXPECT_LT(topThickness, docked.Height() * 2) << "its row is gone";

    // Back where it came from.
    SendMouseMove(CaptionOf(bar));
    PumpFor(60);
    for (int click = 0; click < 2; ++click) {
        SendMouseButton(MOUSEEVENTF_LEFTDOWN);
        SendMouseButton(MOUSEEVENTF_LEFTUP);
    }
    PumpFor(400);
    EXPECT_EQ(qtkBarTop, bar->GetPosition());
    EXPECT_EQ(&host.DockBar(0), bar->GetDockBar());
}

// The resize loop of a docked dialog bar: its right edge sets the docked width, its bottom edge
// the docked height, and the frame lays out around the new size.
TEST_F(DockFrameTest, DraggingTheEdgesOfADockedDialogBarResizesIt)
{
    struct Case
    {
        const char* name;
        bool rightEdge;
        CSize growth;
    } cases[] = {
        {"right edge", true, CSize(40, 0)},
        {"bottom edge", false, CSize(0, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* dialog = static_cast<CQTKDialogBar*>(RUNTIME_CLASS(CQTKDialogBar)->CreateObject());
        dialog->CommandBars = &host.m_manager;
        dialog->SiteWindow = &host.m_frame;
        dialog->OwnerWindow = &host.m_frame;
        dialog->Title = L"Properties";
        dialog->DockedSize = CSize(180, 90);
        host.m_manager.Bars.Add(dialog);
        ASSERT_TRUE(host.m_manager.DockCommandBar(dialog, qtkBarTop));
        HWND edit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"hosted", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                      dialog->m_hWnd, nullptr, nullptr, nullptr);
        dialog->SetChild(edit);
        host.m_manager.RecalcFrameLayout(FALSE);
        PumpMessages();

        const CRect before = ScreenRectOf(dialog);
        const CSize sizeBefore = dialog->DockedSize;
        const CPoint grab = c.rightEdge ? CPoint(before.right - 1, before.CenterPoint().y)
                                        : CPoint(before.CenterPoint().x, before.bottom - 1);
        ASSERT_EQ(c.rightEdge ? HTRIGHT : HTBOTTOM,
                  (int)::SendMessageW(dialog->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(grab.x, grab.y)));
        Drag(grab, grab + CPoint(c.growth.cx, c.growth.cy));
        const CRect after = ScreenRectOf(dialog);
        // The edge moved as far as the cursor did, through the dialog bar's caption and margins.
        EXPECT_EQ(sizeBefore.cx + c.growth.cx, dialog->DockedSize.cx);
        EXPECT_EQ(sizeBefore.cy + c.growth.cy, dialog->DockedSize.cy);
        EXPECT_EQ(before.Size() + c.growth, after.Size());
        EXPECT_EQ(before.TopLeft(), after.TopLeft());
        EXPECT_EQ(after.Height(), host.PlaceOf(&host.DockBar(0)).Height()) << "the dock bar follows";
        EXPECT_EQ(nullptr, ::GetCapture());

        // Dragged back by the same amount, the bar is as it was.
        const CPoint moved = c.rightEdge ? CPoint(after.right - 1, after.CenterPoint().y)
                                         : CPoint(after.CenterPoint().x, after.bottom - 1);
        Drag(moved, moved - CPoint(c.growth.cx, c.growth.cy));
        EXPECT_EQ(sizeBefore, dialog->DockedSize);
        EXPECT_EQ(before, ScreenRectOf(dialog));
        host.m_manager.RemoveCommandBar(dialog);
    }
}
