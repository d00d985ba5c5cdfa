// The ribbon bar as an object: construction with its fixed controls, copying, teardown and the
// questions other classes ask of it.
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_backstage_view.h"

#include <algorithm>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/command_bar_animation.h"
#include "toolkit/commandbars/popup_walk.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_held_bar.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_popups.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

// IMPLEMENT_DYNAMIC gives the caption button the run-time class that GetControlEnabledOverride
// tests with DYNAMIC_DOWNCAST.
QTK_IMPLEMENT_SERIAL(CQTKRibbonBar, CQTKMenuBar, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKRibbonBarControlQuickAccessPopup, CQTKControlPopup, QTK_SERIAL_SCHEMA)
IMPLEMENT_DYNAMIC(CQTKRibbonBarControlCaptionButton, CQTKControlButton)

namespace
{
// The bar's flags: no MDI menus of its own.
const DWORD kRibbonBarFlags = 0x440;
}

// Command ids 9608 to 9610 all go to OnQuickAccessCommand; the other entries add mouse, cursor,
// show, create and hit-test handling on top of the menu bar's map.
BEGIN_MESSAGE_MAP(CQTKRibbonBar, CQTKMenuBar)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChangeMessage)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_CREATE()
    ON_WM_SETCURSOR()
    ON_WM_SHOWWINDOW()
    ON_WM_RBUTTONDOWN()
    ON_COMMAND_RANGE(9608, 9610, OnQuickAccessCommand)
    ON_MESSAGE(0x2862, OnControlNotify)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTestMessage)
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CQTKRibbonBar::CQTKRibbonBar()
    : m_bShown(TRUE), m_bGroupsShown(TRUE), m_bTabsShown(TRUE), m_bShowQuickAccessBelow(FALSE),
      m_bQuickAccessShown(TRUE), m_bAllowQuickAccessDuplicates(FALSE), m_bQuickAccessCustomizable(TRUE),
      m_bUpdateCommandUIPending(FALSE), m_nQuickAccessHeight(0), m_bAllowMinimize(TRUE),
      m_pQuickAccessControls(nullptr), m_pControlTab(nullptr), m_pQuickAccessCustomize(nullptr),
      m_pQuickAccessMore(nullptr), m_pSystemButton(nullptr), m_bSelectedTabClicked(FALSE), m_nMinimumSize(0),
      m_nMinimumHeight(-1), m_pContextHeaders(nullptr), m_nGroupsHeightOverride(0),
      m_nGroupContentHeightOverride(0), m_bMinimized(FALSE), m_bCaptionBarShown(TRUE), m_nQuickAccessExtraHeight(0),
      m_nQuickAccessDefaultIconId(-1), m_bBackstageMode(FALSE), m_nBackstagePaneEdge(0), m_nBackstageMetric(0),
      m_nBackstageTabsHeight(0), m_nTitleRightMargin(0), m_szSystemButton(0, 0)
{
    m_nQuickAccessExtraHeight = DpiScaleVertical(4);

    // The ribbon owns the quick-access list; the destructor detaches it and drops it through
    // InternalRelease.
    m_pQuickAccessControls = new CQTKRibbonQuickAccessControls();
    m_pQuickAccessControls->SetParentBar(this);

    // The base's control collection is swapped for a ribbon collection before any control is
    // inserted. The old one is detached first, so it no longer points at this bar, and then
    // released.
    CQTKControls* pOld = Controls;
    Controls = new CQTKRibbonControls();
    if (pOld) {
        pOld->SetParentBar(nullptr);
        pOld->InternalRelease();
    }
    Controls->SetParentBar(this);

    InitScrollButtons(this);
    // Like every other control the ribbon makes for itself, the scroll buttons are never stored.
    if (m_pControlScrollGroupsLeft)
        m_pControlScrollGroupsLeft->Temporary = TRUE;
    if (m_pControlScrollGroupsRight)
        m_pControlScrollGroupsRight->Temporary = TRUE;

    // The three fixed controls are appended (index -1) in this order, and their flags are set
    // after insertion.
    m_pQuickAccessCustomize = new CQTKRibbonBarControlQuickAccessPopup();
    Controls->InsertWithId(m_pQuickAccessCustomize, QTK_ID_RIBBON_QUICKACCESS_CUSTOMIZE, L"", -1, TRUE);
    m_pQuickAccessCustomize->Flags = QTK_RIBBON_CONTROL_QUICKACCESS_BUTTON;

    m_pQuickAccessMore = new CControlQuickAccessMorePopup();
    Controls->InsertWithId(m_pQuickAccessMore, QTK_ID_RIBBON_QUICKACCESS_MORE, L"", -1, TRUE);
    m_pQuickAccessMore->Flags = QTK_RIBBON_CONTROL_QUICKACCESS_BUTTON;

    m_pControlTab = new CQTKRibbonControlTab();
    Controls->InsertWithId(m_pControlTab, QTK_ID_RIBBON_TAB_CONTROL, L"", -1, TRUE);

    Flags = kRibbonBarFlags;
    Style = 0;
    Customizable = FALSE;
    Wrapped = TRUE;
    SetAnimationFlags(TRUE);
    Animation->m_bAnimationEnabled = TRUE;
    // A minimum of 250 pixels at 100% scaling.
    m_nMinimumSize = DpiScaleHorizontal(250);

    m_pContextHeaders = new CQTKRibbonTabContextHeaders();
}

