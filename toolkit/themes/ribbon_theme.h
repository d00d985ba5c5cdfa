// The ribbon-image look: the command bars that go with a ribbon. Bar backgrounds, button states,
// check boxes, radio buttons, combo and edit fields, split buttons, glyphs, key tips and the
// status-bar parts are drawn from named bitmaps of the process-wide resource images; what is
// still drawn by hand takes the resource look's colours. Without a loaded style the image parts
// draw nothing (menus fall back to the gradient look). The theme of id 6.
//
// Glass: a top bar on a composited frame, or a ribbon bar whose caption area a rectangle touches,
// is drawn for glass; keyed images without alpha then go through a 32-bit buffer whose key colour
// is transparent and every other pixel opaque.
//
// The ribbon classes come with the ribbon subsystem. What this look reads of them (which control
// sits in a ribbon group, joined rows, the quick-access row, the caption area) it asks through
// s_pfnRibbonFacts; without an answer every bar and control counts as no ribbon part.
#pragma once

#include "toolkit/themes/resource_theme.h"

class CQTKStatusBar;
class CQTKStatusBarPane;
class CQTKStatusBarSwitchPane;
struct QTKStatusBarSwitch;

class CQTKRibbonTheme : public CQTKResourceTheme
{
    DECLARE_DYNAMIC(CQTKRibbonTheme)
public:
    CQTKRibbonTheme();
    ~CQTKRibbonTheme() override;

