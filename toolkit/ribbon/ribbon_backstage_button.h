// The button of the backstage view's pages: a themed button that can be created by class name,
// shows a one-character keyboard tip that the backstage view assigns (message 0x2873) and shows or
// hides (0x2874), and draws through its own themes: a resource-picture look with a shadow strip
// under the button and a selection glyph on a checked page tab, and the Office 2013 family. Only
// the resource and Office 2013 themes draw the key tip, and only inside a backstage view.
#pragma once

#include <windows.h>

#include "platform/cstring.h"
#include "toolkit/tabs_frames/button.h"
#include "toolkit/tabs_frames/button_themes.h"

class CQTKRibbonBackstageView;

// Sets the key tip to the single character in wParam; answers 0.
const UINT WM_QTK_BACKSTAGE_SETKEYTIP = 0x2873;
// Shows (wParam non-zero) or hides the key tip; answers 0 and leaves the repaint to the sender.
const UINT WM_QTK_BACKSTAGE_SHOWKEYTIP = 0x2874;

class CQTKRibbonBackstageButton : public CQTKButton
{
    DECLARE_DYNCREATE(CQTKRibbonBackstageButton)
public:
    CQTKRibbonBackstageButton();
    ~CQTKRibbonBackstageButton() override;

    BOOL SetThemeById(int themeId) override;

    // Plain setters: the value is stored and a window that exists is repainted.
    void SetShowShadow(BOOL show) { m_bShowShadow = show; InvalidateButton(); }
    void SetTabStyle(BOOL tabStyle) { m_bTabStyle = tabStyle; InvalidateButton(); }
    BOOL GetShowShadow() const { return m_bShowShadow; }
    BOOL GetTabStyle() const { return m_bTabStyle; }
    BOOL GetShowKeyTip() const { return m_bShowKeyTip; }
    const CString& GetKeyTip() const { return m_strKeyTip; }

    // The nearest ancestor window that is a backstage view, or null.
    CQTKRibbonBackstageView* FindBackstageView() const;

    // --- fields, in declaration order ---
    BOOL m_bShowShadow = FALSE;
    BOOL m_bTabStyle = FALSE;
    BOOL m_bShowKeyTip = FALSE;
    CString m_strKeyTip;

protected:
    afx_msg LRESULT OnSetKeyTip(WPARAM, LPARAM);
    afx_msg LRESULT OnShowKeyTip(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

// The backstage theme of a theme id (7, 12 and 16 to 21), carrying one reference for the caller;
// null for any other id.
CQTKButtonTheme* QTKCreateBackstageButtonTheme(int themeId);

// Draws a backstage button's key tip over what the theme drew, when the button shows one and sits
// inside a backstage view.
void QTKDrawBackstageButtonKeyTip(CDC* pDC, CQTKButton* pButton);

class CQTKRibbonBackstageButtonThemeResource : public CQTKButtonThemeResource
{
    DECLARE_DYNAMIC(CQTKRibbonBackstageButtonThemeResource)
public:
    CQTKRibbonBackstageButtonThemeResource();
    void DrawBackground(CDC* pDC, CQTKButton* pButton) override;
    void DrawButton(CDC* pDC, CQTKButton* pButton) override;
};

class CQTKRibbonBackstageButtonThemeOffice2013 : public CQTKButtonThemeOffice2013
{
    DECLARE_DYNAMIC(CQTKRibbonBackstageButtonThemeOffice2013)
public:
    CQTKRibbonBackstageButtonThemeOffice2013();
    void DrawButton(CDC* pDC, CQTKButton* pButton) override;
};

// The modern children draw as their button themes do (the Office 2013 background) and no key tip.
#define QTK_DECLARE_BACKSTAGE_BUTTON_THEME(name, base)      \
    class name : public base                                \
    {                                                       \
        DECLARE_DYNAMIC(name)                               \
    public:                                                 \
        name();                                             \
    };

QTK_DECLARE_BACKSTAGE_BUTTON_THEME(CQTKRibbonBackstageButtonThemeVisualStudio2015, CQTKButtonThemeVisualStudio2015)
QTK_DECLARE_BACKSTAGE_BUTTON_THEME(CQTKRibbonBackstageButtonThemeNativeWindows10, CQTKButtonThemeNativeWindows10)
QTK_DECLARE_BACKSTAGE_BUTTON_THEME(CQTKRibbonBackstageButtonThemeVisualStudio2017, CQTKButtonThemeVisualStudio2017)
QTK_DECLARE_BACKSTAGE_BUTTON_THEME(CQTKRibbonBackstageButtonThemeVisualStudio2019, CQTKButtonThemeVisualStudio2019)
QTK_DECLARE_BACKSTAGE_BUTTON_THEME(CQTKRibbonBackstageButtonThemeVisualStudio2022, CQTKButtonThemeVisualStudio2022)
QTK_DECLARE_BACKSTAGE_BUTTON_THEME(CQTKRibbonBackstageButtonThemeNativeWindows11, CQTKButtonThemeNativeWindows11)

#undef QTK_DECLARE_BACKSTAGE_BUTTON_THEME
