/*
 * Skins four Windows common controls (scroll bar, spin/up-down, track bar and progress bar) by
 * painting them from the skin classes instead of letting the controls draw themselves. Each class
 * routes WM_PAINT and WM_PRINTCLIENT through QTKSkinControlPaint or QTKSkinControlPrint with a
 * lambda for its paint method, which draws into a CQTKBufferDC over the client rect, and falls
 * back to the frame's handlers or Default when those helpers decline. Mouse handlers keep hot and
 * pressed state in members, repaint only when that state changes and ask for WM_MOUSELEAVE while
 * something is hot. The progress bar also keeps a marquee offset that its own timer advances.
 */
#include "toolkit/skin/skin_object_value.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>

#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_part_ids.h"
#include "toolkit/skin/style_names.h"

namespace
{
// Either bit marks a scroll bar as a size box, and IsSizeBox tests for any of them.
const DWORD kSizeBoxStyles = 0x8 | 0x10;   // SBS_SIZEBOX, SBS_SIZEGRIP
// Part and state passed to QTKSkinDrawPart for a size grip.
const int kScrollSizeBoxPart = 10, kSizeBoxRightAlign = 1;
// Spin part ids: vertical spins use kSpinUp and kSpinDown, horizontal spins use the two Horz ids.
const int kSpinUp = 1, kSpinDown = 2, kSpinUpHorz = 3, kSpinDownHorz = 4;
// Track bar part ids. GetThumbPartState picks a thumb part from the style, and the channel and tic
// parts depend on TBS_VERT.
const int kTrackPart = 1, kTrackVertPart = 2, kThumbPart = 3, kThumbBottomPart = 4, kThumbTopPart = 5,
          kThumbVertPart = 6, kThumbLeftPart = 7, kThumbRightPart = 8, kTicsPart = 9, kTicsVertPart = 10;
// Progress part ids. The Vert ones are used under PBS_VERTICAL.
const int kBarPart = 1, kBarVertPart = 2, kChunkPart = 3, kChunkVertPart = 4;
// Property ids handed to the skin class's GetThemeColor, GetThemeInt and GetThemeMargins lookups.
const int kPropColor = 204;
const int kPropProgressChunkSize = 2411, kPropProgressSpaceSize = 2412;
const int kPropContentMargins = 3602;
// Longest chunk or gap a style may ask for, in unscaled pixels.
const int kMaxProgressLength = 0x4000;

// Mouse coordinates are signed 16-bit values. The short casts keep a point left of or above the
// client negative instead of turning it into a large positive number.
POINT MousePoint(LPARAM lParam)
{
    return POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)};
}

DWORD StyleOf(HWND hwnd)
{
    return (DWORD)::GetWindowLongW(hwnd, GWL_STYLE);
}

// TRUE when the window's UI state asks for focus cues to be hidden. Focus looks are then left out
// of the paint.
BOOL HidesFocus(HWND hwnd)
{
    return (::SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
}

// A client DC for the length of a scope.
class ClientDC
{
public:
    // The MFC wrapper is attached only when GetDC succeeded, so get() can report failure as null.
    explicit ClientDC(HWND hwnd) : m_hwnd(hwnd), m_dc(::GetDC(hwnd))
    {
        if (m_dc)
            m_cdc.Attach(m_dc);
    }
    // The CDC is detached before ReleaseDC. An attached MFC CDC deletes its DC on destruction, and
    // a DC from GetDC must be released, not deleted.
    ~ClientDC()
    {
        if (!m_dc)
            return;
        m_cdc.Detach();
        ::ReleaseDC(m_hwnd, m_dc);
    }
    // Copies are deleted so the DC is released exactly once.
    ClientDC(const ClientDC&) = delete;
    ClientDC& operator=(const ClientDC&) = delete;
    // Null when GetDC failed. Callers must check before painting.
    CDC* get() { return m_dc ? &m_cdc : nullptr; }

private:
    HWND m_hwnd;
    HDC m_dc;
    CDC m_cdc;
};
} // namespace

// --- scroll-bar control --------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectScrollBar, CQTKSkinObjectFrame)

BEGIN_MESSAGE_MAP(CQTKSkinObjectScrollBar, CQTKSkinObjectFrame)
    ON_MESSAGE(WM_CREATE, OnCreateScrollBar)
    ON_MESSAGE(WM_PAINT, OnPaintScrollBar)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientScrollBar)
    ON_MESSAGE(WM_ENABLE, OnEnableScrollBar)
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveScrollBar)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveScrollBar)
    ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownScrollBar)
    ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDownScrollBar)
    ON_MESSAGE(SBM_SETSCROLLINFO, OnSetScrollInfo)
    ON_MESSAGE(SBM_GETSCROLLINFO, OnGetScrollInfo)
    ON_MESSAGE(SBM_SETPOS, OnSetPos)
    ON_MESSAGE(WM_SETFOCUS, OnSetFocusScrollBar)
END_MESSAGE_MAP()

CQTKSkinObjectScrollBar::CQTKSkinObjectScrollBar()
{
    m_strClassName = L"SCROLLBAR";
    // The whole bar record starts zeroed and is marked as a control scroll bar rather than a
    // window's own bar.
    memset(&m_bar, 0, sizeof(m_bar));
    m_bar.barType = SB_CTL;
}

// TRUE for SBS_SIZEBOX or SBS_SIZEGRIP. Such controls show no arrows or thumb.
BOOL CQTKSkinObjectScrollBar::IsSizeBox()
{
    return (StyleOf(m_hWnd) & kSizeBoxStyles) != 0;
}

// Refreshes the bar record from the current style before each paint, hit test or tracking start.
void CQTKSkinObjectScrollBar::PrepareRecord()
{
    m_bar.vertical = (StyleOf(m_hWnd) & SBS_VERT) != 0;
    m_bar.barType = SB_CTL;
    m_bar.visible = TRUE;
    m_bar.sizeBox = FALSE;
    // While the skin is dragging the thumb, the geometry is left as it is so it is not recomputed
    // from the control's stored position mid-drag.
    if (!(m_pScrollTracking && m_pScrollTracking->bDragging))
        CalcScrollBarGeometry(m_bar);
}

