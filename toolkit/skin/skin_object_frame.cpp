/*
 * Skins the non-client area of a window. Borders come from the schema in WM_NCCALCSIZE;
 * DrawNonClientArea paints the frame, scroll bars and size-grip corner; and a window region from
 * the schema gives the frame its shape. Caption buttons are rebuilt whenever the style differs
 * from the cached one, hot-tracked through WM_NCMOUSEMOVE and a 50 ms timer, and pressed in a
 * modal capture loop that sends WM_SYSCOMMAND. m_nSuspendCount makes IgnoresMessage pass the
 * frame's own calc-size and style messages through during temporary style changes, and
 * m_bRegionGuard stops the region update from re-entering.
 */
#include "toolkit/skin/skin_object_frame.h"

#include <commctrl.h>

#include <algorithm>

#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/per_thread_object.h"
#include "toolkit/base/skin_support.h"
#include "toolkit/skin/api_hook_replacements.h"
#include "toolkit/skin/skin_api_hook.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_image.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_part_ids.h"
#include "toolkit/skin/skin_schema.h"

namespace
{
// Any of these bits counts as a border for HasBorder, the region update and the MDI checks.
const DWORD kBorderStyles = WS_BORDER | WS_DLGFRAME | WS_THICKFRAME;

// Per-thread lone-Alt flag: each thread's BOOL starts FALSE and is deleted through DestroyAltFlag.
void* CreateAltFlag()
{
    return new BOOL(FALSE);
}

void DestroyAltFlag(void* flag)
{
    delete static_cast<BOOL*>(flag);
}

CQTKPerThreadObject& AltAloneHolder()
{
    static CQTKPerThreadObject holder(&CreateAltFlag, &DestroyAltFlag);
    return holder;
}

// The window DC of a frame for the length of a scope.
class WindowDC
{
public:
    // GetWindowDC covers the whole window, non-client area included. get() returns null when no DC
    // was obtained so callers skip drawing. Detaching before ReleaseDC keeps the CDC's destructor
    // away from the released handle.
    explicit WindowDC(HWND hwnd) : m_hwnd(hwnd), m_dc(::GetWindowDC(hwnd)) { m_cdc.Attach(m_dc); }
    ~WindowDC()
    {
        m_cdc.Detach();
        if (m_dc)
            ::ReleaseDC(m_hwnd, m_dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    CDC* get() { return m_dc ? &m_cdc : nullptr; }

private:
    HWND m_hwnd;
    HDC m_dc;
    CDC m_cdc;
};

// Signature of comctl32's FlatSB_GetScrollProp, looked up at run time.
typedef BOOL(WINAPI* FlatSBGetScrollPropFn)(HWND, int, LPINT);
} // namespace

IMPLEMENT_DYNCREATE(CQTKSkinObjectFrame, CQTKSkinObject)

BEGIN_MESSAGE_MAP(CQTKSkinObjectFrame, CQTKSkinObject)
    ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSizeMsg)
    ON_MESSAGE(WM_NCPAINT, OnNcPaintMsg)
    ON_MESSAGE(WM_NCACTIVATE, OnNcActivateMsg)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTestMsg)
    ON_MESSAGE(WM_NCMOUSEMOVE, OnNcMouseMoveMsg)
    ON_MESSAGE(WM_NCMOUSELEAVE, OnNcMouseLeaveMsg)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDownMsg)
    ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcLButtonDownMsg)
    ON_MESSAGE(WM_NCRBUTTONUP, OnNcRButtonUpMsg)
    ON_MESSAGE(WM_SETTEXT, OnSetTextMsg)
    ON_MESSAGE(WM_SETICON, OnSetIconMsg)
    ON_MESSAGE(WM_STYLECHANGED, OnStyleChangedMsg)
    ON_MESSAGE(WM_CREATE, OnCreateMsg)
    ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChangingMsg)
    ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChangedMsg)
    ON_MESSAGE(WM_PAINT, OnPaintMsg)
    ON_MESSAGE(WM_PRINT, OnPrintMsg)
    ON_MESSAGE(WM_VSCROLL, OnScrollMsg)
    ON_MESSAGE(WM_HSCROLL, OnScrollMsg)
    ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfoMsg)
    ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandMsg)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndMsg)
    ON_MESSAGE(WM_SYSKEYDOWN, OnSysKeyDownMsg)
    ON_MESSAGE(WM_SYSKEYUP, OnSysKeyUpMsg)
    ON_MESSAGE(WM_KEYUP, OnKeyUpMsg)
END_MESSAGE_MAP()

BOOL* CQTKSkinObjectFrame::AltAloneFlag()
{
    // Every caller checks the result for null before using it.
    return static_cast<BOOL*>(AltAloneHolder().Get());
}

// The cached styles start at -1, so the first RebuildCaptionButtons always builds. The region size
// starts at 0x0, so the first real size sets a region. Scroll bar index 0 is horizontal and index
// 1 is vertical throughout.
CQTKSkinObjectFrame::CQTKSkinObjectFrame()
    : m_nSuspendCount(0), m_nDialogKind(1), m_pMDIClient(nullptr), m_rcBorders(), m_pHotButton(nullptr),
      m_pPressedButton(nullptr), m_bRegionSet(FALSE), m_pScrollTracking(nullptr), m_szRegion{0, 0}, m_bActive(FALSE),
      m_dwCachedStyle((DWORD)-1), m_dwCachedExStyle((DWORD)-1), m_bRegionGuard(FALSE),
      m_nCtlColorMessage(WM_CTLCOLORDLG)
{
    m_strClassName = L"WINDOW";
    memset(m_scrollBars, 0, sizeof(m_scrollBars));
    m_scrollBars[0].barType = SB_HORZ;
    m_scrollBars[1].barType = SB_VERT;
    m_scrollBars[1].vertical = TRUE;
}

CQTKSkinObjectFrame::~CQTKSkinObjectFrame()
{
    // The hot and pressed pointers point into m_arrButtons, so they are cleared before the buttons
    // are deleted.
    m_pHotButton = m_pPressedButton = nullptr;
    for (CCaptionButton* b : m_arrButtons)
        delete b;
    m_arrButtons.clear();
}

// --- accessors -----------------------------------------------------------------------------------

CQTKSkinManagerMetrics* CQTKSkinObjectFrame::GetMetrics()
{
    CQTKSkinManagerSchema* schema = GetSchema();
    return schema ? schema->GetMetrics() : nullptr;
}

COLORREF CQTKSkinObjectFrame::GetColor(int index)
{
    if (CQTKSkinManagerMetrics* metrics = GetMetrics())
        return metrics->GetColor(index);
    // Negative indices are clamped to 0 for the system fallback, here and in GetSkinBrush.
    return ::GetSysColor(std::max(index, 0));
}

HBRUSH CQTKSkinObjectFrame::GetSkinBrush(int index)
{
    // A metrics object without a brush for the index still falls back to the system brush.
    if (CQTKSkinManagerMetrics* metrics = GetMetrics())
        if (HBRUSH brush = metrics->GetBrush(index))
            return brush;
    return ::GetSysColorBrush(std::max(index, 0));
}

CQTKSkinManagerClass* CQTKSkinObjectFrame::GetSkinClass()
{
    return m_pSkinManager ? m_pSkinManager->GetSkinClass(this, m_strClassName) : nullptr;
}

DWORD CQTKSkinObjectFrame::GetApplyOptions()
{
    return m_pSkinManager ? m_pSkinManager->GetSkinOptions() : 0;
}

