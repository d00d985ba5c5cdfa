// The frame hook against the ends of what it points at: the hook switched off, or the frame
// destroyed, from inside one of its own messages (its caption-button loop, every message it sends
// the frame, and every message it answers by calling the frame's procedure first), the frame
// destroyed under the hook, and two hooks on one frame leaving one after the other. The hooks here are made by the manager on its real road, in memory that records
// any use after their deletion; run under WINEDEBUG=warn+heap as well.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "tests/common/desktop_input.h"
#include "tests/common/frame_host.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "tests/toolkit/tabs_frames/frame_hook_fixture.h"
#include "tests/toolkit/tabs_frames/lifetime_helpers.h"
#include "toolkit/base/hook_manager.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/tabs_frames/win_event_hook.h"

using deleted_watch::Watched;
using frame_host::HostFrame;
using frame_host::SolidFrameTheme;

namespace
{
// The last hook made, for a test whose hook may go before its making returned.
CQTKCommandBarsFrameHook* g_lastMadeHook = nullptr;

CQTKCommandBarsFrameHook* MakeWatchedHook()
{
    g_lastMadeHook = new Watched<CQTKCommandBarsFrameHook>();
    return g_lastMadeHook;
}

bool HasRegion(HWND hWnd)
{
    HRGN region = CurrentRegion(hWnd);
    if (region)
        ::DeleteObject(region);
    return region != nullptr;
}

class FrameHookLifetime : public CompositionOffTest<>
{
protected:
    void SetUp() override
    {
        CompositionOffTest::SetUp();
        EnsureToolkitServices();
    }

    void TearDown() override
    {
        QTKRegisterCommandBarsFrameHook();
        deleted_watch::ForgetAll();
        CompositionOffTest::TearDown();
    }

    std::unique_ptr<HostFrame> MakeHost(const CRect& rc, BOOL shadow = FALSE, DWORD style = WS_OVERLAPPEDWINDOW)
    {
        auto made = std::make_unique<HostFrame>(0);
        SolidFrameTheme* theme = new SolidFrameTheme(made->m_pPaintManager);
        theme->m_bShadow = shadow;
        made->UseFrameTheme(theme);
        if (!made->Create(rc, style))
            return nullptr;
        return made;
    }

