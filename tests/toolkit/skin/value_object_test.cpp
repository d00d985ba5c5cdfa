// The value-control skin objects: progress chunks and the marquee on its own timer, the static edge
// while a style is loaded, spin arrows and their states, track-bar tics and thumb states, and the
// scroll-bar control's repaint rules and drag position.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>

#include "tests/toolkit/skin/skin_control_test_support.h"
#include "toolkit/skin/skin_object_value.h"
#include "toolkit/skin/skin_schema.h"

using namespace skin_controls;

namespace
{
const int kBar = 1, kBarVert = 2, kChunk = 3, kChunkVert = 4;
const int kSpinUp = 1, kSpinDown = 2, kSpinUpHorz = 3, kSpinDownHorz = 4;
const int kTrack = 1, kThumbBottom = 4;
const int kSbThumbHorz = 2, kSbLowerHorz = 4, kSbUpperHorz = 5;

// Dispatches the window's own messages (its timer ticks) for a while; other windows' messages
// stay queued for the tests that posted them.
void Pump(HWND hwnd, DWORD milliseconds)
{
    const DWORD end = GetTickCount() + milliseconds;
    while ((LONG)(end - GetTickCount()) > 0)
    {
        MSG msg;
        while (PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
}

void SetLeftButton(bool down)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_LBUTTON] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Ends a modal tracking loop that would otherwise wait for input that never comes.
void CALLBACK ReleaseCaptureTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    ReleaseCapture();
}

template <class T>
T* ObjectOf(SkinControlStyle& style, HWND hwnd)
{
    return DYNAMIC_DOWNCAST(T, SkinObjectOf(style.manager(), hwnd));
}
} // namespace

TEST(ProgressObjectTest, ChunksFillTheContentUpToThePosition)
{
    SkinControlStyle style;
    SkinControlHost host;
    InitCommonControls();
    const COLORREF chunk = StateColor(kProgress, kChunk, 1), bar = StateColor(kProgress, kBar, 1);
    // 104 x 20: the content is 100 pixels wide inside 2-pixel margins; chunks of 6 with 2 between.
    HWND progress = host.Create(PROGRESS_CLASSW, 0, 10, 10, 104, 20);
    ASSERT_NE(nullptr, ObjectOf<CQTKSkinObjectProgress>(style, progress));
    SendMessageW(progress, PBM_SETRANGE32, 0, 100);
    SendMessageW(progress, PBM_SETPOS, 50, 0);
    auto canvas = PrintControlClient(progress);
    canvas->save(L"progress_half.bmp");
    EXPECT_EQ(bar, canvas->at(1, 10));        // margin
    EXPECT_EQ(chunk, canvas->at(3, 10));      // first chunk, from x = 2
    EXPECT_EQ(bar, canvas->at(8, 10));        // the space after it
    EXPECT_EQ(chunk, canvas->at(10, 10));     // second chunk
    EXPECT_EQ(chunk, canvas->at(55, 10));     // seventh chunk [50, 56): 50 pixels filled
    EXPECT_EQ(bar, canvas->at(59, 10));       // nothing further
    EXPECT_EQ(bar, canvas->at(90, 10));
    EXPECT_EQ(bar, canvas->at(3, 1));         // the content margin above the chunks
    // Vertical: the chunks grow from the bottom.
    HWND vertical = host.Create(PROGRESS_CLASSW, PBS_VERTICAL, 150, 10, 20, 104);
    SendMessageW(vertical, PBM_SETRANGE32, 0, 100);
    SendMessageW(vertical, PBM_SETPOS, 25, 0);
    auto tall = PrintControlClient(vertical);
    EXPECT_EQ(StateColor(kProgress, kChunkVert, 1), tall->at(10, 100));
    EXPECT_EQ(StateColor(kProgress, kBarVert, 1), tall->at(10, 20));
}

