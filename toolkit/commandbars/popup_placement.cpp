/*
 * Decides where a popup bar opens on the screen, in four steps. QTKPopupDirectionInputOf reads the
 * parent control and its bar into a record. QTKCalcPopupDirection turns that record into direction
 * bits and into the bAdjust and bVertical settings for the exclusion. QTKPopupExclusionOf turns
 * the control's rectangle into screen coordinates, and QTKCalcPopupRect fits a popup of a given
 * size into one monitor's work area. The last step also writes to its placement record: it can set
 * or clear the left and drop-down bits, swap in the side exclusion, and set bScrolling.
 */
#include "toolkit/commandbars/popup_placement.h"

#include <algorithm>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"

namespace
{
// Lengths of the placement that scale with the screen's vertical resolution.
const int BottomMargin = 5;

// Such a combo box drops down, and its rectangle is not adjusted for the theme.
bool IsComboOnNonPopupBar(int nControlType, int nBarType)
{
    return nControlType == qtkControlComboBox && nBarType != qtkBarTypePopup;
}
}

QTK_POPUP_DIRECTION QTKCalcPopupDirection(const QTK_POPUP_DIRECTION_INPUT& input)
{
    // The starting state has no direction bits, an adjusted exclusion and a horizontal layout.
    QTK_POPUP_DIRECTION result = {0, TRUE, FALSE};
    // Either the control's leftward flag or right-to-left layout makes the popup start out opening
    // left. The alternative keeps that left bit and adds drop-down.
    const bool leftward = (input.dwControlFlags & qtkFlagLeftPopup) || input.bRightToLeft;
    int flags = leftward ? qtkPopupLeft : 0;
    const int alternative = leftward ? (qtkPopupLeft | qtkPopupDropDown) : qtkPopupDropDown;
    const bool popupParent = input.nBarType == qtkBarTypePopup;

    if ((input.dwBarFlags & QTK_BAR_FLAG_GROUP_LAYOUT) && input.nBarPosition == qtkBarPopup) {
        // Popups opened from a popup with the reducing group layout drop below their control.
        flags = alternative;
    } else if (input.nBarPosition == qtkBarRight) {
        // A bar docked on the right always opens its popups leftward, even in left-to-right
        // layout, and they do not drop down.
        flags = qtkPopupLeft;
    } else if (input.nBarPosition == qtkBarLeft || input.nBarPosition == qtkBarPopup ||
               (input.nBarPosition == qtkBarFloating && popupParent)) {
        // A submenu keeps opening leftward once its parent did.
        if (popupParent && input.bBarIsPopupBar && (input.nBarPopupFlags & qtkPopupLeft))
            flags = qtkPopupLeft;
    } else {
        // Bars in any other position drop the popup down and keep the left bit. For example, a
        // right-to-left top bar gives qtkPopupLeft | qtkPopupDropDown.
        flags |= qtkPopupDropDown;
    }

    // A combo box adds drop-down on top of whatever the position gave, and bVertical stays FALSE.
    if (IsComboOnNonPopupBar(input.nControlType, input.nBarType)) {
        flags |= qtkPopupDropDown;
        result.bAdjust = FALSE;
    } else {
        // This covers the same positions that open sideways in the branches above; the value is
        // passed on to AdjustExcludeRect.
        result.bVertical = input.nBarPosition == qtkBarLeft || input.nBarPosition == qtkBarRight ||
                           input.nBarPosition == qtkBarPopup ||
                           (input.nBarPosition == qtkBarFloating && popupParent);
    }
    result.nPopupFlags = flags;
    return result;
}

QTK_POPUP_DIRECTION_INPUT QTKPopupDirectionInputOf(CQTKControl* pParentControl, BOOL bRightToLeft,
                                                   int nParentBarPopupFlags)
{
    QTK_POPUP_DIRECTION_INPUT input;
    input.bRightToLeft = bRightToLeft;
    if (!pParentControl)
        return input;
    input.dwControlFlags = pParentControl->GetFlags();
    input.nControlType = pParentControl->GetType();
    if (CQTKCommandBar* bar = pParentControl->GetParent()) {
        input.dwBarFlags = bar->GetFlags();
        input.nBarType = bar->GetType();
        input.nBarPosition = bar->GetPosition();
        input.bBarIsPopupBar = bar->IsPopupBar();
        // The caller's flags are used only when the bar is a popup bar. Otherwise they are 0, so
        // the rule that a submenu inherits leftward opening cannot fire.
        input.nBarPopupFlags = input.bBarIsPopupBar ? nParentBarPopupFlags : 0;
    }
    return input;
}

