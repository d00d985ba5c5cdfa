// The model and input logic of one tab strip: the tabs, the selected, hot and pressed tab, the
// scroll offset, the header/control/client rectangles, the strip's navigate buttons and the row
// ranges of a multi-row layout. It draws and lays out nothing itself: a tab paint manager measures,
// lays out and draws it, and a host derives from the manager and supplies the window (Reposition,
// GetPaintManager, RedrawControl, DrawIcon).
//
// Ownership:
// - the manager owns its items: it takes over the reference of an item handed to InsertItemAt and
//   releases each one (after OnRemoved) when it is deleted;
// - the manager owns the strip's navigate buttons, each item owns its own (the per-tab close);
// - selected, hot and pressed item are plain pointers into the items array, cleared whenever the
//   array is emptied; the hot navigate button clears itself when it is destroyed;
// - an item's and a button's back pointers to the manager are not owned;
// - the click, drag and press loops dispatch the thread's messages, whose handlers may empty the
//   strip or delete it (with the host): a loop holds a reference on its tab, watches the strip's
//   lifetime token (and its button's) and ends, touching nothing that went, when either goes;
// - the host hears of things through its overrides (OnBeforeItemClick, SelectItem,
//   SetSelectedItem, OnItemsChanged, OnSwapItems, OnItemMoved, NavigateButtonClick and
//   OnNavigateButtonClick, ScrollByStep), and may take tabs out or delete the strip from inside
//   any of them: strip code that goes on after one watches the strip and holds the tabs it still
//   uses. So may a caller: OnLButtonDown, PerformKeyDown, ClickItem, SelectItem and SelectItemAt
//   may lose the strip, and a caller that goes on afterwards watches GetLifetime() first;
//   InsertItemAt answers null when the host took the new tab out again;
// - the host's services (Reposition, RedrawControl, GetPaintManager, DrawIcon, GetItemMetrics,
//   DrawParentBackground and the Item... queries) lay out, draw and answer: they do not change
//   the strip.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/object_memory.h"
#include "toolkit/tabs_frames/lifetime_token.h"
#include "toolkit/tabs_frames/tab_navigate_buttons.h"

class CQTKMarkupContext;
class CQTKMarkupUIElement;
class CQTKImageManagerIcon;
class CQTKTabManager;
class CQTKTabManagerItem;
class CQTKTabPaintManager;

// The first automatic tab colour; 0x1000000 + n (n = 0..7) stands for palette entry n.
const COLORREF QTK_TAB_AUTOMATIC_COLOR = 0x1000000;

// ---------------------------------------------------------------------------------------------
// The minimal observer a paint manager keeps a list of.
class CQTKTabManagerAtom
{
public:
    virtual void Refresh() { Reposition(); }                              // 1
    virtual void Reposition() = 0;                                        // 2
    virtual ~CQTKTabManagerAtom() = default;                              // 3
};

// ---------------------------------------------------------------------------------------------
// One tab. Reference counted: the manager holds the reference it was handed.
class CQTKTabManagerItem : public CQTKCmdTarget
{
    DECLARE_DYNAMIC(CQTKTabManagerItem)
public:
    QTK_DECLARE_OBJECT_MEMORY()
public:
    CQTKTabManagerItem();
    ~CQTKTabManagerItem() override;

    virtual CString Caption() const;                                       // 1
    virtual void SetVisible(BOOL bVisible);                                 // 2
    virtual void OnRemoved();                                               // 3

    COLORREF GetColor();
    BOOL IsSelected() const;
    BOOL IsHighlighted() const;
    BOOL IsPressed() const;
    BOOL IsEnabled() const { return m_bEnabled; }
    BOOL IsVisible() const { return m_bVisible; }
    void Select();
    void SetItemRect(int left, int top, int right, int bottom);
    void SetRect(const RECT& rc) { SetItemRect(rc.left, rc.top, rc.right, rc.bottom); }
    // Draws the icon into the box with the tab's state; square icons of vertical strips turn a
    // quarter when the paint manager asks for it.
    void DrawImage(CDC* pDC, int left, int top, int right, int bottom, CQTKImageManagerIcon* pIcon);

    CRect GetRect() const { return m_rcItem; }
    int GetIndex() const { return m_nIndex; }
    CQTKTabManager* GetTabManager() const { return m_pTabManager; }
    CQTKTabManagerNavigateButtons& GetNavigateButtons() { return m_arrNavigateButtons; }
    BOOL IsTruncated() const { return m_nLength < m_nContentLength; }

