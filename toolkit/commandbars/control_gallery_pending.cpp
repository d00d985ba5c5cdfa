// Operations of the gallery, progress and scroll-bar controls that are not built yet: each does
// nothing so that the library links. Persistence of their properties comes with the persistence
// layer.
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_progress.h"

void CQTKControlProgress::DoPropExchange(CQTKPropExchange* pPX) { CQTKControl::DoPropExchange(pPX); }
void CQTKControlGallery::DoPropExchange(CQTKPropExchange* pPX) { CQTKControlPopup::DoPropExchange(pPX); }
