/*
 * Implements the scroll bar's geometry, hit testing and mouse tracking. ComputeGeometry turns the
 * bar rectangle and SCROLLINFO into pixel positions in m_spi. ScrollPartAtPoint and
 * RunPartTracking read those positions, and TrackLoop moves the thumb inside the same structure
 * while dragging. RunPartTracking runs a modal message loop on its own stack and exposes its state
 * through m_pTracking; after each DoScroll and each dispatched message it checks a weak reference
 * to m_lifetime to learn whether the bar was destroyed meanwhile. Tick lists and a style value
 * live in a separately allocated ExtraState, which the destructor frees.
 */
#include "toolkit/base/scroll_base.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// State of one tracking run, kept on RunPartTracking's stack and visible through m_pTracking only
// while that run lasts.
struct QTKScrollTracking
{
    // Whether the cursor is inside part; arrow and page repeats fire only while it is.
    BOOL pressed;
    // For arrows and pages, the part's own rectangle. For a drag, an enlarged tolerance rectangle,
    // outside which the thumb snaps back.
    RECT part;
    int index;       // 0 first arrow, 1 second arrow, 2 page before, 3 page after, 4 thumb, -1 none
    UINT_PTR timer;
    // Thumb start minus the cursor coordinate at grab time, or minus half the thumb length for a
    // jump, so the thumb keeps its place under the cursor.
    int dragOffset;
    // The thumb pixel last applied; a mouse message that maps to the same pixel changes nothing.
    int thumbPixel;
    // lastPos is the position last sent with SB_THUMBTRACK; newPos is the position of the current
    // thumb pixel.
    int lastPos;
    int newPos;
    HWND hwnd;
    BOOL dragging;
    QTKScrollBarPosInfo* info;
    // Expires with the scroll base: the owner that hears a scroll may delete the bar.
    std::weak_ptr<char> alive;
    bool Gone() const { return alive.expired(); }
};

CQTKScrollBase::CQTKScrollBase()
    : m_bVertical(TRUE), m_bDisabled(FALSE), m_bSizeBox(FALSE), m_pTracking(nullptr), m_pExtraState(nullptr), m_bAnimating(FALSE),
      m_nRepeatDelay(0)
{
    std::memset(&m_spi, 0, sizeof(m_spi));
    // Always allocated, so the tick-list and style accessors use it without checking for null.
    m_pExtraState = new ExtraState{nullptr, 0, 0};
    // The only owner of this block. Tracking runs hold weak copies, which expire when the
    // destructor runs.
    m_lifetime = std::make_shared<char>(0);
}

CQTKScrollBase::~CQTKScrollBase()
{
    if (m_pExtraState)
    {
        std::free(m_pExtraState->buffer);
        delete m_pExtraState;
    }
}

// Lays out arrows, track and thumb along the bar's axis. For example, a vertical bar 0..200 with
// metric 17 and nMin 0, nMax 99, nPage 10, nPos 30 gives arrows of 17. It gives a thumb of
// max(MulDiv(166, 10, 100), 8) = 17, a track start of 17 and a scrollable length of 200 - (17 + 17
// + 17) = 149. The thumb then starts at 17 + MulDiv(30, 149, 90) = 67.
void CQTKScrollBase::ComputeGeometry(const RECT& rect, QTKScrollBarPosInfo* info, const SCROLLINFO& si)
{
    const QTKScrollMetrics metrics = GetScrollMetrics();
    info->rc = rect;
    info->pxExtraLimit = 0;
    info->fVert = m_bVertical;
    int metric;
    if (m_bVertical)
    {
        info->pxStart = rect.top;
        info->pxEnd = rect.bottom;
        info->pxAcrossStart = rect.left;
        info->pxAcrossEnd = rect.right;
        metric = metrics.cyVScroll;
    }
    else
    {
        info->pxStart = rect.left;
        info->pxEnd = rect.right;
        info->pxAcrossStart = rect.top;
        info->pxAcrossEnd = rect.bottom;
        metric = metrics.cxHScroll;
    }
    info->pxThumbLength = metric;
    info->posMin = si.nMin;
    info->posMax = si.nMax;
    // nPage is unsigned; a value that turns negative as an int is treated as no page.
    info->page = std::max(0, static_cast<int>(si.nPage));
    info->pos = std::max(std::min(si.nPos, si.nMax), si.nMin);

    const int length = info->pxEnd - info->pxStart;
    // Arrows shrink to half the bar when the bar is shorter than two arrows: a length of 20 with
    // metric 17 gives 10 each.
    const int a = std::min(length / 2, metric);
    info->pxFirstArrowEnd = info->pxStart + a;
    info->pxSecondArrowStart = info->pxEnd - a;

    // 64-bit so that a full int range does not wrap; a range that does not fit is "huge".
    long long range64 = static_cast<long long>(info->posMax) + 1 - info->posMin;
    int range = (range64 < 0 || range64 > 0x7FFFFFFF) ? 0x7FFFFFFF : static_cast<int>(range64);
    if (info->page != 0 && range != 0)
        info->pxThumbLength = std::max(::MulDiv(length - 2 * a, info->page, range), metric / 2);
    if (metrics.cThumb > 0)
        info->pxThumbLength = metrics.cThumb;

    info->pxTrackStart = info->pxStart + a;
    info->pxScrollable = info->pxEnd - (info->pxTrackStart + a + info->pxThumbLength);
    const int pageOrOne = std::max(info->page, 1);
    // When the whole range is one page, the thumb sits one pixel before the track start.
    if (range == pageOrOne)
    {
        info->pxThumbStart = info->pxTrackStart - 1;
        info->pxThumbEnd = info->pxTrackStart - 1 + info->pxThumbLength;
    }
    else
    {
        const int t = ::MulDiv(info->pos - info->posMin, info->pxScrollable, range - pageOrOne);
        info->pxThumbStart = info->pxTrackStart + t;
        info->pxThumbEnd = info->pxThumbStart + info->pxThumbLength;
    }
}

