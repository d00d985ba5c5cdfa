// The command-bars manager of one frame window (the site) and its keyboard-tip windows.
//
// Ownership: the manager holds one reference on each bar of `Bars` and on `CustomizeSelection`
// (a control, or an object of a bar that customises more than controls, such as a ribbon's tab or
// group);
// it owns the tip windows of `KeyboardTips`, its action list `Actions` (made with the manager and
// deleted with it, after its bars have let go of their controls; controls still linked then, in
// bars that outlive the manager, are unlinked first), `Options` when `OwnOptions` is set, and
// `FrameHook` when `OwnFrameHook` is set. Everything else it points at (dock bars, site, paint and
// image managers, tool-tip context, shortcut table, drag tracker) belongs to whoever set the
// manager up, which also tears it down after the manager is gone.
#pragma once

#include <windows.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/window.h"
#include "toolkit/base/object_memory.h"

class CQTKCommandBar;
class CQTKCommandBars;
class CQTKCommandBarsFrameHook;
class CQTKCmdTarget;
class CQTKControl;
class CQTKControls;
class CQTKDockBar;
class CQTKImageManager;
class CQTKKeyboardManager;
class CQTKMenuTitleBar;
class CQTKMouseManager;
class CQTKPaintManager;
class CQTKToolBar;
class CQTKToolTipContext;
class ControlActionList;
class IQTKKeyboardTipList;
class ControlDragTracker;
class CQTKControlAction;

// The shortcut texts of commands, as the bars show them next to captions and in tool tips.
class CQTKShortcutTable
{
public:
    virtual ~CQTKShortcutTable() = default;
    // The text of the command's shortcut; FALSE when the command has none.
    virtual BOOL FindShortcutText(int nId, CString& strText) const = 0;
};

// The options one manager shares with all its bars.
struct CommandBarsOptions
{
    BOOL AlwaysShowFullMenus = TRUE;
    BOOL ShowFullMenusAfterDelay = TRUE;
    BOOL ToolTips = TRUE;
    BOOL ShortcutsInToolTips = FALSE;
    BOOL LargeIcons = FALSE;
    BOOL SyncFloatingToolBars = TRUE;
    BOOL AlwaysShowChevron = FALSE;
    BOOL TextBelowIcons = FALSE;
    BOOL Changed = FALSE;
    BOOL ToolTipsInPopups = FALSE;
    BOOL ShortcutsInPopups = TRUE;
    int PopupAnimation = 0;             // 0 system, 1 random, 2 slide, 3 unfold, 4 fade, 5 none
    BOOL AutomaticShortcutTexts = FALSE;
    CSize ToolbarIconSize = CSize(0, 0);
    CSize LargeIconSize = CSize(0, 0);
    CSize PopupIconSize = CSize(0, 0);
    // Bitmap icons of the manager's bars are scaled for the screen DPI.
    BOOL DpiIconScaling = TRUE;
    BOOL SaveBitsPopups = TRUE;
    BOOL WrapPopups = FALSE;
    BOOL FloatByDoubleClick = TRUE;
    BOOL AltDragCustomization = TRUE;
    // 2: no mnemonics; 0x1: search all visible bars; 0x4: first letters are no mnemonics.
    int KeyboardMode = 0;
    BOOL KeypadMnemonics = FALSE;
    CMap<int, int, BOOL, BOOL> UsedHiddenCommands;
    CArray<int, int> HiddenCommands;
    BOOL KeyboardTips = FALSE;
    BOOL DisableIfNoHandler = TRUE;
    BOOL UpperCaseMenuCaptions = FALSE;
    // The ribbon never shows keyboard cues (underlined mnemonics) while this is set.
    BOOL HideRibbonKeyboardCues = FALSE;
    // The description of the control under the pointer or the keyboard goes to the site's status
    // line (a site without one, or with prompts of its own, turns this off).
    BOOL StatusPrompts = TRUE;
};

// Alignment of a keyboard tip on its anchor (0: top-left corner on the anchor).
const int QTK_TIP_ALIGN_CENTER = 0x1;
const int QTK_TIP_ALIGN_RIGHT = 0x2;
const int QTK_TIP_ALIGN_VCENTER = 0x4;
const int QTK_TIP_ALIGN_BOTTOM = 0x8;

