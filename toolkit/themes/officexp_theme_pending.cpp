// Placeholders of the flat look's drawing that is not built yet: each keeps the library linking
// and is deleted by whoever builds the operation.
#include "toolkit/themes/officexp_theme.h"
