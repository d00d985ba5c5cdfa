#include "toolkit/commandbars/control_custom.h"

#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/controls_layout.h"
#include "toolkit/commandbars/target_reference.h"

QTK_IMPLEMENT_SERIAL(CQTKControlCustom, CQTKControlButton, QTK_SERIAL_SCHEMA)

namespace
{
// SetWindowPos flags that only show or hide: no move, no size, no z-order change, no activation.
const UINT kShowOnly = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;
const UINT kHideOnly = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW;

// The themes give type 7 no size of its own (the hosted window is the control). Shown as an
// ordinary button, the control asks them as a button for the length of one call.
class ButtonTypeScope
{
public:
    explicit ButtonTypeScope(CQTKControl* control) : m_control(control), m_type(control->Type)
    {
        m_control->Type = qtkControlButton;
    }
    ~ButtonTypeScope() { m_control->Type = m_type; }
    ButtonTypeScope(const ButtonTypeScope&) = delete;
    ButtonTypeScope& operator=(const ButtonTypeScope&) = delete;

private:
    CQTKControl* m_control;
    int m_type;
};
} // namespace

CQTKControlCustom::CQTKControlCustom()
{
    Type = qtkControlCustom;
    Flags = qtkFlagNoMovable;
}

CQTKControlCustom::~CQTKControlCustom()
{
    // A control released while still hosting (its bar kept the window alive) lets go of it.
    if (IsHostedInBar())
        GiveBackWindow();
    HookManagerInstance()->DetachClientEverywhere(this);
}

void CQTKControlCustom::SetHostedWindow(HWND hWnd)
{
    if (hWnd == m_hHosted)
        return;
    if (m_hHosted) {
        if (IsHostedInBar())
            GiveBackWindow();
        HookManagerInstance()->DetachClient(m_hHosted, this);
    }
    m_hHosted = hWnd;
    m_bRemembered = FALSE;
    m_hOriginalParent = nullptr;
    m_bOriginalChild = FALSE;
    if (m_hHosted && ::IsWindow(m_hHosted))
        HookManagerInstance()->AttachClient(m_hHosted, this);
}

BOOL CQTKControlCustom::IsHostedInBar() const
{
    if (!m_hHosted || !::IsWindow(m_hHosted) || !Parent || !Parent->GetSafeHwnd())
        return FALSE;
    return ::GetParent(m_hHosted) == Parent->GetSafeHwnd() &&
           (::GetWindowLongPtrW(m_hHosted, GWL_STYLE) & WS_CHILD) != 0;
}

BOOL CQTKControlCustom::HostInBar()
{
    CQTKCommandBar* pBar = Parent;
    HWND bar = pBar->GetSafeHwnd();
    const LONG_PTR style = ::GetWindowLongPtrW(m_hHosted, GWL_STYLE);
    if (!m_bRemembered) {
        m_bOriginalChild = (style & WS_CHILD) != 0;
        m_hOriginalParent = m_bOriginalChild ? ::GetAncestor(m_hHosted, GA_PARENT) : ::GetWindow(m_hHosted, GW_OWNER);
        m_bRemembered = TRUE;
    }
    // A window that becomes a child takes the child style before it moves in. It hears of its new
    // style and of its new parent at once, and its owner may take this control away meanwhile:
    // the window of a control that left is given back, never left in the bar.
    ::SetWindowLongPtrW(m_hHosted, GWL_STYLE, (style & ~(LONG_PTR)WS_POPUP) | WS_CHILD);
    if (Parent == pBar)
        ::SetParent(m_hHosted, bar);
    if (Parent != pBar) {
        if (m_bRemembered)
            GiveBackWindow();
        return FALSE;
    }
    WatchBarWindow(bar);
    return TRUE;
}

void CQTKControlCustom::GiveBackWindow()
{
    if (!m_hHosted || !::IsWindow(m_hHosted))
        return;
    ::SetWindowPos(m_hHosted, nullptr, 0, 0, 0, 0, kHideOnly);
    if (!m_bRemembered)
        return;
    const LONG_PTR style = ::GetWindowLongPtrW(m_hHosted, GWL_STYLE);
    if (m_bOriginalChild && m_hOriginalParent && ::IsWindow(m_hOriginalParent)) {
        ::SetParent(m_hHosted, m_hOriginalParent);
    } else {
        // Back to the top level: leave the bar first, then take the pop-up style again, and
        // the owner it had.
        ::SetParent(m_hHosted, nullptr);
        ::SetWindowLongPtrW(m_hHosted, GWL_STYLE, (style & ~(LONG_PTR)WS_CHILD) | WS_POPUP);
        HWND owner = (m_hOriginalParent && ::IsWindow(m_hOriginalParent)) ? m_hOriginalParent : nullptr;
        ::SetWindowLongPtrW(m_hHosted, GWLP_HWNDPARENT, (LONG_PTR)owner);
    }
    m_bRemembered = FALSE;
}

void CQTKControlCustom::WatchBarWindow(HWND hBar)
{
    if (hBar == m_hWatchedBar)
        return;
    if (m_hWatchedBar && ::IsWindow(m_hWatchedBar))
        HookManagerInstance()->DetachClient(m_hWatchedBar, this);
    m_hWatchedBar = hBar;
    HookManagerInstance()->AttachClient(hBar, this);
}

void CQTKControlCustom::OnEnabledChanged()
{
    if (m_hHosted && ::IsWindow(m_hHosted))
        ::EnableWindow(m_hHosted, ResolveEnabled() != 0);
}