    int m_nLength;
    int m_nContentLength;
    int m_nImageId;
    int m_nIndex;
    BOOL m_bEnabled;
    BOOL m_bVisible;
    HWND m_hWnd;
    int m_nTag;
    CRect m_rcItem;
    CString m_strCaption;
    CString m_strToolTip;
    COLORREF m_clrItem;
    CQTKTabManager* m_pTabManager;
    int m_nRow;
    BOOL m_bClosable;
    CQTKTabManagerNavigateButtons m_arrNavigateButtons;
    CQTKMarkupUIElement* m_pMarkupElement;
};

// ---------------------------------------------------------------------------------------------
// The row ranges of a multi-row layout: (first, last) index pairs, row 0 next to the client.
class CQTKTabManagerRowIndexer
{
public:
    struct Row
    {
        int nFirst;
        int nLast;
    };
    explicit CQTKTabManagerRowIndexer(CQTKTabManager* pManager);
    // Reallocates when the count changes; row 0 becomes (0, count - 1) in every case.
    void SetRowCount(int nRows);
    int GetRowCount() const { return (int)m_arrRows.GetSize(); }
    Row& GetRow(int nRow) { return m_arrRows.ElementAt(nRow); }
    const Row& GetRow(int nRow) const { return m_arrRows.GetAt(nRow); }

private:
    CArray<Row, const Row&> m_arrRows;
    CQTKTabManager* m_pManager;
};

// ---------------------------------------------------------------------------------------------
// CQTKTabManager::OnLButtonDown's answer when the click cost the strip its life.
const BOOL QTKTabClickStripGone = 2;

class CQTKTabManager : public CQTKTabManagerAtom
{
public:
    class CNavigateButtonArrow;
    class CNavigateButtonArrowLeft;
    class CNavigateButtonArrowRight;
    class CNavigateButtonClose;
    class CNavigateButtonTabClose;

    CQTKTabManager();
    ~CQTKTabManager() override;                                                              // 3
    CQTKTabManager(const CQTKTabManager&) = delete;
    CQTKTabManager& operator=(const CQTKTabManager&) = delete;

    // Slots 1 to 3 come from the atom (Refresh, Reposition, destructor).
    virtual CString ItemCaption(const CQTKTabManagerItem* pItem) const;                       // 4
    virtual int ItemTag(const CQTKTabManagerItem* pItem) const;                              // 5
    virtual COLORREF ItemColor(const CQTKTabManagerItem* pItem) const;                       // 6
    virtual CString ItemTooltip(const CQTKTabManagerItem* pItem) const;                      // 7
    virtual void OnItemsChanged();                                                           // 8
    virtual void SetSelectedItem(CQTKTabManagerItem* pItem);                                 // 9
    virtual void ClickItem(CQTKTabManagerItem* pItem);                                       // 10
    virtual void GetItemMetrics(CSize* pFixed, CSize* pMinimum, CSize* pMaximum) const;      // 11
    virtual int GetItemsLength() const;                                                      // 12
    virtual CQTKTabPaintManager* GetPaintManager() const = 0;                                // 13
    virtual void ReservedHook1(int nValue);                                                  // 14
    virtual void RedrawControl(LPCRECT lpRect, BOOL bAnimate) = 0;                           // 15
    virtual BOOL IsAllowReorder() const;                                                     // 16
    virtual void SetAllowReorder(BOOL bAllow);                                               // 17
    virtual BOOL HasStaticFrame() const;                                                     // 18
    virtual BOOL DrawIcon(CDC* pDC, CPoint pt, CQTKTabManagerItem* pItem, BOOL bDraw, CSize& szIcon) = 0; // 19
    virtual int GetPosition() const;                                                         // 20
    virtual void ScrollByStep(BOOL bForward);                                                // 21
    virtual INT_PTR ToolHitTest(HWND hWnd, int x, int y, TOOLINFOW* pInfo);                 // 22
    virtual BOOL PerformKeyDown(HWND hWnd, UINT nKey);                                       // 23
    virtual BOOL DrawParentBackground(CDC* pDC, CRect rc);                                   // 24
    virtual CQTKMarkupContext* GetMarkupContext() const;                                     // 25
    virtual BOOL IsNavigateButtonAutoVisible(CQTKTabManagerNavigateButton* pButton);         // 26
    virtual BOOL IsNavigateButtonVisible(CQTKTabManagerNavigateButton* pButton);             // 27
    virtual void SelectItem(CQTKTabManagerItem* pItem);                                      // 28
    virtual BOOL OnBeforeItemClick(CQTKTabManagerItem* pItem);                               // 29
    virtual void TrackReorder(HWND hWnd, int x, int y, CQTKTabManagerItem* pItem);           // 30
    virtual void OnSwapItems(CQTKTabManagerItem* pItem, CQTKTabManagerItem* pOther);         // 31
    virtual void OnItemMoved(CQTKTabManagerItem* pItem, int nOldIndex, int nNewIndex);       // 32
    virtual void OnNavigateButtonClick(int nId);                                             // 33
    virtual void NavigateButtonClick(CQTKTabManagerNavigateButton* pButton);                 // 34
    virtual BOOL IsMouseLocked() const;                                                      // 35
    virtual BOOL HasFocus() const;                                                           // 36
    virtual void ReservedHook3(int a, int b, int c);                                         // 37

