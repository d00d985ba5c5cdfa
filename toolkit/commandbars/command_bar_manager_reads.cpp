/*
 * Free functions that answer a bar's questions about its manager, the thread's mouse and keyboard
 * managers and frame windows, and that guard against a manager pointer that is null or no longer
 * alive. A manager joins the live list through QTKManagerAnnounce with TRUE and leaves it with
 * FALSE. Leaving also records its address as gone, so QTKIsGoneManager can tell a deleted manager
 * from a pointer never announced. Reads go through Live, which looks the pointer up by address,
 * and a missing manager yields a fixed default. Some reads first answer from the one registered
 * QTKManagerStandIn, whose address they receive typed as a manager pointer.
 */
#include "toolkit/commandbars/command_bar_manager_reads.h"

#include <set>

#include "platform/collections.h"
#include "platform/frame_wnd.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_drag_tracker.h"
#include "toolkit/commandbars/keyboard_manager.h"
#include "toolkit/commandbars/keyboard_tip_list.h"
#include "toolkit/commandbars/mouse_manager.h"

namespace
{
// Holds one record at a time: registering another replaces it.
QTKManagerStandIn* g_standIn = nullptr;

// The stand-in behind the pointer, or null. The pointer is only compared, never followed.
QTKManagerStandIn* StandInFor(CQTKCommandBars* pManager)
{
    // Matches only the exact address that QTKManagerRegisterStandIn returned, so any other
    // pointer, alive or not, falls through to the live-list lookup.
    return pManager && g_standIn && pManager == reinterpret_cast<CQTKCommandBars*>(g_standIn) ? g_standIn : nullptr;
}
} // namespace

// Callers pass the returned pointer to the reads below. Only reads that call StandInFor answer
// from the record. The rest look the pointer up in the live list, which holds it only if it was
// also announced, and otherwise return their defaults.
CQTKCommandBars* QTKManagerRegisterStandIn(QTKManagerStandIn* pStandIn)
{
    g_standIn = pStandIn;
    return reinterpret_cast<CQTKCommandBars*>(pStandIn);
}

// Clears only when the same record is still registered, so unregistering an older record after a
// newer one replaced it leaves the newer one in effect.
void QTKManagerUnregisterStandIn(QTKManagerStandIn* pStandIn)
{
    if (g_standIn == pStandIn)
        g_standIn = nullptr;
}

namespace
{
// The managers alive on any thread; a handful at most, so a plain list.
CArray<CQTKCommandBars*, CQTKCommandBars*> g_liveManagers;
// The addresses of managers deleted since (until a new manager takes the address again): bars
// that outlive their manager still name it.
std::set<const CQTKCommandBars*>& GoneManagers()
{
    // Allocated on first use and never deleted, so the set is still usable by calls made while
    // static objects are being destroyed.
    static auto* gone = new std::set<const CQTKCommandBars*>;
    return *gone;
}

// The manager behind the pointer when it is alive, else null.
CQTKCommandBars* Live(CQTKCommandBars* pManager)
{
    // A linear search by address equality. A pointer to a deleted manager is compared but not
    // dereferenced, so a bar that outlived its manager can still ask and gets null.
    if (!pManager)
        return nullptr;
    for (INT_PTR i = 0; i < g_liveManagers.GetSize(); ++i)
        if (g_liveManagers[i] == pManager)
            return pManager;
    return nullptr;
}

// Null both for a manager that is not alive and for a live manager without Options. The option
// reads below then fall back to their defaults.
CommandBarsOptions* OptionsOf(CQTKCommandBars* pManager)
{
    CQTKCommandBars* manager = Live(pManager);
    return manager ? manager->Options : nullptr;
}
} // namespace

// Every entry equal to the pointer is removed before the add, so announcing a manager live twice
// leaves one entry. The loop runs backwards so that RemoveAt does not shift entries still to be
// visited. A null pointer changes neither list.
void QTKManagerAnnounce(CQTKCommandBars* pManager, BOOL bLive)
{
    for (INT_PTR i = g_liveManagers.GetSize() - 1; i >= 0; --i)
        if (g_liveManagers[i] == pManager)
            g_liveManagers.RemoveAt(i);
    if (bLive && pManager)
        g_liveManagers.Add(pManager);
    if (pManager) {
        if (bLive)
            GoneManagers().erase(pManager);
        else
            GoneManagers().insert(pManager);
    }
}

