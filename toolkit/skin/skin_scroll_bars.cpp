// Non-client scroll bars of frames: their rectangles and layout, painting, the modal tracking
// loop with its repeat timer, the size grip, and the control bases that keep the bars in step.
#include <algorithm>

#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_object_frame.h"
#include "toolkit/skin/skin_schema.h"

RECT CQTKSkinObjectFrame::GetScrollBarRect(int bar)
{
    // Returns the bar in window coordinates, with the origin at the window's top-left. The
    // exception is SB_CTL, whose bar fills the client area in client coordinates.
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    if (bar == SB_CTL)
        return client;
    RECT window = {};
    ::GetWindowRect(m_hWnd, &window);
    POINT origin = {0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    // Under right-to-left layout the client origin's x is measured from the window's right edge.
    if (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL)
        origin.x = window.right - origin.x;
    else
        origin.x -= window.left;
    origin.y -= window.top;
    ::OffsetRect(&client, origin.x, origin.y);
    CQTKSkinManagerMetrics* metrics = GetMetrics();
    // The skin's metrics take the place of the system sizes whenever the frame has them.
    const int cxV = metrics ? metrics->m_cxVScroll : ::GetSystemMetrics(SM_CXVSCROLL);
    const int cyH = metrics ? metrics->m_cyHScroll : ::GetSystemMetrics(SM_CYHSCROLL);
    if (bar == SB_VERT)
    {
        // The vertical bar sits just outside the client area, on the left for RTL or
        // left-scrollbar windows and on the right otherwise. The horizontal bar sits just below
        // the client area.
        if (IsRtlOrLeftScrollBar(m_hWnd))
            return RECT{client.left - cxV, client.top, client.left, client.bottom};
        return RECT{client.right, client.top, client.right + cxV, client.bottom};
    }
    return RECT{client.left, client.bottom, client.right, client.bottom + cyH};
}

void CQTKSkinObjectFrame::LayoutScrollBar(const RECT& rect, QTK_SKIN_SCROLLBAR& bar, const SCROLLINFO& info)
{
    CQTKSkinManagerMetrics* metrics = GetMetrics();
    // Arrow length is the vertical bar's arrow height or the horizontal bar's arrow width; the
    // smallest thumb is 16 pixels scaled for DPI.
    const int arrow = bar.vertical ? (metrics ? metrics->m_cyVScroll : ::GetSystemMetrics(SM_CYVSCROLL))
                                   : (metrics ? metrics->m_cxHScroll : ::GetSystemMetrics(SM_CXHSCROLL));
    QTKLayoutScrollBar(rect, bar, info, arrow, DpiScaleHorizontal(16));
}

void CQTKSkinObjectFrame::CalcScrollBarGeometry(QTK_SKIN_SCROLLBAR& bar)
{
    SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS};
    // When the call fails, the bar is laid out as range 0 to 0, page 0, position 0. That gives a
    // range of 1 and a divisor of 0, so the thumb is one arrow long and starts one pixel before
    // the track.
    if (!::GetScrollInfo(m_hWnd, bar.barType, &info))
        info = SCROLLINFO{sizeof(info), 0, 0, 0, 0, 0, 0};
    LayoutScrollBar(GetScrollBarRect(bar.barType), bar, info);
}

void CQTKSkinObjectFrame::UpdateScrollBars()
{
    const DWORD style = (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE);
    // Index 0 is the horizontal bar and index 1 the vertical one; their visibility follows the
    // WS_HSCROLL and WS_VSCROLL style bits.
    m_scrollBars[0].visible = (style & WS_HSCROLL) != 0;
    m_scrollBars[1].visible = (style & WS_VSCROLL) != 0;
    // Geometry is frozen during a drag. A layout from GetScrollInfo would otherwise move the thumb
    // away from where ScrollTrackStep placed it under the cursor.
    const BOOL dragging = m_pScrollTracking && m_pScrollTracking->bDragging;
    for (QTK_SKIN_SCROLLBAR& bar : m_scrollBars)
        if (bar.visible && !dragging)
            CalcScrollBarGeometry(bar);
}

