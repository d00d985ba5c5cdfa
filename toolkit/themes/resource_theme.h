// The gradient look with every colour taken from a style description: the process-wide resource
// images hold an INI text and named bitmaps shipped as resources, and the theme reads its colours
// from the INI at every refresh. Without a loaded INI it is the gradient look with the derived
// colours. It installs the resource variants of the control paint families, makes its frame and
// ribbon paint managers on first request, and is the base of the ribbon-image look. The theme of
// id 5.
//
// Ownership: the resource images are process-wide and not owned; on destruction the theme empties
// their cache of loaded images, so every other user loads its images again when next asked.
#pragma once

#include "toolkit/themes/office2003_theme.h"

class CQTKResourceImages;
class CQTKResourceImage;

class CQTKResourceTheme : public CQTKCommandBarsOffice2003Theme
{
    DECLARE_DYNAMIC(CQTKResourceTheme)
public:
    CQTKResourceTheme();
    ~CQTKResourceTheme() override;

    void SetResourceImages(HMODULE hModule, LPCWSTR lpszIniName) override;
    COLORREF GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                                   int nBarType, int nBarPosition) override;
    // Leaves rcExclude unpainted (and whatever it covers untouched).
    void FillWorkspace(CDC* pDC, CRect rc, CRect rcExclude = CRect(0, 0, 0, 0)) override;
    void RefreshMetrics() override;
    int BaseTheme() override;
    BOOL IsExtendedStyle() override;
    CQTKFramePaintManager* GetFramePaintManager() override;
    CQTKRibbonPaintManager* GetRibbonPaintManager() override;

    CQTKResourceImages* GetResourceImages() const { return m_pResourceImages; }
    // The image of the name, loaded on first use; null when the style has none.
    CQTKResourceImage* LoadImage(LPCWSTR lpszName);
    // An INI is loaded: only then do the style's colours and images count.
    BOOL IsStyleLoaded() const;

    CQTKResourceImages* m_pResourceImages;
    COLORREF m_clrMenuBarText;
    COLORREF m_clrStatusBarShadow;
    CQTKPaintManagerColorGradient m_grcStatusBarTop;
    CQTKPaintManagerColorGradient m_grcStatusBarBottom;
    COLORREF m_clrWorkspaceTop;
    COLORREF m_clrWorkspaceMiddle;
    COLORREF m_clrWorkspaceBottom;
    int m_nMessageBarHeight;
    CSize m_szMessageBarDefaultButton;
    CQTKPaintManagerColorGradient m_grcMessageBar;
    COLORREF m_clrMessageBarFrame;
    COLORREF m_clrMessageBarFace;
};
