// The modal loop that moves or copies a control between bars while the bars are customised: it
// holds the mouse capture, shows the no-drop, move or copy cursor, tells the bar under the mouse
// that the drag enters, moves over or leaves it, and hands the control to that bar on release.
//
// Ownership: the command-bars manager owns the tracker. The tracker owns nothing: the control, the
// bars it lists as drop targets, the customise dialog and the cursors belong to others. A bar takes
// itself off the target list when its window is destroyed.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/geometry.h"

class CQTKCommandBar;
class CQTKCommandBars;
class CQTKControl;
class CWnd;

class ControlDragTracker
{
public:
    // Results of a drag: dropped outside every target, copied, moved, cancelled.
    enum
    {
        DropNone = 0,
        DropCopy = 1,
        DropMove = 2,
        DropCancel = 5,
    };

    ControlDragTracker(CQTKCommandBars* pCommandBars, HCURSOR hNoDropCursor, HCURSOR hMoveCursor,
                       HCURSOR hCopyCursor);

    // Runs the drag of the control from the cursor's position until the button is released or the
    // drag is cancelled. With bShowCopyCursor an accepting target shows the copy cursor even while
    // the control is moved. 0 at once without manager, or without dialog when the manager has no
    // site window.
    DWORD DoDragDrop(CQTKControl* pControl, BOOL bShowCopyCursor);

    // The customise dialog's context popup at the screen point, when the dialog is one that has
    // such a popup (a bar asks after a right click on a control it made the customise selection).
    void ShowContextMenu(CPoint ptScreen);

    void AddDropTarget(CQTKCommandBar* pBar);
    void RemoveDropTarget(CQTKCommandBar* pBar);
    int DropTargetCount() const { return static_cast<int>(m_targets.size()); }

    // The customise dialog (not owned); its window takes the capture when there is one.
    void SetCustomizeDialog(CWnd* pDialog) { m_pDialog = pDialog; }
    CWnd* GetCustomizeDialog() const { return m_pDialog; }
    CQTKCommandBars* GetCommandBars() const { return m_pCommandBars; }

private:
    DWORD RunDragLoop();
    // Finds the drop target under the screen point, tells the bars the drag entered, moved over or
    // left them, and sets the cursor.
    void TrackOver(CPoint ptScreen);
    void SetTargetCursor();
    void LeaveTarget();

    HWND m_hwndCapture = nullptr;
    CQTKControl* m_pControl = nullptr;
    BOOL m_bMove = FALSE;
    BOOL m_bShowCopyCursor = FALSE;
    CQTKCommandBar* m_pTarget = nullptr;
    CWnd* m_pDialog = nullptr;
    CPoint m_ptStart = CPoint(0, 0);
    std::vector<CQTKCommandBar*> m_targets;
    CQTKCommandBars* m_pCommandBars;
    HCURSOR m_hNoDropCursor;
    HCURSOR m_hMoveCursor;
    HCURSOR m_hCopyCursor;
};
