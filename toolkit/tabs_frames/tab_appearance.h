// The appearances of the tab paint manager, made by its appearance factory from their ordinal ids
// (0 and every unlisted id: Office 2000). Each replaces the operations of the base whose shape
// differs; colours always come from the installed colour set.
#pragma once

#include "toolkit/tabs_frames/tab_paint_manager.h"

// Flat tabs with a frame (id 6).
class CQTKTabThemeFlat : public CQTKTabPaintManagerTheme
{
public:
    CQTKTabThemeFlat();
    int GetDefaultColorSet() override { return 2; }
    CRect FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl) override;
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;
};

// Rounded property-page tabs (id 2); the ribbon's tab theme derives from it.
class CAppearanceSetPropertyPageFlat : public CQTKTabThemeFlat
{
public:
    CAppearanceSetPropertyPageFlat();
    int GetDefaultColorSet() override { return 1; }
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;

    BOOL m_bBlendCorners;
    BOOL m_bSeparatorsOnly;
    BOOL m_bFrameEveryTab;
};

// Raised 3-D tabs (id 0 and the fallback).
class CQTKTabThemeOffice2000 : public CQTKTabPaintManagerTheme
{
public:
    CQTKTabThemeOffice2000();
    CRect GetHeaderClipBox(CDC* pDC, CQTKTabManager* pTabManager) override;
    CRect GetClientMargin() override;
    CRect FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl) override;
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;
};

// Id 1: only the selected and the hot tab are raised.
class CAppearanceSetPropertyPageSelected : public CQTKTabThemeOffice2000
{
public:
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;
};

// Id 3: slanted property-page tabs.
class CAppearanceSetPropertyPage2003 : public CQTKTabPaintManagerTheme
{
public:
    CAppearanceSetPropertyPage2003();
    int GetDefaultColorSet() override { return 0x4; }
    CRect GetHeaderMargin() override;
    CRect GetItemDrawRect(CQTKTabManagerItem* pItem) override;
    CRect FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl) override;
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;

    BOOL HotOutline;

protected:
    // Outline, line 1 and line 2 colours of an item (selected and hot variants).
    void GetLineColors(CQTKTabManagerItem* pItem, BOOL bHotVariant, COLORREF& clrOutline, COLORREF& clrLine1,
                       COLORREF& clrLine2);
};

// Id 9: the slanted tabs of both sides, drawn from both ends towards the selected one.
class CAppearanceSetVisualStudio2005 : public CAppearanceSetPropertyPage2003
{
public:
    CAppearanceSetVisualStudio2005();
    CRect GetHeaderMargin() override;
    CRect GetItemDrawRect(CQTKTabManagerItem* pItem) override;
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;
};

// Id 4.
class CAppearanceSetStateButtons : public CQTKTabPaintManagerTheme
{
public:
    CAppearanceSetStateButtons();
    int GetDefaultColorSet() override { return 0x2; }
    CRect FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl) override;
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;
};

// Id 5.
class CQTKTabThemeVisualStudio2003 : public CQTKTabPaintManagerTheme
{
public:
    CQTKTabThemeVisualStudio2003();
    int GetDefaultColorSet() override { return 0x2; }
    CRect FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl) override;
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;
};

// Id 7: trapezoid tabs.
class CQTKTabThemeExcel2003 : public CQTKTabThemeFlat
{
public:
    CQTKTabThemeExcel2003();
    int GetDefaultColorSet() override { return 0x2; }
    CRect GetHeaderMargin() override;
    CRect GetItemDrawRect(CQTKTabManagerItem* pItem) override;
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;
};

// Id 8: full-width bars stacked around the selected tab's page.
class CAppearanceSetVisio : public CQTKTabPaintManagerTheme
{
public:
    CAppearanceSetVisio();
    CRect GetHeaderRect(CRect rcControl, CQTKTabManager* pTabManager) override;
    CRect GetClientArea(CRect rcControl, CQTKTabManager* pTabManager) override;
    void DrawFrameArea(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl) override;
    void RepositionTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl) override;
    void AdjustClientRect(CQTKTabManager* pTabManager, CRect& rcClient) override;
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;
};

// Id 10: tabs drawn from the "RIBBONTAB" picture.
class CAppearanceSetPropertyPage2007 : public CQTKTabPaintManagerTheme
{
public:
    CAppearanceSetPropertyPage2007();
    int GetDefaultColorSet() override { return 0x20; }
    CRect FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl) override;
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;
    virtual void DrawTabImage(CDC* pDC, CQTKTabManagerItem* pItem, CRect rc);

protected:
    typedef void (*PixelCopy)(int count, int n, const DWORD* from, DWORD* to);
    // Draws the tab picture as for a top tab into an off-screen bitmap and copies it to the side.
    void DrawTransformed(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem, BOOL bExchange, PixelCopy pfnPre,
                         PixelCopy pfnPost);
};

// Id 11: the "ACCESSTAB" picture; no tabs at all without a style ini.
class CAppearanceSetPropertyPageAccess2007 : public CAppearanceSetPropertyPage2007
{
public:
    int GetDefaultColorSet() override { return 0x80; }
    void RefreshMetrics() override;
    CRect GetHeaderMargin() override;
    CRect GetItemDrawRect(CQTKTabManagerItem* pItem) override;
    CRect FillTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl) override;
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;
    void DrawTabImage(CDC* pDC, CQTKTabManagerItem* pItem, CRect rc) override;
};

// Id 12.
class CQTKTabThemeVisualStudio2010 : public CAppearanceSetPropertyPageFlat
{
public:
    CQTKTabThemeVisualStudio2010();
    int GetDefaultColorSet() override { return 0x100; }
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;
};

// Id 13 and its line: the look comes from the colour sets.
class CQTKTabThemeVisualStudio2012 : public CQTKTabThemeFlat
{
public:
    int GetDefaultColorSet() override { return 0x200; }
    void DrawTabItem(CDC* pDC, CQTKTabManagerItem* pItem) override;
    void FillClientPart(CDC* pDC, CRect& rc, int nPart) override;
};

class CQTKTabThemeOffice2013 : public CQTKTabThemeVisualStudio2012
{
public:
    int GetDefaultColorSet() override { return 0x800; }
};

class CQTKTabThemeVisualStudio2015 : public CQTKTabThemeVisualStudio2012
{
public:
    CQTKTabThemeVisualStudio2015();
    int GetDefaultColorSet() override { return 0x1000; }
};

class CQTKTabThemeNativeWindows10 : public CQTKTabThemeOffice2013
{
public:
    int GetDefaultColorSet() override { return 0x2000; }
};

class CQTKTabThemeVisualStudio2017 : public CQTKTabThemeVisualStudio2015
{
public:
    int GetDefaultColorSet() override { return 0x4000; }
};

class CQTKTabThemeVisualStudio2019 : public CQTKTabThemeVisualStudio2017
{
public:
    int GetDefaultColorSet() override { return 0x8000; }
};

class CQTKTabThemeVisualStudio2022 : public CQTKTabThemeVisualStudio2019
{
public:
    int GetDefaultColorSet() override { return 0x10000; }
};

class CQTKTabThemeNativeWindows11 : public CQTKTabThemeOffice2013
{
public:
    int GetDefaultColorSet() override { return 0x20000; }
};
