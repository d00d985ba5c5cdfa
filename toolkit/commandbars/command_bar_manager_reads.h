// What a bar reads of its command-bars manager, of the thread's mouse manager and of the frame
// window around it. A live manager (one constructed and not yet destroyed) answers for itself;
// any other pointer answers "none" (null, FALSE, 0, empty), so every caller takes the fallback it
// takes for a bar without manager, unless a stand-in answers for it. The mouse-manager reads
// answer from the thread's real mouse manager.
#pragma once

#include <windows.h>

#include "platform/cstring.h"
#include "platform/geometry.h"

class CFrameWnd;
class CQTKCommandBar;
class CQTKCommandBars;
class CQTKControl;
class CQTKImageManager;
class CQTKPaintManager;
class CQTKToolTipContext;
class ControlDragTracker;
class CWnd;

// The icon-size options of the manager.
struct QTKManagerIconOptions
{
    CSize toolbarIconSize;
    CSize largeIconSize;
    CSize popupIconSize;
    BOOL largeIcons = FALSE;
};

// The tool-tip options of the manager.
struct QTKManagerToolTipOptions
{
    BOOL toolTips = TRUE;
    BOOL shortcutsInToolTips = FALSE;
    BOOL toolTipsInPopups = FALSE;
};

// Until the manager is built, a stand-in can take its place behind a manager pointer (the handle
// `QTKManagerRegisterStandIn` returns): the reads marked below answer from it, every other read
// answers "none" as for any manager. One stand-in at a time; it is not owned, and it must be
// unregistered before it goes.
struct QTKManagerStandIn
{
    CWnd* siteWindow = nullptr;                    // QTKManagerSiteWindow
    BOOL customizeMode = FALSE;                    // QTKManagerIsCustomizeMode
    BOOL customizeEverywhere = FALSE;              // QTKManagerIsCustomizeAllowedEverywhere
    CQTKControl* customizeSelection = nullptr;     // QTKManagerCustomizeSelection (not referenced)
    QTKManagerToolTipOptions toolTips;             // QTKManagerToolTips
    ControlDragTracker* dragTracker = nullptr;     // drop-target registration
};
CQTKCommandBars* QTKManagerRegisterStandIn(QTKManagerStandIn* pStandIn);
void QTKManagerUnregisterStandIn(QTKManagerStandIn* pStandIn);

// Managers announce themselves while they live; only a live manager's fields are ever read.
void QTKManagerAnnounce(CQTKCommandBars* pManager, BOOL bLive);
BOOL QTKIsLiveManager(CQTKCommandBars* pManager);
// A manager that was deleted (and whose address no new manager took since): bars that outlive it
// still name it, and must not follow the pointer.
BOOL QTKIsGoneManager(const CQTKCommandBars* pManager);

