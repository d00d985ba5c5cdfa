#include "toolkit/commandbars/dock_context.h"

CRect CQTKDockContext::KeepVisible(const CRect& rcFloat, const CRect& rcWork, int nKeep)
{
    // However far the user drags, a strip of the floating bar stays on the work area to grab.
    CRect rc = rcFloat;
    if (rc.top > rcWork.bottom - nKeep)
        rc.OffsetRect(0, rcWork.bottom - nKeep - rc.top);
    if (rc.bottom < rcWork.top + nKeep)
        rc.OffsetRect(0, rcWork.top + nKeep - rc.bottom);
    if (rc.left > rcWork.right - nKeep)
        rc.OffsetRect(rcWork.right - nKeep - rc.left, 0);
    if (rc.right < rcWork.left + nKeep)
        rc.OffsetRect(rcWork.left + nKeep - rc.right, 0);
    return rc;
}
