// Fonts, text-based metrics and the colour-table defaults of a paint manager, all rebuilt from
// the system settings by RefreshMetrics.
#include "toolkit/themes/paint_manager.h"
#include "toolkit/themes/gallery_paint_manager.h"
#include "toolkit/themes/message_bar_paint_manager.h"
#include "toolkit/themes/progress_paint_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"
#include "toolkit/themes/slider_paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "toolkit/base/aux_data.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/base/font_cache.h"
#include "toolkit/base/locks.h"
#include "toolkit/base/singletons.h"
#include "toolkit/themes/draw_support.h"
#include <vector>
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"

namespace
{
// Written into lfQuality of every font description UpdateFonts and SetFontIndirect build, but only
// when UseClearType allows it.
const BYTE kClearTypeQuality = 5;   // CLEARTYPE_QUALITY

// Default reader behind s_pfnReadNonClientMetrics: it builds a NonClientMetrics value and assigns
// it to the caller's structure, which UpdateFonts and SetFontHeight then take font descriptions
// from.
void ReadSystemNonClientMetrics(NONCLIENTMETRICSW* pMetrics)
{
    const NonClientMetrics metrics;
    *pMetrics = metrics;
}

// True only when the manager asks for ClearType and the running system is XP or later; otherwise
// each font keeps the quality its description came with.
BOOL UseClearType(BOOL bClearTypeFont)
{
    return bClearTypeFont && OsVersionInstance()->IsXPOrLater();
}
} // namespace

// A static pointer, so every paint manager reads its system fonts through the same function, and
// replacing it changes the source for all of them.
CQTKPaintManager::NonClientMetricsReader CQTKPaintManager::s_pfnReadNonClientMetrics = &ReadSystemNonClientMetrics;

// ---- CQTKPaintManagerFont ----------------------------------------------------------------------

BOOL CQTKPaintManagerFont::ApplyDefaultFont(const LOGFONTW* pLogFont)
{
    // A null description leaves the font as it is. A font that has a handle and is not marked
    // standard was set by SetCustomFont and is kept, so a system refresh never overwrites it; only
    // empty or standard fonts are rebuilt.
    if (!pLogFont || (m_hObject && !m_bStandardFont))
        return TRUE;
    DeleteObject();
    return CreateFontIndirect(pLogFont);
}

// Marks the font non-standard before creating it, so later ApplyDefaultFont calls leave it alone;
// a null description leaves the font deleted and returns FALSE.
BOOL CQTKPaintManagerFont::SetCustomFont(const LOGFONTW* pLogFont)
{
    DeleteObject();
    m_bStandardFont = FALSE;
    return pLogFont ? CreateFontIndirect(pLogFont) : FALSE;
}

// ---- Refresh ---------------------------------------------------------------------------------

