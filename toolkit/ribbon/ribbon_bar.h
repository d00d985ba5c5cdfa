// The ribbon: a menu bar at the top of a frame that shows a caption row (title, quick-access
// toolbar, contextual tab headers, the window's own caption buttons), a row of tabs with an
// optional system button and plain controls, and the groups of the selected tab, which scroll
// when they do not fit. It cooperates with the manager's frame hook, which lets it draw into the
// window's caption.
//
// Ownership: the bar holds one reference on its quick-access collection and owns its context-header
// array. Its fixed controls (scroll buttons, quick-access buttons, tab control) and the system
// button are controls of its own collection, which holds their references; the pointers here are
// not referenced and are cleared when the collection lets a control go.
#pragma once

#include <windows.h>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/menu_bar.h"
#include "toolkit/ribbon/ribbon_scrollable_bar.h"

class CQTKHeldBar;
class CQTKPopupBar;
class CQTKPopupToolBar;
class CQTKRibbonControlTab;
class CQTKRibbonGroup;
class CQTKRibbonPaintManager;
class CQTKRibbonQuickAccessControls;
class CQTKRibbonTab;
class CQTKRibbonTabContextHeaders;
class CQTKRibbonTabPopupToolBar;

// Command ids of the ribbon's own controls.
const UINT QTK_ID_RIBBON_QUICKACCESS_CUSTOMIZE = 9603;
const UINT QTK_ID_RIBBON_TAB_CONTROL = 9604;
const UINT QTK_ID_RIBBON_QUICKACCESS_MORE = 9611;

// The ribbon's context menus: the application's menu resources (their first submenu is the menu)
// and the ids of the items the ribbon adjusts; 9616 to 9618 are read as 9607, 9608 and 9610.
const UINT QTK_IDR_RIBBON_MENU_QUICKACCESS = 9601;
const UINT QTK_IDR_RIBBON_MENU_CONTROL = 9602;
const UINT QTK_ID_RIBBON_QUICKACCESS_REMOVE = 9605;
const UINT QTK_ID_RIBBON_QUICKACCESS_ADD = 9606;
const UINT QTK_ID_RIBBON_QUICKACCESS_CUSTOMIZE_DIALOG = 9607;
const UINT QTK_ID_RIBBON_QUICKACCESS_BELOW = 9608;
const UINT QTK_ID_RIBBON_QUICKACCESS_MOVE_ABOVE = 9609;
const UINT QTK_ID_RIBBON_QUICKACCESS_ABOVE = 9610;
const UINT QTK_ID_RIBBON_MINIMIZE = 9612;
const UINT QTK_ID_RIBBON_QUICKACCESS_COMMANDS = 9613;
const UINT QTK_ID_RIBBON_QUICKACCESS_COMMANDS_TITLE = 9614;
const UINT QTK_ID_RIBBON_MENU_CUSTOMIZE_ALT = 9616;
const UINT QTK_ID_RIBBON_MENU_BELOW_ALT = 9617;
const UINT QTK_ID_RIBBON_MENU_ABOVE_ALT = 9618;
// The caption of 9607 when quick-access customisation is off but the manager allows customising.
const UINT QTK_IDS_RIBBON_CUSTOMIZE = 9161;
// Sent to the site window with the ribbon in wParam and the popup in lParam before a ribbon
// context menu is shown, so that the application can change it.
const UINT QTK_WM_RIBBON_CONTEXT_MENU = 0x285C;

// Sent to the site window with the ribbon in lParam when the ribbon is reset.
const UINT QTK_WM_RIBBON_RESET = 0x2864;
// Sent to the site window with the ribbon in wParam after the minimised state changed.
const UINT QTK_WM_RIBBON_MINIMIZED_CHANGED = 0x286D;

// Control "Flags" of the ribbon.
const DWORD QTK_RIBBON_CONTROL_RIGHT_ALIGNED = 0x1;
const DWORD QTK_RIBBON_CONTROL_QUICKACCESS_BUTTON = 24;
const DWORD QTK_RIBBON_CONTROL_CAPTION_BUTTON = 26;
const DWORD QTK_RIBBON_CONTROL_IN_TAB_ROW = 0x100;

// Hide bits the ribbon layout sets on controls.
const DWORD QTK_RIBBON_HIDE_RIBBON = 0x1;
const DWORD QTK_RIBBON_HIDE_NOT_FITTING = 0x2;
const DWORD QTK_RIBBON_HIDE_TAB_ROW = 0x4;
const DWORD QTK_RIBBON_HIDE_NOT_ON_TAB = 0x80;

