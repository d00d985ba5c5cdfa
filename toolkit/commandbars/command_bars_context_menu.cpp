// The manager's context menu of its bars: one entry per listed toolbar, to show or hide it, and
// the customise command when the manager allows customisation.
#include "toolkit/commandbars/command_bars_context_menu.h"

#include "toolkit/commandbars/command_bars.h"

#include "toolkit/commandbars/control_lists.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"

CQTKPopupBar* QTKCreateToolBarsContextMenu(CQTKCommandBars* pManager)
{
    if (!pManager)
        return nullptr;
    CQTKPopupBar* popup = CQTKPopupBar::CreatePopupBar(pManager);
    if (!popup)
        return nullptr;
    popup->ContextMenu = TRUE;
    CQTKControlToolbars::InsertToolbarEntries(pManager, popup->GetControls(), 0, QTK_ID_TOOLBAR_LIST, FALSE, FALSE,
                                              pManager->CustomizeAllowed);
    return popup;
}

void CQTKCommandBars::ContextMenu(CQTKToolBar*, int x, int y)
{
    // In customise mode right clicks belong to the customise dialog's own menu.
    if (CustomizeMode)
        return;
    CQTKPopupBar* popup = QTKCreateToolBarsContextMenu(this);
    if (!popup)
        return;
    if (popup->GetControls()->GetCount() > 0)
        TrackPopupBar(popup, TPM_RIGHTBUTTON | (IsLayoutRTL() ? TPM_RIGHTALIGN : 0), x, y, SiteWindow);
    popup->InternalRelease();
}
