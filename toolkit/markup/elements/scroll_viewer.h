// The scroll viewer shows one content element in a viewport and scrolls it with its own scroll
// bars and the mouse wheel; the bars are markup elements drawn in the manner of the system's.
#pragma once

#include "toolkit/markup/elements/controls.h"

// The calls of a scroll bar's tracking loop that tests steer: where the pointer is (the point of
// the message just retrieved and the cursor now), whether keys are down, and the repeat timer.
struct QTKScrollBarTrackingSeam
{
    DWORD(WINAPI* getMessagePos)();
    BOOL(WINAPI* getCursorPos)(LPPOINT point);
    SHORT(WINAPI* getKeyState)(int key);
    UINT_PTR(WINAPI* setTimer)(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
    BOOL(WINAPI* killTimer)(HWND wnd, UINT_PTR id);
};
// Puts seam in effect (null: the system's own calls) and answers the one in effect before.
QTKScrollBarTrackingSeam SetScrollBarTrackingSeam(const QTKScrollBarTrackingSeam* seam);

class CQTKMarkupScrollBar : public CQTKMarkupControl
{
    DECLARE_MARKUP_CLASS(CQTKMarkupScrollBar)
public:
    enum HitCode
    {
        HitNone = 0,
        HitInside = -2,
        HitFirstArrow = 60,
        HitSecondArrow = 61,
        HitPageBefore = 62,
        HitPageAfter = 63,
        HitThumb = 64
    };

    // Lengths run along the bar (primary) or across it (secondary).
    struct CGeometry
    {
        int nMin, nMax, nPage, nPos;
        int pxBarStart, pxBarEnd, pxBarTop, pxBarBottom;
        int pxThumbLength;
        int pxFirstArrowEnd, pxSecondArrowStart;
        int pxDragStart;
        int pxThumbEnd, pxThumbStart;
        int pxExtraLimit;
        int pxTravel;
        int pxTrackStart;
        RECT rcBar;
        int nHotPart;
        BOOL bVertical;
    };

    // Scroll commands of a held part.
    enum TrackCommand
    {
        TrackNone = -1,
        TrackLineUp = 0,
        TrackLineDown = 1,
        TrackPageUp = 2,
        TrackPageDown = 3,
        TrackDrag = 4
    };

    // The state of a held part.
    struct CTracking
    {
        BOOL bPointerInside;
        RECT rcTrack;
        int nCommand;
        UINT_PTR nTimer;
        int nThumbOffset;     // thumb start minus the pointer at the press, along the bar
        int pxThumbStart;     // where the dragged thumb is now
        int nLastPos;         // the last position reported while dragging
        int nNewPos;
        HWND hWnd;
        BOOL bDragging;
        CGeometry* pGeometry;
        BOOL bEnded;          // the release (or what stands for it) was handled
    };

    // The id of the auto-repeat timer on the host window.
    static const UINT_PTR RepeatTimerId = 23345;

    CQTKMarkupScrollBar() = default;
    ~CQTKMarkupScrollBar() override;

    void OnMouseLeave(CQTKMarkupMouseEventArgs* arguments) override;
    void OnMouseMove(CQTKMarkupMouseEventArgs* arguments) override;
    void OnMouseLeftButtonUp(CQTKMarkupMouseButtonEventArgs*) override {}
    void OnMouseLeftButtonDown(CQTKMarkupMouseButtonEventArgs* arguments) override;
    void OnRender(CQTKMarkupDrawingContext* dc) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;

    void SetScrollInfo(const SCROLLINFO& info);
    const SCROLLINFO& GetScrollInfo() const { return m_scrollInfo; }
    const CGeometry& GetGeometry() const { return m_geometry; }
    // The state of the held part, null while idle.
    const CTracking* GetTracking() const { return m_pTracking; }
    // The part under a point in the bar's own coordinates.
    int HitTest(POINT point) const;
    // Fills geometry for a bar of the rectangle and the scroll info.
    static void CalcGeometry(CGeometry& geometry, const RECT& rect, BOOL vertical, const SCROLLINFO& info);

    int m_nOrientation = 1;   // 1 vertical, 0 horizontal

private:
    void RunTracking(CQTKMarkupContext* context, HWND host, POINT point, BOOL shift);
    BOOL BeginThumbDrag(CQTKMarkupContext* context, POINT point);
    void TrackPart(UINT message, POINT point);
    void TrackThumb(UINT message, POINT point);
    void AutoRepeat();
    void EndTracking();
    void UpdatePartRect();
    RECT Span(int from, int to) const;
    POINT ScreenToBar(POINT screen);
    void Notify(int command, int position);

    CGeometry m_geometry = {};
    CTracking* m_pTracking = nullptr;
    SCROLLINFO m_scrollInfo = {};
};

class CQTKMarkupScrollBarGripper : public CQTKMarkupUIElement
{
    DECLARE_MARKUP_CLASS(CQTKMarkupScrollBarGripper)
public:
    CQTKMarkupScrollBarGripper() = default;
    void OnRender(CQTKMarkupDrawingContext* dc) override;
};

class CQTKMarkupScrollViewer : public CQTKMarkupContentControl
{
    DECLARE_MARKUP_CLASS(CQTKMarkupScrollViewer)
public:
    CQTKMarkupScrollViewer();
    ~CQTKMarkupScrollViewer() override;
    static void RegisterProperties();

    void OnMouseWheel(CQTKMarkupMouseWheelEventArgs* arguments) override;
    int GetVisualChildrenCount() override;
    CQTKMarkupVisual* GetVisualChild(int index) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;

    void SetScrollOffset(BOOL vertical, int value);
    void OnScroll(BOOL vertical, int command, int position);
    int GetScrollOffset(BOOL vertical) const { return vertical ? m_nVerticalOffset : m_nHorizontalOffset; }
    CQTKMarkupScrollBar* GetScrollBar(BOOL vertical) const { return vertical ? m_pVerticalBar : m_pHorizontalBar; }
    CQTKMarkupScrollBarGripper* GetGripper() const { return m_pGripper; }

    // Automation members.
    long GetVerticalOffsetProperty() { return m_nVerticalOffset; }
    void SetVerticalOffsetProperty(long value) { SetScrollOffset(TRUE, static_cast<int>(value)); }
    long GetHorizontalOffsetProperty() { return m_nHorizontalOffset; }
    void SetHorizontalOffsetProperty(long value) { SetScrollOffset(FALSE, static_cast<int>(value)); }

    static CQTKMarkupDependencyProperty* m_pVerticalScrollBarVisibilityProperty;
    static CQTKMarkupDependencyProperty* m_pHorizontalScrollBarVisibilityProperty;

    DECLARE_DISPATCH_MAP()

private:
    int GetVisibilitySetting(CQTKMarkupDependencyProperty* property, int unset);
    CQTKMarkupScrollBar* EnsureBar(CQTKMarkupScrollBar*& bar, int orientation);
    void RemoveElement(CQTKMarkupUIElement*& element);

    CQTKMarkupScrollBar* m_pVerticalBar = nullptr;
    CQTKMarkupScrollBar* m_pHorizontalBar = nullptr;
    CQTKMarkupScrollBarGripper* m_pGripper = nullptr;
    int m_nHorizontalOffset = 0;
    int m_nVerticalOffset = 0;
};
