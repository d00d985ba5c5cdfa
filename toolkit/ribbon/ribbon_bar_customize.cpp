// The ribbon's context menus and quick-access customisation: which controls may join the
// quick-access toolbar, the menu built from the application's menu resources, what its commands
// do when they come back to the ribbon, and the popup of quick-access controls that do not fit.
#include "toolkit/ribbon/ribbon_bar.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/command_bars_context_menu.h"
#include "toolkit/commandbars/control_notify_send.h"
#include "toolkit/commandbars/control_lists.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_held_bar.h"
#include "toolkit/ribbon/ribbon_popups.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"

namespace
{
// The toolkit's reserved command range: ids in it that the ribbon does not handle belong to menu
// items that execute themselves.
const int kFirstToolkitId = 9000;
const int kLastToolkitId = 10000;

// While a ribbon context menu tracks, the popup that opened it (a lock holder) must not count as
// one that keeps the mouse locked.
class MouseLockLowered
{
public:
    MouseLockLowered() : m_bLowered(QTKMouseManagerLockCount() > 0)
    {
        if (m_bLowered)
            QTKMouseManagerChangeLock(-1);
    }
    ~MouseLockLowered()
    {
        if (m_bLowered)
            QTKMouseManagerChangeLock(+1);
    }
    MouseLockLowered(const MouseLockLowered&) = delete;
    MouseLockLowered& operator=(const MouseLockLowered&) = delete;

private:
    BOOL m_bLowered;
};

int RemappedMenuId(int nId)
{
    switch (nId) {
    case QTK_ID_RIBBON_MENU_CUSTOMIZE_ALT:
        return QTK_ID_RIBBON_QUICKACCESS_CUSTOMIZE_DIALOG;
    case QTK_ID_RIBBON_MENU_BELOW_ALT:
        return QTK_ID_RIBBON_QUICKACCESS_BELOW;
    case QTK_ID_RIBBON_MENU_ABOVE_ALT:
        return QTK_ID_RIBBON_QUICKACCESS_ABOVE;
    default:
        return nId;
    }
}

// The remove and add items carry the control the menu was opened for in their item data, which
// a menu import fills from the resource (nothing, for these items). Not referenced: the menu is
// tracked and released while that control stands, or belongs to it.
void SetSourceControl(CQTKControl* pItem, CQTKControl* pSource)
{
    pItem->Tag = reinterpret_cast<INT_PTR>(pSource);
}

LRESULT SendOwnNotify(HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    if (!hWnd || !::IsWindow(hWnd))
        return 0;
    CQTKControlNotifySend send(lParam);
    return ::SendMessageW(hWnd, QTK_WM_CONTROL_NOTIFY, wParam, lParam);
}
} // namespace

CQTKControl* CQTKRibbonBar::SourceControlOf(CQTKControl* pItem)
{
    if (!pItem || (pItem->Id != QTK_ID_RIBBON_QUICKACCESS_REMOVE && pItem->Id != QTK_ID_RIBBON_QUICKACCESS_ADD))
        return nullptr;
    return reinterpret_cast<CQTKControl*>(pItem->Tag);
}

BOOL CQTKRibbonBar::CanAddToQuickAccess(CQTKControl* pControl)
{
    if (!pControl)
        return FALSE;
    if (!m_bAllowQuickAccessDuplicates && m_pQuickAccessControls->FindDuplicate(pControl))
        return FALSE;
    if (DYNAMIC_DOWNCAST(CQTKRibbonGroupControlPopup, pControl) || DYNAMIC_DOWNCAST(CQTKRibbonGroupOption, pControl))
        return pControl->Id > 0;
    return (pControl->Flags & qtkFlagNoMovable) == 0;
}

