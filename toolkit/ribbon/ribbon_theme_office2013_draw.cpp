// The flat ribbon look's drawing: the tab row and tabs in plain fills, the contextual headers in
// GDI+, the caption and system button with the backstage look.
#include "toolkit/ribbon/ribbon_theme_office2013.h"

#include <algorithm>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/images/gdiplus_entry_table.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_header_text.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

using namespace Gdiplus;

namespace
{
// GDI+ colours of the headers carry alpha 254: a source copy then leaves the pixels marked as
// drawn by the ribbon for anything that composes the caption afterwards.
const BYTE kHeaderAlpha = 0xFE;
// The flags handed to GdipCreateStringFormat for every header caption; 0x1000 is GDI+'s no-wrap
// flag, so a caption is laid out on one line and trimmed instead of broken.
const int kStringFormatNoWrap = 0x1000;

// Reorders a COLORREF, which keeps red in its low byte, into GDI+'s 0xAARRGGBB layout with
// kHeaderAlpha on top: RGB(0x10,0x20,0x30) becomes 0xFE102030.
ARGB HeaderArgb(COLORREF clr)
{
    return (ARGB(kHeaderAlpha) << 24) | (ARGB(GetRValue(clr)) << 16) |
           (ARGB(GetGValue(clr)) << 8) | ARGB(GetBValue(clr));
}

// Fills a rectangle with a solid brush in the header alpha. Whether that alpha is copied or
// blended depends on the compositing mode already set on pGraphics.
void FillArgb(CQTKGdiPlusEntryTable* gp, GpGraphics* pGraphics, COLORREF clr, int x, int y, int cx, int cy)
{
    // An empty or inverted size draws nothing, so a zero-height border band costs no brush.
    if (cx <= 0 || cy <= 0)
        return;
    GpSolidFill* pBrush = nullptr;
    // A failed or null brush skips the fill silently. The brush is created and deleted within the
    // call, so nothing outlives it.
    if (gp->GdipCreateSolidFill(HeaderArgb(clr), &pBrush) != Ok || !pBrush)
        return;
    gp->GdipFillRectangleI(pGraphics, pBrush, x, y, cx, cy);
    gp->GdipDeleteBrush(pBrush);
}

// The header's drawing rectangle: mirrored within the bar in a right-to-left DC, then kept one
// pixel off each neighbour.
CRect HeaderRect(CDC* pDC, CQTKRibbonBar* pRibbonBar, const CRect& rcHeader)
{
    CRect rc = rcHeader;
    // Mirroring only happens when the bar is known and the DC's layout is right-to-left. Otherwise
    // only the one-pixel insets apply.
    if (pRibbonBar && (::GetLayout(pDC->GetSafeHdc()) & LAYOUT_RTL)) {
        CRect rcClient;
        ::GetClientRect(pRibbonBar->GetSafeHwnd(), &rcClient);
        // Both points go through ClientToScreen, so their difference is the header's horizontal
        // offset as seen on screen rather than in client coordinates.
        POINT ptHeader = {rcHeader.left, rcHeader.top}, ptClient = {0, 0};
        ::ClientToScreen(pRibbonBar->GetSafeHwnd(), &ptHeader);
        ::ClientToScreen(pRibbonBar->GetSafeHwnd(), &ptClient);
        const int cx = rcHeader.Width();
        // Example: a client 800 wide, a header 120 wide and a screen offset of -100 give left 579
        // and right 699 before the insets.
        rc.left = rcClient.Width() - cx + (ptHeader.x - ptClient.x) - DpiScaleHorizontal(1);
        rc.right = rc.left + cx;
    }
    // In the mirrored case, the pixel already taken off the left cancels this inset there. So only
    // the right edge moves in: 580 to 698 in the example.
    rc.left += DpiScaleHorizontal(1);
    rc.right -= DpiScaleHorizontal(1);
    return rc;
}

// A null bar counts as not in backstage, so callers may pass the bar unchecked.
BOOL IsBackstage(CQTKRibbonBar* pRibbonBar)
{
    return pRibbonBar && pRibbonBar->m_bBackstageMode;
}
}  // namespace

// ---- Tab row ---------------------------------------------------------------------------------