BOOL CQTKSkinObjectFrame::IsScrollBarEnabled(const QTK_SKIN_SCROLLBAR& bar)
{
    // Enabled only when the range holds more than one page: min 0, max 99, page 100 is disabled,
    // while page 50 is enabled. The 64-bit arithmetic keeps full int ranges from overflowing.
    return (long long)bar.nMax - bar.nMin + 1 > (long long)bar.nPage;
}

void CQTKSkinObjectFrame::DrawScrollBar(CDC* pDC, QTK_SKIN_SCROLLBAR& bar)
{
    if (CQTKSkinManagerSchema* schema = GetSchema())
        schema->DrawThemeScrollBar(pDC, this, &bar);
}

void CQTKSkinObjectFrame::RedrawScrollBar(QTK_SKIN_SCROLLBAR& bar)
{
    if (!bar.visible || !m_hWnd || !::IsWindow(m_hWnd))
        return;
    // A control bar is drawn through the client DC and a frame bar through the window DC, matching
    // the coordinates GetScrollBarRect returns.
    HDC dc = bar.barType == SB_CTL ? ::GetDC(m_hWnd) : ::GetWindowDC(m_hWnd);
    if (!dc)
        return;
    {
        // Drawing goes through a buffer over the bar's rectangle; the inner scope ends the buffer
        // before the DC is released.
        CQTKBufferDCEx buffer(dc, GetScrollBarRect(bar.barType));
        if (!(m_pScrollTracking && m_pScrollTracking->bDragging))
        {
            // Outside a drag, a control rereads its own SCROLLINFO and a frame bar recomputes
            // through CalcScrollBarGeometry.
            if (bar.barType == SB_CTL)
            {
                SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS};
                ::GetScrollInfo(m_hWnd, SB_CTL, &info);
                LayoutScrollBar(GetScrollBarRect(SB_CTL), bar, info);
            }
            else
                CalcScrollBarGeometry(bar);
        }
        DrawScrollBar(&buffer, bar);
    }
    ::ReleaseDC(m_hWnd, dc);
}

void CQTKSkinObjectFrame::RefreshScrollBar(int index)
{
    // Any index other than 0 or 1 is ignored.
    if (index == 0 || index == 1)
        RedrawScrollBar(m_scrollBars[index]);
}

BOOL CQTKSkinObjectFrame::IsSizeGripVisible()
{
    RECT self = {};
    ::GetWindowRect(m_hWnd, &self);
    CQTKSkinManagerMetrics* metrics = GetMetrics();
    const int cxEdge = metrics ? metrics->m_cxEdge : ::GetSystemMetrics(SM_CXEDGE);
    const int cyEdge = metrics ? metrics->m_cyEdge : ::GetSystemMetrics(SM_CYEDGE);
    // Walks up through child windows that lack a full caption until it meets a resizable window.
    // The grip shows only when this window's bottom-right corner reaches that window's client
    // bottom-right, give or take one edge width.
    for (HWND w = m_hWnd; w;)
    {
        const DWORD style = (DWORD)::GetWindowLongW(w, GWL_STYLE);
        if (style & WS_THICKFRAME)
        {
            // A maximized resizable window shows no grip.
            if (style & WS_MAXIMIZE)
                return FALSE;
            RECT client = {};
            ::GetClientRect(w, &client);
            POINT corner = {client.right, client.bottom};
            ::ClientToScreen(w, &corner);
            return self.right + cxEdge >= corner.x && self.bottom + cyEdge >= corner.y;
        }
        if ((style & WS_CHILD) && (style & WS_CAPTION) != WS_CAPTION)
        {
            w = ::GetParent(w);
            continue;
        }
        // A captioned child or a non-resizable top-level window ends the walk with no grip.
        return FALSE;
    }
    return FALSE;
}

// --- tracking -------------------------------------------------------------------------------------

POINT CQTKSkinObjectFrame::TrackingPoint(const QTK_SCROLLBAR_TRACKING& state, POINT screen)
{
    // Frame bars are tracked in window coordinates and control bars in client coordinates,
    // matching how each bar was laid out.
    if (state.bNonClient)
        return ScreenToFrame(screen);
    ::ScreenToClient(m_hWnd, &screen);
    return screen;
}

void CQTKSkinObjectFrame::SendScrollCommand(QTK_SCROLLBAR_TRACKING& state, int code, int position)
{
    // hwndNotify is cleared when tracking ends, and that also stops the loop in TrackScrollBar.
    if (!state.hwndNotify)
        return;
    ::SendMessageW(state.hwndNotify, state.bVertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, (WORD)position),
                   reinterpret_cast<LPARAM>(state.hwndControl));
}