void CQTKPaintManager::RefreshMetrics()
{
    UpdateFonts();
    UpdateColors();

    if (m_pShadowManager)
        m_pShadowManager->m_clrShadow = 0;

    m_rcCommandBarMargins = CRect(DpiScaleHorizontal(3), DpiScaleVertical(3), DpiScaleHorizontal(3),
                                  DpiScaleVertical(3));

    m_clrMessageBarTextColor = LookupColor(COLOR_INFOTEXT);
    m_clrCaptionBackColor.SetStandardValue(LookupColor(COLOR_BTNSHADOW));
    m_clrCaptionTextColor.SetStandardValue(LookupColor(COLOR_BTNHIGHLIGHT));
    m_grcDisabledIconGradient.SetBaseColors(LookupColor(COLOR_BTNFACE), LookupColor(COLOR_BTNSHADOW), 0.5f);

    // Both theme handles are closed on each refresh so that a changed visual style is read afresh;
    // the button theme is reopened only for themed check boxes.
    m_pThemeStatus->CloseThemeData();
    m_pThemeButton->CloseThemeData();
    if (m_bThemedCheckBoxes)
        m_pThemeButton->OpenThemeData(nullptr, L"BUTTON");

    if (m_pScrollBarPaintManager)
        m_pScrollBarPaintManager->RefreshMetrics();
    if (m_pGalleryPaintManager)
        m_pGalleryPaintManager->RefreshMetrics();
    if (m_pSliderPaintManager)
        m_pSliderPaintManager->RefreshMetrics();
    if (m_pProgressPaintManager)
        m_pProgressPaintManager->RefreshMetrics();
    if (m_pFramePaintManager)
        m_pFramePaintManager->RefreshMetrics();
    if (m_pStatusBarPaintManager)
        m_pStatusBarPaintManager->RefreshMetrics();
    if (m_pMessageBarPaintManager)
        m_pMessageBarPaintManager->RefreshMetrics();

    // A themed status bar writes in the visual style's text colour when the style has one.
    if (m_bThemedStatusBar && m_pStatusBarPaintManager) {
        // This runs after the status bar manager's own RefreshMetrics, so the visual style's text
        // colour overrides what that refresh set; if the theme is not open or the call fails, the
        // refreshed colour stays.
        m_pThemeStatus->OpenThemeData(nullptr, L"STATUS");
        COLORREF clrText = 0;
        if (m_pThemeStatus->IsThemedAndOpen() && SUCCEEDED(m_pThemeStatus->GetThemeColor(1, 0, 3803, &clrText)))
            m_pStatusBarPaintManager->m_clrText.SetStandardValue(clrText);
    }

    if (m_pRibbonPaintManager)
        m_pRibbonPaintManager->RefreshMetrics();
}

void CQTKPaintManager::UpdateFonts()
{
    NONCLIENTMETRICSW ncm;
    s_pfnReadNonClientMetrics(&ncm);
    const BYTE nCharSet = QTKResourceFontCharSet();
    const BOOL bClearType = UseClearType(m_bClearTypeFont);

    // The menu font drives the regular fonts and the row and control heights only while the
    // standard font is in use; otherwise those keep their last values.
    if (m_bUseStandardFont) {
        LOGFONTW lf = ncm.lfMenuFont;
        // Menu fonts below 10 pixels are unreadable in bars; positive (cell) heights stay.
        if (lf.lfHeight < 0 && lf.lfHeight > -10)
            lf.lfHeight = -10;
        lf.lfCharSet = nCharSet;
        if (bClearType)
            lf.lfQuality = kClearTypeQuality;
        // A positive m_nFontHeight replaces the system height as a character height; zero or a
        // negative value leaves the clamped menu height.
        if (m_nFontHeight > 0)
            lf.lfHeight = -m_nFontHeight;

        // For h = 12: row 12*110/96 = 13, control 12*190/96 = 23, drop-down width
        // DpiScaleVertical(max(11, 6)) and height (12 + DpiScaleVertical(2)) * 2. The row height
        // is replaced by SetFontIndirect just below whenever it can measure text, but the
        // drop-down width is taken from this estimate first.
        const int h = std::abs(static_cast<int>(lf.lfHeight));
        m_nPopupRowHeight = std::max(10, h * 110 / 96);
        m_nControlHeight = std::max(18, h * 190 / 96);
        m_nSplitDropDownWidth = DpiScaleVertical(std::max(11, m_nPopupRowHeight / 2));
        m_nSplitDropDownHeight = (h + DpiScaleVertical(2)) * 2;

        SetFontIndirect(&lf, TRUE);
    }

    LOGFONTW lfIcon;
    // When the icon title font cannot be read, both icon fonts stay as they were.
    if (GetIconTitleLogFont(&lfIcon)) {
        if (bClearType)
            lfIcon.lfQuality = kClearTypeQuality;
        // Any non-zero height applies here, while the menu font above takes only a positive one.
        if (m_nFontHeight != 0)
            lfIcon.lfHeight = -m_nFontHeight;
        lfIcon.lfCharSet = nCharSet;
        m_fntIconFont.ApplyDefaultFont(&lfIcon);
        lfIcon.lfWeight = FW_BOLD;
        // SetFontIndirect, called above, deleted the bold icon font, so it has no handle here and
        // is rebuilt from the same description at bold weight.
        m_fntIconBoldFont.ApplyDefaultFont(&lfIcon);
    }

    // The small caption and status fonts take only the character set and ClearType quality;
    // m_nFontHeight never changes them.
    LOGFONTW lfSmallCaption = ncm.lfSmCaptionFont;
    LOGFONTW lfStatus = ncm.lfStatusFont;
    lfSmallCaption.lfCharSet = nCharSet;
    lfStatus.lfCharSet = nCharSet;
    if (bClearType) {
        lfSmallCaption.lfQuality = kClearTypeQuality;
        lfStatus.lfQuality = kClearTypeQuality;
    }
    m_fntSmallCaptionFont.ApplyDefaultFont(&lfSmallCaption);
    m_fntStatusFont.ApplyDefaultFont(&lfStatus);
}

