// The frame theme of the Office 2007 system look: borders, caption background and caption buttons
// are markup parts read from the zipped "STYLE" resource "QTK_IDR_OFFICE2007SYSTEM_STYLE" of the
// current resource module. Without that resource every part is empty and the frame shows only
// its caption text and icon. It keeps the run-time class record of its base.
#pragma once

#include "toolkit/tabs_frames/frame_paint_manager.h"

class CQTKFrameThemeOffice2007System : public CQTKRibbonMarkupFrameTheme
{
public:
    // The parts in the order they are loaded; the entry names are in the source file.
    enum FramePartIndex
    {
        PartCaptionActive = 0,
        PartCaptionInactive,
        PartBorderLeftActive,
        PartBorderLeftInactive,
        PartBorderLeftCaptionActive,
        PartBorderLeftCaptionInactive,
        PartBorderTopActive,
        PartBorderTopInactive,
        PartBorderRightActive,
        PartBorderRightInactive,
        PartBorderRightCaptionActive,
        PartBorderRightCaptionInactive,
        PartBorderBottomActive,
        PartBorderBottomInactive,
        PartCaptionButtonSelected,
        PartCaptionButtonPressed,
        PartGlyphMinimize9,
        PartGlyphMinimize11,
        PartGlyphMaximize9,
        PartGlyphMaximize11,
        PartGlyphRestore9,
        PartGlyphRestore11,
        PartGlyphClose9,
        PartGlyphClose11,
        PartCount,
    };

    // Loads the parts from the style resource unless a derived theme already did.
    explicit CQTKFrameThemeOffice2007System(CQTKPaintManager* pPaintManager);
    ~CQTKFrameThemeOffice2007System() override;

    CRect GetFrameBorders(CQTKCommandBarsFrameHook* pHook) override;
    HRGN GetFrameRegion(CQTKCommandBarsFrameHook* pHook, int cx, int cy) override;
    // The active and ribbon-bar arguments do not change the look.
    void DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected, BOOL bPressed, BOOL bActive,
                             CQTKRibbonBar* pRibbonBar) override;
    void DrawCaptionButton(CDC* pDC, CRect rc, UINT nSysCommand, BOOL bPressed, BOOL bSelected,
                           BOOL bActive) override;
    void RefreshMetrics() override;
    void DrawCaptionBackground(CDC* pDC, CRect rc, CWnd* pFrame, BOOL bActive) override;
    CQTKMarkupThemePart* GetFramePart(int nKind, BOOL bActive) override;
    void ReloadFrameParts(BOOL bForce) override;
    void LoadFrameParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext) override;

    // The part at an index of FramePartIndex; owned by the theme, never null.
    CQTKMarkupThemePart* GetPart(int nIndex) const { return m_pParts[nIndex]; }
    // The zip entry each part loads from.
    static LPCWSTR PartEntryName(int nIndex);

    static const wchar_t kStyleResourceName[];
    static const wchar_t kStyleResourceType[];

protected:
    // Finds the style resource in the current resource module and loads the parts from it.
    void LoadStyleResource();

    CQTKMarkupThemePart* m_pParts[PartCount];
    // Holds one reference while the theme lives.
    CQTKMarkupContext* m_pMarkupContext;
};
