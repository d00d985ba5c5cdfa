#pragma once
// The skinned popup menu: one window of class "QTKSkinManagerMenu" per open level of a menu,
// which reads the items with User32's menu functions, measures them, scrolls when taller than
// the work area and paints them from the style's MENU class. The same object, without a window
// of its own, is the item model of a frame's menu bar.
#include <windows.h>

#include <vector>

#include "platform/cstring.h"
#include "platform/window.h"

class CQTKSkinMenuTracker;
class CQTKSkinPopupMenu;
class CQTKSkinManagerMetrics;
class CQTKSkinManagerClass;

// The class name of skinned popup menus.
extern const wchar_t QTK_SKIN_MENU_CLASS[];

// Timers of a popup: the delayed close of its open submenu, the delayed opening of a submenu,
// and the two scroll buttons.
const UINT_PTR QTK_MENU_TIMER_CLOSE = 2747;
const UINT_PTR QTK_MENU_TIMER_OPEN = 2764;
const UINT_PTR QTK_MENU_TIMER_SCROLLUP = 5001;
const UINT_PTR QTK_MENU_TIMER_SCROLLDOWN = 5002;

class CQTKSkinPopupMenuItem
{
public:
    CQTKSkinPopupMenuItem(int position, HMENU menu, CQTKSkinPopupMenu* owner);

    // GetMenuItemInfoW by position, with only the size and mask of the structure set.
    BOOL GetInfo(UINT mask, MENUITEMINFOW* info) const;
    CString GetText() const;
    HMENU GetSubMenu() const;
    BOOL IsEnabled() const;
    HBITMAP GetItemBitmap() const;

    RECT m_rc;
    int m_nPosition;
    HMENU m_hMenu;
    CQTKSkinPopupMenu* m_pOwner;
    CQTKSkinPopupMenu* m_pPopup;
};

// A hover record: while the point rests on the rectangle, a 200 ms timer with the record's id runs
// on the owner window. The owner is any window (the skin's popup menus and the command bars' popup
// bars both embed these); it is not referenced and must outlive the record's running timer.
class CQTKSkinPopupMenuScrollButton
{
public:
    explicit CQTKSkinPopupMenuScrollButton(CWnd* owner = nullptr, UINT_PTR id = 0);
    // Starts the button's timer while the client point rests on it; TRUE when it does.
    BOOL TrackHover(POINT point);
    void StopTimer();

    UINT_PTR m_nId;
    UINT_PTR m_nTimer;
    RECT m_rc;
    CWnd* m_pOwner;
};

class CQTKSkinPopupMenu : public CWnd
{
public:
    CQTKSkinPopupMenu();
    ~CQTKSkinPopupMenu() override;

    // Item access; every reader first brings the item list in line with the menu's item count.
    int GetItemCount();
    CQTKSkinPopupMenuItem* GetItem(int index);
    CString GetItemText(int position);
    int GetColumnCount();
    void RebuildItems();
    void RemoveAllItems();

    BOOL CreatePopupWindow(HWND owner);
    BOOL IsThemed();
    void MeasureItems(HDC dc);
    int GetColumnHeight(int limit);
    SIZE CalcSize();
    void LayoutSystemMenuBar();
    void OffsetItems(int dy);
    void ScrollDown();
    void ScrollUp();
    // The scroll-down button as placed when the popup is sized.
    void ResetScrollDownButton();

    // The metrics the popup paints with (the tracker's schema), or null.
    CQTKSkinManagerMetrics* GetMetrics();
    COLORREF GetColor(int index);
    // The MENU class of the owner window's skin object, or null.
    CQTKSkinManagerClass* GetMenuClass();
    HFONT GetMenuFont();

    HMENU m_hMenu;
    std::vector<CQTKSkinPopupMenuItem*> m_arrItems;
    int m_nSelected;
    int m_nOpenIndex;
    BOOL m_bMenuBar;
    BOOL m_bSystemMenu;
    BOOL m_bCloseOnRelease;
    BOOL m_bAutoOpen;
    BOOL m_bCancelParentClose;
    BOOL m_bPopupAnnounced;
    BOOL m_bOpensLeft;
    HWND m_hWndOwner;
    int m_nColumnWidth;
    int m_nGutter;
    int m_nContentHeight;
    CQTKSkinMenuTracker* m_pTracker;
    UINT_PTR m_nCloseTimer;
    UINT_PTR m_nOpenTimer;
    CQTKSkinPopupMenu* m_pChild;
    CQTKSkinPopupMenu* m_pParent;
    int m_nMarginLeft, m_nMarginTop, m_nMarginRight, m_nMarginBottom;
    BOOL m_bScrolling;
    int m_nFirstVisible;
    int m_nLastVisible;
    CQTKSkinPopupMenuScrollButton m_btnScrollUp;
    CQTKSkinPopupMenuScrollButton m_btnScrollDown;

protected:
    void DrawItems(HDC dc, const RECT& client, BOOL themed);
    void DrawItemCheck(HDC dc, CQTKSkinPopupMenuItem* item, const MENUITEMINFOW& info, BOOL themed, BOOL disabled,
                       COLORREF textColor);

    afx_msg LRESULT OnPaintMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
