// The classic three-dimensional look: bars in the 3-D face colour with raised and sunken one-pixel
// edges, highlighted popup rows, checked buttons on a dithered background, embossed disabled
// icons. The theme of id 0 and the factory's fallback for ids it has no class for yet.
//
// This declaration comes first so that the factory can create the class; the drawing bodies
// live in office2000_theme*.cpp beside it (what is not drawn yet sits in
// office2000_theme_pending.cpp).
#pragma once

#include "toolkit/themes/paint_manager.h"

class CQTKCommandBarsOffice2000Theme : public CQTKPaintManager
{
    DECLARE_DYNAMIC(CQTKCommandBarsOffice2000Theme)
public:
    CQTKCommandBarsOffice2000Theme();
    ~CQTKCommandBarsOffice2000Theme() override;

    CSize DrawControlPopupParent(CDC* pDC, CQTKControl* pControl, BOOL bDraw) override;
    void DrawSplitButtonFrame(CDC* pDC, CQTKControl* pControl, CRect rc) override;
    CSize DrawControlComboBox(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bDraw) override;
    CSize DrawControlEdit(CDC* pDC, CQTKControlEdit* pEdit, BOOL bDraw) override;
    CSize DrawListBoxControl(CDC* pDC, CQTKControl* pControl, CRect rc, BOOL bSelected, BOOL bDraw,
                             CQTKCommandBars* pCommandBars) override;
    void FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar) override;
    COLORREF GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                                   int nBarType, int nBarPosition) override;
    BOOL DrawCustomControlBackground(CDC* pDC, CQTKControl* pControl) override;
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                       BOOL bPopuped, int nBarType, int nBarPosition) override;
    CSize DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw) override;
    CSize DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl, BOOL bDraw) override;
    void AdjustExcludeRect(CRect& rc, CQTKControl* pControl, BOOL bVertical) override;
    void RefreshMetrics() override;
    CSize DrawSpecialControl(CDC* pDC, int nKind, CQTKControl* pControl, CQTKCommandBar* pBar, BOOL bDraw,
                             LPVOID lpParam) override;
    CRect GetCommandBarBorders(CQTKCommandBar* pBar) override;
    CSize DrawTearOffGripper(CDC* pDC, CRect rc, BOOL bSelected, BOOL bDraw) override;
    void DrawPopupResizeGripper(CDC* pDC, CRect rc, int nKind) override;
    void DrawImage(CDC* pDC, CPoint pt, CSize sz, CQTKImageManagerIcon* pIcon, BOOL bSelected, BOOL bPressed,
                   BOOL bEnabled, BOOL bChecked, BOOL bPopuped, BOOL bToolBarImage) override;
    CSize DrawCommandBarSideGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw) override;
    int BaseTheme() override;
    CSize GetPopupIconColumnSize(CQTKCommandBar* pBar) override;

    virtual void DrawControlEditFrame(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected);
    virtual void DrawControlComboBoxButton(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected, BOOL bDropped);
    virtual void DrawControlEditSpin(CDC* pDC, CQTKControlEdit* pEdit);

    // Colour index of the text of enabled popup rows (a negative value counts as 0).
    int m_nMenuTextColorIndex;
};
