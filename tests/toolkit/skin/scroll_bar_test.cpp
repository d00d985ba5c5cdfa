// Non-client scroll bars of a multi-line edit (the shape of a licence page): hit test, painting
// from the style's SCROLLBAR parts, and the modal tracking loop (thumb drag, snap back, arrow
// repeat, an untrackable thumb, the Shift-click jump); the control bases' scroll sync.
#include <gtest/gtest.h>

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
struct Notice
{
    int code;
    int position;
    DWORD time;
};

std::vector<Notice>& Notices()
{
    static std::vector<Notice> notices;
    return notices;
}
WNDPROC g_editProc = nullptr;

// Sits below the skin's subclass: sees the scroll notices the tracking loop sends to the edit.
LRESULT CALLBACK RecordingEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL)
        Notices().push_back({LOWORD(wParam), (short)HIWORD(wParam), GetTickCount()});
    return CallWindowProcW(g_editProc, hwnd, message, wParam, lParam);
}

struct LicencePage
{
    explicit LicencePage(FrameStyle& style)
    {
        dialog = CreateTemplateDialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 220, 160,
                                      {{0x81, nullptr, 11, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 5, 5, 200,
                                        140, L""}});
        edit = GetDlgItem(dialog, 11);
        std::wstring text;
        for (int i = 0; i < 200; ++i)
            text += L"Line " + std::to_wstring(i) + L" of the licence\r\n";
        SetWindowTextW(edit, text.c_str());
        ShowWindow(dialog, SW_SHOWNA);
        UpdateWindow(dialog);
        frame = FrameOf(style.manager(), edit);
        if (frame)
        {
            g_editProc = frame->m_pfnSavedWndProc;
            frame->m_pfnSavedWndProc = &RecordingEditProc;
            frame->UpdateScrollBars();
        }
        Notices().clear();
    }
    ~LicencePage()
    {
        if (frame)
            frame->m_pfnSavedWndProc = g_editProc;
        DestroyWindow(dialog);
    }
    QTK_SKIN_SCROLLBAR& bar() { return frame->m_scrollBars[1]; }
    POINT Screen(int x, int y)
    {
        RECT window = {};
        GetWindowRect(edit, &window);
        return POINT{window.left + x, window.top + y};
    }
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

void SetLeftButton(bool down)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_LBUTTON] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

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
    EXPECT_EQ(17, bar.rc.right - bar.rc.left);
    EXPECT_GT(bar.nMax, bar.nPage);
    const POINT middle = page.Screen((bar.rc.left + bar.rc.right) / 2, (bar.rc.top + bar.rc.bottom) / 2);
    EXPECT_EQ(HTVSCROLL, SendMessageW(page.edit, WM_NCHITTEST, 0, MAKELPARAM(middle.x, middle.y)));
    // The client area answers as before.
    RECT client = {};
    GetClientRect(page.edit, &client);
    POINT inside = {client.right / 2, client.bottom / 2};
    ClientToScreen(page.edit, &inside);
    EXPECT_EQ(HTCLIENT, SendMessageW(page.edit, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)));

    auto canvas = PrintWindowToCanvas(page.edit, PRF_NONCLIENT);
    canvas->save(L"scroll_bar_edit.bmp");
    const int x = (bar.rc.left + bar.rc.right) / 2;
    EXPECT_EQ(kArrow, canvas->at(x, bar.rc.top + 2));
    EXPECT_EQ(kArrow, canvas->at(x, bar.rc.bottom - 2));
    // The thumb at the top of the track, with its gripper when taller than 13 pixels.
    EXPECT_EQ(kThumb, canvas->at(bar.rc.left + 1, bar.thumbStart + 1));
    EXPECT_EQ(kTrackAfter, canvas->at(x, bar.thumbEnd + 2));
    if (bar.thumbSize > 13)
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
    const int y = bar.thumbStart + 2;
    SetLeftButton(true);
    page.PostMouse(WM_MOUSEMOVE, x, y + 20);
    page.PostMouse(WM_MOUSEMOVE, x, y + 40);
    // Beyond 8 bar widths to the side: the thumb snaps back to where it started.
    page.PostMouse(WM_MOUSEMOVE, bar.rc.right + 9 * 17, y + 40);
    page.PostMouse(WM_MOUSEMOVE, x, y + 60);
    page.PostMouse(WM_LBUTTONUP, x, y + 60);
    page.frame->TrackScrollBar(x, y, bar, FALSE);
    SetLeftButton(false);
    const std::vector<int> codes = Codes();
    ASSERT_GE(codes.size(), 5u);
    for (size_t i = 0; i + 2 < codes.size(); ++i)
        EXPECT_EQ(SB_THUMBTRACK, codes[i]) << i;
    EXPECT_EQ(SB_THUMBPOSITION, codes[codes.size() - 2]);
    EXPECT_EQ(SB_ENDSCROLL, codes.back());
    // Positions: rising, back to 0 at the snap, rising again; the final one is the last tracked.
    std::vector<int> positions;
    for (const Notice& n : Notices())
        positions.push_back(n.position);
    EXPECT_EQ(0, positions.front());
    EXPECT_NE(positions.end(), std::find(positions.begin() + 2, positions.end() - 2, 0));
    EXPECT_GT(positions[positions.size() - 2], 0);
    EXPECT_EQ(positions[positions.size() - 3], positions[positions.size() - 2]);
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
    SendMessageW(page.edit, EM_LINESCROLL, 0, 100);
    page.frame->UpdateScrollBars();
    const UINT saved = GetDoubleClickTime();
    SetDoubleClickTime(200);   // first repeat after 160 ms, then every 20 ms
    const int x = (bar.rc.left + bar.rc.right) / 2, y = bar.rc.top + 3;
    const POINT arrow = page.Screen(x, y);
    SetCursorPos(arrow.x, arrow.y);
    const HWND edit = page.edit;
    std::thread release([edit]() {
        Sleep(450);
        PostMessageW(edit, WM_LBUTTONUP, 0, 0);
    });
    const DWORD start = GetTickCount();
    page.frame->TrackScrollBar(x, y, bar, FALSE);
    release.join();
    SetDoubleClickTime(saved);
    std::vector<Notice> lines;
    for (const Notice& n : Notices())
        if (n.code == SB_LINEUP)
            lines.push_back(n);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_LT(lines[0].time - start, 50u);   // at once
    EXPECT_GE(lines[1].time - lines[0].time, 140u);
    // Then much faster: a tenth of the double-click time (the average leaves room for a late tick).
    const DWORD later = (lines.back().time - lines[1].time) / (DWORD)(lines.size() - 2);
    EXPECT_LT(later, 80u);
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
    SCROLLINFO info = {sizeof(info), SIF_ALL, 0, 99, 100, 0, 0};
    page.frame->LayoutScrollBar(bar.rc, full, info);
    ASSERT_GE(full.thumbSize, full.secondArrowStart - full.firstArrowEnd);
    page.frame->TrackScrollBar((full.rc.left + full.rc.right) / 2, full.thumbStart + 1, full, FALSE);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(nullptr, page.frame->m_pScrollTracking);

    // Shift-click in the page area below the thumb: the thumb's centre jumps under the cursor.
    const int x = (bar.rc.left + bar.rc.right) / 2;
    const int c = bar.thumbEnd + 40;
    const int expected = ScrollPosFromTrackPixel(bar, c - bar.thumbSize / 2);
    SetLeftButton(true);
    page.PostMouse(WM_LBUTTONUP, x, c);
    page.frame->TrackScrollBar(x, c, bar, TRUE);
    SetLeftButton(false);
    const std::vector<int> codes = Codes();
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
DWORD OldComCtl()
{
    return 0x50051;
}
DWORD NewComCtl()
{
    return 0x60000;
}
} // namespace

