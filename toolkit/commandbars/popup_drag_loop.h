// The nested message loop that the popup's grippers run while the mouse is captured: it reports
// pointer moves, ends on the button's release, on Esc or when the capture goes elsewhere, swallows
// other key presses and dispatches everything else. A quit request taken from the queue is posted
// again, so that the application's own loop still sees it.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/geometry.h"

enum QTKDragLoopEnd
{
    qtkDragLoopReleased,    // WM_LBUTTONUP
    qtkDragLoopEscape,      // Esc pressed
    qtkDragLoopQuit,        // WM_QUIT taken (and posted again)
    qtkDragLoopCaptureLost, // the window no longer holds the capture
};

// Runs while hWnd holds the capture. onMove gets the screen position of every move that changed it
// (the first move is compared with ptStart).
QTKDragLoopEnd QTKRunDragLoop(HWND hWnd, CPoint ptStart, const std::function<void(CPoint)>& onMove);