// The flag is stored even for a null description. The caller's structure is changed in place: its
// quality and, on the standard path, its face name.
void CQTKPaintManager::SetFontIndirect(LOGFONTW* pLogFont, BOOL bUseStandardFont)
{
    m_bUseStandardFont = bUseStandardFont;
    if (!pLogFont)
        return;

    if (UseClearType(m_bClearTypeFont))
        pLogFont->lfQuality = kClearTypeQuality;

    // This manager's hold on the four shared fonts is dropped before new ones are acquired below.
    m_fntRegularFont.ReleaseShared();
    m_fntBoldFont.ReleaseShared();
    m_fntVerticalFont.ReleaseShared();
    m_fntVerticalBoldFont.ReleaseShared();
    // Built again by the next UpdateFonts.
    m_fntIconBoldFont.DeleteObject();

    // This method never clears m_bDefaultFaceUsed, so once a description matched m_strFontFace,
    // later standard-font calls get that face copied in whatever face they name, provided the
    // family is installed.
    if (m_strFontFace == pLogFont->lfFaceName)
        m_bDefaultFaceUsed = TRUE;
    if (bUseStandardFont && m_bDefaultFaceUsed && IsFontFamilyInstalled(m_strFontFace.GetString()))
        ::lstrcpynW(pLogFont->lfFaceName, m_strFontFace.GetString(), LF_FACESIZE);

    m_fntRegularFont.AcquireFromLogFont(*pLogFont);

    // The bold copy keeps every other field of the final regular description.
    LOGFONTW lf = *pLogFont;
    const LONG nWeight = lf.lfWeight;
    lf.lfWeight = FW_BOLD;
    m_fntBoldFont.AcquireFromLogFont(lf);

    // Text running top to bottom.
    lf.lfWeight = nWeight;
    // Both angles are in tenths of a degree; the vertical face comes from GetDefaultGuiFontFace
    // rather than from the caller's description.
    lf.lfOrientation = 900;
    lf.lfEscapement = 2700;
    std::wstring verticalFace;
    GetDefaultGuiFontFace(verticalFace, m_bDefaultFaceUsed);
    ::lstrcpynW(lf.lfFaceName, verticalFace.c_str(), LF_FACESIZE);
    m_fntVerticalFont.AcquireFromLogFont(lf);
    lf.lfWeight = FW_BOLD;
    m_fntVerticalBoldFont.AcquireFromLogFont(lf);

    // The row height becomes the height of one space in the new regular font plus 6 scaled pixels.
    // The old font is selected back before the screen DC is released; if no DC is available, the
    // previous row height stays.
    if (HDC hdc = ::GetDC(nullptr)) {
        HGDIOBJ hOld = ::SelectObject(hdc, static_cast<HFONT>(m_fntRegularFont));
        SIZE sz = {0, 0};
        ::GetTextExtentPoint32W(hdc, L" ", 1, &sz);
        ::SelectObject(hdc, hOld);
        ::ReleaseDC(nullptr, hdc);
        m_nPopupRowHeight = sz.cy + DpiScaleVertical(6);
    }
}

