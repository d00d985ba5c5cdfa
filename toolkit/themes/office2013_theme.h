// The flat, style-driven look (theme id 12) and the base of the Windows 10 and 11 and Visual
// Studio 2015 to 2022 looks. Every colour comes from the style INI of the global resource images
// through seven embedded state colour sets and a few theme keys; without a style the built-in
// defaults are the colours in effect. Colours are valid after the first RefreshMetrics.
//
// The drawing of states, fields, grippers, separators, marks and glyphs lives in
// office2013_theme_draw.cpp; colours, bar faces and text in office2013_theme.cpp.
#pragma once

#include "toolkit/themes/color_set_state.h"
#include "toolkit/themes/modern_ui_theme.h"

class CQTKCommandBars;

class CQTKCommandBarsOffice2013Theme : public CQTKCommandBarsModernUITheme
{
    DECLARE_DYNAMIC(CQTKCommandBarsOffice2013Theme)
public:
    CQTKCommandBarsOffice2013Theme();
    ~CQTKCommandBarsOffice2013Theme() override;

    void DrawSplitButtonFrame(CDC* pDC, CQTKControl* pControl, CRect rc) override;
    CSize DrawControlComboBox(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bDraw) override;
    COLORREF GetControlEditBackColor(CQTKControl* pControl) override;
    CSize DrawControlEdit(CDC* pDC, CQTKControlEdit* pEdit, BOOL bDraw) override;
    void FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar) override;
    COLORREF GetControlTextColor(CQTKControl* pControl) override;
    COLORREF GetControlTextColorOverride(CQTKControl* pControl) override;
    COLORREF GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                                   int nBarType, int nBarPosition) override;
    BOOL DrawCustomControlBackground(CDC* pDC, CQTKControl* pControl) override;
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                       BOOL bPopuped, int nBarType, int nBarPosition) override;
    void DrawPopupRectangle(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected, BOOL bPressed, BOOL bChecked,
                            int nBarType) override;
    CSize DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw) override;
    CSize DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl, BOOL bDraw) override;
    void DrawSeparatorBetweenControls(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pFirst, CQTKControl* pSecond,
                                      BOOL bDraw) override;
    void FillDockBar(CDC* pDC, CQTKDockBar* pDockBar) override;
    void FillWorkspace(CDC* pDC, CRect rc, CRect rcExclude = CRect(0, 0, 0, 0)) override;
    void RefreshMetrics() override;
    using CQTKPaintManager::Triangle;
    // A bar three pixels above the triangle, both in the control's glyph colour (clr without one).
    void Triangle(CDC* pDC, CQTKControl* pControl, CPoint pt0, CPoint pt1, CPoint pt2, COLORREF clr) override;
    void DrawHiddenGlyph(CDC* pDC, CQTKControl* pControl, COLORREF clr, BOOL bHorizontal) override;
    CSize DrawControlCheckBoxMark(CDC* pDC, CQTKControl* pControl, CRect rc, BOOL bDraw) override;
    CSize DrawCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int nChecked,
                           BOOL bEnabled) override;
    CSize DrawRadioButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int nChecked,
                              BOOL bEnabled) override;
    void FillPopupIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded) override;
    int BaseTheme() override;
    BOOL IsExtendedStyle() override;
    void DrawControlMDIButton(CDC* pDC, CQTKControl* pControl) override;
    void DrawDropDownGlyph(CDC* pDC, CQTKControl* pControl, CPoint pt, BOOL bSelected, BOOL bPopuped,
                           BOOL bEnabled, BOOL bVertical) override;
    void DrawPopupCheckGlyph(CDC* pDC, CRect rc, BOOL bRadio, BOOL bEnabled, BOOL bSelected) override;
    void DrawPopupArrow(CDC* pDC, CQTKControl* pControl) override;

    // ---- Operations of this look ---------------------------------------------------------------
    // Passes the kind of background picture to a flat ribbon look and redraws the manager's bars;
    // FALSE, with nothing changed, without a manager or for any other ribbon look.
    virtual BOOL SetRibbonBackImage(CQTKCommandBars* pCommandBars, int nValue);
    // Copies state colours (standard and custom values) into the colour table.
    virtual void UpdateColorTable();
    virtual COLORREF GetControlGlyphColor(CQTKControl* pControl);
    virtual COLORREF GetSeparatorColor(CQTKControl* pControl, BOOL bDark);
    virtual void GetCheckBoxColors(COLORREF& clrMark, COLORREF& clrBack, COLORREF& clrBorder, BOOL bSelected,
                                   BOOL bPressed, BOOL bEnabled);
    // One-pixel dots every four pixels from (x, y): down while the dot's top is above nEnd, or
    // right while its left is at most nEnd.
    virtual void DrawDottedLine(CDC* pDC, int x, int y, int nEnd, COLORREF clr, BOOL bVertical);

    // ---- Rules on plain values -----------------------------------------------------------------
    // The state set of a bar type (2 menu, 3 ribbon, 0 and 1 toolbar); null for other types.
    CQTKColorSetStateButton* GetColorSetOfBarType(int nBarType);
    // Border and fill of a state rectangle; FALSE when nothing is drawn. bInnerFill asks for the
    // keyboard-selected disabled look (a frame and a fill two pixels inside it).
    struct RectangleLook
    {
        COLORREF border, fill;
        BOOL bInnerFill;
    };
    BOOL RectangleLookOf(int nSelected, int nPressed, BOOL bEnabled, int nChecked, BOOL bPopuped, int nBarType,
                         RectangleLook* pLook);
    // Draws a state look: the inner-fill look as its frame with the fill two pixels inside it,
    // any other as a filled rectangle framed in its border colour.
    void DrawRectangleLook(CDC* pDC, const CRect& rc, const RectangleLook& look);
    // The colours of a combo box's field, drop-down button and arrow for its state; with
    // bCaptionColors a combo in the frame caption takes the caption buttons' colours.
    struct ComboLook
    {
        COLORREF fieldBack, fieldBorder, buttonBack, buttonBorder, arrow;
    };
    ComboLook ComboLookOf(CQTKControlComboBox* pComboBox, BOOL bCaptionColors);
    // Whether the hooked frame of a manager is active; without manager or hook it is not.
    static BOOL IsFrameActive(CQTKCommandBars* pCommandBars);
    // Whether a control sits in a ribbon's quick-access toolbar shown in the frame caption. The
    // ribbon subsystem answers through s_pfnCaptionControl; without it no control is one.
    typedef BOOL (*CaptionControlQuery)(CQTKControl* pControl);
    static CaptionControlQuery s_pfnCaptionControl;
    static BOOL IsCaptionControl(CQTKControl* pControl);

    // ---- Members -------------------------------------------------------------------------------
    CQTKColorSetStateMenu m_csMenu;
    CQTKColorSetStateMenuTitleBar m_csMenuTitleBar;
    CQTKColorSetStateRibbon m_csRibbon;
    CQTKColorSetStateToolbar m_csToolbar;
    CQTKColorSetStateCheckMark m_csCheckMark;
    CQTKColorSetStateComboBox m_csComboBox;
    CQTKColorSetStateCheckBox m_csCheckBox;
    CQTKPaintManagerColor m_clrBack;
    CQTKPaintManagerColor m_clrGlyph, m_clrGlyphHighlight, m_clrGlyphPushed, m_clrGlyphDisabled;
    CQTKPaintManagerColorGradient m_grcWorkspace;
    COLORREF m_clrActiveFontColor;
    COLORREF m_clrInactiveFontColor;
    COLORREF m_clrCaptionButtonHotBackgroundColor;
    COLORREF m_clrCaptionButtonPressedBackgroundColor;

