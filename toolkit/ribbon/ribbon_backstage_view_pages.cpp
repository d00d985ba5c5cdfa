// The backstage view's tabs and pages, and the controls it points at. The active, hot and
// focused controls are raw pointers into the view's own collection: the collection tells the view
// when a control leaves (OnControlsChanged) and the view forgets it at once, handing the page of an
// active tab back to the frame. A page goes back to the frame whenever its tab stops being the
// active one; the owner hears of a new active tab and may remove it from inside that notice.
#include "toolkit/ribbon/ribbon_backstage_view.h"

#include <optional>

#include "platform/property_page.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/ribbon/ribbon_backstage_view_internal.h"
#include "toolkit/ribbon/ribbon_held_bar.h"

using qtk_backstage::IsEnabledTab;
using qtk_backstage::TabOf;

namespace
{
CPropertyPage* PropertyPageOf(HWND hWnd)
{
    CWnd* pWnd = hWnd ? CWnd::FromHandlePermanent(hWnd) : nullptr;
    return pWnd ? DYNAMIC_DOWNCAST(CPropertyPage, pWnd) : nullptr;
}

BOOL InCollection(CQTKControls* pControls, const CQTKControl* pControl)
{
    for (int i = 0; pControls && i < pControls->GetCount(); ++i)
        if (pControls->ControlAt(i) == pControl)
            return TRUE;
    return FALSE;
}
}  // namespace

void CQTKRibbonBackstageView::SetActiveTab(CQTKControl* pControl)
{
    ActivateTab(pControl, TRUE);
}

void CQTKRibbonBackstageView::ActivateTab(CQTKControl* pControl, BOOL bMayRefuse)
{
    // The page that is left, the owner and the page that comes all hear of the change, and may
    // remove the tab or release the view: both stay whole to the end.
    const CQTKHeldBar self(this);
    std::optional<CQTKTargetReference> keepTab;
    if (pControl)
        keepTab.emplace(pControl);
    const BOOL bWasOpen = IsStillOpen();
    auto closed = [&]() { return bWasOpen && !IsStillOpen(); };
    CQTKRibbonBackstageTab* pOldTab = TabOf(m_pActiveTab);
    const HWND hOldPage = pOldTab ? pOldTab->GetLivePageWindow() : nullptr;
    // The page is told it is being left in every case; only its answer may go unheeded.
    if (CPropertyPage* pOldPage = PropertyPageOf(hOldPage))
        if (!pOldPage->OnKillActive() && bMayRefuse)
            return;
    // The page's answer may have taken the new tab out of the view, or closed the view.
    if (pControl && (!InCollection(GetControls(), pControl) || closed()))
        return;

    m_pActiveTab = pControl;
    CQTKRibbonBackstageTab* pTab = TabOf(pControl);
    const HWND hPage = pTab ? pTab->GetLivePageWindow() : nullptr;
    if (hPage && m_hWnd) {
        LONG style = ::GetWindowLongW(hPage, GWL_STYLE);
        style = (style & ~WS_POPUP) | WS_CHILD;
        ::SetWindowLongW(hPage, GWL_STYLE, style);
        ::SetWindowLongW(hPage, GWL_EXSTYLE, ::GetWindowLongW(hPage, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
        ::SetParent(hPage, m_hWnd);
    }
    if (hOldPage && hOldPage != hPage) {
        ::ShowWindow(hOldPage, SW_HIDE);
        CWnd* pSite = ResolveSiteWindow();
        if (pSite && pSite->GetSafeHwnd())
            ::SetParent(hOldPage, pSite->GetSafeHwnd());
    }
    if (pControl) {
        // The owner may remove the tab from inside the notice: the view has then forgotten it and
        // handed its page back already. It may also release the view, or close it.
        pControl->NotifyOwner(QTK_BACKSTAGE_TAB_ACTIVATED);
        if (m_pActiveTab != pControl || closed())
            return;
    }
    if (CPropertyPage* pPage = PropertyPageOf(hPage))
        pPage->OnSetActive();
    RecalcLayout();
    if (!pControl)
        m_rcPage.SetRectEmpty();
}

void CQTKRibbonBackstageView::SetFocusedControl(CQTKControl* pControl)
{
    if (pControl == m_pFocusedControl)
        return;
    // A tab focused becomes the active one, which the owner hears of.
    const CQTKHeldBar self(this);
    m_pFocusedControl = pControl;
    if (IsEnabledTab(pControl))
        SetActiveTab(pControl);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CQTKRibbonBackstageView::OnControlsChanged()
{
    CQTKCommandBar::OnControlsChanged();
    ForgetControlsThatLeft();
}

void CQTKRibbonBackstageView::ForgetControlsThatLeft()
{
    // The collection calls while the control that left is still alive (it is released after), so
    // a tab that leaves can still be asked for its page.
    CQTKControls* pControls = GetControls();
    if (m_pHotControl && !InCollection(pControls, m_pHotControl))
        m_pHotControl = nullptr;
    if (m_pFocusedControl && !InCollection(pControls, m_pFocusedControl))
        m_pFocusedControl = nullptr;
    if (m_pActiveTab && !InCollection(pControls, m_pActiveTab)) {
        HidePageTips();
        if (m_nKeyboardTipState == qtkBackstageTipsPage)
            m_nKeyboardTipState = qtkBackstageTipsNone;
        ActivateTab(nullptr, FALSE);
    }
}
