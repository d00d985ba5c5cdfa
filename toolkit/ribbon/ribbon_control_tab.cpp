// The ribbon's tab strip: the tab switch with its notifications, focus and selection, the popup
// of a minimised ribbon, keys, copying and the stored tabs.
#include "toolkit/ribbon/ribbon_control_tab.h"

#include <optional>
#include <vector>

#include "platform/archive.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_held_bar.h"
#include "toolkit/ribbon/ribbon_internal.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_popups.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"

QTK_IMPLEMENT_SERIAL(CQTKRibbonControlTab, CQTKControlPopup, QTK_SERIAL_SCHEMA)

namespace
{
// Keyboard selection states: the strip was reached from the keyboard.
bool IsKeyboardState(int nSelected)
{
    return nSelected == 2 || nSelected == 3;
}

// A stored strip never names more tabs than this; a larger count is damaged data.
const int kMaxStoredTabs = 4096;
} // namespace

CQTKRibbonControlTab::CQTKRibbonControlTab() : m_bFocused(FALSE), m_bSwitching(FALSE)
{
    Temporary = TRUE;
    Flags = qtkFlagNoMovable;
    m_bAllowReorder = FALSE;
}

CQTKRibbonControlTab::~CQTKRibbonControlTab()
{
    // The tabs go before the popup part: their groups' controls still name the parent bar.
    DeleteAllItems();
}

CQTKRibbonBar* CQTKRibbonControlTab::GetRibbonBar() const
{
    return Parent && Parent->IsRibbonBar() ? static_cast<CQTKRibbonBar*>(Parent) : nullptr;
}

CQTKRibbonTab* CQTKRibbonControlTab::ItemAt(int nIndex) const
{
    return static_cast<CQTKRibbonTab*>(GetItem(nIndex));
}

// --- control side ----------------------------------------------------------------------------

void CQTKRibbonControlTab::SetEnabled(int) {}

void CQTKRibbonControlTab::SetFocused(BOOL bFocused)
{
    if (m_bFocused == bFocused)
        return;
    m_bFocused = bFocused;
    // The switch to the first tab tells the owner, whose answer may take the ribbon away.
    CQTKTargetReference keepStrip(this);
    if (bFocused && !GetSelectedItem()) {
        if (CQTKTabManagerItem* pFirst = FindNextVisibleItem(-1, +1))
            SetSelectedItem(pFirst);
    }
    RedrawInParent(TRUE);
}

BOOL CQTKRibbonControlTab::IsFocused() const
{
    return m_bFocused;
}

void CQTKRibbonControlTab::Draw(CDC*) {}

void CQTKRibbonControlTab::OnUnderlineActivate()
{
    SetFocused(TRUE);
}

void CQTKRibbonControlTab::OnClick(BOOL, CPoint) {}

BOOL CQTKRibbonControlTab::IsFocusable() const
{
    return TRUE;
}

BOOL CQTKRibbonControlTab::SetSelected(int nSelected)
{
    if (nSelected == Selected)
        return FALSE;
    CQTKRibbonBar* pRibbon = GetRibbonBar();
    // Closing the bar's popup, the selection notice and the switch that focusing may make all
    // reach the site, whose answer may take the ribbon away: the strip stops once it went.
    CQTKTargetReference keepStrip(this);
    std::optional<CQTKHeldBar> bar;
    if (Parent)
        bar.emplace(Parent);
    if (Parent && IsKeyboardState(nSelected) && !(pRibbon && pRibbon->IsRibbonMinimized())) {
        Parent->SetPopupIndex(-1, FALSE);
        if (!bar->IsKept())
            return FALSE;
    }
    Selected = nSelected;
    if (Parent)
        Parent->OnControlSelected(nSelected, this);
    if (bar && !bar->IsKept())
        return TRUE;
    if (IsKeyboardState(nSelected))
        SetFocused(TRUE);
    if (bar && !bar->IsKept())
        return TRUE;
    if (nSelected != 0) {
        RaiseTabFocusEvent(SelectedIndex());
    } else {
        SetFocused(FALSE);
        TrackHotItem(nullptr, -1, -1);
    }
    return TRUE;
}

void CQTKRibbonControlTab::RaiseTabFocusEvent(int nIndex)
{
    HWND hBar = Parent ? Parent->GetSafeHwnd() : nullptr;
    if (hBar)
        RaiseWinEvent(EVENT_OBJECT_FOCUS, hBar, Id, nIndex + 1);
}

