// The frame theme of the image-resource looks: caption strips, bottom corners, the pieces beside
// a joined status bar and the caption buttons are pictures of the loaded resource-image style,
// found by name when drawn; the side and bottom borders are colour bands from its "Window" section.
// A missing picture leaves its piece undrawn. It keeps the run-time class record of its base.
#pragma once

#include "toolkit/tabs_frames/frame_paint_manager.h"

class CQTKRibbonOffice2007FrameTheme : public CQTKFramePaintManager
{
public:
    explicit CQTKRibbonOffice2007FrameTheme(CQTKPaintManager* pPaintManager);

    CRect GetFrameBorders(CQTKCommandBarsFrameHook* pHook) override;
    HRGN GetFrameRegion(CQTKCommandBarsFrameHook* pHook, int cx, int cy) override;
    void DrawFrame(CDC* pDC, CQTKCommandBarsFrameHook* pHook) override;
    void DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected, BOOL bPressed, BOOL bActive,
                             CQTKRibbonBar* pRibbonBar) override;
    void DrawCaptionButton(CDC* pDC, CRect rc, UINT nSysCommand, BOOL bPressed, BOOL bSelected,
                           BOOL bActive) override;
    void RefreshMetrics() override;
    void DrawCaptionTextEx(CDC* pDC, CRect rc, CWnd* pFrame, BOOL bActive, CQTKRibbonBar* pRibbonBar) override;
    void DrawCaptionText(CDC* pDC, CRect rc, CWnd* pFrame, BOOL bActive) override;

    // The glyph picture family for a caption button of that width: 13, 17 or 23.
    static int CaptionGlyphSizeClass(int nWidth);
    // The glyph picture's part: 0 normal, 1 hot, 2 pressed, 3 inactive.
    static int CaptionGlyphState(BOOL bSelected, BOOL bPressed, BOOL bActive);
    // The picture name of a caption button's command ("MINIMIZE", ...), or null for other ids.
    static LPCWSTR CaptionButtonName(UINT nId);

    COLORREF GetBorderColor(BOOL bActive, int nBand) const
    {
        return bActive ? m_clrBorderActive[nBand] : m_clrBorderInactive[nBand];
    }

    // Bands from the outer edge inwards; -1 while the style gives none.
    COLORREF m_clrBorderActive[4];
    COLORREF m_clrBorderInactive[4];
};