    void DrawSplitButtonFrame(CDC* pDC, CQTKControl* pControl, CRect rc) override;
    CSize DrawControlComboBox(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bDraw) override;
    COLORREF GetControlEditBackColor(CQTKControl* pControl) override;
    CSize DrawControlEdit(CDC* pDC, CQTKControlEdit* pEdit, BOOL bDraw) override;
    void FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar) override;
    COLORREF GetControlTextColor(CQTKControl* pControl) override;
    COLORREF GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped,
                                   int nBarType, int nBarPosition) override;
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                       BOOL bPopuped, int nBarType, int nBarPosition) override;
    CSize DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw) override;
    CSize DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl, BOOL bDraw) override;
    void AdjustExcludeRect(CRect& rc, CQTKControl* pControl, BOOL bVertical) override;
    void RefreshMetrics() override;
    CSize DrawSpecialControl(CDC* pDC, int nKind, CQTKControl* pControl, CQTKCommandBar* pBar, BOOL bDraw,
                             LPVOID lpParam) override;
    void DrawPopupResizeGripper(CDC* pDC, CRect rc, int nKind) override;
    void SetCommandBarRegion(CQTKCommandBar* pBar) override;
    CSize DrawCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int nChecked,
                           BOOL bEnabled) override;
    CSize DrawRadioButtonMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int nChecked,
                              BOOL bEnabled) override;
    void FillPopupIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded) override;
    int BaseTheme() override;
    BOOL IsExtendedStyle() override;
    void DrawCheckMark(CDC* pDC, CRect rc, BOOL bSelected, COLORREF clr) override;
    void DrawBulletMark(CDC* pDC, CRect rc, BOOL bSelected, COLORREF clr) override;
    void DrawDropDownGlyph(CDC* pDC, CQTKControl* pControl, CPoint pt, BOOL bSelected, BOOL bPopuped, BOOL bEnabled,
                           BOOL bVertical) override;
    void DrawKeyboardTip(CDC* pDC, CQTKKeyboardTip* pTip, BOOL bSetRegion) override;
    void DrawPopupSplitLine(CDC* pDC, CQTKControl* pControl) override;
    void DrawPopupArrow(CDC* pDC, CQTKControl* pControl) override;
    void FillPopupLabelEntry(CDC* pDC, CRect rc) override;

    // ---- The status-bar parts --------------------------------------------------------------
    // What the background reads of a status bar: its owner hands in the client rectangle, the
    // shown panes' rectangles and n, the last pane of the light part.
    struct StatusBarFacts
    {
        CRect rcClient;
        int nLightPaneIndex;     // n
        int nPaneCount;
        const CRect* pPaneRects;  // nPaneCount rectangles; an empty one is a hidden pane
    };
    virtual void DrawStatusBarBackground(CDC* pDC, const StatusBarFacts& bar);
    virtual void DrawStatusBarGripper(CDC* pDC, int nIgnored1, int nIgnored2, int nRight, int nBottom);
    virtual void DrawStatusBarPaneSeparator(CDC* pDC, CRect rc, int nPane);
    virtual void DrawStatusBarPaneSeparatorLeft(CDC* pDC, CRect rc, int nPane);
    // The buttons of a switch pane. Without a DC only measures: each switch of the pane is given
    // its width and the sum is returned. The icons come from the status bar's image manager (its
    // command bars' one, else the global one; a null status bar has only the global one); a
    // status-bar window laid out right to left mirrors the button columns.
    virtual int DrawStatusBarSwitches(CDC* pDC, CRect rc, CQTKStatusBarPane* pPane, CQTKStatusBar* pStatusBar);

    // ---- Ribbon facts ----------------------------------------------------------------------
    struct RibbonFacts
    {
        BOOL bRibbonBar;           // the bar is a ribbon bar
        BOOL bFrameHookEnabled;    // its command-bars frame hook draws the frame
        CRect rcCaption;           // the ribbon's caption area, in the bar's client coordinates
        BOOL bInRibbonGroup;       // the control belongs to a ribbon group
        BOOL bControlsGrouping;    // ... whose controls are joined into rows
        BOOL bGroupPopup;          // the control is a ribbon group's popup
        BOOL bQuickAccess;         // the control sits in the quick-access row
        BOOL bControlOnGlass;      // the ribbon draws the control on glass
        BOOL bSiteMaximized;       // the site window is maximised
    };
    typedef BOOL (*RibbonQuery)(CQTKCommandBar* pBar, CQTKControl* pControl, RibbonFacts* pFacts);
    static RibbonQuery s_pfnRibbonFacts;
    static RibbonFacts RibbonFactsOf(CQTKCommandBar* pBar, CQTKControl* pControl);
    // The rectangle (bar client coordinates) lies on the glass of a ribbon bar's caption.
    static BOOL IsRectOnGlassFrame(CQTKCommandBar* pBar, const CRect& rc);
    // The glass flag of a drawing on the control's bar.
    static BOOL IsGlass(CQTKCommandBar* pBar, const CRect& rc);

    // ---- The state rules on plain values ----------------------------------------------------
    // The band of "TOOLBARBUTTONS22/50" a toolbar state shows; -1 draws nothing.
    static int ToolbarButtonPart(int nSelected, int nPressed, BOOL bEnabled, int nChecked, BOOL bPopuped);
    // The bands of the command and drop-down parts of a split button; -1 draws nothing. Without
    // the joined-row offset.
    static void SplitButtonParts(int nEnabled, int nSelected, int nPressed, int nChecked, BOOL bPopuped, BOOL bCompact,
                                 int* pCommand, int* pDropDown);
    // The band of a check box (12 bands) or radio button (8 bands).
    static int CheckBoxPart(BOOL bSelected, BOOL bPressed, int nChecked, BOOL bEnabled);
    static int RadioButtonPart(BOOL bSelected, BOOL bPressed, int nChecked, BOOL bEnabled);
    // The band of a status-bar switch button (6 bands).
    static int StatusSwitchPart(const QTKStatusBarSwitch& sw, BOOL bPaneEnabled);

    // Draws part nPart of nParts of the named image into dest with margins m; keyed draws leave
    // the key colour out; bGlass sends keyed images without alpha through the glass buffer.
    // FALSE when the style is not loaded or the image is missing.
    BOOL DrawNamedImage(CDC* pDC, LPCWSTR lpszName, const CRect& rcDest, int nPart, int nParts, int nMargin,
                        BOOL bKeyed, BOOL bGlass = FALSE);
    // Gives the window a region without its four corner pixels (menus and key tips).
    static void SetCornerlessRegion(HWND hWnd);
    // The image's size of one part, (0, 0) without it.
    CSize NamedPartSize(LPCWSTR lpszName, int nParts);

    // ---- Members ---------------------------------------------------------------------------
    COLORREF m_clrEditFace;
    COLORREF m_clrEditFaceSelected;
    COLORREF m_clrEditBorderDisabled;
    COLORREF m_clrRibbonText;
    COLORREF m_clrRibbonGrayText;
    COLORREF m_clrMenuSeparator;
    COLORREF m_clrIconColumnShadow;
    DWORD m_bCompact;

private:
    void DrawImageOnGlass(CDC* pDC, CQTKResourceImage* pImage, const CRect& rcDest, const RECT& rcSource,
                          const RECT& rcMargins);
};