void CQTKRibbonOffice2013Theme::FillRibbonBar(CDC* pDC, CQTKRibbonBar* pRibbonBar)
{
    // Nothing is painted without both a DC and a bar.
    if (!pDC || !pRibbonBar)
        return;
    CRect rcClient;
    ::GetClientRect(pRibbonBar->GetSafeHwnd(), &rcClient);
    // The tab row starts below the frame's top border and the caption, in client coordinates.
    const int top = rcClient.top + pRibbonBar->FrameBorderTop() + pRibbonBar->CaptionHeight();
    // TabsHeightBase is measured from the scaled font: it is in device pixels already.
    CRect rcBand(rcClient.left, top, rcClient.right, top + DpiScaleVertical(1) + TabsHeightBase);

    // In backstage the row is split at m_nBackstagePaneEdge into the left-pane and page colours,
    // and nothing below the row is filled here.
    if (IsBackstage(pRibbonBar)) {
        // Down to where an open backstage view's top lies: the stored tab-row value is the row's
        // height (as the layout and the view take it), so the row runs from the caption's bottom.
        const int y = top + pRibbonBar->GetTabsHeight() + DpiScaleVertical(1);
        const int edge = pRibbonBar->m_nBackstagePaneEdge;
        pDC->FillSolidRect(CRect(rcClient.left, top, edge, y), m_clrBackstageLeft);
        pDC->FillSolidRect(CRect(edge, top, rcClient.right, y), m_clrBackstagePage);
    } else {
        // With tabs hidden, the band collapses to zero height, so the face fill below starts right
        // at the row's top.
        if (pRibbonBar->m_bTabsShown)
            pDC->FillSolidRect(rcBand, pRibbonBar->FrameHookActiveFlag() ? RibbonInactiveFace : RibbonInactiveFaceState);
        else
            rcBand.bottom = rcBand.top;
        pDC->FillSolidRect(CRect(rcClient.left, rcBand.bottom, rcClient.right, rcClient.bottom), RibbonFace);
    }

    // A bar showing neither groups nor a quick-access toolbar below gets a shadow line two pixels
    // up and a highlight line on its last pixel. This happens in backstage too.
    if (!pRibbonBar->IsGroupsVisible() && !pRibbonBar->m_bShowQuickAccessBelow) {
        CQTKPaintManager::DrawHorizontalLine(pDC, rcClient.left, rcClient.bottom - DpiScaleVertical(2), rcClient.right,
                                             MinimizedFrameEdgeShadow);
        CQTKPaintManager::DrawHorizontalLine(pDC, rcClient.left, rcClient.bottom - DpiScaleVertical(1), rcClient.right,
                                             MinimizedFrameEdgeHighLight);
    }
}

// The tab's rectangle is trimmed by InflateRectByPosition according to the strip's position.
// Position 0 is used when the tab has no manager.
CRect CQTKRibbonOffice2013Theme::FlatTabRect(CQTKRibbonTab* pTab) const
{
    CQTKTabManager* pManager = pTab->GetTabManager();
    CRect rc = pTab->GetRect();
    CQTKTabPaintManager::InflateRectByPosition(rc, -1, 1, -1, -1, pManager ? pManager->GetPosition() : 0);
    return rc;
}

// Returns FALSE unless the strip's selected item is this tab. On a ribbon that is not minimised,
// or with no ribbon, selection alone is enough.
BOOL CQTKRibbonOffice2013Theme::IsTabShownSelected(CQTKRibbonTab* pTab) const
{
    CQTKTabManager* pManager = pTab->GetTabManager();
    if (!pManager || pManager->GetSelectedItem() != pTab)
        return FALSE;
    CQTKRibbonBar* pRibbon = pTab->GetRibbonBar();
    if (!pRibbon || !pRibbon->IsRibbonMinimized())
        return TRUE;
    // A minimised ribbon shows its selected tab only while that tab's page is popped up.
    CQTKRibbonControlTab* pControlTab = pRibbon->GetControlTab();
    // A minimised ribbon without a control tab still shows the selection.
    return !pControlTab || pControlTab->IsTabPopupTracking();
}

void CQTKRibbonOffice2013Theme::DrawTabDelimiter(CDC* pDC, CQTKRibbonTab* pTab, const CRect& rc, BOOL bSelected)
{
    CQTKTabManager* pManager = pTab->GetTabManager();
    BOOL bAnyTruncated = FALSE;
    // The scan stops at the first truncated tab. Delimiters appear on every tab, or on none,
    // depending on whether any caption in the strip is cut.
    for (int i = 0; pManager && !bAnyTruncated && i < pManager->GetItemCount(); ++i)
        bAnyTruncated = pManager->GetItem(i)->IsTruncated();
    if (!bAnyTruncated)
        return;
    // A selected tab's rectangle was narrowed by a pixel before this call, and the +1 undoes that.
    // For both kinds of tab, the line lands at the flat tab rectangle's right edge, inset three
    // scaled pixels top and bottom.
    const int x = rc.right + (bSelected ? 1 : 0);
    pDC->FillSolidRect(CRect(x, rc.top + DpiScaleVertical(3), x + DpiScaleHorizontal(1), rc.bottom - DpiScaleVertical(3)),
                       RibbonTabDelimeter);
}

