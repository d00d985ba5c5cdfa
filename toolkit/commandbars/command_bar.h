// The window every bar of the toolkit derives from: toolbars, menu bars, popups, dialog bars.
// A bar owns one control collection, finds the paint manager, image manager and owner window it
// works with (its own, else its parent bars', else its manager's, else the process-wide ones),
// paints through the paint manager, keeps its controls' command states current at idle time and
// imports menus and toolbar resources.
//
// Ownership: the bar is reference counted through the class library's command-target count and
// deletes itself at the final release (destroying its window first). Its window holds the bar for
// the length of every message it dispatches: a bar whose last owner lets it go from inside one of
// its own messages goes when that message returns (and one let go while its window is being
// destroyed goes once the window is gone and the last of its destruction messages has returned).
// A final release runs once: a reference taken and given back while it runs (a site that hears
// the popup close) does not start another. It holds one reference on
// its collection, on its own paint and image managers and on the tool-tip context, owns the
// animation object, and holds one reference on the global paint manager for its whole life.
// `CommandBars`, `OwnerWindow` and `SiteWindow` are not referenced.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/window.h"
#include "toolkit/base/accessible.h"
#include "toolkit/base/hook_manager.h"
#include "toolkit/base/object_memory.h"
#include "toolkit/themes/paint_manager.h"

class CDC;
class CFrameWnd;
class CMenu;
class CQTKCommandBarAnimation;
class CQTKCommandBarList;
class CQTKCommandBars;
class CQTKCommandBarsFrameHook;
class CQTKRibbonPaintManager;
class CQTKControl;
class CQTKControls;
class CQTKImageManager;
class CQTKKeyboardTip;
class CQTKPropExchange;
class CQTKRibbonBar;
class CQTKToolTipContext;
struct CommandBarsExchangeParam;

// Messages to the owner or site window about controls made from menus and toolbar resources
// (lParam: QTK_CONTROL_CREATION) and about the popup bar of a popup control (lParam:
// QTK_POPUP_BAR_REQUEST).
const UINT QTK_WM_CONTROL_CREATING = 0x285E;
const UINT QTK_WM_CONTROL_CREATED = 0x285F;
const UINT QTK_WM_POPUP_BAR_REQUEST = 0x2861;

// The creation record of 0x285E and 0x285F. Before creation `pControl` is null; an owner that
// answers 0x285E with a non-zero value may change type, id, caption and style, or supply a
// control of its own in `pControl`.
struct QTK_CONTROL_CREATION
{
    UINT nId;
    CQTKControl* pControl;
    int nConstant;          // always 1
    int nIndex;             // position of the id in the list (toolbar resources), or -1
    int nReserved;          // always 0
    CQTKCommandBar* pBar;
    CString strTitle;       // the bar's "Title"
    int nType;              // control type, 1 by default
    int nStyle;             // button style, 0 by default
    CMenu* pMenu;           // the menu of a menu item, else null
    int nPosition;          // the item's position in it, else -1
    CString strCaption;     // the item's text
};

// The request of 0x2861: an owner that answers with a non-zero value and puts a popup bar into
// `pBar` supplies the popup bar of the control, which takes over the owner's reference.
struct QTK_POPUP_BAR_REQUEST
{
    CQTKCommandBar* pBar;   // out
    int nConstant;          // always 1
    int nReserved1;
    int nReserved2;
    UINT nId;
    CString strCaption;
};

// What the frame hook reads of a ribbon that lays itself into its frame's caption. The frame
// library sits below the ribbon's and cannot call it, so the bar answers through
// CQTKCommandBar::QueryRibbonFrame.
struct QTK_RIBBON_FRAME_STATE
{
    CQTKRibbonBar* pRibbonBar;  // the bar as the ribbon, handed on to the frame themes
    BOOL bShown;                // the ribbon has room to show itself at the frame's size
    int nCaptionHeight;         // its caption row
    int nTabsHeight;            // its tab row
};

