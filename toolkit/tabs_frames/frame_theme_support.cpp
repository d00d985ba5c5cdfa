/*
 * Each helper starts from the hook's frame window and treats a null hook or a null frame as no
 * frame, answering FALSE or null. The status bar is found by its child id and accepted only when
 * its permanent window object is a CQTKStatusBar. The region is built by ORing strips onto a
 * rectangle.
 */
#include "toolkit/tabs_frames/frame_theme_support.h"

#include "platform/window.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/themes/status_bar_paint_manager.h"

namespace
{
HWND StatusBarWindow(CQTKCommandBarsFrameHook* pHook)
{
    HWND hFrame = pHook ? pHook->GetFrameWindow() : nullptr;
    return hFrame ? ::GetDlgItem(hFrame, QTK_FRAME_STATUS_BAR_ID) : nullptr;
}
}  // namespace

BOOL QTKIsFrameMaximized(CQTKCommandBarsFrameHook* pHook)
{
    HWND hFrame = pHook ? pHook->GetFrameWindow() : nullptr;
    return hFrame && ::IsZoomed(hFrame);
}

CQTKStatusBar* QTKFrameStatusBar(CQTKCommandBarsFrameHook* pHook)
{
    HWND hStatusBar = StatusBarWindow(pHook);
    // FromHandlePermanent gives only windows that already have a permanent object, so a child with
    // no such object yields null rather than a temporary wrapper.
    CWnd* window = hStatusBar ? CWnd::FromHandlePermanent(hStatusBar) : nullptr;
    return window && window->IsKindOf(RUNTIME_CLASS(CQTKStatusBar)) ? static_cast<CQTKStatusBar*>(window) : nullptr;
}

HRGN QTKCreateSteppedFrameRegion(int cx, int cy, BOOL bCutCorners, BOOL bScaled)
{
    auto h = [bScaled](int n) { return bScaled ? DpiScaleHorizontal(n) : n; };
    auto v = [bScaled](int n) { return bScaled ? DpiScaleVertical(n) : n; };

    // Unscaled, cy = 30 gives a base of rows 0 to 25, and the strips below cover rows 26 to 29.
    HRGN hRegion = ::CreateRectRgn(0, 0, cx, cy - v(4));
    auto add = [hRegion](int left, int top, int right, int bottom) {
        HRGN hPart = ::CreateRectRgn(left, top, right, bottom);
        ::CombineRgn(hRegion, hRegion, hPart, RGN_OR);
        ::DeleteObject(hPart);
    };
    // With cy = 30 and cut corners, rows 26 and 27 are inset by 1, row 28 by 2 and row 29 by 4.
    // Each strip's temporary region is deleted once it is merged.
    if (bCutCorners)
    {
        add(h(1), cy - v(4), cx - h(1), cy - v(2));
        add(h(2), cy - v(2), cx - h(2), cy - v(1));
        add(h(4), cy - v(1), cx - h(4), cy);
    }
    else
    {
        add(0, cy - v(4), cx, cy);
    }
    return hRegion;
}
