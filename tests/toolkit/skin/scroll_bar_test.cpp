// Non-client scroll bars of a multi-line edit (the shape of a licence page): hit test, painting
// from the style's SCROLLBAR parts, and the modal tracking loop (thumb drag, snap back, arrow
// repeat, an untrackable thumb, the Shift-click jump); the control bases' scroll sync.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_drawing_test_support.h"
#include "tests/toolkit/skin/skin_frame_test_support.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_schema.h"
#include "toolkit/skin/skin_object_frame.h"

using namespace frame_style;

namespace
{
// One WM_VSCROLL notice as RecordingEditProc saw it: the request code from the low word, the
// position from the high word, and the tick count when it arrived.
struct Notice
{
    int code;
    // Signed, because the high word is cast to short on the way in.
    int position;
    DWORD time;
};

// Shared by RecordingEditProc and the tests through a function-local static. LicencePage's
// constructor clears it, so a test sees only the notices sent after its page was set up.
std::vector<Notice>& Notices()
{
    static std::vector<Notice> notices;
    return notices;
}
// The procedure the frame had saved before RecordingEditProc took its place. The recording
// procedure forwards every message to it, and ~LicencePage puts it back, so only one LicencePage
// can live at a time.
WNDPROC g_editProc = nullptr;
// Signalled once this many line-up notices have arrived (set by a test that waits for repeats).
HANDLE g_linesArrived = nullptr;
// Only read while g_linesArrived is non-null.
size_t g_linesWanted = 0;

// Sits below the skin's subclass: sees the scroll notices the tracking loop sends to the edit.
LRESULT CALLBACK RecordingEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only vertical notices are recorded; every other message goes straight through to the saved
    // procedure.
    if (message == WM_VSCROLL)
    {
        // The high word carries the thumb position of SB_THUMBTRACK and SB_THUMBPOSITION. For
        // other codes it is whatever the sender put there.
        Notices().push_back({LOWORD(wParam), (short)HIWORD(wParam), GetTickCount()});
        // Counts every SB_LINEUP recorded so far, this one included. The test creates a
        // manual-reset event, so setting it again on later notices changes nothing.
        if (g_linesArrived && LOWORD(wParam) == SB_LINEUP &&
            std::count_if(Notices().begin(), Notices().end(), [](const Notice& n) { return n.code == SB_LINEUP; }) >=
                (std::ptrdiff_t)g_linesWanted)
            SetEvent(g_linesArrived);
    }
    // Forwarding keeps the edit's own scrolling working, so positions and later layouts follow the
    // notices.
    return CallWindowProcW(g_editProc, hwnd, message, wParam, lParam);
}

