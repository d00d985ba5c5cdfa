// The Windows 10 and Windows 11 looks (theme ids 17 and 21): the style-driven look with their own
// family members, which carry the accent colour of frames and status bars, a few drawing rules
// of their own, and for Windows 11 rounded shapes and backgrounds that follow the frame's
// activation. The Visual Studio 2015 to 2022 looks share the Windows 10 rules word for word.
#pragma once

#include "toolkit/themes/office2013_theme.h"

class CQTKStatusBarThemeNativeWindows10;

class CQTKCommandBarsNativeWindows10Theme : public CQTKCommandBarsOffice2013Theme
{
    DECLARE_DYNAMIC(CQTKCommandBarsNativeWindows10Theme)
public:
    CQTKCommandBarsNativeWindows10Theme();
    ~CQTKCommandBarsNativeWindows10Theme() override;

    void DrawSplitButtonFrame(CDC* pDC, CQTKControl* pControl, CRect rc) override;
    // The flat look's field without the caption buttons' colours.
    CSize DrawControlComboBox(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bDraw) override;
    COLORREF GetControlTextColor(CQTKControl* pControl) override;
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                       BOOL bPopuped, int nBarType, int nBarPosition) override;
    void DrawPopupRectangle(CDC* pDC, CRect rc, BOOL bEnabled, BOOL bSelected, BOOL bPressed, BOOL bChecked,
                            int nBarType) override;
    CSize DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw) override;
    void DrawControlImageFrame(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                               BOOL bPopuped, int nBarType, int nBarPosition, int nSpare) override;

    // The accent colour: handed to the frame theme (as its custom accent) and to the status bar;
    // -1 removes it.
    virtual void SetAccentColor(COLORREF clr);
    // The frame theme's accent while the status bar shows the same colour, else -1.
    virtual COLORREF GetAccentColor();
    // Two one-pixel frames in the border colour two pixels inside the rectangle, then the fill.
    virtual void DrawCheckMarkBox(CDC* pDC, CRect rc, COLORREF clrBorder, COLORREF clrFill);

protected:
    // The status bar that carries the accent (every family member of these looks does).
    CQTKStatusBarThemeNativeWindows10* AccentStatusBar();
    // Construction without family members, for the looks that install their own.
    struct NoFamilyMembers
    {
    };
    explicit CQTKCommandBarsNativeWindows10Theme(NoFamilyMembers);
    // The state rectangle's colours as the Windows 10 rule chooses them; FALSE when nothing is drawn.
    BOOL Windows10LookOf(int nSelected, int nPressed, BOOL bEnabled, int nChecked, BOOL bPopuped, int nBarType,
                         RectangleLook* pLook);
};

class CQTKCommandBarsNativeWindows11Theme : public CQTKCommandBarsNativeWindows10Theme
{
    DECLARE_DYNAMIC(CQTKCommandBarsNativeWindows11Theme)
public:
    CQTKCommandBarsNativeWindows11Theme();
    ~CQTKCommandBarsNativeWindows11Theme() override;

    void FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar) override;
    BOOL DrawCustomControlBackground(CDC* pDC, CQTKControl* pControl) override;
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                       BOOL bPopuped, int nBarType, int nBarPosition) override;
    void FillDockBar(CDC* pDC, CQTKDockBar* pDockBar) override;
    void RefreshMetrics() override;
    CRect GetCommandBarBorders(CQTKCommandBar* pBar) override;
    BOOL GetRoundedCornerSize(CSize& sz) override;

    CQTKPaintManagerColor m_clrActiveBack;
    CQTKPaintManagerColor m_clrInactiveBack;
};