// Popups still holding the ribbon are cut loose first. Then the tabs are deleted and the
// quick-access list is emptied, detached and released. The context headers go last.
CQTKRibbonBar::~CQTKRibbonBar()
{
    // A popup that outlives the ribbon (a message handler still holds it) must not reach it.
    for (INT_PTR i = 0; i < m_arrPopupsOfRibbon.GetSize(); ++i)
        QTKRibbonPopupForgetsRibbon(m_arrPopupsOfRibbon[i]);
    m_arrPopupsOfRibbon.RemoveAll();
    if (m_pControlTab)
        m_pControlTab->DeleteAllItems();
    if (m_pQuickAccessControls) {
        m_pQuickAccessControls->RemoveAllQuickAccess();
        m_pQuickAccessControls->SetParentBar(nullptr);
        m_pQuickAccessControls->InternalRelease();
        m_pQuickAccessControls = nullptr;
    }
    delete m_pContextHeaders;
    m_pContextHeaders = nullptr;
}

BOOL CQTKRibbonBar::IsRibbonBar() const
{
    return TRUE;
}

BOOL CQTKRibbonBar::IsCustomized() const
{
    return TRUE;
}

CQTKRibbonTab* CQTKRibbonBar::GetSelectedTab() const
{
    if (!m_pControlTab)
        return nullptr;
    return static_cast<CQTKRibbonTab*>(m_pControlTab->GetSelectedItem());
}

// Tabs are searched in order and the first group with the id wins, so the same id in a later tab
// is never returned.
CQTKRibbonGroup* CQTKRibbonBar::FindGroup(int nId) const
{
    if (!m_pControlTab)
        return nullptr;
    for (int i = 0; i < m_pControlTab->GetItemCount(); ++i)
        if (CQTKRibbonGroup* pGroup = m_pControlTab->ItemAt(i)->FindGroup(nId))
            return pGroup;
    return nullptr;
}

// The customize and more buttons always count. A control belonging to a ribbon group never does,
// even if it also sits in the list. Anything else counts only when it is in the quick-access list.
BOOL CQTKRibbonBar::IsQuickAccessControl(CQTKControl* pControl) const
{
    if (!pControl)
        return FALSE;
    if (pControl == m_pQuickAccessCustomize || pControl == m_pQuickAccessMore)
        return TRUE;
    if (pControl->RibbonGroup)
        return FALSE;
    for (int i = 0; i < m_pQuickAccessControls->GetCount(); ++i)
        if (m_pQuickAccessControls->ControlAt(i) == pControl)
            return TRUE;
    return FALSE;
}

