/*
 * Keeps the tabs of one strip and drives their selection, hot tracking, clicks, keyboard moves and
 * drag reordering, while each tab asks its strip for caption, colour and state. Tabs live in one
 * array whose order is their index; each change renumbers them and calls Reposition to lay the
 * strip out again. Host notices such as OnBeforeItemClick, OnSwapItems and SelectItem may delete
 * the strip or remove tabs, so callers watch the strip's lifetime token, hold the tab by reference
 * and check HasItem before touching it again. Clicks and drags run a modal loop under mouse
 * capture that reports how it ended: released, cancelled, tab gone or strip gone.
 */
#include "toolkit/tabs_frames/tab_manager.h"

#include <optional>

#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/images/tooltip_context.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"

IMPLEMENT_DYNAMIC(CQTKTabManagerItem, CQTKCmdTarget)

namespace
{
// The automatic tab colours, entries 0..7.
const COLORREF kAutomaticPalette[8] = {
    RGB(138, 168, 228), RGB(255, 219, 117), RGB(189, 205, 159), RGB(240, 158, 159),
    RGB(186, 166, 225), RGB(154, 191, 180), RGB(247, 182, 131), RGB(216, 171, 192),
};

// Asks the system for a WM_MOUSELEAVE on the window, so a highlight set on hover can be cleared
// when the pointer leaves; a null or destroyed window is ignored.
void RequestMouseLeave(HWND hWnd)
{
    if (!hWnd || !::IsWindow(hWnd))
        return;
    TRACKMOUSEEVENT tme = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, hWnd, 0};
    ::TrackMouseEvent(&tme);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// CQTKTabManagerItem

CQTKTabManagerItem::CQTKTabManagerItem()
    : m_nLength(0), m_nContentLength(0), m_nImageId(-1), m_nIndex(-1), m_bEnabled(TRUE), m_bVisible(TRUE),
      m_hWnd(nullptr), m_nTag(0), m_rcItem(0, 0, 0, 0), m_clrItem(0), m_pTabManager(nullptr), m_nRow(0),
      m_bClosable(TRUE), m_pMarkupElement(nullptr)
{
}

// Drops the tab's own buttons and, when one was made, its markup element.
CQTKTabManagerItem::~CQTKTabManagerItem()
{
    m_arrNavigateButtons.RemoveAll();
    if (m_pMarkupElement)
        ReleaseMarkupElement(m_pMarkupElement);
}

// Goes through the owning strip so the strip decides the text; a tab in no strip answers its own
// field.
CString CQTKTabManagerItem::Caption() const
{
    return m_pTabManager ? m_pTabManager->ItemCaption(this) : m_strCaption;
}

void CQTKTabManagerItem::SetVisible(BOOL bVisible)
{
    // An unchanged flag costs no relayout.
    if (m_bVisible == bVisible)
        return;
    m_bVisible = bVisible;
    if (m_pTabManager)
        m_pTabManager->Reposition();
}

void CQTKTabManagerItem::OnRemoved()
{
    m_arrNavigateButtons.RemoveAll();
}

// Inside a strip, an automatic colour code is turned into its palette entry; a detached tab
// answers the raw stored value.
COLORREF CQTKTabManagerItem::GetColor()
{
    return m_pTabManager ? m_pTabManager->ItemColor(this) : m_clrItem;
}

BOOL CQTKTabManagerItem::IsSelected() const
{
    return m_pTabManager && m_pTabManager->GetSelectedItem() == this;
}

BOOL CQTKTabManagerItem::IsHighlighted() const
{
    return m_pTabManager && m_pTabManager->GetHighlightedItem() == this;
}

BOOL CQTKTabManagerItem::IsPressed() const
{
    return m_pTabManager && m_pTabManager->GetPressedItem() == this;
}

void CQTKTabManagerItem::Select()
{
    if (m_pTabManager)
        m_pTabManager->SelectItem(this);
}

void CQTKTabManagerItem::SetItemRect(int left, int top, int right, int bottom)
{
    m_rcItem.SetRect(left, top, right, bottom);
    // Every button of the tab loses its rectangle, so none keeps a place from the previous layout.
    for (INT_PTR i = m_arrNavigateButtons.GetSize() - 1; i >= 0; --i)
        m_arrNavigateButtons[i]->SetButtonRect(0, 0, 0, 0);
}

void CQTKTabManagerItem::DrawImage(CDC* pDC, int left, int top, int right, int bottom, CQTKImageManagerIcon* pIcon)
{
    if (!pIcon || !pDC)
        return;
    // Disabled outranks highlighted, which outranks selected; a plain enabled tab draws with state
    // 0.
    int state = 0;
    if (!m_bEnabled)
        state = 1;
    else if (IsHighlighted())
        state = 2;
    else if (IsSelected())
        state = 3;
    const int cx = right - left;
    const int cy = bottom - top;
    CQTKTabPaintManager* pPaintManager = m_pTabManager ? m_pTabManager->GetPaintManager() : nullptr;
    const int position = m_pTabManager ? m_pTabManager->GetPosition() : 0;
    // Only a non-empty square is turned, because a quarter turn of a square keeps its size;
    // positions 1 and 3 are the vertical strips, IsHorizontal taking 0 and 2.
    if (cx == cy && cx > 0 && pPaintManager && pPaintManager->m_bRotateImageOnVerticalDraw &&
        (position == 1 || position == 3))
    {
        // The icon is drawn upright into a quarter-turned copy of the background, and the result
        // is turned back: the icon then lies on its side like the vertical caption.
        BYTE* pScreenBits = nullptr;
        BYTE* pTurnedBits = nullptr;
        HBITMAP hScreen = CQTKImageManager::Create32BitDIBSection(pDC->GetSafeHdc(), cx, -cy, &pScreenBits);
        HBITMAP hTurned = hScreen ? CQTKImageManager::Create32BitDIBSection(pDC->GetSafeHdc(), cx, -cy, &pTurnedBits)
                                  : nullptr;
        // Any failed allocation falls through to the plain upright draw below, after freeing what
        // was made.
        if (hScreen && hTurned && pScreenBits && pTurnedBits)
        {
            const int n = cx;
            DWORD* screen = reinterpret_cast<DWORD*>(pScreenBits);
            DWORD* turned = reinterpret_cast<DWORD*>(pTurnedBits);
            CDC dcMem;
            dcMem.CreateCompatibleDC(pDC);
            HGDIOBJ hOld = ::SelectObject(dcMem.GetSafeHdc(), hScreen);
            ::BitBlt(dcMem.GetSafeHdc(), 0, 0, n, n, pDC->GetSafeHdc(), left, top, SRCCOPY);
            ::GdiFlush();
            // Pixel (x, y) goes to row x, column n-1-y: with n = 3, the top-left pixel lands at
            // row 0, column 2.
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    turned[x * n + (n - 1 - y)] = screen[y * n + x];
            ::SelectObject(dcMem.GetSafeHdc(), hTurned);
            // The icon is drawn upright into the turned background, which is now the bitmap
            // selected in the memory DC.
            pIcon->Draw(&dcMem, 0, 0, state, n, n);
            ::GdiFlush();
            // The inverse mapping of the first loop, so the background returns to its place and
            // the icon ends up turned.
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    screen[y * n + x] = turned[x * n + (n - 1 - y)];
            ::SelectObject(dcMem.GetSafeHdc(), hOld);
            dcMem.DeleteDC();
            ::DrawStateW(pDC->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(hScreen), 0, left, top, n, n,
                         DST_BITMAP);
            ::DeleteObject(hScreen);
            ::DeleteObject(hTurned);
            return;
        }
        if (hScreen)
            ::DeleteObject(hScreen);
        if (hTurned)
            ::DeleteObject(hTurned);
    }
    // The plain path also serves non-square rectangles and horizontal strips.
    pIcon->Draw(pDC, left, top, state, cx, cy);
}

// ---------------------------------------------------------------------------------------------
// CQTKTabManagerRowIndexer

CQTKTabManagerRowIndexer::CQTKTabManagerRowIndexer(CQTKTabManager* pManager) : m_pManager(pManager)
{
    SetRowCount(1);
}

void CQTKTabManagerRowIndexer::SetRowCount(int nRows)
{
    // A strip always has at least one row; zero or negative counts become 1.
    if (nRows < 1)
        nRows = 1;
    // The rows are reallocated and zeroed only when the count changes; an equal count keeps the
    // other rows' ranges.
    if (nRows != GetRowCount())
    {
        m_arrRows.RemoveAll();
        m_arrRows.SetSize(nRows);
        for (int i = 0; i < nRows; ++i)
            m_arrRows[i].nFirst = m_arrRows[i].nLast = 0;
    }
    // Row 0 is always reset to span every tab, for example 0..4 for five tabs, and 0..-1 for an
    // empty strip or one with no manager.
    m_arrRows[0].nFirst = 0;
    m_arrRows[0].nLast = m_pManager ? m_pManager->GetItemCount() - 1 : -1;
}

// ---------------------------------------------------------------------------------------------
// CQTKTabManager

CQTKTabManager::CQTKTabManager()
    : m_pSelected(nullptr), m_pHighlighted(nullptr), m_pPressed(nullptr), m_pHighlightedNavigateButton(nullptr),
      m_nScrollOffset(0), m_bAllowReorder(TRUE), m_bActive(TRUE), m_nCloseItemMode(0), m_rcHeaderRect(0, 0, 0, 0),
      m_rcControl(0, 0, 0, 0), m_rcClient(0, 0, 0, 0), m_pRowIndexer(nullptr), m_nScrollStep(20),
      m_pMarkupContext(nullptr)
{
    // The header buttons in order: scroll left, scroll right, and a close button that starts
    // hidden.
    m_arrNavigateButtons.Add(new CNavigateButtonArrowLeft(this, QTKTabNavigateButtonAutomatic));
    m_arrNavigateButtons.Add(new CNavigateButtonArrowRight(this, QTKTabNavigateButtonAutomatic));
    m_arrNavigateButtons.Add(new CNavigateButtonClose(this, QTKTabNavigateButtonHidden));
    m_pRowIndexer = new CQTKTabManagerRowIndexer(this);
}

CQTKTabManager::~CQTKTabManager()
{
    // Tabs are released without OnItemsChanged, so the dying strip is not laid out again.
    ItemList items;
    TakeItems(items);
    ReleaseItems(items);
    m_arrNavigateButtons.RemoveAll();
    delete m_pRowIndexer;
    m_pRowIndexer = nullptr;
    if (m_pMarkupContext)
        ReleaseMarkupContext(m_pMarkupContext, TRUE);
}

CString CQTKTabManager::ItemCaption(const CQTKTabManagerItem* pItem) const
{
    return pItem->m_strCaption;
}

int CQTKTabManager::ItemTag(const CQTKTabManagerItem* pItem) const
{
    return pItem->m_nTag;
}

COLORREF CQTKTabManager::AutomaticPaletteColor(int nIndex)
{
    // Any index outside 0..7 answers COLORREF(-1).
    return nIndex >= 0 && nIndex < 8 ? kAutomaticPalette[nIndex] : COLORREF(-1);
}

COLORREF CQTKTabManager::ItemColor(const CQTKTabManagerItem* pItem) const
{
    const COLORREF clr = pItem->m_clrItem;
    // Codes from QTK_TAB_AUTOMATIC_COLOR up to seven above it pick palette entries 0..7; any other
    // value is taken as a literal colour.
    if (clr >= QTK_TAB_AUTOMATIC_COLOR && clr < QTK_TAB_AUTOMATIC_COLOR + 8)
        return AutomaticPaletteColor(static_cast<int>(clr - QTK_TAB_AUTOMATIC_COLOR));
    return clr;
}

CString CQTKTabManager::ItemTooltip(const CQTKTabManagerItem* pItem) const
{
    return pItem->m_strToolTip;
}

void CQTKTabManager::OnItemsChanged()
{
    // Renumbering makes each tab's m_nIndex equal its array slot again; SelectedIndex, the reorder
    // loop and the keyboard moves read that field.
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        m_arrItems[i]->m_nIndex = static_cast<int>(i);
    Reposition();
}

void CQTKTabManager::SetSelectedItem(CQTKTabManagerItem* pItem)
{
    if (pItem == m_pSelected)
        return;
    // Stored before Reposition, so the layout already sees the new selection.
    m_pSelected = pItem;
    // The host lays the strip out, and may take the tab out or delete the strip meanwhile: then
    // nothing is scrolled into view. A tab selected before it joins the strip (a loaded one) is
    // scrolled to all the same.
    const CQTKLifetimeToken::CWatch strip = m_lifetime.Watch();
    const CQTKTargetReference holdItem(pItem);
    const BOOL bHad = pItem && HasItem(pItem);
    Reposition();
    if (!pItem || !strip.IsAlive() || (bHad && !HasItem(pItem)))
        return;
    if (CQTKTabPaintManager* pPaintManager = GetPaintManager())
        pPaintManager->EnsureVisible(this, pItem);
}

void CQTKTabManager::ClickItem(CQTKTabManagerItem* pItem)
{
    if (!pItem) {
        // The host still hears of a click on nothing, which is what the keyboard moves pass when
        // no visible tab lies that way; nothing is selected.
        OnBeforeItemClick(pItem);
        return;
    }
    // The host may take the tab out, or delete the strip, before it answers.
    const CQTKLifetimeToken::CWatch strip = m_lifetime.Watch();
    const CQTKTargetReference holdItem(pItem);
    if (OnBeforeItemClick(pItem) && strip.IsAlive() && HasItem(pItem))
        SelectItem(pItem);
}

void CQTKTabManager::GetItemMetrics(CSize* pFixed, CSize* pMinimum, CSize* pMaximum) const
{
    CQTKTabPaintManager* pPaintManager = GetPaintManager();
    if (pFixed)
        *pFixed = CSize(pPaintManager ? pPaintManager->m_nFixedTabWidth : 0, 0);
    if (pMinimum)
        *pMinimum = CSize(pPaintManager ? pPaintManager->m_nMinTabWidth : 0, 0);
    if (pMaximum)
        *pMaximum = CSize(pPaintManager ? pPaintManager->m_nMaxTabWidth : 0, 0);
}

int CQTKTabManager::GetItemsLength() const
{
    // Rotated tabs each take one row height along the strip: five tabs of height 22 give 110.
    // Otherwise the tabs' measured lengths are summed.
    if (GetLayout() == QTKTabLayoutRotated)
    {
        CQTKTabPaintManager* pPaintManager = GetPaintManager();
        CQTKTabPaintManagerTheme* pAppearance = pPaintManager ? pPaintManager->GetAppearance() : nullptr;
        if (pAppearance)
            return pAppearance->GetRowHeight(const_cast<CQTKTabManager*>(this)) * GetItemCount();
    }
    int length = 0;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        length += m_arrItems[i]->m_nLength;
    return length;
}

void CQTKTabManager::ReservedHook1(int)
{
}

BOOL CQTKTabManager::IsAllowReorder() const
{
    return m_bAllowReorder;
}

void CQTKTabManager::SetAllowReorder(BOOL bAllow)
{
    m_bAllowReorder = bAllow;
}

BOOL CQTKTabManager::HasStaticFrame() const
{
    CQTKTabPaintManager* pPaintManager = GetPaintManager();
    return pPaintManager && pPaintManager->HasStaticFrame();
}

int CQTKTabManager::GetPosition() const
{
    CQTKTabPaintManager* pPaintManager = GetPaintManager();
    return pPaintManager ? pPaintManager->GetPosition() : 0;
}

int CQTKTabManager::GetLayout() const
{
    CQTKTabPaintManager* pPaintManager = GetPaintManager();
    return pPaintManager ? pPaintManager->GetLayout() : 0;
}

BOOL CQTKTabManager::IsHorizontal() const
{
    const int position = GetPosition();
    return position == 0 || position == 2;
}

void CQTKTabManager::ScrollByStep(BOOL bForward)
{
    // The offset only runs from 0 downwards; forward makes it more negative. From 0 with step 20,
    // going back gives +20, clamped to 0, so nothing changes and no relayout happens.
    int offset = bForward ? m_nScrollOffset - m_nScrollStep : m_nScrollOffset + m_nScrollStep;
    if (offset > 0)
        offset = 0;
    if (offset != m_nScrollOffset)
    {
        m_nScrollOffset = offset;
        Reposition();
    }
}

void CQTKTabManager::SetScrollOffset(int nOffset)
{
    // Positive offsets are clamped to 0, the same rule as ScrollByStep; only this lower limit is
    // applied here.
    if (nOffset > 0)
        nOffset = 0;
    if (nOffset != m_nScrollOffset)
    {
        m_nScrollOffset = nOffset;
        Reposition();
    }
}

BOOL CQTKTabManager::DrawParentBackground(CDC*, CRect)
{
    return FALSE;
}

CQTKMarkupContext* CQTKTabManager::GetMarkupContext() const
{
    return m_pMarkupContext;
}

BOOL CQTKTabManager::IsNavigateButtonAutoVisible(CQTKTabManagerNavigateButton* pButton)
{
    // In automatic mode every button other than close is shown.
    if (pButton->GetId() != QTKTabNavigateButtonClose)
        return TRUE;
    // A tab's own close button shows only on the selected tab, and only if that tab may be closed;
    // the header close button follows the selected tab's flag.
    if (CQTKTabManagerItem* pItem = pButton->GetItem())
        return pItem == m_pSelected && pItem->m_bClosable;
    return m_pSelected && m_pSelected->m_bClosable;
}

BOOL CQTKTabManager::IsNavigateButtonVisible(CQTKTabManagerNavigateButton* pButton)
{
    switch (pButton->GetMode())
    {
    case QTKTabNavigateButtonHidden:
        return FALSE;
    case QTKTabNavigateButtonAlways:
        // Even when always shown, a tab's close button hides on a tab that may not be closed.
        if (pButton->GetId() == QTKTabNavigateButtonClose && pButton->GetItem())
            return pButton->GetItem()->m_bClosable;
        return TRUE;
    case QTKTabNavigateButtonAutomatic:
        return IsNavigateButtonAutoVisible(pButton);
    }
    // An unrecognised mode hides the button.
    return FALSE;
}

void CQTKTabManager::SelectItem(CQTKTabManagerItem* pItem)
{
    SetSelectedItem(pItem);
}

BOOL CQTKTabManager::OnBeforeItemClick(CQTKTabManagerItem*)
{
    return TRUE;
}

void CQTKTabManager::OnSwapItems(CQTKTabManagerItem*, CQTKTabManagerItem*)
{
}

void CQTKTabManager::OnItemMoved(CQTKTabManagerItem*, int, int)
{
}

void CQTKTabManager::OnNavigateButtonClick(int)
{
}

void CQTKTabManager::NavigateButtonClick(CQTKTabManagerNavigateButton* pButton)
{
    OnNavigateButtonClick(pButton->GetId());
}

BOOL CQTKTabManager::IsMouseLocked() const
{
    return FALSE;
}

BOOL CQTKTabManager::HasFocus() const
{
    return FALSE;
}

void CQTKTabManager::ReservedHook3(int, int, int)
{
}

CQTKTabManagerItem* CQTKTabManager::InsertItemAt(int nIndex, CQTKTabManagerItem* pItem)
{
    // With no tab passed, a fresh default tab is made.
    if (!pItem)
        pItem = new CQTKTabManagerItem;
    pItem->m_pTabManager = this;
    // An out-of-range index appends: with 3 tabs, -1 or 8 both insert at 3.
    if (nIndex < 0 || nIndex > GetItemCount())
        nIndex = GetItemCount();
    m_arrItems.InsertAt(nIndex, pItem);
    if (CQTKTabPaintManager* pPaintManager = GetPaintManager())
    {
        // The paint manager's counter deals the automatic colours round-robin: the tenth tab,
        // counter 9, gets code 1.
        pItem->m_clrItem = QTK_TAB_AUTOMATIC_COLOR + static_cast<COLORREF>(pPaintManager->m_nAutomaticColorIndex % 8);
        pPaintManager->m_nAutomaticColorIndex++;
    }
    // With a close mode set, each new tab gets its own close button in that mode.
    if (m_nCloseItemMode != 0)
        pItem->m_arrNavigateButtons.Add(new CNavigateButtonTabClose(this, m_nCloseItemMode, pItem));
    // A host that hears of the change may take the tab out again, or delete the strip: the
    // caller then gets no tab to work on.
    const CQTKLifetimeToken::CWatch strip = m_lifetime.Watch();
    // This also gives the new tab its index and lays the strip out.
    OnItemsChanged();
    return strip.IsAlive() && HasItem(pItem) ? pItem : nullptr;
}

void CQTKTabManager::TakeItems(ItemList& items)
{
    // The array is emptied and the three state pointers cleared before any tab is told, so no
    // notice finds a removed tab still selected, hot or pressed.
    items.Copy(m_arrItems);
    m_arrItems.RemoveAll();
    m_pSelected = m_pHighlighted = m_pPressed = nullptr;
}

void CQTKTabManager::ReleaseItems(const ItemList& items)
{
    // Each tab hears of its removal (a ribbon tab's groups leave their bar, whose notices reach the
    // owner) once it is out of the strip: an owner that empties the strip again, or takes one of
    // these tabs, finds none of them there.
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
    {
        CQTKTabManagerItem* pItem = items[i];
        pItem->OnRemoved();
        // A tab that another strip took meanwhile keeps its new owner.
        if (pItem->m_pTabManager == this)
            pItem->m_pTabManager = nullptr;
        // The strip's own reference goes last, after the tab has heard of its removal.
        pItem->InternalRelease();
    }
}

void CQTKTabManager::DeleteAllItems()
{
    // The removal notices may delete the strip, and then it is not laid out.
    const CQTKLifetimeToken::CWatch strip = m_lifetime.Watch();
    ItemList items;
    TakeItems(items);
    ReleaseItems(items);
    if (strip.IsAlive())
        OnItemsChanged();
}

void CQTKTabManager::SelectItemAt(int nIndex)
{
    if (GetItemCount() == 0)
    {
        SetSelectedItem(nullptr);
        return;
    }
    // The index is clamped into range: with 3 tabs, 7 selects tab 2 and -4 selects tab 0; an empty
    // strip clears the selection.
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex > GetItemCount() - 1)
        nIndex = GetItemCount() - 1;
    SetSelectedItem(m_arrItems[nIndex]);
}

