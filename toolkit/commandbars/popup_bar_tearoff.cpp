// The tear-off gripper of a popup: hovering lights it (timer 5003 follows the pointer), pressing it
// starts a drag that turns the popup into a floating toolbar once the pointer leaves the gripper's
// 10-pixel margin, and shows the popup again when the pointer comes back.
#include "toolkit/commandbars/popup_bar.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_drag_loop.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/commandbars/tool_bar.h"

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

// The torn-off toolbar is held while the drag knows it: the site, told of it, may take it from the
// manager, and the drag goes on moving it.
void KeepTornOffBar(CQTKToolBar*& slot, CQTKToolBar* pBar)
{
    if (pBar)
        pBar->InternalAddRef();
    CQTKToolBar* old = slot;
    slot = pBar;
    if (old)
        old->InternalRelease();
}
} // namespace

void CQTKPopupBar::TrackTearOffGripper(CPoint point)
{
    if (!TearOffPopup || IsCustomizeMode() || TearOffHot)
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
    // Both loops dispatch messages and tell the site: the popup lives until they have ended.
    CQTKTargetReference keep(this);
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
    KeepTornOffBar(TornOffBar, nullptr);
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
        if (TornOffBar && TornOffBar->m_hWnd) {
            CRect rc;
            TornOffBar->GetWindowRect(&rc);
            TornOffBar->SetWindowPos(nullptr, pt.x - rc.Width() / 2, pt.y - DpiScaleVertical(10), 0, 0,
                                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    });
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (TornOffBar)
        QTKMouseManagerCloseTrackedPopups();
    KeepTornOffBar(TornOffBar, nullptr);
}

void CQTKPopupBar::ShowTornOffBar(BOOL bNear, int x, int y)
{
    CQTKCommandBars* manager = FindCommandBars();
    if (!manager)
        return;
    ::ShowWindow(m_hWnd, bNear ? SW_SHOWNA : SW_HIDE);
    if (bNear) {
        if (TornOffBar) {
            // A bar made by this drag is let go by the manager once hidden; a re-floated one stays.
            CQTKToolBar* bar = TornOffBar;
            CQTKTargetReference holdBar(bar);
            KeepTornOffBar(TornOffBar, nullptr);
            bar->SetVisible(FALSE);
        }
        return;
    }
    if (TornOffBar)
        return;
    CQTKToolBar* existing = DYNAMIC_DOWNCAST(CQTKToolBar, manager->FindCommandBar(TearOffId));
    if (existing) {
        KeepTornOffBar(TornOffBar, existing);
        existing->SetPosition(qtkBarFloating);
        existing->SetVisible(TRUE);
        manager->RecalcFrameLayout(FALSE);
    } else {
        CQTKToolBar* bar = manager->AddToolBar(TearOffCaption, TearOffId, qtkBarFloating);
        if (!bar)
            return;
        KeepTornOffBar(TornOffBar, bar);
        bar->TearOff = TRUE;
        bar->MRUWidth = TearOffWidth;
        for (int i = 0; i < ControlCount(); ++i) {
            CQTKControl* control = ControlAt(i);
            if (control->GetID() == (int)QTK_ID_POPUP_EXPAND)
                continue;
            if (CQTKControl* copy = bar->GetControls()->InsertCopy(control))
                copy->SetHideFlags(copy->GetHideFlags() & ~(DWORD)(qtkHidePopup | qtkHideExpand));
        }
    }
    if (CWnd* site = manager->GetSite())
        if (site->GetSafeHwnd())
            ::SendMessageW(site->GetSafeHwnd(), QTK_WM_POPUP_TORN_OFF, (WPARAM)TornOffBar, (LPARAM)this);
    // A bar the site took from the manager, or closed, is moved no more; nor is any once the site
    // deleted the manager itself.
    manager = FindCommandBars();
    if (TornOffBar && (!manager || manager->IndexOfBar(TornOffBar) < 0 || !TornOffBar->m_hWnd))
        KeepTornOffBar(TornOffBar, nullptr);
    if (!TornOffBar)
        return;
    const CSize size = TornOffBar->CalcDynamicLayout(-1, 0x46);
    TornOffBar->SetWindowPos(nullptr, x - size.cx / 2, y - DpiScaleVertical(10), size.cx, size.cy,
                             SWP_NOZORDER | SWP_NOACTIVATE);
    TornOffBar->OnRecalcLayout();
    TornOffBar->Redraw(nullptr, FALSE);
}