    // The hook the manager makes here is a watched one (every frame theme made registers the
    // standard creation again, so the watched one goes in just before).
    CQTKCommandBarsFrameHook* Enable(HostFrame* host)
    {
        QTKRegisterFrameHookCreator(&MakeWatchedHook);
        host->EnableFrameTheme(TRUE);
        PumpMessages();
        return host->Hook();
    }
};

TEST_F(FrameHookLifetime, SwitchedOffWhileACaptionButtonIsHeldTheHookIsNotTouchedAgainAndNoCommandFollows)
{
    std::unique_ptr<HostFrame> host = MakeHost(CRect(40, 40, 480, 340));
    ASSERT_NE(nullptr, host);
    CQTKCommandBarsFrameHook* hook = Enable(host.get());
    ASSERT_NE(nullptr, hook);
    hook->UpdateCaptionButtons();
    const CPoint on = host->ScreenPoint(hook->m_pCaptionButtons->FindById(SC_CLOSE)->GetRect().CenterPoint());
    const HWND frame = host->Hwnd();

    // While the press runs, something the loop dispatches switches frame theming off (as the
    // ribbon's DetachAll does); then the button is released where it was pressed.
    lifetime::Courier courier;
    HostFrame* target = host.get();
    courier.Post([target] { target->EnableFrameTheme(FALSE); });
    ::SetCursorPos(on.x, on.y);
    ::PostMessageW(frame, WM_LBUTTONUP, 0, 0);
    host->m_frame.log.clear();
    ::SendMessageW(frame, WM_NCLBUTTONDOWN, HTCLOSE, ScreenLParam(on));
    PumpMessages();

    EXPECT_TRUE(deleted_watch::IsDeleted(hook)) << "the switched-off hook was never deleted";
    EXPECT_EQ(0, host->m_frame.Count(WM_SYSCOMMAND)) << "a press of a hook that went away still commanded";
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_FALSE(HookManagerInstance()->IsWindowHooked(frame));
    EXPECT_FALSE(HasRegion(frame)) << "the frame was not given back";
}

TEST_F(FrameHookLifetime, AFrameThatSwitchesThemingOffOrGoesFromAnyMessageOfItsHookIsLeftWhole)
{
    // The frame is the hook's owner: every message the hook sends it, and every message the hook
    // answers by asking the frame's own procedure first, reaches the frame's code, which switches
    // frame theming off (the hook is deleted) or destroys the frame itself. Rows for each such
    // message, each by the road that raises it.
    enum class Road
    {
        SetTitle,
        SendHitTest,
        SendActivation,
        SendMinMax,
        SendPrint,
        ClickMaximizeButton,   // a real click on the caption's maximize button
        CaptionRightButtonUp,  // the right button released on the caption
        StyleRefreshTimer,     // the deferred refresh of a frame with system-drawn parts
        SwitchOn,
        SwitchOff,
    };
    enum class Doom
    {
        ThemingOff,
        DestroyFrame,
    };
    struct Case
    {
        const char* name;
        UINT message;
        Road road;
    } cases[] = {
        {"title change", WM_SETTEXT, Road::SetTitle},
        {"caption hit test", WM_NCHITTEST, Road::SendHitTest},
        {"activation", WM_NCACTIVATE, Road::SendActivation},
        {"minimum tracking size", WM_GETMINMAXINFO, Road::SendMinMax},
        {"print with the frame", WM_PRINT, Road::SendPrint},
        {"caption button command", WM_SYSCOMMAND, Road::ClickMaximizeButton},
        {"system menu request", frame_host::kPopupSystemMenu, Road::CaptionRightButtonUp},
        {"size computation of the style refresh", WM_NCCALCSIZE, Road::StyleRefreshTimer},
        {"state update as theming goes on", QTK_WM_SKINFRAMEWORK_UPDATESTATE, Road::SwitchOn},
        {"state update as theming goes off", QTK_WM_SKINFRAMEWORK_UPDATESTATE, Road::SwitchOff},
    };
    for (const Case& c : cases) {
        for (Doom doom : {Doom::ThemingOff, Doom::DestroyFrame}) {
            SCOPED_TRACE(std::string(c.name) + (doom == Doom::ThemingOff ? ", theming switched off" : ", frame destroyed"));
            std::unique_ptr<HostFrame> host = MakeHost(CRect(60, 60, 420, 320));
            ASSERT_NE(nullptr, host);
            const HWND frame = host->Hwnd();
            const LONG style = ::GetWindowLongW(frame, GWL_STYLE);
            lifetime::BelowSubclassers below(frame);
            HostFrame* target = host.get();
            auto carryOut = [target, frame, doom] {
                if (doom == Doom::ThemingOff)
                    target->EnableFrameTheme(FALSE);
                else
                    ::DestroyWindow(frame);
            };
            CQTKCommandBarsFrameHook* hook = nullptr;
            if (c.road == Road::SwitchOn) {
                below.Arm(c.message, carryOut);
                hook = Enable(host.get());
            } else {
                hook = Enable(host.get());
                ASSERT_NE(nullptr, hook);
                hook->UpdateCaptionButtons();
                below.Arm(c.message, carryOut);
            }
            // The hook the manager made, whatever became of it.
            hook = g_lastMadeHook;
            ASSERT_NE(nullptr, hook);

            switch (c.road) {
            case Road::SetTitle:
                ::SetWindowTextW(frame, L"Another title");
                break;
            case Road::SendHitTest:
                ::SendMessageW(frame, WM_NCHITTEST, 0, ScreenLParam(host->ScreenPoint(CPoint(120, 10))));
                break;
            case Road::SendActivation:
                ::SendMessageW(frame, WM_NCACTIVATE, FALSE, 0);
                break;
            case Road::SendMinMax: {
                MINMAXINFO info = {};
                ::SendMessageW(frame, WM_GETMINMAXINFO, 0, (LPARAM)&info);
                break;
            }
            case Road::SendPrint: {
                HDC screen = ::GetDC(nullptr);
                HDC dc = ::CreateCompatibleDC(screen);
                HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 400, 300);
                HGDIOBJ old = ::SelectObject(dc, bitmap);
                ::SendMessageW(frame, WM_PRINT, (WPARAM)dc, PRF_NONCLIENT | PRF_CLIENT);
                ::SelectObject(dc, old);
                ::DeleteObject(bitmap);
                ::DeleteDC(dc);
                ::ReleaseDC(nullptr, screen);
                break;
            }
            case Road::ClickMaximizeButton: {
                host->Activate();
                CQTKControl* maximize = hook->m_pCaptionButtons->FindById(SC_MAXIMIZE);
                ASSERT_NE(nullptr, maximize);
                const CPoint on = host->ScreenPoint(maximize->GetRect().CenterPoint());
                desktop_input::SendMouseMove(on);
                desktop_input::SendMouseButton(MOUSEEVENTF_LEFTDOWN);
                desktop_input::SendMouseButton(MOUSEEVENTF_LEFTUP);
                break;
            }
            case Road::CaptionRightButtonUp:
                // The release message itself: under the test bed's Wine a real right press on the
                // caption goes to the system's own loop, which takes the release and opens the
                // system menu, so the release never reaches the hook.
                ::SendMessageW(frame, WM_NCRBUTTONUP, HTCAPTION, ScreenLParam(host->ScreenPoint(CPoint(120, 10))));
                break;
            case Road::StyleRefreshTimer:
                ::SetTimer(frame, QTK_FRAMEHOOK_STYLE_REFRESH_TIMER, 10, nullptr);
                break;
            case Road::SwitchOn:
                break;
            case Road::SwitchOff:
                host->EnableFrameTheme(FALSE);
                break;
            }
            for (DWORD start = ::GetTickCount(); !below.Fired() && ::GetTickCount() - start < 1500;)
                desktop_input::PumpFor(20);
            desktop_input::PumpFor(40);
            ASSERT_TRUE(below.Fired()) << "the frame's procedure never got the message";
            EXPECT_EQ(nullptr, ::GetCapture());
            EXPECT_FALSE(HookManagerInstance()->IsWindowHooked(frame));
            if (doom == Doom::ThemingOff) {
                EXPECT_TRUE(deleted_watch::IsDeleted(hook)) << "the switched-off hook was never deleted";
                EXPECT_EQ(nullptr, host->Hook());
                EXPECT_FALSE(HasRegion(frame)) << "the frame was not given back";
                EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), ::GetWindowLongW(frame, GWL_STYLE) &
                                                                            (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU))
                    << "the frame lost parts of its style";
            } else {
                EXPECT_FALSE(::IsWindow(frame));
                // The manager's hook outlives its frame, detached and ready for another.
                if (CQTKCommandBarsFrameHook* left = host->Hook()) {
                    EXPECT_FALSE(left->IsFrameDrawing());
                    EXPECT_EQ(nullptr, left->GetFrameWindow());
                }
            }
            host.reset();
            PumpMessages();
        }
    }
}