void CQTKSkinObjectScrollBar::PaintScrollBarControl(CDC* pDC)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    // All drawing goes to a buffer DC covering the client rect rather than to pDC directly.
    CQTKBufferDC buffer(pDC->GetSafeHdc(), client);
    if (IsSizeBox())
    {
        // A size box shows the parent's background. Only SBS_SIZEGRIP adds the right-aligned grip
        // part on top.
        FillParentBackground(&buffer, client, WM_CTLCOLORSTATIC);
        // A grip control is the right-aligned size box; a size box alone shows the parent.
        if (StyleOf(m_hWnd) & SBS_SIZEGRIP)
            QTKSkinDrawPart(this, buffer.GetSafeHdc(), kScrollSizeBoxPart, kSizeBoxRightAlign, client);
        return;
    }
    PrepareRecord();
    DrawScrollBar(&buffer, m_bar);
}

// Paints immediately through a client DC, outside any WM_PAINT. It is used when a scroll info or
// position change asks for a redraw.
void CQTKSkinObjectScrollBar::PaintIntoClientDC()
{
    ClientDC dc(m_hWnd);
    if (dc.get())
        PaintScrollBarControl(dc.get());
}

// A -1 from the frame fails creation and is passed through. Otherwise the control is invalidated
// so its first paint is skinned.
LRESULT CQTKSkinObjectScrollBar::OnCreateScrollBar(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = OnCreateMsg(wParam, lParam);
    if (result == -1)
        return result;
    QTKSkinControlInvalidate(m_hWnd);
    return 0;
}

LRESULT CQTKSkinObjectScrollBar::OnPaintScrollBar(WPARAM wParam, LPARAM lParam)
{
    // If the skin helper does not take the paint, the frame's own WM_PAINT handling runs.
    if (QTKSkinControlPaint(this, [this](CDC* dc) { PaintScrollBarControl(dc); }))
        return 0;
    return OnPaintMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectScrollBar::OnPrintClientScrollBar(WPARAM wParam, LPARAM lParam)
{
    // Returns 1 when the skinned image was printed into the supplied DC. Otherwise the control
    // prints itself.
    if (QTKSkinControlPrint(this, wParam, lParam, FALSE, [this](CDC* dc) { PaintScrollBarControl(dc); }))
        return 1;
    return Default();
}

// The control changes its enabled state first, then the repaint picks up the new look.
LRESULT CQTKSkinObjectScrollBar::OnEnableScrollBar(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    QTKSkinControlInvalidate(m_hWnd);
    return result;
}

LRESULT CQTKSkinObjectScrollBar::OnMouseMoveScrollBar(WPARAM, LPARAM lParam)
{
    // Size boxes keep the control's default mouse behaviour.
    if (IsSizeBox())
        return Default();
    // The record is refreshed only when no drag is tracked, so hit testing during a drag uses the
    // drag's geometry.
    if (!m_pScrollTracking)
        PrepareRecord();
    const int code = HitTestScrollBar(m_bar, MousePoint(lParam));
    // Repaints only when the hot part changes. Leave tracking is requested only when over a part,
    // so WM_MOUSELEAVE can clear it.
    if (code != m_bar.hotPart)
    {
        m_bar.hotPart = code;
        QTKSkinControlInvalidate(m_hWnd);
        if (code)
            QTKSkinControlTrackLeave(m_hWnd);
    }
    return 0;
}

LRESULT CQTKSkinObjectScrollBar::OnMouseLeaveScrollBar(WPARAM, LPARAM)
{
    if (IsSizeBox())
        return Default();
    // Clearing the hot part on leave removes the hover look. Nothing is repainted if nothing was
    // hot.
    if (m_bar.hotPart != 0)
    {
        m_bar.hotPart = 0;
        QTKSkinControlInvalidate(m_hWnd);
    }
    return 0;
}

// Both single and double clicks arrive here. Each starts skin tracking at the click point.
LRESULT CQTKSkinObjectScrollBar::OnLButtonDownScrollBar(WPARAM, LPARAM lParam)
{
    if (IsSizeBox())
        return Default();
    PrepareRecord();
    const POINT p = MousePoint(lParam);
    // Whether Shift is held is passed to TrackScrollBar along with the point and the record.
    TrackScrollBar(p.x, p.y, m_bar, ::GetKeyState(VK_SHIFT) < 0);
    return 0;
}

LRESULT CQTKSkinObjectScrollBar::OnSetScrollInfo(WPARAM wParam, LPARAM lParam)
{
    // The control itself must not paint: its own look would flash over the skinned one.
    const LRESULT result = DefWindowProc(SBM_SETSCROLLINFO, FALSE, lParam);
    // wParam is the caller's redraw flag. The skinned image is painted only when the caller asked
    // for it and the control is visible.
    if (wParam && ::IsWindowVisible(m_hWnd))
        PaintIntoClientDC();
    return result;
}

LRESULT CQTKSkinObjectScrollBar::OnGetScrollInfo(WPARAM, LPARAM lParam)
{
    // Default fills the caller's SCROLLINFO first, and the track position is then patched.
    const LRESULT result = Default();
    SCROLLINFO* info = reinterpret_cast<SCROLLINFO*>(lParam);
    // The control does not know of a drag the skin tracks itself.
    if (info && (info->fMask & SIF_TRACKPOS) && m_pScrollTracking)
        info->nTrackPos = m_pScrollTracking->nCurrentPos;
    return result;
}

// lParam of SBM_SETPOS is the redraw flag. It is withheld from the control and honoured by
// painting the skinned image instead.
LRESULT CQTKSkinObjectScrollBar::OnSetPos(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = DefWindowProc(SBM_SETPOS, wParam, FALSE);
    if (lParam && ::IsWindowVisible(m_hWnd))
        PaintIntoClientDC();
    return result;
}

// Returning 0 without Default keeps WM_SETFOCUS from the control.
LRESULT CQTKSkinObjectScrollBar::OnSetFocusScrollBar(WPARAM, LPARAM)
{
    // The control would start its caret blink over the skinned thumb.
    return 0;
}

// --- spin ------------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectSpin, CQTKSkinObjectFrame)

BEGIN_MESSAGE_MAP(CQTKSkinObjectSpin, CQTKSkinObjectFrame)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndControl)
    ON_MESSAGE(WM_PAINT, OnPaintSpin)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientSpin)
    ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownSpin)
    ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpSpin)
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveSpin)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveSpin)
    ON_MESSAGE(WM_TIMER, OnTimerSpin)
