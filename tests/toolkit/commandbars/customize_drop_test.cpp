// Customise drags between bars: where a dragged control lands and the mark that shows it, the
// bar's drop rules, and the drag tracker's modal loop driven by real input (SendInput) through a
// script that a thread timer plays inside the loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/input_steps.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_drag_tracker.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"

using namespace bar_host;

namespace
{
// Runs a message loop for the given time, dispatching every queued message and sleeping 10 ms
// between sweeps, so thread timers, input from SendInput and window messages get handled while a
// test waits.
void Pump(DWORD milliseconds)
{
    // GetTickCount wraps around; casting the difference to a signed LONG keeps the loop correct
    // across the wrap, e.g. an end of 5 taken just before the wrap still leaves a positive
    // difference until 5 ms after it.
    const DWORD end = ::GetTickCount() + milliseconds;
    MSG msg;
    while ((LONG)(end - ::GetTickCount()) > 0) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(10);
    }
}

// The script the timer plays, one step per tick, while the drag loop runs.
std::vector<std::function<void()>> g_script;
// Index of the next script step to play; Drag, the last test and TearDown set it back to 0.
size_t g_next = 0;

// Thread timer callback: each tick plays at most one step, and ticks after the last step do
// nothing. It runs from whatever loop dispatches the WM_TIMER, including the tracker's modal drag
// loop, which is how steps reach the inside of DoDragDrop.
void CALLBACK PlayStep(HWND, UINT, UINT_PTR, DWORD)
{
    // Any exception from a step is swallowed so that none propagates out through the system's
    // dispatch of the timer message.
    try {
        if (g_next < g_script.size())
            g_script[g_next++]();
    } catch (...) {
    }
}

// A bar that can claim to be a ribbon.
class DropBar : public HostBar
{
public:
    // Set by the empty-bar case to check that a ribbon gets no insertion mark.
    BOOL ribbon = FALSE;
    BOOL IsRibbonBar() const override { return ribbon; }
};

// Owns one heap DropBar for the fixture's lifetime and gives it up with InternalRelease, not
// delete; operator-> lets tests write top->..., while top.bar gives the raw pointer where one is
// needed.
struct DropHolder
{
    DropBar* bar = new DropBar;
    ~DropHolder() { bar->InternalRelease(); }
    DropBar* operator->() const { return bar; }
};

// A control that refuses every target bar.
class RefusingControl : public CQTKControl
{
public:
    // Answering FALSE here makes CustomizeDragEnter and CustomizeDragOver return 0 and leave no
    // mark, as the drag-over test expects.
    BOOL IsCustomizeDragOverAvail(CQTKCommandBar*, CPoint, DROPEFFECT&) override { return FALSE; }
};

// Five entries give four controls: the 0 is not a control but makes the next one (Cut, index 2)
// start a group, so each bar reads Open, Save, Cut (group start), Paste.
const UINT kIds[] = {ID_HOST_OPEN, ID_HOST_SAVE, 0, ID_HOST_CUT, ID_HOST_PASTE};

class CustomizeDropTest : public ::testing::Test
{
protected:
    // Each test starts with customising on, the owner as site window and the fixture's tracker,
    // plus two 460 px bars of four controls, one at y 0 to 30 and one at y 60 to 90.
    void SetUp() override
    {
        standIn.siteWindow = &owner;
        standIn.customizeMode = TRUE;
        standIn.dragTracker = &tracker;
        ASSERT_TRUE(owner.CreateOwner(60, 60, 480, 200));
        for (DropBar* bar : {top.bar, bottom.bar}) {
            bar->CommandBars = manager;
            bar->SetGripperStyle(FALSE);
        }
        ASSERT_TRUE(top->CreateChild(&owner, CRect(0, 0, 460, 30)));
        ASSERT_TRUE(bottom->CreateChild(&owner, CRect(0, 60, 460, 90)));
        ASSERT_TRUE(top->SetButtons(kIds, 5));
        ASSERT_TRUE(bottom->SetButtons(kIds, 5));
        top->LayOutAsToolbar(460);
        bottom->LayOutAsToolbar(460);
        ::SetForegroundWindow(owner.m_hWnd);
        ::SetFocus(owner.m_hWnd);
        // Lets creation, layout and focus messages settle before the test sends input.
        Pump(50);
    }

    void TearDown() override
    {
        g_script.clear();
        g_next = 0;
        QTKManagerUnregisterStandIn(&standIn);
    }

    // SendInput works in screen coordinates, so every client point a test aims at passes through
    // here.
    static POINT ScreenOf(CWnd* wnd, POINT client)
    {
        ::ClientToScreen(wnd->m_hWnd, &client);
        return client;
    }

    // Puts the cursor at the start, then runs a drag of the control whose script presses the left
    // button and plays the steps; `after` runs as soon as the drag returns, then the left button
    // is given back.
    DWORD Drag(CQTKControl* control, POINT startScreen, std::vector<std::function<void()>> steps,
               std::function<void()> after = [] {})
    {
        // The cursor is placed first so that the press played by the first step lands on the
        // control being dragged.
        SendMouseMove(startScreen);
        Pump(60);
        g_script.clear();
        // The press is the first step, so it is played by the first tick dispatched inside the
        // drag loop, 40 ms after DoDragDrop starts.
        g_script.push_back([] { SendMouseButton(MOUSEEVENTF_LEFTDOWN); });
        for (auto& step : steps)
            g_script.push_back(step);
        g_next = 0;
        // A thread timer (no window) fires every 40 ms and is dispatched by the modal loop,
        // playing one step per tick.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 40, &PlayStep);
        // Blocks in the tracker's loop until the script ends the drag by release, Esc, right
        // button, lost capture or quit.
        const DWORD result = tracker.DoDragDrop(control, FALSE);
        ::KillTimer(nullptr, timer);
        // Runs before the left button is let go, so cases can release keys they pressed or look at
        // the queue right after the loop.
        after();
        // If the button is still down, or the script never reached its last step, a release is
        // sent so that the next drag does not start with the button held.
        if (::GetAsyncKeyState(VK_LBUTTON) < 0 || g_next < g_script.size())
            SendMouseButton(MOUSEEVENTF_LEFTUP);
        Pump(60);
        return result;
    }

