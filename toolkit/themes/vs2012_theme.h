// The Visual Studio 2012 looks (theme ids 13 and 14 light, 15 dark): fixed colours from a
// command-bars colour set, copied into the colour table on every refresh and read directly by
// the drawing operations here. The frame theme may take its parts from a style archive stored
// as a resource; without one it runs without parts.
//
// Ownership: the theme owns its colour set (created by the constructor, deleted by the
// destructor). The style archive is opened and closed inside the constructor.
#pragma once

#include "toolkit/themes/command_bars_color_set.h"
#include "toolkit/themes/modern_ui_theme.h"

struct ZipArchiveHandle;
class CQTKResourceImages;

// What a frame theme offers to take its look from a style archive. Frame themes that keep their
// parts in markup implement it beside CQTKFramePaintManager.
class IQTKFrameStyleArchiveLoader
{
public:
    virtual ~IQTKFrameStyleArchiveLoader() {}
    // Loads the frame's markup parts from the open archive into the context.
    virtual void LoadFrameParts(ZipArchiveHandle* pArchive, CQTKMarkupContext* pContext) = 0;
    // Reads the caption colours from the resource images.
    virtual void LoadCaptionColors(CQTKResourceImages* pImages) = 0;
};

class CQTKCommandBarsVisualStudio2012Theme : public CQTKCommandBarsModernUITheme
{
    DECLARE_DYNAMIC(CQTKCommandBarsVisualStudio2012Theme)
public:
    // 15 makes the dark look, anything else the light one.
    explicit CQTKCommandBarsVisualStudio2012Theme(int nStyle);
    ~CQTKCommandBarsVisualStudio2012Theme() override;

    void DrawSplitButtonFrame(CDC* pDC, CQTKControl* pControl, CRect rc) override;
    CSize DrawControlComboBox(CDC* pDC, CQTKControlComboBox* pComboBox, BOOL bDraw) override;
    COLORREF GetControlEditBackColor(CQTKControl* pControl) override;
    void FillCommandBarEntry(CDC* pDC, CQTKCommandBar* pBar) override;
    BOOL DrawCustomControlBackground(CDC* pDC, CQTKControl* pControl) override;
    void DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                       BOOL bPopuped, int nBarType, int nBarPosition) override;
    CSize DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw) override;
    CSize DrawCommandBarSeparator(CDC* pDC, CQTKCommandBar* pBar, CQTKControl* pControl, BOOL bDraw) override;
    void FillDockBar(CDC* pDC, CQTKDockBar* pDockBar) override;
    void RefreshMetrics() override;
    using CQTKPaintManager::Triangle;
    // The flat look's bar and triangle, in the table's glyph colour for the control's state.
    void Triangle(CDC* pDC, CQTKControl* pControl, CPoint pt0, CPoint pt1, CPoint pt2, COLORREF clr) override;
    void DrawHiddenGlyph(CDC* pDC, CQTKControl* pControl, COLORREF clr, BOOL bHorizontal) override;
    CSize DrawCheckBoxMark(CDC* pDC, CRect rc, BOOL bDraw, BOOL bSelected, BOOL bPressed, int nChecked,
                           BOOL bEnabled) override;
    void FillPopupIconColumn(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded) override;
    int BaseTheme() override;
    BOOL IsExtendedStyle() override;
    void DrawDropDownGlyph(CDC* pDC, CQTKControl* pControl, CPoint pt, BOOL bSelected, BOOL bPopuped,
                           BOOL bEnabled, BOOL bVertical) override;
    void DrawPopupCheckGlyph(CDC* pDC, CRect rc, BOOL bRadio, BOOL bEnabled, BOOL bSelected) override;
    void DrawPopupArrow(CDC* pDC, CQTKControl* pControl) override;

    virtual COLORREF GetControlGlyphColor(CQTKControl* pControl);
    // One-pixel dots every four pixels down from (x, y) while the dot's top is above nEnd.
    virtual void DrawDottedLine(CDC* pDC, int x, int y, int nEnd, COLORREF clr);

    BOOL IsDark() const { return m_bDark; }

    CQTKCommandBarsColorSet* m_pColorSet;

private:
    void LoadStyleArchive();
    // The frame-and-fill pair of a state rectangle; FALSE when the rectangle is left to the flat
    // look's rule or to nothing.
    BOOL m_bDark;
};
