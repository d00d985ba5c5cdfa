// The frame hook's messages: what the hook manager hands it before the frame's own procedure sees
// a message, in the order the tests run: the hook's own state, then the frame table, then the late
// table. Lifetime rule: every answer that calls the frame's procedure first (Default) or sends the
// frame a message may find the hook detached afterwards, since whatever handles that message may
// switch frame theming off; the call keeps the hook alive (CKeepAlive in OnHookMessage) and asks
// IsAttachedTo before it touches the frame again.
#include "toolkit/tabs_frames/command_bars_frame_hook.h"

#include <algorithm>

#include <shellapi.h>

#include "platform/frame_wnd.h"
#include "platform/window.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/registrations.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/menu_title_bar.h"
#include "toolkit/tabs_frames/command_bars_frame_hook_support.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"

using namespace frame_hook_support;

namespace
{
const int kNotThisTable = -1;
} // namespace

int CQTKCommandBarsFrameHook::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam,
                                            LRESULT& lResult)
{
    try {
        CKeepAlive keepAlive(this);
        return DispatchHookMessage(hWnd, nMessage, wParam, lParam, lResult);
    } catch (...) {
        // Unwinding through the system's frames would end the process: let the window have it.
        return HookNotHandled;
    }
}

int CQTKCommandBarsFrameHook::DispatchHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam,
                                                  LRESULT& lResult)
{
    if (nMessage == QTK_WM_UPDATE_MDI_CHILD_THEME) {
        OnUpdateMdiChildTheme();
        return HookHandled;
    }
    if (nMessage == WM_DESTROY || nMessage == WM_NCDESTROY)
        m_bFrameDying = TRUE;
    if (!m_bFrameDrawing)
        return HookNotHandled;

    if (nMessage == WM_ACTIVATE && m_pFrameShadow) {
        int active = LOWORD(wParam);
        if (active == WA_INACTIVE && (HWND)lParam && (HWND)lParam == GetFrameShadowWindow())
            active = 1;
        if (CQTKFramePaintManager* frame = GetFramePaintManagerInForce())
            frame->OnFrameActivate(active, CWnd::FromHandle(hWnd), m_pFrameShadow);
    }

    if (!m_bDwmEnabled && m_nReentrancy > 0) {
        switch (nMessage) {
        case WM_WINDOWPOSCHANGING:
            reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~(UINT)SWP_FRAMECHANGED;
            lResult = 0;
            return HookHandled;
        case WM_WINDOWPOSCHANGED:
        case WM_STYLECHANGING:
        case WM_STYLECHANGED:
        case WM_NCPAINT:
            lResult = 0;
            return HookHandled;
        default:
            break;
        }
    }
    if (nMessage == WM_WINDOWPOSCHANGING) {
        const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!(pos->flags & SWP_NOSIZE) && (pos->cx != m_szLast.cx || pos->cy != m_szLast.cy) &&
            !(StyleOf(hWnd) & WS_CHILD))
            UpdateFrameRegion(pos->cx, pos->cy, FALSE);
        return HookNotHandled;
    }
    if (nMessage == QTK_WM_GETFRAMEHOOK) {
        // Only the frame's own thread learns where the hook lives; a sender from another thread
        // or process gets nothing.
        lResult = (::InSendMessageEx(nullptr) & ISMEX_SEND) ? 0 : (LRESULT)this;
        return HookHandled;
    }

    const int frameAnswer = DispatchFrameMessage(hWnd, nMessage, wParam, lParam, lResult);
    if (frameAnswer != kNotThisTable)
        return frameAnswer;
    if (nMessage == m_nQueryStateMessage) {
        lResult = 1;
        return HookHandled;
    }
    const int lateAnswer = DispatchLateMessage(hWnd, nMessage, wParam, lParam, lResult);
    return lateAnswer != kNotThisTable ? lateAnswer : HookNotHandled;
}

