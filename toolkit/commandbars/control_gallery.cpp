// The gallery control: layout, drawing, hot tracking with live preview, keyboard navigation and
// scrolling. Accessibility is in control_gallery_accessible.cpp.
#include "toolkit/commandbars/control_gallery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_gallery_popup_bar.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/tooltip_context.h"
#include "toolkit/themes/paint_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"

QTK_IMPLEMENT_SERIAL(CQTKControlGallery, CQTKControlPopup, QTK_SERIAL_SCHEMA)

namespace
{
// A drag starts once the pointer left the press point by more than this, on either axis.
const int kDragThreshold = 4;
// The wheel scrolls by this many item heights.
const int kWheelItems = 3;
// Animated scrolls reach their target in this many steps while the button is pressed slowly,
// and in fewer once the auto-repeat runs fast.
const double kSlowSteps = 8.0;
const double kFastSteps = 3.0;
// A repeat delay above this many milliseconds counts as slow and uses kSlowSteps; at or below it,
// kFastSteps.
const int kFastRepeatLimit = 200;
// Codes of the scroll base's loop (the SB_* codes) that the gallery handles.
const int kLineUp = SB_LINEUP;
const int kLineDown = SB_LINEDOWN;
const int kPageUp = SB_PAGEUP;
const int kPageDown = SB_PAGEDOWN;
const int kThumbTrack = SB_THUMBTRACK;
const int kTop = SB_TOP;
const int kBottom = SB_BOTTOM;
const int kEndScroll = SB_ENDSCROLL;

// The combo drop-down that shows a gallery keeps the gallery's hot item across layouts.
BOOL IsComboGalleryDropDown(const CQTKCommandBar* bar)
{
    // IsKindOf also matches subclasses of the combo's gallery popup bar, and a null bar never
    // matches.
    return bar && bar->IsKindOf(RUNTIME_CLASS(CQTKControlComboBoxGalleryPopupBar));
}
} // namespace

CQTKControlGallery::CQTKControlGallery()
{
    Type = qtkControlGallery;
    // The default size is 120 by 60 logical pixels, scaled to the current DPI.
    Width = DpiScaleHorizontal(120);
    Height = DpiScaleVertical(60);
    Flags |= qtkFlagShowPopupBarToolTip;
    // The popup opens over the gallery: no shadow is joined along it.
    ConnectShadow = FALSE;
    m_bVertical = TRUE;
}

CQTKControlGallery::~CQTKControlGallery()
{
    // The timer is killed first, since the parent owns it; detaching then unregisters the gallery
    // from its item collection.
    StopAnimation();
    AttachItems(nullptr);
}

// --- items -----------------------------------------------------------------------------------

CQTKControlGalleryItems* CQTKControlGallery::ResolveItems() const
{
    // Items come only through the action; without an action, or when the action's object is not a
    // gallery item collection, there are none.
    if (!Action)
        return nullptr;
    return DYNAMIC_DOWNCAST(CQTKControlGalleryItems, Action->GetGalleryItems());
}

CQTKControlGalleryItems* CQTKControlGallery::GetItems() const
{
    return ResolveItems();
}

void CQTKControlGallery::AttachItems(CQTKControlGalleryItems* pItems)
{
    // Attaching the collection already held changes nothing, so its positions and hot item
    // survive.
    if (pItems == m_pAttachedItems)
        return;
    // The positions point into the collection being left.
    DropPositions();
    // Registration pairs with this unregister; OnItemsGone is the other way out, which only clears
    // the pointer.
    if (m_pAttachedItems)
        m_pAttachedItems->UnregisterGallery(this);
    m_pAttachedItems = pItems;
    if (m_pAttachedItems)
        m_pAttachedItems->RegisterGallery(this);
}

void CQTKControlGallery::OnItemsGone()
{
    m_pAttachedItems = nullptr;
    DropPositions();
}

// Everything indexed by item position is reset together, so no hot or pressed index can point past
// a shorter list, and the next reader lays out again.
void CQTKControlGallery::DropPositions()
{
    m_arrPositions.clear();
    m_nContentHeight = 0;
    m_nHotItem = -1;
    m_bPressedItem = FALSE;
    m_bHasPressPoint = FALSE;
    m_bLayoutPending = TRUE;
}

// The layout is lazy: every reader of positions, content height or the items rectangle passes
// through here first.
void CQTKControlGallery::EnsureLayout() const
{
    // A cache refill: the gallery is never a const object, only read through const operations.
    if (m_bLayoutPending)
        const_cast<CQTKControlGallery*>(this)->Reposition();
}

int CQTKControlGallery::GetContentHeight() const
{
    EnsureLayout();
    return m_nContentHeight;
}

int CQTKControlGallery::GetPositionCount() const
{
    EnsureLayout();
    return (int)m_arrPositions.size();
}

const CQTKControlGallery::GALLERYITEM_POSITION& CQTKControlGallery::GetPosition(int nIndex) const
{
    EnsureLayout();
    // There is no bounds check; callers must pass an index below GetPositionCount.
    return m_arrPositions[nIndex];
}

int CQTKControlGallery::GetItemCount() const
{
    CQTKControlGalleryItems* items = GetItems();
    return items ? items->GalleryItemsCount() : 0;
}

CQTKControlGalleryItem* CQTKControlGallery::GetItem(int nIndex) const
{
    CQTKControlGalleryItems* items = GetItems();
    return items ? items->GetItem(nIndex) : nullptr;
}

BOOL CQTKControlGallery::IsItemChecked(CQTKControlGalleryItem* pItem) const
{
    // Checked means the item's Id equals the stored checked Id, so several items sharing that Id
    // all show as checked.
    return pItem && pItem->Id == m_nCheckedId;
}

void CQTKControlGallery::SetCheckedItem(int nId)
{
    if (nId == m_nCheckedId)
        return;
    m_nCheckedId = nId;
    // The whole control is invalidated, not only the checked item.
    RedrawScrollBar();
}

BOOL CQTKControlGallery::HasDropDown() const
{
    // Having a drop-down bar turns the scroll strip into up, down and "more" buttons, and makes
    // line scrolls animate.
    return CommandBar != nullptr;
}

CQTKControlGalleryPaintManager* CQTKControlGallery::GalleryPaintManager() const
{
    CQTKPaintManager* paintManager = ResolvePaintManager();
    return paintManager ? paintManager->GetGalleryPaintManager() : nullptr;
}

void CQTKControlGallery::SetAction(CQTKControlAction* pAction)
{
    // Items are attached before laying out, so that Reposition sees the new action's collection.
    CQTKControlPopup::SetAction(pAction);
    AttachItems(GetItems());
    if (pAction)
        Reposition();
}

