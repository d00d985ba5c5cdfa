// The flat ribbon looks: the markup ribbon theme with colours from the style ini, the parts of the
// "XAML_STYLE" archive, GDI-drawn tabs, tab row and contextual headers, a decorative picture at the
// right end of the caption and tab row, and a backstage look. The Windows 10 and 11 looks follow
// the accent colour as well; the development-environment looks are the flat look under their own
// names, their difference lying wholly in the style ini and parts their command-bar themes install.
//
// Ownership: the "Theme" extension and the accent leaves belong to the theme's markup context and
// go with it; the Windows looks clear their leaves' pointer to themselves before they go.
#pragma once

#include <windows.h>

#include "platform/cstring.h"
#include "toolkit/base/accent_color_provider.h"
#include "toolkit/markup/core/static_extension.h"
#include "toolkit/ribbon/ribbon_theme_markup.h"

class CQTKPaintManagerColor;
class CQTKRibbonTab;
class CQTKRibbonTabContextHeader;

// The border, back and text colours of a context colour.
struct QTKRibbonContextColors
{
    COLORREF clrBorder;
    COLORREF clrBack;
    COLORREF clrText;
};

const int kRibbonContextColorCount = 24;

// The lightness used to decide whether tab text stands out: the mean of the smallest and the
// largest channel, rounded down.
int QTKRibbonColorLightness(COLORREF clr);

class CQTKRibbonOffice2013Theme : public CQTKRibbonMarkupTheme
{
    DECLARE_DYNAMIC(CQTKRibbonOffice2013Theme)

public:
    // The static extension "Theme" with its branch "Colors" of 31 brushes, read from the style ini
    // once, when it is made.
    class CThemeStaticExtension : public CQTKMarkupStaticExtension
    {
    public:
        CThemeStaticExtension();

        struct Leaf
        {
            LPCWSTR lpszName;
            LPCWSTR lpszSection;
            LPCWSTR lpszKey;  // null: the leaf's name
            COLORREF clrDefault;
        };
        // The 31 leaves in insertion order.
        static const Leaf* GetLeaves(int* pCount);
    };

    explicit CQTKRibbonOffice2013Theme(CQTKPaintManager* pPaintManager);
    ~CQTKRibbonOffice2013Theme() override;

    void RefreshMetrics() override;
    void FillRibbonBar(CDC* pDC, CQTKRibbonBar* pRibbonBar) override;
    void DrawContextHeaders(CDC* pDC, CQTKRibbonBar* pRibbonBar, CQTKRibbonTabContextHeaders* pHeaders) override;
    void DrawRibbonTab(CDC* pDC, CQTKRibbonTab* pTab) override;
    void DrawRibbonCaption(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bActive) override;
    void DrawFrameCaptionBar(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bFrameActive) override;
    void DrawSystemButton(CDC* pDC, CQTKControl* pButton, CRect rc) override;
    int GetRibbonCaptionHeight(CQTKRibbonBar* pRibbonBar) override;
    void ReloadThemeParts(BOOL bForce) override;

    // Stores which decorative picture to draw (0: none); nothing is redrawn.
    virtual void SetBackgroundImage(int nKind);
    // The picture's resource name made of the style, the ini's shade, the screen size and the kind;
    // empty for kind 0 or while no style ini is loaded.
    virtual CString GetBackgroundImageName();
    virtual void DrawBackgroundImage(CDC* pDC, CQTKRibbonBar* pRibbonBar);

    // The colours of a context colour number; numbers outside the table read as no context.
    const QTKRibbonContextColors& ContextColors(int nContextColor) const;
    int GetBackgroundImageKind() const { return m_nBackgroundKind; }
    const CString& GetStyleName() const { return m_strStyleName; }