CRect QTKPopupExclusionOf(CQTKControl* pParentControl, BOOL bAdjust, BOOL bVertical)
{
    // The empty rectangle tells QTKCalcPopupRect to place the popup by its point instead of by an
    // exclusion.
    CQTKCommandBar* bar = pParentControl ? pParentControl->GetParent() : nullptr;
    if (!bar)
        return CRect(0, 0, 0, 0);
    CRect rc = pParentControl->GetRect();
    if (bAdjust) {
        if (CQTKPaintManager* paintManager = bar->ResolvePaintManager())
            paintManager->AdjustExcludeRect(rc, pParentControl, bVertical);
    }
    // A bar with no window leaves the rectangle in the bar's own coordinates. MapWindowPoints with
    // a count of 2 converts both corners.
    if (bar->GetSafeHwnd())
        ::MapWindowPoints(bar->GetSafeHwnd(), HWND_DESKTOP, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

CRect QTKCalcPopupRect(QTK_POPUP_PLACEMENT& p, int x, int y, int cx, int cy)
{
    MonitorApi* monitors = MonitorApiInstance();
    const POINT point = {x, y};
    const bool noExclusion = p.rcExclude.IsRectEmpty() != FALSE;
    // An empty exclusion picks the monitor from the point; otherwise the exclusion rectangle
    // decides.
    CRect work = noExclusion ? monitors->GetWorkAreaAtPoint(point) : monitors->GetWorkAreaOfRect(p.rcExclude);
    const CRect screen = noExclusion ? monitors->GetScreenRectAtPoint(point) : monitors->GetScreenRectOfRect(p.rcExclude);

    // Over a task bar (the point, or an exclusion wholly outside the work area): the whole monitor.
    if (noExclusion) {
        if (screen.PtInRect(point) && !work.PtInRect(point))
            work = screen;
    } else {
        CRect overlap;
        if (!overlap.IntersectRect(&p.rcExclude, &work) && overlap.IntersectRect(&p.rcExclude, &screen))
            work = screen;
    }

    // A popup reaching into the last few pixels is treated as one that does not fit.
    work.bottom -= DpiScalerInstance()->ScaleVertical(BottomMargin);

    // halfHeight is half of the work area's height, not a screen coordinate, and is compared
    // directly with mid and y. For example, a work area from 0 to 1000 after the margin gives
    // halfHeight 500.
    const int mid = (p.rcExclude.top + p.rcExclude.bottom) / 2;
    const int halfHeight = (work.bottom - work.top) / 2;
    // When wrapping is on, or the layout has already wrapped, the popup never scrolls; it opens
    // sideways or is laid out again instead.
    const BOOL noScroll = p.bWrapPopups || p.bWrapped;
    BOOL needScroll = FALSE;

    // A maximum height of 0 means no cap. For example, cy 900 with nMaxHeight 600 gives cy 600 and
    // needScroll TRUE.
    if (p.nMaxHeight != 0 && p.nMaxHeight < cy) {
        cy = p.nMaxHeight;
        needScroll = TRUE;
    }

    // A zero-height exclusion, including an empty one, means the popup is placed at the point.
    const bool zeroHeight = p.rcExclude.Height() == 0;
    bool checkFit = true;
    if (zeroHeight) {
        if (p.nPopupFlags & qtkPopupBottomAlign)
            y -= cy;
        // If the point lies below the work area, the popup opens upward from it and the fit check
        // is skipped.
        if (y > work.bottom) {
            y -= cy;
            checkFit = false;
        }
    }

    if (checkFit && y + cy > work.bottom) {
        // Trace with a work area from 0 to 1000: y 300 and cy 800 moves the popup to end at the
        // bottom, so y is 200. With y 700 and cy 400 it ends at the point, so y is 300. In both
        // cases y is then clamped to the top.
        if (zeroHeight) {
            if (y < halfHeight)
                y = work.bottom;
            y -= cy;
            y = std::max<int>(y, work.top);
        } else if (!(p.nPopupFlags & qtkPopupDropDown)) {
            y = std::max<int>(work.bottom - cy, work.top);
        } else {
            // A drop-down that does not fit below first tries the space above the exclusion.
            y = p.rcExclude.top - cy;
            if (y < work.top) {
                if (noScroll) {
                    // Wrapping instead of scrolling: open sideways at the bottom of the work area.
                    p.nPopupFlags &= ~qtkPopupDropDown;
                    if (p.bHasSideExclude)
                        p.rcExclude = p.rcSideExclude;
                    y = work.bottom - cy;
                    // A popup opening to the right starts at the exclusion's right edge; a
                    // leftward one gets its x later from the exclusion's left edge.
                    if (!(p.nPopupFlags & qtkPopupLeft))
                        x = p.rcExclude.right;
                    y = std::max<int>(y, work.top);
                } else {
                    // Open on the larger side, shortened.
                    needScroll = TRUE;
                    // It picks the taller side. Trace: an exclusion from 900 to 920 gives mid 910,
                    // which is more than 500, so cy becomes 900 - 0 = 900 and y becomes 0.
                    if (mid <= halfHeight) {
                        y = p.rcExclude.bottom;
                        cy = work.bottom - y;
                        y = std::max<int>(y, work.top);
                    } else {
                        cy = p.rcExclude.top - work.top;
                        y = work.top;
                    }
                }
            }
        }

        // The popup is still too tall from the top. A popup that may scroll is cut to the work
        // height. A popup bar that has not wrapped is laid out again within that height, and its
        // returned size is taken without being clamped.
        if (y + cy > work.bottom && y == work.top) {
            if (!noScroll) {
                needScroll = TRUE;
                cy = work.bottom - y;
            } else if (!p.bWrapped && p.nBarType == qtkBarTypePopup && p.pfnRelayout) {
                const CSize size = p.pfnRelayout(p.pRelayoutContext, work.bottom - work.top);
                cx = size.cx;
                cy = size.cy;
            }
        }
    }

    const bool hasWidth = p.rcExclude.Width() != 0;
    // Left and drop-down together line up the right edges of the popup and the exclusion. Left
    // alone puts the popup's right edge at the exclusion's left edge. At a point, the popup ends
    // at the point.
    if (p.nPopupFlags == (qtkPopupLeft | qtkPopupDropDown))
        x = hasWidth ? p.rcExclude.right - cx : x - cx;
    else if (p.nPopupFlags & qtkPopupLeft)
        x = hasWidth ? p.rcExclude.left - cx : x - cx;

    // On a right overflow, a point popup flips to the left of the point if the point is past the
    // edge; otherwise it meets the right edge. With an exclusion, the popup turns leftward.
    if (x + cx > work.right) {
        if (!hasWidth) {
            x = x > work.right ? x - cx : work.right - cx;
        } else {
            x = ((p.nPopupFlags & qtkPopupDropDown) ? work.right : p.rcExclude.left) - cx;
            p.nPopupFlags |= qtkPopupLeft;
        }
        // This clamp comes last, so a popup wider than the work area keeps its left edge on
        // screen.
        if (x < work.left)
            x = work.left;
    } else if (x < work.left) {
        if (!hasWidth) {
            // At a point, only a leftward popup is moved; one opening to the right keeps its x.
            if (p.nPopupFlags & qtkPopupLeft) {
                p.nPopupFlags &= ~qtkPopupLeft;
                x = work.left;
            }
        } else {
            // A side popup flips to the right of its exclusion; a drop-down keeps to the edge.
            p.nPopupFlags &= ~qtkPopupLeft;
            x = (p.nPopupFlags & qtkPopupDropDown) ? work.left : p.rcExclude.right;
        }
    }

    // Only popup bars in the popup position report scrolling. Elsewhere the rectangle is still
    // shortened, but bScrolling stays FALSE.
    p.bScrolling = needScroll && p.nBarType == qtkBarTypePopup && p.nBarPosition == qtkBarPopup;
    return CRect(x, y, x + cx, y + cy);
}