int CQTKCommandBarsFrameHook::DispatchFrameMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam,
                                                   LRESULT& lResult)
{
    const BOOL captionVisible = IsCaptionVisible();
    switch (nMessage) {
    case WM_SIZE:
    case WM_STYLECHANGED: {
        const CSize size = WindowSize(hWnd);
        if (size != m_szLast || nMessage == WM_STYLECHANGED) {
            UpdateFrameRegion(size.cx, size.cy, nMessage == WM_STYLECHANGED);
            UpdateCaptionButtons();
            RedrawFrame();
        }
        if (nMessage == WM_SIZE && wParam == SIZE_MINIMIZED && (StyleOf(hWnd) & WS_MAXIMIZE))
            ::SetWindowLongW(hWnd, GWL_STYLE, (LONG)(StyleOf(hWnd) & ~WS_MAXIMIZE));
        return HookNotHandled;
    }
    case WM_SETTEXT:
        lResult = HookManagerInstance()->Default();
        if (!IsAttachedTo(hWnd))
            return HookHandled;
        if (captionVisible) {
            RedrawFrame();
        } else {
            if (m_pRibbonBar)
                RecalcFrame();
            if (m_pMenuTitleBar && IsAttachedTo(hWnd))
                RecalcFrame();
        }
        return HookHandled;
    case WM_WINDOWPOSCHANGED:
        if ((reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_FRAMECHANGED) && !m_bRegionGuard)
            RefreshFrameSize();
        return HookNotHandled;
    case WM_NCCALCSIZE:
        if (m_nReentrancy > 0)
            return HookNotHandled;
        return OnNcCalcSize(wParam, lParam, lResult) ? HookHandled : HookNotHandled;
    case WM_NCHITTEST:
        if (!captionVisible)
            return OnNcHitTest(hWnd, wParam, lParam, lResult);
        if (m_bDwmEnabled)
            return HookNotHandled;
        lResult = HitTestCaption(lParam);
        return HookHandled;
    case WM_NCACTIVATE:
        if (m_bDwmEnabled) {
            // The system draws the composited frame's activation; the ribbon's caption text and
            // the looks' inactive faces still follow the state kept here.
            const BOOL active = ActivationOf(wParam);
            if (active != m_bActive) {
                m_bActive = active;
                RedrawCaptionBars();
            }
            return HookNotHandled;
        }
        if (!::IsWindowVisible(hWnd)) {
            m_bActive = wParam ? TRUE : FALSE;
            return HookNotHandled;
        }
        OnNcActivate(wParam, lParam, lResult);
        return HookHandled;
    case WM_NCMOUSEMOVE:
        if (captionVisible && !m_bDwmEnabled)
            OnNcMouseMove(hWnd, lParam);
        return HookNotHandled;
    case WM_NCLBUTTONDOWN:
        if (captionVisible && !m_bDwmEnabled) {
            const CPoint pt = FramePointFromScreen(hWnd, lParam);
            if (CQTKControl* button = EnabledCaptionButtonAt(pt.x, pt.y)) {
                TrackCaptionButton(button);
                lResult = 0;
                return HookHandled;
            }
        }
        return HookNotHandled;
    case WM_NCRBUTTONUP:
        if (captionVisible && !m_bDwmEnabled && wParam == HTCAPTION) {
            if (m_pHotCaptionButton) {
                m_pHotCaptionButton = nullptr;
                RedrawFrame();
            }
            ::SendMessageW(hWnd, kPopupSystemMenu, (WPARAM)hWnd, lParam);
            lResult = 0;
            return HookHandled;
        }
        return HookNotHandled;
    case WM_TIMER:
        if (wParam == QTK_FRAMEHOOK_STYLE_REFRESH_TIMER) {
            RefreshFrameStyle();
            ::KillTimer(hWnd, QTK_FRAMEHOOK_STYLE_REFRESH_TIMER);
            lResult = 0;
            return HookHandled;
        }
        if (wParam == QTK_FRAMEHOOK_HOVER_TIMER && !m_bDwmEnabled) {
            OnHoverTimer(hWnd);
            lResult = 0;
            return HookHandled;
        }
        return HookNotHandled;
    case WM_DWMCOMPOSITIONCHANGED: {
        const BOOL dwm = ComputeDwmFlag();
        if (dwm != m_bDwmEnabled) {
            m_bDwmEnabled = dwm;
            ::SetWindowRgn(hWnd, nullptr, TRUE);
            if (!dwm)
                RefreshFrameStyle();
            if (IsAttachedTo(hWnd))
                ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, kReframe);
        }
        return HookNotHandled;
    }
    default:
        return kNotThisTable;
    }
}

int CQTKCommandBarsFrameHook::DispatchLateMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam,
                                                  LRESULT& lResult)
{
    switch (nMessage) {
    case WM_GETMINMAXINFO:
        return OnGetMinMaxInfo(hWnd, lParam, lResult);
    case WM_NCPAINT:
        if (m_bDwmEnabled)
            return HookNotHandled;
        lResult = 0;
        if (IsMaximizedMdiChild())
            return HookHandled;
        UpdateCaptionButtons();
        RedrawFrame();
        return HookHandled;
    case WM_SYSCOMMAND:
        if (!m_bDwmEnabled && (wParam & 0xFFF0) == SC_MINIMIZE && (StyleOf(hWnd) & WS_CHILD)) {
            lResult = HookManagerInstance()->Default();
            if (IsAttachedTo(hWnd))
                RedrawFrame();
            return HookHandled;
        }
        return HookNotHandled;
    case WM_PRINT:
        return OnPrint(hWnd, wParam, lParam, lResult);
    case kIdleUpdateCmdUi:
        if (m_bRecalcPending)
            RecalcFrame();
        return HookNotHandled;
    default:
        return kNotThisTable;
    }
}