// A dialog holding one read-only multi-line edit with 200 lines of text, far more than it shows,
// so the vertical bar has a movable thumb. The page slots RecordingEditProc below the skin frame
// of that edit for its lifetime.
struct LicencePage
{
    explicit LicencePage(FrameStyle& style)
    {
        // In a dialog template, class ordinal 0x81 is the predefined edit class. The item has id
        // 11 and is 200 by 140 dialog units at (5, 5).
        dialog = CreateTemplateDialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 220, 160,
                                      {{0x81, nullptr, 11, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 5, 5, 200,
                                        140, L""}});
        edit = GetDlgItem(dialog, 11);
        std::wstring text;
        // 200 lines make nMax exceed nPage, which the first test asserts.
        for (int i = 0; i < 200; ++i)
            text += L"Line " + std::to_wstring(i) + L" of the licence\r\n";
        SetWindowTextW(edit, text.c_str());
        // SW_SHOWNA shows the dialog without activating it, so the test's thread keeps its focus
        // state.
        ShowWindow(dialog, SW_SHOWNA);
        UpdateWindow(dialog);
        // FrameOf can give null. Each test asserts on page.frame itself, so the constructor just
        // skips the hook in that case.
        frame = FrameOf(style.manager(), edit);
        if (frame)
        {
            // The frame passes messages it does not consume to m_pfnSavedWndProc. Replacing it
            // puts the recorder below the skin's subclass and above the edit's real procedure.
            g_editProc = frame->m_pfnSavedWndProc;
            frame->m_pfnSavedWndProc = &RecordingEditProc;
            // Lays the bars out again after the text was set, so thumb size and position reflect
            // 200 lines.
            frame->UpdateScrollBars();
        }
        // Clears notices that setup produced, so tests count only their own.
        Notices().clear();
    }
    ~LicencePage()
    {
        // Restored before the dialog is destroyed, so the frame's remaining calls reach the
        // original procedure and not a recorder whose globals the next page will reuse.
        if (frame)
            frame->m_pfnSavedWndProc = g_editProc;
        DestroyWindow(dialog);
    }
    // Index 1 is the vertical bar and index 0 the horizontal one, as the last test's h and v show.
    QTK_SKIN_SCROLLBAR& bar() { return frame->m_scrollBars[1]; }
    // Bar rectangles are relative to the edit's window rectangle, so adding its top-left corner
    // gives screen coordinates.
    POINT Screen(int x, int y)
    {
        RECT window = {};
        GetWindowRect(edit, &window);
        return POINT{window.left + x, window.top + y};
    }
    // The message itself carries no coordinates (lParam 0). The cursor is moved just before each
    // post, so the tracking loop finds the intended point from the cursor rather than from lParam.
    void PostMouse(UINT message, int x, int y)
    {
        const POINT p = Screen(x, y);
        SetCursorPos(p.x, p.y);
        PostMessageW(edit, message, 0, 0);
    }
    HWND dialog = nullptr;
    HWND edit = nullptr;
    CQTKSkinObjectFrame* frame = nullptr;
};

// Sets VK_LBUTTON in this thread's keyboard state, so checks of the button's key state see it held
// while the tracking loop runs. Each test clears it again after the loop returns.
void SetLeftButton(bool down)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_LBUTTON] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Just the request codes, in arrival order.
std::vector<int> Codes()
{
    std::vector<int> codes;
    for (const Notice& n : Notices())
        codes.push_back(n.code);
    return codes;
}
} // namespace

TEST(ScrollBarTest, EditBarIsHitTestedAndPaintedFromTheStyle)
{
    FrameStyle style;
    LicencePage page(style);
    ASSERT_NE(nullptr, page.frame);
    QTK_SKIN_SCROLLBAR& bar = page.bar();
    ASSERT_TRUE(bar.visible);
    // 17 is the bar width the style's metrics give; LeftScrollBarStyleAndTheHorizontalBarOfAnEdit
    // checks the same width.
    EXPECT_EQ(17, bar.rc.right - bar.rc.left);
    EXPECT_GT(bar.nMax, bar.nPage);
    // The centre of the bar rectangle, turned into screen coordinates as WM_NCHITTEST expects.
    const POINT middle = page.Screen((bar.rc.left + bar.rc.right) / 2, (bar.rc.top + bar.rc.bottom) / 2);
    EXPECT_EQ(HTVSCROLL, SendMessageW(page.edit, WM_NCHITTEST, 0, MAKELPARAM(middle.x, middle.y)));
    // The client area answers as before.
    RECT client = {};
    GetClientRect(page.edit, &client);
    POINT inside = {client.right / 2, client.bottom / 2};
    ClientToScreen(page.edit, &inside);
    EXPECT_EQ(HTCLIENT, SendMessageW(page.edit, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)));

    // Prints only the non-client area, where the skinned bars live. The bar rectangles index the
    // canvas directly because both are relative to the window.
    auto canvas = PrintWindowToCanvas(page.edit, PRF_NONCLIENT);
    canvas->save(L"scroll_bar_edit.bmp");
    const int x = (bar.rc.left + bar.rc.right) / 2;
    // State 1 is the up arrow's normal state and state 5 the down arrow's normal state, as the
    // vertical row of the axes table in PartStatesOfVerticalAndHorizontalBars lists.
    EXPECT_EQ(ScrollPartColor(kArrow, 1), canvas->at(x, bar.rc.top + 2));
    EXPECT_EQ(ScrollPartColor(kArrow, 5), canvas->at(x, bar.rc.bottom - 2));
    // The thumb at the top of the track, with its gripper: the smallest thumb (16 pixels) is
    // taller than 13.
    EXPECT_EQ(kThumb, canvas->at(bar.rc.left + 1, bar.thumbStart + 1));
    EXPECT_EQ(kTrackAfter, canvas->at(x, bar.thumbEnd + 2));
    ASSERT_GT(bar.thumbSize, 13);
    EXPECT_EQ(kGripper, canvas->at(x, (bar.thumbStart + bar.thumbEnd) / 2));
    // Scrolled to the middle: the track before the thumb shows too.
    SendMessageW(page.edit, EM_LINESCROLL, 0, 100);
    page.frame->UpdateScrollBars();
    canvas = PrintWindowToCanvas(page.edit, PRF_NONCLIENT);
    EXPECT_GT(bar.thumbStart, bar.trackStart);
    EXPECT_EQ(kTrackBefore, canvas->at(x, bar.thumbStart - 2));
}

