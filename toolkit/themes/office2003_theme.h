// The gradient look: dock areas shaded from left to right, toolbars as rounded gradient strips
// with a shadow line and an expand button at their end, menus with a gradient icon column, hot,
// pressed and checked items in warm gradients, and fixed colours for the blue, olive and silver
// variants of the system's visual style. The theme of id 2; it builds on the flat look.
//
// Ownership: the theme owns its bubble image list. The drawing lives in office2003_theme_*.cpp
// beside this file (scheme and bubble, states, bars).
#pragma once

#include "platform/image_list.h"
#include "toolkit/themes/officexp_theme.h"

class CQTKCommandBarsOffice2003Theme : public CQTKCommandBarsOfficeXPTheme
{
    DECLARE_DYNAMIC(CQTKCommandBarsOffice2003Theme)
public:
    CQTKCommandBarsOffice2003Theme();
    ~CQTKCommandBarsOffice2003Theme() override;

    void FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar) override;
    BOOL DrawCustomControlBackground(CDC* pDC, CQTKControl* pControl) override;
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                       BOOL bPopuped, int nBarType, int nBarPosition) override;
    CSize DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw) override;
    CSize DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl, BOOL bDraw) override;
    void FillDockBar(CDC* pDC, CQTKDockBar* pDockBar) override;
    void RefreshMetrics() override;
    CSize DrawSpecialControl(CDC* pDC, int nKind, CQTKControl* pControl, CQTKCommandBar* pBar, BOOL bDraw,
                             LPVOID lpParam) override;
    CRect GetCommandBarBorders(CQTKCommandBar* pBar) override;
    CSize DrawTearOffGripper(CDC* pDC, CRect rc, BOOL bSelected, BOOL bDraw) override;
    CSize DrawCommandBarSideGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw) override;
    void FillPopupIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded) override;
    int BaseTheme() override;
    void DrawControlImageFrame(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                               BOOL bPopuped, int nBarType, int nBarPosition, int nSpare) override;

    // A floating bar with this property is painted like a docked one: it is not flat and may dock
    // somewhere.
    virtual BOOL IsDockableCommandBar(CQTKCommandBar* pBar);

    // ---- Colour schemes ------------------------------------------------------------------------
    struct GradientRow
    {
        COLORREF first, second;
        float factor;
    };
    // The fixed colours of one variant of the system's visual style.
    struct Scheme
    {
        GradientRow dockBar, toolbarFace;
        COLORREF toolbarShadow, captionBack;
        GradientRow popuped, expandButton, expandedIconColumn, bubble;
        COLORREF shadow;
        GradientRow disabledIcon;
        COLORREF tearOff;
        COLORREF color53, color51, color52, color12, color56;
        // The thirteen table entries in the order of kSchemeColorIndexes.
        COLORREF fixed[13];
    };
    static const int kSchemeColorIndexes[13];
    // The scheme of a system-theme code (1 blue, 2 olive, 3 silver; 4 and 5 blue), else null.
    static const Scheme* SchemeOf(int nSystemTheme);

    // ---- The show-all bubble -------------------------------------------------------------------
    static const BYTE kBubbleIntensity[256];
    // The colour of a bubble pixel, or the mask colour RGB(0, 255, 0) where it is transparent.
    static COLORREF BubblePixel(int x, int y, COLORREF clrFirst, COLORREF clrSecond);
    static constexpr COLORREF kBubbleMask = RGB(0, 255, 0);

    // ---- Dock shading --------------------------------------------------------------------------
    // The dock-bar gradient, left to right, over a band that starts at x and is at least half the
    // screen wide (so neighbouring areas continue one gradient), clipped to rcClip.
    void FillDockGradient(CDC* pDC, int x, int cxArea, const CRect& rcClip);
    // What dock-area shading reads of a dock bar. The dock bar class answers it through
    // s_pfnDockBarFacts; without it a dock bar is left unpainted.
    struct DockAreaFacts
    {
        int nDockPosition;  // 0 top, 1 bottom, 2 left, 3 right
        DWORD dwStyle;      // the dock bar window's style
        CRect rcClient;
        BOOL bDwmFrame;     // the manager draws its frame with desktop composition
    };
    typedef BOOL (*DockBarQuery)(CQTKDockBar* pDockBar, DockAreaFacts* pFacts);
    static DockBarQuery s_pfnDockBarFacts;
    void FillDockArea(CDC* pDC, const DockAreaFacts& facts);

    // ---- Members -------------------------------------------------------------------------------
    CQTKPaintManagerColorGradient m_grcDockBar;
    CQTKPaintManagerColorGradient m_grcToolbarFace;
    CQTKPaintManagerColorGradient m_grcExpandButton;
    CQTKPaintManagerColorGradient m_grcBubble;
    CQTKPaintManagerColorGradient m_grcExpandedIconColumn;
    CQTKPaintManagerColorGradient m_grcIconColumn;
    CQTKPaintManagerColorGradient m_grcPopuped;
    CQTKPaintManagerColor m_clrToolbarShadow;
    CQTKPaintManagerColor m_clrTearOff;
    DWORD m_bSchemeColors;
    DWORD m_bNoSeparatorHighlight;
    DWORD m_bNoGripperHighlight;
    int m_nSeparatorInset;
    CImageList m_ilBubble;
    CQTKPaintManagerColorGradient m_grcChecked;
    CQTKPaintManagerColorGradient m_grcPressed;
    CQTKPaintManagerColorGradient m_grcHot;

protected:
    // The later looks that build on this one rebuild the bubble after changing its colours.
    void RebuildBubble();
    // Opens the status-bar style class for the thread's main window (none without one).
    void ReopenStatusTheme();
    // The expand button's arrow, and with hidden controls the hidden-controls glyph, inside rc:
    // first in the shade colour one pixel right and down, then in the glyph colour.
    void DrawExpandGlyphs(CDC* pDC, const CRect& rc, BOOL bVertical, BOOL bHidden, COLORREF clrShade,
                          COLORREF clrGlyph);
    // Paints a gradient with a one-pixel frame in a colour index.
    void GradientWithBorder(CDC* pDC, const CRect& rc, const CQTKPaintManagerColorGradient& grc, int nBorder,
                            BOOL bHorizontal);
    void FillBarDockShading(CDC* pDC, CQTKCommandBar* pBar, const CRect& rcClient);
};
