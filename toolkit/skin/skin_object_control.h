#pragma once
// Rules shared by the skin objects of the standard controls: painting the client area into the
// paint DC or the DC of WM_PRINTCLIENT, hot tracking with a leave notification, default
// processing that must not repaint, sizes at 96 dpi, the style's border and edge metrics, and the
// common-controls version the version-dependent branches ask.
#include <windows.h>

#include <functional>

#include "toolkit/skin/skin_control_support.h"
#include "toolkit/skin/skin_object_frame.h"

class CQTKSkinManagerClass;

// The style's SM_CXBORDER, SM_CYBORDER, SM_CXEDGE and SM_CYEDGE (the system's without a style).
struct QTK_SKIN_CONTROL_METRICS
{
    int cxBorder, cyBorder, cxEdge, cyEdge;
};
QTK_SKIN_CONTROL_METRICS QTKSkinControlMetrics(CQTKSkinObjectFrame* object);

// A size given at 96 dpi, at the screen's resolution.
int QTKSkinScaleX(int value);
int QTKSkinScaleY(int value);

// Paint rule: when the object paints its client area, the routine draws into the object's paint
// DC (the DC the WM_PAINT carries, else BeginPaint's) and the answer is TRUE; FALSE leaves the
// message to the caller's fallback.
BOOL QTKSkinControlPaint(CQTKSkinObject* object, const std::function<void(CDC*)>& paint);

// Print rule: paints into the DC of WM_PRINTCLIENT and answers TRUE when client painting is on
// (and, when requireClientFlag is set, lParam has PRF_CLIENT); FALSE leaves the message to default
// processing.
BOOL QTKSkinControlPrint(CQTKSkinObject* object, WPARAM wParam, LPARAM lParam, BOOL requireClientFlag,
                         const std::function<void(CDC*)>& paint);

// Asks for WM_MOUSELEAVE once the mouse leaves the window.
void QTKSkinControlTrackLeave(HWND hwnd);

// Invalidates the client area without erasing it.
void QTKSkinControlInvalidate(HWND hwnd);

// Runs default processing with WS_VISIBLE taken off the style (when it was set), so the control
// does not paint itself from its own procedure; the style is put back afterwards.
LRESULT QTKSkinControlHiddenDefault(HWND hwnd, const std::function<LRESULT()>& defaultProcessing);

// Whether a brush is the stock NULL_BRUSH (a parent asking for a transparent background).
BOOL QTKSkinIsNullBrush(HBRUSH brush);

// Part drawing through the object's skin class; FALSE when there is no class or nothing to draw.
BOOL QTKSkinDrawPart(CQTKSkinObjectFrame* object, HDC dc, int part, int state, const RECT& rect);
