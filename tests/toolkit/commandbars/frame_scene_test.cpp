// The whole frame: the menu bar, docked and floating toolbars and a dialog bar hosting a dialog,
// together under one manager in one frame window. They share the top dock bar's rows, the frame
// layout and the keyboard: each keeps its place through frame resizes and edge drags, the view gets
// what they leave, and the menu keys reach the menu bar while the dialog has the focus.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/dock_frame_host.h"
#include "tests/toolkit/commandbars/host/frame_scene.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar_animation.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
const UINT_PTR kSafetyTimer = 0x5AFF;

// A drag loop that went wrong must not hang the run: the capture is taken away.
void CALLBACK SafetyRelease(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(hWnd, id);
    ::ReleaseCapture();
}

std::string Text(const CRect& rc)
{
    return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ", " + std::to_string(rc.right) + ", " +
           std::to_string(rc.bottom) + ")";
}

CRect ScreenRectOf(HWND hWnd)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    return rc;
}

// A generous bound for what the pumps below wait for.
const DWORD kPumpBound = 30000;

// Pumps this thread's messages until the condition holds; false when it still does not when the
// bound is up. Between rounds it waits for the next message (a timer's included), not a fixed time.
template <class Condition>
bool PumpUntil(Condition condition)
{
    const DWORD start = ::GetTickCount();
    PumpMessages();
    while (!condition()) {
        if (::GetTickCount() - start >= kPumpBound)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        PumpMessages();
    }
    return true;
}

// Whether a bar of the manager still fades a redraw in (its animation's timer steps the fades on).
bool AnyBarAnimating(const CQTKCommandBars& manager)
{
    for (int i = 0; i < manager.GetCount(); ++i) {
        const CQTKCommandBarAnimation* animation = manager.GetAt(i)->GetAnimation();
        if (animation && (!animation->GetFades().empty() || animation->IsTimerRunning()))
            return true;
    }
    return false;
}

class FrameSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Create(CRect(30, 30, 670, 510)));
        ASSERT_TRUE(BuildFrameScene(host, scene));
        ::SetTimer(host.m_frame.m_hWnd, kSafetyTimer, 6000, SafetyRelease);
    }
    void TearDown() override
    {
        ::KillTimer(host.m_frame.m_hWnd, kSafetyTimer);
        if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000)
            SendMouseButton(MOUSEEVENTF_LEFTUP);
        QTKThreadMouseManager()->CloseTrackedPopups();
        PumpMessages();
    }

    CRect Client() const
    {
        CRect rc;
        ::GetClientRect(host.m_frame.m_hWnd, &rc);
        return rc;
    }

    // Every rule of the frame layout with all bars present: the dock bars hold the edges, each
    // docked bar lies inside its dock bar without covering another, the menu bar has the first
    // top row to itself across the frame, and the view gets the rest.
    void ExpectFrameLayout()
    {
        const CRect client = Client();
        const CRect top = host.PlaceOf(&host.DockBar(0)), bottom = host.PlaceOf(&host.DockBar(1));
        const CRect left = host.PlaceOf(&host.DockBar(2)), right = host.PlaceOf(&host.DockBar(3));
        EXPECT_EQ(CRect(0, 0, client.right, top.bottom), top);
        EXPECT_EQ(CRect(0, bottom.top, client.right, client.bottom), bottom);
        EXPECT_EQ(CRect(0, top.bottom, left.right, bottom.top), left);
        EXPECT_EQ(CRect(right.left, top.bottom, client.right, bottom.top), right);
        EXPECT_EQ(CRect(left.right, top.bottom, right.left, bottom.top), host.PlaceOf(&host.Pane()));

        const CRect menu = host.PlaceOf(scene.menuBar), standard = host.PlaceOf(scene.standard);
        EXPECT_EQ(CRect(0, 0, top.Width(), menu.Height()), menu) << "the menu bar's row, stretched";
        EXPECT_GT(menu.Height(), 0);
        EXPECT_EQ(menu.bottom, standard.top) << "the toolbar's row follows the menu bar's";
        EXPECT_EQ(top.Height(), menu.Height() + standard.Height());

        struct Docked
        {
            const char* name;
            CQTKToolBar* bar;
            int side;
        } docked[] = {{"menu bar", scene.menuBar, 0},
                      {"standard", scene.standard, 0},
                      {"tools", scene.side, 2},
                      {"dialog bar", scene.dialogBar, 3}};
        for (const Docked& d : docked) {
            SCOPED_TRACE(d.name);
            const CRect place = host.PlaceOf(d.bar), dock = host.PlaceOf(&host.DockBar(d.side));
            CRect inside;
            inside.IntersectRect(place, dock);
            EXPECT_EQ(place, inside);
            EXPECT_EQ(&host.DockBar(d.side), d.bar->GetDockBar());
            for (const Docked& other : docked) {
                CRect overlap;
                if (&other != &d) {
                    EXPECT_FALSE(overlap.IntersectRect(place, host.PlaceOf(other.bar))) << "covers " << other.name;
                }
            }
        }
        EXPECT_EQ(right.Width(), host.PlaceOf(scene.dialogBar).Width()) << "the right dock bar is the dialog bar's";
    }

    // A drag with real input: press, move in steps, release, and let the loop run until it has
    // taken all of that input, let the capture go and left the state the drag should leave (`done`).
    template <class Done>
    void Drag(CPoint from, CPoint to, Done done)
    {
        SendMouseMove(from);
        PumpFor(60);
        SendMouseButton(MOUSEEVENTF_LEFTDOWN);
        const int steps = 6;
        for (int i = 1; i <= steps; ++i)
            SendMouseMove(CPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
        SendMouseButton(MOUSEEVENTF_LEFTUP);
        PumpUntil([&] { return InputQueueEmpty() && ::GetCapture() == nullptr && done(); });
    }

    DockFrameHost host;
    FrameScene scene;
};
} // namespace