    // The screen point is worked out when the step is built, not when it is played, so it uses the
    // window positions of that moment.
    std::function<void()> MoveStep(CWnd* wnd, POINT client)
    {
        const POINT screen = ScreenOf(wnd, client);
        return [screen] { SendMouseMove(screen); };
    }

    // The stand-in manager is registered before anything asks for it, and its drag tracker exists
    // before the bars that register with it.
    QTKManagerStandIn standIn;
    // Members initialise in declaration order: standIn exists before it is registered here, and
    // the tracker below gets this manager.
    CQTKCommandBars* manager = QTKManagerRegisterStandIn(&standIn);
    HCURSOR noDrop = ::LoadCursorW(nullptr, IDC_NO);
    HCURSOR move = ::LoadCursorW(nullptr, IDC_SIZEALL);
    HCURSOR copy = ::LoadCursorW(nullptr, IDC_CROSS);
    // The three cursors are what the tests compare GetCursor against: no-drop off any bar, move
    // over a bar, copy with Ctrl.
    ControlDragTracker tracker{manager, noDrop, move, copy};
    HostOwner owner;
    DropHolder top;
    DropHolder bottom;
    // Filled by a script step with the window that holds the capture during the drag.
    HWND holder = nullptr;
};
} // namespace

// The insertion mark is a six-pixel strip (DPI-scaled): at a control's left edge for "before" and
// past its right edge for "after", except when the next control starts a group, in which case the
// strip sits inside the right edge of the earlier control.
TEST_F(CustomizeDropTest, InsertionPointOfARowFollowsTheNearestCentre)
{
    const CRect open = top->ControlAt(0)->GetRect();
    const CRect save = top->ControlAt(1)->GetRect();
    const CRect cut = top->ControlAt(2)->GetRect();
    const CRect paste = top->ControlAt(3)->GetRect();
    // The mark's width, scaled for the screen's DPI, so the expected rectangles hold at any
    // scaling.
    const int six = DpiScaleHorizontal(6);
    const int y = open.CenterPoint().y;
    struct Case
    {
        const char* name;
        int x;
        int index;
        BOOL after;
        CRect mark;
    };
    // The x positions pick the side by the control's centre: one pixel past a left edge is before
    // that control, two past a centre is after it, and 80 px beyond Paste is after the last
    // control.
    const Case cases[] = {
        {"before the first", open.left + 1, 0, FALSE, CRect(open.left, open.top, open.left + six, open.bottom)},
        {"after the first: in the gap", open.CenterPoint().x + 2, 0, TRUE,
         CRect(open.right, open.top, open.right + six, open.bottom)},
        {"after a control whose next starts a group: inside it", save.CenterPoint().x + 2, 1, TRUE,
         CRect(save.right - six, save.top, save.right, save.bottom)},
        {"before a group start", cut.left + 1, 2, FALSE, CRect(cut.left, cut.top, cut.left + six, cut.bottom)},
        {"far right: after the last", paste.right + 80, 3, TRUE,
         CRect(paste.right, paste.top, paste.right + six, paste.bottom)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRect mark;
        // -1 is neither TRUE nor FALSE, so each case proves that the call writes the flag.
        BOOL after = -1;
        // The dragged control comes from the lower bar, so no case here lands on the dragged
        // control itself.
        EXPECT_EQ(c.index, top->FindInsertionPoint(bottom->ControlAt(0), CPoint(c.x, y), mark, after));
        EXPECT_EQ(c.after, after);
        EXPECT_EQ(c.mark, mark);
        // A row of controls leaves the vertical flag FALSE.
        EXPECT_FALSE(top->InsertionMarkVertical);
    }

    // Over the dragged control itself there is no mark; an unmovable control is never the answer.
    CRect mark;
    BOOL after = FALSE;
    // Over its own centre the dragged control is answered with its own index and an empty mark.
    EXPECT_EQ(1, top->FindInsertionPoint(top->ControlAt(1), save.CenterPoint(), mark, after));
    EXPECT_TRUE(mark.IsRectEmpty());
    // Save becomes unmovable: a point just inside its left edge, which would otherwise mean before
    // index 1, is answered as after index 0.
    top->ControlAt(1)->Flags |= qtkFlagNoMovable;
    EXPECT_EQ(0, top->FindInsertionPoint(nullptr, CPoint(save.left + 1, y), mark, after));
    EXPECT_EQ(TRUE, after);
}

// Controls are given 24 px rows at y 0, 24, 48 and 72, so the centres are at 12, 36, 60 and 84 and
// each point below picks a side by those.
TEST_F(CustomizeDropTest, InsertionPointOfAColumnAndOfAnEmptyBar)
{
    // A bar docked at the left lays its controls out in a column: the mark is a horizontal strip.
    top->Position = qtkBarLeft;
    for (int i = 0; i < top->ControlCount(); ++i)
        top->ControlAt(i)->Rect = CRect(0, i * 24, 40, i * 24 + 24);
    const int six = DpiScaleVertical(6);
    CRect mark;
    BOOL after = FALSE;
    // y 14 is below control 0's centre at 12, so the answer is after 0 with a strip from its
    // bottom edge at 24 downwards.
    EXPECT_EQ(0, top->FindInsertionPoint(nullptr, CPoint(20, 14), mark, after));
    EXPECT_TRUE(after);
    EXPECT_EQ(CRect(0, 24, 40, 24 + six), mark);
    EXPECT_TRUE(top->InsertionMarkVertical);
    // The next control (index 2) starts a group: the mark after index 1 stays inside it.
    EXPECT_EQ(1, top->FindInsertionPoint(nullptr, CPoint(20, 38), mark, after));
    // y 38 is past control 1's centre at 36; control 2 starts a group, so the strip ends at
    // control 1's bottom edge, 48, instead of starting there.
    EXPECT_EQ(CRect(0, 48 - six, 40, 48), mark);
    // y 73 is above control 3's centre at 84, so the answer is before 3 with the strip from its
    // top at 72.
    EXPECT_EQ(3, top->FindInsertionPoint(nullptr, CPoint(20, 73), mark, after));
    EXPECT_FALSE(after);
    EXPECT_EQ(CRect(0, 72, 40, 72 + six), mark);

    // Without controls: index -1, after, a strip at the left edge; none at all on a ribbon.
    bottom->GetControls()->RemoveAllControls();
    CRect client;
    bottom->GetClientRect(&client);
    // With no controls the answer is -1 with after set, and the mark runs from x 2 to x 8 (scaled)
    // and from 2 below the top to 2 above the bottom of the client area.
    EXPECT_EQ(-1, bottom->FindInsertionPoint(nullptr, CPoint(100, 10), mark, after));
    EXPECT_TRUE(after);
    EXPECT_FALSE(bottom->InsertionMarkVertical);
    EXPECT_EQ(CRect(DpiScaleHorizontal(2), DpiScaleVertical(2), DpiScaleHorizontal(8),
                    client.bottom - DpiScaleVertical(2)),
              mark);
    // The same empty bar claiming to be a ribbon still answers -1 but gets no mark.
    bottom->ribbon = TRUE;
    EXPECT_EQ(-1, bottom->FindInsertionPoint(nullptr, CPoint(100, 10), mark, after));
    EXPECT_TRUE(mark.IsRectEmpty());
}

// Control 2 is flagged as the start of the second row, and group starts are cleared so only rows
// and centres decide the answer.
TEST_F(CustomizeDropTest, InsertionPointOfWrappedRowsKeepsToTheRowOfThePoint)
{
    // Two rows of two: the third control starts the second row.
    const CRect rects[] = {CRect(0, 0, 30, 20), CRect(30, 0, 60, 20), CRect(0, 20, 30, 40), CRect(30, 20, 60, 40)};
    for (int i = 0; i < 4; ++i) {
        top->ControlAt(i)->Rect = rects[i];
        top->ControlAt(i)->Wrap = i == 2;
        top->ControlAt(i)->BeginGroup = FALSE;
    }
    struct Case
    {
        const char* name;
        BOOL wrapped;
        CPoint point;
        int index;
    };
    // With the bar wrapped only controls of the point's row are candidates; unwrapped, the scan
    // stops at the wrapping control, and since controls 1 and 3 share the centre x 45, the point
    // (55, 30) gets control 1, the earlier of two equal distances.
    const Case cases[] = {
        {"wrapped: the first row", TRUE, CPoint(50, 5), 1},
        {"wrapped: the second row only", TRUE, CPoint(55, 30), 3},
        {"wrapped: start of the second row", TRUE, CPoint(5, 30), 2},
        {"not wrapped: the wrapping control ends the scan above its row", FALSE, CPoint(55, 5), 1},
        {"not wrapped: equal centres keep the earlier control", FALSE, CPoint(55, 30), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        top->Wrapped = c.wrapped;
        CRect mark;
        BOOL after = FALSE;
        EXPECT_EQ(c.index, top->FindInsertionPoint(nullptr, c.point, mark, after));
    }
    // Leaves the bar unwrapped for any later use within this test.
    top->Wrapped = FALSE;
}

// The point lies one pixel inside Save's left edge, so an accepted drag marks before index 1.
TEST_F(CustomizeDropTest, DragOverAcceptsOnlyWhereTheRulesAllow)
{
    RefusingControl* refusing = new RefusingControl;
    CQTKControl* dragged = bottom->ControlAt(0);
    const CPoint point(top->ControlAt(1)->GetRect().left + 1, 10);
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> restore;
        CQTKControl* object;
    };
    // Each refusal changes one thing and restores it after its check, so the cases stay
    // independent; the last keeps the bar as it is but drags a refusing control.
    const Case refusals[] = {
        {"no manager", [&] { top->CommandBars = nullptr; }, [&] { top->CommandBars = manager; }, dragged},
        {"a bar that is not customizable", [&] { top->Customizable = FALSE; }, [&] { top->Customizable = TRUE; },
         dragged},
        {"a hidden bar", [&] { top->ShowWindow(SW_HIDE); }, [&] { top->ShowWindow(SW_SHOWNA); }, dragged},
        {"a control that refuses the bar", [] {}, [] {}, refusing},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // A refusal is answered with 0 and must leave no mark behind.
        EXPECT_EQ(0u, top->CustomizeDragEnter(c.object, point));
        EXPECT_TRUE(top->InsertionMark.IsRectEmpty());
        c.restore();
    }
    // The manager may open every bar to customising.
    top->Customizable = FALSE;
    standIn.customizeEverywhere = TRUE;
    // An accepted enter answers all bits set, and the mark starts at point.x - 1, which is Save's
    // left edge.
    EXPECT_EQ((DWORD)-1, top->CustomizeDragEnter(dragged, point));
    EXPECT_EQ(CRect(point.x - 1, top->ControlAt(1)->GetRect().top, point.x - 1 + DpiScaleHorizontal(6),
                    top->ControlAt(1)->GetRect().bottom),
              top->InsertionMark);
    // A refusal after an accepted point takes the old mark away; leaving clears it too.
    EXPECT_EQ(0u, top->CustomizeDragOver(refusing, point));
    EXPECT_TRUE(top->InsertionMark.IsRectEmpty());
    EXPECT_EQ((DWORD)-1, top->CustomizeDragOver(dragged, point));
    top->CustomizeDragLeave();
    EXPECT_TRUE(top->InsertionMark.IsRectEmpty());
    // The control was created with new and is given up by reference release.
    refusing->InternalRelease();
}

// Drawing inverts pixels by XOR, so a second drawing restores the bitmap; the sampled points show
// caps across columns 11 to 14 at the first and last rows of a 6 px mark and a stem in columns 12
// and 13, with the outer columns untouched; the column case is the same turned on its side.
TEST_F(CustomizeDropTest, InsertionMarkIsAnInvertedIBeamThatASecondDrawingRemoves)
{
    struct Case
    {
        const char* name;
        CRect mark;
        BOOL vertical;
        // Points inverted by the beam, and points of the mark it leaves alone.
        std::vector<POINT> inverted;
        std::vector<POINT> untouched;
    };
    const Case cases[] = {
        {"a row: vertical beam", CRect(10, 4, 16, 28), FALSE, {{11, 4}, {14, 4}, {11, 27}, {12, 15}, {13, 5}},
         {{10, 4}, {15, 4}, {10, 15}, {14, 15}, {11, 15}}},
        {"a column: horizontal beam", CRect(4, 10, 28, 16), TRUE, {{4, 11}, {4, 14}, {27, 11}, {15, 12}, {5, 13}},
         {{4, 10}, {4, 15}, {15, 10}, {15, 14}, {15, 11}}},
    };
    const COLORREF white = RGB(255, 255, 255);
    // Inversion XORs with the 3D face colour; if that colour were black, white would stay white
    // and the checks could not tell inverted from untouched pixels.
    const COLORREF invertedWhite = white ^ ::GetSysColor(COLOR_3DFACE);
    ASSERT_NE(invertedWhite, white);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = 40;
        // A negative height makes a top-down DIB, so a y in the mark is the same row in the
        // bitmap.
        info.bmiHeader.biHeight = -40;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        // A 32-bit DIB section gives GetPixel exact colours to compare against.
        HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(nullptr, bitmap);
        HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);
        RECT all = {0, 0, 40, 40};
        ::FillRect(dc.m_hDC, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));

        top->InsertionMark = c.mark;
        top->InsertionMarkVertical = c.vertical;
        top->DrawInsertionMark(&dc);
        for (POINT p : c.inverted)
            EXPECT_EQ(invertedWhite, ::GetPixel(dc.m_hDC, p.x, p.y)) << p.x << "," << p.y;
        for (POINT p : c.untouched)
            EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc.m_hDC, p.x, p.y)) << p.x << "," << p.y;
        // The pixel just beyond the mark's bottom-right corner must stay white, so the drawing
        // keeps within the mark.
        EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc.m_hDC, c.mark.right + 1, c.mark.bottom + 1));
        // The second drawing XORs the same pixels again, which brings back the white background.
        top->DrawInsertionMark(&dc);
        for (POINT p : c.inverted)
            EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc.m_hDC, p.x, p.y)) << p.x << "," << p.y;
        ::SelectObject(dc.m_hDC, old);
        ::DeleteObject(bitmap);
    }
    // Leaves the bar without a mark after the manual drawing.
    top->InsertionMark.SetRectEmpty();
}