// Timer of the redraw animation's fade steps.
const UINT_PTR QTK_TIMER_BAR_ANIMATION = 707907;
// Timers of tracking: a mouse selection held this long hovers; an open popup whose control still
// has the cursor this long shows its hidden controls.
const UINT_PTR QTK_TIMER_BAR_HOVER = 112223;
const UINT QTK_BAR_HOVER_DELAY = 300;
const UINT_PTR QTK_TIMER_BAR_EXPAND = 112224;
const UINT QTK_BAR_EXPAND_DELAY = 5000;
// Timer message a popup posts to itself to have its manager show keyboard tips for it.
const UINT_PTR QTK_TIMER_BAR_KEYBOARD_TIPS = 52426;

// Update flags.
enum
{
    qtkUpdateRecalcLayout = 0x01,
    qtkUpdateRedraw = 0x02,
};

// Bar types and positions.
enum QTKBarType
{
    qtkBarTypeMenuBar = 0,
    qtkBarTypeNormal = 1,
    qtkBarTypePopup = 2,
};
enum QTKBarPosition
{
    qtkBarTop = 0,
    qtkBarBottom = 1,
    qtkBarLeft = 2,
    qtkBarRight = 3,
    qtkBarFloating = 4,
    qtkBarPopup = 5,
    qtkBarListBox = 6,
    qtkBarNone = 7,
};

// "Style" bit that draws a gripper, and the "Flags" bit of the reducing group layout.
const DWORD QTK_BAR_STYLE_GRIPPER = 0x00400000;
const DWORD QTK_BAR_FLAG_GROUP_LAYOUT = 0x00200000;

class CQTKCommandBar : public CWnd, public CQTKHookManagerHookAble, public CQTKAccessible, public IQTKPaintManagerEvents
{
    DECLARE_DYNCREATE(CQTKCommandBar)
public:
    // The command-UI object of the idle update: Enable, SetCheck, SetRadio and SetText act on
    // the control being updated.
    class CCommandBarCmdUI;

    CQTKCommandBar();
    ~CQTKCommandBar() override;
    QTK_DECLARE_OBJECT_MEMORY()