// Follows the system button to its popup bar and on to a backstage view; a missing link or another
// type means closed.
BOOL CQTKRibbonBar::IsBackstageOpen() const
{
    CQTKControlPopup* pButton = m_pSystemButton ? DYNAMIC_DOWNCAST(CQTKControlPopup, m_pSystemButton) : nullptr;
    CQTKCommandBar* pPopup = pButton ? pButton->CommandBar : nullptr;
    CQTKRibbonBackstageView* pView = pPopup ? DYNAMIC_DOWNCAST(CQTKRibbonBackstageView, pPopup) : nullptr;
    // Open from the moment the view tracks until it has closed (its window may still be on its
    // way out while the ribbon redraws).
    return pView && pView->GetSafeHwnd() && pView->GetTrackingMode() != 0;
}

BOOL CQTKRibbonBar::IsGroupsVisible() const
{
    // Groups show only when enabled, with a tab selected, and while the ribbon is not minimized.
    return m_bGroupsShown && GetSelectedTab() != nullptr && !m_bMinimized;
}

void CQTKRibbonBar::Copy(CQTKCommandBar* pSource, BOOL bRecursive)
{
    // Only another ribbon is copied from; any other bar, or this ribbon itself, leaves everything
    // unchanged.
    CQTKRibbonBar* pRibbon = DYNAMIC_DOWNCAST(CQTKRibbonBar, pSource);
    if (!pRibbon || pRibbon == this)
        return;
    // Clearing the selection, and selecting a copied tab, tell the owner, who may take either
    // ribbon away: both stay whole, and this one stops once it went.
    const CQTKHeldBar self(this);
    CQTKTargetReference keepSource(pRibbon);
    // One walk for the controls, the system button and the quick-access controls: popups that
    // share a bar share its copy.
    QTKPopupWalk walk(qtkWalkCopy);
    m_bShowQuickAccessBelow = pRibbon->m_bShowQuickAccessBelow;
    m_bMinimized = pRibbon->m_bMinimized;
    // A minimized source leaves this ribbon with no tab selected.
    if (pRibbon->m_bMinimized) {
        m_pControlTab->SetSelectedItem(nullptr);
        if (!self.IsKept())
            return;
    }

    // Controls, tabs and the system button are copied only from a customizable source. The old
    // system button is removed and the copy inserted first (index 0).
    if (pRibbon->IsCustomizable()) {
        CQTKMenuBar::Copy(pSource, bRecursive);
        m_pControlTab->Copy(pRibbon->m_pControlTab, FALSE);
        if (!self.IsKept())
            return;
        if (m_pSystemButton)
            Controls->Remove(m_pSystemButton);
        if (pRibbon->m_pSystemButton) {
            m_pSystemButton = Controls->InsertCopy(pRibbon->m_pSystemButton, 0, TRUE);
        }
        ShowTabGroups(GetSelectedTab());
        if (!self.IsKept())
            return;
    }

    // The quick-access list is always replaced, even from a source that isn't customizable, and
    // keeps the source's order.
    m_pQuickAccessControls->RemoveAllQuickAccess();
    CQTKRibbonQuickAccessControls* pSourceList = pRibbon->m_pQuickAccessControls;
    for (int i = 0; i < pSourceList->GetCount(); ++i)
        m_pQuickAccessControls->InsertCopy(pSourceList->ControlAt(i), -1, FALSE);
}

CQTKRibbonTabPopupToolBar* CQTKRibbonBar::CreateTabPopupToolBar(CQTKRibbonTab* pTab)
{
    return new CQTKRibbonTabPopupToolBar(pTab);
}

CQTKCommandBar* CQTKRibbonBar::Clone(BOOL bRecursive)
{
    CQTKRibbonBar* pBar = new CQTKRibbonBar();
    pBar->Copy(this, bRecursive);
    return pBar;
}

