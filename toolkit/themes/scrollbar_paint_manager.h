// The scroll-bar paint family: one object draws a scroll bar whose geometry and state live in a
// CQTKScrollBase, and supplies the metrics from which the scroll base lays the bar out. The base
// turns the geometry into a record of part rectangles and calls one routine per part; each member
// overrides the part routines to draw in its look.
//
// Ownership: a member is owned by the paint manager (or theme, or themed control) that created it
// and deleted with it. The WindowsUx member owns its visual-style wrapper. No member keeps a
// pointer to the scroll base beyond one DrawScrollBar call.
#pragma once

#include <windows.h>

#include "platform/cstring.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/object.h"
#include "toolkit/base/scroll_base.h"

class CQTKWinThemeWrapper;
class CQTKResourceImage;

// The part rectangles of one paint, built afresh from the scroll base's geometry.
struct ScrollBarParts
{
    BOOL enabled;
    CRect barRect;
    CRect firstArrowRect;
    CRect secondArrowRect;
    CRect trackRect;
    CRect pageBeforeRect;
    CRect thumbRect;
    CRect pageAfterRect;
};

// Which part is hot and which is pressed (0 when none) at one paint.
struct ScrollBarPartState
{
    int hot;
    int pressed;
};

class CQTKScrollBarPaintManager : public CObject
{
    DECLARE_DYNAMIC(CQTKScrollBarPaintManager)
public:
    CQTKScrollBarPaintManager();
    ~CQTKScrollBarPaintManager() override;
    void Serialize(CArchive&) override {}

    virtual void DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase);
    virtual void RefreshMetrics();
    virtual void DrawBackgroundHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts);
    virtual void DrawBackgroundVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts);
    virtual void DrawArrowButtonsHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts);
    virtual void DrawArrowButtonsVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts);
    virtual void DrawArrowGlyphsHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts);
    virtual void DrawArrowGlyphsVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts);
    virtual void DrawTrackHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts);
    virtual void DrawTrackVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts);
    virtual void DrawThumbHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts);
    virtual void DrawThumbVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts);
    virtual void DrawSizeBox(CDC* pDC, CQTKScrollBase* pScrollBase);

    // The parts record exactly as DrawScrollBar builds it.
    void ComputePartsHorz(CQTKScrollBase* pScrollBase, ScrollBarParts* pParts) const;
    void ComputePartsVert(CQTKScrollBase* pScrollBase, ScrollBarParts* pParts) const;
    // One arrow glyph (direction 0 left, 1 right, 2 up, 3 down); -1 as colour: black when
    // enabled, else the shadow colour. Nothing in a box under 6 pixels.
    static void DrawArrowGlyph(CDC* pDC, const CRect& rc, int nDirection, BOOL bEnabled, COLORREF clr);

    // Whether the range exceeds one page and the scroll base allows scrolling.
    static BOOL IsPartsEnabled(const CQTKScrollBase* pScrollBase);
    // Hot and pressed part: with a tracking loop the selected part is pressed, else hot. Strict:
    // a tracked part counts only while the pointer is inside it or the thumb is dragged.
    static ScrollBarPartState GetPartState(const CQTKScrollBase* pScrollBase, BOOL bStrict);
    // What an owner answers to CQTKScrollBase::GetScrollMetrics.
    QTKScrollMetrics GetScrollMetrics() const;

    int m_cxHScroll;
    int m_cyHScroll;
    int m_cxVScroll;
    int m_cyVScroll;
    int m_nFixedThumbLength;
    COLORREF m_clrSlots[5];
};

// The visual style "SCROLLBAR" when one is active, the classic frame controls otherwise.
class CQTKScrollBarThemeWindowsUx : public CQTKScrollBarPaintManager
{
    DECLARE_DYNAMIC(CQTKScrollBarThemeWindowsUx)
public:
    CQTKScrollBarThemeWindowsUx();
    ~CQTKScrollBarThemeWindowsUx() override;
    CQTKScrollBarThemeWindowsUx(const CQTKScrollBarThemeWindowsUx&) = delete;
    CQTKScrollBarThemeWindowsUx& operator=(const CQTKScrollBarThemeWindowsUx&) = delete;

