// Placeholders of the classic theme's drawing that is not built yet: each keeps the library
// linking and is deleted by whoever builds the operation.
#include "toolkit/themes/office2000_theme.h"

// ---- Not built yet ----
CSize CQTKCommandBarsOffice2000Theme::DrawControlPopupParent(CDC*, CQTKControl*, BOOL) { return CSize(0, 0); }
void CQTKCommandBarsOffice2000Theme::DrawSplitButtonFrame(CDC*, CQTKControl*, CRect) {}
CSize CQTKCommandBarsOffice2000Theme::DrawControlComboBox(CDC*, CQTKControlComboBox*, BOOL) { return CSize(0, 0); }
CSize CQTKCommandBarsOffice2000Theme::DrawControlEdit(CDC*, CQTKControlEdit*, BOOL) { return CSize(0, 0); }
CSize CQTKCommandBarsOffice2000Theme::DrawListBoxControl(CDC*, CQTKControl*, CRect, BOOL, BOOL, CQTKCommandBars*) { return CSize(0, 0); }
void CQTKCommandBarsOffice2000Theme::FillCommandBarEntry(CDC*, CQTKCommandBar*) {}
BOOL CQTKCommandBarsOffice2000Theme::DrawCustomControlBackground(CDC*, CQTKControl*) { return FALSE; }
CSize CQTKCommandBarsOffice2000Theme::DrawCommandBarGripper(CDC*, CQTKCommandBar*, BOOL) { return CSize(0, 0); }
CSize CQTKCommandBarsOffice2000Theme::DrawCommandBarSeparator(CDC*, CQTKCommandBar*, CQTKControl*, BOOL) { return CSize(0, 0); }
void CQTKCommandBarsOffice2000Theme::AdjustExcludeRect(CRect&, CQTKControl*, BOOL) {}
// Not built yet beyond the base refresh: the caption colours of this theme are still missing.
CSize CQTKCommandBarsOffice2000Theme::DrawSpecialControl(CDC*, int, CQTKControl*, CQTKCommandBar*, BOOL, LPVOID) { return CSize(0, 0); }
CRect CQTKCommandBarsOffice2000Theme::GetCommandBarBorders(CQTKCommandBar*) { return CRect(0, 0, 0, 0); }
CSize CQTKCommandBarsOffice2000Theme::DrawCommandBarSideGripper(CDC*, CQTKCommandBar*, BOOL) { return CSize(0, 0); }
CSize CQTKCommandBarsOffice2000Theme::GetPopupIconColumnSize(CQTKCommandBar*) { return CSize(0, 0); }
void CQTKCommandBarsOffice2000Theme::DrawControlEditFrame(CDC*, CRect, BOOL, BOOL) {}
void CQTKCommandBarsOffice2000Theme::DrawControlComboBoxButton(CDC*, CRect, BOOL, BOOL, BOOL) {}
void CQTKCommandBarsOffice2000Theme::DrawControlEditSpin(CDC*, CQTKControlEdit*) {}
