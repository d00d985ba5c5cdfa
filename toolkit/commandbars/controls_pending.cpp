// Operations of the control collection that are not built yet: each answers "nothing done" so
// that the library links.
#include "toolkit/commandbars/controls.h"

// The reducing group layout of bars with flag 0x00200000: not built yet.
CSize CQTKControls::CalcGroupLayout(CDC*, int, DWORD&) { return CSize(0, 0); }
