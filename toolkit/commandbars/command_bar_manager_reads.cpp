#include "toolkit/commandbars/command_bar_manager_reads.h"

#include "platform/frame_wnd.h"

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
void QTKManagerDestroyKeyboardTips(CQTKCommandBars*) {}
int QTKManagerActiveDocTemplate(CQTKCommandBars*) { return 0; }
void QTKManagerRegisterDropTarget(CQTKCommandBars*, CQTKCommandBar*) {}
void QTKManagerUnregisterDropTarget(CQTKCommandBars*, CQTKCommandBar*) {}
CQTKToolTipContext* QTKManagerToolTipContext(CQTKCommandBars*) { return nullptr; }
BOOL QTKManagerShowsStatusPrompt(CQTKCommandBars*) { return FALSE; }
void QTKManagerSetHelpId(CQTKCommandBars*, int) {}
int QTKManagerKeyboardTipLevel(CQTKCommandBars*, const CQTKCommandBar*) { return 0; }
BOOL QTKManagerExpandsOnDelay(CQTKCommandBars*) { return FALSE; }
void QTKManagerTrackingModeChanged(CQTKCommandBars*, CQTKCommandBar*, int) {}

// No thread mouse manager exists yet: nothing is locked or tracked.
int QTKMouseManagerLockCount() { return 0; }
void QTKMouseManagerChangeLock(int) {}
BOOL QTKMouseManagerTracksOtherBars(const CQTKCommandBar*) { return FALSE; }
void QTKMouseManagerForgetLastSelected(CQTKCommandBar*) {}
void QTKMouseManagerSetLastSelected(CQTKCommandBar*) {}
void QTKMouseManagerAddTrackedBar(CQTKCommandBar*) {}
void QTKMouseManagerRemoveTrackedBar(CQTKCommandBar*) {}
void QTKMouseManagerClearSwallowWhenIdle() {}
void QTKMouseManagerCloseTrackedPopups() {}
void QTKMouseManagerTrackMouseLeave(HWND) {}

// No keyboard manager exists yet: keys reach a bar only when a caller hands them over.
void QTKKeyboardManagerHookBar(CQTKCommandBar*) {}
void QTKKeyboardManagerUnhookBar(CQTKCommandBar*) {}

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
    if (!lpszCaption)
        return -1;
    for (int i = 0; lpszCaption[i]; ++i) {
        if (lpszCaption[i] != L'&')
            continue;
        if (lpszCaption[i + 1] == L'&') {
            ++i; // "&&" stands for one ampersand
            continue;
        }
        return lpszCaption[i + 1] ? i + 1 : -1;
    }
    return -1;
}

BOOL QTKMnemonicKeyMatch(WCHAR chMnemonic, UINT nKey)
{
    if (chMnemonic >= L'0' && chMnemonic <= L'9' && nKey == (UINT)(VK_NUMPAD0 + (chMnemonic - L'0')))
        return TRUE;
    const SHORT scan = ::VkKeyScanW(chMnemonic);
    if (scan != -1 && LOBYTE(scan) == nKey)
        return TRUE;
    const WCHAR typed = (WCHAR)::MapVirtualKeyW(nKey, MAPVK_VK_TO_CHAR);
    return typed && ::CharUpperW(reinterpret_cast<LPWSTR>((ULONG_PTR)typed)) ==
                        ::CharUpperW(reinterpret_cast<LPWSTR>((ULONG_PTR)chMnemonic));
}
