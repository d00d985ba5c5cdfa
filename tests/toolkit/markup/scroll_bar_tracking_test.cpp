// Holding a part of a markup scroll bar in a real window (Xvfb): the nested message loop, driven
// by posted mouse messages whose pointer and button state come through the tracking seam. Each
// step of a scenario runs from a message the loop dispatches, posts the next input and the next
// step, and records what the test checks afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "markup_test_support.h"
#include "tests/common/classic_look.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/routed_event.h"
#include "toolkit/markup/elements/scroll_viewer.h"

namespace
{
using classic_look::SharedThemeEntry;

const UINT kStepMessage = WM_APP + 7;
const int kWidth = 120;
const int kHeight = 200;

// The pointer and buttons as the bar sees them.
struct FakeInput
{
    POINT cursor = {};
    bool shift = false;
    bool left = false;
} g_input;

DWORD WINAPI FakeMessagePos()
{
    return MAKELONG(static_cast<SHORT>(g_input.cursor.x), static_cast<SHORT>(g_input.cursor.y));
}

BOOL WINAPI FakeCursorPos(LPPOINT point)
{
    *point = g_input.cursor;
    return TRUE;
}

SHORT WINAPI FakeKeyState(int key)
{
    const bool down = key == VK_SHIFT ? g_input.shift : key == VK_LBUTTON ? g_input.left : false;
    return static_cast<SHORT>(down ? 0x8000 : 0);
}

double NowMs()
{
    LARGE_INTEGER now, frequency;
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Every start of the repeat timer: when and with which delay.
struct TimerStart
{
    double at;
    UINT elapse;
};
std::vector<TimerStart> g_timerStarts;

UINT_PTR WINAPI RecordingSetTimer(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    g_timerStarts.push_back(TimerStart{NowMs(), elapse});
    return ::SetTimer(wnd, id, elapse, proc);
}

struct Scene;
Scene* g_scene = nullptr;

LRESULT CALLBACK SceneHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD);

// A 120 x 200 window showing a viewer of a 2000 px tall box, the bar at its right edge.
struct Scene
{
    explicit Scene(bool gdiPlus = true)
    {
        RegisterMarkupTestTypes();
        static ATOM atom = 0;
        if (!atom) {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = &SceneHostProc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = L"ScrollBarTrackingHost";
            atom = ::RegisterClassW(&wc);
        }
        host = ::CreateWindowExW(0, L"ScrollBarTrackingHost", L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                 nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        context = CreateMarkupContext(host, FALSE);
        context->SetGdiPlusEnabled(gdiPlus ? TRUE : FALSE);
        root = ParseMarkupText(context, L"<ScrollViewer><TestBox Height='2000' Background='#0000FF'/></ScrollViewer>");
        viewer = MarkupTypeCast<CQTKMarkupScrollViewer>(root);
        if (viewer) {
            DibCanvas canvas(kWidth, kHeight);
            Render(canvas);
            bar = viewer->GetScrollBar(TRUE);
        }
        g_scene = this;
        g_input = FakeInput{};
        g_timerStarts.clear();
        QTKScrollBarTrackingSeam seam = {&FakeMessagePos, &FakeCursorPos, &FakeKeyState, &RecordingSetTimer,
                                         &::KillTimer};
        SetScrollBarTrackingSeam(&seam);
        // The real pointer rests in the window beside the bar: the window sees no leave of its
        // own, and the bar no hot part but the posted ones.
        POINT rest = {10, kHeight / 2};
        ::ClientToScreen(host, &rest);
        ::SetCursorPos(rest.x, rest.y);
        Pump(50);
    }
    ~Scene()
    {
        SetScrollBarTrackingSeam(nullptr);
        g_scene = nullptr;
        ReleaseMarkupElement(root);
        ReleaseMarkupContextReference(context);
        ::DestroyWindow(host);
    }
    void Render(DibCanvas& canvas)
    {
        const RECT all = {0, 0, canvas.width(), canvas.height()};
        RenderMarkupElement(root, canvas.dc(), &all);
    }
    POINT Screen(POINT client) const
    {
        ::ClientToScreen(host, &client);
        return client;
    }
    // Posts a mouse message at a client point; the seam's pointer moves there with it.
    void Mouse(UINT message, int x, int y)
    {
        g_input.cursor = Screen(POINT{x, y});
        if (message == WM_LBUTTONDOWN)
            g_input.left = true;
        if (message == WM_LBUTTONUP)
            g_input.left = false;
        ::PostMessageW(host, message, g_input.left ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }
    void Next() { ::PostMessageW(host, kStepMessage, 0, 0); }
    // Runs the steps one by one (each ends with Next() unless it is the last) until the last
    // has run; a watchdog ends a loop that never would.
    void Run(std::vector<std::function<void()>> list)
    {
        steps = std::move(list);
        step = 0;
        const UINT_PTR watchdog = ::SetTimer(nullptr, 0, 8000, &Watchdog);
        Next();
        const double deadline = NowMs() + 10000;
        while (step < steps.size() && NowMs() < deadline && !timedOut)
            PumpOne();
        ::KillTimer(nullptr, watchdog);
        EXPECT_EQ(steps.size(), step) << "the steps did not all run";
        EXPECT_FALSE(timedOut);
    }
    void PumpOne()
    {
        MSG msg;
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ++quits;
                quitCode = static_cast<int>(msg.wParam);
                return;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        } else {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    void Pump(int ms)
    {
        const double until = NowMs() + ms;
        while (NowMs() < until)
            PumpOne();
    }
    const CQTKMarkupScrollBar::CGeometry& G() const { return bar->GetGeometry(); }
    int BarX() const { return kWidth - ::GetSystemMetrics(SM_CXVSCROLL) / 2 - 1; }
    // The offset a thumb start pixel stands for (the bar's own rule, written out).
    int OffsetAt(int thumbStart) const
    {
        const int last = G().nMax - (G().nPage - 1);
        return ::MulDiv(last, thumbStart - G().pxTrackStart, G().pxTravel);
    }

    HWND host = nullptr;
    CQTKMarkupContext* context = nullptr;
    CQTKMarkupUIElement* root = nullptr;
    CQTKMarkupScrollViewer* viewer = nullptr;
    CQTKMarkupScrollBar* bar = nullptr;
    std::vector<std::function<void()>> steps;
    size_t step = 0;
    bool timedOut = false;
    int quits = 0;
    int quitCode = -1;
};

LRESULT CALLBACK SceneHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Scene* scene = g_scene;
    if (scene && message == kStepMessage) {
        if (scene->step < scene->steps.size())
            scene->steps[scene->step++]();
        return 0;
    }
    if (scene && scene->root && message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        RECT client;
        ::GetClientRect(hwnd, &client);
        RenderMarkupElement(scene->root, dc, &client);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    LRESULT result = 0;
    if (scene && scene->root && scene->context &&
        scene->context->OnWndMsg(scene->root, message, wParam, lParam, &result))
        return result;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_scene) {
        g_scene->timedOut = true;
        if (g_scene->context)
            g_scene->context->ReleaseMouseCapture();
    }
}
}  // namespace

TEST(MarkupScrollBarTracking, ThumbDragFollowsTheCursorSnapsBackFarAwayAndResumes)
{
    Scene s;
    ASSERT_TRUE(s.host && s.bar);
    const int x = s.BarX();
    const int grip = s.G().pxThumbStart + s.G().pxThumbLength / 2;
    const int trackStart = s.G().pxTrackStart;
    const int farX = x + 8 * ::GetSystemMetrics(SM_CXVSCROLL) + 30;
    ASSERT_EQ(trackStart, s.G().pxThumbStart);
    ASSERT_GT(s.G().pxTravel, 60);
    s.Run({
        [&] {
            s.Mouse(WM_MOUSEMOVE, x, grip);
            s.Mouse(WM_LBUTTONDOWN, x, grip);
            s.Next();
        },
        [&] {
            ASSERT_NE(nullptr, s.bar->GetTracking());
            EXPECT_TRUE(s.bar->GetTracking()->bDragging);
            EXPECT_EQ(s.bar, s.context->GetCaptureElement());
            EXPECT_EQ(CQTKMarkupScrollBar::HitThumb, s.G().nHotPart);
            s.Mouse(WM_MOUSEMOVE, x, grip + 40);
            s.Next();
        },
        [&] {
            EXPECT_EQ(trackStart + 40, s.bar->GetTracking()->pxThumbStart);
            EXPECT_EQ(s.OffsetAt(trackStart + 40), s.viewer->GetScrollOffset(TRUE));
            s.Mouse(WM_MOUSEMOVE, farX, grip + 40);   // far to the side: back to where it began
            s.Next();
        },
        [&] {
            EXPECT_EQ(trackStart, s.bar->GetTracking()->pxThumbStart);
            EXPECT_EQ(0, s.viewer->GetScrollOffset(TRUE));
            s.Mouse(WM_MOUSEMOVE, x + 60, grip + 60);   // near again: the drag resumes
            s.Next();
        },
        [&] {
            EXPECT_EQ(trackStart + 60, s.bar->GetTracking()->pxThumbStart);
            EXPECT_EQ(s.OffsetAt(trackStart + 60), s.viewer->GetScrollOffset(TRUE));
            s.Mouse(WM_MOUSEMOVE, x, kHeight + 20);   // past the end, still in the band: clamped
            s.Next();
        },
        [&] {
            EXPECT_EQ(s.G().nMax - (s.G().nPage - 1), s.viewer->GetScrollOffset(TRUE));
            s.Mouse(WM_MOUSEMOVE, x + 60, grip + 60);
            s.Mouse(WM_LBUTTONUP, x + 60, grip + 60);
            s.Next();
        },
        [&] {
            // Released: the loop is over, the capture gone, the offset where the thumb was let go.
            EXPECT_EQ(nullptr, s.bar->GetTracking());
            EXPECT_EQ(nullptr, s.context->GetCaptureElement());
            EXPECT_EQ(s.OffsetAt(trackStart + 60), s.viewer->GetScrollOffset(TRUE));
            EXPECT_EQ(0, s.G().nHotPart);   // the pointer is off the bar
        },
    });
}

TEST(MarkupScrollBarTracking, ShiftClickOnAPageAreaCentresTheThumbOnThePointerAndDrags)
{
    Scene s;
    ASSERT_TRUE(s.host && s.bar);
    const int x = s.BarX();
    const int length = s.G().pxThumbLength;
    const int y = s.G().pxThumbEnd + 70;   // in the page area after the thumb
    ASSERT_LT(y, s.G().pxSecondArrowStart);
    g_input.shift = true;
    s.Run({
        [&] {
            s.Mouse(WM_MOUSEMOVE, x, y);
            s.Mouse(WM_LBUTTONDOWN, x, y);
            s.Next();
        },
        [&] {
            ASSERT_NE(nullptr, s.bar->GetTracking());
            EXPECT_TRUE(s.bar->GetTracking()->bDragging);
            EXPECT_EQ(y - length / 2, s.bar->GetTracking()->pxThumbStart);
            EXPECT_EQ(s.OffsetAt(y - length / 2), s.viewer->GetScrollOffset(TRUE));
            g_input.shift = false;
            s.Mouse(WM_MOUSEMOVE, x, y - 25);
            s.Next();
        },
        [&] {
            EXPECT_EQ(y - 25 - length / 2, s.bar->GetTracking()->pxThumbStart);
            EXPECT_EQ(s.OffsetAt(y - 25 - length / 2), s.viewer->GetScrollOffset(TRUE));
            s.Mouse(WM_LBUTTONUP, x, y - 25);
            s.Next();
        },
        [&] { EXPECT_EQ(nullptr, s.bar->GetTracking()); },
    });
}

namespace
{
Scene* g_repeatScene = nullptr;
double g_movedOffAt = 0;

void CALLBACK MoveOffTheArrow(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    g_movedOffAt = NowMs();
    g_repeatScene->Mouse(WM_MOUSEMOVE, g_repeatScene->BarX(), kHeight / 2);
}

void CALLBACK ReleaseTheArrow(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    g_repeatScene->Mouse(WM_LBUTTONUP, g_repeatScene->BarX(), kHeight / 2);
    g_repeatScene->Next();
}
}  // namespace

TEST(MarkupScrollBarTracking, HeldArrowRepeatsAfterFourFifthsOfTheDoubleClickTimeThenEveryTenth)
{
    Scene s;
    ASSERT_TRUE(s.host && s.bar);
    g_repeatScene = &s;
    const UINT doubleClick = ::GetDoubleClickTime();
    const int x = s.BarX();
    const int y = kHeight - 4;   // on the down arrow
    s.Run({
        [&] {
            s.Mouse(WM_MOUSEMOVE, x, y);
            s.Mouse(WM_LBUTTONDOWN, x, y);
            ::SetTimer(nullptr, 0, doubleClick * 4 / 5 + doubleClick / 10 * 6, &MoveOffTheArrow);
            ::SetTimer(nullptr, 0, doubleClick * 4 / 5 + doubleClick / 10 * 10, &ReleaseTheArrow);
        },
        [&] { EXPECT_EQ(nullptr, s.bar->GetTracking()); },
    });
    g_repeatScene = nullptr;

    // One scroll at the press, the first repeat after 4/5 of the double-click time, then one
    // every tenth of it while the pointer stays on the arrow; each is one line of 16 px.
    ASSERT_GE(g_timerStarts.size(), 4u);
    EXPECT_EQ(doubleClick * 4 / 5, g_timerStarts[0].elapse);
    for (size_t i = 1; i < g_timerStarts.size(); ++i)
        EXPECT_EQ(doubleClick / 10, g_timerStarts[i].elapse) << i;
    const double first = g_timerStarts[1].at - g_timerStarts[0].at;
    EXPECT_GE(first, doubleClick * 4 / 5 - 20.0);
    EXPECT_LE(first, doubleClick * 4 / 5 + 400.0);
    const double rest = (g_timerStarts.back().at - g_timerStarts[1].at) / (g_timerStarts.size() - 2);
    EXPECT_GE(rest, doubleClick / 10 - 10.0);
    EXPECT_LE(rest, doubleClick / 10 * 3.0);
    EXPECT_EQ(16 * static_cast<int>(g_timerStarts.size()), s.viewer->GetScrollOffset(TRUE));
    // Off the arrow the timer runs on but scrolls no more.
    EXPECT_LT(g_timerStarts.back().at, g_movedOffAt);
}

TEST(MarkupScrollBarTracking, ATreeReleasedFromAHandlerInsideTheLoopIsFreedOnlyAfterTheLoop)
{
    const LONG before = CQTKMarkupContext::GetLiveContextCount();
    {
        Scene s;
        ASSERT_TRUE(s.host && s.bar);
        const int x = s.BarX();
        const int grip = s.G().pxThumbStart + s.G().pxThumbLength / 2;
        LONG withTree = 0;
        s.Run({
            [&] {
                // The scene's context and the ones it owns: its tooltip window has a markup
                // context of its own once a mouse move has been routed (the resting pointer).
                withTree = CQTKMarkupContext::GetLiveContextCount();
                EXPECT_LT(before, withTree);
                // Pressed straight on the bar, not through the context's routing (which holds
                // the tree for a message): only the bar keeps itself and its context alive.
                s.Next();
                g_input.cursor = s.Screen(POINT{x, grip});
                g_input.left = true;
                CQTKMarkupAutoPtr holder(new CQTKMarkupMouseButtonEventArgs(
                    CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent));
                CQTKMarkupMouseButtonEventArgs* press = static_cast<CQTKMarkupMouseButtonEventArgs*>(holder.Get());
                press->m_hWnd = s.host;
                press->m_x = x;
                press->m_y = grip;
                CQTKMarkupScrollBar* bar = s.bar;
                s.bar = nullptr;
                bar->OnMouseLeftButtonDown(press);
            },
            [&] {
                // The host lets the tree and the context go while the thumb is held.
                ASSERT_NE(nullptr, s.context->GetCaptureElement());
                ReleaseMarkupElement(s.root);
                ReleaseMarkupContextReference(s.context);
                s.viewer = nullptr;
                EXPECT_EQ(withTree, CQTKMarkupContext::GetLiveContextCount());
                s.Mouse(WM_MOUSEMOVE, x, grip + 30);
                s.Mouse(WM_LBUTTONUP, x, grip + 30);
                s.Next();
            },
            [&] { EXPECT_EQ(before, CQTKMarkupContext::GetLiveContextCount()); },
        });
    }
    EXPECT_EQ(before, CQTKMarkupContext::GetLiveContextCount());
}

TEST(MarkupScrollBarTracking, AQuitMessageInsideTheLoopEndsItAndIsPostedAgain)
{
    Scene s;
    ASSERT_TRUE(s.host && s.bar);
    const int x = s.BarX();
    const int y = kHeight - 4;
    s.Run({
        [&] {
            s.Mouse(WM_MOUSEMOVE, x, y);
            s.Mouse(WM_LBUTTONDOWN, x, y);
            s.Next();
        },
        [&] {
            ASSERT_NE(nullptr, s.bar->GetTracking());
            ::PostQuitMessage(7);
        },
    });
    s.Pump(30);
    EXPECT_EQ(1, s.quits);
    EXPECT_EQ(7, s.quitCode);
    // The loop gave up the held part: no capture is left behind.
    EXPECT_EQ(nullptr, s.bar->GetTracking());
    EXPECT_EQ(nullptr, s.context->GetCaptureElement());
    EXPECT_EQ(16, s.viewer->GetScrollOffset(TRUE));
}

namespace
{
// One call of DrawThemeBackground as the bar made it.
struct ThemeDraw
{
    int part;
    int state;
    RECT rect;
};
std::vector<ThemeDraw> g_themeDraws;
// The calls of the last render, kept by DrawnStates.
std::vector<ThemeDraw> g_lastDraws;
// What the canvases start with; the bar must cover it wherever it draws.
const COLORREF kBackdrop = RGB(0, 255, 0);

HRESULT WINAPI RecordingDrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                            const RECT* clip)
{
    g_themeDraws.push_back(ThemeDraw{part, state, *rect});
    typedef HRESULT(WINAPI * Draw)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    Draw real = reinterpret_cast<Draw>(::GetProcAddress(::GetModuleHandleW(L"uxtheme.dll"), "DrawThemeBackground"));
    return real ? real(theme, dc, part, state, rect, clip) : E_FAIL;
}

// The states the bar drew each part with, as "part:state" in drawing order.
std::string DrawnStates()
{
    std::string text;
    for (const ThemeDraw& d : g_themeDraws)
        text += std::to_string(d.part) + ":" + std::to_string(d.state) + " ";
    g_lastDraws = g_themeDraws;
    g_themeDraws.clear();
    return text;
}

// Whether any pixel of the rectangle differs between the two canvases.
bool Differs(const DibCanvas& a, const DibCanvas& b, const RECT& r)
{
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (a.At(x, y) != b.At(x, y))
                return true;
        }
    }
    return false;
}
}  // namespace

