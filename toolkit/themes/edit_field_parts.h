// Parts of an edit field on a bar that several themes draw alike: the field rectangle right of
// the label, and the buddy button with its icon.
#pragma once

#include "platform/geometry.h"

class CDC;
class CQTKControlEdit;
class CQTKPaintManager;

// The edit's rectangle without its label (and icon) part.
CRect QTKEditFieldRect(CQTKControlEdit* pEdit);
// Draws the buddy button of an edit that has one: the button face by the theme's rectangle and
// the button's icon centred in it.
void QTKDrawEditBuddyButton(CQTKPaintManager* pPaintManager, CDC* pDC, CQTKControlEdit* pEdit);
