#pragma once
// Small pieces the control skin objects share: the common-controls version they branch on and
// the leave notification of hot tracking.
#include <windows.h>

class CQTKSkinObject;

// comctl32's version as the skin manager recorded it at construction (major << 16 | minor); the
// user32-control seam answers instead when a test set it.
DWORD QTKSkinComCtlVersion(CQTKSkinObject* object);
// Asks for WM_MOUSELEAVE with the default hover time.
void QTKTrackMouseLeave(HWND hwnd);
