// The frame hook on a real frame window: the non-client layout and region it gives the frame, its
// hit testing, the caption-button loops, the messages it answers, and what it gives back when it
// goes. Composition is switched off through the DWM seam unless a test says otherwise, since the
// test bed's system reports composition that nothing composites.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <thread>
#include <vector>

#include <shellapi.h>

#include "tests/common/desktop_input.h"
#include "tests/common/frame_host.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/tabs_frames/frame_hook_fixture.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/hook_manager.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/registrations.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/menu_title_bar.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/tabs_frames/win_event_hook.h"

using frame_host::HostFrame;
using frame_host::SolidFrameTheme;

namespace
{
// Recording entries for the desktop-composition functions.
std::vector<MARGINS> g_extended;
// Keeps each margin set the hook asks to extend into the client, so a test can read the latest
// from g_extended.back(); returning S_OK lets the hook go on as though the call took effect.
HRESULT WINAPI RecordExtendFrame(HWND, const MARGINS* margins)
{
    g_extended.push_back(*margins);
    return S_OK;
}
// Always reports composition as on, whatever the machine says, so a test that installs this table
// can put the hook on its composition path.
HRESULT WINAPI AnswerCompositionOn(BOOL* enabled)
{
    *enabled = TRUE;
    return S_OK;
}
std::vector<UINT> g_offered;
// Records each message the hook offers for composition's default handling, in order, and returns
// FALSE without touching the result pointer; g_offered then shows exactly which messages reached
// this point.
HRESULT WINAPI RecordDefWindowProc(HWND, UINT message, WPARAM, LPARAM, LRESULT*)
{
    g_offered.push_back(message);
    return FALSE;
}

// Reads from the screen's DC rather than the window's, so the colour is what the display shows.
// That can lag the window's own drawing, which is why callers poll it.
COLORREF ScreenPixel(CPoint pt)
{
    HDC screen = ::GetDC(nullptr);
    const COLORREF colour = ::GetPixel(screen, pt.x, pt.y);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

// Pumps until the condition holds or the limit runs out (emulation makes every step slow).
template <class Condition>
bool PollUntil(Condition condition, DWORD limitMs = 5000)
{
    // The unsigned subtraction at the check below stays correct across a tick-count wraparound,
    // since DWORD arithmetic wraps too.
    const DWORD start = ::GetTickCount();
    for (;;) {
        // Pumping comes before the check so the condition sees the effect of any message queued
        // since the last round; a condition already true still costs one pump.
        PumpMessages();
        if (condition())
            return true;
        if (::GetTickCount() - start > limitMs)
            return false;
        ::Sleep(10);
    }
}

// Counts the frames the hook has the theme draw.
class CountingFrameTheme : public SolidFrameTheme
{
public:
    using SolidFrameTheme::SolidFrameTheme;
    // Counts the call and then draws exactly as the base theme does, so the colours other tests
    // read are unchanged.
    void DrawFrame(CDC* pDC, CQTKCommandBarsFrameHook* pHook) override
    {
        ++draws;
        SolidFrameTheme::DrawFrame(pDC, pHook);
    }
    int draws = 0;
};

// Every test starts with one top-level host of 440 x 300 at (40, 40), made with the default solid
// theme and not yet enabled; further frames come from MakeHost or MakeChildHost and live in hosts.
class FrameHookTest : public CompositionOffTest<>
{
protected:
    void SetUp() override
    {
        CompositionOffTest::SetUp();
        host = MakeHost(CRect(40, 40, 480, 340));
        ASSERT_NE(nullptr, host);
    }

    void TearDown() override
    {
        // Destroys every frame the test made before the base's own teardown runs, so no hooked
        // window outlives the state the base puts back.
        hosts.clear();
        // host pointed into hosts, which was just emptied; clearing it leaves no dangling pointer.
        host = nullptr;
        CompositionOffTest::TearDown();
    }

    // A child frame of the parent window at rc (parent coordinates), its manager's site, with a
    // theme of the given class.
    template <class Theme = SolidFrameTheme>
    HostFrame* MakeChildHost(HWND parent, const CRect& rc, DWORD exStyle = 0, Theme** ppTheme = nullptr)
    {
        // The host is stored first and only then given a window, so if CreateEx fails the
        // half-made host still sits in hosts and is freed at teardown.
        hosts.push_back(std::make_unique<HostFrame>(0));
        HostFrame* made = hosts.back().get();
        // The theme is built on this host's paint manager and given to the host before any window
        // exists; ppTheme hands the same pointer back so a test can change the theme or read its
        // counters.
        Theme* theme = new Theme(made->m_pPaintManager);
        made->UseFrameTheme(theme);
        if (ppTheme)
            *ppTheme = theme;
        // WS_OVERLAPPEDWINDOW on a child still gives it a caption, sizing border and buttons, so
        // the hook has a full frame to lay out inside the parent.
        if (!made->m_frame.CreateEx(exStyle, AfxRegisterWndClass(0), L"child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                    rc.left, rc.top, rc.Width(), rc.Height(), parent, nullptr))
            return nullptr;
        // The child's manager is pointed at the child frame here, after creation, because the
        // frame window only exists from this point.
        made->m_manager.SiteWindow = &made->m_frame;
        return made;
    }

    // Makes a top-level host. The default style clips children; a test passes a plain
    // WS_OVERLAPPEDWINDOW where that does not matter.
    template <class Theme = SolidFrameTheme>
    HostFrame* MakeHost(const CRect& rc, DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        Theme** ppTheme = nullptr)
    {
        hosts.push_back(std::make_unique<HostFrame>(0));
        HostFrame* made = hosts.back().get();
        Theme* theme = new Theme(made->m_pPaintManager);
        made->UseFrameTheme(theme);
        if (ppTheme)
            *ppTheme = theme;
        if (!made->Create(rc, style))
            return nullptr;
        return made;
    }

    // Enabling queues layout and paint messages; pumping runs them, so the frame's borders, region
    // and client rect are final before the test measures them. Returns nullptr when no hook was
    // made.
    CQTKCommandBarsFrameHook* Enable(HostFrame* target)
    {
        target->EnableFrameTheme(TRUE);
        PumpMessages();
        return target->Hook();
    }

    // Caption buttons are looked up by the system command they send (SC_CLOSE, SC_MAXIMIZE, ...),
    // not by position.
    CQTKControl* Button(CQTKCommandBarsFrameHook* hook, int id)
    {
        return hook->m_pCaptionButtons->FindById(id);
    }

    // Button rects are in window coordinates, the same space HitTest and ScreenPoint take.
    CPoint CentreOf(CQTKControl* button) { return button->GetRect().CenterPoint(); }

    LRESULT HitTest(HostFrame* target, CPoint ptWindow)
    {
        // WM_NCHITTEST carries a screen point, so the window-relative point is moved by the
        // frame's screen position first; e.g. (10, 5) on a frame at (40, 40) goes out as (50, 45).
        return ::SendMessageW(target->Hwnd(), WM_NCHITTEST, 0, ScreenLParam(target->ScreenPoint(ptWindow)));
    }

    // Owns every host a test makes; pop_back destroys the newest one early, before the window it
    // lives in is destroyed.
    std::vector<std::unique_ptr<HostFrame>> hosts;
    HostFrame* host = nullptr;
};

TEST_F(FrameHookTest, EnablingLaysTheFrameOutByTheThemeAndGivesItTheThemesRegion)
{
    // Taken before enabling so there is a system layout to compare against.
    const CRect systemClient = host->ClientRectInWindow();
    CQTKCommandBarsFrameHook* hook = Enable(host);
    ASSERT_NE(nullptr, hook) << "EnableFrameTheme made no hook: the hook's creator is not registered";
    EXPECT_TRUE(hook->IsFrameDrawing());
    EXPECT_FALSE(hook->IsDwmEnabled());

    // After enabling, the client inset must match the hook's borders and caption on every side.
    const CRect window = host->WindowRect();
    const CRect borders = hook->QueryFrameBorders();
    const CRect client = host->ClientRectInWindow();
    ASSERT_GT(borders.left, 0);
    EXPECT_EQ(borders.left, client.left);
    // The client's top equals the caption height on its own, so the caption height is measured
    // from the window's top edge, border included.
    EXPECT_EQ(hook->GetFrameCaptionHeight(), client.top);
    EXPECT_EQ(window.Width() - borders.right, client.right);
    EXPECT_EQ(window.Height() - borders.bottom, client.bottom);
    // If both carets were the same height, the equalities above could hold without the hook
    // changing anything.
    EXPECT_NE(systemClient, client) << "the theme's caption is as high as the system's: the check shows nothing";

    HRGN region = CurrentRegion(host->Hwnd());
    ASSERT_NE(nullptr, region) << "the frame has no region";
    // The expected region comes from the paint manager for the window's current size; both handles
    // belong to the test and are deleted after the comparison.
    HRGN expected = CQTKCommandBarsFrameHook::ResolveFramePaintManager(hook)->GetFrameRegion(hook, window.Width(),
                                                                                              window.Height());
    EXPECT_TRUE(::EqualRgn(region, expected));
    ::DeleteObject(region);
    ::DeleteObject(expected);
}

// A live resize repaints the frame at every step: a step that paints it twice doubles the wait
// of every drag. Each size, growing and shrinking, gets its own region too.
TEST_F(FrameHookTest, EachResizeStepPaintsTheFrameOnceAndGivesItTheRegionOfItsSize)
{
    CountingFrameTheme* theme = nullptr;
    HostFrame* target = MakeHost(CRect(60, 60, 560, 420), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, &theme);
    ASSERT_NE(nullptr, target);
    CQTKCommandBarsFrameHook* hook = Enable(target);
    ASSERT_NE(nullptr, hook);
    // Grows both sides, shrinks both, then changes only the height and only the width, so a region
    // fixed to one dimension would show up.
    const CSize steps[] = {CSize(540, 400), CSize(470, 330), CSize(470, 300), CSize(500, 300)};
    for (const CSize& size : steps) {
        // Reset per step so the count shows only the paints caused by this resize.
        theme->draws = 0;
        ::SetWindowPos(target->Hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::UpdateWindow(target->Hwnd());
        // Guards that the resize took effect (a minimum tracking size could refuse it); otherwise
        // the paint count and region would describe the old size.
        ASSERT_EQ(size, target->WindowRect().Size());
        // UpdateWindow has already run the pending paint synchronously, so exactly one frame draw
        // is expected by now.
        EXPECT_EQ(1, theme->draws) << "frame paints in the step to " << size.cx << " x " << size.cy;
        HRGN region = CurrentRegion(target->Hwnd());
        ASSERT_NE(nullptr, region);
        // The theme's region for the requested size, which the window's own region must equal
        // after this step.
        HRGN expected = theme->GetFrameRegion(hook, size.cx, size.cy);
        EXPECT_TRUE(::EqualRgn(region, expected)) << "region after the step to " << size.cx << " x " << size.cy;
        ::DeleteObject(region);
        ::DeleteObject(expected);
    }
}

TEST_F(FrameHookTest, DisablingOrDeletingAnEnabledHookGivesTheFrameBack)
{
    // The two ways a hook can end: detached through the manager, or deleted by the manager while
    // it is still attached.
    struct Case
    {
        const char* name;
        BOOL keepAttached;   // the manager deletes the hook without detaching it first
    } cases[] = {{"disabled through the manager", FALSE}, {"deleted while enabled", TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostFrame* target = MakeHost(CRect(60, 60, 420, 320));
        ASSERT_NE(nullptr, target);
        // The system's client rect, read before enabling, is what the frame must get back.
        const CRect systemClient = target->ClientRectInWindow();
        ASSERT_NE(nullptr, Enable(target));
        // The hook must first have changed the layout, or getting it back would prove nothing.
        ASSERT_NE(systemClient, target->ClientRectInWindow());

        // Chooses which path the manager takes when the frame theme is turned off next.
        target->m_manager.KeepFrameHookAttached = c.keepAttached;
        target->EnableFrameTheme(FALSE);
        PumpMessages();
        EXPECT_EQ(nullptr, target->Hook());
        HRGN region = CurrentRegion(target->Hwnd());
        EXPECT_EQ(nullptr, region) << "a region stayed on the frame";
        if (region)
            ::DeleteObject(region);
        EXPECT_EQ(systemClient, target->ClientRectInWindow()) << "the system's frame did not come back";
        // The frame must also be gone from the hook manager's list, so no further messages reach a
        // deleted hook.
        EXPECT_FALSE(HookManagerInstance()->IsWindowHooked(target->Hwnd()));
    }
}

TEST_F(FrameHookTest, TheThemesShadowLivesWhileTheHookDrawsAndGoesWithIt)
{
    struct Case
    {
        const char* name;
        BOOL keepAttached;
    } cases[] = {{"disabled through the manager", FALSE}, {"deleted while enabled", TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidFrameTheme* theme = nullptr;
        HostFrame* target = MakeHost(CRect(60, 60, 420, 320), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, &theme);
        ASSERT_NE(nullptr, target);
        // Turned on before Enable so the hook makes the shadow as it starts drawing.
        theme->m_bShadow = TRUE;
        CQTKCommandBarsFrameHook* hook = Enable(target);
        ASSERT_NE(nullptr, hook);
        // The shadow must be registered with the shadow manager under the frame's handle, and the
        // hook must report that same window.
        CQTKFrameShadow* shadow = FrameShadowManagerInstance()->FindShadow(target->Hwnd());
        ASSERT_NE(nullptr, shadow) << "the theme's shadow was not made";
        const HWND shadowWindow = hook->GetFrameShadowWindow();
        EXPECT_EQ(shadow->GetSafeHwnd(), shadowWindow);
        EXPECT_TRUE(::IsWindow(shadowWindow));

        // Asking the theme again replaces the shadow rather than leaving a second one behind.
        hook->UpdateFrameDrawing();
        EXPECT_NE(nullptr, FrameShadowManagerInstance()->FindShadow(target->Hwnd()));
        EXPECT_FALSE(::IsWindow(shadowWindow)) << "the replaced shadow's window stayed";

        // The replacement's window is taken now so the check after disabling covers the shadow
        // that is actually live.
        const HWND lastShadow = hook->GetFrameShadowWindow();
        target->m_manager.KeepFrameHookAttached = c.keepAttached;
        target->EnableFrameTheme(FALSE);
        PumpMessages();
        EXPECT_EQ(nullptr, FrameShadowManagerInstance()->FindShadow(target->Hwnd())) << "the shadow outlived the hook";
        EXPECT_FALSE(::IsWindow(lastShadow));
    }
}

TEST_F(FrameHookTest, HitTestingAnswersTheThemesButtonsIconAndCaption)
{
    CQTKCommandBarsFrameHook* hook = Enable(host);
    ASSERT_NE(nullptr, hook);
    ::RedrawWindow(host->Hwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();

    CQTKControl* close = Button(hook, SC_CLOSE);
    CQTKControl* maximize = Button(hook, SC_MAXIMIZE);
    CQTKControl* minimize = Button(hook, SC_MINIMIZE);
    // A normal-size frame shows minimize, maximize and close, and keeps restore hidden.
    ASSERT_TRUE(close->IsVisible() && maximize->IsVisible() && minimize->IsVisible());
    EXPECT_FALSE(Button(hook, SC_RESTORE)->IsVisible());
    // Right to left: close, maximize, minimize.
    const CRect caption = CQTKCommandBarsFrameHook::ResolveFramePaintManager(hook)->GetCaptionRect(hook);
    EXPECT_EQ(caption.right, close->GetRect().right);
    EXPECT_EQ(close->GetRect().left, maximize->GetRect().right);
    EXPECT_EQ(maximize->GetRect().left, minimize->GetRect().right);

    const CRect borders = hook->QueryFrameBorders();
    // Half way between the top border and the caption's bottom, inside the caption band.
    const int captionMiddle = (borders.top + hook->GetFrameCaptionHeight()) / 2;
    // The caption's last row; the assert below makes sure that row lies under the system's own
    // caption height, so the answers there come from the hook and not the system.
    const int ownRow = hook->GetFrameCaptionHeight() - 1;
    ASSERT_GE(ownRow, borders.top + ::GetSystemMetrics(SM_CYCAPTION)) << "the theme's caption is not higher than the system's";
    struct Case
    {
        const char* name;
        CPoint pt;
        LRESULT expected;
    } cases[] = {
        {"close", CentreOf(close), HTCLOSE},
        {"maximize", CentreOf(maximize), HTMAXBUTTON},
        {"minimize", CentreOf(minimize), HTMINBUTTON},
        {"icon", CPoint(borders.left + 3, captionMiddle), HTSYSMENU},
        // Below the system's caption the system answers nothing: the icon's columns are the hook's.
        {"last icon column below the system's caption", CPoint(7 + ::GetSystemMetrics(SM_CXSMICON) - 1, ownRow),
         HTSYSMENU},
        {"right of the icon below the system's caption", CPoint(7 + ::GetSystemMetrics(SM_CXSMICON), ownRow),
         HTCAPTION},
        {"caption", CPoint(caption.CenterPoint().x, captionMiddle), HTCAPTION},
        {"client", host->ClientRectInWindow().CenterPoint(), HTCLIENT},
    };
    // Each point goes through the real WM_NCHITTEST path, so the hook's answer is what the system
    // would see.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, HitTest(host, c.pt)) << c.name;
}

TEST_F(FrameHookTest, TheSystemsOwnButtonPlacesAnswerCaptionWhereTheThemeHasNoButton)
{
    // Small theme buttons leave the places of the system's larger ones free.
    SolidFrameTheme* theme = nullptr;
    HostFrame* target = MakeHost(CRect(60, 60, 460, 320), WS_OVERLAPPEDWINDOW, &theme);
    ASSERT_NE(nullptr, target);
    // Buttons of 6 x 6 leave the places of the system's buttons empty of theme buttons.
    theme->m_szCaptionButton = CSize(6, 6);
    CQTKCommandBarsFrameHook* hook = Enable(target);
    ASSERT_NE(nullptr, hook);
    const CRect window = target->WindowRect();
    const CRect borders = hook->QueryFrameBorders();
    // A row inside the system's caption band, below the top border.
    const int y = borders.top + ::GetSystemMetrics(SM_CYCAPTION) / 2 + 4;
    const int cxSize = ::GetSystemMetrics(SM_CXSIZE);
    for (int column = 0; column < 3; ++column) {
        // Column 0 is the rightmost system button place, each next one a system button width
        // further left; e.g. with a 400-wide window, a right border of 8 and SM_CXSIZE of 36,
        // column 1 is at x = 400 - 8 - 36 - 18 = 338.
        const CPoint pt(window.Width() - borders.right - cxSize * column - cxSize / 2, y);
        SCOPED_TRACE(column);
        // The point must miss every theme button, so the HTCAPTION that follows is the hook's
        // answer and not a button's.
        ASSERT_EQ(nullptr, hook->m_pCaptionButtons->ControlFromPoint(pt.x, pt.y));
        EXPECT_EQ(HTCAPTION, HitTest(target, pt));
    }
}

TEST_F(FrameHookTest, AMinimisedFrameAnswersTheRestoreButtonAsMinimize)
{
    CQTKCommandBarsFrameHook* hook = Enable(host);
    ASSERT_NE(nullptr, hook);
    ::ShowWindow(host->Hwnd(), SW_MINIMIZE);
    PumpMessages();
    ASSERT_TRUE(::IsIconic(host->Hwnd()));
    // Button visibility follows the window's state only after this call, so it is asked for once
    // the frame is minimised.
    hook->UpdateCaptionButtons();
    CQTKControl* restore = Button(hook, SC_RESTORE);
    ASSERT_TRUE(restore->IsVisible());
    EXPECT_FALSE(Button(hook, SC_MINIMIZE)->IsVisible());
    // Restore sits where minimize was and answers as minimize.
    EXPECT_EQ(HTMINBUTTON, HitTest(host, CentreOf(restore)));
    ::ShowWindow(host->Hwnd(), SW_RESTORE);
    PumpMessages();
}

TEST_F(FrameHookTest, OnWindows11AChildFramesMaximizeButtonIsCaption)
{
    // A plain top-level window, there only to parent the child frame.
    HWND parent = ::CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 600, 450,
                                    nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, parent);
    HostFrame* child = MakeChildHost(parent, CRect(10, 10, 410, 310));
    ASSERT_NE(nullptr, child);
    CQTKCommandBarsFrameHook* hook = Enable(child);
    ASSERT_NE(nullptr, hook);
    hook->UpdateCaptionButtons();
    const CPoint maximize = CentreOf(Button(hook, SC_MAXIMIZE));
    struct Case
    {
        int win11;
        LRESULT expected;
    } cases[] = {{0, HTMAXBUTTON}, {1, HTCAPTION}};
    for (const Case& c : cases) {
        // QTKPinWin11OrLater returns the value it replaces, which is pinned back after each case
        // so later tests see the same answer as before.
        const int previous = QTKPinWin11OrLater(c.win11);
        EXPECT_EQ(c.expected, HitTest(child, maximize)) << "Windows 11: " << c.win11;
        QTKPinWin11OrLater(previous);
    }
    // Destroys the child host before its parent's window is destroyed.
    hosts.pop_back();
    ::DestroyWindow(parent);
}

TEST_F(FrameHookTest, AMaximisedMdiChildIsLeftToItsFrameWithoutPaintingOrRegion)
{
    HWND parent = ::CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 600, 450,
                                    nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, parent);
    // No window menu for the MDI client; the second field is the first id it gives its children.
    CLIENTCREATESTRUCT clientCreate = {nullptr, 0xFF00};
    HWND mdiClient = ::CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 580,
                                       400, parent, nullptr, nullptr, &clientCreate);
    ASSERT_NE(nullptr, mdiClient);
    struct Case
    {
        const char* name;
        DWORD exStyle;
        bool region;
        bool painted;
    } cases[] = {
        {"maximised MDI child", WS_EX_MDICHILD, false, false},
        {"maximised plain child", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingFrameTheme* theme = nullptr;
        HostFrame* child = MakeChildHost(mdiClient, CRect(10, 10, 310, 210), c.exStyle, &theme);
        ASSERT_NE(nullptr, child);
        CQTKCommandBarsFrameHook* hook = Enable(child);
        ASSERT_NE(nullptr, hook);
        ::ShowWindow(child->Hwnd(), SW_MAXIMIZE);
        PumpMessages();
        ASSERT_TRUE(::IsZoomed(child->Hwnd()));
        // Only a child with WS_EX_MDICHILD counts as a maximised MDI child; the plain child is
        // maximised too but takes the ordinary path.
        ASSERT_EQ(c.exStyle == WS_EX_MDICHILD, hook->IsMaximizedMdiChild() != FALSE);

        const CRect window = child->WindowRect();
        // The region is asked for again at the maximised size, so the check reads what the hook
        // decides for that state.
        hook->UpdateFrameRegion(window.Width(), window.Height(), TRUE);
        HRGN region = CurrentRegion(child->Hwnd());
        EXPECT_EQ(c.region, region != nullptr);
        if (region)
            ::DeleteObject(region);

        // Counter and log are reset so the WM_NCPAINT sent next is the only one measured.
        theme->draws = 0;
        child->m_frame.log.clear();
        ::SendMessageW(child->Hwnd(), WM_NCPAINT, 1, 0);
        // A wParam of 1 asks for the whole frame; only the plain child has the theme draw it.
        EXPECT_EQ(c.painted, theme->draws > 0);
        // Handled either way: the system's frame is not painted under the child's own.
        EXPECT_EQ(0, child->m_frame.Count(WM_NCPAINT));
        // Each case's child is destroyed before the next one is made in the same MDI client.
        hosts.pop_back();
    }
    ::DestroyWindow(parent);
}

TEST_F(FrameHookTest, ACaptionButtonCommandsOnlyWhenReleasedOverIt)
{
    CQTKCommandBarsFrameHook* hook = Enable(host);
    ASSERT_NE(nullptr, hook);
    hook->UpdateCaptionButtons();
    // on is the close button's centre and off the client's centre, both on screen.
    const CPoint on = host->ScreenPoint(CentreOf(Button(hook, SC_CLOSE)));
    const CPoint off = host->ScreenPoint(host->ClientRectInWindow().CenterPoint());

    struct Case
    {
        const char* name;
        std::vector<CPoint> moves;   // the cursor positions of the moves during the press
        int commands;
    } cases[] = {{"moved off and released", {off}, 0}, {"moved off, back on and released", {off, on}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->m_frame.log.clear();
        // The loop reads each move's own cursor position: post them with the cursor placed.
        for (const CPoint& pt : c.moves) {
            ::SetCursorPos(pt.x, pt.y);
            ::PostMessageW(host->Hwnd(), WM_MOUSEMOVE, 0, 0);
        }
        ::PostMessageW(host->Hwnd(), WM_LBUTTONUP, 0, 0);
        ::SendMessageW(host->Hwnd(), WM_NCLBUTTONDOWN, HTCLOSE, ScreenLParam(on));
        // The send returns only when the press loop ends, which is why the moves and the release
        // were queued first. Once it returns, capture and the hot button must both be cleared.
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_EQ(nullptr, hook->m_pHotCaptionButton);
        int closes = 0;
        // Counts the SC_CLOSE system commands the frame received during the press.
        for (const auto& entry : host->m_frame.log)
            closes += entry.message == WM_SYSCOMMAND && entry.wParam == SC_CLOSE;
        EXPECT_EQ(c.commands, closes);
    }
}

TEST_F(FrameHookTest, AQuitDuringAButtonPressEndsThePressAndStaysQueued)
{
    CQTKCommandBarsFrameHook* hook = Enable(host);
    ASSERT_NE(nullptr, hook);
    hook->UpdateCaptionButtons();
    const CPoint on = host->ScreenPoint(CentreOf(Button(hook, SC_CLOSE)));
    host->m_frame.log.clear();
    ::PostQuitMessage(7);
    ::SendMessageW(host->Hwnd(), WM_NCLBUTTONDOWN, HTCLOSE, ScreenLParam(on));
    // The quit was queued before the press, so the loop met it first and ended with no capture
    // held and no command sent.
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(0, host->m_frame.Count(WM_SYSCOMMAND));
    // Drains the queue: the WM_QUIT must still be in it, with the exit code 7 it was posted with.
    MSG msg = {};
    bool quit = false;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) {
            quit = true;
            EXPECT_EQ(7u, msg.wParam);
        }
    EXPECT_TRUE(quit) << "the quit was swallowed by the press";
}

TEST_F(FrameHookTest, HoverMakesAButtonHotUntilTheCursorLeavesIt)
{
    CQTKCommandBarsFrameHook* hook = Enable(host);
    ASSERT_NE(nullptr, hook);
    // Activating first puts the frame in a known active state for the colours read below.
    host->Activate();
    ::RedrawWindow(host->Hwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
    CQTKControl* maximize = Button(hook, SC_MAXIMIZE);
    const CPoint on = host->ScreenPoint(CentreOf(maximize));
    const CPoint away = host->ScreenPoint(host->ClientRectInWindow().CenterPoint());
    // The hover check starts only once the display shows the button in its normal colour.
    ASSERT_TRUE(PollUntil([&] { return ScreenPixel(on) == frame_host::kButtonNormal; }, 3000));

    ::SetCursorPos(on.x, on.y);
    ::SendMessageW(host->Hwnd(), WM_NCMOUSEMOVE, HTMAXBUTTON, ScreenLParam(on));
    // The hot button is set during the WM_NCMOUSEMOVE itself, before any paint.
    EXPECT_EQ(maximize, hook->m_pHotCaptionButton);
    // The display gets the window's drawing a moment later.
    EXPECT_TRUE(PollUntil([&] { return ScreenPixel(on) == frame_host::kButtonHot; }, 3000)) << "not drawn hot";
    // While the cursor stays, the ticks keep the button hot.
    desktop_input::PumpFor(200);
    // After 200 ms of pumping with the cursor still on the button, it must still be hot.
    EXPECT_EQ(maximize, hook->m_pHotCaptionButton);

    ::SetCursorPos(away.x, away.y);
    // Moving the cursor away sends the frame no message; only the hover timer's tick can notice,
    // so the test polls.
    EXPECT_TRUE(PollUntil([&] { return hook->m_pHotCaptionButton == nullptr; })) << "no tick cleared the button";
    EXPECT_TRUE(PollUntil([&] { return ScreenPixel(on) == frame_host::kButtonNormal; }, 3000)) << "still drawn hot";
    // KillTimer returns FALSE when no such timer exists, so FALSE here means the hover timer had
    // already stopped.
    EXPECT_FALSE(::KillTimer(host->Hwnd(), QTK_FRAMEHOOK_HOVER_TIMER)) << "the hover timer outlived the hover";
}

TEST_F(FrameHookTest, ARightClickOnTheCaptionAsksForTheSystemMenu)
{
    CQTKCommandBarsFrameHook* hook = Enable(host);
    ASSERT_NE(nullptr, hook);
    host->m_frame.log.clear();
    // A point 10 rows down the caption, in screen coordinates as WM_NCRBUTTONUP carries them.
    const LPARAM at = ScreenLParam(host->ScreenPoint(CPoint(120, 10)));
    EXPECT_EQ(0, ::SendMessageW(host->Hwnd(), WM_NCRBUTTONUP, HTCAPTION, at));
    // Exactly one request, carrying the frame's handle and the same screen point as the click.
    ASSERT_EQ(1, host->m_frame.Count(frame_host::kPopupSystemMenu));
    for (const auto& entry : host->m_frame.log)
        if (entry.message == frame_host::kPopupSystemMenu) {
            EXPECT_EQ((WPARAM)host->Hwnd(), entry.wParam);
            EXPECT_EQ(at, entry.lParam);
        }
}

TEST_F(FrameHookTest, TheMinimumTrackingSizeMakesRoomForTheCaption)
{
    CQTKCommandBarsFrameHook* hook = Enable(host);
    ASSERT_NE(nullptr, hook);
    // The caption's full height with the top border added on.
    const int h = hook->GetFrameCaptionHeight() + hook->QueryFrameBorders().top;
    // E.g. with h of 30, SM_CXEDGE of 2 and SM_CYSIZE of 22, the width is 90 + 4 + 22 = 116.
    const LONG width = 3 * h + 2 * ::GetSystemMetrics(SM_CXEDGE) + ::GetSystemMetrics(SM_CYSIZE);
    struct Case
    {
        POINT given, expected;
    } cases[] = {{{10, 10}, {width, h}}, {{width + 50, h + 40}, {width + 50, h + 40}}};
    for (const Case& c : cases) {
        MINMAXINFO info = {};
        info.ptMinTrackSize = c.given;
        ::SendMessageW(host->Hwnd(), WM_GETMINMAXINFO, 0, (LPARAM)&info);
        EXPECT_EQ(c.expected.x, info.ptMinTrackSize.x);
        EXPECT_EQ(c.expected.y, info.ptMinTrackSize.y);
    }
}

TEST_F(FrameHookTest, AMaximisedFrameKeepsTheWorkAreaAndARowForAnAutoHidingTaskbar)
{
    CQTKCommandBarsFrameHook* hook = Enable(host);
    ASSERT_NE(nullptr, hook);
    ::ShowWindow(host->Hwnd(), SW_MAXIMIZE);
    PumpMessages();
    ASSERT_TRUE(::IsZoomed(host->Hwnd()));
    const CRect window = host->WindowRect();
    const CRect borders = hook->QueryFrameBorders();

    // The work area is in screen coordinates; shifting it by the window's origin puts it in the
    // region's window coordinates.
    CRect work = MonitorApiInstance()->GetWorkAreaOfWindow(host->Hwnd());
    work.OffsetRect(-window.left, -window.top);
    HRGN expected = ::CreateRectRgnIndirect(&work);
    HRGN region = CurrentRegion(host->Hwnd());
    ASSERT_NE(nullptr, region);
    EXPECT_TRUE(::EqualRgn(region, expected));
    ::DeleteObject(region);
    ::DeleteObject(expected);

    APPBARDATA data = {};
    data.cbSize = sizeof(data);
    // ABM_GETSTATE returns the taskbar's state bits; only its auto-hide bit matters here.
    const int autoHideRow = (::SHAppBarMessage(ABM_GETSTATE, &data) & ABS_AUTOHIDE) ? 1 : 0;
    // The client ends at the bottom border, one row higher when the taskbar hides itself.
    EXPECT_EQ(window.Height() - borders.bottom - autoHideRow, host->ClientRectInWindow().bottom);
    ::ShowWindow(host->Hwnd(), SW_RESTORE);
    PumpMessages();
}

TEST_F(FrameHookTest, AJoinedStatusBarReachesIntoTheBottomBorder)
{
    struct Case
    {
        const char* name;
        // joins, themed and visible set the case up; joined is whether the status bar should reach
        // into the bottom border.
        BOOL joins, themed, visible, joined;
    } cases[] = {
        {"joined", TRUE, TRUE, TRUE, TRUE},
        {"theme does not join", FALSE, TRUE, TRUE, FALSE},
        {"status bars not themed", TRUE, FALSE, TRUE, FALSE},
        {"status bar hidden", TRUE, TRUE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidFrameTheme* theme = nullptr;
        HostFrame* target = MakeHost(CRect(60, 60, 420, 320), WS_OVERLAPPEDWINDOW, &theme);
        ASSERT_NE(nullptr, target);
        // All three settings are made before Enable so the hook's first layout already sees them.
        theme->SetStatusBarJoinsFrame(c.joins);
        target->m_pPaintManager->m_bThemedStatusBar = c.themed;
        HWND bar = target->AddStatusBar(20);
        if (!c.visible)
            ::ShowWindow(bar, SW_HIDE);
        CQTKCommandBarsFrameHook* hook = Enable(target);
        ASSERT_NE(nullptr, hook);
        // Only the case with all three set counts as a joined bar.
        EXPECT_EQ(c.joined, hook->HasVisibleStatusBar(nullptr));
        const CRect window = target->WindowRect();
        const int border = hook->QueryFrameBorders().bottom;
        int expected = window.Height() - border;
        // A joined bar leaves 3 rows of border, or 1 row when the border is under 5; e.g. a
        // 260-high window with an 8 border ends the client at 255, and with a 4 border at 259.
        if (c.joined)
            expected = border - 3 < 2 ? window.Height() - 1 : window.Height() - border + 3;
        EXPECT_EQ(expected, target->ClientRectInWindow().bottom);
        // Each case's frame is destroyed before the next is made.
        hosts.pop_back();
    }
}

TEST_F(FrameHookTest, CompositionChangesSwitchBetweenTheSystemsFrameAndTheThemes)
{
    // QTKSetDwmFunctions returns the table it replaces, which is put back when the test ends.
    QTKDwmFunctionTable recording = {&RecordDefWindowProc, &AnswerCompositionOn, &RecordExtendFrame};
    const QTKDwmFunctionTable system = QTKSetDwmFunctions(recording);
    g_extended.clear();

    // With the override at 1 the hook is expected to take the composition path, as the
    // IsDwmEnabled check below asserts.
    QTKSetCompositionOverride(1);
    HostFrame* target = MakeHost(CRect(60, 60, 420, 320));
    ASSERT_NE(nullptr, target);
    const CRect systemClient = target->ClientRectInWindow();
    CQTKCommandBarsFrameHook* hook = Enable(target);
    ASSERT_NE(nullptr, hook);
    EXPECT_TRUE(hook->IsDwmEnabled());
    // Under composition the hook sets no region and keeps the system's client rect.
    EXPECT_EQ(nullptr, CurrentRegion(target->Hwnd()));
    ASSERT_FALSE(g_extended.empty());
    // The caption is the hook's own: no glass reaches into the client.
    EXPECT_EQ(0, g_extended.back().cyTopHeight);
    EXPECT_EQ(systemClient, target->ClientRectInWindow());

    // Composition off: the hook must start drawing its own frame, with a region and its own
    // caption height.
    QTKSetCompositionOverride(0);
    ::SendMessageW(target->Hwnd(), WM_DWMCOMPOSITIONCHANGED, 0, 0);
    PumpMessages();
    EXPECT_FALSE(hook->IsDwmEnabled());
    HRGN region = CurrentRegion(target->Hwnd());
    EXPECT_NE(nullptr, region) << "the hook does not draw after composition went off";
    if (region)
        ::DeleteObject(region);
    EXPECT_EQ(hook->GetFrameCaptionHeight(), target->ClientRectInWindow().top);

    // Back on: the region goes again and the frame extension is requested again.
    QTKSetCompositionOverride(1);
    g_extended.clear();
    ::SendMessageW(target->Hwnd(), WM_DWMCOMPOSITIONCHANGED, 0, 0);
    PumpMessages();
    EXPECT_TRUE(hook->IsDwmEnabled());
    EXPECT_EQ(nullptr, CurrentRegion(target->Hwnd()));
    EXPECT_FALSE(g_extended.empty()) << "the glass was not set up again";

    // The frame is destroyed while the recording table is still installed, then the system's table
    // goes back.
    hosts.pop_back();
    QTKSetDwmFunctions(system);
}

TEST_F(FrameHookTest, AMenuTitleBarOwnsTheCaption)
{
    // The bar is added to the manager's bars before Enable, so the hook's first layout already
    // finds it.
    CQTKMenuTitleBar* bar = static_cast<CQTKMenuTitleBar*>(RUNTIME_CLASS(CQTKMenuTitleBar)->CreateObject());
    bar->BarID = 1;
    bar->CommandBars = &host->m_manager;
    host->m_manager.Bars.Add(bar);
    CQTKCommandBarsFrameHook* hook = Enable(host);
    ASSERT_NE(nullptr, hook);
    // With the bar there, the hook draws no caption and the client starts right under the top
    // border.
    EXPECT_FALSE(hook->IsCaptionVisible());
    EXPECT_EQ(hook->QueryFrameBorders().top, host->ClientRectInWindow().top) << "the client does not reach the top";

    // A new title re-lays the frame out (the bar shows the title) instead of drawing a caption.
    host->m_frame.log.clear();
    ::SetWindowTextW(host->Hwnd(), L"New title");
    PumpMessages();
    // The new title is laid out again, so at least one WM_WINDOWPOSCHANGED reaches the frame, and
    // no button stays hot.
    EXPECT_GE(host->m_frame.Count(WM_WINDOWPOSCHANGED), 1);
    EXPECT_EQ(nullptr, hook->m_pHotCaptionButton);
}

TEST_F(FrameHookTest, UnderCompositionABarsCaptionIsGlassAndItsHitTestsAreOfferedToTheSystem)
{
    QTKDwmFunctionTable recording = {&RecordDefWindowProc, &AnswerCompositionOn, &RecordExtendFrame};
    const QTKDwmFunctionTable system = QTKSetDwmFunctions(recording);
    QTKSetCompositionOverride(1);
    g_extended.clear();
    g_offered.clear();
    CQTKMenuTitleBar* bar = static_cast<CQTKMenuTitleBar*>(RUNTIME_CLASS(CQTKMenuTitleBar)->CreateObject());
    bar->BarID = 1;
    bar->CommandBars = &host->m_manager;
    host->m_manager.Bars.Add(bar);
    CQTKCommandBarsFrameHook* hook = Enable(host);
    ASSERT_NE(nullptr, hook);
    ASSERT_TRUE(hook->IsDwmEnabled());
    ASSERT_FALSE(g_extended.empty());
    // Under composition the bar's caption height is extended into the client as glass, and the
    // client reaches the window's top.
    EXPECT_EQ(hook->GetFrameCaptionHeight(), g_extended.back().cyTopHeight) << "the bar's caption is not glass";
    EXPECT_EQ(0, host->ClientRectInWindow().top) << "the client does not reach the window's top";

    const int captionHeight = hook->GetFrameCaptionHeight();
    // A point 5 rows above the client's bottom is client area and must not be offered.
    HitTest(host, CPoint(100, host->ClientRectInWindow().bottom - 5));
    EXPECT_TRUE(g_offered.empty()) << "a client point was offered";
    // A caption point is offered exactly once, and the message offered is the hit test itself.
    HitTest(host, CPoint(100, captionHeight / 2));
    ASSERT_EQ(1u, g_offered.size());
    EXPECT_EQ((UINT)WM_NCHITTEST, g_offered[0]);

    // Disabled while the recording table is still installed, then the system's table goes back.
    host->EnableFrameTheme(FALSE);
    QTKSetDwmFunctions(system);
}

TEST_F(FrameHookTest, ATitleChangeOfAnOwnCaptionOnlyRedraws)
{
    CQTKCommandBarsFrameHook* hook = Enable(host);
    ASSERT_NE(nullptr, hook);
    ASSERT_TRUE(hook->IsCaptionVisible());
    host->m_frame.log.clear();
    ::SetWindowTextW(host->Hwnd(), L"New title");
    PumpMessages();
    // Unlike a frame with a menu title bar, a title change here causes no re-layout, so no
    // WM_WINDOWPOSCHANGED arrives.
    EXPECT_EQ(0, host->m_frame.Count(WM_WINDOWPOSCHANGED));
}

TEST_F(FrameHookTest, TheHookIsToldOnlyToItsOwnThreadAndOnlyWhileEnabled)
{
    CQTKCommandBarsFrameHook* hook = Enable(host);
    ASSERT_NE(nullptr, hook);
    const HWND frame = host->Hwnd();
    // On the frame's own thread the message answers with the hook's address.
    EXPECT_EQ((LRESULT)hook, ::SendMessageW(frame, QTK_WM_GETFRAMEHOOK, 0, 0));

    LRESULT fromOtherThread = -1;
    // A send from another thread blocks until this thread takes messages, so PollUntil's pumping
    // is what lets it return.
    std::thread other([&] { fromOtherThread = ::SendMessageW(frame, QTK_WM_GETFRAMEHOOK, 0, 0); });
    // The other thread's send is answered while this thread pumps.
    ASSERT_TRUE(PollUntil([&] { return fromOtherThread != -1; }));
    other.join();
    // 0 from the other thread: the address is answered only on the frame's own thread.
    EXPECT_EQ(0, fromOtherThread) << "another thread learned the hook's address";

    host->EnableFrameTheme(FALSE);
    // Once disabled, the frame's own thread gets 0 too.
    EXPECT_EQ(0, ::SendMessageW(frame, QTK_WM_GETFRAMEHOOK, 0, 0));
}

TEST_F(FrameHookTest, HookedFramesShareOneWinEventHookUntilTheLastLeaves)
{
    // One event hook is shared by every hooked frame and counts its users.
    CQTKWinEventHook* shared = QTKFrameHookWinEventHook();
    ASSERT_EQ(nullptr, shared->GetHook()) << "a hook of an earlier test is still set";
    HostFrame* second = MakeHost(CRect(100, 100, 400, 300));
    ASSERT_NE(nullptr, second);
    ASSERT_NE(nullptr, Enable(host));
    CQTKCommandBarsFrameHook* secondHook = Enable(second);
    ASSERT_NE(nullptr, secondHook);
    const HWINEVENTHOOK installed = shared->GetHook();
    EXPECT_NE(nullptr, installed);
    // Two enabled frames: one installed hook, two users.
    EXPECT_EQ(2, shared->GetUserCount());

    host->EnableFrameTheme(FALSE);
    EXPECT_EQ(installed, shared->GetHook()) << "one frame leaving took the hook from the other";
    ::KillTimer(second->Hwnd(), QTK_FRAMEHOOK_STYLE_REFRESH_TIMER);
    // Calls the event callback directly, as the system would for a reorder of the second frame's
    // window object.
    CQTKCommandBarsFrameHook::OnWinEvent(installed, EVENT_OBJECT_REORDER, second->Hwnd(), OBJID_WINDOW, 0, 0, 0);
    EXPECT_TRUE(::KillTimer(second->Hwnd(), QTK_FRAMEHOOK_STYLE_REFRESH_TIMER)) << "the reorder set no refresh";
    // Events of other objects or of frames nobody hooks set nothing.
    CQTKCommandBarsFrameHook::OnWinEvent(installed, EVENT_OBJECT_REORDER, second->Hwnd(), OBJID_CLIENT, 0, 0, 0);
    CQTKCommandBarsFrameHook::OnWinEvent(installed, EVENT_OBJECT_REORDER, host->Hwnd(), OBJID_WINDOW, 0, 0, 0);
    // Neither the client-object event nor the event for the disabled frame started a refresh
    // timer.
    EXPECT_FALSE(::KillTimer(second->Hwnd(), QTK_FRAMEHOOK_STYLE_REFRESH_TIMER));
    EXPECT_FALSE(::KillTimer(host->Hwnd(), QTK_FRAMEHOOK_STYLE_REFRESH_TIMER));

    second->EnableFrameTheme(FALSE);
    // The last user leaving removes the hook and brings the count to 0.
    EXPECT_EQ(nullptr, shared->GetHook());
    EXPECT_EQ(0, shared->GetUserCount());
}

TEST_F(FrameHookTest, EachHookHoldsOneSuspensionOfTheSkinsFrames)
{
    CQTKSkinManager* skin = SkinManagerInstance();
    const DWORD saved = skin->GetSkinOptions();
    // Skin frames on, and frames under a hook off, which is the case where hooks suspend them.
    const DWORD withFrames = (saved | QTK_SKIN_APPLY_FRAME) & ~(DWORD)QTK_SKIN_APPLY_FRAMEHOOK;
    skin->SetSkinOptions(withFrames);

    // Making a hook, even with no window, takes the skin's frame option away; it stays away until
    // the last hook goes.
    auto* first = new CQTKCommandBarsFrameHook();
    auto* second = new CQTKCommandBarsFrameHook();
    EXPECT_EQ(0u, skin->GetSkinOptions() & QTK_SKIN_APPLY_FRAME);
    delete first;
    EXPECT_EQ(0u, skin->GetSkinOptions() & QTK_SKIN_APPLY_FRAME) << "one hook gone gave the frames back";
    delete second;
    // With both hooks gone, the options are exactly as before.
    EXPECT_EQ(withFrames, skin->GetSkinOptions());

    // With frames allowed under a hook, nothing is suspended.
    skin->SetSkinOptions(withFrames | QTK_SKIN_APPLY_FRAMEHOOK);
    auto* third = new CQTKCommandBarsFrameHook();
    EXPECT_EQ(withFrames | QTK_SKIN_APPLY_FRAMEHOOK, skin->GetSkinOptions());
    delete third;
    // The skin options the test started with are put back.
    skin->SetSkinOptions(saved);
}

TEST_F(FrameHookTest, PrintWithTheNonClientAreaDrawsTheThemesFrameOnce)
{
    CQTKCommandBarsFrameHook* hook = Enable(host);
    ASSERT_NE(nullptr, hook);
    const CRect window = host->WindowRect();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = window.Width();
    // A negative height gives a top-down DIB, so row 0 is the window's top.
    info.bmiHeader.biHeight = -window.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::PatBlt(dc, 0, 0, window.Width(), window.Height(), BLACKNESS);

    // The log is cleared so the count below covers only this print.
    host->m_frame.log.clear();
    ::SendMessageW(host->Hwnd(), WM_PRINT, (WPARAM)dc, PRF_NONCLIENT | PRF_CLIENT);
    // The expected colours depend on whether the frame is active when printed.
    const COLORREF border = hook->IsActive() ? frame_host::kBorderActive : frame_host::kBorderInactive;
    const COLORREF caption = hook->IsActive() ? frame_host::kCaptionActive : frame_host::kCaptionInactive;
    // Left border half way down, bottom border's last row, and the caption two rows under the top
    // border.
    EXPECT_EQ(border, ::GetPixel(dc, 1, window.Height() / 2));
    EXPECT_EQ(border, ::GetPixel(dc, window.Width() / 2, window.Height() - 1));
    EXPECT_EQ(caption, ::GetPixel(dc, window.Width() / 2, hook->QueryFrameBorders().top + 2));
    // The frame receives WM_PRINT exactly once: the hook drew its frame without printing it a
    // second time.
    EXPECT_EQ(1, host->m_frame.Count(WM_PRINT));

    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}
} // namespace