protected:
    // The eight sub-paint-managers of a look, by class; the frame and ribbon by name through the
    // creation table. Each replaces (deletes) the member before it.
    template <class TProgress, class TSlider, class TMessageBar, class TStatusBar,
              class TGallery, class TScrollBar>
    void InstallFamilyMembers(LPCSTR lpszFrameClass, LPCSTR lpszRibbonClass);
    // The part of a menu where it meets the item of the menu bar that opened it, in a colour.
    void FillPopupJoin(CDC* pDC, CQTKCommandBar* pBar, COLORREF clr, BOOL bOnlyFromMenuBar);
    // A combo box's field, button, text and arrow over the label the paint manager drew.
    void DrawComboBoxFieldOf(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bCaptionColors);
};

template <class TProgress, class TSlider, class TMessageBar, class TStatusBar, class TGallery,
          class TScrollBar>
void CQTKCommandBarsOffice2013Theme::InstallFamilyMembers(LPCSTR lpszFrameClass, LPCSTR lpszRibbonClass)
{
    ReplaceFramePaintManager(lpszFrameClass);
    delete m_pProgressPaintManager;
    m_pProgressPaintManager = new TProgress(this);
    delete m_pSliderPaintManager;
    m_pSliderPaintManager = new TSlider(this);
    delete m_pMessageBarPaintManager;
    m_pMessageBarPaintManager = new TMessageBar(this);
    delete m_pStatusBarPaintManager;
    m_pStatusBarPaintManager = new TStatusBar(this);
    ReplaceRibbonPaintManager(lpszRibbonClass);
    delete m_pGalleryPaintManager;
    m_pGalleryPaintManager = new TGallery(this);
    delete m_pScrollBarPaintManager;
    m_pScrollBarPaintManager = new TScrollBar();
}
