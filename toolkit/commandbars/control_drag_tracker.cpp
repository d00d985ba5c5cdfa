/*
 * Runs a modal drag of one control across the bars that registered as drop targets. DoDragDrop
 * takes the mouse capture on the customise dialog or the manager's site window and hands over to
 * RunDragLoop, which pulls messages itself until a drop, a cancel or the loss of capture. Each
 * mouse move goes to TrackOver, which picks the topmost registered bar under the cursor and keeps
 * it in m_pTarget, the one bar that is told of enter, over and leave. SetTargetCursor reads
 * m_pTarget and m_bMove. On release the target gets CustomizeDrop with both points in its client
 * coordinates.
 */
#include "toolkit/commandbars/control_drag_tracker.h"

#include <algorithm>

#include "platform/winapp.h"
#include "platform/window.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/customize_dialog.h"

ControlDragTracker::ControlDragTracker(CQTKCommandBars* pCommandBars, HCURSOR hNoDropCursor, HCURSOR hMoveCursor,
                                       HCURSOR hCopyCursor)
    : m_pCommandBars(pCommandBars), m_hNoDropCursor(hNoDropCursor), m_hMoveCursor(hMoveCursor),
      m_hCopyCursor(hCopyCursor)
{
}

void ControlDragTracker::AddDropTarget(CQTKCommandBar* pBar)
{
    // There is no duplicate check: a bar added twice is listed twice, and one RemoveDropTarget
    // takes every copy off.
    m_targets.push_back(pBar);
}

void ControlDragTracker::RemoveDropTarget(CQTKCommandBar* pBar)
{
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), pBar), m_targets.end());
    // A bar destroyed under the drag must not be told about its end.
    if (m_pTarget == pBar)
        m_pTarget = nullptr;
}

DWORD ControlDragTracker::DoDragDrop(CQTKControl* pControl, BOOL bShowCopyCursor)
{
    if (m_pCommandBars == nullptr || pControl == nullptr)
        return DropNone;
    CWnd* capture = m_pDialog ? m_pDialog : QTKManagerSiteWindow(m_pCommandBars);
    if (capture == nullptr || !::IsWindow(capture->GetSafeHwnd()))
        return DropNone;

    m_hwndCapture = capture->GetSafeHwnd();
    m_pControl = pControl;
    m_bShowCopyCursor = bShowCopyCursor;
    m_bMove = FALSE;
    m_pTarget = nullptr;
    POINT start = {0, 0};
    ::GetCursorPos(&start);
    // Kept in screen coordinates and converted to the target's client coordinates only at the
    // drop.
    m_ptStart = start;
    ::SetCapture(m_hwndCapture);

    const DWORD result = RunDragLoop();

    // A bar still marked as target after a cancel or a lost capture hears the leave. After a drop
    // m_pTarget is already null, so the receiving bar is not told.
    LeaveTarget();
    if (::GetCapture() == m_hwndCapture)
        ::ReleaseCapture();
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    m_pControl = nullptr;
    m_hwndCapture = nullptr;
    return result;
}

void ControlDragTracker::ShowContextMenu(CPoint ptScreen)
{
    if (CQTKCustomizeDialog* dialog = DYNAMIC_DOWNCAST(CQTKCustomizeDialog, m_pDialog))
        dialog->ShowCustomizeContextPopup(ptScreen.x, ptScreen.y);
}

