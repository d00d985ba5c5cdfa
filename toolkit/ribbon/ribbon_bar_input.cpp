// The ribbon bar at run time: showing the selected tab's groups, minimising, the mouse over tabs
// and groups, the wheel, and spatial keyboard navigation.
#include "toolkit/ribbon/ribbon_bar_input.h"

#include <cstdlib>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/held_controls.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_held_bar.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
BOOL OverlapsVertically(const CRect& s, const CRect& c, int slack)
{
    return (c.top + slack >= s.top && c.top < s.bottom) || (s.top + slack >= c.top && s.top < c.bottom);
}

BOOL OverlapsHorizontally(const CRect& s, const CRect& c, int slack)
{
    return (c.left + slack >= s.left && c.left < s.right) || (s.left + slack >= c.left && s.left < c.right);
}

int CentreY(const CRect& rc) { return (rc.top + rc.bottom) / 2; }
int CentreX(const CRect& rc) { return (rc.left + rc.right) / 2; }

// The rectangle a control is reached by: a group's option button stands for the group's caption
// strip, the quick-access customize button reaches to the bar's right edge for up and down, and
// the tab control, when left upwards, is its selected tab.
CRect NavigationRect(CQTKCommandBar* pBar, CQTKControl* pControl, int nCode, BOOL bSelected)
{
    CRect rc = pControl->GetRect();
    CQTKRibbonGroup* pGroup = pControl->RibbonGroup;
    if (pGroup && pControl == pGroup->GetControlGroupOption()) {
        rc = pGroup->GetCaptionRect();
        rc.DeflateRect(DpiScaleHorizontal(4), 0);
        return rc;
    }
    CQTKRibbonBar* pRibbon = pBar->IsRibbonBar() ? static_cast<CQTKRibbonBar*>(pBar) : nullptr;
    if (pRibbon == nullptr)
        return rc;
    const BOOL vertical = nCode == QTK_NAVIGATE_UP || nCode == QTK_NAVIGATE_DOWN;
    if (!bSelected && vertical && pGroup == nullptr && pControl == pRibbon->m_pQuickAccessCustomize && pBar->GetSafeHwnd()) {
        CRect client;
        pBar->GetClientRect(&client);
        rc.right = client.right;
    }
    if (bSelected && nCode == QTK_NAVIGATE_UP && pControl == pRibbon->GetControlTab())
        if (CQTKRibbonTab* pTab = pRibbon->GetSelectedTab())
            rc = pTab->GetRect();
    return rc;
}
} // namespace

int QTKRibbonPickSpatialTarget(const CRect& s, int nCode, const std::vector<CRect>& candidates, int nOverlapSlack)
{
    int best = -1, fallback = -1;
    const int count = (int)candidates.size();
    switch (nCode) {
    case QTK_NAVIGATE_RIGHT:
    case QTK_NAVIGATE_LEFT: {
        const BOOL right = nCode == QTK_NAVIGATE_RIGHT;
        for (int i = 0; i < count; ++i) {
            const CRect& c = candidates[i];
            if (!OverlapsVertically(s, c, nOverlapSlack))
                continue;
            const int distance = std::abs(CentreY(c) - CentreY(s));
            if (right ? c.left >= s.right : c.right <= s.left) {
                const CRect* b = best >= 0 ? &candidates[best] : nullptr;
                const int bestDistance = b ? std::abs(CentreY(*b) - CentreY(s)) : 0;
                if (b == nullptr || (right ? c.left < b->left : c.right > b->right) ||
                    ((right ? c.left == b->left : c.right == b->right) && distance < bestDistance))
                    best = i;
            }
            const CRect* f = fallback >= 0 ? &candidates[fallback] : nullptr;
            if (right) {
                // The row wraps to its first control; among equal lefts the nearer centre wins.
                if (f == nullptr || c.left < f->left ||
                    (c.left == f->left && distance < std::abs(CentreY(*f) - CentreY(s))))
                    fallback = i;
            } else if (f == nullptr || c.right >= f->right) {
                // Wrapping left takes the largest right edge; a later control wins a tie.
                fallback = i;
            }
        }
        return best >= 0 ? best : fallback;
    }
    case QTK_NAVIGATE_DOWN:
    case QTK_NAVIGATE_UP: {
        const BOOL down = nCode == QTK_NAVIGATE_DOWN;
        for (int i = 0; i < count; ++i) {
            const CRect& c = candidates[i];
            if (!OverlapsHorizontally(s, c, nOverlapSlack) || (down ? c.top < s.bottom : c.bottom > s.top))
                continue;
            const int distance = std::abs(CentreX(c) - CentreX(s));
            const CRect* b = best >= 0 ? &candidates[best] : nullptr;
            if (b == nullptr || (down ? c.top < b->top : c.bottom > b->bottom) ||
                ((down ? c.top == b->top : c.bottom == b->bottom) && distance < std::abs(CentreX(*b) - CentreX(s))))
                best = i;
        }
        return best;
    }
    default:
        return -1;
    }
}

