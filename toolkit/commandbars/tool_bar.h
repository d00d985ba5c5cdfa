// The dockable and floatable bar: a row or column of controls docked at an edge of the site frame
// inside a dock bar, floating in a popup window of its own with a caption, or placed directly in a
// frame that lays its bars out itself. It adds to the command bar the window that switches between
// child and popup, the dock context that runs drags, the docked and floating layouts with the
// chevron that collects controls that do not fit, the close button of a floating toolbar, loading
// from a toolbar resource and the reset to the original controls.
//
// Ownership: the toolbar owns its dock context (made with it, deleted with it). `DockBar` is the
// dock bar holding it and is not referenced; the dock bar clears it when it lets the toolbar go.
// The chevron and close button live in the toolbar's own collection like any control.
#pragma once

#include <windows.h>

#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls_layout.h"

class CQTKDockBar;
class CQTKDockContext;

// Messages to the site window: a toolbar was shown or hidden (wParam: the toolbar, lParam: the new
// visibility), and a toolbar was reset (lParam: the toolbar).
const UINT QTK_WM_TOOLBAR_VISIBILITY = 0x2855;
const UINT QTK_WM_TOOLBAR_RESET = 0x2864;

// Command ids of the toolbar's own controls.
const UINT QTK_ID_CHEVRON_CUSTOMIZE = 9122;   // add-or-remove entry of the chevron popup
const UINT QTK_ID_TOOLBAR_EXPAND = 9148;      // the chevron
const UINT QTK_ID_TOOLBAR_HIDE = 9149;        // the close button of a floating toolbar
// The question of a reset (one %s: the toolbar's title).
const UINT QTK_IDS_TOOLBAR_RESET_QUESTION = 9173;

// "Flags" of a toolbar: the sides it may dock at and floating, controls that do not fit hidden
// behind the chevron (rather than wrapped), and stretching along the row.
const DWORD QTK_BAR_FLAG_DOCK_TOP = 0x01;
const DWORD QTK_BAR_FLAG_DOCK_BOTTOM = 0x02;
const DWORD QTK_BAR_FLAG_DOCK_LEFT = 0x04;
const DWORD QTK_BAR_FLAG_DOCK_RIGHT = 0x08;
const DWORD QTK_BAR_FLAG_FLOAT = 0x10;
const DWORD QTK_BAR_FLAG_DOCKING = 0x1F;
const DWORD QTK_BAR_FLAG_HIDE_WRAP = 0x20;
const DWORD QTK_BAR_FLAG_STRETCH = 0x40;

class CQTKToolBar : public CQTKCommandBar
{
    DECLARE_DYNCREATE(CQTKToolBar)
public:
    // The chevron: a drop-down control whose popup lists the controls that did not fit.
    class CControlButtonExpand : public CQTKControlPopup
    {
    public:
        CControlButtonExpand();
        void SetRect(CRect rc) override;
        void Draw(CDC* pDC) override;
        BOOL SetPopupOpen(BOOL bOpen) override;
        // TRUE when some control of the bar did not fit (hide flags exactly 2) at the last SetRect.
        BOOL HasHiddenControls() const { return ControlsHidden; }

        BOOL ControlsHidden = FALSE;
    };

    // The close button of a floating toolbar.
    class CControlButtonHide : public CQTKControlButton
    {
    public:
        CControlButtonHide();
        void Draw(CDC* pDC) override;
        void Execute() override;
    };

    CQTKToolBar();
    ~CQTKToolBar() override;

    // --- inherited bar operations ---
    BOOL LoadToolBar(UINT nIDResource, BOOL bLoadBitmap = TRUE) override;
    void SetVisible(BOOL bVisible) override;
    BOOL IsVisible() const override;
    BOOL SetPosition(int nPosition) override;
    void OnRecalcLayout() override;
    void DoPropExchange(CQTKPropExchange* pPX) override;
    CRect GetBorders() override;
    int OnHookKeyDown(UINT nChar, LPARAM lParam) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void Copy(CQTKCommandBar* pSource, BOOL bRecursive = FALSE) override;
    CQTKCommandBar* Clone(BOOL bRecursive = FALSE) override;