// A pointer can be neither live nor gone, for example one never announced; the two answers are not
// complements.
BOOL QTKIsLiveManager(CQTKCommandBars* pManager) { return Live(pManager) != nullptr; }
BOOL QTKIsGoneManager(const CQTKCommandBars* pManager)
{
    return pManager && GoneManagers().count(pManager) != 0;
}

CQTKPaintManager* QTKManagerPaintManager(CQTKCommandBars* pManager)
{
    CQTKCommandBars* manager = Live(pManager);
    return manager ? manager->PaintManager : nullptr;
}
CQTKImageManager* QTKManagerImageManager(CQTKCommandBars* pManager)
{
    CQTKCommandBars* manager = Live(pManager);
    return manager ? manager->ImageManager : nullptr;
}
// The registered record answers first, even though it is not in the live list; otherwise the live
// manager answers, else null.
CWnd* QTKManagerSiteWindow(CQTKCommandBars* pManager)
{
    if (QTKManagerStandIn* standIn = StandInFor(pManager))
        return standIn->siteWindow;
    CQTKCommandBars* manager = Live(pManager);
    return manager ? manager->SiteWindow : nullptr;
}
// FALSE for a pointer that is neither the record nor a live manager; the two reads after this one
// follow the same order.
BOOL QTKManagerIsCustomizeMode(CQTKCommandBars* pManager)
{
    if (QTKManagerStandIn* standIn = StandInFor(pManager))
        return standIn->customizeMode;
    CQTKCommandBars* manager = Live(pManager);
    return manager ? manager->CustomizeMode : FALSE;
}
BOOL QTKManagerIsCustomizeAllowedEverywhere(CQTKCommandBars* pManager)
{
    if (QTKManagerStandIn* standIn = StandInFor(pManager))
        return standIn->customizeEverywhere;
    CQTKCommandBars* manager = Live(pManager);
    return manager ? manager->CustomizeAllowed : FALSE;
}
CQTKControl* QTKManagerCustomizeSelection(CQTKCommandBars* pManager)
{
    if (QTKManagerStandIn* standIn = StandInFor(pManager))
        return standIn->customizeSelection;
    CQTKCommandBars* manager = Live(pManager);
    return manager ? manager->GetCustomizeSelection() : nullptr;
}
// Writes to the record's field or to the live manager; a pointer to neither is ignored.
void QTKManagerSetCustomizeSelection(CQTKCommandBars* pManager, CQTKControl* pControl)
{
    if (QTKManagerStandIn* standIn = StandInFor(pManager))
        standIn->customizeSelection = pControl;
    else if (CQTKCommandBars* manager = Live(pManager))
        manager->SetCustomizeSelection(pControl);
}
// The drop-target calls below go through this, so they also reach a tracker held by the registered
// record.
ControlDragTracker* QTKManagerDragTracker(CQTKCommandBars* pManager)
{
    if (QTKManagerStandIn* standIn = StandInFor(pManager))
        return standIn->dragTracker;
    CQTKCommandBars* manager = Live(pManager);
    return manager ? manager->DragTracker : nullptr;
}
// FALSE for any pointer outside the live list, the registered record included, since this read has
// no record branch.
BOOL QTKManagerDrawsDwmFrame(CQTKCommandBars* pManager)
{
    CQTKCommandBars* manager = Live(pManager);
    return manager && manager->IsDwmFrameActive();
}
// Fields keep their default-constructed values unless a live manager with Options supplies all
// four.
QTKManagerIconOptions QTKManagerIconSizes(CQTKCommandBars* pManager)
{
    QTKManagerIconOptions icons;
    if (CommandBarsOptions* options = OptionsOf(pManager)) {
        icons.toolbarIconSize = options->ToolbarIconSize;
        icons.largeIconSize = options->LargeIconSize;
        icons.popupIconSize = options->PopupIconSize;
        icons.largeIcons = options->LargeIcons;
    }
    return icons;
}
// Returns FALSE and leaves scale untouched when there are no options. TRUE means scale was
// written.
BOOL QTKManagerDpiIconScaling(CQTKCommandBars* pManager, BOOL& scale)
{
    CommandBarsOptions* options = OptionsOf(pManager);
    if (!options)
        return FALSE;
    scale = options->DpiIconScaling;
    return TRUE;
}
// The record's tooltip options are returned whole. Otherwise the defaults are overwritten only
// from a live manager's Options.
QTKManagerToolTipOptions QTKManagerToolTips(CQTKCommandBars* pManager)
{
    if (QTKManagerStandIn* standIn = StandInFor(pManager))
        return standIn->toolTips;
    QTKManagerToolTipOptions tips;
    if (CommandBarsOptions* options = OptionsOf(pManager)) {
        tips.toolTips = options->ToolTips;
        tips.shortcutsInToolTips = options->ShortcutsInToolTips;
        tips.toolTipsInPopups = options->ToolTipsInPopups;
    }
    return tips;
}
BOOL QTKManagerTextBelowIcons(CQTKCommandBars* pManager)
{
    CommandBarsOptions* options = OptionsOf(pManager);
    return options ? options->TextBelowIcons : FALSE;
}
// TRUE when the manager is not alive, unlike most reads here, which default to FALSE.
BOOL QTKManagerKeyboardCuesVisible(CQTKCommandBars* pManager)
{
    CQTKCommandBars* manager = Live(pManager);
    return manager ? manager->KeyboardCuesShown : TRUE;
}
BOOL QTKManagerAutomaticShortcutTexts(CQTKCommandBars* pManager)
{
    CommandBarsOptions* options = OptionsOf(pManager);
    return options ? options->AutomaticShortcutTexts : FALSE;
}
BOOL QTKManagerShortcutsInPopups(CQTKCommandBars* pManager)
{
    CommandBarsOptions* options = OptionsOf(pManager);
    return options ? options->ShortcutsInPopups : FALSE;
}
// FALSE when the manager is not alive, has no shortcut table, or the table finds no text for the
// id.
BOOL QTKManagerShortcutText(CQTKCommandBars* pManager, int nId, CString& strText)
{
    CQTKCommandBars* manager = Live(pManager);
    return manager && manager->ShortcutTable && manager->ShortcutTable->FindShortcutText(nId, strText);
}
BOOL QTKManagerDisableIfNoHandler(CQTKCommandBars* pManager)
{
    CommandBarsOptions* options = OptionsOf(pManager);
    return options ? options->DisableIfNoHandler : FALSE;
}
// The list comes from QTKManagerKeyboardTipList, so a list set for the whole process answers for
// any non-null manager, alive or not.
void QTKManagerDestroyKeyboardTips(CQTKCommandBars* pManager)
{
    if (IQTKKeyboardTipList* tips = QTKManagerKeyboardTipList(pManager))
        tips->ShowTips(nullptr, 0);
}
// Always 0 for any manager.
int QTKManagerActiveDocTemplate(CQTKCommandBars*) { return 0; }
void QTKManagerRegisterDropTarget(CQTKCommandBars* pManager, CQTKCommandBar* pBar)
{
    if (ControlDragTracker* tracker = QTKManagerDragTracker(pManager))
        tracker->AddDropTarget(pBar);
}
void QTKManagerUnregisterDropTarget(CQTKCommandBars* pManager, CQTKCommandBar* pBar)
{
    if (ControlDragTracker* tracker = QTKManagerDragTracker(pManager))
        tracker->RemoveDropTarget(pBar);
}
CQTKToolTipContext* QTKManagerToolTipContext(CQTKCommandBars* pManager)
{
    CQTKCommandBars* manager = Live(pManager);
    return manager ? manager->ToolTipContext : nullptr;
}
BOOL QTKManagerShowsStatusPrompt(CQTKCommandBars* pManager)
{
    CQTKCommandBars* manager = Live(pManager);
    return manager && manager->ShowsStatusPrompts();
}
void QTKManagerSetHelpId(CQTKCommandBars* pManager, int nHelpId)
{
    if (CQTKCommandBars* manager = Live(pManager))
        manager->HelpId = nHelpId;
}
// Zero when there is no list or the list's bar is another bar. Otherwise the level is returned as
// is, without the clamp of negatives to zero that KeyboardTipState applies.
int QTKManagerKeyboardTipLevel(CQTKCommandBars* pManager, const CQTKCommandBar* pBar)
{
    IQTKKeyboardTipList* tips = QTKManagerKeyboardTipList(pManager);
    return tips && tips->GetTipBar() == pBar ? tips->GetLevel() : 0;
}
// Same lookup as above; a non-null manager reaches a process-wide list even when it is not alive.
void QTKManagerShowKeyboardTips(CQTKCommandBars* pManager, CQTKCommandBar* pBar, int nLevel)
{
    if (IQTKKeyboardTipList* tips = QTKManagerKeyboardTipList(pManager))
        tips->ShowTips(pBar, nLevel);
}
namespace
{
// Options a program (or a test) gives managers that are not alive; null: none.
const QTKManagerPopupOptions* g_pPopupOptions = nullptr;
} // namespace