void CQTKSkinObjectFrame::UpdatePageRect(QTK_SCROLLBAR_TRACKING& state)
{
    QTK_SKIN_SCROLLBAR& bar = *state.pBar;
    // Arrow and thumb sessions keep the rectangle they were given when tracking began.
    if (state.nAction != SB_PAGEUP && state.nAction != SB_PAGEDOWN)
        return;
    // The page areas follow the thumb as it moves.
    if (bar.vertical)
    {
        if (state.nAction == SB_PAGEUP)
            state.rc.bottom = bar.thumbStart;
        else
            state.rc.top = bar.thumbEnd;
    }
    else
    {
        if (state.nAction == SB_PAGEUP)
            state.rc.right = bar.thumbStart;
        else
            state.rc.left = bar.thumbEnd;
    }
}

void CQTKSkinObjectFrame::ScrollTrackStep(QTK_SCROLLBAR_TRACKING& state, POINT p)
{
    QTK_SKIN_SCROLLBAR& bar = *state.pBar;
    int thumbStart;
    // Inside the enlarged tracking rectangle the thumb follows the cursor, shifted by the grab
    // offset and clamped to the track. Outside it the thumb returns to where the drag began.
    if (::PtInRect(&state.rc, p))
    {
        thumbStart = (bar.vertical ? p.y : p.x) + state.nDragOffset;
        thumbStart = std::max(bar.trackStart, std::min(thumbStart, bar.trackStart + bar.trackLength));
    }
    else
        thumbStart = bar.savedThumbStart;
    if (thumbStart != state.nCurrentThumbStart)
    {
        state.nNewPos = ScrollPosFromTrackPixel(bar, thumbStart);
        // The position becomes current before the notice goes out: a parent that answers
        // SB_THUMBTRACK by asking for the track position (the only way to a 32-bit position)
        // must get the one the notice is about, not the one before.
        if (state.nNewPos != state.nCurrentPos)
        {
            state.nCurrentPos = state.nNewPos;
            SendScrollCommand(state, SB_THUMBTRACK, state.nNewPos);
            if (thumbStart >= bar.trackStart + bar.trackLength)
            {
                state.nNewPos = ScrollPosFromTrackPixel(bar, bar.trackStart + bar.trackLength);
                if (state.nNewPos != state.nCurrentPos)
                {
                    state.nCurrentPos = state.nNewPos;
                    SendScrollCommand(state, SB_THUMBTRACK, state.nNewPos);
                }
            }
        }
        // The thumb moves and is redrawn only when its pixel changes. Several pixels can map to
        // the same position, so a redraw may come without a notice.
        bar.thumbStart = thumbStart;
        bar.thumbEnd = thumbStart + bar.thumbSize;
        state.nCurrentThumbStart = thumbStart;
        RedrawScrollBar(bar);
    }
    // bInPart stays TRUE for the whole drag, even after the cursor has left the rectangle.
    state.bInPart = TRUE;
}

void CQTKSkinObjectFrame::EndScrollTracking(QTK_SCROLLBAR_TRACKING& state)
{
    const int action = state.nAction;
    state.nAction = SB_LINEUP;
    (void)action;
    // Releasing capture also ends the loop in TrackScrollBar, whose condition checks GetCapture.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // A drag ends with SB_THUMBPOSITION, which carries the last position sent; an arrow or page
    // session only stops its repeat timer.
    if (state.bDragging)
    {
        SendScrollCommand(state, SB_THUMBPOSITION, state.nCurrentPos);
        state.bDragging = FALSE;
        RedrawScrollBar(*state.pBar);
    }
    else if (state.nTimer)
    {
        ::KillTimer(m_hWnd, state.nTimer);
        state.nTimer = 0;
    }
    // Every end sends SB_ENDSCROLL. Clearing hwndNotify afterwards makes any later call send
    // nothing.
    SendScrollCommand(state, SB_ENDSCROLL, 0);
    state.hwndNotify = nullptr;
}