BOOL QTKRibbonNavigateSpatially(CQTKCommandBar* pBar, int nCode)
{
    const int selected = pBar->SelectedIndex;
    if (selected < 0 || selected >= pBar->ControlCount())
        return FALSE;
    CQTKControl* pSelected = pBar->ControlAt(selected);
    if (nCode == QTK_NAVIGATE_ENTER || nCode == QTK_NAVIGATE_SPACE) {
        CQTKControlPopup* pPopup = dynamic_cast<CQTKControlPopup*>(pSelected);
        if (pPopup && pPopup->GetCommandBar())
            pBar->SetPopupIndex(selected, TRUE);
        else
            pSelected->OnUnderlineActivate();
        return TRUE;
    }
    if (nCode != QTK_NAVIGATE_UP && nCode != QTK_NAVIGATE_DOWN && nCode != QTK_NAVIGATE_LEFT &&
        nCode != QTK_NAVIGATE_RIGHT)
        return FALSE;

    const CRect rcSelected = NavigationRect(pBar, pSelected, nCode, TRUE);
    std::vector<CRect> rects;
    std::vector<int> indexes;
    for (int i = 0; i < pBar->ControlCount(); ++i) {
        CQTKControl* pControl = pBar->ControlAt(i);
        if (i == selected || !pControl->IsVisible(qtkHidePopup) || (pControl->GetFlags() & qtkFlagNoFocus))
            continue;
        rects.push_back(NavigationRect(pBar, pControl, nCode, FALSE));
        indexes.push_back(i);
    }
    const int pick = QTKRibbonPickSpatialTarget(rcSelected, nCode, rects, DpiScaleVertical(1));
    if (pick >= 0) {
        const BOOL forward = nCode == QTK_NAVIGATE_RIGHT || nCode == QTK_NAVIGATE_DOWN;
        pBar->SetSelected(indexes[pick], forward ? 2 : 3);
    }
    return TRUE;
}

// --- the ribbon bar -----------------------------------------------------------------------------

void CQTKRibbonBar::ShowTabGroups(CQTKRibbonTab* pTab)
{
    m_nGroupsScrollPos = 0;
    CQTKRibbonTab* pShown = m_bMinimized ? nullptr : pTab;
    // A control that hosts a window of the application shows or hides it at once, and whoever
    // owns that window may answer by taking controls, tabs or the ribbon away: the walk goes over
    // the controls held as they were, passes over those that left, and ends once the ribbon went.
    // The tab is only compared.
    const CQTKHeldBar self(this);
    const CQTKHeldControls controls(GetControls());
    for (INT_PTR i = controls.GetSize() - 1; i >= 0; --i) {
        CQTKControl* pControl = controls[i];
        if (pControl->GetParent() != this)
            continue;
        CQTKRibbonGroup* pGroup = pControl->RibbonGroup;
        const BOOL show = pGroup == nullptr || (pShown && pGroup->GetTab() == pShown && pGroup->Visible);
        const DWORD flags = show ? (pControl->GetHideFlags() & ~QTK_RIBBON_HIDE_NOT_ON_TAB)
                                 : (pControl->GetHideFlags() | QTK_RIBBON_HIDE_NOT_ON_TAB);
        pControl->SetHideFlags(flags);
        if (!self.IsKept())
            return;
    }
}