// Stores the pointer, not a copy, so the options must stay valid until this is called again, for
// example with null.
void QTKSetManagerPopupOptions(const QTKManagerPopupOptions* pOptions) { g_pPopupOptions = pOptions; }

namespace
{
// A live manager's usage statistics, asked through the control's own manager: a command the
// options hide stays rarely used until the user runs it.
BOOL ManagerRarelyUsed(CQTKControl* pControl)
{
    // A null control, or one whose own manager is not alive, counts as not rarely used.
    CQTKCommandBars* manager = pControl ? Live(pControl->GetCommandBars()) : nullptr;
    return manager && manager->IsRarelyUsedCommand(pControl->GetID());
}
} // namespace

// Options are reset first, so a FALSE return leaves defaults. A live manager without Options gives
// FALSE. One with Options copies its fields, takes the layout direction from the manager and
// installs ManagerRarelyUsed. A non-null pointer that is not alive gets a copy of the program's
// options, callback included, when some are set. For example, a deleted manager's pointer with
// program options set returns TRUE with those options.
BOOL QTKManagerPopupOptionsOf(CQTKCommandBars* pManager, QTKManagerPopupOptions& options)
{
    options = QTKManagerPopupOptions();
    if (CQTKCommandBars* manager = Live(pManager)) {
        if (!manager->Options)
            return FALSE;
        const CommandBarsOptions& own = *manager->Options;
        options.alwaysShowFullMenus = own.AlwaysShowFullMenus;
        options.showFullMenusAfterDelay = own.ShowFullMenusAfterDelay;
        options.popupAnimation = own.PopupAnimation;
        options.saveBitsPopups = own.SaveBitsPopups;
        options.wrapPopups = own.WrapPopups;
        options.rightToLeftLayout = manager->IsLayoutRTL();
        options.upperCaseMenuCaptions = own.UpperCaseMenuCaptions;
        options.pfnIsRarelyUsed = &ManagerRarelyUsed;
        return TRUE;
    }
    if (!pManager || !g_pPopupOptions)
        return FALSE;
    options = *g_pPopupOptions;
    return TRUE;
}

