#include "toolkit/commandbars/command_bar_manager_reads.h"

#include "platform/frame_wnd.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/keyboard_manager.h"
#include "toolkit/commandbars/keyboard_tip_list.h"
#include "toolkit/commandbars/mouse_manager.h"

// No command-bars manager exists yet: every read answers "none".
CQTKPaintManager* QTKManagerPaintManager(CQTKCommandBars*) { return nullptr; }
CQTKImageManager* QTKManagerImageManager(CQTKCommandBars*) { return nullptr; }
CWnd* QTKManagerSiteWindow(CQTKCommandBars*) { return nullptr; }
BOOL QTKManagerIsCustomizeMode(CQTKCommandBars*) { return FALSE; }
BOOL QTKManagerIsCustomizeAllowedEverywhere(CQTKCommandBars*) { return FALSE; }
CQTKControl* QTKManagerCustomizeSelection(CQTKCommandBars*) { return nullptr; }
BOOL QTKManagerDrawsDwmFrame(CQTKCommandBars*) { return FALSE; }
QTKManagerIconOptions QTKManagerIconSizes(CQTKCommandBars*) { return QTKManagerIconOptions(); }
QTKManagerToolTipOptions QTKManagerToolTips(CQTKCommandBars*) { return QTKManagerToolTipOptions(); }
BOOL QTKManagerTextBelowIcons(CQTKCommandBars*) { return FALSE; }
BOOL QTKManagerKeyboardCuesVisible(CQTKCommandBars*) { return TRUE; }
BOOL QTKManagerAutomaticShortcutTexts(CQTKCommandBars*) { return FALSE; }
BOOL QTKManagerShortcutsInPopups(CQTKCommandBars*) { return FALSE; }
BOOL QTKManagerShortcutText(CQTKCommandBars*, int, CString&) { return FALSE; }
BOOL QTKManagerDisableIfNoHandler(CQTKCommandBars*) { return FALSE; }
void QTKManagerDestroyKeyboardTips(CQTKCommandBars* pManager)
{
    if (IQTKKeyboardTipList* tips = QTKManagerKeyboardTipList(pManager))
        tips->ShowTips(nullptr, 0);
}
int QTKManagerActiveDocTemplate(CQTKCommandBars*) { return 0; }
void QTKManagerRegisterDropTarget(CQTKCommandBars*, CQTKCommandBar*) {}
void QTKManagerUnregisterDropTarget(CQTKCommandBars*, CQTKCommandBar*) {}
CQTKToolTipContext* QTKManagerToolTipContext(CQTKCommandBars*) { return nullptr; }
BOOL QTKManagerShowsStatusPrompt(CQTKCommandBars*) { return FALSE; }
void QTKManagerSetHelpId(CQTKCommandBars*, int) {}
int QTKManagerKeyboardTipLevel(CQTKCommandBars* pManager, const CQTKCommandBar* pBar)
{
    IQTKKeyboardTipList* tips = QTKManagerKeyboardTipList(pManager);
    return tips && tips->GetTipBar() == pBar ? tips->GetLevel() : 0;
}
void QTKManagerShowKeyboardTips(CQTKCommandBars* pManager, CQTKCommandBar* pBar, int nLevel)
{
    if (IQTKKeyboardTipList* tips = QTKManagerKeyboardTipList(pManager))
        tips->ShowTips(pBar, nLevel);
}
namespace
{
// The options every manager answers with until the manager itself exists; null: none.
const QTKManagerPopupOptions* g_pPopupOptions = nullptr;
} // namespace

void QTKSetManagerPopupOptions(const QTKManagerPopupOptions* pOptions) { g_pPopupOptions = pOptions; }

BOOL QTKManagerPopupOptionsOf(CQTKCommandBars* pManager, QTKManagerPopupOptions& options)
{
    options = QTKManagerPopupOptions();
    if (!pManager || !g_pPopupOptions)
        return FALSE;
    options = *g_pPopupOptions;
    return TRUE;
}

BOOL QTKManagerIsRarelyUsed(CQTKCommandBars* pManager, CQTKControl* pControl)
{
    QTKManagerPopupOptions options;
    return QTKManagerPopupOptionsOf(pManager, options) && options.pfnIsRarelyUsed && options.pfnIsRarelyUsed(pControl);
}

BOOL QTKManagerExpandsOnDelay(CQTKCommandBars* pManager)
{
    QTKManagerPopupOptions options;
    return QTKManagerPopupOptionsOf(pManager, options) && options.showFullMenusAfterDelay;
}
void QTKManagerTrackingModeChanged(CQTKCommandBars*, CQTKCommandBar*, int) {}

