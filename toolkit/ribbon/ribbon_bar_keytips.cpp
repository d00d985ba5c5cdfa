// Keyboard access to the ribbon: Alt, number keys and tab mnemonics, the keyboard tips of the
// caption row, the tabs and the groups of the selected tab, and what typing a tip does.
#include <windows.h>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_held_bar.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_popups.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
BOOL IsTabReachable(const CQTKRibbonTab* pTab)
{
    return pTab && pTab->IsVisible() && pTab->IsEnabled() && !pTab->Caption().IsEmpty();
}

CQTKKeyboardTip* AppendTip(CQTKCommandBars* pManager, CObject* pTarget, const CString& strCaption, int x, int y,
                           int nAlign, BOOL bEnabled, const CString& strExplicit, BOOL bTargetIsControl)
{
    CQTKKeyboardTip* pTip = new CQTKCommandBarKeyboardTip(pManager, pTarget, strCaption, x, y, nAlign, bEnabled);
    pTip->TipText = strExplicit;
    pTip->TargetIsControl = bTargetIsControl;
    pManager->KeyboardTips.Add(pTip);
    return pTip;
}

// The tips of the quick-access row: "1" to "9", then "01" to "09"; the rest get none, since a
// third digit would make the tips slower to type than the mouse.
void AddQuickAccessTips(CQTKRibbonBar* pRibbon, CQTKCommandBars* pManager)
{
    CQTKRibbonQuickAccessControls* pList = pRibbon->GetQuickAccessControls();
    if (pList == nullptr)
        return;
    int nNumber = 0;
    for (int i = 0; i < pList->GetCount() && nNumber < 18; ++i) {
        CQTKControl* pControl = pList->ControlAt(i);
        if (!pControl->IsVisible())
            continue;
        ++nNumber;
        CString strCaption;
        if (nNumber <= 9)
            strCaption.Format(L"%i", nNumber);
        else
            strCaption.Format(L"0%i", nNumber - 9);
        const CRect rc = pControl->GetRect();
        AppendTip(pManager, pControl, strCaption, rc.CenterPoint().x, rc.bottom - DpiScaleVertical(11),
                  QTK_TIP_ALIGN_CENTER, pControl->ResolveEnabled() != FALSE, CString(), TRUE);
    }
}

// The control of an open group popup that stands at the index of the group: the popup shows a
// copy of the group, whose controls are in the same order as the source's.
CQTKControl* MatchingControlInPopup(CQTKCommandBar* pPopup, int nIndex)
{
    CQTKRibbonGroupPopupToolBar* pGroupPopup = DYNAMIC_DOWNCAST(CQTKRibbonGroupPopupToolBar, pPopup);
    if (pGroupPopup == nullptr || pGroupPopup->GetTrackingMode() == 0 || nIndex < 0 || nIndex >= pPopup->ControlCount())
        return nullptr;
    CQTKRibbonGroup* pCopy = pGroupPopup->GetRibbonGroup();
    return pCopy && nIndex < pCopy->GetCount() ? pCopy->GetAt(nIndex) : nullptr;
}
} // namespace

BOOL CQTKRibbonBar::PreviewAccelerator(UINT nChar)
{
    return OnSystemKey(nChar);
}