void CQTKControlGallery::OnActionChanged(int nProperty)
{
    CQTKControlPopup::OnActionChanged(nProperty);
    // Only a change of the gallery-items property rebinds the collection and resets the layout.
    if (nProperty != qtkActionPropertyGalleryItems)
        return;
    AttachItems(GetItems());
    OnItemsChanged();
}

void CQTKControlGallery::OnItemsChanged()
{
    // The positions go before any item can; the layout waits for its next reader, and one
    // invalidation covers every change until then.
    const BOOL pending = m_bLayoutPending && m_arrPositions.empty();
    DropPositions();
    // The scroll position goes back to the top, since offsets of the old layout mean nothing for
    // the new items.
    m_nScrollPos = 0;
    m_nScrollTarget = 0;
    StopAnimation();
    CancelPreview();
    if (!pending)
        RedrawScrollBar();
}

// --- margins and layout ----------------------------------------------------------------------

BOOL CQTKControlGallery::HasNextVisibleInPopup() const
{
    // Only in a popup bar, without borders, with any later visible control in the same collection;
    // that control then gets a 2 pixel gap below the items.
    if (!Parent || Parent->GetType() != qtkBarTypePopup || ShowBorders || !Controls)
        return FALSE;
    for (int i = Index + 1; i < Controls->GetCount(); ++i) {
        CQTKControl* next = Controls->ControlAt(i);
        if (next && next->IsVisible())
            return TRUE;
    }
    return FALSE;
}

CRect CQTKControlGallery::GetItemsMargins() const
{
    // Example: borders on, no drop-down, a 17 pixel vertical scroll bar and a zero GalleryMargin
    // give margins of 1, 1, 18, 1.
    CRect margins(0, 0, 0, 0);
    if (ShowBorders)
        margins = CRect(1, 1, 1, 1);
    if (ShowScrollBar && Parent) {
        if (HasDropDown()) {
            if (CQTKControlGalleryPaintManager* family = GalleryPaintManager())
                margins.right += family->m_nButtonColumnWidth;
        } else if (CQTKScrollBarPaintManager* bar = GetScrollBarPaintManager()) {
            margins.right += bar->m_cxVScroll;
        }
    }
    // This assigns rather than adds, so a border's 1 pixel becomes 2, not 3, before GalleryMargin
    // is added.
    if (HasNextVisibleInPopup())
        margins.bottom = 2;
    margins.left += GalleryMargin.left;
    margins.top += GalleryMargin.top;
    margins.right += GalleryMargin.right;
    margins.bottom += GalleryMargin.bottom;
    return margins;
}

CRect CQTKControlGallery::GetItemsRect() const
{
    // The automatic scroll bar's strip is decided by the layout.
    EnsureLayout();
    const CRect margins = GetItemsMargins();
    CRect area = Rect;
    area.left += margins.left;
    area.top += margins.top;
    area.right -= margins.right;
    area.bottom -= margins.bottom;
    return area;
}

void CQTKControlGallery::LayoutItems()
{
    const CRect area = GetItemsRect();
    CQTKControlGalleryItems* items = GetItems();
    const int count = items ? items->GalleryItemsCount() : 0;
    // Every item keeps an entry, even null or hidden ones with an empty rectangle, so position
    // indices always equal item indices.
    m_arrPositions.assign(count, GALLERYITEM_POSITION());
    int x = area.left;
    int y = area.top;
    int rowHeight = 0;
    BOOL newRow = TRUE;
    for (int i = 0; i < count; ++i) {
        GALLERYITEM_POSITION& pos = m_arrPositions[i];
        pos.pItem = items->GetItem(i);
        pos.bBeginRow = FALSE;
        pos.rcItem.SetRectEmpty();
        if (!pos.pItem)
            continue;
        const CSize size = pos.pItem->GetSize();
        // A heading takes a full-width row of its own, with a 1 pixel gap below it, and starts a
        // fresh row for the next item.
        if (pos.pItem->Label) {
            // Without labels a heading takes no room at all.
            if (!ShowLabels)
                continue;
            y += rowHeight;
            pos.rcItem = CRect(area.left, y, area.right, y + size.cy);
            pos.bBeginRow = TRUE;
            y = pos.rcItem.bottom + 1;
            x = area.left;
            rowHeight = 0;
            newRow = TRUE;
            continue;
        }
        // An item of width 0 fills the whole row.
        const int width = size.cx == 0 ? area.right - area.left : size.cx;
        // The first item of a row is placed without a width test, so an item wider than the area
        // still gets a row of its own.
        if (newRow) {
            pos.bBeginRow = TRUE;
            newRow = FALSE;
        } else if (x + width > area.right) {
            y += rowHeight;
            x = area.left;
            rowHeight = 0;
            pos.bBeginRow = TRUE;
        }
        pos.rcItem = CRect(x, y, x + width, y + size.cy);
        rowHeight = std::max(rowHeight, (int)size.cy);
        x += width;
    }
    // Example: two rows of 40 pixel items leave y at area top + 40, so the content is 40 + 40 =
    // 80; a trailing heading instead counts its 1 pixel gap.
    m_nContentHeight = count == 0 ? 0 : rowHeight + y - area.top;
}

void CQTKControlGallery::Reposition()
{
    // Without a parent, or shown as a button, nothing is laid out and the layout stays pending.
    if (!Parent || IsShownAsButton())
        return;
    AttachItems(GetItems());
    // The flag is cleared before LayoutItems, because LayoutItems calls GetItemsRect, which calls
    // EnsureLayout and would otherwise come back here.
    m_bLayoutPending = FALSE;
    // The automatic bar is tried off first; only an overflow turns it on, and the layout runs
    // again because the narrower area may wrap rows differently.
    if (AutomaticScrollBar) {
        ShowScrollBar = FALSE;
        LayoutItems();
        if (m_nContentHeight > GetItemsRect().Height()) {
            ShowScrollBar = TRUE;
            LayoutItems();
        }
    } else {
        LayoutItems();
    }
    // The position is clamped to the new content, so shrinking content pulls the view back to the
    // last full page.
    const int maxPos = std::max(0, m_nContentHeight - GetItemsRect().Height());
    if (m_nScrollPos > maxPos)
        m_nScrollPos = maxPos;
    // While animating, the target is kept so the scroll still finishes.
    if (!m_bAnimating)
        m_nScrollTarget = m_nScrollPos;
    UpdateScrollBar();
}

void CQTKControlGallery::UpdateScrollBar()
{
    UpdateScrollGeometry();
}

void CQTKControlGallery::SetRect(CRect rc)
{
    // Only a real change of rectangle triggers a layout.
    const BOOL changed = rc != Rect;
    CQTKControlPopup::SetRect(rc);
    if (changed)
        Reposition();
}

void CQTKControlGallery::OnCalcDynamicSize(DWORD dwMode)
{
    CQTKControlPopup::OnCalcDynamicSize(dwMode);
    // Sizing clears the pressed state and unhides the selection.
    m_bHideSelection = FALSE;
    m_bPressedItem = FALSE;
    // A combo's gallery keeps the item the combo selected while its drop-down is laid out.
    if (!IsComboGalleryDropDown(Parent))
        m_nHotItem = -1;
}