// Refreshes m_spi from GetScrollBarRect and GetScrollInfo; hit tests and tracking read only m_spi,
// so this must run after the size or range changes.
void CQTKScrollBase::UpdateScrollGeometry()
{
    RECT rc = {};
    GetScrollBarRect(&rc);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    GetScrollInfo(&si);
    ComputeGeometry(rc, &m_spi, si);
}

// Tests the up arrow first, then the extra zone beyond pxExtraLimit (only when that limit is
// positive), then the down arrow, then the areas before, on and after the thumb. Returns 0 for a
// disabled bar, a size box, or a point outside the bar.
int CQTKScrollBase::ScrollPartAtPoint(POINT pt) const
{
    if (m_bDisabled || m_bSizeBox || !::PtInRect(&m_spi.rc, pt))
        return 0;
    const int c = m_spi.fVert ? pt.y : pt.x;
    if (c < m_spi.pxFirstArrowEnd)
        return QTK_HTSCROLLUP;
    if (m_spi.pxExtraLimit > 0 && m_spi.pxExtraLimit < c)
        return QTK_HTSCROLLPOPUP;
    if (c >= m_spi.pxSecondArrowStart)
        return QTK_HTSCROLLDOWN;
    if (c < m_spi.pxThumbStart)
        return QTK_HTSCROLLUPPAGE;
    if (c < m_spi.pxThumbEnd)
        return QTK_HTSCROLLTHUMB;
    return QTK_HTSCROLLDOWNPAGE;
}

// TRUE only while a RunPartTracking run is in progress; view may be null to ask just that.
BOOL CQTKScrollBase::GetTrackingView(QTKScrollTrackingView* view) const
{
    if (!m_pTracking)
        return FALSE;
    if (view)
    {
        view->pressed = m_pTracking->pressed;
        view->dragging = m_pTracking->dragging;
        view->newPos = m_pTracking->newPos;
    }
    return TRUE;
}

void CQTKScrollBase::SetTickList(const double* ticks, int count)
{
    // The copy is made before the old list goes: a caller may hand back the list it read.
    void* copy = nullptr;
    // The cap keeps the byte count inside 32 bits.
    if (ticks && count > 0 && static_cast<size_t>(count) <= 0x0FFFFFFF / sizeof(double))
    {
        copy = std::malloc(sizeof(double) * static_cast<size_t>(count));
        if (copy)
            std::memcpy(copy, ticks, sizeof(double) * static_cast<size_t>(count));
    }
    std::free(m_pExtraState->buffer);
    m_pExtraState->buffer = copy;
    // A null list, a count of zero or less, a count over the cap, or a failed allocation all leave
    // an empty list.
    m_pExtraState->tickCount = copy ? count : 0;
}

const double* CQTKScrollBase::GetTickList(int* count) const
{
    if (count)
        *count = m_pExtraState->tickCount;
    // The pointer stays valid until the next SetTickList or the bar's destruction.
    return static_cast<const double*>(m_pExtraState->buffer);
}

void CQTKScrollBase::SetStyleValue(DWORD value)
{
    m_pExtraState->value = value;
}

DWORD CQTKScrollBase::GetStyleValue() const
{
    return m_pExtraState->value;
}