// The toolkit's colours are refreshed first, then each is copied into m_colors as its standard
// value, which leaves any value an application set on an entry in place.
void CQTKPaintManager::UpdateColors()
{
    RefreshToolkitColors(FALSE);
    CQTKColorManager* pColors = ColorManagerInstance();
    for (int i = 0; i < QTK_COLOR_COUNT; ++i)
        m_colors[i].SetStandardValue(pColors->GetColor(i));
}

// The full refresh applies the new height to the regular and icon fonts; the frame's caption font
// is then handled separately.
void CQTKPaintManager::SetFontHeight(int nFontHeight)
{
    m_nFontHeight = nFontHeight;
    RefreshMetrics();

    if (!m_pFramePaintManager)
        return;
    CQTKPaintManagerFont& captionFont = m_pFramePaintManager->m_fntCaptionFont;
    // Zero returns the caption font to the system one.
    if (nFontHeight == 0) {
        captionFont.SetStandardFont();
        return;
    }
    LOGFONTW lf;
    // Starts from the caption font's current description, or from the system caption font when it
    // has no handle or its description cannot be read. For SetFontHeight(14) the result has
    // lfHeight -14 and is marked custom, so later refreshes keep it.
    if (!captionFont.m_hObject || captionFont.GetLogFont(&lf) == 0)
    {
        NONCLIENTMETRICSW ncm;
        s_pfnReadNonClientMetrics(&ncm);
        lf = ncm.lfCaptionFont;
    }
    lf.lfHeight = -nFontHeight;
    captionFont.SetCustomFont(&lf);
}

int CQTKPaintManager::GetFontHeight()
{
    return m_nFontHeight;
}

int CQTKPaintManager::GetSplitDropDownHeight()
{
    return m_nSplitDropDownHeight;
}

int CQTKPaintManager::GetControlHeight()
{
    return m_nControlHeight;
}

int CQTKPaintManager::GetPopupRowHeight()
{
    return m_nPopupRowHeight;
}

int CQTKPaintManager::GetEditHeight()
{
    // The edit height is always 4 scaled pixels taller than a popup row.
    return m_nPopupRowHeight + DpiScaleVertical(4);
}

// ---- Font choice -----------------------------------------------------------------------------

// Bars have no text orientation of their own yet: all of them are automatic (0), which writes
// vertically when docked at a side.
CFont* CQTKPaintManager::GetCommandBarFont(CQTKCommandBar* pBar)
{
    if (pBar && IsVerticalBarText(0, pBar->GetPosition()))
        return m_fntVerticalFont.GetFont();
    return m_fntRegularFont.GetFont();
}

int CQTKPaintManager::GetControlTextOrientation(CQTKControl* pControl)
{
    // With orientation 0, a control on a bar at position 2 or 3 gets 1 (vertical) and any other
    // control gets 2.
    CQTKCommandBar* pBar = pControl ? pControl->GetParent() : nullptr;
    return ControlTextOrientationOf(0, pBar ? pBar->GetPosition() : qtkBarNone);
}

CFont* CQTKPaintManager::GetControlFont(CQTKControl* pControl)
{
    // A null control gets the regular font. Otherwise orientation 1 chooses the vertical fonts and
    // DefaultItem chooses bold.
    if (!pControl)
        return m_fntRegularFont.GetFont();
    CQTKCommandBar* pBar = pControl->GetParent();
    return ChooseControlFont(pControl->GetType(), pBar ? pBar->GetType() : qtkBarTypeNormal,
                             GetControlTextOrientation(pControl) == 1, pControl->DefaultItem);
}

// Orientation 1 is always vertical and 0 is vertical only at positions 2 and 3: (0, 2) gives TRUE,
// (0, 1) FALSE, (2, 3) FALSE.
BOOL CQTKPaintManager::IsVerticalBarText(int nBarTextOrientation, int nBarPosition)
{
    if (nBarTextOrientation == 1)
        return TRUE;
    return nBarTextOrientation == 0 && (nBarPosition == 2 || nBarPosition == 3);
}