CRect CQTKControlGallery::GetItemRect(int nIndex) const
{
    // GetPositionCount brings the layout up to date before the array is read.
    if (nIndex < 0 || nIndex >= GetPositionCount())
        return CRect(0, 0, 0, 0);
    CRect rc = m_arrPositions[nIndex].rcItem;
    if (rc.IsRectEmpty())
        return CRect(0, 0, 0, 0);
    // The rectangle moves into view coordinates and is cut to the items area, so a half-scrolled
    // item gives only its visible part.
    rc.OffsetRect(0, -m_nScrollPos);
    CRect clipped;
    clipped.IntersectRect(&rc, GetItemsRect());
    return clipped;
}

int CQTKControlGallery::HitTestItem(CPoint point, CRect* prcItem) const
{
    // Disabled, or shown as a button, the gallery hits no item.
    if (!ResolveEnabled() || IsShownAsButton())
        return -1;
    EnsureLayout();
    const CRect area = GetItemsRect();
    if (!area.PtInRect(point))
        return -1;
    for (int i = 0; i < GetPositionCount(); ++i) {
        const GALLERYITEM_POSITION& pos = m_arrPositions[i];
        if (pos.rcItem.IsRectEmpty())
            continue;
        CRect rc = pos.rcItem;
        rc.OffsetRect(0, -m_nScrollPos);
        // Row tops never decrease in item order, so the first entry below the area ends the
        // search.
        if (rc.top >= area.bottom)
            break;
        if (!rc.PtInRect(point))
            continue;
        // A disabled item under the point is passed over, while a heading under it means no hit at
        // all.
        if (pos.pItem && !pos.pItem->Enabled)
            continue;
        if (pos.pItem && pos.pItem->Label)
            return -1;
        if (prcItem)
            *prcItem = rc;
        return i;
    }
    return -1;
}

// --- size and customisation ------------------------------------------------------------------

CSize CQTKControlGallery::MeasureSize(CDC* pDC)
{
    if (IsShownAsButton()) {
        // The popup button's own size: the gallery's width and height would pass for fixed ones.
        const int width = Width, height = Height;
        Width = Height = 0;
        const CSize size = CQTKControlPopup::MeasureSize(pDC);
        Width = width;
        Height = height;
        return size;
    }
    CSize size(Width, Height);
    // A resizable gallery with items is never measured narrower than its customize minimum.
    if (Resizable && GetItems())
        size.cx = std::max((int)size.cx, GetCustomizeMinWidth());
    return size;
}

int CQTKControlGallery::GetCustomizeMinWidth() const
{
    // Inside the popup of another gallery, the minimum width is that owner gallery's width.
    if (Parent && Parent->GetType() == qtkBarTypePopup) {
        CQTKPopupBar* popup = DYNAMIC_DOWNCAST(CQTKPopupBar, Parent);
        CQTKControl* owner = popup ? popup->GetParentControl() : nullptr;
        if (owner && owner->GetType() == qtkControlGallery)
            return owner->Width;
    }
    const CRect margins = GetItemsMargins();
    CQTKControlGalleryItems* items = GetItems();
    const int itemWidth = items ? items->ItemSize.cx : 0;
    // Example: margins of 1 and 18 with items of width 0 give 1 + 18 + 16 = 35.
    return margins.left + margins.right + std::max(itemWidth, 16);
}

int CQTKControlGallery::GetCustomizeMinHeight() const
{
    const CRect margins = GetItemsMargins();
    CQTKControlGalleryItems* items = GetItems();
    const int itemHeight = items ? items->ItemSize.cy : 0;
    // At least 32 pixels, however small the margins and items are.
    return std::max(32, static_cast<int>(margins.top + margins.bottom) + itemHeight);
}

BOOL CQTKControlGallery::IsCustomizeResizeAllowed() const
{
    return Resizable != 0 && GetItems() != nullptr && !IsShownAsButton();
}

// Shown as a button, the popup's normal exclusion applies; otherwise the rectangle shrinks to a
// point just left of the top-left corner.
void CQTKControlGallery::AdjustExcludeRect(CRect& rc, BOOL bVertical)
{
    if (IsShownAsButton()) {
        CQTKControlPopup::AdjustExcludeRect(rc, bVertical);
        return;
    }
    // The drop-down opens over the gallery, from its top-left corner.
    rc = CRect(rc.left - 1, rc.top, rc.left - 1, rc.top);
}

// --- drawing ---------------------------------------------------------------------------------

BOOL CQTKControlGallery::IsTransparent() const
{
    return Transparent;
}

void CQTKControlGallery::DrawBackground(CDC* pDC, CRect rc)
{
    if (CQTKControlGalleryPaintManager* family = GalleryPaintManager())
        family->FillControl(pDC, this, rc);
}

void CQTKControlGallery::Draw(CDC* pDC)
{
    if (IsShownAsButton()) {
        CQTKControlPopup::Draw(pDC);
        return;
    }
    EnsureLayout();
    DrawBackground(pDC, Rect);
    CQTKControlGalleryItems* items = GetItems();
    const CRect area = GetItemsRect();
    // An empty items area skips the items but still draws the background and the scroll strip.
    if (items && !area.IsRectEmpty()) {
        // Items scrolled half out of the area are cut at its edges.
        const int saved = ::SaveDC(pDC->GetSafeHdc());
        ::IntersectClipRect(pDC->GetSafeHdc(), area.left, area.top, area.right, area.bottom);
        const BOOL enabled = ResolveEnabled();
        for (int i = 0; i < GetPositionCount(); ++i) {
            const GALLERYITEM_POSITION& pos = m_arrPositions[i];
            if (pos.rcItem.IsRectEmpty() || !pos.pItem)
                continue;
            CRect rc = pos.rcItem;
            rc.OffsetRect(0, -m_nScrollPos);
            if (rc.bottom < area.top)
                continue;
            // Items are in row order, so the first one starting below the area ends the loop;
            // items wholly above it are skipped.
            if (rc.top > area.bottom)
                break;
            const BOOL itemEnabled = pos.pItem->Enabled && enabled;
            const BOOL selected = i == m_nHotItem && !m_bHideSelection;
            const BOOL pressed = selected && m_bPressedItem;
            const BOOL checked = IsItemChecked(pos.pItem);
            // When the collection's PreDrawItem answers TRUE it has drawn the item itself, and the
            // item's own Draw is skipped.
            if (!items->PreDrawItem(pDC, this, pos.pItem, rc, itemEnabled, selected, pressed, checked))
                pos.pItem->Draw(pDC, this, rc, itemEnabled, selected, pressed, checked);
        }
        ::RestoreDC(pDC->GetSafeHdc(), saved);
    }
    if (!ShowScrollBar)
        return;
    // With a drop-down the strip is the gallery paint manager's buttons; otherwise it is a plain
    // scroll bar.
    if (HasDropDown()) {
        if (CQTKControlGalleryPaintManager* family = GalleryPaintManager())
            family->DrawScrollButtons(pDC, this);
    } else if (CQTKScrollBarPaintManager* bar = GetScrollBarPaintManager()) {
        bar->DrawScrollBar(pDC, this);
    }
}