void CQTKRibbonBar::MergeLoadedBar(CQTKToolBar* pLoaded, void*, int)
{
    // Copy ignores a loaded bar that is not a ribbon, so merging one changes nothing.
    Copy(pLoaded, FALSE);
}

void CQTKRibbonBar::Reset(BOOL)
{
    // The site may answer the notice by taking the ribbon away.
    const CQTKHeldBar self(this);
    // The notice is sent, not posted, so whatever the site does in answer happens before the
    // resync and relayout.
    if (CWnd* pSite = ResolveSiteWindow())
        if (pSite->GetSafeHwnd())
            ::SendMessageW(pSite->GetSafeHwnd(), QTK_WM_RIBBON_RESET, 0, (LPARAM)this);
    if (!self.IsKept())
        return;
    SyncActiveMdiChild();
    UpdateFlags |= qtkUpdateRecalcLayout;
    OnRecalcLayout();
}

void CQTKRibbonBar::DetachAll()
{
    // The site hears of what closes and may let the ribbon go again from inside its answer.
    CQTKTargetReference self(this);
    // What is open from the ribbon (a tab's popup, a group's popup inside it) closes while the
    // tabs and groups it hangs from are still there.
    if (TrackingMode != 0)
        SetTrackingMode(0, TRUE, FALSE);
    // Order: tracking has ended, the frame theme is turned off, and the quick-access list and then
    // the tabs are emptied, all before the base class detaches the rest.
    if (CQTKCommandBars* pManager = FindCommandBars())
        pManager->EnableFrameTheme(FALSE);
    m_pQuickAccessControls->RemoveAllQuickAccess();
    m_pControlTab->DeleteAllItems();
    CQTKCommandBar::DetachAll();
}

void CQTKRibbonBar::SetVisible(BOOL bVisible)
{
    // The site hears of the new visibility and may take the ribbon away.
    const CQTKHeldBar self(this);
    const BOOL bWasVisible = IsVisible();
    CQTKToolBar::SetVisible(bVisible);
    if (!self.IsKept())
        return;
    // The frame is recalculated only when the visibility actually changed.
    if (bWasVisible != IsVisible())
        if (CQTKCommandBarsFrameHook* pHook = FrameHook())
            pHook->RecalcFrame();
}

CSize CQTKRibbonBar::GetIconSize()
{
    // The bar's own icon size is used if its width is set, else the command bars' toolbar option,
    // else the default; only widths are tested.
    if (IconSize.cx > 0)
        return IconSize;
    if (CQTKCommandBars* pManager = FindCommandBars())
        if (CommandBarsOptions* pOptions = pManager->GetCommandBarsOptions())
            if (pOptions->ToolbarIconSize.cx > 0)
                return pOptions->ToolbarIconSize;
    return DefaultIconSize(FALSE);
}

CSize CQTKRibbonBar::GetButtonSize()
{
    // Without an explicit size, buttons are square at the paint manager's control-row height, or 0
    // by 0 without a paint manager.
    if (ButtonSize.cx > 0 || ButtonSize.cy > 0)
        return ButtonSize;
    CQTKPaintManager* pPaintManager = ResolvePaintManager();
    const int nHeight = pPaintManager ? pPaintManager->ControlRowHeight() : 0;
    return CSize(nHeight, nHeight);
}

BOOL CQTKRibbonBar::IsKeyboardCuesVisible() const
{
    // Without command bars, cues show. The ribbon option can hide them even when the manager would
    // show them.
    CQTKCommandBars* pManager = FindCommandBars();
    if (!pManager)
        return TRUE;
    if (CommandBarsOptions* pOptions = pManager->GetCommandBarsOptions())
        if (pOptions->HideRibbonKeyboardCues)
            return FALSE;
    return pManager->IsKeyboardCuesVisible();
}

