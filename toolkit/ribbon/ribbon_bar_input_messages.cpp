// The ribbon's remaining window messages and bar hooks: the tab-switch notifications to the
// owner, creation and showing, the cursor over the frame's sizing edges, the right button,
// customisation drops and the window title that the caption shows.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_bar_input.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_held_bar.h"
#include "toolkit/ribbon/ribbon_internal.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_popups.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"

namespace
{
// The drop effect that leaves the dragged control where it was.
const DWORD kDropEffectKeepSource = 5;

LRESULT NotifyTabChange(CQTKRibbonControlTab* pStrip, UINT nCode, CQTKRibbonTab* pTab)
{
    if (pStrip == nullptr)
        return 0;
    NMQTKRIBBONTAB record = {};
    record.pTab = pTab;
    return pStrip->NotifyOwner(nCode, &record.hdr);
}

// The open group popup of a collapsed group button among the bar's controls whose window is the
// one given; null when none is.
CQTKCommandBar* GroupPopupWithWindow(CQTKCommandBar* pBar, HWND hWnd)
{
    for (int i = 0; pBar && i < pBar->ControlCount(); ++i) {
        CQTKRibbonGroupControlPopup* pButton = DYNAMIC_DOWNCAST(CQTKRibbonGroupControlPopup, pBar->ControlAt(i));
        CQTKCommandBar* pPopup = pButton ? pButton->GetCommandBar() : nullptr;
        if (pPopup && pPopup->GetSafeHwnd() == hWnd)
            return pPopup;
    }
    return nullptr;
}

// The tab or group popup of the ribbon whose window lies under the screen point.
CQTKCommandBar* RibbonPopupAt(CQTKRibbonBar* pRibbon, CPoint screen)
{
    const HWND hUnder = ::WindowFromPoint(screen);
    if (hUnder == nullptr)
        return nullptr;
    CQTKCommandBar* pTabPopup = pRibbon->GetControlTab() ? pRibbon->GetControlTab()->GetCommandBar() : nullptr;
    if (pTabPopup && pTabPopup->GetSafeHwnd() == hUnder)
        return pTabPopup;
    if (CQTKCommandBar* pPopup = GroupPopupWithWindow(pRibbon, hUnder))
        return pPopup;
    return GroupPopupWithWindow(pTabPopup, hUnder);
}

// The group whose caption strip holds the point, among the groups of the tab shown.
CQTKRibbonGroup* GroupCaptionUnder(CQTKRibbonBar* pRibbon, CPoint point)
{
    CQTKRibbonGroup* pGroup = pRibbon->HitTestGroup(point);
    CQTKRibbonPaintManager* pRibbonPaintManager = pRibbon->RibbonPaintManager();
    if (pGroup == nullptr || pRibbonPaintManager == nullptr)
        return nullptr;
    return point.y >= pGroup->GetRect().bottom - pRibbonPaintManager->GroupCaptionHeight ? pGroup : nullptr;
}
} // namespace

BOOL CQTKRibbonBar::OnTabChanging(CQTKRibbonTab* pTab)
{
    return NotifyTabChange(m_pControlTab, (UINT)TCN_SELCHANGING, pTab) != 0;
}

void CQTKRibbonBar::OnTabChanged(CQTKRibbonTab* pTab)
{
    NotifyTabChange(m_pControlTab, (UINT)TCN_SELCHANGE, pTab);
}

int CQTKRibbonBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CQTKMenuBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    HookFrameWindows();
    return 0;
}

void CQTKRibbonBar::OnShowWindow(BOOL bShow, UINT)
{
    // A subclasser of the ribbon's window runs in the default handling.
    const CQTKHeldBar self(this);
    Default();
    bShow = bShow ? TRUE : FALSE;
    CQTKCommandBarsFrameHook* pHook = FrameHook();
    if (pHook && bShow != m_bShown) {
        m_bShown = bShow;
        pHook->RecalcFrame();
    }
}

BOOL CQTKRibbonBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The ribbon covers the frame's top sizing edge when it lies in the caption: the frame decides
    // the cursor there, as it would over its own border.
    POINT pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    const int nHit = HitTestCaption(CPoint(pt));
    CWnd* pSite = ResolveSiteWindow();
    if (nHit >= HTLEFT && nHit <= HTBOTTOMRIGHT && pSite && pSite->GetSafeHwnd()) {
        ::SendMessageW(pSite->GetSafeHwnd(), WM_SETCURSOR, (WPARAM)pSite->GetSafeHwnd(), MAKELPARAM(nHit, message));
        return TRUE;
    }
    return CQTKMenuBar::OnSetCursor(pWnd, nHitTest, message);
}

void CQTKRibbonBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (FindCommandBars() == nullptr)
        return;
    if (IsCustomizeMode()) {
        CQTKMenuBar::OnRButtonDown(nFlags, point);
        return;
    }
    // Leaving tracking reaches the site, which may take the ribbon away.
    const CQTKHeldBar self(this);
    SetTrackingMode(0, TRUE, FALSE);
    if (!self.IsKept() || HitTestCaption(point) != 0)
        return;
    if (CQTKControl* pControl = GetControls()->ControlFromPoint(point.x, point.y))
        pControl->OnRButtonDown(point);
}

void CQTKRibbonBar::OnRButtonUp(UINT, CPoint point)
{
    // The site hears of the release, the closed popups and the menu; its answer may take the
    // ribbon away with the control under the pointer.
    const CQTKHeldBar self(this);
    const int nHit = HitTestCaption(point);
    CWnd* pSite = ResolveSiteWindow();
    const HWND hSite = pSite ? pSite->GetSafeHwnd() : nullptr;
    if (nHit == HTCAPTION || nHit == HTSYSMENU) {
        CQTKCommandBars::CloseTrackedPopups(FindCommandBars());
        if (!self.IsKept())
            return;
        UpdateWindow();
        if (hSite) {
            CPoint screen = point;
            ClientToScreen(&screen);
            ::SendMessageW(hSite, QTK_WM_POPUPSYSTEMMENU, (WPARAM)hSite, MAKELPARAM(screen.x, screen.y));
        }
        return;
    }
    if (IsCustomizeMode())
        return;

    if (CQTKControl* pControl = GetControls()->ControlFromPoint(point.x, point.y)) {
        CPoint ptClient = point;
        CQTKTargetReference keepControl(pControl);
        const BOOL bSiteHandled =
            hSite && ::SendMessageW(hSite, QTK_WM_RIBBON_CONTROL_RBUTTONUP, (WPARAM)&ptClient, (LPARAM)pControl) == 1;
        if (bSiteHandled || !self.IsKept() || pControl->GetParent() != this)
            return;
        if (!pControl->OnRButtonUp(point) && self.IsKept() && pControl->GetParent() == this)
            ShowContextMenu(point, pControl);
        return;
    }
    if (CQTKRibbonGroup* pGroup = GroupCaptionUnder(this, point)) {
        ShowContextMenu(point, pGroup->GetControlGroupPopup());
        return;
    }
    if (!m_rcQuickAccess.PtInRect(point)) {
        Default();
        return;
    }
    ShowContextMenu(point, m_pControlTab);
}

void CQTKRibbonBar::OnPopupRButtonUp(CQTKControl* pControl, CPoint point)
{
    // The popup reports a screen point, and no control when the click was on a group's caption.
    CQTKCommandBar* pPopup = pControl ? pControl->GetParent() : RibbonPopupAt(this, point);
    if (pPopup == nullptr || pPopup->GetSafeHwnd() == nullptr)
        return;
    pPopup->ScreenToClient(&point);
    ShowContextMenuInPopup(pPopup, point);
}

void CQTKRibbonBar::ShowContextMenuInPopup(CQTKCommandBar* pPopup, CPoint point)
{
    if (pPopup == nullptr || !m_bQuickAccessShown)
        return;
    // The quick-access buttons' own popups are menus already.
    if ((m_pQuickAccessCustomize && pPopup == m_pQuickAccessCustomize->GetCommandBar()) ||
        (m_pQuickAccessMore && pPopup == m_pQuickAccessMore->GetCommandBar()))
        return;
    // The site hears that the popup's selection went and may take the ribbon, and with it the
    // popup, away.
    const CQTKHeldBar self(this);
    const CQTKHeldBar popup(pPopup);
    pPopup->SetSelected(-1);
    if (!self.IsKept() || !popup.IsKept())
        return;
    CQTKControl* pTarget = pPopup->GetControls() ? pPopup->GetControls()->ControlFromPoint(point.x, point.y) : nullptr;
    if (pTarget == nullptr) {
        CQTKRibbonScrollableBar* pScrollable = CQTKRibbonScrollableBar::FromBar(pPopup);
        CQTKRibbonGroup* pGroup = pScrollable ? pScrollable->HitTestGroup(point) : nullptr;
        CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager();
        if (pGroup && pRibbonPaintManager && point.y >= pGroup->GetRect().bottom - pRibbonPaintManager->GroupCaptionHeight)
            pTarget = pGroup->GetControlGroupPopup();
    }
    if (pTarget)
        ShowContextMenu(point, pTarget);
}

