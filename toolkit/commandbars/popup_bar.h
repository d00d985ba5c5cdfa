// The bar shown on demand: drop-down menus, submenus, context menus and the lists of chevrons and
// combo boxes. A popup bar owns a window of its own class that exists only while it is open; the
// object stays with its owner (a popup control, the manager or a caller) between openings.
//
// Opening lays the controls out as a menu column (or, for the popup toolbar, as toolbar rows),
// places the window on one monitor's work area next to the control that opened it, animates the
// first paint, casts a shadow and starts tracking. Rarely used controls may be hidden behind an
// expand button at the bottom. Closing destroys the window, hands hosted child windows back to the
// site window and tells the site.
#pragma once

#include <windows.h>

#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/skin/skin_popup_menu.h"

class CQTKToolBar;

// Messages to the owner (before opening) and to the site window (after closing, after a tear-off);
// lParam: the popup bar.
const UINT QTK_WM_POPUP_OPENING = 0x285B;
const UINT QTK_WM_POPUP_CLOSED = 0x285D;
const UINT QTK_WM_POPUP_TORN_OFF = 0x2867;

// Command id of the expand button of popups with hidden controls.
const UINT QTK_ID_POPUP_EXPAND = 9150;

// Timers of a popup window.
const UINT_PTR QTK_TIMER_POPUP_SCROLL_DOWN = 5001;
const UINT_PTR QTK_TIMER_POPUP_SCROLL_UP = 5002;
const UINT_PTR QTK_TIMER_POPUP_TEAR_OFF = 5003;
const UINT_PTR QTK_TIMER_POPUP_EXPAND = 5004;
const UINT QTK_POPUP_EXPAND_DELAY = 900;
// Posted as WM_TIMER to show the keyboard tips again after a move.
const UINT_PTR QTK_TIMER_KEYBOARD_TIPS = 52426;

// Popup animation kinds.
enum QTKPopupAnimation
{
    qtkAnimateSystem = 0,
    qtkAnimateRandom = 1,
    qtkAnimateSlide = 2,
    qtkAnimateUnfold = 3,
    qtkAnimateFade = 4,
    qtkAnimateNone = 5,
};

// One scroll arrow of a scrolling popup (part 5001 at the bottom, 5002 at the top): the skin's
// hover record, its timer set on the popup window. An empty rectangle means the arrow is not shown.
struct PopupScrollPart : public CQTKSkinPopupMenuScrollButton
{
    // Starts the part's 200 ms timer when the client point enters it, stops it when the point is
    // elsewhere; TRUE when the point lies on the part.
    BOOL OnMouseMove(POINT point) { return TrackHover(point); }
};

class CQTKPopupBar : public CQTKCommandBar
{
    DECLARE_DYNCREATE(CQTKPopupBar)
public:
    // The button at the bottom of a popup with hidden controls: shows all of them.
    class CControlExpandButton : public CQTKControlButton
    {
    public:
        CControlExpandButton();
        void Draw(CDC* pDC) override;
        void Execute() override;
    };

    CQTKPopupBar();
    ~CQTKPopupBar() override;

    // An object of the registered popup class, belonging to the manager (which may be null).
    static CQTKPopupBar* CreatePopupBar(CQTKCommandBars* pCommandBars);

    // --- window ---
    BOOL DestroyWindow() override;

    // --- inherited bar operations ---
    void DelayRedraw() override;
    BOOL SetTrackingMode(int nMode, BOOL bSelectFirst = TRUE, BOOL bKeyboard = FALSE) override;
    BOOL SetSelected(int nSelected, int nKeyboard = 0) override;
    BOOL Popup(CQTKControl* pControl, BOOL bSelectFirst) override;
    BOOL IsVisible() const override;
    void OnRecalcLayout() override;
    CQTKCommandBar* GetParentCommandBar() const override;
    BOOL IsPopupBar() const override;
    void DrawCommandBar(CDC* pDC, CRect rcClipBox) override;
    CRect GetBorders() override;
    int GetResizeGripperMode() const override;
    int OnHookKeyDown(UINT nChar, LPARAM lParam) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnControlsChanged() override;
    void Copy(CQTKCommandBar* pSource, BOOL bRecursive = FALSE) override;
    CQTKCommandBar* Clone(BOOL bRecursive = FALSE) override;
    void DoPropExchange(CQTKPropExchange* pPX) override;

