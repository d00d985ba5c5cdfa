/*
 * Holds one appearance and one colour set for a tab strip, each made by id from a lookup table and
 * owned here, and hands frame drawing, client-area adjustment and navigate-button drawing to them.
 * Installing an appearance also installs that appearance's default colour set, and each setter
 * ends with RedrawAll, which refreshes every registered atom. SetFontIndirect builds four fonts
 * (normal, bold, vertical normal, vertical bold) from one LOGFONT, and RefreshMetrics feeds it the
 * icon-title font while the system font is in use. DrawItemContent serves twice: with bDraw FALSE
 * it returns a tab's length along the strip, otherwise it lays out and draws the tab's buttons,
 * icon, caption and focus rectangle.
 */
#include "toolkit/tabs_frames/tab_paint_manager.h"

#include <algorithm>

#include "toolkit/base/aux_data.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/tabs_frames/tab_appearance.h"
#include "toolkit/tabs_frames/tab_color_set.h"
#include "toolkit/tabs_frames/tab_manager.h"
#include "toolkit/tabs_frames/tab_manager.h"

namespace
{
// A LOGFONT face holds 32 WCHARs with the terminator, so at most 31 characters fit.
const size_t kMaxFaceChars = LF_FACESIZE - 1;

// DrawText flags the caption code combines (values as the system defines them).
const UINT kMeasureFormat = DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE;  // 0x520
const UINT kVerticalFormat = DT_NOCLIP | DT_NOPREFIX | DT_SINGLELINE; // 0x920

// Positions 1 and 3 are the ones whose tabs run vertically; DrawItemContent inverts this answer
// for the rotated layout.
BOOL IsVerticalPosition(int position) { return position == 1 || position == 3; }

// The size along the strip: the height when vertical, the width otherwise.
int ExtentAlong(const CSize& size, BOOL vertical) { return vertical ? size.cy : size.cx; }

// One row of the appearance factory: the ordinal id and how to make its class.
struct AppearanceRow
{
    // Matched by equality in CreateAppearance; pfnCreate returns a new heap object that the caller
    // takes over.
    int nId;
    CQTKTabPaintManagerTheme* (*pfnCreate)();
};
// One instantiation per class, so that the table can hold plain function pointers.
template <class T>
CQTKTabPaintManagerTheme* MakeAppearance()
{
    return new T;
}
// Ids 1 to 20 each appear once; any other id, including the 0 the constructor passes, gets the
// fallback theme in CreateAppearance.
const AppearanceRow kAppearanceTable[] = {
    {1, &MakeAppearance<CAppearanceSetPropertyPageSelected>},
    {2, &MakeAppearance<CAppearanceSetPropertyPageFlat>},
    {3, &MakeAppearance<CAppearanceSetPropertyPage2003>},
    {4, &MakeAppearance<CAppearanceSetStateButtons>},
    {5, &MakeAppearance<CQTKTabThemeVisualStudio2003>},
    {6, &MakeAppearance<CQTKTabThemeFlat>},
    {7, &MakeAppearance<CQTKTabThemeExcel2003>},
    {8, &MakeAppearance<CAppearanceSetVisio>},
    {9, &MakeAppearance<CAppearanceSetVisualStudio2005>},
    {10, &MakeAppearance<CAppearanceSetPropertyPage2007>},
    {11, &MakeAppearance<CAppearanceSetPropertyPageAccess2007>},
    {12, &MakeAppearance<CQTKTabThemeVisualStudio2010>},
    {13, &MakeAppearance<CQTKTabThemeVisualStudio2012>},
    {14, &MakeAppearance<CQTKTabThemeOffice2013>},
    {15, &MakeAppearance<CQTKTabThemeVisualStudio2015>},
    {16, &MakeAppearance<CQTKTabThemeNativeWindows10>},
    {17, &MakeAppearance<CQTKTabThemeVisualStudio2017>},
    {18, &MakeAppearance<CQTKTabThemeVisualStudio2019>},
    {19, &MakeAppearance<CQTKTabThemeVisualStudio2022>},
    {20, &MakeAppearance<CQTKTabThemeNativeWindows11>},
};

// One row of the colour-set factory: the bit id and how to make its class.
struct ColorSetRow
{
    // The ids are single bits, but CreateColorSet compares them for equality, not as a mask, so a
    // value with two bits set, or the 1 the constructor stores, matches no row and yields the
    // default set.
    int nId;
    CQTKTabPaintManagerColorSet* (*pfnCreate)();
};
template <class T>
CQTKTabPaintManagerColorSet* MakeColorSet()
{
    return new T;
}
const ColorSetRow kColorSetTable[] = {
    {0x2, &MakeColorSet<CColorSetVisualStudio2003>},
    {0x4, &MakeColorSet<CQTKTabColorSetOffice2003>},
    {0x8, &MakeColorSet<CColorSetWinNative>},
    {0x10, &MakeColorSet<CColorSetVisualStudio2005>},
    {0x20, &MakeColorSet<CQTKTabColorSetOffice2007>},
    {0x40, &MakeColorSet<CQTKTabColorSetVisualStudio2008>},
    {0x80, &MakeColorSet<CQTKTabColorSetOffice2007Access>},
    {0x100, &MakeColorSet<CQTKTabColorSetVisualStudio2010>},
    {0x200, &MakeColorSet<CQTKTabColorSetVisualStudio2012>},
    {0x400, &MakeColorSet<CQTKTabColorSetVisualStudio2012Dark>},
    {0x800, &MakeColorSet<CQTKTabColorSetOffice2013>},
    {0x1000, &MakeColorSet<CQTKTabColorSetVisualStudio2015>},
    {0x2000, &MakeColorSet<CQTKTabColorSetNativeWindows10>},
    {0x4000, &MakeColorSet<CQTKTabColorSetVisualStudio2017>},
    {0x8000, &MakeColorSet<CQTKTabColorSetVisualStudio2019>},
    {0x10000, &MakeColorSet<CQTKTabColorSetVisualStudio2022>},
    {0x20000, &MakeColorSet<CQTKTabColorSetNativeWindows11>},
};

// Selects a font for the life of the object.
class FontSelection
{
public:
    // Selects only when the DC, the font and its handle all exist; otherwise m_hOld stays null and
    // the destructor restores nothing. This keeps a tab's font from staying selected in the
    // caller's DC after DrawItemContent returns on any path.
    FontSelection(CDC* pDC, CFont* pFont) : m_pDC(pDC), m_hOld(nullptr)
    {
        if (pDC && pFont && pFont->m_hObject)
            m_hOld = ::SelectObject(pDC->m_hDC, pFont->m_hObject);
    }
    ~FontSelection()
    {
        if (m_hOld)
            ::SelectObject(m_pDC->m_hDC, m_hOld);
    }

private:
    CDC* m_pDC;
    HGDIOBJ m_hOld;
};

// Returns a copy with RemoveAmpersandMarkers applied to it, going through std::wstring; the
// caller's string is left unchanged.
CString WithoutMarkers(const CString& text)
{
    std::wstring s(static_cast<LPCWSTR>(text));
    RemoveAmpersandMarkers(s);
    return CString(s.c_str());
}
} // namespace