CQTKPopupBar* CQTKRibbonBar::CreateContextMenu(CQTKControl* pControl)
{
    CQTKCommandBars* pManager = FindCommandBars();
    CWnd* pSite = ResolveSiteWindow();
    const HWND hSite = pSite ? pSite->GetSafeHwnd() : nullptr;

    if (!m_bQuickAccessShown) {
        CQTKPopupBar* pPopup = QTKCreateToolBarsContextMenu(pManager);
        if (pPopup && hSite)
            ::SendMessageW(hSite, QTK_WM_RIBBON_CONTEXT_MENU, (WPARAM)this, (LPARAM)pPopup);
        return pPopup;
    }
    if (!pControl)
        return nullptr;
    // A gallery shown inside a popup stands for the control that opened that popup.
    if (pControl->Type == qtkControlGallery && !pControl->GetCommandBar())
        if (CQTKPopupBar* pOnPopup = DYNAMIC_DOWNCAST(CQTKPopupBar, pControl->GetParent()))
            if (CQTKControl* pOpener = pOnPopup->GetParentControl())
                pControl = pOpener;

    const BOOL bForCustomizeButton = pControl == m_pQuickAccessCustomize;
    CMenu menu;
    if (!ResourceManagerInstance()->LoadMenu(&menu, bForCustomizeButton ? QTK_IDR_RIBBON_MENU_QUICKACCESS
                                                                        : QTK_IDR_RIBBON_MENU_CONTROL))
        return nullptr;
    CMenu* pSubMenu = menu.GetSubMenu(0);
    if (!pSubMenu)
        return nullptr;

    // The site hears of each item the menu import makes and may take the ribbon away with the
    // control: both stay whole, and no menu is made for what went.
    const CQTKHeldBar self(this);
    CQTKTargetReference keepControl(pControl);
    CQTKPopupBar* pPopup = CQTKPopupBar::CreatePopupBar(pManager);
    pPopup->OwnerWindow = this;
    pPopup->LoadMenu(pSubMenu);
    if (!self.IsKept()) {
        pPopup->InternalRelease();
        return nullptr;
    }
    CQTKControls* pItems = pPopup->GetControls();
    if (CQTKControl* pToolbars = pItems->Add(qtkControlButton, QTK_ID_TOOLBAR_LIST, L"", bForCustomizeButton ? 0 : 2))
        pToolbars->SetBeginGroup(TRUE);

    const BOOL bInQuickAccess = IsQuickAccessControl(pControl);
    const BOOL bCanAdd = CanAddToQuickAccess(pControl);
    const BOOL bLocked = ((pControl->Flags & qtkFlagNoMovable) != 0 && !bCanAdd) || pControl->Temporary;
    const BOOL bCustomizable = m_bQuickAccessCustomizable;
    CQTKControls* pPredefined = m_pQuickAccessControls->GetPredefinedCommands();

    for (int i = 0; i < pItems->GetCount(); ++i) {
        CQTKControl* pItem = pItems->ControlAt(i);
        const int nId = RemappedMenuId(pItem->Id);
        if (nId != pItem->Id)
            pItem->AssignCommandId(nId);
        BOOL bAdjusted = TRUE;
        switch (nId) {
        case QTK_ID_RIBBON_QUICKACCESS_REMOVE:
            pItem->ApplyVisibility(bInQuickAccess && !bLocked && bCustomizable);
            SetSourceControl(pItem, pControl);
            break;
        case QTK_ID_RIBBON_QUICKACCESS_ADD:
            pItem->ApplyVisibility(!bInQuickAccess && !bLocked && bCustomizable);
            pItem->SetEnabled(bCanAdd);
            SetSourceControl(pItem, pControl);
            break;
        case QTK_ID_RIBBON_QUICKACCESS_CUSTOMIZE_DIALOG:
            if (!bCustomizable) {
                if (pManager && pManager->CustomizeAllowed)
                    pItem->SetCaptionFromResource(QTK_IDS_RIBBON_CUSTOMIZE);
                else
                    pItem->ApplyVisibility(FALSE);
            }
            break;
        case QTK_ID_RIBBON_QUICKACCESS_BELOW:
            pItem->ApplyVisibility(m_bQuickAccessShown && !m_bShowQuickAccessBelow);
            break;
        case QTK_ID_RIBBON_QUICKACCESS_ABOVE:
            pItem->ApplyVisibility(m_bQuickAccessShown && m_bShowQuickAccessBelow);
            break;
        case QTK_ID_RIBBON_MINIMIZE:
            pItem->ApplyVisibility(m_bAllowMinimize);
            pItem->SetChecked(m_bMinimized);
            pItem->SetEnabled(m_pControlTab->GetItemCount() > 0);
            break;
        case QTK_ID_RIBBON_QUICKACCESS_COMMANDS: {
            pItem->ApplyVisibility(FALSE);
            if (!pPredefined || !bCustomizable) {
                bAdjusted = FALSE;
                break;
            }
            const int nCommands = pPredefined->GetCount();
            for (int n = 0; n < nCommands; ++n) {
                CQTKControl* pTemplate = pPredefined->ControlAt(n);
                CControlQuickAccessCommand* pCommand = new CControlQuickAccessCommand(m_pQuickAccessControls, pTemplate);
                pItems->InsertWithId(pCommand, 0, L"", i + n, TRUE);
                pCommand->AssignCaption(pTemplate->GetCaption());
                pCommand->m_pQuickAccessControl = m_pQuickAccessControls->FindDuplicate(pTemplate);
                pCommand->SetChecked(pCommand->m_pQuickAccessControl != nullptr);
            }
            i += nCommands;
            break;
        }
        case QTK_ID_RIBBON_QUICKACCESS_COMMANDS_TITLE:
            if (CQTKControl* pTitle = pItems->ChangeControlType(i, qtkControlLabel))
                pItem = pTitle;
            pItem->Flags |= qtkFlagNoFocus;
            pItem->SetDefaultItem(TRUE);
            pItem->ApplyVisibility(bCustomizable && pPredefined != nullptr);
            break;
        default:
            bAdjusted = FALSE;
            break;
        }
        if (bAdjusted)
            pItem->Flags |= qtkFlagManualUpdate;
    }

    if (hSite)
        ::SendMessageW(hSite, QTK_WM_RIBBON_CONTEXT_MENU, (WPARAM)this, (LPARAM)pPopup);
    return pPopup;
}