BOOL CQTKRibbonBar::OnSystemKey(UINT nKey)
{
    if (::GetKeyState(VK_CONTROL) < 0 || m_pControlTab == nullptr)
        return FALSE;
    CQTKCommandBars* pManager = FindCommandBars();
    // Every step below may reach the site (closed popups, tracking, the selection, a tab switch),
    // whose answer may take the ribbon away: the key then counts as handled and nothing more
    // happens, least of all tips for a ribbon the manager no longer has.
    const CQTKHeldBar self(this);

    if (nKey == VK_MENU && m_pControlTab->GetItemCount() > 0) {
        CQTKCommandBars::CloseTrackedPopups(pManager);
        if (!self.IsKept())
            return TRUE;
        if (pManager) {
            pManager->ShowKeyboardCues(TRUE);
            pManager->KeyboardTipLevel = 1;
        }
        if (m_bMinimized) {
            SetTrackingMode(1, TRUE, TRUE);
        } else {
            SetTrackingMode(1, FALSE, TRUE);
            if (self.IsKept())
                SetSelected(m_bTabsShown ? m_pControlTab->GetIndex() : 0, 1);
            if (self.IsKept())
                m_pControlTab->SetFocused(TRUE);
        }
        if (!self.IsKept())
            return TRUE;
        // The tips come up with the key: the next key the user types picks from them, and nothing
        // else shows them. Without the manager's tips option only the level is recorded; the tab
        // mnemonics still work.
        if (pManager && pManager->Options && pManager->Options->KeyboardTips)
            pManager->ShowKeyboardTips(this, 1);
        return TRUE;
    }

    if (nKey >= '1' && nKey <= '9' && m_pQuickAccessControls) {
        CQTKControl* pControl = m_pQuickAccessControls->VisibleControlAt((int)(nKey - '1'));
        if (pControl && pControl->ResolveEnabled()) {
            CQTKTargetReference keepControl(pControl);
            auto lost = [&]() { return !self.IsKept() || pControl->GetParent() != this; };
            CQTKCommandBars::CloseTrackedPopups(pManager);
            if (lost())
                return TRUE;
            if (pManager) {
                pManager->ShowKeyboardCues(TRUE);
                pManager->KeyboardTipLevel = 2;
            }
            SetTrackingMode(1, FALSE, TRUE);
            if (lost())
                return TRUE;
            SetSelected(pControl->GetIndex(), 1);
            if (lost())
                return TRUE;
            pControl->OnUnderlineActivate();
            return TRUE;
        }
    }

    CQTKRibbonTab* pFound = nullptr;
    for (int i = 0; i < m_pControlTab->GetItemCount() && pFound == nullptr; ++i) {
        CQTKRibbonTab* pTab = m_pControlTab->ItemAt(i);
        if (!IsTabReachable(pTab))
            continue;
        const CString strCaption = pTab->Caption();
        const int nMnemonic = QTKMnemonicIndex(strCaption);
        if (nMnemonic >= 0 && QTKMnemonicKeyMatch(strCaption[nMnemonic], nKey))
            pFound = pTab;
    }
    if (pFound == nullptr)
        return FALSE;

    CQTKTargetReference keepTab(pFound);
    if (TrackingMode == 0) {
        CQTKCommandBars::CloseTrackedPopups(pManager);
        if (!self.IsKept() || !m_pControlTab->HasItem(pFound))
            return TRUE;
    }
    if (pManager) {
        pManager->ShowKeyboardCues(TRUE);
        pManager->KeyboardTipLevel = 1;
    }
    KeyboardSelection = 1;
    m_pControlTab->SelectItemAt(pFound->GetIndex());
    EnterTabStrip(self);
    return TRUE;
}

void CQTKRibbonBar::EnterTabStrip(const CQTKHeldBar& self)
{
    // Each step reaches the site, whose answer may take the ribbon away.
    if (!self.IsKept())
        return;
    SetTrackingMode(1, FALSE, TRUE);
    if (!self.IsKept())
        return;
    SetSelected(m_pControlTab->GetIndex(), 1);
    if (!self.IsKept())
        return;
    m_pControlTab->SetFocused(TRUE);
    if (!self.IsKept())
        return;
    CQTKCommandBars* pManager = FindCommandBars();
    if (pManager && !m_bMinimized)
        pManager->ShowKeyboardTips(this, 2);
    m_pControlTab->OpenTabPopup(TRUE);
}