BOOL CQTKSkinObjectFrame::HasCaption()
{
    // WS_CAPTION is two bits, border and dialog frame; both must be set.
    return ((DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
}

BOOL CQTKSkinObjectFrame::HasBorder()
{
    return ((DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE) & kBorderStyles) != 0;
}

HWND CQTKSkinObjectFrame::GetTopLevelWindow()
{
    HWND w = m_hWnd;
    // Climbs the parents while WS_CHILD is set; the answer is the first window without it, or null
    // if the chain ends.
    while (w && (::GetWindowLongW(w, GWL_STYLE) & WS_CHILD))
        w = ::GetParent(w);
    return w;
}

BOOL CQTKSkinObjectFrame::IsMdiChild()
{
    return (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0;
}

BOOL CQTKSkinObjectFrame::HasFlatScrollBars()
{
    // The export is looked up once per process, and only if comctl32 is already loaded, since
    // GetModuleHandleW does not load it. A successful WSB_PROP_VSTYLE query marks a window with
    // flat scroll bars, which the frame leaves to the control.
    static FlatSBGetScrollPropFn query = []() {
        HMODULE comctl = ::GetModuleHandleW(L"comctl32.dll");
        return comctl ? reinterpret_cast<FlatSBGetScrollPropFn>(
                            reinterpret_cast<void*>(::GetProcAddress(comctl, "FlatSB_GetScrollProp")))
                      : nullptr;
    }();
    int value = 0;
    return query && query(m_hWnd, WSB_PROP_VSTYLE, &value);
}

POINT CQTKSkinObjectFrame::ScreenToFrame(POINT point)
{
    ScreenPointToFrameOffset(m_hWnd, point);
    return point;
}

void CQTKSkinObjectFrame::RepaintNonClientArea()
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    // With frame skinning on, draws straight into the window DC; otherwise the window is asked to
    // repaint its own frame.
    if (GetApplyOptions() & QTK_SKIN_APPLY_FRAME)
    {
        WindowDC dc(m_hWnd);
        if (dc.get())
            DrawNonClientArea(dc.get());
    }
    else
        ::SendMessageW(m_hWnd, WM_NCPAINT, 0, 0);
}

BOOL CQTKSkinObjectFrame::OnMenuChanged()
{
    // Resetting the cached styles makes RebuildCaptionButtons rebuild on the next non-client
    // paint.
    m_dwCachedStyle = m_dwCachedExStyle = (DWORD)-1;
    UpdateMenuBar();
    RepaintNonClientArea();
    return TRUE;
}

// --- caption buttons ------------------------------------------------------------------------------

void CQTKSkinObjectFrame::RebuildCaptionButtons()
{
    const DWORD style = (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE);
    const DWORD exStyle = (DWORD)::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
    // With the style and extended style unchanged, the existing buttons are kept, so the hot and
    // pressed pointers stay valid between paints.
    if (style == m_dwCachedStyle && exStyle == m_dwCachedExStyle)
        return;
    m_dwCachedStyle = style;
    m_dwCachedExStyle = exStyle;
    m_pHotButton = m_pPressedButton = nullptr;
    for (CCaptionButton* b : m_arrButtons)
        delete b;
    m_arrButtons.clear();
    // Windows without a full caption end up with no buttons once the old ones are cleared.
    if ((style & WS_CAPTION) != WS_CAPTION)
        return;
    const BOOL tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
    const BOOL sysmenu = (style & WS_SYSMENU) != 0;
    // Tool windows never get minimise or maximise buttons. With either box bit set, both buttons
    // are added, each enabled only by its own bit.
    const BOOL minmax = !tool && sysmenu && (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
    BOOL closeEnabled = TRUE;
    if (sysmenu && !tool && !IsMdiChild())
    {
        if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE))
        {
            const UINT state = ::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
            // GetMenuState answers -1 for a missing SC_CLOSE item, which keeps close enabled. The
            // mask 3 covers MF_GRAYED and MF_DISABLED.
            if (state != (UINT)-1 && (state & 3))
                closeEnabled = FALSE;
        }
    }
    // Order matters: close is pushed first, and CaptionButtonFromPoint widens only the first
    // button to the right for a maximised window.
    if (sysmenu)
        m_arrButtons.push_back(
            new CCaptionButton(this, HTCLOSE, tool ? QTK_WP_SMALLCLOSEBUTTON : QTK_WP_CLOSEBUTTON, SC_CLOSE, closeEnabled));
    if (minmax)
    {
        // Maximised turns the maximise button into restore, and minimised turns the minimise
        // button into restore; both send SC_RESTORE.
        const BOOL minimized = (style & WS_MINIMIZE) != 0;
        if (!(style & WS_MAXIMIZE))
            m_arrButtons.push_back(
                new CCaptionButton(this, HTMAXBUTTON, QTK_WP_MAXBUTTON, SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) != 0));
        else
            m_arrButtons.push_back(
                new CCaptionButton(this, HTMAXBUTTON, QTK_WP_RESTOREBUTTON, SC_RESTORE, (style & WS_MAXIMIZEBOX) != 0));
        if (!minimized)
            m_arrButtons.push_back(
                new CCaptionButton(this, HTMINBUTTON, QTK_WP_MINBUTTON, SC_MINIMIZE, (style & WS_MINIMIZEBOX) != 0));
        else
            m_arrButtons.push_back(
                new CCaptionButton(this, HTMINBUTTON, QTK_WP_RESTOREBUTTON, SC_RESTORE, (style & WS_MINIMIZEBOX) != 0));
    }
    if ((exStyle & WS_EX_CONTEXTHELP) && !tool && sysmenu)
        m_arrButtons.push_back(new CCaptionButton(this, HTHELP, QTK_WP_HELPBUTTON, SC_CONTEXTHELP, TRUE));
}

CQTKSkinObjectFrame::CCaptionButton* CQTKSkinObjectFrame::CaptionButtonFromPoint(POINT framePoint)
{
    const DWORD style = (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE);
    // For a maximised top-level window, each hit rectangle is extended 2 scaled pixels upward, and
    // the first button's also 2 pixels to the right.
    const BOOL maximizedTop = (style & WS_MAXIMIZE) && !(style & WS_CHILD);
    BOOL first = TRUE;
    for (CCaptionButton* b : m_arrButtons)
    {
        RECT r = b->m_rc;
        if (maximizedTop)
        {
            r.top -= DpiScaleVertical(2);
            if (first)
                r.right += DpiScaleHorizontal(2);
        }
        first = FALSE;
        // Disabled buttons are never hit, so they neither light up nor start tracking.
        if (b->m_bEnabled && ::PtInRect(&r, framePoint))
            return b;
    }
    return nullptr;
}

void CQTKSkinObjectFrame::CCaptionButton::Draw(CDC* pDC, BOOL frameActive)
{
    // Hot only when it is the hot button and no other button is pressed; pushed only when it is
    // hot and also the pressed one. States 1 to 4 are normal, hot, pushed and disabled, and an
    // inactive frame adds 4, so a hot button on an inactive window draws state 6.
    const BOOL hot = m_pFrame->m_pHotButton == this &&
                     (m_pFrame->m_pPressedButton == this || m_pFrame->m_pPressedButton == nullptr);
    const BOOL pushed = hot && m_pFrame->m_pPressedButton == this;
    int state = !m_bEnabled ? 4 : pushed ? 3 : hot ? 2 : 1;
    if (!frameActive)
        state += 4;
    if (CQTKSkinManagerClass* window =
            m_pFrame->m_pSkinManager ? m_pFrame->m_pSkinManager->GetSkinClass(m_pFrame, L"WINDOW") : nullptr)
        window->DrawThemeBackground(SafeHdc(pDC), m_nPart, state, &m_rc);
}

