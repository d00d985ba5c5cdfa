// The button themes a button creates by number (CQTKButton::SetThemeById): a flat variant of the
// classic look, an ultra-flat look with its own glyphs, three office looks, a look drawn from the
// style's resource pictures, and the flat modern looks whose colours come from the style ini
// (Office 2013 and its Visual Studio and Windows children) or from code (Visual Studio 2012).
#pragma once

#include "toolkit/tabs_frames/button_theme.h"

class CQTKButtonThemeFlat : public CQTKButtonTheme
{
    DECLARE_DYNAMIC(CQTKButtonThemeFlat)
public:
    CQTKButtonThemeFlat();
    void DrawBackground(CDC* pDC, CQTKButton* pButton) override;
};

class CQTKButtonThemeUltraFlat : public CQTKButtonTheme
{
    DECLARE_DYNAMIC(CQTKButtonThemeUltraFlat)
public:
    CQTKButtonThemeUltraFlat();
    void DrawBackground(CDC* pDC, CQTKButton* pButton) override;
    void RefreshMetrics(CQTKButton* pButton) override;
    void DrawCheckMark(CDC* pDC, CQTKButton* pButton) override;
    void DrawRadioMark(CDC* pDC, CQTKButton* pButton) override;
    void DrawGroupBox(CDC* pDC, CQTKButton* pButton) override;

    // An antialiased disc drawn pixel by pixel: border colour at the rim blended over what lies
    // there, the fill inside.
    static void DrawCircle(CDC* pDC, const RECT& rect, COLORREF border, COLORREF fill);
    // The dot of a checked radio glyph G.
    static RECT RadioDotRect(const RECT& glyph);

    CQTKPaintManagerColor m_clrBackHilite;
    CQTKPaintManagerColor m_clrBackPushed;
    CQTKPaintManagerColor m_clrBackChecked;
    CQTKPaintManagerColor m_clrBorderPushed;
    CQTKPaintManagerColor m_clrTextPushed;
    CQTKPaintManagerColor m_clrTextHilite;
    // The check mark and radio dot; -1 chooses automatically.
    CQTKPaintManagerColor m_clrCheckMark;
    BOOL m_bHighlightMarks = TRUE;

protected:
    // Fill and border of the check-box (TRUE) or radio glyph in the button's state.
    void GetGlyphColors(CQTKButton* pButton, BOOL checkBox, COLORREF& fill, COLORREF& border);
    COLORREF GetMarkColor(CQTKButton* pButton);
};

class CQTKButtonThemeOffice2000 : public CQTKButtonThemeUltraFlat
{
    DECLARE_DYNAMIC(CQTKButtonThemeOffice2000)
public:
    CQTKButtonThemeOffice2000();
    void DrawBackground(CDC* pDC, CQTKButton* pButton) override;
};

class CQTKButtonThemeOfficeXP : public CQTKButtonThemeUltraFlat
{
    DECLARE_DYNAMIC(CQTKButtonThemeOfficeXP)
public:
    CQTKButtonThemeOfficeXP();
    void DrawBackground(CDC* pDC, CQTKButton* pButton) override;
    void RefreshMetrics(CQTKButton* pButton) override;
};

class CQTKButtonThemeOffice2003 : public CQTKButtonThemeOfficeXP
{
    DECLARE_DYNAMIC(CQTKButtonThemeOffice2003)
public:
    CQTKButtonThemeOffice2003();
    void DrawBackground(CDC* pDC, CQTKButton* pButton) override;
    void RefreshMetrics(CQTKButton* pButton) override;

    BOOL m_bLunaColors = FALSE;
};

class CQTKButtonThemeResource : public CQTKButtonThemeUltraFlat
{
    DECLARE_DYNAMIC(CQTKButtonThemeResource)
public:
    CQTKButtonThemeResource();
    void DrawBackground(CDC* pDC, CQTKButton* pButton) override;
    void RefreshMetrics(CQTKButton* pButton) override;
    void DrawCheckMark(CDC* pDC, CQTKButton* pButton) override;
    void DrawRadioMark(CDC* pDC, CQTKButton* pButton) override;

    // Picture index of the glyph state: 3 disabled, 2 hot and pushed, 1 hot, 0 otherwise.
    static int GlyphState(CQTKButton* pButton);
    // Picture index of the push-button face (of 5).
    static int PushState(CQTKButton* pButton);
};