void CQTKRibbonBar::CreateKeyboardTips()
{
    CQTKCommandBars* pManager = FindCommandBars();
    if (pManager == nullptr || IsBackstageOpen())
        return;

    if (pManager->KeyboardTipLevel == 2) {
        CQTKRibbonTab* pSelected = GetSelectedTab();
        CQTKRibbonGroups* pGroups = pSelected ? pSelected->GetGroups() : nullptr;
        for (int i = 0; pGroups && i < pGroups->GetCount(); ++i)
            AddGroupTips(pGroups->GetAt(i));
        return;
    }
    if (pManager->KeyboardTipLevel != 1)
        return;

    AddQuickAccessTips(this, pManager);

    if (m_bTabsShown && m_pControlTab) {
        for (int i = 0; i < m_pControlTab->GetItemCount(); ++i) {
            CQTKRibbonTab* pTab = m_pControlTab->ItemAt(i);
            if (!IsTabReachable(pTab))
                continue;
            const CRect rc = pTab->GetRect();
            AppendTip(pManager, pTab, pTab->Caption(), rc.CenterPoint().x, rc.bottom - DpiScaleVertical(9),
                      QTK_TIP_ALIGN_CENTER, TRUE, pTab->m_strKeyboardTip, TRUE);
        }
    }

    if (m_pSystemButton) {
        const CRect rc = m_pSystemButton->GetRect();
        AppendTip(pManager, m_pSystemButton, m_pSystemButton->GetCaption(), rc.CenterPoint().x, rc.CenterPoint().y,
                  QTK_TIP_ALIGN_CENTER | QTK_TIP_ALIGN_VCENTER, m_pSystemButton->ResolveEnabled() != FALSE,
                  m_pSystemButton->ResolveKeyboardTip(), TRUE);
    }

    if (m_pControlTab == nullptr || m_pControlTab->GetItemCount() == 0) {
        // A ribbon without tabs is a plain bar: its own controls get tips as a toolbar's would.
        for (int i = 0; i < ControlCount(); ++i) {
            CQTKControl* pControl = ControlAt(i);
            if (IsQuickAccessControl(pControl) || pControl == m_pSystemButton || pControl->RibbonGroup ||
                !pControl->IsVisible() || pControl->GetCaption().IsEmpty() || (pControl->GetFlags() & qtkFlagNoFocus) ||
                pControl->GetType() == qtkControlGallery)
                continue;
            const CRect rc = pControl->GetRect();
            AppendTip(pManager, pControl, pControl->GetCaption(), rc.left + DpiScaleHorizontal(12),
                      rc.bottom - DpiScaleVertical(11), 0, pControl->ResolveEnabled() != FALSE,
                      pControl->ResolveKeyboardTip(), TRUE);
        }
    }
}

void CQTKRibbonBar::AddGroupTips(CQTKRibbonGroup* pGroup)
{
    if (pGroup == nullptr)
        return;
    const BOOL bGroupVisible = pGroup->IsVisible();
    for (int i = 0; i < pGroup->GetCount(); ++i)
        AddControlTip(pGroup->GetAt(i), L"", bGroupVisible);
    CQTKRibbonGroupOption* pOption = pGroup->GetControlGroupOption();
    if (pOption && !(pOption->GetHideFlags() & qtkHideGeneric))
        AddControlTip(pOption, L"", bGroupVisible);
    AddControlTip(pGroup->GetControlGroupPopup(), L"Z", bGroupVisible);
}

