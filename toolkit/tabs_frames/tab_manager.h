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
// - an item's and a button's back pointers to the manager are not owned.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "toolkit/base/cmd_target.h"

class CQTKMarkupContext;
class CQTKMarkupUIElement;
class CQTKImageManagerIcon;
class CQTKTabManager;
class CQTKTabManagerItem;
class CQTKTabPaintManager;

// String ids of the navigate buttons' tooltips.
const UINT QTK_IDS_TAB_SCROLLLEFT = 9800;
const UINT QTK_IDS_TAB_SCROLLRIGHT = 9801;
const UINT QTK_IDS_TAB_CLOSE = 9802;
const UINT QTK_IDS_TAB_SCROLLUP = 9803;
const UINT QTK_IDS_TAB_SCROLLDOWN = 9804;

// Navigate button ids and visibility modes.
enum QTKTabNavigateButtonId
{
    QTKTabNavigateButtonLeft = 0,
    QTKTabNavigateButtonRight = 1,
    QTKTabNavigateButtonClose = 2,
};
enum QTKTabNavigateButtonMode
{
    QTKTabNavigateButtonHidden = 0,
    QTKTabNavigateButtonAutomatic = 1,
    QTKTabNavigateButtonAlways = 2,
};

// The first automatic tab colour; 0x1000000 + n (n = 0..7) stands for palette entry n.
const COLORREF QTK_TAB_AUTOMATIC_COLOR = 0x1000000;

// ---------------------------------------------------------------------------------------------
// One small button of a strip: a scroll arrow or a close button, of the strip or of one tab.
class CQTKTabManagerNavigateButton
{
public:
    CQTKTabManagerNavigateButton(CQTKTabManager* pManager, int nId, int nMode, CQTKTabManagerItem* pItem = nullptr);
    virtual ~CQTKTabManagerNavigateButton();                               // 1
    CQTKTabManagerNavigateButton(const CQTKTabManagerNavigateButton&) = delete;
    CQTKTabManagerNavigateButton& operator=(const CQTKTabManagerNavigateButton&) = delete;

    virtual void AdjustLength(int& nLength);                              // 2
    virtual CSize GetSize();                                              // 3
    virtual void PerformClick(HWND hWnd, int x, int y);                   // 4
    virtual void PlaceInHeader(CRect& rc);                                // 5
    virtual void DrawSymbol(CDC* pDC, int left, int top, int right, int bottom, COLORREF clr,
                            BOOL bEnabled) = 0;                           // 6
    virtual void OnExecute(BOOL bTick);                                   // 7

    void SetButtonRect(int left, int top, int right, int bottom) { m_rcButton.SetRect(left, top, right, bottom); }
    void DrawButton(CDC* pDC);

    BOOL IsHighlighted() const;
    BOOL IsManagerActive() const;
    BOOL IsItemHighlighted() const;
    BOOL IsHeaderButton() const { return m_pItem == nullptr; }
    BOOL IsItemSelected() const;

    int GetId() const { return m_nId; }
    int GetMode() const { return m_nMode; }
    void SetMode(int nMode) { m_nMode = nMode; }
    CRect GetRect() const { return m_rcButton; }
    BOOL IsEnabled() const { return m_bEnabled; }
    void SetEnabled(BOOL bEnabled) { m_bEnabled = bEnabled; }
    BOOL IsPressed() const { return m_bPressed; }
    const CString& GetTooltip() const { return m_strToolTip; }
    void SetTooltip(const CString& strToolTip) { m_strToolTip = strToolTip; }
    CQTKTabManager* GetTabManager() const { return m_pManager; }
    CQTKTabManagerItem* GetItem() const { return m_pItem; }

    // The glyph box: a 16 x 16 (scaled) box centred in the rectangle, painted by the primitive
    // drawer in the colour.
    static void DrawSymbolCode(CDC* pDC, int nSymbol, int left, int top, int right, int bottom, COLORREF clr);

protected:
    int m_nId;
    int m_nMode;
    CQTKTabManager* m_pManager;
    CRect m_rcButton;
    BOOL m_bEnabled;
    BOOL m_bPressed;
    CString m_strToolTip;
    CQTKTabManagerItem* m_pItem;
};

// A collection that owns its buttons.
class CQTKTabManagerNavigateButtons
{
public:
    CQTKTabManagerNavigateButtons() = default;
    ~CQTKTabManagerNavigateButtons();
    CQTKTabManagerNavigateButtons(const CQTKTabManagerNavigateButtons&) = delete;
    CQTKTabManagerNavigateButtons& operator=(const CQTKTabManagerNavigateButtons&) = delete;

    void RemoveAll();
    void Add(CQTKTabManagerNavigateButton* pButton) { m_arr.Add(pButton); }
    INT_PTR GetSize() const { return m_arr.GetSize(); }
    CQTKTabManagerNavigateButton* GetAt(INT_PTR i) const { return m_arr.GetAt(i); }
    CQTKTabManagerNavigateButton* operator[](INT_PTR i) const { return m_arr.GetAt(i); }

private:
    CArray<CQTKTabManagerNavigateButton*, CQTKTabManagerNavigateButton*> m_arr;
};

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
    void DeleteAllItems();
    void SelectItemAt(int nIndex);
    int SelectedIndex() const;
    void SetScrollOffset(int nOffset);
    int GetScrollOffset() const { return m_nScrollOffset; }
    int GetScrollStep() const { return m_nScrollStep; }
    CQTKTabManagerItem* FindNextVisibleItem(int nIndex, int nStep) const;
    CQTKTabManagerItem* ItemFromPoint(int x, int y) const;
    CQTKTabManagerNavigateButton* NavigateButtonFromPoint(int x, int y, BOOL bHeaderOnly, int* pIndex) const;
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

protected:
    friend class CQTKTabManagerNavigateButton;
    friend class CQTKTabStripLayout;
    friend class CQTKTabPaintManager;
    friend class CQTKTabPaintManagerTheme;

    // The loop that TrackClick and TrackReorder share; answers whether the button was released
    // (as opposed to the loop ending by cancel, Escape, a lost capture or a quit).
    // With slots (the item rectangles as they stood when a drag began) a mouse move drags the item
    // to the slot under the point.
    BOOL RunTrackLoop(HWND hWnd, CQTKTabManagerItem* pItem, const CArray<CRect, const CRect&>* pSlots, CPoint& ptLast,
                      BOOL& bInside);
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

// Symbol codes of the navigate-button glyphs.
const int QTK_TAB_SYMBOL_CLOSE = 115;
const int QTK_TAB_SYMBOL_ARROW_HORIZONTAL = 116;  // | 1 mirrored, | 2 disabled
const int QTK_TAB_SYMBOL_ARROW_UP = 120;
const int QTK_TAB_SYMBOL_ARROW_DOWN = 121;
const int QTK_TAB_SYMBOL_ARROW_UP_DISABLED = 122;
const int QTK_TAB_SYMBOL_ARROW_DOWN_DISABLED = 123;