    // --- new virtual operations ---
    // Creates the window once; TRUE when it exists.
    virtual BOOL CreatePopupWindow();
    // The screen rectangle of a popup of size (cx, cy) at the point; may change `PopupFlags`,
    // `ExcludeRect`, `Scrolling` and `FirstVisible`.
    virtual CRect CalcPopupRect(int x, int y, int cx, int cy);
    // Direction, exclusion rectangle and point from `ParentControl`.
    virtual void UpdateExcludeRect();
    // The parent control's adjustment of the exclusion rectangle for the theme in force.
    virtual void AdjustExcludeRect(CRect& rc, BOOL bVertical);
    // The first paint of a freshly shown popup.
    virtual void AnimatePopup();

    // --- opening and placement ---
    // Stores the point (and the exclusion rectangle when given) and opens without parent control.
    BOOL PopupAt(int x, int y, LPCRECT lprcExclude = nullptr);
    // Lays the controls out and answers the outer size; a non-zero length bounds the height.
    virtual CSize CalcLayoutSize(int nLength, DWORD dwMode);
    // Places an open popup of that size at `PopupPoint`.
    void RepositionWithRegion(int cx, int cy);
    // The animation kind this popup opens with (5 when it does not animate).
    int AnimationType() const;

    // --- hidden controls ---
    void ExpandPopup();
    void UpdateHiddenControls();
    BOOL GetHasHiddenControls() const { return HasHiddenControls; }
    BOOL IsExpanded() const { return Expanded; }
    // The first visible own control marked as the default item: its index (by position) or its
    // command id; -1 when there is none.
    int GetDefaultItem(BOOL bByPosition) const;

    // --- redraw lock of the opening steps ---
    void UnlockRedraw();

    // --- scrolling, tear-off and resize gripper ---
    // Places the controls of a scrolling popup from `FirstVisible` down (or, with bDown, up from
    // `EndVisible`) within the size (null: the window's) and shows the arrows that are needed.
    void UpdateScroll(const CSize* pSize, BOOL bDown, BOOL bRedraw);
    // Re-sizes the open window to the layout after the gallery changed size.
    void RepositionAfterResize();
    // Drags a floating toolbar off the tear-off gripper until the button is released.
    void TearOffDragLoop();
    // Shows the popup again near the gripper; away from it, shows the torn-off toolbar at (x, y).
    void ShowTornOffBar(BOOL bNear, int x, int y);
    // Whether the client point is on the active part of the gallery's resize gripper.
    BOOL HitResizeGripper(CPoint point) const;
    // Resizes the gallery with the mouse until the button is released; Esc restores its size.
    void ResizeLoop();

    CQTKControl* GetParentControl() const { return ParentControl; }
    int GetPopupFlags() const { return PopupFlags; }
    CRect GetExcludeRect() const { return ExcludeRect; }
    CPoint GetPopupPoint() const { return PopupPoint; }