TEST(ProgressObjectTest, MarqueeRunsOnItsOwnTimerAndStopsWithIntervalZero)
{
    SkinControlStyle style;
    SkinControlHost host;
    InitCommonControls();
    HWND progress = host.Create(PROGRESS_CLASSW, PBS_MARQUEE, 10, 10, 204, 20);
    auto* object = ObjectOf<CQTKSkinObjectProgress>(style, progress);
    ASSERT_NE(nullptr, object);
    // Started with 30 ms: the timer moves the chunks while messages are dispatched.
    EXPECT_EQ(1, SendMessageW(progress, PBM_SETMARQUEE, TRUE, 30));
    EXPECT_EQ(30, object->m_nMarqueeInterval);
    Pump(progress, 200);
    EXPECT_GT(object->m_nMarqueeOffset, 0);
    // TRUE with an interval of 0 stops it: no default interval takes over.
    EXPECT_EQ(1, SendMessageW(progress, PBM_SETMARQUEE, TRUE, 0));
    EXPECT_EQ(0, object->m_nMarqueeOffset);
    Pump(progress, 150);
    EXPECT_EQ(0, object->m_nMarqueeOffset);
    EXPECT_FALSE(KillTimer(progress, QTK_PROGRESS_TIMER_MARQUEE));

    // Steps per tick: two up to 50 ms, one above; a step is a chunk and its space.
    struct Case
    {
        int interval, step;
    } cases[] = {{10, 16}, {50, 16}, {51, 8}, {200, 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.interval);
        SendMessageW(progress, PBM_SETMARQUEE, TRUE, c.interval);
        KillTimer(progress, QTK_PROGRESS_TIMER_MARQUEE);   // ticks only from the test
        SendMessageW(progress, WM_TIMER, QTK_PROGRESS_TIMER_MARQUEE, 0);
        EXPECT_EQ(c.step, object->m_nMarqueeOffset);
    }
    // PBM_STEPIT moves one step; the five chunks follow the offset.
    SendMessageW(progress, PBM_SETMARQUEE, FALSE, 0);
    SendMessageW(progress, PBM_STEPIT, 0, 0);
    SendMessageW(progress, PBM_STEPIT, 0, 0);
    EXPECT_EQ(16, object->m_nMarqueeOffset);
    auto canvas = PrintControlClient(progress);
    canvas->save(L"progress_marquee.bmp");
    const COLORREF chunk = StateColor(kProgress, kChunk, 1), bar = StateColor(kProgress, kBar, 1);
    EXPECT_EQ(bar, canvas->at(10, 10));
    EXPECT_EQ(chunk, canvas->at(17, 10));
    EXPECT_EQ(bar, canvas->at(23, 10));
    EXPECT_EQ(chunk, canvas->at(16 + 4 * 8 + 1, 10));   // the fifth chunk
    EXPECT_EQ(bar, canvas->at(16 + 5 * 8 + 1, 10));     // and no sixth
}

TEST(ProgressObjectTest, AnyChunkAndSpaceTheStyleGivesPaintsWithoutFault)
{
    // 104 x 20 at half: the content is [2, 102) and 50 pixels are filled, from x = 2.
    struct Case
    {
        const char* sizes;
        int lastChunkPixel;   // the chunks cover [2, lastChunkPixel]; the rest is the bar
    } cases[] = {
        {"ProgressChunkSize = 2\r\nProgressSpaceSize = -2\r\n", 51},             // no gap: 25 chunks of 2
        {"ProgressChunkSize = 0\r\nProgressSpaceSize = 0\r\n", 51},              // 1-pixel chunks, no gap
        {"ProgressChunkSize = -7\r\nProgressSpaceSize = -1\r\n", 51},            // as 0 and 0
        {"ProgressChunkSize = 5\r\nProgressSpaceSize = -5\r\n", 51},             // 10 chunks of 5
        {"ProgressChunkSize = 2147483647\r\nProgressSpaceSize = 2147483647\r\n", 102},   // one chunk, cut
        {"ProgressChunkSize = -2147483648\r\nProgressSpaceSize = 3\r\n", 50},    // 1-pixel chunks, 3 apart
    };
    InitCommonControls();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sizes);
        SkinControlStyle style(QTK_SKIN_APPLY_DEFAULT, c.sizes);
        SkinControlHost host;
        const COLORREF chunk = StateColor(kProgress, kChunk, 1), bar = StateColor(kProgress, kBar, 1);
        HWND progress = host.Create(PROGRESS_CLASSW, 0, 10, 10, 104, 20);
        ASSERT_NE(nullptr, ObjectOf<CQTKSkinObjectProgress>(style, progress));
        SendMessageW(progress, PBM_SETRANGE32, 0, 100);
        SendMessageW(progress, PBM_SETPOS, 50, 0);
        auto canvas = PrintControlClient(progress);
        EXPECT_EQ(bar, canvas->at(1, 10));
        EXPECT_EQ(chunk, canvas->at(2, 10));
        EXPECT_EQ(chunk, canvas->at(c.lastChunkPixel, 10));
        if (c.lastChunkPixel < 102)
        {
            EXPECT_EQ(bar, canvas->at(c.lastChunkPixel + 1, 10));
        }
        // The marquee steps by a chunk and its space, never backwards.
        HWND marquee = host.Create(PROGRESS_CLASSW, PBS_MARQUEE, 10, 40, 104, 20);
        auto* object = ObjectOf<CQTKSkinObjectProgress>(style, marquee);
        ASSERT_NE(nullptr, object);
        SendMessageW(marquee, PBM_STEPIT, 0, 0);
        EXPECT_GE(object->m_nMarqueeOffset, 0);
        PrintControlClient(marquee);
    }
}

