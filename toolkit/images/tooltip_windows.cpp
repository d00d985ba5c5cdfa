/*
 * Implements the custom tooltip window that CQTKToolTipContext uses: it registers its own window
 * class, keeps TOOLITEM records added and changed through TTM_* messages, and decides from relayed
 * mouse messages when to show a tip. RelayEvent finds the tool under the cursor and either shows
 * it at once, within the reshow delay, or starts the initial-delay timer. WM_TIMER then checks
 * that the same tool is still under the cursor before ShowToolTip sizes the tip through
 * CalcTipSize, places it and shows it. While a tip is up, a thread mouse hook relays moves made
 * over other windows, and the autopop timer hides the tip. Messages carrying pointers are honoured
 * only when QTKSendToToolTip sends them on the window's own thread.
 */
#include "toolkit/images/tooltip_context.h"

#include <climits>

#include "toolkit/base/aux_data.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/tooltip_styles.h"

IMPLEMENT_DYNAMIC(CQTKToolTipContextToolTip, CWnd)

namespace
{
// Timer ids for SetTimer; the nonzero return values are kept in m_nDelayTimer and m_nAutopopTimer
// to mark a running timer.
const UINT_PTR kDelayTimer = 1;
const UINT_PTR kAutopopTimer = 3;
const wchar_t kClassShadow[] = L"QTKToolTipShadow";
const wchar_t kClassPlain[] = L"QTKToolTip";

// Per-thread count of QTKSendToToolTip calls that are still inside SendMessageW, so nested sends
// raise it above one.
thread_local int t_ownSends = 0;

// There is one hook per process with at most one owner: ShowToolTip installs it only when none
// exists, so a second tip shown meanwhile gets no hook.
HHOOK g_mouseHook = nullptr;
CQTKToolTipContextToolTip* g_hookOwner = nullptr;

// Runs for each mouse event on the installing thread. While the owner shows a tip and the point
// lies over a window other than the shown tool's, it relays a made-up WM_MOUSEMOVE, which makes
// RelayEvent hide the tip or switch it. Exceptions are swallowed so none leave the hook.
LRESULT CALLBACK ToolTipMouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && g_hookOwner && g_hookOwner->GetSafeHwnd() && !g_hookOwner->m_current.IsEmpty())
    {
        try
        {
            const MOUSEHOOKSTRUCT* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
            const HWND under = CQTKToolTipContextToolTip::WindowFromPointWithRule(info->pt);
            if (under != g_hookOwner->m_current.hwnd)
            {
                MSG msg = {};
                msg.hwnd = under;
                msg.message = WM_MOUSEMOVE;
                msg.pt = info->pt;
                g_hookOwner->RelayEvent(&msg);
            }
        }
        catch (...)
        {
        }
    }
    // The chain is always continued, whether or not the event was relayed.
    return ::CallNextHookEx(g_mouseHook, code, wParam, lParam);
}

// Unhooks only when the given window is the owner, so destroying another tooltip leaves the hook
// in place.
void RemoveHookOf(CQTKToolTipContextToolTip* wnd)
{
    if (g_hookOwner == wnd && g_mouseHook)
    {
        ::UnhookWindowsHookEx(g_mouseHook);
        g_mouseHook = nullptr;
        g_hookOwner = nullptr;
    }
}

// Messages whose lParam points into the sender's memory. Another process or thread could send
// them with any address, and a posted one points to memory that may be gone: the window acts
// on them only when its own thread sends them through QTKSendToToolTip.
bool CarriesPointer(UINT message)
{
    return message == QTK_TTM_SETIMAGE || message == TTM_ADDTOOLW || message == TTM_SETTITLEW ||
           message == TTM_RELAYEVENT || message == TTM_WINDOWFROMPOINT || message == TTM_DELTOOLW ||
           message == TTM_UPDATETIPTEXTW;
}

bool SentByOwnThread()
{
    // ISMEX_SEND is set when another thread sent the message, so a cross-thread send fails even
    // while this thread's counter is above zero.
    return t_ownSends > 0 && (::InSendMessageEx(nullptr) & ISMEX_SEND) == 0;
}
} // namespace

// The counter is decremented even when SendMessageW throws; in that case the result is 0.
LRESULT QTKSendToToolTip(HWND tip, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++t_ownSends;
    LRESULT result = 0;
    try
    {
        result = ::SendMessageW(tip, message, wParam, lParam);
    }
    catch (...)
    {
    }
    --t_ownSends;
    return result;
}