void CQTKRibbonControlTab::AdjustExcludeRect(CRect& rc, BOOL)
{
    rc.bottom -= 1;
}

// --- the popup of a minimised ribbon ---------------------------------------------------------

BOOL CQTKRibbonControlTab::SetPopupOpen(BOOL bOpen)
{
    PopupOpen = bOpen;
    CQTKRibbonBar* pRibbon = GetRibbonBar();
    CQTKRibbonTab* pTab = static_cast<CQTKRibbonTab*>(GetSelectedItem());
    if (bOpen) {
        if (!pTab || !pRibbon || !pRibbon->IsRibbonMinimized()) {
            PopupOpen = FALSE;
            return FALSE;
        }
        // The popup is made by a virtual the application may override, and showing it reaches the
        // site: the strip, the ribbon and the tab stay whole, and a ribbon taken away shows nothing.
        CQTKTargetReference keepStrip(this);
        const CQTKHeldBar ribbon(pRibbon);
        CQTKTargetReference keepTab(pTab);
        SetCommandBar(nullptr);
        CQTKCommandBar* pPopup = pRibbon->CreateTabPopupToolBar(pTab);
        if (!ribbon.IsKept() || GetSelectedItem() != pTab) {
            if (pPopup)
                pPopup->InternalRelease();
            PopupOpen = FALSE;
            return FALSE;
        }
        if (pPopup) {
            pPopup->CommandBars = pRibbon->FindCommandBars();
            if (!pPopup->IsCustomizable())
                pPopup->Customizable = FALSE;
            SetCommandBar(pPopup);
            // The collection's reference is the one that stays.
            pPopup->InternalRelease();
            pPopup->Popup(this, IsKeyboardState(Selected));
            if (!ribbon.IsKept())
                return TRUE;
        }
    } else if (CQTKCommandBar* pPopup = CommandBar) {
        // The site hears that the popup closed and may take the ribbon, its strip and the popup away.
        CQTKTargetReference keepStrip(this);
        CQTKTargetReference keepPopup(pPopup);
        pPopup->SetTrackingMode(0, TRUE, FALSE);
        RedrawInParent(TRUE);
        return TRUE;
    }
    RedrawInParent(TRUE);
    return TRUE;
}

void CQTKRibbonControlTab::ReopenTabPopup(BOOL bKeyboard)
{
    if (!Parent)
        return;
    // Closing the old popup and entering tracking both reach the site, which may take the ribbon
    // away meanwhile.
    CQTKTargetReference keepStrip(this);
    const CQTKHeldBar bar(Parent);
    if (Parent->PopupIndex == Index) {
        Parent->PopupIndex = -1;
        if (CQTKCommandBar* pPopup = CommandBar) {
            CQTKTargetReference keepPopup(pPopup);
            pPopup->SetTrackingMode(0, TRUE, FALSE);
        }
        if (!bar.IsKept())
            return;
    }
    Parent->SetTrackingMode(TRUE, FALSE, bKeyboard);
    if (!bar.IsKept())
        return;
    Parent->SetPopupIndex(Index, bKeyboard);
}

void CQTKRibbonControlTab::OpenTabPopup(BOOL bKeyboard)
{
    CQTKRibbonBar* pRibbon = GetRibbonBar();
    if (!GetSelectedItem() || !pRibbon || !pRibbon->IsRibbonMinimized())
        return;
    ReopenTabPopup(bKeyboard);
}

BOOL CQTKRibbonControlTab::IsTabPopupTracking() const
{
    return CommandBar && CommandBar->GetTrackingMode() != 0;
}

// --- keys ------------------------------------------------------------------------------------

