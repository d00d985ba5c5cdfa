#pragma once
// The skin object of every window with a non-client area to paint: frame, caption, caption
// buttons and non-client scroll bars from the style, hit tests, caption-button tracking, the
// shaped window region, and the skin colours of dialog children.
#include <windows.h>

#include <vector>

#include "toolkit/skin/skin_object.h"
#include "toolkit/skin/skin_scroll_bar.h"

class CQTKSkinManagerMetrics;
class CQTKSkinManagerClass;

// Timers of the frame: hot tracking of caption buttons and scroll bars, and the frame refresh
// after a reorder.
const UINT_PTR QTK_FRAME_TIMER_HOT = 2763;
const UINT_PTR QTK_FRAME_TIMER_REFRESH = 2765;
// The repeat timer of scroll-bar tracking.
const UINT_PTR QTK_SCROLL_TIMER_REPEAT = 0x5B31;
// A child whose GWL_USERDATA has all these bits keeps the system's control colours.
const LONG_PTR QTK_CTLCOLOR_OPT_OUT = 0x11D15;

struct QTK_SCROLLBAR_TRACKING
{
    BOOL bInPart;
    RECT rc;
    int nAction;           // -1 none, SB_LINEUP .. SB_PAGEDOWN, SB_THUMBTRACK (4) for the thumb
    UINT_PTR nTimer;
    int nDragOffset;
    int nCurrentThumbStart;
    int nCurrentPos;
    int nNewPos;
    BOOL bDragging;
    BOOL bVertical;
    HWND hwndControl;
    HWND hwndNotify;
    int nBar;
    BOOL bNonClient;
    QTK_SKIN_SCROLLBAR* pBar;
};

class CQTKSkinObjectFrame : public CQTKSkinObject
{
    DECLARE_DYNCREATE(CQTKSkinObjectFrame)
public:
    class CCaptionButton
    {
    public:
        CCaptionButton(CQTKSkinObjectFrame* owner, int hitCode, int part, UINT command, BOOL enabled)
            : m_nHit(hitCode), m_rc(), m_nPart(part), m_pFrame(owner), m_nCommand(command), m_bEnabled(enabled)
        {
        }
        virtual ~CCaptionButton() { m_nHit = -2; }
        void Draw(CDC* pDC, BOOL frameActive);

        int m_nHit;
        RECT m_rc;
        int m_nPart;
        CQTKSkinObjectFrame* m_pFrame;
        UINT m_nCommand;
        BOOL m_bEnabled;
    };

    CQTKSkinObjectFrame();
    ~CQTKSkinObjectFrame() override;

    virtual HBRUSH GetCtlColorBrush(CDC* pDC);
    virtual void UpdateMenuBar() {}
    virtual UINT GetCtlColorMessage() { return m_nCtlColorMessage; }
    virtual void DrawNonClientArea(CDC* pDC);
    virtual BOOL HandleSysCommand(UINT command, LPARAM lParam);
    virtual BOOL HandleNcMouseMove(int x, int y);
    virtual int HitTest(int x, int y);

    void OnSkinStateChanged(BOOL previousState, BOOL newState) override;
    void RefreshSkinState() override;
    void OnAttached(CREATESTRUCTW* create, BOOL automatic) override;
    void OnDetached(BOOL destroyed) override;
    BOOL HandleHookedMessage(UINT message, WPARAM* wParam, LPARAM* lParam, LRESULT* result) override;
    BOOL HandleDefaultProcMessage(UINT message, WPARAM* wParam, LPARAM* lParam, LRESULT* result) override;
    BOOL AcceptsDefaultProcMessage(UINT message) override { return CQTKSkinObject::AcceptsDefaultProcMessage(message); }
    BOOL IgnoresMessage(UINT message) override;

    CQTKSkinManagerMetrics* GetMetrics();
    COLORREF GetColor(int index);
    HBRUSH GetSkinBrush(int index);
    CQTKSkinManagerClass* GetSkinClass();
    DWORD GetApplyOptions();
    void RepaintNonClientArea();
    BOOL OnMenuChanged();
    HBRUSH GetCtlColorBrushFor(CDC* pDC, UINT message);
    HBRUSH FillParentBackground(CDC* pDC, const RECT& rect, UINT message);
    BOOL HasCaption();
    BOOL HasBorder();
    HWND GetTopLevelWindow();
    BOOL HasFlatScrollBars();
    POINT ScreenToFrame(POINT point);
    void RebuildCaptionButtons();
    CCaptionButton* CaptionButtonFromPoint(POINT framePoint);
    void UpdateFrameRegion(int width, int height);
    void FitWindowToSkinFrame(BOOL applyRegion);
    void RefreshNonClientMetrics();
    BOOL HandleCtlColor(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result, BOOL fromSubclass);
    HBRUSH GetDialogBackgroundBrush(CDC* pDC, HWND child, UINT controlType);
    BOOL IsMdiChild();