void CQTKControlCustom::SetRect(CRect rc)
{
    const BOOL inBar = IsHostedInBar();
    if (rc == Rect && inBar)
        return;
    Rect = rc;
    // The hosted window hears each move at once, and its owner may answer by taking this control
    // or its bar away: both stay whole to the end, and a control that left its bar moves the
    // window no more (its removal gave the window back).
    CQTKTargetReference keep(this);
    CQTKCommandBar* pBar = Parent;
    CQTKTargetReference keepBar(pBar);
    if (m_hHosted && ::IsWindow(m_hHosted) && pBar && pBar->GetSafeHwnd()) {
        if (!inBar && !HostInBar())
            return;
        ::MoveWindow(m_hHosted, rc.left + Borders.left, rc.top + Borders.top,
                     rc.Width() - Borders.left - Borders.right, rc.Height() - Borders.top - Borders.bottom, TRUE);
    }
    UpdateWindowVisibility();
}

void CQTKControlCustom::SetHideFlags(DWORD dwFlags)
{
    if (dwFlags == HideFlags)
        return;
    HideFlags = dwFlags;
    // Showing or hiding the hosted window reaches its owner at once (see SetRect).
    CQTKTargetReference keep(this);
    CQTKTargetReference keepBar(Parent);
    UpdateWindowVisibility();
    MarkParentForRelayout();
}

CSize CQTKControlCustom::MeasureSize(CDC* pDC)
{
    if (m_hHosted && ShowWindow)
        return CSize(ControlSize.cx + Borders.left + Borders.right, ControlSize.cy + Borders.top + Borders.bottom);
    ButtonTypeScope asButton(this);
    return CQTKControlButton::MeasureSize(pDC);
}

void CQTKControlCustom::Draw(CDC* pDC)
{
    if (m_hHosted && ::IsWindowVisible(m_hHosted))
        return;
    ButtonTypeScope asButton(this);
    CQTKControlButton::Draw(pDC);
}

void CQTKControlCustom::OnCalcDynamicSize(DWORD dwMode)
{
    const BOOL vertical = (dwMode & QTKLayoutVertical) != 0;
    if (VerticalOptions == VerticalHideControl) {
        const DWORD flags = vertical ? (HideFlags | qtkHideDock) : (HideFlags & ~qtkHideDock);
        if (flags != HideFlags) {
            HideFlags = flags;
            UpdateWindowVisibility();
        }
    } else if (VerticalOptions == VerticalShowButton) {
        ShowWindow = !vertical;
        UpdateWindowVisibility();
    }
}

void CQTKControlCustom::Copy(CQTKControl* pSource, BOOL bRecursive)
{
    if (CQTKControlCustom* source = DYNAMIC_DOWNCAST(CQTKControlCustom, pSource)) {
        if (source != this) {
            Borders = source->Borders;
            VerticalOptions = source->VerticalOptions;
            ControlSize = source->ControlSize;
            SetHostedWindow(source->m_hHosted);
            // Where the window came from travels with it, even when the source hosts it now.
            m_hOriginalParent = source->m_hOriginalParent;
            m_bOriginalChild = source->m_bOriginalChild;
            m_bRemembered = source->m_bRemembered;
            ControlId = source->ControlId;
        }
    }
    CQTKControlButton::Copy(pSource, bRecursive);
}

void CQTKControlCustom::OnClick(BOOL bKeyboard, CPoint pt)
{
    if (!m_hHosted || !::IsWindowVisible(m_hHosted) || IsCustomizeMode())
        CQTKControlButton::OnClick(bKeyboard, pt);
}

BOOL CQTKControlCustom::IsCustomizeDragOverAvail(CQTKCommandBar* pCommandBar, CPoint, DROPEFFECT& dropEffect)
{
    if (pCommandBar && pCommandBar->GetType() == qtkBarTypePopup)
        return TRUE;
    dropEffect = DROPEFFECT_NONE;
    return FALSE;
}

void CQTKControlCustom::OnRemoved()
{
    ShowWindow = FALSE;
    const BOOL original = Controls && Controls->IsOriginal;
    if (!original && IsHostedInBar())
        GiveBackWindow();
    SetAction(nullptr);
}

void CQTKControlCustom::OnActionChanged(int nProperty)
{
    CQTKControlButton::OnActionChanged(nProperty);
    if (nProperty == qtkActionPropertyVisible && m_hHosted)
        UpdateWindowVisibility();
}

CQTKControl* CQTKControlCustom::Clone(BOOL bRecursive)
{
    CQTKControlCustom* copy = new CQTKControlCustom;
    copy->Copy(this, bRecursive);
    return copy;
}

void CQTKControlCustom::UpdateWindowVisibility()
{
    if (Controls && Controls->IsOriginal)
        return;
    if (!Parent || !m_hHosted || !IsHostedInBar())
        return;
    const BOOL show = Parent->GetSafeHwnd() && ShowWindow && IsVisible();
    ::SetWindowPos(m_hHosted, nullptr, 0, 0, 0, 0, show ? kShowOnly : kHideOnly);
}

int CQTKControlCustom::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT&)
{
    try {
        if (hWnd == m_hWatchedBar) {
            // The bar window goes: its children would go with it, and the hosted one is not its.
            if (nMessage == WM_DESTROY) {
                if (IsHostedInBar())
                    GiveBackWindow();
                m_hWatchedBar = nullptr;
            }
            return HookNotHandled;
        }
        if (hWnd == m_hHosted && nMessage == WM_MOUSEMOVE && Parent && Parent->GetSafeHwnd()) {
            // Moving over the hosted window keeps the bar's hot tracking.
            POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
            ::MapWindowPoints(hWnd, Parent->GetSafeHwnd(), &pt, 1);
            ::SendMessageW(Parent->GetSafeHwnd(), WM_MOUSEMOVE, wParam, MAKELPARAM(pt.x, pt.y));
        }
    } catch (...) {
        // Nothing may leave a window procedure.
    }
    return HookNotHandled;
}