// A child window that answers QTK_WM_TOOLTIP_USEPARENT with 1 is replaced by its parent; one level
// only. Windows that ignore the message return 0 through default handling and are kept.
HWND CQTKToolTipContextToolTip::WindowFromPointWithRule(POINT pt)
{
    HWND hwnd = ::WindowFromPoint(pt);
    if (hwnd && (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) &&
        ::SendMessageW(hwnd, QTK_WM_TOOLTIP_USEPARENT, 0, 0) == 1)
        hwnd = ::GetParent(hwnd);
    return hwnd;
}

CQTKToolTipContextToolTip::CQTKToolTipContextToolTip(CQTKToolTipContext* context) : m_pContext(context)
{
}

// DestroyWindow runs WM_DESTROY, which frees and clears m_tools, so the loop frees records only
// when no window was ever created.
CQTKToolTipContextToolTip::~CQTKToolTipContextToolTip()
{
    if (m_hWnd)
        DestroyWindow();
    for (TOOLITEM* t : m_tools)
        delete t;
    RemoveHookOf(this);
}

BOOL CQTKToolTipContextToolTip::Create(CWnd* parent)
{
    // CS_DROPSHADOW is a class style, so windows with and without a shadow need two separately
    // registered class names.
    const BOOL shadow = !(m_pContext->m_dwWindowStyle & QTK_TTS_NOSHADOW) && OsVersionInstance()->IsXPOrLater2();
    const wchar_t* cls = shadow ? kClassShadow : kClassPlain;
    WNDCLASSW wc = {};
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // Each class is registered once per process and later calls find it. DefWindowProcW is only
    // the class procedure; MFC's creation hook routes the messages to WindowProc.
    if (!::GetClassInfoW(instance, cls, &wc))
    {
        wc.style = CS_OWNDC | CS_SAVEBITS | (shadow ? CS_DROPSHADOW : 0);
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = cls;
        if (!::RegisterClassW(&wc))
            return FALSE;
    }
    // TTS_NOPREFIX is always in the window style, but GetToolText decides whether to strip
    // ampersands from the context's m_dwWindowStyle.
    const DWORD style = m_pContext->m_dwWindowStyle | WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX;
    if (!CreateEx(WS_EX_TOOLWINDOW, cls, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  parent ? parent->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    return TRUE;
}

void CQTKToolTipContextToolTip::StopDelayTimer()
{
    // KillTimer is called only while the timer runs; the id is reset either way.
    if (m_nDelayTimer)
        KillTimer(kDelayTimer);
    m_nDelayTimer = 0;
}

// Matches on both the owner window and the id, and removes only the first match; no match does
// nothing. Copies of the tool held as current, pressed or pending are cleared first, so none still
// names the freed record.
void CQTKToolTipContextToolTip::DeleteTool(HWND hwnd, UINT_PTR id)
{
    for (size_t i = 0; i < m_tools.size(); ++i)
    {
        TOOLITEM* t = m_tools[i];
        if (t->uId != id || t->hwnd != hwnd)
            continue;
        if (m_current.IsSameTool(*t))
            ShowToolTip(nullptr);
        if (m_pressed.IsSameTool(*t))
            m_pressed = TOOLITEM();
        if (m_pending.IsSameTool(*t))
            m_pending = TOOLITEM();
        m_tools.erase(m_tools.begin() + i);
        delete t;
        return;
    }
}

LRESULT CQTKToolTipContextToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Pointer-carrying messages from any other source are dropped and answered with 0.
    if (CarriesPointer(message) && !SentByOwnThread())
        return 0;
    switch (message)
    {
    case TTM_ACTIVATE:
        m_bActive = wParam != 0;
        // Deactivating also cancels any pending show and hides a visible tip.
        if (!m_bActive)
        {
            StopDelayTimer();
            m_pending = TOOLITEM();
            if (::IsWindowVisible(m_hWnd))
                ShowToolTip(nullptr);
        }
        return 0;
    case TTM_SETDELAYTIME:
        // Delays are taken from the low word of lParam; any other wParam value is ignored.
        if (wParam == TTDT_RESHOW)
            m_nReshowDelay = LOWORD(lParam);
        else if (wParam == TTDT_AUTOPOP)
            m_nAutopopDelay = LOWORD(lParam);
        else if (wParam == TTDT_INITIAL)
            m_nInitialDelay = LOWORD(lParam);
        return 0;
    case TTM_RELAYEVENT:
        if (lParam)
            RelayEvent(reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_WINDOWFROMPOINT:
        return lParam ? reinterpret_cast<LRESULT>(WindowFromPointWithRule(*reinterpret_cast<const POINT*>(lParam)))
                      : 0;
    case TTM_SETTITLEW:
        m_strTitle = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
        return 0;
    case TTM_ADDTOOLW:
    {
        // FALSE tells the sender no tool was added when no TOOLINFO was given.
        if (!lParam)
            return FALSE;
        const TOOLINFOW* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
        TOOLITEM* t = new TOOLITEM;
        // Text comes from one of three sources: the callback marker defers it to TTN_GETDISPINFOW,
        // a resource id with an hinst is loaded from the string table, and any other non-null
        // pointer is copied. A resource id without an hinst leaves the text empty.
        t->bCallback = ti->lpszText == LPSTR_TEXTCALLBACKW;
        if (!t->bCallback && ti->lpszText)
        {
            if (IS_INTRESOURCE(ti->lpszText) && ti->hinst)
                LoadStringFromStringTable(ti->hinst, static_cast<UINT>(reinterpret_cast<UINT_PTR>(ti->lpszText)),
                                          &t->text);
            else if (!IS_INTRESOURCE(ti->lpszText))
                t->text = ti->lpszText;
        }
        t->uFlags = ti->uFlags;
        t->rect = ti->rect;
        t->hInst = ti->hinst;
        t->hwnd = ti->hwnd;
        t->uId = ti->uId;
        // The anchor is read only when cbSize reaches the extended size and lParam is non-null.
        if (ti->cbSize >= QTK_TOOLINFO_SIZE_EXTENDED && ti->lParam)
            t->rcAnchor = reinterpret_cast<const QTK_TOOLINFO_EXTENSION*>(ti->lParam)->rcAnchor;
        m_tools.push_back(t);
        return TRUE;
    }
    case TTM_DELTOOLW:
    {
        if (!lParam)
            return 0;
        const TOOLINFOW* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
        // A tool being shown is deleted after the show (the record is copied: the caller's
        // TOOLINFO is gone by then).
        if (ti->uId == m_nShowingId)
            m_deferredDeletes.emplace_back(ti->hwnd, ti->uId);
        else
            DeleteTool(ti->hwnd, ti->uId);
        return 0;
    }
    case TTM_UPDATETIPTEXTW:
    {
        if (!lParam)
            return 0;
        const TOOLINFOW* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
        for (TOOLITEM* t : m_tools)
            if (t->uId == ti->uId && t->hwnd == ti->hwnd)
            {
                t->bCallback = ti->lpszText == LPSTR_TEXTCALLBACKW;
                // Unlike TTM_ADDTOOLW, a resource id here is not loaded and gives empty text; only
                // the first matching tool is updated.
                t->text = (!t->bCallback && ti->lpszText && !IS_INTRESOURCE(ti->lpszText)) ? ti->lpszText : L"";
                break;
            }
        return 0;
    }
    case QTK_TTM_SETIMAGE:
        // The pointer is stored as given; WM_DESTROY drops it.
        m_pImage = reinterpret_cast<CQTKImageManagerIcon*>(lParam);
        return 0;
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        // Painting goes through OnPaintTip, which always draws m_current.
        OnPaintTip(CDC::FromHandle(dc));
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        // WM_PRINTCLIENT paints into the DC passed in wParam, using the same path as WM_PAINT.
        OnPaintTip(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        return TRUE;
    case WM_ERASEBKGND:
        // Erasing is skipped because DrawTipBackground fills the whole client area.
        return TRUE;
    case WM_NCHITTEST:
        // HTTRANSPARENT lets mouse input fall through to the window beneath, and MA_NOACTIVATE
        // keeps the tip from taking focus.
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
        // A mouse move that still reaches the tip hides it.
        ShowToolTip(nullptr);
        return 0;
    case WM_TIMER:
        if (wParam == kDelayTimer)
        {
            StopDelayTimer();
            // The tip shows only if the tool that started the timer is still under the cursor; the
            // pending record is cleared either way.
            if (!m_pending.IsEmpty())
            {
                TOOLITEM* under = FindToolAtCursor();
                if (under && under->IsSameTool(m_pending))
                    ShowToolTip(under);
            }
            m_pending = TOOLITEM();
        }
        else if (wParam == kAutopopTimer)
        {
            KillTimer(kAutopopTimer);
            m_nAutopopTimer = 0;
            // After autopop m_bActive is FALSE, so RelayEvent ignores all input until TTM_ACTIVATE
            // turns the tip back on.
            m_bActive = FALSE;
            StopDelayTimer();
            m_pending = TOOLITEM();
            if (::IsWindowVisible(m_hWnd))
                ShowToolTip(nullptr);
        }
        break;
    case WM_DESTROY:
        StopDelayTimer();
        // Every piece of tool state is reset, so a later Create starts with no tools, title or
        // image.
        m_current = m_pressed = m_pending = TOOLITEM();
        for (TOOLITEM* t : m_tools)
            delete t;
        m_tools.clear();
        m_strTitle.Empty();
        m_pImage = nullptr;
        m_bActive = FALSE;
        RemoveHookOf(this);
        break;
    default:
        break;
    }
    // Cases that returned early skip default processing; every other message, timers and
    // WM_DESTROY included, also reaches CWnd::WindowProc.
    return CWnd::WindowProc(message, wParam, lParam);
}

CQTKToolTipContextToolTip::TOOLITEM* CQTKToolTipContextToolTip::FindToolAtCursor()
{
    // While any mouse button is held no tool counts as under the cursor.
    if ((::GetKeyState(VK_LBUTTON) & 0x8000) || (::GetKeyState(VK_RBUTTON) & 0x8000) ||
        (::GetKeyState(VK_MBUTTON) & 0x8000))
        return nullptr;
    POINT cursor;
    ::GetCursorPos(&cursor);
    const HWND under = WindowFromPointWithRule(cursor);
    // The first match in insertion order wins, and tools whose owner window is gone are skipped. A
    // TTF_IDISHWND tool hit-tests the id window's screen rectangle and needs no match on the
    // window under the cursor. A rectangle tool is mapped from client to screen coordinates and
    // must belong to that window.
    for (TOOLITEM* t : m_tools)
    {
        if (!::IsWindow(t->hwnd))
            continue;
        RECT rc;
        if (t->uFlags & TTF_IDISHWND)
        {
            ::GetWindowRect(reinterpret_cast<HWND>(t->uId), &rc);
        }
        else
        {
            rc = t->rect;
            ::MapWindowPoints(t->hwnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        }
        if (::PtInRect(&rc, cursor) && ((t->uFlags & TTF_IDISHWND) || under == t->hwnd))
            return t;
    }
    return nullptr;
}

// A callback tool's owner is asked once through TTN_GETDISPINFOW; the answer is cached in
// tool.text and bCallback is cleared, so later calls reuse it. If the owner window is gone, the
// stored text is returned unchanged.
CString CQTKToolTipContextToolTip::GetToolText(TOOLITEM& tool)
{
    if (tool.bCallback && ::IsWindow(tool.hwnd))
    {
        NMTTDISPINFOW info = {};
        info.hdr.hwndFrom = m_hWnd;
        info.hdr.idFrom = tool.uId;
        info.hdr.code = TTN_GETDISPINFOW;
        info.uFlags = tool.uFlags;
        ::SendMessageW(tool.hwnd, WM_NOTIFY, tool.uId, reinterpret_cast<LPARAM>(&info));
        CString text;
        // Values above 0xFFFF are string pointers, a smaller nonzero value with an hinst is a
        // string-table id, and anything else falls back to the zero-initialised szText buffer.
        if (reinterpret_cast<UINT_PTR>(info.lpszText) > 0xFFFF)
            text = info.lpszText;
        else if (info.lpszText && info.hinst)
            LoadStringFromStringTable(info.hinst, static_cast<UINT>(reinterpret_cast<UINT_PTR>(info.lpszText)), &text);
        else
            text = info.szText;
        if (!(m_pContext->m_dwWindowStyle & TTS_NOPREFIX))
            RemoveAmpersandMarkersInPlace(text);
        tool.text = text;
        tool.bCallback = FALSE;
    }
    return tool.text;
}

void CQTKToolTipContextToolTip::RelayEvent(const MSG* msg)
{
    if (!m_bActive || !msg)
        return;
    const UINT m = msg->message;
    // Only client-area and non-client mouse messages are considered; all others are ignored.
    if (!((m >= 0x200 && m <= 0x20E) || (m >= 0xA0 && m <= 0xA9)))
        return;
    TOOLITEM* t = FindToolAtCursor();
    // A left press on a tool records it as pressed and suppresses its tip; the suppression lasts
    // until a tip is shown, which clears m_pressed, or the tool is deleted.
    if (m == WM_LBUTTONDOWN && t)
    {
        m_pressed = *t;
        t = nullptr;
    }
    if (t && t->IsSameTool(m_pressed))
        t = nullptr;
    // While the delay runs, leaving every tool hides the tip, and moving to another tool cancels
    // the pending show.
    if (m_nDelayTimer)
    {
        if (!t && m_pending.IsEmpty())
        {
            ShowToolTip(nullptr);
            return;
        }
        if (!t || !t->IsSameTool(m_pending))
        {
            StopDelayTimer();
            m_pending = TOOLITEM();
        }
    }
    if (!t)
    {
        ShowToolTip(nullptr);
        return;
    }
    if (t->IsSameTool(m_current))
        return;
    // The unsigned difference survives tick wraparound: last 0xFFFFFF00 and now 0x50 give 0x150,
    // that is 336 ms. Within the reshow delay the tip switches at once.
    if (static_cast<DWORD>(::GetTickCount() - m_dwLastShowHide) < static_cast<DWORD>(m_nReshowDelay))
    {
        ShowToolTip(t);
    }
    else if (!t->IsSameTool(m_pending))
    {
        m_pending = *t;
        m_nDelayTimer = SetTimer(kDelayTimer, m_nInitialDelay, nullptr);
    }
}

// Estimates how far the visible cursor reaches below its hot spot, so the tip can sit under it;
// with no cursor or no icon info it returns 21. It scans the mask words backward from index n-1,
// capped at 126, while they are 0xFFFF. For monochrome cursors it also stops at a nonzero word of
// the lower half. The last index is scaled back by 16/width and the hot spot's y is subtracted.
int CQTKToolTipContextToolTip::CursorDepthBelowHotSpot()
{
    ICONINFO info = {};
    HCURSOR cursor = ::GetCursor();
    if (!cursor || !::GetIconInfo(cursor, &info))
        return 21;
    int depth = 21;
    BITMAP bm = {};
    WORD words[128];
    // Words that GetBitmapBits does not fill read as 0xFFFF, the value the scan skips.
    memset(words, 0xFF, sizeof(words));
    if (info.hbmMask && ::GetObjectW(info.hbmMask, sizeof(bm), &bm) && bm.bmWidth > 0 &&
        ::GetBitmapBits(info.hbmMask, sizeof(words), words) > 0)
    {
        int n = ::MulDiv(bm.bmHeight, 16, bm.bmWidth);
        int c = 0;
        // A monochrome cursor's mask holds two stacked halves. For a 32x32 cursor the height is
        // 64, so n = 64*16/32 = 32, then c = 31 and n = 16, and the scan starts at index 15.
        if (!info.hbmColor)
        {
            c = n - 1;
            n = n / 2;
        }
        // c is kept inside the 128-word buffer; 0 turns off the lower-half check.
        if (c < 0 || c > 127)
            c = 0;
        int i = n - 1 < 126 ? n - 1 : 126;
        while (i >= 0 && words[i] == 0xFFFF)
        {
            if (c != 0)
            {
                if (words[c] != 0)
                    break;
                --c;
            }
            --i;
        }
        depth = ::MulDiv(i + 1, 16, bm.bmWidth) - static_cast<int>(info.yHotspot);
    }
    // GetIconInfo creates these bitmaps, so the caller must delete them.
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    return depth;
}

// A null tool hides the tip; the tool already shown is a no-op. A copy is sized, and m_nShowingId
// is set first, so a TTM_DELTOOLW sent for this id during the text callback is deferred. A zero
// size turns the call into a hide.
void CQTKToolTipContextToolTip::ShowToolTip(const TOOLITEM* tool)
{
    SIZE size = {0, 0};
    TOOLITEM shown;
    if (tool)
    {
        if (tool->IsSameTool(m_current))
            return;
        shown = *tool;
        m_nShowingId = shown.uId;
        size = CalcTipSize(shown);
        // The text fetched by callback stays with the registered tool.
        for (TOOLITEM* t : m_tools)
            if (t->IsSameTool(shown))
            {
                t->text = shown.text;
                t->bCallback = shown.bCallback;
            }
        if (size.cx == 0 && size.cy == 0)
            tool = nullptr;
    }
    else if (m_current.IsEmpty())
    {
        // Hiding when nothing is shown leaves the timestamp and deferred deletes alone.
        m_nShowingId = UINT_PTR(-1);
        return;
    }
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_bRegionSet)
    {
        ::SetWindowRgn(m_hWnd, nullptr, FALSE);
        m_bRegionSet = FALSE;
    }
    if (!tool)
    {
        RemoveHookOf(this);
        m_pending = TOOLITEM();
        if (m_nAutopopTimer)
            KillTimer(kAutopopTimer);
        m_nAutopopTimer = 0;
        m_current = TOOLITEM();
    }
    else
    {
        RECT rc;
        POINT cursor;
        ::GetCursorPos(&cursor);
        // An anchored tool opens below the anchor's bottom at the tool rectangle's left edge, in
        // client coordinates mapped to the screen. Any other tool opens below the cursor's drawn
        // depth.
        if (!::IsRectEmpty(&shown.rcAnchor))
        {
            POINT origin = {shown.rect.left, shown.rcAnchor.bottom};
            ::ClientToScreen(shown.hwnd, &origin);
            rc = {origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
        }
        else
        {
            const int d = CursorDepthBelowHotSpot();
            rc = {cursor.x, cursor.y + d, cursor.x + size.cx, cursor.y + d + size.cy};
        }
        if (IsWindowLayoutRTL(shown.hwnd))
            ::OffsetRect(&rc, -size.cx, 0);
        // The tip is kept 4 px inside the right and bottom of the work area. A bottom overflow
        // flips it above the cursor: cursor y 1000, depth 20, height 40 and work bottom 1040 give
        // bottom 1060, shifted by 997 - 1060 = -63 to the span 957..997.
        const RECT work = MonitorApiInstance()->GetWorkAreaAtCursor();
        if (rc.right > work.right - 4)
            ::OffsetRect(&rc, (work.right - 4) - rc.right, 0);
        if (rc.left < work.left)
            ::OffsetRect(&rc, work.left - rc.left, 0);
        if (rc.bottom > work.bottom - 4)
            ::OffsetRect(&rc, 0, (cursor.y - 3) - rc.bottom);
        ::SetWindowPos(m_hWnd, HWND_TOP, rc.left, rc.top, size.cx, size.cy, SWP_NOACTIVATE);
        NMHDR hdr = {m_hWnd, shown.uId, static_cast<UINT>(TTN_SHOW)};
        if (::IsWindow(shown.hwnd))
            ::SendMessageW(shown.hwnd, WM_NOTIFY, shown.uId, reinterpret_cast<LPARAM>(&hdr));
        // The Office style trims the four corner pixels: for 100x20 the top and bottom rows span x
        // 1..99 and rows 1..19 are full. SetWindowRgn takes ownership of rgn, so it is not deleted
        // here.
        if (::GetWindowLongW(m_hWnd, GWL_STYLE) & QTK_TTS_OFFICE)
        {
            const int w = size.cx, h = size.cy;
            HRGN rgn = ::CreateRectRgn(1, 0, w - 1, 1);
            HRGN mid = ::CreateRectRgn(0, 1, w, h - 1);
            HRGN bottom = ::CreateRectRgn(1, h - 1, w - 1, h);
            ::CombineRgn(rgn, rgn, mid, RGN_OR);
            ::CombineRgn(rgn, rgn, bottom, RGN_OR);
            ::DeleteObject(mid);
            ::DeleteObject(bottom);
            ::SetWindowRgn(m_hWnd, rgn, FALSE);
            m_bRegionSet = TRUE;
        }
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        // The hook's owner is recorded only when installation succeeds.
        if (!g_mouseHook)
        {
            g_mouseHook = ::SetWindowsHookExW(WH_MOUSE, &ToolTipMouseHookProc, nullptr, ::GetCurrentThreadId());
            g_hookOwner = g_mouseHook ? this : nullptr;
        }
        m_pressed = TOOLITEM();
        // An autopop delay of 0 means the tip never hides on its own.
        if (m_nAutopopDelay != 0)
            m_nAutopopTimer = SetTimer(kAutopopTimer, m_nAutopopDelay, nullptr);
        m_current = shown;
    }
    // The time of each show or hide feeds the reshow test in RelayEvent.
    m_dwLastShowHide = ::GetTickCount();
    OnTipShown(tool != nullptr);
    m_nShowingId = UINT_PTR(-1);
    // The queue is swapped out after m_nShowingId is reset, so DeleteTool deletes at once. When
    // DeleteTool hides the tip and re-enters here, it finds an empty queue instead of the vector
    // being iterated.
    std::vector<std::pair<HWND, UINT_PTR>> deferred;
    deferred.swap(m_deferredDeletes);
    for (auto& d : deferred)
        DeleteTool(d.first, d.second);
}

COLORREF CQTKToolTipContextToolTip::TextColor() const
{
    // An explicit context colour wins, then the Office grey, then indexed colour 23.
    if (m_pContext->m_clrText != COLORREF(-1))
        return m_pContext->m_clrText;
    if (m_pContext->m_dwWindowStyle & QTK_TTS_OFFICE)
        return RGB(76, 76, 76);
    return GetIndexedColor(23);
}

void CQTKToolTipContextToolTip::OnPaintTip(CDC* pDC)
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // Background first, then the text colour, transparent mode and the normal font for the
    // content; the previous font is restored.
    DrawTipBackground(pDC, m_current, rc);
    ::SetTextColor(SafeHdc(pDC), TextColor());
    ::SetBkMode(SafeHdc(pDC), TRANSPARENT);
    HGDIOBJ old = ::SelectObject(SafeHdc(pDC), static_cast<HFONT>(m_pContext->m_fntNormal));
    DrawTipContent(pDC, m_current, rc);
    ::SelectObject(SafeHdc(pDC), old);
}

// Raster images use their own size, DPI-scaled only when the context has a measuring DC. Vector
// images use the context's custom size for the size kind (0 small, otherwise large) if either side
// is nonzero, else the system icon metrics.
SIZE CQTKToolTipContextToolTip::ImageSize() const
{
    SIZE size = {0, 0};
    if (!m_pImage)
        return size;
    if (!m_pImage->IsVector())
    {
        size.cx = m_pImage->GetWidth();
        size.cy = m_pImage->GetHeight();
        if (m_pContext->GetMeasureDC())
        {
            size.cx = DpiScaleHorizontal(size.cx);
            size.cy = DpiScaleVertical(size.cy);
        }
        return size;
    }
    const SIZE custom = m_pContext->m_nImageSizeKind == 0 ? m_pContext->m_szSmallImage : m_pContext->m_szLargeImage;
    if (custom.cx || custom.cy)
        return custom;
    FrameMetrics* fm = FrameMetricsInstance();
    size.cx = m_pContext->m_nImageSizeKind == 0 ? fm->cxSmallIcon : fm->cxIcon;
    size.cy = m_pContext->m_nImageSizeKind == 0 ? fm->cySmallIcon : fm->cyIcon;
    return size;
}

// Empty text gives {0,0}, which ShowToolTip treats as a hide. With a scale of 1, zero margins, a
// 300 px limit, no title or image, and text measuring 200x30, the text wraps at 294 and the size
// is 206x36.
SIZE CQTKToolTipContextToolTip::CalcTipSize(TOOLITEM& tool)
{
    SIZE none = {0, 0};
    const CString text = GetToolText(tool);
    if (text.IsEmpty())
        return none;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, static_cast<HFONT>(m_pContext->m_fntNormal));
    const RECT& m = m_pContext->m_rcMargin;
    const int limit = m_pContext->m_nMaxTipWidth == -1 ? ::GetSystemMetrics(SM_CXSCREEN) : m_pContext->m_nMaxTipWidth;
    const int hInset = DpiScaleHorizontal(3 + 3) + m.left + m.right;
    const int vInset = DpiScaleVertical(3 + 3) + m.top + m.bottom;
    UINT flags = DT_NOPREFIX | DT_EXPANDTABS;
    if (AuxDataInstance()->m_bRightToLeftText)
        flags |= DT_RTLREADING;
    int titleWidth = 0, titleHeight = 0;
    if (!m_strTitle.IsEmpty())
    {
        HGDIOBJ prev = ::SelectObject(dc, static_cast<HFONT>(m_pContext->m_fntBold));
        RECT t = {0, 0, 0, 0};
        ::DrawTextW(dc, m_strTitle, m_strTitle.GetLength(), &t, DT_CALCRECT | DT_SINGLELINE | flags);
        ::SelectObject(dc, prev);
        titleWidth = t.right + DpiScaleHorizontal(4);
        titleHeight = t.bottom + DpiScaleVertical(10 + 10);
    }
    const SIZE image = ImageSize();
    int imageColumn = 0;
    // Images taller than 16 get their own column beside the text. Smaller ones sit beside the text
    // when there is no title, and beside the title when there is one.
    if (m_pImage && image.cx)
    {
        if (image.cy > 16)
            imageColumn = DpiScaleHorizontal(5) + image.cx;
        else if (m_strTitle.IsEmpty())
            imageColumn = DpiScaleHorizontal(3) + image.cx;
        else
            titleWidth += DpiScaleHorizontal(1) + image.cx;
    }
    int textWidth = limit - hInset;
    if (!m_strTitle.IsEmpty())
        textWidth = (titleWidth > textWidth ? titleWidth : textWidth) - DpiScaleHorizontal(10 + 15);
    RECT r = {0, 0, textWidth, 0};
    ::DrawTextW(dc, text, text.GetLength(), &r, DT_CALCRECT | DT_WORDBREAK | flags);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    int width = r.right + imageColumn;
    int height = r.bottom > image.cy ? r.bottom : image.cy;
    if (!m_strTitle.IsEmpty())
    {
        const int withGap = width + DpiScaleHorizontal(15 + 10);
        width = titleWidth > withGap ? titleWidth : withGap;
        height += titleHeight;
    }
    SIZE size = {width + hInset, height + vInset};
    return size;
}

// Follows CalcTipSize's layout: insets of margin plus 3, a small image at the top leading edge,
// the title beside it, then the text indented 10 px on the leading side and 15 px on the trailing
// side. A large image sits at the text's leading edge. It draws tool.text as cached and does not
// call the text callback again.
void CQTKToolTipContextToolTip::DrawTipContent(CDC* pDC, TOOLITEM& tool, RECT R)
{
    HDC dc = SafeHdc(pDC);
    const RECT& m = m_pContext->m_rcMargin;
    R.left += m.left + DpiScaleHorizontal(3);
    R.top += m.top + DpiScaleVertical(3);
    R.right -= m.right + DpiScaleHorizontal(3);
    R.bottom -= m.bottom + DpiScaleVertical(3);
    const BOOL rtl = IsWindowLayoutRTL(tool.hwnd);
    UINT flags = DT_NOPREFIX | DT_EXPANDTABS;
    if (AuxDataInstance()->m_bRightToLeftText)
        flags |= DT_RTLREADING;
    if (rtl)
        flags |= DT_RTLREADING | DT_RIGHT;
    RECT title = {R.left + 2, R.top + 2, R.right - 2, R.bottom};
    const SIZE image = ImageSize();
    const bool smallImage = m_pImage && image.cx && image.cy <= 16;
    if (smallImage)
    {
        m_pImage->DrawNormalScaled(pDC, rtl ? R.right - image.cx : R.left, R.top, image.cx, image.cy);
        if (!m_strTitle.IsEmpty())
        {
            if (rtl)
                title.right -= 1 + image.cx;
            else
                title.left += 1 + image.cx;
        }
        else if (rtl)
            R.right -= 3 + image.cx;
        else
            R.left += 3 + image.cx;
    }
    if (!m_strTitle.IsEmpty())
    {
        HGDIOBJ prev = ::SelectObject(dc, static_cast<HFONT>(m_pContext->m_fntBold));
        RECT measure = {0, 0, 0, 0};
        ::DrawTextW(dc, m_strTitle, m_strTitle.GetLength(), &measure, DT_CALCRECT | DT_SINGLELINE | flags);
        ::DrawTextW(dc, m_strTitle, m_strTitle.GetLength(), &title, DT_SINGLELINE | flags);
        ::SelectObject(dc, prev);
        R.top += measure.bottom + DpiScaleVertical(12);
        if (rtl)
        {
            R.right -= DpiScaleHorizontal(10);
            R.left += DpiScaleHorizontal(15);
        }
        else
        {
            R.left += DpiScaleHorizontal(10);
            R.right -= DpiScaleHorizontal(15);
        }
    }
    if (m_pImage && image.cx && !smallImage)
    {
        m_pImage->DrawNormalScaled(pDC, rtl ? R.right - image.cx : R.left, R.top, image.cx, image.cy);
        if (rtl)
            R.right -= DpiScaleHorizontal(5) + image.cx;
        else
            R.left += DpiScaleHorizontal(5) + image.cx;
    }
    const CString text = tool.text;
    ::DrawTextW(dc, text, text.GetLength(), &R, DT_WORDBREAK | flags);
}

void CQTKToolTipContextToolTip::DrawTipBackground(CDC* pDC, TOOLITEM&, RECT rc)
{
    HDC dc = SafeHdc(pDC);
    // With no context colour, indexed colour 24 fills the background.
    const COLORREF back = m_pContext->m_clrBack != COLORREF(-1) ? m_pContext->m_clrBack : GetIndexedColor(24);
    FillSolidRectHdc(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, back);
    // A 3D frame draws button-face edges at top and left and black edges at bottom and right;
    // otherwise a one-pixel frame uses m_clrFrame.
    if (m_pContext->m_dwWindowStyle & QTK_TTS_3DFRAME)
    {
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        FillSolidRectHdc(dc, rc.left, rc.top, rc.right - rc.left, 1, face);
        FillSolidRectHdc(dc, rc.left, rc.top, 1, rc.bottom - rc.top, face);
        FillSolidRectHdc(dc, rc.left, rc.bottom - 1, rc.right - rc.left, 1, RGB(0, 0, 0));
        FillSolidRectHdc(dc, rc.right - 1, rc.top, 1, rc.bottom - rc.top, RGB(0, 0, 0));
    }
    else
    {
        HBRUSH brush = ::CreateSolidBrush(m_pContext->m_clrFrame);
        ::FrameRect(dc, &rc, brush);
        ::DeleteObject(brush);
    }
    ::SetTextColor(dc, TextColor());
}