END_MESSAGE_MAP()

CQTKSkinObjectSpin::CQTKSkinObjectSpin() : m_nHotPart(0), m_nPressedPart(0)
{
    m_strClassName = L"SPIN";
}

// Returns 0 outside the client or exactly on the middle line. Horizontal spins give 1 for the left
// half and 2 for the right. Vertical spins give 1 for the lower half and 2 for the upper. For a
// client 20 high, y=15 gives 1, y=3 gives 2 and y=10 gives 0.
int CQTKSkinObjectSpin::HitTestSpin(POINT point)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    if (!::PtInRect(&client, point))
        return 0;
    if (StyleOf(m_hWnd) & UDS_HORZ)
    {
        const int half = client.right / 2;
        return point.x < half ? 1 : point.x > half ? 2 : 0;
    }
    const int half = client.bottom / 2;
    return point.y > half ? 1 : point.y < half ? 2 : 0;
}

// A spin looks disabled when its range is empty (low equals high), when it is disabled, or when it
// has a buddy that is disabled.
BOOL CQTKSkinObjectSpin::IsSpinEnabled()
{
    int low = 0, high = 0;
    ::SendMessageW(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    if (low == high || !::IsWindowEnabled(m_hWnd))
        return FALSE;
    HWND buddy = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, UDM_GETBUDDY, 0, 0));
    return !buddy || ::IsWindowEnabled(buddy);
}

// State for one arrow: 4 disabled, 3 pressed and still under the mouse, 2 hot or pressed, 1
// normal. An arrow's hover is ignored while the other arrow is pressed. With pressed=2 and hot=1,
// arrow 1 gets 1 and arrow 2 gets 2.
int CQTKSkinObjectSpin::ArrowState(int code, int other)
{
    if (!IsSpinEnabled())
        return 4;
    if (m_nPressedPart == code && m_nHotPart == code)
        return 3;
    if ((m_nPressedPart == code || m_nHotPart == code) && m_nPressedPart != other)
        return 2;
    return 1;
}

void CQTKSkinObjectSpin::PaintSpin(CDC* pDC)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    CQTKBufferDC buffer(pDC->GetSafeHdc(), client);
    // The whole client is filled first, so OnEraseBkgndControl can skip erasing.
    buffer.FillSolidRect(&client, GetColor(COLOR_BTNFACE));
    const BOOL enabled = IsSpinEnabled();
    const DWORD style = StyleOf(m_hWnd);
    HWND buddy = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, UDM_GETBUDDY, 0, 0));
    RECT area = client;
    // Next to a sunken buddy edit, the spin takes the edit's fill colour: window colour when
    // enabled, button face when disabled.
    if (buddy && (::GetWindowLongW(buddy, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
    {
        const COLORREF fill = GetColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
        buffer.FillSolidRect(&client, fill);
        const BOOL right = (style & UDS_ALIGNRIGHT) != 0, left = (style & UDS_ALIGNLEFT) != 0;
        // When aligned against the buddy, the arrows shrink by one scaled pixel at the top, the
        // bottom and the side away from the edit, leaving room for a border.
        if (right || left)
        {
            const int cx = QTKSkinScaleX(1), cy = QTKSkinScaleY(1);
            area.top += cy;
            area.bottom -= cy;
            if (right)
                area.right -= cx;
            else
                area.left += cx;
            // The border colour comes from the EDIT skin class so the spin's border matches the
            // buddy's.
            CQTKSkinManagerClass* edit = m_pSkinManager ? m_pSkinManager->GetSkinClass(this, L"EDIT") : nullptr;
            const COLORREF border = edit ? edit->GetThemeColor(0, 0, QTK_PART_BORDERCOLOR, CLR_INVALID) : CLR_INVALID;
            // Without a border colour in the style there is no border to join.
            if (border != CLR_INVALID)
            {
                buffer.Draw3dRect(&client, border, border);
                // The side that touches the edit is the edit's inside: the fill runs on into it.
                const int x = right ? client.left : client.right - cx;
                // The first and last rows are skipped so the border's corners on that side stay.
                buffer.FillSolidRect(x, client.top + 1, cx, client.bottom - client.top - 2, fill);
            }
        }
    }
    if (style & UDS_HORZ)
    {
        // The second half starts as far from area.left as the first half is wide from the right.
        // For area 0..11, middle is 5 and the halves are 0..5 and 6..11.
        const int middle = (area.left + area.right) / 2;
        const RECT leftArrow = {area.left, area.top, middle, area.bottom};
        const RECT rightArrow = {area.left + (area.right - middle), area.top, area.right, area.bottom};
        // Hit code 1, the left half, is the down arrow and code 2 is the up arrow, matching
        // HitTestSpin.
        QTKSkinDrawPart(this, buffer.GetSafeHdc(), kSpinDownHorz, ArrowState(1, 2), leftArrow);
        QTKSkinDrawPart(this, buffer.GetSafeHdc(), kSpinUpHorz, ArrowState(2, 1), rightArrow);
    }
    else
    {
        // Same split for vertical spins: code 2, the upper half, is up, and code 1, the lower
        // half, is down.
        const int middle = (area.top + area.bottom) / 2;
        const RECT upper = {area.left, area.top, area.right, middle};
        const RECT lower = {area.left, area.top + (area.bottom - middle), area.right, area.bottom};
        QTKSkinDrawPart(this, buffer.GetSafeHdc(), kSpinUp, ArrowState(2, 1), upper);
        QTKSkinDrawPart(this, buffer.GetSafeHdc(), kSpinDown, ArrowState(1, 2), lower);
    }
}

// The point (-1,-1) stands for "mouse left" and clears the hot part. Repaints and leave tracking
// happen only on a change.
void CQTKSkinObjectSpin::UpdateHot(POINT point)
{
    const int hit = point.x == -1 && point.y == -1 ? 0 : HitTestSpin(point);
    if (hit == m_nHotPart)
        return;
    m_nHotPart = hit;
    QTKSkinControlInvalidate(m_hWnd);
    if (hit)
        QTKSkinControlTrackLeave(m_hWnd);
}

// When client painting is enabled, the paint covers the whole client, so erasing is reported done
// without drawing.
LRESULT CQTKSkinObjectSpin::OnEraseBkgndControl(WPARAM wParam, LPARAM lParam)
{
    if (IsClientPaintEnabled(FALSE))
        return TRUE;
    return OnEraseBkgndMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectSpin::OnPaintSpin(WPARAM wParam, LPARAM lParam)
{
    if (QTKSkinControlPaint(this, [this](CDC* dc) { PaintSpin(dc); }))
        return 0;
    return OnPaintMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectSpin::OnPrintClientSpin(WPARAM wParam, LPARAM lParam)
{
    if (QTKSkinControlPrint(this, wParam, lParam, TRUE, [this](CDC* dc) { PaintSpin(dc); }))
        return 1;
    return Default();
}

LRESULT CQTKSkinObjectSpin::OnLButtonDownSpin(WPARAM, LPARAM lParam)
{
    // The control acts on the click first. The pressed arrow is recorded only when the click hit
    // one.
    const LRESULT result = Default();
    if (const int hit = HitTestSpin(MousePoint(lParam)))
    {
        m_nPressedPart = hit;
        QTKSkinControlInvalidate(m_hWnd);
    }
    return result;
}

LRESULT CQTKSkinObjectSpin::OnLButtonUpSpin(WPARAM, LPARAM)
{
    // The pressed look is cleared before the control gets the release.
    if (m_nPressedPart)
    {
        m_nPressedPart = 0;
        QTKSkinControlInvalidate(m_hWnd);
    }
    return Default();
}

LRESULT CQTKSkinObjectSpin::OnMouseMoveSpin(WPARAM, LPARAM lParam)
{
    const LRESULT result = Default();
    UpdateHot(MousePoint(lParam));
    return result;
}

LRESULT CQTKSkinObjectSpin::OnMouseLeaveSpin(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    UpdateHot(POINT{-1, -1});
    return result;
}

LRESULT CQTKSkinObjectSpin::OnTimerSpin(WPARAM, LPARAM)
{
    return Default();
}

// --- track bar -------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectTrackBar, CQTKSkinObjectFrame)

BEGIN_MESSAGE_MAP(CQTKSkinObjectTrackBar, CQTKSkinObjectFrame)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndControl)
    ON_MESSAGE(WM_PAINT, OnPaintTrackBar)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientTrackBar)
    ON_MESSAGE(TBM_SETTICFREQ, OnSetTicFreq)
    ON_MESSAGE(WM_LBUTTONDOWN, OnDefault)
    ON_MESSAGE(WM_LBUTTONUP, OnDefault)
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveTrackBar)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveTrackBar)
END_MESSAGE_MAP()

