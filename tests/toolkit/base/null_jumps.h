// Jumps to address 0 in a window procedure, for the null-call watch's test and its scenario
// program: Wine swallows a fault there when the procedure runs for a message another thread sent,
// met while the queue is read, so only the watch sees it.
#pragma once

#include <windows.h>

namespace null_jumps
{
typedef void (*NullFunction)();
// Read at each call, so the compiler cannot prove it null and drop the call.
inline volatile NullFunction nothing = nullptr;

const UINT kJumpMessage = WM_APP + 17;

inline LRESULT CALLBACK JumpingWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kJumpMessage) {
        nothing();
        return 1;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}
} // namespace null_jumps