// Maps a thumb pixel to a position. The last reachable position is posMax - (page - 1); with the
// numbers from ComputeGeometry that is 90. Pixel 67 gives MulDiv(90, 50, 149) = 30. Pixels before
// the track give posMin, and pixels at or past its end give the last position.
int ScrollPosFromTrackPixel(const QTKScrollBarPosInfo& info, int pixel)
{
    const int last = info.posMax - (info.page != 0 ? info.page - 1 : 0);
    if (pixel < info.pxTrackStart)
        return info.posMin;
    if (pixel < info.pxTrackStart + info.pxScrollable)
    {
        if (info.pxScrollable == 0)
            return info.posMin - 1;
        return info.posMin + ::MulDiv(last - info.posMin, pixel - info.pxTrackStart, info.pxScrollable);
    }
    return last;
}

// Cell n of a vertical strip lies n - 1 heights below cell 1: with a height of 20, n = 3 moves the
// cell down 40.
RECT GetVerticalStripCell(const RECT& cell1, int n)
{
    RECT rc = cell1;
    ::OffsetRect(&rc, 0, (n - 1) * (cell1.bottom - cell1.top));
    return rc;
}

namespace
{
// from and to run along the bar; across the bar, the rectangle spans its full width.
RECT PartRect(const QTKScrollBarPosInfo& info, int from, int to)
{
    RECT rc;
    if (info.fVert)
        ::SetRect(&rc, info.pxAcrossStart, from, info.pxAcrossEnd, to);
    else
        ::SetRect(&rc, from, info.pxAcrossStart, to, info.pxAcrossEnd);
    return rc;
}

POINT CursorInClient(HWND hwnd)
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    ::ScreenToClient(hwnd, &pt);
    return pt;
}

bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}
} // namespace

// Redraws and returns true only when the pressed state actually changes.
bool CQTKScrollBase::RetestPressed(QTKScrollTracking& t, POINT pt)
{
    BOOL pressed = ::PtInRect(&t.part, pt);
    if (pressed != t.pressed)
    {
        t.pressed = pressed;
        RedrawScrollBar();
        return true;
    }
    return false;
}