TEST_F(FrameSceneTest, MenuBarTakesTheFramesMenuAndEveryBarKeepsItsPlaceThroughResizes)
{
    ASSERT_NE(nullptr, scene.frameMenu);
    EXPECT_EQ(nullptr, ::GetMenu(host.m_frame.m_hWnd)) << "the menu bar shows the frame's menu instead";
    EXPECT_EQ(scene.menuBar, host.m_manager.GetMenuBar());
    ASSERT_GT(scene.menuBar->ControlCount(), 0);
    EXPECT_EQ(CString(L"&File"), scene.menuBar->ControlAt(0)->Caption);
    EXPECT_TRUE(scene.floating->IsFloating());
    EXPECT_TRUE(::IsWindowVisible(scene.floating->m_hWnd));
    EXPECT_EQ(scene.dialogBar->m_hWnd, ::GetParent(scene.dialog));

    const CSize sizes[] = {CSize(640, 480), CSize(520, 380), CSize(760, 440)};
    for (const CSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        host.Resize(size.cx, size.cy);
        ExpectFrameLayout();
        // The hosted dialog fills the dialog bar below its caption, inside the margins.
        CRect dialog = ScreenRectOf(scene.dialog);
        ::MapWindowPoints(HWND_DESKTOP, scene.dialogBar->m_hWnd, reinterpret_cast<POINT*>(&dialog), 2);
        CRect bar;
        scene.dialogBar->GetClientRect(&bar);
        const CRect m = scene.dialogBar->Margins;
        const CRect want(m.left, scene.dialogBar->CaptionHeight, bar.right - m.right, bar.bottom - m.bottom);
        EXPECT_EQ(want, dialog) << Text(want) << " " << Text(dialog);
    }
}

