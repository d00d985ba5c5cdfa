// Where the ribbon's screen tips stand: a tip of a group control is anchored to the groups row.
#include <windows.h>
#include <commctrl.h>

#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/images/tooltip_context.h"
#include "toolkit/ribbon/ribbon_internal.h"

void QTKRibbonAnchorGroupToolTip(const CQTKCommandBar* pBar, tagTOOLINFOW* pTI, const CRect& rcGroups)
{
    // Only the tooltip context's extended form carries the record, and only a bar that shows its
    // tips through the manager's context has one to fill.
    if (!pBar || !pBar->ToolTipContext || !pTI || pTI->cbSize != QTK_TOOLINFO_SIZE_EXTENDED || !pTI->lParam)
        return;
    QTK_TOOLINFO_EXTENSION* pRecord = reinterpret_cast<QTK_TOOLINFO_EXTENSION*>(pTI->lParam);
    // The hover area stays the control's own rectangle: only where the tip appears changes.
    if (pRecord->pControl && pRecord->pControl->RibbonGroup)
        pRecord->rcAnchor = rcGroups;
}
