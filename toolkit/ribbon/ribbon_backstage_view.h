// The backstage: the full-window view the ribbon's system button opens instead of a drop-down
// menu. It is a child window of the site frame covering the client area below the ribbon's tab
// row: a menu of commands, tabs and separators on the left, and the page window of the active tab
// on the right. While it is shown it hides the frame's other child windows (the top dock bar
// stays), takes the keyboard through the hook manager and the keyboard manager, offers keyboard
// tips, and scrolls vertically when the menu does not fit.
//
// Ownership and lifetimes, one rule per piece (each piece lives in a file of its own):
// - The view owns its paint manager and its embedded scroll bar.
// - Opening and closing (ribbon_backstage_view.cpp): the system button keeps the view as its
//   popup; while the view is open it holds one reference on that button, given back only once the
//   window is gone (PostNcDestroy), so the button it tells about the close is alive. Every road
//   out (Close, the frame's close, the frame's destruction, the button letting go of the view with
//   its last reference) runs OnDestroy, which gives back all the view took: the hidden windows, the
//   page, the hooks, the ribbon's mode and the button's open state.
// - Pages (ribbon_backstage_view_pages.cpp): the active, hot and focused controls are raw pointers
//   into the view's own collection; the collection tells the view whenever a control leaves it
//   (OnControlsChanged), and the view forgets it then, handing the page of an active tab back to the
//   frame. A page goes back to the frame whenever its tab stops being the active one.
// - Input (ribbon_backstage_view_input.cpp): a command executes after the view closed, holding its
//   own reference; nothing of the view is touched after it ran, since it may release the view.
// - Layout, scrolling and painting (ribbon_backstage_view_layout.cpp) and the keyboard tips
//   (ribbon_backstage_view_keytips.cpp) only read the view's own controls.
// The hidden windows and the page windows belong to the application; the view only hides, shows
// and re-parents them.
#pragma once

#include <windows.h>

#include "platform/collections.h"
#include "toolkit/base/font_cache.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/scroll_bar_ctrl.h"
#include "toolkit/ribbon/ribbon_backstage_items.h"

class CQTKRibbonBackstagePaintManager;
class CQTKRibbonBackstageTab;
class CQTKRibbonBar;
class CQTKRibbonControlSystemButton;

// The id of the frame's top dock bar, which stays shown under an open backstage.
const UINT QTK_ID_TOP_DOCK_BAR = 0xE81B;
// The id of the view's own scroll bar window.
const UINT QTK_ID_BACKSTAGE_SCROLLBAR = 100;

// Keyboard-tip states of the view.
enum
{
    qtkBackstageTipsNone = -1,
    qtkBackstageTipsAltHeld = 0,
    qtkBackstageTipsShown = 1,
    qtkBackstageTipsFirstTyped = 2,
    qtkBackstageTipsPage = 3,
};

class CQTKRibbonBackstageView : public CQTKCommandBar
{
    DECLARE_DYNCREATE(CQTKRibbonBackstageView)
public:
    CQTKRibbonBackstageView();
    ~CQTKRibbonBackstageView() override;

    // --- class-library overrides ---
    // The embedded bar for SB_VERT; null for the horizontal bar.
    CScrollBar* GetScrollBarCtrl(int nBar) const;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The hook client on the site window, and the keyboard manager's target (hWnd null).
    int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override;

    // --- command-bar overrides ---
    BOOL SetTrackingMode(int nMode, BOOL bSelectFirst = TRUE, BOOL bKeyboard = FALSE) override;
    // Opens the view for a system button; any other control answers FALSE.
    BOOL Popup(CQTKControl* pControl, BOOL bSelectFirst) override;
    CQTKCommandBar* Clone(BOOL bRecursive = FALSE) override;
    // A control joined or left the view's collection: one that left is forgotten.
    void OnControlsChanged() override;

    // --- the view's own virtual operations ---
    virtual void Close();
    virtual void RecalcLayout();

    // --- operations ---
    void SetActiveTab(CQTKControl* pControl);
    void SetFocusedControl(CQTKControl* pControl);
    void ScrollTo(int nPosition);
    void UpdateScrollInfo();
    BOOL IsActiveTab(const CQTKControl* pControl) const { return pControl && pControl == m_pActiveTab; }
    BOOL IsHotControl(const CQTKControl* pControl) const { return pControl && pControl == m_pHotControl; }
    BOOL IsFocusedControl(const CQTKControl* pControl) const { return pControl && pControl == m_pFocusedControl; }
    static BOOL IsBackstageCommand(const CObject* pObject);
    static BOOL IsBackstageSeparator(const CObject* pObject);
    BOOL UseDpiIconScaling() const;
    // The active tab's page window when it still exists; null otherwise.
    HWND GetActivePageWindow() const;
    CFont* GetKeyboardTipFont() const;
    COLORREF GetKeyboardTipBackColor() const;

