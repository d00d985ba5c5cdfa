// The slider paint family: a horizontal slider (minus button, track with tick marks, plus button,
// thumb) kept in a CQTKScrollBase. The family is a scroll-bar paint manager whose metrics make the
// scroll base lay the slider out: 16-pixel buttons and an 11-pixel thumb slot.
//
// Ownership: as the scroll-bar family; the owning paint manager outlives its members.
#pragma once

#include "toolkit/base/color_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"

class CQTKPaintManager;

class CQTKSliderPaintManager : public CQTKScrollBarPaintManager
{
    DECLARE_DYNAMIC(CQTKSliderPaintManager)
public:
    explicit CQTKSliderPaintManager(CQTKPaintManager* pPaintManager);

    // The base draws nothing; members draw the whole slider in one routine.
    void DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase) override;
    void RefreshMetrics() override;

    // What every member derives first: the parts record (enabled, thumb span) and the state.
    struct SliderLayout
    {
        ScrollBarParts parts;
        ScrollBarPartState state;
        CRect minusRect;
        CRect plusRect;
    };
    void ComputeSliderLayout(CQTKScrollBase* pScrollBase, SliderLayout* pLayout) const;
    // The x of a tick value within a span, or -1 when the value lies outside minimum..maximum.
    static int TickOffset(double value, int minimum, int maximum, int spanWidth);

    CQTKPaintManager* m_pPaintManager;
};

// The default look: circles for the buttons, a drawn thumb, face/shadow/highlight colours.
class CQTKSliderThemeOffice2007System : public CQTKSliderPaintManager
{
    DECLARE_DYNAMIC(CQTKSliderThemeOffice2007System)
public:
    explicit CQTKSliderThemeOffice2007System(CQTKPaintManager* pPaintManager);
    void DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase) override;
};

// Images "SLIDERTRACK", "SLIDERTICK", "SLIDERUP", "SLIDERDOWN", "SLIDERTHUMB" of the loaded style.
class CQTKSliderResourceTheme : public CQTKSliderPaintManager
{
    DECLARE_DYNAMIC(CQTKSliderResourceTheme)
public:
    explicit CQTKSliderResourceTheme(CQTKPaintManager* pPaintManager);
    void DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase) override;
    void RefreshMetrics() override;
};

// Flat signs and lines in the style's "CommandBars.Slider" colours.
class CQTKSliderThemeOffice2013 : public CQTKSliderPaintManager
{
    DECLARE_DYNAMIC(CQTKSliderThemeOffice2013)
public:
    explicit CQTKSliderThemeOffice2013(CQTKPaintManager* pPaintManager);
    void DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase) override;
    void RefreshMetrics() override;

    CQTKPaintManagerColor m_clrSlider;
    CQTKPaintManagerColor m_clrScrollBar;
    CQTKPaintManagerColor m_clrHighlight;
};

#define QTK_SLIDER_OFFICE2013_MEMBER(name)                                                   \
    class name : public CQTKSliderThemeOffice2013                                            \
    {                                                                                        \
        DECLARE_DYNAMIC(name)                                                                \
    public:                                                                                  \
        explicit name(CQTKPaintManager* pPaintManager) : CQTKSliderThemeOffice2013(pPaintManager) {} \
    };
QTK_SLIDER_OFFICE2013_MEMBER(CQTKSliderThemeNativeWindows10)
QTK_SLIDER_OFFICE2013_MEMBER(CQTKSliderThemeNativeWindows11)
QTK_SLIDER_OFFICE2013_MEMBER(CQTKSliderThemeVisualStudio2015)
QTK_SLIDER_OFFICE2013_MEMBER(CQTKSliderThemeVisualStudio2017)
QTK_SLIDER_OFFICE2013_MEMBER(CQTKSliderThemeVisualStudio2019)
QTK_SLIDER_OFFICE2013_MEMBER(CQTKSliderThemeVisualStudio2022)
#undef QTK_SLIDER_OFFICE2013_MEMBER