// --- paint source ----------------------------------------------------------------------------

BOOL CQTKControlGallery::IsGalleryEnabled() const
{
    return ResolveEnabled();
}

int CQTKControlGallery::GetGalleryStyle() const
{
    return ResolveStyle();
}

int CQTKControlGallery::GetGallerySelected() const
{
    return Selected;
}

BOOL CQTKControlGallery::IsGalleryTransparent() const
{
    return IsTransparent();
}

BOOL CQTKControlGallery::IsGalleryBorderShown() const
{
    return ShowBorders;
}

CRect CQTKControlGallery::GetGalleryRect() const
{
    return Rect;
}

int CQTKControlGallery::GetGallerySelectedItem() const
{
    // A hidden selection reports no selected item, even while the hot index is kept.
    return m_bHideSelection ? -1 : m_nHotItem;
}

int CQTKControlGallery::GetGalleryParentBarType() const
{
    return Parent ? Parent->GetType() : qtkBarTypeNormal;
}

int CQTKControlGallery::GetGalleryParentBarPosition() const
{
    return Parent ? Parent->GetPosition() : qtkBarNone;
}

BOOL CQTKControlGallery::IsScrollPartEnabled(int nCode) const
{
    if (!ResolveEnabled())
        return FALSE;
    // Without a drop-down every part stays enabled and the scroll bar base decides; with one, up
    // needs a position above 0, and down a position below the last full page.
    if (!HasDropDown())
        return TRUE;
    if (nCode == QTK_HTSCROLLUP)
        return m_nScrollPos > 0;
    if (nCode == QTK_HTSCROLLDOWN)
        return m_nScrollPos < GetContentHeight() - GetItemsRect().Height();
    return TRUE;
}

CQTKScrollBase* CQTKControlGallery::GetGalleryScrollBase() const
{
    // The gallery is itself the scroll base, so scroll state lives in the control.
    return const_cast<CQTKControlGallery*>(this);
}

// --- scroll base -----------------------------------------------------------------------------

CWnd* CQTKControlGallery::GetParentWindow() const
{
    return Parent;
}

BOOL CQTKControlGallery::IsScrollBarEnabled() const
{
    return ResolveEnabled();
}

CQTKScrollBarPaintManager* CQTKControlGallery::GetScrollBarPaintManager() const
{
    CQTKPaintManager* paintManager = ResolvePaintManager();
    return paintManager ? paintManager->GetScrollBarPaintManager() : nullptr;
}

QTKScrollMetrics CQTKControlGallery::GetScrollMetrics() const
{
    if (CQTKScrollBarPaintManager* bar = GetScrollBarPaintManager())
        return bar->GetScrollMetrics();
    // Without a scroll bar paint manager the system's scroll sizes are used.
    QTKScrollMetrics metrics = {::GetSystemMetrics(SM_CXHSCROLL), ::GetSystemMetrics(SM_CYVSCROLL), 0};
    return metrics;
}

void CQTKControlGallery::GetScrollBarRect(RECT* rect)
{
    EnsureLayout();
    ::SetRectEmpty(rect);
    if (!ShowScrollBar)
        return;
    int width = 0;
    if (HasDropDown()) {
        if (CQTKControlGalleryPaintManager* family = GalleryPaintManager())
            width = family->m_nButtonColumnWidth;
    } else if (CQTKScrollBarPaintManager* bar = GetScrollBarPaintManager()) {
        width = bar->m_cxVScroll;
    }
    CRect rc = Rect;
    if (ShowBorders)
        rc.DeflateRect(1, 1);
    // The strip's width comes from the same source as GetItemsMargins, so it covers exactly the
    // room the margins reserved, inside any border.
    rc.left = rc.right - width;
    if (HasNextVisibleInPopup())
        rc.bottom -= 2;
    *rect = rc;
}

void CQTKControlGallery::GetScrollInfo(SCROLLINFO* si)
{
    EnsureLayout();
    const int areaHeight = std::max(0, (int)GetItemsRect().Height());
    si->cbSize = sizeof(SCROLLINFO);
    si->fMask = SIF_ALL;
    si->nMin = 0;
    // Example: content 200 and area 80 give nMax 199 and page 80, so positions run from 0 to 120.
    si->nMax = std::max(0, m_nContentHeight - 1);
    si->nPage = (UINT)areaHeight;
    si->nPos = m_nScrollPos;
    si->nTrackPos = m_nScrollPos;
}

void CQTKControlGallery::ComputeGeometry(const RECT& rect, QTKScrollBarPosInfo* info, const SCROLLINFO& si)
{
    if (!HasDropDown()) {
        CQTKScrollBase::ComputeGeometry(rect, info, si);
        return;
    }
    // Up, down and "more" stacked from the top of the strip; there is no thumb.
    CQTKControlGalleryPaintManager* family = GalleryPaintManager();
    const int up = family ? family->m_nUpButtonHeight : 0;
    const int down = family ? family->m_nDownButtonHeight : 0;
    const int ht = info->ht;
    // The structure is zeroed except for the hot part, which belongs to the tracking state and
    // must survive a recompute.
    std::memset(info, 0, sizeof(*info));
    info->ht = ht;
    info->rc = rect;
    info->fVert = TRUE;
    info->posMin = si.nMin;
    info->posMax = si.nMax;
    info->page = (int)si.nPage;
    info->pos = si.nPos;
    info->pxStart = rect.top;
    info->pxEnd = rect.bottom;
    info->pxAcrossStart = rect.left;
    info->pxAcrossEnd = rect.right;
    info->pxFirstArrowEnd = rect.top + up;
    info->pxSecondArrowStart = rect.top + up;
    info->pxThumbStart = info->pxThumbEnd = info->pxSecondArrowStart;
    // The thumb and track are empty at the end of the up button; with a 20 pixel up and 20 pixel
    // down button at top 0 the "more" button starts below pixel 39.
    info->pxTrackStart = info->pxSecondArrowStart;
    // Below the down button everything is the "more" button.
    info->pxExtraLimit = rect.top + up + down - 1;
}

void CQTKControlGallery::RedrawScrollBar()
{
    // The whole control rectangle is invalidated, not only the strip; without a parent window
    // nothing happens.
    if (Parent && Parent->GetSafeHwnd())
        ::InvalidateRect(Parent->GetSafeHwnd(), &Rect, FALSE);
}

