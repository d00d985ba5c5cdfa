// Operations of the control collection that are not built yet: each does nothing so that the
// library links. The persisted form of the list comes with the persistence layer.
#include "toolkit/commandbars/controls.h"

void CQTKControls::DoPropExchange(CQTKPropExchange*) {}
