#pragma once
#include <windows.h>

#include "toolkit/base/font_cache.h"

// Process-wide style words that the painting code adds while right-to-left text is on.
extern UINT g_nQTKDrawTextRTLFlags;    // DT_RTLREADING or 0
extern BOOL g_bQTKRightToLeft;         // 1 or 0
extern DWORD g_dwQTKExStyleRTL;        // WS_EX_RTLREADING or 0

// The toolkit's record of system-derived values: fonts, cursors, colours and metrics.
class CQTKAuxData
{
public:
    CQTKAuxData();
    virtual ~CQTKAuxData();
    CQTKAuxData(const CQTKAuxData&) = delete;
    CQTKAuxData& operator=(const CQTKAuxData&) = delete;

    void SetRightToLeftText(BOOL on);
    BOOL UpdateFonts(LPCWSTR face = nullptr, LPCWSTR verticalFace = nullptr);
    void ReleaseFonts();
    BOOL LoadCursors();
    void UpdateColors();

    COLORREF m_colors[40];
    HCURSOR m_cursors[7];
    SIZE m_sizeSmallIcon;
    SIZE m_sizeMenuCheck;
    int m_cxHThumb;
    int m_cyVThumb;
    int m_cyMenu;
    CQTKFont m_fontMenu;
    CQTKFont m_fontMenuBold;
    CQTKFont m_fontMenuUnderline;
    CQTKFont m_fontVert;
    CQTKFont m_fontVertBold;
    CQTKFont m_fontIconTitle;
    CQTKFont m_fontIconTitleBold;
    CQTKFont m_fontSymbol;
    CQTKFont m_fontStatus;
    CQTKFont m_fontSmallCaption;
    int m_bIsWin95;
    int m_bIsWin98;
    int m_bIsNT4;
    int m_bIsWin2000;
    int m_bIsXP;
    BOOL m_bUseTahoma;
    BOOL m_bRightToLeftText;
    int m_nComCtlVersion;
};

CQTKAuxData* AuxDataInstance();

// Window-frame metrics that themes read and both programs adjust.
struct FrameMetrics
{
    FrameMetrics();
    int cyBorder;
    int cyCaption;
    int cyFrame;
    int cxSmallIcon;
    int cySmallIcon;
    int cxIcon;
    int cyIcon;
};

FrameMetrics* FrameMetricsInstance();

// The system's non-client metrics, read on construction.
class NonClientMetrics : public NONCLIENTMETRICSW
{
public:
    NonClientMetrics();
};
