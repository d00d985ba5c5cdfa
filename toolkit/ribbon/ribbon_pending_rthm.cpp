// Operations of the image-resource ribbon theme that are not built yet: each keeps a one-line
// placeholder here so that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_theme_resource.h"

// Not built yet.
void CQTKRibbonThemeResource::FillRibbonBar(CDC*, CQTKRibbonBar*) {}
void CQTKRibbonThemeResource::DrawRibbonCaption(CDC*, CQTKRibbonBar*, BOOL) {}
void CQTKRibbonThemeResource::DrawFrameCaptionBar(CDC*, CQTKRibbonBar*, BOOL) {}
void CQTKRibbonThemeResource::DrawSystemButton(CDC*, CQTKControl*, CRect) {}
int CQTKRibbonThemeResource::GetRibbonCaptionHeight(CQTKRibbonBar*) { return ::GetSystemMetrics(SM_CYCAPTION); }
void CQTKRibbonThemeResource::DrawQuickAccessArea(CDC*, CQTKRibbonBar*) {}