void CQTKRibbonBar::SetRibbonMinimized(BOOL bMinimized)
{
    bMinimized = bMinimized ? TRUE : FALSE;
    if (m_bMinimized == bMinimized)
        return;
    m_bMinimized = bMinimized;
    // The switch to a first tab and the popups that close tell the owner, who may take the ribbon
    // away: it then stops, and the site hears of no change from a ribbon it no longer has.
    const CQTKHeldBar self(this);
    if (!bMinimized && m_pControlTab && m_pControlTab->GetSelectedItem() == nullptr)
        if (CQTKTabManagerItem* pFirst = m_pControlTab->FindNextVisibleItem(-1, +1)) {
            m_pControlTab->SetSelectedItem(pFirst);
            if (!self.IsKept())
                return;
        }
    ShowTabGroups(GetSelectedTab());
    if (!self.IsKept())
        return;
    OnRecalcLayout();
    CQTKCommandBars::CloseTrackedPopups(FindCommandBars());
    if (!self.IsKept())
        return;
    if (CWnd* pSite = ResolveSiteWindow())
        if (pSite->GetSafeHwnd())
            ::SendMessageW(pSite->GetSafeHwnd(), QTK_WM_RIBBON_MINIMIZED_CHANGED, (WPARAM)this, 0);
}

BOOL CQTKRibbonBar::SetTrackingMode(int nMode, BOOL bSelectFirst, BOOL bKeyboard)
{
    // The base tells the site of the new mode; the system button is read afterwards. A ribbon taken
    // away meanwhile has let its system button go (the pointer is cleared with it).
    const CQTKHeldBar self(this);
    if (m_pControlTab && GetSafeHwnd())
        m_pControlTab->TrackHotItem(GetSafeHwnd(), -1, -1);
    if (TrackingMode != 0 || nMode != 0)
        SetHighlightedGroup(nullptr);
    const BOOL result = CQTKCommandBar::SetTrackingMode(nMode, bSelectFirst, bKeyboard);
    if (nMode == 0 && m_pSystemButton && m_pSystemButton->IsPopupOpen())
        m_pSystemButton->SetPopupOpen(FALSE);
    return result;
}

BOOL CQTKRibbonBar::NavigateControls(int nCode)
{
    if (nCode != QTK_NAVIGATE_ESCAPE)
        DestroyKeyboardTips();
    if (NavigateSpatially(nCode))
        return TRUE;
    return CQTKCommandBar::NavigateControls(nCode);
}

BOOL CQTKRibbonBar::NavigateSpatially(int nCode)
{
    return QTKRibbonNavigateSpatially(this, nCode);
}

void CQTKRibbonBar::EnsureVisible(CQTKControl* pControl)
{
    CQTKRibbonGroup* pGroup = pControl ? pControl->RibbonGroup : nullptr;
    if (pGroup == nullptr)
        return;
    CQTKRibbonTab* pTab = pGroup->GetTab();
    if (pTab && pTab != GetSelectedTab() && m_pControlTab) {
        // The owner hears of the switch and may remove the tab with the control, or the ribbon:
        // both stay whole, and nothing scrolls for what went.
        const CQTKHeldBar self(this);
        CQTKTargetReference keepControl(pControl);
        m_pControlTab->SetSelectedItem(pTab);
        if (!self.IsKept() || pControl->GetParent() != this || GetSelectedTab() != pTab)
            return;
    }
    CQTKRibbonTab* pSelected = GetSelectedTab();
    const BOOL leftVisible = m_pControlScrollGroupsLeft && m_pControlScrollGroupsLeft->IsVisible();
    const BOOL rightVisible = m_pControlScrollGroupsRight && m_pControlScrollGroupsRight->IsVisible();
    if (pSelected && (leftVisible || rightVisible)) {
        const CRect rc = pControl->GetRect();
        CQTKRibbonScrollableBar::EnsureVisible(pSelected->GetGroups(), rc.left, rc.top, rc.right, rc.bottom);
    }
}