int CQTKTabManager::SelectedIndex() const
{
    return m_pSelected ? m_pSelected->m_nIndex : -1;
}

CQTKTabManagerItem* CQTKTabManager::FindNextVisibleItem(int nIndex, int nStep) const
{
    for (;;)
    {
        // The search starts one step from nIndex, so (-1, +1) finds the first usable tab and
        // (count, -1) the last; hidden and disabled tabs are skipped.
        nIndex += nStep;
        if (nIndex < 0 || nIndex >= GetItemCount())
            return nullptr;
        CQTKTabManagerItem* pItem = m_arrItems[nIndex];
        if (!pItem)
            return nullptr;
        if (pItem->m_bVisible && pItem->m_bEnabled)
            return pItem;
    }
}

CQTKTabManagerItem* CQTKTabManager::TabWorkspaceFindItem(HWND hWnd) const
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i]->m_hWnd == hWnd)
            return m_arrItems[i];
    return nullptr;
}

CQTKTabManagerItem* CQTKTabManager::ItemFromPoint(int x, int y) const
{
    // (-1, -1) is taken as no point at all.
    if (x == -1 && y == -1)
        return nullptr;
    const CPoint pt(x, y);
    if (!m_rcControl.PtInRect(pt))
        return nullptr;
    // A non-empty header rectangle limits hits to the header band; the first enabled, visible tab
    // in array order whose rectangle holds the point wins.
    if (!m_rcHeaderRect.IsRectEmpty() && !m_rcHeaderRect.PtInRect(pt))
        return nullptr;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    {
        CQTKTabManagerItem* pItem = m_arrItems[i];
        if (pItem->m_rcItem.PtInRect(pt) && pItem->m_bEnabled && pItem->m_bVisible)
            return pItem;
    }
    return nullptr;
}