DWORD ControlDragTracker::RunDragLoop()
{
    DWORD result = DropCancel;
    BOOL firstMove = TRUE;
    // If another window takes the capture, the loop ends as a cancel.
    while (::GetCapture() == m_hwndCapture) {
        MSG msg;
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1)
            return DropCancel;
        if (got == 0) {
            // The application's own loop must still see the quit.
            AfxPostQuitMessage(static_cast<int>(msg.wParam));
            return DropCancel;
        }
        // Key messages are never dispatched, so neither the bars nor the dialog see Escape or Ctrl
        // during the drag.
        bool drop = false;
        switch (msg.message) {
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                return DropCancel;
            // Pressing Ctrl turns a move into a copy: the cursor becomes the copy cursor over a
            // target and the no-drop cursor elsewhere.
            if (msg.wParam == VK_CONTROL && m_bMove) {
                m_bMove = FALSE;
                ::SetCursor(m_pTarget ? m_hCopyCursor : m_hNoDropCursor);
            }
            break;
        case WM_KEYUP:
            if (msg.wParam == VK_CONTROL && !m_bMove) {
                m_bMove = TRUE;
                SetTargetCursor();
            }
            break;
        case WM_MOUSEMOVE:
            if (firstMove) {
                firstMove = FALSE;
                // The control's own bar learns that the control leaves it (its open popup closes).
                if (CQTKCommandBar* bar = m_pControl->GetParent()) {
                    if (bar->GetSafeHwnd()) {
                        POINT client = msg.pt;
                        ::ScreenToClient(bar->GetSafeHwnd(), &client);
                        DROPEFFECT effect = DropCancel;
                        m_pControl->OnCustomizeDragOver(m_pControl, client, effect);
                    }
                }
            }
            // Each move rereads Ctrl from the message flags, which overrides whatever the key
            // messages set.
            m_bMove = (msg.wParam & MK_CONTROL) == 0;
            TrackOver(msg.pt);
            // Once the mouse has moved, a release over no target answers DropNone; a button-up
            // before any move leaves the result at DropCancel.
            result = DropNone;
            // A move that arrives with the left button no longer down counts as the release.
            drop = (msg.wParam & MK_LBUTTON) == 0;
            break;
        case WM_LBUTTONUP:
            drop = true;
            break;
        case WM_RBUTTONDOWN:
            return DropCancel;
        default:
            ::DispatchMessageW(&msg);
            break;
        }
        if (!drop)
            continue;
        if (m_pTarget && m_pTarget->GetSafeHwnd()) {
            CQTKCommandBar* target = m_pTarget;
            result = m_bMove ? DropMove : DropCopy;
            POINT point = {0, 0};
            ::GetCursorPos(&point);
            POINT start = m_ptStart;
            ::ScreenToClient(target->GetSafeHwnd(), &point);
            ::ScreenToClient(target->GetSafeHwnd(), &start);
            // Cleared before the call so that the LeaveTarget in DoDragDrop does not send this bar
            // a leave after its drop.
            m_pTarget = nullptr;
            target->CustomizeDrop(m_pControl, result, point, start);
        }
        return result;
    }
    return DropCancel;
}

void ControlDragTracker::TrackOver(CPoint ptScreen)
{
    const HWND under = ::WindowFromPoint(ptScreen);
    CQTKCommandBar* found = nullptr;
    // The search runs from the last registered bar back, so a later-added bar wins where bars
    // overlap. A bar whose rectangle holds the point but whose window is covered by an unrelated
    // window is skipped.
    for (auto it = m_targets.rbegin(); it != m_targets.rend(); ++it) {
        CQTKCommandBar* bar = *it;
        const HWND hwnd = bar->GetSafeHwnd();
        if (hwnd == nullptr || !bar->IsVisible())
            continue;
        CRect rcWindow;
        ::GetWindowRect(hwnd, &rcWindow);
        if (!rcWindow.PtInRect(ptScreen) || (under != hwnd && !::IsChild(hwnd, under)))
            continue;
        found = bar;
        break;
    }
    if (found) {
        POINT client = ptScreen;
        ::ScreenToClient(found->GetSafeHwnd(), &client);
        if (found == m_pTarget) {
            found->CustomizeDragOver(m_pControl, client);
        } else {
            LeaveTarget();
            // A bar that answers DropNone to the enter is not tracked: it gets no over or leave,
            // and the cursor shows no-drop.
            if (found->CustomizeDragEnter(m_pControl, client) != DropNone)
                m_pTarget = found;
        }
    } else {
        LeaveTarget();
    }
    SetTargetCursor();
}

void ControlDragTracker::SetTargetCursor()
{
    if (m_pTarget == nullptr)
        ::SetCursor(m_hNoDropCursor);
    else if (!m_bMove || m_bShowCopyCursor)
        ::SetCursor(m_hCopyCursor);
    else
        ::SetCursor(m_hMoveCursor);
}

void ControlDragTracker::LeaveTarget()
{
    if (m_pTarget == nullptr)
        return;
    CQTKCommandBar* target = m_pTarget;
    // Cleared first, so a nested call reaching LeaveTarget during CustomizeDragLeave returns at
    // once instead of telling the bar twice.
    m_pTarget = nullptr;
    target->CustomizeDragLeave();
}
