/*
 * Draws the Office 2007 system frame from markup parts read out of a zipped style resource. The
 * constructor creates one empty part per FramePartIndex slot and then loads them from the resource
 * unless the loaded flag is already set. LoadFrameParts sets that flag and fills each part from
 * its zip entry; ReloadFrameParts can clear it to force a fresh load. Border kinds map to an
 * active part with the inactive part right after it. Caption buttons render a pressed or hot
 * background part followed by a centred glyph part.
 */
#include "toolkit/tabs_frames/frame_theme_office2007_system.h"

#include "platform/winapp.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/images/markup_theme_part.h"
#include "toolkit/images/theme_zip.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_theme_support.h"

const wchar_t CQTKFrameThemeOffice2007System::kStyleResourceName[] = L"QTK_IDR_OFFICE2007SYSTEM_STYLE";
const wchar_t CQTKFrameThemeOffice2007System::kStyleResourceType[] = L"STYLE";

namespace
{
// Entry i loads into part i, so this order must match FramePartIndex; the +1 steps for inactive
// borders and large glyphs also depend on it.
const LPCWSTR kPartEntries[CQTKFrameThemeOffice2007System::PartCount] = {
    L"RibbonFrameCaptionActive.xaml",
    L"RibbonFrameCaptionInactive.xaml",
    L"Frame/BorderLeftActive.xaml",
    L"Frame/BorderLeftInactive.xaml",
    L"Frame/BorderLeftCaptionActive.xaml",
    L"Frame/BorderLeftCaptionInactive.xaml",
    L"Frame/BorderTopActive.xaml",
    L"Frame/BorderTopInactive.xaml",
    L"Frame/BorderRightActive.xaml",
    L"Frame/BorderRightInactive.xaml",
    L"Frame/BorderRightCaptionActive.xaml",
    L"Frame/BorderRightCaptionInactive.xaml",
    L"Frame/BorderBottomActive.xaml",
    L"Frame/BorderBottomInactive.xaml",
    L"Frame/CaptionButtonSelected.xaml",
    L"Frame/CaptionButtonPressed.xaml",
    L"Frame/GlyphMinimize9.xaml",
    L"Frame/GlyphMinimize11.xaml",
    L"Frame/GlyphMaximize9.xaml",
    L"Frame/GlyphMaximize11.xaml",
    L"Frame/GlyphRestore9.xaml",
    L"Frame/GlyphRestore11.xaml",
    L"Frame/GlyphClose9.xaml",
    L"Frame/GlyphClose11.xaml",
};

// The active part of each border kind; the inactive part follows it.
int BorderPart(int nKind)
{
    // An unknown kind gives -1, which makes GetFramePart return null.
    switch (nKind)
    {
    case CQTKRibbonMarkupFrameTheme::FramePartTop:
        return CQTKFrameThemeOffice2007System::PartBorderTopActive;
    case CQTKRibbonMarkupFrameTheme::FramePartLeft:
        return CQTKFrameThemeOffice2007System::PartBorderLeftActive;
    case CQTKRibbonMarkupFrameTheme::FramePartLeftCaption:
        return CQTKFrameThemeOffice2007System::PartBorderLeftCaptionActive;
    case CQTKRibbonMarkupFrameTheme::FramePartRight:
        return CQTKFrameThemeOffice2007System::PartBorderRightActive;
    case CQTKRibbonMarkupFrameTheme::FramePartRightCaption:
        return CQTKFrameThemeOffice2007System::PartBorderRightCaptionActive;
    case CQTKRibbonMarkupFrameTheme::FramePartBottom:
        return CQTKFrameThemeOffice2007System::PartBorderBottomActive;
    default:
        return -1;
    }
}

// The small glyph of each command; the large one follows it.
int GlyphPart(UINT nId)
{
    // Other commands give -1, and DrawCaptionButtonEx then draws only the background.
    switch (nId)
    {
    case SC_MINIMIZE:
        return CQTKFrameThemeOffice2007System::PartGlyphMinimize9;
    case SC_MAXIMIZE:
        return CQTKFrameThemeOffice2007System::PartGlyphMaximize9;
    case SC_RESTORE:
        return CQTKFrameThemeOffice2007System::PartGlyphRestore9;
    case SC_CLOSE:
        return CQTKFrameThemeOffice2007System::PartGlyphClose9;
    default:
        return -1;
    }
}
}  // namespace

CQTKFrameThemeOffice2007System::CQTKFrameThemeOffice2007System(CQTKPaintManager* pPaintManager)
    : CQTKRibbonMarkupFrameTheme(pPaintManager), m_pMarkupContext(CreateMarkupContext(nullptr, TRUE))
{
    // Every slot holds a part before any loading, so rendering without the resource uses empty
    // parts rather than null pointers.
    for (CQTKMarkupThemePart*& part : m_pParts)
        part = new CQTKMarkupThemePart();
    if (!m_bFramePartsLoaded)
        LoadStyleResource();
}

CQTKFrameThemeOffice2007System::~CQTKFrameThemeOffice2007System()
{
    for (CQTKMarkupThemePart*& part : m_pParts)
    {
        delete part;
        part = nullptr;
    }
    // The TRUE here matches the one passed to CreateMarkupContext in the constructor.
    ReleaseMarkupContext(m_pMarkupContext, TRUE);
}