void CQTKControlGallery::StopAnimation()
{
    if (!m_bAnimating)
        return;
    m_bAnimating = FALSE;
    // The timer belongs to the parent window, so it can only be killed while that window exists.
    if (Parent && Parent->GetSafeHwnd())
        ::KillTimer(Parent->GetSafeHwnd(), QTK_SCROLL_ANIMATION_TIMER);
}

void CQTKControlGallery::SetScrollPos(int nPos)
{
    EnsureLayout();
    const int maxPos = std::max(0, m_nContentHeight - GetItemsRect().Height());
    // The position is clamped to the range 0 through content minus area height.
    nPos = std::max(0, std::min(nPos, maxPos));
    // A running animation is stopped, and the position counts as changed so the stop shows.
    const BOOL wasAnimating = m_bAnimating;
    StopAnimation();
    // Stopping an animation always repaints, even when the clamped position equals the current
    // one.
    if (!wasAnimating && nPos == m_nScrollPos)
        return;
    m_nScrollPos = nPos;
    m_nScrollTarget = nPos;
    // The animation is already stopped, so Reposition sets the target to the new position as well.
    Reposition();
    UpdateScrollBar();
    RedrawScrollBar();
}

void CQTKControlGallery::EnsureVisible(int nIndex)
{
    // Nothing scrolls without a window, items or a valid index, and an item with an empty
    // rectangle is never brought into view.
    if (!Parent || !Parent->GetSafeHwnd() || !GetItems() || nIndex < 0 || nIndex >= GetPositionCount())
        return;
    const CRect area = GetItemsRect();
    const CRect rc = m_arrPositions[nIndex].rcItem;
    if (rc.IsRectEmpty())
        return;
    const int areaHeight = area.Height();
    const int top = rc.top - area.top;
    const int bottom = rc.bottom - area.top;
    // An item above the view scrolls to its top; one below scrolls until its bottom meets the
    // area's bottom.
    if (top < m_nScrollPos) {
        int newPos = top;
        // The group heading above the item comes into view too when both fit.
        if (ShowLabels) {
            for (int i = nIndex - 1; i >= 0; --i) {
                const GALLERYITEM_POSITION& pos = m_arrPositions[i];
                if (pos.rcItem.IsRectEmpty())
                    continue;
                // The walk back stops once a row lies more than one area height above, and a
                // heading is brought in only if the item's bottom still fits; with area 100,
                // heading at 0 and item at 90 to 130, the item's top is used.
                if (rc.top - pos.rcItem.top > areaHeight)
                    break;
                if (pos.pItem && pos.pItem->Label) {
                    if (rc.bottom - pos.rcItem.top <= areaHeight)
                        newPos = pos.rcItem.top - area.top;
                    break;
                }
            }
        }
        SetScrollPos(newPos);
    } else if (bottom > m_nScrollPos + areaHeight) {
        SetScrollPos(bottom - areaHeight);
    }
}

int CQTKControlGallery::ScrollToItem(int nIndex)
{
    // Answers -1 for an index out of range, else 0 after scrolling.
    if (nIndex < 0 || nIndex >= GetPositionCount())
        return -1;
    SetScrollPos(m_arrPositions[nIndex].rcItem.top);
    return 0;
}

void CQTKControlGallery::DoScroll(int code, int pos)
{
    EnsureLayout();
    CQTKControlGalleryItems* items = GetItems();
    const int itemHeight = items ? items->ItemSize.cy : 0;
    const int areaHeight = GetItemsRect().Height();
    // While animating, steps start from the target, so repeated line presses add up instead of
    // restarting from the moving position.
    const int from = m_bAnimating ? m_nScrollTarget : m_nScrollPos;
    int to;
    switch (code) {
    case kLineUp: to = from - itemHeight; break;
    case kLineDown: to = from + itemHeight; break;
    case kPageUp: to = from - areaHeight; break;
    case kPageDown: to = from + areaHeight; break;
    case kThumbTrack: to = pos; break;
    case kTop: to = 0; break;
    // Bottom asks for the whole content height; SetScrollPos clamps it to the last full page.
    case kBottom: to = m_nContentHeight; break;
    case kEndScroll: to = from; break;
    default: return;
    }
    // Only line scrolls and the end of a scroll animate, and only with a drop-down; every other
    // code jumps at once.
    const BOOL animated = HasDropDown() && (code == kLineUp || code == kLineDown || code == kEndScroll);
    if (!animated) {
        SetScrollPos(to);
        return;
    }
    const int maxPos = std::max(0, m_nContentHeight - areaHeight);
    const int target = std::max(0, std::min(to, maxPos));
    // A target already reached, after clamping, starts no animation.
    if (target == from)
        return;
    m_nScrollTarget = target;
    // A held button repeats quickly: the rows then pass in fewer, longer steps.
    const double steps = m_nRepeatDelay > kFastRepeatLimit ? kSlowSteps : kFastSteps;
    // Example: 40 pixels to go gives steps of 5 on slow repeats, and 13.33 on fast ones, which the
    // timer truncates to 13.
    double step = (target - m_nScrollPos) / steps;
    // A step never drops below one pixel in either direction, so the animation always ends.
    if (std::fabs(step) < 1.0)
        step = step < 0 ? -1.0 : 1.0;
    m_dScrollStep = step;
    m_bAnimating = TRUE;
    if (Parent && Parent->GetSafeHwnd())
        ::SetTimer(Parent->GetSafeHwnd(), QTK_SCROLL_ANIMATION_TIMER, QTK_GALLERY_ANIMATION_PERIOD, nullptr);
    // The first step runs at once instead of waiting a timer period.
    OnAnimationTimer();
}

void CQTKControlGallery::OnAnimationTimer()
{
    if (!m_bAnimating)
        return;
    const int remaining = m_nScrollTarget - m_nScrollPos;
    // When what remains fits in one step the position snaps to the target; with 40 pixels and
    // steps of 13 it goes 13, 26, 39, then 40.
    if (std::abs(remaining) <= std::fabs(m_dScrollStep)) {
        m_nScrollPos = m_nScrollTarget;
        StopAnimation();
    } else {
        m_nScrollPos += (int)m_dScrollStep;
    }
    Reposition();
    UpdateScrollBar();
    RedrawScrollBar();
    // Painting at once makes every step visible rather than merging steps into one later paint.
    if (Parent && Parent->GetSafeHwnd())
        ::UpdateWindow(Parent->GetSafeHwnd());
}

// --- hot item and preview --------------------------------------------------------------------

void CQTKControlGallery::NotifyPreview(UINT nCode)
{
    NotifyOwner(nCode);
}