int CQTKRibbonBar::GetControlEnabledOverride(CQTKControl* pControl) const
{
    // While the backstage is open, every control gets 0 except three kinds: the system button,
    // controls with flag 8, and caption buttons whose id lies in the system-command range
    // SC_MINIMIZE to SC_RESTORE. Those, and every control while the backstage is closed, get -1.
    if (!IsBackstageOpen())
        return -1;
    if (pControl == m_pSystemButton || (pControl->Flags & 8) != 0)
        return -1;
    if (pControl->Id >= 0xF020 && pControl->Id <= 0xF120 && DYNAMIC_DOWNCAST(CQTKRibbonBarControlCaptionButton, pControl))
        return -1;
    return 0;
}

// --- group scrolling -------------------------------------------------------------------------

void CQTKRibbonBar::Scroll(int nDirection)
{
    CQTKRibbonTab* pTab = GetSelectedTab();
    if (!pTab || !pTab->GetGroups())
        return;
    // The popups that close tell the site, which may take the tab or the ribbon away.
    const CQTKHeldBar self(this);
    CQTKTargetReference keepTab(pTab);
    // Tracked popups close first. If that took the ribbon away or changed the selected tab,
    // nothing scrolls.
    CQTKCommandBars::CloseTrackedPopups(FindCommandBars());
    if (!self.IsKept() || GetSelectedTab() != pTab)
        return;
    DestroyKeyboardTips();
    const int nOffset = pTab->GetGroups()->m_nScrollPos;
    const int nStep = DpiScaleHorizontal(QTK_RIBBON_GROUPS_SCROLL_STEP);
    // Direction 1 moves back one scaled step, floored at 0; any other value moves forward with no
    // bound here. The step starts from the groups' own scroll position, and the result is applied
    // only if it differs from the stored one.
    const int nPosition = nDirection == 1 ? std::max(0, nOffset - nStep) : nOffset + nStep;
    if (nPosition != m_nGroupsScrollPos) {
        m_nGroupsScrollPos = nPosition;
        UpdateFlags |= qtkUpdateRecalcLayout;
        OnRecalcLayout();
    }
}

CRect CQTKRibbonBar::GetGroupsRect() const
{
    return m_rcGroups;
}

CQTKRibbonGroup* CQTKRibbonBar::HitTestGroup(CPoint point) const
{
    CQTKRibbonTab* pTab = GetSelectedTab();
    // No group is hit when the groups are hidden, the ribbon is minimized, the point lies outside
    // m_rcGroups, or it is over a visible group scroll button.
    if (!pTab || !pTab->GetGroups() || !m_bGroupsShown || m_bMinimized || !m_rcGroups.PtInRect(point))
        return nullptr;
    for (CQTKControl* pScroll : {(CQTKControl*)m_pControlScrollGroupsLeft, (CQTKControl*)m_pControlScrollGroupsRight})
        if (pScroll && pScroll->IsVisible() && pScroll->GetRect().PtInRect(point))
            return nullptr;
    return pTab->GetGroups()->HitTest(point);
}

// --- the auxiliary controls ------------------------------------------------------------------

namespace
{
CQTKRibbonPaintManager* RibbonPaintManagerOf(CQTKControl* pControl)
{
    // Null when the control has no parent bar.
    CQTKCommandBar* pBar = pControl->GetParent();
    return pBar ? pBar->RibbonPaintManager() : nullptr;
}

// Gives the popup control a new bar, dropping the creation reference the maker handed out.
void TakePopupBar(CQTKControlPopup* pControl, CQTKCommandBar* pBar)
{
    pControl->SetCommandBar(pBar);
    // A null bar just clears the control's bar.
    if (pBar)
        pBar->InternalRelease();
}
} // namespace

CQTKRibbonBarControlQuickAccessPopup::CQTKRibbonBarControlQuickAccessPopup() = default;