int CQTKCommandBarsFrameHook::OnNcHitTest(HWND hWnd, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    // A bar owns the caption: the system answers, with two corrections.
    lResult = HookManagerInstance()->Default();
    if (!IsAttachedTo(hWnd))
        return HookHandled;
    const CPoint pt = FramePointFromScreen(hWnd, lParam);
    if (!m_bDwmEnabled) {
        const DWORD style = StyleOf(hWnd);
        if ((style & WS_THICKFRAME) && !(style & WS_MINIMIZE) && (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) &&
            lResult == HTBORDER && pt.y == WindowSize(hWnd).cy - 1)
            lResult = HTBOTTOM;
    } else if (pt.y < GetFrameCaptionHeight()) {
        LRESULT dwmResult = 0;
        CQTKWinThemeWrapper wrapper;
        if (wrapper.DwmDefWindowProc(hWnd, WM_NCHITTEST, wParam, lParam, &dwmResult) == 1)
            lResult = dwmResult;
    }
    return HookHandled;
}

int CQTKCommandBarsFrameHook::OnGetMinMaxInfo(HWND hWnd, LPARAM lParam, LRESULT& lResult)
{
    if (m_bDwmEnabled)
        return HookNotHandled;
    lResult = HookManagerInstance()->Default();
    if (!IsAttachedTo(hWnd))
        return HookHandled;
    const int h = GetFrameCaptionHeight() + QueryFrameBorders().top;
    MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
    const LONG minWidth = 3 * h + 2 * ::GetSystemMetrics(SM_CXEDGE) + ::GetSystemMetrics(SM_CYSIZE);
    info->ptMinTrackSize.x = std::max(info->ptMinTrackSize.x, minWidth);
    info->ptMinTrackSize.y = std::max(info->ptMinTrackSize.y, (LONG)h);
    return HookHandled;
}

int CQTKCommandBarsFrameHook::OnPrint(HWND hWnd, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    if (m_bDwmEnabled)
        return HookNotHandled;
    // Answered here: left to the window procedure, the message would run the default a second
    // time and paint the system's frame over the theme's.
    lResult = HookManagerInstance()->Default();
    if (!IsAttachedTo(hWnd) || !(lParam & PRF_NONCLIENT) || !wParam)
        return HookHandled;
    if (CQTKFramePaintManager* frame = GetFramePaintManagerInForce()) {
        UpdateCaptionButtons();
        CDC dc;
        dc.Attach((HDC)wParam);
        frame->DrawFrame(&dc, this);
        dc.Detach();
    }
    return HookHandled;
}

BOOL CQTKCommandBarsFrameHook::OnNcCalcSize(WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    RECT* proposed = reinterpret_cast<RECT*>(lParam);
    const CRect original = *proposed;
    // Where the client sat in the window before this change (only a sizing call says).
    CPoint oldClientOffset;
    if (wParam) {
        const NCCALCSIZE_PARAMS* params = reinterpret_cast<const NCCALCSIZE_PARAMS*>(lParam);
        oldClientOffset = CPoint(params->rgrc[2].left - params->rgrc[1].left, params->rgrc[2].top - params->rgrc[1].top);
    }
    const HWND hWnd = m_hwndFrame;
    const DWORD style = StyleOf(hWnd);
    lResult = 0;
    if (m_bDwmEnabled) {
        lResult = HookManagerInstance()->Default();
        if (!IsAttachedTo(hWnd))
            return TRUE;
        if (!IsCaptionVisible())
            proposed->top = original.top;
    } else {
        const CRect borders = QueryFrameBorders();
        proposed->left += borders.left;
        proposed->top += borders.top;
        proposed->right -= borders.right;
        proposed->bottom -= borders.bottom;
        if (IsCaptionVisible())
            proposed->top += GetFrameCaptionHeight() - borders.top;
        if (!(style & WS_MAXIMIZE) && HasVisibleStatusBar(nullptr)) {
            // The status bar reaches into the bottom border; a border too thin for that keeps a
            // one-pixel line.
            const int h = 3;
            if (original.bottom - proposed->bottom - h < 2)
                proposed->bottom = original.bottom - 1;
            else
                proposed->bottom += h;
        }
    }
    if ((style & WS_MAXIMIZE) && !(style & WS_CHILD)) {
        APPBARDATA data = {};
        data.cbSize = sizeof(data);
        // An auto-hiding taskbar shows when the pointer touches the screen edge: leave it a row.
        if (::SHAppBarMessage(ABM_GETSTATE, &data) & ABS_AUTOHIDE)
            proposed->bottom -= 1;
    }
    // The system keeps the client's old pixels, aligned at its top-left corner. When the client
    // moves within the window (maximising drops the top border, a caption changes height), those
    // pixels would be frame where client now is: have the whole client drawn again instead.
    if (wParam && CPoint(proposed->left - original.left, proposed->top - original.top) != oldClientOffset)
        lResult |= WVR_REDRAW;
    return TRUE;
}