TEST(ScrollBarTest, ThumbDragSendsTrackThenPositionThenEnd)
{
    FrameStyle style;
    LicencePage page(style);
    ASSERT_NE(nullptr, page.frame);
    QTK_SKIN_SCROLLBAR& bar = page.bar();
    const int x = (bar.rc.left + bar.rc.right) / 2;
    // Two pixels inside the thumb's top, so the press starts a thumb drag.
    const int y = bar.thumbStart + 2;
    // Held for the whole loop; the posted WM_LBUTTONUP is what ends it.
    SetLeftButton(true);
    page.PostMouse(WM_MOUSEMOVE, x, y + 20);
    page.PostMouse(WM_MOUSEMOVE, x, y + 40);
    // Beyond 8 bar widths to the side: the thumb snaps back to where it started.
    page.PostMouse(WM_MOUSEMOVE, bar.rc.right + 9 * 17, y + 40);
    page.PostMouse(WM_MOUSEMOVE, x, y + 60);
    page.PostMouse(WM_LBUTTONUP, x, y + 60);
    // Runs the modal loop on this thread. It consumes the five posted messages and returns after
    // the button-up.
    page.frame->TrackScrollBar(x, y, bar, FALSE);
    SetLeftButton(false);
    const std::vector<int> codes = Codes();
    ASSERT_GE(codes.size(), 5u);
    // Every notice but the last two is a THUMBTRACK, from the initial one through each move.
    for (size_t i = 0; i + 2 < codes.size(); ++i)
        EXPECT_EQ(SB_THUMBTRACK, codes[i]) << i;
    EXPECT_EQ(SB_THUMBPOSITION, codes[codes.size() - 2]);
    EXPECT_EQ(SB_ENDSCROLL, codes.back());
    // Positions: rising, back to 0 at the snap, rising again; the final one is the last tracked.
    std::vector<int> positions;
    for (const Notice& n : Notices())
        positions.push_back(n.position);
    EXPECT_EQ(0, positions.front());
    // The search skips the first two and last two notices, so the 0 it finds must come from the
    // snap back, not from the start or the end.
    EXPECT_NE(positions.end(), std::find(positions.begin() + 2, positions.end() - 2, 0));
    EXPECT_GT(positions[positions.size() - 2], 0);
    // The THUMBPOSITION repeats the last tracked position rather than being worked out again from
    // the button-up point.
    EXPECT_EQ(positions[positions.size() - 3], positions[positions.size() - 2]);
    // After the loop, the tracking pointer is cleared, no part stays hot, and capture is released.
    EXPECT_EQ(nullptr, page.frame->m_pScrollTracking);
    EXPECT_EQ(0, bar.hotPart);
    EXPECT_EQ(nullptr, GetCapture());
}