// Example: a 40-character face gives n = 31, copies characters 0 to 30 and writes the terminator
// at index 31; an empty face puts the terminator at index 0.
void QTKSetLogFontFace(LOGFONTW& lf, const std::wstring& face)
{
    // Truncating copy: a longer face name must not run past the LOGFONT's array.
    const size_t n = std::min(face.size(), kMaxFaceChars);
    face.copy(lf.lfFaceName, n);
    // std::wstring::copy writes no terminator, so this line ends the name.
    lf.lfFaceName[n] = L'\0';
}

// The order matters: the appearance and colour set must exist before RefreshMetrics, which
// refreshes them and builds the fonts.
CQTKTabPaintManager::CQTKTabPaintManager()
    : m_bHotTracking(FALSE), m_bShowIcons(TRUE), m_bBoldSelected(FALSE), m_bBoldFont(FALSE),
      m_bOfficePaletteSwitch(FALSE), m_bItemColors(FALSE), m_nClientFrame(0), m_bStaticFrame(FALSE),
      m_bReverseGradient(FALSE), m_bFillBackground(TRUE), m_bDrawTextMiddleEllipsis(FALSE),
      m_bDrawTextEndEllipsis(TRUE), m_bDrawTextNoPrefix(TRUE), m_nDrawTextFormat(DT_VCENTER),
      m_bStripAmpersands(FALSE), m_bMultiRowFixedSelection(FALSE), m_bMultiRowJustified(TRUE),
      m_bShowFocusRect(TRUE), m_nItemSpacing(0), m_bSelectOnButtonDown(TRUE), m_bClearTypeText(FALSE),
      m_bRotateImageOnVerticalDraw(FALSE), m_bClipHeader(TRUE), m_bShowTabs(TRUE), m_bBacktrackingRowFill(TRUE),
      m_nMinTabWidth(0), m_nMaxTabWidth(0), m_nFixedTabWidth(0), m_nToolTipMode(2),
      m_bVerticalTextTopToBottom(TRUE), m_pAppearance(nullptr), m_pColorSet(nullptr), m_nAppearanceId(0),
      m_nColorSetId(1), m_nPosition(0), m_nLayout(0), m_bUseSystemFont(TRUE), m_nAutomaticColorIndex(0)
{
    // Id 0 falls to the fallback theme, which then installs its own default colour set; RedrawAll
    // is a no-op here because no atoms are registered yet.
    SetAppearance(0);

    m_rcTextMargin.SetRect(DpiScaleHorizontal(6), 0, DpiScaleHorizontal(6), 0);
    const FrameMetrics* metrics = FrameMetricsInstance();
    CSize icon(metrics->cxSmallIcon, metrics->cySmallIcon);
    DpiScaler* scaler = DpiScalerInstance();
    // The small-icon size from the frame metrics goes through UnscalePoint only when the scaler is
    // not initialised or has no measuring DC.
    if (!scaler->IsInitialised() || scaler->GetMeasuringDCObject() == nullptr)
        scaler->UnscalePoint(icon);
    m_szIcon = icon;
    m_szNavigateButton = CSize(DpiScaleHorizontal(14), DpiScaleVertical(15));
    m_szTabCloseButton = CSize(DpiScaleHorizontal(12), DpiScaleVertical(12));
    m_nFixedTabWidth = DpiScaleHorizontal(70);

    // m_bUseSystemFont starts TRUE, so this builds the four fonts from the icon-title font when
    // that call succeeds.
    RefreshMetrics();
}

