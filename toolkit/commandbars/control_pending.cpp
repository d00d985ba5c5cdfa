// Operations of the control base that are not built yet: each does nothing so that the library
// links. Persistence of controls comes with the persistence layer.
#include "toolkit/commandbars/control.h"

void CQTKControl::DoPropExchange(CQTKPropExchange*) {}