void CQTKSkinObjectFrame::TrackScrollBar(int x, int y, QTK_SKIN_SCROLLBAR& bar, BOOL shift)
{
    // Only one session runs per frame; a click that arrives during one is ignored.
    if (m_pScrollTracking)
        return;
    // The session is heap-owned here and published in m_pScrollTracking, so UpdateScrollBars and
    // RedrawScrollBar can see a drag in progress. It is deleted when the loop ends.
    QTK_SCROLLBAR_TRACKING* state = new QTK_SCROLLBAR_TRACKING();
    state->bVertical = bar.vertical;
    state->nBar = bar.barType;
    state->pBar = &bar;
    state->nAction = -1;
    // A control notifies its parent and passes itself as lParam; a frame bar notifies the frame
    // itself.
    if (bar.barType == SB_CTL)
    {
        state->hwndControl = m_hWnd;
        state->hwndNotify = ::GetParent(m_hWnd);
        state->bNonClient = FALSE;
    }
    else
    {
        state->hwndNotify = m_hWnd;
        state->bNonClient = TRUE;
    }
    m_pScrollTracking = state;
    const HWND hwnd = m_hWnd;

    // The click's coordinate along the axis picks the part, in the same order QTKHitTestScrollBar
    // uses. The part's rectangle is bar.rc narrowed along the axis.
    const int c = bar.vertical ? y : x;
    RECT part = bar.rc;
    auto setAxis = [&](RECT& r, int a, int b) {
        if (bar.vertical)
        {
            r.top = a;
            r.bottom = b;
        }
        else
        {
            r.left = a;
            r.right = b;
        }
    };
    BOOL thumb = FALSE;
    if (c < bar.firstArrowEnd)
    {
        bar.hotPart = QTK_SBHT_FIRSTARROW;
        state->nAction = SB_LINEUP;
        setAxis(part, bar.start, bar.firstArrowEnd);
    }
    else if (c >= bar.secondArrowStart)
    {
        bar.hotPart = QTK_SBHT_SECONDARROW;
        state->nAction = SB_LINEDOWN;
        setAxis(part, bar.secondArrowStart, bar.end);
    }
    else if (c < bar.thumbStart)
    {
        bar.hotPart = QTK_SBHT_PAGEBEFORE;
        state->nAction = SB_PAGEUP;
        setAxis(part, bar.firstArrowEnd, bar.thumbStart);
    }
    else if (c < bar.thumbEnd)
    {
        bar.hotPart = QTK_SBHT_THUMB;
        thumb = TRUE;
    }
    else
    {
        bar.hotPart = QTK_SBHT_PAGEAFTER;
        state->nAction = SB_PAGEDOWN;
        setAxis(part, bar.thumbEnd, bar.secondArrowStart);
    }
    // Shift together with a click on a page area drags the thumb instead of paging.
    if (shift && (state->nAction == SB_PAGEUP || state->nAction == SB_PAGEDOWN))
        thumb = TRUE;

    if (thumb)
    {
        if (bar.thumbSize >= bar.secondArrowStart - bar.firstArrowEnd)
        {
            // The thumb fills its track: there is nothing to move.
            m_pScrollTracking = nullptr;
            bar.hotPart = 0;
            delete state;
            return;
        }
        bar.hotPart = QTK_SBHT_THUMB;
        state->nAction = SB_THUMBTRACK;
        // Dragging stays live within bar.rc enlarged by eight bar thicknesses across the axis and
        // two system thumb sizes along it.
        RECT tracking = bar.rc;
        const int thickness = bar.crossEnd - bar.crossStart;
        if (bar.vertical)
        {
            const int extra = 2 * ::GetSystemMetrics(SM_CYVTHUMB);
            ::InflateRect(&tracking, 8 * thickness, extra);
        }
        else
        {
            const int extra = 2 * ::GetSystemMetrics(SM_CXHTHUMB);
            ::InflateRect(&tracking, extra, 8 * thickness);
        }
        state->rc = tracking;
        bar.savedThumbStart = state->nCurrentThumbStart = bar.thumbStart;
        state->nCurrentPos = state->nNewPos = bar.nPos;
        // Keeps the grab point: clicking 5 pixels into the thumb keeps the thumb start 5 pixels
        // behind the cursor.
        state->nDragOffset = bar.thumbStart - c;
        state->bDragging = TRUE;
        ::SetCapture(hwnd);
        SendScrollCommand(*state, SB_THUMBTRACK, state->nCurrentPos);
        // With Shift the offset centres the thumb on the cursor, so the first ScrollTrackStep
        // below jumps it there.
        if (shift)
            state->nDragOffset = -(bar.thumbSize / 2);
    }
    ::SetCapture(hwnd);
    // Arrow and page sessions track the rectangle of their own part.
    if (state->nAction != SB_THUMBTRACK)
        state->rc = part;

    const UINT doubleClick = ::GetDoubleClickTime();
    const POINT start = {x, y};
    if (state->bDragging)
        ScrollTrackStep(*state, start);
    else
    {
        // A click inside the part scrolls once straight away and arms the repeat timer at four
        // fifths of the double-click time: 500 ms gives a first delay of 400 ms.
        const BOOL inPart = ::PtInRect(&state->rc, start);
        if (inPart != state->bInPart)
        {
            state->bInPart = inPart;
            RedrawScrollBar(bar);
            if (inPart)
            {
                SendScrollCommand(*state, state->nAction, 0);
                state->nTimer = ::SetTimer(hwnd, QTK_SCROLL_TIMER_REPEAT, doubleClick * 4 / 5, nullptr);
            }
        }
    }

    MSG msg;
    // The modal loop runs until capture is lost or EndScrollTracking clears hwndNotify.
    while (::GetCapture() == hwnd && state->hwndNotify)
    {
        // On WM_QUIT the quit is posted again, so the outer message loop still sees it.
        if (!::GetMessageW(&msg, nullptr, 0, 0))
        {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        // Each tick arms the timer again at a tenth of the double-click time, 50 ms for 500 ms,
        // and scrolls while the cursor is over the part. With the cursor outside, the timer keeps
        // running but nothing scrolls.
        if (msg.message == WM_TIMER && msg.wParam == QTK_SCROLL_TIMER_REPEAT && msg.hwnd == hwnd)
        {
            POINT cursor = {};
            ::GetCursorPos(&cursor);
            const POINT p = TrackingPoint(*state, cursor);
            UpdatePageRect(*state);
            const BOOL inPart = ::PtInRect(&state->rc, p);
            if (inPart != state->bInPart)
            {
                state->bInPart = inPart;
                RedrawScrollBar(bar);
            }
            if (inPart)
            {
                state->nTimer = ::SetTimer(hwnd, QTK_SCROLL_TIMER_REPEAT, doubleClick / 10, nullptr);
                SendScrollCommand(*state, state->nAction, 0);
            }
            continue;
        }
        // Messages below WM_MOUSEFIRST or above 0x20E are dispatched normally, so painting and
        // other windows keep working during tracking.
        if (msg.message < WM_MOUSEFIRST || msg.message > 0x20E)
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            continue;
        }
        // msg.pt is in screen coordinates and is converted to the bar's coordinate space.
        const POINT p = TrackingPoint(*state, msg.pt);
        if (!state->bDragging)
        {
            UpdatePageRect(*state);
            const BOOL inPart = ::PtInRect(&state->rc, p);
            const BOOL entered = inPart && !state->bInPart;
            if (inPart != state->bInPart)
            {
                state->bInPart = inPart;
                RedrawScrollBar(bar);
            }
            // Moving back into the part with the button held scrolls once and resumes the fast
            // repeat.
            if (msg.message == WM_MOUSEMOVE && entered)
            {
                SendScrollCommand(*state, state->nAction, 0);
                state->nTimer = ::SetTimer(hwnd, QTK_SCROLL_TIMER_REPEAT, doubleClick / 10, nullptr);
            }
            else if (msg.message == WM_LBUTTONDOWN)
            {
                state->nTimer = 0;
                if (entered)
                {
                    SendScrollCommand(*state, state->nAction, 0);
                    state->nTimer = ::SetTimer(hwnd, QTK_SCROLL_TIMER_REPEAT, doubleClick * 4 / 5, nullptr);
                }
            }
            else if (msg.message == WM_LBUTTONUP)
                EndScrollTracking(*state);
        }
        else
        {
            ScrollTrackStep(*state, p);
            // A drag also ends when the left button is found to be up, which covers a release
            // whose WM_LBUTTONUP never reached this loop.
            if (msg.message == WM_LBUTTONUP || ::GetKeyState(VK_LBUTTON) >= 0)
                EndScrollTracking(*state);
        }
    }
    // Cleanup runs however the loop ended, including a loss of capture. The window may have been
    // destroyed in the meantime, which is why IsWindow is checked.
    if (state->hwndNotify)
        EndScrollTracking(*state);
    if (::IsWindow(hwnd))
        ::KillTimer(hwnd, QTK_SCROLL_TIMER_REPEAT);
    bar.hotPart = 0;
    // Cleared before the delete, so no later message sees a freed session.
    m_pScrollTracking = nullptr;
    delete state;
    if (::IsWindow(hwnd))
        RedrawScrollBar(bar);
}

