// The base of every item a command bar shows. A control is no window: it is a reference-counted
// command target with a rectangle inside its parent bar's window, drawn and measured by the paint
// manager, whose texts and states come from itself or from a shared action.
//
// Ownership: a collection holds one reference per control and sets `Parent` and `Controls`; both
// are cleared when the control is removed. `Action` is not referenced: the action keeps a plain
// list of its linked controls and the control unlinks itself before it goes.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>
#include <commctrl.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "toolkit/base/accessible.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/object_memory.h"

class CDC;
class CQTKCommandBar;
class CQTKCommandBars;
class CQTKControls;
class CQTKControlAction;
class CQTKImageManager;
class CQTKImageManagerIcon;
class CQTKPaintManager;
class CArchive;
class CQTKPropExchange;
class CQTKRibbonGroup;
// The list of bars that persistence saves and restores.
class CQTKCommandBarList;

// Message sent to the owner window about a control (wParam: command id, lParam: the record below).
const UINT QTK_WM_CONTROL_NOTIFY = 0x2862;
// Notification codes carried by it.
const UINT QTK_CN_EXECUTE = 100;
const UINT QTK_CN_EDIT_SETFOCUS = 0x0100;
const UINT QTK_CN_EDIT_KILLFOCUS = 0x0200;
// Timer that repeats the execution of a held button, set on the parent bar's window.
const UINT_PTR QTK_TIMER_EXECUTE_REPEAT = 4269;
// The customise resize cursor in the toolkit's resources.
const UINT QTK_IDC_CUSTOMIZE_RESIZE = 9972;

// Drop effects (DROPEFFECT_COPY, DROPEFFECT_MOVE, ...) of a customise drag.
typedef DWORD DROPEFFECT;

class CQTKControl;

// What the owner window gets with a control notification: the class library's header followed by
// the control.
struct NMQTKCONTROL
{
    NMHDR hdr;
    CQTKControl* pControl;
};

// Control types.
enum QTKControlType
{
    qtkControlButton = 1,
    qtkControlPopup = 2,
    qtkControlButtonPopup = 3,
    qtkControlSplitButtonPopup = 4,
    qtkControlComboBox = 5,
    qtkControlEdit = 6,
    qtkControlCustom = 7,
    qtkControlLabel = 8,
    qtkControlCheckBox = 9,
    qtkControlGallery = 10,
    qtkControlRadioButton = 11,
};

// Button styles.
enum QTKButtonStyle
{
    qtkButtonAutomatic = 0,
    qtkButtonCaption = 1,
    qtkButtonIcon = 2,
    qtkButtonIconAndCaption = 3,
    qtkButtonIconAndCaptionBelow = 4,
    qtkButtonCaptionAndDescription = 5,
};

// Bits of "Flags".
enum QTKControlFlags
{
    qtkFlagRightAlign = 0x01,
    qtkFlagNoFocus = 0x02,
    qtkFlagLeftPopup = 0x04,
    qtkFlagManualUpdate = 0x08,
    qtkFlagNoMovable = 0x10,
    qtkFlagControlStretched = 0x20,
    qtkFlagShowPopupBarToolTip = 0x40,
    qtkFlagWrapRow = 0x80,
    qtkFlagTextInactiveTab = 0x100,
};

// Bits of "HideFlags".
enum QTKHideFlags
{
    qtkHideNone = 0x00,
    qtkHideGeneric = 0x01,
    qtkHideWrap = 0x02,
    qtkHideDock = 0x04,
    qtkHidePopup = 0x08,
    qtkHideCustomize = 0x10,
    qtkHideExpand = 0x20,
    qtkHideDocTemplate = 0x40,
};

// Property codes of the action-change notifications.
enum QTKActionProperty
{
    qtkActionPropertyEnabled = 0,
    qtkActionPropertyChecked = 1,
    qtkActionPropertyVisible = 2,
    qtkActionPropertyCaption = 3,
    // The action took another gallery-item collection, or dropped its own.
    qtkActionPropertyGalleryItems = 4,
};