BOOL CQTKRibbonBar::OnMouseWheel(BOOL bForward)
{
    if (GetSafeHwnd() == nullptr || m_pControlTab == nullptr)
        return FALSE;
    POINT pt;
    ::GetCursorPos(&pt);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    if (!rcWindow.PtInRect(pt))
        return FALSE;
    const HWND hUnder = ::WindowFromPoint(pt);
    if (hUnder != GetSafeHwnd() && !::IsChild(GetSafeHwnd(), hUnder))
        return FALSE;
    CWnd* pSite = ResolveSiteWindow();
    if (pSite && pSite->GetSafeHwnd() && !::IsWindowEnabled(pSite->GetSafeHwnd()))
        return FALSE;
    m_pControlTab->PerformKeyDown(GetSafeHwnd(), bForward ? VK_RIGHT : VK_LEFT);
    return TRUE;
}

BOOL CQTKRibbonBar::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Turning the wheel towards the user moves to the next tab.
    return OnMouseWheel(zDelta <= 0);
}

void CQTKRibbonBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (CanHighlightGroups())
        HighlightGroup(HitTestGroup(point));
    CQTKMouseManager* pMouseManager = QTKThreadMouseManagerIfAny();
    if (m_pControlTab && !(pMouseManager && pMouseManager->IsTrackingOtherBars(this)))
        m_pControlTab->TrackHotItem(GetSafeHwnd(), point.x, point.y);
    CQTKCommandBar::OnMouseMove(nFlags, point);
}

void CQTKRibbonBar::OnMouseLeave()
{
    if (m_pControlTab)
        m_pControlTab->TrackHotItem(GetSafeHwnd(), -1, -1);
    SetHighlightedGroup(nullptr);
    CQTKCommandBar::OnMouseLeave();
}

LRESULT CQTKRibbonBar::OnSysColorChangeMessage(WPARAM, LPARAM)
{
    // A subclasser of the ribbon's window runs in the default handling.
    const CQTKHeldBar self(this);
    const LRESULT result = Default();
    if (CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager())
        pRibbonPaintManager->RefreshMetrics();
    if (m_pControlTab)
        m_pControlTab->Reposition();
    return result;
}

// --- clicks -------------------------------------------------------------------------------------

namespace
{
CQTKTabManagerItem* TabUnder(CQTKRibbonBar* pRibbon, CPoint point)
{
    CQTKRibbonControlTab* pTabs = pRibbon->GetControlTab();
    return (pTabs && pRibbon->m_bTabsShown) ? pTabs->ItemFromPoint(point.x, point.y) : nullptr;
}

// The site window's own default handling of a caption message at the client point.
void PassToSiteDefault(CQTKRibbonBar* pRibbon, UINT nMessage, WPARAM wParam, CPoint point)
{
    CWnd* pSite = pRibbon->ResolveSiteWindow();
    if (pSite == nullptr || pSite->GetSafeHwnd() == nullptr)
        return;
    CPoint screen = point;
    pRibbon->ClientToScreen(&screen);
    pSite->DefWindowProc(nMessage, wParam, MAKELPARAM(screen.x, screen.y));
}
} // namespace

void CQTKRibbonBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // What the click runs reaches the site (closed popups, the tab switch's notices, the caption's
    // messages), whose answer may take the ribbon away: it stays whole to the end of the message,
    // and does nothing more once its manager let go of it.
    const CQTKHeldBar self(this);
    CQTKControl* pUnder = GetControls()->ControlFromPoint(point.x, point.y);
    if (m_bBackstageMode && pUnder && (pUnder->GetFlags() & QTK_RIBBON_CONTROL_IN_TAB_ROW))
        return;
    CQTKTabManagerItem* pTabUnder = TabUnder(this, point);
    if (pTabUnder && m_bBackstageMode) {
        if (point.x < m_nBackstagePaneEdge)
            SetTrackingMode(0, TRUE, FALSE);
        return;
    }
    const BOOL onSelected = pTabUnder && pTabUnder == m_pControlTab->GetSelectedItem();
    m_bSelectedTabClicked = onSelected;
    if ((m_bMinimized && !m_pControlTab->IsTabPopupTracking()) || IsCustomizeMode())
        m_bSelectedTabClicked = FALSE;

    if (!m_bBackstageMode && m_pContextHeaders)
        if (CQTKRibbonTabContextHeader* pHeader = m_pContextHeaders->HitTest(point)) {
            if (pHeader->m_pFirstTab)
                pHeader->m_pFirstTab->Select();
            return;
        }

    const int hit = HitTestCaption(point);
    if (hit != 0) {
        CQTKCommandBars::CloseTrackedPopups(FindCommandBars());
        if (!self.IsKept())
            return;
        UpdateWindow();
        CWnd* pSite = ResolveSiteWindow();
        const HWND hSite = pSite ? pSite->GetSafeHwnd() : nullptr;
        if (hSite == nullptr)
            return;
        if (hit == HTSYSMENU) {
            CPoint pt(0, m_rcCaption.bottom);
            ClientToScreen(&pt);
            ::SendMessageW(hSite, 0x0313, (WPARAM)hSite, MAKELPARAM(pt.x, pt.y));
        } else if (hit == HTCAPTION) {
            PassToSiteDefault(this, WM_NCLBUTTONDOWN, HTCAPTION, point);
        } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && !::IsZoomed(hSite)) {
            PassToSiteDefault(this, WM_NCLBUTTONDOWN, (WPARAM)hit, point);
        }
        return;
    }

    if (m_rcTabs.PtInRect(point)) {
        CQTKCommandBars::CloseTrackedPopups(FindCommandBars());
        if (!self.IsKept())
            return;
        // A click on the tabs leaves an open backstage; a minimised ribbon then opens no popup.
        if (IsBackstageOpen()) {
            if (!m_bBackstageMode)
                SetTrackingMode(0, TRUE, FALSE);
            if (!self.IsKept() || m_bMinimized)
                return;
        }
    }

    if (!onSelected && m_pControlTab) {
        const BOOL taken = m_pControlTab->CQTKTabManager::OnLButtonDown(GetSafeHwnd(), point.x, point.y, FALSE);
        // The owner answered the tab switch by taking the strip, or the whole ribbon, away.
        if (taken == QTKTabClickStripGone || !self.IsKept())
            return;
        if (taken) {
            if (m_bMinimized) {
                m_bSelectedTabClicked = TRUE;
                m_pControlTab->OpenTabPopup(FALSE);
            }
            return;
        }
    }
    // While customising, a click on a group away from its controls picks the group.
    if (IsCustomizable() && IsCustomizeMode() && pUnder == nullptr && GetSelectedTab()) {
        if (CQTKCommandBars* pManager = FindCommandBars()) {
            CQTKCommandBars::CloseTrackedPopups(pManager);
            if (!self.IsKept())
                return;
            if (CQTKRibbonGroup* pGroup = HitTestGroup(point)) {
                pManager->SetCustomizeSelection(pGroup);
                return;
            }
        }
    }
    CQTKToolBar::OnLButtonDown(nFlags, point);
}

void CQTKRibbonBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const int hit = HitTestCaption(point);
    int code = 0;
    if (hit == HTCAPTION || hit == HTSYSMENU)
        code = hit;
    else if (hit == 0 && HasFrameHook() && m_pContextHeaders && m_pContextHeaders->HitTest(point))
        code = HTCAPTION;
    if (code != 0) {
        PassToSiteDefault(this, WM_NCLBUTTONDBLCLK, (WPARAM)code, point);
        return;
    }
    CQTKTabManagerItem* pTabUnder = TabUnder(this, point);
    if (pTabUnder && pTabUnder == m_pControlTab->GetSelectedItem() && m_bAllowMinimize) {
        // The site hears of the new state and may take the ribbon away.
        const CQTKHeldBar self(this);
        // Only a double click whose first click already hit the selected tab minimises: the
        // first click of a double click on another tab has just selected it.
        if (m_bMinimized)
            SetRibbonMinimized(FALSE);
        else if (m_bSelectedTabClicked)
            SetRibbonMinimized(TRUE);
        if (!self.IsKept())
            return;
        m_bSelectedTabClicked = TRUE;
    }
    CQTKToolBar::OnLButtonDblClk(nFlags, point);
}

int CQTKRibbonBar::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult)
{
    if (hWnd && TrackingMode != 0) {
        switch (nMessage) {
        case WM_CONTEXTMENU:
            // The menu key (or Shift+F10) opens the context menu of the control the keyboard is
            // on, at its top-left corner; the frame's own menu never opens over a tracking ribbon.
            if (lParam == (LPARAM)-1 && SelectedIndex >= 0 && SelectedIndex < ControlCount()) {
                CQTKControl* pSelected = ControlAt(SelectedIndex);
                ShowContextMenu(pSelected->GetRect().TopLeft(), pSelected);
            }
            return CQTKHookManagerHookAble::HookHandled;
        case WM_MOUSEWHEEL: {
            CQTKMouseManager* pMouseManager = QTKThreadMouseManagerIfAny();
            const BOOL popupTracked = pMouseManager && pMouseManager->IsTrackingOtherBars(this);
            if (!popupTracked && KeyboardTipState() == 0 && m_pControlTab)
                m_pControlTab->PerformKeyDown(GetSafeHwnd(), (short)HIWORD(wParam) <= 0 ? VK_RIGHT : VK_LEFT);
            return CQTKHookManagerHookAble::HookHandled;
        }
        case WM_KEYDOWN:
            if (wParam == VK_F10) {
                SetTrackingMode(0, TRUE, FALSE);
                return CQTKHookManagerHookAble::HookHandled;
            }
            break;
        default:
            break;
        }
    }
    return CQTKMenuBar::OnHookMessage(hWnd, nMessage, wParam, lParam, lResult);
}

// --- drawing ------------------------------------------------------------------------------------

BOOL CQTKRibbonBar::CustomizeSelectionRect(CQTKCmdTarget* pSelection, CRect& rc) const
{
    if (pSelection == nullptr)
        return FALSE;
    if (CQTKControl* pControl = dynamic_cast<CQTKControl*>(pSelection)) {
        if (pControl->GetParent() != this || !pControl->IsVisible())
            return FALSE;
        rc = pControl->GetRect();
        return TRUE;
    }
    // A tab or group keeps its pointer to the ribbon after it is removed, and the manager's
    // reference keeps it alive: only one still in this ribbon's strip, or on its selected tab,
    // has a rectangle that means anything on screen.
    if (CQTKRibbonTab* pTab = dynamic_cast<CQTKRibbonTab*>(pSelection)) {
        if (!m_pControlTab || !m_bTabsShown || !pTab->IsVisible())
            return FALSE;
        for (int i = 0; i < m_pControlTab->GetItemCount(); ++i)
            if (m_pControlTab->ItemAt(i) == pTab) {
                rc = pTab->GetRect();
                return TRUE;
            }
        return FALSE;
    }
    if (CQTKRibbonGroup* pGroup = dynamic_cast<CQTKRibbonGroup*>(pSelection)) {
        CQTKRibbonTab* pSelected = GetSelectedTab();
        if (pGroup->GetRibbonBar() != this || !pGroup->IsVisible() || !IsGroupsVisible() || m_bBackstageMode ||
            !pSelected || !pSelected->GetGroups())
            return FALSE;
        CQTKRibbonGroups* pGroups = pSelected->GetGroups();
        for (int i = 0; i < pGroups->GetCount(); ++i)
            if (pGroups->GetAt(i) == pGroup) {
                rc = pGroup->GetRect();
                return TRUE;
            }
    }
    return FALSE;
}

