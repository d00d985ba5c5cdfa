#include "toolkit/commandbars/command_bar_manager_reads.h"

// No command-bars manager exists yet: every read answers "none".
CQTKPaintManager* QTKManagerPaintManager(CQTKCommandBars*) { return nullptr; }
CQTKImageManager* QTKManagerImageManager(CQTKCommandBars*) { return nullptr; }
CWnd* QTKManagerSiteWindow(CQTKCommandBars*) { return nullptr; }
BOOL QTKManagerIsCustomizeMode(CQTKCommandBars*) { return FALSE; }
BOOL QTKManagerDrawsDwmFrame(CQTKCommandBars*) { return FALSE; }
QTKManagerIconOptions QTKManagerIconSizes(CQTKCommandBars*) { return QTKManagerIconOptions(); }
QTKManagerToolTipOptions QTKManagerToolTips(CQTKCommandBars*) { return QTKManagerToolTipOptions(); }
BOOL QTKManagerTextBelowIcons(CQTKCommandBars*) { return FALSE; }
BOOL QTKManagerKeyboardCuesVisible(CQTKCommandBars*) { return TRUE; }
BOOL QTKManagerAutomaticShortcutTexts(CQTKCommandBars*) { return FALSE; }
BOOL QTKManagerShortcutsInPopups(CQTKCommandBars*) { return FALSE; }
BOOL QTKManagerShortcutText(CQTKCommandBars*, int, CString&) { return FALSE; }
BOOL QTKManagerDisableIfNoHandler(CQTKCommandBars*) { return FALSE; }
void QTKManagerDestroyKeyboardTips(CQTKCommandBars*) {}
int QTKManagerActiveDocTemplate(CQTKCommandBars*) { return 0; }
void QTKManagerRegisterDropTarget(CQTKCommandBars*, CQTKCommandBar*) {}
void QTKManagerUnregisterDropTarget(CQTKCommandBars*, CQTKCommandBar*) {}
CQTKToolTipContext* QTKManagerToolTipContext(CQTKCommandBars*) { return nullptr; }

// No thread mouse manager exists yet: nothing is locked or tracked.
int QTKMouseManagerLockCount() { return 0; }
void QTKMouseManagerChangeLock(int) {}
BOOL QTKMouseManagerTracksOtherBars(const CQTKCommandBar*) { return FALSE; }
void QTKMouseManagerForgetLastSelected(CQTKCommandBar*) {}

// Frame windows come with the class library's frame layer.
CFrameWnd* QTKFrameFromWindow(CWnd*) { return nullptr; }
CFrameWnd* QTKParentFrameOf(CWnd*) { return nullptr; }
BOOL QTKFrameInContextHelpMode(CFrameWnd*) { return FALSE; }
void QTKFrameDelayRecalcLayout(CFrameWnd*) {}

void QTKEnableWindowToolTips(CWnd*) {}
