/*
 * Keeps the colours, brushes, fonts and sizes that skinned painting and the hooked system calls
 * read. The constructor seeds the sizes from the OS and leaves every colour at 0xFFFFFFFF with no
 * brush. RefreshMetrics then fills them, either from the system colours when there is no schema,
 * or from the schema's system-metrics class with kDefaultColors, passed through the manager's
 * colour filter, as the fallback. Each replacement or deletion of a GDI object happens under
 * m_gdiLock with m_bChangingGdiObjects set, so IsMetricObject answers FALSE for handles that are
 * being swapped out.
 */
#include "toolkit/skin/skin_metrics.h"

#include "toolkit/base/aux_data.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_schema.h"

namespace
{
// One default per system colour index from 0 to 30, used by RefreshMetrics when the schema gives
// no colour and by QTKDefaultSkinColor.
const COLORREF kDefaultColors[QTK_SKIN_COLOR_COUNT] = {
    RGB(192, 192, 192), RGB(58, 110, 165), RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),      RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),    RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),      RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),      RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(180, 180, 180), RGB(0, 0, 255),    RGB(16, 132, 208),  RGB(181, 181, 181), RGB(0, 0, 128),
    RGB(192, 192, 192),
};
} // namespace

COLORREF QTKDefaultSkinColor(int index)
{
    // Indexes that are negative or 31 and above give 0xFFFFFFFF instead of reading past the table.
    return index >= 0 && index < QTK_SKIN_COLOR_COUNT ? kDefaultColors[index] : 0xFFFFFFFF;
}

CQTKSkinManagerMetrics::CQTKSkinManagerMetrics(CQTKSkinManagerSchema* schema)
    : m_bChangingGdiObjects(FALSE), m_pSchema(schema), m_clrEdgeLight(0), m_clrEdgeHighLight(0), m_clrEdgeShadow(0),
      m_clrEdgeDkShadow(0), m_nBorder(1), m_bRefreshing(FALSE)
{
    // 0xFFFFFFFF with a null brush marks a colour not yet loaded; GetColor and GetBrush return
    // these until RefreshMetrics runs.
    for (int i = 0; i < QTK_SKIN_COLOR_COUNT; ++i)
    {
        m_clrTheme[i] = 0xFFFFFFFF;
        m_brTheme[i] = nullptr;
    }
    m_cxBorder = ::GetSystemMetrics(SM_CXBORDER);
    m_cyBorder = ::GetSystemMetrics(SM_CYBORDER);
    m_cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    m_cyEdge = ::GetSystemMetrics(SM_CYEDGE);
    m_cxHScroll = ::GetSystemMetrics(SM_CXHSCROLL);
    m_cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
    m_cxVScroll = m_cxOsVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
    m_cyVScroll = ::GetSystemMetrics(SM_CYVSCROLL);
    m_cyCaption = m_cyOsCaption = ::GetSystemMetrics(SM_CYCAPTION);
    m_cySmallCaption = m_cyOsSmallCaption = ::GetSystemMetrics(SM_CYSMCAPTION);
}

CQTKSkinManagerMetrics::~CQTKSkinManagerMetrics()
{
    // The flag is raised under the lock so that a concurrent IsMetricObject does not report a
    // handle that is being deleted.
    CriticalSectionScope gdi(m_gdiLock);
    m_bChangingGdiObjects = TRUE;
    for (HBRUSH& brush : m_brTheme)
    {
        if (brush)
            ::DeleteObject(brush);
        brush = nullptr;
    }
    m_brushFace.ReleaseShared();
    m_brushPattern.ReleaseShared();
    m_brushWindow.ReleaseShared();
    m_fntCaption.ReleaseShared();
    m_fntMenu.ReleaseShared();
    m_fntSmCaption.ReleaseShared();
    m_bChangingGdiObjects = FALSE;
}

COLORREF CQTKSkinManagerMetrics::GetColor(int index) const
{
    return index >= 0 && index < QTK_SKIN_COLOR_COUNT ? m_clrTheme[index] : 0xFFFFFFFF;
}