TEST_F(FrameHookLifetime, AFrameDestroyedUnderItsHookLeavesAHookThatCanTakeAnotherFrame)
{
    std::unique_ptr<HostFrame> host = MakeHost(CRect(60, 60, 420, 320), TRUE);
    ASSERT_NE(nullptr, host);
    CQTKCommandBarsFrameHook* hook = Enable(host.get());
    ASSERT_NE(nullptr, hook);
    ASSERT_NE(nullptr, hook->GetFrameShadowWindow());
    CQTKWinEventHook* shared = QTKFrameHookWinEventHook();
    ASSERT_EQ(1, shared->GetUserCount());

    const HWND dead = host->Hwnd();
    host->m_frame.DestroyWindow();
    PumpMessages();
    EXPECT_FALSE(hook->IsFrameDrawing()) << "the hook still counts itself drawing a frame that is gone";
    EXPECT_EQ(nullptr, hook->GetFrameWindow());
    EXPECT_EQ(nullptr, hook->GetFrameShadowWindow());
    EXPECT_EQ(0, shared->GetUserCount()) << "the dead frame's hook kept its share of the WinEvent hook";
    EXPECT_EQ(nullptr, shared->GetHook());
    EXPECT_EQ(nullptr, FrameShadowManagerInstance()->FindShadow(dead));

    // The same hook on a new frame of the manager: drawn while attached, given back on detach.
    ASSERT_TRUE(host->Create(CRect(80, 80, 440, 340)));
    const HWND frame = host->Hwnd();
    const CRect systemClient = host->ClientRectInWindow();
    hook->AttachToManager(&host->m_manager);
    PumpMessages();
    EXPECT_TRUE(hook->IsFrameDrawing());
    EXPECT_EQ(frame, hook->GetFrameWindow());
    EXPECT_TRUE(HasRegion(frame)) << "the hook did not take the new frame";
    EXPECT_NE(systemClient, host->ClientRectInWindow());
    hook->Detach();
    PumpMessages();
    EXPECT_FALSE(HasRegion(frame)) << "the new frame kept the hook's region";
    EXPECT_EQ(systemClient, host->ClientRectInWindow()) << "the new frame did not get the system's frame back";
    EXPECT_EQ(0, shared->GetUserCount());
}

