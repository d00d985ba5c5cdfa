// Operations of the custom control that are not built yet: each does nothing so that the library
// links. Its persisted form comes with the persistence layer.
#include "toolkit/commandbars/control_custom.h"

void CQTKControlCustom::DoPropExchange(CQTKPropExchange*) {}