    // --- new virtual operations ---
    // The size of a docked (or frame-hosted) toolbar for the length along it.
    virtual CSize CalcDockingLayout(int nLength, DWORD dwMode, int nExtra = 0);
    // Puts the original controls back; with bAsk, only after the user agrees.
    virtual void Reset(BOOL bAsk);
    // Makes the window on first use and switches it between child (docked) and popup (floating).
    virtual BOOL CreateToolBar(CWnd* pParentWnd, BOOL bFloating);
    virtual void OnBarChanged();
    virtual BOOL IsCustomized() const;
    // Persistence merge of a saved bar into this one and of its controls.
    virtual void MergeToolBar(CQTKCommandBar* pSaved, BOOL bSilent);
    virtual BOOL ShouldSerializeBar();
    virtual void OnBarRestored(BOOL bRestored);
    // Takes over the state of a toolbar loaded from saved settings. Mode 7 takes it over without
    // asking, mode 6 (or a marker) never asks and keeps this bar when the defaults changed.
    virtual void MergeLoadedBar(CQTKToolBar* pLoaded, void* pMarker, int nMode);
    void MergeLoadedBarDefault(CQTKToolBar* pLoaded, void* pMarker) { MergeLoadedBar(pLoaded, pMarker, 0); }

    // --- accessors ---
    CQTKDockContext* GetDockContext() const { return DockContext; }
    CQTKDockBar* GetDockBar() const { return DockBar; }
    BOOL IsFloating() const { return Position == qtkBarFloating; }
    BOOL IsDocked() const { return Position >= qtkBarTop && Position <= qtkBarRight; }
    CControlButtonExpand* FindExpandButton() const;
    CControlButtonHide* FindHideButton() const;

    // --- data (names in quotes in the comments are the persisted keys) ---
    CQTKDockBar* DockBar = nullptr;
    // Made by the constructor for every toolbar, menu bars, dialog bars and torn-off toolbars
    // included, and deleted by the destructor: nothing in the library makes a toolbar without one.
    // An application that places a toolbar straight into a dialog, as a plain child window, deletes
    // it and clears this member; the bar then neither docks nor floats, Tab leaves it for the
    // dialog's neighbouring tab stops, and taking the focus starts its keyboard tracking.
    CQTKDockContext* DockContext = nullptr;
    BOOL BuiltIn = TRUE;                  // "BuiltIn"
    BOOL TearOff = FALSE;                 // "TearOff"
    BOOL ShowExpandButton = TRUE;
    BOOL ContextMenuPresent = TRUE;       // "ContextMenuPresent"
    BOOL InRecalcLayout = FALSE;
    BOOL Visible = TRUE;
    BOOL Closeable = TRUE;                // "Closeable"
    BOOL CustomizeDialogPresent = TRUE;   // "CustomizeDialogPresent"

protected:
    CControlButtonExpand* EnsureExpandButton();
    CControlButtonHide* EnsureHideButton();
    // The frame re-lays out the bars (through the manager, or a WM_SIZE to the site window).
    void RecalcSiteLayout();
    // Where a new window appears before the bar was ever placed.
    CPoint FloatingOrigin() const;
    // The relayout flag's redraw after a committing layout.
    CSize FinishLayout(CSize size, DWORD dwMode);
    // The question of a reset; TRUE when the user agreed.
    BOOL ConfirmReset();

    // --- what the toolbar asks of its dock context ---
    void StartDockDrag(CPoint ptScreen);
    void StartDockResize(int nHitTest, CPoint ptScreen);
    void ToggleDockContext();

    // --- what the toolbar asks of its manager (answers for a bar without manager) ---
    // The always-show-the-chevron option; bWithoutManager without a manager.
    BOOL ChevronAlwaysShown(BOOL bWithoutManager) const;
    // The manager re-lays out its frame; FALSE when there is no manager.
    BOOL RecalcManagerFrame();
    // 0x2855 to the manager's site, forgetting a hidden torn-off bar, and the changed flag.
    void NotifyManagerOfVisibility();

    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnNcCreateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseActivateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnNcHitTestMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcLButtonDownMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnClose();
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// The command-UI pass of a bar asks the owner window about a customise entry's linked control
// through its command routing: the id is the linked control's, the code this one, and the extra
// argument this record. A handler that answers TRUE has set the entry's state through the
// command UI (which acts on the entry); otherwise the entry is updated as any control.
const int QTK_CN_UPDATE_CUSTOMIZE_ENTRY = (int)0x80000001;
struct QTK_CUSTOMIZE_ENTRY_UPDATE
{
    CCmdUI* pCmdUI;
    CQTKControl* pEntry;
    CQTKControl* pLinkedControl;
};

// Entry of the chevron popup's add-or-remove list: shows or hides one control of a toolbar, or
// resets a toolbar. Neither link is referenced; both live as long as the chevron popup is open.
class CControlButtonCustomize : public CQTKControlButton
{
    DECLARE_DYNCREATE(CControlButtonCustomize)
public:
    CControlButtonCustomize();
    void Execute() override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;

    CQTKControl* LinkedControl = nullptr;
    CQTKToolBar* LinkedToolBar = nullptr;
};
