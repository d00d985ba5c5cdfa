// The toolbar's window messages: activation and floating status (a floating toolbar follows its
// frame's activation), hit tests and cursors of its sizing edges and gripper, clicks that start
// docking drags, focus, and the context menu.
#include <algorithm>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "platform/frame_wnd.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/dock_context.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/commandbars/tool_bar.h"

namespace
{
int PointX(LPARAM lParam) { return (int)(short)LOWORD(lParam); }
int PointY(LPARAM lParam) { return (int)(short)HIWORD(lParam); }

// The class library's private floating-status message and its codes.
const UINT kWmFloatStatus = 0x036D;
const WPARAM kFsShow = 0x01;
const WPARAM kFsHide = 0x02;
const WPARAM kFsActivate = 0x04;
const WPARAM kFsDeactivate = 0x08;
const WPARAM kFsEnable = 0x10;
const WPARAM kFsDisable = 0x20;
const LRESULT kFsSyncActive = 0x40;
const DWORD kSyncActive = 0x100;   // MFS_SYNCACTIVE

// The top-level window a bar belongs to: its frame, through the owner of a floating popup.
HWND TopParentOf(HWND hWnd)
{
    HWND root = ::GetAncestor(hWnd, GA_ROOT);
    if (HWND owner = ::GetWindow(root, GW_OWNER))
        return ::GetAncestor(owner, GA_ROOT);
    return root;
}

BOOL IsMiniFrame(HWND hWnd)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    const CRuntimeClass* miniFrame = CRuntimeClass::FromName("CMiniFrameWnd");
    return wnd && miniFrame && wnd->IsKindOf(miniFrame);
}
} // namespace

BEGIN_MESSAGE_MAP(CQTKToolBar, CQTKCommandBar)
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_NCCREATE, OnNcCreateMessage)
    ON_WM_NCACTIVATE()
    ON_MESSAGE(kWmFloatStatus, OnFloatStatus)
    ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMessage)
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTestMessage)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDownMessage)
    ON_WM_SETFOCUS()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

LRESULT CQTKToolBar::OnMouseActivateMessage(WPARAM, LPARAM)
{
    if (IsFloating())
        return MA_NOACTIVATE;
    const HWND top = TopParentOf(m_hWnd);
    if (top && ::GetActiveWindow() == top) {
        // A click on a docked bar must not pull the focus out of a floating mini frame.
        for (HWND wnd = ::GetFocus(); wnd; wnd = ::GetParent(wnd))
            if (IsMiniFrame(wnd))
                return MA_NOACTIVATE;
    }
    CQTKCommandBars* manager = FindCommandBars();
    if ((manager && manager->IsCustomizeMode()) || IsCustomizeMode())
        return MA_NOACTIVATE;
    return Default();
}

void CQTKToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Closing the popups tells the site, and the docking drag runs a loop: the bar lives to the end.
    CQTKTargetReference keep(this);
    if (IsFloating())
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    if (Controls->ControlFromPoint(point.x, point.y)) {
        CQTKCommandBar::OnLButtonDown(nFlags, point);
        return;
    }
    CQTKCommandBars::CloseTrackedPopups(FindCommandBars());
    if (DockContext && (Flags & QTK_BAR_FLAG_DOCKING) && m_hWnd) {
        CPoint screen = point;
        ClientToScreen(&screen);
        StartDockDrag(screen);
    }
}

void CQTKToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (DockContext && !Controls->ControlFromPoint(point.x, point.y)) {
        // Docking or floating makes the window again and lays the site out: the bar lives to the
        // end.
        CQTKTargetReference keep(this);
        ToggleDockContext();
        return;
    }
    CQTKCommandBar::OnLButtonDblClk(nFlags, point);
}

