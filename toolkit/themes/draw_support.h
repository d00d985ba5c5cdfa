// Small helpers shared by the paint manager's drawing files and the themes.
#pragma once

#include <windows.h>

#include "platform/gdi.h"
#include "platform/geometry.h"

class CQTKPaintManager;
class CQTKControl;

// Whether mnemonic underlines show for a control: the paint manager's override when it is 0 or 1,
// else the keyboard-cues answer of the control's bar (shown when there is no bar).
BOOL QTKKeyboardCuesShown(const CQTKPaintManager* pm, CQTKControl* pControl);

// The checked pattern: a one-pixel checkerboard anchored at the DC's origin, whose cells with
// x + y even take the foreground colour and the others the background colour. The DC's colours
// are restored.
void QTKFillCheckedPattern(CDC* pDC, const CRect& rc, COLORREF clrBack, COLORREF clrFore);