// The right-docked dialog bar's inner (left) edge, dragged with the mouse, widens the bar by the
// cursor's movement and takes that much from the view; dragged back, everything is as it was.
TEST_F(FrameSceneTest, DraggingTheDialogBarsInnerEdgeTradesWidthWithTheView)
{
    const CRect before = ScreenRectOf(scene.dialogBar->m_hWnd);
    const CRect pane = host.PlaceOf(&host.Pane());
    const CSize docked = scene.dialogBar->DockedSize;
    const CPoint grab(before.left + 1, before.CenterPoint().y);
    ASSERT_EQ(HTLEFT, (int)::SendMessageW(scene.dialogBar->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(grab.x, grab.y)));

    Drag(grab, grab - CPoint(40, 0), [&] { return scene.dialogBar->DockedSize.cx == docked.cx + 40; });
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(docked.cx + 40, scene.dialogBar->DockedSize.cx);
    EXPECT_EQ(before.Width() + 40, ScreenRectOf(scene.dialogBar->m_hWnd).Width());
    EXPECT_EQ(pane.Width() - 40, host.PlaceOf(&host.Pane()).Width());
    ExpectFrameLayout();

    const CRect widened = ScreenRectOf(scene.dialogBar->m_hWnd);
    const CPoint again(widened.left + 1, widened.CenterPoint().y);
    Drag(again, again + CPoint(40, 0), [&] { return scene.dialogBar->DockedSize == docked; });
    EXPECT_EQ(docked, scene.dialogBar->DockedSize);
    EXPECT_EQ(before, ScreenRectOf(scene.dialogBar->m_hWnd));
    EXPECT_EQ(pane, host.PlaceOf(&host.Pane()));
}

// The toolbar below the menu bar dragged by its gripper into the bottom dock bar: the menu bar keeps
// the top to itself, and the dialog bar and the view follow the new edges.
TEST_F(FrameSceneTest, ToolbarDraggedFromBelowTheMenuBarToTheBottomLeavesTheMenuBarAlone)
{
    const CRect menuBefore = host.PlaceOf(scene.menuBar);
    const CRect from = ScreenRectOf(scene.standard->m_hWnd);
    const CPoint grip(from.left + DpiScaleHorizontal(3), from.top + from.Height() / 2);
    CRect bottom = ScreenRectOf(host.DockBar(1).m_hWnd);
    const CPoint drop(grip.x + 40, bottom.top - 2);

    Drag(grip, drop, [&] { return scene.standard->GetDockBar() == &host.DockBar(1); });
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(&host.DockBar(1), scene.standard->GetDockBar());
    EXPECT_EQ(menuBefore, host.PlaceOf(scene.menuBar));
    EXPECT_EQ(host.PlaceOf(&host.DockBar(0)).Height(), menuBefore.Height()) << "the top holds the menu bar only";
    const CRect client = Client();
    EXPECT_EQ(client.bottom, host.PlaceOf(&host.DockBar(1)).bottom);
    EXPECT_EQ(host.PlaceOf(scene.standard).Height(), host.PlaceOf(&host.DockBar(1)).Height());
    EXPECT_EQ(host.PlaceOf(&host.DockBar(1)).top, host.PlaceOf(&host.Pane()).bottom);
    EXPECT_EQ(host.PlaceOf(&host.DockBar(1)).top, host.PlaceOf(&host.DockBar(3)).bottom);
}

// The keyboard focus inside the hosted dialog: the dialog bar is active, the menu key still goes to
// the menu bar (which then has the keyboard), and Esc gives the keyboard back.
TEST_F(FrameSceneTest, MenuKeysReachTheMenuBarWhileTheHostedDialogHasTheFocus)
{
    ::SetForegroundWindow(host.m_frame.m_hWnd);
    ::SetFocus(scene.dialogEdit);
    PumpMessages();
    ASSERT_EQ(scene.dialogEdit, ::GetFocus());
    scene.dialogBar->OnIdleUpdateCmdUI(FALSE);
    EXPECT_TRUE(scene.dialogBar->Active);

    SendKey(VK_MENU, FALSE);
    SendKey(VK_MENU, TRUE);
    PumpUntil([&] { return InputQueueEmpty() && scene.menuBar->GetTrackingMode() == 1; });
    EXPECT_EQ(1, scene.menuBar->GetTrackingMode()) << "Alt alone gives the menu bar the keyboard";
    SendKey(VK_ESCAPE, FALSE);
    SendKey(VK_ESCAPE, TRUE);
    PumpUntil([&] { return InputQueueEmpty() && scene.menuBar->GetTrackingMode() == 0; });
    EXPECT_EQ(0, scene.menuBar->GetTrackingMode());

    ::SetFocus(host.Pane().m_hWnd);
    PumpMessages();
    scene.dialogBar->OnIdleUpdateCmdUI(FALSE);
    EXPECT_FALSE(scene.dialogBar->Active);
}

