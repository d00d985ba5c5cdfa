// Ribbon groups: their controls, option button and collapsed-group button, copying and storing.
#include "toolkit/ribbon/ribbon_group.h"

#include "toolkit/base/registrations.h"

QTK_IMPLEMENT_SERIAL(CQTKRibbonGroup, CQTKCmdTarget, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKRibbonGroupOption, CQTKControlButton, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKRibbonGroupControlPopup, CQTKControlPopup, QTK_SERIAL_SCHEMA)