TEST(MarkupScrollBarTracking, PressedAndHotPartsOnThemedAndClassicPaths)
{
    for (bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "classic" : "themed");
        std::unique_ptr<SharedThemeEntry> look(
            classic ? new SharedThemeEntry("IsAppThemed", reinterpret_cast<void*>(&classic_look::NotThemed))
                    : new SharedThemeEntry("DrawThemeBackground", reinterpret_cast<void*>(&RecordingDrawThemeBackground)));
        // Plain GDI drawing, so that the classic inversion can be checked pixel by pixel.
        Scene s(false);
        ASSERT_TRUE(s.host && s.bar);
        // Half way down, so that both page areas show.
        s.viewer->SetScrollOffset(TRUE, 900);
        // Renders and answers the theme states drawn for it (the window's own paints aside).
        auto render = [&](DibCanvas& canvas) {
            g_themeDraws.clear();
            s.Render(canvas);
            return DrawnStates();
        };
        DibCanvas idle(kWidth, kHeight, kBackdrop);
        const std::string idleStates = render(idle);
        const CQTKMarkupScrollBar::CGeometry g = s.G();
        const int barWidth = g.rcBar.right - g.rcBar.left;
        const int left = kWidth - barWidth;
        auto inView = [&](int from, int to) { return RECT{left, from, kWidth, to}; };
        const RECT firstArrow = inView(g.pxBarStart, g.pxFirstArrowEnd);
        const RECT secondArrow = inView(g.pxSecondArrowStart, g.pxBarEnd);
        ASSERT_LT(g.pxFirstArrowEnd + 30, g.pxThumbStart);
        // Every part is drawn, and only over the bar: the content beside it stays blue.
        for (int y : {1, g.pxFirstArrowEnd + 2, (g.pxThumbStart + g.pxThumbEnd) / 2, g.pxThumbEnd + 2, kHeight - 2}) {
            EXPECT_EQ(RGB(0, 0, 255), idle.At(left - 1, y)) << y;
            EXPECT_NE(RGB(0, 0, 255), idle.At(left + barWidth / 2, y)) << y;
        }
        if (!classic) {
            // Arrows up and down, the page before, the thumb with its gripper, the page after;
            // the up arrow is the bar's width across and one arrow long.
            EXPECT_EQ("1:1 1:5 6:1 3:1 9:1 7:1 ", idleStates);
            ASSERT_FALSE(g_lastDraws.empty());
            const RECT up = g_lastDraws.front().rect;
            EXPECT_EQ(barWidth, up.right - up.left);
            EXPECT_EQ(g.pxFirstArrowEnd - g.pxBarStart, up.bottom - up.top);
        }

        // Hot: the pointer over the first arrow.
        s.Mouse(WM_MOUSEMOVE, s.BarX(), 3);
        s.Pump(20);
        EXPECT_EQ(CQTKMarkupScrollBar::HitFirstArrow, s.G().nHotPart);
        DibCanvas hot(kWidth, kHeight, kBackdrop);
        const std::string hotStates = render(hot);
        SaveMarkupCanvas(hot, classic ? L"scroll_bar_hot_classic.png" : L"scroll_bar_hot_themed.png");
        EXPECT_FALSE(Differs(idle, hot, secondArrow));
        if (!classic)
            EXPECT_EQ("1:2 1:5 6:1 3:1 9:1 7:1 ", hotStates);
        else
            EXPECT_FALSE(Differs(idle, hot, firstArrow));   // the classic look has no hot parts

        // Pressed: the page area before the thumb, held (drawn from inside the loop).
        const int y = g.pxFirstArrowEnd + 10;
        DibCanvas pressed(kWidth, kHeight, kBackdrop);
        CQTKMarkupScrollBar::CGeometry held = {};
        std::string pressedStates;
        s.Run({
            [&] {
                s.Mouse(WM_MOUSEMOVE, s.BarX(), y);
                s.Mouse(WM_LBUTTONDOWN, s.BarX(), y);
                s.Next();
            },
            [&] {
                pressedStates = render(pressed);
                held = s.G();
                s.Mouse(WM_LBUTTONUP, s.BarX(), y);
            },
        });
        SaveMarkupCanvas(pressed, classic ? L"scroll_bar_pressed_classic.png" : L"scroll_bar_pressed_themed.png");
        // One page up moved the thumb; the page area before it is the pressed part.
        EXPECT_EQ(900 - 200, s.viewer->GetScrollOffset(TRUE));
        ASSERT_LT(held.pxFirstArrowEnd + 4, held.pxThumbStart);
        EXPECT_LT(held.pxThumbStart, g.pxThumbStart);
        EXPECT_FALSE(Differs(idle, pressed, firstArrow));
        EXPECT_FALSE(Differs(idle, pressed, secondArrow));
        const int x = s.BarX();
        if (!classic) {
            EXPECT_EQ("1:1 1:5 6:3 3:1 9:1 7:1 ", pressedStates);
        } else {
            // Classic: the pressed page area is the track inverted; the other one is not.
            for (int dx : {0, 1}) {
                for (int row : {held.pxFirstArrowEnd + 2, held.pxFirstArrowEnd + 3}) {
                    EXPECT_EQ(idle.At(x + dx, row) ^ 0xFFFFFF, pressed.At(x + dx, row)) << dx << "," << row;
                    EXPECT_EQ(idle.At(x + dx, g.pxThumbEnd + row), pressed.At(x + dx, g.pxThumbEnd + row));
                }
            }
        }
    }
}