int CQTKSkinObjectFrame::HitTest(int x, int y)
{
    // The point is converted to frame coordinates. The vertical bar is tested first, then the
    // horizontal bar, the size-grip corner and the enabled caption buttons; 0 means none of the
    // skin's areas.
    const POINT p = ScreenToFrame(POINT{x, y});
    UpdateScrollBars();
    const QTK_SKIN_SCROLLBAR& h = m_scrollBars[0];
    const QTK_SKIN_SCROLLBAR& v = m_scrollBars[1];
    if (v.visible && ::PtInRect(&v.rc, p))
        return HTVSCROLL;
    if (h.visible && ::PtInRect(&h.rc, p))
        return HTHSCROLL;
    if (h.visible && v.visible && IsSizeGripVisible())
    {
        // The corner lies right of the horizontal bar and below the vertical one, or is mirrored
        // to the left when the vertical bar is on the left. Under RTL layout the grip answers
        // HTBOTTOMLEFT.
        RECT corner = {h.rc.right, v.rc.bottom, v.rc.right, h.rc.bottom};
        if (IsRtlOrLeftScrollBar(m_hWnd))
            corner = RECT{v.rc.left, v.rc.bottom, h.rc.left, h.rc.bottom};
        if (::PtInRect(&corner, p))
            return (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
    }
    if (CCaptionButton* b = CaptionButtonFromPoint(p))
        return b->m_nHit;
    return 0;
}

BOOL CQTKSkinObjectFrame::HandleNcMouseMove(int x, int y)
{
    // (-1,-1) means the pointer has left, and the point is moved far outside so nothing is hot. A
    // change of hot button repaints the frame. Entering a button starts the 50 ms timer, which
    // clears the hot state once the cursor is elsewhere.
    const BOOL left = x == -1 && y == -1;
    const POINT p = left ? POINT{-100000, -100000} : ScreenToFrame(POINT{x, y});
    CCaptionButton* button = left ? nullptr : CaptionButtonFromPoint(p);
    if (button != m_pHotButton)
    {
        if (!button)
            ::KillTimer(m_hWnd, QTK_FRAME_TIMER_HOT);
        m_pHotButton = button;
        RepaintNonClientArea();
        if (button)
        {
            ::SetTimer(m_hWnd, QTK_FRAME_TIMER_HOT, 50, &FrameTimerProc);
            return TRUE;
        }
    }
    // While a scroll bar is tracked, the hot parts stay as they are.
    if (m_pScrollTracking)
        return TRUE;
    BOOL anyHot = FALSE;
    for (int i = 0; i < 2; ++i)
    {
        QTK_SKIN_SCROLLBAR& bar = m_scrollBars[i];
        // A bar is redrawn only when its hot part changes. The timer stops when a bar goes cold
        // and no earlier bar is hot, and restarts as soon as any part is hot. The return tells the
        // caller whether the skin took the move.
        const int code = left ? 0 : QTKHitTestScrollBar(bar, p);
        if (code != bar.hotPart && bar.visible)
        {
            bar.hotPart = code;
            RedrawScrollBar(bar);
            if (code == 0 && !anyHot)
                ::KillTimer(m_hWnd, QTK_FRAME_TIMER_HOT);
        }
        if (code != 0)
        {
            ::SetTimer(m_hWnd, QTK_FRAME_TIMER_HOT, 50, &FrameTimerProc);
            return TRUE;
        }
        anyHot = anyHot || bar.hotPart != 0;
    }
    return m_pHotButton != nullptr;
}

void CALLBACK CQTKSkinObjectFrame::FrameTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    // Serves both frame timers; every exception is swallowed so none unwinds through the system's
    // timer dispatch.
    try
    {
        CQTKSkinManager* manager = SkinManagerInstanceOrNull();
        CQTKSkinObjectFrame* frame = nullptr;
        if (manager)
        {
            // The reference is taken under the lock: a removal on another thread may release the
            // map's reference as soon as the lock goes, and the work below sends messages, so it
            // cannot run under the lock.
            ReadLockScope lock(manager);
            CQTKSkinObject* object = nullptr;
            if (manager->m_mapWindows.Lookup(hwnd, object))
                frame = DYNAMIC_DOWNCAST(CQTKSkinObjectFrame, object);
            if (frame)
                frame->InternalAddRef();
        }
        // A window that is no longer skinned, or whose object is not a frame, has its timer
        // stopped.
        if (!frame)
        {
            ::KillTimer(hwnd, id);
            return;
        }
        QTKSkinObjectReference hold(frame);
        if (id == QTK_FRAME_TIMER_REFRESH)
        {
            // The refresh timer is one-shot: it runs the metrics refresh and then stops.
            frame->RefreshNonClientMetrics();
            ::KillTimer(hwnd, id);
        }
        else if (id == QTK_FRAME_TIMER_HOT)
        {
            // Hot tracking waits while any window holds the capture, for example during
            // caption-button tracking.
            if (::GetCapture())
                return;
            POINT cursor = {};
            ::GetCursorPos(&cursor);
            RECT window = {};
            ::GetWindowRect(hwnd, &window);
            const int hit = frame->HitTest(cursor.x, cursor.y);
            // Hot is cleared and the timer stopped when the cursor is outside the window, in the
            // client area, over the size grip, or over nothing the skin tracks.
            if (hit == 0 || hit == HTCLIENT || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT ||
                !::PtInRect(&window, cursor))
            {
                frame->HandleNcMouseMove(-1, -1);
                ::KillTimer(hwnd, id);
            }
        }
    }
    catch (...)
    {
    }
}

// --- painting -------------------------------------------------------------------------------------

void CQTKSkinObjectFrame::DrawNonClientArea(CDC* pDC)
{
    // Nothing is drawn while suspended, without a DC, or without a schema.
    if (m_nSuspendCount > 0 || !pDC)
        return;
    CQTKSkinManagerSchema* schema = GetSchema();
    if (!schema)
        return;
    schema->DrawThemeFrame(pDC, this);
    UpdateScrollBars();
    QTK_SKIN_SCROLLBAR& h = m_scrollBars[0];
    QTK_SKIN_SCROLLBAR& v = m_scrollBars[1];
    // Vertical bar first; each bar is drawn through its own buffer over its rectangle, and empty
    // rectangles are skipped.
    for (QTK_SKIN_SCROLLBAR* bar : {&v, &h})
    {
        if (!bar->visible || ::IsRectEmpty(&bar->rc))
            continue;
        CQTKBufferDCEx buffer(pDC->GetSafeHdc(), bar->rc);
        schema->DrawThemeScrollBar(&buffer, this, bar);
    }
    if (h.visible && v.visible)
    {
        RECT corner = {h.rc.right, v.rc.bottom, v.rc.right, h.rc.bottom};
        if (IsRtlOrLeftScrollBar(m_hWnd))
            corner = RECT{v.rc.left, v.rc.bottom, h.rc.left, h.rc.bottom};
        // The corner is filled with the face colour whenever both bars show, and gets the size box
        // only when the grip is visible.
        pDC->FillSolidRect(&corner, schema->GetFaceColor());
        if (IsSizeGripVisible())
            if (CQTKSkinManagerClass* scrollBar = m_pSkinManager->GetSkinClass(this, L"SCROLLBAR"))
                scrollBar->DrawThemeBackground(pDC->GetSafeHdc(), QTK_SBP_SIZEBOX, 1, &corner);
    }
}