void CQTKRibbonBar::DrawCommandBar(CDC* pDC, CRect rcClipBox)
{
    CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager();
    if (pRibbonPaintManager == nullptr)
        return;
    pDC->SetBkMode(TRANSPARENT);
    CQTKPaintManager* pPaintManager = ResolvePaintManager();
    CFont* pFont = pPaintManager ? pPaintManager->GetCommandBarFont(this) : nullptr;
    const HGDIOBJ hOldFont = (pFont && pFont->m_hObject) ? ::SelectObject(pDC->m_hDC, pFont->m_hObject) : nullptr;

    pRibbonPaintManager->FillRibbonBar(pDC, this);

    CRect rcIntersect;
    const BOOL captionInClip = rcIntersect.IntersectRect(m_rcCaption, rcClipBox);
    if (HasFrameHook() && captionInClip) {
        pRibbonPaintManager->DrawFrameCaptionBar(pDC, this, FrameHookActiveFlag());
    } else if (m_bCaptionBarShown && captionInClip) {
        CWnd* pSite = ResolveSiteWindow();
        const BOOL active = pSite && pSite->GetSafeHwnd() && ::GetActiveWindow() == pSite->GetSafeHwnd();
        pRibbonPaintManager->DrawRibbonCaption(pDC, this, active);
    }

    const BOOL groupsShown = IsGroupsVisible() && !m_bBackstageMode;
    CQTKRibbonTab* pSelected = GetSelectedTab();
    if (groupsShown)
        pRibbonPaintManager->FillGroupsArea(pDC, pSelected, m_rcGroups);

    CQTKTabPaintManager* pTabPaintManager = m_pControlTab ? m_pControlTab->GetPaintManager() : nullptr;
    // The tab captions underline their mnemonics only while the ribbon shows keyboard cues.
    if (pTabPaintManager)
        pTabPaintManager->m_bStripAmpersands = !IsKeyboardCuesVisible();
    if (pTabPaintManager && m_bTabsShown && !m_bBackstageMode && rcIntersect.IntersectRect(m_rcTabs, rcClipBox))
        pTabPaintManager->DrawTabControl(m_pControlTab, pDC, m_rcTabs);

    if (groupsShown && pSelected && pSelected->GetGroups()) {
        CQTKRibbonGroups* pGroups = pSelected->GetGroups();
        for (int i = 0; i < pGroups->GetCount(); ++i) {
            CQTKRibbonGroup* pGroup = pGroups->GetAt(i);
            if (pGroup->IsVisible() && rcIntersect.IntersectRect(pGroup->GetRect(), rcClipBox))
                pGroup->Draw(pDC, rcClipBox);
        }
    }

    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (pControl->RibbonGroup || !pControl->IsVisible())
            continue;
        if (m_bBackstageMode && (pControl->GetFlags() & QTK_RIBBON_CONTROL_IN_TAB_ROW))
            continue;
        if (rcIntersect.IntersectRect(pControl->GetRect(), rcClipBox))
            pControl->Draw(pDC);
    }

    // While customising: a two-pixel black frame around what the user picked, when this ribbon
    // shows it (a control, a tab or a group), then the mark where a drop would land.
    CQTKCommandBars* pManager = FindCommandBars();
    if (pManager && pManager->IsCustomizeMode()) {
        CRect rcSelection;
        if (CustomizeSelectionRect(pManager->GetCustomizeSelectionObject(), rcSelection)) {
            pDC->Draw3dRect(&rcSelection, RGB(0, 0, 0), RGB(0, 0, 0));
            rcSelection.DeflateRect(1, 1);
            pDC->Draw3dRect(&rcSelection, RGB(0, 0, 0), RGB(0, 0, 0));
        }
        DrawInsertionMark(pDC);
    }

    if (hOldFont)
        ::SelectObject(pDC->m_hDC, hOldFont);
}