// Deletes the owned appearance and colour set, releases the four fonts and empties the atom list
// without calling anything on its entries.
CQTKTabPaintManager::~CQTKTabPaintManager()
{
    delete m_pAppearance;
    m_pAppearance = nullptr;
    delete m_pColorSet;
    m_pColorSet = nullptr;
    m_fntNormal.ReleaseShared();
    m_fntBold.ReleaseShared();
    m_fntVerticalNormal.ReleaseShared();
    m_fntVerticalBold.ReleaseShared();
    m_arrAtoms.RemoveAll();
}

// A linear search of the table; it always returns a new object, so SetAppearanceSet never receives
// null through SetAppearance.
CQTKTabPaintManagerTheme* CQTKTabPaintManager::CreateAppearance(int nAppearance)
{
    for (const AppearanceRow& row : kAppearanceTable)
        if (row.nId == nAppearance)
            return row.pfnCreate();
    return new CQTKTabThemeOffice2000;
}

// Same search over the colour-set table; it never returns null.
CQTKTabPaintManagerColorSet* CQTKTabPaintManager::CreateColorSet(int nColorSet)
{
    for (const ColorSetRow& row : kColorSetTable)
        if (row.nId == nColorSet)
            return row.pfnCreate();
    return new CQTKTabColorSetDefault;
}

// The id is stored before the set is made, so it records the request even when it matched no row
// and the default set was created.
CQTKTabPaintManagerColorSet* CQTKTabPaintManager::SetColor(int nColorSet)
{
    m_nColorSetId = nColorSet;
    return SetColorSet(CreateColorSet(nColorSet));
}

// Takes ownership of pColorSet. A null argument keeps the current set yet still redraws and
// returns null; a non-null one deletes the old set, is linked to this manager, and only then
// refreshes its colours.
CQTKTabPaintManagerColorSet* CQTKTabPaintManager::SetColorSet(CQTKTabPaintManagerColorSet* pColorSet)
{
    if (pColorSet) {
        delete m_pColorSet;
        m_pColorSet = pColorSet;
        pColorSet->SetPaintManager(this);
        pColorSet->RefreshColors();
    }
    RedrawAll();
    return pColorSet;
}

CQTKTabPaintManagerTheme* CQTKTabPaintManager::SetAppearance(int nAppearance)
{
    m_nAppearanceId = nAppearance;
    return SetAppearanceSet(CreateAppearance(nAppearance));
}

// The new appearance replaces the colour set with its default through SetColor, so a colour set
// chosen earlier is discarded: set the appearance first and the colour set after. RedrawAll runs
// twice, once inside SetColorSet and once here.
CQTKTabPaintManagerTheme* CQTKTabPaintManager::SetAppearanceSet(CQTKTabPaintManagerTheme* pAppearance)
{
    if (pAppearance) {
        delete m_pAppearance;
        m_pAppearance = pAppearance;
        pAppearance->SetPaintManager(this);
        pAppearance->RefreshMetrics();
        SetColor(pAppearance->GetDefaultColorSet());
    }
    RedrawAll();
    return pAppearance;
}

void CQTKTabPaintManager::DrawTabControl(CQTKTabManager* pTabManager, CDC* pDC, CRect rcControl)
{
    if (m_pAppearance)
        m_pAppearance->DrawFrameArea(pTabManager, pDC, rcControl);
}

// The static frame takes 2, 1, 2 and 2 pixels relative to the strip's position, using this
// manager's own position when no strip is given; the appearance adjusts further only for a strip
// that has at least one tab.
void CQTKTabPaintManager::AdjustClientRect(CQTKTabManager* pTabManager, CRect& rcClient)
{
    if (m_bStaticFrame)
        DeflateRectByPosition(rcClient, 2, 1, 2, 2, pTabManager ? pTabManager->GetPosition() : m_nPosition);
    if (pTabManager && pTabManager->GetItemCount() > 0 && m_pAppearance)
        m_pAppearance->AdjustClientRect(pTabManager, rcClient);
}