TEST(ScrollBarTest, ArrowRepeatsAfterFourFifthsThenEveryTenthOfTheDoubleClickTime)
{
    FrameStyle style;
    LicencePage page(style);
    ASSERT_NE(nullptr, page.frame);
    QTK_SKIN_SCROLLBAR& bar = page.bar();
    // Scrolled to the middle so that line-up requests still have room to move the text.
    SendMessageW(page.edit, EM_LINESCROLL, 0, 100);
    page.frame->UpdateScrollBars();
    const UINT saved = GetDoubleClickTime();
    // With 200 ms, the first repeat comes after 4/5 of it (160 ms), then one every 1/10 of it (20
    // ms).
    SetDoubleClickTime(200);   // first repeat after 160 ms, then every 20 ms
    // Three pixels below the bar's top lies inside the up arrow.
    const int x = (bar.rc.left + bar.rc.right) / 2, y = bar.rc.top + 3;
    const POINT arrow = page.Screen(x, y);
    SetCursorPos(arrow.x, arrow.y);
    const HWND edit = page.edit;
    // Held until several repeats have come, however long a loaded machine takes for them (bounded).
    g_linesWanted = 30;
    g_linesArrived = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, g_linesArrived);
    const HANDLE arrived = g_linesArrived;
    // The loop blocks this thread, so a second thread waits for the thirtieth line-up (30 seconds
    // at most) and then posts the button-up that ends the loop.
    std::thread release([edit, arrived]() {
        WaitForSingleObject(arrived, 30000);
        PostMessageW(edit, WM_LBUTTONUP, 0, 0);
    });
    // The first line-up's time is measured from here.
    const DWORD start = GetTickCount();
    page.frame->TrackScrollBar(x, y, bar, FALSE);
    release.join();
    g_linesArrived = nullptr;
    CloseHandle(arrived);
    SetDoubleClickTime(saved);
    std::vector<Notice> lines;
    for (const Notice& n : Notices())
        if (n.code == SB_LINEUP)
            lines.push_back(n);
    ASSERT_GE(lines.size(), g_linesWanted);
    // The first line-up comes on the press itself, not after a delay.
    EXPECT_LT(lines[0].time - start, 50u);   // at once
    // 140 ms leaves 20 ms of tick slack below the 160 ms first delay.
    EXPECT_GE(lines[1].time - lines[0].time, 140u);
    // Then much faster: a tenth of the double-click time. A loaded machine delays ticks, so the
    // average repeat is only held to be well under the first delay.
    const DWORD first = lines[1].time - lines[0].time;
    // The average interval after the first repeat: lines.size() − 2 intervals lie between lines[1]
    // and the last one.
    const DWORD later = (lines.back().time - lines[1].time) / (DWORD)(lines.size() - 2);
    // At the nominal timings this is 20 against 160 ms, so half the first delay still leaves a
    // wide margin.
    EXPECT_LT(later, first / 2);
    EXPECT_EQ(SB_ENDSCROLL, Notices().back().code);
}

TEST(ScrollBarTest, FullTrackThumbIsNotTrackedAndShiftClickJumps)
{
    FrameStyle style;
    LicencePage page(style);
    ASSERT_NE(nullptr, page.frame);
    QTK_SKIN_SCROLLBAR& bar = page.bar();
    // A thumb that fills its track cannot move: no capture, no notices.
    QTK_SKIN_SCROLLBAR full = bar;
    // Range 0 to 99 with a page of 100 covers the whole range, so the thumb fills the space
    // between the arrows.
    SCROLLINFO info = {sizeof(info), SIF_ALL, 0, 99, 100, 0, 0};
    page.frame->LayoutScrollBar(bar.rc, full, info);
    ASSERT_GE(full.thumbSize, full.secondArrowStart - full.firstArrowEnd);
    // Pressing such a thumb must return without capturing the mouse or sending any notice.
    page.frame->TrackScrollBar((full.rc.left + full.rc.right) / 2, full.thumbStart + 1, full, FALSE);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(nullptr, page.frame->m_pScrollTracking);

    // Shift-click in the page area below the thumb: the thumb's centre jumps under the cursor.
    const int x = (bar.rc.left + bar.rc.right) / 2;
    // Forty pixels below the thumb's end lies in the page-after part of the track.
    const int c = bar.thumbEnd + 40;
    // The thumb's top lands half a thumb above the click, which puts its centre under the cursor.
    // ScrollPosFromTrackPixel turns that top pixel into a position.
    const int expected = ScrollPosFromTrackPixel(bar, c - bar.thumbSize / 2);
    SetLeftButton(true);
    // Only a button-up is queued, so the loop ends right after the jump.
    page.PostMouse(WM_LBUTTONUP, x, c);
    // The last argument TRUE makes this a Shift-click.
    page.frame->TrackScrollBar(x, c, bar, TRUE);
    SetLeftButton(false);
    const std::vector<int> codes = Codes();
    // Exactly four notices: an initial track, a track at the jumped position, the final position,
    // and the end.
    ASSERT_EQ(4u, codes.size());
    EXPECT_EQ(SB_THUMBTRACK, codes[0]);
    EXPECT_EQ(SB_THUMBTRACK, codes[1]);
    EXPECT_EQ(expected, Notices()[1].position);
    EXPECT_EQ(SB_THUMBPOSITION, codes[2]);
    EXPECT_EQ(expected, Notices()[2].position);
    EXPECT_EQ(SB_ENDSCROLL, codes[3]);
}