void CQTKControlGallery::StartPreview()
{
    // The owner may remove the gallery at the first notice; the second reads it.
    CQTKTargetReference keep(this);
    // The start notice goes out once per preview; each call after it only reports a change.
    if (!m_bPreview) {
        m_bPreview = TRUE;
        NotifyPreview(QTK_GN_PREVIEWSTART);
    }
    NotifyPreview(QTK_GN_PREVIEWCHANGE);
}

void CQTKControlGallery::CancelPreview()
{
    if (!m_bPreview)
        return;
    m_bPreview = FALSE;
    NotifyPreview(QTK_GN_PREVIEWCANCEL);
}

void CQTKControlGallery::OnHotItemChanged()
{
    NotifyOwner(QTK_GN_SELCHANGE);
}

BOOL CQTKControlGallery::IsHotItemValid() const
{
    return m_nHotItem >= 0 && m_nHotItem < GetPositionCount();
}

void CQTKControlGallery::InvalidateItem(int nIndex)
{
    if (!Parent || !Parent->GetSafeHwnd())
        return;
    const CRect rc = GetItemRect(nIndex);
    if (!rc.IsRectEmpty())
        ::InvalidateRect(Parent->GetSafeHwnd(), &rc, FALSE);
}

void CQTKControlGallery::InvalidateItems(int nOld, int nNew)
{
    CQTKControlGalleryItems* items = GetItems();
    if (items && items->InvalidateItemsOnly) {
        InvalidateItem(nOld);
        InvalidateItem(nNew);
    } else {
        RedrawScrollBar();
    }
}

void CQTKControlGallery::SetHotItem(int nIndex)
{
    // The preview notices may remove the gallery before the hot-item notice.
    CQTKTargetReference keep(this);
    const int old = m_nHotItem;
    m_nHotItem = nIndex;
    m_bHideSelection = FALSE;
    m_bPressedItem = FALSE;
    // A keyboard choice is marked, so that a mouse over empty space does not clear it in
    // TrackHotItem.
    m_bKeyboardSelected = TRUE;
    // The old item is invalidated before EnsureVisible may scroll and the new one after, because
    // item rectangles depend on the scroll position.
    InvalidateItems(old, -1);
    EnsureVisible(nIndex);
    InvalidateItems(-1, nIndex);
    if (nIndex != -1) {
        if (Parent && Parent->GetSafeHwnd())
            RaiseWinEvent(EVENT_OBJECT_FOCUS, Parent->GetSafeHwnd(), OBJID_CLIENT, nIndex + 1);
        StartPreview();
    } else {
        CancelPreview();
    }
    OnHotItemChanged();
}

void CQTKControlGallery::HideHighlight()
{
    // The preview notices may remove the gallery before the hot-item notice.
    CQTKTargetReference keep(this);
    m_bHideSelection = TRUE;
    m_bKeyboardSelected = FALSE;
    InvalidateItems(m_nHotItem, -1);
    // An active preview hears one last change for the hidden item before its cancel.
    if (m_bPreview && m_nHotItem != -1)
        NotifyPreview(QTK_GN_PREVIEWCHANGE);
    CancelPreview();
    OnHotItemChanged();
}

void CQTKControlGallery::TrackHotItem(CPoint point)
{
    const int hit = HitTestItem(point);
    // Over empty space, a keyboard-chosen item stays hot.
    if (hit == -1 && m_bKeyboardSelected)
        return;
    // The point (-1, -1) with a hot item hides the highlight, including the preview cancel.
    if (hit == -1 && point == CPoint(-1, -1) && m_nHotItem != -1) {
        HideHighlight();
        return;
    }
    // The preview and hot-item notices may remove the gallery before the drag is judged.
    CQTKTargetReference keep(this);
    // The mouse also takes over its own item when the selection was hidden or chosen by keyboard.
    if (hit != m_nHotItem || m_bHideSelection || m_bKeyboardSelected) {
        const int old = m_nHotItem;
        m_nHotItem = hit;
        m_bHideSelection = FALSE;
        m_bKeyboardSelected = FALSE;
        m_bPressedItem = FALSE;
        InvalidateItems(old, hit);
        // A running preview follows the mouse at once; otherwise a hover timer on the parent is
        // started for the new item.
        if (m_bPreview)
            NotifyPreview(QTK_GN_PREVIEWCHANGE);
        else if (m_nHotItem != -1 && Parent && Parent->GetSafeHwnd())
            ::SetTimer(Parent->GetSafeHwnd(), QTK_TIMER_BAR_HOVER, QTK_GALLERY_HOVER_DELAY, nullptr);
        if (m_nHotItem == -1)
            CancelPreview();
        OnHotItemChanged();
    }
    if (m_bPressedItem && m_bHasPressPoint) {
        const CPoint moved = point - m_ptPressed;
        // Example: with a 4 pixel threshold, a move of 5 pixels on either axis sends the drag
        // notice; it goes out once, because the press point is then cleared.
        if (std::abs(moved.x) > DpiScaleHorizontal(kDragThreshold) ||
            std::abs(moved.y) > DpiScaleVertical(kDragThreshold)) {
            m_bHasPressPoint = FALSE;
            NotifyOwner(QTK_GN_STARTDRAG);
        }
    }
}

// --- mouse -----------------------------------------------------------------------------------

void CQTKControlGallery::OnMouseMove(CPoint point)
{
    if (IsShownAsButton()) {
        CQTKControlPopup::OnMouseMove(point);
        return;
    }
    TrackHotItem(point);
    const int part = ScrollPartAtPoint(point);
    // Only a change of the hot scroll part repaints.
    if (part != m_spi.ht) {
        m_spi.ht = part;
        RedrawScrollBar();
    }
}

void CQTKControlGallery::OnClick(BOOL bKeyboard, CPoint pt)
{
    if (IsShownAsButton()) {
        CQTKControlPopup::OnClick(bKeyboard, pt);
        return;
    }
    // The popup that closes, the selection and the hot item tell owners that may take the gallery
    // off its bar: it is read, and its parent asked again, after each.
    CQTKTargetReference keep(this);
    if (IsCustomizeMode()) {
        if (Parent)
            Parent->SetPopupIndex(-1, FALSE);
        if (Parent)
            Parent->SetSelected(-1, 0);
        CustomizeStartDrag(pt);
        return;
    }
    // A keyboard click does nothing here; Return and Space are handled in OnHookKeyDown.
    if (!ResolveEnabled() || bKeyboard || !Parent)
        return;
    Parent->SetPopupIndex(-1, FALSE);
    if (!Parent)
        return;
    Parent->SetSelected(Index, 0);
    if (!Parent)
        return;
    OnMouseMove(pt);
    if (!Parent)
        return;
    const int part = ScrollPartAtPoint(pt);
    // The "more" button opens the drop-down instead of scrolling.
    if (part == QTK_HTSCROLLPOPUP) {
        Parent->SetPopupIndex(Index, FALSE);
        return;
    }
    if (part != 0) {
        // Other scroll parts are tracked by the scroll base while the button is held; Shift is
        // passed along.
        RunPartTracking(Parent->GetSafeHwnd(), pt, &m_spi, (::GetKeyState(VK_SHIFT) & 0x8000) != 0);
        return;
    }
    // Only an item made hot by the mouse can be pressed.
    if (m_nHotItem != -1 && !m_bKeyboardSelected) {
        m_ptPressed = pt;
        m_bHasPressPoint = TRUE;
        m_bPressedItem = TRUE;
        RedrawScrollBar();
    }
}

