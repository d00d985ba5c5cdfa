/*
 * Builds one CQTKAuxData per process through QTKSingletonInstance. It gathers OS version flags,
 * the common controls version, 40 indexed colors, seven cursors and ten shared fonts taken from
 * the system's non-client metrics. UpdateColors and UpdateFonts can run again later; UpdateFonts
 * releases every font first, then rebuilds them all. SetRightToLeftText keeps three drawing
 * globals in step with the object's flag. FrameMetrics and NonClientMetrics read system values
 * once, when constructed.
 */
#include "toolkit/base/aux_data.h"

#include "toolkit/base/color_manager.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/base/singletons.h"

// These three are set together by SetRightToLeftText; zero means left-to-right.
UINT g_nQTKDrawTextRTLFlags = 0;
BOOL g_bQTKRightToLeft = FALSE;
DWORD g_dwQTKExStyleRTL = 0;

namespace
{
// m_colors[i] takes indexed color kColorIndexes[i]: m_colors[0] takes 15, m_colors[19] takes 19,
// and m_colors[20] to m_colors[39] take 30 to 49.
const int kColorIndexes[40] = {15, 16, 21, 20, 22, 18, 17, 13, 14, 4,  7,  5,  6,  8,  2,  3,  27, 28, 9,  19,
                               30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};

HCURSOR LoadToolkitCursor(UINT id)
{
    return ResourceManagerInstance()->LoadCursor(id);
}
} // namespace

CQTKAuxData::CQTKAuxData()
    : m_cxHThumb(0), m_cyVThumb(0), m_cyMenu(0), m_bUseTahoma(FALSE), m_bRightToLeftText(FALSE),
      m_nComCtlVersion(-1)
{
    for (auto& c : m_cursors)
        c = nullptr;
    for (auto& c : m_colors)
        c = 0;
    OsVersionChecker* os = OsVersionInstance();
    m_bIsWin95 = os->IsWin95();
    m_bIsWin98 = os->IsWin98();
    m_bIsNT4 = os->IsNT4();
    m_bIsWin2000 = os->IsWin2000();
    m_bIsXP = os->IsXP();
    m_nComCtlVersion = static_cast<int>(GetComCtlVersion());
    UpdateColors();
    m_sizeSmallIcon.cx = ::GetSystemMetrics(SM_CXSMICON);
    m_sizeSmallIcon.cy = ::GetSystemMetrics(SM_CYSMICON);
    // Fixed at 18 by 18 rather than read from system metrics.
    m_sizeMenuCheck.cx = 18;
    m_sizeMenuCheck.cy = 18;
    m_cxHThumb = ::GetSystemMetrics(SM_CXHTHUMB);
    m_cyVThumb = ::GetSystemMetrics(SM_CYVTHUMB);
    m_cyMenu = ::GetSystemMetrics(SM_CYMENU);
    LoadCursors();
    UpdateFonts(nullptr, nullptr);
}

CQTKAuxData::~CQTKAuxData()
{
    ReleaseFonts();
}

void CQTKAuxData::UpdateColors()
{
    // Refreshes the toolkit's color table before copying from it.
    RefreshToolkitColors(FALSE);
    for (int i = 0; i < 40; ++i)
        m_colors[i] = GetIndexedColor(kColorIndexes[i]);
}

BOOL CQTKAuxData::LoadCursors()
{
    // Every slot is cleared first, so a failure leaves the failing slot and all later ones null;
    // loading stops at the first failure.
    for (auto& c : m_cursors)
        c = nullptr;
    const UINT first[3] = {9312, 9310, 9311};
    for (int i = 0; i < 3; ++i)
        if (!(m_cursors[i] = LoadToolkitCursor(first[i])))
            return FALSE;
    // Slot 3 prefers the system hand cursor and falls back to a toolkit resource; slot 6 has no
    // fallback.
    m_cursors[3] = ::LoadCursorW(nullptr, IDC_HAND);
    if (!m_cursors[3] && !(m_cursors[3] = LoadToolkitCursor(9973)))
        return FALSE;
    if (!(m_cursors[4] = LoadToolkitCursor(9970)))
        return FALSE;
    if (!(m_cursors[5] = LoadToolkitCursor(9971)))
        return FALSE;
    m_cursors[6] = ::LoadCursorW(nullptr, IDC_SIZEALL);
    return m_cursors[6] != nullptr;
}

void CQTKAuxData::ReleaseFonts()
{
    CQTKFont* fonts[] = {&m_fontMenu,     &m_fontMenuBold,      &m_fontMenuUnderline, &m_fontVert,
                         &m_fontVertBold, &m_fontIconTitle,     &m_fontIconTitleBold, &m_fontSymbol,
                         &m_fontStatus,   &m_fontSmallCaption};
    // Only fonts that hold a handle are released, so this does nothing before the first
    // UpdateFonts.
    for (CQTKFont* f : fonts)
        if (f->GetHandleOrNull())
            f->ReleaseShared();
}

