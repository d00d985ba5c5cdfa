// A scrollable grid of items (styles, colours, fonts, shapes) on a bar, a popup bar or a combo
// drop-down: hot tracking, keyboard navigation, a checked item, group labels, live-preview
// notifications to the owner and a vertical scroll bar. An inline gallery with a drop-down shows
// scroll-up, scroll-down and "more" buttons instead of the scroll bar and animates its scrolling.
// Shown as a button (IsShownAsButton) it is a plain popup button and none of this applies.
//
// Ownership: the items belong to the collection of the linked action; the gallery registers
// with that collection while linked and keeps one position record per item (plain pointers,
// rebuilt by every Reposition). The collection tells the gallery before any item goes, and the
// action tells it when it takes another collection: the positions are dropped at once and laid out
// again when next needed (a paint, a hit test, a key), so filling a shown collection item by item
// costs one layout, not one per item. Timers run on the parent bar's window.
#pragma once

#include <windows.h>

#include <vector>

#include "toolkit/base/scroll_base.h"
#include "toolkit/commandbars/control_gallery_items.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/themes/gallery_paint_manager.h"

// Owner notifications of a gallery.
const UINT QTK_GN_PREVIEWSTART = 0x1010;
const UINT QTK_GN_PREVIEWCANCEL = 0x1011;
const UINT QTK_GN_PREVIEWAPPLY = 0x1012;
const UINT QTK_GN_PREVIEWCHANGE = 0x1013;
const UINT QTK_GN_STARTDRAG = 0x1014;
const UINT QTK_GN_SELCHANGE = 0x1015;

// The bar window's hover interval of a hot gallery item, in ms.
const UINT QTK_GALLERY_HOVER_DELAY = 200;
// Period of the animated scroll of an inline gallery, in ms, and the steps of one row.
const UINT QTK_GALLERY_ANIMATION_PERIOD = 40;

// Bits of "Resizable".
enum
{
    qtkGalleryResizeWidth = 1,
    qtkGalleryResizeHeight = 2,
};

class CQTKControlGallery : public CQTKControlPopup, public CQTKScrollBase, public IQTKGalleryPaintSource
{
    DECLARE_DYNCREATE(CQTKControlGallery)
public:
    struct GALLERYITEM_POSITION
    {
        CRect rcItem;                            // in the bar's coordinates, not scrolled
        CQTKControlGalleryItem* pItem = nullptr; // not owned
        BOOL bBeginRow = FALSE;
    };

    CQTKControlGallery();
    ~CQTKControlGallery() override;