    // --- class-library overrides ---
    void OnFinalRelease() override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* pTI) const override;
    // Holds the bar for the length of the message (see the ownership note above).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A bar let go while its window went, whose last message left with an exception before the
    // class library had let go of the window, goes from here. An override calls it last.
    void PostNcDestroy() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override;
    void OnPaintManagerDestroyed(CQTKPaintManager* pPaintManager) override;

    // --- virtual operations ---
    virtual void DelayRedraw();
    virtual BOOL SetTrackingMode(int nMode, BOOL bSelectFirst = TRUE, BOOL bKeyboard = FALSE);
    virtual BOOL LoadMenu(CMenu* pMenu, BOOL bRemoveAll = TRUE);
    virtual BOOL SetSelected(int nSelected, int nKeyboard = 0);
    virtual BOOL LoadToolBar(UINT nIDResource, BOOL bLoadBitmap = TRUE);
    virtual CSize GetIconSize();
    virtual CSize GetButtonSize();
    virtual BOOL Popup(CQTKControl* pControl, BOOL bSelectFirst);
    virtual void SetVisible(BOOL bVisible);
    virtual BOOL IsVisible() const;
    virtual BOOL SetPosition(int nPosition);
    // Customise drops (the drag tracker calls these on the bar under the mouse; points in client
    // coordinates). Enter and over answer the drop effect: 0 refuses, (DWORD)-1 accepts without
    // preference. The drop may change the effect (5: the source stays where it is).
    virtual DWORD CustomizeDragEnter(CQTKControl* pDataObject, CPoint point);
    virtual void CustomizeDragLeave();
    virtual DWORD CustomizeDragOver(CQTKControl* pDataObject, CPoint point);
    virtual void CustomizeDrop(CQTKControl* pDataObject, DWORD& dropEffect, CPoint point, CPoint ptDragStart);
    virtual BOOL IsCustomizable() const;
    virtual void OnRecalcLayout();
    virtual void OnTrackLost();
    virtual void ClearSelection();
    virtual void OnControlSelected(BOOL bSelected, CQTKControl* pControl);
    virtual CQTKCommandBar* GetParentCommandBar() const;
    virtual BOOL IsDialogBar() const;
    virtual BOOL IsRibbonBar() const;
    virtual BOOL IsMenuTitleBar() const;
    virtual BOOL IsPopupBar() const;
    virtual void DoPropExchange(CQTKPropExchange* pPX);
    virtual BOOL IsKeyboardCuesVisible() const;
    virtual void Redraw(LPCRECT lpRect = nullptr, BOOL bAnimate = TRUE);
    virtual void DrawCommandBar(CDC* pDC, CRect rcClipBox);
    virtual void EnsureVisible(CQTKControl* pControl);
    virtual CRect GetBorders();
    virtual void DrawBackground(CDC* pDC);
    virtual int GetResizeGripperMode() const;
    virtual void CreateKeyboardTips();
    virtual void OnKeyboardTip(CQTKKeyboardTip* pTip);
    virtual int OnHookKeyDown(UINT nChar, LPARAM lParam);
    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
    virtual BOOL NavigateControls(int nCode);
    // Opens the popup of the control at the index, or closes the open one with -1.
    BOOL SetPopupIndex(int nIndex, BOOL bKeyboard);
    // The reachable control whose mnemonic (or first letter) matches the key, searching after the
    // selection; -1 when none.
    int FindMnemonic(UINT nKey, BOOL& bAmbiguous) const;
    // A key typed while the manager shows keyboard tips for this bar: narrows the tips, and the
    // key that completes one activates its target.
    void OnKeyboardTipKey(UINT nKey);
    // The level of the keyboard tips shown for this bar; 0 when none are shown for it.
    int KeyboardTipState() const;
    virtual void OnControlsChanged();
    virtual void Copy(CQTKCommandBar* pSource, BOOL bRecursive = FALSE);
    virtual BOOL ContainsScreenPoint(int x, int y) const;
    virtual void RefreshShortcutTexts();
    // Collects the bar and the popup bars of its controls for saving; popup bars without an id of
    // their own get the counter's next value.
    virtual void GenerateSaveList(DWORD& nID, CQTKCommandBarList* pList, CommandBarsExchangeParam* pParam);
    virtual void RestoreChildBars(CQTKCommandBarList* pList);
    virtual void DetachAll();
    virtual int GetControlEnabledOverride(CQTKControl* pControl) const;
    // Where a dragged control would land: the index of the nearest control (-1: none), whether
    // after it, and the mark to show (empty on the dragged control itself). Sets
    // `InsertionMarkVertical`.
    virtual int FindInsertionPoint(CQTKControl* pDragged, CPoint point, CRect& rcMark, BOOL& bAfter);
    virtual void OnIdleUpdateCmdUI(BOOL bDisableIfNoHandler = FALSE);
    virtual BOOL PreviewAccelerator(UINT nChar);
    virtual void OnPopupRButtonUp(CQTKControl* pControl, CPoint point);
    virtual CQTKCommandBar* Clone(BOOL bRecursive = FALSE);
    // The ribbon behind this bar, with what the frame hook reads of it when pState is given;
    // null (and pState untouched) for every other bar.
    virtual CQTKRibbonBar* QueryRibbonFrame(QTK_RIBBON_FRAME_STATE* pState);
    // What the ribbon's look adds to the frame's borders; other bars draw nothing there.
    virtual void DrawRibbonFramePart(CDC* pDC);

    // --- resolution chains ---
    CQTKPaintManager* ResolvePaintManager() const;
    CQTKImageManager* ResolveImageManager() const;
    CQTKCommandBars* FindCommandBars() const;
    CWnd* ResolveSiteWindow() const;
    CWnd* ResolveOwnerWindow() const;
    CQTKCommandBar* TopLevelBar() const;
    BOOL IsCustomizeMode() const;
    BOOL IsMouseLocked() const;
    // The modal loop of a tracking bar: returns when the bar stops tracking.
    void RunTrackingLoop();
    BOOL IsOnDwmFrame() const;
    // The frame hook of the bar's manager, for any bar; null without manager or hook.
    CQTKCommandBarsFrameHook* FrameHook() const;
    BOOL HasFrameHook() const { return FrameHook() != nullptr; }
    // A frame hook exists and the system composites the frame it hooks (not the hook's own
    // enabled state): a ribbon lays its caption into the frame's top border only then.
    BOOL IsFrameHookEnabled() const;
    // Whether the hooked frame is drawn active; FALSE without a hook.
    BOOL FrameHookActiveFlag() const;
    // The ribbon paint manager of the bar's paint manager, made on first use; null when the
    // paint manager has none.
    CQTKRibbonPaintManager* RibbonPaintManager() const;
    BOOL IsRightToLeft() const;
    BOOL HasGripper() const { return (Style & QTK_BAR_STYLE_GRIPPER) != 0; }
    void SetGripperStyle(BOOL bGripper);
    CFrameWnd* GetSiteFrame() const;

    // --- controls ---
    CQTKControls* GetControls() const { return Controls; }
    CQTKControl* ControlAt(int nIndex) const;
    int ControlCount() const;
    // Makes buttons of the ids (0 marks the next button as a group start), asking the site window
    // with 0x285E before and telling it with 0x285F after each.
    BOOL SetButtons(const UINT* pIds, int nCount);
    // TRUE when the window exists, the bar is visible and its window rectangle is not empty.
    BOOL IsWindowShownWithArea() const;
    // Inverts the I-beam of `InsertionMark` (drawing it twice removes it).
    void DrawInsertionMark(CDC* pDC);

    // --- metrics ---
    CSize ResolveLargeIconSize(BOOL bUsePaintManagerDefault);
    CSize DefaultIconSize(BOOL bLarge) const;
    BOOL ResolveTextBelowIcons() const;

    // --- animation ---
    void SetAnimationEnabled(BOOL bEnabled);
    BOOL IsAnimationEnabled() const;
    // Keep the painted image even with animation off.
    void SetAnimationFlags(BOOL bKeepImage);
    CQTKCommandBarAnimation* GetAnimation() const { return Animation; }

    // --- other accessors ---
    void ModifyFlags(DWORD dwAdd, DWORD dwRemove) { Flags = (Flags | dwAdd) & ~dwRemove; }
    void SetFocusedEdit(CQTKControl* pControl);
    void ClearFocusedEdit();
    void RedrawWithParents();
    void DestroyKeyboardTips();
    int GetActiveDocTemplate() const;
    void SetPaintManager(CQTKPaintManager* pPaintManager);
    void SetImageManager(CQTKImageManager* pImageManager);
    int GetType() const { return Type; }
    int GetPosition() const { return Position; }
    int GetTrackingMode() const { return TrackingMode; }
    DWORD GetFlags() const { return Flags; }

    // --- accessibility: the bar and its controls as children (child id = index + 1) ---
    CCmdTarget* GetAccessible() override;
    HRESULT GetAccessibleParent(IDispatch** ppdispParent) override;
    HRESULT GetAccessibleChildCount(long* pcountChildren) override;
    HRESULT GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild) override;
    HRESULT GetAccessibleName(VARIANT varChild, BSTR* pszName) override;
    HRESULT GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole) override;
    HRESULT GetAccessibleState(VARIANT varChild, VARIANT* pvarState) override;
    HRESULT AccessibleLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override;
    HRESULT AccessibleHitTest(long xLeft, long yTop, VARIANT* pvarChild) override;

    // --- data (names in quotes in the comments are the persisted keys) ---
    BOOL NoEditLock = FALSE;
    BOOL HoverTimerEnabled = TRUE;
    BOOL HideCaret = TRUE;
    int MRUWidth = 32767;                 // "MRUWidth"
    int SelectedIndex = -1;
    int PopupIndex = -1;
    HWND CaretWindow = nullptr;
    UINT BarID = 0;                       // "BarID"
    int TrackingMode = 0;
    CWnd* SiteWindow = nullptr;
    DWORD UpdateFlags = 0;
    DWORD Flags = 0;                      // "Flags"
    DWORD Style = QTK_BAR_STYLE_GRIPPER;  // "Style"
    CString Title;                        // "Title"
    int Type = qtkBarTypeNormal;          // "Type"
    CQTKControls* Controls = nullptr;
    int Position = qtkBarNone;            // "Position"
    CQTKCommandBars* CommandBars = nullptr;
    CWnd* OwnerWindow = nullptr;
    CSize IconSize = CSize(0, 0);         // "IconSize"
    CSize ButtonSize = CSize(0, 0);       // "ButtonSize"
    int ShowTextBelowIcons = 2;           // "ShowTextBelowIcons"
    BOOL TrackRightButton = FALSE;
    BOOL NoCommandUIUpdate = FALSE;
    BOOL TrackRecurse = FALSE;
    int TrackingLockCount = 0;
    int KeyboardSelection = 0;
    BOOL Customizable = TRUE;             // "Customizable"
    CRect InsertionMark = CRect(0, 0, 0, 0);
    BOOL InsertionMarkVertical = FALSE;
    int* ReturnCommandId = nullptr;
    int RedrawLock = 0;
    CQTKPaintManager* PaintManager = nullptr;
    CQTKImageManager* ImageManager = nullptr;
    BOOL Wrapped = FALSE;
    int DefaultButtonStyle = 0;           // "DefaultButtonStyle"
    CQTKControl* FocusedEdit = nullptr;
    CQTKToolTipContext* ToolTipContext = nullptr;
    CQTKCommandBarAnimation* Animation = nullptr;
    CSize ControlSpacing = CSize(0, 0);
    int LastClickedIndex = -1;
    // Tracking was entered by the mouse (neither to select the first control nor by keyboard).
    BOOL TrackingByMouse = FALSE;
    // Counts the times an owner took the bar away: its manager let it go (removed it, or ended),
    // the popup control that opens it let it go, or its window was destroyed. A hold compares it
    // to tell whether the bar it holds was taken away meanwhile (see ribbon_held_bar.h); nothing
    // the bar does to itself otherwise (a copy that takes another manager, a window made) counts.
    LONG RemovalCount = 0;
    void NoteRemoved() { ++RemovalCount; }
    // The references the library holds on the bar for the length of its own calls (see
    // target_reference.h); the others are its owners'. A bar whose count has fallen to these was
    // let go by every owner, though it still lives to the end of those calls.
    LONG LibraryHolds = 0;
    BOOL IsHeldOnlyByLibrary() const { return GetRefCount() <= LibraryHolds; }
    // What a bar's operation notes before a notice, to ask IsLetGoSince afterwards.
    struct LetGoMark
    {
        LONG removals;
        BOOL owned;   // a reference other than the library's was left
    };
    LetGoMark MarkLetGo() const { return {RemovalCount, !IsHeldOnlyByLibrary()}; }
    // Whether an owner let the bar go while it heard the notice: took it away, destroyed its
    // window, or gave back the last reference that was not the library's (a bar that had none
    // left before, held on by the library alone while it tracks, was not let go meanwhile). What
    // is left of the bar's operation is then dropped.
    BOOL IsLetGoSince(const LetGoMark& mark) const;