// Classifies the press at pt, then either starts a thumb drag or presses an arrow or page part
// with auto-repeat, and runs TrackLoop until capture is released. With jump set, a press on a page
// area or the thumb becomes a drag with the thumb centred on the cursor. Afterwards it keeps
// pumping messages while an animation runs.
void CQTKScrollBase::RunPartTracking(HWND hwnd, POINT pt, QTKScrollBarPosInfo* info, BOOL jump)
{
    if (!hwnd || !info)
        return;
    // Every scroll is sent to the owner, and every message dispatched while the bar tracks may
    // reach it: an owner that deletes the bar ends the tracking there, touching nothing of it.
    QTKScrollTracking t = {};
    t.hwnd = hwnd;
    t.info = info;
    t.index = -1;
    t.alive = m_lifetime;
    m_pTracking = &t;
    const int c = info->fVert ? pt.y : pt.x;
    bool drag = false;
    if (c < info->pxFirstArrowEnd)
    {
        t.index = 0;
        info->ht = QTK_HTSCROLLUP;
        t.part = PartRect(*info, info->pxStart, info->pxFirstArrowEnd);
    }
    else if (c >= info->pxSecondArrowStart)
    {
        t.index = 1;
        info->ht = QTK_HTSCROLLDOWN;
        t.part = PartRect(*info, info->pxSecondArrowStart, info->pxEnd);
    }
    else if (c < info->pxThumbStart)
    {
        t.index = 2;
        info->ht = QTK_HTSCROLLUPPAGE;
        t.part = PartRect(*info, info->pxFirstArrowEnd, info->pxThumbStart);
    }
    else if (c < info->pxThumbEnd)
    {
        drag = true;
        info->ht = QTK_HTSCROLLTHUMB;
    }
    else
    {
        t.index = 3;
        info->ht = QTK_HTSCROLLDOWNPAGE;
        t.part = PartRect(*info, info->pxThumbEnd, info->pxSecondArrowStart);
    }
    bool centred = false;
    if (jump && (t.index == 2 || t.index == 3 || drag))
    {
        drag = true;
        centred = true;
        t.dragOffset = -info->pxThumbLength / 2;
        info->ht = QTK_HTSCROLLTHUMB;
    }

    const UINT dblClick = ::GetDoubleClickTime();
    if (drag)
    {
        // A thumb that fills the whole track cannot move: tracking ends with no capture and no
        // scroll.
        const int trackLength = info->pxSecondArrowStart - info->pxFirstArrowEnd;
        if (info->pxThumbLength < trackLength)
        {
            t.index = 4;
            t.dragging = TRUE;
            // The drag stays valid from two thumb sizes beyond each end of the bar and eight bar
            // widths to either side.
            const int barAcross = info->pxAcrossEnd - info->pxAcrossStart;
            const int thumbSize = ::GetSystemMetrics(info->fVert ? SM_CYVTHUMB : SM_CXHTHUMB);
            t.part = PartRect(*info, info->pxStart - 2 * thumbSize, info->pxEnd + 2 * thumbSize);
            if (info->fVert)
            {
                t.part.left -= 8 * barAcross;
                t.part.right += 8 * barAcross;
            }
            else
            {
                t.part.top -= 8 * barAcross;
                t.part.bottom += 8 * barAcross;
            }
            info->pxDragThumbStart = info->pxThumbStart;
            t.lastPos = t.newPos = info->pos;
            if (!centred)
                t.dragOffset = info->pxThumbStart - c;
            t.thumbPixel = info->pxThumbStart;
            ::SetCapture(hwnd);
            if (centred)
            {
                // Jump: the thumb centres on the cursor at once.
                int pixel = c + t.dragOffset;
                pixel = std::max(info->pxTrackStart, std::min(pixel, info->pxTrackStart + info->pxScrollable));
                t.newPos = ScrollPosFromTrackPixel(*info, pixel);
                info->pxThumbStart = pixel;
                info->pxThumbEnd = pixel + info->pxThumbLength;
                t.lastPos = t.newPos;
            }
            // One SB_THUMBTRACK is sent at once, so the owner sees the starting position (or the
            // jump's new position) before any mouse movement.
            DoScroll(SB_THUMBTRACK, t.newPos);
            if (t.Gone())
                return EndTrackingOfGoneBar(hwnd);
            RedrawScrollBar();
        }
        else
        {
            m_pTracking = nullptr;
            return;
        }
    }
    else
    {
        ::SetCapture(hwnd);
        t.pressed = ::PtInRect(&t.part, pt);
        RedrawScrollBar();
        if (t.pressed)
        {
            // The first repeat waits four fifths of the double-click time, 400 ms for 500;
            // TrackLoop then repeats at a tenth.
            m_nRepeatDelay = static_cast<int>(dblClick * 4 / 5);
            t.timer = ::SetTimer(hwnd, QTK_SCROLL_REPEAT_TIMER, static_cast<UINT>(m_nRepeatDelay), nullptr);
            // index doubles as the scroll code: 0 SB_LINEUP, 1 SB_LINEDOWN, 2 SB_PAGEUP, 3
            // SB_PAGEDOWN.
            DoScroll(t.index, 0);
            if (t.Gone())
                return EndTrackingOfGoneBar(hwnd);
        }
    }

    TrackLoop(t);
    if (t.Gone())
        return EndTrackingOfGoneBar(hwnd);

    // Normal end: stop the repeat timer, drop the tracking state, and redraw with the hot part
    // recomputed at the cursor's current position.
    if (::IsWindow(hwnd))
        ::KillTimer(hwnd, QTK_SCROLL_REPEAT_TIMER);
    m_pTracking = nullptr;
    if (::IsWindow(hwnd))
    {
        info->ht = ScrollPartAtPoint(CursorInClient(hwnd));
        RedrawScrollBar();
    }
    // While an animation runs, its timer messages go straight to OnAnimationTimer; the bar may
    // vanish while other messages are dispatched.
    while (::IsWindow(hwnd) && m_bAnimating)
    {
        MSG msg;
        if (!::GetMessageW(&msg, nullptr, 0, 0))
        {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_TIMER && msg.wParam == QTK_SCROLL_ANIMATION_TIMER && msg.hwnd == hwnd)
            OnAnimationTimer();
        else
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (t.Gone())
            return;
    }
}

void CQTKScrollBase::EndTrackingOfGoneBar(HWND hwnd)
{
    // Only the window's own state: the object is gone. A window that outlives it (a bar the
    // owner deleted without destroying its window) keeps no capture or timer of the loop.
    if (::IsWindow(hwnd))
        ::KillTimer(hwnd, QTK_SCROLL_REPEAT_TIMER);
    if (::GetCapture() == hwnd)
        ::ReleaseCapture();
}