CSize CQTKRibbonBarControlQuickAccessPopup::MeasureSize(CDC*)
{
    CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManagerOf(this);
    const int nRowHeight = pRibbonPaintManager ? pRibbonPaintManager->GetControlRowHeight() : 18;
    // The width is 13/22 of the row height in scaled units. At 100% scaling, a 22-pixel row gives
    // 13, and the fallback of 18 gives 234/22 = 10 after integer division.
    return CSize(DpiScaleVertical(13) * nRowHeight / DpiScaleVertical(22), nRowHeight);
}

void CQTKRibbonBarControlQuickAccessPopup::Draw(CDC* pDC)
{
    if (CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManagerOf(this))
        pRibbonPaintManager->DrawQuickAccessCustomizeButton(pDC, this);
}

BOOL CQTKRibbonBarControlQuickAccessPopup::SetPopupOpen(BOOL bOpen)
{
    // Each opening drops the old bar and builds a fresh menu through CreateContextMenu. If that
    // took the ribbon away or detached the button, the menu is released and the popup stays shut.
    // Closing, or a button not under a ribbon, goes straight to the base.
    if (bOpen) {
        CQTKCommandBar* pTop = Parent ? Parent->TopLevelBar() : nullptr;
        if (CQTKRibbonBar* pRibbon = DYNAMIC_DOWNCAST(CQTKRibbonBar, pTop)) {
            // The menu is made by a virtual the application may override, and the site hears of
            // it: a ribbon taken away meanwhile opens nothing.
            CQTKTargetReference keepButton(this);
            const CQTKHeldBar ribbon(pRibbon);
            SetCommandBar(nullptr);
            CQTKCommandBar* pMenu = pRibbon->CreateContextMenu(this);
            if (!ribbon.IsKept() || !Parent) {
                if (pMenu)
                    pMenu->InternalRelease();
                return FALSE;
            }
            TakePopupBar(this, pMenu);
            return CQTKControlPopup::SetPopupOpen(bOpen);
        }
    }
    return CQTKControlPopup::SetPopupOpen(bOpen);
}

CQTKControl* CQTKRibbonBarControlQuickAccessPopup::Clone(BOOL bRecursive)
{
    CQTKRibbonBarControlQuickAccessPopup* pClone = new CQTKRibbonBarControlQuickAccessPopup();
    // Only the CQTKControlButton part of the state is copied.
    pClone->CQTKControlButton::Copy(this, bRecursive);
    return pClone;
}

CQTKRibbonBar::CControlQuickAccessMorePopup::CControlQuickAccessMorePopup() = default;

void CQTKRibbonBar::CControlQuickAccessMorePopup::Draw(CDC* pDC)
{
    if (CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManagerOf(this))
        pRibbonPaintManager->DrawQuickAccessMoreButton(pDC, this);
}

BOOL CQTKRibbonBar::CControlQuickAccessMorePopup::SetPopupOpen(BOOL bOpen)
{
    // This button must sit directly on the ribbon, not on a bar below it; its popup is built on
    // each opening, as with the customize button.
    if (bOpen)
        if (CQTKRibbonBar* pRibbon = DYNAMIC_DOWNCAST(CQTKRibbonBar, Parent)) {
            // The popup is made by a virtual the application may override.
            CQTKTargetReference keepButton(this);
            const CQTKHeldBar ribbon(pRibbon);
            SetCommandBar(nullptr);
            CQTKCommandBar* pPopup = pRibbon->CreateMoreQuickAccessPopup();
            if (!ribbon.IsKept() || !Parent) {
                if (pPopup)
                    pPopup->InternalRelease();
                return FALSE;
            }
            TakePopupBar(this, pPopup);
            return CQTKControlPopup::SetPopupOpen(bOpen);
        }
    return CQTKControlPopup::SetPopupOpen(bOpen);
}

CQTKRibbonBar::CControlQuickAccessCommand::CControlQuickAccessCommand(CQTKRibbonQuickAccessControls* pQuickAccessControls,
                                                                      CQTKControl* pTemplate)
    : m_pQuickAccessControls(pQuickAccessControls), m_pTemplate(pTemplate), m_pQuickAccessControl(nullptr)
{
}

