// The 2010 development environment look on top of the gradient look: flat blue-grey dock areas,
// toolbars as softly rounded plates, warm hot and checked gradients, a single separator line in
// menus. Before Vista the flat colours of the older systems replace the gradients. The theme of
// id 9; it answers to the gradient look's run-time class.
#pragma once

#include "toolkit/themes/office2003_theme.h"

class CQTKVisualStudio2010Theme : public CQTKCommandBarsOffice2003Theme
{
public:
    CQTKVisualStudio2010Theme();
    ~CQTKVisualStudio2010Theme() override;

    void FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar) override;
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                       BOOL bPopuped, int nBarType, int nBarPosition) override;
    CSize DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl, BOOL bDraw) override;
    void RefreshMetrics() override;
    CRect GetCommandBarBorders(CQTKCommandBar* pBar) override;
    int BaseTheme() override;

    // Where the theme asks whether the system is Vista or later; tests replace it to reach the
    // older systems' colours, which no test prefix reports.
    static BOOL (*s_pfnIsVistaOrLater)();

    CQTKPaintManagerColor m_clrPopupSeparator;

private:
    void FillToolbarBody(CDC* pDC, CRect rcBody);
};
