// The concrete colour sets of the tab paint manager, made by its colour-set factory from their
// bit ids (1 and every unclaimed value: the default set). The classic sets compute their colours
// from the system and the Office palettes; the modern ones read the style ini, with compiled-in
// defaults, and keep a second palette for strips whose tab manager is inactive.
#pragma once

#include "toolkit/tabs_frames/tab_paint_manager.h"

class CQTKWinThemeWrapper;

// Id 1: the classic 3-D look with a dithered header.
class CQTKTabColorSetDefault : public CQTKTabPaintManagerColorSet
{
public:
    void RefreshColors() override;
    void DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc) override;

protected:
    // The default button drawing with its frame colours and glyph text colour as parameters.
    void DrawClassicNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc, int nPressedTopLeft,
                                   int nPressedBottomRight, int nTextColor);
};

// Id 2.
class CColorSetVisualStudio2003 : public CQTKTabColorSetDefault
{
public:
    void RefreshColors() override;
    void DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc) override;
};

// Id 4: blue, olive and silver palettes by the system theme code.
class CQTKTabColorSetOffice2003 : public CQTKTabColorSetDefault
{
public:
    CQTKTabColorSetOffice2003();
    void RefreshColors() override;
    COLORREF FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem) override;
    void DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc) override;

    CQTKPaintManagerColor NavigateButtonBorder;
    BOOL PaletteActive;

protected:
    // Writes the palette of a theme code (1, 4, 5 blue; 2 olive; 3 silver).
    void ApplyOfficePalette(int nTheme);
};

// Id 32: the Office 2003 refresh, then the style ini's values (or their defaults).
class CQTKTabColorSetOffice2007 : public CQTKTabColorSetOffice2003
{
public:
    void RefreshColors() override;
    void DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc) override;

    CQTKPaintManagerColor NavigateButtonText;
};

// Id 128.
class CQTKTabColorSetOffice2007Access : public CQTKTabColorSetOffice2007
{
public:
    void RefreshColors() override;
};

// Id 16.
class CColorSetVisualStudio2005 : public CQTKTabColorSetOffice2003
{
public:
    CColorSetVisualStudio2005();
    void RefreshColors() override;
    COLORREF FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem) override;

    BOOL OwnPalette;
};

// Id 64.
class CQTKTabColorSetVisualStudio2008 : public CQTKTabColorSetOffice2003
{
public:
    CQTKTabColorSetVisualStudio2008();
    void RefreshColors() override;
    COLORREF FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem) override;

    BOOL OwnPalette;
};

// Id 256: dark blue header in a 4 x 4 pattern, gold selection.
class CQTKTabColorSetVisualStudio2010 : public CQTKTabColorSetVisualStudio2008
{
public:
    explicit CQTKTabColorSetVisualStudio2010(BOOL bWhiteSelection = FALSE);
    ~CQTKTabColorSetVisualStudio2010() override;
    void RefreshColors() override;
    COLORREF SetItemTextColor(CDC* pDC, CQTKTabManagerItem* pItem) override;
    void FillHeader(CDC* pDC, CRect rc, CQTKTabManager* pTabManager) override;
    COLORREF FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem) override;
    void DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc) override;

    CQTKBrush HeaderBrush;
    BOOL WhiteSelection;
};

// The 4 x 4 header pattern of the Visual Studio 2010 set, rows top to bottom.
extern const COLORREF g_arrQTKTabVisualStudio2010Pattern[4][4];

// Id 8: the system's visual style ("TAB" and "TOOLBAR"), else the default set.
class CColorSetWinNative : public CQTKTabColorSetDefault
{
public:
    CColorSetWinNative();
    ~CColorSetWinNative() override;
    void RefreshColors() override;
    COLORREF FillClient(CDC* pDC, CRect rc, CQTKTabManager* pTabManager) override;
    void FillStateButton(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem) override;
    COLORREF FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem) override;
    void ExcludeFrameCorner(CDC* pDC, CRect rc, CQTKTabManager* pTabManager) override;
    void DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc) override;
    BOOL IsThemed() override;

    // Owned; closed and deleted with the set.
    CQTKWinThemeWrapper* TabTheme;
    CQTKWinThemeWrapper* ToolbarTheme;
};

// Pixel copies between 32-bit pixel arrays (count columns, n rows), used to draw a top tab's
// picture turned to the other sides.
typedef void (*QTKPixelCopyFunction)(int count, int n, const DWORD* from, DWORD* to);
void FlipRowsPixels(int count, int n, const DWORD* from, DWORD* to);
void TransposeReversePixels(int count, int n, const DWORD* from, DWORD* to);
void TransposeRowsPixels(int count, int n, const DWORD* from, DWORD* to);
void TransposePixels(int count, int n, const DWORD* from, DWORD* to);