void CQTKRibbonBar::CustomizeDrop(CQTKControl* pDataObject, DWORD& dropEffect, CPoint point, CPoint ptDragStart)
{
    CQTKCommandBars* pManager = FindCommandBars();
    if (pManager == nullptr || pDataObject == nullptr)
        return;
    // The selection notice and the new customize selection reach the site, which may take the
    // ribbon away: it then stops.
    const CQTKHeldBar self(this);
    CRect rcMark;
    BOOL bAfter = FALSE;
    const int nIndex = FindInsertionPoint(pDataObject, point, rcMark, bAfter);
    CQTKControl* pTarget = ControlAt(nIndex);

    if (pTarget == pDataObject) {
        // Dropped on itself: a real move starts or ends a group in front of it instead.
        if (std::abs(point.x - ptDragStart.x) > DpiScaleHorizontal(4) ||
            std::abs(point.y - ptDragStart.y) > DpiScaleVertical(4))
            pDataObject->SetBeginGroup(bAfter && nIndex != 0);
        dropEffect = kDropEffectKeepSource;
    } else {
        SetSelected(-1);
        if (!self.IsKept())
            return;
        pTarget = ControlAt(nIndex);
        const int nInsert = bAfter ? nIndex + 1 : nIndex;
        // Inserted in front of a group start, the new control takes over the start.
        BOOL bTakesBeginGroup = FALSE;
        if (!bAfter && pTarget && pTarget->GetBeginGroup()) {
            pTarget->SetBeginGroup(FALSE);
            bTakesBeginGroup = TRUE;
        }
        CQTKControl* pCopy = nullptr;
        if (pTarget && pTarget->RibbonGroup) {
            CQTKRibbonGroup* pGroup = pTarget->RibbonGroup;
            const int nInGroup = pGroup->IndexOf(pTarget);
            // The group's own buttons are not in its list: a drop on them appends.
            pCopy = pGroup->InsertCopyAt(pDataObject, nInGroup >= 0 ? nInGroup + (bAfter ? 1 : 0) : pGroup->GetCount());
        } else {
            pCopy = GetControls()->InsertCopy(pDataObject, nInsert);
        }
        if (pCopy) {
            if (bTakesBeginGroup)
                pCopy->SetBeginGroup(TRUE);
            pManager->SetCustomizeSelection(pCopy);
            if (!self.IsKept())
                return;
            // Right behind the tab strip a bar control belongs to the tab row's right end.
            if (m_pControlTab && pCopy->RibbonGroup == nullptr && nInsert == m_pControlTab->GetIndex() + 1)
                pCopy->SetFlags(pCopy->GetFlags() | QTK_RIBBON_CONTROL_RIGHT_ALIGNED);
        }
    }
    OnRecalcLayout();
    InsertionMark.SetRectEmpty();
    Redraw(nullptr, FALSE);
}

void CQTKRibbonBar::UpdateMdiButtons()
{
    CQTKMenuBar::UpdateMdiButtons();
    CWnd* pSite = ResolveSiteWindow();
    if (!HasFrameHook() || pSite == nullptr || pSite->GetSafeHwnd() == nullptr)
        return;
    const int nLength = ::GetWindowTextLengthW(pSite->GetSafeHwnd());
    CString strTitle;
    if (nLength > 0) {
        ::GetWindowTextW(pSite->GetSafeHwnd(), strTitle.GetBuffer(nLength + 1), nLength + 1);
        strTitle.ReleaseBuffer();
    }
    // The caption shows the title: the next committed layout repaints the whole ribbon.
    if (strTitle != m_strWindowTitle)
        UpdateFlags |= qtkUpdateRecalcLayout;
}

// --- the tab popup's tooltips -------------------------------------------------------------------

INT_PTR CQTKRibbonTabPopupToolBar::OnToolHitTest(CPoint point, TOOLINFOW* pTI) const
{
    const INT_PTR nHit = CQTKPopupToolBar::OnToolHitTest(point, pTI);
    // A group control's tip goes below the whole groups area, as on the ribbon.
    if (nHit != -1)
        QTKRibbonAnchorGroupToolTip(this, pTI, m_rcGroups);
    return nHit;
}
