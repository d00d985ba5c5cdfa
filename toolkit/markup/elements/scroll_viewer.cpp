/*
 * Implements a scroll viewer that holds one content element with optional vertical and horizontal
 * bars and a corner gripper, together with the bar that drives it. Measure reads each visibility
 * setting (0 none, 1 automatic, 2 shown, as the code treats them), creates or drops the bars, and
 * resets the offset of any axis that loses its bar. Arrange clamps the offsets, hands each bar a
 * SCROLLINFO and places the content shifted by the offsets. A bar computes its geometry when
 * arranged and paints either themed or classic parts. On a left press the bar runs its own message
 * loop while it holds capture, turning mouse and timer messages into commands that travel through
 * Notify, OnScroll and SetScrollOffset to a new arrange. Pointer, key and timer calls go through a
 * replaceable seam.
 */
#include "toolkit/markup/elements/scroll_viewer.h"

#include <memory>

#include "platform/winapp.h"
#include "toolkit/base/scroll_base.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/markup/core/device_context.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/routed_event.h"
#include "toolkit/markup/core/value_converters.h"
#include "toolkit/markup/core/value_objects.h"
#include "toolkit/markup/elements/element_automation.h"

namespace
{
// The largest int, passed as a measure constraint to mean the content may grow without limit along
// that axis.
const int kUnbounded = 2147483647;
// Pixels moved per wheel message.
const int kWheelStep = 48;
// A line is 16 pixels whatever the screen's dpi.
const int kLineStep = 16;

// The largest position a bar can scroll to.
int LargestPosition(const SCROLLINFO& info)
{
    // With nMax 999 and nPage 200 this gives 999 - 199 = 800, so the last page ends exactly on
    // nMax; a page of 0 or 1 leaves nMax itself.
    return info.nPage >= 2 ? info.nMax - (static_cast<int>(info.nPage) - 1) : info.nMax;
}

// Visual-style parts and states of the "SCROLLBAR" class.
const int kArrowPart = 1;
const int kThumbHorzPart = 2;
const int kThumbVertPart = 3;
const int kLowerTrackHorzPart = 4;
const int kUpperTrackHorzPart = 5;
const int kLowerTrackVertPart = 6;
const int kUpperTrackVertPart = 7;
const int kGripperHorzPart = 8;
const int kGripperVertPart = 9;
// Each arrow direction owns four consecutive states starting at its base; OnRender adds the state,
// counted from 1, minus one.
const int kArrowUpBase = 1;
const int kArrowDownBase = 5;
const int kArrowLeftBase = 9;
const int kArrowRightBase = 13;

QTKScrollBarTrackingSeam SystemTrackingSeam()
{
    // The real system calls, used whenever no other seam has been installed.
    return QTKScrollBarTrackingSeam{&::GetMessagePos, &::GetCursorPos, &::GetKeyState, &::SetTimer, &::KillTimer};
}

QTKScrollBarTrackingSeam& TrackingSeam()
{
    // A function-local static, so the seam exists on first use whatever the order of static
    // initialization.
    static QTKScrollBarTrackingSeam seam = SystemTrackingSeam();
    return seam;
}

using DedicatedDC = CQTKMarkupDedicatedDCScope;

// The bar and its context stay alive while a part is held: a handler or timer that the nested
// loop dispatches may release the tree, and the code after the loop still uses both.
class TrackingHold
{
public:
    TrackingHold(CQTKMarkupScrollBar* bar, CQTKMarkupContext* context) : m_bar(bar), m_context(context)
    {
        m_bar->AddRef();
        m_context->AddRef();
    }
    ~TrackingHold()
    {
        // The bar first: its last release still reports to the context.
        m_bar->Release();
        m_context->Release();
    }
    TrackingHold(const TrackingHold&) = delete;
    TrackingHold& operator=(const TrackingHold&) = delete;

private:
    CQTKMarkupScrollBar* m_bar;
    CQTKMarkupContext* m_context;
};
}  // namespace