    CQTKTabManagerItem* InsertItemAt(int nIndex, CQTKTabManagerItem* pItem = nullptr);
    // Takes every tab out (none selected, hot or pressed), then tells each of its removal and
    // releases it, then the host hears of the change unless one of those removals deleted the strip.
    void DeleteAllItems();
    void SelectItemAt(int nIndex);
    int SelectedIndex() const;
    void SetScrollOffset(int nOffset);
    int GetScrollOffset() const { return m_nScrollOffset; }
    int GetScrollStep() const { return m_nScrollStep; }
    CQTKTabManagerItem* FindNextVisibleItem(int nIndex, int nStep) const;
    CQTKTabManagerItem* ItemFromPoint(int x, int y) const;
    CQTKTabManagerNavigateButton* NavigateButtonFromPoint(int x, int y, BOOL bHeaderOnly, int* pIndex) const;
    // 0 when the click was not taken, TRUE when it was, QTKTabClickStripGone when what the click
    // ran (a host's answer to the selection) deleted the strip: the caller then touches nothing of
    // the strip, nor of whatever the strip belongs to.
    BOOL OnLButtonDown(HWND hWnd, int x, int y, BOOL bButtonsOnly);
    void TrackHotItem(HWND hWnd, int x, int y);
    void TrackClick(HWND hWnd, int x, int y, CQTKTabManagerItem* pItem);
    CQTKTabManagerItem* TabWorkspaceFindItem(HWND hWnd) const;
    BOOL IsHorizontal() const;
    int GetLayout() const;

    int GetItemCount() const { return (int)m_arrItems.GetSize(); }
    CQTKTabManagerItem* GetItem(int nIndex) const
    {
        return nIndex >= 0 && nIndex < GetItemCount() ? m_arrItems.GetAt(nIndex) : nullptr;
    }
    CQTKTabManagerItem* GetSelectedItem() const { return m_pSelected; }
    CQTKTabManagerItem* GetHighlightedItem() const { return m_pHighlighted; }
    CQTKTabManagerItem* GetPressedItem() const { return m_pPressed; }
    CQTKTabManagerNavigateButton* GetHighlightedButton() const { return m_pHighlightedNavigateButton; }
    CQTKTabManagerNavigateButtons& GetNavigateButtons() { return m_arrNavigateButtons; }
    CQTKTabManagerRowIndexer* GetRowIndexer() const { return m_pRowIndexer; }
    BOOL IsActive() const { return m_bActive; }
    void SetActive(BOOL bActive) { m_bActive = bActive; }
    int GetCloseButtonMode() const { return m_nCloseItemMode; }
    void SetCloseButtonMode(int nMode) { m_nCloseItemMode = nMode; }
    CRect GetHeaderRect() const { return m_rcHeaderRect; }
    CRect GetControlRect() const { return m_rcControl; }
    CRect GetClientRect() const { return m_rcClient; }
    // The 8-colour palette behind the automatic colours.
    static COLORREF AutomaticPaletteColor(int nIndex);
    // Goes with the strip: code that dispatches messages while it works on the strip asks it.
    const CQTKLifetimeToken& GetLifetime() const { return m_lifetime; }
    // Whether the tab is one of the strip's (compares pointers only: the tab may be gone).
    BOOL HasItem(const CQTKTabManagerItem* pItem) const;

protected:
    friend class CQTKTabManagerNavigateButton;
    friend class CQTKTabStripLayout;
    friend class CQTKTabPaintManager;
    friend class CQTKTabPaintManagerTheme;