void CQTKRibbonOffice2013Theme::DrawRibbonTab(CDC* pDC, CQTKRibbonTab* pTab)
{
    if (!pDC || !pTab || !pTab->GetRibbonBar())
        return;
    CQTKRibbonBar* pRibbon = pTab->GetRibbonBar();
    CRect rc = FlatTabRect(pTab);
    const BOOL bSelected = IsTabShownSelected(pTab);
    // A selected tab is filled with the first context colour set's background. It is then outlined
    // left, right and top in RibbonBorder, with no bottom line.
    if (bSelected) {
        rc.right -= 1;
        pDC->FillSolidRect(rc, m_contextColors[0].clrBack);
        pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height(), RibbonBorder);
        pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), RibbonBorder);
        pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, RibbonBorder);
    } else {
        // An unselected tab gives up its bottom scaled pixel.
        rc.bottom -= DpiScaleVertical(1);
        // TabBackInactiveState is used unless the frame hook reports active and a tab colour set
        // exists. In that case the strip's highlighted tab takes the highlighted button colour and
        // the others the normal one.
        COLORREF clrFace = TabBackInactiveState;
        if (pRibbon->FrameHookActiveFlag()) {
            CQTKTabPaintManagerColorSet* pColorSet = m_pTabPaintManager ? m_pTabPaintManager->GetColorSet() : nullptr;
            CQTKTabManager* pManager = pTab->GetTabManager();
            const BOOL bHot = pManager && pManager->GetHighlightedItem() == pTab;
            if (pColorSet)
                clrFace = bHot ? pColorSet->ButtonHighlighted.GetEffective() : pColorSet->ButtonNormal.GetEffective();
        }
        pDC->FillSolidRect(rc, clrFace);
    }
    DrawTabDelimiter(pDC, pTab, rc, bSelected);
}

// ---- Contextual headers ----------------------------------------------------------------------

void CQTKRibbonOffice2013Theme::DrawContextHeaders(CDC* pDC, CQTKRibbonBar* pRibbonBar,
                                                   CQTKRibbonTabContextHeaders* pHeaders)
{
    // This look always draws the coloured border band on top of each header.
    DrawFlatContextHeaders(pDC, pRibbonBar, pHeaders, TRUE);
}