void CQTKControlGallery::OnLButtonUp(CPoint point)
{
    if (IsShownAsButton()) {
        CQTKControlPopup::OnLButtonUp(point);
        return;
    }
    // A release counts only after a press that is still valid; moving to another item clears the
    // press in TrackHotItem, so the release then runs nothing.
    if (!m_bPressedItem)
        return;
    m_bPressedItem = FALSE;
    m_bHasPressPoint = FALSE;
    RedrawScrollBar();
    Execute();
}

void CQTKControlGallery::OnMouseHover()
{
    if (IsShownAsButton()) {
        CQTKControlPopup::OnMouseHover();
        return;
    }
    // The preview notices may remove the gallery; the hover goes on reading it.
    CQTKTargetReference keep(this);
    // Hovering starts a preview only for a visible hot item while the gallery is selected and no
    // preview runs yet.
    if (!m_bHideSelection && m_nHotItem != -1 && !m_bPreview && Selected) {
        m_bPreview = TRUE;
        NotifyPreview(QTK_GN_PREVIEWSTART);
        NotifyPreview(QTK_GN_PREVIEWCHANGE);
    }
    // The popup's own hover handling runs only when the parent's hover timer is enabled.
    if (Parent && Parent->HoverTimerEnabled)
        CQTKControlPopup::OnMouseHover();
}

BOOL CQTKControlGallery::OnHookMouseWheel(UINT nFlags, short zDelta, int x, int y)
{
    if (IsShownAsButton())
        return CQTKControlPopup::OnHookMouseWheel(nFlags, zDelta, x, y);
    CQTKControlGalleryItems* items = GetItems();
    if (!items)
        return FALSE;
    // Each wheel notch moves three item heights, whatever its size; with 40 pixel items that is
    // 120 pixels, downwards for a negative delta.
    const int distance = kWheelItems * items->ItemSize.cy;
    SetScrollPos(m_nScrollPos + (zDelta < 0 ? distance : -distance));
    return TRUE;
}

void CQTKControlGallery::Execute()
{
    // The owner may remove the gallery, or empty its items, when it hears the preview applied.
    CQTKTargetReference keep(this);
    // A running preview is applied first and then ends, before any item runs.
    if (m_bPreview) {
        NotifyPreview(QTK_GN_PREVIEWAPPLY);
        m_bPreview = FALSE;
    }
    if (!m_bHideSelection && IsHotItemValid()) {
        CQTKControlGalleryItem* item = m_arrPositions[m_nHotItem].pItem;
        CQTKTargetReference holdItem(item);
        // An item whose OnClick answers TRUE has handled the click; otherwise the popup's Execute
        // runs.
        if (item && item->OnClick())
            return;
    }
    CQTKControlPopup::Execute();
}

BOOL CQTKControlGallery::SetPopupOpen(BOOL bOpen)
{
    // The drop-down covers the gallery: whatever was being previewed is no longer in view. The
    // cancel notice may remove the gallery.
    CQTKTargetReference keep(this);
    CancelPreview();
    return CQTKControlPopup::SetPopupOpen(bOpen);
}

BOOL CQTKControlGallery::IsFocused() const
{
    if (IsShownAsButton())
        return FALSE;
    return Selected != 0;
}

BOOL CQTKControlGallery::SetSelected(int nSelected)
{
    // The hot-item notices may remove the gallery before its selection changes.
    CQTKTargetReference keep(this);
    if (!IsShownAsButton()) {
        // Losing the selection clears press and hot part and hides the highlight.
        if (nSelected == 0) {
            m_bPressedItem = FALSE;
            m_spi.ht = 0;
            HideHighlight();
        } else if ((nSelected == 2 || nSelected == 3) && (m_bHideSelection || m_nHotItem == -1)) {
            // Entering by Tab or Shift+Tab picks the first or last item, except with a drop-down,
            // where nothing becomes hot and Return then opens the drop-down.
            if (HasDropDown())
                SetHotItem(-1);
            else
                SetHotItem(NextSelectable(-1, nSelected == 2 ? 1 : -1));
        }
    }
    return CQTKControlPopup::SetSelected(nSelected);
}

// --- keyboard --------------------------------------------------------------------------------

int CQTKControlGallery::NextSelectable(int nFrom, int nDirection) const
{
    const int count = GetPositionCount();
    if (count == 0 || !GetItems())
        return -1;
    const int step = nDirection < 0 ? -1 : 1;
    int index = nFrom;
    int wraps = 0;
    // The guard caps the search at a bit over two passes, whatever the layout holds.
    for (int guard = 0; guard <= 2 * count + 1; ++guard) {
        index += step;
        // From a real item the search may wrap once; starting from no item it never wraps.
        if (index < 0 || index >= count) {
            // From no item, the search covers the items once and never wraps.
            if (nFrom == -1 && guard > 0)
                return -1;
            if (++wraps > 1)
                return -1;
            index = step > 0 ? 0 : count - 1;
        }
        const GALLERYITEM_POSITION& pos = m_arrPositions[index];
        if (pos.pItem && !pos.pItem->Label)
            return index;
    }
    return -1;
}

int CQTKControlGallery::ColumnItem(int nIndex, int nDirection) const
{
    const int count = GetPositionCount();
    if (count == 0 || !GetItems())
        return -1;
    if (nIndex < 0 || nIndex >= count)
        return NextSelectable(-1, nDirection);
    const CRect from = m_arrPositions[nIndex].rcItem;
    const int step = nDirection < 0 ? -1 : 1;
    for (int i = nIndex + step; i >= 0 && i < count; i += step) {
        const GALLERYITEM_POSITION& pos = m_arrPositions[i];
        if (!pos.pItem || pos.pItem->Label || pos.rcItem.IsRectEmpty())
            continue;
        // The neighbour in a column is the next item with the same left edge on a different row,
        // skipping headings and hidden items.
        if (pos.rcItem.left == from.left && pos.rcItem.top != from.top)
            return i;
    }
    return -1;
}