void CQTKSkinObjectFrame::UpdateFrameRegion(int width, int height)
{
    // The guard blocks re-entry, since SetWindowRgn sends position messages whose handlers call
    // back here.
    if (m_bRegionGuard)
        return;
    m_bRegionGuard = TRUE;
    const DWORD style = (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE);
    // A borderless MDI child loses any region this object set. A bordered window recomputes only
    // when the size differs from m_szRegion, which callers reset to 0x0 to force a rebuild.
    if (IsMdiChild() && !(style & kBorderStyles))
    {
        if (m_bRegionSet)
        {
            ::SetWindowRgn(m_hWnd, nullptr, TRUE);
            m_bRegionSet = FALSE;
        }
    }
    else if ((style & kBorderStyles) && (width != m_szRegion.cx || height != m_szRegion.cy))
    {
        // The manager is taken before the schema, as everywhere (see skin_manager.h): the region
        // computation locks the schema and then asks the manager for classes. The region is set
        // after the lock is gone, because setting it paints.
        HRGN region = nullptr;
        BOOL skinned = FALSE;
        {
            ReadLockScope managerLock(m_pSkinManager);
            CQTKSkinManagerSchema* schema = GetSchema();
            if (schema && m_pSkinManager->IsLoaded() && (GetApplyOptions() & QTK_SKIN_APPLY_FRAME))
            {
                m_rcBorders = schema->GetFrameBorders(this);
                region = schema->CalcFrameRegion(this, width, height);
                skinned = TRUE;
            }
        }
        if (skinned)
        {
            ::SetWindowRgn(m_hWnd, region, TRUE);
            m_bRegionSet = TRUE;
        }
        else if (m_bRegionSet)
        {
            ::SetWindowRgn(m_hWnd, nullptr, TRUE);
            m_bRegionSet = FALSE;
        }
        // The size is recorded even when no region was set, so the same size is not worked out
        // again.
        m_szRegion = SIZE{width, height};
    }
    m_bRegionGuard = FALSE;
}

void CQTKSkinObjectFrame::FitWindowToSkinFrame(BOOL applyRegion)
{
    // Resizes a top-level window by the difference between the skinned and the system frame for
    // its style, measured on a 100x100 client. Example: if the system adds 16x39 and the skin adds
    // 12x30, the window shrinks by 4x9 and keeps its client size.
    if (!HasBorder() || !m_pSkinManager || !m_pSkinManager->IsLoaded())
        return;
    const DWORD style = (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE);
    const DWORD exStyle = (DWORD)::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
    if ((GetApplyOptions() & QTK_SKIN_APPLY_FRAME) && !(style & WS_CHILD))
    {
        // The skinned frame is the hooked AdjustWindowRectEx's answer, the one the window's own
        // code gets; it leaves windows with a menu and maximised windows to the system, so those
        // keep their size here as well.
        const BOOL menu = ::GetMenu(m_hWnd) != nullptr;
        RECT system = {0, 0, 100, 100};
        RECT skinned = system;
        CQTKSkinManagerApiHookBase* hook = m_pSkinManager->GetApiHook();
        const BOOL systemAnswered = hook ? hook->CallRealAdjustWindowRectEx(&system, style, menu, exStyle)
                                         : ::AdjustWindowRectEx(&system, style, menu, exStyle);
        const BOOL skinnedAnswered = HookedAdjustWindowRectEx(&skinned, style, menu, exStyle);
        RECT window = {};
        ::GetWindowRect(m_hWnd, &window);
        const int dw = (skinned.right - skinned.left) - (system.right - system.left);
        const int dh = (skinned.bottom - skinned.top) - (system.bottom - system.top);
        // SWP_NOREDRAW is used when the region is set next, since setting the region repaints.
        if (systemAnswered && skinnedAnswered && (dw != 0 || dh != 0))
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left + dw, window.bottom - window.top + dh,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (applyRegion ? SWP_NOREDRAW : 0));
    }
    if (applyRegion)
    {
        RECT window = {};
        ::GetWindowRect(m_hWnd, &window);
        UpdateFrameRegion(window.right - window.left, window.bottom - window.top);
    }
}

void CQTKSkinObjectFrame::RefreshNonClientMetrics()
{
    if (!(GetApplyOptions() & QTK_SKIN_APPLY_FRAME))
        return;
    // WS_DLGFRAME is cleared, WM_NCCALCSIZE is sent by hand, and the style is restored. All of it
    // happens under m_nSuspendCount, so IgnoresMessage passes those style and calc-size messages
    // by the skin's handlers.
    ++m_nSuspendCount;
    const DWORD style = (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE);
    if (style & WS_DLGFRAME)
    {
        ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)(style & ~WS_DLGFRAME));
        RECT window = {};
        ::GetWindowRect(m_hWnd, &window);
        ::SendMessageW(m_hWnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&window));
        ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)style);
    }
    --m_nSuspendCount;
}

// --- control colours ------------------------------------------------------------------------------

HBRUSH CQTKSkinObjectFrame::GetDialogBackgroundBrush(CDC* pDC, HWND child, UINT controlType)
{
    HDC dc = pDC->GetSafeHdc();
    CQTKSkinManagerMetrics* metrics = GetMetrics();
    // Dialog kind 6 uses a pattern brush built once from the TAB class's stock image and kept in
    // the metrics. Any other kind, or a missing image, uses the face brush.
    if (m_nDialogKind == 6 && metrics)
    {
        if (!(HBRUSH)metrics->m_brushPattern)
        {
            CQTKSkinManagerClass* tab = m_pSkinManager->GetSkinClass(this, L"TAB");
            const CString name = tab ? tab->GetThemeString(10, 0, QTK_PART_STOCKIMAGEFILE, nullptr) : CString();
            CQTKSkinImage* image =
                name.IsEmpty() ? nullptr : tab->m_imageCache.GetImage(GetSchema()->GetResourceFile(), name);
            if (image && image->GetWidth() > 0 && image->GetHeight() > 0)
            {
                // The image is drawn into a screen-compatible bitmap through a memory DC, which
                // then replaces the metrics' pattern brush.
                CBitmap bitmap;
                HDC screen = ::GetDC(nullptr);
                bitmap.Attach(::CreateCompatibleBitmap(screen, image->GetWidth(), image->GetHeight()));
                HDC memory = ::CreateCompatibleDC(screen);
                ::ReleaseDC(nullptr, screen);
                HGDIOBJ old = ::SelectObject(memory, bitmap.m_hObject);
                CDC target;
                target.Attach(memory);
                const CRect all(0, 0, image->GetWidth(), image->GetHeight());
                image->DrawImage(&target, all, all, CRect(0, 0, 0, 0), QTK_SKIN_NO_KEY, 0, FALSE);
                target.Detach();
                ::SelectObject(memory, old);
                ::DeleteDC(memory);
                QTKReplaceSkinPatternBrush(metrics->m_brushPattern, metrics->m_bChangingGdiObjects,
                                           nullptr, &bitmap);
            }
        }
        if (HBRUSH pattern = metrics->m_brushPattern)
        {
            // For a child, the brush origin is shifted by the dialog's offset from the child so
            // the pattern runs on across controls. Example: a child 30,40 from the dialog's corner
            // gets origin -30,-40.
            if (child != m_hWnd)
            {
                RECT dialog = {}, control = {};
                ::GetWindowRect(m_hWnd, &dialog);
                ::GetWindowRect(child, &control);
                ::SetBrushOrgEx(dc, dialog.left - control.left, dialog.top - control.top, nullptr);
            }
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, GetColor(COLOR_BTNTEXT));
            return pattern;
        }
    }
    HBRUSH face = metrics ? (HBRUSH)metrics->m_brushFace : ::GetSysColorBrush(COLOR_BTNFACE);
    CWnd::GrayCtlColor(dc, child, controlType, face, GetColor(COLOR_BTNTEXT));
    return face;
}