CQTKTabManagerNavigateButton* CQTKTabManager::NavigateButtonFromPoint(int x, int y, BOOL bHeaderOnly,
                                                                     int* pIndex) const
{
    const CPoint pt(x, y);
    auto search = [&](const CQTKTabManagerNavigateButtons& buttons, CQTKTabManagerNavigateButton** ppFound) {
        for (INT_PTR i = 0; i < buttons.GetSize(); ++i)
        {
            CQTKTabManagerNavigateButton* pButton = buttons[i];
            // The first button whose rectangle holds the point ends the search even when disabled:
            // the result is then null and the tab's own buttons are not looked at.
            if (!pButton->GetRect().PtInRect(pt))
                continue;
            *ppFound = nullptr;
            if (pButton->IsEnabled())
            {
                // The index is the button's place in whichever array matched, header or tab.
                if (pIndex)
                    *pIndex = static_cast<int>(i);
                *ppFound = pButton;
            }
            return true;
        }
        return false;
    };
    CQTKTabManagerNavigateButton* pFound = nullptr;
    // Header buttons take precedence over the buttons on the tab under the point.
    if (search(m_arrNavigateButtons, &pFound))
        return pFound;
    if (!bHeaderOnly)
    {
        if (CQTKTabManagerItem* pItem = ItemFromPoint(x, y))
        {
            if (search(pItem->m_arrNavigateButtons, &pFound))
                return pFound;
        }
    }
    return nullptr;
}