class CQTKControl : public CQTKCmdTarget, public CQTKAccessible
{
    DECLARE_DYNCREATE(CQTKControl)
public:
    QTK_DECLARE_OBJECT_MEMORY()
public:
    // Document-template ids mapped to TRUE.
    class CDocTemplateMap : public CMap<UINT, UINT, BOOL, BOOL>
    {
    public:
        CDocTemplateMap();
        // Empties this map and inserts every pair of the source.
        void Copy(const CDocTemplateMap& source);
        // The entry count, then each id and value as 32-bit numbers.
        void Serialize(CArchive& ar) override;
    };

    CQTKControl();
    ~CQTKControl() override;

    // --- class-library overrides ---
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    CCmdTarget* GetAccessible() override;

    // --- virtual operations with their base behaviour ---
    virtual CString GetCaption() const;
    virtual CString GetDescription() const;
    virtual CString GetTooltip() const;
    virtual void SetBeginGroup(BOOL bBeginGroup);
    virtual void SetEnabled(int nEnabled);
    virtual void OnEnabledChanged();
    virtual void SetChecked(int nChecked);
    virtual int GetSelected() const;
    virtual void SetFocused(BOOL bFocused);
    virtual BOOL IsFocused() const;
    virtual int GetPressed() const;
    virtual void SetRect(CRect rc);
    virtual BOOL IsVisible(DWORD dwSkipFlags = 0) const;
    virtual BOOL IsCaptionVisible() const;
    virtual BOOL IsEqual(CQTKControl* pOther) const;
    virtual CQTKCommandBar* GetCommandBar();
    virtual BOOL IsTransparent() const;
    // TRUE for a button whose face the ribbon look paints inside its application popup; the
    // command-bar look then leaves out its own button background.
    virtual BOOL IsSystemPopupButton() const;
    virtual void SetHideFlags(DWORD dwFlags);
    virtual void Execute();
    virtual CSize MeasureSize(CDC* pDC);
    virtual void Draw(CDC* pDC);
    virtual void OnCalcDynamicSize(DWORD dwMode);
    virtual CQTKImageManagerIcon* GetImage(int nWidth = 16);
    virtual void DoPropExchange(CQTKPropExchange* pPX);
    virtual void OnUnderlineActivate();
    virtual BOOL IsPopupOpen() const;
    virtual void SetAction(CQTKControlAction* pAction);
    virtual void OnThemeChanged();
    virtual void SetWidth(int nWidth);
    virtual void SetHeight(int nHeight);
    virtual CSize GetButtonSize() const;
    virtual CSize GetIconSize() const;
    virtual void Copy(CQTKControl* pSource, BOOL bRecursive = FALSE);
    virtual void OnClick(BOOL bKeyboard = FALSE, CPoint pt = CPoint(0, 0));
    virtual BOOL IsCustomizeMovable() const;
    virtual BOOL IsFocusable() const;
    virtual BOOL OnHookKeyDown(UINT nChar, LPARAM lParam);
    virtual BOOL OnHookMouseWheel(UINT nFlags, short zDelta, int x, int y);
    virtual void SetParent(CQTKCommandBar* pParent);
    virtual BOOL SetPopupOpen(BOOL bOpen);
    virtual void OnLButtonUp(CPoint point);
    virtual void OnLButtonDown(CPoint point);
    virtual BOOL OnRButtonDown(CPoint point);
    virtual BOOL OnRButtonUp(CPoint point);
    virtual BOOL OnLButtonDblClk(CPoint point);
    virtual void OnMouseMove(CPoint point);
    virtual void OnMouseHover();
    virtual BOOL SetSelected(int nSelected);
    virtual void CustomizeStartDrag(CPoint point);
    virtual BOOL CustomizeStartResize(CPoint point);
    virtual void OnCustomizeDragOver(CQTKControl* pDataObject, CPoint point, DROPEFFECT& dropEffect);
    virtual BOOL IsCustomizeDragOverAvail(CQTKCommandBar* pCommandBar, CPoint point, DROPEFFECT& dropEffect);
    virtual BOOL IsCustomizeDropAvail(CQTKCommandBar* pCommandBar, CPoint point, DROPEFFECT& dropEffect);
    virtual BOOL IsCustomizeResizeAllowed() const;
    virtual int GetCustomizeMinWidth() const;
    virtual int GetCustomizeMinHeight() const;
    virtual void OnIdleUpdate();
    virtual void OnRemoved();
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* pTI) const;
    virtual void RestoreCommandBar(CQTKCommandBarList* pCommandBarList);
    virtual void GenerateCommandBarList(DWORD& nID, CQTKCommandBarList* pCommandBarList, void* pParam);
    virtual void OnActionChanged(int nProperty);
    virtual void OnActionChanging(int nProperty);
    virtual void OnCaptionChanged();
    virtual CQTKControl* Clone(BOOL bRecursive = FALSE);

    // --- effective values ---
    // The parent's override unless -1, else `Enabled`; -1 follows the action when there is one.
    int ResolveEnabled() const;
    // `Checked`, following the action when -1 and there is one.
    int ResolveChecked() const;
    CQTKPaintManager* ResolvePaintManager() const;
    CQTKImageManager* ResolveImageManager() const;
    int ResolveStyle() const;
    CString ResolveShortcutText() const;
    CString ResolveKeyboardTip() const;
    int GetIconId() const;
    BOOL IsCustomizeMode() const;
    // A gallery presented as a plain popup button: third style field 4 or resolved style 2.
    BOOL IsShownAsButton() const { return Type == qtkControlGallery && (ClassStyle == 4 || ResolveStyle() == 2); }
    // The manager of the parent bar, else of the collection; null when there is none yet.
    CQTKCommandBars* GetCommandBars() const;

    // --- changes that notify the parent ---
    void RedrawInParent(BOOL bAnimate = FALSE);
    void MarkParentForRelayout();
    void AssignCaption(LPCWSTR lpszCaption);
    void SetCaptionFromResource(UINT nID);
    void AssignCommandId(int nId);
    void SetPrompt(LPCWSTR lpszPrompt);
    void SetDefaultItem(BOOL bDefaultItem);
    void ApplyVisibility(BOOL bVisible);
    void SetHiddenCommand(BOOL bHidden);

    // --- owner notifications and execution ---
    LRESULT NotifyOwner(UINT nCode);
    LRESULT NotifyOwner(UINT nCode, NMHDR* pNMHDR);
    LRESULT NotifyOwnerWindow(CWnd* pOwner, UINT nCode, NMHDR* pNMHDR);
    void NotifyExecute(CWnd* pOwner = nullptr);
    // The click loop of buttons; an empty rectangle means `Rect`.
    void TrackClick(CRect rcClick = CRect(0, 0, 0, 0));
    BOOL IsCursorOverControl() const;
    // The 2-px edge zones of a selected resizable control in customise mode show the resize cursor.
    BOOL ShowCustomizeResizeCursor(CPoint point);
    // Inverts the four edges of a screen rectangle on a desktop DC.
    static void DrawResizeTrackRect(CDC* pDC, CRect rc);

    // --- plain accessors ---
    CQTKCommandBar* GetParent() const { return Parent; }
    CQTKControls* GetControls() const { return Controls; }
    CQTKControlAction* GetAction() const { return Action; }
    int GetIndex() const { return Index; }
    int GetID() const { return Id; }
    int GetType() const { return Type; }
    DWORD GetFlags() const { return Flags; }
    void SetFlags(DWORD dwFlags) { Flags = dwFlags; }
    DWORD GetHideFlags() const { return HideFlags; }
    CRect GetRect() const { return Rect; }
    BOOL GetBeginGroup() const { return BeginGroup; }
    int GetEnabled() const { return Enabled; }
    int GetChecked() const { return Checked; }

    // --- accessibility ---
    HRESULT GetAccessibleParent(IDispatch** ppdispParent) override;
    HRESULT GetAccessibleChildCount(long* pcountChildren) override;
    HRESULT GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild) override;
    HRESULT GetAccessibleName(VARIANT varChild, BSTR* pszName) override;
    HRESULT GetAccessibleDescription(VARIANT varChild, BSTR* pszDescription) override;
    HRESULT GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole) override;
    HRESULT GetAccessibleState(VARIANT varChild, VARIANT* pvarState) override;
    HRESULT GetAccessibleKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) override;
    HRESULT GetAccessibleDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override;
    HRESULT AccessibleDoDefaultAction(VARIANT varChild) override;
    HRESULT AccessibleSelect(long flagsSelect, VARIANT varChild) override;
    HRESULT AccessibleLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override;
    HRESULT AccessibleHitTest(long xLeft, long yTop, VARIANT* pvarChild) override;

    // --- data (the names in quotes in the comments are the persisted keys) ---
    INT_PTR Tag = 0;                  // "Tag": application data
    int Index = 0;                    // position in the owning collection
    int Id = 0;                       // "Id"
    int IconId = 0;                   // "IconId": used when above 0
    int HelpId = 0;                   // "HelpId": used when above 0
    int CustomIconId = 0;             // "CustomIconId": non-zero wins
    BOOL Wrap = FALSE;                // set by layout: starts a new row or column
    BOOL BeginGroup = FALSE;          // "BeginGroup"
    int Enabled = 1;                  // -1 follows the action
    int Checked = 0;                  // -1 follows the action
    int Selected = 0;
    int Pressed = 0;
    BOOL Temporary = FALSE;
    // The list placeholder that generated this temporary entry: compared, never read through
    // (the entry may outlive it).
    const CQTKControl* EntryOf = nullptr;
    // The control also stands on a ribbon's quick-access toolbar (which holds a reference).
    BOOL QuickAccess = FALSE;
    CRect RowRect = CRect(0, 0, 0, 0);
    CRect Rect = CRect(0, 0, 0, 0);
    DWORD HideFlags = 0;              // "HideFlags"
    DWORD Flags = 0;                  // "Flags"
    CString Caption;                  // "Caption"
    CString CustomCaption;            // "CustomCaption"
    CString ShortcutText;             // "ShortcutText"
    CString ShortcutTextAuto;         // "ShortcutTextAuto"
    CString TooltipText;              // "TooltipText"
    CString DescriptionText;          // "DescriptionText"
    CString Parameter;                // "Parameter"
    CString KeyboardTip;              // "KeyboardTip"
    CQTKControls* Controls = nullptr; // owning collection (not referenced)
    int Type = 0;                     // "Type"
    CQTKCommandBar* Parent = nullptr; // parent bar (not referenced)
    BOOL HiddenCommand = FALSE;
    CString CustomShortcutText;       // "CustomShortcutText"
    CString Category;                 // "Category"
    BOOL DefaultItem = FALSE;         // "DefaultItem"
    CDocTemplateMap DocTemplatesAssigned;  // "DocTemplatesAssigned": empty = all
    CDocTemplateMap DocTemplatesExcluded;  // "DocTemplatesExcluded"
    int Style = 0;                    // "Style"
    int CustomStyle = -1;             // "CustomStyle"
    int ClassStyle = 0;
    BOOL CloseSubMenuOnClick = TRUE;  // "CloseSubMenuOnClick"
    CQTKControlAction* Action = nullptr;
    int Width = 0;                    // "Width": 0 = automatic
    int Height = 0;                   // "Height"
    int ExecuteOnPressInterval = 0;   // "ExecuteOnPressInterval": repeat period in ms when above 0
    CSize IconSize = CSize(0, 0);     // "IconSize"
    // The ribbon group the control belongs to (not referenced); the group clears it on removal.
    CQTKRibbonGroup* RibbonGroup = nullptr;

private:
    // Closes the open menus the way an executed command does.
    void CloseTrackedMenus();
};