void CQTKTabPaintManager::DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc)
{
    if (m_pColorSet)
        m_pColorSet->DrawNavigateButton(pDC, pButton, rc);
}

// Calls Refresh on each registered atom in order; an empty list does nothing.
void CQTKTabPaintManager::RedrawAll()
{
    for (INT_PTR i = 0; i < m_arrAtoms.GetSize(); ++i)
        m_arrAtoms[i]->Refresh();
}

// The rectangle sits 3 pixels inside the given one; the text and background colours set here stay
// set in the DC afterwards.
void CQTKTabPaintManager::DrawFocusRect(CDC* pDC, CQTKTabManagerItem* /*pItem*/, CRect rc)
{
    if (!m_bShowFocusRect)
        return;
    rc.DeflateRect(3, 3);
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkColor(RGB(255, 255, 255));
    pDC->DrawFocusRect(rc);
}

void CQTKTabPaintManager::SetLayoutOption(int nLayout)
{
    m_nLayout = nLayout;
    RedrawAll();
}

void CQTKTabPaintManager::SetPosition(int nPosition)
{
    m_nPosition = nPosition;
    RedrawAll();
}

// On when the flag is set or when the colour manager reports theme colours disabled.
BOOL CQTKTabPaintManager::IsOfficePaletteSwitchOn() const
{
    return m_bOfficePaletteSwitch || ColorManagerInstance()->IsThemeColorsDisabled();
}

CFont* CQTKTabPaintManager::GetBoldFont(BOOL bVertical)
{
    return bVertical ? m_fntVerticalBold.GetFont() : m_fntBold.GetFont();
}

CFont* CQTKTabPaintManager::GetFont(BOOL bVertical)
{
    return bVertical ? m_fntVerticalNormal.GetFont() : m_fntNormal.GetFont();
}

// The double modulo keeps negative indexes in 0 to 7: -1 gives -1 % 8 = -1, plus 8 is 7, and 7 % 8
// is 7; 9 gives 1.
COLORREF CQTKTabPaintManager::GetAutomaticColor(int nIndex)
{
    // The strip's palette, with any index wrapped into it.
    return CQTKTabManager::AutomaticPaletteColor(((nIndex % 8) + 8) % 8);
}

// Reuses the deflation with every amount negated.
void CQTKTabPaintManager::InflateRectByPosition(RECT& rect, int left, int top, int right, int bottom, int position)
{
    DeflateRectByPosition(rect, -left, -top, -right, -bottom, position);
}

// When GetIconTitleLogFont fails, the existing fonts are kept unchanged.
void CQTKTabPaintManager::RefreshMetrics()
{
    if (m_bUseSystemFont) {
        LOGFONTW lf;
        if (GetIconTitleLogFont(&lf)) {
            SetFontIndirect(&lf, TRUE);
        }
    }
    if (m_pColorSet)
        m_pColorSet->RefreshColors();
    if (m_pAppearance)
        m_pAppearance->RefreshMetrics();
}

// Rewrites the caller's LOGFONT in place, so afterwards it holds FW_BOLD, the default GUI face and
// the vertical escapement. The flag is stored even when pLogFont is null.
void CQTKTabPaintManager::SetFontIndirect(LOGFONTW* pLogFont, BOOL bUseSystemFont)
{
    m_bUseSystemFont = bUseSystemFont;
    if (!pLogFont)
        return;

    if (m_bClearTypeText && OsVersionInstance()->IsXPOrLater())
        pLogFont->lfQuality = CLEARTYPE_QUALITY;

    m_fntNormal.ReleaseShared();
    m_fntBold.ReleaseShared();
    m_fntVerticalNormal.ReleaseShared();
    m_fntVerticalBold.ReleaseShared();

    // With m_bBoldFont set, the normal fonts are bold as well, and the normal and bold fonts then
    // share one weight.
    const LONG normalWeight = m_bBoldFont ? FW_BOLD : FW_NORMAL;
    pLogFont->lfWeight = normalWeight;
    m_fntNormal.AcquireFromLogFont(*pLogFont);
    pLogFont->lfWeight = FW_BOLD;
    m_fntBold.AcquireFromLogFont(*pLogFont);

    // The vertical fonts take the face from GetDefaultGuiFontFace rather than the caller's face,
    // truncated to fit the array.
    std::wstring face;
    GetDefaultGuiFontFace(face, FALSE);
    QTKSetLogFontFace(*pLogFont, face);
    // Escapement is in tenths of a degree: 2700 when text runs top to bottom, 900 otherwise, while
    // the orientation is always 900.
    pLogFont->lfEscapement = m_bVerticalTextTopToBottom ? 2700 : 900;
    pLogFont->lfOrientation = 900;
    // A character height of 1 to 10 is raised to 11, so -8 becomes -11 while -12 stays; positive
    // cell heights and 0 are not changed.
    if (pLogFont->lfHeight <= -1 && pLogFont->lfHeight >= -10)
        pLogFont->lfHeight = -11;

    pLogFont->lfWeight = normalWeight;
    m_fntVerticalNormal.AcquireFromLogFont(*pLogFont);
    pLogFont->lfWeight = FW_BOLD;
    m_fntVerticalBold.AcquireFromLogFont(*pLogFont);
}