int CQTKControlGallery::RowItem(int nIndex, int nDirection) const
{
    const int count = GetPositionCount();
    CQTKControlGalleryItems* items = GetItems();
    if (count == 0 || !items)
        return -1;
    const int itemWidth = items->ItemSize.cx;
    // Items of width 0, an area less than two items wide, or an invalid index fall back to moving
    // through the list in order.
    if (itemWidth == 0 || GetItemsRect().Width() < 2 * itemWidth || nIndex < 0 || nIndex >= count)
        return NextSelectable(nIndex, nDirection);
    // The row of the index: from its begin-row item to the item before the next begin-row.
    int first = nIndex;
    while (first > 0 && !m_arrPositions[first].bBeginRow)
        --first;
    int last = nIndex;
    while (last + 1 < count && !m_arrPositions[last + 1].bBeginRow)
        ++last;
    const int step = nDirection < 0 ? -1 : 1;
    int i = nIndex;
    // The search wraps within the row and answers the same index when the row holds no other
    // selectable item.
    for (int guard = 0; guard <= last - first + 1; ++guard) {
        i += step;
        if (i > last)
            i = first;
        else if (i < first)
            i = last;
        const GALLERYITEM_POSITION& pos = m_arrPositions[i];
        if (!pos.rcItem.IsRectEmpty() && pos.pItem && !pos.pItem->Label)
            return i;
    }
    return nIndex;
}

int CQTKControlGallery::PageItem(int nIndex, int nDirection) const
{
    const int count = GetPositionCount();
    if (count == 0 || !GetItems())
        return -1;
    // From no item, page up starts at the first item and page down at the last.
    if (nIndex < 0 || nIndex >= count)
        nIndex = NextSelectable(-1, nDirection < 0 ? 1 : -1);
    if (nIndex < 0)
        return -1;
    const int areaHeight = GetItemsRect().Height();
    const CRect start = m_arrPositions[nIndex].rcItem;
    int result = nIndex;
    const int step = nDirection < 0 ? -1 : 1;
    for (int i = nIndex + step; i >= 0 && i < count; i += step) {
        const GALLERYITEM_POSITION& pos = m_arrPositions[i];
        if (!pos.pItem || pos.pItem->Label || pos.rcItem.IsRectEmpty())
            continue;
        // The move stops before an item one area height or more away; with area 100 and 40 pixel
        // rows, page down from the top row lands on the third row.
        const int distance = step < 0 ? start.top - pos.rcItem.top : pos.rcItem.bottom - start.bottom;
        if (distance >= areaHeight)
            break;
        result = i;
    }
    return result;
}

BOOL CQTKControlGallery::OnHookKeyDown(UINT nChar, LPARAM lParam)
{
    if (IsShownAsButton())
        return CQTKControlPopup::OnHookKeyDown(nChar, lParam);
    if (!IsFocused())
        return FALSE;
    // With a drop-down and no hot item, Return or Space opens the drop-down with the keyboard
    // flag, and other keys go to the bar.
    if (m_nHotItem == -1 && HasDropDown()) {
        if ((nChar == VK_RETURN || nChar == VK_SPACE) && Parent) {
            Parent->SetPopupIndex(Index, TRUE);
            return TRUE;
        }
        return FALSE;
    }
    if (Parent && Parent->GetSafeHwnd())
        MirrorArrowKey(Parent->GetSafeHwnd(), nChar);
    int next = -1;
    switch (nChar) {
    case VK_TAB: {
        const BOOL back = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        next = NextSelectable(m_nHotItem, back ? -1 : 1);
        // Leaving the last (or first) item hands Tab back to the bar.
        if (next == -1 || (back ? next >= m_nHotItem : next <= m_nHotItem))
            return FALSE;
        SetHotItem(next);
        return TRUE;
    }
    case VK_RETURN:
    case VK_SPACE:
        // After running the item the key is still reported as not handled.
        Execute();
        return FALSE;
    case VK_PRIOR: next = PageItem(m_nHotItem, -1); break;
    case VK_NEXT: next = PageItem(m_nHotItem, 1); break;
    case VK_HOME: next = NextSelectable(-1, 1); break;
    case VK_END: next = NextSelectable(-1, -1); break;
    case VK_LEFT: next = RowItem(m_nHotItem, -1); break;
    case VK_RIGHT: next = RowItem(m_nHotItem, 1); break;
    case VK_UP:
    case VK_DOWN: {
        const int direction = nChar == VK_UP ? -1 : 1;
        next = ColumnItem(m_nHotItem, direction);
        if (next == -1) {
            // Past the end of a column, another visible control in that direction takes the key;
            // otherwise the gallery wraps to its first or last item.
            const int other = Controls ? Controls->FindNextVisibleIndex(Index, direction) : -1;
            if (other != -1 && other != Index)
                return FALSE;
            next = NextSelectable(-1, direction);
            if (next == -1)
                return FALSE;
        }
        SetHotItem(next);
        return TRUE;
    }
    default:
        return FALSE;
    }
    // With no item to go to (an empty gallery) the key moves on in the bar.
    if (next == -1)
        return FALSE;
    SetHotItem(next);
    return TRUE;
}

// --- tool tips -------------------------------------------------------------------------------

INT_PTR CQTKControlGallery::OnToolHitTest(CPoint point, TOOLINFOW* pTI) const
{
    CQTKControlGalleryItems* items = GetItems();
    if (IsShownAsButton() || !items)
        return -1;
    CRect rc;
    const int hit = HitTestItem(point, &rc);
    // Over the gallery but on no item, 0 is answered rather than -1, which was kept for a button
    // or a missing collection.
    if (hit == -1)
        return 0;
    CQTKControlGalleryItem* item = m_arrPositions[hit].pItem;
    if (!item)
        return 0;
    // The tool id is the image id, or the command id when the image id is negative.
    const INT_PTR id = item->ImageId < 0 ? item->Id : item->ImageId;
    CQTKToolTipContext::InitToolInfoExtended(pTI, Parent ? Parent->GetSafeHwnd() : nullptr, rc, id,
                                             item->TooltipText, item->TooltipText, item->DescriptionText,
                                             items->ImageManager);
    return id;
}

// --- copies and persistence ------------------------------------------------------------------

void CQTKControlGallery::Copy(CQTKControl* pSource, BOOL bRecursive)
{
    CQTKControlPopup::Copy(pSource, bRecursive);
    CQTKControlGallery* source = DYNAMIC_DOWNCAST(CQTKControlGallery, pSource);
    // Copying from itself, or from a control that is not a gallery, stops after the base's copy.
    if (!source || source == this)
        return;
    // Only display settings are copied; items, the checked id and the scroll position stay as they
    // are.
    ShowLabels = source->ShowLabels;
    ShowBorders = source->ShowBorders;
    ShowScrollBar = source->ShowScrollBar;
    GalleryMargin = source->GalleryMargin;
    Resizable = source->Resizable;
}

CQTKControl* CQTKControlGallery::Clone(BOOL bRecursive)
{
    CQTKControlGallery* copy = new CQTKControlGallery;
    // The clone starts from the constructor's defaults, and Copy then overwrites them with this
    // gallery's values.
    copy->Copy(this, bRecursive);
    return copy;
}
