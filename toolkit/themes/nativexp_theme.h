// The look of the system's own visual style: rebars behind docked bars, toolbar buttons, menus,
// combo-box buttons and small window captions drawn by the visual-style engine. Whenever visual
// styles are off (or a class fails to open) each operation draws as the classic look does, so
// switching styles needs no refresh. The theme of id 3.
//
// Ownership: the theme owns its six visual-style wrappers (rebar, toolbar, combo box, window, spin
// and menu classes), created with the reload flag, and the cache of the parts they drew.
#pragma once

#include "toolkit/themes/office2000_theme.h"
#include "toolkit/themes/theme_part_cache.h"

class CQTKCommandBarsNativeXPTheme : public CQTKCommandBarsOffice2000Theme
{
    DECLARE_DYNAMIC(CQTKCommandBarsNativeXPTheme)
public:
    CQTKCommandBarsNativeXPTheme();
    ~CQTKCommandBarsNativeXPTheme() override;

    void DrawSplitButtonFrame(CDC* pDC, CQTKControl* pControl, CRect rc) override;
    void FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar) override;
    void DrawControlEntry(CDC* pDC, CQTKControl* pControl) override;
    COLORREF GetControlTextColor(CQTKControl* pControl) override;
    COLORREF GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                                   int nBarType, int nBarPosition) override;
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                       BOOL bPopuped, int nBarType, int nBarPosition) override;
    CSize DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw) override;
    CSize DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl, BOOL bDraw) override;
    void AdjustExcludeRect(CRect& rc, CQTKControl* pControl, BOOL bVertical) override;
    void FillDockBar(CDC* pDC, CQTKDockBar* pDockBar) override;
    void RefreshMetrics() override;
    CSize DrawSpecialControl(CDC* pDC, int nKind, CQTKControl* pControl, CQTKCommandBar* pBar, BOOL bDraw,
                             LPVOID lpParam) override;
    CSize DrawCommandBarSideGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw) override;
    void FillPopupIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded) override;
    int BaseTheme() override;
    void DrawControlMDIButton(CDC* pDC, CQTKControl* pControl) override;
    int GetPopupBarGripperWidth(CQTKCommandBar* pBar) override;
    void DrawControlEditFrame(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected) override;
    void DrawControlComboBoxButton(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected, BOOL bDropped) override;
    void DrawControlEditSpin(CDC* pDC, CQTKControlEdit* pEdit) override;

    // The application is themed as both the rebar and the toolbar wrappers see it.
    BOOL IsThemed();
    // The rebar behind a bar: one continuous band across the bar's parent window, clipped to the
    // bar; the 3-D face when not themed.
    void FillRebarBackground(CDC* pDC, CWnd* pWnd);

    CQTKWinThemeWrapper* m_pThemeRebar;
    CQTKWinThemeWrapper* m_pThemeToolbar;
    CQTKWinThemeWrapper* m_pThemeComboBox;
    CQTKWinThemeWrapper* m_pThemeWindow;
    CQTKWinThemeWrapper* m_pThemeSpin;
    CQTKWinThemeWrapper* m_pThemeMenu;
    COLORREF m_clrEdgeShadowColor;
    COLORREF m_clrEdgeHighlightColor;
    DWORD m_bFlatMenus;
    COLORREF m_clrHotButtonTextColor;
    COLORREF m_clrPressedButtonTextColor;

private:
    // Every part goes through the cache: a repaint copies what the style engine drew before.
    HRESULT DrawPart(CQTKWinThemeWrapper* pTheme, HDC dc, int part, int state, const RECT* rect,
                     const RECT* clip = nullptr);
    CQTKThemePartCache m_partCache;
};
