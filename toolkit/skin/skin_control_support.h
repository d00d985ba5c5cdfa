#pragma once
// The common-controls version the control skin objects branch on.
#include <windows.h>

class CQTKSkinObject;

// comctl32's version as the skin manager recorded it at construction (major << 16 | minor); the
// user32-control seam answers instead when a test set it.
DWORD QTKSkinComCtlVersion(CQTKSkinObject* object);
