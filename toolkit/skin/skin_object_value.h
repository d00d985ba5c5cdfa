#pragma once
// Skin objects of the value controls: scroll-bar controls (on the frame's scroll-bar engine), spin
// buttons, track bars and progress bars (chunks, a continuous bar, and a marquee of their own).
#include <windows.h>

#include "toolkit/skin/skin_object_control.h"
#include "toolkit/skin/skin_object_frame.h"

// The progress bar's marquee timer.
const UINT_PTR QTK_PROGRESS_TIMER_MARQUEE = 102;

class CQTKSkinObjectScrollBar : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectScrollBar)
public:
    CQTKSkinObjectScrollBar();
    void PaintScrollBarControl(CDC* pDC);
    BOOL IsSizeBox();
    // The record set up for a control (vertical from SBS_VERT) and, unless a thumb is being
    // dragged, laid out from the control's SCROLLINFO.
    void PrepareRecord();

    QTK_SKIN_SCROLLBAR m_bar;

protected:
    void PaintIntoClientDC();

    afx_msg LRESULT OnCreateScrollBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaintScrollBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintClientScrollBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnableScrollBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseMoveScrollBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeaveScrollBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLButtonDownScrollBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetScrollInfo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetScrollInfo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetPos(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetFocusScrollBar(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class CQTKSkinObjectSpin : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectSpin)
public:
    CQTKSkinObjectSpin();
    void PaintSpin(CDC* pDC);
    // 0 none; vertical: 1 lower half, 2 upper half; horizontal: 1 left half, 2 right half.
    int HitTestSpin(POINT point);
    // Both arrows are disabled for an empty range, a disabled control or a disabled buddy.
    BOOL IsSpinEnabled();
    // The state of the arrow with code k (the other arrow has code o).
    int ArrowState(int code, int other);

    int m_nHotPart;
    int m_nPressedPart;

protected:
    void UpdateHot(POINT point);

    afx_msg LRESULT OnEraseBkgndControl(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaintSpin(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintClientSpin(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLButtonDownSpin(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLButtonUpSpin(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseMoveSpin(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeaveSpin(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTimerSpin(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class CQTKSkinObjectTrackBar : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectTrackBar)
public:
    // The channel and thumb in horizontal terms (x and y swapped for a vertical track bar).
    struct LAYOUT
    {
        int left, top, right, bottom;
        int thumbInset, thumbLength, width;
        DWORD style;
    };

    CQTKSkinObjectTrackBar();
    void CalcTrackBarLayout();
    // The pixel of a position along the channel (horizontal terms).
    int PositionToPixel(int position);
    void PaintTrackBar(CDC* pDC);
    // The thumb's part and state as PaintTrackBar draws them.
    void GetThumbPartState(int& part, int& state);

    int m_nTicFrequency;
    LAYOUT m_layout;
    BOOL m_bHotThumb;

protected:
    LRESULT SendCustomDraw(HDC dc, DWORD stage, DWORD_PTR item, const RECT& rect);
    void FillLayoutRect(HDC dc, int left, int top, int right, int bottom, COLORREF color);
    void DrawTic(HDC dc, int x, int y, int direction, COLORREF color);
    void UpdateHot(POINT point);

    afx_msg LRESULT OnEraseBkgndControl(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaintTrackBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintClientTrackBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTicFreq(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefault(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseMoveTrackBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeaveTrackBar(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class CQTKSkinObjectProgress : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectProgress)
public:
    CQTKSkinObjectProgress();
    void OnSkinStateChanged(BOOL previousState, BOOL newState) override;
    void PaintProgress(CDC* pDC);
    void StepMarquee(int steps);
    // The area the chunks fill: the client area less the bar part's content margins.
    RECT GetContentRect();
    // Chunk and space lengths for a bar of the given extent across; TRUE for a continuous bar.
    BOOL GetChunkMetrics(int extent, BOOL marquee, int& chunk, int& space);

    int m_nMarqueeOffset;
    int m_nMarqueeInterval;

protected:
    void SetStaticEdge(BOOL edge);

    afx_msg LRESULT OnEraseBkgndControl(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaintProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintClientProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCreateProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMarquee(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStepIt(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetPosProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTimerProgress(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