BOOL CQTKSkinObjectFrame::HandleCtlColor(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                         BOOL fromSubclass)
{
    // Answers the five control-colour messages of children. Combo objects are skipped, and so are
    // messages through the subclass that the default procedure accepts. A child can opt out of
    // static and button colours with QTK_CTLCOLOR_OPT_OUT in its GWLP_USERDATA.
    if (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORLISTBOX && message != WM_CTLCOLORBTN &&
        message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC)
        return FALSE;
    if (m_strClassName == L"COMBOBOX")
        return FALSE;
    if (fromSubclass && AcceptsDefaultProcMessage(message))
        return FALSE;
    HDC dc = reinterpret_cast<HDC>(wParam);
    HWND child = reinterpret_cast<HWND>(lParam);
    if ((message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) &&
        (::GetWindowLongPtrW(child, GWLP_USERDATA) & QTK_CTLCOLOR_OPT_OUT) == QTK_CTLCOLOR_OPT_OUT)
        return FALSE;
    // Skinned edits and list boxes get their own window colours and the window brush.
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX)
    {
        CQTKSkinObjectFrame* childObject =
            m_pSkinManager ? DYNAMIC_DOWNCAST(CQTKSkinObjectFrame, m_pSkinManager->FindSkinObject(child)) : nullptr;
        if (childObject)
        {
            ::SetBkColor(dc, childObject->GetColor(COLOR_WINDOW));
            ::SetTextColor(dc, childObject->GetColor(COLOR_WINDOWTEXT));
            CQTKSkinManagerMetrics* metrics = childObject->GetMetrics();
            *result = reinterpret_cast<LRESULT>(metrics ? (HBRUSH)metrics->m_brushWindow
                                                        : ::GetSysColorBrush(COLOR_WINDOW));
            return TRUE;
        }
    }
    CQTKSkinManagerMetrics* metrics = GetMetrics();
    HBRUSH face = metrics ? (HBRUSH)metrics->m_brushFace : ::GetSysColorBrush(COLOR_BTNFACE);
    // Subtracting WM_CTLCOLORMSGBOX gives the CTLCOLOR_ type, since messages and types run in the
    // same order; WM_CTLCOLORSTATIC gives CTLCOLOR_STATIC. When GrayCtlColor declines, the message
    // is left unanswered.
    if (!CWnd::GrayCtlColor(dc, child, message - WM_CTLCOLORMSGBOX, face, 0))
        return FALSE;
    CDC target;
    target.Attach(dc);
    *result = reinterpret_cast<LRESULT>(GetDialogBackgroundBrush(&target, child, message - WM_CTLCOLORMSGBOX));
    target.Detach();
    return TRUE;
}

HBRUSH CQTKSkinObjectFrame::GetCtlColorBrushFor(CDC* pDC, UINT message)
{
    HWND parent = ::GetParent(m_hWnd);
    // Only a permanent MFC parent is asked. Answers above 30 are brush handles, and 1 to 30 are
    // system colour indices plus one, resolved through the skin. Example: 16 gives
    // GetSkinBrush(15), COLOR_BTNFACE. Zero falls back to the window brush for edit and list-box
    // messages, else to the face brush.
    if (parent && CWnd::FromHandlePermanent(parent))
    {
        // Unsigned: a brush handle may have its top bit set, and is an answer all the same.
        const ULONG_PTR answer = (ULONG_PTR)::SendMessageW(parent, message, reinterpret_cast<WPARAM>(SafeHdc(pDC)),
                                                           reinterpret_cast<LPARAM>(m_hWnd));
        if (answer > 30)
            return reinterpret_cast<HBRUSH>(answer);
        if (answer >= 1)
            return GetSkinBrush((int)answer - 1);
        if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX)
        {
            CQTKSkinManagerMetrics* metrics = GetMetrics();
            return metrics ? (HBRUSH)metrics->m_brushWindow : ::GetSysColorBrush(COLOR_WINDOW);
        }
    }
    return GetSkinBrush(COLOR_BTNFACE);
}

HBRUSH CQTKSkinObjectFrame::GetCtlColorBrush(CDC* pDC)
{
    return GetCtlColorBrushFor(pDC, GetCtlColorMessage());
}

HBRUSH CQTKSkinObjectFrame::FillParentBackground(CDC* pDC, const RECT& rect, UINT message)
{
    // Reads the parent's answer as GetCtlColorBrushFor does, but any parent is asked and the
    // rectangle is filled. Without a usable answer it is painted in the face colour.
    HWND parent = ::GetParent(m_hWnd);
    HBRUSH brush = nullptr;
    if (parent)
    {
        const ULONG_PTR answer = (ULONG_PTR)::SendMessageW(parent, message, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()),
                                                           reinterpret_cast<LPARAM>(m_hWnd));
        if (answer > 30)
            brush = reinterpret_cast<HBRUSH>(answer);
        else if (answer >= 1)
            brush = GetSkinBrush((int)answer - 1);
    }
    if (!brush)
    {
        pDC->FillSolidRect(&rect, GetColor(COLOR_BTNFACE));
        return GetSkinBrush(COLOR_BTNFACE);
    }
    ::FillRect(pDC->GetSafeHdc(), &rect, brush);
    return brush;
}

BOOL CQTKSkinObjectFrame::HandleSysCommand(UINT command, LPARAM lParam)
{
    // With menu skinning on, mouse system menus are swallowed, and so are keyboard menus of a
    // top-level window.
    if (!(GetApplyOptions() & QTK_SKIN_APPLY_MENUS))
        return FALSE;
    // The low four bits of a system command are the system's own, so they are masked off before
    // comparing.
    command &= 0xFFF0;
    if (command == SC_MOUSEMENU)
        return TRUE;
    if (command != SC_KEYMENU)
        return FALSE;
    if (!(::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD))
        return TRUE;
    // A child passes SC_KEYMENU to its nearest ancestor that is top-level or has a system menu, if
    // that ancestor has a menu or system menu and is skinned. Once such an ancestor exists, the
    // child answers TRUE either way.
    HWND ancestor = ::GetParent(m_hWnd);
    while (ancestor)
    {
        const DWORD style = (DWORD)::GetWindowLongW(ancestor, GWL_STYLE);
        if (!(style & WS_CHILD) || (style & WS_SYSMENU))
            break;
        ancestor = ::GetParent(ancestor);
    }
    if (!ancestor)
        return FALSE;
    if (::GetMenu(ancestor) || (::GetWindowLongW(ancestor, GWL_STYLE) & WS_SYSMENU))
    {
        if (CQTKSkinObjectFrame* frame =
                DYNAMIC_DOWNCAST(CQTKSkinObjectFrame, m_pSkinManager ? m_pSkinManager->FindSkinObject(ancestor) : nullptr))
            frame->HandleSysCommand(command, lParam);
    }
    return TRUE;
}

// --- life cycle -----------------------------------------------------------------------------------

void CQTKSkinObjectFrame::OnAttached(CREATESTRUCTW* create, BOOL automatic)
{
    CQTKSkinObject::OnAttached(create, automatic);
    // Borders are read before fitting. A manual attach resizes the window to the skinned frame and
    // sets its region; an automatic one leaves that to OnCreateMsg.
    if (CQTKSkinManagerSchema* schema = GetSchema())
        m_rcBorders = schema->GetFrameBorders(this);
    if (!automatic)
        FitWindowToSkinFrame(TRUE);
}

