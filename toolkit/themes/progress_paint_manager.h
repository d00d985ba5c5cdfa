// The progress paint family: draws the bar of a progress control from its progress base (range
// and position) and tells the control its default bar height.
//
// Ownership: a member is owned by the paint manager (or theme) that created it and keeps a plain
// pointer to that owner, which outlives it. The progress base belongs to its control.
#pragma once

#include <windows.h>

#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/object.h"
#include "toolkit/base/color_manager.h"

class CQTKPaintManager;
class CQTKProgressPaintManager;

// The range and position of a progress bar, as its control keeps them.
class CQTKProgressBase
{
public:
    virtual ~CQTKProgressBase() {}
    virtual CRect GetProgressRect() = 0;
    virtual void RedrawProgress() = 0;
    virtual CQTKProgressPaintManager* GetProgressPaintManager() = 0;

    void QueryRange(int* pMin, int* pMax) const
    {
        *pMin = m_nMin;
        *pMax = m_nMax;
    }

    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
};

class CQTKProgressPaintManager : public CObject
{
    DECLARE_DYNAMIC(CQTKProgressPaintManager)
public:
    explicit CQTKProgressPaintManager(CQTKPaintManager* pPaintManager);
    void Serialize(CArchive&) override {}

    virtual void DrawProgress(CDC* pDC, CQTKProgressBase* pProgress);
    virtual void RefreshMetrics();

    // The width of the filled part of an inner width for a position in lower..upper: an empty
    // or reversed range fills nothing, and the width never leaves 0..inner width.
    static int ComputeFillWidth(int nInnerWidth, int nPos, int nLower, int nUpper);

    CQTKPaintManager* m_pPaintManager;
    int m_nBarHeight;
};

// Images "PROGRESSTRACK" and "PROGRESSCHUNK" of the loaded style; nothing without them.
class CQTKProgressResourceTheme : public CQTKProgressPaintManager
{
    DECLARE_DYNAMIC(CQTKProgressResourceTheme)
public:
    explicit CQTKProgressResourceTheme(CQTKPaintManager* pPaintManager);
    void DrawProgress(CDC* pDC, CQTKProgressBase* pProgress) override;
};

// Flat colours of the style's "Controls.ProgressBar".
class CQTKProgressThemeOffice2013 : public CQTKProgressPaintManager
{
    DECLARE_DYNAMIC(CQTKProgressThemeOffice2013)
public:
    explicit CQTKProgressThemeOffice2013(CQTKPaintManager* pPaintManager);
    void DrawProgress(CDC* pDC, CQTKProgressBase* pProgress) override;
    void RefreshMetrics() override;

    CQTKPaintManagerColor m_clrBorder;
    CQTKPaintManagerColor m_clrBar;
    CQTKPaintManagerColor m_clrBack;
};

#define QTK_PROGRESS_OFFICE2013_MEMBER(name)                                                   \
    class name : public CQTKProgressThemeOffice2013                                            \
    {                                                                                          \
        DECLARE_DYNAMIC(name)                                                                  \
    public:                                                                                    \
        explicit name(CQTKPaintManager* pPaintManager) : CQTKProgressThemeOffice2013(pPaintManager) {} \
    };
QTK_PROGRESS_OFFICE2013_MEMBER(CQTKProgressThemeNativeWindows10)
QTK_PROGRESS_OFFICE2013_MEMBER(CQTKProgressThemeNativeWindows11)
QTK_PROGRESS_OFFICE2013_MEMBER(CQTKProgressThemeVisualStudio2015)
QTK_PROGRESS_OFFICE2013_MEMBER(CQTKProgressThemeVisualStudio2017)
QTK_PROGRESS_OFFICE2013_MEMBER(CQTKProgressThemeVisualStudio2019)
QTK_PROGRESS_OFFICE2013_MEMBER(CQTKProgressThemeVisualStudio2022)
#undef QTK_PROGRESS_OFFICE2013_MEMBER