// A keyboard-tip window as the paint manager draws it: its text, state and anchor.
class CQTKKeyboardTip : public CWnd
{
public:
    CString TipText;
    CString Caption;
    CString PrefixText;
    CObject* Target = nullptr;      // the control, or the bar window, the tip activates
    int AnchorX = 0;                // bar client coordinates for controls, screen for windows
    int AnchorY = 0;
    BOOL Enabled = TRUE;
    BOOL Visible = TRUE;
    CQTKCommandBars* CommandBars = nullptr;
    int Align = 0;
    BOOL Explicit = FALSE;
    // TRUE when `Target` is a control (its anchor is in the tip bar's client coordinates).
    BOOL TargetIsControl = FALSE;
};

// The manager's keyboard tip: made without a window; `ShowKeyboardTips` creates the window.
class CQTKCommandBarKeyboardTip : public CQTKKeyboardTip
{
public:
    CQTKCommandBarKeyboardTip(CQTKCommandBars* pCommandBars, CObject* pTarget, LPCWSTR lpszCaption, int x, int y,
                              int nAlign, BOOL bEnabled);

protected:
    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()
};

// Labels keyboard tips in place (the labelling and disambiguation steps of showing them): tips
// with their own text keep it; the others take their caption's mnemonic (upper-cased), and tips
// of a group that shares a first character get a distinct second one. Tips whose caption is
// empty are taken out and deleted.
void QTKLabelKeyboardTips(CArray<CQTKKeyboardTip*, CQTKKeyboardTip*>& tips);

// The frame hooks come with the frame subsystem, which registers how to make one here; until it
// does, `EnableFrameTheme` finds none to make.
typedef CQTKCommandBarsFrameHook* (*QTKFrameHookCreator)();
void QTKRegisterFrameHookCreator(QTKFrameHookCreator pfnCreate);

class CQTKCommandBars
{
public:
    CQTKCommandBars();
    virtual ~CQTKCommandBars();
    QTK_DECLARE_OBJECT_MEMORY()
    CQTKCommandBars(const CQTKCommandBars&) = delete;
    CQTKCommandBars& operator=(const CQTKCommandBars&) = delete;

    // --- virtual operations ---
    virtual CQTKCommandBar* GetMenuBar() const;
    virtual BOOL RecalcFrameLayout(BOOL bNotify = FALSE);
    virtual BOOL IsCommandHidden(int nId) const;
    virtual void ContextMenu(CQTKToolBar* pToolBar, int x, int y);
    virtual void OnToolBarRemoved(CQTKCommandBar* pBar);
    virtual void CreateKeyboardTips(CQTKCommandBar* pBar);
    // A bar entered or left tracking; the bars themselves already did what it takes.
    virtual void OnTrackingModeChanged(CQTKCommandBar* pBar, int nMode);

    // --- lookups ---
    int GetCount() const { return (int)Bars.GetSize(); }
    CQTKCommandBar* GetAt(int nIndex) const;
    int IndexOfBar(const CQTKCommandBar* pBar) const;
    CQTKCommandBar* FindCommandBar(UINT nBarId) const;
    CQTKMenuTitleBar* FindMenuTitleBar() const;
    int FindNextVisibleBar(int nIndex, int nDirection) const;
    CQTKPaintManager* ResolvePaintManager() const;
    CQTKImageManager* ResolveImageManager() const;
    CQTKMouseManager* MouseManager();
    CQTKKeyboardManager* KeyboardManager();
    // A null manager asks the current thread's mouse manager.
    static void CloseTrackedPopups(CQTKCommandBars* pManager);
    CQTKShortcutTable* GetShortcutManager() const { return ShortcutTable; }
    BOOL IsLayoutRTL() const;
    BOOL IsDwmFrameActive() const;
    CommandBarsOptions* GetCommandBarsOptions() const { return Options; }
    CQTKToolTipContext* GetToolTipContext() const { return ToolTipContext; }
    CWnd* GetSite() const { return SiteWindow; }
    // The help context of the control selected last in any of the bars (0: none selected).
    int GetHelpId() const { return HelpId; }
    // Whether the bars show the selected control's description on the site's status line; a
    // manager without options shows them.
    BOOL ShowsStatusPrompts() const { return !Options || Options->StatusPrompts; }

    // --- actions ---
    CQTKControlAction* FindAction(int nId) const;
    CQTKControlAction* EnsureAction(int nId);