class CQTKButtonThemeOffice2013 : public CQTKButtonThemeUltraFlat
{
    DECLARE_DYNAMIC(CQTKButtonThemeOffice2013)
public:
    CQTKButtonThemeOffice2013();
    void DrawBackground(CDC* pDC, CQTKButton* pButton) override;
    void RefreshMetrics(CQTKButton* pButton) override;
    void DrawCaption(CDC* pDC, CQTKButton* pButton) override;
    void DrawButtonImage(CDC* pDC, CQTKButton* pButton) override;
    void DrawDropDownArrow(CDC* pDC, CQTKButton* pButton) override;
    COLORREF GetCaptionColor(CQTKButton* pButton) override;
    void DrawCheckMark(CDC* pDC, CQTKButton* pButton) override;
    void DrawRadioMark(CDC* pDC, CQTKButton* pButton) override;
    void DrawGroupBox(CDC* pDC, CQTKButton* pButton) override;

    CQTKPaintManagerColor m_clrBorder;
    CQTKPaintManagerColor m_clrBorderDisabled;
    CQTKPaintManagerColor m_clrBackDisabled;
    CQTKPaintManagerColor m_clrMark;
    CQTKPaintManagerColor m_clrMarkHilite;
    CQTKPaintManagerColor m_clrMarkPushed;
    CQTKPaintManagerColor m_clrMarkDisabled;

    // The compiled-in "Controls.Button" colours, in the order of the keys.
    struct Defaults
    {
        COLORREF back, backHilite, backPushed, backDisabled, border, borderHilite, borderPushed, borderDisabled,
            text, textCheck, textHilite, textPushed, textDisabled, mark, markHilite, markPushed, markDisabled;
    };
    static const Defaults& Office2013Defaults();
    static const Defaults& ModernDefaults();

protected:
    // Opens the visual style as the base does and reads "Controls.Button" over the defaults.
    void ReadColors(const Defaults& defaults);
    // Fill, mark and border of the check and radio glyphs in the button's state.
    void GlyphColors(CQTKButton* pButton, COLORREF& fill, COLORREF& mark, COLORREF& border);
    // The fill and frame of a hot push button.
    void HotPair(CQTKButton* pButton, COLORREF& fill, COLORREF& frame);
    // The colour of a group box frame and of an enabled button's split separator.
    virtual COLORREF BorderColor(BOOL enabled);
};

// Visual Studio 2012, light (ids 13 and 14) or dark (15); colours fixed in code.
class CQTKButtonThemeVisualStudio2012 : public CQTKButtonThemeOffice2013
{
    DECLARE_DYNAMIC(CQTKButtonThemeVisualStudio2012)
public:
    explicit CQTKButtonThemeVisualStudio2012(BOOL light);
    void DrawBackground(CDC* pDC, CQTKButton* pButton) override;
    void RefreshMetrics(CQTKButton* pButton) override;
    COLORREF GetCaptionColor(CQTKButton* pButton) override;
    void DrawCheckMark(CDC* pDC, CQTKButton* pButton) override;
    void DrawRadioMark(CDC* pDC, CQTKButton* pButton) override;

    BOOL m_bLight;

protected:
    // The theme sets no border colours of its own: its frames and separators draw in Shadow,
    // the colour its buttons are framed with.
    COLORREF BorderColor(BOOL enabled) override;
};

// The Visual Studio 2015 to 2022 and Windows 10 and 11 looks: one set of defaults, the style ini
// makes the difference.
class CQTKButtonThemeModern : public CQTKButtonThemeOffice2013
{
    DECLARE_DYNAMIC(CQTKButtonThemeModern)
public:
    void RefreshMetrics(CQTKButton* pButton) override;
};

#define QTK_DECLARE_MODERN_BUTTON_THEME(name)               \
    class name : public CQTKButtonThemeModern               \
    {                                                       \
        DECLARE_DYNAMIC(name)                               \
    public:                                                 \
        name();                                             \
    };

QTK_DECLARE_MODERN_BUTTON_THEME(CQTKButtonThemeVisualStudio2015)
QTK_DECLARE_MODERN_BUTTON_THEME(CQTKButtonThemeNativeWindows10)
QTK_DECLARE_MODERN_BUTTON_THEME(CQTKButtonThemeVisualStudio2017)
QTK_DECLARE_MODERN_BUTTON_THEME(CQTKButtonThemeVisualStudio2019)
QTK_DECLARE_MODERN_BUTTON_THEME(CQTKButtonThemeVisualStudio2022)
QTK_DECLARE_MODERN_BUTTON_THEME(CQTKButtonThemeNativeWindows11)

#undef QTK_DECLARE_MODERN_BUTTON_THEME

// The theme object and visual-style choice of a theme id (ids the table does not list give the
// base theme without the style). The new theme carries one reference for the caller.
CQTKButtonTheme* QTKCreateButtonTheme(int themeId, BOOL* useVisualStyle);
