/*
 * Helpers shared by the control skin objects: border and edge metrics with a system fallback,
 * scaling from 96 dpi, paint and print wrappers that decide whether the skin draws, leave
 * tracking, invalidating without erasing, and default processing run with the window marked
 * hidden.
 */
#include "toolkit/skin/skin_object_control.h"

#include <commctrl.h>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_metrics.h"

QTK_SKIN_CONTROL_METRICS QTKSkinControlMetrics(CQTKSkinObjectFrame* object)
{
    // Uses the system metrics when there is no object or the object has no skin metrics.
    if (CQTKSkinManagerMetrics* metrics = object ? object->GetMetrics() : nullptr)
        return QTK_SKIN_CONTROL_METRICS{metrics->m_cxBorder, metrics->m_cyBorder, metrics->m_cxEdge, metrics->m_cyEdge};
    return QTK_SKIN_CONTROL_METRICS{::GetSystemMetrics(SM_CXBORDER), ::GetSystemMetrics(SM_CYBORDER),
                                    ::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE)};
}

int QTKSkinScaleX(int value)
{
    return DpiScalerInstance()->ScaleHorizontal(value, 96);
}

int QTKSkinScaleY(int value)
{
    return DpiScalerInstance()->ScaleVertical(value, 96);
}

BOOL QTKSkinControlPaint(CQTKSkinObject* object, const std::function<void(CDC*)>& paint)
{
    // When client painting is off, no paint DC is created and the caller handles the message.
    if (!object->IsClientPaintEnabled(FALSE))
        return FALSE;
    CQTKSkinObjectPaintDC dc(object);
    paint(&dc);
    return TRUE;
}

BOOL QTKSkinControlPrint(CQTKSkinObject* object, WPARAM wParam, LPARAM lParam, BOOL requireClientFlag,
                         const std::function<void(CDC*)>& paint)
{
    // The caller's DC is attached only for the routine and detached afterwards, so it is not
    // released here. A null DC or disabled painting answers FALSE.
    if (requireClientFlag && !(lParam & PRF_CLIENT))
        return FALSE;
    if (!object->IsClientPaintEnabled(FALSE) || !wParam)
        return FALSE;
    CDC dc;
    dc.Attach(reinterpret_cast<HDC>(wParam));
    paint(&dc);
    dc.Detach();
    return TRUE;
}

void QTKSkinControlTrackLeave(HWND hwnd)
{
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, hwnd, HOVER_DEFAULT};
    ::_TrackMouseEvent(&track);
}

void QTKSkinControlInvalidate(HWND hwnd)
{
    ::InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT QTKSkinControlHiddenDefault(HWND hwnd, const std::function<LRESULT()>& defaultProcessing)
{
    const DWORD style = (DWORD)::GetWindowLongW(hwnd, GWL_STYLE);
    const BOOL visible = (style & WS_VISIBLE) != 0;
    // SetWindowLong, not ShowWindow: the style bit alone keeps the control from drawing, without
    // the show and hide messages and repaints of the parent that ShowWindow would cause.
    if (visible)
        ::SetWindowLongW(hwnd, GWL_STYLE, (LONG)(style & ~WS_VISIBLE));
    // The catch block restores WS_VISIBLE and rethrows if default processing throws. IsWindow
    // skips the restore when the window was destroyed during processing.
    LRESULT result = 0;
    try
    {
        result = defaultProcessing();
    }
    catch (...)
    {
        if (visible && ::IsWindow(hwnd))
            ::SetWindowLongW(hwnd, GWL_STYLE, ::GetWindowLongW(hwnd, GWL_STYLE) | WS_VISIBLE);
        throw;
    }
    if (visible && ::IsWindow(hwnd))
        ::SetWindowLongW(hwnd, GWL_STYLE, ::GetWindowLongW(hwnd, GWL_STYLE) | WS_VISIBLE);
    return result;
}

BOOL QTKSkinIsNullBrush(HBRUSH brush)
{
    // A null handle answers FALSE; only the exact stock handle counts.
    return brush && brush == static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL QTKSkinDrawPart(CQTKSkinObjectFrame* object, HDC dc, int part, int state, const RECT& rect)
{
    CQTKSkinManagerClass* cls = object ? object->GetSkinClass() : nullptr;
    return cls ? cls->DrawThemeBackground(dc, part, state, &rect) : FALSE;
}
