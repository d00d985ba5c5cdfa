#include "toolkit/themes/control_face.h"

namespace
{
// Set once while the program starts, before any drawing.
QTKOwnFaceControlTest s_pfnOwnFace = nullptr;
} // namespace

void QTKRegisterOwnFaceControlTest(QTKOwnFaceControlTest pfnTest)
{
    s_pfnOwnFace = pfnTest;
}

BOOL QTKDrawsStandardBackground(CQTKControl* pControl)
{
    return !(pControl && s_pfnOwnFace && s_pfnOwnFace(pControl));
}