// --- control bases ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectUser32Control, CQTKSkinObjectFrame)
IMPLEMENT_DYNCREATE(CQTKSkinObjectComCtl32Control, CQTKSkinObjectUser32Control)

CQTKSkinObjectUser32Control::ComCtlVersionQuery CQTKSkinObjectUser32Control::s_pfnComCtlVersion = nullptr;

// Scroll, key, position and erase messages run their normal handling first, then compare the
// scroll state and redraw the skinned bars if it changed.
BEGIN_MESSAGE_MAP(CQTKSkinObjectUser32Control, CQTKSkinObjectFrame)
    ON_MESSAGE(WM_VSCROLL, OnDefaultThenSync)
    ON_MESSAGE(WM_HSCROLL, OnDefaultThenSync)
    ON_MESSAGE(WM_KEYDOWN, OnDefaultThenSync)
    ON_MESSAGE(WM_CHAR, OnDefaultThenSync)
    ON_MESSAGE(WM_WINDOWPOSCHANGED, OnDefaultThenSync)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndSync)
END_MESSAGE_MAP()

CQTKSkinObjectUser32Control::CQTKSkinObjectUser32Control()
{
    // With zeroed caches, the first sync redraws unless the bar's range and position are all 0.
    memset(m_siCached, 0, sizeof(m_siCached));
}