namespace
{
// Stands in for the comctl32 version query with a value below 0x60000.
DWORD OldComCtl()
{
    return 0x50051;
}
// Exactly 0x60000, the lowest value the sync treats as version six.
DWORD NewComCtl()
{
    return 0x60000;
}
} // namespace

TEST(ScrollBarTest, ControlBasesSyncBelowVersionSixOnly)
{
    FrameStyle style;
    LicencePage page(style);
    // The edit's frame must also be a user32 control base, which holds the cached scroll info.
    auto* control = dynamic_cast<CQTKSkinObjectUser32Control*>(page.frame);
    ASSERT_NE(nullptr, control);
    // Under this platform the manager records comctl32 5.81.
    EXPECT_LT(style.manager()->m_dwComCtlVersion, 0x60000u);
    // As version six, SyncScrollBars leaves the zeroed cache alone, so nPos stays 0 although the
    // edit was scrolled 30 lines.
    CQTKSkinObjectUser32Control::s_pfnComCtlVersion = &NewComCtl;
    control->m_siCached[1] = SCROLLINFO{};
    SendMessageW(page.edit, EM_LINESCROLL, 0, 30);
    control->SyncScrollBars();
    EXPECT_EQ(0, control->m_siCached[1].nPos);
    // Below six, the same call copies the edit's real scroll position into the cache.
    CQTKSkinObjectUser32Control::s_pfnComCtlVersion = &OldComCtl;
    control->SyncScrollBars();
    EXPECT_EQ(GetScrollPos(page.edit, SB_VERT), control->m_siCached[1].nPos);
    EXPECT_GT(control->m_siCached[1].nPos, 0);
    // A key that scrolls the edit brings the cache along on the subclass road.
    SendMessageW(page.edit, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(GetScrollPos(page.edit, SB_VERT), control->m_siCached[1].nPos);
    // Clears the override so later tests get the real version query.
    CQTKSkinObjectUser32Control::s_pfnComCtlVersion = nullptr;
}

TEST(ScrollBarTest, GripperOnlyOnThumbsTallerThanThirteenPixels)
{
    FrameStyle style;
    LicencePage page(style);
    ASSERT_NE(nullptr, page.frame);
    CQTKSkinManagerSchema* schema = style.manager()->GetSchema();
    for (int size : {13, 14})
    {
        // A stand-alone bar that is not attached to any window; only the drawing code reads it.
        QTK_SKIN_SCROLLBAR bar = {};
        bar.vertical = TRUE;
        bar.visible = TRUE;
        bar.barType = SB_VERT;
        SCROLLINFO info = {sizeof(info), SIF_ALL, 0, 99, 10, 0, 0};
        QTKLayoutScrollBar(RECT{0, 0, 17, 200}, bar, info, 17, 16);
        // The thumb geometry is overwritten after layout to test exactly 13 and 14 pixels at the
        // same spot.
        bar.thumbSize = size;
        bar.thumbStart = 40;
        bar.thumbEnd = 40 + size;
        Canvas canvas(17, 200);
        CDC dc;
        dc.Attach(canvas.dc());
        schema->DrawThemeScrollBar(&dc, page.frame, &bar);
        dc.Detach();
        // The thumb's centre pixel shows the gripper only when the thumb is taller than 13 pixels.
        const COLORREF centre = canvas.at(8, 40 + size / 2);
        if (size == 13)
            EXPECT_EQ(kThumb, centre);
        else
            EXPECT_EQ(kGripper, centre);
        // Column 0 just inside the thumb's top shows the thumb face in both sizes, so only the
        // gripper differs.
        EXPECT_EQ(kThumb, canvas.at(0, 41)) << size;
    }
}

TEST(ScrollBarTest, PartStatesOfVerticalAndHorizontalBars)
{
    FrameStyle style;
    LicencePage page(style);
    ASSERT_NE(nullptr, page.frame);
    CQTKSkinManagerSchema* schema = style.manager()->GetSchema();
    struct Axis
    {
        const char* what;
        BOOL vertical;
        int firstArrow, secondArrow, hoveredFirst, hoveredSecond;   // arrow states
        COLORREF before, thumb, after, gripper;
    } axes[] = {
        {"vertical", TRUE, 1, 5, 17, 18, kTrackBefore, kThumb, kTrackAfter, kGripper},
        {"horizontal", FALSE, 9, 13, 19, 20, kTrackBeforeHorz, kThumbHorz, kTrackAfterHorz, kGripperHorz},
    };
    // Arrow states as offsets from the axis's normal state (1 hot, 2 pressed, 3 disabled), or
    // kHovered for the arrow of a hovered bar; the other parts' states 1 to 4.
    const int kHovered = 100;
    // Tracking states: no tracking at all; this bar tracked with the mouse inside the pressed
    // part; this bar tracked with the mouse outside it; another bar tracked.
    enum Tracking
    {
        kNone,
        kThisInPart,
        kThisOutside,
        kOtherBar
    };
    struct Case
    {
        const char* what;
        int hotPart;
        Tracking tracking;
        bool enabled;
        int first, second, before, thumb, after;
    } cases[] = {
        {"idle", 0, kNone, true, 0, 0, 1, 1, 1},
        {"first arrow hot", QTK_SBHT_FIRSTARROW, kNone, true, 1, kHovered, 1, 1, 1},
        {"thumb hot", QTK_SBHT_THUMB, kNone, true, kHovered, kHovered, 1, 2, 1},
        {"page after hot", QTK_SBHT_PAGEAFTER, kNone, true, kHovered, kHovered, 1, 1, 2},
        {"page before hot", QTK_SBHT_PAGEBEFORE, kNone, true, kHovered, kHovered, 2, 1, 1},
        {"second arrow pressed", QTK_SBHT_SECONDARROW, kThisInPart, true, kHovered, 2, 1, 1, 1},
        {"thumb pressed", QTK_SBHT_THUMB, kThisInPart, true, kHovered, kHovered, 1, 3, 1},
        {"pressed part left by the mouse", QTK_SBHT_SECONDARROW, kThisOutside, true, kHovered, kHovered, 1, 1, 1},
        {"another bar tracked", QTK_SBHT_FIRSTARROW, kOtherBar, true, 0, 0, 1, 1, 1},
        {"disabled", QTK_SBHT_FIRSTARROW, kNone, false, 3, 3, 0, 0, 4},
    };
    for (const Axis& a : axes)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(a.what) + ": " + c.what);
            QTK_SKIN_SCROLLBAR bar = {}, other = {};
            bar.vertical = a.vertical;
            bar.visible = TRUE;
            bar.barType = a.vertical ? SB_VERT : SB_HORZ;
            // 200 pixels long, 17 across; page 10 of 100 at position 40: track on both sides.
            SCROLLINFO info = {sizeof(info), SIF_ALL, 0, 99, c.enabled ? 10u : 100u, 40, 0};
            const RECT rect = a.vertical ? RECT{0, 0, 17, 200} : RECT{0, 0, 200, 17};
            QTKLayoutScrollBar(rect, bar, info, 17, 16);
            bar.hotPart = c.hotPart;
            // Points either at this bar or at a separate bar, so the other-bar case shows that
            // tracking another bar does not change this bar's states.
            QTK_SCROLLBAR_TRACKING tracking = {};
            tracking.pBar = c.tracking == kOtherBar ? &other : &bar;
            tracking.bInPart = c.tracking == kThisInPart;
            // Set only for the draw call and cleared right after, so the frame never keeps a
            // pointer to this stack object.
            page.frame->m_pScrollTracking = c.tracking == kNone ? nullptr : &tracking;
            // The canvas starts in RGB(1, 1, 1), so any pixel the draw skips shows up as a
            // mismatch.
            Canvas canvas(rect.right, rect.bottom, RGB(1, 1, 1));
            CDC dc;
            dc.Attach(canvas.dc());
            schema->DrawThemeScrollBar(&dc, page.frame, &bar);
            dc.Detach();
            page.frame->m_pScrollTracking = nullptr;
            // (along the axis, across it) -> canvas pixel
            auto at = [&](int along, int across) {
                return a.vertical ? canvas.at(across, along) : canvas.at(along, across);
            };
            // Turns a case's arrow entry into a state: kHovered picks the axis's hovered state,
            // anything else is an offset from the normal one. For example, a pressed second arrow
            // on the vertical axis gives 5 + 2 = 7.
            auto arrow = [&](int normal, int hovered, int expected) {
                return ScrollPartColor(kArrow, expected == kHovered ? hovered : normal + expected);
            };
            // Samples two pixels in from each end, along the bar's middle line.
            EXPECT_EQ(arrow(a.firstArrow, a.hoveredFirst, c.first), at(bar.start + 2, 8));
            EXPECT_EQ(arrow(a.secondArrow, a.hoveredSecond, c.second), at(bar.end - 2, 8));
            if (!c.enabled)
            {
                // No thumb: the track after it spans the space between the arrows.
                EXPECT_EQ(ScrollPartColor(a.after, c.after), at(bar.firstArrowEnd + 1, 8));
                EXPECT_EQ(ScrollPartColor(a.after, c.after), at((bar.firstArrowEnd + bar.secondArrowStart) / 2, 8));
                continue;
            }
            // Position 40 should put the thumb well clear of the first arrow; this guards the
            // before-track sample below.
            ASSERT_GT(bar.thumbStart, bar.firstArrowEnd + 2);
            EXPECT_EQ(ScrollPartColor(a.before, c.before), at((bar.firstArrowEnd + bar.thumbStart) / 2, 8));
            EXPECT_EQ(ScrollPartColor(a.thumb, c.thumb), at(bar.thumbStart + 1, 1));
            // The gripper takes the thumb's state, so c.thumb applies to it as well.
            EXPECT_EQ(ScrollPartColor(a.gripper, c.thumb), at((bar.thumbStart + bar.thumbEnd) / 2, 8));
            EXPECT_EQ(ScrollPartColor(a.after, c.after), at((bar.thumbEnd + bar.secondArrowStart) / 2, 8));
        }
}