protected:
    // The command-UI walk of the idle update.
    void UpdateCommandUI();
    // The command-UI update of the control in the state, asked of the owner.
    void UpdateControlFromOwner(CCommandBarCmdUI& state, CWnd* pTarget, BOOL bDisableIfNoHandler);
    // Hide flag 0x40 from the manager's active document template.
    void UpdateDocTemplateVisibility();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitialUpdate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    // The hover timer of tracking; FALSE for any other id.
    BOOL OnTrackingTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg LRESULT OnNcMouseMoveMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcLButtonDownMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    // Quick customisation: a press with Alt held drags the control in a customise mode of its own.
    void AltDragCustomize(CQTKControl* pControl, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // From WM_DESTROY until the window is gone and the last of its destruction messages has
    // returned, however often its destruction was entered again from inside.
    BOOL IsWindowGoing() const;
    // The final release of a bar whose window is gone (let go meanwhile, not taken again); nothing
    // when the window is still going.
    void ReleaseIfGone();

    // The window whose destruction began (its WM_DESTROY came), until the window is gone; and the
    // destruction messages (WM_DESTROY, WM_NCDESTROY) being handled, nested ones included. A
    // window destroyed again from inside its own WM_DESTROY is gone before that message returns.
    HWND m_hGoingWindow = nullptr;
    int m_nDestroyMessages = 0;
    // The last reference went while the window was going: the bar goes once the window has.
    BOOL m_bReleasedWhileGoing = FALSE;
    // The final release is running (or the bar is being deleted): a count that reaches 0 again
    // meanwhile starts nothing.
    BOOL m_bFinalReleasing = FALSE;

    // The paint manager this bar observes (the one it last set as its own).
    CQTKPaintManager* m_pObservedPaintManager = nullptr;
};