LRESULT CQTKToolBar::OnNcHitTestMessage(WPARAM, LPARAM lParam)
{
    const CPoint point(PointX(lParam), PointY(lParam));
    if (IsFloating() && !IsPopupBar()) {
        CRect rc;
        GetWindowRect(&rc);
        const int edgeX = DpiScaleHorizontal(3), edgeY = DpiScaleVertical(3);
        if (point.y < rc.top + edgeY)
            return HTTOP;
        if (point.y >= rc.bottom - edgeY)
            return HTBOTTOM;
        if (point.x < rc.left + edgeX)
            return HTLEFT;
        if (point.x >= rc.right - edgeX)
            return HTRIGHT;
    }
    return CQTKCommandBar::OnNcHitTest(point);
}

LRESULT CQTKToolBar::OnNcLButtonDownMessage(WPARAM wParam, LPARAM lParam)
{
    if (!DockContext)
        return 0;
    if (wParam >= HTSIZEFIRST && wParam <= HTSIZELAST) {
        ::SetActiveWindow(m_hWnd);
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        // Closing the popups tells the site, and the resize runs a loop: the bar lives to the end.
        CQTKTargetReference keep(this);
        CQTKCommandBars::CloseTrackedPopups(FindCommandBars());
        if (m_hWnd)
            StartDockResize((int)wParam, CPoint(PointX(lParam), PointY(lParam)));
        return 0;
    }
    return CQTKCommandBar::OnNcLButtonDownMessage(wParam, lParam);
}

BOOL CQTKToolBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (IsDocked() && HasGripper() && DockContext && (Flags & QTK_BAR_FLAG_DOCKING)) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        const CRect borders = ResolvePaintManager()->GetCommandBarBorders(this);
        const CSize gripper = ResolvePaintManager()->DrawCommandBarGripper(nullptr, this, FALSE);
        CRect client;
        GetClientRect(&client);
        CRect area;
        if (IsDialogBar()) {
            const int left = client.left + DpiScaleHorizontal(3);
            area = CRect(left, client.top, left + borders.left + gripper.cx, client.top + borders.top + gripper.cy);
        } else if (Position == qtkBarLeft || Position == qtkBarRight) {
            area = CRect(client.left, client.top, client.right, client.top + borders.top + gripper.cy);
        } else {
            area = CRect(client.left, client.top, client.left + borders.left + gripper.cx, client.bottom);
        }
        if (area.PtInRect(point)) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
            return TRUE;
        }
    }
    return (BOOL)Default();
}

void CQTKToolBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    // Leaving tracking and the selection tell the site, and the context menu runs a loop: the bar
    // lives to the end.
    CQTKTargetReference keep(this);
    if (CQTKControl* under = Controls->ControlFromPoint(point.x, point.y))
        if (under->OnRButtonDown(point))
            return;
    CQTKCommandBars* manager = FindCommandBars();
    if (!manager)
        return;
    if (manager->IsCustomizeMode()) {
        CQTKCommandBar::OnRButtonDown(nFlags, point);
        return;
    }
    SetTrackingMode(0, TRUE, FALSE);
    ClearSelection();
    if (!m_hWnd)
        return;
    Redraw(nullptr, TRUE);
    CPoint screen = point;
    ClientToScreen(&screen);
    manager->ContextMenu(this, screen.x, screen.y);
}

void CQTKToolBar::OnSetFocus(CWnd* pOldWnd)
{
    if (!CaretWindow)
        CaretWindow = pOldWnd ? pOldWnd->GetSafeHwnd() : nullptr;
    Default();
    // A toolbar placed in a dialog is reached with Tab: the keyboard then walks its controls.
    if (!DockContext)
        SetTrackingMode(1, TRUE, FALSE);
}

void CQTKToolBar::OnClose()
{
    // The system never closes a toolbar window: only SetVisible hides it.
}

