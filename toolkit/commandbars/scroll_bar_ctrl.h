// Themed scroll-bar windows. The range, page and position stay in the system scroll-bar control
// (SBM_* messages) and scrolling reaches the parent as WM_HSCROLL / WM_VSCROLL, as with the
// system control; painting, hot tracking and the mouse loop are the toolkit's scroll base, drawn
// by a member of the scroll-bar paint family.
//
// Ownership: CQTKScrollBarCtrl owns its paint-family member (a visual-style member unless
// replaced). CQTKCommandBarScrollBarCtrl draws with the member of the command bars' paint manager,
// or of the global paint manager, which it never deletes; it holds one global paint-manager
// reference for its whole life. The command-bars manager pointer is not owned; whoever sets it
// clears it before the manager goes.
#pragma once

#include <windows.h>

#include "platform/controls.h"
#include "platform/message_map.h"
#include "toolkit/base/scroll_base.h"

class CQTKCommandBars;
class CQTKScrollBarPaintManager;
class CRecentFileList;

class CQTKScrollBarCtrl : public CScrollBar, public CQTKScrollBase
{
    DECLARE_DYNCREATE(CQTKScrollBarCtrl)
public:
    CQTKScrollBarCtrl();
    ~CQTKScrollBarCtrl() override;

    // Re-reads the metrics of the paint-family member.
    virtual void RefreshMetrics();
    // Paints the bar: flags from the style, the geometry (unless the thumb is being dragged),
    // then the paint-family member.
    void Draw(CDC* pDC);
    // Replaces the owned member (null keeps the current one).
    void SetScrollBarPaintManager(CQTKScrollBarPaintManager* pPaintManager);

    // --- scroll base ---
    CWnd* GetParentWindow() const override;
    BOOL IsScrollBarEnabled() const override;
    CQTKScrollBarPaintManager* GetScrollBarPaintManager() const override;
    QTKScrollMetrics GetScrollMetrics() const override;
    void GetScrollBarRect(RECT* rect) override;
    void GetScrollInfo(SCROLLINFO* si) override;
    void RedrawScrollBar() override;
    void OnAnimationTimer() override {}
    void DoScroll(int code, int pos) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void PreSubclassWindow() override;

    // Vertical and size-box flags from the window style.
    void ReadStyleFlags();

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    void OnEnable(BOOL bEnable);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnSetFocus(CWnd* pOldWnd);
    LRESULT OnSysColorChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetScrollInfo(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetScrollInfo(WPARAM wParam, LPARAM lParam);
    LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Set at construction, cleared by PreCreateWindow: still set at PreSubclassWindow means an
    // existing window was attached and is initialised there.
    BOOL m_bSubclassPending;
    CQTKScrollBarPaintManager* m_pScrollBarPaintManager;   // owned
};

class CQTKCommandBarScrollBarCtrl : public CQTKScrollBarCtrl
{
    DECLARE_DYNCREATE(CQTKCommandBarScrollBarCtrl)
public:
    CQTKCommandBarScrollBarCtrl();
    ~CQTKCommandBarScrollBarCtrl() override;

    CQTKScrollBarPaintManager* GetScrollBarPaintManager() const override;
    void SetCommandBars(CQTKCommandBars* pCommandBars) { m_pCommandBars = pCommandBars; }
    CQTKCommandBars* GetCommandBars() const { return m_pCommandBars; }

protected:
    CQTKCommandBars* m_pCommandBars;   // not owned
};

// The file name at an index of a recent-file list; null for an index outside the list.
const CString* RecentFileListItemAt(const CRecentFileList* pList, int nIndex);