BOOL CQTKTabManager::OnLButtonDown(HWND hWnd, int x, int y, BOOL bButtonsOnly)
{
    // Buttons answer first; with bButtonsOnly a miss is reported as FALSE without looking for a
    // tab.
    if (CQTKTabManagerNavigateButton* pButton = NavigateButtonFromPoint(x, y, FALSE, nullptr))
    {
        pButton->PerformClick(hWnd, x, y);
        return TRUE;
    }
    if (bButtonsOnly)
        return FALSE;
    CQTKTabManagerItem* pItem = ItemFromPoint(x, y);
    if (!pItem)
        return FALSE;
    const CQTKLifetimeToken::CWatch strip = m_lifetime.Watch();
    const BOOL bClick = OnBeforeItemClick(pItem);
    // The host was asked first; it may have changed the strip, or deleted it.
    if (!strip.IsAlive())
        return QTKTabClickStripGone;
    if (!bClick)
        return FALSE;
    // The host agreed but took the tab out: the click still counts as handled.
    if (!HasItem(pItem))
        return TRUE;
    CQTKTabPaintManager* pPaintManager = GetPaintManager();
    // Reorder tracking comes first, then select-on-press, otherwise a click that selects on
    // release.
    if (IsAllowReorder()) {
        TrackReorder(hWnd, x, y, pItem);
    } else if (pPaintManager && pPaintManager->m_bSelectOnButtonDown) {
        // The host tells its owner of the selection and may still read the tab when the owner's
        // answer took it out of the strip: the tab lives to the end of the call, as in the loops.
        CQTKTargetReference holdItem(pItem);
        SelectItem(pItem);
    } else {
        TrackClick(hWnd, x, y, pItem);
    }
    // QTKTabClickStripGone is a third answer beside TRUE and FALSE for when the strip did not
    // survive.
    return strip.IsAlive() ? TRUE : QTKTabClickStripGone;
}