void CQTKRibbonBar::ShowContextMenu(CPoint point, CQTKControl* pControl)
{
    if (!pControl)
        return;
    CQTKCommandBar* pParent = pControl->GetParent();
    CQTKCommandBar* pBar = pParent ? pParent : this;
    if (pBar->GetSafeHwnd())
        ::ClientToScreen(pBar->GetSafeHwnd(), &point);
    // The site answers a notice while the menu is made and may take this ribbon away with the
    // control: the ribbon stays readable until the menu is done, and no menu shows for what went.
    // The control is the source the menu's items name: it lives as long as they are tracked.
    InternalAddRef();
    CQTKTargetReference keepControl(pControl);
    CQTKCommandBars* pManager = FindCommandBars();
    CQTKPopupBar* pMenu = CreateContextMenu(pControl);
    if (pMenu && FindCommandBars() == pManager && pControl->GetParent() == pParent) {
        CWnd* pOwner = m_bQuickAccessShown ? this : ResolveOwnerWindow();
        if (pMenu->GetControls()->CountVisible() > 0) {
            MouseLockLowered lowered;
            const UINT nFlags = TPM_RIGHTBUTTON | (pBar != this ? TPM_RECURSE : 0);
            TrackPopupBar(pMenu, nFlags, point.x, point.y, pOwner, nullptr, pOwner);
        }
    }
    if (pMenu)
        pMenu->InternalRelease();
    InternalRelease();
}

CQTKPopupToolBar* CQTKRibbonBar::CreateMoreQuickAccessPopup()
{
    CQTKRibbonBarMorePopupToolBar* pPopup = new CQTKRibbonBarMorePopupToolBar(this);
    CQTKControls* pItems = pPopup->GetControls();
    auto appendShown = [pItems](CQTKControl* pControl) {
        if (CQTKControl* pCopy = pItems->InsertCopy(pControl, -1, FALSE))
            pCopy->SetHideFlags(pCopy->GetHideFlags() & ~QTK_RIBBON_HIDE_NOT_FITTING);
    };
    try {
        for (int i = 0; i < m_pQuickAccessControls->GetCount(); ++i) {
            CQTKControl* pControl = m_pQuickAccessControls->ControlAt(i);
            if (pControl->GetHideFlags() & QTK_RIBBON_HIDE_NOT_FITTING)
                appendShown(pControl);
        }
        if (m_pQuickAccessCustomize)
            appendShown(m_pQuickAccessCustomize);
    } catch (...) {
        // A copy that throws leaves no half-filled popup listed with the ribbon.
        pPopup->InternalRelease();
        throw;
    }
    pPopup->MRUWidth = DpiScaleHorizontal(300);
    return pPopup;
}

CQTKControl* CQTKRibbonBar::AddToQuickAccess(CQTKControl* pControl)
{
    if (!pControl)
        return nullptr;
    // The redraws the copy asks for wait until it is complete.
    ++RedrawLock;
    CQTKControl* pCopy = nullptr;
    try {
        pCopy = m_pQuickAccessControls->InsertCopy(pControl, -1, TRUE);
    } catch (...) {
        --RedrawLock;
        throw;
    }
    if (pCopy) {
        pCopy->SetBeginGroup(FALSE);
        pCopy->ApplyVisibility(TRUE);
        pCopy->Flags &= ~qtkFlagNoMovable;
        const int nStyle = (pCopy->Type == qtkControlPopup || pCopy->Type == qtkControlGallery) ? qtkButtonIcon
                                                                                               : qtkButtonAutomatic;
        if (pCopy->Style != nStyle) {
            pCopy->Style = nStyle;
            pCopy->MarkParentForRelayout();
        }
        const BOOL bIconKind = (pCopy->Type >= qtkControlButton && pCopy->Type <= qtkControlSplitButtonPopup) ||
                               pCopy->Type == qtkControlGallery;
        if (m_nQuickAccessDefaultIconId != -1 && bIconKind && !pCopy->GetImage(16)) {
            pCopy->IconId = m_nQuickAccessDefaultIconId;
            pCopy->RedrawInParent();
        }
    }
    --RedrawLock;
    UpdateFlags |= qtkUpdateRecalcLayout;
    OnRecalcLayout();
    return pCopy;
}