BOOL CQTKSkinObjectUser32Control::SyncAllowed()
{
    // Syncing happens only when the reported version is below 0x60000. Without a query function or
    // a manager, 0x40000 is assumed, which allows it.
    const DWORD version = s_pfnComCtlVersion ? s_pfnComCtlVersion()
                                             : (m_pSkinManager ? m_pSkinManager->m_dwComCtlVersion : 0x40000);
    return version < 0x60000 && m_hWnd && ::IsWindow(m_hWnd);
}

void CQTKSkinObjectUser32Control::SyncScrollBars()
{
    if (!SyncAllowed())
        return;
    for (int i = 0; i < 2; ++i)
    {
        QTK_SKIN_SCROLLBAR& bar = m_scrollBars[i];
        if (!bar.visible)
            continue;
        SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_POS};
        if (!::GetScrollInfo(m_hWnd, bar.barType, &info))
            continue;
        // Only range and position are compared, so a change of page alone triggers no redraw.
        if (info.nMin != m_siCached[i].nMin || info.nMax != m_siCached[i].nMax || info.nPos != m_siCached[i].nPos)
        {
            m_siCached[i] = info;
            RedrawScrollBar(bar);
        }
    }
}

void CQTKSkinObjectComCtl32Control::SyncScrollBars()
{
    // These controls sync only when the manager reports m_bWin9x; otherwise nothing happens.
    if (m_pSkinManager && m_pSkinManager->m_bWin9x)
        CQTKSkinObjectUser32Control::SyncScrollBars();
}

BOOL CQTKSkinObjectUser32Control::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Wheel messages are synced after the base dispatch has run.
    const BOOL handled = CQTKSkinObjectFrame::OnWndMsg(message, wParam, lParam, pResult);
    if (message == WM_MOUSEWHEEL)
        SyncScrollBars();
    return handled;
}

LRESULT CQTKSkinObjectUser32Control::OnDefaultThenSync(WPARAM, LPARAM)
{
    // Default runs first so the control's own scroll state is already updated when it is compared.
    const LRESULT result = Default();
    SyncScrollBars();
    return result;
}

LRESULT CQTKSkinObjectUser32Control::OnEraseBkgndSync(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = OnEraseBkgndMsg(wParam, lParam);
    SyncScrollBars();
    return result;
}