// Only customise mode differs between the two paints, so any difference in the stem pixel comes
// from the bar drawing its mark.
TEST_F(CustomizeDropTest, TheBarPaintsItsMarkOnlyWhileCustomising)
{
    // The bar paints into a DIB through WM_PRINTCLIENT; the beam's stem inverts the background.
    auto paint = [this](COLORREF& stem) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = 460;
        info.bmiHeader.biHeight = -30;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);
        top->SendMessage(WM_PRINTCLIENT, (WPARAM)dc.m_hDC, PRF_CLIENT);
        // The stem lies two scaled pixels into the mark, matching the drawing test where a mark
        // starting at x 10 has its stem at x 12.
        stem = ::GetPixel(dc.m_hDC, top->InsertionMark.left + DpiScaleHorizontal(2),
                          top->InsertionMark.CenterPoint().y);
        ::SelectObject(dc.m_hDC, old);
        ::DeleteObject(bitmap);
    };
    COLORREF plain = 0;
    top->InsertionMark = CRect(300, 4, 306, 26);
    standIn.customizeMode = FALSE;
    paint(plain);
    standIn.customizeMode = TRUE;
    COLORREF marked = 0;
    paint(marked);
    EXPECT_EQ(plain ^ ::GetSysColor(COLOR_3DFACE), marked);
}