TEST(ScrollBarTest, LeftScrollBarStyleAndTheHorizontalBarOfAnEdit)
{
    FrameStyle style;
    struct Case
    {
        const char* what;
        DWORD exStyle;
        bool left;
    } cases[] = {
        {"right by default", 0, false},
        {"left scroll bar", WS_EX_LEFTSCROLLBAR, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HWND dialog = CreateTemplateDialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 220, 160, {});
        // Created straight from the edit class with both bars, so the extended style under test
        // reaches the window.
        HWND edit = CreateWindowExW(c.exStyle, L"EDIT", L"",
                                    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                        ES_AUTOHSCROLL,
                                    5, 5, 250, 180, dialog, nullptr, GetModuleHandleW(nullptr), nullptr);
        std::wstring text;
        for (int i = 0; i < 100; ++i)
            text += L"Line " + std::to_wstring(i) + L" of a text much wider than the edit it is shown in\r\n";
        SetWindowTextW(edit, text.c_str());
        CQTKSkinObjectFrame* frame = FrameOf(style.manager(), edit);
        ASSERT_NE(nullptr, frame);
        // SWP_FRAMECHANGED makes the window recalculate its non-client area, so the skin lays out
        // both bars for the new frame before UpdateScrollBars.
        SetWindowPos(edit, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        frame->UpdateScrollBars();
        const QTK_SKIN_SCROLLBAR& h = frame->m_scrollBars[0];
        const QTK_SKIN_SCROLLBAR& v = frame->m_scrollBars[1];
        ASSERT_TRUE(h.visible && v.visible);
        RECT window = {}, client = {};
        GetWindowRect(edit, &window);
        GetClientRect(edit, &client);
        POINT origin = {0, 0};
        ClientToScreen(edit, &origin);
        // The client area's offset inside the window rectangle, in the same window-relative
        // coordinates as the bar rectangles.
        const int clientLeft = origin.x - window.left, clientTop = origin.y - window.top;
        // The client area gives way on the bar's side.
        if (c.left)
        {
            // With WS_EX_LEFTSCROLLBAR the bar ends where the client area starts and reaches 17
            // pixels to its left.
            EXPECT_EQ(clientLeft, v.rc.right);
            EXPECT_EQ(clientLeft - 17, v.rc.left);
        }
        else
        {
            EXPECT_EQ(clientLeft + client.right, v.rc.left);
            EXPECT_EQ(clientLeft + client.right + 17, v.rc.right);
        }
        EXPECT_EQ(clientTop, v.rc.top);
        EXPECT_EQ(clientTop + client.bottom, v.rc.bottom);
        // The horizontal bar lies below the client area, as wide as it.
        EXPECT_EQ(clientLeft, h.rc.left);
        EXPECT_EQ(clientLeft + client.right, h.rc.right);
        EXPECT_EQ(clientTop + client.bottom, h.rc.top);
        EXPECT_EQ(clientTop + client.bottom + 17, h.rc.bottom);
        EXPECT_FALSE(h.vertical);
        EXPECT_GT(h.nMax, 0);
        // Hit tests and paint.
        auto hit = [&](const RECT& r) {
            const POINT p = {window.left + (r.left + r.right) / 2, window.top + (r.top + r.bottom) / 2};
            return SendMessageW(edit, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
        };
        EXPECT_EQ(HTVSCROLL, hit(v.rc));
        EXPECT_EQ(HTHSCROLL, hit(h.rc));
        auto canvas = PrintWindowToCanvas(edit, PRF_NONCLIENT);
        EXPECT_EQ(ScrollPartColor(kArrow, 1), canvas->at((v.rc.left + v.rc.right) / 2, v.rc.top + 2));
        // States 9 and 13 are the left and right arrows' normal states, as in the horizontal row
        // of the axes table.
        EXPECT_EQ(ScrollPartColor(kArrow, 9), canvas->at(h.rc.left + 2, (h.rc.top + h.rc.bottom) / 2));
        EXPECT_EQ(ScrollPartColor(kArrow, 13), canvas->at(h.rc.right - 2, (h.rc.top + h.rc.bottom) / 2));
        EXPECT_EQ(kThumbHorz, canvas->at(h.thumbStart + 1, h.rc.top + 1));
        // The corner between the bars, on the vertical bar's side, in the face colour.
        const RECT corner = c.left ? RECT{v.rc.left, v.rc.bottom, h.rc.left, h.rc.bottom}
                                   : RECT{h.rc.right, v.rc.bottom, v.rc.right, h.rc.bottom};
        ASSERT_FALSE(IsRectEmpty(&corner));
        EXPECT_EQ(kFace, canvas->at((corner.left + corner.right) / 2, (corner.top + corner.bottom) / 2));
        // Destroying the dialog also destroys its child edit.
        DestroyWindow(dialog);
    }
}
