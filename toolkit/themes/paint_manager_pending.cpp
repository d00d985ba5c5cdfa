// Placeholders of paint-manager operations that are not built yet: each keeps the library linking
// and is deleted by whoever builds the operation.
#include "toolkit/themes/paint_manager.h"

// ---- Drawing services: not built yet ----
void CQTKPaintManager::DrawCaptionText(CDC*, CQTKControl*, const CString&, const CString&, CRect, BOOL, BOOL) {}
CSize CQTKPaintManager::DrawTwoLineCaption(CDC*, CQTKControl*, CRect, BOOL, BOOL, BOOL) { return CSize(0, 0); }
CSize CQTKPaintManager::DrawControlCaption(CDC*, CQTKControl*, CRect, BOOL, BOOL, BOOL, BOOL) { return CSize(0, 0); }
CSize CQTKPaintManager::FitIconSize(CQTKImageManagerIcon*, int, int, CQTKCommandBars*, int, int, int, int) { return CSize(0, 0); }
CSize CQTKPaintManager::FitControlIconSize(CQTKImageManagerIcon*, int, int, CQTKControl*, int, int) { return CSize(0, 0); }
void CQTKPaintManager::FillDockBar(CDC*, CQTKDockBar*) {}
void CQTKPaintManager::DrawExpandGlyph(CDC*, CQTKControl*, COLORREF, BOOL) {}
void CQTKPaintManager::DrawHiddenGlyph(CDC*, CQTKControl*, COLORREF, BOOL) {}
CSize CQTKPaintManager::DrawSpecialControl(CDC*, int, CQTKControl*, CQTKCommandBar*, BOOL, LPVOID) { return CSize(0, 0); }
CRect CQTKPaintManager::GetCommandBarBorders(CQTKCommandBar*) { return CRect(0, 0, 0, 0); }
CSize CQTKPaintManager::DrawCommandBarGripper(CDC*, CQTKCommandBar*, BOOL) { return CSize(0, 0); }
CSize CQTKPaintManager::CalcGripperSize(CQTKCommandBar*) { return CSize(0, 0); }
CSize CQTKPaintManager::DrawControlCheckBoxMark(CDC*, CQTKControl*, CRect, BOOL) { return CSize(0, 0); }
void CQTKPaintManager::DrawControlMDIButton(CDC*, CQTKControl*) {}
void CQTKPaintManager::DrawDropDownGlyph(CDC*, CQTKControl*, CPoint, BOOL, BOOL, BOOL, BOOL) {}
void CQTKPaintManager::AnimateExpanding(CQTKPopupBar*, CDC*, CDC*, BOOL) {}
void CQTKPaintManager::DrawKeyboardTip(CDC*, CQTKKeyboardTip*, BOOL) {}

// ---- Control layout: not built yet ----
CSize CQTKPaintManager::DrawControlByType(CDC*, CQTKControl*, BOOL) { return CSize(0, 0); }
CSize CQTKPaintManager::ControlSizeOverride(CQTKControl*, int, int, BOOL) { return CSize(0, 0); }
CSize CQTKPaintManager::ControlIconSize(CQTKControl*) { return CSize(0, 0); }
int CQTKPaintManager::ControlRowHeight() { return 0; }
CSize CQTKPaintManager::DrawControlPopupParent(CDC*, CQTKControl*, BOOL) { return CSize(0, 0); }
CSize CQTKPaintManager::DrawControlToolBarParent(CDC*, CQTKControl*, BOOL) { return CSize(0, 0); }
CSize CQTKPaintManager::DrawControlComboBox(CDC*, CQTKControlComboBox*, BOOL) { return CSize(0, 0); }
COLORREF CQTKPaintManager::GetControlEditBackColor(CQTKControl*) { return 0; }
CSize CQTKPaintManager::DrawControlEdit(CDC*, CQTKControlEdit*, BOOL) { return CSize(0, 0); }
void CQTKPaintManager::DrawControlEntry(CDC*, CQTKControl*) {}
COLORREF CQTKPaintManager::GetControlTextColor(CQTKControl*) { return 0; }
CRect CQTKPaintManager::GetSplitButtonCommandRect(CQTKControl*) { return CRect(0, 0, 0, 0); }
CSize CQTKPaintManager::GetControlCaptionLayout(CDC*, CQTKControl*, CRect, BOOL, BOOL, CSize, CSize, BOOL) { return CSize(0, 0); }
int CQTKPaintManager::GetPopupBarGripperWidth(CQTKCommandBar*) { return 0; }
CSize CQTKPaintManager::GetPopupIconColumnSize(CQTKCommandBar*) { return CSize(0, 0); }

// ---- Bar and control queries: not built yet (they read the bar and control classes) ----
BOOL CQTKPaintManager::IsFlatCommandBar(CQTKCommandBar*) { return FALSE; }
BOOL CQTKPaintManager::UseDpiIconScaling(CQTKCommandBar*) { return FALSE; }
BOOL CQTKPaintManager::UseDpiIconScalingOfManager(CQTKCommandBars*) { return FALSE; }
CFont* CQTKPaintManager::GetControlFont(CQTKControl*) { return nullptr; }
CFont* CQTKPaintManager::GetCommandBarFont(CQTKCommandBar*) { return nullptr; }
int CQTKPaintManager::GetControlTextOrientation(CQTKControl*) { return 0; }
