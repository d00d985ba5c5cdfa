/*
 * Implements the test host's frame and its command-bars manager. LoggingFrame records every
 * message its window procedure receives before answering it or passing it on. HostFrame owns the
 * heap-allocated manager, a theme paint manager reference and an optional status-bar child; it
 * creates and shows the frame and turns frame geometry into window-relative and screen
 * coordinates. The destructor tears down in a fixed order: frame theme off, site detached, windows
 * destroyed, paint manager unhooked and released, manager deleted. After DeleteManager, it skips
 * every step that touches the manager.
 */
#include "tests/common/frame_host.h"

#include "tests/common/desktop_input.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/tabs_frames/frame_shadow.h"
#include "toolkit/tabs_frames/frame_shadow_manager.h"
#include "toolkit/themes/paint_manager.h"

namespace frame_host
{
namespace
{
LPCWSTR FrameClass()
{
    // The class is registered once per process on first use, and the static keeps its name for
    // every later frame.
    static LPCWSTR name = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return name;
}
} // namespace

int LoggingFrame::Count(UINT message) const
{
    int count = 0;
    for (const LoggedMessage& entry : log)
        count += entry.message == message;
    return count;
}

LRESULT LoggingFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    log.push_back({message, wParam, lParam});
    // Each of these messages is logged before being dropped, so a test can count a close-button
    // click or a system-menu request without the frame acting on it.
    if (message == WM_SYSCOMMAND || message == kPopupSystemMenu || (message == WM_CLOSE && vetoClose))
        return 0;
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

// The manager is allocated here and bound to a reference so DeleteManager can delete it early; the
// destructor deletes it only when that has not happened.
HostFrame::HostFrame(int nThemeId) : m_manager(*new CQTKCommandBars)
{
    EnsureToolkitServices();
    m_options.ToolTips = FALSE;
    m_manager.Options = &m_options;
    // This is the host's own reference to the theme's paint manager, released in the destructor
    // through InternalRelease.
    m_pPaintManager = CQTKPaintManager::CreateTheme(nThemeId);
    m_manager.PaintManager = m_pPaintManager;
}

HostFrame::~HostFrame()
{
    if (m_bManagerDeleted) {
        if (m_hStatusBar && ::IsWindow(m_hStatusBar))
            ::DestroyWindow(m_hStatusBar);
        if (m_frame.m_hWnd)
            m_frame.DestroyWindow();
        if (m_pPaintManager)
            m_pPaintManager->InternalRelease();
        return;
    }
    // Frame theming is switched off while the frame window still exists, before it is destroyed
    // below.
    if (m_manager.FrameHook)
        m_manager.EnableFrameTheme(FALSE);
    m_manager.SiteWindow = nullptr;
    if (m_hStatusBar && ::IsWindow(m_hStatusBar))
        ::DestroyWindow(m_hStatusBar);
    if (m_frame.m_hWnd)
        m_frame.DestroyWindow();
    // The manager drops its pointer before the host releases its reference, so it never holds a
    // released paint manager before being deleted.
    m_manager.PaintManager = nullptr;
    if (m_pPaintManager)
        m_pPaintManager->InternalRelease();
    delete &m_manager;
}

void HostFrame::DeleteManager()
{
    if (m_bManagerDeleted)
        return;
    // The flag is set first, so neither a second call nor the destructor deletes the manager
    // twice.
    m_bManagerDeleted = TRUE;
    // The paint manager is the host's and stays until the host goes.
    delete &m_manager;
}

BOOL HostFrame::Create(const RECT& rcFrame, DWORD dwStyle, DWORD dwExStyle)
{
    if (!m_frame.CreateEx(dwExStyle, FrameClass(), L"Frame host", dwStyle, rcFrame.left, rcFrame.top,
                          rcFrame.right - rcFrame.left, rcFrame.bottom - rcFrame.top, nullptr, nullptr))
        return FALSE;
    m_manager.SiteWindow = &m_frame;
    m_frame.ShowWindow(SW_SHOWNORMAL);
    // Lets the messages from showing the frame run before the caller looks at it.
    PumpMessages();
    return TRUE;
}

void HostFrame::UseFrameTheme(CQTKFramePaintManager* pFrameTheme)
{
    // The previous frame paint manager is deleted, and the paint manager keeps the new one from
    // now on.
    delete m_pPaintManager->m_pFramePaintManager;
    m_pPaintManager->m_pFramePaintManager = pFrameTheme;
}

HWND HostFrame::AddStatusBar(int nHeight)
{
    CRect client;
    ::GetClientRect(m_frame.m_hWnd, &client);
    // The child is placed along the client's bottom edge at the full client width and carries the
    // status-bar child id.
    m_hStatusBar = ::CreateWindowExW(0, L"STATIC", L"status", WS_CHILD | WS_VISIBLE, 0, client.bottom - nHeight,
                                     client.Width(), nHeight, m_frame.m_hWnd,
                                     reinterpret_cast<HMENU>((UINT_PTR)kStatusBarId), nullptr, nullptr);
    return m_hStatusBar;
}

void HostFrame::Activate()
{
    ::SetForegroundWindow(m_frame.m_hWnd);
    ::SetActiveWindow(m_frame.m_hWnd);
    ::SendMessageW(m_frame.m_hWnd, WM_NCACTIVATE, TRUE, 0);
    // Pumps for 50 ms so the messages these activation calls produce are handled before the caller
    // goes on.
    desktop_input::PumpFor(50);
}

void HostFrame::RaiseAboveShadow()
{
    CQTKFrameShadow* shadow = FrameShadowManagerInstance()->FindShadow(m_frame.m_hWnd);
    // Without a shadow window there is nothing to raise the frame above.
    if (!shadow || !shadow->m_hWnd)
        return;
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    // A frame already first in the z-order would make the raise a no-op that never reaches the
    // display: the shadow goes first for a moment so that the frame's move is a real one.
    ::SetWindowPos(shadow->m_hWnd, HWND_TOP, 0, 0, 0, 0, flags);
    ::SetWindowPos(m_frame.m_hWnd, HWND_TOP, 0, 0, 0, 0, flags);
    desktop_input::PumpFor(20);
}

CRect HostFrame::WindowRect() const
{
    CRect rc;
    ::GetWindowRect(m_frame.m_hWnd, &rc);
    return rc;
}

CRect HostFrame::ClientRectInWindow() const
{
    CRect client;
    ::GetClientRect(m_frame.m_hWnd, &client);
    ::MapWindowPoints(m_frame.m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const CRect window = WindowRect();
    client.OffsetRect(-window.left, -window.top);
    return client;
}

CPoint HostFrame::ScreenPoint(CPoint ptWindow) const
{
    const CRect window = WindowRect();
    // The inverse of the window-origin shift used in ClientRectInWindow.
    return CPoint(window.left + ptWindow.x, window.top + ptWindow.y);
}
} // namespace frame_host