// Measures by having the appearance draw with DT_CALCRECT, starting from lpRect or an empty
// rectangle, and returns only the width. Unless DT_NOPREFIX is set, markers are removed first, so
// the width is that of the text as drawn. m_pAppearance must not be null.
int CQTKTabPaintManager::MeasureText(CDC* pDC, CQTKTabManager* pTabManager, const CString& strText, LPRECT lpRect,
                                     UINT nFormat)
{
    CRect rc(lpRect ? *lpRect : CRect());
    const CString text = (nFormat & DT_NOPREFIX) ? strText : WithoutMarkers(strText);
    m_pAppearance->DrawItemText(pDC, pTabManager, text, rc, nFormat | DT_CALCRECT);
    return rc.Width();
}

void CQTKTabPaintManager::DrawTextMiddleEllipsis(CDC* pDC, CQTKTabManager* pTabManager, const CString& strText,
                                                 LPRECT lpRect, UINT nFormat)
{
    const int length = strText.GetLength();
    // A caption containing a backslash is handed whole to the system path ellipsis instead.
    if (length > 0 && strText.Find(L'\\') >= 0) {
        m_pAppearance->DrawItemText(pDC, pTabManager, strText, lpRect, nFormat | DT_PATH_ELLIPSIS);
        return;
    }
    const CString dots(L"...");
    // The dots are measured with GetTextExtent, not with MeasureText.
    const int ellipsis = pDC->GetTextExtent(dots).cx;
    const int room = lpRect->right - lpRect->left;
    // Whether the text fits, read on growing beginnings: a caption far wider than its tab is then
    // measured only about as far as the tab holds, never to its end (a whole measure of a very
    // long caption costs more than all the rest of the search).
    int measured = 0, measuredWidth = 0;
    // With 200 characters the prefixes measured are 64, 128 and then 200, stopping early once one
    // is wider than the room; 10 characters are measured once whole, and an empty caption also
    // once. The 64-bit min keeps 2 * n from overflowing.
    for (int n = std::min(length, 64);; n = static_cast<int>(std::min<long long>(length, 2LL * n))) {
        measured = n;
        measuredWidth = MeasureText(pDC, pTabManager, n < length ? strText.Left(n) : strText, lpRect, nFormat);
        if (measuredWidth > room || n >= length)
            break;
    }
    if (measuredWidth <= room) {
        m_pAppearance->DrawItemText(pDC, pTabManager, strText, lpRect, nFormat);
        return;
    }
    // When the dots alone fill the room, only the dots are drawn.
    if (ellipsis >= room) {
        m_pAppearance->DrawItemText(pDC, pTabManager, dots, lpRect, nFormat);
        return;
    }
    const int space = room - ellipsis;
    // n characters kept: the first n - n / 2 and the last n / 2.
    auto fitsKeeping = [&](int n) {
        return MeasureText(pDC, pTabManager, strText.Left(n - n / 2), lpRect, nFormat) +
                   MeasureText(pDC, pTabManager, strText.Right(n / 2), lpRect, nFormat) <=
               space;
    };
    // The most characters whose two parts fit beside the dots. Every measure reads parts as long
    // as what they keep, so the search takes steps that double away from a guess in proportion to
    // the beginning measured, and then halves the range it found: a few measures where the guess
    // is good, and not one per character where it is far off (wide ends around a narrow middle).
    // Keeping none always fits; n stays within the text, since two parts can measure narrower
    // than the whole (kerning).
    const int guess = static_cast<int>(
        std::min<long long>(length, static_cast<long long>(space) * measured / measuredWidth));
    // Here measuredWidth is greater than room, and room is greater than ellipsis, so the divisor
    // is at least 2. Example: 64 characters measuring 160 pixels and a space of 100 give a guess
    // of 40. tooMany = length + 1 means no count has yet been shown not to fit.
    int fits = 0, tooMany = length + 1;
    // Upward search from a fitting guess: with 40 fitting it tries 41, 43, 47 and so on; if 47
    // fails, fits is 43 and tooMany 47. Running past the end of the text leaves tooMany at length
    // + 1.
    if (fitsKeeping(guess)) {
        fits = guess;
        for (int step = 1; fits + step <= length; step *= 2) {
            if (!fitsKeeping(fits + step)) {
                tooMany = fits + step;
                break;
            }
            fits += step;
        }
    } else {
        // Downward search from a failing guess: from 40 it tries 39, 37, 33 and so on, and fits
        // stays 0 if no count is found before the step reaches zero.
        tooMany = guess;
        for (int step = 1; tooMany - step > 0; step *= 2) {
            if (fitsKeeping(tooMany - step)) {
                fits = tooMany - step;
                break;
            }
            tooMany -= step;
        }
    }
    // Bisection keeping the rule that fits fits and tooMany does not: 43 and 47 try 45, then 44 or
    // 46, and stop when the two are adjacent.
    while (tooMany - fits > 1) {
        const int n = fits + (tooMany - fits) / 2;
        if (fitsKeeping(n))
            fits = n;
        else
            tooMany = n;
    }
    // Draws the first fits - fits / 2 characters, the dots and the last fits / 2 characters as one
    // string.
    m_pAppearance->DrawItemText(pDC, pTabManager, strText.Left(fits - fits / 2) + dots + strText.Right(fits / 2),
                                lpRect, nFormat);
}