    // --- control operations ---
    BOOL IsFocused() const override;
    void SetRect(CRect rc) override;
    BOOL IsTransparent() const override;
    void Execute() override;
    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void OnCalcDynamicSize(DWORD dwMode) override;
    void DoPropExchange(CQTKPropExchange* pPX) override;
    void SetAction(CQTKControlAction* pAction) override;
    void OnActionChanged(int nProperty) override;
    void Copy(CQTKControl* pSource, BOOL bRecursive = FALSE) override;
    void OnClick(BOOL bKeyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    BOOL OnHookKeyDown(UINT nChar, LPARAM lParam) override;
    BOOL OnHookMouseWheel(UINT nFlags, short zDelta, int x, int y) override;
    BOOL SetPopupOpen(BOOL bOpen) override;
    void OnLButtonUp(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    void OnMouseHover() override;
    BOOL SetSelected(int nSelected) override;
    BOOL IsCustomizeResizeAllowed() const override;
    int GetCustomizeMinWidth() const override;
    int GetCustomizeMinHeight() const override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* pTI) const override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
    void AdjustExcludeRect(CRect& rc, BOOL bVertical) override;

    // --- own operations ---
    virtual CQTKControlGalleryItems* GetItems() const;
    virtual BOOL IsItemChecked(CQTKControlGalleryItem* pItem) const;
    virtual CRect GetItemsMargins() const;
    virtual void OnHotItemChanged();
    virtual void OnItemsChanged();
    virtual void DrawBackground(CDC* pDC, CRect rc);
    virtual void UpdateScrollBar();

    // --- scroll base ---
    CWnd* GetParentWindow() const override;
    BOOL IsScrollBarEnabled() const override;
    CQTKScrollBarPaintManager* GetScrollBarPaintManager() const override;
    QTKScrollMetrics GetScrollMetrics() const override;
    void GetScrollBarRect(RECT* rect) override;
    void GetScrollInfo(SCROLLINFO* si) override;
    void RedrawScrollBar() override;
    void OnAnimationTimer() override;
    void DoScroll(int code, int pos) override;
    void ComputeGeometry(const RECT& rect, QTKScrollBarPosInfo* info, const SCROLLINFO& si) override;

    // --- paint source ---
    BOOL IsGalleryEnabled() const override;
    int GetGalleryStyle() const override;
    int GetGallerySelected() const override;
    BOOL IsGalleryTransparent() const override;
    BOOL IsGalleryBorderShown() const override;
    CRect GetGalleryRect() const override;
    int GetGallerySelectedItem() const override;
    int GetGalleryParentBarType() const override;
    int GetGalleryParentBarPosition() const override;
    BOOL IsScrollPartEnabled(int nCode) const override;
    BOOL HasNextVisibleInPopup() const override;
    CQTKScrollBase* GetGalleryScrollBase() const override;

    // --- items, layout and scrolling ---
    // The item rectangle moved up by the scroll position and clipped to the item area; empty for
    // an index outside the positions.
    CRect GetItemRect(int nIndex) const;
    // The item under a point of the bar: -1 for none, a label, a disabled control or the button
    // presentation. prcItem receives the scrolled rectangle.
    int HitTestItem(CPoint point, CRect* prcItem = nullptr) const;
    void SetHotItem(int nIndex);
    int GetHotItem() const { return m_nHotItem; }
    void HideHighlight();
    void SetScrollPos(int nPos);
    int GetScrollPos() const { return m_nScrollPos; }
    void EnsureVisible(int nIndex);
    int ScrollToItem(int nIndex);
    // Lays the items out again and keeps the scroll position inside the content.
    void Reposition();
    // The rectangle inside the control's margins where the items go.
    CRect GetItemsRect() const;
    // These lay the items out first when a change left the positions to be rebuilt.
    int GetContentHeight() const;
    int GetPositionCount() const;
    const GALLERYITEM_POSITION& GetPosition(int nIndex) const;
    CQTKControlGalleryItem* GetItem(int nIndex) const;
    int GetItemCount() const;
    BOOL HasDropDown() const;
    BOOL IsPreviewing() const { return m_bPreview; }
    BOOL IsHighlightHidden() const { return m_bHideSelection; }
    BOOL IsKeyboardHot() const { return m_bKeyboardSelected; }
    void SetCheckedItem(int nId);
    int GetCheckedItem() const { return m_nCheckedId; }

    // Navigation (selectable = not a label; -1 without items).
    int NextSelectable(int nFrom, int nDirection) const;
    int ColumnItem(int nIndex, int nDirection) const;
    int RowItem(int nIndex, int nDirection) const;
    int PageItem(int nIndex, int nDirection) const;

    // --- accessibility ---
    HRESULT GetAccessibleChildCount(long* pcountChildren) override;
    HRESULT GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild) override;
    HRESULT GetAccessibleName(VARIANT varChild, BSTR* pszName) override;
    HRESULT GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole) override;
    HRESULT GetAccessibleState(VARIANT varChild, VARIANT* pvarState) override;
    HRESULT GetAccessibleDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override;
    HRESULT AccessibleDoDefaultAction(VARIANT varChild) override;
    HRESULT AccessibleSelect(long flagsSelect, VARIANT varChild) override;
    HRESULT AccessibleLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override;
    HRESULT AccessibleHitTest(long xLeft, long yTop, VARIANT* pvarChild) override;

    // --- persisted properties ---
    BOOL ShowLabels = TRUE;           // "ShowLabels"
    BOOL ShowScrollBar = TRUE;        // "ShowScrollBar"
    BOOL ShowBorders = FALSE;         // "ShowBorders"
    CRect GalleryMargin = CRect(0, 0, 0, 0);  // "GalleryMargin"
    int Resizable = 0;                // "Resizable"
    BOOL AutomaticScrollBar = FALSE;
    BOOL Transparent = FALSE;

protected:
    void LayoutItems();
    void TrackHotItem(CPoint point);
    void InvalidateItem(int nIndex);
    void StartPreview();
    void CancelPreview();
    // Brings the item's area into the bar window's next paint (the whole control unless the
    // collection asks for single items).
    void InvalidateItems(int nOld, int nNew);
    void StopAnimation();
    BOOL IsHotItemValid() const;
    void AttachItems(CQTKControlGalleryItems* pItems);
    // Lays the items out when a change asked for it: positions are a cache of the collection's
    // layout, rebuilt by whichever reader comes first.
    void EnsureLayout() const;
    // Forgets the positions (and the hot and pressed item they index) and asks for a new layout.
    void DropPositions();
    CQTKControlGalleryPaintManager* GalleryPaintManager() const;

    int m_nCheckedId = -1;
    int m_nHotItem = -1;
    BOOL m_bHideSelection = FALSE;
    BOOL m_bPressedItem = FALSE;
    CPoint m_ptPressed = CPoint(0, 0);
    BOOL m_bHasPressPoint = FALSE;
    int m_nScrollPos = 0;
    int m_nScrollTarget = 0;
    double m_dScrollStep = 0.0;
    BOOL m_bKeyboardSelected = FALSE;
    int m_nContentHeight = 0;
    BOOL m_bPreview = FALSE;
    std::vector<GALLERYITEM_POSITION> m_arrPositions;

private:
    // The collection clears the registration when it goes first.
    friend class CQTKControlGalleryItems;
    CQTKControlGalleryItems* m_pAttachedItems = nullptr;   // registered with, not referenced
    BOOL m_bLayoutPending = FALSE;
    // The collection is going: its items are about to be freed.
    void OnItemsGone();
    CQTKControlGalleryItems* ResolveItems() const;
    void NotifyPreview(UINT nCode);
};
