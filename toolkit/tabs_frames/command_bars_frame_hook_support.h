// Small window facts the frame hook's files share (not for other users).
#pragma once

#include <windows.h>

#include "platform/geometry.h"
#include "toolkit/base/draw_helpers.h"

namespace frame_hook_support
{
const UINT kStatusBarId = 0xE801;
const UINT kIdleUpdateCmdUi = 0x0363;
const UINT kPopupSystemMenu = 0x0313;
const UINT kReframe = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

inline DWORD StyleOf(HWND hWnd)
{
    return (DWORD)::GetWindowLongW(hWnd, GWL_STYLE);
}

inline CSize WindowSize(HWND hWnd)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    return CSize(rc.Width(), rc.Height());
}

// A screen point of a message, in window coordinates.
inline CPoint FramePointFromScreen(HWND hWnd, LPARAM lParam)
{
    POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    ScreenPointToFrameOffset(hWnd, pt);
    return CPoint(pt.x, pt.y);
}

inline HWND VisibleStatusBar(HWND hFrame)
{
    HWND bar = ::GetDlgItem(hFrame, kStatusBarId);
    return bar && ::IsWindowVisible(bar) ? bar : nullptr;
}
} // namespace frame_hook_support