    // --- keyboard tips ---
    void AssignKeyboardTips();
    // What the key does with the tips shown: 2 first of two characters typed, 3 a tab's tip, -1
    // done (or a disabled control's tip), -2 a command to execute, -3 no tip matched. The index
    // of the control found is set for 3, -1 and -2.
    int ProcessKeyboardTip(UINT nKey, int& nIndex);
    // A system key (kind WM_KEYDOWN or WM_KEYUP, key 0 for Alt itself); non-zero when handled.
    BOOL HandleKeyboardTipKey(UINT nKind, BOOL bSystem, UINT nKey, int nCount);

    // --- state ---
    CQTKRibbonBackstagePaintManager* GetBackstagePaintManager() const { return m_pPaintManager; }
    CQTKRibbonControlSystemButton* GetAttachedSystemButton() const { return m_pSystemButton; }
    CQTKControl* GetActiveTab() const { return m_pActiveTab; }
    CQTKControl* GetHotControl() const { return m_pHotControl; }
    CQTKControl* GetFocusedControl() const { return m_pFocusedControl; }
    int GetMenuWidth() const { return m_nMenuWidth; }
    int GetScrollPos() const { return m_nScrollPos; }
    int GetLineStep() const { return m_nLineStep; }
    BOOL IsScrolling() const { return m_bScrolling; }
    CRect GetPageRect() const { return m_rcPage; }
    int GetKeyboardTipState() const { return m_nKeyboardTipState; }
    CQTKFont* GetCommandFont() { return &m_fntCommand; }
    CQTKFont* GetTabFont() { return &m_fntTab; }
    // The ribbon that is the manager's menu bar; null when the menu bar is no ribbon.
    CQTKRibbonBar* FindRibbonBar() const;

    // --- data ---
    int m_nMenuWidth;
    CQTKFont m_fntCommand;
    CQTKFont m_fntTab;
    COLORREF m_clrPageText;         // "PageText"
    COLORREF m_clrPageBackground;   // "PageBackground"
    CQTKCommandBarScrollBarCtrl m_wndScrollBar;
    CQTKRibbonBackstagePaintManager* m_pPaintManager;
    CQTKRibbonControlSystemButton* m_pSystemButton;
    CQTKControl* m_pActiveTab;
    CQTKControl* m_pHotControl;
    CQTKControl* m_pFocusedControl;
    CArray<HWND, HWND> m_arrHiddenWindows;
    int m_nScrollPos;
    int m_nPageHeight;
    int m_nContentHeight;
    int m_nLineStep;
    BOOL m_bScrolling;
    CRect m_rcPage;
    int m_nKeyboardTipState;
    wchar_t m_chTypedTip;

protected:
    // The system button's reference, held from the opening until the window is gone.
    CQTKRibbonControlSystemButton* m_pButtonReference;

    void PostNcDestroy() override;
    // Every ribbon control shows again whether it is enabled (the ribbon disables its controls
    // while the backstage is open).
    void RefreshRibbonControls();
    // Forgets the active, hot and focused controls that are no longer in the collection.
    void ForgetControlsThatLeft();
    // Dialog-style keyboard translation (tab stops, default buttons, mnemonics) of a keyboard or
    // mouse message for the view or its pages.
    BOOL PreTranslateInput(MSG* pMsg);
    // Creates the window, hooks it in, lays out, hides the frame's other children and focuses.
    void Show();
    // The visible control under a client point, enabled or not; null for empty space.
    CQTKControl* HitTestControl(CPoint point) const;
    // Places the active page at the page rectangle's rule; bZOrder puts it at the bottom.
    void PlaceActivePage(BOOL bZOrder);
    void HidePageTips();
    // SetActiveTab's work; bMayRefuse lets the page that is left keep its tab. Closing never lets it:
    // the page would otherwise go down with the view's window.
    void ActivateTab(CQTKControl* pControl, BOOL bMayRefuse);
    // Closes the view, then executes the control (a command whose tip or click chose it).
    void CloseAndExecute(CQTKControl* pControl);
    // A tab's tip was typed: the tab becomes the active one and its page shows its tips.
    void ShowPageOfTip(CQTKRibbonBackstageTab* pTab);
    // Whether the view is still open for its system button. A handler of one of the view's
    // notices may close it, release it (its button lets go of it) or take the ribbon away with the
    // button; whoever holds the view across such a notice asks this afterwards and stops.
    BOOL IsStillOpen() const;

    afx_msg void OnPaint();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnCancel();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnGetDlgCodeMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point);
    DECLARE_MESSAGE_MAP()
};