    // Non-client scroll bars.
    RECT GetScrollBarRect(int bar);
    void LayoutScrollBar(const RECT& rect, QTK_SKIN_SCROLLBAR& bar, const SCROLLINFO& info);
    void CalcScrollBarGeometry(QTK_SKIN_SCROLLBAR& bar);
    void UpdateScrollBars();
    int HitTestScrollBar(const QTK_SKIN_SCROLLBAR& bar, POINT point) { return QTKHitTestScrollBar(bar, point); }
    void DrawScrollBar(CDC* pDC, QTK_SKIN_SCROLLBAR& bar);
    void RedrawScrollBar(QTK_SKIN_SCROLLBAR& bar);
    void RefreshScrollBar(int index);
    void TrackScrollBar(int x, int y, QTK_SKIN_SCROLLBAR& bar, BOOL shift);
    BOOL IsSizeGripVisible();
    BOOL IsScrollBarEnabled(const QTK_SKIN_SCROLLBAR& bar);

    // Timers of frames: hot tracking and the refresh after a reorder.
    static void CALLBACK FrameTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
    // The calling thread's Alt-alone flag.
    static BOOL* AltAloneFlag();

    int m_nSuspendCount;
    int m_nDialogKind;
    CWnd* m_pMDIClient;
    std::vector<CCaptionButton*> m_arrButtons;
    RECT m_rcBorders;
    CCaptionButton* m_pHotButton;
    CCaptionButton* m_pPressedButton;
    BOOL m_bRegionSet;
    QTK_SCROLLBAR_TRACKING* m_pScrollTracking;
    QTK_SKIN_SCROLLBAR m_scrollBars[2];
    SIZE m_szRegion;
    BOOL m_bActive;
    DWORD m_dwCachedStyle;
    DWORD m_dwCachedExStyle;
    BOOL m_bRegionGuard;
    UINT m_nCtlColorMessage;

protected:
    void TrackCaptionButton();
    void ScrollTrackStep(QTK_SCROLLBAR_TRACKING& state, POINT p);
    void SendScrollCommand(QTK_SCROLLBAR_TRACKING& state, int code, int position);
    void EndScrollTracking(QTK_SCROLLBAR_TRACKING& state);
    void UpdatePageRect(QTK_SCROLLBAR_TRACKING& state);
    POINT TrackingPoint(const QTK_SCROLLBAR_TRACKING& state, POINT screen);

    afx_msg LRESULT OnNcCalcSizeMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcPaintMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcActivateMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTestMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcMouseMoveMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcMouseLeaveMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcLButtonDownMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcRButtonUpMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTextMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetIconMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStyleChangedMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCreateMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWindowPosChangingMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWindowPosChangedMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaintMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnScrollMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetMinMaxInfoMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSysCommandMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEraseBkgndMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSysKeyDownMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSysKeyUpMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnKeyUpMsg(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// The bases of control skin objects: keep the skinned bars in step with controls that change
// their scroll state without calling the scroll-bar functions.
class CQTKSkinObjectUser32Control : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectUser32Control)
public:
    CQTKSkinObjectUser32Control();
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual void SyncScrollBars();

    // The common-controls version the sync compares with 6.0; a seam for the tests.
    typedef DWORD (*ComCtlVersionQuery)();
    static ComCtlVersionQuery s_pfnComCtlVersion;

    SCROLLINFO m_siCached[2];

protected:
    BOOL SyncAllowed();
    afx_msg LRESULT OnDefaultThenSync(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEraseBkgndSync(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// The caption icon of a window: its small icon, its big icon, its class's small icon, its drag
// icon (not for dialog frames without a border), else the system's IDI_WINLOGO.
HICON GetWindowSmallIcon(HWND hwnd);

class CQTKSkinObjectComCtl32Control : public CQTKSkinObjectUser32Control
{
    DECLARE_DYNCREATE(CQTKSkinObjectComCtl32Control)
public:
    void SyncScrollBars() override;
};
