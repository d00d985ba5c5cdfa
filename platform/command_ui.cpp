// The window layer's part of the command user interface: frames among the parents, the update of
// dialog controls, and the class library's own tool-tip filter for windows without a tool-tip
// context of their own.
#include "platform/frame_wnd.h"
#include "platform/tooltip_ctrl.h"

#include <cstdlib>
#include <memory>

BOOL CWnd::IsFrameWnd() const
{
    return FALSE;
}

CFrameWnd* CWnd::GetParentFrame() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd != nullptr; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->IsFrameWnd())
            return static_cast<CFrameWnd*>(pWnd);
    }
    return nullptr;
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUI state;
    CWnd wndTemp;
    for (HWND child = ::GetTopWindow(m_hWnd); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        state.m_nID = (UINT)::GetDlgCtrlID(child);
        CWnd* pPermanent = FromHandlePermanent(child);
        state.m_pOther = pPermanent ? pPermanent : &wndTemp;
        wndTemp.m_hWnd = child;
        // Automatic check boxes and radio buttons change their own state when clicked; they
        // often have no command handler, and disabling them for that would be wrong.
        BOOL disableIfNoHandler = bDisableIfNoHndler;
        if (disableIfNoHandler && (::SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON))
        {
            UINT type = (UINT)::GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
            if (type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON)
                disableIfNoHandler = FALSE;
        }
        state.DoUpdate(pTarget, disableIfNoHandler);
    }
    wndTemp.m_hWnd = nullptr;
}

// --- the tool-tip filter ---------------------------------------------------------------------

namespace
{
// The 44-byte TOOLINFO the hit tests receive; sizeof(TOOLINFOW) is 48 with these headers.
// (TTTOOLINFOW_V2_SIZE, which is no constant expression with these headers).
const UINT kToolInfoSize = 44;

struct ToolTipState
{
    std::unique_ptr<CToolTipCtrl> tip;
    HWND lastOwner = nullptr;
    INT_PTR lastHit = -1;
    TOOLINFOW lastTool = {};
};

ToolTipState& toolTipState()
{
    static thread_local ToolTipState state;
    return state;
}

// The hit tests hand over a text they allocated with malloc, unless they ask for it by callback
// or name a string resource.
bool ownsText(const TOOLINFOW& ti)
{
    return ti.lpszText != nullptr && ti.lpszText != LPSTR_TEXTCALLBACKW && ti.hinst == nullptr &&
           !IS_INTRESOURCE(ti.lpszText);
}

CWnd* toolTipOwner(HWND hWnd)
{
    for (; hWnd != nullptr; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != nullptr && (pWnd->m_nFlags & WF_TOOLTIPS))
            return pWnd;
        if (!(::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return nullptr;
}

void removeLastTool(ToolTipState& state)
{
    if (state.lastHit != -1 && state.tip && state.tip->m_hWnd != nullptr && ::IsWindow(state.tip->m_hWnd))
    {
        TOOLINFOW ti = state.lastTool;
        ti.cbSize = kToolInfoSize;
        ::SendMessageW(state.tip->m_hWnd, TTM_DELTOOLW, 0, (LPARAM)&ti);
    }
    state.lastHit = -1;
    state.lastOwner = nullptr;
    state.lastTool = {};
}

CToolTipCtrl* ensureTip(ToolTipState& state, CWnd* owner)
{
    if (state.tip && (state.tip->m_hWnd == nullptr || !::IsWindow(state.tip->m_hWnd)))
    {
        // The window went with its parent; only the object is left.
        state.tip->Detach();
        state.tip.reset();
    }
    if (!state.tip)
    {
        auto tip = std::make_unique<CToolTipCtrl>();
        HWND top = ::GetAncestor(owner->m_hWnd, GA_ROOT);
        if (!tip->Create(CWnd::FromHandle(top ? top : owner->m_hWnd), TTS_ALWAYSTIP))
            return nullptr;
        state.tip = std::move(tip);
    }
    return state.tip.get();
}

bool isMouseMessage(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_NCMOUSEMOVE ||
           (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK);
}
} // namespace

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    BOOL old = (m_nFlags & WF_TOOLTIPS) != 0;
    if (bEnable)
    {
        m_nFlags |= WF_TOOLTIPS;
    }
    else
    {
        m_nFlags &= ~WF_TOOLTIPS;
        ToolTipState& state = toolTipState();
        if (state.lastOwner == m_hWnd)
            removeLastTool(state);
    }
    return old;
}

CWnd* CWnd::GetThreadToolTipCtrl()
{
    ToolTipState& state = toolTipState();
    return state.tip && state.tip->m_hWnd != nullptr ? state.tip.get() : nullptr;
}

void CWnd::CancelToolTips(BOOL)
{
    ToolTipState& state = toolTipState();
    if (state.tip && state.tip->m_hWnd != nullptr && ::IsWindow(state.tip->m_hWnd))
        ::SendMessageW(state.tip->m_hWnd, TTM_POP, 0, 0);
}

void CWnd::FilterToolTipMessage(MSG* pMsg)
{
    if (pMsg == nullptr || pMsg->hwnd == nullptr)
        return;
    ToolTipState& state = toolTipState();
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN)
    {
        CancelToolTips(TRUE);
        return;
    }
    if (!isMouseMessage(pMsg->message))
        return;
    CWnd* owner = toolTipOwner(pMsg->hwnd);
    if (owner == nullptr)
    {
        if (state.lastOwner != nullptr)
        {
            CancelToolTips();
            removeLastTool(state);
        }
        return;
    }