HBRUSH CQTKSkinManagerMetrics::GetBrush(int index) const
{
    return index >= 0 && index < QTK_SKIN_COLOR_COUNT ? m_brTheme[index] : nullptr;
}

BOOL CQTKSkinManagerMetrics::IsMetricObject(HGDIOBJ object)
{
    CriticalSectionScope gdi(m_gdiLock);
    if (m_bChangingGdiObjects || !object)
        return FALSE;
    // The handle's GDI type picks what it is compared with: brushes against the three shared
    // brushes and the theme brushes, fonts against the three fonts; any other type is FALSE.
    switch (::GetObjectType(object))
    {
    case OBJ_BRUSH:
        if (object == m_brushFace.GetHandleOrNull() || object == m_brushPattern.GetHandleOrNull() ||
            object == m_brushWindow.GetHandleOrNull())
            return TRUE;
        for (HBRUSH brush : m_brTheme)
            if (brush && object == brush)
                return TRUE;
        return FALSE;
    case OBJ_FONT:
        return object == m_fntCaption.GetHandleOrNull() || object == m_fntSmCaption.GetHandleOrNull() ||
               object == m_fntMenu.GetHandleOrNull();
    default:
        return FALSE;
    }
}

// Each font swap is wrapped in the lock and flag so the outgoing handle is not reported as a
// metric object while it is replaced.
void CQTKSkinManagerMetrics::RecreateFont(CQTKFont& font, const LOGFONTW& lf)
{
    CriticalSectionScope gdi(m_gdiLock);
    m_bChangingGdiObjects = TRUE;
    font.AcquireFromLogFont(lf);
    m_bChangingGdiObjects = FALSE;
}