    // --- bars and docking ---
    CQTKDockBar* FindDockBarAt(int x, int y, CQTKDockBar* pCurrent) const;
    BOOL DockCommandBarAt(CQTKToolBar* pToolBar, LPCRECT lpRect, CQTKDockBar* pDockBar);
    BOOL DockCommandBar(CQTKToolBar* pToolBar, int nSide);
    BOOL FloatCommandBar(CQTKToolBar* pToolBar);
    // A new toolbar of this manager with that title and bar id, its window made at the position
    // (a dock side, or floating); the manager holds the only reference. Null when no window could
    // be made.
    CQTKToolBar* AddToolBar(LPCWSTR lpszTitle, UINT nBarId, int nPosition);
    void RemoveCommandBar(CQTKCommandBar* pBar);
    void ToggleBarVisible(int nIndex);
    void FlushFrameLayout();
    BOOL EnableFrameTheme(BOOL bEnable);
    void RedrawAllBars();
    void MarkCommandUsed(int nId);
    // The usage statistics of personalised menus: a command the options hide is rarely used until
    // the user has run it.
    BOOL IsRarelyUsedCommand(int nId) const;

    // --- customisation ---
    void SetCustomizeMode(BOOL bMode);
    // Any command target a bar lets the user pick while customising; redrawn in and out of it.
    void SetCustomizeSelection(CQTKCmdTarget* pSelection);
    // The selection when it is a control (what the control-level customisation works on), else null.
    CQTKControl* GetCustomizeSelection() const;
    CQTKCmdTarget* GetCustomizeSelectionObject() const { return CustomizeSelection; }
    BOOL IsCustomizeMode() const { return CustomizeMode; }

    // --- keyboard tips and cues ---
    void ShowKeyboardCues(BOOL bShow);
    BOOL IsKeyboardCuesVisible() const { return KeyboardCuesShown; }
    void ShowKeyboardTips(CQTKCommandBar* pBar, int nLevel);
    void DestroyKeyboardTips();

    // --- mnemonics ---
    BOOL ProcessMnemonic(UINT nKey);
    CQTKControl* FindMnemonicControl(CQTKCommandBar* pBar, UINT nKey, BOOL& bAmbiguous);
    CQTKControl* FindNextControl(CQTKControls*& pControls, int nIndex);
    BOOL ActivateBar(CQTKCommandBar* pBar, int nDirection);

    // --- data ---
    CArray<CQTKKeyboardTip*, CQTKKeyboardTip*> KeyboardTips;
    CQTKCommandBar* KeyboardTipBar = nullptr;
    int KeyboardTipLevel = 0;
    int TypedCount = 0;
    ControlDragTracker* DragTracker = nullptr;
    CQTKPaintManager* PaintManager = nullptr;
    CQTKImageManager* ImageManager = nullptr;
    CQTKCmdTarget* CustomizeSelection = nullptr;
    BOOL CustomizeMode = FALSE;
    BOOL CustomizeAllowed = FALSE;
    BOOL CustomizeMode2 = FALSE;
    CommandBarsOptions* Options = nullptr;
    BOOL OwnOptions = FALSE;
    CArray<CQTKCommandBar*, CQTKCommandBar*> Bars;  // toolbars and menu bars, in creation order
    CQTKDockBar* DockBars[4] = {nullptr, nullptr, nullptr, nullptr};
    CWnd* SiteWindow = nullptr;
    CQTKToolTipContext* ToolTipContext = nullptr;
    CQTKMouseManager* CachedMouseManager = nullptr;
    CQTKKeyboardManager* CachedKeyboardManager = nullptr;
    BOOL KeyboardCuesShown = TRUE;
    CQTKShortcutTable* ShortcutTable = nullptr;
    ControlActionList* const Actions;   // owned
    BOOL ActionsEnabled = FALSE;
    CQTKCommandBarsFrameHook* FrameHook = nullptr;
    BOOL OwnFrameHook = FALSE;
    BOOL UpdatingTheme = FALSE;
    BOOL KeyboardCuesSwitching = TRUE;
    BOOL RightToLeft = FALSE;
    // Keeps `EnableFrameTheme`(FALSE) from detaching the hook; nothing sets it.
    BOOL KeepFrameHookAttached = FALSE;
    // The shown tips as the bars' key handling reads them (owned).
    IQTKKeyboardTipList* TipList = nullptr;
    // Recorded by the bars each time a control is selected or deselected.
    int HelpId = 0;
};