void CQTKSkinObjectFrame::OnDetached(BOOL destroyed)
{
    // Removing the region and forcing a frame recalculation gives the window its system frame
    // back; skipped when the window is being destroyed.
    if (m_bRegionSet && !destroyed && ::IsWindow(m_hWnd))
    {
        ::SetWindowRgn(m_hWnd, nullptr, TRUE);
        m_bRegionSet = FALSE;
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

void CQTKSkinObjectFrame::OnSkinStateChanged(BOOL previousState, BOOL newState)
{
    // On turn-on, the metrics are refreshed, and the active state is read from the window only
    // when skinning was off before. In every case the frame is recalculated, the region is rebuilt
    // after the cached size is reset, and the window is invalidated with erase.
    if (newState)
    {
        RefreshNonClientMetrics();
        if (!previousState)
            m_bActive = (BOOL)::SendMessageW(m_hWnd, 0x0035 /* WM_ISACTIVEICON */, 0, 0);
    }
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RefreshSkinState();
    m_szRegion = SIZE{0, 0};
    RECT window = {};
    ::GetWindowRect(m_hWnd, &window);
    UpdateFrameRegion(window.right - window.left, window.bottom - window.top);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CQTKSkinObjectFrame::RefreshSkinState()
{
    CQTKSkinObject::RefreshSkinState();
    // The cached size is reset so the next region update rebuilds; the colour change is posted, so
    // the window handles it after the current message.
    m_szRegion = SIZE{0, 0};
    ::PostMessageW(m_hWnd, WM_SYSCOLORCHANGE, 0, 0);
}

BOOL CQTKSkinObjectFrame::IgnoresMessage(UINT message)
{
    // Answers TRUE for messages the skin leaves to the window. Side effects come first: an idle,
    // visible, minimised captioned window repaints its skinned frame, and any mouse button cancels
    // a pending lone Alt.
    const DWORD options = GetApplyOptions();
    if (message == WM_ENTERIDLE && (options & QTK_SKIN_APPLY_FRAME) && ::IsWindowVisible(m_hWnd) &&
        ::IsIconic(m_hWnd) && HasCaption())
        RepaintNonClientArea();
    if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK)
        if (BOOL* flag = AltAloneFlag())
            *flag = FALSE;
    // While suspended, style and calc-size messages go through, so the frame's own temporary style
    // changes reach none of its handlers.
    if (m_nSuspendCount > 0 &&
        (message == WM_STYLECHANGING || message == WM_STYLECHANGED || message == WM_NCCALCSIZE))
        return TRUE;
    // Without frame skinning, all these non-client and position messages are left to the window.
    if (!(options & QTK_SKIN_APPLY_FRAME))
    {
        switch (message)
        {
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
        case WM_NCCALCSIZE:
        case WM_NCHITTEST:
        case WM_NCPAINT:
        case WM_NCACTIVATE:
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCMOUSELEAVE:
        case WM_PRINT:
            return TRUE;
        }
    }
    return CQTKSkinObject::IgnoresMessage(message);
}

BOOL CQTKSkinObjectFrame::HandleHookedMessage(UINT message, WPARAM* wParam, LPARAM* lParam, LRESULT* result)
{
    if (HandleCtlColor(message, *wParam, *lParam, result, TRUE))
        return TRUE;
    // Dialog kind 6 erases its client with the pattern brush from origin 0,0, the same origin
    // children are offset against in GetDialogBackgroundBrush.
    if (message == WM_ERASEBKGND && m_nDialogKind == 6)
    {
        HDC dc = reinterpret_cast<HDC>(*wParam);
        ::SetBrushOrgEx(dc, 0, 0, nullptr);
        CDC target;
        target.Attach(dc);
        HBRUSH brush = GetDialogBackgroundBrush(&target, m_hWnd, CTLCOLOR_DLG);
        target.Detach();
        RECT client = {};
        ::GetClientRect(m_hWnd, &client);
        ::FillRect(dc, &client, brush);
        *result = 1;
        return TRUE;
    }
    return CQTKSkinObject::HandleHookedMessage(message, wParam, lParam, result);
}

BOOL CQTKSkinObjectFrame::HandleDefaultProcMessage(UINT message, WPARAM* wParam, LPARAM* lParam, LRESULT* result)
{
    if (HandleCtlColor(message, *wParam, *lParam, result, FALSE))
        return TRUE;
    return CQTKSkinObject::HandleDefaultProcMessage(message, wParam, lParam, result);
}

// --- message map ----------------------------------------------------------------------------------

LRESULT CQTKSkinObjectFrame::OnNcCalcSizeMsg(WPARAM, LPARAM lParam)
{
    // With flat scroll bars, the whole calculation is left to the control and the skin's bars are
    // marked hidden.
    if (HasFlatScrollBars())
    {
        m_scrollBars[0].visible = m_scrollBars[1].visible = FALSE;
        return Default();
    }
    CQTKSkinManagerSchema* schema = GetSchema();
    if (!schema)
        return Default();
    m_rcBorders = schema->GetFrameBorders(this);
    // Shrinks the proposed rectangle by the schema's borders, then by the visible bars: the
    // vertical bar on the left under RTL or left-scrollbar layout, otherwise on the right, and the
    // horizontal bar at the bottom. Clamping keeps a tiny window from getting a negative client
    // size.
    RECT* r = reinterpret_cast<RECT*>(lParam);
    r->left += m_rcBorders.left;
    r->top += m_rcBorders.top;
    r->right -= m_rcBorders.right;
    r->bottom -= m_rcBorders.bottom;
    UpdateScrollBars();
    CQTKSkinManagerMetrics* metrics = GetMetrics();
    const int cxV = metrics ? metrics->m_cxVScroll : ::GetSystemMetrics(SM_CXVSCROLL);
    const int cyH = metrics ? metrics->m_cyHScroll : ::GetSystemMetrics(SM_CYHSCROLL);
    if (m_scrollBars[1].visible)
    {
        // Reserved on the side where the bar's rectangle places it.
        if (IsRtlOrLeftScrollBar(m_hWnd))
            r->left += cxV;
        else
            r->right -= cxV;
    }
    if (m_scrollBars[0].visible)
        r->bottom -= cyH;
    r->bottom = std::max(r->bottom, r->top);
    r->right = std::max(r->right, r->left);
    return 0;
}

LRESULT CQTKSkinObjectFrame::OnNcPaintMsg(WPARAM, LPARAM)
{
    if (HasFlatScrollBars())
        return Default();
    // The caption buttons are brought up to date with the style before drawing.
    RebuildCaptionButtons();
    WindowDC dc(m_hWnd);
    if (dc.get())
        DrawNonClientArea(dc.get());
    return 0;
}

LRESULT CQTKSkinObjectFrame::OnNcActivateMsg(WPARAM wParam, LPARAM)
{
    // Borderless windows keep default handling.
    if (!HasBorder())
        return Default();
    BOOL active = (BOOL)wParam;
    // Dialog kind 2 forwards the message to the dialog procedure, read as Unicode or ANSI after
    // asking WM_NOTIFYFORMAT. A procedure value with 0xFFFF in its high word is not called.
    if (m_nDialogKind == 2)
    {
        const BOOL unicode = ::SendMessageW(m_hWnd, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(m_hWnd), NF_QUERY) ==
                             NFR_UNICODE;
        DLGPROC proc = reinterpret_cast<DLGPROC>(unicode ? ::GetWindowLongPtrW(m_hWnd, DWLP_DLGPROC)
                                                         : ::GetWindowLongPtrA(m_hWnd, DWLP_DLGPROC));
        if (proc && HIWORD(reinterpret_cast<UINT_PTR>(proc)) != 0xFFFF)
            proc(m_hWnd, WM_NCACTIVATE, wParam, 0);
    }
    if (!active)
    {
        // MFC's WF_STAYACTIVE keeps the frame drawn active on deactivation, but a disabled window
        // always draws inactive.
        CWnd* permanent = CWnd::FromHandlePermanent(m_hWnd);
        if (permanent && (permanent->m_nFlags & WF_STAYACTIVE))
            active = TRUE;
        if (!::IsWindowEnabled(m_hWnd))
            active = FALSE;
    }
    if (IsMdiChild() && ::GetParent(m_hWnd))
    {
        // In an MDI client, the currently active child also gets the same activation and a frame
        // repaint.
        HWND current = reinterpret_cast<HWND>(::SendMessageW(::GetParent(m_hWnd), WM_MDIGETACTIVE, 0, 0));
        if (current && current != m_hWnd)
        {
            ::SendMessageW(current, WM_NCACTIVATE, wParam, 0);
            ::SendMessageW(current, WM_NCPAINT, 0, 0);
        }
    }
    m_bActive = active;
    RepaintNonClientArea();
    // TRUE lets the activation change go ahead without the system drawing its frame.
    return TRUE;
}

LRESULT CQTKSkinObjectFrame::OnNcHitTestMsg(WPARAM, LPARAM lParam)
{
    // Default runs first, and the skin's own hit (scroll bars, grip, caption buttons) overrides
    // it. System menu and caption-button hits become HTCAPTION, so the system's buttons under the
    // skin are not pressed. System scroll-bar hits become HTCLIENT unless the bars are flat.
    const LRESULT answer = Default();
    const int own = HitTest((short)LOWORD(lParam), (short)HIWORD(lParam));
    if (own)
        return own;
    switch (answer)
    {
    case HTMENU:
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTCLOSE:
    case HTHELP:
        return HTCAPTION;
    case HTHSCROLL:
    case HTVSCROLL:
        return HasFlatScrollBars() ? answer : HTCLIENT;
    }
    return answer;
}

LRESULT CQTKSkinObjectFrame::OnNcMouseMoveMsg(WPARAM, LPARAM lParam)
{
    if (HandleNcMouseMove((short)LOWORD(lParam), (short)HIWORD(lParam)))
        return 0;
    return Default();
}

LRESULT CQTKSkinObjectFrame::OnNcMouseLeaveMsg(WPARAM, LPARAM)
{
    if (HandleNcMouseMove(-1, -1))
        return 0;
    return Default();
}

void CQTKSkinObjectFrame::TrackCaptionButton()
{
    // Modal loop while the mouse is held on a caption button. The capture is kept, mouse moves
    // only toggle whether the first button shows pressed, and other messages are dispatched.
    // Releasing over that button sends its command with the release point; releasing elsewhere
    // sends nothing. WM_QUIT is posted again so the outer loop still ends.
    const HWND hwnd = m_hWnd;
    ::SetCapture(hwnd);
    m_pPressedButton = m_pHotButton;
    CCaptionButton* first = m_pPressedButton;
    RepaintNonClientArea();
    MSG msg;
    while (::GetCapture() == hwnd)
    {
        if (!::GetMessageW(&msg, nullptr, 0, 0))
        {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_LBUTTONUP)
        {
            ::ReleaseCapture();
            if (first && m_pPressedButton == first)
            {
                const UINT command = first->m_nCommand;
                m_pPressedButton = nullptr;
                ::SendMessageW(hwnd, WM_SYSCOMMAND, command, MAKELPARAM(msg.pt.x, msg.pt.y));
            }
            break;
        }
        if (msg.message == WM_NCMOUSELEAVE)
            continue;
        if (msg.message == WM_MOUSEMOVE)
        {
            CCaptionButton* over = CaptionButtonFromPoint(ScreenToFrame(msg.pt)) == first ? first : nullptr;
            if (over != m_pPressedButton)
            {
                m_pPressedButton = over;
                RepaintNonClientArea();
            }
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // The command may have destroyed the window, so the pressed state is reset only if it still
    // exists.
    if (::IsWindow(hwnd))
    {
        m_pPressedButton = nullptr;
        RepaintNonClientArea();
    }
}

LRESULT CQTKSkinObjectFrame::OnNcLButtonDownMsg(WPARAM wParam, LPARAM lParam)
{
    // Caption buttons are tracked first. A press on an enabled skin scroll bar then starts scroll
    // tracking with the Shift state, and presses on caption-button hits are swallowed.
    if (m_pHotButton)
        TrackCaptionButton();
    const POINT p = ScreenToFrame(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
    UpdateScrollBars();
    for (QTK_SKIN_SCROLLBAR& bar : m_scrollBars)
    {
        if (bar.visible && IsScrollBarEnabled(bar) && ::PtInRect(&bar.rc, p))
        {
            TrackScrollBar(p.x, p.y, bar, ::GetKeyState(VK_SHIFT) < 0);
            return 0;
        }
    }
    if (wParam == HTMINBUTTON || wParam == HTMAXBUTTON || wParam == HTCLOSE || wParam == HTHELP)
        return 0;
    return Default();
}

LRESULT CQTKSkinObjectFrame::OnNcRButtonUpMsg(WPARAM, LPARAM lParam)
{
    const POINT p = ScreenToFrame(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
    UpdateScrollBars();
    for (QTK_SKIN_SCROLLBAR& bar : m_scrollBars)
    {
        if (bar.visible && IsScrollBarEnabled(bar) && ::PtInRect(&bar.rc, p))
        {
            // A right click on a skin scroll bar sends a suspended WM_NCCALCSIZE, then
            // WM_CONTEXTMENU with the click point, then refreshes the metrics.
            ++m_nSuspendCount;
            RECT window = {};
            ::GetWindowRect(m_hWnd, &window);
            ::SendMessageW(m_hWnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&window));
            --m_nSuspendCount;
            ::SendMessageW(m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), lParam);
            RefreshNonClientMetrics();
            return 0;
        }
    }
    return Default();
}

LRESULT CQTKSkinObjectFrame::OnSetTextMsg(WPARAM wParam, LPARAM lParam)
{
    if (!HasCaption() || !(GetApplyOptions() & QTK_SKIN_APPLY_FRAME))
        return Default();
    // The text is set through the default procedure, then the skinned caption is redrawn. A
    // maximised MDI child shows in the top-level frame, so that frame is repainted too.
    const LRESULT result = DefWindowProc(WM_SETTEXT, wParam, lParam);
    RepaintNonClientArea();
    if (IsMdiChild() && ::IsZoomed(m_hWnd))
        ::SendMessageW(GetTopLevelWindow(), WM_NCPAINT, 0, 0);
    return result;
}

LRESULT CQTKSkinObjectFrame::OnSetIconMsg(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    RepaintNonClientArea();
    return result;
}

LRESULT CQTKSkinObjectFrame::OnStyleChangedMsg(WPARAM, LPARAM lParam)
{
    const LRESULT result = Default();
    if (CQTKSkinManagerSchema* schema = GetSchema())
        m_rcBorders = schema->GetFrameBorders(this);
    const STYLESTRUCT* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
    // Only a change in the bits of 0xC40080 forces the region rebuild, by resetting the cached
    // size.
    if (change && ((change->styleOld ^ change->styleNew) & 0xC40080))
    {
        m_szRegion = SIZE{0, 0};
        RECT window = {};
        ::GetWindowRect(m_hWnd, &window);
        UpdateFrameRegion(window.right - window.left, window.bottom - window.top);
    }
    if (HasBorder())
        ::PostMessageW(m_hWnd, WM_NCPAINT, 0, 0);
    return result;
}

LRESULT CQTKSkinObjectFrame::OnCreateMsg(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    if (result != -1)
        FitWindowToSkinFrame(TRUE);
    return result;
}

LRESULT CQTKSkinObjectFrame::OnWindowPosChangingMsg(WPARAM, LPARAM lParam)
{
    const LRESULT result = Default();
    WINDOWPOS* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    const DWORD options = GetApplyOptions();
    // For a maximised MDI child under metrics and frame skinning, a width above the MDI client
    // plus the borders is replaced so the borders fall outside the client. Example: client 800x600
    // with borders 4,30,4,4 gives x -4, y -30, 808x634.
    if (pos && (options & QTK_SKIN_APPLY_METRICS) && (options & QTK_SKIN_APPLY_FRAME) && IsMdiChild() &&
        ::IsZoomed(m_hWnd) && ::GetParent(m_hWnd))
    {
        RECT client = {};
        ::GetClientRect(::GetParent(m_hWnd), &client);
        if (pos->cx > client.right + m_rcBorders.left + m_rcBorders.right)
        {
            pos->x = -m_rcBorders.left;
            pos->y = -m_rcBorders.top;
            pos->cx = client.right + m_rcBorders.left + m_rcBorders.right;
            pos->cy = client.bottom + m_rcBorders.top + m_rcBorders.bottom;
        }
    }
    // The region follows the new size, except under RTL layout, where only WM_WINDOWPOSCHANGED
    // updates it.
    if (pos && !(pos->flags & SWP_NOSIZE) && (pos->cx != m_szRegion.cx || pos->cy != m_szRegion.cy) &&
        !(::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL))
        UpdateFrameRegion(pos->cx, pos->cy);
    return result;
}

LRESULT CQTKSkinObjectFrame::OnWindowPosChangedMsg(WPARAM, LPARAM lParam)
{
    const LRESULT result = Default();
    const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (pos && !(pos->flags & SWP_NOSIZE) && (pos->cx != m_szRegion.cx || pos->cy != m_szRegion.cy))
        UpdateFrameRegion(pos->cx, pos->cy);
    return result;
}

LRESULT CQTKSkinObjectFrame::OnPaintMsg(WPARAM, LPARAM)
{
    UpdateScrollBars();
    // The window's corner in client coordinates converts each bar rectangle from window to client
    // coordinates. The bars are then validated so the default paint leaves them, and they are
    // redrawn through the window DC afterwards.
    RECT window = {};
    ::GetWindowRect(m_hWnd, &window);
    POINT origin = {window.left, window.top};
    ::ScreenToClient(m_hWnd, &origin);
    for (QTK_SKIN_SCROLLBAR& bar : m_scrollBars)
    {
        if (!bar.visible)
            continue;
        RECT strip = GetScrollBarRect(bar.barType);
        ::OffsetRect(&strip, origin.x, origin.y);
        ::ValidateRect(m_hWnd, &strip);
    }
    const LRESULT result = Default();
    if (m_scrollBars[0].visible || m_scrollBars[1].visible)
    {
        WindowDC dc(m_hWnd);
        if (dc.get())
            DrawNonClientArea(dc.get());
    }
    return result;
}

LRESULT CQTKSkinObjectFrame::OnPrintMsg(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Any request beyond the non-client area alone goes to the default print, suspended; without
    // PRF_NONCLIENT that is all. Otherwise the skin draws the non-client area into the DC. A
    // non-client-only request skips the default and answers 1.
    if ((DWORD)lParam != PRF_NONCLIENT)
    {
        ++m_nSuspendCount;
        result = DefWindowProc(WM_PRINT, wParam, lParam);
        --m_nSuspendCount;
        if (!(lParam & PRF_NONCLIENT))
            return result;
    }
    HDC dc = reinterpret_cast<HDC>(wParam);
    // An RTL window's DC is mirrored before drawing so the frame comes out the right way round.
    if ((::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) && !IsDCLayoutRTL(dc))
        SetDCLayout(dc, LAYOUT_RTL);
    CDC target;
    target.Attach(dc);
    DrawNonClientArea(&target);
    target.Detach();
    return (DWORD)lParam == PRF_NONCLIENT ? 1 : result;
}

LRESULT CQTKSkinObjectFrame::OnScrollMsg(WPARAM, LPARAM)
{
    // Scrolling moves the thumbs, so the bars are redrawn after default processing.
    const LRESULT result = Default();
    WindowDC dc(m_hWnd);
    if (dc.get())
        DrawNonClientArea(dc.get());
    return result;
}

LRESULT CQTKSkinObjectFrame::OnGetMinMaxInfoMsg(WPARAM, LPARAM lParam)
{
    const LRESULT result = Default();
    MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
    const DWORD options = GetApplyOptions();
    if (info && (options & QTK_SKIN_APPLY_FRAME) && HasBorder())
    {
        // Minimum track width: SM_CYSIZE plus two edges plus, for each caption button, the top
        // border height; minimum height is the top and bottom borders. Example with SM_CYSIZE 18,
        // SM_CXEDGE 2, three buttons and a 30-pixel top: 18 + 4 + 90 = 112.
        const LONG width = ::GetSystemMetrics(SM_CYSIZE) + 2 * ::GetSystemMetrics(SM_CXEDGE) +
                           (LONG)m_arrButtons.size() * m_rcBorders.top;
        info->ptMinTrackSize.x = std::max(info->ptMinTrackSize.x, width);
        info->ptMinTrackSize.y = std::max(info->ptMinTrackSize.y, m_rcBorders.top + m_rcBorders.bottom);
    }
    if (info && (options & QTK_SKIN_APPLY_METRICS) && (options & QTK_SKIN_APPLY_FRAME) && IsMdiChild())
    {
        // A maximised MDI child is moved up by its top border, and its height grows by the same
        // amount plus the system's maximised y position.
        info->ptMaxSize.y += m_rcBorders.top + info->ptMaxPosition.y;
        info->ptMaxPosition.y = -m_rcBorders.top;
    }
    return result;
}

LRESULT CQTKSkinObjectFrame::OnSysCommandMsg(WPARAM wParam, LPARAM lParam)
{
    const UINT command = (UINT)wParam & 0xFFF0;
    const DWORD options = GetApplyOptions();
    // Maximising an MDI child under metrics and frame skinning moves it so its borders lie outside
    // the MDI client, matching OnWindowPosChangingMsg.
    if (command == SC_MAXIMIZE && IsMdiChild() && !::IsZoomed(m_hWnd) && (options & QTK_SKIN_APPLY_METRICS) &&
        (options & QTK_SKIN_APPLY_FRAME))
    {
        const LRESULT result = Default();
        RECT client = {};
        ::GetClientRect(::GetParent(m_hWnd), &client);
        ::MoveWindow(m_hWnd, -m_rcBorders.left, -m_rcBorders.top,
                     client.right + m_rcBorders.left + m_rcBorders.right,
                     client.bottom + m_rcBorders.top + m_rcBorders.bottom, TRUE);
        return result;
    }
    if (HandleSysCommand((UINT)wParam, lParam))
        return 0;
    // Moving a minimised window: the system frame is painted first and the skinned one over it,
    // before default processing.
    if (command == SC_MOVE && ::IsIconic(m_hWnd) && (options & QTK_SKIN_APPLY_FRAME))
    {
        CallDefWindowProc(WM_NCPAINT, 0, 0);
        RepaintNonClientArea();
        return Default();
    }
    const LRESULT result = Default();
    if (command == SC_MINIMIZE && (options & QTK_SKIN_APPLY_FRAME) && ::IsWindow(m_hWnd))
        RepaintNonClientArea();
    return result;
}

LRESULT CQTKSkinObjectFrame::OnEraseBkgndMsg(WPARAM, LPARAM)
{
    const ULONG_PTR background = ::GetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND);
    // A class brush from 1 to 30 is a system colour index plus one. It is swapped for the skin
    // brush during default erasing and then restored, since the class value is shared by every
    // window of the class.
    if (background >= 1 && background <= 30)
    {
        ::SetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(GetSkinBrush((int)background - 1)));
        const LRESULT result = Default();
        ::SetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND, (LONG_PTR)background);
        return result;
    }
    return Default();
}

LRESULT CQTKSkinObjectFrame::OnSysKeyDownMsg(WPARAM wParam, LPARAM lParam)
{
    // A first Alt press, with bit 30 clear so not a repeat, in a window whose top-level has a menu
    // sets the lone-Alt flag and is consumed. Any mouse button clears the flag in IgnoresMessage.
    if (wParam == VK_MENU && !(lParam & 0x40000000) && ::GetMenu(GetTopLevelWindow()))
    {
        if (BOOL* flag = AltAloneFlag())
            *flag = TRUE;
        return 0;
    }
    return Default();
}

LRESULT CQTKSkinObjectFrame::OnSysKeyUpMsg(WPARAM wParam, LPARAM)
{
    BOOL* flag = AltAloneFlag();
    // Releasing Alt with the flag still set opens the top-level window's menu through SC_KEYMENU.
    if (wParam == VK_MENU && flag && *flag)
    {
        *flag = FALSE;
        ::SendMessageW(GetTopLevelWindow(), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    }
    return Default();
}

LRESULT CQTKSkinObjectFrame::OnKeyUpMsg(WPARAM, LPARAM)
{
    return Default();
}