BOOL CQTKAuxData::UpdateFonts(LPCWSTR face, LPCWSTR verticalFace)
{
    // On a FALSE return, the fonts acquired up to the failing step are kept and the rest are not
    // rebuilt.
    ReleaseFonts();
    NonClientMetrics ncm;
    LOGFONTW base = ncm.lfMenuFont;
    base.lfCharSet = QTKResourceFontCharSet();
    LOGFONTW status = ncm.lfStatusFont;
    LOGFONTW smallCaption = ncm.lfSmCaptionFont;
    // A given face is applied to the menu, status and small-caption fonts only if installed. Given
    // but not installed, the system faces stay, and the Tahoma choice is skipped as well, because
    // it sits in the else branch.
    if (face && *face)
    {
        if (IsFontFamilyInstalled(face))
        {
            wcsncpy(base.lfFaceName, face, LF_FACESIZE - 1);
            wcsncpy(status.lfFaceName, face, LF_FACESIZE - 1);
            wcsncpy(smallCaption.lfFaceName, face, LF_FACESIZE - 1);
        }
    }
    else if (m_bUseTahoma && ncm.lfMenuFont.lfCharSet < 3 && IsFontFamilyInstalled(L"Tahoma"))
        wcsncpy(base.lfFaceName, L"Tahoma", LF_FACESIZE - 1);

    if (!m_fontMenu.AcquireFromLogFont(base))
        return FALSE;
    LOGFONTW lf = base;
    lf.lfWeight = FW_BOLD;
    if (!m_fontMenuBold.AcquireFromLogFont(lf))
        return FALSE;
    // Underline starts again from base, so this font is not bold.
    lf = base;
    lf.lfUnderline = 1;
    if (!m_fontMenuUnderline.AcquireFromLogFont(lf))
        return FALSE;

    // With no vertical face given, Arial is used unless the system menu face is Tahoma; then the
    // vertical fonts keep base's face, which may be the caller's face. The menu fonts are already
    // made, so changing base here leaves them as they are.
    LPCWSTR vertical = verticalFace;
    if (!vertical && _wcsicmp(ncm.lfMenuFont.lfFaceName, L"Tahoma") != 0)
        vertical = L"Arial";
    if (vertical && IsFontFamilyInstalled(vertical))
        wcsncpy(base.lfFaceName, vertical, LF_FACESIZE - 1);
    lf = base;
    // Escapement and orientation are in tenths of a degree: the text line runs at 270 degrees and
    // the glyphs at 90.
    lf.lfEscapement = 2700;
    lf.lfOrientation = 900;
    if (!m_fontVert.AcquireFromLogFont(lf))
        return FALSE;
    lf.lfWeight = FW_BOLD;
    if (!m_fontVertBold.AcquireFromLogFont(lf))
        return FALSE;

    // The icon title fonts ignore both face arguments.
    LOGFONTW icon = {};
    GetIconTitleLogFont(&icon);
    if (!m_fontIconTitle.AcquireFromLogFont(icon))
        return FALSE;
    icon.lfWeight = FW_BOLD;
    if (!m_fontIconTitleBold.AcquireFromLogFont(icon))
        return FALSE;

    if (!m_fontStatus.AcquireFromLogFont(status))
        return FALSE;
    if (!m_fontSmallCaption.AcquireFromLogFont(smallCaption))
        return FALSE;

    LOGFONTW symbol = {};
    LOGFONTW iconActual = {};
    // The height is read back from the icon title font after it is created.
    m_fontIconTitle.QueryLogFont(&iconActual);
    symbol.lfHeight = iconActual.lfHeight;
    symbol.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(symbol.lfFaceName, L"Marlett", LF_FACESIZE - 1);
    if (!m_fontSymbol.AcquireFromLogFont(symbol))
        return FALSE;
    return TRUE;
}

void CQTKAuxData::SetRightToLeftText(BOOL on)
{
    m_bRightToLeftText = on;
    g_nQTKDrawTextRTLFlags = on ? DT_RTLREADING : 0;
    g_bQTKRightToLeft = on ? 1 : 0;
    g_dwQTKExStyleRTL = on ? WS_EX_RTLREADING : 0;
}

CQTKAuxData* AuxDataInstance()
{
    return QTKSingletonInstance<CQTKAuxData>();
}

// Each value is read once; as a singleton it does not follow later changes to system metrics.
FrameMetrics::FrameMetrics()
    : cyBorder(::GetSystemMetrics(SM_CYBORDER)), cyCaption(::GetSystemMetrics(SM_CYCAPTION)),
      cyFrame(::GetSystemMetrics(SM_CYFRAME)), cxSmallIcon(::GetSystemMetrics(SM_CXSMICON)),
      cySmallIcon(::GetSystemMetrics(SM_CYSMICON)), cxIcon(::GetSystemMetrics(SM_CXICON)),
      cyIcon(::GetSystemMetrics(SM_CYICON))
{
}

FrameMetrics* FrameMetricsInstance()
{
    return QTKSingletonInstance<FrameMetrics>();
}

NonClientMetrics::NonClientMetrics()
{
    NONCLIENTMETRICSW* self = this;
    ZeroMemory(self, sizeof(NONCLIENTMETRICSW));
    const OSVERSIONINFOEXW* version = OsVersionInstance()->GetVersionInfo();
    // 500 bytes leaves out the final 4-byte field of the 504-byte structure for systems with major
    // version below 6. A missing version counts as 6 or later.
    cbSize = (version && version->dwMajorVersion < 6) ? 500 : 504;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 504, self, 0);
}