CQTKPaintManager* QTKManagerPaintManager(CQTKCommandBars* pManager);
CQTKImageManager* QTKManagerImageManager(CQTKCommandBars* pManager);
CWnd* QTKManagerSiteWindow(CQTKCommandBars* pManager);
BOOL QTKManagerIsCustomizeMode(CQTKCommandBars* pManager);
// The control selected for customising, or null.
CQTKControl* QTKManagerCustomizeSelection(CQTKCommandBars* pManager);
void QTKManagerSetCustomizeSelection(CQTKCommandBars* pManager, CQTKControl* pControl);
// The manager's drag tracker of customise drags, or null.
ControlDragTracker* QTKManagerDragTracker(CQTKCommandBars* pManager);
// TRUE when the manager lets every bar be customised.
BOOL QTKManagerIsCustomizeAllowedEverywhere(CQTKCommandBars* pManager);
BOOL QTKManagerDrawsDwmFrame(CQTKCommandBars* pManager);
QTKManagerIconOptions QTKManagerIconSizes(CQTKCommandBars* pManager);
// The manager's icon-scaling option into `scale`; FALSE (scale untouched) without a live manager
// that has options.
BOOL QTKManagerDpiIconScaling(CQTKCommandBars* pManager, BOOL& scale);
QTKManagerToolTipOptions QTKManagerToolTips(CQTKCommandBars* pManager);
BOOL QTKManagerTextBelowIcons(CQTKCommandBars* pManager);
BOOL QTKManagerKeyboardCuesVisible(CQTKCommandBars* pManager);
BOOL QTKManagerAutomaticShortcutTexts(CQTKCommandBars* pManager);
BOOL QTKManagerShortcutsInPopups(CQTKCommandBars* pManager);
BOOL QTKManagerShortcutText(CQTKCommandBars* pManager, int nId, CString& strText);
BOOL QTKManagerDisableIfNoHandler(CQTKCommandBars* pManager);
void QTKManagerDestroyKeyboardTips(CQTKCommandBars* pManager);
int QTKManagerActiveDocTemplate(CQTKCommandBars* pManager);
void QTKManagerRegisterDropTarget(CQTKCommandBars* pManager, CQTKCommandBar* pBar);
void QTKManagerUnregisterDropTarget(CQTKCommandBars* pManager, CQTKCommandBar* pBar);
CQTKToolTipContext* QTKManagerToolTipContext(CQTKCommandBars* pManager);
// TRUE when the manager shows the selected control's prompt on its site's status line (its option,
// on unless the application turns it off); FALSE without a live manager.
BOOL QTKManagerShowsStatusPrompt(CQTKCommandBars* pManager);
// Records the help id of the selected control (0: none selected).
void QTKManagerSetHelpId(CQTKCommandBars* pManager, int nHelpId);
// The level of the keyboard tips shown for a bar (0: none shown).
int QTKManagerKeyboardTipLevel(CQTKCommandBars* pManager, const CQTKCommandBar* pBar);
// Shows the keyboard tips of a bar at the level (those shown before go).
void QTKManagerShowKeyboardTips(CQTKCommandBars* pManager, CQTKCommandBar* pBar, int nLevel);
// TRUE when the manager opens the hidden controls of a popup after a long hover.
BOOL QTKManagerExpandsOnDelay(CQTKCommandBars* pManager);
// The popup options of the manager. Without a manager popups take the answers for "no manager"
// (no animation, no hidden controls, save-bits windows).
struct QTKManagerPopupOptions
{
    BOOL alwaysShowFullMenus = FALSE;
    BOOL showFullMenusAfterDelay = FALSE;
    int popupAnimation = 0;        // 0 system, 1 random, 2 slide, 3 unfold, 4 fade, 5 none
    BOOL saveBitsPopups = TRUE;
    BOOL wrapPopups = FALSE;
    BOOL rightToLeftLayout = FALSE;
    BOOL upperCaseMenuCaptions = FALSE;
    // The manager's usage statistics: TRUE for a control that is rarely used.
    BOOL (*pfnIsRarelyUsed)(CQTKControl* pControl) = nullptr;
};
// The options of a manager; FALSE (and the defaults) when there is none.
BOOL QTKManagerPopupOptionsOf(CQTKCommandBars* pManager, QTKManagerPopupOptions& options);
BOOL QTKManagerIsRarelyUsed(CQTKCommandBars* pManager, CQTKControl* pControl);
// Records that the user ran a command (the manager keeps the hidden ones it was asked for).
void QTKManagerMarkCommandUsed(CQTKCommandBars* pManager, int nId);
// Until the manager exists, a program (or a test) may give every manager these options; null
// gives them back to "none".
void QTKSetManagerPopupOptions(const QTKManagerPopupOptions* pOptions);
// The manager's actions: the one of the id, or null; whether new controls get one; the one of the
// id, made when missing (null without a live manager).
class CQTKControlAction;
CQTKControlAction* QTKManagerFindAction(CQTKCommandBars* pManager, int nId);
BOOL QTKManagerActionsEnabled(CQTKCommandBars* pManager);
CQTKControlAction* QTKManagerEnsureAction(CQTKCommandBars* pManager, int nId);
// Keyboard access through the manager: the next (+1) or previous (-1) visible bar takes the
// keyboard; a key typed while a bar tracks is tried as a mnemonic of the manager's bars. FALSE
// without a live manager.
BOOL QTKManagerActivateBar(CQTKCommandBars* pManager, CQTKCommandBar* pBar, int nDirection);
BOOL QTKManagerProcessMnemonic(CQTKCommandBars* pManager, UINT nKey);
// Keyboard cues (underlined mnemonics) on or off for every bar of the manager.
void QTKManagerShowKeyboardCues(CQTKCommandBars* pManager, BOOL bShow);
// Quick customisation with Alt held: whether the manager allows it, and switching customise mode
// around the drag, then laying the frame out again.
BOOL QTKManagerAllowsAltDrag(CQTKCommandBars* pManager);
void QTKManagerSetCustomizeMode(CQTKCommandBars* pManager, BOOL bMode);
void QTKManagerRecalcFrameLayout(CQTKCommandBars* pManager);
// Tells the manager a bar's new tracking mode.
void QTKManagerTrackingModeChanged(CQTKCommandBars* pManager, CQTKCommandBar* pBar, int nMode);

// The thread's mouse manager (made on first use): lock count (a focused edit locks hot tracking),
// tracked bars, the bar that last selected a control.
int QTKMouseManagerLockCount();
void QTKMouseManagerChangeLock(int nDelta);
BOOL QTKMouseManagerTracksOtherBars(const CQTKCommandBar* pBar);
void QTKMouseManagerForgetLastSelected(CQTKCommandBar* pBar);
// A bar that goes away: the thread's mouse and keyboard managers drop every pointer to it (tracked,
// selected, hooked). Makes no manager.
void QTKInputManagersForgetBar(CQTKCommandBar* pBar);
void QTKMouseManagerSetLastSelected(CQTKCommandBar* pBar);
void QTKMouseManagerAddTrackedBar(CQTKCommandBar* pBar);
// TRUE when the bar is the innermost (last added) of the tracked bars.
BOOL QTKMouseManagerIsLastTrackedBar(const CQTKCommandBar* pBar);
void QTKMouseManagerRemoveTrackedBar(CQTKCommandBar* pBar);
// Forgets a pending button-release swallow once no bar is tracked any more.
void QTKMouseManagerClearSwallowWhenIdle();
void QTKMouseManagerCloseTrackedPopups();
// Polls the cursor and sends WM_MOUSELEAVE to the window once it leaves it.
void QTKMouseManagerTrackMouseLeave(HWND hWnd);

// Mnemonics: the index of the character after the first single "&" of a caption (-1: none), and
// whether a key typed matches a mnemonic character.
int QTKMnemonicIndex(LPCWSTR lpszCaption);
BOOL QTKMnemonicKeyMatch(WCHAR chMnemonic, UINT nKey);

// The thread's keyboard manager: the bar that receives the keys while it tracks.
void QTKKeyboardManagerHookBar(CQTKCommandBar* pBar);
void QTKKeyboardManagerUnhookBar(CQTKCommandBar* pBar);

// Frame windows: the frame a window is, the frame around a bar, its context-help mode and its
// delayed layout.
CFrameWnd* QTKFrameFromWindow(CWnd* pWnd);
CFrameWnd* QTKParentFrameOf(CWnd* pWnd);
BOOL QTKFrameInContextHelpMode(CFrameWnd* pFrame);
void QTKFrameDelayRecalcLayout(CFrameWnd* pFrame);

// Turns on the class library's tool tips for a bar without manager.
void QTKEnableWindowToolTips(CWnd* pWnd);
