// The flat highlight look: toolbars in a light face colour, menus on a near-white background
// with a darker icon column, hot and pressed items as a filled rectangle with a one-pixel border,
// hot icons that lift off their shadow. The theme of id 1 and the base of the gradient look and
// of every later look.
//
// The theme keeps no state of its own: everything it draws comes from the options its
// constructor sets and from the colour table the colour manager derives. The drawing lives in
// officexp_theme_*.cpp beside this file (states, bars, menu items and icons).
#pragma once

#include "toolkit/themes/paint_manager.h"

class CQTKCommandBarsOfficeXPTheme : public CQTKPaintManager
{
    DECLARE_DYNAMIC(CQTKCommandBarsOfficeXPTheme)
public:
    CQTKCommandBarsOfficeXPTheme();
    ~CQTKCommandBarsOfficeXPTheme() override;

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
    CSize DrawTearOffGripper(CDC* pDC, CRect rc, BOOL bSelected, BOOL bDraw) override;
    void DrawPopupResizeGripper(CDC* pDC, CRect rc, int nKind) override;
    void DrawImage(CDC* pDC, CPoint pt, CSize sz, CQTKImageManagerIcon* pIcon, BOOL bSelected, BOOL bPressed,
                   BOOL bEnabled, BOOL bChecked, BOOL bPopuped, BOOL bToolBarImage) override;
    CSize DrawCommandBarSideGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw) override;
    CSize DrawCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int nChecked,
                           BOOL bEnabled) override;
    CSize DrawRadioButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int nChecked,
                              BOOL bEnabled) override;
    void FillPopupIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded) override;
    int BaseTheme() override;

    // The five steps of a menu item that later looks vary; DrawControlPopupParent calls them in
    // this order (frame, glyph, split line, arrow; the label fill replaces the state rectangle).
    // The spare argument of the image frame carries the item's command id for looks that want it.
    virtual void DrawControlImageFrame(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled,
                                       BOOL bChecked, BOOL bPopuped, int nBarType, int nBarPosition, int nSpare);
    virtual void DrawPopupCheckGlyph(CDC* pDC, CRect rc, BOOL bRadio, BOOL bEnabled, BOOL bSelected);
    virtual void DrawPopupSplitLine(CDC* pDC, CQTKControl* pControl);
    virtual void DrawPopupArrow(CDC* pDC, CQTKControl* pControl);
    virtual void FillPopupLabelEntry(CDC* pDC, CRect rc);

    // ---- The state rules on plain values ---------------------------------------------------
    // Border and fill colour indexes of a state rectangle; -1 leaves that part undrawn.
    struct StateLook
    {
        int border;
        int fill;
    };
    static StateLook StateLookOf(int nSelected, int nPressed, BOOL bEnabled, int nChecked, BOOL bPopuped,
                                 int nBarPosition);
    // Colour index of the text of a state (the rules behind GetRectangleTextColor).
    static int TextColorIndexOf(int nSelected, int nPressed, BOOL bEnabled, int nChecked, BOOL bPopuped,
                                int nBarType, int nBarPosition);

    // ---- Pieces of the bar background --------------------------------------------------------
    // The two-pixel frame of a floating bar in colour 61 around a face (-1 keeps what is there),
    // with rounded inside corners.
    void FillFloatingFrame(CDC* pDC, const CRect& rcClient, COLORREF clrFace);
    // A menu's face and frame, with the frame opened (in colour nJoinColor) where the menu meets
    // the item that opened it, so that both read as one shape.
    void FillPopupBarFace(CDC* pDC, CQTKCommandBar* pBar, int nJoinColor);
    // Where a menu meets the item that opened it: the owner's screen rectangle cut to the menu's
    // window rectangle, in the menu's client coordinates (origin of the window rectangle given),
    // shrunk by one pixel at each end along each axis in which it is wider than one pixel.
    static CRect PopupJoinRect(const CRect& rcOwnerScreen, const CRect& rcPopupWindow, CPoint ptClientOrigin);
    // What the look reads of a popup bar beyond the base bar: the control that opened it (null
    // when nothing did) and whether it shows a double gripper. A popup-bar object answers it
    // itself; any other bar answers "no owner, single gripper". Tests may stage the answer
    // through s_pfnPopupBarFacts, which wins while it is set.
    struct PopupBarFacts
    {
        CQTKControl* pOwner;
        BOOL bDoubleGripper;
    };
    typedef PopupBarFacts (*PopupBarQuery)(CQTKCommandBar* pPopupBar);
    static PopupBarQuery s_pfnPopupBarFacts;
    static PopupBarFacts PopupBarFactsOf(CQTKCommandBar* pPopupBar);

    // The band of menu face behind a menu's tear-off strip, for the gripper rectangle the menu
    // gives; the strip itself is this band less one pixel on each side.
    static CRect TearOffBandRect(const CRect& rc);

    // ---- Fields of combo boxes and edits on bars, on plain values -----------------------------
    // rc is the field less its label, nButtonWidth the drop-down button's width; nSelected is the
    // control's selected value, bDropped whether its list is open, clrBack the field's background.
    // Answers the rectangle the combo writes its text into.
    CRect DrawComboBoxField(CDC* pDC, CRect rc, int nButtonWidth, int nSelected, BOOL bEnabled, BOOL bDropped,
                            COLORREF clrBack, int nBarPosition);
    // nSpinPressed is the edit's pressed code (4 up, 5 down), spin the spin rectangle (empty
    // without spin buttons). Answers the rectangle the edit writes its text into.
    CRect DrawEditField(CDC* pDC, CRect rc, int nSelected, BOOL bEnabled, COLORREF clrBack, CRect rcSpin,
                        int nSpinPressed);
};