// The drop-down at the end of the quick-access toolbar that opens the quick-access context menu.
class CQTKRibbonBarControlQuickAccessPopup : public CQTKControlPopup
{
    DECLARE_DYNCREATE(CQTKRibbonBarControlQuickAccessPopup)
public:
    CQTKRibbonBarControlQuickAccessPopup();

    // 13 x 22 of the row height wide (vertically scaled), one row high.
    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    // Opening takes the context menu the top-level bar builds for this control.
    BOOL SetPopupOpen(BOOL bOpen) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
};

// One of the window's minimise, maximise, restore and close buttons in the ribbon's caption;
// its command id is the system command. Never saved.
class CQTKRibbonBarControlCaptionButton : public CQTKControlButton
{
    DECLARE_DYNAMIC(CQTKRibbonBarControlCaptionButton)
public:
    CQTKRibbonBarControlCaptionButton();

    // Posts WM_SYSCOMMAND with the id to the site window.
    void Execute() override;
    // Drawn by the frame paint manager; nothing without manager, hook or frame paint manager.
    void Draw(CDC* pDC) override;
};

class CQTKRibbonBar : public CQTKMenuBar, public CQTKRibbonScrollableBar
{
    DECLARE_DYNCREATE(CQTKRibbonBar)
public:
    // The button shown when quick-access controls overflow; it opens the more popup toolbar.
    class CControlQuickAccessMorePopup : public CQTKControlPopup
    {
    public:
        CControlQuickAccessMorePopup();
        void Draw(CDC* pDC) override;
        BOOL SetPopupOpen(BOOL bOpen) override;
    };

    // A check item of the quick-access context menu that adds or removes one command of the
    // quick-access list. The template and the matching control are not referenced.
    class CControlQuickAccessCommand : public CQTKControlButton
    {
    public:
        CControlQuickAccessCommand(CQTKRibbonQuickAccessControls* pQuickAccessControls, CQTKControl* pTemplate);
        // Removes the matching control from the quick-access list, or appends a copy of the
        // template, and re-lays out the list's bar.
        void Execute() override;

        CQTKRibbonQuickAccessControls* m_pQuickAccessControls;
        CQTKControl* m_pTemplate;
        CQTKControl* m_pQuickAccessControl;
    };

    CQTKRibbonBar();
    ~CQTKRibbonBar() override;

    // --- the ribbon's own virtual operations ---
    virtual void SetRibbonMinimized(BOOL bMinimized);
    virtual int GetTabsHeight();
    // 0 when the groups are not shown.
    virtual int GetGroupsAreaHeight();
    virtual int GetGroupContentHeight();
    virtual int CalcGroupsHeight(int nContentHeight);
    virtual int GetGroupsHeight();
    virtual BOOL CanAddToQuickAccess(CQTKControl* pControl);
    // Non-zero cancels the switch.
    virtual BOOL OnTabChanging(CQTKRibbonTab* pTab);
    virtual void OnTabChanged(CQTKRibbonTab* pTab);
    virtual CQTKRibbonTabPopupToolBar* CreateTabPopupToolBar(CQTKRibbonTab* pTab);
    // The ribbon context menu for the control (one reference for the caller), or null.
    virtual CQTKPopupBar* CreateContextMenu(CQTKControl* pControl);
    virtual CQTKPopupToolBar* CreateMoreQuickAccessPopup();