QTKScrollBarTrackingSeam SetScrollBarTrackingSeam(const QTKScrollBarTrackingSeam* seam)
{
    // The previous seam is returned so a caller can restore it; a null argument puts the system
    // calls back.
    const QTKScrollBarTrackingSeam old = TrackingSeam();
    TrackingSeam() = seam ? *seam : SystemTrackingSeam();
    return old;
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupScrollBar

IMPLEMENT_MARKUP_CLASS(CQTKMarkupScrollBar, CQTKMarkupControl, nullptr)

void CQTKMarkupScrollBar::SetScrollInfo(const SCROLLINFO& info)
{
    // Only nMax, nPage and nPos are compared, so a change to nMin alone is ignored; an unchanged
    // triple leaves the geometry and the forced-arrange flag untouched.
    if (info.nMax == m_scrollInfo.nMax && info.nPage == m_scrollInfo.nPage && info.nPos == m_scrollInfo.nPos)
        return;
    m_scrollInfo = info;
    m_bArrangeForced = TRUE;
}

// Worked example, vertical bar 100 high with an arrow metric of 17 and nMin 0, nMax 999, nPage
// 200, nPos 400. The arrows are 17 each (17 is under half of 100), so the track runs from 17 to
// 83. The thumb would be MulDiv(66, 200, 1000) = 13, raised to the least of 16. Travel is 100 - 17
// - 17 - 16 = 50, the divisor is 1000 - 200 = 800, and the thumb starts at 17 + MulDiv(400, 50,
// 800) = 42.
void CQTKMarkupScrollBar::CalcGeometry(CGeometry& g, const RECT& rect, BOOL vertical, const SCROLLINFO& info)
{
    // The hot part and the start of a running drag outlive a new layout.
    const int hot = g.nHotPart;
    const int dragStart = g.pxDragStart;
    g = CGeometry{};
    g.nHotPart = hot;
    g.pxDragStart = dragStart;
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
    // A page too large for an int is held at the largest int instead of wrapping negative.
    g.nPage = info.nPage > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(info.nPage);
    g.nMin = info.nMin;
    g.nMax = info.nMax;
    const int range = g.nMax - g.nMin + 1;
    // On a bar shorter than two arrows, each arrow takes half the bar and the track is empty.
    const int arrow = (g.pxBarEnd - g.pxBarStart) / 2 < arrowMetric ? (g.pxBarEnd - g.pxBarStart) / 2 : arrowMetric;
    g.pxFirstArrowEnd = g.pxBarStart + arrow;
    g.pxSecondArrowStart = g.pxBarEnd - arrow;
    if (g.nPage != 0) {
        // The thumb is never shorter than 16 pixels or half the arrow metric, whichever is larger.
        const int least = arrowMetric / 2 > 16 ? arrowMetric / 2 : 16;
        const int length = ::MulDiv(g.pxSecondArrowStart - g.pxFirstArrowEnd, g.nPage, range);
        g.pxThumbLength = length > least ? length : least;
    }
    g.pxTrackStart = g.pxBarStart + arrow;
    g.pxTravel = g.pxBarEnd - g.pxTrackStart - arrow - g.pxThumbLength;
    // When the page covers the whole range the divisor is 0 and the thumb sits at the track start;
    // a page of 0 divides as if it were 1.
    const int divisor = g.nPage < range ? range - (g.nPage > 1 ? g.nPage : 1) : 0;
    g.pxThumbStart = divisor ? g.pxTrackStart + ::MulDiv(g.nPos - g.nMin, g.pxTravel, divisor) : g.pxTrackStart;
    g.pxThumbEnd = g.pxThumbStart + g.pxThumbLength;
}

int CQTKMarkupScrollBar::HitTest(POINT point) const
{
    const CGeometry& g = m_geometry;
    // When the page is larger than the range, for example nMax 99 with nPage 200, the bar is
    // inactive and nothing on it can be hit.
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
    // The bar repaints only when the part under the pointer changes.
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
    // Orientation 1 is vertical; the bar asks only for its system thickness and takes whatever
    // length arrange gives it.
    return m_nOrientation == 1 ? SIZE{::GetSystemMetrics(SM_CXVSCROLL), 0} : SIZE{0, ::GetSystemMetrics(SM_CYHSCROLL)};
}

SIZE CQTKMarkupScrollBar::ArrangeOverride(int width, int height)
{
    // Geometry is rebuilt on each arrange from the last SCROLLINFO given to SetScrollInfo.
    CalcGeometry(m_geometry, RECT{0, 0, width, height}, m_nOrientation == 1, m_scrollInfo);
    return SIZE{width, height};
}

RECT CQTKMarkupScrollBar::Span(int from, int to) const
{
    const CGeometry& g = m_geometry;
    // from and to run along the bar; the rectangle always spans the bar's full thickness.
    return g.bVertical ? RECT{g.pxBarTop, from, g.pxBarBottom, to} : RECT{from, g.pxBarTop, to, g.pxBarBottom};
}

void CQTKMarkupScrollBar::OnRender(CQTKMarkupDrawingContext* dc)
{
    const CGeometry& g = m_geometry;
    if (!dc || g.pxBarBottom <= g.pxBarTop)
        return;
    const BOOL vertical = g.bVertical;
    int pressed = 0;
    int hot = 0;
    // While a part is held, it shows as pressed only while the thumb is being dragged or the
    // pointer is inside the part; the hot highlight is shown only when nothing is held.
    if (m_pTracking) {
        if (m_pTracking->bDragging || m_pTracking->bPointerInside)
            pressed = g.nHotPart;
    } else {
        hot = g.nHotPart;
    }
    const BOOL active = g.nMax - g.nPage - g.nMin >= 0;
    int thumbStart = g.pxThumbStart;
    int thumbEnd = g.pxThumbEnd;
    // An inactive bar, or a thumb that would run into the second arrow, gets a zero-length thumb
    // at the track start, so the whole track is drawn as the part after the thumb.
    if (!active || thumbEnd > g.pxSecondArrowStart)
        thumbStart = thumbEnd = g.pxFirstArrowEnd;

    CQTKWinThemeWrapper theme(TRUE);
    theme.OpenThemeData(nullptr, L"SCROLLBAR");
    DedicatedDC target(dc, g.rcBar);
    HDC hdc = target.Get();
    // Without a device context nothing is drawn.
    if (!hdc)
        return;
    RECT first = target.Moved(Span(g.pxBarStart, g.pxFirstArrowEnd));
    RECT second = target.Moved(Span(g.pxSecondArrowStart, g.pxBarEnd));
    RECT track = target.Moved(Span(g.pxFirstArrowEnd, g.pxSecondArrowStart));
    RECT before = target.Moved(Span(g.pxFirstArrowEnd, thumbStart));
    RECT thumb = target.Moved(Span(thumbStart, thumbEnd));
    RECT after = target.Moved(Span(thumbEnd, g.pxSecondArrowStart));

    if (theme.IsThemedAndOpen()) {
        // States 4 disabled, 3 pressed, 2 hot and 1 normal. For example, a pressed down arrow on a
        // vertical bar uses 5 + 3 - 1 = 7.
        auto state = [&](int part) { return !active ? 4 : part == pressed ? 3 : part == hot ? 2 : 1; };
        theme.DrawThemeBackground(hdc, kArrowPart, (vertical ? kArrowUpBase : kArrowLeftBase) + state(HitFirstArrow) - 1,
                                  &first, nullptr);
        theme.DrawThemeBackground(hdc, kArrowPart,
                                  (vertical ? kArrowDownBase : kArrowRightBase) + state(HitSecondArrow) - 1, &second,
                                  nullptr);
        // An empty track leaves only the two arrows drawn.
        if (::IsRectEmpty(&track))
            return;
        if (!::IsRectEmpty(&before))
            theme.DrawThemeBackground(hdc, vertical ? kLowerTrackVertPart : kLowerTrackHorzPart, state(HitPageBefore),
                                      &before, nullptr);
        if (!::IsRectEmpty(&thumb)) {
            const int thumbState = state(HitThumb);
            theme.DrawThemeBackground(hdc, vertical ? kThumbVertPart : kThumbHorzPart, thumbState, &thumb, nullptr);
            // The gripper is drawn only on a thumb longer than 13 pixels, in the same state as the
            // thumb.
            if (thumbEnd - thumbStart > 13)
                theme.DrawThemeBackground(hdc, vertical ? kGripperVertPart : kGripperHorzPart, thumbState, &thumb,
                                          nullptr);
        }
        if (!::IsRectEmpty(&after))
            theme.DrawThemeBackground(hdc, vertical ? kUpperTrackVertPart : kUpperTrackHorzPart, state(HitPageAfter),
                                      &after, nullptr);
        return;
    }

    // Classic drawing, used when no visual style is open.
    const UINT inactive = active ? 0 : DFCS_INACTIVE;
    ::DrawFrameControl(hdc, &first, DFC_SCROLL,
                       (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | (pressed == HitFirstArrow ? DFCS_PUSHED : 0) |
                           inactive);
    ::DrawFrameControl(hdc, &second, DFC_SCROLL,
                       (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | (pressed == HitSecondArrow ? DFCS_PUSHED : 0) |
                           inactive);
    // The track in the brush the desktop's default procedure answers for scroll bars (a dither
    // of the two colours set here when the highlight is the window colour). Asked in this
    // process: a message sent to the desktop would hand our DC to another process and bring
    // back a brush handle that is only valid there.
    ::SetBkColor(hdc, ::GetSysColor(COLOR_3DHILIGHT));
    ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNFACE));
    HWND desktop = ::GetDesktopWindow();
    HBRUSH brush = reinterpret_cast<HBRUSH>(::DefWindowProcW(desktop, WM_CTLCOLORSCROLLBAR,
                                                             reinterpret_cast<WPARAM>(hdc),
                                                             reinterpret_cast<LPARAM>(desktop)));
    // If the desktop procedure gives no brush, the system scroll-bar colour is used instead.
    if (!brush)
        brush = ::GetSysColorBrush(COLOR_SCROLLBAR);
    ::FillRect(hdc, &track, brush);
    // A pressed page part is shown by inverting its stretch of the track.
    if (pressed == HitPageBefore)
        ::InvertRect(hdc, &before);
    // The thumb is filled with the button-face colour by an opaque ExtTextOutW with no text, then
    // given a raised edge.
    if (!::IsRectEmpty(&track) && !::IsRectEmpty(&thumb)) {
        ::SetBkColor(hdc, ::GetSysColor(COLOR_BTNFACE));
        ::ExtTextOutW(hdc, 0, 0, ETO_OPAQUE, &thumb, nullptr, 0, nullptr);
        RECT edge = thumb;
        ::DrawEdge(hdc, &edge, EDGE_RAISED, BF_RECT | BF_ADJUST);
    }
    if (pressed == HitPageAfter)
        ::InvertRect(hdc, &after);
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupScrollBar: holding a part

CQTKMarkupScrollBar::~CQTKMarkupScrollBar()
{
    delete m_pTracking;
}

void CQTKMarkupScrollBar::Notify(int command, int position)
{
    // Commands reach only a ScrollViewer that is the bar's logical parent; a bar elsewhere scrolls
    // nothing.
    if (CQTKMarkupScrollViewer* viewer = MarkupTypeCast<CQTKMarkupScrollViewer>(GetLogicalParent()))
        viewer->OnScroll(m_nOrientation == 1, command, position);
}

POINT CQTKMarkupScrollBar::ScreenToBar(POINT point)
{
    // The host's client point, less the offsets of the bar and its ancestors.
    if (m_pTracking)
        ::ScreenToClient(m_pTracking->hWnd, &point);
    // Each visual on the logical chain up to the root subtracts its offset, which yields bar
    // coordinates.
    for (CQTKMarkupObject* o = this; o; o = o->GetLogicalParent()) {
        if (CQTKMarkupVisual* visual = MarkupTypeCast<CQTKMarkupVisual>(o)) {
            point.x -= visual->m_ptVisualOffset.x;
            point.y -= visual->m_ptVisualOffset.y;
        }
    }
    return point;
}

void CQTKMarkupScrollBar::OnMouseLeftButtonDown(CQTKMarkupMouseButtonEventArgs* arguments)
{
    arguments->SetHandled();
    const CGeometry& g = m_geometry;
    // The press is always marked handled. An inactive bar does nothing, and so does a press while
    // a part is already held, which the nested loop could dispatch.
    if (g.nMax - g.nPage - g.nMin < 0 || m_pTracking)
        return;
    CQTKMarkupContext* context = GetMarkupContext();
    if (!context)
        return;
    // The host window is taken from the event first and falls back to the context's host.
    HWND host = arguments->m_hWnd ? arguments->m_hWnd : context->GetHostWindow();
    if (!::IsWindow(host))
        return;
    // Shift is read before the loop starts because it decides, at press time, whether the thumb
    // jumps to the pointer.
    const BOOL shift = TrackingSeam().getKeyState(VK_SHIFT) < 0;
    // The hold outlives RunTracking, including its cleanup after the loop.
    TrackingHold hold(this, context);
    RunTracking(context, host, arguments->GetPositionIn(this), shift);
}

void CQTKMarkupScrollBar::RunTracking(CQTKMarkupContext* context, HWND host, POINT point, BOOL shift)
{
    CGeometry& g = m_geometry;
    // The tracking state exists only for the length of this call and is deleted on every way out.
    m_pTracking = new CTracking{};
    CTracking& t = *m_pTracking;
    t.nCommand = TrackNone;
    t.hWnd = host;
    t.rcTrack = g.rcBar;
    t.pGeometry = &g;
    g.nHotPart = HitTest(point);
    BOOL started = TRUE;
    switch (g.nHotPart) {
    case HitFirstArrow:
        t.nCommand = TrackLineUp;
        // An arrow's part rectangle stays fixed; the page parts get the stretch between an arrow
        // and the thumb, which UpdatePartRect moves as the thumb moves.
        t.rcTrack = Span(g.pxBarStart, g.pxFirstArrowEnd);
        break;
    case HitSecondArrow:
        t.nCommand = TrackLineDown;
        t.rcTrack = Span(g.pxSecondArrowStart, g.pxBarEnd);
        break;
    case HitPageBefore:
        t.nCommand = TrackPageUp;
        t.rcTrack = Span(g.pxFirstArrowEnd, g.pxThumbStart);
        break;
    case HitPageAfter:
        t.nCommand = TrackPageDown;
        t.rcTrack = Span(g.pxThumbEnd, g.pxSecondArrowStart);
        break;
    case HitThumb:
        started = BeginThumbDrag(context, point);
        break;
    default:
        // Inside the bar but on no part: nothing to hold.
        started = FALSE;
        break;
    }
    // Shift turns a press on a page part or on the thumb into a drag centred on the pointer; arrow
    // presses ignore it.
    if (started && shift && t.nCommand != TrackLineUp && t.nCommand != TrackLineDown) {
        // The thumb's middle jumps to the pointer and follows it from there.
        if (t.nCommand != TrackDrag) {
            started = BeginThumbDrag(context, point);
            g.nHotPart = HitThumb;
        }
        // For example, with a thumb 16 long and the pointer at 60, the thumb is wanted at 52, so
        // its middle sits under the pointer.
        t.nThumbOffset = -(g.pxThumbLength / 2);
    }
    if (!started) {
        delete m_pTracking;
        m_pTracking = nullptr;
        return;
    }

    // The loop below runs only while this bar holds the capture, so releasing it from EndTracking
    // ends the loop.
    context->CaptureMouse(this);
    // The press itself goes through the tracker so the first command and the pressed look come at
    // once, not on the first timer tick.
    if (t.bDragging)
        TrackThumb(WM_LBUTTONDOWN, point);
    else
        TrackPart(WM_LBUTTONDOWN, point);

    while (context->GetCaptureElement() == this && ::IsWindow(host)) {
        MSG msg;
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The application's own loop must still see the quit.
            AfxPostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0)
            break;
        // The repeat timer on the host is consumed here and never dispatched.
        if (msg.message == WM_TIMER && msg.hwnd == host && msg.wParam == RepeatTimerId) {
            AutoRepeat();
            continue;
        }
        // Mouse-range messages are consumed by the tracker and never dispatched, so other elements
        // see no input while a part is held.
        if (msg.message >= WM_MOUSEFIRST && msg.message <= 0x020E) {
            const DWORD position = TrackingSeam().getMessagePos();
            // The SHORT casts keep negative screen coordinates, which monitors left of or above
            // the primary one produce.
            const POINT p = ScreenToBar(POINT{static_cast<SHORT>(LOWORD(position)), static_cast<SHORT>(HIWORD(position))});
            if (t.bDragging)
                TrackThumb(msg.message, p);
            else
                TrackPart(msg.message, p);
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }

    // A quit message, a destroyed host or a capture taken elsewhere ended the loop before the
    // release: the viewer still hears the end of the scroll, and the capture is not left behind.
    if (!t.bEnded)
        EndTracking();
    // The cursor is read again after the loop so the hot part matches where the pointer rests now.
    const BOOL hostAlive = ::IsWindow(host);
    POINT cursor = {};
    if (hostAlive) {
        TrackingSeam().killTimer(host, RepeatTimerId);
        TrackingSeam().getCursorPos(&cursor);
        cursor = ScreenToBar(cursor);
    }
    // Tracking is deleted before the hit test and repaint, so OnRender shows a hot part rather
    // than a pressed one.
    delete m_pTracking;
    m_pTracking = nullptr;
    if (hostAlive) {
        g.nHotPart = HitTest(cursor);
        InvalidateVisual();
    }
}

BOOL CQTKMarkupScrollBar::BeginThumbDrag(CQTKMarkupContext* context, POINT point)
{
    CGeometry& g = m_geometry;
    CTracking& t = *m_pTracking;
    // A thumb that fills the whole track cannot move.
    if (g.pxThumbLength >= g.pxSecondArrowStart - g.pxFirstArrowEnd)
        return FALSE;
    t.nCommand = TrackDrag;
    // The drag keeps following the pointer in a wide band around the bar; beyond it the thumb
    // goes back to where it was.
    const int across = 8 * (g.pxBarBottom - g.pxBarTop);
    const int along = 2 * ::GetSystemMetrics(g.bVertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    t.rcTrack = g.rcBar;
    if (g.bVertical)
        ::InflateRect(&t.rcTrack, across, along);
    else
        ::InflateRect(&t.rcTrack, along, across);
    // The starting pixel is kept so TrackThumb can put the thumb back when the pointer leaves the
    // band.
    g.pxDragStart = g.pxThumbStart;
    t.pxThumbStart = g.pxThumbStart;
    t.nLastPos = t.nNewPos = g.nPos;
    // The grab point is kept: a thumb at 42 grabbed at 50 gives -8, so the thumb keeps that
    // distance from the pointer as it moves.
    t.nThumbOffset = g.pxThumbStart - (g.bVertical ? point.y : point.x);
    t.bDragging = TRUE;
    context->CaptureMouse(this);
    // The drag opens with a track notification at the current position.
    Notify(SB_THUMBTRACK, g.nPos);
    return TRUE;
}

void CQTKMarkupScrollBar::UpdatePartRect()
{
    CTracking& t = *m_pTracking;
    const CGeometry& g = m_geometry;
    // Only page parts move; arrow rectangles stay as RunTracking set them.
    if (t.nCommand == TrackPageUp)
        t.rcTrack = Span(g.pxFirstArrowEnd, g.pxThumbStart);
    else if (t.nCommand == TrackPageDown)
        t.rcTrack = Span(g.pxThumbEnd, g.pxSecondArrowStart);
}

void CQTKMarkupScrollBar::TrackPart(UINT message, POINT point)
{
    CTracking& t = *m_pTracking;
    // Only mouse-range messages count, and none count once tracking has ended.
    if ((message & 0xFF00) != 0x0200 || t.bEnded)
        return;
    UpdatePartRect();
    const BOOL wasInside = t.bPointerInside;
    const BOOL inside = ::PtInRect(&t.rcTrack, point);
    if (inside != wasInside) {
        t.bPointerInside = inside;
        InvalidateVisual();
    }
    // With a double-click time of 500 ms, the first repeat comes after 400 ms from a press and
    // after 50 ms when the pointer moves back in.
    const UINT doubleClick = ::GetDoubleClickTime();
    UINT delay;
    switch (message) {
    case WM_LBUTTONDOWN:
        t.nTimer = 0;
        delay = doubleClick * 4 / 5;
        break;
    case WM_MOUSEMOVE:
        delay = doubleClick / 10;
        break;
    case WM_LBUTTONUP:
        EndTracking();
        return;
    default:
        return;
    }
    // A command fires only when the pointer enters the part, a press included; staying inside is
    // left to AutoRepeat. Reusing the timer id replaces any running timer.
    if (inside && !wasInside) {
        t.nTimer = TrackingSeam().setTimer(t.hWnd, RepeatTimerId, delay, nullptr);
        Notify(t.nCommand, 0);
    }
}

// On each tick the cursor is checked again; outside the part the tick sends no command and only
// updates the pressed look.
void CQTKMarkupScrollBar::AutoRepeat()
{
    CTracking& t = *m_pTracking;
    if (t.bDragging || t.bEnded)
        return;
    POINT cursor = {};
    TrackingSeam().getCursorPos(&cursor);
    const POINT point = ScreenToBar(cursor);
    UpdatePartRect();
    const BOOL inside = ::PtInRect(&t.rcTrack, point);
    if (inside != t.bPointerInside) {
        t.bPointerInside = inside;
        InvalidateVisual();
    }
    if (inside) {
        // While the pointer stays inside, each tick re-arms the timer at a tenth of the
        // double-click time and repeats the command.
        t.nTimer = TrackingSeam().setTimer(t.hWnd, RepeatTimerId, ::GetDoubleClickTime() / 10, nullptr);
        Notify(t.nCommand, 0);
    }
}

void CQTKMarkupScrollBar::TrackThumb(UINT message, POINT point)
{
    CTracking& t = *m_pTracking;
    if ((message & 0xFF00) != 0x0200 || t.bEnded)
        return;
    CGeometry& g = *t.pGeometry;
    // Outside the band the thumb goes back to where the drag began.
    int wanted = g.pxDragStart;
    if (::PtInRect(&t.rcTrack, point)) {
        wanted = (g.bVertical ? point.y : point.x) + t.nThumbOffset;
        // The thumb is clamped to the travel, from the track start to the track start plus the
        // travel.
        if (wanted > g.pxTrackStart + g.pxTravel)
            wanted = g.pxTrackStart + g.pxTravel;
        if (wanted < g.pxTrackStart)
            wanted = g.pxTrackStart;
    }
    if (wanted != t.pxThumbStart) {
        QTKScrollBarPosInfo info = {};
        info.posMin = g.nMin;
        info.posMax = g.nMax;
        info.page = g.nPage;
        info.pxTrackStart = g.pxTrackStart;
        info.pxScrollable = g.pxTravel;
        t.nNewPos = ScrollPosFromTrackPixel(info, wanted);
        // The viewer is told only when the pixel maps to a new position, even though the thumb is
        // redrawn at every new pixel.
        if (t.nNewPos != t.nLastPos) {
            Notify(SB_THUMBTRACK, t.nNewPos);
            t.nLastPos = t.nNewPos;
        }
        g.pxThumbStart = wanted;
        g.pxThumbEnd = wanted + g.pxThumbLength;
        t.pxThumbStart = wanted;
        InvalidateVisual();
    }
    // The drag also ends when the button is no longer down, which covers a release that was never
    // delivered to this loop.
    if (message == WM_LBUTTONUP || TrackingSeam().getKeyState(VK_LBUTTON) >= 0)
        EndTracking();
}

void CQTKMarkupScrollBar::EndTracking()
{
    CTracking& t = *m_pTracking;
    // Ending is marked first, so any later message in the same loop is ignored by both trackers.
    t.bEnded = TRUE;
    t.nCommand = 0;
    CQTKMarkupContext* context = GetMarkupContext();
    // The capture is released only if this bar still holds it; releasing it is what ends the loop
    // in RunTracking.
    if (context && context->GetCaptureElement() == this)
        context->ReleaseMouseCapture();
    if (t.bDragging) {
        // A drag ends with SB_THUMBPOSITION at the last reported position, then SB_ENDSCROLL.
        Notify(SB_THUMBPOSITION, t.nLastPos);
        InvalidateVisual();
    } else if (::IsWindow(t.hWnd)) {
        TrackingSeam().killTimer(t.hWnd, RepeatTimerId);
        t.nTimer = 0;
    }
    Notify(SB_ENDSCROLL, 0);
}

// ---------------------------------------------------------------------------------------------
// CQTKMarkupScrollBarGripper

IMPLEMENT_MARKUP_CLASS(CQTKMarkupScrollBarGripper, CQTKMarkupUIElement, nullptr)

void CQTKMarkupScrollBarGripper::OnRender(CQTKMarkupDrawingContext* dc)
{
    // The gripper fills only the square in the corner between the two bars.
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
    // Each bar and the gripper is detached and released the same way as when measure drops it.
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
    // The caller's pointer is cleared before the element is detached and released, so nothing
    // reads a released element through it.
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
    // An unset property gives the caller's default.
    return value ? value->m_nValue : unset;
}

CQTKMarkupScrollBar* CQTKMarkupScrollViewer::EnsureBar(CQTKMarkupScrollBar*& bar, int orientation)
{
    // Bars are created lazily; the viewer as logical parent is what lets Notify reach OnScroll.
    if (!bar) {
        bar = static_cast<CQTKMarkupScrollBar*>(
            CreateMarkupInstance(GetMarkupContext(), CQTKMarkupScrollBar::GetClassType()));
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
    // The order is content, vertical bar, horizontal bar, gripper, and the index counts only the
    // present ones; with no vertical bar, index 1 is the horizontal bar.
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
    // Unset, the vertical bar is shown and the horizontal one is not.
    int vertical = GetVisibilitySetting(m_pVerticalScrollBarVisibilityProperty, 2);
    int horizontal = GetVisibilitySetting(m_pHorizontalScrollBarVisibilityProperty, 0);
    // Whenever horizontal scrolling is allowed, the content may be as wide as it likes.
    int contentWidth = horizontal != 0 ? kUnbounded : width;
    int contentHeight = height;
    int barWidth = 0;
    int barHeight = 0;

    if (vertical == 1) {
        // Automatic vertical: the content is measured with unbounded height, and a bar appears
        // only if it is taller than the viewport; a height of 300 with content of 450 gives 2.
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
        // An axis that loses its bar goes back to offset 0, so its content shows from the start.
        m_nVerticalOffset = 0;
    }
    if (vertical == 2) {
        CQTKMarkupScrollBar* bar = EnsureBar(m_pVerticalBar, 1);
        bar->MeasureDesiredSize(dc, width, height);
        barWidth = bar->GetDesiredSize().cx;
        // A bounded content width gives up the bar's width, never going below 0.
        if (contentWidth != kUnbounded)
            contentWidth = contentWidth - barWidth > 0 ? contentWidth - barWidth : 0;
        contentHeight = kUnbounded;
    }

    if (horizontal == 1) {
        content->MeasureDesiredSize(dc, contentWidth, contentHeight);
        // Automatic horizontal is judged against the width minus any vertical bar; the vertical
        // decision is not revisited after a horizontal bar takes height.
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

    // The gripper exists exactly when both bars do.
    if (m_pVerticalBar && m_pHorizontalBar) {
        if (!m_pGripper) {
            m_pGripper = static_cast<CQTKMarkupScrollBarGripper*>(
                CreateMarkupInstance(GetMarkupContext(), CQTKMarkupScrollBarGripper::GetClassType()));
            m_pGripper->SetLogicalParent(this);
        }
    } else {
        CQTKMarkupUIElement* gripper = m_pGripper;
        m_pGripper = nullptr;
        RemoveElement(gripper);
    }

    // The last measure uses the final constraints, so the desired size that arrange reads matches
    // the bars chosen.
    content->MeasureDesiredSize(dc, contentWidth, contentHeight);
    const SIZE contentSize = content->GetDesiredSize();
    // long long keeps an unbounded content size plus a bar from overflowing before the sum is
    // clamped to the available size.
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
        // An offset past the end of shrunken content is pulled back: content of 500 in a view of
        // 300 at offset 350 becomes 200.
        if (m_nVerticalOffset > 0 && desired.cy < m_nVerticalOffset + viewHeight)
            m_nVerticalOffset = desired.cy - viewHeight > 0 ? desired.cy - viewHeight : 0;
        SCROLLINFO info = {};
        // nMax is one less than the content height, so the range equals the content height and the
        // page equals the visible height.
        info.nMax = desired.cy - 1;
        info.nPage = static_cast<UINT>(viewHeight > 0 ? viewHeight : 0);
        info.nPos = m_nVerticalOffset;
        m_pVerticalBar->SetScrollInfo(info);
        // The vertical bar stops at the view height, leaving the corner to the gripper.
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

    // The content gets at least the viewport's size and is shifted up and left by the offsets.
    RECT area = {0, 0, desired.cx > viewWidth ? desired.cx : viewWidth, desired.cy > viewHeight ? desired.cy : viewHeight};
    ::OffsetRect(&area, -m_nHorizontalOffset, -m_nVerticalOffset);
    content->ArrangeInRect(area);
    return SIZE{width, height};
}

void CQTKMarkupScrollViewer::SetScrollOffset(BOOL vertical, int value)
{
    // Until the first arrange, or while an arrange is forced, the bar's info may be stale and is
    // not used; only negatives are clamped, and ArrangeOverride trims any offset past the end.
    if (!m_bNeverArranged && !m_bArrangeForced) {
        CQTKMarkupScrollBar* bar = GetScrollBar(vertical);
        int largest = 0;
        if (bar)
            largest = LargestPosition(bar->GetScrollInfo());
        // Without a bar the largest position is 0, so the offset falls to 0.
        if (largest < 0)
            largest = 0;
        if (value > largest)
            value = largest;
    }
    if (value < 0)
        value = 0;
    int& offset = vertical ? m_nVerticalOffset : m_nHorizontalOffset;
    // An arrange is requested only when the offset actually changes.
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
    // Lines move by 16 pixels and pages by the visible size, both clamped to the range; at 10, a
    // line up gives 0.
    case SB_LINEUP: next = current - kLineStep > 0 ? current - kLineStep : 0; break;
    case SB_LINEDOWN: next = current + kLineStep < largest ? current + kLineStep : largest; break;
    case SB_PAGEUP: next = current - page > 0 ? current - page : 0; break;
    case SB_PAGEDOWN: next = current + page < largest ? current + page : largest; break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = largest; break;
    case SB_THUMBPOSITION:
    // Thumb commands take the reported position as is; SetScrollOffset clamps it.
    case SB_THUMBTRACK: next = position; break;
    // SB_ENDSCROLL and any other command leave the position unchanged.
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
        // Installs the three classes' registration functions in the class table when this file's
        // statics are initialized.
        SetMarkupClassRow(27, &CQTKMarkupScrollBar::RegisterTypeOnce);
        SetMarkupClassRow(28, &CQTKMarkupScrollBarGripper::RegisterTypeOnce);
        SetMarkupClassRow(29, &CQTKMarkupScrollViewer::RegisterTypeOnce);
    }
} g_rowInstaller;
}  // namespace
