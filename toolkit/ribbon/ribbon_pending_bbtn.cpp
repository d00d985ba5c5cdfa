// Operations of the backstage paint manager and the backstage button that are not built yet: each
// keeps a one-line placeholder here so that everything links, and goes when it is built.
#include "toolkit/ribbon/ribbon_backstage_button.h"
#include "toolkit/ribbon/ribbon_backstage_paint_manager.h"

// Not built yet: the backstage paint manager and its image theme.
CQTKRibbonBackstagePaintManager::CQTKRibbonBackstagePaintManager() {}
CQTKRibbonBackstagePaintManager::~CQTKRibbonBackstagePaintManager() {}
void CQTKRibbonBackstagePaintManager::FillBackground(CDC*, CQTKRibbonBackstageView*) {}
void CQTKRibbonBackstagePaintManager::DrawControl(CDC*, CQTKRibbonBackstageView*, CQTKControl*) {}
void CQTKRibbonBackstagePaintManager::DrawKeyboardTip(CDC*, CQTKPaintManager*, CQTKControl*) {}
int CQTKRibbonBackstagePaintManager::GetCommandHeight() { return m_nCommandHeight; }
int CQTKRibbonBackstagePaintManager::GetTabHeight() { return m_nTabHeight; }
int CQTKRibbonBackstagePaintManager::GetCommandMargin() { return m_nCommandMargin; }
int CQTKRibbonBackstagePaintManager::GetCommandGap() { return m_nCommandGap; }
int CQTKRibbonBackstagePaintManager::GetTabGap() { return m_nTabGap; }
int CQTKRibbonBackstagePaintManager::GetTextIndent() { return m_nTextIndent; }
int CQTKRibbonBackstagePaintManager::GetIconGap() { return m_nIconGap; }
int CQTKRibbonBackstagePaintManager::GetSeparatorHeight() { return m_nSeparatorHeight; }
CRect CQTKRibbonBackstagePaintManager::KeyboardTipRect(POINT, SIZE) { return CRect(0, 0, 0, 0); }
void CQTKRibbonBackstageViewThemeResource::FillBackground(CDC*, CQTKRibbonBackstageView*) {}
void CQTKRibbonBackstageViewThemeResource::DrawControl(CDC*, CQTKRibbonBackstageView*, CQTKControl*) {}
COLORREF CQTKRibbonBackstageViewThemeResource::ItemTextColor(const ItemState&) { return 0; }
int CQTKRibbonBackstageViewThemeResource::HighlightPart(const ItemState&) { return -1; }
CRect CQTKRibbonBackstageViewThemeResource::ItemTextRect(const ItemState&, const RECT& item) { return CRect(item); }

// Not built yet: the backstage button and its themes.
IMPLEMENT_DYNCREATE(CQTKRibbonBackstageButton, CQTKButton)
IMPLEMENT_DYNAMIC(CQTKRibbonBackstageButtonThemeResource, CQTKButtonThemeResource)
IMPLEMENT_DYNAMIC(CQTKRibbonBackstageButtonThemeOffice2013, CQTKButtonThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKRibbonBackstageButtonThemeVisualStudio2015, CQTKButtonThemeVisualStudio2015)
IMPLEMENT_DYNAMIC(CQTKRibbonBackstageButtonThemeNativeWindows10, CQTKButtonThemeNativeWindows10)
IMPLEMENT_DYNAMIC(CQTKRibbonBackstageButtonThemeVisualStudio2017, CQTKButtonThemeVisualStudio2017)
IMPLEMENT_DYNAMIC(CQTKRibbonBackstageButtonThemeVisualStudio2019, CQTKButtonThemeVisualStudio2019)
IMPLEMENT_DYNAMIC(CQTKRibbonBackstageButtonThemeVisualStudio2022, CQTKButtonThemeVisualStudio2022)
IMPLEMENT_DYNAMIC(CQTKRibbonBackstageButtonThemeNativeWindows11, CQTKButtonThemeNativeWindows11)
BEGIN_MESSAGE_MAP(CQTKRibbonBackstageButton, CQTKButton)
END_MESSAGE_MAP()
CQTKRibbonBackstageButton::CQTKRibbonBackstageButton() {}
CQTKRibbonBackstageButton::~CQTKRibbonBackstageButton() {}
BOOL CQTKRibbonBackstageButton::SetThemeById(int themeId) { return CQTKButton::SetThemeById(themeId); }
CQTKRibbonBackstageView* CQTKRibbonBackstageButton::FindBackstageView() const { return nullptr; }
LRESULT CQTKRibbonBackstageButton::OnSetKeyTip(WPARAM, LPARAM) { return 0; }
LRESULT CQTKRibbonBackstageButton::OnShowKeyTip(WPARAM, LPARAM) { return 0; }
CQTKButtonTheme* QTKCreateBackstageButtonTheme(int) { return nullptr; }
void QTKDrawBackstageButtonKeyTip(CDC*, CQTKButton*) {}
CQTKRibbonBackstageButtonThemeResource::CQTKRibbonBackstageButtonThemeResource() {}
void CQTKRibbonBackstageButtonThemeResource::DrawBackground(CDC* pDC, CQTKButton* pButton) { CQTKButtonThemeResource::DrawBackground(pDC, pButton); }
void CQTKRibbonBackstageButtonThemeResource::DrawButton(CDC* pDC, CQTKButton* pButton) { CQTKButtonThemeResource::DrawButton(pDC, pButton); }
CQTKRibbonBackstageButtonThemeOffice2013::CQTKRibbonBackstageButtonThemeOffice2013() {}
void CQTKRibbonBackstageButtonThemeOffice2013::DrawButton(CDC* pDC, CQTKButton* pButton) { CQTKButtonThemeOffice2013::DrawButton(pDC, pButton); }
CQTKRibbonBackstageButtonThemeVisualStudio2015::CQTKRibbonBackstageButtonThemeVisualStudio2015() {}
CQTKRibbonBackstageButtonThemeNativeWindows10::CQTKRibbonBackstageButtonThemeNativeWindows10() {}
CQTKRibbonBackstageButtonThemeVisualStudio2017::CQTKRibbonBackstageButtonThemeVisualStudio2017() {}
CQTKRibbonBackstageButtonThemeVisualStudio2019::CQTKRibbonBackstageButtonThemeVisualStudio2019() {}
CQTKRibbonBackstageButtonThemeVisualStudio2022::CQTKRibbonBackstageButtonThemeVisualStudio2022() {}
CQTKRibbonBackstageButtonThemeNativeWindows11::CQTKRibbonBackstageButtonThemeNativeWindows11() {}