// TRUE only when options are found, carry a callback and that callback says TRUE. For a live
// manager the callback consults the control's own manager, which need not be pManager.
BOOL QTKManagerIsRarelyUsed(CQTKCommandBars* pManager, CQTKControl* pControl)
{
    QTKManagerPopupOptions options;
    return QTKManagerPopupOptionsOf(pManager, options) && options.pfnIsRarelyUsed && options.pfnIsRarelyUsed(pControl);
}

void QTKManagerMarkCommandUsed(CQTKCommandBars* pManager, int nId)
{
    if (CQTKCommandBars* manager = Live(pManager))
        manager->MarkCommandUsed(nId);
}

CQTKControlAction* QTKManagerFindAction(CQTKCommandBars* pManager, int nId)
{
    CQTKCommandBars* manager = Live(pManager);
    return manager ? manager->FindAction(nId) : nullptr;
}

BOOL QTKManagerActionsEnabled(CQTKCommandBars* pManager)
{
    CQTKCommandBars* manager = Live(pManager);
    return manager && manager->ActionsEnabled;
}

CQTKControlAction* QTKManagerEnsureAction(CQTKCommandBars* pManager, int nId)
{
    CQTKCommandBars* manager = Live(pManager);
    return manager ? manager->EnsureAction(nId) : nullptr;
}