// Agrees with IsVerticalBarText: a result of 1 means vertical. A non-zero orientation passes
// through unchanged.
int CQTKPaintManager::ControlTextOrientationOf(int nBarTextOrientation, int nBarPosition)
{
    if (nBarTextOrientation != 0)
        return nBarTextOrientation;
    return (nBarPosition == 2 || nBarPosition == 3) ? 1 : 2;
}

CFont* CQTKPaintManager::ChooseControlFont(int nControlType, int nBarType, BOOL bVertical, BOOL bBold)
{
    // Controls of type 2 on a bar of type 0 use the application's menu bar font when one is set,
    // and otherwise are always bold, whatever bBold says.
    if (m_bCustomMenuBarFont && nControlType == 2 && nBarType == 0) {
        if (m_pMenuBarFont)
            return m_pMenuBarFont;
        return bVertical ? m_fntVerticalBoldFont.GetFont() : m_fntBoldFont.GetFont();
    }
    if (bVertical)
        return bBold ? m_fntVerticalBoldFont.GetFont() : m_fntVerticalFont.GetFont();
    return bBold ? m_fntBoldFont.GetFont() : m_fntRegularFont.GetFont();
}

namespace
{
// The MDI buttons' symbol fonts, one per height a paint DC asked for (one per resolution in
// practice), held for the process so the font cache keeps each instead of making one per paint.
class KeptSymbolFonts
{
public:
    // More heights than this are made per paint again rather than kept without bound.
    static const size_t MaxKept = 8;

    ~KeptSymbolFonts()
    {
        for (CQTKFont* font : m_fonts)
            delete font;
    }

    // The probe's handle identifies the font: a handle already kept is returned while the probe's
    // own hold ends at scope exit. Past MaxKept, or on any failure, the result is nullptr and the
    // caller makes its own font.
    HFONT Get(CDC* pDC)
    {
        CQTKFont probe;
        if (!probe.AcquirePointFont(80, L"Marlett", pDC))
            return nullptr;
        const HFONT wanted = probe;
        // Only the list is locked; the probe is acquired before the lock is taken.
        CriticalSectionScope lock(m_lock);
        for (CQTKFont* font : m_fonts)
            if (static_cast<HFONT>(*font) == wanted)
                return wanted;
        if (m_fonts.size() >= MaxKept)
            return nullptr;
        // A second holder of the same cache entry: it outlives the probe, so the font stays.
        auto* kept = new CQTKFont();
        LOGFONTW lf = {};
        // The kept copy is built from the probe's description and is discarded unless it resolves
        // to the very same handle, so only fonts actually held for the process are returned.
        if (!::GetObjectW(wanted, sizeof(lf), &lf) || !kept->AcquireFromLogFont(lf) ||
            static_cast<HFONT>(*kept) != wanted) {
            delete kept;
            return nullptr;
        }
        m_fonts.push_back(kept);
        return wanted;
    }

private:
    CriticalSectionWrapper m_lock;
    std::vector<CQTKFont*> m_fonts;
};

// The font cache is created first, so it is destroyed after the fonts that hold its entries.
void CreateSymbolFontDependencies(CQTKSingletonPointer*)
{
    FontCacheInstance();
}
}  // namespace

HFONT QTKKeptMDISymbolFont(CDC* pDC)
{
    return QTKSingletonInstance<KeptSymbolFonts, &CreateSymbolFontDependencies>()->Get(pDC);
}

// Selects the kept font, or else a font made for this scope in m_own, which lives as long as the
// scope. If neither exists, nothing is selected and the destructor restores nothing.
QTKMDISymbolFontScope::QTKMDISymbolFontScope(CDC* pDC) : m_dc(pDC->GetSafeHdc())
{
    HFONT font = QTKKeptMDISymbolFont(pDC);
    if (!font && m_own.CreatePointFont(80, L"Marlett", pDC))
        font = static_cast<HFONT>(m_own.GetSafeHandle());
    if (font)
        m_old = ::SelectObject(m_dc, font);
}

QTKMDISymbolFontScope::~QTKMDISymbolFontScope()
{
    if (m_old)
        ::SelectObject(m_dc, m_old);
}
