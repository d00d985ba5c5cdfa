// The backstage view's mouse and keys. A command executes once the view has closed, holding its
// own reference: what it runs may release the view, so nothing of the view is touched after it.
#include "toolkit/ribbon/ribbon_backstage_view.h"

#include "platform/dialog.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/ribbon/ribbon_backstage_view_internal.h"
#include "toolkit/ribbon/ribbon_held_bar.h"

using qtk_backstage::IsEnabledTab;
using qtk_backstage::TabOf;

namespace
{
BOOL IsEditWithMultipleLines(HWND hWnd)
{
    wchar_t className[16] = {};
    if (!hWnd || !::GetClassNameW(hWnd, className, 16))
        return FALSE;
    return lstrcmpiW(className, L"Edit") == 0 && (::GetWindowLongW(hWnd, GWL_STYLE) & ES_MULTILINE) != 0;
}
}  // namespace

void CQTKRibbonBackstageView::ShowPageOfTip(CQTKRibbonBackstageTab* pTab)
{
    // The owner hears that the tab became active and may remove it, or close or release the view:
    // the page's tips show only for the tab that is still the active one.
    CQTKTargetReference keepTab(pTab);
    SetActiveTab(pTab);
    if (m_pActiveTab == pTab && IsStillOpen() && pTab->GetPageKeyboardTipCount() > 0)
        pTab->ShowPageKeyboardTips(TRUE);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CQTKRibbonBackstageView::CloseAndExecute(CQTKControl* pControl)
{
    if (!pControl)
        return;
    // The command runs once the view is gone, so that what it shows is not hidden behind it.
    pControl->InternalAddRef();
    Close();
    pControl->Execute();
    pControl->InternalRelease();
}

// --- mouse -----------------------------------------------------------------------------------------

void CQTKRibbonBackstageView::OnLButtonDown(UINT, CPoint point)
{
    // A subclasser runs in the default handling, the window losing the focus hears of it, and the
    // owner hears of the tab activated: any of them may close or release the view.
    const CQTKHeldBar self(this);
    Default();
    if (!IsStillOpen())
        return;
    ::SetFocus(m_hWnd);
    if (!IsStillOpen())
        return;
    CQTKControl* pControl = HitTestControl(point);
    if (pControl && !pControl->ResolveEnabled())
        pControl = nullptr;
    m_pFocusedControl = pControl;
    if (IsEnabledTab(pControl))
        SetActiveTab(pControl);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CQTKRibbonBackstageView::OnLButtonUp(UINT, CPoint point)
{
    CQTKControl* pControl = HitTestControl(point);
    if (pControl && pControl->ResolveEnabled() && IsBackstageCommand(pControl) && pControl == m_pFocusedControl)
        CloseAndExecute(pControl);
}

void CQTKRibbonBackstageView::OnMouseMove(UINT, CPoint point)
{
    CQTKControl* pControl = HitTestControl(point);
    if (pControl && !pControl->ResolveEnabled())
        pControl = nullptr;
    if (pControl == m_pHotControl)
        return;
    m_pHotControl = pControl;
    if (pControl) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
    }
    Invalidate(FALSE);
}

void CQTKRibbonBackstageView::OnMouseLeave()
{
    OnMouseMove(0, CPoint(-1, -1));
}

// --- keys ------------------------------------------------------------------------------------------

void CQTKRibbonBackstageView::OnKeyDown(UINT nChar, UINT, UINT)
{
    // A subclasser runs in the default handling, and the owner hears of a tab activated: either
    // may close or release the view, or remove the tab.
    const CQTKHeldBar self(this);
    Default();
    if (!IsStillOpen())
        return;
    if (nChar == VK_ESCAPE) {
        HidePageTips();
        m_nKeyboardTipState = qtkBackstageTipsNone;
        Close();
        return;
    }
    if (m_nKeyboardTipState >= 0) {
        int nIndex = -1;
        const int result = ProcessKeyboardTip(nChar, nIndex);
        CQTKControl* pFound = ControlAt(nIndex);
        if (result == 2) {
            m_nKeyboardTipState = qtkBackstageTipsFirstTyped;
            Invalidate(FALSE);
            return;
        }
        if (result == 3 && TabOf(pFound)) {
            m_nKeyboardTipState = qtkBackstageTipsPage;
            ShowPageOfTip(TabOf(pFound));
            return;
        }
        if (result == -1 || result == 3) {
            m_nKeyboardTipState = qtkBackstageTipsNone;
            Invalidate(FALSE);
            return;
        }
        if (result == -2) {
            m_nKeyboardTipState = qtkBackstageTipsNone;
            CloseAndExecute(pFound);
            return;
        }
        // -3: no tip took the key; it goes on as a plain key.
        HidePageTips();
        m_nKeyboardTipState = qtkBackstageTipsNone;
        Invalidate(FALSE);
    }

    switch (nChar) {
    case VK_TAB:
        if (const HWND hPage = GetActivePageWindow()) {
            ::SetFocus(hPage);
            ::SendMessageW(hPage, WM_NEXTDLGCTL, 0, 0);
        }
        break;
    case VK_RETURN:
    case VK_SPACE:
        if (m_pFocusedControl && m_pFocusedControl->ResolveEnabled() && IsBackstageCommand(m_pFocusedControl))
            CloseAndExecute(m_pFocusedControl);
        break;
    case VK_UP:
    case VK_DOWN: {
        int nStart = -1;
        if (m_pFocusedControl)
            nStart = m_pFocusedControl->Index;
        else if (m_pActiveTab)
            nStart = m_pActiveTab->Index;
        const int nNext = GetControls()->FindNextVisibleIndex(nStart, nChar == VK_DOWN ? 1 : -1);
        if (CQTKControl* pNext = ControlAt(nNext))
            SetFocusedControl(pNext);
        break;
    }
    default:
        break;
    }
}

void CQTKRibbonBackstageView::OnCancel()
{
    Close();
}

LRESULT CQTKRibbonBackstageView::OnGetDlgCodeMessage(WPARAM, LPARAM)
{
    return DLGC_WANTALLKEYS;
}

BOOL CQTKRibbonBackstageView::PreTranslateInput(MSG* pMsg)
{
    if (!pMsg || !m_hWnd)
        return FALSE;
    const bool keyboard = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    const bool mouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
    if (!keyboard && !mouse)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    return ::IsDialogMessageW(m_hWnd, pMsg);
}

BOOL CQTKRibbonBackstageView::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg)
        return FALSE;
    if (pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_SYSKEYUP) {
        const BOOL bDown = pMsg->message == WM_SYSKEYDOWN;
        const UINT nKey = pMsg->wParam == VK_MENU ? 0 : (UINT)pMsg->wParam;
        const int nRepeat = (int)(pMsg->lParam & 0xFFFF);
        if (HandleKeyboardTipKey(bDown ? WM_KEYDOWN : WM_KEYUP, TRUE, nKey, bDown ? nRepeat + 1 : nRepeat))
            return TRUE;
    }
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (QTKFrameInContextHelpMode(QTKFrameFromWindow(ResolveSiteWindow())))
        return FALSE;
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_CANCEL) &&
        IsEditWithMultipleLines(pMsg->hwnd) && ::IsChild(m_hWnd, pMsg->hwnd)) {
        // A multi-line edit eats Escape, so the dialog manager would never close the view.
        const HWND hCancel = ::GetDlgItem(m_hWnd, IDCANCEL);
        if (!hCancel || ::IsWindowEnabled(hCancel)) {
            SendMessage(WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        }
        return FALSE;
    }
    return PreTranslateInput(pMsg);
}