void CQTKRibbonBar::AddControlTip(CQTKControl* pControl, LPCWSTR lpszDefaultText, BOOL bGroupVisible)
{
    if (pControl == nullptr || (pControl->GetFlags() & qtkFlagNoFocus))
        return;
    const CString strCaption = pControl->GetCaption();
    const CString strKeyboardTip = pControl->ResolveKeyboardTip();
    if (strCaption.IsEmpty() && strKeyboardTip.IsEmpty())
        return;
    CQTKRibbonGroup* pGroup = pControl->RibbonGroup;
    CQTKCommandBar* pBar = pControl->GetParent();
    CQTKCommandBars* pManager = FindCommandBars();
    if (pGroup == nullptr || pBar == nullptr || pManager == nullptr)
        return;

    // The tip sits in the coordinates of the bar that shows the control: the ribbon, or the tab
    // or group popup that shows a copy of the group.
    CQTKRibbonScrollableBar* pScrollable = CQTKRibbonScrollableBar::FromBar(pBar);
    const CRect rcGroups = pScrollable ? pScrollable->GetGroupsRect() : m_rcGroups;
    const CRect rcGroup = pGroup->GetRect();
    const CRect rcControl = pControl->GetRect();
    CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager();
    const int nCaptionHeight = pRibbonPaintManager ? pRibbonPaintManager->GroupCaptionHeight : 0;
    const int nCaptionTop = rcGroup.bottom - nCaptionHeight + DpiScaleVertical(2);

    int nAlign = 0;
    CPoint pt;
    CRect rcInCaption;
    if (rcInCaption.IntersectRect(rcControl, CRect(rcGroup.left, nCaptionTop, rcGroup.right, rcGroup.bottom))) {
        nAlign = QTK_TIP_ALIGN_CENTER;
        pt = CPoint(rcControl.CenterPoint().x, rcGroups.bottom - DpiScaleVertical(6));
    } else if (pControl->ResolveStyle() == qtkButtonIconAndCaptionBelow && rcControl.Height() > (nCaptionTop - rcGroup.top) / 2) {
        nAlign = QTK_TIP_ALIGN_CENTER | QTK_TIP_ALIGN_VCENTER;
        pt = CPoint(rcControl.CenterPoint().x, nCaptionTop - DpiScaleVertical(2));
    } else if (pControl->GetType() == qtkControlGallery) {
        nAlign = QTK_TIP_ALIGN_CENTER | QTK_TIP_ALIGN_VCENTER;
        pt = CPoint(rcControl.right, nCaptionTop - DpiScaleVertical(2));
    } else {
        const int nThird = (nCaptionTop - rcGroup.top) / 3;
        const int nCentre = rcControl.CenterPoint().y;
        int y;
        if (nCentre < rcGroup.top + nThird)
            y = rcGroup.top + DpiScaleVertical(2);
        else if (nCentre >= nCaptionTop - nThird)
            y = nCaptionTop - DpiScaleVertical(2);
        else
            y = (nCaptionTop + rcGroup.top) / 2 - DpiScaleVertical(1);
        nAlign = QTK_TIP_ALIGN_VCENTER;
        pt = CPoint(rcControl.left + DpiScaleHorizontal(11), y);
        const int nType = pControl->GetType();
        if (nType == qtkControlCheckBox || nType == qtkControlRadioButton) {
            pt.x = rcControl.left + DpiScaleHorizontal(6);
        } else if ((nType == qtkControlComboBox || nType == qtkControlEdit) && pControl->ResolveStyle() == 0) {
            nAlign |= QTK_TIP_ALIGN_CENTER;
            pt.x = rcControl.CenterPoint().x;
        }
    }

    CQTKKeyboardTip* pTip = AppendTip(pManager, pControl, strCaption, pt.x, pt.y, nAlign,
                                      pControl->ResolveEnabled() != FALSE, strKeyboardTip, TRUE);
    pTip->PrefixText = lpszDefaultText;
    CRect rcInside;
    rcInside.IntersectRect(rcControl, rcGroups);
    pTip->Visible = bGroupVisible && rcInside == rcControl && !rcControl.IsRectEmpty() && pControl->IsVisible();
}

void CQTKRibbonBar::OnKeyboardTip(CQTKKeyboardTip* pTip)
{
    if (pTip == nullptr || pTip->Target == nullptr)
        return;
    CQTKCommandBars* pManager = FindCommandBars();

    // The tip goes with the tips the switch below destroys: what it names is read first. Each
    // step may reach the site, whose answer may take the ribbon, the tab or the control away.
    const CQTKHeldBar self(this);
    if (CQTKRibbonTab* pTab = DYNAMIC_DOWNCAST(CQTKRibbonTab, pTip->Target)) {
        if (m_pControlTab == nullptr || !m_pControlTab->HasItem(pTab))
            return;
        CQTKTargetReference keepTab(pTab);
        m_pControlTab->SelectItemAt(pTab->GetIndex());
        if (!m_pControlTab->HasItem(pTab))
            return;
        EnterTabStrip(self);
        return;
    }

    CQTKControl* pControl = DYNAMIC_DOWNCAST(CQTKControl, pTip->Target);
    if (pControl == nullptr)
        return;
    CQTKRibbonGroup* pGroup = pControl->RibbonGroup;
    if (!pTip->Visible && pGroup && pControl->GetHideFlags() == QTK_RIBBON_HIDE_NOT_FITTING) {
        // The control's group is collapsed: its button opens the group in a popup, where the
        // control sits at the same place in the group.
        CQTKRibbonGroupControlPopup* pGroupButton = pGroup->GetControlGroupPopup();
        if (pGroupButton == nullptr)
            return;
        const int nInGroup = pGroup->IndexOf(pControl);
        CQTKTargetReference keepButton(pGroupButton);
        EnsureVisible(pGroupButton);
        if (!self.IsKept() || pGroupButton->GetParent() != this)
            return;
        pGroupButton->OnUnderlineActivate();
        if (!self.IsKept() || pGroupButton->GetParent() != this)
            return;
        CQTKCommandBar* pPopup = pGroupButton->GetCommandBar();
        if (CQTKControl* pMatching = MatchingControlInPopup(pPopup, nInGroup)) {
            if (pManager)
                pManager->ShowKeyboardTips(pPopup, 1);
            pMatching->OnUnderlineActivate();
        }
        return;
    }
    if (pControl->IsVisible())
        pControl->OnUnderlineActivate();
}