TEST(ScrollBarTest, ControlBasesSyncBelowVersionSixOnly)
{
    FrameStyle style;
    LicencePage page(style);
    auto* control = dynamic_cast<CQTKSkinObjectUser32Control*>(page.frame);
    ASSERT_NE(nullptr, control);
    // Under this platform the manager records comctl32 5.81.
    EXPECT_LT(style.manager()->m_dwComCtlVersion, 0x60000u);
    CQTKSkinObjectUser32Control::s_pfnComCtlVersion = &NewComCtl;
    control->m_siCached[1] = SCROLLINFO{};
    SendMessageW(page.edit, EM_LINESCROLL, 0, 30);
    control->SyncScrollBars();
    EXPECT_EQ(0, control->m_siCached[1].nPos);
    CQTKSkinObjectUser32Control::s_pfnComCtlVersion = &OldComCtl;
    control->SyncScrollBars();
    EXPECT_EQ(GetScrollPos(page.edit, SB_VERT), control->m_siCached[1].nPos);
    EXPECT_GT(control->m_siCached[1].nPos, 0);
    // A key that scrolls the edit brings the cache along on the subclass road.
    SendMessageW(page.edit, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(GetScrollPos(page.edit, SB_VERT), control->m_siCached[1].nPos);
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
        QTK_SKIN_SCROLLBAR bar = {};
        bar.vertical = TRUE;
        bar.visible = TRUE;
        bar.barType = SB_VERT;
        SCROLLINFO info = {sizeof(info), SIF_ALL, 0, 99, 10, 0, 0};
        QTKLayoutScrollBar(RECT{0, 0, 17, 200}, bar, info, 17, 16);
        bar.thumbSize = size;
        bar.thumbStart = 40;
        bar.thumbEnd = 40 + size;
        Canvas canvas(17, 200);
        CDC dc;
        dc.Attach(canvas.dc());
        schema->DrawThemeScrollBar(&dc, page.frame, &bar);
        dc.Detach();
        const COLORREF centre = canvas.at(8, 40 + size / 2);
        if (size == 13)
            EXPECT_EQ(kThumb, centre);
        else
            EXPECT_EQ(kGripper, centre);
        EXPECT_EQ(kThumb, canvas.at(0, 41)) << size;
    }
}
