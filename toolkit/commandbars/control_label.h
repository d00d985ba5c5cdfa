// Static controls: a caption that takes no keyboard focus, is never updated by command routing
// and cannot be moved while customising (flags 0x1A), and the picture variant that shows the
// icon of its id.
#pragma once

#include "toolkit/commandbars/control.h"

// No keyboard focus, manual update, not movable.
const DWORD QTK_LABEL_FLAGS = qtkFlagNoFocus | qtkFlagManualUpdate | qtkFlagNoMovable;

class CQTKControlLabel : public CQTKControl
{
    DECLARE_DYNCREATE(CQTKControlLabel)
public:
    CQTKControlLabel();
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
};

class CQTKControlBitmap : public CQTKControlLabel
{
    DECLARE_DYNCREATE(CQTKControlBitmap)
public:
    CQTKControlBitmap();
    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
};