CQTKSkinObjectTrackBar::CQTKSkinObjectTrackBar() : m_nTicFrequency(1), m_layout(), m_bHotThumb(FALSE)
{
    m_strClassName = L"TRACKBAR";
}

// Lays out the thumb strip in horizontal terms. For vertical bars the client rect is transposed (x
// and y swapped) so the same arithmetic serves both. Thumb length comes from the control with
// TBS_FIXEDLENGTH, otherwise it is 4/3 of the horizontal scroll bar height, shrunk when the client
// is too low. With SM_CYHSCROLL 17 the length is 22 and the inset is 11.
void CQTKSkinObjectTrackBar::CalcTrackBarLayout()
{
    const DWORD style = StyleOf(m_hWnd);
    const BOOL vertical = (style & TBS_VERT) != 0;
    const BOOL selRange = (style & TBS_ENABLESELRANGE) != 0;
    const BOOL fixed = (style & TBS_FIXEDLENGTH) != 0;
    const QTK_SKIN_CONTROL_METRICS m = QTKSkinControlMetrics(this);
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    if (vertical)
        client = RECT{client.top, client.left, client.bottom, client.right};
    const int height = client.bottom - client.top;
    CQTKSkinManagerMetrics* metrics = GetMetrics();
    const int cyHScroll = metrics ? metrics->m_cyHScroll : ::GetSystemMetrics(SM_CYHSCROLL);

    int length = 0, inset = 0;
    // Normalises length to at least two edge widths and makes the inset half the length, forced
    // odd with |1. A selection range either sets a wider inset (fixed length) or lengthens the
    // thumb.
    auto adjust = [&]() {
        length = std::max(length, 2 * m.cxEdge);
        inset = (length / 2) | 1;
        if (selRange)
        {
            if (fixed)
                inset = QTKSkinScaleX(length * 9 / 20) | 1;
            else
                length += QTKSkinScaleY(inset * 2 / 9);
        }
    };
    if (fixed)
        length = (int)::SendMessageW(m_hWnd, TBM_GETTHUMBLENGTH, 0, 0);
    else
    {
        length = cyHScroll * 4 / 3;
        // The client is too low for the default thumb, so the length is recomputed from the client
        // height before normalising.
        if (length > 2 * m.cxEdge && height < length)
        {
            length = selRange ? (3 * height - 9 * m.cyEdge) / 4 : height - 3 * m.cyEdge;
            adjust();
        }
    }
    adjust();

    LAYOUT& l = m_layout;
    l.left = client.left;
    l.top = client.top;
    l.right = client.right;
    // A top tic row needs room above the channel: 3+2+3 scaled pixels, unless ticks are off.
    if ((style & (TBS_TOP | TBS_BOTH)) && !(style & TBS_NOTICKS))
        l.top += QTKSkinScaleY(3 + 2 + 3);
    l.top += QTKSkinScaleY(2);
    l.bottom = l.top + length;
    l.left += QTKSkinScaleX(2) + inset;
    l.right -= inset + QTKSkinScaleX(2);
    // Width is held to at least 1 for PositionToPixel's scale.
    l.width = std::max(1, l.right - l.left);
    l.thumbInset = inset;
    l.thumbLength = length;
    l.style = style;
}

