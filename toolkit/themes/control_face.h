// Controls whose face their own look paints: the ribbon's application-popup buttons sit on the
// ribbon look's button picture, and the command-bar look that then draws their icon and caption
// must leave out its standard button or menu-row background, which would cover that picture.
// The looks do not know the ribbon's classes: the ribbon registers the test that picks them.
#pragma once

#include <windows.h>

class CQTKControl;

typedef BOOL (*QTKOwnFaceControlTest)(CQTKControl* pControl);

// Registers (or, with null, withdraws) the test; one for the process.
void QTKRegisterOwnFaceControlTest(QTKOwnFaceControlTest pfnTest);

// Whether the command-bar look draws the control's standard background: not for a control that
// the registered test claims.
BOOL QTKDrawsStandardBackground(CQTKControl* pControl);
