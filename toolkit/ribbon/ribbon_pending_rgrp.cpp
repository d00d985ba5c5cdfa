// Operations of the ribbon groups that are not built yet: each keeps a one-line placeholder here so
// that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_group.h"

// Not built yet: opening a collapsed group waits for the group popup toolbar.
BOOL CQTKRibbonGroupControlPopup::SetPopupOpen(BOOL bOpen) { return CQTKControlPopup::SetPopupOpen(bOpen); }
