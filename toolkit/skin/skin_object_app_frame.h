#pragma once
// The skin object of every window whose class the class table does not name (dialogs, top-level
// frames): the skinned frame plus a skinned menu bar in the non-client area with hot tracking,
// keyboard and mouse access to the menu bar and the system menu, and the system menu as a
// skinned popup on a right click over the caption.
#include <windows.h>

#include "toolkit/skin/skin_object_frame.h"

class CQTKSkinPopupMenu;
class CQTKSkinMenuTracker;

class CQTKSkinObjectApplicationFrame : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectApplicationFrame)
public:
    CQTKSkinObjectApplicationFrame();
    ~CQTKSkinObjectApplicationFrame() override;

    void UpdateMenuBar() override;
    void DrawNonClientArea(CDC* pDC) override;
    BOOL HandleSysCommand(UINT command, LPARAM lParam) override;
    BOOL HandleNcMouseMove(int x, int y) override;
    int HitTest(int x, int y) override;

    void LayoutMenuBar();
    void DrawMenuBar(CDC* pDC);
    // A tracker with the menu bar (or the system menu as a one-item bar) as its top menu; null
    // when the window has neither.
    CQTKSkinMenuTracker* BeginMenuBarTracking();

    RECT m_rcMenuBar;
    CQTKSkinPopupMenu* m_pMenuBar;

protected:
    // Whether the window shows a menu bar: no child window, and a menu with items.
    BOOL HasMenuBar();
    void ClearMenuBar();

    afx_msg LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
