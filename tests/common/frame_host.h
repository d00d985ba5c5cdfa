// The frame test host: a class-library frame window with a command-bars manager whose paint
// manager is picked by theme id, so that frame theming is switched on the real road
// (CQTKCommandBars::EnableFrameTheme). The frame logs what its own window procedure gets after
// the frame hook, and swallows the system commands and the system-menu request it logs, so a
// test can press the close button without closing the frame. Needs a display (Xvfb).
#pragma once

#include <windows.h>

#include <vector>

#include "platform/frame_wnd.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"

namespace frame_host
{
// The class library's status-bar child id: a visible child with it is the frame's status bar.
const UINT kStatusBarId = 0xE801;
const UINT kPopupSystemMenu = 0x0313;

struct LoggedMessage
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class LoggingFrame : public CFrameWnd
{
public:
    std::vector<LoggedMessage> log;
    // WM_CLOSE is logged and then dropped, so that a test can send it without losing the frame.
    BOOL vetoClose = FALSE;
    // Count of a message in the log.
    int Count(UINT message) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class HostFrame
{
public:
    // The manager's paint manager is a new one of the theme id (a reference the host holds).
    explicit HostFrame(int nThemeId);
    ~HostFrame();
    HostFrame(const HostFrame&) = delete;
    HostFrame& operator=(const HostFrame&) = delete;

    // The frame, shown at the screen rectangle, with the given style.
    BOOL Create(const RECT& rcFrame, DWORD dwStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, DWORD dwExStyle = 0);
    // The theme's frame paint manager is replaced by this one (the paint manager takes it).
    void UseFrameTheme(CQTKFramePaintManager* pFrameTheme);
    BOOL EnableFrameTheme(BOOL bEnable) { return m_manager.EnableFrameTheme(bEnable); }
    CQTKCommandBarsFrameHook* Hook() const { return m_manager.FrameHook; }
    HWND Hwnd() const { return m_frame.m_hWnd; }
    // A visible child with the status-bar id along the client's bottom.
    HWND AddStatusBar(int nHeight);
    // Makes the frame the active foreground window and lets the activation run.
    void Activate();
    // Puts the frame above its drop shadow on the screen, where the system's z-order already has
    // it. The test bed's Wine only ever raises an X window to the top and never lowers one below a
    // sibling, so a shadow window made after its frame stays above it on the display whatever the
    // z-order says; with a shadow painted under the whole frame, the frame then shows as the
    // shadow's pixels. Raising the frame itself is what reaches the display. Call after the frame
    // theme made the shadow; nothing happens without one.
    void RaiseAboveShadow();

    // Window and client rectangles with the window's top-left corner as origin.
    CRect WindowRect() const;
    CRect ClientRectInWindow() const;
    // Screen point of a point given in window coordinates.
    CPoint ScreenPoint(CPoint ptWindow) const;

    // Deletes the manager now, as an application's frame does when it goes: for tests of what
    // the bars do when their manager is taken away. Nothing may use m_manager afterwards.
    void DeleteManager();
    BOOL IsManagerDeleted() const { return m_bManagerDeleted; }

    LoggingFrame m_frame;
    CommandBarsOptions m_options;
    // The host's manager, made with the host and deleted with it unless DeleteManager came first.
    CQTKCommandBars& m_manager;
    CQTKPaintManager* m_pPaintManager;

private:
    HWND m_hStatusBar = nullptr;
    BOOL m_bManagerDeleted = FALSE;
};
} // namespace frame_host
