// The resize gripper of a popup hosting a gallery: a strip below the controls (its square right end
// only, unless the gallery may change its height alone) that resizes the gallery with the mouse.
#include "toolkit/commandbars/popup_bar.h"

#include <algorithm>

#include "toolkit/base/shadow_manager.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_drag_loop.h"
#include "toolkit/commandbars/target_reference.h"

namespace
{
// Bits of ResizeKind. The loop tests each bit on its own, so 3 resizes both sides.
// HitResizeGripper treats only the exact value kResizeHeight as height-only.
const int kResizeWidth = 1;
const int kResizeHeight = 2;
} // namespace

// Only the first gallery in control order is resized. Without one, ResizeLoop does nothing.
CQTKControl* CQTKPopupBar::FindResizableGallery() const
{
    for (int i = 0; i < ControlCount(); ++i)
        if (ControlAt(i)->GetType() == qtkControlGallery)
            return ControlAt(i);
    return nullptr;
}

BOOL CQTKPopupBar::HitResizeGripper(CPoint point) const
{
    if (ResizeKind == 0 || !ResizeGripperRect.PtInRect(point))
        return FALSE;
    if (ResizeKind == kResizeHeight)
        return TRUE;
    // Any kind that includes width hits only the square at the right end. For example, a strip
    // from x 0 to 200 that is 12 high hits only for x from 188 to 200.
    CRect square = ResizeGripperRect;
    square.left = square.right - square.Height();
    return square.PtInRect(point);
}

BOOL CQTKPopupBar::SetResizeGripperCursor()
{
    CPoint point;
    ::GetCursorPos(&point);
    ::ScreenToClient(m_hWnd, &point);
    if (!HitResizeGripper(point))
        return FALSE;
    // Height-only shows the vertical arrow. A mirrored layout swaps the diagonal because width
    // then grows toward the left.
    LPCWSTR cursor = IDC_SIZENWSE;
    if (ResizeKind == kResizeHeight)
        cursor = IDC_SIZENS;
    else if (GetExStyle() & WS_EX_LAYOUTRTL)
        cursor = IDC_SIZENESW;
    ::SetCursor(::LoadCursorW(nullptr, cursor));
    return TRUE;
}

void CQTKPopupBar::ResizeLoop()
{
    // A capture already held elsewhere blocks the loop, which runs only while this window holds
    // the capture.
    if (::GetCapture())
        return;
    CQTKControl* gallery = FindResizableGallery();
    if (!gallery)
        return;
    // The selection that goes tells the site, and the loop dispatches messages: the owner may take
    // the gallery away meanwhile.
    CQTKTargetReference holdGallery(gallery);
    // An automatic width is saved as 0, and Esc restores it as 0, not as the measured width.
    const int savedWidth = gallery->Width;
    const int savedHeight = gallery->GetRect().Height();
    const int minWidth = gallery->GetCustomizeMinWidth();
    const int minHeight = gallery->GetCustomizeMinHeight();
    // An automatic width (0) grows from the width the gallery shows now.
    int width = savedWidth != 0 ? savedWidth : gallery->GetRect().Width();
    int height = savedHeight;
    const BOOL rtl = (GetExStyle() & WS_EX_LAYOUTRTL) != 0;

    ClearSelection();
    ::SetCapture(m_hWnd);
    CPoint start;
    ::GetCursorPos(&start);
    CPoint previous = start;
    // Deltas add up in width and height without clamping. Only the value passed to the gallery is
    // clamped. With width 300 and minimum 100, dragging 250 left sets 100, and then dragging 60
    // right sets 110.
    const QTKDragLoopEnd end = QTKRunDragLoop(m_hWnd, start, [&](CPoint pt) {
        const int dx = pt.x - previous.x;
        const int dy = pt.y - previous.y;
        previous = pt;
        // In a mirrored layout, moving left (negative dx) widens the gallery.
        width += rtl ? -dx : dx;
        height += dy;
        if (ResizeKind & kResizeWidth)
            gallery->SetWidth(std::max(width, minWidth));
        if (ResizeKind & kResizeHeight)
            gallery->SetHeight(std::max(height, minHeight));
        RepositionAfterResize();
    });
    // Only Esc restores the saved size. A release, a quit or a lost capture keeps the last size.
    if (end == qtkDragLoopEscape) {
        if (ResizeKind & kResizeWidth)
            gallery->SetWidth(savedWidth);
        if (ResizeKind & kResizeHeight)
            gallery->SetHeight(savedHeight);
        RepositionAfterResize();
    }
    // Capture is released only if this window still holds it, so another window's capture is never
    // dropped.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CQTKPopupBar::RepositionAfterResize()
{
    // Does nothing during layout, after the window is destroyed, or when the popup is not
    // tracking.
    if (InLayout || !m_hWnd || !::IsWindow(m_hWnd) || GetTrackingMode() == 0)
        return;
    const CSize size = CalcLayoutSize(0, 0);
    CRect window;
    ::GetWindowRect(m_hWnd, &window);
    // The top-left corner stays fixed. In a mirrored layout the top-right corner stays fixed
    // instead, so the popup grows to the left.
    CRect rc(window.left, window.top, window.left + size.cx, window.top + size.cy);
    if (GetExStyle() & WS_EX_LAYOUTRTL)
        rc = CRect(window.right - size.cx, window.top, window.right, window.top + size.cy);
    if (rc != window) {
        // The old region is cleared before the move so the new size is not clipped. The shadows
        // shift by the size change, for example by (40, 0) after a widening of 40 pixels.
        DestroyKeyboardTips();
        ::SetWindowRgn(m_hWnd, nullptr, FALSE);
        ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
        if (CQTKPaintManager* paintManager = ResolvePaintManager()) {
            paintManager->SetCommandBarRegion(this);
            if (paintManager->m_pShadowManager)
                paintManager->m_pShadowManager->OffsetShadows(m_hWnd, rc.Width() - window.Width(),
                                                              rc.Height() - window.Height());
        }
    }
    // Redraws even when the window size did not change, since the gallery inside may have been
    // resized.
    Redraw(nullptr, FALSE);
}
