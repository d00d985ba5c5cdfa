// Whether the frame hook may draw frames with desktop composition (CQTKPaintManager::FrameDwmAllowed).
// CreateTheme sets it from the system; a frame theme that always draws its own frame withdraws it.
#pragma once

#include <windows.h>

void QTKSetFrameDwmAllowed(BOOL bAllowed);
