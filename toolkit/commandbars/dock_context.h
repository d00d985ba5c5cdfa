#pragma once
// The per-toolbar object that runs the modal mouse loops of docking: dragging a toolbar by its
// gripper (docking it into the dock bar under the cursor or letting it float), resizing a
// floating toolbar by its border, and toggling between docked and floating.
#include "platform/window.h"

class CQTKToolBar;

class CQTKDockContext
{
public:
    explicit CQTKDockContext(CQTKToolBar* pBar);
    virtual ~CQTKDockContext();

    // --- virtual operations, in order ---
    virtual void StartDrag(CPoint pt);
    // Answers the toolbar's new most-recently-used width.
    virtual int StartResize(int nHitTest, CPoint pt);
    virtual BOOL ToggleDocking();
    virtual void Track();

    // One step of the drag loop: the cursor is at pt (screen).
    void Move(CPoint pt);
    // One step of the resize loop for toolbars other than dialog bars.
    void Resize(CPoint pt);
    // One step of the resize loop for a dialog bar: the dragged edges follow the cursor.
    void ResizeDialogBar(CPoint pt);

    // A floating rectangle moved to keep at least nKeep pixels inside rcWork.
    static CRect KeepVisible(const CRect& rcFloat, const CRect& rcWork, int nKeep = 10);

    // --- fields, in order ---
    CQTKToolBar* ToolBar = nullptr;
    int Mode = 0;                 // 1 dragging, else the hit-test code of the border resized
    CPoint LastPos;
    int DockSide = 0;             // remembered dock side, 0..3
    CRect DockedRect;             // remembered docked place, dock-bar client coordinates
    CPoint FloatPos;              // remembered floating top-left (screen); (0, 0) before floating
    CRect DockedDragRect;
    CRect FloatDragRect;
};
