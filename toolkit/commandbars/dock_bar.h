#pragma once
// The dock bars: one window along each edge of the site frame, holding the docked toolbars of
// that edge in rows. A dock bar takes its room in the frame's layout (WM_SIZEPARENT) and lays its
// rows out whenever the frame does.
#include "platform/collections.h"
#include "platform/frame_wnd.h"
#include "platform/window.h"
#include "toolkit/commandbars/tool_bar.h"

class CQTKCommandBars;

// The "Flags" of a bar, as far as docking reads them.
const DWORD QTK_BAR_FLAG_ALIGN_TOP = 0x1;
const DWORD QTK_BAR_FLAG_ALIGN_BOTTOM = 0x2;
const DWORD QTK_BAR_FLAG_ALIGN_LEFT = 0x4;
const DWORD QTK_BAR_FLAG_ALIGN_RIGHT = 0x8;
const DWORD QTK_BAR_FLAG_FLOATING = 0x10;
// (0x20, QTK_BAR_FLAG_HIDE_WRAP, comes with the toolbar.)
const DWORD QTK_BAR_FLAG_STRETCHED = 0x40;
const DWORD QTK_BAR_FLAG_STRETCHED_SHARED = 0x100000;
const DWORD QTK_BAR_FLAGS_DEFAULT = 0x3F;
// Layout mode bit asking a toolbar to hide the controls that do not fit.
const DWORD QTK_LM_HIDEWRAP = 0x80;

class CQTKDockBar : public CWnd
{
    DECLARE_DYNAMIC(CQTKDockBar)
public:
    // The working record of one bar while its row is laid out.
    struct DOCK_INFO
    {
        CQTKToolBar* pBar;
        CRect rcBar;        // computed place, dock-bar client coordinates
        CRect rcPreferred;  // where the bar asked to be
        int nOrder;         // index in the row as stored
        int nMinLength;     // the shortest length the bar accepts along the row
        int nTotalMinLength;// sum of the minimum lengths of the bars before it
    };

    class CDockInfoArray : public CArray<DOCK_INFO, const DOCK_INFO&>
    {
    public:
        // By the left edge of the computed rectangle; equal edges keep their order.
        void Sort();
    };

    explicit CQTKDockBar(CQTKCommandBars* pCommandBars = nullptr);
    ~CQTKDockBar() override;

    // Window class "QTKDockBar"; WS_CLIPSIBLINGS is added. dwStyle carries the alignment bits
    // (CBRS_ALIGN_*) the frame layout reads; dwDockStyle the ones DockPosition reads.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwDockStyle, UINT nID);

    // 0 top, 1 bottom, 2 left, 3 right, from the dock style.
    int DockPosition() const;
    BOOL IsHorizontal() const { return (DockStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }

    void DockCommandBar(CQTKToolBar* pBar, LPCRECT lpRect = nullptr);
    BOOL RemoveCommandBar(CQTKToolBar* pBar, int nIndexExclude = -1);
    int FindBar(CQTKToolBar* pBar, int nIndexExclude = -1) const;
    int InsertBarAt(CQTKToolBar* pBar, CPoint point);
    CSize CalcDockLayout(int nLength, DWORD dwMode, AFX_SIZEPARENTPARAMS* lpLayout);

    // The entries: each row is its bars followed by a null entry.
    int GetEntryCount() const { return (int)Bars.GetSize(); }
    CQTKToolBar* GetEntry(int nIndex) const;
    CQTKCommandBars* GetCommandBars() const { return CommandBars; }

    // The placement steps of a row over records already measured, along x (vertical rows are
    // exchanged by the caller): sort, push, pull, push, and squeeze down to the minimum lengths.
    // FALSE when the row does not fit; *pnOverflow then holds the order of the bar to take out.
    static BOOL ArrangeRow(CDockInfoArray& arrInfo, int nLength, int* pnOverflow);

    // The facts the gradient look paints a dock bar from.
    static BOOL QueryDockAreaFacts(CQTKDockBar* pDockBar, void* pFacts);

    // --- fields, in order ---
    DWORD DockStyle = 0;
    CArray<CQTKToolBar*, CQTKToolBar*> Bars;
    CQTKCommandBars* CommandBars = nullptr;

protected:
    int LayoutRow(CArray<CQTKToolBar*, CQTKToolBar*>& arrRow, int nOffset, int nLength, BOOL bHorz,
                  AFX_SIZEPARENTPARAMS* lpLayout);
    int LayoutRowOnce(CArray<CQTKToolBar*, CQTKToolBar*>& arrRow, int nOffset, int nLength, BOOL bHorz,
                      AFX_SIZEPARENTPARAMS* lpLayout, int* pnOverflow);

    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