// The thread's mouse manager answers; reads that find no manager yet make one, since any bar
// that asks lives on a UI thread that will need it.
int QTKMouseManagerLockCount() { return QTKThreadMouseManager()->LockCount(); }
void QTKMouseManagerChangeLock(int nDelta) { QTKThreadMouseManager()->ChangeLock(nDelta); }
BOOL QTKMouseManagerTracksOtherBars(const CQTKCommandBar* pBar)
{
    return QTKThreadMouseManager()->IsTrackingOtherBars(pBar);
}
void QTKMouseManagerForgetLastSelected(CQTKCommandBar* pBar)
{
    // A bar destroyed at thread end may ask after the manager is gone: never make one for it.
    CQTKMouseManager* manager = QTKThreadMouseManagerIfAny();
    if (manager && manager->SelectedBar() == pBar)
        manager->SetSelectedBar(nullptr);
}
void QTKInputManagersForgetBar(CQTKCommandBar* pBar)
{
    if (CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny()) {
        if (mouse->FindTrackedBar(pBar) >= 0)
            mouse->RemoveTrackedBar(pBar);
        if (mouse->SelectedBar() == pBar)
            mouse->SetSelectedBar(nullptr);
    }
    if (CQTKKeyboardManager* keyboard = QTKThreadKeyboardManagerIfAny())
        keyboard->UnhookTarget(pBar);
}
void QTKMouseManagerSetLastSelected(CQTKCommandBar* pBar) { QTKThreadMouseManager()->SetSelectedBar(pBar); }
void QTKMouseManagerAddTrackedBar(CQTKCommandBar* pBar) { QTKThreadMouseManager()->AddTrackedBar(pBar); }
BOOL QTKMouseManagerIsLastTrackedBar(const CQTKCommandBar* pBar)
{
    CQTKMouseManager* manager = QTKThreadMouseManagerIfAny();
    return manager && manager->TrackedBarCount() > 0 && manager->FindTrackedBar(pBar) == manager->TrackedBarCount() - 1;
}
void QTKMouseManagerRemoveTrackedBar(CQTKCommandBar* pBar)
{
    if (CQTKMouseManager* manager = QTKThreadMouseManagerIfAny())
        manager->RemoveTrackedBar(pBar);
}
void QTKMouseManagerClearSwallowWhenIdle()
{
    CQTKMouseManager* manager = QTKThreadMouseManagerIfAny();
    if (manager && manager->TrackedBarCount() == 0)
        manager->SetSwallowRelease(FALSE);
}
void QTKMouseManagerCloseTrackedPopups()
{
    if (CQTKMouseManager* manager = QTKThreadMouseManagerIfAny())
        manager->CloseTrackedPopups();
}
void QTKMouseManagerTrackMouseLeave(HWND hWnd) { QTKThreadMouseManager()->TrackMouseLeave(hWnd); }

// Keys reach a tracking bar through the thread's keyboard manager.
void QTKKeyboardManagerHookBar(CQTKCommandBar* pBar) { QTKThreadKeyboardManager()->HookTarget(pBar); }
void QTKKeyboardManagerUnhookBar(CQTKCommandBar* pBar)
{
    if (CQTKKeyboardManager* manager = QTKThreadKeyboardManagerIfAny())
        manager->UnhookTarget(pBar);
}

CFrameWnd* QTKFrameFromWindow(CWnd* pWnd)
{
    return (pWnd && pWnd->IsFrameWnd()) ? static_cast<CFrameWnd*>(pWnd) : nullptr;
}

CFrameWnd* QTKParentFrameOf(CWnd* pWnd)
{
    return (pWnd && pWnd->m_hWnd) ? pWnd->GetParentFrame() : nullptr;
}

BOOL QTKFrameInContextHelpMode(CFrameWnd* pFrame)
{
    return pFrame && pFrame->m_bHelpMode;
}

void QTKFrameDelayRecalcLayout(CFrameWnd* pFrame)
{
    if (pFrame)
        pFrame->m_nIdleFlags |= CFrameWnd::idleLayout | CFrameWnd::idleNotify;
}

void QTKEnableWindowToolTips(CWnd* pWnd)
{
    if (pWnd)
        pWnd->EnableToolTips(TRUE);
}

int QTKMnemonicIndex(LPCWSTR lpszCaption)
{
    // The index of the mnemonic character itself (the one after the ampersand).
    const int amp = lpszCaption ? FindMnemonicIndex(lpszCaption) : -1;
    return amp >= 0 && lpszCaption[amp + 1] ? amp + 1 : -1;
}

BOOL QTKMnemonicKeyMatch(WCHAR chMnemonic, UINT nKey)
{
    return IsMnemonicKeyMatch(chMnemonic, nKey);
}
