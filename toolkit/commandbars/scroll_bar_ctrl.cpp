/*
 * Themed scroll bars built on the system scroll-bar control. The system control keeps the range,
 * page and position. Painting goes through a paint-family member, and mouse presses go to the
 * scroll base's RunPartTracking. Scrolling reaches the parent as WM_HSCROLL or WM_VSCROLL. The
 * vertical and size-box flags are read again from the window style before painting and clicking,
 * so style changes after creation take effect. The command-bar variant only changes which paint
 * member is used.
 */
#include "toolkit/commandbars/scroll_bar_ctrl.h"

#include "platform/recent_file_list.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/themes/paint_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"

IMPLEMENT_DYNCREATE(CQTKScrollBarCtrl, CScrollBar)
IMPLEMENT_DYNCREATE(CQTKCommandBarScrollBarCtrl, CQTKScrollBarCtrl)

BEGIN_MESSAGE_MAP(CQTKScrollBarCtrl, CScrollBar)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ENABLE()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_MESSAGE(SBM_SETSCROLLINFO, OnSetScrollInfo)
    ON_MESSAGE(SBM_GETSCROLLINFO, OnGetScrollInfo)
    ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
    ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
END_MESSAGE_MAP()

namespace
{
// Styles that make a scroll-bar window a size box (or grip) instead of a bar.
const DWORD kSizeBoxStyles = SBS_SIZEBOX | SBS_SIZEGRIP;
}  // namespace

// m_bSubclassPending stays TRUE until PreCreateWindow shows that this object is creating the
// window itself.
CQTKScrollBarCtrl::CQTKScrollBarCtrl()
    : m_bSubclassPending(TRUE), m_pScrollBarPaintManager(new CQTKScrollBarThemeWindowsUx)
{
    m_pTracking = nullptr;
    SetStyleValue(0);
    RefreshMetrics();
}

CQTKScrollBarCtrl::~CQTKScrollBarCtrl()
{
    // Only the member built here, or one set through SetScrollBarPaintManager, is deleted. The
    // command-bar variant's getter returns members this class never owns.
    delete m_pScrollBarPaintManager;
}

void CQTKScrollBarCtrl::SetScrollBarPaintManager(CQTKScrollBarPaintManager* pPaintManager)
{
    // Passing the current member back is ignored, because deleting it would leave the pointer
    // dangling.
    if (!pPaintManager || pPaintManager == m_pScrollBarPaintManager)
        return;
    delete m_pScrollBarPaintManager;
    m_pScrollBarPaintManager = pPaintManager;
    RefreshMetrics();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CQTKScrollBarCtrl::RefreshMetrics()
{
    if (m_pScrollBarPaintManager)
        m_pScrollBarPaintManager->RefreshMetrics();
}

void CQTKScrollBarCtrl::ReadStyleFlags()
{
    // Without a window, both flags read as FALSE.
    const DWORD style = m_hWnd ? (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE) : 0;
    m_bVertical = (style & SBS_VERT) != 0;
    m_bSizeBox = (style & kSizeBoxStyles) != 0;
}

BOOL CQTKScrollBarCtrl::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!CScrollBar::PreCreateWindow(cs))
        return FALSE;
    // A window created through Create gets WM_CREATE, and OnCreate does the setup, so
    // PreSubclassWindow skips it.
    m_bSubclassPending = FALSE;
    return TRUE;
}

