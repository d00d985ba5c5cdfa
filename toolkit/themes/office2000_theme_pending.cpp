// Placeholders of the classic theme's drawing that is not built yet: each keeps the library
// linking and is deleted by whoever builds the operation.
#include "toolkit/themes/office2000_theme.h"
