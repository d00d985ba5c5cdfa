// The scroll viewer shows one content element in a viewport and scrolls it with its own scroll
// bars and the mouse wheel; the bars are markup elements drawn in the manner of the system's.
#pragma once

#include "toolkit/markup/elements/controls.h"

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

    CQTKMarkupScrollBar() = default;

    void OnMouseLeave(CQTKMarkupMouseEventArgs* arguments) override;
    void OnMouseMove(CQTKMarkupMouseEventArgs* arguments) override;
    void OnMouseLeftButtonUp(CQTKMarkupMouseButtonEventArgs*) override {}
    void OnRender(CQTKMarkupDrawingContext* dc) override;
    SIZE MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height) override;
    SIZE ArrangeOverride(int width, int height) override;

    void SetScrollInfo(const SCROLLINFO& info);
    const SCROLLINFO& GetScrollInfo() const { return m_scrollInfo; }
    const CGeometry& GetGeometry() const { return m_geometry; }
    // The part under a point in the bar's own coordinates.
    int HitTest(POINT point) const;
    // Fills geometry for a bar of the rectangle and the scroll info.
    static void CalcGeometry(CGeometry& geometry, const RECT& rect, BOOL vertical, const SCROLLINFO& info);

    int m_nOrientation = 1;   // 1 vertical, 0 horizontal

private:
    CGeometry m_geometry = {};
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
