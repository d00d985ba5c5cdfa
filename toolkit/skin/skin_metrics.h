#pragma once
// System colours, brushes, fonts and sizes of the loaded style. The application may write the
// public fields after loading a style; the hooked colour and metric functions answer from them.
#include <windows.h>

#include "toolkit/base/font_cache.h"
#include "toolkit/base/locks.h"

class CQTKSkinManagerSchema;

const int QTK_SKIN_COLOR_COUNT = 31;

// The colour of a system colour index when the style gives none.
COLORREF QTKDefaultSkinColor(int index);

class CQTKSkinManagerMetrics : public CQTKSynchronized
{
public:
    explicit CQTKSkinManagerMetrics(CQTKSkinManagerSchema* schema);
    virtual ~CQTKSkinManagerMetrics();
    CQTKSkinManagerMetrics(const CQTKSkinManagerMetrics&) = delete;
    CQTKSkinManagerMetrics& operator=(const CQTKSkinManagerMetrics&) = delete;

    virtual void RefreshMetrics();

    // 0xFFFFFFFF above index 30.
    COLORREF GetColor(int index) const;
    // Null above index 30.
    HBRUSH GetBrush(int index) const;
    // Whether the object is one of the metrics' own brushes or fonts; FALSE while the metrics
    // replace them.
    BOOL IsMetricObject(HGDIOBJ object);

    CriticalSectionWrapper& GetGdiLock() { return m_gdiLock; }

    BOOL m_bChangingGdiObjects;
    CQTKFont m_fntCaption;
    CQTKFont m_fntMenu;
    CQTKFont m_fntSmCaption;
    CQTKSkinManagerSchema* m_pSchema;
    CQTKBrush m_brushFace;
    CQTKBrush m_brushPattern;
    CQTKBrush m_brushWindow;
    COLORREF m_clrEdgeLight;
    COLORREF m_clrEdgeHighLight;
    COLORREF m_clrEdgeShadow;
    COLORREF m_clrEdgeDkShadow;
    COLORREF m_clrTheme[QTK_SKIN_COLOR_COUNT];
    HBRUSH m_brTheme[QTK_SKIN_COLOR_COUNT];
    int m_nBorder;
    int m_cxBorder, m_cyBorder, m_cxEdge, m_cyEdge;
    int m_cxHScroll, m_cyHScroll, m_cxVScroll, m_cyVScroll;
    int m_cyCaption, m_cySmallCaption;
    int m_cyOsCaption, m_cyOsSmallCaption, m_cxOsVScroll;
    BOOL m_bRefreshing;

private:
    void RecreateFont(CQTKFont& font, const LOGFONTW& lf);
    CriticalSectionWrapper m_gdiLock;
};