// Pumps messages while the window exists and holds the capture; releasing the capture is what ends
// the loop. Every DoScroll, animation step or dispatched message may destroy the bar, so each is
// followed by a Gone check and a return that touches nothing else.
void CQTKScrollBase::TrackLoop(QTKScrollTracking& t)
{
    QTKScrollBarPosInfo* info = t.info;
    const UINT dblClick = ::GetDoubleClickTime();
    auto endTracking = [&]() { ::ReleaseCapture(); };
    while (::IsWindow(t.hwnd) && ::GetCapture() == t.hwnd)
    {
        MSG msg;
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0)
        {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0 || !::IsWindow(t.hwnd))
            break;
        // The repeat timer does nothing during a drag. Otherwise it re-tests the cursor and, while
        // pressed, scrolls again at a tenth of the double-click time (50 ms for 500).
        if (msg.message == WM_TIMER && msg.hwnd == t.hwnd && msg.wParam == QTK_SCROLL_REPEAT_TIMER)
        {
            if (!t.dragging)
            {
                RetestPressed(t, CursorInClient(t.hwnd));
                if (t.pressed)
                {
                    m_nRepeatDelay = static_cast<int>(dblClick / 10);
                    ::SetTimer(t.hwnd, QTK_SCROLL_REPEAT_TIMER, static_cast<UINT>(m_nRepeatDelay), nullptr);
                    DoScroll(t.index, 0);
                    if (t.Gone())
                        return;
                }
            }
            continue;
        }
        if (msg.message == WM_TIMER && msg.hwnd == t.hwnd && msg.wParam == QTK_SCROLL_ANIMATION_TIMER)
        {
            OnAnimationTimer();
            if (t.Gone())
                return;
            continue;
        }
        // Messages other than mouse messages go through normal dispatch, where the owner may act
        // on the bar.
        if (!IsMouseMessage(msg.message))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            if (t.Gone())
                return;
            continue;
        }
        // Coordinates are signed, so positions left of or above the window stay negative. Messages
        // for another window are converted into this window's client coordinates.
        POINT pt = {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
        if (msg.hwnd != t.hwnd)
        {
            ::ClientToScreen(msg.hwnd, &pt);
            ::ScreenToClient(t.hwnd, &pt);
        }
        if (!t.dragging)
        {
            // The page areas end at the thumb, which the page scrolls have moved, so their
            // rectangles are rebuilt before each test.
            if (t.index == 2)
                t.part = PartRect(*info, info->pxFirstArrowEnd, info->pxThumbStart);
            else if (t.index == 3)
                t.part = PartRect(*info, info->pxThumbEnd, info->pxSecondArrowStart);
            const BOOL wasPressed = t.pressed;
            RetestPressed(t, pt);
            UINT interval = 0;
            // Moving back into the part restarts the repeat at the short interval, and a second
            // button press restarts it at the long one; either scrolls at once. Button up ends
            // tracking.
            if (msg.message == WM_MOUSEMOVE)
                interval = dblClick / 10;
            else if (msg.message == WM_LBUTTONDOWN)
            {
                ::KillTimer(t.hwnd, QTK_SCROLL_REPEAT_TIMER);
                interval = dblClick * 4 / 5;
            }
            else if (msg.message == WM_LBUTTONUP)
            {
                endTracking();
                continue;
            }
            else
                continue;
            if (t.pressed && !wasPressed)
            {
                m_nRepeatDelay = static_cast<int>(interval);
                ::SetTimer(t.hwnd, QTK_SCROLL_REPEAT_TIMER, interval, nullptr);
                DoScroll(t.index, 0);
                if (t.Gone())
                    return;
            }
            continue;
        }
        // Dragging the thumb.
        if (msg.message == WM_LBUTTONUP || (msg.message == WM_MOUSEMOVE && !(msg.wParam & MK_LBUTTON)))
        {
            endTracking();
            continue;
        }
        const int c = info->fVert ? pt.y : pt.x;
        int pixel;
        // Outside the tolerance rectangle the thumb returns to where the drag began, unless the
        // metrics fix the thumb length.
        if (::PtInRect(&t.part, pt) || GetScrollMetrics().cThumb > 0)
        {
            pixel = c + t.dragOffset;
            pixel = std::max(info->pxTrackStart, std::min(pixel, info->pxTrackStart + info->pxScrollable));
        }
        else
            pixel = info->pxDragThumbStart;
        // The thumb is redrawn only when its pixel changes, and SB_THUMBTRACK is sent only when
        // that pixel maps to a new position.
        if (pixel != t.thumbPixel)
        {
            t.thumbPixel = pixel;
            t.newPos = ScrollPosFromTrackPixel(*info, pixel);
            if (t.newPos != t.lastPos)
            {
                DoScroll(SB_THUMBTRACK, t.newPos);
                if (t.Gone())
                    return;
                t.lastPos = t.newPos;
            }
            info->pxThumbStart = pixel;
            info->pxThumbEnd = pixel + info->pxThumbLength;
            RedrawScrollBar();
        }
    }
}