void CQTKRibbonOffice2013Theme::DrawFlatContextHeaders(CDC* pDC, CQTKRibbonBar* pRibbonBar,
                                                       CQTKRibbonTabContextHeaders* pHeaders, BOOL bBorderBand)
{
    if (!pDC || !pHeaders)
        return;
    const HDC hdc = pDC->GetSafeHdc();
    CQTKCommandBars* pCommandBars = pRibbonBar ? pRibbonBar->FindCommandBars() : nullptr;
    CommandBarsOptions* pOptions = pCommandBars ? pCommandBars->GetCommandBarsOptions() : nullptr;
    const BOOL bUpperCase = pOptions && pOptions->UpperCaseMenuCaptions;
    LOGFONTW lf = {};
    const HFONT hTabFont = m_pTabPaintManager ? static_cast<HFONT>(m_pTabPaintManager->m_fntNormal) : nullptr;
    // GetObjectW returns the bytes it wrote. Anything short of a full LOGFONTW leaves GDI+ to take
    // the DC's current font instead.
    const BOOL bTabFont = hTabFont && ::GetObjectW(hTabFont, sizeof(lf), &lf) == sizeof(lf);
    CQTKGdiPlusEntryTable* gp = GdiPlus();

    for (int i = 0; i < pHeaders->GetSize(); ++i) {
        CQTKRibbonTabContextHeader* pHeader = pHeaders->GetAt(i);
        // The stored caption stays as the application gave it; only the drawn text changes case.
        CString strText = pHeader->m_strCaption;
        if (bUpperCase)
            strText.MakeUpper();
        const QTKRibbonContextColors& colors = ContextColors(pHeader->m_nColor);

        const CRect rc = HeaderRect(pDC, pRibbonBar, pHeader->m_rcRect);
        const int w = rc.Width();
        const int bandBottom = bBorderBand ? rc.top + DpiScaleVertical(4) : rc.top;
        SIZE szText = {0, 0};
        ::GetTextExtentPoint32W(hdc, strText, strText.GetLength(), &szText);
        // Text width is capped at the header width less ten scaled pixels, then centred. At 96 dpi
        // with w=100, a 60-wide caption starts 20 in, and a 150-wide one starts 5 in.
        const int tx = rc.left + (w - std::min<int>(w - DpiScaleHorizontal(10), szText.cx)) / 2;
        // Vertical centring uses only the part below the band, so the band never overlaps the
        // caption.
        const int ty = bandBottom + ((rc.bottom - bandBottom) - szText.cy) / 2;
        // Without a band the text box spans the whole header, and the renderer's own vertical
        // centring places the caption.
        const int textTop = bBorderBand ? ty : rc.top;

        GpGraphics* pGraphics = nullptr;
        // When GDI+ is missing or cannot wrap this DC, the same fills and text are drawn in GDI
        // without the header alpha.
        if (!gp || gp->GdipCreateFromHDC(hdc, &pGraphics) != Ok || !pGraphics) {
            // Without GDI+ the same fills and text in GDI, so the header still reads.
            if (bBorderBand)
                pDC->FillSolidRect(CRect(rc.left, rc.top, rc.right, bandBottom), colors.clrBorder);
            pDC->FillSolidRect(CRect(rc.left, bandBottom, rc.right, rc.bottom), colors.clrBack);
            // The tab font is selected only when present and is restored afterwards, so the DC
            // leaves with its own font.
            HGDIOBJ hOld = hTabFont ? ::SelectObject(hdc, hTabFont) : nullptr;
            pDC->SetBkMode(TRANSPARENT);
            pDC->SetTextColor(colors.clrText);
            CRect rcText(tx, textTop, rc.right, rc.bottom);
            pDC->DrawText(strText, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            if (hOld)
                ::SelectObject(hdc, hOld);
            // No GDI+ graphics was created on this path, so there is nothing to delete.
            continue;
        }
        // Source copy writes kHeaderAlpha into the pixels instead of blending it.
        gp->GdipSetCompositingMode(pGraphics, CompositingModeSourceCopy);
        if (bBorderBand)
            FillArgb(gp, pGraphics, colors.clrBorder, rc.left, rc.top, w, bandBottom - rc.top);
        FillArgb(gp, pGraphics, colors.clrBack, rc.left, bandBottom, w, rc.bottom - bandBottom);

        // The text is blended (source over), so glyph edges mix with the fill just drawn.
        gp->GdipSetCompositingMode(pGraphics, CompositingModeSourceOver);
        GpFont* pFont = nullptr;
        if (bTabFont)
            gp->GdipCreateFontFromLogfontW(hdc, &lf, &pFont);
        else
            gp->GdipCreateFontFromDC(hdc, &pFont);
        GpStringFormat* pFormat = nullptr;
        GpSolidFill* pBrush = nullptr;
        // Text is drawn only if the font, format and brush all exist. Short-circuiting means a
        // failed format leaves no brush, and the cleanup below deletes only what was made.
        if (pFont && gp->GdipCreateStringFormat(kStringFormatNoWrap, ::GetUserDefaultLangID(), &pFormat) == Ok &&
            gp->GdipCreateSolidFill(HeaderArgb(colors.clrText), &pBrush) == Ok) {
            gp->GdipSetStringFormatTrimming(pFormat, StringTrimmingEllipsisCharacter);
            gp->GdipSetStringFormatLineAlign(pFormat, StringAlignmentCenter);
            // The layout box runs from the text start to the header's right edge.
            const RectF layout(static_cast<REAL>(tx), static_cast<REAL>(textTop),
                                        static_cast<REAL>(rc.right - tx),
                                        static_cast<REAL>(rc.bottom - textTop));
            // The ellipsis is put in by hand: where GDI+ leaves the trimming out, a narrow
            // header would show its caption cut off mid-letter.
            const CString strFitted = QTKEllipsizeGdiPlusText(gp, pGraphics, pFont, pFormat, strText, layout.Width);
            gp->GdipDrawString(pGraphics, strFitted, strFitted.GetLength(), pFont, &layout, pFormat, pBrush);
        }
        if (pBrush)
            gp->GdipDeleteBrush(pBrush);
        if (pFormat)
            gp->GdipDeleteStringFormat(pFormat);
        if (pFont)
            gp->GdipDeleteFont(pFont);
        // One graphics object per header, released before the next.
        gp->GdipDeleteGraphics(pGraphics);
    }
}

// ---- Caption and system button ---------------------------------------------------------------

void CQTKRibbonOffice2013Theme::DrawRibbonCaption(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bActive)
{
    if (!pRibbonBar)
        return;
    // A hooked frame, or any state outside backstage, uses the markup look's caption. Only an
    // unhooked backstage caption is split at the pane edge.
    if (pRibbonBar->IsFrameHookEnabled() || !IsBackstage(pRibbonBar)) {
        CQTKRibbonMarkupTheme::DrawRibbonCaption(pDC, pRibbonBar, bActive);
        return;
    }
    const CRect rc = pRibbonBar->m_rcCaption;
    const int edge = pRibbonBar->m_nBackstagePaneEdge;
    RenderThemePart(pDC, CRect(rc.left, rc.top, edge, rc.bottom), qtkRibbonPartCaptionBackstageLeft);
    RenderThemePart(pDC, CRect(edge, rc.top, rc.right, rc.bottom), qtkRibbonPartCaptionBackstageRight);
}

void CQTKRibbonOffice2013Theme::DrawFrameCaptionBar(CDC* pDC, CQTKRibbonBar* pRibbonBar, BOOL bFrameActive)
{
    if (!pRibbonBar)
        return;
    const BOOL bOnGlass = pRibbonBar->IsFrameHookEnabled();
    const BOOL bBackstage = IsBackstage(pRibbonBar);
    const CRect rcCaption = pRibbonBar->m_rcCaption;
    const int edge = pRibbonBar->m_nBackstagePaneEdge;
    // On glass no caption fill is drawn. Off glass in backstage, only the page side is filled
    // before the background image.
    if (!bOnGlass) {
        if (bBackstage)
            RenderThemePart(pDC, CRect(edge, rcCaption.top, rcCaption.right, rcCaption.bottom),
                            qtkRibbonPartCaptionBackstageRight);
        else
            RenderThemePart(pDC, rcCaption, bFrameActive ? qtkRibbonPartCaptionActive : qtkRibbonPartCaptionInactive);
    }
    DrawBackgroundImage(pDC, pRibbonBar);
    // The backstage left pane is painted after the background image, so the image shows only over
    // the page side.
    if (!bOnGlass && bBackstage)
        RenderThemePart(pDC, CRect(rcCaption.left, rcCaption.top, edge, rcCaption.bottom),
                        qtkRibbonPartCaptionBackstageLeft);

    CQTKFramePaintManager* pFrameTheme = m_pPaintManager ? m_pPaintManager->GetFramePaintManager() : nullptr;
    CQTKCommandBarsFrameHook* pHook = pRibbonBar->FrameHook();
    CQTKControl* pSystemButton = pRibbonBar->GetSystemButton();
    // The frame icon is skipped in backstage. It needs a frame theme and a hook, and is drawn only
    // when there is no system button or that button's style resolves to 1.
    if (!bBackstage && pFrameTheme && pHook && (!pSystemButton || pSystemButton->ResolveStyle() == 1)) {
        CRect rcIcon = rcCaption;
        pFrameTheme->DrawFrameIcon(pDC, pHook, rcIcon);
    }
    DrawCaptionDecoration(pDC, pRibbonBar);
    // Contextual headers follow the decoration and precede the title, and are skipped in backstage
    // or when there are none.
    if (!bBackstage && pRibbonBar->m_pContextHeaders && pRibbonBar->m_pContextHeaders->GetSize() > 0)
        DrawContextHeaders(pDC, pRibbonBar, pRibbonBar->m_pContextHeaders);
    DrawCaptionTitle(pDC, pRibbonBar, bFrameActive);
}

void CQTKRibbonOffice2013Theme::DrawSystemButton(CDC* pDC, CQTKControl* pButton, CRect rc)
{
    // If RibbonFont has no handle, lf stays zero-filled and that is what the parts receive.
    LOGFONTW lf = {};
    if (RibbonFont.m_hObject)
        ::GetObjectW(RibbonFont.m_hObject, sizeof(lf), &lf);
    CQTKRibbonMarkupThemePartSystemMenu* const parts[] = {m_pSystemMenuNormal, m_pSystemMenuSelected,
                                                          m_pSystemMenuPopuped};
    // Each system-menu part present gets the ribbon font's face and its absolute LOGFONT height
    // before the markup look draws the button. A negative lfHeight is a character height, so its
    // sign is dropped.
    for (CQTKRibbonMarkupThemePartSystemMenu* pPart : parts) {
        if (!pPart)
            continue;
        pPart->SetCaptionFont(lf.lfFaceName);
        pPart->SetCaptionInt(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
    }
    CQTKRibbonMarkupTheme::DrawSystemButton(pDC, pButton, rc);
}