BOOL CQTKRibbonControlTab::OnHookKeyDown(UINT nChar, LPARAM)
{
    if (!m_bFocused)
        return FALSE;
    HWND hBar = Parent ? Parent->GetSafeHwnd() : nullptr;
    MirrorArrowKey(hBar, nChar);
    if (Parent && (nChar == VK_LEFT || nChar == VK_UP || nChar == VK_RIGHT || nChar == VK_DOWN))
        Parent->DestroyKeyboardTips();

    const int nSelected = SelectedIndex();
    switch (nChar) {
    case VK_LEFT:
    case VK_RIGHT: {
        const int nStep = nChar == VK_LEFT ? -1 : +1;
        if (!GetSelectedItem() || !FindNextVisibleItem(nSelected, nStep))
            return FALSE;
        // Already mirrored: the tab manager must not mirror again.
        return PerformKeyDown(nullptr, nChar);
    }
    case VK_DOWN:
        if (Parent && Parent->GetControls()) {
            const int nNext = Parent->GetControls()->FindNextVisibleIndex(Index, +1);
            Parent->SetSelected(nNext, 2);
        }
        return TRUE;
    case VK_SPACE:
    case VK_RETURN: {
        CQTKRibbonBar* pRibbon = GetRibbonBar();
        const BOOL bMinimized = pRibbon && pRibbon->IsRibbonMinimized();
        if (nChar == VK_SPACE && !bMinimized)
            return FALSE;
        if (GetSelectedItem() && bMinimized)
            ReopenTabPopup(TRUE);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void CQTKRibbonControlTab::DeleteAllItems()
{
    CQTKTargetReference keepStrip(this);
    CQTKTargetReference keepRibbon(Parent);
    CQTKTabManager::DeleteAllItems();
}

// --- copying and storing ---------------------------------------------------------------------

void CQTKRibbonControlTab::Copy(CQTKControl* pSource, BOOL)
{
    CQTKRibbonControlTab* pFrom = DYNAMIC_DOWNCAST(CQTKRibbonControlTab, pSource);
    if (!pFrom || pFrom == this)
        return;
    // A copied tab that was the selected one is selected here, which tells the owner: both strips
    // stay whole while it answers.
    CQTKTargetReference keepStrip(this);
    CQTKTargetReference keepSource(pFrom);
    DeleteAllItems();
    CQTKRibbonBar* pRibbon = GetRibbonBar();
    // Each insertion lays the ribbon out, and the owner hears of it (the frame is asked for its
    // title): it may take the new tab, every tab or the ribbon away, and the copy stops there. It
    // may as well empty the source (a template it keeps) or let it go: the copy goes over the
    // source's tabs held as they were, reads the one it is copying whole, and passes over those
    // that left the source before their turn.
    std::optional<CQTKHeldBar> ribbon;
    if (pRibbon)
        ribbon.emplace(pRibbon);
    std::vector<CQTKRibbonTab*> sources;
    std::vector<CQTKTargetReference> keepSources;
    keepSources.reserve(pFrom->GetItemCount());
    for (int i = 0; i < pFrom->GetItemCount(); ++i) {
        sources.push_back(pFrom->ItemAt(i));
        keepSources.emplace_back(pFrom->ItemAt(i));
    }
    for (CQTKRibbonTab* pSourceTab : sources) {
        if (!pFrom->HasItem(pSourceTab))
            continue;
        CQTKRibbonTab* pTab = static_cast<CQTKRibbonTab*>(pSourceTab->GetRuntimeClass()->CreateObject());
        pTab->m_pRibbonBar = pRibbon;
        pTab->m_pParent = Parent;
        CQTKTargetReference keepTab(pTab);
        if (!InsertItemAt(GetItemCount(), pTab) || (ribbon && !ribbon->IsKept()))
            return;
        pTab->Copy(pSourceTab);
        if (ribbon && !ribbon->IsKept())
            return;
    }
}

CQTKControl* CQTKRibbonControlTab::Clone(BOOL bRecursive)
{
    CQTKRibbonControlTab* pCopy = static_cast<CQTKRibbonControlTab*>(GetRuntimeClass()->CreateObject());
    pCopy->Copy(this, bRecursive);
    return pCopy;
}

void CQTKRibbonControlTab::DoPropExchange(CQTKPropExchange* pPX)
{
    if (!pPX->IsLoading()) {
        CQTKPropExchangeEnumeratorPtr enumerator(pPX->GetEnumerator(L"Tab"));
        DWORD count = static_cast<DWORD>(GetItemCount());
        DWORD position = enumerator->Start(count);
        for (int i = 0; position && i < GetItemCount(); ++i) {
            CQTKPropExchangeSection section(enumerator->Next(position));
            CObject* pObject = ItemAt(i);
            section->ExchangeRuntimeClass(&pObject, RUNTIME_CLASS(CQTKRibbonTab));
            ItemAt(i)->DoPropExchange(section.Get());
        }
        return;
    }

    // A tab read as selected is selected as it loads, which tells the owner.
    CQTKTargetReference keepStrip(this);
    DeleteAllItems();
    // The count is checked here: the enumerator quietly reads an impossible count as none, and
    // damaged data must end the load instead.
    int count = 0;
    ExchangeIntProperty(pPX, L"Count", &count, 0);
    if (count < 0 || count > kMaxStoredTabs)
        AfxThrowArchiveException(CArchiveException::badIndex);
    for (int i = 0; i < count; ++i) {
        WCHAR name[32];
        _snwprintf(name, 32, L"Tab%i", i);
        name[31] = 0;
        CQTKPropExchangeSection section(pPX->GetSection(name));
        // The owner goes in the second context: the first carries the command bars' exchange
        // record down to the controls of the tab's groups, and sections do not pass the second on.
        section->m_pSecondContext = this;
        CObject* pObject = nullptr;
        if (!section->ExchangeRuntimeClass(&pObject, RUNTIME_CLASS(CQTKRibbonTab)) || !pObject)
            AfxThrowArchiveException(CArchiveException::badClass);
        CQTKRibbonTab* pTab = static_cast<CQTKRibbonTab*>(pObject);
        try {
            pTab->DoPropExchange(section.Get());
        } catch (...) {
            // A tab read in part leaves nothing behind: not its selection, not the controls of
            // the groups it had read into the bar.
            if (m_pSelected == pTab)
                m_pSelected = nullptr;
            if (m_pHighlighted == pTab)
                m_pHighlighted = nullptr;
            pTab->OnRemoved();
            pTab->m_pTabManager = nullptr;
            pTab->InternalRelease();
            throw;
        }
        InsertItemAt(GetItemCount(), pTab);
    }
}

// --- tab-manager side ------------------------------------------------------------------------

void CQTKRibbonControlTab::Reposition()
{
    if (Parent && Parent->GetSafeHwnd() && !m_bSwitching)
        Parent->OnRecalcLayout();
}

CString CQTKRibbonControlTab::ItemTooltip(const CQTKTabManagerItem* pItem) const
{
    if (!pItem->m_strToolTip.IsEmpty())
        return pItem->m_strToolTip;
    return pItem->Caption();
}

CQTKTabPaintManager* CQTKRibbonControlTab::GetPaintManager() const
{
    CQTKRibbonPaintManager* pRibbonPaintManager = Parent ? Parent->RibbonPaintManager() : nullptr;
    return pRibbonPaintManager ? pRibbonPaintManager->GetTabPaintManager() : nullptr;
}

void CQTKRibbonControlTab::RedrawControl(LPCRECT lpRect, BOOL bAnimate)
{
    if (Parent)
        Parent->Redraw(lpRect, bAnimate);
}

BOOL CQTKRibbonControlTab::DrawIcon(CDC* pDC, CPoint pt, CQTKTabManagerItem* pItem, BOOL bDraw, CSize& szIcon)
{
    CQTKTabPaintManager* pPaintManager = GetPaintManager();
    const BOOL bShowIcons = pPaintManager && pPaintManager->m_bShowIcons;
    if (!pItem)
        return bShowIcons;
    if (pItem->m_nImageId == -1 || !bShowIcons)
        return FALSE;
    CQTKImageManager* pImages = ResolveImageManager();
    CQTKImageManagerIcon* pIcon = pImages ? pImages->GetImage(pItem->m_nImageId, szIcon.cx) : nullptr;
    if (!pIcon)
        return FALSE;
    if (bDraw)
        pItem->DrawImage(pDC, pt.x, pt.y, pt.x + szIcon.cx, pt.y + szIcon.cy, pIcon);
    return TRUE;
}

void CQTKRibbonControlTab::SelectItem(CQTKTabManagerItem* pItem)
{
    if (Parent && Parent->IsCustomizable() && Parent->IsCustomizeMode()) {
        if (CQTKCommandBars* pManager = Parent->FindCommandBars()) {
            // The site hears of the new customize selection and may take the ribbon or the tab away.
            CQTKTargetReference keepStrip(this);
            const CQTKHeldBar bar(Parent);
            std::optional<CQTKTargetReference> keepTab;
            if (pItem)
                keepTab.emplace(pItem);
            const BOOL bHad = pItem && HasItem(pItem);
            pManager->SetCustomizeSelection(this);
            if (!bar.IsKept() || (bHad && !HasItem(pItem)))
                return;
            CQTKTabManager::SelectItem(pItem);
            return;
        }
    }
    CQTKTabManager::SelectItem(pItem);
}

BOOL CQTKRibbonControlTab::IsMouseLocked() const
{
    return QTKMouseManagerLockCount() > 0;
}

BOOL CQTKRibbonControlTab::HasFocus() const
{
    return m_bFocused && Parent && Parent->GetTrackingMode() != 0;
}

void CQTKRibbonControlTab::SetSelectedItem(CQTKTabManagerItem* pItem)
{
    CQTKRibbonBar* pRibbon = GetRibbonBar();
    if (!Parent || !Parent->GetSafeHwnd()) {
        CQTKTabManager::SetSelectedItem(pItem);
        return;
    }
    // The owner hears of the switch four times (a closed popup, the changing and changed notices,
    // the strip's own notice) and may answer any of them by removing the tab, every tab or the
    // ribbon. The strip, its bar and the tab stay whole to the end; after each notice the switch
    // goes on only while the ribbon is still its manager's and the tab still one of the strip's.
    CQTKTargetReference keepStrip(this);
    CQTKCommandBar* pBar = Parent;
    const CQTKHeldBar bar(pBar);
    std::optional<CQTKTargetReference> keepTab;
    if (pItem)
        keepTab.emplace(pItem);
    // A tab being loaded is selected before it joins the strip: only one that was in it can leave.
    const BOOL bHad = pItem && HasItem(pItem);
    auto lost = [&]() { return !bar.IsKept() || Parent != pBar || (bHad && !HasItem(pItem)); };

    const BOOL bMinimized = pRibbon && pRibbon->IsRibbonMinimized();
    if (!m_bFocused && pItem && !bMinimized) {
        CQTKCommandBars::CloseTrackedPopups(pBar->FindCommandBars());
        if (lost())
            return;
    }
    if (pItem == GetSelectedItem())
        return;
    CQTKCommandBars* pManager = pBar->FindCommandBars();
    if (pManager && pManager->KeyboardTipLevel > 1)
        pManager->DestroyKeyboardTips();

    CQTKRibbonTab* pTab = static_cast<CQTKRibbonTab*>(pItem);
    if (pRibbon && pRibbon->OnTabChanging(pTab))
        return;
    if (lost())
        return;

    ++pBar->RedrawLock;
    if (pRibbon) {
        pRibbon->ShowTabGroups(pTab);
        // The groups' controls show and hide windows of the application, whose owner may take the
        // tab or the ribbon away there: only a tab still in the strip is selected. A ribbon that
        // stays shows the groups of the tab that stays selected again.
        if (lost()) {
            if (bar.IsKept() && Parent == pBar) {
                pRibbon->ShowTabGroups(static_cast<CQTKRibbonTab*>(GetSelectedItem()));
                if (bar.IsKept() && Parent == pBar)
                    pBar->OnRecalcLayout();
            }
            if (--pBar->RedrawLock == 0 && (pBar->UpdateFlags & qtkUpdateRedraw) && bar.IsKept())
                pBar->Redraw(nullptr, TRUE);
            return;
        }
    }
    m_bSwitching = TRUE;
    CQTKTabManager::SetSelectedItem(pItem);
    m_bSwitching = FALSE;
    // Another tab leaves the ribbon as high as it was: the ribbon lays itself out where it stands
    // and the frame keeps its layout. Only a ribbon whose height changed needs the frame laid out.
    if (!pRibbon || !pRibbon->RelayoutInPlace())
        pBar->OnRecalcLayout();
    if (--pBar->RedrawLock == 0 && (pBar->UpdateFlags & qtkUpdateRedraw))
        pBar->Redraw(nullptr, TRUE);
    if (pRibbon) {
        pRibbon->OnTabChanged(pTab);
        if (lost())
            return;
    }
    NotifyOwner(QTK_RIBBON_TAB_CN_SELCHANGE);
    if (lost())
        return;
    // The event names the tab by its place in the strip, which it must still have.
    if (pTab && HasItem(pTab))
        RaiseTabFocusEvent(pTab->GetIndex());
}

void QTKRibbonAttachTabToExchangeOwner(CQTKRibbonTab* pTab, CQTKPropExchange* pPX)
{
    // Only the tab strip's own load puts itself into the exchange of a tab.
    CQTKRibbonControlTab* pOwner = static_cast<CQTKRibbonControlTab*>(pPX->m_pSecondContext);
    if (!pOwner)
        return;
    pTab->m_pRibbonBar = pOwner->GetRibbonBar();
    pTab->m_pParent = pTab->m_pRibbonBar;
    pTab->m_pTabManager = pOwner;
}