LPCWSTR CQTKFrameThemeOffice2007System::PartEntryName(int nIndex)
{
    // Indexes outside 0 to PartCount - 1 give null.
    return nIndex >= 0 && nIndex < PartCount ? kPartEntries[nIndex] : nullptr;
}

void CQTKFrameThemeOffice2007System::LoadStyleResource()
{
    CQTKResource resource;
    // Without the resource or its data this returns quietly, leaving the loaded flag FALSE so a
    // later reload tries again.
    if (!resource.Load(AfxGetResourceHandle(), kStyleResourceName, kStyleResourceType) || !resource.m_pData)
        return;
    ZipArchiveHandle* zip = OpenZipFromMemory(resource.m_pData, resource.m_nSize, nullptr);
    if (!zip)
        return;
    // Through the slot: a theme derived from this one loads its own parts as well.
    LoadFrameParts(zip, m_pMarkupContext);
    CloseZipArchive(zip);
}

void CQTKFrameThemeOffice2007System::ReloadFrameParts(BOOL bForce)
{
    // Forcing clears the flag so LoadFrameParts runs its loop again.
    if (bForce)
        m_bFramePartsLoaded = FALSE;
    if (m_bFramePartsLoaded)
        return;
    LoadStyleResource();
}

void CQTKFrameThemeOffice2007System::LoadFrameParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext)
{
    if (m_bFramePartsLoaded)
        return;
    // The flag is set before the loop, so it stays TRUE even when some entries are missing from
    // the archive.
    m_bFramePartsLoaded = TRUE;
    for (int i = 0; i < PartCount; ++i)
        m_pParts[i]->LoadFromZip(pZip, kPartEntries[i], pContext);
}

CQTKMarkupThemePart* CQTKFrameThemeOffice2007System::GetFramePart(int nKind, BOOL bActive)
{
    const int part = BorderPart(nKind);
    // The inactive part sits directly after the active one.
    return part < 0 ? nullptr : m_pParts[bActive ? part : part + 1];
}

CRect CQTKFrameThemeOffice2007System::GetFrameBorders(CQTKCommandBarsFrameHook* pHook)
{
    if (QTKIsFrameMaximized(pHook) || (pHook && pHook->IsDwmEnabled()))
        return CQTKRibbonMarkupFrameTheme::GetFrameBorders(pHook);
    // Four pixels on each side, with no DPI scaling.
    return CRect(4, 4, 4, 4);
}

HRGN CQTKFrameThemeOffice2007System::GetFrameRegion(CQTKCommandBarsFrameHook* pHook, int cx, int cy)
{
    if (QTKIsFrameMaximized(pHook))
        return nullptr;
    const BOOL cut = m_bRoundedBottom || (pHook && pHook->HasVisibleStatusBar(nullptr));
    // Same corner cutting rule as the image theme, with FALSE as the last argument.
    return QTKCreateSteppedFrameRegion(cx, cy, cut, FALSE);
}

void CQTKFrameThemeOffice2007System::DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected,
                                                         BOOL bPressed, BOOL, CQTKRibbonBar*)
{
    // Pressed takes precedence over hot; with neither, no background is rendered.
    if (bPressed)
        m_pParts[PartCaptionButtonPressed]->RenderPart(pDC, rc);
    else if (bSelected)
        m_pParts[PartCaptionButtonSelected]->RenderPart(pDC, rc);

    const int small = GlyphPart(nId);
    if (small < 0)
        return;
    // Buttons up to 20 pixels wide use the "9" glyph and wider ones the "11" glyph. The glyph's
    // size comes from the part for the button's size and is centred, rounding down.
    CQTKMarkupThemePart* glyph = m_pParts[rc.Width() <= 20 ? small : small + 1];
    const SIZE size = glyph->GetSize(rc.Width(), rc.Height());
    const int x = (rc.left + rc.right - (int)size.cx) / 2;
    const int y = (rc.top + rc.bottom - (int)size.cy) / 2;
    glyph->RenderPart(pDC, CRect(x, y, x + size.cx, y + size.cy));
}

void CQTKFrameThemeOffice2007System::DrawCaptionButton(CDC* pDC, CRect rc, UINT nSysCommand, BOOL bPressed,
                                                       BOOL bSelected, BOOL bActive)
{
    DrawCaptionButtonEx(pDC, rc, nSysCommand, bSelected, bPressed, bActive, nullptr);
}

void CQTKFrameThemeOffice2007System::RefreshMetrics()
{
    CQTKRibbonMarkupFrameTheme::RefreshMetrics();
    // This look is never flat, whatever the base read.
    m_bFlatFrame = FALSE;
    // The caption height is the system caption height minus one system border height.
    m_nCaptionHeight = ::GetSystemMetrics(SM_CYCAPTION) - ::GetSystemMetrics(SM_CYBORDER);

    LOGFONTW lf = {};
    // The caption font copies the paint manager's regular font. DEFAULT_GUI_FONT is the fallback
    // when there is none or GetObjectW fails.
    HGDIOBJ source = m_pPaintManager ? (HGDIOBJ)(HFONT)m_pPaintManager->m_fntRegularFont : nullptr;
    if (!source || !::GetObjectW(source, sizeof(lf), &lf))
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    m_fntCaptionFont.ApplyDefaultFont(&lf);
}

void CQTKFrameThemeOffice2007System::DrawCaptionBackground(CDC* pDC, CRect rc, CWnd*, BOOL bActive)
{
    m_pParts[bActive ? PartCaptionActive : PartCaptionInactive]->RenderPart(pDC, rc);
}