TEST(ProgressObjectTest, StaticEdgeGoesWhileAStyleIsLoaded)
{
    SkinControlStyle style;
    SkinControlHost host;
    InitCommonControls();
    for (DWORD exStyle : {0ul, (DWORD)WS_EX_STATICEDGE})
    {
        HWND progress = host.Create(PROGRESS_CLASSW, 0, 10, 10, 100, 20, L"", exStyle);
        ASSERT_NE(nullptr, ObjectOf<CQTKSkinObjectProgress>(style, progress));
        EXPECT_EQ(0, GetWindowLongW(progress, GWL_EXSTYLE) & WS_EX_STATICEDGE) << exStyle;
        RECT window = {}, client = {};
        GetWindowRect(progress, &window);
        GetClientRect(progress, &client);
        EXPECT_EQ(window.right - window.left, client.right);   // no frame left around the bar
        DestroyWindow(progress);
    }
}

TEST(SpinObjectTest, ArrowStatesFollowRangeBuddyHotAndPressed)
{
    SkinControlStyle style;
    SkinControlHost host;
    InitCommonControls();
    HWND buddy = host.Create(L"Edit", 0, 10, 10, 60, 24, L"1");
    HWND spin = host.Create(UPDOWN_CLASSW, 0, 80, 10, 18, 40);
    auto* object = ObjectOf<CQTKSkinObjectSpin>(style, spin);
    ASSERT_NE(nullptr, object);
    auto states = [&](int& upper, int& lower) {
        auto canvas = PrintControlClient(spin);
        upper = lower = 0;
        for (int s = 1; s <= 4; ++s)
        {
            if (canvas->at(9, 3) == StateColor(kSpin, kSpinUp, s))
                upper = s;
            if (canvas->at(9, 36) == StateColor(kSpin, kSpinDown, s))
                lower = s;
        }
    };
    int upper = 0, lower = 0;
    // An empty range: both arrows disabled.
    SendMessageW(spin, UDM_SETRANGE32, 5, 5);
    states(upper, lower);
    EXPECT_EQ(4, upper);
    EXPECT_EQ(4, lower);
    SendMessageW(spin, UDM_SETRANGE32, 0, 10);
    states(upper, lower);
    EXPECT_EQ(1, upper);
    EXPECT_EQ(1, lower);
    // A disabled buddy disables both.
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    EnableWindow(buddy, FALSE);
    states(upper, lower);
    EXPECT_EQ(4, upper);
    EXPECT_EQ(4, lower);
    EnableWindow(buddy, TRUE);
    // Hot upper half, then pressed there, then the mouse moves to the lower half while pressed.
    SendMessageW(spin, WM_MOUSEMOVE, 0, MAKELPARAM(9, 5));
    EXPECT_EQ(2, object->m_nHotPart);
    states(upper, lower);
    EXPECT_EQ(2, upper);
    EXPECT_EQ(1, lower);
    SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 5));
    EXPECT_EQ(2, object->m_nPressedPart);
    states(upper, lower);
    EXPECT_EQ(3, upper);
    EXPECT_EQ(1, lower);
    SendMessageW(spin, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(9, 35));
    states(upper, lower);
    EXPECT_EQ(2, upper);
    EXPECT_EQ(1, lower);
    SendMessageW(spin, WM_LBUTTONUP, 0, MAKELPARAM(9, 35));
    EXPECT_EQ(0, object->m_nPressedPart);
    SendMessageW(spin, WM_MOUSELEAVE, 0, 0);
    states(upper, lower);
    EXPECT_EQ(1, upper);
    EXPECT_EQ(1, lower);
}