// --- the popups -------------------------------------------------------------------------------

void CQTKRibbonTabPopupToolBar::CreateKeyboardTips()
{
    CQTKRibbonGroups* pGroups = m_pRibbonTab ? m_pRibbonTab->GetGroups() : nullptr;
    if (m_pRibbonBar == nullptr || pGroups == nullptr)
        return;
    for (int i = 0; i < pGroups->GetCount(); ++i)
        m_pRibbonBar->AddGroupTips(pGroups->GetAt(i));
}

void CQTKRibbonTabPopupToolBar::OnKeyboardTip(CQTKKeyboardTip* pTip)
{
    CQTKControl* pControl = pTip ? DYNAMIC_DOWNCAST(CQTKControl, pTip->Target) : nullptr;
    if (pControl == nullptr)
        return;
    CQTKRibbonGroup* pGroup = pControl->RibbonGroup;
    if (!pTip->Visible && pGroup && pControl->GetHideFlags() == QTK_RIBBON_HIDE_NOT_FITTING) {
        CQTKRibbonGroupControlPopup* pGroupButton = pGroup->GetControlGroupPopup();
        if (pGroupButton == nullptr)
            return;
        const int nInGroup = pGroup->IndexOf(pControl);
        EnsureVisible(pGroupButton);
        // Opening the group's popup reaches the site, which may close this popup or take the
        // ribbon away with it.
        const CQTKHeldBar self(this);
        CQTKTargetReference keepButton(pGroupButton);
        pGroupButton->OnUnderlineActivate();
        if (!self.IsKept() || pGroupButton->GetParent() != this)
            return;
        if (CQTKControl* pMatching = MatchingControlInPopup(pGroupButton->GetCommandBar(), nInGroup))
            pMatching->OnUnderlineActivate();
        return;
    }
    if (pControl->IsVisible())
        pControl->OnUnderlineActivate();
}

void CQTKRibbonGroupPopupToolBar::CreateKeyboardTips()
{
    if (m_pRibbonBar == nullptr || m_pParentGroup == nullptr)
        return;
    CQTKRibbonTab* pTab = m_pParentGroup->GetTab();
    CQTKRibbonGroups* pGroups = pTab ? pTab->GetGroups() : nullptr;
    for (int i = 0; pGroups && i < pGroups->GetCount(); ++i) {
        CQTKRibbonGroup* pSource = pGroups->GetAt(i);
        // The popup's own group is shown through its copy; the other groups' tips exist so that
        // the letters stay those of the ribbon, but are not shown.
        const BOOL bOwn = pSource == m_pParentGroup;
        CQTKRibbonGroup* pGroup = bOwn && m_pRibbonGroup ? m_pRibbonGroup : pSource;
        for (int j = 0; j < pGroup->GetCount(); ++j)
            m_pRibbonBar->AddControlTip(pGroup->GetAt(j), L"", bOwn);
        CQTKRibbonGroupOption* pOption = pGroup->GetControlGroupOption();
        if (pOption && !(pOption->GetHideFlags() & qtkHideGeneric))
            m_pRibbonBar->AddControlTip(pOption, L"", bOwn);
        m_pRibbonBar->AddControlTip(pGroup->GetControlGroupPopup(), L"Z", bOwn);
    }
}
