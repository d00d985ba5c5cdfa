// The ribbon's tab strip: the tab switch with its notifications, focus and selection, the popup
// of a minimised ribbon, keys, copying and the stored tabs.
#include "toolkit/ribbon/ribbon_control_tab.h"

#include "platform/archive.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_bar.h"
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
    if (Parent && IsKeyboardState(nSelected) && !(pRibbon && pRibbon->IsRibbonMinimized()))
        Parent->SetPopupIndex(-1, FALSE);
    Selected = nSelected;
    if (Parent)
        Parent->OnControlSelected(nSelected, this);
    if (IsKeyboardState(nSelected))
        SetFocused(TRUE);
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
        SetCommandBar(nullptr);
        CQTKCommandBar* pPopup = pRibbon->CreateTabPopupToolBar(pTab);
        if (pPopup) {
            pPopup->CommandBars = pRibbon->FindCommandBars();
            if (!pPopup->IsCustomizable())
                pPopup->Customizable = FALSE;
            SetCommandBar(pPopup);
            // The collection's reference is the one that stays.
            pPopup->InternalRelease();
            pPopup->Popup(this, IsKeyboardState(Selected));
        }
    } else if (CommandBar) {
        CommandBar->SetTrackingMode(0, TRUE, FALSE);
    }
    RedrawInParent(TRUE);
    return TRUE;
}

void CQTKRibbonControlTab::ReopenTabPopup(BOOL bKeyboard)
{
    if (!Parent)
        return;
    if (Parent->PopupIndex == Index) {
        Parent->PopupIndex = -1;
        if (CommandBar)
            CommandBar->SetTrackingMode(0, TRUE, FALSE);
    }
    Parent->SetTrackingMode(TRUE, FALSE, bKeyboard);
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

// --- copying and storing ---------------------------------------------------------------------

void CQTKRibbonControlTab::Copy(CQTKControl* pSource, BOOL)
{
    CQTKRibbonControlTab* pFrom = DYNAMIC_DOWNCAST(CQTKRibbonControlTab, pSource);
    if (!pFrom || pFrom == this)
        return;
    DeleteAllItems();
    CQTKRibbonBar* pRibbon = GetRibbonBar();
    for (int i = 0; i < pFrom->GetItemCount(); ++i) {
        CQTKRibbonTab* pSourceTab = pFrom->ItemAt(i);
        CQTKRibbonTab* pTab = static_cast<CQTKRibbonTab*>(pSourceTab->GetRuntimeClass()->CreateObject());
        pTab->m_pRibbonBar = pRibbon;
        pTab->m_pParent = Parent;
        InsertItemAt(i, pTab);
        pTab->Copy(pSourceTab);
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
        if (CQTKCommandBars* pManager = Parent->FindCommandBars())
            pManager->SetCustomizeSelection(this);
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
    const BOOL bMinimized = pRibbon && pRibbon->IsRibbonMinimized();
    if (!m_bFocused && pItem && !bMinimized)
        CQTKCommandBars::CloseTrackedPopups(Parent->FindCommandBars());
    if (pItem == GetSelectedItem())
        return;
    CQTKCommandBars* pManager = Parent->FindCommandBars();
    if (pManager && pManager->KeyboardTipLevel > 1)
        pManager->DestroyKeyboardTips();

    CQTKRibbonTab* pTab = static_cast<CQTKRibbonTab*>(pItem);
    if (pRibbon && pRibbon->OnTabChanging(pTab))
        return;

    // The bar may go while the owner handles the notifications.
    CQTKCommandBar* pBar = Parent;
    pBar->InternalAddRef();
    ++pBar->RedrawLock;
    if (pRibbon)
        pRibbon->ShowTabGroups(pTab);
    m_bSwitching = TRUE;
    CQTKTabManager::SetSelectedItem(pItem);
    m_bSwitching = FALSE;
    // Another tab leaves the ribbon as high as it was: the ribbon lays itself out where it stands
    // and the frame keeps its layout. Only a ribbon whose height changed needs the frame laid out.
    if (!pRibbon || !pRibbon->RelayoutInPlace())
        pBar->OnRecalcLayout();
    if (--pBar->RedrawLock == 0 && (pBar->UpdateFlags & qtkUpdateRedraw))
        pBar->Redraw(nullptr, TRUE);
    if (pRibbon)
        pRibbon->OnTabChanged(pTab);
    NotifyOwner(QTK_RIBBON_TAB_CN_SELCHANGE);
    if (pTab && Parent == pBar)
        RaiseTabFocusEvent(pTab->GetIndex());
    pBar->InternalRelease();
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