void CQTKScrollBarCtrl::PreSubclassWindow()
{
    CScrollBar::PreSubclassWindow();
    // A window that already existed and was attached never receives WM_CREATE, so the style and
    // metrics are read here.
    if (m_bSubclassPending) {
        ReadStyleFlags();
        RefreshMetrics();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

int CQTKScrollBarCtrl::OnCreate(LPCREATESTRUCT)
{
    // Default runs first so the system control exists before its style is read.
    if (Default() == -1)
        return -1;
    ReadStyleFlags();
    RefreshMetrics();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return 0;
}

void CQTKScrollBarCtrl::Draw(CDC* pDC)
{
    ReadStyleFlags();
    QTKScrollTrackingView view = {};
    // While the thumb is dragged the tracking loop owns the thumb's pixels.
    if (!GetTrackingView(&view) || !view.dragging)
        UpdateScrollGeometry();
    if (CQTKScrollBarPaintManager* member = GetScrollBarPaintManager())
        member->DrawScrollBar(pDC, this);
}

void CQTKScrollBarCtrl::OnPaint()
{
    CPaintDC paintDC(this);
    CQTKBufferDC buffer(paintDC);
    Draw(&buffer);
}

LRESULT CQTKScrollBarCtrl::OnPrintClient(WPARAM wParam, LPARAM)
{
    CDC dc;
    // Detach hands the caller's DC back, so the CDC destructor does not delete it.
    if (dc.Attach(reinterpret_cast<HDC>(wParam))) {
        Draw(&dc);
        dc.Detach();
    }
    return 1;
}

void CQTKScrollBarCtrl::OnEnable(BOOL)
{
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CQTKScrollBarCtrl::OnMouseMove(UINT, CPoint point)
{
    // The bar repaints only when the part under the mouse changes. Leave tracking is requested
    // only over a part, so WM_MOUSELEAVE clears the hot state.
    const int part = ScrollPartAtPoint(point);
    if (part == m_spi.ht)
        return;
    m_spi.ht = part;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    if (part != 0) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
        ::TrackMouseEvent(&tme);
    }
}

void CQTKScrollBarCtrl::OnMouseLeave()
{
    // (-1, -1) is outside the client area, so this hit-tests as being over no part.
    const int part = ScrollPartAtPoint(CPoint(-1, -1));
    if (part == m_spi.ht)
        return;
    m_spi.ht = part;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CQTKScrollBarCtrl::OnLButtonDown(UINT, CPoint point)
{
    // Only tab-stop bars take focus; OnSetFocus then suppresses the system's focus feedback.
    if (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_TABSTOP)
        ::SetFocus(m_hWnd);
    ReadStyleFlags();
    // A size box has no parts: the loop would only scroll.
    if (m_bSizeBox)
        return;
    // The geometry is refreshed first, so tracking hit-tests against the current layout. The Shift
    // state is passed into the tracking loop.
    UpdateScrollGeometry();
    RunPartTracking(m_hWnd, point, &m_spi, (::GetKeyState(VK_SHIFT) & 0x8000) != 0);
}

void CQTKScrollBarCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double-click is handled as one more press.
    OnLButtonDown(nFlags, point);
}

void CQTKScrollBarCtrl::OnSetFocus(CWnd*)
{
    // Swallowed: the system control would show its own focus feedback over the themed bar.
}

LRESULT CQTKScrollBarCtrl::OnSetScrollInfo(WPARAM wParam, LPARAM lParam)
{
    // The system control gets FALSE as its redraw flag, so it never paints its own look. When the
    // caller asked for a redraw, the themed paint runs at once instead.
    const LRESULT result = DefWindowProc(SBM_SETSCROLLINFO, FALSE, lParam);
    if (wParam) {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        ::UpdateWindow(m_hWnd);
    }
    return result;
}

LRESULT CQTKScrollBarCtrl::OnGetScrollInfo(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = DefWindowProc(SBM_GETSCROLLINFO, wParam, lParam);
    SCROLLINFO* si = reinterpret_cast<SCROLLINFO*>(lParam);
    QTKScrollTrackingView view = {};
    // The toolkit's loop does the dragging, so while tracking, nTrackPos reports that loop's
    // position and not the system value.
    if (si && (si->fMask & SIF_TRACKPOS) && GetTrackingView(&view))
        si->nTrackPos = view.newPos;
    return result;
}

LRESULT CQTKScrollBarCtrl::OnContextMenu(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = DefWindowProc(WM_CONTEXTMENU, wParam, lParam);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return result;
}

LRESULT CQTKScrollBarCtrl::OnSysColorChange(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = DefWindowProc(WM_SYSCOLORCHANGE, wParam, lParam);
    // The color table is rebuilt before RefreshMetrics, so the metrics are read against the new
    // colors.
    ColorManagerInstance()->RebuildColorTable(TRUE);
    RefreshMetrics();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return result;
}

// --- scroll base -------------------------------------------------------------------------------

CWnd* CQTKScrollBarCtrl::GetParentWindow() const
{
    return GetParent();
}

BOOL CQTKScrollBarCtrl::IsScrollBarEnabled() const
{
    return m_hWnd && ::IsWindowEnabled(m_hWnd);
}

CQTKScrollBarPaintManager* CQTKScrollBarCtrl::GetScrollBarPaintManager() const
{
    return m_pScrollBarPaintManager;
}

QTKScrollMetrics CQTKScrollBarCtrl::GetScrollMetrics() const
{
    if (CQTKScrollBarPaintManager* member = GetScrollBarPaintManager())
        return member->GetScrollMetrics();
    // With no paint member, the sizes fall back to the system metrics and the third field is 0.
    QTKScrollMetrics metrics = {::GetSystemMetrics(SM_CXHSCROLL), ::GetSystemMetrics(SM_CYVSCROLL), 0};
    return metrics;
}

void CQTKScrollBarCtrl::GetScrollBarRect(RECT* rect)
{
    ::GetClientRect(m_hWnd, rect);
}

void CQTKScrollBarCtrl::GetScrollInfo(SCROLLINFO* si)
{
    si->cbSize = sizeof(SCROLLINFO);
    // Only the range, page and position are requested; the track position comes from the tracking
    // view.
    si->fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    ::GetScrollInfo(m_hWnd, SB_CTL, si);
}

void CQTKScrollBarCtrl::RedrawScrollBar()
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CQTKScrollBarCtrl::DoScroll(int code, int pos)
{
    if (m_bSizeBox)
        return;
    // Without a parent the scroll is dropped. The position goes in the high word of WPARAM, so
    // only 16 bits of it arrive.
    CWnd* parent = GetParentWindow();
    if (!parent)
        return;
    ::SendMessageW(parent->GetSafeHwnd(), m_bVertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
                   reinterpret_cast<LPARAM>(m_hWnd));
}

// --- the command-bar variant -------------------------------------------------------------------

CQTKCommandBarScrollBarCtrl::CQTKCommandBarScrollBarCtrl() : m_pCommandBars(nullptr)
{
    // Each instance holds one global reference until its destructor. This keeps the fallback paint
    // manager alive while GetScrollBarPaintManager may still return its member.
    CQTKPaintManager::AddRefGlobalInstance();
}

CQTKCommandBarScrollBarCtrl::~CQTKCommandBarScrollBarCtrl()
{
    CQTKPaintManager::ReleaseGlobalInstance();
}

CQTKScrollBarPaintManager* CQTKCommandBarScrollBarCtrl::GetScrollBarPaintManager() const
{
    // When command bars are set, their resolved paint manager is used; otherwise the global one
    // is. Either one can yield null, and then no drawing happens.
    CQTKPaintManager* paintManager =
        m_pCommandBars ? m_pCommandBars->ResolvePaintManager() : CQTKPaintManager::GlobalInstance();
    return paintManager ? paintManager->GetScrollBarPaintManager() : nullptr;
}

// --- recent files ------------------------------------------------------------------------------

const CString* RecentFileListItemAt(const CRecentFileList* pList, int nIndex)
{
    // The index must fit both the list's size and its name array before the element is read.
    if (!pList || nIndex < 0 || nIndex >= pList->GetSize() || nIndex >= (int)pList->m_arrNames.GetSize())
        return nullptr;
    return &(*pList)[nIndex];
}