    // How the loop that TrackClick and TrackReorder share ended.
    enum TrackEnd
    {
        TrackCancelled,   // cancel, Escape, a right button, a lost capture or a quit
        TrackReleased,    // the left button came up
        TrackItemGone,    // a dispatched message took the tab out of the strip
        TrackStripGone,   // a dispatched message deleted the strip: nothing of it may be touched
    };
    // The loop that TrackClick and TrackReorder share. With slots (the item rectangles as they
    // stood when a drag began) a mouse move drags the item to the slot under the point. The
    // caller holds a reference on the item.
    TrackEnd RunTrackLoop(HWND hWnd, CQTKTabManagerItem* pItem, const CArray<CRect, const CRect&>* pSlots,
                          CPoint& ptLast, BOOL& bInside);
    void RedrawItem(CQTKTabManagerItem* pItem, BOOL bAnimate);
    void MoveItemTowards(CQTKTabManagerItem* pItem, int nTarget);

public:
    CQTKTabManagerItem* m_pSelected;
    CQTKTabManagerItem* m_pHighlighted;
    CQTKTabManagerItem* m_pPressed;
    CQTKTabManagerNavigateButton* m_pHighlightedNavigateButton;
    int m_nScrollOffset;
    BOOL m_bAllowReorder;
    BOOL m_bActive;
    int m_nCloseItemMode;
    CRect m_rcHeaderRect;
    CRect m_rcControl;
    CRect m_rcClient;
    CArray<CQTKTabManagerItem*, CQTKTabManagerItem*> m_arrItems;
    CQTKTabManagerNavigateButtons m_arrNavigateButtons;
    CQTKTabManagerRowIndexer* m_pRowIndexer;
    int m_nScrollStep;
    CQTKMarkupContext* m_pMarkupContext;

private:
    typedef CArray<CQTKTabManagerItem*, CQTKTabManagerItem*> ItemList;
    // Empties the array and the selected, hot and pressed tab into the list, with the references.
    void TakeItems(ItemList& items);
    // Each tab of the list hears of its removal and is released.
    void ReleaseItems(const ItemList& items);

    CQTKLifetimeToken m_lifetime;
};

// ---------------------------------------------------------------------------------------------
// The four button classes.
class CQTKTabManager::CNavigateButtonArrow : public CQTKTabManagerNavigateButton
{
public:
    using CQTKTabManagerNavigateButton::CQTKTabManagerNavigateButton;
    void AdjustLength(int& nLength) override;
    void PlaceInHeader(CRect& rc) override;

protected:
    // Tooltip string ids of the horizontal and the vertical form.
    virtual UINT HorizontalTooltipId() const = 0;
    virtual UINT VerticalTooltipId() const = 0;
};

class CQTKTabManager::CNavigateButtonArrowLeft : public CQTKTabManager::CNavigateButtonArrow
{
public:
    CNavigateButtonArrowLeft(CQTKTabManager* pManager, int nMode);
    void DrawSymbol(CDC* pDC, int left, int top, int right, int bottom, COLORREF clr, BOOL bEnabled) override;
    void OnExecute(BOOL bTick) override;

protected:
    UINT HorizontalTooltipId() const override { return QTK_IDS_TAB_SCROLLLEFT; }
    UINT VerticalTooltipId() const override { return QTK_IDS_TAB_SCROLLUP; }
};

class CQTKTabManager::CNavigateButtonArrowRight : public CQTKTabManager::CNavigateButtonArrow
{
public:
    CNavigateButtonArrowRight(CQTKTabManager* pManager, int nMode);
    void DrawSymbol(CDC* pDC, int left, int top, int right, int bottom, COLORREF clr, BOOL bEnabled) override;
    void OnExecute(BOOL bTick) override;

protected:
    UINT HorizontalTooltipId() const override { return QTK_IDS_TAB_SCROLLRIGHT; }
    UINT VerticalTooltipId() const override { return QTK_IDS_TAB_SCROLLDOWN; }
};

class CQTKTabManager::CNavigateButtonClose : public CQTKTabManagerNavigateButton
{
public:
    CNavigateButtonClose(CQTKTabManager* pManager, int nMode, CQTKTabManagerItem* pItem = nullptr);
    void DrawSymbol(CDC* pDC, int left, int top, int right, int bottom, COLORREF clr, BOOL bEnabled) override;
};

class CQTKTabManager::CNavigateButtonTabClose : public CQTKTabManager::CNavigateButtonClose
{
public:
    CNavigateButtonTabClose(CQTKTabManager* pManager, int nMode, CQTKTabManagerItem* pItem);
    CSize GetSize() override;
};
