// The backstage page button: its key-tip messages and its own table of themes by id.
#include "toolkit/ribbon/ribbon_backstage_button.h"

IMPLEMENT_DYNCREATE(CQTKRibbonBackstageButton, CQTKButton)

BEGIN_MESSAGE_MAP(CQTKRibbonBackstageButton, CQTKButton)
    ON_MESSAGE(WM_QTK_BACKSTAGE_SETKEYTIP, OnSetKeyTip)
    ON_MESSAGE(WM_QTK_BACKSTAGE_SHOWKEYTIP, OnShowKeyTip)
END_MESSAGE_MAP()

CQTKRibbonBackstageButton::CQTKRibbonBackstageButton()
{
    // A backstage button starts in its own resource look, not in the system's visual style.
    SetButtonTheme(new CQTKRibbonBackstageButtonThemeResource());
}

CQTKRibbonBackstageButton::~CQTKRibbonBackstageButton() = default;

CQTKButtonTheme* QTKCreateBackstageButtonTheme(int themeId)
{
    switch (themeId) {
    case 7: return new CQTKRibbonBackstageButtonThemeResource();
    case 12: return new CQTKRibbonBackstageButtonThemeOffice2013();
    case 16: return new CQTKRibbonBackstageButtonThemeVisualStudio2015();
    case 17: return new CQTKRibbonBackstageButtonThemeNativeWindows10();
    case 18: return new CQTKRibbonBackstageButtonThemeVisualStudio2017();
    case 19: return new CQTKRibbonBackstageButtonThemeVisualStudio2019();
    case 20: return new CQTKRibbonBackstageButtonThemeVisualStudio2022();
    case 21: return new CQTKRibbonBackstageButtonThemeNativeWindows11();
    default: return nullptr;
    }
}

BOOL CQTKRibbonBackstageButton::SetThemeById(int themeId)
{
    if (CQTKButtonTheme* theme = QTKCreateBackstageButtonTheme(themeId))
        SetButtonTheme(theme);
    else
        CQTKButton::SetThemeById(themeId);
    return TRUE;
}

LRESULT CQTKRibbonBackstageButton::OnSetKeyTip(WPARAM wParam, LPARAM)
{
    // Always exactly one character: a new tip replaces the old one.
    m_strKeyTip.Empty();
    m_strKeyTip += static_cast<wchar_t>(wParam);
    return 0;
}

LRESULT CQTKRibbonBackstageButton::OnShowKeyTip(WPARAM wParam, LPARAM)
{
    // No repaint here: the view shows or hides all its page tips and then redraws each button.
    m_bShowKeyTip = static_cast<BOOL>(wParam);
    return 0;
}