LRESULT CQTKToolBar::OnNcCreateMessage(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    if (::GetWindowLongW(m_hWnd, GWL_STYLE) & kSyncActive) {
        const HWND top = TopParentOf(m_hWnd);
        const HWND foreground = ::GetForegroundWindow();
        BOOL active = top && foreground == top;
        if (!active && top && foreground && foreground == ::GetLastActivePopup(top))
            active = ::SendMessageW(foreground, kWmFloatStatus, kFsSyncActive, 0) != 0;
        ::SendMessageW(m_hWnd, kWmFloatStatus, active ? kFsActivate : kFsDeactivate, 0);
    }
    return result;
}

BOOL CQTKToolBar::OnNcActivate(BOOL bActive)
{
    if (bActive)
        return FALSE;
    return (BOOL)Default();
}

LRESULT CQTKToolBar::OnFloatStatus(WPARAM wParam, LPARAM)
{
    const LRESULT result = (::GetWindowLongW(m_hWnd, GWL_STYLE) & kSyncActive) ? kFsSyncActive : 0;
    CQTKCommandBars* manager = FindCommandBars();
    const BOOL follow = !manager || !manager->GetCommandBarsOptions() ||
                        manager->GetCommandBarsOptions()->SyncFloatingToolBars;
    const UINT quiet = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (IsFloating() && IsVisible() && follow) {
        const HWND top = TopParentOf(m_hWnd);
        const BOOL topActive = top && ::GetActiveWindow() == top;
        if ((wParam & kFsDeactivate) && !topActive)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, quiet | SWP_HIDEWINDOW);
        if ((wParam & kFsActivate) && !IsWindowShownWithArea() && topActive) {
            const HWND foreground = ::GetForegroundWindow();
            if (foreground && ::IsWindowVisible(foreground) && !::IsIconic(foreground))
                ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, quiet | SWP_SHOWWINDOW);
        }
    }
    if (wParam & kFsShow)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, quiet | SWP_SHOWWINDOW);
    if (wParam & kFsHide)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, quiet | SWP_HIDEWINDOW);
    if (wParam & kFsEnable)
        ::EnableWindow(m_hWnd, TRUE);
    if (wParam & kFsDisable)
        ::EnableWindow(m_hWnd, FALSE);
    return result;
}

void CQTKToolBar::StartDockDrag(CPoint ptScreen)
{
    if (DockContext)
        DockContext->StartDrag(ptScreen);
}

void CQTKToolBar::StartDockResize(int nHitTest, CPoint ptScreen)
{
    if (DockContext)
        DockContext->StartResize(nHitTest, ptScreen);
}

void CQTKToolBar::ToggleDockContext()
{
    if (DockContext)
        DockContext->ToggleDocking();
}

LRESULT CQTKToolBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    // The record is a pointer: only this thread's own frame layout may hand one over.
    if (!AfxIsOwnSizeParent() || !(::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_VISIBLE))
        return 0;
    AFX_SIZEPARENTPARAMS* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // The controls may tell owners of their new sizes while the bar is laid out.
    CQTKTargetReference keep(this);
    const CRect available(layout->rect);
    DWORD mode = QTKLayoutCommit | QTKLayoutHorizontalDock | LM_HORZ;
    if (Flags & QTK_BAR_FLAG_STRETCH)
        mode |= QTKLayoutStretch;
    if (Flags & QTK_BAR_FLAG_HIDE_WRAP)
        mode |= QTKLayoutHideOverflow;
    if (!layout->hDWP)
        mode &= ~QTKLayoutCommit;
    CSize size = CalcDockingLayout(available.Width(), mode, 0);
    size.cx = std::min((int)size.cx, available.Width());
    size.cy = std::min((int)size.cy, available.Height());
    layout->rect.top += size.cy;
    layout->sizeTotal.cy += size.cy;
    layout->sizeTotal.cx = std::max((int)layout->sizeTotal.cx, (int)size.cx);
    if (layout->hDWP) {
        const CRect rc(available.left, available.top, available.left + size.cx, available.top + size.cy);
        AfxRepositionWindow(layout, m_hWnd, &rc);
    }
    Redraw(nullptr, TRUE);
    return 0;
}