    // --- data (names in quotes in the comments are the persisted keys) ---
    CQTKControl* ParentControl = nullptr;
    CPoint PopupPoint = CPoint(0, 0);
    CRect ExcludeRect = CRect(0, 0, 0, 0);
    DWORD PopupFlags = 0;
    BOOL InLayout = FALSE;
    BOOL HasHiddenControls = FALSE;
    BOOL Expanded = FALSE;
    BOOL Expanding = FALSE;
    BOOL TearOffPopup = FALSE;              // "TearOffPopup"
    CRect TearOffGripperRect = CRect(0, 0, 0, 0);
    CRect ResizeGripperRect = CRect(0, 0, 0, 0);
    int ResizeKind = 0;
    BOOL TearOffHot = FALSE;
    UINT_PTR TearOffTimer = 0;
    BOOL TearOffDragging = FALSE;
    BOOL GripperResizing = FALSE;           // while the resize gripper's loop runs
    CSize TornOffSize = CSize(0, 0);
    CQTKToolBar* TornOffBar = nullptr;
    CString TearOffCaption;                 // "TearOffCaption"
    UINT TearOffId = 0;                     // "TearOffId"
    int TearOffWidth = 0;                   // "TearOffWidth"
    BOOL ShowShadow = TRUE;                 // "ShowShadow"
    CRect PopupBorders = CRect(2, 4, 2, 4); // "Borders" (popup toolbars)
    BOOL DoubleGripper = FALSE;             // "DoubleGripper"
    BOOL ContextMenu = FALSE;               // "ContextMenu"
    int MaxHeight = 0;
    BOOL Scrolling = FALSE;
    int FirstVisible = 0;
    int EndVisible = 0;
    PopupScrollPart ScrollDown;
    PopupScrollPart ScrollUp;
    // The window that owns a popup tracked by TrackPopupBar (not referenced).
    CWnd* OwningWindow = nullptr;

protected:
    // The rounded window region of the theme, when it rounds popups.
    void ApplyRoundedRegion();
    // Removes the popup's shadows and casts new ones beside and below it.
    void UpdatePopupShadows();
    CControlExpandButton* FindExpandButton() const;
    // The number of controls that scroll: all but a trailing expand button.
    int ScrollableCount() const;
    // Timers 5001 and 5002; TRUE when the timer was one of them.
    BOOL OnScrollTimer(UINT_PTR nIDEvent);
    // Hover tracking of both arrows; TRUE when the point is on one.
    BOOL TrackScrollParts(CPoint point);
    // After a selection: scrolls a control hidden by scrolling into view.
    void ScrollSelectedIntoView();
    // Stops the arrows' timers (the window is going away).
    void StopScrollTimers();
    // The first gallery control, which the resize gripper resizes.
    CQTKControl* FindResizableGallery() const;
    // Hover of the tear-off gripper on a move; starts timer 5003.
    void TrackTearOffGripper(CPoint point);
    // Timer 5003; TRUE when it was that timer.
    BOOL OnTearOffTimer(UINT_PTR nIDEvent);
    // A press on the tear-off or resize gripper runs its loop; TRUE when it did.
    BOOL OnGripperButtonDown(CPoint point);
    // The sizing cursor over the resize gripper; TRUE when it was set.
    BOOL SetResizeGripperCursor();

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseActivateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg LRESULT OnNcCreateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Set while closing destroys the window, so that the destruction's own tracking end does not
    // destroy it a second time.
    BOOL m_bDestroying = FALSE;
};

// The same window laid out as toolbar rows instead of a menu column.
class CQTKPopupToolBar : public CQTKPopupBar
{
    DECLARE_DYNCREATE(CQTKPopupToolBar)
public:
    CQTKPopupToolBar();
    static CQTKPopupToolBar* CreatePopupToolBar(CQTKCommandBars* pCommandBars);
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    CQTKCommandBar* Clone(BOOL bRecursive = FALSE) override;
};

// Opens the popup bar at the screen point and tracks it until it closes. nFlags are TPM_ values
// (TPM_RECURSE, TPM_RETURNCMD, TPM_RIGHTBUTTON, TPM_NONOTIFY, TPM_BOTTOMALIGN, TPM_RIGHTALIGN). A
// null owner means the bar's site window. Answers 0 when the popup could not open; else 1, or with
// TPM_RETURNCMD the command chosen (0 when none was). A quit request taken while tracking is
// posted again for the application's own loop.
int TrackPopupBar(CQTKPopupBar* pPopup, UINT nFlags, int x, int y, CWnd* pOwner = nullptr,
                  LPCRECT lprcExclude = nullptr, CWnd* pOwningWindow = nullptr);
