// Operations of the backstage paint manager and the backstage button that are not built yet: each
// keeps a one-line placeholder here so that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_backstage_button.h"
#include "toolkit/ribbon/ribbon_backstage_paint_manager.h"

// Not built yet: these wait for the backstage view.
void CQTKRibbonBackstageViewThemeResource::FillBackground(CDC*, CQTKRibbonBackstageView*) {}
void CQTKRibbonBackstageViewThemeResource::DrawControl(CDC*, CQTKRibbonBackstageView*, CQTKControl*) {}
CQTKRibbonBackstageView* CQTKRibbonBackstageButton::FindBackstageView() const { return nullptr; }
void QTKDrawBackstageButtonKeyTip(CDC*, CQTKButton*) {}