    QTKRibbonContextColors m_contextColors[kRibbonContextColorCount];
    COLORREF RibbonInactiveFaceState;
    COLORREF TabBackInactiveState;
    COLORREF m_clrBackstageLeft;
    COLORREF m_clrBackstagePage;
    COLORREF RibbonTabDelimeter;

protected:
    // Puts the ini's colour for the key ("CommandBars.Ribbon") into the cell of the ribbon's tab
    // colour set, as an override.
    static void OverrideTabColor(CQTKPaintManagerColor& cell, LPCWSTR lpszKey, COLORREF clrDefault);
    // The tab rectangle the flat looks draw into, and whether the tab shows as selected: on a
    // minimised ribbon only while its tab popup is open.
    CRect FlatTabRect(CQTKRibbonTab* pTab) const;
    BOOL IsTabShownSelected(CQTKRibbonTab* pTab) const;
    // The separator after a tab while any tab of the row is cut short.
    void DrawTabDelimiter(CDC* pDC, CQTKRibbonTab* pTab, const CRect& rc, BOOL bSelected);
    // The headers in GDI+ (GDI when GDI+ is missing); with a border band on top or without.
    void DrawFlatContextHeaders(CDC* pDC, CQTKRibbonBar* pRibbonBar, CQTKRibbonTabContextHeaders* pHeaders,
                                BOOL bBorderBand);

    int m_nBackgroundKind;
    int m_nCaptionHeight;
    CString m_strStyleName;
};

// The flat look that follows the accent colour: ten accent brushes in its markup context, the
// group area and contextual tabs coloured by context colour, and tabs with the borders of the
// Windows 10 style. It answers the accent leaves' questions about custom colours.
class CQTKRibbonThemeNativeWindows10 : public CQTKRibbonOffice2013Theme, public IQTKPaintManagerCustomAccentColorProvider
{
public:
    explicit CQTKRibbonThemeNativeWindows10(CQTKPaintManager* pPaintManager);
    ~CQTKRibbonThemeNativeWindows10() override;

    struct AccentLeaf
    {
        LPCWSTR lpszName;
        int nVariant;
    };
    // The ten accent leaves in insertion order.
    static const AccentLeaf* GetAccentLeaves(int* pCount);

    void RefreshMetrics() override;
    void FillGroupsArea(CDC* pDC, CQTKRibbonTab* pTab, CRect rcGroups) override;
    void DrawContextHeaders(CDC* pDC, CQTKRibbonBar* pRibbonBar, CQTKRibbonTabContextHeaders* pHeaders) override;
    void DrawRibbonTab(CDC* pDC, CQTKRibbonTab* pTab) override;

    // 0 and 1: the frame look's active caption colour; 2 and 3: the ribbon face; 4 to 6: the menu
    // text colour; -1 otherwise, and when there is no frame look to ask.
    COLORREF GetCustomColor(int nColorIndex) override;

private:
    CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty* m_pAccentLeaves[10];
};

class CQTKRibbonThemeNativeWindows11 : public CQTKRibbonThemeNativeWindows10
{
public:
    explicit CQTKRibbonThemeNativeWindows11(CQTKPaintManager* pPaintManager)
        : CQTKRibbonThemeNativeWindows10(pPaintManager)
    {
    }
};

class CQTKRibbonThemeVisualStudio2015 : public CQTKRibbonOffice2013Theme
{
public:
    explicit CQTKRibbonThemeVisualStudio2015(CQTKPaintManager* pPaintManager) : CQTKRibbonOffice2013Theme(pPaintManager) {}
};

class CQTKRibbonThemeVisualStudio2017 : public CQTKRibbonOffice2013Theme
{
public:
    explicit CQTKRibbonThemeVisualStudio2017(CQTKPaintManager* pPaintManager) : CQTKRibbonOffice2013Theme(pPaintManager) {}
};

class CQTKRibbonThemeVisualStudio2019 : public CQTKRibbonOffice2013Theme
{
public:
    explicit CQTKRibbonThemeVisualStudio2019(CQTKPaintManager* pPaintManager) : CQTKRibbonOffice2013Theme(pPaintManager) {}
};

class CQTKRibbonThemeVisualStudio2022 : public CQTKRibbonOffice2013Theme
{
public:
    explicit CQTKRibbonThemeVisualStudio2022(CQTKPaintManager* pPaintManager) : CQTKRibbonOffice2013Theme(pPaintManager) {}
};

// Puts the flat ribbon looks into the creation table and lets the flat command-bar look set their
// background picture. Called with the other markup looks' registration.
void QTKRegisterOffice2013RibbonThemeCreators();