LRESULT CQTKRibbonBar::OnControlNotify(WPARAM wParam, LPARAM lParam)
{
    // The record is a pointer: only the toolkit's own send on this thread is read.
    if (!QTKIsOwnControlNotify(lParam))
        return 0;
    CQTKControl* pItem = reinterpret_cast<NMQTKCONTROL*>(lParam)->pControl;
    if (!pItem)
        return 0;
    try {
        // The menus that close reach the site, which may take the ribbon away: it stays whole, and
        // changes nothing more of itself once its manager let go of it.
        const CQTKHeldBar self(this);
        CQTKTargetReference keepItem(pItem);
        CQTKCommandBars* pManager = FindCommandBars();
        const int nId = (int)wParam;
        switch (nId) {
        case QTK_ID_RIBBON_QUICKACCESS_ADD:
            CQTKCommandBars::CloseTrackedPopups(pManager);
            if (self.IsKept())
                AddToQuickAccess(SourceControlOf(pItem));
            return 1;
        case QTK_ID_RIBBON_QUICKACCESS_REMOVE:
            if (CQTKControl* pSource = SourceControlOf(pItem))
                m_pQuickAccessControls->Remove(pSource);
            UpdateFlags |= qtkUpdateRecalcLayout;
            OnRecalcLayout();
            return 1;
        case QTK_ID_RIBBON_QUICKACCESS_CUSTOMIZE_DIALOG: {
            // The owner is read before the menus close: their closing reaches the site, which may
            // take the frame away with the ribbon.
            CWnd* pOwner = ResolveOwnerWindow();
            const HWND hOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
            CQTKCommandBars::CloseTrackedPopups(pManager);
            if (hOwner && hOwner != m_hWnd && ::IsWindow(hOwner) && SendOwnNotify(hOwner, wParam, lParam) == 0 &&
                ::IsWindow(hOwner))
                ::SendMessageW(hOwner, WM_COMMAND, QTK_ID_RIBBON_QUICKACCESS_CUSTOMIZE_DIALOG, 0);
            return 1;
        }
        case QTK_ID_RIBBON_MINIMIZE:
            SetRibbonMinimized(!m_bMinimized);
            return 1;
        default:
            break;
        }
        if (nId >= kFirstToolkitId && nId <= kLastToolkitId)
            return 0;
        // An application command chosen from a menu the ribbon owns goes on to the site window,
        // read before the menu closes: the site hears of that and may take the ribbon away, and
        // the manager with its frame.
        CWnd* pSite = pManager ? pManager->GetSite() : ResolveSiteWindow();
        const HWND hSite = pSite ? pSite->GetSafeHwnd() : nullptr;
        if (CQTKCommandBar* pItemBar = pItem->GetParent())
            if (CQTKCommandBar* pTop = pItemBar->TopLevelBar()) {
                const CQTKHeldBar top(pTop);
                pTop->SetTrackingMode(0);
            }
        // The command is the application's: it goes on even when the ribbon was taken away.
        if (hSite && hSite != m_hWnd && ::IsWindow(hSite) && SendOwnNotify(hSite, wParam, lParam) == 0 &&
            ::IsWindow(hSite))
            ::SendMessageW(hSite, WM_COMMAND, wParam, 0);
        return 1;
    } catch (...) {
        // Nothing may leave a window procedure.
        return 0;
    }
}

void CQTKRibbonBar::OnQuickAccessCommand(UINT nId)
{
    try {
        // The popups that close tell the site, which may take the ribbon away.
        const CQTKHeldBar self(this);
        CQTKCommandBars::CloseTrackedPopups(FindCommandBars());
        if (!self.IsKept())
            return;
        m_bShowQuickAccessBelow = nId == QTK_ID_RIBBON_QUICKACCESS_BELOW;
        UpdateFlags |= qtkUpdateRecalcLayout;
        OnRecalcLayout();
        if (CQTKCommandBarsFrameHook* pHook = FrameHook()) {
            if (pHook->IsDwmEnabled()) {
                UpdateWindow();
                pHook->RefreshFrameSize();
            } else if (pHook->GetFrameWindow()) {
                ::SendMessageW(pHook->GetFrameWindow(), WM_NCPAINT, 0, 0);
            }
        }
    } catch (...) {
        // Nothing may leave a window procedure.
    }
}
