// Opening a popup bar at a point and tracking it until it closes, the way a program opens a
// context menu.
#include "platform/winapp.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/popup_placement.h"
#include "toolkit/commandbars/target_reference.h"

int TrackPopupBar(CQTKPopupBar* pPopup, UINT nFlags, int x, int y, CWnd* pOwner, LPCRECT lprcExclude,
                  CWnd* pOwningWindow)
{
    if (!pPopup)
        return 0;
    // A menu opened by the menu key or Shift+F10 is used with the keyboard: show its mnemonics.
    const MSG* current = CWnd::GetCurrentMessage();
    if (current && current->message == WM_CONTEXTMENU && current->lParam == -1)
        QTKManagerShowKeyboardCues(pPopup->FindCommandBars(), TRUE);
    if (!pOwner)
        pOwner = pPopup->ResolveSiteWindow();
    pPopup->OwnerWindow = pOwner;
    pPopup->OwningWindow = pOwningWindow;
    if (pOwner && pOwner->m_hWnd && (::GetWindowLongW(pOwner->m_hWnd, GWL_EXSTYLE) & (WS_EX_LAYOUTRTL | WS_EX_RIGHT)))
        nFlags |= TPM_RIGHTALIGN;

    int result = 1;
    if (nFlags & TPM_RETURNCMD) {
        result = 0;
        pPopup->ReturnCommandId = &result;
    } else {
        pPopup->ReturnCommandId = nullptr;
    }
    pPopup->TrackRightButton = (nFlags & TPM_RIGHTBUTTON) != 0;
    pPopup->NoCommandUIUpdate = (nFlags & TPM_NONOTIFY) != 0;
    pPopup->PopupFlags = ((nFlags & TPM_BOTTOMALIGN) ? qtkPopupBottomAlign : qtkPopupDropDown) |
                         ((nFlags & TPM_RIGHTALIGN) ? qtkPopupLeft : 0);
    const BOOL recurse = (nFlags & TPM_RECURSE) != 0;
    pPopup->TrackRecurse = recurse;

    CQTKMouseManager* mouse = QTKThreadMouseManager();
    if (recurse) {
        mouse->CloseUnlockedPopups();
        mouse->LockTrackedBars(TRUE);
    } else {
        mouse->CloseTrackedPopups();
        ::ReleaseCapture();
    }
    // The release of the click that opened the popup must not choose an item under the cursor.
    mouse->SetSwallowRelease(TRUE);

    // The caller may release the popup from a command handler while it tracks.
    CQTKTargetReference keep(pPopup);
    if (pPopup->PopupAt(x, y, lprcExclude)) {
        pPopup->RunTrackingLoop();
        // A loop left for a quit request or a queue error leaves no popup behind.
        if (pPopup->GetTrackingMode() != 0)
            pPopup->SetTrackingMode(0, TRUE, FALSE);
    } else {
        result = 0;
        if (mouse->TrackedBarCount() == 0 || recurse)
            mouse->SetSwallowRelease(FALSE);
    }
    if (recurse)
        mouse->LockTrackedBars(FALSE);
    // The result lives in this call's frame: the popup must not keep its address.
    pPopup->ReturnCommandId = nullptr;
    return result;
}