// Maps a position linearly onto layout pixels left through left+width-1, with MulDiv rounding. For
// range 0..100, left 12 and width 101, position 50 gives 12+50*100/100 = 62. An empty range gives
// left.
int CQTKSkinObjectTrackBar::PositionToPixel(int position)
{
    const int low = (int)::SendMessageW(m_hWnd, TBM_GETRANGEMIN, 0, 0);
    const int high = (int)::SendMessageW(m_hWnd, TBM_GETRANGEMAX, 0, 0);
    if (low == high)
        return m_layout.left;
    // The difference is taken unsigned so wide ranges such as INT_MIN..INT_MAX do not overflow,
    // and then held to INT_MAX for MulDiv.
    const unsigned int offset = (unsigned int)position - (unsigned int)low;
    const int clamped = (int)std::min(offset, (unsigned int)INT_MAX);
    return m_layout.left + ::MulDiv(clamped, m_layout.width - 1, high - low);
}

// Takes layout (horizontal) coordinates and swaps them back for vertical bars. An opaque
// ExtTextOut with no text fills the rect in the background colour.
void CQTKSkinObjectTrackBar::FillLayoutRect(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    RECT r = (m_layout.style & TBS_VERT) ? RECT{top, left, bottom, right} : RECT{left, top, right, bottom};
    ::SetBkColor(dc, color);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// A tic is one scaled pixel thick and three long. It grows down from y when direction is positive
// and ends at y otherwise.
void CQTKSkinObjectTrackBar::DrawTic(HDC dc, int x, int y, int direction, COLORREF color)
{
    const int thick = QTKSkinScaleX(1), length = QTKSkinScaleY(3);
    if (direction > 0)
        FillLayoutRect(dc, x, y, x + thick, y + length, color);
    else
        FillLayoutRect(dc, x, y - length, x + thick, y, color);
}

// Sends an NM_CUSTOMDRAW notification to the parent and returns its answer. With no parent the
// answer is 0, which asks for no item or post-paint notifications.
LRESULT CQTKSkinObjectTrackBar::SendCustomDraw(HDC dc, DWORD stage, DWORD_PTR item, const RECT& rect)
{
    NMCUSTOMDRAW draw = {};
    draw.hdr.hwndFrom = m_hWnd;
    draw.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(m_hWnd);
    draw.hdr.code = NM_CUSTOMDRAW;
    draw.dwDrawStage = stage;
    draw.hdc = dc;
    draw.rc = rect;
    draw.dwItemSpec = item;
    HWND parent = ::GetParent(m_hWnd);
    return parent ? ::SendMessageW(parent, WM_NOTIFY, draw.hdr.idFrom, reinterpret_cast<LPARAM>(&draw)) : 0;
}

// Chooses the thumb part from the tick sides and orientation. State goes by priority: disabled 5,
// mouse captured 3, focused with cues shown 4, hot 2, otherwise 1.
void CQTKSkinObjectTrackBar::GetThumbPartState(int& part, int& state)
{
    const DWORD style = StyleOf(m_hWnd);
    if (style & TBS_BOTH)
        part = (style & TBS_VERT) ? kThumbVertPart : kThumbPart;
    else if (style & TBS_VERT)
        part = (style & TBS_LEFT) ? kThumbLeftPart : kThumbRightPart;
    else
        part = (style & TBS_TOP) ? kThumbTopPart : kThumbBottomPart;
    if (!::IsWindowEnabled(m_hWnd))
        state = 5;
    else if (::GetCapture() == m_hWnd)
        state = 3;
    else if (::GetFocus() == m_hWnd && !HidesFocus(m_hWnd))
        state = 4;
    else if (m_bHotThumb)
        state = 2;
    else
        state = 1;
}

// Paints in the order background, focus rect, tics, channel, thumb. Each of the last three is
// bracketed by item pre- and post-paint notifications when the parent's pre-paint answer asked for
// item draw. A post-paint notification follows when that answer asked for it.
void CQTKSkinObjectTrackBar::PaintTrackBar(CDC* pDC)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    CQTKBufferDC buffer(pDC->GetSafeHdc(), client);
    HDC dc = buffer.GetSafeHdc();
    const LRESULT answer = SendCustomDraw(dc, CDDS_PREPAINT, 0, client);
    const BOOL itemDraw = (answer & CDRF_NOTIFYITEMDRAW) != 0;

    FillParentBackground(&buffer, client, WM_CTLCOLORSTATIC);
    if (::GetFocus() == m_hWnd && !HidesFocus(m_hWnd))
    {
        ::SetBkColor(dc, GetColor(COLOR_BTNHIGHLIGHT));
        ::DrawFocusRect(dc, &client);
    }

    CalcTrackBarLayout();
    const DWORD style = m_layout.style;
    const BOOL vertical = (style & TBS_VERT) != 0;
    if (itemDraw)
        SendCustomDraw(dc, CDDS_ITEMPREPAINT, TBCD_TICS, client);

    CQTKSkinManagerClass* cls = GetSkinClass();
    if (!(style & TBS_NOTICKS))
    {
        // Tic colour comes from the skin, falling back to the system button text colour.
        const COLORREF color = cls ? cls->GetThemeColor(vertical ? kTicsVertPart : kTicsPart, 1, kPropColor,
                                                        GetColor(COLOR_BTNTEXT))
                                   : GetColor(COLOR_BTNTEXT);
        struct Row
        {
            int y, direction;
        };
        Row rows[2];
        int rowCount = 0;
        // TBS_BOTTOM is 0 (TBS_RIGHT for vertical bars): a row below unless only the top is asked for.
        if (!(style & TBS_TOP) || (style & TBS_BOTH))
            rows[rowCount++] = Row{m_layout.bottom + QTKSkinScaleY(1), +1};
        if ((style & TBS_TOP) || (style & TBS_BOTH))
            rows[rowCount++] = Row{m_layout.top - QTKSkinScaleY(1), -1};
        const int step = QTKSkinScaleY(1);
        // TBM_GETNUMTICS counts the first and last tics, which are drawn separately below. The
        // rest are the interior positions from TBM_GETPTICS.
        const int count = std::max(0, (int)::SendMessageW(m_hWnd, TBM_GETNUMTICS, 0, 0) - 2);
        const DWORD* tics = reinterpret_cast<const DWORD*>(::SendMessageW(m_hWnd, TBM_GETPTICS, 0, 0));
        // Held to at least 1 to avoid a modulo by zero. With frequency 5, interior tics 4, 9, 14
        // and so on are drawn.
        const int frequency = std::max(1, m_nTicFrequency);
        for (int r = 0; r < rowCount; ++r)
        {
            const Row row = rows[r];
            // The ends are one pixel longer: two tics, the second one step further out.
            for (int x : {m_layout.left, m_layout.right - 1})
            {
                DrawTic(dc, x, row.y, row.direction, color);
                DrawTic(dc, x, row.y + row.direction * step, row.direction, color);
            }
            for (int i = 0; tics && i < count; ++i)
                if ((i + 1) % frequency == 0)
                    DrawTic(dc, PositionToPixel((int)tics[i]), row.y, row.direction, color);
            // The selection is marked at both ends by a wedge of three one-pixel columns, 3, 2 and
            // 1 high, stepping outward. Upward rows align the wedge to the row's bottom.
            if (style & TBS_ENABLESELRANGE)
            {
                const int start = (int)::SendMessageW(m_hWnd, TBM_GETSELSTART, 0, 0);
                const int end = (int)::SendMessageW(m_hWnd, TBM_GETSELEND, 0, 0);
                const int low = (int)::SendMessageW(m_hWnd, TBM_GETRANGEMIN, 0, 0);
                // Drawn only for a non-empty selection that ends at or after the range minimum.
                if (start < end && end >= low)
                {
                    const COLORREF text = GetColor(COLOR_BTNTEXT);
                    const int xs = PositionToPixel(std::max(0, start)), xe = PositionToPixel(end);
                    const int unit = QTKSkinScaleX(1);
                    for (int k = 0; k < 3; ++k)
                    {
                        const int h = QTKSkinScaleY(3 - k);
                        const int ys = row.direction > 0 ? row.y : row.y - QTKSkinScaleY(3);
                        const int yOffset = row.direction > 0 ? 0 : QTKSkinScaleY(3) - h;
                        FillLayoutRect(dc, xs - k * unit, ys + yOffset, xs - k * unit + unit, ys + yOffset + h, text);
                        FillLayoutRect(dc, xe + k * unit, ys + yOffset, xe + k * unit + unit, ys + yOffset + h, text);
                    }
                }
            }
        }
    }

    if (itemDraw)
    {
        SendCustomDraw(dc, CDDS_ITEMPOSTPAINT, TBCD_TICS, client);
        SendCustomDraw(dc, CDDS_ITEMPREPAINT, TBCD_CHANNEL, client);
    }
    // The channel rect comes from the control rather than from m_layout.
    RECT channel = {};
    ::SendMessageW(m_hWnd, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    // The control reports a vertical bar's channel in horizontal terms.
    if (vertical)
        channel = RECT{channel.top, channel.left, channel.bottom, channel.right};
    QTKSkinDrawPart(this, dc, vertical ? kTrackVertPart : kTrackPart, 1, channel);
    if (itemDraw)
    {
        SendCustomDraw(dc, CDDS_ITEMPOSTPAINT, TBCD_CHANNEL, channel);
        SendCustomDraw(dc, CDDS_ITEMPREPAINT, TBCD_THUMB, client);
    }
    // With TBS_NOTHUMB the rect stays empty, and that empty rect is what the thumb post-paint
    // receives.
    RECT thumb = {};
    if (!(style & TBS_NOTHUMB))
    {
        ::SendMessageW(m_hWnd, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        int part = 0, state = 0;
        GetThumbPartState(part, state);
        QTKSkinDrawPart(this, dc, part, state, thumb);
    }
    if (itemDraw)
        SendCustomDraw(dc, CDDS_ITEMPOSTPAINT, TBCD_THUMB, thumb);
    if (answer & CDRF_NOTIFYPOSTPAINT)
        SendCustomDraw(dc, CDDS_POSTPAINT, 0, client);
}

void CQTKSkinObjectTrackBar::UpdateHot(POINT point)
{
    RECT thumb = {};
    ::SendMessageW(m_hWnd, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    // The mouse-leave point (-1,-1) lies outside any thumb rect, so it always clears the hot look.
    const BOOL hot = ::PtInRect(&thumb, point);
    if (hot == m_bHotThumb)
        return;
    m_bHotThumb = hot;
    QTKSkinControlInvalidate(m_hWnd);
    if (hot)
        QTKSkinControlTrackLeave(m_hWnd);
}

LRESULT CQTKSkinObjectTrackBar::OnEraseBkgndControl(WPARAM wParam, LPARAM lParam)
{
    if (IsClientPaintEnabled(FALSE))
        return TRUE;
    return OnEraseBkgndMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectTrackBar::OnPaintTrackBar(WPARAM wParam, LPARAM lParam)
{
    if (QTKSkinControlPaint(this, [this](CDC* dc) { PaintTrackBar(dc); }))
        return 0;
    return OnPaintMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectTrackBar::OnPrintClientTrackBar(WPARAM wParam, LPARAM lParam)
{
    if (QTKSkinControlPrint(this, wParam, lParam, TRUE, [this](CDC* dc) { PaintTrackBar(dc); }))
        return 1;
    return Default();
}

LRESULT CQTKSkinObjectTrackBar::OnSetTicFreq(WPARAM wParam, LPARAM)
{
    // Kept for PaintTrackBar's tic filtering. The control also receives the new frequency.
    m_nTicFrequency = (int)wParam;
    return Default();
}

// Button messages go straight to the control's default handling.
LRESULT CQTKSkinObjectTrackBar::OnDefault(WPARAM, LPARAM)
{
    return Default();
}

LRESULT CQTKSkinObjectTrackBar::OnMouseMoveTrackBar(WPARAM, LPARAM lParam)
{
    UpdateHot(MousePoint(lParam));
    return Default();
}

LRESULT CQTKSkinObjectTrackBar::OnMouseLeaveTrackBar(WPARAM, LPARAM)
{
    UpdateHot(POINT{-1, -1});
    return Default();
}

// --- progress ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CQTKSkinObjectProgress, CQTKSkinObjectFrame)

BEGIN_MESSAGE_MAP(CQTKSkinObjectProgress, CQTKSkinObjectFrame)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndControl)
    ON_MESSAGE(WM_PAINT, OnPaintProgress)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientProgress)
    ON_MESSAGE(WM_CREATE, OnCreateProgress)
    ON_MESSAGE(PBM_SETMARQUEE, OnSetMarquee)
    ON_MESSAGE(PBM_STEPIT, OnStepIt)
    ON_MESSAGE(PBM_SETPOS, OnSetPosProgress)
    ON_MESSAGE(WM_TIMER, OnTimerProgress)
END_MESSAGE_MAP()

CQTKSkinObjectProgress::CQTKSkinObjectProgress() : m_nMarqueeOffset(0), m_nMarqueeInterval(0)
{
    m_strClassName = L"PROGRESS";
}

// Client rect minus the skin's content margins for the bar part, each scaled. Without a skin class
// it is the whole client.
RECT CQTKSkinObjectProgress::GetContentRect()
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const BOOL vertical = (StyleOf(m_hWnd) & PBS_VERTICAL) != 0;
    if (CQTKSkinManagerClass* cls = GetSkinClass())
    {
        const RECT margins =
            cls->GetThemeMargins(vertical ? kBarVertPart : kBarPart, 0, kPropContentMargins, 0, 0, 0, 0);
        client.left += QTKSkinScaleX(margins.left);
        client.top += QTKSkinScaleY(margins.top);
        client.right -= QTKSkinScaleX(margins.right);
        client.bottom -= QTKSkinScaleY(margins.bottom);
    }
    return client;
}

// Fills chunk and space in scaled pixels and returns TRUE when space is 0 and chunk equals
// UnscaleHorizontal(1). Callers treat TRUE as one solid bar. The default chunk is 2/3 of extent,
// the bar's thickness: extent 18 at 100% gives chunk 12 and space 2.
BOOL CQTKSkinObjectProgress::GetChunkMetrics(int extent, BOOL marquee, int& chunk, int& space)
{
    CQTKSkinManagerClass* cls = GetSkinClass();
    DpiScaler* scaler = DpiScalerInstance();
    const int defaultChunk = scaler->UnscaleHorizontal(extent * 2 / 3);
    // A style may say anything here: negative or huge lengths are held to what a bar can show, so
    // that the chunk step (chunk + space) is never 0 or negative and sums of steps cannot overflow.
    const int styleChunk = cls ? cls->GetThemeInt(0, 0, kPropProgressChunkSize, defaultChunk) : defaultChunk;
    const int styleSpace = cls ? cls->GetThemeInt(0, 0, kPropProgressSpaceSize, 2) : 2;
    chunk = QTKSkinScaleX(std::min(std::max(styleChunk, 0), kMaxProgressLength));
    space = QTKSkinScaleX(std::min(std::max(styleSpace, 0), kMaxProgressLength));
    // A non-marquee bar never gets a zero chunk, so its chunk step is at least one scaled pixel.
    if (chunk == 0 && !marquee)
        chunk = QTKSkinScaleX(1);
    return chunk == scaler->UnscaleHorizontal(1) && space == 0;
}

void CQTKSkinObjectProgress::PaintProgress(CDC* pDC)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    CQTKBufferDC buffer(pDC->GetSafeHdc(), client);
    HDC dc = buffer.GetSafeHdc();
    buffer.FillSolidRect(&client, GetColor(COLOR_BTNFACE));
    const DWORD style = StyleOf(m_hWnd);
    const BOOL vertical = (style & PBS_VERTICAL) != 0;
    const int barPart = vertical ? kBarVertPart : kBarPart;
    const int chunkPart = vertical ? kChunkVertPart : kChunkPart;
    // The bar part is drawn over the whole client, and chunks are then drawn inside the content
    // rect.
    QTKSkinDrawPart(this, dc, barPart, 0, client);
    const RECT content = GetContentRect();

    if (style & PBS_MARQUEE)
    {
        int chunk = 0, space = 0;
        const BOOL continuous = GetChunkMetrics(content.bottom - content.top, TRUE, chunk, space);
        const int start = client.left + m_nMarqueeOffset;
        // Chunked marquee: five chunks from the offset, clipped at the right edge. Once x reaches
        // the right edge the next chunk restarts at client.left.
        if (!continuous)
        {
            int x = start;
            for (int i = 0; i < 5; ++i)
            {
                if (x >= client.right)
                    x = client.left;
                const int end = std::min((int)client.right, x + chunk);
                QTKSkinDrawPart(this, dc, chunkPart, 0, RECT{x, content.top, end, content.bottom});
                x = end + space;
            }
        }
        else
        {
            // Solid marquee: a block 40 scaled pixels long. The part past the right edge is drawn
            // again from the left, so for client 0..200 and start 180 it paints 180..200 and
            // 0..20.
            const int blockEnd = start + QTKSkinScaleX(5 * 8);
            if (blockEnd > client.right)
                QTKSkinDrawPart(this, dc, chunkPart, 0,
                                RECT{client.left, content.top, blockEnd + client.left - client.right, content.bottom});
            QTKSkinDrawPart(this, dc, chunkPart, 0,
                            RECT{start, content.top, std::min(blockEnd, (int)client.right), content.bottom});
        }
        return;
    }

    PBRANGE range = {};
    ::SendMessageW(m_hWnd, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    const int position = (int)::SendMessageW(m_hWnd, PBM_GETPOS, 0, 0);
    const int length = vertical ? content.bottom - content.top : content.right - content.left;
    // Filled length in content pixels: length 200, range 0..100 and position 25 give 50. An empty
    // range fills nothing.
    const int filled = range.iHigh == range.iLow ? 0 : ::MulDiv(length, position - range.iLow, range.iHigh - range.iLow);
    int chunk = 0, space = 0;
    const BOOL continuous =
        GetChunkMetrics(vertical ? client.right - client.left : client.bottom - client.top, FALSE, chunk, space);
    if (continuous)
    {
        if (filled <= 0)
            return;
        const RECT bar = vertical ? RECT{content.left, content.bottom - filled, content.right, content.bottom}
                                  : RECT{content.left, content.top, content.left + filled, content.bottom};
        QTKSkinDrawPart(this, dc, chunkPart, 0, bar);
        return;
    }
    // Chunk count is rounded up: filled 50, chunk 12 and space 2 give (50+2+11)/14 = 4 chunks,
    // ending at pixel 54.
    const int count = std::max(0, (filled + space + chunk - 1) / (chunk + space));
    if (!vertical)
    {
        int x = content.left;
        // Chunks run left to right and are clipped one pixel short of the client's right edge.
        for (int i = 0; i < count && x < client.right; ++i)
        {
            QTKSkinDrawPart(this, dc, chunkPart, 0,
                            RECT{x, content.top, std::min(x + chunk, (int)client.right - 1), content.bottom});
            x += chunk + space;
        }
    }
    else
    {
        // Vertical bars fill upward from the content bottom, clipped one pixel below the client
        // top.
        int y = content.bottom;
        for (int i = 0; i < count && y > client.top; ++i)
        {
            QTKSkinDrawPart(this, dc, chunkPart, 0,
                            RECT{content.left, std::max(y - chunk, (int)client.top + 1), content.right, y});
            y -= chunk + space;
        }
    }
}

// Advances the marquee by steps times the chunk step. A solid bar uses an 8-pixel step with no
// space. Past content.right the offset wraps back by the content width: content 2..198 and offset
// 200 give 4.
void CQTKSkinObjectProgress::StepMarquee(int steps)
{
    const RECT content = GetContentRect();
    int chunk = 0, space = 0;
    if (GetChunkMetrics(content.bottom - content.top, TRUE, chunk, space))
        chunk = QTKSkinScaleX(8);
    m_nMarqueeOffset += steps * (chunk + space);
    if (m_nMarqueeOffset > content.right)
        m_nMarqueeOffset = m_nMarqueeOffset + content.left - content.right;
    QTKSkinControlInvalidate(m_hWnd);
}

// Changes the extended style only when it differs. SWP_FRAMECHANGED makes the window recompute its
// frame so the edge appears or disappears.
void CQTKSkinObjectProgress::SetStaticEdge(BOOL edge)
{
    const DWORD exStyle = (DWORD)::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
    const BOOL has = (exStyle & WS_EX_STATICEDGE) != 0;
    if (has == edge)
        return;
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, (LONG)(edge ? exStyle | WS_EX_STATICEDGE : exStyle & ~WS_EX_STATICEDGE));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// With a skin loaded the static edge is removed. Without one it is shown only when no visual theme
// is active.
void CQTKSkinObjectProgress::OnSkinStateChanged(BOOL previousState, BOOL newState)
{
    CQTKSkinObjectFrame::OnSkinStateChanged(previousState, newState);
    const BOOL loaded = m_pSkinManager && m_pSkinManager->IsLoaded();
    if (loaded)
        SetStaticEdge(FALSE);
    else
    {
        CQTKWinThemeWrapper theme;
        SetStaticEdge(!theme.IsThemeActive());
    }
}

LRESULT CQTKSkinObjectProgress::OnEraseBkgndControl(WPARAM wParam, LPARAM lParam)
{
    if (IsClientPaintEnabled(FALSE))
        return TRUE;
    return OnEraseBkgndMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectProgress::OnPaintProgress(WPARAM wParam, LPARAM lParam)
{
    if (QTKSkinControlPaint(this, [this](CDC* dc) { PaintProgress(dc); }))
        return 0;
    return OnPaintMsg(wParam, lParam);
}

LRESULT CQTKSkinObjectProgress::OnPrintClientProgress(WPARAM wParam, LPARAM lParam)
{
    if (QTKSkinControlPrint(this, wParam, lParam, TRUE, [this](CDC* dc) { PaintProgress(dc); }))
        return 1;
    return Default();
}

LRESULT CQTKSkinObjectProgress::OnCreateProgress(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = OnCreateMsg(wParam, lParam);
    if (result == -1)
        return result;
    // A control created while a skin is already loaded starts without the static edge.
    if (m_pSkinManager && m_pSkinManager->IsLoaded())
        SetStaticEdge(FALSE);
    return 0;
}

LRESULT CQTKSkinObjectProgress::OnSetMarquee(WPARAM wParam, LPARAM lParam)
{
    // Every PBM_SETMARQUEE resets the offset and the stored interval, even when it only stops the
    // marquee.
    m_nMarqueeOffset = 0;
    m_nMarqueeInterval = 0;
    if (!(StyleOf(m_hWnd) & PBS_MARQUEE))
        return Default();
    // A nonzero wParam with a positive interval restarts the skin's marquee timer. Anything else
    // stops it. The message is then answered with 1 without passing it on.
    if (wParam && lParam > 0)
    {
        ::KillTimer(m_hWnd, QTK_PROGRESS_TIMER_MARQUEE);
        m_nMarqueeInterval = (int)lParam;
        ::SetTimer(m_hWnd, QTK_PROGRESS_TIMER_MARQUEE, (UINT)lParam, nullptr);
    }
    else
        ::KillTimer(m_hWnd, QTK_PROGRESS_TIMER_MARQUEE);
    return 1;
}

LRESULT CQTKSkinObjectProgress::OnStepIt(WPARAM, LPARAM)
{
    // Marquee bars step by one chunk step. Other bars let the control advance the position.
    if (StyleOf(m_hWnd) & PBS_MARQUEE)
    {
        StepMarquee(1);
        return 1;
    }
    return Default();
}

LRESULT CQTKSkinObjectProgress::OnSetPosProgress(WPARAM, LPARAM)
{
    // The control stores the new position first so the repaint reads it.
    const LRESULT result = Default();
    QTKSkinControlInvalidate(m_hWnd);
    return result;
}

LRESULT CQTKSkinObjectProgress::OnTimerProgress(WPARAM wParam, LPARAM)
{
    // Other timers, and marquee ticks after the style loses PBS_MARQUEE, go to the control.
    if (wParam == QTK_PROGRESS_TIMER_MARQUEE && (StyleOf(m_hWnd) & PBS_MARQUEE))
    {
        // Short intervals move two steps per tick, so the marquee keeps its speed on coarse timers.
        StepMarquee(m_nMarqueeInterval <= 50 ? 2 : 1);
        return 0;
    }
    return Default();
}