LRESULT CQTKCommandBarsFrameHook::HitTestCaption(LPARAM lParam)
{
    const HWND hWnd = m_hwndFrame;
    const CPoint pt = FramePointFromScreen(hWnd, lParam);
    LRESULT result = HookManagerInstance()->Default();
    if (!IsAttachedTo(hWnd))
        return result;
    // The system lays out its own caption buttons where the theme draws others.
    if (result == HTCLOSE || result == HTMINBUTTON || result == HTMAXBUTTON || result == HTHELP)
        result = HTCAPTION;
    CQTKControl* button = m_pCaptionButtons ? m_pCaptionButtons->ControlFromPoint(pt.x, pt.y) : nullptr;
    if (button) {
        result = button->GetIconId();
        if (result == HTMAXBUTTON && (StyleOf(hWnd) & WS_CHILD) && OsVersionInstance()->IsWin11OrLater())
            result = HTCAPTION;
        return result;
    }
    if (result == HTNOWHERE && pt.y < GetFrameCaptionHeight()) {
        if (pt.x < 7 + ::GetSystemMetrics(SM_CXSMICON) && (StyleOf(hWnd) & WS_SYSMENU))
            return HTSYSMENU;
        return HTCAPTION;
    }
    return result;
}

void CQTKCommandBarsFrameHook::OnNcActivate(WPARAM wParam, LPARAM, LRESULT& lResult)
{
    const HWND hWnd = m_hwndFrame;
    const BOOL active = ActivationOf(wParam);
    const BOOL enabled = ::IsWindowEnabled(hWnd);

    // The default draws the system's caption and, with a sizing border, its frame: without the
    // border it draws less that the theme then paints over.
    ++m_nReentrancy;
    const DWORD style = StyleOf(hWnd);
    ::SetWindowLongW(hWnd, GWL_STYLE, (LONG)(style & ~WS_THICKFRAME));
    if (enabled)
        lResult = HookManagerInstance()->DefaultWithParams(active, 0);
    else
        lResult = HookManagerInstance()->Default();
    ::SetWindowLongW(hWnd, GWL_STYLE, (LONG)style);
    --m_nReentrancy;
    if (!IsAttachedTo(hWnd))
        return;

    if (active != m_bActive) {
        m_bActive = active;
        UpdateCaptionButtons();
        RedrawCaptionBars();
    }
    RedrawFrame();
}

BOOL CQTKCommandBarsFrameHook::ActivationOf(WPARAM wParam) const
{
    BOOL active = wParam ? TRUE : FALSE;
    CWnd* window = CWnd::FromHandlePermanent(m_hwndFrame);
    if (window && (window->m_nFlags & WF_STAYACTIVE))
        active = TRUE;
    if (!::IsWindowEnabled(m_hwndFrame))
        active = FALSE;
    return active;
}

void CQTKCommandBarsFrameHook::RedrawCaptionBars()
{
    const HWND hWnd = m_hwndFrame;
    if (CQTKCommandBar* ribbon = AttachedRibbon()) {
        ribbon->Redraw(nullptr, FALSE);
        if (ribbon->GetSafeHwnd())
            ::UpdateWindow(ribbon->GetSafeHwnd());
    }
    // Painting the ribbon runs its handlers: the hook may have let go meanwhile.
    if (m_pMenuTitleBar && IsAttachedTo(hWnd)) {
        m_pMenuTitleBar->Redraw(nullptr, FALSE);
        if (m_pMenuTitleBar->GetSafeHwnd())
            ::UpdateWindow(m_pMenuTitleBar->GetSafeHwnd());
    }
}