// Dropping a control on itself never moves it and always answers cancel; a move of 6 px toggles
// its group start by which side of its own centre the drop lands, while moves of 3 or 4 px leave
// it as it was.
TEST_F(CustomizeDropTest, DropOnItselfTogglesTheGroupStartOnlyAfterARealMove)
{
    CQTKControl* save = top->ControlAt(1);
    const CPoint centre = save->GetRect().CenterPoint();
    struct Case
    {
        const char* name;
        int fromX;
        int toX;
        BOOL before;
        BOOL expected;
    };
    const Case cases[] = {
        {"moved 6 px, ends after its centre: starts a group", -3, 3, FALSE, TRUE},
        {"moved 6 px, ends before its centre: stops starting one", 3, -3, TRUE, FALSE},
        {"moved 3 px: nothing changes", -1, 2, FALSE, FALSE},
        {"moved 4 px: nothing changes", 2, -2, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save->SetBeginGroup(c.before);
        DWORD effect = ControlDragTracker::DropMove;
        // The second point is where the drag began, so each case's distance is |toX - fromX|, e.g.
        // -3 to 3 is 6 px.
        top->CustomizeDrop(save, effect, CPoint(centre.x + c.toX, centre.y), CPoint(centre.x + c.fromX, centre.y));
        EXPECT_EQ((DWORD)ControlDragTracker::DropCancel, effect);
        EXPECT_EQ(c.expected, save->GetBeginGroup());
        EXPECT_EQ(4, top->ControlCount());
        EXPECT_TRUE(top->InsertionMark.IsRectEmpty());
    }
    // The first control never starts a group, wherever it is dropped.
    CQTKControl* first = top->ControlAt(0);
    const CPoint firstCentre = first->GetRect().CenterPoint();
    DWORD effect = ControlDragTracker::DropMove;
    // A 6 px move ending right of the centre would start a group for any other control, but not
    // for the first one.
    top->CustomizeDrop(first, effect, CPoint(firstCentre.x + 3, 5), CPoint(firstCentre.x - 3, 5));
    EXPECT_FALSE(first->GetBeginGroup());
}

// A control dropped before a group start is a new control with the source's ID, not the source
// itself; it takes over the group start, and the newly added control becomes the customise
// selection.
TEST_F(CustomizeDropTest, DropBeforeAGroupStartHandsTheGroupToTheNewControl)
{
    CQTKControl* source = bottom->ControlAt(0);
    CQTKControl* cut = top->ControlAt(2);
    ASSERT_TRUE(cut->GetBeginGroup());
    DWORD effect = ControlDragTracker::DropMove;
    // One pixel inside Cut's left edge means before index 2; the second point, in the other bar,
    // is not on the target's controls.
    top->CustomizeDrop(source, effect, CPoint(cut->GetRect().left + 1, 10), CPoint(0, 70));
    EXPECT_EQ((DWORD)ControlDragTracker::DropMove, effect);
    ASSERT_EQ(5, top->ControlCount());
    CQTKControl* added = top->ControlAt(2);
    EXPECT_NE(source, added);
    EXPECT_EQ(ID_HOST_OPEN, added->GetID());
    EXPECT_TRUE(added->GetBeginGroup());
    EXPECT_EQ(cut, top->ControlAt(3));
    EXPECT_FALSE(cut->GetBeginGroup());
    EXPECT_EQ(added, standIn.customizeSelection);

    // After a control: the copy goes behind it and nobody's group start changes.
    effect = ControlDragTracker::DropCopy;
    CQTKControl* paste = top->ControlAt(4);
    top->CustomizeDrop(source, effect, CPoint(paste->GetRect().CenterPoint().x + 2, 10), CPoint(0, 70));
    ASSERT_EQ(6, top->ControlCount());
    EXPECT_EQ(paste, top->ControlAt(4));
    EXPECT_EQ(ID_HOST_OPEN, top->ControlAt(5)->GetID());
    EXPECT_FALSE(top->ControlAt(5)->GetBeginGroup());

    // Without a manager nothing is dropped.
    top->CommandBars = nullptr;
    top->CustomizeDrop(source, effect, CPoint(5, 10), CPoint(0, 70));
    EXPECT_EQ(6, top->ControlCount());
    top->CommandBars = manager;
}

// Runs real drags of the upper bar's first control and checks how each ending is reported, what
// the lower bar holds afterwards, the cursor seen just before the end, and that the capture is
// gone.
TEST_F(CustomizeDropTest, DragsEndWithTheEffectOfHowTheyEnded)
{
    CQTKControl* source = top->ControlAt(0);
    const POINT start = ScreenOf(top.bar, source->GetRect().CenterPoint());
    const POINT overBottom = {bottom->ControlAt(3)->GetRect().CenterPoint().x + 2, 15};
    const POINT nowhere = {200, 150};
    HCURSOR seen = nullptr;
    // Records the cursor the tracker has set at that moment of the script.
    auto record = [&seen] { seen = ::GetCursor(); };
    bool quitSeen = false;
    struct Case
    {
        const char* name;
        std::vector<std::function<void()>> steps;
        std::function<void()> after;
        DWORD result;
        int bottomCount;
        HCURSOR cursor;
    };
    // The after action of the Esc and Ctrl cases lets the key go, so no key stays down for the
    // next case; a case whose cursor is nullptr skips the cursor check.
    const Case cases[] = {
        {"Esc cancels", {MoveStep(bottom.bar, overBottom), record, [] { SendKey(VK_ESCAPE, FALSE); }},
         [] { SendKey(VK_ESCAPE, TRUE); }, ControlDragTracker::DropCancel, 4, move},
        {"the right button cancels",
         {MoveStep(bottom.bar, overBottom), [] { SendMouseButton(MOUSEEVENTF_RIGHTDOWN); }},
         [] { SendMouseButton(MOUSEEVENTF_RIGHTUP); }, ControlDragTracker::DropCancel, 4, nullptr},
        {"losing the capture cancels", {MoveStep(bottom.bar, overBottom), [] { ::ReleaseCapture(); }}, [] {},
         ControlDragTracker::DropCancel, 4, nullptr},
        {"a quit cancels and stays in the queue",
         {MoveStep(bottom.bar, overBottom), [] { ::PostQuitMessage(3); }},
         [&quitSeen] {
             MSG msg;
             // The quit must still be in the queue with its exit code 3 after the drag; removing
             // it here also keeps it from ending any later loop.
             quitSeen = ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && msg.wParam == 3;
         },
         ControlDragTracker::DropCancel, 4, nullptr},
        {"released over no bar", {MoveStep(&owner, nowhere), record, [] { SendMouseButton(MOUSEEVENTF_LEFTUP); }}, [] {},
         ControlDragTracker::DropNone, 4, noDrop},
        {"released over another bar moves",
         {MoveStep(bottom.bar, overBottom), record, [] { SendMouseButton(MOUSEEVENTF_LEFTUP); }}, [] {},
         ControlDragTracker::DropMove, 5, move},
        // Ctrl after the last move: a move reports the key state, which Wine may resynchronise
        // from the X server, where no key is down.
        {"Ctrl shows the copy cursor and copies",
         {MoveStep(bottom.bar, overBottom), [] { SendKey(VK_CONTROL, FALSE); }, record,
          [] { SendMouseButton(MOUSEEVENTF_LEFTUP); }},
         [] { SendKey(VK_CONTROL, TRUE); }, ControlDragTracker::DropCopy, 5, copy},
        {"Ctrl let go again moves",
         {MoveStep(bottom.bar, overBottom), [] { SendKey(VK_CONTROL, FALSE); }, [] { SendKey(VK_CONTROL, TRUE); }, record,
          [] { SendMouseButton(MOUSEEVENTF_LEFTUP); }},
         [] {}, ControlDragTracker::DropMove, 5, move},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each drag starts from a fresh lower bar.
        bottom->GetControls()->RemoveAllControls();
        ASSERT_TRUE(bottom->SetButtons(kIds, 5));
        bottom->LayOutAsToolbar(460);
        seen = nullptr;
        quitSeen = false;
        const DWORD result = Drag(source, start, c.steps, c.after);
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.bottomCount, bottom->ControlCount());
        if (c.cursor) {
            EXPECT_EQ(c.cursor, seen);
        }
        // Once the drag ends, neither the bar nor the site window keeps the capture.
        EXPECT_NE(top->m_hWnd, ::GetCapture());
        EXPECT_NE(owner.m_hWnd, ::GetCapture());
        EXPECT_TRUE(bottom->InsertionMark.IsRectEmpty());
        if (std::string(c.name).find("quit") != std::string::npos) {
            EXPECT_TRUE(quitSeen);
        }
    }
    // The source stays in its bar: removing it is the caller's business.
    EXPECT_EQ(4, top->ControlCount());
}

