// The tear-off gripper of a popup: hovering lights it (timer 5003 follows the pointer), pressing it
// starts a drag that turns the popup into a floating toolbar once the pointer leaves the gripper's
// 10-pixel margin, and shows the popup again when the pointer comes back.
#include "toolkit/commandbars/popup_bar.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_drag_loop.h"

namespace
{
const UINT kTearOffHoverInterval = 80;

// The post-click step of the mouse manager after a gripper loop: the pointer may now rest on
// another bar.
void AfterGripperLoop()
{
    if (CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny())
        mouse->RefreshMousePosition();
}
} // namespace

void CQTKPopupBar::TrackTearOffGripper(CPoint point)
{
    if (TrackingLockCount > 0 || !TearOffPopup || IsCustomizeMode() || TearOffHot)
        return;
    if (!TearOffGripperRect.PtInRect(point))
        return;
    SetSelected(-1, 0);
    TearOffTimer = SetTimer(QTK_TIMER_POPUP_TEAR_OFF, kTearOffHoverInterval, nullptr);
}

BOOL CQTKPopupBar::OnTearOffTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != QTK_TIMER_POPUP_TEAR_OFF)
        return FALSE;
    CPoint point;
    ::GetCursorPos(&point);
    ::ScreenToClient(m_hWnd, &point);
    const BOOL inside = TearOffGripperRect.PtInRect(point);
    if (!TearOffHot && inside) {
        TearOffHot = TRUE;
        Redraw(nullptr, FALSE);
    }
    if (!TearOffHot) {
        // The pointer left before the gripper lit: nothing more to follow.
        KillTimer(QTK_TIMER_POPUP_TEAR_OFF);
        TearOffTimer = 0;
        return TRUE;
    }
    if (!inside && !TearOffDragging) {
        TearOffHot = FALSE;
        Redraw(nullptr, FALSE);
        KillTimer(QTK_TIMER_POPUP_TEAR_OFF);
        TearOffTimer = 0;
    }
    return TRUE;
}

BOOL CQTKPopupBar::OnGripperButtonDown(CPoint point)
{
    if (TearOffPopup && !IsCustomizeMode() && TearOffGripperRect.PtInRect(point)) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
        QTKMouseManagerChangeLock(+1);
        TearOffDragging = TRUE;
        TearOffDragLoop();
        TearOffDragging = FALSE;
        QTKMouseManagerChangeLock(-1);
        AfterGripperLoop();
        return TRUE;
    }
    if (HitResizeGripper(point)) {
        QTKMouseManagerChangeLock(+1);
        GripperResizing = TRUE;
        ResizeLoop();
        GripperResizing = FALSE;
        QTKMouseManagerChangeLock(-1);
        AfterGripperLoop();
        return TRUE;
    }
    return FALSE;
}

void CQTKPopupBar::TearOffDragLoop()
{
    CRect gripper = TearOffGripperRect;
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&gripper), 2);
    TornOffBar = nullptr;
    if (::GetCapture())
        return;
    ::SetCapture(m_hWnd);
    CRect nearRect = gripper;
    nearRect.InflateRect(DpiScaleHorizontal(10), DpiScaleVertical(10));
    CPoint start;
    ::GetCursorPos(&start);
    BOOL wasNear = TRUE;
    QTKRunDragLoop(m_hWnd, start, [&](CPoint pt) {
        const BOOL nearNow = nearRect.PtInRect(pt);
        if (nearNow != wasNear) {
            wasNear = nearNow;
            ShowTornOffBar(nearNow, pt.x, pt.y);
        }
    });
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (TornOffBar)
        QTKMouseManagerCloseTrackedPopups();
}
