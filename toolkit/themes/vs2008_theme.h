// The 2005 development environment look with the 2008 highlights: menu items framed with soft
// rounded corners over a hot gradient, menu-bar items with a double frame, a thin two-line
// separator in menus and a shaded icon column. The theme of id 7; it answers to the 2005 look's
// run-time class.
#pragma once

#include "toolkit/themes/vs2005_theme.h"

class CQTKVisualStudio2008Theme : public CQTKVisualStudio2005Theme
{
public:
    CQTKVisualStudio2008Theme();
    ~CQTKVisualStudio2008Theme() override;

    COLORREF GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                                   int nBarType, int nBarPosition) override;
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                       BOOL bPopuped, int nBarType, int nBarPosition) override;
    CSize DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl, BOOL bDraw) override;
    void AdjustExcludeRect(CRect& rc, CQTKControl* pControl, BOOL bVertical) override;
    void RefreshMetrics() override;
    CRect GetCommandBarBorders(CQTKCommandBar* pBar) override;
    void FillPopupIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded) override;
    int BaseTheme() override;

    CQTKPaintManagerColorGradient m_grcHotItem;
    CQTKPaintManagerColor m_clrHotItemBorder;
    CQTKPaintManagerColor m_clrHotItemText;
};