// Returns the tab's length along the strip when bDraw is FALSE; when drawing it returns 0.
int CQTKTabPaintManager::DrawItemContent(CDC* pDC, CQTKTabManagerItem* pItem, CRect rcItem, BOOL bDraw)
{
    CQTKTabManager* pTabManager = pItem->GetTabManager();
    const int layout = GetLayout();
    const int position = pTabManager->GetPosition();
    BOOL vertical = IsVerticalPosition(position);
    if (layout == QTKTabLayoutRotated)
        vertical = !vertical;

    // 1. Caption and font.
    CString caption = pItem->Caption();
    // Bold applies only to the selected tab of an active strip.
    const BOOL bold = m_bBoldSelected && pItem->IsSelected() && pTabManager->IsActive();
    CFont* pFont = bold ? GetBoldFont(vertical) : GetFont(vertical);
    FontSelection fontSelection(pDC, pFont);

    // 2. Icon.
    CSize szIcon = m_szIcon;
    // Drawing is off in this call; only its result is used, and it decides whether icon space is
    // reserved below.
    const BOOL hasIcon = pTabManager->DrawIcon(pDC, CPoint(0, 0), pItem, FALSE, szIcon);

    // 3. The tab's own buttons.
    CQTKTabManagerNavigateButtons& buttons = pItem->GetNavigateButtons();
    int buttonsLength = 0;
    BOOL showCaption = TRUE;
    // In the auto-size layout an unselected tab shows no caption and reserves no button space. The
    // extra 3 pixels match the 3-pixel inset where the buttons are placed from the end.
    if (layout != QTKTabLayoutAutoSize || pItem->IsSelected()) {
        for (INT_PTR i = 0; i < buttons.GetSize(); ++i)
            if (pTabManager->IsNavigateButtonVisible(buttons[i]))
                buttonsLength += ExtentAlong(buttons[i]->GetSize(), vertical);
        if (buttonsLength > 0)
            buttonsLength += 3;
    } else {
        showCaption = FALSE;
    }

    const UINT measureFormat = kMeasureFormat | (m_bDrawTextNoPrefix ? DT_NOPREFIX : 0);
    const int iconExtent = hasIcon ? ExtentAlong(szIcon, vertical) : 0;
    const CRect& inner = m_rcButtonMargin;
    const CRect& text = m_rcTextMargin;

    // 4. Measuring.
    if (!bDraw) {
        int length = 0;
        // The fixed layout ignores the caption, the icon and the buttons.
        if (layout == QTKTabLayoutFixed) {
            length = m_nFixedTabWidth + inner.left + inner.right;
        } else if (layout == QTKTabLayoutAutoSize && pItem->IsSelected()) {
            CFont* pMeasureFont =
                (m_bBoldSelected && pTabManager->IsActive()) ? GetBoldFont(vertical) : GetFont(vertical);
            FontSelection measureSelection(pDC, pMeasureFont);
            int widest = 0;
            for (int i = 0; i < pTabManager->GetItemCount(); ++i) {
                CRect rc(0, 0, 0, 0);
                m_pAppearance->DrawItemText(pDC, pTabManager, pTabManager->GetItem(i)->Caption(), rc, measureFormat);
                widest = std::max(widest, static_cast<int>(rc.Width()));
            }
            length = text.right + text.left + inner.right + inner.left + iconExtent + widest + buttonsLength;
        } else if (layout == QTKTabLayoutAutoSize) {
            // Unselected auto-size tabs take 8 scaled pixels plus the stored icon size, whether or
            // not the tab has an icon.
            length = (vertical ? DpiScaleVertical(8) : DpiScaleHorizontal(8)) + ExtentAlong(m_szIcon, vertical) +
                     inner.right + inner.left;
        } else {
            int captionWidth = 0;
            if (pItem->m_pMarkupElement) {
                SetMarkupDefaultFont(pTabManager->GetMarkupContext(), pFont ? (HFONT)pFont->m_hObject : nullptr,
                                     pDC->GetTextColor());
                // Markup is measured with no width or height limit.
                captionWidth = MeasureMarkupElement(pItem->m_pMarkupElement, INT_MAX, INT_MAX).cx;
            } else {
                CRect rc(0, 0, 0, 0);
                m_pAppearance->DrawItemText(pDC, pTabManager, caption, rc, measureFormat);
                captionWidth = rc.Width();
            }
            length = captionWidth + text.left + text.right + inner.left + inner.right + iconExtent + buttonsLength;
        }
        // The minimum is applied before the maximum, so when the minimum is larger the maximum
        // wins: a minimum of 100 and a maximum of 80 give 80.
        if (m_nMinTabWidth > 0)
            length = std::max(length, m_nMinTabWidth);
        if (m_nMaxTabWidth > 0)
            length = std::min(length, m_nMaxTabWidth);
        return length;
    }

    // 5./6. Drawing.
    CRect rcFocus = rcItem;
    CRect rc = rcItem;
    // Buttons are placed from the far end inward, last first; a hidden button gets an empty
    // rectangle and is not drawn.
    if (buttonsLength > 0) {
        m_pColorSet->SetItemTextColor(pDC, pItem);
        if (!vertical) {
            int end = rc.right - 3;
            const int innerTop = rc.top + inner.top;
            const int innerBottom = rc.bottom - inner.bottom;
            const int middle = (innerTop + innerBottom) / 2;
            for (INT_PTR i = buttons.GetSize() - 1; i >= 0; --i) {
                CQTKTabManagerNavigateButton* pButton = buttons[i];
                if (!pTabManager->IsNavigateButtonVisible(pButton)) {
                    pButton->SetButtonRect(0, 0, 0, 0);
                    continue;
                }
                const CSize size = pButton->GetSize();
                // Each button is centred on the middle of the band inside the margins: a middle of
                // 20 and a height of 12 give a top of 14 and a bottom of 26.
                pButton->SetButtonRect(end - size.cx, middle - size.cy / 2, end, middle - size.cy / 2 + size.cy);
                end -= size.cx;
                pButton->DrawButton(pDC);
            }
            // The caption loses the buttons' total length, including the 3-pixel gap.
            rc.right -= buttonsLength;
        } else {
            int end = rc.bottom - 3;
            // Which of the top and bottom margins falls on the left depends on whether the
            // position is 1.
            const int innerLeft = rc.left + (position == 1 ? inner.top : inner.bottom);
            const int innerRight = rc.right - (position == 1 ? inner.bottom : inner.top);
            const int middle = (innerLeft + innerRight) / 2;
            for (INT_PTR i = buttons.GetSize() - 1; i >= 0; --i) {
                CQTKTabManagerNavigateButton* pButton = buttons[i];
                if (!pTabManager->IsNavigateButtonVisible(pButton)) {
                    pButton->SetButtonRect(0, 0, 0, 0);
                    continue;
                }
                const CSize size = pButton->GetSize();
                pButton->SetButtonRect(middle - size.cx / 2, end - size.cy, middle - size.cx / 2 + size.cx, end);
                end -= size.cy;
                pButton->DrawButton(pDC);
            }
            rc.bottom -= buttonsLength;
        }
        // The focus rectangle then excludes the buttons.
        rcFocus = rc;
    }

    m_pColorSet->SetItemTextColor(pDC, pItem);
    // Length beyond the content is split between both ends, centring the content: a length of 120
    // with content of 100 trims 10 pixels from each side.
    const int surplus = pItem->m_nLength - pItem->m_nContentLength;
    if (surplus > 0) {
        if (!vertical)
            rc.DeflateRect(surplus / 2, 0);
        else
            rc.DeflateRect(0, surplus / 2);
    }

    if (!vertical) {
        rc.left += text.left + inner.left;
        // At the bottom position the top and bottom margins swap sides.
        if (position == QTKTabPositionBottom) {
            rc.top += inner.bottom;
            rc.bottom -= inner.top;
        } else {
            rc.top += inner.top;
            rc.bottom -= inner.bottom;
        }
        if (hasIcon) {
            const CPoint pt(rc.left - 1, (rc.top + rc.bottom) / 2 - szIcon.cy / 2);
            // The icon is drawn only when it is narrower than the space left, but its space is
            // taken either way.
            if (szIcon.cx < rc.Width())
                pTabManager->DrawIcon(pDC, pt, pItem, TRUE, szIcon);
            rc.left += szIcon.cx + 2;
        }
        // The caption is drawn only when some width remains after the icon.
        if (showCaption && rc.left < rc.right) {
            rc.right -= text.right + inner.right;
            if (hasIcon)
                rc.right -= 2;
            if (pItem->m_pMarkupElement) {
                SetMarkupDefaultFont(pTabManager->GetMarkupContext(), pFont ? (HFONT)pFont->m_hObject : nullptr,
                                     pDC->GetTextColor());
                CRect rcMarkup = rc;
                // Markup is centred vertically only when the format includes DT_VCENTER.
                if (m_nDrawTextFormat & DT_VCENTER) {
                    const SIZE size = MeasureMarkupElement(pItem->m_pMarkupElement, rc.Width(), rc.Height());
                    rcMarkup.top = (rc.top + rc.bottom - size.cy) / 2;
                    rcMarkup.bottom = rcMarkup.top + size.cy;
                }
                RenderMarkupElement(pItem->m_pMarkupElement, pDC->m_hDC, &rcMarkup);
            } else if (m_bDrawTextMiddleEllipsis) {
                DrawTextMiddleEllipsis(pDC, pTabManager, caption, rc,
                                       (m_bDrawTextNoPrefix ? 0x820 : 0x20) | m_nDrawTextFormat);
            } else {
                // Markers are removed here, and prefix processing is then turned off so nothing is
                // read from the text again.
                if (m_bStripAmpersands)
                    caption = WithoutMarkers(caption);
                const UINT format = ((m_bStripAmpersands || m_bDrawTextNoPrefix) ? 0x820 : 0x20) | m_nDrawTextFormat |
                                    (m_bDrawTextEndEllipsis ? DT_END_ELLIPSIS : 0);
                m_pAppearance->DrawItemText(pDC, pTabManager, caption, rc, format);
            }
        }
    } else {
        rc.top += text.left + inner.left;
        if (position == QTKTabPositionRight) {
            rc.left += inner.bottom;
            rc.right -= inner.top;
        } else {
            rc.left += inner.top;
            rc.right -= inner.bottom;
        }
        if (hasIcon) {
            const int x = (rc.left + rc.right) / 2 - szIcon.cx / 2;
            // For bottom-to-top text the icon goes at the bottom end and the text space is
            // shortened above it; otherwise the icon takes the top.
            if (!m_bVerticalTextTopToBottom) {
                const int y = rc.bottom - inner.left - text.left - szIcon.cy + 1;
                if (szIcon.cy < rc.Height())
                    pTabManager->DrawIcon(pDC, CPoint(x, y), pItem, TRUE, szIcon);
                rc.bottom -= szIcon.cy + text.left + inner.left - 1;
            } else {
                if (szIcon.cy < rc.Height())
                    pTabManager->DrawIcon(pDC, CPoint(x, rc.top - 1), pItem, TRUE, szIcon);
                rc.top += szIcon.cy + 2;
            }
        }
        // The caption needs more than 8 pixels of length.
        if (showCaption && rc.top + 8 < rc.bottom) {
            const CSize extent = pDC->GetTextExtent(caption, caption.GetLength());
            const int width = rc.Width();
            // The left edge is placed (width - line height) / 2 in from the right edge, one pixel
            // less at the right position: a width of 24 and a line height of 14 put it 5 pixels
            // in. The rectangle is then made as wide as it is tall.
            rc.left = rc.right - (width - (position == QTKTabPositionRight ? 1 : 0) - extent.cy) / 2;
            rc.right = rc.left + rc.Height();
            rc.bottom -= std::max(static_cast<int>(text.right) - 4, 0) + inner.right;
            // For bottom-to-top text the rectangle moves left by one line height and down by the
            // text's length, capped at the rectangle's height.
            if (!m_bVerticalTextTopToBottom)
                rc.OffsetRect(-extent.cy, std::min(static_cast<int>(extent.cx), static_cast<int>(rc.Height())));
            // kVerticalFormat always turns prefix processing off, so when prefixes are wanted the
            // markers are removed here instead of being drawn as text.
            if (!m_bDrawTextNoPrefix)
                caption = WithoutMarkers(caption);
            if (m_bDrawTextMiddleEllipsis)
                DrawTextMiddleEllipsis(pDC, pTabManager, caption, rc, kVerticalFormat);
            else
                m_pAppearance->DrawItemText(pDC, pTabManager, caption, rc,
                                            kVerticalFormat | (m_bDrawTextEndEllipsis ? DT_END_ELLIPSIS : 0));
        }
    }

    // 7. Focus.
    if (pItem->IsSelected() && pTabManager->HasFocus())
        DrawFocusRect(pDC, pItem, buttonsLength > 0 ? rcFocus : rcItem);
    // A drawn tab returns 0, so callers take lengths only from a measuring call.
    return 0;
}