    // --- command-bar operations ---
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* pTI) const override;
    BOOL SetTrackingMode(int nMode, BOOL bSelectFirst = TRUE, BOOL bKeyboard = FALSE) override;
    CSize GetIconSize() override;
    CSize GetButtonSize() override;
    void SetVisible(BOOL bVisible) override;
    void CustomizeDrop(CQTKControl* pDataObject, DWORD& dropEffect, CPoint point, CPoint ptDragStart) override;
    BOOL IsRibbonBar() const override;
    void DoPropExchange(CQTKPropExchange* pPX) override;
    BOOL IsKeyboardCuesVisible() const override;
    void DrawCommandBar(CDC* pDC, CRect rcClipBox) override;
    void EnsureVisible(CQTKControl* pControl) override;
    void CreateKeyboardTips() override;
    void OnKeyboardTip(CQTKKeyboardTip* pTip) override;
    BOOL NavigateControls(int nCode) override;
    void Copy(CQTKCommandBar* pSource, BOOL bRecursive = FALSE) override;
    void GenerateSaveList(DWORD& nID, CQTKCommandBarList* pList, CommandBarsExchangeParam* pParam) override;
    void RestoreChildBars(CQTKCommandBarList* pList) override;
    void DetachAll() override;
    int GetControlEnabledOverride(CQTKControl* pControl) const override;
    int FindInsertionPoint(CQTKControl* pDragged, CPoint point, CRect& rcMark, BOOL& bAfter) override;
    void OnPopupRButtonUp(CQTKControl* pControl, CPoint point) override;
    CQTKCommandBar* Clone(BOOL bRecursive = FALSE) override;
    CSize CalcDockingLayout(int nLength, DWORD dwMode, int nExtra = 0) override;
    void Reset(BOOL bAsk) override;
    BOOL IsCustomized() const override;
    void MergeLoadedBar(CQTKToolBar* pLoaded, void* pMarker, int nMode) override;
    void UpdateMdiButtons() override;
    // The system keys go to OnSystemKey.
    BOOL PreviewAccelerator(UINT nChar) override;
    int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override;
    // What the frame hook reads of the ribbon, and the ribbon look's part of the frame.
    CQTKRibbonBar* QueryRibbonFrame(QTK_RIBBON_FRAME_STATE* pState) override;
    void DrawRibbonFramePart(CDC* pDC) override;

    // --- the group-scrolling part ---
    // Direction 1 towards the start of the row: 40 pixels from the groups' applied offset.
    void Scroll(int nDirection) override;
    CRect GetGroupsRect() const override;
    CQTKRibbonGroup* HitTestGroup(CPoint point) const override;

    // --- model ---
    CQTKRibbonControlTab* GetControlTab() const { return m_pControlTab; }
    CQTKRibbonQuickAccessControls* GetQuickAccessControls() const { return m_pQuickAccessControls; }
    CQTKControl* GetSystemButton() const { return m_pSystemButton; }
    // The tab control's selected tab; null without one.
    CQTKRibbonTab* GetSelectedTab() const;
    // The first group with the id over the tabs in order; null when none has it.
    CQTKRibbonGroup* FindGroup(int nId) const;
    // The two quick-access buttons, and controls of the quick-access list outside any group.
    BOOL IsQuickAccessControl(CQTKControl* pControl) const;
    // The system button's popup is an open backstage view.
    BOOL IsBackstageOpen() const;
    BOOL IsRibbonMinimized() const { return m_bMinimized; }
    // Groups shown, a tab selected and the ribbon not minimised.
    BOOL IsGroupsVisible() const;
    CQTKRibbonPaintManager* GetRibbonPaintManager() const { return RibbonPaintManager(); }
    // Where the customise frame goes for a selection: a visible control of this bar, a visible
    // tab of its strip, or a visible group of its selected tab; FALSE for anything else.
    BOOL CustomizeSelectionRect(CQTKCmdTarget* pSelection, CRect& rc) const;

    // --- layout ---
    // Lays the ribbon out at its window's width, where it stands, when that keeps its height, and
    // asks for the whole bar to be repainted. FALSE (the frame's layout is needed) when the ribbon
    // has no window shown or its height would change.
    BOOL RelayoutInPlace();
    int CaptionHeight();
    // Whether the ribbon has a caption area: a frame hook's, or its own caption bar.
    BOOL HasCaption() const { return HasFrameHook() || m_bCaptionBarShown; }
    // The frame hook's top border while the hook composes the frame (the caption then reaches into
    // it); 0 otherwise.
    int FrameBorderTop() const;
    void RepositionControls(int nWidth, int nHeight);
    // The window's caption buttons and the title, carved from the caption text rectangle.
    void LayoutCaptionButtons();
    void AddCaptionButton(int nId, BOOL bVisible, BOOL bEnabled, CRect& rcCaptionText);
    void LayoutContextHeaders();
    // A non-client hit code for a client point of the caption; 0 elsewhere.
    int HitTestCaption(CPoint point) const;

    // --- input, key tips and minimising ---
    // Hide bit 0x80 by whether a control's group is on the tab (none while minimised).
    void ShowTabGroups(CQTKRibbonTab* pTab);
    // Non-zero when the key was handled.
    BOOL OnSystemKey(UINT nKey);
    BOOL NavigateSpatially(int nCode);
    // A right click in a tab or group popup of this ribbon: the context menu of the control
    // under the point, or of the group whose caption strip holds it.
    void ShowContextMenuInPopup(CQTKCommandBar* pPopup, CPoint point);
    void AddGroupTips(CQTKRibbonGroup* pGroup);
    // A tip for a group control, placed by where the control sits in its group; shown only when
    // the group is visible and the control lies wholly inside the groups rectangle of its bar.
    void AddControlTip(CQTKControl* pControl, LPCWSTR lpszDefaultText = L"", BOOL bGroupVisible = TRUE);
    // Moves the tab selection as the arrow keys do when the cursor is over the ribbon.
    BOOL OnMouseWheel(BOOL bForward);

    // --- quick-access customisation ---
    // Shows the context menu for the control at a client point of the control's bar; nothing
    // for a null control or when there is no menu.
    void ShowContextMenu(CPoint point, CQTKControl* pControl);
    // Appends a copy of the control to the quick-access toolbar as the add item does.
    CQTKControl* AddToQuickAccess(CQTKControl* pControl);
    // The control a remove or add item of a ribbon context menu acts on; null for other items.
    static CQTKControl* SourceControlOf(CQTKControl* pItem);

    // --- data ---
    CRect m_rcTabs;
    CRect m_rcGroups;
    CRect m_rcCaption;
    CRect m_rcTitle;
    CRect m_rcCaptionText;
    CRect m_rcQuickAccess;
    BOOL m_bShown;
    BOOL m_bGroupsShown;
    BOOL m_bTabsShown;
    BOOL m_bShowQuickAccessBelow;          // "ShowQuickAccessBelow"
    BOOL m_bQuickAccessShown;
    BOOL m_bAllowQuickAccessDuplicates;
    BOOL m_bQuickAccessCustomizable;
    BOOL m_bUpdateCommandUIPending;
    int m_nQuickAccessHeight;
    BOOL m_bAllowMinimize;
    CQTKRibbonQuickAccessControls* m_pQuickAccessControls;
    CQTKRibbonControlTab* m_pControlTab;
    CQTKRibbonBarControlQuickAccessPopup* m_pQuickAccessCustomize;
    CControlQuickAccessMorePopup* m_pQuickAccessMore;
    CQTKControl* m_pSystemButton;
    BOOL m_bSelectedTabClicked;
    int m_nMinimumSize;
    int m_nMinimumHeight;
    CQTKRibbonTabContextHeaders* m_pContextHeaders;
    // The tab, group and "more" popups made from this ribbon, which keep its address (and so do the
    // tab and group copies inside them): a popup may outlive the ribbon while a message handler
    // still holds it, so the ribbon tells each to forget it when it goes.
    CArray<CQTKCommandBar*, CQTKCommandBar*> m_arrPopupsOfRibbon;
    void AddPopupOfRibbon(CQTKCommandBar* pPopup) { m_arrPopupsOfRibbon.Add(pPopup); }
    void RemovePopupOfRibbon(CQTKCommandBar* pPopup)
    {
        for (INT_PTR i = m_arrPopupsOfRibbon.GetSize() - 1; i >= 0; --i)
            if (m_arrPopupsOfRibbon[i] == pPopup)
                m_arrPopupsOfRibbon.RemoveAt(i);
    }
    int m_nGroupsHeightOverride;
    int m_nGroupContentHeightOverride;
    BOOL m_bMinimized;                     // "Minimized"
    BOOL m_bCaptionBarShown;
    CString m_strWindowTitle;
    int m_nQuickAccessExtraHeight;
    int m_nQuickAccessDefaultIconId;
    BOOL m_bBackstageMode;
    int m_nBackstagePaneEdge;
    int m_nBackstageMetric;
    int m_nBackstageTabsHeight;
    int m_nTitleRightMargin;
    CSize m_szSystemButton;

protected:
    // The "SystemButton" section. Loading: pHeld is the button the ribbon had before its controls
    // were read (held by the caller); TRUE when that reference went back into the collection.
    BOOL ExchangeSystemButton(CQTKPropExchange* pPX, CQTKControl* pHeld);
    // The keyboard enters the tab strip after a tab was chosen by key: tracking, the strip selected
    // and focused, then the group tips or the minimised tab's popup. Stops once the ribbon the
    // caller holds was taken away.
    void EnterTabStrip(const CQTKHeldBar& self);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnSysColorChangeMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnQuickAccessCommand(UINT nId);
    afx_msg LRESULT OnControlNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTestMessage(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point);
    DECLARE_MESSAGE_MAP()
};