TEST_F(FrameHookLifetime, TwoHooksOnOneFrameEachKeepTheShadowUntilTheLastLeaves)
{
    std::unique_ptr<HostFrame> host = MakeHost(CRect(60, 60, 420, 320), TRUE);
    ASSERT_NE(nullptr, host);
    // A second manager on the same frame, with a look that gives shadows as well.
    HostFrame second(0);
    SolidFrameTheme* theme = new SolidFrameTheme(second.m_pPaintManager);
    theme->m_bShadow = TRUE;
    second.UseFrameTheme(theme);
    second.m_manager.SiteWindow = &host->m_frame;

    struct Case
    {
        const char* name;
        bool firstLeavesFirst;
    } cases[] = {{"the first hook leaves first", true}, {"the second hook leaves first", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQTKCommandBarsFrameHook* first = Enable(host.get());
        CQTKCommandBarsFrameHook* other = Enable(&second);
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, other);
        ASSERT_NE(nullptr, first->GetFrameShadowWindow());
        ASSERT_NE(nullptr, other->GetFrameShadowWindow());

        HostFrame* leaving = c.firstLeavesFirst ? host.get() : &second;
        HostFrame* staying = c.firstLeavesFirst ? &second : host.get();
        leaving->EnableFrameTheme(FALSE);
        PumpMessages();
        CQTKCommandBarsFrameHook* survivor = staying->Hook();
        ASSERT_NE(nullptr, survivor);
        const HWND shadow = survivor->GetFrameShadowWindow();
        EXPECT_NE(nullptr, shadow) << "the survivor lost its shadow with the other hook";
        EXPECT_TRUE(shadow && ::IsWindow(shadow));
        EXPECT_NE(nullptr, FrameShadowManagerInstance()->FindShadow(host->Hwnd()));

        staying->EnableFrameTheme(FALSE);
        PumpMessages();
        EXPECT_EQ(nullptr, FrameShadowManagerInstance()->FindShadow(host->Hwnd())) << "the shadow outlived both hooks";
        EXPECT_FALSE(shadow && ::IsWindow(shadow));
    }
    second.m_manager.SiteWindow = nullptr;
}
} // namespace
