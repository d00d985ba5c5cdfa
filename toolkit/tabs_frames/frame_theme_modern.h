// The frame theme of the flat looks: the four borders and the four caption buttons are small
// markup parts from a zipped "STYLE" resource, recoloured just before they are drawn, so one set of
// parts serves every colour scheme. Subclasses name the resource; they live in
// frame_theme_office2013.h.
//
// Ownership: the theme owns its eight parts (made empty by the constructor, filled by the first
// RefreshMetrics, deleted by the destructor). The markup context is the owning look's when it has
// one, else the theme's own, made when first needed and released by the destructor.
#pragma once

#include "toolkit/images/markup_theme_part.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"

// The three colours of one caption-button state; every colour starts unset.
class CQTKColorSetCaptionButton
{
public:
    CQTKColorSetCaptionButton() {}
    virtual ~CQTKColorSetCaptionButton() {}

    // "Border", "FillColor" and "BackgroundColor" of the style's section; without them the
    // system's button shadow, text and face colours.
    virtual void RefreshColors(LPCWSTR lpszSection);

    CQTKPaintManagerColor m_clrBackground;
    CQTKPaintManagerColor m_clrBorder;
    CQTKPaintManagerColor m_clrFill;
};

// A markup part whose named elements take the theme's colours before it is drawn. Parts without
// the named elements, or with elements of another kind, are left as they are.
class CQTKColoredMarkupThemePart : public CQTKMarkupThemePart
{
public:
    // The element "Border" gets a border brush and a background of the two colours. The brushes
    // are opaque whatever the colour, so -1 paints white.
    void SetBorderColors(COLORREF clrBorder, COLORREF clrBackground);
    // The element "Border" gets the set's background (none when unset); the shapes of the element
    // "Canvas" named "Outline", "Stroke" or "Fill" (any case) get the set's border, stroke or
    // stroke-and-fill colours.
    void SetCaptionButtonColors(const CQTKColorSetCaptionButton& colors);
};

class CQTKModernUIFrameBorder : public CQTKColoredMarkupThemePart
{
};

class CQTKModernUIFrameCaptionButton : public CQTKColoredMarkupThemePart
{
};

class CQTKFrameThemeModernUI : public CQTKRibbonMarkupFrameTheme
{
    DECLARE_DYNAMIC(CQTKFrameThemeModernUI)

public:
    explicit CQTKFrameThemeModernUI(CQTKPaintManager* pPaintManager);
    ~CQTKFrameThemeModernUI() override;

    CRect GetFrameBorders(CQTKCommandBarsFrameHook* pHook) override;
    HRGN GetFrameRegion(CQTKCommandBarsFrameHook* pHook, int cx, int cy) override;
    void DrawFrame(CDC* pDC, CQTKCommandBarsFrameHook* pHook) override;
    void DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected, BOOL bPressed, BOOL bActive,
                             CQTKRibbonBar* pRibbonBar) override;
    void DrawCaptionButton(CDC* pDC, CRect rc, UINT nSysCommand, BOOL bPressed, BOOL bSelected,
                           BOOL bActive) override;
    void RefreshMetrics() override;
    CQTKMarkupThemePart* GetFramePart(int nKind, BOOL bActive) override;
    // The resource module is the style's, else the application's, else the executable's. A
    // missing resource or an archive that does not open leaves the parts unloaded, so the next
    // refresh tries again.
    void ReloadFrameParts(BOOL bForce) override;
    // Nothing without an archive: the parts stay as they are and are not marked loaded.
    void LoadFrameParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext) override;

    // The name of the zipped style, read with the resource type "STYLE".
    virtual LPCWSTR GetStyleResourceName() = 0;

    // The context the parts are loaded into: the owning look's, else the theme's own.
    CQTKMarkupContext* GetPartsContext();
    // The part of a caption command (SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE), else null.
    CQTKModernUIFrameCaptionButton* CaptionButtonPart(UINT nId) const;
    // The module ReloadFrameParts reads the style from.
    static HMODULE StyleModule();

    CQTKPaintManagerColor m_clrActiveBorder;
    CQTKPaintManagerColor m_clrInactiveBorder;
    CQTKModernUIFrameBorder* m_pBorderLeft;
    CQTKModernUIFrameBorder* m_pBorderTop;
    CQTKModernUIFrameBorder* m_pBorderRight;
    CQTKModernUIFrameBorder* m_pBorderBottom;
    CQTKColorSetCaptionButton m_csInactive;
    CQTKColorSetCaptionButton m_csActive;
    CQTKColorSetCaptionButton m_csHot;
    CQTKColorSetCaptionButton m_csPressed;
    CQTKModernUIFrameCaptionButton* m_pButtonMinimize;
    CQTKModernUIFrameCaptionButton* m_pButtonMaximize;
    CQTKModernUIFrameCaptionButton* m_pButtonRestore;
    CQTKModernUIFrameCaptionButton* m_pButtonClose;

protected:
    // Loads the borders and the minimize, maximize and close buttons; the restore entry is
    // loaded into the given part (derived themes split it by state).
    void LoadCommonParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext);
    // Sets the caption font from the system caption font: weight 400, the given height (scaled
    // here) and face (at most 31 characters).
    void ApplyCaptionFont(int nHeight, LPCWSTR lpszFace);

private:
    CQTKMarkupContext* m_pOwnContext;
};