// Id 512 and its family: flat colours with an inactive palette.
class CQTKTabColorSetVisualStudio2012 : public CQTKTabPaintManagerColorSet
{
public:
    void RefreshColors() override;
    COLORREF GetClientColor(CQTKTabManager* pTabManager) override;
    void DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc) override;
    COLORREF GetItemColor(CQTKTabManagerItem* pItem) override;

    CQTKPaintManagerColor NonActiveButton;
    CQTKPaintManagerColor NonActiveButtonPressed;
    CQTKPaintManagerColor NonActiveButtonHighlighted;
    CQTKPaintManagerColor NonActiveReserved1;
    CQTKPaintManagerColor NonActiveButtonSelected;
    CQTKPaintManagerColor NonActiveButtonSelectedPressed;
    CQTKPaintManagerColor NonActiveButtonSelectedHighlighted;
    CQTKPaintManagerColor NonActiveReserved2;
    CQTKPaintManagerColor NonActiveText;
    CQTKPaintManagerColor NonActiveTextPressed;
    CQTKPaintManagerColor NonActiveTextHighlighted;
    CQTKPaintManagerColor NonActiveReserved3;
    CQTKPaintManagerColor NonActiveTextSelected;
    CQTKPaintManagerColor NonActiveTextSelectedPressed;
    CQTKPaintManagerColor NonActiveTextSelectedHighlighted;
    CQTKPaintManagerColor NonActiveReserved[10];

protected:
    // The fixed values of the light and the dark look (one table row each).
    void ApplyFixedPalette(BOOL bDark);
};

// Id 1024.
class CQTKTabColorSetVisualStudio2012Dark : public CQTKTabColorSetVisualStudio2012
{
public:
    void RefreshColors() override;
};

// Id 2048: separators between tabs, a bar on the selected one.
class CQTKTabColorSetOffice2013 : public CQTKTabColorSetVisualStudio2012
{
public:
    void RefreshColors() override;
    COLORREF SetItemTextColor(CDC* pDC, CQTKTabManagerItem* pItem) override;
    COLORREF FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem) override;
    void DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc) override;
    COLORREF GetItemColor(CQTKTabManagerItem* pItem) override;

    CQTKPaintManagerColor ButtonSeparator;
    CQTKPaintManagerColor NonActiveButtonSeparator;
};

// Id 8192 (and 0x20000 through the derived class).
class CQTKTabColorSetNativeWindows10 : public CQTKTabColorSetVisualStudio2012
{
public:
    void RefreshColors() override;
};

class CQTKTabColorSetNativeWindows11 : public CQTKTabColorSetNativeWindows10
{
};

// Three colour cells of one navigate-button state.
struct QTKTabButtonColors
{
    CQTKPaintManagerColor Back;
    CQTKPaintManagerColor Border;
    CQTKPaintManagerColor Text;
};

// One tab state of the Visual Studio 2015 family.
struct QTKTabStateColors
{
    CQTKPaintManagerColor Back;
    CQTKPaintManagerColor Border;
    CQTKPaintManagerColor Text;
    CRect BorderMargin;
    QTKTabButtonColors NavigateButtonNormal;
    QTKTabButtonColors NavigateButtonHighlighted;
    QTKTabButtonColors NavigateButtonPressed;
};

struct QTKTabPaletteColors
{
    QTKTabStateColors Normal;
    QTKTabStateColors Highlighted;
    QTKTabStateColors Selected;
};

// Id 4096 and the 2017, 2019, 2022 children (0x4000, 0x8000, 0x10000).
class CQTKTabColorSetVisualStudio2015 : public CQTKTabPaintManagerColorSet
{
public:
    void RefreshColors() override;
    COLORREF SetItemTextColor(CDC* pDC, CQTKTabManagerItem* pItem) override;
    COLORREF GetClientColor(CQTKTabManager* pTabManager) override;
    COLORREF FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem) override;
    void DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc) override;
    COLORREF GetItemColor(CQTKTabManagerItem* pItem) override;
    virtual COLORREF GetItemBorderColor(CQTKTabManagerItem* pItem);
    virtual CRect GetItemBorderMargin(CQTKTabManagerItem* pItem);

    // The state group of an item: palette by its manager's active flag, Selected, else
    // Highlighted for the hot item, else Normal.
    QTKTabStateColors& GetItemState(CQTKTabManagerItem* pItem);

    CQTKPaintManagerColor ActiveClientBack;
    CQTKPaintManagerColor InactiveClientBack;
    QTKTabButtonColors NavigationButtonNormal;
    QTKTabButtonColors NavigationButtonHighlighted;
    QTKTabButtonColors NavigationButtonPressed;
    QTKTabPaletteColors Active;
    QTKTabPaletteColors Inactive;
};

class CQTKTabColorSetVisualStudio2017 : public CQTKTabColorSetVisualStudio2015
{
};
class CQTKTabColorSetVisualStudio2019 : public CQTKTabColorSetVisualStudio2017
{
};
class CQTKTabColorSetVisualStudio2022 : public CQTKTabColorSetVisualStudio2019
{
};