void CQTKSkinManagerMetrics::RefreshMetrics()
{
    WriteLockScope lock(this);
    // Without a schema the colours follow the OS and every theme brush is deleted, so GetBrush
    // then returns null for all 31 indexes; fonts and sizes keep their previous values.
    if (!m_pSchema)
    {
        CriticalSectionScope gdi(m_gdiLock);
        m_bChangingGdiObjects = TRUE;
        for (int i = 0; i < QTK_SKIN_COLOR_COUNT; ++i)
        {
            m_clrTheme[i] = ::GetSysColor(i);
            if (m_brTheme[i])
                ::DeleteObject(m_brTheme[i]);
            m_brTheme[i] = nullptr;
        }
        m_bChangingGdiObjects = FALSE;
        return;
    }

    ReadLockScope schemaLock(m_pSchema);
    m_bRefreshing = TRUE;
    // Fonts restart from the OS non-client metrics on every refresh, so a style without a font
    // property falls back to the OS font.
    NonClientMetrics ncm;
    RecreateFont(m_fntCaption, ncm.lfCaptionFont);
    RecreateFont(m_fntSmCaption, ncm.lfSmCaptionFont);
    RecreateFont(m_fntMenu, ncm.lfMenuFont);

    int border = 1;
    if (::SystemParametersInfoW(SPI_GETBORDER, 0, &border, 0))
        m_nBorder = border;
    m_cxBorder = ::GetSystemMetrics(SM_CXBORDER);
    m_cyBorder = ::GetSystemMetrics(SM_CYBORDER);
    m_cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    m_cyEdge = ::GetSystemMetrics(SM_CYEDGE);
    m_cxHScroll = ::GetSystemMetrics(SM_CXHSCROLL);
    m_cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
    m_cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
    m_cyVScroll = ::GetSystemMetrics(SM_CYVSCROLL);
    m_cxOsVScroll = m_cxVScroll;
    m_cyCaption = m_cyOsCaption = ::GetSystemMetrics(SM_CYCAPTION);
    m_cySmallCaption = m_cyOsSmallCaption = ::GetSystemMetrics(SM_CYSMCAPTION);

    // The options are one word, read without the manager lock: this runs under the schema lock,
    // and the manager lock is never taken after the schema's (see skin_manager.h).
    CQTKSkinManager* manager = m_pSchema->GetSkinManager();
    const DWORD options = manager ? manager->GetSkinOptions() : 0;
    if (options & QTK_SKIN_APPLY_METRICS)
    {
        const int sys = QTK_CLASS_SYSMETRICS;
        int value = 0;
        // The added 1 on both caption heights is part of the rule.
        value = m_cyOsCaption;
        // value is seeded with the OS height, so that height is what gets scaled if the schema
        // call leaves it unwritten; a schema height of 18 becomes DpiScaleVertical(19).
        m_pSchema->GetIntProperty(sys, 0, 0, QTK_PROP_CAPTIONBARHEIGHT, value);
        m_cyCaption = DpiScaleVertical(value + 1);
        value = m_cyOsSmallCaption;
        m_pSchema->GetIntProperty(sys, 0, 0, QTK_PROP_SMCAPTIONBARHEIGHT, value);
        m_cySmallCaption = DpiScaleVertical(value + 1);
        // Scrollbar sizes change only on S_OK with a positive value, and one width sets both the
        // horizontal and vertical bar widths.
        if (m_pSchema->GetIntProperty(sys, 0, 0, QTK_PROP_SCROLLBARWIDTH, value) == S_OK && value > 0)
            m_cxHScroll = m_cxVScroll = DpiScaleHorizontal(value);
        if (m_pSchema->GetIntProperty(sys, 0, 0, QTK_PROP_SCROLLBARHEIGHT, value) == S_OK && value > 0)
            m_cyHScroll = m_cyVScroll = DpiScaleVertical(value);
        LOGFONTW lf;
        if (m_pSchema->GetFontProperty(sys, 0, 0, QTK_PROP_CAPTIONFONT, lf) == S_OK)
            RecreateFont(m_fntCaption, lf);
        if (m_pSchema->GetFontProperty(sys, 0, 0, QTK_PROP_SMALLCAPTIONFONT, lf) == S_OK)
            RecreateFont(m_fntSmCaption, lf);
        if (m_pSchema->GetFontProperty(sys, 0, 0, QTK_PROP_MENUFONT, lf) == S_OK)
            RecreateFont(m_fntMenu, lf);
    }

    for (int i = 0; i < QTK_SKIN_COLOR_COUNT; ++i)
    {
        COLORREF color = 0;
        // A missing schema colour falls back to the table entry, filtered by the manager when
        // there is one; a colour that the schema gives is used unfiltered.
        if (m_pSchema->GetColorProperty(QTK_CLASS_SYSMETRICS, 0, 0, QTK_PROP_FIRSTSYSCOLOR + i, color) != S_OK)
        {
            color = kDefaultColors[i];
            if (manager)
                manager->ApplyColorFilter(color);
        }
        // A brush is rebuilt only when its colour changes. The first refresh after construction
        // sees 0xFFFFFFFF as the old colour but no brush, so it only creates one.
        if (color != m_clrTheme[i] && m_brTheme[i])
        {
            CriticalSectionScope gdi(m_gdiLock);
            m_bChangingGdiObjects = TRUE;
            ::DeleteObject(m_brTheme[i]);
            m_brTheme[i] = nullptr;
            m_bChangingGdiObjects = FALSE;
        }
        m_clrTheme[i] = color;
        if (!m_brTheme[i])
            m_brTheme[i] = ::CreateSolidBrush(color);
    }

    // The edge colours copy four theme slots chosen by the standard system colour constants, so
    // they follow the schema as well.
    m_clrEdgeLight = m_clrTheme[COLOR_3DLIGHT];
    m_clrEdgeHighLight = m_clrTheme[COLOR_BTNHIGHLIGHT];
    m_clrEdgeShadow = m_clrTheme[COLOR_BTNSHADOW];
    m_clrEdgeDkShadow = m_clrTheme[COLOR_3DDKSHADOW];
    {
        CriticalSectionScope gdi(m_gdiLock);
        m_bChangingGdiObjects = TRUE;
        m_brushFace.ReleaseShared();
        m_brushPattern.ReleaseShared();
        m_brushWindow.ReleaseShared();
        m_brushFace.AcquireSolid(m_clrTheme[COLOR_BTNFACE]);
        m_brushWindow.AcquireSolid(m_clrTheme[COLOR_WINDOW]);
        m_bChangingGdiObjects = FALSE;
    }
    m_bRefreshing = FALSE;
}
