// Keyboard navigation shared by the ribbon and its popups: arrows move between controls by their
// place on screen rather than by their order in the bar.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/geometry.h"

class CQTKCommandBar;
class CQTKControl;
class CQTKRibbonTab;

// What the owner window gets with the ribbon's TCN_SELCHANGING and TCN_SELCHANGE: the control
// notification record followed by the tab the switch goes to (null: none).
struct NMQTKRIBBONTAB
{
    NMHDR hdr;
    CQTKControl* pControl;
    CQTKRibbonTab* pTab;
};

// Sent to the site window on a right-button release over a ribbon control: wParam points to the
// client point, lParam is the control; an answer of 1 means the application handled it.
const UINT QTK_WM_RIBBON_CONTROL_RBUTTONUP = 0x2859;
// Asks the site window to open its system menu at the screen point in lParam.
const UINT QTK_WM_POPUPSYSTEMMENU = 0x0313;

// Navigation codes the bars pass to their navigation.
const int QTK_NAVIGATE_UP = 2;
const int QTK_NAVIGATE_DOWN = 3;
const int QTK_NAVIGATE_ESCAPE = 4;
const int QTK_NAVIGATE_ENTER = 5;
const int QTK_NAVIGATE_LEFT = 8;
const int QTK_NAVIGATE_RIGHT = 9;
const int QTK_NAVIGATE_SPACE = 10;

// The candidate the arrow reaches from the selected rectangle, by index into the candidates (in
// collection order); -1 when none. Right and left wrap around the row; up and down do not.
// nOverlapSlack is the vertically scaled pixel that row overlap allows.
int QTKRibbonPickSpatialTarget(const CRect& rcSelected, int nCode, const std::vector<CRect>& candidates,
                               int nOverlapSlack = 1);

// The spatial navigation of a ribbon bar or ribbon popup: Enter and Space activate the selected
// control, the arrows select the control they reach. FALSE when the bar has no selection or the
// code is none of these.
BOOL QTKRibbonNavigateSpatially(CQTKCommandBar* pBar, int nCode);
