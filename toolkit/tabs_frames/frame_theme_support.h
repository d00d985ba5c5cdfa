// What the frame themes of this folder ask about the hooked frame beyond the hook's own surface:
// the frame's state, the bottom of its caption, its joined status bar and the region both 2007
// looks give a frame. For a frame without a ribbon bar these answers equal the hook's own.
#pragma once

#include <windows.h>

class CQTKCommandBarsFrameHook;
class CQTKFramePaintManager;
class CQTKStatusBar;

// The class library's id of a frame's status bar.
const UINT QTK_FRAME_STATUS_BAR_ID = 0xE801;

// Whether the hooked frame is maximised (FALSE without a frame).
BOOL QTKIsFrameMaximized(CQTKCommandBarsFrameHook* pHook);
// The top border of the frame theme in force plus its caption height: where the client area of a
// frame with a caption of its own begins.
int QTKFrameCaptionBottom(CQTKFramePaintManager* pTheme, CQTKCommandBarsFrameHook* pHook);
// Whether the frame's status bar joins the frame: the theme lets it, the owning paint manager
// themes status bars, and the frame has a visible status-bar child. Writes that child's height.
BOOL QTKFrameHasJoinedStatusBar(CQTKFramePaintManager* pTheme, CQTKCommandBarsFrameHook* pHook, int* pHeight);
// The status-bar object of the frame's status-bar child, or null when it is none.
CQTKStatusBar* QTKFrameStatusBar(CQTKCommandBarsFrameHook* pHook);
// The region of a cx x cy frame: a full rectangle down to the last four rows, then either those
// rows whole or stepped in by 1, 2 and 4 pixels. With bScaled every number goes through the DPI
// scaler. The caller owns the region.
HRGN QTKCreateSteppedFrameRegion(int cx, int cy, BOOL bCutCorners, BOOL bScaled);
