/*
 * Runs the modal mouse loops that move a toolbar between dock bars and floating, resize a floating
 * toolbar, and toggle it between docked and floating. StartDrag and StartResize set Mode and
 * LastPos, seed the drag rectangles, and call Track inside a mouse-manager lock. Track captures
 * the mouse and pumps messages, passing each new cursor position to Move, ResizeDialogBar or
 * Resize according to Mode. The starters then record FloatPos, and ToggleDocking later reads
 * DockSide, DockedRect and FloatPos to put the bar back where it was.
 */
#include "toolkit/commandbars/dock_context.h"

#include "platform/winapp.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/dialog_bar.h"
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/commandbars/tool_bar.h"

namespace
{
// Asks CalcDynamicLayout for a committed horizontal layout at the bar's most-recently-used width,
// which is the size every floating placement here uses.
const DWORD kFloatingLayout = LM_COMMIT | LM_MRUWIDTH | LM_HORZ;

// Gives screen coordinates, or an empty rectangle when there is no bar or no window yet.
CRect WindowRectOf(CWnd* pWnd)
{
    CRect rc;
    if (pWnd && pWnd->GetSafeHwnd())
        ::GetWindowRect(pWnd->GetSafeHwnd(), &rc);
    return rc;
}

// Moves rc the least so that it contains pt.
void ShiftToContain(CRect& rc, CPoint pt)
{
    // A point exactly on the right or bottom edge counts as inside; e.g. rc (0,0,100,20) with pt
    // (150,10) moves right by 50 to (50,0,150,20).
    if (pt.x < rc.left)
        rc.OffsetRect(pt.x - rc.left, 0);
    else if (pt.x > rc.right)
        rc.OffsetRect(pt.x - rc.right, 0);
    if (pt.y < rc.top)
        rc.OffsetRect(0, pt.y - rc.top);
    else if (pt.y > rc.bottom)
        rc.OffsetRect(0, pt.y - rc.bottom);
}

void MoveBarWindow(CQTKToolBar* pBar, const CRect& rc)
{
    ::SetWindowPos(pBar->GetSafeHwnd(), nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// Does nothing when there is no manager or it has no options object.
void MarkOptionsChanged(CQTKCommandBars* pManager)
{
    if (pManager && pManager->GetCommandBarsOptions())
        pManager->GetCommandBarsOptions()->Changed = TRUE;
}

// The thread's popups stay open while a bar is dragged or resized.
struct MouseManagerLock
{
    // Copying is deleted so each lock gives exactly one +1 and one -1, even when Track returns
    // early.
    MouseManagerLock() { QTKMouseManagerChangeLock(+1); }
    ~MouseManagerLock() { QTKMouseManagerChangeLock(-1); }
    MouseManagerLock(const MouseManagerLock&) = delete;
    MouseManagerLock& operator=(const MouseManagerLock&) = delete;
};
} // namespace

CQTKDockContext::CQTKDockContext(CQTKToolBar* pBar) : ToolBar(pBar)
{
}

CQTKDockContext::~CQTKDockContext()
{
}

// Example with rcWork (0,0,1000,800) and nKeep 10: a bar at top 900, bottom 920 is past 790, so it
// moves up 110 to top 790 and keeps 10 pixels on screen.
CRect CQTKDockContext::KeepVisible(const CRect& rcFloat, const CRect& rcWork, int nKeep)
{
    // However far the user drags, a strip of the floating bar stays on the work area to grab.
    CRect rc = rcFloat;
    if (rc.top > rcWork.bottom - nKeep)
        rc.OffsetRect(0, rcWork.bottom - nKeep - rc.top);
    if (rc.bottom < rcWork.top + nKeep)
        rc.OffsetRect(0, rcWork.top + nKeep - rc.bottom);
    if (rc.left > rcWork.right - nKeep)
        rc.OffsetRect(rcWork.right - nKeep - rc.left, 0);
    if (rc.right < rcWork.left + nKeep)
        rc.OffsetRect(rcWork.left + nKeep - rc.right, 0);
    return rc;
}

// --- dragging -------------------------------------------------------------------------------------

void CQTKDockContext::StartDrag(CPoint pt)
{
    if (!ToolBar || !ToolBar->GetSafeHwnd())
        return;
    // The docked side and place as they were before the drag, so they can be put back if the bar
    // ends up floating.
    const int sideBefore = DockSide;
    const CRect dockedBefore = DockedRect;
    const BOOL dockedAtStart = ToolBar->IsDocked();

    // Mode 1 tells Track to send each cursor step to Move.
    Mode = 1;
    LastPos = pt;
    CRect rc = WindowRectOf(ToolBar);
    // Both drag rectangles start as the bar's window moved just enough to hold the press point, so
    // later deltas keep the cursor over the bar.
    ShiftToContain(rc, pt);
    DockedDragRect = rc;
    FloatDragRect = rc;
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
    {
        // The lock ends with Track, before Mode goes back to 0.
        MouseManagerLock lock;
        Track();
    }
    Mode = 0;

    // FloatPos is only updated when the drag ends with the bar floating; a docked drop leaves it
    // untouched.
    if (ToolBar->IsFloating()) {
        FloatPos = FloatDragRect.TopLeft();
        // Dropped floating: the place it was dragged out of is where a toggle brings it back.
        if (dockedAtStart) {
            DockSide = sideBefore;
            DockedRect = dockedBefore;
        }
    }
}

void CQTKDockContext::Move(CPoint pt)
{
    // Both rectangles follow the cursor by the same delta, so either is ready when the bar
    // switches between docked and floating mid-drag.
    const CPoint delta = pt - LastPos;
    LastPos = pt;
    DockedDragRect.OffsetRect(delta);
    FloatDragRect.OffsetRect(delta);
    CQTKCommandBars* manager = ToolBar ? ToolBar->FindCommandBars() : nullptr;
    if (!manager)
        return;

    const DWORD flags = ToolBar->GetFlags();
    CQTKDockBar* dockBar = manager->FindDockBarAt(pt.x, pt.y, ToolBar->DockBar);
    // The bar's permission flag for a side is QTK_BAR_FLAG_ALIGN_TOP shifted left by the dock
    // bar's position, so position 0 tests ALIGN_TOP itself; without that flag the dock bar is
    // ignored.
    if (dockBar && (flags & (QTK_BAR_FLAG_ALIGN_TOP << dockBar->DockPosition()))) {
        CQTKDockBar* before = ToolBar->DockBar;
        const BOOL floating = ToolBar->IsFloating();
        manager->DockCommandBarAt(ToolBar, &DockedDragRect, dockBar);
        // The frame is laid out again only when the bar changed dock bar or came from floating;
        // DockedDragRect is then re-read so later deltas start from where the layout really put
        // it.
        if (before != ToolBar->DockBar || floating) {
            manager->RecalcFrameLayout(FALSE);
            DockedDragRect = WindowRectOf(ToolBar);
        }
        return;
    }
    // A bar without the floating flag stays where it is while the cursor is over no dock bar that
    // takes it.
    if (!(flags & QTK_BAR_FLAG_FLOATING))
        return;
    if (!ToolBar->IsFloating() && !manager->FloatCommandBar(ToolBar))
        return;
    // The floating rectangle keeps its top-left but takes the layout's size, then is shifted to
    // hold the cursor and kept 10 pixels on the work area of the monitor under the cursor.
    const CSize size = ToolBar->CalcDynamicLayout(0, kFloatingLayout);
    FloatDragRect = CRect(FloatDragRect.TopLeft(), size);
    ShiftToContain(FloatDragRect, pt);
    MonitorApi monitors;
    FloatDragRect = KeepVisible(FloatDragRect, CRect(monitors.GetWorkAreaAtCursor()));
    MoveBarWindow(ToolBar, FloatDragRect);
}

// --- resizing -------------------------------------------------------------------------------------

int CQTKDockContext::StartResize(int nHitTest, CPoint pt)
{
    // Returns 0 and starts no loop when the bar has no window.
    if (!ToolBar || !ToolBar->GetSafeHwnd())
        return 0;
    // Mode holds the border's hit-test code, which picks the edges Resize or ResizeDialogBar move.
    Mode = nHitTest;
    LastPos = pt;
    FloatDragRect = WindowRectOf(ToolBar);
    {
        MouseManagerLock lock;
        Track();
    }
    Mode = 0;
    const CRect rc = WindowRectOf(ToolBar);
    if (ToolBar->IsFloating())
        FloatPos = rc.TopLeft();
    // The width after the loop becomes the bar's most-recently-used width and is also returned.
    ToolBar->MRUWidth = rc.Width();
    return rc.Width();
}

namespace
{
BOOL MovesLeft(int code) { return code == HTLEFT || code == HTTOPLEFT || code == HTBOTTOMLEFT; }
BOOL MovesRight(int code) { return code == HTRIGHT || code == HTTOPRIGHT || code == HTBOTTOMRIGHT; }
// With the standard codes HTTOP, HTTOPLEFT and HTTOPRIGHT lie together in one range, and HTBOTTOM,
// HTBOTTOMLEFT and HTBOTTOMRIGHT in the next, so a corner moves two edges.
BOOL MovesTop(int code) { return code >= HTTOP && code <= HTTOPRIGHT; }
BOOL MovesBottom(int code) { return code >= HTBOTTOM && code <= HTBOTTOMRIGHT; }

// An overlapping rectangle comes back unchanged; one outside is moved to overlap by one pixel,
// e.g. work (0,0,1000,800) and right edge at -50 move right by 51 to right edge 1.
CRect Touching(const CRect& rc, const CRect& work)
{
    CRect meet;
    if (meet.IntersectRect(rc, work))
        return rc;
    CRect moved = rc;
    if (moved.right <= work.left)
        moved.OffsetRect(work.left - moved.right + 1, 0);
    else if (moved.left >= work.right)
        moved.OffsetRect(work.right - moved.left - 1, 0);
    if (moved.bottom <= work.top)
        moved.OffsetRect(0, work.top - moved.bottom + 1);
    else if (moved.top >= work.bottom)
        moved.OffsetRect(0, work.bottom - moved.top - 1);
    return moved;
}
} // namespace

void CQTKDockContext::ResizeDialogBar(CPoint pt)
{
    // Track calls this only when the bar reports IsDialogBar.
    auto* dialogBar = static_cast<CQTKDialogBar*>(ToolBar);
    // The edges move as far as the cursor does: the press was somewhere on the border, not on the
    // edge line itself.
    const CPoint delta = pt - LastPos;
    LastPos = pt;
    CRect rc = FloatDragRect;
    if (MovesLeft(Mode))
        rc.left += delta.x;
    if (MovesRight(Mode))
        rc.right += delta.x;
    if (MovesTop(Mode))
        rc.top += delta.y;
    if (MovesBottom(Mode))
        rc.bottom += delta.y;
    // A cursor move only along an axis no dragged edge follows changes nothing, and since LastPos
    // is already updated that motion is dropped.
    if (rc.Size() == FloatDragRect.Size())
        return;
    MonitorApi monitors;
    CRect meet;
    // A size that would leave the bar's monitor work area entirely is refused and FloatDragRect
    // keeps its last accepted value.
    if (!meet.IntersectRect(rc, CRect(monitors.GetWorkAreaOfWnd(ToolBar))))
        return;
    FloatDragRect = rc;
    dialogBar->OnResize(rc.left, rc.top, rc.right, rc.bottom, Mode);
    dialogBar->Redraw(nullptr, TRUE);
}

void CQTKDockContext::Resize(CPoint pt)
{
    const CPoint delta = pt - LastPos;
    LastPos = pt;
    // Only the four plain edge codes have their own case; every other Mode, corners included,
    // moves the bottom edge.
    switch (Mode) {
    case HTLEFT: FloatDragRect.left += delta.x; break;
    case HTRIGHT: FloatDragRect.right += delta.x; break;
    case HTTOP: FloatDragRect.top += delta.y; break;
    default: FloatDragRect.bottom += delta.y; break;
    }
    // Left and right drags ask the layout for a width; other drags ask it for a height with
    // LM_LENGTHY.
    const BOOL byWidth = Mode == HTLEFT || Mode == HTRIGHT;
    const CSize size = byWidth ? ToolBar->CalcDynamicLayout(FloatDragRect.Width(), LM_COMMIT | LM_HORZ)
                               : ToolBar->CalcDynamicLayout(FloatDragRect.Height(), LM_COMMIT | LM_LENGTHY | LM_HORZ);
    const CRect window = WindowRectOf(ToolBar);
    // The layout snaps to the sizes the bar can take; when the snapped size equals the current one
    // nothing moves, while FloatDragRect keeps growing so a later step can reach the next size.
    if (size == window.Size())
        return;
    CRect rc;
    // The edge opposite the dragged one stays put: window (100,100,300,140) resized by HTLEFT to
    // size (150,60) becomes (150,100,300,160).
    switch (Mode) {
    case HTLEFT: rc = CRect(window.right - size.cx, window.top, window.right, window.top + size.cy); break;
    case HTTOP: rc = CRect(window.left, window.bottom - size.cy, window.left + size.cx, window.bottom); break;
    default: rc = CRect(window.TopLeft(), size); break;
    }
    MonitorApi monitors;
    rc = Touching(rc, CRect(monitors.GetWorkAreaOfWnd(ToolBar)));
    MoveBarWindow(ToolBar, rc);
    ToolBar->Redraw(nullptr, TRUE);
}

// --- the loop -------------------------------------------------------------------------------------

void CQTKDockContext::Track()
{
    // Refuses to start while any window already holds the capture, so loops never nest.
    if (!ToolBar || !ToolBar->GetSafeHwnd() || ::GetCapture())
        return;
    HWND hWnd = ToolBar->GetSafeHwnd();
    CQTKCommandBars* manager = ToolBar->FindCommandBars();
    ::SetCapture(hWnd);
    while (::GetCapture() == hWnd) {
        MSG msg;
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // GetMessage returning 0 means WM_QUIT was taken from the queue; posting it again lets the
        // outer loop still see it.
        if (got == 0) {
            // The quit belongs to the caller's loop.
            AfxPostQuitMessage((int)msg.wParam);
            break;
        }
        if (got == -1)
            break;
        // Releasing the button ends the loop with the bar where the last step put it.
        if (msg.message == WM_LBUTTONUP)
            break;
        if (msg.message == WM_MOUSEMOVE) {
            CPoint pt(msg.pt);
            if (msg.hwnd) {
                // A message with a window carries client coordinates in lParam; the short casts
                // keep negative values on monitors left of or above the primary one.
                pt = CPoint((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
                ::ClientToScreen(msg.hwnd, &pt);
            }
            // Repeated positions are skipped, so each step handler sees a nonzero delta.
            if (pt != LastPos) {
                if (Mode == 1) {
                    Move(pt);
                } else if (ToolBar->IsDialogBar()) {
                    ResizeDialogBar(pt);
                } else {
                    Resize(pt);
                }
            }
        } else if (msg.message == WM_KEYDOWN) {
            // Escape ends the loop without undoing any move or resize already made.
            if (msg.wParam == VK_ESCAPE)
                break;
            // Other keys, Ctrl and Shift included, neither end the drag nor change it.
        } else {
            ::DispatchMessageW(&msg);
        }
        // Layout changes queued by a step or a dispatched message are applied on every pass.
        if (manager)
            manager->FlushFrameLayout();
    }
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
    // The options are marked changed however the loop ended, Escape included.
    MarkOptionsChanged(manager);
}

// --- toggling -------------------------------------------------------------------------------------

BOOL CQTKDockContext::ToggleDocking()
{
    CQTKCommandBars* manager = ToolBar ? ToolBar->FindCommandBars() : nullptr;
    if (!manager || !ToolBar->GetSafeHwnd())
        return FALSE;
    const DWORD flags = ToolBar->GetFlags();
    if (ToolBar->IsFloating()) {
        if (!(flags & (QTK_BAR_FLAG_ALIGN_TOP | QTK_BAR_FLAG_ALIGN_BOTTOM | QTK_BAR_FLAG_ALIGN_LEFT |
                       QTK_BAR_FLAG_ALIGN_RIGHT)))
            return FALSE;
        // A DockSide outside 0..3 finds no dock bar and the toggle fails.
        CQTKDockBar* dockBar = DockSide >= 0 && DockSide <= 3 ? manager->DockBars[DockSide] : nullptr;
        if (!dockBar || !dockBar->GetSafeHwnd())
            return FALSE;
        if (DockedRect.IsRectEmpty()) {
            // Never placed by the user in that dock bar: it goes to a row of its own.
            if (!manager->DockCommandBarAt(ToolBar, nullptr, dockBar))
                return FALSE;
        } else {
            // DockedRect is in the dock bar's client coordinates; its two corners are mapped to
            // screen coordinates for DockCommandBarAt.
            CRect rc = DockedRect;
            ::MapWindowPoints(dockBar->GetSafeHwnd(), HWND_DESKTOP, reinterpret_cast<POINT*>(&rc), 2);
            if (!manager->DockCommandBarAt(ToolBar, &rc, dockBar))
                return FALSE;
        }
        manager->RecalcFrameLayout(FALSE);
    } else {
        CommandBarsOptions* options = manager->GetCommandBarsOptions();
        // Floating needs the bar's floating flag; when options exist, FloatByDoubleClick must also
        // be set.
        if (!(flags & QTK_BAR_FLAG_FLOATING) || (options && !options->FloatByDoubleClick))
            return FALSE;
        // Where it sits docked, for a bar that never floated.
        CPoint docked = WindowRectOf(ToolBar).TopLeft();
        // DockedRect is converted from the bar's parent client coordinates to the screen.
        if (!DockedRect.IsRectEmpty()) {
            docked = DockedRect.TopLeft();
            ::ClientToScreen(::GetParent(ToolBar->GetSafeHwnd()), &docked);
        }
        if (!manager->FloatCommandBar(ToolBar))
            return FALSE;
        const CSize size = ToolBar->CalcDynamicLayout(0, kFloatingLayout);
        // A FloatPos with x or y below 1 counts as never floated, so the bar opens over its docked
        // place; a real floating position at x 0 is treated the same way.
        const CPoint at = (FloatPos.x < 1 || FloatPos.y < 1) ? docked : FloatPos;
        MoveBarWindow(ToolBar, CRect(at, size));
        FloatPos = at;
        ToolBar->Redraw(nullptr, TRUE);
    }
    MarkOptionsChanged(manager);
    return TRUE;
}