// Alt and then a letter, and the Alt+letter chord, as real keys: each opens that menu, the lone
// menu of the bar included. The chord reaches the frame as the system's menu-key command only while
// the frame itself has the focus; a child window's default handling keeps it to itself.
TEST_F(FrameSceneTest, AltAndALetterOpenThatMenu)
{
    struct Case
    {
        const char* name;
        bool chord;
        bool focusInPane;
    } cases[] = {{"Alt, then F, focus in the view", false, true},
                 {"Alt, then F, focus on the frame", false, false},
                 {"Alt+F, focus on the frame", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::SetForegroundWindow(host.m_frame.m_hWnd);
        ::SetFocus(c.focusInPane ? host.Pane().m_hWnd : host.m_frame.m_hWnd);
        PumpMessages();
        CQTKControl* file = scene.menuBar->GetControls()->ControlAt(0);
        ASSERT_NE(nullptr, file);
        SendKey(VK_MENU, FALSE);
        if (!c.chord) {
            SendKey(VK_MENU, TRUE);
            PumpFor(200);
        }
        SendKey('F', FALSE);
        SendKey('F', TRUE);
        if (c.chord)
            SendKey(VK_MENU, TRUE);
        PumpUntil([&] { return InputQueueEmpty() && file->IsPopupOpen(); });
        EXPECT_TRUE(file->IsPopupOpen()) << "tracking " << scene.menuBar->GetTrackingMode() << ", selected "
                                          << scene.menuBar->SelectedIndex;
        CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny();
        if (mouse)
            mouse->CloseTrackedPopups();
        scene.menuBar->SetTrackingMode(0, FALSE, FALSE);
        PumpFor(100);
    }
}

// Ctrl+Tab while a toolbar has the keyboard hands the keyboard to the next shown bar of the manager,
// Ctrl+Shift+Tab back to the one before; a plain Tab walks the toolbar's own buttons.
TEST_F(FrameSceneTest, CtrlTabMovesTheKeyboardFromToolbarToToolbar)
{
    ::SetForegroundWindow(host.m_frame.m_hWnd);
    ::SetFocus(host.Pane().m_hWnd);
    PumpMessages();
    ASSERT_TRUE(host.m_manager.ActivateBar(scene.standard, 0));
    ASSERT_EQ(1, scene.standard->GetTrackingMode());
    // The keys go down and up; the pump lasts until the bars have taken all of them and show what
    // the keys should have done (`done`).
    auto press = [](std::initializer_list<WORD> held, WORD key, const std::function<bool()>& done) {
        for (WORD vk : held)
            SendKey(vk, FALSE);
        SendKey(key, FALSE);
        SendKey(key, TRUE);
        for (WORD vk : held)
            SendKey(vk, TRUE);
        PumpUntil([&] { return InputQueueEmpty() && done(); });
    };

    press({VK_CONTROL}, VK_TAB, [&] { return scene.side->GetTrackingMode() == 1; });
    EXPECT_EQ(0, scene.standard->GetTrackingMode());
    EXPECT_EQ(1, scene.side->GetTrackingMode()) << "the bar after it in the manager's order";
    EXPECT_NE(-1, scene.side->SelectedIndex);

    press({VK_CONTROL, VK_SHIFT}, VK_TAB, [&] { return scene.standard->GetTrackingMode() == 1; });
    EXPECT_EQ(0, scene.side->GetTrackingMode());
    ASSERT_EQ(1, scene.standard->GetTrackingMode());

    const int before = scene.standard->SelectedIndex;
    press({}, VK_TAB, [&] { return scene.standard->SelectedIndex != before; });
    EXPECT_EQ(1, scene.standard->GetTrackingMode());
    EXPECT_NE(before, scene.standard->SelectedIndex) << "Tab alone stays in the bar";
    scene.standard->SetTrackingMode(0, TRUE, FALSE);
}

// With mnemonics searched across the bars, a letter typed while a toolbar has the keyboard reaches
// the manager: the menu bar's item of that letter opens.
TEST_F(FrameSceneTest, ALetterTypedOnAToolbarOpensTheMenuOfThatLetter)
{
    host.m_options.KeyboardMode = 0x1;
    ::SetForegroundWindow(host.m_frame.m_hWnd);
    ::SetFocus(host.Pane().m_hWnd);
    PumpMessages();
    ASSERT_TRUE(host.m_manager.ActivateBar(scene.standard, 0));
    SendKey('F', FALSE);
    SendKey('F', TRUE);
    CQTKControl* file = scene.menuBar->GetControls()->ControlAt(0);
    PumpUntil([&] { return InputQueueEmpty() && file->IsPopupOpen(); });
    EXPECT_TRUE(file->IsPopupOpen());
    EXPECT_EQ(0, scene.standard->GetTrackingMode());
    EXPECT_NE(0, scene.menuBar->GetTrackingMode());
    QTKThreadMouseManager()->CloseTrackedPopups();
    scene.menuBar->SetTrackingMode(0, TRUE, FALSE);
    host.m_options.KeyboardMode = 0;
}

// The dialog bar keeps the keyboard for its own controls: while it tracks, keys typed with the
// focus in its dialog's field reach the field, the space bar too.
TEST_F(FrameSceneTest, KeysTypedIntoTheDialogBarsFieldWhileTheBarTracksReachTheField)
{
    ::SetForegroundWindow(host.m_frame.m_hWnd);
    ::SetWindowTextW(scene.dialogEdit, L"");
    ::SetFocus(scene.dialogEdit);
    PumpMessages();
    ASSERT_EQ(scene.dialogEdit, ::GetFocus());
    scene.dialogBar->SetTrackingMode(1, FALSE, TRUE);
    ASSERT_EQ(1, scene.dialogBar->GetTrackingMode());
    for (WORD vk : {(WORD)'A', (WORD)VK_SPACE, (WORD)'B'}) {
        SendKey(vk, FALSE);
        SendKey(vk, TRUE);
    }
    PumpUntil([&] {
        wchar_t now[32] = {};
        ::GetWindowTextW(scene.dialogEdit, now, 32);
        return InputQueueEmpty() && std::wstring(now) == L"a b";
    });
    wchar_t text[32] = {};
    ::GetWindowTextW(scene.dialogEdit, text, 32);
    EXPECT_STREQ(L"a b", text);
    scene.dialogBar->SetTrackingMode(0, TRUE, FALSE);
}

// The scene under the first three looks. The dock bars' free parts show what the look fills a dock
// bar with, and the floating toolbar's caption strip the look's caption colour.
class FrameSceneScreensTest : public ::testing::TestWithParam<int>
{
protected:
    void TearDown() override { CQTKPaintManager::SetTheme(0); }
};

INSTANTIATE_TEST_SUITE_P(Themes, FrameSceneScreensTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Theme" + std::to_string(info.param); });

TEST_P(FrameSceneScreensTest, WholeFrameWithMenuBarToolbarsAndDialogBar)
{
    DockFrameHost host;  // starts the toolkit's services, which the theme switch needs
    CQTKPaintManager::SetTheme(GetParam());
    CQTKPaintManager* look = CQTKPaintManager::GlobalInstance();
    ASSERT_TRUE(host.Create(CRect(30, 30, 670, 470)));
    FrameScene scene;
    ASSERT_TRUE(BuildFrameScene(host, scene));
    // Without a window manager a new window is told it is inactive: activate the frame, whose
    // floating bars follow it.
    ::SetForegroundWindow(host.m_frame.m_hWnd);
    ::SetActiveWindow(host.m_frame.m_hWnd);
    host.m_frame.SendMessage(WM_NCACTIVATE, TRUE, 0);
    PumpMessages();
    ::RedrawWindow(host.m_frame.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    ::RedrawWindow(scene.floating->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    // The bars finish the redraws they animate before the picture.
    ASSERT_TRUE(PumpUntil([&] { return !AnyBarAnimating(host.m_manager); })) << "a bar still animates";
    // The floating toolbar lies over the frame: the shot of the frame's window rectangle holds it.
    const screen_shots::Shot shot = screen_shots::capture(host.m_frame.m_hWnd);
    ASSERT_FALSE(shot.empty());
    const std::wstring theme = L"theme-" + std::to_wstring(GetParam());
    EXPECT_FALSE(screen_shots::save(shot, L"commandbars", theme.c_str(), L"frame-with-all-bars").empty());

    // The top dock bar right of the toolbar in its second row, compared pixel for pixel with the
    // look's own dock-bar fill of that dock bar (a plain face or a gradient, by look).
    CQTKDockBar& dockBar = host.DockBar(0);
    CRect dock;
    dockBar.GetClientRect(&dock);
    CDC memory;
    memory.Attach(::CreateCompatibleDC(nullptr));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = dock.Width();
    info.bmiHeader.biHeight = -dock.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, dib);
    HGDIOBJ old = ::SelectObject(memory.m_hDC, dib);
    look->FillDockBar(&memory, &dockBar);
    const CRect standard = host.PlaceOf(scene.standard);
    const CRect top = host.PlaceOf(&dockBar);
    const CRect free(standard.right + 4 - top.left, standard.top + 2 - top.top, dock.right - 4,
                     standard.bottom - 2 - top.top);
    ASSERT_FALSE(free.IsRectEmpty());
    int same = 0, all = 0;
    for (int y = free.top; y < free.bottom; ++y)
        for (int x = free.left; x < free.right; ++x) {
            const COLORREF want = ::GetPixel(memory.m_hDC, x, y);
            const int sx = x + top.left + shot.client.left, sy = y + top.top + shot.client.top;
            same += screen_shots::similar(shot.at(sx, sy), want, 8) ? 1 : 0;
            ++all;
        }
    ::SelectObject(memory.m_hDC, old);
    ::DeleteObject(dib);
    ::DeleteDC(memory.Detach());
    EXPECT_GT((double)same / all, 0.95) << "the look's dock-bar fill";

    // The floating toolbar's caption strip (its title covers some of it).
    CRect caption = ScreenRectOf(scene.floating->m_hWnd);
    caption = CRect(caption.left + DpiScaleHorizontal(4), caption.top + DpiScaleVertical(4),
                    caption.left + DpiScaleHorizontal(24), caption.top + DpiScaleVertical(8));
    caption.OffsetRect(-shot.window.left, -shot.window.top);
    const COLORREF back = look->m_clrCaptionBackColor.GetEffective();
    EXPECT_GT(screen_shots::share(shot, caption, back, 12), 0.5)
        << "floating caption " << screen_shots::hex(screen_shots::dominant(shot, caption)) << " instead of "
        << screen_shots::hex(back);

    // The floating toolbar's close button shows a whole cross: glyph pixels at the end of each of
    // its four arms, in the glyph's square centred in the button.
    ASSERT_NE(nullptr, scene.floating->FindHideButton());
    CRect glyph = CQTKPaintManager::CenteredSymbolBox(scene.floating->FindHideButton()->GetRect(),
                                                      DpiScaleHorizontal(12), DpiScaleVertical(12));
    ::MapWindowPoints(scene.floating->m_hWnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&glyph), 2);
    glyph.OffsetRect(-shot.window.left, -shot.window.top);
    const COLORREF closeFace = screen_shots::dominant(shot, glyph);
    // The glyph's own colour: its pixel farthest from the button's face.
    COLORREF ink = closeFace;
    int inkDistance = 0;
    for (int y = glyph.top; y < glyph.bottom; ++y)
        for (int x = glyph.left; x < glyph.right; ++x) {
            const COLORREF c = shot.at(x, y);
            const int d = abs(GetRValue(c) - GetRValue(closeFace)) + abs(GetGValue(c) - GetGValue(closeFace)) +
                          abs(GetBValue(c) - GetBValue(closeFace));
            if (d > inkDistance) {
                inkDistance = d;
                ink = c;
            }
        }
    ASSERT_GT(inkDistance, 90) << "no close glyph at all";
    const int nearX = glyph.left + glyph.Width() * 9 / 32, farX = glyph.left + glyph.Width() * 23 / 32;
    const int nearY = glyph.top + glyph.Height() * 9 / 32, farY = glyph.top + glyph.Height() * 23 / 32;
    for (const CPoint arm : {CPoint(nearX, nearY), CPoint(farX, nearY), CPoint(nearX, farY), CPoint(farX, farY)}) {
        const CRect patch(arm.x - 1, arm.y - 1, arm.x + 2, arm.y + 2);
        EXPECT_GT(screen_shots::share(shot, patch, ink, 40), 0.0)
            << "no arm of the close cross at " << Text(patch) << " in " << Text(glyph) << " in "
            << screen_shots::hex(ink);
    }

    // The dialog bar's hosted dialog is painted on top of the bar: its label area shows the dialog
    // face, not the dock bar or the view.
    const CRect dialog = screen_shots::controlRect(shot, scene.dialog);
    ASSERT_FALSE(CRect(dialog).IsRectEmpty());
    const CRect below(dialog.left + 4, dialog.bottom - 10, dialog.right - 4, dialog.bottom - 4);
    EXPECT_GT(screen_shots::share(shot, below, ::GetSysColor(COLOR_BTNFACE), 8), 0.9) << "the hosted dialog";
}

// The keyboard tips of the menu bar over the whole scene: one tip under each menu item and one at
// each other shown bar's corner, saved as frame-keyboard-tips. Each tip shows on the screen where
// the manager put it, in the tips' face, over the frame.
TEST_P(FrameSceneScreensTest, KeyboardTipsOverTheWholeFrame)
{
    DockFrameHost host;
    CQTKPaintManager::SetTheme(GetParam());
    ASSERT_TRUE(host.Create(CRect(30, 30, 670, 470)));
    FrameScene scene;
    ASSERT_TRUE(BuildFrameScene(host, scene));
    ::SetCursorPos(5, 5);
    ::SetForegroundWindow(host.m_frame.m_hWnd);
    ::SetActiveWindow(host.m_frame.m_hWnd);
    host.m_frame.SendMessage(WM_NCACTIVATE, TRUE, 0);
    PumpMessages();
    host.m_options.KeyboardTips = TRUE;
    host.m_manager.ShowKeyboardTips(scene.menuBar, 1);
    const int count = (int)host.m_manager.KeyboardTips.GetSize();
    // The menu bar's items, and the four other bars.
    int items = 0;
    for (int i = 0; i < scene.menuBar->ControlCount(); ++i)
        items += scene.menuBar->ControlAt(i)->IsVisible() && !scene.menuBar->ControlAt(i)->GetCaption().IsEmpty();
    ASSERT_GT(items, 0);
    ASSERT_EQ(items + 4, count);
    PumpMessages();
    const screen_shots::Shot shot = screen_shots::capture(host.m_frame.m_hWnd, screen_shots::Activation::asItStands);
    ASSERT_FALSE(shot.empty());
    const std::wstring theme = L"theme-" + std::to_wstring(GetParam());
    EXPECT_FALSE(screen_shots::save(shot, L"commandbars", theme.c_str(), L"frame-keyboard-tips").empty());

    const COLORREF face = ::GetSysColor(COLOR_INFOBK);
    std::vector<std::wstring> texts;
    for (int i = 0; i < count; ++i) {
        CQTKKeyboardTip* tip = host.m_manager.KeyboardTips[i];
        SCOPED_TRACE(testing::Message() << "tip " << CStringA(tip->TipText).GetString());
        ASSERT_TRUE(tip->m_hWnd && ::IsWindowVisible(tip->m_hWnd));
        texts.push_back((LPCWSTR)tip->TipText);
        CRect rc = ScreenRectOf(tip->m_hWnd);
        rc.OffsetRect(-shot.window.left, -shot.window.top);
        ASSERT_TRUE(CRect(0, 0, shot.width, shot.height).PtInRect(rc.CenterPoint())) << "over the frame";
        rc.DeflateRect(1, 1);
        EXPECT_EQ(face, screen_shots::dominant(shot, rc)) << screen_shots::hex(screen_shots::dominant(shot, rc));
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_NE(texts[i], texts[j]) << "every tip can be typed";
    host.m_manager.DestroyKeyboardTips();
}