    void RefreshMetrics() override;
    void DrawArrowButtonsHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawArrowButtonsVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawTrackHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawTrackVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawThumbHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawThumbVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawSizeBox(CDC* pDC, CQTKScrollBase* pScrollBase) override;

    CQTKWinThemeWrapper* GetThemeWrapper() const { return m_pTheme; }

private:
    void DrawArrowButtons(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts, BOOL bVertical);
    void DrawTrack(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts, BOOL bVertical);
    void DrawThumb(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts, BOOL bVertical);

    CQTKWinThemeWrapper* m_pTheme;
};

// The colours of one paint of the flat look, chosen from the 24 style colours by part state.
struct ScrollBarOffice2013Colors
{
    COLORREF back;
    COLORREF arrowBack[2];
    COLORREF arrowBorder[2];
    COLORREF arrowGlyph[2];
    COLORREF thumbBack;
    COLORREF thumbBorder;
};

// The flat look: bordered arrow boxes and thumb in colours of the style's "Common.ScrollBar".
class CQTKScrollBarThemeOffice2013 : public CQTKScrollBarPaintManager
{
    DECLARE_DYNAMIC(CQTKScrollBarThemeOffice2013)
public:
    enum State { StateNormal, StatePressed, StateSelected, StateDisabled, StateCount };
    enum Element { ElementBack, ElementScrollBack, ElementScrollArrow, ElementScrollBorder, ElementThumbBack,
                   ElementThumbBorder, ElementCount };
    // The style key of a state and element ("NormalBack", "PressedScrollArrow", ...) and its default.
    static CString StyleKey(int nState, int nElement);
    static COLORREF DefaultColor(int nState, int nElement);

    CQTKScrollBarThemeOffice2013();

    void DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase) override;
    void RefreshMetrics() override;
    void DrawBackgroundHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawBackgroundVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawArrowButtonsHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawArrowButtonsVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawArrowGlyphsHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawArrowGlyphsVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawThumbHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawThumbVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawSizeBox(CDC* pDC, CQTKScrollBase* pScrollBase) override;
    // Chooses the colours of this paint: a part in its own state (pressed, hot as "Selected",
    // disabled with the bar), the background by the bar's state.
    virtual void SelectColorState(ScrollBarOffice2013Colors* pOut, int nHotPart, int nPressedPart, BOOL bEnabled);

    COLORREF m_clrStyle[StateCount][ElementCount];
    ScrollBarOffice2013Colors m_current;

private:
    void DrawArrows(CDC* pDC, const ScrollBarParts& parts);
    void DrawGlyphs(CDC* pDC, const ScrollBarParts& parts, int nFirstDirection);
    void DrawThumb(CDC* pDC, const ScrollBarParts& parts);
};

class CQTKScrollBarThemeNativeWindows10 : public CQTKScrollBarThemeOffice2013
{
    DECLARE_DYNAMIC(CQTKScrollBarThemeNativeWindows10)
};

class CQTKScrollBarThemeNativeWindows11 : public CQTKScrollBarThemeOffice2013
{
    DECLARE_DYNAMIC(CQTKScrollBarThemeNativeWindows11)
};

// Images of the global resource images; nothing at all without a loaded style.
class CQTKScrollBarThemeResource : public CQTKScrollBarPaintManager
{
    DECLARE_DYNAMIC(CQTKScrollBarThemeResource)
public:
    CQTKScrollBarThemeResource();

