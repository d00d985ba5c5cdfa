#include "toolkit/markup/elements/scroll_viewer.h"

#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/routed_event.h"
#include "toolkit/markup/core/value_converters.h"
#include "toolkit/markup/core/value_objects.h"
#include "toolkit/markup/elements/element_automation.h"

namespace
{
const int kUnbounded = 2147483647;
const int kWheelStep = 48;
// A line is 16 pixels whatever the screen's dpi.
const int kLineStep = 16;

// The largest position a bar can scroll to.
int LargestPosition(const SCROLLINFO& info)
{
    return info.nPage >= 2 ? info.nMax - (static_cast<int>(info.nPage) - 1) : info.nMax;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// CQTKMarkupScrollBar

IMPLEMENT_MARKUP_CLASS(CQTKMarkupScrollBar, CQTKMarkupControl, nullptr)

void CQTKMarkupScrollBar::SetScrollInfo(const SCROLLINFO& info)
{
    if (info.nMax == m_scrollInfo.nMax && info.nPage == m_scrollInfo.nPage && info.nPos == m_scrollInfo.nPos)
        return;
    m_scrollInfo = info;
    m_bArrangeForced = TRUE;
}

void CQTKMarkupScrollBar::CalcGeometry(CGeometry& g, const RECT& rect, BOOL vertical, const SCROLLINFO& info)
{
    const int hot = g.nHotPart;
    g = CGeometry{};
    g.nHotPart = hot;
    g.bVertical = vertical;
    g.rcBar = rect;
    int arrowMetric;
    if (vertical) {
        g.pxBarStart = rect.top;
        g.pxBarEnd = rect.bottom;
        g.pxBarTop = rect.left;
        g.pxBarBottom = rect.right;
        arrowMetric = ::GetSystemMetrics(SM_CYVSCROLL);
    } else {
        g.pxBarStart = rect.left;
        g.pxBarEnd = rect.right;
        g.pxBarTop = rect.top;
        g.pxBarBottom = rect.bottom;
        arrowMetric = ::GetSystemMetrics(SM_CXHSCROLL);
    }
    g.pxThumbLength = arrowMetric;
    g.nPos = info.nPos;
    g.nPage = info.nPage > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(info.nPage);
    g.nMin = info.nMin;
    g.nMax = info.nMax;
    const int range = g.nMax - g.nMin + 1;
    const int arrow = (g.pxBarEnd - g.pxBarStart) / 2 < arrowMetric ? (g.pxBarEnd - g.pxBarStart) / 2 : arrowMetric;
    g.pxFirstArrowEnd = g.pxBarStart + arrow;
    g.pxSecondArrowStart = g.pxBarEnd - arrow;
    if (g.nPage != 0) {
        const int least = arrowMetric / 2 > 16 ? arrowMetric / 2 : 16;
        const int length = ::MulDiv(g.pxSecondArrowStart - g.pxFirstArrowEnd, g.nPage, range);
        g.pxThumbLength = length > least ? length : least;
    }
    g.pxTrackStart = g.pxBarStart + arrow;
    g.pxTravel = g.pxBarEnd - g.pxTrackStart - arrow - g.pxThumbLength;
    const int divisor = g.nPage < range ? range - (g.nPage > 1 ? g.nPage : 1) : 0;
    g.pxThumbStart = divisor ? g.pxTrackStart + ::MulDiv(g.nPos - g.nMin, g.pxTravel, divisor) : g.pxTrackStart;
    g.pxThumbEnd = g.pxThumbStart + g.pxThumbLength;
}

int CQTKMarkupScrollBar::HitTest(POINT point) const
{
    const CGeometry& g = m_geometry;
    if (g.nMax - g.nPage - g.nMin < 0 || !::PtInRect(&g.rcBar, point))
        return HitNone;
    const int along = g.bVertical ? point.y : point.x;
    if (along < g.pxFirstArrowEnd)
        return HitFirstArrow;
    if (along >= g.pxSecondArrowStart)
        return HitSecondArrow;
    if (along < g.pxThumbStart)
        return HitPageBefore;
    if (along < g.pxThumbEnd)
        return HitThumb;
    if (along < g.pxSecondArrowStart)
        return HitPageAfter;
    return HitInside;
}

void CQTKMarkupScrollBar::OnMouseMove(CQTKMarkupMouseEventArgs* arguments)
{
    const int hit = HitTest(arguments->GetPositionIn(this));
    if (hit != m_geometry.nHotPart) {
        m_geometry.nHotPart = hit;
        InvalidateVisual();
    }
    arguments->SetHandled();
}

void CQTKMarkupScrollBar::OnMouseLeave(CQTKMarkupMouseEventArgs* arguments)
{
    if (m_geometry.nHotPart) {
        m_geometry.nHotPart = 0;
        InvalidateVisual();
    }
    CQTKMarkupControl::OnMouseLeave(arguments);
}

SIZE CQTKMarkupScrollBar::MeasureOverride(CQTKMarkupDrawingContext*, int, int)
{
    return m_nOrientation == 1 ? SIZE{::GetSystemMetrics(SM_CXVSCROLL), 0} : SIZE{0, ::GetSystemMetrics(SM_CYHSCROLL)};
}

SIZE CQTKMarkupScrollBar::ArrangeOverride(int width, int height)
{
    CalcGeometry(m_geometry, RECT{0, 0, width, height}, m_nOrientation == 1, m_scrollInfo);
    return SIZE{width, height};
}

void CQTKMarkupScrollBar::OnRender(CQTKMarkupDrawingContext* dc)
{
    const CGeometry& g = m_geometry;
    const BOOL vertical = g.bVertical;
    auto span = [&](int from, int to) {
        return vertical ? RECT{g.pxBarTop, from, g.pxBarBottom, to} : RECT{from, g.pxBarTop, to, g.pxBarBottom};
    };
    const BOOL active = g.nMax - g.nPage - g.nMin >= 0;
    // The track in the system's scroll-bar colour, then the thumb in the face colour; the
    // arrows are the system's own frame controls.
    dc->FillSolidRect(span(g.pxFirstArrowEnd, g.pxSecondArrowStart), ::GetSysColor(COLOR_SCROLLBAR));
    const RECT thumb = span(g.pxThumbStart, g.pxThumbEnd);
    const BOOL thumbShown = active && g.pxThumbStart < g.pxThumbEnd && g.pxFirstArrowEnd < g.pxSecondArrowStart;
    if (thumbShown)
        dc->FillSolidRect(thumb, ::GetSysColor(COLOR_BTNFACE));
    HDC hdc = dc->AcquireHdc();
    if (!hdc)
        return;
    RECT first = span(g.pxBarStart, g.pxFirstArrowEnd);
    RECT second = span(g.pxSecondArrowStart, g.pxBarEnd);
    const UINT inactive = active ? 0 : DFCS_INACTIVE;
    ::DrawFrameControl(hdc, &first, DFC_SCROLL, (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive);
    ::DrawFrameControl(hdc, &second, DFC_SCROLL, (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive);
    if (thumbShown) {
        RECT edge = thumb;
        ::DrawEdge(hdc, &edge, EDGE_RAISED, BF_RECT | BF_ADJUST);
    }
    dc->ReleaseHdc(hdc);
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupScrollBarGripper

IMPLEMENT_MARKUP_CLASS(CQTKMarkupScrollBarGripper, CQTKMarkupUIElement, nullptr)

void CQTKMarkupScrollBarGripper::OnRender(CQTKMarkupDrawingContext* dc)
{
    dc->FillSolidRect(m_rcFinal, ::GetSysColor(COLOR_BTNFACE));
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupScrollViewer

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(CQTKMarkupScrollViewer, CQTKMarkupContentControl, L"ScrollViewer")

CQTKMarkupDependencyProperty* CQTKMarkupScrollViewer::m_pVerticalScrollBarVisibilityProperty = nullptr;
CQTKMarkupDependencyProperty* CQTKMarkupScrollViewer::m_pHorizontalScrollBarVisibilityProperty = nullptr;

BEGIN_DISPATCH_MAP(CQTKMarkupScrollViewer, CQTKMarkupContentControl)
    DISP_PROPERTY_EX_ID(CQTKMarkupScrollViewer, L"VerticalOffset", 700, GetVerticalOffsetProperty,
                        SetVerticalOffsetProperty, VT_I4)
    DISP_PROPERTY_EX_ID(CQTKMarkupScrollViewer, L"HorizontalOffset", 701, GetHorizontalOffsetProperty,
                        SetHorizontalOffsetProperty, VT_I4)
END_DISPATCH_MAP()

void CQTKMarkupScrollViewer::RegisterProperties()
{
    typedef CQTKMarkupPropertyMetadata M;
    m_pVerticalScrollBarVisibilityProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"VerticalScrollBarVisibility", CQTKMarkupEnum::GetClassType(), GetClassType(),
        new M(nullptr, &ConvertScrollBarVisibility, M::AffectsMeasure));
    m_pHorizontalScrollBarVisibilityProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"HorizontalScrollBarVisibility", CQTKMarkupEnum::GetClassType(), GetClassType(),
        new M(nullptr, &ConvertScrollBarVisibility, M::AffectsMeasure));
}

CQTKMarkupScrollViewer::CQTKMarkupScrollViewer()
{
    // The scrolled content must not draw outside the viewport.
    SetPropertyValue(m_pClipToBoundsProperty, new CQTKMarkupBool(TRUE));
}

CQTKMarkupScrollViewer::~CQTKMarkupScrollViewer()
{
    CQTKMarkupUIElement* bar = m_pVerticalBar;
    m_pVerticalBar = nullptr;
    RemoveElement(bar);
    bar = m_pHorizontalBar;
    m_pHorizontalBar = nullptr;
    RemoveElement(bar);
    CQTKMarkupUIElement* gripper = m_pGripper;
    m_pGripper = nullptr;
    RemoveElement(gripper);
}

void CQTKMarkupScrollViewer::RemoveElement(CQTKMarkupUIElement*& element)
{
    if (!element)
        return;
    CQTKMarkupUIElement* old = element;
    element = nullptr;
    old->SetLogicalParent(nullptr);
    old->Release();
}

int CQTKMarkupScrollViewer::GetVisibilitySetting(CQTKMarkupDependencyProperty* property, int unset)
{
    CQTKMarkupEnum* value = MarkupTypeCast<CQTKMarkupEnum>(GetPropertyValue(property));
    return value ? value->m_nValue : unset;
}

CQTKMarkupScrollBar* CQTKMarkupScrollViewer::EnsureBar(CQTKMarkupScrollBar*& bar, int orientation)
{
    if (!bar) {
        bar = static_cast<CQTKMarkupScrollBar*>(CQTKMarkupScrollBar::CreateMarkupObject(GetMarkupContext()));
        bar->m_nOrientation = orientation;
        bar->SetLogicalParent(this);
    }
    return bar;
}

int CQTKMarkupScrollViewer::GetVisualChildrenCount()
{
    CQTKMarkupUIElement* content = GetContent();
    return (content ? 1 : 0) + (m_pVerticalBar ? 1 : 0) + (m_pHorizontalBar ? 1 : 0) + (m_pGripper ? 1 : 0);
}

CQTKMarkupVisual* CQTKMarkupScrollViewer::GetVisualChild(int index)
{
    CQTKMarkupUIElement* content = GetContent();
    CQTKMarkupVisual* children[] = {content, m_pVerticalBar, m_pHorizontalBar, m_pGripper};
    for (CQTKMarkupVisual* child : children) {
        if (!child)
            continue;
        if (index-- == 0)
            return child;
    }
    return nullptr;
}

SIZE CQTKMarkupScrollViewer::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    CQTKMarkupUIElement* content = GetContent();
    if (!content)
        return SIZE{0, 0};
    int vertical = GetVisibilitySetting(m_pVerticalScrollBarVisibilityProperty, 2);
    int horizontal = GetVisibilitySetting(m_pHorizontalScrollBarVisibilityProperty, 0);
    int contentWidth = horizontal != 0 ? kUnbounded : width;
    int contentHeight = height;
    int barWidth = 0;
    int barHeight = 0;

    if (vertical == 1) {
        content->MeasureDesiredSize(dc, contentWidth, kUnbounded);
        vertical = content->GetDesiredSize().cy > height ? 2 : 0;
        contentHeight = kUnbounded;
        if (vertical == 0) {
            CQTKMarkupUIElement* bar = m_pVerticalBar;
            m_pVerticalBar = nullptr;
            RemoveElement(bar);
            m_nVerticalOffset = 0;
        }
    } else if (vertical == 0) {
        CQTKMarkupUIElement* bar = m_pVerticalBar;
        m_pVerticalBar = nullptr;
        RemoveElement(bar);
        m_nVerticalOffset = 0;
    }
    if (vertical == 2) {
        CQTKMarkupScrollBar* bar = EnsureBar(m_pVerticalBar, 1);
        bar->MeasureDesiredSize(dc, width, height);
        barWidth = bar->GetDesiredSize().cx;
        if (contentWidth != kUnbounded)
            contentWidth = contentWidth - barWidth > 0 ? contentWidth - barWidth : 0;
        contentHeight = kUnbounded;
    }

    if (horizontal == 1) {
        content->MeasureDesiredSize(dc, contentWidth, contentHeight);
        horizontal = content->GetDesiredSize().cx > width - barWidth ? 2 : 0;
    }
    if (horizontal == 2) {
        CQTKMarkupScrollBar* bar = EnsureBar(m_pHorizontalBar, 0);
        bar->MeasureDesiredSize(dc, width, height);
        barHeight = bar->GetDesiredSize().cy;
        if (contentHeight != kUnbounded)
            contentHeight = contentHeight - barHeight > 0 ? contentHeight - barHeight : 0;
    } else {
        CQTKMarkupUIElement* bar = m_pHorizontalBar;
        m_pHorizontalBar = nullptr;
        RemoveElement(bar);
        m_nHorizontalOffset = 0;
    }

    if (m_pVerticalBar && m_pHorizontalBar) {
        if (!m_pGripper) {
            m_pGripper = static_cast<CQTKMarkupScrollBarGripper*>(
                CQTKMarkupScrollBarGripper::CreateMarkupObject(GetMarkupContext()));
            m_pGripper->SetLogicalParent(this);
        }
    } else {
        CQTKMarkupUIElement* gripper = m_pGripper;
        m_pGripper = nullptr;
        RemoveElement(gripper);
    }

    content->MeasureDesiredSize(dc, contentWidth, contentHeight);
    const SIZE contentSize = content->GetDesiredSize();
    const long long wantWidth = static_cast<long long>(contentSize.cx) + barWidth;
    const long long wantHeight = static_cast<long long>(contentSize.cy) + barHeight;
    return SIZE{static_cast<LONG>(wantWidth < width ? wantWidth : width),
                static_cast<LONG>(wantHeight < height ? wantHeight : height)};
}

SIZE CQTKMarkupScrollViewer::ArrangeOverride(int width, int height)
{
    CQTKMarkupUIElement* content = GetContent();
    if (!content)
        return SIZE{width, height};
    const SIZE desired = content->GetDesiredSize();
    const int barWidth = m_pVerticalBar ? m_pVerticalBar->GetDesiredSize().cx : 0;
    const int barHeight = m_pHorizontalBar ? m_pHorizontalBar->GetDesiredSize().cy : 0;
    const int viewWidth = width - barWidth;
    const int viewHeight = height - barHeight;

    if (m_pVerticalBar) {
        if (m_nVerticalOffset > 0 && desired.cy < m_nVerticalOffset + viewHeight)
            m_nVerticalOffset = desired.cy - viewHeight > 0 ? desired.cy - viewHeight : 0;
        SCROLLINFO info = {};
        info.nMax = desired.cy - 1;
        info.nPage = static_cast<UINT>(viewHeight > 0 ? viewHeight : 0);
        info.nPos = m_nVerticalOffset;
        m_pVerticalBar->SetScrollInfo(info);
        m_pVerticalBar->ArrangeInRect(RECT{width - barWidth, 0, width, viewHeight});
    }
    if (m_pHorizontalBar) {
        if (m_nHorizontalOffset > 0 && desired.cx < m_nHorizontalOffset + viewWidth)
            m_nHorizontalOffset = desired.cx - viewWidth > 0 ? desired.cx - viewWidth : 0;
        SCROLLINFO info = {};
        info.nMax = desired.cx - 1;
        info.nPage = static_cast<UINT>(viewWidth > 0 ? viewWidth : 0);
        info.nPos = m_nHorizontalOffset;
        m_pHorizontalBar->SetScrollInfo(info);
        m_pHorizontalBar->ArrangeInRect(RECT{0, height - barHeight, viewWidth, height});
    }
    if (m_pGripper && m_pVerticalBar && m_pHorizontalBar)
        m_pGripper->ArrangeInRect(RECT{width - barWidth, height - barHeight, width, height});

    RECT area = {0, 0, desired.cx > viewWidth ? desired.cx : viewWidth, desired.cy > viewHeight ? desired.cy : viewHeight};
    ::OffsetRect(&area, -m_nHorizontalOffset, -m_nVerticalOffset);
    content->ArrangeInRect(area);
    return SIZE{width, height};
}

void CQTKMarkupScrollViewer::SetScrollOffset(BOOL vertical, int value)
{
    if (!m_bNeverArranged && !m_bArrangeForced) {
        CQTKMarkupScrollBar* bar = GetScrollBar(vertical);
        int largest = 0;
        if (bar)
            largest = LargestPosition(bar->GetScrollInfo());
        if (largest < 0)
            largest = 0;
        if (value > largest)
            value = largest;
    }
    if (value < 0)
        value = 0;
    int& offset = vertical ? m_nVerticalOffset : m_nHorizontalOffset;
    if (offset != value) {
        offset = value;
        InvalidateArrange();
    }
}

void CQTKMarkupScrollViewer::OnScroll(BOOL vertical, int command, int position)
{
    CQTKMarkupScrollBar* bar = GetScrollBar(vertical);
    if (!bar)
        return;
    const SCROLLINFO& info = bar->GetScrollInfo();
    const int current = info.nPos;
    int largest = LargestPosition(info);
    if (largest < 0)
        largest = 0;
    const int page = static_cast<int>(info.nPage);
    int next = current;
    switch (command) {
    case SB_LINEUP: next = current - kLineStep > 0 ? current - kLineStep : 0; break;
    case SB_LINEDOWN: next = current + kLineStep < largest ? current + kLineStep : largest; break;
    case SB_PAGEUP: next = current - page > 0 ? current - page : 0; break;
    case SB_PAGEDOWN: next = current + page < largest ? current + page : largest; break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = largest; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = position; break;
    default: break;
    }
    SetScrollOffset(vertical, next);
}

void CQTKMarkupScrollViewer::OnMouseWheel(CQTKMarkupMouseWheelEventArgs* arguments)
{
    // One step per wheel message, whatever its delta; a negative delta turns towards the user.
    SetScrollOffset(TRUE, arguments->m_nDelta < 0 ? m_nVerticalOffset + kWheelStep : m_nVerticalOffset - kWheelStep);
    arguments->SetHandled();
}

namespace
{
struct RowInstaller
{
    RowInstaller()
    {
        SetMarkupClassRow(27, &CQTKMarkupScrollBar::RegisterTypeOnce);
        SetMarkupClassRow(28, &CQTKMarkupScrollBarGripper::RegisterTypeOnce);
        SetMarkupClassRow(29, &CQTKMarkupScrollViewer::RegisterTypeOnce);
    }
} g_rowInstaller;
}  // namespace