void CQTKTabManager::RedrawItem(CQTKTabManagerItem* pItem, BOOL bAnimate)
{
    CQTKTabPaintManager* pPaintManager = GetPaintManager();
    CQTKTabPaintManagerTheme* pAppearance = pPaintManager ? pPaintManager->GetAppearance() : nullptr;
    // Without an appearance the tab's own rectangle is redrawn.
    CRect rc = pAppearance ? pAppearance->GetItemDrawRect(pItem) : pItem->m_rcItem;
    RedrawControl(&rc, bAnimate);
}

void CQTKTabManager::TrackHotItem(HWND hWnd, int x, int y)
{
    // An inactive owner chain or a locked mouse clears the highlight and skips button tracking
    // altogether.
    if (!IsOwnerChainActive(hWnd) || IsMouseLocked())
    {
        if (m_pHighlighted)
        {
            CQTKTabManagerItem* pOld = m_pHighlighted;
            m_pHighlighted = nullptr;
            RedrawItem(pOld, TRUE);
        }
        return;
    }
    CQTKTabPaintManager* pPaintManager = GetPaintManager();
    // With hot tracking off, the tab highlight is left untouched while the buttons are still
    // tracked below.
    if (pPaintManager && pPaintManager->m_bHotTracking)
    {
        CQTKTabManagerItem* pItem = ItemFromPoint(x, y);
        if (pItem != m_pHighlighted)
        {
            CQTKTabManagerItem* pOld = m_pHighlighted;
            m_pHighlighted = pItem;
            // The tab left behind is redrawn with animation, the new one without, and a
            // mouse-leave request ensures the highlight can be removed later.
            if (pOld)
                RedrawItem(pOld, TRUE);
            if (pItem)
            {
                RedrawItem(pItem, FALSE);
                RequestMouseLeave(hWnd);
            }
        }
    }
    CQTKTabManagerNavigateButton* pButton = NavigateButtonFromPoint(x, y, FALSE, nullptr);
    // Buttons follow the same pattern as tabs: redraw the old and new rectangles and ask for a
    // leave notice while one is hot.
    if (pButton != m_pHighlightedNavigateButton)
    {
        CQTKTabManagerNavigateButton* pOld = m_pHighlightedNavigateButton;
        m_pHighlightedNavigateButton = pButton;
        if (pOld)
        {
            CRect rc = pOld->GetRect();
            RedrawControl(&rc, TRUE);
        }
        if (pButton)
        {
            CRect rc = pButton->GetRect();
            RedrawControl(&rc, FALSE);
            RequestMouseLeave(hWnd);
        }
    }
}

