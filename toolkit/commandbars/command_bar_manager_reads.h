// What a bar reads of its command-bars manager, of the thread's mouse manager and of the frame
// window around it. The manager and the frame layout come later; until they do, their reads answer
// "none" (null, FALSE, 0, empty), and every caller takes the fallback it takes for a bar without
// manager. The mouse-manager reads answer from the thread's real mouse manager.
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

CQTKPaintManager* QTKManagerPaintManager(CQTKCommandBars* pManager);
CQTKImageManager* QTKManagerImageManager(CQTKCommandBars* pManager);
CWnd* QTKManagerSiteWindow(CQTKCommandBars* pManager);
BOOL QTKManagerIsCustomizeMode(CQTKCommandBars* pManager);
// The control selected for customising, or null.
CQTKControl* QTKManagerCustomizeSelection(CQTKCommandBars* pManager);
// TRUE when the manager lets every bar be customised.
BOOL QTKManagerIsCustomizeAllowedEverywhere(CQTKCommandBars* pManager);
BOOL QTKManagerDrawsDwmFrame(CQTKCommandBars* pManager);
QTKManagerIconOptions QTKManagerIconSizes(CQTKCommandBars* pManager);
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

// The thread's mouse manager (made on first use): lock count (a focused edit locks hot tracking),
// tracked bars, the bar that last selected a control.
int QTKMouseManagerLockCount();
void QTKMouseManagerChangeLock(int nDelta);
BOOL QTKMouseManagerTracksOtherBars(const CQTKCommandBar* pBar);
void QTKMouseManagerForgetLastSelected(CQTKCommandBar* pBar);

// Frame windows: the frame a window is, the frame around a bar, its context-help mode and its
// delayed layout.
CFrameWnd* QTKFrameFromWindow(CWnd* pWnd);
CFrameWnd* QTKParentFrameOf(CWnd* pWnd);
BOOL QTKFrameInContextHelpMode(CFrameWnd* pFrame);
void QTKFrameDelayRecalcLayout(CFrameWnd* pFrame);

// Turns on the class library's tool tips for a bar without manager.
void QTKEnableWindowToolTips(CWnd* pWnd);
