/*
 * Pumps GetMessageW itself and returns at the first end condition. The button release, the Esc key
 * and any other key press it takes are therefore never dispatched, and all other messages, timers
 * and paints included, go on to their windows.
 */
#include "toolkit/commandbars/popup_drag_loop.h"

QTKDragLoopEnd QTKRunDragLoop(HWND hWnd, CPoint ptStart, const std::function<void(CPoint)>& onMove)
{
    CPoint last = ptStart;
    // The capture is checked only before each wait. If a dispatched message moves the capture
    // elsewhere, the loop ends once the next message arrives.
    while (::GetCapture() == hWnd) {
        MSG msg;
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW returns 0 for WM_QUIT, whose wParam is the exit code posted again, and -1 on
        // failure.
        if (got == 0) {
            ::PostQuitMessage((int)msg.wParam);
            return qtkDragLoopQuit;
        }
        if (got == -1)
            return qtkDragLoopCaptureLost;
        switch (msg.message) {
        case WM_LBUTTONUP:
            return qtkDragLoopReleased;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                return qtkDragLoopEscape;
            break;
        case WM_MOUSEMOVE: {
            const CPoint pt(msg.pt.x, msg.pt.y);
            if (pt != last) {
                last = pt;
                onMove(pt);
            }
            break;
        }
        default:
            ::DispatchMessageW(&msg);
            break;
        }
    }
    return qtkDragLoopCaptureLost;
}