BOOL CQTKTabManager::HasItem(const CQTKTabManagerItem* pItem) const
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i] == pItem)
            return TRUE;
    return FALSE;
}

CQTKTabManager::TrackEnd CQTKTabManager::RunTrackLoop(HWND hWnd, CQTKTabManagerItem* pItem,
                                                      const CArray<CRect, const CRect&>* pSlots, CPoint& ptLast,
                                                      BOOL& bInside)
{
    const CQTKLifetimeToken::CWatch strip = m_lifetime.Watch();
    CQTKTabPaintManager* pPaintManager = GetPaintManager();
    const BOOL bHotTracking = pPaintManager && pPaintManager->m_bHotTracking;
    TrackEnd ending = TrackCancelled;
    ::SetCapture(hWnd);
    // The loop runs as long as this window holds the capture; losing it for any reason ends
    // tracking.
    while (::GetCapture() == hWnd)
    {
        // Whatever ran since the last look (a dispatched message, the host told of a move) may
        // have deleted the strip or taken the tab out of it.
        if (!strip.IsAlive())
        {
            if (::GetCapture() == hWnd)
                ::ReleaseCapture();
            return TrackStripGone;
        }
        if (!HasItem(pItem))
        {
            ending = TrackItemGone;
            break;
        }
        MSG msg;
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // GetMessage returns 0 for WM_QUIT, which ends the loop with the tracking cancelled.
        if (got == 0)
        {
            // A quit met inside the loop belongs to the thread's own loop: queue it again.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1)
            break;
        // The capture went away while waiting: the message is still handled normally and tracking
        // ends as cancelled.
        if (::GetCapture() != hWnd)
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            break;
        }
        bool end = false;
        switch (msg.message)
        {
        case WM_CANCELMODE:
            end = true;
            break;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                end = true;
            break;
        case WM_MOUSEMOVE:
        {
            // The coordinates are cast through short so a pointer left of or above the window
            // gives negative values.
            ptLast = CPoint(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
            if (pSlots)
            {
                // The slots are the rectangles from the drag's start; the bound also checks the
                // current count, because tabs may have been removed meanwhile. Entering another
                // tab's slot moves the dragged tab to that index.
                for (INT_PTR i = 0; i < pSlots->GetSize() && i < GetItemCount(); ++i)
                {
                    if (i != pItem->m_nIndex && pSlots->GetAt(i).PtInRect(ptLast))
                    {
                        MoveItemTowards(pItem, static_cast<int>(i));
                        break;
                    }
                }
                break;
            }
            // Without slots this is click tracking: only whether the pointer is over the tab
            // matters, and the tab's highlight follows it.
            const BOOL bNowInside = pItem->m_rcItem.PtInRect(ptLast);
            bInside = bNowInside;
            if (bHotTracking)
            {
                CQTKTabManagerItem* pHot = bNowInside ? pItem : nullptr;
                if (pHot != m_pHighlighted)
                {
                    m_pHighlighted = pHot;
                    RedrawItem(pItem, TRUE);
                }
            }
            break;
        }
        // Only a left-button release ends as TrackReleased; Escape, WM_CANCELMODE and a right
        // press end as cancelled.
        case WM_LBUTTONUP:
            ptLast = CPoint(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
            ending = TrackReleased;
            end = true;
            break;
        case WM_RBUTTONDOWN:
            end = true;
            break;
        default:
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            break;
        }
        if (end)
            break;
    }
    // The capture's loss may have come from the strip's own deletion.
    if (!strip.IsAlive())
        return TrackStripGone;
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
    // A tab removed by the last handled message is reported even if the loop ended otherwise.
    if (ending != TrackItemGone && !HasItem(pItem))
        ending = TrackItemGone;
    return ending;
}

void CQTKTabManager::TrackClick(HWND hWnd, int x, int y, CQTKTabManagerItem* pItem)
{
    CQTKTabPaintManager* pPaintManager = GetPaintManager();
    if (pPaintManager && pPaintManager->m_bHotTracking)
        m_pHighlighted = pItem;
    m_pPressed = pItem;
    // The pointer starts on the tab; a release counts as a click only if the last move left it
    // inside.
    BOOL bInside = TRUE;
    // While it is held, no other tab can take the address of one the loop's messages removed.
    const CQTKTargetReference holdItem(pItem);
    // Relaid out so the pressed look shows while the button is held.
    Reposition();
    CPoint ptLast(x, y);
    const TrackEnd ending = RunTrackLoop(hWnd, pItem, nullptr, ptLast, bInside);
    if (ending == TrackStripGone)
        return;
    // The pressed and highlighted marks are cleared only while they still name this tab.
    if (m_pPressed == pItem)
        m_pPressed = nullptr;
    if (ending == TrackItemGone && m_pHighlighted == pItem)
        m_pHighlighted = nullptr;
    TrackHotItem(hWnd, ptLast.x, ptLast.y);
    RedrawControl(nullptr, FALSE);
    // The tab is selected only after a release over it; a cancel or release outside selects
    // nothing.
    if (ending == TrackReleased && bInside)
        SelectItem(pItem);
}

void CQTKTabManager::MoveItemTowards(CQTKTabManagerItem* pItem, int nTarget)
{
    const CQTKLifetimeToken::CWatch strip = m_lifetime.Watch();
    // The tab moves one slot at a time, swapping with a neighbour: from 1 to 4 that is three
    // swaps, 1-2, 2-3 and 3-4, each reported to the host.
    while (pItem->m_nIndex != nTarget)
    {
        const int index = pItem->m_nIndex;
        const int next = nTarget > index ? index + 1 : index - 1;
        // A tab whose index no longer matches its slot, or a target off the array's ends, stops
        // the move.
        if (next < 0 || next >= GetItemCount() || m_arrItems[index] != pItem)
            return;
        CQTKTabManagerItem* pOther = m_arrItems[next];
        m_arrItems[next] = pItem;
        m_arrItems[index] = pOther;
        // The host hears of every change and every swap, and may change the strip while it does.
        OnItemsChanged();
        if (!strip.IsAlive() || !HasItem(pItem) || !HasItem(pOther))
            return;
        OnSwapItems(pItem, pOther);
        if (!strip.IsAlive() || !HasItem(pItem))
            return;
    }
}

void CQTKTabManager::TrackReorder(HWND hWnd, int x, int y, CQTKTabManagerItem* pItem)
{
    CQTKTabManagerItem* pRemembered = m_pSelected;
    // While they are held, no other tab can take the address of one the loop's messages removed.
    const CQTKTargetReference holdItem(pItem);
    std::optional<CQTKTargetReference> holdRemembered;
    if (pRemembered)
        holdRemembered.emplace(pRemembered);
    // The dragged tab is made selected directly, with no notice to the host, so it draws as
    // selected during the drag.
    m_pSelected = pItem;
    CQTKTabPaintManager* pPaintManager = GetPaintManager();
    if (pPaintManager && pPaintManager->m_bHotTracking)
        m_pHighlighted = pItem;
    Reposition();

    CArray<CRect, const CRect&> slots;
    // Slots are taken after the relayout, so they match the strip as drawn when the drag starts.
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        slots.Add(m_arrItems[i]->m_rcItem);
    // Kept to tell the host where the tab started once the drag ends.
    const int nStart = pItem->m_nIndex;
    CPoint ptLast(x, y);
    BOOL bInside = TRUE;
    const TrackEnd ending = RunTrackLoop(hWnd, pItem, &slots, ptLast, bInside);
    if (ending == TrackStripGone)
        return;

    if (ending == TrackItemGone)
    {
        // The dragged tab left the strip: nothing to select or move, and the selection it stood
        // in for goes back to the tab that had it, when that is still there.
        if (m_pHighlighted == pItem)
            m_pHighlighted = nullptr;
        if (m_pSelected == pItem)
            m_pSelected = HasItem(pRemembered) ? pRemembered : nullptr;
        TrackHotItem(hWnd, ptLast.x, ptLast.y);
        RedrawControl(nullptr, FALSE);
        return;
    }
    TrackHotItem(hWnd, ptLast.x, ptLast.y);
    // The earlier selection is put back first, so SelectItem reports a real change from it; if the
    // dragged tab was already selected, SetSelectedItem sees no change and does nothing.
    m_pSelected = HasItem(pRemembered) ? pRemembered : nullptr;
    const CQTKLifetimeToken::CWatch strip = m_lifetime.Watch();
    SelectItem(pItem);
    // The host heard of the selection and may have changed the strip meanwhile.
    if (strip.IsAlive() && HasItem(pItem) && pItem->m_nIndex != nStart)
        OnItemMoved(pItem, nStart, pItem->m_nIndex);
}

BOOL CQTKTabManager::PerformKeyDown(HWND hWnd, UINT nKey)
{
    const int count = GetItemCount();
    if (count == 0)
        return FALSE;
    // Read once, before any click changes the selection.
    const int selected = SelectedIndex();
    auto forward = [&]() {
        // Forward does nothing without a selection or on the last index; back does nothing on
        // index 0.
        if (m_pSelected && selected < count - 1)
            ClickItem(FindNextVisibleItem(selected, +1));
    };
    auto back = [&]() {
        if (m_pSelected && selected > 0)
            ClickItem(FindNextVisibleItem(selected, -1));
    };
    const BOOL bHorizontal = IsHorizontal();
    // In a right-to-left window, Left and Right trade directions.
    const BOOL bRtl = hWnd && (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    switch (nKey)
    {
    case VK_HOME:
        ClickItem(FindNextVisibleItem(-1, +1));
        return TRUE;
    case VK_END:
        ClickItem(FindNextVisibleItem(count, -1));
        return TRUE;
    case VK_LEFT:
        // Arrows across the strip's direction are still consumed but move nothing; Up and Down act
        // only on a vertical strip.
        if (bHorizontal)
            bRtl ? forward() : back();
        return TRUE;
    case VK_RIGHT:
        if (bHorizontal)
            bRtl ? back() : forward();
        return TRUE;
    case VK_UP:
        if (!bHorizontal)
            back();
        return TRUE;
    case VK_DOWN:
        if (!bHorizontal)
            forward();
        return TRUE;
    }
    return FALSE;
}

INT_PTR CQTKTabManager::ToolHitTest(HWND hWnd, int x, int y, TOOLINFOW* pInfo)
{
    if (IsMouseLocked())
        return -1;
    int index = -1;
    if (CQTKTabManagerNavigateButton* pButton = NavigateButtonFromPoint(x, y, FALSE, &index))
    {
        // A button under the pointer settles the question: without tooltip text nothing shows,
        // even for the tab beneath it.
        if (pButton->GetTooltip().IsEmpty())
            return -1;
        CQTKToolTipContext::InitToolInfo(pInfo, hWnd, pButton->GetRect(), index, pButton->GetTooltip());
        return index;
    }
    CQTKTabManagerItem* pItem = ItemFromPoint(x, y);
    if (!pItem)
        return -1;
    CQTKTabPaintManager* pPaintManager = GetPaintManager();
    const int mode = pPaintManager ? pPaintManager->m_nToolTipMode : 0;
    // Mode 0 never shows tab tips, mode 2 only for truncated tabs, and every other mode for every
    // tab that has tip text.
    if (mode == 0 || (mode == 2 && !pItem->IsTruncated()))
        return -1;
    const CString text = ItemTooltip(pItem);
    if (text.IsEmpty())
        return -1;
    const CString caption = ItemCaption(pItem);
    CQTKToolTipContext::InitToolInfoExtended(pInfo, hWnd, pItem->m_rcItem, pItem->m_nIndex, text, caption, text,
                                             nullptr);
    // The tool id is the tab's index, so moving to another tab changes the id.
    return pItem->m_nIndex;
}