TEST(SpinObjectTest, HorizontalArrowsAndTheJoinWithAnEditBuddy)
{
    SkinControlStyle style;
    SkinControlHost host;
    InitCommonControls();
    HWND spin = host.Create(UPDOWN_CLASSW, UDS_HORZ, 10, 60, 40, 18);
    SendMessageW(spin, UDM_SETRANGE32, 0, 10);
    auto wide = PrintControlClient(spin);
    EXPECT_EQ(StateColor(kSpin, kSpinDownHorz, 1), wide->at(5, 9));
    EXPECT_EQ(StateColor(kSpin, kSpinUpHorz, 1), wide->at(34, 9));

    // Right-aligned on an edit with a client edge: the spin takes the edit's border on the
    // three sides away from the edit.
    HWND edit = host.Create(L"Edit", 0, 10, 10, 80, 24, L"3", WS_EX_CLIENTEDGE);
    HWND buddied = host.Create(UPDOWN_CLASSW, UDS_ALIGNRIGHT | UDS_SETBUDDYINT, 0, 0, 18, 24);
    SendMessageW(buddied, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageW(buddied, UDM_SETRANGE32, 0, 10);
    auto canvas = PrintControlClient(buddied);
    canvas->save(L"spin_buddy.bmp");
    const int W = canvas->width(), H = canvas->height();
    EXPECT_EQ(kEditBorder, canvas->at(W - 1, H / 2));
    EXPECT_EQ(kEditBorder, canvas->at(W / 2, 0));
    EXPECT_EQ(kEditBorder, canvas->at(W / 2, H - 1));
    EXPECT_NE(kEditBorder, canvas->at(0, H / 2));
}

TEST(TrackBarObjectTest, TicRowsAndFrequency)
{
    SkinControlStyle style;
    SkinControlHost host;
    InitCommonControls();
    struct Case
    {
        const char* name;
        DWORD style;
        bool below, above;
    } cases[] = {
        {"bottom", 0, true, false},
        {"top", TBS_TOP, false, true},
        {"both", TBS_BOTH, true, true},
        {"no ticks", TBS_BOTH | TBS_NOTICKS, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HWND track = host.Create(TRACKBAR_CLASSW, c.style, 10, 10, 220, 40);
        auto* object = ObjectOf<CQTKSkinObjectTrackBar>(style, track);
        ASSERT_NE(nullptr, object);
        SendMessageW(track, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
        for (int p = 1; p <= 9; ++p)
            SendMessageW(track, TBM_SETTIC, 0, p);
        SendMessageW(track, TBM_SETTICFREQ, 3, 0);
        EXPECT_EQ(3, object->m_nTicFrequency);
        auto canvas = PrintControlClient(track);
        const CQTKSkinObjectTrackBar::LAYOUT l = object->m_layout;
        const int below = l.bottom + 2, above = l.top - 2;
        // The ends of the channel, then every third of the nine set tics (positions 3, 6, 9).
        EXPECT_EQ(c.below, kTics == canvas->at(l.left, below));
        EXPECT_EQ(c.below, kTics == canvas->at(l.right - 1, below));
        EXPECT_EQ(c.above, kTics == canvas->at(l.left, above));
        for (int p = 1; p <= 9; ++p)
        {
            const int x = object->PositionToPixel(p);
            EXPECT_EQ(c.below && p % 3 == 0, kTics == canvas->at(x, below)) << p;
            EXPECT_EQ(c.above && p % 3 == 0, kTics == canvas->at(x, above)) << p;
        }
        if (c.style == TBS_BOTH)
            canvas->save(L"trackbar_both.bmp");
        DestroyWindow(track);
    }
}

TEST(TrackBarObjectTest, ThumbShowsPressedOnlyWhileItHoldsTheCapture)
{
    SkinControlStyle style;
    SkinControlHost host;
    InitCommonControls();
    HWND track = host.Create(TRACKBAR_CLASSW, 0, 10, 10, 220, 40);
    auto* object = ObjectOf<CQTKSkinObjectTrackBar>(style, track);
    ASSERT_NE(nullptr, object);
    SendMessageW(track, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    RECT thumb = {};
    SendMessageW(track, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    const POINT centre = {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    auto thumbState = [&]() {
        auto canvas = PrintControlClient(track);
        for (int s = 1; s <= 5; ++s)
            if (canvas->at(centre.x, centre.y) == StateColor(kTrackBar, kThumbBottom, s))
                return s;
        return 0;
    };
    EXPECT_EQ(1, thumbState());
    EXPECT_EQ(StateColor(kTrackBar, kTrack, 1), [&]() {
        RECT channel = {};
        SendMessageW(track, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
        return PrintControlClient(track)->at(channel.right - 2, (channel.top + channel.bottom) / 2);
    }());
    SendMessageW(track, WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
    EXPECT_TRUE(object->m_bHotThumb);
    EXPECT_EQ(2, thumbState());
    SetCapture(track);
    EXPECT_EQ(3, thumbState());
    ReleaseCapture();
    EXPECT_EQ(2, thumbState());
    SendMessageW(track, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(1, thumbState());
    EnableWindow(track, FALSE);
    SetCapture(track);
    EXPECT_EQ(5, thumbState());   // disabled wins
    ReleaseCapture();
}

TEST(ScrollBarControlTest, SetPosRepaintsOnlyWhenAsked)
{
    SkinControlStyle style;
    SkinControlHost host;
    HWND bar = host.Create(L"ScrollBar", SBS_HORZ, 10, 10, 200, 17);
    auto* object = ObjectOf<CQTKSkinObjectScrollBar>(style, bar);
    ASSERT_NE(nullptr, object);
    SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0};
    SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
    // Painted from the style, through WM_PRINTCLIENT without PRF_CLIENT too.
    auto printed = PrintControlClient(bar, 0);
    const int thumbX = object->m_bar.thumbStart + 2;
    EXPECT_EQ(StateColor(kScrollBar, kSbThumbHorz, 1), printed->at(thumbX, 8));
    EXPECT_EQ(StateColor(kScrollBar, kSbUpperHorz, 1), printed->at(150, 8));

    // The screen: what the window shows now.
    auto screen = [&](int x) {
        HDC dc = GetDC(bar);
        const COLORREF c = GetPixel(dc, x, 8);
        ReleaseDC(bar, dc);
        return c;
    };
    RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_EQ(StateColor(kScrollBar, kSbThumbHorz, 1), screen(thumbX));
    SendMessageW(bar, SBM_SETPOS, 80, FALSE);
    EXPECT_EQ(80, SendMessageW(bar, SBM_GETPOS, 0, 0));
    EXPECT_EQ(StateColor(kScrollBar, kSbThumbHorz, 1), screen(thumbX));   // not repainted
    SendMessageW(bar, SBM_SETPOS, 70, TRUE);
    EXPECT_EQ(StateColor(kScrollBar, kSbLowerHorz, 1), screen(thumbX));   // the thumb moved on
    // The same rule for SBM_SETSCROLLINFO.
    info.fMask = SIF_POS;
    info.nPos = 0;
    SendMessageW(bar, SBM_SETSCROLLINFO, FALSE, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(StateColor(kScrollBar, kSbLowerHorz, 1), screen(thumbX));
    SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(StateColor(kScrollBar, kSbThumbHorz, 1), screen(thumbX));
}

TEST(ScrollBarControlTest, TrackPositionDuringADragIsTheDraggedOne)
{
    SkinControlStyle style;
    SkinControlHost host;
    HWND bar = host.Create(L"ScrollBar", SBS_HORZ, 10, 10, 200, 17);
    auto* object = ObjectOf<CQTKSkinObjectScrollBar>(style, bar);
    ASSERT_NE(nullptr, object);
    SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0};
    SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
    object->PrepareRecord();
    const int x = object->m_bar.thumbStart + 2;
    // Hot tracking marks the thumb.
    SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(x, 8));
    EXPECT_EQ(QTK_SBHT_THUMB, object->m_bar.hotPart);
    // The drag: one move 60 pixels along, then the release.
    auto post = [&](UINT message, int px) {
        POINT p = {px, 8};
        ClientToScreen(bar, &p);
        SetCursorPos(p.x, p.y);
        PostMessageW(bar, message, 0, 0);
    };
    SetLeftButton(true);
    post(WM_MOUSEMOVE, x + 60);
    post(WM_LBUTTONUP, x + 60);
    host.scrolls().clear();
    const UINT_PTR guard = SetTimer(nullptr, 0, 3000, &ReleaseCaptureTimer);
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 8));
    KillTimer(nullptr, guard);
    SetLeftButton(false);
    const auto& scrolls = host.scrolls();
    ASSERT_GE(scrolls.size(), 3u);
    bool moved = false;
    for (const auto& s : scrolls)
        if (s.code == SB_THUMBTRACK && s.position > 0)
        {
            moved = true;
            EXPECT_EQ(s.position, s.trackPos);
        }
    EXPECT_TRUE(moved);
    EXPECT_EQ(SB_ENDSCROLL, scrolls.back().code);
    EXPECT_EQ(nullptr, object->m_pScrollTracking);
}

TEST(ScrollBarControlTest, SizeGripIsTheRightAlignedSizeBoxAndASizeBoxOnlyTheParentsBackground)
{
    SkinControlStyle style;
    SkinControlHost host;
    host.Answer(WM_CTLCOLORSTATIC, kHostStatic);
    // The grip control draws the right-aligned state (its own section in the fixture); a size-box
    // record of the schema's bar painting draws state 0.
    const COLORREF sizeBox = StateColor(kScrollBar, 10, 1);
    struct Case
    {
        const char* what;
        DWORD style;
        COLORREF inside;
    } cases[] = {
        {"size grip", SBS_SIZEGRIP, kSizeBoxRightAlign},
        {"size box", SBS_SIZEBOX, kHostStatic},
        {"size grip of a size box", SBS_SIZEBOX | SBS_SIZEGRIP, kSizeBoxRightAlign},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HWND grip = host.Create(L"ScrollBar", c.style, 10, 10, 40, 40);
        auto* object = ObjectOf<CQTKSkinObjectScrollBar>(style, grip);
        ASSERT_NE(nullptr, object);
        auto canvas = PrintControlClient(grip);
        for (POINT p : {POINT{1, 1}, POINT{20, 20}, POINT{38, 38}})
            EXPECT_EQ(c.inside, canvas->at(p.x, p.y)) << p.x << "," << p.y;
        DestroyWindow(grip);
    }

    // The schema draws a size-box record as the SIZEBOX part in state 0 and nothing else: no
    // arrows, track or thumb, and no bar background, whatever its scroll values say.
    HWND grip = host.Create(L"ScrollBar", SBS_SIZEGRIP, 10, 10, 40, 40);
    auto* object = ObjectOf<CQTKSkinObjectScrollBar>(style, grip);
    ASSERT_NE(nullptr, object);
    QTK_SKIN_SCROLLBAR record = {};
    SCROLLINFO info = {sizeof(info), SIF_ALL, 0, 99, 10, 40, 0};
    QTKLayoutScrollBar(RECT{0, 0, 40, 40}, record, info, 10, 16);
    record.vertical = TRUE;
    record.barType = SB_CTL;
    record.visible = TRUE;
    record.sizeBox = TRUE;
    Canvas canvas(40, 40, kSentinel);
    CDC dc;
    dc.Attach(canvas.dc());
    style.manager()->GetSchema()->DrawThemeScrollBar(&dc, object, &record);
    dc.Detach();
    for (int y : {2, record.thumbStart + 1, 37})
        EXPECT_EQ(sizeBox, canvas.at(20, y)) << y;
}