BOOL QTKManagerActivateBar(CQTKCommandBars* pManager, CQTKCommandBar* pBar, int nDirection)
{
    CQTKCommandBars* manager = Live(pManager);
    return manager && manager->ActivateBar(pBar, nDirection);
}

BOOL QTKManagerProcessMnemonic(CQTKCommandBars* pManager, UINT nKey)
{
    CQTKCommandBars* manager = Live(pManager);
    return manager && manager->ProcessMnemonic(nKey);
}

void QTKManagerShowKeyboardCues(CQTKCommandBars* pManager, BOOL bShow)
{
    if (CQTKCommandBars* manager = Live(pManager))
        manager->ShowKeyboardCues(bShow);
}

BOOL QTKManagerAllowsAltDrag(CQTKCommandBars* pManager)
{
    CQTKCommandBars* manager = Live(pManager);
    return manager && manager->CustomizeAllowed && manager->Options && manager->Options->AltDragCustomization;
}

void QTKManagerSetCustomizeMode(CQTKCommandBars* pManager, BOOL bMode)
{
    if (CQTKCommandBars* manager = Live(pManager))
        manager->SetCustomizeMode(bMode);
}

void QTKManagerRecalcFrameLayout(CQTKCommandBars* pManager)
{
    if (CQTKCommandBars* manager = Live(pManager))
        manager->RecalcFrameLayout(FALSE);
}

// The same lookup as above; FALSE whenever no options are found.
BOOL QTKManagerExpandsOnDelay(CQTKCommandBars* pManager)
{
    QTKManagerPopupOptions options;
    return QTKManagerPopupOptionsOf(pManager, options) && options.showFullMenusAfterDelay;
}
// Does nothing for any arguments.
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
// None of these lookups creates a manager. The bar leaves the tracked list only when it is found
// there, loses the selection only when it holds it, and is unhooked from the keyboard manager.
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
// The count check ensures that a bar not found (index -1) cannot match. With three tracked bars,
// the bar at index 2 gives TRUE and the bar at index 0 gives FALSE.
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
// The swallow flag is cleared only once no bar is tracked; while any bar is tracked it stays as it
// is.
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

// The static_cast relies on the IsFrameWnd check before it; any other window gives null.
CFrameWnd* QTKFrameFromWindow(CWnd* pWnd)
{
    return (pWnd && pWnd->IsFrameWnd()) ? static_cast<CFrameWnd*>(pWnd) : nullptr;
}

// Null also for a CWnd object that has no window handle yet, or no longer has one.
CFrameWnd* QTKParentFrameOf(CWnd* pWnd)
{
    return (pWnd && pWnd->m_hWnd) ? pWnd->GetParentFrame() : nullptr;
}

BOOL QTKFrameInContextHelpMode(CFrameWnd* pFrame)
{
    return pFrame && pFrame->m_bHelpMode;
}

// Only sets the frame's idle flags. The frame lays out at its next idle update instead of now, so
// several calls before then lead to one layout.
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
    // Assuming FindMnemonicIndex gives the ampersand's index: "&File" gives 0, and the next
    // character is 'F', so the result is 1. "Save&" gives 4, and the next character is the
    // terminator, so the result is -1.
    return amp >= 0 && lpszCaption[amp + 1] ? amp + 1 : -1;
}

BOOL QTKMnemonicKeyMatch(WCHAR chMnemonic, UINT nKey)
{
    return IsMnemonicKeyMatch(chMnemonic, nKey);
}
