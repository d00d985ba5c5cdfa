// Where a popup bar opens on the screen: the side it opens toward from the control that opened it,
// and the rectangle that keeps it on one monitor's work area, flipped, shortened into a scrolling
// popup or re-laid out when it does not fit.
//
// Both rules are plain functions over small records, so the popup bar fills a record from its
// members, calls the rule and copies the changed fields back. The monitors come from
// `MonitorApiInstance()`.
#pragma once

#include <windows.h>

#include "platform/geometry.h"

// Bits of a popup's direction flags.
enum
{
    qtkPopupLeft = 0x1,        // opens toward the left: its right edge at the point or the exclusion's left
    qtkPopupDropDown = 0x2,    // drops down: its top at the point, below the exclusion rectangle
    qtkPopupBottomAlign = 0x4, // a point popup whose bottom edge is at the point
};

// What the direction depends on: the parent control and its bar.
struct QTK_POPUP_DIRECTION_INPUT
{
    DWORD dwControlFlags = 0;       // the parent control's "Flags"
    int nControlType = 0;           // the parent control's type (5: combo box)
    BOOL bRightToLeft = FALSE;      // the popup is right-to-left
    DWORD dwBarFlags = 0;           // the parent bar's "Flags"
    int nBarType = 1;               // the parent bar's type
    int nBarPosition = 0;           // the parent bar's position
    BOOL bBarIsPopupBar = FALSE;    // the parent bar is a popup bar...
    int nBarPopupFlags = 0;         // ...with these direction flags
};

struct QTK_POPUP_DIRECTION
{
    int nPopupFlags;
    // The exclusion rectangle is adjusted for the theme with AdjustExcludeRect(rect, bVertical);
    // FALSE in bAdjust: a combo box on a bar that is no popup keeps its plain rectangle.
    BOOL bAdjust;
    BOOL bVertical;
};

QTK_POPUP_DIRECTION QTKCalcPopupDirection(const QTK_POPUP_DIRECTION_INPUT& input);

class CQTKControl;

// The direction inputs read from the parent control and its bar (null control or bar: the
// defaults). The parent bar's own direction flags are a popup bar's member: the caller passes
// them when the parent bar is a popup bar.
QTK_POPUP_DIRECTION_INPUT QTKPopupDirectionInputOf(CQTKControl* pParentControl, BOOL bRightToLeft,
                                                   int nParentBarPopupFlags);
// The control's rectangle as an exclusion: adjusted for the theme in force (the paint manager's
// AdjustExcludeRect) when bAdjust is set, then in screen coordinates of its bar's client area.
// Empty without a control or bar.
CRect QTKPopupExclusionOf(CQTKControl* pParentControl, BOOL bAdjust, BOOL bVertical);

// The inputs of the placement, and the popup members it may change.
struct QTK_POPUP_PLACEMENT
{
    // In and out.
    int nPopupFlags = 0;
    CRect rcExclude = CRect(0, 0, 0, 0);   // screen coordinates
    // In.
    int nMaxHeight = 0;
    BOOL bWrapPopups = FALSE;       // the manager's wrap-popups option
    BOOL bWrapped = FALSE;          // the bar's last layout made more than one column
    int nBarType = 2;
    int nBarPosition = 5;
    // The exclusion a drop-down falls back to when it must open sideways: the parent control's
    // rectangle adjusted with AdjustExcludeRect(rect, TRUE), in screen coordinates. Unused without
    // bHasSideExclude (no parent control, or a combo box on a bar that is no popup).
    BOOL bHasSideExclude = FALSE;
    CRect rcSideExclude = CRect(0, 0, 0, 0);
    // Re-lays the bar out within a height and gives its new size (the bar's CalcLayoutSize);
    // null: the size stays.
    CSize (*pfnRelayout)(void* context, int nLength) = nullptr;
    void* pRelayoutContext = nullptr;
    // Out: the popup must scroll (it is then a menu popup; the caller shows the first item at the
    // top and updates its scroll state for the final size).
    BOOL bScrolling = FALSE;
};

// The screen rectangle of a popup of size (cx, cy) at the point (x, y).
CRect QTKCalcPopupRect(QTK_POPUP_PLACEMENT& placement, int x, int y, int cx, int cy);