// The cases run in order on the same control, which starts without a group start: 8 px ending
// right turns it on, a 2 px move leaves it on, 8 px ending left turns it off.
TEST_F(CustomizeDropTest, DraggedOntoItselfTheControlTogglesItsGroupStart)
{
    CQTKControl* save = top->ControlAt(1);
    const CPoint centre = save->GetRect().CenterPoint();
    struct Case
    {
        const char* name;
        int fromX;
        int toX;
        BOOL expected;
    };
    const Case cases[] = {
        {"8 px, ending right of its centre", -4, 4, TRUE},
        {"2 px back: too small a move", 1, -1, TRUE},
        {"8 px, ending left of its centre", 4, -4, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The drag starts fromX pixels from Save's centre and is released toX pixels from it, so
        // the whole move stays over Save.
        const DWORD result = Drag(save, ScreenOf(top.bar, {centre.x + c.fromX, centre.y}),
                                  {MoveStep(top.bar, {centre.x + c.toX, centre.y}),
                                   [] { SendMouseButton(MOUSEEVENTF_LEFTUP); }});
        EXPECT_EQ((DWORD)ControlDragTracker::DropCancel, result);
        EXPECT_EQ(c.expected, save->GetBeginGroup());
        EXPECT_EQ(4, top->ControlCount());
        EXPECT_EQ(save, top->ControlAt(1));
    }
}

TEST_F(CustomizeDropTest, WithoutAPlaceToHoldTheCaptureNothingIsDragged)
{
    CQTKControl* source = top->ControlAt(0);
    // No site window and no dialog.
    standIn.siteWindow = nullptr;
    EXPECT_EQ((DWORD)ControlDragTracker::DropNone, tracker.DoDragDrop(source, FALSE));
    EXPECT_EQ(nullptr, ::GetCapture());
    // A dialog alone is enough: it holds the capture.
    tracker.SetCustomizeDialog(&owner);
    // The script records the capture holder during the loop and then cancels with Esc, which the
    // after action lets go.
    const DWORD result = Drag(source, ScreenOf(top.bar, source->GetRect().CenterPoint()),
                              {[this] { holder = ::GetCapture(); }, [] { SendKey(VK_ESCAPE, FALSE); }},
                              [] { SendKey(VK_ESCAPE, TRUE); });
    EXPECT_EQ((DWORD)ControlDragTracker::DropCancel, result);
    EXPECT_EQ(owner.m_hWnd, holder);
    // A tracker without manager answers 0 at once.
    ControlDragTracker orphan(nullptr, noDrop, move, copy);
    orphan.SetCustomizeDialog(&owner);
    EXPECT_EQ((DWORD)ControlDragTracker::DropNone, orphan.DoDragDrop(source, FALSE));
}

TEST_F(CustomizeDropTest, BarsRegisterAsDropTargetsWhileTheirWindowsExist)
{
    EXPECT_EQ(2, tracker.DropTargetCount());
    ControlDragTracker registry(manager, noDrop, move, copy);
    // Points new registrations at a second tracker so the new bar is counted apart from the two
    // made in SetUp.
    standIn.dragTracker = &registry;
    DropHolder extra;
    extra->CommandBars = manager;
    ASSERT_TRUE(extra->CreateChild(&owner, CRect(0, 120, 200, 150)));
    EXPECT_EQ(1, registry.DropTargetCount());
    extra->DestroyWindow();
    EXPECT_EQ(0, registry.DropTargetCount());
    // The fixture's tracker is put back before the extra bar is released.
    standIn.dragTracker = &tracker;
}

// Here no test calls DoDragDrop: a real press on a button starts the drag, and afterwards a moved
// control has left the upper bar, a copied one stays, one dropped nowhere is removed, and a
// removed group start passes to the next control.
TEST_F(CustomizeDropTest, APressOnAControlWhileCustomisingDragsItAway)
{
    // The whole road: a real press on a button starts its drag, the drop lands in the other bar
    // (or nowhere), and a moved or dropped control leaves its bar, handing on its group start.
    struct Case
    {
        const char* name;
        int source;        // index in the upper bar
        bool toOtherBar;   // else released over no bar
        bool withCtrl;
        std::vector<UINT> topAfter;
        std::vector<UINT> bottomAfter;
        std::vector<BOOL> topGroupsAfter;
    };
    // Target points are two pixels inside the right edge of the lower bar's last control, so a
    // drop there lands after it as the fifth control.
    const Case cases[] = {
        {"moved to the other bar", 0, true, false, {ID_HOST_SAVE, ID_HOST_CUT, ID_HOST_PASTE},
         {ID_HOST_OPEN, ID_HOST_SAVE, ID_HOST_CUT, ID_HOST_PASTE, ID_HOST_OPEN}, {FALSE, TRUE, FALSE}},
        {"copied to the other bar with Ctrl", 0, true, true, {ID_HOST_OPEN, ID_HOST_SAVE, ID_HOST_CUT, ID_HOST_PASTE},
         {ID_HOST_OPEN, ID_HOST_SAVE, ID_HOST_CUT, ID_HOST_PASTE, ID_HOST_OPEN}, {FALSE, FALSE, TRUE, FALSE}},
        {"dropped outside: its group goes on with the next", 2, false, false, {ID_HOST_OPEN, ID_HOST_SAVE, ID_HOST_PASTE},
         {ID_HOST_OPEN, ID_HOST_SAVE, ID_HOST_CUT, ID_HOST_PASTE}, {FALSE, FALSE, TRUE}},
    };
    auto idsOf = [](CQTKCommandBar* bar) {
        std::vector<UINT> ids;
        for (int i = 0; i < bar->ControlCount(); ++i)
            ids.push_back(bar->ControlAt(i)->GetID());
        return ids;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standIn.customizeSelection = nullptr;
        for (DropBar* bar : {top.bar, bottom.bar}) {
            bar->GetControls()->RemoveAllControls();
            ASSERT_TRUE(bar->SetButtons(kIds, 5));
            bar->LayOutAsToolbar(460);
        }
        const CRect source = top->ControlAt(c.source)->GetRect();
        const CRect last = bottom->ControlAt(3)->GetRect();
        const POINT target = c.toOtherBar ? ScreenOf(bottom.bar, {last.right - 2, last.CenterPoint().y})
                                          : ScreenOf(&owner, {200, 150});
        SendMouseMove(ScreenOf(top.bar, source.CenterPoint()));
        // A press on the spot of the last one within the double-click time is a double click.
        Pump(::GetDoubleClickTime() + 60);
        // The script is pressing, a move three pixels short of the target, the move onto it,
        // optional Ctrl, the release and letting Ctrl go.
        g_script = {[] { SendMouseButton(MOUSEEVENTF_LEFTDOWN); }};
        g_script.push_back([target] { SendMouseMove({target.x - 3, target.y}); });
        g_script.push_back([target] { SendMouseMove(target); });
        // Ctrl after the last move: a move reports the key state, which Wine may resynchronise
        // from the X server, where no key is down.
        if (c.withCtrl)
            g_script.push_back([] { SendKey(VK_CONTROL, FALSE); });
        g_script.push_back([] { SendMouseButton(MOUSEEVENTF_LEFTUP); });
        if (c.withCtrl)
            g_script.push_back([] { SendKey(VK_CONTROL, TRUE); });
        g_next = 0;
        // The timer is dispatched by Pump until the press starts the drag loop, and by that loop
        // after it.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 40, &PlayStep);
        // Pumps in 20 ms slices, for at most 100 rounds, until every step has played; Pump(100)
        // then lets the drop and the bar changes settle.
        for (int i = 0; i < 100 && g_next < g_script.size(); ++i)
            Pump(20);
        Pump(100);
        ::KillTimer(nullptr, timer);
        EXPECT_EQ(c.topAfter, idsOf(top.bar));
        EXPECT_EQ(c.bottomAfter, idsOf(bottom.bar));
        std::vector<BOOL> groups;
        for (int i = 0; i < top->ControlCount(); ++i)
            groups.push_back(top->ControlAt(i)->GetBeginGroup());
        EXPECT_EQ(c.topGroupsAfter, groups);
        EXPECT_EQ(nullptr, ::GetCapture());
    }
}

// The upper bar becomes a menu bar of two popup controls, each owning a popup bar of four controls
// built from the same IDs.
TEST_F(CustomizeDropTest, ADragOverItsOwnSubmenuNeitherOpensItNorDropsThere)
{
    // A menu bar of two submenus, each a popup control with a popup bar of buttons.
    top->Type = qtkBarTypeMenuBar;
    top->GetControls()->RemoveAllControls();
    CQTKControlPopup* menus[2] = {};
    for (int i = 0; i < 2; ++i) {
        menus[i] = static_cast<CQTKControlPopup*>(
            top->GetControls()->InsertWithId(new CQTKControlPopup, i == 0 ? ID_HOST_OPEN : ID_HOST_SAVE));
        CQTKPopupBar* popup = CQTKPopupBar::CreatePopupBar(manager);
        ASSERT_TRUE(popup->SetButtons(kIds, 5));
        menus[i]->SetCommandBar(popup);
        // SetCommandBar is given the popup bar first, so the test's own reference is released
        // after the hand-over.
        popup->InternalRelease();
    }
    top->LayOutAsToolbar(460);
    CQTKControlPopup* file = menus[0];
    CQTKControlPopup* edit = menus[1];
    CQTKCommandBar* fileMenu = file->GetCommandBar();

    // Its own open submenu refuses it and shows no mark; another menu's control is welcome there.
    ASSERT_TRUE(top->SetPopupIndex(file->GetIndex(), FALSE));
    Pump(100);
    ASSERT_TRUE(::IsWindowVisible(fileMenu->m_hWnd));
    const CPoint inMenu = fileMenu->ControlAt(1)->GetRect().CenterPoint();
    // The submenu refuses its own popup control with 0 and no mark, but accepts Edit with a
    // nonzero effect.
    EXPECT_EQ(0u, fileMenu->CustomizeDragEnter(file, inMenu));
    EXPECT_TRUE(fileMenu->InsertionMark.IsRectEmpty());
    EXPECT_NE(0u, fileMenu->CustomizeDragEnter(edit, inMenu));
    fileMenu->CustomizeDragLeave();

    // Dragged by real input: over itself its submenu stays shut, over another menu that one
    // opens, and back over itself everything is shut again. Released there, nothing moves.
    bool shutOverItself = false, otherOpened = false, shutAgain = false;
    const POINT start = ScreenOf(top.bar, file->GetRect().CenterPoint());
    // The first move is only 2 px, so the control stays over itself; each check runs as its own
    // step after the move it follows has been played.
    const DWORD result =
        Drag(file, start,
             {MoveStep(top.bar, {file->GetRect().CenterPoint().x + 2, file->GetRect().CenterPoint().y}),
              [&] { shutOverItself = !file->IsPopupOpen() && top->PopupIndex == -1; },
              MoveStep(top.bar, edit->GetRect().CenterPoint()), [&] { otherOpened = edit->IsPopupOpen() != FALSE; },
              MoveStep(top.bar, file->GetRect().CenterPoint()),
              [&] { shutAgain = !file->IsPopupOpen() && !edit->IsPopupOpen(); },
              [] { SendMouseButton(MOUSEEVENTF_LEFTUP); }});
    EXPECT_TRUE(shutOverItself);
    EXPECT_TRUE(otherOpened);
    EXPECT_TRUE(shutAgain);
    // The release is over the control itself after a 2 px move, so the drag is cancelled and both
    // bars keep their controls.
    EXPECT_EQ((DWORD)ControlDragTracker::DropCancel, result);
    EXPECT_EQ(4, fileMenu->ControlCount());
    EXPECT_EQ(2, top->ControlCount());

    // With its submenu open, a drag of the menu released over the submenu's place drops nowhere:
    // the submenu closes as the drag starts and takes nothing.
    ASSERT_TRUE(top->SetPopupIndex(file->GetIndex(), FALSE));
    Pump(100);
    const POINT overMenu = ScreenOf(fileMenu, inMenu);
    const DWORD released = Drag(file, start, {[overMenu] { SendMouseMove(overMenu); }, [] { SendMouseButton(MOUSEEVENTF_LEFTUP); }});
    // The submenu shut when the drag started, so the release at its place is over no bar and
    // nothing moves.
    EXPECT_EQ((DWORD)ControlDragTracker::DropNone, released);
    EXPECT_EQ(4, fileMenu->ControlCount());
    EXPECT_FALSE(file->IsPopupOpen());
}