    // Client coordinates of the message window, or screen coordinates for the non-client kinds.
    POINT pt = {(short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam)};
    bool nonClient = pMsg->message == WM_NCMOUSEMOVE ||
                     (pMsg->message >= WM_NCLBUTTONDOWN && pMsg->message <= WM_NCMBUTTONDBLCLK);
    if (nonClient)
        ::ScreenToClient(owner->m_hWnd, &pt);
    else if (pMsg->hwnd != owner->m_hWnd)
        ::MapWindowPoints(pMsg->hwnd, owner->m_hWnd, &pt, 1);

    TOOLINFOW ti = {};
    ti.cbSize = kToolInfoSize;
    INT_PTR hit = owner->OnToolHitTest(CPoint(pt.x, pt.y), &ti);
    if (ti.hwnd == nullptr)
        ti.hwnd = owner->m_hWnd;

    bool sameTool = hit == state.lastHit && owner->m_hWnd == state.lastOwner && ti.hwnd == state.lastTool.hwnd &&
                    ti.uId == state.lastTool.uId;
    if (!sameTool)
    {
        if (state.lastHit != -1)
            CancelToolTips();
        removeLastTool(state);
        if (hit != -1)
        {
            if (CToolTipCtrl* tip = ensureTip(state, owner))
            {
                if (!(ti.uFlags & TTF_IDISHWND) && ::IsRectEmpty(&ti.rect))
                    ::GetClientRect(owner->m_hWnd, &ti.rect);
                ti.cbSize = kToolInfoSize;
                ::SendMessageW(tip->m_hWnd, TTM_ADDTOOLW, 0, (LPARAM)&ti);
                tip->Activate(TRUE);
                state.lastHit = hit;
                state.lastOwner = owner->m_hWnd;
                state.lastTool = ti;
                state.lastTool.lpszText = nullptr;
            }
        }
    }
    if (ownsText(ti))
        free(ti.lpszText);

    if (state.lastHit != -1 && state.tip && state.tip->m_hWnd != nullptr)
    {
        MSG relay = *pMsg;
        // The tip control expects client coordinates of the tool's window.
        if (relay.hwnd != state.lastTool.hwnd && !(state.lastTool.uFlags & TTF_IDISHWND))
        {
            relay.hwnd = state.lastTool.hwnd;
            relay.lParam = MAKELPARAM(pt.x, pt.y);
            if (nonClient)
                relay.message = WM_MOUSEMOVE;
        }
        state.tip->RelayEvent(&relay);
    }
}
