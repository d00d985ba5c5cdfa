// What the frame themes of this folder share beyond the hook's own surface: the frame's state, its
// status-bar object, and the region both 2007 looks give a frame.
#pragma once

#include <windows.h>

class CQTKCommandBarsFrameHook;
class CQTKStatusBar;

// The class library's id of a frame's status bar.
const UINT QTK_FRAME_STATUS_BAR_ID = 0xE801;

// Whether the hooked frame is maximised (FALSE without a frame).
BOOL QTKIsFrameMaximized(CQTKCommandBarsFrameHook* pHook);
// The status-bar object of the frame's status-bar child, or null when it is none.
CQTKStatusBar* QTKFrameStatusBar(CQTKCommandBarsFrameHook* pHook);
// The region of a cx x cy frame: a full rectangle down to the last four rows, then either those
// rows whole or stepped in by 1, 2 and 4 pixels. With bScaled every number goes through the DPI
// scaler. The caller owns the region.
HRGN QTKCreateSteppedFrameRegion(int cx, int cy, BOOL bCutCorners, BOOL bScaled);