    void DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase) override;
    void DrawBackgroundHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawBackgroundVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawArrowButtonsHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawArrowButtonsVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawArrowGlyphsHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawArrowGlyphsVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawTrackHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawTrackVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawThumbHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawThumbVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawSizeBox(CDC* pDC, CQTKScrollBase* pScrollBase) override;

    // The cell of 4 of an arrow or page: 3 pressed, 2 hot, 1 another part hot or pressed, else 0
    // (0 when the bar is disabled).
    int ButtonState(int nCode) const;

    BOOL m_bLight;
    int m_nPressedPart;
    int m_nHotPart;
    BOOL m_bEnabled;
    int m_nThumbLength;
    int m_nThumbOffset;
    CRect m_rcGlyphCell;
    CRect m_rcWork;
    CRect m_rcUpArrow;
    CRect m_rcDownArrow;
    CRect m_rcLeftArrow;
    CRect m_rcRightArrow;
    CQTKResourceImage* m_pGlyphImage;
    CQTKResourceImage* m_pBackgroundImage;

private:
    void DrawBackground(CDC* pDC, CQTKScrollBase* pScrollBase, BOOL bVertical);
    void DrawArrowButtons(CDC* pDC, BOOL bVertical);
    void DrawGlyphs(CDC* pDC, BOOL bVertical);
    void DrawTrack(CDC* pDC, CQTKScrollBase* pScrollBase, BOOL bVertical);
    void DrawThumb(CDC* pDC, BOOL bVertical);
};

// The flat look of the development-environment themes: fixed light and dark palettes.
class CQTKScrollBarThemeVisualStudio2012 : public CQTKScrollBarPaintManager
{
    DECLARE_DYNAMIC(CQTKScrollBarThemeVisualStudio2012)
public:
    enum ColorRole { ColorBackground, ColorArrowDisabled, ColorArrowNormal, ColorArrowHot, ColorArrowPressed,
                     ColorThumbNormal, ColorThumbHot, ColorThumbPressed, ColorRoleCount };
    // The fixed palettes: [0] light, [1] dark (style value 9).
    static const COLORREF s_palettes[2][ColorRoleCount];

    CQTKScrollBarThemeVisualStudio2012();

    void DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase) override;
    void DrawBackgroundHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawBackgroundVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawArrowButtonsHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawArrowButtonsVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawArrowGlyphsHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawArrowGlyphsVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawThumbHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawThumbVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override;
    void DrawSizeBox(CDC* pDC, CQTKScrollBase* pScrollBase) override;

    int m_nPressedPart;
    int m_nHotPart;
    BOOL m_bEnabled;
    int m_nThumbLength;
    int m_nThumbOffset;
    COLORREF m_clr[ColorRoleCount];

protected:
    // Records the part state and thumb of this paint; FALSE when the bar has no thickness.
    BOOL PreparePaint(CQTKScrollBase* pScrollBase);

private:
    COLORREF ArrowColor(int nCode) const;
    void DrawGlyphs(CDC* pDC, const ScrollBarParts& parts, int nFirstDirection);
    void DrawThumb(CDC* pDC, const ScrollBarParts& parts, BOOL bVertical);
};

// As the 2012 look, with the colours read from the style at every paint.
class CQTKScrollBarThemeVisualStudio2015 : public CQTKScrollBarThemeVisualStudio2012
{
    DECLARE_DYNAMIC(CQTKScrollBarThemeVisualStudio2015)
public:
    void DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase) override;
};

class CQTKScrollBarThemeVisualStudio2017 : public CQTKScrollBarThemeVisualStudio2015
{
    DECLARE_DYNAMIC(CQTKScrollBarThemeVisualStudio2017)
};

class CQTKScrollBarThemeVisualStudio2019 : public CQTKScrollBarThemeVisualStudio2015
{
    DECLARE_DYNAMIC(CQTKScrollBarThemeVisualStudio2019)
};

class CQTKScrollBarThemeVisualStudio2022 : public CQTKScrollBarThemeVisualStudio2015
{
    DECLARE_DYNAMIC(CQTKScrollBarThemeVisualStudio2022)
};