void CQTKRibbonBar::CControlQuickAccessCommand::Execute()
{
    // A command without a list acts as a plain button. Otherwise it toggles: with
    // m_pQuickAccessControl set, it removes that control if still listed; else it appends a copy
    // of the template with hide flag 0x10 cleared. In either case the ribbon is laid out again.
    if (!m_pQuickAccessControls) {
        CQTKControlButton::Execute();
        return;
    }
    // The owner hears of the command and may close the menu or take the ribbon away: the item and
    // the quick-access list stay whole, and a list whose ribbon went changes nothing.
    CQTKTargetReference keepItem(this);
    CQTKTargetReference keepList(m_pQuickAccessControls);
    CQTKCommandBar* pRibbon = m_pQuickAccessControls->GetParentBar();
    CQTKCommandBars* pManager = pRibbon ? pRibbon->FindCommandBars() : nullptr;
    CQTKControlButton::Execute();
    // With no ribbon, or if the command's handling moved the list to another ribbon or the ribbon
    // to another manager, the toggle is skipped.
    if (!pRibbon || m_pQuickAccessControls->GetParentBar() != pRibbon || pRibbon->FindCommandBars() != pManager)
        return;
    if (m_pQuickAccessControl) {
        // The matching control the menu was made with may have left the list meanwhile: it is
        // compared, never read, until it is found there.
        for (int i = 0; i < m_pQuickAccessControls->GetCount(); ++i)
            if (m_pQuickAccessControls->ControlAt(i) == m_pQuickAccessControl) {
                m_pQuickAccessControls->Remove(m_pQuickAccessControl);
                break;
            }
        // The pointer is cleared even when the control was already gone, so a later run appends a
        // copy instead.
        m_pQuickAccessControl = nullptr;
    } else if (m_pTemplate) {
        if (CQTKControl* pCopy = m_pQuickAccessControls->InsertCopy(m_pTemplate, -1, FALSE))
            pCopy->SetHideFlags(pCopy->GetHideFlags() & ~0x10u);
    }
    if (CQTKCommandBar* pBar = m_pQuickAccessControls->GetParentBar()) {
        pBar->UpdateFlags |= qtkUpdateRecalcLayout;
        pBar->OnRecalcLayout();
    }
}

CQTKRibbonBarControlCaptionButton::CQTKRibbonBarControlCaptionButton() = default;

void CQTKRibbonBarControlCaptionButton::Execute()
{
    CWnd* pSite = Parent ? Parent->ResolveSiteWindow() : nullptr;
    // The message is posted, not sent, so the system command runs after the click's handling
    // returns; the button's id is passed as the command.
    if (pSite && pSite->GetSafeHwnd())
        ::PostMessageW(pSite->GetSafeHwnd(), WM_SYSCOMMAND, (WPARAM)Id, 0);
}

void CQTKRibbonBarControlCaptionButton::Draw(CDC* pDC)
{
    CQTKCommandBars* pManager = Parent ? Parent->FindCommandBars() : nullptr;
    CQTKCommandBarsFrameHook* pHook = pManager ? pManager->FrameHook : nullptr;
    CQTKPaintManager* pPaintManager = Parent ? Parent->ResolvePaintManager() : nullptr;
    CQTKFramePaintManager* pFrame = pPaintManager ? pPaintManager->GetFramePaintManager() : nullptr;
    if (!pHook || !pFrame)
        return;
    // A disabled button draws as inactive whatever the frame's state; nothing is drawn without a
    // frame hook and a frame paint manager.
    const BOOL bActive = ResolveEnabled() ? pHook->IsActive() : FALSE;
    pFrame->DrawCaptionButtonEx(pDC, Rect, (UINT)Id, GetSelected(), GetPressed(), bActive,
                                DYNAMIC_DOWNCAST(CQTKRibbonBar, Parent));
}
